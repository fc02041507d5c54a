/*
 * Maps a link result to the journal's closed set of outcomes, and outcomes to and from their
 * texts. Both text directions search one table, so what is written reads back as the same value.
 */
#include "journal/LinkOutcome.h"

#include <array>
#include <utility>

namespace de4::journal {
namespace {

// A new Outcome needs a row here and a larger array size; without a row its text is empty and
// cannot be read back.
constexpr std::array<std::pair<Outcome, const char*>, 10> kOutcomeTexts = {{
    {Outcome::Ok, "ok"},
    {Outcome::StationUnavailable, "station-unavailable"},
    {Outcome::WrongAcknowledge, "wrong-acknowledge"},
    {Outcome::NoBlockA, "no-block-a"},
    {Outcome::NoBlockB, "no-block-b"},
    {Outcome::BadChecksum, "bad-checksum"},
    {Outcome::PortNotOpened, "port-not-opened"},
    {Outcome::Cancelled, "cancelled"},
    {Outcome::LinkFailed, "link-failed"},
    {Outcome::ReadFailed, "read-failed"},
}};

}  // namespace

Outcome OutcomeOf(const LinkResult& result) {
    if (!result.failure) {
        return Outcome::Ok;
    }
    // There is no default, so a compiler that warns of unhandled enum values can point out a new
    // LinkFailure; at run time it would end as LinkFailed, like Busy.
    switch (*result.failure) {
        case LinkFailure::NoEcho:
        case LinkFailure::BytesRefused:
            return Outcome::StationUnavailable;
        case LinkFailure::WrongEcho:
            return Outcome::WrongAcknowledge;
        case LinkFailure::NoBlockA:
            return Outcome::NoBlockA;
        case LinkFailure::NoBlockB:
            return Outcome::NoBlockB;
        case LinkFailure::BadChecksum:
            return Outcome::BadChecksum;
        case LinkFailure::OpenFailed:
            return Outcome::PortNotOpened;
        case LinkFailure::Cancelled:
            return Outcome::Cancelled;
        case LinkFailure::Busy:
            break;
    }
    return Outcome::LinkFailed;
}

QString OutcomeText(Outcome outcome) {
    for (const auto& [o, text] : kOutcomeTexts) {
        if (o == outcome) {
            return QString::fromLatin1(text);
        }
    }
    return {};
}

// The match is exact, letter case included. "read-failed" is still accepted, though OutcomeOf
// never gives ReadFailed.
std::optional<Outcome> OutcomeFromText(const QString& text) {
    for (const auto& [o, t] : kOutcomeTexts) {
        if (text == QLatin1String(t)) {
            return o;
        }
    }
    return std::nullopt;
}

}  // namespace de4::journal
