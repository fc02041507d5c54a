# One version for everything: project(VERSION) in the top CMakeLists.txt. The programs
# include "ProgramVersion.h" (their --version, a journal's program line); the package
# takes PROJECT_VERSION, and its changelog must open with an entry for that version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProgramVersion.h.in
               ${PROJECT_BINARY_DIR}/generated/ProgramVersion.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)
