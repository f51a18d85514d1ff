// The program's remembered choices in the settings file tq.ini, section "TQ". Every read
// asks the file: what was written, by this program or another, is what the next read returns.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tq {

// Cent-base mode of the calculator window; 0 (cents) when not stored.
int ReadCentCheck();
// Stores the mode as the first character of its decimal text ("0" or "1" for a check box).
void WriteCentCheck(std::int32_t centBase);

// Whether the splash picture has been shown once; 0 when not stored.
int ReadSplashOn();
// Stores "1".
void WriteSplashOn();

// Whether the calculator window stays above other windows; 0 when not stored.
int ReadOnTop();
// Stores "1" when onTop is set, else "0".
void WriteOnTop(bool onTop);

// Whether the calculator window remembers its values between runs; 1 (yes) when not stored.
int ReadRememberValues();
// Stores "1" when remember is set, else "0".
void WriteRememberValues(bool remember);

// The folder the file dialog for sample files showed last, as the file system spells it; nullopt
// when none is stored.
std::optional<std::string> ReadLastFolder();
// Stores the folder; a name that would break the file's lines (a line break in it) is not stored.
void WriteLastFolder(std::string_view folder);

// The tempo range the analysis of a sample file chooses within, as its menu entry names it
// ("88-175", or "Automatic"); nullopt when none is stored.
std::optional<std::string> ReadTempoRange();
void WriteTempoRange(std::string_view range);

// A value the calculator window remembered under key, in a section of its own ("Values"), as it
// was written; nullopt when none is stored. An empty text is a forgotten value.
std::optional<std::string> ReadRememberedValue(std::string_view key);
// A remembered value to store: its key and text (empty: forgotten).
struct RememberedValue {
    std::string_view key;
    std::string text;
};
// Stores each text under its key, all in one write of the file; an empty text forgets the value.
void WriteRememberedValues(std::span<const RememberedValue> values);

// Whether the Sample length dialog takes positions in samples; 0 when not stored.
int ReadSamplesCheck();
// Stores "1" when useSamples is set, else "0".
void WriteSamplesCheck(std::int32_t useSamples);

} // namespace tq
