// An automatic check box: a click sets it when it is clear or shows the third state, and clears
// it when it is set. The program may show the third state (partially checked).
#pragma once

#include <QCheckBox>

namespace tq::qt {

class CheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

} // namespace tq::qt
