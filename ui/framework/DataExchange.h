// Field exchange: moves values between a dialog's controls and its record, entry by entry, in the
// order of the dialog's exchange list. A load never fails on the record's values; a save converts
// and checks text, stores each field as soon as it is read, and stops at the first failing entry
// after showing its message and putting the focus (all text selected) on the faulty field.
#pragma once

#include "platform/Controls.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tq {

class CDialog;
class DialogControls;
struct ExchangeMessage;

// One entry of an exchange list.
struct ExchangeEntry {
    enum class Kind {
        FloatText,   // edit field <-> float
        IntText,     // edit field <-> int
        StringText,  // any control with a text <-> string
        ListByText,  // drop-down list <-> text of an item
        ListByIndex, // drop-down list <-> index of the selected item, -1 for none
        Check,       // check box <-> 0, 1, 2
        Attach,      // control <-> the dialog's wrapper for it
        FloatRange,  // checks the field of the entry before it; no control of its own
    };
    Kind kind;
    int control; // 0 for a range check
    std::variant<float*, std::int32_t*, std::string*, CWnd*> field;
    float min = 0.0f;
    float max = 0.0f;
};

// Builders that read like the dialog's list.
inline ExchangeEntry FloatText(int control, float& field) {
    return {ExchangeEntry::Kind::FloatText, control, &field};
}
inline ExchangeEntry IntText(int control, std::int32_t& field) {
    return {ExchangeEntry::Kind::IntText, control, &field};
}
inline ExchangeEntry StringText(int control, std::string& field) {
    return {ExchangeEntry::Kind::StringText, control, &field};
}
inline ExchangeEntry ListByText(int control, std::string& field) {
    return {ExchangeEntry::Kind::ListByText, control, &field};
}
inline ExchangeEntry ListByIndex(int control, std::int32_t& field) {
    return {ExchangeEntry::Kind::ListByIndex, control, &field};
}
inline ExchangeEntry Check(int control, std::int32_t& field) {
    return {ExchangeEntry::Kind::Check, control, &field};
}
inline ExchangeEntry Attach(int control, CWnd& wrapper) {
    return {ExchangeEntry::Kind::Attach, control, &wrapper};
}
inline ExchangeEntry FloatRange(float& field, float min, float max) {
    return {ExchangeEntry::Kind::FloatRange, 0, &field, min, max};
}

// The exchange in progress: its direction, its dialog, and the entry run last (for the focus after
// a failure).
class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool saveAndValidate);

    bool m_bSaveAndValidate;
    CDialog& m_dialog;

    // Runs the list in order; false at the first failing entry. Once an entry has failed, the
    // exchange is over: later calls run nothing and return false.
    bool Run(std::span<const ExchangeEntry> list);
    bool Failed() const { return m_failed; }

private:
    bool RunEntry(DialogControls& window, const ExchangeEntry& entry);
    // A number in an edit field: a load writes it with `write`; a save reads the field's text
    // with `read` and refuses a text that is no such number with `refusal`.
    template <class T>
    bool NumberText(DialogControls& window, int control, T& field, std::string (*write)(T),
                    std::optional<T> (*read)(std::string_view), const ExchangeMessage& refusal);
    // A user's error: the message box, then the focus on the faulty field with its text selected.
    // The box names the field; `pointedNumber` is the typed number written with a decimal
    // point, when it was typed with a comma.
    void Fail(DialogControls& window, const ExchangeMessage& message, std::string_view text,
              const std::string& pointedNumber = {});
    // A failure of the system: the message box only.
    void FailSystem(const ExchangeMessage& message);

    int m_lastControl = 0;
    bool m_lastWasText = false;
    bool m_failed = false;
};

// The system's fixed message texts and their string numbers (the help context of a message box).
struct ExchangeMessage {
    unsigned id;
    std::string_view text;
};
inline constexpr ExchangeMessage kMsgParseInt{0xF110, "Please enter an integer."};
inline constexpr ExchangeMessage kMsgParseReal{0xF111, "Please enter a number."};
inline constexpr ExchangeMessage kMsgParseRealRange{0xF113,
                                                    "Please enter a number between %1 and %2."};
inline constexpr ExchangeMessage kMsgNotSupported{0xF108,
                                                  "An unsupported operation was attempted."};
inline constexpr ExchangeMessage kMsgOutOfMemory{0xF10A, "Out of memory."};

} // namespace tq
