// Building a dialog window from its template: the frame, the font, every control at its
// rectangle, the up-down controls bound to their buddies, the list items, the names screen
// readers announce (a field's label and its group), and the tab order.
#include "platform/qt/TemplateDialog.h"

#include "platform/qt/Accessibility.h"
#include "platform/qt/Buttons.h"
#include "platform/qt/EditField.h"
#include "platform/qt/FileDrops.h"
#include "platform/qt/InputRelay.h"
#include "platform/qt/NotifyLabel.h"
#include "platform/qt/ToolTips.h"
#include "platform/qt/UpDown.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>

namespace tq::qt {

namespace {

// The template's 8-point sans-serif face maps to Liberation Sans at 7.5 points, at which every
// text of the program's templates fits its rectangle; without it the default sans-serif serves.
constexpr const char* kDialogFontFamily = "Liberation Sans";
constexpr double kDialogFontPoints = 7.5;

// How far (dialog units) a label may stand from the input field it names.
constexpr int kLabelGapAbove = 6;
constexpr int kLabelGapLeft = 10;

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

Qt::WindowFlags FrameFlags(std::uint32_t style, bool owned) {
    Qt::WindowFlags flags = (!owned && (style & ws::AppWindow) != 0) ? Qt::Window : Qt::Dialog;
    if ((style & ws::Caption) != 0) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if ((style & ws::SysMenu) != 0) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        }
        if ((style & ws::MinimizeBox) != 0) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    return flags;
}

bool TakesInput(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::DropDownList;
}

} // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, DialogClient& client,
                               QWidget* owner)
    : QDialog(owner, FrameFlags(dialogTemplate.style, owner != nullptr)),
      m_template(dialogTemplate), m_client(client) {
    InstallAccessibleInterfaces();
    // No control reports anything while the window builds itself.
    m_settingControl = true;
    SetUpFrame(owner);
    BuildControls();
    BindUpDowns();
    FillLists();
    NameInputFields();
    SetTabOrder();
    m_settingControl = false;
    m_toolTips = std::make_unique<ToolTips>(*this, [this](int id) -> QWidget* {
        const DialogControl* control = Find(id);
        return control != nullptr ? control->widget : nullptr;
    });
    m_relay = std::make_unique<InputRelay>(*this);
}

TemplateDialog::~TemplateDialog() {
    m_relay.reset();
    m_toolTips.reset();
}

void TemplateDialog::SetUpFrame(QWidget* /*owner*/) {
    setObjectName(QString::number(m_template.id));
    setWindowTitle(ToQString(m_template.caption));
    setSizeGripEnabled(false);
    setMouseTracking(true);

    QFont font(QString::fromLatin1(kDialogFontFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(kDialogFontPoints);
    setFont(font);

    // A window with a thin border and no caption gets no frame from the window system: it draws
    // the border itself, around its client area.
    const bool ownBorder =
        (m_template.style & ws::Caption) == 0 && (m_template.style & ws::Border) != 0;
    m_clientOrigin = ownBorder ? QPoint(1, 1) : QPoint(0, 0);
    m_clientSize = QSize(DluToPixelsX(m_template.w), DluToPixelsY(m_template.h));
    setFixedSize(m_clientSize + QSize(2 * m_clientOrigin.x(), 2 * m_clientOrigin.y()));
}

QRect TemplateDialog::PixelRect(const ControlTemplate& control) const {
    return QRect(DluToPixelsX(control.x), DluToPixelsY(control.y), DluToPixelsX(control.w),
                 DluToPixelsY(control.h))
        .translated(m_clientOrigin);
}

void TemplateDialog::Notify(int id, Notification code) {
    if (!m_settingControl && id != 0) {
        m_client.WindowCommand(id, code);
    }
}

void TemplateDialog::BuildControls() {
    m_controls.reserve(m_template.controls.size());
    for (const ControlTemplate& tmpl : m_template.controls) {
        DialogControl control;
        control.tmpl = &tmpl;
        const int id = tmpl.id;
        const QString text = ToQString(tmpl.text);
        const bool tabStop = (tmpl.style & cs::TabStop) != 0;
        QRect rect = PixelRect(tmpl);

        switch (tmpl.kind) {
        case ControlKind::Edit: {
            const bool readOnly = (tmpl.style & cs::ReadOnly) != 0;
            const bool limit = !readOnly && (tmpl.style & cs::AutoScroll) == 0;
            auto* edit = new EditField(this, limit, (tmpl.style & cs::Digits) != 0);
            edit->setFrame((tmpl.style & cs::Border) != 0);
            if (readOnly) {
                // Results can be selected and copied; they show on the window's own colour.
                edit->setReadOnly(true);
                QPalette palette = edit->palette();
                palette.setColor(QPalette::Base, palette.color(QPalette::Window));
                edit->setPalette(palette);
            }
            edit->SetProgramText(text);
            connect(edit, &QLineEdit::textChanged, this,
                    [this, id] { Notify(id, Notification::Changed); });
            control.Set(edit);
            break;
        }
        case ControlKind::DropDownList: {
            auto* list = new QComboBox(this);
            list->setEditable(false);
            connect(list, &QComboBox::currentIndexChanged, this,
                    [this, id] { Notify(id, Notification::SelChange); });
            // The template's height includes the dropped-down part; closed, the list is one line.
            rect.setHeight(std::min(list->sizeHint().height(), rect.height()));
            control.Set(list);
            break;
        }
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new PushButton(text, this);
            // A push button with the focus is the one Enter presses; otherwise the default one.
            button->setAutoDefault(true);
            button->setDefault(tmpl.kind == ControlKind::DefPushButton);
            connect(button, &QPushButton::clicked, this,
                    [this, id] { Notify(id, Notification::Clicked); });
            control.Set(button);
            break;
        }
        case ControlKind::AutoCheckBox: {
            auto* check = new CheckBox(text, this);
            connect(check, &QCheckBox::clicked, this,
                    [this, id] { Notify(id, Notification::Clicked); });
            control.Set(check);
            break;
        }
        case ControlKind::Label: {
            QLabel* label = nullptr;
            if ((tmpl.style & cs::Notify) != 0) {
                label =
                    new NotifyLabel(text, this, [this, id] { Notify(id, Notification::Clicked); });
            } else {
                // A plain label lets the mouse through to the dialog.
                label = new QLabel(text, this);
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(
                ((tmpl.style & cs::Centre) != 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
            label->setWordWrap((tmpl.style & cs::MultiLine) != 0);
            control.Set(label);
            break;
        }
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(text, this);
            group->setAttribute(Qt::WA_TransparentForMouseEvents);
            control.Set(group);
            break;
        }
        case ControlKind::UpDown: {
            auto* upDown = new UpDown(this);
            control.Set(upDown);
            break;
        }
        }

        QWidget* widget = control.widget;
        widget->setGeometry(rect);
        if (id != 0) {
            widget->setObjectName(QString::number(id));
        }
        const bool focusable = tmpl.kind != ControlKind::Label &&
                               tmpl.kind != ControlKind::GroupBox &&
                               tmpl.kind != ControlKind::UpDown;
        widget->setFocusPolicy(!focusable ? Qt::NoFocus
                               : tabStop  ? Qt::StrongFocus
                                          : Qt::ClickFocus);
        widget->setMouseTracking(true);
        if ((tmpl.style & cs::Hidden) != 0) {
            widget->setHidden(true);
        }
        m_controls.push_back(control);
    }
    // Group boxes are frames drawn behind the controls they surround.
    for (const DialogControl& control : m_controls) {
        if (QGroupBox* group = control.As<QGroupBox>()) {
            group->lower();
        }
    }
}

void TemplateDialog::BindUpDowns() {
    // An up-down control takes the control before it as its buddy and sits at the buddy's right
    // edge, narrowing the buddy by its own width.
    for (std::size_t i = 1; i < m_controls.size(); ++i) {
        DialogControl& control = m_controls[i];
        auto* upDown = control.As<UpDown>();
        auto* buddy = m_controls[i - 1].As<EditField>();
        if (upDown == nullptr || buddy == nullptr) {
            continue;
        }
        const QRect buddyRect = buddy->geometry();
        const int width = upDown->width();
        buddy->setGeometry(buddyRect.x(), buddyRect.y(), buddyRect.width() - width,
                           buddyRect.height());
        upDown->setGeometry(buddyRect.x() + buddyRect.width() - width, buddyRect.y(), width,
                            buddyRect.height());
        upDown->SetBuddy(buddy);
    }
}

void TemplateDialog::FillLists() {
    for (const ListInit& init : m_template.lists) {
        const DialogControl* control = Find(init.control);
        auto* list = control != nullptr ? control->As<QComboBox>() : nullptr;
        if (list == nullptr) {
            m_buildFailed = true;
            continue;
        }
        for (std::string_view item : init.items) {
            list->addItem(ToQString(item));
        }
        // Adding items selects nothing.
        list->setCurrentIndex(-1);
    }
}

void TemplateDialog::NameInputFields() {
    // An input or result field, or a list, is named by the nearest label that ends just above it
    // within its column, else by a label just to its left on the same line; and by the group box
    // around it, since several calculators have fields of the same label ("Bpm").
    for (DialogControl& field : m_controls) {
        const ControlTemplate& f = *field.tmpl;
        if (!TakesInput(f.kind)) {
            continue;
        }
        int best = -1;
        int bestGap = 0;
        bool bestAbove = false;
        int group = -1;
        for (std::size_t j = 0; j < m_controls.size(); ++j) {
            const ControlTemplate& l = *m_controls[j].tmpl;
            if (l.kind == ControlKind::GroupBox) {
                // A list's height counts its dropped-down part: its top must lie inside.
                const bool inside =
                    l.x <= f.x && f.x + f.w <= l.x + l.w && l.y <= f.y && f.y < l.y + l.h;
                // The innermost group: the one that starts last.
                if (inside && (group < 0 || m_controls[std::size_t(group)].tmpl->y < l.y)) {
                    group = int(j);
                }
                continue;
            }
            if (l.kind != ControlKind::Label) {
                continue;
            }
            const bool columnsMeet = l.x < f.x + f.w && f.x < l.x + l.w;
            const bool rowsMeet = l.y < f.y + f.h && f.y < l.y + l.h;
            const int gapAbove = f.y - (l.y + l.h);
            const int gapLeft = f.x - (l.x + l.w);
            if (columnsMeet && gapAbove >= 0 && gapAbove <= kLabelGapAbove) {
                if (!bestAbove || gapAbove < bestGap) {
                    best = int(j);
                    bestGap = gapAbove;
                    bestAbove = true;
                }
            } else if (!bestAbove && rowsMeet && gapLeft >= 0 && gapLeft <= kLabelGapLeft) {
                if (best < 0 || gapLeft < bestGap) {
                    best = int(j);
                    bestGap = gapLeft;
                }
            }
        }
        field.nameLabel = best;
        field.nameGroup = best >= 0 ? group : -1;
        ApplyAccessibleName(field);
    }
}

void TemplateDialog::ApplyAccessibleName(DialogControl& field) {
    if (field.nameLabel < 0) {
        return;
    }
    QString name = m_controls[std::size_t(field.nameLabel)].As<QLabel>()->text();
    if (field.nameGroup >= 0) {
        name += QStringLiteral(", ") +
                m_controls[std::size_t(field.nameGroup)].As<QGroupBox>()->title();
    }
    field.widget->setAccessibleName(name);
}

void TemplateDialog::UpdateAccessibleNames(int labelOrGroupIndex) {
    for (DialogControl& field : m_controls) {
        if (field.nameLabel == labelOrGroupIndex || field.nameGroup == labelOrGroupIndex) {
            ApplyAccessibleName(field);
        }
    }
}

void TemplateDialog::SetTabOrder() {
    QWidget* previous = nullptr;
    for (const DialogControl& control : m_controls) {
        if ((control.tmpl->style & cs::TabStop) == 0 ||
            control.widget->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, control.widget);
        }
        previous = control.widget;
    }
}

} // namespace tq::qt
