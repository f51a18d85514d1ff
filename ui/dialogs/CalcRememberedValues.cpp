#include "ui/dialogs/CalcRememberedValues.h"

#include "res/CalcFields.h"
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

// The remembered fields of the field table, in tab order: the settings file lists them as a
// person meets them in the window.
std::vector<const CalcField*> RememberedFields() {
    std::vector<const CalcField*> fields;
    for (const CalcField* field : FieldsInTabOrder()) {
        if (field->remembered) {
            fields.push_back(field);
        }
    }
    return fields;
}

const std::vector<const CalcField*>& Remembered() {
    static const std::vector<const CalcField*> fields = RememberedFields();
    return fields;
}

// A number as its field reads it, within the field's range when it has one.
std::optional<float> ValidNumber(const CalcField& field, std::string_view text) {
    const std::optional<float> value = FloatFromFieldText(text);
    if (!value || (field.HasRange() && !(*value >= field.min && *value <= field.max))) {
        return std::nullopt;
    }
    return value;
}

// A list item spelled exactly as the list has it.
std::optional<std::size_t> ItemIndex(const CalcField& field, std::string_view text) {
    const std::span<const std::string_view> items = ListItemsOf(field.control);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> ValidIndex(const CalcField& field, std::string_view text) {
    const std::optional<std::int32_t> index = IntFromFieldText(text);
    if (!index || *index < 0 ||
        static_cast<std::size_t>(*index) >= ListItemsOf(field.control).size()) {
        return std::nullopt;
    }
    return index;
}

// A check box's state: 0, 1 or 2.
std::optional<std::int32_t> ValidCheck(std::string_view text) {
    const std::optional<std::int32_t> state = IntFromFieldText(text);
    if (!state || *state < 0 || *state > 2) {
        return std::nullopt;
    }
    return state;
}

// What the control shows, as it is stored; empty when it holds no valid value.
std::string StoredText(const CalcField& field, const DialogControls& window) {
    switch (field.kind) {
    case FieldKind::Number: {
        const std::optional<float> value = ValidNumber(field, window.GetText(field.control));
        return value ? FloatToFieldText(*value) : std::string();
    }
    case FieldKind::Text:
        return window.GetText(field.control);
    case FieldKind::ListText:
    case FieldKind::ListIndex: {
        const std::span<const std::string_view> items = ListItemsOf(field.control);
        const int selected = window.ListSelection(field.control);
        if (selected < 0 || static_cast<std::size_t>(selected) >= items.size()) {
            return {};
        }
        return field.kind == FieldKind::ListIndex
                   ? IntToFieldText(selected)
                   : std::string(items[static_cast<std::size_t>(selected)]);
    }
    case FieldKind::Check:
        return IntToFieldText(window.GetCheck(field.control));
    }
    return {};
}

// The text a record's field is stored as.
std::string RecordText(const CalcField& field, const CalculatorValues& values) {
    switch (field.kind) {
    case FieldKind::Number:
        return FloatToFieldText(*NumberOf(field, values));
    case FieldKind::Text:
    case FieldKind::ListText:
        return *TextOf(field, values);
    case FieldKind::ListIndex:
    case FieldKind::Check:
        return IntToFieldText(*WholeOf(field, values));
    }
    return {};
}

// Puts a stored text into the record when it is a valid value of the field.
bool Restore(const CalcField& field, const std::string& text, CalculatorValues& values) {
    switch (field.kind) {
    case FieldKind::Number:
        if (const std::optional<float> value = ValidNumber(field, text)) {
            *NumberOf(field, values) = *value;
            return true;
        }
        return false;
    case FieldKind::Text:
        *TextOf(field, values) = text;
        return true;
    case FieldKind::ListText:
        if (const std::optional<std::size_t> item = ItemIndex(field, text)) {
            *TextOf(field, values) = std::string(ListItemsOf(field.control)[*item]);
            return true;
        }
        return false;
    case FieldKind::ListIndex:
        if (const std::optional<std::int32_t> index = ValidIndex(field, text)) {
            *WholeOf(field, values) = *index;
            return true;
        }
        return false;
    case FieldKind::Check:
        if (const std::optional<std::int32_t> state = ValidCheck(text)) {
            *WholeOf(field, values) = *state;
            return true;
        }
        return false;
    }
    return false;
}

} // namespace

bool RestoreRememberedValues(CalculatorValues& values) {
    bool any = false;
    for (const CalcField* field : Remembered()) {
        if (const std::optional<std::string> text = ReadRememberedValue(field->name)) {
            any = Restore(*field, *text, values) || any;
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
    for (const CalcField* field : Remembered()) {
        std::string text = StoredText(*field, window);
        if (text == RecordText(*field, opening)) {
            text.clear();
        }
        if (ReadRememberedValue(field->name).value_or(std::string()) != text) {
            changed.push_back({field->name, std::move(text)});
        }
    }
    WriteRememberedValues(changed);
}

void ForgetRememberedValues() {
    std::vector<RememberedValue> stored;
    for (const CalcField* field : Remembered()) {
        if (ReadRememberedValue(field->name)) {
            stored.push_back({field->name, std::string()});
        }
    }
    WriteRememberedValues(stored);
}

} // namespace tq
