#include "platform/qt/EditField.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>

namespace tq::qt {

namespace {

// The line edit's own margin between its contents rectangle and the text, on each side.
constexpr int kTextMargin = 2;

qsizetype NonDigits(const QString& text) {
    return std::count_if(text.cbegin(), text.cend(),
                         [](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); });
}

// The validator sees every change the user makes (keys, paste, drop, input methods) and none
// that the program makes with setText. It refuses a change that adds a non-digit to a digits
// field, or that makes too wide a text wider still; text the program put there can always be
// shortened.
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
    if (m_digitsOnly && NonDigits(candidate) > NonDigits(m_accepted)) {
        return false;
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
