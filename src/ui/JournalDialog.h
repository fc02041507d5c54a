// "Журнал...": the journal of every programming, read-out and verify as a table, newest
// first (time, user, label, exchange, outcome, file, adapter), filtered by label, device
// and date as they are typed. A thread of the dialog's own reads the journal - the file
// from its end, or a depot's server (journal/NewestFirst.h) - so that the latest lines show
// at once and the window never waits; it ends when the dialog closes.
//
// "Відкрити на аркуші" hands the chosen line to `open`, which puts its image on the sheet
// (OpenJournalLine); the dialog closes once it is there.
#pragma once

#include <QDialog>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

#include "journal/NewestFirst.h"
#include "ui/JournalModel.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QThread;

namespace de4 {

class TMainForm;

class JournalDialog final : public QDialog {
    Q_OBJECT

  public:
    // True once the line is on the sheet.
    using OpenLine = std::function<bool(const JournalRow& row)>;

    // Starts reading the journal at `location` (WindowJournalLocation: a file or a server's
    // URL) at once.
    JournalDialog(QString location, OpenLine open, QWidget* parent = nullptr);
    ~JournalDialog() override;

    JournalModel& Journal() { return journal_; }
    JournalFilter& Filter() { return filter_; }
    QTableView* Table() const { return table_; }
    // Whether the reading has ended (every line is in the model, or it failed).
    bool ReadingDone() const { return done_; }
    // Whether the reading's thread is still there (it goes when the dialog closes).
    bool Reading() const { return reader_ != nullptr; }
    QString StatusText() const;

  signals:
    // Each batch taken, and once more at the end of the reading.
    void LinesArrived();

  private:
    void BuildLayout();
    void StartReading();
    void Take(std::vector<JournalRow>&& rows);
    void Finish(const journal::NewestRead& read);
    void UpdateStatus();
    void OpenChosen();
    // Asks the reading to stop and waits for its thread.
    void StopReading();

    QString location_;
    OpenLine open_;
    JournalModel journal_;
    JournalFilter filter_;
    QLineEdit* label_ = nullptr;
    QLineEdit* device_ = nullptr;
    QLineEdit* date_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QThread* reader_ = nullptr;
    std::atomic<bool> stop_{false};
    bool done_ = false;
    QString endNote_;  // what the reading's end said: a failure, unreadable lines, a server
};

// Puts the image of a journal line on `form`'s sheet as "ЧИТАННЯ" puts a file's there: the
// line's record (journal::RecordOfLine: its image, in the band of its backup or else the
// sheet's) in one undoable step, the title naming the line. A line without an image, or
// whose image is not the one its SHA-256 was written for, is refused in a box that says so.
bool OpenJournalLine(TMainForm& form, const JournalRow& row);

// "Журнал...": the dialog over `form`, of the journal the window writes
// (WindowJournalLocation), opening lines on its sheet.
void ShowJournalDialog(TMainForm& form);

}  // namespace de4
