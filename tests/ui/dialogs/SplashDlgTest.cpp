// The splash and About window: the first-run splash opened after the calculator window's paint
// and remembered in "SplashOn", the ways it closes (its timer driven through the window's own
// timer, not waited for), the About box from the system menu, and the picture drawn only by the
// first paint.
#include "CalcWindowFixture.h"

#include "ui/dialogs/SplashDlg.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimerEvent>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tq::test {
namespace {

constexpr int kSplashTemplateId = 100;
constexpr int kAutoCloseMs = 3000;

// Answers every splash or About window that opens with a left click, noting what the settings
// file said at that moment.
class SplashWatcher {
public:
    explicit SplashWatcher(const SettingsFolder* settings) : m_settings(settings) {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    int Count() const { return int(m_iniAtOpening.size()); }
    const std::vector<std::string>& IniAtOpening() const { return m_iniAtOpening; }

private:
    void Poll() {
        QDialog* splash = ActiveDialog(kSplashTemplateId);
        if (splash == nullptr || splash->property("tqAnswered").toBool()) {
            return;
        }
        splash->setProperty("tqAnswered", true);
        m_iniAtOpening.push_back(m_settings != nullptr ? m_settings->IniText() : std::string());
        Click(splash);
    }
    const SettingsFolder* m_settings;
    QTimer m_timer;
    std::vector<std::string> m_iniAtOpening;
};

// The window's timers as the event loop holds them.
QList<QAbstractEventDispatcher::TimerInfo> TimersOf(QObject* window) {
    return QAbstractEventDispatcher::instance()->registeredTimers(window);
}

bool FirstPaintDone() {
    return g_pSplashImage == nullptr;
}

// What the window shows on the screen (the platform's copy of its last paint).
QImage Shown(QDialog* dialog) {
    return dialog->screen()->grabWindow(dialog->winId()).toImage();
}

// An 8 x 8 picture of 8 bits whose every pixel is colour 0: pure red.
QByteArray RedBitmap() {
    QByteArray file;
    auto put16 = [&file](std::uint16_t v) { file.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&put16](std::uint32_t v) {
        put16(std::uint16_t(v & 0xFFFF));
        put16(std::uint16_t(v >> 16));
    };
    const std::uint32_t offBits = 14 + 40 + 4;
    file.append("BM");
    put32(offBits + 64);
    put32(0);
    put32(offBits);
    put32(40);
    put32(8); // width
    put32(8); // height
    put16(1);
    put16(8);
    put32(0);  // BI_RGB
    put32(64); // image size
    put32(0);
    put32(0);
    put32(1); // one colour
    put32(0);
    file.append(char(0)).append(char(0)).append(char(0xFF)).append(char(0)); // blue, green, red
    file.append(QByteArray(64, char(0)));
    return file;
}

class SplashTest : public CalcWindowTest {
protected:
    ~SplashTest() override {
        if (m_previousData) {
            qputenv("XDG_DATA_DIRS", *m_previousData);
        } else {
            qunsetenv("XDG_DATA_DIRS");
        }
    }

    // Puts the red picture in a data folder of its own ("tq/" of an $XDG_DATA_DIRS folder), where
    // the bare-name search looks after the program's own folder and the installation's.
    void UseRedPicture() {
        ASSERT_TRUE(QDir(m_pictureFolder.path()).mkpath(QStringLiteral("tq")));
        QFile file(m_pictureFolder.filePath(QStringLiteral("tq/calcsplash.bmp")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(RedBitmap());
        file.close();
        qputenv("XDG_DATA_DIRS", m_pictureFolder.path().toLocal8Bit());
    }

    // A paint of the calculator window, and the check it posts.
    static void PaintAgain(QDialog* calc) {
        calc->repaint();
        ProcessEvents();
    }

    std::optional<QByteArray> m_previousData =
        qEnvironmentVariableIsSet("XDG_DATA_DIRS")
            ? std::optional<QByteArray>(qgetenv("XDG_DATA_DIRS"))
            : std::nullopt;
    QTemporaryDir m_pictureFolder;
};

struct FirstRunCase {
    const char* name;
    const char* ini; // empty: no settings file
    int splashes;
    friend void PrintTo(const FirstRunCase& row, std::ostream* out) { *out << row.name; }
};
const FirstRunCase kFirstRunCases[] = {
    {"NoSettingsFile", "", 1},
    {"SplashOnZero", "[TQ]\nSplashOn=0\n", 1},
    {"SplashOnNotANumber", "[TQ]\nSplashOn=abc\n", 1},
    {"SplashOnOne", "[TQ]\nSplashOn=1\n", 0},
    {"SplashOnTwo", "[TQ]\nSplashOn=2\n", 0},
};

class SplashFirstRunTest : public SplashTest, public ::testing::WithParamInterface<FirstRunCase> {};

// The splash opens over the finished calculator window while "SplashOn" reads 0, "1" is written
// once it has closed, and later paints open nothing.
TEST_P(SplashFirstRunTest, OpensOnlyWhileSplashOnReadsZero) {
    const FirstRunCase& row = GetParam();
    UseSettings(row.ini);
    SplashWatcher watcher(&*m_settings);
    RunCalc([&](QDialog* calc) {
        PaintAgain(calc);
        PaintAgain(calc);
    });
    EXPECT_EQ(watcher.Count(), row.splashes);
    for (const std::string& ini : watcher.IniAtOpening()) {
        EXPECT_EQ(ini, row.ini) << "nothing is written before the splash closes";
    }
    const std::string after = m_settings->IniText();
    if (row.splashes > 0) {
        EXPECT_NE(after.find("SplashOn=1"), std::string::npos) << after;
    } else {
        EXPECT_EQ(after, row.ini);
    }
    EXPECT_EQ(g_pSplashImage, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Settings, SplashFirstRunTest, ::testing::ValuesIn(kFirstRunCases),
                         RowName());

// When "SplashOn" can't be written every paint reads 0 again; the splash still opens only once.
TEST_F(SplashTest, UnwritableSettingsShowTheSplashOnce) {
    m_settings->PointBelowAFile();
    SplashWatcher watcher(nullptr);
    RunCalc([&](QDialog* calc) {
        PaintAgain(calc);
        PaintAgain(calc);
        PaintAgain(calc);
    });
    EXPECT_EQ(watcher.Count(), 1);
}

struct CloseWay {
    const char* name;
    std::function<void(QDialog*)> close;
    friend void PrintTo(const CloseWay& row, std::ostream* out) { *out << row.name; }
};

// The auto-close timer as the window holds it: one timer of 3000 ms.
int AutoCloseTimerId(QDialog* splash) {
    const auto timers = TimersOf(splash);
    EXPECT_EQ(timers.size(), 1);
    if (timers.size() != 1) {
        return 0;
    }
    EXPECT_EQ(timers[0].interval, kAutoCloseMs);
    return timers[0].timerId;
}

const CloseWay kCloseWays[] = {
    {"LeftClick", [](QDialog* splash) { Click(splash); }},
    {"Enter", [](QDialog* splash) { PressKeyIn(splash, Qt::Key_Return); }},
    {"Escape", [](QDialog* splash) { PressKeyIn(splash, Qt::Key_Escape); }},
    {"Timer",
     [](QDialog* splash) {
         const int id = AutoCloseTimerId(splash);
         ASSERT_NE(id, 0);
         QTimerEvent event(id);
         QCoreApplication::sendEvent(splash, &event);
         EXPECT_TRUE(TimersOf(splash).isEmpty()) << "the timer message kills the timer";
     }},
};

class SplashCloseTest : public SplashTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(SplashCloseTest, EndsTheSplashAndWritesSplashOn) {
    UseSettings("");
    bool opened = false;
    WhenOpen(kSplashTemplateId, [&](QDialog* splash) {
        opened = true;
        ASSERT_TRUE(QTest::qWaitFor(FirstPaintDone, 2000));
        EXPECT_EQ(m_settings->IniText(), "");
        GetParam().close(splash);
    });
    RunCalc([&](QDialog* /*calc*/) {
        EXPECT_TRUE(opened) << "the splash came first";
        EXPECT_NE(m_settings->IniText().find("SplashOn=1"), std::string::npos);
    });
    EXPECT_TRUE(opened);
}

INSTANTIATE_TEST_SUITE_P(Ways, SplashCloseTest, ::testing::ValuesIn(kCloseWays), RowName());

struct PictureCase {
    const char* name;
    bool redPicture; // else no picture file: the black default image
    QRgb first;      // client point (1, 1) after the first paint
    friend void PrintTo(const PictureCase& row, std::ostream* out) { *out << row.name; }
};
const PictureCase kPictureCases[] = {
    {"RedPicture", true, qRgb(255, 0, 0)},
    {"MissingPictureShowsBlack", false, qRgb(0, 0, 0)},
};

class SplashPaintTest : public SplashTest, public ::testing::WithParamInterface<PictureCase> {};

// The first paint draws the picture at (1, 1) and releases it; a later paint shows the background
// only and starts the 3000 ms over.
TEST_P(SplashPaintTest, SecondPaintShowsNoPictureAndRestartsTheTimer) {
    const PictureCase& row = GetParam();
    if (row.redPicture) {
        UseRedPicture();
    }
    UseSettings("");
    WhenOpen(kSplashTemplateId, [&](QDialog* splash) {
        ASSERT_TRUE(QTest::qWaitFor(FirstPaintDone, 2000));
        const QImage first = Shown(splash);
        const QRgb background = splash->palette().color(QPalette::Window).rgb();
        // The window draws its thin border itself: client point (x, y) is pixel (x + 1, y + 1).
        EXPECT_EQ(first.pixel(2, 2), row.first);
        EXPECT_EQ(first.pixel(1, 1), background) << "the top-left corner shows the background";

        const int firstTimer = AutoCloseTimerId(splash);
        QTest::qWait(300); // part of the 3000 ms
        const int before = QAbstractEventDispatcher::instance()->remainingTime(firstTimer);
        splash->repaint();
        const int secondTimer = AutoCloseTimerId(splash);
        ASSERT_NE(secondTimer, 0);
        const int after = QAbstractEventDispatcher::instance()->remainingTime(secondTimer);
        EXPECT_GT(after, before + 150) << "the 3000 ms start over";

        EXPECT_EQ(Shown(splash).pixel(2, 2), background);
        Click(splash);
    });
    RunCalc([](QDialog* /*calc*/) {});
}

INSTANTIATE_TEST_SUITE_P(Picture, SplashPaintTest, ::testing::ValuesIn(kPictureCases), RowName());

// The About entry at the end of the system menu, after a separator.
void PickAboutFromSystemMenu(QDialog* calc) {
    PickFromSystemMenu(calc, QStringLiteral("&About TQ..."),
                       [](const QList<QAction*>& actions, qsizetype about) {
                           EXPECT_EQ(about, actions.size() - 1);
                           EXPECT_TRUE(about > 0 && actions[about - 1]->isSeparator());
                       });
}

// The About box never closes by itself: no timer, however often it paints.
TEST_F(SplashTest, AboutFromTheSystemMenuStaysUntilDismissed) {
    UseRedPicture();
    int abouts = 0;
    RunCalc([&](QDialog* calc) {
        WhenOpen(kSplashTemplateId, [&](QDialog* about) {
            ++abouts;
            ASSERT_TRUE(QTest::qWaitFor(FirstPaintDone, 2000));
            EXPECT_EQ(Shown(about).pixel(2, 2), qRgb(255, 0, 0));
            EXPECT_TRUE(TimersOf(about).isEmpty());
            about->repaint();
            EXPECT_TRUE(TimersOf(about).isEmpty());
            EXPECT_EQ(ActiveDialog(kSplashTemplateId), about) << "still open";
            PressKeyIn(about, Qt::Key_Return);
        });
        PickAboutFromSystemMenu(calc);
    });
    EXPECT_EQ(abouts, 1);
    EXPECT_EQ(m_settings->IniText(), kIniSplashShown) << "About writes no setting";
}

// A press on the thin border is outside the client area and ends nothing; a press at client
// point (0, 0) ends the window.
TEST_F(SplashTest, PressOnTheBorderLeavesTheAboutBoxOpen) {
    int abouts = 0;
    bool openAfterBorderPresses = false;
    RunCalc([&](QDialog* calc) {
        WhenOpen(kSplashTemplateId, [&](QDialog* about) {
            ++abouts;
            ASSERT_TRUE(QTest::qWaitFor(FirstPaintDone, 2000));
            // (QTest takes the point 0, 0 for the widget's centre.)
            ClickAt(about, 0, about->height() / 2);
            ClickAt(about, about->width() / 2, 0);
            ClickAt(about, about->width() - 1, about->height() - 1);
            // A window that has ended is gone once its loop returns, and this call with it.
            QTimer::singleShot(50, about, [&, about] {
                openAfterBorderPresses = true;
                ClickAt(about, 1, 1);
            });
        });
        PickAboutFromSystemMenu(calc);
    });
    EXPECT_EQ(abouts, 1);
    EXPECT_TRUE(openAfterBorderPresses);
}

} // namespace
} // namespace tq::test
