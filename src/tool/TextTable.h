// Rows printed in columns two blanks apart, each column as wide as its widest cell (in
// characters, so Cyrillic titles line up); the last column is not padded.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace de4::tool {

class TextTable {
  public:
    void Add(QStringList row) { rows_.push_back(std::move(row)); }
    bool Empty() const { return rows_.empty(); }

    void Print(QTextStream& out, const QString& indent = {}) const {
        std::vector<qsizetype> widths;
        for (const QStringList& row : rows_) {
            widths.resize(std::max(widths.size(), static_cast<std::size_t>(row.size())), 0);
            for (qsizetype i = 0; i < row.size(); ++i) {
                auto& width = widths[static_cast<std::size_t>(i)];
                width = std::max(width, row[i].size());
            }
        }
        for (const QStringList& row : rows_) {
            QString line = indent;
            for (qsizetype i = 0; i < row.size(); ++i) {
                const bool last = i + 1 == row.size();
                line += last ? row[i] : row[i].leftJustified(widths[static_cast<std::size_t>(i)]);
                if (!last) {
                    line += QStringLiteral("  ");
                }
            }
            while (line.endsWith(' ')) {
                line.chop(1);
            }
            out << line << '\n';
        }
    }

  private:
    std::vector<QStringList> rows_;
};

}  // namespace de4::tool
