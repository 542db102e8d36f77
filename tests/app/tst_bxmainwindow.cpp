/*
 * Drives the program's main window offscreen, through the functions and object names of its QML
 * items, and checks what the user would see or find on disk. Most tests plant settings or files,
 * call load() to build the window, act through call(), signals or sent keys, and then read
 * properties, toasts and written files. File dialogs are suppressed by load() until
 * showWithDialogs() turns them on and exposes the window. Settings, the theme object, the QML
 * engine and one temporary home folder outlive a test, so init() and cleanup() put the store, the
 * theme and the window back between tests.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <unistd.h>

#include "app/bxstartupwindow.h"
#include "app/theme/bxcolors.h"
#include "bxcorpus.h"
#include "bxqmlharness.h"

using namespace BxQmlHarness;

// The real main window (qrc:/qml/Main.qml) with the real view model and
// canvas, driven through its functions and items by name, offscreen.
class TestBxMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstLaunch();
    void splashDrawsWhileTheWindowIsBuilt();
    void overlaysStackInOrder();
    void geometryRestore_data();
    void geometryRestore();
    void geometrySaveKeepsNormalSize();
    void zoomClamps_data();
    void zoomClamps();
    void zoomWithoutDocument();
    void unknownCommandToast();
    void shortcutsFollowTheKeyMap();
    void escapeClosesFindBarThenPalette();
    void buttonsLookLikeButtonsAndKeepTheirCase();
    void tabsKeepTheActiveDocument();
    void inactiveTabCloseButtonTakesTheClick();
    void pageNumberFollowsTheTab();
    void closingTheLastTabShowsTheStartScreen();
    void saveCurrentDocumentOutcomes();
    void saveAsWithoutDocumentRecordsNothing();
    void saveAsToAnUnknownFormatIsRefused();
    void failedSaveSaysWhy_data();
    void failedSaveSaysWhy();
    void saveAsRecordsOnlyWrittenDestinations();
    void noPageCounterWithoutDocument();
    void missingStartupFile_data();
    void missingStartupFile();
    void storedLanguageAndCommandLine_data();
    void storedLanguageAndCommandLine();
    void languageNeverChosenStaysUnstored();
    void corpusDocumentOpensEditsAndSaves();
    void closeWithUnsavedChangesAsks();
    void recoveryOffered();
    void fileDialogsLoadAndShow_data();
    void fileDialogsLoadAndShow();
    void openThroughTheRealDialog_data();
    void openThroughTheRealDialog();
    void saveNewDocumentThroughTheRealDialog_data();
    void saveNewDocumentThroughTheRealDialog();
    void replacingAFileAsksFirst_data();
    void replacingAFileAsksFirst();
    void exportPdfByTypingAName();
    void fileDialogTypeFiltersTheList();
    void namesTypedWhileTheDialogComesUpAreKept();
    void ribbonSaveDialogsWriteTheTypedFile_data();
    void ribbonSaveDialogsWriteTheTypedFile();
    void mailMergeFolderIsTyped();
    void missingDialogModuleIsReported();
    void fileNamesOpenAndSaveTheSameFile_data();
    void fileNamesOpenAndSaveTheSameFile();
    void startupFileJoinsTheStoredRecents();
    void closingAsksEveryUnsavedTab_data();
    void closingAsksEveryUnsavedTab();
    void languageChoiceIsKept_data();
    void languageChoiceIsKept();
    void programTemplatesAndNotices();
    void singleRecentCardKeepsItsWidth();
    void printPreviewMakesOnlyTheSheetsInView();
    void hiddenOutlineFillsWhenShown();
    void previewKeyReachesTheWindowNotTheText();

private:
    // Loads Main.qml with the given start-up properties and start-up's
    // closed splash, or with a splash of the window's own, behind which the
    // window stays hidden until it closes.
    QObject *load(const QString &initialFile = QString(), const QString &missingFile = QString(),
                  bool light = false, const QString &language = QString(),
                  BxQmlHarness::Splash splash = BxQmlHarness::Splash::ClosedAtStartup);
    // Path of the first HWPX document in the corpus, or an empty string when there is none.
    QString corpusHwpx() const;
    // Empties the application's default settings store, so that the next window starts like a
    // first launch.
    void clearStore();
    // Shows the window offscreen with the real file dialogs (not suppressed).
    QQuickWindow *showWithDialogs(QObject *window);
    // Gives back an empty folder of that name below the home folder, deleting what an earlier row
    // left in it.
    QString freshFolder(const QString &name);

    // One folder for the whole run: settings, cache, user data and the documents of the tests lie
    // in it. File names used by several tests therefore have to be removed or go into a
    // freshFolder() first.
    QTemporaryDir m_home;
    // Owns the window under test. It is declared after m_home and so destroyed before it, while
    // the folder that window works in still exists.
    QScopedPointer<QObject> m_window;
};

void TestBxMainWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Must come before the first default-constructed QSettings, since the tests clear that store
    // and must not reach the settings of the user who runs them.
    BxQmlHarness::useSettingsIn(m_home.filePath(QStringLiteral("config")), QStringLiteral("brixo Pennix"));
    // The splash shows this value, and two tests expect it there as v0.29.2; change the three
    // together.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.29.2"));
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toLocal8Bit());
    // No user templates: the template list is that of a fresh installation.
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
    // The controls' style the program itself sets, so that what Material
    // draws (button fills, capitals) is what the tests see.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
}

// A QSettings without arguments opens the store of the running application, the same one the tests
// plant values in. sync() writes the emptied store out at once instead of leaving it to the event
// loop.
void TestBxMainWindow::clearStore()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

void TestBxMainWindow::init()
{
    clearStore();
    // The colours object is a singleton that outlives the window. A test that switches to light,
    // as languageChoiceIsKept does, would otherwise hand its theme to the next one.
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("dark"));
}

void TestBxMainWindow::cleanup()
{
    // The window goes first, and events still queued are worked off before the next init() clears
    // the store, so that nothing of the old window runs into the next test.
    m_window.reset();
    QCoreApplication::processEvents();
}

// Builds the window through the harness and makes m_window its owner. The result is null when the
// window could not be created, which is why tests check it before use.
QObject *TestBxMainWindow::load(const QString &initialFile, const QString &missingFile, bool light,
                                const QString &language, BxQmlHarness::Splash splash)
{
    QObject *window = BxQmlHarness::createMainWindow(initialFile, missingFile, light, language, splash);
    // The new window is complete before reset() deletes the one before it. A test that loads twice
    // therefore has both alive for a moment, and its pointers into the first window dangle
    // afterwards.
    m_window.reset(window);
    if (window) {
        // Without this, a save or open command would bring up a dialog that nobody answers. The
        // browser still counts the request, which saveCurrentDocumentOutcomes reads;
        // showWithDialogs() switches the dialogs on again.
        QObject *browser = find(window, QStringLiteral("documentBrowser"));
        if (browser)
            browser->setProperty("suppressFileDialogs", true);
    }
    return window;
}

QString TestBxMainWindow::corpusHwpx() const
{
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/hwpx"));
    // Sorted by name, so that the same document is picked on every run with the same corpus.
    const QStringList files = dir.entryList({ QStringLiteral("*.hwpx") }, QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : dir.filePath(files.first());
}

void TestBxMainWindow::firstLaunch()
{
    // The one test here that loads with the window's own splash. With start-up's closed splash
    // there would be no hidden phase to observe.
    QObject *window = load(QString(), QString(), false, QString(), BxQmlHarness::Splash::OwnSplash);
    QVERIFY(window);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    QVERIFY(quickWindow);
    QCOMPARE(quickWindow->minimumSize(), QSize(800, 560));
    QCOMPARE(quickWindow->size(), QSize(1280, 800));
    QVERIFY(quickWindow->flags() & Qt::FramelessWindowHint);
    // Start-up has tried to restore the geometry once already. The call below is a second try, and
    // it returns false because the store is empty; geometryRestore shows the true case.
    QCOMPARE(window->property("geometryRestoreCalls").toInt(), 1);
    QCOMPARE(call(window, "_restoreWindowGeometry").toBool(), false);
    QCOMPARE(window->property("openDocCount").toInt(), 1);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    // With nothing stored and no command-line language, the language start-up reports as applied
    // is simply the one the view model has.
    QCOMPARE(window->property("startupLanguageApplied").toString(), vm->property("language").toString());
    QCOMPARE(brixo::Theme::BxColors::instance()->themeMode(), QStringLiteral("dark"));
    // Hidden behind the splash until it closes.
    QVERIFY(!quickWindow->isVisible());
    QObject *splash = find(window, QStringLiteral("splashWindow"));
    QVERIFY(splash);
    QCOMPARE(splash->property("versionText").toString(), QStringLiteral("v0.29.2"));
    // The window shows itself when the splash closes, so the test polls for it and does not call
    // show() itself.
    QTRY_VERIFY_WITH_TIMEOUT(quickWindow->isVisible(), 10000);
    QCOMPARE(window->property("title").toString(), vm->property("fileName").toString() + QStringLiteral(" - brixo Pennix"));
    // The caption band is the title bar.
    QCOMPARE(find(window, QStringLiteral("titleBar"))->property("height").toReal(), 44.0);
}

// Start-up shows the splash first and builds the window while it runs: the
// splash draws frames before the window is complete, and the window takes
// it over instead of making a second one.
void TestBxMainWindow::splashDrawsWhileTheWindowIsBuilt()
{
    // The engine is shared by the tests. This test goes past load(), so it has to set start-up's
    // context properties itself before anything is built.
    QQmlEngine &shared = engine();
    QQmlContext *context = shared.rootContext();
    context->setContextProperty(QStringLiteral("initialFilePath"), QString());
    context->setContextProperty(QStringLiteral("missingFilePath"), QString());
    context->setContextProperty(QStringLiteral("startLightTheme"), false);
    context->setContextProperty(QStringLiteral("commandLineLanguage"), QString());
    // Takes the splash out of the shared engine's context again, also when a check returns early.
    // The window becomes the splash's parent and deletes it, so a later window would otherwise be
    // handed a pointer to a dead object.
    auto handOver = qScopeGuard([context] { context->setContextProperty(QStringLiteral("startupSplash"), QVariant()); });

    QObject *splash = brixo::Pennix::showStartupSplash(&shared);
    auto *splashWindow = qobject_cast<QQuickWindow *>(splash);
    QVERIFY(splashWindow);
    QVERIFY(splashWindow->isVisible());
    // Counts frames between the connect below and the moment built turns true. Nothing but
    // createMainWindow has time to draw in that stretch, so a count of zero means the window was
    // built in one block with the splash standing still.
    int framesWhileBuilding = 0;
    bool built = false;
    connect(splashWindow, &QQuickWindow::frameSwapped, this, [&] {
        if (!built)
            ++framesWhileBuilding;
    });
    // Set before createMainWindow, because the window looks for the splash while it is being
    // created.
    context->setContextProperty(QStringLiteral("startupSplash"), QVariant::fromValue(splash));
    QString errors;
    m_window.reset(brixo::Pennix::createMainWindow(&shared, QUrl(QStringLiteral("qrc:/qml/Main.qml")), splash,
                                                   &errors));
    built = true;
    QVERIFY2(m_window, qPrintable(errors));
    QVERIFY(framesWhileBuilding > 0);

    // Ownership has passed to the window: the splash is its child and is deleted with it, so the
    // test must not delete it.
    QCOMPARE(splash->parent(), m_window.data());
    QCOMPARE(m_window->property("splashWindow").value<QObject *>(), splash);
    // Exactly one splash in the tree; a second would mean the window had made its own besides the
    // one it took over.
    QCOMPARE(findAll(m_window.data(), QStringLiteral("splashWindow")).size(), 1);
    QCOMPARE(splash->property("versionText").toString(), QStringLiteral("v0.29.2"));
    // The first document may be ready only after the window object exists, so the tab count is
    // read after this flag.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->property("startupDocumentReady").toBool(), 30000);
    QCOMPARE(m_window->property("openDocCount").toInt(), 1);
    auto *window = qobject_cast<QQuickWindow *>(m_window.data());
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!splashWindow->isVisible(), 15000);
}

// Each overlay has to be a direct child of the content item, because z orders siblings only; one
// nested deeper would be stacked within its own parent whatever its number says.
void TestBxMainWindow::overlaysStackInOrder()
{
    QObject *window = load();
    QVERIFY(window);
    auto *content = window->property("contentItem").value<QQuickItem *>();
    struct Layer { const char *name; double z; };
    const Layer layers[] = { { "selectionToolbar", 9990 }, { "loadingOverlay", 9997 }, { "toastNotification", 9998 },
                             { "commandPalette", 9999 }, { "windowResizer", 9999 } };
    // Siblings with equal z are painted in the order of this list, the later one on top, so the
    // indexes decide between the palette and the resizer, which both have 9999.
    QList<QQuickItem *> children = content->childItems();
    int paletteIndex = -1;
    int resizerIndex = -1;
    for (const Layer &layer : layers) {
        auto *item = qobject_cast<QQuickItem *>(find(window, QString::fromLatin1(layer.name)));
        QVERIFY2(item, layer.name);
        QCOMPARE(item->z(), layer.z);
        QCOMPARE(item->parentItem(), content);
        if (qstrcmp(layer.name, "commandPalette") == 0)
            paletteIndex = children.indexOf(item);
        if (qstrcmp(layer.name, "windowResizer") == 0)
            resizerIndex = children.indexOf(item);
    }
    // Equal z: the resizer is declared after the palette, so it lies above it.
    QVERIFY(paletteIndex >= 0 && resizerIndex > paletteIndex);
    QObject *resizer = find(window, QStringLiteral("windowResizer"));
    QCOMPARE(resizer->property("hitSize").toInt(), 6);
    // The overlay exists from the start and is merely hidden while nothing is loading.
    QVERIFY(!find(window, QStringLiteral("loadingOverlay"))->property("visible").toBool());
}

// Rows state when a stored position is used. The size is taken in each row, raised to the 800 x
// 560 minimum if needed, but the position is dropped when the window would be hard to reach. From
// the rows: x + 120 must be less than the desktop width, y + 40 less than its height, and y must
// not be negative.
void TestBxMainWindow::geometryRestore_data()
{
    // Rows are written relative to the desktop, so the limits are hit exactly whatever size the
    // offscreen screen has.
    const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    const int sw = desktop.width();
    const int sh = desktop.height();
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("placed");
    QTest::newRow("too small") << 10 << 20 << 600 << 400 << QSize(800, 560) << true;
    QTest::newRow("fits") << 30 << 0 << 900 << 700 << QSize(900, 700) << true;
    QTest::newRow("beyond the right edge") << sw + 1000 << 10 << 900 << 700 << QSize(900, 700) << false;
    QTest::newRow("x + 120 equals the width") << sw - 120 << 10 << 900 << 700 << QSize(900, 700) << false;
    QTest::newRow("y + 40 equals the height") << 10 << sh - 40 << 900 << 700 << QSize(900, 700) << false;
    QTest::newRow("y of -1") << 10 << -1 << 900 << 700 << QSize(900, 700) << false;
    QTest::newRow("minimised position") << -32000 << -32000 << 900 << 700 << QSize(900, 700) << false;
    // Right edge of the window: -859 + 900 = 41 pixels are still on the screen, which is enough;
    // the next row has -860 + 900 = 40, which is not.
    QTest::newRow("left edge barely on screen") << -859 << 10 << 900 << 700 << QSize(900, 700) << true;
    QTest::newRow("left edge off screen") << -860 << 10 << 900 << 700 << QSize(900, 700) << false;
}

void TestBxMainWindow::geometryRestore()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QSize, size);
    QFETCH(bool, placed);
    {
        // Start-up reads the geometry while the window is built, so the values have to be stored
        // before load(). The block ends the QSettings object's life before that.
        QSettings settings;
        settings.setValue(QStringLiteral("Window/winX"), x);
        settings.setValue(QStringLiteral("Window/winY"), y);
        settings.setValue(QStringLiteral("Window/winWidth"), w);
        settings.setValue(QStringLiteral("Window/winHeight"), h);
    }
    QObject *window = load();
    QVERIFY(window);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    QCOMPARE(quickWindow->size(), size);
    // For a refused position this asks only that the window is not at the stored point; where it
    // went instead is left open.
    QCOMPARE(quickWindow->position() == QPoint(x, y), placed);
    QCOMPARE(window->property("geometryRestoreCalls").toInt(), 1);
    // True in the rows with a refused position too, since a size was stored and applied. The
    // counter goes from 1 to 2 with this explicit call.
    QCOMPARE(call(window, "_restoreWindowGeometry").toBool(), true);
    QCOMPARE(window->property("geometryRestoreCalls").toInt(), 2);
}

void TestBxMainWindow::geometrySaveKeepsNormalSize()
{
    QObject *window = load();
    QVERIFY(window);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    // Above the 800 x 560 minimum, so that the window keeps exactly the numbers compared below.
    quickWindow->setGeometry(40, 50, 1000, 700);
    // Saving goes into the windowGeometry settings object, whose properties can be read at once
    // without reopening the store.
    call(window, "_saveWindowGeometry");
    QObject *geometry = find(window, QStringLiteral("windowGeometry"));
    QCOMPARE(geometry->property("winWidth").toInt(), 1000);
    QCOMPARE(geometry->property("winX").toInt(), 40);
    QCOMPARE(geometry->property("winMaximised").toBool(), false);
}

void TestBxMainWindow::zoomClamps_data()
{
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("applied");
    QTest::newRow("above the maximum") << 5.0 << 4.0;
    QTest::newRow("below the minimum") << 0.1 << 0.25;
    QTest::newRow("inside") << 1.3 << 1.3;
}

void TestBxMainWindow::zoomClamps()
{
    QFETCH(double, asked);
    QFETCH(double, applied);
    QObject *window = load();
    QVERIFY(window);
    // _setZoom returns the zoom it applied, not the one it was asked for, and also stores it, as
    // the next check shows.
    QCOMPARE(call(window, "_setZoom", { asked }).toDouble(), applied);
    QObject *editor = find(window, QStringLiteral("editorSettings"));
    QCOMPARE(editor->property("zoomLevel").toDouble(), applied);
    // The next tab starts at the stored zoom.
    QObject *next = call(window, "_newDocumentTab").value<QObject *>();
    QVERIFY(next);
    QCOMPARE(next->property("zoom").toDouble(), applied);
    // A step past a limit stays at the limit.
    call(window, "_setZoom", { 4.0 });
    // The step starts from the limit itself, so a zoomIn that added its step without clamping
    // would go past 4.0.
    call(window, "handleCommand", { QStringLiteral("zoomIn") });
    QCOMPARE(next->property("zoom").toDouble(), 4.0);
    call(window, "_setZoom", { 0.25 });
    call(window, "handleCommand", { QStringLiteral("zoomOut") });
    QCOMPARE(next->property("zoom").toDouble(), 0.25);
    // The stored value is clamped along with the tab's, so a later tab cannot start outside the
    // range.
    QCOMPARE(editor->property("zoomLevel").toDouble(), 0.25);
}

// Without a tab there is nothing to zoom: _setZoom returns 0.0 and leaves the stored 1.5 alone, so
// the next document opened still gets the user's last zoom.
void TestBxMainWindow::zoomWithoutDocument()
{
    QObject *window = load();
    QVERIFY(window);
    call(window, "_setZoom", { 1.5 });
    // _forceCloseTab closes without asking about unsaved changes; the tests use it where the
    // prompt is not the subject.
    call(window, "_forceCloseTab", { 0 });
    QCOMPARE(window->property("openDocCount").toInt(), 0);
    QCOMPARE(call(window, "_setZoom", { 2.0 }).toDouble(), 0.0);
    QCOMPARE(find(window, QStringLiteral("editorSettings"))->property("zoomLevel").toDouble(), 1.5);
}

void TestBxMainWindow::unknownCommandToast()
{
    QObject *window = load();
    QVERIFY(window);
    QObject *toast = find(window, QStringLiteral("toastNotification"));
    // A command name the dispatcher does not know ends in a neutral toast with that name. It is no
    // error and does not throw, so a wrong name in the ribbon or palette shows up here as text.
    call(window, "handleCommand", { QStringLiteral("noSuchCommand") });
    QCOMPARE(toast->property("lastMessage").toString(), QStringLiteral("명령어: noSuchCommand"));
    QCOMPARE(toast->property("lastType").toString(), QStringLiteral("info"));
}

void TestBxMainWindow::shortcutsFollowTheKeyMap()
{
    QObject *window = load();
    QVERIFY(window);
    // The window's own shortcuts; the ribbon brings its Ctrl+F1 besides, and
    // the editor view its clear-formatting and go-to keys.
    QObject *ribbon = find(window, QStringLiteral("ribbonBar"));
    QObject *editorView = find(window, QStringLiteral("editorView"));
    QList<QObject *> shortcuts;
    // QML shortcuts are found by the start of their class name, since the type has no public C++
    // header to cast to.
    for (QObject *child : window->findChildren<QObject *>()) {
        if (!QByteArray(child->metaObject()->className()).startsWith("QQuickShortcut"))
            continue;
        bool inChild = false;
        // Climbs the parents until it meets the ribbon or the editor view, so that shortcuts
        // nested at any depth in those two are left out of the count.
        for (QObject *up = child->parent(); up && !inChild; up = up->parent())
            inChild = up == ribbon || up == editorView;
        if (!inChild)
            shortcuts << child;
    }
    // A plain total over Main.qml: adding or removing a window shortcut means changing this number
    // too.
    QCOMPARE(shortcuts.size(), 47);
    const QStringList named = { "saveAsShortcut", "findShortcut", "findReplaceShortcut", "scInsertFootnote",
                                "scInsertEndnote", "scToggleTrackChanges", "scNewComment", "escapeShortcut" };
    for (const QString &name : named)
        QVERIFY2(find(window, name), qPrintable(name));
    QObject *manager = find(window, QStringLiteral("shortcutManager"));
    const QVariantMap keymap = manager->property("keymap").toMap();
    // Portable text keeps the comparison independent of the platform's and the language's names
    // for the keys.
    auto sequenceOf = [](QObject *shortcut) {
        return shortcut->property("sequence").value<QKeySequence>().toString(QKeySequence::PortableText);
    };
    QCOMPARE(sequenceOf(find(window, QStringLiteral("saveAsShortcut"))), keymap.value("file.saveAs").toString());
    QCOMPARE(sequenceOf(find(window, QStringLiteral("escapeShortcut"))), QStringLiteral("Esc"));

    // The "ms" preset leaves page setup without a key; the shortcuts follow at once.
    manager->setProperty("preset", QStringLiteral("ms"));
    const QVariantMap ms = manager->property("keymap").toMap();
    QCOMPARE(ms.value("view.pageSetup").toString(), QString());
    // Compared with the map of the new preset, not with a fixed key, so the test holds when a
    // preset is rearranged but fails if the shortcut kept its old sequence.
    QCOMPARE(sequenceOf(find(window, QStringLiteral("scInsertFootnote"))), ms.value("insert.footnote").toString());
    // Page setup has no key in this preset, so at least one shortcut must have ended up empty
    // instead of holding on to its former key.
    int empty = 0;
    for (QObject *shortcut : shortcuts) {
        if (sequenceOf(shortcut).isEmpty())
            ++empty;
    }
    QVERIFY(empty >= 1);
}

// Bar and palette are open together, and one Escape closes one of them: first the bar, then the
// palette. The shortcut is enabled only while there is something to close, so that Escape is free
// for other uses the rest of the time.
void TestBxMainWindow::escapeClosesFindBarThenPalette()
{
    QObject *window = load();
    QVERIFY(window);
    QObject *escape = find(window, QStringLiteral("escapeShortcut"));
    QObject *bar = find(window, QStringLiteral("findReplaceBar"));
    QObject *palette = find(window, QStringLiteral("commandPalette"));
    QVERIFY(!escape->property("enabled").toBool());
    call(bar, "openFind");
    call(palette, "open");
    QVERIFY(escape->property("enabled").toBool());
    // Emits the shortcut's signal directly. The window is not shown in this test, so a real key
    // would have no focus to go to.
    QVERIFY(QMetaObject::invokeMethod(escape, "activated"));
    QVERIFY(!bar->property("barVisible").toBool());
    QVERIFY(palette->property("visible").toBool());
    QVERIFY(QMetaObject::invokeMethod(escape, "activated"));
    QVERIFY(!palette->property("visible").toBool());
    QVERIFY(!escape->property("enabled").toBool());
}

void TestBxMainWindow::buttonsLookLikeButtonsAndKeepTheirCase()
{
    QObject *window = load();
    QVERIFY(window);
    // Material writes button text in capitals; "Aa" must stay "Aa".
    QObject *matchCase = find(window, QStringLiteral("findMatchCaseButton"));
    QVERIFY(matchCase);
    QCOMPARE(matchCase->property("font").value<QFont>().capitalization(), QFont::MixedCase);

    QObject *ribbon = find(window, QStringLiteral("ribbonBar"));
    call(ribbon, "openMailMergeDialog");
    QObject *dialog = find(window, QStringLiteral("mailMergeDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 10000);
    QObject *load = find(dialog, QStringLiteral("mailMergeLoadCsvButton"));
    QObject *save = find(dialog, QStringLiteral("mailMergeSaveButton"));
    QVERIFY(load && save);
    QVERIFY(load->property("enabled").toBool());
    // No records have been loaded, so there is nothing to merge and the save button must be off
    // while the load button is on.
    QVERIFY(!save->property("enabled").toBool());
    QCOMPARE(load->property("font").value<QFont>().capitalization(), QFont::MixedCase);
    // An enabled push button draws a box that stands out from the dialog.
    const QColor surface = brixo::Theme::BxColors::instance()->property("surface").value<QColor>();
    // Reads the colour the style's background item really has, which is what would be lost if a
    // button were drawn flat or with a transparent fill.
    auto fill = [](QObject *button) {
        return button->property("background").value<QObject *>()->property("color").value<QColor>();
    };
    QVERIFY(surface.isValid());
    QVERIFY2(fill(load) != surface, qPrintable(fill(load).name()));
    QVERIFY(fill(load).alpha() > 0);
}

// Follows three tabs through switching and closing. The active document is tracked as an object
// and not by position, because closing a tab to its left changes its index but must not change
// what the user is looking at.
void TestBxMainWindow::tabsKeepTheActiveDocument()
{
    QObject *window = load();
    QVERIFY(window);
    // Tabs A (start-up), B, C; B active.
    QObject *a = window->property("editorViewModel").value<QObject *>();
    QObject *b = call(window, "_newDocumentTab").value<QObject *>();
    QObject *c = call(window, "_newDocumentTab").value<QObject *>();
    QVERIFY(a && b && c);
    call(window, "_switchToTab", { 1 });
    QCOMPARE(window->property("editorViewModel").value<QObject *>(), b);
    QObject *bar = find(window, QStringLiteral("findReplaceBar"));
    // Planted by hand instead of running a search, so that the checks below can tell a search that
    // was kept (3) from one that was reset (0).
    bar->setProperty("matchCount", 3);
    // A leaves index 0, so B slides from index 1 to 0 and the tab bar has to follow while the
    // document stays.
    call(window, "_forceCloseTab", { 0 });
    QCOMPARE(window->property("editorViewModel").value<QObject *>(), b);
    QCOMPARE(find(window, QStringLiteral("documentTabBar"))->property("currentIndex").toInt(), 0);
    // Closing an inactive tab keeps the search.
    QCOMPARE(bar->property("matchCount").toInt(), 3);
    call(window, "_nextTab");
    QCOMPARE(window->property("editorViewModel").value<QObject *>(), c);
    // Coming to another document drops the match count, since those matches belonged to the
    // document before.
    QCOMPARE(bar->property("matchCount").toInt(), 0);
    // C is the last tab, so the step goes round to the first one, B.
    call(window, "_nextTab");
    QCOMPARE(window->property("editorViewModel").value<QObject *>(), b);
    // Closing the active last-but-one tab activates the tab in its place.
    call(window, "_forceCloseTab", { 0 });
    QCOMPARE(window->property("editorViewModel").value<QObject *>(), c);
    // Ids only grow.
    call(window, "_newDocumentTab");
    // Four tabs have been made, with ids 0 to 3, and the next is 4 although two of them are
    // closed. Reusing an id could let something kept for a closed tab reach a new one.
    QCOMPARE(window->property("_nextVmId").toInt(), 4);
}

void TestBxMainWindow::inactiveTabCloseButtonTakesTheClick()
{
    QObject *window = load();
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    QVERIFY(call(window, "_newDocumentTab").value<QObject *>());
    QVERIFY(call(window, "_newDocumentTab").value<QObject *>());
    // Of the three tabs the middle one is active, which leaves tab 0 inactive for the click.
    call(window, "_switchToTab", { 1 });
    QObject *bar = find(window, QStringLiteral("documentTabBar"));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QQuickItem *>(bar)->isVisible(), 10000);
    auto *inactive = qobject_cast<QQuickItem *>(find(bar, QStringLiteral("documentTab0")));
    QVERIFY(inactive);
    auto *close = qobject_cast<QQuickItem *>(find(inactive, QStringLiteral("tabCloseButton")));
    QVERIFY(close);
    // An inactive tab shows its close button only under the pointer, so the test has to move there
    // before it can click.
    QVERIFY(!close->isVisible());
    // These signals are declared in QML and have no C++ member to point to, hence the string form
    // of QSignalSpy.
    QSignalSpy closeRequested(bar, SIGNAL(tabCloseRequested(int)));
    QSignalSpy clicked(bar, SIGNAL(tabClicked(int)));
    // The pointer comes onto the tab, then onto its close button, as a user's does.
    QTest::mouseMove(quickWindow, inactive->mapToScene(QPointF(12, inactive->height() / 2)).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(close->isVisible(), 10000);
    const QPoint onButton = close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint();
    QTest::mouseMove(quickWindow, onButton);
    // The button must have noticed the pointer, and must stay visible under it. If hovering the
    // button ended the tab's own hover, the button would vanish just before the click.
    QTRY_VERIFY_WITH_TIMEOUT(close->property("hovered").toBool(), 10000);
    QVERIFY(close->isVisible());
    QTest::mouseClick(quickWindow, Qt::LeftButton, Qt::NoModifier, onButton);
    QTRY_COMPARE_WITH_TIMEOUT(closeRequested.count(), 1, 10000);
    QCOMPARE(closeRequested.at(0).at(0).toInt(), 0);
    // The tab beneath must not get the same click; otherwise closing a tab would switch to it
    // first.
    QCOMPARE(clicked.count(), 0);
}

// The status bar takes its page from the view of the active tab. The test scrolls a long document
// to its end, visits a one-page document and comes back, checking that neither tab's numbers stick
// to the other.
void TestBxMainWindow::pageNumberFollowsTheTab()
{
    QObject *window = load();
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    QVERIFY(call(window, "_newDocumentTab").value<QObject *>());
    QObject *canvas = find(window, QStringLiteral("editorCanvas"));
    QObject *status = find(window, QStringLiteral("statusBar"));
    QObject *scroll = find(window, QStringLiteral("editorScrollView"));
    QVERIFY(canvas && status && scroll);
    QString text;
    // Three hundred short lines are enough for the four pages asked for below.
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("줄 %1\n").arg(i);
    QVERIFY(QMetaObject::invokeMethod(canvas, "canvasInsertText", Q_ARG(QString, text)));
    QTRY_VERIFY_WITH_TIMEOUT(canvas->property("pageCount").toInt() >= 4, 10000);
    // The scroll view takes on the canvas's new height a little later. Scrolling before that would
    // stop at the old, shorter end and show a page that is not the last.
    QTRY_VERIFY_WITH_TIMEOUT(scroll->property("contentHeight").toReal() >= canvas->property("scrollHeight").toReal(),
                             10000);
    // The long document scrolled to its end: the last page is shown.
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->property("height").toReal());
    // Read after the layout has settled; the value is compared again when the test returns to this
    // tab.
    const int last = canvas->property("pageCount").toInt();
    QTRY_COMPARE_WITH_TIMEOUT(status->property("currentPage").toInt(), last, 10000);
    // A one-page document in a tab of its own, then back.
    QVERIFY(call(window, "_newDocumentTab").value<QObject *>());
    call(window, "_switchToTab", { 2 });
    QTRY_COMPARE_WITH_TIMEOUT(status->property("currentPage").toInt(), 1, 10000);
    QCOMPARE(status->property("totalPages").toInt(), 1);
    call(window, "_switchToTab", { 1 });
    QTRY_COMPARE_WITH_TIMEOUT(status->property("totalPages").toInt(), last, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(status->property("currentPage").toInt(), canvas->property("currentPage").toInt(), 10000);
    // Works the page out from the scroll position alone: a page's share of the content height,
    // then the page under the middle of the view. With 6 pages in 6000 pixels a share is 1000; a
    // view 800 high at 3200 has its middle at 3600, so int(3.6) + 1 = page 4.
    const double slot = scroll->property("contentHeight").toReal() / last;
    const int shown = int((scroll->property("contentY").toReal() + scroll->property("height").toReal() / 2) / slot) + 1;
    // One page of difference is allowed, because the estimate takes the pages as equal shares and
    // the status bar may settle on a neighbour near a page break.
    QVERIFY2(qAbs(status->property("currentPage").toInt() - qBound(1, shown, last)) <= 1,
             qPrintable(QStringLiteral("page %1, view at %2").arg(status->property("currentPage").toInt()).arg(shown)));
}

// In the content stack, index 1 is the editor and index 0 the start screen. With the last tab gone
// the view model is null, so each command that works on a document has to cope with having none.
void TestBxMainWindow::closingTheLastTabShowsTheStartScreen()
{
    QObject *window = load();
    QVERIFY(window);
    QObject *stack = find(window, QStringLiteral("contentStack"));
    QCOMPARE(stack->property("currentIndex").toInt(), 1);
    // The blank start-up tab is unmodified, so the asking variant closes it straight away.
    call(window, "_closeTab", { 0 });
    QCOMPARE(window->property("openDocCount").toInt(), 0);
    QVERIFY(!window->property("editorViewModel").value<QObject *>());
    QCOMPARE(stack->property("currentIndex").toInt(), 0);
    QVERIFY(!find(window, QStringLiteral("documentTabBar"))->property("visible").toBool());
    QCOMPARE(window->property("title").toString(), QStringLiteral("brixo Pennix"));
    // Saving answers with a word for its outcome; other tests meet saved and needsDestination.
    QCOMPARE(call(window, "_saveCurrentDocument").toString(), QStringLiteral("noDocument"));
    // Close-tab and next-tab keys do nothing now.
    call(window, "_closeTab", { 0 });
    call(window, "_nextTab");
    QCOMPARE(window->property("openDocCount").toInt(), 0);
}

void TestBxMainWindow::saveCurrentDocumentOutcomes()
{
    QObject *window = load();
    QVERIFY(window);
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    // load() has suppressed the dialogs, so the test reads the number of requests and not a
    // visible picker.
    const int before = browser->property("saveDialogRequests").toInt();
    // A new document has nowhere to go: the picker opens.
    QCOMPARE(call(window, "_saveCurrentDocument").toString(), QStringLiteral("needsDestination"));
    QCOMPARE(browser->property("saveDialogRequests").toInt(), before + 1);
    QObject *toast = find(window, QStringLiteral("toastNotification"));
    // Needing a destination is part of normal saving and must not be announced as a failure.
    QVERIFY(toast->property("lastType").toString() != QLatin1String("error"));
}

void TestBxMainWindow::saveAsWithoutDocumentRecordsNothing()
{
    QObject *window = load();
    QVERIFY(window);
    call(window, "_forceCloseTab", { 0 });
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    const QString target = QUrl::fromLocalFile(m_home.filePath(QStringLiteral("nothing.hwpx"))).toString();
    // Sends the signal the browser gives once a name is chosen, which tests the window's answer to
    // it without any dialog. The same device serves the other save tests that do not show a
    // dialog.
    QVERIFY(QMetaObject::invokeMethod(browser, "saveFileSelected", Q_ARG(QUrl, QUrl(target))));
    // A file joins the recent list when it was written, not when its name was chosen. Otherwise
    // the list would offer a file that is not there.
    QCOMPARE(call(browser, "recentCount").toInt(), 0);
    QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("nothing.hwpx"))));
}

void TestBxMainWindow::saveAsToAnUnknownFormatIsRefused()
{
    QObject *window = load();
    QVERIFY(window);
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    // No writer goes with this extension, so the save has to be refused before a file is made;
    // falling back to a default format would leave a file whose name says something else.
    const QString path = m_home.filePath(QStringLiteral("report.xyz"));
    QVERIFY(QMetaObject::invokeMethod(browser, "saveFileSelected", Q_ARG(QUrl, QUrl::fromLocalFile(path))));
    QCOMPARE(call(browser, "recentCount").toInt(), 0);
    QVERIFY(!QFile::exists(path));
    QObject *toast = find(window, QStringLiteral("toastNotification"));
    QCOMPARE(toast->property("lastType").toString(), QStringLiteral("error"));
    // The toast names the file, so that the user can tell which extension was not accepted.
    QVERIFY(toast->property("lastMessage").toString().contains(QStringLiteral("report.xyz")));
}

// A save that fails says why in its toast, in the words the writer or the
// file system gave, and what stood at the destination stays as it was.
void TestBxMainWindow::failedSaveSaysWhy_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<bool>("folderIsFile");
    // Folder permissions do not hold for the superuser: the read-only row
    // needs an ordinary user.
    if (::geteuid() != 0)
        QTest::newRow("read-only folder") << QStringLiteral("locked") << false;
    // The destination becomes notes.txt/report.hwpx with notes.txt a plain file. No user can
    // create that path, so this row also works where the read-only one is left out.
    QTest::newRow("folder is a file") << QStringLiteral("notes.txt") << true;
}

void TestBxMainWindow::failedSaveSaysWhy()
{
    QFETCH(QString, folderName);
    QFETCH(bool, folderIsFile);

    QObject *window = load();
    QVERIFY(window);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    const QString folder = m_home.filePath(folderName);
    // What stands there may be a folder or a file, and each of the two calls clears one kind.
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    const QByteArray oldBytes("what was there before");
    QString target;
    // old is the file whose bytes must survive, target the path the save is sent to. They are the
    // same in the read-only row; in the other row old is the file that stands where a folder would
    // be needed.
    QString old;
    if (folderIsFile) {
        old = folder;
        target = folder + QStringLiteral("/report.hwpx");
    } else {
        QVERIFY(QDir().mkpath(folder));
        old = folder + QStringLiteral("/report.hwpx");
        target = old;
    }
    {
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(oldBytes), oldBytes.size());
    }
    // Only the folder loses its write permission; the file in it keeps its own. The row therefore
    // relies on a save having to create or rename something in the folder, not on the file being
    // locked.
    if (!folderIsFile)
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Gives the write permission back however the test ends. An ordinary user could not empty the
    // locked folder, so the temporary home folder would stay behind.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    QSignalSpy failed(vm, SIGNAL(saveFailed(QString,QString)));
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    QVERIFY(QMetaObject::invokeMethod(browser, "saveFileSelected", Q_ARG(QUrl, QUrl::fromLocalFile(target))));
    // One failed save, one signal; the second argument is the reason that must come up again in
    // the toast.
    QCOMPARE(failed.count(), 1);
    const QString reason = failed.first().at(1).toString();
    QVERIFY2(!reason.isEmpty(), "the failure carries no reason");
    QObject *toast = find(window, QStringLiteral("toastNotification"));
    QCOMPARE(toast->property("lastType").toString(), QStringLiteral("error"));
    QCOMPARE(toast->property("lastMessage").toString(),
             QStringLiteral("저장 실패: %1 (%2)").arg(target, reason));
    QFile file(old);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so a file that was cut short or partly overwritten before the
    // failure is noticed as well.
    QCOMPARE(file.readAll(), oldBytes);
}

void TestBxMainWindow::saveAsRecordsOnlyWrittenDestinations()
{
    QObject *window = load();
    QVERIFY(window);
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    // A folder that does not exist: nothing can be written there.
    const QString path = m_home.filePath(QStringLiteral("no-such-folder/report.hwpx"));
    QVERIFY(QMetaObject::invokeMethod(browser, "saveFileSelected", Q_ARG(QUrl, QUrl::fromLocalFile(path))));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(call(browser, "recentCount").toInt(), 0);
    // The failed save must not cost the user the document: the tab is still there to be saved
    // elsewhere.
    QVERIFY(window->property("editorViewModel").value<QObject *>());
}

void TestBxMainWindow::noPageCounterWithoutDocument()
{
    QObject *window = load();
    QVERIFY(window);
    call(window, "_forceCloseTab", { 0 });
    QObject *status = find(window, QStringLiteral("statusBar"));
    // Zero of zero pages, not the numbers of the tab just closed. The zoom goes back to showing
    // 100 percent for the same reason.
    QCOMPARE(status->property("totalPages").toInt(), 0);
    QCOMPARE(status->property("currentPage").toInt(), 0);
    QCOMPARE(status->property("zoomPercent").toInt(), 100);
    QVERIFY(!find(window, QStringLiteral("pageCounter"))->property("visible").toBool());
}

// The toast shows the last part of the path. Both kinds of slash count as separators, so a Windows
// path is cut down to b.docx on any platform, and a name without a folder is used as it is.
void TestBxMainWindow::missingStartupFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("slashes") << QStringLiteral("/no/such/a.hwpx") << QStringLiteral("문서를 찾을 수 없습니다: a.hwpx");
    QTest::newRow("backslashes") << QStringLiteral("C:\\docs\\b.docx") << QStringLiteral("문서를 찾을 수 없습니다: b.docx");
    QTest::newRow("bare name") << QStringLiteral("c.md") << QStringLiteral("문서를 찾을 수 없습니다: c.md");
}

void TestBxMainWindow::missingStartupFile()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    // The path goes in as the missing file, separate from the file to open: the window is told
    // that it was not found and does not try it.
    QObject *window = load(QString(), path);
    QVERIFY(window);
    QObject *toast = find(window, QStringLiteral("toastNotification"));
    QCOMPARE(toast->property("lastType").toString(), QStringLiteral("error"));
    QCOMPARE(toast->property("lastMessage").toString(), message);
    QCOMPARE(call(window, "_reportMissingStartupFile", { path }).toString(), message);
    // Start-up goes on with its blank tab after reporting the file.
    QCOMPARE(window->property("openDocCount").toInt(), 1);
}

// The stored value is an index, 0 for Korean and 1 for English; one outside the list, like 7,
// falls back to Korean. An empty expected value marks the row where the command line decides and
// the stored index must not be applied.
void TestBxMainWindow::storedLanguageAndCommandLine_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stored English") << 1 << QString() << QStringLiteral("en");
    QTest::newRow("stored Korean") << 0 << QString() << QStringLiteral("ko");
    QTest::newRow("stored out of range") << 7 << QString() << QStringLiteral("ko");
    // --lang holds for the run over the stored index.
    QTest::newRow("--lang over stored Korean") << 0 << QStringLiteral("en") << QString();
}

void TestBxMainWindow::storedLanguageAndCommandLine()
{
    QFETCH(int, stored);
    QFETCH(QString, commandLine);
    QFETCH(QString, expected);
    {
        QSettings settings;
        settings.setValue(QStringLiteral("General/languageIndex"), stored);
    }
    QObject *window = load(QString(), QString(), false, commandLine);
    QVERIFY(window);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    const QString before = vm->property("language").toString();
    // Asks for the start-up step a second time, so its return value can be checked against the
    // property that the first run left.
    const QString applied = call(window, "_applyStartupLanguage").toString();
    if (expected.isEmpty()) {
        // Whatever main installed stays.
        QCOMPARE(applied, before);
    } else {
        QCOMPARE(applied, expected);
        QCOMPARE(vm->property("language").toString(), expected);
    }
    QCOMPARE(window->property("startupLanguageApplied").toString(), applied);
    // Later tests compare Korean texts, so the language goes back to Korean here.
    QMetaObject::invokeMethod(vm, "setLanguage", Q_ARG(QString, QStringLiteral("ko")));
}

void TestBxMainWindow::languageNeverChosenStaysUnstored()
{
    QObject *window = load();
    QVERIFY(window);
    QSettings settings;
    // Absent, not a stored -1: a language nobody chose keeps following the
    // system's, through the run and after the window closes.
    settings.sync();
    QVERIFY(!settings.contains(QStringLiteral("General/languageIndex")));
    // Saving the settings dialog for another setting chooses no language.
    QObject *dialog = find(window, QStringLiteral("settingsDialog"));
    QVERIFY(dialog);
    // The dialog writes its settings as a whole, and this is where a language nobody picked could
    // slip into the store.
    call(dialog, "_saveSettings");
    settings.sync();
    QVERIFY(!settings.contains(QStringLiteral("General/languageIndex")));
    // Objects that write their settings when they are destroyed do so here, so the key is looked
    // for once more after it.
    m_window.reset();
    QCoreApplication::processEvents();
    settings.sync();
    QVERIFY(!settings.contains(QStringLiteral("General/languageIndex")));
}

// The longest way through the program: a document from the corpus is opened at start-up, typed
// into, and saved back. It works on a copy in the home folder, so the corpus itself is not written
// to.
void TestBxMainWindow::corpusDocumentOpensEditsAndSaves()
{
    const QString source = corpusHwpx();
    if (source.isEmpty())
        BX_CORPUS_MISSING("no HWPX documents in the corpus");
    const QString path = m_home.filePath(QStringLiteral("a.hwpx"));
    QFile::remove(path);
    QVERIFY(QFile::copy(source, path));
    // Copying keeps the permissions of the source, and a read-only corpus file would make the save
    // at the end fail.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    QObject *window = load(path);
    QVERIFY(window);
    // The file takes the place of the blank start-up tab, so there is one tab and not two.
    QCOMPARE(window->property("openDocCount").toInt(), 1);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    QCOMPARE(vm->property("fileName").toString(), QStringLiteral("a.hwpx"));
    // The window's canvas shows the opened document, not the blank tab it had.
    QObject *shown = find(window, QStringLiteral("editorCanvas"));
    QVERIFY(shown);
    QString shownText;
    QVERIFY(QMetaObject::invokeMethod(shown, "currentPlainText", Q_RETURN_ARG(QString, shownText)));
    QVERIFY2(!shownText.trimmed().isEmpty(), "the canvas still shows the blank start-up tab");
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    QCOMPARE(call(browser, "recentCount").toInt(), 1);
    // Recent documents are kept as file URLs, not as plain paths, and compared in that form.
    QCOMPARE(call(browser, "recentPathAt", { 0 }).toString(), QUrl::fromLocalFile(path).toString());

    // Type on the canvas.
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    quickWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    auto *canvas = qobject_cast<QQuickItem *>(find(window, QStringLiteral("editorCanvas")));
    QVERIFY(canvas);
    // Keys sent to the window go to the item with the focus, so the canvas must have it before the
    // first one.
    canvas->forceActiveFocus();
    for (char c : { 'x', 'y', 'z' })
        QTest::keyClick(quickWindow, c);
    QTRY_VERIFY(vm->property("isModified").toBool());
    // The asterisk after the name marks unsaved changes and has to disappear with the save below.
    QCOMPARE(window->property("title").toString(), QStringLiteral("a.hwpx * - brixo Pennix"));

    QCOMPARE(call(window, "_saveCurrentDocument").toString(), QStringLiteral("saved"));
    QVERIFY(!vm->property("isModified").toBool());
    QObject *toast = find(window, QStringLiteral("toastNotification"));
    QCOMPARE(toast->property("lastMessage").toString(), QStringLiteral("문서가 저장되었습니다"));
    QCOMPARE(window->property("title").toString(), QStringLiteral("a.hwpx - brixo Pennix"));
}

void TestBxMainWindow::closeWithUnsavedChangesAsks()
{
    QObject *window = load();
    QVERIFY(window);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    // A key typed on the window's canvas marks the tab modified.
    QObject *canvas = find(window, QStringLiteral("editorCanvas"));
    QVERIFY(canvas);
    QVERIFY(!vm->property("isModified").toBool());
    // Sent straight to the canvas, so neither focus nor a visible window is needed for the edit.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(canvas, &press);
    QTRY_VERIFY(vm->property("isModified").toBool());
    QCOMPARE(call(window, "_firstUnsavedTabIndex").toInt(), 0);
    // False tells the caller to keep the window open; the prompt has taken over and the close goes
    // on from its answer.
    QCOMPARE(call(window, "_requestWindowClose").toBool(), false);
    QObject *prompt = find(window, QStringLiteral("saveConfirmDialog"));
    QTRY_VERIFY(prompt->property("opened").toBool());
    // The prompt has to remember that a window is closing and not merely a tab, and which tab it
    // asks about, because its buttons act on both.
    QVERIFY(prompt->property("closingWindow").toBool());
    QCOMPARE(prompt->property("pendingTabIndex").toInt(), 0);
    QCOMPARE(prompt->property("closePolicy").toInt(), 0x10);
    // Three answers: cancel, don't save, save.
    QCOMPARE(prompt->property("cancelText").toString(), QStringLiteral("취소"));
    QCOMPARE(prompt->property("secondaryText").toString(), QStringLiteral("저장 안 함"));
    QCOMPARE(prompt->property("primaryText").toString(), QStringLiteral("저장"));
    QObject *saveButton = find(window, QStringLiteral("saveConfirmSaveButton"));
    QVERIFY(saveButton && saveButton->property("visible").toBool());
    // The geometry was stored although the close is refused.
    QCOMPARE(find(window, QStringLiteral("windowGeometry"))->property("winWidth").toInt(), 1280);
    // "Don't save" closes the tab; the window then closes with nothing left.
    QObject *dontSave = find(window, QStringLiteral("secondaryButton"));
    QVERIFY(dontSave);
    // Emits the signal the button would give when pressed.
    QVERIFY(QMetaObject::invokeMethod(dontSave, "clicked"));
    QCOMPARE(window->property("openDocCount").toInt(), 0);
}

// A copy named with ~$ in front, beside the document and newer than it, is what a crashed run
// leaves behind. Opening the document has to offer that copy, and declining has to delete it so
// that the question does not come back.
void TestBxMainWindow::recoveryOffered()
{
    const QString source = corpusHwpx();
    if (source.isEmpty())
        BX_CORPUS_MISSING("no HWPX documents in the corpus");
    const QString path = m_home.filePath(QStringLiteral("crashed.hwpx"));
    const QString copy = m_home.filePath(QStringLiteral("~$crashed.hwpx"));
    QFile::remove(path);
    QFile::remove(copy);
    QVERIFY(QFile::copy(source, path));
    QVERIFY(QFile::copy(source, copy));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Two files copied one after the other have nearly the same time. Setting this one a
        // minute ahead makes it clearly the newer of the two.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    QObject *window = load(path);
    QVERIFY(window);
    QObject *prompt = find(window, QStringLiteral("recoveryDialog"));
    QTRY_VERIFY_WITH_TIMEOUT(prompt->property("opened").toBool(), 2000);
    QCOMPARE(prompt->property("primaryButtonObjectName").toString(), QStringLiteral("recoveryRestoreButton"));
    // "No" drops the copy.
    QObject *no = nullptr;
    // Several dialogs in the window have a button with this object name, so the right one is told
    // by its text, the Korean for no.
    for (QObject *candidate : findAll(window, QStringLiteral("cancelButton"))) {
        if (candidate->property("text").toString() == QStringLiteral("아니요"))
            no = candidate;
    }
    QVERIFY(no);
    QVERIFY(QMetaObject::invokeMethod(no, "clicked"));
    QVERIFY(!QFile::exists(copy));
}

// Turns the file dialogs on and waits until the window is exposed, since focus, key sequences and
// mouse clicks need a window that is really up. Returns null when that does not come about, so
// callers check the result.
QQuickWindow *TestBxMainWindow::showWithDialogs(QObject *window)
{
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    if (browser)
        browser->setProperty("suppressFileDialogs", false);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (!quickWindow)
        return nullptr;
    quickWindow->show();
    if (!QTest::qWaitForWindowExposed(quickWindow))
        return nullptr;
    return quickWindow;
}

// Several tests compare the full file listing of a folder, and the rows of a data-driven test use
// the same folder name. Each call therefore starts from an empty folder.
QString TestBxMainWindow::freshFolder(const QString &name)
{
    QDir folder(m_home.filePath(name));
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    return folder.path();
}

namespace {

// How long a step of a file dialog may take on a busy machine: the folder is
// listed in a thread of its own, a document opened after it.
constexpr int kSlowWaitMs = 20000;

// Types `text` into whatever has the keyboard in `window`, one key at a
// time, as a keyboard would.
void typeKeys(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text) {
        // For ASCII the Qt key code equals the upper-case character, so a gives 0x41, which is
        // Qt::Key_A. Other characters, such as Korean ones, have no key code here and arrive
        // through the event's text alone.
        const int key = c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        // Sent to the window and not to a field, so the text goes where the focus really is. A
        // dialog that failed to take the focus would show up as an empty name field.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &release);
    }
}

void pressKey(QQuickWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window, key, modifiers);
}

// True once the popup `dialog` has finished opening and the item named
// `name` inside it has the keyboard.
bool openedWithFocusOn(QObject *dialog, const QString &name)
{
    // The field is looked up anew at each try, because it may not exist yet when the dialog starts
    // to open. Both conditions are needed: keys typed before the opening has finished are the
    // subject of a test of their own.
    return QTest::qWaitFor([&] {
        QObject *field = find(dialog, name);
        return dialog->property("opened").toBool() && field && field->property("activeFocus").toBool();
    }, 10000);
}

// Clicks the middle of an item with real mouse coordinates, so whatever covers the item gets the
// click instead. The item must be laid out already, or its centre is not where the user would see
// it.
void clickItem(QQuickWindow *window, QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(text);
}

// An unreadable or missing file reads as empty. Tests rely on that when they poll for a file's
// first bytes while it is still being written.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document that has not been saved gives an empty path.
QString filePathOf(QObject *vm)
{
    QString path;
    QMetaObject::invokeMethod(vm, "filePath", Q_RETURN_ARG(QString, path));
    return path;
}

QString canvasText(QObject *window)
{
    QString text;
    QObject *canvas = find(window, QStringLiteral("editorCanvas"));
    if (canvas)
        QMetaObject::invokeMethod(canvas, "currentPlainText", Q_RETURN_ARG(QString, text));
    return text;
}

// Sends press events directly to the canvas, whatever has the focus. That makes it the way to
// change the document, while typeKeys() is for text that has to find its field by itself.
void typeOnCanvas(QObject *window, const QString &text)
{
    QObject *canvas = find(window, QStringLiteral("editorCanvas"));
    QVERIFY(canvas);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(canvas, &press);
    }
}

} // namespace

// Each row is one way to a dialog. The action is either the start screen's button or the name of a
// command in the key map, and the last column is the word the confirm button must show in the
// chosen language.
void TestBxMainWindow::fileDialogsLoadAndShow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("confirmWord");
    QTest::newRow("open button") << QStringLiteral("openButton") << QStringLiteral("openDialog") << QString()
                                 << QStringLiteral("열기");
    QTest::newRow("open shortcut") << QStringLiteral("file.open") << QStringLiteral("openDialog") << QString()
                                   << QStringLiteral("열기");
    QTest::newRow("save a new document") << QStringLiteral("file.save") << QStringLiteral("saveDialog") << QString()
                                         << QStringLiteral("저장");
    QTest::newRow("save as shortcut") << QStringLiteral("file.saveAs") << QStringLiteral("saveDialog") << QString()
                                      << QStringLiteral("저장");
    QTest::newRow("open shortcut, English") << QStringLiteral("file.open") << QStringLiteral("openDialog")
                                            << QStringLiteral("en") << QStringLiteral("Open");
    QTest::newRow("save as shortcut, English") << QStringLiteral("file.saveAs") << QStringLiteral("saveDialog")
                                               << QStringLiteral("en") << QStringLiteral("Save");
}

// Every way to the start screen's dialogs opens them with the name field
// holding the keyboard, the confirm button saying what it does in the
// interface language, and Escape closing them.
void TestBxMainWindow::fileDialogsLoadAndShow()
{
    QFETCH(QString, action);
    QFETCH(QString, dialog);
    QFETCH(QString, language);
    QFETCH(QString, confirmWord);
    QObject *window = load();
    QVERIFY(window);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    // Puts the language back however the test ends. The guard runs before cleanup() deletes the
    // window, so the view model it holds is still alive.
    const auto restoreKorean = qScopeGuard([vm] {
        QMetaObject::invokeMethod(vm, "setLanguage", Q_ARG(QString, QStringLiteral("ko")));
    });
    if (!language.isEmpty())
        QVERIFY(QMetaObject::invokeMethod(vm, "setLanguage", Q_ARG(QString, language)));
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    QObject *fileDialog = find(browser, dialog);
    QVERIFY(fileDialog);
    QVERIFY(!fileDialog->property("visible").toBool());
    if (action == QLatin1String("openButton")) {
        QObject *button = find(window, QStringLiteral("openDocumentButton"));
        QVERIFY(button);
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    } else {
        // The key is asked from the window's current key map, so the row does not break when a
        // command gets another key.
        const QString sequence = call(window, "_key", { action }).toString();
        QVERIFY(!sequence.isEmpty());
        QTest::keySequence(quickWindow, QKeySequence(sequence));
    }
    QVERIFY(openedWithFocusOn(fileDialog, QStringLiteral("fileDialogNameField")));
    QObject *nameField = find(fileDialog, QStringLiteral("fileDialogNameField"));
    // A proposed name is selected whole, so that typing replaces it.
    QCOMPARE(nameField->property("selectedText").toString(), nameField->property("text").toString());
    QObject *confirm = find(fileDialog, QStringLiteral("fileDialogAcceptButton"));
    QVERIFY(confirm);
    QCOMPARE(confirm->property("text").toString(), confirmWord);
    QObject *folder = find(fileDialog, QStringLiteral("fileDialogFolderField"));
    QVERIFY(folder);
    // The dialog has to open in some folder; an empty field here would leave nothing to list.
    QVERIFY(!folder->property("text").toString().isEmpty());
    QObject *toast = find(window, QStringLiteral("toastNotification"));
    // These words belong to the message for a missing dialog module, see
    // missingDialogModuleIsReported. Seeing them would mean that the dialog had been refused.
    QVERIFY(!toast->property("lastMessage").toString().contains(QStringLiteral("대화 상자")));
    pressKey(quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!fileDialog->property("visible").toBool());
}

// Two ways to the same file: its full path typed at once, or its folder typed first and the file
// picked from the list with the arrow keys.
void TestBxMainWindow::openThroughTheRealDialog_data()
{
    QTest::addColumn<bool>("wholePath");
    QTest::newRow("the whole path typed") << true;
    QTest::newRow("the folder typed, the row chosen by keys") << false;
}

void TestBxMainWindow::openThroughTheRealDialog()
{
    QFETCH(bool, wholePath);
    const QString folder = freshFolder(QStringLiteral("open-dialog"));
    // The hash would start a fragment if the path were pasted into a URL as text, and the program
    // would look for a file called notes. The blank tests the same conversion.
    const QString path = folder + QStringLiteral("/notes #1.md");
    writeText(path, "# Minutes\n\nThe dialog opened this file.\n");
    // This file must be missing from the list; that is why the test waits for a count of 1 in a
    // folder that holds two files.
    writeText(folder + QStringLiteral("/picture.png"), "not shown");
    QObject *window = load();
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    QObject *openDialog = find(browser, QStringLiteral("openDialog"));
    QTest::keySequence(quickWindow, QKeySequence(call(window, "_key", { QStringLiteral("file.open") }).toString()));
    QVERIFY(openedWithFocusOn(openDialog, QStringLiteral("fileDialogNameField")));
    if (wholePath) {
        typeKeys(quickWindow, path);
        pressKey(quickWindow, Qt::Key_Return);
    } else {
        // A folder typed into the name field opens in the list; the list
        // shows the one document there, and Enter on it opens it.
        typeKeys(quickWindow, folder);
        pressKey(quickWindow, Qt::Key_Return);
        QObject *list = find(openDialog, QStringLiteral("fileDialogList"));
        // The listing comes from another thread, so the row may appear well after Enter was
        // pressed.
        QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), 1, kSlowWaitMs);
        QVERIFY(openDialog->property("visible").toBool());
        // Down leads from the name field into the list and chooses the first row, and the name
        // field takes over that row's file name.
        pressKey(quickWindow, Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(list->property("activeFocus").toBool(), kSlowWaitMs);
        QCOMPARE(find(openDialog, QStringLiteral("fileDialogNameField"))->property("text").toString(),
                 QStringLiteral("notes #1.md"));
        pressKey(quickWindow, Qt::Key_Return);
    }
    // The blank start-up tab and the opened document: a file opened later gets a tab of its own,
    // unlike one named at start-up.
    QTRY_COMPARE_WITH_TIMEOUT(window->property("openDocCount").toInt(), 2, kSlowWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!openDialog->property("visible").toBool(), kSlowWaitMs);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QCOMPARE(filePathOf(vm), path);
    QVERIFY(canvasText(window).contains(QStringLiteral("The dialog opened this file.")));
    QCOMPARE(call(browser, "recentPathAt", { 0 }).toString(), QUrl::fromLocalFile(path).toString());
}

// typeSteps is the number of Down presses in the type list, counted from the type shown when it
// gets the focus. An untitled name starts at HWPX, so one step gives Word and two give
// OpenDocument, while a typed .md first moves the list to Markdown.
void TestBxMainWindow::saveNewDocumentThroughTheRealDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("typeSteps");
    QTest::addColumn<QString>("written");
    // A name without an extension takes that of the chosen type.
    QTest::newRow("no extension, Word chosen") << QStringLiteral("memo") << 1 << QStringLiteral("memo.docx");
    QTest::newRow("no extension") << QStringLiteral("memo") << 0 << QStringLiteral("memo.hwpx");
    QTest::newRow("no extension, OpenDocument chosen") << QStringLiteral("회의록") << 2 << QStringLiteral("회의록.odt");
    QTest::newRow("Korean, blank and percent") << QStringLiteral("새 문서 50%.hwpx") << 0
                                               << QStringLiteral("새 문서 50%.hwpx");
    // In a URL a hash starts the fragment and a question mark the query. If the name were joined
    // to the folder's URL as text, the file would be written under a shortened name.
    QTest::newRow("hash") << QStringLiteral("x#1.hwpx") << 0 << QStringLiteral("x#1.hwpx");
    QTest::newRow("question mark") << QStringLiteral("why?.hwpx") << 0 << QStringLiteral("why?.hwpx");
    QTest::newRow("hash, no extension") << QStringLiteral("x#2") << 0 << QStringLiteral("x#2.hwpx");
    // A dot that starts no extension the dialog offers is part of the name.
    QTest::newRow("dot inside the name") << QStringLiteral("Dr. Kim") << 1 << QStringLiteral("Dr. Kim.docx");
    // An extension the user typed is kept, and the type shown follows it;
    // choosing a type afterwards (one down from Markdown: text) changes it
    // to the type's.
    QTest::newRow("own extension kept") << QStringLiteral("plain.md") << 0 << QStringLiteral("plain.md");
    QTest::newRow("type chosen after the extension") << QStringLiteral("plain.md") << 1 << QStringLiteral("plain.txt");
}

// A new document saved by keys alone: Ctrl+S opens Save As on the proposed
// name, typing replaces it, Tab and Down choose the type, Enter saves.
void TestBxMainWindow::saveNewDocumentThroughTheRealDialog()
{
    QFETCH(QString, typed);
    QFETCH(int, typeSteps);
    QFETCH(QString, written);
    const QString folder = freshFolder(QStringLiteral("save-dialog"));
    QObject *window = load();
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    typeOnCanvas(window, QStringLiteral("saved text"));
    QTRY_VERIFY(vm->property("isModified").toBool());
    // The typeface and the caret's place are noted before saving, to be compared with the document
    // opened again from the file.
    const QString shownFamily = vm->property("currentFontFamily").toString();
    QVERIFY(!shownFamily.isEmpty());
    QRectF shownCaret;
    QMetaObject::invokeMethod(find(window, QStringLiteral("editorCanvas")), "canvasCaretScreenRect",
                              Q_RETURN_ARG(QRectF, shownCaret));
    QVERIFY(shownCaret.isValid());
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    QObject *saveDialog = find(browser, QStringLiteral("saveDialog"));
    QTest::keySequence(quickWindow, QKeySequence(call(window, "_key", { QStringLiteral("file.save") }).toString()));
    QVERIFY(openedWithFocusOn(saveDialog, QStringLiteral("fileDialogNameField")));
    QObject *nameField = find(saveDialog, QStringLiteral("fileDialogNameField"));
    // An untitled document has no name to propose.
    QCOMPARE(nameField->property("text").toString(), QString());
    // A full path in the name field makes the test independent of the folder the dialog happens to
    // open in.
    typeKeys(quickWindow, folder + QLatin1Char('/') + typed);
    QCOMPARE(nameField->property("text").toString(), folder + QLatin1Char('/') + typed);
    if (typeSteps > 0) {
        pressKey(quickWindow, Qt::Key_Tab);
        QObject *typeBox = find(saveDialog, QStringLiteral("fileDialogTypeBox"));
        QTRY_VERIFY(typeBox->property("activeFocus").toBool());
        // Taken after the typed name has had its effect on the type, because an extension in the
        // name moves the selection. For plain.md one step leads from Markdown to text.
        const int shown = typeBox->property("currentIndex").toInt();
        for (int i = 0; i < typeSteps; ++i)
            pressKey(quickWindow, Qt::Key_Down);
        QCOMPARE(typeBox->property("currentIndex").toInt(), shown + typeSteps);
    }
    pressKey(quickWindow, Qt::Key_Return);
    const QString path = folder + QLatin1Char('/') + written;
    QTRY_VERIFY(QFileInfo(path).size() > 0);
    // The listing must hold this one file: no second file under the uncorrected name and no
    // temporary file left over.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { written });
    QTRY_VERIFY(!saveDialog->property("visible").toBool());
    QVERIFY(!vm->property("isModified").toBool());
    QCOMPARE(filePathOf(vm), path);
    // The written file opens again with what was typed.
    QObject *second = load(path);
    // From here on the first window is gone, and with it the pointers to its view model and
    // dialog; only plain values taken earlier may still be used.
    QVERIFY(second);
    QVERIFY(canvasText(second).contains(QStringLiteral("saved text")));
    // The formats that name faces give the text back in the face it was
    // typed in.
    if (written.endsWith(QLatin1String(".hwpx")) || written.endsWith(QLatin1String(".docx"))
        || written.endsWith(QLatin1String(".odt"))) {
        QObject *secondVm = second->property("editorViewModel").value<QObject *>();
        QTRY_COMPARE(secondVm->property("currentFontFamily").toString(), shownFamily);
    }
    // Every format gives the line back where it stood on the page.
    QRectF reopenedCaret;
    QMetaObject::invokeMethod(find(second, QStringLiteral("editorCanvas")), "canvasCaretScreenRect",
                              Q_RETURN_ARG(QRectF, reopenedCaret));
    // Only the height on the page is compared. Where in the line the caret stands may differ,
    // since the one was left there by typing and the other by opening.
    QCOMPARE(reopenedCaret.top(), shownCaret.top());
}

// The same questions and answers are gone through twice, once with Escape and Enter and once by
// clicking the buttons.
void TestBxMainWindow::replacingAFileAsksFirst_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("keys") << false;
    QTest::newRow("mouse") << true;
}

// Saving over a file that exists asks first. Cancel leaves the file as it
// was and the dialog open; confirming replaces it.
void TestBxMainWindow::replacingAFileAsksFirst()
{
    QFETCH(bool, byMouse);
    const QString folder = freshFolder(QStringLiteral("replace"));
    const QString path = folder + QStringLiteral("/old.docx");
    // Plain text on purpose: a DOCX file is a ZIP archive and starts with PK, so the first two
    // bytes tell whether the old file has been replaced.
    const QByteArray old = "the old file, not a document";
    writeText(path, old);
    QObject *window = load();
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    typeOnCanvas(window, QStringLiteral("new words"));
    QObject *saveDialog = find(window, QStringLiteral("saveDialog"));
    QTest::keySequence(quickWindow, QKeySequence(call(window, "_key", { QStringLiteral("file.saveAs") }).toString()));
    QVERIFY(openedWithFocusOn(saveDialog, QStringLiteral("fileDialogNameField")));
    typeKeys(quickWindow, path);
    pressKey(quickWindow, Qt::Key_Return);
    QObject *question = find(window, QStringLiteral("fileDialogReplaceDialog"));
    QVERIFY(question);
    QTRY_VERIFY(question->property("opened").toBool());
    QVERIFY(question->property("message").toString().contains(QStringLiteral("old.docx")));
    // While the question is open nothing may have been written yet.
    QCOMPARE(readAll(path), old);

    // Cancel: the old file stays, the dialog stays with the name to change.
    if (byMouse) {
        QObject *cancel = nullptr;
        // Of the buttons with this name inside the question, the visible one is the button a user
        // could click.
        for (QObject *candidate : findAll(question, QStringLiteral("cancelButton"))) {
            if (candidate->property("visible").toBool())
                cancel = candidate;
        }
        clickItem(quickWindow, cancel);
    } else {
        // Escape has to reach the question and close that alone. The checks below would fail if
        // the same key also closed the Save As dialog under it.
        pressKey(quickWindow, Qt::Key_Escape);
    }
    QTRY_VERIFY(!question->property("visible").toBool());
    QVERIFY(saveDialog->property("visible").toBool());
    QObject *nameField = find(saveDialog, QStringLiteral("fileDialogNameField"));
    // The keyboard must be back in the name field, because the keys row confirms again with a
    // plain Enter.
    QTRY_VERIFY(nameField->property("activeFocus").toBool());
    QCOMPARE(readAll(path), old);
    // Cancelling saved nothing, so the document must still count as changed.
    QVERIFY(vm->property("isModified").toBool());

    // Confirm: the file is replaced by the document.
    if (byMouse)
        clickItem(quickWindow, find(saveDialog, QStringLiteral("fileDialogAcceptButton")));
    else
        pressKey(quickWindow, Qt::Key_Return);
    // The second attempt asks again; the earlier answer is not remembered.
    QTRY_VERIFY(question->property("opened").toBool());
    if (byMouse)
        clickItem(quickWindow, find(question, QStringLiteral("fileDialogReplaceButton")));
    else
        pressKey(quickWindow, Qt::Key_Return);
    QTRY_VERIFY(readAll(path).startsWith("PK"));
    QTRY_VERIFY(!saveDialog->property("visible").toBool());
    // After the save the document belongs to the replaced file, so the next plain save goes there
    // without a question.
    QCOMPARE(filePathOf(vm), path);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("old.docx") });
}

// The PDF export: it proposes the document's name, selected, so that
// typing replaces it; Enter exports.
void TestBxMainWindow::exportPdfByTypingAName()
{
    const QString folder = freshFolder(QStringLiteral("export"));
    QObject *window = load();
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    typeOnCanvas(window, QStringLiteral("exported words"));
    QObject *ribbon = find(window, QStringLiteral("ribbonBar"));
    call(ribbon, "openPdfExportDialog");
    QObject *exportDialog = find(window, QStringLiteral("pdfExportDialog"));
    QVERIFY(openedWithFocusOn(exportDialog, QStringLiteral("fileDialogNameField")));
    QObject *confirm = find(exportDialog, QStringLiteral("fileDialogAcceptButton"));
    QCOMPARE(confirm->property("text").toString(), QStringLiteral("내보내기"));
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QObject *nameField = find(exportDialog, QStringLiteral("fileDialogNameField"));
    // Made from the tab's name with .pdf added, so even an untitled document has a proposal here,
    // unlike in Save As.
    const QString proposed = vm->property("fileName").toString() + QStringLiteral(".pdf");
    QCOMPARE(nameField->property("text").toString(), proposed);
    QTRY_COMPARE(nameField->property("selectedText").toString(), proposed);
    QVERIFY(confirm->property("enabled").toBool());
    // The full path without an extension replaces the selected proposal; the dialog has to add
    // .pdf itself. The blank and the hash check that the name comes through unchanged.
    typeKeys(quickWindow, folder + QStringLiteral("/보고 #1"));
    QVERIFY(confirm->property("enabled").toBool());
    pressKey(quickWindow, Qt::Key_Return);
    const QString path = folder + QStringLiteral("/보고 #1.pdf");
    // A PDF starts with these bytes, so waiting for them is more than waiting for a file to
    // appear.
    QTRY_VERIFY_WITH_TIMEOUT(readAll(path).startsWith("%PDF"), 20000);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("보고 #1.pdf") });
    QTRY_VERIFY(!exportDialog->property("visible").toBool());
}

// Save As on a document with a file: the dialog opens in its folder with
// its name selected and its type chosen; the chosen type decides which
// files the list shows (folders always show) and the name's extension; a
// typed folder opens in the list; typing replaces the proposed name.
void TestBxMainWindow::fileDialogTypeFiltersTheList()
{
    const QString folder = freshFolder(QStringLiteral("filter"));
    const QString document = folder + QStringLiteral("/a.md");
    writeText(document, "# Notes\n");
    // The upper-case extension of the next file checks that the filter does not mind the case of
    // the letters.
    writeText(folder + QStringLiteral("/b.txt"), "x");
    writeText(folder + QStringLiteral("/c.TXT"), "x");
    writeText(folder + QStringLiteral("/d.docx"), "x");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    writeText(folder + QStringLiteral("/sub/e.txt"), "x");
    QObject *window = load(document);
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    QObject *saveDialog = find(window, QStringLiteral("saveDialog"));
    QTest::keySequence(quickWindow, QKeySequence(call(window, "_key", { QStringLiteral("file.saveAs") }).toString()));
    QVERIFY(openedWithFocusOn(saveDialog, QStringLiteral("fileDialogNameField")));
    QObject *nameField = find(saveDialog, QStringLiteral("fileDialogNameField"));
    QCOMPARE(nameField->property("text").toString(), QStringLiteral("a.md"));
    QCOMPARE(nameField->property("selectedText").toString(), QStringLiteral("a.md"));
    QCOMPARE(find(saveDialog, QStringLiteral("fileDialogFolderField"))->property("text").toString(), folder);
    QObject *list = find(saveDialog, QStringLiteral("fileDialogList"));
    // Gives the visible names in list order. A row whose item has not been made yet counts as an
    // empty name, so the comparison fails and is tried again until the list is complete.
    const auto rows = [&]() {
        QStringList names;
        for (int i = 0; i < list->property("count").toInt(); ++i) {
            QObject *row = find(list, QStringLiteral("fileDialogRow%1").arg(i));
            names << (row ? row->property("fileName").toString() : QString());
        }
        return names;
    };
    // The folder comes first and is shown under any type; of the four files only the Markdown one
    // passes the filter.
    QTRY_COMPARE_WITH_TIMEOUT(rows(), (QStringList { QStringLiteral("sub"), QStringLiteral("a.md") }), kSlowWaitMs);
    QObject *typeBox = find(saveDialog, QStringLiteral("fileDialogTypeBox"));
    // Markdown is at index 3, chosen to match the document's own extension. One step down is plain
    // text.
    QCOMPARE(typeBox->property("currentIndex").toInt(), 3);
    pressKey(quickWindow, Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(typeBox->property("activeFocus").toBool(), kSlowWaitMs);
    pressKey(quickWindow, Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(rows(),
                              (QStringList { QStringLiteral("sub"), QStringLiteral("b.txt"), QStringLiteral("c.TXT") }),
                              kSlowWaitMs);
    // A new type changes the extension in the proposed name as well, from a.md to a.txt, so that
    // name and format agree.
    QCOMPARE(nameField->property("text").toString(), QStringLiteral("a.txt"));
    // A folder typed into the folder field opens in the list.
    QObject *folderField = find(saveDialog, QStringLiteral("fileDialogFolderField"));
    clickItem(quickWindow, folderField);
    QTRY_VERIFY_WITH_TIMEOUT(folderField->property("activeFocus").toBool(), kSlowWaitMs);
    // Selects the old folder, so that the typed path replaces it and is not added to it.
    pressKey(quickWindow, Qt::Key_A, Qt::ControlModifier);
    typeKeys(quickWindow, folder + QStringLiteral("/sub"));
    pressKey(quickWindow, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(rows(), QStringList { QStringLiteral("e.txt") }, kSlowWaitMs);
    // Enter in the folder field opens the folder and hands the keyboard back to the name field. It
    // must not confirm the dialog, and the name typed so far stays.
    QTRY_VERIFY_WITH_TIMEOUT(nameField->property("activeFocus").toBool(), kSlowWaitMs);
    QCOMPARE(nameField->property("text").toString(), QStringLiteral("a.txt"));
    pressKey(quickWindow, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!saveDialog->property("visible").toBool(), kSlowWaitMs);
    // The next opening proposes the name again, selected: typing replaces it.
    QTest::keySequence(quickWindow, QKeySequence(call(window, "_key", { QStringLiteral("file.saveAs") }).toString()));
    QVERIFY(openedWithFocusOn(saveDialog, QStringLiteral("fileDialogNameField")));
    typeKeys(quickWindow, QStringLiteral("b"));
    QCOMPARE(nameField->property("text").toString(), QStringLiteral("b"));
    pressKey(quickWindow, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!saveDialog->property("visible").toBool(), kSlowWaitMs);
}

// A user who types at once on a slow machine starts before the box has
// finished coming up: what was typed then stays, and the rest follows it.
void TestBxMainWindow::namesTypedWhileTheDialogComesUpAreKept()
{
    const QString folder = freshFolder(QStringLiteral("typed-early"));
    const QString document = folder + QStringLiteral("/a.md");
    writeText(document, "# Notes\n");
    QObject *window = load(document);
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    QObject *saveDialog = find(window, QStringLiteral("saveDialog"));
    QVERIFY(saveDialog);
    QTest::keySequence(quickWindow, QKeySequence(call(window, "_key", { QStringLiteral("file.saveAs") }).toString()));
    QObject *nameField = find(saveDialog, QStringLiteral("fileDialogNameField"));
    QVERIFY(nameField);
    // Waits for the focus alone and not for the end of the opening, which is what sets this test
    // apart from the ones that use openedWithFocusOn().
    QTRY_VERIFY(nameField->property("activeFocus").toBool());
    // The proposed name is selected: the first letter replaces it, then the
    // box finishes coming up, then the rest is typed.
    const QString path = folder + QStringLiteral("/typed-early.md");
    typeKeys(quickWindow, path.left(1));
    // When the opening ends, the name must not be proposed or selected again: the slash typed
    // before would be lost, or be replaced by the next letter.
    QTRY_VERIFY(saveDialog->property("opened").toBool());
    typeKeys(quickWindow, path.mid(1));
    QCOMPARE(nameField->property("text").toString(), path);
    pressKey(quickWindow, Qt::Key_Return);
    // A written file is not enough. The document has to be unmodified as well, since that shows
    // the save was carried through to its end.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 0 && !vm->property("isModified").toBool(), 20000);
    QCOMPARE(vm->property("fileName").toString(), QStringLiteral("typed-early.md"));
}

void TestBxMainWindow::ribbonSaveDialogsWriteTheTypedFile_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // Holds a blank, a hash, a percent sign and Korean letters together, each of which changes in
    // a URL that is put together or decoded wrongly.
    const QString name = QStringLiteral("보고 #1 50% done");
    QTest::newRow("PDF export") << QStringLiteral("pdfExportDialog") << name + QStringLiteral(".pdf")
                                << name + QStringLiteral(".pdf");
    QTest::newRow("form data") << QStringLiteral("formDataDialog") << name + QStringLiteral(".json")
                               << name + QStringLiteral(".json");
    QTest::newRow("form data, no extension") << QStringLiteral("formDataDialog") << name
                                             << name + QStringLiteral(".json");
    QTest::newRow("mail merge") << QStringLiteral("mailMergeSavePicker") << name + QStringLiteral(".hwpx")
                                << name + QStringLiteral(".hwpx");
}

// The ribbon's save dialogs write the file whose name was typed, whatever
// characters a URL gives a meaning to it holds.
void TestBxMainWindow::ribbonSaveDialogsWriteTheTypedFile()
{
    QFETCH(QString, dialog);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    const QString folder = freshFolder(QStringLiteral("ribbon-save"));
    // The address list lies in a folder of its own, because the target folder is checked to
    // contain the written file and nothing else.
    const QString data = freshFolder(QStringLiteral("ribbon-save-data"));
    QObject *window = load();
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    typeOnCanvas(window, QStringLiteral("letter"));
    QObject *ribbon = find(window, QStringLiteral("ribbonBar"));
    QVERIFY(ribbon);
    if (dialog == QLatin1String("mailMergeSavePicker")) {
        const QString csv = data + QStringLiteral("/people.csv");
        // A heading line and two records.
        writeText(csv, "name\nKim\nLee\n");
        bool loaded = false;
        QVERIFY(QMetaObject::invokeMethod(vm, "loadMailMergeData", Q_RETURN_ARG(bool, loaded), Q_ARG(QString, csv)));
        QVERIFY(loaded);
        call(ribbon, "openMailMergeDialog");
    }
    QObject *fileDialog = nullptr;
    // The dialog may not exist until its part of the ribbon is loaded, so the lookup itself is
    // repeated. The assignment inside the condition keeps the result of the try that succeeded.
    QTRY_VERIFY((fileDialog = find(window, dialog)) != nullptr);
    QVERIFY(QMetaObject::invokeMethod(fileDialog, "open"));
    QVERIFY(openedWithFocusOn(fileDialog, QStringLiteral("fileDialogNameField")));
    typeKeys(quickWindow, folder + QLatin1Char('/') + typed);
    pressKey(quickWindow, Qt::Key_Return);
    // First waits for any file, then compares the exact name. A file under a wrong name thus fails
    // at once with both names shown, instead of running into the time limit.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).entryList(QDir::Files).isEmpty(), 20000);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { written });
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder + QLatin1Char('/') + written).size() > 0, 20000);
}

// The folder of a merge into one file per record is typed into the same
// dialog, in its folder mode.
void TestBxMainWindow::mailMergeFolderIsTyped()
{
    const QString folder = freshFolder(QStringLiteral("merge-folder"));
    const QString data = freshFolder(QStringLiteral("merge-folder-data"));
    QObject *window = load();
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    typeOnCanvas(window, QStringLiteral("letter"));
    const QString csv = data + QStringLiteral("/people.csv");
    // Two records, so the merge has to leave two files in the folder at the end.
    writeText(csv, "name\nKim\nLee\n");
    bool loaded = false;
    QVERIFY(QMetaObject::invokeMethod(vm, "loadMailMergeData", Q_RETURN_ARG(bool, loaded), Q_ARG(QString, csv)));
    QVERIFY(loaded);
    call(find(window, QStringLiteral("ribbonBar")), "openMailMergeDialog");
    QObject *picker = nullptr;
    QTRY_VERIFY((picker = find(window, QStringLiteral("mailMergeFolderPicker"))) != nullptr);
    QVERIFY(QMetaObject::invokeMethod(picker, "open"));
    QVERIFY(openedWithFocusOn(picker, QStringLiteral("fileDialogNameField")));
    // In folder mode the button says that a folder is being chosen; this tells the mode apart from
    // the save dialogs, which use the same fields.
    QCOMPARE(find(picker, QStringLiteral("fileDialogAcceptButton"))->property("text").toString(),
             QStringLiteral("폴더 선택"));
    typeKeys(quickWindow, folder);
    pressKey(quickWindow, Qt::Key_Return);
    QTRY_VERIFY(!picker->property("visible").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(QDir(folder).entryList(QDir::Files).size(), 2, 20000);
}

void TestBxMainWindow::missingDialogModuleIsReported()
{
    QObject *window = load();
    QVERIFY(window);
    QVERIFY(showWithDialogs(window));
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    // One real module and one made-up name. The message must name the second, so the check has to
    // go through the list and not report a general failure.
    browser->setProperty("_fileDialogModules", QStringList { QStringLiteral("Qt.labs.folderlistmodel"),
                                                             QStringLiteral("Qt.labs.notamodule") });
    call(browser, "showOpenDialog");
    // The dialog stays closed when a module is missing, and the toast tells the user why nothing
    // opened.
    QVERIFY(!find(browser, QStringLiteral("openDialog"))->property("visible").toBool());
    QObject *toast = find(window, QStringLiteral("toastNotification"));
    QCOMPARE(toast->property("lastMessage").toString(),
             QStringLiteral("파일 대화 상자를 열 수 없습니다: Qt.labs.notamodule 모듈이 설치되어 있지 않습니다"));
}

// Six names by three routes make eighteen rows. 50%25 done.md is the telling one: %25 is the
// escape for a percent sign, so a name decoded once too often would point to 50% done.md, another
// file.
void TestBxMainWindow::fileNamesOpenAndSaveTheSameFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("route");
    const QStringList names { QStringLiteral("x#1.md"), QStringLiteral("why?.md"), QStringLiteral("50%25 done.md"),
                              QStringLiteral("two  spaces .md"), QStringLiteral("한글 문서.md"),
                              QStringLiteral("-dash.md") };
    for (const QString &route : { QStringLiteral("command line"), QStringLiteral("drop"), QStringLiteral("recent") }) {
        for (const QString &name : names)
            QTest::newRow(qPrintable(route + QLatin1String(": ") + name)) << name << route;
    }
}

void TestBxMainWindow::fileNamesOpenAndSaveTheSameFile()
{
    QFETCH(QString, name);
    QFETCH(QString, route);
    const QString folder = freshFolder(QStringLiteral("names"));
    const QString path = folder + QLatin1Char('/') + name;
    writeText(path, "Marker paragraph.\n");
    const QUrl url = QUrl::fromLocalFile(path);
    if (route == QLatin1String("recent")) {
        // The list of recent documents is read when the window starts, so the entry has to be in
        // the store before load().
        QSettings settings;
        // Name and URL go into one arg() call, which replaces both at once. With two calls in a
        // row, the %25 in a name would be taken for a place marker by the second.
        settings.setValue(QStringLiteral("RecentDocuments/serializedDocs"),
                          QStringLiteral("[{\"fileName\":\"%1\",\"filePath\":\"%2\",\"docType\":\"md\","
                                         "\"modified\":\"2026-01-02 03:04\",\"sortOrder\":0}]")
                              .arg(name, url.toString()));
    }
    QObject *window = load(route == QLatin1String("command line") ? path : QString());
    QVERIFY(window);
    if (route == QLatin1String("drop")) {
        QObject *view = find(window, QStringLiteral("editorView"));
        // The list is wrapped in a further QVariant so that it arrives as one argument holding a
        // list, not as separate arguments.
        QCOMPARE(call(view, "_dropUrls", { QVariant(QVariantList { url }) }).toInt(), 1);
    } else if (route == QLatin1String("recent")) {
        QObject *browser = find(window, QStringLiteral("documentBrowser"));
        const QString stored = call(browser, "recentPathAt", { 0 }).toString();
        QCOMPARE(stored, url.toString());
        // The signal carries the stored URL, as a click on a card would, and the window has to
        // turn it back into the path.
        QVERIFY(QMetaObject::invokeMethod(browser, "documentSelected", Q_ARG(QString, stored)));
    }
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    QCOMPARE(filePathOf(vm), path);
    // The name shown must be the one on disk, without any URL escapes in it.
    QCOMPARE(vm->property("fileName").toString(), name);
    QVERIFY(canvasText(window).contains(QStringLiteral("Marker paragraph.")));
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    // Whatever route it came by, the document stands in the recent list under the same URL, so one
    // file cannot appear there under two spellings.
    QCOMPARE(call(browser, "recentPathAt", { 0 }).toString(), url.toString());

    typeOnCanvas(window, QStringLiteral("Typed "));
    QTRY_VERIFY(vm->property("isModified").toBool());
    QCOMPARE(call(window, "_saveCurrentDocument").toString(), QStringLiteral("saved"));
    // That file and no other was written.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { name });
    const QByteArray written = readAll(path);
    // Old and new text together show that the save rewrote the opened document and did not store a
    // blank one under its name.
    QVERIFY2(written.contains("Typed ") && written.contains("Marker paragraph."), written.constData());
}

// A file given at start-up is added while the stored list is being read. If it were added before
// the list had been loaded, it could overwrite the stored entries; the test expects it in front of
// them.
void TestBxMainWindow::startupFileJoinsTheStoredRecents()
{
    const QString folder = freshFolder(QStringLiteral("recents"));
    const QString path = folder + QStringLiteral("/start.md");
    writeText(path, "Start.\n");
    const QString stored = QStringLiteral(
        "[{\"fileName\":\"a.hwpx\",\"filePath\":\"file:///tmp/a.hwpx\",\"docType\":\"hwpx\","
        "\"modified\":\"2026-01-02 03:04\",\"sortOrder\":0},"
        "{\"fileName\":\"b.docx\",\"filePath\":\"file:///tmp/b.docx\",\"docType\":\"docx\","
        "\"modified\":\"2026-01-01 03:04\",\"sortOrder\":1}]");
    {
        QSettings settings;
        settings.setValue(QStringLiteral("RecentDocuments/serializedDocs"), stored);
    }
    QObject *window = load(path);
    QVERIFY(window);
    QObject *browser = find(window, QStringLiteral("documentBrowser"));
    // Two stored entries and the start-up file. The new one is first, and the others move down by
    // one in their old order.
    QCOMPARE(call(browser, "recentCount").toInt(), 3);
    QCOMPARE(call(browser, "recentPathAt", { 0 }).toString(), QUrl::fromLocalFile(path).toString());
    QCOMPARE(call(browser, "recentPathAt", { 1 }).toString(), QStringLiteral("file:///tmp/a.hwpx"));
    QCOMPARE(call(browser, "recentPathAt", { 2 }).toString(), QStringLiteral("file:///tmp/b.docx"));
    // The next start shows the same three.
    m_window.reset();
    // The window is destroyed completely before the next is built, so the second one starts from
    // what the first has put into the store.
    QCoreApplication::processEvents();
    window = load();
    QCOMPARE(call(find(window, QStringLiteral("documentBrowser")), "recentCount").toInt(), 3);
}

void TestBxMainWindow::closingAsksEveryUnsavedTab_data()
{
    // The answers given in turn: d = don't save, c = cancel.
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("tabsLeft");
    QTest::addColumn<bool>("windowCloses");
    QTest::newRow("don't save both") << QStringLiteral("dd") << 0 << true;
    QTest::newRow("cancel at the second") << QStringLiteral("dc") << 1 << false;
    QTest::newRow("cancel at once") << QStringLiteral("c") << 2 << false;
}

// Closing a window with several changed tabs goes through them one prompt at a time. Don't save
// drops the tab asked about and goes on to the next; cancel stops the whole close, and the tabs
// dropped before stay closed. For the answers dc that is 2 tabs, then 1, then still 1 with the
// window open.
void TestBxMainWindow::closingAsksEveryUnsavedTab()
{
    QFETCH(QString, answers);
    QFETCH(int, tabsLeft);
    QFETCH(bool, windowCloses);
    QObject *window = load();
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    typeOnCanvas(window, QStringLiteral("one"));
    call(window, "_newDocumentTab");
    typeOnCanvas(window, QStringLiteral("two"));
    QCOMPARE(window->property("openDocCount").toInt(), 2);
    // Both tabs are changed, and the first one is asked about first.
    QTRY_COMPARE(call(window, "_firstUnsavedTabIndex").toInt(), 0);

    QObject *prompt = find(window, QStringLiteral("saveConfirmDialog"));
    // The close is refused while a tab is unsaved, so the call comes back with the window still
    // visible and the prompt on its way.
    quickWindow->close();
    int tabs = 2;
    for (const QChar answer : answers) {
        // Waits anew for each answer, because the prompt closes and opens again between two tabs.
        QTRY_VERIFY(prompt->property("opened").toBool());
        QVERIFY(quickWindow->isVisible());
        const QString button = answer == u'd' ? QStringLiteral("secondaryButton") : QStringLiteral("cancelButton");
        QObject *target = find(prompt, button);
        QVERIFY(target);
        QVERIFY(QMetaObject::invokeMethod(target, "clicked"));
        if (answer == u'd')
            QCOMPARE(window->property("openDocCount").toInt(), --tabs);
    }
    if (windowCloses) {
        QTRY_VERIFY(!quickWindow->isVisible());
    } else {
        QTRY_VERIFY(!prompt->property("visible").toBool());
        // Gives a prompt that wrongly came back after cancel the time to show itself; checking at
        // once would miss it.
        QTest::qWait(50);
        QVERIFY(!prompt->property("opened").toBool());
        QVERIFY(quickWindow->isVisible());
    }
    QCOMPARE(window->property("openDocCount").toInt(), tabsLeft);
}

// An expected index of -1 means that no language was chosen: either none was stored, or a -1 was.
void TestBxMainWindow::languageChoiceIsKept_data()
{
    // stored: the value in the store before the first start (invalid: none);
    // choose: the language picked in the settings dialog ("" for none).
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<int>("expectedIndex");
    QTest::newRow("never chosen") << QVariant(-1) << QString() << -1;
    QTest::newRow("nothing stored") << QVariant() << QString() << -1;
    QTest::newRow("English stored") << QVariant(1) << QString() << 1;
    QTest::newRow("English chosen") << QVariant() << QStringLiteral("en") << 1;
    QTest::newRow("Korean chosen over English") << QVariant(1) << QStringLiteral("ko") << 0;
    // Picked with the mouse from the title bar's language list.
    QTest::newRow("English from the title bar") << QVariant() << QStringLiteral("bar:EN") << 1;
    QTest::newRow("Korean from the title bar over English") << QVariant(1) << QStringLiteral("bar:KO") << 0;
}

void TestBxMainWindow::languageChoiceIsKept()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, choose);
    QFETCH(int, expectedIndex);
    if (stored.isValid()) {
        QSettings settings;
        settings.setValue(QStringLiteral("General/languageIndex"), stored);
    }
    QObject *window = load();
    QVERIFY(window);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    // The language start-up picked before any choice. Rows without a choice must find the same one
    // again at the second start.
    const QString mainChose = vm->property("language").toString();
    if (choose.startsWith(QLatin1String("bar:"))) {
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        QVERIFY(quickWindow);
        quickWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
        const auto clickOn = [quickWindow](QObject *object) {
            auto *item = qobject_cast<QQuickItem *>(object);
            QVERIFY(item);
            // The popup's entries get their size only once it is laid out. Before that the centre
            // would be wrong and the click would go astray.
            QTRY_VERIFY(item->isVisible() && item->width() > 0);
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QTest::mouseClick(quickWindow, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        };
        clickOn(find(window, QStringLiteral("languageButton")));
        QObject *popup = find(window, QStringLiteral("languagePopup"));
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        // The part after bar: is the entry's name, so bar:EN looks for languageEntryEN; in lower
        // case it is the language code compared below.
        clickOn(find(window, QStringLiteral("languageEntry") + choose.mid(4)));
        QTRY_VERIFY(!popup->property("visible").toBool());
        QCOMPARE(vm->property("language").toString(), choose.mid(4).toLower());
    } else if (!choose.isEmpty()) {
        QObject *dialog = find(window, QStringLiteral("settingsDialog"));
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        // The combo box uses the same numbers as the stored index: 1 for English, 0 for Korean.
        find(dialog, QStringLiteral("languageCombo"))->setProperty("currentIndex", choose == QLatin1String("en") ? 1 : 0);
        call(dialog, "_saveSettings");
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    }
    // Another setting changes: the theme, through the title bar.
    QVERIFY(QMetaObject::invokeMethod(find(window, QStringLiteral("titleBar")), "themeToggleRequested"));
    QCOMPARE(find(window, QStringLiteral("startupPrefs"))->property("themeMode").toString(), QStringLiteral("light"));
    m_window.reset();
    QCoreApplication::processEvents();
    {
        QSettings settings;
        // The default of -1 makes a missing key and a stored -1 read alike, which is what the
        // first two rows need.
        QCOMPARE(settings.value(QStringLiteral("General/languageIndex"), -1).toInt(), expectedIndex);
        QCOMPARE(settings.value(QStringLiteral("General/themeMode")).toString(), QStringLiteral("light"));
    }
    // The next start applies what was chosen, or keeps what main chose.
    window = load();
    QVERIFY(window);
    vm = window->property("editorViewModel").value<QObject *>();
    const QString applied = window->property("startupLanguageApplied").toString();
    // Without a choice the second start must keep following start-up's own pick; with one, the
    // stored index decides.
    if (expectedIndex < 0)
        QCOMPARE(applied, mainChose);
    else
        QCOMPARE(applied, expectedIndex == 1 ? QStringLiteral("en") : QStringLiteral("ko"));
    QCOMPARE(brixo::Theme::BxColors::instance()->themeMode(), QStringLiteral("light"));
    // The row may have ended in English, and the tests after it expect Korean texts.
    QMetaObject::invokeMethod(vm, "setLanguage", Q_ARG(QString, QStringLiteral("ko")));
}

void TestBxMainWindow::programTemplatesAndNotices()
{
    QObject *window = load();
    QVERIFY(window);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QStringList names;
    QVERIFY(QMetaObject::invokeMethod(vm, "templateNames", Q_RETURN_ARG(QStringList, names)));
    // Looks for these three names among the others and does not fix the full list, so further
    // templates may be added.
    for (const QString &name : { QStringLiteral("공문"), QStringLiteral("보고서"), QStringLiteral("회의록") })
        QVERIFY2(names.contains(name), qPrintable(names.join(QLatin1Char(','))));
    // The official letter opens as a new, untitled-on-disk document with its
    // headings: receiver, subject and the closing mark.
    call(window, "_newFromTemplate", { QStringLiteral("공문") });
    vm = window->property("editorViewModel").value<QObject *>();
    // No path means that the first save asks for a destination, and the template itself cannot be
    // overwritten.
    QCOMPARE(filePathOf(vm), QString());
    // Filling the tab from a template must not count as an edit; closing it untouched asks
    // nothing.
    QVERIFY(!vm->property("isModified").toBool());
    const QString text = canvasText(window);
    for (const QString &part : { QStringLiteral("수신"), QStringLiteral("제목"), QStringLiteral("끝."),
                                 QStringLiteral("기안자") })
        QVERIFY2(text.contains(part), qPrintable(part));

    // The About dialog's two notices.
    QString licence;
    QVERIFY(QMetaObject::invokeMethod(vm, "bundledDocumentPath", Q_RETURN_ARG(QString, licence),
                                      Q_ARG(QString, QStringLiteral("LICENSE"))));
    // An empty path would mean that the document was not found beside the program.
    QVERIFY(!licence.isEmpty());
    QVERIFY(readAll(licence).contains("MIT License"));
    QString notices;
    QVERIFY(QMetaObject::invokeMethod(vm, "bundledDocumentPath", Q_RETURN_ARG(QString, notices),
                                      Q_ARG(QString, QStringLiteral("THIRD_PARTY_LICENSES.md"))));
    QVERIFY(!notices.isEmpty());
    const QByteArray noticeText = readAll(notices);
    // The notices must mention each of these components and licences. When a bundled component is
    // added or dropped, this list goes with it.
    for (const char *part : { "Qt 6", "LGPL", "zlib", "Hunspell", "QtKeychain", "Noto Sans CJK", "JetBrains Mono",
                              "SIL Open Font License", "Apache License, Version 2.0", "Lucide", "ISC" })
        QVERIFY2(noticeText.contains(part), part);
}

// A lone card must not stretch over the whole row. The test expects it at the left edge and as
// wide as it would be in a row with all columns filled.
void TestBxMainWindow::singleRecentCardKeepsItsWidth()
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("RecentDocuments/serializedDocs"),
                          QStringLiteral("[{\"fileName\":\"a.hwpx\",\"filePath\":\"file:///tmp/a.hwpx\","
                                         "\"docType\":\"hwpx\",\"modified\":\"2026-01-02 03:04\",\"sortOrder\":0}]"));
    }
    QObject *window = load();
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    // Closing the blank start-up tab brings up the start screen, where the grid gets its real
    // width.
    call(window, "_forceCloseTab", { 0 });
    auto *grid = qobject_cast<QQuickItem *>(find(window, QStringLiteral("recentGrid")));
    QVERIFY(grid);
    BxQmlHarness::settle(quickWindow);
    const int columns = grid->property("columns").toInt();
    QVERIFY2(columns >= 4, "a 1280-pixel window has room for several columns");
    QQuickItem *card = nullptr;
    // The class name of a QML type starts with the name of its file, so the card is found among
    // the grid's other children without an object name.
    for (QQuickItem *child : grid->childItems()) {
        if (QByteArray(child->metaObject()->className()).startsWith("BxDocumentCard"))
            card = child;
    }
    QVERIFY(card);
    // As wide as one column of a full row.
    const qreal spacing = grid->property("columnSpacing").toReal();
    // The width left after the gaps, divided among the columns: a grid 1160 wide with 4 columns
    // and gaps of 20 gives (1160 - 60) / 4 = 275. Rounding may move the card by up to a pixel.
    const qreal column = (grid->width() - (columns - 1) * spacing) / columns;
    QVERIFY2(qAbs(card->width() - column) <= 1.0,
             qPrintable(QStringLiteral("card %1, column %2").arg(card->width()).arg(column)));
    QCOMPARE(card->x(), 0.0);
}

// The functions below are defined after main and the moc include. Both need just the declarations
// in the class, so the order does not matter to them.
QTEST_MAIN(TestBxMainWindow)
#include "tst_bxmainwindow.moc"

// The print preview makes a sheet, and renders its page, only while it shows
// and only for the pages in view: a long document does not render every page
// at start-up or at each change.
void TestBxMainWindow::printPreviewMakesOnlyTheSheetsInView()
{
    const QString folder = freshFolder(QStringLiteral("preview"));
    const QString path = folder + QStringLiteral("/long.txt");
    QByteArray text;
    // Enough lines for well over thirty pages, so that half of them is far more than fits into the
    // view.
    for (int i = 0; i < 2000; ++i)
        text += "줄 " + QByteArray::number(i) + " 긴 문서의 한 줄입니다.\n";
    writeText(path, text);
    QObject *window = load(path);
    QVERIFY(window);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    const int pages = vm->property("pageCount").toInt();
    QVERIFY2(pages > 30, qPrintable(QString::number(pages)));
    QObject *dialog = find(window, QStringLiteral("printPreviewDialog"));
    QVERIFY(dialog);
    // The dialog exists but has not been shown, so no sheet may have been made yet.
    QCOMPARE(findAll(window, QStringLiteral("previewPageImage")).size(), 0);

    QVERIFY(showWithDialogs(window));
    QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
    QTRY_VERIFY(!findAll(window, QStringLiteral("previewPageImage")).isEmpty());
    // Half the page count is a loose upper limit: it allows some sheets beyond the view, but not
    // one for every page.
    QVERIFY(findAll(window, QStringLiteral("previewPageImage")).size() < pages / 2);
    QObject *counter = find(window, QStringLiteral("previewPageCounter"));
    QCOMPARE(counter->property("text").toString(), QStringLiteral("1 / %1").arg(pages));
    // The last page is reached and drawn like the first.
    call(dialog, "_scrollToPage", { pages });
    // Both markers take the same number, so for 40 pages the text is 40 / 40.
    QTRY_COMPARE(counter->property("text").toString(), QStringLiteral("%1 / %1").arg(pages));
    QTRY_VERIFY(!findAll(window, QStringLiteral("previewPageImage")).isEmpty());
    const QList<QObject *> images = findAll(window, QStringLiteral("previewPageImage"));
    // Jumping to the end must let go of the sheets at the start; if they piled up, this limit
    // would be passed in time.
    QVERIFY(images.size() < pages / 2);
    // The rendered page travels inside the URL itself, so a sheet whose image is still missing
    // fails here.
    for (QObject *image : images)
        QVERIFY(image->property("source").toString().startsWith(QStringLiteral("data:image/png;base64,")));

    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    // Closing frees the sheets again, and with them the memory of their images.
    QTRY_COMPARE(findAll(window, QStringLiteral("previewPageImage")).size(), 0);
}

// The outline reads the document only while it shows; shown after the
// document opened, it lists every heading.
void TestBxMainWindow::hiddenOutlineFillsWhenShown()
{
    const QString folder = freshFolder(QStringLiteral("outline"));
    const QString path = folder + QStringLiteral("/headings.md");
    // One heading on each of three levels, with body text between them that must not turn up in
    // the outline.
    writeText(path, "# 하나\n\n본문\n\n## 둘\n\n본문\n\n### 셋\n\n본문\n");
    QObject *window = load(path);
    QVERIFY(window);
    QObject *panel = find(window, QStringLiteral("outlinePanel"));
    QVERIFY(panel);
    QVERIFY(!panel->property("visible").toBool());
    QObject *editorView = find(window, QStringLiteral("editorView"));
    // Shown after the document was opened: the panel has missed that moment and has to read the
    // headings now.
    editorView->setProperty("showOutline", true);
    QTRY_VERIFY(panel->property("visible").toBool());
    QTRY_COMPARE(panel->property("outlineModel").toList().size(), 3);
    QStringList titles;
    // Comparing the titles checks the order and that the marks in front of the headings are gone.
    for (const QVariant &entry : panel->property("outlineModel").toList())
        titles << entry.toMap().value(QStringLiteral("title")).toString();
    QCOMPARE(titles, (QStringList { QStringLiteral("하나"), QStringLiteral("둘"), QStringLiteral("셋") }));
}

// Ctrl+Shift+B is the preview's key in every key map: pressed in the text it
// opens the preview (the print preview where no page renderer lies beside
// the program, as here) and leaves the text alone, though the canvas alone
// would take it for subscript.
void TestBxMainWindow::previewKeyReachesTheWindowNotTheText()
{
    const QString folder = freshFolder(QStringLiteral("preview-key"));
    const QString path = folder + QStringLiteral("/memo.md");
    writeText(path, "A saved memo.\n");
    QObject *window = load(path);
    QVERIFY(window);
    QQuickWindow *quickWindow = showWithDialogs(window);
    QVERIFY(quickWindow);
    QCOMPARE(call(window, "_key", { QStringLiteral("view.preview") }).toString(), QStringLiteral("Ctrl+Shift+B"));
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    // Checked before the key, so that the same check at the end speaks of the key alone.
    QVERIFY(!vm->property("isModified").toBool());
    auto *canvas = qobject_cast<QQuickItem *>(find(window, QStringLiteral("editorCanvas")));
    QVERIFY(canvas);
    canvas->forceActiveFocus();
    QTRY_VERIFY(canvas->hasActiveFocus());
    // With the whole text selected, a key taken for subscript would change the format and mark the
    // document as modified. Without a selection the mistake could go unseen.
    QVERIFY(QMetaObject::invokeMethod(vm, "selectAll"));
    QObject *dialog = find(window, QStringLiteral("printPreviewDialog"));
    QVERIFY(dialog);
    QVERIFY(!dialog->property("visible").toBool());

    // Goes through the window while the canvas has the focus, so the window's shortcut and the
    // canvas's own key handling compete for it as they do for a user.
    QTest::keyClick(quickWindow, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), 10000);
    QVariantMap format;
    QVERIFY(QMetaObject::invokeMethod(canvas, "canvasCurrentCharFormat", Q_RETURN_ARG(QVariantMap, format)));
    // The dialog being open is not enough; the format shows that the canvas did not act on the
    // same key as well.
    QCOMPARE(format.value(QStringLiteral("subscript")).toBool(), false);
    QVERIFY(!vm->property("isModified").toBool());
    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
}
