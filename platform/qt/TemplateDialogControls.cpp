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

std::string ToStd(const QString& text) {
    return text.toStdString();
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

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

std::string TemplateDialog::GetText(int id) const {
    const DialogControl* control = Find(id);
    if (control == nullptr) {
        return {};
    }
    if (control->edit != nullptr) {
        return ToStd(control->edit->text());
    }
    if (control->list != nullptr) {
        // A drop-down list's text is the text of its selected item.
        return ToStd(control->list->currentIndex() >= 0 ? control->list->currentText() : QString());
    }
    if (control->button != nullptr) {
        return ToStd(control->button->text());
    }
    if (control->check != nullptr) {
        return ToStd(control->check->text());
    }
    if (control->label != nullptr) {
        return ToStd(control->label->text());
    }
    if (control->group != nullptr) {
        return ToStd(control->group->title());
    }
    return std::string(control->tmpl->text);
}

void TemplateDialog::SetText(int id, std::string_view text) {
    const DialogControl* control = Find(id);
    if (control == nullptr) {
        return;
    }
    const QString value = ToQString(text);
    if (control->edit != nullptr) {
        control->edit->SetProgramText(value);
    } else if (control->button != nullptr) {
        control->button->setText(value);
    } else if (control->check != nullptr) {
        control->check->setText(value);
    } else if (control->label != nullptr) {
        control->label->setText(value);
        UpdateAccessibleNames(int(control - m_controls.data()));
    } else if (control->group != nullptr) {
        control->group->setTitle(value);
        UpdateAccessibleNames(int(control - m_controls.data()));
    }
    // A drop-down list has no text of its own to set: it keeps its selection.
}

void TemplateDialog::SelectAllText(int id) {
    const DialogControl* control = Find(id);
    if (control != nullptr && control->edit != nullptr) {
        control->edit->selectAll();
    }
}

void TemplateDialog::SetFocus(int id) {
    const DialogControl* control = Find(id);
    if (control != nullptr) {
        control->widget->setFocus(Qt::OtherFocusReason);
    }
}

int TemplateDialog::FocusedControl() const {
    return ControlIdOf(focusWidget());
}

void TemplateDialog::FocusFirstTabStop() {
    for (const DialogControl& control : m_controls) {
        if ((control.tmpl->style & cs::TabStop) != 0 && !control.widget->isHidden() &&
            control.widget->isEnabled() && control.widget->focusPolicy() != Qt::NoFocus) {
            control.widget->setFocus(Qt::TabFocusReason);
            // As the keyboard does when it enters an edit field, its whole text is selected.
            if (control.edit != nullptr) {
                control.edit->selectAll();
            }
            return;
        }
    }
}

int TemplateDialog::ListCount(int id) const {
    const DialogControl* control = Find(id);
    return control != nullptr && control->list != nullptr ? control->list->count() : 0;
}

std::string TemplateDialog::ListItemText(int id, int index) const {
    const DialogControl* control = Find(id);
    if (control == nullptr || control->list == nullptr || index < 0 ||
        index >= control->list->count()) {
        return {};
    }
    return ToStd(control->list->itemText(index));
}

int TemplateDialog::ListSelection(int id) const {
    const DialogControl* control = Find(id);
    return control != nullptr && control->list != nullptr ? control->list->currentIndex() : -1;
}

void TemplateDialog::SetListSelection(int id, int index) {
    const DialogControl* control = Find(id);
    if (control == nullptr || control->list == nullptr) {
        return;
    }
    if (index < 0 || index >= control->list->count()) {
        index = -1;
    }
    // The program's own selection is no user's choice: no notification.
    m_settingControl = true;
    control->list->setCurrentIndex(index);
    m_settingControl = false;
}

int TemplateDialog::GetCheck(int id) const {
    const DialogControl* control = Find(id);
    if (control == nullptr || control->check == nullptr) {
        return 0;
    }
    switch (control->check->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void TemplateDialog::SetCheck(int id, int state) {
    const DialogControl* control = Find(id);
    if (control == nullptr || control->check == nullptr) {
        return;
    }
    control->check->setCheckState(state == 0   ? Qt::Unchecked
                                  : state == 2 ? Qt::PartiallyChecked
                                               : Qt::Checked);
}

void TemplateDialog::SetUpDownRange(int id, int lower, int upper) {
    const DialogControl* control = Find(id);
    if (control != nullptr && control->upDown != nullptr) {
        control->upDown->SetRange(lower, upper);
    }
}

void TemplateDialog::SetUpDownPos(int id, int pos) {
    const DialogControl* control = Find(id);
    if (control != nullptr && control->upDown != nullptr) {
        control->upDown->SetPos(pos);
    }
}

int TemplateDialog::UpDownPos(int id) const {
    const DialogControl* control = Find(id);
    return control != nullptr && control->upDown != nullptr ? control->upDown->Pos() : 0;
}

} // namespace tq::qt
