// What a label's station held at a time, from the journal's lines and backups: the read
// before a programming, the programming done, a failed programming that changes nothing,
// backups that are there, gone or changed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "journal/HeldImage.h"
#include "journal/MixedJournal.h"
#include "sheet/SheetTesting.h"

namespace de4::journal {
namespace {

// Writes one journal and its backup files once for the suite, then asks ImageHeldAt for each row's
// label and time and checks the image, the line that told it and the state of that line's backup.
// The rows only read, so they share the folder in any order. Single letters stand for images in
// the lines, the backup files and the expected results alike.
QDateTime At(const char* time) {
    return QDateTime::fromString(QStringLiteral("2026-03-14T%1+02:00").arg(time),
                                 Qt::ISODateWithMs);
}

// The images, told apart by their squelch.
TParamImage Image(char name) {
    // 'A' is squelch 0 and 'E' squelch 4; besides that byte only checksum A differs.
    return test::SampleWithSquelch(name - 'A');
}

class StationHistory : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Must come first: JournalPath and Backup take their paths from it.
        dir_ = new QTemporaryDir;
        Journal journal(JournalPath(), {});
        const auto line = [&](const char* label, const char* time, Exchange exchange,
                              std::optional<char> image, Outcome outcome = Outcome::Ok,
                              const QString& backup = {}) {
            Entry e;
            e.id = NewLineId();
            e.time = At(time);
            e.exchange = exchange;
            e.label = QString::fromLatin1(label);
            if (image) {
                e.image = Image(*image);
            }
            e.outcome = outcome;
            e.backup = backup;
            journal.Append(e);
        };
        line("7", "09:00:00", Exchange::Read, 'A', Outcome::Ok, Backup("same.dat", 'A'));
        line("7", "09:01:00", Exchange::Program, 'B');
        line("7", "09:02:00", Exchange::Verify, 'B');
        // Only the path is recorded and no file is written, which gives Backup::Missing.
        line("7", "10:00:00", Exchange::Read, 'B', Outcome::Ok, dir_->filePath("gone.dat"));
        // Carries image C but failed, so at 10:30 the answer is still B, told by the 10:00 read.
        line("7", "10:01:00", Exchange::Program, 'C', Outcome::StationUnavailable);
        // The line says B while its file holds E: the line's image is the answer, and the backup
        // is reported as Differs.
        line("7", "11:00:00", Exchange::Read, 'B', Outcome::Ok, Backup("changed.dat", 'E'));
        line("8", "09:30:00", Exchange::Program, 'D');
        // The only line of 10 has no image, so the error differs from that of a label with no
        // lines.
        line("10", "09:40:00", Exchange::Read, std::nullopt, Outcome::NoBlockA);
    }
    static void TearDownTestSuite() { delete dir_; }

    static QString JournalPath() { return dir_->filePath("journal.jsonl"); }

    // A backup file holding `image` and the VHF band byte.
    static QString Backup(const char* name, char image) {
        QFile file(dir_->filePath(name));
        file.open(QIODevice::WriteOnly);
        const TParamImage bytes = Image(image);
        // Thirty image bytes, then the band byte that the test expects back as backupBand.
        file.write(reinterpret_cast<const char*>(bytes.bytes.data()), 30);
        file.write("\x01", 1);
        return file.fileName();
    }

    static inline QTemporaryDir* dir_ = nullptr;
};

struct HeldRow {
    const char* name;
    const char* label;
    const char* at;  // "" for now
    std::optional<char> image;
    const char* lineTime;  // of the line that tells
    HeldImage::Backup backup;
    const char* error;  // the start of what is said when nothing is known
};

void PrintTo(const HeldRow& row, std::ostream* os) {
    *os << row.name;
}

// StationHistory already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HeldAtTime : public StationHistory, public ::testing::WithParamInterface<HeldRow> {};

TEST_P(HeldAtTime, IsWhatTheLastLineThatTellsShows) {
    const HeldRow& row = GetParam();
    FileStore store(JournalPath());
    const std::optional<QDateTime> at =
        *row.at == '\0' ? std::nullopt : std::optional<QDateTime>(At(row.at));
    const HeldAt found = ImageHeldAt(store, QString::fromLatin1(row.label), at);
    // Stops here on a mismatch, so neither optional is dereferenced empty below.
    ASSERT_EQ(found.held.has_value(), row.image.has_value()) << found.error.toStdString();
    if (!found.held) {
        EXPECT_TRUE(found.error.startsWith(QLatin1String(row.error))) << found.error.toStdString();
        return;
    }
    EXPECT_EQ(found.held->image, Image(*row.image));
    EXPECT_EQ(found.held->line.time, At(row.lineTime));
    EXPECT_EQ(found.held->backup, row.backup);
    if (row.backup == HeldImage::Backup::Same) {
        EXPECT_EQ(found.held->backupBand, 0x01) << "the band byte of the backup's record";
    }
}

using Backup = HeldImage::Backup;

// The time asked for is inclusive: at 09:01:00 the programming of that very second already counts,
// while at 09:00:30 the 09:00:00 read still tells A.
INSTANTIATE_TEST_SUITE_P(
    Times, HeldAtTime,
    ::testing::Values(
        HeldRow{"BeforeTheFirstLine", "7", "08:59:00", std::nullopt, "", Backup::None,
                "the journal has no line of 7 up to 2026-03-14T08:59:00.000+02:00"},
        HeldRow{"TheReadBeforeProgramming", "7", "09:00:30", 'A', "09:00:00", Backup::Same, ""},
        HeldRow{"TheProgrammingAtItsOwnTime", "7", "09:01:00", 'B', "09:01:00", Backup::None, ""},
        HeldRow{"AfterAFailedProgrammingWithItsBackupGone", "7", "10:30:00", 'B', "10:00:00",
                Backup::Missing, ""},
        HeldRow{"ABackupThatHoldsAnotherImage", "7", "11:30:00", 'B', "11:00:00", Backup::Differs,
                ""},
        HeldRow{"Now", "7", "", 'B', "11:00:00", Backup::Differs, ""},
        HeldRow{"AnotherLabel", "8", "", 'D', "09:30:00", Backup::None, ""},
        HeldRow{"ALabelNeverSeen", "9", "", std::nullopt, "", Backup::None,
                "the journal has no line of 9"},
        HeldRow{"ALabelWhoseLinesAllFailed", "10", "", std::nullopt, "", Backup::None,
                "no line of 10 up to now shows what its station held"}),
    test::RowName());

}  // namespace
}  // namespace de4::journal
