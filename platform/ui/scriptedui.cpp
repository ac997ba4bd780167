/*
 * Stands in for the real UI services in tests. Each call passes through record, which appends it
 * to m_calls and shows it to the observer. The call then takes its answer from the front of its
 * kind's queue, falling back to a default when the queue is empty, and writes that answer back
 * into the recorded entry by index. Afterwards the test reads calls, messages and pendingAnswers
 * to see what was asked and what was left unused.
 */
#include "ui/scriptedui.h"

#include "runtime/datetext.h"

#include <QtDebug>

namespace forms {

// A fixed starting time gives the same clock on every run; it moves only through setNow or
// advance.
ScriptedUi::ScriptedUi() : m_now(runtime::naiveDateTime(QDate(2024, 3, 15), QTime(14, 30, 0))) {}

QList<UiCall> ScriptedUi::calls(UiCall::Kind kind) const
{
    QList<UiCall> result;
    for (const UiCall& call : m_calls)
        if (call.kind == kind)
            result.append(call);
    return result;
}

QStringList ScriptedUi::messages() const
{
    QStringList result;
    for (const UiCall& call : m_calls)
        if (call.kind == UiCall::MsgBox)
            result.append(call.text);
    return result;
}

qsizetype ScriptedUi::pendingAnswers() const
{
    // Only the six queues are counted; the openDocument and silent sound results are settings that
    // are never used up.
    return qsizetype(m_msgBoxAnswers.size() + m_inputAnswers.size() + m_openFileAnswers.size()
                     + m_saveFileAnswers.size() + m_folderAnswers.size() + m_colorAnswers.size());
}

void ScriptedUi::setNow(const QDateTime& now)
{
    const QTime t = now.time();
    // Milliseconds are dropped so the clock keeps whole seconds, e.g. 10:00:05.750 becomes
    // 10:00:05.
    m_now = runtime::naiveDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

qsizetype ScriptedUi::record(UiCall call)
{
    m_calls.append(std::move(call));
    const qsizetype index = m_calls.size() - 1;
    if (m_observer) {
        // The observer may make UI calls of its own, which append to m_calls and can reallocate
        // it. For that reason it gets a copy rather than a reference, and callers get an index
        // rather than a reference to write the answer.
        const UiCall copy = m_calls.at(index); // the observer may make further calls
        m_observer(copy);
    }
    return index;
}

int ScriptedUi::showMessage(const QString& prompt, int style, const QString& title)
{
    const qsizetype index = record({UiCall::MsgBox, prompt, style, title, {}, nullptr, {}});
    const MsgBoxStyleParts parts = decodeMsgBoxStyle(style);
    // With no queued answer, the style's default button answers, e.g. vbYesNo with default-button
    // bits 0x100 answers vbNo.
    int answer = parts.defaultAnswer;
    if (!m_msgBoxAnswers.empty()) {
        answer = m_msgBoxAnswers.front();
        m_msgBoxAnswers.pop_front();
        // An answer that is not one of the style's buttons is still returned; it only causes a
        // warning.
        if (!parts.answers.contains(answer))
            qWarning("ScriptedUi: answer %d is no button of style %d (\"%s\")", answer, style, qPrintable(prompt));
    }
    m_calls[index].answer = QString::number(answer);
    return answer;
}

QString ScriptedUi::askText(const QString& prompt, const QString& title, const QString& defaultText, bool* cancelled)
{
    const qsizetype index = record({UiCall::InputBox, prompt, 0, title, {defaultText}, nullptr, {}});
    // An empty queue answers with the default text, as if Enter were pressed. A queued nullopt
    // cancels the box, and its recorded answer is then empty.
    std::optional<QString> answer = defaultText;
    if (!m_inputAnswers.empty()) {
        answer = m_inputAnswers.front();
        m_inputAnswers.pop_front();
    }
    *cancelled = !answer.has_value();
    m_calls[index].answer = answer.value_or(QString());
    return answer.value_or(QString());
}

QString ScriptedUi::fileAnswer(UiCall call, std::deque<QString>& queue)
{
    // An empty queue yields an empty path, which the file dialogs treat as cancelled.
    const qsizetype index = record(std::move(call));
    QString answer;
    if (!queue.empty()) {
        answer = queue.front();
        queue.pop_front();
    }
    m_calls[index].answer = answer;
    return answer;
}

QString ScriptedUi::openFile(QWidget* parent, const QString& title, const QString& filter, const QString& initialDir,
                             const QString& initialFileName, int filterIndex, const QString& widestName)
{
    QStringList args{filter, initialDir, initialFileName};
    // The widest name is appended only when one is given, so args holds three or four entries.
    if (!widestName.isEmpty())
        args << widestName;
    return fileAnswer({UiCall::OpenFile, title, filterIndex, {}, args, parent, {}}, m_openFileAnswers);
}

QString ScriptedUi::saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& initialDir,
                             const QString& initialFileName)
{
    return fileAnswer({UiCall::SaveFile, title, 0, {}, {filter, initialDir, initialFileName}, parent, {}},
                      m_saveFileAnswers);
}

QString ScriptedUi::chooseFolder(QWidget* parent, const QString& title, const QString& startDir)
{
    return fileAnswer({UiCall::ChooseFolder, title, 0, {}, {startDir}, parent, {}}, m_folderAnswers);
}

bool ScriptedUi::chooseColor(QWidget* parent, int32_t* oleColor)
{
    // The preset is recorded as decimal text, or left empty when no colour pointer was passed.
    const QString preset = oleColor ? QString::number(*oleColor) : QString();
    const qsizetype index = record({UiCall::ChooseColor, {}, 0, {}, {preset}, parent, {}});
    std::optional<int32_t> answer;
    if (!m_colorAnswers.empty()) {
        answer = m_colorAnswers.front();
        m_colorAnswers.pop_front();
    }
    // A queued answer is used up even when oleColor is null. On cancel or a null pointer,
    // *oleColor is left unchanged and the recorded answer stays empty.
    if (!answer || !oleColor)
        return false;
    *oleColor = *answer;
    m_calls[index].answer = QString::number(*answer);
    return true;
}

void ScriptedUi::showHelp(const QString& helpFile) { record({UiCall::ShowHelp, helpFile, 0, {}, {}, nullptr, {}}); }

bool ScriptedUi::openDocument(const QString& path)
{
    const qsizetype index = record({UiCall::OpenDocument, path, 0, {}, {}, nullptr, {}});
    m_calls[index].answer = m_openDocumentResult ? QStringLiteral("1") : QStringLiteral("0");
    return m_openDocumentResult;
}

void ScriptedUi::beep()
{
    // The beep count is kept apart from m_calls, so clearCalls does not reset it.
    ++m_beeps;
    record({UiCall::Beep, {}, 0, {}, {}, nullptr, {}});
}

QStringList ScriptedUi::soundsPlayed() const
{
    QStringList waves;
    for (const UiCall& call : calls(UiCall::SoundPlay))
        waves << call.text;
    return waves;
}

namespace {
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

void ScriptedUi::mouseCursor(bool visible)
{
    m_pointerVisible = visible;
    record({UiCall::MouseCursor, flag(visible), 0, {}, {}, nullptr, {}});
}

void ScriptedUi::mouseCenter(QWidget* widget) { record({UiCall::MouseCenter, {}, 0, {}, {}, widget, {}}); }

bool ScriptedUi::windowAlwaysTop(QWidget* window, bool top)
{
    // Window calls always report success and record "1" as their answer.
    record({UiCall::WindowAlwaysTop, flag(top), 0, {}, {}, window, QStringLiteral("1")});
    return true;
}

bool ScriptedUi::windowToFront(QWidget* window)
{
    record({UiCall::WindowToFront, {}, 0, {}, {}, window, QStringLiteral("1")});
    return true;
}

void ScriptedUi::soundPlay(const QString& wave, int flags)
{
    record({UiCall::SoundPlay, wave, flags, {}, {}, nullptr, {}});
}

int32_t ScriptedUi::silentSoundCheck()
{
    // Returns the value set by setSilentSoundCheckResult, which is 0 unless a test changes it.
    record({UiCall::SilentSoundCheck, {}, 0, {}, {}, nullptr, QString::number(m_silentSoundCheck)});
    return m_silentSoundCheck;
}

} // namespace forms
