#include "text/NotFiniteText.h"

#include <bit>

namespace tq::detail {

uint32_t InvalidOperationNanBits() {
    // volatile: a division the compiler folds gives its own not-a-number, not the machine's.
    // In double and then narrowed, as the calculations make their results.
    static const uint32_t bits = [] {
        volatile double zero = 0.0;
        const double nan = zero / zero;
        return std::bit_cast<uint32_t>(static_cast<float>(nan));
    }();
    return bits;
}

std::string NotFiniteText(uint32_t bits, uint32_t invalidNanBits) {
    constexpr uint32_t kFractionBits = 0x7FFFFF;
    constexpr uint32_t kQuietBit = uint32_t{1} << 22;
    const bool negative = (bits >> 31) != 0;
    const uint32_t fraction = bits & kFractionBits;
    if (fraction == 0) {
        return negative ? "-1.#INF" : "1.#INF";
    }
    if (bits == invalidNanBits) {
        return "-1.#IND";
    }
    if ((fraction & kQuietBit) != 0) {
        return negative ? "-1.#QNAN" : "1.#QNAN";
    }
    return negative ? "-1.#SNAN" : "1.#SNAN";
}

} // namespace tq::detail
