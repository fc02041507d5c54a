/*
 * Stacks the ports of one exchange and turns what passes through them into console text. A CliLink
 * puts the optional wire recorder on the system port and the optional text tracer on top of that,
 * and the RadioLink talks to the outermost of them. The tracer's events and the host's steps reach
 * one TraceWriter, so they share its folded run and its start tick. Text printed outside that
 * writer has to end the run and wipe the status line first, as ShowInformation does.
 */
#include "tool/CliLink.h"
#include "tool/CommandLine.h"

#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <cctype>
#include <chrono>
#include <span>
#include <thread>

#include "ProgramVersion.h"
#include "files/ParamFile.h"
#include "journal/Journal.h"
#include "platform/SameFile.h"
#include "platform/System.h"
#include "text/Hex.h"
#include "tool/Command.h"
#include "tool/JsonOutput.h"
#include "tool/TextTable.h"

namespace de4::tool {
namespace {

// Returns to the first column and erases to the end of the line. This is a terminal escape, so
// CliLink turns the status line on only when standard error is a terminal.
constexpr const char* kWipeLine = "\r\033[K";

// The number comes first, then the names of the bits found in the table, in table order: a framing
// error with an overrun ends in "(framing error, overrun)". A bit the table lacks shows only in
// the number.
std::string ErrorFlags(int flags) {
    struct Flag {
        int bit;
        const char* meaning;
    };
    static constexpr Flag kFlags[] = {
        {kCeIoe, "device gone"},       {kCeMode, "port not open"},
        {kCeRxParity, "parity error"}, {kCeFrame, "framing error"},
        {kCeOverrun, "overrun"},       {kCeRxOver, "receive queue overflow"},
    };
    char head[16];
    std::snprintf(head, sizeof head, "0x%04X", static_cast<unsigned>(flags));
    std::string text = head;
    std::string meanings;
    for (const Flag& f : kFlags) {
        if (flags & f.bit) {
            meanings += meanings.empty() ? "" : ", ";
            meanings += f.meaning;
        }
    }
    if (!meanings.empty()) {
        text += " (" + meanings + ")";
    }
    return text;
}

// Unsigned subtraction keeps the time right when the 32-bit tick count wraps: a start of
// 4294967290 and a tick of 10 give 16 ms.
std::string Stamp(std::uint32_t tickMs, std::uint32_t startMs) {
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "%7u ms  ", static_cast<unsigned>(tickMs - startMs));
    return stamp;
}

}  // namespace

namespace {

// The trace line of `event` without its stamp; "" for none.
std::string TraceText(const TraceEvent& event) {
    using Kind = TraceEvent::Kind;
    std::string what;
    switch (event.kind) {
        case Kind::Open:
            what = "-- open   " + std::string(event.text) + ": " +
                   (event.result >= 0 ? "id " + std::to_string(event.result)
                                      : "failed (" + std::to_string(event.result) + ")");
            break;
        case Kind::Close:
            what = event.result == 0 ? "-- close" : "-- close  (no port open)";
            break;
        case Kind::Settings:
            what = "-- line   " + std::string(event.text) + ": 4800,E,8,1 " +
                   (event.result == 0            ? "applied"
                    : event.result == kIeDefault ? "partly refused by the device"
                                                 : "not applied, the port is not open");
            break;
        case Kind::Command:
            what = "-> cmd    " + HexBytes(event.bytes) + (event.result < 0 ? "  (not sent)" : "");
            break;
        case Kind::Write:
            what = "-> data   " + HexBytes(event.bytes) + (event.result < 0 ? "  (not sent)" : "");
            break;
        case Kind::Read:
            what = "<- read   " + HexBytes(event.bytes);
            break;
        case Kind::Error:
            what = "!! error  " + ErrorFlags(event.result);
            break;
        case Kind::Reply:
            if (event.result == 0) {
                return {};
            }
            what = "<- wait   " + std::to_string(event.result) +
                   (event.result == 1 ? " byte" : " bytes");
            break;
    }
    return what;
}

// The lines that repeat, identical, while a wait reopens a port that has gone.
bool Foldable(TraceEvent::Kind kind) {
    using Kind = TraceEvent::Kind;
    return kind == Kind::Error || kind == Kind::Close || kind == Kind::Open ||
           kind == Kind::Settings;
}

// A run of folded lines holds at most this many different ones.
constexpr std::size_t kMaxFolded = 8;

}  // namespace

// Bytes are printed as the event carries them; the mask is applied in TraceWriter::Event, not
// here.
std::string TraceLine(const TraceEvent& event, std::uint32_t startMs) {
    const std::string what = TraceText(event);
    return what.empty() ? what : Stamp(event.tickMs, startMs) + what;
}

TraceWriter::TraceWriter(std::FILE* out, std::uint32_t startMs, bool secrets)
    : out_(out), startMs_(startMs), mask_(secrets) {}

// Repeats counted since the last written line would otherwise be lost, so `out` must still be open
// here.
TraceWriter::~TraceWriter() {
    EndRun();
}

void TraceWriter::Write(std::uint32_t tickMs, const std::string& text) {
    const std::string line = Stamp(tickMs, startMs_) + text + "\n";
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
}

void TraceWriter::Event(const TraceEvent& original) {
    using Kind = TraceEvent::Kind;
    TraceEvent event = original;
    // Bytes pass the mask one by one, in the order of the exchange and ahead of the returns below,
    // so that it sees all of them. The masked copy replaces the bytes only in the local event.
    if (event.kind == Kind::Command || event.kind == Kind::Write || event.kind == Kind::Read) {
        shown_.clear();
        for (const std::uint8_t byte : event.bytes) {
            shown_.push_back(event.kind == Kind::Read
                                 ? mask_.Received(byte)
                                 : mask_.Sent(byte, event.kind == Kind::Command));
        }
        event.bytes = shown_;
    }
    if (!Foldable(event.kind)) {
        const std::string text = TraceText(event);
        // A reply of 0 has no text and leaves the run open, so polls that find nothing waiting do
        // not break up the folding.
        if (!text.empty()) {
            EndRun();
            Write(event.tickMs, text);
        }
        return;
    }
    // The whole run is searched, not just its last line: a poll that keeps bringing error, close
    // and open makes three entries, each with its own count. The time is not compared, only kept
    // for the closing line.
    for (Repeated& r : run_) {
        if (r.kind == event.kind && r.result == event.result && r.eventText == event.text) {
            r.lastMs = event.tickMs;
            ++r.more;
            return;
        }
    }
    // A ninth different line closes the run and starts a new one, which keeps the search short.
    if (run_.size() == kMaxFolded) {
        EndRun();
    }
    std::string text = TraceText(event);
    Write(event.tickMs, text);
    run_.push_back(
        {event.kind, event.result, std::string(event.text), std::move(text), event.tickMs, 0});
}

void TraceWriter::Step(std::string_view step, std::uint32_t tickMs) {
    EndRun();
    Write(tickMs, "-- step   " + std::string(step));
}

// Lines come in the order they first appeared, each stamped with its last repeat. One seen five
// times says "4 more times", one seen once adds nothing. Clearing the run makes a second call
// harmless.
void TraceWriter::EndRun() {
    for (const Repeated& r : run_) {
        if (r.more > 0) {
            Write(r.lastMs, "-- again  " + r.line + "  (" + std::to_string(r.more) +
                                (r.more == 1 ? " more time)" : " more times)"));
        }
    }
    run_.clear();
}

ConsoleLinkHost::ConsoleLinkHost(std::FILE* out, std::FILE* err, bool statusLine)
    : out_(out), err_(err), statusLine_(statusLine) {}

ConsoleLinkHost::~ConsoleLinkHost() {
    ClearStatus();
}

// Both pointers are borrowed and go together: Progress reads `ticks_` whenever `trace_` is set.
void ConsoleLinkHost::TraceSteps(CommPort* ticks, TraceWriter* trace) {
    ticks_ = ticks;
    trace_ = trace;
}

void ConsoleLinkHost::ClearStatus() {
    if (statusShown_) {
        std::fputs(kWipeLine, err_);
        std::fflush(err_);
        statusShown_ = false;
    }
}

// Pending trace output is settled before the message, and the message is flushed, so that the two
// streams read in the right order on one terminal.
void ConsoleLinkHost::ShowInformation(std::string_view text) {
    ClearStatus();
    if (trace_ != nullptr) {
        trace_->EndRun();
    }
    if (wire_ != nullptr) {
        wire_->Shown(text);
    }
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void ConsoleLinkHost::ProcessMessages(std::uint32_t waitMs) {
    if (waitMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    }
}

void ConsoleLinkHost::Progress(const LinkStep& step) {
    if (trace_ != nullptr) {
        trace_->Step(step.text, ticks_->GetTickCount());
        return;
    }
    if (!statusLine_) {
        return;
    }
    // No newline follows the step, so the next wipe can still reach this line.
    std::fputs(kWipeLine, err_);
    std::fputs("de4tool: ", err_);
    std::fwrite(step.text.data(), 1, step.text.size(), err_);
    std::fputs("...", err_);
    std::fflush(err_);
    statusShown_ = true;
}

PortOfDevice PortNames(const std::string& device) {
    std::string lower = device;
    for (char& c : lower) {
        // tolower is undefined for a negative char, which a byte of a non-ASCII path can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const bool named = lower == "com1" || lower == "com2";
    return {named ? lower : "com1", named ? std::string() : device};
}

PortOfDevice MapDevice(SerialCommPort& serial, const std::string& device) {
    const PortOfDevice port = PortNames(device);
    serial.SetDevice(port.portName, DeviceForArgument(device));
    return port;
}

// A destructor has no status to return, so a failure found on finishing is only reported.
WireTrace::~WireTrace() {
    if (const int error = file_->Finish(); error != 0) {
        const auto files = MakeSystemFileAccess();
        const FileResult failed =
            ClassifyFileError(*files, FileStep::Write, error, NativeName(name_));
        PrintFileFailure(command_, name_, failed.Message(), ": the trace was not written whole.\n");
    }
}

std::unique_ptr<WireTrace> WireTrace::Open(const QString& command, const TraceRequest& request,
                                           const QString& device, bool& failed) {
    failed = false;
    if (request.file.isEmpty()) {
        return nullptr;
    }
    TraceHeader header;
    header.program = "de4tool";
    header.programVersion = kProgramVersion;
    header.command = command.section(' ', -1).toStdString();
    header.started = journal::TimeText(QDateTime::currentDateTime()).toStdString();
    header.device = NativeName(device);
    header.passwordKept = request.secrets;
    int error = 0;
    const std::string path = NativeName(request.file);
    std::unique_ptr<TraceToFile> file = TraceToFile::Create(path, header, error);
    if (!file) {
        const auto files = MakeSystemFileAccess();
        PrintFileFailure(
            command, request.file,
            ClassifyFileError(*files, FileStep::OpenForWriting, error, path).Message());
        failed = true;
        return nullptr;
    }
    return std::unique_ptr<WireTrace>(new WireTrace(command, request.file, std::move(file)));
}

CliLink::CliLink(const std::string& device, const LinkTracing& tracing, std::FILE* messages)
    : serial_(MakeSystemCommPort()), host_(messages, stderr, !tracing.text && ::isatty(2) == 1) {
    const PortOfDevice mapped = MapDevice(*serial_, device);
    CommPort* port = serial_.get();
    // The host keeps this pointer as well, so the recorder has to outlive the link.
    if (tracing.wire != nullptr) {
        recording_ = std::make_unique<RecordingCommPort>(*port, *tracing.wire);
        host_.RecordShown(tracing.wire);
        port = recording_.get();
    }
    if (tracing.text) {
        trace_ = std::make_unique<TraceWriter>(stderr, serial_->GetTickCount(), tracing.secrets);
        // The lambda holds a bare pointer; `trace_` is declared before `tracing_` and so outlives
        // it.
        tracing_ = std::make_unique<TracingCommPort>(
            *port, [writer = trace_.get()](const TraceEvent& e) { writer->Event(e); });
        // Steps are stamped by the system port itself, the clock that also gave the start tick.
        host_.TraceSteps(serial_.get(), trace_.get());
        port = tracing_.get();
    }
    link_ = std::make_unique<RadioLink>(*port, host_);
    link_->PortName = mapped.portName;
    link_->PortCaption = mapped.caption;
}

// Runs before any member is destroyed, so the close still passes through the tracing ports while
// the host is alive.
CliLink::~CliLink() {
    link_->ClosePortOnExit();
}

std::string CliLink::Device() const {
    return serial_->DeviceName(link_->PortName);
}

}  // namespace de4::tool
