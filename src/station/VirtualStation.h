// VirtualStation: the station's side of the serial protocol, as a pure state machine.
//
// Bytes go in with the time they arrived; replies come out as bytes with the time each is
// due on the line. How a reply is spread over time (the delivery) and how a faulty station
// misbehaves are decided here, so the whole protocol can be driven with time as a number.
// Whoever serves a real line (StationServer) only moves bytes and keeps the clock.
//
// The station answers:
//   0x2A  its echo;
//   0xE8  its echo, then takes the next 24 bytes as block A and the 6 after them as
//         block B into its memory;
//   0x60  its echo, then, after its read pause (60 ms unless configured; the station
//         reading its memory), block A;
//   0x61  its echo and block B, one 7-byte frame; with a gap configured, block B comes
//         that long after the echo.
// Any other byte is ignored.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "image/ParamImage.h"
#include "link/WireCommands.h"

namespace de4 {

// Time on the station's clock, counted from whatever origin its driver chose.
using StationTime = std::chrono::microseconds;

// How the bytes of a reply reach the other end.
enum class StationDelivery : std::uint8_t {
    Burst,  // each reply written at once
    Bytes,  // one byte per character time (11 bits at 4800 baud)
    Usb,    // packets of up to 7 bytes every 16 ms, as a USB serial adapter hands them on
};

// The ways a station can fail. Unless a fault says otherwise, the station still listens
// and stores what it is sent; only its answers change.
enum class StationFault : std::uint8_t {
    None,
    Silent,        // answers nothing
    WrongEcho,     // answers each command with another byte (its complement), the rest as usual
    NoBlockA,      // echoes 0x60 but never sends block A
    LoneByte,      // after the echo of 0x60 sends a single byte instead of block A
    NoBlockB,      // the echo of 0x61 alone, without block B
    BadChecksum,   // block A and block B go out with a checksum byte that does not match
    Garbage,       // noise instead of each reply, as many bytes as the reply
    Noise,         // one noise byte mixed in ahead of each reply
    HangUp,        // the line is closed halfway through block A
    NoStore,       // echoes 0xE8 and takes the image, but keeps its memory as it was
    ShortBlockA,   // block A one byte short (23 bytes), and nothing after it
    LongBlockA,    // block A and one byte more (25 bytes)
    SecondBlockA,  // block A twice, the second right behind the first
    LateBlockA,    // block A kLateBlockA after the echo of 0x60, past the tool's give-up
};

struct StationFaultName {
    StationFault fault;
    std::string_view name;     // as typed after --fault
    std::string_view meaning;  // one line for --help
};

// Every fault but None, in the order --help lists them.
extern const std::vector<StationFaultName> kStationFaults;

std::optional<StationFault> StationFaultFromName(std::string_view name);
std::optional<StationDelivery> StationDeliveryFromName(std::string_view name);
std::string_view StationFaultNameOf(StationFault fault);

struct StationConfig {
    StationDelivery delivery = StationDelivery::Burst;
    StationFault fault = StationFault::None;
    // The fault applies to the first faultTimes exchanges (each begins with 0x2A) and the
    // station behaves after them; a negative count means always.
    int faultTimes = -1;
    // When set, the fault touches only the answers to this command.
    std::optional<std::uint8_t> faultCommand;
    // A jumper between receive and transmit instead of a station: every byte comes back
    // as it was sent, in the chosen delivery, and nothing else happens.
    bool loopback = false;
    // Between the echo of 0x60 and block A (0: block A right behind the echo).
    StationTime pauseA = std::chrono::milliseconds(60);  // VirtualStation::kReadPause
    // Between the echo of 0x61 and block B (0: one frame).
    StationTime gapB{0};
};

struct StationOutput {
    enum class Kind : std::uint8_t {
        Byte,    // send `byte`
        HangUp,  // close the line; the driver brings it back after kHangUpPause
    };
    Kind kind = Kind::Byte;
    std::uint8_t byte = 0;
    StationTime due{};

    friend bool operator==(const StationOutput&, const StationOutput&) = default;
};

class VirtualStation {
  public:
    static constexpr std::uint8_t CmdAttention = de4::CmdAttention;
    static constexpr std::uint8_t CmdWriteImage = de4::CmdWriteImage;
    static constexpr std::uint8_t CmdReadBlockA = de4::CmdReadBlockA;
    static constexpr std::uint8_t CmdReadBlockB = de4::CmdReadBlockB;

    // The station reading its memory between the echo of 0x60 and block A, unless the
    // configuration says otherwise.
    static constexpr StationTime kReadPause = std::chrono::milliseconds(60);
    // One character on the line: 11 bits (start, 8 data, parity, stop) at 4800 baud.
    static constexpr std::int64_t kBitsPerChar = 11;
    static constexpr std::int64_t kBaud = 4800;
    // A USB adapter's packets.
    static constexpr std::size_t kUsbPacketBytes = 7;
    static constexpr StationTime kUsbPacketInterval = std::chrono::milliseconds(16);
    // An image write that stalls this long is given up; the next byte is a command again.
    // The tool pauses 500 ms between block A and block B, so this leaves a wide margin.
    static constexpr StationTime kWriteTimeout = std::chrono::milliseconds(2000);
    // How long a hung-up line stays down before the driver brings it back.
    static constexpr StationTime kHangUpPause = std::chrono::milliseconds(200);
    // Block A of the late-block-a fault: just past the tool's 3 s give-up, counted from the
    // echo.
    static constexpr StationTime kLateBlockA = std::chrono::milliseconds(3100);
    // How many bytes of block A go out before a hang-up.
    static constexpr std::size_t kHangUpAfter = kBlockASize / 2;

    explicit VirtualStation(const TParamImage& memory, StationConfig config = {});

    // A byte from the line, and when it arrived. Times never go backwards.
    void Receive(std::uint8_t byte, StationTime now);

    // When the earliest output still waiting is due; nothing when none is waiting.
    std::optional<StationTime> NextDue() const;

    // Removes and returns, in order, every output due at or before `now`.
    std::vector<StationOutput> TakeDue(StationTime now);

    // The line went down at `now`: what was still to be sent is lost, and an image write
    // under way is given up.
    void LineDropped(StationTime now);

    const TParamImage& Memory() const { return memory_; }

    // The number of exchanges begun so far (commands 0x2A heard).
    int Exchanges() const { return exchanges_; }

    // Called with the new memory each time a programming has been taken in.
    std::function<void(const TParamImage&)> onProgrammed;

    // The duration of n characters on the line.
    static StationTime CharTimes(std::int64_t n);

  private:
    bool FaultActive(std::uint8_t command) const;
    void Answer(std::uint8_t command, StationTime now);
    // A command's reply in its parts, as a well-behaved station gives them, before a fault
    // spoils them and they are sent.
    struct Reply {
        std::vector<std::uint8_t> echo;
        std::vector<std::uint8_t> block;  // block A after 0x60, block B behind 0x61's echo
        std::optional<std::size_t> hangUpAfter;
    };
    void Spoil(Reply& reply, StationFault fault, std::uint8_t command);
    void SendReply(Reply& reply, StationFault fault, std::uint8_t command, StationTime now);
    // Schedules a reply that may start at `earliest`, after whatever is still going out.
    void Send(const std::vector<std::uint8_t>& bytes, StationTime earliest,
              std::optional<std::size_t> hangUpAfter = std::nullopt);
    std::vector<std::uint8_t> NoiseLike(std::size_t count, std::uint8_t avoidFirst);
    void TakeImageByte(std::uint8_t byte, StationTime now);

    TParamImage memory_;
    StationConfig config_;
    int exchanges_ = 0;

    // An image write under way: how many bytes have come, and the bytes themselves.
    bool writing_ = false;
    bool storeWrite_ = true;  // false when NoStore applied to the 0xE8 that began it
    std::size_t written_ = 0;
    TParamImage incoming_{};
    StationTime lastWriteByte_{};

    std::deque<StationOutput> pending_;
    StationTime lineFree_{};  // when the last scheduled byte is on the line
    std::uint32_t noiseSeed_ = 0x2545F491u;
};

}  // namespace de4
