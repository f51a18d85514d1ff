// Folders of samples in the calculator window: the file dialog starts in the folder a file was
// chosen from last (remembered as LastFolder in [TQ], the user's home folder when there is none
// or it is gone), and a folder dropped on the window is refused with a message that says so.
#include "CalcWindowFixture.h"
#include "SampleFileDriving.h"
#include "SoundFixtures.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tq::test {
namespace {

class SampleFoldersTest : public CalcWindowTest {
protected:
    // Opens the file dialog with Ctrl+O, lets `step` act in it, and waits for any load it starts.
    void OpenFileDialog(QDialog* calc, std::function<void(QFileDialog*)> step) {
        bool opened = false;
        WhenFileDialogOpen([&opened, step = std::move(step)](QFileDialog* dialog) {
            opened = true;
            step(dialog);
        });
        PressKeyIn(calc, Qt::Key_O, Qt::ControlModifier);
        ProcessEvents();
        WaitForLoad();
        EXPECT_TRUE(opened);
    }

    // The folder the dialog shows, resolved as the file system resolves it.
    static QString Shown(QFileDialog* dialog) { return dialog->directory().canonicalPath(); }
    static QString Canonical(const std::filesystem::path& folder) {
        return QDir(QString::fromStdString(folder.string())).canonicalPath();
    }

    ScratchFolder m_folder;
};

// Where the dialog starts, by what the settings file holds.
struct StartRow {
    const char* name;
    enum { Stored, Gone, Empty, None } lastFolder;
    bool startsThere; // else in the home folder
};

const StartRow kStartRows[] = {
    {"RememberedFolder", StartRow::Stored, true},
    {"FolderGoneMeanwhile", StartRow::Gone, false},
    {"EmptyValue", StartRow::Empty, false},
    {"NothingStored", StartRow::None, false},
};

TEST_F(SampleFoldersTest, FileDialogStartsInTheRememberedFolder) {
    const std::filesystem::path samples = m_folder.path() / "samples";
    std::filesystem::create_directory(samples);
    const std::filesystem::path gone = m_folder.path() / "gone";
    for (const StartRow& row : kStartRows) {
        SCOPED_TRACE(row.name);
        std::string ini = "[TQ]\nSplashOn=1\n";
        if (row.lastFolder == StartRow::Stored) {
            ini += "LastFolder=" + samples.string() + "\n";
        } else if (row.lastFolder == StartRow::Gone) {
            ini += "LastFolder=" + gone.string() + "\n";
        } else if (row.lastFolder == StartRow::Empty) {
            ini += "LastFolder=\n";
        }
        UseSettings(ini);
        // The settings folder of the test stands for the user's home folder too.
        const std::filesystem::path home = std::getenv("HOME");
        std::filesystem::create_directories(home);
        QString shown;
        RunCalc([&](QDialog* calc) {
            OpenFileDialog(calc, [&](QFileDialog* dialog) {
                shown = Shown(dialog);
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
        });
        EXPECT_EQ(shown, Canonical(row.startsThere ? samples : home));
        EXPECT_EQ(m_settings->IniText(), ini) << "a cancelled dialog writes nothing";
        EXPECT_TRUE(Messages().empty());
    }
}

// The folder of the chosen file is written in place, every other line kept, and the next
// opening starts there; a file the calculators refuse still leaves its folder remembered.
TEST_F(SampleFoldersTest, ChoosingAFileRemembersItsFolder) {
    const std::filesystem::path loops = m_folder.path() / "loops";
    std::filesystem::create_directory(loops);
    const std::filesystem::path loop = loops / "loop.wav";
    // 4 s of 16-bit stereo at 44100 Hz.
    ASSERT_TRUE(WriteWithSox("-r 44100 -c 2 -b 16", loop, 44100, 176400));
    const std::filesystem::path notes = m_folder.path() / "notes";
    std::filesystem::create_directory(notes);
    const std::filesystem::path text = notes / "readme.txt";
    std::FILE* file = std::fopen(text.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("not a sound\n", file);
    std::fclose(file);

    UseSettings("; mine\n[TQ]\nSplashOn=1\n[Other]\nLastFolder=/elsewhere\n");
    QString second;
    RunCalc([&](QDialog* calc) {
        OpenFileDialog(calc, [&](QFileDialog* dialog) {
            dialog->selectFile(QString::fromStdString(loop.string()));
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "705600") << "the loop was loaded";
        EXPECT_EQ(m_settings->IniText(), "; mine\n[TQ]\nSplashOn=1\nLastFolder=" + loops.string() +
                                             "\n[Other]\nLastFolder=/elsewhere\n");
        OpenFileDialog(calc, [&](QFileDialog* dialog) {
            second = Shown(dialog);
            dialog->selectFile(QString::fromStdString(text.string()));
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        EXPECT_EQ(m_settings->IniText(), "; mine\n[TQ]\nSplashOn=1\nLastFolder=" + notes.string() +
                                             "\n[Other]\nLastFolder=/elsewhere\n");
    });
    EXPECT_EQ(second, Canonical(loops));
    ASSERT_EQ(Messages().size(), 1u) << "the text file is refused";
}

// A folder is no sample: the message names it and says that it is a folder (not that a file is
// broken), and nothing changes.
TEST_F(SampleFoldersTest, DroppedFolderIsRefusedWithAMessageThatSaysSo) {
    const std::filesystem::path samples = m_folder.path() / "samples";
    std::filesystem::create_directory(samples);
    RunCalc([&](QDialog* calc) {
        const auto before = Snapshot(calc);
        EXPECT_TRUE(DropFiles(calc, calc, {samples}));
        WaitForLoad();
        EXPECT_EQ(Snapshot(calc), before);
    });
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].toStdString(), samples.string() + ": it is a folder");
    EXPECT_EQ(m_settings->IniText(), kIniSplashShown);
}

} // namespace
} // namespace tq::test
