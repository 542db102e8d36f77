#pragma once

// Shared set-up for tests that load the program's own QML documents: the
// theme singletons, the modules brixo.Common and brixo.Pennix (with the icon
// provider), and a settings store of the test's own.

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QCoreApplication>
#include <QPointer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QSettings>
#include <QSignalSpy>
#include <QSet>
#include <QTest>

#include "app/bxstartupwindow.h"
#include "app/common/bxcommonmodule.h"
#include "app/shell/bxpennixmodule.h"
#include "app/theme/bxthemeregistration.h"

namespace BxQmlHarness {

inline void prepare(QQmlEngine &engine)
{
    static bool registered = false;
    if (!registered) {
        brixo::Theme::registerThemeSingletons();
        brixo::Common::registerCommonModule();
        registered = true;
    }
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    brixo::Pennix::preparePennixModule(&engine);
}

// The theme singletons are process-wide instances that only one engine may
// use, so every test of an executable shares this engine.
inline QQmlEngine &engine()
{
    static QQmlEngine *shared = nullptr;
    if (!shared) {
        shared = new QQmlEngine;
        prepare(*shared);
    }
    return *shared;
}

// Start-up's splash, shown once in the test's run and left to close: the
// splash start-up hands a window that took longer to build than the splash
// ran. Null with a warning where it did not load or never closed.
inline QObject *closedStartupSplash()
{
    static QPointer<QObject> splash;
    if (splash)
        return splash->property("hasClosed").toBool() ? splash.data() : nullptr;
    QQmlEngine &shared = engine();
    splash = brixo::Pennix::showStartupSplash(&shared);
    if (!splash)
        return nullptr;
    splash->setParent(&shared);
    if (!QTest::qWaitFor([] { return splash->property("hasClosed").toBool(); }, 30000)) {
        qWarning("the start-up splash did not close");
        return nullptr;
    }
    return splash.data();
}

// Which splash a window made by createMainWindow() starts with.
enum class Splash {
    // Start-up's, closed already: the window shows as soon as it is
    // complete, not after a splash animation of its own.
    ClosedAtStartup,
    // One of the window's own, which the window shows behind until it closes.
    OwnSplash,
};

// Creates the program's main window as start-up does, with the root-context
// properties start-up publishes, and waits until its first tab exists (the
// window opens it once the splash is on screen); null with a warning when it
// does not load.
inline QObject *createMainWindow(const QString &initialFile, const QString &missingFile = QString(),
                                 bool light = false, const QString &language = QString(),
                                 Splash splash = Splash::ClosedAtStartup)
{
    QQmlEngine &shared = engine();
    QQmlContext *context = shared.rootContext();
    context->setContextProperty(QStringLiteral("startupSplash"),
                                QVariant::fromValue(splash == Splash::ClosedAtStartup ? closedStartupSplash() : nullptr));
    context->setContextProperty(QStringLiteral("initialFilePath"), initialFile);
    context->setContextProperty(QStringLiteral("missingFilePath"), missingFile);
    context->setContextProperty(QStringLiteral("startLightTheme"), light);
    context->setContextProperty(QStringLiteral("commandLineLanguage"), language);
    QQmlComponent component(&shared, QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    QObject *window = component.create();
    if (!window) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    if (!QTest::qWaitFor([window] { return window->property("startupDocumentReady").toBool(); }, 30000))
        qWarning("the main window opened no first tab");
    return window;
}

// Creates `qml` (a document text) in the engine; null with a warning when it
// does not load.
inline QObject *create(QQmlEngine &engine, const QByteArray &qml, const char *name = "tst_shell.qml")
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("file:///") + QLatin1String(name)));
    QObject *object = component.create();
    if (!object)
        qWarning("%s", qPrintable(component.errorString()));
    return object;
}

// Every object below `root` named `name`, through QObject children, child
// items (delegates and popup content are not QObject children) and a
// window's content, in breadth-first order.
inline QList<QObject *> findAll(QObject *root, const QString &name)
{
    QList<QObject *> found;
    QList<QObject *> queue { root };
    QSet<QObject *> seen;
    while (!queue.isEmpty()) {
        QObject *object = queue.takeFirst();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        if (object != root && object->objectName() == name)
            found << object;
        for (QObject *child : object->children())
            queue << child;
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems())
                queue << child;
        }
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            queue << window->contentItem();
    }
    return found;
}

inline QObject *find(QObject *root, const QString &name)
{
    if (root && root->objectName() == name)
        return root;
    const QList<QObject *> all = findAll(root, name);
    return all.isEmpty() ? nullptr : all.first();
}

// Calls a QML function by name. Missing trailing arguments are passed as
// undefined, as a script call with fewer arguments would.
inline QVariant call(QObject *object, const char *function, const QVariantList &args = {})
{
    QVariant result;
    if (!object) {
        qWarning("no object to call %s on", function);
        return result;
    }
    const QMetaObject *meta = object->metaObject();
    int arity = -1;
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() == function) {
            arity = method.parameterCount();
            break;
        }
    }
    if (arity < 0 || arity < args.size() || arity > 4) {
        qWarning("no function %s taking %d arguments", function, int(args.size()));
        return result;
    }
    QVariant a[4];
    for (int i = 0; i < args.size(); ++i)
        a[i] = args.at(i);
    bool ok = false;
    switch (arity) {
    case 0:
        ok = QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result));
        break;
    case 1:
        ok = QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a[0]));
        break;
    case 2:
        ok = QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a[0]),
                                       Q_ARG(QVariant, a[1]));
        break;
    case 3:
        ok = QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a[0]),
                                       Q_ARG(QVariant, a[1]), Q_ARG(QVariant, a[2]));
        break;
    case 4:
        ok = QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a[0]),
                                       Q_ARG(QVariant, a[1]), Q_ARG(QVariant, a[2]), Q_ARG(QVariant, a[3]));
        break;
    }
    if (!ok)
        qWarning("could not call %s", function);
    return result;
}

// Layouts place what has just been shown or hidden before the next frame is
// drawn; a position read before that may still be the old one.
inline void settle(QQuickWindow *window)
{
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    window->update();
    frame.wait(2000);
}

// Waits for the main window made by createMainWindow() to show itself (it
// does when its splash closes, as it does for a user), activates it and lets
// its layouts settle. Its document browser is told to open no real file
// dialog. Returns the window, or null where it never showed.
inline QQuickWindow *showMainWindow(QObject *window)
{
    if (!window)
        return nullptr;
    if (QObject *browser = find(window, QStringLiteral("documentBrowser")))
        browser->setProperty("suppressFileDialogs", true);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (!quickWindow)
        return nullptr;
    if (!QTest::qWaitFor([quickWindow] { return quickWindow->isVisible(); }, 10000))
        return nullptr;
    quickWindow->requestActivate();
    if (!QTest::qWaitForWindowActive(quickWindow))
        return nullptr;
    settle(quickWindow);
    return quickWindow;
}

// Clicks the middle of `item` once it is shown.
inline bool clickWhenShown(QQuickWindow *window, QQuickItem *item)
{
    if (!item || !QTest::qWaitFor([item] { return item->isVisible() && item->width() > 0; }, 10000))
        return false;
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return true;
}

// Inserts a table of `rows` by `columns` at the caret as a user does: the
// Insert tab, its table button and the grid of its drop-down, pointed at
// and clicked. False when a step could not be taken.
inline bool insertTableFromTheGrid(QQuickWindow *window, QObject *mainWindow, int rows, int columns)
{
    const int pause = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50;
    QTest::qWait(pause);
    if (!clickWhenShown(window, qobject_cast<QQuickItem *>(find(mainWindow, QStringLiteral("ribbonTab_2")))))
        return false;
    QTest::qWait(pause);
    if (!clickWhenShown(window, qobject_cast<QQuickItem *>(find(mainWindow, QStringLiteral("ribbonInsertInsertTableButton")))))
        return false;
    auto *grid = qobject_cast<QQuickItem *>(find(mainWindow, QStringLiteral("tableInsertGrid")));
    if (!grid || !QTest::qWaitFor([grid] { return grid->isVisible() && grid->width() > 0; }, 10000))
        return false;
    QObject *popup = grid;
    while (popup && !popup->property("cellSize").isValid())
        popup = popup->parent();
    if (!popup)
        return false;
    const double step = popup->property("cellSize").toDouble() + popup->property("cellSpacing").toDouble();
    const QPoint at = grid->mapToScene(QPointF(step * (columns - 0.5), step * (rows - 0.5))).toPoint();
    QTest::mouseMove(window, at - QPoint(3, 3));
    QTest::mouseMove(window, at);
    if (!QTest::qWaitFor([popup, rows, columns] {
            return popup->property("hoverCol").toInt() == columns && popup->property("hoverRow").toInt() == rows;
        }, 10000))
        return false;
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// Points the program's settings store (organisation brixo) at a folder of the
// test's own, under an application name of the test's own, so that nothing a
// test stores reaches another test or the user's own settings.
inline void useSettingsIn(const QString &folder, const QString &application)
{
    QCoreApplication::setOrganizationName(QStringLiteral("brixo"));
    QCoreApplication::setApplicationName(application);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace BxQmlHarness
