// What the start-up leaves out because the calculator's window does not need it. Called once the
// toolkit's application exists and before the first window is built.
#pragma once

namespace tq::qt {

void LeaveOutWhatTheWindowDoesNotNeed();

} // namespace tq::qt
