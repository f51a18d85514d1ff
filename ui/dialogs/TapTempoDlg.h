// The Tap tempo dialog (template 134): the user taps the beat and the dialog shows the tempo of
// the taps, fitted over the current series. Each tap is timed by its input event's own
// timestamp, so a busy moment between the event and its handling does not move the tap.
#pragma once

#include "core/TapTempo.h"
#include "ui/framework/Dialog.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tq {

class CTapTempoDlg : public CDialog {
public:
    CTapTempoDlg();

    // The tempo shown when the dialog ended, rounded as RoundedTempo says and exactly as the field
    // wrote it; none when no series reached two taps.
    std::optional<float> Tempo() const { return m_tempo; }
    // Whether the tempo goes into every tempo input of the calculator window, not only one.
    bool Everywhere() const { return m_bEverywhere != 0; }

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool PreTranslateMessage(const Message& message) override;

private:
    void OnTap(std::uint64_t milliseconds);

    TapTempo m_tapper;
    std::optional<float> m_tempo;   // the last figure found, kept while a new series starts
    std::string m_strTempo;         // the tempo field's text
    std::string m_strInfo;          // taps and spread
    std::int32_t m_bEverywhere = 0; // the tick "Use this tempo everywhere"; each opening clears it
};

// The info line for an estimate: "1 tap", "2 taps", "8 taps, ± 0.14 bpm". The spread is given
// to two significant digits but no finer than 0.01, written as the window writes numbers.
std::string TapInfoText(const TapEstimate& estimate);

} // namespace tq
