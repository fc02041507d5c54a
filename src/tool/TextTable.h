// The tool's one way of printing columns: rows of cells, each column as wide as its
// widest cell, two blanks apart, after an indent. Widths count characters as the
// terminal shows them (a Cyrillic letter is one, however many bytes it takes in UTF-8,
// and so is a letter with a combining accent), so Cyrillic titles line up. Cells are
// left-aligned unless their column is right-aligned (numbers); the last cell of a row is
// not padded unless it is right-aligned, and no line ends in blanks. A row may have
// fewer cells than another.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

namespace de4::tool {

class TextTable {
  public:
    // `indent` begins every line.
    explicit TextTable(QString indent = {}) : indent_(std::move(indent)) {}

    // Right-aligns the column (counted from 0).
    void AlignRight(qsizetype column);
    void Add(QStringList row) {
        Measure(row);
        rows_.push_back(std::move(row));
    }
    bool Empty() const { return rows_.empty(); }

    // For a table too long to keep: a row measured without being kept, and the line a row
    // makes (ending in a newline) in the widths measured so far.
    void Measure(const QStringList& row);
    QString Line(const QStringList& row) const;

    // The lines, each ending in a newline.
    QString Text() const;
    void Print(QTextStream& out) const { out << Text(); }

    // How many characters `text` shows as: its grapheme clusters.
    static qsizetype Width(const QString& text);

  private:
    QString indent_;
    std::vector<QStringList> rows_;
    std::vector<qsizetype> widths_;
    std::vector<qsizetype> right_;
};

}  // namespace de4::tool
