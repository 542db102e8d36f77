// Objects of different kinds read from one paragraph (pictures, picture
// containers, drawing objects, tables, equations) come back in the order
// they were read, whether the paragraph was edited or not. Each case reads a
// small package of our own making, takes it through the editor's text and
// saves it.

#include "bxcanonicalxml.h"
#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "doc/bxdocument.h"
#include "doc/bxsection.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "package/bxzip.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxmodelfromtext.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace BxHwpxFixture;

namespace {

// A rectangle of 30 x 20 pt numbered `id`, floating in front of the text
// (treatAsChar 0) or set as a character, as Hancom writes one.
QByteArray rectangle(int id, bool asCharacter = false)
{
    // The id also serves as the z-order and, with a 1 put before it, as the instance id:
    // rectangle(21) gets zOrder 21, instid "121" and a vertical offset of 21 * 100 = 2100. Two
    // rectangles in one paragraph therefore differ in more than their id, and objectsInOrder()
    // tells them apart as rect#21 and rect#23.
    Rectangle r;
    r.id = r.zOrder = QByteArray::number(id);
    r.instid = "1" + r.id;
    r.textWrap = asCharacter ? "TOP_AND_BOTTOM" : "IN_FRONT_OF_TEXT";
    r.faceColor = "#86AFDC";
    r.hatchColor = "#D8D8D8";
    // The "1" or "0" is wrapped in a QByteArray because the operand before it is a plain character
    // array, and two of those cannot be joined with +. The flag is kept in step with the wrapping
    // chosen above: a character goes with TOP_AND_BOTTOM, a floating rectangle with
    // IN_FRONT_OF_TEXT.
    r.placing = "treatAsChar=\"" + QByteArray(asCharacter ? "1" : "0")
                + "\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" "
                  "vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\""
                + QByteArray::number(id * 100) + "\" horzOffset=\"0\"";
    r.comment = "사각형입니다.";
    return rectangleMarkup(r);
}

// The transform, placement and size children every member of a container
// and the container itself carry, for an object of `width` x `height`.
QByteArray objectFrame(int width, int height)
{
    // The size is stated in orgSz while curSz stays 0 x 0, the flips are off and the three
    // matrices are identities, so the object stands unscaled and unturned. The rotation centre is
    // the middle: 12000 x 4000 gives centerX 6000 and centerY 2000.
    const QByteArray w = QByteArray::number(width);
    const QByteArray h = QByteArray::number(height);
    return "<hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"" + w + "\" height=\"" + h
           + "\"/><hp:curSz width=\"0\" height=\"0\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
             "<hp:rotationInfo angle=\"0\" centerX=\""
           + QByteArray::number(width / 2) + "\" centerY=\"" + QByteArray::number(height / 2)
           + "\" rotateimage=\"1\"/><hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" "
             "e5=\"1\" e6=\"0\"/><hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
             "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>";
}

// A container floating in front of the text that groups a picture (the
// binary item "pic1") and a line, as Hancom writes one.
QByteArray pictureContainer()
{
    // The container stands at group level 0 and its picture and line at level 1; the last check of
    // containerStaysAsRead() counts that mark. Both members have id 2, not the container's 31, so
    // a member written outside the container would show up in objectsInOrder() as an extra pic#2
    // or line#2.
    return "<hp:container id=\"31\" zOrder=\"5\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"131\">"
           + objectFrame(12000, 4000)
           + "<hp:pic id=\"2\" zOrder=\"0\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
             "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\"132\" reverse=\"0\">"
           + objectFrame(6000, 4000)
           + "<hp:imgRect><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"6000\" y=\"0\"/><hc:pt2 x=\"6000\" y=\"4000\"/>"
             "<hc:pt3 x=\"0\" y=\"4000\"/></hp:imgRect><hp:imgClip left=\"0\" right=\"6000\" top=\"0\" "
             "bottom=\"4000\"/><hp:inMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/><hp:imgDim "
             "dimwidth=\"6000\" dimheight=\"4000\"/><hc:img binaryItemIDRef=\"pic1\" bright=\"0\" contrast=\"0\" "
             "effect=\"REAL_PIC\" alpha=\"0\"/><hp:effects/></hp:pic>"
             "<hp:line id=\"2\" zOrder=\"0\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
             "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\"133\" isReverseHV=\"0\">"
           + objectFrame(6000, 200)
           + "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
             "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
             "outlineStyle=\"NORMAL\" alpha=\"0\"/><hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" "
             "offsetY=\"0\" alpha=\"0\"/><hc:startPt x=\"0\" y=\"0\"/><hc:endPt x=\"6000\" y=\"200\"/></hp:line>"
             "<hp:sz width=\"12000\" widthRelTo=\"ABSOLUTE\" height=\"4000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
             "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" "
             "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
             "vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
             "<hp:shapeComment>묶음 개체입니다.</hp:shapeComment></hp:container>";
}

// A container floating in front of the text that groups a rectangle and a
// line and holds no picture.
QByteArray drawingContainer()
{
    // The placement differs from that of pictureContainer(): the horizontal offset counts from
    // COLUMN, and the offsets are 1200 and 3400 rather than 0. A writer that put plain values in
    // place of the container's own would give other text than was read. The members have z-orders
    // 0 and 1 and lines of different colours, so a mix-up between them shows as well.
    return "<hp:container id=\"41\" zOrder=\"6\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"141\">"
           + objectFrame(9000, 5000)
           + "<hp:rect id=\"3\" zOrder=\"0\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
             "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\"142\" ratio=\"0\">"
           + objectFrame(4000, 3000)
           + "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
             "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
             "outlineStyle=\"NORMAL\" alpha=\"0\"/><hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" "
             "offsetY=\"0\" alpha=\"0\"/><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"4000\" y=\"0\"/>"
             "<hc:pt2 x=\"4000\" y=\"3000\"/><hc:pt3 x=\"0\" y=\"3000\"/></hp:rect>"
             "<hp:line id=\"3\" zOrder=\"1\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
             "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\"143\" isReverseHV=\"0\">"
           + objectFrame(5000, 2000)
           + "<hp:lineShape color=\"#FF0000\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
             "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
             "outlineStyle=\"NORMAL\" alpha=\"0\"/><hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" "
             "offsetY=\"0\" alpha=\"0\"/><hc:startPt x=\"0\" y=\"0\"/><hc:endPt x=\"5000\" y=\"2000\"/></hp:line>"
             "<hp:sz width=\"9000\" widthRelTo=\"ABSOLUTE\" height=\"5000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
             "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" "
             "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
             "vertOffset=\"1200\" horzOffset=\"3400\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
             "<hp:shapeComment>묶음 개체입니다.</hp:shapeComment></hp:container>";
}

// The canonical text of each hp:container standing in the runs of the
// section's top-level paragraphs, in document order.
QStringList containersIn(const QByteArray &section)
{
    // The names of the open elements are kept as a stack, without their prefixes, since name()
    // gives the local name. A paragraph in a table cell has a longer path than sec/p/run and so
    // does not count. Malformed markup ends the loop, because atEnd() is true after an error, and
    // what was found up to then is returned.
    QStringList found;
    QStringList path;
    QXmlStreamReader reader(section);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        } else if (token == QXmlStreamReader::StartElement) {
            if (path.join(u'/') == u"sec/p/run" && reader.name() == u"container") {
                // The container is not put on the stack, because canonicalElement() has to read on
                // to its end tag. Were that end tag left for this loop, removeLast() would take
                // "run" off instead, and a second container in the same run would no longer match
                // the path.
                found.append(BxCanonicalXml::canonicalElement(reader));
                continue;
            }
            path.append(reader.name().toString());
        }
    }
    return found;
}

// A picture set as a character (the binary item "pic1").
QByteArray pictureAsCharacter()
{
    // The fixture gives a floating picture, which two replacements in its text turn into a
    // character. They depend on the exact spelling of the attributes: replace() leaves the text as
    // it is when nothing matches, so a change in the fixture would leave the picture floating
    // without an error.
    return floatingPictureFixture("pic1", "allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" "
                                          "horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
                                          "vertOffset=\"0\" horzOffset=\"0\"")
        .replace("treatAsChar=\"0\"", "treatAsChar=\"1\"")
        .replace("textWrap=\"SQUARE\"", "textWrap=\"TOP_AND_BOTTOM\"");
}

// A table of one cell holding "cell", set as a character.
QByteArray tableAsCharacter()
{
    // The cell takes up the table's whole 8000 x 2000, and its paragraph has the number 7, apart
    // from the 2 and 3 of the test paragraphs. That inner paragraph lies below sec/p/run/tbl, so
    // objectsInOrder() reports tbl#11 and nothing from inside it.
    return "<hp:tbl id=\"11\" zOrder=\"0\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"1\" "
           "rowCnt=\"1\" colCnt=\"1\" cellSpacing=\"0\" borderFillIDRef=\"1\" noAdjust=\"0\"><hp:sz width=\"8000\" "
           "widthRelTo=\"ABSOLUTE\" height=\"2000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos "
           "treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
           "vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
           "horzOffset=\"0\"/><hp:outMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/>"
           "<hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/><hp:tr><hp:tc name=\"\" "
           "header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" borderFillIDRef=\"1\">"
           "<hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"CENTER\" "
           "linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" "
           "hasNumRef=\"0\">"
           + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>cell</hp:t></hp:run>", 7)
           + "</hp:subList><hp:cellAddr colAddr=\"0\" rowAddr=\"0\"/><hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/>"
             "<hp:cellSz width=\"8000\" height=\"2000\"/><hp:cellMargin left=\"510\" right=\"510\" "
             "top=\"141\" bottom=\"141\"/></hp:tc></hp:tr></hp:tbl>";
}

// The objects standing in the runs of the section's top-level paragraphs,
// in document order, each as its element name and number ("rect#21").
QStringList objectsInOrder(const QByteArray &section)
{
    // The list names line, which the cases have only as a member of a container. If a container
    // were taken apart on saving, its line would stand directly in a run and add an entry, and the
    // comparison with the source would fail.
    static const QStringList objects = {QStringLiteral("rect"), QStringLiteral("container"), QStringLiteral("pic"),
                                        QStringLiteral("tbl"), QStringLiteral("equation"), QStringLiteral("line"),
                                        QStringLiteral("ellipse")};
    QStringList found;
    QStringList path;
    QXmlStreamReader reader(section);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        } else if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            if (path.join(u'/') == u"sec/p/run" && objects.contains(name))
                found.append(name + u'#' + reader.attributes().value(QLatin1String("id")).toString());
            // A matched object goes on the stack too, unlike in containersIn(), and that is what
            // hides its members: inside container#31 the path is sec/p/run/container, so its
            // picture and line are not listed. The floating cases give rect#21, container#31,
            // rect#23.
            path.append(name);
        }
    }
    return found;
}

// The first paragraph's text block holding `text`.
QTextBlock blockWith(const QTextDocument &doc, const QString &text)
{
    // The match is by substring and the first hit wins, so the words a case types before must not
    // turn up in an earlier block. Without a match the block returned is invalid, and the callers
    // check for that before they place a cursor.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(text))
            return block;
    }
    return {};
}

} // namespace

// Qt Test runs a _data slot first and then calls its test once for each row added there. The first
// pair compares the objects of several kinds by name and id; the second compares the whole
// canonical text of a container, whose inner changes the first would not notice. Both take the
// same way: package, model, text document, rebuilt model, saved package.
class TestHwpxObjectOrder : public QObject
{
    Q_OBJECT

private slots:
    void objectsComeBackInTheOrderRead_data();
    void objectsComeBackInTheOrderRead();
    void containerStaysAsRead_data();
    void containerStaysAsRead();
};

// The section saved after "X" was typed before `typedBefore` in the package
// of `section` and `pictures`, taken through the editor's text.
static QByteArray savedAfterTyping(const QByteArray &section, const QString &typedBefore,
                                   const QMap<QString, QByteArray> &pictures)
{
    // A step that fails returns an empty array, which the caller takes as failure. The temporary
    // folder is removed on return, so the section is handed back as bytes in memory rather than as
    // a path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    if (!packFixture(path, {section}, pictures))
        return {};
    const std::optional<BxDocument> model = brixo::Hwpx::BxHwpxParser().open(path);
    if (!model)
        return {};
    const std::unique_ptr<BxExtendedDocument> doc = buildExtendedDocument(*model);
    const QTextBlock block = blockWith(*doc, typedBefore);
    if (!block.isValid())
        return {};
    QTextCursor cursor(doc.get());
    // indexOf() counts within the block while a cursor counts within the whole document, so the
    // block's start is added. blockWith() has found the words in this block, so the index cannot
    // be -1.
    cursor.setPosition(block.position() + int(block.text().indexOf(typedBefore)));
    cursor.insertText(QStringLiteral("X"));
    BxDocument edited = modelFromExtendedDocument(*doc);
    edited.setModified(true);
    // The rebuilt model comes from the text document, so what belongs to the package is copied
    // over from the model that was read: the parts in packed form with their formats, then their
    // order. The first model must therefore outlive this step.
    for (const QString &name : model->originalPartNames())
        edited.setOriginalPart(name, model->originalPackedPart(name), model->originalPartFormat(name));
    edited.setOriginalPartOrder(model->originalPartOrder());
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    if (!writer.write(edited, saved)) {
        // The empty result does not say which step failed, so the writer's own message is logged
        // before the writer goes out of scope.
        qWarning() << writer.lastError();
        return {};
    }
    QHash<QString, QByteArray> parts;
    if (!extractZipToMemory(saved, &parts))
        return {};
    // value() gives an empty array when the package has no such entry, so a missing section counts
    // as a failure as well.
    return parts.value(QStringLiteral("Contents/section0.xml"));
}

void TestHwpxObjectOrder::objectsComeBackInTheOrderRead_data()
{
    QTest::addColumn<QByteArray>("runs");    // the runs of the paragraph holding the objects
    QTest::addColumn<QString>("typedBefore"); // "X" goes in before these words

    // The container stands between two rectangles, so an order sorted by kind cannot pass by
    // chance: rectangles first would give rect#21, rect#23, container#31.
    const QByteArray floating = rectangle(21) + pictureContainer() + rectangle(23);
    const QByteArray run = "<hp:run charPrIDRef=\"0\">";
    // "Title" is not in these runs but in the section fixtureSection() puts around them, so the
    // typing changes another paragraph and leaves the one with the objects untouched.
    QTest::newRow("rectangle, container, rectangle; typed elsewhere")
        << run + floating + "<hp:t/></hp:run>" << QStringLiteral("Title");
    QTest::newRow("rectangle, container, rectangle among words; typed elsewhere")
        << run + floating + "<hp:t>aaa</hp:t></hp:run>" << QStringLiteral("Title");
    QTest::newRow("rectangle, container, rectangle among words; typed among them")
        << run + floating + "<hp:t>aaa</hp:t></hp:run>" << QStringLiteral("aaa");
    QTest::newRow("rectangle, container, rectangle after words; typed among them")
        << run + "<hp:t>aaa</hp:t>" + floating + "</hp:run>" << QStringLiteral("aaa");
    QTest::newRow("rectangle, picture, table set as characters; typed elsewhere")
        << run + rectangle(21, true) + pictureAsCharacter() + tableAsCharacter() + "<hp:t/></hp:run>"
        << QStringLiteral("Title");
    // The kinds come in another order than in the row before, with words between them, so no fixed
    // order of kinds satisfies both: one row expects rectangle, picture, table and the other
    // table, rectangle, picture.
    QTest::newRow("table, rectangle, picture set as characters among words; typed among them")
        << run + "<hp:t>aaa </hp:t>" + tableAsCharacter() + "<hp:t>bbb</hp:t>" + rectangle(21, true)
               + pictureAsCharacter() + "<hp:t>ccc</hp:t></hp:run>"
        << QStringLiteral("aaa");
    QTest::newRow("picture before a floating rectangle; typed elsewhere")
        << run + pictureAsCharacter() + rectangle(23) + "<hp:t/></hp:run>" << QStringLiteral("Title");
}

// The saved section holds the objects of the paragraph in the order the file
// had them, whether the word was typed into their paragraph or another one.
void TestHwpxObjectOrder::objectsComeBackInTheOrderRead()
{
    // The steps are those of savedAfterTyping(), here with a check of their own, so a failing row
    // shows which step broke.
    QFETCH(QByteArray, runs);
    QFETCH(QString, typedBefore);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    const QByteArray source =
        fixtureSection(fixtureParagraph(runs, 2) + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 3));
    // The name has to be the "pic1" that the picture markup refers to; otherwise these rows would
    // test a picture without its binary item, which is the matter of containerStaysAsRead().
    QVERIFY(packFixture(path, {source}, {{QStringLiteral("pic1"), pngBytes(Qt::red)}}));
    const std::optional<BxDocument> model = brixo::Hwpx::BxHwpxParser().open(path);
    QVERIFY(model);
    const std::unique_ptr<BxExtendedDocument> doc = buildExtendedDocument(*model);
    const QTextBlock block = blockWith(*doc, typedBefore);
    QVERIFY(block.isValid());
    QTextCursor cursor(doc.get());
    cursor.setPosition(block.position() + int(block.text().indexOf(typedBefore)));
    cursor.insertText(QStringLiteral("X"));
    BxDocument edited = modelFromExtendedDocument(*doc);
    edited.setModified(true);
    for (const QString &name : model->originalPartNames())
        edited.setOriginalPart(name, model->originalPackedPart(name), model->originalPartFormat(name));
    edited.setOriginalPartOrder(model->originalPartOrder());
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(edited, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    // The expected list is taken from the source by the same function. Its entries hold the id, so
    // an object that came back in its place but with a new number would fail too.
    QCOMPARE(objectsInOrder(section), objectsInOrder(source));
}

void TestHwpxObjectOrder::containerStaysAsRead_data()
{
    QTest::addColumn<QByteArray>("runs");     // the runs of the paragraph holding the container
    QTest::addColumn<QString>("typedBefore"); // "X" goes in before these words
    QTest::addColumn<bool>("withPicture");    // the package holds the picture's binary item

    const QByteArray run = "<hp:run charPrIDRef=\"0\">";
    QTest::newRow("drawing objects alone; typed elsewhere")
        << run + drawingContainer() + "<hp:t/></hp:run>" << QStringLiteral("After") << false;
    QTest::newRow("drawing objects alone among words; typed among them")
        << run + "<hp:t>aaa </hp:t>" + drawingContainer() + "<hp:t>bbb</hp:t></hp:run>" << QStringLiteral("aaa")
        << false;
    // The container refers to "pic1", but the false at the end of the row keeps that item out of
    // the package, so the reference leads nowhere when the file is read.
    QTest::newRow("picture whose binary item is missing; typed elsewhere")
        << run + pictureContainer() + "<hp:t/></hp:run>" << QStringLiteral("After") << false;
    QTest::newRow("picture whose binary item is missing among words; typed among them")
        << run + "<hp:t>aaa </hp:t>" + pictureContainer() + "<hp:t>bbb</hp:t></hp:run>" << QStringLiteral("aaa")
        << false;
    QTest::newRow("picture and a line; typed among words beside them")
        << run + "<hp:t>aaa </hp:t>" + pictureContainer() + "<hp:t>bbb</hp:t></hp:run>" << QStringLiteral("aaa")
        << true;
}

// A container is written back as read, its own size, placement and members
// included, whether the word was typed beside it or elsewhere; a picture in
// it whose binary item the package lacks keeps its reference and is not
// written as text.
void TestHwpxObjectOrder::containerStaysAsRead()
{
    QFETCH(QByteArray, runs);
    QFETCH(QString, typedBefore);
    QFETCH(bool, withPicture);
    const QByteArray source = fixtureSection(
        fixtureParagraph(runs, 2) + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 3));
    QMap<QString, QByteArray> pictures;
    if (withPicture)
        pictures.insert(QStringLiteral("pic1"), pngBytes(Qt::red));
    const QByteArray section = savedAfterTyping(source, typedBefore, pictures);
    // This has to come before the comparisons: savedAfterTyping() reports a failed step by an
    // empty array, which would otherwise show up as a lost container.
    QVERIFY(!section.isEmpty());
    QCOMPARE(containersIn(section), containersIn(source));
    QVERIFY(!section.contains("[Image:"));
    // A member written a second time outside its container would leave containersIn() unchanged,
    // but it would raise this count by one. Both fixtures have two members at group level 1.
    QCOMPARE(section.count("groupLevel=\"1\""), source.count("groupLevel=\"1\""));
}

// The cases go through a text document, so QTEST_MAIN is used, which starts a GUI application when
// that module is linked. The moc output is included below because the Q_OBJECT class is defined in
// a source file and not in a header.
QTEST_MAIN(TestHwpxObjectOrder)
#include "tst_hwpxobjectorder.moc"
