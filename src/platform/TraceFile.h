// The file a wire trace is written to (`de4tool --trace-file FILE`): each line handed to
// the system as it comes, so that a program that dies in an exchange leaves every line it
// wrote. TraceFile_unix.cpp and TraceFile_win.cpp open it each in the system's way.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/SteadyClock.h"
#include "trace/TraceRecorder.h"

namespace de4 {

class TraceFile final : public TraceSink {
  public:
    // Creates the file at `path` (the file layer's name), or empties the one there; a new
    // file is readable by its owner alone when `ownerOnly` (a trace that keeps the
    // password). Nothing, with the system's error number in `error`, when it cannot.
    // Never waits in the open: a FIFO nobody reads is refused.
    static std::unique_ptr<TraceFile> Create(const std::string& path, bool ownerOnly, int& error);
    ~TraceFile() override;
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    void Line(std::string_view line) override;

    // The error number of the first write that failed (a full disk), or 0; the lines after
    // it are not written.
    int WriteError() const { return writeError_; }

  private:
    struct Handle;
    explicit TraceFile(std::unique_ptr<Handle> handle);

    std::unique_ptr<Handle> handle_;
    int writeError_ = 0;
};

// A recording into a file, for any front end: the file, the system's clock and the
// recorder that writes to it. The front end puts a RecordingCommPort around its port with
// Recorder() and tells it the messages it shows (TraceRecorder::Shown).
class TraceToFile {
  public:
    // Creates the file at `path` (readable by its owner alone when the header keeps the
    // password) and writes the header. Nothing, with the system's error number in
    // `error`, when the file cannot be made.
    static std::unique_ptr<TraceToFile> Create(const std::string& path, const TraceHeader& header,
                                               int& error);

    TraceRecorder& Recorder() { return recorder_; }

    // Ends the recording (the end record); the error number of the first write that
    // failed, or 0. Going ends it too.
    int Finish() {
        recorder_.Finish();
        return file_->WriteError();
    }

  private:
    TraceToFile(std::unique_ptr<TraceFile> file, const TraceHeader& header)
        : file_(std::move(file)), recorder_(*file_, clock_, header) {}

    std::unique_ptr<TraceFile> file_;
    SteadyClock clock_;
    TraceRecorder recorder_;
};

}  // namespace de4
