/*
 * Checks the paragraph comparison and the merging of its result into a document. Expected
 * differences come from hand-written rows and, for random lists, from a second implementation kept
 * here; both build the same map shape, so a plain list comparison decides. The merge tests pass
 * the output of diffParagraphs straight to applyParagraphDifferences and read the document back
 * through bodyOf, where change marks appear as prefixes. A difference's thisIndex counts in the
 * unmerged first list, so the document must be built from that same list.
 */
#include "ui/bxdocumentmerge.h"
#include "ui/bxparagraphdiff.h"

#include "doc/bxtable.h"
#include "doc/bxtestdocs.h"

#include <QRandomGenerator>
#include <QTest>

using namespace brixo::Doc;
using namespace brixo::Ui;

namespace {

// The comparison as first described: the whole table of common-subsequence
// lengths, walked from the start, ties consuming this document's paragraph.
// Written independently of the linear-space code as the oracle it must match.
QVariantList tableWalkDiff(const QStringList &a, const QStringList &b)
{
    const int h = int(a.size());
    const int w = int(b.size());
    // The extra row and column stay zero, the common length with an empty remainder, so the fill
    // needs no bounds checks. The product is taken in size_t to keep it out of int range trouble.
    std::vector<int> cell(size_t(h + 1) * size_t(w + 1), 0);
    auto at = [&](int n, int i) -> int & { return cell[size_t(n) * size_t(w + 1) + size_t(i)]; };
    // Runs backwards because a cell reads the row below and the column to its right, which must be
    // final by then.
    for (int n = h - 1; n >= 0; --n)
        for (int i = w - 1; i >= 0; --i)
            at(n, i) = a[n] == b[i] ? at(n + 1, i + 1) + 1 : std::max(at(n + 1, i), at(n, i + 1));

    QVariantList out;
    QList<int> deletions, additions;
    // Turns one stretch of unmatched paragraphs into differences. The first min(deletions,
    // additions) entries pair up as "modified"; the surplus of one side follows as "deleted" or
    // "added". Deletions 0 and 1 with addition 0 give modified 0/0, then deleted 1.
    auto flush = [&](int p) {
        const int paired = int(std::min(deletions.size(), additions.size()));
        for (int j = 0; j < paired; ++j)
            out << QVariantMap{{"type", "modified"}, {"paragraphIndex", additions[j]},
                               {"thisIndex", deletions[j]}, {"otherIndex", additions[j]},
                               {"text", b[additions[j]]}};
        for (int j = paired; j < deletions.size(); ++j)
            out << QVariantMap{{"type", "deleted"}, {"paragraphIndex", deletions[j]},
                               {"thisIndex", deletions[j]}, {"otherIndex", -1},
                               {"text", a[deletions[j]]}};
        // Surplus additions share one thisIndex, the paragraph of a they stand before: X and Y in
        // "PR" against "PXYR" both get 1.
        for (int j = paired; j < additions.size(); ++j)
            out << QVariantMap{{"type", "added"}, {"paragraphIndex", additions[j]},
                               {"thisIndex", p}, {"otherIndex", additions[j]},
                               {"text", b[additions[j]]}};
        deletions.clear();
        additions.clear();
    };
    int t = 0, o = 0;
    while (t < h) {
        // With b used up the rest of a is deleted here, since the comparison below would read past
        // the end of b.
        if (o >= w) {
            while (t < h)
                deletions << t++;
            break;
        }
        // A match ends the stretch. The flush comes before t moves on, because t is still the
        // place its additions belong to.
        if (a[t] == b[o]) {
            flush(t);
            ++t;
            ++o;
        } else if (at(t + 1, o) < at(t, o + 1)) {
            // Taken only when skipping a's paragraph would strictly shorten the common remainder.
            additions << o++;
        } else {
            // Ties land here too. "ABC" against "BCA" starts with at(1, 0) = 2 and at(0, 1) = 1,
            // so A is deleted and B and C then match.
            deletions << t++;
        }
    }
    while (o < w)
        additions << o++;
    // Additions left at the end get h, one past the last paragraph of a.
    flush(h);
    return out;
}

QVariantMap diff(const char *type, int thisIndex, int otherIndex, const QString &text)
{
    // The index belongs to the list that holds the text: this document's for a deletion, the
    // other's for the rest, as in flush above.
    const int paragraphIndex = QByteArray(type) == "deleted" ? thisIndex : otherIndex;
    return QVariantMap{{"type", QString::fromLatin1(type)}, {"paragraphIndex", paragraphIndex},
                       {"thisIndex", thisIndex}, {"otherIndex", otherIndex}, {"text", text}};
}

QStringList letters(const QString &s)
{
    QStringList out;
    for (QChar c : s)
        out << QString(c);
    return out;
}

BxDocument documentOf(const QStringList &paragraphs)
{
    QList<QStringList> runs;
    // An empty string is passed on as a paragraph without runs, not as one with an empty run.
    for (const QString &p : paragraphs)
        runs << (p.isEmpty() ? QStringList{} : QStringList{p});
    return BxTestDocs::makeDocument(runs);
}

// Each body block as "text" for a paragraph (with "-" before deleted runs
// and "+" before inserted ones), "[table]" for anything else.
QStringList bodyOf(const BxDocument &document, int section = 0)
{
    QStringList out;
    const BxSection *s = document.section(section);
    for (int i = 0; i < s->blockCount(); ++i) {
        const auto *p = dynamic_cast<const BxParagraph *>(s->blockAt(i));
        if (!p) {
            out << "[table]";
            continue;
        }
        // Marks are read from runs, so a paragraph without runs gives an empty string and cannot
        // show a deletion.
        QString text;
        for (const BxRun &run : p->runs)
            text += (run.extras->changeType == 2 ? "-" : run.extras->changeType == 1 ? "+" : "") + run.text;
        out << text;
    }
    return out;
}

} // namespace

class TestBxParagraphDiff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row.
    void knownCases_data();
    void knownCases();
    void matchesFullTableWalk();
    void largeDocumentsKeepBothIndices();
    void bodyParagraphsOnly();
    void merge_data();
    void merge();
    void mergeOfHugeDifferenceUsesRealPlaces();
};

void TestBxParagraphDiff::knownCases_data()
{
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<QStringList>("other");
    QTest::addColumn<QVariantList>("expected");

    QTest::newRow("identical") << letters("PQR") << letters("PQR") << QVariantList{};
    QTest::newRow("one deleted") << letters("PQR") << letters("PR")
                                 << QVariantList{diff("deleted", 1, -1, "Q")};
    QTest::newRow("two added") << letters("PR") << letters("PXYR")
                               << QVariantList{diff("added", 1, 1, "X"), diff("added", 1, 2, "Y")};
    QTest::newRow("one modified") << letters("PQR") << letters("PZR")
                                  << QVariantList{diff("modified", 1, 1, "Z")};
    // Nothing matches, so the tie rule deletes A and B before X is added; pairing then joins A
    // with X and leaves B deleted.
    QTest::newRow("ties delete first") << letters("AB") << letters("X")
                                       << QVariantList{diff("modified", 0, 0, "X"),
                                                       diff("deleted", 1, -1, "B")};
    QTest::newRow("empty against two") << QStringList{} << letters("XY")
                                       << QVariantList{diff("added", 0, 0, "X"),
                                                       diff("added", 0, 1, "Y")};
    QTest::newRow("trailing space differs")
        << QStringList{"a", "b"} << QStringList{"a", "b "}
        << QVariantList{diff("modified", 1, 1, "b ")};
    // A move has no kind of its own: it is a deletion at the old place and an addition at
    // thisIndex 3, the length of the first list.
    QTest::newRow("moved paragraph") << letters("ABC") << letters("BCA")
                                     << QVariantList{diff("deleted", 0, -1, "A"),
                                                     diff("added", 3, 2, "A")};
}

void TestBxParagraphDiff::knownCases()
{
    QFETCH(QStringList, mine);
    QFETCH(QStringList, other);
    QFETCH(QVariantList, expected);
    QCOMPARE(diffParagraphs(mine, other), expected);
}

void TestBxParagraphDiff::matchesFullTableWalk()
{
    // Small alphabets make many equal paragraphs and many ties.
    QRandomGenerator random(20261214);
    // The fixed seed gives the same lists in each run, so a failing round can be repeated.
    for (int round = 0; round < 3000; ++round) {
        // bounded(4) gives 0 to 3, so between two and five different letters.
        const int alphabet = 2 + int(random.bounded(4));
        auto make = [&](int n) {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out << QString(QChar('a' + int(random.bounded(alphabet))));
            return out;
        };
        // Mostly short lists; some long enough to halve the rows many times.
        const int longest = round % 10 == 0 ? 80 : 12;
        // The bound itself is excluded: lengths run from 0 to 11 or 0 to 79, so empty lists occur
        // as well.
        const QStringList a = make(int(random.bounded(longest)));
        const QStringList b = make(int(random.bounded(longest)));
        const QVariantList expected = tableWalkDiff(a, b);
        const QVariantList actual = diffParagraphs(a, b);
        if (actual != expected)
            QFAIL(qPrintable(QString("%1 against %2").arg(a.join(""), b.join(""))));
    }
}

void TestBxParagraphDiff::largeDocumentsKeepBothIndices()
{
    // 2,000 against 2,001 paragraphs is past the size the whole table may
    // take; every difference must still say where it belongs in both.
    QStringList a, b;
    for (int i = 0; i < 2000; ++i)
        a << QString::number(i);
    b = a;
    // The insertion shifts the rest by one, so b[1500] stands against a[1499] and the change must
    // carry 1499 and 1500.
    b.insert(0, "new first");
    b[1500] = "changed";
    const QVariantList result = diffParagraphs(a, b);
    QCOMPARE(result, (QVariantList{diff("added", 0, 0, "new first"),
                                   diff("modified", 1499, 1500, "changed")}));
}

void TestBxParagraphDiff::bodyParagraphsOnly()
{
    BxDocument document = documentOf({"P", "Q"});
    auto table = std::make_unique<BxTable>();
    // Between P and Q the table makes block numbers differ from paragraph numbers; the texts must
    // skip it and go on into the second section.
    document.section(0)->insertBlock(1, std::move(table));
    document.addSection()->addBlock(BxTestDocs::textParagraph("R"));
    QCOMPARE(bodyParagraphTexts(document), (QStringList{"P", "Q", "R"}));
}

void TestBxParagraphDiff::merge_data()
{
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<QStringList>("other");
    // Counts differences, not paragraphs written: a modified one counts once though it leaves two
    // paragraphs.
    QTest::addColumn<int>("applied");
    QTest::addColumn<QStringList>("body");

    QTest::newRow("identical") << letters("PQR") << letters("PQR") << 0 << letters("PQR");
    QTest::newRow("deleted") << letters("PQR") << letters("PR") << 1
                             << QStringList{"P", "-Q", "R"};
    QTest::newRow("added") << letters("PR") << letters("PXYR") << 2
                           << QStringList{"P", "+X", "+Y", "R"};
    QTest::newRow("modified") << letters("PQR") << letters("PZR") << 1
                              << QStringList{"P", "-Q", "+Z", "R"};
    // Q pairs with Z1, and Z2 is a surplus addition before R; it must land behind the inserted Z1.
    QTest::newRow("modified and added") << letters("PQR") << QStringList{"P", "Z1", "Z2", "R"}
                                        << 2 << QStringList{"P", "-Q", "+Z1", "+Z2", "R"};
    QTest::newRow("appended") << letters("P") << letters("PXY") << 2
                              << QStringList{"P", "+X", "+Y"};
    // The deletion counts as applied, yet there is no run text to show a mark on.
    QTest::newRow("empty paragraph deleted") << QStringList{"P", ""} << letters("P") << 1
                                             << QStringList{"P", ""};
}

void TestBxParagraphDiff::merge()
{
    QFETCH(QStringList, mine);
    QFETCH(QStringList, other);
    QFETCH(int, applied);
    QFETCH(QStringList, body);

    BxDocument document = documentOf(mine);
    const QVariantList differences = diffParagraphs(mine, other);
    QCOMPARE(applyParagraphDifferences(document, differences, "merge"), applied);
    QCOMPARE(bodyOf(document), body);
    for (int i = 0; i < document.section(0)->blockCount(); ++i)
        for (const BxRun &run : BxTestDocs::paragraph(document, i)->runs)
            if (run.extras->changeType != 0)
                QCOMPARE(run.extras->changeAuthor, QString("merge"));
}

void TestBxParagraphDiff::mergeOfHugeDifferenceUsesRealPlaces()
{
    // A table after the last paragraph: appended paragraphs go after it.
    BxDocument document = documentOf(letters("P"));
    document.section(0)->addBlock(std::make_unique<BxTable>());
    // X gets thisIndex 1, the paragraph count, while the body already has two blocks.
    const QVariantList differences = diffParagraphs(letters("P"), letters("PX"));
    QCOMPARE(applyParagraphDifferences(document, differences, "me"), 1);
    QCOMPARE(bodyOf(document), (QStringList{"P", "[table]", "+X"}));

    // A change far from the start lands at its own paragraph, not at the
    // first one, however large the documents.
    QStringList a, b;
    for (int i = 0; i < 2100; ++i)
        a << QString::number(i);
    b = a;
    b[2050] = "changed";
    BxDocument large = documentOf(a);
    QCOMPARE(applyParagraphDifferences(large, diffParagraphs(a, b), "me"), 1);
    // The old text stays at 2050 marked deleted, its replacement follows at 2051, and paragraph 0
    // stays unmarked.
    QCOMPARE(BxTestDocs::paragraph(large, 2050)->runs.first().extras->changeType, 2);
    QCOMPARE(BxTestDocs::paragraph(large, 2051)->plainText(), QString("changed"));
    QCOMPARE(BxTestDocs::paragraph(large, 0)->runs.first().extras->changeType, 0);
}

QTEST_GUILESS_MAIN(TestBxParagraphDiff)
#include "tst_bxparagraphdiff.moc"
