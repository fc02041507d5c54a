// A PDF read back the way a reader would: its text (pdftotext), the boxes of its words
// (pdftotext -bbox), its fonts (pdffonts) and its pages (pdfinfo), all from Debian's
// poppler-utils. Its pages as pictures are in tests/card/RegionCompare.h.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace de4::test {

// Runs a poppler program; its standard output, or "" (and a failure) when it fails.
inline QByteArray Poppler(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString()
                      << process.errorString().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// The text of every page, laid out as on the page (-layout) or in reading order.
inline QString PdfText(const QString& pdf, bool layout = true) {
    QStringList args;
    if (layout) {
        args << QStringLiteral("-layout");
    }
    args << pdf << QStringLiteral("-");
    return QString::fromUtf8(Poppler(QStringLiteral("pdftotext"), args));
}

// The text with every run of blanks and line breaks made one blank: a wrapped text reads
// as one line.
inline QString Flattened(const QString& text) {
    return text.simplified();
}

struct PdfFont {
    QString name;
    QString type;
    bool embedded = false;
    bool unicode = false;  // has a map back to the characters (the text can be copied)
};

inline std::vector<PdfFont> PdfFonts(const QString& pdf) {
    std::vector<PdfFont> fonts;
    const QStringList lines =
        QString::fromUtf8(Poppler(QStringLiteral("pdffonts"), {pdf})).split('\n');
    // name, type (may hold blanks), encoding, emb, sub, uni, object, generation
    static const QRegularExpression row(QStringLiteral(
        R"(^(\S+)\s+(.+?)\s{2,}(\S+)\s+(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)"));
    for (const QString& line : lines.mid(2)) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch()) {
            fonts.push_back(
                {m.captured(1), m.captured(2), m.captured(4) == "yes", m.captured(6) == "yes"});
        } else if (!line.trimmed().isEmpty()) {
            ADD_FAILURE() << "pdffonts line not understood: " << line.toStdString();
        }
    }
    return fonts;
}

struct WordBox {
    int page = 0;  // from 1
    QString word;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the page's top left
};

struct PdfWords {
    double pageWidth = 0;  // points
    double pageHeight = 0;
    std::vector<WordBox> words;
};

// Every word with its box, as pdftotext -bbox gives them.
inline PdfWords WordsOf(const QString& pdf) {
    PdfWords result;
    const QString html =
        QString::fromUtf8(Poppler(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"}));
    static const QRegularExpression page(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int pageNumber = 0;
    for (const QString& line : html.split('\n')) {
        if (const auto m = page.match(line); m.hasMatch()) {
            ++pageNumber;
            result.pageWidth = m.captured(1).toDouble();
            result.pageHeight = m.captured(2).toDouble();
        } else if (const auto w = word.match(line); w.hasMatch()) {
            result.words.push_back({pageNumber, w.captured(5), w.captured(1).toDouble(),
                                    w.captured(2).toDouble(), w.captured(3).toDouble(),
                                    w.captured(4).toDouble()});
        }
    }
    return result;
}

inline int PageCount(const QString& pdf) {
    const QString info = QString::fromUtf8(Poppler(QStringLiteral("pdfinfo"), {pdf}));
    static const QRegularExpression pages(QStringLiteral(R"(Pages:\s+(\d+))"));
    return pages.match(info).captured(1).toInt();
}

}  // namespace de4::test
