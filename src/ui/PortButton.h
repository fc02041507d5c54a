// The window's two port buttons, com1 and com2. Each picks the link's port of its name
// ("com1", "com2": RadioLink::PortName, and the name the user's settings keep its adapter
// under); the name is made here and nowhere else in the window.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace de4 {

enum class PortButton : std::uint8_t { Com1, Com2 };

inline constexpr std::array<PortButton, 2> kPortButtons = {PortButton::Com1, PortButton::Com2};

// "com1" or "com2".
constexpr std::string_view PortNameOf(PortButton button) {
    return button == PortButton::Com2 ? "com2" : "com1";
}

// 0 for com1, 1 for com2: the button's place in what the window keeps for both.
constexpr int IndexOf(PortButton button) {
    return button == PortButton::Com2 ? 1 : 0;
}

}  // namespace de4
