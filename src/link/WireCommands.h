// The one-byte commands of the wire protocol, each answered by its echo: the tool's link
// sends them, the virtual station answers them.
#pragma once

#include <cstdint>

namespace de4 {

inline constexpr std::uint8_t CmdAttention = 0x2A;   // "*": always first
inline constexpr std::uint8_t CmdWriteImage = 0xE8;  // then block A, 500 ms, block B
inline constexpr std::uint8_t CmdReadBlockA = 0x60;  // "`": then block A
inline constexpr std::uint8_t CmdReadBlockB = 0x61;  // "a": echo and block B in one frame

}  // namespace de4
