// The controls of a dialog window by their numbers: texts, focus, lists, check boxes and up-down
// controls, as the dialog object and the field exchange use them.
#include "platform/qt/TemplateDialog.h"

#include "platform/qt/Buttons.h"
#include "platform/qt/EditField.h"
#include "platform/qt/UpDown.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace tq::qt {

namespace {

// Texts are UTF-8 on the program's side: toStdString encodes to it and ToQString decodes from it.
std::string ToStd(const QString& text) {
    return text.toStdString();
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// One call for each kind of control a variant may hold.
template <class... F> struct Overloaded : F... { using F::operator()...; };

} // namespace

// Number 0 marks unnumbered controls, so it finds nothing. If a number occurs twice, the first in
// template order wins. The result points into m_controls, and SetText relies on that to work out
// the control's index.
const DialogControl* TemplateDialog::Find(int id) const {
    if (id == 0) {
        return nullptr;
    }
    for (const DialogControl& control : m_controls) {
        if (control.tmpl->id == id) {
            return &control;
        }
    }
    return nullptr;
}

// Null both when the number is missing and when the control is of another kind, so callers need
// one test. T must be exactly a type listed in DialogControl::Typed: std::get_if does not accept a
// base class such as QLineEdit.
template <class T> T* TemplateDialog::FindAs(int id) const {
    const DialogControl* control = Find(id);
    return control != nullptr ? control->As<T>() : nullptr;
}

// Climbs from the widget towards the dialog, so a child inside a control yields that control's
// number. Reaching the dialog itself, or running out of parents, gives 0.
int TemplateDialog::ControlIdOf(const QWidget* widget) const {
    for (; widget != nullptr && widget != this; widget = widget->parentWidget()) {
        for (const DialogControl& control : m_controls) {
            if (control.widget == widget) {
                return control.tmpl->id;
            }
        }
    }
    return 0;
}

bool TemplateDialog::HasControl(int id) const {
    return Find(id) != nullptr;
}

// std::visit picks the call by the widget's type; push buttons and check boxes share the
// QAbstractButton one. An up-down control gives its template text, which SetText leaves unchanged.
std::string TemplateDialog::GetText(int id) const {
    const DialogControl* control = Find(id);
    if (control == nullptr) {
        return {};
    }
    return std::visit(Overloaded{
                          [](const EditField* edit) { return ToStd(edit->text()); },
                          // A drop-down list's text is the text of its selected item.
                          [](const QComboBox* list) {
                              // FillLists leaves its lists at index -1, so such a list reads as
                              // empty until an item is selected.
                              return list->currentIndex() >= 0 ? ToStd(list->currentText())
                                                               : std::string();
                          },
                          [](const QAbstractButton* button) { return ToStd(button->text()); },
                          [](const QLabel* label) { return ToStd(label->text()); },
                          [](const QGroupBox* group) { return ToStd(group->title()); },
                          [control](const UpDown*) { return std::string(control->tmpl->text); },
                      },
                      control->typed);
}

void TemplateDialog::SetText(int id, std::string_view text) {
    const DialogControl* control = Find(id);
    if (control == nullptr) {
        return;
    }
    const QString value = ToQString(text);
    // Find returned an element of m_controls, so its distance from the start is the index that
    // nameLabel and nameGroup hold: the third control gives 2.
    const int index = int(control - m_controls.data());
    std::visit(Overloaded{
                   [&](EditField* edit) { edit->SetProgramText(value); },
                   // A drop-down list has no text of its own to set: it keeps its selection.
                   [](QComboBox*) {},
                   [&](QAbstractButton* button) { button->setText(value); },
                   [&](QLabel* label) {
                       label->setText(value);
                       // Must follow setText, since the names are rebuilt from the label's current
                       // text: a field named by label "Bpm" in group "Tempo" becomes "Bpm, Tempo".
                       UpdateAccessibleNames(index);
                   },
                   [&](QGroupBox* group) {
                       group->setTitle(value);
                       UpdateAccessibleNames(index);
                   },
                   [](UpDown*) {},
               },
               control->typed);
}

void TemplateDialog::SelectAllText(int id) {
    if (EditField* edit = FindAs<EditField>(id)) {
        edit->selectAll();
    }
}

void TemplateDialog::SetFocus(int id) {
    const DialogControl* control = Find(id);
    if (control != nullptr) {
        control->widget->setFocus(Qt::OtherFocusReason);
    }
}

// focusWidget() is the dialog's own record of its focused child, so the answer holds even while
// another window is active.
int TemplateDialog::FocusedControl() const {
    return ControlIdOf(focusWidget());
}

std::string TemplateDialog::AccessibleName(int id) const {
    const DialogControl* control = Find(id);
    return control != nullptr ? ToStd(control->widget->accessibleName()) : std::string();
}

// Takes the first usable tab stop in template order and leaves the focus alone when there is none.
// The test is isHidden() because isVisible() stays false for children until the dialog itself is
// shown.
void TemplateDialog::FocusFirstTabStop() {
    for (const DialogControl& control : m_controls) {
        if ((control.tmpl->style & cs::TabStop) != 0 && !control.widget->isHidden() &&
            control.widget->isEnabled() && control.widget->focusPolicy() != Qt::NoFocus) {
            control.widget->setFocus(Qt::TabFocusReason);
            // As the keyboard does when it enters an edit field, its whole text is selected.
            if (EditField* edit = control.As<EditField>()) {
                edit->selectAll();
            }
            return;
        }
    }
}

int TemplateDialog::ListCount(int id) const {
    const QComboBox* list = FindAs<QComboBox>(id);
    return list != nullptr ? list->count() : 0;
}

std::string TemplateDialog::ListItemText(int id, int index) const {
    const QComboBox* list = FindAs<QComboBox>(id);
    if (list == nullptr || index < 0 || index >= list->count()) {
        return {};
    }
    return ToStd(list->itemText(index));
}

// -1 means either that nothing is selected or that the number is not a list's.
int TemplateDialog::ListSelection(int id) const {
    const QComboBox* list = FindAs<QComboBox>(id);
    return list != nullptr ? list->currentIndex() : -1;
}

void TemplateDialog::SetListSelection(int id, int index) {
    QComboBox* list = FindAs<QComboBox>(id);
    if (list == nullptr) {
        return;
    }
    // An index out of range clears the selection instead of being clamped: with three items, 3
    // becomes -1.
    if (index < 0 || index >= list->count()) {
        index = -1;
    }
    // The program's own selection is no user's choice: no notification.
    m_settingControl = true;
    // Qt emits currentIndexChanged inside this call, so Notify runs while the flag is set. The
    // flag must drop straight after, or the user's own choices would go unreported.
    list->setCurrentIndex(index);
    m_settingControl = false;
}

int TemplateDialog::GetCheck(int id) const {
    const CheckBox* check = FindAs<CheckBox>(id);
    if (check == nullptr) {
        return 0;
    }
    switch (check->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Any state other than 0 and 2 checks the box, so 5 reads back as 1 from GetCheck. No
// m_settingControl is needed: the box reports through clicked, which setCheckState does not emit.
void TemplateDialog::SetCheck(int id, int state) {
    if (CheckBox* check = FindAs<CheckBox>(id)) {
        check->setCheckState(state == 0   ? Qt::Unchecked
                             : state == 2 ? Qt::PartiallyChecked
                                          : Qt::Checked);
    }
}

void TemplateDialog::SetUpDownRange(int id, int lower, int upper) {
    if (UpDown* upDown = FindAs<UpDown>(id)) {
        upDown->SetRange(lower, upper);
    }
}

void TemplateDialog::SetUpDownPos(int id, int pos) {
    if (UpDown* upDown = FindAs<UpDown>(id)) {
        upDown->SetPos(pos);
    }
}

// A result of 0 does not tell a missing up-down control from one that stands at 0; HasControl can
// tell whether the number exists.
int TemplateDialog::UpDownPos(int id) const {
    UpDown* upDown = FindAs<UpDown>(id);
    return upDown != nullptr ? upDown->Pos() : 0;
}

} // namespace tq::qt
