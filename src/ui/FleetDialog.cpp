#include "ui/FleetDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <condition_variable>
#include <mutex>

#include "commands/FleetCable.h"
#include "commands/RecordCheck.h"
#include "csv/FleetPlan.h"
#include "journal/FleetHistory.h"
#include "journal/Journal.h"
#include "journal/JournalObserver.h"
#include "platform/Arguments.h"
#include "platform/SerialSystem.h"
#include "platform/SteadyClock.h"
#include "platform/System.h"
#include "platform/WorkerThreads.h"
#include "ui/AccessibleNames.h"
#include "ui/FleetTable.h"
#include "ui/MainForm.h"
#include "ui/PortChoice.h"
#include "ui/WindowCommands.h"

namespace de4 {
namespace {

using Answer = fleet::RunListener::Answer;

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The system's serial devices, as the run's cables take them.
fleet::DeviceSystem SystemDevices() {
    static SteadyClock clock;
    return {MakeSystemCommPort, [](const std::string& device) { return DeviceMissing(device); },
            &clock};
}

QString ErrorLines(const std::vector<csv::CellError>& errors) {
    QStringList lines;
    for (const csv::CellError& e : errors) {
        lines << Utf8(csv::ErrorText(e));
    }
    return lines.join(QLatin1Char('\n'));
}

const char* const kDeviceProperty = "device";

}  // namespace

struct FleetDialog::Asked {
    Question question;
    std::mutex mutex;
    std::condition_variable_any answered;
    std::optional<Answer> answer;
};

// The run's listener: what the workers tell is handed to the dialog's thread; a question
// waits there for its answer, or for the run's stop.
class FleetDialog::Listener final : public fleet::RunListener {
  public:
    Listener(FleetDialog& dialog, QStringList labels, QStringList ports)
        : dialog_(dialog), labels_(std::move(labels)), ports_(std::move(ports)) {}

    void RowChanged(std::size_t row, const fleet::RowStatus& status) override {
        Post([d = &dialog_, row, status] { d->table_->SetRow(row, status); });
    }
    void PortChanged(std::size_t port, const fleet::PortStatus& status) override {
        Post([d = &dialog_, port, status] { d->PortChanged(port, status); });
    }
    Answer AskToConnect(std::size_t port, std::size_t row, std::stop_token stop) override {
        return Wait({false, port, row,
                     tr("Підключіть станцію %1 до порту %2.").arg(Label(row), Port(port))},
                    stop);
    }
    Answer AskAboutAgain(std::size_t port, std::size_t row, const LabelHistory::Holder& holder,
                         std::stop_token stop) override {
        return Wait(
            {true, port, row,
             tr("Станція на порту %1, прочитана для %2: %3. Це знову %4?")
                 .arg(Port(port), Label(row), FleetWords::AgainText(holder), Utf8(holder.label))},
            stop);
    }

  private:
    QString Label(std::size_t row) const { return labels_.value(static_cast<qsizetype>(row)); }
    QString Port(std::size_t port) const { return ports_.value(static_cast<qsizetype>(port)); }
    void Post(std::function<void()> call) {
        QMetaObject::invokeMethod(&dialog_, std::move(call), Qt::QueuedConnection);
    }
    Answer Wait(Question question, const std::stop_token& stop) {
        auto asked = std::make_shared<Asked>();
        asked->question = std::move(question);
        Post([d = &dialog_, asked] { d->Ask(asked); });
        std::unique_lock lock(asked->mutex);
        asked->answered.wait(lock, stop, [&asked] { return asked->answer.has_value(); });
        return asked->answer.value_or(Answer::End);
    }

    FleetDialog& dialog_;
    QStringList labels_;
    QStringList ports_;
};

// What one run is made of; the run goes first, the cables, records and journal after it.
struct FleetDialog::Session {
    std::unique_ptr<journal::Journal> journal;
    std::vector<std::unique_ptr<fleet::Cable>> cables;
    std::vector<std::unique_ptr<journal::JournalObserver>> records;
    std::vector<fleet::PortSetup> ports;
    std::unique_ptr<Listener> listener;
    std::unique_ptr<fleet::FleetRun> run;
    std::function<void()> waiter;  // waits for the thread that waits for the run

    ~Session() {
        if (run) {
            run->Stop();
        }
        if (waiter) {
            waiter();
        }
        run.reset();
    }
};

FleetDialog::FleetDialog(const ParamSheet& sheet, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      sheet_(sheet),
      table_(new FleetTableModel(this)) {
    setObjectName(QStringLiteral("FleetDialog"));
    setWindowTitle(tr("Флот"));
    BuildControls();
    ListPorts();
    Lock(false);
}

FleetDialog::~FleetDialog() {
    WithdrawQuestions();
    session_.reset();
}

void FleetDialog::BuildControls() {
    auto* lines = new QVBoxLayout(this);
    choices_ = new QWidget(this);
    choices_->setLayout(BuildChoices());
    lines->addWidget(choices_);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("FleetTable"));
    view_->setAccessibleName(tr("Станції флоту"));
    view_->setModel(table_);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setWordWrap(false);
    view_->setTextElideMode(Qt::ElideMiddle);  // a long device path keeps its end
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    QHeaderView* columns = view_->horizontalHeader();
    columns->setSectionResizeMode(FleetTableModel::Label, QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(FleetTableModel::Time, QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(FleetTableModel::State, QHeaderView::Stretch);
    columns->resizeSection(FleetTableModel::Port, 180);
    view_->setMinimumSize(720, 300);
    lines->addWidget(view_, 1);

    ports_ = new QLabel(this);
    ports_->setObjectName(QStringLiteral("FleetPorts"));
    ports_->setTextFormat(Qt::PlainText);
    summaryText_ = new QLabel(this);
    summaryText_->setObjectName(QStringLiteral("FleetSummary"));
    summaryText_->setTextFormat(Qt::PlainText);
    lines->addWidget(ports_);
    lines->addWidget(summaryText_);

    start_ = new QPushButton(tr("Почати"), this);
    start_->setObjectName(QStringLiteral("FleetStart"));
    resume_ = new QPushButton(tr("Продовжити"), this);
    resume_->setObjectName(QStringLiteral("FleetResume"));
    resume_->setToolTip(
        tr("Запустити план знову, пропустивши станції, які журнал показує "
           "готовими"));
    stop_ = new QPushButton(tr("Зупинити"), this);
    stop_->setObjectName(QStringLiteral("FleetStop"));
    stop_->setToolTip(tr("Не брати нових станцій; ті, що програмуються, завершити"));
    close_ = new QPushButton(tr("Закрити"), this);
    close_->setObjectName(QStringLiteral("FleetClose"));
    connect(start_, &QPushButton::clicked, this, [this] { Start(false); });
    connect(resume_, &QPushButton::clicked, this, [this] { Start(true); });
    connect(stop_, &QPushButton::clicked, this, &FleetDialog::Stop);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(resume_);
    buttons->addWidget(stop_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    lines->addLayout(buttons);
}

QLayout* FleetDialog::BuildChoices() {
    auto* form = new QFormLayout;
    plan_ = new QLineEdit(choices_);
    plan_->setObjectName(QStringLiteral("FleetPlan"));
    plan_->setAccessibleName(tr("План (CSV)"));
    auto* choosePlan = new QPushButton(tr("Вибрати..."), choices_);
    choosePlan->setAccessibleDescription(tr("Вибрати файл плану"));
    connect(choosePlan, &QPushButton::clicked, this, &FleetDialog::ChoosePlan);
    auto* planRow = new QHBoxLayout;
    planRow->addWidget(plan_, 1);
    planRow->addWidget(choosePlan);
    form->addRow(tr("План (CSV):"), planRow);

    baseSheet_ = new QRadioButton(tr("аркуш вікна"), choices_);
    baseSheet_->setObjectName(QStringLiteral("FleetBaseSheet"));
    baseSheet_->setChecked(true);
    baseFile_ = new QRadioButton(tr("файл:"), choices_);
    baseFile_->setObjectName(QStringLiteral("FleetBaseFile"));
    basePath_ = new QLineEdit(choices_);
    basePath_->setObjectName(QStringLiteral("FleetBasePath"));
    basePath_->setAccessibleName(tr("Файл основи"));
    auto* chooseBase = new QPushButton(tr("Вибрати..."), choices_);
    chooseBase->setAccessibleDescription(tr("Вибрати файл основи"));
    connect(chooseBase, &QPushButton::clicked, this, &FleetDialog::ChooseBase);
    // Each pair a group of its own: the four buttons share a parent.
    auto* base = new QButtonGroup(choices_);
    base->addButton(baseSheet_);
    base->addButton(baseFile_);
    auto* baseRow = new QHBoxLayout;
    baseRow->addWidget(baseSheet_);
    baseRow->addWidget(baseFile_);
    baseRow->addWidget(basePath_, 1);
    baseRow->addWidget(chooseBase);
    form->addRow(tr("Основа:"), baseRow);

    auto* portBox = new QWidget(choices_);
    portList_ = new QVBoxLayout(portBox);
    portList_->setContentsMargins(0, 0, 0, 0);
    auto* other = new QPushButton(tr("Інший пристрій..."), choices_);
    connect(other, &QPushButton::clicked, this, &FleetDialog::AddOtherPort);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(portBox, 1);
    portRow->addWidget(other, 0, Qt::AlignTop);
    form->addRow(tr("Порти:"), portRow);

    wait_ = new QRadioButton(tr("чекати, доки станція відповість на кабелі"), choices_);
    wait_->setObjectName(QStringLiteral("FleetWait"));
    wait_->setChecked(true);
    prompt_ = new QRadioButton(tr("питати, коли станцію підключено"), choices_);
    prompt_->setObjectName(QStringLiteral("FleetPrompt"));
    auto* arrivalGroup = new QButtonGroup(choices_);
    arrivalGroup->addButton(wait_);
    arrivalGroup->addButton(prompt_);
    auto* arrival = new QHBoxLayout;
    arrival->addWidget(wait_);
    arrival->addWidget(prompt_);
    arrival->addStretch(1);
    form->addRow(tr("Станції:"), arrival);
    return form;
}

void FleetDialog::ListPorts() {
    for (const PresentPort& port : PresentPorts()) {
        auto* box = new QCheckBox(port.text, choices_);
        box->setObjectName(QStringLiteral("port:") + port.device);
        box->setProperty(kDeviceProperty, port.device);
        portList_->addWidget(box);
    }
}

void FleetDialog::AddPort(const QString& device) {
    for (QCheckBox* box : choices_->findChildren<QCheckBox*>()) {
        if (box->property(kDeviceProperty).toString() == device) {
            box->setChecked(true);
            return;
        }
    }
    auto* box = new QCheckBox(device, choices_);
    box->setObjectName(QStringLiteral("port:") + device);
    box->setProperty(kDeviceProperty, device);
    box->setChecked(true);
    portList_->addWidget(box);
}

void FleetDialog::AddOtherPort() {
    bool ok = false;
    const QString device = QInputDialog::getText(this, tr("Інший пристрій"), tr("Пристрій:"),
                                                 QLineEdit::Normal, QString(), &ok)
                               .trimmed();
    if (ok && !device.isEmpty()) {
        AddPort(NameText(DeviceForArgument(NativeName(device))));
    }
}

void FleetDialog::SetPlan(const QString& path) {
    plan_->setText(path);
}

void FleetDialog::SetBaseFile(const QString& path) {
    basePath_->setText(path);
    (path.isEmpty() ? baseSheet_ : baseFile_)->setChecked(true);
}

void FleetDialog::SetWaitForStations(bool wait) {
    (wait ? wait_ : prompt_)->setChecked(true);
}

void FleetDialog::ChoosePlan() {
    const QString name = QFileDialog::getOpenFileName(this, tr("План"), plan_->text(),
                                                      tr("Таблиці CSV (*.csv);;Усі файли (*)"));
    if (!name.isEmpty()) {
        SetPlan(name);
    }
}

void FleetDialog::ChooseBase() {
    const QString name = QFileDialog::getOpenFileName(this, tr("Основа"), basePath_->text(),
                                                      tr("Файли параметрів (*.dat)"));
    if (!name.isEmpty()) {
        SetBaseFile(name);
    }
}

void FleetDialog::Tell(const QString& text) {
    if (onMessage) {
        onMessage(text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, TMainForm::Caption(), text, QMessageBox::Ok, this);
    NameMessageBox(box);
    box.exec();
}

void FleetDialog::Lock(bool running) {
    choices_->setEnabled(!running);
    start_->setEnabled(!running);
    resume_->setEnabled(!running);
    stop_->setEnabled(running);
}

// ---- The run. ----

namespace {

// The base the choices name: the window's sheet, or a sound .dat file; nothing, with
// `why`, when it cannot be.
std::optional<TParamFileRecord> BaseOf(const ParamSheet& sheet, const QString& file,
                                       FileAccess& files, QString& why) {
    if (file.isEmpty()) {
        std::vector<csv::CellError> errors;
        std::optional<TParamFileRecord> base = csv::BaseOfSheet(sheet, errors);
        if (!base) {
            why = FleetWords::tr("Аркуш вікна не може бути основою:\n%1").arg(ErrorLines(errors));
        }
        return base;
    }
    LoadedRecord loaded;
    const FileResult read = LoadCheckedRecord(files, NativeName(file), loaded);
    if (!read.Succeeded()) {
        why = FleetWords::tr("Основу %1 не прочитано: %2.").arg(file, Utf8(read.Message()));
        return std::nullopt;
    }
    if (!loaded.Sound()) {
        why = FleetWords::tr("Файл %1 не схожий на файл параметрів, записаний цією програмою.")
                  .arg(file);
        return std::nullopt;
    }
    return loaded.record;
}

}  // namespace

QStringList FleetDialog::ChosenPorts() const {
    QStringList devices;
    for (QCheckBox* box : choices_->findChildren<QCheckBox*>()) {
        if (box->isChecked()) {
            devices << box->property(kDeviceProperty).toString();
        }
    }
    return devices;
}

std::optional<std::vector<fleet::PlanRow>> FleetDialog::CheckedPlan(const QString& planPath) {
    const QString untouched = tr("Жодної станції не зачеплено.");
    const auto files = MakeSystemFileAccess();
    QString why;
    const std::optional<TParamFileRecord> base = BaseOf(
        sheet_, baseFile_->isChecked() ? basePath_->text().trimmed() : QString(), *files, why);
    if (!base) {
        Tell(why + QLatin1Char('\n') + untouched);
        return std::nullopt;
    }
    csv::PlanFile plan = csv::ReadPlanFile(*files, NativeName(planPath), &*base, {});
    if (!plan.readError.empty()) {
        Tell(tr("План %1 не прочитано: %2.\n%3").arg(planPath, Utf8(plan.readError), untouched));
        return std::nullopt;
    }
    if (!plan.errors.empty()) {
        Tell(tr("План %1 не гаразд:\n%2\n%3").arg(planPath, ErrorLines(plan.errors), untouched));
        return std::nullopt;
    }
    return std::move(plan.rows);
}

// The window's journal, and a cable and a record of it for each port; what the journal
// shows before the run in `history`.
std::unique_ptr<FleetDialog::Session> FleetDialog::MakeSession(const QStringList& devices,
                                                               LabelHistory& history) {
    auto session = std::make_unique<Session>();
    session->journal =
        std::make_unique<journal::Journal>(WindowJournalLocation(), [this](const QString& text) {
            QMetaObject::invokeMethod(
                this,
                [this, text] {
                    if (!std::exchange(journalWarned_, true)) {
                        Tell(text + QLatin1Char('.'));
                    }
                },
                Qt::QueuedConnection);
        });
    journal::FleetHistory read = journal::ReadFleetHistory(session->journal->Path());
    if (!read.error.isEmpty()) {
        Tell(tr("Журнал %1 не прочитано (%2): жодна станція не вважається готовою раніше.")
                 .arg(session->journal->Path(), read.error));
    }
    history = std::move(read.labels);
    for (const QString& device : devices) {
        const std::string name = NativeName(device);
        session->cables.push_back(
            std::make_unique<fleet::DeviceCable>(SystemDevices(), "com1", name));
        journal::Context context = journal::CurrentContext();
        context.device = device;
        context.serial = journal::AdapterSerial(device);
        session->records.push_back(
            std::make_unique<journal::JournalObserver>(*session->journal, context));
        session->ports.push_back(
            {name, "com1", name, session->cables.back().get(), session->records.back().get()});
    }
    return session;
}

bool FleetDialog::Start(bool resume) {
    const QString planPath = plan_->text().trimmed();
    const QStringList devices = ChosenPorts();
    if (session_ || planPath.isEmpty() || devices.isEmpty()) {
        if (!session_) {
            Tell(planPath.isEmpty() ? tr("Виберіть план.") : tr("Позначте хоча б один порт."));
        }
        return false;
    }
    const std::optional<std::vector<fleet::PlanRow>> rows = CheckedPlan(planPath);
    if (!rows) {
        return false;
    }
    LabelHistory history;
    std::unique_ptr<Session> session = MakeSession(devices, history);
    QStringList labels;
    for (const fleet::PlanRow& row : *rows) {
        labels << Utf8(row.label);
    }
    table_->Reset(*rows, devices);
    portNames_ = devices;
    portLines_.assign(static_cast<std::size_t>(devices.size()), QString());
    ports_->clear();
    summaryText_->clear();
    summary_.reset();
    journalWarned_ = false;
    stopping_ = false;
    session->listener = std::make_unique<Listener>(*this, labels, devices);
    const fleet::Arrival arrival =
        wait_->isChecked() ? fleet::Arrival::Wait : fleet::Arrival::Prompt;
    session->run = std::make_unique<fleet::FleetRun>(
        *rows, session->ports,
        fleet::RunOptions{arrival, resume, false,
                          NativeName(QFileInfo(planPath).absoluteFilePath()), StartQtThread},
        std::move(history), *session->listener);
    session_ = std::move(session);
    Lock(true);
    fleet::FleetRun* run = session_->run.get();
    run->Start();
    session_->waiter = StartQtThread([this, run] {
        const fleet::RunSummary summary = run->Wait();
        QMetaObject::invokeMethod(
            this, [this, summary] { Ended(summary); }, Qt::QueuedConnection);
    });
    return true;
}

void FleetDialog::Stop() {
    if (session_) {
        stopping_ = true;
        session_->run->Stop();
        WithdrawQuestions();
    }
}

void FleetDialog::Ended(const fleet::RunSummary& summary) {
    WithdrawQuestions();
    if (session_) {
        std::exchange(session_->waiter, nullptr)();
        session_.reset();
    }
    for (std::size_t i = 0; i < summary.rows.size(); ++i) {
        table_->SetRow(i, summary.rows[i]);
    }
    for (std::size_t i = 0; i < summary.ports.size(); ++i) {
        PortChanged(i, summary.ports[i]);
    }
    summary_ = summary;
    summaryText_->setText(summary.stopped ? FleetWords::SummaryText(summary) + QLatin1Char(' ') +
                                                tr("Зупинено.")
                                          : FleetWords::SummaryText(summary));
    Lock(false);
    emit RunEnded();
    if (std::exchange(closeWhenEnded_, false)) {
        close();
    }
}

void FleetDialog::PortChanged(std::size_t port, const fleet::PortStatus& status) {
    if (port >= portLines_.size()) {
        return;
    }
    QString state;
    switch (status.phase) {
        case fleet::PortPhase::Idle:
            state = tr("чекає на станцію");
            break;
        case fleet::PortPhase::Missing:
            state = tr("пристрою немає: %1").arg(Utf8(status.reason));
            break;
        case fleet::PortPhase::Busy:
            state = tr("обмін зі станцією");
            break;
        case fleet::PortPhase::Leaving:
            state = tr("чекає, доки станцію від'єднають");
            break;
        case fleet::PortPhase::Left:
            state = tr("не відкривається: %1").arg(Utf8(status.reason));
            break;
        case fleet::PortPhase::Finished:
            state = tr("завершив");
            break;
    }
    portLines_[port] = tr("%1: %2; станцій готово: %3")
                           .arg(portNames_.value(static_cast<qsizetype>(port)), state)
                           .arg(status.stations);
    QStringList lines(portLines_.begin(), portLines_.end());
    ports_->setText(lines.join(QLatin1Char('\n')));
}

// ---- The run's questions, one at a time. ----

void FleetDialog::Ask(const std::shared_ptr<Asked>& asked) {
    if (!session_ || stopping_) {
        Reply(asked, Answer::End);
        return;
    }
    asked_.push_back(asked);
    AskNext();
}

void FleetDialog::AskNext() {
    while (box_ == nullptr && !asked_.empty()) {
        const std::shared_ptr<Asked> asked = asked_.front();
        if (onQuestion) {
            asked_.pop_front();
            Reply(asked, onQuestion(asked->question));
            continue;
        }
        box_ = new QMessageBox(QMessageBox::Question, TMainForm::Caption(), asked->question.text,
                               QMessageBox::NoButton, this);
        box_->setObjectName(QStringLiteral("FleetQuestion"));
        std::vector<std::pair<QAbstractButton*, fleet::RunListener::Answer>> answers;
        const auto add = [&](const QString& text, QMessageBox::ButtonRole role, Answer answer) {
            answers.emplace_back(box_->addButton(text, role), answer);
        };
        if (asked->question.again) {
            add(tr("Підключено іншу"), QMessageBox::AcceptRole, Answer::Connected);
            add(tr("Програмувати все одно"), QMessageBox::DestructiveRole, Answer::ProgramAnyway);
        } else {
            add(tr("Підключено"), QMessageBox::AcceptRole, Answer::Connected);
        }
        add(tr("Пропустити"), QMessageBox::RejectRole, Answer::Skip);
        add(tr("Завершити"), QMessageBox::NoRole, Answer::End);
        box_->setDefaultButton(static_cast<QPushButton*>(answers.front().first));
        connect(box_, &QMessageBox::finished, this, [this, asked, answers] {
            Answer chosen = Answer::Skip;  // the box closed without a button
            for (const auto& [button, answer] : answers) {
                if (box_->clickedButton() == button) {
                    chosen = answer;
                }
            }
            box_->deleteLater();
            box_ = nullptr;
            if (!asked_.empty() && asked_.front() == asked) {
                asked_.pop_front();
            }
            Reply(asked, chosen);
            AskNext();
        });
        box_->open();
    }
}

void FleetDialog::Reply(const std::shared_ptr<Asked>& asked, fleet::RunListener::Answer answer) {
    {
        const std::lock_guard lock(asked->mutex);
        asked->answer = answer;
    }
    asked->answered.notify_all();
}

// Every question still open is answered End (the run has stopped: each worker has
// stopped waiting for its answer already) and its box closed.
void FleetDialog::WithdrawQuestions() {
    for (const std::shared_ptr<Asked>& asked : std::exchange(asked_, {})) {
        Reply(asked, Answer::End);
    }
    if (box_ != nullptr) {
        QMessageBox* box = std::exchange(box_, nullptr);
        box->disconnect(this);
        box->deleteLater();
    }
}

// ---- Closing. ----

bool FleetDialog::MayClose() {
    if (!Running()) {
        return true;
    }
    bool stop = false;
    if (onClose) {
        stop = onClose();
    } else {
        QMessageBox box(QMessageBox::Warning, TMainForm::Caption(),
                        tr("Флот ще працює. Зупинити його? Станції, що програмуються зараз, "
                           "буде завершено, і вікно закриється."),
                        QMessageBox::Yes | QMessageBox::No, this);
        NameMessageBox(box);
        box.setDefaultButton(QMessageBox::No);
        stop = box.exec() == QMessageBox::Yes;
    }
    if (stop) {
        closeWhenEnded_ = true;
        Stop();
    }
    return false;
}

void FleetDialog::closeEvent(QCloseEvent* event) {
    if (!MayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FleetDialog::reject() {
    if (MayClose()) {
        QDialog::reject();
    }
}

void OpenFleetDialog(TMainForm& window) {
    auto* dialog = window.findChild<FleetDialog*>();
    if (dialog == nullptr) {
        dialog = new FleetDialog(window.Sheet(), &window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

bool MayCloseWithFleet(TMainForm& window) {
    auto* dialog = window.findChild<FleetDialog*>();
    if (dialog == nullptr || !dialog->Running()) {
        return true;
    }
    if (window.AskToGoOn(FleetDialog::tr("Флот ще працює. Зупинити його і вийти? Станції, що "
                                         "програмуються зараз, буде завершено."))) {
        QObject::connect(
            dialog, &FleetDialog::RunEnded, &window,
            [&window] { QTimer::singleShot(0, &window, &QWidget::close); },
            Qt::SingleShotConnection);
        dialog->Stop();
    }
    return false;
}

}  // namespace de4
