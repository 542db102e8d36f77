// bench_docxwrite [PAGES]
// Writes the generated Korean document (300 pages by default) as DOCX and
// prints the time and peak memory beside LibreOffice's headless conversion of
// the same document (our DOCX to DOCX), when soffice is installed.

#include "bxbenchdocument.h"

#include "formats/docx/bxdocxwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace brixo;

namespace {

// The kernel keeps ru_maxrss as a high-water mark, in KiB on Linux, so a reading never falls and
// the order of the calls decides what each one covers.
long peakKiB(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Zero, a negative number or text that atoi reads as 0 becomes one page.
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("bench.docx"));

    // Read before the model is built, as the baseline for the model's share of the peak.
    const long before = peakKiB(RUSAGE_SELF);
    const Doc::BxDocument document = Bench::makeKoreanDocument(pages);
    const long afterModel = peakKiB(RUSAGE_SELF);
    QList<qint64> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        Docx::BxDocxWriter writer;
        if (!writer.write(document, ours)) {
            std::fprintf(stderr, "write failed: %s\n", qPrintable(writer.lastError()));
            return 1;
        }
        times << timer.elapsed();
    }
    // Sorted ascending, the five times have their median at index 5 / 2 = 2.
    std::sort(times.begin(), times.end());
    const long afterWrite = peakKiB(RUSAGE_SELF);

    std::printf("%-34s %10s %12s %12s\n", "DOCX write, generated document", "time ms", "peak MiB", "size KiB");
    std::printf("%-34s %10lld %12.1f %12lld\n", qPrintable(QStringLiteral("brixo (%1 pages, median of 5)").arg(pages)),
                times.at(times.size() / 2), afterWrite / 1024.0, QFileInfo(ours).size() / 1024);
    // Growth of the peak while the model was built: 40960 KiB before and 102400 KiB after print
    // 60.0.
    std::printf("%-34s %10s %12.1f\n", "  of which the model", "", (afterModel - before) / 1024.0);

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::printf("%-34s %10s\n", "LibreOffice", "not installed");
        return 0;
    }
    // The converted file is also called bench.docx, so a folder of its own keeps it from
    // overwriting the input.
    const QString outDir = dir.filePath(QStringLiteral("lo"));
    QDir().mkpath(outDir);
    QElapsedTimer timer;
    timer.start();
    QProcess lo;
    // A fresh profile keeps the run apart from a LibreOffice already open; the time includes
    // start-up and reading the DOCX.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("docx:MS Word 2007 XML"),
                       QStringLiteral("--outdir"), outDir, ours});
    // Waits without a limit; RUSAGE_CHILDREN counts only children that have ended and been waited
    // for.
    lo.waitForFinished(-1);
    const qint64 loMs = timer.elapsed();
    const bool loOk = lo.exitCode() == 0 && QFileInfo::exists(outDir + QStringLiteral("/bench.docx"));
    std::printf("%-34s %10lld %12.1f %12s\n", "LibreOffice headless DOCX->DOCX", loMs, peakKiB(RUSAGE_CHILDREN) / 1024.0,
                loOk ? qPrintable(QString::number(QFileInfo(outDir + QStringLiteral("/bench.docx")).size() / 1024)) : "failed");
    // 4000 ms against a median of 200 ms prints 20.0x; a median of 0 prints 0.0x instead of
    // dividing by zero.
    std::printf("%-34s %10.1fx\n", "speed-up", times.at(times.size() / 2) > 0 ? double(loMs) / times.at(times.size() / 2) : 0.0);
    return 0;
}
