// Word files typed into through the real canvas and saved as DOCX: drawings
// stay in the paragraphs they stood in, at their places among the words
// (inside a link or a tracked change too), and runs keep the attributes
// Word gave them.

#include "docxeditor.h"
#include "docxtestutil.h"

#include "bxcanonicalxml.h"
#include "bxdrawingml.h"
#include "bxpng.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace DocxTest;
using namespace BxCorpusEditor;
using DocxEditor::Editor;
using DocxEditor::unpack;
using DocxWriterCheck::Parts;

namespace {

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// A picture of 1 x 0.5 in floating against the column, its part related as
// rId9.
QByteArray anchoredPicture(int id)
{
    return "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
           "relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
           "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset>"
           "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
           "<wp:extent cx=\"914400\" cy=\"457200\"/><wp:wrapTopAndBottom/><wp:docPr id=\""
           + QByteArray::number(id) + "\" name=\"Picture " + QByteArray::number(id)
           + "\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
             "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"logo.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
             "<pic:blipFill><a:blip r:embed=\"rId9\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
             "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"457200\"/></a:xfrm>"
             "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
             "</wp:anchor></w:drawing>";
}

// A text box of 1 x 0.5 in floating against the column, holding "Box", the
// text round it wrapping as `wrap` (a wp: element) says.
QByteArray anchoredTextBox(int id, const QByteArray &wrap = "<wp:wrapNone/>")
{
    return "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
           "relativeHeight=\"251660288\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
           "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>1828800"
           "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"
           "</wp:positionV><wp:extent cx=\"914400\" cy=\"457200\"/>" + wrap + "<wp:docPr id=\""
           + QByteArray::number(id) + "\" name=\"Text Box " + QByteArray::number(id)
           + "\"/><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
             "<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"457200\"/>"
             "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"FF0000\"/>"
             "</a:solidFill></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>Box</w:t></w:r></w:p></w:txbxContent>"
             "</wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>";
}

// A rectangle of 1 x 0.5 in floating against the column, without a text box:
// a shape the model keeps as its run's markup.
QByteArray anchoredRectangle(int id)
{
    return "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
           "relativeHeight=\"251661312\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
           "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>3657600"
           "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"
           "</wp:positionV><wp:extent cx=\"914400\" cy=\"457200\"/><wp:wrapNone/><wp:docPr id=\""
           + QByteArray::number(id) + "\" name=\"Rectangle " + QByteArray::number(id)
           + "\"/><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
             "<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"457200\"/>"
             "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"0000FF\"/>"
             "</a:solidFill></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>";
}

// What a body paragraph holds at its own level, in order: "drawing" for a
// run holding a drawing (with the elements it stands in when that is not
// the paragraph: "drawing in hyperlink", "drawing in hyperlink/del"), each
// text, and "end" after the last; the run attributes of each item in
// `attributes`.
struct Item
{
    QString what;
    QString attributes;
};

// The elements between the paragraph and the innermost run of `path`,
// outermost first ("hyperlink/del"); "p" for a run of the paragraph.
QString runHolder(const QStringList &path)
{
    const qsizetype run = path.lastIndexOf(QStringLiteral("r"));
    const qsizetype paragraph = path.lastIndexOf(QStringLiteral("p"), run);
    if (run <= 0 || paragraph < 0)
        return run > 0 ? path.at(run - 1) : QString();
    return run == paragraph + 1 ? QStringLiteral("p") : path.mid(paragraph + 1, run - paragraph - 1).join(u'/');
}

QList<QList<Item>> bodyParagraphs(const QByteArray &document)
{
    QList<QList<Item>> paragraphs;
    QXmlStreamReader reader(document);
    QStringList path;
    QString runAttributes;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        path << name;
        // Paragraphs in text boxes are the boxes'.
        if (path.contains(QLatin1String("txbxContent")) || path.contains(QLatin1String("Fallback")))
            continue;
        if (name == u"p" && path.size() == 3) {
            paragraphs.append(QList<Item>());
        } else if (name == u"r" && !paragraphs.isEmpty()) {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
            attributes.sort();
            runAttributes = attributes.join(QLatin1Char(' '));
        } else if ((name == u"drawing" || name == u"pict") && !paragraphs.isEmpty()) {
            const QString holder = runHolder(path);
            QString what = QStringLiteral("drawing");
            if (holder != u"p")
                what += QStringLiteral(" in ") + holder;
            paragraphs.last().append({what, runAttributes});
            reader.skipCurrentElement();
            path.removeLast();
        } else if ((name == u"t" || name == u"delText") && !paragraphs.isEmpty()) {
            const QString holder = runHolder(path);
            QString what = reader.readElementText();
            path.removeLast();
            if (holder != u"p")
                what += QStringLiteral(" in ") + holder;
            paragraphs.last().append({what, runAttributes});
        }
    }
    return paragraphs;
}

QStringList whatOf(const QList<Item> &items)
{
    QStringList what;
    for (const Item &item : items)
        what << item.what;
    return what;
}

QStringList attributesOf(const QList<Item> &items)
{
    QStringList attributes;
    for (const Item &item : items)
        attributes << item.what + QStringLiteral(": ") + item.attributes;
    return attributes;
}

// Each drawing element of the part in canonical form, in order.
QStringList drawings(const QByteArray &document)
{
    QStringList found;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"drawing")
            found << BxCanonicalXml::canonicalElement(reader);
    }
    return found;
}

// The relationship `id` of the main part: its type, target and target mode.
QString relationship(const QByteArray &rels, const QString &id)
{
    QXmlStreamReader reader(rels);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship"
            || reader.attributes().value(QLatin1String("Id")) != id)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        return QStringList{a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString(),
                           a.value(QLatin1String("TargetMode")).toString()}
            .join(QLatin1Char(' '));
    }
    return QString();
}

// The link each drawing of a part stands in, in order: the type, target and
// target mode of the relationship (from `rels`) its w:hyperlink names, or
// "#bookmark"; "" for a drawing in no link.
QStringList linksOfDrawings(const QByteArray &part, const QByteArray &rels)
{
    QStringList links;
    BxDrawingMl::walkInsideLinks(
        part,
        [&](const QXmlStreamAttributes &a) {
            const QString id = a.value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/"
                                                      "relationships"),
                                       QStringLiteral("id"))
                                   .toString();
            return id.isEmpty() ? QLatin1Char('#') + a.value(kW, QStringLiteral("anchor")).toString()
                                : relationship(rels, id);
        },
        [&](const QXmlStreamReader &reader, const QString &link) {
            if (reader.name() == u"drawing")
                links << link;
        });
    return links;
}

// Each paragraph of a part holding a drawing, outside other paragraphs, in
// canonical form.
QStringList storyParagraphsWithDrawings(const QByteArray &part)
{
    QStringList found;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"p")
            continue;
        const QString paragraph = BxCanonicalXml::canonicalElement(reader);
        if (paragraph.contains(QLatin1String("drawing")))
            found << paragraph;
    }
    return found;
}

// The relationships a part of our fixtures holds: its picture as rId1, the
// link around it as rId2, and as rId3 a link nothing names (as Pandoc's
// notes parts have).
QByteArray storyRels()
{
    return rels({rel("rId1", "image", "media/image1.png"),
                 "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships/hyperlink\" Target=\"https://example.org/story\" TargetMode=\"External\"/>",
                 "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships/hyperlink\" Target=\"https://example.org/unused\" TargetMode=\"External\"/>"});
}

const QString kStoryLink = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                          "hyperlink https://example.org/story External");

} // namespace

class TestDocxDrawingParagraphs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wordTypedOnTheLineOfDrawingsStaysInTheirParagraph_data();
    void wordTypedOnTheLineOfDrawingsStaysInTheirParagraph();
    void runsKeepTheirAttributes_data();
    void runsKeepTheirAttributes();
    void shapeAmongWordsStaysAmongThem();
    void pictureInsideALinkOrTrackedChangeStaysThere_data();
    void pictureInsideALinkOrTrackedChangeStaysThere();
    void plainShapeBesideAPictureStaysInItsParagraph();
    void linkAroundAPictureStaysAsRead_data();
    void linkAroundAPictureStaysAsRead();
    void wordTypedBesideALinkedPictureStandsOutsideTheLink_data();
    void wordTypedBesideALinkedPictureStandsOutsideTheLink();
    void linkedPictureInAStoryStaysLinked_data();
    void linkedPictureInAStoryStaysLinked();
    void unusedRelationshipsStay_data();
    void unusedRelationshipsStay();

private:
    // A small Word file of `body` with a picture part related as rId9.
    QString fixture(const QByteArray &body);
    // Types `word` at the start of the body (Ctrl+Home) and saves; the saved
    // package.
    Parts typedAndSaved(const QString &source, const QString &word = QStringLiteral("Typed "));

    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestDocxDrawingParagraphs::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

QString TestDocxDrawingParagraphs::fixture(const QByteArray &body)
{
    const QString path = m_dir.filePath(QStringLiteral("source%1.docx").arg(++m_files));
    return writeFixture(path, body, {{QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)}},
                        {rel("rId9", "image", "media/image1.png"),
                         "<Relationship Id=\"rId20\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships/hyperlink\" Target=\"https://example.org/logo\" TargetMode=\"External\"/>"});
}

Parts TestDocxDrawingParagraphs::typedAndSaved(const QString &source, const QString &word)
{
    Editor editor(source);
    if (!editor.opened)
        return {};
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, word);
    const QString saved = m_dir.filePath(QStringLiteral("saved%1.docx").arg(m_files));
    if (!editor.saveAs(saved))
        return {};
    return unpack(saved);
}

// A paragraph holding only floating drawings: a word typed on its line is
// saved in that paragraph, after the drawings, which stay as read; whether
// the text box lets the text pass or wraps it round.
void TestDocxDrawingParagraphs::wordTypedOnTheLineOfDrawingsStaysInTheirParagraph_data()
{
    QTest::addColumn<QByteArray>("wrap"); // the text box's

    QTest::newRow("no wrap") << QByteArray("<wp:wrapNone/>");
    QTest::newRow("square") << QByteArray("<wp:wrapSquare wrapText=\"bothSides\"/>");
}

void TestDocxDrawingParagraphs::wordTypedOnTheLineOfDrawingsStaysInTheirParagraph()
{
    QFETCH(QByteArray, wrap);
    const QByteArray drawingsParagraph = "<w:p w:rsidR=\"00A10001\"><w:r w:rsidRPr=\"00B20002\">" + anchoredPicture(1)
                                         + "</w:r><w:r w:rsidRPr=\"00B20002\">" + anchoredTextBox(2, wrap)
                                         + "</w:r></w:p>";
    const QString source = fixture(drawingsParagraph + p("Second."));
    const QByteArray before = unpack(source).value(QStringLiteral("word/document.xml"));
    const Parts after = typedAndSaved(source);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    const QList<QList<Item>> paragraphs = bodyParagraphs(document);
    QCOMPARE(paragraphs.size(), 2);
    QCOMPARE(whatOf(paragraphs.at(0)), (QStringList{"drawing", "drawing", "Typed "}));
    QCOMPARE(whatOf(paragraphs.at(1)), QStringList{"Second."});
    // The drawings and their runs as read.
    QCOMPARE(drawings(document), drawings(before));
    QCOMPARE(attributesOf(paragraphs.at(0)).mid(0, 2),
             (QStringList{"drawing: w:rsidRPr=00B20002", "drawing: w:rsidRPr=00B20002"}));
}

// Every run keeps the attributes the file gave it: untouched runs, a run
// typed into, a deleted run, the run holding a picture among words.
void TestDocxDrawingParagraphs::runsKeepTheirAttributes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected"); // items of the last paragraph with their run attributes

    QTest::newRow("untouched paragraph")
        << p("First.") + "<w:p><w:r w:rsidR=\"00C3D4E5\" w:rsidRPr=\"00F6A7B8\"><w:t xml:space=\"preserve\">Kept "
                         "</w:t></w:r><w:r w:rsidRPr=\"00AB12CD\"><w:rPr><w:b/></w:rPr><w:t>words.</w:t></w:r></w:p>"
        << QStringList{"Kept : w:rsidR=00C3D4E5 w:rsidRPr=00F6A7B8", "words.: w:rsidRPr=00AB12CD"};
    QTest::newRow("between runs without attributes")
        << p("First.") + "<w:p><w:r><w:t xml:space=\"preserve\">Lorem </w:t></w:r><w:r w:rsidR=\"000459F5\"><w:t>y"
                         "</w:t></w:r><w:r><w:t>ipsum</w:t></w:r></w:p>"
        << QStringList{"Lorem : ", "y: w:rsidR=000459F5", "ipsum: "};
    QTest::newRow("run typed into")
        << QByteArray("<w:p><w:r w:rsidR=\"00112233\"><w:t>First.</w:t></w:r><w:r w:rsidR=\"00445566\"><w:rPr><w:i/>"
                      "</w:rPr><w:t xml:space=\"preserve\"> Then.</w:t></w:r></w:p>")
        << QStringList{"Typed First.: w:rsidR=00112233", " Then.: w:rsidR=00445566"};
    QTest::newRow("deleted run")
        << p("First.") + "<w:p><w:r w:rsidR=\"00C3D4E5\"><w:t xml:space=\"preserve\">Kept </w:t></w:r><w:del w:id=\"1\" "
                         "w:author=\"A\" w:date=\"2024-01-02T03:04:00Z\"><w:r w:rsidDel=\"00DE1234\"><w:delText>gone"
                         "</w:delText></w:r></w:del></w:p>"
        << QStringList{"Kept : w:rsidR=00C3D4E5", "gone in del: w:rsidDel=00DE1234"};
    QTest::newRow("picture among words")
        << p("First.") + "<w:p><w:r w:rsidR=\"00C3D4E5\"><w:t xml:space=\"preserve\">See </w:t></w:r>"
                         "<w:r w:rsidRPr=\"00FACE01\">" + inlinePicture("rId9") + "</w:r><w:r w:rsidR=\"00C3D4E5\">"
                         "<w:t xml:space=\"preserve\"> here.</w:t></w:r></w:p>"
        << QStringList{"See : w:rsidR=00C3D4E5", "drawing: w:rsidRPr=00FACE01", " here.: w:rsidR=00C3D4E5"};
}

void TestDocxDrawingParagraphs::runsKeepTheirAttributes()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    const Parts after = typedAndSaved(fixture(body));
    const QList<QList<Item>> paragraphs = bodyParagraphs(after.value(QStringLiteral("word/document.xml")));
    QVERIFY(!paragraphs.isEmpty());
    QCOMPARE(attributesOf(paragraphs.constLast()), expected);
}

// A floating shape set in a paragraph of words stays among them.
void TestDocxDrawingParagraphs::shapeAmongWordsStaysAmongThem()
{
    const QString source =
        fixture(p("First.") + "<w:p><w:r><w:t xml:space=\"preserve\">Before </w:t></w:r><w:r>" + anchoredTextBox(2)
                + "</w:r><w:r><w:t>after.</w:t></w:r></w:p>");
    const QByteArray before = unpack(source).value(QStringLiteral("word/document.xml"));
    const Parts after = typedAndSaved(source);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    const QList<QList<Item>> paragraphs = bodyParagraphs(document);
    QCOMPARE(paragraphs.size(), 2);
    QCOMPARE(whatOf(paragraphs.at(0)), QStringList{"Typed First."});
    QCOMPARE(whatOf(paragraphs.at(1)), (QStringList{"Before ", "drawing", "after."}));
    QCOMPARE(drawings(document), drawings(before));
}

// A picture among the words of a link or of a tracked insertion or deletion
// stays at its place inside that element; a deleted one before the words
// stays before them.
void TestDocxDrawingParagraphs::pictureInsideALinkOrTrackedChangeStaysThere_data()
{
    QTest::addColumn<QByteArray>("paragraph"); // the second paragraph's content
    QTest::addColumn<QStringList>("expected");

    const QByteArray picture = "<w:r>" + inlinePicture("rId9") + "</w:r>";
    const auto among = [&picture](const QByteArray &open, const QByteArray &close) {
        return "<w:r><w:t xml:space=\"preserve\">See </w:t></w:r>" + open
               + "<w:r><w:t xml:space=\"preserve\">the </w:t></w:r>" + picture + "<w:r><w:t>site</w:t></w:r>" + close
               + "<w:r><w:t xml:space=\"preserve\"> now.</w:t></w:r>";
    };
    const QByteArray insertion = "<w:ins w:id=\"7\" w:author=\"A\" w:date=\"2024-01-02T03:04:00Z\">";
    const QByteArray deletion = "<w:del w:id=\"7\" w:author=\"A\" w:date=\"2024-01-02T03:04:00Z\">";
    QTest::newRow("link") << among("<w:hyperlink w:anchor=\"Target\">", "</w:hyperlink>")
                          << QStringList{"See ", "the  in hyperlink", "drawing in hyperlink", "site in hyperlink", " now."};
    QTest::newRow("insertion") << among(insertion, "</w:ins>")
                               << QStringList{"See ", "the  in ins", "drawing in ins", "site in ins", " now."};
    QTest::newRow("deletion") << among(deletion, "</w:del>")
                              << QStringList{"See ", "the  in del", "drawing in del", "site in del", " now."};
    QTest::newRow("deletion before the words")
        << deletion + picture + "</w:del><w:r><w:t>See now.</w:t></w:r>" << QStringList{"drawing in del", "See now."};
    // A deletion inside a link, as Word writes a deleted part of a link.
    const QByteArray link = "<w:hyperlink w:anchor=\"Target\">";
    QTest::newRow("deletion in a link")
        << "<w:r><w:t xml:space=\"preserve\">See </w:t></w:r>" + link
               + "<w:r><w:t xml:space=\"preserve\">the </w:t></w:r>" + deletion + picture
               + "<w:r><w:delText>old</w:delText></w:r></w:del><w:r><w:t>site</w:t></w:r></w:hyperlink>"
                 "<w:r><w:t xml:space=\"preserve\"> now.</w:t></w:r>"
        << QStringList{"See ", "the  in hyperlink", "drawing in hyperlink/del", "old in hyperlink/del",
                       "site in hyperlink", " now."};
    // A link inside the deletion, as some programs write it: the link and
    // the deletion stay, the deletion inside the link as the schema has it.
    QTest::newRow("link in a deletion")
        << "<w:r><w:t xml:space=\"preserve\">See </w:t></w:r>" + deletion + link
               + "<w:r><w:delText xml:space=\"preserve\">the </w:delText></w:r>" + picture
               + "<w:r><w:delText>site</w:delText></w:r></w:hyperlink></w:del>"
                 "<w:r><w:t xml:space=\"preserve\"> now.</w:t></w:r>"
        << QStringList{"See ", "the  in hyperlink/del", "drawing in hyperlink/del", "site in hyperlink/del", " now."};
    // A linked picture alone in a tracked change, the link inside it: the
    // link keeps its relationship, the change inside the link.
    const QByteArray linked = "<w:hyperlink r:id=\"rId20\">" + picture + "</w:hyperlink>";
    QTest::newRow("linked picture alone in a deletion")
        << deletion + linked + "</w:del><w:r><w:t>See now.</w:t></w:r>"
        << QStringList{"drawing in hyperlink/del", "See now."};
    QTest::newRow("linked picture alone in an insertion")
        << insertion + linked + "</w:ins><w:r><w:t>See now.</w:t></w:r>"
        << QStringList{"drawing in hyperlink/ins", "See now."};
    QTest::newRow("linked picture among deleted words")
        << "<w:r><w:t xml:space=\"preserve\">See </w:t></w:r>" + deletion
               + "<w:r><w:delText xml:space=\"preserve\">the </w:delText></w:r>" + linked + "</w:del>"
        << QStringList{"See ", "the  in del", "drawing in hyperlink/del"};
}

void TestDocxDrawingParagraphs::pictureInsideALinkOrTrackedChangeStaysThere()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QStringList, expected);
    const QString source = fixture(
        "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Target\"/><w:r><w:t>First.</w:t></w:r><w:bookmarkEnd w:id=\"0\"/>"
        "</w:p><w:p>" + paragraph + "</w:p>");
    const Parts after = typedAndSaved(source);
    const QList<QList<Item>> paragraphs = bodyParagraphs(after.value(QStringLiteral("word/document.xml")));
    QCOMPARE(paragraphs.size(), 2);
    QCOMPARE(whatOf(paragraphs.at(1)), expected);
    if (paragraph.contains("r:id=\"rId20\""))
        QCOMPARE(linksOfDrawings(after.value(QStringLiteral("word/document.xml")),
                                 after.value(QStringLiteral("word/_rels/document.xml.rels"))),
                 QStringList{QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                            "hyperlink https://example.org/logo External")});
}

// A shape without a text box, kept as its run's markup, beside a floating
// picture in a paragraph without words: a word typed on their line is saved
// in that paragraph with both drawings, which stay as read.
void TestDocxDrawingParagraphs::plainShapeBesideAPictureStaysInItsParagraph()
{
    const QString source = fixture("<w:p w:rsidR=\"00A10001\"><w:r w:rsidRPr=\"00B20002\">" + anchoredPicture(1)
                                   + "</w:r><w:r w:rsidRPr=\"00B20003\">" + anchoredRectangle(2) + "</w:r></w:p>"
                                   + p("Second."));
    const QByteArray before = unpack(source).value(QStringLiteral("word/document.xml"));
    const Parts after = typedAndSaved(source);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    const QList<QList<Item>> paragraphs = bodyParagraphs(document);
    QCOMPARE(paragraphs.size(), 2);
    QCOMPARE(whatOf(paragraphs.at(0)), (QStringList{"drawing", "drawing", "Typed "}));
    QCOMPARE(attributesOf(paragraphs.at(0)).mid(0, 2),
             (QStringList{"drawing: w:rsidRPr=00B20002", "drawing: w:rsidRPr=00B20003"}));
    QCOMPARE(whatOf(paragraphs.at(1)), QStringList{"Second."});
    QCOMPARE(drawings(document), drawings(before));
    // No run is left behind empty where the picture stood.
    QCOMPARE(document.count("<w:r"), before.count("<w:r") + 1);
}

// A link around a picture, with no words of its own (as Pandoc writes a
// linked image), keeps its target and its relationship when a word is typed
// elsewhere: the picture's paragraph is saved as read.
void TestDocxDrawingParagraphs::linkAroundAPictureStaysAsRead_data()
{
    QTest::addColumn<QByteArray>("paragraph"); // the second paragraph's content
    QTest::addColumn<bool>("related");          // the link's target is the relationship rId20

    const QByteArray picture = "<w:r>" + inlinePicture("rId9") + "</w:r>";
    const QByteArray deletion = "<w:del w:id=\"7\" w:author=\"A\" w:date=\"2024-01-02T03:04:00Z\">";
    QTest::newRow("picture alone in a link") << "<w:hyperlink r:id=\"rId20\">" + picture + "</w:hyperlink>" << true;
    QTest::newRow("picture in a link beside words")
        << "<w:r><w:t xml:space=\"preserve\">See </w:t></w:r><w:hyperlink r:id=\"rId20\">" + picture
               + "</w:hyperlink><w:r><w:t xml:space=\"preserve\"> here.</w:t></w:r>" << true;
    QTest::newRow("picture in a link to a bookmark")
        << "<w:hyperlink w:anchor=\"Target\" w:history=\"1\">" + picture + "</w:hyperlink>" << false;
    QTest::newRow("deleted picture alone in a link")
        << "<w:hyperlink r:id=\"rId20\">" + deletion + picture + "</w:del></w:hyperlink>" << true;
}

void TestDocxDrawingParagraphs::linkAroundAPictureStaysAsRead()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(bool, related);
    const QString source = fixture(
        "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Target\"/><w:r><w:t>First.</w:t></w:r><w:bookmarkEnd w:id=\"0\"/>"
        "</w:p><w:p>" + paragraph + "</w:p>");
    const Parts before = unpack(source);
    const Parts after = typedAndSaved(source);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    QCOMPARE(whatOf(bodyParagraphs(document).value(0)).join(QString()), QStringLiteral("Typed First."));
    QCOMPARE(DocxEditor::drawingParagraphs(document),
             DocxEditor::drawingParagraphs(before.value(QStringLiteral("word/document.xml"))));
    if (!related)
        return;
    const QString rels = QStringLiteral("word/_rels/document.xml.rels");
    QCOMPARE(relationship(after.value(rels), QStringLiteral("rId20")),
             QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink "
                            "https://example.org/logo External"));
}

// Words typed at the end of a linked picture's paragraph stand after the
// link, which keeps the picture alone.
void TestDocxDrawingParagraphs::wordTypedBesideALinkedPictureStandsOutsideTheLink_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QStringList>("expected");

    const QByteArray link = "<w:hyperlink r:id=\"rId20\"><w:r>" + inlinePicture("rId9") + "</w:r></w:hyperlink>";
    QTest::newRow("picture alone in a link") << link << QStringList{"drawing in hyperlink", " End"};
    QTest::newRow("picture in a link after words")
        << "<w:r><w:t xml:space=\"preserve\">See </w:t></w:r>" + link
        << QStringList{"See ", "drawing in hyperlink", " End"};
}

void TestDocxDrawingParagraphs::wordTypedBesideALinkedPictureStandsOutsideTheLink()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QStringList, expected);
    const QString source = fixture(p("First.") + "<w:p>" + paragraph + "</w:p>");
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" End"));
    const QString saved = m_dir.filePath(QStringLiteral("saved%1.docx").arg(m_files));
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    const QList<QList<Item>> paragraphs = bodyParagraphs(after.value(QStringLiteral("word/document.xml")));
    QCOMPARE(paragraphs.size(), 2);
    QCOMPARE(whatOf(paragraphs.at(1)), expected);
    QCOMPARE(relationship(after.value(QStringLiteral("word/_rels/document.xml.rels")), QStringLiteral("rId20")),
             QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink "
                            "https://example.org/logo External"));
}

// A linked picture in a note, a header, a footer or a comment keeps its link
// and the link's relationship in that part's own relationships, whether the
// word is typed in the body or in the note itself; so does a link
// relationship of the part that nothing names.
void TestDocxDrawingParagraphs::linkedPictureInAStoryStaysLinked_data()
{
    QTest::addColumn<QString>("story");    // footnote, endnote, header, footer, comment
    QTest::addColumn<bool>("typedInStory"); // the word typed at the end of the story's paragraph

    for (const char *story : {"footnote", "endnote", "header", "footer", "comment"})
        QTest::newRow(qPrintable(QStringLiteral("%1, typed in the body").arg(QLatin1String(story))))
            << QString::fromLatin1(story) << false;
    QTest::newRow("footnote, typed in the note") << QStringLiteral("footnote") << true;
    QTest::newRow("endnote, typed in the note") << QStringLiteral("endnote") << true;
}

void TestDocxDrawingParagraphs::linkedPictureInAStoryStaysLinked()
{
    QFETCH(QString, story);
    QFETCH(bool, typedInStory);
    const QByteArray linked = "<w:hyperlink r:id=\"rId2\"><w:r>" + inlinePicture("rId1") + "</w:r></w:hyperlink>";
    const QByteArray words = "<w:r><w:t xml:space=\"preserve\">Look </w:t></w:r>";
    const QByteArray png = pngBytes(Qt::red);
    QByteArray body = p("First.");
    QString partName;
    QByteArray partXml;
    QByteArray mainRel;
    if (story == u"footnote" || story == u"endnote") {
        const QByteArray kind = story.toLatin1();
        const QByteArray reference = kind == "footnote" ? "footnoteReference" : "endnoteReference";
        const QByteArray ref = kind == "footnote" ? "footnoteRef" : "endnoteRef";
        body = "<w:p><w:r><w:t>Noted</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:"
               + reference + " w:id=\"1\"/></w:r></w:p>" + p("Last.");
        partName = QStringLiteral("word/%1s.xml").arg(story);
        partXml = part(kind + 's', "<w:" + kind + " w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r>"
                                   "</w:p></w:" + kind + "><w:" + kind + " w:type=\"continuationSeparator\" w:id=\"0\">"
                                   "<w:p><w:r><w:continuationSeparator/></w:r></w:p></w:" + kind + "><w:" + kind
                                   + " w:id=\"1\"><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:"
                                   + ref + "/></w:r>" + words + linked + "</w:p></w:" + kind + '>');
        mainRel = rel("rId4", kind == "footnote" ? "footnotes" : "endnotes", kind == "footnote" ? "footnotes.xml"
                                                                                              : "endnotes.xml");
    } else if (story == u"header" || story == u"footer") {
        const bool header = story == u"header";
        body += QByteArray("<w:sectPr><w:") + (header ? "headerReference" : "footerReference")
                + " w:type=\"default\" r:id=\"rId4\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
                  "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
                  "</w:sectPr>";
        partName = QStringLiteral("word/%1").arg(story) + QStringLiteral("1.xml");
        partXml = part(header ? "hdr" : "ftr", "<w:p>" + words + linked + "</w:p>");
        mainRel = rel("rId4", header ? "header" : "footer", header ? "header1.xml" : "footer1.xml");
    } else {
        body += "<w:p><w:commentRangeStart w:id=\"7\"/><w:r><w:t>commented</w:t></w:r><w:commentRangeEnd w:id=\"7\"/>"
                "<w:r><w:commentReference w:id=\"7\"/></w:r></w:p>";
        partName = QStringLiteral("word/comments.xml");
        partXml = part("comments", "<w:comment w:id=\"7\" w:author=\"A\" w:date=\"2024-01-02T03:04:00Z\"><w:p>" + words
                                       + linked + "</w:p></w:comment>");
        mainRel = rel("rId4", "comments", "comments.xml");
    }
    const QString relsName = QStringLiteral("word/_rels/%1.rels").arg(partName.mid(5));
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("story%1.docx").arg(++m_files)), body,
                                        {{partName, partXml}, {relsName, storyRels()},
                                         {QStringLiteral("word/media/image1.png"), png}},
                                        {mainRel});
    Editor editor(source);
    QVERIFY(editor.opened);
    if (typedInStory) {
        // The note stands after the body's two paragraphs, an endnote one
        // block further on.
        QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, story == u"footnote" ? 2 : 3));
        pressKey(editor.view.canvas, Qt::Key_End);
        typeText(editor.view.canvas, QStringLiteral(" Typed"));
    } else {
        pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
        typeText(editor.view.canvas, QStringLiteral("Typed "));
    }
    const QString saved = m_dir.filePath(QStringLiteral("story-saved%1.docx").arg(m_files));
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("Typed") != typedInStory);
    QVERIFY2(after.contains(partName), qPrintable(after.keys().join(u' ')));
    QCOMPARE(linksOfDrawings(after.value(partName), after.value(relsName)), QStringList{kStoryLink});
    QCOMPARE(relationship(after.value(relsName), QStringLiteral("rId3")),
             QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink "
                            "https://example.org/unused External"));
    if (typedInStory)
        QVERIFY(after.value(partName).contains("Typed"));
    else
        QCOMPARE(storyParagraphsWithDrawings(after.value(partName)), storyParagraphsWithDrawings(partXml));
    // The picture still names its part.
    QXmlStreamReader reader(after.value(partName));
    QString embed;
    while (!reader.atEnd() && embed.isEmpty()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"blip")
            embed = reader.attributes()
                        .value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                               QStringLiteral("embed"))
                        .toString();
    }
    const QStringList picture = relationship(after.value(relsName), embed).split(u' ');
    QCOMPARE(picture.value(0), QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"));
    QCOMPARE(after.value(QStringLiteral("word/") + picture.value(1)), png);
}

// The relationships of the main part that nothing in it names any more stay
// on an edited save where they still lead somewhere: outside the package,
// or to a part the save writes. One to a part the package no longer holds
// goes.
void TestDocxDrawingParagraphs::unusedRelationshipsStay_data()
{
    QTest::addColumn<QByteArray>("relationship"); // added to the fixture's, as rId30
    QTest::addColumn<bool>("kept");

    const QByteArray base = "<Relationship Id=\"rId30\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                            "2006/relationships/";
    QTest::newRow("outside link") << base + "hyperlink\" Target=\"https://example.org/unused\" TargetMode=\"External\"/>"
                                  << true;
    QTest::newRow("second link to an address a link uses")
        << base + "hyperlink\" Target=\"https://example.org/logo\" TargetMode=\"External\"/>" << true;
    QTest::newRow("outside picture") << base + "image\" Target=\"file:///C:/pictures/logo.png\" TargetMode=\"External\"/>"
                                     << true;
    QTest::newRow("second relationship to a picture written")
        << base + "image\" Target=\"media/image1.png\"/>" << true;
    QTest::newRow("part the package does not hold") << base + "image\" Target=\"media/missing.png\"/>" << false;
}

void TestDocxDrawingParagraphs::unusedRelationshipsStay()
{
    QFETCH(QByteArray, relationship);
    QFETCH(bool, kept);
    const QString path = m_dir.filePath(QStringLiteral("source%1.docx").arg(++m_files));
    // rId9 (the picture) and rId20 (the link around it) are used; rId30 is not.
    const QByteArray body = p("First.") + "<w:p><w:hyperlink r:id=\"rId20\"><w:r><w:t>Logo</w:t></w:r></w:hyperlink>"
                            "<w:r>" + inlinePicture("rId9") + "</w:r></w:p>";
    const QString source = writeFixture(path, body, {{QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)}},
                                        {rel("rId9", "image", "media/image1.png"),
                                         "<Relationship Id=\"rId20\" Type=\"http://schemas.openxmlformats.org/"
                                         "officeDocument/2006/relationships/hyperlink\" Target=\"https://example.org/"
                                         "logo\" TargetMode=\"External\"/>",
                                         relationship});
    const Parts after = typedAndSaved(source);
    const QByteArray rels = after.value(QStringLiteral("word/_rels/document.xml.rels"));
    const QString expected = ::relationship(DocxTest::rels({relationship}), QStringLiteral("rId30"));
    QCOMPARE(::relationship(rels, QStringLiteral("rId30")), kept ? expected : QString());
    // The used ones as read.
    QCOMPARE(::relationship(rels, QStringLiteral("rId20")),
             QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink "
                            "https://example.org/logo External"));
    QCOMPARE(::relationship(rels, QStringLiteral("rId9")),
             QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image "
                            "media/image1.png "));
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed"));
}

QTEST_MAIN(TestDocxDrawingParagraphs)
#include "tst_docxdrawingparagraphs.moc"
