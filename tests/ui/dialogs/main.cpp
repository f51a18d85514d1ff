// The dialog tests run real widgets: one QApplication for the whole run, offscreen unless the
// environment names another platform, with the program's names derived from this file.
#include "platform/Application.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    tq::SetProgramPath(argc > 0 ? argv[0] : "tq_dialogs_test");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
