#include "ui/dialogs/CalcDlg.h"

#include "core/Calculate.h"
#include "core/ChoiceLists.h"
#include "core/PitchSplit.h"
#include "platform/Drawing.h"
#include "res/CalcFields.h"
#include "res/CalcIcon.h"
#include "res/CalcTemplate.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"
#include "settings/Settings.h"
#include "text/NumberText.h"
#include "ui/dialogs/CalcRememberedValues.h"
#include "ui/dialogs/PitchModDlg.h"
#include "ui/dialogs/SampleLengthDlg.h"
#include "ui/dialogs/SplashDlg.h"
#include "ui/dialogs/TapTempoDlg.h"
#include "ui/framework/DataExchange.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

namespace {

// The Sample length dialog's factor: bits per sample frame. The bit depth of the bytes-to-tempo
// choice ("4" and no selection both give 4) times its channel count.
std::int32_t FactorFromChoices(std::int32_t bitsIndex, const std::string& channels) {
    constexpr std::int32_t kNoSelectionBits = 4;
    const bool chosen =
        bitsIndex >= 0 && static_cast<std::size_t>(bitsIndex) < kBitDepthItems.size();
    const std::int32_t bits = chosen ? BitsFromIndex(bitsIndex) : kNoSelectionBits;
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
constexpr int kTempoInputs[] = {IDC_CALC_PITCH_SOURCE_BPM,
                                IDC_CALC_PITCH_TARGET_BPM,
                                IDC_CALC_STRETCH_SOURCE_BPM,
                                IDC_CALC_STRETCH_TARGET_BPM,
                                IDC_CALC_BAR_BPM,
                                IDC_CALC_DELAY_BPM,
                                IDC_CALC_LFO_BPM};
constexpr int kDefaultTempoInput = IDC_CALC_DELAY_BPM;

// The tempo inputs "Use this tempo everywhere" fills: both Source Bpm fields, the bar length's
// Bpm, the delay's and the LFO's.
constexpr int kEverywhereInputs[] = {IDC_CALC_PITCH_SOURCE_BPM, IDC_CALC_STRETCH_SOURCE_BPM,
                                     IDC_CALC_BAR_BPM, IDC_CALC_DELAY_BPM, IDC_CALC_LFO_BPM};

// The entries of the system menu's "Tempo range", as the settings file names them and as the
// menu shows them. Each range spans an octave (its fastest at least twice its slowest less 1),
// so that every tempo has an octave within it.
struct TempoRangeChoice {
    std::string_view name;
    std::string_view menuText;
    tempo::TempoRange range;
};
constexpr std::array<TempoRangeChoice, 5> kTempoRanges{{
    {"Automatic", "&Automatic", {}},
    {"60-120", "&60-120", {60, 120}},
    {"75-150", "&75-150", {75, 150}},
    {"88-175", "&88-175", {88, 175}},
    {"100-200", "&100-200", {100, 200}},
}};

int TempoInputFor(int focused) {
    for (const int id : kTempoInputs) {
        if (id == focused) {
            return id;
        }
    }
    return kDefaultTempoInput;
}

ExchangeEntry ExchangeOf(const CalcField& field, CalculatorValues& values) {
    switch (field.kind) {
    case FieldKind::Number:
        return FloatText(field.control, *NumberOf(field, values));
    case FieldKind::Text:
        return StringText(field.control, *TextOf(field, values));
    case FieldKind::ListText:
        return ListByText(field.control, *TextOf(field, values));
    case FieldKind::ListIndex:
        return ListByIndex(field.control, *WholeOf(field, values));
    case FieldKind::Check:
        return Check(field.control, *WholeOf(field, values));
    }
    return {};
}

} // namespace

// The constructor and destructor stand with the sample loads (CalcSampleFile.cpp), whose state
// they make and end.

// One entry per row of the field table, in its order (which decides which fields a failed save
// has already stored), with the range check after a field that has one.
void CCalcDlg::DoDataExchange(CDataExchange& dx) {
    std::vector<ExchangeEntry> list;
    list.reserve(kCalcFields.size() + 2);
    list.push_back(Attach(IDC_CALC_BARS_SPIN, m_spin));
    for (const CalcField& field : kCalcFields) {
        list.push_back(ExchangeOf(field, m_values));
        if (field.HasRange()) {
            list.push_back(FloatRange(*NumberOf(field, m_values), field.min, field.max));
        }
    }
    dx.Run(list);
}

void CCalcDlg::OnCommand(int id, Notification code) {
    static constexpr Handler<CCalcDlg> kHandlers[] = {
        {IDC_CALC_CALC, Notification::Clicked, &CCalcDlg::OnCalc},
        {IDC_CALC_CLEAR, Notification::Clicked, &CCalcDlg::OnClear},
        {IDC_CALC_SAMPLE_LENGTH, Notification::Clicked, &CCalcDlg::OnSampleLength},
        {IDC_CALC_CENT_BASE, Notification::Clicked, &CCalcDlg::OnCentBase},
        {IDC_CALC_PITCH_MOD, Notification::Clicked, &CCalcDlg::OnPitchMod},
        {IDC_CALC_OPEN, Notification::Clicked, &CCalcDlg::OnOpenSampleFile},
        {IDC_CALC_TAP, Notification::Clicked, &CCalcDlg::OnTapTempo},
        {IDC_CALC_DOUBLE, Notification::Clicked, &CCalcDlg::OnDoubleTempo},
        {IDC_CALC_HALVE, Notification::Clicked, &CCalcDlg::OnHalveTempo},
        {IDC_CALC_EVERYWHERE, Notification::Clicked, &CCalcDlg::OnEverywhere},
    };
    if (!Dispatch<CCalcDlg>(*this, kHandlers, id, code)) {
        CDialog::OnCommand(id, code);
    }
}

void CCalcDlg::OnCancel() {
    if (m_bRemember) {
        StoreRememberedValues(*Window());
    }
    CDialog::OnCancel();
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
    const std::string_view openSample = LoadResourceString(IDS_OPENSAMPLE);
    if (!openSample.empty()) {
        window.AppendSystemMenuSeparator();
        window.AppendSystemMenuItem(IDM_OPENSAMPLE, openSample);
    }
    // The loaded sample's tempo, and the range its analysis chooses within.
    const std::string_view doubleTempo = LoadResourceString(IDS_DOUBLETEMPO);
    const std::string_view halveTempo = LoadResourceString(IDS_HALVETEMPO);
    const std::string_view everywhere = LoadResourceString(IDS_EVERYWHERE);
    const std::string_view tempoRange = LoadResourceString(IDS_TEMPORANGE);
    if (!doubleTempo.empty() && !halveTempo.empty() && !everywhere.empty() && !tempoRange.empty()) {
        window.AppendSystemMenuItem(IDM_DOUBLETEMPO, doubleTempo);
        window.AppendSystemMenuItem(IDM_HALVETEMPO, halveTempo);
        window.AppendSystemMenuItem(IDM_EVERYWHERE, everywhere);
        const std::optional<std::string> stored = ReadTempoRange();
        for (std::size_t i = 0; i < kTempoRanges.size(); ++i) {
            const unsigned command = IDM_TEMPORANGE + static_cast<unsigned>(i) * 0x10u;
            window.AppendSystemSubmenuItem(tempoRange, command, kTempoRanges[i].menuText);
            if (stored && *stored == kTempoRanges[i].name) {
                m_nTempoRange = i;
            }
        }
        m_range = kTempoRanges[m_nTempoRange].range;
        ShowTempoRange();
    }
    const std::string_view onTop = LoadResourceString(IDS_ONTOP);
    if (!onTop.empty()) {
        m_bOnTop = ReadOnTop() != 0;
        window.AppendSystemMenuSeparator();
        window.AppendSystemMenuItem(IDM_ONTOP, onTop);
        window.CheckSystemMenuItem(IDM_ONTOP, m_bOnTop);
        window.SetTopMost(m_bOnTop);
    }
    const std::string_view remember = LoadResourceString(IDS_REMEMBER);
    if (!remember.empty()) {
        m_bRemember = ReadRememberValues() != 0;
        window.AppendSystemMenuItem(IDM_REMEMBER, remember);
        window.CheckSystemMenuItem(IDM_REMEMBER, m_bRemember);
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
    // The values of the last run, and the figures they give.
    if (m_bRemember && RestoreRememberedValues(m_values)) {
        Calculate(m_values, m_pitchModDlg.Values());
    }
    UpdateData(false);
    ShowPitchUnits(); // after the load, which clears a stored mode other than 0, 1 or 2
    ShowPitchModification();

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

    window.DragAcceptFiles(true);
    if (!m_startFile.empty()) {
        // Once the window is up, so that a refusal's message stands over it.
        window.Post([this] { LoadSampleFile(m_startFile); });
    }
    return true; // focus on the first tab stop, the source tempo
}

// The tool-tips see the mouse only through this relay. Ctrl+T is the Tap tempo dialog's key,
// Ctrl+O the file dialog's for a sample file.
bool CCalcDlg::PreTranslateMessage(const Message& message) {
    m_toolTip.RelayEvent(message);
    if (message.kind == MessageKind::KeyDown && message.ownWindow && message.key == Key::O &&
        message.modifiers == mk::Control) {
        if (!message.autoRepeat) {
            OnOpenSampleFile();
        }
        return true;
    }
    // Escape while a sound file is read stops the reading, and only that; so does a press that
    // comes just after the reading ended, meant for a load that was faster than the hand.
    if (message.kind == MessageKind::KeyDown && message.ownWindow && message.key == Key::Escape &&
        message.modifiers == 0 && (SampleLoading() || JustAfterSampleLoad())) {
        CancelSampleLoad();
        return true;
    }
    // Ctrl+Up and Ctrl+Down: the loaded sample's tempo an octave up or down.
    if (message.kind == MessageKind::KeyDown && message.ownWindow &&
        (message.key == Key::Up || message.key == Key::Down) && message.modifiers == mk::Control) {
        if (!message.autoRepeat) {
            MoveOctave(message.key == Key::Up);
        }
        return true;
    }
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
    ClearCalculator(m_values, m_pitchModDlg.Values(), m_sampleLengthDlg.Values());
    m_spin.SetPos(0);
    UpdateData(false);
    ShowPitchModification();
    EmptySamplePanel();
}

// The box has changed its state already; a save that stops before it leaves the previous mode,
// and that is what is written. The pitch figures and their labels follow the mode at once, and
// the load shows them: a figure never stands under a label of the other unit. After a failed
// save the load sets the box back to the mode in force, undoing the click.
void CCalcDlg::OnCentBase() {
    const BOOL previous = m_values.m_bCentBase;
    UpdateData(true);
    WriteCentCheck(m_values.m_bCentBase);
    ChangePitchUnits(m_values, previous);
    UpdateData(false);
    ShowPitchUnits();
    ShowPitchModification();
}

void CCalcDlg::ShowPitchUnits() {
    const bool centBase = m_values.m_bCentBase != 0;
    DialogWindow& window = *Window();
    window.SetText(IDC_CALC_PITCH_RESULT_LABEL,
                   centBase ? kPitchResultLabelCentBase : kPitchResultLabelCents);
    window.SetText(IDC_CALC_PITCH_SPLIT_LABEL,
                   centBase ? kPitchSplitLabelCentBase : kPitchSplitLabelCents);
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
    Window()->SetFocus(IDC_CALC_SAMPLE_BYTES); // the field the dialog set, not its "X"
}

// OK recalculates, so that the tempo the modification corrects shows at once; after Cancel the
// result fields change only at the next Calc.
void CCalcDlg::OnPitchMod() {
    UpdateData(true);
    PitchCompensation& pitch = m_pitchModDlg.Values();
    m_pitchModDlg.SetUnits(m_values.m_bCentBase);
    const int answer = m_pitchModDlg.DoModal();
    m_values.m_fPitchComp = static_cast<float>(
        PitchCompensationTotal(m_values.m_bCentBase, pitch.m_nSemitones, pitch.m_nCents));
    if (answer == IDOK) {
        Calculate(m_values, m_pitchModDlg.Values());
        UpdateData(false);
    }
    ShowPitchModification();
    // The result the modification corrects; Enter there runs Calc rather than this dialog again.
    Window()->SetFocus(IDC_CALC_SAMPLE_BPM);
}

void CCalcDlg::ShowPitchModification() {
    const PitchCompensation& pitch = m_pitchModDlg.Values();
    Window()->SetText(
        IDC_CALC_PITCH_MOD_NOTE,
        PitchModificationText(pitch.m_nSemitones, pitch.m_nCents, m_values.m_bCentBase));
}

void CCalcDlg::OnSysCommand(unsigned command) {
    if ((command & 0xFFF0u) == IDM_ABOUTBOX) {
        OnAbout();
    } else if ((command & 0xFFF0u) == IDM_OPENSAMPLE) {
        OnOpenSampleFile();
    } else if ((command & 0xFFF0u) == IDM_TAPTEMPO) {
        OnTapTempo();
    } else if ((command & 0xFFF0u) == IDM_ONTOP) {
        OnOnTop();
    } else if ((command & 0xFFF0u) == IDM_REMEMBER) {
        OnRemember();
    } else if ((command & 0xFFF0u) == IDM_DOUBLETEMPO) {
        OnDoubleTempo();
    } else if ((command & 0xFFF0u) == IDM_HALVETEMPO) {
        OnHalveTempo();
    } else if ((command & 0xFFF0u) == IDM_EVERYWHERE) {
        OnEverywhere();
    } else if ((command & 0xFFF0u) >= IDM_TEMPORANGE &&
               (command & 0xFFF0u) < IDM_TEMPORANGE + kTempoRanges.size() * 0x10u) {
        OnTempoRange(((command & 0xFFF0u) - IDM_TEMPORANGE) / 0x10u);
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
        if (CDC* dc = window.PaintDC()) {
            DrawWaveform(*dc);
        }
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

// Turning it off forgets what was remembered; turning it on remembers from this run's close on.
void CCalcDlg::OnRemember() {
    m_bRemember = !m_bRemember;
    WriteRememberValues(m_bRemember);
    if (!m_bRemember) {
        ForgetRememberedValues();
    }
    Window()->CheckSystemMenuItem(IDM_REMEMBER, m_bRemember);
}

// The choice holds for the next load; one that can't be stored still holds for this run.
void CCalcDlg::OnTempoRange(std::size_t index) {
    m_nTempoRange = index;
    m_range = kTempoRanges[index].range;
    WriteTempoRange(kTempoRanges[index].name);
    ShowTempoRange();
}

void CCalcDlg::ShowTempoRange() {
    for (std::size_t i = 0; i < kTempoRanges.size(); ++i) {
        Window()->CheckSystemMenuItem(IDM_TEMPORANGE + static_cast<unsigned>(i) * 0x10u,
                                      i == m_nTempoRange);
    }
}

// As a tapped tempo: the text goes into the fields as if typed, and Calc reads them with every
// other field.
void CCalcDlg::UseTempoEverywhere(float tempo) {
    const std::string text = FloatToFieldText(tempo);
    for (const int id : kEverywhereInputs) {
        Window()->SetText(id, text);
    }
    OnCalc();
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
    if (tapTempo.Everywhere()) {
        UseTempoEverywhere(*tapTempo.Tempo());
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
