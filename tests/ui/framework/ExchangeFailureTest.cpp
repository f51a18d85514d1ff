// A save that fails: which fields it has stored, its message, and the focus afterwards; the
// system failures; the caret of unchanged fields; notifications dropped while an exchange runs.
#include "DialogHarness.h"

#include "platform/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <bit>
#include <new>

namespace tq::test {
namespace {

// The fields of the full list in list order, before and after a save of the texts below.
const Record kBaseline{};
constexpr int kFieldCount = 8; // amount, count, note, channels, rate, flag, bars, result
// The range message names the field the range check points at.
constexpr const char* kOutOfRange =
    "Please enter a number between 1 and 100.\n\nField: Bars, Values";

// Puts into the controls what a save of the full list turns into these values, unless a row
// makes one of them unreadable.
void FillGoodControls(TestDialog& dialog, QDialog* window) {
    Control<QLineEdit>(window, kAmount)->setText("7.25");
    Control<QLineEdit>(window, kCount)->setText("9");
    dialog.Window()->SetText(kNote, "Changed note");
    Control<QComboBox>(window, kChannels)->setCurrentIndex(2);
    Control<QComboBox>(window, kRate)->setCurrentIndex(0);
    Control<QCheckBox>(window, kFlag)->setCheckState(Qt::Checked);
    Control<QLineEdit>(window, kBars)->setText("50");
    Control<QLineEdit>(window, kResult)->setText("0.5");
}

struct FailRow {
    const char* name;
    int badControl; // 0: every field reads well
    const char* badText;
    const char* message;
    int storedFields; // how many fields, in list order, the save stored
    float barsAfter;  // the bars field when the save got that far
};

constexpr FailRow kFailRows[] = {
    {"AllGood", 0, "", "", 8, 50.0f},
    {"FirstFloatField", kAmount, "abc", "Please enter a number.\n\nField: Amount, Values", 0, 0},
    {"IntegerField", kCount, "3.5", "Please enter an integer.\n\nField: Count, Values", 1, 0},
    // A range check fails after its float text entry has stored the value it rejects.
    {"RangeCheck", kBars, "100.5",
     "Please enter a number between 1 and 100.\n\nField: Bars, Values", 7, 100.5f},
    // A result field holding the display of infinity cannot be read back. It has no label, so
    // the message names no field.
    {"ResultField", kResult, "1.#INF", "Please enter a number.", 7, 50.0f},
};

TEST(ExchangeSaveFailure, StoresTheEntriesBeforeTheFailingOneOnly) {
    for (const FailRow& row : kFailRows) {
        SCOPED_TRACE(row.name);
        TestDialog dialog;
        MessageBoxAnswerer answerer;
        bool saved = false;
        Record after;
        RunScript(dialog, [&](QDialog* window) {
            FillGoodControls(dialog, window);
            if (row.badControl != 0) {
                Control<QLineEdit>(window, row.badControl)
                    ->setText(QString::fromLatin1(row.badText));
            }
            saved = dialog.UpdateData(true);
            after = dialog.rec;
        });
        EXPECT_EQ(saved, row.badControl == 0);
        const int n = row.storedFields;
        EXPECT_EQ(after.fAmount, n > 0 ? 7.25f : kBaseline.fAmount);
        EXPECT_EQ(after.nCount, n > 1 ? 9 : kBaseline.nCount);
        EXPECT_EQ(after.strNote, n > 2 ? "Changed note" : kBaseline.strNote);
        EXPECT_EQ(after.strChannels, n > 3 ? "Surround" : kBaseline.strChannels);
        EXPECT_EQ(after.nRate, n > 4 ? 0 : kBaseline.nRate);
        EXPECT_EQ(after.bFlag, n > 5 ? 1 : kBaseline.bFlag);
        EXPECT_EQ(after.fBars, n > 6 ? row.barsAfter : kBaseline.fBars);
        EXPECT_EQ(after.fResult, n == kFieldCount ? 0.5f : kBaseline.fResult);
        if (row.badControl == 0) {
            EXPECT_TRUE(answerer.boxes.empty());
        } else {
            ASSERT_EQ(answerer.boxes.size(), 1u);
            EXPECT_EQ(answerer.boxes[0].text, row.message);
        }
    }
}

TEST(ExchangeSaveFailure, MessageFirstThenFocusWithAllTextSelected) {
    TestDialog dialog;
    MessageBoxAnswerer answerer;
    RunScript(dialog, [&](QDialog* window) {
        Control<QLineEdit>(window, kCount)->setText("12abc");
        Control<QPushButton>(window, kGo)->setFocus();
        EXPECT_FALSE(dialog.UpdateData(true));
        ASSERT_EQ(answerer.boxes.size(), 1u);
        const AnsweredBox& box = answerer.boxes[0];
        EXPECT_EQ(box.text, "Please enter an integer.\n\nField: Count, Values");
        EXPECT_EQ(box.caption, ApplicationName());
        EXPECT_EQ(box.caption, "tq_framework_tests");
        EXPECT_TRUE(box.warningIcon);
        EXPECT_EQ(box.buttonCount, 1);
        // While the box was up the focus had not moved yet.
        EXPECT_EQ(box.focusedControl, kGo);
        EXPECT_EQ(FocusedId(window), kCount);
        EXPECT_EQ(Control<QLineEdit>(window, kCount)->selectedText(), "12abc");
    });
}

TEST(ExchangeSaveFailure, RangeCheckPointsAtTheFieldBeforeIt) {
    TestDialog dialog;
    MessageBoxAnswerer answerer;
    RunScript(dialog, [&](QDialog* window) {
        Control<QLineEdit>(window, kBars)->setText("0");
        Control<QLineEdit>(window, kAmount)->setFocus();
        EXPECT_FALSE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.rec.fBars, 0.0f);
        EXPECT_EQ(FocusedId(window), kBars);
        EXPECT_EQ(Control<QLineEdit>(window, kBars)->selectedText(), "0");
    });
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].text, kOutOfRange);
}

struct RangeRow {
    const char* name;
    const char* text;
    const char* message; // empty when accepted
    float stored;
};

constexpr float kBarsBefore = 4.0f;

const RangeRow kRangeRows[] = {
    {"Zero", "0", kOutOfRange, 0.0f},
    {"One", "1", "", 1.0f},
    {"Hundred", "100", "", 100.0f},
    {"HundredAndAHalf", "100.5", kOutOfRange, 100.5f},
    {"RoundsDownToHundred", "100.000001", "", 100.0f},
    {"JustAboveHundred", "100.00001", kOutOfRange, 100.00001f},
    {"RoundsUpToOne", "0.99999999", "", 1.0f},
    {"JustBelowOne", "0.9999999", kOutOfRange, 0.9999999f},
    // The float text entry fails first; the range check does not run.
    {"NotANumber", "abc", "Please enter a number.\n\nField: Bars, Values", kBarsBefore},
};

TEST(ExchangeRange, SaveChecksTheStoredFloat) {
    TestDialog dialog;
    dialog.list = {FloatText(kBars, dialog.rec.fBars), FloatRange(dialog.rec.fBars, 1.0f, 100.0f)};
    MessageBoxAnswerer answerer;
    RunScript(dialog, [&](QDialog* window) {
        for (const RangeRow& row : kRangeRows) {
            SCOPED_TRACE(row.name);
            answerer.boxes.clear();
            dialog.rec.fBars = kBarsBefore;
            Control<QLineEdit>(window, kBars)->setText(QString::fromLatin1(row.text));
            const bool accepted = std::string_view(row.message).empty();
            EXPECT_EQ(dialog.UpdateData(true), accepted);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(dialog.rec.fBars),
                      std::bit_cast<std::uint32_t>(row.stored));
            if (!accepted) {
                ASSERT_EQ(answerer.boxes.size(), 1u);
                EXPECT_EQ(answerer.boxes[0].text, row.message);
            }
        }
        // After the rejected 100.00001 the next load shows 100, and that text is accepted.
        Control<QLineEdit>(window, kBars)->setText("100.00001");
        EXPECT_FALSE(dialog.UpdateData(true));
        EXPECT_TRUE(dialog.UpdateData(false));
        EXPECT_EQ(Control<QLineEdit>(window, kBars)->text(), "100");
        EXPECT_TRUE(dialog.UpdateData(true));
    });
}

// What a refusal says beyond the system's sentence: the field, by its label and its group, and
// for a number typed with a decimal comma, the same number written with a point.
struct RefusalRow {
    const char* name;
    int control;
    const char* text;
    const char* message;
};

const RefusalRow kRefusalRows[] = {
    {"DecimalComma", kAmount, "120,5",
     "Please enter a number.\n\nField: Amount, Values\n"
     "Use a point as the decimal separator, e.g. 120.5."},
    // The blanks around a number are allowed; the advice shows the number alone.
    {"CommaWithBlanks", kAmount, " 0,75\t",
     "Please enter a number.\n\nField: Amount, Values\n"
     "Use a point as the decimal separator, e.g. 0.75."},
    {"CommaSignAndExponent", kAmount, "-1,5e3",
     "Please enter a number.\n\nField: Amount, Values\n"
     "Use a point as the decimal separator, e.g. -1.5e3."},
    // Texts that a point would not mend get no advice.
    {"TwoCommas", kAmount, "1,2,3", "Please enter a number.\n\nField: Amount, Values"},
    {"GroupedThousands", kAmount, "1.000,5", "Please enter a number.\n\nField: Amount, Values"},
    {"CommaAlone", kAmount, ",", "Please enter a number.\n\nField: Amount, Values"},
    {"CommaThenLetters", kAmount, "12,5x", "Please enter a number.\n\nField: Amount, Values"},
    {"Letters", kAmount, "abc", "Please enter a number.\n\nField: Amount, Values"},
    {"Empty", kAmount, "", "Please enter a number.\n\nField: Amount, Values"},
    // An integer field takes no fraction at all: a point would not help either.
    {"IntegerWithComma", kCount, "12,5", "Please enter an integer.\n\nField: Count, Values"},
    {"RangeField", kBars, "0", "Please enter a number between 1 and 100.\n\nField: Bars, Values"},
    {"RangeFieldWithComma", kBars, "1,5",
     "Please enter a number.\n\nField: Bars, Values\n"
     "Use a point as the decimal separator, e.g. 1.5."},
    // A field without a label has no name to give.
    {"UnnamedField", kResult, "120,5",
     "Please enter a number.\n\nUse a point as the decimal separator, e.g. 120.5."},
};

TEST(ExchangeRefusal, NamesTheFieldAndTheDecimalPoint) {
    TestDialog dialog;
    MessageBoxAnswerer answerer;
    RunScript(dialog, [&](QDialog* window) {
        for (const RefusalRow& row : kRefusalRows) {
            SCOPED_TRACE(row.name);
            answerer.boxes.clear();
            // The failing field alone, with its range check where it has one.
            if (row.control == kCount) {
                dialog.list = {IntText(kCount, dialog.rec.nCount)};
            } else if (row.control == kBars) {
                dialog.list = {FloatText(kBars, dialog.rec.fBars),
                               FloatRange(dialog.rec.fBars, 1.0f, 100.0f)};
            } else {
                float& field = row.control == kAmount ? dialog.rec.fAmount : dialog.rec.fResult;
                dialog.list = {FloatText(row.control, field)};
            }
            Control<QLineEdit>(window, row.control)->setText(QString::fromLatin1(row.text));
            EXPECT_FALSE(dialog.UpdateData(true));
            ASSERT_EQ(answerer.boxes.size(), 1u);
            EXPECT_EQ(answerer.boxes[0].text, row.message);
        }
    });
}

TEST(ExchangeSystemFailure, MissingControlStopsLoadAndSaveWithoutMovingTheFocus) {
    TestDialog dialog;
    std::int32_t missing = 3;
    dialog.list = {FloatText(kAmount, dialog.rec.fAmount), IntText(1999, missing),
                   FloatText(kBars, dialog.rec.fBars)};
    MessageBoxAnswerer answerer;
    // The opening load fails at the missing control: the dialog does not open.
    EXPECT_EQ(RunScript(dialog, [](QDialog*) { ADD_FAILURE() << "opened"; }), -1);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].text, "An unsupported operation was attempted.");

    // Opened without it, a save and a load with it fail the same way.
    answerer.boxes.clear();
    dialog.list[1].control = kCount;
    dialog.afterInit = [&] { dialog.list[1].control = 1999; };
    RunScript(dialog, [&](QDialog* window) {
        Control<QLineEdit>(window, kAmount)->setText("8");
        Control<QLineEdit>(window, kBars)->setText("9");
        Control<QPushButton>(window, kGo)->setFocus();
        EXPECT_FALSE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.rec.fAmount, 8.0f);
        EXPECT_EQ(dialog.rec.fBars, kBaseline.fBars);
        EXPECT_EQ(FocusedId(window), kGo);
        EXPECT_FALSE(dialog.UpdateData(false));
    });
    ASSERT_EQ(answerer.boxes.size(), 2u);
    EXPECT_EQ(answerer.boxes[0].text, "An unsupported operation was attempted.");
    EXPECT_EQ(answerer.boxes[1].text, "An unsupported operation was attempted.");
}

TEST(ExchangeSystemFailure, AnEntryWhoseFieldDoesNotFitItsKindIsUnsupported) {
    TestDialog dialog;
    std::string text;
    dialog.list = {FloatText(kAmount, dialog.rec.fAmount)};
    MessageBoxAnswerer answerer;
    RunScript(dialog, [&](QDialog*) {
        dialog.list = {ExchangeEntry{ExchangeEntry::Kind::FloatText, kAmount, &text}};
        EXPECT_FALSE(dialog.UpdateData(true));
    });
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].text, "An unsupported operation was attempted.");
}

// A dialog whose exchange runs out of memory.
class StarvedDialog : public TestDialog {
protected:
    void DoDataExchange(CDataExchange& dx) override {
        if (starved) {
            throw std::bad_alloc();
        }
        TestDialog::DoDataExchange(dx);
    }

public:
    bool starved = false;
};

TEST(ExchangeSystemFailure, ExhaustedMemoryStopsTheExchangeWithItsMessage) {
    StarvedDialog dialog;
    MessageBoxAnswerer answerer;
    RunScript(dialog, [&](QDialog* window) {
        Control<QPushButton>(window, kGo)->setFocus();
        dialog.starved = true;
        EXPECT_FALSE(dialog.UpdateData(true));
        EXPECT_FALSE(dialog.UpdateData(false));
        EXPECT_EQ(FocusedId(window), kGo);
        // The exchange is over: the dialog's own notifications arrive again.
        Control<QPushButton>(window, kGo)->click();
        EXPECT_FALSE(dialog.commands.empty());
    });
    ASSERT_EQ(answerer.boxes.size(), 2u);
    EXPECT_EQ(answerer.boxes[0].text, "Out of memory.");
    EXPECT_EQ(answerer.boxes[1].text, "Out of memory.");
}

TEST(ExchangeLoad, UnchangedTextKeepsCaretAndSelection) {
    TestDialog dialog;
    dialog.rec.fAmount = 1.5f;
    RunScript(dialog, [&](QDialog* window) {
        QLineEdit* amount = Control<QLineEdit>(window, kAmount);
        amount->setFocus();
        amount->setCursorPosition(1);
        EXPECT_TRUE(dialog.UpdateData(false));
        EXPECT_EQ(amount->cursorPosition(), 1);
        amount->setSelection(0, 2);
        EXPECT_TRUE(dialog.UpdateData(false));
        EXPECT_EQ(amount->selectedText(), "1.");
        // A new text replaces the old one.
        dialog.rec.fAmount = 2.25f;
        EXPECT_TRUE(dialog.UpdateData(false));
        EXPECT_EQ(amount->text(), "2.25");
        EXPECT_FALSE(amount->hasSelectedText());
        // Typed text is rewritten in the display form.
        amount->setText("1.50");
        EXPECT_TRUE(dialog.UpdateData(true));
        EXPECT_TRUE(dialog.UpdateData(false));
        EXPECT_EQ(amount->text(), "1.5");
    });
}

TEST(ExchangeNotifications, DroppedDuringALoadNotQueued) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        // The opening load changed every field's text without a notification.
        EXPECT_TRUE(dialog.commands.empty());
        dialog.rec.fAmount = 99.0f;
        dialog.rec.nCount = 5;
        EXPECT_TRUE(dialog.UpdateData(false));
        EXPECT_EQ(Control<QLineEdit>(window, kAmount)->text(), "99");
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.commands.empty());
        // The user's own typing still notifies.
        QTest::keyClick(Control<QLineEdit>(window, kAmount), Qt::Key_5);
        ASSERT_EQ(dialog.commands.size(), 1u);
        EXPECT_EQ(dialog.commands[0], std::make_pair(int(kAmount), Notification::Changed));
    });
}

TEST(ExchangeNotifications, DroppedWhileTheMessageBoxIsOpen) {
    TestDialog dialog;
    MessageBoxAnswerer answerer;
    QDialog* shown = nullptr;
    answerer.beforeOk = [&](QMessageBox&) {
        ASSERT_NE(shown, nullptr);
        Control<QPushButton>(shown, kGo)->click();
    };
    RunScript(dialog, [&](QDialog* window) {
        shown = window;
        Control<QLineEdit>(window, kAmount)->setText("x");
        dialog.commands.clear(); // the test's own edit notified
        EXPECT_FALSE(dialog.UpdateData(true));
        ASSERT_EQ(answerer.boxes.size(), 1u);
        EXPECT_TRUE(dialog.commands.empty());
        // Afterwards the same click arrives.
        Control<QPushButton>(window, kGo)->click();
        ASSERT_EQ(dialog.commands.size(), 1u);
        EXPECT_EQ(dialog.commands[0], std::make_pair(int(kGo), Notification::Clicked));
    });
}

TEST(ExchangeOk, EndsOnlyWhenTheSaveSucceeds) {
    TestDialog dialog;
    MessageBoxAnswerer answerer;
    const int result = RunScript(dialog, [&](QDialog* window) {
        Control<QLineEdit>(window, kAmount)->setText("");
        QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
        EXPECT_NE(dialog.Window(), nullptr);
        EXPECT_EQ(FocusedId(window), kAmount);
        Control<QLineEdit>(window, kAmount)->setText("6");
        QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.rec.fAmount, 6.0f);
    EXPECT_EQ(answerer.boxes.size(), 1u);
}

TEST(ExchangeCancel, EndsWithoutAnExchange) {
    TestDialog dialog;
    MessageBoxAnswerer answerer;
    const int result = RunScript(dialog, [&](QDialog* window) {
        Control<QLineEdit>(window, kAmount)->setText("bad");
        Control<QLineEdit>(window, kCount)->setText("42");
        QTest::mouseClick(Control<QPushButton>(window, IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.rec.nCount, kBaseline.nCount);
    EXPECT_TRUE(answerer.boxes.empty());
}

} // namespace
} // namespace tq::test
