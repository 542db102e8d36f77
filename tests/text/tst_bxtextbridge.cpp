// Model to text document and back, and real documents through the layouter.

#include "doc/bxcodeblock.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxmodelfromtext.h"
#include "text/bxtextlayouter.h"

#include "bxcorpus.h"
#include <QBuffer>
#include <QHash>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

using namespace brixo::Doc;
using P = BxExtendedDocument;

namespace {

// An empty text adds no run at all, not a run with empty text, so emptyRunsOf finds nothing in
// such a paragraph. The returned pointer stays owned by the section: callers use it to append runs
// or set formats and must not delete it.
BxParagraph *addParagraph(BxSection *section, const QString &text, const BxCharFormat &cf = {})
{
    auto p = std::make_unique<BxParagraph>();
    if (!text.isEmpty()) {
        BxRun run;
        run.text = text;
        run.charFormat = cf;
        p->runs.append(run);
    }
    // Taken before the move, because p is null once addBlock has been given the block.
    BxParagraph *raw = p.get();
    section->addBlock(std::move(p));
    return raw;
}

// Gives a picture that really decodes, in contrast to the broken byte strings used elsewhere in
// these tests. The buffer writes straight into bytes, so bytes is declared first and outlives it.
QByteArray pngBytes(int w, int h, Qt::GlobalColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The documented losses of the way back, applied to the rebuilt model's
// JSON: a picture without a source path gets the resource name the build
// gave it.
QJsonValue withoutMadeNames(const QJsonValue &value)
{
    // Goes down through arrays and objects and rebuilds them on the way up; plain values come back
    // unchanged. JSON containers are values in Qt, so the caller's own copy is not touched.
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(withoutMadeNames(v));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    // Only names starting with "bx-" go. A real path stays in the comparison, so losing or
    // changing one still fails the test. An object without the key gives an empty string here and
    // is left alone.
    if (object.value(QStringLiteral("sourcePath")).toString().startsWith(QLatin1String("bx-")))
        object.remove(QStringLiteral("sourcePath"));
    // The key is removed before this loop starts, since removing it inside would disturb the
    // iterator. Assigning to it.value() writes through into object.
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = withoutMadeNames(it.value());
    return object;
}

// Narrows the comparison to the "sections" key. Whatever else the document writes at its top level
// is left out, so a difference there does not fail the round trip.
QJsonObject sectionsJson(const BxDocument &doc)
{
    QJsonObject json = doc.toJson();
    QJsonObject kept;
    kept.insert(QStringLiteral("sections"), json.value(QStringLiteral("sections")));
    return kept;
}

// Shared by the round trip, the section test and the format test. The last two check literal
// results of the values set here (28, 160, one float, the text "landscape"), so a change to the
// sample has to be carried over to them.
BxDocument sampleModel()
{
    BxDocument model;
    BxSection *s = model.addSection();
    BxCharFormat bold;
    bold.bold = true;
    bold.fontFamily = QStringLiteral("함초롬바탕");
    bold.fontSize = 12;
    bold.color = QColor(200, 10, 10);
    bold.underline = 2;
    BxParagraph *p = addParagraph(s, QStringLiteral("굵은 글자"), bold);
    p->paraFormat->alignment = 4;
    // A hanging indent: in the text document the left margin becomes 10 + 18 = 28 and the text
    // indent -18, so the first line starts at 28 - 18 = 10, which is leftIndent.
    // formatsIntoTheTextDocument checks both numbers.
    p->paraFormat->firstLineIndent = -18;
    p->paraFormat->leftIndent = 10;
    // Mode 4 with 1.6 is the proportional case; it arrives in the text document as a proportional
    // line height of 160.
    p->paraFormat->lineSpacingMode = 4;
    p->paraFormat->lineSpacingValue = 1.6;
    p->paraFormat->keepWithNext = true;
    p->styleName = QStringLiteral("Body");
    BxRun link;
    link.text = QStringLiteral("link");
    link.extras.ref().linkUrl = QStringLiteral("https://example.com");
    link.extras.ref().fieldRaw = QByteArray("<hp:fieldBegin id=\"1\"/>");
    p->runs.append(link);
    BxRun note;
    note.text = QStringLiteral("1");
    // A link target inside the document, as a note reference has it. It must come back like the
    // web link before it, yet it must not be given the link colour.
    note.extras.ref().linkUrl = QStringLiteral("#fn-1");
    p->runs.append(note);
    BxParagraph *list = addParagraph(s, QStringLiteral("item"));
    list->paraFormat->numberingType = 4;
    list->paraFormat->numberingLevel = 1;
    addParagraph(s, QString()); // authored empty paragraph

    auto table = std::make_unique<BxTable>(2, 2);
    table->columnWidths = {100, 120};
    table->cellAt(0, 0)->bgColor = QColor(Qt::yellow);
    table->cellAt(0, 0)->borderTop.style = 1;
    table->cellAt(0, 0)->verticalAlign = 1;
    auto cellText = std::make_unique<BxParagraph>();
    BxRun r;
    r.text = QStringLiteral("셀");
    cellText->runs.append(r);
    cellText->paraFormat->spaceBefore = 6;
    // A spacing far below one unit, beside a whole number: a way back that rounded to whole units
    // would turn it into 0 and show up in the comparison.
    cellText->paraFormat->spaceAfter = 0.1;
    table->cellAt(0, 0)->blocks.push_back(std::move(cellText));
    auto nested = std::make_unique<BxTable>(1, 1);
    // An authored empty paragraph in front of the code block. The way back has to tell it from the
    // blocks a text document needs around its frames, keeping this one and adding none.
    nested->cellAt(0, 0)->blocks.push_back(std::make_unique<BxParagraph>());
    auto code = std::make_unique<BxCodeBlock>();
    // Two lines in one code block: the line break has to come back inside the same block, not as
    // two blocks.
    code->code = QStringLiteral("int a;\nint b;");
    code->language = QStringLiteral("cpp");
    nested->cellAt(0, 0)->blocks.push_back(std::move(code));
    table->cellAt(1, 1)->blocks.push_back(std::move(nested));
    auto broken = std::make_unique<BxImage>();
    // These bytes cannot be decoded, so there is no picture to take anything from on the way back.
    // The bytes, the type and the size must be carried as they are.
    broken->data = QByteArray("not a picture");
    broken->mimeType = QStringLiteral("image/x-unknown");
    broken->width = 40;
    broken->height = 30;
    table->cellAt(1, 0)->blocks.push_back(std::move(broken));
    // Gives a cell that has no block yet an empty paragraph. Here that is only (0,1): (0,0) holds
    // text, (1,0) the broken picture and (1,1) the nested table. It has to run after those are
    // placed, or they would get a paragraph in front.
    for (int rr = 0; rr < 2; ++rr)
        for (int cc = 0; cc < 2; ++cc)
            if (table->cellAt(rr, cc)->blocks.empty())
                table->cellAt(rr, cc)->blocks.push_back(std::make_unique<BxParagraph>());
    s->addBlock(std::move(table));
    addParagraph(s, QStringLiteral("after table"));

    auto picture = std::make_unique<BxImage>();
    // The file is 40 by 20 pixels but is shown at 80 by 40, so a way back that took the size from
    // the pixels would be caught. No source path is set, which is the case withoutMadeNames is
    // there for.
    picture->data = pngBytes(40, 20, Qt::blue);
    picture->mimeType = QStringLiteral("image/png");
    picture->width = 80;
    picture->height = 40;
    s->addBlock(std::move(picture));
    auto floating = std::make_unique<BxImage>();
    floating->data = QByteArray("broken float bytes");
    floating->mimeType = QStringLiteral("image/emf");
    // The one floating picture of the sample, with bytes that do not decode. sectionsStartPages
    // counts on exactly one entry in floats whose image is null.
    floating->placement = 2;
    floating->width = 50;
    floating->height = 50;
    // Set because floats come back with an explicit position; without it the rebuilt model would
    // differ from this one.
    floating->hasPosition = true;
    s->addBlock(std::move(floating));
    auto math = std::make_unique<BxMathBlock>();
    math->latex = QStringLiteral("\\frac{a}{b}");
    s->addBlock(std::move(math));
    auto rule = std::make_unique<BxHorizontalRule>();
    rule->thickness = 2;
    s->addBlock(std::move(rule));
    // Splits the first section over two pages. With the second section on a page of its own, that
    // gives the three pages the round trip test asks for.
    s->addBlock(std::make_unique<BxPageBreak>());
    addParagraph(s, QStringLiteral("second page"));

    BxSection *second = model.addSection();
    // The second section differs from the first in its page setup, so it cannot share the first
    // one's page or its settings.
    second->pageSetup.orientation = 1;
    addParagraph(second, QStringLiteral("landscape"));
    return model;
}

// The runs without text of a block list, tables' cells included, in reading
// order, as JSON: field begins and ends and controls are kept this way.
void collectEmptyRuns(const std::vector<std::unique_ptr<BxBlock>> &blocks, QJsonArray &out)
{
    // Walks depth first: a table's cells row by row, and a table inside a cell at the point where
    // it stands. Null blocks are skipped, and block types other than paragraph and table add
    // nothing. The casts rely on type() having been checked just before.
    for (const auto &block : blocks) {
        if (!block)
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            for (const BxRun &run : static_cast<const BxParagraph &>(*block).runs) {
                // Fields and controls kept without text, and words with a
                // reading set over them.
                if (run.text.isEmpty() || !run.charFormat->ruby.rubyText.isEmpty())
                    out.append(run.toJson());
            }
        } else if (block->type() == BxBlockType::Table) {
            const auto &table = static_cast<const BxTable &>(*block);
            for (const auto &row : table.cells)
                for (const BxTableCell &cell : row)
                    collectEmptyRuns(cell.blocks, out);
        }
    }
}

// One flat list for the whole document. Comparing two of them shows lost, doubled, changed or
// reordered runs, but not a run that moved to a neighbouring paragraph while keeping its place in
// the order.
QJsonArray emptyRunsOf(const BxDocument &doc)
{
    QJsonArray out;
    for (int i = 0; i < doc.sectionCount(); ++i)
        collectEmptyRuns(doc.section(i)->blocks, out);
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data fills the table
// for the slot of the same name. The tests share no fields: each makes its own model or reads one,
// and hands it to buildExtendedDocument. So they can be run singly or reordered.
class TestTextBridge : public QObject
{
    Q_OBJECT
private slots:
    void emptyModelGivesOneBlock();
    void roundTripKeepsTheModel();
    void sectionsStartPages();
    void formatsIntoTheTextDocument();
    void undecodablePicturesFieldsAndNestedBlocksSurvive();
    void formFieldRunWithKeptXmlStaysOneRun();
    void floatOnlyTextGainsNoParagraph();
    void mergedCellsGainNoParagraphs();
    void corpusDocumentsPaginate();
    void runsWithoutTextSurvive();
    void corpusFieldsAndControlsSurvive_data();
    void corpusFieldsAndControlsSurvive();
};

// The model has no section at all, while a QTextDocument cannot have fewer than one block. The way
// back therefore yields one section with one block instead of an empty model, and callers may rely
// on section(0) being there.
void TestTextBridge::emptyModelGivesOneBlock()
{
    BxDocument model;
    auto doc = buildExtendedDocument(model);
    QCOMPARE(doc->blockCount(), 1);
    QVERIFY(doc->headerText.isEmpty());
    QList<QList<int>> positions;
    const BxDocument back = modelFromExtendedDocument(*doc, &positions);
    QCOMPARE(back.sectionCount(), 1);
    QCOMPARE(back.section(0)->blockCount(), 1);
    // One inner list with one entry, matching the one section with its one block.
    QCOMPARE(positions, QList<QList<int>>({{0}}));
}

// Both models are compared as JSON, so a property that toJson writes is covered without being
// named here. A new property set in sampleModel is checked with no change to this test.
void TestTextBridge::roundTripKeepsTheModel()
{
    const BxDocument model = sampleModel();
    auto doc = buildExtendedDocument(model);
    // At least three: the page before the break, the page after it, and the landscape section's
    // page. More are allowed, since the heights depend on the fonts at hand.
    QVERIFY(doc->documentLayout()->pageCount() >= 3);
    const BxDocument back = modelFromExtendedDocument(*doc);
    QJsonObject before = sectionsJson(model);
    // Only the rebuilt side is filtered. The sample sets no source path, so a "bx-" name on its
    // side would be a change to the sample and should show.
    QJsonObject after = withoutMadeNames(sectionsJson(back)).toObject();
    // Documented losses: none in this sample beyond those the bridge names
    // (outline levels only as headings, authoredLineCount), which it does
    // not use. Floats come back with an explicit position and placement.
    if (before != after) {
        // The default output of toJson is indented, one value to a line, which is what makes a
        // comparison line by line useful. This part only prints a hint; the QCOMPARE at the end
        // decides.
        const QByteArray a = QJsonDocument(before).toJson();
        const QByteArray b = QJsonDocument(after).toJson();
        QStringList la = QString::fromUtf8(a).split(QLatin1Char('\n'));
        QStringList lb = QString::fromUtf8(b).split(QLatin1Char('\n'));
        // Stops at the end of the shorter list. If one text is merely a longer version of the
        // other, nothing is printed and the comparison below still fails.
        for (int i = 0; i < qMin(la.size(), lb.size()); ++i) {
            if (la.at(i) != lb.at(i)) {
                qWarning() << "first difference at line" << i << la.mid(qMax(0, i - 3), 8)
                           << lb.mid(qMax(0, i - 3), 8);
                break;
            }
        }
    }
    QCOMPARE(after, before);
}

void TestTextBridge::sectionsStartPages()
{
    const BxDocument model = sampleModel();
    auto doc = buildExtendedDocument(model);
    QTextBlock landscape;
    // Walking with next() also passes through the blocks inside table cells, so the paragraph is
    // found by its text and not by a block number that the sample's tables would shift. If it is
    // not found, landscape stays invalid and the next check fails.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.text() == QStringLiteral("landscape"))
            landscape = b;
    }
    QVERIFY(landscape.isValid());
    QCOMPARE(landscape.blockFormat().intProperty(P::HwpxSectionId), 1);
    QVERIFY(landscape.blockFormat().hasProperty(P::HwpxSectionMeta));
    QVERIFY(doc->begin().blockFormat().hasProperty(P::HwpxSectionMeta));
    // The first section has settings on its first block but no id. Reading the id with intProperty
    // gives 0 for a missing property, so section 0 needs no mark and later ones carry their index,
    // as the landscape block does with 1.
    QVERIFY(!doc->begin().blockFormat().hasProperty(P::HwpxSectionId));
    auto *layouter = qobject_cast<BxTextLayouter *>(doc->documentLayout());
    QVERIFY(layouter->pageOfBlock(landscape) > layouter->pageOfBlock(doc->begin()));
    QCOMPARE(doc->floats.size(), 1);
    // The float is listed although its bytes give no picture. Dropping it here would lose it from
    // the model on the way back.
    QVERIFY(doc->floats.first().image.isNull());
}

void TestTextBridge::formatsIntoTheTextDocument()
{
    const BxDocument model = sampleModel();
    auto doc = buildExtendedDocument(model);
    const QTextBlock first = doc->begin();
    const QTextBlockFormat f = first.blockFormat();
    // 10 from leftIndent plus the 18 that the first line hangs out.
    QCOMPARE(f.leftMargin(), 28.0);
    QCOMPARE(f.textIndent(), -18.0);
    QVERIFY(f.alignment() & Qt::AlignJustify);
    // Qt has no alignment that spreads a line's characters, so alignment 4 is stored as justify
    // plus this property. Without the property the way back could not tell it from plain justified
    // text.
    QVERIFY(f.boolProperty(P::HwpxDistributeAlign));
    QCOMPARE(f.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    // The model holds a factor, Qt a percentage: 1.6 times 100.
    QCOMPARE(f.lineHeight(), 160.0);
    QCOMPARE(f.intProperty(P::HwpxKeepFlags), 1);
    // The first fragment is the bold run, since a fragment ends where the character format changes
    // and the link run after it has a different one.
    const QTextCharFormat cf = first.begin().fragment().charFormat();
    QCOMPARE(cf.fontWeight(), 700);
    QCOMPARE(cf.intProperty(P::HwpxUnderlineStyle), 2);
    QCOMPARE(cf.fontFamilies().toStringList().first(), QStringLiteral("함초롬바탕"));
    // A note reference gets no link look.
    for (auto it = first.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat c = it.fragment().charFormat();
        if (c.anchorHref() == QStringLiteral("#fn-1"))
            QVERIFY(!c.boolProperty(P::BxLinkDerivedColor));
        if (c.anchorHref() == QStringLiteral("https://example.com"))
            QVERIFY(c.boolProperty(P::BxLinkDerivedColor));
    }
}

void TestTextBridge::undecodablePicturesFieldsAndNestedBlocksSurvive()
{
    BxDocument model;
    BxSection *s = model.addSection();
    BxParagraph *p = addParagraph(s, QStringLiteral("A"));
    // "A" and "B" look the same and differ only in their field XML. They must stay two runs,
    // because joining them would lose the begin or the end of the field.
    p->runs[0].extras.ref().fieldRaw = QByteArray("<hp:fieldBegin type=\"DATE\"/>");
    BxRun end;
    end.text = QStringLiteral("B");
    end.extras.ref().fieldRaw = QByteArray("<hp:fieldEnd/>");
    p->runs.append(end);
    auto floating = std::make_unique<BxImage>();
    floating->data = QByteArray("\x01\x02 not decodable");
    floating->placement = 1;
    floating->width = 30;
    floating->height = 30;
    s->addBlock(std::move(floating));
    auto table = std::make_unique<BxTable>(1, 1);
    auto nested = std::make_unique<BxTable>(1, 1);
    auto math = std::make_unique<BxMathBlock>();
    math->latex = QStringLiteral("x^2");
    nested->cellAt(0, 0)->blocks.push_back(std::move(math));
    auto cellPicture = std::make_unique<BxImage>();
    cellPicture->data = QByteArray("garbage");
    cellPicture->width = 10;
    cellPicture->height = 10;
    // The cell holds a picture and then a table, with no paragraph. A text document puts blocks of
    // its own around a nested table, and the count of two checked below says that these do not
    // come back.
    table->cellAt(0, 0)->blocks.push_back(std::move(cellPicture));
    table->cellAt(0, 0)->blocks.push_back(std::move(nested));
    s->addBlock(std::move(table));

    auto doc = buildExtendedDocument(model);
    QCOMPARE(doc->floats.size(), 1);
    const BxDocument back = modelFromExtendedDocument(*doc);
    const BxSection *b = back.section(0);
    const auto *paragraph = static_cast<const BxParagraph *>(b->blockAt(0));
    QCOMPARE(paragraph->runs.size(), 2);
    QCOMPARE(paragraph->runs.at(0).extras->fieldRaw, QByteArray("<hp:fieldBegin type=\"DATE\"/>"));
    QCOMPARE(paragraph->runs.at(1).extras->fieldRaw, QByteArray("<hp:fieldEnd/>"));
    bool floatKept = false;
    const BxTable *tableBack = nullptr;
    // Looks the blocks up by type, because this test makes no claim about where the float lands
    // among the section's blocks.
    for (int i = 0; i < b->blockCount(); ++i) {
        if (b->blockAt(i)->type() == BxBlockType::Image)
            floatKept = static_cast<const BxImage *>(b->blockAt(i))->data.contains("not decodable");
        if (b->blockAt(i)->type() == BxBlockType::Table)
            tableBack = static_cast<const BxTable *>(b->blockAt(i));
    }
    QVERIFY(floatKept);
    QVERIFY(tableBack);
    const BxTableCell *cell = tableBack->cellAt(0, 0);
    QCOMPARE(int(cell->blocks.size()), 2);
    QCOMPARE(cell->blocks.at(0)->type(), BxBlockType::Image);
    QCOMPARE(static_cast<const BxImage &>(*cell->blocks.at(0)).data, QByteArray("garbage"));
    const auto &nestedBack = static_cast<const BxTable &>(*cell->blocks.at(1));
    QCOMPARE(nestedBack.cellAt(0, 0)->blocks.at(0)->type(), BxBlockType::MathBlock);
}

// A check box run whose kept XML (a control before it) sits on its first
// character came back as two runs, and the check box was saved twice.
void TestTextBridge::formFieldRunWithKeptXmlStaysOneRun()
{
    BxDocument model;
    BxSection *s = model.addSection();
    // Starts without runs, so the indexes 0 to 3 checked below are exactly the four runs appended
    // here.
    BxParagraph *p = addParagraph(s, QString());
    BxRun box;
    box.text = QStringLiteral("\u2610 선택 상자1");
    auto &extras = box.extras.ref();
    extras.formFieldKind = 2;
    extras.formFieldName = QStringLiteral("CheckBox1");
    extras.formFieldRaw = QByteArray("<hp:checkBtn name=\"CheckBox1\"/>");
    extras.extraXml = QByteArray("<hp:btn name=\"PushButton1\"/>");
    // Places the kept XML at the very start of the text. The first character then carries
    // something the rest of the run does not, and the way back has to see past that to join them.
    extras.extraXmlAt = 0;
    p->runs.append(box);
    BxRun plain;
    plain.text = QStringLiteral(" 끝");
    p->runs.append(plain);
    // Copied from plain, then given its own colour and kept XML. The copy after this one changes
    // the colour again and clears both the XML and its position, so "?" comes after a run with
    // kept XML without having any itself.
    BxRun red = plain;
    red.text = QStringLiteral("!");
    red.charFormat->color = QColor(Qt::red);
    red.extras.ref().extraXml = QByteArray("<hp:ctrl/>");
    p->runs.append(red);
    BxRun after = red;
    after.text = QStringLiteral("?");
    after.charFormat->color = QColor(Qt::blue);
    after.extras.ref().extraXml.clear();
    after.extras.ref().extraXmlAt = -1;
    p->runs.append(after);

    auto doc = buildExtendedDocument(model);
    const BxDocument back = modelFromExtendedDocument(*doc);
    QCOMPARE(back.section(0)->blockCount(), 1);
    const auto &para = static_cast<const BxParagraph &>(*back.section(0)->blockAt(0));
    // The check box is one run again; a run without kept XML is never joined
    // to, and a different colour keeps its own run.
    QCOMPARE(para.runs.size(), 4);
    // Compares the whole run, including the form field name, its raw XML and the position of the
    // kept XML. For the other three the text is enough, as it shows where the runs were cut.
    QVERIFY(para.runs.at(0) == box);
    QCOMPARE(para.runs.at(1).text, plain.text);
    QCOMPARE(para.runs.at(2).text, red.text);
    QCOMPARE(para.runs.at(3).text, after.text);
}

// A section whose only block is a floating picture: the text document's first
// block exists only to anchor it and must not come back as a paragraph, or
// every save adds one before the picture.
void TestTextBridge::floatOnlyTextGainsNoParagraph()
{
    BxDocument model;
    BxSection *s = model.addSection();
    auto picture = std::make_unique<BxImage>();
    picture->data = pngBytes(40, 20, Qt::blue);
    picture->mimeType = QStringLiteral("image/png");
    picture->sourcePath = QStringLiteral("image1");
    // Placed as a float, so the picture goes into the document's floats and not into the text,
    // leaving the text itself empty.
    picture->placement = 3;
    picture->width = 80;
    picture->height = 40;
    picture->extras.ref().anchorParaFormat = BxParaFormat();
    s->addBlock(std::move(picture));

    auto doc = buildExtendedDocument(model);
    QCOMPARE(doc->floats.size(), 1);
    const BxDocument back = modelFromExtendedDocument(*doc);
    QCOMPARE(back.sectionCount(), 1);
    QCOMPARE(back.section(0)->blockCount(), 1);
    QCOMPARE(back.section(0)->blockAt(0)->type(), BxBlockType::Image);
    // Twice round stays the same.
    auto again = buildExtendedDocument(back);
    QCOMPARE(modelFromExtendedDocument(*again).section(0)->blockCount(), 1);

    // Once the picture is gone the text is one empty paragraph, never nothing.
    doc->floats.clear();
    const BxDocument emptied = modelFromExtendedDocument(*doc);
    QCOMPARE(emptied.section(0)->blockCount(), 1);
    QCOMPARE(emptied.section(0)->blockAt(0)->type(), BxBlockType::Paragraph);
}

// A cell paragraph cleared the spans of the cell's first block, so merged
// cells came back split and every covered cell gained an empty paragraph.
void TestTextBridge::mergedCellsGainNoParagraphs()
{
    BxDocument model;
    BxSection *s = model.addSection();
    auto table = std::make_unique<BxTable>(3, 3);
    // Holds table by reference, so it can be used only until the table is moved into the section
    // below.
    auto fill = [&](int r, int c, const QString &text) {
        auto p = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = text;
        p->runs.append(run);
        table->cellAt(r, c)->blocks.push_back(std::move(p));
    };
    // (0,0) spans two rows and two columns; (2,1) spans two columns.
    table->cellAt(0, 0)->rowSpan = 2;
    table->cellAt(0, 0)->colSpan = 2;
    // A covered cell has both spans 0 and no blocks. (0,1), (1,0) and (1,1) lie under the 2 by 2
    // cell and (2,2) under the wide cell (2,1). With the five filled cells that makes all nine.
    for (const auto &[r, c] : {std::pair(0, 1), std::pair(1, 0), std::pair(1, 1), std::pair(2, 2)}) {
        table->cellAt(r, c)->rowSpan = 0;
        table->cellAt(r, c)->colSpan = 0;
    }
    table->cellAt(2, 1)->colSpan = 2;
    fill(0, 0, QStringLiteral("1"));
    fill(0, 2, QStringLiteral("2"));
    fill(1, 2, QStringLiteral("3"));
    fill(2, 0, QStringLiteral("4"));
    fill(2, 1, QStringLiteral("5"));
    s->addBlock(std::move(table));

    // The text document is a temporary that is gone after this statement, so the rebuilt model has
    // to own everything it holds.
    BxDocument back = modelFromExtendedDocument(*buildExtendedDocument(model));
    // Round 0 checks the first way back and round 1 the model rebuilt from that result. Both are
    // held against the original, so a change that creeps in a little each time is found as well.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(back.section(0)->blockCount(), 1);
        const auto &t = static_cast<const BxTable &>(*back.section(0)->blockAt(0));
        const auto &original = static_cast<const BxTable &>(*model.section(0)->blockAt(0));
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                const BxTableCell *was = original.cellAt(r, c);
                const BxTableCell *now = t.cellAt(r, c);
                // A covered cell must have no blocks again and a filled one exactly one. The
                // message names the cell and the round, which the bare numbers would not tell.
                QVERIFY2(now->blocks.size() == was->blocks.size(),
                         qPrintable(QStringLiteral("cell %1,%2 round %3").arg(r).arg(c).arg(round)));
                // 0 marks a covered cell and must stay 0. For other cells anything below 1 is read
                // as 1, since both mean a cell of a single row.
                QCOMPARE(now->rowSpan, was->rowSpan == 0 ? 0 : qMax(was->rowSpan, 1));
            }
        }
        // The model rebuilt again, as a tab switch does, stays the same.
        back = modelFromExtendedDocument(*buildExtendedDocument(back));
    }
}

void TestTextBridge::corpusDocumentsPaginate()
{
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/hwpx"));
    // Sorted by name, so the files are worked through in the same order on each run and a failure
    // is easy to find again.
    const QStringList files = dir.entryList({QStringLiteral("*.hwpx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no hwpx corpus");
    int laidOut = 0;
    for (const QString &name : files) {
        brixo::Hwpx::BxHwpxParser parser;
        std::optional<BxDocument> model = parser.open(dir.filePath(name));
        // A file the parser does not open is passed over and not counted. The check on laidOut at
        // the end keeps the test from passing when none could be read.
        if (!model)
            continue;
        auto doc = buildExtendedDocument(*model);
        auto *layouter = qobject_cast<BxTextLayouter *>(doc->documentLayout());
        const int pages = layouter->pageCount();
        QVERIFY2(pages >= 1, qPrintable(name));
        // Sets the geometry to the values it already has. Laying out again with the same numbers
        // must give the same page count, or pages would shift without an edit.
        layouter->setPageGeometry(layouter->pageWidth(), layouter->pageHeight(),
                                  layouter->leftMargin(), layouter->rightMargin(),
                                  layouter->topMargin(), layouter->bottomMargin());
        QCOMPARE(layouter->pageCount(), pages);
        // int() cuts the fraction off, so one pixel is added to cover the whole page: a width of
        // 595.3 needs 596 pixels, not 595.
        QImage image(int(layouter->pageWidth()) + 1, int(layouter->pageHeight()) + 1,
                     QImage::Format_ARGB32_Premultiplied);
        // BX_TEXT_DUMP_DIR keeps the painted pages for a look by eye.
        const QString dumpDir = qEnvironmentVariable("BX_TEXT_DUMP_DIR");
        for (int page = 0; page < pages; ++page) {
            // One image serves for all pages of a document, so the previous page has to be wiped
            // first.
            image.fill(Qt::white);
            QPainter painter(&image);
            layouter->drawPage(&painter, page);
            // Painting must be finished before the image is saved; the painter itself would live
            // on until the end of the loop body.
            painter.end();
            if (!dumpDir.isEmpty() && page < 3)
                image.save(QDir(dumpDir).filePath(QStringLiteral("%1-%2.png").arg(name).arg(page)));
        }
        const BxDocument back = modelFromExtendedDocument(*doc);
        QVERIFY(back.sectionCount() >= 1);
        ++laidOut;
    }
    qInfo("%d of %d corpus documents laid out", laidOut, int(files.size()));
    QVERIFY(laidOut > 0);
}

// Field begins and ends, combo boxes and edit fields are runs without text:
// they have no character in the text document and were dropped by the way
// back, so any save after an edit lost them.
void TestTextBridge::runsWithoutTextSurvive()
{
    BxDocument model;
    BxSection *s = model.addSection();
    BxParagraph *p = addParagraph(s, QString());
    BxRun begin;
    begin.extras.ref().fieldRaw = QByteArray("<hp:fieldBegin type=\"HYPERLINK\" id=\"7\"/>");
    p->runs.append(begin);
    BxRun word;
    word.text = QStringLiteral("링크 글자");
    word.charFormat->bold = true;
    p->runs.append(word);
    BxRun end;
    end.extras.ref().fieldRaw = QByteArray("<hp:fieldEnd beginIDRef=\"7\"/>");
    p->runs.append(end);
    BxRun combo;
    combo.extras.ref().extraXml = QByteArray("<hp:comboBox name=\"Combo1\"/>");
    // A run without text still has a character format. The comparison of whole runs below means
    // that this colour must survive with nothing to show it on.
    combo.charFormat->color = QColor(Qt::red);
    p->runs.append(combo);
    // The harder case: this paragraph has no character at all, so the run cannot be carried by the
    // text and has to be kept with the paragraph itself.
    BxParagraph *only = addParagraph(s, QString());
    BxRun edit;
    edit.extras.ref().extraXml = QByteArray("<hp:edit name=\"Edit1\"/>");
    only->runs.append(edit);
    auto table = std::make_unique<BxTable>(1, 1);
    auto cellText = std::make_unique<BxParagraph>();
    BxRun x;
    x.text = QStringLiteral("x");
    cellText->runs.append(x);
    // The same field end once more, inside a cell and after the text. The model now has five runs
    // without text in reading order: begin, end, combo, edit, end. The two equal ones must not be
    // taken for a single run.
    cellText->runs.append(end);
    table->cellAt(0, 0)->blocks.push_back(std::move(cellText));
    s->addBlock(std::move(table));
    addParagraph(s, QStringLiteral("after"));

    auto doc = buildExtendedDocument(model);
    // The carriers add no characters.
    QCOMPARE(doc->firstBlock().text(), word.text);
    QVERIFY(doc->firstBlock().next().text().isEmpty());
    const BxDocument back = modelFromExtendedDocument(*doc);
    const auto &para = static_cast<const BxParagraph &>(*back.section(0)->blockAt(0));
    QCOMPARE(para.runs.size(), 4);
    QVERIFY(para.runs.at(0) == begin);
    QVERIFY(para.runs.at(1) == word);
    QVERIFY(para.runs.at(2) == end);
    QVERIFY(para.runs.at(3) == combo);
    const auto &second = static_cast<const BxParagraph &>(*back.section(0)->blockAt(1));
    QCOMPARE(second.runs.size(), 1);
    QVERIFY(second.runs.at(0) == edit);
    QCOMPARE(emptyRunsOf(back), emptyRunsOf(model));

    // Typing inside the word copies the carrier's format: the field is still
    // there once, around the longer text.
    QTextCursor typing(doc->firstBlock());
    // One character in, so "X" lands behind the first syllable and "Y", after the move, at the end
    // of the block: "링X크 글자Y". Text typed with a cursor takes the format of the character before
    // it, which is how a carrier's property gets copied.
    typing.setPosition(doc->firstBlock().position() + 1);
    typing.insertText(QStringLiteral("X"));
    typing.movePosition(QTextCursor::EndOfBlock);
    typing.insertText(QStringLiteral("Y"));
    const BxDocument edited = modelFromExtendedDocument(*doc);
    const auto &editedPara = static_cast<const BxParagraph &>(*edited.section(0)->blockAt(0));
    // Still begin, word, end and combo: the copied properties add no second field, and the typed
    // letters join the word's run.
    QCOMPARE(editedPara.runs.size(), 4);
    QCOMPARE(editedPara.runs.at(1).text, QStringLiteral("링X크 글자Y"));
    QCOMPARE(emptyRunsOf(edited), emptyRunsOf(model));
}

void TestTextBridge::corpusFieldsAndControlsSurvive_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/hwpx"));
    const QStringList names = {
        QStringLiteral("testFile_reader_writer_sample1.hwpx"),
        QStringLiteral("testFile_tool_finder_TestFinder.hwpx"),
        QStringLiteral("testFile_tool_textextractor_Table.hwpx"),
        QStringLiteral("testFile_reader_writer_SimpleComboBox.hwpx"),
        QStringLiteral("testFile_reader_writer_SimpleEdit.hwpx"),
        QStringLiteral("testFile_reader_writer_SimpleDutmal.hwpx"),
        QStringLiteral("testFile_reader_writer_SimpleVideo.hwpx"),
    };
    // One row per file, named after the file, so a single document can be run on its own.
    for (const QString &name : names) {
        if (!dir.exists(name))
            BX_CORPUS_MISSING("hwpx corpus files with fields and controls missing");
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }
}

// Real documents whose fields and controls the HWPX reader keeps as runs
// without text, or whose words carry a reading: read, through the text
// document and back, the same runs.
void TestTextBridge::corpusFieldsAndControlsSurvive()
{
    QFETCH(QString, path);
    brixo::Hwpx::BxHwpxParser parser;
    std::optional<BxDocument> model = parser.open(path);
    QVERIFY(model);
    const QJsonArray expected = emptyRunsOf(*model);
    // Without this, a reader that stopped keeping these runs would leave both sides empty and the
    // comparisons below would pass without testing anything.
    QVERIFY2(!expected.isEmpty(), "the document holds fields or controls");
    auto doc = buildExtendedDocument(*model);
    const BxDocument back = modelFromExtendedDocument(*doc);
    QCOMPARE(emptyRunsOf(back), expected);
    // Typing before the first character of every paragraph and undoing it
    // leaves the carried runs as they were.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty())
            continue;
        QTextCursor typing(b);
        typing.insertText(QStringLiteral("가"));
        // Takes back just the one insertion. Each paragraph is restored before the next is
        // touched, so what is compared below is the document after many edits with a net effect of
        // none.
        doc->undo();
    }
    QCOMPARE(emptyRunsOf(modelFromExtendedDocument(*doc)), expected);
    // And again, as a tab switch rebuilds.
    QCOMPARE(emptyRunsOf(modelFromExtendedDocument(*buildExtendedDocument(back))), expected);
}

// The class with Q_OBJECT is in this .cpp and not in a header, so the code moc makes for it is
// included at the end. Without that the test would not link.
QTEST_MAIN(TestTextBridge)
#include "tst_bxtextbridge.moc"
