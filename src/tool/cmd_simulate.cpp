// de4tool simulate: a virtual DE-4/ZE-4 station on a pty (or a real port), for tests, for
// trying de4prog without a radio, and for training.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <chrono>
#include <iostream>
#include <optional>

#include "files/FileAccess.h"
#include "platform/SerialDevices.h"
#include "platform/System.h"
#include "station/StationLine.h"
#include "station/StationServer.h"
#include "station/VirtualStation.h"
#include "tool/CliLink.h"
#include "tool/Command.h"

namespace de4::tool {
namespace {

void PrintHelp(QTextStream& out) {
    out << "Usage: de4tool simulate (--link PATH | --port DEVICE) [OPTIONS]\n"
           "Plays a DE-4/ZE-4 station on a serial line: echoes 0x2A, takes an image after\n"
           "0xE8 (block A, 24 bytes, then block B, 6 bytes), answers 0x60 with its echo and,\n"
           "60 ms later, block A, and 0x61 with its echo and block B in one 7-byte frame\n"
           "(timings set by --pause-a and --gap-b).\n"
           "Runs until interrupted (SIGINT, SIGTERM, SIGHUP) and then removes its link.\n\n"
           "Line (one of):\n"
           "  --link PATH        create a pty and a symbolic link PATH to it; the pty's device\n"
           "                     is the first line of standard output. Then run, e.g.,\n"
           "                     de4prog --com1 PATH\n"
           "  --port DEVICE      serve on a real serial port (the far end of a null-modem\n"
           "                     cable), 4800 baud, even parity, 8 data bits, 1 stop bit\n\n"
           "Options:\n"
           "  --memory FILE.dat  start from the file's image and write the memory back to it\n"
           "                     after every programming (its band byte kept; VHF for a new\n"
           "                     file). Without it the memory is the image of an empty sheet.\n"
           "  --delivery MODE    how replies reach the tool: burst (each reply at once, the\n"
           "                     default), bytes (one byte per character time, 2.29 ms),\n"
           "                     usb (packets of up to 7 bytes every 16 ms)\n"
           "  --pause-a MS       milliseconds from 0x60 to block A (default 60; 0 sends block\n"
           "                     A right behind the echo)\n"
           "  --gap-b MS         milliseconds from 0x61 to block B (default 0: block B comes\n"
           "                     with the echo, one frame)\n"
           "  --fault NAME       misbehave:\n";
    for (const StationFaultName& f : kStationFaults) {
        out << "                       "
            << QString::fromUtf8(f.name.data(), f.name.size()).leftJustified(14)
            << QString::fromUtf8(f.meaning.data(), f.meaning.size()) << '\n';
    }
    out << "  --fault-times N    the fault spoils only the first N exchanges (each begins with\n"
           "                     0x2A), then the station behaves (default: every exchange)\n"
           "  --fault-on CMD     the fault touches only the answers to this command: 2A, E8,\n"
           "                     60 or 61 (hexadecimal, 0x optional)\n"
           "  --loopback         be a jumper between receive and transmit instead of a\n"
           "                     station: every byte comes back unchanged (with --delivery)\n"
           "  --trace            every byte in and out, with milliseconds since the start, on\n"
           "                     standard error\n"
           "  --help             this text\n";
}

int Usage(const QString& message) {
    QTextStream err(stderr);
    err << "de4tool simulate: " << message << "\n"
        << "Try 'de4tool simulate --help'.\n";
    return kExitUsage;
}

std::optional<std::uint8_t> ParseCommand(QString text) {
    if (text.startsWith("0x", Qt::CaseInsensitive)) {
        text = text.mid(2);
    }
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok || text.size() > 2) {
        return std::nullopt;
    }
    const auto byte = static_cast<std::uint8_t>(value);
    if (byte != VirtualStation::CmdAttention && byte != VirtualStation::CmdWriteImage &&
        byte != VirtualStation::CmdReadBlockA && byte != VirtualStation::CmdReadBlockB) {
        return std::nullopt;
    }
    return byte;
}

int RunSimulate(const QStringList& args) {
    QString linkPath;
    QString portDevice;
    StationServeOptions options;
    QStringList seen;  // the options with a value so far: each may come once

    for (qsizetype i = 1; i < args.size(); ++i) {
        QString name = args[i];
        std::optional<QString> inlineValue;
        if (const qsizetype eq = name.indexOf('='); name.startsWith("--") && eq > 0) {
            inlineValue = name.mid(eq + 1);
            name = name.left(eq);
        }
        const auto value = [&](QString& into) {
            if (inlineValue) {
                into = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                return false;
            }
            into = args[++i];
            return true;
        };
        QString v;
        if (name == "--help" || name == "-h") {
            QTextStream out(stdout);
            PrintHelp(out);
            return kExitOk;
        }
        if (name == "--trace") {
            options.trace = true;
            continue;
        }
        if (name == "--loopback") {
            options.station.loopback = true;
            continue;
        }
        if (name != "--link" && name != "--port" && name != "--memory" && name != "--delivery" &&
            name != "--fault" && name != "--fault-times" && name != "--fault-on" &&
            name != "--pause-a" && name != "--gap-b") {
            return Usage("unknown option '" + name + "'");
        }
        if (!value(v) || v.isEmpty()) {
            return Usage(name + " needs a value");
        }
        if (seen.contains(name)) {
            return Usage(name + " given more than once");
        }
        seen << name;
        if (name == "--link") {
            linkPath = v;
        } else if (name == "--port") {
            portDevice = v;
        } else if (name == "--memory") {
            options.memoryPath = NativeName(v);
        } else if (name == "--delivery") {
            const auto d = StationDeliveryFromName(v.toStdString());
            if (!d) {
                return Usage("--delivery is burst, bytes or usb, not '" + v + "'");
            }
            options.station.delivery = *d;
        } else if (name == "--fault") {
            const auto f = StationFaultFromName(v.toStdString());
            if (!f) {
                return Usage("unknown fault '" + v + "' (see --help)");
            }
            options.station.fault = *f;
        } else if (name == "--fault-times") {
            bool ok = false;
            const int n = v.toInt(&ok);
            if (!ok || n < 0) {
                return Usage("--fault-times needs a count of 0 or more, not '" + v + "'");
            }
            options.station.faultTimes = n;
        } else if (name == "--pause-a" || name == "--gap-b") {
            bool ok = false;
            const int ms = v.toInt(&ok);
            if (!ok || ms < 0 || ms > 60'000) {
                return Usage(name + " needs milliseconds from 0 to 60000, not '" + v + "'");
            }
            (name == "--pause-a" ? options.station.pauseA : options.station.gapB) =
                std::chrono::milliseconds(ms);
        } else if (name == "--fault-on") {
            const auto c = ParseCommand(v);
            if (!c) {
                return Usage("--fault-on is one of 2A, E8, 60, 61, not '" + v + "'");
            }
            options.station.faultCommand = *c;
        }
    }
    if (linkPath.isEmpty() == portDevice.isEmpty()) {
        return Usage("give either --link PATH or --port DEVICE");
    }

    std::unique_ptr<StationLine> line =
        linkPath.isEmpty() ? MakePortLine(NativeName(portDevice), MakeSerialDevice())
                           : MakePtyLine(NativeName(linkPath));
    std::unique_ptr<FileAccess> files = MakeSystemFileAccess();
    return ServeStation(*line, *files, options, std::cout, std::cerr) == 0 ? kExitOk : kExitFailure;
}

}  // namespace

DE4_COMMAND(simulate, "simulate",
            "play a station on a pty or a serial port, for tests and training", RunSimulate);

}  // namespace de4::tool
