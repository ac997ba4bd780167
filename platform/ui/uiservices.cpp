/*
 * Holds the parts shared by every UI service. decodeMsgBoxStyle splits a message box style into
 * buttons, icon and answers, and qtFileFilter rewrites bar-separated filters into Qt's form. Two
 * process-wide slots are kept: the desktop tools that the default pointer, window and sound
 * methods forward to, and the current UiServices that ui() returns, built on first use from the
 * default factory. msgBox and inputBox supply the title before calling the protected hooks.
 */
#include "ui/uiservices.h"

#include <QRegularExpression>
#include <QStringList>

namespace forms {

QString appTitle() { return QStringLiteral("QUMA"); }

MsgBoxStyleParts decodeMsgBoxStyle(int style)
{
    MsgBoxStyleParts parts;
    // The low three bits select the button set; any value not listed gets OK alone.
    switch (style & 0x7) {
    case vbOKCancel:
        parts.answers = {vbOK, vbCancel};
        parts.escapeAnswer = vbCancel;
        break;
    case vbAbortRetryIgnore:
        parts.answers = {vbAbort, vbRetry, vbIgnore};
        // An escapeAnswer of 0 means Escape does nothing. goneAnswer is what a closed box yields
        // here: Abort, or No for vbYesNo.
        parts.escapeAnswer = 0;
        parts.goneAnswer = vbAbort;
        break;
    case vbYesNoCancel:
        parts.answers = {vbYes, vbNo, vbCancel};
        parts.escapeAnswer = vbCancel;
        break;
    case vbYesNo:
        parts.answers = {vbYes, vbNo};
        parts.escapeAnswer = 0;
        parts.goneAnswer = vbNo;
        break;
    case vbRetryCancel:
        parts.answers = {vbRetry, vbCancel};
        parts.escapeAnswer = vbCancel;
        break;
    default:
        parts.answers = {vbOK};
        parts.escapeAnswer = vbOK;
        break;
    }

    // Where Escape has an answer, closing the box gives that same answer.
    if (parts.escapeAnswer)
        parts.goneAnswer = parts.escapeAnswer;

    switch (style & 0xF0) {
    case vbCritical:
    case vbQuestion:
    case vbExclamation:
    case vbInformation: parts.icon = style & 0xF0; break;
    default: parts.icon = 0; break;
    }

    // Bits 8 and 9 choose the default button by position. For example, 0x100 with vbYesNoCancel
    // gives index 1, which is vbNo. An index past the last button, such as 0x200 with vbOKCancel,
    // falls back to the first button.
    const int defaultIndex = (style & 0x300) >> 8;
    parts.defaultAnswer = parts.answers.value(defaultIndex, parts.answers.first());
    return parts;
}

namespace {
QStringList patternList(const QString& patterns)
{
    // Splits on semicolons and whitespace and drops empty pieces, so "*.txt; *.csv" gives "*.txt"
    // and "*.csv".
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    return patterns.split(separators, Qt::SkipEmptyParts);
}
} // namespace

QString qtFileFilter(const QString& oldFilter)
{
    // A filter without a bar is returned unchanged, taken to be in Qt form already.
    if (!oldFilter.contains(QLatin1Char('|')))
        return oldFilter;

    const QStringList items = oldFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Items are read in description and pattern pairs; a trailing description without patterns
    // gets an empty list from value(). For example, "Text (*.txt)|*.txt|All|*.*" becomes "Text
    // (*.txt);;All (*)".
    for (qsizetype i = 0; i < items.size(); i += 2) {
        QString description = items.at(i).trimmed();
        const QStringList oldPatterns = patternList(items.value(i + 1));
        // A description without patterns becomes a filter entry by itself.
        if (oldPatterns.isEmpty()) {
            if (!description.isEmpty())
                filters << description;
            continue;
        }
        // The old "*.*" is every file; in Qt that is "*" ("*.*" wants a dot).
        QStringList patterns;
        for (const QString& p : oldPatterns)
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);

        // Qt takes the patterns from the description's last parentheses, so a description
        // that already names the same patterns there gets them in Qt's form instead of twice.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (description.endsWith(QLatin1Char(')')) && open >= 0
            && patternList(description.mid(open + 1, description.size() - open - 2)) == oldPatterns)
            description = description.left(open).trimmed();

        const QString list = patterns.join(QLatin1Char(' '));
        filters << (description.isEmpty() ? list : description + QStringLiteral(" (") + list + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

DesktopTools::~DesktopTools() = default;

namespace {
std::unique_ptr<DesktopTools>& installedTools()
{
    static std::unique_ptr<DesktopTools> tools;
    return tools;
}
} // namespace

std::unique_ptr<DesktopTools> setDesktopTools(std::unique_ptr<DesktopTools> tools)
{
    // The previous tools are returned so the caller can put them back; passing null uninstalls
    // them.
    std::swap(installedTools(), tools);
    return tools;
}

UiServices::~UiServices() = default;

void UiServices::mouseCursor(bool visible)
{
    // When no tools are installed, pointer and sound calls do nothing, window calls return false
    // and silentSoundCheck returns 0.
    if (DesktopTools* tools = installedTools().get())
        tools->mouseCursor(visible);
}

void UiServices::mouseCenter(QWidget* widget)
{
    if (DesktopTools* tools = installedTools().get())
        tools->mouseCenter(widget);
}

bool UiServices::windowAlwaysTop(QWidget* window, bool top)
{
    DesktopTools* tools = installedTools().get();
    return tools && tools->windowAlwaysTop(window, top);
}

bool UiServices::windowToFront(QWidget* window)
{
    DesktopTools* tools = installedTools().get();
    return tools && tools->windowToFront(window);
}

void UiServices::soundPlay(const QString& wave, int flags)
{
    if (DesktopTools* tools = installedTools().get())
        tools->soundPlay(wave, flags);
}

int32_t UiServices::silentSoundCheck()
{
    DesktopTools* tools = installedTools().get();
    return tools ? tools->silentSoundCheck() : 0;
}

int UiServices::msgBox(const QString& prompt, int style, const QString& title)
{
    return showMessage(prompt, style, title.isEmpty() ? appTitle() : title);
}

QString UiServices::inputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* cancelled)
{
    bool wasCancelled = false;
    const QString text = askText(prompt, title.isEmpty() ? appTitle() : title, defaultText, &wasCancelled);
    if (cancelled)
        *cancelled = wasCancelled;
    // A cancelled box returns a null string whatever text the hook gave, and the cancelled flag is
    // written only when a pointer is passed.
    return wasCancelled ? QString() : text;
}

namespace {
std::unique_ptr<UiServices>& current()
{
    static std::unique_ptr<UiServices> services;
    return services;
}

UiFactory& defaultFactory()
{
    static UiFactory factory = nullptr;
    return factory;
}
} // namespace

void setDefaultUi(UiFactory factory) { defaultFactory() = factory; }

UiServices& ui()
{
    auto& services = current();
    if (!services) {
        // The first call with nothing installed builds the services from the default factory; with
        // no factory set, qFatal ends the program.
        if (!defaultFactory())
            qFatal("forms::ui(): no UI services installed and no default set");
        services = defaultFactory()();
    }
    return *services;
}

std::unique_ptr<UiServices> setUi(std::unique_ptr<UiServices> services)
{
    // The previous services are returned. Setting null makes the next ui() call build new services
    // from the default factory.
    return std::exchange(current(), std::move(services));
}

} // namespace forms
