// What the fault tests are built from: a virtual station as a separate process on a pty
// of its own (`de4tool simulate --link PATH`), and the link as de4prog runs it - RadioLink
// over the system's SerialCommPort with "com1" mapped to the station's link - with a host
// that records the information boxes and sleeps through the delays instead of running a
// window.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "commands/Commands.h"
#include "commands/CommandsTesting.h"
#include "commands/LinkMessages.h"
#include "commands/StationJobs.h"
#include "image/Codec.h"
#include "link/Link.h"
#include "link/SerialCommPort.h"
#include "platform/System.h"
#include "sheet/ParamSheet.h"
#include "support/SheetFilling.h"
#include "support/SheetSnapshot.h"
#include "support/StationProcess.h"

namespace de4::faults {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;

// Nothing here runs a QCoreApplication, so Qt would warn at every open that the serial
// port's socket notifiers need an event loop (the device adapter uses zero-timeout waits
// and needs none). Turned off before Qt reads its logging rules; the stations inherit it.
inline const bool kQuietQt = [] {
    return ::setenv("QT_LOGGING_RULES", "default.warning=false", 1) == 0;
}();

inline const std::string kTool = std::string(DE4_BIN_DIR) + "/de4tool";

// The longest an exchange may take. The give-up of a wait is about 3 s (3,000,000 polls
// of at least a microsecond), and no exchange waits more than once on a station that
// does not answer.
inline constexpr auto kExchangeBound = 6s;

// A temporary folder of its own, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string templ = ::testing::TempDir() + "de4faults-XXXXXX";
        if (::mkdtemp(templ.data()) != nullptr) {
            path_ = templ;
        }
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool Ready() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// The link path of a station: a name of its own for every link of this process and of
// any other test process beside it, so that the tests never share a link. (The port is
// locked by the device the link leads to, whatever the link is called.)
inline std::string StationLinkPath(const TempDir& dir, int index) {
    return dir.Path() + "/de4faults-" + std::to_string(::getpid()) + "-" + std::to_string(index);
}

// The window's side of the link without a window: information boxes are recorded, the
// delays sleep, and a test may act at any step or delay of an exchange.
class RecordingHost final : public MessageLinkHost {
  public:
    void ShowInformation(std::string_view text) override { messages_.emplace_back(text); }
    void ProcessMessages(std::uint32_t waitMs) override {
        if (onDelay) {
            onDelay();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    }
    void ShowPortChosen() override {}
    void Progress(const LinkStep& step) override {
        if (onProgress) {
            onProgress(step.text);
        }
    }

    // The texts shown since the last call, in order.
    std::vector<std::string> TakeMessages() { return std::exchange(messages_, {}); }

    std::function<void()> onDelay;                     // in every round of a Delay
    std::function<void(std::string_view)> onProgress;  // at every step

  private:
    std::vector<std::string> messages_;
};

// One RadioLink on the system's port, "com1" mapped to `link`. The port object lives as
// long as the rig: nothing here is ever recreated between exchanges.
struct LinkRig {
    explicit LinkRig(const std::string& link) : port(MakeSystemCommPort()), tlink(*port, host) {
        port->SetDevice("com1", link);
    }
    ~LinkRig() { tlink.ClosePortOnExit(); }

    // True when the link's PortId names the port that is open now: the port stays open
    // after a failed exchange, and a wait that lost its device has opened it again.
    bool PortIdOpen() { return port->ReadComm(tlink.PortId, nullptr, 0) == 0; }

    // The exchanges of the window's design: the bare programming (both reads off in its
    // settings) and the read-out onto a sheet.
    bool Program(ParamSheet& sheet) {
        return ProgramSheet(tlink, lines, sheet, ProgramOptions::Bare()).result.Succeeded();
    }
    bool Read(ParamSheet& sheet) { return ReadStationOntoSheet(tlink, lines, sheet).Succeeded(); }

    std::unique_ptr<SerialCommPort> port;
    RecordingHost host;
    RadioLink tlink;
    test::ExchangeLog lines;
};

// One exchange as the user sees it: what it returned, the boxes it showed, how long it
// took.
struct ExchangeOutcome {
    bool ok = false;
    std::vector<std::string> messages;
    std::chrono::milliseconds took{};
};

inline ExchangeOutcome Timed(LinkRig& rig, const std::function<bool()>& exchange) {
    ExchangeOutcome outcome;
    const auto start = SteadyTime::now();
    outcome.ok = exchange();
    outcome.took = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - start);
    outcome.messages = rig.host.TakeMessages();
    return outcome;
}

using test::FillSheet;
using test::SheetImage;

// What a sheet filled from `seed` shows after a read-out that brought `image`.
inline test::SheetSnapshot LoadedSheet(int seed, const TParamImage& image) {
    ParamSheet sheet;
    FillSheet(sheet, seed);
    LoadImage(sheet, image);
    return test::SheetSnapshot(sheet);
}

// A station's memory file: the image and the VHF band byte.
inline bool WriteMemory(const std::string& path, const TParamImage& image) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.bytes.data()),
              static_cast<std::streamsize>(image.bytes.size()));
    out.put(1);
    return static_cast<bool>(out);
}

// The image a station's memory file holds now.
inline TParamImage ReadMemory(const std::string& path) {
    TParamImage image;
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(image.bytes.data()),
            static_cast<std::streamsize>(image.bytes.size()));
    return image;
}

// The image a station's memory file holds once it is `wanted`, or after `patience` if it
// never becomes that. The station writes its file as soon as block B is in, but on a busy
// machine the tool's last pause can end before the station process has run.
inline TParamImage AwaitMemory(const std::string& path, const TParamImage& wanted,
                               std::chrono::milliseconds patience = std::chrono::seconds(3)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    TParamImage held = ReadMemory(path);
    while (held != wanted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        held = ReadMemory(path);
    }
    return held;
}

inline std::string Hex(const TParamImage& image) {
    std::ostringstream s;
    for (std::size_t i = 0; i < image.bytes.size(); ++i) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        s << (i ? " " : "") << kDigits[image.bytes[i] >> 4] << kDigits[image.bytes[i] & 15];
    }
    return s.str();
}

inline std::string Joined(const std::vector<std::string>& texts) {
    std::string all = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        all += (i ? ", \"" : "\"") + texts[i] + "\"";
    }
    return all + "]";
}

}  // namespace de4::faults
