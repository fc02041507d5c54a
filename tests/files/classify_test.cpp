// The sorting of a platform's file error into the failure set, rule by rule and in its
// order, against a file access that answers for the path what each row says is true of
// it. (file_failure_test.cpp sorts the same errors against real paths.)
#include <gtest/gtest.h>

#include <cerrno>

#include "files/FileAccess.h"
#include "sheet/SheetTesting.h"

namespace de4 {
namespace {

using Kind = PathState::Kind;

// Knows one thing of every path: the state it was given.
class StatedFiles final : public FileAccess {
  public:
    explicit StatedFiles(PathState state) : state_(state) {}

    FileResult ReadPrefix(const std::string&, std::size_t, std::vector<std::uint8_t>&) override {
        return FileResult::Fail(FileFailure::IoError, EIO);
    }
    FileResult ReplaceContent(const std::string&, std::span<const std::uint8_t>) override {
        return FileResult::Fail(FileFailure::IoError, EIO);
    }
    PathState StateOf(const std::string&) const override { return state_; }

  private:
    PathState state_;
};

PathState Missing(int error = ENOENT) {
    return {Kind::Missing, error, false, false, false};
}
PathState MissingWithItsFolder() {
    return {Kind::Missing, ENOENT, false, true, false};
}
PathState OnAMissingDrive() {
    return {Kind::Missing, ENOENT, false, true, true};
}
PathState AFile(bool readOnly = false) {
    return {Kind::File, 0, readOnly, false, false};
}
PathState AFolder() {
    return {Kind::Folder, 0, false, false, false};
}

struct ClassifyRow {
    const char* name;
    PathState state;
    FileStep step;
    int osError;
    const char* path;
    FileFailure failure;
    const char* message;
};

class Classify : public testing::TestWithParam<ClassifyRow> {};

TEST_P(Classify, SortsByTheErrorThenByThePath) {
    const ClassifyRow& row = GetParam();
    const StatedFiles files(row.state);
    const FileResult result = ClassifyFileError(files, row.step, row.osError, row.path);
    EXPECT_EQ(result.failure, row.failure);
    EXPECT_EQ(result.osError, row.osError);
    EXPECT_EQ(result.Message(), row.message);
}

constexpr auto kRead = FileStep::OpenForReading;
constexpr auto kCreate = FileStep::OpenForWriting;
constexpr auto kWrite = FileStep::Write;
using F = FileFailure;

INSTANTIATE_TEST_SUITE_P(
    Rules, Classify,
    testing::Values(
        ClassifyRow{"EmptyName", AFile(), kRead, 0, "", F::InvalidFilename, "Invalid filename"},
        ClassifyRow{"NameTooLong", AFile(), kRead, ENAMETOOLONG, "s.dat", F::InvalidFilename,
                    "Invalid filename"},
        // The error numbers that say it all come before anything the path says.
        ClassifyRow{"DescriptorsUsedUpOnAMissingDrive", OnAMissingDrive(), kRead, EMFILE,
                    "Q:\\s.dat", F::TooManyOpenFiles, "Too many open files"},
        ClassifyRow{"SystemFileTableFull", AFile(), kRead, ENFILE, "s.dat", F::TooManyOpenFiles,
                    "Too many open files"},
        ClassifyRow{"NoRoomInAFolder", AFolder(), kCreate, ENOSPC, "s.dat", F::DiskFull,
                    "Disk full"},
        ClassifyRow{"FileTooLarge", AFile(), kWrite, EFBIG, "s.dat", F::DiskFull, "Disk full"},
        // Then the path, the drive first.
        ClassifyRow{"DriveNotThere", OnAMissingDrive(), kRead, ENOENT, "Q:\\s.dat", F::InvalidDrive,
                    "Invalid drive"},
        ClassifyRow{"FolderWhateverTheError", AFolder(), kRead, EINVAL, "s.dat", F::AccessDenied,
                    "File access denied"},
        ClassifyRow{"ReadOnlyFileWritten", AFile(true), kCreate, EINVAL, "s.dat", F::AccessDenied,
                    "File access denied"},
        ClassifyRow{"ReadOnlyFileRead", AFile(true), kRead, EIO, "s.dat", F::IoError,
                    "I/O error 5"},
        ClassifyRow{"FolderOfTheFileMissing", MissingWithItsFolder(), kCreate, EINVAL, "a/s.dat",
                    F::InvalidFilename, "Invalid filename"},
        ClassifyRow{"PathThroughAFile", Missing(ENOTDIR), kRead, EINVAL, "f/s.dat",
                    F::InvalidFilename, "Invalid filename"},
        ClassifyRow{"LoopOfLinks", Missing(ELOOP), kRead, ELOOP, "s.dat", F::InvalidFilename,
                    "Invalid filename"},
        ClassifyRow{"MissingFileRead", Missing(), kRead, EINVAL, "s.dat", F::FileNotFound,
                    "File not found"},
        // A new name: the path says nothing, the error number decides.
        ClassifyRow{"NewNameRefused", Missing(), kCreate, EACCES, "s.dat", F::AccessDenied,
                    "File access denied"},
        ClassifyRow{"NewNameOnAReadOnlyMedium", Missing(), kCreate, EROFS, "s.dat", F::AccessDenied,
                    "File access denied"},
        ClassifyRow{"NewNameUnknownError", Missing(), kCreate, EINVAL, "s.dat", F::IoError,
                    "I/O error 22"},
        // A folder of the path this user may not look into.
        ClassifyRow{"PathNotSearchable", Missing(EACCES), kRead, EACCES, "s.dat", F::AccessDenied,
                    "File access denied"},
        ClassifyRow{"ShortWrite", AFile(), kWrite, 0, "s.dat", F::DiskFull, "Disk full"},
        // The file went between the failing call and the look at it.
        ClassifyRow{"GoneWhileReading", AFile(), kRead, ENOENT, "s.dat", F::FileNotFound,
                    "File not found"},
        ClassifyRow{"GoneWhileWriting", AFile(), kWrite, ENOENT, "s.dat", F::InvalidFilename,
                    "Invalid filename"},
        ClassifyRow{"DeviceError", AFile(), FileStep::Read, EIO, "s.dat", F::IoError,
                    "I/O error 5"}),
    test::RowName());

}  // namespace
}  // namespace de4
