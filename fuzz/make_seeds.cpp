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

#include "LinkScript.h"
#include "WorkedExample.h"
#include "commands/Commands.h"
#include "files/ParamFile.h"
#include "image/Codec.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using de4::fuzz::FillWorkedExample;
using de4::fuzz::WorkedExampleImage;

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

    de4::ParamSheet empty;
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
    de4::ParamSheet sheet;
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

// A station that answers the whole conversation: programming (the echoes of 0x2A and
// 0xE8) when `program`, then the read-out of `image`.
de4::fuzz::LinkScript HonestStation(std::uint8_t mode, const de4::TParamImage& image) {
    using de4::fuzz::ScriptRecord;
    const bool quiet = (mode & de4::fuzz::kModeQuietRule) != 0;
    const std::uint32_t settle = quiet ? 40 : 1;  // ms between the echo and block A
    de4::fuzz::LinkScript script;
    script.mode = mode;
    if ((mode & de4::fuzz::kModeProgramFirst) != 0) {
        script.records.push_back(ScriptRecord{true, 5, false, {0x2A}});
        script.records.push_back(ScriptRecord{true, 5, false, {0xE8}});
    }
    script.records.push_back(ScriptRecord{true, 5, false, {0x2A}});
    script.records.push_back(ScriptRecord{true, 5, false, {0x60}});
    script.records.push_back(
        ScriptRecord{false, settle, false, Bytes(image.bytes.begin(), image.bytes.begin() + 24)});
    Bytes frame{0x61};
    frame.insert(frame.end(), image.bytes.begin() + 24, image.bytes.end());
    script.records.push_back(ScriptRecord{true, 5, false, frame});
    return script;
}

void LinkSeeds() {
    using de4::fuzz::kModeProgramFirst;
    using de4::fuzz::kModeQuietRule;
    using de4::fuzz::kModeReadTwice;
    using de4::fuzz::ScriptRecord;
    const de4::TParamImage image = WorkedExampleImage();
    Write("link_receive", "honest_quiet",
          HonestStation(kModeQuietRule | kModeProgramFirst, image).Encode());
    Write("link_receive", "honest_raw_counts", HonestStation(kModeProgramFirst, image).Encode());
    Write("link_receive", "read_only_near_tick_wrap",
          HonestStation(kModeQuietRule | de4::fuzz::kModeNearTickWrap, image).Encode());

    // Block A in two pieces, seen at an intermediate count when counts are raw.
    de4::fuzz::LinkScript pieces = HonestStation(0, image);
    ScriptRecord whole = pieces.records[2];
    pieces.records[2].bytes.resize(10);
    pieces.records.insert(
        pieces.records.begin() + 3,
        ScriptRecord{false, 1, false, Bytes(whole.bytes.begin() + 10, whole.bytes.end())});
    Write("link_receive", "block_a_in_pieces", pieces.Encode());

    // A wrong checksum in block B.
    de4::TParamImage bad = image;
    bad[de4::kOffsetChecksumB] ^= 0x01;
    Write("link_receive", "bad_checksum_b", HonestStation(kModeQuietRule, bad).Encode());

    // A line error 3 ms after 0x61 (the port is reopened), the frame 2 ms later; then
    // the station falls silent.
    de4::fuzz::LinkScript noisy = HonestStation(kModeQuietRule | de4::fuzz::kModeSilentEnd, image);
    noisy.records.back().delayMs = 2;
    noisy.records.insert(noisy.records.end() - 1, ScriptRecord{true, 3, true, {}});
    noisy.records.back().reply = false;
    Write("link_receive", "line_error_before_block_b", noisy.Encode());

    // Two read-outs, the second answered only with the echo of 0x2A.
    de4::fuzz::LinkScript twice = HonestStation(kModeQuietRule | kModeReadTwice, image);
    twice.records.push_back(ScriptRecord{true, 5, false, {0x2A}});
    Write("link_receive", "read_twice", twice.Encode());

    // A station that never answers: the wait for the echo of 0x2A gives up.
    Write("link_receive", "silent_station", {de4::fuzz::kModeSilentEnd});

    // The first open of the read-out fails.
    Write("link_receive", "open_fails",
          HonestStation(kModeQuietRule | (2 << de4::fuzz::kModeFailOpenShift), image).Encode());

    // Block B lost to a line error: the error is reported together with the count 7 of
    // the frame that has just arrived, the port is reopened (which discards the frame) and
    // the wait goes on with the count it saw. The read-out must not take block B from
    // what the receive buffer still holds of block A, although here those bytes would
    // pass as a block B with a right checksum.
    {
        Bytes a = {0x61, 1, 2, 3, 4, 5, 15};
        a.resize(23, 0);
        unsigned sum = 0;
        for (const std::uint8_t b : a) {
            sum += b;
        }
        a.push_back(static_cast<std::uint8_t>(sum));
        de4::fuzz::LinkScript lost;
        lost.records = {ScriptRecord{true, 5, false, {0x2A}}, ScriptRecord{true, 5, false, {0x60}},
                        ScriptRecord{false, 1, false, a},
                        ScriptRecord{true, 5, false, {0x61, 0x0A, 0x14, 0x1E, 0, 0, 0x99}},
                        ScriptRecord{false, 0, true, {}}};
        Write("link_receive", "frame_lost_to_line_error", lost.Encode());
    }

    // Block A lost the same way in a second read-out: the wait for it must not take
    // what the receive buffer holds from the echo of 0x60 and the first read-out, which
    // here (first channel byte 0xFA) passes as a block A with a right checksum.
    {
        de4::TParamImage first = image;
        first[0] = 0xFA;
        first[de4::kOffsetChecksumA] = de4::ComputeChecksumA(first);
        de4::fuzz::LinkScript lost = HonestStation(kModeReadTwice, first);
        const ScriptRecord frame = lost.records.back();
        lost.records.push_back(ScriptRecord{true, 5, false, {0x2A}});
        lost.records.push_back(ScriptRecord{true, 5, false, {0x60}});
        lost.records.push_back(ScriptRecord{false, 1, false, Bytes(24, 0x11)});
        lost.records.push_back(ScriptRecord{false, 0, true, {}});
        lost.records.push_back(frame);
        Write("link_receive", "block_a_lost_to_line_error", lost.Encode());
    }

    // A wrong echo to 0xE8.
    de4::fuzz::LinkScript wrongEcho = HonestStation(kModeQuietRule | kModeProgramFirst, image);
    wrongEcho.records[1].bytes = {0x2A};
    Write("link_receive", "wrong_echo_to_e8", wrongEcho.Encode());
}

}  // namespace

// Tables of sheets as a spreadsheet saves them.
void CsvSeeds() {
    WriteText("csv_table", "export",
              "\xEF\xBB\xBF"
              "file,band,squelch,power,call_duration,password,ch1_rx,tx_tone_2100\r\n"
              "a.dat,vhf,3,5,2.5,250417,151825,1\r\n");
    WriteText("csv_table", "plan_semicolons",
              "# plan\r\n\r\nlabel;squelch;call_duration;ch2_tx\r\n\"st;1\";7;2,5;155975\r\n"
              "st-2;8;16;151730\r\n");
    WriteText("csv_table", "quoted_lines", "label,password\n\"two\nlines\",\"0123\"\"\"\n");
    // "пост-1" and "піст-1" as Excel on a Ukrainian Windows saves "CSV", and a table in
    // UTF-16 with its byte-order mark.
    WriteText("csv_table", "windows_1251",
              "label;squelch\r\n\xEF\xEE\xF1\xF2-1;1\r\n\xEF\xB3\xF1\xF2-1;2\r\n");
    using namespace std::string_view_literals;
    WriteText("csv_table", "utf16", "\xFF\xFEl\0a\0b\0e\0l\0\r\0\n\0x\0\r\0\n\0"sv);
}

void TraceSeeds() {
    const char* const header =
        R"({"format":"de4-wire-trace","version":1,"program":"de4tool","program_version":"1.0.0",)"
        R"("command":"read","device":"/dev/ttyUSB0","line":"4800,E,8,1","password":"masked"})"
        "\n";
    WriteText("trace_read", "read_out",
              std::string(header) +
                  R"({"t":30,"ev":"open","port":"com1","device":"/dev/ttyUSB0","result":0})"
                  "\n"
                  R"({"t":31,"ev":"line","result":-5})"
                  "\n"
                  R"({"t":40,"ev":"cmd","bytes":"2A"})"
                  "\n"
                  R"({"t":3100,"ev":"in","bytes":"2A"})"
                  "\n"
                  R"({"t":103000,"ev":"cmd","bytes":"60"})"
                  "\n"
                  R"({"t":105000,"ev":"in","bytes":"60"})"
                  "\n"
                  R"({"t":165000,"ev":"in","bytes":"04 04 0F 0F 21 35 3C 3C 69 7D 9D 9D 00 00 00 )"
                  R"(03 05 04 0A 02 0C 09 06 47"})"
                  "\n"
                  R"({"t":165000,"ev":"lost","count":1})"
                  "\n"
                  R"({"t":265000,"ev":"close"})"
                  "\n"
                  R"({"t":270000,"ev":"error","flags":4,"what":"parity error"})"
                  "\n"
                  R"({"t":280000,"ev":"shown","text":"\u0420\u041f\u0417\u0423 зчитано"})"
                  "\n"
                  R"({"t":290000,"ev":"end"})"
                  "\n");
    WriteText("trace_read", "programming",
              std::string(header) + R"({"t":1,"ev":"cmd","bytes":"E8"})"
                                    "\n"
                                    R"({"t":2,"ev":"write","bytes":"01","sent":false})"
                                    "\n");
    WriteText("trace_read", "header_only", header);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: de4fuzz_seeds OUTDIR\n");
        return 2;
    }
    g_out = argv[1];
    TextRuleSeeds();
    ImageSeeds();
    ParamFileSeeds();
    LinkSeeds();
    CsvSeeds();
    TraceSeeds();
    return 0;
}
