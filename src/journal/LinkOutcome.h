// What an exchange ended with, as the journal keeps it: a closed set, written into a line
// and read back from one by the texts below, which --json prints as the failure's kind.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "link/LinkResult.h"

namespace de4::journal {

enum class Outcome : std::uint8_t {
    Ok,                  // "ok"
    StationUnavailable,  // "station-unavailable": NoEcho, and BytesRefused (the same message)
    WrongAcknowledge,    // "wrong-acknowledge": WrongEcho
    NoBlockA,            // "no-block-a"
    NoBlockB,            // "no-block-b"
    BadChecksum,         // "bad-checksum"
    PortNotOpened,       // "port-not-opened": OpenFailed
    Cancelled,           // "cancelled": the user cancelled the exchange
    LinkFailed,          // "link-failed": Busy, which no line is written for
    ReadFailed,          // "read-failed": a missing block, in lines written before block A
                         // and block B were told apart
};

// The outcome of an exchange that ended with `result`.
Outcome OutcomeOf(const LinkResult& result);

// The text of a line's "outcome", and back (nothing for a text no line holds).
QString OutcomeText(Outcome outcome);
std::optional<Outcome> OutcomeFromText(const QString& text);

}  // namespace de4::journal
