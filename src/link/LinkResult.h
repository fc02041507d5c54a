// What an exchange with the station (or a port choice) came to, as a closed set the front
// ends turn into their own words: the window's information boxes, de4tool's messages and
// exit statuses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace de4 {

enum class LinkFailure : std::uint8_t {
    OpenFailed,    // the port did not open; OpenError says why
    NoEcho,        // a command got no reply within the give-up time
    WrongEcho,     // a command was answered by another byte than its echo
    NoBlockA,      // after the echo of CmdReadBlockA, block A did not come
    NoBlockB,      // the echo of CmdReadBlockB came without block B behind it
    BadChecksum,   // the image read back fails a checksum
    BytesRefused,  // the image did not all reach the line: bytes refused, or the device gone
    Cancelled,     // the user cancelled: the link stopped before its next step
    Busy,          // asked for while an exchange runs: nothing was done, nothing is shown
};

// The failures the user can be told of, in declaration order (Busy is never shown).
inline constexpr std::array<LinkFailure, 8> kShownLinkFailures = {
    LinkFailure::OpenFailed,   LinkFailure::NoEcho,   LinkFailure::WrongEcho,
    LinkFailure::NoBlockA,     LinkFailure::NoBlockB, LinkFailure::BadChecksum,
    LinkFailure::BytesRefused, LinkFailure::Cancelled};

// The failure's name as written above ("NoEcho"), for reports and test output.
constexpr std::string_view LinkFailureName(LinkFailure failure) {
    switch (failure) {
        case LinkFailure::OpenFailed:
            return "OpenFailed";
        case LinkFailure::NoEcho:
            return "NoEcho";
        case LinkFailure::WrongEcho:
            return "WrongEcho";
        case LinkFailure::NoBlockA:
            return "NoBlockA";
        case LinkFailure::NoBlockB:
            return "NoBlockB";
        case LinkFailure::BadChecksum:
            return "BadChecksum";
        case LinkFailure::BytesRefused:
            return "BytesRefused";
        case LinkFailure::Cancelled:
            return "Cancelled";
        case LinkFailure::Busy:
            break;
    }
    return "Busy";
}

// The system's account of a port that did not open.
struct OpenError {
    std::string portName;  // "com1" or "com2"
    std::string device;    // what the port layer opens for it
    std::string reason;    // the system's words
    bool accessDenied = false;
    bool accessByDialoutGroup = false;  // where the group dialout grants access (CommPort)
    std::string findings;  // what the host found out about the device, told after the reason
};

// Which exchange succeeded, for the message that closes it.
enum class LinkExchange : std::uint8_t { Programming, ReadOut };

struct LinkResult {
    std::optional<LinkFailure> failure;  // set exactly when the exchange failed
    OpenError open;                      // filled for LinkFailure::OpenFailed only

    bool Succeeded() const { return !failure.has_value(); }
    explicit operator bool() const { return Succeeded(); }

    static LinkResult Ok() { return {}; }
    static LinkResult Fail(LinkFailure why, OpenError open = {}) { return {why, std::move(open)}; }
};

}  // namespace de4
