#include "csv/Csv.h"

#include <csv.h>

#include <algorithm>
#include <cstddef>
#include <memory>

#include "csv/Encoding.h"

namespace de4::csv {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kSaveAsUtf8 = "; save it as CSV UTF-8";

struct Collector {
    std::vector<Row> rows;
    Row current;
    int currentLine = 0;
    bool inRow = false;  // a line was fed whose row has not ended yet
};

// The text lies in the parser's own buffer without a terminating zero, so it is copied here by its
// size.
void OnField(void* text, std::size_t size, void* data) {
    auto& c = *static_cast<Collector*>(data);
    c.current.cells.emplace_back(static_cast<const char*>(text), size);
}

// csv_fini calls this too, which is how a last line without a line feed still becomes a row.
void OnRowEnd(int /*terminator*/, void* data) {
    auto& c = *static_cast<Collector*>(data);
    c.current.line = c.currentLine;
    c.rows.push_back(std::move(c.current));
    c.current = Row{};
    c.inRow = false;
}

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// Rows end at a line feed only, so that a row is a line outside quotes; the carriage
// return before it is a blank at the end of the last cell, and goes with the blanks.
int IsTerminator(unsigned char ch) {
    return ch == '\n' ? 1 : 0;
}
int IsBlank(unsigned char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' ? 1 : 0;
}

bool Blank(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char ch) { return IsBlank(static_cast<unsigned char>(ch)) != 0; });
}

bool Comment(std::string_view line) {
    return !line.empty() && line.front() == '#';
}

// ";" when the header line holds more of them than of "," outside quotes.
char DelimiterOf(std::string_view header) {
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    // A doubled quote flips the flag twice and so changes nothing. The header a;"b,c,d";e counts
    // two semicolons and no commas, giving ";"; a tie gives ",".
    for (const char ch : header) {
        if (ch == '"') {
            quoted = !quoted;
        } else if (!quoted && ch == ',') {
            ++commas;
        } else if (!quoted && ch == ';') {
            ++semicolons;
        }
    }
    return semicolons > commas ? ';' : ',';
}

// The physical lines of the text, each with its line end.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // The line feed stays with its line because the parser needs it to end the row.
        const std::size_t end = text.find('\n');
        const std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, size));
        text.remove_prefix(size);
    }
    return lines;
}

bool NeedsQuotes(std::string_view cell, bool first, bool only) {
    if (cell.empty()) {
        return only;
    }
    // The semicolon counts although commas are written: bare ones in a header could outnumber the
    // commas and make reading choose the wrong delimiter.
    if (cell.find_first_of(",;\"\r\n") != std::string_view::npos) {
        return true;
    }
    if (cell.front() == ' ' || cell.front() == '\t' || cell.back() == ' ' || cell.back() == '\t') {
        return true;
    }
    return first && cell.front() == '#';
}

// The line of the text that the byte at `offset` is on, counted from 1.
int LineAt(std::string_view text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// What a text that holds NUL bytes is: UTF-16 when they all stand on one side of its
// byte pairs (the high byte of every Latin letter, digit and separator), else no text.
ParseResult RefuseNulBytes(std::string_view raw) {
    std::size_t even = 0;
    std::size_t odd = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\0') {
            ++(i % 2 == 0 ? even : odd);
        }
    }
    if (even + odd >= 2 && (even == 0 || odd == 0)) {
        return {false, 1,
                std::string("the table is UTF-16 without a byte-order mark") +
                    std::string(kSaveAsUtf8)};
    }
    const int line = LineAt(raw, raw.find('\0'));
    return {false, line,
            "the line holds a NUL byte, which no CSV text has" + std::string(kSaveAsUtf8)};
}

// Lines that end in a carriage return alone (as old Mac programs save CSV) outnumber
// those that end in a line feed. Line breaks within quotes are a cell's text, not line
// ends, and are not counted.
bool CarriageReturnLines(std::string_view text) {
    std::size_t feeds = 0;
    std::size_t lone = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (text[i] == '\n') {
            ++feeds;
        } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] != '\n') {
            ++lone;
        }
    }
    return lone > feeds;
}

// The table's text as UTF-8: as it is (less a byte-order mark) when it is UTF-8, decoded
// when it is Windows-1251; refused, with why, in any other encoding or with line ends of
// a carriage return alone.
ParseResult DecodedText(std::string_view raw, std::string& text, TextEncoding& encoding) {
    const auto starts = [&](std::string_view mark) { return raw.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    if (starts("\xFF\xFE\0\0"sv) || starts("\0\0\xFE\xFF"sv)) {
        return {false, 1, "the table is UTF-32" + std::string(kSaveAsUtf8)};
    }
    if (starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv)) {
        return {false, 1, "the table is UTF-16" + std::string(kSaveAsUtf8)};
    }
    if (raw.find('\0') != std::string_view::npos) {
        return RefuseNulBytes(raw);
    }
    std::size_t badAt = 0;
    if (starts(kBom)) {
        raw.remove_prefix(kBom.size());
        if (!IsUtf8(raw, badAt)) {
            return {
                false, LineAt(raw, badAt),
                "the file starts as UTF-8 but this line is not UTF-8" + std::string(kSaveAsUtf8)};
        }
        text = raw;
        encoding = TextEncoding::Utf8;
    } else if (IsUtf8(raw, badAt)) {
        text = raw;
        encoding = TextEncoding::Utf8;
    } else if (std::size_t undefinedAt = 0; DecodeWindows1251(raw, text, undefinedAt)) {
        encoding = TextEncoding::Windows1251;
    } else {
        return {false, LineAt(raw, badAt),
                "the line is neither UTF-8 nor Windows-1251" + std::string(kSaveAsUtf8)};
    }
    if (CarriageReturnLines(text)) {
        return {false, 1,
                "the lines end in a carriage return alone (CR, as old Mac programs save CSV)" +
                    std::string(kSaveAsUtf8)};
    }
    return {};
}

}  // namespace

int Table::Column(std::string_view name) const {
    const auto& cells = header.cells;
    const auto found = std::find(cells.begin(), cells.end(), name);
    return found == cells.end() ? -1 : static_cast<int>(found - cells.begin());
}

ParseResult ParseTable(std::string_view raw, Table& table) {
    std::string text;
    TextEncoding encoding = TextEncoding::Utf8;
    if (ParseResult decoded = DecodedText(raw, text, encoding); !decoded.ok) {
        return decoded;
    }
    const std::vector<std::string_view> lines = Lines(text);

    char delimiter = ',';
    for (const std::string_view line : lines) {
        const std::string_view content = WithoutLineEnd(line);
        if (!Blank(content) && !Comment(content)) {
            delimiter = DelimiterOf(content);
            break;
        }
    }

    csv_parser parser{};
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        return {false, 0, "out of memory"};
    }
    const std::unique_ptr<csv_parser, void (*)(csv_parser*)> release(&parser, csv_free);
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    csv_set_term_func(&parser, IsTerminator);
    csv_set_space_func(&parser, IsBlank);

    Collector collector;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string_view line = lines[i];
        if (!collector.inRow) {
            const std::string_view content = WithoutLineEnd(line);
            if (Blank(content) || Comment(content)) {
                continue;
            }
            collector.inRow = true;
            collector.currentLine = number;
        }
        if (csv_parse(&parser, line.data(), line.size(), OnField, OnRowEnd, &collector) !=
            line.size()) {
            return {false, number, csv_strerror(csv_error(&parser))};
        }
    }
    if (csv_fini(&parser, OnField, OnRowEnd, &collector) != 0) {
        return {false, collector.currentLine,
                std::string(csv_strerror(csv_error(&parser))) + " (a quote is left open)"};
    }

    table = Table{};
    table.delimiter = delimiter;
    table.encoding = encoding;
    if (!collector.rows.empty()) {
        table.header = std::move(collector.rows.front());
        table.rows.assign(std::make_move_iterator(collector.rows.begin() + 1),
                          std::make_move_iterator(collector.rows.end()));
    }
    return {};
}

std::string WriteTable(const std::vector<std::vector<std::string>>& rows) {
    std::string out(kBom);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string& cell = row[i];
            if (i > 0) {
                out += ',';
            }
            if (!NeedsQuotes(cell, i == 0, row.size() == 1)) {
                out += cell;
                continue;
            }
            // The worst case is a cell made of quotes only: each is doubled and two enclose the
            // cell. For a"b the buffer has 8 bytes and csv_write returns 6, to which it is cut.
            std::string quoted(2 * cell.size() + 2, '\0');
            quoted.resize(csv_write(quoted.data(), quoted.size(), cell.data(), cell.size()));
            out += quoted;
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace de4::csv
