// Values that are not finite, on this machine and on machines whose invalid operations give the
// other quiet not-a-number (x86 sets its sign bit, ARM64 does not).
#include "text/NotFiniteText.h"
#include "support/FloatBits.h"
#include "support/RowName.h"
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace tq::test {
namespace {

constexpr uint32_t kNegativeQuietNaN = 0xFFC00000u; // 0 / 0 on x86
constexpr uint32_t kPositiveQuietNaN = 0x7FC00000u; // 0 / 0 on ARM64

struct MachineRow {
    const char* name;
    uint32_t invalidNan; // what the machine's invalid operations give
    uint32_t bits;
    std::string_view text;
};

void PrintTo(const MachineRow& row, std::ostream* os) {
    *os << row.name;
}

constexpr MachineRow kMachineTable[] = {
    {"X86InvalidOperation", kNegativeQuietNaN, kNegativeQuietNaN, "-1.#IND"},
    {"X86PositiveQuietNaN", kNegativeQuietNaN, kPositiveQuietNaN, "1.#QNAN"},
    {"Arm64InvalidOperation", kPositiveQuietNaN, kPositiveQuietNaN, "-1.#IND"},
    {"Arm64NegativeQuietNaN", kPositiveQuietNaN, kNegativeQuietNaN, "-1.#QNAN"},
    // The rest reads the same on both.
    {"X86Infinity", kNegativeQuietNaN, 0x7F800000u, "1.#INF"},
    {"Arm64Infinity", kPositiveQuietNaN, 0x7F800000u, "1.#INF"},
    {"Arm64NegativeInfinity", kPositiveQuietNaN, 0xFF800000u, "-1.#INF"},
    {"Arm64QuietNaNWithPayload", kPositiveQuietNaN, 0x7FC12345u, "1.#QNAN"},
    {"Arm64NegativeQuietNaNWithPayload", kPositiveQuietNaN, 0xFFC00001u, "-1.#QNAN"},
    {"Arm64SignallingNaN", kPositiveQuietNaN, 0x7F800001u, "1.#SNAN"},
    {"Arm64NegativeSignallingNaN", kPositiveQuietNaN, 0xFF800001u, "-1.#SNAN"},
};

class NotFiniteTextTest : public testing::TestWithParam<MachineRow> {};

TEST_P(NotFiniteTextTest, Text) {
    const MachineRow& row = GetParam();
    EXPECT_EQ(detail::NotFiniteText(row.bits, row.invalidNan), row.text);
}

INSTANTIATE_TEST_SUITE_P(Machines, NotFiniteTextTest, testing::ValuesIn(kMachineTable), RowName{});

// The result of 0 / 0 on this machine, computed at run time as the calculations compute it,
// reads "-1.#IND"; the other quiet not-a-number without a payload reads as an ordinary one.
TEST(NotFiniteTextOnThisMachine, InvalidOperationReadsInd) {
    volatile double zero = 0.0;
    const float invalid = static_cast<float>(zero / zero);
    EXPECT_EQ(detail::InvalidOperationNanBits(), Bits(invalid));
    EXPECT_EQ(FloatToFieldText(invalid), "-1.#IND");
    const uint32_t other = Bits(invalid) ^ 0x80000000u;
    EXPECT_EQ(FloatToFieldText(FromBits(other)), (other >> 31) != 0 ? "-1.#QNAN" : "1.#QNAN");
}

} // namespace
} // namespace tq::test
