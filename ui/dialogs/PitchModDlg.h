// The Pitch modification dialog (template 133): a pitch change in whole semitones and cents by
// which the bytes-to-tempo result is compensated. One object lives for the whole run, so its
// record keeps its values between openings.
#pragma once

#include "core/PitchCompensation.h"
#include "ui/framework/Dialog.h"

#include <string>

namespace tq {

class CPitchModDlg : public CDialog {
public:
    CPitchModDlg();

    // The record: the calculator window sets the unit note before each run and reads the two
    // numbers after it.
    PitchCompensation& Values() { return m_values; }
    const PitchCompensation& Values() const { return m_values; }

    // The unit note and the label of the cents field for the calculator's mode, set before a run.
    void SetUnits(BOOL centBase);

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    PitchCompensation m_values;
    std::string m_strCentsLabel; // "Cents", or the cent-base units' name in cent-base mode
};

} // namespace tq
