// Helpers for the window tests: showing a window for real input, typing into whatever has
// the focus, clicking grid cells, answering modal windows and message boxes, and filled
// sheets to compare.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "sheet/ParamSheet.h"
#include "support/SheetFilling.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/SheetGridView.h"

namespace de4::test {

// Shows the window and waits until it takes keyboard input.
[[nodiscard]] inline bool ShowActive(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return false;
    }
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Types `text` key by key into the focus widget of the moment, as a user would: the
// first key may open an editor, which then takes the rest.
inline void Type(const QString& text) {
    for (const QChar c : text) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
}

inline void Press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}

inline QModelIndex CellIndex(const SheetGridView* grid, int col, int row) {
    return grid->model()->index(row, col);
}

// Clicks the middle of the cell's visible part (the settings grid's value column runs on
// past the grid's right edge).
inline void ClickCell(SheetGridView* grid, int col, int row) {
    const QRect r = grid->visualRect(CellIndex(grid, col, row)) & grid->viewport()->rect();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// The open in-place editor of the grid, or nullptr.
inline QLineEdit* OpenEditor(const SheetGridView* grid) {
    if (!grid->IsEditing()) {
        return nullptr;
    }
    return grid->viewport()->findChild<QLineEdit*>();
}

inline QString Text(const TStringGrid& grid, int col, int row) {
    return QString::fromStdString(grid.Cells(col, row));
}

// A box's text as the user reads it: rich text as plain, without the word joiners that
// keep its paths whole.
inline QString ShownText(const QString& text) {
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText().remove(QChar(0x2060));
}

// Runs `act` on the modal window as soon as one is open (for code that calls exec()).
inline void WhenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && ++*tries < 500) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (modal != nullptr) {
            act(modal);
        }
    });
    timer->start(10);
}

// Runs `act` on the message box as soon as one is open; any other modal window is closed
// instead.
inline void WhenMessageBox(std::function<void(QMessageBox*)> act) {
    WhenModal([act = std::move(act)](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            act(box);
        } else {
            modal->close();
        }
    });
}

// Takes down the next message box as the user sees it - icon, caption, text and buttons -
// into `seen`, and answers it with OK.
inline void AnswerBoxWithOk(MessageBoxShown& seen) {
    WhenMessageBox([&seen](QMessageBox* box) {
        seen = {box->icon(), box->windowTitle(), box->text(), box->standardButtons()};
        box->button(QMessageBox::Ok)->click();
    });
}

// Everything the user sees of a sheet, one entry per cell, box and the band, for
// QCOMPARE (which names the first entry that differs).
inline QStringList SheetTexts(const ParamSheet& sheet) {
    QStringList texts;
    for (const TStringGrid* grid : {&sheet.StringGrid1, &sheet.StringGrid2}) {
        const QString name = grid == &sheet.StringGrid1 ? "StringGrid1" : "StringGrid2";
        for (int row = 0; row < grid->RowCount(); ++row) {
            for (int col = 0; col < grid->ColCount(); ++col) {
                texts << QStringLiteral("%1[%2,%3]=%4")
                             .arg(name)
                             .arg(col)
                             .arg(row)
                             .arg(QString::fromStdString(grid->Cells(col, row)));
            }
        }
    }
    for (int box = 1; box <= 8; ++box) {
        texts << QStringLiteral("CheckBox%1=%2").arg(box).arg(sheet.Checked(box));
    }
    texts << QStringLiteral("band=%1").arg(sheet.ChosenBand() == Band::VHF ? "VHF" : "HF");
    return texts;
}

// Answers each dialog with the next name queued for it, or a cancel when none is.
class ScriptedDialogs : public FileDialogs {
  public:
    std::deque<QString> saveNames;
    std::deque<QString> openNames;
    int asked = 0;

    QStringList used;

    std::optional<QString> AskSaveName() override { return Next(saveNames); }
    std::optional<QString> AskOpenName() override { return Next(openNames); }
    void FileUsed(const QString& name) override { used << name; }

  private:
    std::optional<QString> Next(std::deque<QString>& names) {
        ++asked;
        if (names.empty()) {
            return std::nullopt;
        }
        const QString name = names.front();
        names.pop_front();
        return name;
    }
};

}  // namespace de4::test
