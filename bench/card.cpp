// bench_card: how long a station card takes, for a sheet of six channels (goal: under
// 200 ms a card):
//   - StationCardPdf: the card made from a journal line's programming (the sheet loaded,
//     the changes against its backup, the hash) and drawn into a PDF, in this process;
//   - De4toolCard: `de4tool card FILE.dat -o FILE.pdf` as a technician runs it, the
//     program's start, its window system, the file read and written included.
// Each reports its mean time a card as ms_per_card and whether it met the goal; the exit
// status is 0 only when both did.
//
//   bench_card [--tool PATH] [Google Benchmark's options]
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "card/CardContent.h"
#include "card/CardPdf.h"
#include "card/PaintingApplication.h"

namespace de4::bench {
namespace {

constexpr double kGoalMs = 200;

std::string g_tool = DE4_BIN_DIR "/de4tool";
std::map<std::string, double> g_msPerCard;

// A six-channel sheet: the sample's image (every channel set, four tone calls).
TParamImage SixChannels() {
    TParamImage image;
    const QByteArray bytes =
        QByteArray::fromHex("04040F0F21353C3C697D9D9D1704250305040A020C0906870A141E5A059B");
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    return image;
}

journal::Entry AsRead(const journal::Entry& entry) {
    const QByteArray json = QJsonDocument(journal::EntryToJson(entry)).toJson();
    return *journal::EntryFromJson(QJsonDocument::fromJson(json).object());
}

// A programming's three lines: the backup read, the programming, the verify.
std::vector<journal::Entry> Programming() {
    const journal::Context bench = {"de4tool", "1.0.0",        "olena",   "bench-2",
                                    "",        "/dev/ttyUSB0", "A50285BI"};
    std::vector<journal::Entry> lines(3);
    const journal::Exchange exchanges[] = {journal::Exchange::Read, journal::Exchange::Program,
                                           journal::Exchange::Verify};
    TParamImage before = SixChannels();
    before[OffsetOf("SquelchLevel")] = 6;
    before[kOffsetChecksumA] = ComputeChecksumA(before);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].id = journal::NewLineId();
        lines[i].time = QDateTime(QDate(2026, 12, 23), QTime(22, 36, 14), QTimeZone(7200));
        lines[i].context = bench;
        lines[i].exchange = exchanges[i];
        lines[i].label = QStringLiteral("пост-3");
        lines[i].image = i == 0 ? before : SixChannels();
    }
    lines[0].backup = QStringLiteral("/backups/20261223-223614-пост-3.dat");
    lines[2].matches = true;
    for (journal::Entry& line : lines) {
        line = AsRead(line);
    }
    return lines;
}

// The mean wall time of a card over the run, as ms_per_card and against the goal.
void Report(benchmark::State& state, const char* name, std::chrono::steady_clock::duration total) {
    const double ms =
        std::chrono::duration<double, std::milli>(total).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    g_msPerCard[name] = ms;
    state.counters["ms_per_card"] = ms;
    state.SetLabel(ms < kGoalMs ? "goal met (under 200 ms)" : "GOAL MISSED (200 ms)");
}

void StationCardPdf(benchmark::State& state) {
    const std::vector<journal::Entry> lines = Programming();
    card::CardFacts facts = card::FactsOfJournalLine(lines, 1);
    facts.here = lines[1].context;
    facts.now = lines[1].time;
    facts.source = QStringLiteral("journal:") + lines[1].id;
    qint64 bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        card::CardDocument document;
        document.cards = {card::MakeStationCard(facts)};
        const card::RenderedPdf pdf = card::RenderPdf(document);
        bytes += pdf.bytes.size();
        benchmark::DoNotOptimize(pdf.bytes.data());
    }
    Report(state, "StationCardPdf", std::chrono::steady_clock::now() - start);
    state.SetBytesProcessed(bytes);
}

void De4toolCard(benchmark::State& state) {
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("six.dat"));
    QFile file(sheet);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(SixChannels().bytes.data()), kImageSize);
    file.write("\x01", 1);
    file.close();
    const QString output = dir.filePath(QStringLiteral("six.pdf"));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QProcess tool;
        tool.start(QString::fromStdString(g_tool), {"card", sheet, "-o", output});
        if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
            state.SkipWithError(
                ("de4tool card failed: " + tool.readAllStandardError().toStdString()).c_str());
            return;
        }
    }
    Report(state, "De4toolCard", std::chrono::steady_clock::now() - start);
}

}  // namespace
}  // namespace de4::bench

BENCHMARK(de4::bench::StationCardPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(de4::bench::De4toolCard)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char* argv[]) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--tool") == 0) {
            de4::bench::g_tool = argv[i + 1];
            for (int j = i; j + 2 <= argc; ++j) {
                argv[j] = argv[j + 2];  // the rest are Google Benchmark's
            }
            argc -= 2;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    const auto app = de4::card::MakePaintingApplication(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A card has no protocol under it: its goal is a time of its own, not a ratio to a floor.
    std::printf(
        "The goal is 200 ms a card, absolute: drawing a card waits for no station, so\n"
        "there is no floor to divide by.\n");
    bool met = !de4::bench::g_msPerCard.empty();
    for (const auto& [name, ms] : de4::bench::g_msPerCard) {
        std::printf("%-16s %7.1f ms a card  %s\n", name.c_str(), ms,
                    ms < de4::bench::kGoalMs ? "goal met (under 200 ms)" : "GOAL MISSED (200 ms)");
        met = met && ms < de4::bench::kGoalMs;
    }
    return met ? 0 : 1;
}
