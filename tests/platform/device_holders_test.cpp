// Who holds a device: what each kind of process makes the port list and the port checks
// say, and what becomes of a lock file it left when another program opens the port. Over
// a tree that stands for /proc (the checks' own paths moved below a test root), with a
// real pty for the device, and over the real /proc with real processes.
#include <gtest/gtest.h>

#if defined(__linux__)

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DeviceHolders.h"
#include "platform/PortChecks.h"
#include "support/AsNobody.h"
#include "support/HeldDevice.h"
#include "support/PseudoTerminal.h"

namespace de4 {
namespace {

namespace fs = std::filesystem;

using test::AsNobody;
using test::PseudoTerminal;

// The number of the pty: 3 for /dev/pts/3.
long PtyNumber(const PseudoTerminal& pty) {
    return std::stol(pty.Slave().substr(pty.Slave().rfind('/') + 1));
}

std::string Names(const std::vector<ProcessWithDevice>& processes) {
    std::string text;
    for (const ProcessWithDevice& p : processes) {
        text += (text.empty() ? "" : ", ") + p.program + " " + std::to_string(p.pid);
    }
    return text.empty() ? "-" : text;
}

// What the port checks see, as one line.
std::string UsersText(const DeviceUsers& users) {
    return "line: " + Names(users.processes) + "; far end: " + Names(users.farEnd) +
           "; unseen: " + (users.someUnseen ? "yes" : "no");
}

// What a second opener made of the lock file, and whether the file is still there.
std::string LockText(const LockFileOwner& lock, const std::string& lockFile) {
    const bool kept = fs::exists(lockFile);
    switch (lock.state) {
        case LockFileState::None:
            return "none";
        case LockFileState::Removed:
            return kept ? "removed, but the file is there" : "removed";
        case LockFileState::Stale:
            return kept ? "stale, kept" : "stale, but the file is gone";
        case LockFileState::Held:
            return "held by " + (lock.owner ? Names({*lock.owner}) : "nobody named") +
                   (kept ? "" : ", but the file is gone");
    }
    return "?";
}

// A tree that stands for the system's root.
class FakeSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "de4-holders-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ::chmod(root_.c_str(), 0755);  // for a look as another user
        paths_ = SystemPaths::Below(root_);
        lockFolder_ = paths_.lockFolders.front();
        fs::create_directories(lockFolder_);
        fs::create_directories(paths_.proc);
        ASSERT_FALSE(pty_.Slave().empty()) << "no pty";
        lockFile_ = lockFolder_ + "/" + LockFileName(pty_.Slave());
    }
    void TearDown() override {
        std::error_code ignored;
        for (const std::string& folder : restricted_) {
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(root_, ignored);
    }

    // Writes `text` into `path` below the root, or makes it a link when `text` is
    // "-> TARGET".
    void Put(const std::string& path, const std::string& text) const {
        const fs::path file = root_ + path;
        fs::create_directories(file.parent_path());
        if (text.rfind("-> ", 0) == 0) {
            fs::create_symlink(text.substr(3), file);
        } else {
            std::ofstream(file) << text;
        }
    }
    // Leaves `folder` below the root with `mode`, which its owner may ignore: root does.
    void Restrict(const std::string& folder, mode_t mode) {
        ASSERT_EQ(::chmod((root_ + folder).c_str(), mode), 0) << folder;
        restricted_.push_back(root_ + folder);
    }

    PseudoTerminal pty_;
    std::string root_;
    SystemPaths paths_;
    std::string lockFolder_;
    std::string lockFile_;
    std::vector<std::string> restricted_;
};

// ---- One process of the tree, by kind, and the lock file it left. ----

struct HolderCase {
    const char* name;
    // The entries of the process below /proc/4245, "-> TARGET" for a link. DEVICE stands
    // for the pty's slave, OTHER_NODE for another node of the same device number (another
    // container's pty of that number), INDEX for the pty's number. None: no such process.
    std::vector<std::pair<std::string, std::string>> entries;
    const char* lockText;  // what the lock file holds; nullptr: there is none
    // A folder below the root that the one who looks may not read (or write), and looks
    // through another user's eyes where the test runs as root.
    const char* restricted;
    const char* users;  // what the port checks see
    const char* lock;   // what a second opener makes of the lock file
};

void PrintTo(const HolderCase& c, std::ostream* os) {
    *os << c.name;
}

class Holders : public FakeSystem, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(Holders, AreSeenAndKeepTheirLockFilesAsLongAsTheyMayHoldTheDevice) {
    const HolderCase& c = GetParam();
    const std::string otherNode = root_ + "/other-container/pts";
    for (auto [path, text] : c.entries) {
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"OTHER_NODE", otherNode},
              {"DEVICE", pty_.Slave()},
              {"INDEX", std::to_string(PtyNumber(pty_))}}) {
            if (const auto at = text.find(mark); at != std::string::npos) {
                text.replace(at, mark.size(), value);
            }
        }
        if (text.find(otherNode) != std::string::npos && !fs::exists(otherNode)) {
            struct stat st {};
            ASSERT_EQ(::stat(pty_.Slave().c_str(), &st), 0);
            fs::create_directories(fs::path(otherNode).parent_path());
            if (::mknod(otherNode.c_str(), S_IFCHR | 0600, st.st_rdev) != 0) {
                GTEST_SKIP() << "no device node can be made here";
            }
        }
        Put("/proc/4245/" + path, text);
    }
    if (c.lockText != nullptr) {
        Put(lockFile_.substr(root_.size()), c.lockText);
    }
    const std::string device = pty_.Slave();
    const std::string proc = paths_.proc;
    const std::string lockFile = lockFile_;
    const auto look = [device, proc, lockFile] {
        return UsersText(FindProcessesWithDevice(device, proc)) + " | " +
               LockText(TakeOverStaleLockFile(lockFile, device, proc), lockFile);
    };
    std::string seen;
    if (*c.restricted != '\0') {
        // A descriptors folder may not be read, a lock folder not written.
        Restrict(c.restricted, std::string(c.restricted).ends_with("/fd") ? 0 : 0555);
        seen = ::geteuid() == 0 ? AsNobody(look) : look();
    } else {
        seen = look();
    }
    EXPECT_EQ(seen, std::string(c.users) + " | " + c.lock);
}

const std::pair<std::string, std::string> kMinicom{"comm", "minicom\n"};
const std::pair<std::string, std::string> kStation{"comm", "de4tool\n"};
const char* const kLockOf4245 = "4245\nminicom\nhost\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Holders,
    ::testing::Values(
        HolderCase{"NoLockFile",
                   {kMinicom, {"fd/3", "-> DEVICE"}},
                   nullptr,
                   "",
                   "line: minicom 4245; far end: -; unseen: no",
                   "none"},
        HolderCase{"OwnerHoldsTheDevice",
                   {kMinicom, {"fd/3", "-> DEVICE"}},
                   kLockOf4245,
                   "",
                   "line: minicom 4245; far end: -; unseen: no",
                   "held by minicom 4245"},
        HolderCase{"OwnerHoldsItInTheOlderTenColumnForm",
                   {kMinicom, {"fd/7", "-> DEVICE"}},
                   "      4245\n",
                   "",
                   "line: minicom 4245; far end: -; unseen: no",
                   "held by minicom 4245"},
        HolderCase{
            "OwnerHasEnded", {}, kLockOf4245, "", "line: -; far end: -; unseen: no", "removed"},
        HolderCase{"LockNamesNoProcess",
                   {},
                   "garbage\n",
                   "",
                   "line: -; far end: -; unseen: no",
                   "removed"},
        // Its number was given to another program, which does not have the device open.
        HolderCase{"OwnerRunsWithAnotherDevice",
                   {kMinicom, {"fd/3", "-> /dev/null"}},
                   kLockOf4245,
                   "",
                   "line: -; far end: -; unseen: no",
                   "removed"},
        HolderCase{
            "OwnerIsTheVirtualStationAtTheFarEnd",
            {kStation, {"fd/5", "-> /dev/ptmx"}, {"fdinfo/5", "pos:\t0\ntty-index:\tINDEX\n"}},
            kLockOf4245,
            "",
            "line: -; far end: de4tool 4245; unseen: no",
            "removed"},
        HolderCase{"OwnerIsTheFarEndOfAnotherPty",
                   {kStation, {"fd/5", "-> /dev/ptmx"}, {"fdinfo/5", "tty-index:\t99999\n"}},
                   kLockOf4245,
                   "",
                   "line: -; far end: -; unseen: no",
                   "removed"},
        // Both ends open: the station's, not a user of the line for the checks; its lock
        // stands all the same.
        HolderCase{"OwnerHasBothEndsOpen",
                   {kStation,
                    {"fd/3", "-> DEVICE"},
                    {"fd/5", "-> /dev/ptmx"},
                    {"fdinfo/5", "tty-index:\tINDEX\n"}},
                   kLockOf4245,
                   "",
                   "line: -; far end: de4tool 4245; unseen: no",
                   "held by de4tool 4245"},
        HolderCase{"OwnerHoldsAnotherContainersPtyOfTheSameNumber",
                   {kMinicom, {"fd/3", "-> OTHER_NODE"}},
                   kLockOf4245,
                   "",
                   "line: -; far end: -; unseen: no",
                   "removed"},
        // Another user's process, seen by one who is not root: it runs, and may hold the
        // device out of sight.
        HolderCase{"OwnerWhoseOpenFilesCannotBeSeen",
                   {kMinicom, {"fd/3", "-> DEVICE"}},
                   kLockOf4245,
                   "/proc/4245/fd",
                   "line: -; far end: -; unseen: yes",
                   "held by minicom 4245"},
        HolderCase{"EndedOwnersLockThatThisUserMayNotRemove",
                   {},
                   kLockOf4245,
                   "/run/lock",
                   "line: -; far end: -; unseen: no",
                   "stale, kept"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FakeSystem, ThisProcessIsNoOtherProgramButItsLockStands) {
    const std::string self = "/proc/" + std::to_string(::getpid());
    Put(self + "/comm", "me\n");
    Put(self + "/fd/3", "-> " + pty_.Slave());
    Put(lockFile_.substr(root_.size()), std::to_string(::getpid()) + "\n");
    EXPECT_EQ(UsersText(FindProcessesWithDevice(pty_.Slave(), paths_.proc)),
              "line: -; far end: -; unseen: no");
    EXPECT_EQ(LockText(TakeOverStaleLockFile(lockFile_, pty_.Slave(), paths_.proc), lockFile_),
              "held by me " + std::to_string(::getpid()));
}

// ---- The advisory lock, from <proc>/locks. ----

struct LockLineCase {
    const char* name;
    const char* locks;   // the file; FILE stands for the device node's "major:minor:inode"
    const char* holder;  // what FindLockHolder finds
};

void PrintTo(const LockLineCase& c, std::ostream* os) {
    *os << c.name;
}

class LockLines : public FakeSystem, public ::testing::WithParamInterface<LockLineCase> {};

TEST_P(LockLines, NameTheProcessThatHoldsTheDevicesFlock) {
    const LockLineCase& c = GetParam();
    struct stat st {};
    ASSERT_EQ(::stat(pty_.Slave().c_str(), &st), 0);
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    char other[64];
    std::snprintf(other, sizeof other, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino) + 1);
    std::string locks = c.locks;
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"OTHER", other}, {"FILE", file}}) {
        for (auto at = locks.find(mark); at != std::string::npos; at = locks.find(mark)) {
            locks.replace(at, mark.size(), value);
        }
    }
    Put("/proc/locks", locks);
    Put("/proc/4245/comm", "minicom\n");
    Put("/proc/4246/comm", "cu\n");
    const std::optional<ProcessWithDevice> holder = FindLockHolder(pty_.Slave(), paths_.proc);
    EXPECT_EQ(holder ? Names({*holder}) : "-", c.holder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockLines,
    ::testing::Values(
        LockLineCase{"FlockOfTheDevice", "1: FLOCK  ADVISORY  WRITE 4245 FILE 0 EOF\n",
                     "minicom 4245"},
        LockLineCase{"AfterLocksOfOtherFiles",
                     "1: POSIX  ADVISORY  WRITE 4246 OTHER 0 EOF\n"
                     "2: FLOCK  ADVISORY  WRITE 4246 OTHER 0 EOF\n"
                     "3: FLOCK  ADVISORY  WRITE 4245 FILE 0 EOF\n",
                     "minicom 4245"},
        LockLineCase{"OnlyAPosixLock", "1: POSIX  ADVISORY  WRITE 4245 FILE 0 EOF\n", "-"},
        LockLineCase{"OnlyOneWaiting", "1: -> FLOCK  ADVISORY  WRITE 4246 FILE 0 EOF\n", "-"},
        LockLineCase{"NoLocks", "", "-"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- The real /proc, with real processes. ----

TEST(RealProcesses, KeepTheLockOfAHolderThatRunsEvenUnseenAndGiveUpTheRest) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.Slave().empty());
    std::string folder = (fs::temp_directory_path() / "de4-real-lock-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    ::chmod(folder.c_str(), 0755);
    const std::string lockFile = folder + "/" + LockFileName(pty.Slave());
    const auto leave = [&lockFile](long pid) { std::ofstream(lockFile) << pid << "\nsleep\n"; };

    test::HeldDevice holder(pty.Slave());
    ASSERT_GT(holder.Pid(), 0);
    leave(holder.Pid());
    const std::string heldBySleep = "held by sleep " + std::to_string(holder.Pid());
    EXPECT_EQ(LockText(TakeOverStaleLockFile(lockFile, pty.Slave()), lockFile), heldBySleep);
    if (::geteuid() == 0) {
        // Another user may look neither into root's process nor at its open files.
        ::chmod(lockFile.c_str(), 0644);
        EXPECT_EQ(AsNobody([&] {
                      return UsersText(FindProcessesWithDevice(pty.Slave())).find("unseen: yes") !=
                                     std::string::npos
                                 ? LockText(TakeOverStaleLockFile(lockFile, pty.Slave()), lockFile)
                                 : "root's process was seen";
                  }),
                  heldBySleep);
    }

    test::HeldDevice other("/dev/null");
    ASSERT_GT(other.Pid(), 0);
    leave(other.Pid());
    EXPECT_EQ(LockText(TakeOverStaleLockFile(lockFile, pty.Slave()), lockFile), "removed");

    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    leave(ended);
    EXPECT_EQ(LockText(TakeOverStaleLockFile(lockFile, pty.Slave()), lockFile), "removed");

    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace de4

#endif  // __linux__
