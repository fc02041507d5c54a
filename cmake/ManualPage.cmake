# Writes one gzipped manual page from a program's --help and --version with help2man.
# Run by the build as:
#   cmake -DHELP2MAN=... -DPROGRAM=... -DNAME=... -DINCLUDE=... -DOUTPUT=...gz
#         [-DLOCALE=uk_UA.UTF-8] -P this file
# with the environment the program needs already set (a Qt platform for the window).
# LOCALE is help2man's: the language of the page's own headings (C.UTF-8: English).
foreach(var HELP2MAN PROGRAM INCLUDE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ManualPage.cmake needs -D${var}=...")
  endif()
endforeach()
get_filename_component(page "${OUTPUT}" NAME_WLE)
set(plain "${OUTPUT}.tmp/${page}")
file(MAKE_DIRECTORY "${OUTPUT}.tmp")
# A UTF-8 locale: help2man reads and writes the program's Ukrainian texts as they are.
if(NOT DEFINED LOCALE)
  set(LOCALE C.UTF-8)
endif()
# Without NAME the include file gives the page's NAME section (help2man takes its --name as
# bytes of Latin-1, which a Cyrillic name is not).
if(NAME)
  set(name --name=${NAME})
else()
  set(name)
endif()
execute_process(COMMAND "${HELP2MAN}" --no-info --locale=${LOCALE} ${name}
                        --include=${INCLUDE} --output=${plain} ${PROGRAM}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR errors)
  message(FATAL_ERROR "help2man ${PROGRAM} failed (${result}): ${errors}")
endif()
execute_process(COMMAND gzip -9 -n -f "${plain}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip ${plain} failed")
endif()
file(RENAME "${plain}.gz" "${OUTPUT}")
file(REMOVE_RECURSE "${OUTPUT}.tmp")
