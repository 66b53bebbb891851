# What `cmake --install` puts under the prefix besides bin/quorvel: the menu entry, the icon in
# every size the desktop asks for, the manual, the AppStream metadata and the licence.
include(GNUInstallDirs)

set(QUORVEL_APPSTREAM_ID org.quorvel.Quorvel)

install(FILES ${PROJECT_SOURCE_DIR}/data/quorvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon theme files, drawn by the program's own icon code at build time.
add_executable(make_icons ${PROJECT_SOURCE_DIR}/tools/make_icons.cpp ${PROJECT_SOURCE_DIR}/Unit1/FormIconPicture.cpp)
# It compiles the picture itself: of the main form's unit it needs nothing else.
quorvel_header_tree(${QUORVEL_SURFACES_DIR}/make_icons Unit1/FormIconPicture.h)
target_include_directories(make_icons PRIVATE ${QUORVEL_SURFACES_DIR}/make_icons)
target_link_libraries(make_icons PRIVATE quorvel_png quorvel_options)
set(icon_folder ${PROJECT_BINARY_DIR}/data/icons)
set(icon_files ${icon_folder}/scalable/apps/quorvel.svg)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND icon_files ${icon_folder}/${size}x${size}/apps/quorvel.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND make_icons ${icon_folder}
  DEPENDS make_icons
  COMMENT "Drawing the icon theme files")
add_custom_target(quorvel_icons ALL DEPENDS ${icon_files})
install(DIRECTORY ${icon_folder}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

configure_file(${PROJECT_SOURCE_DIR}/data/quorvel.1.in ${PROJECT_BINARY_DIR}/data/quorvel.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/data/quorvel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

configure_file(${PROJECT_SOURCE_DIR}/data/${QUORVEL_APPSTREAM_ID}.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/data/${QUORVEL_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/data/${QUORVEL_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The licence, in the machine-readable copyright format Debian's tools read, with the text of
# LICENSE inside.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" licence_holder "${licence_text}")
set(licence_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) ([^\n]*)\n\n" "" licence_body "${licence_text}")
string(REGEX REPLACE "\n\n" "\n.\n" licence_body "${licence_body}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" licence_body " ${licence_body}")
file(WRITE ${PROJECT_BINARY_DIR}/data/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: quorvel\n"
  "Upstream-Contact: ${QUORVEL_CONTACT}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${licence_holder}\n"
  "License: Expat\n"
  "${licence_body}")
install(FILES ${PROJECT_BINARY_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
