// Timers of a running dialog window, by identifier; each reaches the dialog as its OnTimer.
#pragma once

namespace tq {

class WindowTimers {
public:
    virtual ~WindowTimers() = default;

    // Setting an identifier that runs replaces its timer. Returns 0 on failure.
    virtual unsigned SetTimer(unsigned id, unsigned milliseconds) = 0;
    virtual bool KillTimer(unsigned id) = 0;
};

} // namespace tq
