#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/DeviceHolders.h"
#include "platform/PtyDevices_unix.h"
#include "platform/SerialSystem.h"

namespace de4 {
namespace {

bool IsNumber(const char* text) {
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
    }
    return true;
}

// The names in `folder` that are numbers (the processes in /proc, the descriptors in
// /proc/<pid>/fd). Nothing when the folder cannot be read.
std::optional<std::vector<std::string>> NumberedEntries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsNumber(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    return names;
}

std::string ProcessFolder(const std::string& proc, long pid) {
    return proc + "/" + std::to_string(pid);
}

std::string ProgramName(const std::string& proc, long pid) {
    std::ifstream comm(ProcessFolder(proc, pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Whether process `pid` runs. In the machine's own process folder a signal 0 asks the
// system, which also knows the processes the folder may hide (another user's, where
// /proc is mounted with hidepid); a test's tree holds just the processes it shows.
bool ProcessRuns(const std::string& proc, long pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    if (proc == kProcFolder) {
        return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
    }
    struct stat st {};
    return ::stat(ProcessFolder(proc, pid).c_str(), &st) == 0;
}

// The device looked for in the processes' open files.
struct SoughtDevice {
    dev_t number = 0;  // the device's number
    dev_t nodeFileSystem = 0;
    ino_t node = 0;           // its node, which tells ptys of the same number apart
    std::optional<long> pty;  // its pty number, for a pty's slave
    dev_t ptmx = 0;           // the pty multiplexer, through which a master is open
};

// The character device `device` leads to, when it is one.
std::optional<SoughtDevice> LookFor(const std::string& device) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) {
        return std::nullopt;
    }
    SoughtDevice sought;
    sought.number = st.st_rdev;
    sought.nodeFileSystem = st.st_dev;
    sought.node = st.st_ino;
    sought.pty = PtyIndex(st.st_rdev);
    struct stat ptmx {};
    sought.ptmx = ::stat("/dev/ptmx", &ptmx) == 0 ? ptmx.st_rdev : 0;
    return sought;
}

// Whether the descriptor `fd` of process `pid` is the master of pty `index`: Linux shows a
// master as /dev/ptmx, with its pty's number as "tty-index" in the descriptor's fdinfo.
bool IsMasterOf(const std::string& proc, long pid, const std::string& fd, long index) {
    std::ifstream info(ProcessFolder(proc, pid) + "/fdinfo/" + fd);
    std::string key;
    while (info >> key) {
        if (key == "tty-index:") {
            long value = -1;
            info >> value;
            return value == index;
        }
    }
    return false;
}

// Whether process `pid` sees the same files as this one: a pty's number means a pty only
// among processes of one mount namespace. True where it cannot be told.
bool SameFileSystems(const std::string& proc, long pid) {
    struct stat theirs {};
    struct stat ours {};
    return ::stat((ProcessFolder(proc, pid) + "/ns/mnt").c_str(), &theirs) != 0 ||
           ::stat("/proc/self/ns/mnt", &ours) != 0 || theirs.st_ino == ours.st_ino;
}

// What one process has open of the sought device.
struct OpenedByProcess {
    bool line = false;    // the device itself (for a pty, its slave through its own node)
    bool farEnd = false;  // the master of the pty, from the same files as this process
};

// What process `pid` has open of `sought`; nothing when its open files cannot be looked
// at (another user's, or it has ended).
std::optional<OpenedByProcess> LookIntoProcess(const std::string& proc, long pid,
                                               const SoughtDevice& sought) {
    const std::string fdFolder = ProcessFolder(proc, pid) + "/fd";
    const auto fds = NumberedEntries(fdFolder);
    if (!fds) {
        return std::nullopt;
    }
    OpenedByProcess opened;
    bool master = false;
    for (const std::string& fd : *fds) {
        struct stat st {};
        const std::string entry = fdFolder + "/" + fd;
        if (::stat(entry.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) {
            continue;
        }
        // Each container may have a pty file system of its own, with the same device
        // numbers: a pty is the same only when its node is.
        opened.line |=
            st.st_rdev == sought.number &&
            (!sought.pty || (st.st_dev == sought.nodeFileSystem && st.st_ino == sought.node));
        master |= sought.pty && st.st_rdev == sought.ptmx && IsMasterOf(proc, pid, fd, *sought.pty);
    }
    opened.farEnd = master && SameFileSystems(proc, pid);
    return opened;
}

// The number of the process that took a lock file: its first line (blanks before it in
// the older ten-column form); 0 when it names none.
long LockFilePid(std::istream& in) {
    long pid = 0;
    return in >> pid ? pid : 0;
}

// Every name the device goes by: the one given, the device itself, and the stable links
// udev makes for it.
std::vector<std::string> NamesOf(const std::string& device) {
    std::vector<std::string> names{device};
    const std::string real = RealDevicePath(device);
    names.push_back(real);
    for (const char* folder : {"/dev/serial/by-id", "/dev/serial/by-path"}) {
        DIR* dir = ::opendir(folder);
        if (dir == nullptr) {
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string link = std::string(folder) + "/" + entry->d_name;
            if (entry->d_name[0] != '.' && RealDevicePath(link) == real) {
                names.push_back(link);
            }
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

DeviceUsers FindProcessesWithDevice(const std::string& device, const std::string& proc) {
    DeviceUsers users;
    const std::optional<SoughtDevice> sought = LookFor(device);
    const auto pids = NumberedEntries(proc);
    if (!sought || !pids) {
        return users;
    }
    const long self = static_cast<long>(::getpid());
    std::vector<long> sorted;
    for (const std::string& p : *pids) {
        sorted.push_back(std::strtol(p.c_str(), nullptr, 10));
    }
    std::sort(sorted.begin(), sorted.end());
    for (const long pid : sorted) {
        if (pid == self) {
            continue;
        }
        const std::optional<OpenedByProcess> opened = LookIntoProcess(proc, pid, *sought);
        if (!opened) {
            // A process that ended while we looked is no holder; one we may not look into
            // may be.
            struct stat st {};
            users.someUnseen |=
                ::stat((ProcessFolder(proc, pid) + "/fd").c_str(), &st) == 0 || errno == EACCES;
        } else if (opened->farEnd) {
            users.farEnd.push_back({pid, ProgramName(proc, pid)});
        } else if (opened->line) {
            users.processes.push_back({pid, ProgramName(proc, pid)});
        }
    }
    return users;
}

std::optional<ProcessWithDevice> FindLockHolder(const std::string& device,
                                                const std::string& proc) {
#if defined(__linux__)
    // A line per lock: "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF", the file named by
    // its file system's major:minor (hexadecimal) and its inode; "1: -> FLOCK ..." for
    // one waiting.
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) {
        return std::nullopt;
    }
    std::ifstream locks(proc + "/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, id;
        long pid = 0;
        if (!(fields >> number >> kind) || kind != "FLOCK" ||
            !(fields >> mode >> access >> pid >> id)) {
            continue;
        }
        unsigned fsMajor = 0, fsMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(id.c_str(), "%x:%x:%llu", &fsMajor, &fsMinor, &inode) == 3 &&
            fsMajor == major(st.st_dev) && fsMinor == minor(st.st_dev) && inode == st.st_ino) {
            return ProcessWithDevice{pid, ProgramName(proc, pid)};
        }
    }
#else
    (void)device;
    (void)proc;
#endif
    return std::nullopt;
}

bool ProgramRuns(const std::string& program, const std::string& proc) {
    const auto pids = NumberedEntries(proc);
    if (!pids) {
        return false;
    }
    for (const std::string& pid : *pids) {
        if (ProgramName(proc, std::strtol(pid.c_str(), nullptr, 10)) == program) {
            return true;
        }
    }
    return false;
}

std::string QtLockFilePath(const std::string& path) {
    static const char* const kFolders[] = {"/var/lock", "/etc/locks", "/var/spool/locks",
                                           "/var/spool/uucp", "/tmp"};
    for (const char* folder : kFolders) {
        if (::access(folder, R_OK | W_OK) == 0) {
            return std::string(folder) + "/" + LockFileName(path);
        }
    }
    return {};
}

std::vector<DeviceLockFile> FindDeviceLockFiles(const std::string& device,
                                                const std::vector<std::string>& folders,
                                                const std::string& proc) {
    std::vector<DeviceLockFile> found;
    std::vector<std::string> seen;  // /var/lock is often a link to /run/lock
    for (const std::string& folder : folders) {
        const std::string real = RealDevicePath(folder);
        if (std::find(seen.begin(), seen.end(), real) != seen.end()) {
            continue;
        }
        seen.push_back(real);
        for (const std::string& name : NamesOf(device)) {
            DeviceLockFile lock;
            lock.path = folder + "/" + LockFileName(name);
            std::ifstream in(lock.path);
            if (!in) {
                continue;
            }
            lock.pid = LockFilePid(in);
            lock.ownerRuns = ProcessRuns(proc, lock.pid);
            if (lock.ownerRuns) {
                lock.program = ProgramName(proc, lock.pid);
            }
            struct stat st {};
            lock.ownedByThisUser = ::stat(lock.path.c_str(), &st) == 0 && st.st_uid == ::getuid();
            found.push_back(lock);
        }
    }
    return found;
}

LockFileOwner TakeOverStaleLockFile(const std::string& lockFile, const std::string& device,
                                    const std::string& proc) {
    std::ifstream in(lockFile);
    if (lockFile.empty() || !in) {
        return {LockFileState::None, std::nullopt};
    }
    const long pid = LockFilePid(in);
    if (ProcessRuns(proc, pid)) {
        const std::optional<SoughtDevice> sought = LookFor(device);
        const std::optional<OpenedByProcess> opened =
            sought ? LookIntoProcess(proc, pid, *sought) : OpenedByProcess{};
        // Its open files unseen, a process that runs may hold the device: its lock stands.
        if (!opened || opened->line) {
            return {LockFileState::Held, ProcessWithDevice{pid, ProgramName(proc, pid)}};
        }
        // A process that runs without the device open took the dead owner's number.
    }
    return {::unlink(lockFile.c_str()) == 0 ? LockFileState::Removed : LockFileState::Stale,
            std::nullopt};
}

}  // namespace de4
