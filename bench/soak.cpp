// bench_soak: programming with a verifying read-back, over and over, against virtual
// stations on several ptys at once.
//
// Each of the K slots is one thread with one RadioLink over the system's SerialCommPort (the
// link de4prog runs) and six `de4tool simulate` children, one per delivery (burst,
// bytes, usb) and timing (block A after the default pause, or glued to its echo with
// --pause-a 0). A cycle picks a delivery, a timing and an image at random - the image of a random
// sheet within the range checks, or random bytes with their checksums made right -
// points "com1" at that station, programs the image and reads the memory back. A cycle
// is a mismatch when either exchange fails or the read-back differs from what was
// programmed. The image and the delivery of a cycle follow from the seed and the cycle's
// number, so a run can be replayed with --seed.
//
//   bench_soak [CYCLES] [--stations K] [--seed S] [--tool PATH]
//
// CYCLES defaults to 20, K to half the processors within 4 to 8. The tool defaults to the
// de4tool next to this program. Exits 0 when every cycle matched, 1 on any mismatch or
// when a station could not be started, 2 on a wrong command line.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "commands/Commands.h"
#include "commands/LinkMessages.h"
#include "image/Codec.h"
#include "link/Link.h"
#include "link/SerialCommPort.h"
#include "platform/System.h"
#include "sheet/ParamSheet.h"
#include "support/StationProcess.h"
#include "text/Hex.h"

namespace de4::bench {
namespace {

namespace fs = std::filesystem;
using SteadyTime = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

constexpr const char* kDeliveries[] = {"burst", "bytes", "usb"};
constexpr int kDeliveryCount = 3;
std::string Hex(const TParamImage& image) {
    return HexBytes(image.bytes);
}

// Records the information boxes and sleeps through the delays.
class SoakHost final : public MessageLinkHost {
  public:
    void ShowInformation(std::string_view text) override { messages.emplace_back(text); }
    void ProcessMessages(std::uint32_t waitMs) override { std::this_thread::sleep_for(Ms(waitMs)); }
    void ShowPortChosen() override {}

    std::vector<std::string> messages;
};

// The image of a random sheet: every value within its range check.
TParamImage RandomSheetImage(std::mt19937& rng) {
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };
    ParamSheet sheet;
    sheet.FormCreate();
    for (int row = 1; row <= 6; ++row) {
        for (int col = 1; col <= 2; ++col) {
            sheet.StringGrid1.SetCells(col, row, std::to_string(151725 + 25 * pick(0, 170)));
        }
    }
    const int limits[][2] = {{0, 7}, {0, 7}, {0, 7}, {0, 6}, {1, 19}, {1, 127}, {1, 15}, {1, 170}};
    for (int row = kRowSquelch; row <= kRowChannelCount; ++row) {
        sheet.StringGrid2.SetCells(1, row,
                                   std::to_string(pick(limits[row - 1][0], limits[row - 1][1])));
    }
    std::string password;
    for (int i = 0; i < 6; ++i) {
        password += static_cast<char>('0' + pick(0, 9));
    }
    sheet.StringGrid2.SetCells(1, kRowPassword, password);
    for (int box = 1; box <= 8; ++box) {
        sheet.SetChecked(box, pick(0, 1) == 1);
    }
    return CheckedImage(sheet);
}

// Random bytes, their two checksums made right.
TParamImage RandomBytesImage(std::mt19937& rng) {
    TParamImage image;
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::uint8_t& b : image.bytes) {
        b = static_cast<std::uint8_t>(byte(rng));
    }
    image[kOffsetChecksumA] = ComputeChecksumA(image);
    image[kOffsetChecksumB] = ComputeChecksumB(image);
    return image;
}

struct Options {
    int cycles = 20;
    int stations = 0;
    std::uint32_t seed = 0;
    std::string tool;
};

struct Slowest {
    Ms took{0};
    int cycle = -1;
    const char* delivery = "";
};

struct Totals {
    std::mutex mutex;
    int done = 0;
    int mismatches = 0;
    int byDelivery[kDeliveryCount] = {};
    Ms programTotal{0};
    Ms readTotal{0};
    Slowest program;
    Slowest read;
    std::vector<std::string> reports;  // the first mismatches, for the output
};

// The station's timings: block A after its default pause, or glued to its echo.
constexpr int kTimingCount = 2;
const char* const kPausesA[kTimingCount] = {"60", "0"};

struct Plan {
    int delivery;
    int timing;  // index into kPausesA
    TParamImage image;
};

// The delivery, the timing and the image of cycle `cycle`.
Plan CyclePlan(std::uint32_t seed, int cycle) {
    std::mt19937 rng(seed ^ (static_cast<std::uint32_t>(cycle) * 0x9E3779B9u));
    const int delivery = std::uniform_int_distribution(0, kDeliveryCount - 1)(rng);
    const bool sheet = std::uniform_int_distribution(0, 1)(rng) == 1;
    TParamImage image = sheet ? RandomSheetImage(rng) : RandomBytesImage(rng);
    const int timing = std::uniform_int_distribution(0, kTimingCount - 1)(rng);
    return {delivery, timing, image};
}

std::string Quoted(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) {
        all += (all.empty() ? "\"" : ", \"") + t + "\"";
    }
    return all.empty() ? "nothing" : all;
}

// One slot: its stations, its link, and the cycles it takes from `next`.
void RunSlot(int slot, const Options& options, const fs::path& dir, std::atomic<int>& next,
             Totals& totals, std::atomic<bool>& failed) {
    std::string links[kDeliveryCount][kTimingCount];
    test::StationProcess stations[kDeliveryCount][kTimingCount];
    for (int d = 0; d < kDeliveryCount; ++d) {
        for (int t = 0; t < kTimingCount; ++t) {
            // Qt locks a device by the last part of its path, so every link has a name of
            // its own.
            const std::string name = "de4soak-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(slot) + "-" + kDeliveries[d] + "-" +
                                     kPausesA[t];
            links[d][t] = (dir / name).string();
            std::string error;
            if (!stations[d][t].Start(options.tool, links[d][t],
                                      {"--delivery", kDeliveries[d], "--pause-a", kPausesA[t]},
                                      (dir / (name + ".log")).string(), error)) {
                std::fprintf(stderr, "bench_soak: %s\n", error.c_str());
                failed = true;
                return;
            }
        }
    }

    std::unique_ptr<SerialCommPort> port = MakeSystemCommPort();
    SoakHost host;
    RadioLink link(*port, host);
    port->SetDevice("com1", links[0][0]);
    link.com1Click();  // the technician's port choice; every exchange reopens it

    for (int cycle; !failed && (cycle = next++) < options.cycles;) {
        const auto [delivery, timing, image] = CyclePlan(options.seed, cycle);
        port->SetDevice("com1", links[delivery][timing]);

        host.messages.clear();
        auto start = SteadyTime::now();
        const bool programmed = link.ProgramImage(image).Succeeded();
        const Ms programTook = std::chrono::duration_cast<Ms>(SteadyTime::now() - start);
        const std::vector<std::string> programMessages = std::exchange(host.messages, {});

        TParamImage back;
        start = SteadyTime::now();
        const bool read = link.ReadImage(back).Succeeded();
        const Ms readTook = std::chrono::duration_cast<Ms>(SteadyTime::now() - start);
        const std::vector<std::string> readMessages = std::exchange(host.messages, {});

        const bool match = programmed && read && back == image;
        std::lock_guard lock(totals.mutex);
        ++totals.done;
        ++totals.byDelivery[delivery];
        totals.programTotal += programTook;
        totals.readTotal += readTook;
        if (programTook > totals.program.took) {
            totals.program = {programTook, cycle, kDeliveries[delivery]};
        }
        if (readTook > totals.read.took) {
            totals.read = {readTook, cycle, kDeliveries[delivery]};
        }
        if (!match) {
            ++totals.mismatches;
            if (totals.reports.size() < 10) {
                std::string r = "cycle " + std::to_string(cycle) + " (slot " +
                                std::to_string(slot) + ", " + kDeliveries[delivery] +
                                ", --pause-a " + kPausesA[timing] + "): programming showed " +
                                Quoted(programMessages) + ", the read-back " +
                                Quoted(readMessages) + "\n  sent " + Hex(image);
                if (read) {
                    r += "\n  got  " + Hex(back);
                }
                totals.reports.push_back(r);
            }
        }
    }
    link.ClosePortOnExit();
}

int Usage(const char* message) {
    std::fprintf(stderr,
                 "bench_soak: %s\n"
                 "usage: bench_soak [CYCLES] [--stations K] [--seed S] [--tool PATH]\n",
                 message);
    return 2;
}

std::optional<long> Number(const char* text, long lo, long hi) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) {
        return std::nullopt;
    }
    return v;
}

int Run(int argc, char** argv) {
    Options options;
    options.seed = std::random_device{}();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    options.stations = static_cast<int>(std::clamp(cores / 2, 4u, 8u));
    std::error_code ec;
    options.tool = (fs::read_symlink("/proc/self/exe", ec).parent_path() / "de4tool").string();

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--stations" && hasValue) {
            const auto v = Number(argv[++i], 1, 64);
            if (!v) {
                return Usage("--stations needs a count from 1 to 64");
            }
            options.stations = static_cast<int>(*v);
        } else if (arg == "--seed" && hasValue) {
            const auto v = Number(argv[++i], 0, 0xFFFFFFFFL);
            if (!v) {
                return Usage("--seed needs a number from 0 to 4294967295");
            }
            options.seed = static_cast<std::uint32_t>(*v);
        } else if (arg == "--tool" && hasValue) {
            options.tool = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::printf("usage: bench_soak [CYCLES] [--stations K] [--seed S] [--tool PATH]\n");
            return 0;
        } else if (const auto v = Number(argv[i], 1, 100'000'000)) {
            options.cycles = static_cast<int>(*v);
        } else {
            return Usage(("unknown argument '" + std::string(arg) + "'").c_str());
        }
    }
    if (!fs::exists(options.tool)) {
        return Usage(("no de4tool at " + options.tool + "; give --tool PATH").c_str());
    }

    std::string templ = (fs::temp_directory_path() / "de4soak-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) {
        std::fprintf(stderr, "bench_soak: cannot make a temporary folder\n");
        return 1;
    }
    const fs::path dir = templ;

    std::printf(
        "bench_soak: %d cycles on %d slots x 6 stations (burst, bytes, usb; --pause-a 60 and 0), "
        "seed %u\n"
        "It counts mismatches and divides by no floor: the times below are whole exchanges\n"
        "under the soak's own load, for the record (the floors: bench_exchange, Floors.h).\n",
        options.cycles, options.stations, options.seed);
    std::fflush(stdout);

    Totals totals;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto start = SteadyTime::now();
    std::vector<std::thread> slots;
    for (int s = 0; s < options.stations; ++s) {
        slots.emplace_back(RunSlot, s, std::cref(options), std::cref(dir), std::ref(next),
                           std::ref(totals), std::ref(failed));
    }
    for (std::thread& t : slots) {
        t.join();
    }
    const double seconds = std::chrono::duration<double>(SteadyTime::now() - start).count();
    if (!failed) {
        fs::remove_all(dir, ec);
    }

    for (const std::string& r : totals.reports) {
        std::printf("mismatch: %s\n", r.c_str());
    }
    const auto mean = [&](Ms total) {
        return totals.done > 0 ? static_cast<long long>(total.count() / totals.done) : 0LL;
    };
    const Slowest& largest = totals.program.took >= totals.read.took ? totals.program : totals.read;
    std::printf("cycles done       %d of %d in %.1f s\n", totals.done, options.cycles, seconds);
    std::printf("mismatches        %d%s\n", totals.mismatches,
                totals.mismatches > static_cast<int>(totals.reports.size())
                    ? " (the first ones shown above)"
                    : "");
    std::printf("largest exchange  %lld ms (%s, %s, cycle %d)\n",
                static_cast<long long>(largest.took.count()),
                &largest == &totals.program ? "programming" : "read-back", largest.delivery,
                largest.cycle);
    std::printf("programming       mean %lld ms, largest %lld ms\n", mean(totals.programTotal),
                static_cast<long long>(totals.program.took.count()));
    std::printf("read-back         mean %lld ms, largest %lld ms\n", mean(totals.readTotal),
                static_cast<long long>(totals.read.took.count()));
    std::printf("cycles by delivery  burst %d, bytes %d, usb %d\n", totals.byDelivery[0],
                totals.byDelivery[1], totals.byDelivery[2]);
    if (failed) {
        std::printf("station logs kept in %s\n", dir.c_str());
        return 1;
    }
    return totals.mismatches == 0 && totals.done == options.cycles ? 0 : 1;
}

}  // namespace
}  // namespace de4::bench

int main(int argc, char** argv) {
    // No event loop runs here: the serial device uses zero-timeout waits. Qt would warn
    // at every open that its socket notifiers need one; that is turned off before Qt
    // reads its logging rules.
    ::setenv("QT_LOGGING_RULES", "default.warning=false", 1);
    return de4::bench::Run(argc, argv);
}
