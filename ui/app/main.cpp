// Tempolar: a calculator for musicians. The start-up creates the toolkit's application, derives
// the program's names from its file and hands over to the application object.
#include "platform/Application.h"
#include "platform/HelpEngine.h"
#include "ui/app/CalcApp.h"

int main(int argc, char** argv) {
    tq::SetDesktopId("example.varnok.Tempolar");
    tq::DesktopHelpEngine help; // F1: the help page in the desktop's web browser
    tq::theApp.SetHelpEngine(&help);
    return tq::RunApplication(tq::theApp, argc, argv);
}
