# Installation and the Debian package: the two programs in bin/, the card module de4tool
# loads in lib/x86_64-linux-gnu/de4prog/, their manual pages, the bash completion of de4tool, the desktop
# entry and the icon in their freedesktop places, and the copyright and changelog where
# Debian keeps them.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Manuals.cmake)

foreach(program de4prog de4tool)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The card's painting, which de4tool loads from beside its bin folder when a command draws
# (src/card/CardModule.h, src/card/CMakeLists.txt).
install(TARGETS de4cardmodule LIBRARY DESTINATION ${DE4_CARD_MODULE_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/de4prog.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/de4prog.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# bash-completion loads a command's completion on first use from this folder.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/de4tool.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME de4tool)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The user's manual with the pictures it shows, and the two documents it links to.
file(STRINGS ${PROJECT_SOURCE_DIR}/docs/manual.md manualPictures ENCODING UTF-8 REGEX "!\\[[^]]*\\]\\([^)]+\\.png\\)")
list(TRANSFORM manualPictures REPLACE ".*\\(([^)]+\\.png)\\).*" "${PROJECT_SOURCE_DIR}/docs/\\1")
install(FILES ${PROJECT_SOURCE_DIR}/docs/manual.md ${PROJECT_SOURCE_DIR}/docs/manual.uk.md
              ${PROJECT_SOURCE_DIR}/docs/link.md
              ${PROJECT_SOURCE_DIR}/docs/recording-a-trace.md ${manualPictures}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog opens with the entry of the version being built; a new version in
# project() needs its entry first.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelogTop LIMIT_COUNT 1)
if(NOT changelogTop MATCHES "^de4prog \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog opens with \"${changelogTop}\", "
                      "not with an entry for version ${PROJECT_VERSION}")
endif()
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog
          > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME de4prog)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "de4prog developers <de4prog@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmer for DE-4 and ZE-4 radio stations")
# Below the summary line: lines of at most 80 characters; CPack indents each by a blank.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "de4prog is the bench tool for setting up DE-4 and ZE-4 radio stations (VHF and
HF). The technician fills a parameter sheet, the tool writes it into the
station's memory over a serial line, reads a station's memory back onto the
sheet, and keeps sheets in 31-byte .dat files.
.
de4tool does the same from a terminal and plays a virtual station on a pty, so
everything can be tried without a radio.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/de4prog")
# The libraries come from dpkg-shlibdeps. Beside them the journal server needs libpq5,
# which the programs load only when one is used, the window needs Qt's platform plugins
# to open at all, Qt's own Ukrainian texts for its dialogs and buttons, and the
# fonts its layout is measured in: Nimbus Sans for the main window, DejaVu Sans and
# DejaVu Sans Condensed for the About box.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libpq5, qt6-qpa-plugins, qt6-translations-l10n, fonts-urw-base35, fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
