// Every row of the calculator's field table (res/CalcFields.h) walked through the real window, the
// JSON of tq-calc and Clear. Each calculator's worked example is typed and chosen into its inputs:
// Calc shows every result row's figure and the record holds every input, tq-calc --json gives the
// same inputs and figures under the rows' keys, the window closes remembering exactly the rows
// that are remembered, and Clear puts every field back to its opening value. A row without an
// expected figure here fails the test, so a new field cannot be left out.
#include "CalcWindowFixture.h"

#include "cli/Run.h"
#include "res/CalcFields.h"
#include "text/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tq::test {
namespace {

struct Entered {
    const char* field; // a row's name
    const char* text;  // typed, or the list item chosen
};
struct Figure {
    const char* field;
    const char* text; // what the window shows, and tq-calc's "text"
};
struct Example {
    const char* name;
    Calculator calculator;
    std::vector<Entered> inputs;   // every input of the calculator but the cent-base mode
    std::vector<const char*> args; // tq-calc's arguments for the same inputs
    std::vector<Figure> figures;   // every result of the calculator
    friend void PrintTo(const Example& row, std::ostream* out) { *out << row.name; }
};

// The figures are worked out from each calculator's formula, quoted; the window writes six
// significant digits and whole numbers in full. The inputs differ from the opening values, so
// that each remembered one is written when the window closes.
const Example kExamples[] = {
    // 1200 * log2(125 / 120) = 70.67242; as semitones round(0.7067) = 1 and 70.6724 - 100 =
    // -29.3276 -> -29.33 cents.
    {"Pitch",
     Calculator::Pitch,
     {{"PitchSourceBpm", "120"}, {"PitchTargetBpm", "125"}},
     {"pitch", "120", "125"},
     {{"PitchCents", "70.6724"}, {"PitchSplit", "+1 st -29.33 ct"}}},
    // 120 / 125 * 100
    {"Stretch",
     Calculator::Stretch,
     {{"StretchSourceBpm", "120"}, {"StretchTargetBpm", "125"}},
     {"stretch", "120", "125"},
     {{"StretchPercent", "96"}}},
    // 60 * quarters / bpm, a bar of 7/8 holding 7 * 4 / 8 = 3.5 quarters: 60 * 3.5 / 140
    {"Bar",
     Calculator::Bar,
     {{"BarBpm", "140"}, {"BarSig", "7/8"}},
     {"bar", "140", "--sig", "7/8"},
     {{"BarSeconds", "1.5"}}},
    // 60 * quarters / length, 6/8 holding 3 quarters: 60 * 3 / 2.5
    {"BarTempo",
     Calculator::BarTempo,
     {{"BarLength", "2.5"}, {"BarLengthSig", "6/8"}},
     {"bar-tempo", "2.5", "--sig", "6/8"},
     {{"BarLengthBpm", "72"}}},
    // The quarter is 60000 / 120 = 500 ms; a triplet 2/3 of its note, a dotted note 3/2 of it,
    // each shorter note half the one before.
    {"Delay",
     Calculator::Delay,
     {{"DelayBpm", "120"}},
     {"delay", "120"},
     {{"Delay4th", "500"},
      {"Delay4t", "333.333"},
      {"Delay4d", "750"},
      {"Delay8th", "250"},
      {"Delay8t", "166.667"},
      {"Delay8d", "375"},
      {"Delay16th", "125"},
      {"Delay16t", "83.3333"},
      {"Delay16d", "187.5"},
      {"Delay32nd", "62.5"},
      {"Delay32t", "41.6667"},
      {"Delay32d", "93.75"},
      {"Delay64th", "31.25"},
      {"Delay64t", "20.8333"},
      {"Delay64d", "46.875"}}},
    // seconds * rate * bits / 8 * channels: 2 * 22050 * 8 / 8 * 1
    {"WavSize",
     Calculator::WavSize,
     {{"WavSeconds", "2"}, {"WavBits", "8"}, {"WavChannels", "Mono"}, {"WavRate", "22050"}},
     {"wav-size", "2", "--bits", "8", "--channels", "Mono", "--rate", "22050"},
     {{"WavSize", "44100"}}},
    // bpm / 60 Hz, and the A3000's rate 0.198 * bpm + 0.974
    {"Lfo",
     Calculator::Lfo,
     {{"LfoBpm", "120"}},
     {"lfo", "120"},
     {{"LfoHz", "2"}, {"LfoRate", "24.734"}}},
    // 88200 bytes at 8 / 8 * 11025 * 2 = 22050 bytes a second last 4 s; two bars of four beats:
    // 60 / (4 / 2 * 0.25) = 120 bpm.
    {"SampleTempo",
     Calculator::SampleTempo,
     {{"SampleBytes", "88200"},
      {"SampleBits", "8"},
      {"SampleChannels", "Stereo"},
      {"SampleRate", "11025"},
      {"Bars", "2"}},
     {"sample-tempo", "88200", "--bits", "8", "--channels", "Stereo", "--rate", "11025", "--bars",
      "2"},
     {{"SampleBpm", "120"}}},
};

// What Clear shows: every number 0 and the semitone split empty, one bar, and the lists at their
// first choices.
std::string OpeningText(const CalcField& field) {
    static const std::vector<std::pair<std::string_view, std::string_view>> kChoices = {
        {"BarSig", "4/4"},       {"BarLengthSig", "4/4"},    {"WavBits", "16"},
        {"WavRate", "44100"},    {"WavChannels", "Stereo"},  {"SampleBits", "16"},
        {"SampleRate", "44100"}, {"SampleChannels", "Mono"}, {"Bars", "1"}};
    for (const auto& [name, text] : kChoices) {
        if (field.name == name) {
            return std::string(text);
        }
    }
    return field.kind == FieldKind::Text ? std::string() : std::string("0");
}

const CalcField& Row(std::string_view name) {
    for (const CalcField& field : kCalcFields) {
        if (field.name == name) {
            return field;
        }
    }
    ADD_FAILURE() << "no row " << name << " in the field table";
    return kCalcFields.front();
}

std::vector<const CalcField*> RowsOf(Calculator calculator) {
    std::vector<const CalcField*> rows;
    for (const CalcField& field : kCalcFields) {
        if (field.calculator == calculator) {
            rows.push_back(&field);
        }
    }
    return rows;
}

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// tq-calc's JSON for the example, run in this process.
QJsonObject TqCalcJson(const Example& example) {
    std::vector<const char*> argv{"tq-calc"};
    argv.insert(argv.end(), example.args.begin(), example.args.end());
    argv.push_back("--json");
    std::ostringstream out;
    std::ostringstream err;
    const int code = cli::Run(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_EQ(code, 0) << err.str();
    return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
}

class CalcFieldsTest : public CalcWindowTest, public ::testing::WithParamInterface<Example> {};

// Each row of the calculator is in the example: an input entered, a result with its figure.
TEST_P(CalcFieldsTest, ExampleHasEveryRowOfItsCalculator) {
    const Example& example = GetParam();
    std::set<std::string_view> given;
    for (const Entered& input : example.inputs) {
        given.insert(input.field);
    }
    for (const Figure& figure : example.figures) {
        given.insert(figure.field);
    }
    for (const CalcField* field : RowsOf(example.calculator)) {
        if (field->kind != FieldKind::Check) {
            EXPECT_TRUE(given.count(field->name) != 0)
                << "the field table's row " << field->name << " has no "
                << (field->role == FieldRole::Result ? "expected figure" : "input") << " here";
        }
    }
}

TEST_P(CalcFieldsTest, WindowJsonAndRememberedValuesAgree) {
    const Example& example = GetParam();
    std::vector<std::string> stored; // the "Name=text" lines the settings file must hold
    RunCalc([&](QDialog* calc) {
        for (const Entered& input : example.inputs) {
            const CalcField& field = Row(input.field);
            if (field.kind == FieldKind::ListText || field.kind == FieldKind::ListIndex) {
                Choose(calc, field.control, input.text);
                const int index = Control<QComboBox>(calc, field.control)->findText(input.text);
                stored.push_back(std::string(field.name) + "=" +
                                 (field.kind == FieldKind::ListIndex ? std::to_string(index)
                                                                     : std::string(input.text)));
            } else {
                Type(calc, field.control, input.text);
                stored.push_back(std::string(field.name) + "=" + input.text);
            }
        }
        Click(calc, IDC_CALC_CALC);
        for (const Figure& figure : example.figures) {
            EXPECT_EQ(Text(calc, Row(figure.field).control), figure.text) << figure.field;
        }
        // The exchange put each input into its member.
        const CalculatorValues& values = m_calc.Values();
        for (const Entered& input : example.inputs) {
            const CalcField& field = Row(input.field);
            if (const float* number = NumberOf(field, values)) {
                EXPECT_EQ(FloatToFieldText(*number), input.text) << input.field;
            } else if (const std::string* text = TextOf(field, values)) {
                EXPECT_EQ(*text, input.text) << input.field;
            } else if (const std::int32_t* index = WholeOf(field, values)) {
                EXPECT_EQ(*index, Control<QComboBox>(calc, field.control)->findText(input.text))
                    << input.field;
            }
        }
        EXPECT_EQ(Control<QCheckBox>(calc, IDC_CALC_CENT_BASE)->isChecked(),
                  values.m_bCentBase != 0);
    });
    EXPECT_TRUE(Messages().empty());

    // Remembered: each remembered input that differs from its opening value; nothing else.
    const std::string ini = m_settings->IniText();
    for (const std::string& line : stored) {
        const std::string name = line.substr(0, line.find('='));
        if (Row(name).remembered) {
            EXPECT_NE(ini.find("\n" + line + "\n"), std::string::npos) << line << " in\n" << ini;
        } else {
            EXPECT_EQ(ini.find("\n" + name + "="), std::string::npos) << name << " in\n" << ini;
        }
    }
    for (const CalcField* field : RowsOf(example.calculator)) {
        if (!field->remembered) {
            EXPECT_EQ(ini.find("\n" + std::string(field->name) + "="), std::string::npos)
                << field->name << " is not remembered, but in\n"
                << ini;
        }
    }

    // tq-calc: the inputs and the figures under the rows' keys.
    const QJsonObject json = TqCalcJson(example);
    const QJsonObject inputs = json.value("inputs").toObject();
    const QJsonObject results = json.value("results").toObject();
    for (const Entered& input : example.inputs) {
        const CalcField& field = Row(input.field);
        const QJsonValue value = inputs.value(Q(field.key));
        switch (field.kind) {
        case FieldKind::Number:
            EXPECT_EQ(value.toObject().value("text").toString(), input.text) << field.key;
            break;
        case FieldKind::ListIndex: // a number like every other: {value, text, unit}
            EXPECT_EQ(value.toObject().value("value").toInteger(), std::stoll(input.text))
                << field.key;
            EXPECT_EQ(value.toObject().value("text").toString(), input.text) << field.key;
            break;
        case FieldKind::ListText: // as typed on the command line: "stereo", "7/8"
            EXPECT_EQ(value.toString(), Q(input.text).toLower()) << field.key;
            break;
        default:
            EXPECT_EQ(value.toString(), input.text) << field.key;
        }
    }
    for (const CalcField* field : RowsOf(example.calculator)) {
        if (field->kind == FieldKind::Check) {
            EXPECT_EQ(inputs.value(Q(field->key)), QJsonValue(false)) << field->key;
        }
    }
    for (const Figure& figure : example.figures) {
        const CalcField& field = Row(figure.field);
        if (field.kind == FieldKind::Text) {
            // The semitone split is a line of text; JSON has its numbers: 1 semitone and
            // -29.33 cents in the example.
            EXPECT_FALSE(results.contains(Q(field.key)));
            EXPECT_EQ(results.value("semitones").toObject().value("value").toInteger(), 1);
            EXPECT_EQ(results.value("cents").toObject().value("text").toString(), "-29.33");
        } else {
            EXPECT_EQ(results.value(Q(field.key)).toObject().value("text").toString(), figure.text)
                << field.key;
        }
    }
}

TEST_P(CalcFieldsTest, ClearShowsTheOpeningValues) {
    const Example& example = GetParam();
    RunCalc([&](QDialog* calc) {
        for (const Entered& input : example.inputs) {
            const CalcField& field = Row(input.field);
            if (field.kind == FieldKind::ListText || field.kind == FieldKind::ListIndex) {
                Choose(calc, field.control, input.text);
            } else {
                Type(calc, field.control, input.text);
            }
        }
        Click(calc, IDC_CALC_CALC);
        Click(calc, IDC_CALC_CENT_BASE); // the mode, which Clear leaves as it is
        Click(calc, IDC_CALC_CLEAR);
        for (const CalcField* field : RowsOf(example.calculator)) {
            if (field->kind == FieldKind::Check) {
                EXPECT_TRUE(Control<QCheckBox>(calc, field->control)->isChecked()) << field->name;
            } else {
                EXPECT_EQ(Text(calc, field->control).toStdString(), OpeningText(*field))
                    << field->name;
            }
        }
    });
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Calculators, CalcFieldsTest, ::testing::ValuesIn(kExamples), RowName());

// Each calculator has an example above, so every row of the table is walked.
TEST(CalcFieldsTable, EveryCalculatorHasAnExample) {
    for (const CalcField& field : kCalcFields) {
        bool found = false;
        for (const Example& example : kExamples) {
            found = found || example.calculator == field.calculator;
        }
        EXPECT_TRUE(found) << field.name << " belongs to a calculator without an example";
    }
}

} // namespace
} // namespace tq::test
