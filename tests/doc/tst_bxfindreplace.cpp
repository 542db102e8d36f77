/*
 * Exercises searching and replacing text over small documents built in memory. A search scans the
 * body paragraphs into a match list, stepping moves a current index through that list, and
 * replacing edits the document and then adjusts the list. The tests follow that shared state
 * through return values, through signals and through the paragraphs themselves. In the nested
 * lists given to makeDocument(), each inner list is one paragraph and each string in it one run. A
 * document must be set before searching, and a command stack is attached only where undo is
 * tested.
 */
#include "doc/bxcommandstack.h"
#include "doc/bxdocument.h"
#include "doc/bxfindreplace.h"
#include "doc/bxparagraph.h"
#include "bxtestdocs.h"

#include <QSignalSpy>
#include <QTest>

using namespace brixo::Doc;
using namespace BxTestDocs;

class TestBxFindReplace : public QObject
{
    Q_OBJECT

private slots:
    void patternOptions_data();
    void patternOptions();
    void stepping_data();
    void stepping();
    void matchFoundNamesTheSection();
    void newTextRescansWithSignalsInOrder();
    void optionChangeRescans();
    void replaceNextShiftsLaterMatches();
    void replaceAll();
    void replaceKeepsRunAttributes();
    void replaceIsUndoable();
};

void TestBxFindReplace::patternOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("useRegex");
    QTest::addColumn<int>("count");
    // The runs of the first paragraph join to "a.b axb A.B". The literal finds a.b and A.B, case
    // sensitivity leaves one, and the regex dot also finds axb, which lies across the run border.
    QTest::newRow("literal dot") << QStringLiteral("a.b") << false << false << false << 2;
    QTest::newRow("case") << QStringLiteral("a.b") << true << false << false << 1;
    QTest::newRow("regex dot") << QStringLiteral("a.b") << false << false << true << 3;
    QTest::newRow("plain word") << QStringLiteral("cat") << false << false << false << 3;
    // Of cat, concat and Cat, the whole-word option drops only the hit inside concat. With a regex
    // that option has no effect, so the next row counts three again.
    QTest::newRow("whole word") << QStringLiteral("cat") << false << true << false << 2;
    QTest::newRow("whole word ignored with regex")
        << QStringLiteral("cat") << false << true << true << 3;
    QTest::newRow("invalid regex") << QStringLiteral("(ab") << false << false << true << 0;
    QTest::newRow("empty") << QString() << false << false << false << 0;
}

void TestBxFindReplace::patternOptions()
{
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWord);
    QFETCH(bool, useRegex);
    QFETCH(int, count);
    BxDocument doc = makeDocument({{QStringLiteral("a.b ax"), QStringLiteral("b A.B")},
                                   {QStringLiteral("cat concat Cat")}});
    // Only body paragraphs are searched.
    doc.section(0)->header.push_back(makeParagraph({QStringLiteral("cat a.b")}));
    BxFindReplace find;
    find.setDocument(&doc);
    find.setCaseSensitive(caseSensitive);
    find.setWholeWord(wholeWord);
    find.setUseRegex(useRegex);
    QCOMPARE(find.matchCount(text), count);
    // The first step lands on match 0. Without matches, as for an empty text or an invalid regex,
    // it gives -1.
    QCOMPARE(find.findNext(text), count ? 0 : -1);
}

void TestBxFindReplace::stepping_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QList<int>>("indexes");
    // The three matches lie at offsets 0 and 4 of the first paragraph and 0 of the second. A
    // fourth step wraps to the first match.
    QTest::newRow("wrap") << true << false << QList<int>{0, 1, 2, 0};
    // Without wrapping, stepping past the end gives -1 and clears the current match, so the next
    // step starts over at 0. Backwards, the restart is at the last match, 2.
    QTest::newRow("no wrap") << false << false << QList<int>{0, 1, 2, -1, 0};
    QTest::newRow("back wrap") << true << true << QList<int>{2, 1, 0, 2};
    QTest::newRow("back no wrap") << false << true << QList<int>{2, 1, 0, -1, 2};
}

void TestBxFindReplace::stepping()
{
    QFETCH(bool, wrap);
    QFETCH(bool, backwards);
    QFETCH(QList<int>, indexes);
    BxDocument doc = makeDocument({{QStringLiteral("x y x")}, {QStringLiteral("x")}});
    BxFindReplace find;
    find.setDocument(&doc);
    find.setWrapAround(wrap);
    QSignalSpy found(&find, &BxFindReplace::matchFound);
    for (int expected : indexes) {
        const int index = backwards ? find.findPrevious(QStringLiteral("x"))
                                    : find.findNext(QStringLiteral("x"));
        QCOMPARE(index, expected);
        QCOMPARE(find.currentMatchIndex(), expected);
    }
    QCOMPARE(find.totalMatches(), 3);
    // The last match found: section 0, its offset in the paragraph.
    QVERIFY(!found.isEmpty());
    // Each row ends with a real index, never -1, so it can be used to look up the match list.
    const int last = indexes.last();
    QCOMPARE(found.last().at(1).toInt(), find.matches().at(last).start.offset);
}

void TestBxFindReplace::matchFoundNamesTheSection()
{
    // The "page" of matchFound is the section of the match.
    BxDocument doc = makeDocument({{QStringLiteral("no match here")}});
    // These paragraphs go into sections 1 and 2, behind the section without a match, so the match
    // index and the section number differ: match 0 is in section 1.
    doc.addSection()->addBlock(makeParagraph({QStringLiteral("one x")}));
    doc.addSection()->addBlock(makeParagraph({QStringLiteral("x again")}));
    BxFindReplace find;
    find.setDocument(&doc);
    QSignalSpy found(&find, &BxFindReplace::matchFound);
    QCOMPARE(find.findNext(QStringLiteral("x")), 0);
    QCOMPARE(found.last().at(0).toInt(), 1);
    QCOMPARE(found.last().at(1).toInt(), 4);
    QCOMPARE(find.findNext(QStringLiteral("x")), 1);
    QCOMPARE(found.last().at(0).toInt(), 2);
    QCOMPARE(found.last().at(1).toInt(), 0);
}

void TestBxFindReplace::newTextRescansWithSignalsInOrder()
{
    BxDocument doc = makeDocument({{QStringLiteral("one two one")}});
    BxFindReplace find;
    find.setDocument(&doc);
    // The three handlers append to one list, which records the order across different signals;
    // separate spies could only count them.
    QStringList order;
    connect(&find, &BxFindReplace::matchesUpdated, this, [&] { order << "matches"; });
    connect(&find, &BxFindReplace::matchFound, this, [&] { order << "found"; });
    connect(&find, &BxFindReplace::currentMatchChanged, this, [&] { order << "current"; });
    QCOMPARE(find.findNext(QStringLiteral("one")), 0);
    QCOMPARE(find.findNext(QStringLiteral("one")), 1);
    QCOMPARE(find.findNext(QStringLiteral("two")), 0);
    // A new text rescans once and emits matchesUpdated before the step. Repeating the text reuses
    // the list, so the second "one" adds only "found" and "current".
    QCOMPARE(order, (QStringList{"matches", "found", "current", "found", "current", "matches",
                                 "found", "current"}));
    QCOMPARE(find.matches().at(0).start, (BxPosition{0, 0, 0, 4}));
    // The end is exclusive: "two" starts at offset 4 and has three characters, giving 7.
    QCOMPARE(find.matches().at(0).end, (BxPosition{0, 0, 0, 7}));
    QCOMPARE(find.matches().at(0).text, QStringLiteral("two"));
}

void TestBxFindReplace::optionChangeRescans()
{
    BxDocument doc = makeDocument({{QStringLiteral("Ab ab")}});
    BxFindReplace find;
    find.setDocument(&doc);
    QCOMPARE(find.findNext(QStringLiteral("ab")), 0);
    // The spies are created after the first search, so they count only what the option changes
    // cause.
    QSignalSpy current(&find, &BxFindReplace::currentMatchChanged);
    QSignalSpy matches(&find, &BxFindReplace::matchesUpdated);
    QSignalSpy options(&find, &BxFindReplace::optionsChanged);
    find.setCaseSensitive(true);
    QCOMPARE(find.totalMatches(), 1);
    // The rescan drops the current match, yet currentMatchChanged stays silent; a listener has to
    // react to matchesUpdated to notice the reset.
    QCOMPARE(find.currentMatchIndex(), -1);
    QCOMPARE(current.count(), 0);
    QCOMPARE(matches.count(), 1);
    QCOMPARE(options.count(), 1);
    // Setting the same value again emits nothing, while turning wrapping off is a real change, so
    // together they add one optionsChanged. Wrapping does not affect which texts match, hence no
    // further rescan.
    find.setCaseSensitive(true);
    find.setWrapAround(false);
    QCOMPARE(options.count(), 2);
    QCOMPARE(matches.count(), 1);
}

void TestBxFindReplace::replaceNextShiftsLaterMatches()
{
    BxDocument doc = makeDocument({{QStringLiteral("abc abc abc")}, {QStringLiteral("abc")}});
    BxFindReplace find;
    find.setDocument(&doc);
    // Two steps make the second abc, at offset 4, the current match, and that is the one
    // replaceNext() replaces.
    find.findNext(QStringLiteral("abc"));
    find.findNext(QStringLiteral("abc"));
    QCOMPARE(find.replaceNext(QStringLiteral("abc"), QStringLiteral("abcd")), 1);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("abc abcd abc"));
    QVERIFY(doc.isModified());
    // The replaced match leaves the list and the text is not scanned again; otherwise the abc
    // inside abcd would make the total 4.
    QCOMPARE(find.totalMatches(), 3);
    // The third abc moves from 8 to 9, because the replacement is one character longer than the
    // match. It now holds index 1, which is also what replaceNext() returned.
    QCOMPARE(find.matches().at(1).start.offset, 9);
    QCOMPARE(find.matches().at(1).end.offset, 12);
    QCOMPARE(find.matches().at(2).start.offset, 0); // other paragraph: unmoved
    // Replacing the last match wraps to the first, or ends without wrap.
    QCOMPARE(find.replaceNext(QStringLiteral("abc"), QStringLiteral("x")), 1);
    QCOMPARE(find.replaceNext(QStringLiteral("abc"), QStringLiteral("x")), 0);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("abc abcd x"));
    QCOMPARE(paragraph(doc, 1)->plainText(), QStringLiteral("x"));
    // The last listed match, the abc at offset 0, is replaced here. No match is left to move to,
    // so the result is -1, although abcd still contains the searched text.
    QCOMPARE(find.replaceNext(QStringLiteral("abc"), QStringLiteral("x")), -1);
    QCOMPARE(find.totalMatches(), 0);
}

void TestBxFindReplace::replaceAll()
{
    BxDocument doc = makeDocument({{QStringLiteral("gone")},
                                   {QStringLiteral("a-"), QStringLiteral("b-a")}});
    BxFindReplace find;
    find.setDocument(&doc);
    QSignalSpy completed(&find, &BxFindReplace::replaceCompleted);
    QSignalSpy matches(&find, &BxFindReplace::matchesUpdated);
    // A replacement without a hit still reports completion, but it neither announces new matches
    // nor marks the document as modified.
    QCOMPARE(find.replaceAll(QStringLiteral("zzz"), QStringLiteral("y")), 0);
    QCOMPARE(completed.count(), 1);
    QCOMPARE(matches.count(), 0);
    QVERIFY(!doc.isModified());

    // The search ignores case by default, so the inserted AA would match "a" again. The count of 2
    // shows that replaced text is not searched in the same pass.
    QCOMPARE(find.replaceAll(QStringLiteral("a"), QStringLiteral("AA")), 2);
    QCOMPARE(paragraph(doc, 1)->plainText(), QStringLiteral("AA-b-AA"));
    // Each replacement stays within its own run, so the paragraph keeps its two runs.
    QCOMPARE(paragraph(doc, 1)->runs.size(), 2);
    QCOMPARE(find.replaceAll(QStringLiteral("gone"), QString()), 1);
    // An empty replacement deletes the text but leaves the paragraph in place.
    QCOMPARE(paragraph(doc, 0)->plainText(), QString());
    QVERIFY(doc.isModified());
    QCOMPARE(find.totalMatches(), 0);
    QCOMPARE(find.currentMatchIndex(), -1);
    QCOMPARE(completed.last().at(0).toInt(), 1);
}

void TestBxFindReplace::replaceKeepsRunAttributes()
{
    BxDocument doc;
    auto p = makeParagraph({QStringLiteral("See "), QStringLiteral("the old page"),
                            QString(), QStringLiteral(" today")});
    // Each of the four runs carries a different attribute, so a run that is merged, dropped or
    // shifted shows up below. The third run has no text and exists only for its bookmark.
    p->runs[0].charFormat->bold = true;
    p->runs[1].extras.ref().linkUrl = QStringLiteral("https://example.org");
    p->runs[1].charFormat->italic = true;
    p->runs[2].extras.ref().bookmarkName = QStringLiteral("mark");
    p->runs[3].extras.ref().fieldRaw = QByteArray("<date/>");
    doc.addSection()->addBlock(std::move(p));
    BxFindReplace find;
    find.setDocument(&doc);
    QCOMPARE(find.replaceAll(QStringLiteral("old"), QStringLiteral("new")), 1);
    // The pointer is used again after the second replacement, so this test relies on the paragraph
    // being edited in place.
    const BxParagraph *result = paragraph(doc, 0);
    QCOMPARE(result->plainText(), QStringLiteral("See the new page today"));
    QCOMPARE(result->runs.size(), 4);
    QVERIFY(result->runs.at(0).charFormat->bold);
    QCOMPARE(result->runs.at(1).text, QStringLiteral("the new page"));
    QCOMPARE(result->runs.at(1).extras->linkUrl, QStringLiteral("https://example.org"));
    QVERIFY(result->runs.at(1).charFormat->italic);
    QCOMPARE(result->runs.at(2).extras->bookmarkName, QStringLiteral("mark"));
    QCOMPARE(result->runs.at(3).extras->fieldRaw, QByteArray("<date/>"));

    // A match across runs takes the format of its first character.
    QCOMPARE(find.replaceAll(QStringLiteral("See the"), QStringLiteral("Visit")), 1);
    QCOMPARE(result->plainText(), QStringLiteral("Visit new page today"));
    QCOMPARE(result->runs.at(0).text, QStringLiteral("Visit"));
    QVERIFY(result->runs.at(0).charFormat->bold);
    QCOMPARE(result->runs.at(1).text, QStringLiteral(" new page"));
    QCOMPARE(result->runs.at(1).extras->linkUrl, QStringLiteral("https://example.org"));
}

void TestBxFindReplace::replaceIsUndoable()
{
    BxDocument doc = makeDocument({{QStringLiteral("red "), QStringLiteral("and red")},
                                   {QStringLiteral("red")}});
    paragraph(doc, 0)->runs[1].extras.ref().linkUrl = QStringLiteral("https://example.org");
    // The snapshot is taken after the link is set, so undo has to restore run attributes as well
    // as text.
    const QByteArray before = doc.toJsonBytes();
    BxCommandStack stack;
    BxFindReplace find;
    find.setDocument(&doc);
    find.setCommandStack(&stack);

    // With no search before it, replaceNext() finds and replaces the first match itself. The
    // following match then moves up to index 0.
    QCOMPARE(find.replaceNext(QStringLiteral("red"), QStringLiteral("blue")), 0);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("blue and red"));
    QCOMPARE(stack.undoCount(), 1);
    QCOMPARE(stack.undoText(), QStringLiteral("Replace"));
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);

    QCOMPARE(find.replaceAll(QStringLiteral("red"), QStringLiteral("green")), 3);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("green and green"));
    QCOMPARE(paragraph(doc, 1)->plainText(), QStringLiteral("green"));
    // All three replacements, over two paragraphs, form a single undo step.
    QCOMPARE(stack.undoCount(), 1);
    QCOMPARE(stack.undoText(), QStringLiteral("Replace All"));
    const QByteArray after = doc.toJsonBytes();
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);
    stack.redo();
    QCOMPARE(doc.toJsonBytes(), after);
}

QTEST_MAIN(TestBxFindReplace)
#include "tst_bxfindreplace.moc"
