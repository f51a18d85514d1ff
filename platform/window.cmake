# The plain pieces of the window layer: control wrappers, the names derived from the program file
# and the help engine seam. No toolkit here.
add_library(tq_platform_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpEngine.cpp)
target_include_directories(tq_platform_core PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_features(tq_platform_core PUBLIC cxx_std_20)
target_link_libraries(tq_platform_core PRIVATE tq_options)
