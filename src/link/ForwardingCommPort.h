// A CommPort that passes every operation on to another one: the base of the ports that
// stand between the link and the real one (a trace for people, a wire trace, a trace taken
// only for a while), each overriding what it adds to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/CommPort.h"

namespace de4 {

class ForwardingCommPort : public CommPort {
  public:
    // `inner` must outlive this object.
    explicit ForwardingCommPort(CommPort& inner) : inner_(inner) {}

    std::int16_t OpenComm(std::string_view name, std::uint16_t receiveQueue,
                          std::uint16_t transmitQueue) override {
        return inner_.OpenComm(name, receiveQueue, transmitQueue);
    }
    int SetCommState(const TDCB& dcb) override { return inner_.SetCommState(dcb); }
    int GetCommError(std::int16_t id, TComStat& stat) override {
        return inner_.GetCommError(id, stat);
    }
    void WaitForInput(std::int16_t id, std::uint32_t maxMs) override {
        inner_.WaitForInput(id, maxMs);
    }
    int ReadComm(std::int16_t id, std::uint8_t* buffer, int count) override {
        return inner_.ReadComm(id, buffer, count);
    }
    int WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) override {
        return inner_.WriteComm(id, buffer, count);
    }
    int TransmitCommChar(std::int16_t id, std::uint8_t byte) override {
        return inner_.TransmitCommChar(id, byte);
    }
    int CloseComm(std::int16_t id) override { return inner_.CloseComm(id); }
    std::uint32_t GetTickCount() override { return inner_.GetTickCount(); }
    std::string DeviceName(std::string_view portName) const override {
        return inner_.DeviceName(portName);
    }
    std::string LastOpenError() const override { return inner_.LastOpenError(); }
    bool LastOpenAccessDenied() const override { return inner_.LastOpenAccessDenied(); }
    bool AccessByDialoutGroup() const override { return inner_.AccessByDialoutGroup(); }
    bool CloseIfGone() override { return inner_.CloseIfGone(); }

  protected:
    CommPort& Inner() const { return inner_; }

  private:
    CommPort& inner_;
};

}  // namespace de4
