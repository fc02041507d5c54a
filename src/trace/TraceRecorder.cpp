/*
 * Turns port operations into trace lines through a queue that, between calls, holds something only
 * while received bytes are unread. With it empty a record goes straight to the sink; once Waiting
 * has queued an "in" entry, later records line up behind it until Read fills it or DropOldest
 * turns it into a loss, and Flush writes the settled entries from the front. waiting_ must equal
 * the sum of the entries' unread counts. RecordingCommPort calls the inner port first, then
 * reports the outcome.
 */
#include "trace/TraceRecorder.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace de4 {

using Kind = TraceRecord::Kind;

TraceRecorder::TraceRecorder(TraceSink& sink, Clock& clock, TraceHeader header)
    : sink_(sink), clock_(clock), start_(clock.NowMicros()), mask_(header.passwordKept) {
    sink_.Line(HeaderLine(header));
}

TraceRecorder::~TraceRecorder() {
    Finish();
}

std::uint64_t TraceRecorder::Now() {
    return clock_.NowMicros() - start_;
}

void TraceRecorder::Add(TraceRecord record) {
    if (finished_) {
        return;
    }
    // Between calls a queue that is not empty has unread bytes at its front, so a record written
    // now would overtake them.
    if (queue_.empty()) {
        sink_.Line(RecordLine(record));
        return;
    }
    queue_.push_back({std::move(record), 0});
}

void TraceRecorder::Flush() {
    while (!queue_.empty() && queue_.front().unread == 0) {
        sink_.Line(RecordLine(queue_.front().record));
        queue_.pop_front();
    }
}

// With pieces of 4 and 6 unread and a count of 5, the first becomes a loss of 4, the second a loss
// of 1 followed by a piece of 5 still unread; Flush then writes both losses.
void TraceRecorder::DropOldest(std::size_t count) {
    for (std::size_t i = 0; i < queue_.size() && count > 0; ++i) {
        Entry& piece = queue_[i];
        if (piece.unread == 0) {
            continue;
        }
        const std::size_t dropped = std::min(count, piece.unread);
        const std::size_t left = piece.unread - dropped;
        count -= dropped;
        waiting_ -= dropped;
        // What was read of the piece stays "in", the dropped bytes are "lost", and what
        // still waits of it stays a piece of its own; all came at the same time.
        const std::uint64_t t = piece.record.t;
        std::vector<Entry> parts;
        if (!piece.record.bytes.empty()) {
            parts.push_back({std::move(piece.record), 0});
        }
        parts.push_back({{.kind = Kind::Lost, .t = t, .count = dropped}, 0});
        if (left > 0) {
            parts.push_back({{.kind = Kind::In, .t = t}, left});
        }
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
        queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(i), parts.begin(), parts.end());
        i += parts.size() - 1;
    }
    Flush();
}

void TraceRecorder::DropUnread() {
    DropOldest(waiting_);
}

void TraceRecorder::Opened(std::string_view port, std::string_view device, int result,
                           std::string_view error) {
    DropUnread();
    Add({.kind = Kind::Open,
         .t = Now(),
         .result = result,
         .port = std::string(port),
         .device = std::string(device),
         .text = std::string(result < 0 ? error : std::string_view())});
}

void TraceRecorder::Closed() {
    DropUnread();
    Add({.kind = Kind::Close, .t = Now()});
}

void TraceRecorder::LineSet(int result) {
    Add({.kind = Kind::Line, .t = Now(), .result = result});
}

void TraceRecorder::Sent(std::span<const std::uint8_t> bytes, bool command, bool taken) {
    TraceRecord record{.kind = command ? Kind::Command : Kind::Write, .t = Now(), .sent = taken};
    // The mask keeps its place in the protocol from byte to byte, so bytes the port refused pass
    // through it too.
    for (const std::uint8_t byte : bytes) {
        record.bytes.push_back(mask_.Sent(byte, command));
    }
    if (!record.bytes.empty()) {
        Add(std::move(record));
    }
}

void TraceRecorder::Waiting(std::size_t count) {
    if (finished_) {
        return;
    }
    // The count is a total, not an increase: from 3 waiting, a poll of 8 queues a piece of 5, a
    // poll of 2 drops the oldest byte, and a poll of 3 changes nothing.
    if (count > waiting_) {
        queue_.push_back({{.kind = Kind::In, .t = Now()}, count - waiting_});
        waiting_ = count;
    } else if (count < waiting_) {
        DropOldest(waiting_ - count);  // gone without being read
    }
}

void TraceRecorder::Read(std::span<const std::uint8_t> bytes) {
    if (finished_) {
        return;
    }
    std::size_t piece = 0;
    bool uncounted = false;
    for (const std::uint8_t byte : bytes) {
        while (piece < queue_.size() && queue_[piece].unread == 0) {
            ++piece;
        }
        if (piece < queue_.size()) {
            queue_[piece].record.bytes.push_back(mask_.Received(byte));
            --queue_[piece].unread;
            --waiting_;
            continue;
        }
        // Read before any poll saw it waiting: it came about now.
        if (!uncounted) {
            // These bytes never entered waiting_, so unread starts at 0 and the total is left
            // alone; the rest of this call's bytes join the same entry.
            queue_.push_back({{.kind = Kind::In, .t = Now()}, 0});
            uncounted = true;
        }
        queue_.back().record.bytes.push_back(mask_.Received(byte));
        piece = queue_.size();
    }
    // A piece read in part: what was read is written now, and the rest waits on as a
    // piece of its own that came at the same time.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // Reading 4 bytes from pieces of 3 and 5 leaves the second with 1 byte read and 4 unread.
        // Unsplit, it would hold that byte back in Flush.
        if (queue_[i].unread > 0 && !queue_[i].record.bytes.empty()) {
            const std::size_t unread = std::exchange(queue_[i].unread, 0);
            const std::uint64_t t = queue_[i].record.t;
            queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          Entry{{.kind = Kind::In, .t = t}, unread});
            ++i;
        }
    }
    Flush();
}

void TraceRecorder::Came(std::span<const std::uint8_t> bytes) {
    // Counted first, so that Read finds a piece to fill; with nothing waiting before, waiting_ is
    // back at 0 afterwards.
    Waiting(waiting_ + bytes.size());
    Read(bytes);
}

void TraceRecorder::Errors(int flags) {
    Add({.kind = Kind::Error, .t = Now(), .flags = flags});
}

void TraceRecorder::Shown(std::string_view text) {
    Add({.kind = Kind::Shown, .t = Now(), .text = std::string(text)});
}

void TraceRecorder::Finish() {
    if (finished_) {
        return;
    }
    // The losses must precede the end record, and finished_ is set last because Add refuses
    // everything once it is set.
    DropUnread();
    Add({.kind = Kind::End, .t = Now()});
    Flush();
    finished_ = true;
}

// ---- RecordingCommPort ----

std::int16_t RecordingCommPort::OpenComm(std::string_view name, std::uint16_t receiveQueue,
                                         std::uint16_t transmitQueue) {
    const std::int16_t id = Inner().OpenComm(name, receiveQueue, transmitQueue);
    recorder_.Opened(name, Inner().DeviceName(name), id, id < 0 ? Inner().LastOpenError() : "");
    return id;
}

int RecordingCommPort::SetCommState(const TDCB& dcb) {
    const int result = Inner().SetCommState(dcb);
    recorder_.LineSet(result);
    return result;
}

int RecordingCommPort::GetCommError(std::int16_t id, TComStat& stat) {
    const int errors = Inner().GetCommError(id, stat);
    // Errors go in before the new count: the other way round, a piece queued by Waiting would hold
    // the error back until it was read or dropped.
    if (errors != 0) {
        recorder_.Errors(errors);
    }
    recorder_.Waiting(stat.cbInQue);
    return errors;
}

int RecordingCommPort::ReadComm(std::int16_t id, std::uint8_t* buffer, int count) {
    const int moved = Inner().ReadComm(id, buffer, count);
    if (moved > 0) {
        recorder_.Read({buffer, static_cast<std::size_t>(moved)});
    }
    return moved;
}

int RecordingCommPort::WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) {
    const int result = Inner().WriteComm(id, buffer, count);
    // All bytes offered are recorded, even when the port took fewer: 24 offered and 10 taken gives
    // 24 bytes with sent false. A negative count becomes an empty span, which leaves no record.
    recorder_.Sent({buffer, static_cast<std::size_t>(count > 0 ? count : 0)}, false,
                   result == count);
    return result;
}

int RecordingCommPort::TransmitCommChar(std::int16_t id, std::uint8_t byte) {
    const int result = Inner().TransmitCommChar(id, byte);
    recorder_.Sent({&byte, 1}, true, result == 0);
    return result;
}

int RecordingCommPort::CloseComm(std::int16_t id) {
    const int result = Inner().CloseComm(id);
    if (result == 0) {
        recorder_.Closed();
    }
    return result;
}

}  // namespace de4
