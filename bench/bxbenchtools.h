#pragma once

// Small measuring helpers the benchmarks share: the time one piece of work
// takes, the process's peak memory, and the rows of the format tables.

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <functional>

namespace brixo::Bench {

// Milliseconds `work` takes.
inline double timedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Peak resident memory so far of this process, or of the process `pid`, in
// MiB (0 where unknown).
inline double peakMemoryMiB(qint64 pid = 0)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid)
                         : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// The heading of a format table: format, pages, write and read time, size.
inline void printFormatHeader(QTextStream &out)
{
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("format"), -10)
               .arg(QStringLiteral("pages"), 6)
               .arg(QStringLiteral("write ms"), 10)
               .arg(QStringLiteral("read ms"), 10)
               .arg(QStringLiteral("KiB"), 8);
}

inline void printFormatRow(QTextStream &out, const char *format, int pages, double writeMs,
                           double readMs, qint64 bytes)
{
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QLatin1String(format), -10)
               .arg(pages, 6)
               .arg(writeMs, 10, 'f', 1)
               .arg(readMs, 10, 'f', 1)
               .arg(bytes / 1024, 8);
}

} // namespace brixo::Bench
