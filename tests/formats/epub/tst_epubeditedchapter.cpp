// A chapter of a book made elsewhere, edited and saved back into its book:
// what the user did not change is written as the book had it. The prolog
// and the head, every element with its classes, ids and epub:type, the
// sections, asides and lists around the paragraphs and the spans inside
// them stay; only the edited paragraph's text changes, and the table of
// contents still finds its targets.

#include "bxzipparts.h"
#include "epubtestutil.h"
#include "bxpng.h"

#include "formats/epub/bxepubparser.h"
#include "formats/epub/bxepubwriter.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxstyle.h"
#include "doc/bxtable.h"

#include <QtTest>

using namespace brixo::Doc;
using brixo::Epub::BxEpubParser;
using brixo::Epub::BxEpubWriter;

namespace {

// The chapter most of the tests edit. A test finds its paragraph by its text, so the texts differ
// from one another. The rows further down quote pieces of this markup, line ends and indents
// included, and require each quoted piece to occur once; a changed text, id or indent here means
// changing the rows that quote it.
const QByteArray ChapterText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE html>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"en\" "
    "xml:lang=\"en\">\n"
    "<head>\n"
    "  <title>Chapter One</title>\n"
    "  <meta charset=\"utf-8\"/>\n"
    "  <link rel=\"stylesheet\" type=\"text/css\" href=\"../css/book.css\"/>\n"
    "</head>\n"
    "<body class=\"matter\">\n"
    "  <section epub:type=\"chapter\" id=\"ch1\" class=\"chapter\">\n"
    "    <h1 class=\"title\" id=\"intro\">Beginnings</h1>\n"
    "    <p class=\"first\" id=\"p1\">The first paragraph.</p>\n"
    "    <p class=\"body\" id=\"second\" dir=\"ltr\">The second paragraph.</p>\n"
    "    <p class=\"see\" id=\"p3\">See <a href=\"#intro\">the start</a> again.</p>\n"
    "    <p class=\"rich\" id=\"p4\">Plain <span class=\"em\">styled words</span> end.</p>\n"
    "    <aside epub:type=\"footnote\" id=\"n1\" class=\"note\"><p class=\"note-text\">A note.</p></aside>\n"
    "    <ol class=\"steps\" id=\"list\">\n"
    "      <li id=\"s1\" class=\"step\">Step one</li>\n"
    "      <li id=\"s2\" class=\"step\">Step two</li>\n"
    "      <li id=\"s3\" class=\"step\" value=\"3\">Step <em class=\"key\">three</em> done</li>\n"
    "    </ol>\n"
    "    <ul class=\"points\">\n"
    "      <li class=\"point\" id=\"pt1\">\n"
    "        <p class=\"point-text\">First point here</p>\n"
    "      </li>\n"
    "    </ul>\n"
    "    <blockquote class=\"quote\" id=\"q1\"><p class=\"said\" lang=\"fr\">Bonjour.</p></blockquote>\n"
    "    <table class=\"grid\" id=\"t1\">\n"
    "      <tr><th class=\"head\">Name</th><td class=\"cell\"><p class=\"in-cell\" id=\"c1\">Left "
    "<span class=\"em\">boxed</span> words</p></td></tr>\n"
    "      <tr><td class=\"cell\" id=\"c2\">Count 4</td><td class=\"cell\"><table class=\"inner\"><tr><td>"
    "<p class=\"deep\">Deep text</p></td></tr></table></td></tr>\n"
    "    </table>\n"
    "  </section>\n"
    "</body>\n"
    "</html>\n";

// Links to four ids of the chapter: intro, second, n1 and s2. The hrefs name chapter.xhtml without
// a folder because both documents lie in OEBPS/text. A saved book must hold these bytes unchanged,
// and the typing test counts the four targets, so a link added here changes that count.
const QByteArray NavigationText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
    "<head><title>Contents</title></head><body><nav epub:type=\"toc\" id=\"toc\"><ol>"
    "<li><a href=\"chapter.xhtml#intro\">Beginnings</a></li>"
    "<li><a href=\"chapter.xhtml#second\">Second</a></li>"
    "<li><a href=\"chapter.xhtml#n1\">Note</a></li>"
    "<li><a href=\"chapter.xhtml#s2\">Step two</a></li>"
    "</ol></nav></body></html>\n";

// Each call builds a new map, so a test may add a picture or put its own chapter in place of
// ChapterText: insert under an existing key replaces the value. The spine lists one chapter, which
// is why the tests work on section 0.
QMap<QString, QByteArray> book()
{
    QMap<QString, QByteArray> files;
    files.insert(QStringLiteral("mimetype"), "application/epub+zip");
    files.insert(QStringLiteral("META-INF/container.xml"), EpubTest::container("OEBPS/content.opf"));
    // The hrefs are relative to OEBPS/, so "text/chapter.xhtml" is the entry
    // "OEBPS/text/chapter.xhtml" that the tests look up after a save. The identifier, title and
    // language are fixed, which keeps the book the same from run to run.
    files.insert(QStringLiteral("OEBPS/content.opf"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"id\">\n"
                 "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                 "    <dc:identifier id=\"id\">urn:uuid:11111111-2222-4333-8444-555555555555</dc:identifier>\n"
                 "    <dc:title>Marked Up</dc:title>\n"
                 "    <dc:language>en</dc:language>\n"
                 "  </metadata>\n"
                 "  <manifest>\n"
                 "    <item id=\"nav\" href=\"text/nav.xhtml\" media-type=\"application/xhtml+xml\" "
                 "properties=\"nav\"/>\n"
                 "    <item id=\"css\" href=\"css/book.css\" media-type=\"text/css\"/>\n"
                 "    <item id=\"ch\" href=\"text/chapter.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
                 "  </manifest>\n"
                 "  <spine>\n"
                 "    <itemref idref=\"ch\"/>\n"
                 "  </spine>\n"
                 "</package>\n");
    // The chapter links this as "../css/book.css", seen from OEBPS/text. Entry names and the links
    // between them have to be changed together.
    files.insert(QStringLiteral("OEBPS/css/book.css"), "p.first { text-indent: 0; }\n.note { font-size: small; }\n");
    files.insert(QStringLiteral("OEBPS/text/nav.xhtml"), NavigationText);
    files.insert(QStringLiteral("OEBPS/text/chapter.xhtml"), ChapterText);
    return files;
}

// An XHTML document as canonical items: the document type, each element's
// qualified name with its attributes in order of name, the text with its
// white space collapsed (text of white space alone left out), comments and
// processing instructions.
QStringList canonical(const QByteArray &xml, QString *error)
{
    QStringList items;
    QXmlStreamReader reader(xml);
    // Prefixes stay unresolved, so a name such as epub:type is compared as it is written, and
    // xmlns declarations are read like other attributes.
    reader.setNamespaceProcessing(false);
    QString text;
    // Ends the text gathered so far and adds it as one item: "\n  Step   one " becomes "text Step
    // one". Spaces at either end of a text are dropped with the rest, so "Plain " before a span
    // equals "Plain". Tests in which such spaces matter compare the bytes instead.
    const auto flushText = [&] {
        const QString simple = text.simplified();
        if (!simple.isEmpty())
            items << QStringLiteral("text ") + simple;
        text.clear();
    };
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::Characters) {
            // The reader may report one text in several pieces, for instance around an entity.
            // They are joined here, and the next token of another kind ends the text, so the way
            // it was cut up does not show in the items.
            text += reader.text();
            continue;
        }
        // Has to come before the switch: the text stood before this token, and its item must
        // precede the token's own.
        flushText();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << a.qualifiedName().toString() + QStringLiteral("=\"") + a.value().toString()
                                  + QLatin1Char('"');
            for (const QXmlStreamNamespaceDeclaration &n : reader.namespaceDeclarations())
                attributes << (n.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + n.prefix().toString())
                                  + QStringLiteral("=\"") + n.namespaceUri().toString() + QLatin1Char('"');
            // The order of attributes has no meaning in XML, so a writer may change it. Sorted,
            // the start tag of the second paragraph, written class, id, dir, becomes <p
            // class="body" dir="ltr" id="second">; tests that quote a canonical start tag must use
            // this order.
            attributes.sort();
            // The space after the name is there even without attributes, so a bare paragraph reads
            // "<p >". The code that takes an element's name out of such an item looks for this
            // space.
            items << QStringLiteral("<") + reader.qualifiedName().toString() + QLatin1Char(' ')
                         + attributes.join(QLatin1Char(' ')) + QLatin1Char('>');
            break;
        }
        // The reader reports an end for a self-closed element too, so <link/> gives a start item
        // and "</link>", and it equals <link></link>.
        case QXmlStreamReader::EndElement:
            items << QStringLiteral("</") + reader.qualifiedName().toString() + QLatin1Char('>');
            break;
        case QXmlStreamReader::DTD:
            items << QStringLiteral("doctype ") + reader.text().toString().simplified();
            break;
        case QXmlStreamReader::Comment:
            items << QStringLiteral("comment ") + reader.text().toString();
            break;
        case QXmlStreamReader::ProcessingInstruction:
            items << QStringLiteral("pi ") + reader.processingInstructionTarget().toString();
            break;
        case QXmlStreamReader::StartDocument:
            // The encoding's name is lowered, so "UTF-8" and "utf-8" are equal here. The test
            // about declared encodings therefore compares bytes.
            items << QStringLiteral("xml ") + reader.documentVersion().toString() + QLatin1Char(' ')
                         + reader.documentEncoding().toString().toLower();
            break;
        default:
            break;
        }
    }
    // *error is written only on a failure and is not cleared on success, so the caller passes an
    // empty string. The items read before the fault are still returned.
    if (reader.hasError())
        *error = reader.errorString();
    return items;
}

// The paragraph whose text is `text` among `blocks`, those of their table
// cells included.
template<typename Blocks>
BxParagraph *paragraphAmong(const Blocks &blocks, const QString &text)
{
    // Goes through the blocks in order and into a table where it stands, so the first match in
    // document order wins. The call for a cell's blocks is the same function again, which is how
    // "Deep text" is found in a table inside a table's cell.
    for (const auto &block : blocks) {
        // The paragraph's text is trimmed before the comparison but `text` is not, so a caller
        // must pass it without spaces at its ends.
        if (block->type() == BxBlockType::Paragraph
            && static_cast<BxParagraph *>(block.get())->plainText().trimmed() == text)
            return static_cast<BxParagraph *>(block.get());
        if (block->type() != BxBlockType::Table)
            continue;
        auto *table = static_cast<BxTable *>(block.get());
        // A position for which cellAt gives no cell is passed over.
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (BxTableCell *cell = table->cellAt(r, c))
                    if (BxParagraph *found = paragraphAmong(cell->blocks, text))
                        return found;
    }
    return nullptr;
}

// The list of blocks, the body's or a table cell's, that holds `block`,
// with its index there; null when none does.
template<typename Blocks>
std::vector<std::unique_ptr<BxBlock>> *holderAmong(Blocks &blocks, const BxBlock *block, int *index)
{
    // The caller gets the list itself and not a copy, so that it can insert a block next to the
    // one found. *index is written only on a match and keeps its old value when the result is
    // null.
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (blocks.at(b).get() == block) {
            *index = int(b);
            return &blocks;
        }
        if (blocks.at(b)->type() != BxBlockType::Table)
            continue;
        // A block inside a cell is held by the cell's own list. The index then counts within that
        // cell, not within the section.
        auto *table = static_cast<BxTable *>(blocks.at(b).get());
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (BxTableCell *cell = table->cellAt(r, c))
                    if (auto *found = holderAmong(cell->blocks, block, index))
                        return found;
    }
    return nullptr;
}

// Looks through the sections in order, at their body blocks and the cells within them, but not at
// headers or footers. The document keeps ownership of the paragraph, so the pointer is good only
// while that paragraph stays in the document. Once its text is edited, the old text no longer
// finds it.
BxParagraph *paragraphWithText(BxDocument &document, const QString &text)
{
    for (int s = 0; s < document.sectionCount(); ++s)
        if (BxParagraph *found = paragraphAmong(document.section(s)->blocks, text))
            return found;
    return nullptr;
}

// The book, written to source and read back; empty with the reason in
// *error when either fails.
std::optional<BxDocument> openBook(const QString &source, QString *error)
{
    // Writes the standard book, so a test that needs another chapter or a picture builds its
    // package itself and calls the parser directly.
    if (!EpubTest::makeEpub(source, book())) {
        *error = QStringLiteral("the book could not be written to ") + source;
        return std::nullopt;
    }
    BxEpubParser parser;
    auto document = parser.open(source);
    // The message is copied out here because the parser ends with this function.
    if (!document)
        *error = parser.lastError();
    return document;
}

// The document saved to path and the saved book's entries; false with the
// reason in *error when the save or the unpacking fails.
bool saveBook(const BxDocument &document, const QString &path, QHash<QString, QByteArray> *entries,
              QString *error)
{
    // The tests pass a path other than the source's, so the opened book is still in place while
    // the edited one is written.
    BxEpubWriter writer;
    if (!writer.write(document, path)) {
        *error = writer.lastError();
        return false;
    }
    // Reading the entries back from the finished archive means the tests see what is in the file,
    // not what the writer held in memory.
    if (!brixo::Doc::extractZipToMemory(path, entries)) {
        *error = QStringLiteral("the saved book could not be unpacked");
        return false;
    }
    return true;
}

// The index of the last paragraph of the section whose text is text; -1
// when there is none.
int paragraphIndex(const BxSection &section, QLatin1String text)
{
    // Looks at the section's own blocks and not into table cells, and compares the text untrimmed.
    // The index it gives can go straight to blockAt, insertBlock or takeBlock.
    int found = -1;
    for (int b = 0; b < section.blockCount(); ++b)
        if (section.blockAt(b)->type() == BxBlockType::Paragraph
            && static_cast<BxParagraph *>(section.blockAt(b))->plainText() == text)
            found = b;
    return found;
}

// Compares the saved chapter with the expected one item by item, then
// their lengths.
void compareChapter(const QByteArray &saved, const QByteArray &expected)
{
    // QVERIFY2 and QCOMPARE return from this helper alone when they fail; the calling test goes
    // on. A test with more steps after this call has to ask QTest::currentTestFailed, as the
    // typing test does.
    QString error;
    const QStringList want = canonical(expected, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList got = canonical(saved, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The items are compared before the lengths so that a failure names the first item that
    // differs. With the lengths first, one missing tag would be reported as two numbers.
    for (qsizetype i = 0; i < want.size() && i < got.size(); ++i)
        QVERIFY2(got.at(i) == want.at(i),
                 qPrintable(QStringLiteral("item %1: saved %2, expected %3").arg(i).arg(got.at(i), want.at(i))));
    // The loop stops at the shorter list, so this catches items missing from or added to the end.
    QCOMPARE(got.size(), want.size());
}

} // namespace

// The tests share one course: open a book, change the document in memory the way an editor would,
// save it under another name, and compare the saved chapter with the source markup in which the
// same change was made by a text replacement. A slot named with _data supplies the rows for the
// slot of the same name.
class TestEpubEditedChapter : public QObject
{
    Q_OBJECT

private slots:
    void typedWordChangesOnlyItsParagraph_data();
    void typedWordChangesOnlyItsParagraph();
    void addedParagraphStandsAfterItsNeighbour();
    void realignedParagraphKeepsItsIdAndClass();
    void itemSplitInTwoStaysInItsList();
    void splitParagraphKeepsItsMarkupInBothHalves_data();
    void splitParagraphKeepsItsMarkupInBothHalves();
    void splitParagraphBesideATypedOneKeepsBoth();
    void captionTypedBesideANewParagraphStaysInItsCaption();
    void wordBesideAPictureKeepsTheLayoutAroundIt();
    void changedFrameLeavesTheBodyAsWritten_data();
    void changedFrameLeavesTheBodyAsWritten();
    void changedHeaderAndStylesReplaceWhatHeldThem();
    void chapterKeepsItsDeclaredEncoding_data();
    void chapterKeepsItsDeclaredEncoding();
    void removedParagraphLeavesTheRestAsWritten_data();
    void removedParagraphLeavesTheRestAsWritten();
    void enterAtAParagraphStartCopiesItsElement_data();
    void enterAtAParagraphStartCopiesItsElement();
    void wordBesideAStandalonePictureStaysBesideIt_data();
    void wordBesideAStandalonePictureStaysBesideIt();
    void editedBookKeepsItsEntryOrder();
};

// Each row describes one edit twice: on the document, as paragraph, piece and edited, and on the
// markup, as before and after. The two must agree, since the test makes the first and expects the
// second.
void TestEpubEditedChapter::typedWordChangesOnlyItsParagraph_data()
{
    QTest::addColumn<QString>("paragraph");
    // The edit: a piece of the paragraph's text and what it becomes.
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("edited");
    // The source's markup where the edit goes, before and after.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // A '|' separates several paragraphs or several edits. In "word replaced and another deleted"
    // the pieces are "Plain" and " words" and the edits "Typed" and an empty text, so the second
    // piece is deleted together with the space before it. before and after hold no '|'; they quote
    // the markup across elements where an edit touches two of them.
    const struct
    {
        const char *tag;
        const char *paragraph;
        const char *piece;
        const char *edited;
        const char *before;
        const char *after;
    } rows[] = {
        {"paragraph in a section", "The second paragraph.", "The second", "Typed The second",
         ">The second paragraph.<", ">Typed The second paragraph.<"},
        {"heading", "Beginnings", "Beginnings", "Typed Beginnings", ">Beginnings</h1>", ">Typed Beginnings</h1>"},
        {"paragraph with a link", "See the start again.", "See ", "Typed See ", ">See <a href=\"#intro\">",
         ">Typed See <a href=\"#intro\">"},
        {"paragraph in an aside", "A note.", "A note.", "Typed A note.", ">A note.<", ">Typed A note.<"},
        {"list item", "Step two", "Step two", "Typed Step two", ">Step two<", ">Typed Step two<"},
        {"paragraph in a quotation", "Bonjour.", "Bonjour.", "Typed Bonjour.", ">Bonjour.<", ">Typed Bonjour.<"},
        {"typed inside a span", "Plain styled words end.", "styled words", "styled Typed words",
         ">styled words</span>", ">styled Typed words</span>"},
        {"word replaced inside a span", "Plain styled words end.", "words", "letters", ">styled words</span>",
         ">styled letters</span>"},
        {"word deleted inside a span", "Plain styled words end.", "styled ", "", ">styled words</span>",
         ">words</span>"},
        {"two words typed apart", "Plain styled words end.", "Plain|end.", "Typed Plain|end typed.",
         ">Plain <span class=\"em\">styled words</span> end.<",
         ">Typed Plain <span class=\"em\">styled words</span> end typed.<"},
        {"word replaced and another deleted", "Plain styled words end.", "Plain| words", "Typed|",
         ">Plain <span class=\"em\">styled words</span> end.<", ">Typed <span class=\"em\">styled</span> end.<"},
        {"typed at a span's end and after it", "Plain styled words end.", "words|end.", "words typed|end again.",
         ">styled words</span> end.<", ">styled words typed</span> end again.<"},
        {"two neighbouring paragraphs", "The first paragraph.|The second paragraph.", "first|second",
         "first typed|second typed", ">The first paragraph.</p>\n    <p class=\"body\" id=\"second\" dir=\"ltr\">The second",
         ">The first typed paragraph.</p>\n    <p class=\"body\" id=\"second\" dir=\"ltr\">The second typed"},
        // Words replaced so far that neither paragraph reads like what
        // stood in its place: each still keeps its own element.
        {"two neighbouring paragraphs rewritten", "The first paragraph.|The second paragraph.",
         "The first paragraph.|The second paragraph.", "Quite other words here.|Nothing like before at all.",
         ">The first paragraph.</p>\n    <p class=\"body\" id=\"second\" dir=\"ltr\">The second paragraph.<",
         ">Quite other words here.</p>\n    <p class=\"body\" id=\"second\" dir=\"ltr\">Nothing like before at all.<"},
        {"heading and the paragraph after it rewritten", "Beginnings|The first paragraph.",
         "Beginnings|The first paragraph.", "Endings now|Something else entirely.",
         ">Beginnings</h1>\n    <p class=\"first\" id=\"p1\">The first paragraph.<",
         ">Endings now</h1>\n    <p class=\"first\" id=\"p1\">Something else entirely.<"},
        {"heading and the paragraph after it", "Beginnings|The first paragraph.", "Beginnings|The first",
         "Typed Beginnings|Typed The first", ">Beginnings</h1>\n    <p class=\"first\" id=\"p1\">The first",
         ">Typed Beginnings</h1>\n    <p class=\"first\" id=\"p1\">Typed The first"},
        {"two neighbouring list items", "Step one|Step two", "one|two", "one typed|two typed",
         ">Step one</li>\n      <li id=\"s2\" class=\"step\">Step two<",
         ">Step one typed</li>\n      <li id=\"s2\" class=\"step\">Step two typed<"},
        {"cell paragraph", "Left boxed words", "boxed", "Typed boxed", ">boxed</span>", ">Typed boxed</span>"},
        {"cell paragraph in two places", "Left boxed words", "Left|words", "Typed Left|more words",
         ">Left <span class=\"em\">boxed</span> words<", ">Typed Left <span class=\"em\">boxed</span> more words<"},
        {"cell without a paragraph", "Count 4", "4", "Typed 4", ">Count 4</td>", ">Count Typed 4</td>"},
        {"header cell", "Name", "Name", "Name typed", ">Name</th>", ">Name typed</th>"},
        {"cell of a table in a cell", "Deep text", "Deep", "Typed Deep", ">Deep text<", ">Typed Deep text<"},
    };
    for (const auto &row : rows)
        QTest::newRow(row.tag) << QString::fromUtf8(row.paragraph) << QString::fromUtf8(row.piece)
                               << QString::fromUtf8(row.edited) << QByteArray(row.before) << QByteArray(row.after);
}

void TestEpubEditedChapter::typedWordChangesOnlyItsParagraph()
{
    QFETCH(QString, piece);
    QFETCH(QString, edited);
    QFETCH(QString, paragraph);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QString error;
    auto document = openBook(source, &error);
    QVERIFY2(document, qPrintable(error));
    // Several paragraphs and pieces, separated by '|': each piece is edited
    // in the first run of the paragraphs that holds it.
    QStringList expectedTexts = paragraph.split(QLatin1Char('|'));
    // The paragraphs are looked up before the first edit, because an edited one can no longer be
    // found by the text in the row. The list runs parallel to expectedTexts: index t is the same
    // paragraph in both.
    QList<BxParagraph *> paragraphsEdited;
    for (const QString &text : std::as_const(expectedTexts)) {
        paragraphsEdited << paragraphWithText(*document, text);
        QVERIFY2(paragraphsEdited.last(), qPrintable(text));
    }
    // split keeps empty parts, so "Typed|" gives two edits, the second of them empty. That keeps
    // the pieces and edits in step, which the comparison of sizes checks.
    const QStringList pieces = piece.split(QLatin1Char('|'));
    const QStringList edits = edited.split(QLatin1Char('|'));
    QCOMPARE(pieces.size(), edits.size());
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        // changed ends the search after the first run that holds the piece. Without it, a piece
        // found again in a later run would be edited twice while the expected markup has one
        // change.
        bool changed = false;
        for (qsizetype t = 0; t < paragraphsEdited.size() && !changed; ++t) {
            for (BxRun &run : paragraphsEdited.at(t)->runs) {
                // A piece must lie within a single run, since runs are searched one at a time. One
                // that reaches across the edge of a span would not be found.
                if (!changed && run.text.contains(pieces.at(k))) {
                    run.text.replace(run.text.indexOf(pieces.at(k)), pieces.at(k).size(), edits.at(k));
                    // The same replacement is made in the text expected after reopening. For
                    // "Plain|end." with "Typed Plain|end typed." it goes from "Plain styled words
                    // end." to "Typed Plain styled words end." and then to "Typed Plain styled
                    // words end typed.".
                    QString &expectedText = expectedTexts[t];
                    expectedText.replace(expectedText.indexOf(pieces.at(k)), pieces.at(k).size(), edits.at(k));
                    changed = true;
                }
            }
        }
        // A row whose piece is not found fails here; otherwise it would go on to compare a book
        // that was not edited as intended.
        QVERIFY2(changed, qPrintable(pieces.at(k)));
    }

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));

    // The chapter is the source with the word typed, nothing else.
    QByteArray expected = ChapterText;
    // replace changes all occurrences, so a piece of markup found twice would put the edit in two
    // places of the expected chapter.
    QCOMPARE(expected.count(before), 1);
    expected.replace(before, after);
    const QByteArray chapter = entries.value(QStringLiteral("OEBPS/text/chapter.xhtml"));
    compareChapter(chapter, expected);
    // A failed comparison has returned only from compareChapter. Without this check the test would
    // go on to the table of contents with a chapter already known to be wrong.
    if (QTest::currentTestFailed())
        return;

    // The table of contents finds each of its targets, once.
    QCOMPARE(entries.value(QStringLiteral("OEBPS/text/nav.xhtml")), NavigationText);
    static const QRegularExpression navTarget(QStringLiteral("href=\"chapter\\.xhtml#([^\"]+)\""));
    int targets = 0;
    for (const QRegularExpressionMatch &m : navTarget.globalMatch(QString::fromUtf8(NavigationText))) {
        ++targets;
        // The space before id and the closing quote make this a match of a whole attribute: for n1
        // it looks for ' id="n1"', which a longer id such as n10 does not match. A count of 1
        // rules out both a lost id and one copied to a second element.
        QCOMPARE(chapter.count(QByteArray(" id=\"") + m.captured(1).toUtf8() + '"'), 1);
    }
    // If the pattern matched nothing, the loop above would check nothing and still pass.
    QCOMPARE(targets, 4);

    // Read again, the word stands in its paragraph.
    BxEpubParser again;
    auto reopened = again.open(saved);
    QVERIFY2(reopened, qPrintable(again.lastError()));
    for (const QString &expectedText : std::as_const(expectedTexts))
        QVERIFY2(paragraphWithText(*reopened, expectedText), qPrintable(expectedText));
}

// A paragraph the user adds after one of the book's is written after that
// paragraph's element, inside the section around it, as plain text the
// book's style sheets size; everything else stays.
void TestEpubEditedChapter::addedParagraphStandsAfterItsNeighbour()
{
    // The new paragraph goes into the document's flat list of blocks, which does not say which
    // element of the book surrounds it. The writer has to take the place in the markup from the
    // neighbour.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QString error;
    auto document = openBook(source, &error);
    QVERIFY2(document, qPrintable(error));
    BxSection *section = document->section(0);
    const int after = paragraphIndex(*section, QLatin1String("The second paragraph."));
    QVERIFY(after >= 0);
    // The run has only its text and no format set here, so the expected element is a bare <p>
    // without class or style.
    auto added = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("Added words.");
    added->runs << run;
    // after is the neighbour's index, so after + 1 puts the new block directly behind it and moves
    // the rest down by one.
    section->insertBlock(after + 1, std::move(added));

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    QByteArray expected = ChapterText;
    // The closing tag is part of the quoted piece, so the expected paragraph stands after the
    // neighbour's element and not inside it. The line end that follows in the source is white
    // space alone, which the comparison leaves out.
    const QByteArray neighbour = "The second paragraph.</p>";
    QCOMPARE(expected.count(neighbour), 1);
    expected.replace(neighbour, neighbour + "<p>Added words.</p>");
    compareChapter(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")), expected);
}

// A paragraph given another alignment is written with it, and keeps its
// id (a target of the table of contents), its class and its direction.
void TestEpubEditedChapter::realignedParagraphKeepsItsIdAndClass()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QString error;
    auto document = openBook(source, &error);
    QVERIFY2(document, qPrintable(error));
    BxParagraph *target = paragraphWithText(*document, QStringLiteral("The second paragraph."));
    QVERIFY(target);
    // The alignment is the one thing changed; the runs are untouched. The writer thus has to write
    // a new start tag around a text that is the same as the source's.
    target->paraFormat->alignment = alignmentFromName(QStringLiteral("center"));

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    const QStringList want = canonical(ChapterText, &error);
    const QStringList got = canonical(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")), &error);
    // One check serves both calls, since a successful parse leaves an earlier message in place.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Has to come before the loop, which takes got.at(i) for each index of want.
    QCOMPARE(got.size(), want.size());
    // Only the paragraph's start tag differs: its style is the new
    // alignment, its other attributes are the source's.
    const QString was = QStringLiteral("<p class=\"body\" dir=\"ltr\" id=\"second\">");
    // The start tag is quoted in canonical form, so class, dir and id stand in the order of their
    // names. style sorts after id, which is why the saved tag can be tested with startsWith up to
    // the opening quote of its style.
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want.at(i) != was) {
            QCOMPARE(got.at(i), want.at(i));
            continue;
        }
        QVERIFY2(got.at(i).startsWith(QLatin1String("<p class=\"body\" dir=\"ltr\" id=\"second\" style=\"")),
                 qPrintable(got.at(i)));
        // The rest of the style is left open: further properties beside the alignment do not fail
        // the test.
        QVERIFY2(got.at(i).contains(QLatin1String("text-align:center")), qPrintable(got.at(i)));
    }
    // Reading the book again shows that the style written is one the parser turns back into the
    // same alignment.
    BxEpubParser again;
    auto reopened = again.open(saved);
    QVERIFY2(reopened, qPrintable(again.lastError()));
    BxParagraph *back = paragraphWithText(*reopened, QStringLiteral("The second paragraph."));
    QVERIFY(back);
    QCOMPARE(back->paraFormat->alignment, alignmentFromName(QStringLiteral("center")));
}

// A list item split in two (Enter in its middle) is two items of the
// book's own list: the first keeps its element, the second is an item
// like it (its id aside) after it, also when a letter went with the cut.
void TestEpubEditedChapter::itemSplitInTwoStaysInItsList()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QString error;
    auto document = openBook(source, &error);
    QVERIFY2(document, qPrintable(error));
    BxSection *section = document->section(0);
    const int item = paragraphIndex(*section, QLatin1String("Step one"));
    QVERIFY(item >= 0);
    auto *first = static_cast<BxParagraph *>(section->blockAt(item));
    // Makes sure the item was read as part of a list; as a plain paragraph it would not test the
    // list at all.
    QVERIFY(first->paraFormat->numberingType != 0);
    // clone gives ownership of a block. release hands it over, and the new pointer takes it under
    // the paragraph type, so there is one owner at each point. The copy brings the first half's
    // list format with it, which makes the second half an item as well.
    auto second = std::unique_ptr<BxParagraph>(static_cast<BxParagraph *>(first->clone().release()));
    // "Step one" becomes "Step" and "one": the space between them is gone, so the halves joined do
    // not give the source's text again. The writer must still see both as coming from the same
    // item.
    first->runs.last().text = QStringLiteral("Step");
    second->runs.last().text = QStringLiteral("one");
    section->insertBlock(item + 1, std::move(second));

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    QByteArray expected = ChapterText;
    const QByteArray was = "<li id=\"s1\" class=\"step\">Step one</li>";
    QCOMPARE(expected.count(was), 1);
    // The second item has the class but not id="s1", as an id may stand only once in a document.
    expected.replace(was, "<li id=\"s1\" class=\"step\">Step</li><li class=\"step\">one</li>");
    compareChapter(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")), expected);
}

// A paragraph cut in two (Enter in its middle): both halves are the
// source's element with its attributes (the id stays with the first), and
// each keeps the spans and links around its words.
void TestEpubEditedChapter::splitParagraphKeepsItsMarkupInBothHalves_data()
{
    // In each row, before is the source's element and after the two elements expected in its
    // place. Line ends and spaces at the ends of a text may differ from what is saved, because the
    // comparison drops them.
    QTest::addColumn<QString>("paragraph");
    // The paragraph's text with '|' where it is cut.
    QTest::addColumn<QString>("cut"); // and the words typed on a new line after its end
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("inside a span") << QStringLiteral("Plain styled words end.")
                                   << QStringLiteral("Plain sty|led words end.")
                                   << QByteArray("<p class=\"rich\" id=\"p4\">Plain <span class=\"em\">styled words</span> end.</p>")
                                   << QByteArray("<p class=\"rich\" id=\"p4\">Plain <span class=\"em\">sty</span></p>"
                                                 "<p class=\"rich\"><span class=\"em\">led words</span> end.</p>");
    // Here the cut falls between two pieces of markup: "Plain " ends where the span starts. The
    // first half must not keep an empty span, and the second starts with the whole one.
    QTest::newRow("before a span") << QStringLiteral("Plain styled words end.")
                                   << QStringLiteral("Plain |styled words end.")
                                   << QByteArray("<p class=\"rich\" id=\"p4\">Plain <span class=\"em\">styled words</span> end.</p>")
                                   << QByteArray("<p class=\"rich\" id=\"p4\">Plain </p>"
                                                 "<p class=\"rich\"><span class=\"em\">styled words</span> end.</p>");
    // A link is repeated like a span: both halves get an <a> with the same href, around "the " and
    // "start".
    QTest::newRow("inside a link") << QStringLiteral("See the start again.") << QStringLiteral("See the |start again.")
                                   << QByteArray("<p class=\"see\" id=\"p3\">See <a href=\"#intro\">the start</a> again.</p>")
                                   << QByteArray("<p class=\"see\" id=\"p3\">See <a href=\"#intro\">the </a></p>"
                                                 "<p class=\"see\"><a href=\"#intro\">start</a> again.</p>");
    QTest::newRow("list item") << QStringLiteral("Step two") << QStringLiteral("Step |two")
                               << QByteArray("<li id=\"s2\" class=\"step\">Step two</li>")
                               << QByteArray("<li id=\"s2\" class=\"step\">Step </li><li class=\"step\">two</li>");
    // The second item takes no copy of the first's number.
    QTest::newRow("numbered list item with markup")
        << QStringLiteral("Step three done") << QStringLiteral("Step thr|ee done")
        << QByteArray("<li id=\"s3\" class=\"step\" value=\"3\">Step <em class=\"key\">three</em> done</li>")
        << QByteArray("<li id=\"s3\" class=\"step\" value=\"3\">Step <em class=\"key\">thr</em></li>"
                      "<li class=\"step\"><em class=\"key\">ee</em> done</li>");
    // The item and the paragraph inside it are both repeated. Repeating the <p> alone would leave
    // one item with two paragraphs where the user made two items. The id pt1 is the item's and
    // stays with the first.
    QTest::newRow("list item holding a paragraph")
        << QStringLiteral("First point here") << QStringLiteral("First |point here")
        << QByteArray("<li class=\"point\" id=\"pt1\">\n        <p class=\"point-text\">First point here</p>\n      </li>")
        << QByteArray("<li class=\"point\" id=\"pt1\"><p class=\"point-text\">First </p></li>"
                      "<li class=\"point\"><p class=\"point-text\">point here</p></li>");
    // Enter in a table cell: the cell holds two paragraphs, the table and
    // its other cells stay as written.
    QTest::newRow("cell paragraph")
        << QStringLiteral("Left boxed words") << QStringLiteral("Left bo|xed words")
        << QByteArray("<p class=\"in-cell\" id=\"c1\">Left <span class=\"em\">boxed</span> words</p>")
        << QByteArray("<p class=\"in-cell\" id=\"c1\">Left <span class=\"em\">bo</span></p>"
                      "<p class=\"in-cell\"><span class=\"em\">xed</span> words</p>");
    // The text stands directly in the cell. Repeating the cell would add a column to the row, so
    // the two halves become paragraphs inside it, and the cell keeps its class and id.
    QTest::newRow("cell without a paragraph")
        << QStringLiteral("Count 4") << QStringLiteral("Count |4")
        << QByteArray("<td class=\"cell\" id=\"c2\">Count 4</td>")
        << QByteArray("<td class=\"cell\" id=\"c2\"><p>Count </p><p>4</p></td>");
    QTest::newRow("cell of a table in a cell")
        << QStringLiteral("Deep text") << QStringLiteral("Deep| text")
        << QByteArray("<p class=\"deep\">Deep text</p>")
        << QByteArray("<p class=\"deep\">Deep</p><p class=\"deep\"> text</p>");
    // Enter at the end of a cell's text, and a word typed on the new line.
    QTest::newRow("cell paragraph, a word added after it")
        << QStringLiteral("Left boxed words") << QStringLiteral("Left boxed words|Added")
        << QByteArray("<p class=\"in-cell\" id=\"c1\">Left <span class=\"em\">boxed</span> words</p>")
        << QByteArray("<p class=\"in-cell\" id=\"c1\">Left <span class=\"em\">boxed</span> words</p>"
                      "<p class=\"in-cell\">Added</p>");
    // The same cell as above, but its text is not cut. A second line alone is reason enough to put
    // the first into a paragraph of its own.
    QTest::newRow("cell without a paragraph, a word added after it")
        << QStringLiteral("Count 4") << QStringLiteral("Count 4|Added")
        << QByteArray("<td class=\"cell\" id=\"c2\">Count 4</td>")
        << QByteArray("<td class=\"cell\" id=\"c2\"><p>Count 4</p><p>Added</p></td>");
    // Both halves stay headings of the same level and class; the id intro, a target of the table
    // of contents, stays with the first.
    QTest::newRow("heading") << QStringLiteral("Beginnings") << QStringLiteral("Begin|nings")
                             << QByteArray("<h1 class=\"title\" id=\"intro\">Beginnings</h1>")
                             << QByteArray("<h1 class=\"title\" id=\"intro\">Begin</h1><h1 class=\"title\">nings</h1>");
}

// Makes the cut by hand as an editor would: copy the paragraph, share the runs between the two,
// and insert the copy after the original in the list that holds it.
void TestEpubEditedChapter::splitParagraphKeepsItsMarkupInBothHalves()
{
    QFETCH(QString, paragraph);
    QFETCH(QString, cut);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QString error;
    auto document = openBook(source, &error);
    QVERIFY2(document, qPrintable(error));
    int index = -1;
    auto *first = paragraphWithText(*document, paragraph);
    QVERIFY(first);
    // The paragraph may lie in a table cell, where the section's own block indexes do not reach
    // it. The list that holds it is needed for the insertion below.
    std::vector<std::unique_ptr<BxBlock>> *holder = holderAmong(document->section(0)->blocks, first, &index);
    QVERIFY(holder);
    // The runs up to the cut stay; those after it go to the new paragraph.
    auto second = std::unique_ptr<BxParagraph>(static_cast<BxParagraph *>(first->clone().release()));
    // The '|' is not part of the text, so its position equals the number of characters before the
    // cut: "Plain sty|led words end." gives 9.
    const qsizetype at = cut.indexOf(QLatin1Char('|'));
    // Past the paragraph's end, the words after the cut are typed on the
    // new line, in the format of the paragraph's last run.
    const bool atEnd = first->plainText() == cut.left(at);
    // Checks the row against the book. At the end, the paragraph must equal the part before the
    // '|'; elsewhere it must equal the row's text without the '|'. A slip in a row is caught here
    // and not as a puzzling difference in the chapter.
    QCOMPARE(first->plainText(), atEnd ? cut.left(at) : QString(cut).remove(QLatin1Char('|')));
    QList<BxRun> head;
    QList<BxRun> tail;
    qsizetype offset = 0;
    // offset is where the run begins in the paragraph. With a cut at 9 and the runs "Plain ",
    // "styled words" and " end.", the first ends at 6 and goes to the head. The second reaches
    // from 6 to 18 and is divided into "sty" and "led words". The third begins at 18 and goes to
    // the tail.
    for (const BxRun &run : std::as_const(first->runs)) {
        // A run that ends exactly at the cut goes to the head whole, so no empty run is made for
        // the other side.
        if (offset + run.text.size() <= at) {
            head << run;
        } else if (offset >= at) {
            tail << run;
        } else {
            // Both parts are copies of the run, so each keeps its format and link and only the
            // text differs.
            BxRun left = run;
            left.text = run.text.left(at - offset);
            BxRun right = run;
            right.text = run.text.mid(at - offset);
            head << left;
            tail << right;
        }
        offset += run.text.size();
    }
    // With the cut at the end the loop has put all runs into the head and left the tail empty. The
    // new line takes a copy of the last run with the words after the '|': "Left boxed words|Added"
    // gives "Added".
    if (atEnd) {
        tail = {first->runs.last()};
        tail.first().text = cut.mid(at + 1);
    }
    // Assigned after the loop, which still reads first->runs, and after the copy of its last run.
    first->runs = head;
    second->runs = tail;
    // The insertion may move the list's pointers but not the paragraphs they own, so the blocks
    // themselves stay where they are in memory.
    holder->insert(holder->begin() + index + 1, std::move(second));

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    QByteArray expected = ChapterText;
    QCOMPARE(expected.count(before), 1);
    expected.replace(before, after);
    compareChapter(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")), expected);
}

// A change of page setup, header, footer or styles changes what holds it
// (the body's attributes, an element first in the body, a script in the
// head); the chapter's body stays as written.
enum FrameChange { Margins, Header, Footer, Styles, PageColour };

// A row fills either replaced and replacement, for an item that changes in place, or the three
// added columns, for a new element. An empty replaced or added text turns that part of the test
// off.
void TestEpubEditedChapter::changedFrameLeavesTheBodyAsWritten_data()
{
    // The enum travels through the column as an int, and the switches in the test compare it with
    // the enum's names.
    QTest::addColumn<int>("change");
    // A source item and what it becomes, as canonical items.
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QString>("replacement");
    // An element added: its start, the item before it (the head's last
    // link ends there), a text it holds.
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("addedAfter");
    QTest::addColumn<QString>("addedText");
    const QString body = QStringLiteral("<body class=\"matter\">");
    // One margin is changed, yet all four are expected: the body's attributes give the page's
    // margins as a whole, with 72 for the three left alone. They stand in order of name after
    // class, as canonical sorts them.
    QTest::newRow("margins") << int(Margins) << body
                             << QStringLiteral("<body class=\"matter\" data-bx-margin-bottom=\"72\" "
                                               "data-bx-margin-left=\"72\" data-bx-margin-right=\"72\" "
                                               "data-bx-margin-top=\"50\">")
                             << QString() << QString() << QString();
    // The header's start is expected directly after the body's, ahead of the section that holds
    // the chapter. Its text appears as an item of its own, with "text " in front.
    QTest::newRow("header") << int(Header) << QString() << QString()
                            << QStringLiteral("<header data-bx-role=\"doc-header\">") << body
                            << QStringLiteral("text Running head");
    // The footer too is expected at the start of the body, although it is shown at the foot of a
    // page.
    QTest::newRow("footer") << int(Footer) << QString() << QString()
                            << QStringLiteral("<footer data-bx-role=\"doc-footer\">") << body
                            << QStringLiteral("text Running foot");
    // "</link>" is the end of the self-closed style sheet link, the last element in the head. The
    // name is searched for within the script's text, so the rest of that text is left open.
    QTest::newRow("styles") << int(Styles) << QString() << QString()
                            << QStringLiteral("<script type=\"application/x-bx-styles+json\">")
                            << QStringLiteral("</link>") << QStringLiteral("Pull quote");
    // What a book has no place for changes nothing.
    QTest::newRow("page colour") << int(PageColour) << QString() << QString() << QString() << QString()
                                 << QString();
}

void TestEpubEditedChapter::changedFrameLeavesTheBodyAsWritten()
{
    QFETCH(int, change);
    QFETCH(QString, replaced);
    QFETCH(QString, replacement);
    QFETCH(QString, added);
    QFETCH(QString, addedAfter);
    QFETCH(QString, addedText);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QString error;
    auto document = openBook(source, &error);
    QVERIFY2(document, qPrintable(error));
    BxSection *section = document->section(0);
    // Gives a paragraph of one unformatted run. The caller moves it into the header or footer,
    // which then owns it.
    const auto paragraphOf = [](const QString &text) {
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = text;
        paragraph->runs << run;
        return paragraph;
    };
    BxStyle style;
    style.name = QStringLiteral("Pull quote");
    style.charFormat.italic = true;
    // Each case changes one property and leaves the blocks of the body alone, so a difference in
    // the body's text or elements would come from the save.
    switch (change) {
    case Margins:
        section->pageSetup.margins.top = 50;
        break;
    case Header:
        section->header.push_back(paragraphOf(QStringLiteral("Running head")));
        break;
    case Footer:
        section->footer.push_back(paragraphOf(QStringLiteral("Running foot")));
        break;
    case Styles:
        document->addStyle(style);
        break;
    case PageColour:
        section->pageSetup.pageColor = QColor(Qt::darkBlue);
        break;
    }

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    // Not const, because the added element is cut out of the list before the comparison.
    QStringList got = canonical(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList want = canonical(ChapterText, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (!replaced.isEmpty()) {
        // The item has to be in the source exactly once: absent, indexOf would give no place to
        // replace.
        QCOMPARE(want.count(replaced), 1);
        want.replace(want.indexOf(replaced), replacement);
    }
    if (!added.isEmpty()) {
        // The added element stands after its place and holds its text.
        const qsizetype start = got.indexOf(added);
        // Above 0 and not just found, since the item before it is read on the next line.
        QVERIFY2(start > 0, qPrintable(got.join(QLatin1Char('\n'))));
        QCOMPARE(got.at(start - 1), addedAfter);
        // Takes the name out of the start item: in "<header data-bx-role=…" the first space is at
        // 7, so mid(1, 6) is "header" and the end tag "</header>". This needs a start item with a
        // space after the name, which canonical gives.
        const QString endTag = QStringLiteral("</") + added.mid(1, added.indexOf(QLatin1Char(' ')) - 1)
                               + QLatin1Char('>');
        // The first end tag of that name closes the element, which holds as long as it contains no
        // other element of the same name.
        const qsizetype end = got.indexOf(endTag, start);
        QVERIFY(end > start);
        const QStringList element = got.mid(start, end - start + 1);
        QVERIFY2(element.join(QLatin1Char('\n')).contains(addedText), qPrintable(element.join(QLatin1Char('\n'))));
        // With the added element gone, the rest must be the source item for item. That shows
        // nothing else moved or changed, without having to spell out the element's inner markup in
        // the row.
        got.remove(start, end - start + 1);
    }
    for (qsizetype i = 0; i < want.size() && i < got.size(); ++i)
        QVERIFY2(got.at(i) == want.at(i),
                 qPrintable(QStringLiteral("item %1: saved %2, expected %3").arg(i).arg(got.at(i), want.at(i))));
    QCOMPARE(got.size(), want.size());

    // Read again, the book holds the change.
    BxEpubParser again;
    auto reopened = again.open(saved);
    QVERIFY2(reopened, qPrintable(again.lastError()));
    const BxSection &back = *reopened->section(0);
    // Gives the text only for a list of exactly one paragraph. No block, several blocks or one of
    // another type give an empty text, which then fails the comparison with the expected words.
    const auto textOf = [](const std::vector<std::unique_ptr<BxBlock>> &blocks) {
        return blocks.size() == 1 && blocks.front()->type() == BxBlockType::Paragraph
                   ? static_cast<const BxParagraph &>(*blocks.front()).plainText()
                   : QString();
    };
    switch (change) {
    case Margins:
        QCOMPARE(back.pageSetup.margins.top, 50.0);
        break;
    case Header:
        QCOMPARE(textOf(back.header), QStringLiteral("Running head"));
        break;
    case Footer:
        QCOMPARE(textOf(back.footer), QStringLiteral("Running foot"));
        break;
    case Styles: {
        const auto found = std::find_if(reopened->styles().cbegin(), reopened->styles().cend(),
                                        [](const BxStyle &s) { return s.name == QLatin1String("Pull quote"); });
        // Checked before the iterator is used, as the end of the list must not be dereferenced.
        QVERIFY(found != reopened->styles().cend());
        QVERIFY(found->charFormat.italic);
        break;
    }
    // Nothing is expected to come back for the page colour; the comparison above has already shown
    // that the chapter is the same as the source.
    case PageColour:
        break;
    }
}

// A book this program wrote, then marked up elsewhere, holds its header
// and styles already: a change replaces the header's element and the
// styles' text, nothing else; the markup added elsewhere stays.
void TestEpubEditedChapter::changedHeaderAndStylesReplaceWhatHeldThem()
{
    // The first book is made by the writer itself, so its chapter already has a header element and
    // a styles script. The later save then has to find and change these instead of adding new
    // ones.
    BxDocument made;
    made.addSection();
    for (const char *text : {"Body words.", "More words."}) {
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = QString::fromLatin1(text);
        paragraph->runs << run;
        made.section(0)->blocks.push_back(std::move(paragraph));
    }
    auto head = std::make_unique<BxParagraph>();
    BxRun headRun;
    headRun.text = QStringLiteral("Old head");
    head->runs << headRun;
    made.section(0)->header.push_back(std::move(head));
    BxStyle style;
    style.name = QStringLiteral("Pull quote");
    made.addStyle(style);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.epub"));
    BxEpubWriter writer;
    QVERIFY2(writer.write(made, first), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> written;
    QVERIFY(brixo::Doc::extractZipToMemory(first, &written));
    QString chapterName;
    // The chapter is found by what it holds, so the test does not depend on the name the writer
    // gives it.
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        if (it.key().endsWith(QLatin1String(".xhtml")) && it.value().contains("Old head"))
            chapterName = it.key();
    QVERIFY(!chapterName.isEmpty());
    // The space after "<body" matters: the replacement below needs a body that already has an
    // attribute, and it must hit one place only.
    QCOMPARE(written.value(chapterName).count("<body "), 1);
    // The class stands for markup added by another program. As it is in `written`, the later
    // comparison with the saved chapter fails if the class is lost.
    written[chapterName].replace("<body ", "<body class=\"kept\" ");
    // Unpacking fills a QHash while makeEpub takes a QMap, so the entries are copied over one by
    // one.
    QMap<QString, QByteArray> files;
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        files.insert(it.key(), it.value());
    const QString marked = dir.filePath(QStringLiteral("marked.epub"));
    QVERIFY(EpubTest::makeEpub(marked, files));

    BxEpubParser parser;
    auto document = parser.open(marked);
    QVERIFY2(document, qPrintable(parser.lastError()));
    BxSection *section = document->section(0);
    // The text is changed in the paragraph that was read back, so there must be exactly one block
    // in the header, not a second added by the reading.
    QCOMPARE(section->header.size(), size_t(1));
    static_cast<BxParagraph &>(*section->header.front()).runs.first().text = QStringLiteral("New head");
    // The style is added again under the same name, now bold. At the end the first style of that
    // name must be the bold one, so the addition has to replace the old style or stand before it.
    style.charFormat.bold = true;
    document->addStyle(style);

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QString error;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    const QStringList got = canonical(entries.value(chapterName), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList was = canonical(written.value(chapterName), &error);
    // Equal lengths show that no element was added or lost, and they allow the loop below to use
    // one index for both lists.
    QCOMPARE(got.size(), was.size());
    // Only the header's text and the styles' text differ.
    QStringList changed;
    // Collects the differences instead of stopping at the first, so their number can be checked as
    // well. Each side is cut to 40 characters, which keeps the long styles text readable in a
    // message and leaves "text Old head" whole.
    for (qsizetype i = 0; i < was.size(); ++i)
        if (got.at(i) != was.at(i))
            changed << was.at(i).left(40) + QStringLiteral(" -> ") + got.at(i).left(40);
    QCOMPARE(changed.size(), 2);
    // The differences come in document order: the styles script in the head first, then the header
    // in the body. The styles' text is a list, so its item begins with "text [".
    QVERIFY2(changed.at(0).startsWith(QLatin1String("text [")), qPrintable(changed.at(0)));
    QCOMPARE(changed.at(1), QStringLiteral("text Old head -> text New head"));

    BxEpubParser again;
    auto reopened = again.open(saved);
    QVERIFY2(reopened, qPrintable(again.lastError()));
    QCOMPARE(static_cast<const BxParagraph &>(*reopened->section(0)->header.front()).plainText(),
             QStringLiteral("New head"));
    const auto found = std::find_if(reopened->styles().cbegin(), reopened->styles().cend(),
                                    [](const BxStyle &s) { return s.name == QLatin1String("Pull quote"); });
    QVERIFY(found != reopened->styles().cend());
    QVERIFY(found->charFormat.bold);
}

// A paragraph cut in two beside one typed into: each is patched in its
// own element.
void TestEpubEditedChapter::splitParagraphBesideATypedOneKeepsBoth()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QString error;
    auto document = openBook(source, &error);
    QVERIFY2(document, qPrintable(error));
    BxSection *section = document->section(0);
    const int first = paragraphIndex(*section, QLatin1String("The first paragraph."));
    QVERIFY(first >= 0);
    auto *cut = static_cast<BxParagraph *>(section->blockAt(first));
    // The halves are set by writing to the first run, which would leave further runs standing if
    // the paragraph had more than one.
    QCOMPARE(cut->runs.size(), 1);
    auto second = std::unique_ptr<BxParagraph>(static_cast<BxParagraph *>(cut->clone().release()));
    // This time the space stays with the first half: "The first " and "paragraph." joined give the
    // source's text again.
    cut->runs.first().text = QStringLiteral("The first ");
    second->runs.first().text = QStringLiteral("paragraph.");
    section->insertBlock(first + 1, std::move(second));
    // The insertion moved the following paragraph from first + 1 to first + 2. The comparison on
    // the next line confirms that this is the one meant.
    auto *typed = static_cast<BxParagraph *>(section->blockAt(first + 2));
    QCOMPARE(typed->plainText(), QStringLiteral("The second paragraph."));
    typed->runs.first().text = QStringLiteral("The second typed paragraph.");

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    QByteArray expected = ChapterText;
    // The piece covers both elements with the line end and indent between them, so one replacement
    // describes both edits. The second paragraph must keep its id and direction although the
    // number of paragraphs before it has changed.
    const QByteArray before = "<p class=\"first\" id=\"p1\">The first paragraph.</p>\n"
                              "    <p class=\"body\" id=\"second\" dir=\"ltr\">The second paragraph.</p>";
    QCOMPARE(expected.count(before), 1);
    expected.replace(before, "<p class=\"first\" id=\"p1\">The first </p><p class=\"first\">paragraph.</p>\n"
                             "    <p class=\"body\" id=\"second\" dir=\"ltr\">The second typed paragraph.</p>");
    compareChapter(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")), expected);
}

// Words typed beside a picture whose caption the user typed in too: the
// picture and its new paragraph stand at the picture's place, the words in
// the caption.
void TestEpubEditedChapter::captionTypedBesideANewParagraphStaysInItsCaption()
{
    // Three paragraphs' worth of text must find their places in this save: the untouched
    // introduction, the words added inside the figure, and the caption.
    QMap<QString, QByteArray> files = book();
    files.insert(QStringLiteral("OEBPS/images/dot.png"), pngBytes(Qt::blue));
    const QByteArray chapter =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Figure</title></head>\n"
        "<body><p class=\"intro\" id=\"p1\">Before the figure.</p>\n"
        "<figure class=\"fig\" id=\"f1\">\n<img src=\"../images/dot.png\" alt=\"dot\"/>\n"
        "<figcaption class=\"cap\">A caption</figcaption>\n</figure>\n</body></html>\n";
    // Replaces the standard chapter under the same entry name, so the package document and its
    // spine still fit.
    files.insert(QStringLiteral("OEBPS/text/chapter.xhtml"), chapter);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QVERIFY(EpubTest::makeEpub(source, files));
    BxEpubParser parser;
    auto document = parser.open(source);
    QVERIFY2(document, qPrintable(parser.lastError()));
    BxSection *section = document->section(0);
    // The chapter has one picture, so it does not matter that the loop would keep the last of
    // several.
    int picture = -1;
    for (int b = 0; b < section->blockCount(); ++b)
        if (section->blockAt(b)->type() == BxBlockType::Image)
            picture = b;
    QVERIFY(picture >= 0);
    BxParagraph *caption = paragraphWithText(*document, QStringLiteral("A caption"));
    QVERIFY(caption);
    // This edit comes first and does not move any block, so the index of the picture found above
    // stays good.
    caption->runs.last().text += QStringLiteral(" typed");
    // Words typed beside the picture: a paragraph the picture stands in,
    // after its text.
    auto added = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("Added words.");
    added->runs << run;
    // The paragraph and the picture get the same textAnchor, 99, which ties them together.
    // beforeText set to false on the picture puts it after the words; the test with a picture
    // among paragraphs sets it to true for the other order.
    added->extras.set(&BxBlockExtras::textAnchor, 99);
    section->blockAt(picture)->extras.edit([](BxBlockExtras &x) {
        x.textAnchor = 99;
        x.beforeText = false;
    });
    // Inserted at the picture's own index, the paragraph goes before it and the picture moves up
    // by one. The extras of the picture are set before this, while the index still points to it.
    section->insertBlock(picture, std::move(added));

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QString error;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    QByteArray expected = chapter;
    // The figure is expected to stay as it is, with a <p> around the words and the picture inside
    // it. The picture's tag is unchanged, with src still relative to the chapter.
    expected.replace("<img src=\"../images/dot.png\" alt=\"dot\"/>",
                     "<p>Added words.<img src=\"../images/dot.png\" alt=\"dot\"/></p>");
    // The '<' in the pattern ties the replacement to the end of the caption's text.
    expected.replace("A caption<", "A caption typed<");
    compareChapter(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")), expected);
}

// Words typed beside a picture that stood alone in a division: the words
// and the picture are written inside it, between the line ends and indents
// that stood around the picture.
void TestEpubEditedChapter::wordBesideAPictureKeepsTheLayoutAroundIt()
{
    QMap<QString, QByteArray> files = book();
    files.insert(QStringLiteral("OEBPS/images/dot.png"), pngBytes(Qt::blue));
    // The tabs and line ends around the picture are what this test is about, so the chapter is
    // written with them and later compared as bytes.
    const QByteArray chapter = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Cover</title></head>\n"
                               "<body>\n\t<div class=\"cover\">\n\t\t<img src=\"../images/dot.png\" alt=\"dot\"/>\n\t</div>\n"
                               "</body></html>\n";
    files.insert(QStringLiteral("OEBPS/text/chapter.xhtml"), chapter);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QVERIFY(EpubTest::makeEpub(source, files));
    BxEpubParser parser;
    auto document = parser.open(source);
    QVERIFY2(document, qPrintable(parser.lastError()));
    BxSection *section = document->section(0);
    // The division and its white space make no blocks of their own: the picture is the only block,
    // and its index is 0.
    QCOMPARE(section->blockCount(), 1);
    QCOMPARE(section->blockAt(0)->type(), BxBlockType::Image);
    auto typed = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("Typed ");
    typed->runs << run;
    typed->extras.set(&BxBlockExtras::textAnchor, 99);
    // The same link as in the caption test: an equal textAnchor on both blocks, and the picture
    // after the words.
    section->blockAt(0)->extras.edit([](BxBlockExtras &x) {
        x.textAnchor = 99;
        x.beforeText = false;
    });
    section->insertBlock(0, std::move(typed));

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QString error;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    QByteArray expected = chapter;
    // The words go between the indent and the picture, and the space at their end is kept. They
    // are not wrapped in a <p>, since the division itself already holds just this one line.
    expected.replace("\t\t<img", "\t\tTyped <img");
    // The bytes are compared because canonical would drop the tabs and line ends, and a lost
    // indent would go unseen.
    QCOMPARE(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")), expected);
}

// A chapter declared in another encoding than UTF-8 is patched as well:
// written back in its encoding, or, when that cannot hold the typed words,
// in UTF-8 with its declaration saying so. A declaration of UTF-8 stays as
// written, in its own case.
void TestEpubEditedChapter::chapterKeepsItsDeclaredEncoding_data()
{
    // staysAsDeclared says whether the saved chapter keeps both the declaration and the encoding
    // of the source. If false, both become UTF-8.
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("staysAsDeclared");
    QTest::newRow("words the encoding holds") << QStringLiteral("ISO-8859-1") << QStringLiteral("Typed ") << true;
    // ISO-8859-1 has no Korean letters, so the chapter cannot be written in it without losing the
    // typed word.
    QTest::newRow("words it cannot hold") << QStringLiteral("ISO-8859-1") << QStringLiteral("한글 ") << false;
    // The declaration must not be rewritten as "UTF-8" merely because the chapter was edited.
    QTest::newRow("utf-8 in lower case") << QStringLiteral("utf-8") << QStringLiteral("한글 ") << true;
}

void TestEpubEditedChapter::chapterKeepsItsDeclaredEncoding()
{
    QFETCH(QString, declared);
    QFETCH(QString, typed);
    QFETCH(bool, staysAsDeclared);
    // The title and a span both hold "café", so the save has to keep a letter outside ASCII in the
    // edited paragraph as well as in a part nobody touched.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n"
                                        "<!DOCTYPE html>\n"
                                        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Café</title></head>\n"
                                        "<body><p class=\"first\" id=\"p1\">Un <span class=\"em\">café</span> noir.</p>\n"
                                        "<p class=\"second\" id=\"p2\">Deux.</p></body></html>\n")
                             .arg(declared);
    // "café" in ISO-8859-1: é is the one byte E9.
    const auto encoded = [&](const QString &chapter) {
        // toLatin1 fits the rows that declare ISO-8859-1. A row with a third encoding would need a
        // branch of its own here.
        return declared == QLatin1String("utf-8") ? chapter.toUtf8() : chapter.toLatin1();
    };
    QMap<QString, QByteArray> files = book();
    files.insert(QStringLiteral("OEBPS/text/chapter.xhtml"), encoded(text));
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QVERIFY(EpubTest::makeEpub(source, files));
    BxEpubParser parser;
    auto document = parser.open(source);
    QVERIFY2(document, qPrintable(parser.lastError()));
    // Finding the paragraph by "café" also shows that the declared encoding was used on reading;
    // as UTF-8, the single byte E9 would not give this letter.
    BxParagraph *target = paragraphWithText(*document, QStringLiteral("Un café noir."));
    QVERIFY(target);
    // The words go in front of the first run, so they stand before the span and the markup inside
    // the paragraph is not touched.
    target->runs.first().text.prepend(typed);

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QString error;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    QString expected = text;
    // The '>' in the pattern ties it to the start of the paragraph's text.
    expected.replace(QLatin1String(">Un "), QLatin1Char('>') + typed + QLatin1String("Un "));
    if (!staysAsDeclared)
        expected.replace(QLatin1String("ISO-8859-1"), QLatin1String("UTF-8"));
    // Compared as bytes, since canonical decodes the text and lowers the name of the encoding: it
    // would accept both another encoding and a declaration in another case.
    QCOMPARE(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")),
             staysAsDeclared ? encoded(expected) : expected.toUtf8());
    // Reading the book again shows that the declaration and the actual bytes agree.
    BxEpubParser again;
    auto reopened = again.open(saved);
    QVERIFY2(reopened, qPrintable(again.lastError()));
    QVERIFY(paragraphWithText(*reopened, typed + QStringLiteral("Un café noir.")));
}

// A paragraph deleted, or joined to the one before it (Backspace at its
// start), takes its element with it; everything else stays.
void TestEpubEditedChapter::removedParagraphLeavesTheRestAsWritten_data()
{
    QTest::addColumn<bool>("joined");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The quoted piece is the element alone. The line ends and indents on either side of it stay
    // in the expected chapter, and the comparison does not look at them.
    QTest::newRow("deleted") << false
                             << QByteArray("<p class=\"body\" id=\"second\" dir=\"ltr\">The second paragraph.</p>")
                             << QByteArray();
    // The texts are joined as they are, without a space between them. The first paragraph's start
    // tag lies outside the quoted piece, so it has to stay, while the second's class, id and
    // direction go.
    QTest::newRow("joined to the one before")
        << true
        << QByteArray("The first paragraph.</p>\n    <p class=\"body\" id=\"second\" dir=\"ltr\">"
                      "The second paragraph.</p>")
        << QByteArray("The first paragraph.The second paragraph.</p>");
}

void TestEpubEditedChapter::removedParagraphLeavesTheRestAsWritten()
{
    QFETCH(bool, joined);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QString error;
    auto document = openBook(source, &error);
    QVERIFY2(document, qPrintable(error));
    BxSection *section = document->section(0);
    const int second = paragraphIndex(*section, QLatin1String("The second paragraph."));
    // At least 1, and not just found, because the joined row needs the block before it.
    QVERIFY(second >= 1);
    // taken owns the block after its removal, so its text can still be read for the join. The
    // blocks after it move down by one; the one at second - 1 keeps its index.
    std::unique_ptr<BxBlock> taken = section->takeBlock(second);
    if (joined) {
        auto *first = static_cast<BxParagraph *>(section->blockAt(second - 1));
        QCOMPARE(first->plainText(), QStringLiteral("The first paragraph."));
        // The words go to the end of the last run and take on its format, as when two lines are
        // joined in an editor.
        first->runs.last().text += static_cast<BxParagraph *>(taken.get())->plainText();
    }

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    QByteArray expected = ChapterText;
    QCOMPARE(expected.count(before), 1);
    expected.replace(before, after);
    compareChapter(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")), expected);
}

// Enter at the start of a paragraph, and words typed on either line in
// the same save: the new empty paragraph before is a copy of the source's
// element (its ids aside), and only the words typed change.
void TestEpubEditedChapter::enterAtAParagraphStartCopiesItsElement_data()
{
    // The columns paragraph and cut work as in the splitting test; piece and edited add one typed
    // change on either side of the cut, and both are empty in rows without typing.
    QTest::addColumn<QString>("paragraph");
    // The paragraph's text with '|' where Enter was pressed; then a piece
    // of the text after it and what the user made of it, if anything.
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // With the '|' at the start, the original paragraph ends up empty and its copy holds the
    // words. The id is nevertheless expected with the words, on the second element, so that links
    // to p1 still lead to the text.
    QTest::newRow("paragraph") << QStringLiteral("The first paragraph.") << QStringLiteral("|The first paragraph.")
                               << QString() << QString()
                               << QByteArray("<p class=\"first\" id=\"p1\">The first paragraph.</p>")
                               << QByteArray("<p class=\"first\"></p><p class=\"first\" id=\"p1\">The first paragraph.</p>");
    // Only the id is left out of the copy: dir describes the paragraph and is repeated along with
    // the class.
    QTest::newRow("paragraph with a direction")
        << QStringLiteral("The second paragraph.") << QStringLiteral("|The second paragraph.") << QString() << QString()
        << QByteArray("<p class=\"body\" id=\"second\" dir=\"ltr\">The second paragraph.</p>")
        << QByteArray("<p class=\"body\" dir=\"ltr\"></p>"
                      "<p class=\"body\" id=\"second\" dir=\"ltr\">The second paragraph.</p>");
    QTest::newRow("cell paragraph")
        << QStringLiteral("Left boxed words") << QStringLiteral("|Left boxed words") << QString() << QString()
        << QByteArray("<p class=\"in-cell\" id=\"c1\">Left <span class=\"em\">boxed</span> words</p>")
        << QByteArray("<p class=\"in-cell\"></p>"
                      "<p class=\"in-cell\" id=\"c1\">Left <span class=\"em\">boxed</span> words</p>");
    // Enter in a cell's paragraph and a word typed in the same cell: the
    // table and its other cells stay as written.
    QTest::newRow("cell paragraph cut, a word typed after the cut")
        << QStringLiteral("Left boxed words") << QStringLiteral("Left bo|xed words") << QStringLiteral(" words")
        << QStringLiteral(" typed words")
        << QByteArray("<p class=\"in-cell\" id=\"c1\">Left <span class=\"em\">boxed</span> words</p>")
        << QByteArray("<p class=\"in-cell\" id=\"c1\">Left <span class=\"em\">bo</span></p>"
                      "<p class=\"in-cell\"><span class=\"em\">xed</span> typed words</p>");
    // The typed word lies on the first line here, so each of the two elements differs from the
    // source in its own way: one by the cut and the word, the other by the cut alone.
    QTest::newRow("cell paragraph cut, a word typed before the cut")
        << QStringLiteral("Left boxed words") << QStringLiteral("Left bo|xed words") << QStringLiteral("Left ")
        << QStringLiteral("Typed Left ")
        << QByteArray("<p class=\"in-cell\" id=\"c1\">Left <span class=\"em\">boxed</span> words</p>")
        << QByteArray("<p class=\"in-cell\" id=\"c1\">Typed Left <span class=\"em\">bo</span></p>"
                      "<p class=\"in-cell\"><span class=\"em\">xed</span> words</p>");
    // As in the splitting test, the cell's bare text becomes two paragraphs; the typed word is
    // part of the second.
    QTest::newRow("cell without a paragraph cut, a word typed")
        << QStringLiteral("Count 4") << QStringLiteral("Count |4") << QStringLiteral("4") << QStringLiteral("4 typed")
        << QByteArray("<td class=\"cell\" id=\"c2\">Count 4</td>")
        << QByteArray("<td class=\"cell\" id=\"c2\"><p>Count </p><p>4 typed</p></td>");
}

void TestEpubEditedChapter::enterAtAParagraphStartCopiesItsElement()
{
    QFETCH(QString, paragraph);
    QFETCH(QString, cut);
    QFETCH(QString, piece);
    QFETCH(QString, edited);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QString error;
    auto document = openBook(source, &error);
    QVERIFY2(document, qPrintable(error));
    int index = -1;
    auto *first = paragraphWithText(*document, paragraph);
    QVERIFY(first);
    std::vector<std::unique_ptr<BxBlock>> *holder = holderAmong(document->section(0)->blocks, first, &index);
    QVERIFY(holder);
    // The runs up to the cut stay; those after it go to the new paragraph.
    auto second = std::unique_ptr<BxParagraph>(static_cast<BxParagraph *>(first->clone().release()));
    // A '|' in the first place gives 0: no run with text ends at or before 0, so such runs go to
    // the tail and the head stays empty.
    const qsizetype at = cut.indexOf(QLatin1Char('|'));
    QList<BxRun> head;
    QList<BxRun> tail;
    qsizetype offset = 0;
    // The runs are shared out as in the splitting test: whole runs to one side or the other, and a
    // run across the cut divided into two copies. For "Left bo|xed words" the cut is at 7, so
    // "boxed", which begins at 5, becomes "bo" and "xed".
    for (const BxRun &run : std::as_const(first->runs)) {
        if (offset + run.text.size() <= at) {
            head << run;
        } else if (offset >= at) {
            tail << run;
        } else {
            BxRun left = run;
            left.text = run.text.left(at - offset);
            BxRun right = run;
            right.text = run.text.mid(at - offset);
            head << left;
            tail << right;
        }
        offset += run.text.size();
    }
    first->runs = head;
    second->runs = tail;
    // The piece is typed in the first run of either line that holds it.
    bool typed = piece.isEmpty();
    // The original line is searched before the new one, and typed stops the search after the first
    // hit. Rows without a piece start with typed set, so nothing is changed and the check below
    // passes.
    for (BxParagraph *line : {first, second.get()})
        for (BxRun &run : line->runs)
            if (!typed && run.text.contains(piece)) {
                run.text.replace(run.text.indexOf(piece), piece.size(), edited);
                typed = true;
            }
    QVERIFY(typed);
    // Comes after the typing, since the move leaves second empty and its paragraph out of reach
    // through it.
    holder->insert(holder->begin() + index + 1, std::move(second));

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    QByteArray expected = ChapterText;
    QCOMPARE(expected.count(before), 1);
    expected.replace(before, after);
    compareChapter(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")), expected);
}

// Words typed beside a picture that stands alone among paragraphs, as a
// child of the body or a division: the words go beside it in its parent,
// the picture stays where it was, and nothing wraps it.
void TestEpubEditedChapter::wordBesideAStandalonePictureStaysBesideIt_data()
{
    // typed is what the saved chapter must hold in place of the picture's line, from the line end
    // before the picture to the one after it.
    QTest::addColumn<bool>("afterPicture");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("word");
    // Whether the paragraph after the picture is typed into too, with a
    // paragraph added after it.
    QTest::addColumn<bool>("nextEdited");
    // The word has no space at its end, so it can stand bare in the body next to the picture; the
    // following row shows the other case.
    QTest::newRow("before the picture") << false << QByteArray("\nTyped<img class=\"plate\" src=\"../images/dot.png\" alt=\"dot\"/>\n")
                                        << QStringLiteral("Typed") << false;
    // Bare, a space before the picture would fold into the layout space,
    // and words after it read as a paragraph of their own: the line the
    // picture stands in is a paragraph, the picture's tag as read.
    QTest::newRow("before the picture, a space after the word") << false
        << QByteArray("\n<p>Typed <img class=\"plate\" src=\"../images/dot.png\" alt=\"dot\"/></p>\n")
        << QStringLiteral("Typed ") << false;
    QTest::newRow("after the picture") << true << QByteArray("\n<p><img class=\"plate\" src=\"../images/dot.png\" alt=\"dot\"/>Typed </p>\n")
                                       << QStringLiteral("Typed ") << false;
    // Each edit in its own place: the next paragraph keeps its element.
    QTest::newRow("after the picture, and in the next paragraph with one added after it")
        << true << QByteArray("\n<p><img class=\"plate\" src=\"../images/dot.png\" alt=\"dot\"/>Typed </p>\n")
        << QStringLiteral("Typed ") << true;
}

void TestEpubEditedChapter::wordBesideAStandalonePictureStaysBesideIt()
{
    QFETCH(bool, afterPicture);
    QFETCH(QByteArray, typed);
    QFETCH(QString, word);
    QFETCH(bool, nextEdited);
    QMap<QString, QByteArray> files = book();
    files.insert(QStringLiteral("OEBPS/images/dot.png"), pngBytes(Qt::blue));
    // The picture is a direct child of the body between two paragraphs, with a line end on each
    // side. Its class is not one the parser needs, so it shows whether the tag is written back as
    // it was read.
    const QByteArray chapter = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Plate</title></head>\n"
                               "<body>\n<p class=\"a\" id=\"p1\">Before the plate.</p>\n"
                               "<img class=\"plate\" src=\"../images/dot.png\" alt=\"dot\"/>\n"
                               "<p class=\"b\" id=\"p2\">After the plate.</p>\n</body></html>\n";
    files.insert(QStringLiteral("OEBPS/text/chapter.xhtml"), chapter);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    QVERIFY(EpubTest::makeEpub(source, files));
    BxEpubParser parser;
    auto document = parser.open(source);
    QVERIFY2(document, qPrintable(parser.lastError()));
    BxSection *section = document->section(0);
    int picture = -1;
    for (int b = 0; b < section->blockCount(); ++b)
        if (section->blockAt(b)->type() == BxBlockType::Image)
            picture = b;
    QVERIFY(picture >= 0);
    auto words = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = word;
    words->runs << run;
    words->extras.set(&BxBlockExtras::textAnchor, 99);
    // beforeText belongs to the picture: true puts it before the words tied to it, false after
    // them. The flag therefore equals afterPicture, the side on which the words were typed.
    section->blockAt(picture)->extras.edit([afterPicture](BxBlockExtras &x) {
        x.textAnchor = 99;
        x.beforeText = afterPicture;
    });
    // The order of the blocks has to agree with beforeText. Words after the picture go in at
    // picture + 1; words before it take its index and move it up by one.
    section->insertBlock(afterPicture ? picture + 1 : picture, std::move(words));
    if (nextEdited) {
        const int next = afterPicture ? picture + 2 : picture + 1;
        QCOMPARE(section->blockAt(next)->type(), BxBlockType::Paragraph);
        auto *after = static_cast<BxParagraph *>(section->blockAt(next));
        QCOMPARE(after->plainText(), QStringLiteral("After the plate."));
        after->runs.last().text += QStringLiteral(" typed");
        auto added = std::make_unique<BxParagraph>();
        BxRun addedRun;
        addedRun.text = QStringLiteral("Added");
        added->runs << addedRun;
        section->insertBlock(next + 1, std::move(added));
    }

    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> entries;
    QString error;
    QVERIFY2(saveBook(*document, saved, &entries, &error), qPrintable(error));
    QByteArray expected = chapter;
    // Both line ends are part of the pattern, so the replacement from the row decides about them
    // as well.
    QCOMPARE(expected.count("\n<img class=\"plate\" src=\"../images/dot.png\" alt=\"dot\"/>\n"), 1);
    expected.replace("\n<img class=\"plate\" src=\"../images/dot.png\" alt=\"dot\"/>\n", typed);
    if (nextEdited)
        expected.replace("<p class=\"b\" id=\"p2\">After the plate.</p>",
                         "<p class=\"b\" id=\"p2\">After the plate. typed</p><p>Added</p>");
    // A comparison of bytes, so that the line ends around the picture and the space after the word
    // count too.
    QCOMPARE(entries.value(QStringLiteral("OEBPS/text/chapter.xhtml")), expected);
}

// An edited book is saved with its entries in the order in which the opened archive had them,
// folder entries included. The changed chapter stays in its old place and is not moved to the end.
void TestEpubEditedChapter::editedBookKeepsItsEntryOrder()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.epub"));
    // This first archive serves only to get the files; its own order does not matter.
    QVERIFY(EpubTest::makeEpub(plain, book()));
    // Packed again in an order of another program's, with folder entries of
    // its own, not by name.
    const QStringList order = {QStringLiteral("mimetype"),
                               QStringLiteral("OEBPS/"),
                               QStringLiteral("OEBPS/text/chapter.xhtml"),
                               QStringLiteral("META-INF/"),
                               QStringLiteral("META-INF/container.xml"),
                               QStringLiteral("OEBPS/text/"),
                               QStringLiteral("OEBPS/content.opf"),
                               QStringLiteral("OEBPS/text/nav.xhtml"),
                               QStringLiteral("OEBPS/css/book.css")};
    QTemporaryDir unpacked;
    QVERIFY(brixo::Doc::extractZip(plain, unpacked.path()));
    const QString source = dir.filePath(QStringLiteral("source.epub"));
    // The files are packed again with the order passed as a list. mimetype has to stay first in
    // it, as the EPUB container format requires.
    QVERIFY(brixo::Doc::createPackage(unpacked.path(), source, nullptr, order));
    // Checks the starting point: if the source did not have this unusual order, the last
    // comparison would prove nothing about keeping it.
    QCOMPARE(zipEntryNames(source), order);

    BxEpubParser parser;
    auto document = parser.open(source);
    QVERIFY2(document, qPrintable(parser.lastError()));
    BxParagraph *edited = paragraphWithText(*document, QStringLiteral("The second paragraph."));
    QVERIFY(edited);
    // An edit is needed so that the chapter really has to be written anew and not just copied.
    edited->runs.first().text.prepend(QStringLiteral("Typed "));
    const QString saved = dir.filePath(QStringLiteral("saved.epub"));
    QHash<QString, QByteArray> parts;
    QString error;
    QVERIFY2(saveBook(*document, saved, &parts, &error), qPrintable(error));
    // Confirms that the edit is in the saved book, so the order below is that of a changed book.
    QVERIFY(parts.value(QStringLiteral("OEBPS/text/chapter.xhtml")).contains("Typed The second"));
    QCOMPARE(zipEntryNames(saved), order);
}

// The test class is declared in a .cpp file, so its moc output has to be included after it. The
// guiless main runs the tests on a core application, without a window system.
QTEST_GUILESS_MAIN(TestEpubEditedChapter)
#include "tst_epubeditedchapter.moc"
