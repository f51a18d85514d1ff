# The icon's PNG pictures become bytes in the program (res/CalcIconPictures.h). They are read when
# the build is configured, and a changed picture configures it again.
set(TQ_ICON_ID example.varnok.Tempolar)
set(TQ_ICON_PICTURE_SIZES 16 22 24 32 48 64 128 256)
set(TQ_ICON_ARRAYS "")
set(TQ_ICON_SPANS "")
foreach(size IN LISTS TQ_ICON_PICTURE_SIZES)
  set(png ${CMAKE_CURRENT_SOURCE_DIR}/icons/${size}x${size}/${TQ_ICON_ID}.png)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${png})
  file(READ ${png} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND TQ_ICON_ARRAYS "constexpr unsigned char kPng${size}[] = {\n    ${bytes}\n};\n")
  string(APPEND TQ_ICON_SPANS "    kPng${size},\n")
endforeach()
set(TQ_ICON_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/CalcIconPictures.cpp)
file(CONFIGURE OUTPUT ${TQ_ICON_SOURCE} CONTENT [=[
// Made by res/icons.cmake from res/icons/NxN/@TQ_ICON_ID@.png.
#include "res/CalcIconPictures.h"

namespace tq {

namespace {

@TQ_ICON_ARRAYS@
} // namespace

const std::array<IconPicture, 8> kCalcIconPictures{{
@TQ_ICON_SPANS@}};

} // namespace tq
]=] @ONLY)
target_sources(tq_res PRIVATE ${TQ_ICON_SOURCE})
