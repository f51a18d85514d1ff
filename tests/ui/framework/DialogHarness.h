// What the framework tests share: small templates of their own and a test dialog with a record,
// an exchange list of every kind and hooks for everything that reaches it. Driving the windows
// (scripted runs, user actions, message boxes) comes from tests/support.
#pragma once

#include "platform/DialogTemplate.h"
#include "support/DialogDriver.h"
#include "support/DialogScript.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/framework/DataExchange.h"
#include "ui/framework/Dialog.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tq::test {

// Templates of the tests (dialog units), numbered 900 and up.
const DialogTemplate& ExchangeTemplate();  // 900: one control of every kind
const DialogTemplate& NoDefaultTemplate(); // 901: an edit and a plain push button, no default
const DialogTemplate& PictureTemplate();   // 902: popup with a thin border, no controls
const DialogTemplate& BadListTemplate();   // 903: a list initialiser naming a push button

// Control numbers of the exchange template.
enum : int {
    kAmount = 1100,     // edit, float
    kCount = 1101,      // edit, integer
    kNote = 1102,       // label, string
    kChannels = 1103,   // drop-down list by text
    kRate = 1104,       // drop-down list by index
    kFlag = 1105,       // auto check box
    kBars = 1106,       // edit, float with range check 1 to 100
    kSpin = 1107,       // up-down bound to kBars
    kGo = 1108,         // push button "&Go"
    kResult = 1109,     // read-only result, no tab stop
    kExtra = 1110,      // push button "X", no tab stop
    kCredit = 1111,     // centred label with the notify style
    kDigits = 1112,     // edit, digits only, no auto-scroll
    kWide = 1113,       // edit with auto-scroll, no tab stop
    kCountLabel = 1114, // the label above kCount
};

struct Record {
    float fAmount = 1.5f;
    std::int32_t nCount = 2;
    std::string strNote = "Note";
    std::string strChannels = "Mono";
    std::int32_t nRate = 1;
    std::int32_t bFlag = 0;
    float fBars = 1.0f;
    float fResult = 0.25f;
};

class TestDialog : public CDialog {
public:
    explicit TestDialog(const DialogTemplate& dialogTemplate = ExchangeTemplate());

    // The full exchange list of the exchange template over `rec`, in this order: attach spin,
    // amount, count, note, channels, rate, flag, bars, range on bars, result, attach flag button.
    std::vector<ExchangeEntry> FullList();

    Record rec;
    CSpinButtonCtrl spin;
    CButton flagButton;
    std::vector<ExchangeEntry> list;

    // What reached the dialog.
    std::vector<std::pair<int, Notification>> commands;
    std::vector<unsigned> sysCommands;
    std::vector<unsigned> timerTicks;
    std::vector<Point> clicks;
    std::vector<Message> messages;
    int paints = 0;

    // Hooks.
    std::function<void()> afterInit; // after the framework's opening
    std::function<bool(const Message&)> swallow;
    std::map<int, std::function<void()>> handlers; // by control number, for Clicked
    std::function<void()> onPaint;
    std::function<void(unsigned)> onTimer;
    bool defaultSysCommands = true;

    using CDialog::Dispatch;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool PreTranslateMessage(const Message& message) override;
    void OnSysCommand(unsigned command) override;
    void OnPaint() override;
    void OnTimer(unsigned id) override;
    void OnLButtonDown(Point client) override;
    void OnCommand(int id, Notification code) override;
};

} // namespace tq::test
