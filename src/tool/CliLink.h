// The link as de4tool drives it: the system's serial port with "com1" mapped to the
// device the technician named, an optional trace of the exchange on standard error (for
// people) and an optional wire trace in a file (for replaying), and a console host that
// prints the window's information boxes on standard output.
//
// `program` and `read` each build one CliLink and run the window's exchanges on it, so
// what goes over the line is what de4prog sends for the same sheet.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/LinkMessages.h"
#include "link/Link.h"
#include "link/LinkHost.h"
#include "link/SerialCommPort.h"
#include "link/TracingCommPort.h"
#include "platform/Arguments.h"
#include "platform/TraceFile.h"
#include "sheet/ParamSheet.h"
#include "tool/CommandLine.h"
#include "trace/TraceRecorder.h"
#include "trace/WireMask.h"

namespace de4::tool {

// One line of the exchange for --trace, without its newline: milliseconds since
// `startMs`, then what happened. "->" is the tool to the station, "<-" the station to the
// tool, "--" the port and the steps. Returns "" for events not worth a line (the waiting
// count falling back to 0).
//
//       0 ms  -- open   com1 (/dev/ttyUSB0): id 0
//       1 ms  -> cmd    2A
//      33 ms  <- wait   1 byte
//      33 ms  <- read   2A
//     436 ms  -> data   0A
std::string TraceLine(const TraceEvent& event, std::uint32_t startMs);

// The trace lines of a run, written to `out` as they come, except that a run of
// identical port lines in a row (a device that has gone, reopened at every poll of a
// wait and failing each time; the same line error at every poll) is written once, and
// closed by one line that says how often it came again and when last:
//
//      12 ms  !! error  0x8000 (port not open)
//      12 ms  -- close  (no port open)
//      12 ms  -- open   com1 (/dev/ttyUSB0): failed (-10)
//    3012 ms  -- again  !! error  0x8000 (port not open)  (999998 more times)
//    ...
// Bytes, replies and steps are never folded, and end a run. The password is hidden,
// unless `secrets`, wherever a block A goes by (trace/WireMask.h).
class TraceWriter {
  public:
    TraceWriter(std::FILE* out, std::uint32_t startMs, bool secrets = false);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void Event(const TraceEvent& event);
    // A "-- step" line at `tickMs`.
    void Step(std::string_view step, std::uint32_t tickMs);
    // Ends a run of folded lines, writing how often they came again.
    void EndRun();

  private:
    // A line of the run, known again by its event's fields, so that a repeat costs no
    // formatting: a wait on a gone device brings three of them at every poll.
    struct Repeated {
        TraceEvent::Kind kind;
        int result;
        std::string eventText;
        std::string line;  // the line without its stamp
        std::uint32_t lastMs;
        std::uint64_t more;
    };
    void Write(std::uint32_t tickMs, const std::string& text);

    std::FILE* out_;
    std::uint32_t startMs_;
    WireMask mask_;
    std::vector<std::uint8_t> shown_;  // the bytes of the event being written, as shown
    std::vector<Repeated> run_;
};

// Prints what the window shows in information boxes, one message per line on `out`, and
// sleeps through the link's delays. On a terminal (`statusLine`) the step under way is
// kept on one "\r"-rewritten line of `err`, wiped before anything else is printed. With a
// trace, each step becomes a "--" line of the trace instead.
class ConsoleLinkHost final : public MessageLinkHost {
  public:
    ConsoleLinkHost(std::FILE* out, std::FILE* err, bool statusLine);
    ~ConsoleLinkHost() override;

    // Turns the steps into lines of `trace`, stamped with `ticks`.
    void TraceSteps(CommPort* ticks, TraceWriter* trace);
    // Records each message shown in `wire`.
    void RecordShown(TraceRecorder* wire) { wire_ = wire; }

    void ShowInformation(std::string_view text) override;
    void ProcessMessages(std::uint32_t waitMs) override;
    void ShowPortChosen() override {}
    void Progress(const LinkStep& step) override;

    // Wipes the status line, if one is shown, so that the caller can print.
    void ClearStatus();

  private:
    std::FILE* out_;
    std::FILE* err_;
    bool statusLine_;
    bool statusShown_ = false;
    CommPort* ticks_ = nullptr;
    TraceWriter* trace_ = nullptr;
    TraceRecorder* wire_ = nullptr;
};

// The wire trace of one command (--trace-file): the file and the recorder that writes it,
// ended when this goes.
class WireTrace {
  public:
    // Opens the file named in `request` for `command` ("read") on `device` (as given).
    // Nothing when the request names no file; when the file cannot be made, says why on
    // standard error ("de4tool read: t.jsonl: File access denied.") and sets `failed`.
    static std::unique_ptr<WireTrace> Open(const QString& command, const TraceRequest& request,
                                           const QString& device, bool& failed);
    ~WireTrace();
    WireTrace(const WireTrace&) = delete;
    WireTrace& operator=(const WireTrace&) = delete;

    TraceRecorder& Recorder() { return file_->Recorder(); }

  private:
    WireTrace(QString command, QString name, std::unique_ptr<TraceToFile> file)
        : command_(std::move(command)), name_(std::move(name)), file_(std::move(file)) {}

    QString command_;
    QString name_;
    std::unique_ptr<TraceToFile> file_;
};

// The port a device argument opens, and what messages call it: "com1"/"com2" (either
// case) is the platform's port of that name, opened as the window's port buttons open it,
// and named so (an empty caption); any other device is opened as "com1" and named as it
// was given. MapDevice points that port of `serial` at the device.
struct PortOfDevice {
    std::string portName;  // RadioLink::PortName
    std::string caption;   // RadioLink::PortCaption
};
PortOfDevice PortNames(const std::string& device);
PortOfDevice MapDevice(SerialCommPort& serial, const std::string& device);

// How a link is traced: the text on standard error, the wire trace, or neither.
struct LinkTracing {
    bool text = false;
    bool secrets = false;
    TraceRecorder* wire = nullptr;  // not owned
};

// The port, the optional traces and the host, and a RadioLink on them with PortName
// "com1" mapped to the device ("com2" for com2). Nothing is opened until an exchange runs.
class CliLink {
  public:
    // `device` is a path (/dev/ttyUSB0, /dev/serial/by-id/..., a pty) or "com1"/"com2"
    // for the platform's own port of that name. The window's messages go to `messages`
    // (standard error when standard output is kept for --json).
    CliLink(const std::string& device, const LinkTracing& tracing, std::FILE* messages = stdout);
    CliLink(const std::string& device, bool trace, std::FILE* messages = stdout)
        : CliLink(device, LinkTracing{trace, false, nullptr}, messages) {}
    ~CliLink();
    CliLink(const CliLink&) = delete;
    CliLink& operator=(const CliLink&) = delete;

    RadioLink& link() { return *link_; }
    ConsoleLinkHost& host() { return host_; }

    // The device the link opens, for messages.
    std::string Device() const;

  private:
    std::unique_ptr<SerialCommPort> serial_;
    std::unique_ptr<RecordingCommPort> recording_;
    std::unique_ptr<TraceWriter> trace_;
    std::unique_ptr<TracingCommPort> tracing_;
    ConsoleLinkHost host_;
    std::unique_ptr<RadioLink> link_;
};

}  // namespace de4::tool
