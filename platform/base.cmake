# The plain platform pieces: drawing interface, bitmap decoding, memory blocks, file reading.
# No toolkit here; the Qt implementations are added below when the program is built.
add_library(tq_platform_base STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DibPixels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileIO.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PixelCopyDC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryDC.cpp)
target_include_directories(tq_platform_base PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tq_platform_base PRIVATE tq_options)

if(TQ_BUILD_UI)
  include(${CMAKE_CURRENT_LIST_DIR}/qt/paint.cmake)
endif()
