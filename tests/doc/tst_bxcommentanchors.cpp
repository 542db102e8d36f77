// A comment's anchors follow the words they stand on from the document as
// read to the document as edited: each edit is one the canvas makes of the
// body's paragraphs, and the anchors expected are counted by hand in the
// words of the edited paragraphs.

#include "doc/bxcommentanchors.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

#include <QTest>

using namespace brixo::Doc;

// Lets a BxPosition be stored in a QVariant, which the test data columns and QFETCH rely on.
Q_DECLARE_METATYPE(BxPosition)

namespace {

// One section of paragraphs, each of runs split at '|'.
BxDocument documentOf(const QStringList &paragraphs)
{
    // Each piece between bars becomes a run, so "Two |alpha| end." gives three runs. An empty text
    // still yields one empty run, because splitting an empty string returns one empty piece.
    BxDocument document;
    BxSection section;
    for (const QString &text : paragraphs) {
        auto paragraph = std::make_unique<BxParagraph>();
        for (const QString &piece : text.split(u'|')) {
            BxRun run;
            run.text = piece;
            paragraph->runs.append(run);
        }
        section.addBlock(std::move(paragraph));
    }
    document.addSection(std::move(section));
    return document;
}

// The order differs from BxPosition itself: the run comes last and defaults to 0, so at(1, 4) is
// character 4 of the first run in block 1 and at(1, 0, 2) is the start of its third run.
BxPosition at(int block, int offset, int run = 0)
{
    return BxPosition{0, block, run, offset};
}

} // namespace

class TestBxCommentAnchors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anchorsFollowTheirWords_data();
    void anchorsFollowTheirWords();
    void commentAddedLaterFollowsFromWhereItWasPut();
};

void TestBxCommentAnchors::anchorsFollowTheirWords_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<BxPosition>("start");
    QTest::addColumn<BxPosition>("end");
    QTest::addColumn<BxPosition>("expectedStart");
    QTest::addColumn<BxPosition>("expectedEnd");

    // In the second paragraph "alpha" covers offsets 4 to 9, the range that most rows below put
    // the comment on.
    const QStringList two = {QStringLiteral("One."), QStringLiteral("Two alpha end.")};
    // "big " adds four characters before the range, so 4 and 9 become 8 and 13.
    QTest::newRow("words typed before it in its paragraph")
        << two << QStringList{QStringLiteral("One."), QStringLiteral("Two big alpha end.")} << at(1, 4) << at(1, 9)
        << at(1, 8) << at(1, 13);
    QTest::newRow("words typed after it in its paragraph")
        << two << QStringList{QStringLiteral("One."), QStringLiteral("Two alpha end, more.")} << at(1, 4)
        << at(1, 9) << at(1, 4) << at(1, 9);
    QTest::newRow("paragraph before it deleted")
        << two << QStringList{QStringLiteral("Two alpha end.")} << at(1, 4) << at(1, 9) << at(0, 4) << at(0, 9);
    QTest::newRow("paragraph put in before it")
        << two << QStringList{QStringLiteral("One."), QStringLiteral("New."), QStringLiteral("Two alpha end.")}
        << at(1, 4) << at(1, 9) << at(2, 4) << at(2, 9);
    // The second half begins with the space, so "alpha" is found at 1 to 6 of the new block 2.
    QTest::newRow("its paragraph split before it")
        << two << QStringList{QStringLiteral("One."), QStringLiteral("Two"), QStringLiteral(" alpha end.")}
        << at(1, 4) << at(1, 9) << at(2, 1) << at(2, 6);
    QTest::newRow("its paragraph split after it")
        << two << QStringList{QStringLiteral("One."), QStringLiteral("Two alpha"), QStringLiteral(" end.")}
        << at(1, 4) << at(1, 9) << at(1, 4) << at(1, 9);
    // The four characters of "One." now come first in the same paragraph: 4 + 4 = 8 and 9 + 4 =
    // 13, in block 0.
    QTest::newRow("its paragraph joined to the one before")
        << two << QStringList{QStringLiteral("One.Two alpha end.")} << at(1, 4) << at(1, 9) << at(0, 8) << at(0, 13);
    // The start moves behind the "X" and the end stays in front of the "Y". The two ends thus lean
    // inwards, and a comment does not grow by typing at its edges.
    QTest::newRow("words typed at its edges stay outside")
        << two << QStringList{QStringLiteral("One."), QStringLiteral("Two XalphaY end.")} << at(1, 4) << at(1, 9)
        << at(1, 5) << at(1, 10);
    QTest::newRow("its words deleted leave a point")
        << two << QStringList{QStringLiteral("One."), QStringLiteral("Two  end.")} << at(1, 4) << at(1, 9)
        << at(1, 4) << at(1, 4);
    // No word of the paragraph is left to hold on to, so both ends go to the start of "Three.",
    // which has taken over index 1.
    QTest::newRow("its paragraph deleted leaves a point where it stood")
        << QStringList{QStringLiteral("One."), QStringLiteral("Two alpha end."), QStringLiteral("Three.")}
        << QStringList{QStringLiteral("One."), QStringLiteral("Three.")} << at(1, 4) << at(1, 9) << at(1, 0)
        << at(1, 0);
    // With start equal to end there is no word inside to lean towards. Both ends move behind the
    // four characters typed at that spot, unlike the end of a real range, which would stay.
    QTest::newRow("words typed at a point go before it")
        << two << QStringList{QStringLiteral("One."), QStringLiteral("Two new alpha end.")} << at(1, 4) << at(1, 4)
        << at(1, 8) << at(1, 8);
    // The two ends are followed separately: the first stays in block 0 while the second goes from
    // block 1 to 2, so the range comes to include the new paragraph.
    QTest::newRow("a range over two paragraphs, one put in between")
        << two << QStringList{QStringLiteral("One."), QStringLiteral("Between."), QStringLiteral("Two alpha end.")}
        << at(0, 0) << at(1, 3) << at(0, 0) << at(2, 3);
    // The anchor's own form (a run and an offset in it) is kept while it
    // stands where it stood.
    QTest::newRow("edits elsewhere keep its form")
        << QStringList{QStringLiteral("One."), QStringLiteral("Two |alpha| end.")}
        << QStringList{QStringLiteral("One more."), QStringLiteral("Two alpha end.")} << at(1, 0, 1) << at(1, 0, 2)
        << at(1, 0, 1) << at(1, 0, 2);
    // Only the block index drops from 1 to 0. The edited paragraph is built here from a single
    // run, yet run 1 and run 2 are still expected, since the words of the paragraph are unchanged
    // and its anchors are not recounted.
    QTest::newRow("its block moved keeps its form")
        << QStringList{QStringLiteral("One."), QStringLiteral("Two |alpha| end.")}
        << QStringList{QStringLiteral("Two alpha end.")} << at(1, 0, 1) << at(1, 0, 2) << at(0, 0, 1)
        << at(0, 0, 2);
}

void TestBxCommentAnchors::anchorsFollowTheirWords()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(BxPosition, start);
    QFETCH(BxPosition, end);
    QFETCH(BxPosition, expectedStart);
    QFETCH(BxPosition, expectedEnd);

    BxDocument read = documentOf(before);
    BxComment comment;
    comment.id = QStringLiteral("c");
    comment.start = start;
    comment.end = end;
    read.commentManager()->addComment(comment);
    BxCommentAnchors anchors;
    // Records the starting text together with its comments, so the comment has to be added before
    // this call.
    anchors.reset(read);

    BxDocument edited = documentOf(after);
    // The comment goes into the edited document with its old positions; follow() then corrects
    // them there, so it must run after this line.
    edited.commentManager()->addComment(read.commentManager()->comments().constFirst());
    anchors.follow(read, edited);
    const BxComment &moved = edited.commentManager()->comments().constFirst();
    QCOMPARE(moved.start, expectedStart);
    QCOMPARE(moved.end, expectedEnd);

    // Undone: the text as read again gives the anchors as read.
    BxDocument undone = documentOf(before);
    undone.commentManager()->addComment(moved);
    // The same BxCommentAnchors object is used for the way back. The edited comment may have
    // shrunk to a point, as when "alpha" is deleted and 4 to 9 becomes 4 to 4; that point alone no
    // longer tells the range, so the result depends on what was recorded from the document as
    // read.
    anchors.follow(edited, undone);
    QCOMPARE(undone.commentManager()->comments().constFirst().start, start);
    QCOMPARE(undone.commentManager()->comments().constFirst().end, end);
}

// A comment put on the text after the document was read is followed from
// the text it was put on.
void TestBxCommentAnchors::commentAddedLaterFollowsFromWhereItWasPut()
{
    BxDocument read = documentOf({QStringLiteral("One."), QStringLiteral("Two alpha end.")});
    BxCommentAnchors anchors;
    // Called while the document has no comment, so the positions set afterwards are unknown to the
    // recorded state and follow() must take them from the first document it is given.
    anchors.reset(read);
    BxComment comment;
    comment.id = QStringLiteral("new");
    comment.start = at(1, 4);
    comment.end = at(1, 9);
    read.commentManager()->addComment(comment);

    BxDocument edited = documentOf({QStringLiteral("Two alpha end.")});
    edited.commentManager()->addComment(read.commentManager()->comments().constFirst());
    anchors.follow(read, edited);
    // With "One." gone the paragraph is block 0, and its offsets are unchanged.
    QCOMPARE(edited.commentManager()->comments().constFirst().start, at(0, 4));
    QCOMPARE(edited.commentManager()->comments().constFirst().end, at(0, 9));
}

QTEST_MAIN(TestBxCommentAnchors)
#include "tst_bxcommentanchors.moc"
