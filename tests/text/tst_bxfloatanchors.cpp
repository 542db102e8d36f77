// A floating picture comes back from the editor's text with the anchoring it
// was read with: what its place is measured from (page, column, paragraph,
// margin, character, on each axis), its placement and the position markup
// of its file. Typing elsewhere changes none of it; a picture the user
// moved keeps what its place is measured from.

#include "formats/docx/docxtestutil.h"

#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "package/bxzip.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxmodelfromtext.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using namespace brixo::Doc;

namespace {

// A picture of 120 x 40 pt, as Hancom writes one, with the position given.
QByteArray hwpxPicture(const QByteArray &pos)
{
    // The row's string is spliced in as raw attribute text behind two fixed attributes, so a row
    // must hold well-formed attributes and must not state either of those two again.
    return BxHwpxFixture::floatingPictureFixture("pic1", "allowOverlap=\"0\" holdAnchorAndSO=\"0\" " + pos);
}

// A picture Word anchors with the position given (wp:positionH and
// wp:positionV), wrapped square.
QByteArray wordPicture(const QByteArray &position)
{
    // Lengths are in EMU, 12700 to the point: 1524000 x 508000 is 120 x 40 pt, the size of the
    // HWPX picture. The position goes between wp:simplePos and wp:extent because the anchor's
    // children have a fixed order. The blip's rId9 has to match the relationship that readFixture
    // writes.
    return "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
           "relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
           "<wp:simplePos x=\"0\" y=\"0\"/>"
           + position
           + "<wp:extent cx=\"1524000\" cy=\"508000\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
             "<wp:wrapSquare wrapText=\"bothSides\"/><wp:docPr id=\"5\" name=\"Picture 1\"/>"
             "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
             "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"Picture 1\"/><pic:cNvPicPr/></pic:nvPicPr>"
             "<pic:blipFill><a:blip r:embed=\"rId9\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
             "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1524000\" cy=\"508000\"/></a:xfrm>"
             "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
             "</a:graphic></wp:anchor></w:drawing></w:r>";
}

// The document read from a small file of the format with "Before." and
// "After." around a paragraph that holds only the picture.
std::optional<BxDocument> readFixture(const QString &format, const QByteArray &position, QTemporaryDir &dir)
{
    // Any format name other than "hwpx" falls through to the Word package below, so a misspelt row
    // would be read as DOCX.
    if (format == QLatin1String("hwpx")) {
        using namespace BxHwpxFixture;
        // The file name matters outside this function: untouchedFloatComesBackAsRead opens
        // float.hwpx in the same directory again to compare the saved position with it.
        const QString path = dir.filePath(QStringLiteral("float.hwpx"));
        const QByteArray body = fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Before.</hp:t></hp:run>", 1)
                                + fixtureParagraph("<hp:run charPrIDRef=\"0\">" + hwpxPicture(position)
                                                       + "</hp:run>",
                                                   2)
                                + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After.</hp:t></hp:run>", 3);
        // The image is packed under "pic1", the name hwpxPicture refers to. A file that cannot be
        // packed gives no document, which the callers check before they use the result.
        if (!packFixture(path, {fixtureSection(body)}, {{QStringLiteral("pic1"), pngBytes(Qt::red)}}))
            return std::nullopt;
        brixo::Hwpx::BxHwpxParser parser;
        return parser.open(path);
    }
    using namespace DocxTest;
    // The package holds just what the picture needs: content types with a png default, the
    // relationship to the document part, and rId9 leading from the document to the image bytes.
    Package package;
    package.write(QStringLiteral("[Content_Types].xml"),
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                  "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Default Extension=\"png\" ContentType=\"image/png\"/><Override PartName=\"/word/document.xml\" "
                  "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                  "</Types>");
    package.write(QStringLiteral("_rels/.rels"),
                  rels({"<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/officeDocument\" Target=\"word/document.xml\"/>"}));
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels({rel("rId9", "image", "media/image1.png")}));
    package.write(QStringLiteral("word/media/image1.png"), pngBytes(Qt::red));
    package.body(p("Before.") + "<w:p>" + wordPicture(position) + "</w:p>" + p("After."));
    return package.read();
}

// Gives null for no picture and also for two, so a float that came back duplicated fails the
// callers' check just like a lost one. It looks at the top-level blocks of the first section. The
// pointer belongs to the document, which must outlive it.
const BxImage *onlyPicture(const BxDocument &document)
{
    const BxImage *found = nullptr;
    for (const auto &block : document.section(0)->blocks) {
        if (block && block->type() == BxBlockType::Image) {
            if (found)
                return nullptr;
            found = static_cast<const BxImage *>(block.get());
        }
    }
    return found;
}

// The attributes of the first hp:pos of a picture in an HWPX section.
QMap<QString, QString> picturePosition(const QByteArray &section)
{
    // The lazy match runs from the first hp:pic to the nearest hp:pos behind it and captures that
    // tag's attributes. The dot has to match line breaks too, since the markup between the two
    // tags may span lines.
    static const QRegularExpression pos(QStringLiteral("<hp:pic\\b.*?<hp:pos\\s([^>]*?)/?>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression attribute(QStringLiteral("([\\w:]+)=\"([^\"]*)\""));
    // A QMap is ordered by key, so two positions compare equal whatever order their attributes
    // were written in.
    QMap<QString, QString> out;
    const QRegularExpressionMatch m = pos.match(QString::fromUtf8(section));
    // Without a match the captured text is empty, the loop does not run and the map stays empty.
    for (auto it = attribute.globalMatch(m.captured(1)); it.hasNext();) {
        const QRegularExpressionMatch a = it.next();
        out.insert(a.captured(1), a.captured(2));
    }
    return out;
}

// An archive that cannot be read and one without this part both give an empty array, for which
// picturePosition returns an empty map.
QByteArray hwpxSection(const QString &path)
{
    QHash<QString, QByteArray> parts;
    if (!brixo::Doc::extractZipToMemory(path, &parts))
        return QByteArray();
    return parts.value(QStringLiteral("Contents/section0.xml"));
}

} // namespace

// Qt Test calls each slot once for every row of the _data slot of the same name, so each row reads
// its own file into its own temporary directory.
class TestFloatAnchors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void untouchedFloatComesBackAsRead_data();
    void untouchedFloatComesBackAsRead();
    void movedFloatKeepsItsReference_data();
    void movedFloatKeepsItsReference();
};

void TestFloatAnchors::untouchedFloatComesBackAsRead_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("position");

    // HWPX: horzRelTo may name the paper, the page, the column or the
    // paragraph; vertRelTo the paper, the page or the paragraph.
    QTest::newRow("hwpx column, paragraph") << "hwpx"
                                            << QByteArray("vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" "
                                                          "horzAlign=\"LEFT\" vertOffset=\"1000\" horzOffset=\"2000\"");
    // With CENTER or RIGHT the offset across is 0 and the alignment alone sets the place. These
    // rows would fail if the text kept just a computed coordinate in place of the alignment.
    QTest::newRow("hwpx centred in the column") << "hwpx"
                                                << QByteArray("vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" "
                                                              "vertAlign=\"TOP\" horzAlign=\"CENTER\" "
                                                              "vertOffset=\"0\" horzOffset=\"0\"");
    QTest::newRow("hwpx right of the paragraph") << "hwpx"
                                                 << QByteArray("vertRelTo=\"PARA\" horzRelTo=\"PARA\" "
                                                               "vertAlign=\"TOP\" horzAlign=\"RIGHT\" "
                                                               "vertOffset=\"500\" horzOffset=\"0\"");
    QTest::newRow("hwpx page, column") << "hwpx"
                                       << QByteArray("vertRelTo=\"PAGE\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" "
                                                     "horzAlign=\"LEFT\" vertOffset=\"3000\" horzOffset=\"1500\"");
    QTest::newRow("hwpx paper") << "hwpx"
                                << QByteArray("vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" vertAlign=\"TOP\" "
                                              "horzAlign=\"LEFT\" vertOffset=\"15000\" horzOffset=\"9000\"");
    // Word: positionH relative to the column, margin, character or page,
    // positionV to the page, paragraph, line or margin.
    QTest::newRow("docx centred in the column, page")
        << "docx"
        << QByteArray("<wp:positionH relativeFrom=\"column\"><wp:align>center</wp:align></wp:positionH>"
                      "<wp:positionV relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset></wp:positionV>");
    // In points the offsets are 457200 / 12700 = 36 across and 228600 / 12700 = 18 down. The rows
    // below change one axis or both to an alignment or another reference.
    QTest::newRow("docx column, paragraph")
        << "docx"
        << QByteArray("<wp:positionH relativeFrom=\"column\"><wp:posOffset>457200</wp:posOffset></wp:positionH>"
                      "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>228600</wp:posOffset></wp:positionV>");
    QTest::newRow("docx right of the column")
        << "docx"
        << QByteArray("<wp:positionH relativeFrom=\"column\"><wp:align>right</wp:align></wp:positionH>"
                      "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>");
    QTest::newRow("docx margin, line")
        << "docx"
        << QByteArray("<wp:positionH relativeFrom=\"margin\"><wp:posOffset>127000</wp:posOffset></wp:positionH>"
                      "<wp:positionV relativeFrom=\"line\"><wp:posOffset>63500</wp:posOffset></wp:positionV>");
    QTest::newRow("docx character, paragraph")
        << "docx"
        << QByteArray("<wp:positionH relativeFrom=\"character\"><wp:posOffset>63500</wp:posOffset></wp:positionH>"
                      "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>");
}

// Typed at the start of the document, away from the picture: the picture
// comes back from the text with every placement value it was read with,
// and an HWPX save writes its position as the file had it.
void TestFloatAnchors::untouchedFloatComesBackAsRead()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, position);

    QTemporaryDir dir;
    const std::optional<BxDocument> read = readFixture(format, position, dir);
    QVERIFY(read);
    const BxImage *was = onlyPicture(*read);
    QVERIFY(was);
    // The comparisons below say something about a float only if the reader gave the picture a
    // placement other than 0.
    QVERIFY(was->placement != 0);

    auto doc = buildExtendedDocument(*read);
    // The builder must have made exactly one float of the picture; movedFloatKeepsItsReference
    // also relies on this when it indexes the first one.
    QCOMPARE(doc->floats.size(), 1);
    // A new cursor stands at position 0, so the text goes into the first paragraph. The picture's
    // paragraph is not edited, but everything behind the cursor moves by six characters, which the
    // float's anchoring has to survive.
    QTextCursor cursor(doc.get());
    cursor.insertText(QStringLiteral("Typed "));
    const BxDocument back = modelFromExtendedDocument(*doc);
    const BxImage *now = onlyPicture(back);
    QVERIFY(now);
    // Both the values read from the markup and the kept raw markup are compared, because either
    // could be lost while the other still looks right.
    QCOMPARE(now->placement, was->placement);
    QCOMPARE(now->anchorRelation, was->anchorRelation);
    QCOMPARE(now->hasPosition, was->hasPosition);
    QCOMPARE(now->position, was->position);
    QCOMPARE(now->placementRaw, was->placementRaw);
    QCOMPARE(now->posRaw, was->posRaw);
    QCOMPARE(now->extras->extraXml, was->extras->extraXml);

    // The DOCX rows end with the model comparison; the HWPX rows go on to a written file.
    if (format == QLatin1String("hwpx")) {
        const QString path = dir.filePath(QStringLiteral("typed.hwpx"));
        brixo::Hwpx::BxHwpxWriter writer;
        QVERIFY2(writer.write(back, path), qPrintable(writer.lastError()));
        // The expected side is read from the fixture file itself and not from the row, so the
        // attributes that hwpxPicture adds are compared too.
        QCOMPARE(picturePosition(hwpxSection(path)), picturePosition(hwpxSection(dir.filePath(QStringLiteral("float.hwpx")))));
    }
}

// Both rows measure across from the column and down from the paragraph, yet the expected relation
// is 1 for HWPX and 2 for DOCX: the number depends on the format as well as on the reference.
void TestFloatAnchors::movedFloatKeepsItsReference_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("position");
    QTest::addColumn<int>("relation");

    QTest::newRow("hwpx column, paragraph") << "hwpx"
                                            << QByteArray("vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" "
                                                          "horzAlign=\"LEFT\" vertOffset=\"1000\" horzOffset=\"2000\"")
                                            << 1;
    QTest::newRow("docx column, paragraph")
        << "docx"
        << QByteArray("<wp:positionH relativeFrom=\"column\"><wp:posOffset>457200</wp:posOffset></wp:positionH>"
                      "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>228600</wp:posOffset></wp:positionV>")
        << 2;
}

// The user moves the picture 30 pt right and 12 pt down within its
// paragraph: its new place is measured from what the file measured it from.
void TestFloatAnchors::movedFloatKeepsItsReference()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, position);
    QFETCH(int, relation);

    QTemporaryDir dir;
    const std::optional<BxDocument> read = readFixture(format, position, dir);
    QVERIFY(read);
    const BxImage *was = onlyPicture(*read);
    QVERIFY(was);
    // Checked before the move as well, so that a reader that got the relation wrong is not
    // mistaken for a move that changed it.
    QCOMPARE(was->anchorRelation, relation);

    auto doc = buildExtendedDocument(*read);
    QCOMPARE(doc->floats.size(), 1);
    // The float is moved by changing its coordinates directly, in points, with no edit of the
    // text.
    doc->floats[0].x += 30;
    doc->floats[0].y += 12;
    const BxDocument back = modelFromExtendedDocument(*doc);
    const BxImage *now = onlyPicture(back);
    QVERIFY(now);
    QCOMPARE(now->anchorRelation, relation);
    // The move must arrive as a pure difference. In the HWPX row 20 across and 10 down become 50
    // and 22; a position converted to another reference would differ by that reference's distance
    // as well.
    QCOMPARE(now->position, was->position + QPointF(30, 12));

    if (format == QLatin1String("hwpx")) {
        // Written with the file's own references and the new offsets in
        // hundredths of a point: 2000 + 3000 across, 1000 + 1200 down.
        const QString path = dir.filePath(QStringLiteral("moved.hwpx"));
        brixo::Hwpx::BxHwpxWriter writer;
        QVERIFY2(writer.write(back, path), qPrintable(writer.lastError()));
        const QMap<QString, QString> pos = picturePosition(hwpxSection(path));
        QCOMPARE(pos.value(QStringLiteral("horzRelTo")), QStringLiteral("COLUMN"));
        QCOMPARE(pos.value(QStringLiteral("vertRelTo")), QStringLiteral("PARA"));
        QCOMPARE(pos.value(QStringLiteral("horzOffset")), QStringLiteral("5000"));
        QCOMPARE(pos.value(QStringLiteral("vertOffset")), QStringLiteral("2200"));
    }
}

// The class is declared in this source file, so the moc output for its Q_OBJECT has to be included
// below.
QTEST_MAIN(TestFloatAnchors)
#include "tst_bxfloatanchors.moc"
