#include "worker/SharedRuns.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace tq::worker {

namespace {

// One client's part: the answers of a few paths, handed to `done` as they come.
using Run = std::function<void(SoundFileClient& client, std::span<const std::string> paths,
                               const SoundFileClient::AnalysisDone& done)>;

// The paths a worker takes at a time: at most this many, and few enough that every worker gets
// several turns, so that they end together. A turn starts the client's requests sent ahead anew,
// which costs a header read's time or so: headers come in larger turns than analyses.
constexpr std::size_t kHeaderTurn = 256;
constexpr std::size_t kAnalysisTurn = 16;
// How far the answers may run ahead of those handed to `done`, in paths: the memory they hold
// stays bounded however slowly `done` goes.
constexpr std::size_t kMostAhead = 4096;

// What the workers' threads and the calling thread share.
class Answers {
public:
    struct Stopped {};

    Answers(std::size_t count, std::size_t turn)
        : m_count(count), m_turn(turn), m_ring(std::min(count, kMostAhead + turn)) {}

    // The next turn's first path and count; none once every path is taken or the run stops.
    // Waits while the answers are kMostAhead ahead.
    std::optional<std::pair<std::size_t, std::size_t>> Take() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] {
            return m_stop || m_taken >= m_count || m_taken < m_handed + kMostAhead;
        });
        if (m_stop || m_taken >= m_count) {
            return std::nullopt;
        }
        const std::size_t first = m_taken;
        m_taken += std::min(m_turn, m_count - first);
        return std::pair(first, m_taken - first);
    }

    // Throws Stopped once the run has stopped: the worker's thread then leaves its turn at once.
    void Put(std::size_t index, SampleAnalysis answer) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stop) {
                throw Stopped{};
            }
            m_ring[index % m_ring.size()] = std::move(answer);
        }
        m_changed.notify_all();
    }

    // The answer of path `index`, once it is in; the paths before it were handed on.
    SampleAnalysis Hand(std::size_t index) {
        SampleAnalysis answer;
        {
            std::unique_lock lock(m_mutex);
            std::optional<SampleAnalysis>& slot = m_ring[index % m_ring.size()];
            m_changed.wait(lock, [&slot] { return slot.has_value(); });
            answer = std::move(*slot);
            slot.reset();
            m_handed = index + 1;
        }
        m_changed.notify_all();
        return answer;
    }

    void Stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::size_t m_count;
    const std::size_t m_turn;
    std::size_t m_taken = 0;  // the paths before this one are taken by a worker
    std::size_t m_handed = 0; // the answers before this one went to `done`
    bool m_stop = false;
    // The answers of the paths from m_handed on, each at its index modulo the size: no more than
    // kMostAhead and a turn are taken and not handed on.
    std::vector<std::optional<SampleAnalysis>> m_ring;
};

void EachShared(std::span<const std::string> paths, const WorkerOptions& options,
                std::size_t workers, std::size_t mostTurn, const Run& run,
                const SoundFileClient::AnalysisDone& done) {
    workers = std::min(workers, paths.size());
    // Started here, on the thread that outlives the run.
    std::vector<std::unique_ptr<SoundFileClient>> clients;
    clients.push_back(std::make_unique<SoundFileClient>(options));
    if (workers > 1 && clients.front()->Prepare()) {
        WorkerOptions apart = options;
        apart.readHereWhenNoWorker = nullptr;
        while (clients.size() < workers) {
            auto client = std::make_unique<SoundFileClient>(apart);
            if (!client->Prepare()) {
                break;
            }
            clients.push_back(std::move(client));
        }
    }
    if (clients.size() == 1) {
        run(*clients.front(), paths, done);
        return;
    }

    const std::size_t turn =
        std::clamp<std::size_t>(paths.size() / (clients.size() * 8), 1, mostTurn);
    Answers answers(paths.size(), turn);
    std::vector<std::jthread> threads;
    // Declared after the threads, so ended first: on the way out (done threw, say) no worker
    // takes another turn, and each thread ends with its turn and is joined.
    struct StopAtEnd {
        Answers& answers;
        ~StopAtEnd() { answers.Stop(); }
    } stopAtEnd{answers};
    for (std::unique_ptr<SoundFileClient>& owned : clients) {
        threads.emplace_back([&answers, &run, paths, client = std::move(owned)]() mutable {
            try {
                while (const auto turnPaths = answers.Take()) {
                    const auto [first, count] = *turnPaths;
                    run(*client, paths.subspan(first, count),
                        [&answers, first = first](std::size_t index, SampleAnalysis answer) {
                            answers.Put(first + index, std::move(answer));
                        });
                }
            } catch (const Answers::Stopped&) {
                // The run stopped (`done` threw): the rest of this turn is not wanted.
            }
            client.reset(); // its worker goes with the thread that may have started it
        });
    }
    for (std::size_t index = 0; index < paths.size(); ++index) {
        done(index, answers.Hand(index));
    }
}

} // namespace

std::size_t Processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<std::size_t>(CPU_COUNT(&set));
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<std::size_t>(online) : 1;
}

std::size_t WorkersFor(std::size_t files, std::size_t shareFrom) {
    if (files < std::max<std::size_t>(shareFrom, 2)) {
        return 1;
    }
    return std::min({Processors(), kMostWorkers, files});
}

void ReadEachShared(std::span<const std::string> paths, const WorkerOptions& options,
                    std::size_t workers, const SoundFileClient::Done& done) {
    EachShared(
        paths, options, workers, kHeaderTurn,
        [](SoundFileClient& client, std::span<const std::string> part,
           const SoundFileClient::AnalysisDone& partDone) {
            client.ReadEach(part, [&partDone](std::size_t index, audio::SampleFileResult read) {
                SampleAnalysis answer;
                answer.read = std::move(read);
                partDone(index, std::move(answer));
            });
        },
        [&done](std::size_t index, SampleAnalysis answer) { done(index, std::move(answer.read)); });
}

void AnalyseEachShared(std::span<const std::string> paths, const tempo::TempoRange& range,
                       const WorkerOptions& options, std::size_t workers,
                       const SoundFileClient::AnalysisDone& done) {
    EachShared(
        paths, options, workers, kAnalysisTurn,
        [&range](SoundFileClient& client, std::span<const std::string> part,
                 const SoundFileClient::AnalysisDone& partDone) {
            client.AnalyseEach(part, partDone, range);
        },
        done);
}

} // namespace tq::worker
