#include "forms/folderdialog.h"

#include "forms/form.h"

#include <QAbstractFileIconProvider>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <algorithm>
#include <functional>

namespace forms {

namespace {

// Runs once when its window is about to show: its children are laid out then, and the window
// is not on the screen yet.
class ResizeAtShow : public QObject {
public:
    ResizeAtShow(QWidget* window, std::function<void()> fit) : QObject(window), m_fit(std::move(fit))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            m_fit();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_fit;
};

// The width an item of the view takes to show text whole, with an icon when asked.
int itemWidth(const QAbstractItemView* view, const QString& text, bool withIcon)
{
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    opt.font = view->font();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.text = text;
    opt.features = QStyleOptionViewItem::HasDisplay;
    if (withIcon) {
        opt.features |= QStyleOptionViewItem::HasDecoration;
        const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        opt.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    }
    return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), view).width();
}

int widest(const QAbstractItemView* view, const QStringList& texts)
{
    int width = 0;
    for (const QString& text : texts)
        width = std::max(width, itemWidth(view, text, false));
    return width;
}

} // namespace

void fitFileDialog(QFileDialog* dialog, const QString& widestName)
{
    dialog->setViewMode(QFileDialog::Detail);
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    if (header->count() < 4)
        return;
    // The texts the model shows, at their widest: sizes up to a thousand units, the type of a
    // folder and of a file like widestName, a date and time in the short format.
    QStringList sizes, types, dates;
    for (const QLocale& locale : {QLocale(), QLocale::system()}) {
        for (qint64 bytes : {qint64(1023) * 1024 + 1023, qint64(1023) * 1024 * 1024 + 1023 * 1024})
            sizes << locale.formattedDataSize(bytes);
        dates << locale.toString(QDateTime(QDate(2028, 12, 28), QTime(20, 58, 58)), QLocale::ShortFormat);
    }
    if (const QAbstractFileIconProvider* icons = dialog->iconProvider()) {
        types << icons->type(QFileInfo(QDir::homePath()));
        if (!widestName.isEmpty())
            types << icons->type(QFileInfo(QDir::home().filePath(widestName)));
    }
    const int columns[] = {0, widest(view, sizes), widest(view, types), widest(view, dates)};
    for (int section = 1; section < 4; ++section) {
        header->setSectionResizeMode(section, QHeaderView::Interactive);
        header->resizeSection(section, std::max(columns[section], header->sectionSizeHint(section)));
    }
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);

    // Room for the name beside the other columns, with the vertical scroll bar reserved.
    const int name = std::max(widestName.isEmpty() ? 0 : itemWidth(view, widestName, true), header->sectionSizeHint(0));
    const auto fit = [dialog, view, name] {
        int others = 0;
        for (int section = 1; section < 4; ++section)
            others += view->header()->sectionSize(section);
        const int viewWidth = name + others + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
        const int around = dialog->width() - view->width();
        const QSize limit = availableClientSize(dialog);
        const QSize size(std::min(std::max(dialog->width(), around + viewWidth), limit.width()),
                         std::min(dialog->height(), limit.height()));
        if (size == dialog->size())
            return;
        dialog->resize(size);
        moveIntoAvailableArea(dialog);
    };
    // What lies beside the view is known once the dialog has laid itself out for showing.
    new ResizeAtShow(dialog, fit);
    // A file's type is known once its folder is read (by its contents: two files of one
    // extension may differ): the columns then take the width of what they show, so that the
    // name has the rest, and the dialog grows when they need more.
    if (auto* model = qobject_cast<QFileSystemModel*>(view->model()))
        QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog, [dialog, view, fit] {
            QHeaderView* header = view->header();
            bool grown = false;
            for (int section = 1; section < 4; ++section) {
                const int shown = std::max(static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(section),
                                           header->sectionSizeHint(section));
                grown = grown || shown > header->sectionSize(section);
                header->resizeSection(section, shown);
            }
            if (grown && dialog->isVisible())
                fit();
        });
}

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

QString chooseFolderModal(QWidget* parent, const QString& title, const QString& startDir, const QString& objectName,
                          const QString& widestName)
{
    auto* dialog = new QFileDialog(parent, title, startDir.isEmpty() ? QDir::homePath() : startDir);
    if (!objectName.isEmpty())
        dialog->setObjectName(objectName);
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog->setFileMode(QFileDialog::Directory);
    fitFileDialog(dialog, widestName);
    return execFileDialog(dialog);
}

} // namespace forms
