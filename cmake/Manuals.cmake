# The manual pages de4prog(1) and de4tool(1), made at build time by help2man from the
# programs' own --help and --version, so a page says what the program it ships with
# says. de4tool's page takes every command's --help through de4tool-manual-help.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(FATAL_ERROR "help2man is needed for the manual pages (scripts/bootstrap installs it)")
endif()

set(DE4_MANUAL_DIR ${PROJECT_BINARY_DIR}/man)

# The pages carry the date of the release, the newest changelog entry's, not the day of
# the build, so the same sources make the same pages.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog trailers REGEX "^ -- ")
list(GET trailers 0 trailer)
string(REGEX REPLACE "^ -- .*>  " "" releaseDate "${trailer}")
execute_process(COMMAND date -d "${releaseDate}" +%s OUTPUT_VARIABLE releaseEpoch
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE dated)
if(NOT dated EQUAL 0)
  message(FATAL_ERROR "packaging/changelog: no date in \"${trailer}\"")
endif()
set(manuals)

# de4tool's page in each of its languages: English where man looks first, Ukrainian where
# it looks for a Ukrainian locale (man/uk).
foreach(lang en uk)
  if(lang STREQUAL "en")
    set(page ${DE4_MANUAL_DIR}/de4tool.1.gz)
    set(locale C.UTF-8)
    set(name "command-line companion of de4prog, the DE-4/ZE-4 station programmer")
    set(include ${PROJECT_SOURCE_DIR}/packaging/de4tool.h2m)
  else()
    set(page ${DE4_MANUAL_DIR}/uk/de4tool.1.gz)
    set(locale uk_UA.UTF-8)
    set(name "")  # in de4tool.uk.h2m
    set(include ${PROJECT_SOURCE_DIR}/packaging/de4tool.uk.h2m)
  endif()
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E env DE4TOOL=$<TARGET_FILE:de4tool> DE4_LANG=${lang}
            SOURCE_DATE_EPOCH=${releaseEpoch}
            ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN}
            -DPROGRAM=${PROJECT_SOURCE_DIR}/packaging/de4tool-manual-help "-DNAME=${name}"
            -DINCLUDE=${include} -DLOCALE=${locale}
            -DOUTPUT=${page} -P ${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake
    DEPENDS de4tool de4tool_catalogue ${PROJECT_SOURCE_DIR}/packaging/de4tool-manual-help
            ${PROJECT_SOURCE_DIR}/packaging/changelog
            ${include} ${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake
    COMMENT "Manual page de4tool(1), ${lang}")
endforeach()
install(FILES ${DE4_MANUAL_DIR}/uk/de4tool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/uk/man1)
list(APPEND manuals ${DE4_MANUAL_DIR}/de4tool.1.gz ${DE4_MANUAL_DIR}/uk/de4tool.1.gz)

add_custom_command(
  OUTPUT ${DE4_MANUAL_DIR}/de4prog.1.gz
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen SOURCE_DATE_EPOCH=${releaseEpoch}
          ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DPROGRAM=$<TARGET_FILE:de4prog>
          "-DNAME=programmer for DE-4 and ZE-4 radio stations"
          -DINCLUDE=${PROJECT_SOURCE_DIR}/packaging/de4prog.h2m
          -DOUTPUT=${DE4_MANUAL_DIR}/de4prog.1.gz -P ${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake
  DEPENDS de4prog ${PROJECT_SOURCE_DIR}/packaging/de4prog.h2m
          ${PROJECT_SOURCE_DIR}/packaging/changelog
          ${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake
  COMMENT "Manual page de4prog(1)")
list(APPEND manuals ${DE4_MANUAL_DIR}/de4prog.1.gz)

add_custom_target(manuals ALL DEPENDS ${manuals})
install(FILES ${DE4_MANUAL_DIR}/de4tool.1.gz ${DE4_MANUAL_DIR}/de4prog.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
