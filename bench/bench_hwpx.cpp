// HWPX reading and writing of a generated 2,000-page Korean document, beside
// a bare XML stream pass over the same section XML, and the size of the
// model's records. Each phase runs in a child process of its own so that its
// peak memory is its own; the fastest of three interleaved runs of each phase
// is reported.
//
//   bench_hwpx [pages]          the tables
//   bench_hwpx --write N FILE   child: generate N pages and write FILE
//   bench_hwpx --read FILE      child: read FILE
//   bench_hwpx --bare FILE      child: bare pass over FILE's section XML
//   bench_hwpx --records        child: record sizes, static and measured

#include "bxbenchdocument.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxrun.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "package/bxzip.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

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

// Bytes the heap holds in use now, large blocks mapped on their own included.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// Heap bytes per record of `count` records that `make` builds and keeps.
template <typename Make>
double measuredBytes(int count, Make make)
{
    const qint64 before = heapInUse();
    auto kept = make(count);
    const qint64 after = heapInUse();
    return double(after - before) / count;
}

// The records as a reader builds them: formats taken from the file's own
// tables of formats, so that one format stands for many records.
int records()
{
    using namespace brixo::Doc;
    constexpr int Count = 20000;
    BxParaFormat paraShape;
    paraShape.alignment = 3;
    paraShape.lineSpacingMode = 4;
    paraShape.lineSpacingValue = 1.6;
    BxCharFormat charShape;
    charShape.fontFamily = QStringLiteral("함초롬바탕");
    charShape.latinFontFamily = QStringLiteral("함초롬바탕");
    charShape.fontSize = 10.0;
    const QString text = QStringLiteral("대한민국의 모든 국민은 법 앞에 평등하다.");
    // One entry of a reader's table of formats each.
    const BxShared<BxParaFormat> paraEntry(paraShape);
    const BxShared<BxCharFormat> charEntry(charShape);

    const double paragraphBytes = measuredBytes(Count, [&](int n) {
        std::vector<std::unique_ptr<BxParagraph>> list;
        list.reserve(n);
        for (int i = 0; i < n; ++i) {
            auto paragraph = std::make_unique<BxParagraph>();
            paragraph->paraFormat = paraEntry;
            list.push_back(std::move(paragraph));
        }
        return list;
    });
    // Runs share their text, so that only the record itself is counted.
    const double runBytes = measuredBytes(Count, [&](int n) {
        QList<BxRun> runs;
        runs.reserve(n);
        for (int i = 0; i < n; ++i) {
            BxRun run;
            run.text = text;
            run.charFormat = charEntry;
            runs.append(std::move(run));
        }
        return runs;
    });
    const double cellBytes = measuredBytes(Count, [&](int n) {
        std::vector<BxTableCell> cells;
        cells.reserve(n);
        for (int i = 0; i < n; ++i) {
            BxTableCell cell;
            auto paragraph = std::make_unique<BxParagraph>();
            paragraph->paraFormat = paraEntry;
            cell.blocks.push_back(std::move(paragraph));
            cells.push_back(std::move(cell));
        }
        return cells;
    });
    std::printf("%zu %zu %zu %zu %zu %zu %.0f %.0f %.0f\n", sizeof(BxParagraph), sizeof(BxBlock),
                sizeof(BxRun), sizeof(BxTableCell), sizeof(BxParaFormat), sizeof(BxCharFormat),
                paragraphBytes, runBytes, cellBytes);
    return 0;
}

// Prints "ms peakKiB extra" for the parent to read.
int child(const QStringList &args)
{
    const QString mode = args.value(1);
    if (mode == QLatin1String("--records"))
        return records();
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
        const qint64 heapBefore = heapInUse();
        timer.start();
        brixo::Hwpx::BxHwpxParser parser;
        const std::optional<brixo::Doc::BxDocument> doc = parser.open(args.value(2));
        if (!doc) {
            std::fprintf(stderr, "%s\n", qPrintable(parser.lastError()));
            return 1;
        }
        const qint64 ms = timer.elapsed();
        // The heap the document holds once read, in KiB.
        std::printf("%lld %ld %lld\n", ms, peakKiB(), (heapInUse() - heapBefore) / 1024);
        return 0;
    }
    if (mode == QLatin1String("--bare")) {
        // The package is unpacked as the reader does it, then every token of
        // every section is read once, through a device as the reader reads.
        timer.start();
        QHash<QString, QByteArray> parts;
        if (!brixo::Doc::extractZipToMemory(args.value(2), &parts))
            return 1;
        qint64 tokens = 0;
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            if (!it.key().startsWith(QLatin1String("Contents/section")))
                continue;
            QBuffer device(&it.value());
            device.open(QIODevice::ReadOnly);
            QXmlStreamReader reader(&device);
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
    std::printf("%-34s %10.2f %10s\n", "read / bare pass", double(read.ms) / qMax<qint64>(bare.ms, 1),
                read.ms <= 2 * bare.ms ? "ok" : "MISSED");
    std::printf("%-34s %10.2f\n", "write / read", double(write.ms) / qMax<qint64>(read.ms, 1));
    std::printf("%-34s %10.2f %10s\n", "read peak / section XML", read.peak / 1024.0 / qMax(xmlMiB, 0.001),
                read.peak / 1024.0 <= 4 * xmlMiB ? "ok" : "MISSED");
    std::printf("%-34s %14.1f\n", "read: document held (MiB)", read.extra / 1024.0);
    std::printf("%-34s %10.2f\n", "write peak (model incl.) / XML", write.peak / 1024.0 / qMax(xmlMiB, 0.001));
    std::printf("%-34s %14.1f\n", "write: model before writing (MiB)", write.extra / 1024.0);

    QProcess sizes;
    sizes.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--records")});
    sizes.waitForFinished(-1);
    const QList<QByteArray> fields = sizes.readAllStandardOutput().trimmed().split(' ');
    if (sizes.exitCode() != 0 || fields.size() < 9)
        return 1;
    // Measured bytes count what the heap holds for each record, its share
    // of the list that keeps it included; a run's text is shared.
    std::printf("\n%-34s %10s %14s %10s\n", "record", "sizeof", "bytes each", "target");
    std::printf("%-34s %10s %14s\n", "paragraph (empty)", fields.at(0).constData(),
                fields.at(6).constData());
    std::printf("%-34s %10s\n", "  its block part", fields.at(1).constData());
    std::printf("%-34s %10s %14s\n", "run (short text)", fields.at(2).constData(),
                fields.at(7).constData());
    std::printf("%-34s %10s %14s %10s\n", "table cell with empty paragraph", fields.at(3).constData(),
                fields.at(8).constData(), fields.at(8).toDouble() < 1024 ? "ok" : "MISSED");
    std::printf("%-34s %10s\n", "paragraph format", fields.at(4).constData());
    std::printf("%-34s %10s\n", "character format", fields.at(5).constData());
    return 0;
}
