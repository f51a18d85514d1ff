// The start-up and the help key: names from the program file, F1 in a dialog and in a message
// box with the contexts they ask for, and the message when no help can be shown.
#include "DialogHarness.h"
#include "support/ThisProgram.h"

#include "platform/Application.h"
#include "ui/framework/WinApp.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace tq::test {
namespace {

class RecordingHelp : public HelpEngine {
public:
    bool ShowHelp(const std::string& helpFile, unsigned context) override {
        files.push_back(helpFile);
        contexts.push_back(context);
        return true;
    }
    std::vector<std::string> files;
    std::vector<unsigned> contexts;
};

class TestApp : public CWinApp {
public:
    std::function<void()> run;
    bool InitInstance() override {
        if (run) {
            run();
        }
        return false;
    }
};

// Runs the start-up with the given program.
int Start(TestApp& app) {
    char name[] = "/no/such/folder/started-as";
    char* argv[] = {name, nullptr};
    return RunApplication(app, 1, argv);
}

class HelpKeyTest : public testing::Test {
protected:
    ~HelpKeyTest() override { SetProgramPath(ThisProgramPath()); }
};

TEST_F(HelpKeyTest, StartUpNamesTheProgramFromItsOwnFile) {
    TestApp app;
    std::string nameDuringRun;
    app.run = [&] { nameDuringRun = ApplicationName(); };
    EXPECT_EQ(Start(app), 0);
    const std::filesystem::path self = ThisProgramPath();
    EXPECT_EQ(nameDuringRun, self.stem().string());
    EXPECT_EQ(nameDuringRun, "tq_framework_tests");
    EXPECT_EQ(HelpFilePath(), (self.parent_path() / "tq_framework_tests.HLP").string());
}

struct F1Row {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    bool asksForHelp;
};

constexpr F1Row kF1Rows[] = {
    {"Plain", Qt::NoModifier, true},
    {"Shift", Qt::ShiftModifier, false},
    {"Ctrl", Qt::ControlModifier, false},
    {"Alt", Qt::AltModifier, false},
};

TEST_F(HelpKeyTest, F1InADialogAsksForTheDialogsTopic) {
    RecordingHelp help;
    TestApp app;
    TestDialog dialog;
    TestDialog inner(NoDefaultTemplate());
    app.run = [&] {
        app.SetHelpEngine(&help);
        RunScript(dialog, [&](QDialog* window) {
            for (const F1Row& row : kF1Rows) {
                SCOPED_TRACE(row.name);
                help.contexts.clear();
                QTest::keyClick(Control(window, kAmount), Qt::Key_F1, row.modifiers);
                EXPECT_EQ(help.contexts.size(), row.asksForHelp ? 1u : 0u);
                if (!help.contexts.empty()) {
                    EXPECT_EQ(help.contexts[0], 0x20000u + 900u);
                    EXPECT_EQ(help.files[0], HelpFilePath());
                }
            }
            // In a dialog opened in front, its own template counts.
            help.contexts.clear();
            RunScript(inner, [&](QDialog* innerWindow) {
                QTest::keyClick(innerWindow->focusWidget(), Qt::Key_F1);
                QTest::keyClick(innerWindow->focusWidget(), Qt::Key_Escape);
            });
            EXPECT_EQ(help.contexts, std::vector<unsigned>{0x20000u + 901u});
        });
    };
    EXPECT_EQ(Start(app), 0);
    // After the start-up has ended, F1 is an ordinary key again.
    RunScript(dialog, [&](QDialog* window) {
        help.contexts.clear();
        QTest::keyClick(Control(window, kAmount), Qt::Key_F1);
        EXPECT_TRUE(help.contexts.empty());
    });
}

TEST_F(HelpKeyTest, F1InAMessageBoxAsksForTheMessagesTopicAndKeepsTheBoxOpen) {
    RecordingHelp help;
    TestApp app;
    TestDialog dialog;
    MessageBoxAnswerer answerer;
    bool stillOpen = false;
    answerer.beforeOk = [&](QMessageBox& box) {
        QTest::keyClick(&box, Qt::Key_F1);
        stillOpen = box.isVisible();
    };
    app.run = [&] {
        app.SetHelpEngine(&help);
        RunScript(dialog, [&](QDialog* window) {
            Control<QLineEdit>(window, kAmount)->setText("abc");
            EXPECT_FALSE(dialog.UpdateData(true));
        });
    };
    EXPECT_EQ(Start(app), 0);
    EXPECT_EQ(help.contexts, std::vector<unsigned>{0x3F111u});
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].text, "Please enter a number.\n\nField: Amount, Values");
}

TEST_F(HelpKeyTest, WithoutAHelpEngineTheHelpCommandSaysSo) {
    TestApp app;
    TestDialog dialog;
    MessageBoxAnswerer answerer;
    RecordingHelp help;
    // F1 in the failure's own box asks for that message's topic, once an engine is there.
    answerer.beforeOk = [&](QMessageBox& box) {
        app.SetHelpEngine(&help);
        QTest::keyClick(&box, Qt::Key_F1);
    };
    app.run = [&] {
        RunScript(dialog, [&](QDialog* window) {
            QTest::keyClick(Control(window, kCount), Qt::Key_F1);
            EXPECT_NE(dialog.Window(), nullptr); // everything goes on as before
        });
    };
    EXPECT_EQ(Start(app), 0);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].text, "Failed to launch help.");
    EXPECT_EQ(answerer.boxes[0].caption, "tq_framework_tests");
    EXPECT_TRUE(answerer.boxes[0].warningIcon);
    EXPECT_EQ(help.contexts, std::vector<unsigned>{0x30000u + kMsgFailedToLaunchHelp});
}

// The program's own engine finds no help page where none is installed: no page beside this test
// program or in the data folders (pointed at an empty folder), so F1 says so and nothing is
// opened.
TEST_F(HelpKeyTest, DesktopEngineWithoutAPageSaysSo) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("tq-no-help-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    const char* savedData = std::getenv("XDG_DATA_DIRS");
    const std::string savedDataText = savedData != nullptr ? savedData : "";
    ::setenv("XDG_DATA_DIRS", empty.c_str(), 1);
    TestApp app;
    TestDialog dialog;
    MessageBoxAnswerer answerer;
    DesktopHelpEngine help;
    app.SetHelpEngine(&help);
    app.run = [&] {
        RunScript(dialog,
                  [&](QDialog* window) { QTest::keyClick(Control(window, kCount), Qt::Key_F1); });
    };
    EXPECT_EQ(Start(app), 0);
    if (savedData != nullptr) {
        ::setenv("XDG_DATA_DIRS", savedDataText.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_DIRS");
    }
    std::filesystem::remove_all(empty);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].text, "Failed to launch help.");
}

} // namespace
} // namespace tq::test
