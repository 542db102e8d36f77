// The view model as QML and the window's canvas meet it: created from the
// module brixo.Common, bound to the real canvas, typed into through the
// canvas and written back into its model.

#include "ui/bxeditorviewmodel.h"

#include "app/common/bxcommonmodule.h"
#include "canvas/bxextendedcanvas.h"
#include "doc/bxdocument.h"
#include "doc/bxcodeblock.h"
#include "doc/bxcommandstack.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxparagraph.h"
#include "doc/bxrun.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "doc/bxtrackchangesmanager.h"
#include "package/bxzip.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest>

#include "bxhwpxfixture.h"
#include "bxlibreoffice.h"
#include "bxzipparts.h"
#include "formats/odt/odttestutil.h"
#include "bxpng.h"
#include "bxversion.h"

using namespace brixo::Doc;
using brixo::Pennix::BxExtendedCanvas;
using brixo::Ui::BxEditorViewModel;

namespace {

// Sends one key press per UTF-16 unit, with key code 0, so the receiver can go only by the event's
// text. sendEvent delivers straight to the target and returns once it is handled, so the typed
// text is already in the canvas at the caller's next line. A character outside the Basic
// Multilingual Plane would arrive as two halves; the texts typed in these tests have none.
void typeText(QObject *target, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(target, &press);
    }
}

// Reads the model, not the canvas, so text typed on the page shows up here only after the canvas
// has written it back. An empty string can mean a missing document, no section, no block, a first
// block of another type or an empty paragraph.
QString firstParagraphText(const BxDocument *doc)
{
    if (!doc || doc->sectionCount() == 0 || doc->section(0)->blockCount() == 0)
        return {};
    const BxBlock *block = doc->section(0)->blockAt(0);
    // The type check must stay ahead of the static_cast below, which does no check of its own and
    // would misread a table or an image as a paragraph.
    if (block->type() != BxBlockType::Paragraph)
        return {};
    return static_cast<const BxParagraph *>(block)->plainText();
}

// For keys that carry no text, such as arrows, Home, Tab and Return, with Shift to extend a
// selection. The event's text is empty, so letters have to go through typeText().
void pressKey(QObject *target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(target, &press);
}

// Builds a paragraph of one run with default formatting. The caller gets the only owner and hands
// it on to a section or a table cell; an empty text still leaves one run in the paragraph.
std::unique_ptr<BxParagraph> paragraphOf(const QString &text)
{
    auto p = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = text;
    p->runs.append(run);
    return p;
}

// A window that is never shown, with one canvas filling it. The canvas is created under the
// window's content item, so Qt's parent ownership deletes it with the window and nothing here
// deletes it. Locals die in reverse order: where a test declares the window before the view model,
// the view model goes first, while the canvas is still attached.
struct CanvasWindow
{
    CanvasWindow()
    {
        window.resize(800, 600);
        canvas = new BxExtendedCanvas(window.contentItem());
        // The canvas has no anchors and no layout to size it, so it is given the window's size by
        // hand; a Quick item is 0 x 0 until it is told otherwise.
        canvas->setSize(QSizeF(800, 600));
    }
    QQuickWindow window;
    BxExtendedCanvas *canvas = nullptr;
};

// The canvas records its tracked edits in the view model's manager, under
// `author`.
void shareTrackChanges(CanvasWindow &w, BxEditorViewModel &vm, const QString &author)
{
    // The getter is called by name through the meta-object. Q_RETURN_ARG passes the type's name as
    // text, which is why the namespace is spelled out, and the direct connection makes the call
    // run at once, so the pointer is filled before the next line uses it.
    BxTrackChangesManager *own = nullptr;
    QMetaObject::invokeMethod(&vm, "trackChangesManager", Qt::DirectConnection,
                              Q_RETURN_ARG(brixo::Doc::BxTrackChangesManager *, own));
    w.canvas->setTrackChangesManager(own);
    own->setCurrentAuthor(author);
}

// The view model's tracked changes as "type:text:author".
QStringList changeList(BxEditorViewModel &vm)
{
    QStringList changes;
    // A tracked deletion of "gone" by "reviewer" becomes "delete:gone:reviewer". Both colons are
    // written even where a field is missing, so a change that lost its author reads "delete:gone:"
    // and fails the comparison instead of passing unnoticed.
    for (const QVariant &entry : vm.trackedChanges()) {
        const QVariantMap map = entry.toMap();
        changes << map.value(QStringLiteral("type")).toString() + QLatin1Char(':')
                       + map.value(QStringLiteral("text")).toString() + QLatin1Char(':')
                       + map.value(QStringLiteral("author")).toString();
    }
    return changes;
}

// The top of every line of the canvas's page, named by its paragraph's
// words (a paragraph met again told apart by its count) and its number in
// the paragraph; lines of cells are their cells' paragraphs' lines.
QMap<QString, double> lineTopsOf(BxExtendedCanvas *canvas)
{
    QMap<QString, double> tops;
    QTextDocument *page = canvas->textDocument();
    auto *layouter = page ? qobject_cast<BxTextLayouter *>(page->documentLayout()) : nullptr;
    if (!layouter)
        return tops;
    QHash<QString, int> seen;
    for (QTextBlock b = page->begin(); b.isValid(); b = b.next()) {
        // Blank paragraphs have no words to be named by and get no entry of their own. Their
        // height still counts, since it pushes down the top of every line after them.
        if (b.text().trimmed().isEmpty() || !b.layout())
            continue;
        const int count = seen[b.text()]++;
        const double top = layouter->blockBoundingRect(b).y();
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            tops.insert(QStringLiteral("%1 (%2) line %3").arg(b.text()).arg(count).arg(i + 1),
                        top + b.layout()->lineAt(i).y());
    }
    return tops;
}

// The canvas's first table as laid out, with its grid; a grid of 0 x 0
// without a table.
BxTableLayout firstTableLayoutOf(BxExtendedCanvas *canvas, QSize *grid)
{
    *grid = QSize();
    QTextDocument *page = canvas->textDocument();
    auto *layouter = page ? qobject_cast<BxTextLayouter *>(page->documentLayout()) : nullptr;
    if (!layouter)
        return {};
    // Looks only at frames directly under the root frame, so a table nested in a cell is not
    // found. The grid is stored with columns as its width and rows as its height.
    for (QTextFrame *frame : page->rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            *grid = QSize(table->columns(), table->rows());
            return layouter->tableLayout(table);
        }
    }
    return {};
}

// The width of each column of the canvas's first table, as its first row's
// cells are drawn; empty without a table.
QList<double> columnWidthsOf(BxExtendedCanvas *canvas)
{
    QSize grid;
    const BxTableLayout laidOut = firstTableLayoutOf(canvas, &grid);
    // Without a table the grid's width is below 1, the loop does not run and the list stays empty.
    // The cell rectangles are keyed by row, then column, so the key {0, c} walks along the first
    // row.
    QList<double> widths;
    for (int c = 0; c < grid.width(); ++c)
        widths.append(laidOut.cellRects.value({0, c}).width());
    return widths;
}

// The height of each row of the canvas's first table, as its first
// column's cells are drawn; empty without a table.
QList<double> rowHeightsOf(BxExtendedCanvas *canvas)
{
    QSize grid;
    const BxTableLayout laidOut = firstTableLayoutOf(canvas, &grid);
    // The counterpart of columnWidthsOf(): the column stays 0 and the row runs, so the keys are
    // {0, 0}, {1, 0} and so on down the first column.
    QList<double> heights;
    for (int r = 0; r < grid.height(); ++r)
        heights.append(laidOut.cellRects.value({r, 0}).height());
    return heights;
}

} // namespace

// Qt Test runs the private slots as test functions in the order they are declared, and a slot with
// a partner ending in _data runs once for each row the partner adds. The tests build their own
// view models and canvases, so what they share is the process-wide state set in initTestCase(). A
// _data slot that is renamed apart from its test leaves the test without its rows.
class TestViewModelCanvas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void qmlCreatesAndBinds();
    void qmlSeesNoCanvasInternals();
    void attachAndDetach();
    void canvasDestroyedWhileAttached();
    void typedWordReachesTheModel();
    void switchingTabsKeepsEachText();
    void canvasTakesTheTabsTrackChangesManager();
    void editGroupReachesTheCanvas();
    void livePushesFromTheCanvas();
    void wordCountIsOneHoweverReached_data();
    void wordCountIsOneHoweverReached();

    void insertTextGoesThroughTheCanvas();
    void undoRedoThroughTheCanvas();
    void selectAllAndSelectedText();
    void indexEditRebuildsTheCanvas();
    void formatStateFromTheCanvas();
    void commentAnchorsAreModelPositions();
    void reviewWithoutMarks();
    void reviewTrackedTyping();
    void summaryReadsTheCanvasText();
    void charFormatByIndexReachesTheCanvas();
    void acceptAllKeepsTrackedText();
    void trackedEditsSurviveHwpx_data();
    void trackedEditsSurviveHwpx();
    void trackedEditsCrossOdt_data();
    void trackedEditsCrossOdt();
    void newDocumentReopensAsDrawn_data();
    void newDocumentReopensAsDrawn();
    void hwpxLineSpacingCarriedOn_data();
    void hwpxLineSpacingCarriedOn();
    void hwpxLinesStandAsDrawn_data();
    void hwpxLinesStandAsDrawn();
    void odtEmptyLineAsLibreOfficeDrawsIt_data();
    void odtEmptyLineAsLibreOfficeDrawsIt();
};

// Runs once before the other slots. Test mode sends the standard paths to separate locations, so
// what is stored through them stays out of the user's own settings and data. The module is
// registered here because the QML tests import brixo.Common as soon as they compile their source.
void TestViewModelCanvas::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    brixo::Common::registerCommonModule();
}

void TestViewModelCanvas::qmlCreatesAndBinds()
{
    QQmlEngine engine;
    // Adds the resource tree to the places where the engine looks for modules, which the import of
    // brixo.Common in the source below goes through.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The source is compiled from memory. The file URL only names it in error messages and serves
    // as the base for relative lookups; no such file has to exist. The zoom of 10 and the grid
    // spacing of 2 are chosen outside the accepted ranges.
    component.setData(R"(
        import QtQml
        import brixo.Common
        QtObject {
            property BxEditorViewModel vm: BxEditorViewModel { zoom: 10; gridSpacingPt: 2 }
            property string name: vm.fileName
            property real zoomSeen: vm.zoom
            property string version: vm.appVersion
            function setReadOnly(on) { vm.readOnly = on; return vm.readOnly }
            function canUndoNow() { return vm.canUndo }
        }
    )", QUrl(QStringLiteral("file:///tst_viewmodel.qml")));
    QScopedPointer<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // The property comes back as a plain QObject pointer inside a QVariant. The cast proves that
    // QML created the real C++ class and not some other type of the same name.
    auto *vm = qobject_cast<BxEditorViewModel *>(root->property("vm").value<QObject *>());
    QVERIFY(vm);
    QCOMPARE(root->property("name").toString(), QStringLiteral("제목 없음"));
    // Both values are brought to the nearest bound instead of being refused: the zoom of 10 reads
    // back as 4.0 and the spacing of 2 as 5.
    QCOMPARE(root->property("zoomSeen").toDouble(), 4.0);
    QCOMPARE(vm->gridSpacingPt(), 5);
    QCOMPARE(root->property("version").toString(), QStringLiteral(BX_VERSION));

    // Set from C++ this time: zoomSeen follows only if the view model emits the change signal of
    // its zoom property, since a QML binding is evaluated again on that signal alone.
    vm->setZoom(2.0);
    QCOMPARE(root->property("zoomSeen").toDouble(), 2.0);

    // A QML function without type annotations takes and returns QVariant, so the call must name
    // QVariant for the argument and the result, even where the value is a bool; other types would
    // not match its signature.
    QVariant result;
    QVERIFY(QMetaObject::invokeMethod(root.data(), "setReadOnly", Q_RETURN_ARG(QVariant, result),
                                      Q_ARG(QVariant, true)));
    QCOMPARE(result.toBool(), true);
    QVERIFY(vm->readOnly());
    QVERIFY(QMetaObject::invokeMethod(root.data(), "canUndoNow", Q_RETURN_ARG(QVariant, result)));
    QCOMPARE(result.toBool(), false);
}

// What C++ may reach is not all that QML may. The other tests call trackChangesManager by name
// through the meta-object, yet the same name is no function to QML, and the canvas reads as
// undefined there.
void TestViewModelCanvas::qmlSeesNoCanvasInternals()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import brixo.Common
        QtObject {
            property BxEditorViewModel vm: BxEditorViewModel {}
            property bool seesCanvas: vm.canvas !== undefined
            property bool seesManager: typeof vm.trackChangesManager === "function"
            property bool seesInvokable: typeof vm.insertTable === "function"
        }
    )", QUrl(QStringLiteral("file:///tst_viewmodel_private.qml")));
    QScopedPointer<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    QCOMPARE(root->property("seesCanvas").toBool(), false);
    QCOMPARE(root->property("seesManager").toBool(), false);
    // The control of the test: insertTable is meant for QML and is found by the same typeof, so
    // the false results above come from hiding and not from an object on which every lookup fails.
    QCOMPARE(root->property("seesInvokable").toBool(), true);
}

void TestViewModelCanvas::attachAndDetach()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    // The link is made from the canvas's side alone; the view model learns of it through this call
    // and then answers for its canvas.
    w.canvas->setViewModel(&vm);
    QCOMPARE(vm.canvas(), w.canvas);
    QVERIFY(vm.hasCanvas());
    // A null view model is the way to detach. It has to clear the view model's side as well, or
    // hasCanvas() would go on sending edits to a canvas that no longer shows this document.
    w.canvas->setViewModel(nullptr);
    QCOMPARE(vm.canvas(), nullptr);
    QVERIFY(!vm.hasCanvas());
}

void TestViewModelCanvas::canvasDestroyedWhileAttached()
{
    // Declared outside the inner block so that it outlives the window and its canvas. That is the
    // reverse of the order in the other tests, where the view model is destroyed first.
    BxEditorViewModel vm;
    {
        CanvasWindow w;
        w.canvas->setViewModel(&vm);
        QVERIFY(vm.hasCanvas());
    }
    // The view model must not keep a dangling canvas: it edits its model again.
    QVERIFY(!vm.hasCanvas());
    QCOMPARE(vm.canvas(), nullptr);
    // These calls have no result to compare. They would go to the canvas if one were attached, and
    // the test passes by getting through them without touching the destroyed one.
    vm.beginEditGroup();
    vm.endEditGroup();
    vm.reflowLinesegsOnDemand();
}

void TestViewModelCanvas::typedWordReachesTheModel()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    w.canvas->forceActiveFocus();
    // The test makes this connection itself, so that typing on the page reaches the view model's
    // modified flag, which is checked before and after the word is typed.
    connect(w.canvas, &BxExtendedCanvas::contentModified, &vm,
            &BxEditorViewModel::notifyContentModified);
    QVERIFY(!vm.isModified());

    typeText(w.canvas, QStringLiteral("안녕"));
    // Typing changes the canvas text only; the model follows on aboutToSave.
    QCOMPARE(firstParagraphText(vm.document()), QString());
    QVERIFY(vm.isModified());
    // A Qt signal is a public function, so a test can emit it. The canvas answers within the emit,
    // being on the same thread, and the model can be read on the next line.
    Q_EMIT vm.aboutToSave();
    QCOMPARE(firstParagraphText(vm.document()), QStringLiteral("안녕"));
}

// One canvas serves two documents in turn. Each switch has to write the page's text into the view
// model it leaves before loading the next one, since the canvas holds the only copy of what was
// just typed.
void TestViewModelCanvas::switchingTabsKeepsEachText()
{
    CanvasWindow w;
    BxEditorViewModel first;
    BxEditorViewModel second;
    w.canvas->setViewModel(&first);
    w.canvas->forceActiveFocus();
    typeText(w.canvas, QStringLiteral("first"));
    w.canvas->setViewModel(&second);
    // aboutToSave is not emitted anywhere in this test: the text is in the first model because
    // setViewModel() put it there while leaving it.
    QCOMPARE(firstParagraphText(first.document()), QStringLiteral("first"));
    QVERIFY(!first.hasCanvas());
    QVERIFY(second.hasCanvas());
    typeText(w.canvas, QStringLiteral("second"));
    w.canvas->setViewModel(&first);
    QCOMPARE(firstParagraphText(second.document()), QStringLiteral("second"));
    // The page was loaded again from the first model, which holds "first". The expected "first!"
    // therefore also asks that the caret stands at the end of the text after the return, not at
    // its start.
    typeText(w.canvas, QStringLiteral("!"));
    w.canvas->setViewModel(nullptr);
    QCOMPARE(firstParagraphText(first.document()), QStringLiteral("first!"));
}

void TestViewModelCanvas::canvasTakesTheTabsTrackChangesManager()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    BxTrackChangesManager *own = nullptr;
    QVERIFY(QMetaObject::invokeMethod(&vm, "trackChangesManager", Qt::DirectConnection,
                                      Q_RETURN_ARG(brixo::Doc::BxTrackChangesManager *, own)));
    QVERIFY(own);
    // No setTrackChangesManager() call here, unlike in shareTrackChanges(): attaching alone must
    // give the canvas the same manager object, compared by address. With two managers, changes
    // recorded on the page would be absent from the view model's list.
    w.canvas->setViewModel(&vm);
    QCOMPARE(w.canvas->trackChangesManager(), own);
}

void TestViewModelCanvas::editGroupReachesTheCanvas()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    w.canvas->forceActiveFocus();
    // The group is opened before the first key and closed before the undo, so that it spans both
    // insertions and the caret move. "ab" is typed, Home goes back to the start, and "cd" typed
    // there gives "cdab".
    vm.beginEditGroup();
    typeText(w.canvas, QStringLiteral("ab"));
    // A caret move between the two insertions keeps them from merging on
    // their own.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(w.canvas, &home);
    typeText(w.canvas, QStringLiteral("cd"));
    vm.endEditGroup();
    Q_EMIT vm.aboutToSave();
    QCOMPARE(firstParagraphText(vm.document()), QStringLiteral("cdab"));
    // One undo step takes the whole group back.
    QMetaObject::invokeMethod(w.canvas, "canvasUndo", Qt::DirectConnection);
    // The undo changes the canvas only. Without a second write-back the model would still hold
    // "cdab" and the comparison below would look at the text before the undo.
    Q_EMIT vm.aboutToSave();
    QCOMPARE(firstParagraphText(vm.document()), QString());
}

void TestViewModelCanvas::livePushesFromTheCanvas()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    w.canvas->forceActiveFocus();
    typeText(w.canvas, QStringLiteral("one two"));
    // The canvas pushes its counts queued, after its content signal.
    QTRY_COMPARE(vm.wordCount(), 2);
    // The space counts as a character: 3 + 1 + 3 = 7. This and the page count are read without
    // waiting, so they must have arrived by the time the word count did.
    QCOMPARE(vm.charCount(), 7);
    QCOMPARE(vm.pageCount(), 1);
}

// The status bar's word count is the same for the same text, whether it was
// read from a file, typed on the page or typed and taken back: the words of
// the paragraphs, in table cells too. A picture is no word, a line break
// inside a paragraph parts two, and the source of a code block or an
// equation is no words of the document.
void TestViewModelCanvas::wordCountIsOneHoweverReached_data()
{
    // The first paragraph, "No width given:", has 3 words and the last, "The end.", has 2, so
    // every row starts from 5. The picture row adds the 3 words of "With width 6cm:" and makes 8;
    // the line break row adds "two" and "lines" and makes 7; code and equation add nothing and
    // stay at 5.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");
    QTest::newRow("picture") << QStringLiteral("picture") << QStringLiteral("With width 6cm:") << 8;
    QTest::newRow("line break") << QString() << QStringLiteral("two\nlines") << 7;
    QTest::newRow("code block") << QStringLiteral("code") << QStringLiteral("int x = 1;") << 5;
    QTest::newRow("equation") << QStringLiteral("equation") << QStringLiteral("x^2 + y") << 5;
}

// Follows one text through four states: read from a file with no canvas, edited on the page,
// undone, and saved and read again. The model and the canvas each count in their turn, and the
// test fails where the two disagree.
void TestViewModelCanvas::wordCountIsOneHoweverReached()
{
    QFETCH(QString, object);
    QFETCH(QString, text);
    QFETCH(int, words);

    QTemporaryDir temp;
    const QUrl url = QUrl::fromLocalFile(temp.filePath(QStringLiteral("words.hwpx")));
    {
        BxEditorViewModel vm;
        BxSection *section = vm.document()->section(0);
        // A new document brings blocks of its own; they are removed so that the words counted are
        // exactly the ones added below.
        section->blocks.clear();
        section->addBlock(paragraphOf(QStringLiteral("No width given:")));
        // For a picture the text becomes a paragraph after it. For code and equations the text is
        // the source inside the object, and in the row with no object name it is a plain paragraph
        // whose line break stays inside one run.
        if (object == QLatin1String("picture")) {
            auto picture = std::make_unique<BxImage>();
            picture->data = pngBytes(Qt::blue);
            picture->mimeType = QStringLiteral("image/png");
            picture->width = 40;
            picture->height = 30;
            section->addBlock(std::move(picture));
            section->addBlock(paragraphOf(text));
        } else if (object == QLatin1String("code")) {
            auto code = std::make_unique<BxCodeBlock>();
            code->code = text;
            section->addBlock(std::move(code));
        } else if (object == QLatin1String("equation")) {
            auto math = std::make_unique<BxMathBlock>();
            math->latex = text;
            section->addBlock(std::move(math));
        } else {
            section->addBlock(paragraphOf(text));
        }
        section->addBlock(paragraphOf(QStringLiteral("The end.")));
        // The spy must exist before the save, as it records only signals emitted after it was
        // made. The count is read right after the call, without waiting, so a save that finished
        // later would fail here.
        QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(url);
        QCOMPARE(saved.count(), 1);
    }

    // Read: the count of the model as opened.
    BxEditorViewModel vm;
    // No canvas is attached yet, so this count can come only from the model as it was read from
    // the file.
    vm.openDocument(url);
    QCOMPARE(vm.wordCount(), words);

    // Typed: the page's own count after every edit.
    CanvasWindow w;
    w.canvas->setViewModel(&vm);
    w.canvas->forceActiveFocus();
    // Ctrl+End puts the caret after "The end.". The leading space of " Typed" then matters:
    // without it the text would run on as "end.Typed" and the count would not rise.
    pressKey(w.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(w.canvas, QStringLiteral(" Typed"));
    QTRY_COMPARE(vm.wordCount(), words + 1);

    // Taken back: the text as read, the count as read.
    vm.undo();
    // The canvas's own count is awaited first, the view model's after it. If the undo goes wrong
    // the first line fails; if only the push to the view model does, the second.
    QTRY_COMPARE(w.canvas->liveWordCount(), words);
    QTRY_COMPARE(vm.wordCount(), words);

    // Typed again and saved: the reopened file counts what the page counted.
    typeText(w.canvas, QStringLiteral(" Typed"));
    QTRY_COMPARE(vm.wordCount(), words + 1);
    QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocument();
    QCOMPARE(saved.count(), 1);
    // A third view model with no canvas, so the count comes from the saved file through the model
    // and not from anything the page pushed.
    BxEditorViewModel reopened;
    reopened.openDocument(url);
    QCOMPARE(reopened.wordCount(), words + 1);
}

void TestViewModelCanvas::insertTextGoesThroughTheCanvas()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    w.canvas->forceActiveFocus();
    // With a canvas attached the text goes in at the canvas's caret, as if typed, and not as a
    // command on the model. It becomes part of the canvas's undo history and reaches the model
    // with the next write-back.
    vm.insertText(QStringLiteral("word"));
    QVERIFY(vm.isModified());
    // The model path's undo stack is not used.
    QVERIFY(!vm.commandStack()->canUndo());
    Q_EMIT vm.aboutToSave();
    QCOMPARE(firstParagraphText(vm.document()), QStringLiteral("word"));
}

void TestViewModelCanvas::undoRedoThroughTheCanvas()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    w.canvas->forceActiveFocus();
    QVERIFY(!vm.canUndo());
    // Three key presses, but one undo below takes all of them back: typing that runs on without a
    // caret move merges into a single step.
    typeText(w.canvas, QStringLiteral("abc"));
    QVERIFY(vm.canUndo());
    vm.undo();
    Q_EMIT vm.aboutToSave();
    QCOMPARE(firstParagraphText(vm.document()), QString());
    QVERIFY(vm.canRedo());
    vm.redo();
    Q_EMIT vm.aboutToSave();
    QCOMPARE(firstParagraphText(vm.document()), QStringLiteral("abc"));
    // Read-only hides the history without dropping it: canUndo() turns false although "abc" can
    // still be undone, and the undo() that follows has to do nothing.
    vm.setReadOnly(true);
    QVERIFY(!vm.canUndo());
    vm.undo();
    // Lifted before the write-back, so that the "abc" found in the model shows that the undo was
    // refused, and cannot come from a write-back held off by the read-only state.
    vm.setReadOnly(false);
    Q_EMIT vm.aboutToSave();
    QCOMPARE(firstParagraphText(vm.document()), QStringLiteral("abc"));
}

void TestViewModelCanvas::selectAllAndSelectedText()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    w.canvas->forceActiveFocus();
    typeText(w.canvas, QStringLiteral("one"));
    pressKey(w.canvas, Qt::Key_Return);
    typeText(w.canvas, QStringLiteral("two"));
    // With a caret and no selection the result is an empty string, not the word or the paragraph
    // at the caret.
    QCOMPARE(vm.selectedText(), QString());
    vm.selectAll();
    // The end of a paragraph reads as one space in the selected text, so two paragraphs come back
    // as "one two" with no line break between them.
    QCOMPARE(vm.selectedText(), QStringLiteral("one two"));
}

void TestViewModelCanvas::indexEditRebuildsTheCanvas()
{
    // Text typed on the canvas reaches the model before the index edit, and
    // the edit reaches the canvas after it.
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    // An edit by index changes the model, and the canvas would go on showing, and later write
    // back, the old text. This connection makes it load the page again from the model after such
    // an edit.
    connect(&vm, &BxEditorViewModel::modelMutated, w.canvas,
            &BxExtendedCanvas::rebuildFromModelAuthoritative);
    w.canvas->forceActiveFocus();
    typeText(w.canvas, QStringLiteral("hello world"));
    // Section 0, block 0, the six characters from offset 0: "hello " goes and "world" stays. The
    // edit can only work on these offsets if the typed text was written to the model first, where
    // the paragraph was still empty.
    QVERIFY(vm.deleteTextRange(0, 0, 0, 6));
    QCOMPARE(firstParagraphText(vm.document()), QStringLiteral("world"));
    typeText(w.canvas, QStringLiteral("!"));
    Q_EMIT vm.aboutToSave();
    // The test does not say where the caret stands after the rebuild. "world!" and "!world" both
    // pass; the size of 6 makes sure that the mark was added once and that nothing of the deleted
    // text came back.
    QVERIFY(firstParagraphText(vm.document()).contains(QStringLiteral("world")));
    QCOMPARE(firstParagraphText(vm.document()).size(), 6);
}

void TestViewModelCanvas::formatStateFromTheCanvas()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    w.canvas->forceActiveFocus();
    typeText(w.canvas, QStringLiteral("ab"));
    // Shift+Left from the end selects the "b" alone, and the two format requests below apply to
    // that selection.
    pressKey(w.canvas, Qt::Key_Left, Qt::ShiftModifier);
    Q_EMIT vm.canvasFormatRequested(QStringLiteral("bold"), QVariant());
    Q_EMIT vm.canvasFormatRequested(QStringLiteral("fontSize"), 18.0);
    // Made after the formatting, so that it counts the signals of the refresh alone. Bold and the
    // size both change in the first refresh, yet a single formatChanged is expected for the two
    // together.
    QSignalSpy format(&vm, &BxEditorViewModel::formatChanged);
    vm.refreshFormatStateFromCanvas();
    QVERIFY(vm.isBold());
    QCOMPARE(vm.currentFontSize(), 18.0);
    QCOMPARE(format.count(), 1);
    // The same state again changes nothing.
    vm.refreshFormatStateFromCanvas();
    QCOMPARE(format.count(), 1);
}

void TestViewModelCanvas::commentAnchorsAreModelPositions()
{
    // A table before the commented paragraph gives the canvas more text
    // blocks than the model has body blocks: the anchor must name the model
    // block and the offset inside it.
    CanvasWindow w;
    BxEditorViewModel vm;
    BxSection *section = vm.document()->section(0);
    // The body is built before the canvas is attached, so the page loads it in one go. Its blocks
    // are "before" at 0, the table at 1 and "target" at 2.
    section->blocks.clear();
    section->addBlock(paragraphOf(QStringLiteral("before")));
    auto table = std::make_unique<BxTable>(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            table->cellAt(r, c)->blocks.push_back(paragraphOf(QStringLiteral("cell")));
    section->addBlock(std::move(table));
    section->addBlock(paragraphOf(QStringLiteral("target")));
    w.canvas->setViewModel(&vm);
    w.canvas->forceActiveFocus();
    // Ctrl+End goes behind "target" and three Shift+Left select "get", which is offsets 3 to 6 of
    // the word. The selection is made backwards, with its caret at 3; the comment's start must
    // still be the lower offset.
    pressKey(w.canvas, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        pressKey(w.canvas, Qt::Key_Left, Qt::ShiftModifier);
    const QVariantList range = w.canvas->selectionBlockRange();
    QCOMPARE(range.size(), 4);
    // The four cells of the table are text blocks of their own on the page, so "target" has a
    // block number there above its model index of 2. Without this check the test could pass with
    // the canvas's numbers stored unchanged.
    QVERIFY(range.at(0).toInt() > 2);

    vm.addComment(QStringLiteral("about the target"));
    QCOMPARE(vm.document()->commentManager()->comments().size(), 1);
    const BxComment &c = vm.document()->commentManager()->comments().at(0);
    QCOMPARE(c.start.section, 0);
    QCOMPARE(c.start.block, 2);
    QCOMPARE(c.start.offset, 3);
    QCOMPARE(c.end.block, 2);
    QCOMPARE(c.end.offset, 6);
}

void TestViewModelCanvas::reviewWithoutMarks()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    // With no changes recorded the list is empty and the index at the caret is -1, which no entry
    // can have, as entries are numbered from 0. Accepting all still reports success and marks the
    // document as modified.
    QVERIFY(vm.trackedChanges().isEmpty());
    QCOMPARE(vm.trackedChangeIndexAtCursor(), -1);
    QVERIFY(vm.acceptAllChanges());
    QVERIFY(vm.isModified());
}

void TestViewModelCanvas::reviewTrackedTyping()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    // What the canvas takes on attach; set here as well, so the review paths
    // are exercised whatever the canvas side does with the declared type.
    BxTrackChangesManager *own = nullptr;
    QMetaObject::invokeMethod(&vm, "trackChangesManager", Qt::DirectConnection,
                              Q_RETURN_ARG(brixo::Doc::BxTrackChangesManager *, own));
    w.canvas->setTrackChangesManager(own);
    // The author is set before anything is tracked, because the entry checked below must carry the
    // name that was current while the text was typed.
    own->setCurrentAuthor(QStringLiteral("reviewer"));
    w.canvas->forceActiveFocus();
    // Typed before tracking is switched on, so it is ordinary text: the list further down has one
    // entry, "tracked", although both pieces stand in the same paragraph.
    typeText(w.canvas, QStringLiteral("kept "));
    vm.setTrackChangesEnabled(true);
    typeText(w.canvas, QStringLiteral("tracked"));

    const QVariantList list = vm.trackedChanges();
    QCOMPARE(list.size(), 1);
    const QVariantMap entry = list.at(0).toMap();
    QCOMPARE(entry.value(QStringLiteral("type")).toString(), QStringLiteral("insert"));
    QCOMPARE(entry.value(QStringLiteral("text")).toString(), QStringLiteral("tracked"));
    QCOMPARE(entry.value(QStringLiteral("author")).toString(), QStringLiteral("reviewer"));
    QCOMPARE(vm.trackedChangeIndexAtCursor(), 0);

    // Typing may have set the modified flag already. It is cleared so that the check after
    // rejectChange() proves that the rejection itself counts as a change.
    vm.clearModified();
    // The number is the entry's place in trackedChanges(). Rejecting an insertion removes its
    // text, which leaves "kept " with its trailing space; the comparison trims that off.
    vm.rejectChange(0);
    QVERIFY(vm.isModified());
    QVERIFY(vm.trackedChanges().isEmpty());
    Q_EMIT vm.aboutToSave();
    QCOMPARE(firstParagraphText(vm.document()).trimmed(), QStringLiteral("kept"));
}

void TestViewModelCanvas::summaryReadsTheCanvasText()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    w.canvas->forceActiveFocus();
    typeText(w.canvas, QStringLiteral("Typed first. Then more."));
    // The argument asks for one sentence. The test emits no aboutToSave first, so the summary has
    // to take in text that was only typed on the page.
    QCOMPARE(vm.summarizeDocument(1), QStringLiteral("Typed first."));
}

void TestViewModelCanvas::charFormatByIndexReachesTheCanvas()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    connect(&vm, &BxEditorViewModel::modelMutated, w.canvas,
            &BxExtendedCanvas::rebuildFromModelAuthoritative);
    w.canvas->forceActiveFocus();
    typeText(w.canvas, QStringLiteral("abc"));
    // Works on model offsets 0 to 3, all of "abc", so the typed text has to reach the model before
    // the format is applied. The write-back that follows would overwrite the bold with plain text
    // if the canvas had not been rebuilt in between.
    QVERIFY(vm.applyCharFormat(0, 0, 0, 3, {{QStringLiteral("bold"), true}}));
    // The canvas rebuilt from the model: writing it back keeps the format.
    Q_EMIT vm.aboutToSave();
    // Offset 1 lies inside the formatted word. "valid" is checked first because "bold" says
    // something only if the position was found.
    const QVariantMap props = vm.getCharPropertiesAt(0, 0, 1);
    QCOMPARE(props.value(QStringLiteral("valid")).toBool(), true);
    QCOMPARE(props.value(QStringLiteral("bold")).toBool(), true);
    QCOMPARE(firstParagraphText(vm.document()), QStringLiteral("abc"));
}

void TestViewModelCanvas::acceptAllKeepsTrackedText()
{
    CanvasWindow w;
    BxEditorViewModel vm;
    w.canvas->setViewModel(&vm);
    BxTrackChangesManager *own = nullptr;
    QMetaObject::invokeMethod(&vm, "trackChangesManager", Qt::DirectConnection,
                              Q_RETURN_ARG(brixo::Doc::BxTrackChangesManager *, own));
    w.canvas->setTrackChangesManager(own);
    w.canvas->forceActiveFocus();
    vm.setTrackChangesEnabled(true);
    typeText(w.canvas, QStringLiteral("new"));
    QCOMPARE(vm.trackedChanges().size(), 1);
    // Accepting an insertion drops the mark and keeps the text, the opposite of the rejection in
    // reviewTrackedTyping(). "new" must outlive both the decision and the write-back after it.
    QVERIFY(vm.acceptAllChanges());
    QVERIFY(vm.trackedChanges().isEmpty());
    Q_EMIT vm.aboutToSave();
    QCOMPARE(firstParagraphText(vm.document()), QStringLiteral("new"));
}

// Typed with tracking on, saved as HWPX and opened again: the deletion and
// the insertion come back as changes with their author and time, and
// accepting or rejecting them gives the text each decision means.
void TestViewModelCanvas::trackedEditsSurviveHwpx_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("text");
    // Accepting removes "gone" from "kept gone" and keeps the inserted " new": "kept " and " new"
    // together have two spaces in the middle. Rejecting drops the insertion and brings the deleted
    // word back.
    QTest::newRow("accept") << true << QStringLiteral("kept  new");
    QTest::newRow("reject") << false << QStringLiteral("kept gone");
}

void TestViewModelCanvas::trackedEditsSurviveHwpx()
{
    QFETCH(bool, accept);
    QFETCH(QString, text);

    QTemporaryDir temp;
    const QUrl url = QUrl::fromLocalFile(temp.filePath(QStringLiteral("tracked.hwpx")));
    // Taken a minute before the typing, and the check below allows one minute more, so a stored
    // time may lie up to two minutes back. That leaves room for a time that was cut to whole
    // minutes on its way through the file.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    {
        CanvasWindow w;
        BxEditorViewModel vm;
        w.canvas->setViewModel(&vm);
        shareTrackChanges(w, vm, QStringLiteral("reviewer"));
        w.canvas->forceActiveFocus();
        typeText(w.canvas, QStringLiteral("kept gone"));
        vm.setTrackChangesEnabled(true);
        // Four Shift+Left select "gone". With tracking on, Delete only marks these characters, so
        // they stay in the paragraph as a deletion, and the text typed next becomes a separate
        // insertion.
        for (int i = 0; i < 4; ++i)
            pressKey(w.canvas, Qt::Key_Left, Qt::ShiftModifier);
        pressKey(w.canvas, Qt::Key_Delete);
        typeText(w.canvas, QStringLiteral(" new"));
        QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(url);
        QCOMPARE(saved.count(), 1);
    }

    // Opened as a new tab is: the document first, then the window's canvas.
    BxEditorViewModel vm;
    vm.openDocument(url);
    QCOMPARE(vm.fileName(), QStringLiteral("tracked.hwpx"));
    CanvasWindow w;
    w.canvas->setViewModel(&vm);
    QCOMPARE(changeList(vm), (QStringList{QStringLiteral("delete:gone:reviewer"),
                                          QStringLiteral("insert: new:reviewer")}));
    int dated = 0;
    for (const BxRun &run : static_cast<const BxParagraph *>(vm.document()->section(0)->blockAt(0))->runs) {
        // A change type of 0 marks a run that belongs to no tracked change, such as the untouched
        // "kept "; it has no date to check.
        if (run.extras->changeType == 0)
            continue;
        QVERIFY(run.extras->changeDate.isValid());
        QVERIFY(run.extras->changeDate >= before.addSecs(-60) && run.extras->changeDate <= QDateTime::currentDateTimeUtc());
        ++dated;
    }
    // One run for each of the two changes. A higher number would mean that a change came back
    // split, a lower one that its mark was lost on the way.
    QCOMPARE(dated, 2);

    QVERIFY(accept ? vm.acceptAllChanges() : vm.rejectAllChanges());
    QVERIFY(vm.trackedChanges().isEmpty());
    Q_EMIT vm.aboutToSave();
    QCOMPARE(firstParagraphText(vm.document()), text);
}

// Tracked edits of every kind cross ODT and come back: saved in their own
// format, saved as ODT after reopening and back again, the insertion,
// deletion and format change keep their text, author and time, and accepting
// or rejecting them after the last reopening gives the right text.
void TestViewModelCanvas::trackedEditsCrossOdt_data()
{
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("text");
    // The first format of a path is the one the typed document is saved in, and each later one is
    // a conversion of the file before it. Three paths with two decisions each give six rows, such
    // as "hwpx to odt to hwpx accepted".
    const QStringList paths[] = {{QStringLiteral("odt"), QStringLiteral("odt")},
                                 {QStringLiteral("hwpx"), QStringLiteral("odt"), QStringLiteral("hwpx")},
                                 {QStringLiteral("docx"), QStringLiteral("odt"), QStringLiteral("docx")}};
    for (const QStringList &formats : paths) {
        const QByteArray name = formats.join(QStringLiteral(" to ")).toLatin1();
        // With "gone" removed from "kept gone word" and " new" added at the end, two spaces meet
        // before "word". The rejected text is the one typed before tracking began; the format
        // change alters no text in either case.
        QTest::newRow(name + " accepted") << formats << true << QStringLiteral("kept  word new");
        QTest::newRow(name + " rejected") << formats << false << QStringLiteral("kept gone word");
    }
}

void TestViewModelCanvas::trackedEditsCrossOdt()
{
    QFETCH(QStringList, formats);
    QFETCH(bool, accept);
    QFETCH(QString, text);

    QTemporaryDir temp;
    // The step's number is part of the file name, so the path from ODT to ODT writes tracked0.odt
    // and tracked1.odt and does not save over the file it reads.
    auto urlFor = [&](int step) {
        return QUrl::fromLocalFile(temp.filePath(QStringLiteral("tracked%1.").arg(step) + formats.at(step)));
    };
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-120);
    {
        CanvasWindow w;
        BxEditorViewModel vm;
        w.canvas->setViewModel(&vm);
        shareTrackChanges(w, vm, QStringLiteral("reviewer"));
        w.canvas->forceActiveFocus();
        typeText(w.canvas, QStringLiteral("kept gone word"));
        vm.setTrackChangesEnabled(true);
        // "kept gone word" has 14 characters. Four Shift+Left from the end select "word", offsets
        // 10 to 14, and the bold that follows is recorded as the format change.
        for (int i = 0; i < 4; ++i)
            pressKey(w.canvas, Qt::Key_Left, Qt::ShiftModifier);
        vm.toggleBold();
        pressKey(w.canvas, Qt::Key_End);
        // End returns to 14 and drops the selection, and five steps left reach 9, right behind
        // "gone". Four more with Shift select offsets 5 to 9, which the Delete then marks. The
        // last End keeps " new" out of the deleted piece.
        for (int i = 0; i < 5; ++i)
            pressKey(w.canvas, Qt::Key_Left);
        for (int i = 0; i < 4; ++i)
            pressKey(w.canvas, Qt::Key_Left, Qt::ShiftModifier);
        pressKey(w.canvas, Qt::Key_Delete);
        pressKey(w.canvas, Qt::Key_End);
        typeText(w.canvas, QStringLiteral(" new"));
        QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(urlFor(0));
        QCOMPARE(saved.count(), 1);
    }
    // Each later format is a "Save As" of the file the step before wrote.
    for (int step = 1; step < formats.size(); ++step) {
        // These conversions run without a canvas, so the tracked changes have to be carried by the
        // model alone from one file to the next. A fresh view model for each step keeps anything
        // in memory from hiding a loss in the file.
        BxEditorViewModel vm;
        vm.openDocument(urlFor(step - 1));
        QVERIFY(vm.document());
        QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(urlFor(step));
        QCOMPARE(saved.count(), 1);
    }

    BxEditorViewModel vm;
    vm.openDocument(urlFor(int(formats.size()) - 1));
    QVERIFY(vm.document());
    CanvasWindow w;
    w.canvas->setViewModel(&vm);
    QStringList changes = changeList(vm);
    // Sorting takes the order in which the changes are listed out of the comparison; only their
    // kind, text and author count.
    changes.sort();
    QCOMPARE(changes, (QStringList{QStringLiteral("delete:gone:reviewer"), QStringLiteral("format:word:reviewer"),
                                   QStringLiteral("insert: new:reviewer")}));
    int dated = 0;
    for (const BxRun &run : static_cast<const BxParagraph *>(vm.document()->section(0)->blockAt(0))->runs) {
        if (run.extras->changeType == 0)
            continue;
        // The lower bound was taken 120 seconds before the typing, so a time stored without its
        // seconds still passes, while the time of a much earlier or later moment does not.
        QVERIFY(run.extras->changeDate >= before && run.extras->changeDate <= QDateTime::currentDateTimeUtc());
        ++dated;
    }
    QCOMPARE(dated, 3);

    QVERIFY(accept ? vm.acceptAllChanges() : vm.rejectAllChanges());
    QVERIFY(vm.trackedChanges().isEmpty());
    Q_EMIT vm.aboutToSave();
    QCOMPARE(firstParagraphText(vm.document()), text);
    // The text alone cannot show what became of the format change, as "word" stands in both
    // results. Accepting must leave it bold and rejecting must take the bold off again, so the
    // flag has to equal the decision.
    bool wordIsBold = false;
    for (const BxRun &run : static_cast<const BxParagraph *>(vm.document()->section(0)->blockAt(0))->runs) {
        if (run.text.contains(QLatin1String("word")))
            wordIsBold = run.charFormat->bold;
    }
    QCOMPARE(wordIsBold, accept);
}

void TestViewModelCanvas::newDocumentReopensAsDrawn_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("HWPX") << QStringLiteral("hwpx");
    QTest::newRow("ODT") << QStringLiteral("odt");
    QTest::newRow("DOCX") << QStringLiteral("docx");
}

// A document written from nothing and saved as HWPX, ODT or DOCX reopens as
// it was drawn: its heading, its paragraphs, an empty line, its list and the
// rows of its table stand where they stood, on as many pages, and the
// table's columns are as wide as they were drawn while typing; LibreOffice
// draws the table's rows as far apart and its columns as wide as our page.
void TestViewModelCanvas::newDocumentReopensAsDrawn()
{
    QFETCH(QString, suffix);
    QTemporaryDir temp;
    const QUrl url = QUrl::fromLocalFile(temp.filePath(QStringLiteral("written.") + suffix));
    // Ends in a space, so that the repeated copies run on as separate sentences and, three at a
    // time, fill paragraphs of more than one line.
    const QString words = QStringLiteral("올해 사업을 정리하여 보고합니다. 각 부서의 실적과 예산을 아래에 적습니다. ");
    QMap<QString, double> written;
    QList<double> columns;
    QList<double> rowHeights;
    int pages = 0;
    {
        CanvasWindow w;
        BxEditorViewModel vm;
        w.canvas->setViewModel(&vm);
        w.canvas->forceActiveFocus();
        typeText(w.canvas, QStringLiteral("연간 사업 보고서"));
        vm.applyStyle(QStringLiteral("Heading 1"));
        pressKey(w.canvas, Qt::Key_Return);
        for (int i = 0; i < 3; ++i) {
            typeText(w.canvas, words.repeated(3));
            pressKey(w.canvas, Qt::Key_Return);
        }
        // An empty line before the list.
        pressKey(w.canvas, Qt::Key_Return);
        vm.applyBullet(QStringLiteral("num_dot"));
        typeText(w.canvas, QStringLiteral("첫째 항목"));
        pressKey(w.canvas, Qt::Key_Return);
        typeText(w.canvas, QStringLiteral("둘째 항목"));
        pressKey(w.canvas, Qt::Key_Return);
        pressKey(w.canvas, Qt::Key_Return);
        typeText(w.canvas, QStringLiteral("표는 다음과 같습니다."));
        // Three rows of four columns. The wait that follows keeps the first word from being typed
        // before the caret is inside the table.
        vm.insertTable(3, 4);
        QTRY_VERIFY(w.canvas->isInTable());
        const QStringList cells{QStringLiteral("항목"), QStringLiteral("금액"), QStringLiteral("비고"),
                                QStringLiteral("담당"), QStringLiteral("인건비"), QStringLiteral("1,200"),
                                QStringLiteral("정규직"), QStringLiteral("총무과"), QStringLiteral("운영비"),
                                QStringLiteral("340"), QStringLiteral("계약직"), QStringLiteral("기획과")};
        // The twelve words fill the cells row by row, so index 5, "1,200", lands in the second row
        // and second column. Tab is sent ahead of every word but the first, and so never from the
        // last cell.
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                pressKey(w.canvas, Qt::Key_Tab);
            typeText(w.canvas, cells.at(i));
        }
        // Measured before the save and kept outside this block, because the canvas is gone when
        // the reopened page is compared. The values are those of the page as it was typed, not of
        // one loaded from a file.
        written = lineTopsOf(w.canvas);
        columns = columnWidthsOf(w.canvas);
        rowHeights = rowHeightsOf(w.canvas);
        pages = w.canvas->pageCount();
        QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(url);
        QCOMPARE(saved.count(), 1);
    }
    // Guards the comparison below, which would pass on an empty map without having looked at a
    // single line.
    QVERIFY2(written.size() > 10, qPrintable(QStringList(written.keys()).join(QStringLiteral("; "))));
    QCOMPARE(columns.size(), 4);

    BxEditorViewModel vm;
    vm.openDocument(url);
    QVERIFY(vm.document());
    CanvasWindow w;
    w.canvas->setViewModel(&vm);
    const QMap<QString, double> reopened = lineTopsOf(w.canvas);
    QStringList moved;
    // Lines are matched by name and may move by less than half a point. Differences are gathered
    // first and reported together, so one failing run shows whether a single line moved or
    // everything below a certain place did.
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (!reopened.contains(it.key()))
            moved.append(QStringLiteral("no line %1").arg(it.key()));
        else if (std::abs(reopened.value(it.key()) - it.value()) >= 0.5)
            moved.append(QStringLiteral("%1 at %2, written at %3").arg(it.key()).arg(reopened.value(it.key())).arg(it.value()));
    }
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral("; "))));
    QCOMPARE(w.canvas->pageCount(), pages);
    // The number of columns is compared before the loop, since the indexes below run over the
    // widths measured while typing and would reach past the end of a shorter list.
    const QList<double> reopenedColumns = columnWidthsOf(w.canvas);
    QCOMPARE(reopenedColumns.size(), columns.size());
    for (int c = 0; c < columns.size(); ++c)
        QVERIFY2(std::abs(reopenedColumns.at(c) - columns.at(c)) < 0.5,
                 qPrintable(QStringLiteral("column %1 reopened %2 pt wide, drawn %3 pt")
                                .arg(c + 1).arg(reopenedColumns.at(c)).arg(columns.at(c))));
    // Each row as tall as drawn: the table's line, which stands inside the
    // rows, comes back as it was (HWPX states a width only in steps of its
    // own; Word to an eighth of a point).
    const QList<double> reopenedRows = rowHeightsOf(w.canvas);
    QCOMPARE(reopenedRows.size(), 3);
    QCOMPARE(reopenedRows.size(), rowHeights.size());
    for (int r = 0; r < rowHeights.size(); ++r)
        QVERIFY2(std::abs(reopenedRows.at(r) - rowHeights.at(r)) < 0.05,
                 qPrintable(QStringLiteral("row %1 reopened %2 pt tall, drawn %3 pt")
                                .arg(r + 1).arg(reopenedRows.at(r)).arg(rowHeights.at(r))));

    // The HWPX row ends here; only the ODT and DOCX files go on to be compared with LibreOffice's
    // pages.
    if (suffix == u"hwpx")
        return;
    // On a CI machine a missing LibreOffice fails the test, so that the comparison cannot drop out
    // unnoticed. Elsewhere the test ends here and passes on what was checked up to this point.
    if (!BxLibreOffice::installed()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        return;
    }
    // The cells' words in LibreOffice's pages: the rows' pitch by the words
    // of the third column, the columns' widths by where the second row's
    // words start.
    const QList<QPair<QString, QRectF>> printed =
        BxLibreOffice::pdfWordsOf(temp.filePath(QStringLiteral("written.") + suffix), temp.filePath(QStringLiteral("lo")));
    QVERIFY2(!printed.isEmpty(), "LibreOffice printed no words");
    const auto there = [&printed](const QString &word) { return BxLibreOffice::wordBox(printed, word); };
    // Builds the name lineTopsOf() gives to the first line of the first paragraph with these
    // words. The cells' words must therefore not stand alone as a paragraph anywhere else in the
    // document.
    const auto here = [&written](const QString &word) { return written.value(word + QStringLiteral(" (0) line 1")); };
    const QStringList rowWords{QStringLiteral("인건비"), QStringLiteral("1,200"), QStringLiteral("정규직"),
                               QStringLiteral("총무과")};
    // A word that was not found has a null box, and the distances worked out from it would mean
    // nothing; this names the missing word instead.
    for (const QString &word : rowWords + QStringList{QStringLiteral("비고"), QStringLiteral("계약직")})
        QVERIFY2(!there(word).isNull(), qPrintable(word));
    // Words of one script, whose boxes the PDF's fonts set alike.
    const QList<QPair<QString, QString>> pitches{{QStringLiteral("비고"), QStringLiteral("정규직")},
                                                 {QStringLiteral("정규직"), QStringLiteral("계약직")}};
    // Only distances between two words are compared, so it does not matter that the two pages may
    // measure from different origins. The pairs go down the third column, from the first row to
    // the second and from the second to the third.
    for (const auto &[above, below] : pitches) {
        const double theirs = there(below).top() - there(above).top();
        const double ours = here(below) - here(above);
        QVERIFY2(std::abs(theirs - ours) <= 1.5,
                 qPrintable(QStringLiteral("%1 stands %2 pt below %3 in LibreOffice, %4 pt on our page")
                                .arg(below).arg(theirs).arg(above).arg(ours)));
    }
    // The distance from one word's left edge to the next one's is the width of the column between
    // them. Four words give three distances, so the last column, with no word to its right, is not
    // measured here.
    for (int c = 0; c + 1 < rowWords.size(); ++c) {
        const double theirs = there(rowWords.at(c + 1)).left() - there(rowWords.at(c)).left();
        QVERIFY2(std::abs(theirs - columns.at(c)) <= 1.5,
                 qPrintable(QStringLiteral("column %1 %2 pt wide in LibreOffice, %3 pt on our page")
                                .arg(c + 1).arg(theirs).arg(columns.at(c))));
    }
}

void TestViewModelCanvas::hwpxLineSpacingCarriedOn_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("percent");
    // Two formats with three spacings each give six rows, named like "130 %, odt".
    for (const char *suffix : {"odt", "docx"}) {
        for (int percent : {100, 130, 160})
            QTest::newRow(qPrintable(QStringLiteral("%1 %").arg(percent) + QLatin1String(", ") + QLatin1String(suffix)))
                << QString::fromLatin1(suffix) << percent;
    }
}

// An HWPX file whose paragraphs, the footer's among them, are 10 pt words at
// a proportional line spacing, shown on the page and saved as ODT or DOCX:
// the lines the page draws are the lines those formats draw at the same
// spacing, so every paragraph and style written states the spacing the file
// gave (fo:line-height as a percentage; w:spacing w:line in 240ths of a line
// with the automatic rule).
void TestViewModelCanvas::hwpxLineSpacingCarriedOn()
{
    QFETCH(QString, suffix);
    QFETCH(int, percent);
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("spaced.hwpx"));
    // The words' face is installed, so that the page and the other
    // formats draw them in the same face.
    QByteArray header = BxHwpxFixture::fixtureHeader(1);
    header.replace("함초롬바탕", "Noto Sans CJK KR");
    // Puts a line spacing element into the paragraph properties, right before they close.
    // replace() changes every match, so all the properties that end this way get the same
    // percentage.
    header.replace("vertical=\"BASELINE\"/></hh:paraPr>",
                   "vertical=\"BASELINE\"/><hh:lineSpacing type=\"PERCENT\" value=\"" + QByteArray::number(percent)
                       + "\" unit=\"HWPUNIT\"/></hh:paraPr>");
    // A footer is a control inside a run of the body, with a paragraph of its own. It uses the
    // same paragraph properties 0 as the body, so its spacing must be written out as well.
    const QByteArray footer =
        "<hp:ctrl><hp:footer id=\"1\" applyPageType=\"BOTH\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
        "lineWrap=\"BREAK\" vertAlign=\"BOTTOM\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"42520\" "
        "textHeight=\"4252\" hasTextRef=\"0\" hasNumRef=\"0\"><hp:p id=\"21\" paraPrIDRef=\"0\" styleIDRef=\"0\" "
        "pageBreak=\"0\" columnBreak=\"0\" merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>기획조정실</hp:t></hp:run>"
        "</hp:p></hp:subList></hp:footer></hp:ctrl>";
    const QByteArray words = "<hp:t>올해 사업을 정리하여 보고합니다. 각 부서의 실적과 예산을 아래에 적습니다.</hp:t>";
    // The first paragraph carries the section's properties and the footer ahead of its words; the
    // second has the words alone.
    const QByteArray body =
        BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\">" + BxHwpxFixture::fixtureSectionProperties()
                                            + footer + words + "</hp:run>",
                                        0)
        + BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\">" + words + "</hp:run>", 1);
    QVERIFY(BxHwpxFixture::packFixture(source, {BxHwpxFixture::fixtureBareSection(body)}, {}, header));

    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    CanvasWindow w;
    w.canvas->setViewModel(&vm);
    QVERIFY(w.canvas->pageCount() > 0);
    const QString saved = temp.filePath(QStringLiteral("spaced.") + suffix);
    QSignalSpy done(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(done.count(), 1);

    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const bool odt = suffix == u"odt";
    // The parts that may state a line spacing. ODF keeps footers with the master pages in
    // styles.xml, while DOCX has a part of its own for the footer; if one of the listed parts is
    // missing, the test fails by its name.
    const QStringList names = odt ? QStringList{QStringLiteral("content.xml"), QStringLiteral("styles.xml")}
                                  : QStringList{QStringLiteral("word/document.xml"), QStringLiteral("word/styles.xml"),
                                                QStringLiteral("word/footer1.xml")};
    static const QRegularExpression odfHeight(QStringLiteral("fo:line-height=\"([^\"]*)\""));
    static const QRegularExpression wordSpacing(QStringLiteral("<w:spacing [^>]*w:line=\"([^\"]*)\"[^>]*>"));
    // For 130 percent ODT must say "130%" and DOCX 130 * 240 / 100 = 312; 160 percent gives 384
    // and 100 gives 240. The whole-number division is exact for all three.
    const QString want = odt ? QStringLiteral("%1%").arg(percent) : QString::number(percent * 240 / 100);
    // Sorts the values found into those that match the file's spacing and those that do not, each
    // kept with the name of its part so that a failure tells where to look.
    QStringList stated;
    QStringList other;
    for (const QString &name : names) {
        QVERIFY2(parts.contains(name), qPrintable(name));
        const QString part = QString::fromUtf8(parts.value(name));
        for (auto it = (odt ? odfHeight : wordSpacing).globalMatch(part); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Under an "exact" or "atLeast" rule w:line is a height in twentieths of a point and
            // not a share of a line, so such an entry is passed over. One without a lineRule stays
            // in, because the rule is then automatic by default.
            if (!odt && m.captured(0).contains(QLatin1String("w:lineRule=\"")) && !m.captured(0).contains(QLatin1String("w:lineRule=\"auto\"")))
                continue;
            (m.captured(1) == want ? stated : other).append(name + QLatin1Char(' ') + m.captured(1));
        }
    }
    // A single paragraph or style with another spacing is enough to fail, even if all the rest are
    // right.
    QVERIFY2(other.isEmpty(), qPrintable(other.join(QStringLiteral(", "))));
    // Single spacing is the formats' own default: it may go unwritten.
    if (percent != 100)
        QVERIFY(!stated.isEmpty());
}


void TestViewModelCanvas::hwpxLinesStandAsDrawn_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("words");
    const QString hangul = QStringLiteral("올해 사업을 정리하여 보고합니다. 각 부서의 실적과 예산을 아래에 적습니다. "
                                          "올해 사업을 정리하여 보고합니다.");
    const QString latin = QStringLiteral("The year's work is reported here, each office's results and budget below, "
                                         "and the year's work once more.");
    // Noto Sans CJK KR is installed; 함초롬바탕 is not, and the page draws
    // its words in the face that stands in for it.
    const struct
    {
        const char *suffix;
        const char *face;
    } cases[] = {{"docx", "Noto Sans CJK KR"}, {"docx", "함초롬바탕"}, {"odt", "Noto Sans CJK KR"}, {"odt", "함초롬바탕"}};
    // Four pairs of format and face, two spacings and two scripts make sixteen rows, named like
    // "160 %, Noto Sans CJK KR, Latin, docx".
    for (const auto &c : cases) {
        for (int percent : {100, 160}) {
            for (const QString &words : {hangul, latin}) {
                const QString name = QStringLiteral("%1 %, %2, %3, %4")
                                         .arg(percent)
                                         .arg(QString::fromUtf8(c.face),
                                              words == hangul ? QStringLiteral("Hangul") : QStringLiteral("Latin"),
                                              QLatin1String(c.suffix));
                QTest::newRow(qPrintable(name)) << QString::fromLatin1(c.suffix) << percent
                                                << QString::fromUtf8(c.face) << words;
            }
        }
    }
}

// An HWPX file of two-line paragraphs of 10 pt words at a proportional line
// spacing, one empty paragraph among them, shown on the page and saved as
// DOCX or ODT: reopened, every line stands where the page drew it, in a face
// that is installed and in one that is not, of Hangul or of Latin letters
// only; and LibreOffice's pages of the file start each paragraph as far
// below the one before as ours.
void TestViewModelCanvas::hwpxLinesStandAsDrawn()
{
    QFETCH(QString, suffix);
    QFETCH(int, percent);
    QFETCH(QString, face);
    QFETCH(QString, words);
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("spaced.hwpx"));
    QByteArray header = BxHwpxFixture::fixtureHeader(1);
    header.replace("함초롬바탕", face.toUtf8());
    header.replace("vertical=\"BASELINE\"/></hh:paraPr>",
                   "vertical=\"BASELINE\"/><hh:lineSpacing type=\"PERCENT\" value=\"" + QByteArray::number(percent)
                       + "\" unit=\"HWPUNIT\"/></hh:paraPr>");
    const QByteArray text = "<hp:t>" + words.toUtf8() + "</hp:t>";
    // Four paragraphs, the third of them with an empty run. That one gets no name from
    // lineTopsOf(), but its height shows in how far the last paragraph stands below the second.
    const QByteArray body =
        BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\">" + BxHwpxFixture::fixtureSectionProperties()
                                            + text + "</hp:run>",
                                        0)
        + BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\">" + text + "</hp:run>", 1)
        + BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\"/>", 2)
        + BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\">" + text + "</hp:run>", 3);
    QVERIFY(BxHwpxFixture::packFixture(source, {BxHwpxFixture::fixtureBareSection(body)}, {}, header));

    // Filled from the HWPX file's page and needed twice after that canvas is gone: for the
    // reopened file and for LibreOffice's pages.
    QMap<QString, double> drawn;
    const QString saved = temp.filePath(QStringLiteral("spaced.") + suffix);
    {
        BxEditorViewModel vm;
        vm.openDocument(QUrl::fromLocalFile(source));
        QVERIFY(vm.document());
        CanvasWindow w;
        w.canvas->setViewModel(&vm);
        drawn = lineTopsOf(w.canvas);
        QSignalSpy done(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(saved));
        QCOMPARE(done.count(), 1);
    }
    // Three paragraphs of two lines or more.
    QVERIFY2(drawn.size() >= 6, qPrintable(QStringList(drawn.keys()).join(QStringLiteral("; "))));

    {
        BxEditorViewModel vm;
        vm.openDocument(QUrl::fromLocalFile(saved));
        QVERIFY(vm.document());
        CanvasWindow w;
        w.canvas->setViewModel(&vm);
        const QMap<QString, double> reopened = lineTopsOf(w.canvas);
        QStringList moved;
        for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
            if (!reopened.contains(it.key()))
                moved.append(QStringLiteral("no line %1").arg(it.key()));
            else if (std::abs(reopened.value(it.key()) - it.value()) >= 0.5)
                moved.append(QStringLiteral("%1 at %2, drawn at %3")
                                 .arg(it.key().right(14))
                                 .arg(reopened.value(it.key()))
                                 .arg(it.value()));
        }
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral("; "))));
    }

    if (!BxLibreOffice::installed()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        return;
    }
    // Each paragraph's first line by its first word, at the left edge.
    const QList<QPair<QString, QRectF>> printed = BxLibreOffice::pdfWordsOf(saved, temp.filePath(QStringLiteral("lo")));
    QVERIFY2(!printed.isEmpty(), "LibreOffice printed no words");
    // The text up to the first space, which is "올해" or "The". The Hangul text has its first word a
    // second time in its last sentence, so the word alone does not mark the start of a paragraph.
    const QString first = words.section(QLatin1Char(' '), 0, 0);
    // Finds the left edge of the text as the smallest left side of any word, starting from
    // infinity so that the first word always replaces it. A first word within one point of that
    // edge is taken as a paragraph's start.
    double left = qInf();
    for (const auto &[word, box] : printed)
        left = qMin(left, box.left());
    QList<double> starts;
    for (const auto &[word, box] : printed) {
        if (word == first && box.left() < left + 1)
            starts.append(box.top());
    }
    // Three paragraphs have words. Another number means that one was lost, or that the repeated
    // word happened to begin a line, and the distances below would then pair the wrong lines.
    QCOMPARE(starts.size(), 3);
    const QList<double> ours{drawn.value(words + QStringLiteral(" (0) line 1")),
                             drawn.value(words + QStringLiteral(" (1) line 1")),
                             drawn.value(words + QStringLiteral(" (2) line 1"))};
    // The first distance spans one paragraph of words, the second a paragraph of words and the
    // empty one after it. An empty line of the wrong height therefore shows up at i = 2 only.
    for (int i = 1; i < 3; ++i) {
        const double there = starts.at(i) - starts.at(i - 1);
        const double here = ours.at(i) - ours.at(i - 1);
        QVERIFY2(std::abs(there - here) <= 1.5,
                 qPrintable(QStringLiteral("paragraph %1: %2 pt below the one before in LibreOffice, %3 pt on our page")
                                .arg(i + 1).arg(there).arg(here)));
    }
}

void TestViewModelCanvas::odtEmptyLineAsLibreOfficeDrawsIt_data()
{
    QTest::addColumn<QString>("size");
    QTest::newRow("24 pt") << QStringLiteral("24pt");
    QTest::newRow("6 pt") << QStringLiteral("6pt");
}

// An ODT file's empty paragraph is a line of the size and face its
// paragraph style's text gives, as LibreOffice draws it: the words after it
// stand as far below the words before it on our page as on LibreOffice's,
// and the line keeps its height when saved as DOCX and opened again.
void TestViewModelCanvas::odtEmptyLineAsLibreOfficeDrawsIt()
{
    QFETCH(QString, size);
    // The expected distance comes from LibreOffice itself, so without it nothing is left to test.
    // The test is reported as skipped, except on a CI machine, where that counts as a failure.
    if (!BxLibreOffice::installed()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        QSKIP("LibreOffice is not installed");
    }
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("empty.odt"));
    // The middle paragraph is empty and its style P1 sets only a font size. The face comes from
    // the parent style, so the height of the line depends on both being found although there is no
    // text to carry them.
    QHash<QString, QByteArray> parts = OdtTest::libreOfficeText(
        QStringLiteral("<text:p text:style-name=\"Standard\">Alpha</text:p><text:p text:style-name=\"P1\"/>"
                       "<text:p text:style-name=\"Standard\">Beta</text:p>"),
        QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
                       "<style:text-properties fo:font-size=\"%1\"/></style:style>").arg(size));
    // Takes the place of any styles.xml among the parts, so that the default of 12 pt Liberation
    // Sans is known here and applies to "Alpha" and "Beta" alike.
    parts.insert(QStringLiteral("styles.xml"),
                 OdtTest::styles(QStringLiteral(
                     "<office:font-face-decls><style:font-face style:name=\"Liberation Sans\" "
                     "svg:font-family=\"'Liberation Sans'\" style:font-family-generic=\"swiss\"/>"
                     "</office:font-face-decls><office:styles><style:default-style style:family=\"paragraph\">"
                     "<style:text-properties style:font-name=\"Liberation Sans\" fo:font-size=\"12pt\"/>"
                     "</style:default-style><style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
                     "</office:styles>")));
    QVERIFY(zipParts(parts, source));

    const QList<QPair<QString, QRectF>> printed = BxLibreOffice::pdfWordsOf(source, temp.filePath(QStringLiteral("lo")));
    const QRectF alpha = BxLibreOffice::wordBox(printed, QStringLiteral("Alpha"));
    const QRectF beta = BxLibreOffice::wordBox(printed, QStringLiteral("Beta"));
    QVERIFY2(!alpha.isNull() && !beta.isNull(), "LibreOffice printed no words");
    // Both words have the same style, so the distance between their tops is the line of "Alpha"
    // plus the empty line. It grows in the 24 pt row and shrinks in the 6 pt row, and a page that
    // drew the empty line at the default 12 pt would miss in both.
    const double there = beta.top() - alpha.top();

    const auto apart = [](BxExtendedCanvas *canvas) {
        const QMap<QString, double> tops = lineTopsOf(canvas);
        // A word missing from the page gives NaN, and a comparison with NaN is false, so the
        // checks below fail. With the usual fallback of 0 a missing word could yield a distance
        // that looks real.
        return tops.value(QStringLiteral("Beta (0) line 1"), qQNaN()) - tops.value(QStringLiteral("Alpha (0) line 1"), qQNaN());
    };
    const QString saved = temp.filePath(QStringLiteral("empty.docx"));
    {
        BxEditorViewModel vm;
        vm.openDocument(QUrl::fromLocalFile(source));
        QVERIFY(vm.document());
        CanvasWindow w;
        w.canvas->setViewModel(&vm);
        const double here = apart(w.canvas);
        QVERIFY2(std::abs(there - here) <= 1.5,
                 qPrintable(QStringLiteral("Beta %1 pt below Alpha in LibreOffice, %2 pt on our page").arg(there).arg(here)));
        QSignalSpy done(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(saved));
        QCOMPARE(done.count(), 1);
    }
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(vm.document());
    CanvasWindow w;
    w.canvas->setViewModel(&vm);
    // The DOCX page is held against LibreOffice's drawing of the ODT, not against our own page of
    // it, so the small differences of the two steps cannot add up beyond 1.5 pt.
    QVERIFY2(std::abs(apart(w.canvas) - there) <= 1.5,
             qPrintable(QStringLiteral("Beta %1 pt below Alpha in the DOCX, %2 pt in LibreOffice's page of the ODT")
                            .arg(apart(w.canvas)).arg(there)));
}


// Supplies main() with the application object and event loop that the windows and the waiting
// checks need. The class is defined in this source file, so its moc output has to be included
// below, after the class.
QTEST_MAIN(TestViewModelCanvas)
#include "tst_viewmodelcanvas.moc"

