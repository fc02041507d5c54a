// Parameter files whose folders and names are in any script: Cyrillic, Polish, and letters
// that no single-byte code page holds together with Cyrillic. On Windows the names go to
// the system as UTF-16, whatever the ANSI code page is; a name that passed through it
// would come out as '?' (refused as "Invalid filename") or with its letters swapped for
// look-alikes ("Łódź" as "Lodz").
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "commands/Commands.h"
#include "files/FileTestSupport.h"
#include "files/ParamFile.h"
#include "platform/Arguments.h"
#include "platform/System.h"
#include "sheet/SheetTesting.h"

namespace de4 {
namespace {

// The name as the file system sees it, not through the code under test.
std::filesystem::path OnDisk(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

struct NameRow {
    const char* name;
    const char* folder;  // UTF-8
    const char* file;    // UTF-8
};

class UnicodeNames : public ::testing::TestWithParam<NameRow> {
  protected:
    // The folder below the scratch folder, made, and the file's name in it, as the file
    // layer takes names (what NativeName gives for the text of a command line).
    std::string MadeFolder() {
        const QString folder =
            NameText(dir_.Path().string()) + '/' + QString::fromUtf8(GetParam().folder);
        EXPECT_TRUE(QDir().mkpath(folder));
        return NativeName(folder);
    }
    std::string FileIn(const std::string& folder) {
        return NativeName(NameText(folder) + '/' + QString::fromUtf8(GetParam().file));
    }
    std::filesystem::path FileOnDisk() const {
        return dir_.Path() / OnDisk(GetParam().folder) / OnDisk(GetParam().file);
    }

    test::TempDir dir_;
    std::unique_ptr<FileAccess> files_ = MakeSystemFileAccess();
};

TEST_P(UnicodeNames, RecordIsWrittenUnderItsOwnNameAndReadBack) {
    const std::string path = FileIn(MadeFolder());
    const TParamFileRecord record = RecordOfImage(test::DistinctImage(7), Band::VHF);
    ASSERT_EQ(SaveRecord(*files_, path, record).Message(), "");

    // On disk under the very name given, with the record's 31 bytes.
    ASSERT_TRUE(std::filesystem::is_regular_file(FileOnDisk()));
    std::ifstream in(FileOnDisk(), std::ios::binary);
    const test::Bytes onDisk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(onDisk, test::Bytes(record.bytes.begin(), record.bytes.end()));

    TParamFileRecord back;
    ASSERT_EQ(ReadParamFile(*files_, path, back).Message(), "");
    EXPECT_EQ(back.bytes, record.bytes);
}

TEST_P(UnicodeNames, FailuresAreToldByWhatIsTrueOfTheName) {
    const std::string folder = MadeFolder();
    TParamFileRecord out;
    // A missing file in a folder that is there is not found; in a folder that is not
    // there, the name is wrong.
    EXPECT_EQ(ReadParamFile(*files_, FileIn(folder), out).failure, FileFailure::FileNotFound);
    EXPECT_EQ(ReadParamFile(*files_, FileIn(FileIn(folder)), out).failure,
              FileFailure::InvalidFilename);
    // A file marked read-only is not replaced, and loads.
    const std::string path = FileIn(folder);
    ASSERT_TRUE(
        SaveRecord(*files_, path, RecordOfImage(test::DistinctImage(8), Band::HF)).Succeeded());
    ASSERT_TRUE(QFile::setPermissions(NameText(path), QFileDevice::ReadOwner));
    EXPECT_EQ(SaveRecord(*files_, path, RecordOfImage(test::DistinctImage(7), Band::VHF)).failure,
              FileFailure::AccessDenied);
    EXPECT_TRUE(ReadParamFile(*files_, path, out).Succeeded());
    EXPECT_EQ(out.BandByte(), kBandByteHF);
    QFile::setPermissions(NameText(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

INSTANTIATE_TEST_SUITE_P(Files, UnicodeNames,
                         ::testing::Values(NameRow{"Cyrillic", "Станції", "Радіостанція №1.dat"},
                                           NameRow{"Polish", "Łódź", "Zażółć gęślą.dat"},
                                           NameRow{"Cp1251Foreign", "Ελληνικά 日本", "ستة Ω.dat"}),
                         test::RowName());

}  // namespace
}  // namespace de4
