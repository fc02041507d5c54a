// What a technician reads when Windows' Device Manager has marked a USB serial adapter
// with a problem code (its "Code 10", "Code 28"), and the one thing to do about it. Plain
// rules over the code and the adapter's USB identifiers, the same on every system; the
// device's status comes from the Setup API (PortCheckSystem_win.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace de4 {

struct AdapterDriverProblem {
    std::string finding;  // "USB-SERIAL CH340 (USB 1a86:7523): code 28, no driver is installed"
    std::string remedy;
};

// The problem of the adapter `name` (its description in Device Manager), with USB
// identifiers when it has them, whose status reports `code` (CM_Get_DevNode_Status's
// problem number).
AdapterDriverProblem DescribeDriverProblem(const std::string& name,
                                           std::optional<std::uint16_t> vendor,
                                           std::optional<std::uint16_t> product, unsigned code);

}  // namespace de4
