/*
 * Port numbers go into the name unchanged: 1 gives COM1.
 */
#include "link/SystemNames.h"

namespace de4 {

std::string SystemSerialPort(int number) {
    return "COM" + std::to_string(number);
}

bool SerialAccessByDialoutGroup() {
    return false;
}

}  // namespace de4
