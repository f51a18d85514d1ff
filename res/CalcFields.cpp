/*
 * Connects the table of calculator fields with the record that holds their values. NumberOf,
 * TextOf and WholeOf turn a table entry into a pointer to its value, and the clearing functions
 * use them to copy opening values back. The rest looks up the dialog template, for the order of
 * the fields and the items of its lists.
 */
#include "res/CalcFields.h"

#include <algorithm>
#include <iterator>

namespace tq {

// A number is reached either through a member pointer or through a function that returns a
// reference into the record. Null means that the field holds no number, which is how callers tell
// the kinds apart.
float* NumberOf(const CalcField& field, CalculatorValues& values) {
    if (field.member.number != nullptr) {
        return &(values.*field.member.number);
    }
    return field.member.element != nullptr ? &field.member.element(values) : nullptr;
}

const float* NumberOf(const CalcField& field, const CalculatorValues& values) {
    // The element functions take the record as it is; nothing is written through them here.
    return NumberOf(field, const_cast<CalculatorValues&>(values));
}

std::string* TextOf(const CalcField& field, CalculatorValues& values) {
    return field.member.text != nullptr ? &(values.*field.member.text) : nullptr;
}

const std::string* TextOf(const CalcField& field, const CalculatorValues& values) {
    return field.member.text != nullptr ? &(values.*field.member.text) : nullptr;
}

std::int32_t* WholeOf(const CalcField& field, CalculatorValues& values) {
    return field.member.whole != nullptr ? &(values.*field.member.whole) : nullptr;
}

const std::int32_t* WholeOf(const CalcField& field, const CalculatorValues& values) {
    return field.member.whole != nullptr ? &(values.*field.member.whole) : nullptr;
}

// Built once, on the first call; the pointers refer to the entries of kCalcFields themselves.
const std::vector<const CalcField*>& FieldsInTabOrder() {
    static const std::vector<const CalcField*> ordered = [] {
        const std::span<const ControlTemplate> controls = kCalcTemplate.controls;
        // The place is the control's index in the template. A field whose control is not there
        // gets the number of controls and so sorts last.
        const auto place = [controls](const CalcField* field) {
            return std::find_if(controls.begin(), controls.end(),
                                [field](const ControlTemplate& control) {
                                    return control.id == field->control;
                                }) -
                   controls.begin();
        };
        std::vector<const CalcField*> fields;
        for (const CalcField& field : kCalcFields) {
            fields.push_back(&field);
        }
        // A stable sort keeps fields with equal places in the order of the table.
        std::stable_sort(
            fields.begin(), fields.end(),
            [&place](const CalcField* a, const CalcField* b) { return place(a) < place(b); });
        return fields;
    }();
    return ordered;
}

std::span<const std::string_view> ListItemsOf(int control) {
    for (const ListInit& list : kCalcTemplate.lists) {
        if (list.control == control) {
            return list.items;
        }
    }
    // A control without a list gives an empty span, not an error.
    return {};
}

namespace {

// Resets the fields that which accepts to what a fresh record holds after ApplyOpeningValues,
// which need not be zero. Fields not marked cleared are passed over whatever which says.
template <class Which> void ClearWhere(CalculatorValues& values, Which which) {
    CalculatorValues opening;
    opening.ApplyOpeningValues();
    for (const CalcField& field : kCalcFields) {
        if (!field.cleared || !which(field)) {
            continue;
        }
        if (float* number = NumberOf(field, values)) {
            *number = *NumberOf(field, opening);
        } else if (std::string* text = TextOf(field, values)) {
            *text = *TextOf(field, opening);
        } else if (std::int32_t* whole = WholeOf(field, values)) {
            *whole = *WholeOf(field, opening);
        }
    }
}

} // namespace

void ClearCalculator(CalculatorValues& values, PitchCompensation& pitchCompensation,
                     SamplePositions& samplePositions) {
    ClearWhere(values, [](const CalcField&) { return true; });
    // These two records lie outside the field table, so ClearWhere does not reach them.
    pitchCompensation.m_nSemitones = 0;
    pitchCompensation.m_nCents = 0;
    samplePositions.m_fStart = 0.0f;
    samplePositions.m_fEnd = 0.0f;
}

// Without inputsToo only the calculator's results are reset and what the user entered stays.
void ClearFieldsOf(CalculatorValues& values, Calculator calculator, bool inputsToo) {
    ClearWhere(values, [calculator, inputsToo](const CalcField& field) {
        return field.calculator == calculator && (inputsToo || field.role == FieldRole::Result);
    });
}

} // namespace tq
