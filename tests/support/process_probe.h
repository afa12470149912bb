#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantelo::test {

// Whether the process has ended: no longer listed, or a zombie waiting for
// its parent to collect it (it runs no more).
inline bool processHasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    return nameEnd < 0 || text.mid(nameEnd + 2, 1) == "Z";
}

// The pids a hanging fake wrote to its pid file ("PID CHILD" per line).
inline QList<qint64> recordedPids(const QString &path)
{
    QFile file(path);
    QList<qint64> pids;
    if (!file.open(QIODevice::ReadOnly))
        return pids;
    for (const QByteArray &word : file.readAll().simplified().split(' ')) {
        bool ok = false;
        const qint64 pid = word.toLongLong(&ok);
        if (ok)
            pids << pid;
    }
    return pids;
}

inline bool allEnded(const QList<qint64> &pids)
{
    for (qint64 pid : pids) {
        if (!processHasEnded(pid))
            return false;
    }
    return true;
}

} // namespace vantelo::test
