// The check of a loaded parameter file: what saving never writes is named, fault by
// fault, and what the file layer refuses stays refused as it is.
#include <gtest/gtest.h>

#include "commands/Commands.h"
#include "commands/CommandsTesting.h"
#include "commands/RecordCheck.h"
#include "image/Codec.h"
#include "sheet/SheetTesting.h"
#include "support/MemoryFiles.h"
#include "support/SheetFilling.h"

namespace de4 {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::MemoryFiles;

// What saving a filled sheet writes.
Bytes SavedRecord(Band band) {
    // The band is set after the fill, so the argument decides the band byte whatever the fill
    // leaves behind.
    ParamSheet sheet;
    sheet.FormCreate();
    test::FillSheet(sheet, 6);
    sheet.SetBand(band);
    const TParamFileRecord record = RecordFromSheet(sheet);
    return Bytes(record.bytes.begin(), record.bytes.end());
}

// The bytes come by value, so the caller's record stays as it was and calls can be nested. The
// offset must lie inside the bytes, as it is not checked.
Bytes With(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

Bytes Plus(Bytes bytes, const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

// The faults are compared as a vector, so their order counts: length, then band, then checksum.
struct RecordCase {
    const char* name;
    Bytes file;
    std::vector<RecordFault> faults;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing row by its name instead
// of dumping its contents.
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordCheck : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordCheck, NamesEveryFaultOfTheFileAndLoadsItsFirst31Bytes) {
    const RecordCase& c = GetParam();
    MemoryFiles files;
    files.files["a.dat"] = c.file;
    LoadedRecord loaded;
    ASSERT_TRUE(LoadCheckedRecord(files, "a.dat", loaded).Succeeded());
    EXPECT_EQ(loaded.faults, c.faults);
    EXPECT_EQ(loaded.Sound(), c.faults.empty());
    // The comparison runs over the record's length, so a row's file must hold at least 31 bytes.
    // Bytes beyond those are left out of it.
    EXPECT_TRUE(std::equal(loaded.record.bytes.begin(), loaded.record.bytes.end(), c.file.begin()))
        << "the record is what the file layer reads";
}

const Bytes kVhf = SavedRecord(Band::VHF);
const Bytes kHf = SavedRecord(Band::HF);

// Sums are cast back to a byte, so one more than 255 becomes 0 and still differs. TwoRecords
// reports its length alone, as the second record is not examined. Flipping the lowest bit of byte
// 15 moves sum A by one while the stored sum stays. A record of 31 zeros is sound: zero blocks add
// up to zero, and band byte 0 is HF.
INSTANTIATE_TEST_SUITE_P(
    All, RecordCheck,
    ::testing::Values(
        RecordCase{"SavedVhf", kVhf, {}}, RecordCase{"SavedHf", kHf, {}},
        RecordCase{"OneByteMore", Plus(kVhf, {0}), {RecordFault::LongerThanRecord}},
        RecordCase{"TwoRecords", Plus(kHf, kVhf), {RecordFault::LongerThanRecord}},
        RecordCase{"BandByteTwo", With(kVhf, kOffsetBand, 2), {RecordFault::UnknownBand}},
        RecordCase{"BandByteFF", With(kHf, kOffsetBand, 0xFF), {RecordFault::UnknownBand}},
        RecordCase{"ChecksumAOffByOne",
                   With(kVhf, kOffsetChecksumA, static_cast<std::uint8_t>(kVhf[23] + 1)),
                   {RecordFault::WrongChecksumA}},
        RecordCase{"ChecksumBOffByOne",
                   With(kVhf, kOffsetChecksumB, static_cast<std::uint8_t>(kVhf[29] - 1)),
                   {RecordFault::WrongChecksumB}},
        RecordCase{"ABlockByteChangedUnderItsSum",
                   With(kVhf, 15, static_cast<std::uint8_t>(kVhf[15] ^ 0x01)),
                   {RecordFault::WrongChecksumA}},
        RecordCase{
            "AllAtOnce",
            Plus(With(With(kVhf, kOffsetBand, 9), kOffsetChecksumB, 0), {1, 2, 3}),
            {RecordFault::LongerThanRecord, RecordFault::UnknownBand, RecordFault::WrongChecksumB}},
        RecordCase{"ThirtyOneZeros", Bytes(31, 0), {}}),
    test::RowName());

TEST(RecordCheck, WhatTheFileLayerRefusesIsItsFailureAndLeavesTheRecordAlone) {
    MemoryFiles files;
    files.files["short.dat"] = Bytes(kVhf.begin(), kVhf.end() - 1);
    LoadedRecord loaded;
    // The result is filled with recognisable values first, so a refused load that touched the
    // record or cleared the faults would show.
    loaded.record.bytes.fill(0x5A);
    loaded.faults = {RecordFault::UnknownBand};
    // One file is a byte short of a record and the other does not exist. Both loads use the same
    // result object, which must come through each unchanged.
    for (const auto& [path, failure] : {std::pair{"short.dat", FileFailure::ReadBeyondEnd},
                                        std::pair{"none.dat", FileFailure::FileNotFound}}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LoadCheckedRecord(files, path, loaded).failure, failure);
        EXPECT_EQ(loaded.record.bytes[0], 0x5A);
        EXPECT_EQ(loaded.faults, std::vector<RecordFault>{RecordFault::UnknownBand});
    }
}

}  // namespace
}  // namespace de4
