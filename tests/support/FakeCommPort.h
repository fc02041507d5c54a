// A scriptable CommPort for testing the link logic as such, without the port layer's own
// rules: each GetCommError reports whatever `onPoll` says, ReadComm hands out `rx`, and
// every other operation is logged with the fake clock's time. Each GetCommError takes one
// microsecond of fake time, each WaitForInput the time it may take (or wakeAfterMicros).
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/CommPort.h"
#include "support/FakeClock.h"

namespace de4::test {

class FakeCommPort final : public CommPort {
  public:
    explicit FakeCommPort(FakeClock& clock) : clock_(clock) {}

    struct Report {
        std::uint16_t count = 0;  // cbInQue
        int error = 0;            // the result of GetCommError
    };

    enum class Op { Open, Close, SetState, Read, Write, Transmit };
    struct Call {
        Op op;
        std::int16_t id;
        std::vector<std::uint8_t> bytes;  // Read: what was moved; Write/Transmit: what went
        int count = 0;                    // Read: the count asked for
        std::string name;                 // Open: the name; SetState: the mode's port
        std::uint64_t atMicros = 0;
    };

    // ---- Script ----
    // What the poll with this number (from 1, over the port's life) reports. When unset,
    // the count is rx.size() and there is no error.
    std::function<Report(std::uint64_t poll)> onPoll;
    // Called for every byte sent with TransmitCommChar (a responder can fill rx).
    std::function<void(std::uint8_t)> onTransmit;
    std::deque<std::uint8_t> rx;  // what ReadComm hands out
    bool openClearsRx = true;     // OpenComm empties rx, as a real port does
    bool failOpen = false;        // OpenComm fails with openError
    std::string openError = "No such file or directory";
    bool accessDenied = false;
    bool accessByDialoutGroup = false;  // what AccessByDialoutGroup answers
    std::string device = "/dev/ttyS0";  // what DeviceName answers

    // ---- Record ----
    std::vector<Call> calls;
    std::uint64_t polls = 0;
    std::uint64_t waits = 0;  // calls of WaitForInput
    std::uint64_t wakeAfterMicros = ~std::uint64_t{0};
    std::int16_t openId = -1;  // the identifier of the open port, -1 when closed

    std::vector<Op> Ops() const {
        std::vector<Op> ops;
        for (const Call& c : calls)
            ops.push_back(c.op);
        return ops;
    }
    // Every byte sent, commands and writes alike, in order.
    std::vector<std::uint8_t> Sent() const {
        std::vector<std::uint8_t> sent;
        for (const Call& c : calls) {
            if (c.op == Op::Write || c.op == Op::Transmit) {
                sent.insert(sent.end(), c.bytes.begin(), c.bytes.end());
            }
        }
        return sent;
    }

    // ---- CommPort ----
    std::int16_t OpenComm(std::string_view name, std::uint16_t, std::uint16_t) override {
        const std::int16_t id = failOpen ? kIeHardware : nextId_++;
        calls.push_back({Op::Open, id, {}, 0, std::string(name), clock_.NowMicros()});
        if (!failOpen) {
            openId = id;
            if (openClearsRx)
                rx.clear();
        }
        return id;
    }
    int SetCommState(const TDCB& dcb) override {
        lastDcb = dcb;
        calls.push_back({Op::SetState, openId, {}, 0, dcb.Port, clock_.NowMicros()});
        return openId >= 0 ? 0 : kIeNOpen;
    }
    int GetCommError(std::int16_t, TComStat& stat) override {
        clock_.Advance(1);
        ++polls;
        const Report r = onPoll ? onPoll(polls) : Report{static_cast<std::uint16_t>(rx.size()), 0};
        stat = TComStat{0, r.count, 0};
        return r.error;
    }
    // Sleeps the whole time asked unless `wakeAfterMicros` says otherwise: a scripted poll
    // cannot tell when its next byte comes.
    void WaitForInput(std::int16_t, std::uint32_t maxMs) override {
        ++waits;
        clock_.Advance(std::min<std::uint64_t>(std::uint64_t{maxMs} * 1000, wakeAfterMicros));
    }
    int ReadComm(std::int16_t id, std::uint8_t* buffer, int count) override {
        Call call{Op::Read, id, {}, count, {}, clock_.NowMicros()};
        int moved = 0;
        while (moved < count && !rx.empty()) {
            buffer[moved++] = rx.front();
            call.bytes.push_back(rx.front());
            rx.pop_front();
        }
        calls.push_back(std::move(call));
        return moved;
    }
    int WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) override {
        calls.push_back({Op::Write, id, {buffer, buffer + count}, count, {}, clock_.NowMicros()});
        return count;
    }
    int TransmitCommChar(std::int16_t id, std::uint8_t byte) override {
        calls.push_back({Op::Transmit, id, {byte}, 1, {}, clock_.NowMicros()});
        if (onTransmit)
            onTransmit(byte);
        return 0;
    }
    int CloseComm(std::int16_t id) override {
        calls.push_back({Op::Close, id, {}, 0, {}, clock_.NowMicros()});
        if (id != openId)
            return -1;
        openId = -1;
        return 0;
    }
    std::uint32_t GetTickCount() override {
        return static_cast<std::uint32_t>(clock_.NowMicros() / 1000);
    }
    std::string DeviceName(std::string_view) const override { return device; }
    std::string LastOpenError() const override { return failOpen ? openError : ""; }
    bool LastOpenAccessDenied() const override { return failOpen && accessDenied; }
    bool AccessByDialoutGroup() const override { return accessByDialoutGroup; }
    bool CloseIfGone() override { return openId >= 0; }  // a scripted port never goes

    TDCB lastDcb;

  private:
    FakeClock& clock_;
    std::int16_t nextId_ = 0;
};

}  // namespace de4::test
