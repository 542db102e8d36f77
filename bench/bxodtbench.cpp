// ODT benchmark: writes and reads the generated 300-page Korean document and,
// when LibreOffice is installed, times its headless conversion of the same
// file (its read and write in one run) for comparison.

#include "bxbenchdocument.h"

#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

// Runs three rounds of writing, then three of reading, on one scratch file and keeps the fastest
// of each, so a round slowed by other load does not count. The order matters: the reads and the
// LibreOffice runs use the file that the writes left behind. A failed write or read ends with exit
// code 1, while a missing or failing LibreOffice only drops the comparison and still gives 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // toInt() gives 0 for text that is not a number, so "abc", "0" and "-5" all become 1 page.
    const int pages = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    const int rounds = 3;

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.odt"));
    const brixo::Doc::BxDocument document = brixo::Bench::makeKoreanDocument(pages);

    // -1 stands for "no round yet"; starting from 0 would win every std::min. Rounds of 40, 35 and
    // 38 ms leave 40, 35 and 35.
    qint64 bestWrite = -1;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        brixo::Odt::BxOdtWriter writer;
        if (!writer.write(document, path)) {
            out << "write failed: " << writer.lastError() << "\n";
            return 1;
        }
        const qint64 ms = timer.elapsed();
        bestWrite = bestWrite < 0 ? ms : std::min(bestWrite, ms);
    }
    qint64 bestRead = -1;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        brixo::Odt::BxOdtParser parser;
        if (!parser.open(path)) {
            out << "read failed: " << parser.lastError() << "\n";
            return 1;
        }
        const qint64 ms = timer.elapsed();
        bestRead = bestRead < 0 ? ms : std::min(bestRead, ms);
    }

    out << "ODT, " << pages << " pages (" << QFileInfo(path).size() / 1024 << " KiB)\n";
    out << "operation                      ms\n";
    out << QString::asprintf("brixo write               %8lld\n", bestWrite);
    out << QString::asprintf("brixo read                %8lld\n", bestRead);
    out << QString::asprintf("brixo read + write        %8lld\n", bestRead + bestWrite);

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        out << "LibreOffice not installed: no comparison\n";
        return 0;
    }
    QTemporaryDir profile;
    // The converted file is again called bench.odt, so it needs its own folder to keep it from
    // replacing the input, which the second run still reads.
    const QString outDir = folder.filePath(QStringLiteral("lo"));
    QDir().mkpath(outDir);
    const QStringList arguments = {
        QStringLiteral("-env:UserInstallation=file://") + profile.path(),
        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("odt"),
        QStringLiteral("--outdir"), outDir, path};
    // The first run also sets up the profile; the second is the one measured.
    qint64 loMs = -1;
    for (int i = 0; i < 2; ++i) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(soffice, arguments);
        // Waits up to ten minutes; a process that could not start also makes waitForFinished()
        // return false.
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            out << "LibreOffice conversion failed\n";
            return 0;
        }
        loMs = timer.elapsed();
    }
    out << QString::asprintf("LibreOffice read + write  %8lld\n", loMs);
    // Whole milliseconds can add up to 0 for a tiny document, which must not become the divisor.
    // 9000 ms against 300 + 150 ms prints 20.0x.
    if (bestRead + bestWrite > 0)
        out << QString::asprintf("speed-up                  %8.1fx\n",
                                 double(loMs) / double(bestRead + bestWrite));
    return 0;
}
