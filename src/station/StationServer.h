// Serving a VirtualStation on a line until the process is told to stop.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "files/FileAccess.h"
#include "station/StationLine.h"
#include "station/VirtualStation.h"

namespace de4 {

struct StationServeOptions {
    // The .dat file the memory starts from and is written back to after every programming
    // (its band byte kept; 1, VHF, for a file that did not exist). Empty: the memory is
    // the image of an empty sheet and is not kept.
    std::string memoryPath;
    StationConfig station;
    // Every byte in and out, with the time in milliseconds since the start, on `log`.
    bool trace = false;
};

// The memory a station starts with when no file gives one: the image of an empty sheet.
TParamImage EmptySheetImage();

// Brings the line up, writes its device as the first line of `out` (flushed), and serves
// until SIGINT, SIGTERM or SIGHUP; SIGPIPE is ignored meanwhile, so that an `out` nobody
// reads fails a write and the station goes on. Every way out takes the line down (a pty
// line removes its link). Notes, errors and the trace go to `log`. On a hang-up
// fault the line is taken down and brought up again after VirtualStation::kHangUpPause.
// Returns 0 after a clean stop, 1 when the memory file or the line could not be set up.
int ServeStation(StationLine& line, FileAccess& files, const StationServeOptions& options,
                 std::ostream& out, std::ostream& log);

}  // namespace de4
