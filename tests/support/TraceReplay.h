// A wire trace played back to a front end: the exchanges a trace holds, told from its
// records, and each of them run again by de4tool against `de4tool simulate --replay`,
// with what the trace says came of it (the message shown, the image read) to compare.
// POSIX only (the replay plays on a pty).
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "files/ParamFile.h"
#include "image/ParamImage.h"
#include "link/WireCommands.h"
#include "support/ProcessRun.h"
#include "support/SheetFilling.h"
#include "support/StationProcess.h"
#include "support/UserWords.h"
#include "trace/TraceFormat.h"

namespace de4::test {

// One exchange of a trace (it begins with the command 0x2A), as a front end repeats it.
struct TraceExchange {
    bool program = false;               // 0xE8 followed 0x2A; a read-out otherwise
    std::vector<std::uint8_t> written;  // a programming's image as the tool wrote it
    std::vector<std::uint8_t> blockA;   // a read-out's: what came behind the echo of 0x60
    std::vector<std::uint8_t> blockB;   // and behind the echo of 0x61
    std::string shown;                  // the message the front end showed at its end

    // The image the exchange wrote or read. A programming that ended before its image went
    // (0xE8 was not echoed) would have sent any: a sheet's.
    TParamImage Image() const {
        if (program && written.size() < kImageSize) {
            return SheetImage(1);
        }
        TParamImage image{};
        const auto& a = program ? written : blockA;
        std::copy_n(a.begin(), std::min(a.size(), program ? kImageSize : kBlockASize),
                    image.bytes.begin());
        if (!program) {
            std::copy_n(blockB.begin(), std::min(blockB.size(), kBlockBSize),
                        image.bytes.begin() + kBlockBOffset);
        }
        return image;
    }
    bool ReadDone() const { return !program && shown == kReadDone; }
};

// The trace's file, read; `error` says why when it is none.
inline std::optional<Trace> TraceAt(const QString& path, std::string& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path.toStdString();
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    TraceRead read = ReadTrace({text.constData(), static_cast<std::size_t>(text.size())});
    error = read.error;
    return std::move(read.trace);
}

// The exchanges of `trace`, in order.
inline std::vector<TraceExchange> ExchangesOf(const Trace& trace) {
    using Kind = TraceRecord::Kind;
    std::vector<TraceExchange> exchanges;
    std::uint8_t command = 0;
    std::size_t commands = 0;
    std::size_t fromCommand = 0;  // bytes that came since the last command
    for (const TraceRecord& r : trace.records) {
        if (r.kind == Kind::Command && !r.bytes.empty()) {
            command = r.bytes[0];
            fromCommand = 0;
            if (command == CmdAttention) {
                exchanges.emplace_back();
                commands = 0;
            }
            if (!exchanges.empty() && ++commands == 2) {
                exchanges.back().program = command == CmdWriteImage;
            }
        } else if (exchanges.empty()) {
            continue;
        } else if (r.kind == Kind::Write && command == CmdWriteImage) {
            auto& w = exchanges.back().written;
            w.insert(w.end(), r.bytes.begin(), r.bytes.end());
        } else if (r.kind == Kind::In) {
            for (const std::uint8_t byte : r.bytes) {
                auto& block =
                    command == CmdReadBlockA ? exchanges.back().blockA : exchanges.back().blockB;
                if (fromCommand++ > 0 && (command == CmdReadBlockA || command == CmdReadBlockB)) {
                    block.push_back(byte);
                }
            }
        } else if (r.kind == Kind::Shown && exchanges.back().shown.empty()) {
            exchanges.back().shown = r.text;
        }
    }
    return exchanges;
}

// de4tool's exit status for how the exchange ended. Two failures share each of the
// messages "Радіостанція недоступна!" and "Зчитування РПЗУ області пульта не відбулося":
// the wire tells them apart.
inline int ExpectedExitStatus(const TraceExchange& exchange) {
    const std::string& shown = exchange.shown;
    if (shown == kReadDone || shown == kProgrammingDone) {
        return kExitOk;
    }
    if (shown == kStationUnavailable) {
        return exchange.program && exchange.written.size() == kImageSize ? kExitBytesRefused
                                                                         : kExitNoEcho;
    }
    if (shown == kWrongAcknowledge) {
        return kExitWrongEcho;
    }
    if (shown == kReadFailed) {
        return exchange.blockA.size() >= kBlockASize ? kExitNoBlockB : kExitNoBlockA;
    }
    return shown == kBadChecksum ? kExitBadChecksum : -1;
}

// A parameter file of `image`, VHF; false when it cannot be written.
inline bool WriteRecord(const QString& path, const TParamImage& image) {
    QFile file(path);
    QByteArray bytes(reinterpret_cast<const char*>(image.bytes.data()),
                     static_cast<qsizetype>(image.bytes.size()));
    bytes.append(static_cast<char>(kBandByteVHF));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == 31;
}

// The replay of one trace on a link of its own, and how it ended.
class TraceReplay {
  public:
    // `dir` holds the link and the replay's log.
    TraceReplay(std::string tool, QString trace, QString dir, std::string speed = "1")
        : tool_(std::move(tool)),
          trace_(std::move(trace)),
          dir_(std::move(dir)),
          speed_(std::move(speed)) {}

    QString Link() const { return dir_ + "/replay"; }

    bool Start(std::string& error) {
        return station_.Start(
            tool_, Link().toStdString(),
            {"--replay", trace_.toStdString(), "--speed", speed_, "--trace", "--trace-secrets"},
            (dir_ + "/replay.log").toStdString(), error);
    }

    // Stops the replay; "" when it had played the whole trace and heard nothing else,
    // otherwise what it said (and its trace's tail).
    std::string Finish() {
        station_.Stop();
        const std::string log = station_.Log();
        if (station_.ExitStatus() == 0 && log.find(": played to its end: ") != std::string::npos) {
            return {};
        }
        return "the replay ended with status " + std::to_string(station_.ExitStatus()) + ":\n" +
               station_.LogTail(12);
    }

  private:
    std::string tool_;
    QString trace_;
    QString dir_;
    std::string speed_;
    StationProcess station_;
};

// What de4tool did with one exchange of a trace, played back to it.
struct ToolExchange {
    ProcessRun run;
    std::optional<TParamImage> read;  // the image of the file a read-out saved
};

// Runs `exchange` as de4tool does it alone: `read -o` for a read-out, `program
// --no-backup --no-verify` for a programming of its image (the journal in `dir`).
inline ToolExchange RunToolExchange(const QString& tool, const TraceExchange& exchange,
                                    const QString& link, const QString& dir) {
    ToolExchange done;
    const QString file = dir + (exchange.program ? "/programmed.dat" : "/read.dat");
    QFile::remove(file);
    if (exchange.program && !WriteRecord(file, exchange.Image())) {
        done.run.problem = "cannot write " + file;
        return done;
    }
    const QStringList args = exchange.program ? QStringList{"program", file,          "--port",
                                                            link,      "--no-backup", "--no-verify"}
                                              : QStringList{"read", "--port", link, "-o", file};
    done.run = RunProcess(tool, args, {{}, {{"DE4_JOURNAL", dir + "/journal.jsonl"}}});
    QFile saved(file);
    if (!exchange.program && saved.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = saved.read(static_cast<qint64>(kImageSize));
        if (bytes.size() == static_cast<qsizetype>(kImageSize)) {
            TParamImage image;
            std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
            done.read = image;
        }
    }
    return done;
}

// Where de4tool did not do with an exchange what the trace says: "" when it did.
inline std::string ToolDifference(const TraceExchange& exchange, const ToolExchange& done) {
    if (!done.run.problem.isEmpty()) {
        return done.run.problem.toStdString();
    }
    const std::string said = done.run.out.trimmed().toStdString();
    if (said != exchange.shown) {
        return "de4tool said \"" + said + "\", the trace \"" + exchange.shown + "\"";
    }
    if (done.run.exitCode != ExpectedExitStatus(exchange)) {
        return "de4tool ended with " + std::to_string(done.run.exitCode) + " after \"" + said +
               "\"";
    }
    if (exchange.ReadDone() != done.read.has_value() ||
        (done.read && done.read->bytes != exchange.Image().bytes)) {
        return "the file read is not what the trace says came";
    }
    return {};
}

// Plays the trace at `trace` back to de4tool, one exchange at a time; every way in which
// it went otherwise than the trace says, or nothing.
inline std::vector<std::string> ReplayToTool(const std::string& tool, const QString& trace,
                                             const QString& dir) {
    std::string error;
    const std::optional<Trace> read = TraceAt(trace, error);
    if (!read) {
        return {error};
    }
    const std::vector<TraceExchange> exchanges = ExchangesOf(*read);
    if (exchanges.empty()) {
        return {"the trace holds no exchange"};
    }
    TraceReplay replay(tool, trace, dir);
    if (!replay.Start(error)) {
        return {error};
    }
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
        const ToolExchange done =
            RunToolExchange(QString::fromStdString(tool), exchanges[i], replay.Link(), dir);
        if (const std::string d = ToolDifference(exchanges[i], done); !d.empty()) {
            problems.push_back("exchange " + std::to_string(i + 1) + ": " + d);
        }
    }
    if (const std::string end = replay.Finish(); !end.empty()) {
        problems.push_back(end);
    }
    return problems;
}

}  // namespace de4::test
