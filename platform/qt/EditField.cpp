#include "platform/qt/EditField.h"

#include <QApplication>
#include <QStringView>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>

namespace tq::qt {

namespace {

// The line edit's own margin between its contents rectangle and the text, on each side.
constexpr int kTextMargin = 2;

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The characters an edit put into `before` to make `after`: what is left of `after` once the
// text the two share at the start, and then at the end, is taken away. An edit that inserts
// only digits leaves only digits there, whatever it replaced; one that adds a character that
// was not there before leaves that character there.
QStringView Inserted(const QString& before, const QString& after) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head]) {
        ++head;
    }
    qsizetype tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    return QStringView(after).mid(head, after.size() - head - tail);
}

// The validator sees every change the user makes (keys, paste, drop, input methods) and none
// that the program makes with setText. It refuses a change that inserts a non-digit into a
// digits field, or that makes too wide a text wider still; text the program put there can
// always be shortened.
class EditGuard : public QValidator {
public:
    explicit EditGuard(EditField& field) : QValidator(&field), m_field(field) {}

    State validate(QString& input, int& /*pos*/) const override {
        if (m_field.AllowsEdit(input)) {
            return Acceptable;
        }
        QApplication::beep();
        return Invalid;
    }

private:
    EditField& m_field;
};

} // namespace

EditField::EditField(QWidget* parent, bool limitToWidth, bool digitsOnly)
    : QLineEdit(parent), m_limitToWidth(limitToWidth), m_digitsOnly(digitsOnly) {
    setAcceptDrops(false);
    if (m_limitToWidth || m_digitsOnly) {
        setValidator(new EditGuard(*this));
    }
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_accepted = text; });
}

void EditField::SetProgramText(const QString& text) {
    m_accepted = text;
    setText(text);
}

int EditField::TextRoom() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    room = room.marginsRemoved(textMargins());
    return room.width() - 2 * kTextMargin;
}

bool EditField::AllowsEdit(const QString& candidate) const {
    if (m_digitsOnly) {
        const QStringView inserted = Inserted(m_accepted, candidate);
        if (!std::all_of(inserted.begin(), inserted.end(), IsDigit)) {
            return false;
        }
    }
    if (m_limitToWidth) {
        const QFontMetrics metrics = fontMetrics();
        const int width = metrics.horizontalAdvance(candidate);
        if (width > TextRoom() && width > metrics.horizontalAdvance(m_accepted)) {
            return false;
        }
    }
    return true;
}

} // namespace tq::qt
