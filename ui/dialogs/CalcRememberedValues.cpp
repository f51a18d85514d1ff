#include "ui/dialogs/CalcRememberedValues.h"

#include "core/ChoiceLists.h"
#include "res/CalcTemplate.h"
#include "settings/Settings.h"
#include "text/NumberText.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tq {

namespace {

enum class Kind { Number, ListText, ListIndex };

// One remembered control: its key in the settings file, its control and its field. A number field
// may have a range its values must keep (the number of bars).
struct Remembered {
    std::string_view key;
    int control;
    Kind kind;
    float CalculatorValues::*number = nullptr;
    std::string CalculatorValues::*text = nullptr;
    std::int32_t CalculatorValues::*index = nullptr;
    std::span<const std::string_view> items{};
    float min = 0.0f;
    float max = 0.0f; // min == max: no range
};

constexpr Remembered Number(std::string_view key, int control, float CalculatorValues::*field,
                            float min = 0.0f, float max = 0.0f) {
    return {key, control, Kind::Number, field, nullptr, nullptr, {}, min, max};
}
constexpr Remembered ListText(std::string_view key, int control,
                              std::string CalculatorValues::*field,
                              std::span<const std::string_view> items) {
    return {key, control, Kind::ListText, nullptr, field, nullptr, items};
}
constexpr Remembered ListIndex(std::string_view key, int control,
                               std::int32_t CalculatorValues::*field,
                               std::span<const std::string_view> items) {
    return {key, control, Kind::ListIndex, nullptr, nullptr, field, items};
}

using V = CalculatorValues;

// The window's inputs in their tab order; the results are computed from them.
const Remembered kRemembered[] = {
    Number("PitchSourceBpm", IDC_CALC_PITCH_SOURCE_BPM, &V::m_fPitchSourceBpm),
    Number("PitchTargetBpm", IDC_CALC_PITCH_TARGET_BPM, &V::m_fPitchTargetBpm),
    Number("BarBpm", IDC_CALC_BAR_BPM, &V::m_fBarBpm),
    ListText("BarSig", IDC_CALC_BAR_SIG, &V::m_strBarSig, kTimeSignatureItems),
    Number("StretchSourceBpm", IDC_CALC_STRETCH_SOURCE_BPM, &V::m_fStretchSourceBpm),
    Number("StretchTargetBpm", IDC_CALC_STRETCH_TARGET_BPM, &V::m_fStretchTargetBpm),
    Number("BarLength", IDC_CALC_BAR_LENGTH, &V::m_fBarLength),
    ListText("BarLengthSig", IDC_CALC_BAR_LENGTH_SIG, &V::m_strBarLengthSig, kTimeSignatureItems),
    Number("DelayBpm", IDC_CALC_DELAY_BPM, &V::m_fDelayBpm),
    Number("WavSeconds", IDC_CALC_WAV_SECONDS, &V::m_fWavSeconds),
    ListIndex("WavBits", IDC_CALC_WAV_BITS, &V::m_nWavBits, kBitDepthItems),
    ListText("WavChannels", IDC_CALC_WAV_CHANNELS, &V::m_strWavChannels, kChannelItems),
    ListIndex("WavRate", IDC_CALC_WAV_RATE, &V::m_nWavRate, kSampleRateItems),
    Number("LfoBpm", IDC_CALC_LFO_BPM, &V::m_fLfoBpm),
    Number("SampleBytes", IDC_CALC_SAMPLE_BYTES, &V::m_fSampleBytes),
    ListIndex("SampleBits", IDC_CALC_SAMPLE_BITS, &V::m_nSampleBits, kBitDepthItems),
    ListText("SampleChannels", IDC_CALC_SAMPLE_CHANNELS, &V::m_strSampleChannels, kChannelItems),
    ListIndex("SampleRate", IDC_CALC_SAMPLE_RATE, &V::m_nSampleRate, kSampleRateItems),
    Number("Bars", IDC_CALC_BARS, &V::m_fBars, kMinBars, kMaxBars),
};

// A number as its field reads it, within the field's range when it has one.
std::optional<float> ValidNumber(const Remembered& row, std::string_view text) {
    const std::optional<float> value = FloatFromFieldText(text);
    if (!value || (row.min != row.max && !(*value >= row.min && *value <= row.max))) {
        return std::nullopt;
    }
    return value;
}

// A list item spelled exactly as the list has it.
std::optional<std::size_t> ItemIndex(const Remembered& row, std::string_view text) {
    for (std::size_t i = 0; i < row.items.size(); ++i) {
        if (row.items[i] == text) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> ValidIndex(const Remembered& row, std::string_view text) {
    const std::optional<std::int32_t> index = IntFromFieldText(text);
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= row.items.size()) {
        return std::nullopt;
    }
    return index;
}

// What the control shows, as it is stored; empty when it holds no valid value.
std::string StoredText(const Remembered& row, const DialogControls& window) {
    switch (row.kind) {
    case Kind::Number: {
        const std::optional<float> value = ValidNumber(row, window.GetText(row.control));
        return value ? FloatToFieldText(*value) : std::string();
    }
    case Kind::ListText:
    case Kind::ListIndex: {
        const int selected = window.ListSelection(row.control);
        if (selected < 0 || static_cast<std::size_t>(selected) >= row.items.size()) {
            return {};
        }
        return row.kind == Kind::ListIndex
                   ? IntToFieldText(selected)
                   : std::string(row.items[static_cast<std::size_t>(selected)]);
    }
    }
    return {};
}

// The text a record's field is stored as.
std::string RecordText(const Remembered& row, const CalculatorValues& values) {
    switch (row.kind) {
    case Kind::Number:
        return FloatToFieldText(values.*row.number);
    case Kind::ListText:
        return values.*row.text;
    case Kind::ListIndex:
        return IntToFieldText(values.*row.index);
    }
    return {};
}

} // namespace

bool RestoreRememberedValues(CalculatorValues& values) {
    bool any = false;
    for (const Remembered& row : kRemembered) {
        const std::optional<std::string> text = ReadRememberedValue(row.key);
        if (!text) {
            continue;
        }
        switch (row.kind) {
        case Kind::Number:
            if (const std::optional<float> value = ValidNumber(row, *text)) {
                values.*row.number = *value;
                any = true;
            }
            break;
        case Kind::ListText:
            if (const std::optional<std::size_t> item = ItemIndex(row, *text)) {
                values.*row.text = std::string(row.items[*item]);
                any = true;
            }
            break;
        case Kind::ListIndex:
            if (const std::optional<std::int32_t> index = ValidIndex(row, *text)) {
                values.*row.index = *index;
                any = true;
            }
            break;
        }
    }
    return any;
}

// A field left at its opening value needs nothing stored: a window closed as it opened writes
// nothing.
void StoreRememberedValues(const DialogControls& window) {
    CalculatorValues opening;
    opening.ApplyOpeningValues();
    std::vector<RememberedValue> changed;
    for (const Remembered& row : kRemembered) {
        std::string text = StoredText(row, window);
        if (text == RecordText(row, opening)) {
            text.clear();
        }
        if (ReadRememberedValue(row.key).value_or(std::string()) != text) {
            changed.push_back({row.key, std::move(text)});
        }
    }
    WriteRememberedValues(changed);
}

void ForgetRememberedValues() {
    std::vector<RememberedValue> stored;
    for (const Remembered& row : kRemembered) {
        if (ReadRememberedValue(row.key)) {
            stored.push_back({row.key, std::string()});
        }
    }
    WriteRememberedValues(stored);
}

} // namespace tq
