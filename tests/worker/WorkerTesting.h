// What the tests of the sound-file worker share: the worker of this build with one second of
// processor time per header. WorkerTesting.cpp makes the suite fail when any process outlives it.
#pragma once

#include "worker/SoundFileClient.h"

namespace tq::worker {

inline WorkerOptions TestOptions() {
    WorkerOptions options;
    options.program = TQ_TEST_WORKER;
    options.cpuSeconds = 1;
    return options;
}

} // namespace tq::worker
