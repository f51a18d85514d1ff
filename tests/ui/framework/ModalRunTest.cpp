// Modal runs: owner, placement and modality, openings that end at once, timers, painting and the
// work a paint posts, clicks in the client area, icons.
#include "DialogHarness.h"

#include "platform/qt/Placement.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace tq::test {
namespace {

// The right and bottom edges come from the width and height because QRect::right() and bottom()
// name the last pixel inside, while Rect's edges lie just past it. A 1280 x 760 area at the origin
// gives {0, 0, 1280, 760}; right() would give 1279.
Rect ToRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Asks the screen at each call, since a QScreen exists only once the application object does; a
// global set up at load time could not hold this.
Rect WorkArea() {
    return ToRect(QGuiApplication::primaryScreen()->availableGeometry());
}

// Like the program's side dialogs: built before the toolkit's application exists, its window made
// anew at every opening while the object and its record stay.
TestDialog g_builtBeforeTheApplication;

TEST(ModalRun, AStaticDialogObjectOpensAgainAndKeepsItsRecord) {
    TestDialog& dialog = g_builtBeforeTheApplication;
    const int result = RunScript(dialog, [&](QDialog* window) {
        Control<QLineEdit>(window, kAmount)->setText("8.5");
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    // 8.5 is exact in binary, so the float can be compared for equality.
    EXPECT_EQ(dialog.rec.fAmount, 8.5f);
    EXPECT_EQ(dialog.Window(), nullptr);
    RunScript(dialog, [&](QDialog* window) {
        // The first window is gone by now, so the text can only have come back from the record.
        EXPECT_EQ(Control<QLineEdit>(window, kAmount)->text(), "8.5");
        EXPECT_EQ(dialog.DoModal(), -1); // one run at a time
    });
}

TEST(ModalRun, AWindowWithoutOwnerOpensCentredInTheWorkArea) {
    TestDialog dialog;
    RunScript(dialog, [&](QDialog* window) {
        EXPECT_EQ(window->parentWidget(), nullptr);
        // The work area is passed twice: as the rectangle to centre on and as the bounds to stay
        // within. A 663 x 400 window in 1280 x 760 lands at 640 - 331 = 309 and 380 - 200 = 180.
        const Point expected =
            qt::CentredPosition(WorkArea(), window->width(), window->height(), WorkArea());
        EXPECT_EQ(window->pos(), QPoint(expected.x, expected.y));
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    });
}

TEST(ModalRun, ADialogOpenedFromAnotherIsOwnedCentredAndGivesTheActivationBack) {
    TestDialog outer;
    TestDialog inner(NoDefaultTemplate());
    QDialog* outerWindow = nullptr;
    int innerResult = 0;
    // Runs inside the click the outer script makes, so outerWindow is already set when the inner
    // script reads it.
    outer.handlers[kGo] = [&] {
        innerResult = RunScript(inner, [&](QDialog* innerWindow) {
            EXPECT_EQ(innerWindow->parentWidget(), outerWindow);
            EXPECT_EQ(QApplication::activeModalWidget(), innerWindow);
            // Centred on the owner's frame, title bar and borders included, but still kept inside
            // the work area.
            const Point expected =
                qt::CentredPosition(ToRect(outerWindow->frameGeometry()), innerWindow->width(),
                                    innerWindow->height(), WorkArea());
            EXPECT_EQ(innerWindow->pos(), QPoint(expected.x, expected.y));
            // The owner takes no input but is not drawn greyed.
            EXPECT_TRUE(outerWindow->isEnabled());
            QTest::keyClick(innerWindow->focusWidget(), Qt::Key_Escape);
        });
    };
    RunScript(outer, [&](QDialog* window) {
        outerWindow = window;
        // The click is delivered synchronously and the handler blocks for the whole inner run, so
        // innerResult is final on the next line.
        QTest::mouseClick(Control(window, kGo), Qt::LeftButton);
        EXPECT_EQ(innerResult, IDCANCEL);
        // Activation returns through window system events, hence the wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000));
        EXPECT_EQ(QApplication::activeModalWidget(), window);
    });
    EXPECT_EQ(inner.Window(), nullptr);
}

TEST(ModalRun, AnOpeningThatEndsTheDialogReturnsItsResultWithoutShowingIt) {
    TestDialog dialog;
    dialog.afterInit = [&] { dialog.EndDialog(5); };
    // The script is itself the check: it fails the test if it ever runs. 5 differs from -1, the
    // result of a run that does not open.
    EXPECT_EQ(RunScript(dialog, [](QDialog*) { ADD_FAILURE() << "shown"; }), 5);
    EXPECT_EQ(dialog.Window(), nullptr);
}

TEST(ModalRun, ATemplateWhoseListsCannotBeFilledDoesNotOpen) {
    TestDialog dialog(BadListTemplate());
    // Tells a failure before the initialisation from one after it, as the result alone would not.
    bool initialised = false;
    dialog.afterInit = [&] { initialised = true; };
    EXPECT_EQ(RunScript(dialog, [](QDialog*) { ADD_FAILURE() << "shown"; }), -1);
    EXPECT_FALSE(initialised);
}

TEST(Timers, TickByNumberReplaceAndStop) {
    TestDialog dialog(PictureTemplate());
    RunScript(dialog, [&](QDialog*) {
        DialogWindow& dw = *dialog.Window();
        // Number 0 is refused, and 0 is also the failure result; a timer that starts returns its
        // own number.
        EXPECT_EQ(dw.SetTimer(0, 10), 0u);
        EXPECT_EQ(dw.SetTimer(3, 10), 3u);
        // Two ticks show that the timer repeats.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.timerTicks.size() >= 2; }, 2000));
        EXPECT_TRUE(dw.KillTimer(3));
        EXPECT_FALSE(dw.KillTimer(3));
        // Setting a running timer again replaces it: a long one made short ticks soon.
        dialog.timerTicks.clear();
        // 600000 ms is ten minutes, far past the 2 s wait, so a tick in time proves that the
        // second call took over.
        dw.SetTimer(4, 600000);
        dw.SetTimer(4, 10);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.timerTicks.empty(); }, 2000));
        EXPECT_EQ(dialog.timerTicks.front(), 4u);
        EXPECT_TRUE(dw.KillTimer(4));
    });
}

// A 32 x 32 icon: red at its top-left pixel, transparent elsewhere; and a 16 x 16 image.
constexpr std::uint32_t kIconPalette[] = {0xFFFF0000u, 0xFF00FF00u};
// An 'a' takes the first palette entry and a dot leaves the pixel transparent. The views point at
// string literals, so they stay valid after the lambda returns.
const std::array<std::string_view, 32> kBigRows = [] {
    std::array<std::string_view, 32> rows{};
    rows.fill("................................");
    rows[0] = "a...............................";
    return rows;
}();
const std::array<std::string_view, 16> kSmallRows = [] {
    std::array<std::string_view, 16> rows{};
    rows.fill("bbbbbbbbbbbbbbbb");
    return rows;
}();
const IconImage kIconImages[] = {{32, kIconPalette, kBigRows}, {16, kIconPalette, kSmallRows}};
const IconResource kIcon{128, kIconImages, {}};

TEST(Painting, PaintsThroughOnePainterInsideTheClientArea) {
    TestDialog dialog(PictureTemplate());
    bool hadContext = false;
    dialog.onPaint = [&] {
        // Two calls within one paint must give the same painter.
        hadContext = dialog.Window()->PaintDC() != nullptr &&
                     dialog.Window()->PaintDC() == dialog.Window()->PaintDC();
        dialog.Window()->DrawIcon(10, 20, kIcon);
    };
    RunScript(dialog, [&](QDialog* window) {
        DialogWindow& dw = *dialog.Window();
        EXPECT_EQ(dw.ClientRect(), (Rect{0, 0, 150, 98}));
        // A thin border of its own lies around the client area.
        EXPECT_EQ(window->size(), QSize(152, 100));
        // Outside a paint there is no painter to hand out.
        EXPECT_EQ(dw.PaintDC(), nullptr);
        const QImage picture = window->grab().toImage();
        EXPECT_TRUE(hadContext);
        // Client point (10, 20) is window pixel (11, 21), one further each way for the border. The
        // icon's next pixel is transparent, so red must not appear there.
        EXPECT_EQ(picture.pixel(11, 21), 0xFFFF0000u);
        EXPECT_NE(picture.pixel(12, 21), 0xFFFF0000u);
        EXPECT_EQ(QColor(picture.pixel(0, 0)), window->palette().color(QPalette::WindowText));
    });
    EXPECT_GT(dialog.paints, 0);
}

TEST(Painting, AModalRunFromAPaintMustBePosted) {
    TestDialog dialog(PictureTemplate());
    TestDialog splash(NoDefaultTemplate());
    int direct = 0;
    int posted = 0;
    bool armed = false;
    dialog.onPaint = [&] {
        if (!armed) {
            return;
        }
        // Cleared before anything opens, so that later paints, such as those while the splash is
        // up, do not start another run.
        armed = false;
        direct = splash.DoModal(); // refused inside the paint
        dialog.Window()->Post([&] {
            posted = RunScript(
                splash, [&](QDialog* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Escape); });
        });
    };
    RunScript(dialog, [&](QDialog* window) {
        armed = true;
        // repaint() paints before it returns, unlike update(), so direct is already set below.
        window->repaint();
        EXPECT_EQ(direct, -1);
        EXPECT_EQ(posted, 0); // not yet: the paint has only posted it
        // The wait runs the event loop, which carries out the posted work. It also keeps the
        // dialog open until that run has ended with a nonzero result.
        EXPECT_TRUE(QTest::qWaitFor([&] { return posted != 0; }, 5000));
    });
    EXPECT_EQ(direct, -1);
    EXPECT_EQ(posted, IDCANCEL);
}

TEST(ClientArea, ClicksArriveInClientCoordinatesAndKeysEndIt) {
    TestDialog dialog(PictureTemplate());
    const int result = RunScript(dialog, [&](QDialog* window) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(11, 21));
        // ASSERT leaves only this lambda, but that is enough to guard the index below.
        ASSERT_EQ(dialog.clicks.size(), 1u);
        EXPECT_EQ(dialog.clicks[0], (Point{10, 20}));
        QTest::keyClick(window, Qt::Key_Return);
    });
    // Without a default button Enter is the OK command; the empty exchange list saves.
    EXPECT_EQ(result, IDOK);
    TestDialog again(PictureTemplate());
    EXPECT_EQ(RunScript(again, [](QDialog* w) { QTest::keyClick(w, Qt::Key_Escape); }), IDCANCEL);
}

TEST(Icons, TheWindowIconHoldsEveryImage) {
    TestDialog dialog;
    // Both flag values are set before the script looks, so the second call must not lose the sizes
    // of the first.
    dialog.afterInit = [&] {
        dialog.Window()->SetIcon(kIcon, true);
        dialog.Window()->SetIcon(kIcon, false);
    };
    RunScript(dialog, [&](QDialog* window) {
        const QList<QSize> sizes = window->windowIcon().availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(32, 32)));
        EXPECT_TRUE(sizes.contains(QSize(16, 16)));
        // Asking for exactly 32 x 32 avoids scaling, so single pixels can be compared.
        const QImage big = window->windowIcon().pixmap(QSize(32, 32)).toImage();
        EXPECT_EQ(big.pixel(0, 0), 0xFFFF0000u);
        EXPECT_EQ(qAlpha(big.pixel(1, 0)), 0);
    });
}

} // namespace
} // namespace tq::test
