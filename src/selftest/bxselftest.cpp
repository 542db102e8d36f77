/*
 * Runs two self-tests that print their verdicts to the error stream and ask the application to
 * exit with 0 for a pass or 4 for a failure. runSelfTest switches the interface language and back,
 * then reads the binding loop and QML error counts kept by the application. runRenderTest grabs
 * the window in the dark and the light mode and looks for any variation in the pixels; it exits
 * with 77 when the scene graph is drawn in software.
 */
#include "selftest/bxselftest.h"

#include "app/bxapplication.h"
#include "app/bxlogging.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QVariant>

#include <cstdio>

namespace brixo::Pennix {

namespace {

void printLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The root is compared by itself because findChild looks only at descendants. The content item's
// descendants are tried second, for objects not owned by the root.
QObject *findNamed(QObject *root, QQuickWindow *window, const QString &name)
{
    if (root) {
        if (root->objectName() == name)
            return root;
        if (QObject *found = root->findChild<QObject *>(name))
            return found;
    }
    if (window && window->contentItem()) {
        if (QObject *found = window->contentItem()->findChild<QObject *>(name))
            return found;
    }
    return nullptr;
}

// Runs a nested event loop for the given time, so bindings, timers and rendering go on during the
// wait.
void waitEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Checks
{
    bool allPassed = true;
    void report(const char *name, bool passed, const QString &detail = QString())
    {
        allPassed = allPassed && passed;
        QString line = QStringLiteral("SELFTEST: %1 %2").arg(passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"),
                                                            QString::fromLatin1(name));
        if (!detail.isEmpty())
            line += QStringLiteral(" (%1)").arg(detail);
        printLine(line);
    }
};

// Compares every seventh pixel in both directions with the top left one. A 20 by 20 image is read
// at 0, 7 and 14 each way, so a detail between those points goes unnoticed and a picture of one
// colour counts as empty.
bool imageHasContent(const QImage &image)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

} // namespace

void runSelfTest(QObject *root)
{
    Checks checks;
    checks.report("rootWindow", qobject_cast<QQuickWindow *>(root) != nullptr);

    const QString before = currentUiLanguage();
    const bool english = installUiTranslator(QStringLiteral("en")) && currentUiLanguage() == QLatin1String("en");
    // The earlier language is put back before anything is reported, whether or not the switch
    // worked.
    installUiTranslator(before);
    checks.report("uiLanguageSwitch", english, english ? QString() : QStringLiteral("no English translation"));

    // The count is printed on a pass too, as in "SELFTEST: PASS noBindingLoops (0)".
    checks.report("noBindingLoops", bindingLoopCount() == 0, QString::number(bindingLoopCount()));
    checks.report("qml:noSilentErrors", qmlErrorCount() == 0, firstQmlError().left(160));

    printLine(QStringLiteral("SELFTEST: %1").arg(checks.allPassed ? QStringLiteral("PASS") : QStringLiteral("FAIL")));
    setTestRunFinished(true);
    QCoreApplication::exit(checks.allPassed ? 0 : 4);
}

void runRenderTest(QObject *root, QQuickWindow *window)
{
    // Set before the first check so that each early return below leaves the run marked as
    // finished.
    setTestRunFinished(true);
    if (!window || !window->rendererInterface()
        || window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        printLine(QStringLiteral("RENDERTEST: SKIP (software scene graph; set QT_QUICK_BACKEND=rhi)"));
        QCoreApplication::exit(77);
        return;
    }
    // A null root gives a null view model and so ends in the failure below, which is why the loop
    // can use the root unchecked.
    QObject *viewModel = root ? root->property("editorViewModel").value<QObject *>() : nullptr;
    if (!findNamed(root, window, QStringLiteral("editorCanvas"))
        || !findNamed(root, window, QStringLiteral("selectionToolbar"))
        || !findNamed(root, window, QStringLiteral("ribbonBar")) || !viewModel) {
        printLine(QStringLiteral("RENDERTEST: FAIL (canvas, toolbar, ribbon or view model missing)"));
        QCoreApplication::exit(4);
        return;
    }
    bool passed = true;
    for (const char *mode : { "dark", "light" }) {
        root->setProperty("themeMode", QString::fromLatin1(mode));
        waitEvents(200);
        // After one empty picture no further grab is made, as the result can no longer change.
        passed = passed && imageHasContent(window->grabWindow());
    }
    printLine(QStringLiteral("RENDERTEST: %1").arg(passed ? QStringLiteral("PASS") : QStringLiteral("FAIL")));
    QCoreApplication::exit(passed ? 0 : 4);
}

} // namespace brixo::Pennix
