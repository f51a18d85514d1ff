// An edit control: a line edit that, for typed input only, can refuse characters that are not
// digits and text wider than the field (a field without automatic scrolling). Text the program
// sets is never checked.
#pragma once

#include <QLineEdit>

namespace tq::qt {

class EditField : public QLineEdit {
public:
    EditField(QWidget* parent, bool limitToWidth, bool digitsOnly);

    // The program's own text: never refused, and from then on the text that edits start from.
    void SetProgramText(const QString& text);

    // The width in pixels that text may take without scrolling.
    int TextRoom() const;
    // Whether an edit that turned the accepted text into `candidate` is allowed.
    bool AllowsEdit(const QString& candidate) const;

private:
    bool m_limitToWidth;
    bool m_digitsOnly;
    QString m_accepted; // the text as it stood before the edit being checked
};

} // namespace tq::qt
