# The plain platform pieces: drawing interface, bitmap decoding, memory blocks, file reading.
# No toolkit here. Shared with the fuzz project (fuzz/CMakeLists.txt), which builds no Qt.
add_library(tq_platform_base STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DibPixels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileIO.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PixelCopyDC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryDC.cpp)
target_include_directories(tq_platform_base PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tq_platform_base PRIVATE tq_options)
