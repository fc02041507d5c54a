// The receive path of both exchanges, programming (ProgramImage) and the memory read-out
// (ReadStationOntoSheet), against a station that sends whatever the input says, whenever it says
// (LinkScript.h: chunks due after a command or after the previous chunk, line errors,
// a failing open, a port that holds the count back until the line is quiet or not).
//
// What must hold for every input:
//   - each exchange ends, no wait taking more polls than its give-up allows;
//   - the pauses between commands are kept (200 ms programming, 100 ms reading);
//   - programming succeeds only when each of 0x2A and 0xE8 was answered by a reply
//     beginning with its echo, and then the image went out whole, block A before block
//     B; when it fails the user was told and the port did not take the whole image;
//   - the read-out succeeds only when the tool read the echoes of 0x2A and 0x60, block A
//     as 24 bytes, and the 7-byte frame behind 0x61, and the image they make has both
//     checksums right; the sheet then shows exactly that image. When it fails the user
//     was told and the sheet is untouched;
//   - when the tool read exactly the right replies, the exchange succeeds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "LinkScript.h"
#include "ScriptedPort.h"
#include "WorkedExample.h"
#include "commands/Commands.h"
#include "commands/StationJobs.h"
#include "link/Link.h"

namespace {

using de4::fuzz::ScriptedHost;
using de4::fuzz::ScriptedPort;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kTickWrapMicros = (std::uint64_t{1} << 32) * 1000;

// What one exchange did, cut out of the port's and the host's logs.
// The read-out's observer: the lines are not what this target checks.
class NoRecord final : public de4::ExchangeObserver {
  public:
    void ExchangeBegins(de4::StationExchange /*exchange*/) override {}
    void ExchangeDone(const de4::ExchangeLine& /*line*/) override {}
    de4::BackupKept KeepBackup(const de4::TParamFileRecord& /*held*/,
                               const std::string& /*label*/) override {
        return {{}, "no backups here"};
    }
};

struct ExchangeLog {
    std::vector<ScriptedPort::Command> commands;
    std::vector<ScriptedPort::Read> reads;
    std::size_t firstCommand = 0;  // global index of commands[0]
    Bytes written;
    std::vector<std::uint64_t> writtenAt;
    std::vector<std::string> messages;
    int opensFailed = 0;

    Bytes CommandBytes() const {
        Bytes bytes;
        for (const auto& c : commands) {
            bytes.push_back(c.byte);
        }
        return bytes;
    }

    // The reads made after the k-th command of this exchange and before the next one.
    std::vector<Bytes> Window(std::size_t k) const {
        std::vector<Bytes> window;
        for (const auto& r : reads) {
            if (r.commandsBefore == firstCommand + k + 1) {
                window.push_back(r.bytes);
            }
        }
        return window;
    }

    // The tool took the reply to the k-th command as its echo only if it began with it.
    bool Echoed(std::size_t k) const {
        const std::vector<Bytes> window = Window(k);
        return !window.empty() && window.front()[0] == commands[k].byte;
    }

    std::uint64_t Gap(std::size_t k) const {
        return commands[k + 1].atMicros - commands[k].atMicros;
    }
};

class Recorder {
  public:
    Recorder(ScriptedPort& port, ScriptedHost& host) : port_(port), host_(host) {}

    void Start() {
        commands_ = port_.commands.size();
        reads_ = port_.reads.size();
        written_ = port_.written.size();
        messages_ = host_.messages.size();
        failedBefore_ = port_.failedOpens;
    }

    ExchangeLog Finish() const {
        ExchangeLog log;
        log.commands.assign(port_.commands.begin() + static_cast<std::ptrdiff_t>(commands_),
                            port_.commands.end());
        log.firstCommand = commands_;
        log.reads.assign(port_.reads.begin() + static_cast<std::ptrdiff_t>(reads_),
                         port_.reads.end());
        log.written.assign(port_.written.begin() + static_cast<std::ptrdiff_t>(written_),
                           port_.written.end());
        log.writtenAt.assign(port_.writtenAtMicros.begin() + static_cast<std::ptrdiff_t>(written_),
                             port_.writtenAtMicros.end());
        log.messages.assign(host_.messages.begin() + static_cast<std::ptrdiff_t>(messages_),
                            host_.messages.end());
        log.opensFailed = port_.failedOpens - failedBefore_;
        return log;
    }

  private:
    ScriptedPort& port_;
    ScriptedHost& host_;
    std::size_t commands_ = 0, reads_ = 0, written_ = 0, messages_ = 0;
    int failedBefore_ = 0;
};

// DE4_FUZZ_TRACE=1 in the environment prints what each exchange did, for replaying one
// input by hand.
void Trace(const char* exchange, bool ok, const ExchangeLog& log) {
    static const bool enabled = std::getenv("DE4_FUZZ_TRACE") != nullptr;
    if (!enabled) {
        return;
    }
    std::fprintf(stderr, "%s: %s; commands %s\n", exchange, ok ? "succeeded" : "failed",
                 de4::fuzz::Hex(log.CommandBytes()).c_str());
    for (const auto& read : log.reads) {
        std::fprintf(stderr, "  read after %zu commands: %s\n", read.commandsBefore,
                     de4::fuzz::Hex(read.bytes).c_str());
    }
    for (const std::string& message : log.messages) {
        std::fprintf(stderr, "  shown: %s\n", message.c_str());
    }
}

bool Contains(const std::vector<std::string>& messages, std::string_view text) {
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

std::uint8_t Sum(const Bytes& bytes, std::size_t from, std::size_t to) {
    unsigned sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += bytes[i];
    }
    return static_cast<std::uint8_t>(sum);
}

void CheckProgramming(bool ok, const ExchangeLog& log, const de4::TParamImage& image,
                      std::span<const std::uint8_t> input) {
    for (std::size_t k = 0; k + 1 < log.commands.size(); ++k) {
        DE4_FUZZ_CHECK(log.Gap(k) >= de4::kCommandPauseMs * 1000ull,
                       "programming sent a command less than 200 ms after the one before", input);
    }
    if (!ok) {
        DE4_FUZZ_CHECK(!log.messages.empty() && !Contains(log.messages, de4::kMsgProgrammingDone),
                       "programming failed without telling why", input);
        DE4_FUZZ_CHECK(log.written.size() < de4::kImageSize,
                       "a programming run failed after the whole image went out", input);
        const bool writeTaken = log.commands.size() == 2 && log.Echoed(1);
        DE4_FUZZ_CHECK(writeTaken || log.written.empty(),
                       "image bytes went to a station that did not echo 0xE8", input);
        const bool perfect = log.opensFailed == 0 &&
                             log.CommandBytes() == Bytes{de4::CmdAttention, de4::CmdWriteImage} &&
                             log.reads.size() == 2 && log.Window(0) == std::vector<Bytes>{{0x2A}} &&
                             log.Window(1) == std::vector<Bytes>{{0xE8}};
        DE4_FUZZ_CHECK(!perfect, "programming failed although both echoes came", input);
        return;
    }
    DE4_FUZZ_CHECK(log.CommandBytes() == Bytes({de4::CmdAttention, de4::CmdWriteImage}),
                   "programming succeeded after commands " + de4::fuzz::Hex(log.CommandBytes()),
                   input);
    DE4_FUZZ_CHECK(log.Echoed(0) && log.Echoed(1),
                   "programming succeeded although a command was not echoed", input);
    DE4_FUZZ_CHECK(log.written == Bytes(image.bytes.begin(), image.bytes.end()),
                   "programming wrote " + de4::fuzz::Hex(log.written), input);
    DE4_FUZZ_CHECK(
        log.writtenAt.front() - log.commands[1].atMicros >= de4::kCommandPauseMs * 1000ull,
        "the image followed 0xE8 by less than 200 ms", input);
    DE4_FUZZ_CHECK(log.writtenAt[de4::kBlockBOffset] - log.writtenAt[de4::kBlockBOffset - 1] >=
                       de4::kBlockPauseMs * 1000ull,
                   "block B followed block A by less than 500 ms", input);
    DE4_FUZZ_CHECK(log.messages == std::vector<std::string>{std::string(de4::kMsgProgrammingDone)},
                   "programming succeeded with other messages shown", input);
}

void CheckReadOut(bool ok, const ExchangeLog& log, const de4::ParamSheet& sheet,
                  const de4::fuzz::SheetSnapshot& before, std::span<const std::uint8_t> input) {
    for (std::size_t k = 0; k + 1 < log.commands.size(); ++k) {
        DE4_FUZZ_CHECK(log.Gap(k) >= de4::kReadPauseMs * 1000ull,
                       "the read-out sent a command less than 100 ms after the one before", input);
    }
    if (!ok) {
        DE4_FUZZ_CHECK(de4::fuzz::SheetSnapshot::Of(sheet) == before,
                       "a failed read-out changed the sheet", input);
        DE4_FUZZ_CHECK(!log.messages.empty() && !Contains(log.messages, de4::kMsgReadDone),
                       "a read-out failed without telling why", input);
        // The tool read the echo of 0x2A, the echo of 0x60 and block A, then the echo of
        // 0x61 and block B, both blocks with their checksums right: that is success.
        const std::vector<Bytes> w0 = log.Window(0), w1 = log.Window(1), w2 = log.Window(2);
        const bool perfect =
            log.opensFailed == 0 &&
            log.CommandBytes() ==
                Bytes{de4::CmdAttention, de4::CmdReadBlockA, de4::CmdReadBlockB} &&
            w0 == std::vector<Bytes>{{0x2A}} && w1.size() == 2 && w1[0] == Bytes{0x60} &&
            w1[1].size() == 24 && Sum(w1[1], 0, 23) == w1[1][23] && w2.size() == 2 &&
            w2[0] == Bytes{0x61} && w2[1].size() == 6 && Sum(w2[1], 0, 5) == w2[1][5];
        DE4_FUZZ_CHECK(!perfect, "the read-out failed although every reply was right", input);
        return;
    }
    DE4_FUZZ_CHECK(
        log.CommandBytes() == Bytes({de4::CmdAttention, de4::CmdReadBlockA, de4::CmdReadBlockB}),
        "the read-out succeeded after commands " + de4::fuzz::Hex(log.CommandBytes()), input);
    DE4_FUZZ_CHECK(log.Echoed(0) && log.Echoed(1),
                   "the read-out succeeded although 0x2A or 0x60 was not echoed", input);
    const std::vector<Bytes> afterA = log.Window(1);
    const auto blockA = std::find_if(afterA.rbegin(), afterA.rend(),
                                     [](const Bytes& b) { return b.size() == de4::kBlockASize; });
    DE4_FUZZ_CHECK(blockA != afterA.rend(), "the read-out succeeded without reading block A",
                   input);
    const std::vector<Bytes> afterB = log.Window(2);
    DE4_FUZZ_CHECK(
        afterB.size() >= 2 && afterB[0] == Bytes{0x61} && afterB[1].size() == de4::kBlockBSize,
        "the read-out succeeded without reading the echo of 0x61 and block B", input);

    de4::TParamImage image;
    std::copy(blockA->begin(), blockA->end(), image.bytes.begin());
    std::copy(afterB[1].begin(), afterB[1].end(), image.bytes.begin() + de4::kBlockBOffset);
    DE4_FUZZ_CHECK(de4::ChecksumsMatch(image),
                   "the read-out succeeded with a wrong checksum: " + de4::fuzz::Hex(image.bytes),
                   input);
    de4::ParamSheet shown;
    de4::fuzz::FillWithMarkers(shown);
    de4::LoadImage(shown, image);
    DE4_FUZZ_CHECK(
        de4::fuzz::SheetSnapshot::Of(sheet) == de4::fuzz::SheetSnapshot::Of(shown),
        "the sheet does not show the image that was read: " + de4::fuzz::Hex(image.bytes), input);
    DE4_FUZZ_CHECK(log.messages == std::vector<std::string>{std::string(de4::kMsgReadDone)},
                   "the read-out succeeded with other messages shown", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const de4::fuzz::LinkScript script = de4::fuzz::LinkScript::Parse(data, size);

    de4::fuzz::FakeTime time;
    time.nowMicros = script.NearTickWrap() ? kTickWrapMicros - 2'000'000 : 1'000'000;
    ScriptedPort port(time, script, input);
    ScriptedHost host(time, input);
    de4::RadioLink link(port, host);
    Recorder recorder(port, host);

    link.com1Click();

    if (script.ProgramFirst()) {
        const de4::TParamImage image = de4::fuzz::WorkedExampleImage();
        recorder.Start();
        const bool ok = link.ProgramImage(image).Succeeded();
        const ExchangeLog log = recorder.Finish();
        Trace("programming", ok, log);
        CheckProgramming(ok, log, image, input);
        DE4_FUZZ_CHECK(!link.ExchangeRunning() && host.depth == 0,
                       "programming left its exchange open", input);
    }

    for (int readOut = 0; readOut < (script.ReadTwice() ? 2 : 1); ++readOut) {
        de4::ParamSheet sheet;
        de4::fuzz::FillWithMarkers(sheet);
        const de4::fuzz::SheetSnapshot before = de4::fuzz::SheetSnapshot::Of(sheet);
        recorder.Start();
        NoRecord noRecord;
        const bool ok = de4::ReadStationOntoSheet(link, noRecord, sheet).Succeeded();
        const ExchangeLog log = recorder.Finish();
        Trace("read-out", ok, log);
        CheckReadOut(ok, log, sheet, before, input);
        DE4_FUZZ_CHECK(!link.ExchangeRunning() && host.depth == 0,
                       "the read-out left its exchange open", input);
        DE4_FUZZ_CHECK(link.ReplyBuffer[30] == 0, "ReplyBuffer offset 30 is not 0", input);
    }

    link.ClosePortOnExit();
    return 0;
}
