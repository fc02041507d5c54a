/*
 * Turns one-based port numbers into zero-based ttyS names: 1 gives /dev/ttyS0.
 */
#include "link/SystemNames.h"

namespace de4 {

std::string SystemSerialPort(int number) {
    return "/dev/ttyS" + std::to_string(number - 1);
}

bool SerialAccessByDialoutGroup() {
#if defined(__linux__)
    return true;
#else
    return false;
#endif
}

}  // namespace de4
