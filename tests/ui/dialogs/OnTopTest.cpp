// "Always on top" in the calculator window's system menu: a checked entry that keeps the window
// above the others, remembered as "OnTop" in [TQ] with every other line of the file kept.
#include "CalcWindowFixture.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace tq::test {
namespace {

// Opens the system menu with Alt+Space and hands the entry of that text to `pick`, which must
// close the menu (click the entry, or Escape).
void WithSystemMenuEntry(QDialog* calc, const QString& text,
                         const std::function<void(QMenu*, QAction*)>& pick) {
    auto* poll = new QTimer;
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, [poll, text, pick] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        QAction* found = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                found = action;
            }
        }
        EXPECT_NE(found, nullptr) << text.toStdString();
        pick(menu, found);
        if (menu->isVisible()) {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    poll->start();
    PressKeyIn(calc, Qt::Key_Space, Qt::AltModifier);
}

void Pick(QMenu* menu, QAction* action) {
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
}

bool OnTop(QWidget* window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

const QString kEntry = QStringLiteral("Always on to&p");

TEST_F(CalcWindowTest, OnTopIsOffAndUncheckedWithoutTheSetting) {
    RunCalc([](QDialog* calc) {
        EXPECT_FALSE(OnTop(calc));
        bool checkable = false;
        bool checked = true;
        WithSystemMenuEntry(calc, kEntry, [&](QMenu*, QAction* action) {
            ASSERT_NE(action, nullptr);
            checkable = action->isCheckable();
            checked = action->isChecked();
        });
        QTest::qWait(50);
        EXPECT_TRUE(checkable);
        EXPECT_FALSE(checked);
    });
    EXPECT_EQ(m_settings->IniText(), kIniSplashShown) << "looking writes nothing";
}

TEST_F(CalcWindowTest, OnTopFromTheSettingOpensAboveAndChecked) {
    UseSettings("[TQ]\nSplashOn=1\nOnTop=1\n");
    RunCalc([](QDialog* calc) {
        EXPECT_TRUE(OnTop(calc));
        EXPECT_TRUE(calc->isVisible());
        bool checked = false;
        WithSystemMenuEntry(calc, kEntry, [&](QMenu*, QAction* action) {
            checked = action && action->isChecked();
        });
        QTest::qWait(50);
        EXPECT_TRUE(checked);
    });
}

// Each pick turns it over and writes the key in place; comments, other sections, other keys and
// the order of the lines stay as they were.
TEST_F(CalcWindowTest, OnTopPickedTurnsOverAndKeepsEveryOtherLine) {
    UseSettings("; Tempolar\n[Other]\nOnTop=7\n\n[TQ]\nCentCheck=0\nSplashOn=1\n[Last]\nx=y\n");
    RunCalc([&](QDialog* calc) {
        WithSystemMenuEntry(calc, kEntry, Pick);
        ASSERT_TRUE(QTest::qWaitFor([&] { return OnTop(calc); }, 2000));
        EXPECT_TRUE(calc->isVisible());
        EXPECT_EQ(m_settings->IniText(),
                  "; Tempolar\n[Other]\nOnTop=7\n\n[TQ]\nCentCheck=0\nSplashOn=1\nOnTop=1\n"
                  "[Last]\nx=y\n");
        bool checked = false;
        WithSystemMenuEntry(calc, kEntry, [&](QMenu* menu, QAction* action) {
            checked = action && action->isChecked();
            Pick(menu, action);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !OnTop(calc); }, 2000));
        EXPECT_TRUE(checked) << "checked while on";
        EXPECT_TRUE(calc->isVisible());
        EXPECT_EQ(m_settings->IniText(),
                  "; Tempolar\n[Other]\nOnTop=7\n\n[TQ]\nCentCheck=0\nSplashOn=1\nOnTop=0\n"
                  "[Last]\nx=y\n");
    });
}

} // namespace
} // namespace tq::test
