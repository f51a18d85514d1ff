// An automatic check box: a click sets it when it is clear or shows the third state, and clears
// it when it is set. The program may show the third state (partially checked).
#pragma once

#include <QCheckBox>

namespace tq::qt {

class CheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // The whole control is the button, not only its box and text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

} // namespace tq::qt
