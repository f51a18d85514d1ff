// The up-down control: two small arrow buttons bound to a buddy field (the control before it in
// the template). A step first takes the buddy's text as the position when it reads as an
// integer, moves one unit within the range and writes the position back into the buddy as a
// plain integer (no thousands separators). The Up and Down keys in the buddy step it too.
#pragma once

#include <QTimer>
#include <QWidget>

namespace tq::qt {

class EditField;

class UpDown : public QWidget {
public:
    explicit UpDown(QWidget* parent);

    void SetBuddy(EditField* buddy);
    EditField* Buddy() const { return m_buddy; }

    // As the window system's control: the range may run either way (lower above upper makes Up
    // count down); the default is 100 down to 0.
    void SetRange(int lower, int upper);
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    void SetPos(int pos); // clamped into the range; written into the buddy
    int Pos();            // the buddy's value when it reads as an integer, else the last position
    void Step(int direction); // +1 for Up, -1 for Down

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Clamp(int value) const;
    void StopRepeat(); // the arrow comes up and stepping ends
    void ReadBuddy();
    void WriteBuddy();

    EditField* m_buddy = nullptr;
    int m_lower = 100;
    int m_upper = 0;
    int m_pos = 0;
    int m_pressed = 0; // the arrow held down: +1 up, -1 down, 0 none
    QTimer m_repeat;
};

// The buddy's text as an integer: blanks around an optionally signed run of digits that fits an
// int; false for anything else.
bool ReadBuddyInteger(const QString& text, int& value);

} // namespace tq::qt
