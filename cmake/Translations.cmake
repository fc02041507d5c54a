# The programs' English catalogues. The texts in the sources are Ukrainian, the programs'
# own language, which needs no catalogue; English comes from translations/*.ts:
#   de4common_en.ts  the shared layers' texts (src/commands, src/platform, src/journal)
#   de4tool_en.ts    de4tool's own
#   de4prog_en.ts    the window's own
# `cmake --build build --target update_translations` refreshes the .ts files from the
# sources (lupdate); the build makes one .qm per program with lrelease, from its own
# catalogue and the shared one, into bin/translations, where the programs look first.
# Installed, they lie in share/de4prog/translations (Linux) or translations beside the
# programs (Windows).
if(WIN32)
  # A cross build's Qt carries no tools of its own: the build machine's lrelease serves.
  find_package(Qt6 QUIET COMPONENTS LinguistTools)
else()
  find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
endif()
if(TARGET Qt6::lrelease)
  set(DE4_LRELEASE $<TARGET_FILE:Qt6::lrelease>)
else()
  find_program(DE4_LRELEASE_PROGRAM lrelease PATHS /usr/lib/qt6/bin NO_DEFAULT_PATH REQUIRED)
  set(DE4_LRELEASE ${DE4_LRELEASE_PROGRAM})
endif()

set(DE4_TRANSLATIONS_DIR ${PROJECT_SOURCE_DIR}/translations)
set(DE4_QM_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/translations)
if(WIN32)
  set(DE4_QM_INSTALL_DIR translations)
else()
  set(DE4_QM_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/de4prog/translations)
endif()

# The sources whose texts a catalogue holds: every .cpp and .h of the folders given.
function(de4_translated_sources out)
  set(files)
  foreach(folder ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
         ${PROJECT_SOURCE_DIR}/src/${folder}/*.h ${PROJECT_SOURCE_DIR}/src/${folder}/*.ui)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# PROGRAM's catalogue NAME_en.qm, from translations/NAME_en.ts and the shared one.
function(de4_catalogue program name)
  set(qm ${DE4_QM_DIR}/${name}_en.qm)
  set(ts ${DE4_TRANSLATIONS_DIR}/${name}_en.ts ${DE4_TRANSLATIONS_DIR}/de4common_en.ts)
  add_custom_command(OUTPUT ${qm}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${DE4_QM_DIR}
                     COMMAND ${DE4_LRELEASE} -silent ${ts} -qm ${qm}
                     DEPENDS ${ts} COMMENT "Catalogue ${name}_en.qm")
  add_custom_target(${name}_catalogue ALL DEPENDS ${qm})
  add_dependencies(${program} ${name}_catalogue)
  install(FILES ${qm} DESTINATION ${DE4_QM_INSTALL_DIR})
endfunction()

if(TARGET de4tool)
  de4_catalogue(de4tool de4tool)
endif()
if(TARGET de4prog)
  de4_catalogue(de4prog de4prog)
endif()

# lupdate, where the build machine has it (Linux): `update_translations` refreshes every
# catalogue from the sources; scripts/check-translations says whether one lacks an English.
if(COMMAND qt_add_lupdate)
  set(lupdateOptions -locations none -no-obsolete -source-language uk -target-language en)
  de4_translated_sources(commonSources commands platform journal)
  qt_add_lupdate(de4commands TS_FILES ${DE4_TRANSLATIONS_DIR}/de4common_en.ts
                 SOURCES ${commonSources} INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/src
                 OPTIONS ${lupdateOptions})
  if(TARGET de4tool)
    de4_translated_sources(toolSources tool)
    qt_add_lupdate(de4tool TS_FILES ${DE4_TRANSLATIONS_DIR}/de4tool_en.ts
                   SOURCES ${toolSources} INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/src
                   OPTIONS ${lupdateOptions})
  endif()
  if(TARGET de4prog)
    de4_translated_sources(windowSources ui)
    qt_add_lupdate(de4prog TS_FILES ${DE4_TRANSLATIONS_DIR}/de4prog_en.ts
                   SOURCES ${windowSources} INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/src
                   OPTIONS ${lupdateOptions})
  endif()
endif()
