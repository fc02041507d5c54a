// The station on a real serial port: the far end of a null-modem cable from the port
// de4prog uses.
#include "station/StationLine.h"

namespace de4 {
namespace {

class PortLine final : public StationLine {
  public:
    PortLine(std::string device, std::unique_ptr<SerialDevice> port)
        : device_(std::move(device)), port_(std::move(port)) {}
    ~PortLine() override { Close(); }

    bool Open(std::string& error) override {
        if (!port_->Open(device_)) {
            error = device_ + ": " + port_->OpenError();
            return false;
        }
        // A device that refuses a setting (a pty has no parity) is served all the same.
        port_->Apply({4800, 'E', 8, StopBits::One});
        port_->Clear();
        return true;
    }

    void Close() override { port_->Close(); }
    bool IsOpen() const override { return port_->IsOpen(); }
    std::string Device() const override { return device_; }
    int PollFd() const override { return -1; }

    std::size_t Read(std::uint8_t* buffer, std::size_t max) override {
        if (port_->BytesAvailable() == 0) {
            return 0;
        }
        return port_->Read(buffer, max);
    }

    std::size_t Write(const std::uint8_t* data, std::size_t count) override {
        return port_->Write(data, count) ? count : 0;
    }

    bool Gone() override { return port_->Gone(); }

  private:
    std::string device_;
    std::unique_ptr<SerialDevice> port_;
};

}  // namespace

std::unique_ptr<StationLine> MakePortLine(const std::string& device,
                                          std::unique_ptr<SerialDevice> port) {
    return std::make_unique<PortLine>(device, std::move(port));
}

}  // namespace de4
