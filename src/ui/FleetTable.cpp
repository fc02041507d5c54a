#include "ui/FleetTable.h"

#include <QDateTime>

#include "commands/LinkMessages.h"
#include "commands/RecordDiff.h"

namespace de4 {
namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString FleetWords::LocalTime(std::chrono::system_clock::time_point time) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString FleetWords::AgainText(const LabelHistory::Holder& holder) {
    return tr("вона тримає саме те, з чим перевірено %1 (%2)")
        .arg(Utf8(holder.label), LocalTime(holder.verifiedAt));
}

QString FleetWords::FailureText(const ProgramOutcome& outcome) {
    const QString link = Utf8(FailureMessage(outcome.result));
    switch (outcome.end) {
        case ProgramEnd::Done:
        case ProgramEnd::Withheld:
            return {};
        case ProgramEnd::ReadFirstFailed:
            return outcome.before && outcome.before->BadChecksums()
                       ? tr("%1 (так читається пам'ять, у яку ще не писали; нічого не записано)")
                             .arg(link)
                       : tr("%1 (станцію не прочитано перед записом; нічого не записано)")
                             .arg(link);
        case ProgramEnd::BackupFailed:
            return tr("%1 (нічого не записано)").arg(Utf8(outcome.backup.error));
        case ProgramEnd::ProgramFailed:
        case ProgramEnd::Busy:
            return link;
        case ProgramEnd::VerifyReadFailed:
            return tr("записано, але зчитати для перевірки не вдалося: %1").arg(link);
        case ProgramEnd::VerifyDiffers: {
            QStringList names;
            for (const std::string& name : DifferingNames(outcome.differences)) {
                names << Utf8(name);
            }
            return tr("станція тримає інші значення, ніж надіслано: %1")
                .arg(names.join(QStringLiteral(", ")));
        }
    }
    return {};
}

QString FleetWords::StateText(const fleet::RowStatus& row) {
    using fleet::Cause;
    using fleet::Phase;
    switch (row.phase) {
        case Phase::Queued:
            if (row.cause == Cause::PresentedAgain && row.again) {
                return tr("очікування (станцію пропущено: %1)").arg(AgainText(*row.again));
            }
            if (row.cause == Cause::PortTrouble) {
                return row.portTrouble.empty()
                           ? tr("очікування (пристрій порту зник під час обміну)")
                           : tr("очікування (порт: %1)").arg(Utf8(row.portTrouble));
            }
            return tr("очікування");
        case Phase::Waiting:
            return tr("очікування");
        case Phase::Reading:
            return tr("читання");
        case Phase::Writing:
            return tr("запис");
        case Phase::Verifying:
            return tr("перевірка");
        case Phase::Done:
            return tr("готово");
        case Phase::DoneBefore:
            return tr("готово (раніше, за журналом)");
        case Phase::Failed:
            return tr("помилка: %1").arg(row.outcome ? FailureText(*row.outcome) : QString());
        case Phase::Skipped:
            return row.again ? tr("пропущено (%1)").arg(AgainText(*row.again)) : tr("пропущено");
        case Phase::NotDone:
            switch (row.cause) {
                case Cause::Stopped:
                    return tr("не зроблено (зупинено)");
                case Cause::EndedAtPrompt:
                    return tr("не зроблено (завершено)");
                case Cause::NoPortLeft:
                    return tr("не зроблено (не лишилося жодного порту)");
                case Cause::None:
                case Cause::PresentedAgain:
                case Cause::PortTrouble:
                    break;
            }
            return tr("не зроблено");
    }
    return {};
}

QString FleetWords::SummaryText(const fleet::RunSummary& summary) {
    return tr("Станцій: %1; готово: %2, раніше: %3, з помилкою: %4, пропущено: %5, не "
              "зроблено: %6.")
        .arg(summary.rows.size())
        .arg(summary.done)
        .arg(summary.doneBefore)
        .arg(summary.failed)
        .arg(summary.skipped)
        .arg(summary.notDone);
}

void FleetTableModel::Reset(const std::vector<fleet::PlanRow>& rows, QStringList ports) {
    beginResetModel();
    labels_.clear();
    for (const fleet::PlanRow& row : rows) {
        labels_ << Utf8(row.label);
    }
    ports_ = std::move(ports);
    status_.assign(rows.size(), {});
    endResetModel();
}

void FleetTableModel::SetRow(std::size_t row, const fleet::RowStatus& status) {
    if (row >= status_.size()) {
        return;
    }
    status_[row] = status;
    const int r = static_cast<int>(row);
    emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
}

QString FleetTableModel::Text(int row, Column column) const {
    const fleet::RowStatus& status = status_.at(static_cast<std::size_t>(row));
    switch (column) {
        case Label:
            return labels_.value(row);
        case Port:
            return status.port ? ports_.value(static_cast<qsizetype>(*status.port)) : QString();
        case State:
            return FleetWords::StateText(status);
        case Time:
            if (!fleet::Settled(status.phase) || status.phase == fleet::Phase::DoneBefore) {
                return {};
            }
            return FleetWords::tr("%1 (%2 с)")
                .arg(FleetWords::LocalTime(status.ended).mid(11))
                .arg(std::chrono::duration<double>(status.atStation).count(), 0, 'f', 1);
        case ColumnCount:
            break;
    }
    return {};
}

int FleetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(status_.size());
}

int FleetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FleetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    return Text(index.row(), static_cast<Column>(index.column()));
}

QVariant FleetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case Label:
            return FleetWords::tr("Мітка");
        case Port:
            return FleetWords::tr("Порт");
        case State:
            return FleetWords::tr("Стан");
        case Time:
            return FleetWords::tr("Час");
        default:
            return {};
    }
}

}  // namespace de4
