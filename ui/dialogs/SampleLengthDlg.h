// The Sample length dialog (template 132): start and end positions of a sample, in bytes or in
// samples, whose difference becomes the calculator's sample length. One object lives for the
// whole run, so its record keeps its positions, as entered, between openings. OK is the
// framework's: a position that can't be read shows one message and keeps the dialog open.
#pragma once

#include "core/SamplePositions.h"
#include "ui/framework/Dialog.h"

namespace tq {

class CSampleLengthDlg : public CDialog {
public:
    CSampleLengthDlg();

    // The record: the calculator window sets the factor before each run and reads the positions
    // after it.
    SamplePositions& Values() { return m_values; }
    const SamplePositions& Values() const { return m_values; }

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnCommand(int id, Notification code) override;

private:
    void OnUseSamples();
    void SetLabels(); // the captions above the two fields, by m_bUseSamples

    SamplePositions m_values;
    CButton m_useSamples; // IDC_SAMPLE_USE_SAMPLES, attached by the first exchange of each run
};

} // namespace tq
