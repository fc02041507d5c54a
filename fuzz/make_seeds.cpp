// Writes the seed corpus of every fuzz target: a handful of small inputs per target,
// made with the program's own code where an input is an image or a record.
//
//   de4fuzz_seeds OUTDIR    writes OUTDIR/<target>/<seed name>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "files/ParamFile.h"
#include "image/Codec.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

fs::path g_out;

void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path dir = g_out / target;
    fs::create_directories(dir);
    std::ofstream file(dir / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& target, const std::string& name, std::string_view text) {
    Write(target, name, Bytes(text.begin(), text.end()));
}

Bytes Of(const de4::TParamImage& image) {
    return Bytes(image.bytes.begin(), image.bytes.end());
}

// The sheet of the layout's worked example: six channels, settings with the blanks the
// edit masks leave, no password, four tone calls.
void FillWorkedExample(de4::TParamSheet& sheet) {
    sheet.FormCreate();
    const char* channels[6][2] = {{"151725", "151725"}, {"151825", "151825"}, {"152000", "152025"},
                                  {"153400", "153400"}, {"155000", "155000"}, {"155975", "155975"}};
    for (int row = 1; row <= 6; ++row) {
        sheet.StringGrid1.SetCells(1, row, channels[row - 1][0]);
        sheet.StringGrid1.SetCells(2, row, channels[row - 1][1]);
    }
    const char* settings[8] = {"3", "7", "5", "2", "10", "60 ", "3 ", "6  "};
    for (int row = 1; row <= 8; ++row) {
        sheet.StringGrid2.SetCells(1, row, settings[row - 1]);
    }
    for (const int box : {1, 3, 5, 8}) {
        sheet.SetChecked(box, true);
    }
}

de4::TParamImage WorkedExampleImage() {
    de4::TParamSheet sheet;
    FillWorkedExample(sheet);
    return de4::BuildImage(sheet);
}

void TextRuleSeeds() {
    const char* texts[] = {
        "",           "0",          "  42",      "+7",    "-2147483648",
        "2147483647", "2147483648", "7 ",        "1 5",   "151725",
        "2.5",        "127.5",      " -1.25e+2", "1E400", "1e-400",
        "4.9e-324",   "0.",         ".5",        "1e",    "00000000000000000012",
        "ЧАСТОТА",
    };
    int n = 0;
    for (const char* text : texts) {
        WriteText("text_rules", "text" + std::to_string(n++), text);
    }
}

void ImageSeeds() {
    const de4::TParamImage example = WorkedExampleImage();
    Write("image_roundtrip", "worked_example", Of(example));

    de4::TParamSheet empty;
    empty.FormCreate();
    Write("image_roundtrip", "empty_sheet", Of(de4::BuildImage(empty)));

    Write("image_roundtrip", "all_zero", Bytes(de4::kImageSize, 0x00));
    Write("image_roundtrip", "all_ff", Bytes(de4::kImageSize, 0xFF));

    // Out-of-range values, a code above 170 in the remembered cell (channel 6, transmit)
    // and the headings written.
    Bytes wild = Of(example);
    wild[11] = 0xF0;
    wild[12] = 0x3C;
    wild[15] = 9;
    wild[22] = 200;
    wild[28] = 255;
    wild.insert(wild.end(), {2, 6, 1});
    Write("image_roundtrip", "out_of_range_remembered", wild);
}

void ParamFileSeeds() {
    de4::TParamSheet sheet;
    FillWorkedExample(sheet);
    const de4::TParamFileRecord vhf = de4::RecordFromSheet(sheet);
    const Bytes record(vhf.bytes.begin(), vhf.bytes.end());
    Write("param_file", "worked_example_vhf", record);

    Bytes hf = record;
    hf[de4::kOffsetBand] = 2;
    Write("param_file", "band_2_is_hf", hf);

    Write("param_file", "image_without_band", Bytes(record.begin(), record.end() - 1));
    Write("param_file", "empty", {});

    Bytes twice = record;
    twice.insert(twice.end(), record.begin(), record.end());
    Write("param_file", "two_records", twice);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: de4fuzz_seeds OUTDIR\n");
        return 2;
    }
    g_out = argv[1];
    TextRuleSeeds();
    ImageSeeds();
    ParamFileSeeds();
    return 0;
}
