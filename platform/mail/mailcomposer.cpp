#include "mail/mailcomposer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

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

// Reaps a child that outlived the wait once it ends, so it leaves no zombie; should this
// program end first, the system takes the child over and it runs on.
void reapWhenDone(pid_t pid)
{
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The wait status of pid once it has ended; nothing when it still runs after timeoutMs.
std::optional<int> waitForEnd(pid_t pid, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // A process descriptor wakes the wait as the process ends; without one, look now and then.
#ifdef SYS_pidfd_open
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
#else
    const int pidfd = -1;
#endif
    std::optional<int> ended;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            ended = status;
            break;
        }
        if (done < 0 && errno != EINTR) {
            ended = 0; // reaped by someone else: it has ended, how is not known
            break;
        }
        if (deadline.hasExpired())
            break;
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, int(std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max())));
        } else {
            ::usleep(10000);
        }
    }
    if (pidfd >= 0)
        ::close(pidfd);
    return ended;
}

struct Run {
    enum State { NotStarted, Ended, StillRunning };
    State state = NotStarted;
    int status = 0; // Ended: the wait status
};

// Starts program with the arguments, without a shell, on our output channels and with no
// input, and waits for it at most timeoutMs. One still running then is left to run.
Run runCommand(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QList<QByteArray> encoded{QFile::encodeName(program)};
    for (const QString& a : arguments)
        encoded.append(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : encoded)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The client starts with default signal handling and nothing blocked.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return {};

    if (const std::optional<int> status = waitForEnd(pid, timeoutMs))
        return {Run::Ended, *status};
    reapWhenDone(pid);
    return {Run::StillRunning};
}

ComposeResult notStarted(const QString& command)
{
    return {ComposeResult::NotStarted, 0,
            QStringLiteral("Das Mailprogramm \"%1\" konnte nicht gestartet werden").arg(command)};
}

} // namespace

MailComposer::MailComposer() : m_command(qEnvironmentVariable(commandVariable))
{
    if (m_command.isEmpty())
        m_command = QStringLiteral("xdg-email");
}

MailComposer::MailComposer(const QString& command) : m_command(command) {}

bool MailComposer::isAvailable() const { return !resolveProgram(m_command).isEmpty(); }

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
    if (recipient.startsWith(QLatin1Char('-')) || recipient.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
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
    case 1: return QStringLiteral("Fehler in der Befehlszeile des Mailprogramms");
    case 2: return QStringLiteral("Eine anzuhängende Datei existiert nicht");
    case 3: return QStringLiteral("Ein benötigtes Programm wurde nicht gefunden");
    case 4: return QStringLiteral("Das Öffnen des Mailprogramms ist fehlgeschlagen");
    case 5: return QStringLiteral("Keine Leseberechtigung für eine anzuhängende Datei");
    default: return QStringLiteral("Unbekannter Fehler des Mailprogramms");
    }
}

ComposeResult MailComposer::compose(const Message& message) const
{
    if (!isValidRecipient(message.recipient))
        return {ComposeResult::RecipientRefused, 0, QString()};

    const QString program = resolveProgram(m_command);
    if (program.isEmpty())
        return notStarted(m_command);

    const Run run = runCommand(program, arguments(message), m_timeout);
    if (run.state == Run::NotStarted)
        return notStarted(m_command);
    if (run.state == Run::StillRunning) {
        // A client in the foreground: ending it would throw away what the user is writing.
        // It goes on by itself, also past the end of this program.
        return {ComposeResult::Composed, 0, QString()};
    }

    if (WIFSIGNALED(run.status))
        return {ComposeResult::Failed, 4, exitCodeDescription(4)};
    const int code = WEXITSTATUS(run.status);
    if (code != 0)
        return {ComposeResult::Failed, code, exitCodeDescription(code)};
    return {ComposeResult::Composed, 0, QString()};
}

} // namespace mail
