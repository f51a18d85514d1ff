// The main of the dialog test suites: one QApplication for the whole run, created after
// GoogleTest has read its flags, on the offscreen platform unless the environment names another.
// Message box captions come from the program file's name: the test program's own.
#include "platform/Application.h"
#include "support/NoProcessLeft.h"
#include "support/ThisProgram.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS(); // listing needs no display
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Sample files are read by worker processes: none may outlive the run.
    testing::AddGlobalTestEnvironment(new tq::test::NoProcessLeft);
    QApplication application(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    tq::SetProgramPath(tq::test::ThisProgramPath());
    return RUN_ALL_TESTS();
}
