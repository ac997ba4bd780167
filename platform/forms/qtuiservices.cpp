/*
 * Implements the UI services with Qt's own dialogs. These are message boxes built from a decoded
 * style value with German button texts, a text prompt, non-native file and color dialogs, and
 * desktop opening of help files and documents. Each modal dialog is held by a QPointer across
 * exec(), because its parent window can be closed and delete it while it runs. The pointer is
 * checked before any result is read, and the dialog is deleted right after. RecordingUiServices
 * replaces only the message box, appending each one to a record file and answering with its
 * default; createDefaultUi picks it when QUMA_UI_SCRIPT is set.
 */
#include "forms/qtuiservices.h"

#include "forms/folderdialog.h"
#include "runtime/colors.h"
#include "runtime/datetext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QtDebug>

namespace forms {

namespace {

// Prefers the active top-level window and falls back to the active modal widget, which is null
// when there is none.
QWidget* activeWindow()
{
    if (QWidget* w = QApplication::activeWindow())
        return w;
    return QApplication::activeModalWidget();
}

// Texts for Qt's widgets: the old runtime's line break is "\r\n".
QString shownText(QString text)
{
    // The pair must be replaced before a lone CR; otherwise each CRLF would become two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Ties an old answer code to the Qt standard button whose role places it, and to the German text
// shown on it.
struct ButtonInfo {
    int answer;
    QMessageBox::StandardButton button; // for its role, which places it on the box
    const char* text;
};

// Cancel and Abort both read "Abbrechen"; each button still keeps its own answer code, so the two
// stay apart.
constexpr ButtonInfo buttonInfos[] = {
    {vbOK, QMessageBox::Ok, "OK"},
    {vbCancel, QMessageBox::Cancel, "Abbrechen"},
    {vbAbort, QMessageBox::Abort, "Abbrechen"},
    {vbRetry, QMessageBox::Retry, "Wiederholen"},
    {vbIgnore, QMessageBox::Ignore, "Ignorieren"},
    {vbYes, QMessageBox::Yes, "Ja"},
    {vbNo, QMessageBox::No, "Nein"},
};

const ButtonInfo& buttonInfo(int answer)
{
    for (const ButtonInfo& info : buttonInfos)
        if (info.answer == answer)
            return info;
    // An unknown answer code falls back to the first entry, the OK button.
    return buttonInfos[0];
}

// Qt's box makes No (or Abort) the escape button of a question without Cancel; here such a
// question is answered by its buttons only, so Esc and the close box do nothing.
class MessageBox : public QMessageBox {
public:
    MessageBox(QWidget* parent, bool escapable) : QMessageBox(parent), m_escapable(escapable) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Swallowing the cancel key sequence keeps QMessageBox from triggering its escape button.
        if (!m_escapable && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (!m_escapable) {
            // Ignoring the close event keeps the box open when its title bar's close box is used.
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_escapable;
};

QMessageBox::Icon messageIcon(int icon)
{
    switch (icon) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    // Style icons without a match, 0 among them, give a box with no icon.
    default: return QMessageBox::NoIcon;
    }
}

QString runFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& initialDir,
                      const QString& initialFileName, QFileDialog::AcceptMode mode, int filterIndex = 0,
                      const QString& widestName = QString())
{
    QString dir = initialDir;
    const QFileInfo initial(initialDir);
    // An initial directory that names a file is taken as that file's folder.
    if (initial.isFile())
        dir = initial.absolutePath();

    auto* dialog = new QFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(title);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QString nameFilter = qtFileFilter(filter);
    if (!nameFilter.isEmpty()) {
        dialog->setNameFilter(nameFilter);
        const QStringList filters = dialog->nameFilters();
        // filterIndex counts from 1: with three filters, 2 selects filters.at(1); 0 or 4 leaves
        // the dialog's own choice.
        if (filterIndex >= 1 && filterIndex <= filters.size())
            dialog->selectNameFilter(filters.at(filterIndex - 1));
    }
    if (!dir.isEmpty())
        dialog->setDirectory(dir);
    if (!initialFileName.isEmpty())
        dialog->selectFile(initialFileName);
    // fitFileDialog gets widestName when one is given, else the initial file name.
    fitFileDialog(dialog, widestName.isEmpty() ? initialFileName : widestName);

    return execFileDialog(dialog);
}

// Escapes the backslash as well as tab, CR and LF, so a field never holds the record's separator
// or line break, and unescapeField can undo it exactly.
QString escapeField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString unescapeField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        switch (text.at(++i).unicode()) {
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 'n': out += QLatin1Char('\n'); break;
        // Any other escaped character stands for itself, so a doubled backslash becomes one.
        default: out += text.at(i); break;
        }
    }
    return out;
}

} // namespace

int QtUiServices::showMessage(const QString& prompt, int style, const QString& title)
{
    const MsgBoxStyleParts parts = decodeMsgBoxStyle(style);

    // Esc and the close box work only when the style has an escape answer; otherwise a button must
    // answer the box.
    QPointer<QMessageBox> box = new MessageBox(activeWindow(), parts.escapeAnswer != 0);
    box->setWindowTitle(title);
    // Plain text keeps a prompt that looks like markup from being rendered as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setText(shownText(prompt));
    box->setIcon(messageIcon(parts.icon));

    // Each added button is paired with its answer code, since clickedButton() gives only the
    // widget.
    QList<std::pair<QAbstractButton*, int>> buttons;
    for (int answer : parts.answers) {
        const ButtonInfo& info = buttonInfo(answer);
        // The standard button's role decides where the button stands; its text is then replaced by
        // the German one.
        QPushButton* button = box->addButton(info.button);
        button->setText(QString::fromUtf8(info.text));
        buttons.append({button, answer});
        if (answer == parts.defaultAnswer)
            box->setDefaultButton(button);
        if (answer == parts.escapeAnswer)
            box->setEscapeButton(button);
    }

    box->exec();
    // If the parent window was closed during exec(), it deleted the box, the QPointer is null, and
    // the gone answer is returned.
    if (!box)
        return parts.goneAnswer;
    // goneAnswer stays the result if clickedButton() is none of the added buttons.
    int result = parts.goneAnswer;
    for (const auto& [button, answer] : buttons)
        if (button == box->clickedButton())
            result = answer;
    // Deleted at once rather than left as a child of the parent window until that window goes.
    delete box.data();
    return result;
}

QString QtUiServices::askText(const QString& prompt, const QString& title, const QString& defaultText, bool* cancelled)
{
    QPointer<QInputDialog> dialog = new QInputDialog(activeWindow());
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(title);
    dialog->setLabelText(shownText(prompt));
    dialog->setTextValue(defaultText);
    dialog->setOkButtonText(QStringLiteral("OK"));
    dialog->setCancelButtonText(QStringLiteral("Abbrechen"));

    const int answer = dialog->exec();
    *cancelled = !dialog || answer != QDialog::Accepted;
    const QString text = dialog ? dialog->textValue() : QString();
    delete dialog.data();
    // A cancelled prompt always returns an empty string, whatever was typed.
    return *cancelled ? QString() : text;
}

QString QtUiServices::openFile(QWidget* parent, const QString& title, const QString& filter, const QString& initialDir,
                               const QString& initialFileName, int filterIndex, const QString& widestName)
{
    return runFileDialog(parent, title, filter, initialDir, initialFileName, QFileDialog::AcceptOpen, filterIndex,
                         widestName);
}

QString QtUiServices::saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& initialDir,
                               const QString& initialFileName)
{
    return runFileDialog(parent, title, filter, initialDir, initialFileName, QFileDialog::AcceptSave);
}

QString QtUiServices::chooseFolder(QWidget* parent, const QString& title, const QString& startDir)
{
    return chooseFolderModal(parent, title, startDir);
}

bool QtUiServices::chooseColor(QWidget* parent, int32_t* oleColor)
{
    // With no color to read or write, nothing is asked.
    if (!oleColor)
        return false;
    QColor preset = runtime::oleColorToQColor(*oleColor);
    // An OLE value that gives no valid color starts the dialog at black.
    if (!preset.isValid())
        preset = Qt::black;

    QPointer<QColorDialog> dialog = new QColorDialog(parent);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setCurrentColor(preset);

    const int answer = dialog->exec();
    // If the dialog vanished with its parent, the caller's color is left unchanged.
    if (!dialog)
        return false;
    const QColor chosen = dialog->selectedColor();
    delete dialog.data();
    // *oleColor is written only for an accepted, valid choice; otherwise it keeps the caller's
    // value.
    if (answer != QDialog::Accepted || !chosen.isValid())
        return false;
    *oleColor = runtime::qColorToOleColor(chosen);
    return true;
}

void QtUiServices::showHelp(const QString& helpFile)
{
    // A missing help file is ignored silently; an existing one is handed to the desktop as a file
    // URL built from its absolute path.
    if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath()));
}

bool QtUiServices::openDocument(const QString& path)
{
    // An empty or missing path returns false without calling the desktop; otherwise the result is
    // the desktop's own success flag.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QDateTime QtUiServices::now() const { return runtime::naiveNow(); }

void QtUiServices::beep() { QApplication::beep(); }

RecordingUiServices::RecordingUiServices(const QString& recordFile) : m_recordFile(recordFile) {}

int RecordingUiServices::showMessage(const QString& prompt, int style, const QString& title)
{
    // Opened for each line, so the record is complete however the program ends.
    QFile file(m_recordFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Example: prompt "A", style 4 and title "T" give the line A, tab, 4, tab, T, then a line
        // feed.
        const QString line = escapeField(prompt) + QLatin1Char('\t') + QString::number(style) + QLatin1Char('\t')
                             + escapeField(title) + QLatin1Char('\n');
        file.write(line.toUtf8());
    } else {
        qWarning("QUMA_UI_SCRIPT: cannot append to %s: %s", qPrintable(m_recordFile), qPrintable(file.errorString()));
    }
    // The box is never shown; the style's default answer is returned, so a test run never waits
    // for input.
    return decodeMsgBoxStyle(style).defaultAnswer;
}

QList<RecordingUiServices::Message> RecordingUiServices::readRecord(const QString& recordFile)
{
    QList<Message> messages;
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    const QString content = QString::fromUtf8(file.readAll());
    // Empty lines are skipped; a line with fewer than three fields gets empty strings and style 0
    // for the missing ones.
    for (const QString& line : content.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        messages.append({unescapeField(fields.value(0)), fields.value(1).toInt(), unescapeField(fields.value(2))});
    }
    return messages;
}

std::unique_ptr<UiServices> createDefaultUi()
{
    const QString record = qEnvironmentVariable("QUMA_UI_SCRIPT");
    // An unset or empty variable gives the plain Qt services.
    if (!record.isEmpty())
        return std::make_unique<RecordingUiServices>(record);
    return std::make_unique<QtUiServices>();
}

void useQtUiByDefault() { setDefaultUi(&createDefaultUi); }

} // namespace forms
