// The keys the bridge writes for the layouter and reads back on the way to
// the model: tables and cells, nested tables, pictures in cells and text
// boxes, and the anchor paragraphs of Word pictures.

#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxmodelfromtext.h"
#include "text/bxtextlayouter.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

using namespace brixo::Doc;
using P = BxExtendedDocument;

namespace {

// Encodes a picture of one colour in memory, so that the images of the models carry real PNG data.
// The buffer writes straight into bytes.
QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Looks only at the direct children of the frame, so a table inside a cell is not found here;
// nestedTable() is for those. Null when there is none.
QTextTable *firstTable(QTextFrame *frame)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            return table;
    }
    return nullptr;
}

// The iterator of a cell yields blocks and frames. For a block currentFrame() is null and the cast
// passes that on, so the first table in the cell is returned, or null.
QTextTable *nestedTable(QTextTable *outer, int row, int column)
{
    const QTextTableCell cell = outer->cellAt(row, column);
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame()))
            return table;
    }
    return nullptr;
}

// Only what Qt and the named keys of the text document carry: a format as
// another program of ours, or a table made without the builder, would set it.
template <typename Format>
Format namedKeysOnly(const Format &format)
{
    const QMetaEnum keys = QMetaEnum::fromType<BxExtendedDocument::BxProperty>();
    Format out;
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        // valueToKey() is null for a number the enum does not name. Qt's own keys below
        // UserProperty pass, named keys pass, and an unnamed key of ours is dropped.
        if (it.key() < QTextFormat::UserProperty || keys.valueToKey(it.key()))
            out.setProperty(it.key(), it.value());
    }
    return out;
}

// Copies a built top-level table into a fresh document with its named keys
// only, and reads the model back from there.
std::unique_ptr<BxTable> readBackFromKeys(QTextTable *built)
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    // Only formats are copied and no text, so what the model shows afterwards can only come from
    // the table format and the cell formats.
    QTextTable *copy = cursor.insertTable(built->rows(), built->columns(),
                                          namedKeysOnly(built->format().toTableFormat()));
    for (int r = 0; r < built->rows(); ++r) {
        for (int c = 0; c < built->columns(); ++c) {
            QTextTableCell cell = copy->cellAt(r, c);
            cell.setFormat(namedKeysOnly(built->cellAt(r, c).format().toTableCellFormat()));
        }
    }
    const BxDocument model = modelFromExtendedDocument(doc);
    // The table is searched by type, because the empty paragraphs that a text document has around
    // a table may come back as blocks too.
    for (int i = 0; i < model.section(0)->blockCount(); ++i) {
        const BxBlock *block = model.section(0)->blockAt(i);
        if (block->type() == BxBlockType::Table) {
            // The block belongs to the model, which ends with this function, hence the clone. The
            // type was tested above, so the cast holds, and release() hands ownership to the typed
            // pointer.
            std::unique_ptr<BxBlock> clone = block->clone();
            return std::unique_ptr<BxTable>(static_cast<BxTable *>(clone.release()));
        }
    }
    return nullptr;
}

// Each cell gets an empty paragraph; tests that want other content alone in a cell clear its
// blocks first. The section owns the table, and the returned pointer is only for setting it up
// further.
BxTable *addTable(BxSection *section, int rows, int cols)
{
    auto table = std::make_unique<BxTable>(rows, cols);
    for (auto &row : table->cells)
        for (BxTableCell &cell : row)
            cell.blocks.push_back(std::make_unique<BxParagraph>());
    // Taken before the move, which leaves table null.
    BxTable *raw = table.get();
    section->addBlock(std::move(table));
    return raw;
}

// The data holds 4 by 2 pixels whatever size is asked for; width and height are the size stated in
// the model. The caller takes ownership and puts the pointer into a list of blocks.
BxImage *pictureOf(int width, int height)
{
    auto *image = new BxImage;
    image->data = pngBytes(4, 2);
    image->mimeType = QStringLiteral("image/png");
    image->width = width;
    image->height = height;
    return image;
}

// The block of the n-th picture character of the document, in text order.
QTextBlock pictureBlock(const QTextDocument &doc, int n)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // The picture test comes first, so n goes down at pictures only. With n = 1 the first
            // picture lowers it to 0 and the second one is returned.
            if (it.fragment().charFormat().isImageFormat() && n-- == 0)
                return block;
        }
    }
    return {};
}

// Gives the first picture in the block that pictureBlock() finds, which is enough while each
// paragraph holds one picture. Without such a block the loop does not run and the format has no
// size.
QTextImageFormat pictureFormat(const QTextDocument &doc, int n)
{
    const QTextBlock block = pictureBlock(doc, n);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            return it.fragment().charFormat().toImageFormat();
    }
    return {};
}

} // namespace

// Each test builds a model in code, turns it into a text document with buildExtendedDocument() and
// looks at the keys left on its formats. Several then read the model back, from the whole document
// with modelFromExtendedDocument() or, through readBackFromKeys(), from a copy without unnamed
// properties. The two ways can differ: a border width of 0.340152 comes back exactly by the first
// and as 0.34 by the second.
class TestBridgeKeys : public QObject
{
    Q_OBJECT
private slots:
    void tableKeys();
    void cellKeys_data();
    void cellKeys();
    void nestedTableKeys();
    void cellPicturesFitTheirColumns_data();
    void cellPicturesFitTheirColumns();
    void pictureInCellKeepsItsFloat();
    void wordPicturesCarryTheirAnchorParagraph();
    void textBoxPicturesStandInTheBox();
    void markFormatSizesEmptyWordParagraphsOnly();
    void listMarkFontFromTheListDefinition_data();
    void listMarkFontFromTheListDefinition();
    void lastRunBeforeAFieldEndKeepsItsFormat();
};

// Follows one table through three stages: the keys on its format, the way back through the whole
// document, and the way back from the named keys alone.
void TestBridgeKeys::tableKeys()
{
    BxDocument model;
    BxSection *section = model.addSection();
    BxTable *table = addTable(section, 2, 2);
    BxTableProperties &p = table->properties;
    // The width has more digits than the two decimals of the key, which lets the later checks tell
    // the two ways back apart.
    p.borderInsideH = {BorderSolid, 0.340152, QColor(Qt::black)};
    p.borderTop = {BorderDotted, 1.0, QColor(Qt::red)};
    p.treatAsChar = false;
    p.floatVertOffset = 10;
    p.floatHorzOffset = 3;
    p.floatPosRaw = QStringLiteral("vertRelTo=PARA|horzRelTo=COLUMN");
    // The third and fourth numbers of outMargin are the distances above and below in hundredths of
    // a point: 850 and 567 come out as 8.5 and 5.67.
    p.frameRaw = QStringLiteral("textWrap=TOP_AND_BOTTOM|outMargin=283,283,850,567");
    // The raw texts must pass through unread: the row and column counts in this one do not match
    // the 2 by 2 table, and it still has to come back as it was.
    p.objectRaw = QStringLiteral("id=1137126797|zOrder=0|rowCnt=1|colCnt=1|cellSpacing=0|noAdjust=0");
    p.sizeRaw = QStringLiteral("width=19029|widthRelTo=ABSOLUTE|height=8657|heightRelTo=ABSOLUTE|protect=0");
    // With this flag the four margins are written into one key in the order left, right, top,
    // bottom, giving 1,2,0.5,0.25.
    p.defaultCellMarginStated = true;
    p.defaultCellMarginLeft = 1;
    p.defaultCellMarginRight = 2;
    p.defaultCellMarginTop = 0.5;
    p.defaultCellMarginBottom = 0.25;
    p.cellSpacing = 1.5;
    table->extras.ref().textAnchor = 5;
    table->extras.ref().beforeText = true;
    // Even a default format has to survive, because its presence is what tells a table with a
    // known anchor paragraph from one without.
    table->extras.ref().anchorParaFormat = BxParaFormat();
    BxCellZone zone;
    zone.r1 = 1;
    zone.c1 = 1;
    zone.fill = QByteArray("<hc:fillBrush/>");
    table->cellZones = {zone};
    BxTableRowFloor floor;
    floor.row = 1;
    floor.mark.fontSize = 12;
    floor.factor = 1.6;
    floor.top = 2;
    floor.bottom = 3;
    table->rowFloors = {floor};

    auto doc = buildExtendedDocument(model);
    // The table belongs to doc, so doc must stay alive until readBackFromKeys() has read it.
    QTextTable *text = firstTable(doc->rootFrame());
    QVERIFY(text);
    const QTextTableFormat f = text->format();
    // The text holds the style number, the width with two decimals and the colour, so 0.340152 is
    // rounded to 0.34.
    QCOMPARE(f.stringProperty(P::BxTableBorderInsideH), QStringLiteral("1|0.34|#000000"));
    QCOMPARE(f.stringProperty(P::BxTableBorderTop), QStringLiteral("2|1.00|#ff0000"));
    QVERIFY(!f.hasProperty(P::BxTableBorderInsideV)); // a side without style
    QVERIFY(!f.hasProperty(P::BxTableBorderBottom));
    // Presence is tested apart from the value, because boolProperty() also gives false for a
    // missing key.
    QVERIFY(f.hasProperty(P::BxTableTreatAsChar));
    QCOMPARE(f.boolProperty(P::BxTableTreatAsChar), false);
    QCOMPARE(f.doubleProperty(P::BxTableFloatVertOffset), 10.0);
    QCOMPARE(f.doubleProperty(P::BxTableFloatHorzOffset), 3.0);
    QCOMPARE(f.stringProperty(P::BxTableFloatPosRaw), p.floatPosRaw);
    QCOMPARE(f.stringProperty(P::BxTableFrameRaw), p.frameRaw);
    QCOMPARE(f.stringProperty(P::BxTableInMargin), QStringLiteral("1,2,0.5,0.25"));
    QCOMPARE(f.cellSpacing(), 1.5);
    QCOMPARE(f.intProperty(P::BxTextAnchor), 5);
    QCOMPARE(f.boolProperty(P::BxBeforeText), true);
    QVERIFY(f.stringProperty(P::BxObjectAnchor).startsWith(QLatin1String("{\"pf\":")));
    // A floating table anchored below its paragraph keeps the paragraph's
    // distance: 850 and 567 HWPUNIT of outer margin, 10 pt below.
    QCOMPARE(f.doubleProperty(P::BxTableContinueTop), 8.5);
    // The outer top adds the vertical offset to the margin above, 8.5 + 10 = 18.5; the key before
    // it holds the margin alone.
    QCOMPARE(f.doubleProperty(P::BxTableOuterTop), 18.5);
    QCOMPARE(f.doubleProperty(P::BxTableOuterBottom), 5.67);
    // Zones and row floors are lists of records and travel as JSON arrays in a string key. Text
    // that does not parse gives an empty array, which the size check catches.
    const QJsonArray zones = QJsonDocument::fromJson(f.stringProperty(P::BxTableCellZones).toUtf8()).array();
    QCOMPARE(zones.size(), 1);
    QCOMPARE(zones.at(0).toObject().value(QLatin1String("r1")).toInt(), 1);
    const QJsonArray floors = QJsonDocument::fromJson(f.stringProperty(P::BxTableRowFloors).toUtf8()).array();
    QCOMPARE(floors.size(), 1);
    const QJsonObject first = floors.at(0).toObject();
    QCOMPARE(first.value(QLatin1String("row")).toInt(), 1);
    QCOMPARE(first.value(QLatin1String("factor")).toDouble(), 1.6);
    QCOMPARE(first.value(QLatin1String("bottom")).toDouble(), 3.0);
    QCOMPARE(first.value(QLatin1String("mark")).toObject().value(QLatin1String("fontSize")).toDouble(), 12.0);

    // Through the whole text document the line keeps its exact width.
    const BxDocument again = modelFromExtendedDocument(*doc);
    // Nothing but type() is read through this pointer until the next line has confirmed that it is
    // a table.
    const auto *whole = static_cast<const BxTable *>(again.section(0)->blockAt(0));
    QVERIFY(whole && whole->type() == BxBlockType::Table);
    QCOMPARE(whole->properties.borderInsideH.width, 0.340152);
    QCOMPARE(whole->properties.objectRaw, p.objectRaw);
    QCOMPARE(whole->properties.sizeRaw, p.sizeRaw);

    // The keys alone give the table back.
    const std::unique_ptr<BxTable> back = readBackFromKeys(text);
    QVERIFY(back);
    const BxTableProperties &q = back->properties;
    QCOMPARE(q.borderInsideH.style, int(BorderSolid));
    QCOMPARE(q.borderInsideH.color, QColor(Qt::black));
    // The rounded width of the key, where the whole document gave back 0.340152.
    QCOMPARE(q.borderInsideH.width, 0.34);
    QCOMPARE(q.borderTop.style, int(BorderDotted));
    QCOMPARE(q.borderTop.width, 1.0);
    // This side had no key, and a missing key reads back as a side without style.
    QCOMPARE(q.borderInsideV.style, int(BorderNone));
    QCOMPARE(q.treatAsChar, false);
    QCOMPARE(q.floatVertOffset, 10.0);
    QCOMPARE(q.floatHorzOffset, 3.0);
    QCOMPARE(q.floatPosRaw, p.floatPosRaw);
    QCOMPARE(q.frameRaw, p.frameRaw);
    QCOMPARE(q.objectRaw, p.objectRaw);
    QCOMPARE(q.sizeRaw, p.sizeRaw);
    QVERIFY(q.defaultCellMarginStated);
    QCOMPARE(q.defaultCellMarginRight, 2.0);
    QCOMPARE(q.defaultCellMarginBottom, 0.25);
    QCOMPARE(q.cellSpacing, 1.5);
    QCOMPARE(back->extras->textAnchor, 5);
    QCOMPARE(back->extras->beforeText, true);
    QVERIFY(back->extras->anchorParaFormat.has_value());
    QCOMPARE(back->cellZones.size(), 1);
    QCOMPARE(back->cellZones.at(0).fill, zone.fill);
    QCOMPARE(back->rowFloors.size(), 1);
    QCOMPARE(back->rowFloors.at(0).factor, 1.6);
    QCOMPARE(back->rowFloors.at(0).mark.fontSize, 12.0);
}

// paddingTop, stated and top go into the model; the other columns are what the built cell has to
// show. A qtStyle of -1 means that the format has no top border style at all, and noneEdge is the
// part of the none-edge text for the top.
void TestBridgeKeys::cellKeys_data()
{
    QTest::addColumn<double>("paddingTop");
    QTest::addColumn<int>("stated");
    QTest::addColumn<BxBorderLine>("top");
    QTest::addColumn<double>("shownPadding");
    QTest::addColumn<int>("qtStyle");
    QTest::addColumn<double>("qtWidth");
    QTest::addColumn<QString>("noneEdge");

    // The width of 0.5 reaches the none-edge text although nothing is drawn. The colour is
    // invalid, so nothing follows the comma in t=0.5,.
    const BxBorderLine none{BorderNone, 0.5, QColor()};
    // A padding the cell leaves at the record's default shows the table's
    // default cell margin (1.4 at the top); one of its own or a stated one
    // stays.
    QTest::newRow("default padding") << 2.0 << 0 << none << 1.4 << -1 << 0.0 << QStringLiteral("t=0.5,");
    QTest::newRow("own padding") << 3.0 << 0 << none << 3.0 << -1 << 0.0 << QStringLiteral("t=0.5,");
    // Same number as in the first row; only the flag keeps the table's margin from replacing it.
    QTest::newRow("stated default padding") << 2.0 << 1 << none << 2.0 << -1 << 0.0 << QStringLiteral("t=0.5,");
    // A styled side without width is a hairline; a side without style has
    // no Qt border and keeps its width and colour in the none-edge text.
    QTest::newRow("styled side of width 0")
        << 3.0 << 0 << BxBorderLine{BorderSolid, 0, QColor()} << 3.0
        << int(QTextFrameFormat::BorderStyle_Solid) << 0.5 << QString();
    // The colour is written with its alpha in front, so opaque red becomes #ffff0000.
    QTest::newRow("side without style")
        << 3.0 << 0 << BxBorderLine{BorderNone, 1.5, QColor(255, 0, 0)} << 3.0 << -1 << 0.0
        << QStringLiteral("t=1.5,#ffff0000");
}

// Only the top side changes from row to row. The cell is read back twice: through the whole
// document it must equal the model, while the keys alone give back what the cell shows.
void TestBridgeKeys::cellKeys()
{
    QFETCH(double, paddingTop);
    QFETCH(int, stated);
    QFETCH(BxBorderLine, top);
    QFETCH(double, shownPadding);
    QFETCH(int, qtStyle);
    QFETCH(double, qtWidth);
    QFETCH(QString, noneEdge);

    BxDocument model;
    BxTable *table = addTable(model.addSection(), 1, 1);
    BxTableCell *cell = table->cellAt(0, 0);
    cell->paddingTop = paddingTop;
    cell->paddingStated = stated;
    cell->borderTop = top;
    cell->extras.ref().authoredSizeRaw = QStringLiteral("width=100|height=20");
    cell->extras.ref().cellRaw = QStringLiteral("name=kor|header=0|protect=0|editable=0|dirty=0");
    cell->extras.ref().subListRaw = QStringLiteral("id=|textDirection=VERTICAL|linkListIDRef=0");
    auto doc = buildExtendedDocument(model);
    QTextTable *text = firstTable(doc->rootFrame());
    QVERIFY(text);
    const QTextTableCellFormat f = text->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(f.topPadding(), shownPadding);
    // The bottom and left paddings are left at the record's default, so they show the table's
    // margins whatever the row does to the top.
    QCOMPARE(f.bottomPadding(), 1.4);
    QCOMPARE(f.leftPadding(), 5.1);
    // The key is left out when nothing is stated, so its absence also tells the reader something.
    QCOMPARE(f.hasProperty(P::BxCellPaddingStated), stated != 0);
    QCOMPARE(f.hasProperty(QTextFormat::TableCellTopBorderStyle), qtStyle >= 0);
    if (qtStyle >= 0) {
        QCOMPARE(int(f.topBorderStyle()), qtStyle);
        QCOMPARE(f.topBorder(), qtWidth);
        QVERIFY(!f.hasProperty(QTextFormat::TableCellTopBorderBrush)); // no colour stated
    }
    // The parts are divided by semicolons with the top in front. A top that has a style gets no
    // part, so then the text must not begin with t=.
    const QString edges = f.stringProperty(P::BxCellNoneEdges);
    if (noneEdge.isEmpty())
        QVERIFY(!edges.startsWith(QLatin1String("t=")));
    else
        QCOMPARE(edges.split(QLatin1Char(';')).first(), noneEdge);
    QCOMPARE(f.stringProperty(P::BxCellAuthoredSize), cell->extras->authoredSizeRaw);

    // Round trip through the whole text document: the cell as it was.
    const BxDocument again = modelFromExtendedDocument(*doc);
    const auto *backTable = static_cast<const BxTable *>(again.section(0)->blockAt(0));
    QVERIFY(backTable && backTable->type() == BxBlockType::Table);
    // Comparing JSON covers each field that toJson() writes, including those this test does not
    // name.
    QCOMPARE(QJsonDocument(backTable->cellAt(0, 0)->toJson()).toJson(), QJsonDocument(cell->toJson()).toJson());

    // From the keys alone: what the cell shows is stated, and the side
    // without style keeps its width and colour.
    const std::unique_ptr<BxTable> back = readBackFromKeys(text);
    QVERIFY(back);
    const BxTableCell *b = back->cellAt(0, 0);
    // The key holds the shown padding and not the record's: in the first row the model says 2.0
    // and 1.4 comes back, now marked as stated.
    QCOMPARE(b->paddingTop, shownPadding);
    // Only the lowest bit is tested; the others are left open.
    QVERIFY(b->paddingStated & 1);
    QCOMPARE(b->extras->authoredSizeRaw, cell->extras->authoredSizeRaw);
    QCOMPARE(b->extras->cellRaw, cell->extras->cellRaw);
    QCOMPARE(b->extras->subListRaw, cell->extras->subListRaw);
    // The row's width of 0 became a hairline of 0.5 when the document was built, and only that
    // number is left in the format.
    if (qtStyle >= 0) {
        QCOMPARE(b->borderTop.style, int(BorderSolid));
        QCOMPARE(b->borderTop.width, 0.5);
    } else {
        QCOMPARE(b->borderTop.style, int(BorderNone));
        // The format has no border for this side, so width and colour can only come from the
        // none-edge text.
        QCOMPARE(b->borderTop.width, top.width);
        QCOMPARE(b->borderTop.color, top.color);
    }
}

// The outer row holds two nested tables: the first states widths, heights and a preferred width,
// the second only the height of its row. Together they show which keys are written and which are
// left out.
void TestBridgeKeys::nestedTableKeys()
{
    BxDocument model;
    BxTable *outer = addTable(model.addSection(), 1, 2);
    auto stated = std::make_unique<BxTable>(2, 2);
    stated->columnWidths = {30, 40};
    // The zero keeps its place in the list so that positions go on matching rows, and it must come
    // back as zero.
    stated->rowHeights = {12, 0};
    stated->properties.preferredWidth = 40;
    stated->properties.preferredWidthPercent = true;
    stated->properties.repeatHeaderRows = true;
    // The cell already has the empty paragraph from addTable(), so the nested table is its second
    // block.
    outer->cellAt(0, 0)->blocks.push_back(std::move(stated));
    auto tall = std::make_unique<BxTable>(1, 1);
    tall->rowHeights = {60};
    tall->cellAt(0, 0)->blocks.push_back(std::make_unique<BxParagraph>());
    outer->cellAt(0, 1)->blocks.push_back(std::move(tall));

    auto doc = buildExtendedDocument(model);
    QTextTable *text = firstTable(doc->rootFrame());
    QVERIFY(text);
    QTextTable *first = nestedTable(text, 0, 0);
    QTextTable *second = nestedTable(text, 0, 1);
    QVERIFY(first && second);
    const QTextTableFormat f = first->format();
    QCOMPARE(f.property(P::BxNestedColumnWidths).toList(), QVariantList({30.0, 40.0}));
    QCOMPARE(f.property(P::BxNestedRowHeights).toList(), QVariantList({12.0, 0.0}));
    // The number and its unit share one key: 40 with true means 40 percent of the available width,
    // not 40 points.
    QCOMPARE(f.property(P::BxNestedPreferredWidth).toList(), QVariantList({40.0, true}));
    QCOMPARE(f.headerRowCount(), 1);
    // The widths travel only in the keys.
    QVERIFY(f.columnWidthConstraints().isEmpty());
    QVERIFY(!f.hasProperty(QTextFormat::FrameWidth));
    const QTextTableFormat g = second->format();
    // A table that states nothing gets no key, rather than one with default values.
    QVERIFY(!g.hasProperty(P::BxNestedPreferredWidth));
    QVERIFY(!g.hasProperty(P::BxNestedColumnWidths));
    // The layout keeps the nested row as tall as the model states.
    const BxTableLayout laid = qobject_cast<BxTextLayouter *>(doc->documentLayout())->tableLayout(second);
    QCOMPARE(laid.rowLines.size(), 2);
    // The two lines are the upper and lower edge of the only row. An empty paragraph is far lower
    // than 60, so the distance comes from the stated height.
    QCOMPARE(laid.rowLines.at(1) - laid.rowLines.at(0), 60.0);

    // The model comes back with the nested table's widths and heights.
    const BxDocument back = modelFromExtendedDocument(*doc);
    const auto *table = static_cast<const BxTable *>(back.section(0)->blockAt(0));
    QVERIFY(table && table->type() == BxBlockType::Table);
    const BxBlock *inner = nullptr;
    // The nested table shares its cell with a paragraph, so it is looked for by type and not by
    // position.
    for (const auto &block : table->cellAt(0, 0)->blocks) {
        if (block->type() == BxBlockType::Table)
            inner = block.get();
    }
    QVERIFY(inner);
    const auto *nested = static_cast<const BxTable *>(inner);
    QCOMPARE(nested->columnWidths, QList<double>({30, 40}));
    QCOMPARE(nested->rowHeights, QList<double>({12, 0}));
    QCOMPARE(nested->properties.preferredWidth, 40.0);
    QVERIFY(nested->properties.preferredWidthPercent);
}

// A picture wider than the columns its cell spans is scaled down in proportion. The rows vary
// where that limit comes from: stated columns, a nested table without any, or the width of the
// text.
void TestBridgeKeys::cellPicturesFitTheirColumns_data()
{
    QTest::addColumn<QList<double>>("columnWidths");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // Four numbers, the size in the model and then the size shown; the text is empty when the
    // picture is not scaled.
    QTest::addColumn<QString>("authored");

    // The picture's cell spans the first two columns.
    QTest::newRow("stated columns") << QList<double>{100, 50, 80} << false << 144.0 << 72.0
                                    << QStringLiteral("300;150;144;72");
    // The two spanned columns give 100 + 50 = 150, less 6 for the cell's sides 144. The picture of
    // 300 by 150 shrinks by 144 / 300 = 0.48 to a height of 72, nested or not.
    QTest::newRow("nested, stated columns") << QList<double>{100, 50, 80} << true << 144.0 << 72.0
                                            << QStringLiteral("300;150;144;72");
    // Without stated columns a nested table offers no width to compare with, so the picture keeps
    // its size and no authored size is written.
    QTest::newRow("nested, no columns") << QList<double>{} << true << 300.0 << 150.0 << QString();
    // A top-level table without stated widths offers the text width, less
    // the cell's sides (width -1 below).
    QTest::newRow("top level, no columns") << QList<double>{} << false << -1.0 << -1.0 << QString();
}

void TestBridgeKeys::cellPicturesFitTheirColumns()
{
    QFETCH(QList<double>, columnWidths);
    QFETCH(bool, nested);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QString, authored);

    BxDocument model;
    BxSection *section = model.addSection();
    const BxPageSetup setup;
    // The section states no page of its own, so the default setup gives the text width.
    const double textWidth = setup.effectivePageWidth() - setup.margins.left - setup.margins.right;
    const bool overTextWidth = width < 0;
    // A width of -1 marks the row whose numbers depend on the page: the picture of 600 by 300
    // shrinks to the text width less 6 for the cell's sides, and its height follows in proportion.
    if (overTextWidth) {
        width = textWidth - 6;
        height = 300 * width / 600;
        // Seventeen significant digits give a double back exactly, and the text must match the key
        // digit for digit.
        authored = QStringLiteral("600;300;%1;%2").arg(width, 0, 'g', 17).arg(height, 0, 'g', 17);
    }
    auto table = std::make_unique<BxTable>(1, 3);
    table->columnWidths = columnWidths;
    table->cellAt(0, 0)->colSpan = 2;
    // Both spans at 0 mark the cell as covered by its left neighbour, which spans two columns.
    table->cellAt(0, 1)->rowSpan = 0;
    table->cellAt(0, 1)->colSpan = 0;
    // The last row takes the larger picture because it has to be wider than the text; otherwise
    // nothing would be scaled.
    table->cellAt(0, 0)->blocks.emplace_back(overTextWidth ? pictureOf(600, 300) : pictureOf(300, 150));
    if (nested) {
        BxTable *outer = addTable(section, 1, 1);
        // Removes the empty paragraph from addTable(), so the picture's table is alone in the
        // outer cell.
        outer->cellAt(0, 0)->blocks.clear();
        outer->cellAt(0, 0)->blocks.push_back(std::move(table));
    } else {
        section->addBlock(std::move(table));
    }
    auto doc = buildExtendedDocument(model);
    const QTextImageFormat f = pictureFormat(*doc, 0);
    QVERIFY(f.isValid());
    QCOMPARE(f.width(), width);
    QCOMPARE(f.height(), height);
    QCOMPARE(f.stringProperty(P::BxImageAuthoredSize), authored);
}

// A floating picture inside a cell still stands in the cell's text as a character. Its floating
// data goes into a key on that character, and the line that holds it is described by a second key
// on the block.
void TestBridgeKeys::pictureInCellKeepsItsFloat()
{
    BxDocument model;
    BxTable *table = addTable(model.addSection(), 1, 1);
    BxImage *picture = pictureOf(40, 20);
    picture->placement = 1;
    picture->hasPosition = true;
    picture->position = QPointF(7, 9);
    picture->anchorRelation = 0;
    picture->wrapsTopAndBottom = true;
    picture->zOrder = 4;
    picture->extras.ref().anchorParaFormat = BxParaFormat();
    // Mode 3 states an exact line height: the holder line gets factor 1 and height 20, not a
    // factor of 20.
    picture->extras.ref().anchorParaFormat->lineSpacingMode = 3;
    picture->extras.ref().anchorParaFormat->lineSpacingValue = 20;
    picture->extras.ref().anchorMarkFormat = BxCharFormat();
    picture->extras.ref().anchorMarkFormat->fontSize = 14;
    // The picture has to be the cell's only block, because the block count is compared after
    // reading back.
    table->cellAt(0, 0)->blocks.clear();
    table->cellAt(0, 0)->blocks.emplace_back(picture);

    auto doc = buildExtendedDocument(model);
    const QTextImageFormat f = pictureFormat(*doc, 0);
    // The order is fixed: placement, hasPosition, x and y of the position, anchorRelation,
    // wrapsTopAndBottom, zOrder. A value put in between would shift those after it.
    QCOMPARE(f.property(P::BxCellImageFloat).toList(),
             QVariantList({1, true, 7.0, 9.0, 0, true, 4}));
    // The line of its anchor paragraph: the mark's font, factor 1, the
    // exact height, and the picture's place below the anchor.
    const QVariantList holder = pictureBlock(*doc, 0).blockFormat().property(P::BxImageHolderLine).toList();
    QCOMPARE(holder.size(), 4);
    QCOMPARE(holder.at(0).value<QFont>().pointSizeF(), 14.0);
    QCOMPARE(holder.at(1).toDouble(), 1.0);
    QCOMPARE(holder.at(2).toDouble(), 20.0);
    // This is the y of the position, 9, which the picture lies below its anchor.
    QCOMPARE(holder.at(3).toDouble(), 9.0);

    const BxDocument back = modelFromExtendedDocument(*doc);
    const auto *t = static_cast<const BxTable *>(back.section(0)->blockAt(0));
    QVERIFY(t && t->type() == BxBlockType::Table);
    const auto &blocks = t->cellAt(0, 0)->blocks;
    // The paragraph that carried the picture character in the text document must not come back as
    // a block of its own.
    QCOMPARE(int(blocks.size()), 1);
    QCOMPARE(blocks.front()->type(), BxBlockType::Image);
    const auto &image = static_cast<const BxImage &>(*blocks.front());
    QCOMPARE(image.placement, 1);
    QVERIFY(image.hasPosition);
    QCOMPARE(image.position, QPointF(7, 9));
    QCOMPARE(image.anchorRelation, 0);
    QVERIFY(image.wrapsTopAndBottom);
}

void TestBridgeKeys::wordPicturesCarryTheirAnchorParagraph()
{
    // The same model is built as source format 1 and as 0. Both use the anchor paragraph's
    // alignment and space before; only format 1 also takes its line spacing, mark font and group.
    for (const int source : {1, 0}) {
        BxDocument model;
        model.setSourceFormat(source);
        BxSection *section = model.addSection();
        BxImage *inline_ = pictureOf(40, 20);
        inline_->extras.ref().anchorParaFormat = BxParaFormat();
        inline_->extras.ref().anchorParaFormat->alignment = 1;
        inline_->extras.ref().anchorParaFormat->spaceBefore = 6;
        // Mode 4 is a factor: 1.5 becomes a line height of 150 percent for the picture in the text
        // and an anchorLineFactor of 1.5 for the floating one.
        inline_->extras.ref().anchorParaFormat->lineSpacingMode = 4;
        inline_->extras.ref().anchorParaFormat->lineSpacingValue = 1.5;
        inline_->extras.ref().anchorMarkFormat = BxCharFormat();
        inline_->extras.ref().anchorMarkFormat->fontSize = 14;
        inline_->extras.ref().anchorGroup = 3;
        section->addBlock(std::unique_ptr<BxBlock>(inline_));
        // Placement 1 sends this picture to doc->floats. It gets copies of the same anchor
        // formats, so both pictures can be held against the same numbers.
        BxImage *floating = pictureOf(40, 20);
        floating->placement = 1;
        floating->extras.ref().anchorParaFormat = inline_->extras->anchorParaFormat;
        floating->extras.ref().anchorMarkFormat = inline_->extras->anchorMarkFormat;
        section->addBlock(std::unique_ptr<BxBlock>(floating));

        auto doc = buildExtendedDocument(model);
        // Picture 0 is the one in the text, as it was added first.
        const QTextBlock block = pictureBlock(*doc, 0);
        const QTextBlockFormat f = block.blockFormat();
        // The alignment value can also carry vertical bits, so only the horizontal ones are
        // compared.
        QCOMPARE(f.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(f.topMargin(), 6.0);
        QCOMPARE(doc->floats.size(), 1);
        const BxFloatingObject &flt = doc->floats.first();
        if (source == 1) {
            // The picture's paragraph is its anchor paragraph, grouped.
            QCOMPARE(f.intProperty(P::BxWordPictureGroup), 3);
            QCOMPARE(f.lineHeight(), 150.0);
            QCOMPARE(block.charFormat().fontPointSize(), 14.0);
            QCOMPARE(flt.anchorFont.pointSizeF(), 14.0);
            QCOMPARE(flt.anchorLineFactor, 1.5);
            // With a line factor no fixed height is set, and 0 says so.
            QCOMPARE(flt.anchorLineHeight, 0.0);
        } else {
            QVERIFY(!f.hasProperty(P::BxWordPictureGroup));
            QVERIFY(!block.charFormat().hasProperty(QTextFormat::FontPointSize));
            // The floating picture falls back to neutral values here, factor 1 and the default
            // font, although its anchor formats are set in the model.
            QCOMPARE(flt.anchorLineFactor, 1.0);
            QCOMPARE(flt.anchorFont, QFont());
        }
    }
}

// The pictures are blocks of the section that only refer to the box, so their places inside it
// have to be worked out from the box's offsets, its margins and the paragraph's alignment.
void TestBridgeKeys::textBoxPicturesStandInTheBox()
{
    BxDocument model;
    BxSection *section = model.addSection();
    auto box = std::make_unique<BxShape>();
    box->boxId = 1;
    box->width = 200;
    box->height = 100;
    // Offsets count in hundredths of a point, so the box stands 10 pt down and 20 pt across.
    box->posRaw = QStringLiteral("treatAsChar=0|vertRelTo=PAPER|horzRelTo=PAGE|vertOffset=1000|horzOffset=2000");
    box->placementRaw = QStringLiteral("textWrap=IN_FRONT_OF_TEXT");
    // Inner margins of 10 pt at the left and right and 5 pt at the top, which leaves 200 - 20 =
    // 180 pt for the line.
    box->drawTextRaw = QStringLiteral("left=1000|right=1000|top=500");
    auto paragraph = std::make_unique<BxParagraph>();
    // Alignment 2 is right, where 1 was centred in the test above.
    paragraph->paraFormat->alignment = 2;
    box->textBlocks.push_back(std::move(paragraph));
    section->addBlock(std::move(box));
    for (const auto &[w, h] : {std::pair{40, 30}, std::pair{60, 50}}) {
        BxImage *picture = pictureOf(w, h);
        // inBoxOf refers to the boxId set above, and inBoxParagraph counts the box's paragraphs
        // from 0. Both pictures name the same paragraph, so they share one line.
        picture->inBoxOf = 1;
        picture->inBoxParagraph = 0;
        section->addBlock(std::unique_ptr<BxBlock>(picture));
    }
    auto doc = buildExtendedDocument(model);
    // Right-aligned in the box's 180 pt between its inner margins of 10:
    // the line of 100 pt starts 80 in; both pictures stand on the baseline
    // of the taller one, 5 pt below the box's inner top.
    QCOMPARE(pictureBlock(*doc, 0).blockFormat().stringProperty(P::BxBoxPicturePlace),
             QStringLiteral("PAPER|PAGE|35|110"));
    // The last two numbers are down and across. This picture is at 10 + 5 = 15 down and 20 + 10 +
    // 80 + 40 = 150 across; the first is 20 less tall, so it starts 20 lower at 35, and at 110
    // across.
    QCOMPARE(pictureBlock(*doc, 1).blockFormat().stringProperty(P::BxBoxPicturePlace),
             QStringLiteral("PAPER|PAGE|15|150"));
}

// The paragraph has no runs, so its mark is the only source of a font size. Source format 1 puts
// that size on the block; with 0 the block stays without one.
void TestBridgeKeys::markFormatSizesEmptyWordParagraphsOnly()
{
    for (const int source : {1, 0}) {
        BxDocument model;
        model.setSourceFormat(source);
        auto paragraph = std::make_unique<BxParagraph>();
        paragraph->markFormat = BxCharFormat();
        paragraph->markFormat->fontSize = 20;
        model.addSection()->addBlock(std::move(paragraph));
        auto doc = buildExtendedDocument(model);
        const QTextBlock block = doc->begin();
        // The key is written for both source formats, so the mark format is not lost where it does
        // not set the size.
        QVERIFY(block.blockFormat().hasProperty(P::BxMarkFormat));
        QCOMPARE(block.charFormat().hasProperty(QTextFormat::FontPointSize), source == 1);
    }
}

void TestBridgeKeys::listMarkFontFromTheListDefinition_data()
{
    // Levels count from 0 here and from 1 in the paragraph heads: level 0 takes the head with
    // level="1" and its 18 points, level 1 the next head with 7.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("heads");
    QTest::addColumn<double>("pointSize"); // 0: no mark font

    // The level's paragraph head names the mark's character format as
    // base64 of its JSON.
    const QString big = QString::fromLatin1(QByteArray(R"({"fontSize":18,"bold":true})").toBase64());
    const QString small = QString::fromLatin1(QByteArray(R"({"fontSize":7})").toBase64());
    // Both heads stand in one definition, so a reader that took the first head for each level
    // would fail the second row.
    const QString heads = QStringLiteral("<hh:paraHead level=\"1\" bxCharPr=\"%1\">1.</hh:paraHead>"
                                         "<hh:paraHead level=\"2\" bxCharPr=\"%2\">a.</hh:paraHead>")
                              .arg(big, small);
    QTest::newRow("first level") << 0 << heads << 18.0;
    QTest::newRow("second level") << 1 << heads << 7.0;
    QTest::newRow("no character format")
        << 0 << QStringLiteral("<hh:paraHead level=\"1\">1.</hh:paraHead>") << 0.0;
    // Text that cannot be decoded leaves the mark without a font of its own; the document is still
    // built.
    QTest::newRow("not JSON") << 0 << QStringLiteral("<hh:paraHead level=\"1\" bxCharPr=\"%%%\">") << 0.0;
}

void TestBridgeKeys::listMarkFontFromTheListDefinition()
{
    QFETCH(int, level);
    QFETCH(QString, heads);
    QFETCH(double, pointSize);
    BxDocument model;
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("item");
    paragraph->runs.append(run);
    paragraph->paraFormat->numberingType = 1;
    paragraph->paraFormat->numberingLevel = level;
    // The heads are appended after arg() has run, so the percent signs in one of them are not
    // taken for placeholders.
    paragraph->paraFormat->listDefRaw = QStringLiteral("N|%1|1|").arg(level) + heads;
    model.addSection()->addBlock(std::move(paragraph));
    auto doc = buildExtendedDocument(model);
    const QTextBlockFormat f = doc->begin().blockFormat();
    // Without a usable character format the key must be missing altogether, not present with a
    // default font.
    QCOMPARE(f.hasProperty(P::BxListMarkFont), pointSize > 0);
    if (pointSize > 0) {
        const QFont font = f.property(P::BxListMarkFont).value<QFont>();
        QCOMPARE(font.pointSizeF(), pointSize);
        // Of the two formats only the one of 18 points is bold, so a limit of 10 tells them apart
        // without another column.
        QCOMPARE(font.bold(), pointSize > 10);
    }
}

// Two things meet on the letter b: the emboss of its own run and the field end of the empty run
// behind it. Writing one must not replace the other.
void TestBridgeKeys::lastRunBeforeAFieldEndKeepsItsFormat()
{
    // The paragraph's last character also carries the runs without text
    // that end the paragraph: both must survive on it.
    BxDocument model;
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun text;
    text.text = QStringLiteral("ab");
    // QTextCharFormat has no property for embossing, so the value can only travel in a key of our
    // own.
    text.charFormat->emboss = 1;
    paragraph->runs.append(text);
    BxRun end;
    // This run has no text and so no character in the text document that could carry it.
    end.extras.ref().fieldRaw = QByteArray("<hp:fieldEnd beginIDRef=\"1\"/>");
    paragraph->runs.append(end);
    model.addSection()->addBlock(std::move(paragraph));
    auto doc = buildExtendedDocument(model);
    const BxDocument back = modelFromExtendedDocument(*doc);
    const auto *p = static_cast<const BxParagraph *>(back.section(0)->blockAt(0));
    QVERIFY(p && p->type() == BxBlockType::Paragraph);
    // The field end has to come back as a run of its own, and "ab" as one run although only its
    // last letter carried the extra data.
    QCOMPARE(p->runs.size(), 2);
    QCOMPARE(p->runs.at(0).text, QStringLiteral("ab"));
    QCOMPARE(p->runs.at(0).charFormat->emboss, 1);
    QCOMPARE(p->runs.at(1).extras->fieldRaw, end.extras->fieldRaw);
}

// Fonts, pictures and text layout need a GUI application, which the guiless form of this macro
// does not create.
QTEST_MAIN(TestBridgeKeys)
#include "tst_bxbridgekeys.moc"
