#pragma once
// Running the program's file and folder dialogs: non-native (so tests can drive them),
// modal, and safe when their owner goes away while they run.

#include <QString>

class QFileDialog;
class QWidget;

namespace forms {

// Gives the dialog its detail view, with the size, type and date columns as wide as their
// texts (those the folder shows once it is read) and the name column the room that is left,
// and makes it wide enough for a name column that shows widestName whole (within the
// screen's available area).
void fitFileDialog(QFileDialog* dialog, const QString& widestName = QString());

// Runs the dialog modally and deletes it. Its first selection as a clean path, or ""
// when it was cancelled, chose nothing, or was deleted with its owner meanwhile.
QString execFileDialog(QFileDialog* dialog);

// A folder dialog titled title, starting in startDir (the home folder when empty), wide
// enough for widestName.
QString chooseFolderModal(QWidget* parent, const QString& title, const QString& startDir = QString(),
                          const QString& objectName = QString(), const QString& widestName = QString());

} // namespace forms
