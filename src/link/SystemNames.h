// What the port layer's names mean on the system the program runs on. One source file per
// system (SystemNames_unix.cpp, SystemNames_win.cpp), chosen by the build.
#pragma once

#include <string>

namespace de4 {

// The device of the system's serial port `number` (1 for com1): "/dev/ttyS0" where serial
// ports are files, "COM1" on Windows.
std::string SystemSerialPort(int number);

// True where access to serial devices is granted by membership of the group dialout.
bool SerialAccessByDialoutGroup();

}  // namespace de4
