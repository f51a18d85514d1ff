#include "res/CalcIcon.h"

#include "res/CalcIconPictures.h"
#include "res/ResourceIds.h"

#include <cstdint>
#include <string_view>

namespace tq {

namespace {

// One palette of 16 colours for both pictures; letter 'a' is entry 0.
constexpr std::uint32_t kPalette[16] = {
    0xFF000000, // a outline
    0xFF5A3214, // b dark wood
    0xFF8B5A2B, // c wood
    0xFFB47C42, // d light wood
    0xFFF2E4BC, // e ivory face
    0xFFC8C8C8, // f silver
    0xFF808080, // g scale marks
    0xFFFFD21E, // h brass weight
    0xFFA87808, // i brass shadow
    0xFFFFFFFF, // j shine
    0xFF7A1010, // k winding key, dark
    0xFFD83030, // l winding key
    0xFF203C80, // m navy
    0xFF6894D8, // n sky
    0xFF2E6A2E, // o green
    0xFF3C3C3C, // p pendulum rod
};

constexpr std::string_view kRows32[32] = {
    "................................", //
    "................................", //
    ".............aaaaaa..p..........", //
    ".............addbba..p..........", //
    "............addccbbap...........", //
    "............addccbbap...........", //
    "...........addeeeebbp...........", //
    "...........addeeeebpp...........", //
    "...........addgeegbpa...........", //
    "..........addeeeeeepba..........", //
    "..........addeeeejhhhh..........", //
    ".........addeegeehhhhha.........", //
    ".........addeeeeeiiiiia.........", //
    ".........addeeeeeepebba.........", //
    "........addeeegeegpeebba........", //
    "........addeeeeeeppeebba........", //
    ".......addeeeeeeepeeeebba.......", //
    ".......addeeeegeepeeeebbalk.....", //
    ".......addeeeeeeepeeeebba.......", //
    "......addeeeeeeeepeeeeebba......", //
    "......addeeeeeeepeeeeeebba......", //
    ".....addeeeeeeeepeeeeeeebba.....", //
    ".....addeeeeeeeepeeeeeeebba.....", //
    ".....addccccccccpcccccccbba.....", //
    "....addcccccccccpccccccccbba....", //
    "....addccccccccccccccccccbba....", //
    "...abccccccccccccccccccccccba...", //
    "...abbbbbbbbbbbbbbbbbbbbbbbba...", //
    "...abbbbbbbbbbbbbbbbbbbbbbbba...", //
    "...aaaaaaaaaaaaaaaaaaaaaaaaaa...", //
    "................................", //
    "................................", //
};

constexpr std::string_view kRows16[16] = {
    "................", //
    "......aaaap.....", //
    "......adbap.....", //
    ".....adeebp.....", //
    ".....adeepp.....", //
    ".....adehhh.....", //
    "....adeeepba....", //
    "....adeeepba....", //
    "...adeeeppebal..", //
    "...adeeepeeba...", //
    "...adeeepeeba...", //
    "..adeeeepeeeba..", //
    "..adccccpcccba..", //
    "..abbbbbbbbbbba.", //
    "..aaaaaaaaaaaaa.", //
    "................", //
};

constexpr IconImage kImages[] = {
    {32, kPalette, kRows32},
    {16, kPalette, kRows16},
};

} // namespace

constexpr IconResource kCalcIcon{IDR_MAINFRAME, kImages, kCalcIconPictures};

} // namespace tq
