# The help page F1 opens: the README's parts for users as one HTML page, with its pictures in a
# folder beside it. Found like the splash picture, by its bare name: the build puts it next to the
# program (bin/), the installation in <prefix>/share/tq/. Made with cmark.
find_program(CMARK cmark)
if(NOT CMARK)
  message(FATAL_ERROR "cmark is needed for the help page (scripts/setup.sh installs it)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TQ_HELP_PAGE ${CMAKE_BINARY_DIR}/bin/tq-help.html)
file(GLOB TQ_HELP_PICTURES ${PROJECT_SOURCE_DIR}/doc/*.png)
add_custom_command(OUTPUT ${TQ_HELP_PAGE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/bin/tq-help
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_help.py
          ${PROJECT_SOURCE_DIR}/README.md ${CMARK} ${TQ_HELP_PAGE} tq-help
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/make_help.py
          ${TQ_HELP_PICTURES}
  VERBATIM)
add_custom_target(tq_help ALL DEPENDS ${TQ_HELP_PAGE})
install(FILES ${TQ_HELP_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/tq)
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/tq-help DESTINATION ${CMAKE_INSTALL_DATADIR}/tq)
