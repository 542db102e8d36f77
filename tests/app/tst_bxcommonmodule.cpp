/*
 * Loads small QML documents that import brixo.Common and checks the module's types, its
 * singletons, and how the title bar and the resizer pass pointer input to the object set as their
 * frameless property. initTestCase() redirects the settings, registers the module and installs a
 * message handler that gathers warnings in a list shared by the whole file; init() empties that
 * list before each test function and data row. create() turns QML text into an object that the
 * calling test owns and destroys before its engine. Some tests put a recording QML object in place
 * of the window helper, while others work on the C++ classes directly.
 */
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPluginLoader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/common/bxcommonmodule.h"
#include "app/theme/bxthememanager.h"
#include "app/window/bxframelesshelper.h"
#include "app/window/bxwindoweffect.h"
#include "ui/bxeditorviewmodel.h"

namespace {
// Filled by collectWarnings() and by nothing else, so after init() it holds only what the current
// test or row has caused.
QStringList g_warnings;
// Null until initTestCase() installs the collector, hence the check before messages are passed on.
QtMessageHandler g_previousHandler = nullptr;

// Sits in front of the handler that was active before. A message that matches one of the two
// exceptions is dropped completely, neither gathered nor printed; others are passed on, so they
// still appear in the test log.
void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The brand images belong to the application's resources, and the
    // offscreen platform cannot fade windows; neither concerns these documents.
    if (message.contains(QLatin1String("qrc:/brand/")) || message.contains(QLatin1String("window opacity")))
        return;
    // Debug and info messages are passed on but not gathered, so they do not fail a test that
    // expects an empty list.
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_warnings.append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
} // namespace

class TestBxCommonModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void importCreatesEveryType();
    void themeDocumentIsSingletonOnly();
    void documentsLoadWithoutErrors_data();
    void documentsLoadWithoutErrors();
    void resizerAreas();
    void titleBarTalksToFramelessHelper();
    void titleBarDragAndDoubleClick();
    void themeToggle();
    void windowEffect();
    void viewModelReportsFailures();
    void staticPluginIsOneObject();

private:
    QObject *create(QQmlEngine &engine, const QByteArray &qml);

    QTemporaryDir m_settingsDir;
};

void TestBxCommonModule::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // Has to come before any store is opened, so that the theme mode written by themeToggle() ends
    // up in the temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    // The module has to be known before a QML document imports brixo.Common, so the registration
    // comes before the first engine.
    brixo::Common::registerCommonModule();
    g_previousHandler = qInstallMessageHandler(collectWarnings);
}

void TestBxCommonModule::init()
{
    // Qt Test calls this before each test function and again before each data row, so one row's
    // warnings cannot fail the next.
    g_warnings.clear();
}

// Returns null when the text does not compile or the object cannot be created. Otherwise the
// object belongs to the caller. Callers declare their engine before the scoped pointer, so the
// object is destroyed first, while its engine still exists.
QObject *TestBxCommonModule::create(QQmlEngine &engine, const QByteArray &qml)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The URL names a file that need not exist; it serves as the base for relative addresses and
    // as the document's name in error messages.
    component.setData(qml, QUrl(QStringLiteral("file:///tst_common.qml")));
    QObject *object = component.create();
    // The error text goes through collectWarnings() as well, so a failed load also leaves an entry
    // in g_warnings.
    if (!object)
        qWarning("%s", qPrintable(component.errorString()));
    return object;
}

void TestBxCommonModule::importCreatesEveryType()
{
    QQmlEngine engine;
    // The var properties make the created objects readable from C++. A type that the import does
    // not provide makes the whole document fail, and root is then null.
    QScopedPointer<QObject> root(create(engine, R"(
        import QtQuick
        import brixo.Common
        Item {
            property var ai: BxAiClient {}
            property var updates: BxUpdateChecker {}
            property var viewModel: BxEditorViewModel {}
            property var frameless: BxFramelessHelper {}
            property var shortcuts: BxShortcutManager {}
            property var effect: BxWindowEffect {}
            property var theme: BxThemeManager
        }
    )"));
    QVERIFY(root);
    // The casts prove that the QML names lead to these C++ classes and not to other objects of the
    // same name.
    QVERIFY(qobject_cast<brixo::Ui::BxEditorViewModel *>(root->property("viewModel").value<QObject *>()));
    QVERIFY(qobject_cast<brixo::Ui::BxFramelessHelper *>(root->property("frameless").value<QObject *>()));
    QVERIFY(qobject_cast<brixo::Ui::BxWindowEffect *>(root->property("effect").value<QObject *>()));
    // These three are checked only for being there; the name is passed along so that a failure
    // tells which one is absent.
    for (const char *name : { "ai", "updates", "shortcuts" })
        QVERIFY2(root->property(name).value<QObject *>(), name);
    // The document names BxThemeManager without braces, so it reads the singleton and creates
    // nothing.
    QObject *theme = root->property("theme").value<QObject *>();
    QVERIFY(qobject_cast<brixo::Theme::BxThemeManager *>(theme));

    // QML keeps singletons per engine, so the second document has to use the same engine for the
    // comparison to mean anything.
    QScopedPointer<QObject> second(create(engine, R"(
        import QtQml
        import brixo.Common
        QtObject { property var theme: BxThemeManager }
    )"));
    QVERIFY(second);
    QCOMPARE(second->property("theme").value<QObject *>(), theme);
}

void TestBxCommonModule::themeDocumentIsSingletonOnly()
{
    QQmlEngine engine;
    QScopedPointer<QObject> reader(create(engine, R"(
        import QtQuick
        import brixo.Common
        Item { property color surface: BxTheme.surface; property int gap: BxTheme.spacingMd }
    )"));
    QVERIFY(reader);
    // This colour depends on the theme in use. themeToggle(), the one test here that changes the
    // theme, comes later in the order of the slots.
    QCOMPARE(reader->property("surface").value<QColor>().name(), QStringLiteral("#18181b"));
    QCOMPARE(reader->property("gap").toInt(), 16);

    QQmlComponent component(&engine);
    // Declaring a QML singleton as an element is a compile error, so the component is only loaded
    // and its state checked; nothing is created.
    component.setData("import QtQuick\nimport brixo.Common\nItem { BxTheme {} }\n",
                      QUrl(QStringLiteral("file:///tst_declare.qml")));
    QVERIFY(component.isError());
}

void TestBxCommonModule::documentsLoadWithoutErrors_data()
{
    // Holds one QML element as text, which the test places in a 900 by 600 Item. That Item is the
    // parent which "anchors.fill: parent" refers to.
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("title bar") << QByteArray("BxTitleBarBase { width: 900; title: \"문서\" }");
    QTest::newRow("resizer") << QByteArray("BxWindowResizer { anchors.fill: parent }");
    // The toggle has to load without a theme manager as well as with one.
    QTest::newRow("theme toggle") << QByteArray("BxThemeToggle {}");
    QTest::newRow("theme toggle with provider") << QByteArray("BxThemeToggle { themeManager: BxThemeManager }");
}

void TestBxCommonModule::documentsLoadWithoutErrors()
{
    QFETCH(QByteArray, type);
    QQmlEngine engine;
    QScopedPointer<QObject> root(create(engine, "import QtQuick\nimport brixo.Common\nItem { width: 900; height: 600\n"
                                                    + type + "\n}\n"));
    QVERIFY(root);
    // Lets work queued during creation run, so that warnings it prints arrive before the list is
    // checked.
    QCoreApplication::processEvents();
    // On failure the gathered warnings are printed one per line instead of a bare "false".
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
}

void TestBxCommonModule::resizerAreas()
{
    QQmlEngine engine;
    // The fake object stands in for the window helper. It offers the two state properties and the
    // three functions the resizer may use, and records each call with its arguments in the root's
    // list.
    QScopedPointer<QObject> root(create(engine, R"(
        import QtQuick
        import brixo.Common
        Window {
            width: 400; height: 300; visible: true
            property var calls: []
            property alias resizer: resizer
            property QtObject fake: QtObject {
                property bool resizable: true
                property bool fullscreen: false
                function startResize(edge, x, y) { calls.push(["start", edge, x, y]) }
                function updateResize(x, y) { calls.push(["update", x, y]) }
                function endResize() { calls.push(["end"]) }
            }
            BxWindowResizer { id: resizer; anchors.fill: parent }
        }
    )"));
    QVERIFY(root);
    auto *window = qobject_cast<QQuickWindow *>(root.data());
    QVERIFY(window);
    // Simulated mouse input needs a window that is on screen with its items laid out.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *resizer = root->property("resizer").value<QQuickItem *>();
    QVERIFY(resizer);
    QCOMPARE(resizer->objectName(), QStringLiteral("windowResizer"));
    QCOMPARE(resizer->property("hitSize").toInt(), 6);
    const QList<QQuickItem *> areas = resizer->childItems();
    QCOMPARE(areas.size(), 8);
    for (QQuickItem *area : areas) {
        // The areas have their size from the start even though they are hidden; a missing helper
        // affects visibility, not geometry.
        QVERIFY(area->width() > 0 && area->height() > 0);
        QVERIFY(!area->isVisible());
    }

    // Without the window support nothing reaches it.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(root->property("calls").toList().size(), 0);

    // The visibility follows the property at once, so the loop below needs no waiting.
    resizer->setProperty("frameless", root->property("fake"));
    for (QQuickItem *area : areas)
        QVERIFY(area->isVisible());
    // The point is 2 px from the left and 3 px from the top, both within the hit size of 6, so it
    // lies in the top left corner. The differing numbers would expose swapped coordinates.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(2, 3));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(2, 3));
    const QVariantList calls = root->property("calls").toList();
    // Updates may be recorded between press and release, so the test asks for at least two calls
    // and looks only at the first and the last.
    QVERIFY(calls.size() >= 2);
    const QVariantList start = calls.first().toList();
    QCOMPARE(start.value(0).toString(), QStringLiteral("start"));
    QCOMPARE(start.value(1).toInt(), 5);
    // The resize is expected in screen coordinates, because window coordinates would shift while
    // the window itself is resized.
    const QPoint global = window->mapToGlobal(QPoint(2, 3));
    QCOMPARE(start.value(2).toInt(), global.x());
    QCOMPARE(start.value(3).toInt(), global.y());
    QCOMPARE(calls.last().toList().value(0).toString(), QStringLiteral("end"));

    // Fullscreen hides the areas again.
    root->property("fake").value<QObject *>()->setProperty("fullscreen", true);
    for (QQuickItem *area : areas)
        QVERIFY(!area->isVisible());
}

void TestBxCommonModule::titleBarTalksToFramelessHelper()
{
    QQmlEngine engine;
    // Here the title bar works with the real helper, so the test sees the values that the bar
    // hands over.
    QScopedPointer<QObject> root(create(engine, R"(
        import QtQuick
        import brixo.Common
        Window {
            id: win
            width: 1000; height: 600; visible: true
            property alias bar: bar
            property alias helper: helper
            BxFramelessHelper { id: helper }
            BxTitleBarBase { id: bar; width: parent.width; frameless: helper; windowObj: win; showMaximize: true }
        }
    )"));
    QVERIFY(root);
    auto *window = qobject_cast<QQuickWindow *>(root.data());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *bar = root->property("bar").value<QQuickItem *>();
    auto *helper = qobject_cast<brixo::Ui::BxFramelessHelper *>(root->property("helper").value<QObject *>());
    QVERIFY(bar && helper);
    helper->install(window);
    // The test never sets this number; it reaches the helper from the title bar through the
    // frameless property.
    QCOMPARE(helper->titleBarHeight(), 44);
    // The rectangles depend on the layout of the buttons, which may need a few turns of the event
    // loop, hence the waiting checks.
    QTRY_VERIFY(!helper->maximizeButtonRect().isEmpty());
    QTRY_VERIFY(!helper->controlsRect().isEmpty());
    QCOMPARE(helper->controlsRect().top(), 0);
    QCOMPARE(helper->controlsRect().height(), 44);
    // The maximize button is one of the controls, so its centre has to lie inside their common
    // rectangle.
    QVERIFY(helper->controlsRect().contains(helper->maximizeButtonRect().center()));

    bar->setProperty("showMaximize", false);
    QVERIFY(helper->maximizeButtonRect().isEmpty());
    // Stricter than the line before: isEmpty() would also accept a rectangle that has no size but
    // keeps an old position.
    QCOMPARE(helper->maximizeButtonRect(), QRect(0, 0, 0, 0));

    QCOMPARE(bar->property("title").toString(), QString());
    QObject *attached = qmlAttachedPropertiesObject<QQuickItem>(bar, false);
    Q_UNUSED(attached);
}

void TestBxCommonModule::titleBarDragAndDoubleClick()
{
    QQmlEngine engine;
    // The fake has writable properties for the values the title bar reports and functions that
    // record the calls they receive.
    QScopedPointer<QObject> root(create(engine, R"(
        import QtQuick
        import brixo.Common
        Window {
            id: win
            width: 800; height: 300; visible: true
            property var calls: []
            property alias bar: bar
            property QtObject fake: QtObject {
                property int titleBarHeight: 0
                property bool windowActive: true
                property bool fullscreen: false
                property rect controlsRect
                property rect maximizeButtonRect
                function startDrag(x, y) { calls.push("startDrag " + x + " " + y) }
                function updateDrag(x, y) { calls.push("updateDrag") }
                function endDrag() { calls.push("endDrag") }
                function toggleMaximize() { calls.push("toggleMaximize") }
            }
            BxTitleBarBase { id: bar; width: parent.width; frameless: fake; windowObj: win; showMaximize: false }
        }
    )"));
    QVERIFY(root);
    auto *window = qobject_cast<QQuickWindow *>(root.data());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The fake starts with 0, so 44 shows that the bar has written its own height.
    QCOMPARE(root->property("fake").value<QObject *>()->property("titleBarHeight").toInt(), 44);

    const QPoint inCaption(200, 20);
    // A simulated double click contains complete presses and releases, so a drag starts and ends
    // even though no window is moved.
    QTest::mouseDClick(window, Qt::LeftButton, {}, inCaption);
    QStringList calls = root->property("calls").toStringList();
    QVERIFY(!calls.contains(QStringLiteral("toggleMaximize")));
    const QPoint global = window->mapToGlobal(inCaption);
    // The first recorded call has to be the start of the drag, in screen coordinates.
    QCOMPARE(calls.value(0), QStringLiteral("startDrag %1 %2").arg(global.x()).arg(global.y()));
    QVERIFY(calls.contains(QStringLiteral("endDrag")));

    root->property("bar").value<QObject *>()->setProperty("showMaximize", true);
    QTest::mouseDClick(window, Qt::LeftButton, {}, inCaption);
    calls = root->property("calls").toStringList();
    // The list still holds the calls of the first double click. Those contained no toggle, so
    // exactly one must come from the second.
    QCOMPARE(calls.count(QStringLiteral("toggleMaximize")), 1);
}

void TestBxCommonModule::themeToggle()
{
    QQmlEngine engine;
    // Removes a stored theme mode before the document is created, so that the toggles start from
    // the default.
    QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix")).clear();
    // The toggles start at x 0 and x 50, so the clicks at x 10 and x 60 below hit one each.
    QScopedPointer<QObject> root(create(engine, R"(
        import QtQuick
        import brixo.Common
        Window {
            width: 100; height: 100; visible: true
            property alias bare: bare
            property alias themed: themed
            BxThemeToggle { id: bare; x: 0; y: 0 }
            BxThemeToggle { id: themed; x: 50; y: 0; themeManager: BxThemeManager }
        }
    )"));
    QVERIFY(root);
    auto *window = qobject_cast<QQuickWindow *>(root.data());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *bare = root->property("bare").value<QQuickItem *>();
    auto *themed = root->property("themed").value<QQuickItem *>();
    QVERIFY(bare->property("_isDark").toBool());
    // Without a theme manager there is nothing to switch, so the toggle has to stay dark after a
    // click.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(bare->property("_isDark").toBool());

    QVERIFY(themed->property("_isDark").toBool());
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(60, 10));
    QVERIFY(!themed->property("_isDark").toBool());
    // A newly opened store has to show the choice, so the click both changed the theme and saved
    // it. The saved value expected after leaving the dark theme is 1.
    QCOMPARE(QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix")).value(QStringLiteral("theme/mode")).toInt(), 1);
}

void TestBxCommonModule::windowEffect()
{
    brixo::Ui::BxWindowEffect effect;
    QCOMPARE(effect.standardDurationMs(), 200);
    QCOMPARE(effect.easingType(), QStringLiteral("Easing.OutCubic"));
    QObject notAWindow;
    // Null and an object that is not a window only have to be tolerated; there is no result to
    // compare.
    effect.animateIn(nullptr);
    effect.animateIn(&notAWindow);
    effect.animateOut(&notAWindow);

    QQuickWindow window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    effect.animateIn(&window);
    // The fade starts from fully transparent before animateIn() returns; the way to 1.0 needs the
    // event loop. The 2000 ms limit leaves ample room beyond the standard 200 ms.
    QCOMPARE(window.opacity(), 0.0);
    QTRY_COMPARE_WITH_TIMEOUT(window.opacity(), 1.0, 2000);

    // Entering and leaving fullscreen directly after each other must not leave the window hidden.
    effect.animateFullscreenEnter(&window);
    effect.animateFullscreenExit(&window);
    QVERIFY(window.isVisible());
    effect.animateOut(&window);
    // Closing is a fade as well: the window is still visible right after the call and hidden only
    // some time later.
    QVERIFY(window.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 2000);
}

void TestBxCommonModule::viewModelReportsFailures()
{
    brixo::Ui::BxEditorViewModel viewModel;
    // The spies have to be in place before the calls, since a spy records only signals emitted
    // after its creation.
    QSignalSpy saveFailed(&viewModel, &brixo::Ui::BxEditorViewModel::saveFailed);
    QSignalSpy exportFailed(&viewModel, &brixo::Ui::BxEditorViewModel::exportFailed);
    QSignalSpy exportFinished(&viewModel, &brixo::Ui::BxEditorViewModel::exportFinished);
    // Called by name, as QML would do it. invokeMethod() returns false if no method fits the name
    // and argument, and a direct call has finished when it returns, so the signals can be counted
    // at once.
    QVERIFY(QMetaObject::invokeMethod(&viewModel, "saveDocumentAs", Qt::DirectConnection,
                                      Q_ARG(QUrl, QUrl::fromLocalFile(QStringLiteral("/no-such-folder-7f3a/out.hwpx")))));
    QCOMPARE(saveFailed.count(), 1);
    // The signal carries the local path, not the URL that was passed in.
    QCOMPARE(saveFailed.first().first().toString(), QStringLiteral("/no-such-folder-7f3a/out.hwpx"));
    // The ending alone turns saving into a PDF export, and capitals count too. The failure
    // therefore has to arrive through exportFailed.
    QVERIFY(QMetaObject::invokeMethod(&viewModel, "saveDocumentAs", Qt::DirectConnection,
                                      Q_ARG(QUrl, QUrl::fromLocalFile(QStringLiteral("/no-such-folder-7f3a/out.PDF")))));
    QCOMPARE(exportFailed.count(), 1);
    QCOMPARE(exportFailed.first().first().toString(), QStringLiteral("/no-such-folder-7f3a/out.PDF"));
    QCOMPARE(exportFinished.count(), 0);
}

void TestBxCommonModule::staticPluginIsOneObject()
{
    QObject *first = nullptr;
    // Static plugins are linked into the executable, so they are found in this list and not loaded
    // from a file.
    for (const QStaticPlugin &plugin : QPluginLoader::staticPlugins()) {
        if (plugin.metaData().value(QLatin1String("className")).toString() == QLatin1String("brixo_CommonPlugin")) {
            first = plugin.instance();
            // Asking twice must give the same object, not a new one per call.
            QCOMPARE(plugin.instance(), first);
            const QJsonObject meta = plugin.metaData();
            // The module's address is accepted at the top level of the metadata as well as inside
            // its "MetaData" object.
            const QJsonArray uris = meta.contains(QLatin1String("uri"))
                ? meta.value(QLatin1String("uri")).toArray()
                : meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("uri")).toArray();
            QVERIFY2(uris.contains(QJsonValue(QStringLiteral("brixo.Common"))),
                     QJsonDocument(meta).toJson(QJsonDocument::Compact).constData());
        }
    }
    // Still null if the loop met no plugin with that class name.
    QVERIFY(first);
    QVERIFY(first->inherits("QQmlEngineExtensionPlugin"));
}

QTEST_MAIN(TestBxCommonModule)
#include "tst_bxcommonmodule.moc"
