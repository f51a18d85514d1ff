# The help page F1 opens: doc/help/tq-help.md as one HTML page, with its pictures in a folder
# beside it. Found like the splash picture, by its bare name: the build puts it next to the
# program (bin/), the installation in <prefix>/share/tq/. Made with cmark-gfm, which knows
# GitHub's tables.
find_program(CMARK_GFM cmark-gfm)
if(NOT CMARK_GFM)
  message(FATAL_ERROR "cmark-gfm is needed for the help page (scripts/setup.sh installs it)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TQ_HELP_SOURCE ${PROJECT_SOURCE_DIR}/doc/help/tq-help.md)
set(TQ_HELP_PAGE ${CMAKE_BINARY_DIR}/bin/tq-help.html)
file(GLOB TQ_HELP_PICTURES ${PROJECT_SOURCE_DIR}/doc/*.png ${PROJECT_SOURCE_DIR}/doc/help/*.png)
add_custom_command(OUTPUT ${TQ_HELP_PAGE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/bin/tq-help
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_help.py
          ${TQ_HELP_SOURCE} ${CMARK_GFM} ${TQ_HELP_PAGE} tq-help
  DEPENDS ${TQ_HELP_SOURCE} ${CMAKE_CURRENT_LIST_DIR}/make_help.py ${TQ_HELP_PICTURES}
  VERBATIM)
add_custom_target(tq_help ALL DEPENDS ${TQ_HELP_PAGE})
install(FILES ${TQ_HELP_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/tq COMPONENT help)
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/tq-help DESTINATION ${CMAKE_INSTALL_DATADIR}/tq
        COMPONENT help)
