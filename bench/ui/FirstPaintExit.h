// Ends the process right after the first paint of a top-level dialog window has been handled:
// what a start-up measurement times, from process start to the window on the screen.
#pragma once

namespace tq::bench {

// Call before the QApplication is constructed; the hook installs itself when it is.
void ExitAfterFirstDialogPaint();

// The same, after the first paint of the nth top-level dialog to paint (2: the splash window
// that opens over the calculator window).
void ExitAfterPaintOfDialog(int nth);

} // namespace tq::bench
