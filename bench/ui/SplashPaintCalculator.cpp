// The calculator exactly as `tq` starts it on a first run, ending right after the splash window
// over it has painted its picture: the process's peak memory then includes drawing the picture.
#include "FirstPaintExit.h"
#include "platform/Application.h"
#include "ui/app/CalcApp.h"

int main(int argc, char** argv) {
    tq::bench::ExitAfterPaintOfDialog(2);
    return tq::RunApplication(tq::theApp, argc, argv);
}
