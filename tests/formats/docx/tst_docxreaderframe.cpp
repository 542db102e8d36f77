/*
 * Checks how BxDocxParser opens a Word package and what it takes from the parts around the body
 * text: settings, styles, relationships, core properties, fonts and numbering. A test writes the
 * XML of a few parts into a Package from docxtestutil.h, has it read, and compares the resulting
 * BxDocument. Package::read() goes through the unpacked folder, while parser.open(package.zip())
 * goes through an archive, and one test holds the two results against each other. Refusals are
 * checked through an empty optional together with the text of lastError(). Tests share no state,
 * since they build their own package and parser.
 */
#include "docxtestutil.h"

#include "doc/bxcommentmanager.h"
#include "doc/bxstyle.h"
#include "doc/bxtable.h"

#include "bxrawzip.h"
#include "formats/hwp/cfbbuilder.h"

#include <QTest>

using namespace brixo::Doc;
using brixo::Docx::BxDocxParser;
using namespace DocxTest;

// Qt Test pairs a slot with the slot of the same name ending in _data, and runs it once per row of
// that table. A new slot must be declared here under private slots, or it is never run. A data
// slot whose name does not match its test exactly is not used as that test's table.
class TestDocxReaderFrame : public QObject
{
    Q_OBJECT

private slots:
    void refusedInput_data();
    void refusedInput();
    void minimalPackage();
    void settings_data();
    void settings();
    void styleNamesAreConsistent();
    void partTargetsResolveFromTheReferringPart_data();
    void partTargetsResolveFromTheReferringPart();
    void coreProperties();
    void mainPartNamedByThePackageRelationships();
    void fontTableFollowsItsTarget();
    void ourFacesByTheirInstalledNames_data();
    void ourFacesByTheirInstalledNames();
    void pictureBulletsStayInThePackage();
    void archiveReadsAsItsFolder();
    void archiveNeedsNoTemporaryFolder();
    void oddEntryNames_data();
    void oddEntryNames();
};

// The kind column is no parser input, it only selects the branch of refusedInput() that builds the
// input. The second column holds the start of the message, because several messages go on with a
// path or with details from the XML reader.
void TestDocxReaderFrame::refusedInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("errorStart");
    QTest::newRow("empty path") << "empty" << "Empty file path";
    QTest::newRow("missing file") << "missing" << "File does not exist: ";
    QTest::newRow("not a zip") << "garbage" << "This file is not a Word document";
    QTest::newRow("damaged zip") << "damaged" << "Failed to extract DOCX ZIP: ";
    QTest::newRow("locked by a password") << "encrypted" << "Password-protected documents cannot be opened";
    QTest::newRow("no document part") << "nodoc" << "word/document.xml not found in: ";
    QTest::newRow("malformed document") << "malformed" << "XML parse error in document.xml: ";
    QTest::newRow("no body") << "nobody" << "No w:body element found in document.xml";
    QTest::newRow("empty folder path") << "emptydir" << "Empty directory path";
    // This kind has no branch of its own in refusedInput(): it lands in the final else. A new row
    // with a misspelt kind would land there too and would be compared with the missing folder's
    // message.
    QTest::newRow("missing folder") << "missingdir" << "Directory does not exist: ";
}

void TestDocxReaderFrame::refusedInput()
{
    QFETCH(QString, kind);
    QFETCH(QString, errorStart);
    Package package;
    // A fresh parser for the row, so lastError() can only come from the one call made below.
    BxDocxParser parser;
    std::optional<BxDocument> doc;
    if (kind == u"empty") {
        doc = parser.open(QString());
    } else if (kind == u"missing") {
        doc = parser.open(package.root() + QStringLiteral("/none.docx"));
    } else if (kind == u"garbage") {
        package.write(QStringLiteral("x.docx"), "this is no archive");
        doc = parser.open(package.root() + QStringLiteral("/x.docx"));
    } else if (kind == u"damaged") {
        package.write(QStringLiteral("x.docx"), QByteArray("PK\x03\x04", 4) + QByteArray(300, '\x9C'));
        // The first four bytes are the signature of a ZIP entry and the rest is filler. The file
        // therefore gets past the check that turns away the plain text above, and fails only when
        // the archive is read. That is why the two rows expect different messages.
        doc = parser.open(package.root() + QStringLiteral("/x.docx"));
    } else if (kind == u"encrypted") {
        // ECMA-376 part 2: the package encrypted into a compound file.
        package.write(QStringLiteral("x.docx"),
                      bxtest::buildCompoundFile({{QStringLiteral("EncryptionInfo"), QByteArray(200, '\x04')},
                                                 {QStringLiteral("EncryptedPackage"), QByteArray(600, '\x9C')}}));
        // The streams hold filler and no real encryption data, so the password message has to come
        // without anything being decrypted.
        doc = parser.open(package.root() + QStringLiteral("/x.docx"));
    } else if (kind == u"nodoc") {
        package.write(QStringLiteral("word/styles.xml"), part("styles", ""));
        // The archive itself is good and holds a well-formed styles part. Only the main part is
        // missing, so the message must name that part and not the archive.
        doc = parser.open(package.zip());
    } else if (kind == u"malformed") {
        package.write(QStringLiteral("word/document.xml"), DocOpen + "<w:body><w:p></w:body>");
        // The paragraph is still open when the body's end tag comes, so the part is not
        // well-formed and the XML reader stops there.
        doc = parser.open(package.zip());
    } else if (kind == u"nobody") {
        package.write(QStringLiteral("word/document.xml"), DocOpen + "</w:document>");
        // Here the XML is well-formed and has the right root, which separates a missing body from
        // a parse error.
        doc = parser.open(package.zip());
    } else if (kind == u"emptydir") {
        // The folder entry point has its own messages for an empty and for a missing path, so the
        // last two rows call it directly instead of open().
        doc = parser.parseFromDir(QString());
    } else {
        doc = parser.parseFromDir(package.root() + QStringLiteral("/nothing"));
    }
    QVERIFY(!doc);
    // The message is printed when the comparison fails, since a bare false would not show which
    // refusal was given instead.
    QVERIFY2(parser.lastError().startsWith(errorStart), qPrintable(parser.lastError()));
}

// The least a package can hold: a relationships part without entries and a document with an empty
// body. It pins down what the reader supplies by itself when the package states nothing.
void TestDocxReaderFrame::minimalPackage()
{
    Package package;
    package.body("");
    package.write(QStringLiteral("_rels/.rels"), rels({}));
    BxDocxParser parser;
    const QString path = package.zip();
    // Read through open() and not through package.read(), because the path given here is compared
    // with filePath() below.
    std::optional<BxDocument> doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    // A body without paragraphs and without section properties still gives one section, so code
    // that asks for section 0 finds one.
    QCOMPARE(doc->sectionCount(), 1);
    // Compared by number, so renumbering the enumeration behind sourceFormat() fails here.
    QCOMPARE(int(doc->sourceFormat()), 1);
    QCOMPARE(doc->filePath(), path);
    // Filling in the document while reading must not count as an edit by the user.
    QVERIFY(!doc->isModified());
    QStringList parts = doc->originalPartNames();
    // Sorted first, so that the comparison asks for the right set of parts and not for an order.
    parts.sort();
    QCOMPARE(parts, QStringList({QStringLiteral("_rels/.rels"), QStringLiteral("word/document.xml")}));
    // There is no styles part here, so no default faces are stated, and the document has to
    // remember that they were left open.
    QVERIFY(doc->wordDefaultFacesUnstated());
}

// The related column decides whether document.xml gets a relationship to the settings part. The
// other columns are the values expected in the page setup; 0.0 and "decimal" are what remains when
// the part says nothing usable.
void TestDocxReaderFrame::settings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("related");
    QTest::addColumn<double>("tabStop");
    QTest::addColumn<bool>("evenOdd");
    QTest::addColumn<QString>("footnoteFormat");
    // Twips become points: 720 / 20 = 36.
    QTest::newRow("tab stop") << QByteArray("<w:defaultTabStop w:val=\"720\"/>") << true << 36.0 << false
                              << "decimal";
    // A value that is no number counts as not stated and gives 0.0, the same as the rows without
    // the element.
    QTest::newRow("no number") << QByteArray("<w:defaultTabStop w:val=\"x\"/>") << true << 0.0 << false
                               << "decimal";
    // The element has no w:val, and its mere presence switches the setting on.
    QTest::newRow("bare even and odd") << QByteArray("<w:evenAndOddHeaders/>") << true << 0.0 << true
                                       << "decimal";
    QTest::newRow("note format") << QByteArray("<w:footnotePr><w:numFmt w:val=\"lowerLetter\"/></w:footnotePr>")
                                 << true << 0.0 << false << "lowerLetter";
    // Without the relationship the note format is not taken and stays "decimal", yet the even and
    // odd switch in the same part still takes effect. The reader thus reaches the two settings in
    // different ways, and a change that unifies the lookup would break this row.
    QTest::newRow("note format without relationship")
        << QByteArray("<w:footnotePr><w:numFmt w:val=\"lowerLetter\"/></w:footnotePr><w:evenAndOddHeaders/>")
        << false << 0.0 << true << "decimal";
}

// The empty paragraph carrying w:sectPr ends the first section, so the body has two. Settings
// belong to the whole document but are stored per section, and both sections must receive them.
void TestDocxReaderFrame::settings()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, related);
    QFETCH(double, tabStop);
    QFETCH(bool, evenOdd);
    QFETCH(QString, footnoteFormat);
    Package package;
    package.body(p("a") + "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + p("b"));
    package.write(QStringLiteral("word/settings.xml"), part("settings", settings));
    if (related)
        package.write(QStringLiteral("word/_rels/document.xml.rels"), rels({rel("rId9", "settings", "settings.xml")}));
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QCOMPARE(doc->sectionCount(), 2);
    // Checking section 0 alone would miss a reader that fills only the first or only the last page
    // setup.
    for (int s = 0; s < doc->sectionCount(); ++s) {
        const BxPageSetup &setup = doc->section(s)->pageSetup;
        QCOMPARE(setup.defaultTabStop, tabStop);
        QCOMPARE(setup.evenPageHeaderDifferent, evenOdd);
        // One element in the settings sets two flags, for headers and for footers, and they have
        // to move together.
        QCOMPARE(setup.evenPageFooterDifferent, evenOdd);
        QCOMPARE(setup.footnoteNumberFormat, footnoteFormat);
    }
}

// Every place that names a style uses the same name, the package's style id,
// so that the style list, body paragraphs, cells and headers agree and a save
// writes the ids it read ("Normal" stays "Normal", "Title" stays "Title").
void TestDocxReaderFrame::styleNamesAreConsistent()
{
    // The style "Heading 1" is written without a w:name, so its id is the only name it can be
    // found by. The others have an id and a name that are alike.
    Package package;
    package.write(QStringLiteral("word/styles.xml"),
                  part("styles", "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
                                 "<w:style w:type=\"paragraph\" w:styleId=\"Heading 1\"><w:basedOn w:val=\"Normal\"/>"
                                 "<w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
                                 "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
                                 "<w:basedOn w:val=\"Normal\"/></w:style>"));
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels({rel("rH", "header", "header1.xml")}));
    package.write(QStringLiteral("word/header1.xml"),
                  part("hdr", "<w:p><w:pPr><w:pStyle w:val=\"Heading 1\"/></w:pPr><w:r><w:t>h</w:t></w:r></w:p>"));
    // The same paragraph goes into the body and into a table cell, and the header part has one
    // with the same style. The three places are read from different surroundings but must end with
    // the same style name.
    const QByteArray heading = "<w:p><w:pPr><w:pStyle w:val=\"Heading 1\"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>";
    package.body(heading + "<w:tbl><w:tr><w:tc>" + heading + "</w:tc></w:tr></w:tbl>"
                 + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/></w:sectPr>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const QString home = QStringLiteral("Heading 1");
    QCOMPARE(paragraphAt(*doc, 0)->styleName, home);
    // Block 0 is the heading paragraph and block 1 the table. The cast does not check the type, so
    // a change to the body above must keep this order.
    const auto *table = static_cast<const BxTable *>(doc->section(0)->blockAt(1));
    QCOMPARE(table->cellAt(0, 0)->blocks.front()->styleName, home);
    QCOMPARE(doc->section(0)->header.front()->styleName, home);
    QVERIFY(doc->findStyle(home));
    // No Korean style name may stand in for the id: if the reader translated "Heading 1", the
    // lookup here would succeed. The same is asked of "Title" further down.
    QVERIFY(!doc->findStyle(QStringLiteral("개요 1")));
    QCOMPARE(doc->findStyle(home)->basedOn, QStringLiteral("Normal"));
    QVERIFY(doc->findStyle(QStringLiteral("Title")));
    QCOMPARE(doc->findStyle(QStringLiteral("Title"))->basedOn, QStringLiteral("Normal"));
    QVERIFY(!doc->findStyle(QStringLiteral("제목")));
    // The style marked w:default="1" becomes the document's default style, again under its id.
    QCOMPARE(doc->defaultStyle().name, QStringLiteral("Normal"));
    QVERIFY(doc->resolvedStyle(home).charFormat.bold);
    // w:sz counts half points, so 32 gives 16 points. The paragraph's run states no size itself:
    // the value has to come down from the style.
    QCOMPARE(paragraphAt(*doc, 0)->runs.first().charFormat->fontSize, 16.0);
}

// The target column is what the relationship says and the file column is where the header is
// really written, counted from the package's root. Relative targets start from word/, the folder
// of document.xml. So "../parts/header1.xml" leads to parts/header1.xml, and a leading slash
// starts from the root.
void TestDocxReaderFrame::partTargetsResolveFromTheReferringPart_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("read");
    QTest::newRow("beside") << QByteArray("header1.xml") << "word/header1.xml" << true;
    QTest::newRow("from the root") << QByteArray("/word/header1.xml") << "word/header1.xml" << true;
    QTest::newRow("other folder") << QByteArray("../parts/header1.xml") << "parts/header1.xml" << true;
    // From word/, two steps up end one level above the root. A header is really written at that
    // place, so its absence from the result shows that the boundary was kept and not merely that
    // no file was found.
    QTest::newRow("outside the package") << QByteArray("../../header1.xml") << "../header1.xml" << false;
}

void TestDocxReaderFrame::partTargetsResolveFromTheReferringPart()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, file);
    QFETCH(bool, read);
    Package package;
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels({rel("rH", "header", target.constData())}));
    package.write(file, part("hdr", p("head")));
    package.body(p("body") + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/></w:sectPr>");
    const std::optional<BxDocument> doc = package.read();
    // A target outside the package costs the header alone: the document itself still opens.
    QVERIFY(doc);
    QCOMPARE(doc->section(0)->header.size(), size_t(read ? 1 : 0));
}

// The properties part mixes three namespaces, so title, last modifier and creation date are found
// only if elements are matched across all of them.
void TestDocxReaderFrame::coreProperties()
{
    Package package;
    package.body(p("a"));
    package.write(QStringLiteral("docProps/core.xml"),
                  "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                  "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\">"
                  "<dc:title>제목</dc:title><dc:creator></dc:creator><cp:lastModifiedBy>Kim</cp:lastModifiedBy>"
                  "<cp:keywords>a; b, c</cp:keywords><dcterms:created>2024-05-01T10:00:00Z</dcterms:created>"
                  "</cp:coreProperties>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QCOMPARE(doc->metadata().title, QStringLiteral("제목"));
    // The creator element is present but empty, so the author is taken from cp:lastModifiedBy. An
    // empty value must be treated like a missing one for this to work.
    QCOMPARE(doc->metadata().author, QStringLiteral("Kim"));
    // The list is kept as the single string it was, with its mixed separators, and is not split or
    // rewritten.
    QCOMPARE(doc->metadata().keywords, QStringLiteral("a; b, c"));
    // The Z at the end of the date means UTC, and the expected value states UTC as well, so the
    // result does not hang on the time zone of the machine.
    QCOMPARE(doc->metadata().created, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
}

// The package relationships name word/main.xml as the main part, with a target counted from the
// root. Text and link must both come from there, although there is no word/document.xml at all.
void TestDocxReaderFrame::mainPartNamedByThePackageRelationships()
{
    Package package;
    package.write(QStringLiteral("_rels/.rels"),
                  rels({"<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"/word/main.xml\"/>"}));
    package.write(QStringLiteral("word/main.xml"), document(p("elsewhere")));
    package.write(QStringLiteral("word/_rels/main.xml.rels"), rels({rel("rL", "hyperlink", "https://example.com")}));
    package.write(QStringLiteral("word/main.xml"),
                  document("<w:p><w:hyperlink r:id=\"rL\"><w:r><w:t>elsewhere</w:t></w:r></w:hyperlink></w:p>"));
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), QStringLiteral("elsewhere"));
    // The link's id is defined only in word/_rels/main.xml.rels. It resolves only when the name of
    // the relationships part is derived from the main part's own name instead of being fixed to
    // document.xml.rels.
    QCOMPARE(paragraphAt(*doc, 0)->runs.first().extras->linkUrl, QStringLiteral("https://example.com"));
}

// The font table lies in a subfolder under an unusual name, so it can be found only through its
// relationship.
void TestDocxReaderFrame::fontTableFollowsItsTarget()
{
    Package package;
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels({rel("rF", "fontTable", "fonts/table.xml")}));
    package.write(QStringLiteral("word/fonts/table.xml"),
                  part("fonts", "<w:font w:name=\"Malgun Gothic\"><w:altName w:val=\"맑은 고딕\"/></w:font>"
                                "<w:font w:name=\"Batang\"><w:charset w:val=\"81\"/><w:family w:val=\"roman\"/></w:font>"));
    package.body(p("a"));
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    // The order is the order of preference: the alternative from the table comes first, then the
    // named face itself, and a Batang fallback last.
    QCOMPARE(doc->fontSubstitutes().value(QStringLiteral("Malgun Gothic")),
             QStringList({QStringLiteral("맑은 고딕"), QStringLiteral("Malgun Gothic"), QStringLiteral("Batang")}));
    // The fallback at the end is the face itself here, and it is listed once, not twice.
    QCOMPARE(doc->fontSubstitutes().value(QStringLiteral("Batang")), QStringList({QStringLiteral("Batang")}));
    QCOMPARE(doc->fontSubstitutes().value(QString()), QStringList({QStringLiteral("Cambria"), QStringLiteral("Batang")}));
}

// The three columns are the face a run asks for, the font table's entry for it, and the face the
// run must end up with. The table decides, not the name alone: the first and third rows ask for
// the same face and end differently.
void TestDocxReaderFrame::ourFacesByTheirInstalledNames_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("face");
    // Our files name our own faces by the installed faces they are cut from,
    // and the font table gives our names as the alternatives.
    QTest::newRow("sans") << QStringLiteral("Noto Sans CJK KR")
                          << QStringLiteral("<w:font w:name=\"Noto Sans CJK KR\"><w:altName w:val=\"Noto Sans KR\"/></w:font>")
                          << QStringLiteral("Noto Sans KR");
    QTest::newRow("serif") << QStringLiteral("Noto Serif CJK KR")
                           << QStringLiteral("<w:font w:name=\"Noto Serif CJK KR\"><w:altName w:val=\"Noto Serif KR\"/></w:font>")
                           << QStringLiteral("Noto Serif KR");
    // Without an alternative in the table the face is kept as named. A reader that always swapped
    // the name would fail here.
    QTest::newRow("installed face alone") << QStringLiteral("Noto Sans CJK KR")
                                          << QStringLiteral("<w:font w:name=\"Noto Sans CJK KR\"><w:charset w:val=\"81\"/></w:font>")
                                          << QStringLiteral("Noto Sans CJK KR");
    // An alternative that is not the matching face of ours does not replace the name either, so
    // the mapping cannot simply take whatever w:altName says.
    QTest::newRow("another alternative") << QStringLiteral("Noto Sans CJK KR")
                                         << QStringLiteral("<w:font w:name=\"Noto Sans CJK KR\"><w:altName w:val=\"맑은 고딕\"/></w:font>")
                                         << QStringLiteral("Noto Sans CJK KR");
}

// The run names the face in four slots of w:rFonts: one placeholder is used four times and a
// single arg() fills them. The main, Latin and remaining family fields must therefore agree on the
// mapped face.
void TestDocxReaderFrame::ourFacesByTheirInstalledNames()
{
    QFETCH(QString, named);
    QFETCH(QString, table);
    QFETCH(QString, face);
    Package package;
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels({rel("rF", "fontTable", "fontTable.xml")}));
    package.write(QStringLiteral("word/fontTable.xml"), part("fonts", table.toUtf8()));
    package.body(QStringLiteral("<w:p><w:r><w:rPr><w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:eastAsia=\"%1\" "
                                "w:cs=\"%1\"/></w:rPr><w:t>a 가</w:t></w:r></w:p>")
                     .arg(named)
                     .toUtf8());
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    // Copied by value, so the format can be compared below without going through the paragraph
    // again.
    const BxCharFormat format = *paragraphAt(*doc, 0)->runs.first().charFormat;
    QCOMPARE(format.fontFamily, face);
    // A Latin face the same as the main one is held as none of its own.
    QCOMPARE(format.latinFontFamily.isEmpty() ? format.fontFamily : format.latinFontFamily, face);
    QCOMPARE(format.otherFontFamily, face);
}

// The picture is reached over a chain of ids: paragraph numId 1, w:num 1, abstract list 1, its
// level 0, picture bullet 0, then rB in the relationships of numbering.xml. The two passes differ
// only in the target of that last step.
void TestDocxReaderFrame::pictureBulletsStayInThePackage()
{
    const QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a");
    // The same bytes are written inside the package and one level above its root, so both targets
    // point at a real file. Counted from word/, "../../b.png" leaves the package and must give no
    // data.
    for (const QByteArray &target : {QByteArray("media/b.png"), QByteArray("../../b.png")}) {
        Package package;
        package.write(QStringLiteral("word/media/b.png"), bytes);
        package.write(QStringLiteral("../b.png"), bytes);
        package.write(QStringLiteral("word/_rels/numbering.xml.rels"), rels({rel("rB", "image", target.constData())}));
        package.write(QStringLiteral("word/numbering.xml"),
                      part("numbering", "<w:numPicBullet w:numPicBulletId=\"0\"><w:pict><v:shape><v:imagedata r:id=\"rB\"/>"
                                        "</v:shape></w:pict></w:numPicBullet><w:abstractNum w:abstractNumId=\"1\">"
                                        "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlPicBulletId w:val=\"0\"/></w:lvl>"
                                        "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"));
        package.body("<w:p><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>x</w:t></w:r></w:p>");
        const std::optional<BxDocument> doc = package.read();
        QVERIFY(doc);
        const BxParaFormat &format = paragraphAt(*doc, 0)->paraFormat;
        // The bullet's type is the same for both targets. A picture that is refused changes the
        // data alone and does not turn the bullet into another kind.
        QCOMPARE(format.bulletType, 6);
        QCOMPARE(format.bulletImageData, target.startsWith("..") ? QByteArray() : bytes);
    }
}

namespace {

// A package with a part of every kind the reader looks at: styles,
// numbering with a picture bullet, a header with a picture, notes,
// comments, core properties and a picture in the body.
void writeFullPackage(const Package &package)
{
    // The picture parts share these few bytes. The tests that use the package only ask whether
    // data arrived and whether both ways of reading agree, so a drawable image is not needed.
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    package.write(QStringLiteral("[Content_Types].xml"), "<Types/>");
    package.write(QStringLiteral("_rels/.rels"),
                  rels({"<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                        "2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"}));
    package.write(QStringLiteral("docProps/core.xml"),
                  "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                  "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Title</dc:title>"
                  "</cp:coreProperties>");
    package.write(QStringLiteral("word/styles.xml"),
                  part("styles", "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
                                 "<w:rPr><w:b/></w:rPr></w:style>"));
    package.write(QStringLiteral("word/media/a.png"), png);
    package.write(QStringLiteral("word/media/b.png"), png);
    package.write(QStringLiteral("word/_rels/numbering.xml.rels"), rels({rel("rB", "image", "media/b.png")}));
    package.write(QStringLiteral("word/numbering.xml"),
                  part("numbering", "<w:numPicBullet w:numPicBulletId=\"0\"><w:pict><v:shape><v:imagedata r:id=\"rB\"/>"
                                    "</v:shape></w:pict></w:numPicBullet><w:abstractNum w:abstractNumId=\"1\">"
                                    "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlPicBulletId w:val=\"0\"/></w:lvl>"
                                    "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"));
    // The same drawing stands in the header and in the body, with the same id rImg. It resolves
    // through the relationships of the part it stands in: the header's target is counted from the
    // root, the document's from word/, and both lead to word/media/a.png. The size is 952500 /
    // 12700 = 75 points.
    const QByteArray drawing = "<w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/><a:graphic>"
                               "<a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"rImg\"/></pic:blipFill>"
                               "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
    package.write(QStringLiteral("word/_rels/header1.xml.rels"), rels({rel("rImg", "image", "/word/media/a.png")}));
    package.write(QStringLiteral("word/header1.xml"), part("hdr", "<w:p><w:r><w:t>Head</w:t></w:r>" + drawing + "</w:p>"));
    package.write(QStringLiteral("word/footnotes.xml"),
                  part("footnotes", "<w:footnote w:id=\"1\"><w:p><w:r><w:t>Note</w:t></w:r></w:p></w:footnote>"));
    package.write(QStringLiteral("word/comments.xml"),
                  part("comments", "<w:comment w:id=\"0\" w:author=\"A\" w:date=\"2024-05-01T10:00:00Z\"><w:p><w:r><w:t>Remark</w:t></w:r></w:p></w:comment>"));
    package.write(QStringLiteral("word/_rels/document.xml.rels"),
                  rels({rel("rImg", "image", "media/a.png"), rel("rH", "header", "header1.xml")}));
    package.body("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:commentRangeStart w:id=\"0\"/>"
                 "<w:r><w:t>Body</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r>"
                 "<w:commentRangeEnd w:id=\"0\"/></w:p>"
                 "<w:p><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>Item</w:t></w:r></w:p>"
                 "<w:p>" + drawing + "</w:p>"
                 "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/></w:sectPr>");
}

} // namespace

// Read from its archive, a package gives what its unpacked folder gives:
// pictures, headers, notes, comments, properties and the parts kept for
// writing it back.
void TestDocxReaderFrame::archiveReadsAsItsFolder()
{
    Package package;
    // One package serves both readings, so a difference between the results can only come from the
    // way the parts were reached.
    writeFullPackage(package);
    const std::optional<BxDocument> fromFolder = package.read();
    QVERIFY(fromFolder);
    BxDocxParser parser;
    const std::optional<BxDocument> fromArchive = parser.open(package.zip());
    QVERIFY2(fromArchive, qPrintable(parser.lastError()));

    // The checks from here to the picture bullet make sure that there is something to compare. Two
    // documents that both lost their comments or pictures would still be equal to each other.
    QCOMPARE(fromArchive->metadata().title, QStringLiteral("Title"));
    QCOMPARE(fromArchive->commentManager()->comments().size(), 1);
    const BxSection *section = fromArchive->section(0);
    QVERIFY(!section->header.empty());
    QCOMPARE(paragraphAt(*fromArchive, 1)->paraFormat->bulletImageData.isEmpty(), false);
    // The serialised form covers the document's content in one comparison, so no field has to be
    // named here.
    QCOMPARE(fromArchive->toJsonBytes(), fromFolder->toJsonBytes());
    // The name lists are compared first, order included. Only then does going through the folder's
    // names cover the archive's parts as well.
    QCOMPARE(fromArchive->originalPartNames(), fromFolder->originalPartNames());
    for (const QString &name : fromFolder->originalPartNames())
        QCOMPARE(fromArchive->originalPart(name), fromFolder->originalPart(name));
}

// The parts are read from the archive itself: a read needs no room on disk.
void TestDocxReaderFrame::archiveNeedsNoTemporaryFolder()
{
    Package package;
    writeFullPackage(package);
    // The archive is made before TMPDIR is changed, since only the reading is meant to run without
    // a temporary folder.
    const QString file = package.zip();
    // The temporary folder named is a file: nothing can be made in it.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // On Unix, Qt takes its temporary folder from this variable. Pointing it at a regular file
    // makes any attempt to create something inside it fail.
    qputenv("TMPDIR", QFile::encodeName(file));
    BxDocxParser parser;
    const std::optional<BxDocument> doc = parser.open(file);
    // Put back before the first check, because QVERIFY2 leaves the function when it fails and the
    // changed variable would then reach later tests.
    qputenv("TMPDIR", savedTemp);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    QVERIFY(paragraphAt(*doc, 0)->plainText().startsWith(QStringLiteral("Body")));
}

// Entry names are cleaned as a folder would hold them; a package in which a
// part would also be a folder cannot be unpacked and is refused.
void TestDocxReaderFrame::oddEntryNames_data()
{
    // A row lists the entry names in archive order. An empty error means that the package must
    // open, otherwise the text is the start of the refusal.
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QString>("error");
    const QString clash = QStringLiteral("Failed to extract DOCX ZIP: Part name is both a file and a folder: ");
    QTest::newRow("doubled slash") << QByteArrayList{"word//document.xml"} << QString();
    QTest::newRow("dot folder") << QByteArrayList{"./word/./document.xml"} << QString();
    // Both names clean to word/document.xml. The second entry holds "Entry 1", and that is the
    // text the document must show.
    QTest::newRow("later entry wins") << QByteArrayList{"word/document.xml", "word//document.xml"} << QString();
    // In the clash rows the message names the entry that came second, the one that could not be
    // placed beside the first. Swapping the two entries, as the next row does, changes the name in
    // the message.
    QTest::newRow("part before its folder") << QByteArrayList{"word", "word/document.xml"} << clash + "word/document.xml";
    QTest::newRow("part after its folder") << QByteArrayList{"word/document.xml", "word"} << clash + "word";
    QTest::newRow("folder entry on the part") << QByteArrayList{"word/document.xml/", "word/document.xml"}
                                              << clash + "word/document.xml";
    // Part names are compared with their case, so this archive has no main part even though the
    // name differs in capitals only.
    QTest::newRow("other case") << QByteArrayList{"Word/Document.xml"}
                                << QStringLiteral("word/document.xml not found in: ");
}

void TestDocxReaderFrame::oddEntryNames()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QString, error);
    // The archive is put together entry by entry, because a folder on disk could not hold these
    // names: it has no doubled slashes and cannot have a file and a folder of one name.
    QList<BxRawZip::Entry> entries;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray text = "Entry " + QByteArray::number(i);
        // An entry ending in a slash is a folder and gets no data. Any other entry gets a whole
        // document, even the one named "word", with its number as text so that the result tells
        // which entry was read.
        entries.append(BxRawZip::stored(names.at(i), names.at(i).endsWith('/') ? QByteArray() : document(p(text))));
    }
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/odd.docx");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(BxRawZip::archiveOf(entries));
    // Closed before parsing, so that buffered bytes are on disk when the parser opens the file by
    // name.
    out.close();

    BxDocxParser parser;
    const std::optional<BxDocument> doc = parser.open(file);
    if (!error.isEmpty()) {
        QVERIFY(!doc);
        QVERIFY2(parser.lastError().startsWith(error), qPrintable(parser.lastError()));
        // Rows that expect a refusal end here, as there is no document to look into.
        return;
    }
    QVERIFY2(doc, qPrintable(parser.lastError()));
    // The last entry wins: a row with one name expects "Entry 0", a row with two expects "Entry
    // 1".
    const QString last = QStringLiteral("Entry %1").arg(names.size() - 1);
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), last);
    // The part is kept once and under its cleaned name, so a later save does not write the odd
    // spelling or a duplicate.
    QCOMPARE(doc->originalPartNames(), QStringList{QStringLiteral("word/document.xml")});
}

// Runs on a QCoreApplication without a GUI, so nothing here may need a window or screen. The moc
// include must follow the class because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDocxReaderFrame)
#include "tst_docxreaderframe.moc"
