// Floats compared and built by their bit patterns, so that tests are exact to the last bit
// (and tell 0 from -0 and one not-a-number from another).
#pragma once

#include <bit>
#include <cstdint>

namespace tq::test {

constexpr uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}
constexpr float FromBits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

} // namespace tq::test
