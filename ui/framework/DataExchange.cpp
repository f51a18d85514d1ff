#include "ui/framework/DataExchange.h"

#include "platform/DialogWindow.h"
#include "platform/MessageBox.h"
#include "text/NumberText.h"
#include "ui/framework/Dialog.h"

#include <cmath>
#include <new>
#include <type_traits>

namespace tq {

namespace {

// A field's text is read into a buffer of 32 characters: only its first 31 count.
constexpr std::size_t kFieldTextCharacters = 31;

// The first `count` characters of UTF-8 text (never a part of a character).
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u;
        if (startsCharacter) {
            if (characters == count) {
                return text.substr(0, i);
            }
            ++characters;
        }
    }
    return text;
}

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (FoldCase(text[i]) != FoldCase(prefix[i])) {
            return false;
        }
    }
    return true;
}

std::string ReplaceFirst(std::string text, std::string_view what, std::string_view with) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// Replacing a text only when it differs keeps the caret and the selection of a field that shows
// the same text already.
void SetTextIfDifferent(DialogControls& window, int control, const std::string& text) {
    if (window.GetText(control) != text) {
        window.SetText(control, text);
    }
}

// The field an entry binds, or null when the entry holds a field of another type.
template <class T> T* FieldOf(const ExchangeEntry& entry) {
    T* const* field = std::get_if<T*>(&entry.field);
    return field != nullptr ? *field : nullptr;
}

// A number typed with a comma for its decimal point ("120,5", as many locales write it), with a
// point instead and without the blanks around it; empty when the text is no such number.
std::string WithDecimalPoint(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    std::string number(text.substr(first, last - first + 1));
    const std::size_t comma = number.find(',');
    if (comma == std::string::npos || number.find(',', comma + 1) != std::string::npos ||
        number.find('.') != std::string::npos) {
        return {};
    }
    number[comma] = '.';
    return FloatFromFieldText(number) ? number : std::string();
}

// The system's sentence first, as it stands; then the field, by the name a screen reader gives
// it (several fields share a label such as "Bpm"), and how to write the number when it was typed
// with a decimal comma.
std::string RefusalText(std::string_view sentence, const std::string& fieldName,
                        const std::string& pointedNumber) {
    std::string text(sentence);
    if (!fieldName.empty()) {
        text += "\n\nField: " + fieldName;
    }
    if (!pointedNumber.empty()) {
        text += fieldName.empty() ? "\n\n" : "\n";
        text += "Use a point as the decimal separator, e.g. " + pointedNumber + ".";
    }
    return text;
}

bool IsTextKind(ExchangeEntry::Kind kind) {
    return kind == ExchangeEntry::Kind::FloatText || kind == ExchangeEntry::Kind::IntText ||
           kind == ExchangeEntry::Kind::StringText;
}

} // namespace

CDataExchange::CDataExchange(CDialog& dialog, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_dialog(dialog) {}

bool CDataExchange::Run(std::span<const ExchangeEntry> list) {
    if (m_failed) {
        return false;
    }
    DialogWindow* window = m_dialog.Window();
    if (window == nullptr) {
        m_failed = true; // no window: nothing to exchange with
        return false;
    }
    try {
        for (const ExchangeEntry& entry : list) {
            if (!RunEntry(*window, entry)) {
                m_failed = true;
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        m_failed = true;
        FailSystem(kMsgOutOfMemory);
        return false;
    }
    return true;
}

template <class T>
bool CDataExchange::NumberText(DialogControls& window, int control, T& field,
                               std::string (*write)(T), std::optional<T> (*read)(std::string_view),
                               const ExchangeMessage& refusal) {
    if (!m_bSaveAndValidate) {
        SetTextIfDifferent(window, control, write(field));
        return true;
    }
    const std::string text = window.GetText(control);
    const std::string_view seen = FirstCharacters(text, kFieldTextCharacters);
    const std::optional<T> value = read(seen);
    if (!value) {
        // A decimal comma is worth a word only where a fraction is allowed.
        const bool fraction = std::is_floating_point_v<T>;
        Fail(window, refusal, refusal.text, fraction ? WithDecimalPoint(seen) : std::string());
        return false;
    }
    field = *value;
    return true;
}

bool CDataExchange::RunEntry(DialogControls& window, const ExchangeEntry& entry) {
    using Kind = ExchangeEntry::Kind;
    const int control = entry.control;
    // A range check has no control of its own: it points at the entry before it.
    if (entry.kind != Kind::FloatRange) {
        m_lastControl = control;
        m_lastWasText = IsTextKind(entry.kind);
        if (!window.HasControl(control)) {
            FailSystem(kMsgNotSupported);
            return false;
        }
    }

    switch (entry.kind) {
    case Kind::FloatText:
        if (float* field = FieldOf<float>(entry)) {
            return NumberText(window, control, *field, FloatToFieldText, FloatFromFieldText,
                              kMsgParseReal);
        }
        break;
    case Kind::IntText:
        if (std::int32_t* field = FieldOf<std::int32_t>(entry)) {
            return NumberText(window, control, *field, IntToFieldText, IntFromFieldText,
                              kMsgParseInt);
        }
        break;
    case Kind::StringText: {
        std::string* field = FieldOf<std::string>(entry);
        if (field == nullptr) {
            break;
        }
        if (m_bSaveAndValidate) {
            *field = window.GetText(control);
        } else {
            SetTextIfDifferent(window, control, *field);
        }
        return true;
    }
    case Kind::ListByText: {
        std::string* field = FieldOf<std::string>(entry);
        if (field == nullptr) {
            break;
        }
        if (m_bSaveAndValidate) {
            *field = window.GetText(control);
            return true;
        }
        // The first item, from the top, whose text begins with the field's, ignoring case.
        const int count = window.ListCount(control);
        for (int i = 0; i < count; ++i) {
            if (StartsWithIgnoringCase(window.ListItemText(control, i), *field)) {
                window.SetListSelection(control, i);
                return true;
            }
        }
        // No item matches: the text goes to the list, which a drop-down list ignores.
        window.SetText(control, *field);
        return true;
    }
    case Kind::ListByIndex: {
        std::int32_t* field = FieldOf<std::int32_t>(entry);
        if (field == nullptr) {
            break;
        }
        if (m_bSaveAndValidate) {
            *field = window.ListSelection(control);
        } else {
            window.SetListSelection(control, *field);
        }
        return true;
    }
    case Kind::Check: {
        std::int32_t* field = FieldOf<std::int32_t>(entry);
        if (field == nullptr) {
            break;
        }
        if (m_bSaveAndValidate) {
            *field = window.GetCheck(control);
        } else {
            if (*field < 0 || *field > 2) {
                *field = 0; // the record itself is corrected
            }
            window.SetCheck(control, *field);
        }
        return true;
    }
    case Kind::Attach: {
        CWnd* wrapper = FieldOf<CWnd>(entry);
        if (wrapper == nullptr) {
            break;
        }
        if (!wrapper->IsAttached()) {
            m_dialog.m_attached.push_back(wrapper);
            wrapper->Attach(window, control);
        }
        return true;
    }
    case Kind::FloatRange: {
        float* field = FieldOf<float>(entry);
        if (field == nullptr) {
            break;
        }
        if (!m_bSaveAndValidate) {
            return true;
        }
        const float value = *field;
        if (std::isnan(value) || value < entry.min || value > entry.max) {
            std::string text(kMsgParseRealRange.text);
            text = ReplaceFirst(std::move(text), "%1", FloatToFieldText(entry.min));
            text = ReplaceFirst(std::move(text), "%2", FloatToFieldText(entry.max));
            Fail(window, kMsgParseRealRange, text);
            return false;
        }
        return true;
    }
    }
    // An entry whose field does not fit its kind: the list itself is wrong.
    FailSystem(kMsgNotSupported);
    return false;
}

void CDataExchange::Fail(DialogControls& window, const ExchangeMessage& message,
                         std::string_view text, const std::string& pointedNumber) {
    const std::string fieldName =
        m_lastControl != 0 ? window.AccessibleName(m_lastControl) : std::string();
    MessageBox(RefusalText(text, fieldName, pointedNumber), message.id);
    if (m_lastControl != 0 && window.HasControl(m_lastControl)) {
        window.SetFocus(m_lastControl);
        if (m_lastWasText) {
            window.SelectAllText(m_lastControl);
        }
    }
}

void CDataExchange::FailSystem(const ExchangeMessage& message) {
    try {
        MessageBox(message.text, message.id);
    } catch (const std::bad_alloc&) {
        // Not even the message could be shown; the exchange reports its failure all the same.
    }
}

} // namespace tq
