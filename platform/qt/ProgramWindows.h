// The program's windows as the window layer keeps track of them: the dialogs running modally
// (innermost last) and the message boxes open (innermost last). The owner of a new window and the
// context of the help key are found here.
#pragma once

class QWidget;

namespace tq::qt {

class TemplateDialog;

void PushDialog(TemplateDialog& dialog);
void PopDialog(TemplateDialog& dialog);

void PushMessageBox(QWidget& box, unsigned helpId);
void PopMessageBox(QWidget& box);

// The program window in front: the active window when it is one of the program's dialogs or
// message boxes, else the innermost one open; null when none is open.
QWidget* FrontWindow();
// The dialog that owns the window in front (the window itself when it is a dialog).
TemplateDialog* FrontDialog();

// The help context of the window in front: 0x30000 + the string number of the message box
// open, else 0x20000 + the template number of the first dialog found from the window with the
// focus up through its owners; 0 when the program shows no window.
unsigned HelpContext(QWidget* keyTarget);

// Paints in progress; a modal run must not start inside one.
void EnterPaint();
void LeavePaint();
bool InPaint();

} // namespace tq::qt
