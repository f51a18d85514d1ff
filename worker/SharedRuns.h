// A run over many sound files shared by several workers at once, one client each (SoundFileClient)
// on a thread of its own: each takes the next few paths not yet taken, so that a slow or stuck
// file holds up only its own worker while the others go on. `done` is called on the calling
// thread, in the order of the paths, as soon as each path and those before it are answered; the
// answers run ahead of it by a bounded number of paths.
//
//   worker::AnalyseEachShared(paths, {}, options, worker::WorkersFor(paths.size(), 4), show);
//
// Every worker is started from the calling thread, which must outlive the run (the parent-death
// signal follows it). Only the first client reads in this process when no worker starts
// (options.readHereWhenNoWorker): if it cannot start one, the whole run is its, as
// SoundFileClient's own; libsndfile then reads on one thread only.
#pragma once

#include "tempo/TempoEstimate.h"
#include "worker/SoundFileClient.h"

#include <cstddef>
#include <span>
#include <string>

namespace tq::worker {

// The processors this process may run on (its affinity, else those online), at least 1.
std::size_t Processors();

// The workers a run over `files` paths should use: one a processor, at most kMostWorkers, and
// one when there are fewer than `shareFrom` paths (below it, starting another worker costs more
// than it saves).
inline constexpr std::size_t kMostWorkers = 8;
std::size_t WorkersFor(std::size_t files, std::size_t shareFrom);

// SoundFileClient::ReadEach and AnalyseEach with up to `workers` workers (1: one client on this
// thread, as SoundFileClient's own).
void ReadEachShared(std::span<const std::string> paths, const WorkerOptions& options,
                    std::size_t workers, const SoundFileClient::Done& done);
void AnalyseEachShared(std::span<const std::string> paths, const tempo::TempoRange& range,
                       const WorkerOptions& options, std::size_t workers,
                       const SoundFileClient::AnalysisDone& done);

} // namespace tq::worker
