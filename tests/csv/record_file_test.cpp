// A record from a file as the window's "ЧИТАННЯ", its comparison and `de4tool diff` read
// one: a .dat record with its faults, or the first row of a sheet table through the
// sheet's cell rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/Commands.h"
#include "csv/RecordFile.h"
#include "csv/SheetCsv.h"
#include "sheet/SheetTesting.h"
#include "support/MemoryFiles.h"
#include "support/SheetFilling.h"

namespace de4::csv {
namespace {

using de4::PrintTo;

// The rows and the check build their records separately, so equal seeds must give equal images.
TParamFileRecord FilledRecord(int seed, Band band) {
    return RecordOfImage(test::SheetImage(seed), band);
}

// The sheet table of one row that saving the record as CSV writes.
std::string TableOf(const TParamFileRecord& record) {
    ParamSheet sheet;
    ResetSheet(sheet);
    ShowRecord(sheet, record);
    // The keys become the header and the cells the only row, so both lists must run in the same
    // order.
    return WriteTable({SheetKeys(), SheetCells(sheet)});
}

test::MemoryFiles::Bytes Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// One stored file and the outcome expected of it. The faults count only for a successful load; a
// failure is judged by its message.
struct FileCase {
    const char* name;
    std::string path;
    std::string content;  // nothing stored when empty
    bool succeeds;
    std::vector<RecordFault> faults;
    std::string message;  // Message(), "" on success
};

class LoadsARecordFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(LoadsARecordFile, AsReadingTheFileDoes) {
    const FileCase& c = GetParam();
    test::MemoryFiles files;
    if (!c.content.empty()) {
        files.files[c.path] = Bytes(c.content);
    }
    const RecordFromFile got = LoadRecordFile(files, c.path);
    EXPECT_EQ(got.Succeeded(), c.succeeds);
    EXPECT_EQ(got.Message(), c.message);
    if (c.succeeds) {
        // Every row that succeeds must therefore be made from seed 5 and the HF band; another
        // record would need an expectation of its own.
        EXPECT_EQ(got.loaded.record.bytes, FilledRecord(5, Band::HF).bytes);
        EXPECT_EQ(got.loaded.faults, c.faults);
    }
}

// Built from a pair of iterators, so zero bytes inside the record do not end the string.
std::string DatOf(const TParamFileRecord& record) {
    return {record.bytes.begin(), record.bytes.end()};
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadsARecordFile,
    ::testing::Values(
        FileCase{"Dat", "a.dat", DatOf(FilledRecord(5, Band::HF)), true, {}, ""},
        FileCase{"DatLongerThanARecord",
                 "a.dat",
                 DatOf(FilledRecord(5, Band::HF)) + "\n",
                 true,
                 {RecordFault::LongerThanRecord},
                 ""},
        FileCase{"DatMissing", "a.dat", "", false, {}, "File not found"},
        FileCase{"DatTooShort", "a.dat", "0123456789", false, {}, "Read beyond end of file"},
        FileCase{"Table", "a.csv", TableOf(FilledRecord(5, Band::HF)), true, {}, ""},
        FileCase{"TableInCapitals", "A.CSV", TableOf(FilledRecord(5, Band::HF)), true, {}, ""},
        FileCase{"TableMissing", "a.csv", "", false, {}, "File not found"},
        FileCase{"TableWithAValueTheChecksWouldWipe",
                 "a.csv",
                 "squelch,power\n9,1\n",
                 false,
                 {},
                 "line 2, column 1 (squelch): '9' is outside 0..7"},
        FileCase{"TableOfAnUnknownColumn",
                 "a.csv",
                 "squelch,colour\n1,red\n",
                 false,
                 {},
                 "line 1, column 2 (colour): unknown column"},
        FileCase{
            "TableWithoutARow", "a.csv", "squelch,power\n", false, {}, "the table has no row"}),
    test::RowName());

}  // namespace
}  // namespace de4::csv
