// What the window shows while it talks to a station: the job ("Програмування"), the
// step under way in words, the seconds left before the station is given up on, and
// whether Escape still cancels. A raised panel over the middle of the sheet, which takes
// no input then; hidden between exchanges.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include "link/LinkHost.h"
#include "ui/BevelPanel.h"

class QLabel;

namespace de4 {

// The words for a step: "чекаю відповіді на команду 0xE8", "передаю блок A".
QString StepWords(const LinkStep& step);

class ExchangePanel final : public BevelPanel {
    Q_OBJECT

  public:
    explicit ExchangePanel(QWidget* parent);

    // An exchange of `job` begins: the panel shows, with no step yet.
    void Start(const QString& job);
    // The job goes on with another part (a programming's read before writing, its write,
    // its read-back): the panel names it, with no step yet.
    void SetJob(const QString& job);
    // The step `step` begins.
    void Step(const LinkStep& step);
    // Escape was pressed: the link stops at its next step.
    void Cancelling();
    void Stop();

    // What the panel says now, line by line (for tests and screen readers alike).
    QString Text() const;

  private:
    void ShowTimeLeft();

    QLabel* job_;
    QLabel* step_;
    QLabel* time_;
    QString jobText_;
    QElapsedTimer since_;  // the step's start
    std::uint32_t giveUpMs_ = 0;
    bool cancellable_ = true;
    bool cancelling_ = false;
    QTimer tick_;
};

}  // namespace de4
