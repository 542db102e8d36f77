// Shared reader helpers, docInfo.xml and the character formats embedded in
// kept markup.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "formats/hwpx/bxhwpxparser_p.h"

#include <QJsonDocument>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace brixo::Hwpx;

// Checks the reader's shared HWPX helpers by calling them directly on small values built in
// memory, with no package opened. Colours and image signatures are driven by tables: Qt Test runs
// the slot with the _data suffix first, then the slot of the same name once per row. The other
// slots build paragraphs, or a private parser object with its state set by hand, and check what
// the helper changed in place as well as what it returned. Much of the weight lies on refused
// input, where the result has to be empty or the data left as it was.
class TestHwpxHelpers : public QObject
{
    Q_OBJECT

private slots:
    void colors_data();
    void colors();
    void imageTypes_data();
    void imageTypes();
    void rawControls();
    void blankParagraphs();
    void charPrInjection();
    void documentInfo();
};

void TestHwpxHelpers::colors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("#FF0000") << QStringLiteral("#FF0000") << QColor(Qt::red);
    QTest::newRow("FF0000") << QStringLiteral("FF0000") << QColor(Qt::red);
    // Eight digits put the alpha pair first. The result must equal opaque red, 0xFFFF0000 from
    // rgba(), so the 80 is dropped and does not make the colour translucent. With FF as the pair,
    // the next row expects no colour at all.
    QTest::newRow("alpha 80") << QStringLiteral("#80FF0000") << QColor(Qt::red);
    QTest::newRow("alpha FF") << QStringLiteral("#FFFF0000") << QColor();
    QTest::newRow("none") << QStringLiteral("none") << QColor();
    QTest::newRow("empty") << QString() << QColor();
    QTest::newRow("name") << QStringLiteral("red") << QColor();
    QTest::newRow("#F00") << QStringLiteral("#F00") << QColor(Qt::red);
    // Has the length of the alpha form, so it is the digits that must be refused, not the length.
    QTest::newRow("bad digits") << QStringLiteral("#GG000000") << QColor();
}

void TestHwpxHelpers::colors()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    const QColor color = parseHwpxColor(text);
    // Validity is compared first because an invalid QColor still returns a number from rgba(),
    // which would say nothing about the parse.
    QCOMPARE(color.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(color.rgba(), expected.rgba());
}

void TestHwpxHelpers::imageTypes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mime");
    // The EMF signature sits at offset 40 and fills bytes 40 to 43. The "emf too short" row cuts
    // the data to 44 bytes, which still holds the whole signature, so a length of 44 must be
    // refused and 45 accepted.
    QByteArray emf(45, '\0');
    emf.replace(40, 4, " EMF");
    QTest::newRow("png") << QByteArray("\x89PNG\r\n") << QStringLiteral("image/png");
    QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF") << QStringLiteral("image/jpeg");
    QTest::newRow("gif") << QByteArray("GIF89a") << QStringLiteral("image/gif");
    QTest::newRow("bmp") << QByteArray("BM..") << QStringLiteral("image/bmp");
    QTest::newRow("emf") << emf << QStringLiteral("image/emf");
    QTest::newRow("emf too short") << emf.left(44) << QString();
    // The length is passed explicitly here and in the next row because the bytes contain NULs.
    // Without it QByteArray would stop at the first one, leaving a single byte of the next row's
    // header.
    QTest::newRow("placeable wmf") << QByteArray("\xD7\xCD\xC6\x9A\x00", 5) << QStringLiteral("image/wmf");
    QTest::newRow("wmf") << QByteArray("\x01\x00\x09\x00\x00", 5) << QStringLiteral("image/wmf");
    QTest::newRow("other") << QByteArray("hello") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestHwpxHelpers::imageTypes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mime);
    QCOMPARE(mimeTypeFromImageBytes(bytes), mime);
}

void TestHwpxHelpers::rawControls()
{
    BxParagraph paragraph;
    BxRun empty;
    // With no run in the paragraph there is nothing to attach the control to: the call returns
    // false and leaves the run passed in untouched.
    QVERIFY(!appendRawControl(paragraph, empty, QStringLiteral("hp:newNum"), {}));
    QVERIFY(empty.extras->extraXml.isEmpty());

    BxRun run;
    run.text = QStringLiteral("abc");
    paragraph.runs.append(run);
    // The control lands on the paragraph's last run, although another run is passed. Its position
    // is that run's text length, 3 for "abc". Of the four arguments, "=x" has no name and
    // "novalue" no equals sign, so both are left out, and the last one's value is escaped for XML.
    QVERIFY(appendRawControl(paragraph, empty, QStringLiteral("hp:newNum"),
                             {QStringLiteral("restart=1"), QStringLiteral("=x"),
                              QStringLiteral("novalue"), QStringLiteral("t=a<\"&")}));
    BxRun &target = paragraph.runs.last();
    QCOMPARE(target.extras->extraXmlAt, 3);
    QCOMPARE(target.extras->extraXml,
             QByteArray("<hp:ctrl><hp:newNum restart=\"1\" t=\"a&lt;&quot;&amp;\"/></hp:ctrl>"));

    target.text += QStringLiteral("de");
    // The text is now five characters long, yet the position stays at 3: a run has one position
    // for its extra markup, fixed by the first control. Later controls are joined on after a
    // newline.
    QVERIFY(appendRawControl(paragraph, target, QStringLiteral("hp:pageHiding"), {}));
    QCOMPARE(target.extras->extraXmlAt, 3);
    QVERIFY(target.extras->extraXml.endsWith("\n<hp:ctrl><hp:pageHiding/></hp:ctrl>"));
}

void TestHwpxHelpers::blankParagraphs()
{
    BxParagraph paragraph;
    QVERIFY(isBlankParagraph(paragraph));
    BxRun run;
    run.text = QStringLiteral("   ");
    paragraph.runs.append(run);
    // Spaces alone still count as blank. Each case below adds one thing that makes the paragraph
    // count as filled, and the link and change type are reset before the next so that it is tested
    // alone.
    QVERIFY(isBlankParagraph(paragraph));
    paragraph.runs[0].extras.ref().linkUrl = QStringLiteral("https://example.org");
    QVERIFY(!isBlankParagraph(paragraph));
    paragraph.runs[0].extras.ref().linkUrl.clear();
    paragraph.runs[0].extras.ref().changeType = 1;
    QVERIFY(!isBlankParagraph(paragraph));
    paragraph.runs[0].extras.ref().changeType = 0;
    paragraph.extras.ref().extraXml = "<x/>";
    QVERIFY(!isBlankParagraph(paragraph));
}

void TestHwpxHelpers::charPrInjection()
{
    BxHwpxParserPrivate parser;
    BxCharFormat bold;
    bold.bold = true;
    parser.charFormatsById.insert(3, bold);
    // The expected value is built the same way as the injected one: compact JSON in Base64, whose
    // alphabet has no quotes or angle brackets and so fits in an attribute unescaped.
    const QByteArray encoded =
        QJsonDocument(bold.toJson()).toJson(QJsonDocument::Compact).toBase64();

    QByteArray xml = "<a charPrIDRef=\"3\" x=\"1\"/><b charPrIDRef=\"3\"/>";
    // The new attribute goes straight after the reference, ahead of x, and both elements naming
    // format 3 receive it.
    parser.injectCharPrAttributes(xml);
    QCOMPARE(xml, "<a charPrIDRef=\"3\" bxCharPr=\"" + encoded + "\" x=\"1\"/><b charPrIDRef=\"3\" bxCharPr=\""
                      + encoded + "\"/>");

    // An id missing from the map, an id that is not a number, and a value with no closing quote
    // must leave the bytes alone. The loop takes copies because the call edits its argument.
    for (QByteArray unchanged : {QByteArray("<a charPrIDRef=\"4\"/>"),
                                 QByteArray("<a charPrIDRef=\"three\"/>"),
                                 QByteArray("<a charPrIDRef=\"3/>")}) {
        const QByteArray before = unchanged;
        parser.injectCharPrAttributes(unchanged);
        QCOMPARE(unchanged, before);
    }
}

void TestHwpxHelpers::documentInfo()
{
    BxHwpxParserPrivate parser;
    {
        BxDocument document;
        BxDocumentMetadata metadata = document.metadata();
        metadata.author = QStringLiteral("old author");
        metadata.applyFontWeightToBold = true;
        metadata.trackChangeFlags = 56;
        document.setMetadata(metadata);

        QXmlStreamReader reader(QByteArray("<docInfo xmlns:bx=\"urn:x\"><bx:meta><bx:title>제목</bx:title>"
                                           "</bx:meta></docInfo>"));
        // Elements are matched despite the bx prefix and the wrapping element. Fields that come
        // from docInfo are replaced, so the old author is emptied although the XML names none,
        // while the two settings that do not come from it survive.
        QVERIFY(parser.parseDocInfo(reader, document));
        const BxDocumentMetadata &m = document.metadata();
        QCOMPARE(m.title, QStringLiteral("제목"));
        QVERIFY(m.author.isEmpty());
        QVERIFY(m.keywords.isEmpty());
        QVERIFY(!m.created.isValid());
        QVERIFY(m.applyFontWeightToBold);
        QCOMPARE(m.trackChangeFlags, 56);
    }
    {
        BxDocument document;
        QXmlStreamReader reader(QByteArray(
            "<docInfo><author>Kim</author><subject>S</subject><description>D</description>"
            "<keywords>k1, k2</keywords><language>ko-KR</language>"
            "<createdDate>2024-03-01T10:20:30Z</createdDate><modifiedDate>yesterday</modifiedDate>"
            "<title>first</title><title>second</title>"
            "<keywords><b>bad</b></keywords><language>never</language></docInfo>"));
        // The element nested in the second keywords makes the parse fail, but what was read before
        // it stays: keywords keep "k1, k2", and the language after it is not reached. The
        // unreadable modified date does not stop the parse, since the titles after it are read and
        // the later one wins.
        QVERIFY(!parser.parseDocInfo(reader, document));
        const BxDocumentMetadata &m = document.metadata();
        QCOMPARE(m.author, QStringLiteral("Kim"));
        QCOMPARE(m.subject, QStringLiteral("S"));
        QCOMPARE(m.description, QStringLiteral("D"));
        QCOMPARE(m.keywords, QStringLiteral("k1, k2"));
        QCOMPARE(m.language, QStringLiteral("ko-KR"));
        QCOMPARE(m.created, QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::UTC));
        QVERIFY(!m.modified.isValid());
        QCOMPARE(m.title, QStringLiteral("second"));
    }
}

QTEST_GUILESS_MAIN(TestHwpxHelpers)
#include "tst_hwpxhelpers.moc"
