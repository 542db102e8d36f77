// Footnotes and endnotes, the clipboard and deletion of the canvas, driven by
// name and through the system clipboard as the view model and the keyboard
// drive them.

#include "bxcanvasfixture.h"

#include "doc/bxtrackchangesmanager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>

namespace {

// Clipboard format under which a copy carries the notes its references point to: a compact JSON
// array with an href and an html entry for each note.
const QString kNotesMime = QStringLiteral("application/x-brixo-notes");

// Each note kind's references in the body as "label:id", in document order.
QStringList references(QTextDocument *doc)
{
    // A reference is an anchor whose href starts with '#'. mid(4) drops the four characters before
    // the id, so the text "9" with href "#fn-5" gives "9:5". That shows the visible label, which
    // changes with order, beside the id, which stays with the note.
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // A fragment is a run of text in one format, so a label of several characters such as
            // "ii" counts once. Two references to one note need other text between them to be
            // listed apart.
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isAnchor() && f.anchorHref().startsWith(QLatin1Char('#')))
                out << it.fragment().text() + QLatin1Char(':') + f.anchorHref().mid(4);
        }
    return out;
}

// Text of the paragraphs in the given style, in document order. The style property alone decides,
// so a rule or a note that has lost its reference is listed too.
QStringList noteParagraphs(QTextDocument *doc, const QString &style = QStringLiteral("Footnote"))
{
    // Walking the blocks from begin() also visits those inside table cells.
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().stringProperty(BxProperty::BxStyleName) == style)
            out << b.text();
    return out;
}

// Inserts a note at the caret through the canvas's named method. The label offered is "*", so a
// result such as "1" shows that the canvas numbered the note itself. With start at 0 the "*" is
// kept.
void insertNote(BxExtendedCanvas *canvas, const QString &text,
                const QString &style = QStringLiteral("Footnote"), const QString &format = {},
                int start = 1)
{
    call(canvas, "canvasInsertNote", QStringLiteral("*"), text, style, format, start);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like a test plus "_data" supplies its
// rows, so the two names must stay in step. Each test builds its own fixture, but the system
// clipboard is shared by the whole process, so tests that read it fill or clear it first.
class TestCanvasNotes : public QObject
{
    Q_OBJECT

private slots:
    void firstFootnote();
    void noteBeforeAnotherTakesItsNumber();
    void givenLabelWithoutNumbering();
    void deletingAReferenceRemovesItsNote_data();
    void deletingAReferenceRemovesItsNote();
    void ruleParagraphIsNoNote();
    void referencesToOneNoteShareTheLabel();
    void orphanThatStartsTheDocumentStays();
    void goToNextNoteWraps();
    void copyAndPasteCarryNotes();
    void copyWithTheNoteParagraphCarriesNoNotes();
    void trackedNotePasteResolves_data();
    void trackedNotePasteResolves();
    void copyCutAndPasteForms();
    void pastePrefersPictureOnlyWithoutWords();
    void trackedCutAndBackspace();
    void deletionStopsAtTables();
    void pasteInFormMode();
    void wordsStartedByTheProgramTakeTheFace_data();
    void wordsStartedByTheProgramTakeTheFace();
};

void TestCanvasNotes::firstFootnote()
{
    // Offset 4 lies between "body" and the space, so the reference goes in front of the space and
    // the note becomes a new last paragraph.
    Fixture f({QStringLiteral("body text")});
    selectRange(f.canvas, 4);
    call(f.canvas, "canvasInsertNote", QStringLiteral("x"), QStringLiteral("the note"),
         QStringLiteral("Footnote"));
    // Without a start number the label given is used as it is.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("bodyx text\nx the note"));
    call(f.canvas, "canvasUndo");
    // The spy starts after the undo, so it counts the signals of the second insertion alone.
    QSignalSpy modified(f.canvas, &BxExtendedCanvas::contentModified);
    insertNote(f.canvas, QStringLiteral("the note"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("body1 text\n1 the note"));
    // The caret ends behind the one-character reference: 4 + 1 = 5.
    QCOMPARE(f.canvas->cursorOffset(), 5);
    QCOMPARE(references(f.canvas->textDocument()), QStringList{"1:1"});
    // 1 is the value of QTextCharFormat::AlignSuperScript, here for the reference at offset 4.
    QCOMPARE(call(f.canvas, "charVerticalAlignAt", 4).toInt(), 1);
    const QTextBlock note = f.canvas->textDocument()->lastBlock();
    QCOMPARE(note.begin().fragment().charFormat().verticalAlignment(),
             QTextCharFormat::AlignSuperScript);
    // In "1 the note" the number and the space take offsets 0 and 1, so 3 is inside the words. It
    // is their size that is checked, not that of the raised number.
    QCOMPARE(call(f.canvas, "charFormatSummaryAt", note.position() + 3).toMap().value("fontSize")
                 .toDouble(),
             8.0);
    // Reference, note paragraph and numbering are several edits of the document but must be
    // announced as one change.
    QCOMPARE(modified.count(), 1);
    // One undo step takes the whole insertion back.
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("body text"));
}

void TestCanvasNotes::noteBeforeAnotherTakesItsNumber()
{
    Fixture f({QStringLiteral("first second")});
    // The later note goes in first and gets id 1, at the end of the 12 characters. The one then
    // put at offset 5 gets id 2 but label 1: labels follow the order in the text, ids the order of
    // insertion. The note paragraphs are sorted and relabelled to match.
    selectRange(f.canvas, 12);
    insertNote(f.canvas, QStringLiteral("later"));
    selectRange(f.canvas, 5);
    insertNote(f.canvas, QStringLiteral("earlier"));
    QCOMPARE(references(f.canvas->textDocument()), (QStringList{"1:2", "2:1"}));
    QCOMPARE(noteParagraphs(f.canvas->textDocument()),
             (QStringList{"1 earlier", "2 later"}));
}

void TestCanvasNotes::givenLabelWithoutNumbering()
{
    Fixture f({QStringLiteral("a b")});
    selectRange(f.canvas, 3);
    insertNote(f.canvas, QStringLiteral("one"));
    selectRange(f.canvas, 1);
    // Start 0 turns numbering off for this note. It keeps "*" and takes id 2, and the note behind
    // it stays "1" because a starred note uses up no number.
    insertNote(f.canvas, QStringLiteral("star"), QStringLiteral("Footnote"), {}, 0);
    QCOMPARE(references(f.canvas->textDocument()), (QStringList{"*:2", "1:1"}));
}

void TestCanvasNotes::deletingAReferenceRemovesItsNote_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("left");
    // The rows hold what is left once "one" is gone: the other notes move up a number, in the
    // format of their kind.
    QTest::newRow("footnotes") << "Footnote" << QStringList{"1 two", "2 three"};
    QTest::newRow("endnotes") << "Endnote" << QStringList{"i two", "ii three"};
}

void TestCanvasNotes::deletingAReferenceRemovesItsNote()
{
    QFETCH(QString, style);
    QFETCH(QStringList, left);
    Fixture f({QStringLiteral("abc")});
    // Inserting from the back keeps the offsets 2 and 1 valid, since each new reference lands
    // behind the places still to come.
    for (int i = 3; i >= 1; --i) {
        selectRange(f.canvas, i);
        insertNote(f.canvas, QStringList{"one", "two", "three"}.at(i - 1), style,
                   style == QLatin1String("Endnote") ? QStringLiteral("lowerRoman") : QString());
    }
    // a¹b²c³: cut the first reference with the letter before it.
    selectRange(f.canvas, 0, 2);
    f.vm.canvasEditRequested(QStringLiteral("cut"), {});
    QCOMPARE(noteParagraphs(f.canvas->textDocument(), style), left);
    QCOMPARE(references(f.canvas->textDocument()).size(), 2);
    // The first reference must show the same label as the first note left, "1" or "i", so both
    // ends were renumbered.
    QCOMPARE(references(f.canvas->textDocument()).first().section(':', 0, 0),
             left.first().section(' ', 0, 0));
    // Delete the next one with the key.
    selectRange(f.canvas, 2);
    typeKey(f.canvas, Qt::Key_Backspace);
    QCOMPARE(noteParagraphs(f.canvas->textDocument(), style).size(), 1);
}

// A paragraph can have the footnote style without being a note, such as a line of box-drawing
// characters above the notes. It must neither take a number nor be relabelled, and the first real
// note goes below it as "1".
void TestCanvasNotes::ruleParagraphIsNoNote()
{
    Fixture f({QStringLiteral("text")});
    QTextCursor c(f.canvas->textDocument());
    c.movePosition(QTextCursor::End);
    QTextBlockFormat rule;
    rule.setProperty(BxProperty::BxStyleName, QStringLiteral("Footnote"));
    c.insertBlock(rule);
    c.insertText(QString(4, QChar(0x2550)));
    selectRange(f.canvas, 2);
    insertNote(f.canvas, QStringLiteral("note"));
    QCOMPARE(noteParagraphs(f.canvas->textDocument()),
             (QStringList{QString(4, QChar(0x2550)), "1 note"}));
}

void TestCanvasNotes::referencesToOneNoteShareTheLabel()
{
    // The paragraphs are built by hand as "a9b7c" and "9 x", with two references to id 5 whose
    // labels disagree. Inserting another note makes the canvas renumber them all.
    Fixture f({QString()});
    QTextCursor c(f.canvas->textDocument());
    QTextCharFormat ref;
    ref.setAnchor(true);
    ref.setAnchorHref(QStringLiteral("#fn-5"));
    ref.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("a"), QTextCharFormat());
    c.insertText(QStringLiteral("9"), ref);
    c.insertText(QStringLiteral("b"), QTextCharFormat());
    c.insertText(QStringLiteral("7"), ref);
    c.insertText(QStringLiteral("c"), QTextCharFormat());
    QTextBlockFormat note;
    note.setProperty(BxProperty::BxStyleName, QStringLiteral("Footnote"));
    // The raised run at the start of the paragraph is its number, in the same form that a note
    // inserted by the canvas has.
    QTextCharFormat head;
    head.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertBlock(note, QTextCharFormat());
    c.insertText(QStringLiteral("9"), head);
    c.insertText(QStringLiteral(" x"), QTextCharFormat());
    // Offset 5 is the end of "a9b7c". The new note gets id 6, above the 5 in use, and label 2,
    // because both references to id 5 share label 1.
    selectRange(f.canvas, 5);
    insertNote(f.canvas, QStringLiteral("new"));
    QCOMPARE(references(f.canvas->textDocument()), (QStringList{"1:5", "1:5", "2:6"}));
    QCOMPARE(noteParagraphs(f.canvas->textDocument()), (QStringList{"1 x", "2 new"}));
}

void TestCanvasNotes::orphanThatStartsTheDocumentStays()
{
    // The first paragraph is turned into the note "1 n" and the second into "xy1", whose last
    // character refers to it. The note thus stands before its reference, at the very start of the
    // document.
    Fixture f({QStringLiteral("n"), QStringLiteral("xy")});
    QTextCursor c(f.canvas->textDocument());
    QTextBlockFormat note;
    note.setProperty(BxProperty::BxStyleName, QStringLiteral("Footnote"));
    c.setBlockFormat(note);
    QTextCharFormat head;
    head.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("1 "), head);
    c.movePosition(QTextCursor::End);
    QTextCharFormat ref;
    ref.setAnchor(true);
    ref.setAnchorHref(QStringLiteral("#fn-1"));
    c.insertText(QStringLiteral("1"), ref);
    // "1 n" takes offsets 0 to 2, the paragraph break 3 and "xy1" 4 to 6, so 7 is behind the
    // reference. Backspace removes the reference, while the note paragraph stays because it opens
    // the document.
    selectRange(f.canvas, 7);
    typeKey(f.canvas, Qt::Key_Backspace);
    QVERIFY(references(f.canvas->textDocument()).isEmpty());
    QCOMPARE(noteParagraphs(f.canvas->textDocument()), QStringList{"1 n"});
}

void TestCanvasNotes::goToNextNoteWraps()
{
    Fixture f({QStringLiteral("ab")});
    // With no notes there is nowhere to go, and the call returns false.
    QVERIFY(!call(f.canvas, "canvasGoToNextNote", QStringLiteral("Footnote")).toBool());
    selectRange(f.canvas, 1);
    insertNote(f.canvas, QStringLiteral("x"));
    // The first paragraph now reads "a1b", so offset 3 is its end and the second reference follows
    // the "b".
    selectRange(f.canvas, 3);
    insertNote(f.canvas, QStringLiteral("y"));
    selectRange(f.canvas, 0);
    QVERIFY(call(f.canvas, "canvasGoToNextNote", QStringLiteral("Footnote")).toBool());
    const int first = f.canvas->cursorOffset();
    QVERIFY(call(f.canvas, "canvasGoToNextNote", QStringLiteral("Footnote")).toBool());
    QVERIFY(f.canvas->cursorOffset() > first);
    // From the last reference the search starts again at the top and lands exactly where the first
    // call did.
    QVERIFY(call(f.canvas, "canvasGoToNextNote", QStringLiteral("Footnote")).toBool());
    QCOMPARE(f.canvas->cursorOffset(), first);
    // An empty style name finds nothing, although the document has two notes.
    QVERIFY(!call(f.canvas, "canvasGoToNextNote", QString()).toBool());
}

void TestCanvasNotes::copyAndPasteCarryNotes()
{
    Fixture f({QStringLiteral("alpha beta"), QStringLiteral("gamma")});
    selectRange(f.canvas, 5);
    insertNote(f.canvas, QStringLiteral("on alpha"));
    // Copy "alpha¹" without its note paragraph.
    selectRange(f.canvas, 0, 6);
    f.vm.canvasEditRequested(QStringLiteral("copy"), {});
    // The mime data belongs to the clipboard and may go when its contents change, so it is read
    // before anything else is copied.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime && mime->hasFormat(kNotesMime));
    const QJsonArray notes = QJsonDocument::fromJson(mime->data(kNotesMime)).array();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.at(0).toObject().value("href").toString(), QStringLiteral("#fn-1"));
    QVERIFY(notes.at(0).toObject().value("html").toString().contains("on alpha"));
    // Parsing and writing the JSON again must give the same bytes, which pins the stored form as
    // compact.
    QCOMPARE(mime->data(kNotesMime), QJsonDocument(notes).toJson(QJsonDocument::Compact));
    // Paste it before the original: a new id, and labels in the new order.
    selectRange(f.canvas, 0);
    f.vm.canvasEditRequested(QStringLiteral("paste"), {});
    // The pasted reference gets the fresh id 2, so that it does not share the original's note, and
    // label 1 because it comes first. The original keeps id 1 and becomes "2".
    QCOMPARE(references(f.canvas->textDocument()), (QStringList{"1:2", "2:1"}));
    QCOMPARE(noteParagraphs(f.canvas->textDocument()), (QStringList{"1 on alpha", "2 on alpha"}));
    // A single undo must remove the pasted reference and give the original its label back.
    call(f.canvas, "canvasUndo");
    QCOMPARE(references(f.canvas->textDocument()), QStringList{"1:1"});
}

void TestCanvasNotes::trackedNotePasteResolves_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("notes");
    // Accepting keeps the pasted note beside the original; rejecting must take its paragraph out
    // along with the reference.
    QTest::newRow("accept") << true << QStringList{"1 on alpha", "2 on alpha"};
    QTest::newRow("reject") << false << QStringList{"1 on alpha"};
}

void TestCanvasNotes::trackedNotePasteResolves()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, notes);
    Fixture f({QStringLiteral("alpha beta")});
    selectRange(f.canvas, 5);
    insertNote(f.canvas, QStringLiteral("on alpha"));
    selectRange(f.canvas, 0, 6);
    f.vm.canvasEditRequested(QStringLiteral("copy"), {});
    // Tracking starts after the first note is inserted and copied, so the paste is the one tracked
    // change to resolve.
    BxTrackChangesManager manager;
    manager.setTrackingEnabled(true);
    f.canvas->setTrackChangesManager(&manager);
    selectRange(f.canvas, 0);
    f.vm.canvasEditRequested(QStringLiteral("paste"), {});
    QCOMPARE(noteParagraphs(f.canvas->textDocument()).size(), 2);
    // The paste went in front of the original reference, so its note is the first of the two and
    // the original's is the last block.
    const QTextBlock pastedNote = f.canvas->textDocument()->lastBlock().previous();
    QVERIFY(pastedNote.blockFormat().boolProperty(BxProperty::BxTrackedNoteBlock));
    call(f.canvas, accept ? "canvasAcceptAllChanges" : "canvasRejectAllChanges");
    QCOMPARE(noteParagraphs(f.canvas->textDocument()), notes);
    // The mark on a note block lasts only while its change is open. Neither outcome may leave it
    // behind.
    for (QTextBlock b = f.canvas->textDocument()->begin(); b.isValid(); b = b.next())
        QVERIFY(!b.blockFormat().boolProperty(BxProperty::BxTrackedNoteBlock));
    QCOMPARE(references(f.canvas->textDocument()).size(), notes.size());
    // The manager was declared after the fixture and is destroyed before it, so the canvas must
    // let go of it first.
    f.canvas->setTrackChangesManager(nullptr);
}

void TestCanvasNotes::copyWithTheNoteParagraphCarriesNoNotes()
{
    Fixture f({QStringLiteral("alpha")});
    selectRange(f.canvas, 5);
    insertNote(f.canvas, QStringLiteral("n"));
    // Selecting everything includes the note paragraph itself. Carrying the note a second time in
    // the notes format would double it, so that format is left out.
    f.vm.canvasEditRequested(QStringLiteral("selectAll"), {});
    f.vm.canvasEditRequested(QStringLiteral("copy"), {});
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime && !mime->hasFormat(kNotesMime));
    QCOMPARE(mime->text(), QStringLiteral("alpha1\n1 n"));
}

void TestCanvasNotes::copyCutAndPasteForms()
{
    Fixture f({QStringLiteral("first"), QStringLiteral("second")});
    f.vm.readOnly = true;
    // Offsets 2 to 9 run from the "r" of "first" over the paragraph break at 5 to the "c" of
    // "second", which gives "rst\nsec".
    selectRange(f.canvas, 2, 9);
    // Clearing first proves that a cut in a read-only document leaves the clipboard alone as well
    // as the text. Copying still works there.
    QGuiApplication::clipboard()->clear();
    f.vm.canvasEditRequested(QStringLiteral("cut"), {});
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("first\nsecond"));
    f.vm.canvasEditRequested(QStringLiteral("copy"), {});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("rst\nsec"));
    f.vm.readOnly = false;
    // The HTML and the plain text differ in wording, so the result shows which one each paste
    // command took. The clipboard takes ownership of the mime data.
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>bold</b> words"));
    mime->setText(QStringLiteral("plain words"));
    QGuiApplication::clipboard()->setMimeData(mime);
    selectRange(f.canvas, 0);
    f.vm.canvasEditRequested(QStringLiteral("pastePlain"), {});
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("plain wordsfirst\nsecond"));
    // The caret stands behind the 11 characters just pasted, so "bold" starts at offset 11 and
    // offset 12 lies inside it.
    f.vm.canvasEditRequested(QStringLiteral("paste"), {});
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("plain wordsbold wordsfirst\nsecond"));
    QVERIFY(call(f.canvas, "charFormatSummaryAt", 12).toMap().value("bold").toBool());
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("plain wordsfirst\nsecond"));
}

void TestCanvasNotes::pastePrefersPictureOnlyWithoutWords()
{
    Fixture f({QStringLiteral("x")});
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::green);
    auto *mime = new QMimeData;
    mime->setImageData(image);
    // HTML that holds just white space has no words to offer, so the picture beside it is pasted.
    mime->setHtml(QStringLiteral("<p> </p>"));
    QGuiApplication::clipboard()->setMimeData(mime);
    f.vm.canvasEditRequested(QStringLiteral("paste"), {});
    QCOMPARE(call(f.canvas, "canvasDocumentStats").toMap().value("images").toInt(), 1);
    // Setting new mime data makes the clipboard drop the old object, so a second one is built.
    // This time the HTML has words and wins, and the image count stays at 1.
    mime = new QMimeData;
    mime->setImageData(image);
    mime->setHtml(QStringLiteral("<p>caption words</p>"));
    QGuiApplication::clipboard()->setMimeData(mime);
    f.vm.canvasEditRequested(QStringLiteral("paste"), {});
    QCOMPARE(call(f.canvas, "canvasDocumentStats").toMap().value("images").toInt(), 1);
    QVERIFY(f.canvas->currentPlainText().contains(QStringLiteral("caption words")));
}

void TestCanvasNotes::trackedCutAndBackspace()
{
    Fixture f({QStringLiteral("keep")});
    BxTrackChangesManager manager;
    manager.setTrackingEnabled(true);
    manager.setCurrentAuthor(QStringLiteral("Lee"));
    f.canvas->setTrackChangesManager(&manager);
    // Backspace at the very start changes nothing.
    selectRange(f.canvas, 0);
    typeKey(f.canvas, Qt::Key_Backspace);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("keep"));
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 0).toInt(), 0);
    // Cutting text that is not the user's own insertion marks it deleted.
    selectRange(f.canvas, 1, 3);
    f.vm.canvasEditRequested(QStringLiteral("cut"), {});
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("keep"));
    // Change type 2 marks a deletion, 0 no change and 1 an insertion. The "ee" stays in the text,
    // and the caret moves to the end of the cut range so that it is not left in front of the
    // struck words.
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 1).toInt(), 2);
    QCOMPARE(f.canvas->cursorOffset(), 3);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ee"));
    // An own tracked insertion just goes.
    QTextCursor c(f.canvas->textDocument());
    // Writing through a cursor of the document sets up the tracked insertion directly. "new" takes
    // offsets 4 to 7, and cutting it leaves no deletion mark because the text itself is removed.
    c.movePosition(QTextCursor::End);
    QTextCharFormat inserted;
    inserted.setProperty(BxProperty::HwpxTrackChangeType, 1);
    c.insertText(QStringLiteral("new"), inserted);
    selectRange(f.canvas, 4, 7);
    f.vm.canvasEditRequested(QStringLiteral("cut"), {});
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("keep"));
    f.canvas->setTrackChangesManager(nullptr);
}

void TestCanvasNotes::deletionStopsAtTables()
{
    Fixture f({QStringLiteral("before text")});
    QTextCursor c(f.canvas->textDocument());
    c.movePosition(QTextCursor::End);
    QTextTable *table = c.insertTable(1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("next"));
    // Two characters into "cell", so that the selection starts in the paragraph and ends inside
    // the table.
    const int inCell = table->cellAt(0, 0).firstCursorPosition().position() + 2;
    // From the middle of the paragraph into the cell: only the part before.
    selectRange(f.canvas, 6, inCell);
    f.vm.canvasEditRequested(QStringLiteral("cut"), {});
    // The cut took " text" and stopped at the table, so the cell is whole.
    QCOMPARE(f.canvas->textDocument()->begin().text(), QStringLiteral("before"));
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("cell"));
    // Within one table the text document deletes cell contents.
    const int a = table->cellAt(0, 0).firstCursorPosition().position() + 1;
    const int b = table->cellAt(0, 1).firstCursorPosition().position() + 2;
    selectRange(f.canvas, a, b);
    f.vm.canvasEditRequested(QStringLiteral("cut"), {});
    // The contents may go, but the table must keep its one row and two columns.
    QCOMPARE(table->rows() * table->columns(), 2);
}

void TestCanvasNotes::pasteInFormMode()
{
    Fixture f({QStringLiteral("name: ")});
    selectRange(f.canvas, 6);
    // The field "____" follows the six characters of "name: " and covers offsets 6 to 10.
    QVERIFY(call(f.canvas, "canvasInsertFormField", QStringLiteral("____"),
                 QStringLiteral("who"), 1)
                .toBool());
    f.vm.formModeEnabled = true;
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("Kim"));
    QGuiApplication::clipboard()->setMimeData(mime);
    // Offset 0 is outside the field, so in form mode the paste must change nothing.
    selectRange(f.canvas, 0);
    f.vm.canvasEditRequested(QStringLiteral("paste"), {});
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("name: ____"));
    // Offset 8 is the middle of the field, with two underscores on each side, and there the same
    // paste goes through.
    selectRange(f.canvas, 8);
    f.vm.canvasEditRequested(QStringLiteral("paste"), {});
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("name: __Kim__"));
    QTextCharFormat at;
    QTextCursor c(f.canvas->textDocument());
    // A cursor reports the format of the character before it, here the "i" of "Kim". Pasted words
    // must take on the field's name, or they would no longer belong to the field.
    c.setPosition(10);
    QCOMPARE(c.charFormat().stringProperty(BxProperty::BxFormFieldName), QStringLiteral("who"));
}

void TestCanvasNotes::wordsStartedByTheProgramTakeTheFace_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("words"); // the words that are checked
    QTest::newRow("footnote") << "note" << "the note";
    QTest::newRow("caption") << "caption" << "Figure 1";
}

// A note's words and a caption, started by the program beside words that
// name no face, are in the document's default face (its default style's),
// not in a face of their own that the page and the files would tell apart.
void TestCanvasNotes::wordsStartedByTheProgramTakeTheFace()
{
    QFETCH(QString, what);
    QFETCH(QString, words);
    Fixture f({QStringLiteral("body text")});
    // The face is set on the default style before the insertion, while "body text" names none
    // itself. The new words can therefore get it from that style alone.
    f.model.defaultStyle().charFormat.fontFamily = QStringLiteral("Noto Serif KR");
    selectRange(f.canvas, 4);
    if (what == u"note")
        insertNote(f.canvas, QStringLiteral("the note"));
    else
        call(f.canvas, "canvasInsertCaption", QStringLiteral("Figure"), QString());
    // Searching for the words spares the test from knowing where the program puts them. Neither
    // phrase occurs in "body text", so a hit is the inserted text.
    const QTextCursor found = f.canvas->textDocument()->find(words);
    QVERIFY(!found.isNull());
    // One character past the start is inside the words, clear of any run that ends where they
    // begin.
    const QVariantMap look = call(f.canvas, "charFormatSummaryAt", found.selectionStart() + 1).toMap();
    QCOMPARE(look.value("fontFamily").toString(), QStringLiteral("Noto Serif KR"));
    QVERIFY(look.value("fontSize").toDouble() > 0);
}

// The macro creates the application object that the clipboard and the canvas need, then runs the
// slots. The class is declared in a source file, so its moc output has to be included below it.
QTEST_MAIN(TestCanvasNotes)
#include "tst_canvasnotes.moc"
