/*
 * Builds small documents in memory, saves them through BxDocxWriter and checks the resulting
 * package part by part, in some tests also by reading the file back with BxDocxParser.
 * writeParts() gives a map from part name to bytes, empty when the save failed; the tests search
 * those bytes, walk them with QXmlStreamReader or hand them to checkPackage(), which returns a
 * list of problems. The settings patch and the LaTeX conversion are called directly on strings
 * instead. Tests with several cases take their rows from the slot of the same name ending in
 * _data. The golden comparison also needs the expected files in the test data directory.
 */
#include "docxwritercheck.h"
#include "docxwriterdocs.h"

#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter_p.h"

#include "doc/bxstyle.h"
#include "doc/bxtextconstants.h"


#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "bxwritelimit.h"

using namespace brixo::Doc;
using namespace brixo::Docx;
using namespace DocxWriterCheck;
using namespace DocxWriterDocs;

namespace {

// BX_TEST_DATA_DIR has to be a string literal from the build: the compiler joins it with the path
// that follows, so an unquoted path or a variable would not compile.
const QString kExpectedDir = QStringLiteral(BX_TEST_DATA_DIR "/formats/docx/expected");

// A name that matches none of the four comparisons gets sectionDocument(). That is how the
// "sections" row is served, and it also means a misspelt row name would test that document instead
// of failing.
BxDocument documentByName(const QString &name)
{
    if (name == QLatin1String("plain"))
        return plainDocument();
    if (name == QLatin1String("rich"))
        return richDocument();
    if (name == QLatin1String("lists"))
        return listDocument();
    if (name == QLatin1String("tables"))
        return tableDocument();
    return sectionDocument();
}

// Returns the bare markup for one formula. A root element declares the m prefix first, so the
// writer does not repeat the declaration on the elements inside, and both the root's start tag and
// its end tag are then cut away from the result.
QString mathXml(const QString &latex)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.writeStartElement(QStringLiteral("root"));
    xml.writeNamespace(QString(kNsM), QStringLiteral("m"));
    // Writing empty text makes the stream writer finish the start tag. Otherwise the closing
    // bracket of the root would still be pending and would land in the output after the buffer is
    // cleared.
    xml.writeCharacters(QString());
    // buffer() is the byte array out itself, so this throws away the root's start tag. The seek
    // has to follow, because the device keeps its old position and would go on writing there
    // instead of at the beginning.
    buffer.buffer().clear();
    buffer.seek(0);
    writeLatexAsOmml(xml, latex);
    xml.writeEndElement();
    QString text = QString::fromUtf8(out);
    // What is left after the formula is the root's end tag, 7 characters long. An empty formula
    // thus gives an empty string, as the "empty" row of mathConversion_data() expects.
    text.chop(int(QStringLiteral("</root>").size()));
    return text;
}

// The text of every w:t, w:delText and w:instrText of a part, in order.
QString partText(const QByteArray &xml)
{
    QString text;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // Comparing the namespace as well as the local name keeps the m:t of equations out, which
        // has the same local name as the w:t of ordinary text.
        if (reader.isStartElement() && reader.namespaceUri() == kNsW
            && (reader.name() == QLatin1String("t") || reader.name() == QLatin1String("delText")))
            text += reader.readElementText();
    }
    return text;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration and runs a slot once per row
// if one with the same name and the ending _data exists. The class has no fields, so what a test
// needs it builds itself.
class TestDocxWriter : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void validity_data();
    void validity();
    void plainDocumentHasSixParts();
    void partsOnlyWhenContentNeedsThem();
    void writeErrors();
    void ownNamespaceSharedWithReader();
    void dynamicRelationshipIdsInOrder();
    void mathConversion_data();
    void mathConversion();
    void settingsPatch_data();
    void settingsPatch();
    void carriedPartsOfDocxSource();
    void unmodifiedDocxWrittenFromKeptParts();
    void keptPartsTakeWhatTheyRelate_data();
    void keptPartsTakeWhatTheyRelate();
    void readingsAreWordsRuby_data();
    void readingsAreWordsRuby();

    // Regressions of mended faults
    void keptPartNamesStayInsidePackage();
    void watermarkWithControlCharacterKeepsHeader();
    void formatChangeHoldsTheFormerProperties();
    void keptXmlDeclaresPrefixesAndMapsIds();
    void unmodifiedHwpxDocumentCarriesNoForeignParts();
    void styleReferencesNameDefinedStyles();
    void numberingWritesEveryLevelAndKoreanFormats();
    void codeAndMathInsideTableCellsKept();
    void tableLeftLineStandsAtTheMargin_data();
    void tableLeftLineStandsAtTheMargin();
    void markerParagraphsNameDefinedStyles();
    void footnoteInsideTableStaysNote();
    void rowMergesWriteContinuationCells_data();
    void rowMergesWriteContinuationCells();
    void tableMarginsAreStatedOnce_data();
    void tableMarginsAreStatedOnce();
    void linkInsideInsertionKeepsInsertion();
    void headerPartFailureFailsTheSave();
    void drawingIdsUniqueAcrossPackage();
    void outlineLevelsBeyondHeadingsWritten();
    void checkboxCaptionKept();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void styleNameWithControlCharacterSaves();
    void runFormatStatedAgainstItsParagraphsStyle();
};

void TestDocxWriter::golden_data()
{
    QTest::addColumn<QString>("name");
    // The row name is also the value handed to documentByName() and the first piece of the
    // expected files' names. A new row therefore needs a branch there and files made with
    // BX_UPDATE_GOLDEN.
    for (const char *name : {"plain", "rich", "lists", "tables", "sections"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Compares document.xml, styles.xml and numbering.xml with the expected
// files; BX_UPDATE_GOLDEN=1 rewrites them from the current output.
void TestDocxWriter::golden()
{
    QFETCH(QString, name);
    QString error;
    const Parts parts = writeParts(documentByName(name), &error);
    QVERIFY2(!parts.isEmpty(), qPrintable(error));
    // Only the presence of the variable counts, not its value: BX_UPDATE_GOLDEN=0 rewrites the
    // files too.
    const bool update = qEnvironmentVariableIsSet("BX_UPDATE_GOLDEN");
    for (const char *part : {"document", "styles", "numbering"}) {
        const QString partName = QStringLiteral("word/%1.xml").arg(QLatin1String(part));
        // For the row "rich" and the part "styles" this gives rich.styles.xml in the expected
        // directory.
        const QString expectedPath = QStringLiteral("%1/%2.%3.xml").arg(kExpectedDir, name, QLatin1String(part));
        if (update) {
            // The old file goes first even when no new one follows. If a document stops producing,
            // say, a numbering part, a stale expected file would otherwise make the next normal
            // run demand it.
            QFile::remove(expectedPath);
            if (parts.contains(partName)) {
                QFile f(expectedPath);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(parts.value(partName));
            }
            // Nothing is compared while updating, so a run with the variable set passes whatever
            // the writer produced; the changed files have to be looked at by hand.
            continue;
        }
        QFile expected(expectedPath);
        // A missing expected file is a statement of its own: the package must not hold that part.
        // The plain document, for one, has no numbering part, so its numbering file must not
        // exist.
        if (!expected.exists()) {
            QVERIFY2(!parts.contains(partName), qPrintable(partName + QStringLiteral(" not expected")));
            continue;
        }
        QVERIFY(expected.open(QIODevice::ReadOnly));
        // A part the writer left out reads as empty bytes here and so differs from an expected
        // file with content. Comparing as text instead of bytes makes the failure message
        // readable.
        QCOMPARE(QString::fromUtf8(parts.value(partName)), QString::fromUtf8(expected.readAll()));
    }
}

void TestDocxWriter::validity_data()
{
    // The same five documents serve both tests, so a document added for the golden comparison is
    // checked for validity as well.
    golden_data();
}

void TestDocxWriter::validity()
{
    QFETCH(QString, name);
    const Parts parts = writeParts(documentByName(name));
    QVERIFY(!parts.isEmpty());
    // An empty list means no problem was found. The problems are joined with line breaks so that
    // one failure shows all of them at once.
    const QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Pins the smallest package: an exact list, so that a part written without need fails the test
// just as a missing one does.
void TestDocxWriter::plainDocumentHasSixParts()
{
    const Parts parts = writeParts(plainDocument());
    QStringList names = parts.keys();
    // Sorting makes the comparison independent of the map's own order. The expected list is in
    // code point order, where the bracket comes before the underscore and the underscore before
    // small letters, so word/_rels stands ahead of word/document.xml.
    names.sort();
    QCOMPARE(names, QStringList({QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                                 QStringLiteral("docProps/core.xml"), QStringLiteral("word/_rels/document.xml.rels"),
                                 QStringLiteral("word/document.xml"), QStringLiteral("word/styles.xml")}));
    QVERIFY(parts.value(QStringLiteral("word/_rels/document.xml.rels")).contains("Id=\"rId1\""));
    // The blank after the element name matters: without it the root element Relationships would be
    // counted too and the result would be 2.
    QCOMPARE(parts.value(QStringLiteral("word/_rels/document.xml.rels")).count("<Relationship "), 1);
}

// Tests both directions: content that needs a part produces it, and the document without endnotes
// or headers has neither part.
void TestDocxWriter::partsOnlyWhenContentNeedsThem()
{
    const Parts rich = writeParts(richDocument());
    for (const char *name : {"word/comments.xml", "word/footnotes.xml", "word/media/image1.png"})
        QVERIFY2(rich.contains(QLatin1String(name)), name);
    QVERIFY(!rich.contains(QStringLiteral("word/endnotes.xml")));
    QVERIFY(!rich.contains(QStringLiteral("word/header1.xml")));
    // The note paragraph left the body for the notes part.
    QVERIFY(!partText(rich.value(QStringLiteral("word/document.xml"))).contains(QStringLiteral("The note.")));
    // Checked together with the line above: absence from the body alone would also hold if the
    // writer had simply lost the note.
    QVERIFY(partText(rich.value(QStringLiteral("word/footnotes.xml"))).contains(QStringLiteral("The note.")));

    const Parts sections = writeParts(sectionDocument());
    // Headers and footers share one running number, hence header1, footer2, header3, header4,
    // footer5. A picture in a header carries the header's name in its own file name, which keeps
    // it apart from the body's image1.png.
    for (const char *name : {"word/header1.xml", "word/footer2.xml", "word/header3.xml", "word/header4.xml",
                             "word/footer5.xml", "word/settings.xml", "word/media/header1_image1.png",
                             "word/_rels/header1.xml.rels"})
        QVERIFY2(sections.contains(QLatin1String(name)), name);
    const QByteArray settings = sections.value(QStringLiteral("word/settings.xml"));
    // The value is in twentieths of a point, so 800 is a tab stop of 40 pt.
    QVERIFY(settings.contains("w:defaultTabStop w:val=\"800\""));
    QVERIFY(settings.contains("<w:evenAndOddHeaders/>"));
    // The page number of the first section sits in its generated footer.
    QVERIFY(sections.value(QStringLiteral("word/footer2.xml")).contains(" PAGE "));
    // The blanks belong to the field instruction. They also keep the two searches apart: " PAGE "
    // with its blanks does not occur inside " NUMPAGES ".
    QVERIFY(sections.value(QStringLiteral("word/header1.xml")).contains(" NUMPAGES "));
}

// Each case uses a fresh writer, so an error text seen here can only come from the call just made
// and not from an earlier one.
void TestDocxWriter::writeErrors()
{
    BxDocxWriter writer;
    QVERIFY(!writer.write(plainDocument(), QString()));
    QCOMPARE(writer.lastError(), QStringLiteral("Empty file path"));
    BxDocxWriter second;
    QVERIFY(!second.writeToDir(plainDocument(), QString()));
    QCOMPARE(second.lastError(), QStringLiteral("Empty directory path"));
    QTemporaryDir dir;
    BxDocxWriter third;
    // The parent folders do not exist, and the writer is expected to report that instead of
    // creating them. Only the beginning of the message is compared; the detail after the colon is
    // left open.
    QVERIFY(!third.write(plainDocument(), dir.filePath(QStringLiteral("missing/folder/out.docx"))));
    QVERIFY2(third.lastError().startsWith(QStringLiteral("Failed to create DOCX ZIP: ")),
             qPrintable(third.lastError()));
}

// Writer and reader each have a constant for this namespace. If they drifted apart, the reader
// would no longer recognise the program's own markup in files this writer made, though both would
// go on working by themselves.
void TestDocxWriter::ownNamespaceSharedWithReader()
{
    // One namespace for the program's own markup in every format it writes.
    QCOMPARE(QString(kNsBx), brixo::Doc::extensionNamespaceUri);
    // The reader reads the resolved mark and bullet details in this namespace.
    const Parts parts = writeParts(richDocument());
    // The declaration is searched for with the prefix bx, so a change of prefix breaks this test
    // even if the namespace stays the same.
    QVERIFY(parts.value(QStringLiteral("word/comments.xml")).contains(QStringLiteral("xmlns:bx=\"%1\"").arg(QString(kNsBx)).toUtf8()));
}

// Ids for content count from 100 in the order in which the body is written: the picture takes 100,
// the link 101, the second picture none. The header is put into the model first but still gets
// 102, because its relationship is added after the body's.
void TestDocxWriter::dynamicRelationshipIdsInOrder()
{
    BxDocument doc;
    BxSection *s = doc.addSection();
    s->header.push_back(para(QStringLiteral("head")));
    s->addBlock(picture(pngBytes(Qt::red)));
    BxRun link = run(QStringLiteral("x"));
    link.extras.ref().linkUrl = QStringLiteral("https://a.example/");
    s->addBlock(para({link}));
    // The same bytes as the first picture. The writer is to recognise them and refer to the part
    // it already has, so neither a second part nor a second relationship appears.
    s->addBlock(picture(pngBytes(Qt::red)));
    const Parts parts = writeParts(doc);
    const QByteArray rels = parts.value(QStringLiteral("word/_rels/document.xml.rels"));
    QVERIFY(rels.contains("Id=\"rId100\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/image1.png\""));
    // A link target lies outside the package, so the relationship must say External; without it
    // the address would be taken for the name of a part.
    QVERIFY(rels.contains("Id=\"rId101\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Target=\"https://a.example/\" TargetMode=\"External\""));
    QVERIFY(rels.contains("Id=\"rId102\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header1.xml\""));
    // The repeated picture shares its part.
    QCOMPARE(rels.count("relationships/image\""), 1);
    QVERIFY(!parts.contains(QStringLiteral("word/media/image2.png")));
}

// Each row gives a formula and the exact markup between the tags of the root that mathXml()
// removes. Blanks in the formula are kept in the text, so a changed blank in the input changes the
// expected string.
void TestDocxWriter::mathConversion_data()
{
    QTest::addColumn<QString>("latex");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << "a+b" << "<m:r><m:t>a+b</m:t></m:r>";
    QTest::newRow("fraction") << "\\frac{1}{x}+1"
                              << "<m:f><m:num><m:r><m:t>1</m:t></m:r></m:num><m:den><m:r><m:t>x</m:t></m:r></m:den></m:f><m:r><m:t>+1</m:t></m:r>";
    // The arguments of a fraction are taken from braces only. Without them numerator and
    // denominator stay empty and the letters follow as plain text with their leading blank, so no
    // character is lost.
    QTest::newRow("fraction without groups") << "\\frac a b" << "<m:f><m:num/><m:den/></m:f><m:r><m:t> a b</m:t></m:r>";
    // Only a braced group takes scripts. A bare letter before the caret stays text with the caret
    // in it; the next row has the same formula in braces and becomes a real superscript.
    QTest::newRow("plain script") << "x^2" << "<m:r><m:t>x^2</m:t></m:r>";
    QTest::newRow("sup") << "{x}^{2}" << "<m:sSup><m:e><m:r><m:t>x</m:t></m:r></m:e><m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup>";
    // The superscript comes first in the formula, but the element has a fixed order of base,
    // subscript, superscript, so the converter has to collect both before it writes either.
    QTest::newRow("subsup") << "{x}^2_i"
                            << "<m:sSubSup><m:e><m:r><m:t>x</m:t></m:r></m:e><m:sub><m:r><m:t>i</m:t></m:r></m:sub><m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSubSup>";
    // One subscript and one superscript fit a base. After "_1" and "^2" are used up, "_3" finds
    // its place taken and is written as a text run behind the element.
    QTest::newRow("third script stays text") << "{x}_1^2_3"
                                             << "<m:sSubSup><m:e><m:r><m:t>x</m:t></m:r></m:e><m:sub><m:r><m:t>1</m:t></m:r></m:sub><m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSubSup><m:r><m:t>_3</m:t></m:r>";
    // A root without a degree still writes an empty degree element and hides it explicitly;
    // otherwise Word shows an empty box for it. The row below, with a degree of 3, needs no such
    // property.
    QTest::newRow("sqrt") << "\\sqrt{2}" << "<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e><m:r><m:t>2</m:t></m:r></m:e></m:rad>";
    QTest::newRow("root") << "\\sqrt[3]{x}" << "<m:rad><m:deg><m:r><m:t>3</m:t></m:r></m:deg><m:e><m:r><m:t>x</m:t></m:r></m:e></m:rad>";
    // The operand is not gathered into the sum: its element stays empty and the rest of the
    // formula, here " i", follows as a run of its own.
    QTest::newRow("sum") << "\\sum_{i=1}^{n} i"
                         << QString::fromUtf8("<m:nary><m:naryPr><m:chr m:val=\"∑\"/></m:naryPr><m:sub><m:r><m:t>i=1</m:t></m:r></m:sub><m:sup><m:r><m:t>n</m:t></m:r></m:sup><m:e/></m:nary><m:r><m:t> i</m:t></m:r>");
    // Bare digits after the underscore and the caret are accepted as limits. No character property
    // is written, since the integral sign is what the element shows by default, whereas the sum
    // has to name its sign.
    QTest::newRow("integral") << "\\int_0^1 f" << "<m:nary><m:sub><m:r><m:t>0</m:t></m:r></m:sub><m:sup><m:r><m:t>1</m:t></m:r></m:sup><m:e/></m:nary><m:r><m:t> f</m:t></m:r>";
    // Commands for characters, accents, bars, fences and upright text, in
    // the elements ECMA-376 Part 1 (22.1) has for them: m:acc with m:chr the
    // combining mark, m:bar with m:pos top or bot, m:d with m:begChr and
    // m:endChr, m:sty "p" for upright runs.
    QTest::newRow("greek and operators") << "\\alpha+\\beta \\le \\infty"
                                         << QString::fromUtf8("<m:r><m:t>α+β ≤ ∞</m:t></m:r>");
    // An unknown command is kept with its backslash, so the user still sees what was typed.
    QTest::newRow("unknown command") << "\\foo x" << "<m:r><m:t>\\foo x</m:t></m:r>";
    QTest::newRow("accent") << "\\hat{x}"
                            << QString::fromUtf8("<m:acc><m:accPr><m:chr m:val=\"\u0302\"/></m:accPr>"
                                                 "<m:e><m:r><m:t>x</m:t></m:r></m:e></m:acc>");
    // Unlike a fraction, an accent takes a bare letter after the command, so "\\vec v" and
    // "\\vec{v}" mean the same.
    QTest::newRow("vector of one letter") << "\\vec v"
                                          << QString::fromUtf8("<m:acc><m:accPr><m:chr m:val=\"\u20D7\"/></m:accPr>"
                                                               "<m:e><m:r><m:t>v</m:t></m:r></m:e></m:acc>");
    QTest::newRow("overline") << "\\overline{AB}"
                              << "<m:bar><m:barPr><m:pos m:val=\"top\"/></m:barPr><m:e><m:r><m:t>AB</m:t></m:r></m:e></m:bar>";
    QTest::newRow("underline") << "\\underline{x}"
                               << "<m:bar><m:barPr><m:pos m:val=\"bot\"/></m:barPr><m:e><m:r><m:t>x</m:t></m:r></m:e></m:bar>";
    // The blanks beside the fences are text of the content, which is why a run with a single blank
    // stands on either side of the fraction.
    QTest::newRow("fences") << "\\left( \\frac{a}{b} \\right)"
                            << "<m:d><m:dPr><m:begChr m:val=\"(\"/><m:endChr m:val=\")\"/></m:dPr><m:e>"
                               "<m:r><m:t> </m:t></m:r><m:f><m:num><m:r><m:t>a</m:t></m:r></m:num><m:den><m:r><m:t>b</m:t></m:r></m:den></m:f>"
                               "<m:r><m:t> </m:t></m:r></m:e></m:d>";
    // A full stop after the right fence means no visible fence. The empty character has to be
    // written out, because leaving the property away would show a closing parenthesis.
    QTest::newRow("brace and no closing fence") << "\\left\\{ x \\right."
                                                << "<m:d><m:dPr><m:begChr m:val=\"{\"/><m:endChr m:val=\"\"/></m:dPr>"
                                                   "<m:e><m:r><m:t> x </m:t></m:r></m:e></m:d>";
    // Each right fence closes the innermost left one still open: the parentheses close around x
    // first, then the brackets around the whole.
    QTest::newRow("nested fences") << "\\left[\\left(x\\right)\\right]"
                                   << "<m:d><m:dPr><m:begChr m:val=\"[\"/><m:endChr m:val=\"]\"/></m:dPr><m:e>"
                                      "<m:d><m:dPr><m:begChr m:val=\"(\"/><m:endChr m:val=\")\"/></m:dPr><m:e>"
                                      "<m:r><m:t>x</m:t></m:r></m:e></m:d></m:e></m:d>";
    QTest::newRow("upright text") << "\\text{rate}=1"
                                  << "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>rate</m:t></m:r><m:r><m:t>=1</m:t></m:r>";
    // The name of the function becomes an upright run, and the text after it starts a new run
    // without that property, so x stays italic.
    QTest::newRow("function name") << "\\sin x"
                                   << "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>sin</m:t></m:r><m:r><m:t> x</m:t></m:r>";
    QTest::newRow("escaped brace and thin space") << "\\{a\\,b\\}"
                                                  << QString::fromUtf8("<m:r><m:t>{a\u2009b}</m:t></m:r>");
    // A group that is never closed ends with the formula: the opening brace is dropped and its
    // content kept. A closing brace without a partner, in the next row, is plain text.
    QTest::newRow("unbalanced") << "{a" << "<m:r><m:t>a</m:t></m:r>";
    QTest::newRow("stray brace") << "a}" << "<m:r><m:t>a}</m:t></m:r>";
    // The escape takes exactly four digits, so the b after it is a letter and not part of the
    // code. XML 1.0 cannot hold the character U+0001, hence it is dropped and its neighbours move
    // together.
    QTest::newRow("control character") << QStringLiteral("a\u0001b") << "<m:r><m:t>ab</m:t></m:r>";
    QTest::newRow("empty") << "" << "";
    // The second column is not compared for this row: mathConversion() recognises it by its name
    // and only asks that the x survives 2000 open braces. Renaming the row would bring back the
    // exact comparison with an empty string.
    QTest::newRow("deep nesting") << QString(2000, QLatin1Char('{')) + QStringLiteral("x") << "";
}

void TestDocxWriter::mathConversion()
{
    QFETCH(QString, latex);
    QFETCH(QString, expected);
    const QString out = mathXml(latex);
    if (QTest::currentDataTag() == QLatin1String("deep nesting"))
        QVERIFY(out.contains(QLatin1String("x"))); // bounded, and nothing lost
    else
        QCOMPARE(out, expected);
}

// Columns are the kept part, the element's name without prefix, whether it should be on, and the
// bytes expected. The patch is expected to leave the rest of the part as it was, byte for byte.
void TestDocxWriter::settingsPatch_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<QByteArray>("expected");
    // The namespace is a dummy on purpose of brevity; the rows still expect the patch to work, so
    // it is the prefix w in the text that counts, not the address behind it.
    const QByteArray head = "<w:settings xmlns:w=\"x\">";
    QTest::newRow("on stays") << head + "<w:evenAndOddHeaders/></w:settings>" << QStringLiteral("evenAndOddHeaders") << true
                              << head + "<w:evenAndOddHeaders/></w:settings>";
    // The element is present but switched off. It is replaced where it stands, between its two
    // neighbours, not joined by a second one.
    QTest::newRow("off turned on")
        << head + "<w:zoom/><w:evenAndOddHeaders w:val=\"false\"/><w:characterSpacingControl/></w:settings>"
        << QStringLiteral("evenAndOddHeaders") << true
        << head + "<w:zoom/><w:evenAndOddHeaders/><w:characterSpacingControl/></w:settings>";
    QTest::newRow("on removed") << head + "<w:evenAndOddHeaders/><w:compat/></w:settings>" << QStringLiteral("evenAndOddHeaders") << false
                                << head + "<w:compat/></w:settings>";
    // The children of the settings element have a fixed order in the schema, and those of other
    // namespaces such as the math properties come after this one, so the new element goes in front
    // of them.
    QTest::newRow("before foreign") << head + "<w:zoom/><m:mathPr/></w:settings>" << QStringLiteral("evenAndOddHeaders") << true
                                    << head + "<w:zoom/><w:evenAndOddHeaders/><m:mathPr/></w:settings>";
    QTest::newRow("at end") << head + "<w:zoom/></w:settings>" << QStringLiteral("evenAndOddHeaders") << true
                            << head + "<w:zoom/><w:evenAndOddHeaders/></w:settings>";
    QTest::newRow("single quotes count as on") << head + "<w:evenAndOddHeaders w:val='0'/></w:settings>" << QStringLiteral("evenAndOddHeaders") << true
                                               << head + "<w:evenAndOddHeaders w:val='0'/></w:settings>";
    // The place depends on the element: this one belongs early, after the zoom and before the
    // proofing state, so putting it at the end as in the row "at end" would break the schema's
    // order.
    QTest::newRow("mirrored margins before the tab stop")
        << head + "<w:zoom/><w:proofState/><w:defaultTabStop w:val=\"720\"/></w:settings>" << QStringLiteral("mirrorMargins") << true
        << head + "<w:zoom/><w:mirrorMargins/><w:proofState/><w:defaultTabStop w:val=\"720\"/></w:settings>";
    QTest::newRow("mirrored margins after the fonts' settings")
        << head + "<w:saveSubsetFonts/><w:hideSpellingErrors/></w:settings>" << QStringLiteral("mirrorMargins") << true
        << head + "<w:saveSubsetFonts/><w:mirrorMargins/><w:hideSpellingErrors/></w:settings>";
    QTest::newRow("mirrored margins removed") << head + "<w:mirrorMargins/><w:compat/></w:settings>"
                                              << QStringLiteral("mirrorMargins") << false << head + "<w:compat/></w:settings>";
    // The part binds its elements to another prefix. Inserting an element with the prefix w would
    // use a prefix nobody declared, so the part comes back unchanged.
    QTest::newRow("other prefix untouched") << QByteArray("<s:settings xmlns:s=\"x\"></s:settings>") << QStringLiteral("evenAndOddHeaders") << true
                                            << QByteArray("<s:settings xmlns:s=\"x\"></s:settings>");
}

void TestDocxWriter::settingsPatch()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, name);
    QFETCH(bool, wanted);
    QFETCH(QByteArray, expected);
    // Bytes are compared, not parsed XML, so even a changed blank or quotation mark in the
    // untouched remainder shows up.
    QCOMPARE(patchKeptSettings(input, name, wanted), expected);
}

namespace {

// A document that pretends to come from a DOCX package with a theme, a font
// table and a settings part.
BxDocument keptDocxDocument(bool modified)
{
    // The model holds the plain document's text while the kept main part below has an empty body.
    // Whether "Hello" turns up in the output therefore tells which of the two was written.
    BxDocument doc = plainDocument();
    doc.setSourceFormat(1);
    // The flag chooses between two ways of saving: an unmodified document is written back from its
    // kept parts, a modified one is written from the model, with the kept parts that still belong
    // joined to it.
    doc.setModified(modified);
    // The emf entry has no matching part here. It is there to show that a default type from the
    // source survives the merging of the type lists.
    doc.setOriginalPart(QStringLiteral("[Content_Types].xml"),
                        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>"
                        "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                        "<Override PartName=\"/word/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
                        "<Override PartName=\"/word/fontTable.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml\"/>"
                        "<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
                        "</Types>");
    // Each relationship stands for a case: a part the writer makes anew, a relative target, a
    // target starting at the package root, a part that is patched, a link leading outside, and a
    // picture the model does not use.
    doc.setOriginalPart(QStringLiteral("word/_rels/document.xml.rels"),
                        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\" Target=\"theme/theme1.xml\"/>"
                        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable\" Target=\"/word/fontTable.xml\"/>"
                        "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>"
                        "<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Target=\"https://x.example/\" TargetMode=\"External\"/>"
                        "<Relationship Id=\"rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/old.png\"/>"
                        "</Relationships>");
    doc.setOriginalPart(QStringLiteral("word/theme/theme1.xml"), "<a:theme xmlns:a=\"x\">theme</a:theme>");
    doc.setOriginalPart(QStringLiteral("word/fontTable.xml"), "<w:fonts xmlns:w=\"x\"/>");
    // The zoom is the only setting, so an element that the patch adds is easy to see in the
    // expected bytes.
    doc.setOriginalPart(QStringLiteral("word/settings.xml"),
                        "<w:settings xmlns:w=\"x\"><w:zoom/></w:settings>");
    doc.setOriginalPart(QStringLiteral("word/media/old.png"), pngBytes(Qt::yellow));
    // The w15 prefix is declared on this root and not needed by the body.
    // keptXmlDeclaresPrefixesAndMapsIds() relies on it: markup using the prefix is only valid if
    // the declaration is carried over.
    doc.setOriginalPart(QStringLiteral("word/document.xml"),
                        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                        "xmlns:w15=\"http://schemas.microsoft.com/office/word/2012/wordml\"><w:body/></w:document>");
    doc.setOriginalPart(QStringLiteral("word/styles.xml"), "<w:styles xmlns:w=\"x\"/>");
    return doc;
}

} // namespace

void TestDocxWriter::carriedPartsOfDocxSource()
{
    BxDocument doc = keptDocxDocument(true);
    // Different headers for even pages need the setting evenAndOddHeaders, which the kept settings
    // part lacks. It forces the patch that is compared below.
    doc.section(0)->pageSetup.evenPageHeaderDifferent = true;
    const Parts parts = writeParts(doc);
    QCOMPARE(parts.value(QStringLiteral("word/theme/theme1.xml")), doc.originalPart(QStringLiteral("word/theme/theme1.xml")));
    QCOMPARE(parts.value(QStringLiteral("word/fontTable.xml")), doc.originalPart(QStringLiteral("word/fontTable.xml")));
    // A kept settings relationship: no generated settings, the kept part patched.
    QCOMPARE(parts.value(QStringLiteral("word/settings.xml")),
             QByteArray("<w:settings xmlns:w=\"x\"><w:zoom/><w:evenAndOddHeaders/></w:settings>"));
    const QByteArray rels = parts.value(QStringLiteral("word/_rels/document.xml.rels"));
    // Both targets keep the form they had in the source, one relative to the word folder and one
    // from the package root.
    QVERIFY(rels.contains("Target=\"theme/theme1.xml\""));
    QVERIFY(rels.contains("Target=\"/word/fontTable.xml\""));
    QVERIFY(!rels.contains("old.png")); // a picture relationship whose part is not written goes
    // A link relationship nothing names any more stays as read: it leads
    // outside the package.
    QVERIFY(rels.contains("Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                          "hyperlink\" Target=\"https://x.example/\" TargetMode=\"External\""));
    // An edited package takes along only the kept parts that still belong:
    // the kept picture nothing refers to any more stays out.
    QVERIFY(!parts.contains(QStringLiteral("word/media/old.png")));
    const QByteArray types = parts.value(QStringLiteral("[Content_Types].xml"));
    QVERIFY(types.contains("/word/theme/theme1.xml"));
    QVERIFY(types.contains("Extension=\"emf\""));
    // The kept type list and the writer both have an entry for the main part; a package may hold
    // just one per part, so the two lists must be merged and not strung together.
    QCOMPARE(types.count("PartName=\"/word/document.xml\""), 1);
    QVERIFY(parts.value(QStringLiteral("word/document.xml")).contains("Hello"));
    const QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    // The names of the parts taken over from the source. The type list is among them though it
    // gets merged, the main part is not since the model replaces it, and a document without kept
    // parts has an empty list.
    const QStringList passthrough = docxPassthroughPartNames(doc);
    QVERIFY(passthrough.contains(QStringLiteral("word/theme/theme1.xml")));
    QVERIFY(passthrough.contains(QStringLiteral("word/fontTable.xml")));
    QVERIFY(passthrough.contains(QStringLiteral("[Content_Types].xml")));
    QVERIFY(!passthrough.contains(QStringLiteral("word/document.xml")));
    QVERIFY(docxPassthroughPartNames(plainDocument()).isEmpty());
}

// A kept part related from the main part or from the package goes along
// with its own relationships and the parts they relate inside the package;
// a part nothing relates goes along as read too: nothing the model holds
// stands for it.
void TestDocxWriter::keptPartsTakeWhatTheyRelate_data()
{
    QTest::addColumn<bool>("fromPackage");
    QTest::newRow("related from the main part") << false;
    QTest::newRow("related from the package") << true;
}

// Follows a chain of three parts: the main part or the package relates the item, the item's own
// relationships name its properties, and these must arrive with it.
void TestDocxWriter::keptPartsTakeWhatTheyRelate()
{
    QFETCH(bool, fromPackage);
    BxDocument doc = keptDocxDocument(true);
    const QByteArray customXml = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml";
    const QByteArray item = "<b:Sources xmlns:b=\"urn:b\"/>";
    // The second target is called like a part that exists beside the item, but it is marked
    // External. It must not be read as a relationship inside the package.
    const QByteArray itemRels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "customXmlProps\" Target=\"itemProps1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "hyperlink\" Target=\"unrelated.xml\" TargetMode=\"External\"/></Relationships>";
    const QByteArray props = "<ds:datastoreItem ds:itemID=\"{1}\" xmlns:ds=\"http://schemas.openxmlformats.org/"
                             "officeDocument/2006/customXml\"/>";
    doc.setOriginalPart(QStringLiteral("customXml/item1.xml"), item);
    doc.setOriginalPart(QStringLiteral("customXml/_rels/item1.xml.rels"), itemRels);
    doc.setOriginalPart(QStringLiteral("customXml/itemProps1.xml"), props);
    // No internal relationship leads to this part, so its presence in the output shows that
    // unrelated parts are taken along too.
    doc.setOriginalPart(QStringLiteral("customXml/unrelated.xml"), item);
    const QByteArray mainRel = "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                               "2006/relationships/officeDocument\" Target=\"word/document.xml\"/>";
    // A relative target starts from the folder of the part that owns the relationship: the package
    // root needs no detour, while word/document.xml has to step out of its folder first. The id
    // rId9 is not used by either list of relationships.
    const QByteArray itemRel = "<Relationship Id=\"rId9\" Type=\"" + customXml + "\" Target=\""
                               + (fromPackage ? "customXml/item1.xml" : "../customXml/item1.xml") + "\"/>";
    doc.setOriginalPart(QStringLiteral("_rels/.rels"),
                        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                        "relationships\">"
                            + mainRel + (fromPackage ? itemRel : QByteArray()) + "</Relationships>");
    // The list already has its entries from keptDocxDocument(), so the new one is slipped in
    // before the closing tag.
    if (!fromPackage) {
        QByteArray rels = doc.originalPart(QStringLiteral("word/_rels/document.xml.rels"));
        rels.replace("</Relationships>", itemRel + "</Relationships>");
        doc.setOriginalPart(QStringLiteral("word/_rels/document.xml.rels"), rels);
    }

    const Parts parts = writeParts(doc);
    QCOMPARE(parts.value(QStringLiteral("customXml/item1.xml")), item);
    QCOMPARE(parts.value(QStringLiteral("customXml/_rels/item1.xml.rels")), itemRels);
    QCOMPARE(parts.value(QStringLiteral("customXml/itemProps1.xml")), props);
    QCOMPARE(parts.value(QStringLiteral("customXml/unrelated.xml")), item);
    const QByteArray rels = parts.value(fromPackage ? QStringLiteral("_rels/.rels")
                                                    : QStringLiteral("word/_rels/document.xml.rels"));
    // Searching with the closing quotation mark but without an opening one fits both forms of the
    // target, with and without the leading step out of the folder.
    QVERIFY2(rels.contains("customXml/item1.xml\""), rels.constData());
    const QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Saving without an edit must not change what the model does not understand. The kept main part
// has an empty body, so its bytes could not match if the body were written from the model.
void TestDocxWriter::unmodifiedDocxWrittenFromKeptParts()
{
    const BxDocument doc = keptDocxDocument(false);
    const Parts parts = writeParts(doc);
    for (const QString &name : doc.originalPartNames())
        QCOMPARE(parts.value(name), doc.originalPart(name));
    // The kept set of keptDocxDocument() has no package relationships and no core properties;
    // without the first of them nothing would lead to the main part.
    QVERIFY(parts.contains(QStringLiteral("_rels/.rels")));       // generated where the kept set lacks it
    QVERIFY(parts.contains(QStringLiteral("docProps/core.xml")));
}

void TestDocxWriter::keptPartNamesStayInsidePackage()
{
    QTemporaryDir dir;
    // The package goes into a subfolder, so that a name climbing one level too far ends up beside
    // it in the temporary folder, where the test can see it.
    const QString package = dir.filePath(QStringLiteral("pkg"));
    BxDocument doc = keptDocxDocument(false);
    // From pkg, the name enters word and climbs twice, which ends one level above the package. The
    // third name does the same with backslashes, which are separators on Windows.
    doc.setOriginalPart(QStringLiteral("word/../../escaped.xml"), "x");
    doc.setOriginalPart(QStringLiteral("/tmp/absolute.xml"), "x");
    doc.setOriginalPart(QStringLiteral("word\\..\\..\\back.xml"), "x");
    BxDocxWriter writer;
    // The save itself is expected to succeed: a part with such a name does not make the document
    // unsaveable.
    QVERIFY(writer.writeToDir(doc, package));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("escaped.xml"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("back.xml"))));
    QVERIFY(!QFile::exists(package + QStringLiteral("/tmp/absolute.xml")));
    // Beyond the three places checked by name, this looks at whatever was written. The paths are
    // relative to the temporary folder, so each has to begin with the package's own.
    const QStringList files = listFilesRecursive(dir.path());
    for (const QString &f : files)
        QVERIFY2(f.startsWith(QStringLiteral("pkg/")), qPrintable(f));
}

void TestDocxWriter::watermarkWithControlCharacterKeepsHeader()
{
    BxDocument doc = plainDocument();
    // XML 1.0 can hold neither U+0001 nor half of a surrogate pair. Both are to be dropped,
    // leaving "SECRET", instead of making the whole header part unreadable or the save fail.
    doc.section(0)->pageSetup.watermarkText = QStringLiteral("SE\u0001CRET") + QChar(0xD800);
    doc.section(0)->header.push_back(para(QStringLiteral("header text")));
    QString error;
    const Parts parts = writeParts(doc, &error);
    QVERIFY2(!parts.isEmpty(), qPrintable(error));
    const QByteArray header = parts.value(QStringLiteral("word/header1.xml"));
    QVERIFY(header.contains("string=\"SECRET\""));
    QVERIFY(header.contains("header text"));
}

// ECMA-376 requires w:rPrChange to hold the former w:rPr, also when the run
// had no properties of its own before the change.
void TestDocxWriter::formatChangeHoldsTheFormerProperties()
{
    BxDocument doc = plainDocument();
    // The cast is unchecked and relies on plainDocument() starting with a paragraph that has at
    // least one run.
    auto *paragraph = static_cast<BxParagraph *>(doc.section(0)->blockAt(0));
    BxRun &run = paragraph->runs.first();
    BxCharFormat bold;
    bold.bold = true;
    run.charFormat = bold;
    auto &extras = run.extras.ref();
    // The change types as these tests use them: 1 is an insertion, 2 a deletion and 3 a change of
    // format.
    extras.changeType = 3;
    extras.changeAuthor = QStringLiteral("Park");
    // An empty former format is the case under test: there is nothing to list, yet the element for
    // it has to be written.
    extras.previousCharFormat = BxCharFormat();
    const Parts parts = writeParts(doc);
    QXmlStreamReader xml(parts.value(QStringLiteral("word/document.xml")));
    int changes = 0;
    int former = 0;
    bool inChange = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // The run's own w:rPr encloses the change, so it opens before the flag is set and is not
        // counted. Only the one nested inside the change adds to the number of former formats.
        if (xml.isStartElement() && xml.name() == u"rPrChange") {
            ++changes;
            inChange = true;
        } else if (xml.isEndElement() && xml.name() == u"rPrChange") {
            inChange = false;
        } else if (inChange && xml.isStartElement() && xml.name() == u"rPr") {
            ++former;
        }
    }
    QCOMPARE(changes, 1);
    QCOMPARE(former, 1);
}

void TestDocxWriter::keptXmlDeclaresPrefixesAndMapsIds()
{
    BxDocument doc = keptDocxDocument(true);
    // The markup set on this paragraph uses ids of the source package, rId5 for the link and rId6
    // for the picture, and prefixes it does not declare. Both have to be made good elsewhere in
    // the output.
    auto *p = static_cast<BxParagraph *>(doc.section(0)->blockAt(0));
    // Captured without namespace declarations: prefixes and the source's ids.
    p->extras.ref().extraXml = "<w:r><w:drawing><wp:inline><wp:docPr id=\"1\" name=\"x\"/><a:graphic><a:graphicData>"
                  "<pic:pic><pic:blipFill><a:blip r:embed=\"rId6\"/></pic:blipFill></pic:pic>"
                  "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>"
                  "<w:hyperlink r:id=\"rId5\"><w:r><w15:x/><w:t>l</w:t></w:r></w:hyperlink>";
    // A new picture competes with the kept one for ids and file names. It must become image1.png
    // and leave rId6 to the old one.
    doc.section(0)->addBlock(picture(pngBytes(Qt::cyan)));
    const Parts parts = writeParts(doc);
    const QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    const QByteArray document = parts.value(QStringLiteral("word/document.xml"));
    // The declaration comes from the root of the kept main part; without it the w15 element inside
    // the kept markup would make the part unreadable.
    QVERIFY(document.contains("xmlns:w15="));
    // The source's ids still name what they named there.
    QVERIFY(document.contains("r:embed=\"rId6\""));
    QVERIFY(document.contains("r:id=\"rId5\""));
    const QByteArray rels = parts.value(QStringLiteral("word/_rels/document.xml.rels"));
    // The relationship must go with the id in the body. The picture's relationship is here because
    // the kept markup names it; in carriedPartsOfDocxSource() nothing does, and it is dropped.
    QVERIFY(rels.contains("Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                          "hyperlink\" Target=\"https://x.example/\""));
    QVERIFY(rels.contains("Id=\"rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                          "image\" Target=\"media/old.png\""));
    // The kept picture keeps the part name it had; the new one takes a name
    // of its own.
    QVERIFY(parts.contains(QStringLiteral("word/media/old.png")));
    QCOMPARE(parts.value(QStringLiteral("word/media/old.png")), doc.originalPart(QStringLiteral("word/media/old.png")));
    QCOMPARE(parts.value(QStringLiteral("word/media/image1.png")), pngBytes(Qt::cyan));
}

void TestDocxWriter::unmodifiedHwpxDocumentCarriesNoForeignParts()
{
    BxDocument doc = plainDocument();
    // The document is unmodified, but its kept parts are of another format. Being unedited must
    // therefore not be enough for the writer to copy them; the source format counts as well.
    doc.setSourceFormat(0);
    doc.setModified(false);
    doc.setOriginalPart(QStringLiteral("mimetype"), "application/hwp+zip");
    doc.setOriginalPart(QStringLiteral("Contents/section0.xml"), "<hs:sec/>");
    doc.setOriginalPart(QStringLiteral("BinData/image1.png"), pngBytes(Qt::red));
    // Kept markup of the source format is no DOCX markup either.
    static_cast<BxParagraph *>(doc.section(0)->blockAt(0))->runs.first().extras.ref().extraXml = "<hp:ctrl/>";
    const Parts parts = writeParts(doc);
    QVERIFY(!parts.value(QStringLiteral("word/document.xml")).contains("hp:ctrl"));
    QVERIFY(checkPackage(parts).isEmpty());
    // Going through all names catches foreign parts wherever they came from, and the text check
    // below makes sure the package was made from the model.
    for (const QString &name : parts.keys())
        QVERIFY2(!name.startsWith(QStringLiteral("Contents/")) && !name.startsWith(QStringLiteral("BinData/"))
                     && name != QStringLiteral("mimetype"),
                 qPrintable(name));
    QVERIFY(parts.value(QStringLiteral("word/document.xml")).contains("Hello"));
}

void TestDocxWriter::styleReferencesNameDefinedStyles()
{
    BxDocument doc = richDocument();
    // No style of this name is defined in the document. A reference to an undefined style would be
    // invalid, so the writer has to add a definition for it.
    doc.section(0)->addBlock(para(QStringLiteral("unknown"), QStringLiteral("Someone Else's Style")));
    const Parts parts = writeParts(doc);
    const QByteArray document = parts.value(QStringLiteral("word/document.xml"));
    const QByteArray styles = parts.value(QStringLiteral("word/styles.xml"));
    // Ids as Word makes them, without blanks; the names stay.
    QVERIFY(document.contains(QStringLiteral("w:pStyle w:val=\"개요1\"").toUtf8()));
    // Id and name part ways at the blank: the name keeps it, the id loses it. Other characters
    // such as the Korean letters or the apostrophe stay in both, and the paragraph must use
    // exactly the id of the definition.
    QVERIFY(styles.contains(QStringLiteral("w:styleId=\"개요1\"").toUtf8()));
    QVERIFY(styles.contains(QStringLiteral("<w:name w:val=\"개요 1\"/>").toUtf8()));
    QVERIFY(styles.contains("w:styleId=\"Heading2\""));
    QVERIFY(document.contains("w:pStyle w:val=\"SomeoneElse'sStyle\""));
    QVERIFY(styles.contains("w:styleId=\"SomeoneElse'sStyle\""));
    QVERIFY(styles.contains("<w:name w:val=\"Someone Else's Style\"/>"));
    const QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Levels are defined in full even where the document does not use them, since a reader may move a
// paragraph to a deeper level of the same list.
void TestDocxWriter::numberingWritesEveryLevelAndKoreanFormats()
{
    const Parts parts = writeParts(listDocument());
    const QByteArray numbering = parts.value(QStringLiteral("word/numbering.xml"));
    QVERIFY(numbering.contains("w:numFmt w:val=\"ganada\""));
    QVERIFY(numbering.contains("w:numFmt w:val=\"chosung\""));
    QVERIFY(!numbering.contains("koreanCounting"));
    // Levels count from 0, so 8 is the ninth and last. The text "%3." below belongs to the third
    // level and shows that level's own number.
    QVERIFY(numbering.contains("w:lvl w:ilvl=\"8\""));
    QVERIFY(numbering.contains("w:lvlText w:val=\"%3.\""));
    // The lower-roman list lives only in the footer and is still defined.
    QVERIFY(parts.value(QStringLiteral("word/footer1.xml")).contains("w:numId w:val=\"5\""));
    QVERIFY(numbering.contains("w:numFmt w:val=\"lowerRoman\""));
    // The footer names list 5, so the numbering must be collected from headers and footers as well
    // as the body before this part is complete.
    QVERIFY(numbering.contains("<w:num w:numId=\"5\">"));
}

void TestDocxWriter::tableLeftLineStandsAtTheMargin_data()
{
    // Margins are given in points and expected in twentieths of a point: 5 pt is 100, 36 pt is
    // 720, 5.4 pt is 108. A compatibility mode of 0 means that no settings part is given at all.
    QTest::addColumn<double>("cellMargin");
    QTest::addColumn<double>("tableMargin"); // the cells' margins the table states, negative for none
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("compatibilityMode");
    QTest::addColumn<QString>("indent");
    QTest::addColumn<QString>("cellLeft"); // the first cell's w:tcMar left, empty for none
    // Word before 2013 measures w:tblInd to the first cell's words: the
    // indent that puts the line at the margin is that cell's left margin.
    QTest::newRow("cell's margin") << 5.0 << -1.0 << 0 << 0 << QStringLiteral("100") << QStringLiteral("100");
    QTest::newRow("wider margin") << 36.0 << -1.0 << 0 << 0 << QStringLiteral("720") << QStringLiteral("720");
    QTest::newRow("Word 2010 layout") << 5.0 << -1.0 << 0 << 14 << QStringLiteral("100") << QStringLiteral("100");
    // From Word 2013 on the indent places the line itself.
    QTest::newRow("Word 2013 layout") << 5.0 << -1.0 << 0 << 15 << QString() << QStringLiteral("100");
    // A centred table takes no indent.
    QTest::newRow("centred") << 5.0 << -1.0 << 1 << 0 << QString() << QStringLiteral("100");
    // A cell with its table's margin states none of its own; the indent is
    // the table's margin. A cell whose margin differs from its table's
    // states its own, and the indent is that one, none for a zero margin.
    QTest::newRow("table's margin") << 5.4 << 5.4 << 0 << 0 << QStringLiteral("108") << QString();
    QTest::newRow("zero margin, table's stated") << 0.0 << 5.4 << 0 << 0 << QString() << QStringLiteral("0");
    // The cell's 2 pt differ from the table's 5.4 pt, so the cell states 40 and the indent follows
    // the cell, not the table.
    QTest::newRow("own margin, table's stated") << 2.0 << 5.4 << 0 << 0 << QStringLiteral("40") << QStringLiteral("40");
}

void TestDocxWriter::tableLeftLineStandsAtTheMargin()
{
    QFETCH(double, cellMargin);
    QFETCH(double, tableMargin);
    QFETCH(int, alignment);
    QFETCH(int, compatibilityMode);
    QFETCH(QString, indent);
    QFETCH(QString, cellLeft);
    BxDocument doc;
    BxSection *s = doc.addSection();
    auto table = std::make_unique<BxTable>(1, 2);
    table->properties.alignment = alignment;
    if (tableMargin >= 0) {
        BxTableProperties &p = table->properties;
        p.defaultCellMarginStated = true;
        p.defaultCellMarginTop = p.defaultCellMarginBottom = 0;
        p.defaultCellMarginLeft = p.defaultCellMarginRight = tableMargin;
        // Both cells first take the table's margins, so that the one value set after the loop is
        // the only possible difference between a cell and its table. Setting it before the loop
        // would lose it.
        for (int c = 0; c < 2; ++c) {
            BxTableCell *cell = table->cellAt(0, c);
            cell->paddingTop = cell->paddingBottom = 0;
            cell->paddingLeft = cell->paddingRight = tableMargin;
        }
    }
    table->cellAt(0, 0)->paddingLeft = cellMargin;
    table->cellAt(0, 0)->blocks.push_back(para(QStringLiteral("A1")));
    table->cellAt(0, 1)->blocks.push_back(para(QStringLiteral("B1")));
    s->blocks.push_back(std::move(table));
    if (compatibilityMode > 0) {
        // The layout mode is looked up in the kept settings part. The last argument says which
        // format the part belongs to, as the document itself is not marked as read from anywhere.
        doc.setOriginalPart(QStringLiteral("word/settings.xml"),
                            QStringLiteral("<w:settings xmlns:w=\"%1\"><w:compat><w:compatSetting "
                                           "w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" "
                                           "w:val=\"%2\"/></w:compat></w:settings>")
                                .arg(QString(kNsW))
                                .arg(compatibilityMode)
                                .toUtf8(),
                            int(BxFileFormat::Docx));
    }
    QString error;
    const Parts parts = writeParts(doc, &error);
    QVERIFY2(!parts.isEmpty(), qPrintable(error));
    QXmlStreamReader reader(parts.value(QStringLiteral("word/document.xml")));
    // Both strings stay empty when the element is missing, which is what the rows with an empty
    // expectation ask for.
    QString written;
    QString writtenCellLeft;
    bool inCellMargins = false;
    // Turns false at the end of the first cell, so the margins of the second one cannot overwrite
    // the value. The other flag is needed because elements named left also occur outside a cell's
    // margins.
    bool firstCell = true;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"tc")
            firstCell = false;
        if (reader.isEndElement() && reader.name() == u"tcMar")
            inCellMargins = false;
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"tblInd")
            written = reader.attributes().value(QString(kNsW), QStringLiteral("w")).toString();
        else if (reader.name() == u"tcMar")
            inCellMargins = firstCell;
        else if (inCellMargins && reader.name() == u"left")
            writtenCellLeft = reader.attributes().value(QString(kNsW), QStringLiteral("w")).toString();
    }
    QCOMPARE(written, indent);
    // The indent and the cell's margin agree: Word draws the cell's left
    // line its margin before its words, so the line stands at the margin.
    QCOMPARE(writtenCellLeft, cellLeft);
}

void TestDocxWriter::codeAndMathInsideTableCellsKept()
{
    // Blocks inside a cell go the same way as those in the body; the style, the text and the
    // superscript show that neither the code nor the equation is lost or flattened.
    const Parts parts = writeParts(tableDocument());
    const QByteArray document = parts.value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("BxCodeBlock"));
    QVERIFY(document.contains("x = 1"));
    QVERIFY(document.contains("<m:sSup>"));
}

// The paragraphs that stand for a page break, a code block, an equation, a
// rule or the gap between two tables name a style the styles part defines
// (a reference to no style is not what Word or LibreOffice write), hidden
// from the style lists, and read back as those blocks again, with no style
// of theirs among the document's.
void TestDocxWriter::markerParagraphsNameDefinedStyles()
{
    for (const char *name : {"rich", "tables"}) {
        const BxDocument doc = documentByName(QString::fromLatin1(name));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("markers.docx"));
        BxDocxWriter writer;
        QVERIFY2(writer.write(doc, path), qPrintable(writer.lastError()));
        // The package is unzipped from the file instead of taken from writeParts(), because the
        // same file is read back by the parser further down.
        Parts parts;
        QVERIFY(brixo::Doc::extractZipToMemory(path, &parts, nullptr));
        const QByteArray styles = parts.value(QStringLiteral("word/styles.xml"));
        static const QRegularExpression marker(QStringLiteral("<w:pStyle w:val=\"(Bx[^\"]*)\"/>"));
        int markers = 0;
        for (auto it = marker.globalMatch(QString::fromUtf8(parts.value(QStringLiteral("word/document.xml"))));
             it.hasNext(); ++markers) {
            const QByteArray id = it.next().captured(1).toUtf8();
            // The search string includes the type, so a character or table style with the same id
            // would not count as the definition.
            const qsizetype at = styles.indexOf("<w:style w:type=\"paragraph\" w:styleId=\"" + id + "\">");
            QVERIFY2(at >= 0, id.constData());
            // Cuts out this one definition up to its end tag; otherwise the checks below could be
            // met or broken by the styles that follow it.
            const QByteArray definition = styles.mid(at, styles.indexOf("</w:style>", at) - at);
            QVERIFY2(definition.contains("<w:semiHidden/>"), definition.constData());
            QVERIFY2(!definition.contains("<w:qFormat/>"), definition.constData());
        }
        // Without a marker the loop above would run zero times and prove nothing.
        QVERIFY2(markers > 0, name);
        BxDocxParser parser;
        const std::optional<BxDocument> reread = parser.open(path);
        QVERIFY(reread);
        for (const BxStyle &style : reread->styles())
            QVERIFY2(!style.name.startsWith(QLatin1String("Bx")), qPrintable(style.name));
        // The body's blocks other than paragraphs, in their order.
        const auto kinds = [](const BxDocument &d) {
            // Paragraphs are left out because the markers are paragraphs in the file. A marker not
            // recognised on reading would be missing from this list, and a wrong one would change
            // it.
            QList<int> types;
            for (const auto &block : d.section(0)->blocks) {
                if (block->type() != BxBlockType::Paragraph)
                    types << int(block->type());
            }
            return types;
        };
        QCOMPARE(kinds(*reread), kinds(doc));
    }
}

void TestDocxWriter::footnoteInsideTableStaysNote()
{
    // The reference must stand in the body and the text in the notes part. Looking at both shows
    // that the note moved and was not just dropped from the cell.
    const Parts parts = writeParts(tableDocument());
    const QByteArray document = parts.value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("w:footnoteReference w:id=\"2\""));
    QVERIFY(!partText(document).contains(QStringLiteral("Table note.")));
    QVERIFY(partText(parts.value(QStringLiteral("word/footnotes.xml"))).contains(QStringLiteral("Table note.")));
}

// A cell spanning rows: Word wants a continuation cell (w:vMerge without a
// value, as wide as the merged cell) in every row it covers, so that each
// row holds cells for the whole grid. The rows are written as
// "span/merge" per cell: the gridSpan (1 when absent) and "r" for restart,
// "c" for continuation, "-" for none.
void TestDocxWriter::rowMergesWriteContinuationCells_data()
{
    // The first two rows describe the same merge marked in two ways in the model and expect the
    // same output, so the writer may not depend on either way of marking.
    QTest::addColumn<bool>("everyPlaceMarked");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rowSpan");
    QTest::addColumn<int>("colSpan");
    QTest::addColumn<QStringList>("rows");

    // A 3 x 3 grid.
    QTest::newRow("two by two, merged in the editor")
        << false << 0 << 0 << 2 << 2 << QStringList{"2r 1-", "2c 1-", "1- 1- 1-"};
    QTest::newRow("two by two, every covered place marked")
        << true << 0 << 0 << 2 << 2 << QStringList{"2r 1-", "2c 1-", "1- 1- 1-"};
    QTest::newRow("three rows in the middle column")
        << true << 0 << 1 << 3 << 1 << QStringList{"1- 1r 1-", "1- 1c 1-", "1- 1c 1-"};
    // Two entries fill three columns here: a single cell and one of width 2. The continuation in
    // the last row keeps that width, or the row would be a column short.
    QTest::newRow("lower right corner")
        << true << 1 << 1 << 2 << 2 << QStringList{"1- 1- 1-", "1- 2r", "1- 2c"};
}

void TestDocxWriter::rowMergesWriteContinuationCells()
{
    QFETCH(bool, everyPlaceMarked);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, rowSpan);
    QFETCH(int, colSpan);
    QFETCH(QStringList, rows);

    BxDocument doc;
    auto table = std::make_unique<BxTable>(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            table->cellAt(r, c)->blocks.push_back(para(QStringLiteral("c%1%2").arg(r).arg(c)));
    // Leaves the table as an edit in the program would; the other marking is put on top of it
    // below.
    table->mergeCells(row, column, rowSpan, colSpan);
    if (everyPlaceMarked) {
        // As the HWPX and HTML readers mark a merge: every place the cell
        // covers is covered, none with a width of its own.
        for (int r = row; r < row + rowSpan; ++r)
            for (int c = column; c < column + colSpan; ++c)
                if (r != row || c != column)
                    table->cellAt(r, c)->colSpan = 0;
    }
    doc.addSection()->addBlock(std::move(table));
    const QByteArray document = writeParts(doc).value(QStringLiteral("word/document.xml"));

    // One string per table row. A cell starts as "1-", and its first character is replaced by the
    // width, its second by the kind of merge. One digit is enough for the width, since the grid
    // has three columns.
    QStringList written;
    QXmlStreamReader xml(document);
    QString cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"tr")
            written.append(QString());
        else if (xml.isStartElement() && xml.name() == u"tc")
            cell = QStringLiteral("1-");
        else if (xml.isStartElement() && xml.name() == u"gridSpan")
            cell[0] = xml.attributes().value(QStringLiteral("w:val")).at(0);
        else if (xml.isStartElement() && xml.name() == u"vMerge")
            cell[1] = xml.attributes().value(QStringLiteral("w:val")) == u"restart" ? u'r' : u'c';
        else if (xml.isEndElement() && xml.name() == u"tc")
            written.last() += (written.last().isEmpty() ? QString() : QStringLiteral(" ")) + cell;
    }
    // The loop also ends when the XML is broken, so without this check a cut-off document could be
    // compared as if it were whole.
    QVERIFY(!xml.hasError());
    QCOMPARE(written, rows);
}

void TestDocxWriter::tableMarginsAreStatedOnce_data()
{
    QTest::addColumn<bool>("stated");
    // Twentieths of a point again: the margins of 4, 12, 4 and 6 pt come out as 80, 240, 80 and
    // 120. An empty string means the table states none.
    QTest::addColumn<QString>("tableMargins"); // tblCellMar: top left bottom right, in twips
    QTest::addColumn<QStringList>("cellMargins"); // each cell's tcMar, row by row
    // The table's 4, 12, 4, 6 pt; the second cell 20 pt in on the left, the
    // third none at the top.
    QTest::newRow("stated by the table: written there once")
        << true << "80 240 80 120" << QStringList{QString(), "left 400", "top 0", QString()};
    // Without the table's, each cell states all four: a side left out
    // would take Word's own margin (none above and below, 5.4 pt beside).
    QTest::newRow("not stated: each cell's own")
        << false << QString()
        << QStringList{"top 80 left 240 bottom 80 right 120", "top 80 left 400 bottom 80 right 120",
                       "top 0 left 240 bottom 80 right 120", "top 80 left 240 bottom 80 right 120"};
}

void TestDocxWriter::tableMarginsAreStatedOnce()
{
    QFETCH(bool, stated);
    QFETCH(QString, tableMargins);
    QFETCH(QStringList, cellMargins);
    BxDocument doc;
    auto table = std::make_unique<BxTable>(2, 2);
    BxTableProperties &p = table->properties;
    p.defaultCellMarginStated = stated;
    p.defaultCellMarginTop = p.defaultCellMarginBottom = 4;
    p.defaultCellMarginLeft = 12;
    p.defaultCellMarginRight = 6;
    // Cells run row by row: 0 is (0,0), 1 is (0,1), 2 is (1,0), 3 is (1,1). The two exceptions set
    // after the loop are therefore the second and third entries of the expected list.
    for (int i = 0; i < 4; ++i) {
        BxTableCell *cell = table->cellAt(i / 2, i % 2);
        cell->blocks.push_back(para(QStringLiteral("c%1").arg(i)));
        cell->paddingTop = cell->paddingBottom = 4;
        cell->paddingLeft = 12;
        cell->paddingRight = 6;
    }
    table->cellAt(0, 1)->paddingLeft = 20;
    table->cellAt(1, 0)->paddingTop = 0;
    doc.addSection()->addBlock(std::move(table));
    const Parts parts = writeParts(doc);
    const QByteArray document = parts.value(QStringLiteral("word/document.xml"));

    QStringList tableSides;
    QStringList cells;
    // Says where the next side belongs: to the table while it points at the table's list,
    // otherwise to the last cell begun. Sides met before the first cell and outside the table's
    // margins, as those of borders would be, are dropped.
    QStringList *sides = nullptr;
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"tblCellMar") {
            sides = &tableSides;
        } else if (xml.isStartElement() && xml.name() == u"tc") {
            cells.append(QString());
        } else if (xml.isStartElement() && xml.name() == u"tcMar") {
            sides = nullptr;
        } else if (xml.isEndElement() && (xml.name() == u"tblCellMar" || xml.name() == u"tcMar")) {
            sides = nullptr;
        } else if (xml.isStartElement() && (xml.name() == u"top" || xml.name() == u"left" || xml.name() == u"bottom"
                                            || xml.name() == u"right")) {
            const QString width = xml.attributes().value(QStringLiteral("w:w")).toString();
            if (sides)
                sides->append(width);
            else if (!cells.isEmpty())
                cells.last() += (cells.last().isEmpty() ? QString() : QStringLiteral(" ")) + xml.name().toString() + u' ' + width;
        }
    }
    QVERIFY(!xml.hasError());
    // The order is that of the file: top, left, bottom, right. For the row without stated margins
    // the list has to stay empty.
    QCOMPARE(tableSides.join(u' '), tableMargins);
    QCOMPARE(cells, cellMargins);

    // Read again, every cell has its margins.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("margins.docx"));
    QVERIFY(BxDocxWriter().write(doc, path));
    const std::optional<BxDocument> read = BxDocxParser().open(path);
    QVERIFY(read);
    const auto *back = static_cast<const BxTable *>(read->section(0)->blockAt(0));
    // The cast above only changes the pointer's type; the block's own type is checked here before
    // anything specific to a table is read.
    QVERIFY(back && back->type() == BxBlockType::Table);
    const auto *was = static_cast<const BxTable *>(doc.section(0)->blockAt(0));
    // The two ways of writing differ in the file but must mean the same. A cell that states
    // nothing has to get the table's margins back on reading.
    for (int i = 0; i < 4; ++i) {
        const BxTableCell *cell = back->cellAt(i / 2, i % 2);
        const BxTableCell *model = was->cellAt(i / 2, i % 2);
        QCOMPARE(cell->paddingTop, model->paddingTop);
        QCOMPARE(cell->paddingLeft, model->paddingLeft);
        QCOMPARE(cell->paddingBottom, model->paddingBottom);
        QCOMPARE(cell->paddingRight, model->paddingRight);
    }
}

void TestDocxWriter::linkInsideInsertionKeepsInsertion()
{
    BxDocument doc;
    BxRun before = run(QStringLiteral("new "));
    before.extras.ref().changeType = 1;
    before.extras.ref().changeAuthor = QStringLiteral("Kim");
    // Copies the insertion mark and the author along with the run, so the link is part of the same
    // insertion.
    BxRun link = before;
    link.text = QStringLiteral("link");
    link.extras.ref().linkUrl = QStringLiteral("https://l.example/");
    // The deleted run has a link as well but is no insertion. Its text must become deleted text
    // even inside a link.
    BxRun deleted = run(QStringLiteral("old"));
    deleted.extras.ref().changeType = 2;
    deleted.extras.ref().linkUrl = link.extras->linkUrl;
    doc.addSection()->addBlock(para({before, link, deleted}));
    const Parts parts = writeParts(doc);
    const QString document = QString::fromUtf8(parts.value(QStringLiteral("word/document.xml")));
    // Fixes the nesting: the link outside, the insertion inside it, the run innermost, with the
    // author kept.
    static const QRegularExpression linkInInsertion(
        QStringLiteral("<w:hyperlink[^>]*>\\s*<w:ins [^>]*w:author=\"Kim\">\\s*<w:r>\\s*<w:t>link</w:t>"));
    QVERIFY2(linkInInsertion.match(document).hasMatch(), qPrintable(document));
    QVERIFY(document.contains(QStringLiteral("<w:delText>old</w:delText>")));
    // One insertion for "new " and one for "link"; the deletion adds none. The blank in the search
    // string keeps elements whose names merely start with the same letters from counting.
    QCOMPARE(document.count(QStringLiteral("<w:ins ")), 2);
}

void TestDocxWriter::headerPartFailureFailsTheSave()
{
    QTemporaryDir dir;
    BxDocument doc = plainDocument();
    doc.section(0)->header.push_back(para(QStringLiteral("header")));
    // A folder in the way of the header part.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("word/header1.xml")));
    // A file cannot be opened for writing where a folder has its name. The error must travel from
    // the header part up to the result of the save, or a package without its header would pass as
    // complete.
    BxDocxWriter writer;
    QVERIFY(!writer.writeToDir(doc, dir.path()));
    QCOMPARE(writer.lastError(), QStringLiteral("Failed to create word/header1.xml"));
}

void TestDocxWriter::drawingIdsUniqueAcrossPackage()
{
    BxDocument doc = sectionDocument();
    // The same picture goes into the body and into a header of the other section. The parts are
    // written separately, but their drawing ids must not repeat anywhere in the package.
    doc.section(0)->addBlock(picture(pngBytes(Qt::blue)));
    doc.section(1)->header.push_back(picture(pngBytes(Qt::blue)));
    const Parts parts = writeParts(doc);
    const QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    int drawings = 0;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        drawings += int(it.value().count("<wp:docPr "));
    // Two of the four are added above, the other two come with sectionDocument(). The count makes
    // sure that the check did not pass because drawings were left out.
    QCOMPARE(drawings, 4);
}

void TestDocxWriter::outlineLevelsBeyondHeadingsWritten()
{
    BxDocument doc;
    BxSection *section = doc.addSection();
    auto level8 = para(QStringLiteral("eighth"));
    // The model counts outline levels from 1 and the file from 0, so 8 is written as 7. Level 10
    // becomes 9, the file's value for body text.
    level8->paraFormat->outlineLevel = 8;
    auto body = para(QStringLiteral("body text"));
    body->paraFormat->outlineLevel = 10;
    section->addBlock(std::move(level8));
    section->addBlock(std::move(body));
    const QByteArray document = writeParts(doc).value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("<w:outlineLvl w:val=\"7\"/>"));
    QVERIFY(document.contains("<w:outlineLvl w:val=\"9\"/>"));
    // The outline level is stated on the paragraph itself and must not bring in a heading style
    // for it.
    QVERIFY(!document.contains("Heading8"));
}

void TestDocxWriter::checkboxCaptionKept()
{
    BxDocument doc;
    // The run holds the glyph of a ticked box and its caption in one text. No other field given
    // here says that the box is ticked, so the checked state has to come from the glyph.
    BxRun box = run(QStringLiteral("\u2611 agreed"));
    box.extras.ref().formFieldKind = 2;
    box.extras.ref().formFieldName = QStringLiteral("Check1");
    doc.addSection()->addBlock(para({box}));
    const QString document = QString::fromUtf8(writeParts(doc).value(QStringLiteral("word/document.xml")));
    QVERIFY(document.contains(QStringLiteral("<w:checked w:val=\"1\"/>")));
    // The caption follows the field; the box glyph is the field's own.
    QVERIFY2(document.contains(QStringLiteral("<w:t xml:space=\"preserve\"> agreed</w:t>")), qPrintable(document));
    // If the glyph stayed in the text, the box would show twice, once from the field and once as a
    // character.
    QVERIFY(!document.contains(QChar(0x2611)));
}


// A save that runs out of room says so and leaves the old file byte for byte,
// whether the parts are larger than the limit but pack small, or the file
// itself is.
void TestDocxWriter::failedSaveKeepsOldFile_data()
{
    // The rows come from a shared helper, so the columns the test below reads are not declared in
    // this slot.
    BxWriteLimit::addFailedSaveRows();
}

void TestDocxWriter::failedSaveKeepsOldFile()
{
    BX_VERIFY_FAILED_SAVE_OF_ROW(BxDocxWriter, "docx");
}


// A style name with a character XML cannot hold no longer fails every save:
// the reference and the definition are filtered alike.
void TestDocxWriter::styleNameWithControlCharacterSaves()
{
    BxDocument doc;
    BxStyle style;
    style.name = QStringLiteral("Body\u0001Text");
    style.charFormat.italic = true;
    doc.setStyles({style});
    // The paragraph names its style with the control character still in it. Filtering only one
    // side would leave a reference to "BodyText" beside a differently named definition, or the
    // other way round.
    doc.addSection()->addBlock(para({run(QStringLiteral("x"))}, style.name));
    QString error;
    const Parts parts = writeParts(doc, &error);
    QVERIFY2(!parts.isEmpty(), qPrintable(error));
    const QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(parts.value(QStringLiteral("word/document.xml")).contains("w:pStyle w:val=\"BodyText\""));
}

// With a Korean built-in style and its English equal both defined, the
// paragraph refers to the style its runs were compared with: a bold run
// stays bold whichever way the two differ.
void TestDocxWriter::runFormatStatedAgainstItsParagraphsStyle()
{
    BxDocument doc;
    BxStyle english;
    english.name = QStringLiteral("Heading 1");
    // The English style is bold and the Korean one is not. If the run were compared with the first
    // but the paragraph referred to the second, the bold would be left out as already given by the
    // style and so be lost.
    english.charFormat.bold = true;
    BxStyle korean;
    korean.name = QStringLiteral("개요 1");
    doc.setStyles({english, korean});
    BxRun bold = run(QStringLiteral("굵게"));
    bold.charFormat->bold = true;
    doc.addSection()->addBlock(para({bold}, QStringLiteral("개요 1")));
    QString error;
    const Parts parts = writeParts(doc, &error);
    QVERIFY2(!parts.isEmpty(), qPrintable(error));

    // The paragraph's style and whether the run itself says bold.
    QString styleId;
    // The run is tracked because w:b can also stand in the properties of the paragraph mark, which
    // say nothing about the text.
    bool runBold = false;
    bool inRun = false;
    QXmlStreamReader document(parts.value(QStringLiteral("word/document.xml")));
    while (!document.atEnd()) {
        const auto token = document.readNext();
        if (token == QXmlStreamReader::EndElement && document.name() == u"r")
            inRun = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (document.name() == u"r")
            inRun = true;
        if (document.name() == u"pStyle")
            styleId = document.attributes().value(kNsW, QStringLiteral("val")).toString();
        // An element without a value means on, and an empty string is not "0", so it counts as
        // bold.
        if (inRun && document.name() == u"b")
            runBold = document.attributes().value(kNsW, QStringLiteral("val")).toString() != u"0";
    }
    // Whether that style says bold.
    bool styleBold = false;
    bool inStyle = false;
    QXmlStreamReader styles(parts.value(QStringLiteral("word/styles.xml")));
    while (!styles.atEnd()) {
        const auto token = styles.readNext();
        if (token == QXmlStreamReader::EndElement && styles.name() == u"style")
            inStyle = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Only the definition the paragraph refers to is looked at; the bold of the other style
        // must not count.
        if (styles.name() == u"style")
            inStyle = styles.attributes().value(kNsW, QStringLiteral("styleId")) == styleId;
        if (inStyle && styles.name() == u"b")
            styleBold = styles.attributes().value(kNsW, QStringLiteral("val")).toString() != u"0";
    }
    QVERIFY(!styleId.isEmpty());
    // Either place is enough: the test leaves open which of the two styles is referred to, as long
    // as the text ends up bold.
    QVERIFY2(runBold || styleBold, qPrintable(styleId));
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The slots defined
// after it are still found, as the class is fully declared above.
QTEST_GUILESS_MAIN(TestDocxWriter)
void TestDocxWriter::readingsAreWordsRuby_data()
{
    // Sizes are in half-points: the reading's 6 pt give 12 and the word's 12 pt give 24.
    QTest::addColumn<QString>("kept");         // the ruby's properties as a Word file wrote them
    QTest::addColumn<QStringList>("rubyPr");   // w:rubyPr's children with their values, as written
    QTest::addColumn<QString>("readingSize");  // w:sz of the reading's run
    QTest::addColumn<int>("alignment");        // read back
    // From the model alone (an HWPX dutmal, say): ECMA-376's required
    // children, the reading's size in half-points, the base's 12 pt raised.
    QTest::newRow("made from the model") << QString()
                                         << QStringList{"rubyAlign=center", "hps=12", "hpsRaise=22",
                                                        "hpsBaseText=24", "lid=ko-KR"}
                                         << "12" << int(RubyCenter);
    // The kept properties differ from what the model alone would give: 20 instead of 22 for the
    // raise, another language, and 11 instead of 12 for the reading's run. Each shows that the
    // kept value wins.
    QTest::newRow("as Word wrote them")
        << QStringLiteral("<w:rubyPr><w:rubyAlign w:val=\"distributeLetter\"/><w:hps w:val=\"12\"/>"
                          "<w:hpsRaise w:val=\"20\"/><w:hpsBaseText w:val=\"24\"/><w:lid w:val=\"ja-JP\"/>"
                          "</w:rubyPr><w:rPr><w:rFonts w:hint=\"eastAsia\"/><w:sz w:val=\"11\"/></w:rPr>")
        << QStringList{"rubyAlign=distributeLetter", "hps=12", "hpsRaise=20", "hpsBaseText=24", "lid=ja-JP"}
        << "11" << int(RubyDistribute);
}

// A word with a reading is Word's w:ruby: the reading in w:rt, the word in
// its own format in w:rubyBase; read back, the same word and reading.
void TestDocxWriter::readingsAreWordsRuby()
{
    QFETCH(QString, kept);
    QFETCH(QStringList, rubyPr);
    QFETCH(QString, readingSize);
    QFETCH(int, alignment);
    BxDocument doc;
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun before;
    before.text = QStringLiteral("in ");
    BxRun word;
    word.text = QStringLiteral("東京");
    BxCharFormat format;
    format.fontSize = 12;
    format.bold = true;
    format.ruby.baseText = word.text;
    format.ruby.rubyText = QStringLiteral("とうきょう");
    // The column is a plain integer so that it can be compared after reading; here it is turned
    // back into one of the two values the rows use.
    format.ruby.alignment = alignment == RubyCenter ? RubyCenter : RubyDistribute;
    format.ruby.fontSize = 6;
    format.ruby.keptProperties = kept;
    word.charFormat = format;
    paragraph->runs = {before, word};
    doc.addSection()->addBlock(std::move(paragraph));
    // Properties kept from a Word file are Word's only in a document read
    // from one.
    if (!kept.isEmpty())
        doc.setSourceFormat(Docx);

    QString error;
    const Parts parts = writeParts(doc, &error);
    QVERIFY2(!parts.isEmpty(), qPrintable(error));
    QXmlStreamReader reader(parts.value(QStringLiteral("word/document.xml")));
    QStringList properties;
    // The first string names the part of the ruby being read. It is set at the start of one of the
    // three elements and cleared at its end, so that the same element names elsewhere in the
    // document are ignored.
    QString where, rt, base, sz;
    bool baseBold = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && (reader.name() == u"rubyPr" || reader.name() == u"rt"
                                                     || reader.name() == u"rubyBase"))
            where.clear();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString value = reader.attributes().value(kNsW, QLatin1String("val")).toString();
        if (reader.name() == u"rubyPr" || reader.name() == u"rt" || reader.name() == u"rubyBase")
            where = reader.name().toString();
        else if (where == u"rubyPr")
            properties << reader.name().toString() + QLatin1Char('=') + value;
        else if (where == u"rt" && reader.name() == u"sz")
            sz = value;
        else if (where == u"rt" && reader.name() == u"t")
            rt = reader.readElementText();
        else if (where == u"rubyBase" && reader.name() == u"b")
            baseBold = true;
        else if (where == u"rubyBase" && reader.name() == u"t")
            base = reader.readElementText();
    }
    // The order is compared too, because the schema fixes the sequence of these children.
    QCOMPARE(properties, rubyPr);
    QCOMPARE(sz, readingSize);
    QCOMPARE(rt, QStringLiteral("とうきょう"));
    QCOMPARE(base, QStringLiteral("東京"));
    QVERIFY(baseBold);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ruby.docx"));
    // Saves a second time, now to a file, since the parser opens a path and not the map of parts.
    QVERIFY(BxDocxWriter().write(doc, path));
    const std::optional<BxDocument> read = BxDocxParser().open(path);
    QVERIFY(read);
    const auto *back = static_cast<const BxParagraph *>(read->section(0)->blocks.at(0).get());
    // The reading is no part of the running text; had it been read as a run of its own, it would
    // appear here between or after the words.
    QCOMPARE(back->plainText(), QStringLiteral("in 東京"));
    const BxRun &reading = back->runs.constLast();
    QCOMPARE(reading.text, QStringLiteral("東京"));
    QCOMPARE(reading.charFormat->ruby.rubyText, QStringLiteral("とうきょう"));
    QCOMPARE(reading.charFormat->ruby.alignment, alignment);
    // Both rows expect 6 pt, though the second has a run size of 11 half-points. The size is
    // therefore taken from the 12 half-points of w:hps and not from the run.
    QCOMPARE(reading.charFormat->ruby.fontSize, 6.0);
    QVERIFY(reading.charFormat->bold);
}

#include "tst_docxwriter.moc"
