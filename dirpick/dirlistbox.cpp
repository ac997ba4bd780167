#include "dirpick/dirlistbox.h"

#include "runtime/vberror.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace dirpick {

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void DirListBox::setPath(const QString& path)
{
    if (path.isEmpty())
        runtime::raise(runtime::ErrPathNotFound);
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    const QFileInfo info(target);
    if (!info.isDir())
        runtime::raise(runtime::ErrPathNotFound);
    if (!info.isReadable() || !info.isExecutable())
        runtime::raise(runtime::ErrPathFileAccess);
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
        auto* item = new QListWidgetItem(icon, QString(level * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, path);
        return item;
    };

    QListWidgetItem* current = add(QStringLiteral("/"), QStringLiteral("/"), 0, openIcon);
    QString prefix;
    int level = 0;
    for (const QString& part : m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + part;
        current = add(prefix, part, ++level, openIcon);
    }
    const QFileInfoList subs =
        QDir(m_path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QFileInfo& sub : subs)
        add(sub.absoluteFilePath(), sub.fileName(), level + 1, closedIcon);
    setCurrentItem(current);
}

void DirListBox::open(QListWidgetItem* item)
{
    if (!item)
        return;
    try {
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
