#include "forms/folderdialog.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace forms {

QString execFileDialog(QFileDialog* dialog)
{
    // The owner may close (and delete) the dialog while it runs: hold it by a guarded pointer.
    QPointer<QFileDialog> guarded = dialog;
    const int answer = guarded->exec();
    if (!guarded)
        return {};
    const QStringList chosen = guarded->selectedFiles();
    delete guarded.data();
    if (answer != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    return QDir::cleanPath(chosen.first());
}

QString chooseFolderModal(QWidget* parent, const QString& title, const QString& startDir, const QString& objectName)
{
    auto* dialog = new QFileDialog(parent, title, startDir.isEmpty() ? QDir::homePath() : startDir);
    if (!objectName.isEmpty())
        dialog->setObjectName(objectName);
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog->setFileMode(QFileDialog::Directory);
    return execFileDialog(dialog);
}

} // namespace forms
