#include "app/bxapplication.h"
#include "app/bxcommandline.h"
#include "app/bxcrashhandler.h"
#include "app/bxlogging.h"
#include "app/bxstartupactions.h"
#include "app/common/bxcommonmodule.h"
#include "app/shell/bxpennixmodule.h"
#include "app/theme/bxthemeregistration.h"
#include "selftest/bxselftest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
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

// Logs the first frame that each window of the program puts on screen, timed
// from the start of main (the start-up benchmark reads these lines).
void logFirstFrames(const QElapsedTimer &clock)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        if (!quickWindow)
            continue;
        const QByteArray name =
            quickWindow->objectName().isEmpty() ? QByteArray("window") : quickWindow->objectName().toUtf8();
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(quickWindow, &QQuickWindow::frameSwapped, quickWindow,
                                       [connection, name, clock]() {
                                           QObject::disconnect(*connection);
                                           qInfo("first frame of %s after %lld ms", name.constData(),
                                                 clock.elapsed());
                                       });
    }
}

QObject *firstRoot(QQmlApplicationEngine &engine)
{
    const QList<QObject *> roots = engine.rootObjects();
    return roots.isEmpty() ? nullptr : roots.first();
}

void hasUnsavedTab(QQmlApplicationEngine &engine, QSessionManager &manager)
{
    QObject *root = firstRoot(engine);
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

// Shows the main window at the size the checks expect, starts the check once
// the event loop runs, and fails a run that ended before the check finished.
// How long a check waits for the start-up document's tab at most.
constexpr int kStartupDocumentLimitMs = 60000;

int runWindowCheck(QObject *root, QQuickWindow *window, std::function<void()> start,
                   const char *quitEarlyMessage)
{
    // The checks look at a laid-out window with its first tab: open it now
    // rather than when the splash has faded in, which on a loaded machine
    // may come just before the check starts.
    QMetaObject::invokeMethod(root, "_openStartupDocument");
    window->resize(1280, 800);
    window->show();
    // The first tab opens once the splash is on screen; the check starts its
    // delay when the tab is there (or when the window never says so).
    auto *waitForTab = new QTimer(root);
    waitForTab->setInterval(20);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(waitForTab, &QTimer::timeout, root, [root, waitForTab, waited, start = std::move(start)]() {
        const QVariant ready = root->property("startupDocumentReady");
        if (ready.isValid() && !ready.toBool() && waited.elapsed() < kStartupDocumentLimitMs)
            return;
        waitForTab->stop();
        waitForTab->deleteLater();
        QTimer::singleShot(kTestStartDelayMs, root, start);
    });
    waitForTab->start();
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

    const QString logDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(logDir);
    const QString logPath = logDir + QStringLiteral("/brixo-pennix.log");
    rotateLogFiles(logPath, 5);
    openLogFile(logPath);
    qInstallMessageHandler(messageHandler);
    installCrashHandler(logDir);

    auto *app = new QApplication(argc, argv);
    setApplicationIdentity();
    const QStringList arguments = QCoreApplication::arguments();
    applyTestModeName(arguments);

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
    QObject::connect(engine, &QQmlApplicationEngine::objectCreationFailed, app,
                     []() { QCoreApplication::exit(1); }, Qt::QueuedConnection);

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
    engine->load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    logFirstFrames(startClock);

    QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                     [engine](QSessionManager &manager) { hasUnsavedTab(*engine, manager); });

    int result = 0;
    if (cli.renderTest) {
        QObject *root = firstRoot(*engine);
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window) {
            result = 3;
        } else {
            result = runWindowCheck(root, window, [root, window]() { runRenderTest(root, window); },
                                    "RENDERTEST: FAIL (the app quit before the check finished)");
        }
    } else if (cli.selfTest) {
        QObject *root = firstRoot(*engine);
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
    } else {
        if (QObject *root = firstRoot(*engine)) {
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
        }
        result = QApplication::exec();
        closeLogFile();
    }

    delete engine;
    delete app;
    return result;
}
