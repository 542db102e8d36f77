/*
 * Qt Test cases that load the editor view from QML into its own window and drive it through
 * properties, invoked methods and synthetic key, mouse and wheel events. A test calls load()
 * first, which builds the window and fills m_root and m_vm; item() and find() then look up parts
 * of that tree by name. Expected numbers are worked out from paper sizes in points, the window
 * size and fixed gaps, then compared with what the view, the canvas and the view model report.
 * cleanup() destroys the tree after each test, so pointers into it last for one test or one data
 * row only.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "app/theme/bxcolors.h"
#include "bxcorpus.h"
#include "bxqmlharness.h"

using namespace BxQmlHarness;

// The editor view (qml/Views/BxEditorView.qml) with the real view model and
// canvas in a window of its own, offscreen: the canvas host's scrolling, zoom
// and fit presets, the rulers and the overlays.
class TestBxEditorView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once before the first test and cleanup() after each test
    // function, and after each data row of a data-driven one.
    void initTestCase();
    void cleanup();
    void zoomKeepsTheViewCentre();
    void scrollRequestsStopAtTheEnds();
    // A slot ending in _data fills a table; the slot of the same name without the suffix then runs
    // once per row and reads the columns with QFETCH. Column names and types must match between
    // the two.
    void fitPresets_data();
    void fitPresets();
    void fitPresetsMeasureThePaper_data();
    void fitPresetsMeasureThePaper();
    void contentHeightFollowsPagesPerRow();
    void zoomKeys_data();
    void zoomKeys();
    void ctrlWheelZooms();
    void tabsKeepTheirPlaceAndZoom();
    void rulerScale();
    void verticalRulerScale();
    void rulerMarginDrags_data();
    void rulerMarginDrags();
    void rulerClickChangesNothing_data();
    void rulerClickChangesNothing();
    void rulersLockedInReadOnly();
    void verticalRulerEditsTheSectionUnderIt();
    void panelResizeHandles_data();
    void panelResizeHandles();
    void emptyStateCoversOnlyThePage();
    void droppedFilesAreFiltered();
    void goToDialogFromEveryRoute();
    void contextMenuOutsideATable();

private:
    // An editor view of `size` (rulers off unless asked) on a fresh view
    // model; the view model opens `path` when given.
    QQuickItem *load(const QSize &size, const QString &path = QString(), bool rulers = false);
    // Returns the path of a file written into m_home, or an empty string when the corpus file
    // cannot be read, does not start as expected, or the copy cannot be written. Callers check for
    // the empty string before load(), which would take it as a request for a new document.
    QString a4Document() const;
    // Null when nothing has that name or when the object is not a visual item. Menus, menu
    // actions, shortcuts and dialogs are therefore looked up with find(), which gives a plain
    // QObject.
    QQuickItem *item(const char *name) const;

    // Declared before m_root so that it is destroyed after it: members go in reverse order, and
    // the directory outlives a view that may still use files in it.
    QTemporaryDir m_home;
    // Owns the window and, through it, the view and the view model. Each load() replaces it, which
    // deletes the previous tree.
    QScopedPointer<QObject> m_root;
    // Borrowed from the tree under m_root and dangling once that is reset, which is why cleanup()
    // clears both together.
    QObject *m_vm = nullptr;
};

void TestBxEditorView::initTestCase()
{
    // The settings path and the A4 copy both live in this directory, so nothing can run without
    // it.
    QVERIFY(m_home.isValid());
    // Has to come before the first load(), since the panel widths are kept in settings and would
    // otherwise be read before the location is set.
    BxQmlHarness::useSettingsIn(m_home.filePath(QStringLiteral("config")), QStringLiteral("brixo Pennix"));
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("light"));
}

void TestBxEditorView::cleanup()
{
    // Deleting the window takes the view model with it. The event loop then runs once, so that
    // work queued during teardown is finished before the next test builds a new window.
    m_root.reset();
    m_vm = nullptr;
    QCoreApplication::processEvents();
}

// Builds the window hidden, sets its size, rulers and document, and only then shows it, so the
// first layout already has the final geometry. Returns null when the QML fails to load or the
// window is not exposed in time. The returned item belongs to m_root and must not be deleted by
// the caller.
QQuickItem *TestBxEditorView::load(const QSize &size, const QString &path, bool rulers)
{
    const QByteArray qml = QByteArrayLiteral(R"(
        import QtQuick
        import brixo.Common
        import brixo.Pennix
        Window {
            property alias view: view
            property alias vm: vm
            BxEditorViewModel { id: vm }
            BxEditorView {
                id: view
                objectName: "editorView"
                anchors.fill: parent
                editorViewModel: vm
                keymap: ({ "file.open": "Ctrl+O", "file.new": "Ctrl+N", "tool.palette": "Ctrl+K" })
            }
        }
    )");
    // The QML root is a Window, so m_root can be cast to QQuickWindow here and in the tests that
    // send events to it. The aliases view and vm in the QML exist so that both objects can be
    // fetched as plain properties.
    m_root.reset(create(engine(), qml, "tst_editorview.qml"));
    if (!m_root)
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(m_root.data());
    window->resize(size);
    m_vm = m_root->property("vm").value<QObject *>();
    auto *view = m_root->property("view").value<QQuickItem *>();
    view->setProperty("showRulers", rulers);
    // An empty path means a blank document, which the ruler tests rely on for A4 paper and 72 pt
    // margins.
    if (path.isEmpty())
        QMetaObject::invokeMethod(m_vm, "newDocument");
    else
        QMetaObject::invokeMethod(m_vm, "openDocument", Q_ARG(QUrl, QUrl::fromLocalFile(path)));
    window->show();
    // Input events and active focus need an exposed window, so tests that click or type would be
    // unreliable if this were skipped.
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    return view;
}

QQuickItem *TestBxEditorView::item(const char *name) const
{
    return qobject_cast<QQuickItem *>(find(m_root.data(), QString::fromLatin1(name)));
}

// A corpus document on A4 paper (595.28 x 841.89 pt) with twelve pages.
// A document of several A4 pages: the corpus's RTF writer test with its page
// stated as A4 (11906 x 16838 twips). The file states no size of its own,
// and RTF's default page is Letter.
QString TestBxEditorView::a4Document() const
{
    QFile source(QStringLiteral(BX_CORPUS_DIR "/rtf/test_writer.rtf"));
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = source.readAll();
    // The header {\rtf1 is exactly six characters, which is what makes position 6 below the first
    // place after it. A file that starts otherwise is refused rather than damaged by the
    // insertion.
    if (!text.startsWith("{\\rtf1"))
        return QString();
    // A twip is a twentieth of a point: 11906 / 20 = 595.3 and 16838 / 20 = 841.9, within the 0.05
    // pt that fitPresets() allows around 595.28. The leading backslash of the inserted text also
    // ends the control word \rtf1.
    text.insert(6, "\\paperw11906\\paperh16838");
    const QString path = m_home.filePath(QStringLiteral("a4.rtf"));
    QFile a4(path);
    // A short write counts as failure, so a truncated document is never handed to a test. The file
    // is closed when a4 goes out of scope, before the caller opens the path.
    if (!a4.open(QIODevice::WriteOnly) || a4.write(text) != text.size())
        return QString();
    return path;
}

void TestBxEditorView::zoomKeepsTheViewCentre()
{
    const QString path = a4Document();
    if (path.isEmpty())
        BX_CORPUS_MISSING("no A4 document in the corpus");
    QQuickItem *view = load(QSize(800, 600), path);
    QVERIFY(view);
    QQuickItem *scroll = item("editorScrollView");
    // The arithmetic below uses half of this height, 300, as the distance from the top of the view
    // to its middle.
    QCOMPARE(scroll->height(), 600.0);
    scroll->setProperty("contentY", 1000.0);
    view->setProperty("zoomLevel", 2.0);
    // The document point under the middle stays there: (1000 + 300) x 2 - 300.
    QCOMPARE(scroll->property("contentY").toReal(), 2300.0);
    // The zoom and the scroll offset must also arrive at the view model and the canvas; a view
    // that changed only its own properties would draw the old state.
    QCOMPARE(m_vm->property("zoom").toReal(), 2.0);
    QCOMPARE(item("editorCanvas")->property("scrollY").toReal(), 2300.0);
    // Going back from 200 % to 100 % gives (100 + 300) / 2 - 300 = -100, which lies above the
    // document, so the offset has to stop at 0.
    scroll->setProperty("contentY", 100.0);
    view->setProperty("zoomLevel", 1.0);
    QCOMPARE(scroll->property("contentY").toReal(), 0.0);
    // A zoom set through the view model reaches the view.
    m_vm->setProperty("zoom", 1.5);
    QCOMPARE(view->property("zoomLevel").toReal(), 1.5);
    QCOMPARE(item("editorCanvas")->property("zoom").toReal(), 1.5);
}

// Raises scrollRequested on the view model by name and reads where the scroll view ends up. The
// largest offset is the content height less the 600 px viewport; beyond either end the request is
// cut to the nearest valid offset instead of being ignored.
void TestBxEditorView::scrollRequestsStopAtTheEnds()
{
    const QString path = a4Document();
    if (path.isEmpty())
        BX_CORPUS_MISSING("no A4 document in the corpus");
    QVERIFY(load(QSize(800, 600), path));
    QQuickItem *scroll = item("editorScrollView");
    const double contentHeight = scroll->property("contentHeight").toReal();
    // Ensures the document is longer than two viewports, so that stopping at the end and stopping
    // at the start are clearly different places.
    QVERIFY(contentHeight > 1200);
    QVERIFY(QMetaObject::invokeMethod(m_vm, "scrollRequested", Q_ARG(double, 1e7)));
    QCOMPARE(scroll->property("contentY").toReal(), contentHeight - 600);
    QVERIFY(QMetaObject::invokeMethod(m_vm, "scrollRequested", Q_ARG(double, -50)));
    QCOMPARE(scroll->property("contentY").toReal(), 0.0);
    // A request within the range is taken exactly, which shows that the limits do not disturb
    // ordinary requests.
    QVERIFY(QMetaObject::invokeMethod(m_vm, "scrollRequested", Q_ARG(double, 700)));
    QCOMPARE(scroll->property("contentY").toReal(), 700.0);
}

void TestBxEditorView::fitPresets_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("columns");
    // A 1000 x 800 viewport and an A4 page: the status bar's buttons leave
    // 24 px, the ribbon's presets 48 px (and 12 px between two columns).
    QTest::newRow("fit width") << "fitWidth" << 1.6396 << 2;
    QTest::newRow("fit page") << "fitPage" << 0.9217 << 2;
    QTest::newRow("preset width") << "applyFitWidth" << 1.5992 << 1;
    QTest::newRow("preset page") << "applyFitPage" << 0.8932 << 1;
    QTest::newRow("preset two pages") << "applyMultiPage" << 0.7895 << 2;
}

void TestBxEditorView::fitPresets()
{
    QFETCH(QString, function);
    QFETCH(double, zoom);
    QFETCH(int, columns);
    const QString path = a4Document();
    if (path.isEmpty())
        BX_CORPUS_MISSING("no A4 document in the corpus");
    QQuickItem *view = load(QSize(1000, 800), path);
    QVERIFY(view);
    QQuickItem *canvas = item("editorCanvas");
    // The expected zooms hold only for a canvas that fills the window, so its size is checked
    // before any preset runs.
    QCOMPARE(canvas->width(), 1000.0);
    QCOMPARE(canvas->height(), 800.0);
    QVERIFY(qAbs(canvas->property("pageWidthPt").toReal() - 595.28) < 0.05);
    // The status bar's fits keep the grid as it is.
    canvas->setProperty("gridColumns", 2);
    call(view, function.toLatin1().constData());
    // The table holds four decimals, so 5e-4 covers its rounding and the small difference between
    // the page width in twips and 595.28 pt.
    QVERIFY2(qAbs(view->property("zoomLevel").toReal() - zoom) < 5e-4,
             qPrintable(QString::number(view->property("zoomLevel").toReal())));
    QVERIFY(qAbs(m_vm->property("zoom").toReal() - zoom) < 5e-4);
    QCOMPARE(canvas->property("gridColumns").toInt(), columns);
}

void TestBxEditorView::fitPresetsMeasureThePaper_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<double>("zoom");
    // A Letter page (612 x 792 pt) in a 1000 x 800 viewport: the ribbon's
    // presets size the page drawn, not an A4 page.
    QTest::newRow("fit width") << "fitWidth" << 976.0 / 612;
    QTest::newRow("preset width") << "applyFitWidth" << 952.0 / 612;
    QTest::newRow("preset page") << "applyFitPage" << 752.0 / 792;
    QTest::newRow("preset two pages") << "applyMultiPage" << 470.0 / 612;
}

void TestBxEditorView::fitPresetsMeasureThePaper()
{
    QFETCH(QString, function);
    QFETCH(double, zoom);
    const QString path = QStringLiteral(BX_CORPUS_DIR "/docx/test_docx_verbatim_subsuper.docx");
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("no Letter document in the corpus");
    QQuickItem *view = load(QSize(1000, 800), path);
    QVERIFY(view);
    // Confirms that the document really is on Letter paper; on A4 the rows would not show whether
    // the preset measures the page.
    QCOMPARE(item("editorCanvas")->property("pageWidthPt").toReal(), 612.0);
    call(view, function.toLatin1().constData());
    QVERIFY2(qAbs(view->property("zoomLevel").toReal() - zoom) < 1e-3,
             qPrintable(QString::number(view->property("zoomLevel").toReal())));
}

void TestBxEditorView::contentHeightFollowsPagesPerRow()
{
    const QString path = a4Document();
    if (path.isEmpty())
        BX_CORPUS_MISSING("no A4 document in the corpus");
    QVERIFY(load(QSize(800, 600), path));
    QQuickItem *canvas = item("editorCanvas");
    QQuickItem *scroll = item("editorScrollView");
    // Three pages are the least that make rounding visible: in two columns they need two rows, the
    // second only half filled.
    const int pages = canvas->property("pageCount").toInt();
    QVERIFY2(pages >= 3, "the document should have three pages or more");
    // One page and the 20 pt gap after it: 841.89 + 20 = 861.89. The content height is this pitch
    // times the number of rows, plus 40.
    const double pitch = canvas->property("pageHeightPt").toReal() + 20;
    QVERIFY(qAbs(pitch - 861.89) < 0.5);
    QCOMPARE(scroll->property("contentHeight").toReal(), pages * pitch + 40);
    canvas->setProperty("gridColumns", 2);
    // The integer division rounds up: 3 pages give (3 + 1) / 2 = 2 rows, and 4 pages give 5 / 2 =
    // 2 rows as well.
    QCOMPARE(scroll->property("contentHeight").toReal(), ((pages + 1) / 2) * pitch + 40);
    // Never less than the viewport.
    QVERIFY(QMetaObject::invokeMethod(m_vm, "newDocument"));
    // The canvas may take up the new document on a later pass of the event loop, so the page count
    // is waited for before the height is tested.
    QTRY_COMPARE(canvas->property("pageCount").toInt(), 1);
    canvas->setProperty("gridColumns", 1);
    // One page at 25 % is about 215 px high, far below the viewport, so the content height has to
    // be held at 600.
    m_vm->setProperty("zoom", 0.25);
    QCOMPARE(scroll->property("contentHeight").toReal(), 600.0);
}

void TestBxEditorView::zoomKeys_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("zoom");
    // The rows agree with a step of 0.1 held between 0.25 and 4.0: 3.95 + 0.1 would be 4.05 and
    // stops at 4.0, and 0.3 - 0.1 would be 0.2 and stops at 0.25. Ctrl+0 returns to 1.0 from
    // wherever the zoom was.
    QTest::newRow("Ctrl+= near the top") << 3.95 << int(Qt::Key_Equal) << int(Qt::ControlModifier) << 4.0;
    QTest::newRow("Ctrl+= at the top") << 4.0 << int(Qt::Key_Equal) << int(Qt::ControlModifier) << 4.0;
    QTest::newRow("Ctrl+Shift++") << 1.0 << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1.1;
    QTest::newRow("Ctrl+- near the bottom") << 0.3 << int(Qt::Key_Minus) << int(Qt::ControlModifier) << 0.25;
    QTest::newRow("Ctrl+0") << 2.5 << int(Qt::Key_0) << int(Qt::ControlModifier) << 1.0;
    // The last two rows are the counterexamples: the same key without Ctrl, and a Ctrl key that
    // has nothing to do with zoom. Both must leave the zoom at 1.0.
    QTest::newRow("= alone types") << 1.0 << int(Qt::Key_Equal) << int(Qt::NoModifier) << 1.0;
    QTest::newRow("Ctrl+End moves") << 1.0 << int(Qt::Key_End) << int(Qt::ControlModifier) << 1.0;
}

void TestBxEditorView::zoomKeys()
{
    QFETCH(double, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(double, zoom);
    QQuickItem *view = load(QSize(800, 600));
    QVERIFY(view);
    view->setProperty("zoomLevel", start);
    QQuickItem *canvas = item("editorCanvas");
    // Key events go to the item with active focus, so without this the click would not pass
    // through the canvas and the view's key handling.
    canvas->forceActiveFocus();
    QVERIFY(canvas->hasActiveFocus());
    QTest::keyClick(qobject_cast<QQuickWindow *>(m_root.data()), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(qAbs(view->property("zoomLevel").toReal() - zoom) < 1e-9);
    QVERIFY(qAbs(m_vm->property("zoom").toReal() - zoom) < 1e-9);
    // A zoom key is taken; any other key reaches the canvas.
    const bool zoomKey = (modifiers & Qt::ControlModifier) && key != Qt::Key_End;
    QCOMPARE(m_vm->property("isModified").toBool(), key == Qt::Key_Equal && !zoomKey);
}

void TestBxEditorView::ctrlWheelZooms()
{
    const QString path = a4Document();
    if (path.isEmpty())
        BX_CORPUS_MISSING("no A4 document in the corpus");
    QQuickItem *view = load(QSize(800, 600), path);
    QVERIFY(view);
    auto *window = qobject_cast<QQuickWindow *>(m_root.data());
    QQuickItem *scroll = item("editorScrollView");
    const QPointF at(400, 300);
    // One wheel notch away from the user: 120 eighths of a degree, or 15 degrees. The pixel delta
    // is left null, as with an ordinary mouse wheel, so the handler has to work from the angle.
    auto turn = [&](Qt::KeyboardModifiers modifiers) {
        QWheelEvent wheel(at, window->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
    };
    // Away from the top, so that an extra scroll by the same wheel event would show as an offset
    // other than 360.
    scroll->setProperty("contentY", 300.0);
    turn(Qt::ControlModifier);
    QVERIFY(qAbs(view->property("zoomLevel").toReal() - 1.1) < 1e-9);
    // Only the centre anchoring moved the view: (300 + 300) x 1.1 - 300.
    QVERIFY(qAbs(scroll->property("contentY").toReal() - 360.0) < 1e-6);
    // Without Ctrl the wheel scrolls the page and leaves the zoom.
    view->setProperty("zoomLevel", 1.0);
    scroll->setProperty("contentY", 500.0);
    turn(Qt::NoModifier);
    // Scrolling may be spread over several frames, so the test waits for the offset to fall.
    // Turning the wheel away from the user moves towards the start of the document.
    QTRY_VERIFY(scroll->property("contentY").toReal() < 500.0);
    QCOMPARE(view->property("zoomLevel").toReal(), 1.0);
    QCOMPARE(item("editorCanvas")->property("scrollY").toReal(), scroll->property("contentY").toReal());
}

// Switching tabs is modelled by giving one view another view model. The zoom belongs to the view
// model and the scroll offset is remembered for it, so both must come back when the first one is
// assigned again.
void TestBxEditorView::tabsKeepTheirPlaceAndZoom()
{
    const QString path = a4Document();
    if (path.isEmpty())
        BX_CORPUS_MISSING("no A4 document in the corpus");
    QQuickItem *view = load(QSize(800, 600), path);
    QVERIFY(view);
    QQuickItem *scroll = item("editorScrollView");
    scroll->setProperty("contentY", 900.0);
    QObject *first = m_vm;
    // Created outside the window and owned by this test, with a zoom unlike the first one's 1.0 so
    // that a mix-up between the two shows.
    QScopedPointer<QObject> second(create(engine(), "import brixo.Common\nBxEditorViewModel { zoom: 1.5 }"));
    QVERIFY(second);
    QMetaObject::invokeMethod(second.data(), "newDocument");
    view->setProperty("editorViewModel", QVariant::fromValue(second.data()));
    QCOMPARE(scroll->property("contentY").toReal(), 0.0);
    QCOMPARE(view->property("zoomLevel").toReal(), 1.5);
    QCOMPARE(item("editorCanvas")->property("zoom").toReal(), 1.5);
    view->setProperty("editorViewModel", QVariant::fromValue(first));
    QCOMPARE(view->property("zoomLevel").toReal(), 1.0);
    // The offset can be restored only once the content is tall enough again for 900, so it is
    // waited for, whereas the zoom is expected at once.
    QTRY_COMPARE(scroll->property("contentY").toReal(), 900.0);
    // The view is detached before second is deleted, so that it refers to neither view model while
    // one of them goes away.
    view->setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
    second.reset();
}

// ---- rulers ----------------------------------------------------------------------

void TestBxEditorView::rulerScale()
{
    QVERIFY(load(QSize(800, 600), QString(), true));
    QQuickItem *ruler = item("horizontalRuler");
    // The window is 800 px wide and the vertical ruler takes 20 of them.
    QCOMPARE(ruler->width(), 780.0);
    const double offset = ruler->property("marginOffset").toReal();
    // A page narrower than the view is centred: (780 - 595.28) / 2 = 92.36 px from the left end of
    // the ruler.
    QVERIFY(qAbs(offset - (780 - 595.28) / 2) < 1e-9);
    const QVariantList ticks = call(ruler, "_scale").toList();
    // A4 at 100 %: 0 to 21 cm, the 21 cm tick 0.07 pt right of the page edge.
    QCOMPARE(ticks.size(), 22);
    const QVariantMap first = ticks.first().toMap();
    const QVariantMap last = ticks.last().toMap();
    QCOMPARE(first.value("label").toString(), QString());
    QCOMPARE(ticks.at(1).toMap().value("label").toString(), QStringLiteral("1"));
    QCOMPARE(last.value("label").toString(), QStringLiteral("21"));
    // A centimetre counts as 28.35 pt: 21 x 28.35 = 595.35 for the last tick and 21.5 x 28.35 =
    // 609.525 for the half tick after it. The offset is taken off because x is measured from the
    // ruler's end, not from the page.
    QVERIFY(qAbs(last.value("x").toReal() - offset - 595.35) < 1e-9);
    QVERIFY(qAbs(last.value("half").toReal() - offset - 609.525) < 1e-9);
    // At 400 % the labels stand 113.4 px apart, and the page, wider than the
    // view, starts at its left edge as the canvas draws it.
    ruler->setProperty("zoom", 4.0);
    // At 400 % the page is about 2381 px wide, so centring would give a negative offset; it is
    // held at 0 instead.
    QCOMPARE(ruler->property("marginOffset").toReal(), 0.0);
    const QVariantList zoomed = call(ruler, "_scale").toList();
    QVERIFY(zoomed.size() >= 2);
    QVERIFY(qAbs(zoomed.at(1).toMap().value("x").toReal() - zoomed.at(0).toMap().value("x").toReal() - 113.4) < 1e-9);
}

void TestBxEditorView::verticalRulerScale()
{
    QVERIFY(load(QSize(800, 1000), QString(), true));
    QQuickItem *ruler = item("verticalRuler");
    QCOMPARE(ruler->width(), 20.0);
    QCOMPARE(ruler->property("pageGap").toReal(), 20.0);
    const QVariantList ticks = call(ruler, "_sheetScale", { 0.0, 841.89 }).toList();
    // Ticks from 0 to 30 cm. Only every second one is labelled and zero is not, which leaves 2, 4
    // and so on up to 30, fifteen labels.
    QCOMPARE(ticks.size(), 31);
    QStringList labels;
    for (const QVariant &tick : ticks) {
        if (!tick.toMap().value("label").toString().isEmpty())
            labels << tick.toMap().value("label").toString();
    }
    QCOMPARE(labels.size(), 15);
    QCOMPARE(labels.first(), QStringLiteral("2"));
    QCOMPARE(labels.last(), QStringLiteral("30"));
    // The 30 cm tick lies in the gap below the sheet; the last half tick,
    // 29.5 cm, inside it.
    QVERIFY(qAbs(ticks.at(30).toMap().value("y").toReal() - 850.5) < 1e-9);
    QVERIFY(ticks.at(30).toMap().value("half").isNull());
    QVERIFY(qAbs(ticks.at(29).toMap().value("half").toReal() - 836.325) < 1e-9);
    // Scrolled so that the middle of the view is in the second sheet's slot.
    ruler->setProperty("scrollY", 861.89 * 2 - 976 / 2 - 5);
    QCOMPARE(ruler->property("markerPage").toInt(), 1);
}

void TestBxEditorView::rulerMarginDrags_data()
{
    QTest::addColumn<QByteArray>("ruler");
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<double>("value");
    // A4, 72 pt margins, 100 %.
    QTest::newRow("left margin 36 pt in") << QByteArray("horizontalRuler") << QByteArray("rulerLeftMargin")
                                          << QPoint(36, 0) << QByteArray("marginLeft") << 108.0;
    // 72 + 520 = 592 would pass the right margin. The drag stops where 36 pt of text width remain:
    // 595.28 - 72 - 36 = 487.28. The vertical row works alike: 72 + 760 = 832 is cut to 841.89 -
    // 108 = 733.89.
    QTest::newRow("left margin past the right one")
        << QByteArray("horizontalRuler") << QByteArray("rulerLeftMargin") << QPoint(520, 0)
        << QByteArray("marginLeft") << 595.28 - 72 - 36;
    QTest::newRow("right margin 20 pt in") << QByteArray("horizontalRuler") << QByteArray("rulerRightMargin")
                                           << QPoint(-20, 0) << QByteArray("marginRight") << 92.0;
    QTest::newRow("left indent 54 pt") << QByteArray("horizontalRuler") << QByteArray("rulerLeftIndent")
                                       << QPoint(54, 0) << QByteArray("currentLeftIndent") << 54.0;
    QTest::newRow("top margin 28 pt down") << QByteArray("verticalRuler") << QByteArray("rulerTopMargin")
                                           << QPoint(0, 28) << QByteArray("marginTop") << 100.0;
    QTest::newRow("top margin past the bottom one")
        << QByteArray("verticalRuler") << QByteArray("rulerTopMargin") << QPoint(0, 760)
        << QByteArray("marginTop") << 841.89 - 72 - 36;
}

void TestBxEditorView::rulerMarginDrags()
{
    QFETCH(QByteArray, ruler);
    QFETCH(QByteArray, marker);
    QFETCH(QPoint, move);
    QFETCH(QByteArray, property);
    QFETCH(double, value);
    QVERIFY(load(QSize(800, 1000), QString(), true));
    auto *window = qobject_cast<QQuickWindow *>(m_root.data());
    QQuickItem *handle = item(marker.constData());
    QVERIFY(handle);
    // Mouse events take window coordinates, so the centre of the marker is mapped to the scene and
    // rounded to a whole pixel.
    const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    // Several moves with the button held make this a drag instead of a click. The fourth lands
    // exactly on start + move, the same point as the release.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window, start + move * step / 4);
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + move);
    // The pointer moves in whole pixels from a marker centred on a fraction
    // of one: half a point of slack at 100 %.
    QTRY_VERIFY2(qAbs(m_vm->property(property.constData()).toReal() - value) < 0.5,
                 qPrintable(QString::number(m_vm->property(property.constData()).toReal())));
    QVERIFY(m_vm->property("isModified").toBool());
    // An empty _drag shows that the release ended the drag; a value left there would mean the
    // ruler still thinks a marker is held.
    QCOMPARE(item(ruler.constData())->property("_drag").toString(), QString());
}

void TestBxEditorView::rulerClickChangesNothing_data()
{
    QTest::addColumn<QByteArray>("ruler");
    QTest::addColumn<QByteArray>("marker");
    QTest::newRow("left indent") << QByteArray("horizontalRuler") << QByteArray("rulerLeftIndent");
    QTest::newRow("first line") << QByteArray("horizontalRuler") << QByteArray("rulerFirstLine");
    QTest::newRow("left margin") << QByteArray("horizontalRuler") << QByteArray("rulerLeftMargin");
    QTest::newRow("bottom margin") << QByteArray("verticalRuler") << QByteArray("rulerBottomMargin");
}

void TestBxEditorView::rulerClickChangesNothing()
{
    QFETCH(QByteArray, ruler);
    QFETCH(QByteArray, marker);
    QVERIFY(load(QSize(800, 1000), QString(), true));
    auto *window = qobject_cast<QQuickWindow *>(m_root.data());
    // The signal is declared in QML and has no C++ member pointer, so the spy has to use the
    // string form, with the argument types spelled as Qt normalises them.
    QSignalSpy moved(item(ruler.constData()), SIGNAL(markerMoved(QString,double)));
    QQuickItem *handle = item(marker.constData());
    const QPoint at = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    // Press and release at one point. Since the marker's centre is rounded to a pixel, a ruler
    // that acted on the press alone would move the margin by a fraction and mark the document as
    // modified.
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QCOMPARE(moved.count(), 0);
    QVERIFY(!m_vm->property("isModified").toBool());
}

void TestBxEditorView::rulersLockedInReadOnly()
{
    QVERIFY(load(QSize(800, 1000), QString(), true));
    // Set after loading, so the rulers have to follow a change of the property and not just its
    // first value.
    m_vm->setProperty("readOnly", true);
    QVERIFY(!item("horizontalRuler")->property("editable").toBool());
    QVERIFY(!item("verticalRuler")->property("editable").toBool());
    auto *window = qobject_cast<QQuickWindow *>(m_root.data());
    QQuickItem *handle = item("rulerLeftMargin");
    const QPoint start = handle->mapToScene(QPointF(5, handle->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(40, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(40, 0));
    // Without the lock the 40 px drag would have made this 112.
    QCOMPARE(m_vm->property("marginLeft").toReal(), 72.0);
    // Without a document the rulers show A4 and take nothing.
    item("editorView")->setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
    QCOMPARE(item("horizontalRuler")->property("pageWidth").toReal(), 595.28);
    QCOMPARE(item("verticalRuler")->property("pageHeight").toReal(), 841.89);
    QVERIFY(!item("horizontalRuler")->property("editable").toBool());
}

// The first section has a 60 pt top margin, the second 64 pt. A margin
// marker names the section of its sheet, and only that section changes.
void TestBxEditorView::verticalRulerEditsTheSectionUnderIt()
{
    const QString path = QStringLiteral(BX_CORPUS_DIR "/docx/test_docx_table_variable_width.docx");
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("no two-section document in the corpus");
    QVERIFY(load(QSize(800, 1000), path, true));
    // Reads the top margin of one section through the view model. The default of -1 stands for a
    // result without a "top" entry, which is how the missing section 5 is told apart from a real
    // margin.
    auto sectionTop = [this](int section) {
        QVariantMap setup;
        QMetaObject::invokeMethod(m_vm, "sectionPageSetup", Q_RETURN_ARG(QVariantMap, setup), Q_ARG(int, section));
        return setup.value("top", -1.0).toReal();
    };
    QCOMPARE(sectionTop(1), 64.0);
    QCOMPARE(m_vm->property("marginTop").toReal(), 60.0);
    // The last argument is the section index, counted from 0, so 1 is the second section.
    // marginTop keeps the first section's 60 pt, which shows that the edit did not spread.
    QVERIFY(QMetaObject::invokeMethod(m_vm, "moveRulerMarker", Q_ARG(QString, QStringLiteral("topMargin")),
                                      Q_ARG(double, 90.0), Q_ARG(double, -1.0), Q_ARG(double, -1.0), Q_ARG(int, 1)));
    QCOMPARE(sectionTop(1), 90.0);
    QCOMPARE(m_vm->property("marginTop").toReal(), 60.0);
    // A section that does not exist changes nothing.
    QVERIFY(QMetaObject::invokeMethod(m_vm, "moveRulerMarker", Q_ARG(QString, QStringLiteral("topMargin")),
                                      Q_ARG(double, 80.0), Q_ARG(double, -1.0), Q_ARG(double, -1.0), Q_ARG(int, 5)));
    QCOMPARE(sectionTop(1), 90.0);
    QCOMPARE(m_vm->property("marginTop").toReal(), 60.0);
    QCOMPARE(sectionTop(5), -1.0);

    // Both sheets begin inside the first section's table: the ruler edits
    // the first section there.
    QQuickItem *canvas = item("editorCanvas");
    QQuickItem *ruler = item("verticalRuler");
    for (int p = 0; p < canvas->property("pageCount").toInt(); ++p) {
        int section = -1;
        QVERIFY(QMetaObject::invokeMethod(canvas, "sectionAtPage", Q_RETURN_ARG(int, section), Q_ARG(int, p)));
        QCOMPARE(section, 0);
    }
    QCOMPARE(ruler->property("markerSection").toInt(), 0);
    // The marker takes its value from the section it edits, so it still shows 60 after section 1
    // was set to 90.
    QCOMPARE(ruler->property("topMargin").toReal(), 60.0);
}

// ---- panels and overlays ------------------------------------------------------------

void TestBxEditorView::panelResizeHandles_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QByteArray>("handle");
    QTest::addColumn<int>("dx");
    QTest::addColumn<double>("width");
    // The expected widths follow from starting widths of 220 for the outline and 250 for the other
    // two. The outline's handle is on its right, so moving right widens it: 220 + 30 = 250. The
    // review and comment panels grow to the left: 250 + 30 = 280, and 250 - 30 = 220 when dragged
    // right.
    QTest::newRow("outline 30 right") << QByteArray("showOutline") << QByteArray("outlinePanelResize") << 30 << 250.0;
    // 220 + 400 = 620 is cut to the largest width, 480. At the other end, the comment panel's 250
    // - 200 = 50 is raised to the smallest, 160.
    QTest::newRow("outline past 480") << QByteArray("showOutline") << QByteArray("outlinePanelResize") << 400 << 480.0;
    QTest::newRow("review 30 left") << QByteArray("showReviewPanel") << QByteArray("reviewPanelResize") << -30 << 280.0;
    QTest::newRow("comment 30 right") << QByteArray("showCommentPanel") << QByteArray("commentPanelResize") << 30 << 220.0;
    QTest::newRow("comment below 160") << QByteArray("showCommentPanel") << QByteArray("commentPanelResize") << 200 << 160.0;
}

void TestBxEditorView::panelResizeHandles()
{
    QFETCH(QByteArray, flag);
    QFETCH(QByteArray, handle);
    QFETCH(int, dx);
    QFETCH(double, width);
    // A drag stores its width in the settings, so without this a row would start from the width
    // the row before it left. It has to happen before load() reads them.
    QSettings().remove(QStringLiteral("Panels"));
    QQuickItem *view = load(QSize(1200, 700));
    QVERIFY(view);
    view->setProperty(flag.constData(), true);
    auto *window = qobject_cast<QQuickWindow *>(m_root.data());
    QQuickItem *strip = item(handle.constData());
    QVERIFY(strip && strip->isVisible());
    // The layout places the panel at its next polish.
    QTRY_VERIFY(strip->height() > 0 && strip->parentItem()->width() > 100);
    QSignalSpy resized(strip, SIGNAL(resized(double)));
    // 4 px into the strip to hit its narrow width, and 100 px down, well inside its height.
    const QPoint start = strip->mapToScene(QPointF(4, 100)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, {}, start);
    // A click without movement must not report a width, or merely touching the handle would
    // overwrite the stored one.
    QCOMPARE(resized.count(), 0);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(dx / 2, 0));
    QTest::mouseMove(window, start + QPoint(dx, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(dx, 0));
    QVERIFY(resized.count() >= 1);
    // Moves along the way may each report a width, so the count is open and only the last report
    // has to be the final one.
    QCOMPARE(resized.last().at(0).toReal(), width);
    QObject *settings = find(view, QStringLiteral("panelSettings"));
    const char *key = flag == "showOutline" ? "outlineWidth" : flag == "showReviewPanel" ? "reviewWidth" : "commentWidth";
    // The final width must also reach the stored settings object, otherwise the panel would fall
    // back to its old size at the next start.
    QCOMPARE(settings->property(key).toReal(), width);
}

// The placeholder shows for a blank document whose canvas lacks active focus. The test moves the
// focus away to bring it up, compares its area with the page area, then clicks it to hand the
// focus back.
void TestBxEditorView::emptyStateCoversOnlyThePage()
{
    QQuickItem *view = load(QSize(1000, 700), QString(), true);
    QVERIFY(view);
    QQuickItem *canvas = item("editorCanvas");
    QQuickItem *placeholder = item("emptyStatePlaceholder");
    canvas->forceActiveFocus();
    QVERIFY(!placeholder->isVisible());
    view->setProperty("showOutline", true);
    QTRY_VERIFY(item("outlinePanel")->height() > 0);
    // Another item has to take the focus first; clearing the canvas's own flag afterwards keeps it
    // from getting active focus back.
    item("horizontalRuler")->forceActiveFocus();
    canvas->setFocus(false);
    QTRY_VERIFY(!canvas->hasActiveFocus());
    QVERIFY(placeholder->isVisible());
    QCOMPARE(item("emptyStateKeys")->property("text").toString(),
             QStringLiteral("Ctrl+O 열기  |  Ctrl+N 새 문서  |  Ctrl+K 명령"));
    // Over the page only: the outline panel and the rulers keep their clicks.
    const QRectF covered(placeholder->mapToScene(QPointF(0, 0)), placeholder->size());
    const QRectF page(item("editorScrollView")->mapToScene(QPointF(0, 0)), item("editorScrollView")->size());
    QCOMPARE(covered, page);
    QQuickItem *outline = item("outlinePanel");
    // The outline's right edge and the ruler's lower edge, 24 px down, bound the page area, so a
    // placeholder reaching past either would swallow clicks meant for them.
    QVERIFY(covered.left() >= outline->mapToScene(QPointF(outline->width(), 0)).x());
    QVERIFY(covered.top() >= item("horizontalRuler")->mapToScene(QPointF(0, 24)).y());
    // A click on it gives the page the keyboard.
    QTest::mouseClick(qobject_cast<QQuickWindow *>(m_root.data()), Qt::LeftButton, {}, covered.center().toPoint());
    QTRY_VERIFY(canvas->hasActiveFocus());
    QVERIFY(!placeholder->isVisible());
    // A preset without keys for the three actions shows an empty line.
    view->setProperty("keymap", QVariantMap { { "file.open", "Alt+O" } });
    // Only file.open has a key in this map, so its entry stands alone: the other two are dropped
    // together with their separators.
    QCOMPARE(item("emptyStateKeys")->property("text").toString(), QStringLiteral("Alt+O 열기"));
}

void TestBxEditorView::droppedFilesAreFiltered()
{
    QQuickItem *view = load(QSize(800, 600));
    QVERIFY(view);
    QSignalSpy dropped(view, SIGNAL(fileDropped(QUrl)));
    QSignalSpy message(view, SIGNAL(showMessage(QString)));
    // Two of the four qualify: the remote address is refused although its extension is fine, the
    // picture because of its type, and the capital letters in the last name must not matter.
    QVariantList urls { QUrl(QStringLiteral("file:///tmp/a.hwpx")), QUrl(QStringLiteral("https://example.com/b.hwpx")),
                        QUrl(QStringLiteral("file:///tmp/c.png")), QUrl(QStringLiteral("file:///tmp/d.DOCX")) };
    // The list is wrapped in a QVariant so that it arrives as one argument instead of being spread
    // over several. The return value is the number of files accepted, matching the count of
    // fileDropped signals.
    QCOMPARE(call(view, "_dropUrls", { QVariant(urls) }).toInt(), 2);
    QCOMPARE(dropped.count(), 2);
    QCOMPARE(dropped.at(0).at(0).toUrl(), QUrl(QStringLiteral("file:///tmp/a.hwpx")));
    QCOMPARE(dropped.at(1).at(0).toUrl(), QUrl(QStringLiteral("file:///tmp/d.DOCX")));
    // The refused items are reported in one message that starts with their number, not in one
    // message each.
    QCOMPARE(message.count(), 1);
    QVERIFY(message.at(0).at(0).toString().startsWith(QStringLiteral("2개 항목은 열지 않았습니다")));
    // At most ten files from one drop.
    QVariantList many;
    for (int i = 0; i < 14; ++i)
        many << QUrl::fromLocalFile(QStringLiteral("/tmp/f%1.txt").arg(i));
    dropped.clear();
    // Of 14 acceptable files the first limit reached is the count: 10 are opened and the message
    // reports the other 14 - 10 = 4.
    QCOMPARE(call(view, "_dropUrls", { QVariant(many) }).toInt(), 10);
    QCOMPARE(dropped.count(), 10);
    QVERIFY(message.last().at(0).toString().startsWith(QStringLiteral("4개 항목은")));
    // The overlay is hidden at rest.
    QVERIFY(!item("dropOverlay")->isVisible());
}

void TestBxEditorView::goToDialogFromEveryRoute()
{
    QQuickItem *view = load(QSize(800, 600));
    QVERIFY(view);
    QObject *shortcut = find(view, QStringLiteral("goToShortcut"));
    // Without a key sequence the shortcut stays disabled; it becomes active only when goToSequence
    // is set.
    QVERIFY(!shortcut->property("enabled").toBool());
    view->setProperty("goToSequence", QStringLiteral("Ctrl+G"));
    QVERIFY(shortcut->property("enabled").toBool());
    QObject *dialog = find(view, QStringLiteral("goToDialog"));
    QVERIFY(dialog);
    // The dialog must act on the same view model as the view, or it would move around in another
    // document.
    QCOMPARE(dialog->property("editorViewModel").value<QObject *>(), m_vm);
    // Emits the shortcut's signal directly, so the route from shortcut to dialog is tested without
    // depending on how key events are delivered. The dialog is closed again before the second
    // route, so that its opening can be seen.
    QVERIFY(QMetaObject::invokeMethod(shortcut, "activated"));
    QTRY_VERIFY(dialog->property("visible").toBool());
    QMetaObject::invokeMethod(dialog, "close");
    QTRY_VERIFY(!dialog->property("visible").toBool());
    call(view, "openGoToDialog");
    QTRY_VERIFY(dialog->property("visible").toBool());
}

void TestBxEditorView::contextMenuOutsideATable()
{
    QQuickItem *view = load(QSize(800, 600));
    QVERIFY(view);
    QSignalSpy message(view, SIGNAL(showMessage(QString)));
    QObject *tableMenu = find(view, QStringLiteral("ctxTableMenu"));
    QVERIFY(tableMenu);
    QVERIFY(!tableMenu->property("enabled").toBool());
    // No dictionary loaded: no corrections and no "add to dictionary".
    QVERIFY(QMetaObject::invokeMethod(find(view, QStringLiteral("spellAddToDictionaryItem")), "triggered"));
    QVERIFY(!find(view, QStringLiteral("spellAddToDictionaryItem"))->property("visible").toBool());
    // Merging without a cell selection says what to do.
    QVERIFY(QMetaObject::invokeMethod(find(view, QStringLiteral("ctxMergeCellsItem")), "triggered"));
    QCOMPARE(message.count(), 1);
    QCOMPARE(message.at(0).at(0).toString(), QStringLiteral("합칠 칸을 두 칸 이상 끌어서 고른 뒤에 눌러 주세요"));
    // Splitting outside a merged cell is answered with a message too, rather than silently doing
    // nothing.
    QVERIFY(QMetaObject::invokeMethod(find(view, QStringLiteral("ctxSplitCellItem")), "triggered"));
    QCOMPARE(message.last().at(0).toString(), QStringLiteral("병합된 칸에서만 나눌 수 있습니다"));
    // A new comment carries the text "새 댓글".
    QVERIFY(QMetaObject::invokeMethod(find(view, QStringLiteral("ctxNewCommentItem")), "triggered"));
    QVariantList comments;
    // Read back from the view model, which shows that the menu item changed the document and not
    // just the view.
    QVERIFY(QMetaObject::invokeMethod(m_vm, "comments", Q_RETURN_ARG(QVariantList, comments)));
    QCOMPARE(comments.size(), 1);
    QCOMPARE(comments.first().toMap().value("text").toString(), QStringLiteral("새 댓글"));
}

// Supplies main() and runs the private slots. The .moc include has to follow because a class with
// Q_OBJECT is defined in this source file, and its generated code needs the full class definition
// in the same translation unit.
QTEST_MAIN(TestBxEditorView)
#include "tst_bxeditorview.moc"
