// The dialog tests run real Qt widgets: one QApplication for the whole run (on the offscreen
// platform that CTest sets), created after GoogleTest has read its flags.
#include "platform/Application.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS(); // listing needs no display
    }
    QApplication application(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Message box captions come from the program file's name; the tests pin one.
    tq::SetProgramPath("/opt/tq/tqtest.bin");
    return RUN_ALL_TESTS();
}
