// Prints the rectangles of the calculator window's controls, in dialog units, as the templates
// hold them, for the end-to-end test that clicks them: one JSON object with the window's and the
// splash's sizes, every field of the field table by its row name, and the other named controls
// the test clicks by their names. Built and run with the tests, so the test never copies a
// rectangle and follows the template wherever it moves a control.
#include "res/CalcFields.h"
#include "res/CalcTemplate.h"
#include "res/SplashTemplate.h"

#include <cstdio>
#include <string_view>

namespace {

using namespace tq;

// The named controls that are no field; the compiler checks each name.
struct Named {
    std::string_view name;
    int id;
};
constexpr Named kNamed[] = {
    {"IDC_CALC_CALC", IDC_CALC_CALC},
    {"IDC_CALC_CLEAR", IDC_CALC_CLEAR},
    {"IDC_CALC_SAMPLE_LENGTH", IDC_CALC_SAMPLE_LENGTH},
    {"IDC_CALC_PITCH_MOD", IDC_CALC_PITCH_MOD},
};

const ControlTemplate* ControlOf(int id) {
    for (const ControlTemplate& control : kCalcTemplate.controls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}

void PrintRect(std::string_view name, int id, bool& first) {
    const ControlTemplate* control = ControlOf(id);
    if (control == nullptr) {
        return;
    }
    std::printf("%s\n    \"%.*s\": [%d, %d, %d, %d]", first ? "" : ",",
                static_cast<int>(name.size()), name.data(), control->x, control->y, control->w,
                control->h);
    first = false;
}

} // namespace

int main() {
    std::printf("{\n  \"calculator\": [%d, %d],\n  \"splash\": [%d, %d],\n  \"controls\": {",
                kCalcTemplate.w, kCalcTemplate.h, kSplashTemplate.w, kSplashTemplate.h);
    bool first = true;
    for (const CalcField& field : kCalcFields) {
        PrintRect(field.name, field.control, first);
    }
    for (const Named& named : kNamed) {
        PrintRect(named.name, named.id, first);
    }
    std::printf("\n  }\n}\n");
    return 0;
}
