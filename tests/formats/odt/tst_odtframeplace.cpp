// Pictures the user set off their line, moved or cropped, written as ODF
// places and cuts a frame, so that LibreOffice shows them where and as our
// window does; and read back from there.

#include "bxpng.h"
#include "bxzipparts.h"
#include "odttestutil.h"

#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"
#include "package/bxzip.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace brixo::Doc;
using brixo::Odt::BxOdtWriter;

namespace {

// Writes pictures that were moved or cropped through the ODT writer and checks both the XML that
// comes out and the model the parser reads back from it. The writing tests build a document, save
// it, unzip content.xml and flatten its first frame and that frame's graphic style into one map,
// which they compare with expected names and values. The reading tests go the other way, from
// hand-made parts laid out in a directory or a ZIP. Data slots supply the rows, so a case is added
// there and not in the test body.
const QString kDraw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");

// A PNG of `pixels` that states `dotsPerMeter` in its pHYs chunk.
QByteArray png(const QSize &pixels, int dotsPerMeter)
{
    return pngBytes(Qt::darkCyan, pixels, dotsPerMeter);
}

// The first frame of content.xml, its attributes and those of the graphic
// style it names ("style:" and "fo:" prefixed), as prefix:name = value.
QMap<QString, QString> firstFrame(const QByteArray &content)
{
    // A parse error or a content.xml with no frame leaves this empty, and the comparisons of the
    // caller then fail on empty values. The keys are built from the prefix as written, while the
    // elements are matched by namespace, so the tests count on the usual draw, svg and style
    // prefixes.
    QMap<QString, QString> found;
    QHash<QString, QXmlStreamAttributes> styles;
    QString style;
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Only the latest style name is remembered, which is enough because the graphic properties
        // stand inside the style they belong to. The automatic styles come before the body in
        // content.xml, so every style a frame can name there has been gathered when the frame is
        // met.
        if (reader.namespaceUri() == kStyle && reader.name() == u"style")
            style = reader.attributes().value(kStyle, QStringLiteral("name")).toString();
        else if (reader.namespaceUri() == kStyle && reader.name() == u"graphic-properties")
            styles.insert(style, reader.attributes());
        if (reader.namespaceUri() != kDraw || reader.name() != u"frame")
            continue;
        for (const QXmlStreamAttribute &a : reader.attributes())
            found.insert(a.prefix().toString() + QLatin1Char(':') + a.name().toString(), a.value().toString());
        // The word "style " in front keeps these keys apart from the frame's own attributes, so a
        // wrap found in the style cannot pass for one put on the frame. A style name that was not
        // gathered gives an empty attribute list and so adds no key.
        for (const QXmlStreamAttribute &a : styles.value(found.value(QStringLiteral("draw:style-name"))))
            found.insert(QStringLiteral("style ") + a.prefix().toString() + QLatin1Char(':') + a.name().toString(),
                         a.value().toString());
        break;
    }
    return found;
}

// The four lengths of an fo:clip "rect(top, right, bottom, left)" in points.
QList<double> clipPoints(const QString &clip)
{
    QList<double> points;
    // Takes off the five characters of "rect(" and the closing bracket: "rect(0pt, 75pt, 0pt,
    // 0pt)" leaves four lengths split at the commas. For an absent clip the inside is empty, its
    // single empty side has no "pt", and the result is an empty list, which the caller's check for
    // four sides reports.
    QString inside = clip.mid(5, clip.size() - 6);
    for (QString side : inside.split(QLatin1Char(','))) {
        side = side.trimmed();
        if (!side.endsWith(u"pt"))
            return {};
        points << side.chopped(2).toDouble();
    }
    return points;
}

} // namespace

// QtTest runs the private slots one by one, and calls a slot ending in _data first to fill the
// rows for the slot of the same name. The two names must therefore stay in step when one is
// renamed.
class TestOdtFramePlace : public QObject
{
    Q_OBJECT

private slots:
    void placedPictureIsAnOdfFrame_data();
    void placedPictureIsAnOdfFrame();
    void croppedPictureIsClipped_data();
    void croppedPictureIsClipped();
    void libreOfficeClipIsRead_data();
    void libreOfficeClipIsRead();
    void untouchedClippedFrameStaysAsRead();
    void framesOfEarlierSavesStillRead();
};

// A picture as the window leaves it after the user chose its wrap or
// dragged it: on the page at a place, or floating beside its paragraph.
// Expected attributes are ODF 1.3's (text:anchor-type 19.757, svg:x/y
// 19.573/19.579, style:wrap 20.393, positions and relations 20.290-20.297).
void TestOdtFramePlace::placedPictureIsAnOdfFrame_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<int>("anchorRelation");
    QTest::addColumn<QPointF>("position");
    // Only the attributes listed in a row are looked at, so a row states what must be there and
    // says nothing of others the writer adds. The "style " entries are those firstFrame takes from
    // the graphic style.
    QTest::addColumn<QStringList>("expected"); // name=value

    QTest::newRow("moved on the page")
        << 3 << 0 << QPointF(100, 200.5)
        << QStringList{"text:anchor-type=page", "svg:x=100.00pt", "svg:y=200.50pt",
                       "style style:wrap=run-through", "style style:horizontal-pos=from-left",
                       "style style:horizontal-rel=page", "style style:vertical-pos=from-top",
                       "style style:vertical-rel=page"};
    // The wrap names the side the words run on, the opposite of the picture's side: a picture
    // floating left has its words at the right. Here the offsets count from the page content and
    // from the paragraph, not from the page as in the row above.
    QTest::newRow("float left, moved")
        << 1 << 1 << QPointF(30, 12)
        << QStringList{"text:anchor-type=paragraph", "svg:x=30.00pt", "svg:y=12.00pt",
                       "style style:wrap=right", "style style:horizontal-pos=from-left",
                       "style style:horizontal-rel=page-content", "style style:vertical-pos=from-top",
                       "style style:vertical-rel=paragraph"};
    // With no sideways offset the picture is placed by the word "right" in horizontal-pos, so no
    // svg:x is expected; the 4 pt down still needs from-top and an svg:y.
    QTest::newRow("float right")
        << 2 << 1 << QPointF(0, 4)
        << QStringList{"text:anchor-type=paragraph", "svg:y=4.00pt", "style style:wrap=left",
                       "style style:horizontal-pos=right", "style style:vertical-pos=from-top",
                       "style style:vertical-rel=paragraph"};
}

// Goes the whole way round for each row: model, file, XML, and back to a model whose placement,
// position and relation must equal what was set. Checking the XML as well matters, since a writer
// and parser that agreed on a wrong attribute would pass the way round alone.
void TestOdtFramePlace::placedPictureIsAnOdfFrame()
{
    QFETCH(int, placement);
    QFETCH(int, anchorRelation);
    QFETCH(QPointF, position);
    QFETCH(QStringList, expected);

    BxDocument document;
    BxSection *section = document.addSection();
    auto image = std::make_unique<BxImage>();
    image->data = png(QSize(40, 20), 3780);
    image->mimeType = QStringLiteral("image/png");
    image->width = 60;
    image->height = 30;
    image->placement = placement;
    image->hasPosition = true;
    image->anchorRelation = anchorRelation;
    image->position = position;
    section->addBlock(std::move(image));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("placed.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    const QMap<QString, QString> frame = firstFrame(parts.value(QStringLiteral("content.xml")));
    // Each entry is cut at its first equals sign, the name before it and all the rest after it:
    // "svg:x=100.00pt" is looked up as svg:x and compared with 100.00pt. A name absent from the
    // map yields an empty string and fails.
    for (const QString &entry : expected)
        QCOMPARE(frame.value(entry.section(QLatin1Char('='), 0, 0)), entry.section(QLatin1Char('='), 1));
    // The place is said once, as ODF says it.
    QVERIFY(!frame.contains(QStringLiteral("bx:abs-x")));
    QVERIFY(!frame.contains(QStringLiteral("bx:abs-y")));
    QCOMPARE(frame.value(QStringLiteral("svg:width")), QStringLiteral("60.00pt"));

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    // The kind is checked before the cast below, which tests nothing itself: on another kind of
    // block the members read through it would be meaningless.
    QCOMPARE(read->section(0)->blockAt(0)->type(), BxBlockType::Image);
    const auto *back = static_cast<const BxImage *>(read->section(0)->blockAt(0));
    QCOMPARE(int(back->placement), placement);
    QVERIFY(back->hasPosition);
    QCOMPARE(back->position, position);
    QCOMPARE(back->anchorRelation, anchorRelation);
    QVERIFY(back->alignRaw.isEmpty());
}

// A crop is the frame's fo:clip (ODF 1.3, 20.193): the distances cut from
// the top, right, bottom and left of the picture at its own size, its
// pixels at the resolution it states: 200 x 100 pixels at 96 dpi are
// 150 x 75 pt, 300 x 150 pixels at 300 dpi are 72 x 36 pt.
void TestOdtFramePlace::croppedPictureIsClipped_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("dotsPerMeter");
    QTest::addColumn<int>("placement");
    QTest::addColumn<QList<double>>("crop");  // left, top, right, bottom
    QTest::addColumn<QList<double>>("clip");  // top, right, bottom, left in pt
    QTest::addColumn<QString>("anchor");

    // The crop is listed left first, the clip top first. Of 150 x 75 pt, 0.25 from the top is
    // 18.75, 0.2 from the right is 30, nothing goes from the bottom and 0.1 from the left is 15.
    QTest::newRow("in the line, 96 dpi") << QSize(200, 100) << 3780 << 0 << QList<double>{0.1, 0.25, 0.2, 0}
                                         << QList<double>{18.75, 30, 0, 15} << "as-char";
    // At 300 dpi the picture is 72 x 36 pt, so half from the left is 36 and half from the bottom
    // is 18. A writer that took each pixel as 1/96 inch would give 112.5 and 56.25 here.
    QTest::newRow("in the line, 300 dpi") << QSize(300, 150) << 11811 << 0 << QList<double>{0.5, 0, 0, 0.5}
                                          << QList<double>{0, 0, 18, 36} << "as-char";
    QTest::newRow("floating") << QSize(200, 100) << 3780 << 1 << QList<double>{0, 0, 0.5, 0}
                              << QList<double>{0, 75, 0, 0} << "paragraph";
}

void TestOdtFramePlace::croppedPictureIsClipped()
{
    QFETCH(QSize, pixels);
    QFETCH(int, dotsPerMeter);
    QFETCH(int, placement);
    QFETCH(QList<double>, crop);
    QFETCH(QList<double>, clip);
    QFETCH(QString, anchor);

    BxDocument document;
    auto image = std::make_unique<BxImage>();
    image->data = png(pixels, dotsPerMeter);
    image->mimeType = QStringLiteral("image/png");
    // The shown size differs from the picture's own size on purpose of the check: a clip worked
    // out from the 40 pt height would give 10 pt for a quarter off the top where 18.75 pt is
    // expected.
    image->width = 80;
    image->height = 40;
    image->placement = placement;
    image->hasPosition = placement != 0;
    image->cropLeft = crop.at(0);
    image->cropTop = crop.at(1);
    image->cropRight = crop.at(2);
    image->cropBottom = crop.at(3);
    document.addSection()->addBlock(std::move(image));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cropped.odt"));
    QVERIFY(BxOdtWriter().write(document, path));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    const QMap<QString, QString> frame = firstFrame(parts.value(QStringLiteral("content.xml")));
    QCOMPARE(frame.value(QStringLiteral("text:anchor-type")), anchor);
    QVERIFY(!frame.contains(QStringLiteral("bx:crop")));
    const QList<double> written = clipPoints(frame.value(QStringLiteral("style fo:clip")));
    QCOMPARE(written.size(), 4);
    // The PNG states whole dots per metre, and 3780 of them are 96.012 dpi, so 100 pixels are
    // 74.99 pt and not quite 75. The tolerance takes in that difference.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::abs(written.at(i) - clip.at(i)) < 0.01,
                 qPrintable(frame.value(QStringLiteral("style fo:clip"))));

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(path);
    QVERIFY2(read, qPrintable(parser.lastError()));
    const auto *back = static_cast<const BxImage *>(read->section(0)->blockAt(0));
    QCOMPARE(back->type(), BxBlockType::Image);
    const QList<double> readBack{back->cropLeft, back->cropTop, back->cropRight, back->cropBottom};
    // This is much stricter than the check of the lengths above. A clip rounded to two decimals
    // can be off by 0.005 pt, about 3e-5 of a 150 pt width, so the fractions come back this close
    // only if the lengths carry more digits.
    for (int i = 0; i < 4; ++i)
        QVERIFY(std::abs(readBack.at(i) - crop.at(i)) < 1e-9);
}

// A picture LibreOffice cropped is read cut as its frame's style says.
void TestOdtFramePlace::libreOfficeClipIsRead_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QList<double>>("crop"); // left, top, right, bottom

    // 200 x 100 pixels at 96 dpi: 5.2917 x 2.6458 cm.
    QTest::newRow("right half, cm") << "rect(0cm, 2.6458cm, 0cm, 0cm)" << QList<double>{0, 0, 0.5, 0};
    // The picture is 52.917 x 26.458 mm, so 6.6146 mm from the top and 13.2292 mm from the left
    // are a quarter each. The clip states the left last, the crop states it first.
    QTest::newRow("top and left, mm") << "rect(6.6146mm, 0mm, 0mm, 13.2292mm)"
                                      << QList<double>{0.25, 0.25, 0, 0};
    QTest::newRow("nothing cut") << "rect(0cm, 0cm, 0cm, 0cm)" << QList<double>{0, 0, 0, 0};
    // Cutting 3 cm from both sides takes 6 cm from a picture 5.29 cm wide and would leave nothing
    // to show, so the reader is expected to drop the crop altogether.
    QTest::newRow("all cut away") << "rect(0cm, 3cm, 0cm, 3cm)" << QList<double>{0, 0, 0, 0};
}

void TestOdtFramePlace::libreOfficeClipIsRead()
{
    QFETCH(QString, clip);
    QFETCH(QList<double>, crop);
    QTemporaryDir dir;
    const QMap<QString, QByteArray> parts{
        {QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text")},
        {QStringLiteral("META-INF/manifest.xml"), OdtTest::manifest()},
        {QStringLiteral("Pictures/a.png"), png(QSize(200, 100), 3780)},
        {QStringLiteral("content.xml"),
         OdtTest::content(QStringLiteral("<text:p>x<draw:frame draw:style-name=\"fr1\" text:anchor-type=\"as-char\" "
                                         "svg:width=\"2cm\" svg:height=\"2cm\"><draw:image "
                                         "xlink:href=\"Pictures/a.png\"/></draw:frame></text:p>"),
                          QStringLiteral("<style:style style:name=\"fr1\" style:family=\"graphic\">"
                                         "<style:graphic-properties fo:clip=\"%1\"/></style:style>")
                              .arg(clip))}};
    QVERIFY(OdtTest::writeParts(dir.path(), parts));
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.parseFromDir(dir.path());
    QVERIFY(read);
    // The frame stands in a paragraph after an "x", so the picture's block index is not taken for
    // granted. The loop stops at the first picture, and null after it means that none was read.
    const BxImage *image = nullptr;
    for (int i = 0; i < read->section(0)->blockCount() && !image; ++i) {
        if (read->section(0)->blockAt(i)->type() == BxBlockType::Image)
            image = static_cast<const BxImage *>(read->section(0)->blockAt(i));
    }
    QVERIFY(image);
    const QList<double> readBack{image->cropLeft, image->cropTop, image->cropRight, image->cropBottom};
    // The clips above are rounded to four decimals: 2.6458 cm of 5.2910 cm is 0.50006, not 0.5,
    // which the limit of 1e-4 lets through.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::abs(readBack.at(i) - crop.at(i)) < 1e-4, qPrintable(QString::number(readBack.at(i))));
}

// Typed beside, a picture LibreOffice cropped keeps its frame and style as
// read: no style of ours comes in for it.
void TestOdtFramePlace::untouchedClippedFrameStaysAsRead()
{
    QTemporaryDir dir;
    const QString frame = QStringLiteral(
        "<draw:frame draw:style-name=\"fr1\" draw:name=\"Image1\" text:anchor-type=\"as-char\" "
        "svg:width=\"2cm\" svg:height=\"2cm\" draw:z-index=\"0\"><draw:image xlink:href=\"Pictures/a.png\" "
        "xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>");
    const QString style = QStringLiteral("<style:style style:name=\"fr1\" style:family=\"graphic\">"
                                         "<style:graphic-properties fo:clip=\"rect(0cm, 2.6458cm, 0cm, 0cm)\"/>"
                                         "</style:style>");
    const QMap<QString, QByteArray> parts{
        {QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text")},
        {QStringLiteral("META-INF/manifest.xml"), OdtTest::manifest()},
        {QStringLiteral("Pictures/a.png"), png(QSize(200, 100), 3780)},
        {QStringLiteral("content.xml"), OdtTest::content("<text:p>words " + frame + "</text:p>", style)}};
    QVERIFY(OdtTest::writeParts(dir.path(), parts));
    const QString source = dir.filePath(QStringLiteral("source.odt"));
    // zipParts wants a hash while the parts were listed in a map, hence the copy from one range to
    // the other.
    QVERIFY(zipParts(QHash<QString, QByteArray>(parts.cbegin(), parts.cend()), source));
    brixo::Odt::BxOdtParser parser;
    std::optional<BxDocument> doc = parser.open(source);
    QVERIFY(doc);
    auto *paragraph = static_cast<BxParagraph *>(doc->section(0)->blockAt(0));
    QCOMPARE(paragraph->type(), BxBlockType::Paragraph);
    // The change is made straight in the model, in the words before the frame, so the picture
    // itself stays as read; the next line then marks the document as modified by hand.
    paragraph->runs.first().text.prepend(QStringLiteral("typed "));
    doc->setModified(true);
    const QString saved = dir.filePath(QStringLiteral("saved.odt"));
    QVERIFY(BxOdtWriter().write(*doc, saved));
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(saved, &written));
    const QMap<QString, QString> attributes = firstFrame(written.value(QStringLiteral("content.xml")));
    QCOMPARE(attributes.value(QStringLiteral("draw:style-name")), QStringLiteral("fr1"));
    QCOMPARE(attributes.value(QStringLiteral("draw:name")), QStringLiteral("Image1"));
    QCOMPARE(attributes.value(QStringLiteral("style fo:clip")), QStringLiteral("rect(0cm, 2.6458cm, 0cm, 0cm)"));
    // The source has one graphic style, fr1. A second one in the saved text would be a style the
    // writer made for a picture nobody touched.
    QCOMPARE(written.value(QStringLiteral("content.xml")).count("style:family=\"graphic\""), 1);
}

// Files we saved before placed and cut pictures in our own attributes.
void TestOdtFramePlace::framesOfEarlierSavesStillRead()
{
    QTemporaryDir dir;
    const QMap<QString, QByteArray> parts{
        {QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text")},
        {QStringLiteral("META-INF/manifest.xml"), OdtTest::manifest()},
        {QStringLiteral("Pictures/a.png"), png(QSize(20, 10), 3780)},
        {QStringLiteral("content.xml"),
         OdtTest::content(QStringLiteral(
             "<text:p><draw:frame text:anchor-type=\"as-char\" svg:width=\"60.00pt\" svg:height=\"30.00pt\" "
             "bx:placement=\"anchor\" bx:abs-x=\"12.50\" bx:abs-y=\"6.00\" bx:crop=\"0.1 0 0.2 0\">"
             "<draw:image xlink:href=\"Pictures/a.png\"/></draw:frame></text:p>"))}};
    QVERIFY(OdtTest::writeParts(dir.path(), parts));
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> read = parser.parseFromDir(dir.path());
    QVERIFY(read);
    const BxImage *image = nullptr;
    for (int i = 0; i < read->section(0)->blockCount() && !image; ++i) {
        if (read->section(0)->blockAt(i)->type() == BxBlockType::Image)
            image = static_cast<const BxImage *>(read->section(0)->blockAt(i));
    }
    QVERIFY(image);
    // The frame says as-char, yet bx:placement="anchor" gives placement 3: our own attribute wins
    // over the ODF one beside it. The four numbers of bx:crop go left, top, right, bottom, so the
    // first is cropLeft and the third cropRight.
    QCOMPARE(int(image->placement), 3);
    QVERIFY(image->hasPosition);
    QCOMPARE(image->position, QPointF(12.5, 6));
    QCOMPARE(image->cropLeft, 0.1);
    QCOMPARE(image->cropRight, 0.2);
}

// The guiless main starts a QCoreApplication, so the test runs without a display. The moc file is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestOdtFramePlace)
#include "tst_odtframeplace.moc"
