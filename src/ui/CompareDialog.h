// "Порівняти з радіостанцією" and "Порівняти з файлом...": what differs between the sheet
// and a station's memory or a file, field by field in the sheet's titles and units, as
// `de4tool diff` says it (CompareRecords, commands/RecordDiff.h). The sheet is taken as
// "ЗАПИС" would save it. The password is shown as "******" until "Показати пароль"; a
// difference in it alone is a difference all the same.
//
// "На аркуш" takes the other's value of the chosen row onto the sheet: one step of the
// sheet's history (SheetHistory), named by the field, which Ctrl+Z undoes here or in the
// window. The rows follow the sheet: after each step, undone or redone, the comparison is
// made afresh against the same station's memory or file.
#pragma once

#include <QDialog>
#include <functional>

#include "sheet/ParamSheet.h"
#include "ui/ComparedSource.h"

class QLabel;
class QPushButton;
class QTableView;

namespace de4 {

class CompareModel;
class SheetHistory;
class TMainForm;

class CompareDialog final : public QDialog {
    Q_OBJECT

  public:
    // Compares `sheet` (followed through `history`, which must outlive the dialog) with
    // `other`.
    CompareDialog(ParamSheet& sheet, SheetHistory& history, ComparedSource other,
                  QWidget* parent = nullptr);
    ~CompareDialog() override;

    CompareModel& Model() const { return *model_; }
    QTableView* Table() const { return table_; }
    // "На аркуш": the other's value of the current row onto the sheet. False when the
    // row is no field's (a byte the sheet does not show) or there is none.
    bool TakeCurrentRow();

    // Tests and screenshots: with it set, ShowComparison hands the dialog to it instead of
    // running it.
    static inline std::function<void(CompareDialog&)> onShown;

  private:
    void Refresh();
    void UpdateButtons();
    QString Summary() const;

    ParamSheet& sheet_;
    SheetHistory& history_;
    ComparedSource other_;
    CompareModel* model_;
    QLabel* summary_;
    QTableView* table_;
    QPushButton* take_;
    QPushButton* showPassword_;
};

// The comparison of the window's sheet with `other`, modal over the window until closed.
void ShowComparison(TMainForm& form, const ComparedSource& other);

}  // namespace de4
