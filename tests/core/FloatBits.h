// Exact float comparison for the core tests: two floats are the same when their bit patterns
// are, so -0 differs from 0 and a NaN can be compared with itself.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>

namespace tq::test {

inline std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

inline std::string Describe(float value) {
    std::ostringstream text;
    text << std::setprecision(9) << value << " (0x" << std::hex << std::setw(8) << std::setfill('0')
         << Bits(value) << ")";
    return text.str();
}

inline ::testing::AssertionResult SameFloat(float actual, float expected) {
    if (Bits(actual) == Bits(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << Describe(actual) << ", expected " << Describe(expected);
}

// Names parameterized rows by their own name field.
struct RowName {
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

} // namespace tq::test
