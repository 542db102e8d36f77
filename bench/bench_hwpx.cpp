// HWPX reading and writing of a generated 2,000-page Korean document, beside
// a bare XML stream pass over the same section XML. Each phase runs in a
// child process of its own so that its peak memory is its own; the fastest
// of three interleaved runs of each phase is reported.
//
//   bench_hwpx [pages]          the table
//   bench_hwpx --write N FILE   child: generate N pages and write FILE
//   bench_hwpx --read FILE      child: read FILE
//   bench_hwpx --bare FILE      child: bare pass over FILE's section XML

#include "bxbenchdocument.h"

#include "doc/bxdocument.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "package/bxzip.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <sys/resource.h>

#include <cstdio>

namespace {

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

qint64 sectionBytes(const QHash<QString, QByteArray> &parts)
{
    qint64 total = 0;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("Contents/section")))
            total += it.value().size();
    }
    return total;
}

// Prints "ms peakKiB extra" for the parent to read.
int child(const QStringList &args)
{
    const QString mode = args.value(1);
    QElapsedTimer timer;
    if (mode == QLatin1String("--write")) {
        brixo::Doc::BxDocument doc = brixo::Bench::makeKoreanDocument(args.value(2).toInt());
        doc.setModified(true);
        const long before = peakKiB();
        timer.start();
        brixo::Hwpx::BxHwpxWriter writer;
        if (!writer.write(doc, args.value(3))) {
            std::fprintf(stderr, "%s\n", qPrintable(writer.lastError()));
            return 1;
        }
        std::printf("%lld %ld %ld\n", timer.elapsed(), peakKiB(), before);
        return 0;
    }
    if (mode == QLatin1String("--read")) {
        timer.start();
        brixo::Hwpx::BxHwpxParser parser;
        const std::optional<brixo::Doc::BxDocument> doc = parser.open(args.value(2));
        if (!doc) {
            std::fprintf(stderr, "%s\n", qPrintable(parser.lastError()));
            return 1;
        }
        std::printf("%lld %ld %d\n", timer.elapsed(), peakKiB(), doc->section(0) ? doc->section(0)->blockCount() : 0);
        return 0;
    }
    if (mode == QLatin1String("--bare")) {
        // The package is unpacked as the reader does it, then every token of
        // every section is read once.
        timer.start();
        QHash<QString, QByteArray> parts;
        if (!brixo::Doc::extractZipToMemory(args.value(2), &parts))
            return 1;
        qint64 tokens = 0;
        for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
            if (!it.key().startsWith(QLatin1String("Contents/section")))
                continue;
            QXmlStreamReader reader(it.value());
            while (!reader.atEnd()) {
                reader.readNext();
                ++tokens;
            }
        }
        std::printf("%lld %ld %lld\n", timer.elapsed(), peakKiB(), sectionBytes(parts));
        return 0;
    }
    return 2;
}

struct Result
{
    qint64 ms = -1;
    long peak = 0;
    qint64 extra = 0;
};

Result runChild(const QStringList &args)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), args);
    process.waitForFinished(-1);
    Result result;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (process.exitCode() != 0 || fields.size() < 3) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.join(u' ')),
                     process.readAllStandardError().constData());
        return result;
    }
    result.ms = fields.at(0).toLongLong();
    result.peak = fields.at(1).toLong();
    result.extra = fields.at(2).toLongLong();
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args.at(1).startsWith(QLatin1String("--")))
        return child(args);
    const int pages = args.size() > 1 ? args.at(1).toInt() : 2000;
    QTemporaryDir temp;
    const QString file = temp.filePath(QStringLiteral("bench.hwpx"));

    // Each phase runs three times, interleaved, and its fastest run counts:
    // the machine may be busy with other work.
    Result write, bare, read;
    const auto best = [](Result &kept, const Result &run) {
        if (kept.ms < 0 || (run.ms >= 0 && run.ms < kept.ms))
            kept = run;
    };
    for (int round = 0; round < 3; ++round) {
        best(write, runChild({QStringLiteral("--write"), QString::number(pages), file}));
        best(bare, runChild({QStringLiteral("--bare"), file}));
        best(read, runChild({QStringLiteral("--read"), file}));
    }
    if (write.ms < 0 || bare.ms < 0 || read.ms < 0)
        return 1;
    const double xmlMiB = bare.extra / 1048576.0;
    std::printf("HWPX, %d generated pages, %.1f MiB of section XML\n", pages, xmlMiB);
    std::printf("%-34s %10s %14s %10s\n", "phase", "ms", "peak MiB", "target");
    std::printf("%-34s %10lld %14.1f %10s\n", "bare QXmlStreamReader pass", bare.ms,
                bare.peak / 1024.0, "");
    std::printf("%-34s %10lld %14.1f %10s\n", "read (BxHwpxParser::open)", read.ms,
                read.peak / 1024.0, read.ms <= 2 * bare.ms ? "ok" : "MISSED");
    std::printf("%-34s %10lld %14.1f %10s\n", "write (BxHwpxWriter::write)", write.ms,
                write.peak / 1024.0, write.ms <= 2 * read.ms ? "ok" : "MISSED");
    std::printf("%-34s %10.2f\n", "read / bare pass", double(read.ms) / qMax<qint64>(bare.ms, 1));
    std::printf("%-34s %10.2f\n", "write / read", double(write.ms) / qMax<qint64>(read.ms, 1));
    std::printf("%-34s %10.2f %10s\n", "read peak / section XML", read.peak / 1024.0 / qMax(xmlMiB, 0.001),
                read.peak / 1024.0 <= 8 * xmlMiB ? "ok" : "MISSED");
    std::printf("%-34s %10.2f\n", "write peak (model incl.) / XML", write.peak / 1024.0 / qMax(xmlMiB, 0.001));
    std::printf("%-34s %14.1f\n", "write: model before writing (MiB)", write.extra / 1024.0);
    return 0;
}
