#include "ui/SheetHistory.h"

#include <utility>

namespace de4 {
namespace {

// The text without the blanks at its end: what is left of it for every reader of the
// sheet ("5 " is 5, "   " nothing).
std::string_view Reading(const std::string& text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string_view()
                                    : std::string_view(text).substr(0, end + 1);
}

// The two states differ only in blanks at the ends of texts.
bool SameReading(const SheetState& a, const SheetState& b) {
    if (a.band != b.band || a.checks != b.checks || a.cells.size() != b.cells.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        if (Reading(a.cells[i]) != Reading(b.cells[i])) {
            return false;
        }
    }
    return true;
}

// The one cell the step from `a` to `b` changed, or -1 when it changed anything else.
int OnlyCellChanged(const SheetState& a, const SheetState& b) {
    if (a.band != b.band || a.checks != b.checks || a.cells.size() != b.cells.size()) {
        return -1;
    }
    int changed = -1;
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        if (a.cells[i] != b.cells[i]) {
            if (changed >= 0) {
                return -1;
            }
            changed = static_cast<int>(i);
        }
    }
    return changed;
}

}  // namespace

SheetState StateOf(const ParamSheet& sheet) {
    SheetState state;
    for (const TStringGrid* grid : {&sheet.StringGrid1, &sheet.StringGrid2}) {
        for (int col = 0; col < grid->ColCount(); ++col) {
            for (int row = 0; row < grid->RowCount(); ++row) {
                state.cells.push_back(grid->Cells(col, row));
            }
        }
    }
    for (int box = 1; box <= 8; ++box) {
        state.checks[static_cast<std::size_t>(box - 1)] = sheet.Checked(box);
    }
    state.band = sheet.ChosenBand();
    return state;
}

void RestoreState(ParamSheet& sheet, const SheetState& state) {
    std::size_t i = 0;
    for (TStringGrid* grid : {&sheet.StringGrid1, &sheet.StringGrid2}) {
        for (int col = 0; col < grid->ColCount(); ++col) {
            for (int row = 0; row < grid->RowCount(); ++row, ++i) {
                if (i < state.cells.size() && grid->Cells(col, row) != state.cells[i]) {
                    grid->SetCells(col, row, state.cells[i]);
                }
            }
        }
    }
    for (int box = 1; box <= 8; ++box) {
        const bool checked = state.checks[static_cast<std::size_t>(box - 1)];
        if (sheet.Checked(box) != checked) {
            sheet.SetChecked(box, checked);
        }
    }
    if (sheet.ChosenBand() != state.band) {
        sheet.SetBand(state.band);
    }
}

// One step: the sheet and its origin before and after.
class SheetHistory::Step final : public QUndoCommand {
  public:
    Step(SheetHistory& history, SheetChange kind, const QString& text, int editor,
         SheetState before, SheetState after)
        : QUndoCommand(text.isEmpty() ? ChangeText(kind) : text),
          history_(history),
          kind_(kind),
          editor_(editor),
          cell_(OnlyCellChanged(before, after)),
          before_(std::move(before)),
          after_(std::move(after)),
          originBefore_(history.origin_),
          originAfter_(history.origin_) {}

    // The keystrokes of one editor into its cell are one step.
    int id() const override { return kind_ == SheetChange::Typing ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const Step*>(other);  // the same id: a Step
        if (next->editor_ != editor_ || cell_ < 0 || next->cell_ != cell_) {
            return false;
        }
        after_ = next->after_;
        setObsolete(after_ == before_ && originAfter_ == originBefore_);
        return true;
    }

    void undo() override { history_.Apply(before_, originBefore_); }
    void redo() override {
        if (std::exchange(pushed_, false)) {
            return;  // pushed once the sheet was so already
        }
        history_.Apply(after_, originAfter_);
    }

    // What the step leaves, as it is now known.
    void Amend(const SheetState& after) { after_ = after; }
    void AmendOrigin(const SheetOrigin& origin) { originAfter_ = origin; }

  private:
    SheetHistory& history_;
    SheetChange kind_;
    int editor_;
    int cell_;  // the one cell it changed, or -1
    SheetState before_;
    SheetState after_;
    SheetOrigin originBefore_;
    SheetOrigin originAfter_;
    bool pushed_ = true;
};

SheetHistory::SheetHistory(ParamSheet& sheet, QObject* parent)
    : QObject(parent), sheet_(sheet), recorded_(StateOf(sheet)) {
    unchangedAt_[Key(origin_)] = 0;
    connect(&stack_, &QUndoStack::indexChanged, this, &SheetHistory::TitleChanged);
}

QString SheetHistory::Key(const SheetOrigin& origin) {
    return QString::number(static_cast<int>(origin.kind)) + QLatin1Char(':') + origin.name;
}

bool SheetHistory::Modified() const {
    const auto at = unchangedAt_.find(Key(origin_));
    return at == unchangedAt_.end() || at->second != stack_.index();
}

void SheetHistory::ForgetStepsAbove(int index) {
    std::erase_if(unchangedAt_, [index](const auto& entry) { return entry.second > index; });
}

SheetHistory::~SheetHistory() {
    // The stack clears itself as it goes, and tells of it: nobody is to hear.
    stack_.blockSignals(true);
}

QString SheetHistory::ChangeText(SheetChange kind) {
    switch (kind) {
        case SheetChange::Typing:
            return QStringLiteral("введення");
        case SheetChange::ToneBox:
            return QStringLiteral("тональний виклик");
        case SheetChange::Band:
            return QStringLiteral("вибір діапазону");
        case SheetChange::Checks:
            return QStringLiteral("стирання перевіркою");
        case SheetChange::Load:
            return QStringLiteral("читання файлу");
        case SheetChange::JournalLine:
            return tr("рядок журналу");
        case SheetChange::ReadOut:
            return QStringLiteral("зчитування РПЗУ");
        case SheetChange::Taken:
            break;
    }
    return tr("значення з порівняння");
}

void SheetHistory::SheetWritten(SheetChange kind) {
    if (!applying_ && changeDepth_ == 0) {
        Record(kind);
    }
}

SheetHistory::Change::Change(SheetHistory& history, SheetChange kind, const QString& text)
    : history_(history) {
    if (history_.changeDepth_++ == 0) {
        history_.changeKind_ = kind;
        history_.changeText_ = text;
    }
}

SheetHistory::Change::~Change() {
    if (--history_.changeDepth_ == 0 && !history_.applying_) {
        history_.Record(history_.changeKind_, history_.changeText_);
    }
}

void SheetHistory::Record(SheetChange kind, const QString& text) {
    SheetState now = StateOf(sheet_);
    if (now == recorded_) {
        return;
    }
    if (SameReading(now, recorded_)) {
        // The stack hands its steps out as const; the latest is ours to complete.
        if (stack_.index() > 0) {
            auto* latest = static_cast<const Step*>(stack_.command(stack_.index() - 1));
            const_cast<Step*>(latest)->Amend(now);
        }
        recorded_ = std::move(now);
        return;
    }
    auto* step = new Step(*this, kind, text, editor_, recorded_, now);
    recorded_ = std::move(now);
    // The steps undone so far go: so does being unchanged at one of them.
    ForgetStepsAbove(stack_.index());
    stack_.push(step);
    ForgetStepsAbove(stack_.index());  // a merge may have taken the latest step back
    emit TitleChanged();
}

void SheetHistory::Apply(const SheetState& state, const SheetOrigin& origin) {
    applying_ = true;
    RestoreState(sheet_, state);
    applying_ = false;
    recorded_ = StateOf(sheet_);
    origin_ = origin;
    emit TitleChanged();
}

void SheetHistory::MarkUnchanged(const SheetOrigin& origin) {
    origin_ = origin;
    if (stack_.index() > 0) {
        auto* latest = static_cast<const Step*>(stack_.command(stack_.index() - 1));
        const_cast<Step*>(latest)->AmendOrigin(origin);
    }
    unchangedAt_[Key(origin)] = stack_.index();
    stack_.setClean();  // and no keystroke merges into the step the file holds
    emit TitleChanged();
}

}  // namespace de4
