#include "ui/dialogs/CalcDlg.h"

#include "core/Calculate.h"
#include "core/ChoiceLists.h"
#include "res/CalcIcon.h"
#include "res/CalcTemplate.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"
#include "settings/Settings.h"
#include "ui/dialogs/PitchModDlg.h"
#include "ui/dialogs/SampleLengthDlg.h"
#include "ui/dialogs/SplashDlg.h"
#include "ui/dialogs/TapTempoDlg.h"
#include "ui/framework/DataExchange.h"
#include "ui/text/NumberText.h"

#include <cmath>
#include <string>

namespace tq {

namespace {

// The Sample length dialog's factor: bits per sample frame. The bit depth of the bytes-to-tempo
// choice ("4" and no selection both give 4) times its channel count.
std::int32_t FactorFromChoices(std::int32_t bitsIndex, const std::string& channels) {
    std::int32_t bits = 4;
    switch (bitsIndex) {
    case 0:
        bits = 16;
        break;
    case 1:
        bits = 8;
        break;
    default:
        break;
    }
    return bits * ChannelsFromText(channels);
}

// The sample's length in bytes from the dialog's positions, which stay in the unit the user
// entered them in.
float SampleLengthInBytes(const SamplePositions& positions) {
    const float span = positions.m_fEnd - positions.m_fStart;
    if (positions.m_bUseSamples == 0) {
        return span;
    }
    return static_cast<float>(static_cast<double>(span) * static_cast<double>(positions.m_nFactor) /
                              8.0);
}

// The tempo inputs a tapped tempo can go to: the one with the focus when tapping starts, else
// the delay calculator's.
constexpr int kTempoInputs[] = {1000, 1001, 1016, 1017, 1004, 1010, 1034};
constexpr int kDefaultTempoInput = 1010;

int TempoInputFor(int focused) {
    for (const int id : kTempoInputs) {
        if (id == focused) {
            return id;
        }
    }
    return kDefaultTempoInput;
}

// The Pitch modification dialog's note on the unit, by mode.
constexpr const char* kUnitNoteCentBase = "85.3 Cents = \n1 Semitone.";
constexpr const char* kUnitNoteCents = "100 Cents = \n1 Semitone ";

} // namespace

CCalcDlg::CCalcDlg(CPitchModDlg& pitchModDlg, CSampleLengthDlg& sampleLengthDlg)
    : CDialog(kCalcTemplate), m_hIcon(kCalcIcon), m_pitchModDlg(pitchModDlg),
      m_sampleLengthDlg(sampleLengthDlg) {}

// The order decides which fields a failed save has already stored.
void CCalcDlg::DoDataExchange(CDataExchange& dx) {
    CalculatorValues& v = m_values;
    const ExchangeEntry list[] = {
        Attach(1042, m_spin),
        FloatText(1000, v.m_fPitchSourceBpm),
        FloatText(1001, v.m_fPitchTargetBpm),
        FloatText(1002, v.m_fPitchCents),
        ListByText(1008, v.m_strBarSig),
        FloatText(1006, v.m_fBarSeconds),
        FloatText(1004, v.m_fBarBpm),
        FloatText(1013, v.m_fBarLength),
        FloatText(1014, v.m_fBarLengthBpm),
        ListByText(1015, v.m_strBarLengthSig),
        FloatText(1016, v.m_fStretchSourceBpm),
        FloatText(1017, v.m_fStretchTargetBpm),
        FloatText(1018, v.m_fStretchPercent),
        FloatText(1010, v.m_fDelayBpm),
        FloatText(1011, v.m_fDelay[0]),
        FloatText(1012, v.m_fDelay[1]),
        FloatText(1019, v.m_fDelay[2]),
        FloatText(1020, v.m_fDelay[3]),
        FloatText(1021, v.m_fDelay[4]),
        FloatText(1022, v.m_fDelay[5]),
        FloatText(1023, v.m_fDelay[6]),
        FloatText(1024, v.m_fDelay[7]),
        FloatText(1025, v.m_fDelay[8]),
        FloatText(1026, v.m_fDelay[9]),
        FloatText(1028, v.m_fWavSeconds),
        ListByIndex(1027, v.m_nWavBits),
        ListByText(1029, v.m_strWavChannels),
        ListByIndex(1030, v.m_nWavRate),
        FloatText(1031, v.m_fWavSize),
        FloatText(1034, v.m_fLfoBpm),
        FloatText(1035, v.m_fLfoHz),
        FloatText(1036, v.m_fSampleBytes),
        ListByIndex(1037, v.m_nSampleBits),
        FloatText(1041, v.m_fBars),
        FloatRange(v.m_fBars, 1.0f, 100.0f),
        ListByIndex(1039, v.m_nSampleRate),
        ListByText(1038, v.m_strSampleChannels),
        FloatText(1040, v.m_fSampleBpm),
        Check(1046, v.m_bCentBase),
        FloatText(1047, v.m_fLfoRate),
    };
    dx.Run(list);
}

void CCalcDlg::OnCommand(int id, Notification code) {
    static constexpr Handler<CCalcDlg> kHandlers[] = {
        {1003, Notification::Clicked, &CCalcDlg::OnCalc},
        {1009, Notification::Clicked, &CCalcDlg::OnClear},
        {1043, Notification::Clicked, &CCalcDlg::OnSampleLength},
        {1046, Notification::Clicked, &CCalcDlg::OnCentBase},
        {1044, Notification::Clicked, &CCalcDlg::OnPitchMod},
    };
    if (!Dispatch<CCalcDlg>(*this, kHandlers, id, code)) {
        CDialog::OnCommand(id, code);
    }
}

bool CCalcDlg::OnInitDialog() {
    CDialog::OnInitDialog(); // fills the lists and loads the construction values
    DialogWindow& window = *Window();

    // The program's own entries go before the About entry, which stays last; each after a
    // separator. "Always on top" is checked while it holds.
    const std::string_view tapTempo = LoadResourceString(IDS_TAPTEMPO);
    if (!tapTempo.empty()) {
        window.AppendSystemMenuSeparator();
        window.AppendSystemMenuItem(IDM_TAPTEMPO, tapTempo);
    }
    const std::string_view onTop = LoadResourceString(IDS_ONTOP);
    if (!onTop.empty()) {
        m_bOnTop = ReadOnTop() != 0;
        window.AppendSystemMenuSeparator();
        window.AppendSystemMenuItem(IDM_ONTOP, onTop);
        window.CheckSystemMenuItem(IDM_ONTOP, m_bOnTop);
        window.SetTopMost(m_bOnTop);
    }
    const std::string_view about = LoadResourceString(IDS_ABOUTBOX);
    if (!about.empty()) {
        window.AppendSystemMenuSeparator();
        window.AppendSystemMenuItem(IDM_ABOUTBOX, about);
    }
    window.SetIcon(m_hIcon, true);
    window.SetIcon(m_hIcon, false);

    m_values.ApplyOpeningValues();
    m_spin.SetRange(0, 100);
    m_spin.SetPos(0);
    m_values.m_bCentBase = ReadCentCheck();
    UpdateData(false);

    m_toolTip.Create(window);
    DetachAtEnd(m_toolTip);
    m_toolTip.SetDelayTimeAutomatic(0);
    m_toolTip.Activate(true);
    for (const ToolTipResource& tip : kCalcToolTips) {
        m_toolTip.AddTool(tip.control, tip.text);
    }
    for (const AccessibleNameResource& entry : kCalcAccessibleNames) {
        window.SetAccessibleName(entry.control, entry.name);
    }
    return true; // focus on the first tab stop, the source tempo
}

// The tool-tips see the mouse only through this relay. Ctrl+T is the Tap tempo dialog's key.
bool CCalcDlg::PreTranslateMessage(const Message& message) {
    m_toolTip.RelayEvent(message);
    if (message.kind == MessageKind::KeyDown && message.ownWindow && message.key == Key::T &&
        message.modifiers == mk::Control) {
        if (!message.autoRepeat) {
            OnTapTempo();
        }
        return true;
    }
    return CDialog::PreTranslateMessage(message);
}

// No handler tests a save: after a failed one the pass goes on with what the record holds, and
// the final load puts the record's values back into every field.
void CCalcDlg::OnCalc() {
    UpdateData(true);
    Calculate(m_values, m_pitchModDlg.Values());
    UpdateData(false);
}

// Whatever the fields show is discarded unread.
void CCalcDlg::OnClear() {
    m_values.Clear(m_pitchModDlg.Values(), m_sampleLengthDlg.Values());
    m_spin.SetPos(0);
    UpdateData(false);
}

// The box has changed its state already; a save that stops before it leaves the previous mode,
// and that is what is written. The pitch result shown changes only at the next Calc.
void CCalcDlg::OnCentBase() {
    UpdateData(true);
    WriteCentCheck(m_values.m_bCentBase);
}

// Only OK hands a length over: after Cancel the field keeps what it held, typed or not.
void CCalcDlg::OnSampleLength() {
    UpdateData(true);
    SamplePositions& positions = m_sampleLengthDlg.Values();
    positions.m_nFactor = FactorFromChoices(m_values.m_nSampleBits, m_values.m_strSampleChannels);
    if (m_sampleLengthDlg.DoModal() == IDOK) {
        const float length = SampleLengthInBytes(positions);
        m_values.m_fSampleBytes = (std::isnan(length) || length < 0.0f) ? 0.0f : length;
    }
    UpdateData(false);
}

// No load afterwards: the result fields change only at the next Calc.
void CCalcDlg::OnPitchMod() {
    UpdateData(true);
    PitchCompensation& pitch = m_pitchModDlg.Values();
    pitch.m_strUnitNote = m_values.m_bCentBase != 0 ? kUnitNoteCentBase : kUnitNoteCents;
    m_pitchModDlg.DoModal();
    m_values.m_fPitchComp = static_cast<float>(
        PitchCompensationTotal(m_values.m_bCentBase, pitch.m_nSemitones, pitch.m_nCents));
}

void CCalcDlg::OnSysCommand(unsigned command) {
    if ((command & 0xFFF0u) == IDM_ABOUTBOX) {
        OnAbout();
    } else if ((command & 0xFFF0u) == IDM_TAPTEMPO) {
        OnTapTempo();
    } else if ((command & 0xFFF0u) == IDM_ONTOP) {
        OnOnTop();
    } else {
        CDialog::OnSysCommand(command);
    }
}

void CCalcDlg::OnPaint() {
    DialogWindow& window = *Window();
    if (window.IsIconic()) {
        window.EraseIconBackground();
        const Rect client = window.ClientRect();
        const int x = (client.Width() - kStandardIconSize + 1) / 2;
        const int y = (client.Height() - kStandardIconSize + 1) / 2;
        window.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
    // A modal run may not start inside a paint: the check follows once the paint has finished.
    window.Post([this] { CheckFirstRunSplash(); });
}

// A choice that can't be stored still holds for this run.
void CCalcDlg::OnOnTop() {
    m_bOnTop = !m_bOnTop;
    WriteOnTop(m_bOnTop);
    DialogWindow& window = *Window();
    window.CheckSystemMenuItem(IDM_ONTOP, m_bOnTop);
    window.SetTopMost(m_bOnTop);
}

void CCalcDlg::OnAbout() {
    CSplashDlg about;
    about.m_bAutoClose = 0;
    about.DoModal();
}

// The tempo goes into the field as text, as if typed, and Calc reads it with every other field:
// nothing the user typed elsewhere is lost, and Cancel (or OK before two taps) leaves the window
// exactly as it was.
void CCalcDlg::OnTapTempo() {
    const int target = TempoInputFor(Window()->FocusedControl());
    CTapTempoDlg tapTempo;
    if (tapTempo.DoModal() != IDOK || !tapTempo.Tempo().has_value()) {
        return;
    }
    Window()->SetText(target, FloatToFieldText(*tapTempo.Tempo()));
    OnCalc();
}

// "SplashOn" is read at every paint and not remembered. The splash opens at most once per run,
// even when the setting can't be written: otherwise every paint after it, the first following
// at once as the closing splash uncovers the window, would open it again.
void CCalcDlg::CheckFirstRunSplash() {
    if (ReadSplashOn() != 0 || m_bSplashShown) {
        return;
    }
    m_bSplashShown = true;
    CSplashDlg splash;
    splash.m_bAutoClose = 1;
    splash.DoModal();
    WriteSplashOn();
}

} // namespace tq
