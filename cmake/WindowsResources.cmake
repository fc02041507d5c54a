# The Windows programs' resources: the program's icon, the version information from
# project(VERSION) and the manifest (packaging/windows). The icon is drawn from
# packaging/de4prog.svg at the sizes Windows shows, with the build machine's rsvg-convert
# and icotool (Debian's librsvg2-bin and icoutils).
enable_language(RC)
find_program(DE4_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(DE4_ICOTOOL icotool REQUIRED)

set(DE4_ICON_DIR ${PROJECT_BINARY_DIR}/windows)
set(DE4_ICON ${DE4_ICON_DIR}/de4prog.ico)
set(_de4_svg ${PROJECT_SOURCE_DIR}/packaging/de4prog.svg)
set(_de4_small_pngs)
foreach(size 16 20 24 32 40 48 64)
  set(png ${DE4_ICON_DIR}/de4prog-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DE4_ICON_DIR}
    COMMAND ${DE4_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${_de4_svg}
    DEPENDS ${_de4_svg} VERBATIM)
  list(APPEND _de4_small_pngs ${png})
endforeach()
# The 256-pixel picture is kept as PNG inside the icon (-r), as Windows expects it.
add_custom_command(OUTPUT ${DE4_ICON}
  COMMAND ${DE4_RSVG_CONVERT} -w 256 -h 256 -o ${DE4_ICON_DIR}/de4prog-256.png ${_de4_svg}
  COMMAND ${DE4_ICOTOOL} -c -o ${DE4_ICON} ${_de4_small_pngs} -r ${DE4_ICON_DIR}/de4prog-256.png
  DEPENDS ${_de4_small_pngs} ${_de4_svg} VERBATIM)
add_custom_target(de4prog-icon DEPENDS ${DE4_ICON})

# Gives the program `target` the icon, a version resource that describes it as
# `description`, and the manifest.
function(de4_windows_resources target description)
  set(DE4_RC_PROGRAM ${target})
  set(DE4_RC_DESCRIPTION "${description}")
  set(DE4_RC_ICON ${DE4_ICON})
  set(DE4_RC_MANIFEST ${DE4_ICON_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in
                 ${DE4_RC_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in
                 ${DE4_ICON_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${DE4_ICON_DIR}/${target}.rc)
  set_source_files_properties(${DE4_ICON_DIR}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${DE4_ICON};${DE4_RC_MANIFEST}")
  add_dependencies(${target} de4prog-icon)
endfunction()
