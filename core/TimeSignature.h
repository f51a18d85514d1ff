// Time signatures as musicians write them, "n/d": n notes of the value 1/d to the bar.
#pragma once

#include <optional>
#include <string_view>

namespace tq {

// The numerators and denominators a signature may have.
inline constexpr int kMaxSignatureBeats = 32;
inline constexpr int kSignatureNoteValues[] = {1, 2, 4, 8, 16, 32};

// Quarter notes in one bar of the signature: n x 4 / d, the count a sequencer's tempo refers to
// ("7/8" holds 3.5). Empty for any text that is not n/d with n from 1 to 32 and d one of 1, 2,
// 4, 8, 16, 32, written with plain digits and no leading zero, blank or sign.
std::optional<double> QuartersPerBar(std::string_view signature);

} // namespace tq
