/*
 * Walks a trace once and sorts its records into bytes the station hears and answers it gives,
 * skipping the kinds that carry no traffic. One BlockAFraming follows both directions in record
 * order, so each offset depends on the bytes before it.
 */
#include "trace/ReplayScript.h"

#include "trace/WireMask.h"

namespace de4 {

ReplayScript ScriptOf(const Trace& trace) {
    using Kind = TraceRecord::Kind;
    ReplayScript script;
    BlockAFraming framing;
    std::uint64_t heardAt = 0;  // the time of the record with the last bytes heard
    for (const TraceRecord& r : trace.records) {
        if (r.kind == Kind::Command || r.kind == Kind::Write) {
            const bool command = r.kind == Kind::Command;
            for (const std::uint8_t byte : r.bytes) {
                // Bytes that were not sent still advance the framing, though they are never added
                // to `heard`.
                const std::optional<std::size_t> offset = framing.Sent(byte, command);
                if (r.sent) {
                    script.heard.push_back({byte, offset, command, r.lineNumber});
                }
            }
            heardAt = r.sent ? r.t : heardAt;
            continue;
        }
        if (r.kind != Kind::In && r.kind != Kind::Lost) {
            continue;
        }
        ReplayAnswer answer;
        answer.after = script.heard.size();
        answer.delayMicros = r.t > heardAt ? r.t - heardAt : 0;
        answer.bytes = r.kind == Kind::In ? r.bytes : std::vector<std::uint8_t>(r.count, 0);
        // Lost bytes go through the framing too, which keeps the offsets of later bytes in step.
        for (std::size_t i = 0; i < answer.bytes.size(); ++i) {
            const std::optional<std::size_t> offset = framing.Received();
            answer.blockA.push_back(offset ? static_cast<std::int8_t>(*offset) : std::int8_t{-1});
        }
        answer.line = r.lineNumber;
        script.answers.push_back(std::move(answer));
    }
    return script;
}

}  // namespace de4
