// Checks the number text against slow references for every float bit pattern (or a sample):
// FloatToFieldText against ReferenceDisplay, and, for every finite value, reading the shown
// text back against ReferenceRead. Each 31-bit magnitude is checked with both signs.
//
//   tq_verify_numbertext [--first HEX] [--last HEX] [--step N] [--threads N]
//
// Exit status 0 when everything matched, 1 on any mismatch, 2 on bad arguments.
#include "text/NumberText.h"
#include "tools/numbertext/ReferenceText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Both ends of the range are included. ParseOptions lets through only first <= last, last at most
// 0x7FFFFFFF, a step above 0 and 1 to 64 threads; Run's unsigned subtraction and division count on
// the first three.
struct Options {
    uint64_t first = 0;
    uint64_t last = 0x7FFFFFFF; // magnitudes: the sign bit is added by the check
    uint64_t step = 1;
    unsigned threads = 2;
};

struct Mismatch {
    uint32_t bits;
    std::string what;
};

// Shares the magnitudes out among worker threads: each takes the next chunk number from next_,
// checks that chunk and adds its totals to the atomics, while mutex_ guards first_ and the
// progress lines. next_ is never reset, so one Checker serves one Run.
class Checker {
public:
    explicit Checker(const Options& options) : options_(options) {}

    void Run() {
        // The number of magnitudes, both ends included: 0 to 10 in steps of 4 gives 10 / 4 + 1 =
        // 3, namely 0, 4 and 8.
        const uint64_t count = (options_.last - options_.first) / options_.step + 1;
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (unsigned i = 0; i < options_.threads; ++i) {
            workers.emplace_back([this, count, start] { Work(count, start); });
        }
        for (auto& w : workers) {
            w.join();
        }
    }

    uint64_t checked() const { return checked_; }
    uint64_t mismatches() const { return mismatches_; }
    // Hands out first_ without taking the mutex, so call it only after Run has joined the workers.
    const std::vector<Mismatch>& firstMismatches() const { return first_; }

private:
    static constexpr uint64_t kChunk = 1 << 16; // magnitudes per unit of work
    static constexpr std::size_t kKeep = 10;

    void Work(uint64_t count, std::chrono::steady_clock::time_point start) {
        for (;;) {
            // fetch_add gives every worker a different chunk number, so no magnitude is checked
            // twice. Each worker ends by drawing one number past the last chunk.
            const uint64_t chunk = next_.fetch_add(1);
            const uint64_t begin = chunk * kChunk;
            if (begin >= count) {
                return;
            }
            const uint64_t end = std::min(count, begin + kChunk);
            uint64_t checked = 0;
            for (uint64_t i = begin; i < end; ++i) {
                // The sum never passes options_.last, because i stays below count, so it fits 32
                // bits with the sign bit clear.
                const auto magnitude = static_cast<uint32_t>(options_.first + i * options_.step);
                checked += CheckMagnitude(magnitude);
            }
            checked_ += checked;
            Progress(done_.fetch_add(1) + 1, count, start);
        }
    }

    // Checks +x and -x; returns the number of checks made.
    uint64_t CheckMagnitude(uint32_t magnitude) {
        uint64_t checks = 0;
        const std::string reference = tq::verify::ReferenceDisplay(magnitude);
        // All exponent bits set means infinity or NaN; these have their text checked but are not
        // read back.
        const bool finite = (magnitude & 0x7F800000u) != 0x7F800000u;
        const std::optional<uint32_t> readBack =
            finite ? tq::verify::ReferenceRead(reference) : std::nullopt;
        for (const uint32_t bits : {magnitude, magnitude | 0x80000000u}) {
            const bool negative = bits != magnitude;
            float value = 0.0f;
            std::memcpy(&value, &bits, sizeof value);
            const std::string text = tq::FloatToFieldText(value);
            // A negative finite value is its magnitude's text with "-" in front; zero is "0".
            const std::string expected = !finite ? tq::verify::ReferenceDisplay(bits)
                                         : !negative || magnitude == 0 ? reference
                                                                       : "-" + reference;
            ++checks;
            if (text != expected) {
                Report(bits, "shown '" + text + "', expected '" + expected + "'");
                // With a wrong text the read-back is skipped, so a finite magnitude counts 4
                // checks when both texts match and fewer otherwise.
                continue;
            }
            if (!finite) {
                continue;
            }
            ++checks;
            const std::optional<float> read = tq::FloatFromFieldText(text);
            uint32_t expectedBits = *readBack;
            // readBack belongs to the unsigned text, so the sign is flipped in for negatives.
            // Negative zero is shown as "0" and must read back as +0, bits 00000000.
            if (negative && magnitude != 0) {
                expectedBits ^= 0x80000000u;
            }
            uint32_t readBits = 0;
            if (read) {
                std::memcpy(&readBits, &*read, sizeof readBits);
            }
            // Comparing bits tells +0 from -0, which compare equal as floats. readBits stays 0 for
            // a rejected text, and the message then says "rejected/".
            if (!read || readBits != expectedBits) {
                char what[160];
                std::snprintf(what, sizeof what, "'%s' read as %s%08x, expected %08x", text.c_str(),
                              read ? "" : "rejected/", readBits, expectedBits);
                Report(bits, what);
            }
        }
        return checks;
    }

    // Counts every mismatch but keeps just the first kKeep to arrive; with several threads these
    // need not be the lowest bit patterns.
    void Report(uint32_t bits, std::string what) {
        ++mismatches_;
        const std::lock_guard lock(mutex_);
        if (first_.size() < kKeep) {
            first_.push_back({bits, std::move(what)});
        }
    }

    // Reports after every sixteenth of the work.
    void Progress(uint64_t done, uint64_t count, std::chrono::steady_clock::time_point start) {
        // Rounded up, so a partial last chunk counts too. The full range has 2^31 / 65536 = 32768
        // chunks, giving a line every 2048; under 32 chunks the interval is 1.
        const uint64_t chunks = (count + kChunk - 1) / kChunk;
        const uint64_t every = std::max<uint64_t>(1, chunks / 16);
        // done is unique to the calling worker, so one worker alone sees done == chunks and prints
        // the 100% line.
        if (done % every != 0 && done != chunks) {
            return;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::lock_guard lock(mutex_);
        std::printf("  %5.1f%%  %.0f s  %llu mismatches\n", 100.0 * double(done) / double(chunks),
                    seconds, static_cast<unsigned long long>(mismatches_.load()));
        std::fflush(stdout);
    }

    Options options_;
    std::atomic<uint64_t> next_{0}; // the next chunk to take
    std::atomic<uint64_t> done_{0}; // chunks finished
    std::atomic<uint64_t> checked_{0};
    std::atomic<uint64_t> mismatches_{0};
    std::mutex mutex_;
    std::vector<Mismatch> first_;
};

// True only if the whole text is a number: "" and "12x" fail. strtoull turns a value that is too
// large into the largest uint64_t, which the limits on first, last and threads then refuse.
bool ParseNumber(const char* text, int base, uint64_t& out) {
    char* end = nullptr;
    out = std::strtoull(text, &end, base);
    return end != text && *end == '\0';
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const char* value = argv[++i];
        uint64_t n = 0;
        // A number that doesn't parse falls through the other names to the final else, just as an
        // unknown option does.
        if (arg == "--first" && ParseNumber(value, 16, n)) {
            options.first = n;
        } else if (arg == "--last" && ParseNumber(value, 16, n)) {
            options.last = n;
        } else if (arg == "--step" && ParseNumber(value, 10, n) && n > 0) {
            options.step = n;
        } else if (arg == "--threads" && ParseNumber(value, 10, n) && n > 0 && n <= 64) {
            options.threads = static_cast<unsigned>(n);
        } else {
            return false;
        }
    }
    // Tested after the loop, since --first and --last may come in either order.
    return options.first <= options.last && options.last <= 0x7FFFFFFF;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--first HEX] [--last HEX] [--step N] [--threads N]\n"
                     "  magnitudes (bit patterns without the sign) from first to last,\n"
                     "  at most 7fffffff, every step-th one, each checked with both "
                     "signs\n",
                     argv[0]);
        return 2;
    }
    std::setlocale(LC_ALL, "C"); // the references read and write the C locale's "."
    std::printf("number text: magnitudes %08llx..%08llx step %llu, both signs, %u threads\n",
                static_cast<unsigned long long>(options.first),
                static_cast<unsigned long long>(options.last),
                static_cast<unsigned long long>(options.step), options.threads);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    Checker checker(options);
    checker.Run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const Mismatch& m : checker.firstMismatches()) {
        std::printf("  mismatch %08x: %s\n", m.bits, m.what.c_str());
    }
    std::printf("checked %llu, mismatches %llu, %.1f s\n",
                static_cast<unsigned long long>(checker.checked()),
                static_cast<unsigned long long>(checker.mismatches()), seconds);
    return checker.mismatches() == 0 ? 0 : 1;
}
