// HWPX reading and writing of a generated 2,000-page Korean document and of
// the largest corpus document repeated to about 50 MB of section XML. Each
// read is set beside a bare XML stream pass over the same section bytes in
// the same process, so that the ratio holds on a busy machine; its peak
// memory and the model it holds are set beside the section XML. Each phase
// runs in a child process of its own so that its peak memory is its own.
// Last, the size of the model's records.
//
//   bench_hwpx [pages]                the tables
//   bench_hwpx --write N FILE         child: generate N pages and write FILE
//   bench_hwpx --read FILE            child: read FILE, then the bare pass
//   bench_hwpx --repeat SRC FILE MB   child: SRC's sections repeated to MB
//   bench_hwpx --records              child: record sizes, static and measured

#include "bxbenchdocument.h"
#include "bxbenchtools.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxrun.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "package/bxzip.h"

#include <QDir>
#include <QFileInfo>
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

// Reading the section XML into the full model, the source kept for the
// edited save included: at most 1.3 times the processor time of the bare
// pass, its peak at most 1.7 times the XML.
constexpr brixo::Bench::ReadTargets ReadTargets{1.3, 1.7, 1.5};

bool isSection(const QString &part)
{
    return part.startsWith(QLatin1String("Contents/section"));
}

// Heap bytes per record of `count` records that `make` builds and keeps.
template <typename Make>
double measuredBytes(int count, Make make)
{
    const qint64 before = brixo::Bench::heapInUse();
    auto kept = make(count);
    const qint64 after = brixo::Bench::heapInUse();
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

// Prints "ms peakKiB extra" for the parent to read; a read adds the bare
// pass's milliseconds.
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
        const QString file = args.value(2);
        return brixo::Bench::measureRead(
            [&file] {
                brixo::Hwpx::BxHwpxParser parser;
                std::optional<brixo::Doc::BxDocument> doc = parser.open(file);
                if (!doc)
                    std::fprintf(stderr, "%s\n", qPrintable(parser.lastError()));
                return doc;
            },
            [&file] {
                QHash<QString, QByteArray> parts;
                brixo::Doc::extractZipToMemory(file, &parts);
                QList<QByteArray> sections;
                for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
                    if (isSection(it.key()))
                        sections.append(it.value());
                }
                return sections;
            });
    }
    if (mode == QLatin1String("--repeat")) {
        // The corpus document with its sections' bodies repeated.
        const qint64 bytes = brixo::Bench::writeRepeatedPackage(
            args.value(2), args.value(3), args.value(4).toLongLong() * 1048576, isSection,
            QByteArrayLiteral("<hs:sec"), QByteArrayLiteral("</hs:sec>"),
            [](const QString &path, QHash<QString, QByteArray> *parts) {
                return brixo::Doc::extractZipToMemory(path, parts);
            },
            [](const QString &folder, const QString &file) {
                return brixo::Doc::createZip(folder, file);
            });
        std::printf("0 0 %lld\n", bytes);
        return bytes > 0 ? 0 : 1;
    }
    return 2;
}

struct Result
{
    double ms = -1;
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
    result.ms = fields.at(0).toDouble();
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

    // The write runs three times and its fastest run counts.
    Result write;
    for (int round = 0; round < 3; ++round) {
        const Result run = runChild({QStringLiteral("--write"), QString::number(pages), file});
        if (write.ms < 0 || (run.ms >= 0 && run.ms < write.ms))
            write = run;
    }
    if (write.ms < 0)
        return 1;
    using brixo::Bench::verdict;
    const QString program = QCoreApplication::applicationFilePath();
    const brixo::Bench::ReadFigures read = brixo::Bench::printReadFigures(
        QStringLiteral("HWPX, %1 generated pages (section XML)").arg(pages), "BxHwpxParser::open",
        program, {QStringLiteral("--read"), file}, ReadTargets);
    if (read.ms < 0)
        return 1;
    const double xmlMiB = qMax(read.xmlBytes / 1048576.0, 0.001);
    std::printf("%-40s %10.0f %10.2f %10s\n", "write, BxHwpxWriter::write (ms)", write.ms,
                write.ms / qMax(read.ms, 0.1), verdict(write.ms <= 2 * read.ms));
    std::printf("%-40s %10.1f %10.2f\n", "write peak, model incl. (MiB)", write.peak / 1024.0,
                write.peak / 1024.0 / xmlMiB);
    std::printf("%-40s %10.1f\n", "write: model before writing (MiB)", write.extra / 1024.0);

    // The largest document of the corpus (by its section XML), its body
    // repeated to about 50 MB of section XML.
    const QString largest = brixo::Bench::largestDocument(
        QStringLiteral(BX_CORPUS_DIR "/hwpx"), QStringLiteral("*.hwpx"), isSection,
        [](const QString &path, QHash<QString, QByteArray> *parts) {
            return brixo::Doc::extractZipToMemory(path, parts);
        });
    if (largest.isEmpty()) {
        std::printf("\nno corpus HWPX in %s\n", BX_CORPUS_DIR);
    } else {
        const QString repeated = temp.filePath(QStringLiteral("corpus.hwpx"));
        const Result made = runChild({QStringLiteral("--repeat"), largest, repeated, QStringLiteral("50")});
        if (made.ms < 0)
            return 1;
        std::printf("\n");
        const QString title = QStringLiteral("HWPX, %1 repeated (section XML)").arg(QFileInfo(largest).fileName());
        if (brixo::Bench::printReadFigures(title, "BxHwpxParser::open", program,
                                           {QStringLiteral("--read"), repeated}, ReadTargets).ms < 0)
            return 1;
    }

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
