// Scripted modal runs: a test acts inside a dialog's modal loop, as a user would while the dialog
// is open, from a queued step.
#pragma once

#include <functional>

class QDialog;

namespace tq {
class CDialog;
}

namespace tq::test {

// Results of a scripted run that the script did not choose.
inline constexpr int kLeftOpen = -100;
inline constexpr int kTimedOut = -101;

// Runs the dialog object modally and calls `script` with its window once that is shown and
// active. A dialog the script leaves open is ended with kLeftOpen. A run that hangs is a failure:
// after 20 s any message box in front is closed and the dialog ends with kTimedOut. Returns what
// DoModal returned (the script never runs when the dialog does not open).
int RunScript(CDialog& dialog, const std::function<void(QDialog*)>& script);

// Runs `step` once a dialog of the template is the innermost modal window and active: for a
// dialog that the program opens by itself during a scripted run. The step must end its dialog;
// one it leaves open is reported and cancelled with Escape.
void WhenOpen(int templateId, std::function<void(QDialog*)> step);

} // namespace tq::test
