// Lines wrapped round floating objects as the file says, in the program's
// own window: the words of an object's paragraph stand beside it or below
// it whether they come before or after the object in the paragraph, and
// again when the document is saved and opened anew.

#include <QtTest>

#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <tuple>

#include "bxcorpus.h"
#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "bxwindowtest.h"
#include "bxzipparts.h"
#include "formats/docx/docxtestutil.h"
#include "formats/odt/odttestutil.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"

using namespace BxHwpxFixture;
using namespace BxWindowTesting;
using P = brixo::Doc::BxExtendedDocument;

namespace {

// A rectangle of 100 x 50 pt at the column's left edge and its paragraph's
// top, with the text wrapping `textWrap` round it.
QByteArray wrappedRectangle(const QByteArray &textWrap)
{
    Rectangle r;
    r.id = "50";
    r.zOrder = "0";
    r.instid = "150";
    r.textWrap = textWrap;
    r.width = 10000;
    r.height = 5000;
    r.faceColor = "#86AFDC";
    r.placing = "treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
                "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
                "horzOffset=\"0\"";
    return rectangleMarkup(r);
}

// A section of one paragraph: the section properties, `before`, the
// object, `after`.
QByteArray paragraphWith(const QByteArray &before, const QByteArray &object, const QByteArray &after)
{
    auto text = [](const QByteArray &t) { return "<hp:t>" + t + "</hp:t>"; };
    return fixtureBareSection(fixtureParagraph(
        "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + text(before) + object + text(after) + "</hp:run>",
        1));
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where the window draws the document's first drawing object (a shape
// paragraph's shape), in layout space.
QRectF firstShapeRect(brixo::Pennix::BxExtendedCanvas *canvas)
{
    QTextDocument *doc = canvas->textDocument();
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(doc->documentLayout());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().intProperty(P::BxBlockKind) == 7)
            return layouter->shapeRect(block);
    }
    return {};
}

// Whether the word's first letter stands clear of the object: right of it
// on its rows, or below it.
bool standsClear(const QRectF &word, const QRectF &object, bool beside)
{
    // A line stands where Qt puts it, to a 64th of a point.
    const qreal slack = 1.0 / 32;
    if (beside)
        return word.left() >= object.right() - slack && word.top() < object.bottom();
    return word.top() >= object.bottom() - slack;
}

// Words enough for some twenty lines.
QByteArray manyWords()
{
    QByteArray words;
    for (int i = 0; i < 60; ++i)
        words += "Words flow round the picture. ";
    return words.trimmed();
}

// A text document of our own: A4 with margins of 2 cm, one paragraph with a
// picture of 4 x 3 cm anchored to it, 1.5 cm below its top at the column's
// left edge (from-left and from-top against the paragraph), the text
// wrapping `wrap` round it, then the words.
// `x` is the picture's offset from the column's left edge, `gaps` more
// attributes of its graphic style.
bool writeOdtFixture(const QString &path, const QString &wrap, const QString &x = QStringLiteral("0cm"),
                     const QString &gaps = QString())
{
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"),
                 OdtTest::manifest({{QStringLiteral("Pictures/a.png"), QStringLiteral("image/png")}}));
    parts.insert(QStringLiteral("styles.xml"),
                 OdtTest::styles(QStringLiteral(
                     "<office:styles><style:style style:name=\"Standard\" style:family=\"paragraph\" "
                     "style:class=\"text\"/></office:styles><office:automatic-styles><style:page-layout "
                     "style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
                     "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" "
                     "fo:margin-left=\"2cm\" fo:margin-right=\"2cm\"/></style:page-layout>"
                     "</office:automatic-styles><office:master-styles><style:master-page style:name=\"Standard\" "
                     "style:page-layout-name=\"pm1\"/></office:master-styles>")));
    const QString frameStyle =
        QStringLiteral("<style:style style:name=\"fr1\" style:family=\"graphic\"><style:graphic-properties "
                       "style:wrap=\"%1\" style:horizontal-pos=\"from-left\" style:horizontal-rel=\"paragraph\" "
                       "style:vertical-pos=\"from-top\" style:vertical-rel=\"paragraph\" %2/></style:style>")
            .arg(wrap, gaps);
    const QString body =
        QStringLiteral("<text:p text:style-name=\"Standard\"><draw:frame draw:style-name=\"fr1\" draw:name=\"P1\" "
                       "text:anchor-type=\"paragraph\" svg:x=\"%1\" svg:y=\"1.5cm\" svg:width=\"4cm\" "
                       "svg:height=\"3cm\" draw:z-index=\"0\"><draw:image xlink:href=\"Pictures/a.png\" "
                       "xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>")
            .arg(x)
        + QString::fromUtf8(manyWords()) + QStringLiteral("</text:p>");
    parts.insert(QStringLiteral("content.xml"), OdtTest::content(body, frameStyle));
    parts.insert(QStringLiteral("Pictures/a.png"), pngBytes(Qt::darkBlue, QSize(40, 30)));
    return zipParts(parts, path);
}

// A Word document of our own: Letter with margins of 1 inch, one paragraph
// holding a picture of 2 x 1.5 inches placed against the page 1 inch from
// its left edge and 2 inches from its top, the text wrapping round it as
// `wrap` (a wp: element) says, then the words.
// `dist` the anchor's gaps, `left` the picture's offset from the page's
// left edge in EMU, `opening` paragraphs before the picture's, `graphic`
// what the drawing shows in place of the picture.
void writeDocxFixture(const QString &path, const QByteArray &wrap,
                      const QByteArray &dist = "distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\"",
                      const QByteArray &left = "914400", const QByteArray &opening = QByteArray(),
                      const QByteArray &graphic = QByteArray())
{
    QByteArray body =
        opening + "<w:p><w:r><w:drawing><wp:anchor " + dist
        + " simplePos=\"0\" relativeHeight=\"2\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
          "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"page\">"
          "<wp:posOffset>" + left + "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"page\">"
        "<wp:posOffset>1828800</wp:posOffset></wp:positionV><wp:extent cx=\"1828800\" cy=\"1371600\"/>"
        "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
        + wrap
        + "<wp:docPr id=\"3\" name=\"Picture 3\"/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData "
          "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
          "<pic:cNvPr id=\"0\" name=\"a.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
          "r:embed=\"rIdPicture\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
          "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"1371600\"/></a:xfrm><a:prstGeom prst=\"rect\">"
          "<a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing>"
          "</w:r><w:r><w:t>"
        + manyWords()
        + "</w:t></w:r></w:p><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" "
          "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" "
          "w:gutter=\"0\"/></w:sectPr>";
    if (!graphic.isEmpty()) {
        const qsizetype from = body.indexOf("<a:graphic>");
        const qsizetype to = body.indexOf("</a:graphic>") + int(sizeof("</a:graphic>")) - 1;
        body.replace(from, to - from, graphic);
    }
    DocxTest::writeFixture(path, body, {{QStringLiteral("word/media/a.png"), pngBytes(Qt::darkBlue, QSize(80, 60))}},
                           {DocxTest::rel("rIdPicture",
                                          "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image",
                                          "media/a.png")});
}

// A picture of 144 x 108 pt (EMU / 12700 = pt) as Word floats it: `wrap`
// round it, placed by `place` (wp:positionH and wp:positionV).
QByteArray floatingPicture(const QByteArray &wrap, const QByteArray &place)
{
    return "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
           "relativeHeight=\"2\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
           "<wp:simplePos x=\"0\" y=\"0\"/>"
        + place + "<wp:extent cx=\"1828800\" cy=\"1371600\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>" + wrap
        + "<wp:docPr id=\"7\" name=\"Picture 7\"/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData "
          "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
          "<pic:cNvPr id=\"0\" name=\"a.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
          "r:embed=\"rIdPicture\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
          "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"1371600\"/></a:xfrm><a:prstGeom prst=\"rect\">"
          "<a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing>";
}

// Letter, margins of 1 inch, the header half an inch from the page's top:
// the header `header` (a paragraph's runs), the body `body`.
void writeDocxWithHeader(const QString &path, const QByteArray &header, const QByteArray &body)
{
    const QByteArray picture = pngBytes(Qt::darkBlue, QSize(80, 60));
    const QByteArray imageRel = DocxTest::rel(
        "rIdPicture", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image", "media/a.png");
    DocxTest::writeFixture(
        path,
        body + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/><w:pgSz w:w=\"12240\" "
               "w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" "
               "w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>",
        {{QStringLiteral("word/header1.xml"), DocxTest::part("hdr", "<w:p>" + header + "</w:p>")},
         {QStringLiteral("word/_rels/header1.xml.rels"), DocxTest::rels({imageRel})},
         {QStringLiteral("word/media/a.png"), picture}},
        {imageRel, DocxTest::rel("rIdHeader",
                                 "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header",
                                 "header1.xml")});
}

void typeWord(QQuickWindow *window, const QString &word)
{
    for (const QChar ch : word)
        QTest::keyClick(window, ch.toLatin1());
}

} // namespace

class TestBxWrapsRoundObjects : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void wordsBeforeAnObjectWrapRoundIt_data();
    void wordsBeforeAnObjectWrapRoundIt();
    void typedWordWrapsRoundTheObjectWhenOpenedAgain_data();
    void typedWordWrapsRoundTheObjectWhenOpenedAgain();
    void linesStandBesideAPictureOnlyOnItsRows_data();
    void linesStandBesideAPictureOnlyOnItsRows();
    void linesTakeTheSidesAndGapsTheFileGives_data();
    void linesTakeTheSidesAndGapsTheFileGives();
    void linesBeforeThePicturesParagraphWrapToo_data();
    void linesBeforeThePicturesParagraphWrapToo();
    void bodyStartsBelowATallHeader_data();
    void bodyStartsBelowATallHeader();
    void wrapGoesWhereThePicturesParagraphGoes();

private:
    bool saveWithKeys();
    QTemporaryDir m_fixtures;
};

void TestBxWrapsRoundObjects::initTestCase()
{
    useOwnHome();
}

void TestBxWrapsRoundObjects::cleanup()
{
    closeWindow();
}

bool TestBxWrapsRoundObjects::saveWithKeys()
{
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    return QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000);
}

void TestBxWrapsRoundObjects::wordsBeforeAnObjectWrapRoundIt_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<bool>("beside"); // beside the object, else below it
    // The rectangle takes 100 pt of the 425.2 pt column at its left: the
    // words before it in its paragraph stand right of it, on its rows.
    QTest::newRow("square, words before") << paragraphWith("Words", wrappedRectangle("SQUARE"), QByteArray()) << true;
    QTest::newRow("square, words on both sides")
        << paragraphWith("Words", wrappedRectangle("SQUARE"), "after") << true;
    // Above and below: the paragraph's lines go below it.
    QTest::newRow("top and bottom, words before")
        << paragraphWith("Words", wrappedRectangle("TOP_AND_BOTTOM"), QByteArray()) << false;
}

// A paragraph whose words come before a floating object in the file: the
// words wrap round the object as they do when they follow it.
void TestBxWrapsRoundObjects::wordsBeforeAnObjectWrapRoundIt()
{
    QFETCH(QByteArray, section);
    QFETCH(bool, beside);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("before.hwpx"));
    QVERIFY(packFixture(path, {section}));
    QVERIFY(open(path));
    const QRectF object = firstShapeRect(m_canvas);
    // Where the file puts it: 100 x 50 pt at the column's left edge and its
    // paragraph's top, the first of the page body (left margin 30 mm, top
    // margin 20 mm and header 15 mm: 85.04 and 99.2 pt).
    QVERIFY2(std::abs(object.x() - 85.04) < 0.01 && std::abs(object.y() - 99.2) < 0.01
                 && std::abs(object.width() - 100) < 0.01 && std::abs(object.height() - 50) < 0.01,
             qPrintable(rectText(object)));
    const QTextCursor words = m_canvas->textDocument()->find(QStringLiteral("Words"));
    QVERIFY(!words.isNull());
    const QRectF word = rangeRect(m_canvas, words.selectionStart(), words.selectionStart() + 1);
    QVERIFY2(standsClear(word, object, beside),
             qPrintable(QStringLiteral("the word at %1, the object at %2").arg(rectText(word), rectText(object))));
}

void TestBxWrapsRoundObjects::typedWordWrapsRoundTheObjectWhenOpenedAgain_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<bool>("beside");
    QTest::newRow("square, rectangle") << QString() << paragraphWith(QByteArray(), wrappedRectangle("SQUARE"), {})
                                       << true;
    QTest::newRow("top and bottom, rectangle")
        << QString() << paragraphWith(QByteArray(), wrappedRectangle("TOP_AND_BOTTOM"), {}) << false;
    // Text art of 405 x 160 pt, square: Hancom's own line for the paragraph
    // starts 406.12 pt across, right of it (lineseg horzpos 40612).
    QTest::newRow("square, corpus text art") << QStringLiteral("testFile_reader_writer_SimpleTextArt.hwpx")
                                             << QByteArray() << true;
}

// Ctrl+End and a word typed with real keys after a floating object the text
// wraps round; saved with Ctrl+S, closed and opened again, the word stands
// clear of the object, and the object where it stood.
void TestBxWrapsRoundObjects::typedWordWrapsRoundTheObjectWhenOpenedAgain()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(bool, beside);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("wrapped.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QVERIFY(open(path));
    const QRectF object = firstShapeRect(m_canvas);
    QVERIFY(object.width() > 50 && object.height() > 20);
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("Pennix"));
    QVERIFY(saveWithKeys());
    cleanup();

    QVERIFY(open(path));
    const QRectF reopened = firstShapeRect(m_canvas);
    QVERIFY2(std::abs(reopened.x() - object.x()) < 0.1 && std::abs(reopened.y() - object.y()) < 0.1
                 && std::abs(reopened.width() - object.width()) < 0.1,
             qPrintable(QStringLiteral("the object at %1, not %2").arg(rectText(reopened), rectText(object))));
    const QTextCursor typed = m_canvas->textDocument()->find(QStringLiteral("Pennix"));
    QVERIFY(!typed.isNull());
    const QRectF word = rangeRect(m_canvas, typed.selectionStart(), typed.selectionStart() + 1);
    QVERIFY2(standsClear(word, object, beside),
             qPrintable(QStringLiteral("the word at %1, the object at %2").arg(rectText(word), rectText(object))));
}

void TestBxWrapsRoundObjects::linesStandBesideAPictureOnlyOnItsRows_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QRectF>("picture"); // where the file puts it, in points on the first page
    QTest::addColumn<bool>("wraps");     // the text wraps round it, else it stands in front of the text
    QVERIFY(m_fixtures.isValid());
    // 2 cm margins: the paragraph's top at 56.69 pt, the picture 42.52 pt
    // below it, 113.39 x 85.04 pt.
    for (const char *wrap : {"right", "parallel", "dynamic"}) {
        const QString path = m_fixtures.filePath(QStringLiteral("wrap-%1.odt").arg(QLatin1String(wrap)));
        QVERIFY(writeOdtFixture(path, QLatin1String(wrap)));
        QTest::addRow("odt, wrap %s", wrap) << path << QRectF(56.69, 56.69 + 42.52, 113.39, 85.04) << true;
    }
    // 1 inch from the page's left edge, 2 inches from its top: 72, 144 pt,
    // 144 x 108 pt.
    const QList<QPair<const char *, QByteArray>> wraps = {
        {"square", "<wp:wrapSquare wrapText=\"bothSides\"/>"},
        {"tight", "<wp:wrapTight wrapText=\"bothSides\"><wp:wrapPolygon edited=\"0\"><wp:start x=\"0\" y=\"0\"/>"
                  "<wp:lineTo x=\"0\" y=\"21600\"/><wp:lineTo x=\"21600\" y=\"21600\"/>"
                  "<wp:lineTo x=\"21600\" y=\"0\"/><wp:lineTo x=\"0\" y=\"0\"/></wp:wrapPolygon></wp:wrapTight>"}};
    for (const auto &[name, wrap] : wraps) {
        const QString path = m_fixtures.filePath(QStringLiteral("page-%1.docx").arg(QLatin1String(name)));
        writeDocxFixture(path, wrap);
        QTest::addRow("docx placed against the page, %s", name) << path << QRectF(72, 144, 144, 108) << true;
    }
    const QString inFront = m_fixtures.filePath(QStringLiteral("page-in-front.docx"));
    writeDocxFixture(inFront, "<wp:wrapNone/>");
    QTest::newRow("docx placed against the page, in front of the text")
        << inFront << QRectF(72, 144, 144, 108) << false;
}

// A picture the text wraps round, below its paragraph's top or placed
// against the page: the lines on its rows stand beside it, clear of it;
// the lines wholly above it or below it take the column's full width, as
// every line does in front of which the picture stands.
void TestBxWrapsRoundObjects::linesStandBesideAPictureOnlyOnItsRows()
{
    QFETCH(QString, path);
    QFETCH(QRectF, picture);
    QFETCH(bool, wraps);
    QVERIFY(open(path));
    auto *document = qobject_cast<P *>(m_canvas->textDocument());
    QVERIFY(document);
    QCOMPARE(document->floats.size(), 1);
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(document->documentLayout());
    const QRectF drawn = layouter->floatRect(0);
    QVERIFY2(std::abs(drawn.x() - picture.x()) < 0.05 && std::abs(drawn.y() - picture.y()) < 0.05
                 && std::abs(drawn.width() - picture.width()) < 0.05
                 && std::abs(drawn.height() - picture.height()) < 0.05,
             qPrintable(rectText(drawn)));
    const QTextBlock block = document->find(QStringLiteral("Words flow")).block();
    QVERIFY(block.isValid());
    const QRectF box = layouter->blockBoundingRect(block);
    int above = 0, beside = 0, below = 0;
    for (int i = 0; i < block.layout()->lineCount(); ++i) {
        const QTextLine line = block.layout()->lineAt(i);
        const QRectF r(box.x() + line.x(), box.y() + layouter->topMargin() + line.y(), line.width(), line.height());
        const QString where = QStringLiteral("line %1 at %2, the picture at %3").arg(i).arg(rectText(r), rectText(drawn));
        if (!wraps || r.bottom() <= drawn.top() + 0.01 || r.top() >= drawn.bottom() - 0.01) {
            // The column's full width, from its left edge.
            QVERIFY2(std::abs(line.x()) < 0.01 && line.width() > 400, qPrintable(where));
            ++(r.bottom() <= drawn.top() + 0.01 ? above : r.top() >= drawn.bottom() - 0.01 ? below : beside);
        } else {
            QVERIFY2(r.left() >= drawn.right() || r.right() <= drawn.left(), qPrintable(where));
            ++beside;
        }
    }
    QVERIFY2(above > 0 && beside > 0 && below > 0, qPrintable(QStringLiteral("%1 lines above the picture, %2 beside "
                                                                          "it, %3 below it")
                                                                  .arg(above)
                                                                  .arg(beside)
                                                                  .arg(below)));
}

void TestBxWrapsRoundObjects::linesTakeTheSidesAndGapsTheFileGives_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QRectF>("object"); // where the file puts it, in points on the first page
    QTest::addColumn<QRectF>("room");   // the object grown by its gaps: no words stand in it
    QTest::addColumn<bool>("left");     // words stand left of it on its rows
    QTest::addColumn<bool>("right");    // and right of it
    QVERIFY(m_fixtures.isValid());

    // A rectangle of 100 x 50 pt, 162.6 pt into the column of 425.2 pt from
    // 85.04 pt, with no outer margins: 162.6 pt of room on each side.
    const QList<QPair<const char *, int>> flows = {
        {"BOTH_SIDES", 16260}, {"LEFT_ONLY", 16260}, {"RIGHT_ONLY", 16260}, {"BOTH_SIDES", 1000}};
    for (const auto &[flow, offset] : flows) {
        Rectangle r;
        r.id = "50";
        r.zOrder = "0";
        r.instid = "150";
        r.textWrap = "SQUARE";
        r.width = 10000;
        r.height = 5000;
        r.placing = "treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
                    "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" "
                    "horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\""
                    + QByteArray::number(offset) + "\"";
        const QByteArray object = rectangleMarkup(r).replace("textFlow=\"BOTH_SIDES\"",
                                                             "textFlow=\"" + QByteArray(flow) + "\"");
        const QString path = m_fixtures.filePath(QStringLiteral("flow-%1-%2.hwpx").arg(QLatin1String(flow)).arg(offset));
        QVERIFY(packFixture(path, {paragraphWith(QByteArray(), object, manyWords())}));
        const QRectF rect(85.04 + offset / 100.0, 99.2, 100, 50);
        const bool both = QByteArray(flow) == "BOTH_SIDES";
        // 10 pt at its left are narrower than a word: the words take the
        // right side only.
        const bool roomLeft = offset / 100.0 >= 18;
        QTest::addRow("hwpx %s, %g pt from the column's left", flow, offset / 100.0)
            << path << rect << rect << ((both && roomLeft) || QByteArray(flow) == "LEFT_ONLY")
            << (both || QByteArray(flow) == "RIGHT_ONLY");
    }

    // A4, 2 cm margins: the column runs from 56.69 to 538.58 pt. A picture
    // of 113.39 x 85.04 pt, 6 cm (170.08 pt) into it and 1.5 cm below its
    // paragraph's top, with 0.2117 cm (6 pt) of margin at its left and
    // right: 164.08 and 192.42 pt of room beside it.
    for (const char *wrap : {"parallel", "dynamic"}) {
        const QString path = m_fixtures.filePath(QStringLiteral("sides-%1.odt").arg(QLatin1String(wrap)));
        QVERIFY(writeOdtFixture(path, QLatin1String(wrap), QStringLiteral("6cm"),
                                QStringLiteral("fo:margin-left=\"0.2117cm\" fo:margin-right=\"0.2117cm\"")));
        const QRectF picture(56.69 + 170.08, 56.69 + 42.52, 113.39, 85.04);
        // Dynamic: the wider side, as the picture stood before both sides
        // were read.
        QTest::addRow("odt, wrap %s", wrap) << path << picture << picture.adjusted(-6, 0, 6, 0)
                                            << (QByteArray(wrap) == "parallel") << true;
    }
    // The frame's margins are its gaps: 1 cm (28.35 pt) at its left, 0.5 cm
    // (14.17 pt) at its right, 0.3 cm (8.5 pt) above and below it.
    {
        const QString path = m_fixtures.filePath(QStringLiteral("margins-parallel.odt"));
        QVERIFY(writeOdtFixture(path, QStringLiteral("parallel"), QStringLiteral("6cm"),
                                QStringLiteral("fo:margin-left=\"1cm\" fo:margin-right=\"0.5cm\" "
                                               "fo:margin-top=\"0.3cm\" fo:margin-bottom=\"0.3cm\"")));
        const QRectF picture(56.69 + 170.08, 56.69 + 42.52, 113.39, 85.04);
        QTest::newRow("odt, wrap parallel, the frame's margins")
            << path << picture << picture.adjusted(-28.35, -8.5, 14.17, 8.5) << true << true;
    }

    // Letter, 1 inch margins: the column runs from 72 to 540 pt. A picture
    // of 144 x 108 pt, 144 pt from the page's top; EMU / 12700 = pt.
    struct Word
    {
        const char *name;
        QByteArray wrapText;
        QByteArray dist;
        QByteArray left;
        QRectF room;
        bool left_;
        bool right_;
    };
    const QList<Word> words = {
        // At 234 pt, gaps of 9 pt beside it and 18 pt below it: 153 pt of
        // room on each side.
        {"both sides, Word's gaps", "bothSides",
         "distT=\"0\" distB=\"228600\" distL=\"114300\" distR=\"114300\"", "2971800",
         QRectF(225, 144, 162, 126), true, true},
        // At 300 pt: 228 pt at its left, 96 pt at its right less the gap.
        {"right side, a gap of 36 pt", "right", "distT=\"0\" distB=\"0\" distL=\"0\" distR=\"457200\"",
         "3810000", QRectF(300, 144, 180, 108), false, true},
        {"largest side", "largest", "distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"", "3810000",
         QRectF(300, 144, 144, 108), true, false},
        // At 200 pt: 92 pt at its left less the gap, 196 pt at its right.
        {"left side, a gap of 36 pt", "left", "distT=\"0\" distB=\"0\" distL=\"457200\" distR=\"0\"",
         "2540000", QRectF(164, 144, 180, 108), true, false},
        // At 380 pt: 7 pt right of its gap, narrower than a word.
        {"both sides, no room at the right", "bothSides",
         "distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\"", "4826000", QRectF(371, 144, 162, 108),
         true, false},
    };
    for (const Word &w : words) {
        const QString path = m_fixtures.filePath(QStringLiteral("sides-%1-%2.docx")
                                                     .arg(QString::fromLatin1(w.wrapText), QString::fromLatin1(w.left)));
        writeDocxFixture(path, "<wp:wrapSquare wrapText=\"" + w.wrapText + "\"/>", w.dist, w.left);
        QTest::addRow("docx, %s", w.name) << path << QRectF(w.left.toDouble() / 12700, 144, 144, 108) << w.room
                                          << w.left_ << w.right_;
    }
    // A text box of the same size and place, a Word shape (wps:wsp) with
    // words of its own: the same gaps and sides (LibreOffice's PDF: the
    // lines beside it start at 480.2 and at 387.2 pt).
    const QByteArray textBox =
        "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
        "<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" "
        "cy=\"1371600\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr "
        "val=\"86AFDC\"/></a:solidFill></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>Box</w:t></w:r></w:p>"
        "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>";
    for (const Word &w : {words.at(0), words.at(1)}) {
        const QString path = m_fixtures.filePath(QStringLiteral("box-%1-%2.docx")
                                                     .arg(QString::fromLatin1(w.wrapText), QString::fromLatin1(w.left)));
        writeDocxFixture(path, "<wp:wrapSquare wrapText=\"" + w.wrapText + "\"/>", w.dist, w.left, {}, textBox);
        QTest::addRow("docx text box, %s", w.name) << path << QRectF(w.left.toDouble() / 12700, 144, 144, 108)
                                                   << w.room << w.left_ << w.right_;
    }
}

// A floating object the text wraps round square: on its rows the lines
// stand on the sides the file lets them take, both where each has room,
// and keep the file's gaps from it; a line's box ends where the object's
// room begins, or begins where it ends.
void TestBxWrapsRoundObjects::linesTakeTheSidesAndGapsTheFileGives()
{
    QFETCH(QString, path);
    QFETCH(QRectF, object);
    QFETCH(QRectF, room);
    QFETCH(bool, left);
    QFETCH(bool, right);
    QVERIFY(open(path));
    auto *document = qobject_cast<P *>(m_canvas->textDocument());
    QVERIFY(document);
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(document->documentLayout());
    const QRectF drawn = document->floats.isEmpty() ? firstShapeRect(m_canvas) : layouter->floatRect(0);
    QVERIFY2(std::abs(drawn.x() - object.x()) < 0.05 && std::abs(drawn.y() - object.y()) < 0.05
                 && std::abs(drawn.width() - object.width()) < 0.05
                 && std::abs(drawn.height() - object.height()) < 0.05,
             qPrintable(rectText(drawn)));
    const QTextBlock block = document->find(QStringLiteral("Words flow")).block();
    QVERIFY(block.isValid());
    const QRectF box = layouter->blockBoundingRect(block);
    const qreal slack = 0.05;
    int leftLines = 0, rightLines = 0;
    for (int i = 0; i < block.layout()->lineCount(); ++i) {
        const QTextLine line = block.layout()->lineAt(i);
        const QRectF r(box.x() + line.x(), box.y() + layouter->topMargin() + line.y(), line.width(), line.height());
        if (r.bottom() <= room.top() + slack || r.top() >= room.bottom() - slack)
            continue;
        const QString where = QStringLiteral("line %1 at %2, the room %3").arg(i).arg(rectText(r), rectText(room));
        if (r.right() <= room.left() + slack) {
            QVERIFY2(left && std::abs(r.right() - room.left()) < slack, qPrintable(where));
            ++leftLines;
        } else {
            QVERIFY2(right && std::abs(r.left() - room.right()) < slack, qPrintable(where));
            ++rightLines;
        }
    }
    QVERIFY2((leftLines > 0) == left && (rightLines > 0) == right,
             qPrintable(QStringLiteral("%1 lines left of the object, %2 right of it").arg(leftLines).arg(rightLines)));
}

void TestBxWrapsRoundObjects::linesBeforeThePicturesParagraphWrapToo_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("beside"); // the lines stand beside the picture, else above and below it
    QVERIFY(m_fixtures.isValid());
    // A paragraph of some twenty lines opens the page at 72 pt; the next
    // one holds a picture of 144 x 108 pt placed against the page 1 inch
    // from its left edge and 2 inches from its top, on the rows of the
    // first paragraph's lines.
    const QByteArray opening = "<w:p><w:r><w:t>Opening " + manyWords() + "</w:t></w:r></w:p>";
    const QList<QPair<const char *, QByteArray>> wraps = {
        {"square", "<wp:wrapSquare wrapText=\"bothSides\"/>"}, {"top and bottom", "<wp:wrapTopAndBottom/>"}};
    for (const auto &[name, wrap] : wraps) {
        const QString path = m_fixtures.filePath(QStringLiteral("ahead-%1.docx").arg(QLatin1String(name).first(3)));
        writeDocxFixture(path, wrap, "distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\"", "914400",
                         opening);
        QTest::addRow("docx, %s", name) << path << (QByteArray(name) == "square");
    }
}

// A picture placed against the page higher than its own paragraph: the
// lines of the paragraphs before that one on its page wrap round it too,
// on its right past Word's gap of 9 pt, or above and below it; the picture
// stands where the file puts it.
void TestBxWrapsRoundObjects::linesBeforeThePicturesParagraphWrapToo()
{
    QFETCH(QString, path);
    QFETCH(bool, beside);
    QVERIFY(open(path));
    auto *document = qobject_cast<P *>(m_canvas->textDocument());
    QVERIFY(document);
    QCOMPARE(document->floats.size(), 1);
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(document->documentLayout());
    const QRectF picture(72, 144, 144, 108);
    const QRectF drawn = layouter->floatRect(0);
    QVERIFY2(std::abs(drawn.x() - picture.x()) < 0.05 && std::abs(drawn.y() - picture.y()) < 0.05
                 && std::abs(drawn.width() - picture.width()) < 0.05,
             qPrintable(rectText(drawn)));
    const QTextBlock block = document->find(QStringLiteral("Opening")).block();
    QVERIFY(block.isValid());
    const QRectF box = layouter->blockBoundingRect(block);
    // The picture's own paragraph starts below the picture's top.
    QVERIFY(layouter->blockBoundingRect(block.next()).top() + layouter->topMargin() > picture.top());
    int besideLines = 0;
    for (int i = 0; i < block.layout()->lineCount(); ++i) {
        const QTextLine line = block.layout()->lineAt(i);
        const QRectF r(box.x() + line.x(), box.y() + layouter->topMargin() + line.y(), line.width(), line.height());
        if (r.bottom() <= picture.top() + 0.05 || r.top() >= picture.bottom() - 0.05)
            continue;
        const QString where = QStringLiteral("line %1 at %2, the picture at %3").arg(i).arg(rectText(r), rectText(picture));
        QVERIFY2(beside && std::abs(r.left() - (picture.right() + 9)) < 0.05 && r.right() <= 540.05, qPrintable(where));
        ++besideLines;
    }
    QCOMPARE(besideLines > 0, beside);
}

void TestBxWrapsRoundObjects::bodyStartsBelowATallHeader_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qreal>("bodyTop"); // where the body's first line stands, in points from the page's top
    QVERIFY(m_fixtures.isValid());
    // The header starts 36 pt down; a picture of 144 x 108 pt in it ends
    // 144 pt down, past the top margin of 72 pt: the body starts there
    // (LibreOffice's PDF: the first word's box at 143.75).
    const QByteArray atParagraph = "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset>"
                                   "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0"
                                   "</wp:posOffset></wp:positionV>";
    const QList<std::tuple<const char *, QByteArray, qreal>> rows = {
        {"in the line", "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                        "<wp:extent cx=\"1828800\" cy=\"1371600\"/><wp:docPr id=\"6\" name=\"Picture 6\"/>"
                        "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                        "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"a.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
                        "<pic:blipFill><a:blip r:embed=\"rIdPicture\"/><a:stretch><a:fillRect/></a:stretch>"
                        "</pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" "
                        "cy=\"1371600\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
                        "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>",
         144.0},
        {"floating, top and bottom", "<w:r>" + floatingPicture("<wp:wrapTopAndBottom/>", atParagraph) + "</w:r>",
         144.0},
        // In front of the text it takes no room: the body keeps its margin
        // (LibreOffice: 71.75).
        {"floating, in front of the text", "<w:r>" + floatingPicture("<wp:wrapNone/>", atParagraph) + "</w:r>",
         72.0}};
    for (const auto &[name, header, top] : rows) {
        const QString path = m_fixtures.filePath(QStringLiteral("header-%1.docx").arg(qHash(QByteArray(name))));
        writeDocxWithHeader(path, header, "<w:p><w:r><w:t>First " + manyWords() + "</w:t></w:r></w:p>");
        QTest::addRow("docx, a header picture %s", name) << path << top;
    }
}

// A Word header taller than the top margin leaves room for: the body's
// first line stands below it, not under the header's picture.
void TestBxWrapsRoundObjects::bodyStartsBelowATallHeader()
{
    QFETCH(QString, path);
    QFETCH(qreal, bodyTop);
    QVERIFY(open(path));
    auto *document = qobject_cast<P *>(m_canvas->textDocument());
    QVERIFY(document);
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(document->documentLayout());
    const QTextBlock block = document->find(QStringLiteral("First")).block();
    QVERIFY(block.isValid() && block.layout()->lineCount() > 0);
    const qreal top = layouter->blockBoundingRect(block).y() + layouter->topMargin() + block.layout()->lineAt(0).y();
    QVERIFY2(std::abs(top - bodyTop) < 0.05, qPrintable(QStringLiteral("the body's first line at %1").arg(top)));
}

// Forty lines of exactly 14.4 pt fill the page down to 648 pt; the next
// paragraph holds a picture of 144 x 108 pt placed against its page 1 inch
// from the left and 2 inches from the top, the text above and below it.
// Once the lines above that paragraph go below the picture, the paragraph
// moves to the second page, and the picture with it: the forty lines stand
// on the first page as they would without the picture, the paragraph opens
// the second, and its lines there stand above and below the picture
// (LibreOffice's PDF: the lines' words at 73.05 + 14.4 n on the first page,
// the picture on the second, the paragraph's words at 73.05 there, then
// 130.65 and 253.05).
void TestBxWrapsRoundObjects::wrapGoesWhereThePicturesParagraphGoes()
{
    const QByteArray exact = "<w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"288\" "
                             "w:lineRule=\"exact\"/></w:pPr>";
    QByteArray opening;
    for (int i = 0; i < 40; ++i)
        opening += "<w:p>" + exact + "<w:r><w:t>Line " + QByteArray::number(i) + "</w:t></w:r></w:p>";
    const QByteArray place = "<wp:positionH relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset>"
                             "</wp:positionH><wp:positionV relativeFrom=\"page\"><wp:posOffset>1828800"
                             "</wp:posOffset></wp:positionV>";
    const QString path = m_fixtures.filePath(QStringLiteral("moved-paragraph.docx"));
    DocxTest::writeFixture(
        path,
        opening + "<w:p>" + exact + "<w:r>" + floatingPicture("<wp:wrapTopAndBottom/>", place)
            + "</w:r><w:r><w:t>Anchor " + manyWords()
            + "</w:t></w:r></w:p><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" "
              "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" "
              "w:gutter=\"0\"/></w:sectPr>",
        {{QStringLiteral("word/media/a.png"), pngBytes(Qt::darkBlue, QSize(80, 60))}},
        {DocxTest::rel("rIdPicture", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image",
                       "media/a.png")});
    QVERIFY(open(path));
    auto *document = qobject_cast<P *>(m_canvas->textDocument());
    QVERIFY(document);
    QCOMPARE(document->floats.size(), 1);
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(document->documentLayout());
    const QTextBlock block = document->find(QStringLiteral("Anchor")).block();
    QVERIFY(block.isValid());
    const QRectF box = layouter->blockBoundingRect(block);
    const qreal pageHeight = 792;
    const qreal paragraphTop = box.y() + layouter->topMargin() + block.layout()->lineAt(0).y();
    QVERIFY2(std::abs(paragraphTop - (pageHeight + 72)) < 0.05,
             qPrintable(QStringLiteral("the paragraph at %1").arg(paragraphTop)));
    for (int i = 0; i < 40; ++i) {
        const QTextBlock line = document->find(QStringLiteral("Line %1").arg(i)).block();
        QVERIFY(line.isValid() && line.layout()->lineCount() == 1);
        const qreal top = layouter->blockBoundingRect(line).y() + layouter->topMargin() + line.layout()->lineAt(0).y();
        QVERIFY2(std::abs(top - (72 + 14.4 * i)) < 0.05, qPrintable(QStringLiteral("line %1 at %2").arg(i).arg(top)));
    }
    const QRectF picture(72, pageHeight + 144, 144, 108);
    const QRectF drawn = layouter->floatRect(0);
    QVERIFY2(std::abs(drawn.x() - picture.x()) < 0.05 && std::abs(drawn.y() - picture.y()) < 0.05,
             qPrintable(rectText(drawn)));
    int below = 0;
    for (int i = 0; i < block.layout()->lineCount(); ++i) {
        const QTextLine line = block.layout()->lineAt(i);
        const QRectF r(box.x() + line.x(), box.y() + layouter->topMargin() + line.y(), line.width(), line.height());
        QVERIFY2(r.bottom() <= picture.top() + 0.05 || r.top() >= picture.bottom() - 0.05,
                 qPrintable(QStringLiteral("line %1 at %2, the picture at %3").arg(i).arg(rectText(r), rectText(picture))));
        below += r.top() >= picture.bottom() - 0.05 && r.top() < 2 * pageHeight;
    }
    QVERIFY(below > 0);
}

QTEST_MAIN(TestBxWrapsRoundObjects)
#include "tst_bxwrapsroundobjects.moc"
