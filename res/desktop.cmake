# What makes the program at home on a Linux desktop once installed: the desktop entry, the
# AppStream metadata, the icons in the hicolor theme, the sound types it opens, the manual pages,
# and the copyright and changelog the Debian package carries.
set(TQ_APP_ID example.varnok.Tempolar)

install(FILES ${TQ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TQ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TQ_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${TQ_APP_ID}.xml)

# Made by tools/icon (tq_icon_gen); the test icons_match_generator keeps them in step.
set(TQ_ICON_SIZES 16 22 24 32 48 64 128 256)
foreach(size IN LISTS TQ_ICON_SIZES)
  install(FILES icons/${size}x${size}/${TQ_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES icons/scalable/${TQ_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages and the changelog go compressed, without a time stamp, as Debian wants them.
find_program(TQ_GZIP gzip REQUIRED)
set(TQ_PACKED ${CMAKE_CURRENT_BINARY_DIR}/packed)
set(TQ_PACKED_FILES)
function(tq_gzip source packed)
  add_custom_command(OUTPUT ${TQ_PACKED}/${packed}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TQ_PACKED}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TQ_PACKED}/${packed}
    COMMAND ${TQ_GZIP} -9nf ${TQ_PACKED}/${packed}
    DEPENDS ${source}
    VERBATIM)
  set(TQ_PACKED_FILES ${TQ_PACKED_FILES} ${TQ_PACKED}/${packed}.gz PARENT_SCOPE)
endfunction()

file(GLOB TQ_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/*.1)
foreach(page IN LISTS TQ_MAN_PAGES)
  get_filename_component(name ${page} NAME)
  tq_gzip(${page} ${name})
  install(FILES ${TQ_PACKED}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The shape of tq-calc's JSON written down as a JSON Schema, beside the manual pages that name it,
# for scripts to validate against; uncompressed, so that a validator reads it as it stands.
install(FILES ${PROJECT_SOURCE_DIR}/doc/tq-calc.schema.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tempolar)

tq_gzip(${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog changelog)
install(FILES ${TQ_PACKED}/changelog.gz debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tempolar)
add_custom_target(tq_packed ALL DEPENDS ${TQ_PACKED_FILES})
# Building the program is enough to install it or package it.
if(TARGET tq)
  add_dependencies(tq tq_packed)
endif()
