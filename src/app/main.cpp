#include "app/bxapplication.h"
#include "app/bxcommandline.h"
#include "app/bxcrashhandler.h"
#include "app/bxlogging.h"
#include "app/bxstartupactions.h"
#include "app/bxstartupwindow.h"
#include "app/common/bxcommonmodule.h"
#include "app/shell/bxpennixmodule.h"
#include "app/theme/bxthemeregistration.h"
#include "selftest/bxselftest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSessionManager>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QtQml>

#include <cstdio>
#include <functional>
#include <memory>

using namespace brixo::Pennix;

namespace {

const int kTestStartDelayMs = 800;
const int kActionDelayMs = 2500;

// Logs the first frame that `window` puts on screen, timed from the start of
// main (the start-up benchmark reads these lines).
void logFirstFrame(QObject *object, const QElapsedTimer &clock)
{
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window)
        return;
    const QByteArray name = window->objectName().isEmpty() ? QByteArray("window") : window->objectName().toUtf8();
    // A threaded render loop may swap a second frame before the queued call
    // of the first runs: only the first one is logged.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection, name, clock]() {
        if (!*connection)
            return;
        QObject::disconnect(*connection);
        *connection = QMetaObject::Connection();
        qInfo("first frame of %s after %lld ms", name.constData(), clock.elapsed());
    });
}

void hasUnsavedTab(QObject *root, QSessionManager &manager)
{
    if (!root)
        return;
    // Refuse the log-off while a tab holds unsaved changes; the user is not
    // asked here.
    if (rootHasUnsavedTab(root))
        manager.cancel();
}

void printLine(const char *text)
{
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
}

// Shows the main window at the size the checks expect with its first tab,
// starts the check once the event loop runs, and fails a run that ended
// before the check finished.
int runWindowCheck(QObject *root, QQuickWindow *window, std::function<void()> start,
                   const char *quitEarlyMessage)
{
    // The checks look at a laid-out window with its first tab: open it now
    // rather than after the window's completion, which is still queued.
    QMetaObject::invokeMethod(root, "_openStartupDocument");
    window->resize(1280, 800);
    window->show();
    QTimer::singleShot(kTestStartDelayMs, root, std::move(start));
    int result = QApplication::exec();
    if (!testRunFinished()) {
        printLine(quitEarlyMessage);
        result = 6;
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer startClock;
    startClock.start();

    setApplicationNames();
    qInstallMessageHandler(messageHandler);

    auto *app = new QApplication(argc, argv);
    setApplicationIdentity();
    const QStringList arguments = QCoreApplication::arguments();
    applyTestModeName(arguments);

    // The log and the crash reports go into the data folder of the name in
    // force, so that a test run rotates and writes its own logs and never
    // the user's. Messages before this point reach the error stream only.
    const QString logDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(logDir);
    const QString logPath = logDir + QStringLiteral("/brixo-pennix.log");
    rotateLogFiles(logPath, 5);
    openLogFile(logPath);
    installCrashHandler(logDir);

    {
        QSettings settings;
        if (settings.contains(QStringLiteral("recentFiles")))
            settings.remove(QStringLiteral("recentFiles"));
    }

    qInfo("brixo Pennix %s starting on %s", applicationVersion().toLocal8Bit().constData(),
          operatingSystemName().toLocal8Bit().constData());

    preloadFonts();
    applyInterfaceFont();

    const QString language = chooseStartupLanguage(arguments);
    if (installUiTranslator(language))
        qInfo("Loaded translation: %s", language.toLocal8Bit().constData());

    auto *engine = new QQmlApplicationEngine;
    const QString appDir = QCoreApplication::applicationDirPath();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->addImportPath(appDir);
    engine->addImportPath(appDir + QStringLiteral("/qml"));
    engine->addImportPath(appDir + QStringLiteral("/../qml"));

    const BxCommandLine cli = parseCommandLine(arguments);

    QQmlContext *context = engine->rootContext();
    context->setContextProperty(QStringLiteral("initialFilePath"), cli.initialFilePath);
    context->setContextProperty(QStringLiteral("startLightTheme"), cli.startLightTheme);
    context->setContextProperty(QStringLiteral("missingFilePath"), cli.missingFilePath);
    // The language named with --lang holds for the run over the stored one;
    // the test modes' own Korean does not: their restore follows the store.
    context->setContextProperty(QStringLiteral("commandLineLanguage"), namedLanguage(arguments));
    if (cli.initialFilePath.isEmpty())
        qInfo("CLI initialFilePath: (none)");
    else
        qInfo("CLI initialFilePath: %s", cli.initialFilePath.toLocal8Bit().constData());
    if (!cli.missingFilePath.isEmpty())
        qInfo("CLI missingFilePath: %s", cli.missingFilePath.toLocal8Bit().constData());

    brixo::Theme::registerThemeSingletons();
    brixo::Common::registerCommonModule();
    preparePennixModule(engine);

    // The splash first, then the main window, built while the splash runs;
    // the window takes the splash over and shows itself when it closes.
    QObject *splash = showStartupSplash(engine);
    logFirstFrame(splash, startClock);
    context->setContextProperty(QStringLiteral("startupSplash"), splash);
    QString loadErrors;
    QObject *root = createMainWindow(engine, QUrl(QStringLiteral("qrc:/qml/Main.qml")), splash, &loadErrors);
    if (root) {
        logFirstFrame(root, startClock);
    } else {
        qCritical("Main.qml did not load: %s", qPrintable(loadErrors));
        delete splash;
    }

    QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                     [root](QSessionManager &manager) { hasUnsavedTab(root, manager); });

    int result = 0;
    if (cli.renderTest) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window) {
            result = 3;
        } else {
            result = runWindowCheck(root, window, [root, window]() { runRenderTest(root, window); },
                                    "RENDERTEST: FAIL (the app quit before the check finished)");
        }
    } else if (cli.selfTest) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!root) {
            printLine("SELFTEST: FAIL \xe2\x80\x94 Main.qml produced no root object");
            result = 3;
        } else if (!window) {
            printLine("SELFTEST: FAIL \xe2\x80\x94 root is not a window");
            result = 3;
        } else {
            result = runWindowCheck(root, window, [root]() { runSelfTest(root); },
                                    "SELFTEST: FAIL (the app quit before the selftest finished)");
        }
    } else if (!root) {
        result = 1;
        closeLogFile();
    } else {
        if (!cli.saveAsPath.isEmpty()) {
            const QString target = QFileInfo(cli.saveAsPath).absoluteFilePath();
            QTimer::singleShot(kActionDelayMs, root, [root, target]() { runSaveAsAction(root, target); });
        }
        if (!cli.exportPdfPath.isEmpty()) {
            const QString target = QFileInfo(cli.exportPdfPath).absoluteFilePath();
            QTimer::singleShot(kActionDelayMs, root, [root, target]() { runExportPdfAction(root, target); });
        }
        if (!cli.grabPath.isEmpty()) {
            if (auto *window = qobject_cast<QQuickWindow *>(root)) {
                const QString path = cli.grabPath;
                const double scroll = cli.grabScroll;
                const int tab = cli.grabTab;
                QTimer::singleShot(kActionDelayMs, window,
                                   [window, path, scroll, tab]() { grabScreens(window, path, scroll, tab); });
            }
        }
        result = QApplication::exec();
        closeLogFile();
    }

    delete root;
    delete engine;
    delete app;
    return result;
}
