// Kills a virtual station (SIGKILL, as a crash or a pulled cable would end it) at a chosen
// moment of an exchange, read from the station's --trace log as it is written: once it
// has sent an echo (of 0xE8 unless told otherwise) and then heard a given number of bytes. Watching
// the log rather than sleeping puts the kill at the same step however the machine is loaded.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace de4::test {

// Where in a programming run the station dies.
struct KillPoint {
    const char* name;
    int imageBytesHeard;  // image bytes the station has heard after its echo of 0xE8
    // How long after that the kill comes. The tool takes the echo once the line has been
    // quiet for 30 ms, and then pauses 200 ms before block A: 100 ms after the echo is
    // inside that pause, with room either side for a loaded machine.
    std::chrono::milliseconds later{0};
    // The station's trace line that starts the count (its end).
    const char* after = " ms out E8";
};

// The four moments after the echo of 0xE8: in the pause before block A, once block A has
// begun, once block A is whole (the 500 ms pause), once block B has begun.
inline constexpr KillPoint kKillPoints[] = {
    {"before_block_A", 0, std::chrono::milliseconds(100)},
    {"during_block_A", 1},
    {"between_blocks", 24},
    {"during_block_B", 25},
};

class StationKiller {
  public:
    // Watches `log` (the station's standard error with --trace) and kills `pid` at
    // `point`; then removes `link`, which a killed station leaves behind pointing at a pty
    // number the next pty opened anywhere may take.
    StationKiller(pid_t pid, std::string log, KillPoint point, std::string link)
        : thread_([this, pid, log = std::move(log), point, link = std::move(link)] {
              Watch(pid, log, point, link);
          }) {}
    ~StationKiller() {
        stop_ = true;
        thread_.join();
    }
    StationKiller(const StationKiller&) = delete;
    StationKiller& operator=(const StationKiller&) = delete;

    // True once the station has been killed.
    bool Killed() const { return killed_; }

  private:
    void Watch(pid_t pid, const std::string& log, KillPoint point, const std::string& link) {
        std::ifstream in;
        std::string pending;
        bool echoed = false;
        int heard = 0;
        while (!stop_) {
            if (!in.is_open()) {
                in.open(log);
            }
            std::string line;
            bool progressed = false;
            while (in.is_open() && std::getline(in, line)) {
                if (in.eof()) {  // a line still being written: read it whole next time
                    pending += line;
                    break;
                }
                line = pending + line;
                pending.clear();
                progressed = true;
                if (!echoed) {
                    echoed = line.ends_with(point.after);
                } else if (line.find(" ms in ") != std::string::npos) {
                    ++heard;
                }
                if (echoed && heard >= point.imageBytesHeard) {
                    std::this_thread::sleep_for(point.later);
                    ::kill(pid, SIGKILL);
                    std::error_code ignored;
                    std::filesystem::remove(link, ignored);
                    killed_ = true;
                    return;
                }
            }
            if (in.is_open()) {
                in.clear();  // past the end for now; the station writes more
            }
            if (!progressed) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<bool> killed_{false};
    std::thread thread_;
};

}  // namespace de4::test
