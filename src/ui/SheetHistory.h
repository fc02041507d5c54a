// The sheet's history for undo and redo (a QUndoStack), where the sheet came from, and
// whether it has changed since.
//
// Every step is the whole sheet before and after it (its cells, tone boxes and band) and
// the sheet's origin before and after: a step of a load or a read-out is undone as one,
// the title's file with it. What the window reports of the sheet's writes becomes a step
// at once (SheetWritten); a change made of many writes (a load, a read-out, the checks'
// wipes, a band switch) is one step when its Change ends. The keystrokes of one editor
// merge into one step. A write that only turns a blank text into another blank form (""
// into the mask's "  ", "5 " into "5") reads the same everywhere and is no step of its
// own: it goes into the step before it.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "sheet/ParamSheet.h"

namespace de4 {

// Everything the user can change on the sheet.
struct SheetState {
    std::vector<std::string> cells;  // StringGrid1, then StringGrid2, column-major
    std::array<bool, 8> checks{};    // boxes 1..8
    Band band = Band::VHF;
    friend bool operator==(const SheetState&, const SheetState&) = default;
};

SheetState StateOf(const ParamSheet& sheet);

// Writes into `sheet` what differs from `state`, and nothing else.
void RestoreState(ParamSheet& sheet, const SheetState& state);

// Where the sheet's values came from, for the title.
struct SheetOrigin {
    enum class Kind : std::uint8_t { None, File, Station, Journal };
    Kind kind = Kind::None;
    // File: the file's absolute path; Station: the port ("com1"); Journal: the line as the
    // title names it ("журнал 0b1e6a3c (7)")
    QString name;
    friend bool operator==(const SheetOrigin&, const SheetOrigin&) = default;
};

// What a step did, as the undo and redo commands name it.
enum class SheetChange : std::uint8_t {
    Typing,       // an editor's keystrokes, Delete and Backspace
    ToneBox,      // a tone-call check box
    Band,         // "УКХ" / "КХ"
    Checks,       // the range checks wiped values
    Load,         // "ЧИТАННЯ"
    ReadOut,      // "ЗЧИТУВАННЯ РПЗУ"
    Taken,        // a compared value taken onto the sheet ("На аркуш")
    JournalLine,  // "Відкрити на аркуші" in the journal
};

class SheetHistory final : public QObject {
    Q_OBJECT

  public:
    // Follows `sheet` (which must outlive it) from the state it is in now: clean, from
    // nowhere.
    explicit SheetHistory(ParamSheet& sheet, QObject* parent = nullptr);
    ~SheetHistory() override;

    QUndoStack& Stack() { return stack_; }

    // The sheet reported a write: outside a Change, a step of `kind` when the sheet now
    // differs from what the history holds.
    void SheetWritten(SheetChange kind);

    // An editor opened on a cell: its keystrokes are one step, apart from an earlier
    // editor's.
    void EditorOpened() { ++editor_; }

    // While a Change lives, the sheet's writes are one step of its kind, taken when it
    // ends (none when the sheet is as it was). Changes nest: the outermost counts. A `text`
    // names the step instead of its kind's words.
    class Change {
      public:
        Change(SheetHistory& history, SheetChange kind, const QString& text = {});
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

      private:
        SheetHistory& history_;
    };

    // The sheet is now what `origin` holds (loaded, saved, read out, programmed): the
    // title names it and the sheet counts as unchanged.
    void MarkUnchanged(const SheetOrigin& origin);

    const SheetOrigin& Origin() const { return origin_; }
    // The sheet differs from what its origin holds: it is not at the step where the
    // origin was last loaded, saved, read or programmed (each origin has its own such
    // step, so that undoing a load gives back the earlier file's sheet unchanged).
    bool Modified() const;

    // The words of each change, as "Скасувати" and "Повторити" name them.
    static QString ChangeText(SheetChange kind);

  signals:
    // The origin or the modified state may have changed: the title is due.
    void TitleChanged();

  private:
    class Step;
    friend class Step;

    void Record(SheetChange kind, const QString& text = {});
    void Apply(const SheetState& state, const SheetOrigin& origin);

    // The step (the stack's index) at which the origin of that key was last unchanged.
    static QString Key(const SheetOrigin& origin);
    void ForgetStepsAbove(int index);

    ParamSheet& sheet_;
    QUndoStack stack_;
    std::map<QString, int> unchangedAt_;
    SheetState recorded_;  // the sheet as the latest step left it
    SheetOrigin origin_;
    int changeDepth_ = 0;
    SheetChange changeKind_ = SheetChange::Typing;
    QString changeText_;
    int editor_ = 0;
    bool applying_ = false;
};

}  // namespace de4
