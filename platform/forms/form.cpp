#include "forms/form.h"

#include "forms/windowframe.h"

#include "runtime/vberror.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <functional>

namespace forms {

namespace {
QList<Form*>& loadedList()
{
    static QList<Form*> list;
    return list;
}

// The program's active form: the one Form_Activate last ran for, until it hides.
QPointer<Form>& activeForm()
{
    static QPointer<Form> form;
    return form;
}
// The window manager may report a window's frame without moving it: the frame is known
// when the framed window is exposed. Calls fit then, through the event loop.
class FrameWatch : public QObject {
public:
    FrameWatch(QWindow* window, QObject* receiver, std::function<void()> fit)
        : QObject(window), m_receiver(receiver), m_fit(std::move(fit))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && m_receiver)
            QMetaObject::invokeMethod(m_receiver, m_fit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QObject> m_receiver;
    std::function<void()> m_fit;
};
} // namespace

QList<Form*> loadedForms() { return loadedList(); }

void raiseNoSuchElement(int index)
{
    runtime::raise(340, QStringLiteral("Steuerelementfeld-Element '%1' existiert nicht").arg(index));
}

// A plain window, not a dialog: the window manager gives it the usual buttons and a
// place in the task bar, as the old forms had.
Form::Form(const QString& name) : QDialog(nullptr, Qt::Window) { setObjectName(name); }

Form::~Form()
{
    releaseLayout();
    loadedList().removeOne(this);
    if (m_instanceSlot && *m_instanceSlot == this)
        *m_instanceSlot = nullptr;
}

void Form::ensureLoaded()
{
    if (m_loaded)
        return;
    // Loaded before the handlers run, so that their own references do not load again.
    m_loaded = true;
    loadedList().append(this);
    createControls();
    Form_Load();
}

void Form::Show(int style)
{
    ensureLoaded();
    if (!m_loaded) // Form_Load unloaded it
        return;
    if (style == vbModal)
        exec();
    else
        show();
}

void Form::Hide()
{
    ensureLoaded();
    hide();
}

bool Form::Unload() { return unload(vbFormCode); }

bool Form::unload(int mode)
{
    if (!m_loaded || m_unloading)
        return false;
    m_unloading = true;
    auto done = qScopeGuard([this] { m_unloading = false; });
    int cancel = 0;
    Form_QueryUnload(cancel, mode);
    if (!cancel)
        Form_Unload(cancel);
    if (cancel)
        return false;
    discardWindow();
    return true;
}

void Form::release()
{
    if (m_instanceSlot && *m_instanceSlot == this)
        *m_instanceSlot = nullptr;
    m_instanceSlot = nullptr;
    if (m_loaded)
        discardWindow();
    // Later: release may be called from one of this form's own handlers.
    deleteLater();
}

void Form::discardWindow()
{
    hide(); // also ends a modal Show
    releaseLayout();
    m_scroll = nullptr;
    loadedList().removeOne(this);
    m_loaded = false;
    ++m_generation;
    m_controls.clear();

    // Timers of this load must not tick into the next one.
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    // A new load sets its own layout at once.
    delete layout();
    // The controls leave the form now but are deleted later: the unload may be running
    // inside a handler of one of them.
    const QObjectList children = this->children();
    for (QObject* child : children) {
        if (child->isWidgetType())
            static_cast<QWidget*>(child)->setParent(nullptr);
        else
            child->setParent(nullptr);
        child->deleteLater();
    }

    // The window as a new load finds it.
    setEnabled(true);
    unsetCursor();
    setPalette(QPalette());
    setAutoFillBackground(false);
    setWindowState(Qt::WindowNoState);
    setWindowTitle(QString());
    // A new load sizes the window by its own design.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

QString Form::Caption()
{
    ensureLoaded();
    return windowTitle();
}

void Form::setCaption(const QString& caption)
{
    ensureLoaded();
    setWindowTitle(caption);
}

QList<QObject*> Form::controls()
{
    ensureLoaded();
    QList<QObject*> result;
    for (const QPointer<QObject>& control : std::as_const(m_controls))
        if (control)
            result.append(control.data());
    return result;
}

QObject* Form::controlByName(const QString& name)
{
    for (QObject* control : controls())
        if (control->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return control;
    return nullptr;
}

QObject* Form::addControl(QObject* object, const QString& name)
{
    ensureLoaded();
    object->setObjectName(name);
    if (!object->property("Tag").isValid())
        setTag(object, QString());
    m_controls.append(object);
    return object;
}

void Form::activate()
{
    if (!m_loaded || !isVisible() || activeForm() == this)
        return;
    m_previousActive = activeForm();
    activeForm() = this;
    Form_Activate();
}

void Form::closeEvent(QCloseEvent* event)
{
    if (!m_loaded || unload(vbFormControlMenu))
        event->accept();
    else
        event->ignore();
}

namespace {
bool shownOnServer(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->handle() && window->isVisible();
}

// Where the window's client area is: as the X server has it where it can say, which Qt
// learns only when the window manager tells it.
QPoint clientPosition(const QWidget* window)
{
    const QPoint own = window->geometry().topLeft();
    return shownOnServer(window) ? clientPositionOnServer(window).value_or(own) : own;
}
} // namespace

QRect outerGeometry(const QWidget* window)
{
    // Qt keeps the frame it read first, and may know none for a window shown again; the frame
    // the window manager announced counts first. Until a frame is known at all, a window is
    // taken as framed as the last one: the window manager frames the program's windows alike.
    static QMargins lastFrame;
    const QWindow* handle = window->windowHandle();
    const bool framed = window->isWindow() && !window->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (!shownOnServer(window)) {
        // A hidden window is measured with the frame it will get.
        const QRect own = window->frameGeometry();
        if (own == window->geometry() && framed)
            return own.marginsAdded(lastFrame);
        return own;
    }
    QMargins frame = announcedFrame(window).value_or(handle->frameMargins());
    if (!frame.isNull())
        lastFrame = frame;
    else if (framed)
        frame = lastFrame;
    return QRect(clientPosition(window), window->size()).marginsAdded(frame);
}

QSize availableClientSize(const QWidget* window)
{
    window = window->window();
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The window manager's frame counts: the whole window must fit.
    const QSize frame = outerGeometry(window).size() - window->size();
    return (screen->availableGeometry().size() - frame).expandedTo(QSize(1, 1));
}

void moveIntoAvailableArea(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect outer = outerGeometry(window);
    QPoint topLeft = outer.topLeft();
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    // Only a real change: a move pins the window, which a dialog would otherwise centre.
    if (topLeft == outer.topLeft())
        return;
    // The client area is placed where the frame lands there: the widget places its frame by
    // the frame and place Qt knows, which may not be the window's yet.
    const QPoint client = topLeft + (clientPosition(window) - outer.topLeft());
    window->move(window->frameGeometry().topLeft() + (client - window->geometry().topLeft()));
}

void Form::keepOnScreen()
{
    // A window without a frame places itself: the scoreboard covers the whole screen.
    if (m_keepingOnScreen || windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)
        || windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    QScopedValueRollback busy(m_keepingOnScreen, true);
    m_fittedFrame = outerGeometry(this).size() - size();
    const QSize limit = availableClientSize(this);
    if (!m_scroll) {
        // A layout can give up the room it does not need; a form placed by hand needs all of it.
        const QSize least = layout() ? minimumSizeHint().expandedTo(minimumSize()) : size();
        if (least.width() > limit.width() || least.height() > limit.height())
            scrollContent();
        else if (width() > limit.width() || height() > limit.height())
            resize(size().boundedTo(limit));
        // A window manager may answer a late request with the size the window had before.
        else if (width() < least.width() || height() < least.height())
            resize(size().expandedTo(least));
    }
    if (m_scroll)
        sizeScrolled(limit);
    moveIntoAvailableArea(this);
}

void Form::scrollContent()
{
    m_design = size();
    m_designFixed = minimumSize() == maximumSize();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("scrolledContent"));
    if (QLayout* own = layout()) {
        // The form's layout goes on placing the controls, as an item of the content's layout;
        // the form itself no longer lays them out, nor holds the window to their size.
        own->setEnabled(false);
        auto* holder = new QVBoxLayout(content);
        holder->setContentsMargins(0, 0, 0, 0);
        holder->addItem(own);
        m_scrolledLayout = holder;
    } else {
        content->setMinimumSize(m_design);
    }
    const QObjectList children = this->children();
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        const bool hidden = widget->isHidden();
        const QRect place = widget->geometry();
        widget->setParent(content);
        widget->setGeometry(place);
        widget->setVisible(!hidden);
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    m_scroll->setGeometry(rect());
    m_scroll->show();
}

void Form::sizeScrolled(const QSize& limit)
{
    const QSize want = m_scrolledLayout ? m_design.expandedTo(m_scroll->widget()->minimumSizeHint()) : m_design;
    // A scroll bar takes room beside the content.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    QSize size = want;
    if (size.height() > limit.height())
        size.rwidth() += bar;
    if (size.width() > limit.width()) {
        size.rheight() += bar;
        if (want.height() <= limit.height() && size.height() > limit.height())
            size.rwidth() += bar;
    }
    size = size.boundedTo(limit);
    if (m_designFixed) {
        setFixedSize(size);
    } else {
        setMinimumSize(minimumSize().boundedTo(size));
        if (!m_scrolledLayout)
            setMaximumSize(maximumSize().expandedTo(size));
        resize(size);
    }
    m_scroll->setGeometry(rect());
}

void Form::releaseLayout()
{
    if (m_scrolledLayout && layout()) {
        m_scrolledLayout->takeAt(0);
        layout()->setEnabled(true);
    }
    m_scrolledLayout = nullptr;
}

void Form::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_scroll) {
        // A form placed by hand that the program resizes has a new design.
        if (!m_scrolledLayout && !m_keepingOnScreen && !event->spontaneous()) {
            m_design = size();
            m_designFixed = minimumSize() == maximumSize();
            m_scroll->widget()->setMinimumSize(m_design);
        }
        m_scroll->setGeometry(rect());
    }
    if (isVisible())
        keepOnScreen();
}

void Form::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (!isVisible())
        return;
    // The window manager reports its frame with a move: the form is placed again by it. It may
    // also answer an earlier request late, with the title bar above the screen, out of reach.
    placeByFrame();
}

void Form::placeByFrame()
{
    if (!isVisible())
        return;
    const QRect outer = outerGeometry(this);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (outer.size() - size() != m_fittedFrame || (screen && !screen->availableGeometry().contains(outer.topLeft())))
        keepOnScreen();
}

void Form::showEvent(QShowEvent* event)
{
    if (QWindow* window = windowHandle();
        window && !window->findChild<FrameWatch*>(QString(), Qt::FindDirectChildrenOnly))
        new FrameWatch(window, this, [this] { placeByFrame(); });
    keepOnScreen();
    QDialog::showEvent(event);
    const bool byProgram = !event->spontaneous();
    // After the show has finished, whatever the window system reports.
    QMetaObject::invokeMethod(
        this,
        [this, byProgram] {
            // A window shown again keeps its old place in the stack, behind those shown since,
            // and without a window manager nobody else raises it.
            if (byProgram && isVisible()) {
                raise();
                activateWindow();
            }
            activate();
        },
        Qt::QueuedConnection);
}

void Form::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous() || activeForm() != this)
        return;
    activeForm() = nullptr;
    // The form that was active before this one becomes active again.
    if (Form* back = m_previousActive)
        QMetaObject::invokeMethod(
            back, [back] { back->activate(); }, Qt::QueuedConnection);
}

void Form::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
}

} // namespace forms
