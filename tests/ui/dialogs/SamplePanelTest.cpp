// The loaded sample's tempo in one click: x2 and /2 (and Ctrl+Up, Ctrl+Down) move it an octave,
// "Use this tempo everywhere" puts it into every tempo input, and the system menu's "Tempo range"
// tells the analysis where to choose, remembered in tq.ini. The analysis's answer is one of the
// test's choosing (a worker that answers what FILE.tempo says and writes the range it was asked
// for into FILE.range).
//
// The loop: 2 bars at 174 bpm, 8 x 60 x 44100 / 174 = 121655 frames of 16-bit stereo, 486620
// bytes. Expected by hand: Bytes -> Bpm = 240 x bars x 176400 / 486620 as a float with six digits
// (1 bar 87.0001, 2 bars 174, 4 bars 348); a loop's tempo as typed, the whole bpm nearest
// 60 x beats x 44100 / 121655 (16 beats: 347.996 -> 348, 4 beats: 86.999 -> 87), which lasts
// 121655 frames to within a frame a bar.
#include "FakeWorkerWindow.h"
#include "SampleFileDriving.h"
#include "res/CalcTemplate.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tq::test {
namespace {

constexpr int kTapTempoTemplateId = 134;

class SamplePanelTest : public FakeWorkerWindowTest {};

// How the octave is moved: a button or its key.
enum class Move { DoubleButton, HalveButton, CtrlUp, CtrlDown };

void MoveOctave(QDialog* calc, Move move) {
    switch (move) {
    case Move::DoubleButton:
        Click(calc, IDC_CALC_DOUBLE);
        break;
    case Move::HalveButton:
        Click(calc, IDC_CALC_HALVE);
        break;
    case Move::CtrlUp:
        PressKeyIn(calc, Qt::Key_Up, Qt::ControlModifier);
        break;
    case Move::CtrlDown:
        PressKeyIn(calc, Qt::Key_Down, Qt::ControlModifier);
        break;
    }
}

struct OctaveStep {
    Move move;
    const char* bars;
    const char* bytesTempo; // Bytes -> Bpm
    const char* tempo;      // both Source Bpm fields
    const char* line;
};

TEST_F(SamplePanelTest, OctaveButtonsAndKeysMoveALoopAndComeBack) {
    const auto loop = Loop();
    const OctaveStep steps[] = {
        {Move::DoubleButton, "4", "348", "348", "loop.wav: 4 bars, 348 bpm"},
        {Move::HalveButton, "2", "174", "174", "loop.wav: 2 bars, 174 bpm"},
        {Move::CtrlDown, "1", "87.0001", "87", "loop.wav: 1 bar, 87 bpm"},
        {Move::CtrlUp, "2", "174", "174", "loop.wav: 2 bars, 174 bpm"},
        {Move::HalveButton, "1", "87.0001", "87", "loop.wav: 1 bar, 87 bpm"},
        {Move::DoubleButton, "2", "174", "174", "loop.wav: 2 bars, 174 bpm"},
    };
    RunCalc([&](QDialog* calc) {
        Load(calc, loop);
        // The buttons are tab stops named for a screen reader.
        EXPECT_EQ(Control(calc, IDC_CALC_DOUBLE)->accessibleName(), "Double tempo");
        EXPECT_EQ(Control(calc, IDC_CALC_HALVE)->accessibleName(), "Halve tempo");
        for (const OctaveStep& step : steps) {
            SCOPED_TRACE(step.line);
            MoveOctave(calc, step.move);
            EXPECT_EQ(Text(calc, IDC_CALC_BARS), step.bars);
            EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), step.bytesTempo);
            EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), step.tempo);
            EXPECT_EQ(Text(calc, IDC_CALC_STRETCH_SOURCE_BPM), step.tempo);
            EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE), step.line);
            EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "486620");
        }
        EXPECT_EQ(calc->windowTitle(), "Tempolar ( www.varnok.example ) - loop.wav");
    });
    EXPECT_TRUE(Messages().empty());
}

// A song's tempo moves alone: its beats follow from its length, and Bytes -> Bpm stays empty.
// Without a sample, the buttons do nothing.
TEST_F(SamplePanelTest, OctaveOfASongAndOfNoSample) {
    const auto song = Sound("song.wav", "-r 22050 -c 1 -b 16", 22050, 661500,
                            "tempo 127.8\nbeats 63.9\nbars 15.975\nloop 0\nbeat 1\nmusic 127.8\n"
                            "source music\n");
    RunCalc([&](QDialog* calc) {
        const auto before = Snapshot(calc);
        Click(calc, IDC_CALC_DOUBLE);
        PressKeyIn(calc, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(Snapshot(calc), before);

        Load(calc, song);
        Click(calc, IDC_CALC_DOUBLE);
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "255.6");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE),
                  "song.wav: not a loop, 255.6 bpm from the music");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "0");
        Click(calc, IDC_CALC_HALVE);
        Click(calc, IDC_CALC_HALVE);
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "63.9");
    });
    EXPECT_TRUE(Messages().empty());
}

// The waveform strip below the calculators, as the window paints it. Inside its frame of one pixel
// the strip is W = 766 pixels wide (512 dialog units = 768 pixels); a line at a fraction f of the
// sample lies at pixel column round(f x (W - 1)) of the inside. The loop is 2 bars: bar lines at
// 0, 1/2 and 1 of the width; at x2 it is 4 bars, one more at 1/4 and 3/4. The song is not a loop:
// 127.8 bpm over 30 s is 63.9 beats, its bar lines every 4 / 63.9 of the width, the last at
// 60 / 63.9 = 0.939, and none at the end: the grid keeps the tempo's spacing.
QImage StripImage(QDialog* calc) {
    QWidget* strip = Control(calc, IDC_CALC_WAVEFORM);
    const QRect inside = strip->geometry().adjusted(1, 1, -1, -1);
    return calc->grab(inside).toImage();
}

bool NearColour(QRgb pixel, std::uint32_t rgb) {
    return std::abs(qRed(pixel) - int((rgb >> 16) & 0xFF)) <= 2 &&
           std::abs(qGreen(pixel) - int((rgb >> 8) & 0xFF)) <= 2 &&
           std::abs(qBlue(pixel) - int(rgb & 0xFF)) <= 2;
}

// How many pixels of the column (and of the one on either side, for the rounding) have the colour.
int ColourInColumns(const QImage& image, double fraction, std::uint32_t rgb) {
    const int centre = int(std::lround(fraction * (image.width() - 1)));
    int count = 0;
    for (int x = std::max(0, centre - 1); x <= std::min(image.width() - 1, centre + 1); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            count += NearColour(image.pixel(x, y), rgb) ? 1 : 0;
        }
    }
    return count;
}

int ColourInStrip(const QImage& image, std::uint32_t rgb) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += NearColour(image.pixel(x, y), rgb) ? 1 : 0;
        }
    }
    return count;
}

TEST_F(SamplePanelTest, WaveformStripShowsTheSampleAndItsGrid) {
    const auto loop = Sound("loop.wav", "-r 44100 -c 2 -b 16", 44100, 121655,
                            (std::string(kLoopTempo) + "peaks -0.5 0.5\n").c_str());
    const auto song = Sound("song.wav", "-r 22050 -c 1 -b 16", 22050, 661500,
                            "tempo 127.8\nbeats 63.9\nbars 15.975\nloop 0\nbeat 1\nmusic 127.8\n"
                            "source music\npeaks -0.25 0.25\n");
    const WaveformColours& colour = kWaveformColours;
    RunCalc([&](QDialog* calc) {
        QWidget* strip = Control(calc, IDC_CALC_WAVEFORM);
        EXPECT_EQ(strip->accessibleName(), "Waveform");
        EXPECT_EQ(strip->accessibleDescription(), "");
        QImage image = StripImage(calc);
        ASSERT_EQ(image.width(), 766);
        EXPECT_EQ(ColourInStrip(image, colour.wave), 0);
        EXPECT_EQ(ColourInStrip(image, colour.bar), 0);
        EXPECT_GT(ColourInStrip(image, colour.ground), 766 * 70);

        Load(calc, loop);
        EXPECT_EQ(strip->accessibleDescription(), "loop.wav, 2 bars at 174 bpm");
        image = StripImage(calc);
        for (const double bar : {0.0, 0.5, 1.0}) {
            EXPECT_GE(ColourInColumns(image, bar, colour.bar), image.height() - 2) << bar;
        }
        EXPECT_EQ(ColourInColumns(image, 0.25, colour.bar), 0);
        EXPECT_GT(ColourInColumns(image, 0.125, colour.beat), 0); // a beat tick
        // Between the lines, the waveform: half the strip's height, -0.5 to 0.5, about its middle.
        const int wave = ColourInColumns(image, 1.0 / 16, colour.wave);
        EXPECT_NEAR(wave, 3 * image.height() / 2, 9);
        EXPECT_TRUE(NearColour(image.pixel(image.width() / 16, image.height() / 2), colour.wave));

        Click(calc, IDC_CALC_DOUBLE); // 4 bars: the grid redraws
        EXPECT_EQ(strip->accessibleDescription(), "loop.wav, 4 bars at 348 bpm");
        image = StripImage(calc);
        for (const double bar : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            EXPECT_GE(ColourInColumns(image, bar, colour.bar), image.height() - 2) << bar;
        }

        Load(calc, song);
        EXPECT_EQ(strip->accessibleDescription(), "song.wav, not a loop, 15.975 bars at 127.8 bpm");
        image = StripImage(calc);
        for (const double bar : {0.0, 4 / 63.9, 56 / 63.9, 60 / 63.9}) {
            EXPECT_GE(ColourInColumns(image, bar, colour.bar), image.height() - 2) << bar;
        }
        // Past the last bar line no other: 3.9 beats of the width stay without one.
        int barsAtTheEnd = 0;
        for (int x = int(std::lround(60 / 63.9 * (image.width() - 1))) + 2; x < image.width();
             ++x) {
            for (int y = 0; y < image.height(); ++y) {
                barsAtTheEnd += NearColour(image.pixel(x, y), colour.bar) ? 1 : 0;
            }
        }
        EXPECT_EQ(barsAtTheEnd, 0);

        Click(calc, IDC_CALC_CLEAR);
        EXPECT_EQ(strip->accessibleDescription(), "");
        image = StripImage(calc);
        EXPECT_EQ(ColourInStrip(image, colour.wave), 0);
        EXPECT_EQ(ColourInStrip(image, colour.bar), 0);
    });
    EXPECT_TRUE(Messages().empty());
}

// Both Source Bpm fields, the bar length's Bpm, the delay's and the LFO's take 174, and Calc
// runs: a bar of 4/4 lasts 4 x 60 / 174 = 1.37931 s, a quarter note 60000 / 174 = 344.828 ms,
// the LFO 174 / 60 = 2.9 Hz.
TEST_F(SamplePanelTest, UseThisTempoEverywhere) {
    const auto loop = Loop();
    RunCalc([&](QDialog* calc) {
        Load(calc, loop);
        Click(calc, IDC_CALC_EVERYWHERE);
        for (const int id : {IDC_CALC_PITCH_SOURCE_BPM, IDC_CALC_STRETCH_SOURCE_BPM,
                             IDC_CALC_BAR_BPM, IDC_CALC_DELAY_BPM, IDC_CALC_LFO_BPM}) {
            EXPECT_EQ(Text(calc, id), "174") << id;
        }
        EXPECT_EQ(Text(calc, IDC_CALC_BAR_SECONDS), "1.37931");
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_4TH), "344.828");
        EXPECT_EQ(Text(calc, IDC_CALC_LFO_HZ), "2.9");
        // After an octave up, the tempo shown is the one sent.
        Click(calc, IDC_CALC_DOUBLE);
        Click(calc, IDC_CALC_EVERYWHERE);
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_BPM), "348");
    });
    EXPECT_TRUE(Messages().empty());
}

// Opens the system menu's "Tempo range" submenu, reports its entries' check marks and clicks the
// entry `pick`.
void PickTempoRange(QDialog* calc, const QString& pick, QStringList& checked) {
    auto* poll = new QTimer;
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, [poll, pick, &checked] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            return;
        }
        if (menu->title() != "Tempo ran&ge") {
            for (QAction* action : menu->actions()) {
                if (action->menu() != nullptr && action->text() == "Tempo ran&ge") {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Right);
                    return;
                }
            }
            ADD_FAILURE() << "no Tempo range in the system menu";
            menu->close();
            poll->stop();
            poll->deleteLater();
            return;
        }
        poll->stop();
        poll->deleteLater();
        checked.clear();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isChecked()) {
                checked << action->text();
            }
            if (action->text() == pick) {
                chosen = action;
            }
        }
        ASSERT_NE(chosen, nullptr) << pick.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(chosen).center());
    });
    poll->start();
    PressKeyIn(calc, Qt::Key_Space, Qt::AltModifier);
    ProcessEvents();
}

// Automatic at first; a choice is written to tq.ini, goes with the next analysis, and is the one
// checked in the next run.
TEST_F(SamplePanelTest, TempoRangeIsRememberedAndAskedFor) {
    const auto loop = Loop();
    QStringList checked;
    RunCalc([&](QDialog* calc) {
        PickTempoRange(calc, "&88-175", checked);
        EXPECT_EQ(checked, QStringList{"&Automatic"});
        Load(calc, loop);
    });
    std::ifstream range(loop.string() + ".range");
    double slowest = 0;
    double fastest = 0;
    range >> slowest >> fastest;
    EXPECT_EQ(slowest, 88.0);
    EXPECT_EQ(fastest, 175.0);
    EXPECT_NE(m_settings->IniText().find("TempoRange=88-175"), std::string::npos)
        << m_settings->IniText();
    RunCalc([&](QDialog* calc) {
        PickTempoRange(calc, "&Automatic", checked);
        EXPECT_EQ(checked, QStringList{"&88-175"});
        Load(calc, loop);
    });
    std::ifstream automatic(loop.string() + ".range");
    automatic >> slowest >> fastest;
    EXPECT_EQ(slowest, 0.0);
    EXPECT_EQ(fastest, 0.0);
}

// Open... and Tap... in the button column do what the menu entries do.
TEST_F(SamplePanelTest, OpenAndTapButtons) {
    const auto loop = Loop();
    bool tapped = false;
    RunCalc([&](QDialog* calc) {
        WhenFileDialogOpen([&](QFileDialog* dialog) {
            dialog->selectFile(QString::fromStdString(loop.string()));
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        Click(calc, IDC_CALC_OPEN);
        ProcessEvents();
        WaitForLoad();
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_LINE), "loop.wav: 2 bars, 174 bpm");
        WhenOpen(kTapTempoTemplateId, [&](QDialog* tap) {
            tapped = true;
            Click(tap, IDCANCEL);
        });
        Click(calc, IDC_CALC_TAP);
    });
    EXPECT_TRUE(tapped);
}

} // namespace
} // namespace tq::test
