// The calculator window's system menu from the keyboard: every entry has a letter of its own
// (underlined), and pressing it while the menu is open runs that entry. Two entries that share a
// letter make the key only move the highlight between them, so neither runs.
#include "CalcWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>

namespace tq::test {
namespace {

struct MenuEntry {
    QString text;
    bool enabled = false;
    QChar letter;         // upper case; null when the entry has none
    bool submenu = false; // its letter opens a submenu, and runs nothing itself
};

// The letter after the "&" of an entry's text, as the menu reads it.
QChar Mnemonic(const QString& text) {
    const QKeySequence sequence = QKeySequence::mnemonic(text);
    if (sequence.isEmpty()) {
        return {};
    }
    return QChar(sequence[0].key()).toUpper();
}

// Runs `act` on the system menu once Alt+Space has opened it.
void WithSystemMenu(QDialog* calc, const std::function<void(QMenu*)>& act) {
    auto* poll = new QTimer;
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(menu);
        if (menu->isVisible()) {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    poll->start();
    PressKeyIn(calc, Qt::Key_Space, Qt::AltModifier);
    ProcessEvents();
}

std::vector<MenuEntry> Entries(QDialog* calc) {
    std::vector<MenuEntry> entries;
    WithSystemMenu(calc, [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                entries.push_back({action->text(), action->isEnabled(), Mnemonic(action->text()),
                                   action->menu() != nullptr});
            }
        }
    });
    return entries;
}

// Closes whatever window an entry opens (the Tap tempo dialog, the file dialog, the About
// window) with Escape, as a user would, and keeps its caption.
class ModalCloser {
public:
    explicit ModalCloser(QDialog* calc) : m_calc(calc) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal != m_calc && modal->isVisible() &&
                QApplication::activePopupWidget() == nullptr) {
                opened << modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        m_timer.start();
    }
    QStringList opened;

private:
    QDialog* m_calc;
    QTimer m_timer;
};

// Opens the menu, presses the entry's letter and tells which entry ran (empty for none).
QString PressLetter(QDialog* calc, QChar letter) {
    QString ran;
    WithSystemMenu(calc, [&](QMenu* menu) {
        QObject::connect(menu, &QMenu::triggered,
                         [&ran](QAction* action) { ran = action->text(); });
        QTest::keyClick(menu, letter.toLower().toLatin1());
    });
    return ran;
}

TEST_F(CalcWindowTest, SystemMenuLettersAreUniqueAndEachRunsItsEntry) {
    // Close must end the window by itself: a run left open ends with kLeftOpen.
    const int result = RunScript(m_calc, [&](QDialog* calc) {
        const std::vector<MenuEntry> entries = Entries(calc);
        ASSERT_GE(entries.size(), 11u) << "the window's six and the program's five";
        std::map<QChar, QString> byLetter;
        for (const MenuEntry& entry : entries) {
            SCOPED_TRACE(entry.text.toStdString());
            ASSERT_FALSE(entry.letter.isNull()) << "no letter";
            const auto [at, added] = byLetter.emplace(entry.letter, entry.text);
            EXPECT_TRUE(added) << "shares its letter with " << at->second.toStdString();
        }

        ModalCloser closer(calc);
        const MenuEntry* close = nullptr;
        for (const MenuEntry& entry : entries) {
            if (entry.text.startsWith("&Close")) {
                close = &entry; // ends the window: last
                continue;
            }
            if (!entry.enabled || entry.submenu) {
                continue;
            }
            SCOPED_TRACE(entry.text.toStdString());
            EXPECT_EQ(PressLetter(calc, entry.letter), entry.text);
            QTest::qWait(20);
            if (calc->isMinimized()) {
                // Minimize ran: Restore is the entry now, by its own letter.
                const auto restore =
                    std::find_if(entries.begin(), entries.end(),
                                 [](const MenuEntry& e) { return e.text == "&Restore"; });
                ASSERT_NE(restore, entries.end());
                EXPECT_EQ(PressLetter(calc, restore->letter), restore->text);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !calc->isMinimized(); }, 2000));
                calc->activateWindow();
            }
        }
        // The About window has no caption.
        EXPECT_EQ(closer.opened, (QStringList{"Tap tempo", "Open sample file", QString()}));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(PressLetter(calc, close->letter), close->text);
    });
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace
} // namespace tq::test
