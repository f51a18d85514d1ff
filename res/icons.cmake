# The icon's PNG pictures become pixels in the program (res/CalcIconPictures.h), written by
# res/icon_pixels.py when a picture changes: the window sets its icon without decoding a PNG.
set(TQ_ICON_ID example.varnok.Tempolar)
set(TQ_ICON_PICTURE_SIZES 16 22 24 32 48 64 128 256)
set(TQ_ICON_PNGS "")
set(TQ_ICON_ARGS "")
foreach(size IN LISTS TQ_ICON_PICTURE_SIZES)
  set(png ${CMAKE_CURRENT_SOURCE_DIR}/icons/${size}x${size}/${TQ_ICON_ID}.png)
  list(APPEND TQ_ICON_PNGS ${png})
  list(APPEND TQ_ICON_ARGS ${size}=${png})
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TQ_ICON_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/CalcIconPictures.cpp)
add_custom_command(
  OUTPUT ${TQ_ICON_SOURCE}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/icon_pixels.py ${TQ_ICON_SOURCE}
          ${TQ_ICON_ID} ${TQ_ICON_ARGS}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/icon_pixels.py ${TQ_ICON_PNGS}
  COMMENT "Icon pixels from res/icons"
  VERBATIM)
target_sources(tq_res PRIVATE ${TQ_ICON_SOURCE})
