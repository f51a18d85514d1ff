// The keyboard and the frame of a dialog: the ways to cancel, Enter and the default button,
// mnemonics, tab order, the system menu, and the pre-translation hook.
#include "DialogHarness.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace tq::test {
namespace {

using Command = std::pair<int, Notification>;

// Both halves of the pair must match: IDCANCEL sent as Command does not satisfy a search for
// IDCANCEL with Clicked.
bool Contains(const std::vector<Command>& commands, Command wanted) {
    return std::find(commands.begin(), commands.end(), wanted) != commands.end();
}

void Focus(QDialog* window, int id) {
    // The reason makes this count as a move by the Tab key, on which a QLineEdit selects its whole
    // text.
    Control(window, id)->setFocus(Qt::TabFocusReason);
}

// Picks from the popup menu that is about to open, by its mnemonic letter, once it is up; keeps
// the texts and states of its entries.
struct MenuPick {
    Qt::Key letter;
    QStringList texts;
    std::vector<bool> enabled;
    QTimer timer;

    // Build the pick before the key or click that opens the menu, and keep it alive until the
    // choice is made. The timer does its work from the event loop that runs while the menu is up.
    explicit MenuPick(Qt::Key key) : letter(key) {
        timer.setInterval(5);
        // Capturing this is sound because the timer is a member: the connection ends with it, and
        // a QTimer member keeps the struct from being copied.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // No menu yet, so the timer keeps running and looks again 5 ms later.
            if (menu == nullptr) {
                return;
            }
            // Stopped before the key goes out, since a later tick that found a menu would append
            // the entries a second time.
            timer.stop();
            for (QAction* action : menu->actions()) {
                // Separators keep their place in both lists, so one index means the same entry in
                // texts and enabled.
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
                enabled.push_back(action->isEnabled());
            }
            // Sent last, because the choice closes the menu and may end the dialog as well.
            QTest::keyClick(menu, letter);
        });
        timer.start();
    }
};

struct CancelWay {
    const char* name;
    void (*act)(QDialog*);
    Command command;
    bool throughSystemClose;
};

// The expected commands differ by route: the Cancel button reports Clicked, the other ways
// Command. The close box, Alt+F4 and the menu entry pass through SC_CLOSE first, while Escape does
// not.
const CancelWay kCancelWays[] = {
    {"EscapeKey",
     [](QDialog* w) { PressKeyIn(w, Qt::Key_Escape); },
     {IDCANCEL, Notification::Command},
     false},
    {"CloseBox", [](QDialog* w) { w->close(); }, {IDCANCEL, Notification::Command}, true},
    {"AltF4",
     [](QDialog* w) { PressKeyIn(w, Qt::Key_F4, Qt::AltModifier); },
     {IDCANCEL, Notification::Command},
     true},
    {"SystemMenuClose",
     [](QDialog* w) {
         // Lives until the end of this lambda, so the menu choice has to happen inside the key
         // press below.
         MenuPick pick(Qt::Key_C);
         PressKeyIn(w, Qt::Key_Space, Qt::AltModifier);
     },
     {IDCANCEL, Notification::Command},
     true},
    {"CancelButton",
     [](QDialog* w) { QTest::mouseClick(Control(w, IDCANCEL), Qt::LeftButton); },
     {IDCANCEL, Notification::Clicked},
     false},
};

TEST(DialogCancel, EveryWayEndsWithCancel) {
    for (const CancelWay& way : kCancelWays) {
        SCOPED_TRACE(way.name);
        TestDialog dialog;
        MessageBoxAnswerer answerer;
        const int result = RunScript(dialog, [&](QDialog* window) {
            Focus(window, kAmount);
            // This text is no number, so a way of cancelling that tried to save would raise a
            // message box and fail the last check.
            Control<QLineEdit>(window, kAmount)->setText("not read");
            way.act(window);
        });
        EXPECT_EQ(result, IDCANCEL);
        // Searches the whole record instead of its first entry, because setting the text above has
        // already sent a Changed notification.
        EXPECT_TRUE(Contains(dialog.commands, way.command));
        const bool systemClose = std::find(dialog.sysCommands.begin(), dialog.sysCommands.end(),
                                           SC_CLOSE) != dialog.sysCommands.end();
        // Checks both directions: Escape and the Cancel button must not produce SC_CLOSE.
        EXPECT_EQ(systemClose, way.throughSystemClose);
        EXPECT_TRUE(answerer.boxes.empty()); // cancel reads no field
    }
}

struct EnterRow {
    const char* name;
    int focus;
    int result; // kLeftOpen: the dialog stays open
    Command command;
};

// A field, a list and a check box leave Enter to the OK button. A focused push button takes it for
// itself, and kGo has no handler here, so its dialog stays open.
const EnterRow kEnterRows[] = {
    {"InAnEditField", kAmount, IDOK, {IDOK, Notification::Clicked}},
    {"InADropDownList", kChannels, IDOK, {IDOK, Notification::Clicked}},
    {"InTheCheckBox", kFlag, IDOK, {IDOK, Notification::Clicked}},
    {"OnAnotherPushButton", kGo, kLeftOpen, {kGo, Notification::Clicked}},
    {"OnTheCancelButton", IDCANCEL, IDCANCEL, {IDCANCEL, Notification::Clicked}},
};

TEST(DialogEnter, RunsTheDefaultButtonUnlessAnotherPushButtonHasTheFocus) {
    for (const EnterRow& row : kEnterRows) {
        SCOPED_TRACE(row.name);
        TestDialog dialog;
        const int result = RunScript(dialog, [&](QDialog* window) {
            Focus(window, row.focus);
            // Without this check, a focus that failed to move would make Enter test the wrong
            // control. The assertion leaves just the script, not the loop over the rows.
            ASSERT_EQ(FocusedId(window), row.focus);
            PressKeyIn(window, Qt::Key_Return);
        });
        EXPECT_EQ(result, row.result);
        ASSERT_FALSE(dialog.commands.empty());
        // Nothing is typed in this test, so the command caused by Enter must come first.
        EXPECT_EQ(dialog.commands.front(), row.command);
    }
}

TEST(DialogEnter, SpaceAndEnterPressTheFocusedButtonThenTheDefaultAgain) {
    TestDialog dialog;
    const int result = RunScript(dialog, [&](QDialog* window) {
        Focus(window, kGo);
        PressKeyIn(window, Qt::Key_Space);
        // Key_Enter is the keypad key and Key_Return the main one; the test uses both.
        PressKeyIn(window, Qt::Key_Enter);
        EXPECT_EQ(std::count(dialog.commands.begin(), dialog.commands.end(),
                             Command{kGo, Notification::Clicked}),
                  2);
        // Back in a field, Enter is the default button's again.
        Focus(window, kCount);
        PressKeyIn(window, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
}

TEST(DialogEnter, WithoutADefaultButtonEnterIsTheOkCommand) {
    TestDialog dialog(NoDefaultTemplate());
    const int result = RunScript(dialog, [&](QDialog* window) {
        Focus(window, 1200);
        PressKeyIn(window, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_FALSE(dialog.commands.empty());
    // With no button to click, the code is Command and not Clicked. The exchange list is empty for
    // this template, so OK has no field that could refuse.
    EXPECT_EQ(dialog.commands.front(), Command(IDOK, Notification::Command));
}

TEST(DialogMnemonics, AltAndTheUnderlinedLetterClickTheButton) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        Focus(window, kAmount);
        PressKeyIn(window, Qt::Key_G, Qt::AltModifier);
        // Polls for up to two seconds, because the click may arrive after the key press has
        // returned.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return Contains(dialog.commands, {kGo, Notification::Clicked});
            },
            2000));
    });
    TestDialog other(NoDefaultTemplate());
    RunScript(other, [&](QDialog* window) {
        Focus(window, 1200);
        PressKeyIn(window, Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return Contains(other.commands, {1201, Notification::Clicked});
            },
            2000));
    });
}

TEST(DialogTabOrder, FollowsTheTemplateAndSkipsControlsWithoutTabStop) {
    TestDialog dialog;
    std::vector<int> forward;
    std::vector<int> backward;
    RunScript(dialog, [&](QDialog* window) {
        Focus(window, kAmount);
        // Ten controls have a tab stop, so ten presses starting from kAmount visit the other nine
        // and wrap round to kAmount.
        for (int i = 0; i < 10; ++i) {
            PressKeyIn(window, Qt::Key_Tab);
            forward.push_back(FocusedId(window));
        }
        PressKeyIn(window, Qt::Key_Backtab, Qt::ShiftModifier);
        backward.push_back(FocusedId(window));
        PressKeyIn(window, Qt::Key_Backtab, Qt::ShiftModifier);
        backward.push_back(FocusedId(window));
    });
    const std::vector<int> expected = {kCount,  kChannels, kRate, kFlag,    kBars,
                                       kDigits, kGo,       IDOK,  IDCANCEL, kAmount};
    EXPECT_EQ(forward, expected);
    // The focus is back on kAmount by then, so the first step backwards wraps to Cancel, the last
    // tab stop.
    EXPECT_EQ(backward, (std::vector<int>{IDCANCEL, IDOK}));
}

TEST(DialogTabOrder, ControlsWithoutTabStopTakeTheFocusByClick) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        QTest::mouseClick(Control(window, kResult), Qt::LeftButton);
        EXPECT_EQ(FocusedId(window), kResult);
        QTest::mouseClick(Control(window, kExtra), Qt::LeftButton);
        EXPECT_EQ(FocusedId(window), kExtra);
        EXPECT_TRUE(Contains(dialog.commands, {kExtra, Notification::Clicked}));
        // The up-down differs from the two above: it refuses the focus altogether, even by click.
        EXPECT_EQ(Control(window, kSpin)->focusPolicy(), Qt::NoFocus);
    });
}

TEST(DialogSystemMenu, ShowsTheStandardEntriesThenTheProgramsOwn) {
    TestDialog dialog;
    // The entries are added from the hook because the dialog's window exists by then and the menu
    // has not yet been opened.
    dialog.afterInit = [&] {
        dialog.Window()->AppendSystemMenuSeparator();
        dialog.Window()->AppendSystemMenuItem(16, "&About test...");
    };
    // Declared outside the script so that the collected entries outlive it, but created inside,
    // since polling starts on construction.
    std::unique_ptr<MenuPick> pick;
    RunScript(dialog, [&](QDialog* window) {
        pick = std::make_unique<MenuPick>(Qt::Key_A);
        Focus(window, kAmount);
        PressKeyIn(window, Qt::Key_Space, Qt::AltModifier);
    });
    ASSERT_TRUE(pick);
    const QStringList texts = {"&Restore", "&Move",          "&Size", "Mi&nimize",     "Ma&ximize",
                               "-",        "&Close\tAlt+F4", "-",     "&About test..."};
    EXPECT_EQ(pick->texts, texts);
    // Index 3 is Minimize, disabled because this template has no minimize box. Separators count as
    // enabled.
    const std::vector<bool> enabled = {false, true, false, false, false, true, true, true, true};
    EXPECT_EQ(pick->enabled, enabled);
    // The number given to AppendSystemMenuItem comes back as the command, and opening the menu
    // adds no command of its own.
    EXPECT_EQ(dialog.sysCommands, std::vector<unsigned>{16});
}

TEST(DialogSystemMenu, RightClickOnTheBackgroundOpensIt) {
    TestDialog dialog(NoDefaultTemplate());
    std::unique_ptr<MenuPick> pick;
    const int result = RunScript(dialog, [&](QDialog* window) {
        pick = std::make_unique<MenuPick>(Qt::Key_N); // Minimize is allowed in this one
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier,
                          QPoint(DluToPixelsX(70), DluToPixelsY(35)));
        EXPECT_TRUE(window->isMinimized());
        // Minimizing does not close the dialog, so the script ends it and supplies the IDOK
        // checked below.
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_TRUE(pick);
    ASSERT_GE(pick->enabled.size(), 4u);
    EXPECT_TRUE(pick->enabled[3]);
    EXPECT_EQ(dialog.sysCommands, std::vector<unsigned>{SC_MINIMIZE});
}

TEST(DialogPreTranslate, SeesEveryKeyFirstAndCanSwallowIt) {
    TestDialog dialog;
    dialog.swallow = [](const Message& message) {
        // Matches the press alone, so the release of Escape still passes on to the base class.
        return message.kind == MessageKind::KeyDown && message.key == Key::Escape;
    };
    const int result = RunScript(dialog, [&](QDialog* window) {
        Focus(window, kCount);
        // Drops what opening and focusing produced, so that index 0 is the Escape press.
        dialog.messages.clear();
        PressKeyIn(window, Qt::Key_Escape);
        EXPECT_NE(dialog.Window(), nullptr); // swallowed: no cancel
        ASSERT_GE(dialog.messages.size(), 2u);
        EXPECT_EQ(dialog.messages[0].kind, MessageKind::KeyDown);
        EXPECT_EQ(dialog.messages[0].key, Key::Escape);
        EXPECT_EQ(dialog.messages[0].control, kCount);
        EXPECT_TRUE(dialog.messages[0].ownWindow);
        EXPECT_EQ(dialog.messages[1].kind, MessageKind::KeyUp);
        // A key a child leaves to its parents is still one message.
        dialog.messages.clear();
        PressKeyIn(window, Qt::Key_F5);
        EXPECT_EQ(std::count_if(dialog.messages.begin(), dialog.messages.end(),
                                [](const Message& m) { return m.kind == MessageKind::KeyDown; }),
                  1);
        PressKeyIn(window, Qt::Key_F4, Qt::AltModifier);
    });
    EXPECT_EQ(result, IDCANCEL);
    // That one command is the cancel from Alt+F4: the swallowed Escape and F5 must have added
    // none.
    EXPECT_TRUE(dialog.commands.size() == 1);
}

TEST(DialogPreTranslate, SeesMouseMessagesWithTheirControl) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        dialog.messages.clear();
        QTest::mouseClick(Control(window, kGo), Qt::LeftButton, Qt::NoModifier, QPoint(4, 5));
        const auto down =
            std::find_if(dialog.messages.begin(), dialog.messages.end(),
                         [](const Message& m) { return m.kind == MessageKind::LButtonDown; });
        ASSERT_NE(down, dialog.messages.end());
        EXPECT_EQ(down->control, kGo);
        // The message position is relative to the dialog, not the button, so the point (4, 5)
        // inside kGo has to be mapped before comparing.
        const QPoint inWindow = Control(window, kGo)->mapTo(window, QPoint(4, 5));
        EXPECT_EQ(down->pos, (Point{inWindow.x(), inWindow.y()}));
        EXPECT_EQ(std::count_if(dialog.messages.begin(), dialog.messages.end(),
                                [](const Message& m) { return m.kind == MessageKind::LButtonUp; }),
                  1);
    });
}

// A message carries the time its event was made, not the time it is handled, and tells a key
// the keyboard repeats from a new press.
TEST(DialogPreTranslate, MessagesCarryTheirEventsTimeAndRepeat) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        QWidget* go = Control(window, kGo);
        go->setFocus();
        dialog.messages.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
        // 296 below 2 to the power of 32, so the value fits an unsigned 32-bit time but not a
        // signed one. The repeat follows 33 ms later.
        press.setTimestamp(4294967000u);
        QApplication::sendEvent(go, &press);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"), true);
        repeat.setTimestamp(4294967033u);
        QApplication::sendEvent(go, &repeat);
        const QPointF at(4, 5);
        QMouseEvent click(QEvent::MouseButtonPress, at, go->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // Far smaller than the key times, which shows that the time comes from the event itself
        // and not from a running clock.
        click.setTimestamp(77);
        QApplication::sendEvent(go, &click);
        // Events sent directly bring no automatic release, so exactly three messages are due at
        // this point.
        ASSERT_EQ(dialog.messages.size(), 3u);
        EXPECT_EQ(dialog.messages[0].key, Key::T);
        EXPECT_EQ(dialog.messages[0].time, 4294967000u);
        EXPECT_FALSE(dialog.messages[0].autoRepeat);
        EXPECT_EQ(dialog.messages[1].time, 4294967033u);
        EXPECT_TRUE(dialog.messages[1].autoRepeat);
        EXPECT_EQ(dialog.messages[2].kind, MessageKind::LButtonDown);
        EXPECT_EQ(dialog.messages[2].time, 77u);
        // Lets go of the button before the dialog ends, so that it is not left pressed; it comes
        // after the count of three.
        QMouseEvent release(QEvent::MouseButtonRelease, at, go->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(go, &release);
        dialog.EndDialog(IDOK);
    });
}

TEST(DialogPreTranslate, MessageBoxKeysArriveAsAnotherWindowsMessages) {
    TestDialog dialog;
    MessageBoxAnswerer answerer;
    std::vector<Message> seenInBox;
    answerer.beforeOk = [&](QMessageBox& box) {
        dialog.messages.clear();
        QTest::keyClick(&box, Qt::Key_A);
        // Copied while the box is still open, because closing it can add further messages.
        seenInBox = dialog.messages;
    };
    RunScript(dialog, [&](QDialog* window) {
        // An empty text is no number, so the save fails and opens the message box that triggers
        // the hook.
        Control<QLineEdit>(window, kAmount)->setText("");
        EXPECT_FALSE(dialog.UpdateData(true));
    });
    // Also catches a box that never opened, in which case the hook would not have filled the
    // vector.
    ASSERT_FALSE(seenInBox.empty());
    EXPECT_EQ(seenInBox[0].kind, MessageKind::KeyDown);
    EXPECT_FALSE(seenInBox[0].ownWindow);
    EXPECT_EQ(seenInBox[0].control, 0);
}

} // namespace
} // namespace tq::test
