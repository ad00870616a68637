# What `cmake --install <build> [--prefix <prefix>]` puts where:
#
#   <prefix>/bin/tonaris                    the program
#   <prefix>/bin/tonaris-cli                the terminal program (links nothing of
#                                           ours at load time)
#   <prefix>/lib/tonaris/libbin.so          its companion library (linked at load
#   <prefix>/lib/tonaris/libgraphics.so     time) and picture library (loaded at run time)
#   <prefix>/share/tonaris/                 read-only resources (help, theme previews):
#                                           the contents of resources/, when there is one
#   <prefix>/share/applications/            the menu entry
#   <prefix>/share/metainfo/                the AppStream description
#   <prefix>/share/icons/hicolor/           the program icon, several sizes and scalable
#   <prefix>/share/doc/tonaris/copyright    the licence statement
#   <prefix>/share/man/man1/tonaris.1.gz      the manual pages of the program
#   <prefix>/share/man/man1/tonaris-cli.1.gz  and of the terminal program
#
# The installed program finds libbin.so through its run path
# ($ORIGIN/../lib/tonaris) and libgraphics.so and the resources relative to its
# own folder (platform/AppFolder.h), so the prefix can be anywhere. In the
# build tree all three files sit side by side in out/ and the build's run path
# is used instead. The layout is checked by tests/install/install-test.sh.

set(TONARIS_APP_ID com.quillforge.Tonaris)
set(TONARIS_LIBRARY_DIR lib/tonaris)
set(TONARIS_RESOURCE_DIR share/tonaris)

set_target_properties(tonaris PROPERTIES INSTALL_RPATH "$ORIGIN/../${TONARIS_LIBRARY_DIR}")
install(TARGETS tonaris RUNTIME DESTINATION bin)
install(TARGETS tonaris-cli RUNTIME DESTINATION bin)
install(FILES ${CMAKE_BINARY_DIR}/man/tonaris-cli.1.gz DESTINATION share/man/man1)
# The program's manual page names this version and its day.
configure_file(${CMAKE_SOURCE_DIR}/packaging/tonaris.1.in ${CMAKE_BINARY_DIR}/man/tonaris.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/tonaris.1.gz
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/man/tonaris.1 > ${CMAKE_BINARY_DIR}/man/tonaris.1.gz
  DEPENDS ${CMAKE_BINARY_DIR}/man/tonaris.1
  COMMENT "Compressing the manual page of tonaris")
add_custom_target(tonaris-manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/man/tonaris.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/man/tonaris.1.gz DESTINATION share/man/man1)
install(TARGETS bin graphics LIBRARY DESTINATION ${TONARIS_LIBRARY_DIR})

# Read-only resources are kept in resources/ in the layout of the application
# folder (help/faq.chm, themes/1.jpg ...). A program in the build tree finds
# them beside itself, an installed one in the share folder.
set(TONARIS_RESOURCES ${CMAKE_SOURCE_DIR}/resources)
if(IS_DIRECTORY ${TONARIS_RESOURCES})
  add_custom_target(tonaris_resources ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TONARIS_RESOURCES} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    COMMENT "Copying the read-only resources beside the program")
  install(DIRECTORY ${TONARIS_RESOURCES}/ DESTINATION ${TONARIS_RESOURCE_DIR})
endif()

# Desktop integration: menu entry, AppStream description, icons.
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
configure_file(${packaging}/${TONARIS_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${TONARIS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging}/${TONARIS_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TONARIS_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${packaging}/icons/${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tonaris.png)
endforeach()
install(FILES ${packaging}/icons/tonaris.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${packaging}/copyright DESTINATION share/doc/tonaris)
