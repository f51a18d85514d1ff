#include "ui/dialogs/TapTempoDlg.h"

#include "res/TapTempoTemplate.h"
#include "text/NumberText.h"
#include "ui/framework/DataExchange.h"

#include <algorithm>
#include <cmath>

namespace tq {

namespace {

// Two significant digits are all a standard error is good for, and taps timed to the
// millisecond say nothing finer than a hundredth of a bpm.
double RoundedSpread(double value) {
    if (!(value > 0.0) || std::isinf(value)) {
        return value;
    }
    const double scale = std::min(std::pow(10.0, 1.0 - std::floor(std::log10(value))), 100.0);
    return std::round(value * scale) / scale;
}

// The keys that tap, on a key press of the dialog itself without modifiers: T anywhere (nothing
// here takes typed text), Space on the Tap button, and Enter unless another push button has the
// focus (Tap is the default button, so Enter anywhere else presses it).
bool IsTapKey(const Message& message) {
    if (message.kind != MessageKind::KeyDown || !message.ownWindow || message.modifiers != 0) {
        return false;
    }
    switch (message.key) {
    case Key::T:
        return true;
    case Key::Space:
        return message.control == IDC_TAP_BUTTON;
    case Key::Enter:
        return message.control != IDOK && message.control != IDCANCEL;
    default:
        return false;
    }
}

} // namespace

std::string TapInfoText(const TapEstimate& estimate) {
    std::string text = std::to_string(estimate.taps) + (estimate.taps == 1 ? " tap" : " taps");
    if (estimate.HasSpread()) {
        text += ", \u00b1 ";
        text += FloatToFieldText(static_cast<float>(RoundedSpread(estimate.spread)));
        text += " bpm";
    }
    return text;
}

CTapTempoDlg::CTapTempoDlg() : CDialog(kTapTempoTemplate) {}

void CTapTempoDlg::DoDataExchange(CDataExchange& dx) {
    const ExchangeEntry list[] = {
        StringText(IDC_TAP_TEMPO, m_strTempo),
        StringText(IDC_TAP_INFO, m_strInfo),
        Check(IDC_TAP_EVERYWHERE, m_bEverywhere),
    };
    dx.Run(list);
}

// Every opening starts counting afresh.
bool CTapTempoDlg::OnInitDialog() {
    m_tapper.Reset();
    m_tempo.reset();
    m_strTempo.clear();
    m_strInfo = kTapHint;
    m_bEverywhere = 0;
    CDialog::OnInitDialog();
    return true; // the focus on the first tab stop, the Tap button
}

// A tap is the press, timed by the event: the button's own click comes at the release (Space,
// the mouse) and changes nothing. A key the keyboard repeats while it is held is no new tap.
// The press goes on to the button, which shows it.
bool CTapTempoDlg::PreTranslateMessage(const Message& message) {
    const bool press =
        IsTapKey(message) || (message.kind == MessageKind::LButtonDown && message.ownWindow &&
                              message.control == IDC_TAP_BUTTON);
    if (press && !message.autoRepeat) {
        OnTap(message.time);
    }
    return CDialog::PreTranslateMessage(message);
}

void CTapTempoDlg::OnTap(std::uint64_t milliseconds) {
    const TapEstimate estimate = m_tapper.Tap(static_cast<double>(milliseconds) / 1000.0);
    if (estimate.HasTempo()) {
        m_tempo = static_cast<float>(RoundedTempo(estimate));
        m_strTempo = FloatToFieldText(*m_tempo);
    }
    m_strInfo = TapInfoText(estimate);
    m_bEverywhere = Window()->GetCheck(IDC_TAP_EVERYWHERE); // the load below writes it back
    UpdateData(false);
}

} // namespace tq
