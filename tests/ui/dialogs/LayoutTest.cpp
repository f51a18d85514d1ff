// The layout of the calculator window, the two side dialogs and the Tap tempo dialog: every control
// at its rectangle (dialog units to pixels with base units 6 x 13), of its kind and in template
// order, and every text inside its rectangle with the dialog's font.
#include "CalcWindowFixture.h"

#include "res/CalcTemplate.h"
#include "res/SideTemplates.h"
#include "res/TapTempoTemplate.h"
#include "ui/dialogs/TapTempoDlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tq::test {
namespace {

// The role picks the widget class that HasRole accepts and the geometry rule that CheckLayout
// applies. List, Spin and the field right before a Spin have rules of their own; the other roles
// must match their rectangle exactly.
enum class Role {
    Input,  // edit taking input, tab stop
    Result, // read-only edit, no tab stop
    Hidden, // hidden edit
    List,   // drop-down list, tab stop
    Button, // push button
    Check,  // check box, tab stop
    Text,   // label
    Group,  // group box
    Spin,   // up-down
};

// One row of a layout table. An id of 0 marks a control without a number, which FindUnnumbered has
// to recognise by role, text and rectangle. The text keeps its "&" markers, since it is compared
// with the widget's text as it stands. The order of rows matters: CheckLayout compares them with
// the template index by index and takes the row before a Spin as the field it belongs to.
struct Expected {
    int id;
    Role role;
    const char* text;
    int x, y, w, h; // dialog units
    bool tabStop;
};

// The calculator window, in template order.
const Expected kCalcLayout[] = {
    {IDC_CALC_PITCH_SOURCE_BPM, Role::Input, "", 10, 25, 60, 12, true},
    {IDC_CALC_PITCH_TARGET_BPM, Role::Input, "", 10, 55, 60, 12, true},
    {IDC_CALC_BAR_BPM, Role::Input, "", 10, 156, 60, 12, true},
    {IDC_CALC_BAR_SIG, Role::List, "", 10, 185, 60, 35, true},
    {IDC_CALC_STRETCH_SOURCE_BPM, Role::Input, "", 95, 25, 60, 12, true},
    {IDC_CALC_STRETCH_TARGET_BPM, Role::Input, "", 95, 55, 60, 12, true},
    {IDC_CALC_BAR_LENGTH, Role::Input, "", 95, 156, 60, 12, true},
    {IDC_CALC_BAR_LENGTH_SIG, Role::List, "", 95, 185, 60, 35, true},
    {IDC_CALC_DELAY_BPM, Role::Input, "", 180, 25, 60, 12, true},
    {IDC_CALC_WAV_SECONDS, Role::Input, "", 335, 25, 60, 12, true},
    {IDC_CALC_WAV_BITS, Role::List, "", 336, 50, 60, 50, true},
    {IDC_CALC_WAV_CHANNELS, Role::List, "", 336, 75, 60, 35, true},
    {IDC_CALC_WAV_RATE, Role::List, "", 336, 100, 60, 60, true},
    {IDC_CALC_LFO_BPM, Role::Input, "", 335, 170, 60, 12, true},
    {IDC_CALC_SAMPLE_BYTES, Role::Input, "", 430, 25, 60, 12, true},
    {IDC_CALC_SAMPLE_LENGTH, Role::Button, "X", 495, 27, 10, 10, true},
    {IDC_CALC_SAMPLE_BITS, Role::List, "", 430, 50, 60, 45, true},
    {IDC_CALC_SAMPLE_CHANNELS, Role::List, "", 431, 75, 60, 35, true},
    {IDC_CALC_SAMPLE_RATE, Role::List, "", 431, 100, 60, 60, true},
    {IDC_CALC_BARS, Role::Input, "", 430, 126, 60, 12, true},
    {IDC_CALC_BARS_SPIN, Role::Spin, "", 492, 125, 11, 14, false},
    {IDC_CALC_PITCH_MOD, Role::Button, "X", 495, 152, 10, 10, true},
    {IDC_CALC_CALC, Role::Button, "Ca&lc", 465, 225, 50, 15, true},
    {IDC_CALC_CLEAR, Role::Button, "&Clear", 465, 242, 50, 15, true},
    {IDCANCEL, Role::Button, "E&xit", 465, 260, 50, 14, true},
    {IDC_CALC_OPEN, Role::Button, "&Open...", 465, 188, 50, 15, true},
    {IDC_CALC_TAP, Role::Button, "&Tap...", 465, 205, 50, 15, true},
    {IDC_CALC_DOUBLE, Role::Button, "x2", 145, 263, 22, 13, true},
    {IDC_CALC_HALVE, Role::Button, "/2", 171, 263, 22, 13, true},
    {IDC_CALC_EVERYWHERE, Role::Button, "Use this tempo &everywhere", 197, 263, 110, 13, true},
    {0, Role::Group, "Pitch to new Bpm", 5, 5, 80, 125, false},
    {0, Role::Text, "Source Bpm", 10, 15, 51, 8, false},
    {0, Role::Text, "Target Bpm", 10, 45, 51, 8, false},
    {IDC_CALC_PITCH_RESULT_LABEL, Role::Text, "Result in Cents", 10, 70, 73, 8, false},
    {IDC_CALC_PITCH_CENTS, Role::Result, "", 10, 80, 60, 12, false},
    {0, Role::Group, "Length of 1 bar in Sec", 5, 135, 80, 95, false},
    {0, Role::Text, "Bpm", 10, 145, 51, 8, false},
    {0, Role::Text, "Time Signature", 10, 175, 51, 8, false},
    {0, Role::Text, "Result in Sec", 10, 200, 51, 8, false},
    {IDC_CALC_BAR_SECONDS, Role::Result, "", 10, 210, 60, 12, false},
    {0, Role::Group, "Bpm of 1 bar", 90, 135, 80, 95, false},
    {0, Role::Text, "Length in Sec", 95, 145, 51, 8, false},
    {0, Role::Text, "Time Signature", 95, 175, 51, 8, false},
    {0, Role::Text, "Result in Bpm", 95, 200, 51, 8, false},
    {IDC_CALC_BAR_LENGTH_BPM, Role::Result, "", 95, 210, 60, 12, false},
    {0, Role::Group, "TimeStretch", 90, 5, 80, 125, false},
    {0, Role::Text, "Source Bpm", 95, 15, 51, 8, false},
    {0, Role::Text, "Target Bpm", 95, 45, 51, 8, false},
    {0, Role::Text, "Result in %", 95, 70, 51, 8, false},
    {IDC_CALC_STRETCH_PERCENT, Role::Result, "", 95, 80, 60, 12, false},
    {0, Role::Group, "DDL Calculator", 175, 5, 150, 225, false},
    {0, Role::Text, "Bpm", 180, 15, 45, 8, false},
    {IDC_CALC_DELAY_4TH, Role::Result, "", 210, 40, 30, 12, false},
    {0, Role::Text, "4th", 180, 41, 25, 8, false},
    {0, Role::Text, "4t", 180, 56, 25, 8, false},
    {IDC_CALC_DELAY_4T, Role::Result, "", 210, 55, 30, 12, false},
    {IDC_CALC_DELAY_8TH, Role::Result, "", 210, 70, 30, 12, false},
    {IDC_CALC_DELAY_8T, Role::Result, "", 210, 85, 30, 12, false},
    {IDC_CALC_DELAY_16TH, Role::Result, "", 210, 100, 30, 12, false},
    {IDC_CALC_DELAY_16T, Role::Result, "", 210, 115, 30, 12, false},
    {IDC_CALC_DELAY_32TH, Role::Result, "", 210, 130, 30, 12, false},
    {IDC_CALC_DELAY_32T, Role::Result, "", 210, 145, 30, 12, false},
    {0, Role::Text, "8th", 180, 71, 25, 8, false},
    {0, Role::Text, "8t", 180, 86, 25, 8, false},
    {0, Role::Text, "16th", 180, 101, 25, 8, false},
    {0, Role::Text, "16t", 180, 116, 25, 8, false},
    {0, Role::Text, "32nd", 180, 131, 25, 8, false},
    {0, Role::Text, "32t", 180, 146, 25, 8, false},
    {0, Role::Text, "64th", 180, 161, 25, 8, false},
    {0, Role::Text, "64t", 180, 176, 25, 8, false},
    {IDC_CALC_DELAY_64TH, Role::Result, "", 210, 160, 30, 12, false},
    {IDC_CALC_DELAY_64T, Role::Result, "", 210, 175, 30, 12, false},
    {IDC_CALC_WRITTEN_BY, Role::Text, "Written by", 5, 235, 43, 8, false},
    {IDC_CALC_MAKER, Role::Text, "Varnok", 5, 245, 43, 8, false},
    {0, Role::Group, "Size of a Wav file", 330, 5, 90, 140, false},
    {0, Role::Text, "Length of sample in Sec", 335, 15, 80, 8, false},
    {0, Role::Text, "Bits", 335, 40, 20, 8, false},
    {0, Role::Text, "Channels", 335, 65, 35, 8, false},
    {0, Role::Text, "Sample Rate", 335, 90, 45, 8, false},
    {0, Role::Text, "Result in bytes", 335, 115, 51, 8, false},
    {IDC_CALC_WAV_SIZE, Role::Result, "", 335, 126, 60, 12, false},
    {0, Role::Text, "Bpm", 335, 161, 25, 8, false},
    {0, Role::Text, "LFO Frequency", 335, 185, 60, 8, false},
    {IDC_CALC_LFO_HZ, Role::Result, "", 335, 195, 60, 12, false},
    {0, Role::Group, "Match LFO Freq w. Bpm", 330, 150, 90, 90, false},
    {0, Role::Text, "Hz", 396, 198, 14, 8, false},
    {0, Role::Text, "Length of sample in bytes", 430, 15, 80, 8, false},
    {0, Role::Text, "Bits", 430, 40, 20, 8, false},
    {0, Role::Text, "Channels", 430, 65, 35, 8, false},
    {0, Role::Text, "Sample Rate", 430, 90, 45, 8, false},
    {0, Role::Text, "Result in Bpm", 430, 140, 51, 8, false},
    {IDC_CALC_SAMPLE_BPM, Role::Result, "", 430, 151, 60, 12, false},
    {0, Role::Text, "Number of bars", 430, 115, 65, 8, false},
    {0, Role::Group, "Bytes -> Bpm", 425, 5, 90, 178, false},
    {IDC_CALC_CENT_BASE, Role::Check, "Cent base = -63,...,63", 55, 240, 85, 10, true},
    {IDC_CALC_LFO_RATE, Role::Result, "", 335, 220, 60, 12, false},
    {0, Role::Text, "LFO Rate", 335, 210, 60, 8, false},
    {0, Role::Text, "a3k", 396, 223, 14, 8, false},
    {IDC_CALC_PITCH_SPLIT_LABEL, Role::Text, "Semitones + cents", 10, 100, 73, 8, false},
    {IDC_CALC_PITCH_SPLIT, Role::Result, "", 10, 110, 60, 12, false},
    {0, Role::Text, "ms", 242, 41, 12, 8, false},
    {0, Role::Text, "ms", 242, 56, 12, 8, false},
    {0, Role::Text, "ms", 242, 71, 12, 8, false},
    {0, Role::Text, "ms", 242, 86, 12, 8, false},
    {0, Role::Text, "ms", 242, 101, 12, 8, false},
    {0, Role::Text, "ms", 242, 116, 12, 8, false},
    {0, Role::Text, "ms", 242, 131, 12, 8, false},
    {0, Role::Text, "ms", 242, 146, 12, 8, false},
    {0, Role::Text, "ms", 242, 161, 12, 8, false},
    {0, Role::Text, "ms", 242, 176, 12, 8, false},
    {0, Role::Text, "4d", 258, 41, 16, 8, false},
    {IDC_CALC_DELAY_4D, Role::Result, "", 276, 40, 30, 12, false},
    {0, Role::Text, "ms", 308, 41, 12, 8, false},
    {0, Role::Text, "8d", 258, 71, 16, 8, false},
    {IDC_CALC_DELAY_8D, Role::Result, "", 276, 70, 30, 12, false},
    {0, Role::Text, "ms", 308, 71, 12, 8, false},
    {0, Role::Text, "16d", 258, 101, 16, 8, false},
    {IDC_CALC_DELAY_16D, Role::Result, "", 276, 100, 30, 12, false},
    {0, Role::Text, "ms", 308, 101, 12, 8, false},
    {0, Role::Text, "32d", 258, 131, 16, 8, false},
    {IDC_CALC_DELAY_32D, Role::Result, "", 276, 130, 30, 12, false},
    {0, Role::Text, "ms", 308, 131, 12, 8, false},
    {0, Role::Text, "64d", 258, 161, 16, 8, false},
    {IDC_CALC_DELAY_64D, Role::Result, "", 276, 160, 30, 12, false},
    {0, Role::Text, "ms", 308, 161, 12, 8, false},
    {IDC_CALC_PITCH_MOD_NOTE, Role::Text, "", 430, 166, 80, 8, false},
    {IDC_CALC_SAMPLE_LINE, Role::Text, "", 145, 252, 315, 8, false},
    {IDC_CALC_WAVEFORM, Role::Text, "", 5, 280, 512, 50, false},
};

// The two labels carry the "in samples" wording, so a test using this table has to switch the
// samples setting on before it opens the dialog. The Hidden row still needs an existing widget at
// its rectangle; it just must not be visible.
const Expected kSampleLengthLayout[] = {
    {IDC_SAMPLE_START, Role::Input, "", 5, 15, 65, 12, true},
    {IDC_SAMPLE_END, Role::Input, "", 75, 15, 60, 12, true},
    {IDOK, Role::Button, "OK", 85, 50, 50, 14, true},
    {IDCANCEL, Role::Button, "Cancel", 85, 65, 50, 14, true},
    {IDC_SAMPLE_START_LABEL, Role::Text, "Starttime in samples", 5, 5, 65, 8,
     false}, // the longer run-time text
    {IDC_SAMPLE_END_LABEL, Role::Text, "Endtime in samples", 75, 5, 65, 8, false},
    {0, Role::Text,
     "If your sampler is measuring start and end point locations in bytes, enter the values here.",
     5, 50, 75, 35, false},
    {IDC_SAMPLE_USE_SAMPLES, Role::Check, "Use samples", 5, 30, 85, 10, true},
    {IDC_SAMPLE_FACTOR, Role::Hidden, "", 95, 34, 28, 8, false},
};

// The texts are those of cent-base mode; PitchModLayoutScript swaps two of them for the mode in
// cents. The unit note holds a line break, which ExpectTextFits accepts only on a label that wraps
// words.
const Expected kPitchModLayout[] = {
    {IDC_PITCH_SEMITONES, Role::Input, "", 5, 15, 30, 12, true},
    {IDC_PITCH_CENTS, Role::Input, "", 45, 15, 30, 12, true},
    {IDOK, Role::Button, "OK", 85, 50, 50, 14, true},
    {IDCANCEL, Role::Button, "Cancel", 85, 65, 50, 14, true},
    {0, Role::Text, "Semitones", 5, 5, 35, 8, false},
    {IDC_PITCH_CENTS_LABEL, Role::Text, "Cent base", 45, 5, 35, 8, false}, // cent-base label
    {0, Role::Text,
     "If you have pitched your sample to another bpm, this can be included in the calculation "
     "here.",
     5, 35, 70, 45, false},
    {IDC_PITCH_UNIT_NOTE, Role::Text, "85.3 Cent base\n= 1 Semitone.", 85, 10, 50, 20,
     false}, // cent-base note
};

// The side dialogs' frame and buttons, with a large default Tap button first.
const Expected kTapTempoLayout[] = {
    {IDC_TAP_BUTTON, Role::Button, "Tap", 5, 5, 75, 40, true},
    {IDOK, Role::Button, "OK", 85, 50, 50, 14, true},
    {IDCANCEL, Role::Button, "Cancel", 85, 65, 50, 14, true},
    {0, Role::Text, "Bpm", 85, 5, 50, 8, false},
    {IDC_TAP_TEMPO, Role::Result, "", 85, 15, 50, 12, false},
    {IDC_TAP_INFO, Role::Text, "Tap the beat: Space, Enter, T or a click on Tap.", 5, 50, 75, 30,
     false},
    {IDC_TAP_EVERYWHERE, Role::Check, "Use this tempo &everywhere", 5, 83, 130, 10, true},
};

// Adding half the divisor before the integer division rounds to the nearest pixel, for values that
// are not negative: 5 units are 7.5 pixels and give 32 / 4 = 8. Without the 2 they would give 7.
int PixelsX(int dlu) {
    return (dlu * 6 + 2) / 4;
}
// The same rounding with a divisor of 8: 25 units are 40.625 pixels and give 329 / 8 = 41.
int PixelsY(int dlu) {
    return (dlu * 13 + 4) / 8;
}
// Position and size are converted separately, so the far edge can differ by a pixel from
// converting x + w at once. The sample line at x 145 with width 315 ends at 218 + 473 = 691, while
// 460 units alone give 690. Any new expectation has to convert the same way.
QRect Pixels(const Expected& e) {
    return {PixelsX(e.x), PixelsY(e.y), PixelsX(e.w), PixelsY(e.h)};
}

// Drops the mnemonic markers for measuring, because "&" takes no room on screen: "Ca&lc" is
// measured as "Calc". The comparison of texts in CheckLayout does not use this and so checks the
// markers too.
QString Plain(const char* text) {
    return QString::fromUtf8(text).remove(QLatin1Char('&'));
}

// The casts also accept subclasses, so a custom label or button still has its role.
bool HasRole(QWidget* widget, Role role) {
    switch (role) {
    // Input and Hidden are the same kind of widget here; CheckLayout tells them apart by
    // visibility.
    case Role::Input:
    case Role::Hidden: {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        return edit != nullptr && !edit->isReadOnly();
    }
    case Role::Result: {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        return edit != nullptr && edit->isReadOnly();
    }
    case Role::List:
        return qobject_cast<QComboBox*>(widget) != nullptr;
    case Role::Button:
        return qobject_cast<QPushButton*>(widget) != nullptr;
    case Role::Check:
        return qobject_cast<QCheckBox*>(widget) != nullptr;
    case Role::Text:
        return qobject_cast<QLabel*>(widget) != nullptr;
    case Role::Group:
        return qobject_cast<QGroupBox*>(widget) != nullptr;
    case Role::Spin:
        // The up-down is recognised only by what it is not, neither an edit field nor a button, so
        // its real proof is the geometry check beside its field in CheckLayout.
        return qobject_cast<QLineEdit*>(widget) == nullptr &&
               qobject_cast<QAbstractButton*>(widget) == nullptr;
    }
    return false;
}

// Edit fields, lists and the up-down have no caption and give a null string. Qt compares that as
// equal to an empty one, so it matches the "" in their rows.
QString WidgetText(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    return {};
}

// The widget of an unnumbered control: of its kind, with its text, at its rectangle.
QWidget* FindUnnumbered(QDialog* dialog, const Expected& e) {
    QWidget* found = nullptr;
    // The search goes through all descendants, not just direct children, so the conditions below
    // have to narrow it down to one widget.
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        // Text alone is not enough, as "ms", "Bits" and "Time Signature" stand in the window
        // several times; the exact rectangle separates them. A widget with an object name is
        // passed over, and so is one that belongs to another window, such as a list's popup.
        if (widget->window() == dialog && widget->objectName().isEmpty() &&
            HasRole(widget, e.role) && WidgetText(widget) == QString::fromUtf8(e.text) &&
            widget->geometry() == Pixels(e)) {
            // A second match records a failure but does not stop the search, and the last match is
            // the one returned. With no match the result is null, which CheckLayout reports.
            EXPECT_EQ(found, nullptr) << "two controls for " << e.text;
            found = widget;
        }
    }
    return found;
}

// How wide a text may be in a control: the room its style leaves for it.
void ExpectTextFits(QWidget* widget, const Expected& e) {
    // The measure is taken with the widget's own font, so a style or font that makes text wider
    // shows up here even when every rectangle is right.
    const QFontMetrics metrics(widget->font());
    const QString text = Plain(e.text);
    const QRect rect = widget->geometry();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->wordWrap()) {
            // The text is wrapped at the label's width in a box of practically unlimited height,
            // so the result tells the height it really needs. The width is checked as well,
            // because a single word longer than the label cannot be wrapped and sticks out.
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, rect.width(), 10000), Qt::TextWordWrap, text);
            EXPECT_LE(needed.height(), rect.height()) << e.text;
            EXPECT_LE(needed.width(), rect.width()) << e.text;
        } else {
            // The width below is measured as one line, which holds only for a text without line
            // breaks.
            EXPECT_FALSE(text.contains(QLatin1Char('\n'))) << e.text;
            EXPECT_LE(metrics.horizontalAdvance(text), rect.width()) << e.text;
            EXPECT_LE(metrics.height(), rect.height()) << e.text;
        }
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        // The style gives the room left for the caption once the check mark's box and its spacing
        // are taken off, so the full width of the rectangle would be too generous a limit.
        const QRect room =
            check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
        EXPECT_LE(metrics.horizontalAdvance(text), room.width()) << e.text;
    } else if (qobject_cast<QPushButton*>(widget) != nullptr) {
        // The style's frame takes this many pixels on each side, hence twice the width off the
        // room for the caption.
        const int frame =
            widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
        EXPECT_LE(metrics.horizontalAdvance(text), rect.width() - 2 * frame) << e.text;
        EXPECT_LE(metrics.height(), rect.height()) << e.text;
    } else if (qobject_cast<QGroupBox*>(widget) != nullptr) {
        EXPECT_LE(metrics.horizontalAdvance(text), rect.width()) << e.text;
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        const QRect room = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, list);
        // The row's own text is empty for a list. Each item is measured instead, since any of them
        // can be the one shown in the closed list, and the room leaves out the drop-down arrow.
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_LE(metrics.horizontalAdvance(list->itemText(i)), room.width())
                << "item " << list->itemText(i).toStdString() << " of " << e.id;
        }
    }
}

// Checks in three steps: the window's size, the template's rows against the table, then the live
// widgets against the same table. The dialog has to be open, because visibility is checked. An
// ASSERT in here leaves only this function, so the caller's script goes on and can still close the
// dialog.
void CheckLayout(QDialog* dialog, std::span<const Expected> layout, const DialogTemplate& tmpl,
                 int width, int height) {
    EXPECT_EQ(dialog->size(), QSize(width, height));

    // The template holds the same controls, in the same order.
    ASSERT_EQ(tmpl.controls.size(), layout.size());
    // Only number, rectangle and tab stop are compared with the template, not the text, so a label
    // whose text is set at run time may differ from the template without failing here.
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const ControlTemplate& c = tmpl.controls[i];
        const Expected& e = layout[i];
        EXPECT_EQ(c.id, e.id) << "entry " << i;
        EXPECT_EQ(QRect(c.x, c.y, c.w, c.h), QRect(e.x, e.y, e.w, e.h)) << "entry " << i;
        EXPECT_EQ((c.style & cs::TabStop) != 0, e.tabStop) << "entry " << i;
    }

    // The widget of the field standing right before an up-down. It stays null until such a field
    // is met, and its geometry is checked together with the up-down's.
    QWidget* buddy = nullptr;
    for (const Expected& e : layout) {
        // Numbered controls are looked up by id alone, so their role, text and rectangle are still
        // open and are checked below. For the others the lookup has already required all three.
        QWidget* widget = e.id != 0 ? Control(dialog, e.id) : FindUnnumbered(dialog, e);
        if (widget == nullptr) {
            ADD_FAILURE() << "no control " << e.id << " " << e.text << " at its rectangle";
            // One missing control does not end the test; the remaining rows are still checked and
            // reported in the same run.
            continue;
        }
        EXPECT_TRUE(HasRole(widget, e.role)) << e.id << " " << e.text;
        // Only the Tab bit of the policy counts. A read-only result may still take the focus by a
        // click, for example to have its text copied.
        EXPECT_EQ((widget->focusPolicy() & Qt::TabFocus) != 0, e.tabStop) << e.id << " " << e.text;
        EXPECT_EQ(widget->isVisible(), e.role != Role::Hidden) << e.id;
        const QRect expected = Pixels(e);
        const QRect actual = widget->geometry();
        if (e.role == Role::List) {
            // Closed, a list shows one line of the height its rectangle gives with the drop-down.
            EXPECT_EQ(actual.topLeft(), expected.topLeft()) << e.id;
            EXPECT_EQ(actual.width(), expected.width()) << e.id;
            // The rectangle's height is only an upper limit: a list of 35 units may take up to 459
            // / 8 = 57 pixels, and one of 60 units up to 98, though closed it is far lower.
            EXPECT_LE(actual.height(), expected.height()) << e.id;
        } else if (e.role == Role::Spin) {
            // At the right edge of the field before it, as high as the field, which it narrows.
            ASSERT_NE(buddy, nullptr);
            // Stepping back one row is valid because the references point into one contiguous
            // span, and a buddy that is not null proves that a row stands before this one.
            const Expected& field = *(&e - 1);
            const QRect fieldRect = Pixels(field);
            // Worked through for the number of bars: the field's rectangle starts at 645 and is 90
            // pixels wide, so its last pixel is 734, as QRect::right() is left + width - 1. The
            // up-down is 17 wide and covers 718 to 734, which leaves the field 73 pixels, from 645
            // to 717.
            EXPECT_EQ(actual.right(), fieldRect.right()) << e.id;
            EXPECT_EQ(actual.top(), fieldRect.top()) << e.id;
            EXPECT_EQ(actual.height(), fieldRect.height()) << e.id;
            // The width is the only part of the up-down's own rectangle that counts on screen; its
            // position and height follow the field.
            EXPECT_EQ(actual.width(), expected.width()) << e.id;
            EXPECT_EQ(buddy->geometry(),
                      QRect(fieldRect.left(), fieldRect.top(), fieldRect.width() - actual.width(),
                            fieldRect.height()));
        } else if (&e + 1 < layout.data() + layout.size() && (&e + 1)->role == Role::Spin) {
            // The field is narrower than its row says, so the exact comparison below would fail
            // for it.
            buddy = widget; // checked with its up-down
        } else {
            EXPECT_EQ(actual, expected) << e.id << " " << e.text;
        }
        // A list comes in here although it has no caption, so that its items are measured. Edit
        // fields and blank labels have nothing to compare or measure.
        if (!WidgetText(widget).isEmpty() || e.role == Role::List) {
            EXPECT_EQ(WidgetText(widget), QString::fromUtf8(e.text)) << e.id;
            ExpectTextFits(widget, e);
        }
    }
}

// No two controls share a pixel, a list counted closed and an up-down beside its field; a group
// box holds each control either wholly or not at all, and group boxes do not meet.
void ExpectNoOverlap(QDialog* dialog, std::size_t controlCount) {
    std::vector<QWidget*> controls;
    std::vector<QGroupBox*> groups;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        // Only visible direct children of the dialog take part. They share one coordinate system,
        // so their geometries can be compared as they are, while the inner parts of a control
        // would always overlap the control itself.
        if (widget->window() != dialog || !widget->isVisible() ||
            widget->parentWidget() != dialog) {
            continue;
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            groups.push_back(group);
        } else {
            controls.push_back(widget);
        }
    }
    // Names a control in a failure message. An unnumbered control has no object name, so its
    // caption is what identifies it.
    auto name = [](QWidget* widget) {
        return (widget->objectName() + QStringLiteral(" ") + WidgetText(widget)).toStdString();
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Starting at i + 1 takes each pair once and never compares a control with itself.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << name(controls[i]) << " and " << name(controls[j]);
        }
        for (QGroupBox* group : groups) {
            const QRect box = group->geometry();
            const QRect control = controls[i]->geometry();
            // Lying inside a box is allowed and so is lying beside it; a control crossing the
            // frame fails. Edges that merely touch are fine, as intersects() needs a shared pixel.
            EXPECT_TRUE(box.contains(control) || !box.intersects(control))
                << name(controls[i]) << " straddles " << group->title().toStdString();
        }
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        for (std::size_t j = i + 1; j < groups.size(); ++j) {
            // A box nested inside another one intersects it too, so this also rules out nested
            // groups.
            EXPECT_FALSE(groups[i]->geometry().intersects(groups[j]->geometry()))
                << groups[i]->title().toStdString() << " and " << groups[j]->title().toStdString();
        }
    }
    // Without this the loops above would pass on an empty list, for instance if the controls were
    // given another parent. The caller's count leaves out group boxes and hidden controls; an
    // up-down and its field count as two.
    EXPECT_EQ(controls.size(), controlCount); // the check saw every control
}

// The number of Group rows in kCalcLayout, taken off because ExpectNoOverlap collects group boxes
// apart from the controls. It has to change along with the table when a group is added or removed.
constexpr std::size_t kCalcGroupCount = 8;

TEST_F(CalcWindowTest, CalculatorWindowLayout) {
    RunCalc([](QDialog* calc) {
        // The size is written out rather than derived from the template, so a change to the
        // window's size has to be made here and in the cent-base test as well. It is what 522 by
        // 336 dialog units come to.
        CheckLayout(calc, kCalcLayout, kCalcTemplate, 783, 546);
        ExpectNoOverlap(calc, std::size(kCalcLayout) - kCalcGroupCount);
    });
}

// In cent-base mode the pitch figures' labels name its units, and still fit.
TEST_F(CalcWindowTest, CalculatorWindowLayoutInCentBase) {
    // The mode has to be set before the window opens, as its labels are compared right away.
    UseSettings(kIniCentBase);
    // A copy, because the table is shared with the test above. Only two texts change and the
    // rectangles stay, so the longer "Semitones + Cent base" must still fit the label's 73 units,
    // which are 440 / 4 = 110 pixels.
    std::vector<Expected> layout(std::begin(kCalcLayout), std::end(kCalcLayout));
    for (Expected& e : layout) {
        if (e.id == IDC_CALC_PITCH_RESULT_LABEL) {
            e.text = "Result in Cent base";
        } else if (e.id == IDC_CALC_PITCH_SPLIT_LABEL) {
            e.text = "Semitones + Cent base";
        }
    }
    RunCalc([&](QDialog* calc) {
        CheckLayout(calc, layout, kCalcTemplate, 783, 546);
        ExpectNoOverlap(calc, std::size(kCalcLayout) - kCalcGroupCount);
    });
}

// Each control added for musicians' figures is named for a screen reader by its label and its
// calculator.
TEST_F(CalcWindowTest, CalculatorWindowLayoutNamesTheNewControls) {
    // For a control inside a group box the name is the label's text, a comma and the box's title.
    // The sample line, the two tempo buttons and the waveform stand outside the boxes and have a
    // name of their own; "x2", for one, is read as "Double tempo".
    const std::pair<int, const char*> names[] = {
        {IDC_CALC_PITCH_SPLIT, "Semitones + cents, Pitch to new Bpm"},
        {IDC_CALC_DELAY_4D, "4d, DDL Calculator"},
        {IDC_CALC_DELAY_8D, "8d, DDL Calculator"},
        {IDC_CALC_DELAY_16D, "16d, DDL Calculator"},
        {IDC_CALC_DELAY_32D, "32d, DDL Calculator"},
        {IDC_CALC_DELAY_64D, "64d, DDL Calculator"},
        {IDC_CALC_DELAY_32TH, "32nd, DDL Calculator"},
        {IDC_CALC_PITCH_CENTS, "Result in Cents, Pitch to new Bpm"},
        {IDC_CALC_SAMPLE_LINE, "Loaded sample"},
        {IDC_CALC_DOUBLE, "Double tempo"},
        {IDC_CALC_HALVE, "Halve tempo"},
        {IDC_CALC_WAVEFORM, "Waveform"},
    };
    RunCalc([&](QDialog* calc) {
        for (const auto& [id, accessible] : names) {
            EXPECT_EQ(Control(calc, id)->accessibleName().toStdString(), accessible) << id;
        }
    });
}

// Opened on its own, with the samples labels, which are longer than the template's.
TEST_F(CalcWindowTest, SampleLengthDialogLayout) {
    // SamplesCheck=1 brings up the labels that kSampleLengthLayout expects.
    UseSettings("[TQ]\nSplashOn=1\nSamplesCheck=1\n");
    RunScript(m_sampleLengthDlg, [](QDialog* dialog) {
        CheckLayout(dialog, kSampleLengthLayout, kSampleLengthTemplate, 212, 140);
        // This is reached even when CheckLayout gives up early, so a failed check does not leave
        // the dialog open.
        PressKeyIn(dialog, Qt::Key_Escape);
    });
}

// Opened from the calculator window, with the mode's unit note and cents label.
std::function<void(QDialog*)> PitchModLayoutScript(bool centBase) {
    // The table starts out with the cent-base texts, so only the mode in cents has something to
    // replace.
    std::vector<Expected> layout(std::begin(kPitchModLayout), std::end(kPitchModLayout));
    if (!centBase) {
        for (Expected& e : layout) {
            if (e.id == IDC_PITCH_CENTS_LABEL) {
                e.text = "Cents";
            } else if (e.id == IDC_PITCH_UNIT_NOTE) {
                // The blanks before the line break and at the end belong to the text: CheckLayout
                // compares whole strings, so trimming them here would make the test fail.
                e.text = "100 Cents = \n1 Semitone ";
            }
        }
    }
    // The table is captured by value at both levels, since this function's local copy is gone by
    // the time either script runs.
    return [layout](QDialog* calc) {
        // The script is registered before the click, because the click is what opens the dialog it
        // waits for.
        WhenOpen(kPitchModTemplateId, [layout](QDialog* dialog) {
            CheckLayout(dialog, layout, kPitchModTemplate, 213, 140);
            // The full row count is right here, as this table has neither group boxes nor hidden
            // controls.
            ExpectNoOverlap(dialog, layout.size());
            PressKeyIn(dialog, Qt::Key_Escape);
        });
        Click(calc, IDC_CALC_PITCH_MOD);
    };
}

TEST_F(CalcWindowTest, PitchModificationDialogLayout) {
    UseSettings(kIniCentBase);
    // The argument only chooses the expected texts and does not switch the mode, so it has to
    // agree with the settings given above.
    RunCalc(PitchModLayoutScript(true));
}

TEST_F(CalcWindowTest, PitchModificationDialogLayoutInCents) {
    UseSettings(kIniCents);
    // The counterpart in cents: the same rectangles, with the label "Cents" and the other unit
    // note.
    RunCalc(PitchModLayoutScript(false));
}

TEST_F(CalcWindowTest, TapTempoDialogLayout) {
    // The test makes its own dialog here, while the sample length test uses the fixture's; it has
    // to outlive the script that runs on it.
    CTapTempoDlg tapTempo;
    RunScript(tapTempo, [](QDialog* dialog) {
        // Higher than the 140 pixels of the other two dialogs, because the check box stands below
        // their buttons: its row starts at pixel 135 and is 16 high, so it ends at 151, inside the
        // 159.
        CheckLayout(dialog, kTapTempoLayout, kTapTempoTemplate, 212, 159);
        ExpectNoOverlap(dialog, std::size(kTapTempoLayout));
        PressKeyIn(dialog, Qt::Key_Escape);
    });
}

} // namespace
} // namespace tq::test
