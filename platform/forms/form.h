#pragma once
// The base of every window, with the life cycle of the old runtime's forms:
//
// - Load: the first reference to a control or a built-in property (Caption, Show,
//   controls(), ...) creates the controls (createControls) and runs Form_Load; the form
//   stays hidden until shown. Plain C++ members of a subclass are not references: setting
//   one loads nothing.
// - Show: a form the program shows is raised above the other windows and activated, also
//   when it is shown again.
// - Activate: Form_Activate runs each time the form becomes the program's active form:
//   when it shows, and again when a form shown over it goes away. It is called through
//   the event loop after the form shows, so it does not depend on the window system
//   reporting activation (the offscreen platform often does not).
// - QueryUnload, Unload: Unload() in code (vbFormCode) and the window's close button
//   (vbFormControlMenu) ask Form_QueryUnload and then Form_Unload; either can cancel.
//   Unloading hides the window and destroys its controls; the members stay, and the next
//   reference loads the form again.
// - release(): the old "set to Nothing". The form goes without further events; the next
//   use of a default instance makes a new one, with fresh members.
//
// A subclass declares its controls as members and creates them in createControls():
//
//     class StartForm : public forms::Form {
//     public:
//         StartForm() : Form(QStringLiteral("frmStart")) {}
//         forms::Control<QLabel> lblInfo{this, "lblInfo"};
//         forms::ControlArray<QLabel> lblButtons{this, "lblButtons"};
//         forms::Control<QTimer> timBall{this, "timBall"};
//     protected:
//         void createControls() override { lblInfo.create(); lblButtons.create(0); timBall.create(); }
//         void Form_Load() override { lblInfo->setText(...); }
//     };
//     inline StartForm& frmStart() { return forms::defaultInstance<StartForm>(); }
//
// Reading a control through its member (lblInfo->text()) loads the form first.
// Everything parented to the form belongs to the loaded window and goes at unload; an
// object that must outlive an unload is a plain member, not a child.
// Esc closes no form by itself; a form that wants it gives a button the Esc shortcut.

#include "forms/controls.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <map>
#include <type_traits>

class QBoxLayout;
class QScrollArea;

namespace forms {

// How Show() shows a form.
enum FormShowConstants : int { vbModeless = 0, vbModal = 1 };

// Why a form is unloaded (the mode Form_QueryUnload receives).
enum QueryUnloadConstants : int {
    vbFormControlMenu = 0, // the window's close button
    vbFormCode = 1,        // Unload() in code
};

class Form : public QDialog {
    Q_OBJECT
public:
    // name: the form's old name, also its objectName ("frmStart").
    explicit Form(const QString& name);
    ~Form() override;

    bool loaded() const { return m_loaded; }
    // Loads the form (hidden) unless it is loaded.
    void ensureLoaded();

    // Loads when needed, then shows: modal runs until the form is hidden or unloaded.
    void Show(int style = vbModeless);
    // Loads when needed and hides.
    void Hide();
    // Asks Form_QueryUnload and Form_Unload (vbFormCode); false when either cancelled
    // or the form was not loaded. On success the form is hidden and its controls gone.
    bool Unload();
    // Ends the form without events (see above). It is deleted later; do not use this
    // reference afterwards.
    void release();

    QString Caption();
    void setCaption(const QString& caption);

    // The controls in creation order: widgets, menu entries and timers. Loads the form.
    QList<QObject*> controls();
    // The control with this name, "lblButtons(3)" for an array member, without regard to
    // case; null when there is none. Loads the form.
    QObject* controlByName(const QString& name);
    template <class T> T* control(const QString& name) { return qobject_cast<T*>(controlByName(name)); }

    // Makes an object created otherwise a control of the loaded form: its objectName
    // becomes name and it is listed by controls(). Returns the object.
    QObject* addControl(QObject* object, const QString& name);

    // Increases with every unload: controls created in an earlier load are gone.
    int loadGeneration() const { return m_generation; }

protected:
    // Creates the controls of the form's design; runs at each load before Form_Load.
    virtual void createControls() {}
    // The handlers of the old runtime; unloadMode is a QueryUnloadConstants value and a
    // non-zero cancel stops the unload.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_QueryUnload(int& cancel, int unloadMode) {}
    virtual void Form_Unload(int& cancel) {}

    void closeEvent(QCloseEvent* event) override;
    // A form lies inside the available area of its screen, placed by its frame once the
    // window manager has reported it, so that its title bar is on the screen; a frameless one
    // places itself. A form is never made smaller than its layout (or, without a layout, its
    // design) needs: where that is more than the area has room for, its controls move into a
    // scroll area that fills the form.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

public slots:
    // Esc does nothing unless the form says so (see above).
    void reject() override {}

private:
    template <class F> friend F& defaultInstance();

    bool unload(int mode);
    void activate();
    // Hides the window, destroys its controls and resets what code may have changed.
    void discardWindow();
    // Fits the window to its screen's available area (scrolling its content when needed)
    // and moves it inside.
    void keepOnScreen();
    // Fits and places the window again when its frame or place is not the one it was fitted to.
    void placeByFrame();
    // Moves the controls into a scroll area that fills the form.
    void scrollContent();
    // Sizes a form whose content scrolls: as its design asks, within limit.
    void sizeScrolled(const QSize& limit);
    // Gives the form's own layout back to it before the scroll area goes.
    void releaseLayout();

    bool m_loaded = false;
    bool m_unloading = false;
    bool m_keepingOnScreen = false;
    // While the content scrolls: the scroll area, the layout that holds the form's own
    // layout (a form with one), and the size the form's design asks for.
    QPointer<QScrollArea> m_scroll;
    QPointer<QBoxLayout> m_scrolledLayout;
    QSize m_design;
    bool m_designFixed = false;
    // The frame's size (outer less inner) the last fit knew: it changes when the window
    // manager has framed the window.
    QSize m_fittedFrame;
    int m_generation = 0;
    QList<QPointer<QObject>> m_controls;
    QPointer<Form> m_previousActive; // the active form when this one became active
    Form** m_instanceSlot = nullptr;
};

// The default instance of a form class: made on first use, alive until release().
template <class F> F& defaultInstance()
{
    static Form* instance = nullptr;
    if (!instance) {
        instance = new F;
        instance->m_instanceSlot = &instance;
    }
    return static_cast<F&>(*instance);
}

// The window with its frame, as the window system reports it now.
QRect outerGeometry(const QWidget* window);
// The largest client area a window can have on its screen: the screen's available area less
// the window manager's frame.
QSize availableClientSize(const QWidget* window);
// Moves a window that lies partly outside its screen's available area inside it.
void moveIntoAvailableArea(QWidget* window);

// The old Forms collection: every loaded form, in load order.
QList<Form*> loadedForms();

// A control member of a form. Any access but peek() loads the form first.
template <class T> class Control {
public:
    Control(Form* form, const char* name) : m_form(form), m_name(QString::fromLatin1(name)) {}
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Widgets have a widget as parent, menu entries and timers any object.
    using Parent = std::conditional_t<std::is_base_of_v<QWidget, T>, QWidget, QObject>;

    // In createControls(): makes the control, a child of parent (the form when null).
    T* create(Parent* parent = nullptr) { return adopt(new T(parent ? parent : m_form)); }
    // Makes an object created otherwise this control.
    T* adopt(T* object)
    {
        m_form->addControl(object, m_name);
        m_object = object;
        m_generation = m_form->loadGeneration();
        return object;
    }

    T* get() const
    {
        m_form->ensureLoaded();
        return peek();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    // The control while the form is loaded, else null; never loads.
    T* peek() const { return m_form->loaded() && m_generation == m_form->loadGeneration() ? m_object.data() : nullptr; }
    const QString& name() const { return m_name; }

private:
    Form* m_form;
    QString m_name;
    QPointer<T> m_object;
    int m_generation = -1;
};

// Raises runtime error 340 for a member a control array does not have.
[[noreturn]] void raiseNoSuchElement(int index);

// A control array: members named "name(index)". Any access but indexOf() loads the form.
template <class T> class ControlArray {
public:
    ControlArray(Form* form, const char* name) : m_form(form), m_name(QString::fromLatin1(name)) {}
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    using Parent = std::conditional_t<std::is_base_of_v<QWidget, T>, QWidget, QObject>;

    // In createControls() (or later, for a member added at run time).
    T* create(int index, Parent* parent = nullptr) { return adopt(index, new T(parent ? parent : m_form)); }
    T* adopt(int index, T* object)
    {
        current();
        m_form->addControl(object, QStringLiteral("%1(%2)").arg(m_name).arg(index));
        m_members[index] = object;
        return object;
    }

    // The member; error 340 when there is none.
    T* operator()(int index) const
    {
        m_form->ensureLoaded();
        const auto it = current().find(index);
        if (it == current().end() || !it->second)
            raiseNoSuchElement(index);
        return it->second.data();
    }
    bool contains(int index) const
    {
        m_form->ensureLoaded();
        const auto it = current().find(index);
        return it != current().end() && it->second;
    }
    // The indexes in ascending order.
    QList<int> indexes() const
    {
        m_form->ensureLoaded();
        QList<int> result;
        for (const auto& [index, member] : current())
            result.append(index);
        return result;
    }
    int count() const { return int(indexes().size()); }
    // The index of a member of the loaded form, -1 for any other object.
    int indexOf(const QObject* object) const
    {
        if (!m_form->loaded())
            return -1;
        for (const auto& [index, member] : current())
            if (member == object)
                return index;
        return -1;
    }
    const QString& name() const { return m_name; }

private:
    // The members of the current load; those of an earlier load are dropped.
    std::map<int, QPointer<T>>& current() const
    {
        if (m_generation != m_form->loadGeneration()) {
            m_members.clear();
            m_generation = m_form->loadGeneration();
        }
        return m_members;
    }

    Form* m_form;
    QString m_name;
    mutable std::map<int, QPointer<T>> m_members;
    mutable int m_generation = -1;
};

} // namespace forms
