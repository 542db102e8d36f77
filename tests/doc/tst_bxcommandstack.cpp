/*
 * Runs the undo stack against real documents: push() executes a command at once, undo() and redo()
 * move through the steps, and the tests check text, step counts, clean state and signals after
 * each move. The helpers build insert and delete commands for the first paragraph of the first
 * section. Offsets given to a command refer to the text as the earlier pushes left it, so the
 * order of pushes matters. Where a test must show that undo restores everything, it compares JSON
 * bytes of the whole document taken before and after, which also catches changed runs and formats
 * that plain text would hide.
 */
#include "doc/bxcharformatdelta.h"
#include "doc/bxcommandstack.h"
#include "doc/bxdeletetextcommand.h"
#include "doc/bxdocument.h"
#include "doc/bxformattextcommand.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxinserttextcommand.h"
#include "doc/bxmacrocommand.h"
#include "doc/bxparaformatdelta.h"
#include "doc/bxparagraph.h"
#include "bxtestdocs.h"

#include <QSignalSpy>
#include <QTest>

using namespace brixo::Doc;
using namespace BxTestDocs;

namespace {

BxRun textRun(const QString &text)
{
    BxRun run;
    run.text = text;
    return run;
}

// The offset counts inside the given run, not from the start of the paragraph; section and block
// are fixed at 0.
std::unique_ptr<BxInsertTextCommand> typing(BxDocument *doc, int offset, const QString &text,
                                            int run = 0)
{
    return std::make_unique<BxInsertTextCommand>(BxPosition{0, 0, run, offset}, text, doc);
}

// The text must be what stands between the two offsets when the command is pushed. A command whose
// text differs from the document changes nothing, as commandsThatCannotApplyChangeNothing()
// checks.
std::unique_ptr<BxDeleteTextCommand> deletion(BxDocument *doc, int from, int to,
                                              const QString &text, int run = 0)
{
    return std::make_unique<BxDeleteTextCommand>(BxPosition{0, 0, run, from},
                                                 BxPosition{0, 0, run, to}, text, doc);
}

} // namespace

class TestBxCommandStack : public QObject
{
    Q_OBJECT

private slots:
    void typingMergesByCharacterKind();
    void deletionsMerge_data();
    void deletionsMerge();
    void differentIdsAndMacrosNeverMerge();
    void undoLimitDropsOldestAndCleanState();
    void cleanStateUnreachableAfterNewBranch();
    void mergedEditAfterCleanPointIsNotClean();
    void macroGroupsAndNests();
    void signalsOfPushUndoRedoClear();
    void formatCommandDescription_data();
    void formatCommandDescription();
    void undoDescriptionsNewestFirst();
    void typingAndDeletingKeepRunAttributes();
    void deletionAcrossParagraphsJoinsThemAndUndoes();
    void deletionAcrossNullBodyEntryDoesNotCrash();
    void commandsThatCannotApplyChangeNothing();
};

void TestBxCommandStack::typingMergesByCharacterKind()
{
    BxDocument doc = makeDocument({{QStringLiteral("xy")}});
    const QByteArray before = doc.toJsonBytes();
    BxCommandStack stack;
    // Six single characters, two letters, two spaces and two letters, must end up as three steps:
    // a new step starts where the kind of character changes, so one undo takes back a word or a
    // gap.
    const QString typed = QStringLiteral("ab  cd");
    // "xy" fills offsets 0 and 1, so typing starts at 2 and each character goes directly behind
    // the one before, the last at offset 7. Only such adjacent typing is shown merging here.
    for (int i = 0; i < typed.size(); ++i)
        stack.push(typing(&doc, 2 + i, typed.mid(i, 1)));
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("xyab  cd"));
    QCOMPARE(stack.undoCount(), 3);
    QCOMPARE(static_cast<const BxInsertTextCommand *>(stack.command(0))->insertedText(),
             QStringLiteral("ab"));
    QCOMPARE(static_cast<const BxInsertTextCommand *>(stack.command(1))->insertedText(),
             QStringLiteral("  "));
    QCOMPARE(static_cast<const BxInsertTextCommand *>(stack.command(2))->insertedText(),
             QStringLiteral("cd"));
    QCOMPARE(stack.undoText(), QStringLiteral("Typing"));
    const QByteArray after = doc.toJsonBytes();

    // One undo removes both letters of the merged "cd", not just the "d".
    stack.undo();
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("xyab  "));
    stack.undo();
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);
    // A fresh stack is clean at index 0, so undoing the three steps comes back to the clean state
    // without a call to setClean().
    QVERIFY(stack.isClean());
    stack.redo();
    stack.redo();
    stack.redo();
    QCOMPARE(doc.toJsonBytes(), after);
}

void TestBxCommandStack::deletionsMerge_data()
{
    // The two ways of deleting give the same text but different merged ranges, so the range is
    // spelled out in each row.
    QTest::addColumn<bool>("backspace");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<int>("mergedStart");
    QTest::addColumn<int>("mergedEnd");
    // "abcdefg": backspacing from 5 removes c, d, e; deleting forward at 2
    // removes c, d, e too.
    QTest::newRow("backspace") << true << QStringLiteral("abfg") << 2 << 5;
    // When deleting forward, each character goes at 2 to 3 because the rest moves up. The merged
    // range therefore stays 2 to 3 while its text grows to three characters, so the length of the
    // text can't be taken from end minus start.
    QTest::newRow("forward") << false << QStringLiteral("abfg") << 2 << 3;
}

void TestBxCommandStack::deletionsMerge()
{
    QFETCH(bool, backspace);
    QFETCH(QString, remaining);
    QFETCH(int, mergedStart);
    QFETCH(int, mergedEnd);
    BxDocument doc = makeDocument({{QStringLiteral("abcdefg")}});
    const QByteArray before = doc.toJsonBytes();
    BxCommandStack stack;
    for (int i = 0; i < 3; ++i) {
        if (backspace) {
            // Ends run 5, 4, 3, so the ranges are 4 to 5 ("e"), 3 to 4 ("d") and 2 to 3 ("c").
            // Each one ends where the previous one started, which pulls the merged start down to
            // 2.
            const int end = 5 - i;
            stack.push(deletion(&doc, end - 1, end, QStringLiteral("abcdefg").mid(end - 1, 1)));
        } else {
            // After "c" is gone "d" stands at offset 2, then "e", so the range stays the same and
            // only the expected character changes.
            stack.push(deletion(&doc, 2, 3, QStringLiteral("cde").mid(i, 1)));
        }
    }
    QCOMPARE(paragraph(doc, 0)->plainText(), remaining);
    QCOMPARE(stack.undoCount(), 1);
    const auto *merged = static_cast<const BxDeleteTextCommand *>(stack.command(0));
    // Backspacing collects e, d, c, yet the merged text has to read in document order, or undo
    // would put the letters back reversed.
    QCOMPARE(merged->deletedText(), QStringLiteral("cde"));
    QCOMPARE(merged->start().offset, mergedStart);
    QCOMPARE(merged->end().offset, mergedEnd);
    QCOMPARE(stack.undoText(), QStringLiteral("Delete"));
    // Undo must bring back three characters in both rows, even where the merged range is only one
    // wide.
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);
    stack.redo();
    QCOMPARE(paragraph(doc, 0)->plainText(), remaining);
}

void TestBxCommandStack::differentIdsAndMacrosNeverMerge()
{
    BxDocument doc = makeDocument({{QStringLiteral("abc")}});
    BxCommandStack stack;
    // The "d" is typed and then deleted at the same place; the two commands touch each other but
    // are of different kinds, so they stay two steps.
    stack.push(typing(&doc, 3, QStringLiteral("d")));
    stack.push(deletion(&doc, 3, 4, QStringLiteral("d")));
    QCOMPARE(stack.undoCount(), 2);

    // The "x" at 3 and the "y" at 4 are adjacent letters that would merge if pushed bare. Wrapped
    // in macros with the same name they must remain separate, giving 2 + 2 = 4 steps.
    stack.beginMacro(QStringLiteral("Replace"));
    stack.push(typing(&doc, 3, QStringLiteral("x")));
    stack.endMacro();
    stack.beginMacro(QStringLiteral("Replace"));
    stack.push(typing(&doc, 4, QStringLiteral("y")));
    stack.endMacro();
    QCOMPARE(stack.undoCount(), 4);
    // A typed character after a macro stays its own step.
    stack.push(typing(&doc, 5, QStringLiteral("z")));
    QCOMPARE(stack.undoCount(), 5);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("abcxyz"));
}

void TestBxCommandStack::undoLimitDropsOldestAndCleanState()
{
    BxDocument doc = makeDocument({{QString()}});
    BxCommandStack stack;
    QCOMPARE(stack.undoLimit(), 200);
    // Alternating letters and spaces never merge.
    for (int i = 0; i < 200; ++i)
        stack.push(typing(&doc, i, i % 2 ? QStringLiteral(" ") : QStringLiteral("a")));
    QCOMPARE(stack.undoCount(), 200);
    // The clean index is the step count at which the document was last clean: 0 for a fresh stack.
    QCOMPARE(stack.cleanIndex(), 0);
    // The letter follows the space pushed at i = 199, so it can't merge and becomes step 201. The
    // oldest step is dropped to hold the limit, and with it goes the way back to index 0, so the
    // clean index turns to -1.
    stack.push(typing(&doc, 200, QStringLiteral("a")));
    QCOMPARE(stack.undoCount(), 200);
    QCOMPARE(stack.cleanIndex(), -1);
    QVERIFY(!stack.isClean());
    // The 200 steps still held are undone, leaving the one letter whose step was dropped. Position
    // 0 is now a different document state from the one that was clean, hence not clean.
    while (stack.canUndo())
        stack.undo();
    QVERIFY(!stack.isClean());
    // The oldest step is gone for good: its letter stays.
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("a"));
    // The current state can be declared clean anew, even at position 0 after the old clean state
    // was lost.
    stack.setClean();
    QVERIFY(stack.isClean());
}

void TestBxCommandStack::cleanStateUnreachableAfterNewBranch()
{
    BxDocument doc = makeDocument({{QString()}});
    BxCommandStack stack;
    stack.push(typing(&doc, 0, QStringLiteral("a")));
    stack.push(typing(&doc, 1, QStringLiteral(" ")));
    stack.push(typing(&doc, 2, QStringLiteral("b")));
    // Letter, space and letter are three steps, so the clean point sits at index 3.
    stack.setClean();
    QVERIFY(stack.isClean());
    stack.undo();
    stack.undo();
    QVERIFY(!stack.isClean());
    // The stack is at position 1; this push discards the two undone steps, and the clean point at
    // index 3 lay behind them. No sequence of undo and redo can reach it again.
    stack.push(typing(&doc, 1, QStringLiteral("\t")));
    QCOMPARE(stack.cleanIndex(), -1);
    // Walking back to the start and forward again must not meet a clean state anywhere by a
    // coincidence of step numbers.
    stack.undo();
    stack.undo();
    QVERIFY(!stack.isClean());
    stack.redo();
    stack.redo();
    QVERIFY(!stack.isClean());
}

void TestBxCommandStack::mergedEditAfterCleanPointIsNotClean()
{
    BxDocument doc = makeDocument({{QString()}});
    BxCommandStack stack;
    stack.push(typing(&doc, 0, QStringLiteral("a")));
    stack.setClean();
    const QByteArray saved = doc.toJsonBytes();
    QSignalSpy clean(&stack, &BxCommandStack::cleanChanged);
    // The "b" would normally merge into the "a" step. That step ends at the clean point, though,
    // and growing it would leave no position matching the saved text, so "b" has to open a step of
    // its own.
    stack.push(typing(&doc, 1, QStringLiteral("b")));
    QVERIFY(!stack.isClean());
    QCOMPARE(clean.count(), 1);
    // The saved state stays one undo away.
    stack.undo();
    QVERIFY(stack.isClean());
    QCOMPARE(doc.toJsonBytes(), saved);
    // Further typing merges again once it no longer sits on the clean point.
    stack.redo();
    // The last step now begins after the clean point, so "c" joins "b". The steps are "a" and
    // "bc", and the count stays at 2.
    stack.push(typing(&doc, 2, QStringLiteral("c")));
    QCOMPARE(stack.undoCount(), 2);
    QVERIFY(!stack.isClean());
}

void TestBxCommandStack::macroGroupsAndNests()
{
    BxDocument doc = makeDocument({{QStringLiteral("hello")}});
    const QByteArray before = doc.toJsonBytes();
    BxCommandStack stack;
    QSignalSpy undoSpy(&stack, &BxCommandStack::canUndoChanged);
    QSignalSpy cleanSpy(&stack, &BxCommandStack::cleanChanged);

    // A macro closed without a command in it leaves no step and raises neither signal; otherwise
    // the user would get an undo that does nothing.
    stack.beginMacro(QStringLiteral("Empty"));
    stack.endMacro();
    QCOMPARE(stack.undoCount(), 0);
    QCOMPARE(undoSpy.count(), 0);
    QCOMPARE(cleanSpy.count(), 0);

    stack.beginMacro(QStringLiteral("Replace"));
    // Commands inside a macro run immediately, so the next offsets refer to the emptied paragraph,
    // but nothing can be undone until the outermost macro closes.
    stack.push(deletion(&doc, 0, 5, QStringLiteral("hello")));
    QVERIFY(!stack.canUndo());
    // The inner macro becomes one child of the outer one and adds no step to the stack itself.
    stack.beginMacro(QStringLiteral("Inner"));
    stack.push(typing(&doc, 0, QStringLiteral("bye")));
    stack.endMacro();
    stack.undo(); // ignored while a macro is open
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("bye"));
    // canUndoChanged is held back for the whole macro, including the end of the inner one.
    QCOMPARE(undoSpy.count(), 0);
    stack.endMacro();

    QCOMPARE(stack.undoCount(), 1);
    QCOMPARE(stack.undoText(), QStringLiteral("Replace"));
    const auto *macro = static_cast<const BxMacroCommand *>(stack.command(0));
    // Two children: the deletion and the macro "Inner", which in turn holds the typing.
    QCOMPARE(macro->commandCount(), 2);
    QCOMPARE(macro->commandAt(1)->text(), QStringLiteral("Inner"));
    // A single undo reverts the nested typing as well as the deletion. "bye" has to go before
    // "hello" returns, since each command's offsets fit only the text that was there when it ran.
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);
    stack.redo();
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("bye"));
}

void TestBxCommandStack::signalsOfPushUndoRedoClear()
{
    BxDocument doc = makeDocument({{QString()}});
    BxCommandStack stack;
    QSignalSpy undoSpy(&stack, &BxCommandStack::canUndoChanged);
    QSignalSpy redoSpy(&stack, &BxCommandStack::canRedoChanged);
    QSignalSpy cleanSpy(&stack, &BxCommandStack::cleanChanged);

    stack.push(typing(&doc, 0, QStringLiteral("a")));
    QCOMPARE(undoSpy.count(), 1);
    // A space after a letter does not merge, so this is a real second step.
    stack.push(typing(&doc, 1, QStringLiteral(" ")));
    QCOMPARE(undoSpy.count(), 1); // the stack was not empty
    // cleanChanged came with both pushes, although the stack was already unclean at the second. A
    // receiver can't take the signal to mean that the state flipped and should ask isClean().
    QCOMPARE(cleanSpy.count(), 2);
    stack.undo();
    // The signal comes although one step is still left to undo, so canUndo() is true before and
    // after. For pushes, by contrast, the second one onto a filled stack raised none.
    QCOMPARE(undoSpy.count(), 2);
    QCOMPARE(redoSpy.count(), 1);
    QCOMPARE(stack.redoText(), QStringLiteral("Typing"));
    stack.push(typing(&doc, 1, QStringLiteral("b"))); // merges, drops the redo step
    QCOMPARE(stack.undoCount(), 1);
    QCOMPARE(redoSpy.count(), 2);
    QVERIFY(!stack.canRedo());
    stack.clear();
    // The merging push and clear() together raise canUndoChanged just once more, and
    // canRedoChanged stays at 2 because there was no redo step left to clear.
    QCOMPARE(undoSpy.count(), 3);
    QCOMPARE(redoSpy.count(), 2);
    QVERIFY(stack.isClean());
    QVERIFY(!stack.canUndo());

    // A null command is ignored and takes no step.
    stack.push(nullptr);
    QCOMPARE(stack.undoCount(), 0);
}

void TestBxCommandStack::formatCommandDescription_data()
{
    QTest::addColumn<BxCharFormatDelta>("chars");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");
    BxCharFormatDelta empty;
    BxCharFormatDelta bold;
    // In a delta, 1 switches an attribute on and 0 switches it off; both count as a change, so the
    // italic row with 0 is still named "Italic".
    bold.bold = 1;
    BxCharFormatDelta italic;
    italic.italic = 0;
    BxCharFormatDelta underline;
    underline.underline = 1;
    BxCharFormatDelta size;
    // A font size of 0 counts as set as well, and the row expects "Font Size" for it.
    size.fontSize = 0;
    BxCharFormatDelta strike;
    strike.strikethrough = 1;
    BxCharFormatDelta font;
    font.fontFamily = QStringLiteral("Noto Sans KR");
    // Characters and alignment changed together get the general name, whatever the character
    // change is.
    QTest::newRow("both") << bold << 1 << QStringLiteral("Format");
    QTest::newRow("paragraph") << empty << 2 << QStringLiteral("Paragraph Format");
    // An alignment of -1 means no change. With no character change either, the text falls back to
    // "Paragraph Format" rather than being empty.
    QTest::newRow("nothing") << empty << -1 << QStringLiteral("Paragraph Format");
    QTest::newRow("bold") << bold << -1 << QStringLiteral("Bold");
    QTest::newRow("italic") << italic << -1 << QStringLiteral("Italic");
    QTest::newRow("underline") << underline << -1 << QStringLiteral("Underline");
    QTest::newRow("size") << size << -1 << QStringLiteral("Font Size");
    // Strikethrough has no name of its own and gets the collective one.
    QTest::newRow("strike") << strike << -1 << QStringLiteral("Character Format");
    QTest::newRow("font") << font << -1 << QStringLiteral("Font");
}

void TestBxCommandStack::formatCommandDescription()
{
    QFETCH(BxCharFormatDelta, chars);
    QFETCH(int, alignment);
    QFETCH(QString, text);
    BxParaFormatDelta para;
    para.alignment = alignment;
    BxFormatTextCommand command(BxPosition{}, BxPosition{0, 0, 0, 3}, chars, {}, para, {});
    QCOMPARE(command.text(), text);
    QCOMPARE(command.id(), 3);

    // The command only records: executing and undoing leave the document.
    BxDocument doc = makeDocument({{QStringLiteral("abc")}});
    const QByteArray before = doc.toJsonBytes();
    BxCommandStack stack;
    // The command is given no document at all, so it has nothing to apply the format to; it just
    // takes its place on the stack.
    stack.push(std::make_unique<BxFormatTextCommand>(BxPosition{}, BxPosition{0, 0, 0, 3}, chars));
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);
}

void TestBxCommandStack::undoDescriptionsNewestFirst()
{
    BxDocument doc = makeDocument({{QStringLiteral("abc")}});
    BxCommandStack stack;
    stack.push(typing(&doc, 3, QStringLiteral("d")));
    stack.push(deletion(&doc, 0, 1, QStringLiteral("a")));
    BxCharFormatDelta bold;
    bold.bold = 1;
    // The range is empty, yet the step is kept, as a format command only records.
    stack.push(std::make_unique<BxFormatTextCommand>(BxPosition{}, BxPosition{}, bold));
    const QStringList all{QStringLiteral("Bold"), QStringLiteral("Delete"), QStringLiteral("Typing")};
    // A limit of 0 means no limit, and one larger than the stack returns what there is; a limit of
    // 2 cuts off the oldest entry, "Typing".
    QCOMPARE(stack.undoDescriptions(0), all);
    QCOMPARE(stack.undoDescriptions(1000), all);
    QCOMPARE(stack.undoDescriptions(2), all.mid(0, 2));
}

void TestBxCommandStack::typingAndDeletingKeepRunAttributes()
{
    BxDocument doc;
    BxSection *section = doc.addSection();
    auto para = std::make_unique<BxParagraph>();
    BxRun plain = textRun(QStringLiteral("Go to "));
    plain.charFormat->bold = true;
    BxRun link = textRun(QStringLiteral("the site"));
    link.extras.ref().linkUrl = QStringLiteral("https://example.org");
    link.charFormat->italic = true;
    // This run has no text, only a bookmark. A deletion passing over it finds no character to
    // remove there, so the run has to survive.
    BxRun bookmark;
    bookmark.extras.ref().bookmarkName = QStringLiteral("here");
    BxRun field = textRun(QStringLiteral("12"));
    field.extras.ref().fieldRaw = QByteArray("<page/>");
    BxRun tail = textRun(QStringLiteral(" now"));
    tail.charFormat->fontSize = 14;
    tail.extras.ref().extraXml = QByteArray("<mark/>");
    // Position 3 in " now" is just before the "w".
    tail.extras.ref().extraXmlAt = 3;
    para->runs = {plain, link, bookmark, field, tail};
    section->addBlock(std::move(para));
    const QByteArray before = doc.toJsonBytes();

    BxCommandStack stack;
    // Type inside the link, then remove text across the bookmark and field
    // and into the last run.
    stack.push(std::make_unique<BxInsertTextCommand>(BxPosition{0, 0, 1, 4}, QStringLiteral("X"), &doc));
    BxParagraph *p = paragraph(doc, 0);
    // Typing inside a run extends that run instead of splitting it, so the link stays whole and
    // the count stays at five.
    QCOMPARE(p->runs.size(), 5);
    QCOMPARE(p->runs.at(1).text, QStringLiteral("the Xsite"));
    QCOMPARE(p->runs.at(1).extras->linkUrl, QStringLiteral("https://example.org"));
    QVERIFY(p->runs.at(1).charFormat->italic);
    QVERIFY(p->runs.at(0).charFormat->bold);

    // "Go to the Xsite12 now": remove "site12 n" (offsets 11 to 19).
    stack.push(std::make_unique<BxDeleteTextCommand>(BxPosition{0, 0, 1, 5}, BxPosition{0, 0, 4, 2},
                                                     QStringLiteral("site12 n"), &doc));
    QCOMPARE(p->plainText(), QStringLiteral("Go to the Xow"));
    // The runs emptied by the deletion are kept, because the bookmark and the field data hang on
    // them.
    QCOMPARE(p->runs.size(), 5);
    QCOMPARE(p->runs.at(2).extras->bookmarkName, QStringLiteral("here"));
    QCOMPARE(p->runs.at(3).extras->fieldRaw, QByteArray("<page/>"));
    QCOMPARE(p->runs.at(3).text, QString());
    QCOMPARE(p->runs.at(4).text, QStringLiteral("ow"));
    QCOMPARE(p->runs.at(4).charFormat->fontSize, 14.0);
    // Two characters, " n", were removed in front of the marker, so 3 becomes 1 and it still
    // stands just before the "w".
    QCOMPARE(p->runs.at(4).extras->extraXmlAt, 1);
    const QByteArray after = doc.toJsonBytes();

    // The insertion and the deletion are two steps. After both are undone the bytes must match,
    // which covers the link, the field data and the marker position as well as the text.
    stack.undo();
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);
    stack.redo();
    stack.redo();
    QCOMPARE(doc.toJsonBytes(), after);
}

void TestBxCommandStack::deletionAcrossParagraphsJoinsThemAndUndoes()
{
    BxDocument doc = makeDocument({{QStringLiteral("first"), QStringLiteral(" part")},
                                   {QStringLiteral("middle")},
                                   {QStringLiteral("last one")},
                                   {QStringLiteral("after")}});
    // The rule goes in at index 2, so "last one" moves to block 3 and "after" to block 4. Not
    // being a paragraph, the rule reads as an empty line, which is why the deleted text has two
    // line breaks after "middle".
    doc.section(0)->insertBlock(2, std::make_unique<BxHorizontalRule>());
    // Marks the last paragraph of the range, to show that what remains of it brings its format
    // into the joined paragraph.
    paragraph(doc, 3)->runs[0].charFormat->italic = true;
    const QByteArray before = doc.toJsonBytes();
    BxCommandStack stack;
    // From "fir|st" to "last| one": text "st part\nmiddle\n\nlast".
    stack.push(std::make_unique<BxDeleteTextCommand>(BxPosition{0, 0, 0, 3}, BxPosition{0, 3, 0, 4},
                                                     QStringLiteral("st part\nmiddle\n\nlast"), &doc));
    // Of five blocks, "middle" and the rule vanish and the rest of "last one" is joined to the
    // first paragraph, which leaves two.
    QCOMPARE(doc.section(0)->blockCount(), 2);
    BxParagraph *joined = paragraph(doc, 0);
    QCOMPARE(joined->plainText(), QStringLiteral("fir one"));
    QVERIFY(joined->runs.last().charFormat->italic);
    QCOMPARE(paragraph(doc, 1)->plainText(), QStringLiteral("after"));
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);
    stack.redo();
    QCOMPARE(doc.section(0)->blockCount(), 2);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("fir one"));
}

void TestBxCommandStack::deletionAcrossNullBodyEntryDoesNotCrash()
{
    // A null body entry reads as an empty line, like any non-paragraph.
    BxDocument doc = makeDocument({{QStringLiteral("first")}, {QStringLiteral("last")}});
    BxSection *section = doc.section(0);
    // The null entry takes index 1 and moves "last" to block 2, so the end position below names
    // block 2.
    section->blocks.insert(section->blocks.begin() + 1, nullptr);
    BxCommandStack stack;
    // "st", the line break after it, an empty line for the null entry with its break, then "la".
    const QString text = QStringLiteral("st\n\nla");
    QVERIFY(BxDeleteTextCommand::canDelete(&doc, BxPosition{0, 0, 0, 3}, BxPosition{0, 2, 0, 2}, text));
    stack.push(std::make_unique<BxDeleteTextCommand>(BxPosition{0, 0, 0, 3}, BxPosition{0, 2, 0, 2},
                                                     text, &doc));
    // What remains is "fir" plus "st", which again spells "first". The text alone would look as if
    // nothing had happened; the block count is what proves the deletion.
    QCOMPARE(section->blockCount(), 1);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("first"));
    stack.undo();
    QCOMPARE(section->blockCount(), 3);
    // Undo must restore the entry as null, not as an empty paragraph, to give back the same body.
    QVERIFY(!section->blockAt(1));
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("first"));
    QCOMPARE(paragraph(doc, 2)->plainText(), QStringLiteral("last"));
}

void TestBxCommandStack::commandsThatCannotApplyChangeNothing()
{
    BxDocument doc = makeDocument({{QStringLiteral("abc")}, {QStringLiteral("def")}});
    // The second section gives the last deletion below an end position outside the section it
    // starts in.
    doc.addSection();
    const QByteArray before = doc.toJsonBytes();
    BxCommandStack stack;
    // Wrong text at the start, a missing block, a null document, a range
    // into another section: nothing changes, yet each takes its place.
    stack.push(deletion(&doc, 0, 2, QStringLiteral("xy")));
    stack.push(std::make_unique<BxInsertTextCommand>(BxPosition{0, 9, 0, 0}, QStringLiteral("q"), &doc));
    stack.push(std::make_unique<BxInsertTextCommand>(BxPosition{}, QStringLiteral("q "), nullptr));
    stack.push(std::make_unique<BxDeleteTextCommand>(BxPosition{0, 1, 0, 1}, BxPosition{1, 0, 0, 0},
                                                     QStringLiteral("ef\n"), &doc));
    QCOMPARE(stack.undoCount(), 4);
    QCOMPARE(doc.toJsonBytes(), before);
    // Undo has to know that a command was not applied. Otherwise undoing the failed deletion would
    // insert "xy", and undoing a failed insertion would remove text that was there before.
    while (stack.canUndo())
        stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);

    // Text typed into a paragraph without runs becomes its first run.
    BxDocument empty = makeDocument({{}});
    const QByteArray emptyBefore = empty.toJsonBytes();
    // Drops the four steps made for the other document, so that the next undo concerns the new one
    // alone.
    stack.clear();
    stack.push(std::make_unique<BxInsertTextCommand>(BxPosition{}, QStringLiteral("new"), &empty));
    QCOMPARE(paragraph(empty, 0)->runs.size(), 1);
    QCOMPARE(paragraph(empty, 0)->runs.at(0).charFormat, BxCharFormat());
    // The run created for the typed text must go as well; an empty run left behind would show in
    // the bytes.
    stack.undo();
    QCOMPARE(empty.toJsonBytes(), emptyBefore);
}

QTEST_MAIN(TestBxCommandStack)
#include "tst_bxcommandstack.moc"
