/*
 * Exercises the helpers that read and rewrite the XML parts of document packages, along with the
 * style name, path, number and JSON helpers beside them. Most tests come in pairs under Qt Test:
 * the slot ending in _data fills a table of inputs and expected results, and its partner runs once
 * for each row and compares exactly. The rewriting tests feed a helper a freshly written part
 * together with the source it came from and expect the source's form around the new content. The
 * comparison tests call their helper with both argument orders, because the answer must not depend
 * on which side is which. Tests share only constants and small builders, so none relies on another
 * having run first.
 */
#include "package/bxjsontext.h"
#include "package/bxopcparts.h"
#include "package/bxpackagepath.h"
#include "package/bxrawxml.h"
#include "package/bxsourcebytes.h"
#include "package/bxstylenamemap.h"
#include "package/bxvaluetext.h"
#include "package/bxxmlcapture.h"
#include "package/bxxmlwrite.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxstyle.h"

#include <QTest>

#include <cmath>
#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace brixo::Doc;

namespace {

// Advances to the first start element with the given local name.
bool seek(QXmlStreamReader &reader, const QString &localName)
{
    // atEnd() also turns true after a parse error, so malformed input ends the loop instead of
    // spinning. The reader advances before it looks, so an element it already stands on is passed
    // over.
    while (!reader.atEnd()) {
        reader.readNext();
        // The local name is compared without its prefix: "p" finds hp:p, w:p and text:p alike.
        if (reader.isStartElement() && reader.name() == localName)
            return true;
    }
    // Reached at the end of the input and on a parse error alike; callers wrap the call in
    // QVERIFY, which ends the test there.
    return false;
}

// The caller owns the paragraph and hands it on to a section's blocks or header. Only the style
// name is set, since that is what the style tests look at.
std::unique_ptr<BxParagraph> paragraphStyled(const QString &style)
{
    auto p = std::make_unique<BxParagraph>();
    p->styleName = style;
    return p;
}

} // namespace

// Qt Test finds the private slots through moc, runs them in the order declared and pairs each with
// its _data slot by name. A slot with a misspelt pair would run without its table, and its QFETCH
// would fail.
class TestBxPackageHelpers : public QObject
{
    Q_OBJECT

private slots:
    void capture_data();
    void capture();
    void captureLeavesReaderOnEndTag();
    void captureOutsideStartElement();
    void captureStopsAtParseError();
    void captureWritesQuotesAsLibreOffice();

    void styleMapTables();
    void styleLookup_data();
    void styleLookup();
    void applyToDocument();

    void pathInsideFolder_data();
    void pathInsideFolder();
    void partTarget_data();
    void partTarget();
    void valueText();
    void jsonText_data();
    void jsonText();
    void decimalNumbers_data();
    void decimalNumbers();
    void measures_data();
    void measures();

    void safeText_data();
    void safeText();

    void sourceProlog_data();
    void sourceProlog();
    void sourceRootOrder_data();
    void sourceRootOrder();
    void sourceRootNamespaces_data();
    void sourceRootNamespaces();

    void declarationsInScope_data();
    void declarationsInScope();
    void keptFragmentInPart();

    void sameRelationships_data();
    void sameRelationships();
    void sameContentTypes_data();
    void sameContentTypes();
    void sameElements_data();
    void sameElements();
    void sourceBytesKept_data();
    void sourceBytesKept();
};

// Each row gives a document, the local name of the element to capture and the exact bytes wanted.
void TestBxPackageHelpers::capture_data()
{
    // The column types have to match the QFETCH types in capture(). A bare literal streamed into a
    // row is stored as a QString, so byte columns need the explicit QByteArray.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QByteArray>("expected");

    // hp is declared on the root, outside the captured element, and hp:id needs it, so the
    // declaration moves onto hp:p. An element's own prefix does not bring one: in the next row w:d
    // comes out without xmlns:w.
    QTest::newRow("prefixes kept, an attribute's prefix declared")
        << QByteArray("<hs:sec xmlns:hs=\"urn:s\" xmlns:hp=\"urn:p\"><hp:p hp:id=\"0\" paraPrIDRef=\"3\">"
                      "<hp:run charPrIDRef=\"7\"><hp:t>본문</hp:t></hp:run></hp:p></hs:sec>")
        << "p"
        << QByteArray("<hp:p xmlns:hp=\"urn:p\" hp:id=\"0\" paraPrIDRef=\"3\"><hp:run charPrIDRef=\"7\">"
                      "<hp:t>본문</hp:t></hp:run></hp:p>");
    // Word declares the namespaces of a drawing on its own elements.
    QTest::newRow("declarations inside the subtree kept")
        << QByteArray("<w:r xmlns:w=\"urn:w\"><w:d><a:g xmlns:a=\"urn:a\"><d:x xmlns:d=\"urn:d\" d:k=\"1\"/>"
                      "</a:g></w:d></w:r>")
        << "d"
        << QByteArray("<w:d><a:g xmlns:a=\"urn:a\"><d:x xmlns:d=\"urn:d\" d:k=\"1\"/></a:g></w:d>");
    // Captured again from a file it was written into, the markup reads the
    // same: the declarations stand before the attributes.
    QTest::newRow("capture of a capture is the same")
        << QByteArray("<r xmlns:w14=\"urn:w14\"><i xmlns:w14=\"urn:w14\" a=\"1\" w14:id=\"2\"><j w14:k=\"3\"/></i></r>")
        << "i" << QByteArray("<i xmlns:w14=\"urn:w14\" a=\"1\" w14:id=\"2\"><j w14:k=\"3\"/></i>");
    // XML itself binds the xml prefix, so no declaration is added for it. The blanks around the
    // text stay as well.
    QTest::newRow("xml prefix stays")
        << QByteArray("<r><t xml:space=\"preserve\"> a </t></r>") << "t"
        << QByteArray("<t xml:space=\"preserve\"> a </t>");
    // The reader hands CDATA over as plain characters, so its angle brackets come back as &lt; and
    // &gt; and the section markers are gone. The content is the same, the bytes are not.
    QTest::newRow("text escaped, CDATA as text")
        << QByteArray("<r><t a=\"x&amp;y&quot;\">a &lt; b &amp; c &gt; 'd'<![CDATA[<raw>]]></t></r>") << "t"
        << QByteArray("<t a=\"x&amp;y&quot;\">a &lt; b &amp; c &gt; 'd'&lt;raw&gt;</t>");
    // Hancom and Word leave quotes bare in text; a carriage return given
    // as a reference stays one.
    QTest::newRow("quotes in text bare")
        << QByteArray("<r><t a=\"q&quot;\">say \"hi\", it's &quot;me&quot;</t></r>") << "t"
        << QByteArray("<t a=\"q&quot;\">say \"hi\", it's \"me\"</t>");
    // Written bare, a carriage return would be turned into a line feed by the next parser, so it
    // has to go out as &#13;. The line feed after it needs no reference.
    QTest::newRow("carriage return reference")
        << QByteArray("<r><t>a&#13;\nb</t></r>") << "t" << QByteArray("<t>a&#13;\nb</t>");
    // These are neither elements nor text, so a capture that handled only those two kinds of token
    // would lose them silently.
    QTest::newRow("comments and processing instructions")
        << QByteArray("<r><c><!-- kept --><?app some data?>x</c></r>") << "c"
        << QByteArray("<c><!-- kept --><?app some data?>x</c>");
    // The DTD is external and not loaded, so the reader reports an unresolved reference, which is
    // written back by name instead of being dropped.
    QTest::newRow("entity reference")
        << QByteArray("<!DOCTYPE r SYSTEM \"r.dtd\"><r><c>a&ext;b</c></r>") << "c"
        << QByteArray("<c>a&ext;b</c>");
    // Declared in the document's own DTD, the entity is replaced by the reader before the capture
    // sees it. The fragment can then stand without that DTD.
    QTest::newRow("internal entity expanded")
        << QByteArray("<!DOCTYPE r [<!ENTITY co \"Hancom\">]><r><c>&co;</c></r>") << "c"
        << QByteArray("<c>Hancom</c>");
    // The reader does not tell <x></x> from <x/>, so both spellings come out in the short form.
    QTest::newRow("empty element self-closing")
        << QByteArray("<r><ctrl><colPr a=\"1\"></colPr><b/></ctrl></r>") << "ctrl"
        << QByteArray("<ctrl><colPr a=\"1\"/><b/></ctrl>");
    // The short form applies to the outermost element too, and the sibling f stays out of the
    // result.
    QTest::newRow("captured element itself empty")
        << QByteArray("<r><e k=\"v\"></e><f/></r>") << "e" << QByteArray("<e k=\"v\"/>");
    // The search stops at the outermost p. Ending at the first end tag named p would stop inside
    // it, at the innermost element, so the end has to be found by depth.
    QTest::newRow("nested elements of the same name")
        << QByteArray("<r><p><p><p/>in</p>tail</p><p>next</p></r>") << "p"
        << QByteArray("<p><p><p/>in</p>tail</p>");
}

// Beyond the bytes, each row checks where the reader is left, which the callers' own read loops
// depend on.
void TestBxPackageHelpers::capture()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, element);
    QFETCH(QByteArray, expected);

    QXmlStreamReader reader(xml);
    QVERIFY(seek(reader, element));
    // Needs the reader on a start element; it reads on through the matching end tag.
    QCOMPARE(captureXmlSubtree(reader), expected);
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    // Together with the name check this pins the reader to the end tag of the captured element,
    // not to the token after it.
    QVERIFY(reader.isEndElement());
    QCOMPARE(reader.name().toString(), element);
}

// Shows what that position is good for: a caller goes on reading siblings as if it had handled the
// element itself.
void TestBxPackageHelpers::captureLeavesReaderOnEndTag()
{
    QXmlStreamReader reader(QByteArray("<r><keep><x/></keep><after>1</after></r>"));
    QVERIFY(seek(reader, "keep"));
    QCOMPARE(captureXmlSubtree(reader), QByteArray("<keep><x/></keep>"));
    // A single step has to reach the sibling. Had the capture read one token too far, this would
    // land on the text 1 and after would be missed.
    reader.readNext();
    QVERIFY(reader.isStartElement());
    QCOMPARE(reader.name().toString(), QStringLiteral("after"));
}

// Away from a start element there is nothing to capture: the result is empty and the reader does
// not move, so a mistaken call costs the caller no input.
void TestBxPackageHelpers::captureOutsideStartElement()
{
    QXmlStreamReader reader(QByteArray("<r>text<e/></r>"));
    QVERIFY(seek(reader, "r"));
    // Steps from the start tag of r onto its text, a token the capture has to turn down.
    reader.readNext();
    QVERIFY(reader.isCharacters());
    QCOMPARE(captureXmlSubtree(reader), QByteArray());
    // Still the same token with the same text, so nothing was consumed.
    QVERIFY(reader.isCharacters());
    QCOMPARE(reader.text().toString(), QStringLiteral("text"));
}

// LibreOffice writes quotes and apostrophes in text as references; so does
// a capture of its markup.
void TestBxPackageHelpers::captureWritesQuotesAsLibreOffice()
{
    // The input mixes references with bare quotes. The parser resolves both to the same
    // characters, so the capture cannot tell them apart and escapes them all: "so" was bare and
    // comes out with &quot; too.
    QXmlStreamReader reader(QByteArray("<r xmlns:text=\"urn:t\"><text:p a=\"x\">printf(&quot;hi&quot;); It&apos;s \"so\"</text:p></r>"));
    QVERIFY(seek(reader, "p"));
    QCOMPARE(captureXmlSubtree(reader, BxTextQuotes::Escaped),
             QByteArray("<text:p a=\"x\">printf(&quot;hi&quot;); It&apos;s &quot;so&quot;</text:p>"));
}

// On an error the capture returns what it had gathered, without closing the open elements, so the
// bytes alone do not reveal the failure. A caller has to ask the reader's hasError() before using
// them.
void TestBxPackageHelpers::captureStopsAtParseError()
{
    // The end tag </c> does not match the open b, so parsing fails after the text has been
    // delivered.
    QXmlStreamReader reader(QByteArray("<r><a><b>text</c></a></r>"));
    QVERIFY(seek(reader, "a"));
    const QByteArray partial = captureXmlSubtree(reader);
    QCOMPARE(partial, QByteArray("<a><b>text"));
    QVERIFY(reader.hasError());

    // Cut input ends without the closing tags as well.
    QXmlStreamReader cut(QByteArray("<r><a><b>te"));
    QVERIFY(seek(cut, "a"));
    // Only the beginning is compared. How much of the cut text the reader delivers before it gives
    // up is left open, down to the closing bracket of b.
    QVERIFY(captureXmlSubtree(cut).startsWith("<a><b"));
    QVERIFY(cut.hasError());
}

// Checks the two tables against each other. Two Hangul names share the Word name TOC Heading, so
// the reverse table has one entry fewer: 23 against 22.
void TestBxPackageHelpers::styleMapTables()
{
    const BxStyleNameMap map;
    QCOMPARE(map.hwpToWord().size(), 23);
    QCOMPARE(map.wordToHwp().size(), 22);
    // Of the two names that lead to TOC Heading, this is the one the way back picks.
    QCOMPARE(map.wordToHwp().value("TOC Heading"), QStringLiteral("차례 제목"));
    QCOMPARE(map.hwpToWord().value(QStringLiteral("차례 1")), QStringLiteral("TOC Heading"));
    // Every other pair reads the same both ways.
    for (auto it = map.hwpToWord().cbegin(); it != map.hwpToWord().cend(); ++it) {
        // 차례 1 is left out because its way back ends at 차례 제목; the other 22 names must return to
        // themselves.
        if (it.key() != QStringLiteral("차례 1"))
            QCOMPARE(map.wordToHwp().value(it.value()), it.key());
    }
}

// Names found in the table are translated, and anything else comes back unchanged.
void TestBxPackageHelpers::styleLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("outline") << QStringLiteral("개요 3") << QStringLiteral("Heading 3");
    // Two digits make sure that level 10 is matched as a whole and not as level 1 with a 0 behind
    // it.
    QTest::newRow("outline 10") << QStringLiteral("개요 10") << QStringLiteral("Heading 10");
    QTest::newRow("body") << QStringLiteral("바탕글") << QStringLiteral("Normal");
    QTest::newRow("subtitle") << QStringLiteral("부제목") << QStringLiteral("Subtitle");
    // A name that is already a Word name is not a key here, so it passes through and a second
    // lookup does no harm.
    QTest::newRow("english passes") << QStringLiteral("Heading 3") << QStringLiteral("Heading 3");
    // The match is exact: the trailing blank is not trimmed, so this counts as an unknown name and
    // keeps its blank.
    QTest::newRow("trailing blank") << QStringLiteral("바탕글 ") << QStringLiteral("바탕글 ");
    QTest::newRow("unknown") << QStringLiteral("내 스타일") << QStringLiteral("내 스타일");
    QTest::newRow("empty") << QString() << QString();
}

void TestBxPackageHelpers::styleLookup()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // Static, so the tables are built once for all the rows; lookup is const and leaves nothing
    // behind for the next one.
    static const BxStyleNameMap map;
    QCOMPARE(map.lookup(name), expected);
}

// The second argument gives the direction: false turns Word names into Hangul names, true goes the
// other way. Each block uses a document of its own, because the call changes it in place.
void TestBxPackageHelpers::applyToDocument()
{
    const BxStyleNameMap map;
    {
        BxDocument doc;
        BxSection *section = doc.addSection();
        section->addBlock(paragraphStyled("TOC Heading"));
        section->addBlock(paragraphStyled("Normal"));
        section->addBlock(paragraphStyled("Custom"));
        // A header paragraph with a mapped name, there to show below that only the blocks of a
        // section are renamed.
        section->header.push_back(paragraphStyled("Normal"));
        doc.addSection()->addBlock(paragraphStyled("Heading 2"));
        // A new document does not count as having a default style; the call below changes that.
        QVERIFY(!doc.hasDefaultStyle());

        map.applyToDocument(doc, false);
        section = doc.section(0);
        QCOMPARE(section->blockAt(0)->styleName, QStringLiteral("차례 제목"));
        QCOMPARE(section->blockAt(1)->styleName, QStringLiteral("바탕글"));
        QCOMPARE(section->blockAt(2)->styleName, QStringLiteral("Custom"));
        // Still Normal, while the block of the same name became 바탕글.
        QCOMPARE(section->header.front()->styleName, QStringLiteral("Normal"));
        // A second section is renamed too, so the walk does not stop after the first.
        QCOMPARE(doc.section(1)->blockAt(0)->styleName, QStringLiteral("개요 2"));
        QCOMPARE(doc.defaultStyle().name, QStringLiteral("바탕글"));
        QVERIFY(doc.hasDefaultStyle());
    }
    {
        // The other direction, with a default style whose name is in neither table.
        BxDocument doc;
        BxStyle style = doc.defaultStyle();
        style.name = QStringLiteral("Unmapped");
        BxSection *section = doc.addSection();
        section->addBlock(paragraphStyled(QStringLiteral("차례 1")));
        // Both this name and 차례 1 above turn into TOC Heading. Going there and back therefore
        // cannot restore 차례 1.
        section->addBlock(paragraphStyled(QStringLiteral("차례 제목")));
        // Already a Word name, so nothing is found for it in this direction.
        section->addBlock(paragraphStyled(QStringLiteral("Normal")));
        doc.defaultStyle() = style;
        // Assigning through the reference that defaultStyle() returns does not mark the style as
        // present.
        QVERIFY(!doc.hasDefaultStyle());

        map.applyToDocument(doc, true);
        QCOMPARE(section->blockAt(0)->styleName, QStringLiteral("TOC Heading"));
        QCOMPARE(section->blockAt(1)->styleName, QStringLiteral("TOC Heading"));
        QCOMPARE(section->blockAt(2)->styleName, QStringLiteral("Normal"));
        QCOMPARE(doc.defaultStyle().name, QStringLiteral("Unmapped"));
        QVERIFY(doc.hasDefaultStyle()); // stored back although unchanged
    }
}

// Rows give a folder, a path and whether the path lies strictly inside, with the remainder wanted
// if it does.
void TestBxPackageHelpers::pathInsideFolder_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QString>("relative");

    QTest::newRow("entry") << "/pkg" << "/pkg/Contents/a.xml" << true << "Contents/a.xml";
    // A slash at the end of the folder must not shift the cut: the remainder is a.xml, neither
    // /a.xml nor .xml.
    QTest::newRow("root with slash") << "/pkg/" << "/pkg/a.xml" << true << "a.xml";
    // The folder is not inside itself; accepting it would yield an empty relative path that names
    // no entry.
    QTest::newRow("the folder itself") << "/pkg" << "/pkg/" << false << QString();
    // /pkg2 begins with the same characters as /pkg, so comparing prefixes is not enough: the
    // match has to end at a separator.
    QTest::newRow("sibling sharing the prefix") << "/pkg" << "/pkg2/a.xml" << false << QString();
    QTest::newRow("parent") << "/pkg" << "/a.xml" << false << QString();
    // An empty folder contains nothing. Read as an empty prefix it would match any path.
    QTest::newRow("no root") << "" << "/a.xml" << false << QString();
#ifndef Q_OS_WIN
    // Left out on Windows, where file names are usually matched without regard to case.
    QTest::newRow("other case") << "/pkg" << "/PKG/a.xml" << false << QString();
#endif
}

// An empty optional means outside, so the relative column counts only for rows marked inside.
void TestBxPackageHelpers::pathInsideFolder()
{
    QFETCH(QString, root);
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QFETCH(QString, relative);

    const std::optional<QString> found = relativePathInside(root, path);
    QCOMPARE(found.has_value(), inside);
    if (found)
        QCOMPARE(*found, relative);
    // These two checks use no column and simply repeat for each row. An empty path must stay
    // empty, so that it cannot turn into the working folder.
    QCOMPARE(cleanAbsolutePath(QString()), QString());
    QCOMPARE(cleanAbsolutePath(QStringLiteral("/pkg/x/../a.xml")), QStringLiteral("/pkg/a.xml"));
}

// The source is the name of the part holding the reference, and a target is taken relative to that
// part's folder. Results are names from the package root without a leading slash.
void TestBxPackageHelpers::partTarget_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("resolved"); // empty: refused

    QTest::newRow("beside the part") << "word/document.xml" << "header1.xml" << "word/header1.xml";
    QTest::newRow("below the folder") << "word/document.xml" << "media/a.png" << "word/media/a.png";
    // A leading slash starts at the package root, so the word folder of the source is not added
    // again.
    QTest::newRow("from the root") << "word/document.xml" << "/word/fontTable.xml" << "word/fontTable.xml";
    // From word/ one step up reaches the root, and the rest goes down into customXml.
    QTest::newRow("up and down") << "word/document.xml" << "../customXml/item1.xml" << "customXml/item1.xml";
    // An empty source stands for the package itself, whose targets start at the root.
    QTest::newRow("root part") << "" << "word/document.xml" << "word/document.xml";
    QTest::newRow("dot segments") << "word/document.xml" << "./media/../media/a.png" << "word/media/a.png";
    // Escapes are decoded, because the result is the part's plain name and not a URI.
    QTest::newRow("percent escape") << "word/document.xml" << "media/a%20b.png" << "word/media/a b.png";
    QTest::newRow("backslashes") << "word/document.xml" << "media\\a.png" << "word/media/a.png";
    // The first step up leaves word/ and reaches the root, the second would leave the package, so
    // the target is refused instead of being cut back to the root.
    QTest::newRow("climbs out") << "word/document.xml" << "../../etc/passwd" << QString();
    QTest::newRow("climbs out from root") << "word/document.xml" << "/../a.xml" << QString();
    // %2e is an escaped dot. Only when escapes are decoded before the steps are counted does this
    // come out as the same climb as ../../a.xml.
    QTest::newRow("escaped climb") << "word/document.xml" << "%2e%2e/%2e%2e/a.xml" << QString();
    QTest::newRow("web address") << "word/document.xml" << "http://example.com/a.png" << QString();
    // A drive letter makes the target a path on the machine, not a part of the package.
    QTest::newRow("drive") << "word/document.xml" << "C:/a.png" << QString();
    QTest::newRow("empty") << "word/document.xml" << "" << QString();
}

void TestBxPackageHelpers::partTarget()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, resolved);

    const std::optional<QString> found = resolvePartTarget(source, target);
    // An empty expected name stands for a refusal, so no row can ask for a result that is present
    // but empty.
    QCOMPARE(found.has_value(), !resolved.isEmpty());
    if (found)
        QCOMPARE(*found, resolved);
}

void TestBxPackageHelpers::valueText()
{
    QCOMPARE(decimalInt(u"42"), 42);
    // The whole text has to be a number; the digits in front of the x are not taken on their own.
    QCOMPARE(decimalInt(u"12x"), 0);
    // Too large for a 32-bit int, whose limit is 2147483647. The result is 0, neither wrapped nor
    // held at the limit.
    QCOMPARE(decimalInt(u"99999999999"), 0);
    QCOMPARE(decimalNumber(u"1.5"), 1.5);
    // Qt's own text to double conversion accepts inf, so infinity has to be turned away separately
    // or it would spread through later arithmetic.
    QCOMPARE(decimalNumber(u"inf"), 0.0);
    // Negative zero keeps its sign, as the general reader gives it.
    QVERIFY(std::signbit(decimalNumber(u"-0")));
    // The type comes from the leading bytes alone. This sample is shorter than PNG's full
    // eight-byte signature and is still recognised.
    QCOMPARE(mimeTypeFromImageBytes(QByteArray("\x89PNG\r\n")), QStringLiteral("image/png"));
    // Unknown content yields an empty text, with no generic type put in its place.
    QCOMPARE(mimeTypeFromImageBytes(QByteArray("nothing")), QString());
}

// An object of texts is the text QJsonDocument writes for it: keys in order,
// the last value of a key given twice, every character escaped alike. Each
// row gives its pieces as "key=value" texts; a value that is not UTF-8
// comes as bytes.
void TestBxPackageHelpers::jsonText_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QStringList() << QByteArray();
    // The values hold equals signs of their own; only the first one in a piece separates key from
    // value.
    QTest::newRow("markup") << QStringList{QStringLiteral("secPr=id=\"\" textDirection=\"HORIZONTAL\""),
                                           QStringLiteral("grid=<hp:grid lineGrid=\"0\" charGrid=\"0\"/>")}
                            << QByteArray();
    // endNotePr is given b and later d, so d must remain, once. Zone sorts before the other keys
    // because capitals have lower codes than small letters.
    QTest::newRow("keys out of order, one given again")
        << QStringList{QStringLiteral("visibility=a"), QStringLiteral("endNotePr=b"), QStringLiteral("margin=c"),
                       QStringLiteral("endNotePr=d"), QStringLiteral("Zone=e"), QStringLiteral("empty=")}
        << QByteArray();
    // Covers the characters with short escapes next to those without. The value ends in a zero
    // character, so its length has to be carried along and not found by looking for a terminator.
    QTest::newRow("controls and escapes")
        << QStringList{QStringLiteral("k=a\\b\"c\td\ne\rf") + QChar(0x08) + QChar(0x0c) + QChar(0x01)
                       + QChar(0x1f) + QChar(0x7f) + QChar(0)}
        << QByteArray();
    // A Hangul key, a line separator, a noncharacter and an emoji that takes two QChars: whether
    // each is escaped or written as it is must match Qt's choice.
    QTest::newRow("other scripts")
        << QStringList{QStringLiteral("k=") + QString::fromUtf8("각주 모양 \xe2\x80\xa8 \xef\xbf\xbf \xf0\x9f\x98\x80"),
                       QString::fromUtf8("키=값")}
        << QByteArray();
    // The wanted bytes are computed by Qt for the same value, so the row asks only for agreement
    // on how a lone surrogate is written.
    QTest::newRow("surrogates without their pair")
        << QStringList{QStringLiteral("k=a") + QChar(0xd800) + QLatin1Char('b') + QChar(0xdfff)} << QByteArray();
    // A byte UTF-8 does not use, then two sequences cut short. The characters after them must
    // survive, and the backslash and quote at the end must still be escaped.
    QTest::newRow("bytes that are not UTF-8") << QStringList() << QByteArray("a\xff\xc3(b\xe2\x82\\\"");
}

// Builds the same object twice, once with the helper and once with QJsonObject, and compares the
// final bytes. Qt's output is the reference, so the table needs no expected column.
void TestBxPackageHelpers::jsonText()
{
    QFETCH(QStringList, pieces);
    QFETCH(QByteArray, bytes);
    BxJsonTextObject object;
    QJsonObject expected;
    for (const QString &piece : pieces) {
        const qsizetype equals = piece.indexOf(u'=');
        const QString key = piece.left(equals);
        const QString value = piece.mid(equals + 1);
        // Inserted piece by piece in row order, so sorting and replacing repeated keys are the
        // object's own work.
        object.insert(key, value);
        expected.insert(key, value);
        // The same value as UTF-8 under a key of its own.
        object.insert(key + QStringLiteral(" bytes"), value.toUtf8());
        // QJsonObject takes only texts, so the reference side decodes the bytes first, replacing
        // whatever is not valid UTF-8.
        expected.insert(key + QStringLiteral(" bytes"), QString::fromUtf8(value.toUtf8()));
    }
    // Only the last row fills this column; empty means the row has no raw value.
    if (!bytes.isEmpty()) {
        object.insert(QStringLiteral("bytes"), bytes);
        expected.insert(QStringLiteral("bytes"), QString::fromUtf8(bytes));
    }
    QCOMPARE(object.toCompactJson(), QJsonDocument(expected).toJson(QJsonDocument::Compact));
}

// Whole numbers, signs and leading zeros as any decimal reader takes them;
// what is not wholly a number reads as 0.
void TestBxPackageHelpers::decimalNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << QStringLiteral("1000") << 1000.0;
    QTest::newRow("negative") << QStringLiteral("-850") << -850.0;
    QTest::newRow("plus sign") << QStringLiteral("+7") << 7.0;
    QTest::newRow("leading zeros") << QStringLiteral("007") << 7.0;
    // A double holds whole numbers exactly up to 2^53, about 9.007e15, so any fifteen digits still
    // come out without rounding.
    QTest::newRow("fifteen digits") << QStringLiteral("999999999999999") << 999999999999999.0;
    // Beyond the range of a signed 64-bit integer, so adding up the digits in one would overflow.
    // The nearest double is wanted.
    QTest::newRow("twenty digits") << QStringLiteral("12345678901234567890") << 12345678901234567890.0;
    QTest::newRow("exponent") << QStringLiteral("1e3") << 1000.0;
    // Blanks around a number are accepted here, whereas measurePoints refuses one in front of the
    // unit.
    QTest::newRow("spaces around") << QStringLiteral(" 12 ") << 12.0;
    QTest::newRow("trailing letter") << QStringLiteral("12a") << 0.0;
    // A sign without a digit is not a number, so code that reads the sign first has to check that
    // a digit follows.
    QTest::newRow("sign alone") << QStringLiteral("-") << 0.0;
    QTest::newRow("plus alone") << QStringLiteral("+") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
}

void TestBxPackageHelpers::decimalNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a small relative difference, but none at all where 0 is expected, so
    // the refused texts must give exactly 0.
    QCOMPARE(decimalNumber(text), value);
}

// Lengths with the units ISO/IEC 29500 allows (1in = 72pt = 2.54cm =
// 25.4mm, 1pc = 1pi = 12pt), counted units and percentages.
void TestBxPackageHelpers::measures_data()
{
    QTest::addColumn<QString>("text");
    // How many counted units make one point when the text names no unit: 20 for twips, 2 for
    // half-points, 8 for eighths.
    QTest::addColumn<double>("unitsPerPoint");
    QTest::addColumn<double>("points");
    // A stated unit wins over the divisor: 8pt is 8 points, although the column says 2.
    QTest::newRow("points") << QStringLiteral("8pt") << 2.0 << 8.0;
    // 1.5 inches are 1.5 * 72 = 108 points, and the sign carries over.
    QTest::newRow("inches, negative") << QStringLiteral("-1.5in") << 20.0 << -108.0;
    QTest::newRow("centimetres, plus") << QStringLiteral("+2.54cm") << 20.0 << 72.0;
    // 12.7 / 25.4 is half an inch, hence 36 points.
    QTest::newRow("millimetres") << QStringLiteral("12.7mm") << 20.0 << 36.0;
    QTest::newRow("pica pc") << QStringLiteral("1pc") << 20.0 << 12.0;
    QTest::newRow("pica pi") << QStringLiteral("2pi") << 8.0 << 24.0;
    // No unit, so the count is divided: 160 / 20 = 8.
    QTest::newRow("twips") << QStringLiteral("160") << 20.0 << 8.0;
    QTest::newRow("half-points") << QStringLiteral("16") << 2.0 << 8.0;
    // The sign survives the division as well: -4 / 8 = -0.5.
    QTest::newRow("eighths") << QStringLiteral("-4") << 8.0 << -0.5;
    // Not lengths: read as counted units, which they are not either.
    QTest::newRow("unit alone") << QStringLiteral("pt") << 20.0 << 0.0;
    // Digits are required on both sides of a decimal point, so this text and the next one are
    // refused even though a general number reader would take the numbers in them.
    QTest::newRow("no digit after the point") << QStringLiteral("1.pt") << 20.0 << 0.0;
    QTest::newRow("no digit before the point") << QStringLiteral(".5pt") << 20.0 << 0.0;
    // decimalNumber reads 1e3 as 1000, but a length may not use an exponent.
    QTest::newRow("exponent") << QStringLiteral("1e3pt") << 20.0 << 0.0;
    QTest::newRow("space before the unit") << QStringLiteral("1 pt") << 20.0 << 0.0;
    QTest::newRow("unit in capitals") << QStringLiteral("1PT") << 20.0 << 0.0;
    QTest::newRow("unknown unit") << QStringLiteral("1px") << 20.0 << 0.0;
    // Well formed, yet over seven million million points. It reads as 0 and is not held at some
    // largest size.
    QTest::newRow("beyond any page") << QStringLiteral("99999999999in") << 20.0 << 0.0;
    // Counted units have to be whole; 12.5 is not divided into 0.625 points.
    QTest::newRow("fraction of a twip") << QStringLiteral("12.5") << 20.0 << 0.0;
}

void TestBxPackageHelpers::measures()
{
    QFETCH(QString, text);
    QFETCH(double, unitsPerPoint);
    QFETCH(double, points);
    QCOMPARE(brixo::Doc::measurePoints(text, unitsPerPoint), points);
    // The second argument says how many counted units make one percent, and a percent sign
    // overrides it. Thus 50% stays 50, 2500 / 50 gives 50 and 12500 / 1000 gives 12.5.
    QCOMPARE(brixo::Doc::percentValue(QStringLiteral("50%"), 50.0), 50.0);
    QCOMPARE(brixo::Doc::percentValue(QStringLiteral("2500"), 50.0), 50.0);
    QCOMPARE(brixo::Doc::percentValue(QStringLiteral("12.5%"), 1000.0), 12.5);
    QCOMPARE(brixo::Doc::percentValue(QStringLiteral("12500"), 1000.0), 12.5);
}

void TestBxPackageHelpers::safeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Tab, line feed and carriage return are the only characters below the blank that XML 1.0
    // allows, so these stay.
    QTest::newRow("plain") << QStringLiteral("a\tb\nc\rd") << QStringLiteral("a\tb\nc\rd");
    // Other control characters are dropped with nothing put in their place; XML 1.0 does not allow
    // them even as references.
    QTest::newRow("controls") << QStringLiteral("a") + QChar(0x1) + QStringLiteral("b") + QChar(0xC) + QStringLiteral("c") + QChar(0x0)
                               << QStringLiteral("abc");
    QTest::newRow("noncharacters") << QStringLiteral("x") + QChar(0xFFFE) + QStringLiteral("y") + QChar(0xFFFF)
                                    << QStringLiteral("xy");
    // Outside the first 65536 code points a character takes two QChars. Judged one at a time, both
    // halves would look invalid and be lost.
    QTest::newRow("pair kept") << QString::fromUcs4(U"\U0001F600", 1) << QString::fromUcs4(U"\U0001F600", 1);
    // Only the unpaired half goes. The letter after it was looked at as a possible partner and
    // must not disappear with it.
    QTest::newRow("lone high") << QString(QChar(0xD83D)) + QStringLiteral("a") << QStringLiteral("a");
    QTest::newRow("lone low") << QStringLiteral("a") + QString(QChar(0xDE00)) << QStringLiteral("a");
    // Here no character follows the high half, so the look ahead has to stop at the end of the
    // text.
    QTest::newRow("high at end") << QStringLiteral("a") + QString(QChar(0xD83D)) << QStringLiteral("a");
}

void TestBxPackageHelpers::safeText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(xmlSafeText(text), expected);

    // Whatever the input, the stream writer accepts the filtered text.
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.writeStartElement(QStringLiteral("t"));
    xml.writeCharacters(xmlSafeText(text));
    xml.writeEndElement();
    // The writer's calls return nothing; a character it cannot write shows up only in hasError().
    QVERIFY(!xml.hasError());
}


// Prolog and ending come from the source and everything between from the written part. In the
// first row the line breaks inside r stay, while those after the declaration and after </r> go,
// because the source has none there.
void TestBxPackageHelpers::sourceProlog_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("expected");

    // Hancom: standalone="yes" with a space before "?>", no line breaks.
    QTest::newRow("Hancom's declaration and end")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <a/>\n</r>\n")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><r><b/></r>")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><r>\n  <a/>\n</r>");
    // The reverse case: the written part has no line breaks, so it gains the source's \r\n in both
    // places. The root stays <r/>, since content is not taken over.
    QTest::newRow("a source ending in a line break")
        << QByteArray("<?xml version=\"1.0\"?><r/>")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<r></r>\r\n")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<r/>\r\n");
    // The written bytes are UTF-8. Taking over the EUC-KR declaration would make a parser misread
    // them, so the part is left whole.
    QTest::newRow("a source in another encoding keeps ours")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n")
        << QByteArray("<?xml version=\"1.0\" encoding=\"EUC-KR\"?><r/>")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
    // Some programs open every part with UTF-8's byte order mark.
    QTest::newRow("a byte order mark before the source's declaration")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><r></r>")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><r/>");
    // Without a declaration there is no prolog to copy, and the part stays untouched down to its
    // last line break.
    QTest::newRow("a source without a declaration keeps ours")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n")
        << QByteArray("<r/>")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n");
}

void TestBxPackageHelpers::sourceProlog()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expected);
    // The written part comes first and the source second; both are byte arrays, so swapping them
    // would still compile.
    QCOMPARE(withSourceProlog(written, source), expected);
}

namespace {
// The same address as the w declaration spelled out in the table below. The two must agree,
// because a declaration is dropped only if prefix and namespace both match the root's.
const QString kWordUri = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kWord2010Uri = QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordml");
} // namespace

// Fragments go through a helper that removes a namespace declaration only where the root already
// makes it and an attribute of the same element uses its prefix.
void TestBxPackageHelpers::declarationsInScope_data()
{
    QTest::addColumn<QByteArray>("fragment");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const QByteArray w14 = "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"";
    QTest::newRow("declaration the root makes")
        << "<w:pStyle " + w + " w:val=\"Heading2\"/>" << QByteArray("<w:pStyle w:val=\"Heading2\"/>");
    QTest::newRow("on every element of a subtree")
        << "<w:tcPr><w:tcW " + w + " w:w=\"3000\" w:type=\"dxa\"/><w:vAlign " + w + " w:val=\"center\"/></w:tcPr>"
        << QByteArray("<w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:vAlign w:val=\"center\"/></w:tcPr>");
    // w:tcPr has no attribute using w, so its declaration stays although the root makes the same
    // one.
    QTest::newRow("on an element no attribute of which uses it")
        << "<w:tcPr " + w + "><w:tcW w:w=\"3000\"/></w:tcPr>" << "<w:tcPr " + w + "><w:tcW w:w=\"3000\"/></w:tcPr>";
    QTest::newRow("a prefix the root does not declare")
        << "<w14:x " + w14 + " w14:a=\"1\"/>" << "<w14:x " + w14 + " w14:a=\"1\"/>";
    // Each declaration is judged alone: w goes because the root has it, w14 stays because the root
    // does not.
    QTest::newRow("one of two declarations")
        << "<w:p " + w14 + " " + w + " w14:paraId=\"1A\" w:rsidR=\"00A1\"/>"
        << "<w:p " + w14 + " w14:paraId=\"1A\" w:rsidR=\"00A1\"/>";
    // The prefix is the root's but the namespace is another. Without the declaration, w:a would
    // silently move into the root's namespace.
    QTest::newRow("the root's prefix for another namespace")
        << QByteArray("<w:a xmlns:w=\"urn:other\" w:v=\"1\"/>") << QByteArray("<w:a xmlns:w=\"urn:other\" w:v=\"1\"/>");
    // Equal to the root's declaration and still needed: it undoes the binding made by w:a around
    // it, so the bindings in between have to be tracked.
    QTest::newRow("bound anew inside the fragment")
        << "<w:a xmlns:w=\"urn:other\"><w:b " + w + " w:v=\"1\"/></w:a>"
        << "<w:a xmlns:w=\"urn:other\"><w:b " + w + " w:v=\"1\"/></w:a>";
    // The other binding ends with its own empty element, so w:b is back under the root's and can
    // do without the declaration.
    QTest::newRow("after an element that bound it anew")
        << "<w:a xmlns:w=\"urn:other\"/><w:b " + w + " w:v=\"1\"/>" << QByteArray("<w:a xmlns:w=\"urn:other\"/><w:b w:v=\"1\"/>");
    // The white space in front of the declaration goes with it; otherwise a blank line would be
    // left inside the tag.
    QTest::newRow("single quotes and line breaks")
        << QByteArray("<w:b\n  xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'\n  w:val='on'/>")
        << QByteArray("<w:b\n  w:val='on'/>");
    // What looks like a declaration in text or in a comment is content and must not be touched.
    QTest::newRow("text and comments as they are")
        << "<w:t " + w + " w:x=\"1\">a " + w + " b</w:t><!-- <w:x " + w + " w:v=\"1\"/> -->"
        << "<w:t w:x=\"1\">a " + w + " b</w:t><!-- <w:x " + w + " w:v=\"1\"/> -->";
    // Fragments need not be balanced: a container may be kept as a start tag and an end tag apart
    // from each other.
    QTest::newRow("a start tag without its end")
        << "<w:txbxContent " + w + " w:id=\"1\">" << QByteArray("<w:txbxContent w:id=\"1\">");
    QTest::newRow("an end tag alone") << QByteArray("</w:txbxContent>") << QByteArray("</w:txbxContent>");
    // The tag never closes, so where it ends is unknown and the bytes come back as they came.
    QTest::newRow("a tag cut short") << "<w:b " + w + " w:val=\"on" << "<w:b " + w + " w:val=\"on";
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

// Kept markup written back into a part leaves out what the part's root
// already declares under the same prefix; nothing else changes.
void TestBxPackageHelpers::declarationsInScope()
{
    QFETCH(QByteArray, fragment);
    QFETCH(QByteArray, expected);
    // Maps each prefix in scope to its namespace, as a part's root would declare them.
    const QHash<QString, QString> root = {{QStringLiteral("w"), kWordUri},
                                          {QStringLiteral("r"), QStringLiteral("urn:r")}};
    QCOMPARE(withoutDeclarationsInScope(fragment, root), expected);
}

// Written into a part, the fragment reads back in the namespaces it had,
// those the root does not declare included.
void TestBxPackageHelpers::keptFragmentInPart()
{
    // Checks the bytes first and then what a parser makes of them, because markup that looks right
    // can still fall into the wrong namespace.
    QByteArray part;
    QXmlStreamWriter writer(&part);
    // Called before the start element, this places the declaration on the element that follows,
    // here the root.
    writer.writeNamespace(kWordUri, QStringLiteral("w"));
    writer.writeStartElement(kWordUri, QStringLiteral("document"));
    // The last argument tells the helper what is already in scope. w:pStyle therefore loses
    // xmlns:w, while w:p keeps its own, since its one attribute uses w14 and not w.
    writeRawXml(writer,
                "<w:p xmlns:w=\"" + kWordUri.toUtf8() + "\" xmlns:w14=\"" + kWord2010Uri.toUtf8()
                    + "\" w14:paraId=\"1A\"><w:pPr><w:pStyle xmlns:w=\"" + kWordUri.toUtf8()
                    + "\" w:val=\"Heading2\"/></w:pPr></w:p>",
                {{QStringLiteral("w"), kWordUri}});
    writer.writeEndElement();
    QVERIFY2(part.contains("<w:p xmlns:w=\"" + kWordUri.toUtf8() + "\" xmlns:w14=\"" + kWord2010Uri.toUtf8()
                               + "\" w14:paraId=\"1A\"><w:pPr><w:pStyle w:val=\"Heading2\"/>"),
             part.constData());
    QXmlStreamReader reader(part);
    QStringList names;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            // Lists each element and then its attributes, with resolved namespaces in place of
            // prefixes, so the check holds whichever elements carry the declarations.
            names << reader.namespaceUri().toString() + QLatin1Char(' ') + reader.name().toString();
            for (const QXmlStreamAttribute &a : reader.attributes())
                names << a.namespaceUri().toString() + QLatin1Char(' ') + a.name().toString();
        }
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(names, (QStringList{kWordUri + " document", kWordUri + " p", kWord2010Uri + " paraId", kWordUri + " pPr",
                                 kWordUri + " pStyle", kWordUri + " val"}));
}

// Only the order of the root's attributes is taken from the source; names and values stay those of
// the written part.
void TestBxPackageHelpers::sourceRootOrder_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("expected");

    // The source runs mc, o, r, w, Ignorable. The written root has no o, so it is skipped, and bx,
    // which the source lacks, goes last. Ignorable keeps the value w14 and does not gain wp14. The
    // comment before the source's root is passed over.
    QTest::newRow("the source's order, ours after, our values")
        << QByteArray("<?xml version=\"1.0\"?>\n<w:document xmlns:w=\"urn:w\" xmlns:r=\"urn:r\" "
                      "xmlns:bx=\"urn:bx\" mc:Ignorable=\"w14\" xmlns:mc=\"urn:mc\"><w:body/></w:document>")
        << QByteArray("<?xml version=\"1.0\"?><!-- made by hand --><w:document xmlns:mc='urn:mc' xmlns:o=\"urn:o\" "
                      "xmlns:r=\"urn:r\"\n xmlns:w=\"urn:w\" mc:Ignorable=\"w14 wp14\"><w:body><w:p/></w:body></w:document>")
        << QByteArray("<?xml version=\"1.0\"?>\n<w:document xmlns:mc=\"urn:mc\" xmlns:r=\"urn:r\" xmlns:w=\"urn:w\" "
                      "mc:Ignorable=\"w14\" xmlns:bx=\"urn:bx\"><w:body/></w:document>");
    QTest::newRow("an empty root")
        << QByteArray("<r b=\"2\" a=\"1\"/>") << QByteArray("<r a=\"x\" b=\"y\"></r>")
        << QByteArray("<r a=\"1\" b=\"2\"/>");
    // The roots have different names, so the source's order says nothing about this one.
    QTest::newRow("another root is left alone")
        << QByteArray("<r b=\"2\" a=\"1\"/>") << QByteArray("<s a=\"x\" b=\"y\"/>")
        << QByteArray("<r b=\"2\" a=\"1\"/>");
    // The start tag is cut off inside a value, so it cannot be split into attributes and is
    // returned as it is.
    QTest::newRow("a root that does not close is left alone")
        << QByteArray("<r b=\"2\" a=\"1") << QByteArray("<r a=\"x\" b=\"y\"/>")
        << QByteArray("<r b=\"2\" a=\"1");
}

void TestBxPackageHelpers::sourceRootOrder()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expected);
    QCOMPARE(withSourceRootOrder(written, source), expected);
}

// A declaration stays if the source's root made it or the part uses it. In the row with
// w14:paraId, w15 is neither, so it leaves both its declaration and the Ignorable list, which may
// name only declared prefixes.
void TestBxPackageHelpers::sourceRootNamespaces_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray mc = "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
    // One removal leads to the next: w14 goes, which empties mc:Ignorable, and without that
    // attribute nothing uses mc any more.
    QTest::newRow("unused and not read: left out")
        << "<w:document xmlns:w=\"urn:w\" xmlns:wps=\"urn:wps\" " + mc + " xmlns:w14=\"urn:w14\" "
           "mc:Ignorable=\"w14\"><w:body/></w:document>"
        << QByteArray("<w:document xmlns:w=\"urn:w\"><w:body><w:p/></w:body></w:document>")
        << QByteArray("<w:document xmlns:w=\"urn:w\"><w:body/></w:document>");
    QTest::newRow("as read, though unused: kept")
        << "<w:document xmlns:w=\"urn:w\" " + mc + " xmlns:w14=\"urn:w14\" xmlns:o=\"urn:o\" "
           "mc:Ignorable=\"w14\"><w:body/></w:document>"
        << "<w:document xmlns:w=\"urn:w\" " + mc + " xmlns:w14=\"urn:w14\" xmlns:o=\"urn:o\" "
           "mc:Ignorable=\"w14\"/>"
        << "<w:document xmlns:w=\"urn:w\" " + mc + " xmlns:w14=\"urn:w14\" xmlns:o=\"urn:o\" "
           "mc:Ignorable=\"w14\"><w:body/></w:document>";
    // A paragraph's id read where its paragraph declared the namespace.
    QTest::newRow("used by an attribute: kept, and ignorable")
        << "<w:document xmlns:w=\"urn:w\" " + mc + " xmlns:w14=\"urn:w14\" xmlns:w15=\"urn:w15\" "
           "mc:Ignorable=\"w14 w15\"><w:p w14:paraId=\"1\"/></w:document>"
        << QByteArray("<w:document xmlns:w=\"urn:w\"/>")
        << "<w:document xmlns:w=\"urn:w\" " + mc + " xmlns:w14=\"urn:w14\" "
           "mc:Ignorable=\"w14\"><w:p w14:paraId=\"1\"/></w:document>";
    // Requires names wps inside an attribute's value, not as the prefix of a name. That has to
    // count as use, or the choice would refer to an undeclared prefix; v has no such use and goes.
    QTest::newRow("named by a choice: kept")
        << "<w:document xmlns:w=\"urn:w\" " + mc + " xmlns:wps=\"urn:wps\" xmlns:v=\"urn:v\"><mc:AlternateContent>"
           "<mc:Choice Requires=\"wps\"/></mc:AlternateContent></w:document>"
        << QByteArray("<w:document xmlns:w=\"urn:w\"/>")
        << "<w:document xmlns:w=\"urn:w\" " + mc + " xmlns:wps=\"urn:wps\"><mc:AlternateContent>"
           "<mc:Choice Requires=\"wps\"/></mc:AlternateContent></w:document>";
    QTest::newRow("another root is left alone")
        << QByteArray("<r xmlns:a=\"urn:a\"/>") << QByteArray("<s/>") << QByteArray("<r xmlns:a=\"urn:a\"/>");
}

// A part written anew declares on its root what the root read declared
// and what the part uses, and lets a reader ignore no more than that.
void TestBxPackageHelpers::sourceRootNamespaces()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expected);
    QCOMPARE(withSourceRootNamespaces(written, source), expected);
}

namespace {

// Wraps relationship elements in the declaration and root of a relationships part, so the rows
// show only what differs.
QByteArray rels(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           + body + "</Relationships>";
}

// The same for the entries of a content types part.
QByteArray types(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           + body + "</Types>";
}

} // namespace

void TestBxPackageHelpers::sameRelationships_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");
    const QByteArray styles = "<Relationship Id=\"rId1\" Type=\"http://t/styles\" Target=\"styles.xml\"/>";
    const QByteArray link = "<Relationship Id=\"rId2\" Type=\"http://t/hyperlink\" Target=\"http://x/\" "
                            "TargetMode=\"External\"/>";
    // Relationships are found by their Id, so neither their order nor that of their attributes
    // carries meaning.
    QTest::newRow("other order, attribute order and spacing")
        << rels(styles + link)
        << rels("<Relationship Target=\"http://x/\" TargetMode=\"External\" Type=\"http://t/hyperlink\" Id=\"rId2\" />"
                "\n<Relationship Type=\"http://t/styles\" Id=\"rId1\" Target=\"styles.xml\" />")
        << true;
    // Internal is the default target mode, so leaving it out says the same as stating it.
    QTest::newRow("internal stated or not")
        << rels(styles)
        << rels("<Relationship Id=\"rId1\" Type=\"http://t/styles\" Target=\"styles.xml\" TargetMode=\"Internal\"/>")
        << true;
    QTest::newRow("one more relationship") << rels(styles) << rels(styles + link) << false;
    QTest::newRow("another target")
        << rels(styles) << rels("<Relationship Id=\"rId1\" Type=\"http://t/styles\" Target=\"styles2.xml\"/>") << false;
    // Type and target agree, but parts refer to a relationship by its Id, so a changed Id is a
    // difference.
    QTest::newRow("another id")
        << rels(styles) << rels("<Relationship Id=\"rId7\" Type=\"http://t/styles\" Target=\"styles.xml\"/>") << false;
    QTest::newRow("external against internal")
        << rels(link)
        << rels("<Relationship Id=\"rId2\" Type=\"http://t/hyperlink\" Target=\"http://x/\"/>") << false;
    QTest::newRow("unreadable") << rels(styles) << QByteArray("<Relationships><Relationship") << false;
    // Two empty inputs are not the same: what cannot be read is never reported as equal, even to
    // identical bytes.
    QTest::newRow("empty") << QByteArray() << QByteArray() << false;
}

void TestBxPackageHelpers::sameRelationships()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    // The full name is needed: inside the class the plain name finds the test slot, which hides
    // the helper.
    QCOMPARE(brixo::Doc::sameRelationships(a, b), same);
    // Swapped, so that a relationship present on one side only is noticed whichever side has it.
    QCOMPARE(brixo::Doc::sameRelationships(b, a), same);
}

void TestBxPackageHelpers::sameContentTypes_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<bool>("same");
    const QByteArray xml = "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    const QByteArray doc = "<Override PartName=\"/word/document.xml\" ContentType=\"main+xml\"/>";
    // Part names come without the leading slash that PartName carries, so the helper has to bring
    // the two forms together.
    const QStringList parts{QStringLiteral("word/document.xml"), QStringLiteral("word/media/rId9.jpg"),
                            QStringLiteral("docProps/app.xml")};
    // What counts is the type each part ends up with: rId9.jpg is image/jpeg through its own
    // override on one side and through its extension on the other.
    QTest::newRow("a picture typed by its own override or by its extension")
        << types(xml + doc + "<Override PartName=\"/word/media/rId9.jpg\" ContentType=\"image/jpeg\"/>")
        << types(xml + "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>" + doc) << parts << true;
    // Package part names and extensions are compared without case, so JPG covers rId9.jpg and
    // /WORD/media/rId9.JPG names the same picture.
    QTest::newRow("names and extensions without case")
        << types(xml + doc + "<Default Extension=\"JPG\" ContentType=\"image/jpeg\"/>")
        << types(xml + "<Override PartName=\"/WORD/media/rId9.JPG\" ContentType=\"image/jpeg\"/>"
                 + "<Override PartName=\"/word/Document.xml\" ContentType=\"main+xml\"/>")
        << parts << true;
    QTest::newRow("a part typed differently")
        << types(xml + doc + "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>")
        << types(xml + doc + "<Default Extension=\"jpg\" ContentType=\"image/png\"/>") << parts << false;
    QTest::newRow("a part one table does not type")
        << types(xml + doc + "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>") << types(xml + doc) << parts
        << false;
    // The listed parts all get equal types, but the extra override names a part outside the list,
    // and that alone makes the tables differ.
    QTest::newRow("an override for a part the package lacks")
        << types(xml + doc + "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>"
                 + "<Override PartName=\"/word/comments.xml\" ContentType=\"comments+xml\"/>")
        << types(xml + doc + "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>") << parts << false;
    QTest::newRow("unreadable") << types(xml) << QByteArray("<Types><Default") << parts << false;
}

void TestBxPackageHelpers::sameContentTypes()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QStringList, parts);
    QFETCH(bool, same);
    QCOMPARE(brixo::Doc::sameContentTypes(a, b, parts), same);
    QCOMPARE(brixo::Doc::sameContentTypes(b, a, parts), same);
}

void TestBxPackageHelpers::sameElements_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");
    // Kept indented and with the encoding stated, so the rows can vary layout, attribute order and
    // prefixes against it.
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<m:manifest xmlns:m=\"urn:m\" m:version=\"1.2\">\n"
        " <m:file-entry m:media-type=\"text/xml\" m:full-path=\"content.xml\"/>\n"
        " <m:file-entry m:media-type=\"image/png\" m:full-path=\"Pictures/a.png\"/>\n</m:manifest>";
    // Layout between elements, attribute order and the spelling of an empty element make no
    // difference.
    QTest::newRow("indented otherwise, attributes in another order, a blank before />")
        << manifest
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><m:manifest m:version=\"1.2\" xmlns:m=\"urn:m\">"
                      "<m:file-entry m:full-path=\"content.xml\" m:media-type=\"text/xml\" />"
                      "    <m:file-entry m:full-path=\"Pictures/a.png\" m:media-type=\"image/png\"></m:file-entry>"
                      "</m:manifest>")
        << true;
    // Names are compared by namespace and local name, so the prefix itself is free.
    QTest::newRow("another prefix for the same namespace")
        << manifest
        << QByteArray("<x:manifest xmlns:x=\"urn:m\" x:version=\"1.2\">"
                      "<x:file-entry x:media-type=\"text/xml\" x:full-path=\"content.xml\"/>"
                      "<x:file-entry x:media-type=\"image/png\" x:full-path=\"Pictures/a.png\"/></x:manifest>")
        << true;
    // Unlike in the relationships comparison, the order of elements counts here.
    QTest::newRow("entries in another order")
        << manifest
        << QByteArray("<m:manifest xmlns:m=\"urn:m\" m:version=\"1.2\">"
                      "<m:file-entry m:media-type=\"image/png\" m:full-path=\"Pictures/a.png\"/>"
                      "<m:file-entry m:media-type=\"text/xml\" m:full-path=\"content.xml\"/></m:manifest>")
        << false;
    QTest::newRow("an entry fewer")
        << manifest
        << QByteArray("<m:manifest xmlns:m=\"urn:m\" m:version=\"1.2\">"
                      "<m:file-entry m:media-type=\"text/xml\" m:full-path=\"content.xml\"/></m:manifest>")
        << false;
    QTest::newRow("another value")
        << manifest
        << QByteArray("<m:manifest xmlns:m=\"urn:m\" m:version=\"1.3\">"
                      "<m:file-entry m:media-type=\"text/xml\" m:full-path=\"content.xml\"/>"
                      "<m:file-entry m:media-type=\"image/png\" m:full-path=\"Pictures/a.png\"/></m:manifest>")
        << false;
    QTest::newRow("text that differs") << QByteArray("<a><b>x</b></a>") << QByteArray("<a><b>y</b></a>") << false;
    // A missing text differs from a present one, so the texts must be compared even where one side
    // has no characters at all.
    QTest::newRow("text against none") << QByteArray("<a><b>x</b></a>") << QByteArray("<a><b/></a>") << false;
    QTest::newRow("unreadable") << manifest << QByteArray("<m:manifest xmlns:m=\"urn:m\"><m:file-entry") << false;
}

void TestBxPackageHelpers::sameElements()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(brixo::Doc::sameElements(a, b), same);
    QCOMPARE(brixo::Doc::sameElements(b, a), same);
}

void TestBxPackageHelpers::sourceBytesKept_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");
    // Deliberately uneven layout: a blank before ?>, blanks before />, indented styles and list,
    // flush text. Source bytes can thus be told from written ones at a glance.
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                            "<o:body xmlns:o=\"urn:o\" xmlns:t=\"urn:t\" o:version=\"1.3\">\n"
                            "  <o:styles>\n    <o:style o:name=\"A\" />\n  </o:styles>\n"
                            "<o:text>\n<t:p t:style=\"A\">One <t:span>two</t:span></t:p>\n"
                            "<t:p t:style=\"A\" />\n<t:list>\n  <t:p>Item</t:p>\n</t:list>\n</o:text>\n</o:body>\n";
    // Prolog, attribute order, empty elements and layout all differ, yet the content is equal, so
    // the source comes back byte for byte.
    QTest::newRow("nothing changed")
        << body
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><o:body o:version=\"1.3\" xmlns:o=\"urn:o\" "
                      "xmlns:t=\"urn:t\"><o:styles><o:style o:name=\"A\"/></o:styles><o:text>"
                      "<t:p t:style=\"A\">One <t:span>two</t:span></t:p><t:p t:style=\"A\"></t:p>"
                      "<t:list><t:p>Item</t:p></t:list></o:text></o:body>")
        << body;
    // Only the paragraph that changed is replaced. The copy of body is needed because replace()
    // works in place and the later rows need the original.
    QTest::newRow("a word typed into the first paragraph")
        << body
        << QByteArray("<o:body xmlns:o=\"urn:o\" xmlns:t=\"urn:t\" o:version=\"1.3\"><o:styles><o:style o:name=\"A\"/>"
                      "</o:styles><o:text><t:p t:style=\"A\">One <t:span>two</t:span> three</t:p><t:p t:style=\"A\"/>"
                      "<t:list><t:p>Item</t:p></t:list></o:text></o:body>")
        << QByteArray(body).replace("two</t:span></t:p>", "two</t:span> three</t:p>");
    // Two places far apart change at once. The new style stands on a line of its own at its
    // sibling's four blanks, but its inside is written compactly, as it came.
    QTest::newRow("a word typed into a list item, with a style of its own")
        << body
        << QByteArray("<o:body xmlns:o=\"urn:o\" xmlns:t=\"urn:t\" o:version=\"1.3\"><o:styles><o:style o:name=\"A\"/>"
                      "<o:style o:name=\"B\"><o:bold/></o:style></o:styles><o:text><t:p t:style=\"A\">One "
                      "<t:span>two</t:span></t:p><t:p t:style=\"A\"/><t:list><t:p t:style=\"B\">Item X</t:p>"
                      "</t:list></o:text></o:body>")
        << QByteArray(body)
               .replace("<o:style o:name=\"A\" />\n", "<o:style o:name=\"A\" />\n    <o:style o:name=\"B\"><o:bold/></o:style>\n")
               .replace("<t:p>Item</t:p>", "<t:p t:style=\"B\">Item X</t:p>");
    // The new paragraph takes the place of the one removed, between the same two line breaks.
    QTest::newRow("a paragraph added between two, one taken away")
        << body
        << QByteArray("<o:body xmlns:o=\"urn:o\" xmlns:t=\"urn:t\" o:version=\"1.3\"><o:styles><o:style o:name=\"A\"/>"
                      "</o:styles><o:text><t:p t:style=\"A\">One <t:span>two</t:span></t:p><t:p>New</t:p>"
                      "<t:list><t:p>Item</t:p></t:list></o:text></o:body>")
        << QByteArray(body).replace("<t:p t:style=\"A\" />", "<t:p>New</t:p>");
    // With nothing after it to line up with, the new paragraph takes the spacing of its siblings:
    // a line break and no indent.
    QTest::newRow("a paragraph added after the last")
        << body
        << QByteArray("<o:body xmlns:o=\"urn:o\" xmlns:t=\"urn:t\" o:version=\"1.3\"><o:styles><o:style o:name=\"A\"/>"
                      "</o:styles><o:text><t:p t:style=\"A\">One <t:span>two</t:span></t:p><t:p t:style=\"A\"/>"
                      "<t:list><t:p>Item</t:p></t:list><t:p>End</t:p></o:text></o:body>")
        << QByteArray(body).replace("</t:list>\n</o:text>", "</t:list>\n<t:p>End</t:p>\n</o:text>");
    // The start tag of the list is written anew, while its first item keeps the source's bytes and
    // the second gets the same two-blank indent.
    QTest::newRow("a container whose attributes changed keeps its children's bytes")
        << body
        << QByteArray("<o:body xmlns:o=\"urn:o\" xmlns:t=\"urn:t\" o:version=\"1.3\"><o:styles><o:style o:name=\"A\"/>"
                      "</o:styles><o:text><t:p t:style=\"A\">One <t:span>two</t:span></t:p><t:p t:style=\"A\"/>"
                      "<t:list t:continue=\"true\"><t:p>Item</t:p><t:p>More</t:p></t:list></o:text></o:body>")
        << QByteArray(body).replace("<t:list>\n  <t:p>Item</t:p>\n</t:list>",
                                    "<t:list t:continue=\"true\">\n  <t:p>Item</t:p>\n  <t:p>More</t:p>\n</t:list>");
    // The new declaration goes behind the source's attributes, although the written root has it
    // before o:version. Its &amp; must stay escaped.
    QTest::newRow("the root declares a namespace more")
        << body
        << QByteArray("<o:body xmlns:o=\"urn:o\" xmlns:t=\"urn:t\" xmlns:x=\"urn:x&amp;y\" o:version=\"1.3\"><o:styles>"
                      "<o:style o:name=\"A\"/></o:styles><o:text><t:p t:style=\"A\" x:own=\"1\">One "
                      "<t:span>two</t:span></t:p><t:p t:style=\"A\"/><t:list><t:p>Item</t:p></t:list></o:text></o:body>")
        << QByteArray(body)
               .replace("o:version=\"1.3\">", "o:version=\"1.3\" xmlns:x=\"urn:x&amp;y\">")
               .replace("<t:p t:style=\"A\">One", "<t:p t:style=\"A\" x:own=\"1\">One");
    // Among a paragraph's words a space counts: one taken away is a change.
    const QByteArray words = "<t:p xmlns:t=\"urn:t\">\n <t:p>a<t:span>b</t:span> <t:span>c</t:span></t:p>\n</t:p>";
    // Both levels are t:p, so the outer line breaks count as text too. The whole element has
    // changed, and the result equals the written part.
    QTest::newRow("a space among words taken away")
        << words << QByteArray("<t:p xmlns:t=\"urn:t\"><t:p>a<t:span>b</t:span><t:span>c</t:span></t:p></t:p>")
        << QByteArray("<t:p xmlns:t=\"urn:t\"><t:p>a<t:span>b</t:span><t:span>c</t:span></t:p></t:p>");
    // The blank in o:sep is content, because the element holds nothing else, so two blanks replace
    // one. Between elements white space is layout and stays as in the source.
    QTest::newRow("white space alone in an element is its text")
        << QByteArray("<o:body xmlns:o=\"urn:o\">\n  <o:sep> </o:sep>\n  <o:q/>\n</o:body>")
        << QByteArray("<o:body xmlns:o=\"urn:o\"><o:sep>  </o:sep><o:q/></o:body>")
        << QByteArray("<o:body xmlns:o=\"urn:o\">\n  <o:sep>  </o:sep>\n  <o:q/>\n</o:body>");
    // Written part and expected result in one for the next rows: where the source cannot serve,
    // the written bytes come back unchanged.
    const QByteArray changed = "<o:body xmlns:o=\"urn:o\"><o:text><o:q>New</o:q></o:text></o:body>";
    // The same prefix stands for other namespaces, so source bytes put into this part would change
    // their meaning.
    QTest::newRow("a prefix bound to another namespace")
        << QByteArray("<o:body xmlns:o=\"urn:other\">\n  <o:text>\n    <o:q>Old</o:q>\n  </o:text>\n</o:body>")
        << changed << changed;
    QTest::newRow("another root") << QByteArray("<o:doc xmlns:o=\"urn:o\">\n  <o:text/>\n</o:doc>") << changed
                                  << changed;
    QTest::newRow("an unreadable source") << QByteArray("<o:body xmlns:o=\"urn:o\">\n  <o:text>") << changed
                                          << changed;
    // Bytes in two encodings cannot stand in one part. The stated encoding decides, although this
    // sample holds only ASCII.
    QTest::newRow("a source in another encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<o:body xmlns:o=\"urn:o\">\n  "
                      "<o:text>\n    <o:q>Old</o:q>\n  </o:text>\n  <o:end/>\n</o:body>")
        << changed << changed;
    // Positions in characters and in bytes drift apart here: the Hangul syllable is one QChar but
    // three bytes, the emoji two QChars but four bytes. Mixing the two counts would cut the source
    // in the wrong place.
    QTest::newRow("letters beyond ASCII before the change")
        << QByteArray("<o:body xmlns:o=\"urn:o\">\n  <o:q>\xea\xb8\x80 \xf0\x9f\x98\x80</o:q>\n  <o:q>Old</o:q>\n</o:body>")
        << QByteArray("<o:body xmlns:o=\"urn:o\"><o:q>\xea\xb8\x80 \xf0\x9f\x98\x80</o:q><o:q>New</o:q></o:body>")
        << QByteArray("<o:body xmlns:o=\"urn:o\">\n  <o:q>\xea\xb8\x80 \xf0\x9f\x98\x80</o:q>\n  <o:q>New</o:q>\n</o:body>");
    // A byte order mark before the prolog is no character of the text.
    const QByteArray mark = "\xEF\xBB\xBF";
    // The second o:q has a blank before /> and its attributes in the order a, b. The rows write it
    // the other way round and still expect these bytes.
    const QByteArray marked = "<?xml version=\"1.0\" encoding=\"utf-8\"?><o:body xmlns:o=\"urn:o\">\n  <o:q>Old</o:q>\n"
                              "  <o:q a=\"1\" b=\"2\" />\n</o:body>";
    QTest::newRow("a source opening with a byte order mark")
        << mark + marked
        << mark + "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o:body xmlns:o=\"urn:o\"><o:q>New</o:q><o:q b=\"2\" a=\"1\"/></o:body>"
        << mark + QByteArray(marked).replace("Old", "New");
    // The mark belongs to the source's bytes, so it returns even when the written part has none.
    QTest::newRow("a source opening with a byte order mark, written without")
        << mark + marked
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><o:body xmlns:o=\"urn:o\"><o:q>New</o:q><o:q b=\"2\" a=\"1\"/></o:body>")
        << mark + QByteArray(marked).replace("Old", "New");
}

// The source's bytes stand wherever the written part holds what it held;
// what changed is written as written, in the source's layout.
void TestBxPackageHelpers::sourceBytesKept()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, expected);
    // Tells the helper which elements hold running text, where white space between children
    // counts. Namespace and name are both checked, so a p from elsewhere is not taken for a
    // paragraph.
    const auto paragraph = [](QStringView uri, QStringView name) { return uri == u"urn:t" && name == u"p"; };
    // The written part goes in before the source, the reverse of the column order in the table.
    QCOMPARE(withSourceBytesKept(written, source, paragraph), expected);
}

// Starts a QCoreApplication only, so the tests run without a display. The moc include after it is
// needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBxPackageHelpers)
#include "tst_bxpackagehelpers.moc"
