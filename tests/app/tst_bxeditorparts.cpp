/*
 * Drives the QML parts of the editor either inside the real main window, through loadMain(), or
 * alone in a small document, through loadComponent(). The tests look up objects by name, set
 * properties or invoke signals and functions, and then read back properties, recorded signals and
 * saved files. Both loaders keep their result in m_root, which owns it until cleanup() destroys it
 * after each test function and data row, so pointers found in one document must not be kept for
 * the next. initTestCase() comes first: it moves settings and cache into a temporary folder and
 * selects the light theme that later colour checks rely on.
 */
#include <QtTest>

#include <QFile>
#include <QJSValue>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/theme/bxcolors.h"
#include "bxqmlharness.h"

using namespace BxQmlHarness;

// The components the main window places around the page: the find bar driven
// through the real main window and view model, the command palette, the
// selection toolbar, the tab bar, the status bar and the Markdown view.
class TestBxEditorParts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void findCounterShowsTheSelectedMatch();
    void findWithoutMatch();
    void replaceAndReplaceAll();
    void replaceAllRefusedKeepsTheCount_data();
    void replaceAllRefusedKeepsTheCount();
    void paletteOffersItsCommands();
    void paletteQueries_data();
    void paletteQueries();
    void paletteSelectionAndKeys();
    void paletteOpensOnTheFirstRowUnderAStillPointer();
    void toolbarPlacement_data();
    void toolbarPlacement();
    void toolbarTooltips();
    void tabBarDotsAndWidths_data();
    void tabBarDotsAndWidths();
    void statusBarControls();
    void markdownPreview_data();
    void markdownPreview();
    void markdownPreviewRendersAtMostEvery150ms();
    void markdownPaneKeepsWhatIsTyped();
    void plainTextPaneShowsAndSavesTheText();
    void markdownFileSavesAsTyped();
    void keysGoIntoTheSourcePane_data();
    void keysGoIntoTheSourcePane();
    void markdownSplitterLimits();

private:
    QObject *loadMain(const QString &path);
    QString writeFile(const QString &name, const QByteArray &content);
    QObject *loadComponent(const QByteArray &qml);

    // Shared by the whole run: it holds settings, cache and the documents the tests write, so a
    // file name used twice refers to the same file.
    QTemporaryDir m_home;
    // The one owner of the loaded document. The loaders return its raw pointer, which is valid
    // until the next load or cleanup().
    QScopedPointer<QObject> m_root;
};

void TestBxEditorParts::initTestCase()
{
    QVERIFY(m_home.isValid());
    BxQmlHarness::useSettingsIn(m_home.filePath(QStringLiteral("config")), QStringLiteral("brixo Pennix"));
    // Set before the first window exists, so that code which looks up the cache folder later finds
    // the temporary one.
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toLocal8Bit());
    // Set explicitly so that the expected colours and the toolbar's shadow do not depend on a
    // stored or system theme.
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("light"));
}

void TestBxEditorParts::cleanup()
{
    m_root.reset();
    // Lets events left over from the destroyed document run now and not in the middle of the next
    // test.
    QCoreApplication::processEvents();
}

QString TestBxEditorParts::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_home.filePath(name);
    QFile file(path);
    // Truncates, because two tests write "notes.md" and no remainder of the longer text may
    // survive. A file that cannot be opened gives an empty path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The file object is destroyed on return, which closes it, so the caller gets a path whose
    // content is complete.
    file.write(content);
    return path;
}

// The real main window with `path` opened in its one tab.
QObject *TestBxEditorParts::loadMain(const QString &path)
{
    // The new window is created before reset() destroys an old one. Normally there is none, since
    // cleanup() has run.
    m_root.reset(BxQmlHarness::createMainWindow(path, QString(), true));
    return m_root.data();
}

QObject *TestBxEditorParts::loadComponent(const QByteArray &qml)
{
    // Components come from the harness's engine and not from one made for this test. The callers
    // check the returned pointer before they use it.
    m_root.reset(create(engine(), qml, "tst_editorparts.qml"));
    return m_root.data();
}

// ---- find bar ----------------------------------------------------------------------

void TestBxEditorParts::findCounterShowsTheSelectedMatch()
{
    // Three occurrences when the letter case is ignored, two when it counts; the test uses both
    // numbers.
    QObject *window = loadMain(writeFile(QStringLiteral("three.txt"), "apple one\nApple two\napple three\n"));
    QVERIFY(window);
    QObject *bar = find(window, QStringLiteral("findReplaceBar"));
    QObject *field = find(window, QStringLiteral("findField"));
    QVERIFY(bar && field);
    call(bar, "openFind");
    QVERIFY(bar->property("barVisible").toBool());
    // Setting the text is enough to start the search, and the count can be read on the next line
    // without running the event loop.
    field->setProperty("text", QStringLiteral("apple"));
    QCOMPARE(bar->property("matchCount").toInt(), 3);
    QCOMPARE(bar->property("countText").toString(), QStringLiteral("1/3"));
    // The canvas highlights the term while the bar is open.
    QCOMPARE(find(window, QStringLiteral("editorCanvas"))->property("searchTerm").toString(), QStringLiteral("apple"));

    // Works in step with the second array: from 1/3 the signals lead to 2/3, 3/3, round to 1/3,
    // and back to 3/3.
    const char *steps[] = { "nextRequested", "nextRequested", "nextRequested", "previousRequested" };
    // After the last match Next wraps to the first, and the counter says so;
    // Previous from there wraps to the last.
    const char *shown[] = { "2/3", "3/3", "1/3", "3/3" };
    for (int i = 0; i < 4; ++i) {
        // Invoking a signal by name emits it, which has the same effect on the connected code as
        // the bar's own button.
        QVERIFY(QMetaObject::invokeMethod(bar, steps[i]));
        QCOMPARE(bar->property("countText").toString(), QString::fromLatin1(shown[i]));
    }
    // Brings the selection from the last match back to the first, which the match-case step below
    // starts from.
    QVERIFY(QMetaObject::invokeMethod(bar, "nextRequested"));
    QCOMPARE(bar->property("countText").toString(), QStringLiteral("1/3"));
    // Match case on: the search runs again from the selected first match and
    // selects the next lower-case one, the third occurrence of the text.
    QVERIFY(QMetaObject::invokeMethod(find(window, QStringLiteral("findMatchCaseButton")), "clicked"));
    // Only "apple one" and "apple three" are left. The selected one is the third occurrence in the
    // text but the second of the two that now count, hence 2/2.
    QCOMPARE(bar->property("matchCount").toInt(), 2);
    QCOMPARE(bar->property("countText").toString(), QStringLiteral("2/2"));
    // The canvas still marks every letter case.
    QCOMPARE(find(window, QStringLiteral("editorCanvas"))->property("searchTerm").toString(), QStringLiteral("apple"));
}

void TestBxEditorParts::findWithoutMatch()
{
    // The file contains "apple" only, so "pear" cannot be found.
    QObject *window = loadMain(writeFile(QStringLiteral("plain.txt"), "apple\n"));
    QVERIFY(window);
    QObject *bar = find(window, QStringLiteral("findReplaceBar"));
    call(bar, "openFindReplace");
    QVERIFY(bar->property("replaceVisible").toBool());
    find(window, QStringLiteral("findField"))->setProperty("text", QStringLiteral("pear"));
    QCOMPARE(bar->property("matchCount").toInt(), 0);
    QCOMPARE(bar->property("countText").toString(), QStringLiteral("결과 없음"));
    // With nothing to go to or to replace, the buttons are switched off as well.
    QVERIFY(!find(window, QStringLiteral("findNextButton"))->property("enabled").toBool());
    QVERIFY(!find(window, QStringLiteral("replaceAllButton"))->property("enabled").toBool());
    // A pattern that does not compile finds nothing either.
    QVERIFY(QMetaObject::invokeMethod(find(window, QStringLiteral("findRegexButton")), "clicked"));
    // An opening bracket without its partner is not a valid regular expression. The regex option
    // is on by now, so setting the text searches with it.
    find(window, QStringLiteral("findField"))->setProperty("text", QStringLiteral("("));
    QCOMPARE(bar->property("countText").toString(), QStringLiteral("결과 없음"));
    // A tab switch forgets the search but keeps the options.
    call(window, "_newDocumentTab");
    // The new tab starts with an empty search field, while the regex option chosen above is still
    // on.
    QCOMPARE(find(window, QStringLiteral("findField"))->property("text").toString(), QString());
    QVERIFY(bar->property("useRegex").toBool());
}

void TestBxEditorParts::replaceAndReplaceAll()
{
    QObject *window = loadMain(writeFile(QStringLiteral("replace.txt"), "apple one\napple two\napple three\n"));
    QVERIFY(window);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QObject *bar = find(window, QStringLiteral("findReplaceBar"));
    call(bar, "openFindReplace");
    find(window, QStringLiteral("findField"))->setProperty("text", QStringLiteral("apple"));
    find(window, QStringLiteral("replaceField"))->setProperty("text", QStringLiteral("pear"));
    // Replaces the selected match alone: one "pear" and two "apple" remain in the text.
    QVERIFY(QMetaObject::invokeMethod(find(window, QStringLiteral("replaceButton")), "clicked"));
    QObject *canvas = find(window, QStringLiteral("editorCanvas"));
    QString text;
    // Reads the text from the canvas rather than from the bar, so the document itself is proven to
    // have changed. The variable is overwritten by the same call further down.
    QVERIFY(QMetaObject::invokeMethod(canvas, "currentPlainText", Q_RETURN_ARG(QString, text)));
    QCOMPARE(text.count(QStringLiteral("pear")), 1);
    QCOMPARE(text.count(QStringLiteral("apple")), 2);
    QCOMPARE(bar->property("matchCount").toInt(), 3);
    // A replacement has to mark the document as modified, like typing does.
    QVERIFY(vm->property("isModified").toBool());

    QVERIFY(QMetaObject::invokeMethod(find(window, QStringLiteral("replaceAllButton")), "clicked"));
    QVERIFY(QMetaObject::invokeMethod(canvas, "currentPlainText", Q_RETURN_ARG(QString, text)));
    QCOMPARE(text.count(QStringLiteral("pear")), 3);
    QCOMPARE(text.count(QStringLiteral("apple")), 0);
    // The bar says how many were replaced (two were left after the single
    // replacement), not that nothing was found.
    QCOMPARE(bar->property("matchCount").toInt(), 0);
    QCOMPARE(bar->property("countText").toString(), QStringLiteral("2개 바꿈"));
    // The search term stays in the field, although it no longer occurs in the text.
    QCOMPARE(find(window, QStringLiteral("findField"))->property("text").toString(), QStringLiteral("apple"));
}

void TestBxEditorParts::replaceAllRefusedKeepsTheCount_data()
{
    // The name of a view-model property that the test sets to true. QObject::setProperty() accepts
    // unknown names by adding a dynamic property, so a misspelt name would lock nothing.
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only") << QByteArray("readOnly") << QStringLiteral("읽기 전용 문서라 바꾸지 않았습니다");
    QTest::newRow("form mode") << QByteArray("formModeEnabled") << QStringLiteral("양식 모드에서는 바꿀 수 없습니다");
}

void TestBxEditorParts::replaceAllRefusedKeepsTheCount()
{
    QFETCH(QByteArray, lock);
    QFETCH(QString, message);
    QObject *window = loadMain(writeFile(QStringLiteral("locked.txt"), "apple one\napple two\n"));
    QVERIFY(window);
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    vm->setProperty(lock.constData(), true);
    QObject *bar = find(window, QStringLiteral("findReplaceBar"));
    call(bar, "openFindReplace");
    find(window, QStringLiteral("findField"))->setProperty("text", QStringLiteral("apple"));
    QCOMPARE(bar->property("matchCount").toInt(), 2);
    // Emits the bar's signal directly instead of clicking, so the refusal is tested whether or not
    // the button is enabled.
    QVERIFY(QMetaObject::invokeMethod(bar, "replaceAllRequested", Q_ARG(QString, QStringLiteral("apple")),
                                      Q_ARG(QString, QStringLiteral("pear"))));
    // A refused replacement leaves the match list and the selection as they were: 1/2 before and
    // after.
    QCOMPARE(bar->property("matchCount").toInt(), 2);
    QCOMPARE(bar->property("countText").toString(), QStringLiteral("1/2"));
    // The user learns the reason from a toast, and each kind of lock has its own message.
    QCOMPARE(find(window, QStringLiteral("toastNotification"))->property("lastMessage").toString(), message);
    QString text;
    QVERIFY(QMetaObject::invokeMethod(find(window, QStringLiteral("editorCanvas")), "currentPlainText",
                                      Q_RETURN_ARG(QString, text)));
    // Both occurrences are still there, so the refusal came before any change to the text.
    QCOMPARE(text.count(QStringLiteral("apple")), 2);
}

// ---- command palette --------------------------------------------------------------

static const QByteArray paletteQml = R"(
    import QtQuick
    import brixo.Pennix
    Item {
        width: 900; height: 700
        BxCommandPalette {
            objectName: "commandPalette"
            anchors.fill: parent
            keymap: ({ "file.new": "Ctrl+N", "file.saveAs": "Alt+V", "view.pageSetup": "F7" })
        }
    }
)";

void TestBxEditorParts::paletteOffersItsCommands()
{
    QObject *root = loadComponent(paletteQml);
    QVERIFY(root);
    QObject *palette = find(root, QStringLiteral("commandPalette"));
    const QVariantList all = palette->property("allCommands").toList();
    // Has to be adapted, together with the other counts in this test, when a command is added or
    // removed.
    QCOMPARE(all.size(), 46);
    QSet<QString> ids;
    // The set drops duplicates, so 46 entries giving 46 ids means that no id is used twice.
    for (const QVariant &entry : all)
        ids.insert(entry.toMap().value(QStringLiteral("cmdId")).toString());
    QCOMPARE(ids.size(), 46);
    call(palette, "open");
    QCOMPARE(palette->property("visible").toBool(), true);
    QCOMPARE(find(root, QStringLiteral("paletteCount"))->property("text").toString(), QStringLiteral("46개 명령어"));
    QCOMPARE(palette->property("selectedIndex").toInt(), 0);
    // Without an update address the update check is not offered.
    palette->setProperty("unavailableCommands", QStringList { QStringLiteral("checkUpdate") });
    // An empty query lists everything on offer: 46 commands less the one made unavailable gives
    // 45.
    QCOMPARE(call(palette, "_commandCountFor", { QString() }).toInt(), 45);
    QCOMPARE(call(palette, "_commandCountFor", { QStringLiteral("checkUpdate") }).toInt(), 0);
    palette->setProperty("unavailableCommands", QStringList());
    // Emptying the list of unavailable commands brings the update check back, so it was hidden and
    // not deleted.
    QCOMPARE(call(palette, "_commandCountFor", { QStringLiteral("checkUpdate") }).toInt(), 1);
}

void TestBxEditorParts::paletteQueries_data()
{
    QTest::addColumn<QString>("query");
    // The expected commands in the order in which the palette lists them; the order is compared
    // too.
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("zoom by id") << "zoom" << QStringList { "zoomIn", "zoomOut", "zoomReset" };
    // The query ignores letter case and gives the same three commands as the row before.
    QTest::newRow("upper case") << "ZOOM" << QStringList { "zoomIn", "zoomOut", "zoomReset" };
    QTest::newRow("저장") << "저장" << QStringList { "saveDoc", "saveAs" };
    // None of these ids contains the query, so the match has to come from other text that belongs
    // to the command.
    QTest::newRow("편집") << "편집"
                          << QStringList { "undo", "redo", "cut", "copy", "paste", "find", "replace", "bold",
                                           "italic", "underline", "charFormat", "paraFormat", "goTo" };
    QTest::newRow("삽입") << "삽입"
                          << QStringList { "insertImage", "insertTable", "insertLink", "insertMath", "insertTOC",
                                           "insertFootnote", "insertEndnote", "insertCaption", "insertBookmark",
                                           "specialChar" };
    QTest::newRow("nothing") << "xyzzy" << QStringList {};
}

void TestBxEditorParts::paletteQueries()
{
    QFETCH(QString, query);
    QFETCH(QStringList, ids);
    QObject *root = loadComponent(paletteQml);
    QVERIFY(root);
    QObject *palette = find(root, QStringLiteral("commandPalette"));
    call(palette, "open");
    // Goes through the search field and not through the filter function, so the connection between
    // the two is tested as well.
    find(root, QStringLiteral("paletteSearchField"))->setProperty("text", query);
    // The filtered rows are a QML model. From C++ it is read through its count property and its
    // get() function, which returns a script object per row.
    auto *model = palette->property("filteredModel").value<QObject *>();
    QVERIFY(model);
    QStringList found;
    for (int i = 0; i < model->property("count").toInt(); ++i) {
        QJSValue row;
        QVERIFY(QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, row), Q_ARG(int, i)));
        found << row.property(QStringLiteral("cmdId")).toString();
    }
    QCOMPARE(found, ids);
    // The label is built from the number of expected ids, so a query without a match has to show a
    // 0 and not an empty label.
    QCOMPARE(find(root, QStringLiteral("paletteCount"))->property("text").toString(),
             QString::number(ids.size()) + QStringLiteral("개 명령어"));
}

void TestBxEditorParts::paletteSelectionAndKeys()
{
    QObject *root = loadComponent(paletteQml);
    QVERIFY(root);
    QObject *palette = find(root, QStringLiteral("commandPalette"));
    // The signal is declared in QML and has no C++ member pointer, so the spy has to name it with
    // the SIGNAL() text form.
    QSignalSpy executed(palette, SIGNAL(commandExecuted(QString)));
    call(palette, "open");
    palette->setProperty("selectedIndex", 20);
    // _commandCountFor() really applies the query as a filter and does not just count. More than
    // 20 rows remain for "s", so row 20 stays selected.
    QCOMPARE(call(palette, "_commandCountFor", { QStringLiteral("s") }).toInt() > 20, true);
    QCOMPARE(palette->property("selectedIndex").toInt(), 20);
    QCOMPARE(call(palette, "_commandCountFor", { QStringLiteral("파일") }).toInt(), 6);
    // Six rows remain, numbered 0 to 5, so the selection is pulled back from 20 to the last one,
    // 5.
    QCOMPARE(palette->property("selectedIndex").toInt(), 5);
    // Restores the full list, on which the row number chosen below depends.
    call(palette, "filterCommands", { QString() });
    // The badge shows the preset's key: Save As is Alt+V in this key map.
    QCOMPARE(call(palette, "_keyFor", { QStringLiteral("file.saveAs") }).toString(), QStringLiteral("Alt+V"));
    // This action has no entry in the key map, so the badge stays empty.
    QCOMPARE(call(palette, "_keyFor", { QStringLiteral("format.paraDialog") }).toString(), QString());
    // Row 3 of the unfiltered list is the Save As command, as the recorded signal confirms.
    palette->setProperty("selectedIndex", 3);
    call(palette, "executeSelected");
    QCOMPARE(executed.count(), 1);
    QCOMPARE(executed.at(0).at(0).toString(), QStringLiteral("saveAs"));
    // Executing a command also closes the palette, so it has to be opened again for the next step.
    QVERIFY(!palette->property("isOpen").toBool());
    // No rows: Enter does nothing and the palette stays open.
    call(palette, "open");
    find(root, QStringLiteral("paletteSearchField"))->setProperty("text", QStringLiteral("xyzzy"));
    call(palette, "executeSelected");
    QCOMPARE(executed.count(), 1);
    QVERIFY(palette->property("isOpen").toBool());
}

void TestBxEditorParts::paletteOpensOnTheFirstRowUnderAStillPointer()
{
    // Needs a real window, because resting and moving pointers are simulated through it. No key
    // map is given here.
    QObject *root = loadComponent(R"(
        import QtQuick
        import QtQuick.Window
        import brixo.Pennix
        Window {
            width: 900; height: 700; visible: true
            BxCommandPalette { objectName: "commandPalette"; anchors.fill: parent }
        }
    )");
    QVERIFY(root);
    auto *window = qobject_cast<QQuickWindow *>(root);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QObject *palette = find(root, QStringLiteral("commandPalette"));
    auto *list = qobject_cast<QQuickItem *>(find(root, QStringLiteral("paletteList")));
    QVERIFY(list);
    // The pointer rests where the fourth row will appear; the palette opens
    // under it and the user types a query.
    call(palette, "open");
    QQuickItem *row = nullptr;
    // The list creates its rows some time after the palette opens, so the call is repeated until
    // it returns an item; before that it yields null.
    QTRY_VERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 3))
                && row);
    // Scene coordinates are the window's coordinates, which is what the simulated mouse expects.
    const QPoint fourthRow = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    // The first opening served only to learn where the fourth row lies. The palette closes so that
    // the pointer can be placed there beforehand.
    call(palette, "close");
    QTest::mouseMove(window, fourthRow);
    call(palette, "open");
    // Gives the list about 100 ms in which a row under the pointer could take the selection. A
    // check that retries would not do, as it would pass at the very first look.
    for (int frame = 0; frame < 5; ++frame)
        QTest::qWait(20);
    QCOMPARE(palette->property("selectedIndex").toInt(), 0);
    find(root, QStringLiteral("paletteSearchField"))->setProperty("text", QStringLiteral("저"));
    // The same wait after typing, because new rows now appear under the pointer that has not
    // moved.
    for (int frame = 0; frame < 5; ++frame)
        QTest::qWait(20);
    QCOMPARE(palette->property("selectedIndex").toInt(), 0);
    // Moving the pointer selects the row under it.
    find(root, QStringLiteral("paletteSearchField"))->setProperty("text", QString());
    // The row is looked up again, since changing the query may have replaced the items and left
    // the old pointer invalid.
    QTRY_VERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 3))
                && row);
    // The 12 px to the side make this a real movement, as the pointer already rests at the row's
    // centre.
    QTest::mouseMove(window, row->mapToScene(QPointF(row->width() / 2 + 12, row->height() / 2)).toPoint());
    QTRY_COMPARE(palette->property("selectedIndex").toInt(), 3);
}

// ---- selection toolbar ------------------------------------------------------------

static const QByteArray toolbarQml = R"(
    import QtQuick
    import brixo.Pennix
    Item {
        width: 1000; height: 700
        // Stands in for the canvas: the toolbar reads only its anchor and size.
        Item {
            id: page
            objectName: "fakeCanvas"
            x: 100; y: 50; width: 800; height: 600
            property rect selectionToolbarAnchor: Qt.rect(0, 0, 0, 0)
        }
        BxFloatingToolbar {
            objectName: "selectionToolbar"
            canvas: page
            keymap: ({ "format.bold": "Ctrl+B", "format.italic": "Ctrl+I", "format.underline": "Ctrl+U" })
        }
    }
)";

void TestBxEditorParts::toolbarPlacement_data()
{
    // The selection's place in canvas coordinates. The expected place of the toolbar is in the
    // coordinates of the surrounding item, so the canvas offset of (100, 50) is added.
    QTest::addColumn<QRectF>("anchor");
    // Sums are left written out to show their parts. For the first row, x is 100 + 400 - 139 =
    // 361, with 139 as half the toolbar's width, and y is 50 + 200 - 44 - 8 = 198, with a gap of 8
    // above the line.
    QTest::addColumn<QPointF>("place");
    // Toolbar 278 x 44; canvas at (100, 50), 800 x 600.
    QTest::newRow("centred above the line")
        << QRectF(400, 200, 0, 20) << QPointF(100 + 400 - 139, 50 + 200 - 44 - 8);
    // Above the line there is no room: 10 - 44 - 8 = -42 would lie outside the canvas. The toolbar
    // goes below, at 50 + 10 + 20 + 8 = 88.
    QTest::newRow("below on the first line") << QRectF(400, 10, 0, 20) << QPointF(100 + 400 - 139, 50 + 10 + 20 + 8);
    // Centred, it would span from 751 to 1029, beyond the canvas edge at 900. It stops 8 px before
    // that edge, at x = 614, and 148 is 200 - 44 - 8.
    QTest::newRow("pinned at the right") << QRectF(790, 200, 0, 20) << QPointF(100 + 800 - 278 - 8, 50 + 148);
    // Centred, it would start at 100 + 5 - 139 = -34, so it is held 8 px inside the left edge, at
    // 108.
    QTest::newRow("pinned at the left") << QRectF(5, 200, 0, 20) << QPointF(100 + 8, 50 + 148);
}

void TestBxEditorParts::toolbarPlacement()
{
    QFETCH(QRectF, anchor);
    QFETCH(QPointF, place);
    QObject *root = loadComponent(toolbarQml);
    QVERIFY(root);
    auto *toolbar = qobject_cast<QQuickItem *>(find(root, QStringLiteral("selectionToolbar")));
    // The table's sums are based on this size, so a changed toolbar fails here first with a clear
    // message.
    QCOMPARE(toolbar->width(), 278.0);
    QCOMPARE(toolbar->height(), 44.0);
    QVERIFY(!toolbar->isVisible());
    find(root, QStringLiteral("fakeCanvas"))->setProperty("selectionToolbarAnchor", anchor);
    // The wish to be shown and the position follow the anchor at once; becoming visible may take a
    // moment and is waited for.
    QVERIFY(toolbar->property("shown").toBool());
    QCOMPARE(QPointF(toolbar->x(), toolbar->y()), place);
    QTRY_VERIFY(toolbar->isVisible());
    QVERIFY(toolbar->isEnabled());
    // Cleared: no clicks while it fades out.
    find(root, QStringLiteral("fakeCanvas"))->setProperty("selectionToolbarAnchor", QRectF());
    // Disabled at once, while the disappearance is waited for; the two lines together cover the
    // time of the fade.
    QVERIFY(!toolbar->isEnabled());
    QTRY_VERIFY(!toolbar->isVisible());
}

void TestBxEditorParts::toolbarTooltips()
{
    QObject *root = loadComponent(toolbarQml);
    QVERIFY(root);
    QObject *toolbar = find(root, QStringLiteral("selectionToolbar"));
    // The tip is made of the button's name and the key that the key map gives for its action.
    QCOMPARE(find(root, QStringLiteral("miniBold"))->property("tip").toString(), QStringLiteral("굵게 (Ctrl+B)"));
    QCOMPARE(find(root, QStringLiteral("miniItalic"))->property("tip").toString(), QStringLiteral("기울임 (Ctrl+I)"));
    QCOMPARE(find(root, QStringLiteral("miniUnderline"))->property("tip").toString(), QStringLiteral("밑줄 (Ctrl+U)"));
    // The key map has no entry for this action, so the tip is the bare name, without empty
    // brackets.
    QCOMPARE(find(root, QStringLiteral("miniStrikethrough"))->property("tip").toString(), QStringLiteral("취소선"));
    QCOMPARE(find(root, QStringLiteral("miniFontColor"))->property("swatch").value<QColor>(), QColor("#FF0000"));
    toolbar->setProperty("keymap", QVariantMap());
    // The tips follow a changed key map without the toolbar being created again.
    QCOMPARE(find(root, QStringLiteral("miniBold"))->property("tip").toString(), QStringLiteral("굵게"));
    // The toolbar reports the click through a signal of its own; the spy shows that one click
    // gives exactly one signal.
    QSignalSpy bold(toolbar, SIGNAL(boldClicked()));
    QVERIFY(QMetaObject::invokeMethod(find(root, QStringLiteral("miniBold")), "clicked"));
    QCOMPARE(bold.count(), 1);
    // The shadow only in the light theme.
    find(root, QStringLiteral("fakeCanvas"))->setProperty("selectionToolbarAnchor", QRectF(400, 200, 0, 20));
    // The shadow can report itself as visible only while its parents are, so the toolbar has to
    // have appeared first.
    QTRY_VERIFY(toolbar->property("visible").toBool());
    QVERIFY(find(root, QStringLiteral("miniToolbarShadow"))->property("visible").toBool());
    // The colour object is shared by the whole process, so the light theme is selected again at
    // the end for the tests that follow.
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("dark"));
    QVERIFY(!find(root, QStringLiteral("miniToolbarShadow"))->property("visible").toBool());
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("light"));
}

// ---- document tab bar -------------------------------------------------------------

void TestBxEditorParts::tabBarDotsAndWidths_data()
{
    QTest::addColumn<QString>("name");
    // The expected colour of the format dot; an empty text stands for the theme's muted text
    // colour.
    QTest::addColumn<QString>("dot");
    QTest::newRow("hwpx") << "보고서.hwpx" << "#10b981";
    // The endings are compared with their letter case, so the same format in capitals gets the
    // muted dot.
    QTest::newRow("HWPX in capitals") << "REPORT.HWPX" << "";
    QTest::newRow("hwp") << "old.hwp" << "";
    QTest::newRow("docx") << "letter.docx" << "#3b82f6";
    // The name ends in ".txt", yet ".md" within it is enough for the Markdown colour.
    QTest::newRow("md inside") << "notes.md.txt" << "#8b5cf6";
    QTest::newRow("pdf") << "scan.pdf" << "#ef4444";
    QTest::newRow("untitled") << "" << "";
}

void TestBxEditorParts::tabBarDotsAndWidths()
{
    QFETCH(QString, name);
    QFETCH(QString, dot);
    // The tab model lives in the document, and the root's add() lets the test append an entry with
    // the fields the bar reads. With the current index at -1, the new tab starts out inactive.
    QObject *root = loadComponent(R"(
        import QtQuick
        import brixo.Pennix
        Window {
            width: 900; height: 40; visible: true
            ListModel { id: tabs }
            function add(name) { tabs.append({ fileName: name, isModified: false, vmId: 0 }) }
            BxDocumentTabBar { objectName: "documentTabBar"; width: 900; model: tabs; currentIndex: -1 }
        }
    )");
    QVERIFY(root);
    call(root, "add", { name });
    QObject *tab = find(root, QStringLiteral("documentTab0"));
    QVERIFY(tab);
    // A document without a name shows a Korean placeholder.
    const QString expectedName = name.isEmpty() ? QStringLiteral("제목 없음") : name;
    QCOMPARE(tab->property("tabName").toString(), expectedName);
    const QColor colour = find(tab, QStringLiteral("tabFormatDot"))->property("color").value<QColor>();
    const QColor muted = brixo::Theme::BxColors::instance()->property("textMuted").value<QColor>();
    QCOMPARE(colour, dot.isEmpty() ? muted : QColor(dot));
    // Inactive and not hovered: dot, gap and name, plus 16 px of margins.
    auto *label = qobject_cast<QQuickItem *>(find(tab, QStringLiteral("tabName")));
    // Dot 6, gap 6, the label and 16 of margins, at most 180. A label of 100 px gives 128, and the
    // widest allowed label of 130 px gives 158.
    QCOMPARE(qobject_cast<QQuickItem *>(tab)->width(), qMin(180.0, 6 + 6 + label->width() + 16));
    QVERIFY(label->width() <= 130);
    // Active: the close button joins (20 px and a gap), still at most 180.
    find(root, QStringLiteral("documentTabBar"))->setProperty("currentIndex", 0);
    // The close button adds 6 + 20. A label of 100 px gives 154, while 130 px would give 184 and
    // is held at 180. The width may take a moment to settle, so the comparison is repeated.
    QTRY_COMPARE(qobject_cast<QQuickItem *>(tab)->width(), qMin(180.0, 6 + 6 + label->width() + 6 + 20 + 16));
}

// ---- status bar --------------------------------------------------------------------

void TestBxEditorParts::statusBarControls()
{
    QObject *root = loadComponent(R"(
        import QtQuick
        import brixo.Pennix
        Item {
            width: 1200; height: 40
            BxStatusBar { objectName: "statusBar"; width: 1200; inTable: true; activeRow: 0; activeCol: 2 }
        }
    )");
    QVERIFY(root);
    QObject *bar = find(root, QStringLiteral("statusBar"));
    QObject *slider = find(root, QStringLiteral("statusZoomSlider"));
    QCOMPARE(slider->property("from").toReal(), 25.0);
    QCOMPARE(slider->property("to").toReal(), 400.0);
    QCOMPARE(slider->property("stepSize").toReal(), 5.0);
    // Rows and columns count from 0 in the properties but from 1 in the label, so row 0 and column
    // 2 read as 1×3.
    QCOMPARE(find(root, QStringLiteral("statusTableCell"))->property("label").toString(), QStringLiteral("표 셀 1×3"));
    bar->setProperty("activeCol", -1);
    // A column of -1 means that no cell is known; the label then names the table cell without a
    // position.
    QCOMPARE(find(root, QStringLiteral("statusTableCell"))->property("label").toString(), QStringLiteral("표 셀"));
    QCOMPARE(find(root, QStringLiteral("statusFitWidthButton"))->property("label").toString(), QStringLiteral("폭맞춤"));
    QCOMPARE(find(root, QStringLiteral("statusFitPageButton"))->property("label").toString(), QStringLiteral("쪽맞춤"));

    // The status bar only asks for a zoom and leaves its own value alone. That is why the test
    // sets zoomPercent itself before each click.
    QSignalSpy zoom(bar, SIGNAL(zoomChangeRequested(int)));
    QSignalSpy fitWidth(bar, SIGNAL(fitWidthRequested()));
    QObject *out = find(root, QStringLiteral("statusZoomOutButton"));
    QObject *in = find(root, QStringLiteral("statusZoomInButton"));
    // One step is 10 percent. From 30 it would lead to 20, which is below the minimum, so 25 is
    // asked for.
    bar->setProperty("zoomPercent", 30);
    QVERIFY(QMetaObject::invokeMethod(out, "clicked"));
    // At the lower limit a click still sends a request, but for the same 25.
    bar->setProperty("zoomPercent", 25);
    QVERIFY(QMetaObject::invokeMethod(out, "clicked"));
    // 395 + 10 would pass the upper limit, so 400 is asked for.
    bar->setProperty("zoomPercent", 395);
    QVERIFY(QMetaObject::invokeMethod(in, "clicked"));
    // An uneven value is not rounded to a multiple of the step: 133 leads to 143.
    bar->setProperty("zoomPercent", 133);
    QVERIFY(QMetaObject::invokeMethod(in, "clicked"));
    // A click on the percentage itself asks for 100.
    QVERIFY(QMetaObject::invokeMethod(find(root, QStringLiteral("zoomLabel")), "clicked"));
    QList<int> asked;
    for (const QList<QVariant> &args : zoom)
        asked << args.at(0).toInt();
    // The five requests in order, one per click. Setting zoomPercent between the clicks has added
    // none, or the list would be longer.
    QCOMPARE(asked, (QList<int> { 25, 25, 400, 143, 100 }));
    // A zoom changed elsewhere moves the thumb and asks for nothing.
    QCOMPARE(slider->property("value").toReal(), 133.0);
    QVERIFY(QMetaObject::invokeMethod(find(root, QStringLiteral("statusFitWidthButton")), "clicked"));
    QCOMPARE(fitWidth.count(), 1);
    // Still five: neither the fit-width button nor the moved slider has asked for a zoom.
    QCOMPARE(zoom.count(), 5);
}

// ---- Markdown view ----------------------------------------------------------------

static const QByteArray markdownQml = R"(
    import QtQuick
    import brixo.Common
    import brixo.Pennix
    Item {
        width: 1000; height: 600
        property alias vm: vm
        BxEditorViewModel { id: vm }
        BxMdEditorView { objectName: "mdEditorView"; anchors.fill: parent; editorViewModel: vm }
    }
)";

void TestBxEditorParts::markdownPreview_data()
{
    QTest::addColumn<QString>("source");
    // The exact markup the preview has to produce, compared as text and not by its look.
    QTest::addColumn<QString>("preview");
    QTest::newRow("heading 1") << "# Title" << "<h1>Title</h1>";
    // A hash needs a space after it to make a heading; otherwise the line stays as it is.
    QTest::newRow("no space") << "#Title" << "#Title";
    // Three is the deepest heading level the preview turns into markup.
    QTest::newRow("four hashes") << "#### Deep" << "#### Deep";
    QTest::newRow("heading 3") << "### Small" << "<h3>Small</h3>";
    QTest::newRow("bold") << "a **b** c" << "a <b>b</b> c";
    QTest::newRow("italic") << "*x* and _y_" << "<i>x</i> and <i>y</i>";
    QTest::newRow("bold italic") << "***z***" << "<b><i>z</i></b>";
    QTest::newRow("identifier") << "my_long_name" << "my<i>long</i>name";
    QTest::newRow("code after emphasis") << "`a*b*c`" << "<code>a<i>b</i>c</code>";
    QTest::newRow("numbered") << "1. first" << "  first";
    // Lines are joined with a break. A star or a minus sign becomes a bullet, while a plus sign is
    // left as typed.
    QTest::newRow("bullets") << "* one\n- two\n+ three" << "• one<br/>• two<br/>+ three";
    QTest::newRow("quote") << "> said" << "<i>said</i>";
    // The characters with a meaning in markup are replaced once each, so the result holds "&lt;"
    // and not "&amp;lt;". Other punctuation stays.
    QTest::newRow("escaped") << "a < b & c > d .,?/" << "a &lt; b &amp; c &gt; d .,?/";
    // Only the unbroken form makes a rule. With spaces the line begins like a list item, so its
    // first minus sign turns into a bullet and the rest remains.
    QTest::newRow("rule") << "---\n- - -" << "<hr/><br/>• - -";
}

void TestBxEditorParts::markdownPreview()
{
    QFETCH(QString, source);
    QFETCH(QString, preview);
    QObject *root = loadComponent(markdownQml);
    QVERIFY(root);
    QObject *view = find(root, QStringLiteral("mdEditorView"));
    // No document in the view model: nothing is written back.
    find(root, QStringLiteral("mdSourceArea"))->setProperty("text", source);
    // Calls the conversion directly and does not wait for the delayed rendering that the next test
    // is about.
    QCOMPARE(call(view, "_renderPreview").toString(), preview);
}

void TestBxEditorParts::markdownPreviewRendersAtMostEvery150ms()
{
    QObject *root = loadComponent(markdownQml);
    QVERIFY(root);
    QObject *view = find(root, QStringLiteral("mdEditorView"));
    QObject *area = find(root, QStringLiteral("mdSourceArea"));
    QObject *preview = find(root, QStringLiteral("mdPreviewText"));
    // Counts changes of the preview's text, that is, the renderings that reached the screen
    // element.
    QSignalSpy rendered(preview, SIGNAL(textChanged()));
    // The event loop does not run between these changes, so a delayed rendering cannot start
    // before the loop is through.
    for (int i = 0; i < 20; ++i)
        area->setProperty("text", QStringLiteral("# t") + QString::number(i));
    // Nothing rendered yet; one render is pending, not twenty.
    QCOMPARE(rendered.count(), 0);
    QVERIFY(view->property("_pendingRender").toBool());
    // Waiting runs the event loop, and the pending rendering takes place now. All twenty changes
    // share this one.
    QTRY_COMPARE(rendered.count(), 1);
    // The late rendering has to use the newest text, t19, and not the one that was current when it
    // was requested.
    QVERIFY(preview->property("text").toString().contains(QStringLiteral("t19")));
    QVERIFY(!view->property("_pendingRender").toBool());
}

void TestBxEditorParts::markdownPaneKeepsWhatIsTyped()
{
    const QString path = writeFile(QStringLiteral("notes.md"), "# Notes\n\nfirst line\n");
    QObject *root = loadComponent(markdownQml);
    QVERIFY(root);
    QObject *vm = root->property("vm").value<QObject *>();
    // openDocument() is called by name with a URL, the way a QML document would call it.
    QVERIFY(QMetaObject::invokeMethod(vm, "openDocument", Q_ARG(QUrl, QUrl::fromLocalFile(path))));
    QVERIFY(vm->property("isMarkdown").toBool());
    QObject *area = find(root, QStringLiteral("mdSourceArea"));
    QVERIFY(area->property("text").toString().contains(QStringLiteral("first line")));
    // Two lines without a blank line between them are one paragraph to the
    // reader, but the pane keeps them as typed.
    const QString typed = QStringLiteral("# Notes\n\nfirst line\nsecond line");
    area->setProperty("text", typed);
    // The change goes to the view model, whose notification must not come back and rewrite the
    // pane with a joined paragraph.
    QCOMPARE(area->property("text").toString(), typed);
    QString markdown;
    QVERIFY(QMetaObject::invokeMethod(vm, "markdownSource", Q_RETURN_ARG(QString, markdown)));
    // The typed text has reached the document as well and not just the field on screen.
    QVERIFY(markdown.contains(QStringLiteral("second line")));
    QVERIFY(vm->property("isModified").toBool());
    // Emptying the pane empties the document.
    area->setProperty("text", QString());
    QString plain;
    QVERIFY(QMetaObject::invokeMethod(vm, "documentPlainText", Q_RETURN_ARG(QString, plain)));
    // Trimmed, because an empty document may still yield a line end.
    QCOMPARE(plain.trimmed(), QString());
    // A change from elsewhere still reaches the pane.
    QVERIFY(QMetaObject::invokeMethod(vm, "setMarkdownSource", Q_ARG(QString, QStringLiteral("# Other"))));
    // Trimmed as well: the test is about the content that arrives, not about a line end after it.
    QCOMPARE(area->property("text").toString().trimmed(), QStringLiteral("# Other"));
    // Read-only: the pane takes no typing.
    vm->setProperty("readOnly", true);
    QVERIFY(area->property("readOnly").toBool());
}

// A plain-text file is shown in the source pane as the text it is, with no
// Markdown preview beside it; what is typed there is saved as plain text:
// the file's bytes plus the typed letters, nothing escaped or joined.
void TestBxEditorParts::plainTextPaneShowsAndSavesTheText()
{
    // Each part could be lost on the way: a list-like start, an empty line, leading spaces, a tab,
    // Windows line ends, and a last line without a line end.
    const QByteArray bytes("- 1.\r\n\r\n  indented\r\n\tTabbed\r\nlast");
    const QString path = writeFile(QStringLiteral("lines.txt"), bytes);
    QObject *root = loadComponent(R"(
        import QtQuick
        import brixo.Common
        import brixo.Pennix
        Window {
            width: 1000; height: 600; visible: true
            property alias vm: vm
            BxEditorViewModel { id: vm }
            BxMdEditorView { objectName: "mdEditorView"; anchors.fill: parent; editorViewModel: vm }
        }
    )");
    QVERIFY(root);
    auto *window = qobject_cast<QQuickWindow *>(root);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QObject *vm = root->property("vm").value<QObject *>();
    QVERIFY(QMetaObject::invokeMethod(vm, "openDocument", Q_ARG(QUrl, QUrl::fromLocalFile(path))));
    QVERIFY(vm->property("isPlainText").toBool());
    QObject *area = find(root, QStringLiteral("mdSourceArea"));
    // The pane holds plain "\n" line ends; indentation and the tab are unchanged. The "\r\n" has
    // to be remembered elsewhere until the file is saved.
    QCOMPARE(area->property("text").toString(), QStringLiteral("- 1.\n\n  indented\n\tTabbed\nlast"));
    // Neither the preview nor the switch that would bring it up is offered for plain text.
    QVERIFY(!find(root, QStringLiteral("mdPreviewText"))->property("visible").toBool());
    QVERIFY(!find(root, QStringLiteral("mdPreviewSwitch"))->property("visible").toBool());

    // Typed at the end of the first line and at the end of the text.
    QVERIFY(QMetaObject::invokeMethod(area, "forceActiveFocus"));
    // Position 4 is the end of "- 1.", the first line's four characters.
    area->setProperty("cursorPosition", 4);
    for (const char key : {' ', 'x'})
        QTest::keyClick(window, key);
    // The length is read after the first typing, so the cursor really goes to the end of the text
    // that has grown by two characters.
    area->setProperty("cursorPosition", area->property("length").toInt());
    QTest::keyClick(window, Qt::Key_Return);
    for (const char key : {'n', 'e', 'w'})
        QTest::keyClick(window, key);
    QCOMPARE(area->property("text").toString(), QStringLiteral("- 1. x\n\n  indented\n\tTabbed\nlast\nnew"));
    QString shown;
    QVERIFY(QMetaObject::invokeMethod(vm, "markdownSource", Q_RETURN_ARG(QString, shown)));
    // For a plain-text file this function has to return the pane's text as it is, with nothing
    // escaped.
    QCOMPARE(shown, area->property("text").toString());
    bool saved = false;
    QVERIFY(QMetaObject::invokeMethod(vm, "saveDocument", Q_RETURN_ARG(bool, saved)));
    QVERIFY(saved);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The typed line break is written as "\r\n" like the others in the file, and the new last line
    // again has no line end.
    QCOMPARE(file.readAll(), QByteArray("- 1. x\r\n\r\n  indented\r\n\tTabbed\r\nlast\r\nnew"));
}

static QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array. Inside a comparison that retries, this
    // just counts as not yet equal, and opening the file anew each time shows its current content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A Markdown file written elsewhere is shown in the source pane as the file
// has it, and what is typed there is saved as typed: the file's bytes, its
// line ends included, plus the typed words, nothing padded or respelled.
void TestBxEditorParts::markdownFileSavesAsTyped()
{
    // Full of spellings that have an equal in Markdown: an underlined heading, underscores for
    // emphasis, stars as bullets, a table without padding. Writing the document out in one
    // standard style would change them.
    const QByteArray bytes("Notes\r\n=====\r\n\r\n* _one_\r\n* two\r\n\r\n"
                           "| a | b |\r\n|---|---|\r\n| 1 | 2 |\r\n");
    const QString path = writeFile(QStringLiteral("notes.md"), bytes);
    QObject *root = loadMain(path);
    QVERIFY(root);
    auto *window = qobject_cast<QQuickWindow *>(root);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *area = qobject_cast<QQuickItem *>(find(root, QStringLiteral("mdSourceArea")));
    QVERIFY(area);
    QTRY_VERIFY(area->isVisible());
    // The same text with the line ends reduced to "\n", as the pane holds it.
    QCOMPARE(area->property("text").toString(), QString::fromUtf8(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n")));

    // Into the pane, at the end of the table's last row, and saved.
    QTest::mouseClick(window, Qt::LeftButton, {}, area->mapToScene(QPointF(40, 20)).toPoint());
    // The keys below go to whatever item has the focus, so the click has to have taken effect
    // first.
    QTRY_VERIFY(area->hasActiveFocus());
    // Ctrl+End puts the cursor behind the final line end; one step to the left brings it back to
    // the end of the table's last row.
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Left);
    // A range loop over a QByteArray visits just the seven letters; over the bare literal it would
    // also send the terminating zero.
    for (const char key : QByteArray(" Pennix"))
        QTest::keyClick(window, key);
    QVERIFY(area->property("text").toString().endsWith(QStringLiteral("| 1 | 2 | Pennix\n")));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QByteArray expected = bytes;
    // The file ends in "\r\n", so two bytes from the end is the same place where the keys were
    // typed.
    expected.insert(expected.size() - 2, " Pennix");
    // Ctrl+S goes through the window, and the file may be written a little later, so it is read
    // again until it matches.
    QTRY_COMPARE(readFile(path), expected);
}

// A Markdown or text file opens with the keyboard in its source pane: the
// pages behind it are hidden, and keys typed before any click must not
// change a document the user cannot see, nor keep Ctrl+S from saving.
void TestBxEditorParts::keysGoIntoTheSourcePane_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Both files use plain "\n" line ends, so the pane's text and the file's bytes can be compared
    // directly.
    QTest::newRow("markdown") << QStringLiteral("first.md") << QByteArray("# Title\n\nSome words.\n");
    QTest::newRow("text") << QStringLiteral("first.txt") << QByteArray("Line one\n\n  indented\n");
}

void TestBxEditorParts::keysGoIntoTheSourcePane()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = writeFile(name, bytes);
    QObject *root = loadMain(path);
    QVERIFY(root);
    auto *window = qobject_cast<QQuickWindow *>(root);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *area = qobject_cast<QQuickItem *>(find(root, QStringLiteral("mdSourceArea")));
    QVERIFY(area);
    QTRY_VERIFY(area->isVisible());
    QTRY_COMPARE(area->property("text").toString(), QString::fromUtf8(bytes));
    // No click comes before this: the pane has to have the keyboard focus through opening the file
    // alone.
    QTRY_VERIFY(area->hasActiveFocus());

    for (const char key : QByteArray("zz"))
        QTest::keyClick(window, key);
    // The cursor starts at the beginning, so the two letters stand before the first character.
    QCOMPARE(area->property("text").toString(), QStringLiteral("zz") + QString::fromUtf8(bytes));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // One comparison proves two things: the keys changed the right document, and Ctrl+S still
    // saved while the pane had the focus.
    QTRY_COMPARE(readFile(path), QByteArray("zz") + bytes);
}

void TestBxEditorParts::markdownSplitterLimits()
{
    // No view model is set here, as the splitter concerns the layout alone. The width of 1000
    // makes the ratios easy to read off.
    QObject *root = loadComponent(R"(
        import QtQuick
        import brixo.Pennix
        Window {
            width: 1000; height: 600; visible: true
            BxMdEditorView { objectName: "mdEditorView"; anchors.fill: parent }
        }
    )");
    QVERIFY(root);
    auto *window = qobject_cast<QQuickWindow *>(root);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QObject *view = find(root, QStringLiteral("mdEditorView"));
    auto *splitter = qobject_cast<QQuickItem *>(find(root, QStringLiteral("mdSplitter")));
    // The view starts with the halves equal: 0.5 of 1000.
    QCOMPARE(splitter->x(), 500.0);
    // Two pixels right of the splitter's left edge. The positions below end in 2 where an exact
    // ratio counts, so that this offset drops out.
    const QPoint grip(502, 300);
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    QTest::mouseMove(window, QPoint(100, 300));
    // The pointer asks for about 0.1, which is held at the lower limit of 0.2.
    QCOMPARE(view->property("splitRatio").toReal(), 0.2);
    QTest::mouseMove(window, QPoint(952, 300));
    // (952 - 2) / 1000 = 0.95 is held at the upper limit of 0.8. The same drag goes on, so meeting
    // one limit does not end it.
    QCOMPARE(view->property("splitRatio").toReal(), 0.8);
    QTest::mouseMove(window, QPoint(602, 300));
    // (602 - 2) / 1000 = 0.6. This ratio is calculated and not taken from a fixed limit, so a tiny
    // rounding difference is allowed.
    QVERIFY(qAbs(view->property("splitRatio").toReal() - 0.6) < 1e-9);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(602, 300));
    // Hiding and showing the preview keeps the ratio.
    view->setProperty("showPreview", false);
    // Set directly after hiding, so the ratio has to survive the change without being worked out
    // again from a layout that has no preview.
    view->setProperty("showPreview", true);
    QVERIFY(qAbs(view->property("splitRatio").toReal() - 0.6) < 1e-9);
}

QTEST_MAIN(TestBxEditorParts)
#include "tst_bxeditorparts.moc"
