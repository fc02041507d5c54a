// A look at the system through the eyes of another user: the user and group 65534
// (nobody), who may open neither root's files nor look into root's processes.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>

namespace de4::test {

// Makes this process the user and group 65534 (nobody), without supplementary groups.
// False when it may not (only root may).
inline bool BecomeNobody() {
    const gid_t none[] = {65534};
    return ::setgroups(1, none) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// What `look` returns when it runs as nobody, in a child process; "cannot become nobody"
// when the child may not change its user (only root may).
inline std::string AsNobody(const std::function<std::string()>& look) {
    int answer[2];
    if (::pipe(answer) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        const std::string said = BecomeNobody() ? look() : "cannot become nobody";
        (void)!::write(answer[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(answer[0]);
    if (child > 0) {
        ::waitpid(child, nullptr, 0);
    }
    return said;
}

// A copy of the program `path` that nobody can run: a build inside a folder that other
// users may not enter (root's home) cannot be run from there by anyone else. The copy
// lies in a folder of its own under the system's temporary folder, both open to all, and
// goes with the object. Reachable() says whether nobody can in fact run it (a temporary
// folder inside a closed one cannot help).
class ProgramForAnyone {
  public:
    explicit ProgramForAnyone(const std::string& path) {
        namespace fs = std::filesystem;
        std::error_code error;
        dir_ = fs::temp_directory_path(error) /
               ("de4-for-anyone-" + std::to_string(std::random_device()()));
        path_ = (dir_ / fs::path(path).filename()).string();
        const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
        copied_ = fs::create_directory(dir_, error) && !error &&
                  (fs::permissions(dir_, open, error), !error) &&
                  fs::copy_file(path, path_, error) && !error &&
                  (fs::permissions(path_, open, error), !error) && CopyCatalogues(path, open);
    }
    ~ProgramForAnyone() {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    ProgramForAnyone(const ProgramForAnyone&) = delete;
    ProgramForAnyone& operator=(const ProgramForAnyone&) = delete;

    const std::string& Path() const { return path_; }

    // True when the copy is there and the user nobody may run it.
    bool Reachable() const {
        return copied_ && AsNobody([this] {
                              return ::access(path_.c_str(), X_OK) == 0 ? "yes" : "no";
                          }) == "yes";
    }

  private:
    // The program's catalogues, in "translations" beside it, go with it.
    bool CopyCatalogues(const std::string& path, std::filesystem::perms open) {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path catalogues = fs::path(path).parent_path() / "translations";
        if (!fs::is_directory(catalogues, error)) {
            return true;
        }
        const fs::path copy = dir_ / "translations";
        fs::copy(catalogues, copy, fs::copy_options::recursive, error);
        if (error) {
            return false;
        }
        fs::permissions(copy, open, error);
        for (const fs::directory_entry& e : fs::directory_iterator(copy, error)) {
            fs::permissions(e.path(), open, error);
        }
        return !error;
    }

    std::filesystem::path dir_;
    std::string path_;
    bool copied_ = false;
};

}  // namespace de4::test
