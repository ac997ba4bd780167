#pragma once
// UI services for tests: nothing is shown. Each call is recorded, and the answers come
// from queues the test fills beforehand, one queue per kind of call; an empty queue
// answers like a user who presses Enter (the default button, the preset text) or
// cancels a dialog. The clock stands still until the test sets or advances it.

#include "ui/uiservices.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace forms {

struct UiCall {
    enum Kind {
        MsgBox,
        InputBox,
        OpenFile,
        SaveFile,
        ChooseFolder,
        ChooseColor,
        ShowHelp,
        OpenDocument,
        Beep,
        MouseCursor,
        MouseCenter,
        WindowAlwaysTop,
        WindowToFront,
        SoundPlay,
        SilentSoundCheck,
    };
    Kind kind;
    QString text;              // message or prompt; dialog title; help file; document; wave file;
                               // "1"/"0" for the pointer shown and a window kept on top
    int style = 0;             // message box style; sound flags; open-file dialog: the filter index
    QString title;             // message and input boxes: the title shown ("QUMA" when none was given)
    QStringList args;          // input box: default text; file dialogs: filter, initial folder,
                               // initial file name, and the widest name when one was given;
                               // folder dialog: start folder; colour: the preset
    QWidget* parent = nullptr; // the dialog's owner, when it has one; the widget of a window or
                               // pointer call. Only compared: it may be gone when read.
    QString answer;            // what the call answered as text: answer code, text, path, colour,
                               // "1"/"0" for openDocument; "" for a cancelled dialog
};

class ScriptedUi : public UiServices {
public:
    // The clock starts at 15.03.2024 14:30:00.
    ScriptedUi();

    // --- answers, taken in order per kind ---
    void queueMsgBox(int answer) { m_msgBoxAnswers.push_back(answer); }
    void queueInput(const QString& text) { m_inputAnswers.push_back(text); }
    void queueInputCancel() { m_inputAnswers.push_back(std::nullopt); }
    void queueOpenFile(const QString& path) { m_openFileAnswers.push_back(path); } // "" cancels
    void queueSaveFile(const QString& path) { m_saveFileAnswers.push_back(path); } // "" cancels
    void queueFolder(const QString& path) { m_folderAnswers.push_back(path); }     // "" cancels
    void queueColor(int32_t oleColor) { m_colorAnswers.push_back(oleColor); }
    void queueColorCancel() { m_colorAnswers.push_back(std::nullopt); }
    void setOpenDocumentResult(bool result) { m_openDocumentResult = result; }
    void setSilentSoundCheckResult(int32_t result) { m_silentSoundCheck = result; }

    // Runs at each call after it is recorded and before it is answered, so a test can
    // look at the program's state while a message "shows".
    void setObserver(std::function<void(const UiCall&)> observer) { m_observer = std::move(observer); }

    // --- what happened ---
    const QList<UiCall>& calls() const { return m_calls; }
    QList<UiCall> calls(UiCall::Kind kind) const;
    // The message box texts in order, for short checks.
    QStringList messages() const;
    void clearCalls() { m_calls.clear(); }
    int beepCount() const { return m_beeps; }
    // Whether the program last showed or hid the pointer (shown at the start).
    bool pointerVisible() const { return m_pointerVisible; }
    // The wave files played, in order.
    QStringList soundsPlayed() const;
    // Answers queued but never asked for.
    qsizetype pendingAnswers() const;

    // --- the clock (whole seconds) ---
    void setNow(const QDateTime& now);
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

    QString openFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& initialDir = QString(), const QString& initialFileName = QString(),
                     int filterIndex = 0, const QString& widestName = QString()) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& initialDir = QString(), const QString& initialFileName = QString()) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& startDir = QString()) override;
    bool chooseColor(QWidget* parent, int32_t* oleColor) override;
    void showHelp(const QString& helpFile) override;
    bool openDocument(const QString& path) override;
    QDateTime now() const override { return m_now; }
    void beep() override;

    void mouseCursor(bool visible) override;
    void mouseCenter(QWidget* widget) override;
    bool windowAlwaysTop(QWidget* window, bool top) override;
    bool windowToFront(QWidget* window) override;
    void soundPlay(const QString& wave, int flags = 0) override;
    int32_t silentSoundCheck() override;

protected:
    int showMessage(const QString& prompt, int style, const QString& title) override;
    QString askText(const QString& prompt, const QString& title, const QString& defaultText, bool* cancelled) override;

private:
    // Records the call, lets the observer see it, and returns its index.
    qsizetype record(UiCall call);
    QString fileAnswer(UiCall call, std::deque<QString>& queue);

    QList<UiCall> m_calls;
    std::deque<int> m_msgBoxAnswers;
    std::deque<std::optional<QString>> m_inputAnswers;
    std::deque<QString> m_openFileAnswers;
    std::deque<QString> m_saveFileAnswers;
    std::deque<QString> m_folderAnswers;
    std::deque<std::optional<int32_t>> m_colorAnswers;
    bool m_openDocumentResult = true;
    std::function<void(const UiCall&)> m_observer;
    QDateTime m_now;
    int m_beeps = 0;
    bool m_pointerVisible = true;
    int32_t m_silentSoundCheck = 0;
};

} // namespace forms
