// Basic types shared by the value records: the 32-bit flag type of the records.
#pragma once

#include <cstdint>

namespace tq {

// A flag: 0 is clear, any other value is set (a check box may also hold 2).
using BOOL = std::int32_t;

} // namespace tq
