# The compiler warnings of every target of ours, for the program's build and the fuzz
# build alike: de4_warnings(target). Third-party code (GoogleTest, Qt's generated
# sources) keeps its own flags. DE4_WARNINGS_AS_ERRORS (on in the "ci" presets) makes
# each warning stop the build.
option(DE4_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(de4_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(DE4_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
