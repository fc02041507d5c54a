// What a load or a save does with paths that are not plain files in a writable folder:
// FIFOs, devices and links, names that are no valid text, a folder that takes no new
// file, and a file that belongs to someone else.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "files/ChildProcess.h"
#include "files/FileTestSupport.h"
#include "files/ParamFile.h"
#include "platform/System.h"

namespace de4 {
namespace {

using test::BecomeUnprivileged;
using test::Bytes;
using test::DistinctImage;
using test::InChild;
using test::ReadFile;
using test::RecordBytes;
using test::TempDir;
using test::WriteFile;

constexpr uid_t kNobody = 65534;

TParamFileRecord SomeRecord() {
    TParamFileRecord record;
    record.SetImage(DistinctImage(33));
    record.SetBandByte(kBandByteHF);
    return record;
}

const Bytes kSomeRecordBytes = RecordBytes(DistinctImage(33), kBandByteHF);

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A child that a blocking open would hang is killed after this many seconds, and then
// reports nothing, which fails the test.
bool WithAlarm() {
    ::alarm(10);
    return true;
}

// A folder holding one of each kind of thing that is not a regular file.
struct NotFiles {
    TempDir dir;
    bool haveDevice = false;

    NotFiles() {
        EXPECT_EQ(::mkfifo((dir / "fifo.dat").c_str(), 0666), 0);
        // A character device of our own (the null device's numbers), so that a fault
        // replaces this node and never the system's /dev/null. Creating one needs root.
        haveDevice = ::mknod((dir / "device.dat").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
        std::filesystem::create_symlink(dir / "fifo.dat", dir / "link-to-fifo.dat");
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = dir / "socket.dat";
        if (socketPath.size() < sizeof address.sun_path) {
            socketPath.copy(address.sun_path, socketPath.size());
            EXPECT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
        ::close(sock);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names = {"fifo.dat", "link-to-fifo.dat", "socket.dat"};
        if (haveDevice) {
            names.push_back("device.dat");
        }
        return names;
    }
};

TEST(ParamFileKinds, OnlyARegularFileIsLoadedAndNothingElseIsWaitedFor) {
    NotFiles scene;
    // Reading the system's own zero device through a link would give 31 bytes of zeros.
    std::filesystem::create_symlink("/dev/zero", scene.dir / "zeros.dat");
    std::vector<std::string> names = scene.Names();
    names.push_back("zeros.dat");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = scene.dir / name;
        const FileResult result = InChild(WithAlarm, [&] {
            TParamFileRecord record;
            return ReadParamFile(*MakeSystemFileAccess(), path, record);
        });
        EXPECT_EQ(result.failure, FileFailure::AccessDenied);
        EXPECT_EQ(result.Message(), "File access denied");
    }
}

TEST(ParamFileKinds, OnlyARegularFileOrANewNameIsSavedAndTheOtherKindsStay) {
    NotFiles scene;
    for (const std::string& name : scene.Names()) {
        SCOPED_TRACE(name);
        const std::string path = scene.dir / name;
        const mode_t kind = StatOf(path).st_mode & S_IFMT;
        const FileResult result = InChild(
            WithAlarm, [&] { return WriteParamFile(*MakeSystemFileAccess(), path, SomeRecord()); });
        EXPECT_EQ(result.failure, FileFailure::AccessDenied);
        EXPECT_EQ(StatOf(path).st_mode & S_IFMT, kind) << "still what it was";
    }
    EXPECT_TRUE(std::filesystem::is_fifo(scene.dir / "fifo.dat"));
}

TEST(ParamFileKinds, ALinkToAFileIsFollowedAndStaysALink) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sheets");
    WriteFile(dir / "sheets/real.dat", RecordBytes(DistinctImage(1), kBandByteVHF));
    std::filesystem::create_symlink("sheets/real.dat", dir / "link.dat");
    std::filesystem::create_symlink("link.dat", dir / "link-to-link.dat");
    const auto files = MakeSystemFileAccess();

    ASSERT_TRUE(WriteParamFile(*files, dir / "link-to-link.dat", SomeRecord()).Succeeded());
    EXPECT_EQ(ReadFile(dir / "sheets/real.dat"), kSomeRecordBytes);
    EXPECT_EQ(std::filesystem::read_symlink(dir / "link.dat"), "sheets/real.dat");
    EXPECT_EQ(std::filesystem::read_symlink(dir / "link-to-link.dat"), "link.dat");
    TParamFileRecord loaded;
    ASSERT_TRUE(ReadParamFile(*files, dir / "link.dat", loaded).Succeeded());
    EXPECT_EQ(loaded, SomeRecord());
}

TEST(ParamFileNames, ANameThatIsNoValidTextIsUsedByteForByte) {
    TempDir dir;
    // "Привіт.dat" in the Windows Cyrillic code page: not valid UTF-8.
    const std::string name = "\xCF\xF0\xE8\xE2\xB3\xF2.dat";
    const std::string path = dir / name;
    const auto files = MakeSystemFileAccess();
    ASSERT_TRUE(WriteParamFile(*files, path, SomeRecord()).Succeeded());
    EXPECT_EQ(dir.Names(), std::set<std::string>{name});
    EXPECT_EQ(ReadFile(path), kSomeRecordBytes);

    WriteFile(path, RecordBytes(DistinctImage(2), kBandByteVHF));
    TParamFileRecord loaded;
    ASSERT_TRUE(ReadParamFile(*files, path, loaded).Succeeded());
    EXPECT_EQ(Bytes(loaded.bytes.begin(), loaded.bytes.end()),
              RecordBytes(DistinctImage(2), kBandByteVHF));
}

TEST(ParamFileSave, AReplacedFileKeepsItsOwnerAndModeAndIsReplacedWhole) {
    TempDir dir;
    const std::string path = dir / "theirs.dat";
    WriteFile(path, RecordBytes(DistinctImage(3), kBandByteVHF));
    ::chmod(path.c_str(), 0640);
    const bool root = ::geteuid() == 0;
    if (root) {
        // Someone else's file, saved over by root.
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
    const struct stat before = StatOf(path);

    ASSERT_TRUE(WriteParamFile(*MakeSystemFileAccess(), path, SomeRecord()).Succeeded());
    const struct stat after = StatOf(path);
    EXPECT_EQ(ReadFile(path), kSomeRecordBytes);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file put in the old one's place";
    EXPECT_EQ(dir.Names(), std::set<std::string>{"theirs.dat"});
}

// Folders that do not let the user put a new file in the place of one the user may
// write; the file is then written where it is. The child that saves is nobody when the
// tests run as root, and the user running them otherwise.
TEST(ParamFileSave, WhereTheFolderRefusesAReplacementTheFileIsWrittenInPlace) {
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        mode_t folderMode;
        bool othersFile;  // the file belongs to someone other than the saver
    } rows[] = {
        // As root, a folder of root's and a file of nobody's; otherwise a folder of the
        // user's own without write permission.
        {"folder takes no new file", static_cast<mode_t>(root ? 0755 : 0555), false},
        // /tmp's way: anyone may create, no one may replace another's file.
        {"sticky folder, another's file", 01777, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.othersFile && !root) {
            continue;  // a file of another user's can be made only by root
        }
        TempDir dir;
        const std::string folder = dir / "shared";
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/sheet.dat";
        WriteFile(path, RecordBytes(DistinctImage(4), kBandByteVHF));
        ::chmod(path.c_str(), row.othersFile ? 0666 : 0644);
        ::chmod(dir.Path().c_str(), 0755);
        if (root && !row.othersFile) {
            ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        }
        ::chmod(folder.c_str(), row.folderMode);
        const struct stat before = StatOf(path);

        const FileResult saved = InChild(BecomeUnprivileged, [&] {
            return WriteParamFile(*MakeSystemFileAccess(), path, SomeRecord());
        });
        EXPECT_TRUE(saved.Succeeded()) << saved.Message();
        const struct stat after = StatOf(path);
        EXPECT_EQ(ReadFile(path), kSomeRecordBytes);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written where it is";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::set<std::string>{"sheet.dat"}) << "nothing left beside it";

        if (!row.othersFile) {
            // A new name there is still refused.
            const FileResult created = InChild(BecomeUnprivileged, [&] {
                return WriteParamFile(*MakeSystemFileAccess(), folder + "/new.dat", SomeRecord());
            });
            EXPECT_EQ(created.failure, FileFailure::AccessDenied);
        }
        ::chmod(folder.c_str(), 0755);
    }
}

}  // namespace
}  // namespace de4
