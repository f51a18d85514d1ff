#include "ui/app/CalcApp.h"

#include "platform/Application.h"

#include "ui/dialogs/CalcDlg.h"
#include "ui/dialogs/PitchModDlg.h"
#include "ui/dialogs/SampleLengthDlg.h"

namespace tq {

// The program's objects of static lifetime, defined in this one file so that they are
// constructed in this order (and destroyed in the reverse order) before and after the start-up.
// The two side dialogs own records that keep their values for the whole run; their windows exist
// only while they run.
CCalcApp theApp;

namespace {
CPitchModDlg thePitchModDlg;
CSampleLengthDlg theSampleLengthDlg;
} // namespace

bool CCalcApp::InitInstance() {
    CCalcDlg dlg(thePitchModDlg, theSampleLengthDlg);
    // `tq FILE` opens the calculator with that sample file loaded.
    if (!ProgramArguments().empty()) {
        dlg.OpenAtStart(ProgramArguments().front());
    }
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr; // the window object goes with this function
    return false;
}

} // namespace tq
