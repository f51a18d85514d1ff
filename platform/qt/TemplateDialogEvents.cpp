// What a dialog window does by itself: its modal loop and end, the keys and clicks of its frame
// (Enter, Escape, the close box, the system menu), its timers and its tool-tips.
#include "platform/qt/TemplateDialog.h"

#include "platform/qt/FileDrops.h"
#include "platform/qt/ToolTips.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

namespace tq::qt {

void TemplateDialog::RunLoop() {
    if (m_ended) {
        return;
    }
    QEventLoop loop;
    m_loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
}

void TemplateDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    m_closing = true;
    if (m_loop != nullptr) {
        m_loop->exit();
    }
}

QPoint TemplateDialog::ToClient(const QPoint& globalPos) const {
    return mapFromGlobal(globalPos) - m_clientOrigin;
}

void TemplateDialog::SendCommand(int id, Notification code) {
    m_client.WindowCommand(id, code);
}

void TemplateDialog::SendSysCommand(unsigned command) {
    m_client.WindowSysCommand(command);
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    // Enter that no push button with the focus took: the template's default push button, or the
    // OK command when the template has none. (Qt would make some other push button the default
    // of a dialog that has none.)
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
            focused->click();
            return;
        }
        for (const DialogControl& control : m_controls) {
            if (control.tmpl->kind == ControlKind::DefPushButton && !control.widget->isHidden()) {
                auto* button = control.As<QPushButton>();
                if (button->isEnabled()) {
                    button->click();
                }
                return;
            }
        }
        SendCommand(IDOK, Notification::Command);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TemplateDialog::MoveFocusInGroup(QWidget* from, bool forward) {
    const auto isButton = [](ControlKind kind) {
        return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton ||
               kind == ControlKind::AutoCheckBox;
    };
    const auto at = std::find_if(m_controls.begin(), m_controls.end(),
                                 [from](const DialogControl& c) { return c.widget == from; });
    if (at == m_controls.end() || !isButton(at->tmpl->kind)) {
        return false;
    }
    const auto startsGroup = [](const DialogControl& c) {
        return c.tmpl->kind == ControlKind::Label;
    };
    const std::size_t index = static_cast<std::size_t>(at - m_controls.begin());
    std::size_t first = index;
    while (first > 0 && !startsGroup(m_controls[first])) {
        --first;
    }
    std::size_t end = index + 1;
    while (end < m_controls.size() && !startsGroup(m_controls[end])) {
        ++end;
    }
    const std::size_t size = end - first;
    for (std::size_t step = 1; step < size; ++step) {
        const std::size_t offset = index - first;
        const std::size_t next = first + (forward ? offset + step : offset + size - step) % size;
        QWidget* candidate = m_controls[next].widget;
        if (candidate->isVisible() && candidate->isEnabled() &&
            candidate->focusPolicy() != Qt::NoFocus) {
            candidate->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    return true;
}

// Escape.
void TemplateDialog::reject() {
    SendCommand(IDCANCEL, Notification::Command);
}

// The close box: the system's close command, which a dialog turns into cancel.
void TemplateDialog::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    SendSysCommand(SC_CLOSE);
}

void TemplateDialog::mousePressEvent(QMouseEvent* event) {
    // Presses on the window's own background arrive here (labels and group boxes let the mouse
    // through); a control that leaves a press unhandled hands it on too, so look where it is.
    event->accept();
    const QPoint pos = event->position().toPoint();
    if (childAt(pos) != nullptr) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // The thin border a window draws itself is its frame, not its client area: a press
        // there is no button message for the dialog.
        const QPoint client = pos - m_clientOrigin;
        if (QRect(QPoint(0, 0), m_clientSize).contains(client)) {
            m_client.WindowLButtonDown({client.x(), client.y()});
        }
    } else if (event->button() == Qt::RightButton && HasSystemMenu()) {
        ShowSystemMenu(event->globalPosition().toPoint());
    }
}

// The right button's press has shown the system menu already.
void TemplateDialog::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

bool TemplateDialog::HasSystemMenu() const {
    return (m_template.style & ws::SysMenu) != 0;
}

void TemplateDialog::AppendSystemMenuSeparator() {
    m_menuEntries.push_back({0, {}, false, false, {}});
}

void TemplateDialog::AppendSystemMenuItem(unsigned command, std::string_view text) {
    m_menuEntries.push_back({command, std::string(text), false, false, {}});
}

void TemplateDialog::AppendSystemSubmenuItem(std::string_view submenu, unsigned command,
                                             std::string_view text) {
    m_menuEntries.push_back({command, std::string(text), false, false, std::string(submenu)});
}

void TemplateDialog::CheckSystemMenuItem(unsigned command, bool checked) {
    for (MenuEntry& entry : m_menuEntries) {
        if (entry.command == command) {
            entry.checkable = true;
            entry.checked = checked;
        }
    }
}

void TemplateDialog::SetCaption(std::string_view caption) {
    setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void TemplateDialog::SetTopMost(bool topMost) {
    // Changing a shown window's flags hides it; it is shown again where it was.
    const bool shown = isVisible();
    const QPoint position = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (shown) {
        move(position);
        show();
        activateWindow();
    }
}

// Window managers here let no program add entries to the title bar's menu, so the window shows
// its system menu itself: the standard entries as its styles allow, then the program's own.
void TemplateDialog::ShowSystemMenu(const QPoint& globalPos) {
    if (m_menuOpen) {
        return;
    }
    QMenu menu(this);
    const bool minimized = isMinimized();
    const bool maximized = isMaximized();
    const bool canMinimize = (m_template.style & ws::MinimizeBox) != 0;
    struct Standard {
        const char* text;
        unsigned command;
        bool enabled;
    };
    const Standard standard[] = {
        {"&Restore", SC_RESTORE, minimized || maximized},
        {"&Move", SC_MOVE, !minimized && !maximized},
        {"&Size", SC_SIZE, false}, // dialogs have a fixed size
        {"Mi&nimize", SC_MINIMIZE, canMinimize && !minimized},
        {"Ma&ximize", SC_MAXIMIZE, false}, // no template has a maximize box
    };
    for (const Standard& entry : standard) {
        QAction* action = menu.addAction(QString::fromLatin1(entry.text));
        action->setData(entry.command);
        action->setEnabled(entry.enabled);
    }
    menu.addSeparator();
    QAction* close = menu.addAction(QStringLiteral("&Close\tAlt+F4"));
    close->setData(SC_CLOSE);
    menu.setDefaultAction(close);
    std::map<std::string, QMenu*> submenus;
    for (const MenuEntry& entry : m_menuEntries) {
        if (entry.command == 0) {
            menu.addSeparator();
        } else {
            QMenu* into = &menu;
            if (!entry.submenu.empty()) {
                QMenu*& sub = submenus[entry.submenu];
                if (sub == nullptr) {
                    sub = menu.addMenu(QString::fromStdString(entry.submenu));
                }
                into = sub;
            }
            QAction* action = into->addAction(QString::fromStdString(entry.text));
            action->setData(entry.command);
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checked);
        }
    }
    m_menuOpen = true;
    QAction* picked = menu.exec(globalPos);
    m_menuOpen = false;
    if (picked != nullptr) {
        SendSysCommand(picked->data().toUInt());
    }
}

void TemplateDialog::DefaultSysCommand(unsigned command) {
    switch (command & 0xFFF0u) {
    case SC_MINIMIZE:
        if ((m_template.style & ws::MinimizeBox) != 0) {
            showMinimized();
        }
        break;
    case SC_RESTORE:
        showNormal();
        break;
    case SC_MOVE:
        if (windowHandle() != nullptr) {
            windowHandle()->startSystemMove();
        }
        break;
    case SC_CLOSE:
        SendCommand(IDCANCEL, Notification::Command);
        break;
    default: // size and maximize: dialogs have a fixed size
        break;
    }
}

bool TemplateDialog::IsIconic() const {
    return isMinimized();
}

Rect TemplateDialog::ClientRect() const {
    return {0, 0, m_clientSize.width(), m_clientSize.height()};
}

void TemplateDialog::Invalidate() {
    update();
}

unsigned TemplateDialog::SetTimer(unsigned id, unsigned milliseconds) {
    if (id == 0) {
        return 0;
    }
    KillTimer(id);
    const int qtId = startTimer(std::chrono::milliseconds(milliseconds), Qt::PreciseTimer);
    if (qtId == 0) {
        return 0;
    }
    m_timers[id] = qtId;
    return id;
}

bool TemplateDialog::KillTimer(unsigned id) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end()) {
        return false;
    }
    killTimer(found->second);
    m_timers.erase(found);
    return true;
}

void TemplateDialog::timerEvent(QTimerEvent* event) {
    for (const auto& [id, qtId] : m_timers) {
        if (qtId == event->timerId()) {
            m_client.WindowTimer(id);
            return;
        }
    }
    QDialog::timerEvent(event);
}

void TemplateDialog::SetToolTipDelay(int milliseconds) {
    m_toolTips->SetDelay(milliseconds);
}

void TemplateDialog::ActivateToolTips(bool active) {
    m_toolTips->Activate(active);
}

void TemplateDialog::AddToolTip(int control, std::string_view text) {
    const QString tip = QString::fromUtf8(text.data(), qsizetype(text.size()));
    m_toolTips->Add(control, tip);
    // The tips show through the relay, not as the widget's own tool-tip, so a screen reader
    // learns of them only here.
    if (const DialogControl* found = Find(control)) {
        found->widget->setAccessibleDescription(tip);
    }
}

void TemplateDialog::SetAccessibleName(int control, std::string_view name) {
    if (const DialogControl* found = Find(control)) {
        found->widget->setAccessibleName(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
}

void TemplateDialog::SetAccessibleDescription(int control, std::string_view description) {
    if (const DialogControl* found = Find(control)) {
        found->widget->setAccessibleDescription(
            QString::fromUtf8(description.data(), qsizetype(description.size())));
    }
}

void TemplateDialog::RelayToolTipEvent(const Message& message) {
    m_toolTips->Relay(message);
}

void TemplateDialog::DragAcceptFiles(bool accept) {
    if (!accept) {
        m_fileDrops.reset(); // its filters go with it
        setAcceptDrops(false);
        return;
    }
    if (m_fileDrops) {
        return;
    }
    m_fileDrops = std::make_unique<FileDrops>(*this);
    m_fileDrops->Watch(*this);
    for (const DialogControl& control : m_controls) {
        if (control.widget->acceptDrops()) {
            m_fileDrops->Watch(*control.widget);
        }
    }
    setAcceptDrops(true);
}

void TemplateDialog::Post(std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

} // namespace tq::qt
