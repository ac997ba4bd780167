#include "mail/mailcomposer.h"

#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

namespace mail {

namespace {

const char* const commandVariable = "QUMA_MAIL_COMMAND";

// The program to start, "" when there is none that can be run.
QString resolveProgram(const QString& command)
{
    if (command.isEmpty())
        return QString();
    if (command.contains(QLatin1Char('/'))) {
        const QFileInfo info(command);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(command);
}

ComposeResult notStarted(const QString& command)
{
    return {ComposeResult::NotStarted, 0,
            QStringLiteral("Das Mailprogramm \"%1\" konnte nicht gestartet werden").arg(command)};
}

} // namespace

MailComposer::MailComposer()
    : m_command(qEnvironmentVariable(commandVariable))
{
    if (m_command.isEmpty())
        m_command = QStringLiteral("xdg-email");
}

MailComposer::MailComposer(const QString& command)
    : m_command(command)
{
}

bool MailComposer::isAvailable() const
{
    return !resolveProgram(m_command).isEmpty();
}

QStringList MailComposer::arguments(const Message& message)
{
    QStringList args{QStringLiteral("--utf8")};
    // xdg-email refuses an empty option value as a syntax error.
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty()) {
        // Mail clients show a carriage return as a line break of its own.
        QString body = message.body;
        body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        args << QStringLiteral("--body") << body;
    }
    for (const QString& file : message.attachments)
        args << QStringLiteral("--attach") << file;
    args << message.recipient;
    return args;
}

bool MailComposer::isValidRecipient(const QString& recipient)
{
    const qsizetype at = recipient.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == recipient.size() - 1)
        return false;
    if (recipient.startsWith(QLatin1Char('-'))
        || recipient.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return false;
    for (const QChar c : recipient) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString MailComposer::exitCodeDescription(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Fehler in der Befehlszeile des Mailprogramms");
    case 2:
        return QStringLiteral("Eine anzuhängende Datei existiert nicht");
    case 3:
        return QStringLiteral("Ein benötigtes Programm wurde nicht gefunden");
    case 4:
        return QStringLiteral("Das Öffnen des Mailprogramms ist fehlgeschlagen");
    case 5:
        return QStringLiteral("Keine Leseberechtigung für eine anzuhängende Datei");
    default:
        return QStringLiteral("Unbekannter Fehler des Mailprogramms");
    }
}

ComposeResult MailComposer::compose(const Message& message) const
{
    if (!isValidRecipient(message.recipient))
        return {ComposeResult::RecipientRefused, 0, QString()};

    const QString program = resolveProgram(m_command);
    if (program.isEmpty())
        return notStarted(m_command);

    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments(message));
    // The command's own diagnostics go where ours go; nothing is read from it.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(m_timeout))
        return notStarted(m_command);

    if (!process->waitForFinished(m_timeout) && process->state() != QProcess::NotRunning) {
        // A client in the foreground: ending the process would throw away what the user
        // is writing. It is left to finish on its own; should the program end first, the
        // object is never destroyed, so the client is not killed with it.
        QProcess* running = process.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return {ComposeResult::Composed, 0, QString()};
    }

    if (process->exitStatus() == QProcess::CrashExit)
        return {ComposeResult::Failed, 4, exitCodeDescription(4)};
    const int code = process->exitCode();
    if (code != 0)
        return {ComposeResult::Failed, code, exitCodeDescription(code)};
    return {ComposeResult::Composed, 0, QString()};
}

} // namespace mail
