// The window's fleet dialog ("Флот..." in "СЕРВІС") against virtual stations on real ptys
// that come and go as a technician's hands move them: twelve rows over four stations, each
// with its own timing, one killed while it is written, one pulled out during its read-back
// and put back, one presented again after it was done. Every row ends done once or failed
// with its reason, the journal and the stations agree, and the summary counts what the
// table shows. Then "Зупинити" midway and "Продовжити" finishing the rest, the boxes of a
// run that asks for its stations, and a close while the fleet runs.
#include <signal.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "E2eSupport.h"
#include "support/WindowStartup.h"
#include "ui/FleetDialog.h"
#include "ui/FleetTable.h"

using namespace de4;
using namespace de4::e2e;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Answer = fleet::RunListener::Answer;

QString Hex(const QByteArray& image) {
    return QString::fromLatin1(image.toHex().toUpper());
}

// A plan of `rows` rows: row i its own squelch, password and power.
QByteArray PlanText(int rows) {
    QByteArray text = "label,squelch,password,power\r\n";
    for (int i = 1; i <= rows; ++i) {
        text += QStringLiteral("st-%1,%2,4%3,%4\r\n")
                    .arg(i)
                    .arg(i % 8)
                    .arg(10000 + i, 5, 10, QChar('0'))
                    .arg((i + 3) % 8)
                    .toUtf8();
    }
    return text;
}

// One cable of the bench: its link, the station there now, and what the hands do next.
struct Cable {
    QString link;
    QStringList timing;  // the simulate options of every station on it
    std::unique_ptr<Station> station;
    QString memory;  // of the station on the cable, or last on it
    int started = 0;
    enum class Next : std::uint8_t { Nothing, Connect, Reconnect, Disconnect, Kill, Pull };
    Next next = Next::Nothing;
    Next after = Next::Nothing;
    Clock::time_point at;
};

// The cables on which the hands kill a station, pull one out and put a done one back.
struct Mishaps {
    int kill = -1;
    int pull = -1;
    int again = -1;
};

// The technician's hands, moved by what the dialog's table shows: the next station once
// one is done, failed or passed over, and the mishaps.
class Hands {
  public:
    Hands(const QTemporaryDir& dir, std::vector<Cable>& cables, unsigned seed, Mishaps mishaps)
        : dir_(dir), cables_(cables), random_(seed), mishaps_(mishaps) {}

    // The first stations come at any moment.
    void Begin() {
        for (Cable& c : cables_) {
            Plan(c, Cable::Next::Connect, Random(0, 1500));
        }
    }
    void Watch(const FleetTableModel& table) {
        QObject::connect(&table, &QAbstractItemModel::dataChanged, &table,
                         [this, &table](const QModelIndex& from) { Seen(table, from.row()); });
    }
    void Act() {
        for (Cable& c : cables_) {
            if (c.next != Cable::Next::Nothing && Clock::now() >= c.at) {
                Do(c);
            }
        }
    }
    void Stop() {
        for (Cable& c : cables_) {
            c.station.reset();
        }
    }
    // Every memory file there was, and what it held at first.
    std::map<QString, QByteArray> initial;
    QString error;
    QStringList seen;  // every state the table showed, as it showed it
    int kills = 0;
    int pulls = 0;
    int again = 0;

  private:
    milliseconds Random(int from, int to) {
        return milliseconds(std::uniform_int_distribution<int>(from, to)(random_));
    }
    static void Plan(Cable& c, Cable::Next next, milliseconds in,
                     Cable::Next after = Cable::Next::Connect) {
        c.next = next;
        c.after = after;
        c.at = Clock::now() + in;
    }
    void Seen(const FleetTableModel& table, int row) {
        const fleet::RowStatus& s = table.Status(static_cast<std::size_t>(row));
        const std::pair<fleet::Phase, fleet::Cause> now{s.phase, s.cause};
        if (!s.port || *s.port >= cables_.size() || shown_[row] == now) {
            return;
        }
        shown_[row] = now;
        seen << table.Text(row, FleetTableModel::State);
        Cable& c = cables_[*s.port];
        const int cable = static_cast<int>(*s.port);
        if (s.phase == fleet::Phase::Done || s.phase == fleet::Phase::Failed) {
            const bool mistake = cable == mishaps_.again && again == 0;
            again += mistake ? 1 : 0;  // the first one done here is put back by mistake
            Plan(c, Cable::Next::Disconnect, Random(0, 700),
                 mistake ? Cable::Next::Reconnect : Cable::Next::Connect);
        } else if (s.phase == fleet::Phase::Queued && s.cause == fleet::Cause::PresentedAgain) {
            Plan(c, Cable::Next::Disconnect, Random(100, 500));
        } else if (cable == mishaps_.kill && kills == 0 && c.started == 2 &&
                   s.phase == fleet::Phase::Writing) {
            ++kills;  // between block A and block B
            Plan(c, Cable::Next::Kill, milliseconds(650), Cable::Next::Reconnect);
        } else if (cable == mishaps_.pull && pulls == 0 && s.phase == fleet::Phase::Verifying) {
            ++pulls;
            Plan(c, Cable::Next::Pull, milliseconds(120), Cable::Next::Reconnect);
        }
    }
    void Start(Cable& c) {
        auto station = std::make_unique<Station>();
        station->LogTo(c.memory + ".log");
        QString why;
        if (!station->Start(c.link, c.timing + QStringList{"--memory", c.memory}, why)) {
            error += why + '\n';
        }
        c.station = std::move(station);
    }
    void Do(Cable& c) {
        const Cable::Next next = std::exchange(c.next, Cable::Next::Nothing);
        switch (next) {
            case Cable::Next::Connect: {
                ++c.started;
                const int seed = static_cast<int>((&c - cables_.data()) * 10) + c.started;
                c.memory = dir_.filePath(QStringLiteral("cable-%1.dat").arg(seed));
                WriteMemory(c.memory, test::SheetImage(seed));
                initial[c.memory] = MemoryImage(c.memory);
                Start(c);
                break;
            }
            case Cable::Next::Reconnect:
                Start(c);  // the same station, holding what it holds
                break;
            case Cable::Next::Disconnect:
            case Cable::Next::Pull:  // the link goes as a pulled adapter's device does
                c.station.reset();
                Plan(c, c.after,
                     next == Cable::Next::Pull ? milliseconds(400) : Random(1000, 1600));
                break;
            case Cable::Next::Kill:
                ::kill(static_cast<pid_t>(c.station->Pid()), SIGKILL);
                c.station.reset();
                QFile::remove(c.link);  // a killed station leaves its link behind
                Plan(c, c.after, milliseconds(500));
                break;
            case Cable::Next::Nothing:
                break;
        }
    }

    const QTemporaryDir& dir_;
    std::vector<Cable>& cables_;
    std::mt19937 random_;
    Mishaps mishaps_;
    std::map<int, std::pair<fleet::Phase, fleet::Cause>> shown_;
};

// The window with its fleet dialog open from "СЕРВІС", the journal in a folder of the
// test's own, and the cables.
class Bench {
  public:
    Bench(int rows, int count) : at_(dir.filePath("journal.jsonl")) {
        test::FillSheet(sheet, 7);  // the base: the window's sheet
        QFile plan(dir.filePath("plan.csv"));
        plan.open(QIODevice::WriteOnly);
        plan.write(PlanText(rows));
        plan.close();
        const QStringList timings[] = {{"--delivery", "burst"},
                                       {"--delivery", "bytes", "--pause-a", "0"},
                                       {"--delivery", "usb", "--gap-b", "60"},
                                       {"--delivery", "bytes", "--pause-a", "150"}};
        cables.resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < cables.size(); ++i) {
            cables[i].link = StationLink(dir);
            cables[i].timing = timings[i % 4];
        }
        window.findChild<QAction*>("FleetAction")->trigger();
        dialog = window.findChild<FleetDialog*>();
        if (dialog == nullptr) {
            return;
        }
        dialog->onMessage = [this](const QString& text) { messages << text; };
        dialog->SetPlan(plan.fileName());
        dialog->SetWaitForStations(true);
        for (const Cable& c : cables) {
            dialog->AddPort(c.link);
        }
    }
    ~Bench() { window.onQuestion = nullptr; }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    void Click(const char* button) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    }
    // Runs the window and the hands until the run has ended, or `until` holds.
    bool Follow(Hands& hands, int ms, const std::function<bool()>& until = {}) {
        QElapsedTimer timer;
        timer.start();
        while (dialog->Running() && timer.elapsed() < ms && !(until && until())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            hands.Act();
            QTest::qWait(5);
        }
        return !dialog->Running() || (until && until());
    }
    QStringList States() const {
        QStringList states;
        for (int r = 0; r < dialog->Table().rowCount(); ++r) {
            states << dialog->Table().Text(r, FleetTableModel::State);
        }
        return states;
    }
    // The image of each label's verifies that matched.
    std::map<QString, std::vector<QString>> MatchedVerifies() const {
        std::map<QString, std::vector<QString>> verified;
        for (const QJsonObject& line : JournalLines(dir.filePath("journal.jsonl"))) {
            if (line.value("exchange") == "verify" && line.value("matches").toBool()) {
                verified[line.value("label").toString()].push_back(line.value("image").toString());
            }
        }
        return verified;
    }

    QTemporaryDir dir;
    ParamSheet sheet;
    TMainForm window{&sheet};
    FleetDialog* dialog = nullptr;
    std::vector<Cable> cables;
    QStringList messages;

  private:
    JournalAt at_;
};

// Each station that holds anything but what it held at first holds an image verified for
// one label, and each image verified is held by exactly one station.
void StationsAgreeWithTheJournal(const Hands& hands,
                                 const std::map<QString, std::vector<QString>>& verified) {
    std::set<QString> images;
    for (const auto& [label, lines] : verified) {
        images.insert(lines.front());
    }
    std::map<QString, int> holders;
    for (const auto& [memory, initial] : hands.initial) {
        const QByteArray held = MemoryImage(memory);
        if (held != initial) {
            QVERIFY2(images.count(Hex(held)) == 1,
                     qPrintable(memory + " holds what no verify saw"));
        }
        ++holders[Hex(held)];
    }
    for (const QString& image : images) {
        QVERIFY2(holders[image] == 1, qPrintable(image));
    }
}

// The question box the dialog shows: its text, once the test has done `act` (with the
// box up) and clicked the button `button`; empty when none came within `ms`.
QString AnswerBox(FleetDialog& dialog, const QString& button, const std::function<void()>& act,
                  int ms = 20000) {
    QMessageBox* box = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            box = dialog.findChild<QMessageBox*>("FleetQuestion");
            return box != nullptr && box->isVisible();
        },
        ms);
    if (!shown) {
        return {};
    }
    const QString text = box->text();
    act();
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == button) {
            QTest::mouseClick(b, Qt::LeftButton);
            return text;
        }
    }
    return QStringLiteral("no button ") + button;
}

}  // namespace

class FleetDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void twelve_rows_over_four_coming_and_going_stations() {
        Bench bench(12, 4);
        QVERIFY(bench.dialog != nullptr);
        QVERIFY(test::ShowActive(bench.window));
        Hands hands(bench.dir, bench.cables, 20261223, {1, 2, 3});
        hands.Watch(bench.dialog->Table());
        hands.Begin();
        bench.Click("FleetStart");
        QVERIFY2(bench.dialog->Running(), qPrintable(bench.messages.join('\n')));
        QVERIFY(!bench.dialog->findChild<QPushButton*>("FleetStart")->isEnabled());
        const bool ended = bench.Follow(hands, 150000);
        hands.Stop();
        QVERIFY2(ended, qPrintable(bench.States().join('\n')));
        QVERIFY2(hands.error.isEmpty(), qPrintable(hands.error));
        QCOMPARE(hands.kills, 1);
        QCOMPARE(hands.pulls, 1);
        QCOMPARE(hands.again, 1);
        const auto shown = [&hands](const QString& start) {
            return std::any_of(hands.seen.begin(), hands.seen.end(),
                               [&start](const QString& s) { return s.startsWith(start); });
        };
        QVERIFY2(shown("очікування (станцію пропущено: вона тримає саме те, з чим перевірено st-"),
                 qPrintable(hands.seen.join('\n')));
        QVERIFY2(shown("очікування (пристрій порту зник під час обміну)"),
                 "the killed and the pulled go back to the queue");
        for (const char* phase : {"читання", "запис", "перевірка"}) {
            QVERIFY2(hands.seen.contains(phase), phase);
        }

        // Every row done once, or failed with its reason; the summary counts the table.
        const std::map<QString, std::vector<QString>> verified = bench.MatchedVerifies();
        const QStringList states = bench.States();
        QCOMPARE(states.size(), 12);
        int done = 0;
        for (int i = 0; i < 12; ++i) {
            const QString label = QStringLiteral("st-%1").arg(i + 1);
            QCOMPARE(bench.dialog->Table().Text(i, FleetTableModel::Label), label);
            if (states[i] == "готово") {
                ++done;
                QVERIFY2(verified.count(label) == 1 && verified.at(label).size() == 1,
                         qPrintable(label + " verified once"));
            } else {
                QVERIFY2(states[i].startsWith("помилка: ") && states[i].size() > 15,
                         qPrintable(states.join('\n')));
                QVERIFY2(verified.count(label) == 0, qPrintable(label));
            }
            QVERIFY(!bench.dialog->Table().Text(i, FleetTableModel::Time).isEmpty());
        }
        const fleet::RunSummary& summary = *bench.dialog->Summary();
        QCOMPARE(summary.done, done);
        QCOMPARE(summary.failed, 12 - done);
        QCOMPARE(summary.skipped + summary.notDone + summary.doneBefore, 0);
        QVERIFY2(done >= 10, qPrintable(states.join('\n')));
        QCOMPARE(bench.dialog->findChild<QLabel*>("FleetSummary")->text(),
                 QStringLiteral("Станцій: 12; готово: %1, раніше: 0, з помилкою: %2, "
                                "пропущено: 0, не зроблено: 0.")
                     .arg(done)
                     .arg(12 - done));
        QVERIFY(bench.dialog->findChild<QPushButton*>("FleetStart")->isEnabled());

        StationsAgreeWithTheJournal(hands, verified);
        QStringList links;
        for (const Cable& c : bench.cables) {
            links << c.link;
        }
        for (const QJsonObject& line : JournalLines(bench.dir.filePath("journal.jsonl"))) {
            QVERIFY2(links.contains(line.value("device").toString()),
                     qPrintable(line.value("device").toString()));
        }
        QVERIFY2(bench.messages.isEmpty(), qPrintable(bench.messages.join('\n')));
    }

    void stop_midway_and_resume_finish_the_rest() {
        Bench bench(6, 2);
        QVERIFY(bench.dialog != nullptr);
        QVERIFY(test::ShowActive(bench.window));
        // The base from a file this time; the choice of how stations come stays as it was.
        const QString base = bench.dir.filePath("base.dat");
        QVERIFY(WriteMemory(base, test::SheetImage(5)));
        bench.dialog->SetBaseFile(base);
        QVERIFY(bench.dialog->findChild<QRadioButton*>("FleetWait")->isChecked());
        QVERIFY(bench.dialog->findChild<QRadioButton*>("FleetBaseFile")->isChecked());
        Hands hands(bench.dir, bench.cables, 7, {});
        hands.Watch(bench.dialog->Table());
        hands.Begin();
        bench.Click("FleetStart");
        QVERIFY(bench.dialog->Running());
        const auto doneRows = [&bench] { return bench.States().count("готово"); };
        QVERIFY(bench.Follow(hands, 60000, [&] { return doneRows() >= 2; }));
        QVERIFY2(bench.dialog->Running(), "stopped before the rows ran out");

        // A close of the dialog while it runs asks; No goes on.
        int asked = 0;
        bench.dialog->onClose = [&asked] { return ++asked, false; };
        bench.dialog->close();
        QCOMPARE(asked, 1);
        QVERIFY(bench.dialog->isVisible() && bench.dialog->Running());

        bench.Click("FleetStop");
        QVERIFY(bench.Follow(hands, 30000));
        const fleet::RunSummary first = *bench.dialog->Summary();
        QVERIFY(first.stopped);
        QVERIFY2(first.done >= 2 && first.notDone >= 1, qPrintable(bench.States().join('\n')));
        for (const QString& state : bench.States()) {
            QVERIFY2(state == "готово" || state == "не зроблено (зупинено)", qPrintable(state));
        }
        StationsAgreeWithTheJournal(hands, bench.MatchedVerifies());

        bench.Click("FleetResume");
        QVERIFY(bench.dialog->Running());
        QVERIFY(bench.Follow(hands, 60000));
        hands.Stop();
        const fleet::RunSummary second = *bench.dialog->Summary();
        QCOMPARE(second.doneBefore, first.done);
        QCOMPARE(second.done, 6 - first.done);
        const QStringList states = bench.States();
        QCOMPARE(states.count("готово (раніше, за журналом)"), first.done);
        QCOMPARE(states.count("готово"), 6 - first.done);
        const std::map<QString, std::vector<QString>> verified = bench.MatchedVerifies();
        QCOMPARE(verified.size(), std::size_t{6});
        for (const auto& [label, images] : verified) {
            QVERIFY2(images.size() == 1, qPrintable(label + " programmed once over both runs"));
        }
        StationsAgreeWithTheJournal(hands, verified);
    }

    void at_a_prompt_a_box_asks_for_each_station_and_about_one_presented_again() {
        Bench bench(2, 1);
        QVERIFY(bench.dialog != nullptr);
        QVERIFY(test::ShowActive(bench.window));
        bench.dialog->SetWaitForStations(false);
        const QString link = bench.cables[0].link;
        const QString first = bench.dir.filePath("first.dat");
        const QString second = bench.dir.filePath("second.dat");
        QVERIFY(WriteMemory(first, test::SheetImage(1)) &&
                WriteMemory(second, test::SheetImage(2)));
        auto station = std::make_unique<Station>();
        QString error;
        const auto connect = [&](const QString& memory) {
            station = std::make_unique<Station>();
            QVERIFY2(station->Start(link, {"--memory", memory}, error), qPrintable(error));
        };
        bench.Click("FleetStart");
        QVERIFY(bench.dialog->Running());
        QCOMPARE(AnswerBox(*bench.dialog, "Підключено", [&] { connect(first); }),
                 "Підключіть станцію st-1 до порту " + link + ".");
        // The same station again, done a moment ago as st-1: the box says so.
        QCOMPARE(AnswerBox(*bench.dialog, "Підключено", [] {}),
                 "Підключіть станцію st-2 до порту " + link + ".");
        const QString again = AnswerBox(*bench.dialog, "Підключено іншу", [&] { connect(second); });
        QVERIFY2(again.startsWith("Станція на порту " + link +
                                  ", прочитана для st-2: вона тримає саме те, з чим перевірено "
                                  "st-1 (") &&
                     again.endsWith("). Це знову st-1?"),
                 qPrintable(again));
        QTRY_VERIFY_WITH_TIMEOUT(!bench.dialog->Running(), 20000);
        station.reset();
        QCOMPARE(bench.States(), QStringList({"готово", "готово"}));
        const std::map<QString, std::vector<QString>> verified = bench.MatchedVerifies();
        QCOMPARE(verified.size(), std::size_t{2});
        QCOMPARE(Hex(MemoryImage(first)), verified.at("st-1").front());
        QCOMPARE(Hex(MemoryImage(second)), verified.at("st-2").front());
    }

    void closing_the_window_while_the_fleet_runs_asks_first() {
        Bench bench(3, 1);
        QVERIFY(bench.dialog != nullptr);
        QVERIFY(test::ShowActive(bench.window));
        bench.window.onChoice = [](const MessageBoxShown&) { return QMessageBox::Discard; };
        Hands hands(bench.dir, bench.cables, 3, {});
        hands.Watch(bench.dialog->Table());
        hands.Begin();
        bench.Click("FleetStart");
        QVERIFY(bench.Follow(hands, 30000, [&hands] { return hands.seen.contains("запис"); }));
        QStringList asked;
        bool stop = false;
        bench.window.onQuestion = [&](const MessageBoxShown& box) {
            asked << box.text;
            return stop;
        };
        bench.window.close();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].startsWith("Флот ще працює. Зупинити його і вийти?"));
        QVERIFY(bench.window.isVisible() && bench.dialog->Running());
        stop = true;
        bench.window.close();
        QCOMPARE(asked.size(), 2);
        QVERIFY(bench.Follow(hands, 30000));
        hands.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(!bench.window.isVisible(), 5000);
        const QStringList states = bench.States();
        QCOMPARE(states.count("готово") + states.count("не зроблено (зупинено)"), 3);
        QVERIFY2(states.count("готово") >= 1, "the station under way was finished");
        StationsAgreeWithTheJournal(hands, bench.MatchedVerifies());
    }
};

int main(int argc, char* argv[]) {
    return test::RunWindowTests<FleetDialogTest>(argc, argv);
}

#include "fleet_dialog_test.moc"
