#pragma once
// The one way the program reaches the user outside its own forms: message and input
// boxes, file, folder and colour dialogs, help, the beep, sounds, the mouse pointer,
// windows kept on top, and the clock. Code asks forms::ui(); tests put scripted services
// in its place. Everything here runs on the user-interface thread. Widgets appear only as
// pointers: this side needs no Qt Widgets (the Qt dialogs are in platform/forms).

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>

class QWidget;

namespace forms {

// The application title: the caption of message and input boxes that are given none.
QString appTitle();

// The parts of a message box style value; a style is their sum.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbDefaultButton4 = 768,
};

// What a message box answers: the button that was pressed.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// A style value taken apart.
struct MsgBoxStyleParts {
    QList<int> answers;       // the buttons by their answer codes, first button first
    int icon = 0;             // 0, vbCritical, vbQuestion, vbExclamation or vbInformation
    int defaultAnswer = vbOK; // the button Enter presses
    // The button Esc and the window's close box press: Cancel, or OK when it is the only
    // one; 0 for a question without either (Yes/No, Abort/Retry/Ignore), which only its
    // buttons answer.
    int escapeAnswer = vbOK;
    // The answer of a box that goes away unanswered (its window closed under it): the
    // escape button, else No or Abort.
    int goneAnswer = vbOK;
};

// Unknown button sets count as OK only, unknown icons as none, and a default button
// beyond the last one as the first; the remaining flags (modality, help button, text
// direction) have no effect here.
MsgBoxStyleParts decodeMsgBoxStyle(int style);

// Turns an old file filter ("QUMA Datenbanken (*.quma)|*.quma", pairs of description
// and ";"-separated patterns joined by "|") into Qt's form ("QUMA Datenbanken (*.quma)").
// A filter without "|" is taken to be in Qt's form already.
QString qtFileFilter(const QString& oldFilter);

// Sounds, the mouse pointer and window placement: the program makes these calls through
// its utility class, which it installs here (setDesktopTools). Failures raise
// runtime::VbError, which callers handle with their error policy.
class DesktopTools {
public:
    virtual ~DesktopTools();
    virtual void mouseCursor(bool visible) = 0;
    // Moves the pointer to the centre of the widget.
    virtual void mouseCenter(QWidget* widget) = 0;
    // Keeps the window above all others, or ends that; true when it worked.
    virtual bool windowAlwaysTop(QWidget* window, bool top) = 0;
    virtual bool windowToFront(QWidget* window) = 0;
    // Plays a wave file; flags as the utility class takes them (asynchronous 1, ...).
    virtual void soundPlay(const QString& wave, int flags) = 0;
    // Non-zero (True) when the machine has a sound output; 0 when it has none.
    virtual int32_t silentSoundCheck() = 0;
};

// Installs the desktop tools that the real services use and hands back the previous
// ones; without any, those calls do nothing (silentSoundCheck answers 0).
std::unique_ptr<DesktopTools> setDesktopTools(std::unique_ptr<DesktopTools> tools);

class UiServices {
public:
    virtual ~UiServices();

    // A message box: the style value is the sum of a button set, an icon and a default
    // button (MsgBoxStyle); the result is the pressed button's MsgBoxResult. Line breaks
    // in the prompt are "\r\n". Without a title the box carries appTitle().
    int msgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

    // A line of text from the user, preset with defaultText. Cancel gives "" and sets
    // *cancelled (when given); OK clears it. Without a title the box carries appTitle().
    QString inputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                     bool* cancelled = nullptr);

    // Choosing an existing file to open, or a file name to save to. The filter is in the
    // old form (qtFileFilter); initialDir may be a folder or a file in it. filterIndex
    // preselects a filter, counted from 1 as the old dialog counted; 0 or a number
    // outside the filter leaves the first one. The dialog is wide enough to show widestName
    // whole. The result is the full path, "" when cancelled.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& initialDir = QString(), const QString& initialFileName = QString(),
                             int filterIndex = 0, const QString& widestName = QString()) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& initialDir = QString(), const QString& initialFileName = QString()) = 0;

    // A folder, "" when cancelled. An empty startDir starts in the home folder.
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& startDir = QString()) = 0;

    // A colour, preset with *oleColor (runtime/colors.h); the choice replaces it.
    // Cancel gives false and leaves it alone.
    virtual bool chooseColor(QWidget* parent, int32_t* oleColor) = 0;

    // Opens the help file with the desktop's viewer; nothing when there is none.
    virtual void showHelp(const QString& helpFile) = 0;

    // Opens a file with the program the desktop associates with it; false when that fails.
    virtual bool openDocument(const QString& path) = 0;

    // The clock of the program: local wall time in whole seconds, a naive value
    // (runtime/datetext.h).
    virtual QDateTime now() const = 0;

    virtual void beep() = 0;

    // The desktop calls (DesktopTools); the real services hand them to the installed tools.
    virtual void mouseCursor(bool visible);
    virtual void mouseCenter(QWidget* widget);
    virtual bool windowAlwaysTop(QWidget* window, bool top);
    virtual bool windowToFront(QWidget* window);
    virtual void soundPlay(const QString& wave, int flags = 0);
    virtual int32_t silentSoundCheck();

protected:
    // What an implementation shows; the title is never empty here.
    virtual int showMessage(const QString& prompt, int style, const QString& title) = 0;
    virtual QString askText(const QString& prompt, const QString& title, const QString& defaultText,
                            bool* cancelled) = 0;
};

// The services in use. Unless some were installed, the first call makes the default ones
// (setDefaultUi); without a default it ends the program.
UiServices& ui();

// Installs services and hands back the previous ones; null goes back to the default,
// made anew on the next ui() call.
std::unique_ptr<UiServices> setUi(std::unique_ptr<UiServices> services);

// What ui() makes when no services are installed. A program with windows sets the Qt
// dialogs (forms::useQtUiByDefault()) before its first ui() call.
using UiFactory = std::unique_ptr<UiServices> (*)();
void setDefaultUi(UiFactory factory);

// Services of the given type in place for the lifetime of the scope, then the previous
// ones again:   forms::ScopedUi<forms::ScriptedUi> ui;  ui->queueMsgBox(forms::vbYes);
template <class Services> class ScopedUi {
public:
    template <class... Args> explicit ScopedUi(Args&&... args)
    {
        auto services = std::make_unique<Services>(std::forward<Args>(args)...);
        m_services = services.get();
        m_previous = setUi(std::move(services));
    }
    ~ScopedUi() { setUi(std::move(m_previous)); }
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

    Services& operator*() const { return *m_services; }
    Services* operator->() const { return m_services; }

private:
    Services* m_services = nullptr;
    std::unique_ptr<UiServices> m_previous;
};

} // namespace forms
