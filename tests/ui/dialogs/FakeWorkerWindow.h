// The calculator window with a sample reader whose analysis answers what the test chooses: the
// test worker answers what FILE.tempo says (the length rule's answer when there is none) and
// writes the tempo range it was asked for into FILE.range. The sound files are written by sox.
#pragma once

#include "CalcWindowFixture.h"
#include "SampleFileDriving.h"
#include "SoundFixtures.h"
#include "support/ScratchFolder.h"

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tq::test {

// The loop most tests load first: 2 bars at 174 bpm, 8 x 60 x 44100 / 174 = 121655 frames of
// 16-bit stereo.
inline constexpr const char* kLoopTempo = "tempo 174\nbeats 8\nbars 2\nloop 1\nbeat 1\nmusic 174\n"
                                          "source length\nstrength 0.9\n";

class FakeWorkerWindowTest : public CalcWindowTest {
protected:
    FakeWorkerWindowTest() {
        worker::WorkerOptions options = TestReader();
        options.program = TQ_TEST_FAKE_WORKER;
        m_calc.UseSampleReader(options);
    }

    // Writes NAME with sox's OPTIONS; TEMPO, when given, is what the analysis answers for it.
    std::filesystem::path Sound(const std::string& name, const std::string& options,
                                std::int32_t rate, std::int64_t frames, const char* tempo) {
        const auto file = m_folder.File(name);
        EXPECT_TRUE(WriteWithSox(options, file, rate, frames)) << options;
        if (tempo != nullptr) {
            std::ofstream(file.string() + ".tempo") << tempo;
        }
        return file;
    }
    std::filesystem::path Loop() {
        return Sound("loop.wav", "-r 44100 -c 2 -b 16", 44100, 121655, kLoopTempo);
    }
    void Load(QDialog* calc, const std::filesystem::path& file) {
        ASSERT_TRUE(DropFiles(calc, calc, {file}));
        WaitForLoad();
    }

    ScratchFolder m_folder;
};

} // namespace tq::test
