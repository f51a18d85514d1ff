// The eight kinds of exchange entry, each in both directions, on real controls.
#include "DialogHarness.h"

#include "platform/qt/UpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace tq::test {
namespace {

// Drives a dialog on real Qt controls and checks what each kind of exchange entry moves between
// the fields of dialog.rec and the window. UpdateData(false) loads the record into the controls,
// UpdateData(true) saves the controls into the record, and the result tells whether the exchange
// was accepted. Opening the dialog performs a load as well, so the tests fill dialog.list before
// RunScript and work on the window inside its callback. Tables of rows feed loops that reset the
// field or control before each case, and MessageBoxAnswerer collects the boxes that refused saves
// put up.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Sets a field's text as a program would, without typing.
void SetFieldText(QDialog* window, int id, const QString& text) {
    Control<QLineEdit>(window, id)->setText(text);
}

TEST(ExchangeOpening, LoadsEveryKindIntoTheControls) {
    TestDialog dialog;
    // The initialiser is positional, so it must follow the order of the record's members. The text
    // "surr" is cut short and in lower case, yet it has to select the item at index 2.
    dialog.rec = {3.5f, -7, "Hello", "surr", 2, 1, 42.0f, 0.125f};
    const int result = RunScript(dialog, [&](QDialog* window) {
        EXPECT_EQ(Text(window, kAmount), "3.5");
        EXPECT_EQ(Text(window, kCount), "-7");
        EXPECT_EQ(Control<QLabel>(window, kNote)->text(), "Hello");
        EXPECT_EQ(Control<QComboBox>(window, kChannels)->currentIndex(), 2);
        EXPECT_EQ(Control<QComboBox>(window, kRate)->currentIndex(), 2);
        EXPECT_EQ(Control<QCheckBox>(window, kFlag)->checkState(), Qt::Checked);
        EXPECT_EQ(Text(window, kBars), "42");
        EXPECT_EQ(Text(window, kResult), "0.125");
        EXPECT_TRUE(dialog.spin.IsAttached());
        EXPECT_EQ(dialog.spin.GetDlgCtrlID(), kSpin);
        EXPECT_EQ(dialog.flagButton.GetDlgCtrlID(), kFlag);
        // The code passed to EndDialog comes back as the result of RunScript.
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

struct FloatLoadRow {
    const char* name;
    float value;
    const char* text;
};

// A whole number such as 1234567 keeps its seven digits, while 1234567.5 is rounded to six
// significant digits and becomes 1.23457e+006. The exponent has three digits and infinity reads
// 1.#INF, as older Microsoft C runtimes print them, so a plain printf on Linux would not give
// these texts.
constexpr FloatLoadRow kFloatLoads[] = {
    {"Whole", 120.0f, "120"},
    {"Fraction", 0.5f, "0.5"},
    {"SevenDigitWhole", 1234567.0f, "1234567"},
    {"SevenDigitFraction", 1234567.5f, "1.23457e+006"},
    {"Small", 0.00001f, "1e-005"},
    {"Infinity", std::numeric_limits<float>::infinity(), "1.#INF"},
    {"Negative", -2400.0f, "-2400"},
};

TEST(ExchangeFloatText, LoadWritesTheDisplayForm) {
    TestDialog dialog;
    // The entry refers to the field itself and holds no copy of its value: the loop below assigns
    // rec.fAmount later, and the load has to show the new number.
    dialog.list = {FloatText(kAmount, dialog.rec.fAmount)};
    RunScript(dialog, [&](QDialog* window) {
        for (const FloatLoadRow& row : kFloatLoads) {
            SCOPED_TRACE(row.name);
            dialog.rec.fAmount = row.value;
            EXPECT_TRUE(dialog.UpdateData(false));
            EXPECT_EQ(Text(window, kAmount), QString::fromLatin1(row.text));
        }
    });
}

struct FloatSaveRow {
    const char* name;
    const char* text;
    bool accepted;
    float stored; // the field afterwards
};

// Differs from every value an accepted row stores, so a refused save that touched the field, or an
// accepted one that did not, shows up.
constexpr float kBefore = 7.75f;

// Only the first 31 characters count. A 1 with 30 zeros fills them, so the letters behind are
// never seen and 1e30 is stored; 31 blanks fill them too, so the 5 is lost and the text is
// refused. Display texts do not all survive a round trip: 1.23457e+006 reads back as 1234570, and
// 1.#INF is refused although an overflowing 1e39 is accepted as infinity.
const FloatSaveRow kFloatSaves[] = {
    {"Plain", "12.5", true, 12.5f},
    {"Blanks", " 12 ", true, 12.0f},
    {"SevenDigitsExact", "1234567", true, 1234567.0f},
    {"DisplayFormReadsRounded", "1.23457e+006", true, 1234570.0f},
    {"ThirtyOneDigitsThenLetters", "1000000000000000000000000000000abc", true, 1e30f},
    {"ThirtyOneBlanksThenFive", "                               5", false, kBefore},
    {"Empty", "", false, kBefore},
    {"Letters", "abc", false, kBefore},
    {"Overflow", "1e39", true, std::numeric_limits<float>::infinity()},
    {"InfinityDisplay", "1.#INF", false, kBefore},
};

TEST(ExchangeFloatText, SaveReadsTheFirstThirtyOneCharacters) {
    TestDialog dialog;
    dialog.list = {FloatText(kAmount, dialog.rec.fAmount)};
    MessageBoxAnswerer answerer;
    RunScript(dialog, [&](QDialog* window) {
        for (const FloatSaveRow& row : kFloatSaves) {
            SCOPED_TRACE(row.name);
            answerer.boxes.clear();
            dialog.rec.fAmount = kBefore;
            SetFieldText(window, kAmount, QString::fromLatin1(row.text));
            EXPECT_EQ(dialog.UpdateData(true), row.accepted);
            // Comparing bit patterns demands the very same float; comparing values would let 0
            // pass for -0.
            EXPECT_EQ(Bits(dialog.rec.fAmount), Bits(row.stored));
            if (row.accepted) {
                EXPECT_TRUE(answerer.boxes.empty());
            } else {
                // A failed ASSERT returns from the script, so boxes[0] is not read from an empty
                // vector; the rows that remain are then skipped.
                ASSERT_EQ(answerer.boxes.size(), 1u);
                EXPECT_EQ(answerer.boxes[0].text,
                          "Please enter a number.\n\nField: Amount, Values");
            }
        }
    });
}

struct IntRow {
    const char* name;
    const char* text;
    bool accepted;
    std::int32_t stored;
};

constexpr std::int32_t kIntBefore = 55;

// A number too large for 32 bits is accepted and clamped, so 99999999999 stores 2147483647.
// Leading zeros and surrounding blanks pass, but "-0" is refused, and 3.5 and 12abc are refused as
// a whole instead of being read up to the first odd character.
constexpr IntRow kIntSaves[] = {
    {"Plain", "12", true, 12},
    {"Blanks", " -7 ", true, -7},
    {"LeadingZeros", "007", true, 7},
    {"Saturates", "99999999999", true, 2147483647},
    {"Empty", "", false, kIntBefore},
    {"MinusZero", "-0", false, kIntBefore},
    {"Fraction", "3.5", false, kIntBefore},
    {"TrailingLetters", "12abc", false, kIntBefore},
};

TEST(ExchangeIntText, SaveAndLoad) {
    TestDialog dialog;
    dialog.list = {IntText(kCount, dialog.rec.nCount)};
    MessageBoxAnswerer answerer;
    RunScript(dialog, [&](QDialog* window) {
        for (const IntRow& row : kIntSaves) {
            SCOPED_TRACE(row.name);
            answerer.boxes.clear();
            dialog.rec.nCount = kIntBefore;
            SetFieldText(window, kCount, QString::fromLatin1(row.text));
            EXPECT_EQ(dialog.UpdateData(true), row.accepted);
            EXPECT_EQ(dialog.rec.nCount, row.stored);
            EXPECT_EQ(answerer.boxes.size(), row.accepted ? 0u : 1u);
            // The EXPECT above lets the loop go on after a failure, so the access to boxes[0]
            // needs its own guard.
            if (!row.accepted && !answerer.boxes.empty()) {
                EXPECT_EQ(answerer.boxes[0].text,
                          "Please enter an integer.\n\nField: Count, Values");
            }
        }
        // Written as a subtraction because 2147483648 does not fit a 32-bit int, and the minus
        // sign is applied only after the literal has its type.
        dialog.rec.nCount = -2147483647 - 1;
        EXPECT_TRUE(dialog.UpdateData(false));
        EXPECT_EQ(Text(window, kCount), "-2147483648");
    });
}

TEST(ExchangeStringText, LoadSetsAndSaveReadsTheWholeText) {
    TestDialog dialog;
    dialog.list = {StringText(kNote, dialog.rec.strNote)};
    RunScript(dialog, [&](QDialog* window) {
        dialog.rec.strNote = "100 Cents = \n1 Semitone ";
        EXPECT_TRUE(dialog.UpdateData(false));
        EXPECT_EQ(Control<QLabel>(window, kNote)->text(), "100 Cents = \n1 Semitone ");
        // These 46 characters would lose their end if the 31-character limit of the float entry
        // applied here.
        Control<QLabel>(window, kNote)->setText("a label text longer than thirty-one characters");
        EXPECT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.rec.strNote, "a label text longer than thirty-one characters");
    });
}

struct ListTextRow {
    const char* name;
    const char* field;
    int selectionBefore;
    int selectionAfter;
};

// In the rows with a match the selection starts on another item, so the load must really move it.
// The rows without a match start from the selection they expect to keep.
constexpr ListTextRow kListTextLoads[] = {
    {"IgnoresCase", "stereo", 2, 0},
    {"Prefix", "St", 1, 0},
    {"PrefixOfSecond", "mo", 0, 1},
    {"UpperCasePrefix", "SURR", 0, 2},
    // A drop-down list ignores a text that matches no item and keeps its selection.
    {"NoMatchKeepsSelection", "xyz", 1, 1},
    {"NoMatchKeepsNoSelection", "Quad", -1, -1},
};

TEST(ExchangeListByText, LoadSelectsTheFirstItemThatBeginsWithTheText) {
    TestDialog dialog;
    dialog.list = {ListByText(kChannels, dialog.rec.strChannels)};
    RunScript(dialog, [&](QDialog* window) {
        auto* list = Control<QComboBox>(window, kChannels);
        for (const ListTextRow& row : kListTextLoads) {
            SCOPED_TRACE(row.name);
            list->setCurrentIndex(row.selectionBefore);
            dialog.rec.strChannels = row.field;
            EXPECT_TRUE(dialog.UpdateData(false));
            EXPECT_EQ(list->currentIndex(), row.selectionAfter);
            // A load leaves the record's own spelling alone: "St" stays "St" even though a whole
            // item is now selected. A save is what writes the full item text.
            EXPECT_EQ(dialog.rec.strChannels, row.field);
        }
    });
}

TEST(ExchangeListByText, SaveTakesTheSelectedItemOrNothing) {
    TestDialog dialog;
    dialog.list = {ListByText(kChannels, dialog.rec.strChannels)};
    RunScript(dialog, [&](QDialog* window) {
        auto* list = Control<QComboBox>(window, kChannels);
        list->setCurrentIndex(2);
        EXPECT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.rec.strChannels, "Surround");
        // Having no selection is not an error for a save: it succeeds and replaces "Surround" with
        // an empty string.
        list->setCurrentIndex(-1);
        EXPECT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.rec.strChannels, "");
    });
}

struct ListIndexRow {
    const char* name;
    std::int32_t field;
    int selection;
};

// An index outside 0 to 2 clears the selection, unlike the entry by text, which keeps the old one
// when nothing matches. A field of 3 therefore comes back from the next save as -1.
constexpr ListIndexRow kListIndexLoads[] = {
    {"First", 0, 0},         {"Last", 2, 2}, {"None", -1, -1}, {"PastTheLastItem", 3, -1},
    {"FarNegative", -5, -1},
};

TEST(ExchangeListByIndex, LoadSelectsAndSaveReadsTheIndex) {
    TestDialog dialog;
    dialog.list = {ListByIndex(kRate, dialog.rec.nRate)};
    RunScript(dialog, [&](QDialog* window) {
        auto* list = Control<QComboBox>(window, kRate);
        for (const ListIndexRow& row : kListIndexLoads) {
            SCOPED_TRACE(row.name);
            // No row expects index 1, so a load that did nothing would fail in each of them.
            list->setCurrentIndex(1);
            dialog.rec.nRate = row.field;
            EXPECT_TRUE(dialog.UpdateData(false));
            EXPECT_EQ(list->currentIndex(), row.selection);
            // The next save gives the selection back, -1 for none.
            dialog.rec.nRate = 77;
            EXPECT_TRUE(dialog.UpdateData(true));
            EXPECT_EQ(dialog.rec.nRate, row.selection);
        }
    });
}

struct CheckRow {
    const char* name;
    std::int32_t field;
    std::int32_t fieldAfterLoad;
    Qt::CheckState state;
};

// The record counts 1 as checked and 2 as indeterminate, whereas Qt numbers PartiallyChecked 1 and
// Checked 2, so a plain cast between them would swap the two states. For any value outside 0 to 2
// the load also writes to the record: 5 and -1 both become 0.
constexpr CheckRow kCheckLoads[] = {
    {"Clear", 0, 0, Qt::Unchecked},
    {"Set", 1, 1, Qt::Checked},
    {"Indeterminate", 2, 2, Qt::PartiallyChecked},
    {"FiveClearsTheRecord", 5, 0, Qt::Unchecked},
    {"NegativeClearsTheRecord", -1, 0, Qt::Unchecked},
};

TEST(ExchangeCheck, LoadClampsTheRecordAndSetsTheBox) {
    TestDialog dialog;
    dialog.list = {Check(kFlag, dialog.rec.bFlag)};
    RunScript(dialog, [&](QDialog* window) {
        auto* box = Control<QCheckBox>(window, kFlag);
        for (const CheckRow& row : kCheckLoads) {
            SCOPED_TRACE(row.name);
            box->setCheckState(Qt::Checked);
            dialog.rec.bFlag = row.field;
            EXPECT_TRUE(dialog.UpdateData(false));
            EXPECT_EQ(dialog.rec.bFlag, row.fieldAfterLoad);
            EXPECT_EQ(box->checkState(), row.state);
            // A 9 is no valid state, so the comparison below passes only if the save really writes
            // the field.
            dialog.rec.bFlag = 9;
            EXPECT_TRUE(dialog.UpdateData(true));
            EXPECT_EQ(dialog.rec.bFlag, row.fieldAfterLoad);
        }
    });
}

TEST(ExchangeCheck, SaveReadsWhatTheUserClicked) {
    TestDialog dialog;
    dialog.list = {Check(kFlag, dialog.rec.bFlag)};
    dialog.rec.bFlag = 2;
    RunScript(dialog, [&](QDialog* window) {
        auto* box = Control<QCheckBox>(window, kFlag);
        EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
        // Clicks step the box from indeterminate to checked and then to clear, so the record goes
        // from 2 to 1 to 0.
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.rec.bFlag, 1);
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.rec.bFlag, 0);
    });
}

TEST(ExchangeAttach, AttachesOncePerRunAndLetsGoWhenTheWindowGoes) {
    TestDialog dialog;
    dialog.list = {Attach(kSpin, dialog.spin), FloatText(kBars, dialog.rec.fBars)};
    // The second run uses the same dialog object with a new window, which shows that the wrapper
    // can attach again after it has let go.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_FALSE(dialog.spin.IsAttached());
        RunScript(dialog, [&](QDialog* window) {
            ASSERT_TRUE(dialog.spin.IsAttached());
            EXPECT_EQ(dialog.spin.GetDlgCtrlID(), kSpin);
            // The attached wrapper works the control.
            dialog.spin.SetRange(0, 100);
            // Moving the spin also writes its position into the kBars field, so "7" appears there
            // without any exchange.
            dialog.spin.SetPos(7);
            EXPECT_EQ(Text(window, kBars), "7");
            EXPECT_EQ(Control<qt::UpDown>(window, kSpin)->Pos(), 7);
            // A later exchange leaves the attachment as it is.
            EXPECT_TRUE(dialog.UpdateData(false));
            EXPECT_EQ(dialog.spin.GetDlgCtrlID(), kSpin);
        });
        EXPECT_FALSE(dialog.spin.IsAttached());
        EXPECT_EQ(dialog.spin.GetPos(), 0); // a wrapper without a window reads 0
    }
}

TEST(ExchangeRange, LoadDoesNothingWhateverTheValue) {
    TestDialog dialog;
    dialog.list = {FloatRange(dialog.rec.fBars, 1.0f, 100.0f)};
    // The value lies far outside 1 to 100, yet a load neither refuses nor clamps it, in contrast
    // to the check entry, which corrects its record while loading.
    dialog.rec.fBars = 500.0f;
    MessageBoxAnswerer answerer;
    RunScript(dialog, [&](QDialog*) {
        EXPECT_TRUE(dialog.UpdateData(false));
        EXPECT_EQ(dialog.rec.fBars, 500.0f);
    });
    // Checked after the run, so it covers the load at opening as well as the explicit one.
    EXPECT_TRUE(answerer.boxes.empty());
}

} // namespace
} // namespace tq::test
