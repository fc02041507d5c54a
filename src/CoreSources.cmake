# The sources of the core, for the program's build (src/CMakeLists.txt) and the fuzz build
# (fuzz/CMakeLists.txt) alike. Sets DE4_CORE_SOURCES (text, sheet, image, files),
# DE4_LINK_SOURCES (link) and DE4_COMMANDS_SOURCES (commands, which the core does not hold). A file whose name ends in _unix or _win holds what differs
# between the systems; only the running system's one is taken.
set(DE4_CORE_DIR ${CMAKE_CURRENT_LIST_DIR})

if(WIN32)
  set(DE4_OTHER_SYSTEM_SUFFIX "_unix")
else()
  set(DE4_OTHER_SYSTEM_SUFFIX "_win")
endif()

function(de4_folder_sources result)
  set(sources "")
  foreach(folder IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${DE4_CORE_DIR}/${folder}/*.cpp)
    foreach(source IN LISTS found)
      get_filename_component(name ${source} NAME_WE)
      if(NOT name MATCHES "${DE4_OTHER_SYSTEM_SUFFIX}$")
        list(APPEND sources ${source})
      endif()
    endforeach()
  endforeach()
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

de4_folder_sources(DE4_CORE_SOURCES text sheet image files)
de4_folder_sources(DE4_LINK_SOURCES link)
de4_folder_sources(DE4_COMMANDS_SOURCES commands)
