// The program's three keys in tq.ini: their defaults, how stored texts read and what is written.
#include "settings/Settings.h"

#include "support/RowName.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tq {
namespace {

using test::TempConfigFolder;

using ::tq::test::RowName;

struct Key {
    const char* name;
    int (*read)();
    int defaultValue;
};

const Key kKeys[] = {
    {"CentCheck", ReadCentCheck, 0}, // a new user starts in cents
    {"SplashOn", ReadSplashOn, 0},
    {"SamplesCheck", ReadSamplesCheck, 0},
};

class SettingsKey : public TempConfigFolder, public ::testing::WithParamInterface<Key> {};

TEST_P(SettingsKey, DefaultWithoutFile) {
    EXPECT_EQ(GetParam().read(), GetParam().defaultValue);
}

TEST_P(SettingsKey, DefaultWithOtherKeysOnly) {
    WriteText(IniFile(),
              "[TQ]\nSomethingElse=7\n[Other]\n" + std::string(GetParam().name) + "=7\n");
    EXPECT_EQ(GetParam().read(), GetParam().defaultValue);
}

TEST_P(SettingsKey, StoredValuesRead) {
    for (const char* stored : {"0", "1", "2", "5"}) {
        WriteText(IniFile(), "[TQ]\n" + std::string(GetParam().name) + "=" + stored + "\n");
        EXPECT_EQ(GetParam().read(), std::stoi(stored)) << stored;
    }
}

TEST_P(SettingsKey, NonNumericReadsZero) {
    WriteText(IniFile(), "[TQ]\n" + std::string(GetParam().name) + "=yes\n");
    EXPECT_EQ(GetParam().read(), 0);
}

// Nothing is cached: a change to the file shows at the next read.
TEST_P(SettingsKey, EveryReadReadsTheFile) {
    WriteText(IniFile(), "[tq]\n" + std::string(GetParam().name) + "=2\n");
    EXPECT_EQ(GetParam().read(), 2);
    WriteText(IniFile(), "[tq]\n" + std::string(GetParam().name) + "=5\n");
    EXPECT_EQ(GetParam().read(), 5);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsKey, ::testing::ValuesIn(kKeys), RowName{});

struct WriteRow {
    const char* name;
    void (*write)(std::int32_t);
    std::int32_t value;
    const char* fileText;
    int (*read)();
    int readBack;
};

class SettingsWrite : public TempConfigFolder, public ::testing::WithParamInterface<WriteRow> {};

TEST_P(SettingsWrite, FileTextAndReadBack) {
    const WriteRow& row = GetParam();
    row.write(row.value);
    EXPECT_EQ(ReadText(IniFile()), row.fileText);
    EXPECT_EQ(row.read(), row.readBack);
}

// The cent-base mode is written as the first character of its decimal text.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsWrite,
    ::testing::Values(
        WriteRow{"CentCheckOff", WriteCentCheck, 0, "[TQ]\nCentCheck=0\n", ReadCentCheck, 0},
        WriteRow{"CentCheckOn", WriteCentCheck, 1, "[TQ]\nCentCheck=1\n", ReadCentCheck, 1},
        WriteRow{"CentCheckTwo", WriteCentCheck, 2, "[TQ]\nCentCheck=2\n", ReadCentCheck, 2},
        WriteRow{"CentCheckTwelve", WriteCentCheck, 12, "[TQ]\nCentCheck=1\n", ReadCentCheck, 1},
        WriteRow{"CentCheckNegative", WriteCentCheck, -1, "[TQ]\nCentCheck=-\n", ReadCentCheck, 0},
        WriteRow{"SamplesCheckOff", WriteSamplesCheck, 0, "[TQ]\nSamplesCheck=0\n",
                 ReadSamplesCheck, 0},
        WriteRow{"SamplesCheckOn", WriteSamplesCheck, 1, "[TQ]\nSamplesCheck=1\n", ReadSamplesCheck,
                 1},
        WriteRow{"SamplesCheckTwo", WriteSamplesCheck, 2, "[TQ]\nSamplesCheck=1\n",
                 ReadSamplesCheck, 1},
        WriteRow{"SamplesCheckNegative", WriteSamplesCheck, -1, "[TQ]\nSamplesCheck=1\n",
                 ReadSamplesCheck, 1}),
    RowName{});

class Settings : public TempConfigFolder {};

TEST_F(Settings, SplashOnWritesOne) {
    EXPECT_EQ(ReadSplashOn(), 0);
    WriteSplashOn();
    EXPECT_EQ(ReadText(IniFile()), "[TQ]\nSplashOn=1\n");
    EXPECT_EQ(ReadSplashOn(), 1);
}

TEST_F(Settings, ThreeKeysShareOneSection) {
    WriteCentCheck(0);
    WriteSplashOn();
    WriteSamplesCheck(1);
    WriteCentCheck(1);
    EXPECT_EQ(ReadText(IniFile()), "[TQ]\nCentCheck=1\nSplashOn=1\nSamplesCheck=1\n");
}

// The sample folder is kept as the file system spells it, bytes that are not UTF-8 and blanks
// inside included; a name with a line break would break the file and is not stored.
TEST_F(Settings, LastFolderKeepsItsBytes) {
    EXPECT_EQ(ReadLastFolder(), std::nullopt);
    const std::string folder = "/home/me/My Loops/caf\xe9 \xff";
    WriteLastFolder(folder);
    EXPECT_EQ(ReadText(IniFile()), "[TQ]\nLastFolder=" + folder + "\n");
    EXPECT_EQ(ReadLastFolder(), folder);
    WriteLastFolder("/home/me/two\nlines");
    EXPECT_EQ(ReadText(IniFile()), "[TQ]\nLastFolder=" + folder + "\n");
    WriteText(IniFile(), "[TQ]\nLastFolder=\n");
    EXPECT_EQ(ReadLastFolder(), std::nullopt) << "an empty value is no folder";
}

// A failed write goes unnoticed: the choice is simply not remembered.
TEST_F(Settings, UnwritableFileIsNotRemembered) {
    WriteText(Root() / "blocker", "x");
    ::setenv("XDG_CONFIG_HOME", (Root() / "blocker").c_str(), 1);
    WriteSplashOn();
    EXPECT_EQ(ReadSplashOn(), 0);
}

} // namespace
} // namespace tq
