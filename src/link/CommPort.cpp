/*
 * Turns a mode text into line settings: the text is cut at the colon and the commas, and small
 * parsers check the fields, answering nullopt for one they reject. BuildCommDCB gathers the
 * results in a local TDCB and moves it out only after the last check, so a rejected text changes
 * nothing. No state is kept between calls and no port is touched.
 */
#include "link/CommPort.h"

#include <array>
#include <optional>
#include <utility>

namespace de4 {
namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::uint32_t> ParseDecimal(std::string_view text) {
    // Nine digits reach at most 999,999,999, which fits 32 bits, so the loop below cannot
    // overflow. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

std::optional<std::uint32_t> ParseBaud(std::string_view text) {
    // The two-digit abbreviations of the classic mode command.
    static constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 9> kShort = {{
        {11, 110},
        {15, 150},
        {30, 300},
        {60, 600},
        {12, 1200},
        {24, 2400},
        {48, 4800},
        {96, 9600},
        {19, 19200},
    }};
    const auto value = ParseDecimal(text);
    if (!value || *value == 0) {
        return std::nullopt;
    }
    // The match is on the value, not the spelling: "96" and "096" both give 9600, while "9600" is
    // in no row and passes through as it stands.
    for (const auto& [abbreviation, baud] : kShort) {
        if (*value == abbreviation) {
            return baud;
        }
    }
    return value;
}

std::optional<char> ParseParity(std::string_view text) {
    if (text.size() != 1) {
        return std::nullopt;
    }
    switch (text[0]) {
        case 'n':
        case 'N':
            return 'N';
        case 'e':
        case 'E':
            return 'E';
        case 'o':
        case 'O':
            return 'O';
        case 'm':
        case 'M':
            return 'M';
        case 's':
        case 'S':
            return 'S';
        default:
            return std::nullopt;
    }
}

std::optional<StopBits> ParseStopBits(std::string_view text) {
    if (text == "1")
        return StopBits::One;
    if (text == "1.5")
        return StopBits::OneAndHalf;
    if (text == "2")
        return StopBits::Two;
    return std::nullopt;
}

}  // namespace

int BuildCommDCB(std::string_view definition, TDCB& dcb) {
    const auto colon = definition.find(':');
    if (colon == std::string_view::npos) {
        return -1;
    }
    const std::string_view name = Trim(definition.substr(0, colon));
    if (name.empty()) {
        return -1;
    }

    // Split the rest at commas: baud, then up to three more fields.
    std::array<std::string_view, 4> fields{};
    std::size_t count = 0;
    std::string_view rest = definition.substr(colon + 1);
    for (;;) {
        // Tested before a field is cut, so a fifth field is refused even when empty: "com1:
        // 4800,E,8,1," fails on its last comma.
        if (count == fields.size()) {
            return -1;
        }
        const auto comma = rest.find(',');
        // Without a comma, substr(0, npos) takes the whole remainder as the last field.
        fields[count++] = Trim(rest.substr(0, comma));
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }

    TDCB parsed;
    parsed.Port = std::string(name);
    const auto baud = ParseBaud(fields[0]);
    if (!baud) {
        return -1;
    }
    parsed.BaudRate = *baud;
    parsed.Parity = 'E';
    parsed.ByteSize = 7;
    // Looks at the translated rate, so "11" and "110" both default to two stop bits.
    parsed.StopBitCount = parsed.BaudRate == 110 ? StopBits::Two : StopBits::One;
    // The count tells a field left out from an empty one: "com1: 4800" keeps the defaults, while
    // "com1: 4800,,8" fails on its empty parity.
    if (count > 1) {
        const auto parity = ParseParity(fields[1]);
        if (!parity) {
            return -1;
        }
        parsed.Parity = *parity;
    }
    if (count > 2) {
        const auto bits = ParseDecimal(fields[2]);
        if (!bits || *bits < 5 || *bits > 8) {
            return -1;
        }
        parsed.ByteSize = static_cast<std::uint8_t>(*bits);
    }
    if (count > 3) {
        const auto stop = ParseStopBits(fields[3]);
        if (!stop) {
            return -1;
        }
        parsed.StopBitCount = *stop;
    }
    dcb = std::move(parsed);
    return 0;
}

}  // namespace de4
