// The fleet dialog's table: a row per row of the plan with its label, the port that holds
// it (or took it last), its state in the technician's words and its time; and the words
// themselves, which the dialog's summary and boxes use too.
#pragma once

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <vector>

#include "commands/FleetRun.h"

namespace de4 {

class FleetTableModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column : std::uint8_t { Label, Port, State, Time, ColumnCount };

    explicit FleetTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // A fresh table of `rows`, each waiting; `ports` names the run's ports.
    void Reset(const std::vector<fleet::PlanRow>& rows, QStringList ports);
    void SetRow(std::size_t row, const fleet::RowStatus& status);

    const fleet::RowStatus& Status(std::size_t row) const { return status_.at(row); }
    QString Text(int row, Column column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QStringList labels_;
    QStringList ports_;
    std::vector<fleet::RowStatus> status_;
};

// The words of a fleet run in the window.
class FleetWords {
    Q_DECLARE_TR_FUNCTIONS(FleetWords)

  public:
    // "очікування", "читання", "запис", "перевірка", "готово", "помилка: <why>", ...
    static QString StateText(const fleet::RowStatus& row);
    // Why a programming did not end done.
    static QString FailureText(const ProgramOutcome& outcome);
    // "вона тримає саме те, з чим перевірено st-3 (2026-12-23 10:41:07)"
    static QString AgainText(const LabelHistory::Holder& holder);
    // "12 станцій: 10 готово, 2 з помилкою, 0 пропущено, 0 не зроблено."
    static QString SummaryText(const fleet::RunSummary& summary);
    static QString LocalTime(std::chrono::system_clock::time_point time);
};

}  // namespace de4
