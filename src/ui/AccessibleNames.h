// What screen readers say of the window, where Qt cannot derive it from a caption: the
// tone boxes with their frequency and what it calls, the grids, the panels; and of every
// message box, what kind of box it is and its text, in the window's language.
#pragma once

class QMessageBox;

namespace de4 {

// Names `box` by its icon ("Помилка", "Попередження", "Питання", "Повідомлення") and
// describes it by its text, rich text read as plain.
void NameMessageBox(QMessageBox& box);

}  // namespace de4
