// Model-path text editing, undo and redo, and the format state and format
// access by index, on a view model without a canvas.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxparagraphedit.h"

#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxrun.h"
#include "doc/bxtable.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace brixo::Doc;
using brixo::Ui::BxEditorViewModel;

namespace brixo::Ui {
// Reaches the private side for the whole-content replacement that opening,
// new documents and restores share.
class BxEditorViewModelTestAccess
{
public:
    // Hands out the private object through get(), so the view model goes on owning it: use the
    // pointer while the view model lives and do not delete it.
    static BxEditorViewModelPrivate *d(BxEditorViewModel *vm) { return vm->d.get(); }
};
} // namespace brixo::Ui

// Answers the two format queries of the canvas with fixed maps, to check how
// the view model reads them.
class FormatQueryCanvas : public QObject
{
    Q_OBJECT
public:
    QVariantMap charMap;
    QVariantMap blockMap;
public slots:
    // The class is local to this test and derives from plain QObject, so the view model can reach
    // these two just by name, through the meta-object system. That is why they are slots, and why
    // their names and return types have to match what the view model asks for.
    QVariantMap canvasCurrentCharFormat() const { return charMap; }
    QVariantMap canvasCurrentBlockFormat() const { return blockMap; }
};

namespace {

// A run spec: text plus a marker that makes its format recognisable.
struct RunSpec
{
    // Not explicit, so nested braces convert straight to specs: {{t}} in setBody() is a list with
    // one plain run. Link and bookmark default to null strings, which describe() prints as empty
    // fields.
    RunSpec(QString text, bool bold = false, QString link = {}, QString bookmark = {})
        : text(std::move(text)), bold(bold), link(std::move(link)), bookmark(std::move(bookmark))
    {
    }
    QString text;
    bool bold;
    QString link;
    QString bookmark;
};

// Makes one run per spec, in order, without joining equal neighbours or dropping empty texts, so a
// test can address a run by its position in the list. The caller owns the result.
std::unique_ptr<BxParagraph> makeParagraph(const QList<RunSpec> &runs)
{
    auto p = std::make_unique<BxParagraph>();
    for (const RunSpec &spec : runs) {
        BxRun run;
        run.text = spec.text;
        run.charFormat->bold = spec.bold;
        run.extras.ref().linkUrl = spec.link;
        run.extras.ref().bookmarkName = spec.bookmark;
        p->runs.append(run);
    }
    return p;
}

// Looks the block up afresh on each call, which matters once a split or merge has moved blocks. It
// gives null when blockAt() does or when the block is something else, such as a table; the type
// test has to come before the static_cast, which checks nothing at run time.
BxParagraph *paragraph(BxEditorViewModel &vm, int block, int section = 0)
{
    BxBlock *b = vm.document()->section(section)->blockAt(block);
    return b && b->type() == BxBlockType::Paragraph ? static_cast<BxParagraph *>(b) : nullptr;
}

// "text|B|link|bookmark" per run, so a whole run list compares in one go.
QStringList describe(const BxParagraph *p)
{
    // A bold "ab" without link or bookmark becomes "ab|B||", and a bookmark run without text
    // becomes "|-||mark". An empty run thus still adds an entry, while a paragraph without runs
    // gives an empty list.
    QStringList out;
    for (const BxRun &run : p->runs)
        out << run.text + u'|' + (run.charFormat->bold ? u'B' : u'-') + u'|' + run.extras->linkUrl + u'|'
                   + run.extras->bookmarkName;
    return out;
}

// One body: "ab" bold, "cd" plain link, an empty bookmark run, "ef" bold.
void setRichBody(BxEditorViewModel &vm)
{
    // Text offsets the tests use on this body: "ab" covers 0 to 2, "cd" 2 to 4, the bookmark sits
    // at 4 with no width, and "ef" covers 4 to 6, so the length is 6. Writing straight into the
    // document bypasses the view model: deleteRefusals() still finds it unmodified afterwards.
    BxSection *section = vm.document()->section(0);
    section->blocks.clear();
    section->addBlock(makeParagraph({{QStringLiteral("ab"), true},
                                     {QStringLiteral("cd"), false, QStringLiteral("http://x")},
                                     {QString(), false, QString(), QStringLiteral("mark")},
                                     {QStringLiteral("ef"), true}}));
}

void setBody(BxEditorViewModel &vm, const QStringList &texts)
{
    // Gives one paragraph with one plain run per string. An empty string still yields a run, with
    // no text in it; paraPropertiesOfMissingBlock() depends on that difference between an empty
    // run and no run at all.
    BxSection *section = vm.document()->section(0);
    section->blocks.clear();
    for (const QString &t : texts)
        section->addBlock(makeParagraph({{t}}));
}

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot ending in _data is not
// a test: it fills the table whose rows the slot of the same name fetches with QFETCH, so column
// names and types have to agree on both sides.
class TestViewModelText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void getters();
    void paragraphCountSkipsOtherBlocks();
    void deleteKeepsOtherRuns_data();
    void deleteKeepsOtherRuns();
    void deleteRefusals_data();
    void deleteRefusals();
    void deleteStructuralSequence();
    void deleteAllTextLeavesNoRuns();
    void splitKeepsRuns_data();
    void splitKeepsRuns();
    void splitRefusals();
    void mergeKeepsBothRunLists();
    void mergeLastBlockRefused();
    void indexEditsRefusedWhileReadOnly();

    void insertTextUndoRedo();
    void insertEmptyTextDoesNothing();
    void undoOnEmptyStackIsSilent();
    void undoDescriptionsNewestTen();
    void canUndoFalseWhileReadOnly();
    void selectedTextEmptyWithoutCanvas();

    void modelRefreshFollowsCaret();
    void modelRefreshInTableLeavesState();
    void charPropertiesAt_data();
    void charPropertiesAt();
    void paraPropertiesOfMissingBlock();
    void applyCharFormatWholeRuns();
    void applyCharFormatEmptyRangeRefused();
    void applyParaFormatIgnoresFirstLineIndent();
    void fontIdIsNeverNegative();
    void replacingContentClearsHistoryAndCaret();
    void stateFromCanvasMaps_data();
    void stateFromCanvasMaps();
    void emptyCharMapChangesNothing();
};

void TestViewModelText::initTestCase()
{
    // Sends QStandardPaths to test locations, apart from the user's own files. initTestCase() runs
    // once before the first test, so this is in place before a view model is made.
    QStandardPaths::setTestModeEnabled(true);
}

void TestViewModelText::getters()
{
    BxEditorViewModel vm;
    setBody(vm, {QStringLiteral("hello world")});
    QCOMPARE(vm.getParagraphLength(0, 0), 11);
    // The end is exclusive and is cut to the length: with 11 characters, 6 to 100 is read as 6 to
    // 11 and gives "world".
    QCOMPARE(vm.getTextRange(0, 0, 6, 100), QStringLiteral("world"));
    QCOMPARE(vm.getTextRange(0, 0, 0, 5), QStringLiteral("hello"));
    // From here the range itself is unusable and the answer is an empty string: a start equal to
    // the length 11, a negative start, an end before the start, a section that does not exist.
    QCOMPARE(vm.getTextRange(0, 0, 11, 12), QString());
    QCOMPARE(vm.getTextRange(0, 0, -1, 2), QString());
    QCOMPARE(vm.getTextRange(0, 0, 3, 2), QString());
    QCOMPARE(vm.getTextRange(1, 0, 0, 2), QString());
    QCOMPARE(vm.getParagraphLength(0, 5), 0);
}

void TestViewModelText::paragraphCountSkipsOtherBlocks()
{
    BxEditorViewModel vm;
    setBody(vm, {QStringLiteral("a"), QStringLiteral("b")});
    // The blocks are now "a", table, "b". Two paragraphs are counted, but block arguments count
    // tables as well, so index 1 means the table, whose paragraph length reads 0, and "b" is at
    // index 2.
    vm.document()->section(0)->insertBlock(1, std::make_unique<BxTable>(2, 2));
    QCOMPARE(vm.getParagraphCount(0), 2);
    QCOMPARE(vm.getParagraphCount(3), 0);
    QCOMPARE(vm.getParagraphLength(0, 1), 0);
}

void TestViewModelText::deleteKeepsOtherRuns_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QStringList>("runs");
    // Body runs: "ab" bold, "cd" link, "" bookmark, "ef" bold.
    QTest::newRow("inside one run") << 2 << 3
        << QStringList{"ab|B||", "d|-|http://x|", "|-||mark", "ef|B||"};
    QTest::newRow("across two runs") << 1 << 3
        << QStringList{"a|B||", "d|-|http://x|", "|-||mark", "ef|B||"};
    // Deleting 2 to 4 empties "cd", and its run goes away with its link. The bookmark run at 4 has
    // no text either but stays, so a run is dropped because the deletion emptied it, not because
    // it is empty.
    QTest::newRow("whole middle run") << 2 << 4
        << QStringList{"ab|B||", "|-||mark", "ef|B||"};
    // 3 to 5 takes "d" and "e" and passes over the bookmark at 4, which survives because it has no
    // characters of its own to delete.
    QTest::newRow("over the bookmark") << 3 << 5
        << QStringList{"ab|B||", "c|-|http://x|", "|-||mark", "f|B||"};
    QTest::newRow("end beyond the text") << 5 << 99
        << QStringList{"ab|B||", "cd|-|http://x|", "|-||mark", "e|B||"};
}

void TestViewModelText::deleteKeepsOtherRuns()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QStringList, runs);
    BxEditorViewModel vm;
    setRichBody(vm);
    QVERIFY(vm.deleteTextRange(0, 0, start, end));
    QCOMPARE(describe(paragraph(vm, 0)), runs);
}

void TestViewModelText::deleteRefusals_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // Expected number of aboutToSave signals, which shows how far a refused call gets. An empty
    // range or a negative start is turned down before the signal; a start at the length 6 or a
    // missing block is refused after it has been sent.
    QTest::addColumn<int>("aboutToSave");
    QTest::newRow("empty range") << 0 << 2 << 2 << 0;
    QTest::newRow("negative start") << 0 << -1 << 2 << 0;
    QTest::newRow("start at the length") << 0 << 6 << 8 << 1;
    QTest::newRow("missing block") << 4 << 0 << 1 << 1;
}

void TestViewModelText::deleteRefusals()
{
    QFETCH(int, block);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, aboutToSave);
    BxEditorViewModel vm;
    setRichBody(vm);
    QSignalSpy save(&vm, &BxEditorViewModel::aboutToSave);
    QSignalSpy mutated(&vm, &BxEditorViewModel::modelMutated);
    QVERIFY(!vm.deleteTextRange(0, block, start, end));
    QCOMPARE(save.count(), aboutToSave);
    QCOMPARE(mutated.count(), 0);
    QVERIFY(!vm.isModified());
}

void TestViewModelText::deleteStructuralSequence()
{
    BxEditorViewModel vm;
    setRichBody(vm);
    QStringList order;
    for (auto signal : {&BxEditorViewModel::aboutToSave, &BxEditorViewModel::documentChanged,
                        &BxEditorViewModel::modifiedChanged, &BxEditorViewModel::modelMutated}) {
        // signal is captured by value because the loop variable changes on each pass, and order by
        // reference so that all four connections write to one list. The loop works because the
        // four member pointers have the same type.
        connect(&vm, signal, &vm, [&order, signal] {
            order << (signal == &BxEditorViewModel::aboutToSave       ? "save"
                      : signal == &BxEditorViewModel::documentChanged ? "document"
                      : signal == &BxEditorViewModel::modifiedChanged ? "modified"
                                                                      : "mutated");
        });
    }
    QVERIFY(vm.deleteTextRange(0, 0, 0, 1));
    QCOMPARE(order, (QStringList{"save", "document", "modified", "mutated"}));
    QVERIFY(vm.isModified());
    // Not on the undo stack.
    QVERIFY(!vm.commandStack()->canUndo());
}

void TestViewModelText::deleteAllTextLeavesNoRuns()
{
    BxEditorViewModel vm;
    setBody(vm, {QStringLiteral("abc")});
    QVERIFY(vm.deleteTextRange(0, 0, 0, 3));
    QVERIFY(paragraph(vm, 0));
    // Deleting 0 to 3 empties the sole run and drops it, so the paragraph stays with an empty run
    // list. Code that indexes runs has to cope with that state.
    QVERIFY(paragraph(vm, 0)->runs.isEmpty());
}

void TestViewModelText::splitKeepsRuns_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    // Offset 3 falls inside "cd", which covers 2 to 4: the run is cut into "c" and "d", and both
    // halves keep the link.
    QTest::newRow("inside a run") << 3
        << QStringList{"ab|B||", "c|-|http://x|"}
        << QStringList{"d|-|http://x|", "|-||mark", "ef|B||"};
    // Offset 4 is the end of "cd", the place of the bookmark and the start of "ef" at once. The
    // run without text goes to the left side, so just "ef" moves on.
    QTest::newRow("on a boundary before the bookmark") << 4
        << QStringList{"ab|B||", "cd|-|http://x|", "|-||mark"}
        << QStringList{"ef|B||"};
    // Splitting at 0 or at the length 6 is allowed and leaves one side with no run; no empty run
    // is put in its place.
    QTest::newRow("at the start") << 0 << QStringList{}
        << QStringList{"ab|B||", "cd|-|http://x|", "|-||mark", "ef|B||"};
    QTest::newRow("at the end") << 6
        << QStringList{"ab|B||", "cd|-|http://x|", "|-||mark", "ef|B||"} << QStringList{};
}

void TestViewModelText::splitKeepsRuns()
{
    QFETCH(int, offset);
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    BxEditorViewModel vm;
    setRichBody(vm);
    paragraph(vm, 0)->paraFormat->alignment = 2;
    QVERIFY(vm.splitParagraph(0, 0, offset));
    QCOMPARE(vm.document()->section(0)->blockCount(), 2);
    QCOMPARE(describe(paragraph(vm, 0)), left);
    QCOMPARE(describe(paragraph(vm, 1)), right);
    // The first keeps its paragraph format; the new one has the default.
    QCOMPARE(paragraph(vm, 0)->paraFormat->alignment, 2);
    QCOMPARE(paragraph(vm, 1)->paraFormat->alignment, 0);
}

void TestViewModelText::splitRefusals()
{
    BxEditorViewModel vm;
    setBody(vm, {QStringLiteral("abc")});
    QVERIFY(!vm.splitParagraph(0, 0, 4));
    QVERIFY(!vm.splitParagraph(0, 0, -1));
    QVERIFY(!vm.splitParagraph(0, 1, 0));
    QCOMPARE(vm.document()->section(0)->blockCount(), 1);
}

void TestViewModelText::mergeKeepsBothRunLists()
{
    BxEditorViewModel vm;
    BxSection *section = vm.document()->section(0);
    section->blocks.clear();
    section->addBlock(makeParagraph({{QStringLiteral("a"), true}}));
    section->addBlock(makeParagraph({{QStringLiteral("b"), false, QStringLiteral("l")}}));
    QVERIFY(vm.mergeParagraphAt(0, 0));
    QCOMPARE(section->blockCount(), 1);
    // The runs of block 1 are appended behind those of block 0 as they are: bold and link stay
    // with their own text, and the two are not joined into "ab".
    QCOMPARE(describe(paragraph(vm, 0)), (QStringList{"a|B||", "b|-|l|"}));
}

void TestViewModelText::mergeLastBlockRefused()
{
    BxEditorViewModel vm;
    setBody(vm, {QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(!vm.mergeParagraphAt(0, 1));
    // Block 1 now has a follower, but it is a table. The merge needs a paragraph there, so it is
    // still refused and all three blocks remain.
    vm.document()->section(0)->addBlock(std::make_unique<BxTable>(1, 1));
    QVERIFY(!vm.mergeParagraphAt(0, 1));
    QCOMPARE(vm.document()->section(0)->blockCount(), 3);
}

void TestViewModelText::indexEditsRefusedWhileReadOnly()
{
    BxEditorViewModel vm;
    setBody(vm, {QStringLiteral("abc"), QStringLiteral("d")});
    vm.setReadOnly(true);
    QSignalSpy save(&vm, &BxEditorViewModel::aboutToSave);
    QVERIFY(!vm.deleteTextRange(0, 0, 0, 1));
    QVERIFY(!vm.splitParagraph(0, 0, 1));
    QVERIFY(!vm.mergeParagraphAt(0, 0));
    QVERIFY(!vm.applyCharFormat(0, 0, 0, 1, {{QStringLiteral("bold"), true}}));
    QVERIFY(!vm.applyParaFormatAt(0, 0, {{QStringLiteral("alignment"), 1}}));
    // Zero signals means that read-only mode is checked before aboutToSave in all five calls,
    // unlike the late refusals in deleteRefusals().
    QCOMPARE(save.count(), 0);
    QCOMPARE(vm.getTextRange(0, 0, 0, 3), QStringLiteral("abc"));
}

void TestViewModelText::insertTextUndoRedo()
{
    BxEditorViewModel vm;
    QStringList order;
    connect(&vm, &BxEditorViewModel::modifiedChanged, &vm, [&] { order << "modified"; });
    connect(&vm, &BxEditorViewModel::contentChanged, &vm, [&] { order << "content"; });
    vm.insertText(QStringLiteral("one two"));
    QCOMPARE(vm.getTextRange(0, 0, 0, 7), QStringLiteral("one two"));
    QVERIFY(vm.isModified());
    QCOMPARE(vm.wordCount(), 2);
    // contentChanged has to come last, so that its listeners run after modifiedChanged has been
    // sent. How often each is sent is left open.
    QVERIFY(order.endsWith(QStringLiteral("content")));
    QVERIFY(vm.canUndo());

    vm.undo();
    QCOMPARE(vm.getParagraphLength(0, 0), 0);
    QCOMPARE(vm.wordCount(), 0);
    QVERIFY(vm.canRedo());
    vm.redo();
    QCOMPARE(vm.getTextRange(0, 0, 0, 7), QStringLiteral("one two"));
}

void TestViewModelText::insertEmptyTextDoesNothing()
{
    BxEditorViewModel vm;
    QSignalSpy modified(&vm, &BxEditorViewModel::modifiedChanged);
    vm.insertText(QString());
    QCOMPARE(modified.count(), 0);
    QVERIFY(!vm.canUndo());
}

void TestViewModelText::undoOnEmptyStackIsSilent()
{
    BxEditorViewModel vm;
    QSignalSpy modified(&vm, &BxEditorViewModel::modifiedChanged);
    QSignalSpy content(&vm, &BxEditorViewModel::contentChanged);
    vm.undo();
    vm.redo();
    QCOMPARE(modified.count(), 0);
    QCOMPARE(content.count(), 0);
}

void TestViewModelText::undoDescriptionsNewestTen()
{
    BxEditorViewModel vm;
    // Insertions at different places do not merge into one command.
    for (int i = 0; i < 12; ++i) {
        // Typing moves the caret behind the new text. Putting it back to the start makes each "x"
        // an insertion somewhere other than where the last one ended; without this the commands
        // could merge and the count would miss 12.
        vm.cursor()->setPosition(BxPosition{0, 0, 0, 0});
        vm.insertText(QStringLiteral("x"));
    }
    QCOMPARE(vm.commandStack()->undoCount(), 12);
    QCOMPARE(vm.undoDescriptions().size(), 10);
}

void TestViewModelText::canUndoFalseWhileReadOnly()
{
    BxEditorViewModel vm;
    vm.insertText(QStringLiteral("x"));
    QVERIFY(vm.canUndo());
    vm.setReadOnly(true);
    QVERIFY(!vm.canUndo());
    // Calling undo() directly must be refused too, not just reported as unavailable by canUndo():
    // the length is still 1 once read-only mode is left.
    vm.undo();
    vm.setReadOnly(false);
    QCOMPARE(vm.getParagraphLength(0, 0), 1);
}

void TestViewModelText::selectedTextEmptyWithoutCanvas()
{
    BxEditorViewModel vm;
    vm.insertText(QStringLiteral("abc"));
    vm.selectAll();
    QVERIFY(vm.cursor()->hasSelection());
    QCOMPARE(vm.selectedText(), QString());
}

void TestViewModelText::modelRefreshFollowsCaret()
{
    BxEditorViewModel vm;
    BxSection *section = vm.document()->section(0);
    section->blocks.clear();
    auto p = makeParagraph({{QStringLiteral("ab")}, {QStringLiteral("cd"), true}});
    p->runs[1].charFormat->fontSize = 14;
    p->runs[1].charFormat->color = QColor(QStringLiteral("#112233"));
    p->paraFormat->alignment = 1;
    section->addBlock(std::move(p));

    QSignalSpy format(&vm, &BxEditorViewModel::formatChanged);
    // The third value picks the run and the fourth the offset in it, so the caret stands behind
    // the "c" of "cd". Moving it is enough to refresh the state; no explicit call is made.
    vm.cursor()->setPosition(BxPosition{0, 0, 1, 1});
    QVERIFY(vm.isBold());
    QCOMPARE(vm.currentFontSize(), 14.0);
    QCOMPARE(vm.currentFontColor(), QColor(QStringLiteral("#112233")));
    QCOMPARE(vm.currentAlignment(), 1);
    QCOMPARE(format.count(), 1);
    // The typing format follows the caret.
    QVERIFY(vm.cursor()->charFormat().bold);

    vm.cursor()->setPosition(BxPosition{0, 0, 0, 1});
    QVERIFY(!vm.isBold());
    QCOMPARE(vm.currentFontSize(), 10.0);
}

void TestViewModelText::modelRefreshInTableLeavesState()
{
    BxEditorViewModel vm;
    BxSection *section = vm.document()->section(0);
    section->blocks.clear();
    section->addBlock(std::make_unique<BxTable>(1, 1));
    QSignalSpy format(&vm, &BxEditorViewModel::formatChanged);
    vm.cursor()->setPosition(BxPosition{0, 0, 0, 0});
    QCOMPARE(format.count(), 0);
    QCOMPARE(vm.currentFontFamily(), QStringLiteral("Malgun Gothic"));
}

void TestViewModelText::charPropertiesAt_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("bold");
    // Runs "ab" bold and "cd" plain: a boundary belongs to the earlier run.
    QTest::newRow("inside first") << 1 << true;
    QTest::newRow("boundary") << 2 << true;
    QTest::newRow("inside second") << 3 << false;
    // An offset past the end gives the bold of "ab" and not the plain format of the last run "cd",
    // so the fallback is not the nearest run.
    QTest::newRow("beyond the text") << 99 << true;
}

void TestViewModelText::charPropertiesAt()
{
    QFETCH(int, offset);
    QFETCH(bool, bold);
    BxEditorViewModel vm;
    BxSection *section = vm.document()->section(0);
    section->blocks.clear();
    section->addBlock(makeParagraph({{QStringLiteral("ab"), true}, {QStringLiteral("cd")}}));
    const QVariantMap map = vm.getCharPropertiesAt(0, 0, offset);
    QCOMPARE(map.value(QStringLiteral("valid")).toBool(), true);
    QCOMPARE(map.value(QStringLiteral("bold")).toBool(), bold);
}

void TestViewModelText::paraPropertiesOfMissingBlock()
{
    BxEditorViewModel vm;
    setBody(vm, {QString()});
    const QVariantMap empty = vm.getCharPropertiesAt(0, 0, 0);
    QCOMPARE(empty.value(QStringLiteral("valid")).toBool(), true);
    // With its runs removed the paragraph still exists, but there is no format to read and valid
    // turns false. Before this step the single run, though without text, was enough for true.
    paragraph(vm, 0)->runs.clear();
    const QVariantMap none = vm.getCharPropertiesAt(0, 0, 0);
    QCOMPARE(none.value(QStringLiteral("valid")).toBool(), false);
    QCOMPARE(none.value(QStringLiteral("fontSize")).toDouble(), 10.0);
    QCOMPARE(none.value(QStringLiteral("color")).toString(), QString());
    // An invalid answer still carries its full set of keys, nine here and eight for a paragraph,
    // so fontSize or lineSpacing can be read without testing valid first. Adding a property means
    // changing these counts.
    QCOMPARE(none.keys().size(), 9);
    const QVariantMap para = vm.getParaPropertiesAt(0, 7);
    QCOMPARE(para.value(QStringLiteral("valid")).toBool(), false);
    QCOMPARE(para.value(QStringLiteral("lineSpacing")).toDouble(), 1.0);
    QCOMPARE(para.keys().size(), 8);
}

void TestViewModelText::applyCharFormatWholeRuns()
{
    BxEditorViewModel vm;
    BxSection *section = vm.document()->section(0);
    section->blocks.clear();
    section->addBlock(makeParagraph({{QStringLiteral("abc")}, {QStringLiteral("def")},
                                     {QStringLiteral("ghi")}}));
    // Range 2 to 4 covers "c" of the first run and "d" of the second. The runs are not split at
    // the range ends: "abc" and "def" get the format as a whole, and "ghi", from 6 to 9, is left
    // alone. The colour arrives as text and the underline as a bool, which is stored as 1.
    QVERIFY(vm.applyCharFormat(0, 0, 2, 4,
                               {{QStringLiteral("bold"), true},
                                {QStringLiteral("color"), QStringLiteral("#ff0000")},
                                {QStringLiteral("underline"), true}}));
    const BxParagraph *p = paragraph(vm, 0);
    QCOMPARE(p->runs.size(), 3);
    QVERIFY(p->runs.at(0).charFormat->bold);
    QVERIFY(p->runs.at(1).charFormat->bold);
    QVERIFY(!p->runs.at(2).charFormat->bold);
    QCOMPARE(p->runs.at(1).charFormat->color, QColor(Qt::red));
    QCOMPARE(p->runs.at(0).charFormat->underline, 1);
    QVERIFY(vm.isModified());
}

void TestViewModelText::applyCharFormatEmptyRangeRefused()
{
    BxEditorViewModel vm;
    setBody(vm, {QStringLiteral("abcdef")});
    QSignalSpy save(&vm, &BxEditorViewModel::aboutToSave);
    QVERIFY(!vm.applyCharFormat(0, 0, 3, 3, {{QStringLiteral("bold"), true}}));
    QCOMPARE(save.count(), 0);
}

void TestViewModelText::applyParaFormatIgnoresFirstLineIndent()
{
    BxEditorViewModel vm;
    setBody(vm, {QStringLiteral("abc")});
    QSignalSpy mutated(&vm, &BxEditorViewModel::modelMutated);
    // A key that is not applied does not make the call fail: it returns true, sends modelMutated
    // once and leaves the indent at 0.0. The result therefore does not say that each key took
    // effect.
    QVERIFY(vm.applyParaFormatAt(0, 0, {{QStringLiteral("firstLineIndent"), 10}}));
    QCOMPARE(paragraph(vm, 0)->paraFormat->firstLineIndent, 0.0);
    QCOMPARE(mutated.count(), 1);
    QVERIFY(vm.applyParaFormatAt(0, 0, {{QStringLiteral("alignment"), 3},
                                        {QStringLiteral("spaceAfter"), 6.5}}));
    QCOMPARE(paragraph(vm, 0)->paraFormat->alignment, 3);
    QCOMPARE(paragraph(vm, 0)->paraFormat->spaceAfter, 6.5);
    QVERIFY(!vm.applyParaFormatAt(0, 9, {{QStringLiteral("alignment"), 3}}));
}

void TestViewModelText::fontIdIsNeverNegative()
{
    BxEditorViewModel vm;
    for (const QString &name : {QStringLiteral("Malgun Gothic"), QStringLiteral("바탕"), QString(),
                                QStringLiteral("JetBrains Mono")}) {
        const int id = vm.findOrCreateFontId(name);
        QVERIFY(id >= 0);
        QCOMPARE(vm.findOrCreateFontId(name), id);
    }
}

void TestViewModelText::replacingContentClearsHistoryAndCaret()
{
    // After a wholesale replacement nothing of the old content may be undone
    // into the new one, and the caret starts at the beginning.
    BxEditorViewModel vm;
    vm.insertText(QStringLiteral("old text"));
    QVERIFY(vm.canUndo());
    QCOMPARE(vm.cursor()->position().offset, 8);

    BxDocument replacement;
    replacement.addSection()->addBlock(makeParagraph({{QStringLiteral("new")}}));
    brixo::Ui::BxEditorViewModelTestAccess::d(&vm)->replaceContent(std::move(replacement));

    QVERIFY(!vm.canUndo());
    QVERIFY(!vm.canRedo());
    QCOMPARE(vm.cursor()->position().section, 0);
    QCOMPARE(vm.cursor()->position().block, 0);
    QCOMPARE(vm.cursor()->position().offset, 0);
    vm.undo();
    QCOMPARE(vm.getTextRange(0, 0, 0, 3), QStringLiteral("new"));
    // Typing shows the caret reset from the outside: "!" lands in front of "new", whereas the old
    // offset 8 would lie beyond the three characters now there.
    vm.insertText(QStringLiteral("!"));
    QCOMPARE(vm.getTextRange(0, 0, 0, 4), QStringLiteral("!new"));
}

void TestViewModelText::stateFromCanvasMaps_data()
{
    QTest::addColumn<QVariantMap>("charMap");
    QTest::addColumn<QVariantMap>("blockMap");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    // Rows about the block map need some entry in the char map, since an empty char map makes the
    // refresh ignore the block map as well.
    const QVariantMap plain{{QStringLiteral("fontSize"), 10.0}};
    QTest::newRow("width 0 reads 100")
        << QVariantMap{{QStringLiteral("charWidth"), 0}} << QVariantMap()
        << QByteArray("currentCharWidth") << QVariant(100);
    // 0 is read as no extra spacing. Taking 100 off it, as for the other values, would give -100.
    QTest::newRow("spacing 0 reads 0")
        << QVariantMap{{QStringLiteral("letterSpacing"), 0}} << QVariantMap()
        << QByteArray("currentLetterSpacing") << QVariant(0);
    // The width does not scale the spacing: percentage spacing is 100 + 자간.
    QTest::newRow("spacing 60 at width 50")
        << QVariantMap{{QStringLiteral("letterSpacing"), 60}, {QStringLiteral("charWidth"), 50}}
        << QVariantMap() << QByteArray("currentLetterSpacing") << QVariant(-40);
    QTest::newRow("spacing 95 at width 95")
        << QVariantMap{{QStringLiteral("letterSpacing"), 95}, {QStringLiteral("charWidth"), 95}}
        << QVariantMap() << QByteArray("currentLetterSpacing") << QVariant(-5);
    // 95 - 100 = -5, the same as in the row with width 95; the pair shows that the width plays no
    // part.
    QTest::newRow("spacing 95 at width 100")
        << QVariantMap{{QStringLiteral("letterSpacing"), 95}, {QStringLiteral("charWidth"), 100}}
        << QVariantMap() << QByteArray("currentLetterSpacing") << QVariant(-5);
    // Both flags are set at once, and right wins over justify.
    QTest::newRow("right and justify flags")
        << plain << QVariantMap{{QStringLiteral("alignment"), int(Qt::AlignRight | Qt::AlignJustify)}}
        << QByteArray("currentAlignment") << QVariant(2);
    QTest::newRow("centre flag")
        << plain << QVariantMap{{QStringLiteral("alignment"), int(Qt::AlignHCenter)}}
        << QByteArray("currentAlignment") << QVariant(1);
    QTest::newRow("transparent highlight")
        << QVariantMap{{QStringLiteral("highlight"), QStringLiteral("#00000000")}} << QVariantMap()
        << QByteArray("currentHighlightColor") << QVariant(QColor(Qt::transparent));
    QTest::newRow("empty family reads the default style's")
        << QVariantMap{{QStringLiteral("fontFamily"), QString()}} << QVariantMap()
        << QByteArray("currentFontFamily") << QVariant(QStringLiteral("Default Face"));
    QTest::newRow("empty bullet keeps the old one")
        << plain << QVariantMap{{QStringLiteral("bulletKey"), QString()}}
        << QByteArray("currentBullet") << QVariant(QStringLiteral("none"));
    QTest::newRow("line spacing multiple")
        << plain << QVariantMap{{QStringLiteral("lineSpacingMultiple"), 1.5}}
        << QByteArray("currentLineSpacing") << QVariant(1.5);
    // A size of 0 is not taken over, so the 10.0 the view model started with remains. The empty
    // bullet key is treated alike, while an empty family is replaced by the default style's.
    QTest::newRow("zero size keeps the old one")
        << QVariantMap{{QStringLiteral("fontSize"), 0.0}} << QVariantMap()
        << QByteArray("currentFontSize") << QVariant(10.0);
}

void TestViewModelText::stateFromCanvasMaps()
{
    QFETCH(QVariantMap, charMap);
    QFETCH(QVariantMap, blockMap);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    BxEditorViewModel vm;
    vm.document()->defaultStyle().charFormat.fontFamily = QStringLiteral("Default Face");
    FormatQueryCanvas canvas;
    canvas.charMap = charMap;
    canvas.blockMap = blockMap;
    vm.setCanvas(&canvas);
    vm.refreshFormatStateFromCanvas();
    QCOMPARE(vm.property(property.constData()), expected);
    // canvas is declared after vm and so is destroyed first. Unsetting it here keeps the view
    // model from holding a pointer to a dead object while it is torn down itself.
    vm.setCanvas(nullptr);
}

void TestViewModelText::emptyCharMapChangesNothing()
{
    BxEditorViewModel vm;
    FormatQueryCanvas canvas;
    canvas.blockMap = {{QStringLiteral("alignment"), int(Qt::AlignHCenter)}};
    vm.setCanvas(&canvas);
    QSignalSpy format(&vm, &BxEditorViewModel::formatChanged);
    vm.refreshFormatStateFromCanvas();
    QCOMPARE(format.count(), 0);
    QCOMPARE(vm.currentAlignment(), 0);
    vm.setCanvas(nullptr);
}

QTEST_MAIN(TestViewModelText)
#include "tst_viewmodeltext.moc"
