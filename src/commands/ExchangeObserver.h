// Who keeps the record of the exchanges the commands run: an observer the front end hands
// in. It is told of each exchange when it begins and, once it is over, of what was done
// (one line of the record); and it is asked to keep what a station held before it is
// programmed, and says where that went. The journal (src/journal) is the observer of both
// front ends; the commands know nothing of how it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/ParamFile.h"
#include "image/ParamImage.h"
#include "link/LinkResult.h"

namespace de4 {

// The exchanges the record tells apart: a programming, a read-out, and the read-out after
// a programming that compares what came back with what was sent.
enum class StationExchange : std::uint8_t { Program, Read, Verify };

// What an exchange did, told once it is over. File names are as the file layer takes them.
struct ExchangeLine {
    StationExchange exchange = StationExchange::Read;
    std::string label;   // the station's label (UTF-8), where one was given
    std::string file;    // the .dat file the image came from (program, verify) or went to (read)
    std::string backup;  // a read before programming: the file that keeps what came back
    LinkResult result;
    // Sent (program); received (read, verify), also when only the checksums were wrong.
    std::optional<TParamImage> image;
    std::optional<bool> matches;       // verify: the station holds what was sent
    std::vector<std::string> differs;  // verify: the fields that differ, by key or name
};

// Where a backup went, or why it could not be kept.
struct BackupKept {
    std::string path;   // the file written, on success, as the file layer names it
    std::string error;  // why nothing was written, on failure
    bool Succeeded() const { return error.empty(); }
};

class ExchangeObserver {
  public:
    virtual ~ExchangeObserver() = default;

    // An exchange begins (the record's time is the time it began).
    virtual void ExchangeBegins(StationExchange exchange) = 0;
    // The exchange that began last is over, and this is what it did.
    virtual void ExchangeDone(const ExchangeLine& line) = 0;
    // Keeps `held`, what a station held before it is programmed, named by `label`.
    // Asked after the read it came from is over and before that read's line is told.
    virtual BackupKept KeepBackup(const TParamFileRecord& held, const std::string& label) = 0;
};

}  // namespace de4
