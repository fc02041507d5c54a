// Test helpers for the commands: an observer that keeps what the exchanges told it, in
// order, and files in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "commands/ExchangeObserver.h"
#include "files/FileAccess.h"
#include "support/MemoryFiles.h"

namespace de4::test {

// Keeps every line and backup, and the order of the calls as "begin read", "backup",
// "done read", "begin program", ...
class ExchangeLog final : public ExchangeObserver {
  public:
    void ExchangeBegins(StationExchange exchange) override {
        events.push_back("begin " + Name(exchange));
        ++begun;
        if (onBegin) {
            onBegin(exchange, begun);
        }
    }
    void ExchangeDone(const ExchangeLine& line) override {
        events.push_back("done " + Name(line.exchange));
        lines.push_back(line);
        if (onDone) {
            onDone(line);
        }
    }
    BackupKept KeepBackup(const TParamFileRecord& held, const std::string& label) override {
        events.push_back("backup");
        backups.push_back(held);
        backupLabels.push_back(label);
        if (!refuseBackup.empty()) {
            return {{}, refuseBackup};
        }
        return {"backups/" + label + "-" + std::to_string(backups.size()) + ".dat", {}};
    }

    static std::string Name(StationExchange exchange) {
        switch (exchange) {
            case StationExchange::Program:
                return "program";
            case StationExchange::Read:
                return "read";
            case StationExchange::Verify:
                return "verify";
        }
        return "?";
    }

    // The exchanges of the lines told, by name.
    std::vector<std::string> Exchanges() const {
        std::vector<std::string> names;
        for (const ExchangeLine& line : lines) {
            names.push_back(Name(line.exchange));
        }
        return names;
    }

    std::vector<std::string> events;
    std::vector<ExchangeLine> lines;
    std::vector<TParamFileRecord> backups;
    std::vector<std::string> backupLabels;
    std::string refuseBackup;  // when not empty, KeepBackup fails with this text
    // Called as each exchange begins (`n` counts them from 1), and as each line is told.
    std::function<void(StationExchange exchange, int n)> onBegin;
    std::function<void(const ExchangeLine& line)> onDone;
    int begun = 0;
};

}  // namespace de4::test
