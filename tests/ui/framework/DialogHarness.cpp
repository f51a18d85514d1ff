/*
 * Supplies four small dialog templates and the member functions of the recording test dialog. The
 * accessors hand out the templates by reference, and the constructor compares that address to
 * decide whether to fill the exchange list, which DoDataExchange then runs for loads and saves
 * alike. The overrides note what arrived first and call a hook second, so a hook already finds its
 * own event in the records. Some then pass control on to CDialog, while painting, timer ticks and
 * clicks end here.
 */
#include "DialogHarness.h"

namespace tq::test {

namespace {

using enum ControlKind;

constexpr std::uint32_t kField = cs::Border | cs::TabStop;

// Row order matters: the tab order test expects the focus to follow it. The label and group texts
// also appear in expected refusal messages, such as "Field: Amount, Values".
constexpr ControlTemplate kExchangeControls[] = {
    // id, kind, text, x, y, w, h, style
    {0, Label, "Amount", 5, 5, 60, 8, 0},
    {kAmount, Edit, "", 5, 15, 60, 12, kField},
    {kCountLabel, Label, "Count", 70, 5, 60, 8, 0},
    {kCount, Edit, "", 70, 15, 60, 12, kField},
    {kNote, Label, "Note", 135, 15, 60, 8, 0},
    {kChannels, DropDownList, "", 5, 35, 60, 40, cs::TabStop},
    {kRate, DropDownList, "", 70, 35, 60, 40, cs::TabStop},
    {kFlag, AutoCheckBox, "Flag", 135, 35, 60, 10, cs::TabStop},
    {0, Label, "Bars", 5, 55, 60, 8, 0},
    {kBars, Edit, "", 5, 65, 60, 12, kField},
    {kSpin, UpDown, "", 65, 65, 11, 14, 0},
    {kDigits, Edit, "", 70, 65, 60, 12, kField | cs::Digits},
    {kWide, Edit, "", 135, 65, 60, 12, cs::Border | cs::AutoScroll},
    {kGo, PushButton, "&Go", 5, 85, 40, 14, cs::TabStop},
    {kResult, Edit, "", 50, 85, 40, 12, cs::ReadOnly | cs::Border | cs::AutoScroll},
    {kExtra, PushButton, "X", 95, 86, 10, 10, 0},
    {kCredit, Label, "Credit", 110, 88, 40, 8, cs::Centre | cs::Notify},
    {IDOK, DefPushButton, "OK", 155, 85, 40, 14, cs::TabStop},
    {IDCANCEL, PushButton, "Cancel", 155, 102, 40, 14, cs::TabStop},
    {0, GroupBox, "Values", 2, 0, 196, 82, 0},
};

constexpr std::string_view kChannelItems[] = {"Stereo", "Mono", "Surround"};
constexpr std::string_view kRateItems[] = {"48000", "44100", "32000"};
// The default Record fits these lists: "Mono" is an item of the first, and index 1 selects "44100"
// in the second.
constexpr ListInit kExchangeLists[] = {{kChannels, kChannelItems}, {kRate, kRateItems}};

constexpr DialogTemplate kExchange{
    .id = 900,
    .x = 0,
    .y = 0,
    .w = 200,
    .h = 120,
    .style = ws::Popup | ws::Caption | ws::SysMenu | ws::ModalFrame,
    .caption = "Exchange test",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .controls = kExchangeControls,
    .lists = kExchangeLists,
};

constexpr ControlTemplate kNoDefaultControls[] = {
    {1200, Edit, "", 5, 5, 60, 12, kField},
    {1201, PushButton, "&Apply", 5, 20, 40, 14, cs::TabStop},
};

// Has ws::MinimizeBox, which kExchange lacks, so the system menu tests can see Minimize both
// enabled and disabled.
constexpr DialogTemplate kNoDefault{
    .id = 901,
    .x = 0,
    .y = 0,
    .w = 80,
    .h = 40,
    .style = ws::Popup | ws::Caption | ws::SysMenu | ws::MinimizeBox,
    .caption = "No default",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .controls = kNoDefaultControls,
    .lists = {},
};

constexpr DialogTemplate kPicture{
    .id = 902,
    .x = 0,
    .y = 0,
    .w = 100,
    .h = 60,
    .style = ws::Popup | ws::Border,
    .caption = "",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .controls = {},
    .lists = {},
};

constexpr ControlTemplate kBadListControls[] = {
    {1300, PushButton, "B", 5, 5, 40, 14, cs::TabStop},
};
constexpr std::string_view kBadItems[] = {"one"};
// The number names a control that exists, so what is wrong is its kind and not a missing control.
constexpr ListInit kBadLists[] = {{1300, kBadItems}};

constexpr DialogTemplate kBadList{
    .id = 903,
    .x = 0,
    .y = 0,
    .w = 60,
    .h = 30,
    .style = ws::Popup | ws::Caption,
    .caption = "Bad list",
    .fontFace = "MS Sans Serif",
    .pointSize = 8,
    .controls = kBadListControls,
    .lists = kBadLists,
};

} // namespace

const DialogTemplate& ExchangeTemplate() {
    return kExchange;
}
const DialogTemplate& NoDefaultTemplate() {
    return kNoDefault;
}
const DialogTemplate& PictureTemplate() {
    return kPicture;
}
const DialogTemplate& BadListTemplate() {
    return kBadList;
}

TestDialog::TestDialog(const DialogTemplate& dialogTemplate) : CDialog(dialogTemplate) {
    // Compares identity, not content: a copy of the exchange template would leave the list empty.
    if (&dialogTemplate == &kExchange) {
        list = FullList();
    }
}

// The entries refer to fields of this object, so a changed rec shows at the next load. FloatRange
// must follow the kBars text entry, because it checks the float just stored: "100.5" is stored
// first and then refused.
std::vector<ExchangeEntry> TestDialog::FullList() {
    return {
        Attach(kSpin, spin),
        FloatText(kAmount, rec.fAmount),
        IntText(kCount, rec.nCount),
        StringText(kNote, rec.strNote),
        ListByText(kChannels, rec.strChannels),
        ListByIndex(kRate, rec.nRate),
        Check(kFlag, rec.bFlag),
        FloatText(kBars, rec.fBars),
        FloatRange(rec.fBars, 1.0f, 100.0f),
        FloatText(kResult, rec.fResult),
        Attach(kFlag, flagButton),
    };
}

bool TestDialog::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    // The hook runs after the opening load, and not at all if that load failed, so a test can
    // alter the list here without stopping the dialog from opening.
    if (result && afterInit) {
        afterInit();
    }
    return result;
}

void TestDialog::DoDataExchange(CDataExchange& dx) {
    dx.Run(list);
}

bool TestDialog::PreTranslateMessage(const Message& message) {
    messages.push_back(message);
    // A true result ends the handling here, so the base class never sees the message.
    if (swallow && swallow(message)) {
        return true;
    }
    return CDialog::PreTranslateMessage(message);
}

void TestDialog::OnSysCommand(unsigned command) {
    sysCommands.push_back(command);
    if (defaultSysCommands) {
        CDialog::OnSysCommand(command);
    }
}

void TestDialog::OnPaint() {
    ++paints;
    if (onPaint) {
        onPaint();
    }
}

void TestDialog::OnTimer(unsigned id) {
    timerTicks.push_back(id);
    if (onTimer) {
        onTimer(id);
    }
}

void TestDialog::OnLButtonDown(Point client) {
    clicks.push_back(client);
}

void TestDialog::OnCommand(int id, Notification code) {
    commands.emplace_back(id, code);
    // A handler replaces the base handling of a click, so one set for IDOK would have to end the
    // dialog itself. Other codes reach the base even when the number has a handler.
    if (code == Notification::Clicked) {
        const auto handler = handlers.find(id);
        if (handler != handlers.end()) {
            handler->second();
            return;
        }
    }
    CDialog::OnCommand(id, code);
}

} // namespace tq::test
