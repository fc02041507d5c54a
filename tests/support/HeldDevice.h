// A device really held by another process, for the tests of who holds a port.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace de4::test {

// A process that holds `device` open until it is ended: `sleep`, started with the device
// on its descriptor 3.
class HeldDevice {
  public:
    explicit HeldDevice(const std::string& device) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 3, device.c_str(),
                                         O_RDWR | O_NOCTTY | O_NONBLOCK, 0);
        char sleep[] = "sleep";
        char seconds[] = "60";
        char* argv[] = {sleep, seconds, nullptr};
        if (::posix_spawnp(&pid_, "sleep", &actions, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // Until its descriptor is there, nobody holds the device.
        const std::string fd = "/proc/" + std::to_string(pid_) + "/fd/3";
        for (int i = 0; i < 200 && !std::filesystem::exists(fd); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past exec
    }
    ~HeldDevice() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

}  // namespace de4::test
