# Configures tests/cmake/forbid_qt once per case and checks the verdict of de4_forbid_qt:
# a core with no Qt on its link line configures, every way of linking Qt stops the
# configure with a message that names the library; with MODULES Gui, only Qt Gui does.
#   cmake -DSOURCE=<tests/cmake/forbid_qt> -DWORK=<scratch folder> -DCMAKE_DIR=<cmake/>
#         -P forbid_qt_test.cmake
cmake_minimum_required(VERSION 3.25)
set(cases Clean=ok PrivateTarget=Qt6::Core VersionlessAlias=Qt::Core ThroughALibrary=Qt6::Core
          LibraryFile=libQt6SerialPort LinkerFlag=-lQt6Core
          # With MODULES Gui: Qt Core passes, Qt Gui is refused however it comes.
          CoreWhereGuiIsForbidden=ok GuiWhereGuiIsForbidden=Qt6::Gui
          GuiThroughAnotherQtLibrary=Qt6::Gui GuiLibraryFile=libQt6Gui)
set(failures "")
foreach(entry IN LISTS cases)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 case)
  list(GET parts 1 expected)
  file(REMOVE_RECURSE ${WORK}/${case})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${case} -DCASE=${case}
                          -DDE4_CMAKE_DIR=${CMAKE_DIR}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps its messages: read them as one line.
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(expected STREQUAL "ok")
    if(NOT result EQUAL 0)
      list(APPEND failures "${case}: refused a core without Qt:\n${err}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${case}: configured although the core links ${expected}")
  elseif(NOT err MATCHES "core must link no Qt library( [(]of [^)]*[)])?, but links: [^.]*${expected}")
    list(APPEND failures "${case}: refused, but not for ${expected}:\n${err}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
