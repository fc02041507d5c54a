// Serving a VirtualStation on a line until the process is told to stop.
#pragma once

#include <cstdint>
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
    // Every byte in and out, with the time in milliseconds since the start, told as
    // StationReport::Traced.
    bool trace = false;
};

// What a station being served tells its caller, at the moment it happens. The words are
// the caller's; the station only says what happened.
class StationReport {
  public:
    virtual ~StationReport() = default;

    // The line is up and `device` is what the other end opens. Told once, before anything
    // is served; a stop signal that comes from now on is taken.
    virtual void Serving(const std::string& device) = 0;

    // The line is up again after a hang-up or the loss of its port.
    virtual void LineBack(const std::string& device) = 0;

    // What a programming left in the memory could not be kept in the memory file; the
    // station goes on serving with it.
    virtual void MemoryNotKept(const std::string& path, const FileResult& result) = 0;

    // One line of the trace (StationServeOptions::trace), without a line end:
    // "    12.345 ms in  2A", "    12.400 ms -- programmed: ...".
    virtual void Traced(const std::string& line) = 0;
};

// How serving ended.
struct StationEnd {
    enum class Reason : std::uint8_t {
        Stopped,           // a stop signal came, and the line was taken down
        MemoryUnreadable,  // the memory file could not be read (`file`); nothing was served
        LineFailed,        // the line did not come up (`error`); nothing was served
        WaitFailed,        // waiting on the line failed (`osError`); the line was taken down
    };
    Reason reason = Reason::Stopped;
    FileResult file;    // MemoryUnreadable: why
    std::string error;  // LineFailed: the line's account ("posix_openpt: ...")
    int osError = 0;    // WaitFailed: the system's error number

    bool Stopped() const { return reason == Reason::Stopped; }
};

// The memory a station starts with when no file gives one: the image of an empty sheet.
TParamImage EmptySheetImage();

// Reads the memory file (a missing one is an empty sheet's image), brings the line up,
// tells `report` it is serving, and serves until SIGINT, SIGTERM or SIGHUP; SIGPIPE is
// ignored meanwhile, so that an output nobody reads fails a write and the station goes
// on. Every way out takes the line down (a pty line removes its link). On a hang-up fault
// the line is taken down and brought up again after VirtualStation::kHangUpPause.
StationEnd ServeStation(StationLine& line, FileAccess& files, const StationServeOptions& options,
                        StationReport& report);

}  // namespace de4
