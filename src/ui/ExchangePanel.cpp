#include "ui/ExchangePanel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "text/Hex.h"

namespace de4 {
namespace {

// Over the middle of the sheet, in the window's client area.
constexpr QRect kPlace(134, 222, 400, 84);

QString CommandText(std::uint8_t command) {
    return QString::fromStdString(HexByte(command));  // "0x2A"
}

}  // namespace

QString StepWords(const LinkStep& step) {
    const QString port =
        QString::fromUtf8(step.port.data(), static_cast<qsizetype>(step.port.size()));
    switch (step.kind) {
        case LinkStep::Kind::OpeningPort:
            return QStringLiteral("відкриваю порт %1").arg(port);
        case LinkStep::Kind::SendingCommand:
            return QStringLiteral("чекаю відповіді на команду %1").arg(CommandText(step.command));
        case LinkStep::Kind::WaitingForBlockA:
            return QStringLiteral("чекаю блок A пам'яті");
        case LinkStep::Kind::ReopeningPort:
            return QStringLiteral("знову відкриваю порт %1").arg(port);
        case LinkStep::Kind::WaitingForBlockB:
            return QStringLiteral("чекаю блок B пам'яті");
        case LinkStep::Kind::WritingBlockA:
            return QStringLiteral("передаю блок A");
        case LinkStep::Kind::WritingBlockB:
            break;
    }
    return QStringLiteral("передаю блок B");
}

ExchangePanel::ExchangePanel(QWidget* parent)
    : BevelPanel(parent), job_(new QLabel(this)), step_(new QLabel(this)), time_(new QLabel(this)) {
    setObjectName(QStringLiteral("ExchangePanel"));
    SetBevelOuter(Raised);
    SetBevelInner(Lowered);
    setAutoFillBackground(true);
    setGeometry(kPlace);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(12, 8, 12, 8);
    for (QLabel* label : {job_, step_, time_}) {
        label->setTextFormat(Qt::PlainText);
        lines->addWidget(label);
    }
    QFont bold;  // bold only: the face and the size the window's (and its zoom's)
    bold.setBold(true);
    job_->setFont(bold);
    tick_.setInterval(200);
    connect(&tick_, &QTimer::timeout, this, &ExchangePanel::ShowTimeLeft);
    hide();
}

void ExchangePanel::Start(const QString& job) {
    jobText_ = job;
    job_->setText(job);
    step_->clear();
    giveUpMs_ = 0;
    cancellable_ = true;
    cancelling_ = false;
    since_.start();
    ShowTimeLeft();
    raise();
    show();
    tick_.start();
}

void ExchangePanel::SetJob(const QString& job) {
    jobText_ = job;
    job_->setText(job);
    step_->clear();
    giveUpMs_ = 0;
    cancellable_ = true;
    ShowTimeLeft();
}

void ExchangePanel::Step(const LinkStep& step) {
    step_->setText(StepWords(step));
    giveUpMs_ = step.giveUpMs;
    cancellable_ = step.cancellable;
    since_.start();
    ShowTimeLeft();
}

void ExchangePanel::Cancelling() {
    cancelling_ = true;
    ShowTimeLeft();
}

void ExchangePanel::Stop() {
    tick_.stop();
    hide();
}

QString ExchangePanel::Text() const {
    return job_->text() + QLatin1Char('\n') + step_->text() + QLatin1Char('\n') + time_->text();
}

void ExchangePanel::ShowTimeLeft() {
    QString text;
    if (giveUpMs_ > 0) {
        const qint64 leftMs = std::max<qint64>(0, qint64{giveUpMs_} - since_.elapsed());
        text = QStringLiteral("ще до %1 с").arg((leftMs + 999) / 1000);
    }
    const QString cancel = cancelling_    ? QStringLiteral("скасовую...")
                           : cancellable_ ? QStringLiteral("Esc - скасувати")
                                          : QStringLiteral("образ передається повністю");
    time_->setText(text.isEmpty() ? cancel : text + QStringLiteral(" · ") + cancel);
}

}  // namespace de4
