/*
 * Supplies Qt's accessibility framework with descriptions of two kinds of control: non-editable
 * drop-down lists that have an object name, and up-down controls. Once the factory is installed,
 * Qt calls it with an object and gets a matching interface or null. The interfaces keep no copy of
 * a control's state: each query reads the widget and each action is carried out on it, so the
 * answers follow the control.
 */
#include "platform/qt/Accessibility.h"

#include "platform/qt/EditField.h"
#include "platform/qt/UpDown.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

#include <algorithm>

namespace tq::qt {

namespace {

// Used both to offer the action and to recognise it, so the two can't drift apart.
constexpr const char* kShowMenu = "showMenu";

// A read-only text: a value that a screen reader reads with its text commands.
class ReadOnlyText : public QAccessibleTextInterface {
public:
    // The text, its length and the attribute range are all derived from this at each call, so a
    // changed value needs no notice here.
    virtual QString Value() const = 0;

    // No selection is reported as an empty range at 0; both outputs are set because the caller
    // reads them.
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString value = Value();
        // Offsets may be stale or out of range, so both are clamped, and the end never falls
        // before the start. For a value of 5 characters, (3, 99) gives the last two and (4, 2)
        // gives an empty text; a negative end means up to the end of the text.
        const int start = std::clamp(startOffset, 0, int(value.size()));
        const int end =
            endOffset < 0 ? int(value.size()) : std::clamp(endOffset, start, int(value.size()));
        return value.mid(start, end - start);
    }
    int characterCount() const override { return int(Value().size()); }
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    // The whole text is one run without attributes, so the range covers all of it whatever the
    // offset.
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

class AccessibleList : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit AccessibleList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
        // Objects connected to this signal are reported as controlled by the list.
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    // The cast holds because the constructor accepts nothing but a QComboBox.
    QComboBox* List() const { return static_cast<QComboBox*>(object()); }
    QString Value() const override { return List()->currentText(); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return Value();
        }
        return QAccessibleWidget::text(t);
    }
    using ReadOnlyText::text;

    // The dropped-down part, as Qt's own description of a list shows it.
    int childCount() const override { return 1; }
    // Must agree with indexOfChild: index 0 is the list's view, and any other index has no child.
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == List()->view() ? 0 : -1;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) {
            // The caller turns the void pointer back into a QAccessibleTextInterface, so the cast
            // to that base must come first: with several bases, a plain this may be a different
            // address.
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QStringList actionNames() const override {
        return QStringList{QString::fromLatin1(kShowMenu)} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        // The standard press action opens the list too, for a client that asks for it by that
        // name.
        if (actionName == QLatin1String(kShowMenu) || actionName == pressAction()) {
            List()->showPopup();
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }
};

class AccessibleUpDown : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleUpDown(UpDown* upDown) : QAccessibleWidget(upDown, QAccessible::SpinBox) {}

    UpDown* Control() const { return static_cast<UpDown*>(object()); }

    // Named after the field it steps, which it is part of for the person at the keyboard.
    QString text(QAccessible::Text t) const override {
        EditField* buddy = Control()->Buddy();
        // A name set on the control itself wins; the field's name is taken only when there is none
        // and a field is attached.
        if (t == QAccessible::Name && Control()->accessibleName().isEmpty() && buddy != nullptr) {
            return buddy->accessibleName();
        }
        if (t == QAccessible::Value) {
            return QString::number(Control()->Pos());
        }
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) {
            // Converted to the exact base before it becomes a void pointer, as for the list's text
            // interface.
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return Control()->Pos(); }
    // A value that can't be converted to a number reaches SetPos as 0.
    void setCurrentValue(const QVariant& value) override { Control()->SetPos(value.toInt()); }
    // The control's lower bound may be the larger number, while a client expects an ordered range:
    // bounds of 300 and 20 are reported as maximum 300 and minimum 20.
    QVariant maximumValue() const override {
        return std::max(Control()->Lower(), Control()->Upper());
    }
    QVariant minimumValue() const override {
        return std::min(Control()->Lower(), Control()->Upper());
    }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    // Both actions move by one step, matching minimumStepSize; other names, such as setting the
    // focus, go to the base class.
    void doAction(const QString& actionName) override {
        if (actionName == increaseAction()) {
            Control()->Step(1);
        } else if (actionName == decreaseAction()) {
            Control()->Step(-1);
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }
};

// The factory Qt calls for an object that needs an interface. Qt takes ownership of the one
// returned, so nothing here deletes it. The type is found by casting the object, not from the
// class name, and a null object fails both casts and yields null.
QAccessibleInterface* MakeInterface(const QString& /*className*/, QObject* object) {
    if (auto* upDown = dynamic_cast<UpDown*>(object)) {
        return new AccessibleUpDown(upDown);
    }
    // Only the lists of the program's dialogs: they carry a control number as their name.
    auto* list = qobject_cast<QComboBox*>(object);
    // An editable list has a cursor and a selection of its own, which ReadOnlyText could not
    // report.
    if (list != nullptr && !list->isEditable() && !list->objectName().isEmpty()) {
        return new AccessibleList(list);
    }
    // Null leaves the object to Qt's other factories, which describe it in the usual way.
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces() {
    // The initialiser of a function's static variable runs once, even when calls overlap, so the
    // factory is not registered twice. The returned true only gives the variable a value.
    static const bool installed = [] {
        QAccessible::installFactory(&MakeInterface);
        return true;
    }();
    // Keeps the compiler from warning about a variable that is never read.
    static_cast<void>(installed);
}

} // namespace tq::qt
