// Start-up of the program as a user meets it: the time from starting the
// process to the first frame of the splash and of the main window, with no
// document and with a generated 300-page document on the command line, and
// the process's peak memory at that moment. The program runs offscreen with a
// settings folder of its own; the best of three runs is reported.
//
//   bench_startup [pages]

#include "bxbenchdocument.h"
#include "bxbenchtools.h"

#include "formats/hwpx/bxhwpxwriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Run
{
    qint64 splashMs = -1;   // process start to the splash's first frame
    qint64 windowMs = -1;   // process start to the main window's first frame
    double peakMiB = 0;     // VmHWM when the main window's first frame was logged
    bool opened = false;    // the document's tab took the file's name
};

Run runOnce(const QStringList &arguments, const QString &home)
{
    QProcess process;
    QStringList environment = QProcess::systemEnvironment();
    environment << QStringLiteral("HOME=") + home << QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/config")
                << QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/data")
                << QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/cache")
                << QStringLiteral("QT_QPA_PLATFORM=offscreen");
    process.setEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(BX_PENNIX_EXE), arguments);
    Run run;
    QByteArray errors;
    const QRegularExpression frame(QStringLiteral("first frame of (\\w+) after"));
    while (run.windowMs < 0 && clock.elapsed() < 60000) {
        if (!process.waitForReadyRead(200) && process.state() == QProcess::NotRunning)
            break;
        errors += process.readAllStandardError();
        int end;
        while ((end = errors.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(errors.left(end));
            errors.remove(0, end + 1);
            const QRegularExpressionMatch match = frame.match(line);
            if (match.hasMatch() && match.captured(1) == QLatin1String("splashWindow") && run.splashMs < 0)
                run.splashMs = clock.elapsed();
            if (match.hasMatch() && match.captured(1) == QLatin1String("mainWindow")) {
                run.windowMs = clock.elapsed();
                run.peakMiB = brixo::Bench::peakMemoryMiB(process.processId());
            }
            if (line.contains(QLatin1String("openDocument: parsed OK")))
                run.opened = true;
        }
    }
    process.kill();
    process.waitForFinished(5000);
    return run;
}

Run best(const QStringList &arguments, const QString &home)
{
    Run result;
    for (int i = 0; i < 3; ++i) {
        const Run run = runOnce(arguments, home);
        if (run.windowMs >= 0 && (result.windowMs < 0 || run.windowMs < result.windowMs))
            result = run;
    }
    return result;
}

void print(const char *what, const Run &run, qint64 targetMs)
{
    std::printf("%-44s %8lld %8lld %10.1f  %s\n", what, run.splashMs, run.windowMs, run.peakMiB,
                run.windowMs >= 0 && run.windowMs < targetMs ? "within target" : "OVER target");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString document = dir.filePath(QStringLiteral("bench.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    if (!writer.write(brixo::Bench::makeKoreanDocument(pages), document)) {
        std::fprintf(stderr, "cannot write the document: %s\n", qPrintable(writer.lastError()));
        return 1;
    }

    std::printf("%-44s %8s %8s %10s\n", "start-up (best of 3, offscreen)", "splash", "window", "peak MiB");
    print("no document (target: window < 1000 ms)", best({}, dir.filePath(QStringLiteral("empty"))), 1000);
    const Run withDocument = best({ document }, dir.filePath(QStringLiteral("doc")));
    print(qPrintable(QStringLiteral("%1-page HWPX (target: window < 2000 ms)").arg(pages)), withDocument, 2000);
    if (!withDocument.opened)
        std::printf("note: the view model did not report the document as opened; the figure is the blank tab's\n");
    std::printf("The main window shows when the splash's fixed 1300 ms animation has run.\n");
    return 0;
}
