// ServeStation in this process, on a line of the test's own: what it hands back when it
// cannot serve, and what it tells its caller while it serves until a stop signal.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "files/ParamFile.h"
#include "station/StationServer.h"
#include "support/MemoryFiles.h"

namespace de4 {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Generous: bounds a wait that normally ends within milliseconds.
constexpr auto kTimeout = 10s;

// Everything the server and the test share, under one lock: the line's two directions
// and what the server has reported.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;

    // Waits until `done` holds (under the lock); false when it did not in time.
    template <class Done>
    bool WaitFor(Done done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kTimeout, done);
    }
    void Change(const std::function<void()>& change) {
        {
            const std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
};

// A line that cannot be polled, fed and read by the test.
class TestLine final : public StationLine {
  public:
    explicit TestLine(Shared& shared) : shared_(shared) {}

    int refuseOpens = 0;  // how many opens fail before one succeeds
    int opens = 0;
    Bytes incoming;  // what the other end sent, not yet read
    Bytes sent;      // what the station wrote
    bool open = false;
    bool gone = false;

    bool Open(std::string& error) override {
        bool up = false;
        shared_.Change([&] {
            ++opens;
            up = refuseOpens == 0;
            refuseOpens = up ? 0 : refuseOpens - 1;
            open = up;
        });
        if (!up) {
            error = "no line here";
        }
        return up;
    }
    void Close() override {
        shared_.Change([&] { open = false; });
    }
    bool IsOpen() const override {
        const std::lock_guard lock(shared_.mutex);
        return open;
    }
    std::string Device() const override { return "/dev/test-line"; }
    int PollFd() const override { return -1; }
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override {
        const std::lock_guard lock(shared_.mutex);
        const std::size_t n = std::min(max, incoming.size());
        std::copy_n(incoming.begin(), n, buffer);
        incoming.erase(incoming.begin(), incoming.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    std::size_t Write(const std::uint8_t* data, std::size_t count) override {
        shared_.Change([&] { sent.insert(sent.end(), data, data + count); });
        return count;
    }
    bool Gone() override {
        const std::lock_guard lock(shared_.mutex);
        return std::exchange(gone, false);
    }

  private:
    Shared& shared_;
};

class TestReport final : public StationReport {
  public:
    explicit TestReport(Shared& shared) : shared_(shared) {}

    std::vector<std::string> serving;
    std::vector<std::string> linesBack;
    std::vector<std::pair<std::string, FileFailure>> notKept;
    std::vector<std::string> traced;

    void Serving(const std::string& device) override {
        shared_.Change([&] { serving.push_back(device); });
    }
    void LineBack(const std::string& device) override {
        shared_.Change([&] { linesBack.push_back(device); });
    }
    void MemoryNotKept(const std::string& path, const FileResult& result) override {
        shared_.Change([&] { notKept.emplace_back(path, result.failure); });
    }
    void Traced(const std::string& line) override {
        shared_.Change([&] { traced.push_back(line); });
    }

  private:
    Shared& shared_;
};

// Memory files whose saves the disk refuses.
class FullDisk final : public test::MemoryFiles {
  public:
    FileResult ReplaceContent(const std::string&, std::span<const std::uint8_t>) override {
        return FileResult::Fail(FileFailure::DiskFull, ENOSPC);
    }
};

class ServeStationTest : public testing::Test {
  protected:
    Shared shared;
    TestLine line{shared};
    TestReport report{shared};
    FullDisk files;
    StationServeOptions options;
};

TEST_F(ServeStationTest, ALineThatDoesNotComeUpIsTheEndAndNothingIsServed) {
    line.refuseOpens = 1;
    const StationEnd end = ServeStation(line, files, options, report);
    EXPECT_EQ(end.reason, StationEnd::Reason::LineFailed);
    EXPECT_EQ(end.error, "no line here");
    EXPECT_FALSE(end.Stopped());
    EXPECT_TRUE(report.serving.empty());
}

TEST_F(ServeStationTest, AnUnreadableMemoryIsTheEndBeforeTheLineIsTouched) {
    options.memoryPath = "short.dat";
    files.files["short.dat"] = Bytes(5, 0);
    const StationEnd end = ServeStation(line, files, options, report);
    EXPECT_EQ(end.reason, StationEnd::Reason::MemoryUnreadable);
    EXPECT_EQ(end.file.failure, FileFailure::ReadBeyondEnd);
    EXPECT_EQ(line.opens, 0);
}

// The whole life of a served station, stopped by a stop signal (SIGINT, as from the
// keyboard) to the thread that serves.
TEST_F(ServeStationTest, ServesUntilStoppedAndTellsWhatHappenedMeanwhile) {
    options.memoryPath = "station.dat";  // not there yet: the memory of an empty sheet
    options.trace = true;
    std::promise<pthread_t> serverThread;
    std::future<StationEnd> ended = std::async(std::launch::async, [&] {
        serverThread.set_value(::pthread_self());
        return ServeStation(line, files, options, report);
    });
    const pthread_t server = serverThread.get_future().get();
    ASSERT_TRUE(shared.WaitFor([&] { return !report.serving.empty(); }));
    EXPECT_EQ(report.serving, std::vector<std::string>{"/dev/test-line"});

    // Programming: the echo of each command, then the image taken, which the full disk
    // cannot keep.
    Bytes programming = {0x2A, 0xE8};
    programming.resize(2 + kImageSize, 0x11);
    shared.Change([&] { line.incoming = programming; });
    ASSERT_TRUE(shared.WaitFor([&] { return !report.notKept.empty() && line.sent.size() >= 2; }));
    shared.Change([&] {
        EXPECT_EQ(line.sent, (Bytes{0x2A, 0xE8}));
        EXPECT_EQ(report.notKept, (std::vector<std::pair<std::string, FileFailure>>{
                                      {"station.dat", FileFailure::DiskFull}}));
        // The port goes from under the station, and comes back after the pause.
        line.gone = true;
    });
    ASSERT_TRUE(shared.WaitFor([&] { return !report.linesBack.empty(); }));
    shared.Change([&] {
        EXPECT_EQ(report.linesBack, std::vector<std::string>{"/dev/test-line"});
        EXPECT_EQ(line.opens, 2);
    });

    ASSERT_EQ(::pthread_kill(server, SIGINT), 0);
    ASSERT_EQ(ended.wait_for(kTimeout), std::future_status::ready);
    EXPECT_TRUE(ended.get().Stopped());
    EXPECT_FALSE(line.open);
    const std::lock_guard lock(shared.mutex);
    ASSERT_GE(report.traced.size(), 4u);
    EXPECT_TRUE(report.traced.front().ends_with(" ms -- serving on /dev/test-line"))
        << report.traced.front();
    EXPECT_TRUE(report.traced[1].ends_with(" ms in  2A")) << report.traced[1];
    EXPECT_TRUE(report.traced.back().ends_with(" ms -- stopping")) << report.traced.back();
}

}  // namespace
}  // namespace de4
