/*
 * Checks how document blocks are written to JSON, read back, cloned and compared. A set of builder
 * functions makes one richly filled block per kind, and the shared test rows hand those builders
 * to the round trip and clone tests, so each row works on a fresh block. The remaining tests build
 * small blocks by hand and pin down single rules: which keys are left out, which field decides
 * whether another is written, and what wrong input turns into. Blocks are mostly compared through
 * their compact JSON text, with direct field checks where that text alone would not show a
 * difference.
 */
#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "bxtestdocs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace brixo::Doc;
using namespace BxTestDocs;

using BlockMaker = std::function<std::unique_ptr<BxBlock>()>;
using BlockEditor = std::function<void(BxBlock &)>;
// Lets a test data column carry a builder function, which addColumn and QFETCH need a metatype
// for. The macro has to stay outside any namespace.
Q_DECLARE_METATYPE(BlockMaker)
Q_DECLARE_METATYPE(BlockEditor)

namespace {

BxRun makeRun(const QString &text)
{
    BxRun run;
    run.text = text;
    return run;
}

// Used where a format must differ from BxCharFormat(), so that a lost or reset format shows up in
// a comparison.
BxCharFormat boldFormat()
{
    BxCharFormat format;
    format.bold = true;
    format.fontFamily = QStringLiteral("Malgun Gothic");
    return format;
}

// Fills every common field with a non-default value.
void fillCommon(BxBlock &block)
{
    block.styleName = QStringLiteral("Body");
    // The explicit length keeps bytes that are not text: 13 characters of markup, then 0x01, 0xff
    // and the literal's closing zero make 16. Without Base64 in the JSON they could not come back
    // unchanged.
    block.extras.ref().extraXml = QByteArray("<hp:x a=\"1\"/>\x01\xff", 16);
    BxParaFormat para;
    para.alignment = 1;
    block.extras.ref().anchorParaFormat = para;
    block.extras.ref().anchorMarkFormat = boldFormat();
    block.extras.ref().anchorGroup = 3;
    block.extras.ref().anchorRunsBefore = QList<BxRun>{makeRun(QStringLiteral("before"))};
    // The empty second run checks that a list entry without text is kept and not dropped on the
    // way through JSON.
    block.extras.ref().anchorRunsAfter = QList<BxRun>{makeRun(QStringLiteral("after")), makeRun(QString())};
    // Set, but to the default value. This is a different state from unset, and the round trip must
    // keep the two apart.
    block.extras.ref().anchorLeadFormat = BxCharFormat();
    // Must not be 0 here, because beforeText is left out of the JSON while textAnchor is 0.
    block.extras.ref().textAnchor = 7;
    block.extras.ref().beforeText = true;
    // A positive count is needed for the gap to be written; with no columns set, columnGapFromHere
    // is left out.
    block.extras.ref().columnsFromHere = 2;
    block.extras.ref().columnGapFromHere = 12.5;
}

// QJsonObject keeps its keys sorted, so two equal objects give the same bytes whatever order their
// keys were inserted in. That makes this text fit for comparing whole blocks.
QByteArray compact(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// Sets the paragraph's own fields and one run with its rare fields filled, next to a run that has
// only text. The clone test changes the first run, so the list must not be empty.
std::unique_ptr<BxBlock> fullParagraph()
{
    auto p = std::make_unique<BxParagraph>();
    fillCommon(*p);
    p->paraFormat->leftIndent = 20;
    BxRun run = makeRun(QStringLiteral("한글 text"));
    run.charFormat = boldFormat();
    // ref() gives write access to the run's record of rare fields. Everything set through this
    // reference has to be in place before the run is copied into p->runs below.
    auto &extras = run.extras.ref();
    extras.linkUrl = QStringLiteral("https://example.org");
    extras.linkTooltip = QStringLiteral("tip");
    extras.linkTargetType = 4;
    extras.linkTarget = QStringLiteral("_blank");
    extras.linkBookmarkName = QStringLiteral("mark");
    extras.bookmarkName = QStringLiteral("here");
    extras.crossRefTarget = QStringLiteral("there");
    extras.changeType = 3;
    extras.changeAuthor = QStringLiteral("Kim");
    extras.previousCharFormat = BxCharFormat();
    // A kind other than 0 is what gets the form field keys and fieldRaw written at all.
    extras.formFieldKind = 2;
    extras.formFieldName = QStringLiteral("agree");
    extras.formFieldRaw = QByteArray("<check/>");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end and leave an empty array.
    extras.fieldRaw = QByteArray("\x00\x01", 2);
    extras.extraXml = QByteArray("<ctrl/>");
    // An offset only has meaning next to markup: without extraXml it reads back as -1.
    extras.extraXmlAt = 2;
    p->runs = {run, makeRun(QStringLiteral("plain"))};
    p->markFormat = boldFormat();
    p->captionRaw = QStringLiteral("side=BOTTOM|gap=850");
    return p;
}

std::unique_ptr<BxBlock> fullImage()
{
    auto i = std::make_unique<BxImage>();
    fillCommon(*i);
    i->data = QByteArray("\x89PNG\r\n\x1a\n", 8);
    i->mimeType = QStringLiteral("image/png");
    i->sourcePath = QStringLiteral("BinData/image1.png");
    i->width = 120;
    i->height = 80.5;
    i->cropLeft = 0.1;
    i->cropBottom = 0.25;
    i->zOrder = -2;
    i->altText = QStringLiteral("그림");
    i->placement = 2;
    // Has to be set for inBoxParagraph to be written, even though the paragraph index itself is 0
    // here.
    i->inBoxOf = 4;
    i->inBoxParagraph = 0;
    i->placementRaw = QStringLiteral("textWrap=SQUARE");
    i->posRaw = QStringLiteral("vertRelTo=PARA");
    i->outMarginRaw = QStringLiteral("left=0");
    i->wrapsTopAndBottom = true;
    // Membership in a group is what lets the group fields below reach the JSON; with inGroupOf at
    // 0, groupRaw and inGroupIndex are left out.
    i->inGroupOf = 9;
    i->inGroupIndex = 1;
    i->groupSize = 3;
    // Holds Korean text on purpose: this field is stored in the JSON as readable UTF-8 text, not
    // as Base64.
    i->groupRaw = QByteArray("<hp:container 묶음/>");
    return i;
}

std::unique_ptr<BxBlock> fullCode()
{
    auto c = std::make_unique<BxCodeBlock>();
    fillCommon(*c);
    c->code = QStringLiteral("int main() {}\n");
    c->language = QStringLiteral("cpp");
    // Line numbers are on by default, so false is the value that has to be written.
    c->showLineNumbers = false;
    return c;
}

std::unique_ptr<BxBlock> fullMath()
{
    auto m = std::make_unique<BxMathBlock>();
    fillCommon(*m);
    m->latex = QStringLiteral("\\frac{a}{b}");
    m->isInline = true;
    return m;
}

std::unique_ptr<BxBlock> fullRule()
{
    auto r = std::make_unique<BxHorizontalRule>();
    fillCommon(*r);
    r->thickness = 2;
    // The alpha of 40 makes sure the colour is stored with its transparency. The text form puts
    // alpha first, which gives #280a141e for these values.
    r->color = QColor(10, 20, 30, 40);
    return r;
}

std::unique_ptr<BxBlock> fullBreak()
{
    auto b = std::make_unique<BxPageBreak>();
    fillCommon(*b);
    b->columnBreak = true;
    return b;
}

// Returns the concrete type, not a BxBlock pointer, so that the result can go straight into the
// members of a group as well as be returned as a block.
std::unique_ptr<BxShape> makeFullShape(BxShapeKind kind)
{
    auto s = std::make_unique<BxShape>(kind);
    fillCommon(*s);
    s->x = 1;
    s->y = -2;
    s->width = 30;
    s->height = 40;
    s->fillColor = QColor(Qt::yellow);
    s->strokeColor = QColor(0, 0, 255, 128);
    s->strokeWidth = 0.75;
    s->strokeStyle = QStringLiteral("DASH");
    s->zOrder = 5;
    // The angles are written for an arc but not for an ellipse, so whether they survive depends on
    // the kind passed in.
    s->arcStartAngle = 45;
    s->arcSweepAngle = 180;
    s->points = {QPointF(0, 0), QPointF(10, 5.5)};
    s->curveControlPoints = {QPointF(-1, 2)};
    s->textArtText = QStringLiteral("art");
    s->equationSource = QStringLiteral("x over y");
    s->oleMimeType = QStringLiteral("application/x-ole");
    // Five bytes with a leading zero: 0x00, 0x10 and the three letters. The length keeps the zero
    // from ending the data early.
    s->oleData = QByteArray("\x00\x10ole", 5);
    s->shapeObjectType = QStringLiteral("chart");
    s->shapeObjectData = QByteArray("data");
    s->altText = QStringLiteral("shape");
    s->textBlocks.push_back(textParagraph(QStringLiteral("box one")));
    s->textBlocks.push_back(textParagraph(QStringLiteral("box two")));
    s->placementRaw = QStringLiteral("textWrap=IN_FRONT_OF_TEXT");
    s->posRaw = QStringLiteral("treatAsChar=0");
    s->outMarginRaw = QStringLiteral("left=283");
    s->drawTextRaw = QStringLiteral("vertAlign=CENTER");
    s->boxId = 2;
    return s;
}

std::unique_ptr<BxBlock> fullShape()
{
    // Arc is chosen because it is the kind for which the arc angles are written.
    return makeFullShape(BxShapeKind::Arc);
}

std::unique_ptr<BxBlock> fullGroup()
{
    auto g = std::make_unique<BxShapeGroup>();
    fillCommon(*g);
    // This member has text blocks, which the clone test changes through the group. As an ellipse
    // it leaves its arc angles out of the JSON.
    g->members.push_back(makeFullShape(BxShapeKind::Ellipse));
    // A plain member next to the filled one; the clone test removes it from the copy and expects
    // the source to keep both.
    g->members.push_back(std::make_unique<BxShape>(BxShapeKind::Line));
    return g;
}

std::unique_ptr<BxBlock> fullConnector()
{
    auto c = std::make_unique<BxConnector>();
    fillCommon(*c);
    c->kind = BxConnectorKind::Curved;
    c->startX = 1;
    c->startY = 2;
    c->endX = 3;
    c->endY = 4;
    // Zero is a shape id like any other here; an end without a shape has -1.
    c->startShapeId = 0;
    c->endShapeId = 12;
    c->strokeColor = QColor(Qt::red);
    c->strokeWidth = 2.5;
    return c;
}

// Puts a paragraph in cell (0, 0) and an image in cell (1, 1). The clone test casts the blocks of
// these two cells to exactly those types without checking, so the layout must change in both
// places together.
std::unique_ptr<BxBlock> fullTable()
{
    auto t = std::make_unique<BxTable>(2, 2);
    fillCommon(*t);
    t->cellAt(0, 0)->blocks.push_back(textParagraph(QStringLiteral("cell")));
    t->cellAt(1, 1)->blocks.push_back(fullImage());
    return t;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself: it fills the table of rows for the slot of the same name, which then runs once per
// row.
class TestBxBlocks : public QObject
{
    Q_OBJECT

private slots:
    void blockTypeFromName_data();
    void blockTypeFromName();

    void roundTrip_data();
    void roundTrip();
    void cloneIsIndependent_data();
    void cloneIsIndependent();
    void squeezeKeepsContentAndSharing();

    void defaultBlocksWriteOnlyDefaults_data();
    void defaultBlocksWriteOnlyDefaults();

    void commonKeys();
    void commonFieldsSetBackLeaveNoTrace();
    void emptyOptionalFormatsSurvive();
    void formatsAreSharedUntilChanged();
    void outOfLineFormatsCopyDeeply();
    void runJsonRules();
    void runEquality();
    void plainText();
    void paragraphReadsAnythingAsDefault();

    void imageJsonRules();
    void imageFieldsOutsideJson();
    void placementNames_data();
    void placementNames();
    void simpleBlockEdges();
    void factoryFallsBackToParagraph_data();
    void factoryFallsBackToParagraph();

    void shapeKindNames_data();
    void shapeKindNames();
    void shapeJsonRules();
    void shapeCloneDropsNullTextBlocks();
    void groupReadsOnlyObjectMembers();
    void connectorJsonRules();
};

// The type numbers are the values of the block type enum, so reordering the enum fails here. Names
// are matched with case, and a name that is not known gives 0, the paragraph.
void TestBxBlocks::blockTypeFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("paragraph") << "paragraph" << 0;
    QTest::newRow("table") << "table" << 1;
    QTest::newRow("image") << "image" << 2;
    QTest::newRow("codeBlock") << "codeBlock" << 3;
    QTest::newRow("mathBlock") << "mathBlock" << 4;
    QTest::newRow("horizontalRule") << "horizontalRule" << 5;
    QTest::newRow("pageBreak") << "pageBreak" << 6;
    QTest::newRow("shape") << "shape" << 7;
    QTest::newRow("shapeGroup") << "shapeGroup" << 8;
    QTest::newRow("connector") << "connector" << 9;
    QTest::newRow("case matters") << "Table" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("unknown") << "video" << 0;
}

void TestBxBlocks::blockTypeFromName()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    // The full qualification is needed: inside this class the plain name means the test slot,
    // which hides the function under test.
    QCOMPARE(int(brixo::Doc::blockTypeFromName(name)), type);
}

// Shared by the round trip and clone tests. Each row stores a builder and not a block, so nothing
// is built until the test calls it and no row can disturb another.
static void addFullBlockRows()
{
    QTest::addColumn<BlockMaker>("make");
    QTest::addColumn<int>("type");
    // The explicit BlockMaker is needed because a row value must have exactly the type of its
    // column; a bare function name would be a function pointer.
    QTest::newRow("paragraph") << BlockMaker(fullParagraph) << 0;
    QTest::newRow("table") << BlockMaker(fullTable) << 1;
    QTest::newRow("image") << BlockMaker(fullImage) << 2;
    QTest::newRow("codeBlock") << BlockMaker(fullCode) << 3;
    QTest::newRow("mathBlock") << BlockMaker(fullMath) << 4;
    QTest::newRow("horizontalRule") << BlockMaker(fullRule) << 5;
    QTest::newRow("pageBreak") << BlockMaker(fullBreak) << 6;
    QTest::newRow("shape") << BlockMaker(fullShape) << 7;
    QTest::newRow("shapeGroup") << BlockMaker(fullGroup) << 8;
    QTest::newRow("connector") << BlockMaker(fullConnector) << 9;
}

void TestBxBlocks::roundTrip_data()
{
    addFullBlockRows();
}

// Every kind, with every field away from its default, survives the JSON text
// unchanged and is rebuilt as the same kind by the factory.
void TestBxBlocks::roundTrip()
{
    QFETCH(BlockMaker, make);
    QFETCH(int, type);
    const std::unique_ptr<BxBlock> block = make();
    QCOMPARE(int(block->type()), type);
    const QJsonObject json = block->toJson();
    // Goes through real JSON text instead of handing the object over, so that values which would
    // not survive writing and parsing are caught too.
    const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Indented);
    const std::unique_ptr<BxBlock> back = BxBlock::fromJson(QJsonDocument::fromJson(text).object());
    QVERIFY(back);
    QCOMPARE(int(back->type()), type);
    // Comparing JSON cannot notice a field that toJson leaves out on both sides, so the fields
    // below are also compared directly.
    QCOMPARE(compact(back->toJson()), compact(json));

    // The common fields come back exactly, including Base64 bytes that are not text.
    QCOMPARE(back->extras->extraXml, block->extras->extraXml);
    QCOMPARE(back->extras->anchorRunsAfter, block->extras->anchorRunsAfter);
    // The value is a default format, so only has_value() tells whether it was kept or lost.
    QVERIFY(back->extras->anchorLeadFormat.has_value());
    QCOMPARE(back->extras->anchorParaFormat->alignment, 1);
}

void TestBxBlocks::cloneIsIndependent_data()
{
    addFullBlockRows();
}

// Takes the JSON of the source as a snapshot, changes the copy at every level it can reach, and
// then expects the source to give the same snapshot. A pointer or record shared by mistake would
// let a change through.
void TestBxBlocks::cloneIsIndependent()
{
    QFETCH(BlockMaker, make);
    QFETCH(int, type);
    const std::unique_ptr<BxBlock> source = make();
    const QByteArray before = compact(source->toJson());
    std::unique_ptr<BxBlock> copy = source->clone();
    QVERIFY(copy.get() != source.get());
    QCOMPARE(int(copy->type()), type);
    QCOMPARE(compact(copy->toJson()), before);

    copy->styleName = QStringLiteral("Changed");
    // Goes through the copy's own record of rare fields; if the clone still used the source's
    // record, the source would now hold "changed" too.
    copy->extras.ref().anchorRunsBefore[0].text = QStringLiteral("changed");
    copy->extras.ref().anchorMarkFormat.reset();
    // Reach into owned content where the kind has some.
    if (auto *p = dynamic_cast<BxParagraph *>(copy.get()))
        p->runs[0].text = QStringLiteral("changed");
    if (auto *s = dynamic_cast<BxShape *>(copy.get()))
        s->textBlocks[0]->runs[0].text = QStringLiteral("changed");
    if (auto *g = dynamic_cast<BxShapeGroup *>(copy.get())) {
        // Three levels down: member, text block, run. This catches a clone that copies the member
        // list but not what the members own.
        g->members[0]->textBlocks[0]->runs[0].text = QStringLiteral("changed");
        g->members.pop_back();
    }
    if (auto *t = dynamic_cast<BxTable *>(copy.get())) {
        // The unchecked casts rely on what fullTable puts into these two cells.
        static_cast<BxParagraph *>(t->cellAt(0, 0)->blocks[0].get())->runs[0].text = QStringLiteral("changed");
        static_cast<BxImage *>(t->cellAt(1, 1)->blocks[0].get())->data.clear();
    }
    QCOMPARE(compact(source->toJson()), before);
}

// The expected texts list their keys alphabetically, since that is how QJsonObject orders them.
// They also fix the default values: a new shape, for example, is a rectangle of 100 by 50 with a
// stroke width of 1.
void TestBxBlocks::defaultBlocksWriteOnlyDefaults_data()
{
    QTest::addColumn<BlockMaker>("make");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("paragraph") << BlockMaker([] { return std::make_unique<BxParagraph>(); })
                               << QByteArray(R"({"type":"paragraph"})");
    QTest::newRow("image") << BlockMaker([] { return std::make_unique<BxImage>(); })
                           << QByteArray(R"({"type":"image"})");
    QTest::newRow("codeBlock") << BlockMaker([] { return std::make_unique<BxCodeBlock>(); })
                               << QByteArray(R"({"code":"","type":"codeBlock"})");
    QTest::newRow("mathBlock") << BlockMaker([] { return std::make_unique<BxMathBlock>(); })
                               << QByteArray(R"({"latex":"","type":"mathBlock"})");
    QTest::newRow("horizontalRule") << BlockMaker([] { return std::make_unique<BxHorizontalRule>(); })
                                    << QByteArray(R"({"type":"horizontalRule"})");
    QTest::newRow("pageBreak") << BlockMaker([] { return std::make_unique<BxPageBreak>(); })
                               << QByteArray(R"({"type":"pageBreak"})");
    QTest::newRow("shape") << BlockMaker([] { return std::make_unique<BxShape>(); })
                           << QByteArray(R"({"height":50,"kind":"rectangle","strokeWidth":1,"type":"shape","width":100,"x":0,"y":0})");
    QTest::newRow("shapeGroup") << BlockMaker([] { return std::make_unique<BxShapeGroup>(); })
                                << QByteArray(R"({"members":[],"type":"shapeGroup"})");
    QTest::newRow("connector") << BlockMaker([] { return std::make_unique<BxConnector>(); })
                               << QByteArray(R"({"endX":100,"endY":0,"kind":"straight","startX":0,"startY":0,"strokeWidth":1,"type":"connector"})");
    QTest::newRow("table") << BlockMaker([] { return std::make_unique<BxTable>(); })
                           << QByteArray(R"({"cells":[],"cols":0,"rows":0,"type":"table"})");
}

// A default block of each kind writes only the keys that are always written,
// and reading that object back gives the same object again.
void TestBxBlocks::defaultBlocksWriteOnlyDefaults()
{
    QFETCH(BlockMaker, make);
    QFETCH(QByteArray, expected);
    const QJsonObject json = make()->toJson();
    QCOMPARE(compact(json), expected);
    QCOMPARE(compact(BxBlock::fromJson(json)->toJson()), expected);
}

// Some common keys depend on another field, and this test walks one paragraph through the
// combinations. Later steps build on the values set by earlier ones, so their order matters.
void TestBxBlocks::commonKeys()
{
    BxParagraph p;
    // Neither value has its partner yet: textAnchor and columnsFromHere are still at their
    // defaults. Both are therefore left out, and the flag is false again after reading.
    p.extras.ref().beforeText = true;
    p.extras.ref().columnGapFromHere = 7;
    QJsonObject json = p.toJson();
    QVERIFY(!json.contains("beforeText"));
    QVERIFY(!json.contains("columnGapFromHere"));
    QCOMPARE(BxBlock::fromJson(json)->extras->beforeText, false);

    p.extras.ref().textAnchor = 5;
    // A negative column count is treated like none and is not written.
    p.extras.ref().columnsFromHere = -1;
    json = p.toJson();
    QCOMPARE(json.value("beforeText").toBool(), true);
    QVERIFY(!json.contains("columnsFromHere"));
    QVERIFY(BxBlock::fromJson(json)->extras->beforeText);

    p.extras.ref().columnsFromHere = 2;
    // With two columns set, a gap of 0 is a real setting and must be written. The fallback of -1
    // below tells a stored 0 from a missing key.
    p.extras.ref().columnGapFromHere = 0;
    // For the group and the anchor, unlike the column count, a negative number is kept and written
    // as it stands.
    p.extras.ref().anchorGroup = -1;
    p.extras.ref().textAnchor = -1;
    json = p.toJson();
    QCOMPARE(json.value("columnsFromHere").toInt(), 2);
    QVERIFY(json.contains("columnGapFromHere"));
    QCOMPARE(json.value("columnGapFromHere").toDouble(-1), 0.0);
    QCOMPARE(json.value("anchorGroup").toInt(), -1);
    QCOMPARE(json.value("textAnchor").toInt(), -1);

    // The flag is read on its own, whatever the anchor says.
    const auto read = BxBlock::fromJson(QJsonObject{{"beforeText", true}});
    QVERIFY(read->extras->beforeText);
    QCOMPARE(read->extras->textAnchor, 0);
}

// The rare fields of a block live in a record of their own: one that was
// set and set back compares, copies and writes like one never set, and a
// block read from JSON without them has no record.
void TestBxBlocks::commonFieldsSetBackLeaveNoTrace()
{
    BxParagraph plain;
    plain.runs.append(makeRun(QStringLiteral("본문")));
    BxParagraph touched;
    touched.runs = plain.runs;
    touched.extras.ref().anchorGroup = 4;
    touched.extras.ref().extraXml = "<x/>";
    touched.extras.ref().anchorGroup = 0;
    touched.extras.ref().extraXml.clear();
    // Asking for write access created the record, and resetting its values does not remove it.
    // Equality therefore has to treat a record full of defaults like no record at all.
    QVERIFY(!touched.extras.isNull());
    QVERIFY(touched.extras == plain.extras);
    QCOMPARE(compact(touched.toJson()), compact(plain.toJson()));
    QCOMPARE(compact(touched.clone()->toJson()), compact(plain.toJson()));
    QVERIFY(BxBlock::fromJson(touched.toJson())->extras.isNull());

    // A copy owns its record.
    auto copy = fullParagraph();
    // Here copy is the original and second is its clone. Changing the group of the clone to 9 must
    // leave the 3 from fillCommon in place.
    auto second = copy->clone();
    second->extras.ref().anchorGroup = 9;
    QCOMPARE(copy->extras->anchorGroup, 3);
}

// An optional format that is set to the default differs from one that is not set. In JSON the
// first is a key with an empty object, the second has no key.
void TestBxBlocks::emptyOptionalFormatsSurvive()
{
    BxParagraph p;
    p.markFormat = BxCharFormat();
    p.extras.ref().anchorParaFormat = BxParaFormat();
    p.extras.ref().anchorMarkFormat = BxCharFormat();
    p.extras.ref().anchorLeadFormat = BxCharFormat();
    const QJsonObject json = p.toJson();
    QVERIFY(json.contains("markFormat"));
    QVERIFY(json.contains("anchorParaFormat"));
    QVERIFY(json.value("anchorParaFormat").toObject().isEmpty());

    // The typed fromJson returns a BxParagraph, so its own fields can be read without a cast.
    const auto back = BxParagraph::fromJson(json);
    QVERIFY(back->markFormat.has_value());
    QVERIFY(back->extras->anchorParaFormat.has_value());
    QVERIFY(back->extras->anchorMarkFormat.has_value());
    QVERIFY(back->extras->anchorLeadFormat.has_value());
    QCOMPARE(*back->markFormat, BxCharFormat());

    // A present key engages the optional whatever its value holds.
    const auto odd = BxParagraph::fromJson(QJsonObject{{"markFormat", 3}, {"anchorMarkFormat", QJsonValue::Null}});
    QVERIFY(odd->markFormat.has_value());
    QVERIFY(odd->extras->anchorMarkFormat.has_value());
    QVERIFY(!odd->extras->anchorLeadFormat.has_value());
}

// Copies of a run or paragraph point to the same format object until one of them is written to.
// The test follows that sharing through reading, writing and comparing, since a missed separation
// would change formats elsewhere in a document.
void TestBxBlocks::formatsAreSharedUntilChanged()
{
    BxRun a = makeRun(QStringLiteral("a"));
    a.charFormat->bold = true;
    BxRun b = a;
    QVERIFY(b.charFormat.isSharedWith(a.charFormat));
    // as_const matters here: the arrow on a non-const object is write access, which would separate
    // the two formats although nothing is changed.
    QVERIFY(std::as_const(b).charFormat->bold); // reading keeps it shared
    QVERIFY(b.charFormat.isSharedWith(a.charFormat));

    // Write access gives b a format of its own, so a must not turn italic, while the bold set
    // before the copy is still there in b.
    b.charFormat->italic = true;
    QVERIFY(!b.charFormat.isSharedWith(a.charFormat));
    QVERIFY(!std::as_const(a).charFormat->italic);
    QVERIFY(std::as_const(b).charFormat->bold);
    QVERIFY(a != b);
    b.charFormat->italic = false;
    QVERIFY(a == b); // equal values compare equal, shared or not

    // Records made with the default format hold one object.
    QVERIFY(BxRun().charFormat.isSharedWith(BxParagraph().runs.value(0).charFormat));

    // A paragraph copy changes its format alone.
    BxParaFormat tabbed;
    tabbed.tabStops.append(BxTabStop());
    // Stands in for a table of formats that several paragraphs refer to by number; taking entry 7
    // shares it and does not copy it.
    const QMap<int, BxShared<BxParaFormat>> table{{7, tabbed}};
    BxParagraph p;
    p.paraFormat = table.value(7);
    auto copy = p.clone();
    auto &other = static_cast<BxParagraph &>(*copy);
    // Only the clone goes to alignment 2. The original and the table entry stay at 0 and still
    // share one object.
    other.paraFormat->alignment = 2;
    QCOMPARE(std::as_const(p).paraFormat->alignment, 0);
    QCOMPARE(table.first().constRef().alignment, 0);
    QVERIFY(p.paraFormat.isSharedWith(table.first()));
}

// These optional formats are held out of line but must act like plain values: comparable with
// nullopt, assignable from a format or an optional, and copied in full with their owner.
void TestBxBlocks::outOfLineFormatsCopyDeeply()
{
    BxParagraph p;
    QVERIFY(!p.markFormat);
    QVERIFY(p.markFormat == std::nullopt);
    BxCharFormat large;
    large.fontSize = 20;
    p.markFormat = large;
    p.extras.ref().anchorLeadFormat = std::optional<BxCharFormat>(large);
    QVERIFY(p.extras->anchorLeadFormat == large);

    auto copy = p.clone();
    auto &other = static_cast<BxParagraph &>(*copy);
    // The clone goes to 9 while the original keeps 20; a copied pointer would have changed both.
    other.markFormat->fontSize = 9;
    QCOMPARE(p.markFormat->fontSize, 20.0);
    QVERIFY(other.toJson() != p.toJson());

    // Unset and set to the default are different values.
    BxRun plain;
    BxRun changed;
    changed.extras.ref().previousCharFormat = BxCharFormat();
    QVERIFY(plain != changed);
    // Assigning an empty optional unsets the format again. The run then equals an untouched one,
    // although its record of rare fields still exists.
    changed.extras.ref().previousCharFormat = std::optional<BxCharFormat>();
    QVERIFY(!changed.extras->previousCharFormat.has_value());
    QVERIFY(plain == changed);
    QCOMPARE(changed.extras->previousCharFormat.value_or(large).fontSize, 20.0);
}

// The text of a run is written even when it is empty; other keys appear only when they carry
// something, and some only when a related field is set.
void TestBxBlocks::runJsonRules()
{
    BxRun empty;
    QCOMPARE(compact(empty.toJson()), QByteArray(R"({"text":""})"));
    QCOMPARE(BxRun::fromJson(QJsonObject()), BxRun());

    BxRun run;
    auto &extras = run.extras.ref();
    // These fields are set while the form field kind and change type are still 0 and there is no
    // markup. None of them is written, so they are lost on reading.
    extras.fieldRaw = "field";
    extras.formFieldRaw = "form";
    extras.changeAuthor = QStringLiteral("Lee");
    extras.previousCharFormat = boldFormat();
    extras.extraXmlAt = 3;
    QJsonObject json = run.toJson();
    QCOMPARE(compact(json), QByteArray(R"({"text":""})"));
    BxRun back = BxRun::fromJson(json);
    QVERIFY(back.extras->fieldRaw.isEmpty());
    QVERIFY(!back.extras->previousCharFormat);
    QCOMPARE(back.extras->extraXmlAt, -1);

    // A form field kind turns on its related keys. The name is then written even when empty; the
    // fallback "x" would show up if the key were missing.
    run.extras.ref().formFieldKind = 1;
    json = run.toJson();
    QVERIFY(json.contains("formFieldName"));
    QCOMPARE(json.value("formFieldName").toString(QStringLiteral("x")), QString());
    // Raw bytes are stored as Base64, so "field" appears as ZmllbGQ=.
    QCOMPARE(json.value("fieldRaw").toString(), QStringLiteral("ZmllbGQ="));

    // An offset without markup is meaningless and comes back as "not inside".
    back = BxRun::fromJson(QJsonObject{{"text", "abc"}, {"extraXmlAt", 2}});
    QCOMPARE(back.extras->extraXmlAt, -1);
    back = BxRun::fromJson(QJsonObject{{"extraXml", "PGEvPg=="}});
    QCOMPARE(back.extras->extraXml, QByteArray("<a/>"));
    QCOMPARE(back.extras->extraXmlAt, -1);
    // Offset 0 is a real position at the start of the text and must not be confused with -1.
    back = BxRun::fromJson(QJsonObject{{"extraXml", "PGEvPg=="}, {"extraXmlAt", 0}});
    QCOMPARE(back.extras->extraXmlAt, 0);

    // Wrong JSON types fall back to the defaults.
    back = BxRun::fromJson(QJsonObject{{"text", 5}, {"formFieldKind", "1"}, {"linkTargetType", 1.5}});
    QCOMPARE(back.text, QString());
    QCOMPARE(back.extras->formFieldKind, 0);
    QCOMPARE(back.extras->linkTargetType, 0);
}

void TestBxBlocks::runEquality()
{
    BxRun a = makeRun(QStringLiteral("x"));
    BxRun b = a;
    QVERIFY(a == b);
    // A format that is set to the default already makes the runs differ, until the other run has
    // it set as well.
    b.extras.ref().previousCharFormat = BxCharFormat();
    QVERIFY(a != b);
    a.extras.ref().previousCharFormat = BxCharFormat();
    QVERIFY(a == b);
    a.extras.ref().previousCharFormat = boldFormat();
    QVERIFY(a != b);
    b = a;
    // The offset counts in a comparison even without markup: 0 here against the default of -1.
    b.extras.ref().extraXmlAt = 0;
    QVERIFY(a != b);
}

void TestBxBlocks::plainText()
{
    BxParagraph p;
    QCOMPARE(p.plainText(), QString());
    // Runs are joined without a separator, and the empty one in the middle leaves no mark.
    p.runs = {makeRun("ab"), makeRun(QString()), makeRun("c")};
    QCOMPARE(p.plainText(), QStringLiteral("abc"));
}

// Values of the wrong JSON type must not stop the reading; each such field falls back to its
// default by itself.
void TestBxBlocks::paragraphReadsAnythingAsDefault()
{
    const auto p = BxParagraph::fromJson(QJsonObject{{"runs", "no"}, {"styleName", 4}, {"captionRaw", true}});
    QVERIFY(p->runs.isEmpty());
    QVERIFY(p->styleName.isEmpty());
    QVERIFY(p->captionRaw.isEmpty());
    QCOMPARE(p->paraFormat, BxParaFormat());

    // An entry that is not an object becomes an empty run instead of being skipped, so the runs
    // after it keep their index.
    const auto q = BxParagraph::fromJson(QJsonObject{{"runs", QJsonArray{1, QJsonObject{{"text", "t"}}}}});
    QCOMPARE(q->runs.size(), 2);
    QCOMPARE(q->runs[0], BxRun());
    QCOMPARE(q->runs[1].text, QStringLiteral("t"));
}

void TestBxBlocks::imageJsonRules()
{
    BxImage image;
    image.cropTop = 0.1;
    // The four crop values are written together as soon as one is positive, with the top in second
    // place.
    QCOMPARE(image.toJson().value("crop").toArray(), (QJsonArray{0, 0.1, 0, 0}));
    // A negative crop alone does not count as cropping, so the whole key is left out.
    image.cropTop = -0.5;
    QVERIFY(!image.toJson().contains("crop"));

    // A crop list is used only with exactly four entries. One of three or five is ignored as a
    // whole; the leading values are not taken over.
    for (const QJsonArray &crop : {QJsonArray{0.1, 0.2, 0.3}, QJsonArray{0.1, 0.2, 0.3, 0.4, 0.5}}) {
        const auto read = BxImage::fromJson(QJsonObject{{"crop", crop}});
        QCOMPARE(read->cropLeft, 0.0);
        QCOMPARE(read->cropBottom, 0.0);
    }

    image = BxImage();
    // Without a box the paragraph index is left out and reads back as 0. Setting inBoxOf makes the
    // same index appear in the JSON.
    image.inBoxParagraph = 2;
    QVERIFY(!image.toJson().contains("inBoxParagraph"));
    QCOMPARE(BxImage::fromJson(image.toJson())->inBoxParagraph, 0);
    image.inBoxOf = 3;
    QCOMPARE(image.toJson().value("inBoxParagraph").toInt(-1), 2);

    image = BxImage();
    image.groupRaw = "<g/>";
    // Group details without a group are left out completely, so the image writes only its type.
    image.inGroupIndex = 1;
    QCOMPARE(compact(image.toJson()), QByteArray(R"({"type":"image"})"));
    image.inGroupOf = 1;
    image.groupRaw = "<그룹/>";
    const QJsonObject json = image.toJson();
    QCOMPARE(json.value("groupRaw").toString(), QStringLiteral("<그룹/>"));
    QCOMPARE(BxImage::fromJson(json)->groupRaw, image.groupRaw);
}

// Some image fields belong only to the object in memory: clone() carries them over, but JSON does
// not, and reading gives their defaults back. anchorRelation is set to 0 because its default is 1.
void TestBxBlocks::imageFieldsOutsideJson()
{
    BxImage image;
    image.pageBreakBefore = true;
    image.hasPosition = true;
    image.position = QPointF(10, 20);
    image.anchorRelation = 0;

    const auto back = BxImage::fromJson(image.toJson());
    QCOMPARE(back->pageBreakBefore, false);
    QCOMPARE(back->hasPosition, false);
    QCOMPARE(back->position, QPointF(0, 0));
    QCOMPARE(back->anchorRelation, 1);

    const auto copy = image.clone();
    const auto *copied = static_cast<const BxImage *>(copy.get());
    QCOMPARE(copied->pageBreakBefore, true);
    QCOMPARE(copied->hasPosition, true);
    QCOMPARE(copied->position, QPointF(10, 20));
    QCOMPARE(copied->anchorRelation, 0);
}

// The third column is the value expected after a round trip. Numbers outside 0 to 3 get the name
// "inline" and come back as 0.
void TestBxBlocks::placementNames_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("readBack");
    QTest::newRow("inline") << 0 << "inline" << 0;
    QTest::newRow("floatLeft") << 1 << "floatLeft" << 1;
    QTest::newRow("floatRight") << 2 << "floatRight" << 2;
    QTest::newRow("anchor") << 3 << "anchor" << 3;
    QTest::newRow("out of range") << 9 << "inline" << 0;
    QTest::newRow("negative") << -1 << "inline" << 0;
}

void TestBxBlocks::placementNames()
{
    QFETCH(int, placement);
    QFETCH(QString, name);
    QFETCH(int, readBack);
    QCOMPARE(imagePlacementName(placement), name);
    BxImage image;
    image.placement = placement;
    QCOMPARE(BxImage::fromJson(image.toJson())->placement, readBack);
    // The key is left out only for 0 itself. The values 9 and -1 still write it, although they
    // read back as inline.
    QCOMPARE(image.toJson().contains("placement"), placement != 0);
    QCOMPARE(imagePlacementFromName(QStringLiteral("FloatLeft")), 0);
}

void TestBxBlocks::simpleBlockEdges()
{
    BxCodeBlock code;
    QVERIFY(!code.toJson().contains("showLineNumbers"));
    code.showLineNumbers = false;
    // The fallback is true, so a missing key would fail the comparison instead of passing as
    // false.
    QCOMPARE(code.toJson().value("showLineNumbers").toBool(true), false);
    QVERIFY(BxCodeBlock::fromJson(QJsonObject())->showLineNumbers);

    BxHorizontalRule rule;
    rule.color = QColor(255, 0, 0);
    // Colours are written with alpha first, so opaque red starts with ff for the alpha, followed
    // by ff0000.
    QCOMPARE(rule.toJson().value("color").toString(), QStringLiteral("#ffff0000"));
    QCOMPARE(BxHorizontalRule::fromJson(QJsonObject())->thickness, 0.5);
    // Read in the same order: 80 is the alpha, then 10, 20 and 30 are red, green and blue.
    QCOMPARE(BxHorizontalRule::fromJson(QJsonObject{{"color", "#80102030"}})->color, QColor(0x10, 0x20, 0x30, 0x80));
    // Colour names are accepted when reading too, while text that names no colour gives an invalid
    // colour.
    QCOMPARE(BxHorizontalRule::fromJson(QJsonObject{{"color", "navy"}})->color, QColor(Qt::darkBlue));
    QVERIFY(!BxHorizontalRule::fromJson(QJsonObject{{"color", "not a colour"}})->color.isValid());
    // NaN equals no number, not even the default of 0.5, so the thickness counts as changed and
    // its key is written.
    rule.thickness = qQNaN();
    QVERIFY(rule.toJson().contains("thickness"));

    // Goes through the factory, which picks the class from the type key; the casts below depend on
    // that choice being right.
    const auto brk = BxBlock::fromJson(QJsonObject{{"type", "pageBreak"}, {"columnBreak", true}});
    QVERIFY(static_cast<BxPageBreak *>(brk.get())->columnBreak);
    const auto math = BxBlock::fromJson(QJsonObject{{"type", "mathBlock"}, {"latex", "x^2"}, {"styleName", "Eq"}});
    QCOMPARE(static_cast<BxMathBlock *>(math.get())->latex, QStringLiteral("x^2"));
    QCOMPARE(math->styleName, QStringLiteral("Eq"));
}

// Only an exact type name selects another kind. A capital letter, a missing key or the number 1,
// although that is the value of the table type, all lead to a paragraph.
void TestBxBlocks::factoryFallsBackToParagraph_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::newRow("paragraph") << QJsonObject{{"type", "paragraph"}, {"runs", QJsonArray{QJsonObject{{"text", "a"}}}}};
    QTest::newRow("capitalised") << QJsonObject{{"type", "Table"}, {"rows", 2}, {"cols", 2}};
    QTest::newRow("number") << QJsonObject{{"type", 1}};
    QTest::newRow("missing") << QJsonObject{{"latex", "x"}};
}

void TestBxBlocks::factoryFallsBackToParagraph()
{
    QFETCH(QJsonObject, json);
    const std::unique_ptr<BxBlock> block = BxBlock::fromJson(json);
    QVERIFY(block);
    QCOMPARE(block->type(), BxBlockType::Paragraph);
}

void TestBxBlocks::shapeKindNames_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    // The order must match the shape kind enum, as the position in this list is used as the
    // expected number.
    const char *names[] = {"rectangle", "ellipse", "line", "polygon", "arc",
                           "curve", "textart", "equation", "ole", "shapeObject"};
    for (int i = 0; i < 10; ++i)
        QTest::newRow(names[i]) << i << QString::fromLatin1(names[i]);
}

void TestBxBlocks::shapeKindNames()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QCOMPARE(shapeKindName(BxShapeKind(kind)), name);
    QCOMPARE(int(shapeKindFromName(name)), kind);
    // Names are matched with case, so the upper case form is unknown and gives 0, the rectangle.
    QCOMPARE(int(shapeKindFromName(name.toUpper())), 0);
}

void TestBxBlocks::shapeJsonRules()
{
    QCOMPARE(shapeKindName(BxShapeKind(10)), QStringLiteral("rectangle"));
    QCOMPARE(shapeKindName(BxShapeKind(-1)), QStringLiteral("rectangle"));

    BxShape shape(BxShapeKind::Ellipse);
    // An ellipse does not write its angles, so 30 and 60 are lost and reading gives the defaults
    // of 0 and 90.
    shape.arcStartAngle = 30;
    shape.arcSweepAngle = 60;
    // A negative box id is left out, whereas a negative zOrder is a valid position and is written.
    shape.boxId = -3;
    shape.zOrder = -1;
    const QJsonObject json = shape.toJson();
    QVERIFY(!json.contains("arcStartAngle"));
    QVERIFY(!json.contains("boxId"));
    QCOMPARE(json.value("zOrder").toInt(), -1);
    const auto back = BxShape::fromJson(json);
    QCOMPARE(back->arcStartAngle, 0.0);
    QCOMPARE(back->arcSweepAngle, 90.0);
    QCOMPARE(back->kind, BxShapeKind::Ellipse);

    // Each bad value falls back separately: the kind to a rectangle, the colour to an invalid one
    // that is not written again. The entry 3 becomes the point (0, 0), and the missing y of the
    // next one reads as 0.
    const auto bad = BxShape::fromJson(QJsonObject{{"kind", "Ellipse"}, {"fillColor", "nonsense"},
                                                   {"points", QJsonArray{3, QJsonObject{{"x", 4}}}}});
    QCOMPARE(bad->kind, BxShapeKind::Rectangle);
    QVERIFY(!bad->fillColor.isValid());
    QVERIFY(!bad->toJson().contains("fillColor"));
    QCOMPARE(bad->points, (QList<QPointF>{QPointF(0, 0), QPointF(4, 0)}));

    // Arc angles are read whatever the kind says.
    const auto angles = BxShape::fromJson(QJsonObject{{"kind", "line"}, {"arcSweepAngle", 10}});
    QCOMPARE(angles->arcSweepAngle, 10.0);
}

// Null entries in the lists of owned blocks are tolerated but passed over, both when writing and
// when cloning. Three text blocks with a null in the middle become two, so the index of "b" moves
// from 2 to 1.
void TestBxBlocks::shapeCloneDropsNullTextBlocks()
{
    BxShape shape;
    shape.textBlocks.push_back(textParagraph("a"));
    shape.textBlocks.push_back(nullptr);
    shape.textBlocks.push_back(textParagraph("b"));
    QCOMPARE(shape.toJson().value("textBlocks").toArray().size(), 2);
    const auto copy = shape.clone();
    const auto &blocks = static_cast<BxShape *>(copy.get())->textBlocks;
    QCOMPARE(blocks.size(), size_t(2));
    QCOMPARE(blocks[1]->plainText(), QStringLiteral("b"));

    BxShapeGroup group;
    group.members.push_back(nullptr);
    group.members.push_back(std::make_unique<BxShape>());
    QCOMPARE(group.toJson().value("members").toArray().size(), 1);
    QCOMPARE(static_cast<BxShapeGroup *>(group.clone().get())->members.size(), size_t(1));
}

// The number 7 is skipped, so two members remain. Each object is read as a shape without regard to
// its type key: the one called a connector becomes a line because of its kind.
void TestBxBlocks::groupReadsOnlyObjectMembers()
{
    const QJsonObject json{{"type", "shapeGroup"},
                           {"members", QJsonArray{7, QJsonObject{{"type", "connector"}, {"kind", "line"}},
                                                  QJsonObject{{"kind", "arc"}}}}};
    const auto block = BxBlock::fromJson(json);
    QCOMPARE(block->type(), BxBlockType::ShapeGroup);
    const auto *group = static_cast<BxShapeGroup *>(block.get());
    QCOMPARE(group->members.size(), size_t(2));
    QCOMPARE(group->members[0]->kind, BxShapeKind::Line);
    QCOMPARE(group->members[1]->kind, BxShapeKind::Arc);
}

void TestBxBlocks::connectorJsonRules()
{
    BxConnector connector;
    connector.kind = connectorKindFromName(QStringLiteral("elbow"));
    connector.startX = 10;
    connector.startY = 20;
    connector.endX = 110;
    connector.endY = 20;
    // Only the start is attached to a shape, so the expected text has startShapeId but no
    // endShapeId.
    connector.startShapeId = 5;
    QCOMPARE(compact(connector.toJson()),
             QByteArray(R"({"endX":110,"endY":20,"kind":"elbow","startShapeId":5,"startX":10,"startY":20,"strokeWidth":1,"type":"connector"})"));

    // A negative id means no shape; whatever its value, it comes back as -1.
    connector.startShapeId = -7;
    const auto back = BxConnector::fromJson(connector.toJson());
    QCOMPARE(back->startShapeId, -1);
    QCOMPARE(back->endShapeId, -1);
    QCOMPARE(back->kind, BxConnectorKind::Elbow);

    // A kind outside the enum is named "straight", and a name in the wrong case is read as
    // straight as well.
    QCOMPARE(connectorKindName(BxConnectorKind(7)), QStringLiteral("straight"));
    QCOMPARE(connectorKindFromName(QStringLiteral("Curved")), BxConnectorKind::Straight);
    QCOMPARE(connectorKindFromName(QStringLiteral("curved")), BxConnectorKind::Curved);
}

// A paragraph read piece by piece gives back its spare room, keeps every
// run and text, and leaves a text it shares with other strings shared.
void TestBxBlocks::squeezeKeepsContentAndSharing()
{
    BxParagraph paragraph;
    const QString shared = QStringLiteral("공유된 글자");
    // Room for 16 runs while only six are added, so the list has something to give back.
    paragraph.runs.reserve(16);
    // Each text grows by 20 small appends to 60 characters, as when reading in pieces, which
    // leaves spare room behind. The local run is gone after each pass, so the paragraph's run is
    // the only owner of its text.
    for (int i = 0; i < 5; ++i) {
        BxRun run;
        for (int piece = 0; piece < 20; ++piece)
            run.text.append(QStringLiteral("가나다"));
        paragraph.runs.append(run);
    }
    BxRun sharing;
    // This text uses the same character data as the string above. Squeezing it would need a copy
    // of its own and cost memory instead of saving it.
    sharing.text = shared;
    paragraph.runs.append(sharing);
    const QString before = paragraph.plainText();
    // Makes sure there is spare room at all; otherwise the checks after squeeze() would pass
    // without it doing anything.
    QVERIFY(paragraph.runs.capacity() > paragraph.runs.size());
    QVERIFY(paragraph.runs.first().text.capacity() > paragraph.runs.first().text.size());

    paragraph.squeeze();
    QCOMPARE(paragraph.plainText(), before);
    QCOMPARE(paragraph.runs.capacity(), paragraph.runs.size());
    for (int i = 0; i < 5; ++i)
        QCOMPARE(paragraph.runs.at(i).text.capacity(), paragraph.runs.at(i).text.size());
    // Compares addresses, not contents: a copied text would be equal but lie elsewhere.
    QVERIFY(paragraph.runs.constLast().text.constData() == shared.constData());
}

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestBxBlocks)
#include "tst_bxblocks.moc"
