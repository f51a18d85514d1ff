// Sample files in the calculator window: dropped on it, chosen with Ctrl+O or the system menu's
// "Open sample file...", each filling Bytes -> Bpm and Size of a Wav file and showing the tempo;
// refusals that show their message and change nothing. The sound files are written by sox.
// Expected figures by hand: bytes = frames x channels x bits / 8, Wav size = rate x seconds x
// bits / 8 x channels, tempo = 240 x bars / seconds with bars the power of two putting it into
// [80, 160).
#include "CalcWindowFixture.h"
#include "SampleFileDriving.h"
#include "SoundFixtures.h"
#include "audio/SampleFill.h"
#include "core/Calculate.h"
#include "platform/Application.h"
#include "platform/BusyCursor.h"
#include "res/CalcTemplate.h"
#include "support/NoProcessLeft.h"
#include "testsound/SoundFile.h"
#include "testsound/TempoFixtures.h"
#include "text/NumberText.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tq::test {
namespace {

class SampleFileTest : public CalcWindowTest {
protected:
    std::filesystem::path Sox(const std::string& name, const std::string& options,
                              std::int32_t rate, std::int64_t frames) {
        const auto file = m_folder.File(name);
        EXPECT_TRUE(WriteWithSox(options, file, rate, frames)) << options;
        return file;
    }
    // Drops the files and waits until the load has been answered.
    bool Drop(QDialog* calc, QWidget* over, const std::vector<std::filesystem::path>& files) {
        const bool taken = DropFiles(calc, over, files);
        WaitForLoad();
        return taken;
    }
    // 4 s of 16-bit stereo at 44100 Hz: 176400 frames, 705600 bytes; 2 bars at 120 bpm.
    std::filesystem::path Loop() { return Sox("loop.wav", "-r 44100 -c 2 -b 16", 44100, 176400); }

    ScratchFolder m_folder;
};

void ExpectLoopShown(QDialog* calc) {
    EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "705600");
    EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BITS), "16");
    EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_CHANNELS), "Stereo");
    EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_RATE), "44100");
    EXPECT_EQ(Text(calc, IDC_CALC_BARS), "2");
    EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "120");
    EXPECT_EQ(Text(calc, IDC_CALC_WAV_SECONDS), "4");
    EXPECT_EQ(Text(calc, IDC_CALC_WAV_BITS), "16");
    EXPECT_EQ(Text(calc, IDC_CALC_WAV_CHANNELS), "Stereo");
    EXPECT_EQ(Text(calc, IDC_CALC_WAV_RATE), "44100");
    EXPECT_EQ(Text(calc, IDC_CALC_WAV_SIZE), "705600"); // 44100 x 4 x 16 / 8 x 2
}

// Anywhere on the window: its background, an edit field (which would otherwise take the path
// as dragged text), a list, a result field.
struct DropCase {
    const char* name;
    int over; // 0: the window's background
    friend void PrintTo(const DropCase& row, std::ostream* out) { *out << row.name; }
};

class SampleDropTest : public SampleFileTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(SampleDropTest, FillsBothCalculatorsAndShowsTheTempo) {
    const auto loop = Loop();
    RunCalc([&](QDialog* calc) {
        QWidget* over = GetParam().over == 0 ? calc : Control(calc, GetParam().over);
        ASSERT_NE(over, nullptr);
        EXPECT_TRUE(Drop(calc, over, {loop}));
        ExpectLoopShown(calc);
        // A sine shows no beat: the length decides, and its tempo is the sample's.
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "120") << "the path went into a field";
        EXPECT_EQ(Text(calc, IDC_CALC_STRETCH_SOURCE_BPM), "120");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE),
                  "loop.wav: no beat heard; 2 bars, 120 bpm from its length");
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_FLOAT_EQ(m_calc.Values().m_fSampleBpm, 120.0f);
    EXPECT_FLOAT_EQ(m_calc.Values().m_fBars, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(SampleFile, SampleDropTest,
                         ::testing::Values(DropCase{"Background", 0},
                                           DropCase{"SourceBpmField", IDC_CALC_PITCH_SOURCE_BPM},
                                           DropCase{"BitsList", IDC_CALC_SAMPLE_BITS},
                                           DropCase{"TempoResult", IDC_CALC_SAMPLE_BPM}),
                         RowName());

TEST_F(SampleFileTest, OnlyTheFirstOfSeveralFilesIsLoaded) {
    const auto loop = Loop();
    const auto other = Sox("other.wav", "-r 22050 -c 1 -b 8", 22050, 22050);
    RunCalc([&](QDialog* calc) {
        EXPECT_TRUE(Drop(calc, calc, {loop, other}));
        ExpectLoopShown(calc);
    });
    EXPECT_TRUE(Messages().empty());
}

// A drag that carries no local file (a web address) is not taken.
TEST_F(SampleFileTest, RemoteAddressIsNotTaken) {
    RunCalc([&](QDialog* calc) {
        const auto before = Snapshot(calc);
        QMimeData data;
        data.setUrls({QUrl("https://www.varnok.example/loop.wav")});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(calc->windowHandle(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        EXPECT_EQ(Snapshot(calc), before);
    });
}

// The other formats: each fact as sox was told, lossy files as 16-bit PCM.
struct FormatCase {
    const char* name;
    const char* file;
    const char* options;
    std::int32_t rate;
    std::int64_t frames;
    const char* bytes;
    const char* bits;
    const char* channels;
    const char* rateText;
    const char* seconds;
    const char* bars;
    const char* tempo;
    friend void PrintTo(const FormatCase& row, std::ostream* out) { *out << row.name; }
};

const FormatCase kFormatCases[] = {
    // 96000 x 3 s = 288000 frames x 1 x 24 / 8 = 864000 bytes; 1 bar: 80 bpm.
    {"Flac24BitMono96000", "f.flac", "-r 96000 -c 1 -b 24", 96000, 288000, "864000", "24", "Mono",
     "96000", "3", "1", "80"},
    // 88200 frames x 2 x 16 / 8 = 352800 bytes as decoded; 2 s, 1 bar: 120 bpm.
    {"OggVorbisStereo", "v.ogg", "-r 44100 -c 2", 44100, 88200, "352800", "16", "Stereo", "44100",
     "2", "1", "120"},
    // 192000 x 10 s = 1920000 frames x 2 x 32 / 8 = 15360000 bytes; 8 bars: 192 bpm is over,
    // 4 bars: 96 bpm.
    {"Wav32BitFloat192000", "f.wav", "-r 192000 -c 2 -b 32 -e floating-point", 192000, 1920000,
     "15360000", "32", "Stereo", "192000", "10", "4", "96"},
    // 64-bit float has no place in the list: 16-bit PCM, 22000 x 2 x 2 = 88000 bytes at 32000 Hz
    // for 22000 / 32000 = 0.6875 s. Too short for a bar in [80, 160); heard looped, the sine's
    // seam clicks once a turn: one beat, a quarter of a bar, 60 / 0.6875 = 87.2727 bpm.
    {"WavDoubleOneBeat", "d.wav", "-r 32000 -c 2 -b 64 -e floating-point", 32000, 22000, "88000",
     "16", "Stereo", "32000", "0.6875", "0.25", "87.2727"},
};

class SampleFormatTest : public SampleFileTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SampleFormatTest, IsFilledAsItsFormat) {
    const FormatCase& row = GetParam();
    const auto file = Sox(row.file, row.options, row.rate, row.frames);
    RunCalc([&](QDialog* calc) {
        EXPECT_TRUE(Drop(calc, calc, {file}));
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), row.bytes);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BITS), row.bits);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_CHANNELS), row.channels);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_RATE), row.rateText);
        EXPECT_EQ(Text(calc, IDC_CALC_WAV_SECONDS), row.seconds);
        EXPECT_EQ(Text(calc, IDC_CALC_WAV_BITS), row.bits);
        EXPECT_EQ(Text(calc, IDC_CALC_WAV_CHANNELS), row.channels);
        EXPECT_EQ(Text(calc, IDC_CALC_WAV_RATE), row.rateText);
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), row.bars);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), row.tempo);
    });
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(SampleFile, SampleFormatTest, ::testing::ValuesIn(kFormatCases),
                         RowName());

// Byte counts of seven digits, whose field text is rounded: the window's tempo is the one of the
// exact count, the same figure tq-calc file gives, since both fill the record through FillValues.
// Expected by hand: 240 x bars x byteRate / bytes.
struct ExactCountCase {
    const char* name;
    const char* options;
    std::int32_t rate;
    std::int64_t frames;
    std::int32_t channels;
    std::int32_t bits;
    double bytes;
    double bars;
    friend void PrintTo(const ExactCountCase& row, std::ostream* out) { *out << row.name; }
};

class SampleExactCountTest : public SampleFileTest,
                             public ::testing::WithParamInterface<ExactCountCase> {};

TEST_P(SampleExactCountTest, TempoIsThatOfTheExactByteCount) {
    const ExactCountCase& row = GetParam();
    const auto file = Sox("count.wav", row.options, row.rate, row.frames);
    RunCalc([&](QDialog* calc) { EXPECT_TRUE(Drop(calc, calc, {file})); });
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_calc.Values().m_fSampleBytes, static_cast<float>(row.bytes));
    EXPECT_EQ(m_calc.Values().m_fBars, static_cast<float>(row.bars));
    const double byteRate = static_cast<double>(row.rate) * row.channels * row.bits / 8;
    EXPECT_FLOAT_EQ(m_calc.Values().m_fSampleBpm,
                    static_cast<float>(240.0 * row.bars * byteRate / row.bytes));

    // tq-calc file's way: the facts' fill into an opened record, then the calculation pass.
    audio::SampleFacts facts;
    facts.channels = row.channels;
    facts.rate = row.rate;
    facts.bits = row.bits;
    facts.frames = row.frames;
    facts.seconds = static_cast<double>(row.frames) / row.rate;
    audio::SampleFillResult filled = audio::FillFromFacts(facts, "count.wav");
    ASSERT_TRUE(filled);
    CalculatorValues values;
    values.ApplyOpeningValues();
    audio::FillValues(*filled.fill, values);
    Calculate(values, PitchCompensation{});
    EXPECT_EQ(m_calc.Values().m_fSampleBpm, values.m_fSampleBpm);
}

INSTANTIATE_TEST_SUITE_P(SampleFile, SampleExactCountTest,
                         ::testing::Values(
                             // 250001 x 2 x 2 = 1000004 bytes, 5.67 s: 2 bars, 84.6717 bpm.
                             ExactCountCase{"MillionAndFourBytes", "-r 44100 -c 2 -b 16", 44100,
                                            250001, 2, 16, 1000004, 2},
                             // 1234567 x 1 x 3 = 3703701 bytes, 12.86 s: 8 bars.
                             ExactCountCase{"SevenDigitsOf24Bits", "-r 96000 -c 1 -b 24", 96000,
                                            1234567, 1, 24, 3703701, 8}),
                         RowName());

// The analysis of the samples: a loop of drum and bass gives its bars and its exact tempo, to
// Bytes -> Bpm and to both Source Bpm fields, and the line says so; a song gives its tempo to the
// Source Bpm fields and the line only. Sounds made at a known tempo (testsound/).
class SampleTempoTest : public SampleFileTest {
protected:
    std::filesystem::path Made(const std::string& name, test::Pattern pattern, double bpm,
                               std::int64_t frames, std::int32_t rate = 44100) {
        const auto file = m_folder.File(name);
        EXPECT_TRUE(WriteWavFile(file.string(), MakeSound(pattern, bpm, 2, rate, frames), 2, rate));
        return file;
    }
};

// The line fits its place: its text no wider than the label.
void ExpectLineFits(QDialog* calc) {
    QWidget* line = Control(calc, IDC_CALC_SAMPLE_LINE);
    ASSERT_NE(line, nullptr);
    EXPECT_LE(line->fontMetrics().horizontalAdvance(Text(calc, IDC_CALC_SAMPLE_LINE)),
              line->width());
    EXPECT_EQ(line->accessibleName(), "Loaded sample");
}

TEST_F(SampleTempoTest, LoopOfTwoBarsAt174FillsItsBarsAndTempo) {
    // 8 beats at 174 bpm: 8 x 60 / 174 s.
    const auto loop =
        Made("break.wav", test::Pattern::TwoStep, 174, std::llround(8 * 60.0 * 44100 / 174));
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_BARS, "3");
        EXPECT_TRUE(Drop(calc, calc, {loop}));
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), "2");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "174");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "174");
        EXPECT_EQ(Text(calc, IDC_CALC_STRETCH_SOURCE_BPM), "174");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE), "break.wav: 2 bars, 174 bpm");
        ExpectLineFits(calc);
        EXPECT_FALSE(BusyCursorShown()) << "the busy pointer outlived the load";
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_calc.Values().m_fBars, 2.0f);
}

// The line and the Source Bpm fields show the analysis's tempo. A loop of one bar made at 174 bpm
// and trimmed to whole frames, 60828 at 44100 Hz (174 bpm gives 240 x 44100 / 174 = 60827.59),
// whose analysis gives 174 (a worker that answers so): 174 on the line and in both Source Bpm
// fields; Bytes -> Bpm gives the tempo of the exact bytes, 240 x 44100 / 60828 = 173.9988, which
// shows as 173.999.
TEST_F(SampleTempoTest, LoopShowsTheTempoTheAnalysisGives) {
    const auto loop = Sox("typed.wav", "-r 44100 -c 2 -b 16", 44100, 60828);
    std::ofstream(loop.string() + ".tempo")
        << "tempo 174\nbeats 4\nbars 1\nloop 1\nbeat 1\nmusic 173.6\nsource length\n";
    worker::WorkerOptions options = TestReader();
    options.program = TQ_TEST_FAKE_WORKER;
    m_calc.UseSampleReader(options);
    RunCalc([&](QDialog* calc) {
        EXPECT_TRUE(Drop(calc, calc, {loop}));
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE), "typed.wav: 1 bar, 174 bpm");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "174");
        EXPECT_EQ(Text(calc, IDC_CALC_STRETCH_SOURCE_BPM), "174");
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), "1");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "173.999");
    });
    EXPECT_TRUE(Messages().empty());
}

// A long name is shortened in the middle, so that the line still fits; the widest line, of a
// song whose rate is not listed and whose analysis was cut short, fits too (at 1.5x and 2x in
// the desktop_hidpi_layout runs, which take the tests named *Layout*).
TEST_F(SampleTempoTest, LineLayoutFitsALongNameAndTheWidestLine) {
    const std::string name = "a very long name of a drum loop from a sample library, take 12.wav";
    const auto loop = Made(name, test::Pattern::TwoStep, 174, std::llround(8 * 60.0 * 44100 / 174));
    RunCalc([&](QDialog* calc) {
        EXPECT_TRUE(Drop(calc, calc, {loop}));
        // 13 bytes of the start, "...", the last 12 bytes.
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE),
                  "a very long n... take 12.wav: 2 bars, 174 bpm");
        ExpectLineFits(calc);
        Control(calc, IDC_CALC_SAMPLE_LINE)
            ->setProperty("text", QString::fromStdString(
                                      "a very long n... take 12.wav: not a loop, 127.888 bpm "
                                      "from the music; 12000 Hz not listed; not analysed"));
        ExpectLineFits(calc);
    });
}

TEST_F(SampleTempoTest, HalfABarGivesAFractionOfABar) {
    // 2 beats at 140 bpm: 2 x 60 / 140 s = 37800 frames exactly, half a bar.
    const auto half = Made("half.wav", test::Pattern::FourFloor, 140, 37800);
    RunCalc([&](QDialog* calc) {
        EXPECT_TRUE(Drop(calc, calc, {half}));
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), "0.5");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "140");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE), "half.wav: 0.5 bars, 140 bpm");
        PressKeyIn(calc, Qt::Key_Return); // Calc takes the half bar as it stands
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "140");
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SampleTempoTest, SongFillsTheSourceBpmFieldsAndItsLengthButNoBars) {
    // 30 s of a backbeat at 127.8 bpm: 63.9 beats, no whole number of them.
    const auto song = Made("song.wav", test::Pattern::Backbeat, 127.8, 30 * 22050, 22050);
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_BARS, "3");
        Type(calc, IDC_CALC_SAMPLE_BYTES, "1000");
        PressKeyIn(calc, Qt::Key_Return);
        EXPECT_TRUE(Drop(calc, calc, {song}));
        const QString source = Text(calc, IDC_CALC_PITCH_SOURCE_BPM);
        EXPECT_NEAR(source.toDouble(), 127.8, 127.8 * 0.02);
        EXPECT_EQ(Text(calc, IDC_CALC_STRETCH_SOURCE_BPM), source);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE),
                  "song.wav: not a loop, " + source + " bpm from the music");
        ExpectLineFits(calc);
        // Size of a Wav file takes the song: 22050 x 30 x 2 x 2 bytes. Bytes -> Bpm, whose tempo
        // needs a bar count, is emptied: no typed bars and no bytes of before remain.
        EXPECT_EQ(Text(calc, IDC_CALC_WAV_SECONDS), "30");
        EXPECT_EQ(Text(calc, IDC_CALC_WAV_SIZE), "2646000");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), "1");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "0");
    });
    EXPECT_TRUE(Messages().empty());
}

// A FLAC file cut to 40 % of its bytes, as a broken download leaves it, from `wav`; and the
// seconds of it that decode, counted by sox (libFLAC, as libsndfile) from its raw 16-bit output.
std::filesystem::path CutFlac(const std::filesystem::path& wav, double& decodedSeconds) {
    const std::string whole = wav.string() + ".flac";
    const std::string cut = wav.string() + "-cut.flac";
    const std::string raw = wav.string() + ".raw";
    EXPECT_EQ(std::system(("sox '" + wav.string() + "' '" + whole + "'").c_str()), 0);
    std::vector<std::byte> bytes = ReadBytes(whole);
    bytes.resize(bytes.size() * 2 / 5);
    WriteBytes(cut, bytes);
    (void)std::system(
        ("sox '" + cut + "' -t raw -e signed -b 16 '" + raw + "' 2>/dev/null").c_str());
    decodedSeconds = static_cast<double>(std::filesystem::file_size(raw)) / 4 / 44100;
    return cut;
}

// A damaged file (its decoding ends before its header's length): the tempo of the music of the
// part that decoded goes into the Source Bpm fields, as a song's does, and the line says how
// much decoded; the format's calculators, whose figures need the length, are left alone. A
// damaged file whose decoded part shows no beat gives nothing, and a message says why.
TEST_F(SampleTempoTest, DamagedFileGivesTheTempoOfWhatDecodedAndSaysSo) {
    // Eight bars of house at 126 bpm, stereo: 32 x 60 / 126 = 15.2381 s.
    const std::int64_t frames = std::llround(32 * 60.0 * 44100 / 126);
    double decoded = 0;
    const auto broken = CutFlac(Made("eight.wav", test::Pattern::FourFloor, 126, frames), decoded);
    ASSERT_GT(decoded, 0);
    double sineDecoded = 0;
    const auto sine = m_folder.File("sine.wav");
    ASSERT_TRUE(WriteWithSox("-r 44100 -c 2 -b 16", sine, 44100, 8 * 44100));
    const auto brokenSine = CutFlac(sine, sineDecoded);
    RunCalc([&](QDialog* calc) {
        const auto before = Snapshot(calc);
        EXPECT_TRUE(Drop(calc, calc, {broken}));
        const QString source = Text(calc, IDC_CALC_PITCH_SOURCE_BPM);
        EXPECT_NEAR(source.toDouble(), 126, 126 * 0.02);
        const std::string line =
            "eight.wav-cut.flac: not a loop, " + source.toStdString() +
            " bpm from the music; damaged: " + FloatToFieldText(static_cast<float>(decoded)) +
            " s of " + FloatToFieldText(static_cast<float>(frames / 44100.0)) + " s decoded";
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE).toStdString(), line);
        auto after = Snapshot(calc);
        auto expected = before;
        for (const int field : {IDC_CALC_PITCH_SOURCE_BPM, IDC_CALC_STRETCH_SOURCE_BPM}) {
            after.erase(QString::number(field));
            expected.erase(QString::number(field));
        }
        EXPECT_EQ(after, expected) << "a calculator took the length of a damaged file";

        const auto shown = Snapshot(calc);
        EXPECT_TRUE(Drop(calc, calc, {brokenSine}));
        EXPECT_EQ(Snapshot(calc), shown);
    });
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_TRUE(m_boxes.boxes[0].text.starts_with(brokenSine.string() +
                                                  ": it is damaged or cut short: only "))
        << m_boxes.boxes[0].text;
    EXPECT_TRUE(m_boxes.boxes[0].text.ends_with("and that part shows no beat"));
}

// A rate the lists do not hold: the tempo still goes into the Source Bpm fields and the line,
// which says why the format's calculators were left alone.
TEST_F(SampleTempoTest, UnlistedRateGivesItsTempoOnly) {
    // 8 beats at 180 bpm at 12000 Hz: 8 x 60 / 180 s = 32000 frames exactly.
    const auto odd = Made("odd.wav", test::Pattern::TwoStep, 180, 32000, 12000);
    RunCalc([&](QDialog* calc) {
        EXPECT_TRUE(Drop(calc, calc, {odd}));
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_WAV_SECONDS), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "180");
        EXPECT_EQ(Text(calc, IDC_CALC_STRETCH_SOURCE_BPM), "180");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE),
                  "odd.wav: 2 bars, 180 bpm; 12000 Hz not listed");
        ExpectLineFits(calc);
    });
    EXPECT_TRUE(Messages().empty());
}

// No power of two puts a 1-second sample into [80, 160), and a sine shows no beat: no tempo, and
// the bars typed before go, so that Bytes -> Bpm shows none either (not 240 x 3 / 1 = 720).
TEST_F(SampleFileTest, NoTempoWhenNoPowerOfTwoFits) {
    const auto beat = Sox("beat.wav", "-r 48000 -c 1 -b 16", 48000, 48000);
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_BARS, "3");
        EXPECT_TRUE(Drop(calc, calc, {beat}));
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), "1");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_WAV_SIZE), "96000"); // 48000 x 1 x 16 / 8 x 1
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "0");
    });
}

// Refused files: the message, captioned as every message of the program, and no field changed.
struct RefusalCase {
    const char* name;
    const char* file;
    const char* options; // sox's; null: the file holds `text`
    std::int32_t rate;
    const char* text;
    const char* reason; // the message after "<file>: "
    friend void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }
};

const RefusalCase kRefusalCases[] = {
    {"SixChannels", "six.wav", "-r 44100 -c 6 -b 16", 44100, nullptr,
     "it has 6 channels; the calculators take mono and stereo samples."},
    {"RateNotInTheList", "odd.wav", "-r 12000 -c 2 -b 16", 12000, nullptr,
     "its sample rate of 12000 Hz is not in the Sample Rate list."},
    {"NotASoundFile", "notes.wav", nullptr, 0, "120 bpm, four bars\n", "Format not recognised."},
};

class SampleRefusalTest : public SampleFileTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SampleRefusalTest, ShowsTheReasonAndChangesNothing) {
    const RefusalCase& row = GetParam();
    std::filesystem::path file;
    if (row.options != nullptr) {
        file = Sox(row.file, row.options, row.rate, row.rate);
    } else {
        file = m_folder.File(row.file);
        WriteBytes(file, Bytes(row.text));
    }
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_SAMPLE_BYTES, "44100");
        Choose(calc, IDC_CALC_SAMPLE_BITS, "8");
        Choose(calc, IDC_CALC_SAMPLE_CHANNELS, "Mono");
        Choose(calc, IDC_CALC_SAMPLE_RATE, "11025");
        Type(calc, IDC_CALC_WAV_SECONDS, "2.5");
        Type(calc, IDC_CALC_BARS, "4");
        const auto before = Snapshot(calc);
        EXPECT_TRUE(Drop(calc, calc, {file}));
        EXPECT_EQ(Snapshot(calc), before);
    });
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, file.string() + ": " + row.reason);
    EXPECT_EQ(m_boxes.boxes[0].caption, ApplicationName());
    EXPECT_TRUE(m_boxes.boxes[0].warningIcon);
    EXPECT_FLOAT_EQ(m_calc.Values().m_fSampleBytes, 0.0f) << "no Calc ran";
}

INSTANTIATE_TEST_SUITE_P(SampleFile, SampleRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         RowName());

// Ctrl+O: the file dialog, sound files first and all files second; the file chosen is loaded.
TEST_F(SampleFileTest, CtrlOOpensTheFileDialog) {
    const auto loop = Loop();
    bool opened = false;
    RunCalc([&](QDialog* calc) {
        WhenFileDialogOpen([&](QFileDialog* dialog) {
            opened = true;
            EXPECT_EQ(dialog->windowTitle(), "Open sample file");
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            const QStringList filters = dialog->nameFilters();
            ASSERT_EQ(filters.size(), 2);
            EXPECT_TRUE(filters[0].startsWith("Sound files (")) << filters[0].toStdString();
            for (const char* pattern :
                 {"*.wav", "*.aiff", "*.aif", "*.flac", "*.ogg", "*.caf", "*.w64", "*.rf64"}) {
                EXPECT_TRUE(filters[0].split(QRegularExpression("[ ()]")).contains(pattern))
                    << pattern;
            }
            EXPECT_EQ(filters[1], "All files (*)");
            EXPECT_EQ(dialog->selectedNameFilter(), filters[0]);
            EXPECT_EQ(dialog->parentWidget(), calc) << "owned by the calculator window";
            EXPECT_TRUE(dialog->isModal());
            dialog->selectFile(QString::fromStdString(loop.string()));
            // The user presses Enter: the Open button, the dialog's default.
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        PressKeyIn(calc, Qt::Key_O, Qt::ControlModifier);
        ProcessEvents();
        WaitForLoad();
        EXPECT_TRUE(opened);
        ExpectLoopShown(calc);
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SampleFileTest, CancelledFileDialogChangesNothing) {
    RunCalc([&](QDialog* calc) {
        const auto before = Snapshot(calc);
        bool opened = false;
        WhenFileDialogOpen([&](QFileDialog* dialog) {
            opened = true;
            dialog->reject();
        });
        PressKeyIn(calc, Qt::Key_O, Qt::ControlModifier);
        ProcessEvents();
        EXPECT_TRUE(opened);
        EXPECT_EQ(Snapshot(calc), before);
    });
    EXPECT_TRUE(Messages().empty());
}

// A file on which libsndfile never finishes reading the header is refused once the reader's
// time is up; the window goes on and no field changes.
TEST_F(SampleFileTest, HeaderThatNeverEndsIsRefusedInTime) {
    const auto stuck = m_folder.File("stuck.wav");
    WriteBytes(stuck, StuckHeaderWav());
    RunCalc([&](QDialog* calc) {
        const auto before = Snapshot(calc);
        WhenFileDialogOpen([&](QFileDialog* dialog) {
            dialog->selectFile(QString::fromStdString(stuck.string()));
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        PressKeyIn(calc, Qt::Key_O, Qt::ControlModifier);
        ProcessEvents();
        WaitForLoad();
        EXPECT_EQ(Snapshot(calc), before);
    });
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text,
              stuck.string() + ": reading its header did not end within 1 second of processor "
                               "time; the file is likely broken");
    EXPECT_EQ(m_boxes.boxes[0].caption, ApplicationName());
}

// "Open sample file..." stands in the system menu before the About entry, after a separator.
TEST_F(SampleFileTest, SystemMenuOpensTheFileDialog) {
    const auto loop = Loop();
    bool opened = false;
    RunCalc([&](QDialog* calc) {
        WhenFileDialogOpen([&](QFileDialog* dialog) {
            opened = true;
            dialog->selectFile(QString::fromStdString(loop.string()));
            // The user presses Enter: the Open button, the dialog's default.
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        auto* poll = new QTimer;
        poll->setInterval(2);
        QObject::connect(poll, &QTimer::timeout, [poll] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible()) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            QAction* open = nullptr;
            const QList<QAction*> actions = menu->actions();
            for (qsizetype i = 1; i < actions.size(); ++i) {
                if (actions[i]->text() == "&Open sample file...\tCtrl+O") {
                    open = actions[i];
                    EXPECT_TRUE(actions[i - 1]->isSeparator());
                }
            }
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(actions.back()->text(), "&About TQ...");
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(open).center());
        });
        poll->start();
        PressKeyIn(calc, Qt::Key_Space, Qt::AltModifier);
        ProcessEvents();
        WaitForLoad();
        EXPECT_TRUE(opened);
        ExpectLoopShown(calc);
    });
}

// The lists' new items at their ends, each chosen by a user through its dropped-down list at
// the template's height.
TEST_F(SampleFileTest, NewListItemsCanBeChosen) {
    RunCalc([&](QDialog* calc) {
        for (const int id : {IDC_CALC_WAV_RATE, IDC_CALC_SAMPLE_RATE}) {
            Choose(calc, id, "192000");
            EXPECT_EQ(Text(calc, id), "192000");
            auto* list = Control<QComboBox>(calc, id);
            ASSERT_NE(list, nullptr);
            list->showPopup();
            ProcessEvents();
            QAbstractItemView* view = list->view();
            const QRect shown = view->viewport()->rect();
            for (int row = 0; row < list->count(); ++row) {
                // Rows as wide as the widest the view ever had may pass its right edge; what
                // must fit is each row's height, with no scrolling, and each item's text.
                const QRect item = view->visualRect(list->model()->index(row, 0));
                EXPECT_TRUE(item.top() >= shown.top() && item.bottom() <= shown.bottom())
                    << id << " item " << row << " is not shown whole";
                EXPECT_LE(view->fontMetrics().horizontalAdvance(list->itemText(row)), shown.width())
                    << id << " item " << row;
            }
            list->hidePopup();
        }
        for (const int id : {IDC_CALC_WAV_BITS, IDC_CALC_SAMPLE_BITS}) {
            Choose(calc, id, "32");
            EXPECT_EQ(Text(calc, id), "32");
            Choose(calc, id, "24");
            EXPECT_EQ(Text(calc, id), "24");
        }
        // 2 s of 24-bit stereo at 192000 Hz: 192000 x 2 x 24 / 8 x 2 = 2304000 bytes.
        Type(calc, IDC_CALC_WAV_SECONDS, "2");
        Choose(calc, IDC_CALC_WAV_CHANNELS, "Stereo");
        PressKeyIn(calc, Qt::Key_Return);
        EXPECT_EQ(Text(calc, IDC_CALC_WAV_SIZE), "2304000");
    });
}

// A file whose header keeps the reader busy: the window paints and takes typed keys meanwhile
// (they are queued as the window system queues them), and Escape stops the reading, not the
// window. Nothing changes but what was typed; no message, and the busy worker is gone.
TEST_F(SampleFileTest, WindowGoesOnWhileAFileIsReadAndEscapeStopsIt) {
    const auto stuck = m_folder.File("stuck.wav");
    WriteBytes(stuck, StuckHeaderWav());
    worker::WorkerOptions options = TestReader();
    options.cpuSeconds = 600; // busy for as long as the test likes
    m_calc.UseSampleReader(options);
    RunCalc([&](QDialog* calc) {
        const auto before = Snapshot(calc);
        ASSERT_TRUE(DropFiles(calc, calc, {stuck}));
        ASSERT_TRUE(m_calc.SampleLoading());
        EXPECT_TRUE(BusyCursorShown());

        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                paints += event->type() == QEvent::Paint ? 1 : 0;
                return false;
            }
        } counter;
        calc->installEventFilter(&counter);
        QLineEdit* field = Control<QLineEdit>(calc, IDC_CALC_PITCH_SOURCE_BPM);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        for (const char* key : {"1", "2", "8"}) {
            QCoreApplication::postEvent(field,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_1 + (key[0] - '1'),
                                                      Qt::NoModifier, QString::fromLatin1(key)));
        }
        calc->update();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        calc->removeEventFilter(&counter);
        EXPECT_GT(counter.paints, 0) << "the window did not paint during the read";
        EXPECT_EQ(field->text(), "128") << "typed keys were lost";
        EXPECT_TRUE(m_calc.SampleLoading());

        PressKeyIn(calc, Qt::Key_Escape);
        ProcessEvents();
        EXPECT_FALSE(m_calc.SampleLoading());
        EXPECT_FALSE(BusyCursorShown());
        EXPECT_EQ(ActiveDialog(kCalcTemplateId), calc) << "Escape closed the window";
        auto after = Snapshot(calc);
        after[QString::number(IDC_CALC_PITCH_SOURCE_BPM)] =
            before.at(QString::number(IDC_CALC_PITCH_SOURCE_BPM));
        EXPECT_EQ(after, before);
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(ChildrenAfter(std::chrono::seconds(5)).empty()) << "the busy worker was left";
}

// A second load while the first is read: the first is given up, the second shown.
TEST_F(SampleFileTest, SecondLoadCancelsTheFirst) {
    const auto stuck = m_folder.File("stuck.wav");
    WriteBytes(stuck, StuckHeaderWav());
    const auto loop = Loop();
    worker::WorkerOptions options = TestReader();
    options.cpuSeconds = 600;
    m_calc.UseSampleReader(options);
    RunCalc([&](QDialog* calc) {
        ASSERT_TRUE(DropFiles(calc, calc, {stuck}));
        ASSERT_TRUE(m_calc.SampleLoading());
        EXPECT_TRUE(Drop(calc, calc, {loop}));
        ExpectLoopShown(calc);
    });
    EXPECT_TRUE(Messages().empty());
}

// No answer within the wall-clock bound (a hung disk; here a worker that never answers): the
// message says the file could not be read in time, not that it is broken.
TEST_F(SampleFileTest, NoAnswerInTimeIsNotCalledBroken) {
    const auto loop = Loop();
    const auto hung = m_folder.File("hung-worker");
    {
        std::ofstream script(hung);
        script << "#!/bin/sh\nexec sleep 60\n";
    }
    std::filesystem::permissions(hung, std::filesystem::perms::owner_all);
    worker::WorkerOptions options = TestReader();
    options.program = hung.string();
    options.wallLimit = std::chrono::milliseconds(300);
    m_calc.UseSampleReader(options);
    RunCalc([&](QDialog* calc) {
        const auto before = Snapshot(calc);
        EXPECT_TRUE(Drop(calc, calc, {loop}));
        EXPECT_EQ(Snapshot(calc), before);
    });
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text,
              loop.string() + ": its header could not be read in time (no answer within 300 ms; "
                              "the disk may be slow or not answering)");
}

// A worker program that cannot start (here a stand-in that says what the system's loader says of
// a broken library, and exits as it does): the message says that the sound-file reader could not
// start and why, not that the file is broken.
TEST_F(SampleFileTest, ReaderThatCannotStartIsNotCalledBroken) {
    const auto loop = Loop();
    const auto broken = m_folder.File("broken-worker");
    const std::string loader = "tq-worker: error while loading shared libraries: "
                               "libkissfft-float.so.131: file too short";
    {
        std::ofstream script(broken);
        script << "#!/bin/sh\necho '" << loader << "' >&2\nexit 127\n";
    }
    std::filesystem::permissions(broken, std::filesystem::perms::owner_all);
    worker::WorkerOptions options = TestReader();
    options.program = broken.string();
    m_calc.UseSampleReader(options);
    RunCalc([&](QDialog* calc) {
        const auto before = Snapshot(calc);
        EXPECT_TRUE(Drop(calc, calc, {loop}));
        EXPECT_EQ(Snapshot(calc), before);
    });
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, loop.string() +
                                         ": its header could not be read, as the "
                                         "sound-file reader could not start (" +
                                         loader + ")");
}

// A dropped file whose name is not valid UTF-8: the desktop gives its bytes percent-encoded in
// the address, and those bytes are the name that is loaded. The message of a refused one shows
// the bytes escaped.
TEST_F(SampleFileTest, DroppedNameThatIsNotUtf8IsLoaded) {
    const auto loop = Loop();
    const std::string raw = m_folder.path().string() + "/loop\xff\xfe.wav";
    std::filesystem::copy_file(loop, raw);
    const std::string missing = m_folder.path().string() + "/gone\xff\x1b.wav";
    const auto dropBytes = [](QDialog* calc, const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromEncoded("file://" +
                                        QByteArray::fromStdString(path).toPercentEncoding("/"))});
        const QPoint at = calc->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(calc->windowHandle(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(calc->windowHandle(), &drop);
        ProcessEvents();
    };
    RunCalc([&](QDialog* calc) {
        dropBytes(calc, raw);
        WaitForLoad();
        ExpectLoopShown(calc);
        dropBytes(calc, missing);
        WaitForLoad();
    });
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    const std::string shown = m_folder.path().string() + "/gone\\xff\\x1b.wav: ";
    EXPECT_TRUE(m_boxes.boxes[0].text.starts_with(shown)) << m_boxes.boxes[0].text;
}

} // namespace
} // namespace tq::test

namespace tq::test {
namespace {

// A load starts clean: the +12 semitones set for an earlier sample would double this loop's
// tempo (120 -> 240 bpm) without a word. The caption names the file after the program's own.
TEST_F(SampleFileTest, LoadResetsThePitchModificationAndNamesTheFile) {
    const auto loop = Loop();
    RunCalc([&](QDialog* calc) {
        EXPECT_EQ(calc->windowTitle(), "Tempolar ( www.varnok.example )");
        WhenOpen(kPitchModTemplateId, [](QDialog* dialog) {
            Type(dialog, IDC_PITCH_SEMITONES, "12");
            PressKeyIn(dialog, Qt::Key_Return);
        });
        Click(calc, IDC_CALC_PITCH_MOD);
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_MOD_NOTE), "+12 st");
        EXPECT_TRUE(Drop(calc, calc, {loop}));
        ExpectLoopShown(calc);
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_MOD_NOTE), "");
        EXPECT_EQ(calc->windowTitle(), "Tempolar ( www.varnok.example ) - loop.wav");
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_pitchModDlg.Values().m_nSemitones, 0);
    EXPECT_EQ(m_pitchModDlg.Values().m_nCents, 0);
}

} // namespace
} // namespace tq::test
