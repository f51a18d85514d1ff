// The yardstick for the calculator's start-up: a bare Qt dialog with the same widgets at the same
// places, built straight from the same template with plain Qt classes and nothing of our window
// layer (no exchange, no tool-tips, no up-down binding, no settings). Exits after its first paint.
#include "FirstPaintExit.h"
#include "platform/DialogTemplate.h"
#include "res/CalcTemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* MakeControl(const tq::ControlTemplate& control, QWidget* parent) {
    switch (control.kind) {
    case tq::ControlKind::Edit:
        return new QLineEdit(parent);
    case tq::ControlKind::DropDownList:
        return new QComboBox(parent);
    case tq::ControlKind::PushButton:
    case tq::ControlKind::DefPushButton:
        return new QPushButton(Text(control.text), parent);
    case tq::ControlKind::AutoCheckBox:
        return new QCheckBox(Text(control.text), parent);
    case tq::ControlKind::Label:
        return new QLabel(Text(control.text), parent);
    case tq::ControlKind::GroupBox:
        return new QGroupBox(Text(control.text), parent);
    case tq::ControlKind::UpDown:
        return new QSpinBox(parent);
    }
    return new QWidget(parent);
}

} // namespace

int main(int argc, char** argv) {
    tq::bench::ExitAfterFirstDialogPaint();
    QApplication app(argc, argv);
    const tq::DialogTemplate& t = tq::kCalcTemplate;
    QDialog dialog;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(7.5);
    dialog.setFont(font);
    dialog.setWindowTitle(Text(t.caption));
    dialog.setFixedSize(tq::DluToPixelsX(t.w), tq::DluToPixelsY(t.h));
    for (const tq::ControlTemplate& control : t.controls) {
        QWidget* widget = MakeControl(control, &dialog);
        widget->setGeometry(tq::DluToPixelsX(control.x), tq::DluToPixelsY(control.y),
                            tq::DluToPixelsX(control.w), tq::DluToPixelsY(control.h));
        if (control.id != 0) {
            widget->setObjectName(QString::number(control.id));
        }
    }
    for (const tq::ListInit& list : t.lists) {
        auto* combo = dialog.findChild<QComboBox*>(QString::number(list.control));
        for (std::string_view item : list.items) {
            combo->addItem(Text(item));
        }
    }
    dialog.exec();
    return 0;
}
