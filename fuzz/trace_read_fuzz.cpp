// The wire trace's reader on any text: a trace sent in, or one edited by hand.
//
// Input: the whole text of the file.
//
// What must hold: a text that reads as a trace, written back line by line, reads back as
// the same lines again (what the program writes is what it reads); and the script of a
// replay made from it hears exactly the bytes its "cmd" and "write" records sent, says
// one answer per "in" or "lost" record, as many bytes as each holds, never later than the
// record's own time.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "trace/ReplayScript.h"
#include "trace/TraceFormat.h"

namespace {

std::string Written(const de4::Trace& trace) {
    std::string text = de4::HeaderLine(trace.header) + "\n";
    for (const de4::TraceRecord& r : trace.records) {
        text += de4::RecordLine(r) + "\n";
    }
    return text;
}

void CheckScript(const de4::Trace& trace, std::span<const std::uint8_t> input) {
    using Kind = de4::TraceRecord::Kind;
    const de4::ReplayScript script = de4::ScriptOf(trace);
    std::size_t heard = 0;
    std::size_t answers = 0;
    for (const de4::TraceRecord& r : trace.records) {
        if ((r.kind == Kind::Command || r.kind == Kind::Write) && r.sent) {
            heard += r.bytes.size();
        }
        if (r.kind == Kind::In || r.kind == Kind::Lost) {
            const de4::ReplayAnswer& a = script.answers.at(answers++);
            DE4_FUZZ_CHECK(a.bytes.size() == (r.kind == Kind::In ? r.bytes.size() : r.count),
                           "an answer holds another count of bytes than its record", input);
            DE4_FUZZ_CHECK(a.blockA.size() == a.bytes.size(), "a byte without its offset", input);
            DE4_FUZZ_CHECK(a.delayMicros <= r.t, "an answer later than its record", input);
            DE4_FUZZ_CHECK(a.line == r.lineNumber, "an answer names another line", input);
        }
    }
    DE4_FUZZ_CHECK(script.heard.size() == heard, "the script hears other bytes", input);
    DE4_FUZZ_CHECK(script.answers.size() == answers, "the script says other answers", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const de4::TraceRead read =
        de4::ReadTrace(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.trace) {
        DE4_FUZZ_CHECK(!read.error.empty(), "refused without saying why", input);
        return 0;
    }
    const std::string once = Written(*read.trace);
    const de4::TraceRead again = de4::ReadTrace(once);
    DE4_FUZZ_CHECK(again.trace.has_value(), "what was written does not read: " + again.error,
                   input);
    DE4_FUZZ_CHECK(Written(*again.trace) == once, "what was written reads as something else",
                   input);
    CheckScript(*read.trace, input);
    return 0;
}
