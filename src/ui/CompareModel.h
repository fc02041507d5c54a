// The rows of a comparison of the sheet with a station or a file (CompareRecords,
// commands/RecordDiff.h): each field that differs by the sheet's title, with the sheet's
// value and the other's in their units, then each byte that differs where the sheet shows
// none, by its name in the image. The password's value, and the bytes that hold or sum
// it, are hidden unless asked for.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include "commands/RecordDiff.h"

namespace de4 {

class CompareModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column : int { kField = 0, kSheet = 1, kOther = 2, kColumns = 3 };

    // `otherTitle` heads the other's column ("Радіостанція", "Файл").
    explicit CompareModel(QString otherTitle, QObject* parent = nullptr);

    // Compares the sheet's record with the other's, afresh.
    void SetRecords(const ComparedRecord& sheet, const ComparedRecord& other);
    void SetShowPassword(bool show);

    const RecordComparison& Comparison() const { return comparison_; }
    // The field that differs on that row; nullptr for a byte's row or no row.
    const FieldChange* FieldAt(int row) const;
    // The row of the field with that key; -1 when it does not differ.
    int RowOf(std::string_view key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    QString FieldText(const FieldChange& change, int column) const;
    QString ByteText(const ByteChange& change, int column) const;

    QString otherTitle_;
    ComparedRecord sheet_;
    ComparedRecord other_;
    RecordComparison comparison_;
    bool showPassword_ = false;
};

}  // namespace de4
