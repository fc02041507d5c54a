// What the end-to-end tests are built from: the virtual station as a separate process on
// a pty of its own (`de4tool simulate --link LINK`), and the window as de4prog runs it -
// TMainForm with WindowCommands over the system's serial port, com1 pointed at the
// station's link - on Qt's offscreen platform, its message boxes answered by the test.
#pragma once

#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "commands/Commands.h"
#include "files/FileAccess.h"
#include "files/ParamFile.h"
#include "image/Codec.h"
#include "link/SerialCommPort.h"
#include "platform/System.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/UiTestSupport.h"
#include "ui/WindowCommands.h"

namespace de4::e2e {

inline const QString kTool = QStringLiteral(DE4_BIN_DIR "/de4tool");

// Bounds the waits for a station to come up; it normally takes a few milliseconds.
inline constexpr int kStartTimeoutMs = 10000;

// A link path of its own for every station, different from those of other test processes
// running beside this one, so that the tests never share a link.
inline QString StationLink(const QTemporaryDir& dir) {
    static int next = 0;
    return dir.filePath(QStringLiteral("de4e2e-%1-%2").arg(::getpid()).arg(++next));
}

// `de4tool simulate --link LINK OPTIONS...` as a child process, ended with SIGTERM (it
// then removes its link) when the object goes.
class Station {
  public:
    Station() { process_.setProcessChannelMode(QProcess::SeparateChannels); }
    ~Station() { Stop(); }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Starts the station and returns once it has printed its device and its link is in
    // place; on failure `error` says why.
    bool Start(const QString& link, const QStringList& options, QString& error) {
        process_.start(kTool, QStringList{"simulate", "--link", link} + options);
        if (!process_.waitForStarted(kStartTimeoutMs)) {
            error = "cannot start " + kTool + ": " + process_.errorString();
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        while (!process_.canReadLine()) {
            const qint64 left = kStartTimeoutMs - waited.elapsed();
            if (left <= 0 || !process_.waitForReadyRead(static_cast<int>(left))) {
                error = "the station printed no device: " + Log();
                return false;
            }
        }
        device_ = QString::fromUtf8(process_.readLine()).trimmed();
        if (!QTest::qWaitFor([&link] { return QFileInfo(link).isSymLink(); },
                             static_cast<int>(kStartTimeoutMs - waited.elapsed()))) {
            error = "the station's link did not appear: " + Log();
            return false;
        }
        return true;
    }

    void Stop() {
        if (process_.state() == QProcess::NotRunning) {
            return;
        }
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    const QString& Device() const { return device_; }

    // Before Start: the station's standard error goes to `file` instead (Log() is then
    // empty).
    void LogTo(const QString& file) { process_.setStandardErrorFile(file); }

    qint64 Pid() const { return process_.processId(); }

    // What the station wrote on standard error so far.
    QString Log() { return QString::fromUtf8(process_.readAllStandardError()); }

  private:
    QProcess process_;
    QString device_;
};

// Dialogs that are never expected: the exchanges ask for no file.
class NoDialogs final : public FileDialogs {
  public:
    std::optional<QString> AskSaveName() override { return std::nullopt; }
    std::optional<QString> AskOpenName() override { return std::nullopt; }
};

// A menu command as the user sees it: the boxes it showed, in order, and how long it took.
struct Outcome {
    QStringList boxes;
    qint64 ms = 0;
};

// The window with its commands, com1 on `link`. Every message box is recorded and
// answered at once; `onBox` may look at the window at that moment.
class WindowRig {
  public:
    explicit WindowRig(const QString& link) {
        std::unique_ptr<SerialCommPort> port = MakeSystemCommPort();
        port->SetDevice("com1", link.toStdString());
        commands_ = std::make_unique<WindowCommands>(
            window, std::move(port), MakeSystemFileAccess(), std::make_unique<NoDialogs>());
        window.SetCommands(commands_.get());
        window.onMessageBox = [this](const MessageBoxShown& box) {
            boxes_ << box.text;
            if (onBox) {
                onBox(box);
            }
        };
        window.onChoice = [this](const MessageBoxShown& box) {
            choices << box.text;
            return choice;
        };
    }
    ~WindowRig() {
        window.SetCommands(nullptr);
        window.onMessageBox = nullptr;
        window.onChoice = nullptr;
    }
    WindowRig(const WindowRig&) = delete;
    WindowRig& operator=(const WindowRig&) = delete;

    // A click on the com1 button; the port opens at once.
    Outcome ChooseCom1() {
        return Timed(
            [this] { QTest::mouseClick(window.findChild<QRadioButton*>("com1"), Qt::LeftButton); });
    }

    // "ПРОГРАМУВАННЯ" (N1) or "ЗЧИТУВАННЯ РПЗУ" (N2) from the menu.
    Outcome Run(const char* item) {
        return Timed([this, item] { window.findChild<QAction*>(item)->trigger(); });
    }

    RadioLink& Link() { return commands_->Link(); }
    WindowCommands& Commands() { return *commands_; }

    ParamSheet sheet;
    TMainForm window{&sheet};
    std::function<void(const MessageBoxShown&)> onBox;
    // The questions before unsaved changes of the sheet would be lost, and their answer.
    QStringList choices;
    QMessageBox::StandardButton choice = QMessageBox::Discard;

  private:
    Outcome Timed(const std::function<void()>& act) {
        boxes_.clear();
        QElapsedTimer timer;
        timer.start();
        act();
        return {std::exchange(boxes_, {}), timer.elapsed()};
    }

    std::unique_ptr<WindowCommands> commands_;
    QStringList boxes_;
};

using test::SheetImage;

// The journal's lines, each a JSON object.
inline std::vector<QJsonObject> JournalLines(const QString& path) {
    std::vector<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            lines.push_back(QJsonDocument::fromJson(line).object());
        }
    }
    return lines;
}

// Points the journal at `path` for the window made while it lives.
class JournalAt {
  public:
    explicit JournalAt(const QString& path) : earlier_(qgetenv("DE4_JOURNAL")) {
        qputenv("DE4_JOURNAL", QFile::encodeName(path));
    }
    ~JournalAt() {
        if (earlier_.isEmpty()) {
            qunsetenv("DE4_JOURNAL");
        } else {
            qputenv("DE4_JOURNAL", earlier_);
        }
    }
    JournalAt(const JournalAt&) = delete;
    JournalAt& operator=(const JournalAt&) = delete;

  private:
    QByteArray earlier_;
};

inline QByteArray Bytes(const TParamImage& image) {
    return QByteArray(reinterpret_cast<const char*>(image.bytes.data()),
                      static_cast<qsizetype>(image.bytes.size()));
}

// A station's memory file: the image and the VHF band byte.
inline bool WriteMemory(const QString& path, const TParamImage& image) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(Bytes(image) + QByteArray(1, char(kBandByteVHF))) == 31;
}

// A station of one test's own: a folder, a memory file in it, a link path, and the
// station serving on the link.
struct LinkedStation {
    QTemporaryDir dir;
    QString memory = dir.filePath("memory.dat");
    QString link = StationLink(dir);
    Station station;

    // Fills the memory with the image of the sheet filled from `memorySeed` and starts the
    // station on the link with `options` and the memory; on failure `error` says why.
    bool Start(int memorySeed, const QStringList& options, QString& error) {
        if (!dir.isValid()) {
            error = "no temporary folder: " + dir.errorString();
            return false;
        }
        if (!WriteMemory(memory, SheetImage(memorySeed))) {
            error = "cannot write " + memory;
            return false;
        }
        return station.Start(link, options + QStringList{"--memory", memory}, error);
    }
};

// What the station heard ("in") and sent ("out"), byte by byte, from its --trace.
struct Wire {
    QByteArray in;
    QByteArray out;
};

inline Wire WireOf(const QString& traceFile) {
    Wire wire;
    QFile file(traceFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return wire;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() != 4 || words[1] != "ms") {
            continue;  // a note ("-- serving on ...")
        }
        const char byte = static_cast<char>(words[3].toUInt(nullptr, 16));
        if (words[2] == "in") {
            wire.in += byte;
        } else if (words[2] == "out") {
            wire.out += byte;
        }
    }
    return wire;
}

// The image a station's memory file holds now (empty when it cannot be read).
inline QByteArray MemoryImage(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(static_cast<qint64>(kImageSize))
                                          : QByteArray();
}

// What a sheet filled from `seed` looks like, with the band `band`.
inline QStringList FilledTexts(int seed, Band band) {
    ParamSheet sheet;
    sheet.FormCreate();
    test::FillSheet(sheet, seed);
    sheet.SetBand(band);
    return test::SheetTexts(sheet);
}

}  // namespace de4::e2e
