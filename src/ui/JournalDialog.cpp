#include "ui/JournalDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

#include "journal/HeldImage.h"
#include "ui/MainForm.h"
#include "ui/WindowCommands.h"

namespace de4 {
namespace {

// The widths of the columns but the last, which takes the rest (a width for each kind
// of text, not a measure of 100 000 rows).
constexpr int kColumnWidths[] = {150, 90, 70, 190, 120, 200};

}  // namespace

JournalDialog::JournalDialog(QString location, OpenLine open, QWidget* parent)
    : QDialog(parent), location_(std::move(location)), open_(std::move(open)) {
    setObjectName(QStringLiteral("JournalDialog"));
    setWindowTitle(tr("Журнал"));
    filter_.setSourceModel(&journal_);
    BuildLayout();
    connect(this, &QDialog::finished, this, &JournalDialog::StopReading);
    StartReading();
}

JournalDialog::~JournalDialog() {
    StopReading();
}

void JournalDialog::BuildLayout() {
    label_ = new QLineEdit(this);
    label_->setObjectName(QStringLiteral("LabelFilter"));
    device_ = new QLineEdit(this);
    device_->setObjectName(QStringLiteral("DeviceFilter"));
    device_->setPlaceholderText(tr("пристрій або серійний номер адаптера"));
    date_ = new QLineEdit(this);
    date_->setObjectName(QStringLiteral("DateFilter"));
    date_->setPlaceholderText(tr("РРРР-ММ-ДД"));
    connect(label_, &QLineEdit::textChanged, &filter_, &JournalFilter::SetLabel);
    connect(device_, &QLineEdit::textChanged, &filter_, &JournalFilter::SetDevice);
    connect(date_, &QLineEdit::textChanged, &filter_, &JournalFilter::SetDate);
    auto* filters = new QHBoxLayout;
    for (const auto& [caption, edit] :
         {std::pair{tr("Позначка:"), label_}, std::pair{tr("Пристрій:"), device_},
          std::pair{tr("Дата:"), date_}}) {
        auto* name = new QLabel(caption, this);
        name->setBuddy(edit);
        filters->addWidget(name);
        filters->addWidget(edit, 1);
    }

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("JournalTable"));
    table_->setAccessibleName(tr("Рядки журналу"));
    table_->setModel(&filter_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideMiddle);  // a long path keeps its file's name
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column) {
        table_->setColumnWidth(column, kColumnWidths[column]);
    }
    connect(table_, &QTableView::doubleClicked, this, &JournalDialog::OpenChosen);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("JournalStatus"));
    status_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    openButton_ = buttons->addButton(tr("Відкрити на аркуші"), QDialogButtonBox::ActionRole);
    buttons->addButton(tr("Закрити"), QDialogButtonBox::RejectRole);
    openButton_->setObjectName(QStringLiteral("OpenOnSheet"));
    openButton_->setEnabled(false);
    connect(openButton_, &QPushButton::clicked, this, &JournalDialog::OpenChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { openButton_->setEnabled(table_->selectionModel()->hasSelection()); });
    connect(&filter_, &QAbstractItemModel::rowsInserted, this, &JournalDialog::UpdateStatus);
    connect(&filter_, &QAbstractItemModel::rowsRemoved, this, &JournalDialog::UpdateStatus);
    connect(&filter_, &QAbstractItemModel::modelReset, this, &JournalDialog::UpdateStatus);
    connect(&filter_, &QAbstractItemModel::layoutChanged, this, &JournalDialog::UpdateStatus);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);
    layout->addWidget(buttons);
    resize(960, 540);
    UpdateStatus();
}

void JournalDialog::StartReading() {
    reader_ = QThread::create([this] {
        JournalRowMaker maker;
        const journal::NewestRead read = journal::ReadNewestFirst(
            location_,
            [this, &maker](std::vector<journal::Entry>&& batch) {
                auto rows = std::make_shared<std::vector<JournalRow>>();
                rows->reserve(batch.size());
                for (const journal::Entry& entry : batch) {
                    rows->push_back(maker.Row(entry));
                }
                QMetaObject::invokeMethod(
                    this, [this, rows] { Take(std::move(*rows)); }, Qt::QueuedConnection);
                return true;
            },
            &stop_);
        QMetaObject::invokeMethod(
            this, [this, read] { Finish(read); }, Qt::QueuedConnection);
    });
    reader_->setObjectName(QStringLiteral("JournalReader"));
    reader_->start();
}

void JournalDialog::StopReading() {
    if (reader_ == nullptr) {
        return;
    }
    stop_ = true;
    reader_->wait();
    delete reader_;
    reader_ = nullptr;
}

// What the reading posted before it saw the stop is dropped: a closed dialog takes no
// more lines.
void JournalDialog::Take(std::vector<JournalRow>&& rows) {
    if (stop_) {
        return;
    }
    const bool first = journal_.rowCount() == 0;
    journal_.Append(std::move(rows));
    if (first && filter_.rowCount() > 0 && !table_->selectionModel()->hasSelection()) {
        table_->selectRow(0);
    }
    emit LinesArrived();
}

void JournalDialog::Finish(const journal::NewestRead& read) {
    if (stop_) {
        return;
    }
    done_ = true;
    QStringList notes;
    if (read.server == journal::NewestRead::Server::Unreachable) {
        notes << tr("Сервер журналу %1 недоступний (%2): це журнал лише цього робочого місця, %3.")
                     .arg(location_, read.serverError, read.source);
    } else if (read.server == journal::NewestRead::Server::NotAllSent) {
        notes << tr("Сервер журналу ще не прийняв рядків цього робочого місця: %1; їх тут немає.")
                     .arg(read.pending);
    }
    if (!read.error.isEmpty()) {
        notes << tr("Журнал %1 не вдалося прочитати: %2.").arg(read.source, read.error);
    }
    if (read.unreadable > 0) {
        notes << tr("Рядків, що не є рядками журналу: %1.").arg(read.unreadable);
    }
    endNote_ = notes.join(QLatin1Char(' '));
    UpdateStatus();
    emit LinesArrived();
}

QString JournalDialog::StatusText() const {
    return status_->text();
}

void JournalDialog::UpdateStatus() {
    const int all = journal_.rowCount();
    const int shown = filter_.rowCount();
    QString text = !done_ ? tr("Читаю журнал %1: рядків %2…").arg(location_).arg(all)
                   : all == 0 ? tr("У журналі %1 ще немає рядків.").arg(location_)
                   : shown == all ? tr("Рядків: %1.").arg(all)
                                  : tr("Рядків: %1 з %2.").arg(shown).arg(all);
    if (!endNote_.isEmpty()) {
        text += QLatin1Char(' ') + endNote_;
    }
    status_->setText(text);
}

void JournalDialog::OpenChosen() {
    const QModelIndexList chosen = table_->selectionModel()->selectedRows();
    if (chosen.isEmpty() || !open_) {
        return;
    }
    const int row = filter_.mapToSource(chosen.first()).row();
    if (open_(journal_.RowAt(row))) {
        accept();
    }
}

bool OpenJournalLine(TMainForm& form, const JournalRow& row) {
    const std::uint8_t bandByte = form.Sheet().ChosenBand() == Band::VHF ? 1 : 0;
    const journal::LineRecord made = journal::RecordOfLine(row.Line(), bandByte);
    const QString name = row.label.isEmpty()
                             ? JournalDialog::tr("журнал %1").arg(row.id.left(8))
                             : JournalDialog::tr("журнал %1 (%2)").arg(row.id.left(8), row.label);
    switch (made.end) {
        case journal::LineRecord::End::NoImage:
            form.ShowMessage(QMessageBox::Warning, TMainForm::Caption(),
                             JournalDialog::tr("Рядок журналу %1 не містить образу РПЗУ: на "
                                               "аркуш нічого не покладено.")
                                 .arg(row.id));
            return false;
        case journal::LineRecord::End::NotIntact:
            form.ShowMessage(QMessageBox::Critical, TMainForm::Caption(),
                             JournalDialog::tr("Образ у рядку журналу %1 не збігається з його "
                                               "записаним SHA-256: рядок змінено після запису, "
                                               "тож його не відкрито.")
                                 .arg(row.id));
            return false;
        case journal::LineRecord::End::Ready:
            break;
    }
    return form.OpenRecord(made.record, name);
}

void ShowJournalDialog(TMainForm& form) {
    JournalDialog dialog(
        WindowJournalLocation(),
        [&form](const JournalRow& row) { return OpenJournalLine(form, row); }, &form);
    dialog.exec();
}

}  // namespace de4
