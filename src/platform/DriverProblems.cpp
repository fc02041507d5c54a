/*
 * Turns a Device Manager problem code and an adapter's USB identifiers into two texts, a finding
 * and a remedy. DescribeDriverProblem builds the finding from the name, the identifiers and
 * CodeMeaning, and takes the advice from Remedy. Both lookups have a default, so a code without a
 * case of its own still gets a text. Nothing is kept between calls.
 */
#include "platform/DriverProblems.h"

#include <cstdio>

namespace de4 {
namespace {

constexpr std::uint16_t kProlific = 0x067b;
constexpr std::uint16_t kWch = 0x1a86;  // the maker of the CH340 and CH9102

// Device Manager's problem codes (cfg.h: CM_PROB_...) in its own sense.
const char* CodeMeaning(unsigned code) {
    switch (code) {
        case 1:
            return "the device is not configured";
        case 3:
        case 39:
            return "its driver is damaged or missing";
        case 10:
            return "the device cannot start";
        case 14:
            return "Windows must be restarted for it to work";
        case 18:
            return "its driver must be installed again";
        case 21:
            return "Windows is removing it";
        case 22:
            return "the device is disabled";
        case 24:
        case 45:
            return "the device is not connected";
        case 28:
            return "no driver is installed";
        case 31:
        case 37:
            return "Windows cannot load its driver";
        case 43:
            return "Windows stopped the device because it reported problems";
        case 48:
            return "its driver is blocked";
        case 52:
            return "the signature of its driver cannot be verified";
        default:
            return "its driver reports a problem";
    }
}

// The vendor rules come first because codes such as 28 also have a general remedy in the switch,
// which would otherwise win. An empty vendor compares unequal to both constants, so an adapter
// without identifiers goes straight to the general advice.
std::string Remedy(std::optional<std::uint16_t> vendor, unsigned code) {
    const bool cannotRun = code == 10 || code == 43;
    if (vendor == kProlific && (cannotRun || code == 28 || code == 52)) {
        return "Prolific's current driver refuses older and copied PL2303 chips: use an "
               "adapter with an FTDI, CP210x or genuine PL2303 chip, or install an older "
               "Prolific driver that accepts this one";
    }
    // Code 10 or 43 with this vendor matches no rule here and ends in the switch's default:
    // another socket, then uninstalling.
    if (vendor == kWch && (code == 28 || code == 31 || code == 39)) {
        return "install the chip maker's CH340/CH341 driver (CH341SER), then plug the adapter "
               "in again";
    }
    switch (code) {
        case 14:
            return "restart Windows";
        case 22:
            return "Device Manager: right-click the adapter, \"Enable device\"";
        case 24:
        case 45:
            return "plug the adapter in (another USB socket, without a hub)";
        case 28:
        case 18:
        case 39:
        case 31:
        case 37:
        case 48:
        case 52:
            return "install the adapter's driver from its maker, then plug the adapter in again";
        default:
            return "plug the adapter into another USB socket; if the code stays, Device "
                   "Manager: \"Uninstall device\" and plug it in again";
    }
}

}  // namespace

AdapterDriverProblem DescribeDriverProblem(const std::string& name,
                                           std::optional<std::uint16_t> vendor,
                                           std::optional<std::uint16_t> product, unsigned code) {
    std::string finding = name.empty() ? std::string("the adapter") : name;
    // The identifiers are shown only as a pair, while Remedy needs the vendor alone. Two 16-bit
    // values give four hex digits each, as in " (USB 1a86:7523)": 16 characters and the closing
    // zero, which fit the 24 bytes.
    if (vendor && product) {
        char id[24];
        std::snprintf(id, sizeof id, " (USB %04x:%04x)", *vendor, *product);
        finding += id;
    }
    finding += ": code " + std::to_string(code) + ", " + CodeMeaning(code);
    return {finding, Remedy(vendor, code)};
}

}  // namespace de4
