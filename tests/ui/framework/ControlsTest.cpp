// The controls of a template on screen: places and sizes, font, names, edit fields that refuse
// typed input, the check box's third state, notifying labels, the up-down control, tool-tips.
#include "DialogHarness.h"

#include "platform/qt/UpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

namespace tq::test {
namespace {

struct PlaceRow {
    const char* name;
    int id;
    QRect rect; // pixels: x = dlu * 6 / 4, y = dlu * 13 / 8, rounded
};

const PlaceRow kPlaces[] = {
    {"EditField", kAmount, {8, 24, 90, 20}},
    {"CheckBox", kFlag, {203, 57, 90, 16}},
    {"PushButton", kGo, {8, 138, 60, 23}},
    {"SmallButton", kExtra, {143, 140, 15, 16}},
    {"CentredLabel", kCredit, {165, 143, 60, 13}},
    // The buddy of the up-down control gives up the up-down's width at its right edge.
    {"Buddy", kBars, {8, 106, 73, 20}},
    {"UpDown", kSpin, {81, 106, 17, 20}},
};

TEST(DialogLayout, ControlsStandAtTheirTemplateRectangles) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        EXPECT_EQ(window->size(), QSize(300, 195));
        for (const PlaceRow& row : kPlaces) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(Control(window, row.id)->geometry(), row.rect);
        }
        // A drop-down list is one line high; its template height includes the dropped part.
        QWidget* list = Control(window, kChannels);
        EXPECT_EQ(list->pos(), QPoint(8, 57));
        EXPECT_EQ(list->width(), 90);
        EXPECT_LT(list->height(), DluToPixelsY(40));
        EXPECT_EQ(QFontInfo(window->font()).family(), "Liberation Sans");
        EXPECT_EQ(window->font().pointSizeF(), 7.5);
        EXPECT_EQ(window->windowTitle(), "Exchange test");
    });
}

TEST(DialogLayout, ControlsAreNamedByNumberAndFieldsByTheirLabels) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        // By the label and the group box around the field, which tells fields of the same
        // label in different groups apart.
        EXPECT_EQ(Control(window, kAmount)->accessibleName(), "Amount, Values");
        EXPECT_EQ(Control(window, kCount)->accessibleName(), "Count, Values");
        EXPECT_EQ(Control(window, kBars)->accessibleName(), "Bars, Values");
        // A label whose text the program changes renames its field.
        dialog.Window()->SetText(kCountLabel, "Number of bars");
        EXPECT_EQ(Control(window, kCount)->accessibleName(), "Number of bars, Values");
        // Unnumbered controls have no name; group boxes lie behind the other controls.
        auto groups = window->findChildren<QGroupBox*>();
        ASSERT_EQ(groups.size(), 1);
        EXPECT_TRUE(groups[0]->objectName().isEmpty());
        EXPECT_EQ(window->children().indexOf(groups[0]), 0);
    });
}

TEST(EditFields, ReadOnlyResultsCanBeSelectedAndCopied) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        QLineEdit* result = Control<QLineEdit>(window, kResult);
        EXPECT_TRUE(result->isReadOnly());
        EXPECT_EQ(result->focusPolicy(), Qt::ClickFocus);
        QTest::mouseClick(result, Qt::LeftButton);
        QTest::keyClick(result, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(result->selectedText(), "0.25");
        QTest::keyClick(result, Qt::Key_X);
        EXPECT_EQ(result->text(), "0.25");
    });
}

TEST(EditFields, DigitsOnlyRefusesOtherTypedCharacters) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        QLineEdit* digits = Control<QLineEdit>(window, kDigits);
        digits->setFocus();
        QTest::keyClicks(digits, "1a2-3.4");
        EXPECT_EQ(digits->text(), "1234");
        // The program's own text may hold anything, and the user may shorten it.
        dialog.Window()->SetText(kDigits, "-1.5e3");
        EXPECT_EQ(digits->text(), "-1.5e3");
        QTest::keyClick(digits, Qt::Key_Backspace);
        EXPECT_EQ(digits->text(), "-1.5e");
        QTest::keyClick(digits, Qt::Key_X);
        EXPECT_EQ(digits->text(), "-1.5e");
        QTest::keyClick(digits, Qt::Key_7);
        EXPECT_EQ(digits->text(), "-1.5e7");
    });
}

// What is typed or pasted over a selection is checked, not how many non-digits the text holds:
// "1.5" with its "." selected takes no "x" in its place.
TEST(EditFields, DigitsOnlyChecksWhatReplacesASelection) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        QLineEdit* digits = Control<QLineEdit>(window, kDigits);
        digits->setFocus();
        const auto selectThePoint = [&] {
            dialog.Window()->SetText(kDigits, "1.5");
            QTest::keyClick(digits, Qt::Key_Home);
            QTest::keyClick(digits, Qt::Key_Right);
            QTest::keyClick(digits, Qt::Key_Right, Qt::ShiftModifier);
            ASSERT_EQ(digits->selectedText(), ".");
        };
        const auto paste = [&](const QString& text) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(digits, Qt::Key_V, Qt::ControlModifier);
        };
        selectThePoint();
        QTest::keyClick(digits, Qt::Key_X);
        EXPECT_EQ(digits->text(), "1.5");
        selectThePoint();
        QTest::keyClick(digits, Qt::Key_Minus);
        EXPECT_EQ(digits->text(), "1.5");
        selectThePoint();
        paste(QStringLiteral("x"));
        EXPECT_EQ(digits->text(), "1.5");
        selectThePoint();
        paste(QStringLiteral("4-2"));
        EXPECT_EQ(digits->text(), "1.5");
        // Digits in its place are taken, typed or pasted.
        selectThePoint();
        QTest::keyClick(digits, Qt::Key_7);
        EXPECT_EQ(digits->text(), "175");
        selectThePoint();
        paste(QStringLiteral("42"));
        EXPECT_EQ(digits->text(), "1425");
    });
}

TEST(EditFields, WithoutAutoScrollTypedTextStopsAtTheFieldsWidth) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        QLineEdit* field = Control<QLineEdit>(window, kAmount);
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, QString(60, QLatin1Char('8')));
        const int typed = int(field->text().size());
        EXPECT_GT(typed, 5);
        EXPECT_LT(typed, 60);
        EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()),
                  field->contentsRect().width());
        // A field with auto-scroll takes it all.
        QLineEdit* wide = Control<QLineEdit>(window, kWide);
        wide->setFocus();
        QTest::keyClicks(wide, QString(60, QLatin1Char('8')));
        EXPECT_EQ(wide->text().size(), 60);
        // The program may put a longer text into a field without auto-scroll.
        const std::string longText(60, '9');
        dialog.Window()->SetText(kAmount, longText);
        EXPECT_EQ(field->text().toStdString(), longText);
    });
}

TEST(CheckBoxes, ShowTheThirdStateAndClickBetweenSetAndClear) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        auto* box = Control<QCheckBox>(window, kFlag);
        DialogWindow& dw = *dialog.Window();
        dw.SetCheck(kFlag, 2);
        EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(dw.GetCheck(kFlag), 2);
        EXPECT_TRUE(dialog.commands.empty()); // the program's own change notifies nobody
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(dw.GetCheck(kFlag), 1);
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(dw.GetCheck(kFlag), 0);
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(dw.GetCheck(kFlag), 1);
        EXPECT_EQ(std::count(dialog.commands.begin(), dialog.commands.end(),
                             std::make_pair(int(kFlag), Notification::Clicked)),
                  3);
        // The wrapper works the same box.
        dialog.flagButton.SetCheck(0);
        EXPECT_EQ(box->checkState(), Qt::Unchecked);
        EXPECT_EQ(dialog.flagButton.GetCheck(), 0);
    });
}

TEST(Labels, NotifyingLabelsReportClicksOthersLetTheMouseThrough) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        QTest::mouseClick(Control(window, kCredit), Qt::LeftButton);
        EXPECT_EQ(dialog.commands,
                  (std::vector<std::pair<int, Notification>>{{kCredit, Notification::Clicked}}));
        EXPECT_TRUE(dialog.clicks.empty());
        // A click on a plain label reaches the dialog itself, in client coordinates.
        QWidget* note = Control(window, kNote);
        EXPECT_TRUE(note->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, note->geometry().center());
        ASSERT_EQ(dialog.clicks.size(), 1u);
        EXPECT_EQ(dialog.clicks[0],
                  (Point{note->geometry().center().x(), note->geometry().center().y()}));
    });
}

TEST(Lists, FilledFromTheTemplateWithNothingSelected) {
    TestDialog dialog;
    dialog.list.clear();
    RunScript(dialog, [&](QDialog* window) {
        auto* list = Control<QComboBox>(window, kChannels);
        EXPECT_FALSE(list->isEditable());
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentIndex(), -1);
        DialogWindow& dw = *dialog.Window();
        EXPECT_EQ(dw.ListCount(kRate), 3);
        EXPECT_EQ(dw.ListItemText(kRate, 1), "44100");
        EXPECT_EQ(dw.ListItemText(kRate, 3), "");
        EXPECT_EQ(dw.GetText(kChannels), "");
        // The user's choice notifies; the program's does not.
        dw.SetListSelection(kChannels, 1);
        EXPECT_EQ(dw.GetText(kChannels), "Mono");
        EXPECT_TRUE(dialog.commands.empty());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex(), 2);
        EXPECT_EQ(dialog.commands, (std::vector<std::pair<int, Notification>>{
                                       {kChannels, Notification::SelChange}}));
    });
}

struct SpinRow {
    const char* name;
    const char* buddyText; // what the field holds before the step
    int direction;         // +1 Up, -1 Down
    const char* after;
};

constexpr SpinRow kSpinRows[] = {
    {"UpFromText", "5", 1, "6"},
    {"DownToTheRangeStart", "1", -1, "0"},
    {"StaysAtTheTop", "100", 1, "100"},
    {"ClampsATextAboveTheRange", "150", 1, "100"},
    {"UnreadableTextUsesTheLastPosition", "abc", 1, "8"}, // the last position was 7
    {"BlanksAroundTheNumber", " 12 ", -1, "11"},
};

TEST(UpDownControl, StepsFromTheBuddysTextWithinItsRange) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        DialogWindow& dw = *dialog.Window();
        dw.SetUpDownRange(kSpin, 0, 100);
        auto* spin = Control<qt::UpDown>(window, kSpin);
        QLineEdit* buddy = Control<QLineEdit>(window, kBars);
        for (const SpinRow& row : kSpinRows) {
            SCOPED_TRACE(row.name);
            dw.SetUpDownPos(kSpin, 7);
            buddy->setText(QString::fromLatin1(row.buddyText));
            spin->Step(row.direction);
            EXPECT_EQ(buddy->text(), row.after);
        }
    });
}

TEST(UpDownControl, ArrowsAndKeysStepIt) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        DialogWindow& dw = *dialog.Window();
        dw.SetUpDownRange(kSpin, 0, 5000);
        dw.SetUpDownPos(kSpin, 1);
        QLineEdit* buddy = Control<QLineEdit>(window, kBars);
        EXPECT_EQ(buddy->text(), "1");
        QWidget* spin = Control(window, kSpin);
        // The lower arrow counts down, the upper one up.
        QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier,
                          QPoint(spin->width() / 2, spin->height() - 3));
        EXPECT_EQ(buddy->text(), "0");
        QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, 3));
        EXPECT_EQ(buddy->text(), "1");
        buddy->setFocus();
        QTest::keyClick(buddy, Qt::Key_Up);
        QTest::keyClick(buddy, Qt::Key_Up);
        EXPECT_EQ(buddy->text(), "3");
        QTest::keyClick(buddy, Qt::Key_Down);
        EXPECT_EQ(dw.UpDownPos(kSpin), 2);
        // No thousands separators.
        dw.SetUpDownPos(kSpin, 1234);
        EXPECT_EQ(buddy->text(), "1234");
        // The position is clamped into the range.
        dw.SetUpDownPos(kSpin, 9999);
        EXPECT_EQ(buddy->text(), "5000");
        // The buddy's own text counts when it reads as an integer.
        buddy->setText("42");
        EXPECT_EQ(dw.UpDownPos(kSpin), 42);
    });
}

// Held down through the window system, an arrow repeats; when another window takes the
// release, the repeat ends at its next step, the left button being no longer held.
TEST(UpDownControl, RepeatEndsWhenTheReleaseGoesElsewhere) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        DialogWindow& dw = *dialog.Window();
        dw.SetUpDownRange(kSpin, 0, 5000);
        dw.SetUpDownPos(kSpin, 1);
        QWidget* spin = Control(window, kSpin);
        const QPoint upArrow = spin->mapTo(window, QPoint(spin->width() / 2, 3));
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, upArrow);
        // Held: the first repeat after 400 ms, then one every 80 ms.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dw.UpDownPos(kSpin) >= 4; }, 3000));

        // A window that does not take the activation: the dialog keeps it, and only the button
        // state tells the up-down that the arrow is no longer held.
        QWidget other(nullptr, Qt::ToolTip);
        other.resize(40, 30);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        ASSERT_TRUE(window->isActiveWindow());
        QTest::mouseRelease(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::qWait(100); // the step at most that was due
        const int stopped = dw.UpDownPos(kSpin);
        QTest::qWait(500);
        EXPECT_EQ(dw.UpDownPos(kSpin), stopped);
    });
}

TEST(UpDownControl, ReadsOnlyPlainIntegers) {
    struct Row {
        const char* name;
        const char* text;
        bool ok;
        int value;
    };
    const Row rows[] = {
        {"Plain", "17", true, 17},
        {"Negative", "-3", true, -3},
        {"Blanks", " 8 ", true, 8},
        {"Fraction", "1.5", false, 0},
        {"Separator", "1,000", false, 0},
        {"Empty", "", false, 0},
        {"TooLarge", "2147483648", false, 0},
        {"Smallest", "-2147483648", true, -2147483647 - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int value = 0;
        EXPECT_EQ(qt::ReadBuddyInteger(QString::fromLatin1(row.text), value), row.ok);
        if (row.ok) {
            EXPECT_EQ(value, row.value);
        }
    }
}

TEST(ToolTips, ShowAtOnceOverATool_HideOnAClick) {
    TestDialog dialog;
    dialog.swallow = [&](const Message& message) {
        dialog.Window()->RelayToolTipEvent(message);
        return false;
    };
    dialog.afterInit = [&] {
        DialogWindow& dw = *dialog.Window();
        dw.SetToolTipDelay(0);
        dw.ActivateToolTips(true);
        dw.AddToolTip(kGo, "Press me");
        dw.AddToolTip(kResult, "The result");
    };
    RunScript(dialog, [&](QDialog* window) {
        QTest::mouseMove(Control(window, kGo), QPoint(5, 5));
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
        EXPECT_EQ(QToolTip::text(), "Press me");
        QTest::mouseMove(Control(window, kResult), QPoint(5, 5));
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::text() == "The result"; }, 2000));
        QTest::mousePress(Control(window, kResult), Qt::LeftButton, Qt::NoModifier, QPoint(6, 5));
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        QTest::mouseRelease(Control(window, kResult), Qt::LeftButton, Qt::NoModifier, QPoint(6, 5));
    });
}

} // namespace
} // namespace tq::test
