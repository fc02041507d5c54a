// The window's exchanges inside the emulated PC: de4prog's main window with its commands
// on Qt's offscreen platform, com1 on the device given, the message boxes answered at
// once. It reads the station (which holds SHEET.dat), programs a sheet of its own, reads
// again while the machine's host pulls the adapter out and puts it back, and then reads
// once more in the same window. With `idle` the adapter is pulled out and put back
// between exchanges instead: the program says "@@ window idle" on the console and waits
// for the device to go and come back. One line per step on standard output; the host
// checks them, the station's memory and what the station heard.
//   drivers_window DEVICE SHEET.dat [idle]
#include <QApplication>
#include <QFile>
#include <QTest>
#include <cstdio>

#include "e2e/E2eSupport.h"

using namespace de4;
using namespace de4::e2e;

namespace {

void Say(const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QString Boxes(const Outcome& outcome) {
    return outcome.boxes.isEmpty() ? QStringLiteral("(no box)")
                                   : outcome.boxes.join(QStringLiteral(" | "));
}

// What a sheet filled from `seed` shows after the read-out of `image`, in `band`.
QStringList LoadedTexts(int seed, const TParamImage& image, Band band) {
    ParamSheet sheet;
    sheet.FormCreate();
    test::FillSheet(sheet, seed);
    sheet.SetBand(band);
    LoadImage(sheet, image);
    return test::SheetTexts(sheet);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3 && !(argc == 4 && QByteArray(argv[3]) == "idle")) {
        Say(QStringLiteral("usage: drivers_window DEVICE SHEET.dat [idle]"));
        return 2;
    }
    const bool idle = argc == 4;
    const QString device = QString::fromLocal8Bit(argv[1]);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly) || file.size() < static_cast<qint64>(kImageSize)) {
        Say(QStringLiteral("cannot read ") + file.fileName());
        return 2;
    }
    TParamImage held;
    const QByteArray bytes = file.read(static_cast<qint64>(kImageSize));
    std::copy(bytes.begin(), bytes.end(), held.bytes.begin());

    WindowRig rig(device);
    if (!test::ShowActive(rig.window)) {
        Say(QStringLiteral("the window did not show"));
        return 2;
    }
    constexpr int kStartSeed = 5;
    constexpr int kProgramSeed = 9;
    test::FillSheet(rig.sheet, kStartSeed);
    Say("com1: " + Boxes(rig.ChooseCom1()));

    const Outcome read = rig.Run("N2");
    Say("read: " + Boxes(read));
    Say(QStringLiteral("read sheet: ") +
        (test::SheetTexts(rig.sheet) == LoadedTexts(kStartSeed, held, Band::VHF)
             ? "the station's memory"
             : "something else"));

    test::FillSheet(rig.sheet, kProgramSeed);
    const TParamImage sent = SheetImage(kProgramSeed);
    const Outcome programmed = rig.Run("N1");
    Say("program: " + Boxes(programmed));
    Say("programmed: " + QString::fromLatin1(Bytes(sent).toHex(' ')));

    Outcome pulled;
    if (!idle) {
        // The host pulls the adapter out once the station hears this read-out's 0x2A, and
        // puts it back a second later, while the read-out still waits.
        const QStringList before = test::SheetTexts(rig.sheet);
        pulled = rig.Run("N2");
        Say("pulled: " + Boxes(pulled));
        Say(QStringLiteral("pulled sheet: ") +
            (test::SheetTexts(rig.sheet) == before ? "unchanged" : "changed"));
    } else {
        // The host pulls the adapter out now and puts it back a second later, while the
        // window handles its messages as it does between exchanges.
        QFile console(QStringLiteral("/dev/console"));
        if (console.open(QIODevice::WriteOnly)) {
            console.write("@@ window idle\n");
            console.close();
        }
        const auto waitFor = [&device](bool present) {
            return QTest::qWaitFor([&] { return QFile::exists(device) == present; }, 10'000);
        };
        const bool gone = waitFor(false);
        const bool back = gone && waitFor(true);
        Say(QStringLiteral("replugged: ") + (back   ? "gone, then back"
                                             : gone ? "gone, not back"
                                                    : "never gone"));
    }

    // The adapter is back when its device is; the window has not been restarted. Should it
    // not come back, the read-out says so.
    static_cast<void>(QTest::qWaitFor([&device] { return QFile::exists(device); }, 10'000));
    test::FillSheet(rig.sheet, kStartSeed);
    const Outcome again = rig.Run("N2");
    Say("again: " + Boxes(again));
    Say(QStringLiteral("again sheet: ") +
        (test::SheetTexts(rig.sheet) == LoadedTexts(kStartSeed, sent, Band::VHF)
             ? "the sheet programmed"
             : "something else"));
    std::fprintf(stderr, "read %lld ms, program %lld ms, pulled %lld ms, again %lld ms\n", read.ms,
                 programmed.ms, pulled.ms, again.ms);
    return 0;
}
