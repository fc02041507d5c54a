// The wire trace's lines: what is written reads back as it was, and a line edited into
// something that is no record is refused with its line number and what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "link/CommPort.h"
#include "sheet/SheetTesting.h"
#include "trace/TraceFormat.h"

namespace de4 {
namespace {

using Kind = TraceRecord::Kind;

// Checks the text form of a trace from both sides: HeaderLine and RecordLine turn structs into
// lines, and ReadTrace turns a whole text back into a Trace or an error message. Text() joins the
// two for the round trip. The tests of foreign and refused lines put hand-written records after
// kHeader instead, whose adjacent literals join into one valid header line.
const char* const kHeader =
    R"({"format":"de4-wire-trace","version":1,"program":"de4tool","program_version":"1.0.0",)"
    R"("command":"read","device":"/dev/ttyUSB0","line":"4800,E,8,1","password":"masked"})";

// Puts the header first and ends each line with a newline, so records[i] stands on line i + 2 of
// the text.
std::string Text(const TraceHeader& header, const std::vector<TraceRecord>& records) {
    std::string text = HeaderLine(header) + "\n";
    for (const TraceRecord& r : records) {
        text += RecordLine(r) + "\n";
    }
    return text;
}

TEST(TraceFormat, EveryKindOfRecordReadsBackAsItWasWritten) {
    TraceHeader header;
    header.program = "de4tool";
    header.programVersion = "1.0.0";
    header.command = "program";
    header.started = "2026-12-23T22:36:13.120+02:00";
    // The quotes and the backslash must be escaped in the JSON string and come back unescaped.
    header.device = "/dev/serial/by-id/usb-\"odd\"\\name";
    header.passwordKept = true;
    // The values sit where a writer or reader could slip: bytes 0x00 and 0xFF, a newline, a tab
    // and a control character that must be escaped to keep the record on one line, and 1 << 50,
    // which is 1125899906842624, the largest time ReadTrace accepts. Open appears twice, once
    // failing with a text and once with a result and no text.
    const std::vector<TraceRecord> records = {
        {.kind = Kind::Open,
         .t = 0,
         .result = kIeHardware,
         .port = "com1",
         .device = "/dev/ttyUSB0",
         .text = "No such file or directory"},
        {.kind = Kind::Open, .t = 5, .result = 3, .port = "com1", .device = "/dev/ttyUSB0"},
        {.kind = Kind::Line, .t = 9, .result = kIeDefault},
        {.kind = Kind::Command, .t = 10, .bytes = {0x2A}},
        {.kind = Kind::Write, .t = 11, .bytes = {0x00, 0xFF, 0x7F}, .sent = false},
        {.kind = Kind::In, .t = 33'950, .bytes = {0x2A, 0x60}},
        {.kind = Kind::Lost, .t = 34'000, .count = 3},
        {.kind = Kind::Error, .t = 34'001, .flags = kCeRxParity | kCeFrame},
        {.kind = Kind::Shown, .t = 40'000, .text = "Невірна квитанція!\n\t\x01"},
        {.kind = Kind::Close, .t = 40'100},
        {.kind = Kind::End, .t = 1ULL << 50},
    };
    const TraceRead read = ReadTrace(Text(header, records));
    ASSERT_TRUE(read.trace) << read.error;
    const Trace& trace = *read.trace;
    EXPECT_EQ(trace.header.program, "de4tool");
    EXPECT_EQ(trace.header.command, "program");
    EXPECT_EQ(trace.header.started, header.started);
    EXPECT_EQ(trace.header.device, header.device);
    EXPECT_TRUE(trace.header.passwordKept);
    // Must stop the test on a mismatch, since the loop indexes trace.records by the size of the
    // written list.
    ASSERT_EQ(trace.records.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(RecordLine(records[i]));
        // Fields a record did not set are compared too, so a key missing from the line has to read
        // back as the struct's default. For the Error record this also means the words RecordLine
        // adds under "what" must not end up in text.
        const TraceRecord& got = trace.records[i];
        EXPECT_EQ(got.kind, records[i].kind);
        EXPECT_EQ(got.t, records[i].t);
        EXPECT_EQ(got.bytes, records[i].bytes);
        EXPECT_EQ(got.sent, records[i].sent);
        EXPECT_EQ(got.count, records[i].count);
        EXPECT_EQ(got.result, records[i].result);
        EXPECT_EQ(got.flags, records[i].flags);
        EXPECT_EQ(got.port, records[i].port);
        EXPECT_EQ(got.device, records[i].device);
        EXPECT_EQ(got.text, records[i].text);
        EXPECT_EQ(got.lineNumber, i + 2) << "the header is line 1";
    }
}

TEST(TraceFormat, ALineIsOneFlatObjectAPersonCanRead) {
    // Bytes are two upper-case digits each with a blank between them, and fields that do not
    // belong to the kind are left out.
    EXPECT_EQ(RecordLine({.kind = Kind::In, .t = 205'004, .bytes = {0x04, 0x0A, 0x2A}}),
              R"({"t":205004,"ev":"in","bytes":"04 0A 2A"})");
    // The number 1028 is 0x404, the two flags or-ed together. The words beside it are for the
    // person reading; their order does not follow the order in which the flags are written here.
    EXPECT_EQ(RecordLine({.kind = Kind::Error, .t = 7, .flags = kCeRxParity | kCeIoe}),
              R"({"t":7,"ev":"error","flags":1028,"what":"device gone, parity error"})");
    EXPECT_EQ(RecordLine({.kind = Kind::Shown, .t = 1, .text = "РПЗУ зчитано"}),
              R"({"t":1,"ev":"shown","text":"РПЗУ зчитано"})");
}

// What another writer (an editor, a script) may make of the same records.
TEST(TraceFormat, ReadsWhatOtherWritersMakeOfTheSameLines) {
    // Carriage returns, an empty line, blanks around the keys and a different key order are all
    // allowed. What sinks this text is the array under "x", although no record uses that key.
    const std::string text =
        std::string(kHeader) + "\r\n\n" +
        R"(  { "ev" : "shown", "t" : 3, "text" : "\u0420\u041f\u0417\u0423 \ud83d\udce1", "x":[1] })"
        "\n";
    const TraceRead read = ReadTrace(text);
    EXPECT_FALSE(read.trace) << "an array is no value of this format";
    // The same record with a plain true under an unknown key is accepted, and the last line needs
    // no newline.
    const TraceRead plain =
        ReadTrace(std::string(kHeader) + "\r\n\n" +
                  R"(  { "ev" : "shown", "t" : 3, "text" : )"
                  R"("\u0420\u041f\u0417\u0423 \ud83d\udce1", "extra": true })");
    ASSERT_TRUE(plain.trace) << plain.error;
    ASSERT_EQ(plain.trace->records.size(), 1u);
    EXPECT_EQ(plain.trace->records[0].text, "РПЗУ \xF0\x9F\x93\xA1");
    // The empty line is skipped as a record but still counted: header 1, blank 2, record 3.
    EXPECT_EQ(plain.trace->records[0].lineNumber, 3u);
}

struct RefusalRow {
    const char* name;
    std::string text;  // after the header, unless it starts with '!'
    std::string error;
};

class TraceRefusal : public testing::TestWithParam<RefusalRow> {};

TEST_P(TraceRefusal, NamesTheLineAndWhatIsWrong) {
    const RefusalRow& row = GetParam();
    // A leading '!' is cut off and the rest is the whole trace, so a row can supply its own header
    // or, with "!" alone, an empty text.
    const std::string text =
        row.text.starts_with('!') ? row.text.substr(1) : std::string(kHeader) + "\n" + row.text;
    const TraceRead read = ReadTrace(text);
    EXPECT_FALSE(read.trace);
    // The whole message is compared, so rewording an error in the reader means changing its row
    // here.
    EXPECT_EQ(read.error, row.error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TraceRefusal,
    testing::Values(
        RefusalRow{"Empty", "!", "no header: the trace is empty"},
        RefusalRow{
            "NoHeader", R"(!{"t":0,"ev":"end"})",
            R"(line 1: no header: the first line of a trace says "format":"de4-wire-trace")"},
        RefusalRow{"NewerVersion",
                   R"(!{"format":"de4-wire-trace","version":2,"password":"masked"})",
                   "line 1: a trace of format version 2, from a newer program; this one reads "
                   "version 1"},
        RefusalRow{"PasswordNotSaid", R"(!{"format":"de4-wire-trace","version":1})",
                   R"(line 1: "password" is "masked" or "kept")"},
        RefusalRow{"NotJson", "2A 60 61", "line 2: not a JSON object"},
        RefusalRow{"CutShort", R"({"t":5,"ev":"in","bytes":"2A)",
                   "line 2: \"bytes\" is not a "
                   "string, a whole number or true/false"},
        RefusalRow{"NoTime", R"({"ev":"end"})", R"(line 2: no "t" (a whole number))"},
        RefusalRow{"NegativeTime", R"({"t":-1,"ev":"end"})",
                   R"(line 2: "t" is not a whole number from 0 to 1125899906842624)"},
        RefusalRow{"TimeInSeconds", R"({"t":0.5,"ev":"end"})",
                   R"(line 2: "t" is not a string, a whole number or true/false)"},
        RefusalRow{"UnknownRecord", R"({"t":1,"ev":"burst","bytes":"2A"})",
                   R"(line 2: "ev" is "burst", which is no record of this format)"},
        RefusalRow{"OddDigit", R"({"t":1,"ev":"in","bytes":"2A 6"})",
                   R"(line 2: "bytes" is not hexadecimal bytes ("2A 60"))"},
        RefusalRow{"NoBytes", R"({"t":1,"ev":"cmd","bytes":""})",
                   R"(line 2: "bytes" is not hexadecimal bytes ("2A 60"))"},
        RefusalRow{"SentAsText", R"({"t":1,"ev":"write","bytes":"01","sent":"no"})",
                   R"(line 2: "sent" is not true or false)"},
        RefusalRow{"LostNone", R"({"t":1,"ev":"lost","count":0})",
                   R"(line 2: "count" is not a whole number from 1 to 65535)"},
        RefusalRow{"LaterLine",
                   R"({"t":1,"ev":"close"})"
                   "\n\n"
                   R"({"t":2,"ev":"shown"})",
                   R"(line 4: no "text" (a string))"}),
    test::RowName());

}  // namespace
}  // namespace de4
