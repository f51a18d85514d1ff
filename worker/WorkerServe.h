// The worker's side of the conversation in WorkerWire.h: tq-worker's whole work. In the analysis
// library, since an analysis request decodes the samples and runs the tempo analysis on them.
#pragma once

namespace tq::worker {

// Answers requests on fd until it closes. Each request may use `cpuSeconds` of processor time (at
// least, and at most two seconds more: the process's CPU limit counts whole seconds and is moved
// on at most once a second for header reads), an analysis
// AnalysisCpuSeconds of it for the sound's length, after which the system ends the worker with
// SIGXCPU. Answers to requests that came together go back together, in one write, so that a batch
// costs the caller one wake-up, but none waits more than a few milliseconds behind a request that
// does not end; an analysis's answers go out at once, the header's before the analysis starts.
// Returns when the socket closes or fails.
void ServeRequests(int fd, int cpuSeconds);

} // namespace tq::worker
