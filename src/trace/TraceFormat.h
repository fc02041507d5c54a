// The wire trace: what went over the line between a tool and a station, kept in a file
// that a technician can send in and that the virtual station can play back
// (`de4tool simulate --replay`). JSON Lines, UTF-8: the first line is the header, every
// other line one record, in the order of their times. docs/recording-a-trace.md gives the
// format to the user; the words here are the program's.
//
//   {"format":"de4-wire-trace","version":1,"program":"de4tool","program_version":"1.0.0",
//    "command":"read","started":"2026-12-23T22:36:13+02:00","device":"/dev/ttyUSB0",
//    "line":"4800,E,8,1","password":"masked"}
//   {"t":0,"ev":"open","port":"com1","device":"/dev/ttyUSB0","result":0}
//   {"t":94,"ev":"line","result":0}
//   {"t":180,"ev":"cmd","bytes":"2A"}
//   {"t":33950,"ev":"in","bytes":"2A"}
//
// "t" is the microseconds since the recording began. A record of bytes the tool sent
// ("cmd": a command byte sent on its own; "write": data) has the time they were handed to
// the port; one of bytes that came ("in") the time the tool first saw them waiting, which
// may be before it read them. Bytes that came and were never read (an open drops what
// waits) are "lost", with their count: the tool never saw their values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace de4 {

inline constexpr std::string_view kTraceFormat = "de4-wire-trace";
// The version this program writes and the newest it reads. A reader ignores keys it does
// not know; a change that an older reader would get wrong takes a new version.
inline constexpr int kTraceVersion = 1;
// The latest time a record may have: 2^50 microseconds, some 35 years.
inline constexpr long long kMaxTraceMicros = 1LL << 50;

struct TraceHeader {
    int version = kTraceVersion;
    std::string program;         // "de4tool", "de4prog"
    std::string programVersion;  // "1.0.0"
    std::string command;         // what the front end did: "read", "program", "doctor"
    std::string started;         // when, ISO 8601 with the zone; may be empty
    std::string device;          // the device the front end was given
    std::string line = "4800,E,8,1";
    // False: the password's three bytes are written as 00 and ChecksumA less what they
    // held, wherever a block A goes by ("password":"masked"). True: as they were ("kept").
    bool passwordKept = false;
};

struct TraceRecord {
    enum class Kind : std::uint8_t {
        Open,     // port, device, result: the identifier or a kIe* value; text: why it failed
        Line,     // result: what setting 4800,E,8,1 returned (0, or kIeDefault: partly refused)
        Close,    //
        Command,  // bytes: one command byte, sent ahead; sent: whether the port took it
        Write,    // bytes: data written; sent: whether the port took them all
        In,       // bytes: bytes that came, at the time they were first seen waiting
        Lost,     // count: bytes that came and were never read
        Error,    // flags: the kCe* flags of the port (line errors, the device gone)
        Shown,    // text: a message the front end showed ("РПЗУ зчитано")
        End,      // the recording ended as it should (the program did not die in it)
    };
    Kind kind = Kind::End;
    std::uint64_t t = 0;  // microseconds since the recording began
    std::vector<std::uint8_t> bytes{};
    bool sent = true;
    std::size_t count = 0;
    int result = 0;
    int flags = 0;
    std::string port{};
    std::string device{};
    std::string text{};
    std::size_t lineNumber = 0;  // where a read trace had it (the header is line 1)
};

struct Trace {
    TraceHeader header;
    std::vector<TraceRecord> records;
};

// The header's line and a record's line, without a line end.
std::string HeaderLine(const TraceHeader& header);
std::string RecordLine(const TraceRecord& record);

// The name a record's kind has in the "ev" key ("open", "cmd", ...).
std::string_view KindName(TraceRecord::Kind kind);

// "parity error, framing error" for the flags of an error record.
std::string ErrorFlagNames(int flags);

// A whole trace read from its text. A line that is no record of this format, a header of
// another format or of a newer version, and a trace without its header are refused:
// `error` then names the line and what is wrong with it ("line 7: "bytes" is not
// hexadecimal bytes"). Blank lines are passed over; a last line without its line end is
// read all the same.
struct TraceRead {
    std::optional<Trace> trace;
    std::string error;
};
TraceRead ReadTrace(std::string_view text);

}  // namespace de4
