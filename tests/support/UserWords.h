// What the user reads and what a script that runs de4tool sees, written out here as they
// are: the tests compare against these and never against the program's own constants, so
// that a changed message or exit status fails them.
#pragma once

#include <string_view>

namespace de4::test {

// The link's messages, in both front ends.
inline constexpr std::string_view kStationUnavailable = "Радіостанція недоступна!";
inline constexpr std::string_view kWrongAcknowledge = "Невірна квитанція!";
inline constexpr std::string_view kProgrammingDone = "Програмування завершено";
inline constexpr std::string_view kReadFailed = "Зчитування РПЗУ області пульта не відбулося";
inline constexpr std::string_view kReadDone = "РПЗУ зчитано";
inline constexpr std::string_view kBadChecksum = "Невірна контрольна сума РПЗУ";
inline constexpr std::string_view kOpenFailed = "Не вдалося відкрити порт ";  // + the port
// The reason a port held by another program did not open, with who holds it after it.
inline constexpr std::string_view kPortBusy = "порт зайнятий іншою програмою";
// The reason a port another user's lock file holds did not open, with the file after it.
inline constexpr std::string_view kPortLocked = "порт заблоковано файлом іншого користувача";

// de4tool's exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;   // a file failure, or a refused (busy) exchange
inline constexpr int kExitUsage = 2;     // a wrong command line
inline constexpr int kExitMismatch = 3;  // --verify found another image on the station
inline constexpr int kExitOpenFailed = 4;
inline constexpr int kExitNoEcho = 5;
inline constexpr int kExitWrongEcho = 6;
inline constexpr int kExitNoBlockA = 7;
inline constexpr int kExitNoBlockB = 8;
inline constexpr int kExitBadChecksum = 9;
inline constexpr int kExitBytesRefused = 10;
inline constexpr int kExitOutput = 74;  // what was printed could not be written

}  // namespace de4::test
