// Start-up of the program as a user meets it, offscreen, with a settings
// folder of its own:
//
//  - the time from starting the process to the first frame of the splash and
//    of the main window, with no document and with a generated document (HWPX
//    and DOCX) on the command line; with a document the main window's first
//    frame shows its first page; the process's peak memory at that moment;
//  - opening the same documents in a running main window, as Ctrl+O's dialog
//    does once a file is chosen: from the choice to the window's first frame
//    that shows the document's first page.
//
// Every figure is the median of several runs.
//
//   bench_startup [pages] [runs]
//
// BX_BENCH_PENNIX names another program file to start (an older build kept
// aside, to compare two builds on one machine).

#include "bxbenchdocument.h"
#include "bxbenchtools.h"

#include "app/common/bxcommonmodule.h"
#include "app/shell/bxpennixmodule.h"
#include "app/theme/bxthemeregistration.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxwriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Run
{
    qint64 splashMs = -1;   // process start to the splash's first frame
    qint64 windowMs = -1;   // process start to the main window's first frame
    double peakMiB = 0;     // VmHWM when the main window's first frame was logged
    bool opened = false;    // the view model reported the document as read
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
    // The frames are logged on standard error: wait on that channel, or every
    // figure is rounded up to the next poll.
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    process.start(qEnvironmentVariable("BX_BENCH_PENNIX", QStringLiteral(BX_PENNIX_EXE)), arguments);
    Run run;
    QByteArray errors;
    const QRegularExpression frame(QStringLiteral("first frame of (\\w+) after"));
    while (run.windowMs < 0 && clock.elapsed() < 90000) {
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

template<typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? T() : values[values.size() / 2];
}

struct Figures
{
    qint64 splashMs = -1, windowMs = -1;
    double peakMiB = 0;
    bool opened = true;
};

Figures medianRun(const QStringList &arguments, const QString &home, int runs)
{
    std::vector<qint64> splash, window;
    std::vector<double> peak;
    Figures figures;
    for (int i = 0; i < runs; ++i) {
        const Run run = runOnce(arguments, home);
        splash.push_back(run.splashMs);
        window.push_back(run.windowMs);
        peak.push_back(run.peakMiB);
        figures.opened = figures.opened && run.opened;
    }
    figures.splashMs = median(splash);
    figures.windowMs = median(window);
    figures.peakMiB = median(peak);
    return figures;
}

const char *verdict(bool within)
{
    return within ? "within target" : "OVER target";
}

// The main window of the program in this process, shown with its splash run
// to the end, as a user has it before pressing Ctrl+O.
QQuickWindow *runningMainWindow(QQmlEngine &engine)
{
    brixo::Theme::registerThemeSingletons();
    brixo::Common::registerCommonModule();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    brixo::Pennix::preparePennixModule(&engine);
    QQmlContext *context = engine.rootContext();
    context->setContextProperty(QStringLiteral("initialFilePath"), QString());
    context->setContextProperty(QStringLiteral("missingFilePath"), QString());
    context->setContextProperty(QStringLiteral("startLightTheme"), false);
    context->setContextProperty(QStringLiteral("commandLineLanguage"), QString());
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    auto *window = qobject_cast<QQuickWindow *>(component.create());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    QElapsedTimer waited;
    waited.start();
    while (!window->isVisible() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return window->isVisible() ? window : nullptr;
}

// Milliseconds from choosing `file` in the open dialog to the window's next
// frame, which shows the document's first page.
double openInWindow(QQuickWindow *window, const QString &file)
{
    QObject *browser = window->findChild<QObject *>(QStringLiteral("documentBrowser"));
    if (!browser)
        return -1;
    QEventLoop loop;
    bool drawn = false;
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(browser, "openFileSelected", Q_ARG(QUrl, QUrl::fromLocalFile(file)));
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        drawn = true;
        loop.quit();
    });
    window->requestUpdate();
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!drawn)
        loop.exec();
    QObject::disconnect(connection);
    const double ms = clock.nsecsElapsed() / 1e6;
    // Back to the state before: the document's tab closed.
    QVariant index;
    QMetaObject::invokeMethod(window, "_indexOfViewModel", Q_RETURN_ARG(QVariant, index),
                              Q_ARG(QVariant, window->property("editorViewModel")));
    QMetaObject::invokeMethod(window, "_forceCloseTab", Q_ARG(QVariant, index));
    return drawn ? ms : -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    const int runs = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString hwpx = dir.filePath(QStringLiteral("bench.hwpx"));
    const QString docx = dir.filePath(QStringLiteral("bench.docx"));
    {
        const brixo::Doc::BxDocument document = brixo::Bench::makeKoreanDocument(pages);
        brixo::Hwpx::BxHwpxWriter hwpxWriter;
        brixo::Docx::BxDocxWriter docxWriter;
        if (!hwpxWriter.write(document, hwpx) || !docxWriter.write(document, docx)) {
            std::fprintf(stderr, "cannot write the documents\n");
            return 1;
        }
    }

    std::printf("start-up, median of %d runs, offscreen (ms from process start)\n", runs);
    std::printf("%-28s %8s %8s %10s  %s\n", "", "splash", "window", "peak MiB", "targets: splash 400, window 1600");
    const Figures empty = medianRun({}, dir.filePath(QStringLiteral("empty")), runs);
    std::printf("%-28s %8lld %8lld %10.1f  %s\n", "no document", empty.splashMs, empty.windowMs, empty.peakMiB,
                verdict(empty.splashMs >= 0 && empty.splashMs <= 400 && empty.windowMs >= 0
                        && empty.windowMs <= 1600));
    std::printf("%-28s %8s %8s %10s  %s\n", "", "splash", "page 1", "peak MiB",
                "targets: splash 400, page 1 2500, peak < 300 MiB");
    for (const QString &file : { hwpx, docx }) {
        const QString suffix = QFileInfo(file).suffix();
        const Figures figures = medianRun({ file }, dir.filePath(suffix), runs);
        const QString what = QStringLiteral("%1-page %2 on the command line").arg(pages).arg(suffix.toUpper());
        std::printf("%-28s %8lld %8lld %10.1f  %s\n", qPrintable(what), figures.splashMs, figures.windowMs,
                    figures.peakMiB,
                    verdict(figures.splashMs >= 0 && figures.splashMs <= 400 && figures.windowMs >= 0
                            && figures.windowMs <= 2500 && figures.peakMiB < 300));
        if (!figures.opened)
            std::printf("note: the view model did not report the document as read in every run\n");
    }
    std::fflush(stdout);

    // The running window: its own settings, as a fresh installation has them.
    const QString home = dir.filePath(QStringLiteral("window"));
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("brixo"));
    QCoreApplication::setApplicationName(QStringLiteral("brixo Pennix"));
    QQmlEngine engine;
    QQuickWindow *window = runningMainWindow(engine);
    if (!window) {
        std::fprintf(stderr, "the main window did not show\n");
        return 1;
    }
    std::printf("open in a running window (Ctrl+O), median of %d runs: target 1500 ms\n", runs);
    for (const QString &file : { hwpx, docx }) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
            times.push_back(openInWindow(window, file));
        const double ms = median(times);
        std::printf("%-28s %8.0f ms  %s\n",
                    qPrintable(QStringLiteral("%1-page %2").arg(pages).arg(QFileInfo(file).suffix().toUpper())), ms,
                    verdict(ms >= 0 && ms <= 1500));
    }
    std::printf("peak memory of the running window after %d opens: %.1f MiB\n", 2 * runs,
                brixo::Bench::peakMemoryMiB());
    delete window;
    return 0;
}
