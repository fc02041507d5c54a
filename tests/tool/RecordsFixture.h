// What the tests of the journalled commands share: a folder of their own with the
// journal in it, the sample sheet and variants of it, the journal's lines, a virtual
// station on a real pty, and standard output parsed as one JSON object.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "support/StationProcess.h"
#include "tool/ToolProcess.h"

namespace de4::test {

inline const QString kSample = QStringLiteral(DE4_SOURCE_DIR "/examples/sample.dat");
// The sample's 30 image bytes, and the same with squelch 5 (its checksum A follows).
inline const QString kSampleHex = "04040F0F21353C3C697D9D9D1704250305040A020C0906870A141E5A059B";
inline const QString kSquelch5Hex = "04040F0F21353C3C697D9D9D1704250505040A020C0906890A141E5A059B";
// The sample with its password masked: the password bytes 17 04 25 made 00, and ChecksumA
// 0x87 less their sum 0x40. Its SHA-256, and that of the whole image.
inline const QString kSampleMaskedHex =
    "04040F0F21353C3C697D9D9D0000000305040A020C0906470A141E5A059B";
inline const QString kSampleMaskedSha256 =
    "d3ab34b7a39393c759d1b3de2269b63e0577b9a6165a7b8c83ec0ff1d18c5870";
inline const QString kSampleSha256 =
    "ca8651f380f7010b8179a11abb9e70bf1ac935aa863b438bad93666cbcb59d49";

inline std::string S(const QString& text) {
    return text.toStdString();
}

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A line of a printed table as its cells (columns are two or more blanks apart).
inline QStringList Cells(const QString& line) {
    return line.trimmed().split(QRegularExpression(QStringLiteral(" {2,}")));
}

// The table rows of `text` (lines indented by two blanks), as cells.
inline std::vector<QStringList> TableRows(const QString& text) {
    std::vector<QStringList> rows;
    for (const QString& line : text.split('\n')) {
        if (line.startsWith(QStringLiteral("  "))) {
            rows.push_back(Cells(line));
        }
    }
    return rows;
}

// The record's bytes with both checksums made to match their blocks (block A's sum at
// offset 23, block B's at 29), counted here rather than by the code under test.
inline QByteArray WithChecksums(QByteArray bytes) {
    unsigned a = 0;
    for (int i = 0; i < 23; ++i) {
        a += static_cast<unsigned char>(bytes[i]);
    }
    unsigned b = 0;
    for (int i = 24; i < 29; ++i) {
        b += static_cast<unsigned char>(bytes[i]);
    }
    bytes[23] = static_cast<char>(a & 0xFF);
    bytes[29] = static_cast<char>(b & 0xFF);
    return bytes;
}

inline QJsonObject ParseJson(const ToolRun& run) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << "standard output is one JSON object: " << S(run.out);
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

class RecordsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        earlierJournal_ = qgetenv("DE4_JOURNAL");
        qputenv("DE4_JOURNAL", QFile::encodeName(Journal()));
        sample_ = ReadAll(kSample);
        ASSERT_EQ(sample_.size(), 31);
    }
    void TearDown() override { qputenv("DE4_JOURNAL", earlierJournal_); }

    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Journal() const { return Path("journal/journal.jsonl"); }

    // A copy of the sample with `change` applied and both checksums made to match.
    QString Variant(const QString& name, const std::function<void(QByteArray&)>& change) {
        QByteArray bytes = sample_;
        change(bytes);
        WriteAll(Path(name), WithChecksums(bytes));
        return Path(name);
    }

    std::vector<QJsonObject> JournalLines() const {
        std::vector<QJsonObject> lines;
        for (const QByteArray& line : ReadAll(Journal()).split('\n')) {
            if (!line.isEmpty()) {
                lines.push_back(QJsonDocument::fromJson(line).object());
            }
        }
        return lines;
    }

    // A virtual station holding `memory` (31 bytes), on a pty linked at <dir>/station.
    QString StartStation(const QByteArray& memory, const std::vector<std::string>& extra = {}) {
        WriteAll(Path("memory.dat"), memory);
        std::vector<std::string> options = {"--memory", S(Path("memory.dat"))};
        options.insert(options.end(), extra.begin(), extra.end());
        std::string error;
        EXPECT_TRUE(station_.Start(DE4_BIN_DIR "/de4tool", S(Path("station")), options,
                                   S(Path("station.log")), error))
            << error;
        return Path("station");
    }

    QTemporaryDir dir_;
    QByteArray earlierJournal_;
    QByteArray sample_;
    test::StationProcess station_;
};

}  // namespace de4::test
