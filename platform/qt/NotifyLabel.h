// A label with the notify style: it takes mouse messages itself (for its tool-tip) and reports a
// click with the left button. Labels without that style let the mouse through to the dialog.
#pragma once

#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace tq::qt {

class NotifyLabel : public QLabel {
public:
    NotifyLabel(const QString& text, QWidget* parent, std::function<void()> clicked)
        : QLabel(text, parent), m_clicked(std::move(clicked)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && m_clicked) {
            m_clicked();
        }
    }

private:
    std::function<void()> m_clicked;
};

} // namespace tq::qt
