// A sound file's tempo: its samples decoded (audio/SoundDecode.h), mixed down and handed to the
// tempo analysis (tempo/TempoAnalysis.h). What the worker runs for each AnalyseTempo request.
#pragma once

#include "audio/SoundDecode.h"
#include "tempo/TempoEstimate.h"
#include "worker/ResultWire.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq::worker {

// The analysis of the file at `path`, choosing its tempo within `range`, decoding at most
// `maxSeconds` of it; the length still comes from the header. `sound.error` is set, and the
// estimate is the length rule's, when the samples could not be decoded at all. A file whose
// decoding ends before the length its header gives (`sound.endedEarly`: damaged, or cut short)
// gets the tempo of the music of the part that decoded, never a loop's: the length it would be a
// loop of is not there. None when that part shows no beat, or nothing decoded.
// `peaks` outlines the decoded samples in kPeakColumns columns over the length the header gives;
// columns past the end of a file cut short, or past `maxSeconds`, stay at 0. None when nothing
// could be decoded.
struct SoundTempo {
    audio::DecodedSound sound;
    tempo::TempoEstimate estimate;
    std::vector<WavePeak> peaks;
};
SoundTempo AnalyseSoundFile(const std::string& path, const tempo::TempoRange& range = {},
                            double maxSeconds = 600.0);
// The same for a whole file held in memory; `name` stands for the file in the error text.
SoundTempo AnalyseSoundMemory(std::span<const std::byte> bytes, std::string_view name,
                              const tempo::TempoRange& range = {}, double maxSeconds = 600.0);

} // namespace tq::worker
