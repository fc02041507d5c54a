// The input of the link target: how the station behaves, as a script of byte chunks that
// arrive on the line as (fake) time passes.
//
//   byte 0       mode: bit 0  the port reports a count only once the line has been quiet
//                             for 30 ms (a port that holds bytes back); otherwise every
//                             count as it stands, also in the middle of a reply
//                      bit 1  program the station before reading it out
//                      bits 2-4  n = 1..7: the n-th OpenComm of the run fails; 0: none
//                      bit 5  the tick count starts 2 s before it wraps at 2^32 ms
//                      bit 6  a second read-out follows the first (the link keeps its
//                             buffers from one to the next)
//                      bit 7  the line falls silent whenever nothing of the script is
//                             due, so a wait for more runs to its give-up; otherwise
//                             the station babbles: in a wait with nothing of the script
//                             due, a 0x00 (no command's echo) arrives each time the
//                             receive queue has not changed for 40 ms. That ends a wait
//                             on an empty or short queue quickly, where silence costs a
//                             whole give-up of 3 s.
//   then records, as many as the input holds:
//     byte d     bit 7 set: the chunk is a reply, due (d & 0x7F) ms after the tool sends
//                its next command byte (the first one sent after the previous record
//                arrived); bit 7 clear: due (d & 0x7F) ms after the previous record
//                arrived (after the start for the first record)
//     byte n     n & 0x1F bytes follow (fewer when the input ends first); a length of 0
//                is a line error (parity) reported at the next poll instead of bytes
//
// Records arrive strictly in order; a reply record waits for its command however long
// that takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace de4::fuzz {

inline constexpr std::uint8_t kModeQuietRule = 0x01;
inline constexpr std::uint8_t kModeProgramFirst = 0x02;
inline constexpr int kModeFailOpenShift = 2;
inline constexpr std::uint8_t kModeFailOpenMask = 0x07;
inline constexpr std::uint8_t kModeNearTickWrap = 0x20;
inline constexpr std::uint8_t kModeReadTwice = 0x40;
inline constexpr std::uint8_t kModeSilentEnd = 0x80;

struct ScriptRecord {
    bool reply = false;         // due after the next command rather than the last record
    std::uint32_t delayMs = 0;  // 0..127
    bool lineError = false;     // a parity error instead of bytes
    std::vector<std::uint8_t> bytes;
};

struct LinkScript {
    std::uint8_t mode = 0;
    std::vector<ScriptRecord> records;

    bool QuietRule() const { return (mode & kModeQuietRule) != 0; }
    bool ProgramFirst() const { return (mode & kModeProgramFirst) != 0; }
    int FailingOpen() const { return (mode >> kModeFailOpenShift) & kModeFailOpenMask; }
    bool NearTickWrap() const { return (mode & kModeNearTickWrap) != 0; }
    bool ReadTwice() const { return (mode & kModeReadTwice) != 0; }
    bool SilentEnd() const { return (mode & kModeSilentEnd) != 0; }

    static LinkScript Parse(const std::uint8_t* data, std::size_t size) {
        LinkScript script;
        if (size == 0) {
            return script;
        }
        script.mode = data[0];
        std::size_t i = 1;
        while (i + 1 < size) {
            ScriptRecord record;
            record.reply = (data[i] & 0x80) != 0;
            record.delayMs = data[i] & 0x7Fu;
            const std::size_t length = data[i + 1] & 0x1Fu;
            i += 2;
            record.lineError = length == 0;
            const std::size_t available = length < size - i ? length : size - i;
            record.bytes.assign(data + i, data + i + available);
            i += available;
            script.records.push_back(std::move(record));
        }
        return script;
    }

    std::vector<std::uint8_t> Encode() const {
        std::vector<std::uint8_t> out{mode};
        for (const ScriptRecord& r : records) {
            out.push_back(static_cast<std::uint8_t>((r.reply ? 0x80u : 0u) | (r.delayMs & 0x7Fu)));
            out.push_back(static_cast<std::uint8_t>(r.lineError ? 0u : r.bytes.size() & 0x1Fu));
            if (!r.lineError) {
                out.insert(out.end(), r.bytes.begin(), r.bytes.end());
            }
        }
        return out;
    }
};

}  // namespace de4::fuzz
