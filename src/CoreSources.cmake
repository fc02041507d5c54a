# The sources of the core, for the program's build (src/CMakeLists.txt) and the fuzz build
# (fuzz/CMakeLists.txt) alike: DE4_CORE_SOURCES (text, sheet, image, files),
# DE4_LINK_SOURCES (link), DE4_COMMANDS_SOURCES (commands, a library of its own above
# the core) and DE4_TRACE_SOURCES (trace, another). The core is the same on every system: what differs between them is the
# platform's (src/platform). A new source file is added here by name.
set(DE4_CORE_DIR ${CMAKE_CURRENT_LIST_DIR})

set(DE4_CORE_SOURCES
  ${DE4_CORE_DIR}/text/Hex.cpp
  ${DE4_CORE_DIR}/text/Sentence.cpp
  ${DE4_CORE_DIR}/text/Text.cpp
  ${DE4_CORE_DIR}/text/TextRules.cpp
  ${DE4_CORE_DIR}/sheet/ParamSheet.cpp
  ${DE4_CORE_DIR}/sheet/SheetFields.cpp
  ${DE4_CORE_DIR}/image/Codec.cpp
  ${DE4_CORE_DIR}/files/FileErrors.cpp
  ${DE4_CORE_DIR}/files/FileNames.cpp
  ${DE4_CORE_DIR}/files/ParamFile.cpp)

set(DE4_LINK_SOURCES
  ${DE4_CORE_DIR}/link/CommPort.cpp
  ${DE4_CORE_DIR}/link/Link.cpp
  ${DE4_CORE_DIR}/link/SerialCommPort.cpp
  ${DE4_CORE_DIR}/link/TracingCommPort.cpp)

set(DE4_COMMANDS_SOURCES
  ${DE4_CORE_DIR}/commands/Commands.cpp
  ${DE4_CORE_DIR}/commands/ExchangeFloors.cpp
  ${DE4_CORE_DIR}/commands/FleetCable.cpp
  ${DE4_CORE_DIR}/commands/FleetRun.cpp
  ${DE4_CORE_DIR}/commands/FleetWords.cpp
  ${DE4_CORE_DIR}/commands/LabelHistory.cpp
  ${DE4_CORE_DIR}/commands/LinkMessages.cpp
  ${DE4_CORE_DIR}/commands/RecordCheck.cpp
  ${DE4_CORE_DIR}/commands/RecordDiff.cpp
  ${DE4_CORE_DIR}/commands/StationJobs.cpp)

set(DE4_TRACE_SOURCES
  ${DE4_CORE_DIR}/trace/ReplayScript.cpp
  ${DE4_CORE_DIR}/trace/TraceFormat.cpp
  ${DE4_CORE_DIR}/trace/TraceRecorder.cpp
  ${DE4_CORE_DIR}/trace/WireMask.cpp)
