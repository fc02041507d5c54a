// Saving a sheet to a .dat file and loading it back, on real files.
#include <gtest/gtest.h>

#include "commands/Commands.h"
#include "files/FileTestSupport.h"
#include "files/ParamFile.h"
#include "image/Codec.h"
#include "platform/System.h"
#include "support/Matchers.h"

namespace de4 {
namespace {

using test::Bytes;
using test::DistinctImage;
using test::ReadFile;
using test::RecordBytes;
using test::StateAfterLoading;
using test::StateOf;
using test::TempDir;
using test::WriteFile;

// A sheet filled as a technician would type it: masked texts with their blanks, a
// password, tone calls in both groups.
void FillTyped(ParamSheet& sheet) {
    sheet.FormCreate();
    // Each pair is the row's column 1 and column 2, the latter being the transmit cell. All twelve
    // values are multiples of 25, so the 25 kHz grid check made on saving has nothing to wipe.
    const char* channels[6][2] = {{"151725", "151750"}, {"151825", "151825"}, {"152000", "152025"},
                                  {"153400", "153400"}, {"155000", "155000"}, {"155975", "155950"}};
    for (int row = 1; row <= 6; ++row) {
        // The array counts from 0 and the grid from 1, so channels[0] fills row 1.
        sheet.StringGrid1.SetCells(1, row, channels[row - 1][0]);
        sheet.StringGrid1.SetCells(2, row, channels[row - 1][1]);
    }
    // Rows 1 and 4 stay within their limits of 7 and 6, so saving keeps them. The trailing blanks
    // matter: row 7's "3 " comes back from a load as "3.0", so a loaded sheet is not text for text
    // what was typed.
    const char* settings[9] = {"3", "7", "5", "2", "10", "60 ", "3 ", "6  ", "123456"};
    for (int row = 1; row <= 9; ++row) {
        sheet.StringGrid2.SetCells(1, row, settings[row - 1]);
    }
    for (int box : {1, 3, 6, 8}) {
        sheet.SetChecked(box, true);
    }
}

TEST(ParamFileRoundTrip, SavedSheetLoadsBackWithItsBandAsTheImageCycleGives) {
    const struct {
        const char* name;
        Band band;
        std::uint8_t bandByte;
    } cases[] = {{"VHF", Band::VHF, 1}, {"HF", Band::HF, 0}};
    TempDir dir;
    const auto files = MakeSystemFileAccess();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParamSheet saved;
        FillTyped(saved);
        saved.SetBand(c.band);
        // This may edit the sheet it is given: out-of-range cells are emptied and blanks cut. The
        // expected image is therefore built from a second sheet with the same typing, not from
        // this one.
        const TParamFileRecord record = RecordFromSheet(saved);
        const std::string path = dir / (std::string(c.name) + ".dat");
        ASSERT_TRUE(WriteParamFile(*files, path, record).Succeeded());

        // On disk: the image byte for byte, then the band byte, and nothing more.
        ParamSheet encoded;
        FillTyped(encoded);
        const TParamImage image = BuildImage(encoded);
        // The typed values all pass the range checks, so a plain BuildImage without those checks
        // must give the same 30 bytes; the band byte makes 31.
        EXPECT_EQ(ReadFile(path), RecordBytes(image, c.bandByte));

        // Loading into a sheet that showed something else (and the other band).
        ParamSheet loaded;
        loaded.FormCreate();
        LoadImage(loaded, DistinctImage(3));
        loaded.SetBand(c.band == Band::VHF ? Band::HF : Band::VHF);
        // Starts as the opposite of the saved band, so a load that forgot to set it would fail the
        // next check.
        Band band = loaded.ChosenBand();
        ASSERT_TRUE(LoadParamFile(*files, path, loaded, band).Succeeded());
        EXPECT_EQ(band, c.band);
        EXPECT_NE(loaded.ChosenBand(), c.band) << "the band switch belongs to the window";
        loaded.SetBand(band);
        // The expected state comes from showing the image on a fresh sheet, because the typed
        // texts are reformatted on the way. The band has to be set first, as it is part of the
        // compared state.
        EXPECT_EQ(StateOf(loaded), StateAfterLoading(image, c.band));
        EXPECT_EQ(loaded.StringGrid2.Cells(1, 9), "123456");
        EXPECT_EQ(loaded.StringGrid2.Cells(1, 7), "3.0");
    }
}

TEST(ParamFileSave, RunsTheRangeChecksBeforeBuildingAndSetsTheBandByte) {
    ParamSheet sheet;
    FillTyped(sheet);
    sheet.StringGrid2.SetCells(1, 1, "8");  // squelch above 7
    sheet.StringGrid2.SetCells(1, 4, "7");  // ОК number above 6
    // The user last edited channel 2's transmit cell and left it off the 25 kHz grid.
    sheet.StringGrid1GetEditMask(2, 2);
    // 151730 lies 5 above 151725, the nearest multiple of 25, so the save wipes the cell to three
    // blanks.
    sheet.StringGrid1.SetCells(2, 2, "151730");
    sheet.SetBand(Band::HF);

    // The checks change the visible sheet as well as the record, so the cells are examined after
    // this call. The image must be built from the emptied cells, not from the 8 and 7 typed above.
    const TParamFileRecord record = RecordFromSheet(sheet);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 1), "");
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 4), "");
    EXPECT_EQ(sheet.StringGrid1.Cells(2, 2), "   ");
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 8), "6") << "the blank cut of the build";
    const TParamImage image = record.Image();
    EXPECT_EQ(image[15], 0x00);
    EXPECT_EQ(image[19], 0x00);
    EXPECT_EQ(image[3], 0x4B) << "a wiped channel cell counts as 0 kHz";
    EXPECT_EQ(image[kOffsetChecksumA], ComputeChecksumA(image));
    EXPECT_EQ(record.BandByte(), kBandByteHF);
}

TEST(ParamFileSave, ReplacesAnExistingLongerFileWithExactlyTheRecord) {
    TempDir dir;
    const std::string path = dir / "old.dat";
    // Twice the record's 31 bytes: overwriting without dropping the old content would leave 31
    // bytes of 0xEE at the end.
    WriteFile(path, Bytes(62, 0xEE));
    TParamFileRecord record;
    record.SetImage(DistinctImage(1));
    record.SetBandByte(1);
    ASSERT_TRUE(WriteParamFile(*MakeSystemFileAccess(), path, record).Succeeded());
    EXPECT_EQ(ReadFile(path), RecordBytes(DistinctImage(1), 1));
    EXPECT_EQ(dir.Names(), std::set<std::string>{"old.dat"}) << "no temporary file is left";
}

TEST(ParamFileLoad, TakesTheFirst31BytesAsTheyAre) {
    TParamImage badSums = DistinctImage(5);
    // The cast wraps 255 + 1 to 0, so the stored byte differs from the sum just computed whatever
    // that sum is.
    badSums[kOffsetChecksumA] = static_cast<std::uint8_t>(ComputeChecksumA(badSums) + 1);
    badSums[kOffsetChecksumB] = static_cast<std::uint8_t>(ComputeChecksumB(badSums) ^ 0xFF);
    // DistinctImage(5) had 5 + 7 * 24 = 173 here.
    badSums[24] = 0;  // a fixed byte the station expects to be 10
    // The two records differ in image and in band: byte 2 reads as HF, the second record's 1 as
    // VHF. Taking the wrong one shows in both.
    Bytes twoRecords = RecordBytes(DistinctImage(9), 2);
    const Bytes second = RecordBytes(DistinctImage(40), 1);
    twoRecords.insert(twoRecords.end(), second.begin(), second.end());

    // Bytes 2 and 0xFF show that VHF means exactly 1, not any nonzero value.
    const struct {
        const char* name;
        Bytes content;
        TParamImage image;
        Band band;
    } cases[] = {
        {"band byte 1 is VHF", RecordBytes(DistinctImage(2), 1), DistinctImage(2), Band::VHF},
        {"band byte 0 is HF", RecordBytes(DistinctImage(2), 0), DistinctImage(2), Band::HF},
        {"band byte 2 is HF", RecordBytes(DistinctImage(2), 2), DistinctImage(2), Band::HF},
        {"band byte 0xFF is HF", RecordBytes(DistinctImage(2), 0xFF), DistinctImage(2), Band::HF},
        {"62 bytes: the second record is ignored", twoRecords, DistinctImage(9), Band::HF},
        {"wrong checksums and fixed bytes load", RecordBytes(badSums, 1), badSums, Band::VHF},
    };
    TempDir dir;
    const auto files = MakeSystemFileAccess();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "sheet.dat";
        // The same path serves each case. WriteFile truncates, so the 62-byte content leaves no
        // tail behind the 31 bytes of the next case.
        WriteFile(path, c.content);

        TParamFileRecord record;
        ASSERT_TRUE(ReadParamFile(*files, path, record).Succeeded());
        EXPECT_THAT(record.Image(), test::SameImage(c.image));
        EXPECT_EQ(BandOfRecord(record), c.band);

        ParamSheet sheet;
        sheet.FormCreate();
        Band band = Band::VHF == c.band ? Band::HF : Band::VHF;
        ASSERT_TRUE(LoadParamFile(*files, path, sheet, band).Succeeded());
        EXPECT_EQ(band, c.band);
        sheet.SetBand(band);
        EXPECT_EQ(StateOf(sheet), StateAfterLoading(c.image, c.band));
    }
}

TEST(ParamFileLoad, FileShorterThanTheRecordFailsAndChangesNothing) {
    const struct {
        const char* name;
        // 30 is one byte short of a record, the longest file that must still be refused.
        std::size_t size;
    } cases[] = {{"empty file", 0}, {"image without band byte", 30}};
    TempDir dir;
    const auto files = MakeSystemFileAccess();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "short.dat";
        const Bytes full = RecordBytes(DistinctImage(11), 1);
        WriteFile(path, Bytes(full.begin(), full.begin() + static_cast<long>(c.size)));

        TParamFileRecord record;
        // Seed 60 differs from the file's seed 11 at every position, so even a partly copied image
        // would break the comparison with `before`.
        record.SetImage(DistinctImage(60));
        const TParamFileRecord before = record;
        FileResult result = ReadParamFile(*files, path, record);
        EXPECT_EQ(result.failure, FileFailure::ReadBeyondEnd);
        EXPECT_EQ(result.Message(), "Read beyond end of file");
        EXPECT_EQ(record, before);

        ParamSheet sheet;
        sheet.FormCreate();
        // The sheet shows something beforehand, so a load that cleared or partly filled it before
        // noticing the short file would be caught.
        LoadImage(sheet, DistinctImage(60));
        sheet.SetBand(Band::HF);
        const auto state = StateOf(sheet);
        Band band = Band::HF;
        result = LoadParamFile(*files, path, sheet, band);
        EXPECT_EQ(result.failure, FileFailure::ReadBeyondEnd);
        EXPECT_EQ(StateOf(sheet), state);
        EXPECT_EQ(band, Band::HF);
    }
}

}  // namespace
}  // namespace de4
