// A load shows only this file: after a two-bar loop at 174 bpm, a second file's load leaves no
// figure of the first anywhere. Every field a load fills comes from the second file; what it cannot
// fill is emptied as Clear empties it; the results of the calculators a load fills are the second
// file's or none. Clear and a refused load empty the caption's file name and the line; OK in Pitch
// modification recalculates; Escape just after a load does not close the window.
//
// The files are written by sox; the analysis's answer is one of the test's choosing (a worker that
// answers what FILE.tempo says, or the length rule's when there is none). Expected figures by
// hand: bytes = frames x channels x bits / 8; Wav size = rate x seconds x bits / 8 x channels;
// Bytes -> Bpm = 240 x bars x byteRate / bytes; Pitch to new Bpm = 1200 x log2(87 / source) and
// TimeStretch = source / 87 x 100, both for a target of 87 bpm, as floats shown with six digits.
#include "FakeWorkerWindow.h"
#include "SampleFileDriving.h"
#include "res/CalcTemplate.h"
#include "support/ScratchFolder.h"

#include <QTest>

#include <chrono>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace tq::test {
namespace {

struct LoadCase {
    const char* name;
    const char* file;
    const char* options; // sox's
    std::int32_t rate;
    std::int64_t frames;
    const char* tempo; // what the analysis answers; null: the length rule's answer
    std::vector<std::pair<int, const char*>> fields;
    const char* line;
    friend void PrintTo(const LoadCase& row, std::ostream* out) { *out << row.name; }
};

// The fields of the two calculators of a sample's format when emptied: their opening values.
const std::vector<std::pair<int, const char*>> kBytesEmptied = {
    {IDC_CALC_SAMPLE_BYTES, "0"},
    {IDC_CALC_SAMPLE_BITS, "16"},
    {IDC_CALC_SAMPLE_CHANNELS, "Mono"},
    {IDC_CALC_SAMPLE_RATE, "44100"},
    {IDC_CALC_BARS, "1"},
    {IDC_CALC_SAMPLE_BPM, "0"},
};
const std::vector<std::pair<int, const char*>> kWavEmptied = {
    {IDC_CALC_WAV_SECONDS, "0"},  {IDC_CALC_WAV_BITS, "16"}, {IDC_CALC_WAV_CHANNELS, "Stereo"},
    {IDC_CALC_WAV_RATE, "44100"}, {IDC_CALC_WAV_SIZE, "0"},
};

std::vector<std::pair<int, const char*>> Join(std::vector<std::pair<int, const char*>> a,
                                              const std::vector<std::pair<int, const char*>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const LoadCase kLoadCases[] = {
    // A second loop: 1 bar of 16-bit mono at 44100 Hz, 2 s: 176400 bytes, 240 x 1 / 2 = 120 bpm.
    {"LoopAfterLoop",
     "one.wav",
     "-r 44100 -c 1 -b 16",
     44100,
     88200,
     "tempo 120\nbeats 4\nbars 1\nloop 1\nbeat 1\nmusic 120\nsource length\n",
     {{IDC_CALC_SAMPLE_BYTES, "176400"},
      {IDC_CALC_SAMPLE_BITS, "16"},
      {IDC_CALC_SAMPLE_CHANNELS, "Mono"},
      {IDC_CALC_SAMPLE_RATE, "44100"},
      {IDC_CALC_BARS, "1"},
      {IDC_CALC_SAMPLE_BPM, "120"},
      {IDC_CALC_WAV_SECONDS, "2"},
      {IDC_CALC_WAV_BITS, "16"},
      {IDC_CALC_WAV_CHANNELS, "Mono"},
      {IDC_CALC_WAV_RATE, "44100"},
      {IDC_CALC_WAV_SIZE, "176400"}, // 44100 x 2 x 2 x 1
      {IDC_CALC_PITCH_SOURCE_BPM, "120"},
      {IDC_CALC_STRETCH_SOURCE_BPM, "120"},
      {IDC_CALC_PITCH_CENTS, "-556.737"},
      {IDC_CALC_STRETCH_PERCENT, "137.931"}},
     "one.wav: 1 bar, 120 bpm"},
    // A song, 30 s of 16-bit mono at 22050 Hz, whose tempo comes from its music: no bar count, so
    // Bytes -> Bpm is emptied (not the loop's 2 bars and 174); Size of a Wav file takes the song.
    {"SongAfterLoop", "song.wav", "-r 22050 -c 1 -b 16", 22050, 661500,
     "tempo 127.8\nbeats 63.9\nbars 15.975\nloop 0\nbeat 1\nmusic 127.8\nsource music\n",
     Join(kBytesEmptied, {{IDC_CALC_WAV_SECONDS, "30"},
                          {IDC_CALC_WAV_BITS, "16"},
                          {IDC_CALC_WAV_CHANNELS, "Mono"},
                          {IDC_CALC_WAV_RATE, "22050"},
                          {IDC_CALC_WAV_SIZE, "1323000"}, // 22050 x 30 x 2 x 1
                          {IDC_CALC_PITCH_SOURCE_BPM, "127.8"},
                          {IDC_CALC_STRETCH_SOURCE_BPM, "127.8"},
                          {IDC_CALC_PITCH_CENTS, "-665.761"},
                          {IDC_CALC_STRETCH_PERCENT, "146.897"}}),
     "song.wav: not a loop, 127.8 bpm from the music"},
    // A 1-second tone: no beat, and no power of two of bars puts 240 x bars / 1 into [80, 160).
    // No tempo anywhere: not 480 from the loop's bars, not the loop's 174 in Source Bpm.
    {"ToneWithNoBarCount", "tone.wav", "-r 48000 -c 1 -b 16", 48000, 48000, nullptr,
     Join(kBytesEmptied, {{IDC_CALC_WAV_SECONDS, "1"},
                          {IDC_CALC_WAV_BITS, "16"},
                          {IDC_CALC_WAV_CHANNELS, "Mono"},
                          {IDC_CALC_WAV_RATE, "48000"},
                          {IDC_CALC_WAV_SIZE, "96000"}, // 48000 x 1 x 2 x 1
                          {IDC_CALC_PITCH_SOURCE_BPM, "0"},
                          {IDC_CALC_STRETCH_SOURCE_BPM, "0"},
                          {IDC_CALC_PITCH_CENTS, "0"},
                          {IDC_CALC_PITCH_SPLIT, ""},
                          {IDC_CALC_STRETCH_PERCENT, "0"}}),
     "tone.wav: no beat heard, and no power of two of bars fits its length"},
    // A one-shot of 0.27 s: no beat and no bar count, so no tempo (not 240 x 1 / 0.27 = 889 bpm
    // from the bars the window held).
    {"OneShotAfterLoop", "kick.wav", "-r 44100 -c 1 -b 16", 44100, 11907, nullptr,
     Join(kBytesEmptied, {{IDC_CALC_WAV_SECONDS, "0.27"},
                          {IDC_CALC_WAV_SIZE, "23814"}, // 44100 x 0.27 x 2 x 1
                          {IDC_CALC_PITCH_SOURCE_BPM, "0"},
                          {IDC_CALC_STRETCH_SOURCE_BPM, "0"},
                          {IDC_CALC_PITCH_CENTS, "0"},
                          {IDC_CALC_STRETCH_PERCENT, "0"}}),
     "kick.wav: no beat heard, and no power of two of bars fits its length"},
    // A rate the lists do not hold: the tempo alone; both calculators of the format are emptied,
    // not left with the loop's bytes and seconds.
    {"UnlistedRateAfterLoop", "odd.wav", "-r 16000 -c 2 -b 16", 16000,
     44138, // 8 x 60 x 16000 / 174 = 44137.9
     "tempo 174\nbeats 8\nbars 2\nloop 1\nbeat 1\nmusic 174\nsource length\n",
     Join(Join(kBytesEmptied, kWavEmptied), {{IDC_CALC_PITCH_SOURCE_BPM, "174"},
                                             {IDC_CALC_STRETCH_SOURCE_BPM, "174"},
                                             {IDC_CALC_PITCH_CENTS, "-1200"},
                                             {IDC_CALC_STRETCH_PERCENT, "200"}}),
     "odd.wav: 2 bars, 174 bpm; 16000 Hz not listed"},
};

class SampleLoadTest : public FakeWorkerWindowTest,
                       public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SampleLoadTest, SecondFileLeavesNoFigureOfTheFirst) {
    const LoadCase& row = GetParam();
    const auto loop = Loop();
    const auto second = Sound(row.file, row.options, row.rate, row.frames, row.tempo);
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_PITCH_TARGET_BPM, "87");
        Type(calc, IDC_CALC_STRETCH_TARGET_BPM, "87");
        Load(calc, loop);
        ASSERT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE), "loop.wav: 2 bars, 174 bpm");
        ASSERT_EQ(Text(calc, IDC_CALC_PITCH_CENTS), "-1200"); // 1200 x log2(87 / 174)
        Load(calc, second);
        for (const auto& [id, text] : row.fields) {
            EXPECT_EQ(Text(calc, id).toStdString(), text) << "control " << id;
        }
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE).toStdString(), row.line);
        EXPECT_EQ(calc->windowTitle().toStdString(),
                  std::string("Tempolar ( www.varnok.example ) - ") + row.file);
        // What the user typed stays.
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_TARGET_BPM), "87");
        EXPECT_EQ(Text(calc, IDC_CALC_STRETCH_TARGET_BPM), "87");
    });
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(SampleLoad, SampleLoadTest, ::testing::ValuesIn(kLoadCases), RowName());

// Clear empties the caption's file name and the line with the fields; a refused load, whose
// message says why, leaves the fields as they were but shows no sample.
TEST_F(SampleLoadTest, ClearAndARefusedLoadShowNoSample) {
    const auto loop = Loop();
    const auto six = Sound("six.wav", "-r 44100 -c 6 -b 16", 44100, 44100, nullptr);
    RunCalc([&](QDialog* calc) {
        Load(calc, loop);
        ASSERT_EQ(calc->windowTitle(), "Tempolar ( www.varnok.example ) - loop.wav");
        Click(calc, IDC_CALC_CLEAR);
        EXPECT_EQ(calc->windowTitle(), "Tempolar ( www.varnok.example )");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE), "");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "0");

        Load(calc, loop);
        const auto shown = Snapshot(calc);
        Load(calc, six);
        EXPECT_EQ(Snapshot(calc), shown);
        EXPECT_EQ(calc->windowTitle(), "Tempolar ( www.varnok.example )");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE), "");
    });
    ASSERT_EQ(Messages().size(), 1u);
}

// 44100 bytes of 8-bit mono at 11025 Hz, 1 bar: 60 bpm; 12 semitones up plays twice as fast:
// 120 bpm as soon as OK is pressed, with no Calc.
TEST_F(SampleLoadTest, PitchModificationOkRecalculates) {
    UseSettings(kIniCents);
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_SAMPLE_BYTES, "44100");
        Choose(calc, IDC_CALC_SAMPLE_BITS, "8");
        Choose(calc, IDC_CALC_SAMPLE_CHANNELS, "Mono");
        Choose(calc, IDC_CALC_SAMPLE_RATE, "11025");
        PressKeyIn(calc, Qt::Key_Return);
        ASSERT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "60");
        WhenOpen(kPitchModTemplateId, [](QDialog* dialog) {
            Type(dialog, IDC_PITCH_SEMITONES, "12");
            PressKeyIn(dialog, Qt::Key_Return);
        });
        Click(calc, IDC_CALC_PITCH_MOD);
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_MOD_NOTE), "+12 st");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "120");
    });
    EXPECT_TRUE(Messages().empty());
}

// Escape meant for a load that ended before the hand: within the grace after the load's end it
// closes nothing; later, Escape closes the window as always. The grace is set for each half (a
// minute, then none) so that neither depends on how fast the machine presses the key.
TEST_F(SampleLoadTest, EscapeJustAfterALoadKeepsTheWindow) {
    const auto loop = Loop();
    m_calc.SetAfterLoadGrace(std::chrono::minutes(1));
    // The window ends only once the script has returned: what DoModal gives tells whether
    // Escape ended it (IDCANCEL) or the script left it open.
    EXPECT_EQ(RunScript(m_calc,
                        [&](QDialog* calc) {
                            Load(calc, loop);
                            PressKeyIn(calc, Qt::Key_Escape);
                        }),
              kLeftOpen)
        << "Escape just after the load closed the window";
    m_calc.SetAfterLoadGrace(std::chrono::milliseconds(0));
    EXPECT_EQ(RunScript(m_calc,
                        [&](QDialog* calc) {
                            Load(calc, loop);
                            PressKeyIn(calc, Qt::Key_Escape);
                        }),
              IDCANCEL);
}

} // namespace
} // namespace tq::test
