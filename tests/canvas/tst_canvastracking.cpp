// Tracked changes, undo of floating objects and edit groups on the canvas,
// driven by name as the view model drives them.

#include "bxcanvastestsupport.h"

#include "canvas/bxextendedcanvas_p.h"
#include "doc/bxcharformat.h"
#include "text/bxextendeddocument.h"

#include <QJsonDocument>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

namespace {

// Appends text with a tracked-change mark (0: none) through a plain cursor.
void appendMarked(QTextDocument *doc, const QString &text, int type, const QString &author = {},
                  const QString &previous = {})
{
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    QTextCharFormat cf;
    if (type) {
        cf.setProperty(BxProperty::HwpxTrackChangeType, type);
        if (!author.isEmpty())
            cf.setProperty(BxProperty::HwpxTrackChangeAuthor, author);
        if (!previous.isEmpty())
            cf.setProperty(BxProperty::BxTrackPrevFormat, previous);
    }
    c.insertText(text, cf);
}

// Moves the first floating picture the way every float edit is made.
void moveFirstFloat(BxExtendedCanvas *canvas, double x)
{
    brixo::Pennix::BxExtendedCanvasTestAccess::d(canvas)->commitFloatEdit(
        [x](QList<BxFloatingObject> &floats) { floats[0].x = x; });
}

} // namespace

class TestCanvasTracking : public QObject
{
    Q_OBJECT

private slots:
    void changeListJoinsRunsInDocumentOrder();
    void indexAtCursor_data();
    void indexAtCursor();
    void resolveOneChange_data();
    void resolveOneChange();
    void rejectedFormatChangeTakesBackTheOldFormat();
    void refusedWhenReadOnlyOrOutOfRange();
    void floatEditsUndoAndRedo();
    void floatHistoryIsCapped();
    void editGroupsNestAndIgnoreStrayEnds();
    void statisticsCountNestedTablesBreaksAndKinds();
    void rejectedNoteReferenceTakesItsNoteAlong_data();
    void rejectedNoteReferenceTakesItsNoteAlong();
};

void TestCanvasTracking::changeListJoinsRunsInDocumentOrder()
{
    Fixture f({QString()});
    QTextDocument *doc = f.canvas->textDocument();
    appendMarked(doc, QStringLiteral("plain "), 0);
    appendMarked(doc, QStringLiteral("ab"), 1, QStringLiteral("Kim"));
    appendMarked(doc, QStringLiteral("c"), 1, QStringLiteral("Lee"));
    appendMarked(doc, QStringLiteral(" mid "), 0);
    appendMarked(doc, QStringLiteral("xy"), 2);
    appendMarked(doc, QStringLiteral("word"), 3, QStringLiteral("Park"));
    const QVariantList list = call(f.canvas, "trackedChangeList").toList();
    QCOMPARE(list.size(), 3);
    const QVariantMap first = list.at(0).toMap();
    QCOMPARE(first.value("index").toInt(), 0);
    QCOMPARE(first.value("type").toString(), QStringLiteral("insert"));
    // Adjacent insertions of two authors are one run bearing the first.
    QCOMPARE(first.value("author").toString(), QStringLiteral("Kim"));
    QCOMPARE(first.value("text").toString(), QStringLiteral("abc"));
    QCOMPARE(list.at(1).toMap().value("type").toString(), QStringLiteral("delete"));
    // No author in the text: the current author's name, "Unknown" without one.
    QCOMPARE(list.at(1).toMap().value("author").toString(), QStringLiteral("Unknown"));
    QCOMPARE(list.at(2).toMap().value("type").toString(), QStringLiteral("format"));
    QCOMPARE(list.at(2).toMap().value("text").toString(), QStringLiteral("word"));

    BxExtendedCanvas unbound;
    QVERIFY(call(&unbound, "trackedChangeList").toList().isEmpty());
    QCOMPARE(call(&unbound, "trackedChangeIndexAtCursor").toInt(), -1);
}

void TestCanvasTracking::indexAtCursor_data()
{
    // "aa" [ins 2..4) "bb" [del 6..8) "cc"
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("expected");
    QTest::newRow("before the first") << 0 << 0;
    QTest::newRow("at a run's start") << 2 << 0;
    QTest::newRow("at a run's end") << 4 << 0;
    QTest::newRow("between two runs") << 5 << 1;
    QTest::newRow("inside the second") << 7 << 1;
    QTest::newRow("after the last") << 9 << 0;
}

void TestCanvasTracking::indexAtCursor()
{
    QFETCH(int, caret);
    QFETCH(int, expected);
    Fixture f({QString()});
    QTextDocument *doc = f.canvas->textDocument();
    appendMarked(doc, QStringLiteral("aa"), 0);
    appendMarked(doc, QStringLiteral("bb"), 1);
    appendMarked(doc, QStringLiteral("cc"), 0);
    appendMarked(doc, QStringLiteral("dd"), 2);
    appendMarked(doc, QStringLiteral("ee"), 0);
    typeKey(f.canvas, Qt::Key_Home);
    for (int i = 0; i < caret; ++i)
        typeKey(f.canvas, Qt::Key_Right);
    QCOMPARE(f.canvas->cursorOffset(), caret);
    QCOMPARE(call(f.canvas, "trackedChangeIndexAtCursor").toInt(), expected);
}

void TestCanvasTracking::resolveOneChange_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("text");
    QTest::newRow("accept insertion") << 1 << true << QStringLiteral("a NEW b");
    QTest::newRow("reject insertion") << 1 << false << QStringLiteral("a  b");
    QTest::newRow("accept deletion") << 2 << true << QStringLiteral("a  b");
    QTest::newRow("reject deletion") << 2 << false << QStringLiteral("a NEW b");
    QTest::newRow("accept format") << 3 << true << QStringLiteral("a NEW b");
}

void TestCanvasTracking::resolveOneChange()
{
    QFETCH(int, type);
    QFETCH(bool, accept);
    QFETCH(QString, text);
    Fixture f({QString()});
    QTextDocument *doc = f.canvas->textDocument();
    appendMarked(doc, QStringLiteral("a "), 0);
    appendMarked(doc, QStringLiteral("NEW"), type);
    appendMarked(doc, QStringLiteral(" b"), 0);
    appendMarked(doc, QStringLiteral("!"), 1);
    QCOMPARE(call(f.canvas, "trackedChangeList").toList().size(), 2);
    call(f.canvas, "resolveTrackedChangeAt", 0, accept);
    QCOMPARE(f.canvas->currentPlainText(), text + QStringLiteral("!"));
    const QVariantList left = call(f.canvas, "trackedChangeList").toList();
    QCOMPARE(left.size(), 1); // the other change stays
    QCOMPARE(left.at(0).toMap().value("text").toString(), QStringLiteral("!"));
    // One undo step brings the change back.
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("a NEW b!"));
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 3).toInt(), type);
}

void TestCanvasTracking::rejectedFormatChangeTakesBackTheOldFormat()
{
    Fixture f({QString()});
    QTextDocument *doc = f.canvas->textDocument();
    BxCharFormat old;
    old.bold = true;
    old.italic = true;
    old.underline = UnderlineSingle;
    old.strikethrough = true;
    old.fontFamily = QStringLiteral("Noto Serif");
    old.fontSize = 17;
    old.color = QColor(10, 120, 30);
    const QString json = QString::fromUtf8(QJsonDocument(old.toJson()).toJson(QJsonDocument::Compact));
    appendMarked(doc, QStringLiteral("x"), 0);
    appendMarked(doc, QStringLiteral("word"), 3, QStringLiteral("Kim"), json);
    appendMarked(doc, QStringLiteral(" "), 0);
    appendMarked(doc, QStringLiteral("bad"), 3, QStringLiteral("Kim"), QStringLiteral("{not json"));
    call(f.canvas, "resolveTrackedChangeAt", 0, false);
    QTextCursor c(doc);
    c.setPosition(2);
    const QTextCharFormat cf = c.charFormat();
    QCOMPARE(cf.fontWeight(), 700);
    QVERIFY(cf.fontItalic());
    QCOMPARE(cf.underlineStyle(), QTextCharFormat::SingleUnderline);
    QVERIFY(cf.fontStrikeOut());
    QCOMPARE(cf.fontFamilies().toStringList(), QStringList{QStringLiteral("Noto Serif")});
    QCOMPARE(cf.fontPointSize(), 17.0);
    QCOMPARE(cf.foreground().color(), QColor(10, 120, 30));
    QCOMPARE(cf.intProperty(BxProperty::HwpxTrackChangeType), 0);
    // An unreadable previous format still loses its mark, format unchanged.
    call(f.canvas, "resolveTrackedChangeAt", 0, false);
    c.setPosition(8);
    QCOMPARE(c.charFormat().intProperty(BxProperty::HwpxTrackChangeType), 0);
    QVERIFY(c.charFormat().fontWeight() != 700);
    QVERIFY(call(f.canvas, "trackedChangeList").toList().isEmpty());
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("xword bad"));
}

void TestCanvasTracking::refusedWhenReadOnlyOrOutOfRange()
{
    Fixture f({QString()});
    QTextDocument *doc = f.canvas->textDocument();
    appendMarked(doc, QStringLiteral("abc"), 1);
    call(f.canvas, "resolveTrackedChangeAt", 5, false);
    call(f.canvas, "resolveTrackedChangeAt", -1, false);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("abc"));
    f.vm.readOnly = true;
    call(f.canvas, "resolveTrackedChangeAt", 0, false);
    call(f.canvas, "canvasRejectAllChanges");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("abc"));
    f.vm.readOnly = false;
    f.vm.formModeEnabled = true;
    call(f.canvas, "canvasRejectAllChanges");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("abc"));
    f.vm.formModeEnabled = false;
    call(f.canvas, "canvasRejectAllChanges");
    QCOMPARE(f.canvas->currentPlainText(), QString());
}

void TestCanvasTracking::floatEditsUndoAndRedo()
{
    Fixture f({QStringLiteral("text")});
    BxExtendedDocument *doc = f.canvas->textDocument();
    // A float that came with the model: the history starts from a document
    // that already holds it.
    BxFloatingObject pic;
    pic.image = QImage(10, 10, QImage::Format_RGB32);
    pic.width = 40;
    pic.height = 40;
    pic.x = 10;
    doc->floats.append(pic);
    auto *canvas = f.canvas;
    auto commit = [&](double x) { moveFirstFloat(canvas, x); };
    commit(100);
    QCOMPARE(doc->floats.at(0).x, 100.0);
    typeKey(canvas, Qt::Key_End);
    typeKey(canvas, Qt::Key_A, QStringLiteral("a"));
    commit(200);
    QCOMPARE(doc->floats.at(0).x, 200.0);
    call(canvas, "canvasUndo");
    QCOMPARE(doc->floats.at(0).x, 100.0);
    QCOMPARE(canvas->currentPlainText(), QStringLiteral("texta"));
    call(canvas, "canvasUndo");
    QCOMPARE(canvas->currentPlainText(), QStringLiteral("text"));
    QCOMPARE(doc->floats.at(0).x, 100.0);
    call(canvas, "canvasUndo");
    QCOMPARE(doc->floats.at(0).x, 10.0);
    QVERIFY(!call(canvas, "canvasCanUndo").toBool());
    call(canvas, "canvasRedo");
    QCOMPARE(doc->floats.at(0).x, 100.0);
    call(canvas, "canvasRedo");
    call(canvas, "canvasRedo");
    QCOMPARE(doc->floats.at(0).x, 200.0);
    QCOMPARE(canvas->currentPlainText(), QStringLiteral("texta"));
    // A new edit after undo drops the redo tail of the float history too.
    call(canvas, "canvasUndo");
    commit(300);
    QVERIFY(!call(canvas, "canvasCanRedo").toBool());
    call(canvas, "canvasUndo");
    QCOMPARE(doc->floats.at(0).x, 100.0);
}

void TestCanvasTracking::floatHistoryIsCapped()
{
    Fixture f({QStringLiteral("text")});
    BxExtendedDocument *doc = f.canvas->textDocument();
    BxFloatingObject pic;
    pic.width = pic.height = 20;
    doc->floats.append(pic);
    for (int i = 1; i <= 1100; ++i)
        moveFirstFloat(f.canvas, i);
    while (call(f.canvas, "canvasCanUndo").toBool())
        call(f.canvas, "canvasUndo");
    // The oldest states are gone: undoing further leaves the floats where the
    // history ends, never out of range.
    QCOMPARE(doc->floats.size(), 1);
    QVERIFY(doc->floats.at(0).x >= 99.0);
    QVERIFY(doc->floats.at(0).x <= 101.0);
}

void TestCanvasTracking::editGroupsNestAndIgnoreStrayEnds()
{
    Fixture f({QStringLiteral("base")});
    typeKey(f.canvas, Qt::Key_End);
    call(f.canvas, "canvasEndEditGroup"); // without a begin: nothing
    call(f.canvas, "canvasBeginEditGroup");
    call(f.canvas, "canvasInsertText", QStringLiteral(" one"));
    call(f.canvas, "canvasBeginEditGroup");
    call(f.canvas, "canvasInsertText", QStringLiteral(" two"));
    call(f.canvas, "canvasEndEditGroup");
    call(f.canvas, "canvasInsertText", QStringLiteral(" three"));
    call(f.canvas, "canvasEndEditGroup");
    call(f.canvas, "canvasInsertText", QStringLiteral(" four"));
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("base one two three"));
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("base"));
}

void TestCanvasTracking::statisticsCountNestedTablesBreaksAndKinds()
{
    Fixture f({QStringLiteral("one")});
    QTextDocument *doc = f.canvas->textDocument();
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    QTextTable *outer = c.insertTable(1, 2);
    QTextCursor inCell = outer->cellAt(0, 0).firstCursorPosition();
    inCell.insertTable(2, 1); // a table inside a cell
    c.movePosition(QTextCursor::End);
    QTextBlockFormat column;
    column.setProperty(BxProperty::BxColumnBreak, true);
    column.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(column);
    QTextBlockFormat page;
    page.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(page);
    for (int kind : {3, 4, 5, 6, 7}) {
        QTextBlockFormat f;
        f.setProperty(BxProperty::BxBlockKind, kind);
        c.insertBlock(f);
    }
    QTextImageFormat image;
    image.setName(QStringLiteral("a"));
    c.insertImage(image);
    image.setName(QStringLiteral("b"));
    c.insertImage(image);
    const QVariantMap stats = call(f.canvas, "canvasDocumentStats").toMap();
    QCOMPARE(stats.value("tables").toInt(), 2);
    QCOMPARE(stats.value("columnBreaks").toInt(), 1);
    QCOMPARE(stats.value("pageBreaks").toInt(), 1);
    QCOMPARE(stats.value("codeBlocks").toInt(), 1);
    QCOMPARE(stats.value("mathBlocks").toInt(), 1);
    QCOMPARE(stats.value("horizontalRules").toInt(), 1);
    QCOMPARE(stats.value("shapes").toInt(), 1);
    QCOMPARE(stats.value("images").toInt(), 2);
    int blocks = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        ++blocks;
    QCOMPARE(stats.value("blocks").toInt(), blocks);
}

void TestCanvasTracking::rejectedNoteReferenceTakesItsNoteAlong_data()
{
    QTest::addColumn<bool>("all");
    QTest::newRow("one change") << false;
    QTest::newRow("reject all") << true;
}

void TestCanvasTracking::rejectedNoteReferenceTakesItsNoteAlong()
{
    QFETCH(bool, all);
    Fixture f({QStringLiteral("first second")});
    auto insertNoteAt = [&](int position, const QString &text) {
        typeKey(f.canvas, Qt::Key_Home, {}, Qt::ControlModifier);
        for (int i = 0; i < position; ++i)
            typeKey(f.canvas, Qt::Key_Right);
        call(f.canvas, "canvasInsertNote", QStringLiteral("*"), text, QStringLiteral("Footnote"),
             QString(), 1);
    };
    insertNoteAt(12, QStringLiteral("later"));
    insertNoteAt(5, QStringLiteral("pasted"));
    QCOMPARE(f.canvas->currentPlainText(),
             QStringLiteral("first1 second2\n1 pasted\n2 later"));
    // The first note came in as a tracked paste: its reference and its note
    // paragraph are tracked insertions.
    QTextDocument *doc = f.canvas->textDocument();
    QTextCharFormat inserted;
    inserted.setProperty(BxProperty::HwpxTrackChangeType, 1);
    QTextCursor c(doc);
    c.setPosition(5);
    c.setPosition(6, QTextCursor::KeepAnchor);
    c.mergeCharFormat(inserted);
    QTextBlock note = doc->begin().next();
    c.setPosition(note.position());
    c.setPosition(note.position() + note.length() - 1, QTextCursor::KeepAnchor);
    c.mergeCharFormat(inserted);
    QTextBlockFormat tracked;
    tracked.setProperty(BxProperty::BxTrackedNoteBlock, true);
    c.mergeBlockFormat(tracked);
    if (all)
        call(f.canvas, "canvasRejectAllChanges");
    else
        call(f.canvas, "resolveTrackedChangeAt", 0, false);
    // The reference and its note are gone and the other note is number 1.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("first second1\n1 later"));
}

QTEST_MAIN(TestCanvasTracking)
#include "tst_canvastracking.moc"
