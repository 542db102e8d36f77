// Find and replace on the canvas, driven by name as the view model does.

#include "bxcanvasfixture.h"

#include "canvas/bxextendedcanvas_p.h"

#include "doc/bxtrackchangesmanager.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

namespace {

// "item 1" with a footnote reference "1", and the note paragraph
// "1 text 1" whose head number is superscript.
void addFootnote(QTextDocument *doc)
{
    // Appends to whatever the document holds. After "item 1" the reference takes position 6 and
    // the note starts at 8, which puts the figure "1" at 5, 6, 8 and 15. Searches should see only
    // the ones at 5 and 15.
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    QTextCharFormat ref;
    // The reference is a superscript anchor, while the number at the head of the note below is
    // superscript without an anchor. The two marks therefore differ in format, and a search has to
    // recognise both.
    ref.setAnchor(true);
    ref.setAnchorHref(QStringLiteral("#fn-1"));
    ref.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("1"), ref);
    QTextBlockFormat note;
    note.setProperty(BxProperty::BxStyleName, QStringLiteral("Footnote"));
    QTextCharFormat head;
    head.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // The empty character format keeps the anchor and superscript of the reference from running on
    // into the new paragraph.
    c.insertBlock(note, QTextCharFormat());
    c.insertText(QStringLiteral("1"), head);
    // The format is given explicitly, because insertText() without one would continue the
    // superscript of the head number, and the last "1" has to be ordinary text.
    c.insertText(QStringLiteral(" text 1"), QTextCharFormat());
}

} // namespace

// Mind the order of the flags passed by name: canvasFindAll and the replace calls take the
// expression flag right after the case flag, but canvasFindNext has the backward flag in between.
// Since the calls are resolved at run time, swapped booleans still compile and only change what is
// searched. Each test starts from a fresh Fixture.
class TestCanvasFind : public QObject
{
    Q_OBJECT

private slots:
    void countsSkipNoteMarks_data();
    void countsSkipNoteMarks();
    void findNextWrapsAround();
    void formatFilterLooksAtTheLastCharacter();
    void emptyMatchesEndTheLoops();
    void replaceNextTakesTheSelectionOrTheNextMatch();
    void replaceAllIsOneStepAndKeepsNoteMarks();
    void replaceAllWhileTrackingMarksBothSides();
    void replaceManySkipsIdlePairs();
    void wordAtCaretAndHanjaSource();
    void replacingIsRefusedButFindingIsNot();
    void highlightsSkipNoteMarks();
};

void TestCanvasFind::countsSkipNoteMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("useRegex");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("count");
    // The text holds four times "1", two of them note marks, so 2 is right for the plain search
    // and for the expression in the next row.
    QTest::newRow("digit") << "1" << false << false << false << 2;
    QTest::newRow("any digit") << "[0-9]" << false << true << false << 2;
    QTest::newRow("case") << "ITEM" << false << false << false << 1;
    QTest::newRow("match case") << "ITEM" << true << false << false << 0;
    QTest::newRow("part of word") << "tex" << false << false << false << 1;
    QTest::newRow("whole word") << "tex" << false << false << true << 0;
    // An expression that does not compile and an empty text both count as no match, not as an
    // error or a match everywhere.
    QTest::newRow("bad expression") << "(" << false << true << false << 0;
    QTest::newRow("empty") << "" << false << false << false << 0;
}

void TestCanvasFind::countsSkipNoteMarks()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, useRegex);
    QFETCH(bool, wholeWord);
    QFETCH(int, count);
    Fixture f({QStringLiteral("item 1")});
    addFootnote(f.canvas->textDocument());
    // A leftover term, so the check below proves that the search replaces it, even in the rows
    // that find nothing or search for an empty text.
    f.canvas->setSearchTerm(QStringLiteral("old"));
    QCOMPARE(call(f.canvas, "canvasFindAll", text, matchCase, useRegex, wholeWord).toInt(), count);
    QCOMPARE(f.canvas->searchTerm(), text);
    // The shorter forms pass false for what they leave out.
    if (!wholeWord)
        QCOMPARE(call(f.canvas, "canvasFindAll", text, matchCase, useRegex).toInt(), count);
}

void TestCanvasFind::findNextWrapsAround()
{
    Fixture f({QStringLiteral("cat dog cat"), QStringLiteral("cat")});
    QStringList starts;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(call(f.canvas, "canvasFindNext", QStringLiteral("cat"), false, false).toBool());
        // The caret rests at the end of a match, so the list holds end positions. The matches
        // cover 0 to 3, 8 to 11 and 12 to 15, and the fourth search wraps to the first.
        starts << QString::number(f.canvas->cursorOffset());
    }
    QCOMPARE(starts, (QStringList{"3", "11", "15", "3"}));
    // Backward from the first match wraps to the last one.
    QVERIFY(call(f.canvas, "canvasFindNext", QStringLiteral("cat"), false, true).toBool());
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(), QStringLiteral("cat"));
    QCOMPARE(f.canvas->cursorOffset(), 15);
    // The caret is at the end of its match after a backward search too. The next backward search
    // has to start before the selected word, or it would find the same "cat" at 15 again and never
    // reach 11.
    QVERIFY(call(f.canvas, "canvasFindNext", QStringLiteral("cat"), false, true).toBool());
    QCOMPARE(f.canvas->cursorOffset(), 11);
    // Remembered because a search without a match must leave the caret where it was.
    const int caret = f.canvas->cursorOffset();
    QVERIFY(!call(f.canvas, "canvasFindNext", QStringLiteral("cow"), false, false).toBool());
    QCOMPARE(f.canvas->cursorOffset(), caret);
    QVERIFY(!call(f.canvas, "canvasFindNext", QStringLiteral("("), false, false, true).toBool());
}

void TestCanvasFind::formatFilterLooksAtTheLastCharacter()
{
    Fixture f({QStringLiteral("abc abc abc")});
    QTextCursor c(f.canvas->textDocument());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor); // "ab" of the first, not its "c"
    c.mergeCharFormat(bold);
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    c.mergeCharFormat(bold);
    QVERIFY(call(f.canvas, "canvasFindNext", QStringLiteral("abc"), false, false, false, false,
                 true, false)
                .toBool());
    // The first "abc" is passed over although two of its three letters are bold, since its "c" is
    // not. The second is bold to its end at 7.
    QCOMPARE(f.canvas->cursorOffset(), 7);
    QCOMPARE(call(f.canvas, "canvasFindFormatted", QStringLiteral("abc"), true, false).toInt(), 1);
    // With an empty text, bold fragments are counted, not characters.
    QCOMPARE(call(f.canvas, "canvasFindFormatted", QString(), true, false).toInt(), 2);
    QCOMPARE(call(f.canvas, "canvasFindFormatted", QString(), false, true).toInt(), 0);
}

void TestCanvasFind::emptyMatchesEndTheLoops()
{
    Fixture f({QStringLiteral("aa b"), QStringLiteral("a")});
    // The six matches are "aa" at 0, empty ones at 2, 3 and 4, "a" at 5 and an empty one at 6. A
    // loop that resumes at the end of an empty match without stepping forward would never finish.
    QCOMPARE(call(f.canvas, "canvasFindAll", QStringLiteral("a*"), false, true, false).toInt(), 6);
    // There is no "x" in the text, so this expression can match only the empty string. Both
    // directions must return and report a match.
    QVERIFY(call(f.canvas, "canvasFindNext", QStringLiteral("x*"), false, false, true).toBool());
    QVERIFY(call(f.canvas, "canvasFindNext", QStringLiteral("x*"), false, true, true).toBool());
    const int n =
        call(f.canvas, "canvasReplaceAll", QStringLiteral("a*"), QStringLiteral("-"), false, true)
            .toInt();
    // The exact number is left open. What counts is that the loop ends and that no "a" is left
    // over.
    QVERIFY(n > 0);
    QVERIFY(!f.canvas->currentPlainText().contains(QLatin1Char('a')));
}

void TestCanvasFind::replaceNextTakesTheSelectionOrTheNextMatch()
{
    Fixture f({QStringLiteral("one two one two")});
    QVERIFY(call(f.canvas, "canvasFindNext", QStringLiteral("one"), false, false).toBool());
    // The selected "one" is the match to replace, and "ONE" fits it because case is ignored.
    // Searching on from the caret would have changed the second "one" instead.
    QVERIFY(call(f.canvas, "canvasReplaceNext", QStringLiteral("ONE"), QStringLiteral("1"), false)
                .toBool());
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("1 two one two"));
    // The caret ends up behind the new text with nothing selected, so the next search goes on from
    // there.
    QCOMPARE(f.canvas->cursorOffset(), 1);
    QVERIFY(call(f.canvas, "canvasSelectedText").toString().isEmpty());
    // With an expression the selected match is passed over, and the
    // replacement may refer to captures.
    QVERIFY(call(f.canvas, "canvasFindNext", QStringLiteral("two"), false, false).toBool());
    // The first "two" is selected but the second one is changed. Group 1 holds the "w", which the
    // replacement puts between the angle brackets.
    QVERIFY(call(f.canvas, "canvasReplaceNext", QStringLiteral("t(w)o"), QStringLiteral("<\\1>"),
                 false, true)
                .toBool());
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("1 two one <w>"));
    QVERIFY(!call(f.canvas, "canvasReplaceNext", QStringLiteral("zzz"), QStringLiteral("y"), false)
                 .toBool());
    // Undo brings back the second "two", which also shows that the failed search for "zzz" added
    // no step of its own.
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("1 two one two"));
}

void TestCanvasFind::replaceAllIsOneStepAndKeepsNoteMarks()
{
    Fixture f({QStringLiteral("item 1")});
    addFootnote(f.canvas->textDocument());
    // Created after the footnote is in place, so the edits made by the helper are not counted.
    QSignalSpy modified(f.canvas, &BxExtendedCanvas::contentModified);
    QCOMPARE(call(f.canvas, "canvasReplaceAll", QStringLiteral("1"), QStringLiteral("#"), false)
                 .toInt(),
             2);
    // Of the two figures in "item 11" only the first is text and changes. The reference and the
    // number at the head of the note stay "1".
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("item #1\n1 text #"));
    QCOMPARE(modified.count(), 1);
    QCOMPARE(call(f.canvas, "canvasReplaceAll", QStringLiteral("zzz"), QStringLiteral("y"), false)
                 .toInt(),
             0);
    // Without a match the document must not be reported as modified.
    QCOMPARE(modified.count(), 1);
    call(f.canvas, "canvasUndo");
    // One undo restores both replacements and leaves the footnote in place.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("item 11\n1 text 1"));
}

void TestCanvasFind::replaceAllWhileTrackingMarksBothSides()
{
    Fixture f({QStringLiteral("red and red")});
    BxTrackChangesManager manager;
    manager.setTrackingEnabled(true);
    f.canvas->setTrackChangesManager(&manager);
    selectRange(f.canvas, 4);
    QCOMPARE(call(f.canvas, "canvasReplaceAll", QStringLiteral("red"), QStringLiteral("blue"),
                  false)
                 .toInt(),
             2);
    // The old word stays in the text and the new one is put behind it. Offsets 0 and 12 start the
    // old words, marked 2, while 3 and 15 start the new ones, marked 1. The untouched "and" at 8
    // has no mark.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("redblue and redblue"));
    // The caret keeps its offset of 4 even though text was inserted before the place it pointed
    // to.
    QCOMPARE(f.canvas->cursorOffset(), 4);
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 0).toInt(), 2);
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 3).toInt(), 1);
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 8).toInt(), 0);
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 15).toInt(), 1);
    // The manager is declared after the fixture and is therefore destroyed first, so it is
    // detached while both still exist.
    f.canvas->setTrackChangesManager(nullptr);
}

void TestCanvasFind::replaceManySkipsIdlePairs()
{
    Fixture f({QStringLiteral("Kim lives in Seoul, kim")});
    // Only "Kim" and "Seoul" do anything. The empty search text is skipped, "in" would be replaced
    // by itself, and "extra" has no partner because the second list is shorter.
    const int n = call(f.canvas, "canvasReplaceManyValues",
                       QStringList{"Kim", "", "Seoul", "in", "extra"},
                       QStringList{"***", "x", "*****", "in"})
                      .toInt();
    QCOMPARE(n, 2);
    // Matching respects case, so the lower-case "kim" at the end stays.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("*** lives in *****, kim"));
    // Both replacements belong to one undo step.
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("Kim lives in Seoul, kim"));
    QCOMPARE(call(f.canvas, "canvasReplaceManyValues", QStringList(), QStringList()).toInt(), 0);
}

void TestCanvasFind::wordAtCaretAndHanjaSource()
{
    Fixture f({QStringLiteral("first 한자 word"), QStringLiteral("next")});
    QCOMPARE(call(f.canvas, "canvasHanjaSource").toString(), QString());
    // Offset 8 is directly behind the second syllable. The word lookup accepts a caret at the end
    // of a word, while the Hanja source without a selection is just the one character before the
    // caret.
    selectRange(f.canvas, 8);
    QCOMPARE(call(f.canvas, "canvasWordAtCursor").toString(), QStringLiteral("한자"));
    QCOMPARE(call(f.canvas, "canvasHanjaSource").toString(), QStringLiteral("자"));
    selectRange(f.canvas, 6, 9);
    QCOMPARE(call(f.canvas, "canvasHanjaSource").toString(), QStringLiteral("한"));
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(), QStringLiteral("한"));
    // The caret is between "r" and "d", and still the whole word is replaced, not only a part of
    // it.
    selectRange(f.canvas, 12);
    QVERIFY(call(f.canvas, "canvasReplaceWordAtCursor", QStringLiteral("world")).toBool());
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("first 한자 world\nnext"));
    QVERIFY(!call(f.canvas, "canvasReplaceWordAtCursor", QString()).toBool());
    // The range runs across the paragraph break at 14, which the selected text returns as a space.
    selectRange(f.canvas, 8, 16);
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(), QStringLiteral(" world n"));
}

void TestCanvasFind::replacingIsRefusedButFindingIsNot()
{
    Fixture f({QStringLiteral("fixed text")});
    f.vm.readOnly = true;
    QCOMPARE(call(f.canvas, "canvasFindAll", QStringLiteral("text"), false).toInt(), 1);
    // Leaves "text" selected, so the replace call below has a match at hand and its refusal can
    // only come from the read-only state.
    QVERIFY(call(f.canvas, "canvasFindNext", QStringLiteral("text"), false, false).toBool());
    QVERIFY(!call(f.canvas, "canvasReplaceNext", QStringLiteral("text"), QStringLiteral("x"), false)
                 .toBool());
    QCOMPARE(call(f.canvas, "canvasReplaceAll", QStringLiteral("text"), QStringLiteral("x"), false)
                 .toInt(),
             0);
    QVERIFY(!call(f.canvas, "canvasReplaceWordAtCursor", QStringLiteral("x")).toBool());
    // Switched off before form mode goes on, so the next refusal is due to form mode alone.
    f.vm.readOnly = false;
    f.vm.formModeEnabled = true;
    QCOMPARE(call(f.canvas, "canvasReplaceManyValues", QStringList{"text"}, QStringList{"x"})
                 .toInt(),
             0);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("fixed text"));
}

void TestCanvasFind::highlightsSkipNoteMarks()
{
    // The painted search highlight lights what find counts: not the note
    // reference in the body, not the number at the head of the note.
    Fixture f({QStringLiteral("item 1")});
    addFootnote(f.canvas->textDocument());
    f.canvas->setSearchTerm(QStringLiteral("1"));
    // Asked before the list is read, so the ranges are compared only once at least one scan has
    // been counted.
    QVERIFY(call(f.canvas, "debugRenderOverlayScanCount").toLongLong() > 0);
    const auto *d = brixo::Pennix::BxExtendedCanvasTestAccess::d(f.canvas);
    QList<int> lit;
    for (const auto &range : d->overlayRanges) {
        // Overlay ranges can be of another kind, so one that is not a search hit fails the test
        // here and cannot slip into the list.
        QVERIFY(range.searchHit);
        QCOMPARE(range.end - range.start, 1);
        lit << range.start;
    }
    // "item 1" | "1" (reference) | "1" (note head) " text 1"
    QCOMPARE(lit, (QList<int>{5, 15}));
    // Ties the painted ranges to the search count, so the two cannot drift apart over which marks
    // they leave out.
    QCOMPARE(call(f.canvas, "canvasFindAll", QStringLiteral("1"), false).toInt(), lit.size());
}

// Supplies main(), so this file builds into a test program of its own and cannot share one with
// another file that uses the macro.
QTEST_MAIN(TestCanvasFind)
#include "tst_canvasfind.moc"
