/*
 * Routines that several forms share: fitting a form onto its screen, cleaning file names, a busy
 * state, per-user colours, stretching a view's last column and finding a file's associated
 * program. Each works only on what it is given and on the settings it reads; the helpers in the
 * unnamed namespace serve these routines alone.
 */
#include "shell/formroutines.h"

#include "core/program/settings.h"
#include "desktop/association.h"
#include "forms/appearance.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "runtime/colors.h"
#include "runtime/numeric.h"
#include "runtime/twips.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <cmath>
#include <limits>

using namespace core::program;

namespace shell {

namespace {

bool isSizable(const QWidget& form)
{
    // A form whose minimum and maximum sizes match, or that has the fixed-size hint, is not
    // maximised.
    return form.minimumSize() != form.maximumSize() && !form.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

// Widgets that draw text in a colour of their own. The rest (progress bars, sliders,
// containers, hosted controls) have no text colour to set.
bool hasTextColor(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w)
           || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QGroupBox*>(w)
           || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QLCDNumber*>(w);
}

// The colour a per-user setting holds as an old colour number; invalid when the number
// is no colour.
QColor colorSetting(const QString& key, uint32_t def)
{
    // The default is written as a signed 32-bit number, so a colour number above 0x7FFFFFFF
    // round-trips as a negative one (0x80000000 becomes -2147483648).
    const QString text = getSetting(QString::fromLatin1(user::ColorSection), key, QString::number(int32_t(def)));
    // The number is rounded half to even, so "2.5" gives 2 and "3.5" gives 4.
    const double number = runtime::roundHalfEven(runtime::val(text));
    // A number outside the 32-bit range gives an invalid colour, and the caller leaves the control
    // as it is.
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        return QColor();
    return runtime::oleColorToQColor(int32_t(number));
}

QHeaderView* columnHeader(QAbstractItemView* view)
{
    if (auto* tree = qobject_cast<QTreeView*>(view))
        return tree->header();
    if (auto* table = qobject_cast<QTableView*>(view))
        return table->horizontalHeader();
    // Other item views have no column header, and AdjustRightColumn then does nothing.
    return nullptr;
}

} // namespace

void FitFormToScreen(forms::Form& form)
{
    // The form is loaded before its frame size is read.
    form.ensureLoaded();
    const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the form is left untouched.
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();

    QRect frame = form.frameGeometry();
    // A form too large on either axis is never moved, only maximised when it is sizable.
    if (frame.width() > area.width() || frame.height() > area.height()) {
        if (isSizable(form))
            form.setWindowState(form.windowState() | Qt::WindowMaximized);
        return;
    }
    // A form that fits ends up inside the area: no further maximising is needed.
    const QPoint before = frame.topLeft();
    if (frame.left() < area.left() || frame.right() > area.right())
        frame.moveLeft(area.left() + (area.width() - frame.width()) / 2);
    if (frame.top() < area.top() || frame.bottom() > area.bottom())
        frame.moveTop(area.top() + (area.height() - frame.height()) / 2);
    // Only a real change: a move pins the window, which a dialog would otherwise centre.
    if (frame.topLeft() != before)
        form.move(frame.topLeft());
}

QString MakeValidFileName(const QString& name, const QString& replacement)
{
    // The characters that a Windows file name may not contain.
    static const QString forbidden = QStringLiteral("\\/:*?<>|\"");
    // A one-character replacement such as "/" would bring a forbidden character back, so it
    // becomes "_". Longer replacements are used as given.
    const QString with = replacement.size() == 1 && forbidden.contains(replacement) ? QStringLiteral("_") : replacement;
    QString result = name;
    for (const QChar c : forbidden)
        result.replace(c, with);
    return result;
}

void SetFormBusy(forms::Form& form, bool busy)
{
    if (busy)
        form.setCursor(Qt::WaitCursor);
    else
        form.unsetCursor();
    form.setEnabled(!busy);
    for (QObject* control : form.controls()) {
        // Timers go on; a control with a Tag is managed by its form.
        if (forms::controlName(control).left(3).toUpper() == QStringLiteral("TIM"))
            continue;
        if (!forms::tag(control).isEmpty())
            continue;
        forms::setControlEnabled(control, !busy);
    }
    // Lets the wait cursor and the disabled controls show before the caller's work blocks the
    // event loop.
    QCoreApplication::processEvents();
}

void LoadColors(forms::Form& form)
{
    const QString suffix = QString::fromLatin1(user::ColorSuffix);
    for (QObject* control : form.controls()) {
        // Controls that are not widgets, or that draw no text of their own, are skipped.
        if (!control->isWidgetType() || !hasTextColor(static_cast<QWidget*>(control)))
            continue;
        auto* widget = static_cast<QWidget*>(control);
        const QString name = forms::controlName(widget);
        // Only the two score labels fall back to the score colour default.
        const bool score = name == QStringLiteral("lblScore1") || name == QStringLiteral("lblScore2");
        const QColor color = colorSetting(name + suffix, score ? user::ScoreColorDefault : user::LabelColorDefault);
        if (!color.isValid())
            continue;
        forms::setForeColor(widget, color);
    }

    const QColor back = colorSetting(QString::fromLatin1(user::BackColor.key), user::BackColorDefault);
    if (back.isValid())
        forms::setBackColor(&form, back);
}

void AdjustRightColumn(QAbstractItemView* view, double minTwips)
{
    QHeaderView* header = view ? columnHeader(view) : nullptr;
    if (!header || header->count() == 0)
        return;
    // The dpi is needed to convert twips; a view that reports none is left alone.
    const double dpi = view->logicalDpiX();
    if (dpi <= 0)
        return;
    const int last = header->count() - 1;
    const int clientWidth = view->viewport()->width();
    const int left = header->sectionPosition(last);
    int width = header->sectionSize(last);
    // The column is sized to the remaining width only when it starts inside the viewport.
    // Otherwise it keeps its size, apart from the minimum below. Example: a viewport 500 wide and
    // a column starting at 320 give 180.
    if (left < clientWidth)
        width = clientWidth - left;
    // minTwips is first rounded to whole twips; 1440 twips are one inch, so 96 pixels at 96 dpi.
    const int minimum = runtime::twipsToPixels(int(std::lround(minTwips)), dpi);
    if (width < minimum)
        width = minimum;
    header->resizeSection(last, width);
}

QString FindApp(const QString& file, const QString& folder)
{
    if (file.isEmpty())
        return QString();
    // QDir::filePath returns an absolute file path unchanged.
    const QFileInfo info(QDir(folder).filePath(file));
    // Folders and missing files give "".
    if (!info.isFile())
        return QString();
    return desktop::associatedProgramForExtension(info.suffix());
}

} // namespace shell
