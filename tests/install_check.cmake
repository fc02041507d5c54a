# Installs the build into a fresh temporary prefix and checks that each file lands in
# its place: the card module where de4tool looks for it, freedesktop's for the desktop
# entry and icon, man's for the pages, bash-completion's for the completion, Debian's for
# the copyright and changelog. Run by ctest as:
#   cmake -DBUILD_DIR=... -DPREFIX=... -DSAMPLE=FILE.dat -DCARD_MODULE=lib/.../de4card.so
#         -P this file
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/de4prog
    bin/de4tool
    ${CARD_MODULE}
    share/applications/de4prog.desktop
    share/icons/hicolor/scalable/apps/de4prog.svg
    share/doc/de4prog/README.md
    share/doc/de4prog/manual.md
    share/doc/de4prog/window.png
    share/doc/de4prog/copyright
    share/doc/de4prog/changelog.gz
    share/man/man1/de4prog.1.gz
    share/man/man1/de4tool.1.gz
    share/bash-completion/completions/de4tool)
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
foreach(program de4prog de4tool)
  execute_process(COMMAND test -x "${PREFIX}/bin/${program}" RESULT_VARIABLE notExecutable)
  if(notExecutable)
    message(FATAL_ERROR "${program} is installed but not executable")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/de4prog.desktop" desktop)
foreach(key "Exec=de4prog" "Icon=de4prog" "Type=Application")
  string(FIND "${desktop}" "${key}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${key}")
  endif()
endforeach()
# The installed tool runs from its new place, and finds its card module there.
execute_process(COMMAND "${PREFIX}/bin/de4tool" --version RESULT_VARIABLE ran OUTPUT_QUIET)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the installed de4tool does not run")
endif()
execute_process(COMMAND "${PREFIX}/bin/de4tool" card "${SAMPLE}" -o "${PREFIX}/sample.pdf"
                RESULT_VARIABLE drew OUTPUT_QUIET ERROR_VARIABLE drawError)
if(NOT drew EQUAL 0 OR NOT EXISTS "${PREFIX}/sample.pdf")
  message(FATAL_ERROR "the installed de4tool draws no card (${drew}): ${drawError}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
