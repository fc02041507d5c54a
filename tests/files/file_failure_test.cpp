// What a load or a save reports when the file system refuses, and what it leaves behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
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
using test::StateOf;
using test::TempDir;
using test::WriteFile;

TParamFileRecord SomeRecord() {
    TParamFileRecord record;
    record.SetImage(DistinctImage(21));
    record.SetBandByte(kBandByteVHF);
    return record;
}

// A folder with a sheet file, a folder inside and a read-only sheet file.
struct Scene {
    TempDir dir;
    Bytes plainContent = RecordBytes(DistinctImage(4), 1);
    Bytes readOnlyContent = RecordBytes(DistinctImage(8), 0);

    Scene() {
        WriteFile(dir / "plain.dat", plainContent);
        std::filesystem::create_directory(dir / "folder.dat");
        WriteFile(dir / "readonly.dat", readOnlyContent);
        ::chmod((dir / "readonly.dat").c_str(), 0444);
        std::filesystem::create_symlink("loop.dat", dir / "loop.dat");
    }

    // "" stays the empty name; anything else is taken inside the folder.
    std::string Path(const std::string& name) const { return name.empty() ? name : dir / name; }
};

const std::string kTooLong(300, 'n');

struct PathCase {
    const char* name;
    std::string file;
    FileFailure failure;
    const char* message;
};

TEST(ParamFileLoadFailure, PathsSortedByWhatIsTrueOfThem) {
    const PathCase cases[] = {
        {"missing file", "missing.dat", FileFailure::FileNotFound, "File not found"},
        {"missing folder", "nowhere/sheet.dat", FileFailure::InvalidFilename, "Invalid filename"},
        {"path runs through a file", "plain.dat/sheet.dat", FileFailure::InvalidFilename,
         "Invalid filename"},
        {"name too long", kTooLong + ".dat", FileFailure::InvalidFilename, "Invalid filename"},
        {"empty name", "", FileFailure::InvalidFilename, "Invalid filename"},
        {"folder chosen as the file", "folder.dat", FileFailure::AccessDenied,
         "File access denied"},
        {"a link to itself", "loop.dat", FileFailure::InvalidFilename, "Invalid filename"},
    };
    Scene scene;
    const auto files = MakeSystemFileAccess();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParamSheet sheet;
        sheet.FormCreate();
        LoadImage(sheet, DistinctImage(50));
        sheet.SetBand(Band::HF);
        const auto state = StateOf(sheet);
        Band band = Band::HF;
        const FileResult result = LoadParamFile(*files, scene.Path(c.file), sheet, band);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.Message(), c.message);
        EXPECT_EQ(StateOf(sheet), state);
        EXPECT_EQ(band, Band::HF);
    }
}

TEST(ParamFileSaveFailure, PathsSortedByWhatIsTrueOfThemAndNothingChanges) {
    const PathCase cases[] = {
        {"missing folder", "nowhere/sheet.dat", FileFailure::InvalidFilename, "Invalid filename"},
        {"path runs through a file", "plain.dat/sheet.dat", FileFailure::InvalidFilename,
         "Invalid filename"},
        {"name too long", kTooLong + ".dat", FileFailure::InvalidFilename, "Invalid filename"},
        {"empty name", "", FileFailure::InvalidFilename, "Invalid filename"},
        {"folder chosen as the file", "folder.dat", FileFailure::AccessDenied,
         "File access denied"},
        // Marked read-only by its mode bits, which hold even for a privileged user.
        {"read-only target", "readonly.dat", FileFailure::AccessDenied, "File access denied"},
        {"a link to itself", "loop.dat", FileFailure::InvalidFilename, "Invalid filename"},
    };
    Scene scene;
    const auto files = MakeSystemFileAccess();
    const auto names = scene.dir.Names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileResult result = WriteParamFile(*files, scene.Path(c.file), SomeRecord());
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.Message(), c.message);
        EXPECT_EQ(scene.dir.Names(), names);
        EXPECT_EQ(ReadFile(scene.dir / "plain.dat"), scene.plainContent);
        EXPECT_EQ(ReadFile(scene.dir / "readonly.dat"), scene.readOnlyContent);
        EXPECT_TRUE(std::filesystem::is_empty(scene.dir / "folder.dat"));
        EXPECT_TRUE(std::filesystem::is_symlink(scene.dir / "loop.dat"));
    }
}

// Permission bits bind only an unprivileged user, so these run in a child that gives up
// root first (opening a read-only file for writing too succeeds as root).
TEST(ParamFileLoad, ReadOnlyFileLoadsAndUnreadableOneIsRefused) {
    Scene scene;
    ::chmod(scene.dir.Path().c_str(), 0755);
    WriteFile(scene.dir / "secret.dat", scene.plainContent);
    ::chmod((scene.dir / "secret.dat").c_str(), 0000);
    const std::string readOnly = scene.dir / "readonly.dat";
    const std::string secret = scene.dir / "secret.dat";

    TParamFileRecord record;
    const FileResult loaded = InChild(BecomeUnprivileged, [&] {
        return ReadParamFile(*MakeSystemFileAccess(), readOnly, record);
    });
    EXPECT_TRUE(loaded.Succeeded()) << loaded.Message();
    EXPECT_TRUE(ReadParamFile(*MakeSystemFileAccess(), readOnly, record).Succeeded());
    EXPECT_EQ(Bytes(record.bytes.begin(), record.bytes.end()), scene.readOnlyContent);

    const FileResult refused = InChild(
        BecomeUnprivileged, [&] { return ReadParamFile(*MakeSystemFileAccess(), secret, record); });
    EXPECT_EQ(refused.failure, FileFailure::AccessDenied);
    EXPECT_EQ(refused.osError, EACCES);
}

TEST(ParamFileSaveFailure, ShortWriteIsDiskFullAndLeavesTheOldFileIntact) {
    TempDir dir;
    const std::string path = dir / "sheet.dat";
    const Bytes old = RecordBytes(DistinctImage(30), 0);
    WriteFile(path, old);
    // A file-size limit of 10 bytes: the first write stores 10 of the 31 and the rest is
    // refused with EFBIG (SIGXFSZ ignored so the child lives to report).
    const FileResult result = InChild(
        [] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{10, 10};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [&] { return WriteParamFile(*MakeSystemFileAccess(), path, SomeRecord()); });
    EXPECT_EQ(result.failure, FileFailure::DiskFull);
    EXPECT_EQ(result.Message(), "Disk full");
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"sheet.dat"}) << "the new content is dropped";
}

TEST(ParamFileFailure, NoDescriptorLeftIsTooManyOpenFiles) {
    TempDir dir;
    const std::string path = dir / "sheet.dat";
    const Bytes old = RecordBytes(DistinctImage(30), 1);
    WriteFile(path, old);
    // Lowers the descriptor limit to the lowest free descriptor: every one below it is in
    // use, so the next open fails with EMFILE.
    const auto exhaust = [] {
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
        return lowestFree > 0 && ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    };
    TParamFileRecord record;
    // One read and one save that work, before any limit: the sanitizer build checks the
    // dynamic type at each virtual call and needs descriptors to do so the first time;
    // afterwards it remembers the answer, in the children too.
    ASSERT_TRUE(ReadParamFile(*MakeSystemFileAccess(), path, record).Succeeded());
    ASSERT_TRUE(WriteParamFile(*MakeSystemFileAccess(), path, record).Succeeded());
    const FileResult load =
        InChild(exhaust, [&] { return ReadParamFile(*MakeSystemFileAccess(), path, record); });
    EXPECT_EQ(load.failure, FileFailure::TooManyOpenFiles);
    EXPECT_EQ(load.Message(), "Too many open files");
    const FileResult save = InChild(
        exhaust, [&] { return WriteParamFile(*MakeSystemFileAccess(), path, SomeRecord()); });
    EXPECT_EQ(save.failure, FileFailure::TooManyOpenFiles);
    EXPECT_EQ(ReadFile(path), old);
}

// Errors that a test cannot provoke on a real file, sorted against real paths.
TEST(ClassifyFileError, ErrorNumbersThatThePathDoesNotExplain) {
    Scene scene;
    const struct {
        const char* name;
        FileStep step;
        int osError;
        std::string file;
        FileFailure failure;
        const char* message;
    } cases[] = {
        {"device error reading", FileStep::Read, EIO, "plain.dat", FileFailure::IoError,
         "I/O error 5"},
        {"short write without an error", FileStep::Write, 0, "plain.dat", FileFailure::DiskFull,
         "Disk full"},
        {"no room to create", FileStep::OpenForWriting, ENOSPC, "new.dat", FileFailure::DiskFull,
         "Disk full"},
        {"quota reached", FileStep::Write, EDQUOT, "plain.dat", FileFailure::DiskFull, "Disk full"},
        {"folder refuses a new file", FileStep::OpenForWriting, EACCES, "new.dat",
         FileFailure::AccessDenied, "File access denied"},
        {"read-only medium", FileStep::OpenForWriting, EROFS, "plain.dat",
         FileFailure::AccessDenied, "File access denied"},
        {"system file table full", FileStep::OpenForReading, ENFILE, "plain.dat",
         FileFailure::TooManyOpenFiles, "Too many open files"},
        // The path decides over the error number: a missing file is missing, whatever
        // the platform said on the way.
        {"missing file, odd error", FileStep::OpenForReading, EINVAL, "missing.dat",
         FileFailure::FileNotFound, "File not found"},
        {"folder, odd error", FileStep::OpenForWriting, EINVAL, "folder.dat",
         FileFailure::AccessDenied, "File access denied"},
        {"new name, unknown error", FileStep::OpenForWriting, EINVAL, "new.dat",
         FileFailure::IoError, "I/O error 22"},
    };
    const auto files = MakeSystemFileAccess();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileResult result = ClassifyFileError(*files, c.step, c.osError, scene.Path(c.file));
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.Message(), c.message);
    }
}

// What the system's file access finds at each path of the scene.
TEST(SystemPathState, TellsWhatIsThereAndWhyNot) {
    using Kind = PathState::Kind;
    const struct {
        const char* name;
        std::string file;
        Kind kind;
        int error;
        bool readOnly;
        bool folderMissing;
    } cases[] = {
        {"plain file", "plain.dat", Kind::File, 0, false, false},
        // Marked read-only by its mode bits, which hold even for a privileged user.
        {"read-only file", "readonly.dat", Kind::File, 0, true, false},
        {"folder", "folder.dat", Kind::Folder, 0, false, false},
        {"missing file", "missing.dat", Kind::Missing, ENOENT, false, false},
        {"missing folder", "nowhere/sheet.dat", Kind::Missing, ENOENT, false, true},
        {"path runs through a file", "plain.dat/sheet.dat", Kind::Missing, ENOTDIR, false, true},
        {"name too long", kTooLong + ".dat", Kind::Missing, ENAMETOOLONG, false, false},
        {"a link to itself", "loop.dat", Kind::Missing, ELOOP, false, false},
    };
    Scene scene;
    const auto files = MakeSystemFileAccess();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PathState state = files->StateOf(scene.Path(c.file));
        EXPECT_EQ(state.kind, c.kind);
        EXPECT_EQ(state.error, c.error);
        EXPECT_EQ(state.readOnly, c.readOnly);
        EXPECT_EQ(state.folderMissing, c.folderMissing);
        EXPECT_FALSE(state.driveMissing);
    }
}

TEST(SystemPathState, AFileWritableByItsOwnerIsReadOnlyToOthers) {
    Scene scene;
    ::chmod(scene.dir.Path().c_str(), 0755);
    ::chmod((scene.dir / "plain.dat").c_str(), 0644);
    const std::string plain = scene.dir / "plain.dat";
    const FileResult asNobody = InChild(BecomeUnprivileged, [&] {
        return MakeSystemFileAccess()->StateOf(plain).readOnly
                   ? FileResult::Fail(FileFailure::AccessDenied)
                   : FileResult::Ok();
    });
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can ask as another user";
    }
    EXPECT_EQ(asNobody.failure, FileFailure::AccessDenied);
    EXPECT_FALSE(MakeSystemFileAccess()->StateOf(plain).readOnly);
}

}  // namespace
}  // namespace de4
