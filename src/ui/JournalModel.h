// The journal as the window shows it: a table model of its lines (JournalModel), newest
// first, filled in batches as a reader hands them on, and the filter over it
// (JournalFilter, a QSortFilterProxyModel) by label, device and date as the user types
// them.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "journal/Journal.h"

namespace de4 {

// One line of the journal as the table shows it, with what opening it on the sheet needs.
// The image is kept for that alone: no column shows it or its hash, since they give the
// password away.
struct JournalRow {
    QString time;  // local time, "yyyy-MM-dd HH:mm:ss"
    QString user;
    QString label;
    QString exchange;
    QString outcome;
    QString file;    // the backup of a read before programming, else the sheet's file
    QString device;  // the device opened
    QString serial;  // the USB adapter's serial number, where one is known
    QString id;
    QString backup;
    std::optional<TParamImage> image;
    // The SHA-256 the line was written with, as bytes (none when it records no hash).
    std::optional<std::array<std::uint8_t, 32>> recordedSha256;

    // The line as RecordOfLine (journal/HeldImage.h) takes it.
    journal::Entry Line() const;
};

// Makes the rows of entries, sharing the texts that repeat (users, labels, devices) among
// rows, so that a long journal takes little memory. Used by the reader's thread.
class JournalRowMaker {
  public:
    JournalRow Row(const journal::Entry& entry);

  private:
    const QString& Shared(const QString& text);
    QHash<QString, QString> texts_;
};

// The words of a line's exchange and outcome, as the table shows them.
QString ExchangeWords(const journal::Entry& entry);
QString OutcomeWords(const journal::Entry& entry);

class JournalModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column : int { Time, User, Label, Exchange, Outcome, File, Adapter, kColumns };

    explicit JournalModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Adds older lines after those held.
    void Append(std::vector<JournalRow>&& rows);
    const JournalRow& RowAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }

  private:
    std::vector<JournalRow> rows_;
};

// The rows whose label and device (or adapter's serial number) hold what is typed, in
// either case, and whose time begins with the date typed ("2026-12", "2026-12-23"); an
// empty text lets every row through.
class JournalFilter final : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit JournalFilter(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}

    void SetLabel(const QString& text);
    void SetDevice(const QString& text);
    void SetDate(const QString& text);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    void Changed(QString& field, const QString& text);

    QString label_;
    QString device_;
    QString date_;
};

}  // namespace de4
