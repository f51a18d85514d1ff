// How the display writes a float that is not finite: the infinities, the not-a-numbers, and the
// one not-a-number that invalid operations produce on this machine.
#pragma once

#include <cstdint>
#include <string>

namespace tq::detail {

// The bits of the float an invalid operation such as 0 / 0 gives on this machine, worked out
// at run time: x86 gives the quiet not-a-number with the sign bit set, ARM64 the one without.
uint32_t InvalidOperationNanBits();

// The text of a float whose exponent bits are all set: "1.#INF", "1.#QNAN", "1.#SNAN" with a
// "-" for the sign bit, and "-1.#IND" for invalidNanBits, the not-a-number of invalid
// operations (a parameter, so that every machine's pattern can be tried anywhere).
std::string NotFiniteText(uint32_t bits, uint32_t invalidNanBits);

} // namespace tq::detail
