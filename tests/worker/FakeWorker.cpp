// tq-fake-worker: a worker whose analysis says what a test tells it, so that the window and
// tq-calc can be tested on an analysis's answer of the test's choosing. It speaks the worker's
// wire (WorkerWire.h) on descriptor 3 as tq-worker does and reads headers for real; an analysis
// request for FILE is answered with the estimate written in FILE.tempo, and the range it came
// with is written to FILE.range ("slowest fastest", exact). Without FILE.tempo the answer is the
// length rule's. FILE.tempo holds lines of a key and its values:
//
//   tempo 174        beats 4        bars 1       loop 1       music 173.9
//   source length    beat 1         strength 0.9
//   alt 87 2 0.6     (an alternative: tempo, beats, strength; as many lines as wanted)
//   peaks -0.5 0.5   (the waveform: every one of kPeakColumns columns from -0.5 to 0.5)
#include "audio/SampleFacts.h"
#include "worker/ResultWire.h"
#include "worker/WorkerWire.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <csignal>

namespace {

constexpr int kSocket = 3;

// The waveform FILE.tempo gives with its "peaks" line; none without one.
std::vector<tq::worker::WavePeak> ToldPeaks(const std::string& path) {
    std::ifstream told(path + ".tempo");
    std::string line;
    while (std::getline(told, line)) {
        std::istringstream fields(line);
        std::string key;
        tq::worker::WavePeak peak;
        if (fields >> key && key == "peaks" && fields >> peak.low >> peak.high) {
            return std::vector<tq::worker::WavePeak>(tq::worker::kPeakColumns, peak);
        }
    }
    return {};
}

tq::tempo::TempoEstimate Told(const std::string& path, double seconds) {
    std::ifstream told(path + ".tempo");
    if (!told) {
        return tq::tempo::TempoFromLength(seconds);
    }
    tq::tempo::TempoEstimate estimate;
    std::string line;
    while (std::getline(told, line)) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        double value = 0;
        if (key == "source") {
            std::string source;
            fields >> source;
            estimate.source =
                source == "music" ? tq::tempo::TempoSource::Music : tq::tempo::TempoSource::Length;
        } else if (key == "alt") {
            tq::tempo::TempoAlternative alternative;
            fields >> alternative.tempo >> alternative.beats >> alternative.strength;
            estimate.alternatives.push_back(alternative);
        } else if (fields >> value) {
            if (key == "tempo") {
                estimate.tempo = value;
            } else if (key == "beats") {
                estimate.beats = value;
            } else if (key == "bars") {
                estimate.bars = value;
            } else if (key == "loop") {
                estimate.loop = value != 0;
            } else if (key == "music") {
                estimate.tempoMusic = value;
            } else if (key == "beat") {
                estimate.beat = value != 0;
            } else if (key == "strength") {
                estimate.strength = value;
            }
        }
    }
    return estimate;
}

} // namespace

int main() {
    using namespace tq::worker;
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::byte> ready;
    AppendMessage(ready, RequestKind::Ready, std::string_view{});
    if (!SendAll(kSocket, ready)) {
        return 0;
    }
    Inbox inbox(kSocket);
    std::vector<std::byte> request;
    while (inbox.Next(request, std::nullopt) == Received::Whole) {
        const std::optional<Message> message = Split(request);
        std::vector<std::byte> answer;
        std::optional<AnalyseRequest> asked;
        if (message && message->kind == RequestKind::ReadHeader) {
            const std::string path(reinterpret_cast<const char*>(message->payload.data()),
                                   message->payload.size());
            AppendMessage(answer, RequestKind::ReadHeader,
                          EncodeResult(tq::audio::ReadSampleFile(path)));
        } else if (message && message->kind == RequestKind::AnalyseTempo &&
                   (asked = ReadAnalyseRequest(message->payload))) {
            const tq::audio::SampleFileResult header = tq::audio::ReadSampleFile(asked->path);
            AppendMessage(answer, RequestKind::ReadHeader, EncodeResult(header));
            TempoAnswer tempo;
            if (header) {
                if (std::FILE* range = std::fopen((asked->path + ".range").c_str(), "w")) {
                    std::fprintf(range, "%.17g %.17g\n", asked->range.slowest,
                                 asked->range.fastest);
                    std::fclose(range);
                }
                tempo.estimate = Told(asked->path, header.facts->seconds);
                tempo.peaks = ToldPeaks(asked->path);
            }
            AppendMessage(answer, RequestKind::AnalyseTempo, EncodeTempo(tempo));
        } else {
            AppendMessage(answer, RequestKind::Unknown, std::span<const std::byte>{});
        }
        if (!SendAll(kSocket, answer)) {
            return 0;
        }
    }
    return 0;
}
