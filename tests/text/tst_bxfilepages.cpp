// Pages of small files written here, one per format: what the file says is
// what the page shows, checked on the laid-out lines and cells and on the
// text of the exported PDF.

#include "bxhwpxfixture.h"
#include "bxlibreoffice.h"
#include "bxzipparts.h"
#include "bxmetafilefixture.h"
#include "bxpng.h"
#include "doc/bxdocument.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"
#include "package/bxzip.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxpagestory_p.h"
#include "text/bxtextlayouter.h"
#include "text/bxtextlayouter_p.h"

#include <QDir>
#include <QMap>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>

using namespace brixo::Doc;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

BxTextLayouter *layouterOf(QTextDocument *doc)
{
    return qobject_cast<BxTextLayouter *>(doc->documentLayout());
}

// Every page of the laid-out document drawn into a PDF file.
bool exportPdf(QTextDocument *doc, const QString &path)
{
    BxTextLayouter *layouter = layouterOf(doc);
    if (!layouter)
        return false;
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(layouter->pageWidth(), layouter->pageHeight()), QPageSize::Point,
                                 QStringLiteral("page"), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const qreal s = writer.width() / layouter->pageWidth();
    for (int i = 0; i < qMax(1, layouter->pageCount()); ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.scale(s, s);
        layouter->drawPage(&painter, i);
        painter.restore();
    }
    return painter.end();
}

// The PDF's text as poppler's pdftotext reads it, in reading order.
QString pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                         QStringLiteral("-")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every word of the PDF (of its page `page` from 1 only, if given) with its
// box, in points from its page's top left, as pdftotext's bounding-box
// output gives them, in its order.
QList<QPair<QString, QRectF>> pdfWords(const QString &path, int page = 0)
{
    QList<QPair<QString, QRectF>> words;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QStringList arguments = {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    QProcess process;
    process.start(tool, arguments << path << QStringLiteral("-"));
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return words;
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression wordRe(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = wordRe.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The box of the first word of the PDF's first page that reads `word`, in
// points from the page's top left, as pdftotext's bounding-box output gives it.
QRectF pdfWordBox(const QString &path, const QString &word)
{
    for (const auto &found : pdfWords(path)) {
        if (found.first == word)
            return found.second;
    }
    return QRectF();
}

#define REQUIRE_PDFTOTEXT()                                                                         \
    do {                                                                                            \
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())                  \
            QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");           \
    } while (false)

#define REQUIRE_PDFTOPPM()                                                                          \
    do {                                                                                            \
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())                   \
            QFAIL("pdftoppm is missing: scripts/install-deps.sh installs poppler-utils");            \
    } while (false)

const char *const WordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A DOCX package folder: one numbering definition of three decimal levels
// with the given level texts, and one paragraph per entry of `levels`
// (its list level), each with the text "H" and its level from 1.
// A DOCX package of a numbering part and a body, both given as the XML
// inside their root elements, with the styles and settings given, and a
// header when given (its part's content), referred to as "rId4".
void writeDocxPackage(const QString &root, const QByteArray &numberingXml, const QByteArray &bodyXml,
                      const QByteArray &stylesXml = QByteArray(), const QByteArray &settingsXml = QByteArray(),
                      const QByteArray &headerXml = QByteArray())
{
    const QByteArray numbering = QByteArray("<w:numbering xmlns:w=\"") + WordNs + "\">" + numberingXml
                                 + "</w:numbering>";
    const QByteArray body = QByteArray("<w:document xmlns:w=\"") + WordNs
                            + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                              "<w:body>" + bodyXml + "</w:body></w:document>";
    QVERIFY(writeFile(root + QStringLiteral("/[Content_Types].xml"),
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                      "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
                      "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                      "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
                          + (headerXml.isEmpty() ? QByteArray()
                                                 : QByteArray("<Override PartName=\"/word/header1.xml\" "
                                                              "ContentType=\"application/vnd.openxmlformats-"
                                                              "officedocument.wordprocessingml.header+xml\"/>"))
                          + "</Types>"));
    QVERIFY(writeFile(root + QStringLiteral("/_rels/.rels"),
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"));
    QVERIFY(writeFile(root + QStringLiteral("/word/_rels/document.xml.rels"),
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/numbering\" Target=\"numbering.xml\"/>"
                      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/styles\" Target=\"styles.xml\"/>"
                      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/settings\" Target=\"settings.xml\"/>"
                          + (headerXml.isEmpty() ? QByteArray()
                                                 : QByteArray("<Relationship Id=\"rId4\" Type=\"http://schemas."
                                                              "openxmlformats.org/officeDocument/2006/relationships/"
                                                              "header\" Target=\"header1.xml\"/>"))
                          + "</Relationships>"));
    if (!headerXml.isEmpty())
        QVERIFY(writeFile(root + QStringLiteral("/word/header1.xml"),
                          QByteArray("<w:hdr xmlns:w=\"") + WordNs + "\">" + headerXml + "</w:hdr>"));
    QVERIFY(writeFile(root + QStringLiteral("/word/numbering.xml"), numbering));
    QVERIFY(writeFile(root + QStringLiteral("/word/styles.xml"), QByteArray("<w:styles xmlns:w=\"") + WordNs + "\">"
                                                                     + stylesXml + "</w:styles>"));
    QVERIFY(writeFile(root + QStringLiteral("/word/settings.xml"), QByteArray("<w:settings xmlns:w=\"") + WordNs
                                                                       + "\">" + settingsXml + "</w:settings>"));
    QVERIFY(writeFile(root + QStringLiteral("/word/document.xml"), body));
}

void writeDocxList(const QString &root, const QStringList &levelTexts, const QList<int> &levels)
{
    QByteArray numbering = "<w:abstractNum w:abstractNumId=\"0\">";
    for (int i = 0; i < levelTexts.size(); ++i) {
        numbering += "<w:lvl w:ilvl=\"" + QByteArray::number(i) + "\"><w:start w:val=\"1\"/>"
                     "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"" + levelTexts.at(i).toUtf8()
                     + "\"/></w:lvl>";
    }
    numbering += "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
    QByteArray body;
    for (int level : levels) {
        body += "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray::number(level)
                + "\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>H" + QByteArray::number(level + 1)
                + "</w:t></w:r></w:p>";
    }
    writeDocxPackage(root, numbering, body);
}

// Body paragraphs from short forms: "numId/ilvl text" is a list paragraph,
// anything else a paragraph of plain text.
QByteArray docxParagraphs(const QStringList &paragraphs)
{
    static const QRegularExpression listed(QStringLiteral("^(\\d+)/(\\d+) (.*)$"));
    QByteArray body;
    for (const QString &p : paragraphs) {
        const QRegularExpressionMatch m = listed.match(p);
        body += "<w:p>";
        if (m.hasMatch()) {
            body += "<w:pPr><w:numPr><w:ilvl w:val=\"" + m.captured(2).toUtf8() + "\"/><w:numId w:val=\""
                    + m.captured(1).toUtf8() + "\"/></w:numPr></w:pPr>";
        }
        body += "<w:r><w:t>" + (m.hasMatch() ? m.captured(3) : p).toUtf8() + "</w:t></w:r></w:p>";
    }
    return body;
}

// An abstract numbering definition of decimal levels with the given level
// texts, each level starting at `start`.
QByteArray docxAbstractNum(int id, const QStringList &levelTexts, int start = 1)
{
    QByteArray xml = "<w:abstractNum w:abstractNumId=\"" + QByteArray::number(id) + "\">";
    for (int i = 0; i < levelTexts.size(); ++i) {
        xml += "<w:lvl w:ilvl=\"" + QByteArray::number(i) + "\"><w:start w:val=\"" + QByteArray::number(start)
               + "\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"" + levelTexts.at(i).toUtf8()
               + "\"/></w:lvl>";
    }
    return xml + "</w:abstractNum>";
}

// The non-empty lines of a text, white space at both ends and runs of
// spaces inside reduced to one space.
QStringList textLines(const QString &text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.simplified();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// An HWPX package of one section holding a table of one row: a narrow label
// cell whose paragraph has a hanging first line (paragraph shape 1: left
// margin `left`, first-line indent `intent`, in HWP units of 1/100 pt), and
// a wide cell of plain text.
// The line record the authoring program keeps with each paragraph.
const QByteArray LineSegments =
    "<hp:linesegarray><hp:lineseg textpos=\"0\" vertpos=\"0\" vertsize=\"1000\" textheight=\"1000\" "
    "baseline=\"850\" spacing=\"600\" horzpos=\"0\" horzsize=\"4980\" flags=\"393216\"/></hp:linesegarray>";

QString writeHwpxLabelTable(const QString &dir, const QByteArray &label, int intent, int left,
                            const QByteArray &lineWrap)
{
    const QString root = dir + QStringLiteral("/pkg");
    auto margin = [](int intentValue, int leftValue) {
        return "<hh:margin><hc:intent value=\"" + QByteArray::number(intentValue)
               + "\" unit=\"HWPUNIT\"/><hc:left value=\"" + QByteArray::number(leftValue)
               + "\" unit=\"HWPUNIT\"/><hc:right value=\"0\" unit=\"HWPUNIT\"/>"
                 "<hc:prev value=\"0\" unit=\"HWPUNIT\"/><hc:next value=\"0\" unit=\"HWPUNIT\"/></hh:margin>";
    };
    const QByteArray head =
        "<hh:head xmlns:hh=\"http://www.hancom.co.kr/hwpml/2011/head\" "
        "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\"><hh:refList>"
        "<hh:charProperties><hh:charPr id=\"0\" height=\"1000\"/>"
        "<hh:charPr id=\"1\" height=\"1000\"><hh:bold/></hh:charPr></hh:charProperties>"
        "<hh:paraProperties><hh:paraPr id=\"0\"><hh:align horizontal=\"LEFT\" vertical=\"BASELINE\"/>"
        + margin(0, 0)
        + "<hh:lineSpacing type=\"PERCENT\" value=\"160\" unit=\"HWPUNIT\"/></hh:paraPr>"
          "<hh:paraPr id=\"1\"><hh:align horizontal=\"LEFT\" vertical=\"BASELINE\"/>"
          "<hh:breakSetting breakLatinWord=\"KEEP_WORD\" breakNonLatinWord=\"KEEP_WORD\" widowOrphan=\"0\" "
          "keepWithNext=\"0\" keepLines=\"0\" pageBreakBefore=\"0\" lineWrap=\""
        + lineWrap + "\"/>" + margin(intent, left)
        + "<hh:lineSpacing type=\"PERCENT\" value=\"160\" unit=\"HWPUNIT\"/></hh:paraPr>"
          "</hh:paraProperties></hh:refList></hh:head>";
    auto cell = [](int column, int width, const QByteArray &paraShape, const QByteArray &text) {
        return "<hp:tc><hp:subList vertAlign=\"CENTER\"><hp:p paraPrIDRef=\"" + paraShape
               + "\"><hp:run charPrIDRef=\"" + paraShape + "\"><hp:t>" + text + "</hp:t></hp:run>" + LineSegments
               + "</hp:p></hp:subList>"
               "<hp:cellAddr colAddr=\"" + QByteArray::number(column) + "\" rowAddr=\"0\"/>"
               "<hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/><hp:cellSz width=\"" + QByteArray::number(width)
               + "\" height=\"2000\"/><hp:cellMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/></hp:tc>";
    };
    const QByteArray section =
        "<hs:sec xmlns:hs=\"http://www.hancom.co.kr/hwpml/2011/section\" "
        "xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
        "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\">"
        "<hp:p paraPrIDRef=\"0\"><hp:run charPrIDRef=\"0\"><hp:tbl rowCnt=\"1\" colCnt=\"2\" cellSpacing=\"0\">"
        "<hp:sz width=\"30000\" height=\"2000\"/><hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/>"
        "<hp:tr>" + cell(0, 6000, "1", label) + cell(1, 24000, "0", "Value")
        + "</hp:tr></hp:tbl></hp:run>" + LineSegments + "</hp:p></hs:sec>";
    if (!writeFile(root + QStringLiteral("/mimetype"), "application/hwp+zip")
        || !writeFile(root + QStringLiteral("/Contents/header.xml"), head)
        || !writeFile(root + QStringLiteral("/Contents/section0.xml"), section))
        return QString();
    const QString zip = dir + QStringLiteral("/label.hwpx");
    return createZip(root, zip) ? zip : QString();
}

// An HWPX package of one section of paragraphs given in short forms:
// "outline L text" is an outline heading of level L (from 0), "number L text"
// a paragraph of numbering 2 at level L, anything else plain text. The
// section's outline numbering is numbering 1. Both numberings' levels have
// the texts given, in the OWPML form ("^1.^2.").
QString writeHwpxHeadings(const QString &dir, const QStringList &outlineTexts, const QStringList &numberTexts,
                          const QStringList &paragraphs)
{
    const QString root = dir + QStringLiteral("/pkg");
    auto numbering = [](int id, const QStringList &texts) {
        QByteArray xml = "<hh:numbering id=\"" + QByteArray::number(id) + "\" start=\"0\">";
        for (int i = 0; i < texts.size(); ++i) {
            xml += "<hh:paraHead start=\"1\" level=\"" + QByteArray::number(i + 1)
                   + "\" align=\"LEFT\" useInstWidth=\"1\" autoIndent=\"1\" widthAdjust=\"0\" "
                     "textOffsetType=\"PERCENT\" textOffset=\"50\" numFormat=\"DIGIT\" "
                     "charPrIDRef=\"4294967295\" checkable=\"0\">" + texts.at(i).toUtf8() + "</hh:paraHead>";
        }
        return xml + "</hh:numbering>";
    };
    // Paragraph shapes: 0 plain, 1 + L outline level L, 11 + L numbering 2 at level L.
    QByteArray shapes = "<hh:paraPr id=\"0\"><hh:align horizontal=\"LEFT\" vertical=\"BASELINE\"/></hh:paraPr>";
    for (int level = 0; level < 3; ++level) {
        shapes += "<hh:paraPr id=\"" + QByteArray::number(1 + level) + "\"><hh:align horizontal=\"LEFT\" "
                  "vertical=\"BASELINE\"/><hh:heading type=\"OUTLINE\" idRef=\"0\" level=\""
                  + QByteArray::number(level) + "\"/></hh:paraPr>";
        shapes += "<hh:paraPr id=\"" + QByteArray::number(11 + level) + "\"><hh:align horizontal=\"LEFT\" "
                  "vertical=\"BASELINE\"/><hh:heading type=\"NUMBER\" idRef=\"2\" level=\""
                  + QByteArray::number(level) + "\"/></hh:paraPr>";
    }
    const QByteArray head =
        "<hh:head xmlns:hh=\"http://www.hancom.co.kr/hwpml/2011/head\" "
        "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\"><hh:refList>"
        "<hh:charProperties><hh:charPr id=\"0\" height=\"1000\"/></hh:charProperties>"
        "<hh:numberings itemCnt=\"2\">" + numbering(1, outlineTexts) + numbering(2, numberTexts)
        + "</hh:numberings><hh:paraProperties>" + shapes + "</hh:paraProperties></hh:refList></hh:head>";
    static const QRegularExpression shortForm(QStringLiteral("^(outline|number) (\\d) (.*)$"));
    QByteArray body;
    bool first = true;
    for (const QString &p : paragraphs) {
        const QRegularExpressionMatch m = shortForm.match(p);
        int shape = 0;
        if (m.hasMatch())
            shape = (m.captured(1) == u"outline" ? 1 : 11) + m.captured(2).toInt();
        body += "<hp:p paraPrIDRef=\"" + QByteArray::number(shape) + "\"><hp:run charPrIDRef=\"0\">";
        if (first)
            body += "<hp:secPr outlineShapeIDRef=\"1\"/>";
        first = false;
        body += "<hp:t>" + (m.hasMatch() ? m.captured(3) : p).toUtf8() + "</hp:t></hp:run></hp:p>";
    }
    const QByteArray section = "<hs:sec xmlns:hs=\"http://www.hancom.co.kr/hwpml/2011/section\" "
                               "xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
                               "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\">" + body + "</hs:sec>";
    if (!writeFile(root + QStringLiteral("/mimetype"), "application/hwp+zip")
        || !writeFile(root + QStringLiteral("/Contents/header.xml"), head)
        || !writeFile(root + QStringLiteral("/Contents/section0.xml"), section))
        return QString();
    const QString zip = dir + QStringLiteral("/headings.hwpx");
    return createZip(root, zip) ? zip : QString();
}

// The text lines of a model's pages as exported to PDF.
QStringList pageLines(const BxDocument &model, const QString &pdf)
{
    auto doc = buildExtendedDocument(model);
    if (!exportPdf(doc.get(), pdf))
        return {QStringLiteral("export failed")};
    return textLines(pdfText(pdf));
}

// An HWPX package of our own with the head part given and one paragraph of
// paragraph shape 0 holding `text` on an A4 page, read back.
std::optional<BxDocument> openOneParagraphHwpx(const QString &dir, const QByteArray &header, const QString &text,
                                               QString *error, const QByteArray &lineRecord = QByteArray())
{
    using namespace BxHwpxFixture;
    const QByteArray section = fixtureBareSection(fixtureParagraph(
        "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + "<hp:t>" + text.toUtf8() + "</hp:t></hp:run>"
            + lineRecord, 0));
    const QString path = dir + QStringLiteral("/one.hwpx");
    if (!packFixture(path, {section}, {}, header)) {
        *error = QStringLiteral("the package was not written");
        return std::nullopt;
    }
    brixo::Hwpx::BxHwpxParser parser;
    std::optional<BxDocument> model = parser.open(path);
    if (!model)
        *error = parser.lastError();
    return model;
}


// A DOCX package of a body (the XML inside w:body, before the section's
// Letter page with one-inch margins), with the media parts and their
// image relationships ("rIdPic0", "rIdPic1", ... in the order given).
// With a header or footer when given: the paragraphs of the part.
void writeDocxBody(const QString &root, const QByteArray &body, const QList<QPair<QString, QByteArray>> &media = {},
                   const QByteArray &header = QByteArray(), const QByteArray &footer = QByteArray())
{
    QByteArray rels;
    QByteArray headerReference;
    QByteArray headerType;
    const QByteArray storyNamespaces = QByteArray("xmlns:w=\"") + WordNs
                                       + "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
                                         "wordprocessingDrawing\" xmlns:mc=\"http://schemas.openxmlformats.org/"
                                         "markup-compatibility/2006\" xmlns:v=\"urn:schemas-microsoft-com:vml\" "
                                         "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                                         "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"";
    for (const bool isHeader : {true, false}) {
        const QByteArray &story = isHeader ? header : footer;
        if (story.isEmpty())
            continue;
        const QByteArray kind = isHeader ? "header" : "footer";
        rels += "<Relationship Id=\"rId" + kind + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/" + kind + "\" Target=\"" + kind + "1.xml\"/>";
        headerReference += "<w:" + kind + "Reference w:type=\"default\" r:id=\"rId" + kind + "\"/>";
        headerType += "<Override PartName=\"/word/" + kind + "1.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml." + kind + "+xml\"/>";
        const QByteArray element = isHeader ? "hdr" : "ftr";
        QVERIFY(writeFile(root + QStringLiteral("/word/") + QString::fromLatin1(kind) + QStringLiteral("1.xml"),
                          "<w:" + element + " " + storyNamespaces + ">" + story + "</w:" + element + ">"));
    }
    for (qsizetype i = 0; i < media.size(); ++i) {
        const QByteArray name = "media/picture" + QByteArray::number(i) + "." + media.at(i).first.toLatin1();
        rels += "<Relationship Id=\"rIdPic" + QByteArray::number(i) + "\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/image\" Target=\"" + name + "\"/>";
        QVERIFY(writeFile(root + QStringLiteral("/word/") + QString::fromLatin1(name), media.at(i).second));
    }
    QVERIFY(writeFile(root + QStringLiteral("/[Content_Types].xml"),
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                      "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>"
                      "<Default Extension=\"wmf\" ContentType=\"image/x-wmf\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>" + headerType
                          + "</Types>"));
    QVERIFY(writeFile(root + QStringLiteral("/_rels/.rels"),
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"));
    QVERIFY(writeFile(root + QStringLiteral("/word/_rels/document.xml.rels"),
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rels
                          + "</Relationships>"));
    QVERIFY(writeFile(root + QStringLiteral("/word/document.xml"),
                      QByteArray("<w:document xmlns:w=\"") + WordNs
                          + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                            "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                            "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                            "xmlns:w10=\"urn:schemas-microsoft-com:office:word\" "
                            "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                            "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
                            "<w:body>" + body
                          + "<w:sectPr>" + headerReference
                          + "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                            "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
                            "</w:sectPr></w:body></w:document>"));
}

// A DOCX package whose one paragraph holds the pictures in line, each one
// inch square (914400 EMU), on a Letter page with one-inch margins.
void writeDocxPictures(const QString &root, const QList<QPair<QString, QByteArray>> &pictures)
{
    QByteArray runs;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        runs += "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                "<wp:extent cx=\"914400\" cy=\"914400\"/><wp:docPr id=\"" + QByteArray::number(i + 1)
                + "\" name=\"Picture " + QByteArray::number(i + 1) + "\"/>"
                "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
                "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"p\"/><pic:cNvPicPr/></pic:nvPicPr>"
                "<pic:blipFill><a:blip r:embed=\"rIdPic" + QByteArray::number(i) + "\"/><a:stretch><a:fillRect/>"
                "</a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" "
                "cy=\"914400\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
    }
    writeDocxBody(root, "<w:p>" + runs + "</w:p>", pictures);
}

// The first page of a PDF as poppler draws it, at 72 dpi: a pixel a point.
QImage pdfFirstPage(const QString &pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return QImage();
    QProcess process;
    process.start(tool, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), pdf, pdf});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QImage();
    return QImage(pdf + QStringLiteral(".png"));
}

bool nearColour(QRgb pixel, const QColor &colour, int tolerance = 24)
{
    return qAbs(qRed(pixel) - colour.red()) < tolerance && qAbs(qGreen(pixel) - colour.green()) < tolerance
           && qAbs(qBlue(pixel) - colour.blue()) < tolerance;
}

// The first page of a laid-out document as drawn on screen and as the
// exported PDF shows it, each a pixel a point: what a test sees on both.
QList<QImage> firstPageDrawings(QTextDocument *doc, const QString &pdf)
{
    BxTextLayouter *layouter = layouterOf(doc);
    if (!layouter)
        return {};
    QImage screen(qRound(layouter->pageWidth()), qRound(layouter->pageHeight()), QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        layouter->drawPage(&painter, 0);
    }
    if (!exportPdf(doc, pdf))
        return {};
    const QImage printed = pdfFirstPage(pdf);
    if (printed.isNull())
        return {};
    return {screen, printed};
}

// How many pixels of `page` in `box` (points) are of the colour.
int pixelsOf(const QImage &page, const QRectF &box, const QColor &colour)
{
    const QRect pixels = box.toAlignedRect() & page.rect();
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += nearColour(page.pixel(x, y), colour) ? 1 : 0;
    return count;
}

// A DOCX package of a table in the style "Parts" the styles define, of
// three grid columns 100 pt wide, with the look and rows given, after the
// paragraphs given, on an A4 page with one-inch margins; read.
// In the page's header instead of the body where `inHeader` says so.
std::optional<BxDocument> readStyledDocxTable(const QString &root, const QByteArray &styles, const QByteArray &look,
                                              const QByteArray &rows, const QByteArray &before = QByteArray(),
                                              bool inHeader = false)
{
    const QByteArray table =
        before + "<w:tbl><w:tblPr><w:tblStyle w:val=\"Parts\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>" + look
        + "</w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"
          "</w:tblGrid>" + rows + "</w:tbl><w:p/>";
    const QByteArray body =
        (inHeader ? QByteArray("<w:p><w:r><w:t>Body</w:t></w:r></w:p>") : table)
        + "<w:sectPr>" + (inHeader ? QByteArray("<w:headerReference w:type=\"default\" r:id=\"rId4\"/>") : QByteArray())
        + "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
          "w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>";
    writeDocxPackage(root, QByteArray(), body, styles, QByteArray(), inHeader ? table : QByteArray());
    return brixo::Docx::BxDocxParser().parseFromDir(root);
}

// A body of the word "Shaded" in a run of the properties given, the
// shading standing on the run, its paragraph or the one cell (3000 twips
// wide) of a table around it as `where` ("run", "paragraph", "cell") says.
QByteArray shadedDocxBody(const QByteArray &where, const QByteArray &shading, const QByteArray &runProperties)
{
    const QByteArray run = "<w:r><w:rPr>" + runProperties + (where == "run" ? shading : QByteArray())
                           + "</w:rPr><w:t>Shaded</w:t></w:r>";
    const QByteArray paragraph =
        "<w:p><w:pPr>" + (where == "paragraph" ? shading : QByteArray()) + "</w:pPr>" + run + "</w:p>";
    if (where != "cell")
        return paragraph;
    return "<w:tbl><w:tblPr><w:tblW w:w=\"3000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/>"
           "</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/>" + shading + "</w:tcPr>"
           + paragraph + "</w:tc></w:tr></w:tbl><w:p/>";
}

// The word "Shaded" of shadedDocxBody, bold in Liberation Sans at 20 pt with
// the run properties given, read, drawn on screen and in the PDF, and its
// box in the PDF; no drawings when it cannot be read or found.
QList<QImage> drawnShadedWord(const QTemporaryDir &dir, const QByteArray &where, const QByteArray &shading,
                              const QByteArray &runProperties, QRectF *word)
{
    const QByteArray face = "<w:rFonts w:ascii=\"Liberation Sans\" w:hAnsi=\"Liberation Sans\"/><w:b/><w:sz w:val=\"40\"/>";
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxBody(root, shadedDocxBody(where, shading, face + runProperties));
    const std::optional<BxDocument> model = brixo::Docx::BxDocxParser().parseFromDir(root);
    if (!model)
        return {};
    auto doc = buildExtendedDocument(*model);
    const QString pdf = dir.filePath(QStringLiteral("shading.pdf"));
    const QList<QImage> pages = firstPageDrawings(doc.get(), pdf);
    *word = pdfWordBox(pdf, QStringLiteral("Shaded"));
    return word->isEmpty() ? QList<QImage>() : pages;
}

QTextTable *firstTable(QTextDocument *doc)
{
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    }
    return nullptr;
}

// The document saved as the format of the file name's suffix (docx, hwpx,
// odt or rtf) and read back; nothing when the save or the read fails.
std::optional<BxDocument> savedAndReadBack(const BxDocument &document, const QString &path)
{
    const QString format = QFileInfo(path).suffix();
    if (format == u"docx") {
        if (!brixo::Docx::BxDocxWriter().write(document, path))
            return std::nullopt;
        return brixo::Docx::BxDocxParser().open(path);
    }
    if (format == u"hwpx") {
        if (!brixo::Hwpx::BxHwpxWriter().write(document, path))
            return std::nullopt;
        return brixo::Hwpx::BxHwpxParser().open(path);
    }
    if (format == u"odt") {
        if (!brixo::Odt::BxOdtWriter().write(document, path))
            return std::nullopt;
        return brixo::Odt::BxOdtParser().open(path);
    }
    if (format == u"rtf") {
        if (!brixo::Rtf::BxRtfWriter().write(document, path))
            return std::nullopt;
        return brixo::Rtf::BxRtfParser().open(path);
    }
    return std::nullopt;
}

// A DOCX package on an A4 page with one-inch margins: a "Heading"
// paragraph, a one-column table of `rows` in `tableStyle` (none when empty)
// and the paragraph `after`, read and laid out; null when it cannot be read.
std::unique_ptr<BxExtendedDocument> laidOutDocxTable(const QString &root, const QByteArray &styles,
                                                     const QByteArray &tableStyle, const QByteArray &rows,
                                                     const QByteArray &after)
{
    const QByteArray body =
        "<w:p><w:r><w:t>Heading</w:t></w:r></w:p><w:tbl><w:tblPr>"
        + (tableStyle.isEmpty() ? QByteArray() : "<w:tblStyle w:val=\"" + tableStyle + "\"/>")
        + "<w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/></w:tblGrid>" + rows
        + "</w:tbl>" + after + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
          "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
          "</w:sectPr>";
    writeDocxPackage(root, QByteArray(), body, styles);
    const std::optional<BxDocument> model = brixo::Docx::BxDocxParser().parseFromDir(root);
    return model ? buildExtendedDocument(*model) : nullptr;
}

// The header or footer of the model's first section drawn on a Letter page
// into a PDF, as the page draws it: from the header's edge half an inch
// below the page's top, or up to the footer's half an inch above its bottom.
bool exportPageStory(const BxDocument &model, bool header, const QString &pdf)
{
    if (model.sectionCount() == 0)
        return false;
    const BxSection &section = *model.section(0);
    const auto &blocks = header ? section.header : section.footer;
    if (blocks.empty())
        return false;
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point, QStringLiteral("page"), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.scale(writer.width() / 612.0, writer.width() / 612.0);
    BxPageStoryPlace place;
    place.page = QRectF(0, 0, 612, 792);
    place.edge = header ? 36 : 792 - 36;
    place.header = header;
    paintPageStory(&painter, model, section, blocks, place, QStringLiteral("1"), QStringLiteral("1"));
    return painter.end();
}

// A run holding a floating text box (DrawingML, no lines, no insets) of
// `size` points at offsets (points) from what `from` names, with `words`
// inside, filled with `fill` (RRGGBB) when given, behind the text or not.
QByteArray anchoredTextBox(const QByteArray &from, QPointF offset, QSizeF size, const QByteArray &words,
                           const QByteArray &fill = QByteArray(), bool behind = false)
{
    static int id = 0;
    const QByteArray cx = QByteArray::number(qRound64(size.width() * 12700));
    const QByteArray cy = QByteArray::number(qRound64(size.height() * 12700));
    return "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
           "relativeHeight=\"1\" behindDoc=\"" + QByteArray(behind ? "1" : "0") + "\" locked=\"0\" layoutInCell=\"1\" "
           "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"" + from + "\"><wp:posOffset>"
           + QByteArray::number(qRound64(offset.x() * 12700)) + "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\""
           + from + "\"><wp:posOffset>" + QByteArray::number(qRound64(offset.y() * 12700))
           + "</wp:posOffset></wp:positionV><wp:extent cx=\"" + cx + "\" cy=\"" + cy
           + "\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/><wp:docPr id=\""
           + QByteArray::number(++id) + "\" name=\"Box\"/><wp:cNvGraphicFramePr/><a:graphic xmlns:a=\""
           "http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData uri=\"http://schemas.microsoft.com/"
           "office/word/2010/wordprocessingShape\"><wps:wsp xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/"
           "wordprocessingShape\"><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx
           + "\" cy=\"" + cy + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
           + (fill.isEmpty() ? QByteArray("<a:noFill/>") : "<a:solidFill><a:srgbClr val=\"" + fill + "\"/></a:solidFill>")
           + "<a:ln><a:noFill/></a:ln></wps:spPr>"
           + (words.isEmpty() ? QByteArray()
                              : "<wps:txbx><w:txbxContent><w:p><w:r><w:t>" + words
                                    + "</w:t></w:r></w:p></w:txbxContent></wps:txbx>")
           + "<wps:bodyPr lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" anchor=\"t\"><a:noAutofit/></wps:bodyPr></wps:wsp>"
             "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
}

} // namespace

class TestFilePages : public QObject
{
    Q_OBJECT
private slots:
    void docxNumbersFollowTheLevelTexts_data();
    void docxNumbersFollowTheLevelTexts();
    void docxListsCountOnAcrossTheirText_data();
    void docxListsCountOnAcrossTheirText();
    void docxHeadingStylesCarryTheirList();
    void hwpxHeadingsCountOnAcrossText_data();
    void hwpxHeadingsCountOnAcrossText();
    void odtHeadingsAndListsCountOnAcrossText_data();
    void odtHeadingsAndListsCountOnAcrossText();
    void docxListMarksSurviveSaving_data();
    void docxListMarksSurviveSaving();
    void hwpxHangingLabelKeepsItsLetters_data();
    void hwpxHangingLabelKeepsItsLetters();
    void rtfNestedTableStandsBelowTheOuterText();
    void docxOfficeFaceBreaksLinesAsItsTwin_data();
    void docxOfficeFaceBreaksLinesAsItsTwin();
    void hwpxSymbolFontBulletsShowTheirShapes_data();
    void hwpxSymbolFontBulletsShowTheirShapes();
    void docxMetafilePicturesAreDrawn_data();
    void docxMetafilePicturesAreDrawn();
    void rubyReadingStandsOverItsBase_data();
    void rubyReadingStandsOverItsBase();
    void pdfTextReadsAsTheCharactersDrawn_data();
    void pdfTextReadsAsTheCharactersDrawn();
    void docxVmlDrawingsAreDrawn_data();
    void docxVmlDrawingsAreDrawn();
    void docxDrawingShapesAreDrawn_data();
    void docxDrawingShapesAreDrawn();
    void docxRoundedCornersAreDrawn_data();
    void docxRoundedCornersAreDrawn();
    void docxVmlGroupMembersStandInItsSpace_data();
    void docxVmlGroupMembersStandInItsSpace();
    void hwpxColumnsStandWhereTheFileSetsThem_data();
    void hwpxColumnsStandWhereTheFileSetsThem();
    void hwpxColumnBreakIsKeptInOtherFormats_data();
    void hwpxColumnBreakIsKeptInOtherFormats();
    void hwpxTablesStandInTheirColumns_data();
    void hwpxTablesStandInTheirColumns();
    void hwpxTablesAgainstThePageStandWhereTheFileSays_data();
    void hwpxTablesAgainstThePageStandWhereTheFileSays();
    void hwpxCaptionsOfFloatingShapesStandOnTheirSide_data();
    void hwpxCaptionsOfFloatingShapesStandOnTheirSide();
    void hwpxRowsOnlyMergedCellsCoverTakeTheirHeight();
    void hwpxObjectsSetAsCharactersStandInTheirLine_data();
    void hwpxObjectsSetAsCharactersStandInTheirLine();
    void docxTableTakesItsStylesCellMargins_data();
    void docxTableTakesItsStylesCellMargins();
    void hwpxDistributedLinesReachBothEdges_data();
    void hwpxDistributedLinesReachBothEdges();
    void hwpxCellLinesOfEveryTypeAreDrawn_data();
    void hwpxCellLinesOfEveryTypeAreDrawn();
    void hwpxDatesStayInTheirNarrowCells_data();
    void hwpxDatesStayInTheirNarrowCells();
    void docxPositionalTabsStandAtTheMargin_data();
    void docxPositionalTabsStandAtTheMargin();
    void docxPositionalTabLeadersAreDrawn_data();
    void docxPositionalTabLeadersAreDrawn();
    void docxCellsTakeTheirTableStylesParagraphs_data();
    void docxCellsTakeTheirTableStylesParagraphs();
    void docxCellKeepsItsLastParagraphsSpaceAfter_data();
    void docxCellKeepsItsLastParagraphsSpaceAfter();
    void docxTableStylePartsFormatTheirCells_data();
    void docxTableStylePartsFormatTheirCells();
    void docxTableStyleLastRowSetsItsWords_data();
    void docxTableStyleLastRowSetsItsWords();
    void docxPatternedShadingIsDrawnInItsMix_data();
    void docxPatternedShadingIsDrawnInItsMix();
    void docxWordArtIsDrawnInItsFace_data();
    void docxWordArtIsDrawnInItsFace();
    void docxTableStandsAtItsIndent_data();
    void docxTableStandsAtItsIndent();
    void docxFloatingTableStandsAtItsPlace_data();
    void docxFloatingTableStandsAtItsPlace();
    void docxAutomaticWordsAreWhiteOnDarkFill_data();
    void docxAutomaticWordsAreWhiteOnDarkFill();
    void docxAutomaticUnderlinesFollowTheirWords_data();
    void docxAutomaticUnderlinesFollowTheirWords();
    void docxHeaderFooterDrawingsStandOnThePage_data();
    void docxHeaderFooterDrawingsStandOnThePage();
    void docxBodyStartsBelowTheHeadersLines();
    void hwpxUnequalColumnsStandAtTheirWidths_data();
    void hwpxUnequalColumnsStandAtTheirWidths();
    void hwpxFooterStandsAtTheBottom_data();
    void hwpxFooterStandsAtTheBottom();
    void hwpxRowsBeforeAMovedRowKeepTheirHeight_data();
    void hwpxRowsBeforeAMovedRowKeepTheirHeight();
    void docxLetterSpacingSpreadsTheCharacters_data();
    void docxLetterSpacingSpreadsTheCharacters();
    void hwpxLetterSpacingTakesItsShareOfEachCharacter_data();
    void hwpxLetterSpacingTakesItsShareOfEachCharacter();
    void docxPageNumberTakesItsRunsSpacing();
    void docxExactRowsKeepTheirHeight();
    void docxExactRowIsNeverSplit();
    void docxRowHeightRules_data();
    void docxRowHeightRules();
    void exactRowsOutliveSaving_data();
    void exactRowsOutliveSaving();
    void exactRowsAsLibreOfficeLaysThemOut_data();
    void exactRowsAsLibreOfficeLaysThemOut();
};

void TestFilePages::docxNumbersFollowTheLevelTexts_data()
{
    QTest::addColumn<QStringList>("levelTexts");
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QStringList>("expected"); // the page's lines, number and text

    // A heading list as LibreOffice and Word number it: "%1" is the first
    // level's counter, "%1.%2" the first two, each level counting on its own
    // and starting again under a new item of the level above.
    const QStringList outline{QStringLiteral("%1"), QStringLiteral("%1.%2"), QStringLiteral("%1.%2.%3")};
    QTest::newRow("heading levels") << outline << QList<int>{0, 1, 2}
                                    << QStringList{"1 H1", "1.1 H2", "1.1.1 H3"};
    QTest::newRow("counters at every level")
        << outline << QList<int>{0, 1, 1, 2, 0, 1, 2, 2}
        << QStringList{"1 H1", "1.1 H2", "1.2 H2", "1.2.1 H3", "2 H1", "2.1 H2", "2.1.1 H3", "2.1.2 H3"};
    QTest::newRow("text around the numbers")
        << QStringList{QStringLiteral("Chapter %1:"), QStringLiteral("(%1-%2)")} << QList<int>{0, 1}
        << QStringList{"Chapter 1: H1", "(1-1) H2"};
    QTest::newRow("plain levels") << QStringList{QStringLiteral("%1."), QStringLiteral("%2.")}
                                  << QList<int>{0, 1, 1} << QStringList{"1. H1", "1. H2", "2. H2"};
}

void TestFilePages::docxNumbersFollowTheLevelTexts()
{
    QFETCH(QStringList, levelTexts);
    QFETCH(QList<int>, levels);
    QFETCH(QStringList, expected);
    REQUIRE_PDFTOTEXT();

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxList(root, levelTexts, levels);
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    QCOMPARE(textLines(pdfText(pdf)), expected);
}

void TestFilePages::docxListsCountOnAcrossTheirText_data()
{
    QTest::addColumn<QByteArray>("numbering");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QStringList>("expected"); // the page's lines, number and text

    // Word and LibreOffice count the paragraphs of one numbering instance
    // (w:num) as one list, whatever stands between them; a new item of a
    // level starts the deeper levels again.
    const QByteArray headings = docxAbstractNum(0, {QStringLiteral("%1"), QStringLiteral("%1.%2")})
                                + "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
    QTest::newRow("headings across body text")
        << headings << QStringList{"1/0 Alpha", "Body one", "1/1 Beta", "Body two", "1/0 Gamma", "1/1 Delta"}
        << QStringList{"1 Alpha", "Body one", "1.1 Beta", "Body two", "2 Gamma", "2.1 Delta"};
    // Two instances of two definitions: each counts on its own.
    const QByteArray twoLists = docxAbstractNum(0, {QStringLiteral("%1.")})
                                + docxAbstractNum(1, {QStringLiteral("%1)")})
                                + "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
                                  "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>";
    QTest::newRow("two lists")
        << twoLists << QStringList{"1/0 One", "2/0 Other", "1/0 Two", "Body", "2/0 Another", "1/0 Three"}
        << QStringList{"1. One", "1) Other", "2. Two", "Body", "2) Another", "3. Three"};
    // The level's w:start is the first number; an instance whose
    // w:lvlOverride states a w:startOverride starts again from there.
    const QByteArray restart = docxAbstractNum(0, {QStringLiteral("%1.")}, 3)
                               + "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
                                 "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/>"
                                 "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"7\"/></w:lvlOverride></w:num>";
    QTest::newRow("start and start override")
        << restart << QStringList{"1/0 One", "Body", "1/0 Two", "2/0 Again", "2/0 More"}
        << QStringList{"3. One", "Body", "4. Two", "7. Again", "8. More"};
}

void TestFilePages::docxListsCountOnAcrossTheirText()
{
    QFETCH(QByteArray, numbering);
    QFETCH(QStringList, paragraphs);
    QFETCH(QStringList, expected);
    REQUIRE_PDFTOTEXT();

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxPackage(root, numbering, docxParagraphs(paragraphs));
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    QCOMPARE(textLines(pdfText(pdf)), expected);
}

// Heading styles that name a list of the numbering part, as Word's numbered
// headings do: the headings are numbered by that list's levels.
void TestFilePages::docxHeadingStylesCarryTheirList()
{
    REQUIRE_PDFTOTEXT();
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    auto heading = [](int level) {
        return "<w:style w:type=\"paragraph\" w:styleId=\"Heading" + QByteArray::number(level + 1)
               + "\"><w:name w:val=\"heading " + QByteArray::number(level + 1) + "\"/><w:pPr><w:numPr><w:ilvl w:val=\""
               + QByteArray::number(level) + "\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style>";
    };
    auto paragraph = [](const char *style, const char *text) {
        return QByteArray("<w:p>") + (style ? QByteArray("<w:pPr><w:pStyle w:val=\"") + style + "\"/></w:pPr>" : "")
               + "<w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    writeDocxPackage(root,
                     docxAbstractNum(0, {QStringLiteral("%1"), QStringLiteral("%1.%2")})
                         + "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>",
                     paragraph("Heading1", "Alpha") + paragraph(nullptr, "Body") + paragraph("Heading2", "Beta")
                         + paragraph("Heading1", "Gamma"),
                     heading(0) + heading(1));
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    QCOMPARE(pageLines(*model, dir.filePath(QStringLiteral("headings.pdf"))),
             (QStringList{"1 Alpha", "Body", "1.1 Beta", "2 Gamma"}));
}

void TestFilePages::hwpxHeadingsCountOnAcrossText_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QStringList>("expected"); // the page's lines, number and text

    // Hangul numbers every outline heading of a document as one list that
    // goes on across the text between the headings; "^1.^2." shows the
    // counters of levels 1 and 2. Paragraphs of one numbering likewise.
    QTest::newRow("outline headings")
        << QStringList{"outline 0 Alpha", "Body one", "outline 1 Beta", "Body two", "outline 0 Gamma",
                       "outline 1 Delta"}
        << QStringList{"1. Alpha", "Body one", "1.1. Beta", "Body two", "2. Gamma", "2.1. Delta"};
    QTest::newRow("numbered paragraphs")
        << QStringList{"number 0 One", "Body", "number 0 Two", "number 1 Sub", "Body", "number 1 Sub two"}
        << QStringList{"(1) One", "Body", "(2) Two", "2-1 Sub", "Body", "2-2 Sub two"};
    QTest::newRow("outline and numbering apart")
        << QStringList{"outline 0 Alpha", "number 0 One", "outline 0 Beta", "number 0 Two"}
        << QStringList{"1. Alpha", "(1) One", "2. Beta", "(2) Two"};
}

void TestFilePages::hwpxHeadingsCountOnAcrossText()
{
    QFETCH(QStringList, paragraphs);
    QFETCH(QStringList, expected);
    REQUIRE_PDFTOTEXT();

    QTemporaryDir dir;
    const QString path = writeHwpxHeadings(dir.path(), {QStringLiteral("^1."), QStringLiteral("^1.^2.")},
                                           {QStringLiteral("(^1)"), QStringLiteral("^1-^2")}, paragraphs);
    QVERIFY(!path.isEmpty());
    brixo::Hwpx::BxHwpxParser parser;
    const std::optional<BxDocument> model = parser.open(path);
    QVERIFY2(model, qPrintable(parser.lastError()));
    QCOMPARE(pageLines(*model, dir.filePath(QStringLiteral("headings.pdf"))), expected);

    // Saved and read again, the headings keep their kind and their numbers.
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY(writer.write(*model, saved));
    const std::optional<BxDocument> again = parser.open(saved);
    QVERIFY2(again, qPrintable(parser.lastError()));
    QCOMPARE(pageLines(*again, dir.filePath(QStringLiteral("again.pdf"))), expected);
}

void TestFilePages::odtHeadingsAndListsCountOnAcrossText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected"); // the page's lines, number and text

    // ODF: headings take their numbers from the outline style, one list for
    // all headings; a list element starts a list of its own unless it
    // continues one (text:continue-list names the list element whose list it
    // continues, text:continue-numbering the last list of its style).
    QTest::newRow("outline headings")
        << QByteArray("<text:h text:outline-level=\"1\">Alpha</text:h><text:p>Body one</text:p>"
                      "<text:h text:outline-level=\"2\">Beta</text:h><text:p>Body two</text:p>"
                      "<text:h text:outline-level=\"1\">Gamma</text:h><text:h text:outline-level=\"2\">Delta</text:h>")
        << QStringList{"1 Alpha", "Body one", "1.1 Beta", "Body two", "2 Gamma", "2.1 Delta"};
    QTest::newRow("continued lists")
        << QByteArray("<text:list xml:id=\"first\" text:style-name=\"L1\"><text:list-item><text:p>One</text:p>"
                      "</text:list-item><text:list-item><text:p>Two</text:p></text:list-item></text:list>"
                      "<text:p>Body</text:p>"
                      "<text:list text:continue-list=\"first\" text:style-name=\"L1\"><text:list-item>"
                      "<text:p>Three</text:p></text:list-item></text:list>"
                      "<text:p>Body</text:p>"
                      "<text:list text:style-name=\"L1\"><text:list-item><text:p>New</text:p></text:list-item>"
                      "</text:list><text:p>Body</text:p>"
                      "<text:list text:continue-numbering=\"true\" text:style-name=\"L1\"><text:list-item>"
                      "<text:p>Next</text:p></text:list-item></text:list>")
        << QStringList{"1) One", "2) Two", "Body", "3) Three", "Body", "1) New", "Body", "2) Next"};
}

void TestFilePages::odtHeadingsAndListsCountOnAcrossText()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    REQUIRE_PDFTOTEXT();

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    const QByteArray ns = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
    QVERIFY(writeFile(root + QStringLiteral("/mimetype"), "application/vnd.oasis.opendocument.text"));
    QVERIFY(writeFile(root + QStringLiteral("/styles.xml"),
                      "<office:document-styles " + ns + " office:version=\"1.3\"><office:styles>"
                      "<text:outline-style style:name=\"Outline\">"
                      "<text:outline-level-style text:level=\"1\" style:num-format=\"1\"/>"
                      "<text:outline-level-style text:level=\"2\" style:num-format=\"1\" text:display-levels=\"2\"/>"
                      "</text:outline-style>"
                      "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" "
                      "style:num-suffix=\")\" style:num-format=\"1\"/></text:list-style>"
                      "</office:styles></office:document-styles>"));
    QVERIFY(writeFile(root + QStringLiteral("/content.xml"),
                      "<office:document-content " + ns + " office:version=\"1.3\"><office:body><office:text>"
                      + body + "</office:text></office:body></office:document-content>"));
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    QCOMPARE(pageLines(*model, dir.filePath(QStringLiteral("list.pdf"))), expected);
}

void TestFilePages::docxListMarksSurviveSaving_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("DOCX") << QStringLiteral("docx");
    QTest::newRow("HWPX") << QStringLiteral("hwpx");
    QTest::newRow("ODT") << QStringLiteral("odt");
}

// A DOCX heading list and a second list of the same levels but its own
// counters, saved and read again: the marks are those Word and LibreOffice show for the DOCX.
void TestFilePages::docxListMarksSurviveSaving()
{
    QFETCH(QString, format);
    REQUIRE_PDFTOTEXT();

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    const QByteArray numbering =
        docxAbstractNum(0, {QStringLiteral("%1"), QStringLiteral("%1.%2")})
        + docxAbstractNum(1, {QStringLiteral("%1"), QStringLiteral("%1.%2")})
        + "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
          "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>";
    writeDocxPackage(root, numbering,
                     docxParagraphs({"1/0 Alpha", "Body", "1/1 Beta", "2/0 Other", "1/0 Gamma", "2/0 Another",
                                     "1/1 Delta"}));
    const QStringList expected{"1 Alpha", "Body", "1.1 Beta", "1 Other", "2 Gamma", "2 Another", "2.1 Delta"};
    brixo::Docx::BxDocxParser docx;
    std::optional<BxDocument> model = docx.parseFromDir(root);
    QVERIFY(model);
    QCOMPARE(pageLines(*model, dir.filePath(QStringLiteral("docx.pdf"))), expected);

    const QString saved = dir.filePath(QStringLiteral("saved.") + format);
    // An edited document: the DOCX numbering part is written anew, not
    // copied from the source package.
    if (format == u"docx")
        model->setModified(true);
    const std::optional<BxDocument> again = savedAndReadBack(*model, saved);
    QVERIFY(again);
    QCOMPARE(pageLines(*again, dir.filePath(QStringLiteral("again.pdf"))), expected);
}

void TestFilePages::hwpxHangingLabelKeepsItsLetters_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<int>("intent"); // HWP units
    QTest::addColumn<int>("left");
    QTest::addColumn<QByteArray>("lineWrap");

    // The label cell is 60 pt wide with 5.1 pt margins: 49.8 pt of text box.
    QTest::newRow("hanging by 20 pt") << QByteArray("Name") << -2000 << 0 << QByteArray("BREAK");
    QTest::newRow("hanging with a left margin") << QByteArray("Name") << -2000 << 1000 << QByteArray("BREAK");
    QTest::newRow("hanging wider than the text box") << QByteArray("Name") << -6000 << 0 << QByteArray("BREAK");
    QTest::newRow("Korean label") << QByteArray("\xec\x84\xb1\xeb\xaa\x85") << -2620 << 0 << QByteArray("BREAK");
    QTest::newRow("one-line cell") << QByteArray("Name") << -2000 << 0 << QByteArray("SQUEEZE");
}

// A bold label whose paragraph hangs its later lines. Its one line starts at
// the left of the cell's text box (a negative first-line indent moves the
// lines after the first, not the first), and on the exported page its
// letters stand side by side from there, as wide as the bold text.
void TestFilePages::hwpxHangingLabelKeepsItsLetters()
{
    QFETCH(QByteArray, label);
    QFETCH(int, intent);
    QFETCH(int, left);
    QFETCH(QByteArray, lineWrap);
    REQUIRE_PDFTOTEXT();

    QTemporaryDir dir;
    const QString path = writeHwpxLabelTable(dir.path(), label, intent, left, lineWrap);
    QVERIFY(!path.isEmpty());
    brixo::Hwpx::BxHwpxParser parser;
    const std::optional<BxDocument> model = parser.open(path);
    QVERIFY2(model, qPrintable(parser.lastError()));
    auto doc = buildExtendedDocument(*model);
    QTextTable *table = firstTable(doc.get());
    QVERIFY(table);
    BxTextLayouter *layouter = layouterOf(doc.get());
    const QRectF cellRect = layouter->tableLayout(table).cellRects.value({0, 0});
    QVERIFY(qAbs(cellRect.width() - 60) < 1);
    const qreal textLeft = cellRect.left() + 5.1 + left / 100.0;

    const QTextBlock block = table->cellAt(0, 0).firstCursorPosition().block();
    const QString text = QString::fromUtf8(label);
    QCOMPARE(block.text(), text);
    QCOMPARE(block.layout()->lineCount(), 1);
    const QTextLine line = block.layout()->lineAt(0);
    QVERIFY(qAbs(layouter->blockBoundingRect(block).left() + line.x() - textLeft) < 0.5);

    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    const QRectF word = pdfWordBox(pdf, text);
    QVERIFY2(word.isValid(), qPrintable(pdfText(pdf)));
    QFont bold = block.begin().fragment().charFormat().font();
    bold.setBold(true);
    const qreal width = QFontMetricsF(pointFont(bold)).horizontalAdvance(text);
    const QString where = QStringLiteral("word %1..%2, text box from %3, bold text %4 wide")
                              .arg(word.left()).arg(word.right()).arg(textLeft).arg(width);
    QVERIFY2(qAbs(word.left() - textLeft) < 1.5, qPrintable(where));
    QVERIFY2(qAbs(word.width() - width) < 0.15 * width, qPrintable(where));
}

// An RTF table inside a table cell (Word's \itap and \nestcell form): the
// outer cell's paragraph before the inner table stands above it, the inner
// table's first cell below that paragraph's line.
void TestFilePages::rtfNestedTableStandsBelowTheOuterText()
{
    REQUIRE_PDFTOTEXT();
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\n"
        "\\trowd\\cellx6000\n"
        "\\pard\\intbl\\itap1 Outer before\\par\n"
        "\\pard\\intbl\\itap2 Inner first\\nestcell Inner second\\nestcell\n"
        "{\\*\\nesttableprops\\trowd\\cellx2500\\cellx5000\\nestrow}{\\nonesttables\\par}\n"
        "\\pard\\intbl\\itap1 Outer after\\cell\n"
        "\\trowd\\cellx6000\\row\n"
        "\\pard\\par}");
    brixo::Rtf::BxRtfParser parser;
    const std::optional<BxDocument> model = parser.parse(rtf);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    QTextTable *outer = firstTable(doc.get());
    QVERIFY(outer);
    QTextTable *inner = nullptr;
    QTextBlock before;
    QTextBlock after;
    const QTextTableCell cell = outer->cellAt(0, 0);
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            inner = t;
        else if (it.currentBlock().text() == QLatin1String("Outer before"))
            before = it.currentBlock();
        else if (it.currentBlock().text() == QLatin1String("Outer after"))
            after = it.currentBlock();
    }
    QVERIFY(inner);
    QVERIFY(before.isValid());
    QVERIFY(after.isValid());
    // Table records are in document y, block boxes in layout y: the top
    // margin apart.
    BxTextLayouter *layouter = layouterOf(doc.get());
    const BxTableLayout n = layouter->tableLayout(inner);
    const QRectF table = n.bounds.translated(0, -layouter->topMargin());
    const QRectF beforeBox = layouter->blockBoundingRect(before);
    const QRectF afterBox = layouter->blockBoundingRect(after);
    const QRectF innerBox = layouter->blockBoundingRect(inner->cellAt(0, 0).firstCursorPosition().block());
    const QString where = QStringLiteral("text %1..%2, inner table %3..%4, its first text from %5, after from %6")
                              .arg(beforeBox.top()).arg(beforeBox.bottom()).arg(table.top()).arg(table.bottom())
                              .arg(innerBox.top()).arg(afterBox.top());
    QVERIFY2(beforeBox.height() > 5, qPrintable(where));
    // The paragraph's words, to the foot of their line's descent, stand
    // above the inner table (the line's box below them holds the font's
    // leading, which a line of a Word cell leaves out).
    const QTextLine beforeLine = before.layout()->lineAt(0);
    const qreal beforeInk = beforeBox.top() + beforeLine.y() + beforeLine.ascent() + beforeLine.descent();
    QVERIFY2(beforeInk <= table.top() + 0.5, qPrintable(where));
    QVERIFY2(table.top() <= innerBox.top() && innerBox.bottom() <= table.bottom(), qPrintable(where));
    QVERIFY2(table.bottom() <= afterBox.top() + 0.5, qPrintable(where));

    // On the exported page the three stand on lines of their own, in order.
    const QString pdf = QDir::temp().filePath(QStringLiteral("bx-nested-%1.pdf").arg(QCoreApplication::applicationPid()));
    QVERIFY(exportPdf(doc.get(), pdf));
    const QStringList lines = textLines(pdfText(pdf));
    QFile::remove(pdf);
    QCOMPARE(lines.value(0), QStringLiteral("Outer before"));
    QCOMPARE(lines.value(1), QStringLiteral("Inner first Inner second"));
    QCOMPARE(lines.value(2), QStringLiteral("Outer after"));
}

// The names of the faces a PDF embeds, as poppler's pdffonts lists them
// (subset prefixes taken off).
static QStringList pdfFontNames(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    QProcess process;
    process.start(tool, {path});
    if (tool.isEmpty() || !process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    QStringList names;
    const QStringList rows = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &row : rows.mid(2)) {
        const QString name = row.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!name.isEmpty())
            names << name.section(QLatin1Char('+'), -1);
    }
    return names;
}

void TestFilePages::docxOfficeFaceBreaksLinesAsItsTwin_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("embedded");
    QTest::addColumn<QStringList>("lineEnds");
    // The last word of each line as LibreOffice lays the same file out on
    // A4 with one-inch margins, at 11 pt.
    QTest::newRow("Times New Roman") << "Times New Roman" << "LiberationSerif"
                                     << QStringList{"matches", "across", "pier."};
    QTest::newRow("Arial") << "Arial" << "LiberationSans" << QStringList{"boxing", "light", "the", "pier."};
    QTest::newRow("Courier New") << "Courier New" << "LiberationMono"
                                 << QStringList{"wizards", "jovial", "across", "beside", "pier."};
    QTest::newRow("Calibri") << "Calibri" << "Carlito" << QStringList{"matches", "across", "pier."};
    QTest::newRow("Cambria") << "Cambria" << "Caladea" << QStringList{"matches", "across", "pier."};
}

// A Word paragraph in one of the common Office faces is set in the free face
// of the same widths where the Office face is not installed, so its lines
// end where LibreOffice ends them; its Hangul still comes from a Korean face.
void TestFilePages::docxOfficeFaceBreaksLinesAsItsTwin()
{
    QFETCH(QString, face);
    QFETCH(QString, embedded);
    QFETCH(QStringList, lineEnds);
    REQUIRE_PDFTOTEXT();
    if (QFontDatabase::hasFamily(face))
        QSKIP("the Office face itself is installed here");

    const QByteArray text =
        "The quick brown fox jumps over the lazy dog while seventeen wizards quietly judge boxing matches "
        "near the old harbour, and a jovial painter mixes vivid colours for the morning light that spills "
        "across wet cobbles, crates of figs, ropes, nets and gulls waiting beside the weathered pier.";
    const QByteArray run = "<w:r><w:rPr><w:rFonts w:ascii=\"" + face.toUtf8() + "\" w:hAnsi=\"" + face.toUtf8()
                           + "\"/><w:sz w:val=\"22\"/></w:rPr><w:t>";
    const QByteArray body =
        "<w:p>" + run + text + "</w:t></w:r></w:p><w:p>" + run + "\xea\xb0\x80\xeb\x82\x98 Hangul</w:t></w:r></w:p>"
        "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
        "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>";
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxPackage(root, QByteArray(), body);
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    const QString pdf = dir.filePath(QStringLiteral("face.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));

    QStringList ends;
    const QStringList lines = textLines(pdfText(pdf));
    for (const QString &line : lines)
        ends << line.section(QLatin1Char(' '), -1);
    QCOMPARE(ends.mid(0, lineEnds.size()), lineEnds);
    QCOMPARE(lines.value(lineEnds.size()), QString::fromUtf8("\xea\xb0\x80\xeb\x82\x98 Hangul"));
    const QStringList fonts = pdfFontNames(pdf);
    QVERIFY2(fonts.contains(embedded) || fonts.contains(embedded + QStringLiteral("-Regular")),
             qPrintable(fonts.join(QLatin1Char(' '))));
    QVERIFY2(std::any_of(fonts.cbegin(), fonts.cend(),
                         [](const QString &f) { return f.contains(QLatin1String("kr"), Qt::CaseInsensitive); }),
             qPrintable(fonts.join(QLatin1Char(' '))));
}

void TestFilePages::hwpxSymbolFontBulletsShowTheirShapes_data()
{
    QTest::addColumn<QString>("stored"); // the bullet's code, as the file holds it
    QTest::addColumn<QString>("shown");  // the shape at that code in the Wingdings chart

    QTest::newRow("shadowed white circle") << QStringLiteral("\uF06D") << QStringLiteral("\u274D");
    QTest::newRow("black circle") << QStringLiteral("\uF06C") << QStringLiteral("\u25CF");
    QTest::newRow("small black square") << QStringLiteral("\uF0A7") << QStringLiteral("\u25AA");
    QTest::newRow("arrowhead") << QStringLiteral("\uF0D8") << QStringLiteral("\u27A2");
}

// A bulleted paragraph whose bullet is a private-use code of a symbol font,
// as Hancom stores Wingdings bullets: the exported page shows the shape the
// font has at that code, drawn from a font that has it, before the text.
void TestFilePages::hwpxSymbolFontBulletsShowTheirShapes()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    REQUIRE_PDFTOTEXT();

    using namespace BxHwpxFixture;
    QByteArray header = fixtureHeader(1);
    const QByteArray align = "<hh:align horizontal=\"LEFT\" vertical=\"BASELINE\"/></hh:paraPr>";
    QVERIFY(header.contains(align) && header.contains("<hh:paraProperties"));
    header.replace(align, "<hh:align horizontal=\"LEFT\" vertical=\"BASELINE\"/>"
                          "<hh:heading type=\"BULLET\" idRef=\"1\" level=\"0\"/></hh:paraPr>");
    header.replace("<hh:paraProperties",
                   "<hh:bullets itemCnt=\"1\"><hh:bullet id=\"1\" char=\"" + stored.toUtf8()
                       + "\" useImage=\"0\"><hh:paraHead level=\"1\" align=\"LEFT\" useInstWidth=\"0\" "
                         "autoIndent=\"1\" widthAdjust=\"0\" textOffsetType=\"PERCENT\" textOffset=\"50\" "
                         "numFormat=\"DIGIT\" charPrIDRef=\"4294967295\" checkable=\"0\"/></hh:bullet>"
                         "</hh:bullets><hh:paraProperties");
    QTemporaryDir dir;
    QString error;
    const std::optional<BxDocument> model = openOneParagraphHwpx(dir.path(), header, QStringLiteral("Item"), &error);
    QVERIFY2(model, qPrintable(error));
    const QStringList lines = pageLines(*model, dir.filePath(QStringLiteral("bullet.pdf")));
    QVERIFY2(lines.contains(shown + QStringLiteral(" Item")), qPrintable(lines.join(QStringLiteral(" | "))));
}

void TestFilePages::docxMetafilePicturesAreDrawn_data()
{
    QTest::addColumn<QString>("firstKind");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QString>("secondKind");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("firstDrawn");
    QTest::addColumn<bool>("secondDrawn");

    const QByteArray emf = emfQuarter(QColor(255, 0, 0));
    const QByteArray wmf = wmfQuarter(QColor(0, 0, 255));
    QTest::newRow("EMF beside WMF") << "emf" << emf << "wmf" << wmf << true << true;
    QTest::newRow("WMF beside EMF") << "wmf" << wmf << "emf" << emf << true << true;
    // Cut inside the rectangle record: the file ends before its end record.
    QTest::newRow("truncated EMF") << "emf" << emf.left(emf.size() - 30) << "wmf" << wmf << false << true;
    QTest::newRow("truncated WMF") << "emf" << emf << "wmf" << wmf.left(wmf.size() - 12) << true << false;
    // The rectangle record claims a length far past the file's end.
    QByteArray emfLong = emf;
    emfLong.replace(88 + 24 + 12 + 12 + 4, 4, QByteArray::fromHex("f0ffff7f"));
    QTest::newRow("EMF record past the end") << "emf" << emfLong << "wmf" << wmf << false << true;
    // A record of no length, which would never move a reader on.
    QByteArray wmfEmpty = wmf;
    wmfEmpty.replace(22 + 18, 4, QByteArray(4, '\0'));
    QTest::newRow("WMF record of no length") << "emf" << emf << "wmf" << wmfEmpty << true << false;
}

// Windows metafiles in a Word paragraph are drawn from their records, one
// beside the other in the line: each one-inch picture shows its top right
// quarter in the rectangle's colour and its bottom left as the page, on the
// page drawn on screen and in the exported PDF. A metafile whose records
// break off or run past its end is the box a picture that cannot be read
// shows, and its neighbour is still drawn.
void TestFilePages::docxMetafilePicturesAreDrawn()
{
    QFETCH(QString, firstKind);
    QFETCH(QByteArray, first);
    QFETCH(QString, secondKind);
    QFETCH(QByteArray, second);
    QFETCH(bool, firstDrawn);
    QFETCH(bool, secondDrawn);
    REQUIRE_PDFTOPPM();

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxPictures(root, {{firstKind, first}, {secondKind, second}});
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    const QList<QImage> pages = firstPageDrawings(doc.get(), dir.filePath(QStringLiteral("pictures.pdf")));
    QCOMPARE(pages.size(), 2);

    // The two pictures stand in the first line from the one-inch margins:
    // the first over x 72..144 pt, the second over 144..216 pt, both over
    // y 72..144 pt. Points 18 pt inside each quarter's centre are tested.
    const QColor colours[] = {firstKind == QLatin1String("emf") ? QColor(255, 0, 0) : QColor(0, 0, 255),
                              secondKind == QLatin1String("emf") ? QColor(255, 0, 0) : QColor(0, 0, 255)};
    const bool drawn[] = {firstDrawn, secondDrawn};
    for (int drawing = 0; drawing < pages.size(); ++drawing) {
        const QImage &page = pages.at(drawing);
        const auto at = [&page](qreal x, qreal y) { return page.pixel(qRound(x), qRound(y)); };
        for (int i = 0; i < 2; ++i) {
            const qreal left = 72 + 72 * i;
            const QRgb topRight = at(left + 54, 90);
            const QRgb bottomLeft = at(left + 18, 126);
            const QString where = QStringLiteral("picture %1 on the %2 page: %3 / %4")
                                      .arg(i + 1)
                                      .arg(drawing == 0 ? QStringLiteral("screen") : QStringLiteral("printed"))
                                      .arg(QColor(topRight).name(), QColor(bottomLeft).name());
            if (drawn[i]) {
                QVERIFY2(nearColour(topRight, colours[i]), qPrintable(where));
                QVERIFY2(nearColour(bottomLeft, Qt::white, 6), qPrintable(where));
            } else {
                // The light grey box of a picture that cannot be read.
                QVERIFY2(nearColour(topRight, QColor(238, 238, 238), 6), qPrintable(where));
                QVERIFY2(nearColour(bottomLeft, QColor(238, 238, 238), 6), qPrintable(where));
            }
        }
    }
}

void TestFilePages::rubyReadingStandsOverItsBase_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("below");

    QTest::newRow("Word ruby") << QStringLiteral("docx") << false;
    QTest::newRow("HWPX dutmal over") << QStringLiteral("hwpx") << false;
    QTest::newRow("HWPX dutmal under") << QStringLiteral("hwpx") << true;
}

// A paragraph "Before", then "aaa 東京 bbb" whose 東京 carries the reading
// とうきょう, then "After". The exported page draws the reading over the base
// (or under it, for a dutmal whose posType is BOTTOM), centred on it, smaller
// than it, and the line of the base is tall enough that the reading touches
// neither the line before nor the line after.
// The model of a paragraph "Before", then "aaa 東京 bbb" whose 東京 carries
// the reading とうきょう (or no reading), then "After", in the format given.
static std::optional<BxDocument> rubyModel(const QString &dir, const QString &format, bool below, bool reading)
{
    if (format == u"docx") {
        const QByteArray base = "<w:r><w:rPr><w:sz w:val=\"20\"/></w:rPr><w:t>東京</w:t></w:r>";
        const QByteArray ruby = "<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"center\"/><w:hps w:val=\"10\"/>"
                                "<w:hpsRaise w:val=\"18\"/><w:hpsBaseText w:val=\"20\"/><w:lid w:val=\"ja-JP\"/>"
                                "</w:rubyPr><w:rt><w:r><w:rPr><w:sz w:val=\"10\"/></w:rPr><w:t>とうきょう</w:t></w:r>"
                                "</w:rt><w:rubyBase>" + base + "</w:rubyBase></w:ruby></w:r>";
        const QString root = dir + QStringLiteral("/pkg");
        writeDocxPackage(root, QByteArray(),
                         "<w:p><w:r><w:t>Before</w:t></w:r></w:p>"
                         "<w:p><w:r><w:t xml:space=\"preserve\">aaa </w:t></w:r>" + (reading ? ruby : base)
                             + "<w:r><w:t xml:space=\"preserve\"> bbb</w:t></w:r></w:p>"
                               "<w:p><w:r><w:t>After</w:t></w:r></w:p>");
        brixo::Docx::BxDocxParser parser;
        return parser.parseFromDir(root);
    }
    using namespace BxHwpxFixture;
    const QByteArray dutmal = "<hp:dutmal posType=\"" + QByteArray(below ? "BOTTOM" : "TOP")
                              + "\" szRatio=\"50\" option=\"0\" styleIDRef=\"0\" align=\"CENTER\">"
                                "<hp:mainText>東京</hp:mainText><hp:subText>とうきょう</hp:subText></hp:dutmal>";
    const QByteArray section = fixtureBareSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + "<hp:t>Before</hp:t></hp:run>", 0)
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>aaa </hp:t>" + (reading ? dutmal : "<hp:t>東京</hp:t>")
                               + "<hp:t> bbb</hp:t></hp:run>", 1)
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2));
    const QString path = dir + QStringLiteral("/ruby.hwpx");
    if (!packFixture(path, {section}, {}, fixtureHeader(1)))
        return std::nullopt;
    brixo::Hwpx::BxHwpxParser parser;
    return parser.open(path);
}

// The exported page draws the reading over its base (or under it, for a
// dutmal whose posType is BOTTOM), centred on it and smaller than it,
// touching neither the base nor the words beside it: the line of the base
// makes room for it, so that the base (or the paragraph after it) stands
// lower than in the same paragraph without the reading by at least the
// reading's height, and the words beside the base stay on its baseline.
void TestFilePages::rubyReadingStandsOverItsBase()
{
    QFETCH(QString, format);
    QFETCH(bool, below);
    REQUIRE_PDFTOTEXT();

    QTemporaryDir dir;
    QMap<QString, QRectF> boxes[2];
    for (int withReading = 0; withReading < 2; ++withReading) {
        const QString sub = dir.filePath(QString::number(withReading));
        QVERIFY(QDir().mkpath(sub));
        const std::optional<BxDocument> model = rubyModel(sub, format, below, withReading == 1);
        QVERIFY(model);
        auto doc = buildExtendedDocument(*model);
        const QString pdf = sub + QStringLiteral("/ruby.pdf");
        QVERIFY(exportPdf(doc.get(), pdf));
        for (const char *word : {"東京", "とうきょう", "After", "aaa"})
            boxes[withReading].insert(QString::fromUtf8(word), pdfWordBox(pdf, QString::fromUtf8(word)));
        QVERIFY2(!boxes[withReading].value(QStringLiteral("東京")).isNull(), qPrintable(pdfText(pdf)));
        QCOMPARE(boxes[withReading].value(QStringLiteral("とうきょう")).isNull(), withReading == 0);
    }
    const QRectF base = boxes[1].value(QStringLiteral("東京"));
    const QRectF reading = boxes[1].value(QStringLiteral("とうきょう"));
    const QRectF word = boxes[1].value(QStringLiteral("aaa"));
    const qreal baseMoved = base.top() - boxes[0].value(QStringLiteral("東京")).top();
    const qreal afterMoved = boxes[1].value(QStringLiteral("After")).top() - boxes[0].value(QStringLiteral("After")).top();
    const QString seen = QStringLiteral("base %1,%2 %3x%4 reading %5,%6 %7x%8 base moved %9 after moved %10")
                             .arg(base.x()).arg(base.y()).arg(base.width()).arg(base.height())
                             .arg(reading.x()).arg(reading.y()).arg(reading.width()).arg(reading.height())
                             .arg(baseMoved).arg(afterMoved);
    QVERIFY2(std::abs(reading.center().x() - base.center().x()) < 1.0, qPrintable(seen));
    QVERIFY2(reading.height() < base.height() * 0.8, qPrintable(seen));
    if (below) {
        QVERIFY2(reading.top() >= base.bottom() - 0.5, qPrintable(seen));
        QVERIFY2(std::abs(baseMoved) < 0.5, qPrintable(seen));
    } else {
        QVERIFY2(reading.bottom() <= base.top() + 0.5, qPrintable(seen));
        QVERIFY2(baseMoved >= reading.height() - 0.5, qPrintable(seen));
    }
    QVERIFY2(afterMoved >= reading.height() - 0.5, qPrintable(seen));
    QVERIFY2(std::abs(word.bottom() - base.bottom()) < 0.2 * base.height(), qPrintable(seen));
}

void TestFilePages::pdfTextReadsAsTheCharactersDrawn_data()
{
    QTest::addColumn<QByteArray>("face"); // the face the file names for every script
    QTest::addColumn<QString>("text");

    const QString quoted = QStringLiteral("\u2018생산\u00B7수입\u2019 \u201C자료\u201D \u30FB 끝");
    for (const char *face : {"함초롬바탕", "휴먼명조", "HY헤드라인M", "맑은 고딕"})
        QTest::newRow(face) << QByteArray(face) << quoted;
}

// A paragraph in the face given, which is not installed and falls back:
// the text of the exported PDF is the paragraph's text, each quote, middle
// dot and point as the file wrote it. A glyph the fallback face shares
// between two characters (the CJK faces draw U+2018 and U+02BB, U+30FB and
// U+2027 alike) is read by a PDF's text as the first of them: the character
// drawn is then drawn from a face where the glyph is its own.
void TestFilePages::pdfTextReadsAsTheCharactersDrawn()
{
    QFETCH(QByteArray, face);
    QFETCH(QString, text);
    REQUIRE_PDFTOTEXT();

    QByteArray header = BxHwpxFixture::fixtureHeader(1);
    header.replace("face=\"함초롬바탕\"", "face=\"" + face + "\"");
    QTemporaryDir dir;
    QString error;
    const std::optional<BxDocument> model = openOneParagraphHwpx(dir.path(), header, text, &error);
    QVERIFY2(model, qPrintable(error));
    const QStringList lines = pageLines(*model, dir.filePath(QStringLiteral("text.pdf")));
    QCOMPARE(lines.join(QStringLiteral(" | ")), text);
}

void TestFilePages::docxVmlDrawingsAreDrawn_data()
{
    QTest::addColumn<QByteArray>("pict");
    QTest::addColumn<QRectF>("box");     // where the file puts the drawing, in points on the page
    QTest::addColumn<QColor>("colour");  // what it is drawn in
    QTest::addColumn<double>("share");   // the least part of the box in that colour

    // Offsets from the margins (one inch), as mso-position-*-relative says.
    const auto place = [](int x, int y, int w, int h) {
        return QByteArray("position:absolute;margin-left:") + QByteArray::number(x) + "pt;margin-top:"
               + QByteArray::number(y) + "pt;width:" + QByteArray::number(w) + "pt;height:" + QByteArray::number(h)
               + "pt;z-index:1;mso-position-horizontal-relative:margin;mso-position-vertical-relative:margin";
    };
    QTest::newRow("rectangle") << "<v:rect id=\"r\" style=\"" + place(0, 36, 100, 50)
                                      + "\" fillcolor=\"red\" stroked=\"f\"/>"
                               << QRectF(72, 108, 100, 50) << QColor(255, 0, 0) << 0.95;
    QTest::newRow("rounded rectangle") << "<v:roundrect id=\"rr\" style=\"" + place(150, 36, 100, 50)
                                              + "\" arcsize=\"10%\" fillcolor=\"#00ff00\" stroked=\"f\"/>"
                                       << QRectF(222, 108, 100, 50) << QColor(0, 255, 0) << 0.85;
    // An ellipse fills a quarter of its box less than the box: π/4.
    QTest::newRow("oval") << "<v:oval id=\"o\" style=\"" + place(300, 36, 100, 50)
                                 + "\" fillcolor=\"blue\" stroked=\"f\"/>"
                          << QRectF(372, 108, 100, 50) << QColor(0, 0, 255) << 0.7;
    QTest::newRow("line") << QByteArray("<v:line id=\"l\" style=\"position:absolute;z-index:1;"
                                        "mso-position-horizontal-relative:margin;mso-position-vertical-relative:margin\" "
                                        "from=\"0,120pt\" to=\"400pt,120pt\" strokecolor=\"#ff00ff\" strokeweight=\"4pt\"/>")
                          << QRectF(72, 188, 400, 8) << QColor(255, 0, 255) << 0.7;
    // A shape of no type, its fill and line given by v:fill and v:stroke.
    QTest::newRow("shape with fill and stroke elements")
        << "<v:shape id=\"s\" style=\"" + place(200, 240, 100, 60)
               + "\" coordsize=\"21600,21600\" path=\"m,l21600,r,21600l,21600xe\"><v:fill color=\"#808000\"/>"
                 "<v:stroke color=\"#008080\" weight=\"4pt\"/></v:shape>"
        << QRectF(276, 316, 92, 52) << QColor(0x80, 0x80, 0) << 0.95;
    // WordArt's words stretched over the box in the fill colour.
    QTest::newRow("WordArt") << "<v:shapetype id=\"_x0000_t136\" coordsize=\"21600,21600\" o:spt=\"136\" "
                                "adj=\"10800\" path=\"m@7,l@8,m@5,21600l@6,21600e\"><v:path textpathok=\"t\" "
                                "o:connecttype=\"custom\"/><v:textpath on=\"t\" fitshape=\"t\"/></v:shapetype>"
                                "<v:shape id=\"wa\" type=\"#_x0000_t136\" style=\"" + place(200, 150, 200, 60)
                                    + "\" fillcolor=\"#0080ff\" stroked=\"f\"><v:textpath style=\"font-family:"
                                      "&quot;Liberation Sans&quot;;font-size:40pt\" string=\"WordArt\"/></v:shape>"
                             << QRectF(272, 222, 200, 60) << QColor(0, 0x80, 0xff) << 0.2;
    // A text box (shape type 202) of a yellow fill: its words stand in it.
    QTest::newRow("text box") << "<v:shape id=\"t\" type=\"#_x0000_t202\" style=\"" + place(0, 150, 150, 60)
                                     + "\" fillcolor=\"yellow\" stroked=\"f\"><v:textbox><w:txbxContent><w:p>"
                                       "<w:r><w:t>Box text</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape>"
                              << QRectF(72, 222, 150, 60) << QColor(255, 255, 0) << 0.85;
    // A picture frame placed from the page's corner.
    QTest::newRow("picture") << QByteArray("<v:shape id=\"p\" type=\"#_x0000_t75\" style=\"position:absolute;"
                                           "margin-left:300pt;margin-top:400pt;width:80pt;height:60pt;z-index:1;"
                                           "mso-position-horizontal-relative:page;mso-position-vertical-relative:page\">"
                                           "<v:imagedata r:id=\"rIdPic0\" o:title=\"\"/></v:shape>")
                             << QRectF(300, 400, 80, 60) << QColor(255, 128, 0) << 0.95;
}

// Word's older drawings (VML in w:pict) stand where their style puts them,
// measured from the margins or the page, in their fill, line or picture, as
// the DrawingML objects of the same values are drawn: on screen and in the
// exported PDF, with nothing of their colour beside them.
void TestFilePages::docxVmlDrawingsAreDrawn()
{
    QFETCH(QByteArray, pict);
    QFETCH(QRectF, box);
    QFETCH(QColor, colour);
    QFETCH(double, share);
    REQUIRE_PDFTOPPM();

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxBody(root, "<w:p><w:r><w:t>Drawings</w:t></w:r></w:p><w:p><w:r><w:pict>" + pict + "</w:pict></w:r></w:p>",
                  {{QStringLiteral("png"), pngBytes(QColor(255, 128, 0), QSize(8, 6))}});
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    const QList<QImage> pages = firstPageDrawings(doc.get(), dir.filePath(QStringLiteral("drawings.pdf")));
    QCOMPARE(pages.size(), 2);
    const QRectF inner = box.adjusted(2, 2, -2, -2);
    const QRectF around = box.adjusted(-12, -12, 12, 12);
    for (int drawing = 0; drawing < pages.size(); ++drawing) {
        const QImage &page = pages.at(drawing);
        const int inside = pixelsOf(page, inner, colour);
        const int all = pixelsOf(page, around, colour);
        const double area = inner.toAlignedRect().width() * inner.toAlignedRect().height();
        const QString where = QStringLiteral("%1 page: %2 of %3 inside, %4 round it")
                                  .arg(drawing == 0 ? QStringLiteral("screen") : QStringLiteral("printed"))
                                  .arg(inside)
                                  .arg(area)
                                  .arg(all - inside);
        QVERIFY2(inside >= share * area, qPrintable(where));
        // Nothing of the colour beyond the box's edges (anti-aliasing aside).
        QVERIFY2(all - pixelsOf(page, box.adjusted(-2, -2, 2, 2), colour) == 0, qPrintable(where));
    }
}

namespace {

// A Word drawing shape (wps:wsp) of a preset outline, 100 by 50 points,
// filled with `fill` (RRGGBB) and without a line, with `words` in a text
// box when given, floating at `at` from the page's corner.
QByteArray drawingShape(const QByteArray &preset, const QByteArray &fill, QPointF at,
                        const QByteArray &words = QByteArray(), const QByteArray &adjustments = QByteArray(),
                        const QByteArray &bodyChildren = QByteArray())
{
    static int id = 100;
    ++id;
    return "<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\""
           + QByteArray::number(id) + "\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
           "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"page\"><wp:posOffset>"
           + QByteArray::number(qRound64(at.x() * 12700)) + "</wp:posOffset></wp:positionH><wp:positionV "
           "relativeFrom=\"page\"><wp:posOffset>" + QByteArray::number(qRound64(at.y() * 12700))
           + "</wp:posOffset></wp:positionV><wp:extent cx=\"1270000\" cy=\"635000\"/><wp:effectExtent l=\"0\" "
           "t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/><wp:docPr id=\"" + QByteArray::number(id) + "\" name=\"Shape\"/>"
           "<wp:cNvGraphicFramePr/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
           "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
           "<wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"635000\"/></a:xfrm>"
           "<a:prstGeom prst=\"" + preset + "\"><a:avLst>" + adjustments + "</a:avLst></a:prstGeom><a:solidFill>"
           "<a:srgbClr val=\"" + fill + "\"/></a:solidFill><a:ln><a:noFill/></a:ln></wps:spPr>"
           + (words.isEmpty() ? QByteArray()
                              : "<wps:txbx><w:txbxContent><w:p><w:r><w:t>" + words
                                    + "</w:t></w:r></w:p></w:txbxContent></wps:txbx>")
           + "<wps:bodyPr lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\">" + bodyChildren + "</wps:bodyPr></wps:wsp>"
             "</a:graphicData></a:graphic></wp:anchor>";
}

// The same shape in a markup-compatibility choice of its own, as a program
// that writes no older drawing beside it writes one.
QByteArray onlyChoice(const QByteArray &anchor)
{
    return "<mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>" + anchor
           + "</w:drawing></mc:Choice></mc:AlternateContent>";
}

// The box round every pixel of the colour on the page.
QRect colourBounds(const QImage &page, const QColor &colour)
{
    QRect bounds;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (nearColour(page.pixel(x, y), colour))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The first page, on screen and printed, of a DOCX package whose second
// paragraph holds the run's drawing, read, or saved as `savedAs` (when
// given) and read back; nothing when a step fails.
QList<QImage> drawnDrawingRun(const QTemporaryDir &dir, const QByteArray &run, const QString &savedAs)
{
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxBody(root, "<w:p><w:r><w:t>Drawing</w:t></w:r></w:p><w:p><w:r>" + run + "</w:r></w:p>");
    std::optional<BxDocument> model = brixo::Docx::BxDocxParser().parseFromDir(root);
    if (model && !savedAs.isEmpty()) {
        model->setModified(true);
        model = savedAndReadBack(*model, dir.filePath(QStringLiteral("saved.") + savedAs));
    }
    if (!model)
        return {};
    auto doc = buildExtendedDocument(*model);
    return firstPageDrawings(doc.get(), dir.filePath(QStringLiteral("drawing.pdf")));
}

} // namespace

void TestFilePages::docxDrawingShapesAreDrawn_data()
{
    QTest::addColumn<QByteArray>("run");   // what the paragraph's run holds
    QTest::addColumn<QColor>("colour");    // the shape's fill
    QTest::addColumn<double>("share");     // the least part of its box in it
    QTest::addColumn<QString>("words");    // its text box's words, if any

    // A shape at (100, 150) on the page, 100 by 50 points: LibreOffice
    // draws each of these there.
    QTest::newRow("rectangle in its anchor")
        << "<w:drawing>" + drawingShape("rect", "FF0000", {100, 150}) + "</w:drawing>" << QColor(255, 0, 0) << 0.95
        << QString();
    // An ellipse fills π/4 of its box.
    QTest::newRow("ellipse in a choice alone")
        << onlyChoice(drawingShape("ellipse", "00FF00", {100, 150})) << QColor(0, 255, 0) << 0.7 << QString();
    QTest::newRow("text box in a choice alone")
        << onlyChoice(drawingShape("rect", "FFFF00", {100, 150}, "Inside")) << QColor(255, 255, 0) << 0.8
        << QStringLiteral("Inside");
    // WordArt's warped words are drawn plainly in their box.
    QTest::newRow("warped words")
        << "<w:drawing>"
               + drawingShape("rect", "00FFFF", {100, 150}, "Warped", QByteArray(),
                              "<a:prstTxWarp prst=\"textArchUp\"><a:avLst/></a:prstTxWarp>")
               + "</w:drawing>"
        << QColor(0, 255, 255) << 0.8 << QStringLiteral("Warped");
}

// A Word drawing shape with no older drawing beside it, bare in its anchor
// or alone in a markup-compatibility choice, is drawn in its outline and
// fill where its anchor puts it, with its text box's words, on screen and
// in the exported PDF.
void TestFilePages::docxDrawingShapesAreDrawn()
{
    QFETCH(QByteArray, run);
    QFETCH(QColor, colour);
    QFETCH(double, share);
    QFETCH(QString, words);
    REQUIRE_PDFTOPPM();
    REQUIRE_PDFTOTEXT();

    QTemporaryDir dir;
    const QList<QImage> pages = drawnDrawingRun(dir, run, QString());
    QCOMPARE(pages.size(), 2);
    const QString pdf = dir.filePath(QStringLiteral("drawing.pdf"));
    const QRectF box(100, 150, 100, 50);
    for (int drawing = 0; drawing < pages.size(); ++drawing) {
        const QImage &page = pages.at(drawing);
        const QRectF inner = box.adjusted(2, 2, -2, -2);
        const int inside = pixelsOf(page, inner, colour);
        const double area = inner.width() * inner.height();
        const QRect bounds = colourBounds(page, colour);
        const QString where = QStringLiteral("%1: %2 of %3 inside, all of it from %4, %5 to %6, %7")
                                  .arg(drawing == 0 ? QStringLiteral("screen") : QStringLiteral("printed"))
                                  .arg(inside)
                                  .arg(area)
                                  .arg(bounds.left())
                                  .arg(bounds.top())
                                  .arg(bounds.right())
                                  .arg(bounds.bottom());
        QVERIFY2(inside >= share * area, qPrintable(where));
        QVERIFY2(pixelsOf(page, QRectF(0, 0, page.width(), page.height()), colour)
                     == pixelsOf(page, box.adjusted(-2, -2, 2, 2), colour),
                 qPrintable(where));
    }
    if (!words.isEmpty()) {
        const QRectF at = pdfWordBox(pdf, words);
        QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(at), qPrintable(pdfText(pdf)));
    }
}

void TestFilePages::docxRoundedCornersAreDrawn_data()
{
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<QString>("savedAs"); // the format saved and read back, or none
    QTest::addColumn<bool>("rounded");

    // 100 by 50 points. VML's arcsize is a share of half the shorter side,
    // DrawingML's adj of the whole shorter side (ECMA-376 20.1.10.56
    // roundRect): both make corners of 25 pt here, the box's ends half
    // circles, as LibreOffice draws them.
    const QByteArray vml =
        "<w:pict><v:roundrect id=\"rr\" style=\"position:absolute;margin-left:100pt;margin-top:150pt;width:100pt;"
        "height:50pt;z-index:1;mso-position-horizontal-relative:page;mso-position-vertical-relative:page\" "
        "arcsize=\"100%\" fillcolor=\"#0000ff\" stroked=\"f\"/></w:pict>";
    const QByteArray drawing = "<w:drawing>" + drawingShape("roundRect", "0000FF", {100, 150}, QByteArray(),
                                                             "<a:gd name=\"adj\" fmla=\"val 50000\"/>")
                               + "</w:drawing>";
    QTest::newRow("VML") << vml << QString() << true;
    QTest::newRow("DrawingML") << drawing << QString() << true;
    QTest::newRow("VML saved as DOCX") << vml << QStringLiteral("docx") << true;
    QTest::newRow("DrawingML saved as DOCX") << drawing << QStringLiteral("docx") << true;
    QTest::newRow("saved as HWPX") << drawing << QStringLiteral("hwpx") << true;
    QTest::newRow("saved as ODT") << drawing << QStringLiteral("odt") << true;
    QTest::newRow("a square rectangle")
        << "<w:drawing>" + drawingShape("rect", "0000FF", {100, 150}) + "</w:drawing>" << QString() << false;
}

// A rounded rectangle, VML's v:roundrect or DrawingML's roundRect, is drawn
// with its corners' radius on screen and in the exported PDF, and keeps it
// when saved as DOCX, HWPX (the rectangle's ratio) or ODT
// (draw:corner-radius).
void TestFilePages::docxRoundedCornersAreDrawn()
{
    QFETCH(QByteArray, run);
    QFETCH(QString, savedAs);
    QFETCH(bool, rounded);
    REQUIRE_PDFTOPPM();

    QTemporaryDir dir;
    const QList<QImage> pages = drawnDrawingRun(dir, run, savedAs);
    QCOMPARE(pages.size(), 2);
    const QColor blue(0, 0, 255);
    for (int drawing = 0; drawing < pages.size(); ++drawing) {
        const QImage &page = pages.at(drawing);
        // Wherever the format put it, the shape is 100 by 50 points.
        const QRect bounds = colourBounds(page, blue);
        QVERIFY2(qAbs(bounds.width() - 100) <= 2 && qAbs(bounds.height() - 50) <= 2,
                 qPrintable(QStringLiteral("%1 by %2").arg(bounds.width()).arg(bounds.height())));
        const QRectF box(bounds);
        // Its middle is filled; a square of 5 pt in each corner is not when
        // the corners are round: they stand 31 pt from the arcs' centres.
        QVERIFY(pixelsOf(page, QRectF(box.center() - QPointF(20, 10), QSizeF(40, 20)), blue) >= 0.95 * 40 * 20);
        for (const QPointF &corner : {box.topLeft(), box.topRight() - QPointF(5, 0), box.bottomLeft() - QPointF(0, 5),
                                      box.bottomRight() - QPointF(5, 5)}) {
            const int filled = pixelsOf(page, QRectF(corner, QSizeF(5, 5)), blue);
            QVERIFY2(rounded ? filled == 0 : filled >= 20,
                     qPrintable(QStringLiteral("%1 of the corner at %2, %3 filled")
                                    .arg(filled).arg(corner.x()).arg(corner.y())));
        }
    }
}

void TestFilePages::docxVmlGroupMembersStandInItsSpace_data()
{
    QTest::addColumn<QString>("savedAs"); // the format saved and read back, or none

    QTest::newRow("read") << QString();
    QTest::newRow("saved as DOCX") << QStringLiteral("docx");
}

// The members of an older drawing's group (v:group) stand where the group's
// coordinate space puts them: a group 200 by 100 pt at (100, 150) on the
// page, of 2000 by 1000 units, holds a red box of its first 1000 by 500
// units, a green ellipse of its last and a group of 100 by 100 units from
// (-50, -50) in its lower left quarter, whose blue box fills that group's
// upper left quarter. LibreOffice draws them at these places.
void TestFilePages::docxVmlGroupMembersStandInItsSpace()
{
    QFETCH(QString, savedAs);
    REQUIRE_PDFTOPPM();

    const QByteArray group =
        "<w:pict><v:group id=\"g\" style=\"position:absolute;margin-left:100pt;margin-top:150pt;width:200pt;"
        "height:100pt;z-index:1;mso-position-horizontal-relative:page;mso-position-vertical-relative:page\" "
        "coordsize=\"2000,1000\" coordorigin=\"0,0\"><v:rect id=\"a\" style=\"position:absolute;left:0;top:0;"
        "width:1000;height:500\" fillcolor=\"#ff0000\" stroked=\"f\"/><v:oval id=\"b\" style=\"position:absolute;"
        "left:1000;top:500;width:1000;height:500\" fillcolor=\"#00ff00\" stroked=\"f\"/><v:group id=\"n\" "
        "style=\"position:absolute;left:0;top:500;width:1000;height:500\" coordsize=\"100,100\" "
        "coordorigin=\"-50,-50\"><v:rect id=\"c\" style=\"position:absolute;left:-50;top:-50;width:50;height:50\" "
        "fillcolor=\"#0000ff\" stroked=\"f\"/></v:group><w10:wrap anchorx=\"page\" anchory=\"page\"/></v:group>"
        "</w:pict>";
    QTemporaryDir dir;
    const QList<QImage> pages = drawnDrawingRun(dir, group, savedAs);
    QCOMPARE(pages.size(), 2);
    const struct
    {
        QRectF box;
        QColor colour;
        double share;
    } members[] = {{QRectF(100, 150, 100, 50), QColor(255, 0, 0), 0.95},
                   {QRectF(200, 200, 100, 50), QColor(0, 255, 0), 0.7},
                   {QRectF(100, 200, 50, 25), QColor(0, 0, 255), 0.95}};
    for (int drawing = 0; drawing < pages.size(); ++drawing) {
        const QImage &page = pages.at(drawing);
        for (const auto &member : members) {
            const QRectF inner = member.box.adjusted(2, 2, -2, -2);
            const int inside = pixelsOf(page, inner, member.colour);
            const QRect bounds = colourBounds(page, member.colour);
            QVERIFY2(inside >= member.share * inner.width() * inner.height(),
                     qPrintable(QStringLiteral("%1 %2: %3 inside, drawn from %4, %5 to %6, %7")
                                    .arg(drawing == 0 ? QStringLiteral("screen") : QStringLiteral("printed"))
                                    .arg(member.colour.name()).arg(inside).arg(bounds.left()).arg(bounds.top())
                                    .arg(bounds.right()).arg(bounds.bottom())));
            QVERIFY(member.box.adjusted(-2, -2, 2, 2).contains(QRectF(bounds)));
        }
    }
}

namespace {

// An HWPX paragraph as Hancom writes one, with a column break before it
// when `columnBreak`, holding `runs`.
QByteArray hwpxBreakParagraph(const QByteArray &runs, bool columnBreak)
{
    return "<hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\""
           + QByteArray(columnBreak ? "1" : "0") + "\" merged=\"0\">" + runs + "</hp:p>";
}

// A column control of `count` newspaper columns 22.68 pt apart.
QByteArray hwpxColumns(int count)
{
    return "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"" + QByteArray::number(count)
           + "\" sameSz=\"1\" sameGap=\"2268\"/></hp:ctrl>";
}

// The section of `paragraphs` packed as an HWPX file in `dir`, read back.
std::optional<BxDocument> openHwpxSection(const QTemporaryDir &dir, const QByteArray &paragraphs, QString *error)
{
    const QString path = dir.filePath(QStringLiteral("section.hwpx"));
    if (!BxHwpxFixture::packFixture(path, {BxHwpxFixture::fixtureBareSection(paragraphs)})) {
        *error = QStringLiteral("the package was not written");
        return std::nullopt;
    }
    brixo::Hwpx::BxHwpxParser parser;
    std::optional<BxDocument> model = parser.open(path);
    if (!model)
        *error = parser.lastError();
    return model;
}

// A paragraph of `text` in one run after `controls`, with a column break
// before it when `columnBreak`.
QByteArray hwpxWords(const QByteArray &text, bool columnBreak, const QByteArray &controls = {})
{
    return hwpxBreakParagraph("<hp:run charPrIDRef=\"0\">" + controls + "<hp:t>" + text + "</hp:t></hp:run>",
                              columnBreak);
}

// The section of `paragraphs` read from an HWPX file and laid out, with its
// layouter and its first table (null when it has none); all null, with the
// reason in `error`, when it cannot be read.
struct LaidOutHwpx
{
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    std::unique_ptr<BxExtendedDocument> doc;
    BxTextLayouter *layouter = nullptr;
    QTextTable *table = nullptr;
};

LaidOutHwpx laidOutHwpxSection(const QByteArray &paragraphs, QString *error)
{
    LaidOutHwpx result;
    if (const std::optional<BxDocument> model = openHwpxSection(*result.dir, paragraphs, error)) {
        result.doc = buildExtendedDocument(*model);
        result.layouter = layouterOf(result.doc.get());
        result.table = firstTable(result.doc.get());
    }
    return result;
}

} // namespace

void TestFilePages::hwpxColumnsStandWhereTheFileSetsThem_data()
{
    // Paragraphs in order: "words" or "|words" (a column break before it);
    // the first carries the section properties and the first column
    // control, `firstColumns` columns; "=N words" sets N columns from there.
    QTest::addColumn<int>("firstColumns");
    QTest::addColumn<QStringList>("paragraphs");
    // Per paragraph: its page and its column (0 left, 1 right).
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QList<int>>("columns");

    QTest::newRow("two columns from the first paragraph, a break to the right")
        << 2
        << QStringList{QStringLiteral("L1"), QStringLiteral("|R1"), QStringLiteral("R2"), QStringLiteral("R3")}
        << QList<int>{0, 0, 0, 0} << QList<int>{0, 1, 1, 1};
    QTest::newRow("a title in one column above two")
        << 1
        << QStringList{QStringLiteral("Title"), QStringLiteral("=2 L1"), QStringLiteral("L2"), QStringLiteral("|R1")}
        << QList<int>{0, 0, 0, 0} << QList<int>{0, 0, 0, 1};
    QTest::newRow("a break in the last column starts the next page")
        << 2 << QStringList{QStringLiteral("L1"), QStringLiteral("|R1"), QStringLiteral("|N1")}
        << QList<int>{0, 0, 1} << QList<int>{0, 1, 0};
    QTest::newRow("one column again below two")
        << 1
        << QStringList{QStringLiteral("Title"), QStringLiteral("=2 L1"), QStringLiteral("|R1"),
                       QStringLiteral("=1 Below")}
        << QList<int>{0, 0, 0, 0} << QList<int>{0, 0, 1, 0};
}

// An exam paper's columns: the section's first column control sets the
// columns of its first page, a later one changes them from its paragraph
// on, and a column break moves its paragraph to the next column, or to the
// next page from the last. With 85.04 pt margins on A4 (425.2 pt of text)
// and 22.68 pt between two columns, each column is 201.26 pt wide and the
// right one starts at 308.98 pt; a column break keeps the page.
void TestFilePages::hwpxColumnsStandWhereTheFileSetsThem()
{
    QFETCH(int, firstColumns);
    QFETCH(QStringList, paragraphs);
    QFETCH(QList<int>, pages);
    QFETCH(QList<int>, columns);

    using namespace BxHwpxFixture;
    QByteArray body;
    QStringList words;
    for (int i = 0; i < paragraphs.size(); ++i) {
        QString text = paragraphs.at(i);
        const bool columnBreak = text.startsWith(QLatin1Char('|'));
        if (columnBreak)
            text.remove(0, 1);
        QByteArray controls;
        if (i == 0)
            controls = fixtureSectionProperties() + hwpxColumns(firstColumns);
        if (text.startsWith(QLatin1Char('='))) {
            controls += hwpxColumns(text.mid(1, 1).toInt());
            text = text.mid(3);
        }
        words << text;
        body += hwpxBreakParagraph("<hp:run charPrIDRef=\"0\">" + controls + "<hp:t>" + text.toUtf8()
                                       + "</hp:t></hp:run>",
                                   columnBreak);
    }
    QTemporaryDir dir;
    QString error;
    const std::optional<BxDocument> model = openHwpxSection(dir, body, &error);
    QVERIFY2(model, qPrintable(error));
    auto doc = buildExtendedDocument(*model);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QVERIFY(layouter);

    const qreal left = 85.04;
    const qreal right = left + (425.2 - 22.68) / 2 + 22.68;
    qreal setTop = 0; // the top of the paragraph that started the column set
    qreal lastBottom = -1;
    for (int i = 0; i < words.size(); ++i) {
        QTextBlock block = doc->begin();
        while (block.isValid() && block.text() != words.at(i))
            block = block.next();
        QVERIFY2(block.isValid(), qPrintable(words.at(i)));
        const QRectF box = layouter->blockBoundingRect(block);
        QCOMPARE(layouter->pageOfBlock(block), pages.at(i));
        QVERIFY2(qAbs(box.left() - (columns.at(i) == 0 ? left : right)) < 0.5,
                 qPrintable(QStringLiteral("%1 at x %2").arg(words.at(i)).arg(box.left())));
        const bool broken = paragraphs.at(i).startsWith(QLatin1Char('|'));
        if (i == 0 || paragraphs.at(i).startsWith(QLatin1Char('=')))
            setTop = box.top();
        // A column a break opens starts level with its set; anything else
        // follows the paragraph before it, below.
        if (broken && pages.at(i) == pages.at(i - 1))
            QCOMPARE(box.top(), setTop);
        else if (i > 0 && !broken)
            QVERIFY2(box.top() >= lastBottom - 0.01, qPrintable(words.at(i)));
        lastBottom = box.bottom();
    }
    QCOMPARE(layouter->pageCount(), pages.last() + 1);
}

void TestFilePages::hwpxTablesStandInTheirColumns_data()
{
    QTest::addColumn<bool>("wide");        // the table is as wide as the page's text, else 60 pt
    QTest::addColumn<bool>("afterBreak");  // it follows a paragraph moved to the right column
    QTest::addColumn<qreal>("left");       // where the table's box starts
    QTest::addColumn<qreal>("width");      // and how wide it is

    // Two columns of 201.26 pt, the right one from 308.98 pt (see above).
    QTest::newRow("a narrow table in the left column") << false << false << 85.04 << 60.0;
    QTest::newRow("a narrow table in the right column") << false << true << 308.98 << 60.0;
    QTest::newRow("a title table as wide as the page") << true << false << 85.04 << 425.2;
}

// A table in a section of two columns stands in the column its paragraph
// flows in at the width its cells state; one wider than a column spans the
// page at its width, and the columns go on below it.
void TestFilePages::hwpxTablesStandInTheirColumns()
{
    QFETCH(bool, wide);
    QFETCH(bool, afterBreak);
    QFETCH(qreal, left);
    QFETCH(qreal, width);

    using namespace BxHwpxFixture;
    QByteArray table = ParagraphTable;
    if (wide) {
        table.replace("<hp:sz width=\"6000\"", "<hp:sz width=\"42520\"");
        table.replace("<hp:cellSz width=\"3000\"", "<hp:cellSz width=\"21260\"");
    }
    const QByteArray tableParagraph = hwpxBreakParagraph("<hp:run charPrIDRef=\"0\">" + table + "<hp:t/></hp:run>",
                                                         false);
    QByteArray body = hwpxWords("First", false, fixtureSectionProperties() + hwpxColumns(2));
    if (afterBreak)
        body += hwpxWords("Right", true);
    body += tableParagraph + hwpxWords("After", false);
    QString error;
    const LaidOutHwpx page = laidOutHwpxSection(body, &error);
    QVERIFY2(page.layouter && page.table, qPrintable(error));
    const auto &doc = page.doc;
    BxTextLayouter *layouter = page.layouter;
    QTextTable *text = page.table;
    const QRectF bounds = layouter->tableLayout(text).bounds;
    QVERIFY2(qAbs(bounds.left() - left) < 0.5 && qAbs(bounds.width() - width) < 0.5,
             qPrintable(QStringLiteral("table at x %1, %2 wide").arg(bounds.left()).arg(bounds.width())));
    QCOMPARE(layouter->pageCount(), 1);

    auto boxOf = [&](const QString &words) {
        QTextBlock block = doc->begin();
        while (block.isValid() && block.text() != words)
            block = block.next();
        return block.isValid() ? layouter->blockBoundingRect(block) : QRectF();
    };
    // The paragraph before the table stands above it, the one after below
    // it in the same column (paragraphs are placed from the top of the
    // page's text, tables on the page).
    const QRectF before = boxOf(afterBreak ? QStringLiteral("Right") : QStringLiteral("First"));
    const QRectF after = boxOf(QStringLiteral("After"));
    QVERIFY(!before.isNull() && !after.isNull());
    const QRectF onPage = bounds.translated(0, -layouter->topMargin());
    QVERIFY2(before.bottom() <= onPage.top() + 0.01 && after.top() >= onPage.bottom() - 0.01,
             qPrintable(QStringLiteral("%1 / table %2..%3 / %4")
                            .arg(before.bottom()).arg(onPage.top()).arg(onPage.bottom()).arg(after.top())));
    QVERIFY2(qAbs(after.left() - (wide ? 85.04 : left)) < 0.5, qPrintable(QString::number(after.left())));
}

void TestFilePages::hwpxTablesAgainstThePageStandWhereTheFileSays_data()
{
    QTest::addColumn<QByteArray>("relation"); // horzRelTo and vertRelTo
    QTest::addColumn<int>("horzOffset");      // HWP units
    QTest::addColumn<int>("vertOffset");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("wrap");
    QTest::addColumn<bool>("anchorAfterWords"); // the table's paragraph follows the first words
    QTest::addColumn<bool>("columnBreak");      // the right column starts at a break, else the words run on
    QTest::addColumn<QPointF>("topLeft");       // on the paper, in points
    // The fixture's A4 page: 85.04 pt margins left and right, the body from
    // 56.68 + 42.52 = 99.2 pt (top margin and header); two columns of
    // 201.26 pt, 22.68 pt apart, the right one from 308.98 pt.
    QTest::newRow("across both columns, from the paper's corner")
        << QByteArray("PAPER") << 8504 << 10630 << 42520 << QByteArray("TOP_AND_BOTTOM") << false << true
        << QPointF(85.04, 106.3);
    QTest::newRow("across both columns, the words running on into the right one")
        << QByteArray("PAPER") << 8504 << 10630 << 42520 << QByteArray("TOP_AND_BOTTOM") << false << false
        << QPointF(85.04, 106.3);
    QTest::newRow("in the right column, from the page's body")
        << QByteArray("PAGE") << 22394 << 5669 << 15000 << QByteArray("TOP_AND_BOTTOM") << false << true
        << QPointF(308.98, 155.89);
    QTest::newRow("in the left column, the words beside it")
        << QByteArray("PAPER") << 8504 << 14173 << 10000 << QByteArray("SQUARE") << false << true
        << QPointF(85.04, 141.73);
    QTest::newRow("after the first words, across both columns")
        << QByteArray("PAPER") << 8504 << 28346 << 42520 << QByteArray("TOP_AND_BOTTOM") << true << true
        << QPointF(85.04, 283.46);
}

// A table floating against the paper or the page's body in a section of two
// columns stands at the file's offsets from there, at its cells' width, on
// its paragraph's page, and takes no room in the flow: the words of every
// column it stands over go above and below it (TOP_AND_BOTTOM) or beside it
// (SQUARE), those of a column it does not reach start at the column's top.
void TestFilePages::hwpxTablesAgainstThePageStandWhereTheFileSays()
{
    QFETCH(QByteArray, relation);
    QFETCH(int, horzOffset);
    QFETCH(int, vertOffset);
    QFETCH(int, width);
    QFETCH(QByteArray, wrap);
    QFETCH(bool, anchorAfterWords);
    QFETCH(bool, columnBreak);
    QFETCH(QPointF, topLeft);

    using namespace BxHwpxFixture;
    QByteArray table = ParagraphTable;
    const int cell = width / 2;
    table.replace("<hp:sz width=\"6000\"", "<hp:sz width=\"" + QByteArray::number(width) + "\"");
    table.replace("<hp:cellSz width=\"3000\"", "<hp:cellSz width=\"" + QByteArray::number(cell) + "\"");
    table.replace("textWrap=\"TOP_AND_BOTTOM\"", "textWrap=\"" + wrap + "\"");
    table.replace("vertRelTo=\"PARA\" horzRelTo=\"COLUMN\"",
                  "vertRelTo=\"" + relation + "\" horzRelTo=\"" + relation + "\"");
    table.replace("vertOffset=\"0\" horzOffset=\"0\"", "vertOffset=\"" + QByteArray::number(vertOffset)
                                                           + "\" horzOffset=\"" + QByteArray::number(horzOffset) + "\"");
    // Ten paragraphs of words in the left column and ten after a break in
    // the right one; or ninety running on through both columns.
    QStringList texts;
    QByteArray body;
    const QByteArray columns = fixtureSectionProperties() + hwpxColumns(2);
    if (anchorAfterWords)
        body += hwpxWords("Lead", false, columns);
    body += hwpxBreakParagraph("<hp:run charPrIDRef=\"0\">" + (anchorAfterWords ? QByteArray() : columns) + table
                                   + "<hp:t/></hp:run>",
                               false);
    const int count = columnBreak ? 20 : 90;
    for (int i = 0; i < count; ++i) {
        const QString text = QStringLiteral("P%1 words of the column").arg(i + 1);
        texts << text;
        body += hwpxWords(text.toUtf8(), columnBreak && i == 10);
    }
    QString error;
    const LaidOutHwpx page = laidOutHwpxSection(body, &error);
    QVERIFY2(page.layouter && page.table, qPrintable(error));
    const auto &doc = page.doc;
    BxTextLayouter *layouter = page.layouter;
    QTextTable *text = page.table;

    const QRectF bounds = layouter->tableLayout(text).bounds;
    QVERIFY2(qAbs(bounds.left() - topLeft.x()) < 0.5 && qAbs(bounds.top() - topLeft.y()) < 0.5
                 && qAbs(bounds.width() - width / 100.0) < 0.5,
             qPrintable(QStringLiteral("table at %1, %2, %3 wide").arg(bounds.left()).arg(bounds.top()).arg(bounds.width())));
    // Its room with its outer margins of 2.83 pt, from the body's top (a
    // line may touch it).
    const QRectF room = bounds.adjusted(-2.83 + 0.05, -2.83 + 0.05, 2.83 - 0.05, 2.83 - 0.05)
                            .translated(0, -layouter->topMargin());

    const qreal leftColumn = 85.04;
    const qreal rightColumn = 308.98;
    int beside = 0;
    QList<qreal> columnTops; // the first paragraph's top in each column of page 1
    QList<bool> columnSeen{false, false};
    columnTops << -1 << -1;
    for (int i = 0; i < texts.size(); ++i) {
        QTextBlock block = doc->begin();
        while (block.isValid() && block.text() != texts.at(i))
            block = block.next();
        QVERIFY2(block.isValid(), qPrintable(texts.at(i)));
        if (layouter->pageOfBlock(block) != 0)
            continue;
        const QRectF box = layouter->blockBoundingRect(block);
        const bool right = box.left() > (leftColumn + rightColumn) / 2;
        QVERIFY2(qAbs(box.left() - (right ? rightColumn : leftColumn)) < 0.5, qPrintable(texts.at(i)));
        QVERIFY2(right == (columnBreak && i >= 10) || !columnBreak, qPrintable(texts.at(i)));
        if (!columnSeen.at(right)) {
            columnSeen[right] = true;
            columnTops[right] = box.top();
        }
        QTextLayout *layout = block.layout();
        for (int l = 0; l < layout->lineCount(); ++l) {
            const QTextLine line = layout->lineAt(l);
            const QRectF lineBox = line.naturalTextRect().translated(box.topLeft());
            QVERIFY2(!lineBox.intersects(room),
                     qPrintable(QStringLiteral("%1, line %2 at %3,%4..%5 over the table's %6,%7..%8,%9")
                                    .arg(texts.at(i)).arg(l).arg(lineBox.left()).arg(lineBox.top())
                                    .arg(lineBox.bottom()).arg(room.left()).arg(room.top()).arg(room.right())
                                    .arg(room.bottom())));
            const qreal columnLeft = right ? rightColumn : leftColumn;
            if (lineBox.top() < room.bottom() && lineBox.bottom() > room.top() && room.left() < columnLeft + 201.26
                && room.right() > columnLeft)
                ++beside;
        }
    }
    QVERIFY(columnSeen.at(0) && columnSeen.at(1));
    // A column the table does not reach starts at its top.
    for (int c = 0; c < 2; ++c) {
        const qreal columnLeft = c ? rightColumn : leftColumn;
        const bool reached = room.left() < columnLeft + 201.26 && room.right() > columnLeft;
        if (!reached && !anchorAfterWords)
            QVERIFY2(qAbs(columnTops.at(c)) < 0.5, qPrintable(QString::number(columnTops.at(c))));
    }
    // Words stand beside a table they wrap round square, not only below it.
    QCOMPARE(beside > 0, wrap == "SQUARE");
}

// Rows 1 and 2 of a table are covered only by two cells that each span
// both and state 100 pt: the two rows share those 100 pt below the 20 pt
// of row 0, whatever little their words need.
void TestFilePages::hwpxRowsOnlyMergedCellsCoverTakeTheirHeight()
{
    using namespace BxHwpxFixture;
    auto cell = [](int row, int column, int rowSpan, int height) {
        return "<hp:tc name=\"\" header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" "
               "borderFillIDRef=\"1\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
               "vertAlign=\"TOP\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" "
               "hasTextRef=\"0\" hasNumRef=\"0\">"
               + hwpxWords("Cell", false) + "</hp:subList><hp:cellAddr colAddr=\"" + QByteArray::number(column)
               + "\" rowAddr=\"" + QByteArray::number(row) + "\"/><hp:cellSpan colSpan=\"1\" rowSpan=\""
               + QByteArray::number(rowSpan) + "\"/><hp:cellSz width=\"10000\" height=\"" + QByteArray::number(height)
               + "\"/><hp:cellMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/></hp:tc>";
    };
    const QByteArray table =
        "<hp:tbl id=\"11\" zOrder=\"0\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
        "lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"1\" rowCnt=\"3\" colCnt=\"2\" "
        "cellSpacing=\"0\" borderFillIDRef=\"1\" noAdjust=\"0\"><hp:sz width=\"20000\" widthRelTo=\"ABSOLUTE\" "
        "height=\"12000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" "
        "flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" "
        "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"0\" "
        "right=\"0\" top=\"0\" bottom=\"0\"/><hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/>"
        "<hp:tr>" + cell(0, 0, 1, 2000) + cell(0, 1, 1, 2000) + "</hp:tr><hp:tr>" + cell(1, 0, 2, 10000)
        + cell(1, 1, 2, 10000) + "</hp:tr><hp:tr></hp:tr></hp:tbl>";
    const QByteArray body = hwpxWords("Title", false, fixtureSectionProperties())
                            + hwpxBreakParagraph("<hp:run charPrIDRef=\"0\">" + table + "<hp:t/></hp:run>", false);
    QString error;
    const LaidOutHwpx page = laidOutHwpxSection(body, &error);
    QVERIFY2(page.layouter && page.table, qPrintable(error));
    const qreal height = page.layouter->tableLayout(page.table).bounds.height();
    QVERIFY2(qAbs(height - 120) < 0.5, qPrintable(QString::number(height)));
}

void TestFilePages::hwpxCaptionsOfFloatingShapesStandOnTheirSide_data()
{
    QTest::addColumn<QByteArray>("side");
    QTest::addColumn<QPointF>("corner"); // on the paper: the caption's top left, or bottom left for TOP
    QTest::addColumn<qreal>("width");
    // A rectangle of 60 x 40 pt 200 pt from the paper's left and 300 pt
    // from its top; its caption 8.5 pt away, 85.04 pt wide beside it.
    QTest::newRow("below") << QByteArray("BOTTOM") << QPointF(200, 348.5) << 60.0;
    QTest::newRow("above") << QByteArray("TOP") << QPointF(200, 291.5) << 60.0;
    QTest::newRow("right") << QByteArray("RIGHT") << QPointF(268.5, 300) << 85.04;
    QTest::newRow("left") << QByteArray("LEFT") << QPointF(106.46, 300) << 85.04;
}

// The caption of a drawing object floating against the paper stands on the
// side of the object its caption element names, at its gap, as wide as the
// object above or below it and as the caption states beside it; the text of
// the body does not make room for it.
void TestFilePages::hwpxCaptionsOfFloatingShapesStandOnTheirSide()
{
    QFETCH(QByteArray, side);
    QFETCH(QPointF, corner);
    QFETCH(qreal, width);

    using namespace BxHwpxFixture;
    QByteArray rect = rectangleMarkup(floatingRectangle());
    rect.replace("</hp:rect>",
                 "<hp:caption side=\"" + side
                     + "\" fullSz=\"0\" width=\"8504\" gap=\"850\" lastWidth=\"6000\"><hp:subList id=\"\" "
                       "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" "
                       "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
                     + hwpxWords("Caption", false)
                     + "</hp:subList></hp:caption></hp:rect>");
    const QByteArray body = hwpxWords("Title", false, fixtureSectionProperties())
                            + hwpxBreakParagraph("<hp:run charPrIDRef=\"0\">" + rect + "<hp:t/></hp:run>", false)
                            + hwpxWords("After", false);
    QString error;
    const LaidOutHwpx page = laidOutHwpxSection(body, &error);
    QVERIFY2(page.layouter, qPrintable(error));
    const auto &doc = page.doc;
    BxTextLayouter *layouter = page.layouter;
    QTextBlock caption = doc->begin();
    while (caption.isValid() && caption.text() != QLatin1String("Caption"))
        caption = caption.next();
    QVERIFY(caption.isValid());
    const QRectF box = layouter->blockBoundingRect(caption).translated(0, layouter->topMargin());
    const QPointF at = side == "TOP" ? box.bottomLeft() : box.topLeft();
    QVERIFY2(qAbs(at.x() - corner.x()) < 0.5 && qAbs(at.y() - corner.y()) < 1.0,
             qPrintable(QStringLiteral("caption at %1, %2").arg(at.x()).arg(at.y())));
    QVERIFY2(qAbs(box.width() - width) < 0.5, qPrintable(QString::number(box.width())));
    // The words of the body go on from the top as if it were not there.
    QTextBlock after = caption;
    while (after.isValid() && after.text() != QLatin1String("After"))
        after = after.next();
    QVERIFY(after.isValid());
    QVERIFY(layouter->blockBoundingRect(after).top() < 100);
}

// A shape of w x h HWP units set as a character, filled with `fill`, with
// the hp:drawText given (none for a plain shape).
static QByteArray shapeAsCharacter(const QByteArray &id, int w, int h, const QByteArray &fill,
                                   const QByteArray &drawText = QByteArray())
{
    using namespace BxHwpxFixture;
    Rectangle r;
    r.id = id;
    r.zOrder = id;
    r.instid = id;
    r.width = w;
    r.height = h;
    r.faceColor = fill;
    r.textWrap = "TOP_AND_BOTTOM";
    r.drawText = drawText;
    r.placing = "treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
                "vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
                "horzOffset=\"0\"";
    return rectangleMarkup(r);
}

void TestFilePages::hwpxObjectsSetAsCharactersStandInTheirLine_data()
{
    QTest::addColumn<QByteArray>("content"); // the paragraph's run
    QTest::addColumn<bool>("inCell");        // in the one cell of a table
    QTest::addColumn<QString>("line");       // its text, the objects as "#"
    QTest::addColumn<QString>("word");       // the word right after the first objects
    QTest::addColumn<int>("objectsBefore");  // how many objects stand before it
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QString>("boxText");    // the words drawn in the first object

    // A numbered heading: "Ⅰ" in white 14 pt on a dark box of 20 x 20 pt.
    const QByteArray numbered = shapeAsCharacter(
        "30", 2000, 2000, "#1F3864",
        "<hp:drawText lastWidth=\"2000\" name=\"\" editable=\"0\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
        "lineWrap=\"BREAK\" vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" "
        "textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
            + BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"1\"><hp:t>Ⅰ</hp:t></hp:run>", 20)
            + "</hp:subList><hp:textMargin left=\"100\" right=\"100\" top=\"100\" bottom=\"100\"/></hp:drawText>");
    QTest::newRow("numbered heading box before its words")
        << numbered + "<hp:t> 개요</hp:t>" << false << QStringLiteral("# 개요") << QStringLiteral("개요") << 1
        << QColor(0x1F, 0x38, 0x64) << QStringLiteral("Ⅰ");
    // A title row: two small filled squares on each side of the title.
    const QByteArray squares = shapeAsCharacter("21", 1000, 1000, "#C00000") + shapeAsCharacter("22", 1000, 1000, "#C00000");
    QTest::newRow("squares beside a title in a cell")
        << squares + "<hp:t> 제목 </hp:t>" + squares << true << QStringLiteral("## 제목 ##") << QStringLiteral("제목") << 2
        << QColor(0xC0, 0, 0) << QString();
}

// A paragraph of the body, or of a one-cell table's cell, holding shapes set
// as characters among its words: the shapes are characters of its line, in
// the order of the file, drawn with their fills and their own words, and the
// word after them stands right of them on the same line.
void TestFilePages::hwpxObjectsSetAsCharactersStandInTheirLine()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, inCell);
    QFETCH(QString, line);
    QFETCH(QString, word);
    QFETCH(int, objectsBefore);
    QFETCH(QColor, fill);
    QFETCH(QString, boxText);
    REQUIRE_PDFTOTEXT();

    using namespace BxHwpxFixture;
    const QByteArray paragraph = fixtureParagraph("<hp:run charPrIDRef=\"0\">" + content + "</hp:run>", 5);
    const QByteArray table =
        "<hp:tbl id=\"11\" zOrder=\"0\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
        "lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"1\" rowCnt=\"1\" colCnt=\"1\" "
        "cellSpacing=\"0\" borderFillIDRef=\"1\" noAdjust=\"0\"><hp:sz width=\"40000\" widthRelTo=\"ABSOLUTE\" "
        "height=\"3000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" "
        "flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" "
        "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"283\" "
        "right=\"283\" top=\"283\" bottom=\"283\"/><hp:inMargin left=\"510\" right=\"510\" top=\"141\" "
        "bottom=\"141\"/><hp:tr><hp:tc name=\"\" header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" "
        "dirty=\"0\" borderFillIDRef=\"1\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
        "vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" "
        "hasTextRef=\"0\" hasNumRef=\"0\">"
        + paragraph
        + "</hp:subList><hp:cellAddr colAddr=\"0\" rowAddr=\"0\"/><hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/>"
          "<hp:cellSz width=\"40000\" height=\"3000\"/><hp:cellMargin left=\"510\" right=\"510\" top=\"141\" "
          "bottom=\"141\"/></hp:tc></hp:tr></hp:tbl>";
    const QByteArray section = fixtureBareSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + "<hp:t>Before</hp:t></hp:run>", 0)
        + (inCell ? fixtureParagraph("<hp:run charPrIDRef=\"0\">" + table + "<hp:t/></hp:run>", 1) : paragraph)
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2));
    QByteArray header = fixtureHeader(1);
    header.replace("height=\"1400\" textColor=\"#000000\"", "height=\"1400\" textColor=\"#FFFFFF\"");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("objects.hwpx"));
    QVERIFY(packFixture(path, {section}, {}, header));
    brixo::Hwpx::BxHwpxParser parser;
    const std::optional<BxDocument> model = parser.open(path);
    QVERIFY2(model, qPrintable(parser.lastError()));
    auto doc = buildExtendedDocument(*model);
    BxTextLayouter *layouter = layouterOf(doc.get());
    layouter->pageCount();

    QTextBlock block = doc->begin();
    while (block.isValid() && QString(block.text()).replace(QChar::ObjectReplacementCharacter, u'#') != line)
        block = block.next();
    QVERIFY2(block.isValid(), qPrintable(line));
    QCOMPARE(block.layout()->lineCount(), 1);
    QCOMPARE(QTextCursor(block).currentTable() != nullptr, inCell);
    const QTextLine textLine = block.layout()->lineAt(0);
    // The first object's box on the page, from its place in the line: it
    // stands on the line's baseline. The layout's y counts from the top
    // margin of the first page.
    const QPointF at = layouter->blockBoundingRect(block).topLeft() + QPointF(0, layouter->topMargin());
    const QSizeF size = shapeCharacterSize(block.begin().fragment().charFormat());
    const qreal left = at.x() + textLine.cursorToX(0);
    const qreal baseline = at.y() + textLine.y() + textLine.ascent();
    const QRectF object(left, baseline - size.height(), size.width(), size.height());

    const QString pdf = dir.filePath(QStringLiteral("objects.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    const QRectF after = pdfWordBox(pdf, word);
    QVERIFY2(!after.isNull(), qPrintable(pdfText(pdf)));
    const QString seen = QStringLiteral("object %1,%2 %3x%4, %5 at %6,%7 %8x%9")
                             .arg(object.x()).arg(object.y()).arg(object.width()).arg(object.height())
                             .arg(word).arg(after.x()).arg(after.y()).arg(after.width()).arg(after.height());
    QVERIFY2(after.left() >= object.left() + objectsBefore * object.width() - 0.5, qPrintable(seen));
    QVERIFY2(after.top() < object.bottom() && after.bottom() > object.top(), qPrintable(seen));
    if (!boxText.isEmpty()) {
        const QRectF inBox = pdfWordBox(pdf, boxText);
        QVERIFY2(!inBox.isNull(), qPrintable(pdfText(pdf)));
        QVERIFY2(object.contains(inBox.center()), qPrintable(seen));
    }
    // The fill, where no words of the box are drawn.
    QImage page(int(layouter->pageWidth() * 2), int(layouter->pageHeight() * 2), QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(2, 2);
    layouter->drawPage(&painter, 0);
    painter.end();
    const QColor pixel = page.pixelColor(qRound((object.left() + 0.8 * object.width()) * 2),
                                         qRound((object.top() + 0.8 * object.height()) * 2));
    QVERIFY2(std::abs(pixel.red() - fill.red()) < 12 && std::abs(pixel.green() - fill.green()) < 12
                 && std::abs(pixel.blue() - fill.blue()) < 12,
             qPrintable(seen + QStringLiteral(" pixel ") + pixel.name()));
}

void TestFilePages::docxTableTakesItsStylesCellMargins_data()
{
    QTest::addColumn<QByteArray>("tableStyle"); // the table's w:tblStyle, or none

    QTest::newRow("a style based on the default table style") << QByteArray("TableGrid");
    QTest::newRow("no style: the default table style") << QByteArray();
}

// A table that states no cell margins takes those of its table style, its
// bases' or the default table style's, as Word writes every document:
// Normal Table with none above and below a cell's text and 108 twips
// (5.4 pt) beside it. So 46 rows of one 11 pt line fit one A4 page, as
// LibreOffice lays the same file out.
void TestFilePages::docxTableTakesItsStylesCellMargins()
{
    QFETCH(QByteArray, tableStyle);
    const QByteArray styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\"/>"
        "<w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
        "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
        "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" "
        "w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/>"
        "<w:basedOn w:val=\"TableNormal\"/></w:style>";
    QByteArray rows;
    for (int r = 0; r < 46; ++r)
        rows += "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>R"
                + QByteArray::number(r) + "</w:t></w:r></w:p></w:tc></w:tr>";
    QTemporaryDir dir;
    const auto doc = laidOutDocxTable(dir.filePath(QStringLiteral("pkg")), styles, tableStyle, rows, "<w:p/>");
    QVERIFY(doc);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QTextTable *table = firstTable(doc.get());
    QVERIFY(layouter && table);
    const BxTableLayout layout = layouter->tableLayout(table);
    const QTextBlock first = table->cellAt(0, 0).firstCursorPosition().block();
    const QRectF text = layouter->blockBoundingRect(first);
    QVERIFY(!layout.bounds.isEmpty());
    QVERIFY2(qAbs(text.left() - layout.bounds.left() - 5.4) < 0.01,
             qPrintable(QStringLiteral("text %1 after the cell's edge").arg(text.left() - layout.bounds.left())));
    QCOMPARE(layouter->pageCount(), 1);
}

void TestFilePages::docxPositionalTabsStandAtTheMargin_data()
{
    QTest::addColumn<QByteArray>("paragraphProperties");
    QTest::addColumn<QByteArray>("relativeTo");
    QTest::addColumn<bool>("inHeader");
    QTest::addColumn<QString>("savedAs"); // the format saved and read back, or none
    QTest::addColumn<double>("centreMiddle"); // where "Centre" is centred on the page (pt)
    QTest::addColumn<double>("rightEnd");     // where "Right" ends

    // A Letter page (612 pt) with one-inch margins: the text stands from 72
    // to 540 pt, its middle at 306 pt. LibreOffice draws the same files so.
    QTest::newRow("body") << QByteArray() << QByteArray("margin") << false << QString() << 306.0 << 540.0;
    // The paragraph's own stops (at 36 and 250 pt) stand between the words
    // and the places the positional tabs go to: they do not stop them.
    QTest::newRow("stops of the paragraph")
        << QByteArray("<w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/><w:tab w:val=\"left\" w:pos=\"5000\"/></w:tabs>")
        << QByteArray("margin") << false << QString() << 306.0 << 540.0;
    // From the indents: a left indent of one inch makes the area 144 to 540.
    QTest::newRow("indent") << QByteArray("<w:ind w:left=\"1440\"/>") << QByteArray("indent") << false << QString()
                            << 342.0 << 540.0;
    QTest::newRow("margin beside an indent")
        << QByteArray("<w:ind w:left=\"1440\"/>") << QByteArray("margin") << false << QString() << 306.0 << 540.0;
    QTest::newRow("header") << QByteArray() << QByteArray("margin") << true << QString() << 306.0 << 540.0;
    QTest::newRow("saved as DOCX") << QByteArray() << QByteArray("margin") << false << QStringLiteral("docx")
                                   << 306.0 << 540.0;
    // Formats without such tabs keep ordinary tabs at stops of those places.
    QTest::newRow("saved as ODT") << QByteArray() << QByteArray("margin") << false << QStringLiteral("odt")
                                  << 306.0 << 540.0;
    QTest::newRow("indent saved as ODT") << QByteArray("<w:ind w:left=\"1440\"/>") << QByteArray("indent") << false
                                         << QStringLiteral("odt") << 342.0 << 540.0;
    QTest::newRow("saved as HWPX") << QByteArray() << QByteArray("margin") << false << QStringLiteral("hwpx")
                                   << 306.0 << 540.0;
}

// A header's "left | centre | right" line: Word's positional tabs (w:ptab)
// put the words after them centred on the margins' middle and ending at the
// right margin, or the indents' when they are relative to the indent,
// whatever tab stops the paragraph has.
void TestFilePages::docxPositionalTabsStandAtTheMargin()
{
    QFETCH(QByteArray, paragraphProperties);
    QFETCH(QByteArray, relativeTo);
    QFETCH(bool, inHeader);
    QFETCH(QString, savedAs);
    QFETCH(double, centreMiddle);
    QFETCH(double, rightEnd);
    REQUIRE_PDFTOTEXT();

    const QByteArray ptab = "<w:r><w:ptab w:relativeTo=\"" + relativeTo + "\" w:alignment=\"%1\" w:leader=\"none\"/></w:r>";
    const QByteArray paragraph =
        "<w:p><w:pPr>" + paragraphProperties + "</w:pPr><w:r><w:t>Left</w:t></w:r>"
        + QByteArray(ptab).replace("%1", "center") + "<w:r><w:t>Centre</w:t></w:r>"
        + QByteArray(ptab).replace("%1", "right") + "<w:r><w:t>Right</w:t></w:r></w:p>";
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    if (inHeader)
        writeDocxBody(root, "<w:p><w:r><w:t>Body</w:t></w:r></w:p>", {}, paragraph);
    else
        writeDocxBody(root, paragraph);
    brixo::Docx::BxDocxParser parser;
    std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    if (!savedAs.isEmpty()) {
        model->setModified(true);
        model = savedAndReadBack(*model, dir.filePath(QStringLiteral("saved.") + savedAs));
        QVERIFY(model);
    }
    const QString pdf = dir.filePath(QStringLiteral("tabs.pdf"));
    if (inHeader) {
        QVERIFY(exportPageStory(*model, true, pdf));
    } else {
        auto doc = buildExtendedDocument(*model);
        QVERIFY(exportPdf(doc.get(), pdf));
    }
    const QRectF left = pdfWordBox(pdf, QStringLiteral("Left"));
    const QRectF centre = pdfWordBox(pdf, QStringLiteral("Centre"));
    const QRectF right = pdfWordBox(pdf, QStringLiteral("Right"));
    QVERIFY2(!left.isEmpty() && !centre.isEmpty() && !right.isEmpty(), qPrintable(pdfText(pdf)));
    QVERIFY2(qAbs(left.left() - (paragraphProperties.contains("ind") ? 144.0 : 72.0)) < 1.0,
             qPrintable(QStringLiteral("Left starts at %1").arg(left.left())));
    QVERIFY2(qAbs(centre.center().x() - centreMiddle) < 1.0,
             qPrintable(QStringLiteral("Centre is centred on %1").arg(centre.center().x())));
    QVERIFY2(qAbs(right.right() - rightEnd) < 1.0, qPrintable(QStringLiteral("Right ends at %1").arg(right.right())));
    QVERIFY(qAbs(centre.top() - left.top()) < 0.5 && qAbs(right.top() - left.top()) < 0.5);
}

void TestFilePages::docxPositionalTabLeadersAreDrawn_data()
{
    QTest::addColumn<QByteArray>("leader");    // the tab's w:leader
    QTest::addColumn<QByteArray>("stops");     // the paragraph's own tab stops
    QTest::addColumn<QString>("characters");   // what fills the gap, none when empty

    // LibreOffice fills the gap of each such tab with its leader's
    // character, as it fills a tab stop's.
    QTest::newRow("dot") << QByteArray("dot") << QByteArray() << QStringLiteral("..........");
    QTest::newRow("hyphen") << QByteArray("hyphen") << QByteArray() << QStringLiteral("----------");
    QTest::newRow("underscore") << QByteArray("underscore") << QByteArray() << QStringLiteral("__________");
    QTest::newRow("middle dot") << QByteArray("middleDot") << QByteArray()
                                << QStringLiteral("\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7");
    // The tab's own leader holds, not that of a stop the gap passes.
    QTest::newRow("none beside a dotted stop")
        << QByteArray("none") << QByteArray("<w:tabs><w:tab w:val=\"left\" w:leader=\"dot\" w:pos=\"2880\"/></w:tabs>")
        << QString();
}

// A table of contents' line "Chapter ... 7" made with a positional tab to
// the right margin: the gap before the number is filled with the tab's
// leader on screen and in the exported PDF, or left blank when it has none.
void TestFilePages::docxPositionalTabLeadersAreDrawn()
{
    QFETCH(QByteArray, leader);
    QFETCH(QByteArray, stops);
    QFETCH(QString, characters);
    REQUIRE_PDFTOTEXT();
    REQUIRE_PDFTOPPM();

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxBody(root, "<w:p><w:pPr>" + stops + "</w:pPr><w:r><w:t>Chapter</w:t></w:r><w:r><w:ptab "
                        "w:relativeTo=\"margin\" w:alignment=\"right\" w:leader=\"" + leader
                        + "\"/></w:r><w:r><w:t>Seven</w:t></w:r></w:p>");
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    const QString pdf = dir.filePath(QStringLiteral("leaders.pdf"));
    const QList<QImage> pages = firstPageDrawings(doc.get(), pdf);
    QCOMPARE(pages.size(), 2);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Chapter")) && text.contains(QStringLiteral("Seven")), qPrintable(text));
    if (!characters.isEmpty())
        QVERIFY2(text.contains(characters), qPrintable(text));
    else
        QVERIFY2(!text.contains(QStringLiteral("..")), qPrintable(text));
    // The gap between the words (a Letter page's margins are at 72 and 540
    // pt; "Chapter" ends and "Seven" begins well inside 150 and 480), over
    // the line's height and the underscores' place below it.
    BxTextLayouter *layouter = layouterOf(doc.get());
    const QRectF line = layouter->blockBoundingRect(doc->firstBlock());
    const QRectF gap(150, layouter->topMargin() + line.top(), 330, line.height() + 4);
    for (int drawing = 0; drawing < pages.size(); ++drawing) {
        int ink = 0;
        const QRect pixels = gap.toAlignedRect() & pages.at(drawing).rect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                ink += qGray(pages.at(drawing).pixel(x, y)) < 200 ? 1 : 0;
        if (characters.isEmpty())
            QVERIFY2(ink == 0, qPrintable(QString::number(ink)));
        else
            QVERIFY2(ink > 40, qPrintable(QStringLiteral("%1 in %2, %3").arg(ink).arg(gap.top()).arg(gap.height())));
    }
}

void TestFilePages::docxHeaderFooterDrawingsStandOnThePage_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<QByteArray>("story"); // the header's or footer's paragraph
    QTest::addColumn<QString>("word");
    QTest::addColumn<QPointF>("wordAt"); // where the word's box starts (pt)
    QTest::addColumn<QRectF>("filled");  // what the story fills with dark blue, if anything

    // A Letter page with one-inch margins, the header and footer half an
    // inch from its edges. Offsets from the page are from its corner and
    // offsets from the margins from theirs, in a footer as in the body:
    // not from the footer's first line.
    QTest::newRow("footer: from the page")
        << false
        << "<w:p><w:r><w:t>Foot</w:t></w:r>" + anchoredTextBox("page", {300, 700}, {144, 36}, "PageBox") + "</w:p>"
        << QStringLiteral("PageBox") << QPointF(300, 700) << QRectF();
    QTest::newRow("footer: from the margins")
        << false
        << "<w:p><w:r><w:t>Foot</w:t></w:r>" + anchoredTextBox("margin", {0, 600}, {144, 36}, "MarginBox") + "</w:p>"
        << QStringLiteral("MarginBox") << QPointF(72, 672) << QRectF();
    QTest::newRow("footer: a paragraph of the box alone")
        << false << "<w:p>" + anchoredTextBox("page", {300, 700}, {144, 36}, "PageBox") + "</w:p>"
        << QStringLiteral("PageBox") << QPointF(300, 700) << QRectF();
    // A banner across the page's top, behind the header's words: a
    // DrawingML shape (as Word writes it, with its VML fallback) or a VML
    // rectangle.
    const QByteArray vmlBanner =
        "<w:pict><v:rect id=\"banner\" style=\"position:absolute;margin-left:0;margin-top:0;width:612pt;"
        "height:72pt;z-index:-1;mso-position-horizontal-relative:page;mso-position-vertical-relative:page\" "
        "fillcolor=\"#1F4E79\" stroked=\"f\"/></w:pict>";
    QTest::newRow("header: a banner behind the words")
        << true
        << "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">"
               + anchoredTextBox("page", {0, 0}, {612, 72}, QByteArray(), "1F4E79", true)
                     .replace("<w:r>", "").replace("</w:r>", "")
               + "</mc:Choice><mc:Fallback>" + vmlBanner + "</mc:Fallback></mc:AlternateContent></w:r>"
                 "<w:r><w:t>Head</w:t></w:r></w:p>"
        << QStringLiteral("Head") << QPointF(72, 36) << QRectF(4, 4, 604, 28);
    QTest::newRow("header: a VML banner behind the words")
        << true << "<w:p><w:r>" + vmlBanner + "</w:r><w:r><w:t>Head</w:t></w:r></w:p>" << QStringLiteral("Head")
        << QPointF(72, 36) << QRectF(4, 4, 604, 28);
}

// Drawings anchored in a header or footer stand where their offsets put
// them on the page, and a banner behind a header's words is drawn.
void TestFilePages::docxHeaderFooterDrawingsStandOnThePage()
{
    QFETCH(bool, header);
    QFETCH(QByteArray, story);
    QFETCH(QString, word);
    QFETCH(QPointF, wordAt);
    QFETCH(QRectF, filled);
    REQUIRE_PDFTOTEXT();
    REQUIRE_PDFTOPPM();

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    // The page has both, as most documents do.
    const QByteArray plain = "<w:p><w:r><w:t>Plain</w:t></w:r></w:p>";
    writeDocxBody(root, "<w:p><w:r><w:t>Body</w:t></w:r></w:p>", {}, header ? story : plain, header ? plain : story);
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    const QString pdf = dir.filePath(QStringLiteral("story.pdf"));
    QVERIFY(exportPageStory(*model, header, pdf));
    const QRectF box = pdfWordBox(pdf, word);
    QVERIFY2(!box.isEmpty(), qPrintable(pdfText(pdf)));
    QVERIFY2(qAbs(box.left() - wordAt.x()) < 1.0 && qAbs(box.top() - wordAt.y()) < 3.0,
             qPrintable(QStringLiteral("%1 at %2, %3").arg(word).arg(box.left()).arg(box.top())));
    if (!filled.isEmpty()) {
        const QImage page = pdfFirstPage(pdf);
        QVERIFY(!page.isNull());
        const int dark = pixelsOf(page, filled, QColor(0x1F, 0x4E, 0x79));
        QVERIFY2(dark > 0.8 * filled.width() * filled.height(), qPrintable(QString::number(dark)));
    }
}

// A Word header reaching past the top margin starts the body below its
// lines, as they are laid out: three lines of 9 pt Noto Sans CJK KR, 1.448
// em each (13.03 pt, which Qt rounds up to 14), from the header's edge at
// 36 pt. LibreOffice's PDF of this file starts the body at 75.1 pt (its
// words' baseline at 85.6 pt, 10.44 pt below the line's top).
void TestFilePages::docxBodyStartsBelowTheHeadersLines()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    const QByteArray run = "<w:r><w:rPr><w:rFonts w:ascii=\"Noto Sans CJK KR\" w:hAnsi=\"Noto Sans CJK KR\" "
                           "w:eastAsia=\"Noto Sans CJK KR\"/><w:sz w:val=\"18\"/></w:rPr><w:t>";
    QByteArray header;
    for (const char *words : {"머리글 첫째", "머리글 둘째", "머리글 셋째"})
        header += "<w:p>" + run + words + "</w:t></w:r></w:p>";
    writeDocxBody(root, "<w:p>" + run + "본문</w:t></w:r></w:p>", {}, header);
    const std::optional<BxDocument> model = brixo::Docx::BxDocxParser().parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QVERIFY(layouter);
    QVERIFY2(qAbs(layouter->topMargin() - 75.1) <= 0.3,
             qPrintable(QStringLiteral("the body starts at %1 pt").arg(layouter->topMargin())));
}

void TestFilePages::docxCellsTakeTheirTableStylesParagraphs_data()
{
    QTest::addColumn<QByteArray>("tableStyle");
    QTest::addColumn<QByteArray>("cellParagraphProperties");
    QTest::addColumn<double>("rowPitch"); // from one row's text to the next (pt)
    QTest::addColumn<double>("size");     // the cells' text size (pt)
    QTest::addColumn<int>("pages");

    // LibreOffice lays the "Compact" file out so: rows of one 10 pt line of
    // Liberation Serif (11.5 pt) and a half-point line, 12 pt apart, all 40
    // on the first page. A style based on it inherits its properties.
    QTest::newRow("the table's style") << QByteArray("Compact") << QByteArray() << 12.0 << 10.0 << 1;
    QTest::newRow("a style based on it") << QByteArray("CompactChild") << QByteArray() << 12.0 << 10.0 << 1;
    // The paragraph's own spacing wins over the table style's: 12 pt above
    // each line, 24 pt from row to row in LibreOffice, on two pages.
    QTest::newRow("the paragraph's own spacing")
        << QByteArray("Compact") << QByteArray("<w:spacing w:before=\"240\"/>") << 24.0 << 10.0 << 2;
}

// A table style's paragraph and run properties (its own w:pPr and w:rPr)
// apply to its cells' paragraphs above the document's defaults and below
// their paragraph style and their own properties: the defaults' 10 pt
// after and 1.15 lines give way to the style's single lines without space,
// and its 10 pt text to the defaults' 12 pt.
void TestFilePages::docxCellsTakeTheirTableStylesParagraphs()
{
    QFETCH(QByteArray, tableStyle);
    QFETCH(QByteArray, cellParagraphProperties);
    QFETCH(double, rowPitch);
    QFETCH(double, size);
    QFETCH(int, pages);
    const QByteArray styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\"/>"
        "<w:sz w:val=\"24\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"200\" w:line=\"276\" "
        "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
        "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
        "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" "
        "w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Compact\"><w:name w:val=\"Compact\"/><w:basedOn w:val=\"TableNormal\"/>"
        "<w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:rPr><w:sz w:val=\"20\"/></w:rPr>"
        "<w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:insideH w:val=\"single\" w:sz=\"4\" "
        "w:space=\"0\" w:color=\"auto\"/></w:tblBorders></w:tblPr>"
        "<w:tblStylePr w:type=\"firstRow\"><w:pPr><w:spacing w:after=\"600\"/></w:pPr></w:tblStylePr></w:style>"
        // Its borders are its own: a table style's borders do not come from its base.
        "<w:style w:type=\"table\" w:styleId=\"CompactChild\"><w:name w:val=\"Compact Child\"/>"
        "<w:basedOn w:val=\"Compact\"/><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
        "w:color=\"auto\"/><w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:insideH "
        "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:tblBorders></w:tblPr></w:style>";
    QByteArray rows;
    for (int r = 0; r < 40; ++r)
        rows += "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr>" + cellParagraphProperties
                + "</w:pPr><w:r><w:t>R" + QByteArray::number(r) + "</w:t></w:r></w:p></w:tc></w:tr>";
    QTemporaryDir dir;
    const auto doc = laidOutDocxTable(dir.filePath(QStringLiteral("pkg")), styles, tableStyle, rows,
                                      "<w:p><w:r><w:t>After</w:t></w:r></w:p>");
    QVERIFY(doc);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QTextTable *table = firstTable(doc.get());
    QVERIFY(layouter && table);
    QCOMPARE(table->rows(), 40);
    // From the second row on: the first takes the style's first-row
    // formatting, which is not the style's own.
    const QTextBlock first = table->cellAt(1, 0).firstCursorPosition().block();
    const QTextBlock second = table->cellAt(2, 0).firstCursorPosition().block();
    QCOMPARE(first.begin().fragment().charFormat().fontPointSize(), size);
    const qreal pitch = layouter->blockBoundingRect(second).top() - layouter->blockBoundingRect(first).top();
    QVERIFY2(qAbs(pitch - rowPitch) < 0.3, qPrintable(QStringLiteral("rows %1 pt apart").arg(pitch)));
    // Outside the table the defaults hold.
    QCOMPARE(doc->firstBlock().begin().fragment().charFormat().fontPointSize(), 12.0);
    QCOMPARE(layouter->pageCount(), pages);
}

void TestFilePages::docxCellKeepsItsLastParagraphsSpaceAfter_data()
{
    QTest::addColumn<int>("paragraphs"); // in each cell
    QTest::addColumn<double>("rowPitch"); // from one row's text to the next (pt)

    // Single lines of 12 pt Liberation Serif (13.8 pt) and 10 pt after each
    // paragraph, the last one's too, in cells without top or bottom margins:
    // LibreOffice puts the rows 23.8 pt apart, and 47.6 pt with two
    // paragraphs in a cell.
    QTest::newRow("one paragraph") << 1 << 23.8;
    QTest::newRow("two paragraphs") << 2 << 47.6;
}

// A Word cell is as tall as its paragraphs with all their spacing: the space
// after the cell's last paragraph stays inside the row.
void TestFilePages::docxCellKeepsItsLastParagraphsSpaceAfter()
{
    QFETCH(int, paragraphs);
    QFETCH(double, rowPitch);
    const QByteArray styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\"/>"
        "<w:sz w:val=\"24\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
        "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
        "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" "
        "w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>";
    QByteArray rows;
    for (int r = 0; r < 3; ++r) {
        rows += "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>";
        for (int k = 0; k < paragraphs; ++k)
            rows += "<w:p><w:pPr><w:spacing w:after=\"200\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r><w:t>R"
                    + QByteArray::number(r) + char('a' + k) + "</w:t></w:r></w:p>";
        rows += "</w:tc></w:tr>";
    }
    QTemporaryDir dir;
    const auto doc = laidOutDocxTable(dir.filePath(QStringLiteral("pkg")), styles, QByteArray(), rows,
                                      "<w:p><w:r><w:t>After</w:t></w:r></w:p>");
    QVERIFY(doc);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QTextTable *table = firstTable(doc.get());
    QVERIFY(layouter && table);
    QCOMPARE(table->rows(), 3);
    QList<qreal> tops;
    for (int r = 0; r < 3; ++r)
        tops.append(layouter->blockBoundingRect(table->cellAt(r, 0).firstCursorPosition().block()).top());
    // The paragraph after the table stands one row's pitch below the last
    // row's text: the last row keeps its space after as well.
    tops.append(layouter->blockBoundingRect(doc->lastBlock()).top());
    QCOMPARE(doc->lastBlock().text(), QStringLiteral("After"));
    for (int r = 1; r < tops.size(); ++r) {
        const qreal pitch = tops.at(r) - tops.at(r - 1);
        QVERIFY2(qAbs(pitch - rowPitch) < 0.3, qPrintable(QStringLiteral("row %1 %2 pt below").arg(r).arg(pitch)));
    }
}

void TestFilePages::docxTableStylePartsFormatTheirCells_data()
{
    QTest::addColumn<QByteArray>("look");      // the table's w:tblLook
    QTest::addColumn<QStringList>("shading");  // each cell's fill, row by row
    QTest::addColumn<bool>("firstRow");        // the first row's words bold and white
    QTest::addColumn<bool>("firstColumn");     // the first column's words italic

    // A table of five rows of three cells in a style that shades each of
    // its parts in a colour of its own (nwCell and seCell the corners).
    // LibreOffice draws the same files in these fills: the first and last
    // rows over the columns, the columns' bands over the rows'.
    const QString nw = QStringLiteral("#00b050"), first = QStringLiteral("#1f4e79"),
                  firstCol = QStringLiteral("#c00000"), lastCol = QStringLiteral("#7030a0"),
                  last = QStringLiteral("#ffc000"), band1 = QStringLiteral("#00b0f0"),
                  band2 = QStringLiteral("#92d050"), vert = QStringLiteral("#ffff00"),
                  se = QStringLiteral("#000000"), none = QStringLiteral("#ffffff");
    const QStringList wordsChoice = {nw,       first, first, firstCol, band1, band1, firstCol, band2,
                                     band2,    firstCol, band1, band1, firstCol, band2, band2};
    QTest::newRow("Word's look for a new table")
        << QByteArray("<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" "
                      "w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/>")
        << wordsChoice << true << true;
    const QStringList everyPart = {nw,       first, first,   firstCol, vert, lastCol, firstCol, vert,
                                   lastCol,  firstCol, vert, lastCol, last, last,    se};
    QTest::newRow("every part")
        << QByteArray("<w:tblLook w:val=\"01E0\" w:firstRow=\"1\" w:lastRow=\"1\" w:firstColumn=\"1\" "
                      "w:lastColumn=\"1\" w:noHBand=\"0\" w:noVBand=\"0\"/>")
        << everyPart << true << true;
    QTest::newRow("every part, in the older hexadecimal value alone")
        << QByteArray("<w:tblLook w:val=\"01E0\"/>") << everyPart << true << true;
    QTest::newRow("the first row without bands")
        << QByteArray("<w:tblLook w:val=\"0620\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"0\" "
                      "w:lastColumn=\"0\" w:noHBand=\"1\" w:noVBand=\"1\"/>")
        << QStringList{first, first, first, none, none, none, none, none, none, none, none, none, none, none, none}
        << true << false;
    QTest::newRow("no look: Word's choice") << QByteArray() << wordsChoice << true << true;
}

// A table style's formatting of the parts of a table (w:tblStylePr: its
// first and last rows and columns, the bands of rows and columns and the
// corner cells) reaches the cells of the parts the table asks for in its
// w:tblLook: their shading, their lines and their words' look.
void TestFilePages::docxTableStylePartsFormatTheirCells()
{
    QFETCH(QByteArray, look);
    QFETCH(QStringList, shading);
    QFETCH(bool, firstRow);
    QFETCH(bool, firstColumn);
    REQUIRE_PDFTOPPM();

    const auto part = [](const char *type, const char *fill, const QByteArray &more = QByteArray(),
                         const QByteArray &run = QByteArray()) {
        return "<w:tblStylePr w:type=\"" + QByteArray(type) + "\">" + run + "<w:tcPr><w:shd w:val=\"clear\" "
               "w:color=\"auto\" w:fill=\"" + QByteArray(fill) + "\"/>" + more + "</w:tcPr></w:tblStylePr>";
    };
    const QByteArray styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\"/>"
        "<w:sz w:val=\"24\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Parts\"><w:name w:val=\"Parts\"/><w:tblPr><w:tblCellMar>"
        "<w:left w:w=\"108\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
        + part("firstRow", "1F4E79",
               "<w:tcBorders><w:bottom w:val=\"single\" w:sz=\"24\" w:space=\"0\" w:color=\"FF0000\"/></w:tcBorders>",
               "<w:rPr><w:b/><w:color w:val=\"FFFFFF\"/></w:rPr>")
        + part("lastRow", "FFC000") + part("firstCol", "C00000", QByteArray(), "<w:rPr><w:i/></w:rPr>")
        + part("lastCol", "7030A0") + part("band1Horz", "00B0F0") + part("band2Horz", "92D050")
        + part("band1Vert", "FFFF00") + part("nwCell", "00B050") + part("seCell", "000000") + "</w:style>";
    QByteArray rows;
    for (int r = 0; r < 5; ++r) {
        rows += "<w:tr>";
        for (int c = 0; c < 3; ++c)
            rows += "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>c" + QByteArray::number(r)
                    + QByteArray::number(c) + "</w:t></w:r></w:p></w:tc>";
        rows += "</w:tr>";
    }
    QTemporaryDir dir;
    const std::optional<BxDocument> model = readStyledDocxTable(
        dir.filePath(QStringLiteral("pkg")), styles, look, rows, "<w:p><w:r><w:t>Heading</w:t></w:r></w:p>");
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QTextTable *table = firstTable(doc.get());
    QVERIFY(layouter && table);
    QCOMPARE(table->rows(), 5);
    const QList<QImage> pages = firstPageDrawings(doc.get(), dir.filePath(QStringLiteral("parts.pdf")));
    QCOMPARE(pages.size(), 2);
    const BxTableLayout layout = layouter->tableLayout(table);
    for (int drawing = 0; drawing < pages.size(); ++drawing) {
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 3; ++c) {
                // Right of the cell's words, clear of its lines.
                const QRectF cell = layout.cellRects.value({r, c});
                QVERIFY(!cell.isEmpty());
                const QRectF clear(cell.right() - 30, cell.top() + 3, 24, cell.height() - 6);
                const QColor expected = QColor::fromString(shading.at(r * 3 + c));
                const int filled = pixelsOf(pages.at(drawing), clear, expected);
                QVERIFY2(filled > 0.9 * clear.width() * clear.height(),
                         qPrintable(QStringLiteral("%1 cell %2,%3: %4 of %5 in %6 (%7)")
                                        .arg(drawing == 0 ? QStringLiteral("screen") : QStringLiteral("printed"))
                                        .arg(r).arg(c).arg(filled).arg(clear.width() * clear.height())
                                        .arg(expected.name())
                                        .arg(QColor(pages.at(drawing).pixel(clear.center().toPoint())).name())));
            }
        }
        // The first row's 3 pt red line under it.
        if (firstRow) {
            const QRectF cell = layout.cellRects.value({0, 1});
            const QRectF line(cell.left() + 10, cell.bottom() - 1, cell.width() - 20, 2);
            QVERIFY2(pixelsOf(pages.at(drawing), line, QColor(255, 0, 0)) > 0.5 * line.width() * line.height(),
                     "the first row's line is drawn");
        }
    }
    const auto wordsOf = [&](int r, int c) { return table->cellAt(r, c).firstCursorPosition().block().begin().fragment().charFormat(); };
    QCOMPARE(wordsOf(0, 1).fontWeight() >= QFont::Bold, firstRow);
    QCOMPARE(wordsOf(0, 1).foreground().color() == QColor(Qt::white), firstRow);
    QCOMPARE(wordsOf(2, 0).fontItalic(), firstColumn);
    QCOMPARE(wordsOf(0, 0).fontWeight() >= QFont::Bold && wordsOf(0, 0).fontItalic(), firstRow && firstColumn);
    // The middle cells take neither.
    QVERIFY(wordsOf(2, 1).fontWeight() < QFont::Bold && !wordsOf(2, 1).fontItalic());
}

void TestFilePages::docxTableStyleLastRowSetsItsWords_data()
{
    QTest::addColumn<QByteArray>("look");   // the table's w:tblLook
    QTest::addColumn<QByteArray>("direct"); // the run properties of the last row's first cell
    QTest::addColumn<QList<int>>("bold");   // the cells whose words are bold, row * 3 + column
    QTest::addColumn<bool>("cornerItalic"); // the last row's last cell italic
    QTest::addColumn<bool>("inHeader");     // the table stands in the page's header

    // A style whose last row sets its words bold and whose south-east
    // corner sets them italic, in a table of three rows of three cells.
    // LibreOffice draws the same files so; the run's own properties win.
    const QByteArray every = "<w:tblLook w:val=\"01E0\" w:firstRow=\"0\" w:lastRow=\"1\" w:firstColumn=\"0\" "
                             "w:lastColumn=\"1\" w:noHBand=\"1\" w:noVBand=\"1\"/>";
    QTest::newRow("last row") << every << QByteArray() << QList<int>{6, 7, 8} << true << false;
    QTest::newRow("a run not bold by its own properties")
        << every << QByteArray("<w:b w:val=\"0\"/>") << QList<int>{7, 8} << true << false;
    QTest::newRow("no last row")
        << QByteArray("<w:tblLook w:val=\"0000\" w:firstRow=\"0\" w:lastRow=\"0\" w:firstColumn=\"0\" "
                      "w:lastColumn=\"0\" w:noHBand=\"1\" w:noVBand=\"1\"/>")
        << QByteArray() << QList<int>{} << false << false;
    // Every part's tables count their rows as the body's do.
    QTest::newRow("last row in a header") << every << QByteArray() << QList<int>{6, 7, 8} << true << true;
    QTest::newRow("a header's run not bold by its own properties")
        << every << QByteArray("<w:b w:val=\"0\"/>") << QList<int>{7, 8} << true << true;
}

// The words of a table's last row take its table style's formatting of
// the last row (and of the corners of that row), as the words of its first
// row take the first row's: the table's end is not read yet when they are.
void TestFilePages::docxTableStyleLastRowSetsItsWords()
{
    QFETCH(QByteArray, look);
    QFETCH(QByteArray, direct);
    QFETCH(QList<int>, bold);
    QFETCH(bool, cornerItalic);
    QFETCH(bool, inHeader);
    REQUIRE_PDFTOTEXT();

    const QByteArray styles =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\"/>"
        "<w:sz w:val=\"24\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Parts\"><w:name w:val=\"Parts\"/>"
        "<w:tblStylePr w:type=\"lastRow\"><w:rPr><w:b/></w:rPr></w:tblStylePr>"
        "<w:tblStylePr w:type=\"seCell\"><w:rPr><w:i/></w:rPr></w:tblStylePr></w:style>";
    QByteArray rows;
    for (int r = 0; r < 3; ++r) {
        rows += "<w:tr>";
        for (int c = 0; c < 3; ++c)
            rows += "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r>"
                    + (r == 2 && c == 0 && !direct.isEmpty() ? "<w:rPr>" + direct + "</w:rPr>" : QByteArray())
                    + "<w:t>c" + QByteArray::number(r) + QByteArray::number(c) + "</w:t></w:r></w:p></w:tc>";
        rows += "</w:tr>";
    }
    QTemporaryDir dir;
    const std::optional<BxDocument> model =
        readStyledDocxTable(dir.filePath(QStringLiteral("pkg")), styles, look, rows, QByteArray(), inHeader);
    QVERIFY(model);
    if (inHeader) {
        // The header's table as read, and drawn in the faces its words take.
        QVERIFY(model->sectionCount() > 0 && !model->section(0)->header.empty());
        const BxBlock *block = model->section(0)->header.front().get();
        QVERIFY(block->type() == BxBlockType::Table);
        const auto *table = static_cast<const BxTable *>(block);
        QCOMPARE(table->rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                const BxTableCell *cell = table->cellAt(r, c);
                QVERIFY(cell && !cell->blocks.empty() && cell->blocks.front()->type() == BxBlockType::Paragraph);
                const auto *paragraph = static_cast<const BxParagraph *>(cell->blocks.front().get());
                QVERIFY(!paragraph->runs.isEmpty());
                QVERIFY2(paragraph->runs.front().charFormat->bold == bold.contains(r * 3 + c),
                         qPrintable(QStringLiteral("cell %1,%2").arg(r).arg(c)));
                QCOMPARE(paragraph->runs.front().charFormat->italic, cornerItalic && r == 2 && c == 2);
            }
        }
        const QString pdf = dir.filePath(QStringLiteral("header.pdf"));
        QVERIFY(exportPageStory(*model, true, pdf));
        const QStringList faces = pdfFontNames(pdf);
        QCOMPARE(faces.contains(QStringLiteral("LiberationSerif-Bold")), bold.size() > (cornerItalic ? 1 : 0));
        QCOMPARE(faces.contains(QStringLiteral("LiberationSerif-BoldItalic")), cornerItalic);
        return;
    }
    auto doc = buildExtendedDocument(*model);
    QTextTable *table = firstTable(doc.get());
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const QTextCharFormat words =
                table->cellAt(r, c).firstCursorPosition().block().begin().fragment().charFormat();
            QVERIFY2((words.fontWeight() >= QFont::Bold) == bold.contains(r * 3 + c),
                     qPrintable(QStringLiteral("cell %1,%2 weighs %3").arg(r).arg(c).arg(words.fontWeight())));
            QCOMPARE(words.fontItalic(), cornerItalic && r == 2 && c == 2);
        }
    }
    // The PDF draws them in the faces they take.
    const QString pdf = dir.filePath(QStringLiteral("parts.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    const QStringList faces = pdfFontNames(pdf);
    QCOMPARE(faces.contains(QStringLiteral("LiberationSerif-Bold")), bold.size() > (cornerItalic ? 1 : 0));
    QCOMPARE(faces.contains(QStringLiteral("LiberationSerif-BoldItalic")), cornerItalic);
}

void TestFilePages::docxPatternedShadingIsDrawnInItsMix_data()
{
    QTest::addColumn<QByteArray>("where");   // "cell", "paragraph" or "run"
    QTest::addColumn<QByteArray>("shading"); // the w:shd element
    QTest::addColumn<QColor>("mixed");       // the colour painted behind the word

    // The pattern's colour covers its share of the fill: LibreOffice draws
    // the same files in these colours (a stripe or cross covers a third,
    // pct37 three eighths; an automatic colour is black, an automatic fill
    // white).
    QTest::newRow("cell, pct25 black on white")
        << QByteArray("cell") << QByteArray("<w:shd w:val=\"pct25\" w:color=\"000000\" w:fill=\"FFFFFF\"/>")
        << QColor(191, 191, 191);
    QTest::newRow("cell, pct75 blue on yellow")
        << QByteArray("cell") << QByteArray("<w:shd w:val=\"pct75\" w:color=\"0000FF\" w:fill=\"FFFF00\"/>")
        << QColor(63, 63, 191);
    QTest::newRow("cell, pct37 automatic")
        << QByteArray("cell") << QByteArray("<w:shd w:val=\"pct37\" w:color=\"auto\" w:fill=\"auto\"/>")
        << QColor(159, 159, 159);
    QTest::newRow("cell, diagonal cross")
        << QByteArray("cell") << QByteArray("<w:shd w:val=\"diagCross\" w:color=\"FF0000\" w:fill=\"FFFFFF\"/>")
        << QColor(255, 170, 170);
    QTest::newRow("cell, solid")
        << QByteArray("cell") << QByteArray("<w:shd w:val=\"solid\" w:color=\"00FF00\" w:fill=\"FF0000\"/>")
        << QColor(0, 255, 0);
    QTest::newRow("paragraph, pct50 blue")
        << QByteArray("paragraph") << QByteArray("<w:shd w:val=\"pct50\" w:color=\"0000FF\" w:fill=\"FFFFFF\"/>")
        << QColor(127, 127, 255);
    QTest::newRow("paragraph, horizontal stripes")
        << QByteArray("paragraph") << QByteArray("<w:shd w:val=\"horzStripe\" w:color=\"000000\" w:fill=\"auto\"/>")
        << QColor(170, 170, 170);
    QTest::newRow("run, pct25 red")
        << QByteArray("run") << QByteArray("<w:shd w:val=\"pct25\" w:color=\"FF0000\" w:fill=\"FFFFFF\"/>")
        << QColor(255, 191, 191);
}

// A Word shading with a pattern (w:shd of pctNN, stripes or crosses, in
// its colour over its fill) paints the colour they mix to behind a cell, a
// paragraph or a run, on screen and in the PDF; a DOCX save keeps the
// shading as the file states it, and another format takes the mixed colour.
void TestFilePages::docxPatternedShadingIsDrawnInItsMix()
{
    QFETCH(QByteArray, where);
    QFETCH(QByteArray, shading);
    QFETCH(QColor, mixed);
    REQUIRE_PDFTOTEXT();
    REQUIRE_PDFTOPPM();

    const QByteArray face = "<w:rFonts w:ascii=\"Liberation Sans\" w:hAnsi=\"Liberation Sans\"/><w:sz w:val=\"28\"/>";
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxBody(root, shadedDocxBody(where, shading, face));
    std::optional<BxDocument> model = brixo::Docx::BxDocxParser().parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    const QString pdf = dir.filePath(QStringLiteral("shading.pdf"));
    const QList<QImage> pages = firstPageDrawings(doc.get(), pdf);
    QCOMPARE(pages.size(), 2);
    const QRectF word = pdfWordBox(pdf, QStringLiteral("Shaded"));
    QVERIFY2(!word.isEmpty(), qPrintable(pdfText(pdf)));
    for (int drawing = 0; drawing < pages.size(); ++drawing) {
        // Behind the letters, most of the word's box shows the shading.
        const int shaded = pixelsOf(pages.at(drawing), word, mixed);
        QVERIFY2(shaded > 0.5 * word.width() * word.height(),
                 qPrintable(QStringLiteral("%1: %2 of %3 in %4, %5 in the middle")
                                .arg(drawing == 0 ? QStringLiteral("screen") : QStringLiteral("printed"))
                                .arg(shaded).arg(word.width() * word.height()).arg(mixed.name())
                                .arg(QColor(pages.at(drawing).pixel(word.center().toPoint())).name())));
    }

    // Saved as Word, the shading stays as stated, pattern and colours.
    model->setModified(true);
    const QString docx = dir.filePath(QStringLiteral("saved.docx"));
    QVERIFY(brixo::Docx::BxDocxWriter().write(*model, docx));
    QHash<QString, QByteArray> parts;
    QVERIFY(brixo::Doc::extractZipToMemory(docx, &parts));
    const QByteArray document = parts.value(QStringLiteral("word/document.xml"));
    QVERIFY2(document.contains(shading), document.constData());
    // Saved as ODT, the mixed colour is the one kept.
    const std::optional<BxDocument> odt = savedAndReadBack(*model, dir.filePath(QStringLiteral("saved.odt")));
    QVERIFY(odt);
    auto again = buildExtendedDocument(*odt);
    const QString odtPdf = dir.filePath(QStringLiteral("odt.pdf"));
    const QList<QImage> odtPages = firstPageDrawings(again.get(), odtPdf);
    QCOMPARE(odtPages.size(), 2);
    const QRectF odtWord = pdfWordBox(odtPdf, QStringLiteral("Shaded"));
    QVERIFY(!odtWord.isEmpty());
    QVERIFY2(pixelsOf(odtPages.at(1), odtWord, mixed) > 0.5 * odtWord.width() * odtWord.height(),
             qPrintable(QColor(odtPages.at(1).pixel(odtWord.center().toPoint())).name()));
}

void TestFilePages::docxWordArtIsDrawnInItsFace_data()
{
    QTest::addColumn<QByteArray>("drawing"); // the drawing in the run, after plain WordArt's shape type
    QTest::addColumn<QString>("face");       // the face the PDF draws the words in; none: no words
    QTest::addColumn<QColor>("colour");      // the shape's fill
    QTest::addColumn<QString>("savedAs");    // the formats it is saved as and read back from, in turn

    // Each shape stands at the margins' corner (72 pt, 72 pt) of the Letter
    // page, 300 by 60 pt.
    const QByteArray place = "style=\"position:absolute;margin-left:0;margin-top:0;width:300pt;height:60pt;z-index:1;"
                             "mso-position-horizontal-relative:margin;mso-position-vertical-relative:margin\"";
    // Plain WordArt fits its words to its shape, in the face its text path
    // names (LibreOffice draws them so), bold or italic as it says.
    QTest::newRow("a free face, bold")
        << "<v:shape id=\"a1\" type=\"#_x0000_t136\" " + place + " fillcolor=\"#c00000\" stroked=\"f\">"
               "<v:textpath style=\"font-family:&quot;Liberation Mono&quot;;font-size:36pt;font-weight:bold\" "
               "string=\"WordArt\"/></v:shape>"
        << QStringLiteral("LiberationMono-Bold") << QColor(0xc0, 0, 0) << QString();
    // Saved as HWPX the face is its text art's; saved again as DOCX from
    // there, Word's WordArt of it.
    for (const QString &savedAs : {QStringLiteral("hwpx"), QStringLiteral("hwpx docx")}) {
        QTest::newRow(qPrintable(QStringLiteral("a free face, bold, saved as ") + savedAs))
            << "<v:shape id=\"a1\" type=\"#_x0000_t136\" " + place + " fillcolor=\"#c00000\" stroked=\"f\">"
                   "<v:textpath style=\"font-family:&quot;Liberation Mono&quot;;font-size:36pt;font-weight:bold\" "
                   "string=\"WordArt\"/></v:shape>"
            << QStringLiteral("LiberationMono-Bold") << QColor(0xc0, 0, 0) << savedAs;
    }
    // An Office face is drawn in the font map's twin of it.
    QTest::newRow("an Office face, italic")
        << "<v:shape id=\"a1\" type=\"#_x0000_t136\" " + place + " fillcolor=\"#00a000\" stroked=\"f\">"
               "<v:textpath style=\"font-family:&quot;Times New Roman&quot;;font-size:40pt;font-style:italic\" "
               "string=\"WordArt\"/></v:shape>"
        << QStringLiteral("LiberationSerif-Italic") << QColor(0, 0xa0, 0) << QString();
    QTest::newRow("an Office face, italic, saved as hwpx docx")
        << "<v:shape id=\"a1\" type=\"#_x0000_t136\" " + place + " fillcolor=\"#00a000\" stroked=\"f\">"
               "<v:textpath style=\"font-family:&quot;Times New Roman&quot;;font-size:40pt;font-style:italic\" "
               "string=\"WordArt\"/></v:shape>"
        << QStringLiteral("LiberationSerif-Italic") << QColor(0, 0xa0, 0) << QStringLiteral("hwpx docx");
    // A text path VML leaves off (its default, where no shape type turns
    // it on) shows no words: the rectangle is drawn in its fill, as
    // LibreOffice draws it.
    QTest::newRow("a rectangle's text path left off")
        << "<v:rect id=\"a2\" " + place + " fillcolor=\"#0000c0\" stroked=\"f\"><v:textpath style=\"font-family:"
               "&quot;Liberation Sans&quot;;font-size:20pt\" string=\"WordArt\"/></v:rect>"
        << QString() << QColor(0, 0, 0xc0) << QString();
}

// Word's older WordArt (a VML text path) is drawn in the face, weight and
// slant its style states, an Office face in the font map's twin, its words
// stretched over the shape; the PDF holds them as words of that face.
void TestFilePages::docxWordArtIsDrawnInItsFace()
{
    QFETCH(QByteArray, drawing);
    QFETCH(QString, face);
    QFETCH(QColor, colour);
    QFETCH(QString, savedAs);
    REQUIRE_PDFTOTEXT();
    REQUIRE_PDFTOPPM();

    const QByteArray plainWordArt =
        "<v:shapetype id=\"_x0000_t136\" coordsize=\"21600,21600\" o:spt=\"136\" adj=\"10800\" "
        "path=\"m@7,l@8,m@5,21600l@6,21600e\"><v:path textpathok=\"t\" o:connecttype=\"custom\"/>"
        "<v:textpath on=\"t\" fitshape=\"t\"/></v:shapetype>";
    const QRectF box(72, 72, 300, 60);
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxBody(root, "<w:p><w:r><w:pict>" + plainWordArt + drawing + "</w:pict></w:r><w:r><w:t>Body</w:t></w:r></w:p>");
    std::optional<BxDocument> model = brixo::Docx::BxDocxParser().parseFromDir(root);
    QVERIFY(model);
    for (const QString &format : savedAs.split(u' ', Qt::SkipEmptyParts)) {
        model = savedAndReadBack(*model, dir.filePath(QStringLiteral("saved.") + format));
        QVERIFY(model);
    }
    auto doc = buildExtendedDocument(*model);
    const QString pdf = dir.filePath(QStringLiteral("wordart.pdf"));
    const QList<QImage> pages = firstPageDrawings(doc.get(), pdf);
    QCOMPARE(pages.size(), 2);
    const QRectF drawn = pdfWordBox(pdf, QStringLiteral("WordArt"));
    if (face.isEmpty()) {
        QVERIFY2(drawn.isEmpty(), qPrintable(pdfText(pdf)));
        // The box in its fill, clear of the body's word beside its corner.
        const QRectF inside = box.adjusted(60, 20, -20, -10);
        for (const QImage &page : pages)
            QVERIFY(pixelsOf(page, inside, colour) > 0.9 * inside.width() * inside.height());
        return;
    }
    QVERIFY2(pdfFontNames(pdf).contains(face), qPrintable(pdfFontNames(pdf).join(u' ')));
    QVERIFY2(!drawn.isEmpty(), qPrintable(pdfText(pdf)));
    if (!savedAs.isEmpty()) {
        // Saved and read back, the words keep their face and their shape's
        // width, wherever the other format puts the shape.
        QVERIFY2(qAbs(drawn.width() - box.width()) < 0.1 * box.width(),
                 qPrintable(QStringLiteral("%1 wide").arg(drawn.width())));
        return;
    }
    // The letters span the box: the word's advance runs from edge to edge
    // but for the side bearings of its first and last letters.
    QVERIFY2(qAbs(drawn.left() - box.left()) < 0.05 * box.width(),
             qPrintable(QStringLiteral("starts at %1").arg(drawn.left())));
    QVERIFY2(qAbs(drawn.right() - box.right()) < 0.05 * box.width(),
             qPrintable(QStringLiteral("ends at %1").arg(drawn.right())));
    QVERIFY2(drawn.center().y() > box.top() && drawn.center().y() < box.bottom(),
             qPrintable(QStringLiteral("centred down on %1").arg(drawn.center().y())));
    // On the screen and in the PDF the letters stand in the box, in the fill.
    for (const QImage &page : pages)
        QVERIFY2(pixelsOf(page, box, colour) > 0.2 * box.width() * box.height(),
                 qPrintable(QStringLiteral("%1 pixels of the words").arg(pixelsOf(page, box, colour))));
}

void TestFilePages::docxTableStandsAtItsIndent_data()
{
    QTest::addColumn<QByteArray>("settings"); // the settings part's content
    QTest::addColumn<double>("indented");     // where the indented table's words start
    QTest::addColumn<double>("plain");        // where the words of the table without an indent start

    // Two tables of one cell whose left margin is 144 twips (7.2 pt), the
    // first indented 1440 twips, on a page whose margin is 72 pt. Word
    // before 2013 measures the indent to the cell's words, later Word to
    // the table's left line; LibreOffice's PDF of each file starts the
    // words at these places.
    const QByteArray compat = "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
                              "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"%1\"/></w:compat>";
    QTest::newRow("Word 2010") << QByteArray(compat).replace("%1", "14") << 144.1 << 72.1;
    QTest::newRow("no version named") << QByteArray() << 144.1 << 72.1;
    QTest::newRow("Word 2013") << QByteArray(compat).replace("%1", "15") << 151.8 << 79.8;
}

// A Word table stands at its indent, measured as the file's Word version
// measures it, on the page and in the PDF, and again once saved as DOCX
// or as HWPX.
void TestFilePages::docxTableStandsAtItsIndent()
{
    QFETCH(QByteArray, settings);
    QFETCH(double, indented);
    QFETCH(double, plain);
    REQUIRE_PDFTOTEXT();

    auto table = [](const QByteArray &indent, const QByteArray &word) {
        return "<w:tbl><w:tblPr><w:tblW w:w=\"3000\" w:type=\"dxa\"/>" + indent
               + "<w:tblBorders><w:top w:val=\"single\" w:sz=\"8\" w:color=\"000000\"/>"
                 "<w:left w:val=\"single\" w:sz=\"8\" w:color=\"000000\"/>"
                 "<w:bottom w:val=\"single\" w:sz=\"8\" w:color=\"000000\"/>"
                 "<w:right w:val=\"single\" w:sz=\"8\" w:color=\"000000\"/></w:tblBorders>"
                 "<w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"144\" w:type=\"dxa\"/>"
                 "<w:right w:w=\"144\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
                 "<w:tblGrid><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" "
                 "w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>"
               + word + "</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    };
    const QByteArray body =
        "<w:p><w:r><w:t>Before</w:t></w:r></w:p>" + table("<w:tblInd w:w=\"1440\" w:type=\"dxa\"/>", "Indented")
        + "<w:p><w:r><w:t>Between</w:t></w:r></w:p>" + table(QByteArray(), "Plain")
        + "<w:p><w:r><w:t>After</w:t></w:r></w:p>"
          "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
          "w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>";
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxPackage(root, QByteArray(), body, QByteArray(), settings);
    const std::optional<BxDocument> model = brixo::Docx::BxDocxParser().parseFromDir(root);
    QVERIFY(model);
    const std::optional<BxDocument> saved = savedAndReadBack(*model, dir.filePath(QStringLiteral("saved.docx")));
    QVERIFY(saved);
    // Saved as HWPX the indented table stands at its offset from the
    // paragraph's edge.
    const std::optional<BxDocument> hwpx = savedAndReadBack(*model, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(hwpx);
    for (const BxDocument *document : {&*model, &*saved, &*hwpx}) {
        auto doc = buildExtendedDocument(*document);
        const QString pdf = dir.filePath(document == &*model ? QStringLiteral("read.pdf")
                                         : document == &*saved ? QStringLiteral("saved.pdf")
                                                               : QStringLiteral("hwpx.pdf"));
        QVERIFY(exportPdf(doc.get(), pdf));
        QVERIFY2(std::abs(pdfWordBox(pdf, QStringLiteral("Indented")).left() - indented) < 1.0,
                 qPrintable(QStringLiteral("indented words at %1").arg(pdfWordBox(pdf, QStringLiteral("Indented")).left())));
        QVERIFY2(std::abs(pdfWordBox(pdf, QStringLiteral("Plain")).left() - plain) < 1.0,
                 qPrintable(QStringLiteral("plain words at %1").arg(pdfWordBox(pdf, QStringLiteral("Plain")).left())));
        QVERIFY(std::abs(pdfWordBox(pdf, QStringLiteral("Between")).left() - 72.1) < 1.0);
    }
}

void TestFilePages::docxFloatingTableStandsAtItsPlace_data()
{
    QTest::addColumn<QByteArray>("place"); // the table's w:tblpPr
    QTest::addColumn<QPointF>("words");    // where its cell's words start
    QTest::addColumn<QRectF>("room");      // what the text leaves to it (none: not checked)

    // A table of one cell 150 pt wide and 100 pt tall (its left margin
    // 7.2 pt, its line 1 pt) before a paragraph of 400 words, on a page of
    // 72 pt margins. The offset is measured to the cell's words, and the
    // text keeps the distances from the table's lines: LibreOffice's PDF
    // of each file starts the words and leaves the room here.
    QTest::newRow("against the page")
        << QByteArray("<w:tblpPr w:leftFromText=\"180\" w:rightFromText=\"180\" w:vertAnchor=\"page\" "
                      "w:horzAnchor=\"page\" w:tblpX=\"5000\" w:tblpY=\"5000\"/>")
        << QPointF(249.6, 251.25) << QRectF(QPointF(233.4, 250), QPointF(401.4, 350));
    // Against the paragraph after it (its top 85.5 pt down) and the margin.
    QTest::newRow("against the paragraph")
        << QByteArray("<w:tblpPr w:leftFromText=\"180\" w:rightFromText=\"180\" w:topFromText=\"100\" "
                      "w:bottomFromText=\"100\" w:vertAnchor=\"text\" w:horzAnchor=\"margin\" "
                      "w:tblpX=\"2880\" w:tblpY=\"200\"/>")
        << QPointF(215.6, 96.75) << QRectF(QPointF(199.8, 90.5), QPointF(367.8, 200.5));
    // Aligned to an edge of the margins, the table's frame stands there:
    // the table keeps its distance from the text from that edge, and a
    // centred one stands in the middle whatever its distances.
    QTest::newRow("right of the margins")
        << QByteArray("<w:tblpPr w:leftFromText=\"180\" w:rightFromText=\"180\" w:vertAnchor=\"text\" "
                      "w:horzAnchor=\"margin\" w:tblpXSpec=\"right\" w:tblpY=\"200\"/>")
        << QPointF(371.6, 96.75) << QRectF(QPointF(355.4, 95.5), QPointF(523.3, 195.5));
    QTest::newRow("left of the margins, 30 pt from the text")
        << QByteArray("<w:tblpPr w:leftFromText=\"600\" w:rightFromText=\"180\" w:vertAnchor=\"text\" "
                      "w:horzAnchor=\"margin\" w:tblpXSpec=\"left\" w:tblpY=\"200\"/>")
        << QPointF(109.3, 96.75) << QRectF(QPointF(72, 95.5), QPointF(261.1, 195.5));
    QTest::newRow("in the middle of the margins")
        << QByteArray("<w:tblpPr w:leftFromText=\"600\" w:rightFromText=\"0\" w:vertAnchor=\"text\" "
                      "w:horzAnchor=\"margin\" w:tblpXSpec=\"center\" w:tblpY=\"200\"/>")
        << QPointF(230.0, 96.75) << QRectF();
    QTest::newRow("at the foot of the margins, 30 pt from the text")
        << QByteArray("<w:tblpPr w:leftFromText=\"180\" w:rightFromText=\"180\" w:bottomFromText=\"600\" "
                      "w:vertAnchor=\"margin\" w:horzAnchor=\"margin\" w:tblpX=\"2880\" w:tblpYSpec=\"bottom\"/>")
        << QPointF(215.6, 640.15) << QRectF();
}

// A Word floating table stands at its place, the text of the paragraphs
// round it going beside it at its distances, on the page and in the PDF;
// a save that writes the table's properties anew keeps its place.
void TestFilePages::docxFloatingTableStandsAtItsPlace()
{
    QFETCH(QByteArray, place);
    QFETCH(QPointF, words);
    QFETCH(QRectF, room);
    REQUIRE_PDFTOTEXT();

    QByteArray text;
    for (int i = 1; i <= 400; ++i)
        text += (i > 1 ? " word" : "word") + QByteArray::number(i);
    const QByteArray body =
        "<w:p><w:r><w:t>Opening line</w:t></w:r></w:p><w:tbl><w:tblPr>" + place
        + "<w:tblW w:w=\"3000\" w:type=\"dxa\"/><w:tblBorders>"
          "<w:top w:val=\"single\" w:sz=\"8\" w:color=\"000000\"/><w:left w:val=\"single\" w:sz=\"8\" "
          "w:color=\"000000\"/><w:bottom w:val=\"single\" w:sz=\"8\" w:color=\"000000\"/>"
          "<w:right w:val=\"single\" w:sz=\"8\" w:color=\"000000\"/></w:tblBorders><w:tblLayout w:type=\"fixed\"/>"
          "<w:tblCellMar><w:left w:w=\"144\" w:type=\"dxa\"/><w:right w:w=\"144\" w:type=\"dxa\"/></w:tblCellMar>"
          "</w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:trPr><w:trHeight w:val=\"2000\" "
          "w:hRule=\"exact\"/></w:trPr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r>"
          "<w:t>Floating</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p><w:r><w:t>"
        + text + "</w:t></w:r></w:p>"
                 "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                 "w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>";
    const QByteArray settings = "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
                                "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>";
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxPackage(root, QByteArray(), body, QByteArray(), settings);
    const std::optional<BxDocument> model = brixo::Docx::BxDocxParser().parseFromDir(root);
    QVERIFY(model);
    // The table's properties changed: the save writes them from the model.
    std::optional<BxDocument> edited = brixo::Docx::BxDocxParser().parseFromDir(root);
    QVERIFY(edited);
    BxTable *table = nullptr;
    for (const auto &block : edited->sections().front().blocks) {
        if (block->type() == BxBlockType::Table)
            table = static_cast<BxTable *>(block.get());
    }
    QVERIFY(table);
    table->properties.repeatHeaderRows = true;
    const std::optional<BxDocument> saved = savedAndReadBack(*edited, dir.filePath(QStringLiteral("saved.docx")));
    QVERIFY(saved);
    // Saved as HWPX the table is a positioned one of the paragraph after
    // it, and stands at the same place against the page, or against the
    // paragraph: an HWPX page starts its body below the header's room, so
    // the text, and the room between the margins down the page, start
    // lower there.
    const std::optional<BxDocument> hwpx = savedAndReadBack(*model, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(hwpx);
    const bool againstPage = place.contains("w:vertAnchor=\"page\"");
    const bool againstMargins = place.contains("w:vertAnchor=\"margin\"");
    QPointF firstPlace;
    for (const BxDocument *document : {&*model, &*saved, &*hwpx}) {
        auto doc = buildExtendedDocument(*document);
        const QString pdf = dir.filePath(document == &*model ? QStringLiteral("read.pdf")
                                         : document == &*saved ? QStringLiteral("saved.pdf")
                                                               : QStringLiteral("hwpx.pdf"));
        QVERIFY(exportPdf(doc.get(), pdf));
        const QList<QPair<QString, QRectF>> found = pdfWords(pdf, 1);
        const QRectF cell = pdfWordBox(pdf, QStringLiteral("Floating"));
        const bool asHwpx = document == &*hwpx;
        const QPointF shift(0, asHwpx && !againstPage
                                   ? pdfWordBox(pdf, QStringLiteral("Opening")).top()
                                         - pdfWordBox(dir.filePath(QStringLiteral("read.pdf")), QStringLiteral("Opening")).top()
                                   : 0.0);
        const QPointF at = cell.topLeft() - shift;
        const bool down = !asHwpx || !againstMargins;
        QVERIFY2(std::abs(at.x() - words.x()) < 1.5 && (!down || std::abs(at.y() - words.y()) < 2.0),
                 qPrintable(QStringLiteral("%1: the cell's words at %2, %3")
                                .arg(QFileInfo(pdf).baseName()).arg(at.x()).arg(at.y())));
        if (document == &*model)
            firstPlace = at;
        // The cell's own top margin, written as the HWPX table's, may move
        // its words by a point.
        if (asHwpx)
            QVERIFY2(std::abs(at.x() - firstPlace.x()) < 0.5 && (!down || std::abs(at.y() - firstPlace.y()) < 1.5),
                     qPrintable(QStringLiteral("the cell's words at %1, %2 where they stood at %3, %4")
                                    .arg(at.x()).arg(at.y()).arg(firstPlace.x()).arg(firstPlace.y())));
        // Saved as HWPX, the lines round a table against the page are not
        // checked: the body starts lower there, and the lines that meet
        // the table's top are others.
        const QRectF beside = room.translated(shift);
        if (beside.isEmpty() || (asHwpx && againstPage))
            continue;
        // Beside the table the lines leave its room, with words on each
        // side of it that the margins leave room on.
        int left = 0;
        int right = 0;
        for (const auto &word : found) {
            const QRectF box = word.second;
            if (word.first == u"Floating" || box.bottom() < beside.top() + 2 || box.top() > beside.bottom() - 2)
                continue;
            QVERIFY2(box.right() <= beside.left() + 1 || box.left() >= beside.right() - 1,
                     qPrintable(QStringLiteral("%1 at %2..%3, %4").arg(word.first).arg(box.left()).arg(box.right())
                                    .arg(box.top())));
            left += box.right() <= beside.left() + 1;
            right += box.left() >= beside.right() - 1;
        }
        const bool roomLeft = beside.left() > 92;
        const bool roomRight = beside.right() < 503;
        QVERIFY2((left >= 6 || !roomLeft) && (right >= 6 || !roomRight),
                 qPrintable(QStringLiteral("%1 words left, %2 right").arg(left).arg(right)));
    }
}

void TestFilePages::docxAutomaticWordsAreWhiteOnDarkFill_data()
{
    QTest::addColumn<QByteArray>("where");   // "cell", "paragraph" or "run"
    QTest::addColumn<QByteArray>("shading"); // the w:shd element
    QTest::addColumn<QByteArray>("colour");  // the run's w:color, if any
    QTest::addColumn<QColor>("ink");         // the colour the words are drawn in

    // Word's automatic colour follows the fill: LibreOffice draws words of
    // no colour, or of colour "auto", white on a fill whose luma is 62 of
    // 255 or less (a solid automatic shading is black; #3C3C3C is dark,
    // #404040 is not) and black on any other; a stated colour stays.
    const QByteArray solid = "<w:shd w:val=\"solid\" w:color=\"auto\" w:fill=\"auto\"/>";
    for (const char *where : {"cell", "paragraph", "run"}) {
        QTest::newRow(QByteArray(where).append(", solid automatic").constData())
            << QByteArray(where) << solid << QByteArray() << QColor(Qt::white);
    }
    QTest::newRow("cell, colour auto") << QByteArray("cell") << solid << QByteArray("<w:color w:val=\"auto\"/>")
                                       << QColor(Qt::white);
    QTest::newRow("cell, dark blue") << QByteArray("cell")
                                     << QByteArray("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"1F3864\"/>")
                                     << QByteArray() << QColor(Qt::white);
    QTest::newRow("cell, dark grey") << QByteArray("cell")
                                     << QByteArray("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"3C3C3C\"/>")
                                     << QByteArray() << QColor(Qt::white);
    QTest::newRow("cell, mid grey") << QByteArray("cell")
                                    << QByteArray("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"404040\"/>")
                                    << QByteArray() << QColor(Qt::black);
    QTest::newRow("cell, stated red") << QByteArray("cell") << solid << QByteArray("<w:color w:val=\"FF0000\"/>")
                                      << QColor(Qt::red);
}

// Words of the automatic colour on a dark fill, of their cell, paragraph
// or run, are drawn white on the page and in the PDF, where they were
// drawn black on black.
void TestFilePages::docxAutomaticWordsAreWhiteOnDarkFill()
{
    QFETCH(QByteArray, where);
    QFETCH(QByteArray, shading);
    QFETCH(QByteArray, colour);
    QFETCH(QColor, ink);
    REQUIRE_PDFTOTEXT();
    REQUIRE_PDFTOPPM();

    QTemporaryDir dir;
    QRectF word;
    const QList<QImage> pages = drawnShadedWord(dir, where, shading, colour, &word);
    QCOMPARE(pages.size(), 2);
    // White words are told from the fill by their white strokes; other
    // words show no white stroke.
    const double area = word.width() * word.height();
    const int whiteAllowed = ink == QColor(Qt::white) ? int(area) : int(0.02 * area);
    const QColor other(Qt::white);
    for (int drawing = 0; drawing < pages.size(); ++drawing) {
        // The letters' strokes show in the ink.
        const int inked = pixelsOf(pages.at(drawing), word, ink);
        const int wrong = pixelsOf(pages.at(drawing), word, other);
        QVERIFY2(inked > 0.1 * area && wrong <= whiteAllowed,
                 qPrintable(QStringLiteral("%1: %2 pixels of %3, %4 of %5 in %6")
                                .arg(drawing == 0 ? QStringLiteral("screen") : QStringLiteral("printed"))
                                .arg(inked).arg(ink.name()).arg(wrong).arg(other.name())
                                .arg(word.width() * word.height())));
    }
}

void TestFilePages::docxAutomaticUnderlinesFollowTheirWords_data()
{
    QTest::addColumn<QByteArray>("where");     // "cell", "paragraph" or "run"
    QTest::addColumn<QByteArray>("underline"); // the run's w:u
    QTest::addColumn<QColor>("ink");           // the colour the underline is drawn in

    // An underline of no colour, or of colour "auto", is drawn in the
    // colour its words are drawn in: white on the dark blue fill #1F3864
    // (luma 50 of 255), as LibreOffice draws it; a stated colour stays.
    for (const char *where : {"cell", "paragraph", "run"}) {
        QTest::newRow(QByteArray(where).append(", single").constData())
            << QByteArray(where) << QByteArray("<w:u w:val=\"single\"/>") << QColor(Qt::white);
        QTest::newRow(QByteArray(where).append(", double, colour auto").constData())
            << QByteArray(where) << QByteArray("<w:u w:val=\"double\" w:color=\"auto\"/>") << QColor(Qt::white);
        QTest::newRow(QByteArray(where).append(", thick").constData())
            << QByteArray(where) << QByteArray("<w:u w:val=\"thick\"/>") << QColor(Qt::white);
    }
    QTest::newRow("cell, stated red") << QByteArray("cell") << QByteArray("<w:u w:val=\"single\" w:color=\"FF0000\"/>")
                                      << QColor(Qt::red);
}

// The underline of words of the automatic colour on a dark fill is drawn
// white as the words are, on the page and in the PDF, where it kept the
// black the words had.
void TestFilePages::docxAutomaticUnderlinesFollowTheirWords()
{
    QFETCH(QByteArray, where);
    QFETCH(QByteArray, underline);
    QFETCH(QColor, ink);
    REQUIRE_PDFTOTEXT();
    REQUIRE_PDFTOPPM();

    const QByteArray fill = "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"1F3864\"/>";
    QTemporaryDir dir;
    QRectF word;
    const QList<QImage> pages = drawnShadedWord(dir, where, fill, underline, &word);
    QCOMPARE(pages.size(), 2);
    // "Shaded" has no descenders: below its baseline, within the word's
    // descent, stands its underline alone, on the fill.
    const QRectF below(word.left() + 1, word.bottom() - 0.24 * word.height(), word.width() - 2, 0.24 * word.height() + 2);
    const QColor black(Qt::black);
    for (int drawing = 0; drawing < pages.size(); ++drawing) {
        const int inked = pixelsOf(pages.at(drawing), below, ink);
        const int dark = pixelsOf(pages.at(drawing), below, black);
        QVERIFY2(inked > 0.8 * below.width() && dark < 0.1 * below.width(),
                 qPrintable(QStringLiteral("%1: %2 pixels of %3 and %4 black below words %5 wide")
                                .arg(drawing == 0 ? QStringLiteral("screen") : QStringLiteral("printed"))
                                .arg(inked).arg(ink.name()).arg(dark).arg(below.width())));
    }
}

void TestFilePages::hwpxColumnBreakIsKeptInOtherFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("docx") << QStringLiteral("docx");
    QTest::newRow("odt") << QStringLiteral("odt");
    QTest::newRow("rtf") << QStringLiteral("rtf");
}

// An HWPX paragraph that starts the next column, saved in another format
// and read back, still starts the next column: Word's column break, ODF's
// break before the paragraph, RTF's \column.
void TestFilePages::hwpxColumnBreakIsKeptInOtherFormats()
{
    QFETCH(QString, format);
    using namespace BxHwpxFixture;
    const QByteArray body =
        hwpxBreakParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + hwpxColumns(2)
                               + "<hp:t>L1</hp:t></hp:run>",
                           false)
        + hwpxBreakParagraph("<hp:run charPrIDRef=\"0\"><hp:t>R1</hp:t></hp:run>", true)
        + hwpxBreakParagraph("<hp:run charPrIDRef=\"0\"><hp:t>R2</hp:t></hp:run>", false);
    QTemporaryDir dir;
    QString error;
    std::optional<BxDocument> model = openHwpxSection(dir, body, &error);
    QVERIFY2(model, qPrintable(error));
    model->setModified(true);
    const QString saved = dir.filePath(QStringLiteral("saved.") + format);
    const std::optional<BxDocument> again = savedAndReadBack(*model, saved);
    QVERIFY(again);
    // The break stands before R1 and nowhere else: as a break of its own
    // right before it, or as its paragraph's own setting.
    int breaks = 0;
    bool beforeR1 = false;
    const BxBlock *previous = nullptr;
    for (const BxSection &section : again->sections()) {
        for (const auto &block : section.blocks) {
            const bool columnBlock = block->type() == BxBlockType::PageBreak
                                     && static_cast<const BxPageBreak &>(*block).columnBreak;
            if (block->type() == BxBlockType::PageBreak && !columnBlock)
                QFAIL("a page break where the file had a column break");
            if (columnBlock)
                ++breaks;
            if (block->type() == BxBlockType::Paragraph) {
                const auto &paragraph = static_cast<const BxParagraph &>(*block);
                QVERIFY2(!paragraph.paraFormat->pageBreakBefore, qPrintable(paragraph.plainText()));
                if (paragraph.paraFormat->columnBreakBefore)
                    ++breaks;
                if (paragraph.plainText() == u"R1")
                    beforeR1 = paragraph.paraFormat->columnBreakBefore
                               || (previous && previous->type() == BxBlockType::PageBreak);
            }
            previous = block.get();
        }
    }
    QCOMPARE(breaks, 1);
    QVERIFY(beforeR1);
}


void TestFilePages::hwpxDistributedLinesReachBothEdges_data()
{
    QTest::addColumn<QByteArray>("horizontal"); // the paragraph shape's hh:align
    QTest::addColumn<int>("left");              // its left margin, HWP units
    QTest::addColumn<QString>("text");

    QTest::newRow("a date spread between its characters")
        << QByteArray("DISTRIBUTE") << 20000 << QStringLiteral("2024년 10월 24일");
    QTest::newRow("a date spread between its words")
        << QByteArray("DISTRIBUTE_SPACE") << 20000 << QStringLiteral("2024년 10월 24일");
    QTest::newRow("a signature spread between its letters")
        << QByteArray("DISTRIBUTE") << 30000 << QStringLiteral("홍길동");
}

// A notice's date and signature lines: a paragraph of distributed alignment
// spreads each line, its only and last one too, from its left margin to the
// right edge of the text, 85.04 pt + 425.2 pt on the fixture's A4 page.
// DISTRIBUTE widens every gap between characters, DISTRIBUTE_SPACE only the
// spaces between words, so there a word keeps its own width.
void TestFilePages::hwpxDistributedLinesReachBothEdges()
{
    QFETCH(QByteArray, horizontal);
    QFETCH(int, left);
    QFETCH(QString, text);
    REQUIRE_PDFTOTEXT();

    using namespace BxHwpxFixture;
    QByteArray header = fixtureHeader(1);
    const QByteArray align = "<hh:align horizontal=\"LEFT\" vertical=\"BASELINE\"/></hh:paraPr>";
    QVERIFY(header.contains(align));
    header.replace(align, "<hh:align horizontal=\"" + horizontal + "\" vertical=\"BASELINE\"/>"
                          "<hh:margin><hc:intent value=\"0\" unit=\"HWPUNIT\"/><hc:left value=\""
                          + QByteArray::number(left) + "\" unit=\"HWPUNIT\"/><hc:right value=\"0\" "
                          "unit=\"HWPUNIT\"/><hc:prev value=\"0\" unit=\"HWPUNIT\"/><hc:next value=\"0\" "
                          "unit=\"HWPUNIT\"/></hh:margin></hh:paraPr>");
    QTemporaryDir dir;
    QString error;
    const std::optional<BxDocument> model = openOneParagraphHwpx(dir.path(), header, text, &error);
    QVERIFY2(model, qPrintable(error));
    auto doc = buildExtendedDocument(*model);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QVERIFY(layouter);
    layouter->pageCount();
    const QTextBlock block = doc->begin();
    QCOMPARE(block.text(), text);
    QCOMPARE(block.layout()->lineCount(), 1);
    const QTextLine line = block.layout()->lineAt(0);
    const qreal start = 85.04 + left / 100.0;
    const qreal end = 85.04 + 425.2;
    const qreal x = layouterOf(doc.get())->blockBoundingRect(block).left() + line.x();
    const QString where = QStringLiteral("line %1..%2, text from %3 to %4")
                              .arg(x + line.cursorToX(0)).arg(x + line.naturalTextWidth()).arg(start).arg(end);
    QVERIFY2(qAbs(x + line.cursorToX(0) - start) < 0.5, qPrintable(where));
    QVERIFY2(qAbs(x + line.naturalTextWidth() - end) < 0.5, qPrintable(where));

    // The first word's own width, beside that of the word alone.
    const int wordEnd = text.contains(QLatin1Char(' ')) ? int(text.indexOf(QLatin1Char(' '))) : int(text.size());
    const QFont font = pointFont(block.begin().fragment().charFormat().font());
    const qreal alone = QFontMetricsF(font).horizontalAdvance(text.left(wordEnd));
    const qreal drawn = line.cursorToX(wordEnd) - line.cursorToX(0);
    const QString word = QStringLiteral("first word %1 wide, alone %2").arg(drawn).arg(alone);
    if (horizontal == "DISTRIBUTE_SPACE")
        QVERIFY2(qAbs(drawn - alone) < 0.5, qPrintable(word));
    else
        QVERIFY2(drawn > alone + 2, qPrintable(word));

    // The exported page draws the words over that span.
    const QString pdf = dir.filePath(QStringLiteral("spread.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    const QRectF first = pdfWordBox(pdf, horizontal == "DISTRIBUTE_SPACE" ? text.left(wordEnd) : text.left(1));
    const QRectF last = pdfWordBox(pdf, horizontal == "DISTRIBUTE_SPACE" ? text.section(QLatin1Char(' '), -1)
                                                                         : text.right(1));
    const QString onPage = QStringLiteral("words %1..%2 | %3").arg(first.left()).arg(last.right()).arg(pdfText(pdf));
    QVERIFY2(first.isValid() && last.isValid(), qPrintable(onPage));
    QVERIFY2(qAbs(first.left() - start) < 1 && qAbs(last.right() - end) < 1, qPrintable(onPage));

    // Saved and read back, the paragraph spreads the same way.
    const std::optional<BxDocument> again = savedAndReadBack(*model, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(again && !again->sections().empty() && !again->sections().front().blocks.empty());
    const BxBlock &block0 = *again->sections().front().blocks.front();
    QCOMPARE(block0.type(), BxBlockType::Paragraph);
    const BxParaFormat &saved = *static_cast<const BxParagraph &>(block0).paraFormat;
    QCOMPARE(saved.alignment, 4);
    QCOMPARE(saved.paraShapeRaw.contains(QLatin1String("DISTRIBUTE_SPACE")), horizontal == "DISTRIBUTE_SPACE");
}

void TestFilePages::hwpxCellLinesOfEveryTypeAreDrawn_data()
{
    QTest::addColumn<QByteArray>("type"); // hh:leftBorder and its sides' type

    QTest::newRow("solid") << QByteArray("SOLID");
    QTest::newRow("thin and thick") << QByteArray("SLIM_THICK");
    QTest::newRow("thick and thin") << QByteArray("THICK_SLIM");
    QTest::newRow("thin, thick and thin") << QByteArray("SLIM_THICK_SLIM");
    QTest::newRow("circles") << QByteArray("CIRCLE");
    QTest::newRow("thick 3D") << QByteArray("THICK_3D");
    QTest::newRow("3D") << QByteArray("3D");
}

// A form's grid is drawn by its cells' border fills: every line type
// OWPML names draws its cell's edges, on screen and in the PDF, in the
// fill's colour. The table is the fixture's 2 x 2 of 30 x 10 pt cells, each
// cell in border fill 2 with lines 0.7 mm wide.
void TestFilePages::hwpxCellLinesOfEveryTypeAreDrawn()
{
    QFETCH(QByteArray, type);
    REQUIRE_PDFTOPPM();

    using namespace BxHwpxFixture;
    QByteArray header = fixtureHeader(1);
    QByteArray lines;
    for (const char *side : {"leftBorder", "rightBorder", "topBorder", "bottomBorder"})
        lines += "<hh:" + QByteArray(side) + " type=\"" + type + "\" width=\"0.7 mm\" color=\"#FF0000\"/>";
    const QByteArray fills = "<hh:borderFills itemCnt=\"1\">";
    QVERIFY(header.contains(fills));
    header.replace(fills, "<hh:borderFills itemCnt=\"2\"><hh:borderFill id=\"2\" threeD=\"0\" shadow=\"0\" "
                          "centerLine=\"NONE\" breakCellSeparateLine=\"0\">" + lines + "</hh:borderFill>");
    QByteArray table = ParagraphTable;
    table.replace("borderFillIDRef=\"1\"><hp:subList", "borderFillIDRef=\"2\"><hp:subList");
    QVERIFY(table.count("borderFillIDRef=\"2\"") == 4);
    const QByteArray section = fixtureBareSection(fixtureParagraph(
        "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + table + "<hp:t/></hp:run>", 0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.hwpx"));
    QVERIFY(packFixture(path, {section}, {}, header));
    brixo::Hwpx::BxHwpxParser parser;
    const std::optional<BxDocument> model = parser.open(path);
    QVERIFY2(model, qPrintable(parser.lastError()));
    auto doc = buildExtendedDocument(*model);
    QTextTable *text = firstTable(doc.get());
    BxTextLayouter *layouter = layouterOf(doc.get());
    QVERIFY(text && layouter);
    const QRectF cell = layouter->tableLayout(text).cellRects.value({0, 0});
    QVERIFY2(qAbs(cell.width() - 30) < 0.5, qPrintable(QString::number(cell.width())));

    const QList<QImage> pages = firstPageDrawings(doc.get(), dir.filePath(QStringLiteral("grid.pdf")));
    QCOMPARE(pages.size(), 2);
    const QColor red(Qt::red);
    // A strip along the cell's left edge and one along its top, clear of
    // the corners.
    const QRectF leftEdge(cell.left() - 2, cell.top() + 2, 4, cell.height() - 4);
    const QRectF topEdge(cell.left() + 3, cell.top() - 2, cell.width() - 6, 4);
    for (const QImage &page : pages) {
        const int left = pixelsOf(page, leftEdge, red);
        const int top = pixelsOf(page, topEdge, red);
        const QString seen = QStringLiteral("%1 red pixels on the left edge, %2 on the top").arg(left).arg(top);
        QVERIFY2(left >= 2 && top >= 6, qPrintable(seen));
    }
}

void TestFilePages::hwpxDatesStayInTheirNarrowCells_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("a date") << QStringLiteral("10/24");
    QTest::newRow("a time") << QStringLiteral("10:30");
    QTest::newRow("a number with a point") << QStringLiteral("10.24");
}

// An approval row: a date or time in a cell a little too narrow for it (the
// fixture's 2 x 2 table with 27 pt columns and 1.41 pt margins, 24.18 pt of
// text) shrinks to fit on its line, like any number there, and stays inside
// its cell instead of running over the name beside it.
void TestFilePages::hwpxDatesStayInTheirNarrowCells()
{
    QFETCH(QString, text);

    using namespace BxHwpxFixture;
    QByteArray table = ParagraphTable;
    table.replace("<hp:sz width=\"6000\"", "<hp:sz width=\"5400\"");
    table.replace("<hp:cellSz width=\"3000\"", "<hp:cellSz width=\"2700\"");
    table.replace("left=\"510\" right=\"510\"", "left=\"141\" right=\"141\"");
    table.replace("<hp:t>1</hp:t>", "<hp:t>" + text.toUtf8() + "</hp:t>");
    const QByteArray body = hwpxBreakParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + table
                                                   + "<hp:t/></hp:run>",
                                               false);
    QTemporaryDir dir;
    QString error;
    const std::optional<BxDocument> model = openHwpxSection(dir, body, &error);
    QVERIFY2(model, qPrintable(error));
    auto doc = buildExtendedDocument(*model);
    QTextTable *cells = firstTable(doc.get());
    BxTextLayouter *layouter = layouterOf(doc.get());
    QVERIFY(cells && layouter);
    const QRectF cell = layouter->tableLayout(cells).cellRects.value({0, 0});
    QVERIFY2(qAbs(cell.width() - 27) < 0.5, qPrintable(QString::number(cell.width())));
    const qreal textWidth = 27 - 2 * 1.41;

    const QTextBlock block = cells->cellAt(0, 0).firstCursorPosition().block();
    QCOMPARE(block.text(), text);
    // The fixture shows the fault: in its own font the text is too wide.
    const QFont font = pointFont(block.begin().fragment().charFormat().font());
    QVERIFY(QFontMetricsF(font).horizontalAdvance(text) > textWidth + 1);
    QCOMPARE(block.layout()->lineCount(), 1);
    const QTextLine line = block.layout()->lineAt(0);
    const qreal left = layouter->blockBoundingRect(block).left() + line.x() + line.cursorToX(0);
    const qreal right = left + line.naturalTextWidth();
    const QString where = QStringLiteral("text %1..%2 in the cell %3..%4")
                              .arg(left).arg(right).arg(cell.left()).arg(cell.right());
    QVERIFY2(left >= cell.left() + 1.41 - 0.5 && right <= cell.right() - 1.41 + 0.5, qPrintable(where));
}

void TestFilePages::hwpxUnequalColumnsStandAtTheirWidths_data()
{
    QTest::addColumn<bool>("fromTheStart"); // the section's first column control, else a later one
    QTest::addColumn<QList<int>>("sizes");  // hp:colSz width and gap of each column, HWP units
    QTest::addColumn<QList<qreal>>("lefts"); // where each column's paragraph starts, pt
    QTest::addColumn<QList<qreal>>("widths"); // and how wide its lines are

    // 85.04 pt margins on A4: 425.2 pt of text, from 85.04 pt.
    QTest::newRow("a narrow column and a wide one")
        << true << QList<int>{12000, 2268, 28252, 0} << QList<qreal>{85.04, 227.72} << QList<qreal>{120, 282.52};
    QTest::newRow("a wide column and a narrow one, set below a title")
        << false << QList<int>{28252, 2268, 12000, 0} << QList<qreal>{85.04, 390.24} << QList<qreal>{282.52, 120};
    QTest::newRow("three columns of their own widths")
        << true << QList<int>{10000, 1000, 20000, 1000, 10520, 0} << QList<qreal>{85.04, 195.04, 405.04}
        << QList<qreal>{100, 200, 105.2};
}

// Columns of unequal widths (sameSz="0"): each column stands where its
// hp:colSz widths and gaps put it, its lines as wide as its own width, from
// the section's first column control or from a later one.
void TestFilePages::hwpxUnequalColumnsStandAtTheirWidths()
{
    QFETCH(bool, fromTheStart);
    QFETCH(QList<int>, sizes);
    QFETCH(QList<qreal>, lefts);
    QFETCH(QList<qreal>, widths);

    using namespace BxHwpxFixture;
    const int count = int(sizes.size() / 2);
    QByteArray columns = "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\""
                         + QByteArray::number(count) + "\" sameSz=\"0\" sameGap=\"0\">";
    for (int c = 0; c < count; ++c)
        columns += "<hp:colSz width=\"" + QByteArray::number(sizes.at(2 * c)) + "\" gap=\""
                   + QByteArray::number(sizes.at(2 * c + 1)) + "\"/>";
    columns += "</hp:colPr></hp:ctrl>";
    // Each column's words, long enough to fill lines of the widest column.
    QStringList words;
    for (int c = 0; c < count; ++c)
        words << QStringLiteral("C%1 ").arg(c) + QStringLiteral("words of the column ").repeated(12).trimmed();
    auto paragraph = [](const QString &text, bool columnBreak, const QByteArray &controls) {
        return hwpxBreakParagraph("<hp:run charPrIDRef=\"0\">" + controls + "<hp:t>" + text.toUtf8()
                                      + "</hp:t></hp:run>",
                                  columnBreak);
    };
    QByteArray body;
    if (fromTheStart) {
        body = paragraph(words.at(0), false, fixtureSectionProperties() + columns);
    } else {
        body = paragraph(QStringLiteral("Title"), false, fixtureSectionProperties() + hwpxColumns(1))
               + paragraph(words.at(0), false, columns);
    }
    for (int c = 1; c < count; ++c)
        body += paragraph(words.at(c), true, {});
    QTemporaryDir dir;
    QString error;
    const std::optional<BxDocument> model = openHwpxSection(dir, body, &error);
    QVERIFY2(model, qPrintable(error));
    auto doc = buildExtendedDocument(*model);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QVERIFY(layouter);
    layouter->pageCount();
    for (int c = 0; c < count; ++c) {
        QTextBlock block = doc->begin();
        while (block.isValid() && block.text() != words.at(c))
            block = block.next();
        QVERIFY(block.isValid());
        QCOMPARE(layouter->pageOfBlock(block), 0);
        const QRectF box = layouter->blockBoundingRect(block);
        qreal widest = 0;
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            widest = qMax(widest, block.layout()->lineAt(i).naturalTextWidth());
        const QString where = QStringLiteral("column %1 at x %2, %3 wide, lines up to %4 over %5 lines")
                                  .arg(c).arg(box.left()).arg(box.width()).arg(widest)
                                  .arg(block.layout()->lineCount());
        QVERIFY2(qAbs(box.left() - lefts.at(c)) < 0.5, qPrintable(where));
        QVERIFY2(block.layout()->lineCount() > 1, qPrintable(where));
        // The lines fill the column's width and none runs past it.
        QVERIFY2(widest <= widths.at(c) + 0.5 && widest > widths.at(c) - 40, qPrintable(where));
    }
}

void TestFilePages::hwpxFooterStandsAtTheBottom_data()
{
    QTest::addColumn<QByteArray>("table"); // a table after the footer's words, as its paragraph holds it
    QTest::addColumn<QStringList>("words");

    QTest::newRow("words alone") << QByteArray() << QStringList{QStringLiteral("Foot")};
    QTest::newRow("a school's name and a page box in a table")
        << QByteArray("1") << QStringList{QStringLiteral("Foot"), QStringLiteral("Pg"), QStringLiteral("Box"), QStringLiteral("4")};
    QTest::newRow("a table set off the text line")
        << QByteArray("0") << QStringList{QStringLiteral("Foot"), QStringLiteral("Pg"), QStringLiteral("Box"), QStringLiteral("4")};
}

// An exam paper's footer, the school's name and the page's box in a table
// below its words: the footer stands at the bottom of the page, its last
// line ending at the footer's edge (36 pt above the bottom of the 792 pt
// page the test draws on), however tall it is.
void TestFilePages::hwpxFooterStandsAtTheBottom()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, words);
    REQUIRE_PDFTOTEXT();

    using namespace BxHwpxFixture;
    QByteArray inFooter;
    if (!table.isEmpty()) {
        inFooter = ParagraphTable;
        inFooter.replace("treatAsChar=\"0\"", "treatAsChar=\"" + table + "\"");
        inFooter.replace("<hp:t>1</hp:t>", "<hp:t>Pg</hp:t>");
        inFooter.replace("<hp:t>2</hp:t>", "<hp:t>Box</hp:t>");
    }
    const QByteArray footer =
        "<hp:ctrl><hp:footer id=\"1\" applyPageType=\"BOTH\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
        "lineWrap=\"BREAK\" vertAlign=\"BOTTOM\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"42520\" "
        "textHeight=\"4252\" hasTextRef=\"0\" hasNumRef=\"0\">"
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Foot</hp:t>" + inFooter + "</hp:run>", 0)
        + "</hp:subList></hp:footer></hp:ctrl>";
    const QByteArray body =
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + footer + "<hp:t>Body</hp:t></hp:run>", 0);
    QTemporaryDir dir;
    QString error;
    const std::optional<BxDocument> model = openHwpxSection(dir, body, &error);
    QVERIFY2(model, qPrintable(error));
    const QString pdf = dir.filePath(QStringLiteral("footer.pdf"));
    QVERIFY(exportPageStory(*model, false, pdf));
    qreal bottom = 0;
    for (const QString &word : words) {
        const QRectF box = pdfWordBox(pdf, word);
        QVERIFY2(!box.isEmpty(), qPrintable(word + QStringLiteral(": ") + pdfText(pdf)));
        const QString where = QStringLiteral("%1 from %2 to %3").arg(word).arg(box.top()).arg(box.bottom());
        QVERIFY2(box.top() > 792 - 36 - 100 && box.bottom() < 792 - 36 + 1, qPrintable(where));
        bottom = qMax(bottom, box.bottom());
    }
    // The last line ends at the edge.
    QVERIFY2(bottom > 792 - 36 - 12, qPrintable(QString::number(bottom)));
}

void TestFilePages::hwpxRowsBeforeAMovedRowKeepTheirHeight_data()
{
    QTest::addColumn<QByteArray>("pageBreak");
    // The table breaks between rows only, or not at all where it fits a
    // page: a row that does not fit moves to the next page whole.
    QTest::newRow("between rows") << QByteArray("TABLE");
    QTest::newRow("whole table") << QByteArray("NONE");
}

// A long form table of 20 pt rows (hp:cellSz height 2000), whose first
// column holds cells spanning three rows (6000): where a group of rows moves
// on to the next page, the last row before it ends at its own height and
// so does the table's frame on that page; neither reaches to the page's foot.
void TestFilePages::hwpxRowsBeforeAMovedRowKeepTheirHeight()
{
    QFETCH(QByteArray, pageBreak);
    using namespace BxHwpxFixture;
    const auto cell = [](int row, int column, int rowSpan, const QByteArray &words) {
        return "<hp:tc name=\"\" header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" "
               "borderFillIDRef=\"1\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
               "vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" "
               "hasTextRef=\"0\" hasNumRef=\"0\">"
               + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>" + words + "</hp:t></hp:run>", 0)
               + "</hp:subList><hp:cellAddr colAddr=\"" + QByteArray::number(column) + "\" rowAddr=\""
               + QByteArray::number(row) + "\"/><hp:cellSpan colSpan=\"1\" rowSpan=\"" + QByteArray::number(rowSpan)
               + "\"/><hp:cellSz width=\"14000\" height=\"" + QByteArray::number(2000 * rowSpan)
               + "\"/><hp:cellMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/></hp:tc>";
    };
    constexpr int rows = 42;
    QByteArray markup;
    for (int r = 0; r < rows; ++r) {
        markup += "<hp:tr>";
        if (r % 3 == 0)
            markup += cell(r, 0, 3, "S" + QByteArray::number(r));
        markup += cell(r, 1, 1, "R" + QByteArray::number(r)) + cell(r, 2, 1, "X" + QByteArray::number(r)) + "</hp:tr>";
    }
    QByteArray table = ParagraphTable;
    table.replace("pageBreak=\"CELL\"", "pageBreak=\"" + pageBreak + "\"");
    table.replace("rowCnt=\"2\" colCnt=\"2\"", "rowCnt=\"" + QByteArray::number(rows) + "\" colCnt=\"3\"");
    table.replace("<hp:sz width=\"6000\"", "<hp:sz width=\"42000\"");
    table.replace("height=\"2000\" heightRelTo", "height=\"" + QByteArray::number(2000 * rows) + "\" heightRelTo");
    table = table.left(table.indexOf("<hp:tr>")) + markup + "</hp:tbl>";
    const QByteArray body =
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + "<hp:t>Title</hp:t></hp:run>", 0)
        + fixtureParagraph("<hp:run charPrIDRef=\"0\">" + table + "</hp:run>", 1)
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2);
    QString error;
    const LaidOutHwpx page = laidOutHwpxSection(body, &error);
    QVERIFY2(page.layouter && page.table, qPrintable(error));
    QCOMPARE(page.table->rows(), rows);
    const BxTableLayout layout = page.layouter->tableLayout(page.table);
    const double height = page.layouter->pageHeight();
    const auto pageOf = [&](const QRectF &rect) { return int(rect.top() / height); };
    // The last row on the first page, in the column of one-row cells.
    int last = -1;
    for (int r = 0; r + 1 < rows; ++r) {
        if (pageOf(layout.cellRects.value({r, 1})) == 0 && pageOf(layout.cellRects.value({r + 1, 1})) == 1)
            last = r;
    }
    QVERIFY2(last > 0, "the table does not go on to a second page");
    // Rows move in whole groups of three.
    QCOMPARE((last + 1) % 3, 0);
    const QRectF lastRow = layout.cellRects.value({last, 1});
    QVERIFY2(qAbs(lastRow.height() - 20) <= 0.5,
             qPrintable(QStringLiteral("row %1 is %2 pt high").arg(last).arg(lastRow.height())));
    const QRectF group = layout.cellRects.value({last - 2, 0});
    QVERIFY2(qAbs(group.bottom() - lastRow.bottom()) <= 0.5,
             qPrintable(QStringLiteral("the merged cell ends at %1 pt, its last row at %2 pt")
                            .arg(group.bottom()).arg(lastRow.bottom())));
    QVERIFY(!layout.outlinePieces.isEmpty());
    const QRectF frame = layout.outlinePieces.first();
    QVERIFY2(qAbs(frame.bottom() - lastRow.bottom()) <= 0.5,
             qPrintable(QStringLiteral("the frame on the first page ends at %1 pt, its last row at %2 pt")
                            .arg(frame.bottom()).arg(lastRow.bottom())));
}

QTEST_MAIN(TestFilePages)
void TestFilePages::docxLetterSpacingSpreadsTheCharacters_data()
{
    QTest::addColumn<QByteArray>("paragraph"); // the paragraph's properties
    QTest::addColumn<QByteArray>("run");       // the run's properties after its fonts
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("advance"); // the line's advance over the text, in points
    QTest::addColumn<qreal>("span");    // the first glyph's left to the last one's right

    // Liberation Mono's letters advance 1229/2048 em, Noto Serif CJK KR's
    // syllables 966/1000 em (their fonts' horizontal metrics); the runs are
    // 12 pt. Character spacing (w:spacing, in twentieths of a point) follows
    // every character, the last one too, so the drawn letters span one
    // spacing less than the line's advance.
    const qreal letter = 12 * 1229.0 / 2048;
    const qreal syllable = 12 * 0.966;
    const QByteArray plain = "<w:autoSpaceDE w:val=\"0\"/>";
    QTest::newRow("expanded 10 pt") << plain << QByteArray("<w:spacing w:val=\"200\"/>")
                                    << QStringLiteral("ABCDEFGHIJ") << 10 * (letter + 10) << 10 * letter + 9 * 10.0;
    QTest::newRow("condensed 1 pt") << plain << QByteArray("<w:spacing w:val=\"-20\"/>")
                                    << QStringLiteral("ABCDEFGHIJ") << 10 * (letter - 1) << 10 * letter - 9 * 1.0;
    QTest::newRow("Hangul expanded 3 pt") << plain << QByteArray("<w:spacing w:val=\"60\"/>")
                                          << QStringLiteral("\uAC00\uB098\uB2E4\uB77C") << 4 * (syllable + 3)
                                          << 4 * syllable + 3 * 3.0;
    QTest::newRow("no spacing") << plain << QByteArray() << QStringLiteral("ABCDEFGHIJ") << 10 * letter
                                << 10 * letter;
    // Automatic spacing between Asian and Latin text puts a quarter of a
    // syllable after the last syllable before the Latin letters.
    QTest::newRow("Hangul beside Latin") << QByteArray("<w:autoSpaceDE w:val=\"1\"/>") << QByteArray()
                                         << QStringLiteral("\uAC00\uB098AB") << 2.25 * syllable + 2 * letter
                                         << 2.25 * syllable + 2 * letter;
}

// Character spacing of a Word run, and the automatic space between Hangul
// and Latin letters, widen or close the line by their points on the page and
// in the exported PDF, as the file states them.
void TestFilePages::docxLetterSpacingSpreadsTheCharacters()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QByteArray, run);
    QFETCH(QString, text);
    QFETCH(qreal, advance);
    QFETCH(qreal, span);
    REQUIRE_PDFTOTEXT();
    for (const char *face : {"Liberation Mono", "Noto Serif CJK KR"}) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(face)))
            QFAIL("the test faces are missing: scripts/install-deps.sh installs them");
    }

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxBody(root, "<w:p><w:pPr>" + paragraph + "</w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Liberation Mono\" "
                        "w:hAnsi=\"Liberation Mono\" w:eastAsia=\"Noto Serif CJK KR\"/>" + run
                        + "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr><w:t>" + text.toUtf8()
                        + "</w:t></w:r></w:p>");
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QVERIFY(layouter);
    layouter->pageCount();
    const QTextBlock block = doc->begin();
    QCOMPARE(block.text(), text);
    QCOMPARE(block.layout()->lineCount(), 1);
    const QTextLine line = block.layout()->lineAt(0);
    const qreal laidOut = line.cursorToX(int(text.size())) - line.cursorToX(0);
    QVERIFY2(qAbs(laidOut - advance) < 0.25,
             qPrintable(QStringLiteral("the line advances %1 pt over the text, the file %2").arg(laidOut).arg(advance)));

    const QString pdf = dir.filePath(QStringLiteral("spacing.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    const QList<QPair<QString, QRectF>> words = pdfWords(pdf, 1);
    QString read;
    for (const auto &word : words)
        read += word.first;
    QCOMPARE(read, text);
    const qreal drawn = words.last().second.right() - words.first().second.left();
    QVERIFY2(qAbs(drawn - span) < 0.3,
             qPrintable(QStringLiteral("the PDF's letters span %1 pt, the file %2").arg(drawn).arg(span)));
}

void TestFilePages::hwpxLetterSpacingTakesItsShareOfEachCharacter_data()
{
    QTest::addColumn<int>("spacing"); // hh:spacing, percent

    QTest::newRow("condensed 10 %") << -10;
    QTest::newRow("expanded 20 %") << 20;
    QTest::newRow("none") << 0;
}

// A character shape's letter spacing (hh:spacing, percent) widens or closes
// every character by that share of its advance; in a paragraph whose line
// record the authoring program kept, a space is half the 10 pt size, spaced
// by the same share. The face is Noto Serif CJK KR.
void TestFilePages::hwpxLetterSpacingTakesItsShareOfEachCharacter()
{
    QFETCH(int, spacing);
    REQUIRE_PDFTOTEXT();

    using namespace BxHwpxFixture;
    QByteArray header = fixtureHeader(1);
    const QByteArray fonts = "<hh:fontRef hangul=\"0\" latin=\"0\" hanja=\"0\" japanese=\"0\" other=\"0\" "
                             "symbol=\"0\" user=\"0\"/>";
    QVERIFY(header.contains(fonts));
    const QByteArray percent = QByteArray::number(spacing);
    // A face that is installed, so that the paragraph's spaces take the
    // authoring program's width.
    header.replace("\xed\x95\xa8\xec\xb4\x88\xeb\xa1\xac\xeb\xb0\x94\xed\x83\x95", "Noto Serif CJK KR");
    header.replace(fonts, fonts + "<hh:spacing hangul=\"" + percent + "\" latin=\"" + percent + "\" hanja=\"" + percent
                              + "\" japanese=\"" + percent + "\" other=\"" + percent + "\" symbol=\"" + percent
                              + "\" user=\"" + percent + "\"/>");
    const QString text = QStringLiteral("\uAC00\uB098 \uB2E4\uB77C");
    QTemporaryDir dir;
    QString error;
    const std::optional<BxDocument> model = openOneParagraphHwpx(dir.path(), header, text, &error, LineSegments);
    QVERIFY2(model, qPrintable(error));
    auto doc = buildExtendedDocument(*model);
    layouterOf(doc.get())->pageCount();
    const QTextBlock block = doc->begin();
    QCOMPARE(block.text(), text);
    const QTextLine line = block.layout()->lineAt(0);

    // The syllable's advance in the face that draws it, from its metrics.
    const QList<QGlyphRun> runs = line.glyphRuns(0, 1);
    QVERIFY(!runs.isEmpty() && !runs.first().glyphIndexes().isEmpty());
    const QRawFont face = runs.first().rawFont();
    const qreal syllable = face.advancesForGlyphIndexes({runs.first().glyphIndexes().first()}).first().x();
    const qreal share = 1 + spacing / 100.0;
    const QString where = QStringLiteral("syllable %1 (alone %2), space %3")
                              .arg(line.cursorToX(1) - line.cursorToX(0))
                              .arg(syllable)
                              .arg(line.cursorToX(3) - line.cursorToX(2));
    QVERIFY2(qAbs(line.cursorToX(1) - line.cursorToX(0) - share * syllable) < 0.05, qPrintable(where));
    QVERIFY2(qAbs(line.cursorToX(3) - line.cursorToX(2) - share * 5) < 0.05, qPrintable(where));

    // On the exported page the second word starts after the first word's
    // last syllable, its spacing and the space.
    const QString pdf = dir.filePath(QStringLiteral("spacing.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    const QList<QPair<QString, QRectF>> words = pdfWords(pdf, 1);
    QCOMPARE(words.size(), 2);
    const qreal gap = words.at(1).second.left() - words.at(0).second.right();
    QVERIFY2(qAbs(gap - ((share - 1) * syllable + share * 5)) < 0.1,
             qPrintable(QStringLiteral("the words stand %1 pt apart; %2").arg(gap).arg(where)));
}

// A page number in a run of expanded character spacing (w:spacing 200, 10 pt)
// is spaced as the run's letters are: on page 10, "A", "1", "0" and "B" of
// 12 pt Liberation Mono (1229/2048 em) stand one advance and 10 pt apart, in
// the line and in the exported PDF.
void TestFilePages::docxPageNumberTakesItsRunsSpacing()
{
    REQUIRE_PDFTOTEXT();
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Mono")))
        QFAIL("the test faces are missing: scripts/install-deps.sh installs them");
    const QByteArray spaced = "<w:rPr><w:rFonts w:ascii=\"Liberation Mono\" w:hAnsi=\"Liberation Mono\"/>"
                              "<w:spacing w:val=\"200\"/><w:sz w:val=\"24\"/></w:rPr>";
    QByteArray body;
    for (int page = 1; page < 10; ++page)
        body += "<w:p>" + QByteArray(page > 1 ? "<w:pPr><w:pageBreakBefore/></w:pPr>" : "") + "<w:r><w:t>Page "
                + QByteArray::number(page) + "</w:t></w:r></w:p>";
    body += "<w:p><w:pPr><w:pageBreakBefore/></w:pPr><w:r>" + spaced + "<w:t>A</w:t></w:r><w:fldSimple w:instr=\" PAGE \"><w:r>" + spaced
            + "<w:t>1</w:t></w:r></w:fldSimple><w:r>" + spaced + "<w:t>B</w:t></w:r></w:p>";
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxBody(root, body);
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> model = parser.parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QVERIFY(layouter);
    QCOMPARE(layouter->pageCount(), 10);
    const qreal step = 12 * 1229.0 / 2048 + 10;
    const QTextBlock block = doc->lastBlock();
    const QString text = block.text();
    QVERIFY2(text.startsWith(QLatin1Char('A')) && text.endsWith(QLatin1Char('B')), qPrintable(text));
    const QTextLine line = block.layout()->lineAt(0);
    const qreal before = line.cursorToX(int(text.size()) - 1) - line.cursorToX(0);
    QVERIFY2(qAbs(before - 3 * step) < 0.25,
             qPrintable(QStringLiteral("\"B\" stands %1 pt after \"A\", three steps %2").arg(before).arg(3 * step)));

    const QString pdf = dir.filePath(QStringLiteral("number.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    const QList<QPair<QString, QRectF>> words = pdfWords(pdf, 10);
    QStringList read;
    for (const auto &word : words)
        read << word.first;
    QCOMPARE(read, (QStringList{"A", "1", "0", "B"}));
    for (int i = 1; i < words.size(); ++i) {
        const qreal apart = words.at(i).second.left() - words.at(i - 1).second.left();
        QVERIFY2(qAbs(apart - step) < 0.3, qPrintable(QStringLiteral("\"%1\" stands %2 pt after \"%3\", a step %4")
                                                          .arg(read.at(i)).arg(apart).arg(read.at(i - 1)).arg(step)));
    }
}

namespace {

// Words in 11 pt Arial, as the row fixtures below write them.
QByteArray arialParagraph(const QByteArray &words)
{
    return "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"22\"/></w:rPr><w:t>" + words
           + "</w:t></w:r></w:p>";
}

// A Word table of one 4500-twip column per entry of a row, its cells a
// paragraph per word, each row with the given row properties.
QByteArray docxRows(const QList<QList<QByteArrayList>> &rows, const QByteArray &rowProperties)
{
    const int columns = rows.isEmpty() ? 1 : int(rows.first().size());
    QByteArray xml = "<w:tbl><w:tblPr><w:tblW w:w=\"" + QByteArray::number(4500 * columns)
                     + "\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
    for (int c = 0; c < columns; ++c)
        xml += "<w:gridCol w:w=\"4500\"/>";
    xml += "</w:tblGrid>";
    for (const QList<QByteArrayList> &row : rows) {
        xml += "<w:tr>" + rowProperties;
        for (const QByteArrayList &cell : row) {
            xml += "<w:tc><w:tcPr><w:tcW w:w=\"4500\" w:type=\"dxa\"/></w:tcPr>";
            for (const QByteArray &words : cell)
                xml += arialParagraph(words);
            xml += "</w:tc>";
        }
        xml += "</w:tr>";
    }
    return xml + "</w:tbl>";
}

const QByteArray kA4Section = "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
                              "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
                              "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>";

// The page of the report: 28 rows of two cells, each of two lines of
// 11 pt words ("r1xa" over "r1xb"), every row 300 twips (15 pt) exactly,
// between an opening and a closing line. Grown to their text the rows
// take two pages.
QByteArray exactRowsBody()
{
    QList<QList<QByteArrayList>> rows;
    for (int r = 1; r <= 28; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows.append({{"r" + n + "xa", "r" + n + "xb"}, {"r" + n + "ya", "r" + n + "yb"}});
    }
    return arialParagraph("Opening")
           + docxRows(rows, "<w:trPr><w:trHeight w:val=\"300\" w:hRule=\"exact\"/></w:trPr>")
           + arialParagraph("Closing") + kA4Section;
}

// The same rows as a hand-made ODT: each row of the style "R", whose
// properties are `rowProperties`.
bool writeExactRowsOdt(const QString &root, const QByteArray &rowProperties)
{
    const QByteArray ns = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                          "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";
    QByteArray rows;
    for (int r = 1; r <= 28; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<table:table-row table:style-name=\"R\">";
        for (const char *c : {"x", "y"})
            rows += "<table:table-cell><text:p text:style-name=\"P\">r" + n + c + "a</text:p><text:p "
                    "text:style-name=\"P\">r" + n + c + "b</text:p></table:table-cell>";
        rows += "</table:table-row>";
    }
    return writeFile(root + QStringLiteral("/mimetype"), "application/vnd.oasis.opendocument.text")
           && writeFile(root + QStringLiteral("/styles.xml"),
                        "<office:document-styles " + ns + " office:version=\"1.3\"><office:automatic-styles>"
                        "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
                        "fo:page-height=\"29.7cm\" fo:margin-top=\"1in\" fo:margin-bottom=\"1in\" "
                        "fo:margin-left=\"1in\" fo:margin-right=\"1in\"/></style:page-layout>"
                        "</office:automatic-styles><office:master-styles><style:master-page "
                        "style:name=\"Standard\" style:page-layout-name=\"pm1\"/></office:master-styles>"
                        "</office:document-styles>")
           && writeFile(root + QStringLiteral("/content.xml"),
                        "<office:document-content " + ns + " office:version=\"1.3\"><office:automatic-styles>"
                        "<style:style style:name=\"P\" style:family=\"paragraph\"><style:paragraph-properties "
                        "fo:margin-top=\"0pt\" fo:margin-bottom=\"0pt\"/><style:text-properties "
                        "style:font-name=\"Arial\" fo:font-family=\"Arial\" fo:font-size=\"11pt\"/></style:style>"
                        "<style:style style:name=\"T\" style:family=\"table\"><style:table-properties "
                        "style:width=\"9000twip\" table:align=\"left\"/></style:style>"
                        "<style:style style:name=\"R\" style:family=\"table-row\"><style:table-row-properties "
                        + rowProperties + "/></style:style></office:automatic-styles><office:body><office:text>"
                        "<text:p text:style-name=\"P\">Opening</text:p><table:table table:name=\"T1\" "
                        "table:style-name=\"T\"><table:table-column table:number-columns-repeated=\"2\"/>"
                        + rows + "</table:table><text:p text:style-name=\"P\">Closing</text:p>"
                        "</office:text></office:body></office:document-content>");
}

// The heights of the rows of a laid-out table, from the lines between them.
QList<qreal> laidOutRowHeights(BxTextLayouter *layouter, QTextTable *table)
{
    const QList<qreal> lines = layouter->tableLayout(table).rowLines;
    QList<qreal> heights;
    for (int i = 1; i < lines.size(); ++i)
        heights.append(lines.at(i) - lines.at(i - 1));
    return heights;
}

// The number of pages of a PDF, as poppler's pdfinfo counts them; 0 when it cannot.
int pdfPageCount(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return 0;
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    return pages.match(QString::fromUtf8(process.readAllStandardOutput())).captured(1).toInt();
}

// Where the words "r1xa" .. "r28xa" start down the PDF's first page, from
// pdftotext's boxes; a missing word counts as -1.
QList<qreal> rowWordTops(const QString &pdf)
{
    const QList<QPair<QString, QRectF>> words = pdfWords(pdf, 1);
    QList<qreal> tops;
    for (int r = 1; r <= 28; ++r) {
        qreal top = -1;
        for (const auto &word : words)
            if (word.first == QStringLiteral("r%1xa").arg(r)) {
                top = word.second.top();
                break;
            }
        tops.append(top);
    }
    return tops;
}

// Every row's words 15 pt below the row above's: empty when so, else what differs.
QString fifteenPointSteps(const QList<qreal> &tops)
{
    for (int i = 0; i < tops.size(); ++i) {
        if (tops.at(i) < 0)
            return QStringLiteral("row %1 is missing").arg(i + 1);
        if (i > 0 && qAbs(tops.at(i) - tops.at(i - 1) - 15.0) > 0.2)
            return QStringLiteral("row %1 starts %2 pt below row %3").arg(i + 1).arg(tops.at(i) - tops.at(i - 1)).arg(i);
    }
    return QString();
}

} // namespace

// A Word table whose rows state their height exactly (hRule "exact") keeps
// each row at that height whatever its text, so the table that fits on
// page 1 stays there: 28 rows of 15 pt (300 twips) in one page, on the
// layout and in the PDF, as LibreOffice lays the same file out.
void TestFilePages::docxExactRowsKeepTheirHeight()
{
    REQUIRE_PDFTOTEXT();
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxPackage(root, QByteArray(), exactRowsBody());
    const std::optional<BxDocument> model = brixo::Docx::BxDocxParser().parseFromDir(root);
    QVERIFY(model);
    const BxTable *read = nullptr;
    for (const auto &block : model->sections().front().blocks)
        if (block->type() == BxBlockType::Table)
            read = static_cast<const BxTable *>(block.get());
    QVERIFY(read);
    QCOMPARE(read->rowCount(), 28);
    for (int r = 0; r < 28; ++r) {
        QCOMPARE(read->rowHeights.value(r), 15.0);
        QVERIFY2(read->rowHeightExact(r), qPrintable(QString::number(r)));
    }

    auto doc = buildExtendedDocument(*model);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QTextTable *table = firstTable(doc.get());
    QVERIFY(layouter && table);
    QCOMPARE(layouter->pageCount(), 1);
    const QList<qreal> heights = laidOutRowHeights(layouter, table);
    QCOMPARE(heights.size(), 28);
    for (int r = 0; r < 28; ++r)
        QVERIFY2(qAbs(heights.at(r) - 15.0) < 0.01, qPrintable(QStringLiteral("row %1: %2").arg(r + 1).arg(heights.at(r))));

    const QString pdf = dir.filePath(QStringLiteral("rows.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    QCOMPARE(pdfPageCount(pdf), 1);
    const QString steps = fifteenPointSteps(rowWordTops(pdf));
    QVERIFY2(steps.isEmpty(), qPrintable(steps));
    QVERIFY(!pdfWordBox(pdf, QStringLiteral("Closing")).isNull());
}

// A row of exact height that does not fit above the page's foot goes
// whole to the next page: 60 rows of 15 pt fill the first page with as
// many as fit and go on on the second, none of them cut in two.
void TestFilePages::docxExactRowIsNeverSplit()
{
    QList<QList<QByteArrayList>> rows;
    for (int r = 1; r <= 60; ++r)
        rows.append({{"r" + QByteArray::number(r) + "a", "r" + QByteArray::number(r) + "b"}});
    // The opening line and the space after it bring the first page's foot
    // between the end of a row's first line and the row's foot: a row that
    // may split would keep its first line there.
    const QByteArray body = "<w:p><w:pPr><w:spacing w:after=\"210\"/></w:pPr>"
                            + arialParagraph("Opening").mid(5)
                            + docxRows(rows, "<w:trPr><w:trHeight w:val=\"300\" w:hRule=\"exact\"/></w:trPr>")
                            + kA4Section;
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxPackage(root, QByteArray(), body);
    const std::optional<BxDocument> model = brixo::Docx::BxDocxParser().parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QTextTable *table = firstTable(doc.get());
    QVERIFY(layouter && table);
    QCOMPARE(layouter->pageCount(), 2);
    const BxTableLayout layout = layouter->tableLayout(table);
    QCOMPARE(layout.cellRects.size(), 60);
    // The cells stand 72 pt (the top margin) below each page's top; a
    // page's body is its height less both one-inch margins.
    const qreal pageHeight = layouter->pageHeight();
    const qreal pageBody = pageHeight - 144;
    int onFirstPage = 0;
    for (int r = 0; r < 60; ++r) {
        const QRectF cell = layout.cellRects.value({r, 0});
        const qreal top = cell.top();
        const qreal bottom = cell.bottom();
        const int page = int((top - 72) / pageHeight);
        QVERIFY2(qAbs(bottom - top - 15) < 0.01 && page == int((bottom - 72 - 0.01) / pageHeight)
                     && bottom - 72 - page * pageHeight <= pageBody + 0.01,
                 qPrintable(QStringLiteral("row %1: %2 to %3").arg(r + 1).arg(top).arg(bottom)));
        onFirstPage += page == 0 ? 1 : 0;
    }
    // As many rows as fit whole below the opening line.
    QVERIFY2(onFirstPage == 44, qPrintable(QString::number(onFirstPage)));
}

void TestFilePages::docxRowHeightRules_data()
{
    QTest::addColumn<QByteArray>("rowProperties");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("height"); // "stated", "natural" or "larger" of the two
    // One line of 11 pt words is about 12.7 pt, three about 38 pt: shorter
    // than 30 pt and taller than 15 pt.
    const QByteArray exact30 = "<w:trPr><w:trHeight w:val=\"600\" w:hRule=\"exact\"/></w:trPr>";
    const QByteArray exact15 = "<w:trPr><w:trHeight w:val=\"300\" w:hRule=\"exact\"/></w:trPr>";
    QTest::newRow("exact, shorter text") << exact30 << 1 << "stated";
    QTest::newRow("exact, taller text") << exact15 << 3 << "stated";
    QTest::newRow("at least, shorter text")
        << QByteArray("<w:trPr><w:trHeight w:val=\"600\" w:hRule=\"atLeast\"/></w:trPr>") << 1 << "larger";
    QTest::newRow("at least, taller text")
        << QByteArray("<w:trPr><w:trHeight w:val=\"300\" w:hRule=\"atLeast\"/></w:trPr>") << 3 << "larger";
    QTest::newRow("no rule, shorter text") << QByteArray("<w:trPr><w:trHeight w:val=\"600\"/></w:trPr>") << 1
                                           << "larger";
    QTest::newRow("no rule, taller text") << QByteArray("<w:trPr><w:trHeight w:val=\"300\"/></w:trPr>") << 3
                                          << "larger";
    QTest::newRow("auto, shorter text")
        << QByteArray("<w:trPr><w:trHeight w:val=\"600\" w:hRule=\"auto\"/></w:trPr>") << 1 << "natural";
    QTest::newRow("auto, taller text")
        << QByteArray("<w:trPr><w:trHeight w:val=\"300\" w:hRule=\"auto\"/></w:trPr>") << 3 << "natural";
}

// Each rule of a Word row's height: exact holds the stated height and cuts
// the text at the row's foot, on the page and in the PDF; at least (also
// where the file names no rule) grows to the text; auto takes the text's
// height. The text's own height is that of the same cell in a row that
// states none, in a second table further down.
void TestFilePages::docxRowHeightRules()
{
    QFETCH(QByteArray, rowProperties);
    QFETCH(int, lines);
    QFETCH(QString, height);
    REQUIRE_PDFTOTEXT();
    QByteArrayList words;
    for (int i = 1; i <= lines; ++i)
        words.append("line" + QByteArray::number(i));
    const QByteArray body = arialParagraph("Opening") + docxRows({{words}}, rowProperties)
                            + "<w:p><w:pPr><w:spacing w:before=\"4000\"/></w:pPr></w:p>" + docxRows({{words}}, {})
                            + kA4Section;
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxPackage(root, QByteArray(), body);
    const std::optional<BxDocument> model = brixo::Docx::BxDocxParser().parseFromDir(root);
    QVERIFY(model);
    auto doc = buildExtendedDocument(*model);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QList<QTextTable *> tables;
    for (QTextFrame *frame : doc->rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables.append(table);
    QVERIFY(layouter);
    QCOMPARE(tables.size(), 2);
    const qreal stated = rowProperties.contains("\"600\"") ? 30.0 : 15.0;
    const qreal natural = laidOutRowHeights(layouter, tables.at(1)).value(0);
    QVERIFY2(lines == 1 ? natural < 20 : natural > 30, qPrintable(QString::number(natural)));
    const qreal expected = height == u"stated" ? stated : height == u"natural" ? natural : qMax(stated, natural);
    const qreal shown = laidOutRowHeights(layouter, tables.at(0)).value(0);
    QVERIFY2(qAbs(shown - expected) < 0.01, qPrintable(QStringLiteral("%1 against %2").arg(shown).arg(expected)));

    // Below the stated foot, beside the cell's words: ink only where the
    // row shows more than its stated height.
    const qreal rowTop = layouter->tableLayout(tables.at(0)).rowLines.value(0);
    const bool cut = height == u"stated" && lines > 1;
    QImage page(QSize(int(layouter->pageWidth() * 2), int(layouter->pageHeight() * 2)), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.scale(2, 2);
        layouter->drawPage(&painter, 0);
    }
    int ink = 0;
    for (int y = int((rowTop + stated + 1) * 2); y < int((rowTop + stated + 24) * 2); ++y)
        for (int x = 72 * 2; x < (72 + 100) * 2; ++x)
            ink += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    const bool grown = shown > stated + 1;
    QVERIFY2(cut || !grown ? ink == 0 : ink > 0, qPrintable(QString::number(ink)));

    // The PDF holds the words of the lines it shows: a line the cut hides
    // whole is not written; the second table's are all there.
    const QString pdf = dir.filePath(QStringLiteral("rules.pdf"));
    QVERIFY(exportPdf(doc.get(), pdf));
    int found = 0;
    for (const auto &word : pdfWords(pdf, 1))
        found += word.first == QStringLiteral("line%1").arg(lines) ? 1 : 0;
    QCOMPARE(found, cut ? 1 : 2);
}

void TestFilePages::exactRowsOutliveSaving_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("markup"); // what the saved file states for each row
    QTest::addColumn<bool>("exact");
    QTest::newRow("DOCX to DOCX") << "docx" << "docx" << "w:trHeight w:val=\"300\" w:hRule=\"exact\"" << true;
    QTest::newRow("DOCX to ODT") << "docx" << "odt" << "style:row-height=\"15.00pt\"" << true;
    QTest::newRow("DOCX to RTF") << "docx" << "rtf" << "\\trrh-300" << true;
    QTest::newRow("ODT to DOCX") << "odt" << "docx" << "w:trHeight w:val=\"300\" w:hRule=\"exact\"" << true;
    QTest::newRow("ODT of least rows to ODT") << "odt least" << "odt" << "style:min-row-height=\"15.00pt\""
                                              << false;
    QTest::newRow("ODT of least rows to DOCX") << "odt least" << "docx"
                                               << "w:trHeight w:val=\"300\" w:hRule=\"atLeast\"" << false;
}

// A row's rule goes with it into every format that states one, and comes
// back as read: the rows of exact height still take one page.
void TestFilePages::exactRowsOutliveSaving()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, markup);
    QFETCH(bool, exact);
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    std::optional<BxDocument> model;
    if (from == u"docx") {
        writeDocxPackage(root, QByteArray(), exactRowsBody());
        model = brixo::Docx::BxDocxParser().parseFromDir(root);
    } else {
        QVERIFY(writeExactRowsOdt(root, from == u"odt" ? "style:row-height=\"15pt\""
                                                        : "style:min-row-height=\"15pt\""));
        model = brixo::Odt::BxOdtParser().parseFromDir(root);
    }
    QVERIFY(model);
    const QString path = dir.filePath(QStringLiteral("saved.") + to);
    const std::optional<BxDocument> saved = savedAndReadBack(*model, path);
    QVERIFY(saved);

    QByteArray text;
    if (to == u"rtf") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        text = file.readAll();
    } else {
        QHash<QString, QByteArray> parts;
        QVERIFY(brixo::Doc::extractZipToMemory(path, &parts));
        text = parts.value(to == u"docx" ? QStringLiteral("word/document.xml") : QStringLiteral("content.xml"));
    }
    const int stated = int(text.count(markup.toUtf8()));
    // ODT states the height once, in the rows' style.
    QVERIFY2(to == u"odt" ? stated == 1 : stated == 28, qPrintable(QString::number(stated)));

    const BxTable *table = nullptr;
    for (const auto &block : saved->sections().front().blocks)
        if (block->type() == BxBlockType::Table)
            table = static_cast<const BxTable *>(block.get());
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 28);
    for (int r = 0; r < 28; ++r) {
        QVERIFY2(qAbs(table->rowHeights.value(r) - 15.0) < 0.01, qPrintable(QString::number(r)));
        QCOMPARE(table->rowHeightExact(r), exact);
    }
    auto doc = buildExtendedDocument(*saved);
    BxTextLayouter *layouter = layouterOf(doc.get());
    QVERIFY(layouter);
    if (exact)
        QCOMPARE(layouter->pageCount(), 1);
    else
        QCOMPARE(layouter->pageCount(), 2);
}

void TestFilePages::exactRowsAsLibreOfficeLaysThemOut_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("the Word file") << "fixture.docx";
    QTest::newRow("our DOCX of the Word file") << "docx.docx";
    QTest::newRow("our ODT of the Word file") << "odt.odt";
    QTest::newRow("our DOCX of the ODT") << "odt-docx.docx";
}

// LibreOffice lays out the rows of exact height, and what we save of them,
// in one page, each row 15 pt below the one above.
void TestFilePages::exactRowsAsLibreOfficeLaysThemOut()
{
    QFETCH(QString, file);
    REQUIRE_PDFTOTEXT();
    if (!BxLibreOffice::installed()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        QSKIP("soffice is not installed");
    }
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    writeDocxPackage(root, QByteArray(), exactRowsBody());
    const QString fixture = dir.filePath(QStringLiteral("fixture.docx"));
    QVERIFY(brixo::Doc::createZip(root, fixture));
    const QString odtRoot = dir.filePath(QStringLiteral("odt-pkg"));
    QVERIFY(writeExactRowsOdt(odtRoot, "style:row-height=\"15pt\""));
    const QString target = dir.filePath(file);
    if (file == u"docx.docx" || file == u"odt.odt") {
        const std::optional<BxDocument> model = brixo::Docx::BxDocxParser().open(fixture);
        QVERIFY(model);
        QVERIFY(savedAndReadBack(*model, target));
    } else if (file == u"odt-docx.docx") {
        const std::optional<BxDocument> model = brixo::Odt::BxOdtParser().parseFromDir(odtRoot);
        QVERIFY(model);
        QVERIFY(savedAndReadBack(*model, target));
    }
    QString output;
    const QString out = dir.filePath(QStringLiteral("lo"));
    QVERIFY2(BxLibreOffice::runSoffice(dir.filePath(QStringLiteral("profile")), QStringLiteral("pdf"), out, {target},
                                       &output),
             qPrintable(output));
    const QString pdf = QDir(out).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
    QCOMPARE(pdfPageCount(pdf), 1);
    const QString steps = fifteenPointSteps(rowWordTops(pdf));
    QVERIFY2(steps.isEmpty(), qPrintable(steps));
}

#include "tst_bxfilepages.moc"
