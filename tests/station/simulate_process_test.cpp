// de4tool simulate as a process, talked to over a real pty the way de4prog talks to it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/ParamFile.h"
#include "station/StationServer.h"
#include "support/Matchers.h"
#include "support/Spawn.h"
#include "support/ToolLanguage.h"
#include "text/Hex.h"

namespace de4 {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Generous: these bound a wait that normally ends within milliseconds.
constexpr auto kTimeout = 10s;

// DE4_BIN_DIR comes from the build as a string, so the tests start the tool by its path rather
// than by a search for its name.
const std::string kTool = std::string(DE4_BIN_DIR) + "/de4tool";

int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A negative timeout would make poll wait without end, so a deadline already past counts as 0:
    // poll then looks once and returns. Part of a millisecond is cut off, so 0.9 ms left is also
    // 0.
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

// Opens a tty the way the tool opens its port: read and write, raw.
int OpenRaw(const std::string& path) {
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal, whose hang-up could
    // send the test a SIGHUP. With O_NONBLOCK a read that finds nothing gives EAGAIN, so waiting
    // is left to the poll in ReadBytes and its deadline holds.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    // In the default line mode the terminal would echo bytes, hold input until a newline and take
    // some values as control characters. The protocol sends arbitrary bytes, so each must pass
    // unchanged.
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// The three ends are kept apart because tests expect each of them: TimedOut is the right outcome
// where silence is to be shown, HungUp where the line is to drop.
enum class ReadEnd { Complete, TimedOut, HungUp };

// Reads until `count` bytes have come, the line hangs up, or the deadline passes.
ReadEnd ReadBytes(int fd, std::size_t count, Bytes& got, Clock::time_point deadline) {
    // `count` is the total wanted in `got`, including what it held on entry. A caller can
    // therefore go on after a timeout by passing the same vector and count with a later deadline.
    while (got.size() < count) {
        pollfd p{fd, POLLIN, 0};
        // The deadline is fixed and the time left is worked out anew each round, so bytes that
        // trickle in do not prolong the wait. A poll that fails is reported as TimedOut too.
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0) {
            return ReadEnd::TimedOut;
        }
        std::uint8_t buf[64];
        // Asks for no more than is still missing, so bytes beyond `count` stay on the line for the
        // next call. With 25 wanted and 20 there, it reads at most 5.
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, count - got.size()));
        // A pty whose other end has closed shows it as a read of 0 or as an error such as EIO.
        // EAGAIN and EINTR only mean that nothing came this time, and the loop polls again.
        if (n > 0) {
            got.insert(got.end(), buf, buf + n);
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return ReadEnd::HungUp;
        }
    }
    return ReadEnd::Complete;
}

// Sends one command and returns the reply of `replyBytes` bytes (what came, on timeout).
Bytes Exchange(int fd, std::uint8_t command, std::size_t replyBytes) {
    EXPECT_EQ(::write(fd, &command, 1), 1);
    Bytes got;
    // EXPECT rather than ASSERT, so a short reply is still returned and the caller's comparison
    // shows which bytes came. The timeout covers the whole reply, not each byte.
    EXPECT_EQ(ReadBytes(fd, replyBytes, got, Clock::now() + kTimeout), ReadEnd::Complete)
        << "after command " << int{command} << ", " << got.size() << " bytes came";
    return got;
}

// Sends the image as the tool does: each command's echo is awaited, then the two blocks go out
// with no reply expected. It returns once the bytes are written, perhaps before the station has
// taken them. A failed ASSERT leaves only this helper, and the calling test runs on.
void Program(int fd, const TParamImage& image) {
    ASSERT_EQ(Exchange(fd, 0x2A, 1), Bytes{0x2A});
    ASSERT_EQ(Exchange(fd, 0xE8, 1), Bytes{0xE8});
    ASSERT_EQ(::write(fd, image.bytes.data(), kBlockASize), static_cast<ssize_t>(kBlockASize));
    ASSERT_EQ(::write(fd, image.bytes.data() + kBlockBOffset, kBlockBSize),
              static_cast<ssize_t>(kBlockBSize));
}

// Reads the station's memory back: 0x2A, 0x60 (echo and block A), 0x61 (echo and block B).
TParamImage ReadBack(int fd) {
    TParamImage image;
    EXPECT_EQ(Exchange(fd, 0x2A, 1), Bytes{0x2A});
    const Bytes a = Exchange(fd, 0x60, 1 + kBlockASize);
    const Bytes b = Exchange(fd, 0x61, 1 + kBlockBSize);
    // After a short reply nothing is copied, as the ranges below need an echo and a full block.
    // The image then stays as constructed, and the failed Exchange has already marked the test.
    if (a.size() == 1 + kBlockASize && b.size() == 1 + kBlockBSize) {
        EXPECT_EQ(a[0], 0x60);
        EXPECT_EQ(b[0], 0x61);
        // The first byte of each reply is the echo of its command, so the block starts at the
        // second.
        std::copy(a.begin() + 1, a.end(), image.bytes.begin());
        std::copy(b.begin() + 1, b.end(), image.bytes.begin() + kBlockBOffset);
    }
    return image;
}

// Builds an image with valid checksums whose other bytes step by 3 from `seed`: 0x21, 0x24, 0x27
// and so on, keeping the low 8 bits on overflow. Two seeds differ at each of those bytes, so a
// stale image cannot pass for the new one.
TParamImage SampleImage(std::uint8_t seed) {
    TParamImage image;
    for (std::size_t i = 0; i < kImageSize; ++i) {
        image[i] = static_cast<std::uint8_t>(seed + i * 3);
    }
    // The checksums go in last because they are computed from the bytes the loop has just set.
    image[kOffsetChecksumA] = ComputeChecksumA(image);
    image[kOffsetChecksumB] = ComputeChecksumB(image);
    return image;
}

// A file that cannot be opened gives an empty vector, so a comparison with the expected content
// fails instead of the read throwing.
Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content. The stream closes on return, so the bytes are in the file before a
// station started afterwards looks at it.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The layout of a memory file: the image, then one band byte, kImageSize + 1 bytes in all.
Bytes RecordBytes(const TParamImage& image, std::uint8_t band) {
    Bytes b(image.bytes.begin(), image.bytes.end());
    b.push_back(band);
    return b;
}

// Gives each test its own temporary folder for the link, the memory file and the station's
// standard error, and runs at most one station at a time. A test starts it with Start, usually
// waits on FirstLine so that the line is up, talks through fd_, and ends it with a signal and
// WaitExit. TearDown cleans up whatever a failed test left.
class SimulateProcess : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X's in place, so it needs a writable string,
        // and dir_ is taken from it only afterwards.
        std::string templ = testing::TempDir() + "de4simXXXXXX";
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        link_ = dir_ + "/st";
        memory_ = dir_ + "/memory.dat";
    }

    void TearDown() override {
        // Descriptors still at -1 were never opened. A test that closes fd_ itself must store a
        // new value in it at once, or it would be closed a second time here.
        for (int fd : {fd_, stdout_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        // The guard matters: kill with a pid of -1 would signal every process the user may signal.
        // Reaping after SIGKILL also makes sure the station is gone before its folder is removed.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(dir_);
    }

    // Starts `de4tool simulate ARGS`, standard output on a pipe and standard error in a
    // file; returns false when it could not be started. With `unread`, nobody reads the
    // pipe: its read end is closed before the station starts.
    bool Start(std::vector<std::string> args, bool unread = false) {
        // The program and its subcommand go ahead of the test's own arguments, giving `de4tool
        // simulate ARGS`.
        args.insert(args.begin(), {kTool, "simulate"});
        int out[2];
        // Close-on-exec: the station holds no descriptor of the pipe but its output.
        if (::pipe2(out, O_CLOEXEC) != 0) {
            return false;
        }
        // Closing the read end before the spawn means that even the station's first write finds no
        // reader. Closing it later would leave a race with the device line.
        if (unread) {
            ::close(out[0]);
            // With -1 here stdout_ becomes -1 as well, so TearDown does not close a number that
            // may by then belong to another descriptor.
            out[0] = -1;
        }
        std::string error;
        pid_ = test::Spawn(
            args, {{}, test::Stream::Descriptor(out[1]), test::Stream::File(dir_ + "/stderr")},
            error);
        ::close(out[1]);
        // The test's copy of the write end is closed by now. Otherwise the pipe would stay open
        // after the station's death, and FirstLine would wait out its timeout instead of seeing
        // the end of file.
        stdout_ = out[0];
        return pid_ > 0;
    }

    // The first line the station prints: its device.
    std::string FirstLine() {
        // Reads one byte at a time so that nothing after the newline is taken from the pipe. On a
        // timeout or an early end it returns what came so far, possibly nothing, which is why
        // callers check for an empty line.
        std::string line;
        const auto deadline = Clock::now() + kTimeout;
        char c;
        while (true) {
            pollfd p{stdout_, POLLIN, 0};
            // The order of the tests counts: read is called only once poll has found something, so
            // it cannot block past the deadline, and `c` is looked at only after a byte was read
            // into it.
            if (::poll(&p, 1, RemainingMs(deadline)) <= 0 || ::read(stdout_, &c, 1) != 1 ||
                c == '\n') {
                return line;
            }
            line += c;
        }
    }

    // Waits for the process to end; its status, or nothing if it does not end in time.
    std::optional<int> WaitExit() {
        // Asks every 5 ms with WNOHANG instead of blocking, so a station that does not stop fails
        // its test after kTimeout rather than hanging the run.
        const auto deadline = Clock::now() + kTimeout;
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // Once reaped, the number may be given to another process. Clearing it keeps
                // TearDown from killing a stranger.
                pid_ = -1;
                // This is the raw wait status, not the exit code: callers need WIFEXITED before
                // WEXITSTATUS means anything.
                return status;
            }
            std::this_thread::sleep_for(5ms);
        }
        return std::nullopt;
    }

    // Opens the link, trying again while it is missing (as after a hang-up).
    int OpenLink() {
        const auto deadline = Clock::now() + kTimeout;
        int fd;
        // The open comes before the look at the clock, so it is tried at least once. When time
        // runs out the result is -1, which callers must check.
        while ((fd = OpenRaw(link_)) < 0 && Clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        return fd;
    }

    // Reads the file anew on each call. While the station runs this is only what it has written so
    // far, so tests that need the whole trace call it after WaitExit.
    std::string Stderr() const {
        std::ifstream in(dir_ + "/stderr");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string dir_, link_, memory_;
    // Above 0 only while there is a child still to be reaped; Start sets it and WaitExit clears
    // it.
    pid_t pid_ = -1;
    // The read end of the station's output pipe, or -1 when the test runs it unread.
    int stdout_ = -1;
    // The test's end of the line. TearDown closes it, so a test may leave early through an ASSERT
    // without leaking it.
    int fd_ = -1;
};

TEST_F(SimulateProcess, ServesProgrammingAndReadOutAndRemovesItsLinkOnSigterm) {
    // An HF sheet on file: the band byte must survive the programming.
    WriteFile(memory_, RecordBytes(EmptySheetImage(), 0));
    ASSERT_TRUE(Start({"--link", link_, "--memory", memory_, "--trace"}));
    const std::string device = FirstLine();
    ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
    // The printed device and the link's target must agree, since a user may open either.
    EXPECT_EQ(std::filesystem::read_symlink(link_).string(), device);

    fd_ = OpenRaw(link_);
    ASSERT_GE(fd_, 0);
    // ReadBack begins with a 0x2A of its own, so the station hears two in a row and has to echo
    // both.
    EXPECT_EQ(Exchange(fd_, 0x2A, 1), Bytes{0x2A});
    EXPECT_THAT(ReadBack(fd_), test::SameImage(EmptySheetImage()))
        << "starts from the file's image";

    const TParamImage image = SampleImage(0x21);
    Program(fd_, image);
    // The tool reopens its port for every exchange.
    ::close(fd_);
    fd_ = OpenRaw(link_);
    ASSERT_GE(fd_, 0);
    EXPECT_THAT(ReadBack(fd_), test::SameImage(image));
    // Checked after the read-back because Program does not wait for the station, while the answers
    // to later commands show that the whole image was heard. The last byte is still the 0 written
    // at the start.
    EXPECT_EQ(FileBytes(memory_), RecordBytes(image, 0));

    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    const auto status = WaitExit();
    ASSERT_TRUE(status) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_FALSE(std::filesystem::is_symlink(link_));
    // Read only after the exit, when the station can add nothing more to the file.
    const std::string trace = Stderr();
    EXPECT_NE(trace.find(" in  E8\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" out 61\n"), std::string::npos) << trace;
}

// The bytes of the trace's lines " in  XX" (`in`) or " out XX", in order.
Bytes TracedBytes(const std::string& trace, bool in) {
    Bytes bytes;
    // The " ms " in the mark keeps notes such as " ms -- programmed:" out. " in  " has two blanks
    // so that both directions line up, and the marks are equally long.
    const std::string mark = in ? " ms in  " : " ms out ";
    // Each find starts just behind the last mark, where the two hex digits stand: " ms in  2A"
    // yields 0x2A. The search ends when no further mark is found.
    for (std::size_t at = 0; (at = trace.find(mark, at)) != std::string::npos; at += mark.size()) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoul(trace.substr(at + mark.size(), 2), nullptr, 16)));
    }
    return bytes;
}

// The station's --trace shows the password only when asked to: the image it hears after
// 0xE8, the block A it sends after 0x60 and the memory it notes, each with the password's
// bytes 00 and ChecksumA less what they held, so that the blocks still sum right.
class SimulateTraceSecrets : public SimulateProcess, public testing::WithParamInterface<bool> {};

TEST_P(SimulateTraceSecrets, HidesThePasswordUnlessKept) {
    const bool keep = GetParam();
    WriteFile(memory_, RecordBytes(EmptySheetImage(), 1));
    std::vector<std::string> args = {"--link", link_, "--memory", memory_, "--trace"};
    if (keep) {
        args.push_back("--trace-secrets");
    }
    ASSERT_TRUE(Start(args));
    ASSERT_FALSE(FirstLine().empty());
    fd_ = OpenRaw(link_);
    ASSERT_GE(fd_, 0);
    const TParamImage image = SampleImage(0x41);
    Program(fd_, image);
    // The mask may touch only what the trace shows, so the read-back must equal the real image in
    // both runs.
    EXPECT_THAT(ReadBack(fd_), test::SameImage(image)) << "the line carries the real bytes";
    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    ASSERT_TRUE(WaitExit());

    const TParamImage shown = keep ? image : WithPasswordMasked(image);
    // Were the sample's password bytes already 00, the hidden and the kept trace would look alike
    // and the test would prove nothing.
    ASSERT_NE(image.bytes, WithPasswordMasked(image).bytes) << "the sample has a password";
    const std::string trace = Stderr();
    // What Program and ReadBack send, in their order: 2A, E8 and the image, then 2A, 60, 61.
    // Inserting the image as one run relies on block B following block A without a gap.
    Bytes heard = {0x2A, 0xE8};
    heard.insert(heard.end(), shown.bytes.begin(), shown.bytes.end());
    heard.insert(heard.end(), {0x2A, 0x60, 0x61});
    EXPECT_EQ(TracedBytes(trace, true), heard);
    // The station's side of the same talk: it echoes the commands but not the image bytes, and
    // each block follows the echo of its read command.
    Bytes said = {0x2A, 0xE8, 0x2A, 0x60};
    said.insert(said.end(), shown.bytes.begin(), shown.bytes.begin() + kBlockASize);
    said.push_back(0x61);
    said.insert(said.end(), shown.bytes.begin() + kBlockBOffset, shown.bytes.end());
    EXPECT_EQ(TracedBytes(trace, false), said);
    // The newline in the searched text makes sure that the note ends with the image's last byte.
    EXPECT_NE(trace.find("-- programmed: " + HexBytes(shown.bytes) + "\n"), std::string::npos)
        << trace;
}

// The generator turns the bool into a readable test name ending in /Hidden or /Kept.
INSTANTIATE_TEST_SUITE_P(Trace, SimulateTraceSecrets, testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Kept" : "Hidden"; });

TEST_F(SimulateProcess, HangsUpInBlockAAndComesBackOnTheSameLink) {
    ASSERT_TRUE(
        Start({"--link", link_, "--memory", memory_, "--fault", "hang-up", "--fault-times", "1"}));
    ASSERT_FALSE(FirstLine().empty());
    fd_ = OpenRaw(link_);
    ASSERT_GE(fd_, 0);
    EXPECT_EQ(Exchange(fd_, 0x2A, 1), Bytes{0x2A});
    // Written by hand because Exchange would report the cut-off reply as a failure, and here it is
    // the expected result.
    const std::uint8_t readA = 0x60;
    ASSERT_EQ(::write(fd_, &readA, 1), 1);
    Bytes got;
    EXPECT_EQ(ReadBytes(fd_, 1 + kBlockASize, got, Clock::now() + kTimeout), ReadEnd::HungUp);
    // At most the echo and half of block A: with a block of 24 bytes, 1 + 12 = 13. Fewer are
    // accepted too.
    EXPECT_LE(got.size(), 1 + kBlockASize / 2);
    ::close(fd_);

    // Back by the same path, behaving; a new file takes the VHF band.
    fd_ = OpenLink();
    ASSERT_GE(fd_, 0);
    // The fault was set for one time only, so this read-out must run to its end. No memory file
    // existed at the start, hence the empty sheet.
    EXPECT_THAT(ReadBack(fd_), test::SameImage(EmptySheetImage()));
    const TParamImage image = SampleImage(0x40);
    Program(fd_, image);
    EXPECT_THAT(ReadBack(fd_), test::SameImage(image));
    EXPECT_EQ(FileBytes(memory_), RecordBytes(image, kBandByteVHF));
    // A find result of 0 means standard error begins with this message. Without --trace no trace
    // lines come before it.
    EXPECT_EQ(Stderr().find("de4tool simulate: line back on /dev/pts/"), 0u) << Stderr();
}

TEST_F(SimulateProcess, ServesARealPortGivenByDevice) {
    // A pty of the test's own stands for the cable: the station opens its slave as a port,
    // the test talks on the master.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // Handing the master to fd_ lets TearDown close it, however the test ends.
    fd_ = master;
    char name[PATH_MAX];
    ASSERT_EQ(::ptsname_r(master, name, sizeof name), 0);
    ASSERT_TRUE(Start({"--port", name, "--fault", "no-block-b"}));
    EXPECT_EQ(FirstLine(), name);
    // On Linux, settings made through the master apply to the slave's line. Waiting for the device
    // line first means the station has already opened the port when they are set.
    termios tio{};
    ::tcgetattr(master, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(master, TCSANOW, &tio);
    EXPECT_EQ(Exchange(master, 0x2A, 1), Bytes{0x2A});
    // The no-block-b fault leaves the echo in place, so one byte is all that is asked for.
    EXPECT_EQ(Exchange(master, 0x61, 1), Bytes{0x61});
    ASSERT_EQ(::kill(pid_, SIGINT), 0);
    const auto status = WaitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST_F(SimulateProcess, TakesItsPausesFromTheCommandLine) {
    ASSERT_TRUE(Start({"--link", link_, "--pause-a", "0", "--gap-b", "150"}));
    ASSERT_FALSE(FirstLine().empty());
    fd_ = OpenRaw(link_);
    ASSERT_GE(fd_, 0);
    EXPECT_EQ(Exchange(fd_, 0x2A, 1), Bytes{0x2A});
    // Block A glued to its echo: all 25 bytes well inside the default pause of 60 ms.
    auto start = Clock::now();
    EXPECT_EQ(Exchange(fd_, 0x60, 1 + kBlockASize).size(), 1 + kBlockASize);
    // The limit lies below the default pause of 60 ms, so a station that ignored --pause-a 0 would
    // fail here, while 45 ms still leaves room for a slow machine.
    EXPECT_LT(Clock::now() - start, 45ms);
    // Block B 150 ms behind its echo: the echo comes alone first.
    start = Clock::now();
    EXPECT_EQ(Exchange(fd_, 0x61, 1), Bytes{0x61});
    Bytes rest;
    // Waits 100 ms of the 150, so silence is expected. The next call goes on with the same `rest`,
    // so a byte that came too early would not be lost.
    EXPECT_EQ(ReadBytes(fd_, kBlockBSize, rest, Clock::now() + 100ms), ReadEnd::TimedOut);
    EXPECT_EQ(ReadBytes(fd_, kBlockBSize, rest, Clock::now() + kTimeout), ReadEnd::Complete);
    // `start` was taken before the command was sent, so the measured time includes the whole gap
    // and cannot fall short of 150 ms if the station keeps it.
    EXPECT_GE(Clock::now() - start, 150ms);
    const TParamImage memory = EmptySheetImage();
    EXPECT_EQ(rest, Bytes(memory.bytes.begin() + kBlockBOffset, memory.bytes.begin() + kImageSize));
}

// One way to stop a station, with the exit status it must then give.
struct StopCase {
    const char* name;
    int signal;
    bool unread;  // standard output read by nobody, so the device line fails with EPIPE
    int status;   // the exit status: 74 when the device line could not be written
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class SimulateStops : public SimulateProcess, public testing::WithParamInterface<StopCase> {};

TEST_P(SimulateStops, EndsWithItsStatusAndRemovesItsLink) {
    const StopCase& c = GetParam();
    ASSERT_TRUE(Start({"--link", link_}, c.unread));
    // Unread, there is no pipe to wait on and stdout_ is -1. OpenLink's retries then cover the
    // time until the link appears.
    if (!c.unread) {
        ASSERT_FALSE(FirstLine().empty());
    }
    // Still serving after whatever happened to its output.
    fd_ = OpenLink();
    ASSERT_GE(fd_, 0) << Stderr();
    // A write to a pipe without a reader raises SIGPIPE, which by default ends the process. The
    // echo shows that the station outlived the failed device line.
    EXPECT_EQ(Exchange(fd_, 0x2A, 1), Bytes{0x2A});
    ASSERT_EQ(::kill(pid_, c.signal), 0);
    const auto status = WaitExit();
    ASSERT_TRUE(status) << "still running after the signal";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    // The output failure does not stop the serving, but it is remembered: the same SIGINT gives 0
    // when the line was read and 74 when it was not.
    EXPECT_EQ(WEXITSTATUS(*status), c.status) << Stderr();
    EXPECT_FALSE(std::filesystem::is_symlink(link_)) << "the link is removed";
}

INSTANTIATE_TEST_SUITE_P(Ends, SimulateStops,
                         testing::Values(StopCase{"Sigint", SIGINT, false, 0},
                                         StopCase{"Sighup", SIGHUP, false, 0},
                                         StopCase{"UnreadOutputThenSigterm", SIGTERM, true, 74},
                                         StopCase{"UnreadOutputThenSigint", SIGINT, true, 74}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimulateProcess, LoopbackSendsBackWhatItGetsAndNothingMore) {
    ASSERT_TRUE(Start({"--link", link_, "--loopback", "--delivery", "usb"}));
    ASSERT_FALSE(FirstLine().empty());
    fd_ = OpenRaw(link_);
    ASSERT_GE(fd_, 0);
    // A read command is no command to a jumper: its echo alone comes back.
    EXPECT_EQ(Exchange(fd_, 0x60, 1), Bytes{0x60});
    // Holds 0x2A, 0xE8 and 0x61, which a station would act on, among plain values. An answer to
    // any of them would show up as extra bytes.
    const Bytes pattern = {0x00, 0x55, 0xAA, 0xFF, 0x2A, 0xE8, 0x61, 0x7E};
    ASSERT_EQ(::write(fd_, pattern.data(), pattern.size()), static_cast<ssize_t>(pattern.size()));
    Bytes got;
    // Asks for one byte more than was sent, so the timeout is the pass: 8 come back and the ninth
    // must not. A late block A after the 0x60 above would land in `got` as well.
    EXPECT_EQ(ReadBytes(fd_, pattern.size() + 1, got, Clock::now() + 300ms), ReadEnd::TimedOut);
    EXPECT_EQ(got, pattern);
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;  // "LINK" and "MEMORY" stand for the fixture's paths
    int status;
    const char* message;  // part of what standard error says
};

// Command lines that must be turned down before anything is served: the process ends by itself,
// without a signal, and leaves no link.
class SimulateRefuses : public SimulateProcess, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SimulateRefuses, WithAStatusAndAMessage) {
    const RefusalCase& c = GetParam();
    WriteFile(dir_ + "/short.dat", Bytes(10, 0));
    WriteFile(dir_ + "/taken", Bytes{'x'});
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
        // Only an argument that is exactly LINK, SHORT or TAKEN is swapped for a path; others,
        // such as "--memory=", go to the tool as they stand.
        args.push_back(a == "LINK"    ? link_
                       : a == "SHORT" ? dir_ + "/short.dat"
                       : a == "TAKEN" ? dir_ + "/taken"
                                      : a);
    }
    ASSERT_TRUE(Start(args));
    const auto status = WaitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), c.status);
    // Looks for a part of the message only, so its wording may change as long as it still names
    // the offending option or value.
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << Stderr();
    EXPECT_EQ(FileBytes(dir_ + "/taken"), Bytes{'x'}) << "a file in the link's place is kept";
    EXPECT_FALSE(std::filesystem::is_symlink(link_));
}

// Each of these is an error of usage, with status 2. The t.jsonl and m.dat named here are not
// created by the fixture, so the expected messages require the options to be checked before those
// files are looked for. The names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulateRefuses,
    testing::Values(
        RefusalCase{"NoLine", {}, 2, "--link PATH or --port DEVICE"},
        RefusalCase{"UnknownOption", {"--link", "LINK", "--baud", "9600"}, 2, "'baud'"},
        RefusalCase{"MissingValue", {"--link", "LINK", "--memory"}, 2, "'--memory'"},
        RefusalCase{"EmptyValue", {"--link", "LINK", "--memory="}, 2, "--memory needs a value"},
        RefusalCase{"ValueOfAFlag", {"--link", "LINK", "--loopback=yes"}, 2, "'--loopback'"},
        RefusalCase{"StrayArgument", {"--link", "LINK", "extra"}, 2, "'extra'"},
        RefusalCase{"FaultTimesNoNumber",
                    {"--link", "LINK", "--fault", "silent", "--fault-times", "two"},
                    2,
                    "'two'"},
        RefusalCase{"BothLines", {"--link", "LINK", "--port", "/dev/null"}, 2, "either"},
        RefusalCase{"UnknownFault", {"--link", "LINK", "--fault", "flaky"}, 2, "flaky"},
        RefusalCase{"UnknownDelivery", {"--link", "LINK", "--delivery", "fast"}, 2, "fast"},
        RefusalCase{"FaultOnNoCommand", {"--link", "LINK", "--fault-on", "62"}, 2, "62"},
        RefusalCase{"NegativeFaultTimes", {"--link", "LINK", "--fault-times", "-1"}, 2, "-1"},
        RefusalCase{"NegativePauseA", {"--link", "LINK", "--pause-a", "-5"}, 2, "-5"},
        RefusalCase{"PauseAInSeconds", {"--link", "LINK", "--pause-a", "0.5s"}, 2, "0.5s"},
        RefusalCase{"GapBTooLong", {"--link", "LINK", "--gap-b", "90000"}, 2, "90000"},
        RefusalCase{"PauseATwice",
                    {"--link", "LINK", "--pause-a", "0", "--pause-a", "5"},
                    2,
                    "more than once"},
        RefusalCase{"SpeedWithoutReplay", {"--link", "LINK", "--speed", "2"}, 2, "with --replay"},
        RefusalCase{"SpeedZero",
                    {"--link", "LINK", "--replay", "t.jsonl", "--speed", "0"},
                    2,
                    "from 0.01 to 100, not '0'"},
        RefusalCase{"ReplayWithAMemory",
                    {"--link", "LINK", "--replay", "t.jsonl", "--memory", "m.dat"},
                    2,
                    "no --memory"},
        RefusalCase{"ReplayWithAFault",
                    {"--link", "LINK", "--replay", "t.jsonl", "--fault", "silent"},
                    2,
                    "no --fault"},
        RefusalCase{"SecretsWithoutTrace", {"--link", "LINK", "--trace-secrets"}, 2, "--trace"}),
    [](const auto& p) { return std::string(p.param.name); });

// What the station could not do, word for word: all it says on standard error, status 1.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;  // "DIR" stands for the fixture's folder
    // Compared with all of standard error after DIR is filled in, so a second message would fail
    // the case as well.
    std::string said;               // the same
};

class SimulateFails : public SimulateProcess, public testing::WithParamInterface<FailureCase> {};

TEST_P(SimulateFails, SaysWhyAndEndsWithStatus1) {
    const FailureCase& c = GetParam();
    WriteFile(dir_ + "/short.dat", Bytes(10, 0));
    WriteFile(dir_ + "/taken", Bytes{'x'});
    std::filesystem::create_directory(dir_ + "/folder.dat");
    const std::string edited =
        "{\"format\":\"de4-wire-trace\",\"version\":1,\"password\":\"masked\"}\n"
        "{\"t\":10,\"ev\":\"cmd\",\"bytes\":\"2A\"}\n"
        "{\"t\":90,\"ev\":\"in\",\"bytes\":\"2AA\"}\n";
    WriteFile(dir_ + "/edited.jsonl", Bytes(edited.begin(), edited.end()));
    // Unlike the whole-word swap in the refusal cases, this replaces DIR inside longer texts, such
    // as "DIR/st" or an expected message. The 3 is the length of "DIR".
    const auto inDir = [this](std::string text) {
        for (std::size_t at; (at = text.find("DIR")) != std::string::npos;) {
            text.replace(at, 3, dir_);
        }
        return text;
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
        args.push_back(inDir(a));
    }
    ASSERT_TRUE(Start(args));
    const auto status = WaitExit();
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(Stderr(), inDir(c.said));
    EXPECT_EQ(FileBytes(dir_ + "/taken"), Bytes{'x'}) << "a file in the link's place is kept";
    EXPECT_FALSE(std::filesystem::is_symlink(dir_ + "/st"));
}

// The ("2A 60") in the last message is the tool's own example of the right form, not something
// taken from the trace.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulateFails,
    testing::Values(FailureCase{"ShortMemoryFile",
                                {"--link", "DIR/st", "--memory", "DIR/short.dat"},
                                "de4tool simulate: DIR/short.dat: Read beyond end of file.\n"},
                    FailureCase{"MemoryIsAFolder",
                                {"--link", "DIR/st", "--memory", "DIR/folder.dat"},
                                "de4tool simulate: DIR/folder.dat: File access denied.\n"},
                    FailureCase{
                        "LinkPathTaken",
                        {"--link", "DIR/taken"},
                        "de4tool simulate: DIR/taken: exists and is not a symbolic link; not "
                        "replacing it\n"},
                    FailureCase{"NoSuchTrace",
                                {"--link", "DIR/st", "--replay", "DIR/none.jsonl"},
                                "de4tool simulate: DIR/none.jsonl: File not found.\n"},
                    FailureCase{"TraceIsAMemoryFile",
                                {"--link", "DIR/st", "--replay", "DIR/short.dat"},
                                "de4tool simulate: DIR/short.dat: not a wire trace: line 1: not "
                                "a JSON object\n"},
                    FailureCase{"TraceEditedWrong",
                                {"--link", "DIR/st", "--replay", "DIR/edited.jsonl"},
                                "de4tool simulate: DIR/edited.jsonl: not a wire trace: line 3: "
                                "\"bytes\" is not hexadecimal bytes (\"2A 60\")\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// A memory file that can no longer be written is said, and the station serves on with
// what it was sent.
TEST_F(SimulateProcess, AMemoryItCannotKeepIsSaidAndServedOn) {
    WriteFile(memory_, RecordBytes(EmptySheetImage(), 1));
    ASSERT_TRUE(Start({"--link", link_, "--memory", memory_}));
    ASSERT_FALSE(FirstLine().empty());
    // Marked read-only: refused even to a privileged user.
    std::filesystem::permissions(memory_, std::filesystem::perms::owner_read);
    // The file was still writable when the station loaded it, so the start succeeds and only the
    // later save is refused.
    fd_ = OpenRaw(link_);
    ASSERT_GE(fd_, 0);
    const TParamImage image = SampleImage(0x21);
    Program(fd_, image);
    EXPECT_THAT(ReadBack(fd_), test::SameImage(image));
    // Equality, not a search: one programming gives one message, and reading back adds none.
    EXPECT_EQ(Stderr(), "de4tool simulate: " + memory_ + ": File access denied.\n");
    // The refused save must leave the old record whole, neither emptied nor half written, though
    // the station now serves the new image.
    EXPECT_EQ(FileBytes(memory_), RecordBytes(EmptySheetImage(), 1));
}

}  // namespace
}  // namespace de4
