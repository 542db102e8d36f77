#pragma once

// Small measuring helpers the benchmarks share: the time one piece of work
// takes, the process's peak memory, and the rows of the format tables.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTextStream>
#include <QXmlStreamReader>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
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

// Resident memory of this process now, in KiB (0 where unknown).
inline long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Starts the process's peak resident memory again from what it holds now,
// so that the next peak is that of the work that follows.
inline void restartPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Processor time this process has used so far, user and system, in ms.
inline double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Bytes the heap holds in use now, large blocks mapped on their own included.
inline qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// A bare stream pass over `xml`: every token read once, through a device as
// the readers read, and nothing built. Returns the count of tokens.
inline qint64 bareXmlPass(QByteArray xml)
{
    QBuffer device(&xml);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&device);
    qint64 tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        ++tokens;
    }
    return tokens;
}

// One read of a document set beside a bare stream pass over the same XML in
// the same process: times on the clock and in processor time (which a busy
// machine disturbs less), the read's peak memory and the heap the document
// holds once read. The read's peak is what the process held at its peak
// beyond what it held before the read (the program itself: libraries, the
// bare pass's input); the whole process's peak is kept beside it.
struct ReadFigures
{
    double ms = -1;
    double cpuMs = -1;
    double bareMs = -1;
    double bareCpuMs = -1;
    long peakKiB = 0;
    long processPeakKiB = 0;
    qint64 heldKiB = 0;
    qint64 xmlBytes = 0;

    double ratio() const { return cpuMs / qMax(bareCpuMs, 0.1); }
    double wallRatio() const { return ms / qMax(bareMs, 0.1); }
};

// In a child process: runs `read` (which returns the document, or nothing on
// failure), drops the document, then `xmlParts` (which returns the parts the
// bare pass reads), and prints the figures for the parent. The read comes
// first, so that the peak is its own.
template <typename Read, typename XmlParts>
int measureRead(Read read, XmlParts xmlParts)
{
    ReadFigures f;
    restartPeakMemory();
    const long residentBefore = residentKiB();
    const qint64 heapBefore = heapInUse();
    double cpu = cpuMs();
    QElapsedTimer timer;
    timer.start();
    {
        auto document = read();
        if (!document)
            return 1;
        f.ms = timer.nsecsElapsed() / 1e6;
        f.cpuMs = cpuMs() - cpu;
        f.processPeakKiB = long(peakMemoryMiB() * 1024);
        f.peakKiB = f.processPeakKiB - residentBefore;
        f.heldKiB = (heapInUse() - heapBefore) / 1024;
    }
    const QList<QByteArray> parts = xmlParts();
    cpu = cpuMs();
    timer.start();
    for (const QByteArray &part : parts) {
        bareXmlPass(part);
        f.xmlBytes += part.size();
    }
    f.bareMs = timer.nsecsElapsed() / 1e6;
    f.bareCpuMs = cpuMs() - cpu;
    std::printf("%.1f %.1f %.1f %.1f %ld %lld %lld %ld\n", f.ms, f.cpuMs, f.bareMs, f.bareCpuMs,
                f.peakKiB, f.heldKiB, f.xmlBytes, f.processPeakKiB);
    return 0;
}

// In the parent: runs this program with `args` (a child that calls
// measureRead) and reads its figures; ms stays -1 on failure.
inline ReadFigures runReadChild(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(-1);
    ReadFigures f;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (process.exitCode() != 0 || fields.size() < 8) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.join(u' ')),
                     process.readAllStandardError().constData());
        return f;
    }
    f.ms = fields.at(0).toDouble();
    f.cpuMs = fields.at(1).toDouble();
    f.bareMs = fields.at(2).toDouble();
    f.bareCpuMs = fields.at(3).toDouble();
    f.peakKiB = fields.at(4).toLong();
    f.heldKiB = fields.at(5).toLongLong();
    f.xmlBytes = fields.at(6).toLongLong();
    f.processPeakKiB = fields.at(7).toLong();
    return f;
}

inline const char *verdict(bool met)
{
    return met ? "ok" : "MISSED";
}

// What a read may cost: its processor time against the bare pass, its peak
// and the document it holds against the XML.
struct ReadTargets
{
    double read = 2.5;
    double peak = 3.0;
    double held = 1.5;
};

// Runs the read child five times and prints the read against the bare pass:
// the run with the smallest processor-time ratio counts, with its peak and
// the document it held; on the clock, the best ratio of the five. Returns
// the run that counts.
inline ReadFigures printReadFigures(const QString &title, const char *reader,
                                    const QString &program, const QStringList &args,
                                    const ReadTargets &targets = {})
{
    ReadFigures best;
    double bestWall = -1;
    for (int round = 0; round < 5; ++round) {
        const ReadFigures run = runReadChild(program, args);
        if (run.ms < 0)
            return run;
        if (best.ms < 0 || run.ratio() < best.ratio())
            best = run;
        if (bestWall < 0 || run.wallRatio() < bestWall)
            bestWall = run.wallRatio();
    }
    const double xmlMiB = qMax(best.xmlBytes / 1048576.0, 0.001);
    const double peakRatio = best.peakKiB / 1024.0 / xmlMiB;
    const double heldRatio = best.heldKiB / 1024.0 / xmlMiB;
    std::printf("%s, %.1f MiB of XML\n", qPrintable(title), best.xmlBytes / 1048576.0);
    std::printf("%-40s %10s %10s %10s\n", "", "figure", "ratio", "target");
    std::printf("%-40s %10.0f\n", "bare QXmlStreamReader pass (cpu ms)", best.bareCpuMs);
    std::printf("%-40s %10.0f %10.2f %10s\n", qPrintable(QStringLiteral("read, %1 (cpu ms)").arg(QLatin1String(reader))),
                best.cpuMs, best.ratio(), verdict(best.ratio() <= targets.read));
    std::printf("%-40s %10.0f %10.2f %10s\n", "  on the clock (ms; best ratio of 5)", best.ms, bestWall,
                verdict(bestWall <= targets.read));
    std::printf("%-40s %10.1f %10.2f %10s\n", "read peak (MiB) / XML", best.peakKiB / 1024.0,
                peakRatio, verdict(peakRatio <= targets.peak));
    std::printf("%-40s %10.1f\n", "  whole process at its peak (MiB)", best.processPeakKiB / 1024.0);
    std::printf("%-40s %10.1f %10.2f %10s\n", "document held (MiB) / XML", best.heldKiB / 1024.0,
                heldRatio, verdict(heldRatio <= targets.held));
    return best;
}

// The file of `folder` (of the names `pattern` matches) whose parts that
// `isXml` picks hold the most bytes, by `unpack`; empty when there is none.
template <typename Unpack>
QString largestDocument(const QString &folder, const QString &pattern,
                        const std::function<bool(const QString &)> &isXml, Unpack unpack)
{
    const QDir dir(folder);
    QString largest;
    qint64 largestBytes = 0;
    for (const QString &name : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
        QHash<QString, QByteArray> parts;
        if (!unpack(dir.filePath(name), &parts))
            continue;
        qint64 bytes = 0;
        for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
            if (isXml(it.key()))
                bytes += it.value().size();
        }
        if (bytes > largestBytes) {
            largestBytes = bytes;
            largest = dir.filePath(name);
        }
    }
    return largest;
}

// Writes to `target` the package `source` with the body of each part that
// `isBody` picks repeated until those parts hold about `bytes` together.
// The body is what stands between the end of the part's `open` tag and
// `close` (its last occurrence). Returns the bytes of the chosen parts, or
// 0 on failure.
template <typename Unpack, typename Pack>
qint64 writeRepeatedPackage(const QString &source, const QString &target, qint64 bytes,
                            const std::function<bool(const QString &)> &isBody,
                            const QByteArray &open, const QByteArray &close, Unpack unpack,
                            Pack pack)
{
    QHash<QString, QByteArray> parts;
    if (!unpack(source, &parts))
        return 0;
    qint64 bodyBytes = 0;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (isBody(it.key()))
            bodyBytes += it.value().size();
    }
    if (bodyBytes == 0)
        return 0;
    const qint64 times = qMax<qint64>(1, bytes / bodyBytes);
    qint64 written = 0;
    QDir folder(target + QStringLiteral(".parts"));
    folder.removeRecursively();
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        QByteArray data = it.value();
        if (isBody(it.key())) {
            const qsizetype openAt = data.indexOf(open);
            const qsizetype from = openAt < 0 ? -1 : data.indexOf('>', openAt) + 1;
            const qsizetype to = data.lastIndexOf(close);
            if (from > 0 && to >= from) {
                const QByteArray body = data.mid(from, to - from);
                QByteArray repeated = data.left(from);
                repeated.reserve(data.size() + body.size() * (times - 1));
                for (qint64 i = 0; i < times; ++i)
                    repeated += body;
                repeated += data.mid(to);
                data = repeated;
            }
            written += data.size();
        }
        const QString path = folder.filePath(it.key());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return 0;
    }
    const bool packed = pack(folder.path(), target);
    folder.removeRecursively();
    return packed ? written : 0;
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
