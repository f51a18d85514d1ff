// The calculator exactly as `tq` starts it, ending right after the calculator window's first paint.
#include "FirstPaintExit.h"
#include "platform/Application.h"
#include "ui/app/CalcApp.h"

int main(int argc, char** argv) {
    tq::bench::ExitAfterFirstDialogPaint();
    return tq::RunApplication(tq::theApp, argc, argv);
}
