// Every DOCX of the corpus that the reader opens, marked modified and written
// again: the package passes the validity checker, the reader opens it again,
// the parts carried over from the source package are byte-identical, and the
// document read back equals the first (model JSON, less the losses named
// below). Small packages then pin the faults the corpus showed.

#include "docxtestutil.h"
#include "docxwritercheck.h"

#include "formats/docx/bxdocxreader.h"

#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxmathblock.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"

#include "bxcorpus.h"
#include "bxlistids.h"
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

using namespace brixo::Doc;
using namespace DocxWriterCheck;

namespace {

// Keys that do not survive by design, left out everywhere:
// - "format": the source format of a document can differ from what it was
//   read as;
// - "extraXml" and "extraXmlAt": kept XML is written again with the
//   relationship and drawing ids of the new package, so its bytes differ;
// - "sourcePath": pictures become media parts of their own, named by the
//   writer (media/image1.png...), not by the source package;
// - "textBlocksDigest": it stands for the kept XML of a text box as read.
// Kept markup is compared by what it is read as, not by its spelling.
const QStringList kIgnoredKeys = {QStringLiteral("format"), QStringLiteral("extraXml"),
                                  QStringLiteral("extraXmlAt"), QStringLiteral("sourcePath"),
                                  QStringLiteral("textBlocksDigest"), QStringLiteral("keptProperties"),
                                  QStringLiteral("keptPropertiesKey"), QStringLiteral("markPropertiesRaw"),
                                  QStringLiteral("styleRaw"), QStringLiteral("lookRaw"),
                                  QStringLiteral("sourceKey")};

// A drawing shape is written as a VML outline with its box, fill and stroke
// only: its text, text-box link and stacking order are not written.
const QStringList kShapeLosses = {QStringLiteral("textBlocks"), QStringLiteral("boxId"), QStringLiteral("zOrder")};

// The six keys under which the JSON of a page holds its header and footer blocks. normalised
// passes the arrays under these keys through headerBlocks before it compares them.
const QStringList kHeaderLists = {QStringLiteral("header"),          QStringLiteral("footer"),
                                  QStringLiteral("firstPageHeader"), QStringLiteral("firstPageFooter"),
                                  QStringLiteral("evenPageHeader"),  QStringLiteral("evenPageFooter")};

// Header and footer parts hold paragraphs and pictures only (shapes and
// tables there are not written), and a first-page or even-page header that
// is set but empty is written as a part with one empty paragraph.
QJsonArray headerBlocks(const QJsonArray &blocks)
{
    // Builds a new array of paragraphs and images in their old order; blocks of another type are
    // left out on both sides of the comparison.
    QJsonArray kept;
    for (const QJsonValue &block : blocks) {
        const QString type = block.toObject().value(QStringLiteral("type")).toString();
        if (type == QLatin1String("paragraph") || type == QLatin1String("image"))
            kept.append(block);
    }
    // One remaining block without a "runs" key counts as no content at all, so a header that was
    // set but empty equals one that is absent. Two such blocks are kept and compared.
    if (kept.size() == 1 && !kept.at(0).toObject().contains(QStringLiteral("runs")))
        return QJsonArray();
    return kept;
}

// Builds a reduced copy of a model value, going down through objects and arrays. compareReadBack
// puts both models through it, so a key left out here can never make a difference. Plain values
// come back as they are, and each rule depends on the object that directly holds the key.
QJsonValue normalised(const QJsonValue &value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        // Both flags are worked out before the loop, because whether a key is dropped depends on
        // its neighbours in the same object. A list that names a bulletType is not numbered here,
        // even when it also has a numberingType.
        const bool shape = in.value(QStringLiteral("type")) == QLatin1String("shape");
        const bool numbered = in.contains(QStringLiteral("numberingType")) && !in.contains(QStringLiteral("bulletType"));
        for (auto it = in.begin(); it != in.end(); ++it) {
            const QString &key = it.key();
            // The shape losses apply to objects of type "shape" alone; a "zOrder" or "textBlocks"
            // key in another kind of object is still compared.
            if (kIgnoredKeys.contains(key) || (shape && kShapeLosses.contains(key)))
                continue;
            // Numbered lists share one definition per kind of number, so the
            // suffix after a number is not written; bullets keep theirs.
            if (numbered && key == QLatin1String("listSuffix"))
                continue;
            if (kHeaderLists.contains(key)) {
                const QJsonArray blocks = headerBlocks(it.value().toArray());
                // An empty list is left out altogether, not inserted as an empty array, so that it
                // equals a model that lacks the key.
                if (!blocks.isEmpty())
                    out.insert(key, normalised(blocks));
                continue;
            }
            // Letter spacing is held in percent of the size and written in
            // whole twentieths of a point.
            if (key == QLatin1String("letterSpacing")) {
                // Rounds to one decimal place, so the small shift from changing units does not
                // count: 3.14 becomes 31.4, rounds to 31 and gives 3.1.
                out.insert(key, std::round(it.value().toDouble() * 10.0) / 10.0);
                continue;
            }
            out.insert(key, normalised(it.value()));
        }
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(normalised(v));
        return out;
    }
    return value;
}

// The path of the first difference between two JSON values, for the message.
QString firstDifference(const QJsonValue &a, const QJsonValue &b, const QString &path = QStringLiteral("$"))
{
    // An empty string means "no difference" to the recursive calls below, which go on to the next
    // key or item when they get one.
    if (a == b)
        return QString();
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        // The keys of both objects are joined, so a key that stands on one side alone is found
        // too: its value on the other side is undefined and compares unequal.
        QStringList keys = x.keys() + y.keys();
        keys.removeDuplicates();
        for (const QString &k : keys) {
            const QString d = firstDifference(x.value(k), y.value(k), path + QLatin1Char('.') + k);
            if (!d.isEmpty())
                return d;
        }
    }
    if (a.isArray() && b.isArray()) {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        // The items both arrays have are compared before the lengths, since a differing item says
        // more than a count. Arrays of 2 and 3 items that agree in the first two give "2 items
        // against 3".
        for (int i = 0; i < qMin(x.size(), y.size()); ++i) {
            const QString d = firstDifference(x.at(i), y.at(i), QStringLiteral("%1[%2]").arg(path).arg(i));
            if (!d.isEmpty())
                return d;
        }
        if (x.size() != y.size())
            return QStringLiteral("%1: %2 items against %3").arg(path).arg(x.size()).arg(y.size());
    }
    // A QJsonDocument holds an object or an array and no bare value, so the value is wrapped in an
    // array, which puts square brackets around it in the message. The text is cut to 200
    // characters.
    auto text = [](const QJsonValue &v) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).left(200);
    };
    // Reached when the two values are of different types or are unequal plain values.
    return QStringLiteral("%1: %2 against %3").arg(path, text(a), text(b));
}

// Writes the document and reads the package back into parts; the package
// must be valid, but for what the source package (when given) had already:
// a style reference it did not define stays as it was.
void writeValidPackage(const BxDocument &document, const QString &path, Parts *parts, const QString &source = {})
{
    // Parts are handed back through the pointer, because the QVERIFY macros return without a value
    // and so need a void function. A failed check leaves this helper but not its caller, so
    // callers have to ask QTest::currentTestFailed() before they go on.
    brixo::Docx::BxDocxWriter writer;
    QVERIFY2(writer.write(document, path), qPrintable(writer.lastError()));
    QVERIFY(extractZipToMemory(path, parts));
    // The problems the source package already had, by their full message. A problem of the written
    // package is forgiven when the same message stands in this list, and without a source the list
    // is empty and every problem fails the test.
    QStringList had;
    if (!source.isEmpty()) {
        Parts sourceParts;
        QVERIFY(extractZipToMemory(source, &sourceParts));
        had = checkPackage(sourceParts);
    }
    QStringList problems;
    for (const QString &problem : checkPackage(*parts)) {
        if (!had.contains(problem))
            problems << problem;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 10).join(QLatin1Char('\n'))));
}

// A document's model without its modified date, which an edited save renews.
QJsonObject withoutModifiedDate(QJsonObject document)
{
    // value() gives a copy of the nested object, so the changed metadata has to be inserted again
    // to take effect. A document without metadata gains an empty object, which does no harm
    // because both sides are treated alike.
    QJsonObject metadata = document.value(QStringLiteral("metadata")).toObject();
    metadata.remove(QStringLiteral("modified"));
    document.insert(QStringLiteral("metadata"), metadata);
    return document;
}

// Reading the written file again gives the model the first reading gave
// (but for the modified date, when the save was an edited one).
void compareReadBack(const BxDocument &first, const QString &path)
{
    // A fresh parser reads the written file, so nothing the first reading left in a parser can
    // help the second.
    brixo::Docx::BxDocxParser again;
    std::optional<BxDocument> second = again.open(path);
    QVERIFY2(second, qPrintable(again.lastError()));
    QJsonObject firstJson = first.toJson();
    QJsonObject secondJson = second->toJson();
    // The date is left out for an edited save alone; after an unmodified save it has to be equal
    // as well.
    if (first.isModified()) {
        firstJson = withoutModifiedDate(firstJson);
        secondJson = withoutModifiedDate(secondJson);
    }
    // Both models take the same two steps, withListIdsInOrder first and then normalised, so that
    // the comparison rests on what the lists and blocks hold.
    const QJsonValue a = normalised(withListIdsInOrder(firstJson));
    const QJsonValue b = normalised(withListIdsInOrder(secondJson));
    QVERIFY2(a == b, qPrintable(firstDifference(a, b)));
}

// A part as a package of the transitional class names it. ISO/IEC 29500-1
// names each strict namespace and relationship type below
// http://purl.oclc.org/ooxml/; the transitional name of the same thing is
// below http://schemas.openxmlformats.org/ with the year after its first
// step. An edited save writes a strict source's carried parts so.
QByteArray asTransitional(const QByteArray &bytes)
{
    // A part without any strict name is returned byte for byte. This matters for carried parts
    // that are not text: turning them into a QString and back could change their bytes.
    if (!bytes.contains("http://purl.oclc.org/ooxml/"))
        return bytes;
    static const QRegularExpression strict(QStringLiteral("http://purl\\.oclc\\.org/ooxml/([A-Za-z]+)/"));
    QString text = QString::fromUtf8(bytes);
    // The captured first step is kept and the year is set after it, so a name ending in
    // "drawingml/main" comes to end in "drawingml/2006/main".
    text.replace(strict, QStringLiteral("http://schemas.openxmlformats.org/\\1/2006/"));
    return text.toUtf8();
}

} // namespace

// Three kinds of test stand together here: round trips over the corpus, round trips of small
// packages given as data rows, and tests of one feature each that build a package or a model in
// code. A slot whose name ends in _data supplies the rows for the slot of the same name without
// that ending.
class TestDocxWriterRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void fixtureRoundTrip_data();
    void fixtureRoundTrip();
    void embeddedObjectKeepsItsRelationships();
    void keptPrefixesAreDeclared();
    void keptXmlInHeadersIsKept();
    void unmodifiedPackageKeepsItsMainPartName();
    // Uses the corpus list of roundTrip, so both tests run over the same files under the same row
    // names.
    void unmodifiedSavesTheSourceParts_data() { roundTrip_data(); }
    void unmodifiedSavesTheSourceParts();
    void tableRowSwitchesRoundTrip_data();
    void tableRowSwitchesRoundTrip();
    void shapeTextBoxesAreWritten();
    void equationIsOfficeMath();
    void connectorsInTableCellsAreWritten();
    void equationsInTableCellsAreWritten_data();
    void equationsInTableCellsAreWritten();
    void watermarkPictureIsWordsPictureWatermark();
};

// Makes one row per DOCX file, sorted by name, with the file name as the row name. The path column
// holds the full path, which the tests open directly.
void TestDocxWriterRoundTrip::roundTrip_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/docx"));
    const QStringList files = dir.entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no DOCX corpus");
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

// Reads a corpus file, marks it modified, writes it, and checks in turn the validity of the
// package, the carried parts and the model read back. A file the reader refuses fails here, it is
// not skipped.
void TestDocxWriterRoundTrip::roundTrip()
{
    QFETCH(QString, path);
    brixo::Docx::BxDocxParser reader;
    std::optional<BxDocument> first = reader.open(path);
    QVERIFY2(first, qPrintable(QStringLiteral("the reader refuses it: ") + reader.lastError()));
    // Unmodified, the writer would copy every kept part back.
    first->setModified(true);

    // The directory and the written file in it are removed when this object goes out of scope, so
    // it has to outlive compareReadBack at the end.
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("out.docx"));
    Parts parts;
    // The source path goes along so that problems the corpus file already had are not charged to
    // the writer.
    writeValidPackage(*first, written, &parts, path);
    // A failed check inside the helper has returned from the helper only; without this test the
    // code below would go on with parts that may be empty.
    if (QTest::currentTestFailed())
        return;

    // Parts carried over unchanged but for the names of a strict source:
    // theme, font table, web settings, custom XML. A strict package whose
    // save wrote nothing anew that those names tell is the file's own again,
    // in the strict class throughout.
    static const QRegularExpression carried(
        QStringLiteral("^(word/theme/.*|word/fontTable\\.xml|word/webSettings\\.xml|customXml/.*)$"));
    // One strict name in any written part is enough to take the whole package as strict. The
    // carried parts are then expected exactly as read; otherwise they are expected with their
    // names turned into the transitional ones.
    bool strictAgain = false;
    for (const QByteArray &part : std::as_const(parts))
        strictAgain = strictAgain || part.contains("http://purl.oclc.org/ooxml/");
    // A part is compared when its name matches the pattern and it is in the written package. A
    // source part that was not written is passed over here, so its loss would have to show in the
    // model comparison.
    for (const QString &name : first->originalPartNames()) {
        if (carried.match(name).hasMatch() && parts.contains(name))
            QVERIFY2(parts.value(name) == (strictAgain ? first->originalPart(name) : asTransitional(first->originalPart(name))),
                     qPrintable(name));
    }

    // Comes last because it needs a package that could be written and unpacked; the parts above
    // are compared as bytes, here the meaning of the whole document is compared.
    compareReadBack(*first, written);
}

// Small packages, each for a fault the round trip showed: read, mark
// modified, write and read again gives the same model, the package is valid,
// and the written parts hold what the fault lost or doubled.
void TestDocxWriterRoundTrip::fixtureRoundTrip_data()
{
    // The first column alternates part names and contents. In the second, each check is split at
    // "|", so neither the part name nor the searched text may hold that character.
    QTest::addColumn<QStringList>("files");  // name, content, name, content...
    QTest::addColumn<QStringList>("checks"); // "part|text|count"
    using DocxTest::part;
    using DocxTest::rels;
    const QString body = QStringLiteral("word/document.xml");
    const QString docRels = QStringLiteral("word/_rels/document.xml.rels");

    // The footnote has its own mark, a text and an outside link, and the comment has id 4. Each
    // check expects a count of 1, so a mark or link that is written twice fails just as a lost one
    // does.
    QTest::newRow("noteAndCommentMarksWrittenOnce")
        << QStringList{
               body,
               QString::fromUtf8(DocxTest::document(
                   "<w:p><w:commentRangeStart w:id=\"4\"/><w:r><w:t>text</w:t></w:r><w:commentRangeEnd w:id=\"4\"/>"
                   "<w:r><w:commentReference w:id=\"4\"/></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r></w:p>")),
               QStringLiteral("word/footnotes.xml"),
               QString::fromUtf8(part("footnotes",
                                      "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                                      "<w:footnote w:type=\"continuationNotice\" w:id=\"1\"><w:p/></w:footnote>"
                                      "<w:footnote w:id=\"2\"><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
                                      "<w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> see </w:t></w:r>"
                                      "<w:hyperlink r:id=\"rId9\"><w:r><w:t>site</w:t></w:r></w:hyperlink></w:p></w:footnote>")),
               QStringLiteral("word/_rels/footnotes.xml.rels"),
               QString::fromUtf8(rels({"<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                       "2006/relationships/hyperlink\" Target=\"https://n.example/\" TargetMode=\"External\"/>"})),
               QStringLiteral("word/comments.xml"),
               QString::fromUtf8(part("comments", "<w:comment w:id=\"4\" w:author=\"K\"><w:p><w:r><w:annotationRef/></w:r>"
                                                  "<w:r><w:t>remark</w:t></w:r></w:p></w:comment>"))}
        << QStringList{QStringLiteral("word/footnotes.xml|<w:footnoteRef|1"),
                       QStringLiteral("word/footnotes.xml|<w:hyperlink|1"),
                       QStringLiteral("word/_rels/footnotes.xml.rels|https://n.example/|1"),
                       QStringLiteral("word/document.xml|<w:commentReference w:id=\"4\"|1"),
                       QStringLiteral("word/comments.xml|w:id=\"4\"|1")};

    // The number texts of the levels come back as they were read: a heading
    // list whose levels show "%1", "%1.%2" and "%1.%2.%3", and a second list
    // whose first level shows "(%1)"; each list has a definition of its own.
    auto numbered = [](int level, int numId, const char *text) {
        // Makes a list paragraph: the level counts from 0, and numId picks the w:num that leads to
        // the definition of the list.
        return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray::number(level) + "\"/><w:numId w:val=\""
               + QByteArray::number(numId) + "\"/></w:numPr></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    // Makes one level of a list definition. In its text "%1" stands for the number of the first
    // level and "%2" for that of the second, so "%1.%2" shows as 1.1 on the first item of the
    // second level.
    auto level = [](int ilvl, const char *text) {
        return "<w:lvl w:ilvl=\"" + QByteArray::number(ilvl) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
               "<w:lvlText w:val=\"" + text + "\"/></w:lvl>";
    };
    // The quotation marks belong to the searched text: with them, "%1" does not match inside
    // "%1.%2" or "(%1)", and each of the four texts is counted on its own.
    QTest::newRow("listLevelTextsRoundTrip")
        << QStringList{body,
                       QString::fromUtf8(DocxTest::document(numbered(0, 1, "H1") + numbered(1, 1, "H2")
                                                            + numbered(2, 1, "H3") + numbered(0, 2, "item"))),
                       QStringLiteral("word/numbering.xml"),
                       QString::fromUtf8(part("numbering",
                                              "<w:abstractNum w:abstractNumId=\"0\">" + level(0, "%1") + level(1, "%1.%2")
                                                  + level(2, "%1.%2.%3") + "</w:abstractNum><w:abstractNum w:abstractNumId=\"1\">"
                                                  + level(0, "(%1)") + "</w:abstractNum>"
                                                  "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
                                                  "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"))}
        << QStringList{QStringLiteral("word/numbering.xml|w:val=\"%1\"|1"),
                       QStringLiteral("word/numbering.xml|w:val=\"(%1)\"|1"),
                       QStringLiteral("word/numbering.xml|w:val=\"%1.%2\"|1"),
                       QStringLiteral("word/numbering.xml|w:val=\"%1.%2.%3\"|1")};

    // One field is spelled out in parts (begin, instruction, separate, result, end), the other is
    // a w:fldSimple. The text " PAGE <" reaches up to the closing tag so that it cannot match
    // PAGEREF, and the count 0 for "{page}" shows that the model's placeholder does not come out
    // as words.
    QTest::newRow("pageFieldsStayFields")
        << QStringList{body, QString::fromUtf8(DocxTest::document(
                                 "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"mark\"/><w:r><w:t>here</w:t></w:r>"
                                 "<w:bookmarkEnd w:id=\"0\"/></w:p>"
                                 "<w:p><w:r><w:t xml:space=\"preserve\">Page </w:t></w:r>"
                                 "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>"
                                 "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>3</w:t></w:r>"
                                 "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t xml:space=\"preserve\"> see </w:t></w:r>"
                                 "<w:fldSimple w:instr=\" PAGEREF mark \\h \"><w:r><w:t>9</w:t></w:r></w:fldSimple></w:p>"))}
        << QStringList{QStringLiteral("word/document.xml| PAGE <|1"), QStringLiteral("word/document.xml|PAGEREF mark|1"),
                       QStringLiteral("word/document.xml|{page}|0")};

    // Neither formatted run has any text: one is alone in its paragraph and one follows a run with
    // text. The bold and the italic have to be written once each, though there is no character
    // they apply to.
    QTest::newRow("emptyRunsKeepTheirFormat")
        << QStringList{body, QString::fromUtf8(DocxTest::document(
                                 "<w:p><w:r><w:rPr><w:b/></w:rPr></w:r></w:p>"
                                 "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:rPr><w:i/></w:rPr></w:r></w:p>"))}
        << QStringList{QStringLiteral("word/document.xml|<w:b/>|1"), QStringLiteral("word/document.xml|<w:i/>|1")};

    // The place in an outside target stays beside the target, which is
    // written as the source named it.
    QTest::newRow("anchorBesideOutsideLinkStaysBesideItsTarget")
        << QStringList{body,
                       QString::fromUtf8(DocxTest::document("<w:p><w:hyperlink r:id=\"rId5\" w:anchor=\"part\">"
                                                            "<w:r><w:t>go</w:t></w:r></w:hyperlink></w:p>")),
                       docRels,
                       QString::fromUtf8(rels({"<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                               "2006/relationships/hyperlink\" Target=\"http://x.example/doc.html\" "
                                               "TargetMode=\"External\"/>"}))}
        << QStringList{QStringLiteral("word/_rels/document.xml.rels|Target=\"http://x.example/doc.html\"|1"),
                       QStringLiteral("word/_rels/document.xml.rels|#part|0"),
                       QStringLiteral("word/document.xml|w:anchor=\"part\"|1")};

    // A VML rectangle filled with a picture is the picture: the picture
    // part is written again, and the picture, untouched, as the VML it was.
    QTest::newRow("vmlRectangleWithPictureIsAPicture")
        << QStringList{body,
                       QString::fromUtf8(DocxTest::document(
                           "<w:p><w:r><w:pict><v:rect xmlns:v=\"urn:schemas-microsoft-com:vml\" stroked=\"f\" "
                           "style=\"position:absolute;margin-left:164pt;margin-top:20pt;width:126pt;height:187pt\">"
                           "<v:imagedata r:id=\"rId7\"/></v:rect></w:pict></w:r></w:p>")),
                       docRels,
                       QString::fromUtf8(rels({"<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/"
                                               "officeDocument/2006/relationships/image\" Target=\"media/image4.jpeg\"/>"})),
                       QStringLiteral("word/media/image4.jpeg"), QStringLiteral("picture bytes")}
        << QStringList{QStringLiteral("word/_rels/document.xml.rels|relationships/image\"|1"),
                       QStringLiteral("word/document.xml|<v:imagedata|1")};

    // Text boxes keep their stacking order (a drawing's relativeHeight, VML's
    // z-index) and a stated stroke of no width: the one read from a drawing
    // goes back as that drawing, the VML one is written as VML.
    QTest::newRow("textBoxesKeepOrderAndStroke")
        << QStringList{body,
                       QString::fromUtf8(DocxTest::document(
                           "<w:p><w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
                           "relativeHeight=\"251660288\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
                           "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset>"
                           "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
                           "<wp:extent cx=\"1270000\" cy=\"635000\"/><wp:wrapNone/><wp:docPr id=\"3\" name=\"Box\"/>"
                           "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
                           "<wps:wsp xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:cNvSpPr/>"
                           "<wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"635000\"/></a:xfrm>"
                           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr>"
                           "<wps:txbx><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></wps:txbx>"
                           "<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>"
                           "<w:p><w:r><w:pict><v:rect xmlns:v=\"urn:schemas-microsoft-com:vml\" fillcolor=\"#FFFFFF\" "
                           "strokecolor=\"#000000\" strokeweight=\"0pt\" "
                           "style=\"position:absolute;width:11.2pt;height:23pt;margin-left:464pt;z-index:251661312\">"
                           "<v:textbox>"
                           "<w:txbxContent><w:p><w:r><w:t>1</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect>"
                           "</w:pict></w:r></w:p>"))}
        << QStringList{QStringLiteral("word/document.xml|relativeHeight=\"251660288\"|1"),
                       QStringLiteral("word/document.xml|z-index:251661312|1")};

    // The level is stated by the style "Big" itself. It has to come back as one w:outlineLvl in
    // the styles part, without a w:pStyle there that would tie the level to a style.
    QTest::newRow("styleOutlineLevelNamesNoStyle")
        << QStringList{body, QString::fromUtf8(DocxTest::document("<w:p><w:pPr><w:pStyle w:val=\"Big\"/></w:pPr>"
                                                                  "<w:r><w:t>title</w:t></w:r></w:p>")),
                       QStringLiteral("word/styles.xml"),
                       QString::fromUtf8(part("styles",
                                              "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" "
                                              "w:hAnsi=\"Arial\" w:eastAsia=\"Arial\"/></w:rPr></w:rPrDefault></w:docDefaults>"
                                              "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                                              "<w:name w:val=\"Normal\"/></w:style>"
                                              "<w:style w:type=\"paragraph\" w:styleId=\"Big\"><w:name w:val=\"Big\"/>"
                                              "<w:basedOn w:val=\"Normal\"/><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr></w:style>"))}
        << QStringList{QStringLiteral("word/styles.xml|<w:pStyle|0"), QStringLiteral("word/styles.xml|<w:outlineLvl|1")};

    // Normal is bold and coloured, but neither "Free" nor the character style "Mark" is based on
    // it. The written styles therefore have to state "not bold" and the automatic colour, each of
    // them twice in the part, so that the look of Normal does not reach text that never had it.
    QTest::newRow("stylesInheritOnlyWhatTheyDid")
        << QStringList{body, QString::fromUtf8(DocxTest::document("<w:p><w:pPr><w:pStyle w:val=\"Free\"/></w:pPr>"
                                                                  "<w:r><w:t>free</w:t></w:r></w:p>"
                                                                  "<w:p><w:r><w:t>normal</w:t></w:r></w:p>")),
                       QStringLiteral("word/styles.xml"),
                       QString::fromUtf8(part("styles",
                                              "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" "
                                              "w:hAnsi=\"Arial\" w:eastAsia=\"Arial\"/></w:rPr></w:rPrDefault></w:docDefaults>"
                                              "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                                              "<w:name w:val=\"Normal\"/><w:rPr><w:b/><w:color w:val=\"C00000\"/></w:rPr></w:style>"
                                              "<w:style w:type=\"paragraph\" w:styleId=\"Free\"><w:name w:val=\"Free\"/></w:style>"
                                              "<w:style w:type=\"character\" w:styleId=\"Mark\"><w:name w:val=\"Mark\"/>"
                                              "<w:rPr><w:i/></w:rPr></w:style>"))}
        << QStringList{QStringLiteral("word/styles.xml|<w:color w:val=\"auto\"/>|2"),
                       QStringLiteral("word/styles.xml|<w:b w:val=\"0\"/>|2")};

    // A margin of zero is a stated value and not the same as no margin given. Both the table's
    // four zeros and the single left margin of the first cell have to be written, or the defaults
    // would apply when the file is read again.
    QTest::newRow("zeroCellMarginsStayStated")
        << QStringList{body, QString::fromUtf8(DocxTest::document(
                                 "<w:tbl><w:tblPr><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"0\" "
                                 "w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"0\" w:type=\"dxa\"/>"
                                 "</w:tblCellMar></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"
                                 "</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcMar><w:left w:w=\"0\" w:type=\"dxa\"/></w:tcMar>"
                                 "</w:tcPr><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>b</w:t></w:r>"
                                 "</w:p></w:tc></w:tr></w:tbl><w:p/>"))}
        << QStringList{QStringLiteral("word/document.xml|<w:tblCellMar>|1"), QStringLiteral("word/document.xml|<w:tcMar>|1")};

    // Outline levels count from 0, so the value 2 is level three. A level set on the paragraph
    // itself has to stay there and must not turn into a reference to a heading style.
    QTest::newRow("outlineLevelWithoutStyleTakesNoHeadingStyle")
        << QStringList{body, QString::fromUtf8(DocxTest::document("<w:p><w:pPr><w:outlineLvl w:val=\"2\"/></w:pPr>"
                                                                  "<w:r><w:t>level three</w:t></w:r></w:p>"))}
        << QStringList{QStringLiteral("word/document.xml|<w:pStyle|0"),
                       QStringLiteral("word/document.xml|<w:outlineLvl w:val=\"2\"/>|1")};

    // The targets begin with a slash and so are named from the root of the package, not from the
    // folder of the part. The main part keeps the name main.xml after the save, and its
    // relationships have to stand beside it under the matching name.
    QTest::newRow("documentPartUnderAnotherNameKeepsItsRelatedParts")
        << QStringList{QStringLiteral("_rels/.rels"),
                       QString::fromUtf8(rels({"<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                                               "officeDocument/2006/relationships/officeDocument\" Target=\"/word/main.xml\"/>"})),
                       QStringLiteral("word/main.xml"), QString::fromUtf8(DocxTest::document(DocxTest::p("text"))),
                       QStringLiteral("word/_rels/main.xml.rels"),
                       QString::fromUtf8(rels({DocxTest::rel("rId4", "fontTable", "/word/fontTable.xml")})),
                       QStringLiteral("word/fontTable.xml"),
                       QString::fromUtf8(part("fonts", "<w:font w:name=\"Arial\"><w:altName w:val=\"Helvetica\"/></w:font>"))}
        << QStringList{QStringLiteral("word/_rels/main.xml.rels|fontTable.xml|1"),
                       QStringLiteral("word/main.xml|text|1")};

    // Shared by two rows below. Spacing is given in twentieths of a point, so these defaults put
    // 10 points after each paragraph unless a style or the paragraph says otherwise.
    const QByteArray defaults = "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" "
                                "w:eastAsia=\"Arial\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
                                "<w:spacing w:after=\"200\"/></w:pPr></w:pPrDefault></w:docDefaults>"
                                "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>";
    // "Base" sets a centred tab at 4680, and "Child" clears it and sets a left tab at 720. The
    // clearing has to be written, because a style that merely listed the tab at 720 would inherit
    // the one at 4680 again.
    QTest::newRow("tabStopsClearedAgainstTheirParent")
        << QStringList{body, QString::fromUtf8(DocxTest::document("<w:p><w:pPr><w:pStyle w:val=\"Child\"/></w:pPr>"
                                                                  "<w:r><w:t>x</w:t></w:r></w:p>")),
                       QStringLiteral("word/styles.xml"),
                       QString::fromUtf8(part("styles", defaults
                                                            + "<w:style w:type=\"paragraph\" w:styleId=\"Base\"><w:name w:val=\"Base\"/>"
                                                              "<w:pPr><w:tabs><w:tab w:val=\"center\" w:pos=\"4680\"/></w:tabs></w:pPr></w:style>"
                                                              "<w:style w:type=\"paragraph\" w:styleId=\"Child\"><w:name w:val=\"Child\"/>"
                                                              "<w:basedOn w:val=\"Base\"/><w:pPr><w:tabs><w:tab w:val=\"clear\" "
                                                              "w:pos=\"4680\"/><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr></w:style>"))}
        << QStringList{QStringLiteral("word/styles.xml|w:val=\"clear\"|1")};

    // The first row leaves one grid column free and has two cells, 1 + 2 = 3 columns, while the
    // second row fills all three. Without w:gridBefore the cells "b" and "c" would move one column
    // to the left.
    QTest::newRow("rowsKeepTheirGridBefore")
        << QStringList{body, QString::fromUtf8(DocxTest::document(
                                 "<w:tbl><w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"1000\"/>"
                                 "</w:tblGrid><w:tr><w:trPr><w:gridBefore w:val=\"1\"/></w:trPr>" + DocxTest::p("b").prepend("<w:tc>")
                                 + "</w:tc><w:tc>" + DocxTest::p("c") + "</w:tc></w:tr><w:tr><w:tc>" + DocxTest::p("1")
                                 + "</w:tc><w:tc>" + DocxTest::p("2") + "</w:tc><w:tc>" + DocxTest::p("3")
                                 + "</w:tc></w:tr></w:tbl><w:p/>"))}
        << QStringList{QStringLiteral("word/document.xml|<w:gridBefore w:val=\"1\"/>|1")};

    // The defaults give 200 after a paragraph and the style "Note" takes it back to 0. The
    // expected count of 3 is for the whole footnotes part, not for the one note of the fixture.
    QTest::newRow("noteParagraphKeepsItsOwnSpacing")
        << QStringList{body, QString::fromUtf8(DocxTest::document("<w:p><w:r><w:t>x</w:t></w:r>"
                                                                  "<w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>")),
                       QStringLiteral("word/footnotes.xml"),
                       QString::fromUtf8(part("footnotes", "<w:footnote w:id=\"1\"><w:p><w:pPr><w:pStyle w:val=\"Note\"/></w:pPr>"
                                                           "<w:r><w:footnoteRef/></w:r><w:r><w:t>note</w:t></w:r></w:p></w:footnote>")),
                       QStringLiteral("word/styles.xml"),
                       QString::fromUtf8(part("styles", defaults
                                                            + "<w:style w:type=\"paragraph\" w:styleId=\"Note\"><w:name w:val=\"Note\"/>"
                                                              "<w:pPr><w:spacing w:after=\"0\"/></w:pPr></w:style>"))}
        << QStringList{QStringLiteral("word/footnotes.xml|w:after=\"0\"|3")};
}

// Builds the package of a row, reads it, writes it as modified, counts the texts the row names,
// and compares the models. The texts are counted before the models because a count shows directly
// which markup was lost or doubled.
void TestDocxWriterRoundTrip::fixtureRoundTrip()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, checks);
    DocxTest::Package package;
    // Takes the list two entries at a time; the condition i + 1 < size keeps the content index
    // inside the list.
    for (int i = 0; i + 1 < files.size(); i += 2)
        package.write(files.at(i), files.at(i + 1).toUtf8());
    // The faces stated, so that the writer need not state Word's own.
    if (!files.contains(QStringLiteral("word/styles.xml")))
        package.write(QStringLiteral("word/styles.xml"),
                      DocxTest::part("styles", "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" "
                                               "w:hAnsi=\"Arial\" w:eastAsia=\"Arial\"/></w:rPr></w:rPrDefault></w:docDefaults>"));
    brixo::Docx::BxDocxParser reader;
    std::optional<BxDocument> first = reader.open(package.zip());
    QVERIFY2(first, qPrintable(reader.lastError()));
    first->setModified(true);
    // The rows check the styles part written from the model: the part as
    // read is not kept.
    first->setStylesAsRead(QByteArray());

    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("out.docx"));
    Parts parts;
    // No source path is given, so the written package has to be free of every problem the checker
    // knows, whatever the fixture itself looked like.
    writeValidPackage(*first, written, &parts);
    if (QTest::currentTestFailed())
        return;
    // Each check counts plain occurrences in the whole part, without regard to the XML structure.
    // A part that was not written reads as empty text, so a count of 1 or more also proves that
    // the part is there. On failure the message carries the whole part.
    for (const QString &check : checks) {
        const QStringList fields = check.split(QLatin1Char('|'));
        const QString text = QString::fromUtf8(parts.value(fields.at(0)));
        QVERIFY2(text.count(fields.at(1)) == fields.at(2).toInt(), qPrintable(check + QLatin1Char('\n') + text));
    }

    // The counts above could agree while something else in the document had changed, so the whole
    // model is compared as well.
    compareReadBack(*first, written);
}


namespace {

// The tests compare these bytes as a whole, as the icon of an embedded object and as a watermark
// picture, so a picture that was changed or encoded anew on the way would be noticed.
const QByteArray kTinyPng = QByteArray::fromHex(
    "89504E470D0A1A0A0000000D4948445200000001000000010806000000"
    "1F15C4890000000A49444154789C63000100000500010D0A2DB40000"
    "000049454E44AE426082");

// Defaults give types by file extension, and the one Override names the main part. The slash is
// added here, so the caller passes "word/main.xml" and the entry reads "/word/main.xml".
QByteArray contentTypes(const QByteArray &mainPart)
{
    return "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Default Extension=\"png\" ContentType=\"image/png\"/>"
           "<Default Extension=\"bin\" ContentType=\"application/vnd.openxmlformats-officedocument.oleObject\"/>"
           "<Override PartName=\"/" + mainPart + "\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
}

// The target is given without a leading slash and is resolved from the root of the package. The
// main part has to be the same one that contentTypes was given, or the package would contradict
// itself.
QByteArray packageRels(const QByteArray &mainPart)
{
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           "relationships/officeDocument\" Target=\"" + mainPart + "\"/></Relationships>";
}

// Writes the model again after an edit and returns the package's parts.
Parts editAndWrite(BxDocument &doc)
{
    // Changes the caller's document: a paragraph is added to its first section, which therefore
    // has to exist. The edit stands for what a user does, and marking the document modified is
    // what keeps the writer from copying the source parts back.
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("edited");
    paragraph->runs.append(run);
    doc.section(0)->addBlock(std::move(paragraph));
    doc.setModified(true);
    QString error;
    const Parts parts = writeParts(doc, &error);
    // On failure the parts are empty and the reason goes to the log; callers test isEmpty() and
    // stop there.
    if (parts.isEmpty())
        qWarning() << error;
    return parts;
}

} // namespace

// An embedded object read by our reader and saved after an edit keeps its
// data and its icon: the ids its kept XML names are mapped (the reader
// captures them under prefixes of its own) and every relationship the
// mapping makes is written.
void TestDocxWriterRoundTrip::embeddedObjectKeepsItsRelationships()
{
    // The object names two relationships, rId5 for the picture of its icon and rId6 for its data.
    // Both parts are in the package, so the written file can be checked for the markup, the parts
    // and the relationship between them.
    DocxTest::Package package;
    package.write(QStringLiteral("[Content_Types].xml"), contentTypes("word/document.xml"));
    package.write(QStringLiteral("_rels/.rels"), packageRels("word/document.xml"));
    package.body("<w:p><w:r><w:t>Before</w:t></w:r></w:p>"
                 "<w:p><w:r><w:object><v:shape id=\"s1\" style=\"width:20pt;height:20pt\">"
                 "<v:imagedata r:id=\"rId5\" o:title=\"\"/></v:shape>"
                 "<o:OLEObject Type=\"Embed\" ProgID=\"Package\" ShapeID=\"s1\" DrawAspect=\"Icon\" "
                 "ObjectID=\"_1\" r:id=\"rId6\"/></w:object></w:r></w:p>");
    package.write(QStringLiteral("word/_rels/document.xml.rels"),
                  DocxTest::rels({DocxTest::rel("rId5", "image", "media/image1.png"),
                                  DocxTest::rel("rId6", "oleObject", "embeddings/oleObject1.bin")}));
    package.write(QStringLiteral("word/media/image1.png"), kTinyPng);
    package.write(QStringLiteral("word/embeddings/oleObject1.bin"), "OLE DATA");
    std::optional<BxDocument> doc = package.read();
    QVERIFY(doc.has_value());

    const Parts parts = editAndWrite(*doc);
    QVERIFY(!parts.isEmpty());
    const QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    const QByteArray document = parts.value(QStringLiteral("word/document.xml"));
    // The markup has to be there before the parts mean anything: data kept in the package without
    // an OLEObject naming it would not be an object of the document.
    QVERIFY2(document.contains("OLEObject"), document.constData());
    QVERIFY(document.contains("imagedata"));
    // The data is looked up under its source name, so the part has to keep both its name and its
    // bytes.
    QCOMPARE(parts.value(QStringLiteral("word/embeddings/oleObject1.bin")), QByteArray("OLE DATA"));
    bool iconKept = false;
    // The icon is looked for by its content under word/media, because the writer gives pictures
    // names of its own.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        iconKept = iconKept || (it.key().startsWith(QLatin1String("word/media/")) && it.value() == kTinyPng);
    QVERIFY(iconKept);
    const QByteArray rels = parts.value(QStringLiteral("word/_rels/document.xml.rels"));
    QVERIFY(rels.contains("relationships/oleObject"));
}

// A source prefix whose namespace our own prefix already names is still
// declared, so kept XML that uses it stays well-formed.
void TestDocxWriterRoundTrip::keptPrefixesAreDeclared()
{
    DocxTest::Package package;
    package.write(QStringLiteral("[Content_Types].xml"), contentTypes("word/document.xml"));
    package.write(QStringLiteral("_rels/.rels"), packageRels("word/document.xml"));
    // A copy of the shared opening tag, since the declaration of the extra prefix has to go into
    // this document alone.
    QByteArray document = DocxTest::DocOpen;
    document.replace("<w:document ",
                     "<w:document xmlns:ww=\"http://schemas.microsoft.com/office/word/2010/wordml\" ");
    // The element ww:extra stands inside a run next to its text. It comes back through the kept
    // XML, and there it needs the prefix it was spelled with.
    document += "<w:body><w:p><w:r><w:t>a</w:t><ww:extra ww:val=\"1\"/></w:r></w:p></w:body></w:document>";
    package.write(QStringLiteral("word/document.xml"), document);
    std::optional<BxDocument> doc = package.read();
    QVERIFY(doc.has_value());
    // The edit makes the writer generate the main part and its root element, which is where the
    // prefix has to be declared.
    const Parts parts = editAndWrite(*doc);
    QVERIFY(!parts.isEmpty());
    const QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // Searches for the literal prefix: the same element under another prefix for that namespace
    // would not pass. The package check above covers the other half, that the part using the
    // prefix is valid.
    QVERIFY(parts.value(QStringLiteral("word/document.xml")).contains("<ww:extra"));
}

// Kept XML in a header that names no relationship is written: the decision
// rests on its attributes, not on an "r:" anywhere in its text.
void TestDocxWriterRoundTrip::keptXmlInHeadersIsKept()
{
    // The value "r:not a relationship" looks like a prefixed name but is mere attribute text. XML
    // of this kind can be written into a header as it is, because no relationship id has to be
    // mapped for it.
    DocxTest::Package package;
    package.write(QStringLiteral("[Content_Types].xml"), contentTypes("word/document.xml"));
    package.write(QStringLiteral("_rels/.rels"), packageRels("word/document.xml"));
    package.body("<w:p><w:r><w:t>body</w:t></w:r></w:p>"
                 "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId7\"/></w:sectPr>");
    package.write(QStringLiteral("word/_rels/document.xml.rels"),
                  DocxTest::rels({DocxTest::rel("rId7", "header", "header1.xml")}));
    package.write(QStringLiteral("word/header1.xml"),
                  DocxTest::part("hdr", "<w:p><w:r><w:t>head</w:t>"
                                        "<w:fldChar w:fldCharType=\"separate\" w:dirty=\"true\"/>"
                                        "<w:extra w:value=\"r:not a relationship\"/></w:r></w:p>"));
    std::optional<BxDocument> doc = package.read();
    QVERIFY(doc.has_value());
    const Parts parts = editAndWrite(*doc);
    QVERIFY(!parts.isEmpty());
    QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // All header parts are joined, so the test does not depend on the number the writer gives the
    // header.
    QByteArray headers;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("word/header")))
            headers += it.value();
    }
    QVERIFY2(headers.contains("r:not a relationship"), headers.constData());
}

// A package whose main part is not word/document.xml, saved as it was read,
// keeps that part's name: no second, generated main part beside it.
void TestDocxWriterRoundTrip::unmodifiedPackageKeepsItsMainPartName()
{
    // The main part is named word/main.xml in the content types, in the package relationships and
    // as the part itself; all three have to agree for the reader to find it.
    DocxTest::Package package;
    package.write(QStringLiteral("[Content_Types].xml"), contentTypes("word/main.xml"));
    package.write(QStringLiteral("_rels/.rels"), packageRels("word/main.xml"));
    package.write(QStringLiteral("word/main.xml"), DocxTest::document("<w:p><w:r><w:t>main</w:t></w:r></w:p>"));
    std::optional<BxDocument> doc = package.read();
    QVERIFY(doc.has_value());
    // The test rests on this: reading alone must not mark the document modified, otherwise the
    // save would generate its main part.
    QVERIFY(!doc->isModified());
    QString error;
    const Parts parts = writeParts(*doc, &error);
    QVERIFY2(!parts.isEmpty(), qPrintable(error));
    // Checked from three sides: no part under the usual name, the source text in the part under
    // its own name, and a content type entry that still points to it.
    QVERIFY(!parts.contains(QStringLiteral("word/document.xml")));
    QVERIFY(parts.value(QStringLiteral("word/main.xml")).contains("main"));
    QVERIFY(parts.value(QStringLiteral("[Content_Types].xml")).contains("PartName=\"/word/main.xml\""));
    const QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Held packed in the document, the parts an unmodified document writes back
// are those of the source archive, byte for byte.
void TestDocxWriterRoundTrip::unmodifiedSavesTheSourceParts()
{
    // Covers the path roundTrip avoids, the one where nothing was edited. The kept parts are
    // compared with the archive twice, once as the document holds them and once as the writer puts
    // them into the new file.
    QFETCH(QString, path);
    brixo::Docx::BxDocxParser reader;
    std::optional<BxDocument> first = reader.open(path);
    QVERIFY2(first, qPrintable(QStringLiteral("the reader refuses it: ") + reader.lastError()));
    // States the condition outright, so that the test does not depend on how the reader leaves the
    // flag.
    first->setModified(false);
    Parts original;
    QVERIFY(extractZipToMemory(path, &original));
    // Every part of the archive has to be held, so a part dropped while reading is noticed here
    // even if the written package lacks it too.
    QCOMPARE(first->originalPartNames(BxFileFormat::Docx).size(), original.size());

    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("out.docx"));
    brixo::Docx::BxDocxWriter writer;
    QVERIFY2(writer.write(*first, written), qPrintable(writer.lastError()));
    Parts parts;
    QVERIFY(extractZipToMemory(written, &parts));
    int same = 0;
    // For each source part, the bytes held in the document have to be right in any case. The
    // written bytes are compared if the part is in the new package; a part the writer leaves out
    // is passed over.
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        QCOMPARE(first->originalPart(it.key(), BxFileFormat::Docx), it.value());
        if (!parts.contains(it.key()))
            continue;
        QVERIFY2(parts.value(it.key()) == it.value(), qPrintable(it.key()));
        ++same;
    }
    // Since absent parts are passed over, the loop could end without comparing a written part. At
    // least two equal parts are asked for, so that such a run does not pass.
    QVERIFY(same >= 2);
}

// Word keeps "repeat as header row" (w:tblHeader) and "allow row to break
// across pages" (the absence of w:cantSplit) on each row (ECMA-376 17.4.49
// and 17.4.6); the table's two switches travel through them. A header row
// only repeats in an unbroken run from the top of the table.
void TestDocxWriterRoundTrip::tableRowSwitchesRoundTrip_data()
{
    // The strings have one letter for each of the three rows and "." for no mark. The last two
    // columns state what the reader gives back, which is not the same as the input in every row,
    // because the file holds marks on rows and no switch for the table.
    QTest::addColumn<bool>("repeatHeader");
    QTest::addColumn<bool>("allowBreak");
    QTest::addColumn<QString>("pageBreakRaw");
    QTest::addColumn<QString>("headerCells");   // one letter per row: h = every cell a header cell
    QTest::addColumn<QString>("keptCells");     // k = a cell of the row must not split
    QTest::addColumn<QString>("tblHeader");     // rows written with w:tblHeader
    QTest::addColumn<QString>("cantSplit");     // rows written with w:cantSplit
    QTest::addColumn<bool>("repeatHeaderBack");
    QTest::addColumn<bool>("allowBreakBack");

    // With the switch on and no header cells, the first row alone is marked, since a repeated
    // header needs at least one row.
    QTest::newRow("repeat on, rows break") << true << true << QString() << QStringLiteral("...")
                                           << QStringLiteral("...") << QStringLiteral("h..")
                                           << QStringLiteral("...") << true << true;
    // With breaks off and no cell marked, the switch speaks for the whole table and all three rows
    // are marked.
    QTest::newRow("repeat off, rows kept") << false << false << QString() << QStringLiteral("...")
                                           << QStringLiteral("...") << QStringLiteral("...")
                                           << QStringLiteral("kkk") << false << false;
    // Header cells describe the cells, not the repetition: with the switch off, no row is marked.
    QTest::newRow("header cells alone do not repeat")
        << false << true << QString() << QStringLiteral("h..") << QStringLiteral("...")
        << QStringLiteral("...") << QStringLiteral("...") << false << true;
    // The marks go down from the top as long as the rows are header rows, here the first two.
    QTest::newRow("two header rows from the top repeat")
        << true << true << QString() << QStringLiteral("hh.") << QStringLiteral("...")
        << QStringLiteral("hh.") << QStringLiteral("...") << true << true;
    // The third row has header cells, but the second does not, so the run has already ended. The
    // first row is marked because the switch is on.
    QTest::newRow("header row below a body row does not")
        << true << true << QString() << QStringLiteral("..h") << QStringLiteral("...")
        << QStringLiteral("h..") << QStringLiteral("...") << true << true;
    // Here the cells of one row say which row must stay whole, so the mark goes to that row and
    // not to all three. One marked row is enough for the table to read back as not allowing
    // breaks.
    QTest::newRow("rows kept where the cells say") << false << false << QString() << QStringLiteral("...")
                                                   << QStringLiteral(".k.") << QStringLiteral("...")
                                                   << QStringLiteral(".k.") << false << false;
    // The table's switch comes first: while breaks are allowed, the marks of the cells are not
    // written.
    QTest::newRow("allowing breaks overrides kept cells")
        << false << true << QString() << QStringLiteral("...") << QStringLiteral("kkk")
        << QStringLiteral("...") << QStringLiteral("...") << false << true;
    // The value "CELL" lets rows break although allowRowBreak is false. No row is marked, and as
    // the file has nothing else to say it, the switch reads back as true.
    QTest::newRow("split at cells lets rows break") << false << false << QStringLiteral("CELL")
                                                    << QStringLiteral("...") << QStringLiteral("...")
                                                    << QStringLiteral("...") << QStringLiteral("...")
                                                    << false << true;
}

// Builds a table of 3 rows and 2 columns from the row's letters, writes it, and checks two things
// apart: the marks in the XML and the switches the reader makes of them. Checking the XML by
// itself shows which of the two sides is at fault when the result is wrong.
void TestDocxWriterRoundTrip::tableRowSwitchesRoundTrip()
{
    QFETCH(bool, repeatHeader);
    QFETCH(bool, allowBreak);
    QFETCH(QString, pageBreakRaw);
    QFETCH(QString, headerCells);
    QFETCH(QString, keptCells);
    QFETCH(QString, tblHeader);
    QFETCH(QString, cantSplit);
    QFETCH(bool, repeatHeaderBack);
    QFETCH(bool, allowBreakBack);

    BxDocument document;
    auto table = std::make_unique<BxTable>(3, 2);
    table->properties.repeatHeaderRows = repeatHeader;
    table->properties.allowRowBreak = allowBreak;
    table->properties.pageBreakRaw = pageBreakRaw;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            BxTableCell *cell = table->cellAt(r, c);
            cell->isHeader = headerCells.at(r) == u'h';
            // Only the second cell of a row is marked, so the test also shows that a single cell
            // is enough to keep its row whole.
            cell->cantSplit = keptCells.at(r) == u'k' && c == 1;
            auto paragraph = std::make_unique<BxParagraph>();
            BxRun run;
            // Gives each cell a text of its own, such as "r1c0", so a cell that ends up in the
            // wrong place can be recognised in the written part.
            run.text = QStringLiteral("r%1c%2").arg(r).arg(c);
            paragraph->runs.append(run);
            cell->blocks.push_back(std::move(paragraph));
        }
    }
    document.addSection()->addBlock(std::move(table));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.docx"));
    Parts parts;
    writeValidPackage(document, path, &parts);
    if (QTest::currentTestFailed())
        return;

    // The row marks as written, one letter per w:tr.
    QString headers;
    QString kept;
    // Each w:tr adds a "." to both strings, and a mark found later overwrites the last letter.
    // This works because the marks stand in the properties of a row, after its start tag and
    // before the next row.
    QXmlStreamReader xml(parts.value(QStringLiteral("word/document.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"tr") {
            headers += u'.';
            kept += u'.';
        } else if (xml.name() == u"tblHeader") {
            headers.back() = u'h';
        } else if (xml.name() == u"cantSplit") {
            kept.back() = u'k';
        }
    }
    QCOMPARE(headers, tblHeader);
    QCOMPARE(kept, cantSplit);

    brixo::Docx::BxDocxParser reader;
    std::optional<BxDocument> back = reader.open(path);
    QVERIFY2(back, qPrintable(reader.lastError()));
    QCOMPARE(back->sectionCount(), 1);
    // The reader may place other blocks in the section too, so the table is found by its type and
    // not by its position.
    const BxTable *read = nullptr;
    for (const auto &block : back->section(0)->blocks) {
        if (block->type() == BxBlockType::Table)
            read = static_cast<const BxTable *>(block.get());
    }
    QVERIFY(read);
    QCOMPARE(read->properties.repeatHeaderRows, repeatHeaderBack);
    QCOMPARE(read->properties.allowRowBreak, allowBreakBack);
    // Reads the first cell of each row, though the model marked the second: the mark belongs to
    // the row in the file, and the reader gives it to the cells of that row.
    for (int r = 0; r < 3; ++r)
        QCOMPARE(read->cellAt(r, 0)->cantSplit, cantSplit.at(r) == u'k');
}

// Two boxes go out, one as a block of the section and one inside a group, and both texts have to
// come back in that order.
void TestDocxWriterRoundTrip::shapeTextBoxesAreWritten()
{
    // A drawing shape's text box (VML v:textbox holding w:txbxContent) is
    // written with its paragraphs, for a shape on its own and in a group.
    const auto boxed = [](const QString &text) {
        // Returns an owned shape, so the same helper can fill a section block and a member of a
        // group.
        auto shape = std::make_unique<BxShape>(BxShapeKind::Rectangle);
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = text;
        paragraph->runs.append(run);
        shape->textBlocks.push_back(std::move(paragraph));
        return shape;
    };
    BxDocument doc;
    BxSection *section = doc.addSection();
    section->addBlock(boxed(QStringLiteral("alone in its box")));
    auto group = std::make_unique<BxShapeGroup>();
    group->members.push_back(boxed(QStringLiteral("grouped box")));
    section->addBlock(std::move(group));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("boxes.docx"));
    Parts parts;
    writeValidPackage(doc, path, &parts);
    if (QTest::currentTestFailed())
        return;
    brixo::Docx::BxDocxParser reader;
    const std::optional<BxDocument> back = reader.open(path);
    QVERIFY2(back, qPrintable(reader.lastError()));
    // Collects the text of plain shapes in the section and does not look into groups. The grouped
    // box is thus expected to come back as a shape of its own.
    QStringList boxTexts;
    for (const auto &block : back->section(0)->blocks) {
        if (block->type() != BxBlockType::Shape)
            continue;
        for (const auto &paragraph : static_cast<const BxShape &>(*block).textBlocks)
            boxTexts << paragraph->plainText();
    }
    QCOMPARE(boxTexts, QStringList({QStringLiteral("alone in its box"), QStringLiteral("grouped box")}));
}

// A Hangul equation is written as Office Math (ECMA-376 Part 1, 22.1): the
// script's fraction, root and sum are m:f, m:rad and m:nary, and the file
// reads back with the equation.
void TestDocxWriterRoundTrip::equationIsOfficeMath()
{
    // The script holds a fraction, a root and a sum with both limits, so one equation reaches each
    // of the elements looked for below.
    BxDocument doc;
    BxSection *section = doc.addSection();
    auto equation = std::make_unique<BxShape>(BxShapeKind::Equation);
    equation->equationSource = QStringLiteral("{1} over {sqrt {2}} + sum _{i} ^{n} x");
    section->addBlock(std::move(equation));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("equation.docx"));
    Parts parts;
    writeValidPackage(doc, path, &parts);
    if (QTest::currentTestFailed())
        return;
    const QByteArray body = parts.value(QStringLiteral("word/document.xml"));
    // The closing bracket belongs to the searched text: "<m:f>" then matches the fraction itself
    // and not a longer name such as "<m:fPr>". On failure the message is the element that is
    // absent.
    for (const char *element : {"<m:oMathPara>", "<m:f>", "<m:rad>", "<m:nary>"})
        QVERIFY2(body.contains(element), element);
    brixo::Docx::BxDocxParser reader;
    const std::optional<BxDocument> back = reader.open(path);
    QVERIFY2(back, qPrintable(reader.lastError()));
    // The equation goes out as a shape and comes back as a math block, so the count is of that
    // type. Its content is not compared here.
    int equations = 0;
    for (const auto &block : back->section(0)->blocks)
        equations += block->type() == BxBlockType::MathBlock ? 1 : 0;
    QCOMPARE(equations, 1);
}

// A connector line in a table cell is written in the cell (a VML v:line in
// a paragraph of the cell, which w:tc may hold) and reads back with its ends
// and kind (the reader places the drawings of cells after their table).
void TestDocxWriterRoundTrip::connectorsInTableCellsAreWritten()
{
    // The cell holds nothing but the connector, so the line found in the written cell can come
    // from nowhere else.
    BxDocument doc;
    BxSection *section = doc.addSection();
    auto table = std::make_unique<BxTable>(1, 1);
    auto connector = std::make_unique<BxConnector>();
    // The kind is set to Elbow so that the comparison at the end has a stated kind to find.
    connector->kind = BxConnectorKind::Elbow;
    connector->startX = 4;
    connector->startY = 6;
    connector->endX = 50;
    connector->endY = 20;
    table->cellAt(0, 0)->blocks.push_back(std::move(connector));
    section->addBlock(std::move(table));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("connector.docx"));
    Parts parts;
    writeValidPackage(doc, path, &parts);
    if (QTest::currentTestFailed())
        return;
    const QByteArray body = parts.value(QStringLiteral("word/document.xml"));
    const qsizetype cell = body.indexOf("<w:tc>");
    QVERIFY(cell >= 0);
    // The search starts at the cell and the hit has to come before the first closing tag after it.
    // A line written after the table would pass a plain search but not this one.
    const qsizetype line = body.indexOf("<v:line", cell);
    QVERIFY(line > cell && line < body.indexOf("</w:tc>", cell));
    brixo::Docx::BxDocxParser reader;
    const std::optional<BxDocument> back = reader.open(path);
    QVERIFY2(back, qPrintable(reader.lastError()));
    const auto *backTable = static_cast<const BxTable *>(back->section(0)->blockAt(0));
    // The type is checked before the members of the table are used, since the cast above checks
    // nothing.
    QCOMPARE(backTable->type(), BxBlockType::Table);
    const BxConnector *found = nullptr;
    // Looks in the cell and then in the section, because a reader that puts drawings after their
    // table leaves the connector outside the cell. If more than one is found, the last one counts.
    for (const auto *blocks : {&backTable->cellAt(0, 0)->blocks, &back->section(0)->blocks}) {
        for (const auto &block : *blocks)
            if (block->type() == BxBlockType::Connector)
                found = static_cast<const BxConnector *>(block.get());
    }
    QVERIFY(found);
    QCOMPARE(found->kind, BxConnectorKind::Elbow);
    QCOMPARE(found->startX, 4.0);
    QCOMPARE(found->endY, 20.0);
}

void TestDocxWriterRoundTrip::equationsInTableCellsAreWritten_data()
{
    // Chooses the form the equation has in the model: a math block with LaTeX, or an equation
    // shape with a script. Both have to give the same structure in the file.
    QTest::addColumn<bool>("formulaObject");
    QTest::newRow("equation block") << false;
    QTest::newRow("formula object of an ODT") << true;
}

// An equation in a table cell is a display equation in a paragraph of its
// own in the cell (w:tc holds w:p, which holds m:oMathPara; ECMA-376 Part 1,
// 17.4.66 and 22.1.2.78), and reads back as an equation of the cell beside
// the cell's text.
void TestDocxWriterRoundTrip::equationsInTableCellsAreWritten()
{
    // The cell gets a text paragraph first and the equation second, so that the order inside the
    // cell can be checked when the file is read again.
    QFETCH(bool, formulaObject);
    BxDocument doc;
    BxSection *section = doc.addSection();
    auto table = std::make_unique<BxTable>(1, 1);
    auto text = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("Sum");
    text->runs.append(run);
    table->cellAt(0, 0)->blocks.push_back(std::move(text));
    if (formulaObject) {
        auto equation = std::make_unique<BxShape>(BxShapeKind::Equation);
        equation->equationSource = QStringLiteral("a + b");
        table->cellAt(0, 0)->blocks.push_back(std::move(equation));
    } else {
        auto equation = std::make_unique<BxMathBlock>();
        equation->latex = QStringLiteral("a+b");
        table->cellAt(0, 0)->blocks.push_back(std::move(equation));
    }
    section->addBlock(std::move(table));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cell-equation.docx"));
    Parts parts;
    writeValidPackage(doc, path, &parts);
    if (QTest::currentTestFailed())
        return;
    const QByteArray body = parts.value(QStringLiteral("word/document.xml"));
    const qsizetype cell = body.indexOf("<w:tc>");
    const qsizetype math = body.indexOf("<m:oMathPara>", cell);
    // The first closing tag after the cell limits the search, so the equation has to stand inside
    // the cell and not after the table.
    QVERIFY(cell >= 0 && math > cell && math < body.indexOf("</w:tc>", cell));
    // No paragraph inside a paragraph.
    QXmlStreamReader xml(body);
    // Counts the open w:p elements while reading the part: a second start before an end brings the
    // count to 2 and fails. Asking for the prefix "w" as well keeps a "p" of another vocabulary
    // out of the count.
    int openParagraphs = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (xml.name() != u"p" || xml.prefix() != u"w")
            continue;
        if (token == QXmlStreamReader::StartElement)
            QVERIFY2(++openParagraphs == 1, "a w:p inside a w:p");
        else if (token == QXmlStreamReader::EndElement)
            --openParagraphs;
    }
    // Malformed XML would end the loop early and leave the rest unchecked, so the reader's error
    // state has to be asked for as well.
    QVERIFY(!xml.hasError());
    brixo::Docx::BxDocxParser reader;
    const std::optional<BxDocument> back = reader.open(path);
    QVERIFY2(back, qPrintable(reader.lastError()));
    const auto *backTable = static_cast<const BxTable *>(back->section(0)->blockAt(0));
    QCOMPARE(backTable->type(), BxBlockType::Table);
    const auto &blocks = backTable->cellAt(0, 0)->blocks;
    // Exactly two blocks: one more would mean that the paragraph made to hold the equation came
    // back as an empty paragraph of the cell.
    QCOMPARE(blocks.size(), size_t(2));
    QCOMPARE(static_cast<const BxParagraph *>(blocks.at(0).get())->plainText(), QStringLiteral("Sum"));
    QCOMPARE(blocks.at(1)->type(), BxBlockType::MathBlock);
    // The LaTeX is compared for the math block alone. The other row starts from a script in
    // another notation, so there the type of the block is all that is asked for.
    if (!formulaObject)
        QCOMPARE(static_cast<const BxMathBlock *>(blocks.at(1).get())->latex, QStringLiteral("a+b"));
}

// A watermark picture is written as Word writes one (ECMA-376 Part 4, VML: a
// v:shape behind the text in the default header, its v:imagedata the
// picture) and reads back as the page's watermark, not as a header picture;
// the header's own content stays with it.
void TestDocxWriterRoundTrip::watermarkPictureIsWordsPictureWatermark()
{
    // The page gets body text, header text and a watermark with both a text and a picture, so the
    // test can tell whether one of them displaces another.
    BxDocument doc;
    BxSection *section = doc.addSection();
    auto body = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("body");
    body->runs.append(run);
    section->addBlock(std::move(body));
    auto header = std::make_unique<BxParagraph>();
    // The same run is used again with a new text; append stored a copy, so the body paragraph
    // keeps "body".
    run.text = QStringLiteral("header text");
    header->runs.append(run);
    section->header.push_back(std::move(header));
    section->pageSetup.watermarkText = QStringLiteral("DRAFT");
    // The picture is given as a data URL made from the bytes, which makes the watermark
    // independent of any file on disk.
    section->pageSetup.watermarkImagePath = watermarkDataUrl(kTinyPng, QStringLiteral("image/png"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("watermark.docx"));
    Parts parts;
    writeValidPackage(doc, path, &parts);
    QXmlStreamReader xml(parts.value(QStringLiteral("word/header1.xml")));
    QString shapeId;
    QString imageId;
    QString style;
    // Takes the shape whose id begins with the expected prefix and then the first v:imagedata
    // after it. The shape has to be found first, so a picture standing earlier in the header is
    // not mistaken for the watermark.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"shape"
            && xml.attributes().value(QStringLiteral("id")).startsWith(u"WordPictureWatermark")) {
            shapeId = xml.attributes().value(QStringLiteral("id")).toString();
            style = xml.attributes().value(QStringLiteral("style")).toString();
        } else if (!shapeId.isEmpty() && imageId.isEmpty() && xml.isStartElement() && xml.name() == u"imagedata") {
            // The id is looked up by its namespace and not by the prefix "r", so another spelling
            // of the prefix would be read as well.
            imageId = xml.attributes()
                          .value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                                 QStringLiteral("id"))
                          .toString();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(!imageId.isEmpty());
    // A negative z-index is what puts the picture behind the text; without the minus sign it would
    // lie over the words of the page.
    QVERIFY(style.contains(QLatin1String("z-index:-")));
    QVERIFY(style.contains(QLatin1String("mso-position-horizontal:center")));
    const QByteArray rels = parts.value(QStringLiteral("word/_rels/header1.xml.rels"));
    // Expects Id before Target and both in one element, which the class that excludes ">" makes
    // sure of. The id comes from the header part, so it has to be looked up in that part's own
    // relationships.
    const QRegularExpression target(QStringLiteral("Id=\"%1\"[^>]*Target=\"([^\"]+)\"").arg(imageId));
    const QRegularExpressionMatch match = target.match(QString::fromUtf8(rels));
    QVERIFY2(match.hasMatch(), rels.constData());
    // The target is relative to the folder of the header part, so "word/" is put in front to get
    // the name of the media part. Its bytes have to be those of the picture given above.
    QCOMPARE(parts.value(QStringLiteral("word/") + match.captured(1)), kTinyPng);

    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> back = parser.open(path);
    QVERIFY2(back, qPrintable(parser.lastError()));
    const BxPageSetup &setup = back->section(0)->pageSetup;
    // Compared as a whole string, so the picture has to come back with the same media type and the
    // same bytes.
    QCOMPARE(setup.watermarkImagePath, section->pageSetup.watermarkImagePath);
    QCOMPARE(setup.watermarkText, QStringLiteral("DRAFT"));
    // Lists each header block, a paragraph by its text and anything else by the number of its
    // type. A watermark left among the header blocks would thus add an entry and show up in the
    // failure message.
    QStringList headerBlocks;
    for (const auto &block : back->section(0)->header)
        headerBlocks << (block->type() == BxBlockType::Paragraph
                             ? static_cast<const BxParagraph &>(*block).plainText()
                             : QStringLiteral("block %1").arg(int(block->type())));
    QCOMPARE(headerBlocks, QStringList{QStringLiteral("header text")});
}

QTEST_GUILESS_MAIN(TestDocxWriterRoundTrip)
#include "tst_docxwriterroundtrip.moc"
