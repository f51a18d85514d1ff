/*
 * Keeps two stacks of open windows, dialogs and message boxes, plus a count of paints in progress,
 * and works out from them which window is in front, which dialog owns it and which help context
 * applies. The lookups know only what was pushed, so a window is pushed when it opens and popped
 * at its end. Dialogs are held as bare pointers, so their pop must come before their destruction.
 */
#include "platform/qt/ProgramWindows.h"

#include "platform/Application.h"
#include "platform/qt/TemplateDialog.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tq::qt {

namespace {

struct OpenBox {
    // Turns null by itself if the box is destroyed while its entry is still here, so it is tested
    // before use.
    QPointer<QWidget> box;
    unsigned helpId;
};

std::vector<TemplateDialog*>& Dialogs() {
    static std::vector<TemplateDialog*> dialogs;
    return dialogs;
}

std::vector<OpenBox>& Boxes() {
    static std::vector<OpenBox> boxes;
    return boxes;
}

// A count rather than a flag, so that nested paints keep InPaint true until the outermost one has
// left.
int g_paints = 0;

// Compares addresses only, so any widget may be passed; null or a dialog that was not pushed gives
// null.
TemplateDialog* AsDialog(QWidget* window) {
    auto& dialogs = Dialogs();
    for (TemplateDialog* dialog : dialogs) {
        if (dialog == window) {
            return dialog;
        }
    }
    return nullptr;
}

bool IsBox(QWidget* window) {
    return std::any_of(Boxes().begin(), Boxes().end(),
                       [window](const OpenBox& open) { return open.box == window; });
}

} // namespace

void PushDialog(TemplateDialog& dialog) {
    Dialogs().push_back(&dialog);
}

// Removes by identity, not from the end, so dialogs may close out of order.
void PopDialog(TemplateDialog& dialog) {
    auto& dialogs = Dialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), &dialog), dialogs.end());
}

void PushMessageBox(QWidget& box, unsigned helpId) {
    Boxes().push_back({&box, helpId});
}

void PopMessageBox(QWidget& box) {
    auto& boxes = Boxes();
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                               [&box](const OpenBox& open) { return open.box == &box; }),
                boxes.end());
}

QWidget* FrontWindow() {
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && (AsDialog(active) != nullptr || IsBox(active))) {
        return active;
    }
    if (!Boxes().empty() && Boxes().back().box != nullptr) {
        return Boxes().back().box;
    }
    return Dialogs().empty() ? nullptr : Dialogs().back();
}

// Climbs the parents from the window in front, so a message box leads to the dialog that owns it.
TemplateDialog* FrontDialog() {
    for (QWidget* window = FrontWindow(); window != nullptr; window = window->parentWidget()) {
        if (TemplateDialog* dialog = AsDialog(window)) {
            return dialog;
        }
    }
    return Dialogs().empty() ? nullptr : Dialogs().back();
}

// An open message box wins whatever keyTarget is: string 5 gives 0x30005, while a focus inside
// template 100 gives 0x20064.
unsigned HelpContext(QWidget* keyTarget) {
    if (!Boxes().empty()) {
        return kHelpMessageBase + Boxes().back().helpId;
    }
    // The key's own target is the window with the focus as the key saw it; the application's
    // focus may still lag behind a dialog that has just opened.
    QWidget* start = keyTarget != nullptr ? keyTarget : QApplication::focusWidget();
    if (start == nullptr) {
        start = QApplication::activeWindow();
    }
    for (QWidget* widget = start; widget != nullptr; widget = widget->parentWidget()) {
        if (TemplateDialog* dialog = AsDialog(widget)) {
            return kHelpDialogBase + static_cast<unsigned>(dialog->Template().id);
        }
    }
    if (!Dialogs().empty()) {
        return kHelpDialogBase + static_cast<unsigned>(Dialogs().back()->Template().id);
    }
    return 0;
}

void EnterPaint() {
    ++g_paints;
}

void LeavePaint() {
    --g_paints;
}

bool InPaint() {
    return g_paints > 0;
}

} // namespace tq::qt
