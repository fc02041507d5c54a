#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/DeviceHolders.h"

namespace de4 {
namespace {

std::optional<dev_t> DeviceNumber(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) {
        return std::nullopt;
    }
    return st.st_rdev;
}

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

std::string ProgramName(const std::string& proc, long pid) {
    std::ifstream comm(proc + "/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

bool ProcessRuns(const std::string& proc, long pid) {
    struct stat st {};
    return pid > 0 && ::stat((proc + "/" + std::to_string(pid)).c_str(), &st) == 0;
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Every name the device goes by: the one given, the device itself, and the stable links
// udev makes for it.
std::vector<std::string> NamesOf(const std::string& device) {
    std::vector<std::string> names{device};
    const std::string real = RealPath(device);
    names.push_back(real);
    for (const char* folder : {"/dev/serial/by-id", "/dev/serial/by-path"}) {
        DIR* dir = ::opendir(folder);
        if (dir == nullptr) {
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string link = std::string(folder) + "/" + entry->d_name;
            if (entry->d_name[0] != '.' && RealPath(link) == real) {
                names.push_back(link);
            }
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The number of the pty whose slave is `device` (3 for /dev/pts/3), when it is one.
std::optional<long> PtyIndex(dev_t device) {
#if defined(__linux__)
    const unsigned devMajor = major(device);
    if (devMajor >= 136 && devMajor <= 143) {
        return static_cast<long>((devMajor - 136) * 256 + minor(device));
    }
#else
    (void)device;
#endif
    return std::nullopt;
}

// Whether the descriptor `fd` of process `pid` is the master of pty `index`: Linux shows a
// master as /dev/ptmx, with its pty's number as "tty-index" in the descriptor's fdinfo.
bool IsMasterOf(const std::string& proc, long pid, const std::string& fd, long index) {
    std::ifstream info(proc + "/" + std::to_string(pid) + "/fdinfo/" + fd);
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
    return ::stat((proc + "/" + std::to_string(pid) + "/ns/mnt").c_str(), &theirs) != 0 ||
           ::stat("/proc/self/ns/mnt", &ours) != 0 || theirs.st_ino == ours.st_ino;
}

std::string LockFileName(const std::string& name) {
    std::string base = name.rfind("/dev/", 0) == 0 ? name.substr(5) : name;
    std::replace(base.begin(), base.end(), '/', '_');
    return "LCK.." + base;
}

}  // namespace

DeviceUsers FindProcessesWithDevice(const std::string& device, const std::string& proc) {
    DeviceUsers users;
    const std::optional<dev_t> number = DeviceNumber(device);
    const auto pids = NumberedEntries(proc);
    struct stat node {};
    if (!number || !pids || ::stat(device.c_str(), &node) != 0) {
        return users;
    }
    const long self = static_cast<long>(::getpid());
    const std::optional<long> pty = PtyIndex(*number);
    struct stat ptmxNode {};
    const dev_t ptmx = ::stat("/dev/ptmx", &ptmxNode) == 0 ? ptmxNode.st_rdev : 0;
    std::vector<long> sorted;
    for (const std::string& p : *pids) {
        sorted.push_back(std::strtol(p.c_str(), nullptr, 10));
    }
    std::sort(sorted.begin(), sorted.end());
    for (const long pid : sorted) {
        if (pid == self) {
            continue;
        }
        const std::string fdFolder = proc + "/" + std::to_string(pid) + "/fd";
        const auto fds = NumberedEntries(fdFolder);
        if (!fds) {
            // A process that ended while we looked is no holder; one we may not look into
            // may be.
            struct stat st {};
            users.someUnseen |= ::stat(fdFolder.c_str(), &st) == 0 || errno == EACCES;
            continue;
        }
        bool holds = false;
        bool master = false;
        for (const std::string& fd : *fds) {
            struct stat st {};
            const std::string entry = fdFolder + "/" + fd;
            if (::stat(entry.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) {
                continue;
            }
            // Each container may have a pty file system of its own, with the same device
            // numbers: a pty is the same only when its node is.
            holds |= st.st_rdev == *number &&
                     (!pty || (st.st_dev == node.st_dev && st.st_ino == node.st_ino));
            master |= pty && st.st_rdev == ptmx && IsMasterOf(proc, pid, fd, *pty);
        }
        if (master && SameFileSystems(proc, pid)) {
            users.farEnd.push_back({pid, ProgramName(proc, pid)});
        } else if (holds) {
            users.processes.push_back({pid, ProgramName(proc, pid)});
        }
    }
    return users;
}

std::vector<DeviceLockFile> FindDeviceLockFiles(const std::string& device,
                                                const std::vector<std::string>& folders,
                                                const std::string& proc) {
    std::vector<DeviceLockFile> found;
    std::vector<std::string> seen;  // /var/lock is often a link to /run/lock
    for (const std::string& folder : folders) {
        const std::string real = RealPath(folder);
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
            // The first line holds the number of the process that took it (blanks before
            // it in the older ten-column form).
            in >> lock.pid;
            if (!in) {
                lock.pid = 0;
            }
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

}  // namespace de4
