#include "ui/dialogs/PitchModDlg.h"

#include "res/SideTemplates.h"
#include "ui/framework/DataExchange.h"

namespace tq {

CPitchModDlg::CPitchModDlg() : CDialog(kPitchModTemplate), m_strCentsLabel(kCentsLabelCents) {}

void CPitchModDlg::SetUnits(BOOL centBase) {
    m_values.m_strUnitNote = centBase != 0 ? kUnitNoteCentBase : kUnitNoteCents;
    m_strCentsLabel = centBase != 0 ? kCentsLabelCentBase : kCentsLabelCents;
}

void CPitchModDlg::DoDataExchange(CDataExchange& dx) {
    PitchCompensation& v = m_values;
    const ExchangeEntry list[] = {
        StringText(IDC_PITCH_UNIT_NOTE, v.m_strUnitNote),
        StringText(IDC_PITCH_CENTS_LABEL, m_strCentsLabel),
        IntText(IDC_PITCH_CENTS, v.m_nCents),
        IntText(IDC_PITCH_SEMITONES, v.m_nSemitones),
    };
    dx.Run(list);
}

// Saves here and again in the framework's OK, so a bad number is reported twice; the dialog
// ends only when the second save succeeds.
void CPitchModDlg::OnOK() {
    UpdateData(true);
    CDialog::OnOK();
}

} // namespace tq
