// "Флот..." in "СЕРВІС": the rows of a plan programmed into stations over several ports at
// once, as `de4tool fleet` does it, through the same run (fleet::FleetRun) with the
// window's journal and backups. The technician chooses the plan (a CSV table), the base
// sheet (the window's, or a .dat file), the ports (the serial devices present, as the port
// buttons' menu lists them, and any other) and how a station comes: the dialog waits for
// it to answer on its cable, or asks for it in a box. A row per plan row shows its label,
// its port, its state (очікування, читання, запис, перевірка, готово, помилка: why) and
// when it ended. "Зупинити" ends the run as Ctrl-C ends the tool's: no new station is
// taken, and the stations under way end safely; "Продовжити" runs the plan again with the
// rows the journal shows done passed over.
//
// A station that holds what another label was verified with is asked about in a box, or,
// while the dialog waits for stations, passed over with its reason. The dialog is modal to
// the window, whose other commands take no input while it is open; closing the dialog or
// the window while the fleet runs asks first.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "commands/FleetRun.h"
#include "commands/LabelHistory.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QRadioButton;
class QTableView;
class QVBoxLayout;

namespace de4 {

class FleetTableModel;
class ParamSheet;
class TMainForm;

class FleetDialog final : public QDialog {
    Q_OBJECT

  public:
    // `sheet` (the window's) is the base unless a file is chosen; it must outlive the dialog.
    FleetDialog(const ParamSheet& sheet, QWidget* parent = nullptr);
    ~FleetDialog() override;
    FleetDialog(const FleetDialog&) = delete;
    FleetDialog& operator=(const FleetDialog&) = delete;

    // The choices, as the controls take them.
    void SetPlan(const QString& path);
    void SetBaseFile(const QString& path);  // empty: the window's sheet
    // A port the list of devices present does not show (a virtual station's link), ticked.
    void AddPort(const QString& device);
    void SetWaitForStations(bool wait);

    // "Почати" (resume false) and "Продовжити" (true): checks the choices and the plan,
    // and starts the run; false, with the reason in a box, when it cannot start.
    bool Start(bool resume);
    // "Зупинити".
    void Stop();
    bool Running() const { return session_ != nullptr; }

    const FleetTableModel& Table() const { return *table_; }
    // How the last run ended; nothing before one has.
    const std::optional<fleet::RunSummary>& Summary() const { return summary_; }

    // A question of the run (a station to connect, a station that holds another label's
    // image): the box's text and its answers. With onQuestion set, the question is handed
    // to it instead of a box, and its answer taken.
    struct Question {
        bool again = false;  // the station presented holds another label's image
        std::size_t port = 0;
        std::size_t row = 0;
        QString text;
    };
    std::function<fleet::RunListener::Answer(const Question&)> onQuestion;
    // Every other box (why a run cannot start, a journal that cannot be written): handed to
    // onMessage instead when set.
    std::function<void(const QString&)> onMessage;
    // Before the dialog closes while the fleet runs: handed to onClose instead when set;
    // true stops the run and closes the dialog once it has ended.
    std::function<bool()> onClose;

    // The run's questions in order: the first shown (or handed to onQuestion), the rest
    // waiting for it.
    struct Asked;

  signals:
    void RunEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    class Listener;
    struct Session;

    void BuildControls();
    QLayout* BuildChoices();
    void ListPorts();
    void ChoosePlan();
    void ChooseBase();
    void AddOtherPort();
    QStringList ChosenPorts() const;
    // The plan checked against the base the choices name; nothing, said in a box, when
    // either is not right.
    std::optional<std::vector<fleet::PlanRow>> CheckedPlan(const QString& planPath);
    std::unique_ptr<Session> MakeSession(const QStringList& devices, LabelHistory& history);
    void Tell(const QString& text);
    void Lock(bool running);
    // Made on the worker threads' behalf, on the dialog's.
    void Ask(const std::shared_ptr<Asked>& asked);
    void AskNext();
    void Reply(const std::shared_ptr<Asked>& asked, fleet::RunListener::Answer answer);
    void WithdrawQuestions();
    void PortChanged(std::size_t port, const fleet::PortStatus& status);
    void Ended(const fleet::RunSummary& summary);
    bool MayClose();

    const ParamSheet& sheet_;
    FleetTableModel* table_;
    QLineEdit* plan_ = nullptr;
    QRadioButton* baseSheet_ = nullptr;
    QRadioButton* baseFile_ = nullptr;
    QLineEdit* basePath_ = nullptr;
    QVBoxLayout* portList_ = nullptr;
    QRadioButton* wait_ = nullptr;
    QRadioButton* prompt_ = nullptr;
    QTableView* view_ = nullptr;
    QLabel* ports_ = nullptr;
    QLabel* summaryText_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* resume_ = nullptr;
    QPushButton* close_ = nullptr;
    QWidget* choices_ = nullptr;

    std::unique_ptr<Session> session_;
    std::optional<fleet::RunSummary> summary_;
    std::deque<std::shared_ptr<Asked>> asked_;
    QMessageBox* box_ = nullptr;  // the question shown
    QStringList portNames_;
    std::vector<QString> portLines_;
    bool closeWhenEnded_ = false;
    bool stopping_ = false;  // Stop() came: no question is asked any more
    bool journalWarned_ = false;
};

// Opens the fleet dialog over `window` (one at a time).
void OpenFleetDialog(TMainForm& window);

// Whether `window` may close now: true when no fleet runs; else asks (TMainForm::AskToGoOn)
// whether to stop it, and on Yes stops it and closes the window once it has ended.
bool MayCloseWithFleet(TMainForm& window);

}  // namespace de4
