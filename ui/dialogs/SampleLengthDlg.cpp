#include "ui/dialogs/SampleLengthDlg.h"

#include "res/SideTemplates.h"
#include "settings/Settings.h"
#include "ui/framework/DataExchange.h"

namespace tq {

CSampleLengthDlg::CSampleLengthDlg() : CDialog(kSampleLengthTemplate) {}

void CSampleLengthDlg::DoDataExchange(CDataExchange& dx) {
    SamplePositions& v = m_values;
    const ExchangeEntry list[] = {
        Attach(IDC_SAMPLE_USE_SAMPLES, m_useSamples),          //
        FloatText(IDC_SAMPLE_START, v.m_fStart),               //
        FloatText(IDC_SAMPLE_END, v.m_fEnd),                   //
        Check(IDC_SAMPLE_USE_SAMPLES, v.m_bUseSamples),        //
        StringText(IDC_SAMPLE_START_LABEL, v.m_strStartLabel), //
        StringText(IDC_SAMPLE_END_LABEL, v.m_strEndLabel),     //
        IntText(IDC_SAMPLE_FACTOR, v.m_nFactor),               //
    };
    dx.Run(list);
}

void CSampleLengthDlg::OnCommand(int id, Notification code) {
    static constexpr Handler<CSampleLengthDlg> kHandlers[] = {
        {IDC_SAMPLE_USE_SAMPLES, Notification::Clicked, &CSampleLengthDlg::OnUseSamples},
    };
    if (!Dispatch<CSampleLengthDlg>(*this, kHandlers, id, code)) {
        CDialog::OnCommand(id, code);
    }
}

// The opening load puts the record into the fields and the save reads it straight back, so the
// positions carry the fields' six significant digits from here on.
bool CSampleLengthDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    UpdateData(true);
    m_values.m_bUseSamples = ReadSamplesCheck();
    SetLabels();
    m_useSamples.SetCheck(m_values.m_bUseSamples);
    UpdateData(false);
    return true;
}

// The box has changed its state already. A failed save leaves m_bUseSamples as it was, so the
// labels and the setting follow the previous mode and the load undoes the click.
void CSampleLengthDlg::OnUseSamples() {
    UpdateData(true);
    SetLabels();
    WriteSamplesCheck(m_values.m_bUseSamples);
    UpdateData(false);
}

void CSampleLengthDlg::SetLabels() {
    const bool samples = m_values.m_bUseSamples != 0;
    m_values.m_strStartLabel = samples ? kStartLabelSamples : kStartLabelBytes;
    m_values.m_strEndLabel = samples ? kEndLabelSamples : kEndLabelBytes;
}

} // namespace tq
