// The busy pointer over the program's windows while work goes on in the background (a sound file
// being analysed): the windows still paint and take keys meanwhile.
#pragma once

#include <memory>

namespace tq {

// The pointer shows busy as long as this object lasts.
class BusyCursor {
public:
    virtual ~BusyCursor() = default;
};

std::unique_ptr<BusyCursor> ShowBusyCursor();

// Whether a busy pointer is showing (for the tests).
bool BusyCursorShown();

} // namespace tq
