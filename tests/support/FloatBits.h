// Floats compared and built by their bit patterns, so that tests are exact to the last bit: -0
// differs from 0, and one not-a-number can be told from another (and compared with itself).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>

namespace tq::test {

constexpr std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}
constexpr float FromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// The value with its bit pattern, for failure messages.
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

} // namespace tq::test
