// The ODT writer keeps the file's own markup of what the user did not
// change: tables (name, styles, columns, rows, cells and value types),
// tracked-change regions (ids and xml:id), the text's attributes, and the
// statistics of paragraphs holding only a field. Packages of our own making.

#include "bxcanonicalxml.h"
#include "bxpng.h"
#include "bxzipparts.h"
#include "odttestutil.h"

#include "doc/bxcodeblock.h"
#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxrun.h"
#include "doc/bxsection.h"
#include "doc/bxstyle.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"
#include "formats/odt/bxodtwriter_p.h"
#include "package/bxzip.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace brixo::Doc;

namespace {

// Elements and attributes compared against these three are matched by namespace URI, not by
// prefix, so a part that binds another prefix to the same namespace gives the same result.
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");

// Builds the parts in memory, keyed by their path in the package. Tests that need richer styles,
// pictures or settings insert further parts into the result, and inserting under a key already
// there, such as styles.xml, replaces the part put in here.
QHash<QString, QByteArray> package(const QString &body, const QString &automaticStyles = QString())
{
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"), OdtTest::manifest());
    parts.insert(QStringLiteral("content.xml"), OdtTest::content(body, automaticStyles));
    // Standard is declared without a format of its own, so a body paragraph naming it refers to a
    // style that exists while adding nothing to the paragraph's look.
    parts.insert(QStringLiteral("styles.xml"),
                 OdtTest::styles(QStringLiteral("<office:styles><style:style style:name=\"Standard\" "
                                                "style:family=\"paragraph\"/></office:styles>")));
    return parts;
}

// Goes through a real zip on disk: the parts are packed at path and the parser opens that file, so
// a test covers the whole reading path. Gives nullopt when either step fails, which the tests
// catch with QVERIFY(doc). Reading and saving use different file names, so the source is still
// there after the save.
std::optional<BxDocument> readParts(const QHash<QString, QByteArray> &parts, const QString &path)
{
    if (!zipParts(parts, path))
        return std::nullopt;
    brixo::Odt::BxOdtParser parser;
    std::optional<BxDocument> doc = parser.open(path);
    // The parser's message goes to the test log here, because the caller sees just an empty
    // optional and its failed QVERIFY could not say why the file was refused.
    if (!doc)
        qWarning("%s", qPrintable(parser.lastError()));
    return doc;
}

// Writes the document and unpacks the file just written, so what is compared is what landed in the
// package. An empty array stands for a failed write or a failed unpacking. The file stays at path,
// and tests that also look at styles.xml or settings.xml unpack it once more from there.
QByteArray savedContent(const BxDocument &doc, const QString &path)
{
    brixo::Odt::BxOdtWriter writer;
    QHash<QString, QByteArray> parts;
    // The write comes first in the condition: when it fails, the unpacking is skipped, so a file
    // left half written is not looked into.
    if (!writer.write(doc, path) || !extractZipToMemory(path, &parts)) {
        qWarning("%s", qPrintable(writer.lastError()));
        return {};
    }
    return parts.value(QStringLiteral("content.xml"));
}

// Prepends to the first run instead of adding one, so the words take that run's format and the
// paragraph's own format stands. The edit thus changes text alone. The paragraph must hold a run;
// a cell or paragraph without words has to be given one by the test itself.
void typeInto(BxParagraph *paragraph)
{
    // A failing QVERIFY leaves the function it stands in, which is this helper and not the test
    // calling it. The failure is recorded and the test carries on with a document that was not
    // typed into.
    QVERIFY(paragraph && !paragraph->runs.isEmpty());
    paragraph->runs.first().text.prepend(QStringLiteral("typed "));
}

// content.xml of `source` saved with words typed into its first paragraph;
// empty when it could not be read or saved.
QByteArray savedTypedIntoFirst(const QHash<QString, QByteArray> &source, const QTemporaryDir &temp)
{
    // The whole round trip in one call, for tests whose edit is just a word in the body's first
    // block. It reports failure by its empty result and not by QVERIFY, since a macro that returns
    // without a value cannot stand in a function that returns one.
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    // The conditions are ordered so that the section is asked for after the document and its
    // section count are known to be there. The dynamic_cast turns a first block that is a table or
    // a picture into a null pointer, which the next line treats as failure.
    auto *first = doc && doc->sectionCount() > 0 ? dynamic_cast<BxParagraph *>(doc->section(0)->blockAt(0)) : nullptr;
    if (!first || first->runs.isEmpty())
        return {};
    first->runs.first().text.prepend(QStringLiteral("typed "));
    doc->setModified(true);
    return savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
}

// Gives one spelling to the namespaces the expected strings are written in. Another namespace is
// spelled out as its URI with a bar, so svg:width becomes
// "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0|width". Two attributes with the same
// local name in different namespaces therefore never look alike.
QString prefixOf(QStringView ns)
{
    if (ns == kTable)
        return QStringLiteral("table:");
    if (ns == kText)
        return QStringLiteral("text:");
    if (ns == kOffice)
        return QStringLiteral("office:");
    // The prefix xml is bound by the XML standard itself and needs no declaration, yet the reader
    // reports its namespace URI like that of other prefixes. Without this case an xml:id would be
    // listed under the long URI.
    if (ns == u"http://www.w3.org/XML/1998/namespace")
        return QStringLiteral("xml:");
    return ns.toString() + u'|';
}

// Each element of namespace `ns` whose local name is in `names`, with its
// attributes sorted: "table-cell office:value-type=string table:style-name=A1".
QStringList elementsOf(const QByteArray &content, const QString &ns, const QStringList &names)
{
    // The result is flat and in document order, so elements lost, added or moved among those asked
    // for change the list. Elements not asked for are passed over without a trace: a caller that
    // cares about nesting needs tableOutline or sectionOutline instead.
    QStringList found;
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        // Reading the next token is part of the condition, so each pass moves the reader by
        // exactly one token, and the continue below cannot loop on the same element.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != ns
            || !names.contains(reader.name().toString()))
            continue;
        QStringList attributes;
        for (const QXmlStreamAttribute &a : reader.attributes())
            attributes << prefixOf(a.namespaceUri()) + a.name().toString() + u'=' + a.value().toString();
        // XML gives the order of attributes no meaning, so a writer may emit them in another order
        // than the file did. Sorting both sides alike leaves differences in names and values as
        // what a comparison can find.
        attributes.sort();
        // The element name is put in front after the sort, so it stays the first word of the line
        // whatever the attributes are called.
        found << (QStringList{reader.name().toString()} + attributes).join(u' ');
    }
    return found;
}

// The table elements of the content with their attributes sorted, each
// indented by the table elements it stands in: rows in their groups,
// tables in their cells.
QStringList tableOutline(const QByteArray &content)
{
    QStringList found;
    // One entry is pushed for each start element and one taken off for each end element, of
    // whatever namespace. Text elements have to be pushed too, as false: otherwise their end tags
    // would take off the entries of the table elements around them.
    QList<bool> open; // for each open element, whether it is a table element
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The reader reports an end element for an empty element such as <table:table-column/>
            // as well, so the list always has an entry to remove here.
            open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const bool table = reader.namespaceUri() == kTable;
        if (table) {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << prefixOf(a.namespaceUri()) + a.name().toString() + u'=' + a.value().toString();
            attributes.sort();
            // Two spaces for each table element still open. For a table in a cell these are table,
            // table-row and table-cell around it, three entries and thus six spaces; with a row
            // group and its rows in between it is ten. A row moved out of its group shows as a
            // line with less indent.
            found << QString(int(open.count(true)) * 2, u' ')
                         + (QStringList{reader.name().toString()} + attributes).join(u' ');
        }
        // Appended after the line is made, so an element is not counted among its own ancestors.
        open.append(table);
    }
    return found;
}

// What elementsOf is asked for when a test compares a whole table. Row groups (table-rows,
// table-row-group) are not listed, so a test about them compares the output of tableOutline, which
// takes each element of the table namespace.
const QStringList kTableElements{QStringLiteral("table"), QStringLiteral("table-column"),
                                 QStringLiteral("table-header-rows"), QStringLiteral("table-row"),
                                 QStringLiteral("table-cell"), QStringLiteral("covered-table-cell")};

// A LibreOffice table: a header row with a span, styles for the table,
// its columns (one element repeated) and its cells, text and a number.
QHash<QString, QByteArray> tablePackage()
{
    // The cells of the second column have borders on four sides, those of the first lack the right
    // and top one. The saved cells must keep naming these styles, which a writer making styles
    // from the cells' look would not do.
    const QString styles = QStringLiteral(
        "<style:style style:name=\"Tabelle1\" style:family=\"table\"><style:table-properties "
        "style:width=\"17cm\" table:align=\"margins\"/></style:style>"
        "<style:style style:name=\"Tabelle1.A\" style:family=\"table-column\"><style:table-column-properties "
        "style:column-width=\"8.5cm\"/></style:style>"
        "<style:style style:name=\"Tabelle1.A1\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:padding=\"0.097cm\" fo:border=\"0.5pt solid #000000\"/></style:style>"
        "<style:style style:name=\"Tabelle1.A2\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:padding=\"0.097cm\" fo:border-left=\"0.5pt solid #000000\" fo:border-right=\"none\" "
        "fo:border-top=\"none\" fo:border-bottom=\"0.5pt solid #000000\"/></style:style>"
        "<style:style style:name=\"Tabelle1.B2\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:padding=\"0.097cm\" fo:border=\"0.5pt solid #000000\"/></style:style>");
    // The table is the block at index 1, between Before and After. It has three rows counting the
    // header row as row 0, and each row has two cell elements, the header's second one being the
    // covered cell under the span. The number stands at row 2, column 0. The expected positions in
    // tableStaysAsRead rest on this layout.
    const QString body = QStringLiteral(
        "<text:p text:style-name=\"Standard\">Before</text:p>"
        "<table:table table:name=\"Tabelle1\" table:style-name=\"Tabelle1\">"
        "<table:table-column table:style-name=\"Tabelle1.A\" table:number-columns-repeated=\"2\"/>"
        "<table:table-header-rows><table:table-row>"
        "<table:table-cell table:style-name=\"Tabelle1.A1\" table:number-columns-spanned=\"2\" "
        "office:value-type=\"string\"><text:p text:style-name=\"Standard\">Head</text:p></table:table-cell>"
        "<table:covered-table-cell table:style-name=\"Tabelle1.A1\"/>"
        "</table:table-row></table:table-header-rows>"
        "<table:table-row><table:table-cell table:style-name=\"Tabelle1.A2\" office:value-type=\"string\">"
        "<text:p text:style-name=\"Standard\">one</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"Tabelle1.B2\" office:value-type=\"string\">"
        "<text:p text:style-name=\"Standard\">two</text:p></table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell table:style-name=\"Tabelle1.A2\" office:value-type=\"float\" "
        "office:value=\"3\"><text:p text:style-name=\"Standard\">3</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"Tabelle1.B2\" office:value-type=\"string\">"
        "<text:p text:style-name=\"Standard\">x</text:p></table:table-cell></table:table-row>"
        "</table:table><text:p text:style-name=\"Standard\">After</text:p>");
    return package(body, styles);
}

// A LibreOffice table whose rows stand in groups: header rows, a row group
// holding a run of rows (one with a table of its own, whose row stands in
// a group too) and a nested group, then a row of its own.
QHash<QString, QByteArray> groupedRowsPackage()
{
    // An empty text gives a cell with an empty paragraph in it, not a cell without content; the
    // nested group's second cell is made that way.
    const auto cell = [](const char *text) {
        return QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>")
            .arg(QLatin1String(text));
    };
    // The inner table has one row with the cells i1 and i2, and that row stands in table-rows as
    // well, so a writer that tracks just one table's groups at a time would lose this one or the
    // outer one.
    const QString inner = QStringLiteral(
        "<table:table table:name=\"Inner\"><table:table-column table:number-columns-repeated=\"2\"/>"
        "<table:table-rows><table:table-row>") + cell("i1") + cell("i2")
        + QStringLiteral("</table:table-row></table:table-rows></table:table>");
    // The rows as the model counts them, groups left out of the count: 0 holds H1 and H2, 1 holds
    // a1 and b1 with the inner table, 2 holds a2 and b2, 3 holds a4 and an empty cell, 4 holds a5
    // and b5. The tests address cells by these numbers.
    const QString body = QStringLiteral(
        "<text:p text:style-name=\"Standard\">Before</text:p>"
        "<table:table table:name=\"Groups\" table:style-name=\"Groups\">"
        "<table:table-column table:number-columns-repeated=\"2\"/>"
        "<table:table-header-rows><table:table-row>") + cell("H1") + cell("H2")
        + QStringLiteral("</table:table-row></table:table-header-rows>"
                         "<table:table-row-group table:display=\"true\"><table:table-rows>"
                         "<table:table-row table:style-name=\"Groups.1\">") + cell("a1")
        + QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>b1</text:p>") + inner
        + QStringLiteral("</table:table-cell></table:table-row><table:table-row>") + cell("a2") + cell("b2")
        + QStringLiteral("</table:table-row></table:table-rows><table:table-row-group>"
                         "<table:table-row>") + cell("a4") + cell("")
        + QStringLiteral("</table:table-row></table:table-row-group></table:table-row-group><table:table-row>")
        + cell("a5") + cell("b5")
        + QStringLiteral("</table:table-row></table:table><text:p text:style-name=\"Standard\">After</text:p>");
    return package(body, QStringLiteral("<style:style style:name=\"Groups\" style:family=\"table\">"
                                        "<style:table-properties style:width=\"10cm\"/></style:style>"
                                        "<style:style style:name=\"Groups.1\" style:family=\"table-row\">"
                                        "<style:table-row-properties style:min-row-height=\"1cm\"/></style:style>"));
}

// The paragraphs, tables, rows, cells, lists, list items and soft page
// breaks of the content in document order, each paragraph's words
// (trimmed) after its name:
// "p", "Words", "soft-page-break", "table-row"...
QStringList textAndBreaks(const QByteArray &content)
{
    // These are local names, compared without their namespace. That is enough here because the
    // function starts listing inside office:text. Spans are not in the list, so words count the
    // same whether or not the writer wraps them in one.
    static const QStringList names{QStringLiteral("p"), QStringLiteral("h"), QStringLiteral("soft-page-break"),
                                   QStringLiteral("table"), QStringLiteral("table-row"),
                                   QStringLiteral("table-cell"), QStringLiteral("list"),
                                   QStringLiteral("list-item")};
    QStringList found;
    QXmlStreamReader reader(content);
    // Set once the text element opens and kept until the end, which leaves out the automatic
    // styles and declarations that stand before it in content.xml.
    bool inText = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.namespaceUri() == kOffice && reader.name() == u"text")
            inText = true;
        if (!inText)
            continue;
        // A paragraph is listed as its name followed by its words, cut where a listed element
        // interrupts them. "Long <text:soft-page-break/>words" gives p, Long, soft-page-break,
        // words. The place of a break among the words can be compared that way, and a test
        // replaces one entry to say what was typed.
        if (token == QXmlStreamReader::StartElement && names.contains(reader.name().toString()))
            found << reader.name().toString();
        else if (token == QXmlStreamReader::Characters && !reader.isWhitespace())
            found << reader.text().toString().trimmed();
    }
    return found;
}

// A LibreOffice page: a header and a footer in the standard master page,
// their paragraphs in styles of styles.xml (one named as an automatic style
// of content.xml is, which ODF keeps apart), room made for them in the page
// layout.
QHash<QString, QByteArray> masterPagePackage()
{
    // Here MP1 aligns the body paragraph to the end, while the MP1 of styles.xml centres. A reader
    // that looked the header's style up in the wrong part would give the header this alignment,
    // which masterPageHeadersAreReadAndKept checks.
    QHash<QString, QByteArray> parts = package(
        QStringLiteral("<text:p text:style-name=\"MP1\">Body words</text:p>"),
        QStringLiteral("<style:style style:name=\"MP1\" style:family=\"paragraph\">"
                       "<style:paragraph-properties fo:text-align=\"end\"/></style:style>"));
    // Replaces the bare styles.xml that package() put in. The header's room is 0.1 cm of height
    // and 0.25 cm of distance, the footer's 0.6 cm and 0.4 cm, each beside a page margin of 2 cm;
    // the four differ so that a mix-up shows in the margins read.
    parts.insert(QStringLiteral("styles.xml"), OdtTest::styles(QStringLiteral(
        "<office:styles><style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
        "<style:style style:name=\"Header\" style:family=\"paragraph\" style:parent-style-name=\"Standard\"/>"
        "</office:styles><office:automatic-styles>"
        "<style:style style:name=\"MP1\" style:family=\"paragraph\" style:parent-style-name=\"Header\">"
        "<style:paragraph-properties fo:text-align=\"center\"/></style:style>"
        "<style:style style:name=\"MT1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
        "<style:page-layout style:name=\"Mpm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
        "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
        "fo:margin-right=\"2cm\"/><style:header-style><style:header-footer-properties fo:min-height=\"0.1cm\" "
        "fo:margin-bottom=\"0.25cm\"/></style:header-style><style:footer-style><style:header-footer-properties "
        "fo:min-height=\"0.6cm\" fo:margin-top=\"0.4cm\"/></style:footer-style></style:page-layout>"
        "</office:automatic-styles><office:master-styles>"
        "<style:master-page style:name=\"Standard\" style:page-layout-name=\"Mpm1\">"
        "<style:header><text:p text:style-name=\"MP1\">Company <text:span text:style-name=\"MT1\">name</text:span>"
        "</text:p></style:header><style:footer><text:p text:style-name=\"MP1\">Page <text:page-number "
        "text:select-page=\"current\">1</text:page-number></text:p></style:footer>"
        "</style:master-page></office:master-styles>")));
    return parts;
}

// The canonical form of a child of the standard master page of a styles.xml;
// empty when it has none.
QString masterPageChild(const QByteArray &styles, const QString &child)
{
    // Walks the part with a flag and not with a path: the flag says whether the last master page
    // opened was the standard one. The first matching child after it is handed to the
    // canonicaliser with the reader standing on its start tag.
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    QXmlStreamReader reader(styles);
    bool inPage = false;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != style)
            continue;
        // Set anew at each master page, so the header of a later page is not taken for the
        // standard one's when the standard page has none.
        if (reader.name() == u"master-page")
            inPage = reader.attributes().value(style, QStringLiteral("name")) == u"Standard";
        else if (inPage && reader.name() == child)
            return BxCanonicalXml::canonicalElement(reader);
    }
    return QString();
}

} // namespace

// Qt Test runs the private slots in the order declared, and calls a slot ending in _data first to
// fill the table for the slot of the same name without it. The test then runs once for each row
// and fetches the columns by name, so a column's name and type must agree in both. The tests share
// no state: each builds its own package and saves into a temporary directory of its own.
class TestOdtSourceMarkup : public QObject
{
    Q_OBJECT

private slots:
    void tableStaysAsRead_data();
    void tableStaysAsRead();
    void partsOpenAndEndAsRead();
    void shortRowStaysShort_data();
    void shortRowStaysShort();
    void copiedTableTakesANameOfItsOwn();
    void rowGroupsAndNestedTablesStayAsRead_data();
    void rowGroupsAndNestedTablesStayAsRead();
    void repeatedRowsAndCellsStayRepeated_data();
    void repeatedRowsAndCellsStayRepeated();
    void softPageBreaksStayWhereTheFileHadThem_data();
    void softPageBreaksStayWhereTheFileHadThem();
    void softPageBreakBeforeAListStays_data();
    void softPageBreakBeforeAListStays();
    void sectionsStayAsRead_data();
    void sectionsStayAsRead();
    void sectionsInANoteStayAsRead_data();
    void sectionsInANoteStayAsRead();
    void sectionsInHeadersAndFootersStayAsRead_data();
    void sectionsInHeadersAndFootersStayAsRead();
    void sectionsOfAPageStyleFollowItsSection_data();
    void sectionsOfAPageStyleFollowItsSection();
    void trackedChangesKeepTheirIds_data();
    void trackedChangesKeepTheirIds();
    void trackedDeletionKeepsItsParagraphStyle_data();
    void trackedDeletionKeepsItsParagraphStyle();
    void textAttributesStayAsRead();
    void fontDeclarationsKeepTheFilesBytes_data();
    void fontDeclarationsKeepTheFilesBytes();
    void ownNamespaceIsDeclaredOnlyWhereUsed_data();
    void ownNamespaceIsDeclaredOnlyWhereUsed();
    void paragraphHoldingOnlyAFieldIsCounted();
    void pictureTextAlternativeIsTheFramesDescription();
    void frameKeepsItsChildren_data();
    void frameKeepsItsChildren();
    void ownStyleTabStopsCountAsTheFileCounts_data();
    void ownStyleTabStopsCountAsTheFileCounts();
    void paragraphsWithoutAStyleStayWithoutOne_data();
    void paragraphsWithoutAStyleStayWithoutOne();
    void masterPageHeadersAreReadAndKept_data();
    void masterPageHeadersAreReadAndKept();
    void untouchedBlocksKeepTheFilesBytes_data();
    void untouchedBlocksKeepTheFilesBytes();
    void untouchedStoryBlocksKeepTheFilesBytes_data();
    void untouchedStoryBlocksKeepTheFilesBytes();
    void newStyleNamesAreUniqueAcrossParts_data();
    void newStyleNamesAreUniqueAcrossParts();
    void untouchedNoteBlocksKeepTheFilesBytes_data();
    void untouchedNoteBlocksKeepTheFilesBytes();
    void pageFrameKeepsTheFilesBytes_data();
    void pageFrameKeepsTheFilesBytes();
    void untouchedListItemsKeepTheFilesBytes_data();
    void untouchedListItemsKeepTheFilesBytes();
    void editedParagraphsDeriveFromTheirNamedStyle_data();
    void editedParagraphsDeriveFromTheirNamedStyle();
    void editedSpansDeriveFromTheirNamedTextStyle_data();
    void editedSpansDeriveFromTheirNamedTextStyle();
    void builtInStyleTakenNeedsNoRecord();
    void styleTheFileLacksIsAdded_data();
    void styleTheFileLacksIsAdded();
};

void TestOdtSourceMarkup::tableStaysAsRead_data()
{
    // Rows and columns are counted as the model counts them, with the header row as row 0. So row
    // 2 is the table's last row, the one with the number.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cellAfter");
    // The cell typed into, and how its element is then written; -1: the
    // words are typed before the table.
    QTest::newRow("untouched") << -1 << -1 << QString();
    // The line expected is the one the file already had: a text cell stays a string cell when its
    // words change, and keeps its style.
    QTest::newRow("typed into a text cell")
        << 2 << 1 << QStringLiteral("table-cell office:value-type=string table:style-name=Tabelle1.B2");
    // A number no longer matches its text: the cell is text now.
    QTest::newRow("typed into a number cell")
        << 2 << 0 << QStringLiteral("table-cell table:style-name=Tabelle1.A2");
}

void TestOdtSourceMarkup::tableStaysAsRead()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, cellAfter);
    const QHash<QString, QByteArray> source = tablePackage();
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    // The cast comes before the check of the type, so the pointer must not be used for anything
    // but type() until the QVERIFY below has passed.
    auto *table = static_cast<BxTable *>(section->blockAt(1));
    QVERIFY(table && table->type() == BxBlockType::Table);
    if (row < 0) {
        typeInto(static_cast<BxParagraph *>(section->blockAt(0)));
    } else {
        // Rows are numbered through the header group and the body alike, so no offset is needed
        // for the header row here.
        BxTableCell *cell = table->cellAt(row, column);
        QVERIFY(cell && !cell->blocks.empty());
        typeInto(static_cast<BxParagraph *>(cell->blocks.front().get()));
    }
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(!saved.isEmpty());

    // The elements as the file wrote them: a cell typed into loses only
    // what its new text contradicts.
    QStringList expected = elementsOf(source.value(QStringLiteral("content.xml")), kTable, kTableElements);
    // With an empty cellAfter the source's own list is the expectation, which says that typing
    // before the table leaves each of its elements alone.
    if (!cellAfter.isEmpty()) {
        // Each row takes three places, itself and two cells, the covered cell counted. Places 0 to
        // 2 are the table, the column and the header rows, 3 is the first row. For row 2, column 1
        // the sum is 4 + 6 + 1 = 11, the last of the twelve elements; for column 0 it is 10.
        const int index = 4 + row * 3 + column; // table, column, header rows, then rows and cells
        expected[index] = cellAfter;
    }
    QCOMPARE(elementsOf(saved, kTable, kTableElements).join(u'\n'), expected.join(u'\n'));
    // None of the program's own table attributes, no styles of its own.
    QVERIFY(!saved.contains("bx:repeat-header"));
    // The element lists above name just the table's elements. These searches go over the bytes of
    // the whole part, so they also find such attributes and styles in the automatic styles.
    QVERIFY(!saved.contains("bx:border-"));
    QVERIFY(!saved.contains("bx:padding-"));
    QVERIFY(!saved.contains("style:family=\"table-cell\" style:name=\"TC"));
    QVERIFY(!saved.contains("style:name=\"CO"));
    QVERIFY(saved.contains(row < 0 ? "typed Before" : "typed "));
}

// LibreOffice writes its declaration, a line break and the root, and no line
// break at the end; parts written anew for an edited document keep that
// opening and end.
void TestOdtSourceMarkup::partsOpenAndEndAsRead()
{
    // The line break is part of the declaration looked for, so a part is matched from its first
    // byte to the start of its root element in one comparison.
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    QHash<QString, QByteArray> source =
        package(QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>"));
    // The three parts an edited document has written anew are brought into the form under test
    // first. The reference points into the hash, so inserting the line break changes the source
    // package in place.
    for (const QString &name : {QStringLiteral("content.xml"), QStringLiteral("styles.xml"),
                                QStringLiteral("META-INF/manifest.xml")}) {
        QByteArray &part = source[name];
        // The helper must have written no line break of its own. If it had, the insertion below
        // would make two, and the test would compare against an opening no file here has.
        QVERIFY(part.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><"));
        // indexOf finds the start of the declaration's end mark and the 2 steps over its two
        // characters, so the break lands between the declaration and the root.
        part.insert(part.indexOf("?>") + 2, '\n');
    }
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    typeInto(static_cast<BxParagraph *>(doc->section(0)->blockAt(0)));
    doc->setModified(true);
    brixo::Odt::BxOdtWriter writer;
    const QString path = temp.filePath(QStringLiteral("saved.odt"));
    QVERIFY2(writer.write(*doc, path), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    // Makes sure the edit reached the file. Parts merely copied from the source would have the
    // right opening too and would show nothing about parts written anew.
    QVERIFY(saved.value(QStringLiteral("content.xml")).contains("typed Before"));
    for (const QString &name : {QStringLiteral("content.xml"), QStringLiteral("styles.xml"),
                                QStringLiteral("META-INF/manifest.xml")}) {
        const QByteArray part = saved.value(name);
        // The added "<" says the root follows the line break at once, so neither a second break
        // nor an indent may stand between them. The message shows the first 120 characters of the
        // part.
        QVERIFY2(part.startsWith(declaration + "<"),
                 qPrintable(name + u' ' + QString::fromUtf8(part.left(120))));
        // A part ending in ">" ends with its root's end tag, which rules out a line break or a
        // space after it.
        QVERIFY2(part.endsWith('>'), qPrintable(name + u' ' + QString::fromUtf8(part.right(20))));
    }
}

void TestOdtSourceMarkup::shortRowStaysShort_data()
{
    // In both rows the model has a cell at row 1, column 1 that the file lacks. It must stay out
    // of the saved file while it is empty and must appear once it holds words.
    QTest::addColumn<bool>("typeIntoAddedCell");
    QTest::newRow("added cell left empty") << false;
    QTest::newRow("typed into the added cell") << true;
}

void TestOdtSourceMarkup::shortRowStaysShort()
{
    // The second row has one cell where the table has two columns; the
    // reader completes it with an empty cell, which the file never had.
    QFETCH(bool, typeIntoAddedCell);
    const QHash<QString, QByteArray> source = package(
        QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>"
                       "<table:table table:name=\"Short\" table:style-name=\"Short\">"
                       "<table:table-column table:number-columns-repeated=\"2\"/>"
                       "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>A1</text:p>"
                       "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>B1</text:p>"
                       "</table:table-cell></table:table-row>"
                       "<table:table-row><table:table-cell table:style-name=\"Short.A2\" office:value-type=\"string\">"
                       "<text:p>A2</text:p></table:table-cell></table:table-row></table:table>"),
        QStringLiteral("<style:style style:name=\"Short\" style:family=\"table\"><style:table-properties "
                       "style:width=\"10cm\"/></style:style><style:style style:name=\"Short.A2\" "
                       "style:family=\"table-cell\"><style:table-cell-properties fo:border=\"0.5pt solid #000000\"/>"
                       "</style:style>"));
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    auto *table = static_cast<BxTable *>(section->blockAt(1));
    QVERIFY(table && table->type() == BxBlockType::Table);
    // The one column element repeated twice counts as two columns, which is what makes the second
    // row one cell short.
    QCOMPARE(table->columnCount(), 2);
    QStringList expected = elementsOf(source.value(QStringLiteral("content.xml")), kTable, kTableElements);
    // Seven elements: the table, its column element, the first row with two cells and the second
    // row with one. The count is fixed so that a change to the package above cannot quietly turn
    // the short row into a full one.
    QCOMPARE(expected.size(), 7);
    if (typeIntoAddedCell) {
        // Row 1, column 1 is the cell added by the reader, so finding it is itself a check that
        // the row was completed.
        BxTableCell *cell = table->cellAt(1, 1);
        QVERIFY(cell);
        // The cell is empty and typeInto needs a run to prepend to, so the cell gets a paragraph
        // of its own holding the words. Clearing the blocks first leaves that paragraph as the
        // cell's whole content.
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = QStringLiteral("typed B2");
        paragraph->runs.append(run);
        cell->blocks.clear();
        cell->blocks.push_back(std::move(paragraph));
        // The added cell is the last of the last row, so its element belongs at the end of the
        // list. It is expected without attributes: the file gave it neither a style nor a value
        // type, and the writer must not make them up.
        expected.append(QStringLiteral("table-cell"));
    } else {
        typeInto(static_cast<BxParagraph *>(section->blockAt(0)));
    }
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(saved.contains(typeIntoAddedCell ? "typed B2" : "typed Before"));
    QCOMPARE(elementsOf(saved, kTable, kTableElements).join(u'\n'), expected.join(u'\n'));
}

void TestOdtSourceMarkup::copiedTableTakesANameOfItsOwn()
{
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(tablePackage(), temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    QVERIFY(section->blockAt(1) && section->blockAt(1)->type() == BxBlockType::Table);
    // The clone stands right after the original and carries the same name and markup, as pasting a
    // copy would leave it. Written unchanged, the file would have two tables of one name.
    section->insertBlock(2, section->blockAt(1)->clone());
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    const QStringList tables = elementsOf(saved, kTable, {QStringLiteral("table")});
    QCOMPARE(tables.size(), 2);
    // The first in document order keeps its name and style. The name is taken away from the later
    // one, so references to the original table by its name still hold.
    QCOMPARE(tables.first(), QStringLiteral("table table:name=Tabelle1 table:style-name=Tabelle1"));
    // Looked for with a leading space, which ties the match to the start of an attribute. The
    // style of the copy is left open here.
    QVERIFY2(tables.last().contains(u" table:name=Table1"), qPrintable(tables.last()));
}

void TestOdtSourceMarkup::rowGroupsAndNestedTablesStayAsRead_data()
{
    // Where the word is typed: -1, before the table; else the outer
    // table's row and column, and the inner table's cell (-1: none).
    QTest::addColumn<int>("row");
    // The two inner numbers matter together: column 1 of row 1 is the cell that holds both a
    // paragraph and the inner table, and innerColumn says whether the word goes into the one or
    // the other.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("innerColumn");
    QTest::newRow("untouched") << -1 << -1 << -1;
    QTest::newRow("typed into a grouped row") << 1 << 0 << -1;
    QTest::newRow("typed beside the inner table") << 1 << 1 << -1;
    // Row 1, column 1, inner column 1 is the cell with i2. Both tables have to be written again
    // around it, each with its own groups.
    QTest::newRow("typed into the inner table") << 1 << 1 << 1;
    // Row 3 is the row of the group inside the group, the one with a4.
    QTest::newRow("typed into the nested group") << 3 << 0 << -1;
    QTest::newRow("typed after the groups") << 4 << 1 << -1;
}

void TestOdtSourceMarkup::rowGroupsAndNestedTablesStayAsRead()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, innerColumn);
    const QHash<QString, QByteArray> source = groupedRowsPackage();
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    auto *table = static_cast<BxTable *>(section->blockAt(1));
    QVERIFY(table && table->type() == BxBlockType::Table);
    // Five rows are counted across the header, the groups and the last row; the inner table's row
    // is not among them. The cell positions in the data above rest on this count.
    QCOMPARE(table->rowCount(), 5);
    QString typedText = QStringLiteral("typed Before");
    if (row < 0) {
        typeInto(static_cast<BxParagraph *>(section->blockAt(0)));
    } else {
        BxTableCell *cell = table->cellAt(row, column);
        QVERIFY(cell && !cell->blocks.empty());
        BxBlock *target = cell->blocks.front().get();
        if (innerColumn >= 0) {
            // The paragraph b1 comes first and the inner table second, so front() is the paragraph
            // typed into by default and back() is the table.
            QCOMPARE(cell->blocks.size(), size_t(2));
            auto *inner = static_cast<BxTable *>(cell->blocks.back().get());
            QCOMPARE(inner->type(), BxBlockType::Table);
            QVERIFY(inner->cellAt(0, innerColumn) && !inner->cellAt(0, innerColumn)->blocks.empty());
            // The inner table has one row, so the row is fixed at 0 and just its column comes from
            // the data.
            target = inner->cellAt(0, innerColumn)->blocks.front().get();
        }
        QCOMPARE(target->type(), BxBlockType::Paragraph);
        auto *paragraph = static_cast<BxParagraph *>(target);
        // Taken before the words are typed, so that the text looked for later is built from the
        // cell's old words. For the cell i2 it is "typed i2". Read afterwards, plainText would
        // already begin with "typed ".
        typedText = QStringLiteral("typed ") + paragraph->plainText();
        typeInto(paragraph);
    }
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(saved.contains(typedText.toUtf8()));
    // Every group, row, cell and the inner table where the file had them.
    const QStringList written = tableOutline(saved);
    // The outline and not the flat element list is compared, since a row written outside its group
    // would leave a list without group elements unchanged.
    const QStringList expected = tableOutline(source.value(QStringLiteral("content.xml")));
    // The lines are compared one by one as far as both lists go, so the first difference is
    // reported with its two lines instead of a bare difference in length.
    for (qsizetype i = 0; i < std::min(written.size(), expected.size()); ++i)
        QCOMPARE(written.at(i), expected.at(i));
    // Comes after the loop, and catches elements missing or added at the end, which the shorter of
    // the two lists hides from it.
    QCOMPARE(written.size(), expected.size());
}

// A LibreOffice table with a row repeated three times, whose last two
// cells are one empty cell repeated (ODF 1.2, 9.1.3 and 9.1.4).
QHash<QString, QByteArray> repeatedRowsPackage()
{
    // In the model this makes four rows of three columns: one plain row and three copies of the
    // repeated one, each with r and two empty cells. The file says the same with two row elements
    // and five cell elements, and the saved file should stay as short wherever the copies are
    // still alike.
    return package(QStringLiteral(
        "<text:p text:style-name=\"Standard\">Before</text:p>"
        "<table:table table:name=\"Rep\" table:style-name=\"Rep\">"
        "<table:table-column table:number-columns-repeated=\"3\"/>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>A</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><text:p>B</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><text:p>C</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:style-name=\"Rep.2\" table:number-rows-repeated=\"3\">"
        "<table:table-cell office:value-type=\"string\"><text:p>r</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"2\"/></table:table-row>"
        "</table:table>"));
}

void TestOdtSourceMarkup::repeatedRowsAndCellsStayRepeated_data()
{
    // Where the word is typed (-1: before the table) and the table's
    // elements as then written, checked against ODF's rules by hand.
    QTest::addColumn<int>("row");
    // The expected lists are written out and not computed from the source, because here the right
    // result is another set of elements than the file had: copies are split off where one of them
    // changed.
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("expected");
    // The table, its column element and the first row with its three cells come before the
    // repeated row and are the same in each case, so the cases list what follows them.
    const QStringList head{QStringLiteral("table table:name=Rep table:style-name=Rep"),
                           QStringLiteral("table-column table:number-columns-repeated=3"),
                           QStringLiteral("table-row"), QStringLiteral("table-cell office:value-type=string"),
                           QStringLiteral("table-cell office:value-type=string"),
                           QStringLiteral("table-cell office:value-type=string")};
    const QString string = QStringLiteral("table-cell office:value-type=string");
    const QString one = QStringLiteral("table-row table:style-name=Rep.2");
    const QString two = QStringLiteral("table-row table:number-rows-repeated=2 table:style-name=Rep.2");
    const QString emptyPair = QStringLiteral("table-cell table:number-columns-repeated=2");
    const QString cell = QStringLiteral("table-cell");
    QTest::newRow("untouched")
        << -1 << -1
        << head + QStringList{QStringLiteral("table-row table:number-rows-repeated=3 table:style-name=Rep.2"),
                              string, emptyPair};
    // Model row 3 is the last of the copies in rows 1 to 3. The two before it are still alike and
    // keep one element with a count of 2, and the changed one follows as a row of its own. The
    // untouched pair of empty cells in it stays one repeated element.
    QTest::newRow("typed into the last copy")
        << 3 << 0 << head + QStringList{two, string, emptyPair, one, string, emptyPair};
    // The changed copy stands between the other two, so these are no longer neighbours and cannot
    // share a count. Three single rows without a repeat attribute are the shortest form left.
    QTest::newRow("typed into the middle copy")
        << 2 << 0 << head + QStringList{one, string, emptyPair, one, string, emptyPair, one, string, emptyPair};
    // Within the row typed into, the pair of empty cells comes apart: one now has words, the other
    // is still empty, so two single cell elements are written. The two rows after it stay one
    // element repeated twice, with their pair intact.
    QTest::newRow("typed into the first repeated cell")
        << 1 << 1 << head + QStringList{one, string, cell, cell, two, string, emptyPair};
    // The mirror case: the words go into the second cell of the pair. The elements are the same as
    // above, and the reading back at the end of the test is what tells which of the two cells
    // holds the words.
    QTest::newRow("typed into the last repeated cell")
        << 1 << 2 << head + QStringList{one, string, cell, cell, two, string, emptyPair};
}

void TestOdtSourceMarkup::repeatedRowsAndCellsStayRepeated()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QStringList, expected);
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(repeatedRowsPackage(), temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    auto *table = static_cast<BxTable *>(section->blockAt(1));
    QVERIFY(table && table->type() == BxBlockType::Table);
    // The repeat counts must be unfolded by the reader, 1 + 3 rows and 1 + 2 columns. Only then is
    // there a separate cell for each copy to type into.
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->columnCount(), 3);
    if (row < 0) {
        typeInto(static_cast<BxParagraph *>(section->blockAt(0)));
    } else {
        BxTableCell *cell = table->cellAt(row, column);
        QVERIFY(cell);
        // The cell's blocks are replaced by one paragraph with one run. This works for the empty
        // cells as well as for the one holding r, where typeInto would need words to be there.
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = QStringLiteral("typed");
        paragraph->runs.append(run);
        cell->blocks.clear();
        cell->blocks.push_back(std::move(paragraph));
    }
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(saved.contains("typed"));
    QCOMPARE(elementsOf(saved, kTable, kTableElements).join(u'\n'), expected.join(u'\n'));

    // Read again, the table has its four rows, the word where it was typed.
    const QString again = temp.filePath(QStringLiteral("again.odt"));
    QHash<QString, QByteArray> parts;
    // The saved package is unpacked and packed again under another name, so that readParts can be
    // used for the second reading and its message is logged on failure.
    QVERIFY(extractZipToMemory(temp.filePath(QStringLiteral("saved.odt")), &parts));
    std::optional<BxDocument> reread = readParts(parts, again);
    QVERIFY(reread);
    const auto *tableAgain = static_cast<const BxTable *>(reread->section(0)->blockAt(1));
    QVERIFY(tableAgain && tableAgain->type() == BxBlockType::Table);
    // The counts must unfold to the same shape as before. Splitting a row with wrong repeat
    // counts, say 2 + 2 in place of 2 + 1, would show here as a fifth row.
    QCOMPARE(tableAgain->rowCount(), 4);
    QCOMPARE(tableAgain->columnCount(), 3);
    if (row >= 0) {
        QStringList words;
        // Asks for the words in the same cell of the model they were typed into, which the element
        // list cannot show, since it holds no text.
        OdtTest::collectText(tableAgain->cellAt(row, column)->blocks.front().get(), words);
        QCOMPARE(words, QStringList{QStringLiteral("typed")});
    }
}

void TestOdtSourceMarkup::softPageBreaksStayWhereTheFileHadThem_data()
{
    // The paragraph typed into: 0 before the breaks, 1 the one holding a
    // break; or a cell of the row after the table's break.
    QTest::addColumn<int>("paragraph");
    // The words are the entry as textAndBreaks lists it after the edit. For the paragraph "Long
    // words" the entry ends at the break between its words, hence "typed Long".
    QTest::addColumn<QString>("words");
    QTest::newRow("typed before the breaks") << 0 << QStringLiteral("typed Before");
    QTest::newRow("typed into the paragraph holding one") << 1 << QStringLiteral("typed Long");
    // The -1 stands for the table: its second row follows a break that stands between two rows,
    // and a2 is that row's first cell.
    QTest::newRow("typed into the row after one") << -1 << QStringLiteral("typed a2");
}

void TestOdtSourceMarkup::softPageBreaksStayWhereTheFileHadThem()
{
    // Where LibreOffice writes them (ODF 1.2, 5.6): among a paragraph's
    // words, at the start of a paragraph, before a table and before a
    // table's row.
    QFETCH(int, paragraph);
    QFETCH(QString, words);
    const auto cell = [](const char *text) {
        return QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>")
            .arg(QLatin1String(text));
    };
    // Read, this gives six blocks: Before at 0, the paragraph with a break in it at 1, table T at
    // 2, After at 3, Last words at 4 and table U at 5. The breaks stand for themselves in no
    // block. The paragraph before U ends with a break, so a writer must not move it out in front
    // of the table.
    const QHash<QString, QByteArray> source = package(
        QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>"
                       "<text:p text:style-name=\"Standard\">Long <text:soft-page-break/>words</text:p>"
                       "<text:soft-page-break/><table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"2\"/>"
                       "<table:table-row>") + cell("a1") + cell("b1")
        + QStringLiteral("</table:table-row><text:soft-page-break/><table:table-row>") + cell("a2") + cell("b2")
        + QStringLiteral("</table:table-row></table:table>"
                         "<text:p text:style-name=\"Standard\"><text:soft-page-break/>After</text:p>"
                         "<text:p text:style-name=\"Standard\">Last words <text:soft-page-break/></text:p>"
                         "<table:table table:name=\"U\"><table:table-column/><table:table-row>") + cell("u1")
        + QStringLiteral("</table:table-row></table:table>"));
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    if (paragraph >= 0) {
        typeInto(static_cast<BxParagraph *>(section->blockAt(paragraph)));
    } else {
        // Index 2 holds just because the break in front of the table is not a block. The type
        // check would fail if the reader made one of it.
        auto *table = static_cast<BxTable *>(section->blockAt(2));
        QVERIFY(table && table->type() == BxBlockType::Table);
        typeInto(static_cast<BxParagraph *>(table->cellAt(1, 0)->blocks.front().get()));
    }
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QStringList expected = textAndBreaks(source.value(QStringLiteral("content.xml")));
    // Drops the six characters of "typed " to find the entry as the source has it. "typed a2"
    // becomes "a2", which matches an entry as a whole and not a part of one.
    const qsizetype typed = expected.indexOf(words.mid(6));
    // The entry at 0 is the name of the first paragraph, so words can stand at 1 at the earliest.
    // The check also catches the -1 of words not found before it is used as an index.
    QVERIFY(typed > 0);
    expected[typed] = words;
    // Names, words and breaks are compared in one sequence, so a break that slid past a word, a
    // paragraph or a row changes the result.
    QCOMPARE(textAndBreaks(saved).join(u'|'), expected.join(u'|'));
}

void TestOdtSourceMarkup::softPageBreakBeforeAListStays_data()
{
    // The body after a first paragraph: LibreOffice writes a page that
    // breaks right before a list as a soft page break before the list
    // element (ODF 1.2, 5.6); the words are typed before the break or
    // after it.
    QTest::addColumn<QString>("body");
    // The word is the whole text of the paragraph to type into, compared for equality. It must
    // therefore stand in the body just once.
    QTest::addColumn<QString>("word");
    const QString list = QStringLiteral("<text:list xml:id=\"list%1\" text:style-name=\"L1\"><text:list-item>"
                                        "<text:p text:style-name=\"Standard\">%2</text:p></text:list-item></text:list>");
    // The two arguments are given in one call, so they fill %1 and %2 in one pass. Both lists name
    // the same style but have ids of their own; the break between them must not make the writer
    // join them to one.
    const QString twoLists = list.arg(QStringLiteral("1"), QStringLiteral("One")) + QStringLiteral("<text:soft-page-break/>")
                             + list.arg(QStringLiteral("2"), QStringLiteral("Two"));
    QTest::newRow("between two lists") << twoLists << QStringLiteral("Before");
    QTest::newRow("between two lists, typed after") << twoLists << QStringLiteral("Two");
    QTest::newRow("after a paragraph")
        << QStringLiteral("<text:soft-page-break/>") + list.arg(QStringLiteral("1"), QStringLiteral("One"))
        << QStringLiteral("One");
    // Inside a list: between two items, or in an item before its paragraph.
    const QString item = QStringLiteral("<text:list-item><text:p text:style-name=\"Standard\">%1</text:p></text:list-item>");
    // Here the break is a child of the list element, between two items. It belongs to neither of
    // them, so typing into the one or the other must leave it in the same place.
    const QString betweenItems = QStringLiteral("<text:list xml:id=\"list1\" text:style-name=\"L1\">")
                                 + item.arg(QStringLiteral("One")) + QStringLiteral("<text:soft-page-break/>")
                                 + item.arg(QStringLiteral("Two")) + QStringLiteral("</text:list>");
    QTest::newRow("between two items") << betweenItems << QStringLiteral("One");
    QTest::newRow("between two items, typed after") << betweenItems << QStringLiteral("Two");
    QTest::newRow("in an item, before its paragraph")
        << QStringLiteral("<text:list xml:id=\"list1\" text:style-name=\"L1\">") + item.arg(QStringLiteral("One"))
               + QStringLiteral("<text:list-item><text:soft-page-break/><text:p text:style-name=\"Standard\">Two</text:p>"
                                "</text:list-item></text:list>")
        << QStringLiteral("Two");
}

void TestOdtSourceMarkup::softPageBreakBeforeAListStays()
{
    QFETCH(QString, body);
    QFETCH(QString, word);
    const QHash<QString, QByteArray> source = package(
        QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>") + body,
        QStringLiteral("<text:list-style style:name=\"L1\"><text:list-level-style-bullet text:level=\"1\" "
                       "text:bullet-char=\"•\"><style:list-level-properties/></text:list-level-style-bullet>"
                       "</text:list-style>"));
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    BxParagraph *typed = nullptr;
    // The paragraphs of list items are blocks of the section like the others, so one loop over the
    // blocks finds them. The loop stops at the first match.
    for (int b = 0; b < section->blockCount() && !typed; ++b) {
        auto *paragraph = dynamic_cast<BxParagraph *>(section->blockAt(b));
        if (paragraph && paragraph->plainText() == word)
            typed = paragraph;
    }
    // When no paragraph matched, this is called with null. typeInto records the failure, and the
    // comparison at the end fails too, as no words were typed.
    typeInto(typed);
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QStringList expected = textAndBreaks(source.value(QStringLiteral("content.xml")));
    const qsizetype at = expected.indexOf(word);
    QVERIFY(at > 0);
    expected[at] = QStringLiteral("typed ") + word;
    QCOMPARE(textAndBreaks(saved).join(u'|'), expected.join(u'|'));
}

void TestOdtSourceMarkup::sectionsStayAsRead_data()
{
    // The body, and the paragraph typed into (by its words). Sections
    // (ODF 1.2, 5.4) keep their element, name and style around the blocks
    // they hold, nested sections and links to a source included.
    QTest::addColumn<QString>("body");
    // Names the paragraph acted on by its whole text, wherever it stands: in the body, in a list
    // or in a table's cell.
    QTest::addColumn<QString>("word");
    // Whether a paragraph "New" of the model's own is added after that
    // paragraph instead (as a paste adds one).
    QTest::addColumn<bool>("added");
    const QString before = QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>");
    const QString after = QStringLiteral("<text:p text:style-name=\"Standard\">After</text:p>");
    const QString s1 = QStringLiteral("<text:section text:style-name=\"Sect1\" text:name=\"Section1\">"
                                      "<text:p text:style-name=\"Standard\">One</text:p>"
                                      "<text:p text:style-name=\"Standard\">Two</text:p></text:section>");
    QTest::newRow("typed at the end of a section") << before + s1 + after << QStringLiteral("Two") << false;
    // Nothing in the section changes here, and still its start and end have to be written in the
    // right places between the blocks around it.
    QTest::newRow("typed before a section") << before + s1 + after << QStringLiteral("Before") << false;
    // No block follows the section, so its end cannot be put in front of a next block but has to
    // be written when the text ends.
    QTest::newRow("section ends the text") << before + s1 << QStringLiteral("Two") << false;
    // The new paragraph follows A, so it belongs to Outer and must be written before Inner opens.
    // Were it taken into the section of the block after it, it would land in Inner.
    QTest::newRow("a paragraph added in a section before the one nested in it")
        << before
               + QStringLiteral("<text:section text:name=\"Outer\"><text:p text:style-name=\"Standard\">A</text:p>"
                                "<text:section text:name=\"Inner\"><text:p text:style-name=\"Standard\">B</text:p>"
                                "</text:section></text:section>")
        << QStringLiteral("A") << true;
    // Inner ends while Outer goes on with C, so the two ends come at different blocks. The
    // protected attribute must also stay with the inner section.
    QTest::newRow("nested sections")
        << before
               + QStringLiteral("<text:section text:name=\"Outer\"><text:p text:style-name=\"Standard\">A</text:p>"
                                "<text:section text:name=\"Inner\" text:protected=\"true\">"
                                "<text:p text:style-name=\"Standard\">B</text:p></text:section>"
                                "<text:p text:style-name=\"Standard\">C</text:p></text:section>")
               + after
        << QStringLiteral("B") << false;
    // One section ends and the next begins between the same two blocks. Written in the wrong
    // order, the second would be nested in the first.
    QTest::newRow("two sections side by side")
        << s1
               + QStringLiteral("<text:section text:name=\"Section2\" text:style-name=\"Sect1\">"
                                "<text:p text:style-name=\"Standard\">Three</text:p></text:section>")
        << QStringLiteral("Three") << false;
    // Blocks of three kinds stand in one section: a table, a list item and a paragraph. The
    // section must be kept open across the change from the table to the list and out of it again.
    QTest::newRow("a table and a list in a section")
        << before
               + QStringLiteral("<text:section text:name=\"Held\"><table:table table:name=\"T\"><table:table-column/>"
                                "<table:table-row><table:table-cell office:value-type=\"string\">"
                                "<text:p text:style-name=\"Standard\">cell</text:p></table:table-cell>"
                                "</table:table-row></table:table><text:list xml:id=\"list1\" text:style-name=\"L1\">"
                                "<text:list-item><text:p text:style-name=\"Standard\">Item</text:p></text:list-item>"
                                "</text:list><text:p text:style-name=\"Standard\">Last</text:p></text:section>")
        << QStringLiteral("Last") << false;
    // The source element stands before the paragraphs and holds no text, so no block of the model
    // stands for it.
    QTest::newRow("a section linked to its source")
        << before
               + QStringLiteral("<text:section text:name=\"Linked\"><text:section-source xlink:href=\"other.odt\" "
                                "text:filter-name=\"writer8\"/><text:p text:style-name=\"Standard\">Copied</text:p>"
                                "</text:section>")
        << QStringLiteral("Copied") << false;
    // The paragraph has no markup of the file's, yet it stands between One and Two and so inside
    // their section. The expected outline puts it at the depth of One.
    QTest::newRow("a paragraph added between two of a section") << before + s1 + after << QStringLiteral("One") << true;
    QTest::newRow("soft page break before a section")
        << before + QStringLiteral("<text:soft-page-break/>") + s1 << QStringLiteral("One") << false;
    // A cell with a plain paragraph and a section after it. The same table serves the rows that
    // type in it, before it and after it, and the one that puts a section around it.
    const QString cellSection = QStringLiteral(
        "<table:table table:name=\"T\"><table:table-column/><table:table-row><table:table-cell "
        "office:value-type=\"string\"><text:p text:style-name=\"Standard\">Cell</text:p>"
        "<text:section text:name=\"InCell\" text:style-name=\"Sect1\"><text:p text:style-name=\"Standard\">Held"
        "</text:p></text:section></table:table-cell></table:table-row></table:table>");
    QTest::newRow("a section in a table cell, typed before the table")
        << before + cellSection + after << QStringLiteral("Before") << false;
    QTest::newRow("a section in a table cell, typed in it")
        << before + cellSection + after << QStringLiteral("Held") << false;
    // The two sections live in different lists of blocks, the outer one in the body's and the
    // inner one in the cell's. Writing the cell must not end the section around the table.
    QTest::newRow("a section in a table cell inside a section")
        << before + QStringLiteral("<text:section text:name=\"Around\">") + cellSection
               + QStringLiteral("</text:section>") + after
        << QStringLiteral("After") << false;
    // With no block inside it, nothing in the text carries this section, so its place between
    // Before and After has to be remembered in some other way for it to come back.
    QTest::newRow("an empty section")
        << before + QStringLiteral("<text:section text:name=\"Empty\" text:style-name=\"Sect1\"/>") + after
        << QStringLiteral("Before") << false;
    // The empty section comes right before one that holds blocks. It has to be closed again before
    // s1 opens, or s1 would end up inside it.
    QTest::newRow("an empty section before a section")
        << before + QStringLiteral("<text:section text:name=\"Empty\"/>") + s1 + after << QStringLiteral("One")
        << false;
    QTest::newRow("an empty section before a table")
        << before + QStringLiteral("<text:section text:name=\"Empty\"/>") + cellSection + after
        << QStringLiteral("After") << false;
    QTest::newRow("an empty section ends the text")
        << before + QStringLiteral("<text:section text:name=\"Empty\"/>") << QStringLiteral("Before") << false;
    // Three things meet at the end of Outer: an empty section, another nested in it and the end of
    // Outer itself. Both empty ones must be written after A and before Outer closes, in the
    // nesting they had.
    QTest::newRow("an empty section ends the section it stands in")
        << before
               + QStringLiteral("<text:section text:name=\"Outer\"><text:p text:style-name=\"Standard\">A</text:p>"
                                "<text:section text:name=\"Empty\"><text:section text:name=\"Emptier\"/>"
                                "</text:section></text:section>")
               + after
        << QStringLiteral("A") << false;
    QTest::newRow("an empty section in a table cell")
        << before
               + QStringLiteral("<table:table table:name=\"T\"><table:table-column/><table:table-row><table:table-cell "
                                "office:value-type=\"string\"><text:section text:name=\"Empty\"/>"
                                "<text:p text:style-name=\"Standard\">Cell</text:p></table:table-cell>"
                                "</table:table-row></table:table>")
        << QStringLiteral("Cell") << false;
}

void TestOdtSourceMarkup::sectionsStayAsRead()
{
    QFETCH(QString, body);
    QFETCH(QString, word);
    QFETCH(bool, added);
    const QHash<QString, QByteArray> source =
        package(body, QStringLiteral("<style:style style:name=\"Sect1\" style:family=\"section\">"
                                     "<style:section-properties text:dont-balance-text-columns=\"false\"/></style:style>"
                                     "<text:list-style style:name=\"L1\"><text:list-level-style-bullet text:level=\"1\" "
                                     "text:bullet-char=\"•\"><style:list-level-properties/></text:list-level-style-bullet>"
                                     "</text:list-style>"));
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    // Either typedAt or inCell is set by the search, and the branches below take the edit from
    // that: a paragraph in a cell is typed into, one in the section is typed into or gets a
    // neighbour.
    int typedAt = -1;
    BxParagraph *inCell = nullptr;
    for (int b = 0; b < section->blockCount() && typedAt < 0 && !inCell; ++b) {
        auto *paragraph = dynamic_cast<BxParagraph *>(section->blockAt(b));
        if (paragraph && paragraph->plainText() == word)
            typedAt = b;
        if (const auto *table = dynamic_cast<const BxTable *>(section->blockAt(b))) {
            // The helper hands out const blocks. Casting the const away is allowed here because
            // the blocks belong to doc, which is not const itself.
            OdtTest::forEachCellBlock(*table, [&](const BxBlock *block) {
                if (!inCell && block->type() == BxBlockType::Paragraph
                    && static_cast<const BxParagraph *>(block)->plainText() == word)
                    inCell = const_cast<BxParagraph *>(static_cast<const BxParagraph *>(block));
            });
        }
    }
    QVERIFY(typedAt >= 0 || inCell);
    if (inCell) {
        typeInto(inCell);
    } else if (added) {
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = QStringLiteral("New");
        paragraph->runs.append(run);
        // Put into the vector of blocks directly, so the paragraph brings no markup of a file with
        // it, and the writer has to work out from its neighbours which section it stands in.
        section->blocks.insert(section->blocks.begin() + typedAt + 1, std::move(paragraph));
    } else {
        typeInto(static_cast<BxParagraph *>(section->blockAt(typedAt)));
    }
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QStringList expected = OdtTest::sectionOutline(source.value(QStringLiteral("content.xml")));
    // Anchored at both ends with the indent allowed for: "One" is found as "  p One" in a section,
    // and the word "A" does not match a paragraph that merely contains it. The words used are
    // plain letters, so they need no escaping in the pattern.
    const qsizetype at = expected.indexOf(QRegularExpression(QStringLiteral("^ *p ") + word + u'$'));
    QVERIFY(at >= 0);
    // The expected line for an added paragraph is a copy of the one for its neighbour with the
    // words exchanged, so it keeps the indent and thereby says that the new paragraph is in the
    // same section.
    if (added)
        expected.insert(at + 1, QString(expected.at(at)).replace(QStringLiteral("p ") + word, QStringLiteral("p New")));
    else
        expected[at].replace(QStringLiteral("p ") + word, QStringLiteral("p typed ") + word);
    // Sections, their nesting and the paragraphs are compared as one text, which also shows
    // sections written twice or left open too long.
    QCOMPARE(OdtTest::sectionOutline(saved).join(u'\n'), expected.join(u'\n'));
}

// The elements of a note's body, one a line, indented by their depth
// (sections by name, paragraphs by their words).
QStringList noteBodyOutline(const QByteArray &content)
{
    QStringList found;
    QXmlStreamReader reader(content);
    // A depth of -1 means that no note body has been reached. It becomes 0 at the start tag of the
    // body, whose children are then listed without indent.
    int depth = -1;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (depth < 0) {
            if (token == QXmlStreamReader::StartElement && reader.name() == u"note-body")
                depth = 0;
            continue;
        }
        // The decrement happens at end tags alone, since && stops before it for other tokens. The
        // end tag of a section takes 1 to 0 and goes on; the end tag of the note body takes 0 to
        // -1 and ends the walk, so a later note is not looked at.
        if (token == QXmlStreamReader::EndElement && --depth < 0)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString indent(depth * 2, u' ');
        if (reader.name() == u"p") {
            // Reading the paragraph's text also consumes its end tag. The depth is therefore not
            // raised for a paragraph, or it would never come down again and the lines after it
            // would be indented too far.
            found << indent + QStringLiteral("p ") + reader.readElementText(QXmlStreamReader::IncludeChildElements);
            continue;
        }
        // The name is empty for an element without text:name. A section InNote holding one
        // paragraph gives "section InNote" and, two spaces in, "p Noted".
        found << indent + reader.name().toString() + u' '
                     + reader.attributes().value(kText, QStringLiteral("name")).toString();
        ++depth;
    }
    return found;
}

void TestOdtSourceMarkup::sectionsInANoteStayAsRead_data()
{
    QTest::addColumn<QString>("noteBody");
    // Just the paragraph citing the note is typed into, so the note is rewritten together with
    // that paragraph although nothing in the note changed.
    QTest::newRow("a section in a note")
        << QStringLiteral("<text:p text:style-name=\"Standard\">First</text:p><text:section text:name=\"InNote\">"
                          "<text:p text:style-name=\"Standard\">Noted</text:p></text:section>");
    // The empty section is the last thing in the note's body, so there is no paragraph inside or
    // after it that could carry it.
    QTest::newRow("an empty section in a note")
        << QStringLiteral("<text:p text:style-name=\"Standard\">First</text:p>"
                          "<text:section text:name=\"Empty\"/>");
}

// Typed into the paragraph citing it, a footnote keeps the sections of its
// body (ODF 1.2, 5.4 and 6.3.4).
void TestOdtSourceMarkup::sectionsInANoteStayAsRead()
{
    QFETCH(QString, noteBody);
    // The note stands in the middle of the paragraph, between Before and words. Typing at the
    // start changes the run ahead of the note, and the paragraph has to be written again around
    // it.
    const QHash<QString, QByteArray> source = package(
        QStringLiteral("<text:p text:style-name=\"Standard\">Before<text:note text:id=\"ftn1\" "
                       "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>")
        + noteBody + QStringLiteral("</text:note-body></text:note> words</text:p>"));
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    auto *paragraph = static_cast<BxParagraph *>(doc->section(0)->blockAt(0));
    QVERIFY(paragraph->type() == BxBlockType::Paragraph && paragraph->plainText().startsWith(u"Before"));
    typeInto(paragraph);
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(saved.contains("typed Before"));
    QCOMPARE(noteBodyOutline(saved).join(u'\n'),
             noteBodyOutline(source.value(QStringLiteral("content.xml"))).join(u'\n'));
}

void TestOdtSourceMarkup::sectionsInHeadersAndFootersStayAsRead_data()
{
    // The standard master page's stories, a second master page's (the
    // second section's pages; none when empty) and the paragraph typed
    // into (by its words; "Body words" is the body's).
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("word");
    // Makes the two plain stories of a master page. The rows with left and first pages' stories
    // build their elements with the next helper instead.
    const auto stories = [](const QString &header, const QString &footer) {
        return QStringLiteral("<style:header>") + header + QStringLiteral("</style:header><style:footer>") + footer
               + QStringLiteral("</style:footer>");
    };
    // The element's name is needed twice, in the start and the end tag, so %1 stands twice.
    // Filling both places in one call also keeps a percent sign in the content from being taken
    // for a place to fill.
    const auto story = [](const QString &element, const QString &inner) {
        return QStringLiteral("<style:%1>%2</style:%1>").arg(element, inner);
    };
    // MP1 is a style of styles.xml. A header's or footer's paragraphs find their styles in that
    // part and not in content.xml.
    const auto p = [](const QString &words) {
        return QStringLiteral("<text:p text:style-name=\"MP1\">") + words + QStringLiteral("</text:p>");
    };
    const auto cell = [](const QString &inner) {
        return QStringLiteral("<table:table table:name=\"HeaderTable\" table:style-name=\"HT\"><table:table-column/><table:table-row>"
                              "<table:table-cell office:value-type=\"string\">")
               + inner + QStringLiteral("</table:table-cell></table:table-row></table:table>");
    };
    const QString top = p(QStringLiteral("Top"));
    const QString headerSection = QStringLiteral("<text:section text:style-name=\"Sect1\" text:name=\"InHeader\">")
                                  + p(QStringLiteral("Held")) + QStringLiteral("</text:section>");
    const QString page = p(QStringLiteral("Page"));
    // Outer holds A, then Inner with B, then C. Typing into B rewrites a paragraph two sections
    // deep, while the body case has to leave the same nesting alone.
    const QString nested = QStringLiteral("<text:section text:name=\"Outer\">") + p(QStringLiteral("A"))
                           + QStringLiteral("<text:section text:name=\"Inner\" text:protected=\"true\">")
                           + p(QStringLiteral("B")) + QStringLiteral("</text:section>") + p(QStringLiteral("C"))
                           + QStringLiteral("</text:section>");
    QTest::newRow("a section in the header, typed in it")
        << stories(top + headerSection, page) << QString() << QStringLiteral("Held");
    QTest::newRow("nested sections in the footer, typed in the body")
        << stories(top, nested) << QString() << QStringLiteral("Body words");
    // A list in a footer is read with the footer and written back with it,
    // whether the words go into one of its items or beside it.
    const QString list = QStringLiteral("<text:list><text:list-item>") + p(QStringLiteral("First item"))
                         + QStringLiteral("</text:list-item><text:list-item>") + p(QStringLiteral("Second item"))
                         + QStringLiteral("</text:list-item></text:list>");
    // The words of both items end in " item", and the test recognises a typed list item by that
    // ending. Words given to an item in a new row have to keep it, and words of other paragraphs
    // must not have it.
    QTest::newRow("a list in the footer, typed in an item")
        << stories(top, page + list) << QString() << QStringLiteral("Second item");
    QTest::newRow("a list in the footer, typed beside it")
        << stories(top, page + list) << QString() << QStringLiteral("Page");
    QTest::newRow("nested sections in the footer, typed in the inner one")
        << stories(top, nested) << QString() << QStringLiteral("B");
    QTest::newRow("a section in the footer linked to its source, typed in it")
        << stories(top, QStringLiteral("<text:section text:name=\"Linked\"><text:section-source xlink:href=\"other.odt\" "
                                       "text:filter-name=\"writer8\"/>")
                            + p(QStringLiteral("Copied")) + QStringLiteral("</text:section>") + p(QStringLiteral("Last")))
        << QString() << QStringLiteral("Copied");
    QTest::newRow("sections in both, typed in the header before its section")
        << stories(top + headerSection, nested) << QString() << QStringLiteral("Top");

    // A section holding no paragraph, between paragraphs, at the story's
    // end and inside another.
    QTest::newRow("an empty section in the header, typed in the header")
        << stories(top + QStringLiteral("<text:section text:style-name=\"Sect1\" text:name=\"Empty\"/>")
                       + p(QStringLiteral("Under")),
                   page)
        << QString() << QStringLiteral("Top");
    // Two empty sections of different kinds: Hollow stands at the end of a section that holds a
    // paragraph, and Closing holds nothing but another empty one at the story's very end.
    QTest::newRow("empty sections at the footer's end and in a section, typed in the footer")
        << stories(top, page + QStringLiteral("<text:section text:name=\"Around\">") + p(QStringLiteral("Inside"))
                            + QStringLiteral("<text:section text:name=\"Hollow\"/></text:section>"
                                             "<text:section text:name=\"Closing\"><text:section text:name=\"Within\"/>"
                                             "</text:section>"))
        << QString() << QStringLiteral("Inside");

    // Sections in a table's cell, and a table in a section.
    QTest::newRow("a section in a header table's cell, typed in it")
        << stories(top + cell(QStringLiteral("<text:section text:name=\"InCell\">") + p(QStringLiteral("Cell"))
                              + QStringLiteral("</text:section>")),
                   page)
        << QString() << QStringLiteral("Cell");
    // Around belongs to the footer and Deep to the cell of the table in it. With the words typed
    // into the header, the footer is left alone and both must stay.
    QTest::newRow("a section in a cell of a table in a footer section, typed in the header")
        << stories(top, QStringLiteral("<text:section text:name=\"Around\">")
                            + cell(p(QStringLiteral("Beside")) + QStringLiteral("<text:section text:name=\"Deep\">")
                                   + p(QStringLiteral("Deepest")) + QStringLiteral("</text:section>"))
                            + QStringLiteral("</text:section>"))
        << QString() << QStringLiteral("Top");
    // The same footer, now with the edit in its innermost paragraph, so a section, a table, a cell
    // and a section in that cell are written again around the new words.
    QTest::newRow("a section in a cell of a table in a footer section, typed in it")
        << stories(top, QStringLiteral("<text:section text:name=\"Around\">")
                            + cell(p(QStringLiteral("Beside")) + QStringLiteral("<text:section text:name=\"Deep\">")
                                   + p(QStringLiteral("Deepest")) + QStringLiteral("</text:section>"))
                            + QStringLiteral("</text:section>"))
        << QString() << QStringLiteral("Deepest");

    // The second section's master page.
    const QString later = stories(QStringLiteral("<text:section text:name=\"LaterHeader\">")
                                      + p(QStringLiteral("Later held")) + QStringLiteral("</text:section>"),
                                  p(QStringLiteral("Later foot")) + QStringLiteral("<text:section text:name=\"LaterEmpty\"/>"));
    // The words are in the second page's header. The first page has to stay as read, and the new
    // words must not land in the page of the first section.
    QTest::newRow("sections of a second master page, typed in its header")
        << stories(top, page) << later << QStringLiteral("Later held");
    QTest::newRow("sections of a second master page, typed in its footer")
        << stories(top, page) << later << QStringLiteral("Later foot");
    QTest::newRow("sections of a second master page, typed in the first one's header")
        << stories(top, page) << later << QStringLiteral("Top");

    // Left and first pages' own headers and footers.
    const QString own = story(QStringLiteral("header"), top)
                        + story(QStringLiteral("header-left"), QStringLiteral("<text:section text:name=\"LeftHead\">")
                                                                   + p(QStringLiteral("Left")) + QStringLiteral("</text:section>"))
                        + story(QStringLiteral("header-first"), p(QStringLiteral("First"))
                                                                    + QStringLiteral("<text:section text:name=\"FirstHead\">")
                                                                    + p(QStringLiteral("Opening")) + QStringLiteral("</text:section>"))
                        + story(QStringLiteral("footer"), page)
                        + story(QStringLiteral("footer-left"), QStringLiteral("<text:section text:name=\"LeftFoot\"/>")
                                                                   + p(QStringLiteral("Even")))
                        + story(QStringLiteral("footer-first"), cell(QStringLiteral("<text:section text:name=\"FirstFoot\">")
                                                                     + p(QStringLiteral("Foot cell")) + QStringLiteral("</text:section>")));
    // A page with up to six stories. The section of each story has another name and place, so
    // stories exchanged for one another would change the outline. The words typed are in one of
    // them at a time.
    QTest::newRow("left and first pages' stories, typed in the left header") << own << QString() << QStringLiteral("Left");
    QTest::newRow("left and first pages' stories, typed in the first header") << own << QString() << QStringLiteral("Opening");
    QTest::newRow("left and first pages' stories, typed in the left footer") << own << QString() << QStringLiteral("Even");
    QTest::newRow("left and first pages' stories, typed in the first footer")
        << own << QString() << QStringLiteral("Foot cell");
}

namespace {

// The paragraphs of the blocks, those in table cells included, in document
// order.
void collectParagraphs(const std::vector<std::unique_ptr<BxBlock>> &blocks, QList<BxParagraph *> &out)
{
    // Goes down into cells and from there into tables in them by calling itself. Sections need no
    // step of their own, since their paragraphs are among the blocks like the others. Blocks that
    // are neither paragraph nor table are passed over.
    for (const auto &block : blocks) {
        if (auto *paragraph = dynamic_cast<BxParagraph *>(block.get())) {
            out << paragraph;
        } else if (auto *table = dynamic_cast<BxTable *>(block.get())) {
            for (int r = 0; r < table->rowCount(); ++r) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    // A position without a cell is skipped, so the walk over rows and columns may
                    // run across the whole grid.
                    if (BxTableCell *cell = table->cellAt(r, c))
                        collectParagraphs(cell->blocks, out);
                }
            }
        }
    }
}

// A package whose styles.xml holds the master pages given (each on page
// layout Mpm1), with the styles their paragraphs (MP1) and sections (Sect1)
// name; the body's paragraphs of style P2 start master page BX_Section_2,
// of style P3 BX_Section_3.
QHash<QString, QByteArray> pageStylesPackage(const QString &body, const QString &masterPages)
{
    // Both P2 and P3 are declared for each package, also where the body names neither. The master
    // page a style names has to be given by the caller in masterPages when the body uses it.
    QHash<QString, QByteArray> source = package(
        body, QStringLiteral("<style:style style:name=\"P2\" style:family=\"paragraph\" style:parent-style-name=\"Standard\" "
                             "style:master-page-name=\"BX_Section_2\"/><style:style style:name=\"P3\" "
                             "style:family=\"paragraph\" style:parent-style-name=\"Standard\" "
                             "style:master-page-name=\"BX_Section_3\"/>"));
    // Takes the place of the styles.xml made by package(). MP1 centres and HT has a width, so the
    // paragraphs and tables of the stories have a format to be read and kept.
    source.insert(QStringLiteral("styles.xml"), OdtTest::styles(
        QStringLiteral("<office:styles><style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
                       "</office:styles><office:automatic-styles>"
                       "<style:style style:name=\"MP1\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
                       "<style:paragraph-properties fo:text-align=\"center\"/></style:style>"
                       "<style:style style:name=\"HT\" style:family=\"table\"><style:table-properties "
                       "style:width=\"12cm\" table:align=\"left\"/></style:style>"
                       "<style:style style:name=\"Sect1\" style:family=\"section\"><style:section-properties "
                       "text:dont-balance-text-columns=\"false\"/></style:style>"
                       "<style:page-layout style:name=\"Mpm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
                       "fo:page-height=\"29.7cm\"/></style:page-layout></office:automatic-styles><office:master-styles>")
        + masterPages + QStringLiteral("</office:master-styles>")));
    return source;
}

} // namespace

// The sections of a master page's headers and footers (ODF 1.3, 5.4 and
// 16.9 to 16.11) keep their element, name, style, nesting and the
// paragraphs inside them through an edited save, whether the words are
// typed into the body or into a header or footer, and their paragraphs are
// read.
void TestOdtSourceMarkup::sectionsInHeadersAndFootersStayAsRead()
{
    QFETCH(QString, page);
    QFETCH(QString, second);
    QFETCH(QString, word);
    QString body = QStringLiteral("<text:p text:style-name=\"Standard\">Body words</text:p>");
    QString masterPages = QStringLiteral("<style:master-page style:name=\"Standard\" style:page-layout-name=\"Mpm1\">")
                          + page + QStringLiteral("</style:master-page>");
    if (!second.isEmpty()) {
        // As this program writes a second section that starts a page style.
        body += QStringLiteral("<bx:section-break bx:master-page=\"BX_Section_2\"/>"
                               "<text:p text:style-name=\"P2\">Later words</text:p>");
        masterPages += QStringLiteral("<style:master-page style:name=\"BX_Section_2\" style:page-layout-name=\"Mpm1\">")
                       + second + QStringLiteral("</style:master-page>");
    }
    const QHash<QString, QByteArray> source = pageStylesPackage(body, masterPages);
    const QByteArray sourceStyles = source.value(QStringLiteral("styles.xml"));
    // Taken once from the source. It serves both as the list of paragraphs that must be read and
    // as the outline the saved part must have.
    const QStringList outline = OdtTest::sectionOutline(sourceStyles);
    QTemporaryDir temp;
    // Each row is run twice: first with a word typed into the body, which must leave the stories
    // alone, then with the row's own word. A row whose word is in the body runs once.
    QStringList typedWords{QStringLiteral("Body words")};
    if (word != typedWords.first())
        typedWords << word;
    for (const QString &typedWord : std::as_const(typedWords)) {
        // Read anew for each word, so the words typed in the first round are not in the document
        // of the second.
        std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
        QVERIFY(doc);

        // Every paragraph of the headers and footers is read, those in
        // sections and in tables included, in the order of the pages'
        // stories.
        QStringList read;
        BxParagraph *typed = nullptr;
        for (int index = 0; index < doc->sectionCount(); ++index) {
            BxSection *section = doc->section(index);
            // The order is that in which the stories stand in a master page of the test: header,
            // left and first page's header, then the three footers. The paragraphs read are
            // compared with the outline in order, so this list must not be rearranged. The body
            // comes last and serves just the search for the word.
            for (std::vector<std::unique_ptr<BxBlock>> *blocks :
                 {&section->header, &section->evenPageHeader, &section->firstPageHeader, &section->footer,
                  &section->evenPageFooter, &section->firstPageFooter, &section->blocks}) {
                QList<BxParagraph *> paragraphs;
                collectParagraphs(*blocks, paragraphs);
                for (BxParagraph *paragraph : std::as_const(paragraphs)) {
                    // The body's words are not in styles.xml and are left out. A second section's
                    // stories count just when the source gives it a master page, for otherwise the
                    // outline has no lines for them.
                    if (blocks != &section->blocks && (index == 0 || !second.isEmpty()))
                        read << QStringLiteral("p ") + paragraph->plainText();
                    if (paragraph->plainText() == typedWord && !typed)
                        typed = paragraph;
                }
            }
        }
        QStringList paragraphs = outline.filter(QRegularExpression(QStringLiteral("^ *p ")));
        // The outline indents by depth, while the model's paragraphs come without one. Dropping
        // the indent leaves the words and their order to compare; the nesting is checked after the
        // save.
        for (QString &line : paragraphs)
            line = line.trimmed();
        QCOMPARE(read.join(u'\n'), paragraphs.join(u'\n'));
        QVERIFY(typed);
        typeInto(typed);
        doc->setModified(true);

        const QString path = temp.filePath(QStringLiteral("saved.odt"));
        const QByteArray content = savedContent(*doc, path);
        QVERIFY(!content.isEmpty());
        QHash<QString, QByteArray> saved;
        QVERIFY(extractZipToMemory(path, &saved));
        QStringList expected = outline;
        if (typedWord != u"Body words") {
            // The same anchored search as for the body's sections. It leaves the position at -1
            // when the words are not a whole paragraph of the stories.
            const qsizetype at = expected.indexOf(QRegularExpression(QStringLiteral("^ *p ") + typedWord + u'$'));
            QVERIFY(at >= 0);
            expected[at].replace(QStringLiteral("p ") + typedWord, QStringLiteral("p typed ") + typedWord);
        } else {
            QVERIFY(content.contains("typed Body words"));
        }
        // A list typed into is written anew: it stays a list holding its
        // items, in the list style the reader gave it.
        QStringList savedOutline = OdtTest::sectionOutline(saved.value(QStringLiteral("styles.xml")));
        if (typedWord.endsWith(u" item")) {
            // Cuts a line such as "  list L1" after the word list, by the position of "list " plus
            // its four letters. Both outlines are cut alike, so the indent and the items still
            // count and the style's name does not. Lines of list items have no space after "list"
            // and stay whole.
            for (QStringList *lines : {&savedOutline, &expected}) {
                for (QString &line : *lines) {
                    if (line.trimmed().startsWith(u"list "))
                        line = line.left(line.indexOf(u"list ") + 4);
                }
            }
        }
        QCOMPARE(savedOutline, expected);
    }
}

void TestOdtSourceMarkup::sectionsOfAPageStyleFollowItsSection_data()
{
    QTest::addColumn<QString>("word");
    // With the edit in the body, the third page's stories are moved to another page name without
    // having been touched themselves.
    QTest::newRow("typed in the body") << QStringLiteral("Body words");
    QTest::newRow("typed in the page's header, in its section") << QStringLiteral("Third held");
}

// The third of three sections keeps its page's headers and footers, their
// sections included, once the second is gone and its page is written under
// the second's name.
void TestOdtSourceMarkup::sectionsOfAPageStyleFollowItsSection()
{
    QFETCH(QString, word);
    // Makes a master page from its name and stories, and is used for the source as well as for the
    // expected outline, so that both are built from the same strings.
    const auto page = [](const QString &name, const QString &stories) {
        return QStringLiteral("<style:master-page style:name=\"%1\" style:page-layout-name=\"Mpm1\">%2"
                              "</style:master-page>")
            .arg(name, stories);
    };
    // The header has a paragraph and an empty section inside one section, the footer a paragraph
    // outside and one inside a section. Both kinds of place have to move along with the page.
    const QString third = QStringLiteral(
        "<style:header><text:section text:name=\"ThirdHead\" text:style-name=\"Sect1\">"
        "<text:p text:style-name=\"MP1\">Third held</text:p><text:section text:name=\"ThirdEmpty\"/>"
        "</text:section></style:header><style:footer><text:p text:style-name=\"MP1\">Third foot</text:p>"
        "<text:section text:name=\"ThirdFoot\"><text:p text:style-name=\"MP1\">Third kept</text:p>"
        "</text:section></style:footer>");
    const QString standard =
        page(QStringLiteral("Standard"), QStringLiteral("<style:header><text:p text:style-name=\"MP1\">Top</text:p>"
                                                        "</style:header>"));
    const QString second =
        page(QStringLiteral("BX_Section_2"), QStringLiteral("<style:header><text:p text:style-name=\"MP1\">Second "
                                                            "top</text:p></style:header>"));
    const QHash<QString, QByteArray> source = pageStylesPackage(
        QStringLiteral("<text:p text:style-name=\"Standard\">Body words</text:p>"
                       "<bx:section-break bx:master-page=\"BX_Section_2\"/><text:p text:style-name=\"P2\">Second words</text:p>"
                       "<bx:section-break bx:master-page=\"BX_Section_3\"/><text:p text:style-name=\"P3\">Third words</text:p>"),
        standard + second + page(QStringLiteral("BX_Section_3"), third));
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    QCOMPARE(doc->sectionCount(), 3);
    // After this the former third section has index 1. Its page is then the second one written,
    // and the name BX_Section_2 it is written under is one the file already used for other
    // stories.
    QVERIFY(doc->removeSection(1));
    QList<BxParagraph *> paragraphs;
    // The header of section 1 is the former third section's. Its first paragraph is the one in
    // ThirdHead, which the comparison after it confirms before words are typed.
    collectParagraphs(word == u"Body words" ? doc->section(0)->blocks : doc->section(1)->header, paragraphs);
    QVERIFY(!paragraphs.isEmpty());
    QCOMPARE(paragraphs.first()->plainText(), word);
    typeInto(paragraphs.first());
    doc->setModified(true);

    const QString path = temp.filePath(QStringLiteral("saved.odt"));
    QVERIFY(!savedContent(*doc, path).isEmpty());
    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    // The third page's stories stand on the page written for the second
    // section now, and (as every page of the file no section names) as read.
    QStringList written = OdtTest::sectionOutline(OdtTest::styles(
        QStringLiteral("<office:master-styles>") + standard + page(QStringLiteral("BX_Section_2"), third)
        + QStringLiteral("</office:master-styles>")).replace("Third held", word == u"Body words" ? "Third held" : "typed Third held"));
    // Appended in the file's own words even when the header was typed into: the page BX_Section_3
    // of the file is no longer used by a section and keeps its old text, so the typed words must
    // be on the other page alone.
    written += OdtTest::sectionOutline(OdtTest::styles(page(QStringLiteral("BX_Section_3"), third)));
    QCOMPARE(OdtTest::sectionOutline(saved.value(QStringLiteral("styles.xml"))), written);
}

void TestOdtSourceMarkup::trackedChangesKeepTheirIds_data()
{
    // The attribute is put into the start tag as text with its leading space, so an empty setting
    // leaves the tag without it. In both cases the saved element must say the same as the file's.
    QTest::addColumn<QString>("setting");
    QTest::newRow("no setting") << QString();
    QTest::newRow("recording") << QStringLiteral(" text:track-changes=\"true\"");
}

void TestOdtSourceMarkup::trackedChangesKeepTheirIds()
{
    QFETCH(QString, setting);
    // One region is a deletion, with the deleted text in it, the other an insertion, whose text
    // stands in the body between two marks. The marks refer to the regions by id, so ids given
    // anew on saving would have to be changed in two places to hold together.
    const QString body = QStringLiteral(
        "<text:tracked-changes%1>"
        "<text:changed-region xml:id=\"ct203794272\" text:id=\"ct203794272\"><text:deletion><office:change-info>"
        "<dc:creator>Martin</dc:creator><dc:date>2015-03-01T18:19:00</dc:date></office:change-info>"
        "<text:p text:style-name=\"Standard\">deleted</text:p></text:deletion></text:changed-region>"
        "<text:changed-region xml:id=\"ct203794168\" text:id=\"ct203794168\"><text:insertion><office:change-info>"
        "<dc:creator>Martin</dc:creator><dc:date>2015-03-01T18:19:00</dc:date></office:change-info>"
        "</text:insertion></text:changed-region></text:tracked-changes>"
        "<text:p text:style-name=\"Standard\">First words</text:p>"
        "<text:p text:style-name=\"Standard\">Some <text:change text:change-id=\"ct203794272\"/>text "
        "<text:change-start text:change-id=\"ct203794168\"/>inserted<text:change-end "
        "text:change-id=\"ct203794168\"/> here.</text:p>").arg(setting);
    const QHash<QString, QByteArray> source = package(body);
    QTemporaryDir temp;
    // The words go into First words, a paragraph without a change in it. The regions and the
    // paragraph with the marks are thus untouched.
    const QByteArray saved = savedTypedIntoFirst(source, temp);
    QVERIFY(!saved.isEmpty());

    const QByteArray read = source.value(QStringLiteral("content.xml"));
    const QStringList changes{QStringLiteral("tracked-changes"), QStringLiteral("changed-region"),
                              QStringLiteral("deletion"), QStringLiteral("insertion"), QStringLiteral("change"),
                              QStringLiteral("change-start"), QStringLiteral("change-end")};
    // Regions and marks are compared in one list with their attributes, so both ids of each region
    // and the ids the marks name must be the file's, in the file's order.
    QCOMPARE(elementsOf(saved, kText, changes), elementsOf(read, kText, changes));
}

void TestOdtSourceMarkup::trackedDeletionKeepsItsParagraphStyle_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("centred") << QStringLiteral("centred");
    QTest::newRow("a word made bold") << QStringLiteral("bold");
}

// A paragraph holding a tracked deletion given a format of its own (centred,
// a word of it made bold) takes a style of ours; the deletion, which the
// edit did not reach, stays as the file wrote it, in the paragraph style
// and spans the file named.
void TestOdtSourceMarkup::trackedDeletionKeepsItsParagraphStyle()
{
    QFETCH(QString, edit);
    // The deleted paragraph has a style and a span of its own. Kept as one string, it is both the
    // source and the text looked for after the save.
    const QString changes = QStringLiteral(
        "<text:tracked-changes>"
        "<text:changed-region xml:id=\"ct1\" text:id=\"ct1\"><text:deletion><office:change-info>"
        "<dc:creator>Martin</dc:creator><dc:date>2015-03-01T18:19:00</dc:date></office:change-info>"
        "<text:p text:style-name=\"Standard\">deleted <text:span text:style-name=\"T1\">words</text:span></text:p>"
        "</text:deletion></text:changed-region></text:tracked-changes>");
    const QHash<QString, QByteArray> source = package(
        changes + QStringLiteral("<text:p text:style-name=\"Standard\">Some <text:change text:change-id=\"ct1\"/>"
                                 "text here.</text:p>"),
        QStringLiteral("<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
                       "fo:font-style=\"italic\"/></style:style>"));
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    // The cited paragraph is the last block. It is looked up from the end, and the check of its
    // words ensures that it is the one meant.
    auto *paragraph = dynamic_cast<BxParagraph *>(doc->section(0)->blockAt(doc->section(0)->blockCount() - 1));
    QVERIFY(paragraph && paragraph->plainText().contains(u"text here."));
    if (edit == u"centred") {
        // The alignment 1 is centred. It is a change of the paragraph alone, its runs are as read.
        paragraph->paraFormat->alignment = 1;
    } else {
        // A copy of the last run is made bold and appended, so the paragraph keeps its runs and
        // the new words differ from them by their weight. The change brings in a text style, while
        // the case above brings in a paragraph style.
        BxRun bold = paragraph->runs.last();
        bold.text = QStringLiteral(" Bold");
        bold.charFormat->bold = true;
        paragraph->runs.append(bold);
    }
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    // Looks for the whole block of changes byte for byte, T1 and Standard included. A deletion
    // written again in the style made for the edit would not match. On failure the message starts
    // at the body, past the styles.
    QVERIFY2(saved.contains(changes.toUtf8()), saved.mid(saved.indexOf("<office:body")).constData());
}

void TestOdtSourceMarkup::textAttributesStayAsRead()
{
    // LibreOffice lays soft page breaks out again; the text keeps saying
    // it uses them.
    QHash<QString, QByteArray> source = package(QStringLiteral(
        "<text:p text:style-name=\"Standard\">One</text:p><text:soft-page-break/>"
        "<text:p text:style-name=\"Standard\">Two</text:p>"));
    // The helper writes the text element without attributes, so the attribute is put into the
    // part's bytes. Were the start tag written differently, nothing would be replaced and the
    // comparison below would fail.
    source[QStringLiteral("content.xml")].replace("<office:text>",
                                                  "<office:text text:use-soft-page-breaks=\"true\">");
    QTemporaryDir temp;
    const QByteArray saved = savedTypedIntoFirst(source, temp);
    // Compared as a whole line, so the attribute must be there with its value and no other may be
    // added beside it.
    QCOMPARE(elementsOf(saved, kOffice, {QStringLiteral("text")}),
             QStringList{QStringLiteral("text text:use-soft-page-breaks=true")});
}

void TestOdtSourceMarkup::fontDeclarationsKeepTheFilesBytes_data()
{
    // The part whose font declarations are looked at. LibreOffice quotes a
    // family name holding a space and writes the quotes as &apos;.
    QTest::addColumn<QString>("part");
    // Whether the parts are indented (as some builds of LibreOffice and
    // OpenOffice write them).
    QTest::addColumn<bool>("indented");
    QTest::newRow("content.xml") << QStringLiteral("content.xml") << false;
    QTest::newRow("styles.xml") << QStringLiteral("styles.xml") << false;
    QTest::newRow("content.xml, indented") << QStringLiteral("content.xml") << true;
    QTest::newRow("styles.xml, indented") << QStringLiteral("styles.xml") << true;
}

void TestOdtSourceMarkup::fontDeclarationsKeepTheFilesBytes()
{
    QFETCH(QString, part);
    QFETCH(bool, indented);
    // The same indent is put between the declarations and around them. An empty one gives the
    // parts on a single line.
    const QByteArray indent = indented ? "\n  " : "";
    // The quotes inside the attribute are written as &apos;. An XML writer may as well write a
    // plain apostrophe there, which means the same but is not the same bytes.
    const QByteArray declarations =
        "<office:font-face-decls>" + indent + "<style:font-face style:name=\"Noto Sans\" "
        "svg:font-family=\"&apos;Noto Sans&apos;\" style:font-family-generic=\"swiss\" style:font-pitch=\"variable\"/>"
        + indent + "<style:font-face style:name=\"Liberation Serif\" svg:font-family=\"&apos;Liberation Serif&apos;\" "
        "style:font-family-generic=\"roman\"/>" + indent + "</office:font-face-decls>";
    QHash<QString, QByteArray> source = package(QStringLiteral("<text:p text:style-name=\"Standard\">Words</text:p>"));
    // The declarations stand before the styles in both parts, at the place each part has for them.
    // Both parts get them in each row, and the row says which one is looked at.
    source[QStringLiteral("content.xml")].replace("<office:automatic-styles>",
                                                  indent + declarations + indent + "<office:automatic-styles>");
    source[QStringLiteral("styles.xml")].replace("<office:styles>", indent + declarations + indent + "<office:styles>");
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    typeInto(static_cast<BxParagraph *>(doc->section(0)->blockAt(0)));
    doc->setModified(true);
    brixo::Odt::BxOdtWriter writer;
    QHash<QString, QByteArray> saved;
    QVERIFY2(writer.write(*doc, temp.filePath(QStringLiteral("saved.odt"))), qPrintable(writer.lastError()));
    QVERIFY(extractZipToMemory(temp.filePath(QStringLiteral("saved.odt")), &saved));
    QVERIFY2(saved.value(part).contains(declarations), saved.value(part).constData());
    // The name occurs once in the start tag and once in the end tag, so 2 means one block of
    // declarations. A second one written beside the file's would make it more.
    QCOMPARE(saved.value(part).count("font-face-decls"), 2);
}

void TestOdtSourceMarkup::ownNamespaceIsDeclaredOnlyWhereUsed_data()
{
    // Whether the file's parts declared our namespace; a code block is
    // written in it (no ODF element says what it is).
    QTest::addColumn<bool>("fileDeclared");
    QTest::addColumn<bool>("codeBlock");
    QTest::addColumn<bool>("contentDeclares");
    QTest::addColumn<bool>("stylesDeclare");
    // With neither a declaration in the file nor content that needs one, the namespace must stay
    // out of both parts.
    QTest::newRow("LibreOffice's file") << false << false << false << false;
    // The code block is in the body, so the declaration is needed in content.xml and not in
    // styles.xml.
    QTest::newRow("LibreOffice's file with a code block added") << false << true << true << false;
    // The parts say it already, and they keep saying it even with nothing in them that uses it.
    QTest::newRow("a file that declared it") << true << false << true << true;
}

void TestOdtSourceMarkup::ownNamespaceIsDeclaredOnlyWhereUsed()
{
    QFETCH(bool, fileDeclared);
    QFETCH(bool, codeBlock);
    QFETCH(bool, contentDeclares);
    QFETCH(bool, stylesDeclare);
    // The declaration as text with the space before it, so that taking it out of a start tag
    // leaves no double space. Its URI comes from the same constant the program uses.
    const QByteArray declaration = " xmlns:bx=\"" + extensionNamespaceUri.toUtf8() + '"';
    QHash<QString, QByteArray> source = package(QStringLiteral("<text:p text:style-name=\"Standard\">Words</text:p>"));
    if (!fileDeclared) {
        // The loop runs over the hash's values by reference, so the replacement is made in each
        // part of the source package.
        for (QByteArray &part : source)
            part.replace(declaration, "");
    }
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    typeInto(static_cast<BxParagraph *>(doc->section(0)->blockAt(0)));
    if (codeBlock) {
        auto block = std::make_unique<BxCodeBlock>();
        block->code = QStringLiteral("int main() {}");
        doc->section(0)->blocks.push_back(std::move(block));
    }
    doc->setModified(true);
    brixo::Odt::BxOdtWriter writer;
    QHash<QString, QByteArray> saved;
    QVERIFY2(writer.write(*doc, temp.filePath(QStringLiteral("saved.odt"))), qPrintable(writer.lastError()));
    QVERIFY(extractZipToMemory(temp.filePath(QStringLiteral("saved.odt")), &saved));
    // Reads as far as the first start tag, the root's, and looks at what it declares. The
    // comparison is by URI, so the prefix chosen does not matter.
    const auto rootDeclares = [](const QByteArray &part) {
        QXmlStreamReader reader(part);
        while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        }
        const QXmlStreamNamespaceDeclarations declarations = reader.namespaceDeclarations();
        return std::any_of(declarations.cbegin(), declarations.cend(), [](const QXmlStreamNamespaceDeclaration &d) {
            return d.namespaceUri() == extensionNamespaceUri;
        });
    };
    QCOMPARE(rootDeclares(saved.value(QStringLiteral("content.xml"))), contentDeclares);
    QCOMPARE(rootDeclares(saved.value(QStringLiteral("styles.xml"))), stylesDeclare);
    // Read again, the text is as written.
    std::optional<BxDocument> again = readParts(saved, temp.filePath(QStringLiteral("again.odt")));
    QVERIFY(again);
    QCOMPARE(static_cast<BxParagraph *>(again->section(0)->blockAt(0))->plainText(), QStringLiteral("typed Words"));
    // The added code block must come back as one block after the paragraph. A block written
    // outside the namespace, or lost for lack of its declaration, would change the count.
    QCOMPARE(again->section(0)->blockCount(), codeBlock ? 2 : 1);
}

void TestOdtSourceMarkup::paragraphHoldingOnlyAFieldIsCounted()
{
    // LibreOffice counts a paragraph holding a field as a paragraph with
    // text, whatever the field shows: typing into it adds no paragraph.
    const QString before = QStringLiteral(
        "<text:p>Words</text:p><text:p><text:variable-get text:name=\"v\"/></text:p>");
    const QString after = QStringLiteral(
        "<text:p>Words</text:p><text:p>a<text:variable-get text:name=\"v\"/></text:p>");
    // The counts as the file stated them: two paragraphs, one of them holding just the field, and
    // one word.
    QXmlStreamAttributes read;
    read.append(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0"),
                QStringLiteral("paragraph-count"), QStringLiteral("2"));
    read.append(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0"),
                QStringLiteral("word-count"), QStringLiteral("1"));
    // The function gets the attributes read and the content before and after the edit. Between the
    // two, the second paragraph gained the letter a. Its field was already there, so the paragraph
    // count stays 2, while the word count goes from 1 to 2.
    const QXmlStreamAttributes written =
        brixo::Odt::renewedStatistics(read, OdtTest::content(before), OdtTest::content(after));
    QCOMPARE(written.value(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0"),
                           QStringLiteral("paragraph-count")),
             u"2");
    QCOMPARE(written.value(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0"),
                           QStringLiteral("word-count")),
             u"2");
}

void TestOdtSourceMarkup::pictureTextAlternativeIsTheFramesDescription()
{
    // ODF gives a frame its description in svg:desc (ODF 1.2, 9.2.20); the
    // picture's text alternative goes there, not into an attribute of ours.
    BxDocument document;
    // The document is built here and not read, so there is no markup of a file to keep: this
    // covers how the writer makes a frame by itself.
    BxSection *section = document.addSection();
    auto image = std::make_unique<BxImage>();
    image->data = pngBytes(Qt::red, QSize(4, 2));
    image->mimeType = QStringLiteral("image/png");
    image->width = 40;
    image->height = 20;
    image->altText = QStringLiteral("A red bar");
    section->addBlock(std::move(image));
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("saved.odt"));
    const QByteArray saved = savedContent(document, path);
    QVERIFY(!saved.contains("bx:alt"));
    QXmlStreamReader reader(saved);
    QStringList descriptions;
    bool inFrame = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        // The flag follows the frame's tags, true at its start and false at its end. A description
        // elsewhere in the part is thus not counted.
        if (reader.name() == u"frame")
            inFrame = token == QXmlStreamReader::StartElement;
        else if (token == QXmlStreamReader::StartElement && inFrame && reader.name() == u"desc"
                 && reader.namespaceUri() == u"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0")
            descriptions << reader.readElementText();
    }
    // The list as a whole is compared, so a description missing and one written twice both fail.
    QCOMPARE(descriptions, QStringList{QStringLiteral("A red bar")});
    brixo::Odt::BxOdtParser parser;
    std::optional<BxDocument> reopened = parser.open(path);
    QVERIFY(reopened);
    const BxBlock *block = nullptr;
    // Searched by type and not by position, so the check does not depend on what other blocks the
    // reader makes around the picture.
    for (const auto &candidate : reopened->section(0)->blocks)
        if (candidate && candidate->type() == BxBlockType::Image)
            block = candidate.get();
    QVERIFY(block);
    QCOMPARE(static_cast<const BxImage *>(block)->altText, QStringLiteral("A red bar"));
}

// Each element of a frame's markup with its attributes sorted and its own
// text, the frame first: "{draw}frame svg:width=2cm ...".
QStringList frameMarkup(const QByteArray &content)
{
    QStringList found;
    QXmlStreamReader reader(content);
    // 0 means outside a frame. It is raised at the frame and at each element in it, and the
    // frame's end tag brings it back to 0.
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && depth > 0) {
            --depth;
            continue;
        }
        if (token == QXmlStreamReader::Characters && depth > 0 && !reader.isWhitespace()) {
            // Text is added to the line of the element started last, so a title's line becomes its
            // name followed by "Company logo" in quotes. A line is sure to be there, since the
            // depth is above 0 only once the frame has been listed.
            found.last() += QStringLiteral(" \"") + reader.text().toString() + u'"';
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (depth == 0 && reader.name() != u"frame")
            continue;
        ++depth;
        QStringList attributes;
        // Namespaces are spelled out in full, because the frame of the test declares a prefix of
        // its own. What a prefix stands for is compared, not the prefix.
        for (const QXmlStreamAttribute &a : reader.attributes())
            attributes << u'{' + a.namespaceUri().toString() + u'}' + a.name().toString() + u'=' + a.value().toString();
        attributes.sort();
        found << (QStringList{u'{' + reader.namespaceUri().toString() + u'}' + reader.name().toString()} + attributes)
                     .join(u' ');
    }
    return found;
}

void TestOdtSourceMarkup::frameKeepsItsChildren_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<double>("width");
    QTest::newRow("in the line") << QStringLiteral("as-char") << 0.0;
    QTest::newRow("on its paragraph") << QStringLiteral("paragraph") << 0.0;
    // The size is the one thing the user changes here. The frame's other attributes and its
    // children must stand although the frame's start tag has to be written anew.
    QTest::newRow("sized by the user") << QStringLiteral("paragraph") << 80.0;
}

void TestOdtSourceMarkup::frameKeepsItsChildren()
{
    // A LibreOffice picture frame: a drawing with its bitmap stand-in
    // (ODF 1.2, 10.4.2: the reader shows the last picture it can), a
    // title, a description, a contour, an image map with a titled area and
    // an event listener whose prefix the frame itself declares.
    QFETCH(QString, anchor);
    QFETCH(double, width);
    const QString frame = QStringLiteral(
        "<draw:frame draw:style-name=\"fr1\" draw:name=\"Logo\" text:anchor-type=\"%1\" svg:width=\"2cm\" "
        "svg:height=\"1cm\" draw:z-index=\"0\">"
        "<draw:image xlink:href=\"Pictures/logo.svg\" xlink:type=\"simple\" xlink:show=\"embed\" "
        "xlink:actuate=\"onLoad\" draw:mime-type=\"image/svg+xml\"/>"
        "<draw:image xlink:href=\"Pictures/logo.png\" xlink:type=\"simple\" xlink:show=\"embed\" "
        "xlink:actuate=\"onLoad\" draw:mime-type=\"image/png\"/>"
        "<svg:title>Company logo</svg:title><svg:desc>A red bar</svg:desc>"
        "<draw:contour-polygon svg:width=\"2cm\" svg:height=\"1cm\" svg:viewBox=\"0 0 2000 1000\" "
        "draw:points=\"0,0 2000,0 2000,1000 0,1000\" draw:recreate-on-edit=\"true\"/>"
        "<draw:image-map><draw:area-rectangle xlink:type=\"simple\" xlink:href=\"https://example.com/\" "
        "svg:x=\"0cm\" svg:y=\"0cm\" svg:width=\"1cm\" svg:height=\"1cm\"><svg:title>Home</svg:title>"
        "</draw:area-rectangle></draw:image-map>"
        "<office:event-listeners xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\">"
        "<script:event-listener script:language=\"ooo:script\" script:event-name=\"dom:mouseover\" "
        "xlink:href=\"vnd.sun.star.script:Standard.Module1.Hover?language=Basic&amp;location=document\" "
        "xlink:type=\"simple\"/></office:event-listeners></draw:frame>")
                              .arg(anchor);
    QHash<QString, QByteArray> parts = package(
        QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p><text:p text:style-name=\"Standard\">")
            + frame + QStringLiteral("</text:p>"),
        QStringLiteral("<style:style style:name=\"fr1\" style:family=\"graphic\"><style:graphic-properties "
                       "style:wrap=\"none\" style:horizontal-pos=\"center\" style:horizontal-rel=\"paragraph\"/>"
                       "</style:style>"));
    parts.insert(QStringLiteral("Pictures/logo.png"), pngBytes(Qt::red, QSize(4, 2)));
    parts.insert(QStringLiteral("Pictures/logo.svg"),
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\"><rect width=\"4\" height=\"2\" "
                 "fill=\"red\"/></svg>");
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(parts, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    typeInto(dynamic_cast<BxParagraph *>(doc->section(0)->blocks.front().get()));
    // Taken from the source before the save, as what the file said of the frame. The row that
    // changes the width corrects it below.
    QStringList expected = frameMarkup(parts.value(QStringLiteral("content.xml")));
    // Eleven elements: the frame, two images, the title, the description, the contour, the image
    // map with its area and the area's title, and the listeners' element with one listener.
    QCOMPARE(expected.size(), 11);
    if (width > 0) {
        BxImage *image = nullptr;
        for (const auto &block : doc->section(0)->blocks)
            if (block && block->type() == BxBlockType::Image)
                image = static_cast<BxImage *>(block.get());
        QVERIFY(image);
        image->width = width;
        // Replaced in the first line alone, which is the frame's. The contour has a width of 2cm
        // as well and must keep it. The new width is written in points with two decimals, so 80
        // becomes 80.00pt, while the height stays 1cm as the file had it.
        expected.first().replace(QStringLiteral("svg-compatible:1.0}width=2cm"),
                                 QStringLiteral("svg-compatible:1.0}width=80.00pt"));
    }
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(saved.contains("typed Before"));
    const QStringList written = frameMarkup(saved);
    // The frame's own line is compared first, so a wrong size or name is reported by itself before
    // the comparison of the whole list.
    QCOMPARE(written.first(), expected.first());
    QCOMPARE(written, expected);
}

void TestOdtSourceMarkup::ownStyleTabStopsCountAsTheFileCounts_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("position");
    // A stop 54pt from an indent of 72pt; the user makes the indent 36pt.
    // Counted from the indent (the setting true), the stop stays where it
    // stood on the page: 72 + 54 - 36 = 90pt from the new indent. Counted
    // from the margin, it stays 54pt.
    QTest::newRow("from the indent") << QStringLiteral("true") << QStringLiteral("90.00pt");
    QTest::newRow("from the margin") << QStringLiteral("false") << QStringLiteral("54.00pt");
    // A file without settings counts them from the indent, as ODF programs
    // do, and gains no settings.
    QTest::newRow("no settings") << QString() << QStringLiteral("90.00pt");
}

void TestOdtSourceMarkup::ownStyleTabStopsCountAsTheFileCounts()
{
    // An empty value stands for a package without settings.xml, not for an empty setting.
    QFETCH(QString, relative);
    QFETCH(QString, position);
    QHash<QString, QByteArray> source = package(
        QStringLiteral("<text:p text:style-name=\"P1\">Name<text:tab/>Kim</text:p>"),
        QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\" "
                       "style:parent-style-name=\"Standard\"><style:paragraph-properties "
                       "fo:margin-left=\"72pt\"><style:tab-stops><style:tab-stop style:position=\"54pt\"/>"
                       "</style:tab-stops></style:paragraph-properties></style:style>"));
    if (!relative.isEmpty()) {
        source.insert(QStringLiteral("settings.xml"),
                      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-settings "
                                     "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                     "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" "
                                     "office:version=\"1.3\"><office:settings><config:config-item-set "
                                     "config:name=\"ooo:configuration-settings\"><config:config-item "
                                     "config:name=\"TabsRelativeToIndent\" config:type=\"boolean\">%1"
                                     "</config:config-item></config:config-item-set></office:settings>"
                                     "</office:document-settings>")
                          .arg(relative)
                          .toUtf8());
    }
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    auto *paragraph = static_cast<BxParagraph *>(doc->section(0)->blockAt(0));
    QVERIFY(paragraph && paragraph->type() == BxBlockType::Paragraph);
    // Changes the indent from 72pt to 36pt and leaves the stop alone. The style made for it has to
    // state the stop's position anew, counted the way the file's setting says.
    paragraph->paraFormat->leftIndent = 36.0;
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(!saved.isEmpty());
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(temp.filePath(QStringLiteral("saved.odt")), &written));
    // Present after the save exactly when the source had it, so a file without settings does not
    // gain the part.
    QCOMPARE(written.contains(QStringLiteral("settings.xml")), !relative.isEmpty());
    if (!relative.isEmpty())
        QVERIFY(written.value(QStringLiteral("settings.xml")).contains(QStringLiteral(">%1<").arg(relative).toUtf8()));

    // The style the paragraph names now, and its tab stops.
    QXmlStreamReader reader(saved);
    QString styleName;
    while (!reader.atEnd() && styleName.isEmpty())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.namespaceUri() == kText
            && reader.name() == u"p")
            styleName = reader.attributes().value(kText, QStringLiteral("style-name")).toString();
    // The paragraph must have left P1, for P1 still has the old indent. The name found is the
    // style whose stops are read below.
    QVERIFY(!styleName.isEmpty() && styleName != u"P1");
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    QStringList positions;
    QString current;
    // clear() sets the reader back to its start state, so the same bytes can be read a second time
    // from the top. The styles stand before the text in the part and had already been passed.
    reader.clear();
    reader.addData(saved);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != style)
            continue;
        // Remembers the name of the style entered last, and a tab stop counts when that is the
        // paragraph's. The stops of P1, which may still be in the file, are thereby left out.
        if (reader.name() == u"style")
            current = reader.attributes().value(style, QStringLiteral("name")).toString();
        else if (reader.name() == u"tab-stop" && current == styleName)
            positions << reader.attributes().value(style, QStringLiteral("position")).toString();
    }
    // One stop at the one place expected: counted from the indent, 72 + 54 - 36 = 90, and
    // otherwise 54. A second stop kept from the old style would fail as well.
    QCOMPARE(positions, QStringList{position});
}

// A LibreOffice file's headers and footers are read into the section, so
// the window shows them, in the styles styles.xml gives them; the page's
// margins are where the body stands: 2 cm + 0.1 cm + 0.25 cm above it and
// 2 cm + 0.6 cm + 0.4 cm below it. A header or footer the user did not
// change is saved as the file had it; one typed into is saved with the words.
void TestOdtSourceMarkup::masterPageHeadersAreReadAndKept_data()
{
    // In the first row nothing is typed at all, the second edits content.xml's words and the third
    // the header's words in styles.xml.
    QTest::addColumn<QString>("typedInto");
    QTest::newRow("unedited") << QString();
    QTest::newRow("body typed into") << QStringLiteral("body");
    QTest::newRow("header typed into") << QStringLiteral("header");
}

void TestOdtSourceMarkup::masterPageHeadersAreReadAndKept()
{
    QFETCH(QString, typedInto);
    QTemporaryDir dir;
    const QHash<QString, QByteArray> parts = masterPagePackage();
    std::optional<BxDocument> doc = readParts(parts, dir.filePath(QStringLiteral("in.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    QCOMPARE(int(section->header.size()), 1);
    QCOMPARE(int(section->footer.size()), 1);
    QCOMPARE(section->header.front()->type(), BxBlockType::Paragraph);
    auto *header = static_cast<BxParagraph *>(section->header.front().get());
    QCOMPARE(header->plainText(), QStringLiteral("Company name"));
    QCOMPARE(header->paraFormat->alignment, 1); // centred by styles.xml's MP1
    // The last run is "name", whose span names MT1. That style is declared in styles.xml alone, so
    // the bold shows that spans are looked up there too.
    QCOMPARE(header->runs.last().charFormat->bold, true);
    QVERIFY(static_cast<BxParagraph *>(section->footer.front().get())->plainText().startsWith(u"Page "));
    // The model counts in points: 72 to the inch and 2.54 cm to the inch, so 1 cm is about
    // 28.35pt. The comparisons allow 0.01pt for rounding.
    const double cm = 72.0 / 2.54;
    QVERIFY(qAbs(section->pageSetup.margins.header - 2.0 * cm) < 0.01);
    // 2 + 0.1 + 0.25 = 2.35 cm, about 66.6pt: the body starts below the header's room, while the
    // header itself starts at the page margin of 2 cm.
    QVERIFY(qAbs(section->pageSetup.margins.top - 2.35 * cm) < 0.01);
    QVERIFY(qAbs(section->pageSetup.margins.footer - 2.0 * cm) < 0.01);
    // 2 + 0.6 + 0.4 = 3 cm, about 85pt. The footer's own distance from the edge stays the 2 cm
    // checked just before.
    QVERIFY(qAbs(section->pageSetup.margins.bottom - 3.0 * cm) < 0.01);
    // The words of the header and footer must not be among the body's, where they would be shown
    // and counted twice.
    QCOMPARE(OdtTest::documentText(*doc), QStringList{QStringLiteral("Body words")});

    if (typedInto == u"body")
        typeInto(static_cast<BxParagraph *>(section->blocks.front().get()));
    else if (typedInto == u"header")
        typeInto(header);
    const QString saved = dir.filePath(QStringLiteral("out.odt"));
    const QByteArray content = savedContent(*doc, saved);
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(saved, &written));
    const QByteArray styles = written.value(QStringLiteral("styles.xml"));
    const QByteArray sourceStyles = parts.value(QStringLiteral("styles.xml"));
    // The header's words belong in styles.xml. Found in content.xml, they would have been written
    // into the body.
    QVERIFY(!content.contains("Company"));
    // Not typed into in either edited case, so the footer has to be the file's in all three rows.
    // The canonical forms are compared and not the bytes.
    QCOMPARE(masterPageChild(styles, QStringLiteral("footer")), masterPageChild(sourceStyles, QStringLiteral("footer")));
    if (typedInto == u"header") {
        QVERIFY(masterPageChild(styles, QStringLiteral("header")).contains(QStringLiteral("typed Company")));
    } else {
        QCOMPARE(masterPageChild(styles, QStringLiteral("header")),
                 masterPageChild(sourceStyles, QStringLiteral("header")));
    }
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY(back);
    QCOMPARE(static_cast<const BxParagraph *>(back->section(0)->header.front().get())->plainText(),
             typedInto == u"header" ? QStringLiteral("typed Company name") : QStringLiteral("Company name"));
}

// A block the user did not change is written as the file held it, byte for
// byte, what the document has no record of included, while a word is typed
// into the paragraph before it.
void TestOdtSourceMarkup::untouchedBlocksKeepTheFilesBytes_data()
{
    // The markup as it must be found again, character for character. Each block holds something
    // the model does not keep.
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("automaticStyles");
    const QString span = QStringLiteral("<style:style style:name=\"T1\" style:family=\"text\">"
                                        "<style:text-properties fo:font-weight=\"bold\"/></style:style>");
    QTest::newRow("xml:id and class names")
        << QStringLiteral("<text:p text:style-name=\"Standard\" xml:id=\"p7\" text:class-names=\"a b\">kept</text:p>")
        << QString();
    QTest::newRow("text:meta") << QStringLiteral("<text:p text:style-name=\"Standard\">a <text:meta xml:id=\"m1\">"
                                                 "meta</text:meta> b</text:p>")
                               << QString();
    // The prefix ext is declared on the element itself. Copying the element without that
    // declaration would leave a part that is no longer well-formed with respect to namespaces.
    QTest::newRow("foreign element")
        << QStringLiteral("<text:p text:style-name=\"Standard\">x<ext:mark xmlns:ext=\"urn:example:ext\" "
                          "ext:v=\"1\"/>y</text:p>")
        << QString();
    QTest::newRow("span with class names")
        << QStringLiteral("<text:p text:style-name=\"Standard\"><text:span text:style-name=\"T1\" "
                          "text:class-names=\"c\">bold</text:span> plain</text:p>")
        << span;
    // Three numbering attributes on one heading, besides the outline level. A heading written from
    // the model alone could give the level and lose the others.
    QTest::newRow("heading with its numbering attributes")
        << QStringLiteral("<text:h text:style-name=\"Standard\" text:outline-level=\"2\" "
                          "text:restart-numbering=\"true\" text:start-value=\"3\" text:is-list-header=\"true\">"
                          "Head</text:h>")
        << QString();
    // A text:c of 1 is what text:s means without it, so a writer making the element anew might
    // leave it out. Its staying shows that the bytes were copied.
    QTest::newRow("soft page break and spaces")
        << QStringLiteral("<text:p text:style-name=\"Standard\">a<text:s text:c=\"1\"/>b<text:soft-page-break/>"
                          "c<text:tab/></text:p>")
        << QString();
}

void TestOdtSourceMarkup::untouchedBlocksKeepTheFilesBytes()
{
    QFETCH(QString, block);
    QFETCH(QString, automaticStyles);
    const QString before = QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>");
    const QString after = QStringLiteral("<text:p text:style-name=\"Standard\">After</text:p>");
    // The block stands between two plain paragraphs. The one before it is typed into, so the
    // copied bytes have to follow markup that was written anew.
    const QHash<QString, QByteArray> source = package(before + block + after, automaticStyles);
    QTemporaryDir temp;
    const QByteArray saved = savedTypedIntoFirst(source, temp);
    QVERIFY(saved.contains("typed Before"));
    QVERIFY2(saved.contains(block.toUtf8()), saved.constData());
    // The paragraph after the block is checked too, so the copying must end where the block ends.
    QVERIFY2(saved.contains(after.toUtf8()), saved.constData());
}

namespace {

// A page whose footer holds three paragraphs, with a header, a second master
// page no paragraph names and styles written as no writer of ours writes
// them (an empty element closed by its end tag, spaces in a tag, an
// attribute nothing of ours reads).
const QString kCommonStyles = QStringLiteral(
    "<office:styles>\n  <style:style style:name=\"Standard\" style:family=\"paragraph\" "
    "style:class=\"text\"></style:style>\n  <style:style style:name=\"Footer\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Standard\" style:class=\"extra\" ><style:paragraph-properties "
    "fo:text-align=\"center\"></style:paragraph-properties></style:style>\n</office:styles>");
// Each style stands on a line of its own that starts with two spaces. The tests split this string
// at its line breaks and take the lines starting with "  <" as the markup to look for, so a style
// must not be spread over two lines.
const QString kAutomaticStyles = QStringLiteral(
    "<office:automatic-styles>\n  <style:style style:name=\"MP1\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Footer\"><style:paragraph-properties fo:text-align=\"end\"/></style:style>\n"
    "  <style:style style:name=\"MT1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/>"
    "</style:style>\n  <style:page-layout style:name=\"Mpm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
    "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
    "fo:margin-right=\"2cm\"/><style:header-style><style:header-footer-properties fo:min-height=\"0.1cm\" "
    "fo:margin-bottom=\"0.25cm\"/></style:header-style><style:footer-style><style:header-footer-properties "
    "fo:min-height=\"0.6cm\" fo:margin-top=\"0.4cm\"/></style:footer-style></style:page-layout>\n"
    "</office:automatic-styles>");
const QString kHeaderParagraph = QStringLiteral("<text:p text:style-name=\"MP1\">Company</text:p>");
// The three differ in what they hold: the first has an id and a span, the second is plain, the
// third has class names and a page number. Whichever is typed into, the other two have to be found
// byte for byte.
const QStringList kFooterParagraphs{
    QStringLiteral("<text:p text:style-name=\"MP1\" xml:id=\"f1\">First <text:span text:style-name=\"MT1\">"
                   "line</text:span></text:p>"),
    QStringLiteral("<text:p text:style-name=\"MP1\">Second line</text:p>"),
    QStringLiteral("<text:p text:style-name=\"MP1\" text:class-names=\"c\">Page <text:page-number "
                   "text:select-page=\"current\">1</text:page-number></text:p>")};
// The space before the tag's end and the page no paragraph names are on purpose: a page written
// anew from the model would lose the one or the other.
const QString kSecondPage = QStringLiteral(
    "<style:master-page style:name=\"Second\" style:page-layout-name=\"Mpm1\"><style:header>"
    "<text:p text:style-name=\"MP1\" >Other page</text:p></style:header></style:master-page>");

// The paragraphs are joined with line breaks and indents between them, so the story has white
// space around its blocks that is not part of a paragraph.
QHash<QString, QByteArray> footerPackage()
{
    QHash<QString, QByteArray> parts = package(QStringLiteral("<text:p text:style-name=\"Standard\">Body words</text:p>"));
    parts.insert(QStringLiteral("styles.xml"),
                 OdtTest::styles(kCommonStyles + kAutomaticStyles
                                 + QStringLiteral("<office:master-styles>\n  <style:master-page style:name=\"Standard\" "
                                                  "style:page-layout-name=\"Mpm1\"><style:header>")
                                 + kHeaderParagraph + QStringLiteral("</style:header><style:footer>\n    ")
                                 + kFooterParagraphs.join(QStringLiteral("\n    "))
                                 + QStringLiteral("\n  </style:footer></style:master-page>\n  ") + kSecondPage
                                 + QStringLiteral("\n</office:master-styles>")));
    return parts;
}

} // namespace

// Typed into one paragraph of a page's header or footer, the save writes the
// story's other paragraphs, the other stories and master pages and every
// style of styles.xml as the file held them, byte for byte.
void TestOdtSourceMarkup::untouchedStoryBlocksKeepTheFilesBytes_data()
{
    QTest::addColumn<QString>("story");
    QTest::addColumn<int>("paragraph");
    // Centring is a second edit on top of the typed words. It makes the file's style no longer
    // fit, while in the other rows the paragraph can keep naming it.
    QTest::addColumn<bool>("realigned");
    QTest::newRow("the footer's first paragraph") << QStringLiteral("footer") << 0 << false;
    QTest::newRow("the footer's middle paragraph") << QStringLiteral("footer") << 1 << false;
    QTest::newRow("the footer's last paragraph") << QStringLiteral("footer") << 2 << false;
    QTest::newRow("the header") << QStringLiteral("header") << 0 << false;
    QTest::newRow("the body") << QStringLiteral("body") << 0 << false;
    QTest::newRow("the footer's first paragraph, centred") << QStringLiteral("footer") << 0 << true;
}

namespace {

// The children of the first element `parent` of the office namespace in a
// part, each as "element|family|name".
QStringList officeChildren(const QByteArray &part, QStringView parent)
{
    // Lists the direct children and not what is in them. For a default style, which has no name,
    // the line ends in a bar: "default-style|paragraph|".
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    QStringList found;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != kOffice
            || reader.name() != parent)
            continue;
        // readNextStartElement goes to the next child and gives false at the parent's end.
        // skipCurrentElement has to consume each child first, or its own children would be listed
        // as the next ones.
        while (reader.readNextStartElement()) {
            const QXmlStreamAttributes a = reader.attributes();
            found << QStringList{reader.name().toString(), a.value(style, QStringLiteral("family")).toString(),
                                 a.value(style, QStringLiteral("name")).toString()}
                         .join(u'|');
            reader.skipCurrentElement();
        }
        break;
    }
    return found;
}

// The style a part's paragraph holding `words` names, and the styles of
// the spans in it, in order: "MP1", "MT1"...
QStringList paragraphStyles(const QByteArray &part, const QString &words)
{
    // The words are known only once the paragraph has been read to its end, so its styles are
    // collected on the way and dropped if the words are not in it. An empty list says that no
    // paragraph holds them.
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != kText
            || reader.name() != u"p")
            continue;
        QStringList styles{reader.attributes().value(kText, QStringLiteral("style-name")).toString()};
        QString text;
        // 1 is the paragraph itself. Words inside spans are added to the same text, so words that
        // run across a span are still found.
        int depth = 1;
        while (depth > 0 && !reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (reader.name() == u"span")
                    styles << reader.attributes().value(kText, QStringLiteral("style-name")).toString();
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::Characters) {
                text += reader.text();
            }
        }
        if (text.contains(words))
            return styles;
    }
    return {};
}

} // namespace

void TestOdtSourceMarkup::untouchedStoryBlocksKeepTheFilesBytes()
{
    QFETCH(QString, story);
    QFETCH(int, paragraph);
    QFETCH(bool, realigned);
    const QHash<QString, QByteArray> source = footerPackage();
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    QCOMPARE(int(section->footer.size()), 3);
    // A reference to one of the section's three lists of blocks, so the paragraph found through it
    // is the document's own and not a copy.
    auto &blocks = story == u"footer" ? section->footer : story == u"header" ? section->header : section->blocks;
    auto *typed = dynamic_cast<BxParagraph *>(blocks.at(size_t(paragraph)).get());
    QVERIFY(typed);
    // Taken before typing, because the source is searched for the old words and the file read back
    // is compared with the old words behind "typed ".
    const QString words = typed->plainText();
    typeInto(typed);
    if (realigned)
        typed->paraFormat->alignment = 1;
    doc->setModified(true);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    QVERIFY(!savedContent(*doc, saved).isEmpty());
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(saved, &written));
    const QByteArray styles = written.value(QStringLiteral("styles.xml"));
    const QByteArray sourceStyles = source.value(QStringLiteral("styles.xml"));

    // The paragraph typed into names the style it named while its format
    // is the one that style gives, and its spans theirs; the file held no
    // default style and no style a paragraph of ours falls back on, and
    // nothing written needs one.
    const QString firstWord = words.section(u' ', 0, 0);
    // The first word is enough to find the paragraph and avoids spaces and fields further on. For
    // the body the paragraph is looked for in content.xml, for the stories in styles.xml.
    const QStringList typedStyles = paragraphStyles(story == u"body" ? written.value(QStringLiteral("content.xml")) : styles,
                                                    QStringLiteral("typed ") + firstWord);
    QVERIFY(!typedStyles.isEmpty());
    if (!realigned) {
        // The first entry is the paragraph's style and the others those of its spans, so for the
        // footer's first paragraph both MP1 and MT1 must still be named after the typing.
        QCOMPARE(typedStyles,
                 paragraphStyles(story == u"body" ? source.value(QStringLiteral("content.xml")) : sourceStyles, firstWord));
        // The children are listed by kind, family and name, so a style or default style added by
        // the writer makes the list longer and fails, as would one left out.
        QCOMPARE(officeChildren(styles, u"styles"), officeChildren(sourceStyles, u"styles"));
        QCOMPARE(officeChildren(styles, u"automatic-styles"), officeChildren(sourceStyles, u"automatic-styles"));
    } else {
        // Centred, it takes a style of ours beside the file's, in the part
        // the footer stands in.
        QVERIFY(typedStyles.first() != u"MP1");
        QVERIFY(officeChildren(styles, u"automatic-styles").contains(QStringLiteral("style|paragraph|") + typedStyles.first()));
        // The file had no default paragraph style. Adding one would change the look of each
        // paragraph that relies on its absence, so it must not come with the new style either.
        QVERIFY(!officeChildren(styles, u"styles").contains(QStringLiteral("default-style|paragraph|")));
    }

    // Each style as the file wrote it.
    QStringList kept{kSecondPage};
    for (const QString &styles : {kCommonStyles, kAutomaticStyles}) {
        for (const QString &line : styles.split(u'\n')) {
            if (line.startsWith(u"  <"))
                kept << line.trimmed();
        }
    }
    // The second master page, two common styles and two automatic styles with the page layout: 1 +
    // 2 + 3 = 6. The count guards the splitting into lines, which would otherwise find less and
    // check less without notice.
    QCOMPARE(kept.size(), 6);
    if (story != u"header")
        kept << kHeaderParagraph;
    // Of the footer's paragraphs the one typed into is left out, and when the words went elsewhere
    // all three have to be there.
    for (int k = 0; k < kFooterParagraphs.size(); ++k) {
        if (story != u"footer" || k != paragraph)
            kept << kFooterParagraphs.at(k);
    }
    for (const QString &markup : std::as_const(kept))
        QVERIFY2(styles.contains(markup.toUtf8()), qPrintable(markup + QStringLiteral("\n---\n") + QString::fromUtf8(styles)));
    if (story != u"body") {
        QVERIFY(styles.contains(QStringLiteral("typed %1").arg(words.section(u' ', 0, 0)).toUtf8()));
        // The text of content.xml was not typed into: it is the file's own,
        // no style for the header's words added.
        QCOMPARE(written.value(QStringLiteral("content.xml")), source.value(QStringLiteral("content.xml")));
    }

    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY(back);
    const auto &read = story == u"footer" ? back->section(0)->footer
                       : story == u"header" ? back->section(0)->header
                                            : back->section(0)->blocks;
    QCOMPARE(static_cast<const BxParagraph *>(read.at(size_t(paragraph)).get())->plainText(),
             QStringLiteral("typed ") + words);
    // Compared with the paragraph still in memory, so the same line serves both the rows that
    // centre it and those that leave its alignment as read.
    QCOMPARE(static_cast<const BxParagraph *>(read.at(size_t(paragraph)).get())->paraFormat->alignment,
             typed->paraFormat->alignment);
    QCOMPARE(int(back->section(0)->footer.size()), 3);
}

// The styles.xml of a file whose header and footer styles are named as
// content.xml's usually are (P1, T1): a style of ours made for a paragraph
// or span of either part takes a name neither part's automatic styles have,
// and every style of the file stays as read.
void TestOdtSourceMarkup::newStyleNamesAreUniqueAcrossParts_data()
{
    QTest::addColumn<QString>("story");
    // The two edits need styles of different families: bold words take a text style, a centred
    // paragraph takes a paragraph style. The names must be free in both cases.
    QTest::addColumn<bool>("bold"); // the words made bold, else the paragraph centred
    QTest::newRow("footer centred") << QStringLiteral("footer") << false;
    QTest::newRow("footer made bold") << QStringLiteral("footer") << true;
    QTest::newRow("body centred") << QStringLiteral("body") << false;
    QTest::newRow("body made bold") << QStringLiteral("body") << true;
}

void TestOdtSourceMarkup::newStyleNamesAreUniqueAcrossParts()
{
    QFETCH(QString, story);
    QFETCH(bool, bold);
    QHash<QString, QByteArray> source = footerPackage();
    QByteArray sourceStyles = source.value(QStringLiteral("styles.xml"));
    // The quotes are part of the text replaced, so whole attribute values are renamed, in the
    // styles and where the paragraphs name them alike. After this P1 and T1 are taken in
    // styles.xml, while content.xml has no automatic styles at all, so looking at content.xml
    // alone would find both names free.
    sourceStyles.replace("\"MP1\"", "\"P1\"").replace("\"MT1\"", "\"T1\"");
    source.insert(QStringLiteral("styles.xml"), sourceStyles);
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    // The footer's second paragraph has no span, so making its first run bold makes the whole
    // paragraph's words bold.
    auto *typed = dynamic_cast<BxParagraph *>(story == u"footer" ? section->footer.at(1).get()
                                                                 : section->blocks.at(0).get());
    QVERIFY(typed && !typed->runs.isEmpty());
    if (bold)
        typed->runs.first().charFormat->bold = true;
    else
        typed->paraFormat->alignment = 1;
    doc->setModified(true);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    QVERIFY(!savedContent(*doc, saved).isEmpty());
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(saved, &written));

    // Every automatic style name stands once across both parts.
    QStringList names;
    // The part is kept in front of the name so that a failure shows where the two equal names
    // stand.
    for (const QString &part : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")}) {
        for (const QString &child : officeChildren(written.value(part), u"automatic-styles"))
            names << part + u'|' + child.section(u'|', 2);
    }
    QStringList bare;
    for (const QString &name : std::as_const(names))
        bare << name.section(u'|', 1);
    // A set drops repeated names, so equal sizes say that none is repeated. The family is not
    // looked at: a text style and a paragraph style of the same name count as a clash here too.
    const QSet<QString> unique(bare.cbegin(), bare.cend());
    QVERIFY2(unique.size() == bare.size(), qPrintable(names.join(u' ')));
    // The file's own styles are there as it wrote them.
    const QByteArray styles = written.value(QStringLiteral("styles.xml"));
    // The expected markup gets the same renaming as the source did, and its lines are then looked
    // for one by one.
    QString automatic = kAutomaticStyles;
    automatic.replace(QLatin1String("\"MP1\""), QLatin1String("\"P1\"")).replace(QLatin1String("\"MT1\""), QLatin1String("\"T1\""));
    for (const QString &line : automatic.split(u'\n')) {
        if (line.startsWith(u"  <"))
            QVERIFY2(styles.contains(line.trimmed().toUtf8()), qPrintable(line));
    }
    // The change reads back.
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY(back);
    const auto &blocks = story == u"footer" ? back->section(0)->footer : back->section(0)->blocks;
    // The position in the story is that of the paragraph edited above: the footer's second or the
    // body's first.
    const auto *read = static_cast<const BxParagraph *>(blocks.at(story == u"footer" ? 1 : 0).get());
    if (bold)
        QVERIFY(read->runs.first().charFormat->bold);
    else
        QCOMPARE(read->paraFormat->alignment, 1);
}

namespace {

// The citing paragraph in two halves, with the note put between them. Its id is something the
// model does not keep, so it shows whether the paragraph was copied or written anew.
const QString kCitingBefore = QStringLiteral("<text:p text:style-name=\"Standard\" xml:id=\"c1\">Cited");
const QString kCitingAfter = QStringLiteral(" here</text:p>");
// The second paragraph has a space in the text and two more from text:s, so its plain text reads
// "Note   two" with three spaces. The tests search for it in that form.
const QStringList kNoteParagraphs{
    QStringLiteral("<text:p text:style-name=\"Footnote\">Note one</text:p>"),
    QStringLiteral("<text:p text:style-name=\"Footnote\" text:class-names=\"x\">Note <text:s text:c=\"2\"/>two</text:p>")};

// A paragraph citing a footnote of two paragraphs, between two paragraphs.
QString notedBody()
{
    return QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>") + kCitingBefore
           + QStringLiteral("<text:note text:id=\"ftn7\" text:note-class=\"footnote\"><text:note-citation>1"
                            "</text:note-citation><text:note-body>")
           + kNoteParagraphs.join(QString()) + QStringLiteral("</text:note-body></text:note>") + kCitingAfter
           + QStringLiteral("<text:p text:style-name=\"Standard\">After</text:p>");
}

// Words typed at the end of a paragraph, after a note's mark too.
void typeAtTheEnd(BxParagraph *paragraph)
{
    // The last run is behind the note's mark in the citing paragraph, so this edits the text after
    // the note, where typeInto would edit the text before it.
    QVERIFY(paragraph && !paragraph->runs.isEmpty());
    paragraph->runs.last().text.append(QStringLiteral(" typed"));
}

} // namespace

// Typed beside a note, into the paragraph citing it or into one of its
// paragraphs: the note's paragraphs the user left, and the citing paragraph
// with its note while both stand as read, keep the file's bytes.
void TestOdtSourceMarkup::untouchedNoteBlocksKeepTheFilesBytes_data()
{
    QTest::addColumn<QString>("typedInto");
    QTest::addColumn<QStringList>("kept");
    // Starts right after the Before paragraph and so opens with the citing paragraph and holds its
    // whole note. With the words typed into Before, this must be found in one piece.
    const QString whole = notedBody().section(QStringLiteral("Before</text:p>"), 1).section(
        QStringLiteral("<text:p text:style-name=\"Standard\">After"), 0);
    QTest::newRow("the paragraph before") << QStringLiteral("Before") << QStringList{whole};
    // The citing paragraph itself is written anew here, and the two paragraphs of its note have to
    // keep their bytes inside it.
    QTest::newRow("the citing paragraph") << QStringLiteral("Cited") << kNoteParagraphs;
    // One of the note's paragraphs changed, so the citing paragraph cannot be copied whole either.
    // The other paragraph of the note is still checked by itself.
    QTest::newRow("the note's first paragraph")
        << QStringLiteral("Note one") << QStringList{kNoteParagraphs.at(1), QStringLiteral("Before</text:p>")};
    QTest::newRow("the note's last paragraph")
        << QStringLiteral("Note   two") << QStringList{kNoteParagraphs.at(0), QStringLiteral("After</text:p>")};
}

void TestOdtSourceMarkup::untouchedNoteBlocksKeepTheFilesBytes()
{
    QFETCH(QString, typedInto);
    QFETCH(QStringList, kept);
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(package(notedBody()), temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxParagraph *typed = nullptr;
    // The note's paragraphs are found among the blocks of the last section together with the
    // body's, so one loop serves each row. The words are looked for anywhere in the text, as a
    // paragraph may carry a note's mark besides them.
    for (const auto &block : doc->section(doc->sectionCount() - 1)->blocks) {
        auto *paragraph = dynamic_cast<BxParagraph *>(block.get());
        if (paragraph && paragraph->plainText().contains(typedInto))
            typed = paragraph;
    }
    QVERIFY(typed);
    typeAtTheEnd(typed);
    doc->setModified(true);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QByteArray content = savedContent(*doc, saved);
    QVERIFY(content.contains(" typed"));
    for (const QString &markup : std::as_const(kept))
        QVERIFY2(content.contains(markup.toUtf8()), qPrintable(markup + QStringLiteral("\n---\n") + QString::fromUtf8(content)));

    // Read back, the note still holds its two paragraphs and the words.
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY(back);
    QStringList notes;
    // After reading back, the note's paragraphs are told from the others by the style they name. A
    // note lost or split would change their number.
    for (const auto &block : back->section(back->sectionCount() - 1)->blocks) {
        const auto *paragraph = dynamic_cast<const BxParagraph *>(block.get());
        if (paragraph && paragraph->styleName == u"Footnote")
            notes << paragraph->plainText();
    }
    QCOMPARE(notes.size(), 2);
    // Compared at its end, since the mark of the note may stand in front of the words. The second
    // form is the one after typing into this paragraph.
    QVERIFY(notes.at(0).endsWith(u"Note one") || notes.at(0).endsWith(u"Note one typed"));
    QVERIFY(notes.at(1).startsWith(u"Note   two"));
}

// A picture frame standing on the page, directly in the text, keeps the
// file's bytes while words are typed into a paragraph beside it.
void TestOdtSourceMarkup::pageFrameKeepsTheFilesBytes_data()
{
    QTest::addColumn<QString>("typedInto");
    // The picture's frame holds an image and a title, the text box a paragraph of its own. Neither
    // frame is in a paragraph.
    QTest::addColumn<bool>("textBox");
    QTest::newRow("a picture, typed before") << QStringLiteral("Before") << false;
    QTest::newRow("a picture, typed after") << QStringLiteral("After") << false;
    QTest::newRow("a text box, typed before") << QStringLiteral("Before") << true;
    QTest::newRow("a text box, typed after") << QStringLiteral("After") << true;
}

void TestOdtSourceMarkup::pageFrameKeepsTheFilesBytes()
{
    QFETCH(QString, typedInto);
    QFETCH(bool, textBox);
    const QString box = QStringLiteral(
        "<draw:frame draw:style-name=\"fr1\" draw:name=\"Note box\" text:anchor-type=\"page\" "
        "text:anchor-page-number=\"1\" svg:x=\"2cm\" svg:y=\"3cm\" svg:width=\"5cm\" draw:z-index=\"1\">"
        "<draw:text-box fo:min-height=\"1cm\"><text:p text:style-name=\"Standard\">Boxed <text:s/>words</text:p>"
        "</draw:text-box></draw:frame>");
    // The frame has an id and class names besides its position, and none of these needs to be
    // known to the model for the bytes to be kept.
    const QString picture = QStringLiteral(
        "<draw:frame draw:style-name=\"fr1\" draw:name=\"Stamp\" text:anchor-type=\"page\" "
        "text:anchor-page-number=\"1\" svg:x=\"2cm\" svg:y=\"3cm\" svg:width=\"2cm\" svg:height=\"1cm\" "
        "draw:z-index=\"0\" xml:id=\"frame9\" draw:class-names=\"stamp\"><draw:image xlink:href=\"Pictures/stamp.png\" xlink:type=\"simple\" "
        "xlink:show=\"embed\" xlink:actuate=\"onLoad\" draw:mime-type=\"image/png\"/>"
        "<svg:title>Stamp</svg:title></draw:frame>");
    const QString frame = textBox ? box : picture;
    QHash<QString, QByteArray> parts = package(
        QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>") + frame
            + QStringLiteral("<text:p text:style-name=\"Standard\">After</text:p>"),
        QStringLiteral("<style:style style:name=\"fr1\" style:family=\"graphic\"><style:graphic-properties "
                       "style:wrap=\"run-through\" style:vertical-rel=\"page\" style:horizontal-rel=\"page\"/>"
                       "</style:style>"));
    parts.insert(QStringLiteral("Pictures/stamp.png"), pngBytes(Qt::blue, QSize(4, 2)));
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(parts, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxParagraph *typed = nullptr;
    // The paragraph is found by its whole text, so the words in the text box cannot be mistaken
    // for it.
    for (const auto &block : doc->section(0)->blocks) {
        auto *paragraph = dynamic_cast<BxParagraph *>(block.get());
        if (paragraph && paragraph->plainText() == typedInto)
            typed = paragraph;
    }
    typeInto(typed);
    doc->setModified(true);
    const QByteArray content = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(content.contains("typed " + typedInto.toUtf8()));
    // The frame is one long string and must be found without a change, which includes the order of
    // its attributes and the children in it.
    QVERIFY2(content.contains(frame.toUtf8()), content.constData());
}

namespace {

// The paragraphs of a LibreOffice list of two levels, each with what the
// model holds no record of (an xml:id, class names).
const QStringList kListParagraphs{
    QStringLiteral("<text:p text:style-name=\"P1\" xml:id=\"i1\">one</text:p>"),
    QStringLiteral("<text:p text:style-name=\"P1\" xml:id=\"i2\">two <text:span text:style-name=\"T1\">bold</text:span></text:p>"),
    QStringLiteral("<text:p text:style-name=\"P1\" text:class-names=\"k\">two.one</text:p>"),
    QStringLiteral("<text:p text:style-name=\"P1\" xml:id=\"i4\">three</text:p>")};

QHash<QString, QByteArray> listPackage()
{
    // Line breaks stand between the items, and the second item holds a list of its own after its
    // paragraph. The copied paragraphs must fit into list elements at two levels.
    const QString list = QStringLiteral("<text:list xml:id=\"list1\" text:style-name=\"L1\">\n<text:list-item>")
                         + kListParagraphs.at(0) + QStringLiteral("</text:list-item>\n<text:list-item>")
                         + kListParagraphs.at(1) + QStringLiteral("<text:list><text:list-item>") + kListParagraphs.at(2)
                         + QStringLiteral("</text:list-item></text:list></text:list-item>\n<text:list-item>")
                         + kListParagraphs.at(3) + QStringLiteral("</text:list-item>\n</text:list>");
    return package(QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>") + list
                       + QStringLiteral("<text:p text:style-name=\"Standard\">After</text:p>"),
                   QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\" "
                                  "style:parent-style-name=\"Standard\" style:list-style-name=\"L1\"/>"
                                  "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
                                  "fo:font-weight=\"bold\"/></style:style>"
                                  "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" "
                                  "style:num-suffix=\".\" style:num-format=\"1\"/><text:list-level-style-number "
                                  "text:level=\"2\" style:num-suffix=\".\" style:num-format=\"a\"/></text:list-style>"));
}

} // namespace

// Typed into one item of a list, the list's other paragraphs keep the file's
// bytes, at every level.
void TestOdtSourceMarkup::untouchedListItemsKeepTheFilesBytes_data()
{
    QTest::addColumn<int>("typed");
    QTest::newRow("the first item") << 0;
    QTest::newRow("an item holding a list") << 1;
    QTest::newRow("the item a level down") << 2;
    QTest::newRow("the last item") << 3;
}

void TestOdtSourceMarkup::untouchedListItemsKeepTheFilesBytes()
{
    QFETCH(int, typed);
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(listPackage(), temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    // Before, four list paragraphs and After. The items are blocks beside the paragraphs, with
    // their level kept in the paragraph's format and not in a nesting of blocks.
    QCOMPARE(section->blockCount(), 6);
    // The first item is at index 1, behind Before, so the number of the item in the data and in
    // kListParagraphs is one less than its block's.
    auto *paragraph = dynamic_cast<BxParagraph *>(section->blockAt(1 + typed));
    QVERIFY(paragraph);
    const QString words = paragraph->plainText();
    typeInto(paragraph);
    doc->setModified(true);
    const QString saved = temp.filePath(QStringLiteral("saved.odt"));
    const QByteArray content = savedContent(*doc, saved);
    // Just the first word is looked for: the words of the second item go on in a span, so the
    // bytes of the whole text are not in one piece there.
    QVERIFY(content.contains("typed " + words.section(u' ', 0, 0).toUtf8()));
    for (int k = 0; k < kListParagraphs.size(); ++k) {
        if (k != typed)
            QVERIFY2(content.contains(kListParagraphs.at(k).toUtf8()), content.constData());
    }

    // Read back, the list stands as it did: four items on their levels.
    brixo::Odt::BxOdtParser parser;
    const std::optional<BxDocument> back = parser.open(saved);
    QVERIFY(back);
    QCOMPARE(back->section(0)->blockCount(), 6);
    // The third item is the one in the nested list. Levels count from 0, and the fourth must come
    // back to 0 after it.
    const QList<int> levels{0, 0, 1, 0};
    const QStringList texts{QStringLiteral("one"), QStringLiteral("two bold"), QStringLiteral("two.one"),
                            QStringLiteral("three")};
    for (int k = 0; k < levels.size(); ++k) {
        const auto *item = static_cast<const BxParagraph *>(back->section(0)->blockAt(1 + k));
        QCOMPARE(item->paraFormat->numberingLevel, levels.at(k));
        QCOMPARE(item->plainText(), k == typed ? QStringLiteral("typed ") + texts.at(k) : texts.at(k));
    }
}

namespace {

// Styles as a word processor gives its headings and body text: a heading
// style deriving from one that spaces and sizes, a body style, one that
// gives the words a look alone, and an automatic style deriving from the
// body style.
const QString kNamedStyles = QStringLiteral(
    "<office:styles><style:default-style style:family=\"paragraph\"><style:text-properties "
    "fo:font-size=\"12pt\"/></style:default-style>"
    "<style:style style:name=\"Standard\" style:family=\"paragraph\" style:class=\"text\"/>"
    "<style:style style:name=\"Heading\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
    "<style:paragraph-properties fo:margin-top=\"12pt\" fo:margin-bottom=\"6pt\"/>"
    "<style:text-properties fo:font-size=\"14pt\"/></style:style>"
    "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Heading\" style:default-outline-level=\"1\">"
    "<style:text-properties fo:font-size=\"16pt\" fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"Text_20_body\" style:display-name=\"Text body\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Standard\"><style:paragraph-properties fo:margin-bottom=\"6pt\"/></style:style>"
    "<style:style style:name=\"Signature\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
    "<style:text-properties fo:font-style=\"italic\"/></style:style></office:styles>");

QHash<QString, QByteArray> namedStylesPackage()
{
    // One paragraph for each kind of style to derive from: a heading in a named style, one in an
    // automatic style with a named parent, one in Standard and one in a named style that differs
    // by its letters alone.
    QHash<QString, QByteArray> parts = package(
        QStringLiteral("<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">Title words</text:h>"
                       "<text:p text:style-name=\"P1\">Centred words</text:p>"
                       "<text:p text:style-name=\"Standard\">Plain words</text:p>"
                       "<text:p text:style-name=\"Signature\">Signed words</text:p>"),
        QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\" "
                       "style:parent-style-name=\"Text_20_body\"><style:paragraph-properties "
                       "fo:text-align=\"center\"/></style:style>"));
    parts.insert(QStringLiteral("styles.xml"), OdtTest::styles(kNamedStyles));
    return parts;
}

// The attributes of the style named `name` in a part's automatic styles and
// of the elements in it, each "fo:margin-top=0.0pt".
QStringList automaticStyleAttributes(const QByteArray &part, const QString &name)
{
    // Finds the first style of that name in the part, wherever it stands, so it serves the common
    // styles of styles.xml too. An empty list says that there is none.
    const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    const auto prefixed = [&](const QXmlStreamAttribute &a) {
        const QString prefix = a.namespaceUri() == kStyle ? QStringLiteral("style:")
                               : a.namespaceUri() == kFo  ? QStringLiteral("fo:")
                                                          : prefixOf(a.namespaceUri());
        return prefix + a.name().toString() + u'=' + a.value().toString();
    };
    QXmlStreamReader reader(part);
    QStringList found;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != kStyle
            || reader.name() != u"style" || reader.attributes().value(kStyle, QStringLiteral("name")) != name)
            continue;
        // The style's own attributes are taken first, and the loop then walks through its property
        // elements until the style's end tag brings the depth to 0. All of them land in one flat
        // list, so a test can ask for one without saying which element holds it.
        int depth = 1;
        for (const QXmlStreamAttribute &a : reader.attributes())
            found << prefixed(a);
        while (depth > 0 && !reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::EndElement)
                --depth;
            if (token != QXmlStreamReader::StartElement)
                continue;
            ++depth;
            for (const QXmlStreamAttribute &a : reader.attributes())
                found << prefixed(a);
        }
        break;
    }
    return found;
}

BxParagraph *paragraphWith(BxDocument &doc, const QString &words)
{
    // Looks at the paragraphs directly in the first section, not at those in tables, and gives the
    // first that holds the words. Null when there is none.
    for (int b = 0; b < doc.section(0)->blockCount(); ++b) {
        auto *paragraph = dynamic_cast<BxParagraph *>(doc.section(0)->blockAt(b));
        if (paragraph && paragraph->plainText().contains(words))
            return paragraph;
    }
    return nullptr;
}

} // namespace

void TestOdtSourceMarkup::editedParagraphsDeriveFromTheirNamedStyle_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("parent");
    // One attribute the new style, or the style of one of the paragraph's spans, has to state. The
    // columns after it are the values expected when the file is read back.
    QTest::addColumn<QString>("stated");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("spaceBefore");
    QTest::addColumn<double>("spaceAfter");
    QTest::addColumn<bool>("lastBold");
    // The heading gives the paragraph 12pt before and 6pt after through its parent Heading, and
    // bold by itself. Just the alignment is new, where 2 is right-aligned.
    QTest::newRow("heading right-aligned") << QStringLiteral("Title words") << QStringLiteral("right")
                                           << QStringLiteral("Heading_20_1") << QStringLiteral("fo:text-align=right")
                                           << 2 << 12.0 << 6.0 << true;
    // The named style brings 12pt through its parent, so leaving the space out of the new style
    // would bring it back. The 0 has to be written.
    QTest::newRow("heading without space before")
        << QStringLiteral("Title words") << QStringLiteral("no space") << QStringLiteral("Heading_20_1")
        << QStringLiteral("fo:margin-top=0.0pt") << 0 << 0.0 << 6.0 << true;
    // The same for a single word: the heading is bold, so the word's style has to say that its
    // weight is normal. The paragraph's first run stays bold.
    QTest::newRow("heading with a word not bold")
        << QStringLiteral("Title words") << QStringLiteral("not bold") << QStringLiteral("Heading_20_1")
        << QStringLiteral("fo:font-weight=normal") << 0 << 12.0 << 6.0 << false;
    // The paragraph named the automatic style P1, which centres. The new style takes the named
    // style behind it, Text_20_body, as its parent, and from there come the 6pt after.
    QTest::newRow("paragraph of an automatic style right-aligned")
        << QStringLiteral("Centred words") << QStringLiteral("right") << QStringLiteral("Text_20_body")
        << QStringLiteral("fo:text-align=right") << 2 << 0.0 << 6.0 << false;
    // The second paragraph is Signed words in the style Signature. Both are centred, and still one
    // style cannot serve them, as it can have just one parent.
    QTest::newRow("paragraph centred, another of another style alike")
        << QStringLiteral("Plain words") << QStringLiteral("twins") << QStringLiteral("Standard")
        << QStringLiteral("fo:text-align=center") << 1 << 0.0 << 0.0 << false;
}

// A paragraph the user formatted anew takes a style of ours that derives
// from the paragraph's named style of the file's, so that other programs
// show it in that style; what the user's format has not that the named
// style gives is stated as nothing, and reads back so. Paragraphs alike but
// for their named styles take styles of their own. No style of ours is
// added for the parents.
void TestOdtSourceMarkup::editedParagraphsDeriveFromTheirNamedStyle()
{
    QFETCH(QString, words);
    QFETCH(QString, edit);
    QFETCH(QString, parent);
    QFETCH(QString, stated);
    QFETCH(int, alignment);
    QFETCH(double, spaceBefore);
    QFETCH(double, spaceAfter);
    QFETCH(bool, lastBold);
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(namedStylesPackage(), temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxParagraph *paragraph = paragraphWith(*doc, words);
    QVERIFY(paragraph);
    typeInto(paragraph);
    BxParagraph *twin = edit == u"twins" ? paragraphWith(*doc, QStringLiteral("Signed words")) : nullptr;
    if (edit == u"right")
        paragraph->paraFormat->alignment = 2;
    else if (edit == u"no space")
        paragraph->paraFormat->spaceBefore = 0;
    else if (edit == u"twins")
        paragraph->paraFormat->alignment = twin->paraFormat->alignment = 1;
    if (edit == u"not bold") {
        // A copy of the first run, so the added words have its size and font and differ by their
        // weight alone. It is put at the end, where the check of the last run finds it.
        BxRun plain = paragraph->runs.first();
        plain.text = QStringLiteral(" plain");
        plain.charFormat->bold = false;
        paragraph->runs.append(plain);
    }
    doc->setModified(true);
    const QString path = temp.filePath(QStringLiteral("saved.odt"));
    const QByteArray saved = savedContent(*doc, path);
    QVERIFY(!saved.isEmpty());

    // A paragraph with an outline level is written as text:h, the others as text:p. The element to
    // look for follows from the model.
    const QString kind = paragraph->paraFormat->outlineLevel > 0 ? QStringLiteral("h") : QStringLiteral("p");
    // The style the paragraph typed into names, and those of its spans.
    QXmlStreamReader reader(saved);
    QString style;
    QStringList spans;
    while (!reader.atEnd() && style.isEmpty()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != kText
            || reader.name() != kind)
            continue;
        const QString name = reader.attributes().value(kText, QStringLiteral("style-name")).toString();
        QString text;
        spans.clear();
        // The depth starts at 1 for the paragraph. The raised depth is never 0, so the condition
        // goes on to the name; a start tag that is no span falls through the other branches
        // without effect.
        for (int depth = 1; depth > 0 && !reader.atEnd();) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement && ++depth && reader.name() == u"span")
                spans << reader.attributes().value(kText, QStringLiteral("style-name")).toString();
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            else if (token == QXmlStreamReader::Characters)
                text += reader.text();
        }
        // Only the paragraph typed into starts with this word, and the outer loop ends once its
        // style is known. The spans collected last are then this paragraph's.
        if (text.startsWith(u"typed "))
            style = name;
    }
    QVERIFY2(!style.isEmpty(), saved.constData());
    const QStringList attributes = automaticStyleAttributes(saved, style);
    QVERIFY2(attributes.contains(QStringLiteral("style:parent-style-name=") + parent), qPrintable(attributes.join(u' ')));
    // What the edit changed may be stated by the paragraph's style or by that of a span, as with
    // the word not bold. The attribute is therefore looked for in both.
    QStringList statedAttributes = attributes;
    for (const QString &span : std::as_const(spans))
        statedAttributes += automaticStyleAttributes(saved, span);
    QVERIFY2(statedAttributes.contains(stated), qPrintable(statedAttributes.join(u' ')));
    if (twin) {
        const QStringList twinStyles = paragraphStyles(saved, QStringLiteral("Signed words"));
        QVERIFY(!twinStyles.isEmpty());
        // Named by different styles although both were centred in the same way. The next check
        // says why: its parent is Signature.
        QVERIFY(twinStyles.first() != style);
        QVERIFY2(automaticStyleAttributes(saved, twinStyles.first()).contains(
                     QStringLiteral("style:parent-style-name=Signature")),
                 qPrintable(automaticStyleAttributes(saved, twinStyles.first()).join(u' ')));
    }
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(path, &written));
    // The parents are the file's own styles, so the program's own base style has no place in the
    // file.
    QVERIFY(!written.value(QStringLiteral("styles.xml")).contains("style:name=\"Normal\""));

    // Read back, the paragraph has the format the user gave it.
    brixo::Odt::BxOdtParser parser;
    std::optional<BxDocument> back = parser.open(path);
    QVERIFY(back);
    const BxParagraph *read = paragraphWith(*back, QStringLiteral("typed "));
    QVERIFY(read);
    QCOMPARE(read->paraFormat->alignment, alignment);
    QCOMPARE(read->paraFormat->spaceBefore, spaceBefore);
    QCOMPARE(read->paraFormat->spaceAfter, spaceAfter);
    QCOMPARE(read->runs.last().charFormat->bold, lastBold);
    // Of the parents in the table, just the heading style makes its words bold, so the first run
    // is bold exactly when the parent's name starts with Heading.
    QCOMPARE(read->runs.first().charFormat->bold, parent.startsWith(u"Heading"));
}

namespace {

// A body paragraph with words in a named text style and in an automatic
// style deriving from it that colours them too.
QHash<QString, QByteArray> namedSpansPackage()
{
    // T1 derives from Emphasis and adds a colour, so the words in it are italic through the parent
    // and red by T1. The runs between the spans are in no text style.
    QHash<QString, QByteArray> parts = package(
        QStringLiteral("<text:p text:style-name=\"Standard\">Plain <text:span text:style-name=\"Emphasis\">"
                       "stressed</text:span> and <text:span text:style-name=\"T1\">red stressed</text:span>"
                       " end</text:p>"),
        QStringLiteral("<style:style style:name=\"T1\" style:family=\"text\" style:parent-style-name=\"Emphasis\">"
                       "<style:text-properties fo:color=\"#c00000\"/></style:style>"));
    QString styles = kNamedStyles;
    // The style is added as the last of the common styles by putting it in front of their end tag,
    // so the other tests keep using the shared string unchanged.
    styles.replace(QStringLiteral("</office:styles>"),
                   QStringLiteral("<style:style style:name=\"Emphasis\" style:family=\"text\">"
                                  "<style:text-properties fo:font-style=\"italic\"/></style:style>"
                                  "</office:styles>"));
    parts.insert(QStringLiteral("styles.xml"), OdtTest::styles(styles));
    return parts;
}

// The style name of the first span holding exactly `words`.
QString spanStyleOf(const QByteArray &part, const QString &words)
{
    // readElementText reads the span to its end, text of spans inside it included. The whole text
    // is compared, so "stressed" does not match the span "red stressed".
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != kText
            || reader.name() != u"span")
            continue;
        const QString name = reader.attributes().value(kText, QStringLiteral("style-name")).toString();
        if (reader.readElementText(QXmlStreamReader::IncludeChildElements) == words)
            return name;
    }
    return {};
}

} // namespace

void TestOdtSourceMarkup::editedSpansDeriveFromTheirNamedTextStyle_data()
{
    // Also the whole text of the run to change, as the reader makes one run of each span's words
    // here.
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("edit");
    // The span's style: the file's, as read, or one of ours deriving from
    // `parent` and stating `stated`.
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("stated");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("red");
    QTest::newRow("bold in a named style")
        << QStringLiteral("stressed") << QStringLiteral("bold") << QString() << QStringLiteral("Emphasis")
        << QStringList{QStringLiteral("fo:font-weight=bold")} << true << true << false;
    QTest::newRow("not italic in a named style that is")
        << QStringLiteral("stressed") << QStringLiteral("upright") << QString() << QStringLiteral("Emphasis")
        << QStringList{QStringLiteral("fo:font-style=normal")} << false << false << false;
    // The new style derives from Emphasis and not from T1, since T1 is an automatic style. The red
    // that T1 gave is then no longer inherited and has to be stated next to the bold.
    QTest::newRow("bold in an automatic style of a named one")
        << QStringLiteral("red stressed") << QStringLiteral("bold") << QString() << QStringLiteral("Emphasis")
        << QStringList{QStringLiteral("fo:font-weight=bold"), QStringLiteral("fo:color=#c00000")} << true << true
        << true;
    // The paragraph changes and is written anew, the words' look does not. Their span must name
    // Emphasis itself and not a copy of it.
    QTest::newRow("named style as read, paragraph centred")
        << QStringLiteral("stressed") << QStringLiteral("centre") << QStringLiteral("Emphasis") << QString()
        << QStringList() << true << false << false;
    QTest::newRow("automatic style as read, paragraph centred")
        << QStringLiteral("red stressed") << QStringLiteral("centre") << QStringLiteral("T1") << QString()
        << QStringList() << true << false << true;
}

// Words the user formats anew inside a span of the file's take a style of
// ours that derives from the named text style they stood in (the one an
// automatic style of the file's derives from), so that other programs keep
// the style's look and name; what the user's format takes away that the
// style gives is stated as nothing. Words whose look is still the span's
// name its style again when the paragraph is written anew.
void TestOdtSourceMarkup::editedSpansDeriveFromTheirNamedTextStyle()
{
    QFETCH(QString, words);
    QFETCH(QString, edit);
    QFETCH(QString, named);
    QFETCH(QString, parent);
    QFETCH(QStringList, stated);
    QFETCH(bool, italic);
    QFETCH(bool, bold);
    QFETCH(bool, red);
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(namedSpansPackage(), temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxParagraph *paragraph = paragraphWith(*doc, QStringLiteral("Plain"));
    QVERIFY(paragraph);
    typeInto(paragraph);
    BxRun *target = nullptr;
    // Looks for the run whose text is exactly the words, so the edit reaches these words and not
    // the plain text around them.
    for (BxRun &run : paragraph->runs) {
        if (run.text == words)
            target = &run;
    }
    QVERIFY(target);
    if (edit == u"bold")
        target->charFormat->bold = true;
    else if (edit == u"upright")
        target->charFormat->italic = false;
    else
        paragraph->paraFormat->alignment = 1;
    doc->setModified(true);
    const QString path = temp.filePath(QStringLiteral("saved.odt"));
    const QByteArray saved = savedContent(*doc, path);
    QVERIFY(!saved.isEmpty());
    QVERIFY2(saved.contains("typed Plain"), saved.constData());

    const QString style = spanStyleOf(saved, words);
    QVERIFY2(!style.isEmpty(), saved.constData());
    if (!named.isEmpty()) {
        // No further look at the style is needed here: it is one of the file's, and its attributes
        // are not the edit's business.
        QCOMPARE(style, named);
    } else {
        const QStringList attributes = automaticStyleAttributes(saved, style);
        QVERIFY2(attributes.contains(QStringLiteral("style:parent-style-name=") + parent),
                 qPrintable(attributes.join(u' ')));
        for (const QString &attribute : std::as_const(stated))
            QVERIFY2(attributes.contains(attribute), qPrintable(attributes.join(u' ')));
    }

    // Read back, the words have the look the user gave them.
    brixo::Odt::BxOdtParser parser;
    std::optional<BxDocument> back = parser.open(path);
    QVERIFY(back);
    const BxParagraph *read = paragraphWith(*back, QStringLiteral("typed Plain"));
    QVERIFY(read);
    const BxRun *readRun = nullptr;
    for (const BxRun &run : read->runs) {
        if (run.text == words)
            readRun = &run;
    }
    QVERIFY(readRun);
    QCOMPARE(readRun->charFormat->italic, italic);
    QCOMPARE(readRun->charFormat->bold, bold);
    // Red or not is compared as a truth value, because the other rows leave open which colour
    // their words have.
    QCOMPARE(readRun->charFormat->color == QColor(0xc0, 0, 0), red);
}

// A built-in style the document takes into its list when a paragraph is
// given it (and keeps when that is undone) reads back by its name alone: a
// file read gains no record of it, and its parts stay as read.
void TestOdtSourceMarkup::builtInStyleTakenNeedsNoRecord()
{
    const QHash<QString, QByteArray> source = namedStylesPackage();
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    // A copy of the document's list with one style more. It is set back as a whole below, which is
    // how the document comes to hold a style no paragraph uses.
    QList<BxStyle> styles = doc->styles();
    for (const BxStyle &builtIn : BxDocument::defaultStyles()) {
        if (builtIn.name == u"Heading 2")
            styles.append(builtIn);
    }
    // Exactly one built-in style must have that name. With none found, the document would be
    // unchanged and the test would show nothing.
    QCOMPARE(styles.size(), doc->styles().size() + 1);
    doc->setStyles(styles);
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(!saved.isEmpty());
    // The whole part is compared byte for byte although the document was marked as modified, so
    // neither the style nor a record of it may show up in it.
    QCOMPARE(saved, source.value(QStringLiteral("content.xml")));
}

void TestOdtSourceMarkup::styleTheFileLacksIsAdded_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("element");
    // The first entry has to be the style's name: the test takes the name to look for from it. The
    // others may stand in any order.
    QTest::addColumn<QStringList>("stated");
    // A style name in ODF cannot hold a space, so "Heading 2" is written as Heading_20_2, 20 being
    // the space's code in hexadecimal, and the readable form goes into the display name.
    QTest::newRow("heading 2")
        << QStringLiteral("Heading 2") << QStringLiteral("h")
        << QStringList{QStringLiteral("style:name=Heading_20_2"), QStringLiteral("style:display-name=Heading 2"),
                       QStringLiteral("style:parent-style-name=Standard"),
                       QStringLiteral("style:default-outline-level=2"), QStringLiteral("fo:font-weight=bold"),
                       QStringLiteral("style:font-weight-asian=bold"), QStringLiteral("fo:font-size=16.0pt"),
                       QStringLiteral("fo:margin-top=10.0pt"), QStringLiteral("fo:margin-bottom=5.0pt"),
                       QStringLiteral("fo:keep-with-next=always")};
    // Quote needs no such spelling, so its name and its display name are the same. Its look is
    // italic words and an indent of 20pt on both sides.
    QTest::newRow("quote")
        << QStringLiteral("Quote") << QStringLiteral("p")
        << QStringList{QStringLiteral("style:name=Quote"), QStringLiteral("style:display-name=Quote"),
                       QStringLiteral("style:parent-style-name=Standard"), QStringLiteral("fo:font-style=italic"),
                       QStringLiteral("fo:margin-left=20pt"), QStringLiteral("fo:margin-right=20.0pt")};
}

// A built-in style given to a paragraph of a file that lacks it (as the
// style list gives it: the document takes the style, the paragraph its
// formats) is added to styles.xml, so that other programs show the
// paragraph in it; the paragraph's style derives from it and states nothing
// of its own, and every style the file had stays as it was written.
void TestOdtSourceMarkup::styleTheFileLacksIsAdded()
{
    QFETCH(QString, style);
    QFETCH(QString, element);
    QFETCH(QStringList, stated);
    const QHash<QString, QByteArray> source = namedStylesPackage();
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    // The precondition of the test: a style the file already had would be kept and not added.
    QVERIFY(!doc->findStyle(style));
    for (const BxStyle &builtIn : BxDocument::defaultStyles()) {
        if (builtIn.name == style)
            doc->addStyle(builtIn);
    }
    BxParagraph *paragraph = paragraphWith(*doc, QStringLiteral("Plain words"));
    QVERIFY(paragraph);
    // The resolved style has what it inherits filled in, so the formats given to the paragraph and
    // its runs are complete and match what the style gives.
    const BxStyle given = doc->resolvedStyle(style);
    paragraph->styleName = style;
    paragraph->paraFormat = given.paraFormat;
    for (BxRun &run : paragraph->runs) {
        // A size of 0 means that the style states none; the run then keeps the size it has.
        if (given.charFormat.fontSize > 0)
            run.charFormat->fontSize = given.charFormat.fontSize;
        run.charFormat->bold = given.charFormat.bold;
        run.charFormat->italic = given.charFormat.italic;
    }
    doc->setModified(true);
    const QString path = temp.filePath(QStringLiteral("saved.odt"));
    const QByteArray saved = savedContent(*doc, path);
    QVERIFY(!saved.isEmpty());
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(path, &written));
    const QByteArray styles = written.value(QStringLiteral("styles.xml"));

    // The style added, with its name as the format spells it.
    const QString name = stated.first().section(u'=', 1);
    // The name is the part after "=" in the first entry. The search goes by name over the whole of
    // styles.xml, so it finds the style among the common ones as well.
    const QStringList attributes = automaticStyleAttributes(styles, name);
    for (const QString &attribute : std::as_const(stated))
        QVERIFY2(attributes.contains(attribute), qPrintable(attribute + QStringLiteral(" not in ") + attributes.join(u' ')));
    QVERIFY(!styles.contains("style:name=\"Normal\""));
    // Every style the file had, as it was written.
    const QString kept = kNamedStyles.mid(kNamedStyles.indexOf(u"<style:default-style"));
    // Split at the end tags, so each piece runs from a style's start tag to the end of its
    // content, and a style closed in its own tag is joined to the next one. The piece after the
    // last end tag is empty and is skipped.
    for (const QString &old : kept.left(kept.lastIndexOf(u"</office:styles>")).split(QStringLiteral("</style:style>"))) {
        if (!old.isEmpty())
            QVERIFY2(styles.contains(old.toUtf8()), qPrintable(old));
    }

    // The paragraph names a style deriving from it, a heading as a heading.
    QXmlStreamReader reader(saved);
    QString paragraphStyle;
    while (!reader.atEnd() && paragraphStyle.isEmpty()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.namespaceUri() == kText
            && (reader.name() == u"p" || reader.name() == u"h")) {
            // The attributes are copied before the text is read, for reading the text moves the
            // reader to the end tag, where the start tag's attributes are no longer at hand.
            const QXmlStreamAttributes a = reader.attributes();
            // Nothing is typed in this test, so the paragraph is found by its old words. The first
            // match ends the loop by setting the name.
            if (reader.readElementText(QXmlStreamReader::IncludeChildElements) == u"Plain words") {
                QCOMPARE(reader.name().toString(), element);
                if (element == u"h")
                    QCOMPARE(a.value(kText, QStringLiteral("outline-level")).toString(), QStringLiteral("2"));
                paragraphStyle = a.value(kText, QStringLiteral("style-name")).toString();
            }
        }
    }
    QVERIFY(!paragraphStyle.isEmpty());
    const QStringList own = automaticStyleAttributes(saved, paragraphStyle);
    // Two forms are accepted: the paragraph names the added style itself, or it names an automatic
    // style with the added one as its parent.
    QVERIFY2(paragraphStyle == name || own.contains(QStringLiteral("style:parent-style-name=") + name),
             qPrintable(paragraphStyle + QStringLiteral(": ") + own.join(u' ')));

    // Read back, the paragraph is in the style, with what it gives.
    brixo::Odt::BxOdtParser parser;
    std::optional<BxDocument> back = parser.open(path);
    QVERIFY(back);
    // Once read from a file, the style goes by the name it has there, such as Heading_20_2, and
    // the name given in the list is its display name.
    const BxStyle *added = back->findStyle(name);
    QVERIFY(added);
    QCOMPARE(added->displayName, style);
    const BxParagraph *read = paragraphWith(*back, QStringLiteral("Plain words"));
    QVERIFY(read);
    // The values are compared with the resolved style taken before the save and not with numbers,
    // so the check holds for both rows alike.
    QCOMPARE(read->paraFormat->outlineLevel, given.paraFormat.outlineLevel);
    QCOMPARE(read->paraFormat->spaceBefore, given.paraFormat.spaceBefore);
    QCOMPARE(read->paraFormat->leftIndent, given.paraFormat.leftIndent);
    QCOMPARE(read->runs.first().charFormat->bold, given.charFormat.bold);
    QCOMPARE(read->runs.first().charFormat->italic, given.charFormat.italic);
    QCOMPARE(back->resolvedStyle(name).charFormat.bold, given.charFormat.bold);
}

// Makes a main() with an application object but no window system, so the tests run without a
// display. The moc output is included because a class with Q_OBJECT declared in a .cpp file has
// its meta-object code compiled in that same file.
QTEST_GUILESS_MAIN(TestOdtSourceMarkup)
#include "tst_odtsourcemarkup.moc"

void TestOdtSourceMarkup::paragraphsWithoutAStyleStayWithoutOne_data()
{
    // The paragraph typed into, by its words; and whether the user also
    // centred it, which a style of the writer's then says.
    QTest::addColumn<QString>("words");
    // Typing leaves the format alone, centring changes it. The second is the one case in which a
    // paragraph without a style may gain one.
    QTest::addColumn<bool>("centred");
    // The cell with b1 is the one with an automatic style, P1. Written again it must go on naming
    // P1, as the paragraphs without a style must go on without.
    QTest::newRow("typed into a styled cell") << QStringLiteral("b1") << false;
    QTest::newRow("typed into a cell without a style") << QStringLiteral("a1") << false;
    QTest::newRow("typed into the body without a style") << QStringLiteral("Plain") << false;
    QTest::newRow("typed into a styled body paragraph") << QStringLiteral("Before") << false;
    QTest::newRow("centred a cell without a style") << QStringLiteral("a1") << true;
    QTest::newRow("centred the body without a style") << QStringLiteral("Plain") << true;
}

void TestOdtSourceMarkup::paragraphsWithoutAStyleStayWithoutOne()
{
    // A paragraph the file wrote without text:style-name, written again
    // while its format stands, stays without one, and no style is added
    // for it; the file's own styles stay where the paragraphs had them.
    QFETCH(QString, words);
    QFETCH(bool, centred);
    const QString automatic = QStringLiteral(
        "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
        "<style:paragraph-properties fo:text-align=\"end\"/></style:style>");
    const QHash<QString, QByteArray> source = package(
        QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p><text:p>Plain</text:p>"
                       "<table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"2\"/>"
                       "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a1</text:p>"
                       "<text:p>a1 again</text:p></table:table-cell><table:table-cell office:value-type=\"string\">"
                       "<text:p text:style-name=\"P1\">b1</text:p></table:table-cell></table:table-row>"
                       "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a2</text:p>"
                       "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>b2</text:p>"
                       "</table:table-cell></table:table-row></table:table><text:p>After</text:p>"),
        automatic);
    QTemporaryDir temp;
    std::optional<BxDocument> doc = readParts(source, temp.filePath(QStringLiteral("source.odt")));
    QVERIFY(doc);
    BxSection *section = doc->section(0);
    auto *table = static_cast<BxTable *>(section->blockAt(2));
    QVERIFY(table && table->type() == BxBlockType::Table);
    QList<BxParagraph *> paragraphs;
    // The three body paragraphs stand at 0, 1 and 3, with the table at 2 between them. The
    // paragraphs of the cells are added after them, so this list is for searching and is not in
    // document order.
    for (BxBlock *block : {section->blockAt(0), section->blockAt(1), section->blockAt(3)})
        paragraphs << static_cast<BxParagraph *>(block);
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            for (const auto &block : table->cellAt(r, c)->blocks)
                paragraphs << static_cast<BxParagraph *>(block.get());
        }
    }
    // Compared for equality, so "a1" does not find "a1 again", the second paragraph of the same
    // cell.
    const auto typed = std::find_if(paragraphs.cbegin(), paragraphs.cend(),
                                    [&words](BxParagraph *p) { return p->plainText() == words; });
    QVERIFY(typed != paragraphs.cend());
    typeInto(*typed);
    if (centred)
        (*typed)->paraFormat->alignment = 1;
    doc->setModified(true);
    const QByteArray saved = savedContent(*doc, temp.filePath(QStringLiteral("saved.odt")));
    QVERIFY(!saved.isEmpty());

    // Every paragraph as the file wrote it; one the user centred names a
    // style that centres it.
    const QStringList paragraphElements{QStringLiteral("p")};
    // One line for each paragraph: "p" alone without a style, "p text:style-name=P1" with one.
    // Order and number are those of the document.
    QStringList expected = elementsOf(source.value(QStringLiteral("content.xml")), kText, paragraphElements);
    QStringList written = elementsOf(saved, kText, paragraphElements);
    QCOMPARE(written.size(), expected.size());
    // The words of the paragraphs in document order, so that the position of a word here is the
    // position of its line in the two lists. A paragraph added to the source has to be added here
    // too.
    const QStringList order{QStringLiteral("Before"), QStringLiteral("Plain"), QStringLiteral("a1"),
                            QStringLiteral("a1 again"), QStringLiteral("b1"), QStringLiteral("a2"),
                            QStringLiteral("b2"), QStringLiteral("After")};
    if (centred) {
        const qsizetype index = order.indexOf(words);
        const QString style = written.at(index).section(u'=', 1);
        QVERIFY2(written.at(index).startsWith(u"p text:style-name="), qPrintable(written.at(index)));
        QVERIFY(saved.contains(QStringLiteral("style:name=\"%1\"").arg(style).toUtf8()));
        // The centred paragraph has been checked by itself, so its line is set to the expected
        // one. The comparison that follows then says that the other paragraphs gained or lost no
        // style.
        written[index] = expected.at(index);
    }
    QCOMPARE(written.join(u'|'), expected.join(u'|'));
    // The "<" right after the words says that the text ends there and a tag follows, so the words
    // are in one piece at the end of their element.
    QVERIFY(saved.contains(QStringLiteral("typed %1<").arg(words).toUtf8()));
    // The file's automatic style stays, and while nothing was centred no
    // paragraph style is added.
    const QStringList styleElements{QStringLiteral("style")};
    const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    // The style attributes come out of elementsOf with the namespace spelled out. Both lists are
    // made in the same way, and the filter below looks for the end of such an entry.
    const QStringList stylesBefore = elementsOf(source.value(QStringLiteral("content.xml")), kStyle, styleElements);
    const QStringList stylesAfter = elementsOf(saved, kStyle, styleElements);
    for (const QString &style : stylesBefore)
        QVERIFY2(stylesAfter.contains(style), qPrintable(style));
    // The one paragraph style is P1, which the file brought along. A second would have been made
    // for a paragraph whose format did not change.
    if (!centred)
        QCOMPARE(stylesAfter.filter(QStringLiteral("family=paragraph")).size(), 1);
}
