#pragma once
// A compose command for tests: a script that appends its arguments to a file of its own
// and exits with a chosen code. Point QUMA_MAIL_COMMAND at path() to put it in place.

#include "support/testenv.h"

#include <QFile>
#include <QList>
#include <QStringList>

namespace testsupport {

class FakeMailCommand {
public:
    // prelude: shell lines run before the arguments are recorded ("sleep 1").
    explicit FakeMailCommand(int exitCode = 0, const QString& prelude = QString())
    {
        const QString dir = freshDir(QStringLiteral("mailcommand"));
        m_path = dir + QStringLiteral("/compose");
        m_log = dir + QStringLiteral("/calls");
        const QString script = QStringLiteral("#!/bin/sh\n%1\n"
                                              "printf '\\001call\\000' >> '%2'\n"
                                              "printf '%s\\000' \"$@\" >> '%2'\n"
                                              "exit %3\n")
                                   .arg(prelude, m_log)
                                   .arg(exitCode);
        writeFile(m_path, script.toUtf8());
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path() const { return m_path; }

    // The arguments of each run, in order.
    QList<QStringList> calls() const
    {
        QList<QStringList> calls;
        if (!QFile::exists(m_log))
            return calls;
        QList<QByteArray> items = readFile(m_log).split('\0');
        // Every item ends with a terminator, so the split leaves an empty item at the end.
        if (!items.isEmpty() && items.last().isEmpty())
            items.removeLast();
        for (const QByteArray& item : items) {
            if (item == "\001call")
                calls.append(QStringList());
            else if (!calls.isEmpty())
                calls.last().append(QString::fromUtf8(item));
        }
        return calls;
    }

private:
    QString m_path;
    QString m_log;
};

} // namespace testsupport
