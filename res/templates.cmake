# The program's resources as data: dialog templates, list items, tool-tips, strings and the icon.
add_library(tq_res STATIC
  CalcFields.cpp
  CalcTemplate.cpp
  SideTemplates.cpp
  SplashTemplate.cpp
  TapTempoTemplate.cpp
  Strings.cpp
  CalcIcon.cpp)
target_include_directories(tq_res PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_features(tq_res PUBLIC cxx_std_20)
target_link_libraries(tq_res PUBLIC tq_core PRIVATE tq_options)
