/*
 * Checks that a document written to JSON and read back is the same document, and pins the edge
 * rules of that format. One helper fills a document with each kind of block the JSON carries, and
 * the round trip, deep copy, parse error and review data tests all start from it. The smaller
 * tests build tiny JSON objects by hand to fix names, defaults and which keys are left out. The
 * last two tests open a budget object first and spend most of it, so that a small read afterwards
 * runs into the limit. Several tests address blocks by index, so the order in which the helper
 * adds them matters.
 */
#include "doc/bxcodeblock.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "doc/bxtrackchangesmanager.h"
#include "bxtestdocs.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

using namespace brixo::Doc;
using namespace BxTestDocs;

namespace {

// Collects the "type" of every block object anywhere in a JSON tree.
void collectTypes(const QJsonValue &value, QSet<QString> &types)
{
    // Arrays and objects are both descended into, so a paragraph inside a table cell inside
    // another table is found as well as a top-level block.
    if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            collectTypes(v, types);
    } else if (value.isObject()) {
        const QJsonObject o = value.toObject();
        // A "type" that is missing or not a string adds nothing, but the object's values are still
        // searched below.
        if (o.value(QStringLiteral("type")).isString())
            types.insert(o.value(QStringLiteral("type")).toString());
        for (const QJsonValue &v : o)
            collectTypes(v, types);
    }
}

// Makes a rectangle holding one paragraph. It is used both as a block of its own and as a group
// member, so shape text is tested at two depths.
std::unique_ptr<BxShape> textBox(const QString &text)
{
    auto shape = std::make_unique<BxShape>(BxShapeKind::Rectangle);
    // The alpha of 0x7f is neither opaque nor clear, so a writer that dropped the alpha channel
    // would change the colour.
    shape->fillColor = QColor(0x40, 0x80, 0xc0, 0x7f);
    shape->points = {QPointF(1, 2), QPointF(3.5, 4)};
    shape->textBlocks.push_back(textParagraph(text));
    return shape;
}

// A document that uses every part of the model the JSON carries.
BxDocument richDocument()
{
    BxDocument doc;
    doc.setSourceFormat(Hwpx);
    BxDocumentMetadata meta;
    meta.title = QStringLiteral("보고서");
    meta.author = QStringLiteral("Kim");
    meta.created = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0), Qt::UTC);
    // Zero is a real value here and is written out; only -1 in metadataKeys() leaves the key away.
    meta.trackChangeFlags = 0;
    meta.defaultFontSize = 11;
    meta.wordCompGridMetrics = true;
    doc.setMetadata(meta);
    doc.setFontSubstitutes({{QStringLiteral("Batang"), {QStringLiteral("Noto Serif KR"), QStringLiteral("Serif")}}});
    doc.setBalanceSingleByteDoubleByteWidth(true);

    BxStyle base;
    base.name = QStringLiteral("Base");
    base.charFormat.fontFamily = QStringLiteral("Batang");
    // Each style starts as a copy of the one before and also names it in basedOn. The chain Note,
    // Body, Base is what resolvedStyle("Note") has to follow in the round trip test.
    BxStyle body = base;
    body.name = QStringLiteral("Body");
    body.basedOn = QStringLiteral("Base");
    body.paraFormat.alignment = 3;
    BxStyle note = body;
    note.name = QStringLiteral("Note");
    note.basedOn = QStringLiteral("Body");
    note.charFormat.italic = true;
    doc.setStyles({base, body, note});

    // This pointer leads into the document, and its last use comes before the second section is
    // added.
    BxSection *first = doc.addSection();
    first->pageSetup.orientation = 1;
    first->header.push_back(textParagraph(QStringLiteral("머리말")));
    first->firstPageFooter.push_back(textParagraph(QStringLiteral("첫 쪽 꼬리말")));

    // This paragraph becomes block 0 of the first section. The comment and the tracked insertion
    // further down are anchored in the "link" run appended to it.
    auto para = textParagraph(QStringLiteral("Hello "));
    para->styleName = QStringLiteral("Note");
    BxRun link;
    link.text = QStringLiteral("link");
    link.extras.ref().linkUrl = QStringLiteral("https://example.org");
    link.charFormat->bold = true;
    link.extras.ref().changeType = 1;
    link.extras.ref().changeAuthor = QStringLiteral("Lee");
    para->runs.append(link);
    para->markFormat = BxCharFormat();
    first->addBlock(std::move(para));

    // Becomes block 1, which deepCopyIsIndependent() fetches by that index and casts to a table
    // without a check. Adding a block before it means changing that test too.
    auto outer = std::make_unique<BxTable>(3, 3);
    outer->properties.treatAsChar = false;
    outer->properties.floatVertOffset = 20;
    // The merge covers the top left two by two cells, so cell (2, 2) stays free to hold the inner
    // table.
    outer->mergeCells(0, 0, 2, 2);
    outer->cellAt(0, 0)->blocks.push_back(textParagraph(QStringLiteral("merged")));
    auto inner = std::make_unique<BxTable>(2, 2);
    inner->mergeCells(0, 0, 1, 2);
    inner->cellAt(1, 1)->blocks.push_back(textParagraph(QStringLiteral("inner")));
    outer->cellAt(2, 2)->blocks.push_back(std::move(inner));
    first->addBlock(std::move(outer));

    auto image = std::make_unique<BxImage>();
    // The length is passed because the data contains a zero byte, at which a plain C string would
    // end. The 11 counts all the bytes, the three after the last line feed included.
    image->data = QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11);
    image->mimeType = QStringLiteral("image/png");
    image->width = 120;
    image->height = 80;
    first->addBlock(std::move(image));

    auto code = std::make_unique<BxCodeBlock>();
    code->code = QStringLiteral("int main() {}\n");
    code->language = QStringLiteral("cpp");
    first->addBlock(std::move(code));

    auto math = std::make_unique<BxMathBlock>();
    // The text holds single backslashes, which JSON has to escape on the way out and restore on
    // the way in.
    math->latex = QStringLiteral("\\frac{a}{b}");
    first->addBlock(std::move(math));

    auto rule = std::make_unique<BxHorizontalRule>();
    rule->thickness = 2;
    first->addBlock(std::move(rule));

    auto pageBreak = std::make_unique<BxPageBreak>();
    pageBreak->columnBreak = true;
    first->addBlock(std::move(pageBreak));

    // Built as a value and moved in when complete, whereas the first section was created inside
    // the document and filled there.
    BxSection second;
    second.pageSetup.margins.top = 40;
    second.evenPageHeader.push_back(textParagraph(QStringLiteral("짝수 머리말")));
    second.addBlock(textBox(QStringLiteral("상자 글")));
    // Becomes block 1 of the second section, after the text box. Its first member carries text, so
    // blocks are nested inside a shape inside a group.
    auto group = std::make_unique<BxShapeGroup>();
    group->members.push_back(textBox(QStringLiteral("group box")));
    auto ellipse = std::make_unique<BxShape>(BxShapeKind::Ellipse);
    ellipse->width = 30;
    group->members.push_back(std::move(ellipse));
    second.addBlock(std::move(group));
    auto connector = std::make_unique<BxConnector>();
    connector->kind = BxConnectorKind::Elbow;
    connector->startShapeId = 1;
    connector->endShapeId = 2;
    connector->strokeColor = QColor(Qt::red);
    second.addBlock(std::move(connector));
    second.addBlock(textParagraph(QStringLiteral("끝")));
    doc.addSection(std::move(second));

    BxComment comment;
    comment.author = QStringLiteral("Park");
    comment.text = QStringLiteral("확인 바랍니다");
    // The last number runs from 0 to 4, the length of "link".
    comment.start = {0, 0, 1, 0};
    comment.end = {0, 0, 1, 4};
    BxComment reply;
    reply.id = QStringLiteral("reply-1");
    reply.text = QStringLiteral("done");
    // The 250 milliseconds are there to be lost by a format that stops at seconds. The time is
    // local, unlike the UTC creation date of the metadata, so both kinds pass through the JSON.
    reply.created = QDateTime(QDate(2024, 5, 2), QTime(10, 0, 0, 250));
    comment.replies.append(reply);
    doc.commentManager()->addComment(comment);
    // Has neither author nor text, so a nearly empty comment must also keep its resolved state.
    BxComment resolved;
    resolved.id = QStringLiteral("c-2");
    resolved.resolved = true;
    doc.commentManager()->addComment(resolved);
    // The first comment was given no id above, so the id is taken from the manager's own copy
    // after adding.
    doc.addCommentRange({0, 1, 0, 1, {doc.commentManager()->comments().first().id}});
    // No comment has the id "x". The range must come back with it all the same, since
    // commentRanges() is compared as a whole.
    doc.addCommentRange({2, 0, 3, 0, {QStringLiteral("c-2"), QStringLiteral("x")}});

    BxTrackChangesManager *changes = doc.trackChangesManager();
    // Has to come before the changes are added: none of them names an author, yet the restored
    // first change is expected to carry "Choi".
    changes->setCurrentAuthor(QStringLiteral("Choi"));
    BxTrackedChange insert;
    insert.newText = QStringLiteral("link");
    insert.start = {0, 0, 1, 0};
    insert.end = {0, 0, 1, 4};
    changes->addChange(insert);
    BxTrackedChange format;
    format.type = TrackedFormatChange;
    format.previousFormat.fontSize = 12;
    format.newFormat.bold = true;
    changes->addChange(format);
    changes->addChange(BxTrackedChange());
    // The arguments are positions in the order of adding. Change 0 stays pending, 1 is accepted
    // and 2 rejected, and all three remain in the list, so every state is present to be restored.
    changes->acceptChange(1);
    changes->rejectChange(2);
    return doc;
}

} // namespace

// Qt Test runs each slot as a test, except that a slot ending in _data fills the table of rows for
// the slot of the same name without that ending.
class TestBxDocumentJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDocumentEnvelope();
    void emptyObjectGivesNewDocument();
    void richDocumentRoundTrip();
    void deepCopyIsIndependent();
    void parseErrors_data();
    void parseErrors();
    void formatNames_data();
    void formatNames();
    void sectionKeys();
    void metadataKeys_data();
    void metadataKeys();
    void fontSubstitutesLenient();
    void sameNamedStylesKept();
    void notCarried();
    void reviewDataSurvivesJsonRestore();
    void tableCellsAreBoundedPerDocument();
    void paragraphsAreChargedAsTheyAreMade();
};

// Pins which keys are always there. Metadata and sections are written even when empty, as {} and
// [], while styles, comments and the like are left out until they hold something.
void TestBxDocumentJson::newDocumentEnvelope()
{
    const QJsonObject o = BxDocument().toJson();
    QStringList keys = o.keys();
    keys.sort();
    QCOMPARE(keys, (QStringList{"defaultStyle", "format", "metadata", "sections"}));
    QCOMPARE(o.value(QStringLiteral("format")).toString(), QStringLiteral("unknown"));
    QCOMPARE(o.value(QStringLiteral("metadata")).toObject(), QJsonObject());
    QCOMPARE(o.value(QStringLiteral("sections")).toArray(), QJsonArray());
    const QJsonObject style = o.value(QStringLiteral("defaultStyle")).toObject();
    QCOMPARE(style.value(QStringLiteral("name")).toString(), QStringLiteral("Normal"));
    QCOMPARE(style.value(QStringLiteral("charFormat")).toObject().value(QStringLiteral("fontFamily")).toString(),
             QStringLiteral("Malgun Gothic"));

    // Managers that were touched but stay empty add nothing either.
    BxDocument doc;
    doc.trackChangesManager()->setTrackingEnabled(true);
    // Equality with the untouched document also shows that the tracking switch itself is not part
    // of the JSON.
    QCOMPARE(doc.toJson(), o);
}

void TestBxDocumentJson::emptyObjectGivesNewDocument()
{
    const BxDocument doc = BxDocument::fromJson(QJsonObject());
    // The number pins the enum value itself. It is also what formatNames() expects for any name
    // that is not recognised.
    QCOMPARE(int(doc.sourceFormat()), 11);
    QCOMPARE(doc.sectionCount(), 0);
    QVERIFY(doc.styles().isEmpty());
    QCOMPARE(doc.defaultStyle(), BxDocument().defaultStyle());
    // Comparing the bytes covers everything that is written, beyond the few getters checked above.
    QCOMPARE(doc.toJsonBytes(), BxDocument().toJsonBytes());
}

void TestBxDocumentJson::richDocumentRoundTrip()
{
    const BxDocument doc = richDocument();
    const QByteArray bytes = doc.toJsonBytes(QJsonDocument::Indented);
    // Shows that the format argument is honoured: compact output has no raw line breaks, as the
    // one in the code block's text is escaped.
    QVERIFY(bytes.contains("\n    "));

    QSet<QString> types;
    // Only the sections are searched, so a "type" string elsewhere in the document cannot end up
    // in the set.
    collectTypes(doc.toJson().value(QStringLiteral("sections")), types);
    const QSet<QString> all{"paragraph", "table", "image", "codeBlock", "mathBlock",
                            "horizontalRule", "pageBreak", "shape", "shapeGroup", "connector"};
    // Equality works both ways. It fails if a block type is lost and also if the helper gains one
    // that is not listed here.
    QCOMPARE(types, all);

    // A successful read must leave the caller's string alone, so it starts with a text that any
    // write or clear would destroy.
    QString error = QStringLiteral("untouched");
    std::optional<BxDocument> back = BxDocument::fromJsonBytes(bytes, &error);
    QVERIFY(back);
    QCOMPARE(error, QStringLiteral("untouched"));
    // Equal bytes prove that nothing written was lost in reading. A field that is neither written
    // nor read would pass unnoticed, which is why the model itself is compared below.
    QCOMPARE(back->toJsonBytes(QJsonDocument::Indented), bytes);

    QCOMPARE(back->sectionCount(), 2);
    QCOMPARE(int(back->sourceFormat()), int(Hwpx));
    QCOMPARE(back->metadata(), doc.metadata());
    QCOMPARE(back->styles(), doc.styles());
    QCOMPARE(back->resolvedStyle(QStringLiteral("Note")), doc.resolvedStyle(QStringLiteral("Note")));
    QCOMPARE(back->section(0)->header.size(), size_t(1));
    QCOMPARE(back->section(1)->evenPageHeader.size(), size_t(1));
    // Compares the order in which the section's blocks flow, which a mere block count would not
    // reveal to be different.
    QCOMPARE(back->section(0)->blockFlowOrder(), doc.section(0)->blockFlowOrder());
}

// Uses the JSON as a way to copy a document, then changes the copy at many depths and checks that
// the source still gives the same bytes.
void TestBxDocumentJson::deepCopyIsIndependent()
{
    BxDocument source = richDocument();
    const QByteArray before = source.toJsonBytes();
    std::optional<BxDocument> copy = BxDocument::fromJsonBytes(before);
    QVERIFY(copy);

    // Walks the path laid by richDocument(): block 1 is the outer table, its cell (2, 2) holds the
    // inner table, whose cell (1, 1) holds the paragraph. The casts trust that layout.
    auto *table = static_cast<BxTable *>(copy->section(0)->blockAt(1));
    auto *inner = static_cast<BxTable *>(table->cellAt(2, 2)->blocks.at(0).get());
    static_cast<BxParagraph *>(inner->cellAt(1, 1)->blocks.at(0).get())->runs[0].text = QStringLiteral("x");
    auto *group = static_cast<BxShapeGroup *>(copy->section(1)->blockAt(1));
    group->members.at(0)->textBlocks.clear();
    // Must follow the group edit above, because removing block 0 moves the group from index 1 to
    // 0.
    copy->section(1)->takeBlock(0);
    copy->styles()[0].charFormat.bold = true;
    copy->commentManager()->editComment(copy->commentManager()->comments().first().id, QStringLiteral("changed"));
    copy->commentRanges().clear();
    copy->trackChangesManager()->acceptAllChanges();

    // Guards the next check: if the edits had changed nothing, an unchanged source would prove
    // nothing.
    QVERIFY(copy->toJsonBytes() != before);
    QCOMPARE(source.toJsonBytes(), before);
    QVERIFY(copy->commentManager() != source.commentManager());
}

void TestBxDocumentJson::parseErrors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("prefix");
    const QByteArray full = richDocument().toJsonBytes();
    // Where the parser gives up depends on the size of the document, so the expected text stops
    // before the number.
    QTest::newRow("truncated") << full.left(full.size() / 2)
                               << QStringLiteral("JSON parse error at offset ");
    // The closing brace is byte 11 counting from 0, and the reported offset is 12, just past it.
    QTest::newRow("syntax error") << QByteArray("{\"format\": }") << QStringLiteral("JSON parse error at offset 12: ");
    QTest::newRow("empty bytes") << QByteArray() << QStringLiteral("JSON parse error at offset ");
    // Well-formed JSON that is still refused, as a document has to be an object. The message has
    // no offset because parsing itself succeeded.
    QTest::newRow("array root") << QByteArray("[]") << QStringLiteral("JSON root is not an object");
    QTest::newRow("array of objects") << QByteArray("[{\"format\": \"hwpx\"}]")
                                      << QStringLiteral("JSON root is not an object");
}

void TestBxDocumentJson::parseErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, prefix);
    QString error;
    QVERIFY(!BxDocument::fromJsonBytes(bytes, &error));
    QVERIFY2(error.startsWith(prefix), qPrintable(error));
    // A parse error must go on after the prefix with the parser's own explanation, hence the
    // demand for more than three further characters. The root error is a fixed text and is
    // compared whole.
    if (prefix.startsWith(QLatin1String("JSON parse")))
        QVERIFY(error.size() > prefix.size() + 3);
    else
        QCOMPARE(error, prefix);
    // The error pointer may be left out, and the failure must still be reported through the empty
    // result.
    QVERIFY(!BxDocument::fromJsonBytes(bytes));
}

void TestBxDocumentJson::formatNames_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("format");
    // The expected numbers are written out so that renumbering the enum shows up here.
    QTest::newRow("markdown") << QJsonValue(QStringLiteral("markdown")) << 8;
    // Neither short forms nor numbers are accepted: "md" and the number 8 both end as 11, although
    // 8 is the value of markdown itself.
    QTest::newRow("md") << QJsonValue(QStringLiteral("md")) << 11;
    QTest::newRow("number") << QJsonValue(8) << 11;
    QTest::newRow("hwpx") << QJsonValue(QStringLiteral("hwpx")) << 0;
    // Names are matched with their case, so this is as unknown as a misspelt one.
    QTest::newRow("upper case") << QJsonValue(QStringLiteral("HWPX")) << 11;
}

void TestBxDocumentJson::formatNames()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, format);
    const BxDocument doc = BxDocument::fromJson(QJsonObject{{QStringLiteral("format"), value}});
    QCOMPARE(int(doc.sourceFormat()), format);
}

void TestBxDocumentJson::sectionKeys()
{
    BxSection empty;
    const QJsonObject o = empty.toJson();
    // The page setup is written even for a section with nothing in it, while empty block, header
    // and footer lists have no key.
    QCOMPARE(o.keys(), QStringList{"pageSetup"});
    QCOMPARE(BxSection::fromJson(o).blockCount(), 0);

    // Three entries without a usable type: one in the wrong case, one a number, one missing. Each
    // is read as a paragraph instead of being dropped, so the blocks after it keep their index.
    BxSection noSetup = BxSection::fromJson(QJsonObject{
        {QStringLiteral("blocks"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("Table")}},
                                              QJsonObject{{QStringLiteral("type"), 3}}, QJsonObject()}}});
    QCOMPARE(noSetup.pageSetup, BxPageSetup());
    QCOMPARE(noSetup.blockCount(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(int(noSetup.blockAt(i)->type()), int(BxBlockType::Paragraph));

    // Of the header and footer lists, only the one that holds something gets a key.
    BxSection footers;
    footers.footer.push_back(textParagraph(QStringLiteral("f")));
    QStringList keys = footers.toJson().keys();
    keys.sort();
    QCOMPARE(keys, (QStringList{"footer", "pageSetup"}));
}

void TestBxDocumentJson::metadataKeys_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<QStringList>("keys");
    // Flags are written from 0 upwards, with -1 meaning not set, while a font size needs to be
    // above 0.
    QTest::newRow("flags 0") << 0 << 0.0 << QStringList{"trackChangeFlags"};
    QTest::newRow("flags -1") << -1 << 0.0 << QStringList{};
    QTest::newRow("negative size") << -1 << -3.0 << QStringList{};
    // The keys stand in alphabetical order because the test sorts what it gets before comparing.
    QTest::newRow("size 9") << 5 << 9.0 << QStringList{"defaultFontSize", "trackChangeFlags"};
}

void TestBxDocumentJson::metadataKeys()
{
    QFETCH(int, flags);
    QFETCH(double, fontSize);
    QFETCH(QStringList, keys);
    BxDocumentMetadata m;
    m.trackChangeFlags = flags;
    m.defaultFontSize = fontSize;
    // This field and the next are set on purpose although the JSON does not carry them: no key may
    // appear, and both must be back at their defaults after reading.
    m.applyFontWeightToBold = true;
    m.compatibleDocumentXml = "<compat/>";
    const QJsonObject o = m.toJson();
    QStringList got = o.keys();
    got.sort();
    QCOMPARE(got, keys);
    const BxDocumentMetadata back = BxDocumentMetadata::fromJson(o);
    QCOMPARE(back.trackChangeFlags, flags);
    // A size of -3 is not written, so it comes back as 0 and not as -3.
    QCOMPARE(back.defaultFontSize, fontSize > 0 ? fontSize : 0.0);
    QVERIFY(!back.applyFontWeightToBold);
    QVERIFY(back.compatibleDocumentXml.isEmpty());
}

void TestBxDocumentJson::fontSubstitutesLenient()
{
    // Wrong shapes are tolerated. A string where a list belongs keeps the font with an empty list,
    // and the number 5 inside a list becomes an empty string, so the list keeps its length of two.
    const QJsonObject subs{{QStringLiteral("Gulim"), QStringLiteral("Dotum")},
                           {QStringLiteral("Batang"), QJsonArray{QStringLiteral("A"), 5}}};
    const BxDocument doc = BxDocument::fromJson(QJsonObject{{QStringLiteral("fontSubstitutes"), subs}});
    QCOMPARE(doc.fontSubstitutes().size(), 2);
    QCOMPARE(doc.fontSubstitutes().value(QStringLiteral("Gulim")), QStringList());
    QCOMPARE(doc.fontSubstitutes().value(QStringLiteral("Batang")), (QStringList{"A", ""}));
}

void TestBxDocumentJson::sameNamedStylesKept()
{
    // Styles are kept as a list and not merged by name. The base "T" does not exist, and its name
    // is still preserved.
    const QJsonArray styles{QJsonObject{{QStringLiteral("name"), QStringLiteral("S")}},
                            QJsonObject{{QStringLiteral("name"), QStringLiteral("S")},
                                        {QStringLiteral("basedOn"), QStringLiteral("T")}}};
    const BxDocument doc = BxDocument::fromJson(QJsonObject{{QStringLiteral("styles"), styles}});
    QCOMPARE(doc.styles().size(), 2);
    QCOMPARE(doc.styles().at(1).basedOn, QStringLiteral("T"));
}

// The path, the modified flag and the original parts belong to the open file and not to its
// content, so a restored document starts without them.
void TestBxDocumentJson::notCarried()
{
    BxDocument doc;
    doc.setFilePath(QStringLiteral("/tmp/x.hwpx"));
    doc.setModified(true);
    doc.setOriginalPart(QStringLiteral("Contents/header.xml"), "<h/>");
    BxStyle style = doc.defaultStyle();
    style.charFormat.fontSize = 12;
    doc.setDefaultStyle(style);

    const BxDocument back = BxDocument::fromJson(doc.toJson());
    QVERIFY(back.filePath().isEmpty());
    QVERIFY(!back.isModified());
    QVERIFY(back.originalPartNames().isEmpty());
    // The values of the default style do come back, as the next check shows, yet the restored
    // document does not count as having one set.
    QVERIFY(!back.hasDefaultStyle());
    QCOMPARE(back.defaultStyle(), style);
}

// Snapshots and named versions restore a document from its JSON: comments,
// their anchors and tracked changes must come back with it.
void TestBxDocumentJson::reviewDataSurvivesJsonRestore()
{
    // Relies on richDocument() adding comments, ranges and changes, since the three keys below are
    // only expected when there is something to write.
    const BxDocument doc = richDocument();
    const QJsonObject o = doc.toJson();
    QVERIFY(o.contains(QStringLiteral("comments")));
    QVERIFY(o.contains(QStringLiteral("commentRanges")));
    QVERIFY(o.contains(QStringLiteral("trackedChanges")));

    const BxDocument back = BxDocument::fromJson(o);
    QCOMPARE(back.commentManager()->comments(), doc.commentManager()->comments());
    QCOMPARE(back.commentRanges(), doc.commentRanges());
    QCOMPARE(back.trackChangesManager()->changes(), doc.trackChangesManager()->changes());
    const QList<BxTrackedChange> &changes = back.trackChangesManager()->changes();
    // Accepted and rejected changes are restored next to the pending one, so the history is kept
    // and not just the open items.
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes.at(0).author, QStringLiteral("Choi"));
    QVERIFY(changes.at(0).isPending());
    QVERIFY(changes.at(1).accepted);
    QVERIFY(changes.at(2).rejected);
    QCOMPARE(back.commentManager()->comments().first().replies.first().created,
             QDateTime(QDate(2024, 5, 2), QTime(10, 0, 0, 250)));
    QVERIFY(back.commentManager()->comments().at(1).resolved);
}

// Supplies a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestBxDocumentJson)
void TestBxDocumentJson::tableCellsAreBoundedPerDocument()
{
    // Each table below is small; together with what an enclosing read has
    // already spent they pass the budget of one document. (A real document
    // at the limit would take gigabytes, so the test spends the budget first.)
    const auto documentWithTables = [](int tables, int rows, int cols) {
        // The tables are given only their size, with no cell content, which keeps the JSON tiny
        // however many cells it asks for.
        QJsonArray blocks;
        for (int i = 0; i < tables; ++i)
            blocks.append(QJsonObject{{"type", "table"}, {"rows", rows}, {"cols", cols}});
        const QJsonObject section{{"blocks", blocks}};
        return QJsonDocument(QJsonObject{{"sections", QJsonArray{section}}}).toJson();
    };

    // Has to be opened before cells are taken, since without an open budget nothing is counted.
    BxDocumentBudget outer;
    // Leaves room for exactly 10 cells.
    QVERIFY(BxDocumentBudget::takeCells(BxDocumentBudget::MaxCells - 10));
    QString error;
    // Two tables of 1 by 5 use up the 10 cells that are left. Reaching the limit exactly is still
    // allowed.
    std::optional<BxDocument> fits = BxDocument::fromJsonBytes(documentWithTables(2, 1, 5), &error);
    QVERIFY2(fits, qPrintable(error));
    QCOMPARE(fits->section(0)->blockCount(), 2);
    QVERIFY(!outer.exceeded());

    // Two more cells with none left. The whole read fails and gives no document, not a shortened
    // one.
    std::optional<BxDocument> over = BxDocument::fromJsonBytes(documentWithTables(1, 2, 1), &error);
    QVERIFY(!over);
    QCOMPARE(error, QStringLiteral("Document too large: reading stopped at the limit of 200000 table cells, "
                                   "200000 paragraphs and 256 MB of pictures"));

    // A table that does not fit is read without cells rather than allocated.
    const std::unique_ptr<BxTable> table =
        BxTable::fromJson(QJsonObject{{"type", "table"}, {"rows", 10000}, {"cols", 200}});
    // The table asks for 10000 times 200, or 2000000 cells, ten times the limit of 200000. The
    // caller still gets an object, only with no rows or columns.
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->columnCount(), 0);
}

void TestBxDocumentJson::paragraphsAreChargedAsTheyAreMade()
{
    // Outside a read nothing is limited.
    QVERIFY(!BxDocumentBudget::isOpen());
    // Ten times the limit is granted because no budget is open. The one from the test before ended
    // with its scope.
    QVERIFY(BxDocumentBudget::takeCells(BxDocumentBudget::MaxCells * 10));

    BxDocumentBudget outer;
    // Leaves room for two paragraphs.
    QVERIFY(BxDocumentBudget::takeParagraphs(BxDocumentBudget::MaxParagraphs - 2));
    {
        // A nested read draws on the same budget: two more paragraphs fit,
        // made or copied, and the third is one too many.
        BxDocumentBudget inner;
        // Merely constructing a paragraph takes one from the budget, and so does the clone below,
        // so code that makes paragraphs need not count them itself.
        BxParagraph first;
        const std::unique_ptr<BxBlock> copy = first.clone();
        QVERIFY(!inner.exceeded());
        BxParagraph third;
        QVERIFY(inner.exceeded());
    }
    // The overrun was noticed in the inner scope but belongs to the shared budget, so the outer
    // one still reports it after the inner has ended.
    QVERIFY(outer.exceeded());
    QVERIFY(!BxDocumentBudget::takePictureBytes(-1));
    // Succeeds although the paragraphs have already run over, so pictures have a count of their
    // own. It also shows that the refused -1 took nothing, as the full amount is still there.
    QVERIFY(BxDocumentBudget::takePictureBytes(BxDocumentBudget::MaxPictureBytes));
    QVERIFY(!BxDocumentBudget::takePictureBytes(1));
}

#include "tst_bxdocumentjson.moc"
