/*
 * Lays out rows of cells in two passes: the first measures every cell and keeps the greatest width
 * of each column, the second pads the cells and joins them into lines. Nothing is measured before
 * the text is asked for, so rows and right-aligned columns may be added in any order.
 */
#include "tool/TextTable.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace de4::tool {

void TextTable::AlignRight(qsizetype column) {
    right_.push_back(column);
}

qsizetype TextTable::Width(const QString& text) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // At the end the finder returns -1, which ends the loop; an empty text therefore counts 0.
    while (graphemes.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

QString TextTable::Text() const {
    std::vector<std::vector<qsizetype>> cellWidths;
    std::vector<qsizetype> widths;
    for (const QStringList& row : rows_) {
        std::vector<qsizetype>& cells = cellWidths.emplace_back();
        // The list only grows, so a short row after a longer one keeps the widths already found.
        widths.resize(std::max(widths.size(), static_cast<std::size_t>(row.size())), 0);
        for (qsizetype i = 0; i < row.size(); ++i) {
            cells.push_back(Width(row[i]));
            auto& width = widths[static_cast<std::size_t>(i)];
            width = std::max(width, cells.back());
        }
    }
    QString text;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const QStringList& row = rows_[r];
        QString line = indent_;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const auto column = static_cast<std::size_t>(i);
            const QString padding(widths[column] - cellWidths[r][column], QLatin1Char(' '));
            if (i > 0) {
                line += QStringLiteral("  ");
            }
            if (std::find(right_.begin(), right_.end(), i) != right_.end()) {
                line += padding + row[i];
            } else {
                line += row[i] + (i + 1 == row.size() ? QString() : padding);
            }
        }
        // An empty last cell would leave the padding and the gap before it at the line's end.
        while (line.endsWith(QLatin1Char(' '))) {
            line.chop(1);
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

}  // namespace de4::tool
