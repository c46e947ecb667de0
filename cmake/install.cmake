# Installing and packaging: the game, its desktop entry, the icon in the
# hicolor sizes (drawn by the game's own painter at build time), AppStream
# metainfo and a man page, in the standard places; `cpack -G DEB` packs the
# same files into a quick local .deb whose dependencies come from the
# libraries linked (debian/ is the source package a distribution builds).
include(GNUInstallDirs)

set(TQ_SCREENSHOT_URL "https://tumblequin.example/screenshots" CACHE STRING
    "Where the metainfo's screenshots are published (see the screenshots target)")
set(TQ_PACKAGE_CONTACT "The Tumblequin developers <developers@tumblequin.org>" CACHE STRING
    "The package's maintainer")
set(TQ_ICON_SIZES 16 22 24 32 48 64 128 256 512)

# ---- the icon ----
add_executable(tumblequin-icons ${CMAKE_SOURCE_DIR}/app/make_icons.cpp)
target_link_libraries(tumblequin-icons PRIVATE tq_sdl tq_scene)
set(TQ_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(TQ_ICON_FILES ${TQ_ICON_DIR}/scalable/apps/${TQ_APP_ID}.svg)
foreach(size ${TQ_ICON_SIZES})
  list(APPEND TQ_ICON_FILES ${TQ_ICON_DIR}/${size}x${size}/apps/${TQ_APP_ID}.png)
endforeach()
# Leak reports of a sanitizer build would fail the build for a tool that exits at once.
add_custom_command(OUTPUT ${TQ_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TQ_ICON_DIR}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:tumblequin-icons> ${TQ_APP_ID} ${TQ_ICON_DIR} ${TQ_ICON_SIZES}
  DEPENDS tumblequin-icons
  COMMENT "Drawing the icons"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${TQ_ICON_FILES})

# ---- desktop entry, metainfo, man page ----
set(TQ_DESKTOP_FILE ${CMAKE_BINARY_DIR}/data/${TQ_APP_ID}.desktop)
set(TQ_METAINFO_FILE ${CMAKE_BINARY_DIR}/data/${TQ_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/data/tumblequin.desktop.in ${TQ_DESKTOP_FILE}.en @ONLY)
tq_translate_desktop_entry(${TQ_DESKTOP_FILE}.en ${TQ_DESKTOP_FILE})
configure_file(${CMAKE_SOURCE_DIR}/data/tumblequin.metainfo.xml.in ${TQ_METAINFO_FILE} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/tumblequin.6.in ${CMAKE_BINARY_DIR}/data/tumblequin.6 @ONLY)
# Man pages go in compressed, as Debian's policy asks; -n keeps the file
# free of a time stamp, so a rebuild gives the same bytes.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/tumblequin.6.gz
  COMMAND sh -c "gzip -9n < tumblequin.6 > tumblequin.6.gz"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/data
  DEPENDS ${CMAKE_BINARY_DIR}/data/tumblequin.6
  VERBATIM)
add_custom_target(man_page ALL DEPENDS ${CMAKE_BINARY_DIR}/data/tumblequin.6.gz)

# ---- screenshots for the metainfo, to publish at TQ_SCREENSHOT_URL ----
add_custom_target(screenshots
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/screenshots
  COMMAND $<TARGET_FILE:tumblequin> --headless --memory-store --seed 7 --size 1080x1920
          --script ${CMAKE_SOURCE_DIR}/data/screenshots/board.txt
  COMMAND $<TARGET_FILE:tumblequin> --headless --memory-store --seed 7 --size 1080x1920
          --script ${CMAKE_SOURCE_DIR}/data/screenshots/late-game.txt
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/screenshots
  DEPENDS tumblequin
  VERBATIM)

# ---- install ----
install(TARGETS tumblequin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TQ_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TQ_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TQ_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_BINARY_DIR}/data/tumblequin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- the Debian package ----
set(CPACK_PACKAGE_NAME tumblequin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TQ_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait number-merging puzzle")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tap a group of two or more equal neighbouring tiles: the group flies into\n"
    "the tile you tapped, which doubles once for every power of two in the\n"
    "group's size. The tiles above fall and the gaps refill from above; the game\n"
    "ends when no group is left. The game is saved after every move.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the shared libraries the binary really links (dpkg-shlibdeps),
# plus the font it draws its text with, which no library names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)

# ---- the check that all of the above holds ----
if(TQ_TESTS)
  string(REPLACE ";" "," sizes "${TQ_ICON_SIZES}")
  add_test(NAME program_install
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_layout.sh ${CMAKE_BINARY_DIR}
                   ${TQ_APP_ID} ${PROJECT_VERSION} ${sizes})
  set_tests_properties(program_install PROPERTIES TIMEOUT 600)
endif()
