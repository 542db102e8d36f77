/*
 * Checks the document model: its sections, styles, kept original parts and margins, the moving and
 * cloning of its content, and the fingerprints that tell whether a block is still as it was read.
 * The fingerprint tests build a document with source spans, let stampSourceSpans record the state,
 * change one thing, and ask unchangedSourceRun whether the block still counts as unchanged.
 * Stamping has to come after the content is complete, since whatever is changed later counts as an
 * edit. Three further tests time growing inputs, so that style lookup and stamping keep growing
 * linearly.
 */
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsourcespan.h"
#include "doc/bxtable.h"
#include "doc/bxtrackchangesmanager.h"
#include "bxgrowth.h"
#include "bxtestdocs.h"

#include <QTest>

#include <functional>

using namespace brixo::Doc;
using namespace BxTestDocs;

namespace {

// Builds a body from a compact description: "p" a paragraph, "f<offset>" a
// table that is not treated as a character with that vertical offset, "c" a
// table treated as a character.
BxSection bodyFrom(const QStringList &kinds)
{
    BxSection s;
    for (const QString &kind : kinds) {
        if (kind == QLatin1String("p")) {
            s.addBlock(std::make_unique<BxParagraph>());
            continue;
        }
        auto t = std::make_unique<BxTable>(1, 1);
        // Any kind but "p" makes a table, and only "c" makes it a character; an "f" table floats
        // with the number after the letter as its offset, so "f20" gives 20.0.
        t->properties.treatAsChar = kind == QLatin1String("c");
        if (kind.startsWith(QLatin1Char('f')))
            t->properties.floatVertOffset = kind.mid(1).toDouble();
        s.addBlock(std::move(t));
    }
    return s;
}

// Gives an empty string for null and for blocks that are not paragraphs, so a wrong block shows up
// as a failed comparison instead of a bad cast or a null access.
QString plain(const BxBlock *block)
{
    return block && block->type() == BxBlockType::Paragraph
               ? static_cast<const BxParagraph *>(block)->plainText()
               : QString();
}

BxStyle style(const QString &name, const QString &basedOn = QString())
{
    BxStyle s;
    s.name = name;
    s.basedOn = basedOn;
    return s;
}

} // namespace

class TestBxDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDocument();
    void sectionIndices_data();
    void sectionIndices();
    void bodyOperations();
    void styleList();
    void manyStylesAreAddedInLinearTime();
    void originalParts();
    void blockFlowOrder_data();
    void blockFlowOrder();
    void resolvedStyle_data();
    void resolvedStyle();
    void builtInStyles();
    void moveAssignment();
    void sectionCloneIsIndependent();
    void convertMargins_data();
    void convertMargins();
    void fingerprintFollowsWhatTheBlockHolds_data();
    void fingerprintFollowsWhatTheBlockHolds();
    void tableFingerprintFollowsWhatTheTableHolds_data();
    void tableFingerprintFollowsWhatTheTableHolds();
    void stampingGrowsLinearlyWithComments();
    void stampingGrowsLinearlyWithNotes();
};

void TestBxDocument::newDocument()
{
    BxDocument doc;
    QCOMPARE(int(doc.sourceFormat()), 11);
    QCOMPARE(doc.sectionCount(), 0);
    QVERIFY(!doc.isModified());
    QVERIFY(doc.filePath().isEmpty());
    // defaultStyle() gives a usable "Normal" style even when none was set; hasDefaultStyle() alone
    // tells the two cases apart. Setting the very same style at the end of the test is enough to
    // turn it to true.
    QVERIFY(!doc.hasDefaultStyle());
    QCOMPARE(doc.defaultStyle().name, QStringLiteral("Normal"));
    QCOMPARE(doc.defaultStyle().charFormat.fontFamily, QStringLiteral("Malgun Gothic"));
    QCOMPARE(doc.defaultStyle().charFormat.fontSize, 10.0);
    QVERIFY(doc.styles().isEmpty());
    QVERIFY(doc.commentManager());
    QVERIFY(doc.trackChangesManager());
    // The manager has no QObject parent, so Qt's parent tree does not delete it.
    QVERIFY(!doc.commentManager()->parent());
    QCOMPARE(doc.metadata().trackChangeFlags, -1);
    QVERIFY(doc.commentRanges().isEmpty());

    doc.setDefaultStyle(doc.defaultStyle());
    QVERIFY(doc.hasDefaultStyle());
}

void TestBxDocument::sectionIndices_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("valid");
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("0") << 0 << true;
    QTest::newRow("last") << 1 << true;
    QTest::newRow("count") << 2 << false;
}

void TestBxDocument::sectionIndices()
{
    QFETCH(int, index);
    QFETCH(bool, valid);
    BxDocument doc;
    // Adds one section through the pointer that addSection returns and one by moving in a finished
    // section. The indices -1 and 2 lie just outside and must give null and false and leave both
    // sections in place.
    doc.addSection()->addBlock(textParagraph(QStringLiteral("first")));
    BxSection second;
    second.addBlock(textParagraph(QStringLiteral("second")));
    doc.addSection(std::move(second));
    QCOMPARE(doc.section(index) != nullptr, valid);
    QCOMPARE(doc.removeSection(index), valid);
    QCOMPARE(doc.sectionCount(), valid ? 1 : 2);
    if (valid)
        QCOMPARE(plain(doc.section(0)->blockAt(0)),
                 index == 0 ? QStringLiteral("second") : QStringLiteral("first"));
}

void TestBxDocument::bodyOperations()
{
    BxSection s;
    s.addBlock(textParagraph(QStringLiteral("b")));
    // An index out of range is clamped: -5 puts "a" before "b", and the count plus 3 puts "c" at
    // the end. Null blocks are dropped by both insertBlock and addBlock, so the count stays at 3.
    s.insertBlock(-5, textParagraph(QStringLiteral("a")));
    s.insertBlock(s.blockCount() + 3, textParagraph(QStringLiteral("c")));
    s.insertBlock(1, nullptr);
    s.addBlock(nullptr);
    QCOMPARE(s.blockCount(), 3);
    QCOMPARE(plain(s.blockAt(0)), QStringLiteral("a"));
    QCOMPARE(plain(s.blockAt(2)), QStringLiteral("c"));
    QVERIFY(!s.blockAt(-1));
    QVERIFY(!s.blockAt(3));

    QVERIFY(!s.takeBlock(s.blockCount()));
    QVERIFY(!s.takeBlock(-1));
    // Kept only to compare addresses: takeBlock must hand over the block itself, not a copy. The
    // pointer remains valid because the unique_ptr that takes the block owns it from then on.
    const BxBlock *last = s.blockAt(2);
    std::unique_ptr<BxBlock> taken = s.takeBlock(2);
    QCOMPARE(taken.get(), last);
    QCOMPARE(s.blockCount(), 2);
    std::unique_ptr<BxBlock> first = s.takeBlock(0);
    QCOMPARE(plain(first.get()), QStringLiteral("a"));
    QCOMPARE(plain(s.blockAt(0)), QStringLiteral("b"));
}

void TestBxDocument::manyStylesAreAddedInLinearTime()
{
    // Readers add every style of a file one by one, each time asking for a
    // style of the same name; tens of thousands of styles must not cost a
    // search of the list each. (The list is made outside the timed part, so
    // that its growth does not count.)
    const auto step = [](int n) {
        QList<BxStyle> styles;
        for (int i = 0; i < n; ++i)
            styles.append(style(QStringLiteral("Style %1").arg(i)));
        BxDocument doc;
        // The styles are already in the document when the timing starts, so each addStyle in the
        // timed part meets a style of its own name and replaces it. The list keeps its length of n
        // throughout.
        doc.setStyles(styles);
        return BxGrowth::nanoseconds([&] {
            // The const view keeps the loop from detaching the list; were its data shared with the
            // document, a plain loop would copy it within the timed part.
            for (const BxStyle &s : std::as_const(styles))
                doc.addStyle(s);
            for (const BxStyle &s : std::as_const(styles)) {
                // QFAIL records the failure and returns from the inner lambda only; the
                // measurement goes on, but the test is already marked as failed.
                if (!doc.findStyle(s.name))
                    QFAIL("style not found");
            }
        });
    };
    const double ratio = BxGrowth::fourfoldRatio(step, 4000, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));

    // A style renamed through the list is found under its new name only.
    BxDocument doc;
    doc.addStyle(style(QStringLiteral("Old")));
    // Renames the style behind the back of findStyle, through the list that styles() hands out. A
    // lookup that remembered names would still find "Old" and would then replace the renamed style
    // instead of adding a second one, which the size of 2 below rules out.
    doc.styles()[0].name = QStringLiteral("New");
    QVERIFY(!doc.findStyle(QStringLiteral("Old")));
    QVERIFY(doc.findStyle(QStringLiteral("New")));
    doc.addStyle(style(QStringLiteral("Old")));
    QCOMPARE(doc.styles().size(), 2);
}

void TestBxDocument::styleList()
{
    BxDocument doc;
    BxStyle h1 = style(QStringLiteral("Heading 1"));
    doc.addStyle(style(QStringLiteral("Body")));
    doc.addStyle(h1);
    h1.charFormat.bold = true;
    // A style whose name is already known replaces the old one in its place: the count stays at 2
    // and index 1 is now bold. Names are compared by case, so "heading 1" below becomes a third
    // style.
    doc.addStyle(h1);
    QCOMPARE(doc.styles().size(), 2);
    QCOMPARE(doc.styles().at(1).name, QStringLiteral("Heading 1"));
    QVERIFY(doc.styles().at(1).charFormat.bold);
    doc.addStyle(style(QStringLiteral("heading 1")));
    QCOMPARE(doc.styles().size(), 3);
    QVERIFY(!doc.findStyle(QStringLiteral("body")));

    // Two of one name arrive only through setStyles.
    BxStyle twin = style(QStringLiteral("Twin"));
    twin.basedOn = QStringLiteral("first");
    BxStyle twin2 = style(QStringLiteral("Twin"));
    twin2.basedOn = QStringLiteral("second");
    // Unlike addStyle, this takes the list as it is, twins included. findStyle gives the first of
    // them and removeStyle takes away one at a time from the front, so the second twin comes to
    // light after the first removal and a third removal finds nothing.
    doc.setStyles({twin, twin2});
    QCOMPARE(doc.findStyle(QStringLiteral("Twin"))->basedOn, QStringLiteral("first"));
    QVERIFY(doc.removeStyle(QStringLiteral("Twin")));
    QCOMPARE(doc.findStyle(QStringLiteral("Twin"))->basedOn, QStringLiteral("second"));
    QVERIFY(doc.removeStyle(QStringLiteral("Twin")));
    QVERIFY(!doc.removeStyle(QStringLiteral("Twin")));
}

void TestBxDocument::originalParts()
{
    BxDocument doc;
    doc.setOriginalPart(QStringLiteral("b"), "1");
    doc.setOriginalPart(QStringLiteral("B"), "2");
    doc.setOriginalPart(QStringLiteral("a"), "3");
    // Setting a part again replaces its bytes and adds no second name. The names come back sorted
    // by character code, so the capital "B" stands before "a" whatever the order of the calls.
    doc.setOriginalPart(QStringLiteral("b"), "4");
    QCOMPARE(doc.originalPartNames(), (QStringList{"B", "a", "b"}));
    QCOMPARE(doc.originalPart(QStringLiteral("b")), QByteArray("4"));
    QVERIFY(doc.originalPart(QStringLiteral("missing")).isEmpty());
}

void TestBxDocument::blockFlowOrder_data()
{
    // The order lists body indices in the sequence in which the blocks flow, and moved holds the
    // indices of the tables that changed place. For "p", "f20", "p" the table at 1 goes below the
    // paragraph at 2, which gives 0, 2, 1 with 1 as moved. A floating table moves behind the block
    // after it, unless that is another floating table or there is none.
    QTest::addColumn<QStringList>("body");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QList<int>>("moved");
    QTest::newRow("table moves below paragraph")
        << QStringList{"p", "f20", "p"} << QList<int>{0, 2, 1} << QList<int>{1};
    QTest::newRow("two pairs")
        << QStringList{"f20", "p", "f20", "p"} << QList<int>{1, 0, 3, 2} << QList<int>{0, 2};
    QTest::newRow("run of floating tables")
        << QStringList{"f20", "f30"} << QList<int>{0, 1} << QList<int>{};
    QTest::newRow("inline table follows")
        << QStringList{"f20", "c"} << QList<int>{1, 0} << QList<int>{0};
    // An offset of 15 is not enough while 20 is, so the limit itself still leaves the table in
    // place.
    QTest::newRow("offset exactly 15") << QStringList{"f15", "p"} << QList<int>{0, 1} << QList<int>{};
    QTest::newRow("treated as character") << QStringList{"c", "p"} << QList<int>{0, 1} << QList<int>{};
    QTest::newRow("floating table last") << QStringList{"p", "f20"} << QList<int>{0, 1} << QList<int>{};
    QTest::newRow("empty") << QStringList{} << QList<int>{} << QList<int>{};
}

void TestBxDocument::blockFlowOrder()
{
    QFETCH(QStringList, body);
    QFETCH(QList<int>, order);
    QFETCH(QList<int>, moved);
    const BxSection s = bodyFrom(body);
    QSet<int> movedSet;
    QCOMPARE(s.blockFlowOrder(&movedSet), order);
    QCOMPARE(movedSet, QSet<int>(moved.begin(), moved.end()));
    // The set is optional, and leaving it out must not change the order.
    QCOMPARE(s.blockFlowOrder(), order);
}

void TestBxDocument::resolvedStyle_data()
{
    QTest::addColumn<QList<BxStyle>>("styles");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("leftIndent");

    const QString dflt = QStringLiteral("Malgun Gothic");
    QTest::newRow("empty name") << QList<BxStyle>{} << QString() << "Normal" << dflt << 10.0
                                << false << false << 0 << 0.0;
    QTest::newRow("unknown name") << QList<BxStyle>{} << "Nowhere" << "Normal" << dflt << 10.0
                                  << false << false << 0 << 0.0;
    // A built-in stands in unchanged: no default face filled in.
    QTest::newRow("built-in heading") << QList<BxStyle>{} << "Heading 1" << "Heading 1" << QString()
                                      << 20.0 << true << false << 0 << 0.0;
    QTest::newRow("built-in quote") << QList<BxStyle>{} << "Quote" << "Quote" << QString() << 10.0
                                    << false << true << 0 << 20.0;

    BxStyle own = style(QStringLiteral("Own"));
    own.charFormat.italic = true;
    QTest::newRow("no parent") << QList<BxStyle>{own} << "Own" << "Own" << dflt << 10.0 << false
                               << true << 0 << 0.0;

    // The walk up the parents must end although the style names itself; its own face and bold are
    // used as they are.
    BxStyle self = style(QStringLiteral("Self"), QStringLiteral("Self"));
    self.charFormat.bold = true;
    self.charFormat.fontFamily = QStringLiteral("Cycle Face");
    QTest::newRow("based on itself") << QList<BxStyle>{self} << "Self" << "Self" << "Cycle Face"
                                     << 10.0 << true << false << 0 << 0.0;

    // A takes its missing face from B, and the walk then ends although B leads back to A. B is
    // also centred, but the expected alignment is 0: alignment does not come down from a parent.
    BxStyle a = style(QStringLiteral("A"), QStringLiteral("B"));
    a.charFormat.bold = true;
    BxStyle b = style(QStringLiteral("B"), QStringLiteral("A"));
    b.charFormat.fontFamily = QStringLiteral("B Face");
    b.paraFormat.alignment = 1;
    QTest::newRow("two-style cycle") << QList<BxStyle>{a, b} << "A" << "A" << "B Face" << 10.0
                                     << true << false << 0 << 0.0;

    // s0 is based on s1 ... s18 on s19; only s0..s15 take part.
    QList<BxStyle> chain;
    // Each style names the next one as its parent, and only the last has none. The walk covers 16
    // styles counting s0 itself, so a face at index 15 is still found while one at index 16 is out
    // of reach and the default face is used.
    for (int i = 0; i < 20; ++i)
        chain.append(style(QStringLiteral("s%1").arg(i), i < 19 ? QStringLiteral("s%1").arg(i + 1) : QString()));
    QList<BxStyle> farFace = chain;
    farFace[16].charFormat.fontFamily = QStringLiteral("Far");
    QTest::newRow("chain of 20: 17th style ignored") << farFace << "s0" << "s0" << dflt << 10.0
                                                     << false << false << 0 << 0.0;
    QList<BxStyle> nearFace = chain;
    nearFace[15].charFormat.fontFamily = QStringLiteral("Near");
    QTest::newRow("chain of 20: 16th style used") << nearFace << "s0" << "s0" << "Near" << 10.0
                                                  << false << false << 0 << 0.0;

    // "Quote" is a built-in that is not in the document's own list, so as a parent it gives
    // nothing: the left indent is 0 and not 20, and italic stays off. Asked for by name, as in the
    // row "built-in quote", it is found.
    QTest::newRow("built-in parent not followed")
        << QList<BxStyle>{style(QStringLiteral("Mine"), QStringLiteral("Quote"))} << "Mine" << "Mine"
        << dflt << 10.0 << false << false << 0 << 0.0;

    // The parent sets five things and the child receives only the face. Size 14, bold, alignment 1
    // and indent 9 must not appear in the result, which has the child's own values.
    BxStyle parent = style(QStringLiteral("Parent"));
    parent.charFormat.bold = true;
    parent.charFormat.fontFamily = QStringLiteral("Parent Face");
    parent.charFormat.fontSize = 14;
    parent.paraFormat.alignment = 1;
    parent.paraFormat.leftIndent = 9;
    QTest::newRow("child of bold centred parent")
        << QList<BxStyle>{parent, style(QStringLiteral("Child"), QStringLiteral("Parent"))} << "Child"
        << "Child" << "Parent Face" << 10.0 << false << false << 0 << 0.0;
}

void TestBxDocument::resolvedStyle()
{
    QFETCH(QList<BxStyle>, styles);
    QFETCH(QString, name);
    QFETCH(QString, expectedName);
    QFETCH(QString, family);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(int, alignment);
    QFETCH(double, leftIndent);
    BxDocument doc;
    doc.setStyles(styles);
    const BxStyle r = doc.resolvedStyle(name);
    QCOMPARE(r.name, expectedName);
    QCOMPARE(r.charFormat.fontFamily, family);
    QCOMPARE(r.charFormat.fontSize, size);
    QCOMPARE(r.charFormat.bold, bold);
    QCOMPARE(r.charFormat.italic, italic);
    QCOMPARE(r.paraFormat.alignment, alignment);
    QCOMPARE(r.paraFormat.leftIndent, leftIndent);
    const BxStyle *own = doc.findStyle(name);
    // The result carries the parent name of the document's own style, even where the parent was
    // followed. A style that is not in the list, built-in or unknown, has no parent name.
    QCOMPARE(r.basedOn, own ? own->basedOn : QString());
}

void TestBxDocument::builtInStyles()
{
    const QList<BxStyle> list = BxDocument::defaultStyles();
    QStringList names;
    for (const BxStyle &s : list)
        names.append(s.name);
    QCOMPARE(names, (QStringList{"Normal", "Heading 1", "Heading 2", "Heading 3", "Quote", "Code"}));
    BxStyle normal;
    normal.name = QStringLiteral("Normal");
    QCOMPARE(list.at(0), normal);
    const double sizes[] = {20, 16, 13};
    const double before[] = {12, 10, 8};
    const double after[] = {6, 5, 4};
    for (int level = 1; level <= 3; ++level) {
        // "Normal" stands at index 0 of the list, so the level is also the index of its heading,
        // while the three arrays start at level 1 and need level - 1.
        const BxStyle &h = list.at(level);
        QVERIFY(h.charFormat.bold);
        QCOMPARE(h.charFormat.fontSize, sizes[level - 1]);
        QCOMPARE(h.paraFormat.spaceBefore, before[level - 1]);
        QCOMPARE(h.paraFormat.spaceAfter, after[level - 1]);
        QCOMPARE(h.paraFormat.outlineLevel, level);
        QVERIFY(h.paraFormat.keepWithNext);
        QVERIFY(h.basedOn.isEmpty());
    }
    QCOMPARE(list.at(5).charFormat.fontFamily, QStringLiteral("JetBrains Mono"));
    QCOMPARE(list.at(5).charFormat.fontSize, 9.0);
    QCOMPARE(list.at(4).paraFormat.rightIndent, 20.0);

    // JSON of a style: displayName is not carried.
    BxStyle s = list.at(1);
    s.basedOn = QStringLiteral("Normal");
    s.displayName = QStringLiteral("제목 1");
    BxStyle back = BxStyle::fromJson(s.toJson());
    QVERIFY(back.displayName.isEmpty());
    back.displayName = s.displayName;
    QCOMPARE(back, s);
    // An empty style shows what is written regardless: the name, even when empty, the font size
    // and the paragraph format object. A parent that is not set is left out instead of being
    // written as an empty string.
    const QJsonObject empty = BxStyle().toJson();
    QCOMPARE(empty.value(QStringLiteral("name")), QJsonValue(QString()));
    QVERIFY(!empty.contains(QStringLiteral("basedOn")));
    QCOMPARE(empty.value(QStringLiteral("charFormat")).toObject().keys(), QStringList{"fontSize"});
    QVERIFY(empty.value(QStringLiteral("paraFormat")).isObject());
}

void TestBxDocument::moveAssignment()
{
    BxDocument source;
    source.setFilePath(QStringLiteral("/tmp/a.hwpx"));
    source.addSection()->addBlock(textParagraph(QStringLiteral("moved")));
    // Both addresses are noted before the move. Finding the same ones in the target shows that the
    // manager and the blocks were handed over and not copied, so pointers held elsewhere stay
    // valid.
    BxCommentManager *manager = source.commentManager();
    const BxBlock *block = source.section(0)->blockAt(0);

    BxDocument target;
    // The target has content of its own, two sections, which the assignment has to replace: one
    // section is left afterwards, not three.
    target.addSection();
    target.addSection();
    target = std::move(source);
    QCOMPARE(target.filePath(), QStringLiteral("/tmp/a.hwpx"));
    QCOMPARE(target.sectionCount(), 1);
    QCOMPARE(target.section(0)->blockAt(0), block);
    QCOMPARE(target.commentManager(), manager);

    // The moved-from document may be assigned to again.
    source = BxDocument();
    QCOMPARE(source.sectionCount(), 0);

    BxDocument moved(std::move(target));
    QCOMPARE(moved.section(0)->blockAt(0), block);

    BxDocument &alias = moved;
    // Through the alias the document is moved onto itself. It must keep its section and block, so
    // the assignment may not empty its target before taking from the source. The section is put to
    // the same test below.
    moved = std::move(alias);
    QCOMPARE(moved.sectionCount(), 1);
    QCOMPARE(moved.section(0)->blockAt(0), block);

    BxSection &s = *moved.section(0);
    BxSection &sameSection = s;
    s = std::move(sameSection);
    QCOMPARE(s.blockCount(), 1);

    BxSection other = std::move(s);
    QCOMPARE(other.blockCount(), 1);
    // Moving a section leaves the old one empty and still usable, with a block count of 0.
    QCOMPARE(s.blockCount(), 0);
}

void TestBxDocument::sectionCloneIsIndependent()
{
    BxSection s;
    s.pageSetup.margins.left = 11;
    s.header.push_back(textParagraph(QStringLiteral("head")));
    s.evenPageFooter.push_back(textParagraph(QStringLiteral("even foot")));
    s.addBlock(textParagraph(QStringLiteral("body")));
    // The null goes straight into the list, because addBlock would drop it. It shifts the indices:
    // the table is entry 2 in the original but block 1 in the clone.
    s.blocks.push_back(nullptr);
    auto table = std::make_unique<BxTable>(2, 2);
    table->cellAt(1, 1)->blocks.push_back(textParagraph(QStringLiteral("cell")));
    s.addBlock(std::move(table));

    BxSection copy = s.clone();
    QCOMPARE(copy.pageSetup, s.pageSetup);
    QCOMPARE(copy.blockCount(), 2); // the null entry is skipped
    QCOMPARE(copy.header.size(), size_t(1));
    QCOMPARE(copy.evenPageFooter.size(), size_t(1));
    QVERIFY(copy.blockAt(0) != s.blockAt(0));
    QCOMPARE(copy.blockAt(0)->toJson(), s.blockAt(0)->toJson());
    QCOMPARE(copy.blockAt(1)->toJson(), s.blocks.at(2)->toJson());

    // Changes the clone at two depths, in the text of a paragraph and inside a cell of a table.
    // The original must keep both, which fails if any level of the copy shares its blocks.
    static_cast<BxParagraph *>(copy.blockAt(0))->runs[0].text = QStringLiteral("changed");
    static_cast<BxTable *>(copy.blockAt(1))->cellAt(1, 1)->blocks.clear();
    QCOMPARE(plain(s.blockAt(0)), QStringLiteral("body"));
    QCOMPARE(static_cast<BxTable *>(s.blocks.at(2).get())->cellAt(1, 1)->blocks.size(), size_t(1));
}

void TestBxDocument::convertMargins_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<double>>("before"); // top, header, bottom, footer
    QTest::addColumn<QList<double>>("after");
    const QList<double> office{72, 36, 72, 36};
    // One side counts the body from the edge of the page, the other from the end of the header, so
    // the header is taken off the top and the footer off the bottom: 72 - 36 = 36. The next row
    // adds them back, 36 + 36 = 72. Formats on the same side, such as odt and docx or hwp and
    // hwpx, leave the margins alone.
    QTest::newRow("docx to hwpx") << 1 << 0 << office << QList<double>{36, 36, 36, 36};
    QTest::newRow("hwpx to docx") << 0 << 1 << QList<double>{36, 36, 36, 36} << office;
    // The top of 20 is smaller than the header of 36, and 20 - 36 would be negative. The row
    // expects the header's 36 as the top and a header of 0 instead; the bottom is converted as
    // usual to 72 - 36 = 36.
    QTest::newRow("odt to hwp") << 2 << 10 << QList<double>{20, 36, 72, 36}
                                << QList<double>{36, 0, 36, 36};
    QTest::newRow("odt to docx") << 2 << 1 << office << office;
    QTest::newRow("hwp to hwpx") << 10 << 0 << office << office;
    // A new document's body starts at its top margin; saved as HWPX it
    // keeps its place.
    QTest::newRow("new document to hwpx") << 11 << 0 << office << QList<double>{36, 36, 36, 36};
    QTest::newRow("new document to docx") << 11 << 1 << office << office;
    QTest::newRow("unknown target") << 1 << 11 << office << office;
}

void TestBxDocument::convertMargins()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QList<double>, before);
    QFETCH(QList<double>, after);
    BxDocument doc;
    doc.setSourceFormat(source);
    // Two sections, because the conversion has to reach each of them and not just the first. The
    // left margin is set to 50 to show that only the vertical values change.
    for (int i = 0; i < 2; ++i) {
        BxPageMargins &m = doc.addSection()->pageSetup.margins;
        m.top = before[0];
        m.header = before[1];
        m.bottom = before[2];
        m.footer = before[3];
        m.left = 50;
    }
    // Converts the margins but does not change the source format, so recording the new format is
    // left to the caller.
    doc.convertMarginsForFormat(target);
    QCOMPARE(int(doc.sourceFormat()), source);
    for (const BxSection &s : doc.sections()) {
        const BxPageMargins &m = s.pageSetup.margins;
        QCOMPARE((QList<double>{m.top, m.header, m.bottom, m.footer}), after);
        QCOMPARE(m.left, 50.0);
    }
}

namespace {

// A document of one section whose paragraphs each carry a span as a reader
// gives one, with `comments` comments; stamped.
BxDocument spannedDocument(int paragraphs, int comments)
{
    BxDocument doc;
    BxSection *section = doc.addSection();
    for (int i = 0; i < paragraphs; ++i) {
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = QStringLiteral("문단 %1").arg(i);
        BxCharFormat bold;
        bold.bold = i % 2 == 0;
        run.charFormat = bold;
        paragraph->runs.append(run);
        // The spans only need to look like those of a reader: paragraph i begins at 10 + 100 * i
        // and is 90 long, so paragraph 0 ends at 100 and paragraph 1 begins at 110. None of them
        // overlap, and they share one part checksum.
        paragraph->sourceSpan.partCrc = 0x1234;
        paragraph->sourceSpan.begin = quint32(10 + 100 * i);
        paragraph->sourceSpan.length = 90;
        paragraph->sourceSpan.members = 1;
        section->addBlock(std::move(paragraph));
    }
    for (int i = 0; i < comments; ++i) {
        BxComment comment;
        comment.id = QString::number(i);
        comment.author = QStringLiteral("검토자");
        comment.text = QStringLiteral("의견 %1").arg(i);
        // On the words of a paragraph of its own.
        if (i < paragraphs) {
            // Comment i covers the second character of the first run in paragraph i, so its id is
            // also the index of its paragraph. The tests rely on this to change the comment of one
            // chosen block. Comments beyond the paragraphs keep their default position.
            comment.start = BxPosition{0, i, 0, 1};
            comment.end = BxPosition{0, i, 0, 2};
        }
        doc.commentManager()->addComment(comment);
    }
    // Stamped last, once the runs, spans and comments are all there, so that the document as
    // returned is the state that counts as read.
    stampSourceSpans(doc);
    return doc;
}

// The cast is unchecked: the index must lie within the first section and name a paragraph. Tests
// that append other blocks keep the first paragraphs at their old indices.
BxParagraph &paragraphAt(BxDocument &doc, int index)
{
    return static_cast<BxParagraph &>(*doc.section(0)->blocks[size_t(index)]);
}

} // namespace

void TestBxDocument::fingerprintFollowsWhatTheBlockHolds_data()
{
    // The number selects a case in the test's switch, and a number without a case changes nothing,
    // like 0. The flag same says whether the block must still count as read afterwards.
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("same");
    QTest::newRow("nothing changed") << 0 << true;
    QTest::newRow("a letter of the text") << 1 << false;
    QTest::newRow("the run's bold") << 2 << false;
    QTest::newRow("the paragraph's alignment") << 3 << false;
    QTest::newRow("a comment's text") << 4 << false;
    QTest::newRow("the run split in two, same text") << 5 << false;
    QTest::newRow("an edit taken back") << 6 << true;
    QTest::newRow("the paragraph's style") << 7 << false;
    QTest::newRow("a run's link") << 8 << false;
    QTest::newRow("the paragraph mark's format") << 9 << false;
    QTest::newRow("the paragraph's caption") << 10 << false;
    QTest::newRow("markup the paragraph keeps") << 11 << false;
    QTest::newRow("the run's format changed where the next run shares it") << 12 << false;
    QTest::newRow("an empty run added") << 13 << false;
    QTest::newRow("the lines held beside the format") << 14 << true;
    QTest::newRow("a line of those beside the format") << 15 << false;
    QTest::newRow("a line's height where the lines are the segments'") << 16 << false;
    QTest::newRow("the segments' lines set again") << 17 << true;
    QTest::newRow("a segment's height under lines set apart") << 18 << false;
    QTest::newRow("a tab's width") << 19 << false;
    QTest::newRow("a tab's leader") << 20 << false;
}

// A block counts as read while what it holds, and what around it goes into
// its element, is as read; any change makes it written anew.
void TestBxDocument::fingerprintFollowsWhatTheBlockHolds()
{
    QFETCH(int, change);
    QFETCH(bool, same);
    BxDocument doc = spannedDocument(3, 2);
    BxSection &section = *doc.section(0);
    BxParagraph &paragraph = paragraphAt(doc, 1);
    const quint32 crc = paragraph.sourceSpan.partCrc;
    // Gives 1 while the block is as read and 0 once it is not; every span here has a single
    // member. Asking before the change makes sure that a later 0 comes from the change and not
    // from the setup.
    QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 1, crc), 1);
    switch (change) {
    case 1:
        paragraph.runs[0].text.replace(0, 1, QStringLiteral("뮨"));
        break;
    case 2: {
        BxCharFormat format = paragraph.runs[0].charFormat;
        format.bold = !format.bold;
        paragraph.runs[0].charFormat = format;
        break;
    }
    case 3: {
        BxParaFormat format = paragraph.paraFormat;
        // Picks a value that differs from the present one whatever that is, so that the case does
        // change something.
        format.alignment = format.alignment == 2 ? 1 : 2;
        paragraph.paraFormat = format;
        break;
    }
    case 4:
        // The comment with id 1 stands on paragraph 1. The block itself is not touched, yet it
        // must no longer count as read, while paragraph 0 with its own comment still does.
        QVERIFY(doc.commentManager()->editComment(QStringLiteral("1"), QStringLiteral("고친 의견")));
        break;
    case 5: {
        // The tail is copied before the text is cut: "문단 1" becomes "문단" and " 1" with equal
        // formats. The joined text is the same as before, so only a fingerprint that sees the
        // limits of the runs can tell the difference.
        BxRun tail = paragraph.runs[0];
        tail.text = paragraph.runs[0].text.mid(2);
        paragraph.runs[0].text.truncate(2);
        paragraph.runs.append(tail);
        break;
    }
    case 6: {
        const QString text = paragraph.runs[0].text;
        paragraph.runs[0].text += QStringLiteral("추가");
        // Checks the state in the middle as well. The block is judged by its content and not by a
        // flag set at the first edit, so restoring the text makes it count as read again.
        QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 1, crc), 0);
        paragraph.runs[0].text = text;
        break;
    }
    case 7:
        paragraph.styleName = QStringLiteral("Heading 1");
        break;
    case 8:
        paragraph.runs[0].extras.ref().linkUrl = QStringLiteral("https://example.com/");
        break;
    case 9: {
        BxCharFormat mark;
        mark.italic = true;
        paragraph.markFormat = mark;
        break;
    }
    case 10:
        paragraph.captionRaw = QStringLiteral("<hp:caption/>");
        break;
    case 11:
        paragraph.extras.ref().extraXml = QByteArrayLiteral("<hp:ctrl/>");
        break;
    case 12: {
        // Read with two runs of one shared format; the first one's format
        // is changed, the second keeps it.
        BxParagraph &other = paragraphAt(doc, 2);
        BxRun second = other.runs[0];
        second.text = QStringLiteral("더");
        other.runs.append(second);
        // The paragraph has gained a run since it was stamped, so its fingerprint is cleared and
        // taken again; the state with two runs then counts as read.
        other.sourceSpan.fingerprint = 0;
        stampSourceSpans(doc);
        QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 2, crc), 1);
        // Both runs came from one shared format, and writing through the first must change it for
        // that run alone. The size goes up and down again to show that the block returns to its
        // read state, and the second run is then changed by itself.
        other.runs[0].charFormat->fontSize += 1.0;
        QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 2, crc), 0);
        other.runs[0].charFormat->fontSize -= 1.0;
        QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 2, crc), 1);
        other.runs[1].charFormat->underline = 1;
        QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 2, crc), 0);
        paragraph.runs[0].charFormat->fontSize += 1.0;
        break;
    }
    case 13:
        paragraph.runs.append(BxRun());
        break;
    case 14:
    case 15: {
        // Read with its lines in its format; the same lines held beside the
        // format are what it held, a line moved is not.
        BxParaLines lines;
        // Two lines over the four characters of "문단 1", starting at 0 and 2, with segments that
        // name the same starts. These values are part of the state stamped below, so each must be
        // set before the stamping.
        lines.authoredLineCount = 2;
        lines.setAuthoredLineHeights({10.0, 10.0});
        lines.setAuthoredLineStarts({0, 2});
        lines.authoredTextLength = 4;
        lines.paragraphIdRaw = QStringLiteral("3");
        lines.setLineSegments(
            BxLineSegments::fromMarkup("<hp:lineseg textpos=\"0\"/><hp:lineseg textpos=\"2\"/>"));
        BxParaFormat format = paragraph.paraFormat;
        format.lines = lines;
        paragraph.paraFormat = format;
        paragraph.sourceSpan.fingerprint = 0;
        stampSourceSpans(doc);
        QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 1, crc), 1);
        // The lines leave the format and are put beside it. Case 14 puts the same lines there and
        // must still count as read; case 15 first moves the start of the second line from 2 to 3.
        paragraph.paraFormat->lines = BxParaLines();
        if (change == 15)
            lines.setAuthoredLineStarts({0, 3});
        paragraph.lines = lines;
        break;
    }
    case 16:
    case 17:
    case 18:
    case 19:
    case 20: {
        // Lines taken from their segments, and tabs, beside the format.
        const QByteArray segment = "<hp:lineseg textpos=\"0\" vertpos=\"0\" vertsize=\"1000\" "
                                   "textheight=\"1000\" baseline=\"850\" spacing=\"600\" horzpos=\"0\" "
                                   "horzsize=\"42520\" flags=\"393216\"/>";
        BxParaLines lines;
        lines.authoredLineCount = 1;
        lines.setLineSegments(BxLineSegments::fromMarkup(segment));
        // One line, 10.0 high and starting at character 0, which agrees with its segment. The
        // check below confirms that the lines follow the segments, as cases 16 and 17 need it.
        lines.setAuthoredLines({10.0}, {0});
        QVERIFY(lines.linesFollowSegments());
        // For case 18 the height is set apart from the segment before the stamping, so 11.0 is
        // part of the read state. The later change to the segment must then be noticed on its own,
        // although the line's height stays the same.
        if (change == 18)
            lines.setAuthoredLineHeights({11.0});
        lines.authoredTabs = BxAuthoredTabs{{20.0}, {0}, {1}};
        paragraph.lines = lines;
        paragraph.sourceSpan.fingerprint = 0;
        stampSourceSpans(doc);
        QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 1, crc), 1);
        if (change == 16)
            lines.setAuthoredLineHeights({12.0});
        else if (change == 17)
            lines.setAuthoredLines(lines.authoredLineHeights(), lines.authoredLineStarts());
        else if (change == 18)
            lines.setLineSegments(BxLineSegments::fromMarkup(QByteArray(segment).replace("\"1000\"", "\"1200\"")));
        else if (change == 19)
            lines.authoredTabs.ref().widths = {21.0};
        else
            lines.authoredTabs.ref().leaders = {2};
        // All these changes were made to the local copy, so the paragraph sees them only once it
        // is assigned back.
        paragraph.lines = lines;
        break;
    }
    default:
        break;
    }
    QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 1, crc), same ? 1 : 0);
    // The neighbours are as read: a comment goes with the block it stands
    // on, not with every block of the document.
    QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 0, crc), 1);
    // A span of another part is never taken as this one's.
    QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 0, crc + 1), 0);
}

namespace {

// The changes to a cell the table fingerprint must see, one per field it
// takes in by hand.
const QList<std::pair<const char *, std::function<void(BxTableCell &)>>> &cellChanges()
{
    // One list serves the data function, which makes a row of each entry, and the test, which
    // applies the entry by its index. An entry must really change the cell it is given: the fixed
    // values differ from the cell's own, and the paddings are raised so that their defaults do not
    // matter. A new field of a cell that the fingerprint takes in needs an entry here.
    static const QList<std::pair<const char *, std::function<void(BxTableCell &)>>> changes = {
        {"row span", [](BxTableCell &c) { c.rowSpan = 2; }},
        {"column span", [](BxTableCell &c) { c.colSpan = 2; }},
        {"top padding", [](BxTableCell &c) { c.paddingTop += 1; }},
        {"bottom padding", [](BxTableCell &c) { c.paddingBottom += 1; }},
        {"left padding", [](BxTableCell &c) { c.paddingLeft += 1; }},
        {"right padding", [](BxTableCell &c) { c.paddingRight += 1; }},
        {"preferred width", [](BxTableCell &c) { c.preferredWidth = 80; }},
        {"vertical alignment", [](BxTableCell &c) { c.verticalAlign = 1; }},
        {"paddings stated", [](BxTableCell &c) { c.paddingStated = 4; }},
        {"header cell", [](BxTableCell &c) { c.isHeader = true; }},
        {"row kept whole", [](BxTableCell &c) { c.cantSplit = true; }},
        {"grid placeholder", [](BxTableCell &c) { c.extras.ref().gridPlaceholder = true; }},
        {"top border's style", [](BxTableCell &c) { c.borderTop.style = 1; }},
        {"bottom border's style", [](BxTableCell &c) { c.borderBottom.style = 2; }},
        {"left border's width", [](BxTableCell &c) { c.borderLeft.width = 1.5; }},
        {"left border's colour", [](BxTableCell &c) { c.borderLeft.color = QColor(0, 0, 255); }},
        {"right border's style", [](BxTableCell &c) { c.borderRight.style = 4; }},
        {"background colour", [](BxTableCell &c) { c.bgColor = QColor(255, 255, 0); }},
        {"line wrap", [](BxTableCell &c) { c.extras.ref().lineWrap = QStringLiteral("SQUEEZE"); }},
        {"authored size", [](BxTableCell &c) { c.extras.ref().authoredSizeRaw = QStringLiteral("width=\"1\""); }},
        {"fill markup", [](BxTableCell &c) { c.extras.ref().fillRaw = "<hc:fillBrush/>"; }},
        {"diagonal markup", [](BxTableCell &c) { c.extras.ref().diagonalRaw = "<hh:diagonal/>"; }},
        {"cell markup", [](BxTableCell &c) { c.extras.ref().cellRaw = QStringLiteral("name=\"A\""); }},
        {"list markup", [](BxTableCell &c) { c.extras.ref().subListRaw = QStringLiteral("id=\"1\""); }},
        {"properties markup", [](BxTableCell &c) { c.extras.ref().propertiesRaw = QStringLiteral("<w:tcPr/>"); }},
        {"properties key", [](BxTableCell &c) {
             c.extras.ref().propertiesRaw = QStringLiteral("<w:tcPr/>");
             c.extras.ref().propertiesKey = QStringLiteral("k");
         }},
    };
    return changes;
}

} // namespace

void TestBxDocument::tableFingerprintFollowsWhatTheTableHolds_data()
{
    // The first number selects a case in the switch. The second is an index into cellChanges and
    // is read only by cases 3 and 13; the other rows give -1, which must never be used to look up
    // an entry.
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("cellChange");
    QTest::addColumn<bool>("same");
    QTest::newRow("nothing changed") << 0 << -1 << true;
    QTest::newRow("a letter in a cell") << 1 << -1 << false;
    QTest::newRow("a cell's run made bold") << 2 << -1 << false;
    QTest::newRow("a column's width") << 4 << -1 << false;
    QTest::newRow("the table's properties") << 5 << -1 << false;
    QTest::newRow("a paragraph moved to the next cell") << 6 << -1 << false;
    QTest::newRow("a letter in a table in a cell") << 7 << -1 << false;
    QTest::newRow("an empty paragraph added to a cell") << 8 << -1 << false;
    QTest::newRow("a cell's paragraph's alignment") << 11 << -1 << false;
    QTest::newRow("an edit in a cell taken back") << 12 << -1 << true;
    // Entry 2 of cellChanges is the top padding. It is applied to the cell of the inner table, to
    // show that the fields of a cell count at that depth as well.
    QTest::newRow("a cell in a table in a cell") << 13 << 2 << false;
    QTest::newRow("the left border's colour set again") << 14 << -1 << true;
    // The JSON form holds nothing of a border that is not drawn.
    QTest::newRow("the width of a border not drawn") << 15 << -1 << true;
    // The table's own fields and its rare ones, each fed by hand.
    QTest::newRow("the table's kept size markup") << 16 << -1 << false;
    QTest::newRow("the offset of a table in the line") << 17 << -1 << true;
    QTest::newRow("the offset of a floating table") << 18 << -1 << false;
    QTest::newRow("a row's height") << 19 << -1 << false;
    QTest::newRow("the table's own top border") << 20 << -1 << false;
    QTest::newRow("the format of the paragraph the table stands in") << 21 << -1 << false;
    QTest::newRow("the table's kept markup") << 22 << -1 << false;
    QTest::newRow("the table's style") << 23 << -1 << false;
    QTest::newRow("the words before the table in its paragraph") << 24 << -1 << false;
    QTest::newRow("the table joined to the one before") << 25 << -1 << false;
    QTest::newRow("the height of a row span") << 26 << -1 << false;
    QTest::newRow("the mark format of the paragraph the table stands in") << 27 << -1 << false;
    for (int i = 0; i < cellChanges().size(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("a cell's ") + QLatin1String(cellChanges().at(i).first)))
            << 3 << i << false;
}

// A table counts as read while every cell and every block in it is as read,
// as deep as tables nest.
void TestBxDocument::tableFingerprintFollowsWhatTheTableHolds()
{
    QFETCH(int, change);
    QFETCH(int, cellChange);
    QFETCH(bool, same);
    BxDocument doc = spannedDocument(2, 0);
    BxSection &section = *doc.section(0);
    auto cellParagraph = [](const QString &text) {
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = text;
        paragraph->runs.append(run);
        return paragraph;
    };
    auto table = std::make_unique<BxTable>(2, 2);
    table->columnWidths = {100.0, 120.0};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c)
            table->cellAt(r, c)->blocks.push_back(cellParagraph(QStringLiteral("칸 %1 %2").arg(r).arg(c)));
    }
    // Gives cell (0, 0) a second paragraph, which case 6 moves to the next cell and case 11
    // realigns.
    table->cellAt(0, 0)->blocks.push_back(cellParagraph(QStringLiteral("둘째")));
    auto inner = std::make_unique<BxTable>(1, 1);
    inner->cellAt(0, 0)->blocks.push_back(cellParagraph(QStringLiteral("안쪽")));
    // Goes behind the paragraph that the loop put into the cell, so the inner table is entry 1 of
    // cell (1, 1), the index used by cases 7 and 13.
    table->cellAt(1, 1)->blocks.push_back(std::move(inner));
    // Only this border of the cell has a style set here. The entries for its width and colour need
    // that, since nothing is kept of a border that is not drawn.
    table->cellAt(1, 0)->borderLeft.style = 1;
    table->cellAt(1, 0)->borderLeft.color = QColor(10, 20, 30);
    table->sourceSpan.partCrc = 0x1234;
    table->sourceSpan.begin = 500;
    table->sourceSpan.length = 90;
    table->sourceSpan.members = 1;
    // Taken before the table is moved into the section. Moving the unique_ptr does not move the
    // table itself, so the reference stays valid as long as the section holds the block.
    BxTable &t = *table;
    section.blocks.insert(section.blocks.begin() + 1, std::move(table));
    // The paragraphs were stamped before the table came between them. Clearing all fingerprints
    // and stamping again makes the document with its table the state that counts as read.
    for (auto &block : section.blocks)
        block->sourceSpan.fingerprint = 0;
    stampSourceSpans(doc);
    const quint32 crc = t.sourceSpan.partCrc;
    QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 1, crc), 1);
    // Reaches a paragraph by cell and entry without checking its type, so it must not be used for
    // entry 1 of cell (1, 1), which is the inner table.
    auto paragraphIn = [&t](int row, int col, size_t index = 0) -> BxParagraph & {
        return static_cast<BxParagraph &>(*t.cellAt(row, col)->blocks[index]);
    };
    switch (change) {
    case 1:
        paragraphIn(0, 1).runs[0].text.replace(0, 1, QStringLiteral("깐"));
        break;
    case 2: {
        BxCharFormat format = paragraphIn(1, 0).runs[0].charFormat;
        format.bold = true;
        paragraphIn(1, 0).runs[0].charFormat = format;
        break;
    }
    case 3:
        cellChanges().at(cellChange).second(*t.cellAt(1, 0));
        break;
    case 4:
        t.columnWidths[1] = 121.0;
        break;
    case 5:
        t.properties.treatAsChar = !t.properties.treatAsChar;
        break;
    case 6: {
        // The same paragraphs in the same order, one cell on.
        auto moved = std::move(t.cellAt(0, 0)->blocks.back());
        // The second paragraph of cell (0, 0) becomes the first of cell (0, 1). Read cell after
        // cell, the paragraphs keep their order, so only a fingerprint that takes in where a cell
        // ends notices the move. The pop_back removes the empty pointer that the move left behind.
        t.cellAt(0, 0)->blocks.pop_back();
        t.cellAt(0, 1)->blocks.insert(t.cellAt(0, 1)->blocks.begin(), std::move(moved));
        break;
    }
    case 7: {
        auto &nested = static_cast<BxTable &>(*t.cellAt(1, 1)->blocks[1]);
        static_cast<BxParagraph &>(*nested.cellAt(0, 0)->blocks[0]).runs[0].text += QStringLiteral("!");
        break;
    }
    case 8:
        t.cellAt(1, 0)->blocks.push_back(std::make_unique<BxParagraph>());
        break;
    case 11: {
        BxParaFormat format = paragraphIn(0, 0, 1).paraFormat;
        format.alignment = 2;
        paragraphIn(0, 0, 1).paraFormat = format;
        break;
    }
    case 12: {
        const QString text = paragraphIn(1, 1).runs[0].text;
        paragraphIn(1, 1).runs[0].text = QStringLiteral("고침");
        // The edited cell must make the whole table count as changed; without this check the case
        // would also pass if edits in cells were not seen at all.
        QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 1, crc), 0);
        paragraphIn(1, 1).runs[0].text = text;
        break;
    }
    case 13:
        cellChanges().at(cellChange).second(*static_cast<BxTable &>(*t.cellAt(1, 1)->blocks[1]).cellAt(0, 0));
        break;
    case 14:
        // The same colour written another way: 0a, 14 and 1e are 10, 20 and 30, the values set
        // above. The fingerprint has to go by the colour and not by how it was made.
        t.cellAt(1, 0)->borderLeft.color = QColor(QStringLiteral("#0a141e"));
        break;
    case 15:
        // The bottom border of this cell has no style set, so its width leaves no trace and the
        // table still counts as read.
        t.cellAt(1, 0)->borderBottom.width = 1.5;
        break;
    case 16:
        t.properties.sizeRaw = QStringLiteral("<hp:sz width=\"100\"/>");
        break;
    case 17:
        // The table stands in the line like a character, where an offset has no meaning, so the
        // change must not show. Case 18 covers the floating table, where it must.
        t.properties.floatVertOffset = 12.0;
        break;
    case 18:
        // Read as a floating table: its offsets are its own.
        t.properties.treatAsChar = false;
        // Making the table float is a change in itself, which would hide the effect of the offset.
        // The floating state is therefore stamped as read first, and only then does the offset
        // change.
        QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 1, crc), 0);
        t.sourceSpan.fingerprint = 0;
        stampSourceSpans(doc);
        QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 1, crc), 1);
        t.properties.floatHorzOffset = 7.5;
        break;
    case 19:
        t.rowHeights = {20.0, 30.0};
        break;
    case 20:
        t.properties.borderTop.style = 1;
        break;
    case 21: {
        BxParaFormat anchor;
        anchor.alignment = 1;
        t.extras.ref().anchorParaFormat = anchor;
        break;
    }
    case 22:
        t.extras.ref().extraXml = QByteArrayLiteral("<hp:ctrl/>");
        break;
    case 23:
        t.styleName = QStringLiteral("Table Grid");
        break;
    case 24: {
        BxRun before;
        before.text = QStringLiteral("앞");
        t.extras.ref().anchorRunsBefore.append(before);
        break;
    }
    case 25:
        t.joinsPrevious = true;
        break;
    case 26:
        t.rowSpanHeights.append(BxRowSpanHeight{0, 2, 40.0});
        break;
    case 27: {
        BxCharFormat mark;
        mark.bold = true;
        t.extras.ref().anchorMarkFormat = mark;
        break;
    }
    }
    QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 1, crc), same ? 1 : 0);
    // The paragraph before the table must still count as read: a change within one block stays
    // with that block.
    QCOMPARE(unchangedSourceRun(doc, section, section.blocks, 0, crc), 1);
}

// Every block's fingerprint takes in the document's comments: they are taken
// once for the document, not once per block.
void TestBxDocument::stampingGrowsLinearlyWithComments()
{
    auto step = [](int n) {
        // Both numbers grow together, so going through all comments for each block would make the
        // work grow with n * n. That would push the ratio over the limit.
        BxDocument doc = spannedDocument(n, n);
        BxSection &section = *doc.section(0);
        // The document comes back already stamped. The fingerprints are cleared outside the timed
        // part, so that the measurement covers a full stamping and nothing else.
        for (auto &block : section.blocks)
            block->sourceSpan.fingerprint = 0;
        return BxGrowth::nanoseconds([&] { stampSourceSpans(doc); });
    };
    const double ratio = BxGrowth::fourfoldRatio(step, 250, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));
}

// Every paragraph refers to a note of its own, and the notes stand at the
// end of the document: each paragraph's fingerprint takes in its note, found
// without going through all the others.
void TestBxDocument::stampingGrowsLinearlyWithNotes()
{
    auto step = [](int n) {
        BxDocument doc = spannedDocument(n, 0);
        BxSection &section = *doc.section(0);
        for (int i = 0; i < n; ++i) {
            BxParagraph &paragraph = paragraphAt(doc, i);
            BxRun reference;
            reference.text = QString::number(i + 1);
            // The link names the note by its number, counted from 1: paragraph 0 refers to
            // "#fn-1", whose note is the first of those added below.
            reference.extras.ref().linkUrl = QStringLiteral("#fn-%1").arg(i + 1);
            paragraph.runs.append(reference);
            // The new run is not in the fingerprint taken by spannedDocument, so it is cleared for
            // the timed stamping to take afresh.
            paragraph.sourceSpan.fingerprint = 0;
        }
        // The notes are added after the loop over the paragraphs, in the order of their numbers.
        // The paragraphs thus keep the indices 0 to n - 1, and each reference has its note n
        // blocks further on, the costliest distance for a search from the front.
        for (int i = 0; i < n; ++i) {
            auto note = textParagraph(QStringLiteral("각주 %1").arg(i + 1));
            note->styleName = QStringLiteral("Footnote");
            section.addBlock(std::move(note));
        }
        return BxGrowth::nanoseconds([&] { stampSourceSpans(doc); });
    };
    const double ratio = BxGrowth::fourfoldRatio(step, 3000, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));
}

QTEST_GUILESS_MAIN(TestBxDocument)
#include "tst_bxdocument.moc"
