// What the main window's menu and port buttons start, outside the window itself: the
// link (programming, read-out, the port) and the parameter file. The window calls these
// from N1Click..N5Click, com1Click and com2Click; until it is given an implementation
// those commands do nothing (N5Click still closes the window).
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "files/ParamFile.h"
#include "ui/ComparedSource.h"
#include "ui/PortButton.h"

namespace de4 {

class MainCommands {
  public:
    virtual ~MainCommands() = default;

    // N1 "ПРОГРАМУВАННЯ": check the sheet, write it in. True once the station holds the
    // sheet ("Програмування завершено" was shown).
    virtual bool Program() = 0;
    // N2 "ЗЧИТУВАННЯ РПЗУ": read the station onto the sheet. True once the sheet shows what
    // the station held.
    virtual bool ReadMemory() = 0;
    // N3 "ЧИТАННЯ": load a .dat file. The file's absolute path once the sheet shows it.
    virtual std::optional<QString> LoadFile() = 0;
    // A record onto the sheet as "ЧИТАННЯ" shows a file's: its image, then its band with
    // the band's layout. False when there is nowhere to show it.
    virtual bool ShowRecord(const TParamFileRecord& /*record*/) { return false; }
    // N4 "ЗАПИС": save the sheet to a .dat file. The file's absolute path once it is saved.
    virtual std::optional<QString> SaveFile() = 0;
    // com1 / com2: remember the button's port and open it.
    virtual void ChoosePort(PortButton button) = 0;
    // From a port button's menu: the button's port opens `device` (as the file layer
    // names it) from now on. The button's own path then opens it.
    virtual void SetPortDevice(PortButton /*button*/, const std::string& /*device*/) {}
    // "Порівняти з радіостанцією": read the station on the chosen port as "ЗЧИТУВАННЯ
    // РПЗУ" does, leaving the sheet as it is. What it holds, once it was read.
    virtual std::optional<ComparedSource> ReadForComparison() { return std::nullopt; }
    // "Порівняти з файлом...": ask for a .dat or .csv file and read it. Its record, once
    // it was read.
    virtual std::optional<ComparedSource> LoadForComparison() { return std::nullopt; }
    // "Друкувати картку..." ("СЕРВІС"): the station card of the sheet, previewed, then
    // printed. Refused in a box when the checks would wipe one of its values.
    virtual void PrintCard() {}
    // N5 "ВИХІД", before the window closes: close the port if one was opened.
    virtual void ClosePort() = 0;
};

}  // namespace de4
