/*
 * Shows a folder as a list: the root, each ancestor and the folder itself with open-folder icons,
 * indented two spaces per level, then its visible sub-folders one level deeper with closed icons,
 * sorted case-insensitively by their shown names. setPath checks the path, keeps it as absolute
 * file-name text, rebuilds the list through fill and emits changed only when the path differs.
 * Each item carries its full path in PathRole; a left double click or Return/Enter hands the item
 * to open, which calls setPath and swallows its errors. Names are read as raw bytes and converted
 * to file-name text, so non-UTF-8 names still open.
 */
#include "dirlistbox.h"

#include "runtime/filenames.h"
#include "runtime/vberror.h"

#include <QCollator>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace dirpick {

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) { setSelectionMode(QAbstractItemView::SingleSelection); }

namespace {

// The visible sub-folders of folder (links to folders count), by their file-name text;
// names need not be UTF-8.
QStringList subFolderNames(const QByteArray& folder)
{
    QStringList names;
    // The deleter closes the directory stream on every return.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        // Hidden folders stay hidden, "." and ".." included.
        if (entry->d_name[0] == '.')
            continue;
        struct stat st {};
        // Flags 0 follows links, so a link to a folder counts, and a broken link fails the stat
        // and is left out.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
            names.append(runtime::fileNameToText(entry->d_name));
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorted by the displayed form so the order matches what is shown, while the stored names stay
    // file-name text.
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return collator.compare(runtime::fileNameForDisplay(a), runtime::fileNameForDisplay(b)) < 0;
    });
    return names;
}

} // namespace

void DirListBox::setPath(const QString& path)
{
    if (path.isEmpty())
        runtime::raise(runtime::ErrPathNotFound);
    // File-name text, so a folder whose name is not UTF-8 can be opened and returned.
    const QString target = runtime::absoluteFileNameText(path);
    const QByteArray raw = runtime::fileNameFromText(target);
    struct stat st {};
    if (::stat(raw.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        runtime::raise(runtime::ErrPathNotFound);
    // Read permission is needed to list the entries and search permission to stat them.
    if (::access(raw.constData(), R_OK | X_OK) != 0)
        runtime::raise(runtime::ErrPathFileAccess);
    // Taken before m_path is overwritten; setting the same path again still refills the list but
    // emits nothing.
    const bool differs = target != m_path;
    m_path = target;
    fill();
    if (differs)
        emit changed();
}

void DirListBox::fill()
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const QString& path, const QString& name, int level, const QIcon& icon) {
        // E.g. level 2 gives four leading spaces.
        const QString shown = QString(level * 2, QLatin1Char(' ')) + runtime::fileNameForDisplay(name);
        auto* item = new QListWidgetItem(icon, shown, this);
        item->setData(PathRole, path);
        return item;
    };

    // For "/home/a" this adds "/", then "home" at level 1 and "a" at level 2 with paths "/home"
    // and "/home/a"; current ends on "a", the folder itself.
    QListWidgetItem* current = add(QStringLiteral("/"), QStringLiteral("/"), 0, openIcon);
    QString prefix;
    int level = 0;
    for (const QString& part : m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + part;
        current = add(prefix, part, ++level, openIcon);
    }
    // For the root the prefix is empty, so sub-folder paths become "/name".
    const QString parent = prefix + QLatin1Char('/');
    for (const QString& name : subFolderNames(runtime::fileNameFromText(m_path)))
        add(parent + name, name, level + 1, closedIcon);
    setCurrentItem(current);
}

void DirListBox::open(QListWidgetItem* item)
{
    if (!item)
        return;
    try {
        // A failed open leaves the old path and list untouched, since setPath raises before
        // changing m_path.
        setPath(item->data(PathRole).toString());
    } catch (const runtime::VbError&) {
        // A folder that went away or cannot be read stays closed.
    }
}

void DirListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (QListWidgetItem* item = itemAt(event->position().toPoint())) {
            event->accept();
            open(item);
            return;
        }
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void DirListBox::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        // Taken here, so it does not also press the dialog's default button.
        event->accept();
        open(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace dirpick
