// The first of the two roundings of a read number: its exact decimal value to the nearest
// double, where a magnitude beyond the double range is infinity and a nonzero magnitude
// below the smallest normal double, 2^-1022, is 0.
#pragma once

#include "text/DecimalScan.h"

namespace tq::detail {

// The nearest double to a scanned number (which must have been found), signed.
double DecimalToDouble(const ScannedDecimal& number);

} // namespace tq::detail
