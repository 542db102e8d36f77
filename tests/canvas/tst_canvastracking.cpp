// Tracked changes, undo of floating objects and edit groups on the canvas,
// driven by name as the view model drives them.

#include "bxcanvasfixture.h"

#include "canvas/bxextendedcanvas_p.h"
#include "doc/bxcharformat.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "doc/bxtrackchangesmanager.h"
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
    // A fresh QTextCharFormat is built on each call and the cursor goes to the document's end, so
    // successive calls lay runs side by side in order and a mark does not leak from one run into
    // the next. The text bypasses the canvas's own typing path, so the marks are exactly those
    // given here.
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    QTextCharFormat cf;
    // For type 0 the property is left off altogether, and author and previous are ignored.
    // Elsewhere in these tests 1 is an insertion, 2 a deletion and 3 a format change.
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
    // The edit is handed over as a function that changes the float list in place; going through
    // commitFloatEdit is what makes the move an undo step. Index 0 is not checked, so the caller
    // must have put a float into the document first.
    brixo::Pennix::BxExtendedCanvasTestAccess::d(canvas)->commitFloatEdit(
        [x](QList<BxFloatingObject> &floats) { floats[0].x = x; });
}

// A view model that declares its track-changes manager with the manager's
// own type, as the real one does.
class ManagerViewModel : public BxStubViewModel
{
    Q_OBJECT
public:
    using BxStubViewModel::BxStubViewModel;
    // Not owned. The test sets it before binding the view model to a canvas and keeps the manager
    // alive itself; while null, the getter returns null.
    BxTrackChangesManager *manager = nullptr;
    // moc records the return type as it is written here, so a lookup by name meets the manager's
    // full type and not a plain QObject pointer. That is the case
    // trackChangesManagerOfItsDeclaredType checks.
    Q_INVOKABLE brixo::Doc::BxTrackChangesManager *trackChangesManager() const { return manager; }
};

// A paragraph and a table: the text document ends in an empty structural
// spacer after the table.
void appendTable(BxDocument &model)
{
    // Ownership moves inwards to outwards: the paragraph into the cell, then the table into the
    // section. Both local pointers are null after their move, so the cell has to be filled before
    // the table is handed over.
    auto table = std::make_unique<BxTable>(1, 1);
    auto cellText = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("cell");
    cellText->runs.append(run);
    table->cellAt(0, 0)->blocks.push_back(std::move(cellText));
    model.section(0)->addBlock(std::move(table));
}

// Serves as a fingerprint of the model: two states count as equal when their bytes are equal. It
// reads the model only, so edits on the canvas must be written back, with aboutToSave in these
// tests, before it is called.
QByteArray modelJson(const BxDocument &model)
{
    return model.toJsonBytes(QJsonDocument::Compact);
}

} // namespace

// There are no fields: each test builds its own document and canvas, so the tests do not depend on
// the order they run in. Qt Test pairs a slot with the _data slot of the same name, which supplies
// its rows; renaming one without the other breaks the pair.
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
    void trackChangesManagerOfItsDeclaredType();
    void editGroupChangesReachTheModel_data();
    void editGroupChangesReachTheModel();
    void spacerCleanUpKeepsOneFloatStatePerUndoStep();
    void untouchedSpacerKeepsItsMark();
    void undoOfEveryOperationRestoresTheModel_data();
    void undoOfEveryOperationRestoresTheModel();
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
    // Four marked runs give three entries. "ab" and "c" touch and share type 1, so they join
    // although their authors differ; "xy" and "word" touch as well, but types 2 and 3 keep them
    // apart. The unmarked " mid " adds no entry.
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

    // With no view model set there is nothing to list, and -1 stands for "no change", which cannot
    // be mistaken for index 0.
    BxExtendedCanvas unbound;
    QVERIFY(call(&unbound, "trackedChangeList").toList().isEmpty());
    QCOMPARE(call(&unbound, "trackedChangeIndexAtCursor").toInt(), -1);
}

void TestCanvasTracking::indexAtCursor_data()
{
    // "aa" [ins 2..4) "bb" [del 6..8) "cc"
    QTest::addColumn<int>("caret");
    // The expected index follows one rule: a change that the caret touches, both ends included,
    // wins; otherwise the next change after the caret; and past the last one the search wraps to
    // the first.
    QTest::addColumn<int>("expected");
    QTest::newRow("before the first") << 0 << 0;
    QTest::newRow("at a run's start") << 2 << 0;
    // Offset 4 is already outside the half-open range 2..4, yet the change that ends there still
    // counts, so the answer is 0 and not the next change, 1.
    QTest::newRow("at a run's end") << 4 << 0;
    QTest::newRow("between two runs") << 5 << 1;
    QTest::newRow("inside the second") << 7 << 1;
    // Offset 9 lies inside "ee" (8..10) with no change after it. The result wraps to 0 instead of
    // becoming -1.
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
    // The text was appended through a separate cursor, so the canvas's caret is first brought to a
    // known place and then stepped right by key presses, one character each.
    typeKey(f.canvas, Qt::Key_Home);
    for (int i = 0; i < caret; ++i)
        typeKey(f.canvas, Qt::Key_Right);
    // Checks the starting point first, so that a fault in caret movement is not taken for a wrong
    // change index.
    QCOMPARE(f.canvas->cursorOffset(), caret);
    QCOMPARE(call(f.canvas, "trackedChangeIndexAtCursor").toInt(), expected);
}

void TestCanvasTracking::resolveOneChange_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("accept");
    // Accepting an insertion and rejecting a deletion both keep "NEW"; the two opposite choices
    // remove it and leave the spaces on either side, hence the double space. Rejecting a format
    // change needs a previous format and has its own test below.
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
    // A second change that must survive. The unmarked " b" before it matters in the insertion
    // rows: without a gap the two runs of type 1 would join into one entry and be resolved
    // together.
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
    // Position 3 lies within "NEW" (2..5). The text alone would not show that the mark came back,
    // above all in the rows where resolving the change removes only the mark and leaves the text
    // as it is.
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 3).toInt(), type);
}

void TestCanvasTracking::rejectedFormatChangeTakesBackTheOldFormat()
{
    Fixture f({QString()});
    QTextDocument *doc = f.canvas->textDocument();
    // Every value set here differs from what the marked word itself carries, since appendMarked
    // gives it no formatting. Whatever shows up after the rejection must therefore have been read
    // from the stored JSON.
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
    // An unmarked space keeps the two format changes apart; both have type 3 and would otherwise
    // be listed as one.
    appendMarked(doc, QStringLiteral(" "), 0);
    appendMarked(doc, QStringLiteral("bad"), 3, QStringLiteral("Kim"), QStringLiteral("{not json"));
    call(f.canvas, "resolveTrackedChangeAt", 0, false);
    QTextCursor c(doc);
    // Without a selection, QTextCursor::charFormat gives the format of the character before the
    // position. The text is "xword bad", so position 2 reads the "w" at offset 1, the first
    // character of the changed word.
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
    // The list is numbered afresh after each resolution, which is why index 0 was used twice.
    // Position 8 reads the "a" of "bad", which covers offsets 6 to 8.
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
    // The document has one change, so 0 is the sole valid index. One above the range and one below
    // it must both leave the text alone; a rejection that went through would empty it.
    call(f.canvas, "resolveTrackedChangeAt", 5, false);
    call(f.canvas, "resolveTrackedChangeAt", -1, false);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("abc"));
    // The flag is flipped on a canvas that is already bound, without binding it again, so the
    // refusal has to follow the current value. Both the single and the bulk command are tried.
    f.vm.readOnly = true;
    call(f.canvas, "resolveTrackedChangeAt", 0, false);
    call(f.canvas, "canvasRejectAllChanges");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("abc"));
    f.vm.readOnly = false;
    // Form mode refuses by itself: read-only has just been switched off, so it cannot be what
    // blocks the call here.
    f.vm.formModeEnabled = true;
    call(f.canvas, "canvasRejectAllChanges");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("abc"));
    f.vm.formModeEnabled = false;
    // With both flags off the same call empties the document. This shows that the earlier refusals
    // came from the flags and not from a command that does nothing.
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
    // Appended straight to the list and not through commitFloatEdit, so it makes no undo step; x =
    // 10 is the state the history must lead back to.
    doc->floats.append(pic);
    auto *canvas = f.canvas;
    auto commit = [&](double x) { moveFirstFloat(canvas, x); };
    commit(100);
    QCOMPARE(doc->floats.at(0).x, 100.0);
    // Typing between the two moves gives three steps of mixed kind: move to 100, "a", move to 200.
    // Undo must take them back in reverse, changing either the float or the text at each step and
    // leaving the other as it was.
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
    // Three steps were made and three undone. A step still left here would mean that the append,
    // or one of the edits, had been recorded in excess.
    QVERIFY(!call(canvas, "canvasCanUndo").toBool());
    call(canvas, "canvasRedo");
    QCOMPARE(doc->floats.at(0).x, 100.0);
    // The first of these two redos brings back the typed "a", the second the move to 200.
    call(canvas, "canvasRedo");
    call(canvas, "canvasRedo");
    QCOMPARE(doc->floats.at(0).x, 200.0);
    QCOMPARE(canvas->currentPlainText(), QStringLiteral("texta"));
    // A new edit after undo drops the redo tail of the float history too.
    call(canvas, "canvasUndo");
    // The undo went from 200 back to 100, and this move replaces the undone one. Undoing it must
    // therefore give 100; a stale 200 would mean that the old tail had stayed in the float
    // history.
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
    // Move number i sets x to i, so the x that remains after all the undoing tells which move the
    // history reaches back to.
    for (int i = 1; i <= 1100; ++i)
        moveFirstFloat(f.canvas, i);
    while (call(f.canvas, "canvasCanUndo").toBool())
        call(f.canvas, "canvasUndo");
    // The oldest states are gone: undoing further leaves the floats where the
    // history ends, never out of range.
    QCOMPARE(doc->floats.size(), 1);
    // After 1100 moves an x near 100 means that about 1000 states were kept: 1100 - 1000 = 100.
    // The margin of one on either side leaves room for whether the current state counts towards
    // the limit. A change of the limit has to be carried over into these bounds.
    QVERIFY(doc->floats.at(0).x >= 99.0);
    QVERIFY(doc->floats.at(0).x <= 101.0);
}

void TestCanvasTracking::editGroupsNestAndIgnoreStrayEnds()
{
    Fixture f({QStringLiteral("base")});
    typeKey(f.canvas, Qt::Key_End);
    // Were this end counted, the begin on the next line would merely balance it, and the
    // insertions would no longer form one group.
    call(f.canvas, "canvasEndEditGroup"); // without a begin: nothing
    call(f.canvas, "canvasBeginEditGroup");
    call(f.canvas, "canvasInsertText", QStringLiteral(" one"));
    // The inner pair must neither open a step of its own nor close the outer one. " three" comes
    // after the inner end and still belongs to the same step, which lasts until the outermost end.
    call(f.canvas, "canvasBeginEditGroup");
    call(f.canvas, "canvasInsertText", QStringLiteral(" two"));
    call(f.canvas, "canvasEndEditGroup");
    call(f.canvas, "canvasInsertText", QStringLiteral(" three"));
    call(f.canvas, "canvasEndEditGroup");
    // Typed after the group has closed, so it is a step of its own. The first undo takes back "
    // four" alone, the second all three grouped insertions at once.
    call(f.canvas, "canvasInsertText", QStringLiteral(" four"));
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("base one two three"));
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("base"));
}

void TestCanvasTracking::trackChangesManagerOfItsDeclaredType()
{
    BxDocument model = makeDocument({QStringLiteral("base")});
    BxTrackChangesManager manager;
    // Both settings are needed for the checks below: tracking makes the typed "x" a marked
    // insertion, and the current author is the name that the change list reports for it.
    manager.setTrackingEnabled(true);
    manager.setCurrentAuthor(QStringLiteral("Kim"));
    ManagerViewModel vm(&model);
    vm.manager = &manager;
    QQuickWindow window;
    auto *canvas = new BxExtendedCanvas(window.contentItem());
    canvas->setViewModel(&vm);
    // Compares the pointer itself: the canvas must find this very manager through the view model.
    QCOMPARE(canvas->trackChangesManager(), &manager);
    typeKey(canvas, Qt::Key_End);
    typeKey(canvas, Qt::Key_X, QStringLiteral("x"));
    QCOMPARE(canvas->currentPlainText(), QStringLiteral("basex"));
    // "base" fills offsets 0 to 3, so offset 4 is the typed "x". Type 1 shows that the manager is
    // put to use while typing and not merely found.
    QCOMPARE(call(canvas, "charChangeTypeAt", 4).toInt(), 1);
    const QVariantList changes = call(canvas, "trackedChangeList").toList();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).toMap().value("author").toString(), QStringLiteral("Kim"));
    // A view model without a manager leaves the canvas without one.
    BxDocument other = makeDocument({QStringLiteral("other")});
    BxStubViewModel plain(&other);
    canvas->setViewModel(&plain);
    QCOMPARE(canvas->trackChangesManager(), nullptr);
}

void TestCanvasTracking::editGroupChangesReachTheModel_data()
{
    // The save comes either after the outermost end or while the group is still open. An open
    // group must not hold its changes back from the model.
    QTest::addColumn<bool>("saveInsideTheGroup");
    QTest::newRow("saved after the group") << false;
    QTest::newRow("saved inside the group") << true;
}

void TestCanvasTracking::editGroupChangesReachTheModel()
{
    // Typing and a picture wrap in one group: the wrap lays the whole
    // document out at once, and the save must still carry both.
    QFETCH(bool, saveInsideTheGroup);
    Fixture f({QStringLiteral("text")});
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    // The picture goes in before the group and is saved into the model, so "before" already
    // contains it. What differs later comes from the group alone.
    QVERIFY(f.canvas->canvasInsertImage(picture, {}, 40, 20));
    f.vm.aboutToSave();
    const QByteArray before = modelJson(f.model);
    // Clears what the setup left behind; without this the isModified check further down would pass
    // even if the group never reached the model.
    f.model.setModified(false);
    // Goes to the very start of the document, so that "typed " lands directly before "text" and
    // the two can be searched for as one string.
    typeKey(f.canvas, Qt::Key_Home, {}, Qt::ControlModifier);
    call(f.canvas, "canvasBeginEditGroup");
    call(f.canvas, "canvasInsertText", QStringLiteral("typed "));
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("left")).toBool());
    // The wrap has turned the inline picture into a floating object, so the group now holds a text
    // edit and a float edit at the same time.
    QCOMPARE(f.canvas->textDocument()->floats.size(), 1);
    if (!saveInsideTheGroup)
        call(f.canvas, "canvasEndEditGroup");
    f.vm.aboutToSave();
    const QByteArray after = modelJson(f.model);
    QVERIFY2(after.contains("typed text"), after.constData());
    QVERIFY(after != before);
    QVERIFY(f.model.isModified());
    if (saveInsideTheGroup)
        call(f.canvas, "canvasEndEditGroup");
    // The group is one undo step that gives the old model back.
    call(f.canvas, "canvasUndo");
    // The undo is made on the canvas, so the model has to be written again before the comparison;
    // otherwise it would still hold the state of the save above.
    f.vm.aboutToSave();
    QCOMPARE(modelJson(f.model), before);
}

void TestCanvasTracking::spacerCleanUpKeepsOneFloatStatePerUndoStep()
{
    // Lines typed into the spacer after a table lose its mark in the same
    // undo step; that step still has one float state, so undoing a float
    // move made before it puts the float back.
    BxDocument model = makeDocument({QStringLiteral("before")});
    appendTable(model);
    BxStubViewModel vm(&model);
    // Declared after the model and the view model, so it is destroyed before them. It takes the
    // canvas, its content item's child, along while the objects that the canvas is bound to still
    // exist.
    QQuickWindow window;
    auto *canvas = new BxExtendedCanvas(window.contentItem());
    canvas->setSize(QSizeF(800, 600));
    canvas->setViewModel(&vm);
    canvas->forceActiveFocus();
    BxExtendedDocument *doc = canvas->textDocument();
    // A precondition of the test: the table is the last block of the model, so the text ends in a
    // marked spacer. Without the mark there would be nothing to clean up below.
    QVERIFY(doc->lastBlock().blockFormat().hasProperty(BxProperty::BxStructuralSpacer));
    BxFloatingObject pic;
    pic.image = QImage(10, 10, QImage::Format_RGB32);
    pic.width = pic.height = 20;
    pic.x = 10;
    doc->floats.append(pic);
    moveFirstFloat(canvas, 100);
    // From here the steps are Enter, Enter and the second move, on top of the first move: four in
    // all. A second float state recorded for an Enter would shift the float history against the
    // text steps, and the undos below would show the wrong x.
    typeKey(canvas, Qt::Key_End, {}, Qt::ControlModifier);
    typeKey(canvas, Qt::Key_Return);
    typeKey(canvas, Qt::Key_Return);
    moveFirstFloat(canvas, 200);
    call(canvas, "canvasUndo"); // the second move
    QCOMPARE(doc->floats.at(0).x, 100.0);
    call(canvas, "canvasUndo"); // the second line
    call(canvas, "canvasUndo"); // the first line
    QCOMPARE(doc->floats.at(0).x, 100.0);
    // Undoing the lines must also undo the cleaning, so the last block is a spacer again, mark
    // included.
    QVERIFY(doc->lastBlock().blockFormat().hasProperty(BxProperty::BxStructuralSpacer));
    call(canvas, "canvasUndo"); // the first move
    QCOMPARE(doc->floats.at(0).x, 10.0);
    // Four undos for four steps. The mark's removal must not have left an additional step of its
    // own.
    QVERIFY(!call(canvas, "canvasCanUndo").toBool());
    call(canvas, "canvasRedo");
    QCOMPARE(doc->floats.at(0).x, 100.0);
}

void TestCanvasTracking::untouchedSpacerKeepsItsMark()
{
    // Enter in the spacer splits a new line off it; the spacer itself stays
    // a spacer, and only the new line loses the mark it was given.
    BxDocument model = makeDocument({QStringLiteral("before")});
    appendTable(model);
    BxStubViewModel vm(&model);
    QQuickWindow window;
    auto *canvas = new BxExtendedCanvas(window.contentItem());
    canvas->setSize(QSizeF(800, 600));
    canvas->setViewModel(&vm);
    canvas->forceActiveFocus();
    BxExtendedDocument *doc = canvas->textDocument();
    typeKey(canvas, Qt::Key_End, {}, Qt::ControlModifier);
    typeKey(canvas, Qt::Key_Return);
    // The split puts the new line after the spacer, so the last block is the new line and the one
    // before it is the spacer.
    const QTextBlock added = doc->lastBlock();
    QVERIFY(!added.blockFormat().hasProperty(BxProperty::BxStructuralSpacer));
    QVERIFY(added.previous().blockFormat().hasProperty(BxProperty::BxStructuralSpacer));
    // On the way back the new line is a paragraph and the spacer is not.
    canvas->syncModelFromExtended();
    // The three blocks are "before", the table and the new line. A spacer written back as a
    // paragraph would make four, and a new line that kept its mark would be lost, leaving two.
    QCOMPARE(model.section(0)->blocks.size(), size_t(3));
    QCOMPARE(model.section(0)->blocks.back()->type(), BxBlockType::Paragraph);
}

void TestCanvasTracking::undoOfEveryOperationRestoresTheModel_data()
{
    // The row name doubles as the key for the chain of branches in the test. A name added here
    // without a branch there runs no operation and fails with "the operation changed nothing".
    QTest::addColumn<QString>("operation");
    for (const char *op :
         {"insert text", "insert paragraph text", "insert table", "insert picture", "insert shape",
          "insert page break", "insert column break", "insert rule", "insert code block",
          "insert equation", "insert note", "insert link", "insert form field", "insert caption",
          "insert index", "insert bibliography", "insert blocks", "replace blocks",
          "replace all", "bold", "font size", "size step", "colour", "align", "line spacing",
          "style", "list", "toggle case", "clear format", "text to table",
          "bookmark", "cut", "delete", "wrap picture"})
        QTest::newRow(op) << QString::fromLatin1(op);
}

void TestCanvasTracking::undoOfEveryOperationRestoresTheModel()
{
    // One operation, one undo: the model written back afterwards is the model
    // as it was before the operation.
    QFETCH(QString, operation);
    // Both paragraphs count for "replace all": the letter "e" occurs once in the first and four
    // times in the second, hence the 5 expected there, although just one word is selected.
    // Changing these texts means changing that number and the selected range.
    Fixture f({QStringLiteral("first paragraph text"), QStringLiteral("second line here")});
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    // This operation needs a picture to work on. It is inserted, saved and loaded back from the
    // model, so that the measured part starts from a document that already holds it.
    if (operation == QLatin1String("wrap picture")) {
        QVERIFY(f.canvas->canvasInsertImage(picture, {}, 40, 20));
        f.vm.aboutToSave();
        f.canvas->rebuildFromModelAuthoritative();
    }
    // The block addresses of the view model are those of the last save.
    f.vm.aboutToSave();
    // Taken after a save and not straight after construction, so that all snapshots come from the
    // canvas's way of writing the model. A harmless difference between the built and the written
    // form would otherwise look like a failed undo.
    const QByteArray before = modelJson(f.model);
    selectRange(f.canvas, 6, 15); // "paragraph"
    const QString &op = operation;
    // Sends formatting through the view model's signal instead of calling the canvas, so the
    // connection between the two is exercised as well.
    auto format = [&f](const char *name, const QVariant &value) {
        emit f.vm.canvasFormatRequested(QString::fromLatin1(name), value);
    };
    // QVERIFY and QCOMPARE each expand to a single statement, so they can stand in these branches
    // without braces. Where a command reports success, the report is checked; the others rely on
    // the comparison with "before" that follows the chain.
    if (op == QLatin1String("insert text"))
        call(f.canvas, "canvasInsertText", QStringLiteral("new words"));
    else if (op == QLatin1String("insert paragraph text"))
        call(f.canvas, "canvasInsertText", QStringLiteral("one\ntwo"));
    else if (op == QLatin1String("insert table"))
        call(f.canvas, "canvasInsertTable", 2, 3);
    else if (op == QLatin1String("insert picture"))
        QVERIFY(call(f.canvas, "canvasInsertImage", picture, QStringLiteral("alt"), 40.0, 20.0).toBool());
    else if (op == QLatin1String("insert shape"))
        QVERIFY(call(f.canvas, "canvasInsertShape", 1, 80.0, 40.0).toBool());
    else if (op == QLatin1String("insert page break"))
        QVERIFY(call(f.canvas, "canvasInsertPageBreak", false).toBool());
    else if (op == QLatin1String("insert column break"))
        QVERIFY(call(f.canvas, "canvasInsertPageBreak", true).toBool());
    else if (op == QLatin1String("insert rule"))
        QVERIFY(call(f.canvas, "canvasInsertHorizontalRule").toBool());
    else if (op == QLatin1String("insert code block"))
        QVERIFY(call(f.canvas, "canvasInsertCodeBlock", QStringLiteral("cpp")).toBool());
    else if (op == QLatin1String("insert equation"))
        QVERIFY(call(f.canvas, "canvasInsertMath", QStringLiteral("x^2")).toBool());
    else if (op == QLatin1String("insert note"))
        call(f.canvas, "canvasInsertNote", QStringLiteral("1"), QStringLiteral("a note"),
             QStringLiteral("Footnote"));
    else if (op == QLatin1String("insert link"))
        QVERIFY(call(f.canvas, "canvasInsertLink", QStringLiteral("site"),
                     QStringLiteral("https://example.org")).toBool());
    else if (op == QLatin1String("insert form field"))
        QVERIFY(call(f.canvas, "canvasInsertFormField", QStringLiteral("name"),
                     QStringLiteral("field1"), 0).toBool());
    else if (op == QLatin1String("insert caption"))
        call(f.canvas, "canvasInsertCaption", QStringLiteral("Figure"), QStringLiteral("a caption"));
    else if (op == QLatin1String("insert index"))
        call(f.canvas, "canvasInsertIndex", QStringList{QStringLiteral("line")});
    else if (op == QLatin1String("insert bibliography"))
        call(f.canvas, "canvasInsertBibliography", QStringList{QStringLiteral("Kim, 2020")});
    else if (op == QLatin1String("insert blocks"))
        QVERIFY(call(f.canvas, "canvasInsertBlocksAfterCaret",
                     makeDocument({QStringLiteral("inserted")}).toJsonBytes(QJsonDocument::Compact),
                     QVariantList()).toBool());
    else if (op == QLatin1String("replace blocks"))
        QVERIFY(call(f.canvas, "canvasReplaceBlocksInRange", 0, 1, 1,
                     makeDocument({QStringLiteral("replaced")}).toJsonBytes(QJsonDocument::Compact),
                     QVariantList()).toBool());
    else if (op == QLatin1String("replace all"))
        QCOMPARE(call(f.canvas, "canvasReplaceAll", QStringLiteral("e"), QStringLiteral("E"),
                      false, false, false).toInt(), 5);
    else if (op == QLatin1String("bold"))
        format("bold", {});
    else if (op == QLatin1String("font size"))
        format("fontSize", 18.0);
    else if (op == QLatin1String("size step"))
        format("fontSizeStep", 1);
    else if (op == QLatin1String("colour"))
        format("color", QStringLiteral("#ff0000"));
    else if (op == QLatin1String("align"))
        format("align", 1);
    else if (op == QLatin1String("line spacing"))
        format("lineSpacing", 1.5);
    else if (op == QLatin1String("style"))
        format("style", QStringLiteral("Heading 1"));
    else if (op == QLatin1String("list"))
        call(f.canvas, "canvasApplyList", QStringLiteral("disc"));
    else if (op == QLatin1String("toggle case"))
        QVERIFY(call(f.canvas, "canvasToggleCaseSelection").toBool());
    else if (op == QLatin1String("clear format"))
        format("clearFormat", {});
    else if (op == QLatin1String("text to table"))
        call(f.canvas, "canvasTextToTable", QStringLiteral(" "));
    else if (op == QLatin1String("bookmark"))
        call(f.canvas, "canvasSetBookmark", QStringLiteral("mark"));
    else if (op == QLatin1String("cut"))
        emit f.vm.canvasEditRequested(QStringLiteral("cut"), {});
    else if (op == QLatin1String("delete"))
        typeKey(f.canvas, Qt::Key_Delete);
    else if (op == QLatin1String("wrap picture"))
        QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("left")).toBool());
    f.vm.aboutToSave();
    // Without this check an operation that did nothing would pass, since undoing nothing also
    // gives the old model.
    QVERIFY2(modelJson(f.model) != before, "the operation changed nothing");
    // Exactly one undo: an operation recorded as two steps would leave its first half in the model
    // and fail the comparison.
    call(f.canvas, "canvasUndo");
    f.vm.aboutToSave();
    QCOMPARE(modelJson(f.model), before);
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
    // A column break carries the page break policy as well as its own property. It must be counted
    // as a column break alone, so the expected number of page breaks stays 1 and not 2.
    column.setProperty(BxProperty::BxColumnBreak, true);
    column.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(column);
    QTextBlockFormat page;
    page.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(page);
    // One block for each kind. The kind counters checked below must each be 1; a counter that also
    // took in a neighbouring kind would show 2.
    for (int kind : {3, 4, 5, 6, 7}) {
        // This f is a block format and hides the fixture of the same name inside the loop. It is
        // created anew for each block, so neither the page break above nor the previous kind is
        // carried over into the next block.
        QTextBlockFormat f;
        f.setProperty(BxProperty::BxBlockKind, kind);
        c.insertBlock(f);
    }
    // Both images stand in the same block, so they must be counted one by one and not by block.
    // Their names differ, which gives them different formats and so separate text fragments.
    QTextImageFormat image;
    image.setName(QStringLiteral("a"));
    c.insertImage(image);
    image.setName(QStringLiteral("b"));
    c.insertImage(image);
    const QVariantMap stats = call(f.canvas, "canvasDocumentStats").toMap();
    // The outer table and the one inside its first cell. A count that looked at the top level
    // alone would give 1.
    QCOMPARE(stats.value("tables").toInt(), 2);
    QCOMPARE(stats.value("columnBreaks").toInt(), 1);
    QCOMPARE(stats.value("pageBreaks").toInt(), 1);
    QCOMPARE(stats.value("codeBlocks").toInt(), 1);
    QCOMPARE(stats.value("mathBlocks").toInt(), 1);
    QCOMPARE(stats.value("horizontalRules").toInt(), 1);
    QCOMPARE(stats.value("shapes").toInt(), 1);
    QCOMPARE(stats.value("images").toInt(), 2);
    // The expected number is counted from the document and not written down, because walking the
    // blocks with next() also visits those inside the table cells, nested ones included.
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
    // Positions count from the start of the document, as Ctrl+Home comes first. The offsets are
    // those of the text at the time of the call, including references inserted earlier.
    auto insertNoteAt = [&](int position, const QString &text) {
        typeKey(f.canvas, Qt::Key_Home, {}, Qt::ControlModifier);
        for (int i = 0; i < position; ++i)
            typeKey(f.canvas, Qt::Key_Right);
        call(f.canvas, "canvasInsertNote", QStringLiteral("*"), text, QStringLiteral("Footnote"),
             QString(), 1);
    };
    // The rear note goes in first: 12 is the end of "first second". Inserting at 5 beforehand
    // would have pushed that end to 13.
    insertNoteAt(12, QStringLiteral("later"));
    insertNoteAt(5, QStringLiteral("pasted"));
    // The notes are numbered by the place of their references and not by the order of insertion:
    // "pasted" came second but stands first, so it is 1 and "later" has become 2.
    QCOMPARE(f.canvas->currentPlainText(),
             QStringLiteral("first1 second2\n1 pasted\n2 later"));
    // The first note came in as a tracked paste: its reference and its note
    // paragraph are tracked insertions.
    QTextDocument *doc = f.canvas->textDocument();
    QTextCharFormat inserted;
    inserted.setProperty(BxProperty::HwpxTrackChangeType, 1);
    QTextCursor c(doc);
    // Selects the one character of the first reference, the "1" behind "first". The mark is merged
    // in and not set, so the properties that make the character a note reference stay.
    c.setPosition(5);
    c.setPosition(6, QTextCursor::KeepAnchor);
    c.mergeCharFormat(inserted);
    QTextBlock note = doc->begin().next();
    c.setPosition(note.position());
    // A block's length includes its separator, so one is taken off to select the note's text
    // without reaching into the next block.
    c.setPosition(note.position() + note.length() - 1, QTextCursor::KeepAnchor);
    c.mergeCharFormat(inserted);
    QTextBlockFormat tracked;
    tracked.setProperty(BxProperty::BxTrackedNoteBlock, true);
    c.mergeBlockFormat(tracked);
    // Index 0 is the reference, as it stands before its note in the text. In the single case only
    // that change is named, yet the note paragraph, a separate run, must go too. The other note
    // has no mark, so it survives even "reject all" and moves up from 2 to 1.
    if (all)
        call(f.canvas, "canvasRejectAllChanges");
    else
        call(f.canvas, "resolveTrackedChangeAt", 0, false);
    // The reference and its note are gone and the other note is number 1.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("first second1\n1 later"));
}

// Creates the application object that windows and text layout need before the tests run. The moc
// output is included after it because classes with Q_OBJECT are defined in this .cpp and must be
// complete at that point.
QTEST_MAIN(TestCanvasTracking)
#include "tst_canvastracking.moc"
