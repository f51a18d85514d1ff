// The tempo on the worker's wire: the range an analysis is asked to choose within goes with its
// request, the alternatives come back with its answer, and neither is taken from the wire unless
// it holds what it promises. A range the worker would refuse is never sent by the client.
#include "worker/ResultWire.h"
#include "worker/SoundFileClient.h"
#include "worker/WorkerServe.h"
#include "worker/WorkerWire.h"

#include "SoundFixtures.h"
#include "WorkerTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tq::worker {
namespace {

using namespace std::chrono_literals;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMostFloat = std::numeric_limits<float>::max();

struct RangeRow {
    double slowest;
    double fastest;
    bool allowed;
};

// Allowed: automatic (0-0), or 0 < slowest < fastest <= the largest float, fastest >= 2 x
// slowest - 1.
const RangeRow kRanges[] = {
    {0, 0, true},
    {88, 175, true}, // 2 x 88 - 1 = 175
    {68, 135, true},
    {60, 120, true},
    {70, 300, true},
    {1e30, kMostFloat, true},
    {88, 174.9, false}, // short of an octave by more than a bpm
    {100, 100, false},
    {120, 60, false},
    {0.5, 0.9, true},   // the slack is a bpm at any tempo:
                        // 0.9 >= 2 x 0.5 - 1
    {60, 118.9, false}, // 2 x 60 - 1 = 119
    {-10, 100, false},
    {0, 100, false},
    {100, 0, false},
    {kNaN, 200, false},
    {100, kNaN, false},
    {100, kInf, false},
    {1e38, 3.5e38, false}, // beyond the largest float
};

TEST(TempoRangeWire, RequestCarriesTheRangeAndOnlyAnAllowedOneIsTaken) {
    const std::string path = "/music/loops/break 174.wav";
    for (const RangeRow& row : kRanges) {
        SCOPED_TRACE(std::to_string(row.slowest) + "-" + std::to_string(row.fastest));
        const tempo::TempoRange range{row.slowest, row.fastest};
        EXPECT_EQ(RangeAllowed(range), row.allowed);
        std::vector<std::byte> bytes;
        AppendRequest(bytes, RequestKind::AnalyseTempo, path, range);
        // Length, kind, two doubles, the path.
        ASSERT_EQ(bytes.size(), sizeof(MessageLength) + 1 + 16 + path.size());
        EXPECT_EQ(RequestPayloadSize(RequestKind::AnalyseTempo, path), 16 + path.size());
        const std::optional<Message> message =
            Split(std::span(bytes).subspan(sizeof(MessageLength)));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->kind, RequestKind::AnalyseTempo);
        const std::optional<AnalyseRequest> taken = ReadAnalyseRequest(message->payload);
        ASSERT_EQ(taken.has_value(), row.allowed);
        if (taken) {
            EXPECT_EQ(taken->path, path);
            EXPECT_EQ(taken->range.slowest, row.slowest);
            EXPECT_EQ(taken->range.fastest, row.fastest);
        }
    }
    // Too short to hold a range: refused at every length; a range alone is an empty path.
    std::vector<std::byte> payload(16);
    const tempo::TempoRange range{88, 175};
    std::memcpy(payload.data(), &range.slowest, 8);
    std::memcpy(payload.data() + 8, &range.fastest, 8);
    for (std::size_t size = 0; size < payload.size(); ++size) {
        EXPECT_FALSE(ReadAnalyseRequest(std::span(payload).first(size))) << size << " bytes";
    }
    ASSERT_TRUE(ReadAnalyseRequest(payload));
    EXPECT_EQ(ReadAnalyseRequest(payload)->path, "");
    // A header read carries the path alone, as before.
    EXPECT_EQ(RequestPayloadSize(RequestKind::ReadHeader, path), path.size());
}

tempo::TempoEstimate Estimate(std::vector<tempo::TempoAlternative> alternatives) {
    tempo::TempoEstimate estimate;
    estimate.tempo = 174;
    estimate.beats = 16;
    estimate.bars = 4;
    estimate.loop = true;
    estimate.tempoMusic = 173.6;
    estimate.source = tempo::TempoSource::Length;
    estimate.beat = true;
    estimate.strength = 0.8;
    estimate.alternatives = std::move(alternatives);
    return estimate;
}

void ExpectSameAlternatives(const std::vector<tempo::TempoAlternative>& got,
                            std::span<const tempo::TempoAlternative> expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].tempo, expected[i].tempo) << i;
        EXPECT_EQ(got[i].beats, expected[i].beats) << i;
        EXPECT_EQ(got[i].strength, expected[i].strength) << i;
    }
}

TEST(TempoAnswerWire, RoundTripKeepsEveryFigureAndTheAlternativesInOrder) {
    // Half and double of 174 over 16 beats: 87 over 8, 348 over 32; the strengths' ends count.
    const std::vector<tempo::TempoAlternative> alternatives{
        {87, 8, 1.0}, {348, 32, 0.25}, {116, 32.0 / 3, 0.0}};
    TempoAnswer answer{Estimate(alternatives), "loop.wav: a note"};
    const std::optional<TempoAnswer> back = DecodeTempo(EncodeTempo(answer));
    ASSERT_TRUE(back && back->estimate);
    const tempo::TempoEstimate& got = *back->estimate;
    EXPECT_EQ(got.tempo, 174.0);
    EXPECT_EQ(got.beats, 16.0);
    EXPECT_EQ(got.bars, 4.0);
    EXPECT_TRUE(got.loop);
    EXPECT_EQ(got.tempoMusic, 173.6);
    EXPECT_EQ(got.source, tempo::TempoSource::Length);
    EXPECT_TRUE(got.beat);
    EXPECT_EQ(got.strength, 0.8);
    ExpectSameAlternatives(got.alternatives, alternatives);
    EXPECT_EQ(back->note, "loop.wav: a note");

    // No estimate: no bytes, and back.
    EXPECT_TRUE(EncodeTempo(TempoAnswer{}).empty());
    const std::optional<TempoAnswer> none = DecodeTempo({});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->estimate);
}

// A damaged file's answer carries the seconds that decoded; a negative or not finite figure is
// refused.
TEST(TempoAnswerWire, DecodedSecondsTravelAndOnlyAPlausibleOneIsTaken) {
    TempoAnswer damaged{Estimate({}), "cut.flac: damaged"};
    for (const double seconds : {0.0, 1.953, 600.0}) {
        damaged.decodedSeconds = seconds;
        const std::optional<TempoAnswer> back = DecodeTempo(EncodeTempo(damaged));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->decodedSeconds, seconds);
    }
    for (const double seconds : {-1.0, kNaN, kInf}) {
        damaged.decodedSeconds = seconds;
        EXPECT_FALSE(DecodeTempo(EncodeTempo(damaged))) << seconds;
    }
    damaged.decodedSeconds.reset();
    const std::optional<TempoAnswer> whole = DecodeTempo(EncodeTempo(damaged));
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->decodedSeconds.has_value());
}

TEST(TempoAnswerWire, AtMostEightAlternativesTravelTheStrongestFirst) {
    std::vector<tempo::TempoAlternative> many;
    for (int i = 1; i <= 11; ++i) {
        many.push_back({60.0 + i, 4.0 * i, 1.0 / i});
    }
    const std::optional<TempoAnswer> back = DecodeTempo(EncodeTempo({Estimate(many), ""}));
    ASSERT_TRUE(back && back->estimate);
    ExpectSameAlternatives(back->estimate->alternatives, std::span(many).first(kMostAlternatives));
}

TEST(TempoAnswerWire, HostileAnswersAreRefused) {
    // Each alternative breaks one promise; the encoder writes what it is given.
    const tempo::TempoAlternative bad[] = {
        {kNaN, 8, 0.5}, {kInf, 8, 0.5}, {0, 8, 0.5},     {-87, 8, 0.5},
        {87, 0, 0.5},   {87, -8, 0.5},  {87, kNaN, 0.5}, {87, kInf, 0.5},
        {87, 8, -0.01}, {87, 8, 1.01},  {87, 8, kNaN},
    };
    for (const tempo::TempoAlternative& alternative : bad) {
        SCOPED_TRACE(std::to_string(alternative.tempo) + " " + std::to_string(alternative.beats) +
                     " " + std::to_string(alternative.strength));
        const std::vector<std::byte> bytes =
            EncodeTempo({Estimate({{348, 32, 0.5}, alternative}), ""});
        EXPECT_FALSE(DecodeTempo(bytes));
    }

    // A count above the bound, with that many well-formed alternatives behind it. The count
    // stands just before the alternatives (24 bytes each), the note (its length, 4 bytes) and
    // the count of peaks (2 bytes).
    const tempo::TempoAlternative good{87, 8, 0.5};
    std::vector<std::byte> bytes =
        EncodeTempo({Estimate(std::vector<tempo::TempoAlternative>(kMostAlternatives, good)), ""});
    const std::size_t countAt = bytes.size() - 2 - 4 - kMostAlternatives * 24 - 1;
    ASSERT_EQ(bytes[countAt], std::byte{kMostAlternatives});
    ASSERT_TRUE(DecodeTempo(bytes));
    bytes[countAt] = std::byte{kMostAlternatives + 1};
    std::vector<std::byte> one(24);
    std::memcpy(one.data(), &good.tempo, 8);
    std::memcpy(one.data() + 8, &good.beats, 8);
    std::memcpy(one.data() + 16, &good.strength, 8);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(countAt + 1), one.begin(), one.end());
    EXPECT_FALSE(DecodeTempo(bytes));

    // Cut short anywhere, or with a byte left over.
    const std::vector<std::byte> whole = EncodeTempo({Estimate({good, good}), "a note"});
    ASSERT_TRUE(DecodeTempo(whole));
    for (std::size_t size = 1; size < whole.size(); ++size) {
        EXPECT_FALSE(DecodeTempo(std::span(whole).first(size))) << size << " bytes";
    }
    std::vector<std::byte> longer = whole;
    longer.push_back(std::byte{0});
    EXPECT_FALSE(DecodeTempo(longer));
}

// The waveform's outline travels with the answer, column by column; more than kPeakColumns
// columns, or a column whose low lies above its high or outside -1 to 1, is refused.
TEST(TempoAnswerWire, PeaksTravelAndOnlyPlausibleOnesAreTaken) {
    TempoAnswer answer{Estimate({}), ""};
    answer.peaks = {{0.0f, 0.0f}, {-1.0f, 1.0f}, {-0.25f, 0.5f}, {0.125f, 0.125f}};
    const std::optional<TempoAnswer> back = DecodeTempo(EncodeTempo(answer));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->peaks, answer.peaks);

    answer.peaks.assign(kPeakColumns, WavePeak{-0.5f, 0.5f});
    const std::optional<TempoAnswer> full = DecodeTempo(EncodeTempo(answer));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->peaks.size(), kPeakColumns);

    // One column more than the bound: the encoder sends kPeakColumns of them; a hostile count
    // with its columns behind it (the count is the 2 bytes before 400 columns of 8 bytes).
    answer.peaks.assign(kPeakColumns + 1, WavePeak{-0.5f, 0.5f});
    const std::optional<TempoAnswer> cut = DecodeTempo(EncodeTempo(answer));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->peaks.size(), kPeakColumns);
    answer.peaks.resize(kPeakColumns);
    std::vector<std::byte> bytes = EncodeTempo(answer);
    const std::size_t countAt = bytes.size() - kPeakColumns * 8 - 2;
    const std::uint16_t more = kPeakColumns + 1;
    std::memcpy(bytes.data() + countAt, &more, 2);
    const WavePeak extra{-0.5f, 0.5f};
    std::vector<std::byte> column(8);
    std::memcpy(column.data(), &extra.low, 4);
    std::memcpy(column.data() + 4, &extra.high, 4);
    bytes.insert(bytes.end(), column.begin(), column.end());
    EXPECT_FALSE(DecodeTempo(bytes));

    constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
    const WavePeak bad[] = {
        {0.5f, 0.25f}, {-1.5f, 0.0f}, {0.0f, 1.01f}, {kNaNf, 0.0f}, {0.0f, kNaNf}};
    for (const WavePeak& peak : bad) {
        answer.peaks = {{0.0f, 0.0f}, peak};
        EXPECT_FALSE(DecodeTempo(EncodeTempo(answer))) << peak.low << " " << peak.high;
    }
}

// The worker takes no request whose range it would have to trust: a payload too short for a
// range, or a range refused, is answered as a request of unknown kind, and the next request is
// served as ever.
TEST(TempoRangeWire, WorkerAnswersAMalformedAnalysisAsUnknownAndGoesOn) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const pid_t worker = ::fork();
    if (worker == 0) {
        ::close(ends[0]);
        ServeRequests(ends[1], 0);
        ::_exit(0);
    }
    ::close(ends[1]);
    std::vector<std::byte> requests;
    AppendMessage(requests, RequestKind::AnalyseTempo, std::string_view("short"));
    AppendRequest(requests, RequestKind::AnalyseTempo, "/no/such/file.wav", {175, 88});
    AppendRequest(requests, RequestKind::AnalyseTempo, "/no/such/file.wav", {kNaN, 200});
    AppendRequest(requests, RequestKind::AnalyseTempo, "/no/such/file.wav", {88, 175});
    ASSERT_TRUE(SendAll(ends[0], requests));
    Inbox inbox(ends[0]);
    std::vector<std::byte> answer;
    for (int refused = 0; refused < 3; ++refused) {
        ASSERT_EQ(inbox.Next(answer, std::nullopt), Received::Whole);
        ASSERT_TRUE(Split(answer));
        EXPECT_EQ(Split(answer)->kind, RequestKind::Unknown) << refused;
        EXPECT_TRUE(Split(answer)->payload.empty());
    }
    // The allowed one: a missing file's header error, and an empty tempo answer.
    ASSERT_EQ(inbox.Next(answer, std::nullopt), Received::Whole);
    ASSERT_TRUE(Split(answer));
    EXPECT_EQ(Split(answer)->kind, RequestKind::ReadHeader);
    const std::optional<audio::SampleFileResult> missing = DecodeResult(Split(answer)->payload);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->error, audio::ReadSampleFile("/no/such/file.wav").error);
    ASSERT_EQ(inbox.Next(answer, std::nullopt), Received::Whole);
    ASSERT_TRUE(Split(answer));
    EXPECT_EQ(Split(answer)->kind, RequestKind::AnalyseTempo);
    ASSERT_TRUE(DecodeTempo(Split(answer)->payload));
    EXPECT_FALSE(DecodeTempo(Split(answer)->payload)->estimate);
    ::close(ends[0]);
    ::waitpid(worker, nullptr, 0);
}

// The client sends no range the worker would refuse: each file gets an error that says so, and
// no worker is started for it.
TEST(TempoRangeWire, ClientNeverSendsARefusedRange) {
    test::ScratchFolder folder;
    const std::string path = folder.File("loop.wav").string();
    const std::string refused =
        path + ": its tempo was asked for within a range the analysis does not take";
    SoundFileClient reader(TestOptions());
    const tempo::TempoRange backwards{175, 88};
    const SampleAnalysis one = reader.Analyse(path, backwards);
    EXPECT_EQ(one.read.error, refused);
    EXPECT_FALSE(one.tempo);
    std::vector<std::string> errors;
    const std::vector<std::string> paths{path, path};
    reader.AnalyseEach(
        paths, [&errors](std::size_t, SampleAnalysis got) { errors.push_back(got.read.error); },
        backwards);
    EXPECT_EQ(errors, std::vector<std::string>(2, refused));
    EXPECT_EQ(reader.BeginAnalysis(path, {kNaN, 200}), -1);
    const std::optional<SampleAnalysis> polled = reader.PollAnalysis();
    ASSERT_TRUE(polled);
    EXPECT_EQ(polled->read.error, refused);
    EXPECT_EQ(reader.Worker(), -1);
}

// A worker that never answers: each file of an analysis run costs the wall-clock bound once, the
// one whose answer did not come (the worker sends every analysis's answers before it takes the
// next request), and the files sent behind it go to the next worker. The fake worker counts its
// starts.
TEST(TempoRangeWire, HungAnalysisCostsEachFileTheWallBoundOnce) {
    test::ScratchFolder folder;
    const std::string starts = folder.File("starts").string();
    const std::string program = folder.File("hung-worker").string();
    std::ofstream(program) << "#!/bin/sh\necho started >> '" << starts << "'\nexec sleep 60\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    WorkerOptions options = TestOptions();
    options.program = program;
    options.wallLimit = 300ms;
    SoundFileClient reader(options);
    const std::vector<std::string> paths{"/a.wav", "/b.wav", "/c.wav"};
    std::vector<std::string> errors;
    reader.AnalyseEach(
        paths, [&errors](std::size_t, SampleAnalysis got) { errors.push_back(got.read.error); });
    ASSERT_EQ(errors.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(errors[i], paths[i] + ": its header could not be read in time (no answer "
                                        "within 300 ms; the disk may be slow or not answering)");
    }
    std::ifstream counted(starts);
    std::string line;
    int lines = 0;
    while (std::getline(counted, line)) {
        ++lines;
    }
    EXPECT_EQ(lines, 3) << "one worker a file";
}

} // namespace
} // namespace tq::worker
