/*
 * Lays out rows of cells as aligned text. Measure widens the columns to fit each row, Line pads
 * one row to the widths known at that moment, and Text does so for the stored rows. A row must
 * therefore be measured before the first line is made, or the lines will not align.
 */
#include "tool/TextTable.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace de4::tool {

void TextTable::AlignRight(qsizetype column) {
    right_.push_back(column);
}

namespace {

// Whether each character of the text shows as one: printable ASCII, Latin-1 and the
// Cyrillic letters (not their combining marks), the arrows and the control pictures.
// Only a text with others needs its grapheme clusters counted.
bool OneCharacterEach(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool one = (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF) ||
                         (u >= 0x400 && u <= 0x482) || (u >= 0x48A && u <= 0x4FF) ||
                         (u >= 0x2190 && u <= 0x21FF) || (u >= 0x2400 && u <= 0x2426);
        if (!one) {
            return false;
        }
    }
    return true;
}

}  // namespace

qsizetype TextTable::Width(const QString& text) {
    if (OneCharacterEach(text)) {
        return text.size();
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and returns -1 past the end, so each positive boundary closes one
    // cluster.
    while (graphemes.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

void TextTable::Measure(const QStringList& row) {
    // Only ever grows, so a short row keeps the columns of longer ones.
    widths_.resize(std::max(widths_.size(), static_cast<std::size_t>(row.size())), 0);
    for (qsizetype i = 0; i < row.size(); ++i) {
        auto& width = widths_[static_cast<std::size_t>(i)];
        width = std::max(width, Width(row[i]));
    }
}

QString TextTable::Line(const QStringList& row) const {
    QString line = indent_;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const auto column = static_cast<std::size_t>(i);
        const qsizetype width = column < widths_.size() ? widths_[column] : 0;
        // A cell of 2 characters in a column of 5 gets 3 blanks; a cell wider than anything
        // measured gets none.
        const QString padding(std::max<qsizetype>(0, width - Width(row[i])), QLatin1Char(' '));
        if (i > 0) {
            line += QStringLiteral("  ");
        }
        if (std::find(right_.begin(), right_.end(), i) != right_.end()) {
            line += padding + row[i];
        } else {
            line += row[i] + (i + 1 == row.size() ? QString() : padding);
        }
    }
    while (line.endsWith(QLatin1Char(' '))) {
        line.chop(1);
    }
    return line + QLatin1Char('\n');
}

QString TextTable::Text() const {
    QString text;
    for (const QStringList& row : rows_) {
        text += Line(row);
    }
    return text;
}

}  // namespace de4::tool
