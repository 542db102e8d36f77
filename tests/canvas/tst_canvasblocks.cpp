// Block insertions on the canvas: special paragraphs at the caret and whole
// blocks given as document JSON, driven by name as the view model drives them.

#include "bxcanvastestsupport.h"

#include "canvas/bxextendedcanvas_p.h"
#include "text/bxextendeddocument.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>

using brixo::Pennix::BxExtendedCanvasTestAccess;

namespace {

// Returns a reference, so setPosition() or movePosition() on the result moves the canvas's own
// cursor and not a copy of it. No key or mouse event is involved.
QTextCursor &caret(BxExtendedCanvas *canvas)
{
    return BxExtendedCanvasTestAccess::d(canvas)->cursor;
}

// Builds the document JSON that the block insertions take. The alignment goes on the first block
// alone, so blocksJson({"new A", "new B"}, 1) asks for centring on "new A". The tests use 1 for
// centred and 2 for right. At least one paragraph is needed, because front() on an empty block
// list is undefined.
QByteArray blocksJson(const QStringList &paragraphs, int alignment = 0)
{
    BxDocument doc = makeDocument(paragraphs);
    if (auto *p = dynamic_cast<BxParagraph *>(doc.section(0)->blocks.front().get()))
        p->paraFormat->alignment = alignment;
    return doc.toJsonBytes(QJsonDocument::Compact);
}

// Walks the blocks in document order and keeps the empty ones, so a rule or break shows up as ""
// and its place in the list can be checked.
QStringList blockTexts(BxExtendedCanvas *canvas)
{
    QStringList out;
    for (QTextBlock b = canvas->textDocument()->begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// Reads the model and not the text document, so it shows canvas edits only once they have been
// written back. Blocks of section 0 that are not paragraphs are skipped.
QString modelText(const BxDocument &doc)
{
    QStringList out;
    for (const auto &block : doc.section(0)->blocks) {
        if (auto *p = dynamic_cast<BxParagraph *>(block.get()))
            out << p->plainText();
    }
    return out.join(QLatin1Char('\n'));
}

// The indices count sections and blocks of the model, both from 0.
QVariantMap bookmark(int section, int block, const QString &name)
{
    return {{"section", section}, {"block", block}, {"name", name}};
}

} // namespace

// Each test function builds its own Fixture, so none depends on what another left behind. A
// function with a _data partner runs once for each row of that partner.
class TestCanvasBlocks : public QObject
{
    Q_OBJECT

private slots:
    void codeBlockAfterTheCaretParagraph();
    void equationKeepsItsLines();
    void breaksAndRules_data();
    void breaksAndRules();
    void pageBreakLeavesATableAtTheEnd();
    void insertedBreakBringsTheCaretIntoView_data();
    void insertedBreakBringsTheCaretIntoView();
    void lockedDocumentsRefuse();
    void insertBlocksAfterCaret();
    void insertBlocksLeaveTables();
    void replaceBlocksInRange();
    void bookmarksOnModelBlocks();
    void insertionsSurviveTheWriteBack();
};

void TestCanvasBlocks::codeBlockAfterTheCaretParagraph()
{
    Fixture f({QStringLiteral("hello world"), QStringLiteral("next")});
    // Position 5 is in the middle of "hello world". The code block must still land after the whole
    // paragraph, which is not split.
    caret(f.canvas).setPosition(5);
    QSignalSpy modified(f.canvas, &BxExtendedCanvas::contentModified);
    QVERIFY(call(f.canvas, "canvasInsertCodeBlock", QStringLiteral("cpp")).toBool());
    // The spy was set up before the call, so this proves that the whole insertion reports a single
    // change.
    QCOMPARE(modified.size(), 1);
    QCOMPARE(blockTexts(f.canvas), QStringList({"hello world", "", "next"}));
    const QTextBlock code = f.canvas->textDocument()->findBlockByNumber(1);
    QCOMPARE(caret(f.canvas).block(), code);
    const QTextBlockFormat fmt = code.blockFormat();
    QCOMPARE(fmt.intProperty(BxProperty::BxBlockKind), 3);
    QCOMPARE(fmt.stringProperty(BxProperty::BxCodeLanguage), QStringLiteral("cpp"));
    QCOMPARE(fmt.background().color(), QColor(245, 245, 245));
    QCOMPARE(fmt.leftMargin(), 12.0);
    QCOMPARE(fmt.topMargin(), 6.0);
    // The new block is still empty, so its font can only be read from the caret's character
    // format, the one that typed text will take.
    QCOMPARE(caret(f.canvas).charFormat().fontFamilies().toStringList().first(),
             QStringLiteral("JetBrains Mono"));
    // One undo must take the block away again, text and formatting together.
    call(f.canvas, "canvasUndo");
    QCOMPARE(blockTexts(f.canvas), QStringList({"hello world", "next"}));
}

void TestCanvasBlocks::equationKeepsItsLines()
{
    Fixture f({QStringLiteral("text")});
    // An empty formula is refused. The block count at the end of the test also shows that this
    // call left nothing behind.
    QVERIFY(!call(f.canvas, "canvasInsertMath", QString()).toBool());
    QVERIFY(call(f.canvas, "canvasInsertMath", QStringLiteral("a+b\n=c")).toBool());
    // The caret leaves the equation for a text paragraph after it.
    const QTextBlock after = caret(f.canvas).block();
    // intProperty() gives 0 for a property that is not set, so this holds for a plain paragraph
    // without any kind.
    QCOMPARE(after.blockFormat().intProperty(BxProperty::BxBlockKind), 0);
    QCOMPARE(after.text(), QString());
    const QTextBlock math = after.previous();
    // The line feed becomes a line separator in the displayed text, which keeps both lines in one
    // block. The stored LaTeX keeps its "\n" as given.
    QCOMPARE(math.text(), QStringLiteral("a+b") + QChar::LineSeparator + QStringLiteral("=c"));
    QCOMPARE(math.blockFormat().intProperty(BxProperty::BxBlockKind), 4);
    QCOMPARE(math.blockFormat().stringProperty(BxProperty::BxMathLatex), QStringLiteral("a+b\n=c"));
    // The three blocks are "text", the equation and the empty paragraph that holds the caret.
    QCOMPARE(f.canvas->textDocument()->blockCount(), 3);
}

void TestCanvasBlocks::breaksAndRules_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("columnBreak");
    // A kind of -1 means that the mark must carry no block kind at all. The column break is told
    // apart by its BxColumnBreak property instead.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("statsKey");
    QTest::newRow("page break") << "canvasInsertPageBreak" << false << 6 << "pageBreaks";
    QTest::newRow("column break") << "canvasInsertPageBreak" << true << -1 << "columnBreaks";
    QTest::newRow("rule") << "canvasInsertHorizontalRule" << false << 5 << "horizontalRules";
}

void TestCanvasBlocks::breaksAndRules()
{
    QFETCH(QString, op);
    QFETCH(bool, columnBreak);
    QFETCH(int, kind);
    QFETCH(QString, statsKey);
    Fixture f({QStringLiteral("text")});
    // The byte array has to stay alive in a local, since constData() points into it while the call
    // runs.
    const QByteArray name = op.toLatin1();
    // The rule takes no argument and the break takes one, so the two need different calls.
    const bool done = op == QLatin1String("canvasInsertPageBreak")
        ? call(f.canvas, name.constData(), columnBreak).toBool()
        : call(f.canvas, name.constData()).toBool();
    QVERIFY(done);
    // The mark, then an empty paragraph that holds the caret.
    QCOMPARE(blockTexts(f.canvas), QStringList({"text", "", ""}));
    QCOMPARE(caret(f.canvas).blockNumber(), 2);
    const QTextBlockFormat mark = f.canvas->textDocument()->findBlockByNumber(1).blockFormat();
    // hasProperty() is needed here because intProperty() would return 0 for a missing kind as well
    // as for a stored 0.
    QCOMPARE(mark.hasProperty(BxProperty::BxBlockKind), kind >= 0);
    if (kind >= 0)
        QCOMPARE(mark.intProperty(BxProperty::BxBlockKind), kind);
    QCOMPARE(mark.boolProperty(BxProperty::BxColumnBreak), columnBreak);
    // Qt's own page break policy belongs to the page break alone; the column break and the rule
    // must not set it.
    QCOMPARE(bool(mark.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore), kind == 6);
    const QVariantMap stats = call(f.canvas, "canvasDocumentStats").toMap();
    QCOMPARE(stats.value(statsKey).toInt(), 1);
    // A column break must not be counted as a page break as well.
    if (columnBreak)
        QCOMPARE(stats.value("pageBreaks").toInt(), 0);
}

void TestCanvasBlocks::insertedBreakBringsTheCaretIntoView_data()
{
    QTest::addColumn<QString>("op");
    QTest::newRow("page break") << "canvasInsertPageBreak";
    QTest::newRow("rule") << "canvasInsertHorizontalRule";
}

// Called by name as the ribbon's command does: no key press follows that
// would scroll, so the insertion itself must bring the caret into view.
void TestCanvasBlocks::insertedBreakBringsTheCaretIntoView()
{
    QFETCH(QString, op);
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("line %1").arg(i);
    Fixture f(lines);
    // Moving the cursor directly does not scroll, as the next check confirms. The view therefore
    // starts at the top with the caret at the end of 60 lines.
    caret(f.canvas).movePosition(QTextCursor::End);
    QCOMPARE(f.canvas->scrollY(), 0.0);
    const QByteArray name = op.toLatin1();
    for (int i = 0; i < 2; ++i) {
        QVERIFY(op == QLatin1String("canvasInsertPageBreak") ? call(f.canvas, name.constData(), false).toBool()
                                                              : call(f.canvas, name.constData()).toBool());
    }
    // The rectangle is compared with 0 and the canvas height, so it must lie wholly inside the
    // view from top to bottom. A null rectangle counts as not shown.
    auto caretShown = [&f]() {
        const QRectF rect = call(f.canvas, "canvasCaretScreenRect").toRectF();
        return !rect.isNull() && rect.top() >= 0 && rect.bottom() <= f.canvas->height();
    };
    // Polls for up to ten seconds, so the scroll need not be finished when the insertion returns.
    QTRY_VERIFY_WITH_TIMEOUT(caretShown(), 10000);
    // Rules out a pass in which the text simply fitted the view and nothing had to scroll.
    QVERIFY(f.canvas->scrollY() > 0);
}

void TestCanvasBlocks::pageBreakLeavesATableAtTheEnd()
{
    Fixture f({QStringLiteral("text")});
    caret(f.canvas).movePosition(QTextCursor::End);
    call(f.canvas, "canvasInsertTable", 2, 2);
    // The table ends the document: nothing but its trailing paragraph.
    QVERIFY(caret(f.canvas).currentTable());
    // The caret is in a table cell at this point. The break has to go below the table, and the
    // caret has to leave the cell with it.
    QVERIFY(call(f.canvas, "canvasInsertPageBreak", false).toBool());
    QVERIFY(!caret(f.canvas).currentTable());
    const QTextBlock after = caret(f.canvas).block();
    QCOMPARE(after.text(), QString());
    QCOMPARE(after.previous().blockFormat().intProperty(BxProperty::BxBlockKind), 6);
    QVERIFY(!QTextCursor(after.previous()).currentTable());
    // The caret's paragraph is the last block, so no spare paragraph is left below it.
    QVERIFY(!after.next().isValid());
}

void TestCanvasBlocks::lockedDocumentsRefuse()
{
    Fixture f({QStringLiteral("plain field")});
    QTextCursor field(f.canvas->textDocument());
    // Positions 6 to 11 cover the word "field", which becomes the form field. "plain " stays
    // outside it.
    field.setPosition(6);
    field.setPosition(11, QTextCursor::KeepAnchor);
    QTextCharFormat kind;
    kind.setProperty(BxProperty::BxFormFieldKind, 1);
    field.mergeCharFormat(kind);
    f.vm.formModeEnabled = true;
    // The spy stays connected through both modes. The zero at the end shows that none of these
    // refusals emits editRefused.
    QSignalSpy refused(f.canvas, &BxExtendedCanvas::editRefused);
    caret(f.canvas).setPosition(3);
    call(f.canvas, "canvasInsertText", QStringLiteral("X"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("plain field"));
    // Position 8 lies between "fi" and "eld", inside the field, so typing is accepted and gives
    // "fiXeld".
    caret(f.canvas).setPosition(8);
    call(f.canvas, "canvasInsertText", QStringLiteral("X"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("plain fiXeld"));
    // Block insertions refuse in form mode wherever the caret is.
    QVERIFY(!call(f.canvas, "canvasInsertHorizontalRule").toBool());
    QVERIFY(!call(f.canvas, "canvasInsertCodeBlock", QString()).toBool());
    QVERIFY(!call(f.canvas, "canvasInsertBlocksAfterCaret", blocksJson({"x"}), QVariantList())
                 .toBool());
    // Form mode is switched off first, so that read-only mode alone accounts for the refusals
    // below.
    f.vm.formModeEnabled = false;
    f.vm.readOnly = true;
    QVERIFY(!call(f.canvas, "canvasInsertPageBreak", true).toBool());
    call(f.canvas, "canvasInsertText", QStringLiteral("Y"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("plain fiXeld"));
    QCOMPARE(refused.size(), 0);
}

void TestCanvasBlocks::insertBlocksAfterCaret()
{
    Fixture f({QStringLiteral("one"), QStringLiteral("two")});
    caret(f.canvas).setPosition(1);
    // Empty bytes and malformed JSON both return false and must leave the text as it was.
    QVERIFY(!call(f.canvas, "canvasInsertBlocksAfterCaret", QByteArray(), QVariantList()).toBool());
    QVERIFY(!call(f.canvas, "canvasInsertBlocksAfterCaret", QByteArray("{not json"), QVariantList())
                 .toBool());
    QCOMPARE(blockTexts(f.canvas), QStringList({"one", "two"}));
    QVERIFY(call(f.canvas, "canvasInsertBlocksAfterCaret", blocksJson({"new A", "new B"}, 1),
                 QVariantList())
                .toBool());
    QCOMPARE(blockTexts(f.canvas), QStringList({"one", "new A", "new B", "two"}));
    const QTextBlock first = f.canvas->textDocument()->findBlockByNumber(1);
    // The mask drops the vertical alignment bits, so only the horizontal part is compared.
    QCOMPARE(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The JSON describes a whole document with a section of its own, yet its first block must
    // arrive without a section id.
    QVERIFY(!first.blockFormat().hasProperty(BxProperty::HwpxSectionId));
    call(f.canvas, "canvasUndo");
    QCOMPARE(blockTexts(f.canvas), QStringList({"one", "two"}));
}

void TestCanvasBlocks::insertBlocksLeaveTables()
{
    Fixture f({QStringLiteral("one")});
    caret(f.canvas).movePosition(QTextCursor::End);
    call(f.canvas, "canvasInsertTable", 1, 2);
    QVERIFY(caret(f.canvas).currentTable());
    QVERIFY(call(f.canvas, "canvasInsertBlocksAfterCaret", blocksJson({"after"}), QVariantList())
                .toBool());
    // The inserted block is the very last one, so it comes after the table and no empty paragraph
    // follows it.
    const QTextBlock inserted = f.canvas->textDocument()->lastBlock();
    QCOMPARE(inserted.text(), QStringLiteral("after"));
    QVERIFY(!QTextCursor(inserted).currentTable());
}

void TestCanvasBlocks::replaceBlocksInRange()
{
    Fixture f({QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two")});
    emit f.vm.aboutToSave(); // the model's block starts, as the view model reads them
    const QByteArray json = blocksJson({"ONE", "ONE more"}, 2);
    // The numbers are section, first block and last block, with the last one included. Here block
    // 3 is past the end of a three-block document. The next calls try a missing section, a range
    // that ends before it starts, and a negative start. Each is refused without touching the text.
    QVERIFY(!call(f.canvas, "canvasReplaceBlocksInRange", 0, 0, 3, json, QVariantList()).toBool());
    QVERIFY(!call(f.canvas, "canvasReplaceBlocksInRange", 1, 0, 0, json, QVariantList()).toBool());
    QVERIFY(!call(f.canvas, "canvasReplaceBlocksInRange", 0, 2, 1, json, QVariantList()).toBool());
    QVERIFY(!call(f.canvas, "canvasReplaceBlocksInRange", 0, -1, 1, json, QVariantList()).toBool());
    QCOMPARE(blockTexts(f.canvas), QStringList({"zero", "one", "two"}));
    // The range 1 to 1 is the single block "one", which is replaced by two blocks.
    QVERIFY(call(f.canvas, "canvasReplaceBlocksInRange", 0, 1, 1, json, QVariantList()).toBool());
    QCOMPARE(blockTexts(f.canvas), QStringList({"zero", "ONE", "ONE more", "two"}));
    const QTextBlock first = f.canvas->textDocument()->findBlockByNumber(1);
    QCOMPARE(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The written-back model holds the replacement.
    emit f.vm.aboutToSave();
    QCOMPARE(modelText(f.model), QStringLiteral("zero\nONE\nONE more\ntwo"));
    // The same range that was refused above is valid now: the document has four blocks after the
    // replacement, so 0 to 3 covers all of them.
    QVERIFY(call(f.canvas, "canvasReplaceBlocksInRange", 0, 0, 3, blocksJson({"all"}),
                 QVariantList())
                .toBool());
    QCOMPARE(blockTexts(f.canvas), QStringList({"all"}));
}

void TestCanvasBlocks::bookmarksOnModelBlocks()
{
    Fixture f({QStringLiteral("zero"), QString(), QStringLiteral("two")});
    emit f.vm.aboutToSave();
    // Only "B0" and "B2" can take hold. Block 1 is empty and has no character to carry a name,
    // block 2 already has one when "Again" comes, section 3 does not exist, and the last name is
    // empty.
    const QVariantList marks{bookmark(0, 0, "B0"), bookmark(0, 1, "Empty"), bookmark(0, 2, "B2"),
                             bookmark(0, 2, "Again"), bookmark(3, 0, "Nowhere"),
                             bookmark(0, 0, QString())};
    QVERIFY(call(f.canvas, "canvasInsertBlocksAfterCaret", blocksJson({"x"}), marks).toBool());
    BxExtendedDocument *doc = f.canvas->textDocument();
    auto nameAt = [&](int block) {
        QTextCursor c(doc->findBlockByNumber(block));
        // charFormat() reports the character before the cursor, so the cursor moves one step to
        // read the format of the block's first character.
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        return c.charFormat().stringProperty(BxProperty::BxBookmarkName);
    };
    QCOMPARE(nameAt(0), QStringLiteral("B0"));
    // The bookmark indices refer to the blocks before the insertion. The inserted "x" can shift
    // later blocks, so "two" is looked up by its text.
    const int twoBlock = int(blockTexts(f.canvas).indexOf(QStringLiteral("two")));
    QCOMPARE(nameAt(twoBlock), QStringLiteral("B2")); // the first name wins
    QCOMPARE(BxExtendedCanvasTestAccess::d(f.canvas)->bookmarks.size(), 2);
    QCOMPARE(BxExtendedCanvasTestAccess::d(f.canvas)->bookmarks.value("B2").position(),
             doc->findBlockByNumber(twoBlock).position());
}

void TestCanvasBlocks::insertionsSurviveTheWriteBack()
{
    Fixture f({QStringLiteral("start")});
    caret(f.canvas).movePosition(QTextCursor::End);
    // The order matters from here on, because each insertion starts from where the previous one
    // left the caret. "print(1)" goes into the code block and "cell" into the table.
    QVERIFY(call(f.canvas, "canvasInsertHorizontalRule").toBool());
    QVERIFY(call(f.canvas, "canvasInsertMath", QStringLiteral("x^2")).toBool());
    QVERIFY(call(f.canvas, "canvasInsertCodeBlock", QStringLiteral("python")).toBool());
    call(f.canvas, "canvasInsertText", QStringLiteral("print(1)"));
    QVERIFY(call(f.canvas, "canvasInsertPageBreak", false).toBool());
    QVERIFY(call(f.canvas, "canvasInsertShape", 1, 40.0, 20.0).toBool());
    call(f.canvas, "canvasInsertTable", 2, 2);
    call(f.canvas, "canvasInsertText", QStringLiteral("cell"));
    const QVariantMap before = call(f.canvas, "canvasDocumentStats").toMap();
    // The write-back must come before the rebuild, which takes its content from the model. What is
    // counted afterwards has therefore passed through the model.
    emit f.vm.aboutToSave();
    f.canvas->rebuildFromModelAuthoritative();
    const QVariantMap after = call(f.canvas, "canvasDocumentStats").toMap();
    for (const char *key : {"tables", "codeBlocks", "mathBlocks", "horizontalRules", "shapes",
                            "pageBreaks"})
        QVERIFY2(after.value(key).toInt() == before.value(key).toInt(), key);
    // Equal counts would also pass if both were 0, so the table is checked against a fixed number
    // too.
    QCOMPARE(after.value("tables").toInt(), 1);
    QVERIFY(f.canvas->currentPlainText().contains(QStringLiteral("print(1)")));
    QVERIFY(f.canvas->currentPlainText().contains(QStringLiteral("cell")));
    // A moved and resized shape keeps its place and size through the write-back.
    int shapeBlock = -1;
    for (QTextBlock b = f.canvas->textDocument()->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().intProperty(BxProperty::BxBlockKind) == 7)
            shapeBlock = b.blockNumber();
    }
    QVERIFY(shapeBlock >= 0);
    QVERIFY(call(f.canvas, "canvasMoveShapeAtBlock", shapeBlock, 15.0, 25.0).toBool());
    // The resize follows the move and must leave x and y alone: the final JSON has to hold 15 and
    // 25 along with 70 and 35.
    QVERIFY(call(f.canvas, "canvasResizeShapeAtBlock", shapeBlock, 70.0, 35.0).toBool());
    emit f.vm.aboutToSave();
    f.canvas->rebuildFromModelAuthoritative();
    // The block number found before the second rebuild is used again, so the shape must also keep
    // its place among the blocks.
    const QTextBlockFormat shape =
        f.canvas->textDocument()->findBlockByNumber(shapeBlock).blockFormat();
    QCOMPARE(shape.intProperty(BxProperty::BxBlockKind), 7);
    const QJsonObject json =
        QJsonDocument::fromJson(shape.stringProperty(BxProperty::BxShapeGroupJson).toUtf8()).object();
    QCOMPARE(json.value("kind").toString(), QStringLiteral("ellipse"));
    QCOMPARE(json.value("x").toDouble(), 15.0);
    QCOMPARE(json.value("y").toDouble(), 25.0);
    QCOMPARE(json.value("width").toDouble(), 70.0);
    QCOMPARE(json.value("height").toDouble(), 35.0);
}

// Supplies main() for the test program. The moc file is included after it because the Q_OBJECT
// class is declared in a source file and not in a header.
QTEST_MAIN(TestCanvasBlocks)
#include "tst_canvasblocks.moc"
