/*
 * Turns a trace into text and back, one flat JSON object per line, the header before the records.
 * Writing goes through HeaderLine and RecordLine, which fill a LineWriter and leave the line break
 * to the caller. Reading starts at ReadTrace: it cuts the text into lines, has FlatParser make a
 * map of keys and values from a line, and hands the map to ReadHeader or ReadRecord. These fetch
 * typed values through Fields, which remembers the first refusal. Both directions share
 * kKindWords, and a field changed on one side has to be changed on the other.
 */
#include "trace/TraceFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <map>
#include <variant>

#include "link/CommPort.h"
#include "text/Hex.h"

namespace de4 {
namespace {

using Kind = TraceRecord::Kind;

struct KindWord {
    Kind kind;
    std::string_view word;
};
// KindOf and KindName both search this table. A new kind needs a row here, a larger array size,
// and a case in both ReadKindFields and RecordLine; without the row KindName calls it "end".
constexpr std::array<KindWord, 10> kKindWords = {{
    {Kind::Open, "open"},
    {Kind::Line, "line"},
    {Kind::Close, "close"},
    {Kind::Command, "cmd"},
    {Kind::Write, "write"},
    {Kind::In, "in"},
    {Kind::Lost, "lost"},
    {Kind::Error, "error"},
    {Kind::Shown, "shown"},
    {Kind::End, "end"},
}};

// ---- Writing. ----

// `text` as a JSON string: quotes, backslashes and control characters escaped, anything
// else (UTF-8) as it is.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            const auto digits = HexDigits(static_cast<std::uint8_t>(c));
            out += "\\u00";
            out.append(digits.begin(), digits.end());
        } else {
            out += c;
        }
    }
    out += '"';
}

// Builds one object through chained calls, with the keys in the order of the calls. A key given
// twice is written twice.
class LineWriter {
  public:
    LineWriter& String(std::string_view key, std::string_view value) {
        Key(key);
        AppendString(line_, value);
        return *this;
    }
    LineWriter& Number(std::string_view key, long long value) {
        Key(key);
        line_ += std::to_string(value);
        return *this;
    }
    LineWriter& Bool(std::string_view key, bool value) {
        Key(key);
        line_ += value ? "true" : "false";
        return *this;
    }
    // Adds the closing brace to a copy; `line_` itself stays open.
    std::string Done() { return line_ + '}'; }

  private:
    void Key(std::string_view key) {
        // A length of 1 means that only the opening brace is there, so the first key gets no
        // comma.
        line_ += line_.size() == 1 ? "" : ",";
        AppendString(line_, key);
        line_ += ':';
    }
    std::string line_ = "{";
};

// ---- Reading: one flat JSON object per line. ----

using Value = std::variant<std::string, long long, bool>;
using Object = std::map<std::string, Value, std::less<>>;

// Appends the UTF-8 of a code point.
void AppendUtf8(std::string& out, std::uint32_t c) {
    // The length follows from the size of the code point. Surrogates must not come in here;
    // Unicode joins or refuses them beforehand.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For 0x20AC the top four bits give E2, the middle six 82 and the low six AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A JSON object whose values are strings, integers and booleans, and nothing else.
class FlatParser {
  public:
    // Keeps a view and not a copy, so the text must outlive the parser. `at_` is not set back, so
    // one parser serves one Parse.
    explicit FlatParser(std::string_view text) : text_(text) {}

    // Returns the map, or nothing with the reason in `error`. Nested objects, arrays, null and
    // fractions are refused, because ParseValue knows no such values.
    std::optional<Object> Parse(std::string& error) {
        Object object;
        Blanks();
        if (!Take('{')) {
            return Fail(error, "not a JSON object");
        }
        Blanks();
        if (Take('}')) {
            return End(object, error);
        }
        // A comma always leads back to a key, so `{"a":1,}` fails with "a key is not a string".
        for (;;) {
            std::string key;
            Blanks();
            if (!String(key)) {
                return Fail(error, "a key is not a string");
            }
            Blanks();
            if (!Take(':')) {
                return Fail(error, "no ':' after \"" + key + "\"");
            }
            Blanks();
            std::optional<Value> value = ParseValue();
            if (!value) {
                return Fail(error, "\"" + key + "\" is not a string, a whole number or true/false");
            }
            // When a key comes twice, the later value replaces the earlier one.
            object.insert_or_assign(std::move(key), std::move(*value));
            Blanks();
            if (Take('}')) {
                return End(object, error);
            }
            if (!Take(',')) {
                return Fail(error, "no ',' or '}' after a value");
            }
        }
    }

  private:
    static std::optional<Object> Fail(std::string& error, std::string why) {
        error = std::move(why);
        return std::nullopt;
    }
    std::optional<Object> End(Object& object, std::string& error) {
        Blanks();
        // Only blanks may follow the closing brace; two objects on one line are refused here.
        if (at_ != text_.size()) {
            return Fail(error, "more after the object");
        }
        // `object` is a reference to Parse's local, so without the move the whole map would be
        // copied.
        return std::move(object);
    }
    void Blanks() {
        // The carriage return is among the blanks, so lines that end in CR LF read like the
        // others.
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\r' || text_[at_] == '\n')) {
            ++at_;
        }
    }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool TakeWord(std::string_view word) {
        // `at_` never passes the end of the text, so `substr` cannot throw; near the end it yields
        // a shorter piece that does not match. What follows the word is not looked at: `truex`
        // gives true, and Parse then stops at the x.
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
        return false;
    }

    std::optional<Value> ParseValue() {
        if (at_ < text_.size() && text_[at_] == '"') {
            std::string s;
            if (!String(s)) {
                return std::nullopt;
            }
            return std::optional<Value>(std::in_place, std::in_place_index<0>, std::move(s));
        }
        if (TakeWord("true")) {
            return std::optional<Value>(std::in_place, true);
        }
        if (TakeWord("false")) {
            return std::optional<Value>(std::in_place, false);
        }
        // Whatever is neither a string nor true or false must be a number, so an unknown word such
        // as null fails in `from_chars`.
        long long n = 0;
        const char* first = text_.data() + at_;
        const char* last = text_.data() + text_.size();
        const auto [end, ec] = std::from_chars(first, last, n);
        // A number too large for long long sets `ec`. The look at the next character refuses 1.5
        // or 1e3 as a value, where `from_chars` alone would stop after the 1.
        if (ec != std::errc() || end == first ||
            (end < last && (*end == '.' || *end == 'e' || *end == 'E'))) {
            return std::nullopt;
        }
        at_ += static_cast<std::size_t>(end - first);
        return std::optional<Value>(std::in_place, n);
    }

    std::optional<std::uint32_t> Hex4() {
        // The range given to `from_chars` below has a fixed length of four, so this check keeps it
        // inside the text.
        if (at_ + 4 > text_.size()) {
            return std::nullopt;
        }
        std::uint32_t v = 0;
        const auto [end, ec] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, v, 16);
        // Fewer than four digits, as in "12G4", stop the conversion early; the comparison with the
        // expected end catches that.
        if (ec != std::errc() || end != text_.data() + at_ + 4) {
            return std::nullopt;
        }
        at_ += 4;
        return v;
    }

    // Called with the backslash already taken. It takes the letter after it and appends what the
    // pair stands for; an unknown letter makes the whole string fail.
    bool Escape(std::string& out) {
        if (at_ >= text_.size()) {
            return false;
        }
        const char c = text_[at_++];
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                return Unicode(out);
            default:
                return false;
        }
    }

    bool Unicode(std::string& out) {
        std::optional<std::uint32_t> c = Hex4();
        if (!c) {
            return false;
        }
        if (*c >= 0xD800 && *c < 0xDC00) {
            if (!TakeWord("\\u")) {
                return false;
            }
            const std::optional<std::uint32_t> low = Hex4();
            if (!low || *low < 0xDC00 || *low >= 0xE000) {
                return false;
            }
            c = 0x10000 + ((*c - 0xD800) << 10) + (*low - 0xDC00);
        } else if (*c >= 0xDC00 && *c < 0xE000) {
            // A low surrogate on its own is no character and has no valid UTF-8.
            return false;
        }
        AppendUtf8(out, *c);
        return true;
    }

    // Appends to `out`, so callers pass an empty string. It fails on a missing quote at either
    // end, a raw control character or a bad escape, and `out` may then hold part of the text.
    // Bytes from 0x80 up are copied without a check that they are valid UTF-8.
    bool String(std::string& out) {
        if (!Take('"')) {
            return false;
        }
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                out += c;
            } else if (!Escape(out)) {
                return false;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// ---- From objects to records. ----

// The fields of one object, each looked up with the refusal's words ready.
class Fields {
  public:
    // Holds a reference to the map, and String returns pointers into it, so the map must outlive
    // both.
    explicit Fields(const Object& object) : object_(object) {}

    // Null has two meanings: the key is absent, which is a refusal only when `required`, or its
    // value has another type, which is a refusal even for an optional key.
    const std::string* String(std::string_view key, bool required) {
        const auto it = object_.find(key);
        if (it == object_.end()) {
            return Missing(key, required, "a string");
        }
        if (const auto* s = std::get_if<std::string>(&it->second)) {
            return s;
        }
        return Wrong(key, "a string");
    }
    // An optional string: "" when the key is not there.
    std::string Text(std::string_view key) {
        const std::string* s = String(key, false);
        return s != nullptr ? *s : std::string();
    }
    // A whole number from `min` to `max`.
    std::optional<long long> Number(std::string_view key, bool required, long long min,
                                    long long max) {
        const auto it = object_.find(key);
        if (it == object_.end()) {
            Missing(key, required, "a whole number");
            return std::nullopt;
        }
        const auto* n = std::get_if<long long>(&it->second);
        // A value of the wrong type and one out of range get the same words, which name both
        // limits.
        if (n == nullptr || *n < min || *n > max) {
            Wrong(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
            return std::nullopt;
        }
        return *n;
    }
    // An absent key is no error here; the caller supplies the default.
    std::optional<bool> Bool(std::string_view key) {
        const auto it = object_.find(key);
        if (it == object_.end()) {
            return std::nullopt;
        }
        if (const auto* b = std::get_if<bool>(&it->second)) {
            return *b;
        }
        Wrong(key, "true or false");
        return std::nullopt;
    }
    void Refuse(std::string why) {
        if (error_.empty()) {
            error_ = std::move(why);
        }
    }
    const std::string& Error() const { return error_; }

  private:
    const std::string* Missing(std::string_view key, bool required, const char* what) {
        if (required) {
            Refuse("no \"" + std::string(key) + "\" (" + what + ")");
        }
        return nullptr;
    }
    const std::string* Wrong(std::string_view key, const std::string& what) {
        Refuse("\"" + std::string(key) + "\" is not " + what);
        return nullptr;
    }

    const Object& object_;
    std::string error_;
};

// "04 0A 2A": two hexadecimal digits per byte, blanks between them.
std::optional<std::vector<std::uint8_t>> ParseBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        // Text that is empty or all blanks gives an empty list, not a failure; ReadKindFields
        // refuses that case itself.
        if (at == text.size()) {
            return bytes;
        }
        std::uint8_t byte = 0;
        const auto [end, ec] =
            std::from_chars(text.data() + at, text.data() + text.size(), byte, 16);
        // Exactly two digits must have been read. "A" ends too early, "0A1" too late, and "2A60"
        // overflows the byte, so bytes written without a blank between them are refused.
        if (ec != std::errc() || end != text.data() + at + 2) {
            return std::nullopt;
        }
        bytes.push_back(byte);
        at += 2;
    }
}

// The match is exact, capitals included.
std::optional<Kind> KindOf(std::string_view word) {
    for (const KindWord& k : kKindWords) {
        if (k.word == word) {
            return k.kind;
        }
    }
    return std::nullopt;
}

// The fields a record of its kind has, read into `record`.
void ReadKindFields(Fields& f, TraceRecord& record) {
    // When "bytes" is absent or no string, `f.String` has already refused it, so nothing is added
    // here.
    const auto bytes = [&] {
        if (const std::string* hex = f.String("bytes", true)) {
            if (auto parsed = ParseBytes(*hex); parsed && !parsed->empty()) {
                record.bytes = std::move(*parsed);
            } else {
                f.Refuse("\"bytes\" is not hexadecimal bytes (\"2A 60\")");
            }
        }
    };
    switch (record.kind) {
        case Kind::Open:
            // "error" is optional because RecordLine writes it only for a negative result with a
            // text. An open record then falls through to read "result" as a line record does.
            record.port = f.Text("port");
            record.device = f.Text("device");
            record.text = f.Text("error");
            [[fallthrough]];
        case Kind::Line:
            // The 0 after a failed Number only fills the field; the refusal is noted, and
            // ReadRecord drops the record.
            record.result = static_cast<int>(f.Number("result", true, -32768, 32767).value_or(0));
            break;
        case Kind::Command:
        case Kind::Write:
            bytes();
            // RecordLine writes "sent" only when it is false, so an absent key has to mean true.
            record.sent = f.Bool("sent").value_or(true);
            break;
        case Kind::In:
            bytes();
            break;
        case Kind::Lost:
            record.count = static_cast<std::size_t>(f.Number("count", true, 1, 65535).value_or(0));
            break;
        case Kind::Error:
            // The "what" that RecordLine adds for a human reader is not read back; the number
            // alone counts. Keys that no reader asks for are ignored.
            record.flags = static_cast<int>(f.Number("flags", true, 0, 0xFFFF).value_or(0));
            break;
        case Kind::Shown:
            if (const std::string* shown = f.String("text", true)) {
                record.text = *shown;
            }
            break;
        case Kind::Close:
        case Kind::End:
            break;
    }
}

// The kind must be set before ReadKindFields, which chooses the fields by it. A record is returned
// only if no field was refused.
std::optional<TraceRecord> ReadRecord(const Object& object, std::string& error) {
    Fields f(object);
    TraceRecord record;
    const std::optional<long long> t = f.Number("t", true, 0, kMaxTraceMicros);
    const std::string* ev = f.String("ev", true);
    if (ev != nullptr) {
        if (const auto kind = KindOf(*ev)) {
            record.kind = *kind;
            ReadKindFields(f, record);
        } else {
            f.Refuse("\"ev\" is \"" + *ev + "\", which is no record of this format");
        }
    }
    if (!f.Error().empty()) {
        error = f.Error();
        return std::nullopt;
    }
    // "t" is required, so a missing or wrong one has already returned above.
    record.t = static_cast<std::uint64_t>(t.value_or(0));
    return record;
}

std::optional<TraceHeader> ReadHeader(const Object& object, std::string& error) {
    Fields f(object);
    // Asked for as optional because a missing, mistyped or different "format" all end in the one
    // message below, which replaces any refusal from `f`.
    const std::string* format = f.String("format", false);
    if (format == nullptr || *format != kTraceFormat) {
        error = "no header: the first line of a trace says \"format\":\"" +
                std::string(kTraceFormat) + "\"";
        return std::nullopt;
    }
    TraceHeader header;
    // The upper limit is left wide open so that a higher version gets the message about a newer
    // program and not one about a range.
    const long long version =
        f.Number("version", true, 1, std::numeric_limits<long long>::max()).value_or(0);
    if (version > kTraceVersion) {
        f.Refuse("a trace of format version " + std::to_string(version) +
                 ", from a newer program; this one reads version " + std::to_string(kTraceVersion));
    }
    // The smaller of the two keeps the cast to int in range even when a huge version has just been
    // refused.
    header.version = static_cast<int>(std::min<long long>(version, kTraceVersion));
    header.program = f.Text("program");
    header.programVersion = f.Text("program_version");
    header.command = f.Text("command");
    header.started = f.Text("started");
    header.device = f.Text("device");
    header.line = f.Text("line");
    const std::string password = f.Text("password");
    // An absent "password" reads as "" and is refused too: a trace has to say whether its password
    // was masked.
    if (password != "masked" && password != "kept") {
        f.Refuse("\"password\" is \"masked\" or \"kept\"");
    }
    header.passwordKept = password == "kept";
    if (!f.Error().empty()) {
        error = f.Error();
        return std::nullopt;
    }
    return header;
}

}  // namespace

std::string_view KindName(TraceRecord::Kind kind) {
    for (const KindWord& k : kKindWords) {
        if (k.kind == kind) {
            return k.word;
        }
    }
    return "end";
}

// Joins the names of the set bits in the table's order, so kCeFrame with kCeOverrun gives "framing
// error, overrun". Bits that the table lacks are left out, and no known bit gives an empty string.
std::string ErrorFlagNames(int flags) {
    struct Flag {
        int bit;
        const char* name;
    };
    static constexpr Flag kFlags[] = {
        {kCeIoe, "device gone"},       {kCeMode, "port not open"},
        {kCeRxParity, "parity error"}, {kCeFrame, "framing error"},
        {kCeOverrun, "overrun"},       {kCeRxOver, "receive queue overflow"},
    };
    std::string names;
    for (const Flag& f : kFlags) {
        if ((flags & f.bit) != 0) {
            names += names.empty() ? "" : ", ";
            names += f.name;
        }
    }
    return names;
}

std::string HeaderLine(const TraceHeader& header) {
    LineWriter w;
    w.String("format", kTraceFormat).Number("version", header.version);
    w.String("program", header.program).String("program_version", header.programVersion);
    w.String("command", header.command);
    // Left out when empty, and read back as "" by ReadHeader. The other texts are written even
    // when they are empty.
    if (!header.started.empty()) {
        w.String("started", header.started);
    }
    w.String("device", header.device).String("line", header.line);
    w.String("password", header.passwordKept ? "kept" : "masked");
    return w.Done();
}

// The counterpart of ReadRecord: the keys and the conditions for leaving one out have to agree
// with ReadKindFields.
std::string RecordLine(const TraceRecord& record) {
    LineWriter w;
    w.Number("t", static_cast<long long>(record.t)).String("ev", KindName(record.kind));
    switch (record.kind) {
        case Kind::Open:
            w.String("port", record.port).String("device", record.device);
            w.Number("result", record.result);
            if (record.result < 0 && !record.text.empty()) {
                w.String("error", record.text);
            }
            break;
        case Kind::Line:
            w.Number("result", record.result);
            break;
        case Kind::Command:
        case Kind::Write:
            w.String("bytes", HexBytes(record.bytes));
            if (!record.sent) {
                w.Bool("sent", false);
            }
            break;
        case Kind::In:
            w.String("bytes", HexBytes(record.bytes));
            break;
        case Kind::Lost:
            w.Number("count", static_cast<long long>(record.count));
            break;
        case Kind::Error:
            w.Number("flags", record.flags).String("what", ErrorFlagNames(record.flags));
            break;
        case Kind::Shown:
            w.String("text", record.text);
            break;
        case Kind::Close:
        case Kind::End:
            break;
    }
    return w.Done();
}

// All or nothing: the first line that is refused ends the reading, and `read` then holds an error
// but no trace. Records keep the order of their lines; their times are not compared.
TraceRead ReadTrace(std::string_view text) {
    TraceRead read;
    Trace trace;
    bool headerSeen = false;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line break; `start` then passes the size of the text and ends
        // the loop.
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines are skipped, so the numbers in errors and in `lineNumber`
        // match those an editor shows.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            continue;
        }
        std::string error;
        const std::optional<Object> object = FlatParser(line).Parse(error);
        // The first line that is not blank has to be the header, and each later one is read as a
        // record.
        if (object && !headerSeen) {
            std::optional<TraceHeader> header = ReadHeader(*object, error);
            headerSeen = header.has_value();
            if (header) {
                trace.header = std::move(*header);
                continue;
            }
        } else if (object) {
            if (std::optional<TraceRecord> record = ReadRecord(*object, error)) {
                record->lineNumber = number;
                trace.records.push_back(std::move(*record));
                continue;
            }
        }
        // Reached when the parser, ReadHeader or ReadRecord has refused the line, with the reason
        // already in `error`; the lines that were accepted went on with `continue`.
        read.error = "line " + std::to_string(number) + ": " + error;
        return read;
    }
    // Only text with no lines or nothing but blank ones gets here without a header, since any
    // other first line was accepted or refused in the loop.
    if (!headerSeen) {
        read.error = "no header: the trace is empty";
        return read;
    }
    read.trace = std::move(trace);
    return read;
}

}  // namespace de4
