// Word files typed into through the real canvas and saved as DOCX keep the
// markup around the words the user did not touch: the ids of the main part's
// relationships, proofing marks, bookmarks beside pictures, the properties
// of a run holding a drawing and each link's own followed state.

#include "bxzipparts.h"
#include "docxeditor.h"
#include "docxtestutil.h"
#include "docxwritercheck.h"

#include "ui/bxcorpuseditor.h"

#include "bxcanonicalxml.h"
#include "bxpng.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"

#include <QDir>
#include <QMap>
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

// The namespace as a QString, because the readers compare it with namespaceUri() and pass it to
// attributes().value(), where the lookup goes by namespace and local name. The checks therefore do
// not depend on which prefix a saved part binds to it.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// Ends in a slash because a relationship's type is this text plus a word such as "styles". Without
// the slash the same text is the namespace of r:id and r:embed, which is why other places in this
// file use chopped(1). Dropping the slash here would break both uses.
const QByteArray kRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Builds one entry of a relationships part by joining strings, with the attributes in the order
// Id, Type, Target. Nothing is escaped, so id and target must hold no quote, ampersand or angle
// bracket. An external entry gets TargetMode="External", which says the target is an address and
// not a part of the package.
QByteArray relationship(const QByteArray &id, const QByteArray &type, const QByteArray &target,
                        bool external = false)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + kRels + type + "\" Target=\"" + target + "\""
           + (external ? " TargetMode=\"External\"" : "") + "/>";
}

// The ids of a relationships part by type and target.
QMap<QString, QString> idsByRelationship(const QByteArray &rels)
{
    // A map makes the comparison of two parts independent of the order of their entries. Two
    // entries of one type with one target share a key and the later id replaces the earlier one,
    // so two links to the same address cannot be told apart here.
    QMap<QString, QString> ids;
    QXmlStreamReader reader(rels);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString type = a.value(QLatin1String("Type")).toString();
        // The key is the type's last word and the target. A type ending in "/relationships/image"
        // with target "media/image1.png" gives "image media/image1.png", whose value is the id,
        // such as "rId9". A type without a slash is taken whole, since lastIndexOf gives -1 and
        // mid then starts at 0.
        ids.insert(type.mid(type.lastIndexOf(u'/') + 1) + QLatin1Char(' ') + a.value(QLatin1String("Target")).toString(),
                   a.value(QLatin1String("Id")).toString());
    }
    return ids;
}

// The ids the main part names relationships by, in its order: r:id and
// r:embed attributes with the element that holds them.
QStringList namedRelationships(const QByteArray &document)
{
    QStringList named;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Goes through the attributes by namespace and not by name, so r:id, r:embed and others of
        // that namespace are caught under whatever prefix the part uses. A link gives "hyperlink
        // id=rId10". The three values go into one arg() call, so a percent sign in an inserted
        // value is not taken for a place marker.
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            if (a.namespaceUri() == QLatin1String(kRels.chopped(1)))
                named << QStringLiteral("%1 %2=%3").arg(reader.name(), a.name(), a.value());
        }
    }
    return named;
}

// Every paragraph of the body in canonical form, without its properties
// (compared by the edited-save tests).
QStringList bodyParagraphs(QByteArray document)
{
    // The match is the shortest one, so it stops at the paragraph's own closing tag and does not
    // swallow the text up to the last w:pPr of the document. The first closing tag ends it, so
    // callers pass documents whose w:pPr holds no second w:pPr. It works on the text, before
    // parsing, and so relies on the prefix w.
    static const QRegularExpression properties(QStringLiteral("<w:pPr/>|<w:pPr>.*?</w:pPr>"));
    document = QString::fromUtf8(document).remove(properties).toUtf8();
    QStringList paragraphs;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        // Looks at elements at whatever depth the reader meets them, unlike paragraphOfBody and
        // elementsOfParagraph, which count only direct children of a body. Indexes from these
        // helpers agree as long as the document has no tables or text boxes.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"p" && reader.namespaceUri() == kW)
            paragraphs << BxCanonicalXml::canonicalElement(reader);
    }
    return paragraphs;
}

// A paragraph in canonical form with each drawing shown by its place alone.
QString withoutDrawings(QString text)
{
    // Expects names already shortened to the prefix w, so the caller has to replace the namespaces
    // first. The replacement text "<w:drawing/>" does not match this start tag, and so the search
    // from at + 1 moves on to the next drawing and the loop ends.
    const QString start = QStringLiteral("<w:drawing>");
    for (qsizetype at = text.indexOf(start); at >= 0; at = text.indexOf(start, at + 1)) {
        int depth = 0;
        qsizetype i = at;
        for (; i < text.size(); ++i) {
            if (text.at(i) != QLatin1Char('<'))
                continue;
            // Counts nesting by tags: an opening tag adds one and a closing tag takes one away, so
            // a drawing holding one element goes 1, 2, 1, 0. This needs a form in which each
            // element has an opening and a closing tag, as an empty-element tag would add one and
            // never give it back.
            depth += text.at(i + 1) == QLatin1Char('/') ? -1 : 1;
            if (depth == 0)
                break;
        }
        // Here i stands on the "<" of the drawing's closing tag, and the replaced stretch reaches
        // three characters beyond that point, to take in the closing tag itself. A change to how
        // the canonical form writes its closing tags has to be followed here.
        text.replace(at, i + 3 - at, QStringLiteral("<w:drawing/>"));
    }
    return text;
}


// The canonical form of every element named one of `names` (by local name)
// in the body's paragraph `index`, in document order.
QStringList elementsOfParagraph(const QByteArray &document, int index, const QStringList &names)
{
    QStringList found;
    QXmlStreamReader reader(document);
    // Depth counts open elements: the root is 1, a body is 2 and a paragraph directly in it is 3.
    // Paragraphs in table cells or text boxes lie deeper, so they do not move the paragraph index.
    int depth = 0;
    int paragraph = -1;
    bool inside = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The depth is lowered before the test, so the end tag of a body paragraph is met at
            // 2. Paragraphs nested deeper close at a greater depth and leave the flag as it is,
            // which keeps content after a text box within its outer paragraph.
            if (--depth == 2 && reader.name() == u"p")
                inside = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        // The index starts at -1 and is raised before the comparison, so the first body paragraph
        // is 0. A document with two bodies goes on counting in the second, because the paragraphs
        // of both lie at depth 3.
        if (depth == 3 && reader.name() == u"p")
            inside = ++paragraph == index;
        if (inside && names.contains(reader.name().toString())) {
            found << BxCanonicalXml::canonicalElement(reader);
            // The canonical form is made by reading the element through its end tag, so the loop
            // above does not see that tag and the depth has to be lowered here. Without this the
            // paragraph's end would be missed and later paragraphs miscounted. For the same reason
            // a match inside a match is not listed again: an rPr holding an rPrChange with its own
            // rPr gives one entry.
            --depth;
        }
    }
    return found;
}

// Every element of the main namespace named `name` in a part, in canonical
// form and in document order.
QStringList elementsNamed(const QByteArray &xml, QStringView name)
{
    // Unlike elementsOfParagraph this searches the entire part and checks the namespace. For
    // "sectPr" it therefore finds both the properties held in paragraphs and those at the end of a
    // body, and for "background" it does not take the v:background inside for one of its own.
    QStringList found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name
            && reader.namespaceUri() == kW)
            found << BxCanonicalXml::canonicalElement(reader);
    }
    return found;
}

// The body's paragraph `index` in canonical form.
QString paragraphOfBody(const QByteArray &document, int index)
{
    QXmlStreamReader reader(document);
    int depth = 0;
    int paragraph = -1;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // The order of the three conditions matters: the paragraph counter is raised only for a p
        // at depth 3, thanks to short-circuit evaluation. The reader is dropped on return, so the
        // depth needs no correction after canonicalElement, as it does in elementsOfParagraph. An
        // index past the last paragraph gives an empty string. The paragraph's properties are part
        // of the result, which bodyParagraphs leaves out.
        if (++depth == 3 && reader.name() == u"p" && ++paragraph == index)
            return BxCanonicalXml::canonicalElement(reader);
    }
    return {};
}

} // namespace

// Most tests here follow one path: build a small package with fixture(), open it in an Editor,
// type or change something, save, unpack the result and compare it with the unpacked source. Slots
// ending in _data supply the rows for the slot of the same name, which Qt Test runs once for each
// row. The comparisons are made on parsed ids, canonical elements or raw bytes, depending on how
// much freedom the writer has in that case.
class TestDocxKeptMarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void relationshipIdsStayAsRead_data();
    void relationshipIdsStayAsRead();
    void untouchedParagraphsStayAsRead_data();
    void untouchedParagraphsStayAsRead();
    void typedBeforeABookmarkLeavesItOne();
    void typedParagraphKeepsWhatItsBookmarksCover();
    void typedParagraphKeepsItsProofingMarks_data();
    void typedParagraphKeepsItsProofingMarks();
    void typedParagraphKeepsItsSmartTags_data();
    void typedParagraphKeepsItsSmartTags();
    void pictureAmongWordsOfItsRunStaysThere_data();
    void pictureAmongWordsOfItsRunStaysThere();
    void editedFooterKeepsItsRelationshipIds();
    void packageListsKeepTheirOrder();
    void archiveKeepsItsEntryOrder();
    void keptMarkupRepeatsNoRootDeclaration_data();
    void keptMarkupRepeatsNoRootDeclaration();
    void paragraphKindsSurviveASave_data();
    void paragraphKindsSurviveASave();
    void trackedChangesStayWhenTheFormatChangesAgain_data();
    void trackedChangesStayWhenTheFormatChangesAgain();
    void pageBackgroundKeepsItsPicture();
    void relationshipsKeepTheirWordsBesideANewOne();
    void severalBodiesAreWrittenBack_data();
    void severalBodiesAreWrittenBack();
    void sectionBreaksInARowStayApart_data();
    void sectionBreaksInARowStayApart();
    void partsOutsideTheModelStay_data();
    void partsOutsideTheModelStay();

private:
    // A small Word file: the given body and document relationships (styles
    // among them), a picture part, a footer (with its relationships) and a
    // numbering part.
    QString fixture(const QByteArray &body, const QList<QByteArray> &documentRels,
                    const QByteArray &footer = p("Footer"), const QList<QByteArray> &footerRels = {});
    // Types a word at the start of the body and saves; the saved package.
    Parts typedAndSaved(const QString &source);

    // Holds every source and saved package the tests make and is removed with the test object. The
    // paths handed to the editor lie inside it, so it has to outlive each Editor, which it does
    // because those are local to a test.
    QTemporaryDir m_dir;
    // Numbers the files so that rows of one test do not meet in one file. fixture() raises it, as
    // do tests that choose their own name for a save. typedAndSaved() uses it without raising it,
    // so that "saved3.docx" belongs to "source3.docx".
    int m_files = 0;
};

void TestDocxKeptMarkup::initTestCase()
{
    // Sends Qt's standard locations to test folders, so settings or caches written while the
    // editor runs do not mix with the user's own. It stands in initTestCase because it has to be
    // in force before the first Editor is created.
    QStandardPaths::setTestModeEnabled(true);
    // A temporary folder that could not be made would let the later tests fail in misleading ways.
    // A failure in initTestCase makes Qt Test skip the test functions instead.
    QVERIFY(m_dir.isValid());
}

QString TestDocxKeptMarkup::fixture(const QByteArray &body, const QList<QByteArray> &documentRels,
                                    const QByteArray &footer, const QList<QByteArray> &footerRels)
{
    // The package is first written as loose files and zipped at the end. The styles, settings,
    // numbering, footer and picture parts go in whatever the caller relates: whether the main part
    // reaches one of them depends on documentRels alone, and whether the footer is shown depends
    // on a reference in the body.
    Package package;
    QByteArray types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                       "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Default Extension=\"png\" ContentType=\"image/png\"/>";
    // Each entry is a content type's kind and a part's name, joined by a colon, because the two
    // differ: "document.main:document" gives the part /word/document.xml, and "footer:footer1"
    // gives /word/footer1.xml with the type of a footer. A new part of the fixture needs an entry
    // here as well as its own write below, or it falls back to the Default for xml.
    for (const char *part : {"document.main:document", "styles:styles", "settings:settings", "numbering:numbering",
                             "footer:footer1"}) {
        const QByteArray kind(part);
        const int colon = kind.indexOf(':');
        types += "<Override PartName=\"/word/" + kind.mid(colon + 1) + ".xml\" ContentType=\""
                 + wml(kind.left(colon).constData()) + "\"/>";
    }
    package.write(QStringLiteral("[Content_Types].xml"), types + "</Types>");
    package.write(QStringLiteral("_rels/.rels"),
                  rels({relationship("rId1", "officeDocument", "word/document.xml")}));
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels(documentRels));
    package.write(QStringLiteral("word/styles.xml"),
                  part("styles", "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                                 "<w:name w:val=\"Normal\"/></w:style>"));
    package.write(QStringLiteral("word/settings.xml"), part("settings", "<w:zoom w:percent=\"100\"/>"));
    package.write(QStringLiteral("word/numbering.xml"),
                  part("numbering", "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
                                    "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
                                    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"));
    package.write(QStringLiteral("word/footer1.xml"), part("ftr", footer));
    // A footer that relates nothing gets no relationships part at all, since an empty list stands
    // for a missing part and not for an empty one.
    if (!footerRels.isEmpty())
        package.write(QStringLiteral("word/_rels/footer1.xml.rels"), rels(footerRels));
    package.write(QStringLiteral("word/media/image1.png"), pngBytes(Qt::red));
    package.body(body);
    // The counter is raised before it is used, so the first file is "source1.docx". Raising it
    // here also gives the following typedAndSaved() a save name that no earlier fixture used.
    const QString path = m_dir.filePath(QStringLiteral("source%1.docx").arg(++m_files));
    brixo::Doc::createZip(package.root(), path);
    return path;
}

Parts TestDocxKeptMarkup::typedAndSaved(const QString &source)
{
    // The editor is local, so it is closed when the function returns, after the saved file has
    // been unpacked into memory. A failure to open or to save gives an empty result and no test
    // failure of its own. Callers therefore check for the typed word first: a missing part reads
    // as empty bytes, and the check fails there.
    Editor editor(source);
    if (!editor.opened)
        return {};
    // Ctrl+Home puts the caret at the start of the document whatever its position after opening,
    // so the word lands in the first paragraph. That is why fixtures place the markup to be left
    // alone in the second paragraph or later, and the markup beside typed words in the first.
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    // Reuses the current number without raising it. Two calls on one fixture would write to one
    // path, so a test that saves twice needs a name of its own.
    const QString saved = m_dir.filePath(QStringLiteral("saved%1.docx").arg(m_files));
    if (!editor.saveAs(saved))
        return {};
    return unpack(saved);
}

// The main part's relationships keep the ids the file gave them, whatever
// their order and spelling (ids the writer gives its own parts among them),
// and the body names the same relationships by the same ids.
void TestDocxKeptMarkup::relationshipIdsStayAsRead_data()
{
    // The test takes the ids from this list by position, so a new row needs six of them in the
    // order given here. The positions 3, 4 and 5 are also named from the body; the first three are
    // reached only through the relationships part.
    QTest::addColumn<QList<QByteArray>>("ids"); // styles, numbering, settings, picture, footer, link

    QTest::newRow("Word's order") << QList<QByteArray>{"rId3", "rId1", "rId4", "rId9", "rId8", "rId10"};
    QTest::newRow("ids our parts would take")
        << QList<QByteArray>{"rId50", "rId1", "rId61", "rId60", "rId100", "rId62"};
    // Ids no number can be read from. A writer that rebuilds ids as a prefix and a count cannot
    // reproduce them, so this row passes only when the text of each id is carried through.
    QTest::newRow("ids that are not numbers")
        << QList<QByteArray>{"Rstyles", "R3f9a", "rIdSettings", "image-1", "R00F2", "link"};
}

void TestDocxKeptMarkup::relationshipIdsStayAsRead()
{
    QFETCH(QList<QByteArray>, ids);
    // The body gives each relationship a use: a numbered paragraph for the numbering part, a link,
    // a picture and a footer reference. The link and the picture share a paragraph the user does
    // not type into, while the typing goes into "First.".
    const QByteArray body =
        "<w:p><w:r><w:t>First.</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
        "<w:r><w:t>Listed.</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>See </w:t></w:r><w:hyperlink r:id=\"" + ids.at(5) + "\"><w:r><w:t>the site</w:t></w:r>"
        "</w:hyperlink><w:r><w:t> and </w:t></w:r><w:r>" + inlinePicture(ids.at(3)) + "</w:r></w:p>"
        "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"" + ids.at(4) + "\"/>"
        "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    const QString source = fixture(body, {relationship(ids.at(0), "styles", "styles.xml"),
                                          relationship(ids.at(1), "numbering", "numbering.xml"),
                                          relationship(ids.at(2), "settings", "settings.xml"),
                                          relationship(ids.at(3), "image", "media/image1.png"),
                                          relationship(ids.at(4), "footer", "footer1.xml"),
                                          relationship(ids.at(5), "hyperlink", "https://example.com/", true)});
    const Parts before = unpack(source);
    const Parts after = typedAndSaved(source);
    const QString relsPart = QStringLiteral("word/_rels/document.xml.rels");
    // Checked before the maps are compared, so that a failed save is reported as a missing part.
    // The typed text on the next line shows in turn that the main part was written after an edit
    // and not merely copied.
    QVERIFY(after.contains(relsPart));
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed First."));

    // Equal maps mean that no id changed and also that no relationship with a new type or target
    // was added and none was lost. The order of the entries does not count here;
    // packageListsKeepTheirOrder covers that.
    QCOMPARE(idsByRelationship(after.value(relsPart)), idsByRelationship(before.value(relsPart)));
    // The relationships part and the body have to agree with each other as well. Had the ids in
    // the body been changed while the part kept its own, the comparison above would pass and the
    // links would lead nowhere. This list is in document order, so a swap of two ids is found too.
    QCOMPARE(namedRelationships(after.value(QStringLiteral("word/document.xml"))),
             namedRelationships(before.value(QStringLiteral("word/document.xml"))));
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
}

// Typing in the first paragraph leaves the others as Word wrote them: a
// bookmark after the last word adds no run, a run holding a picture keeps
// its properties and its place among words, a bookmark before or after a
// lone picture stays there, bookmarks keep their ids, proofing marks stay
// between the runs they stood between, and of two links to one address
// only the followed one is marked followed.
void TestDocxKeptMarkup::untouchedParagraphsStayAsRead_data()
{
    QTest::addColumn<QByteArray>("paragraphs");

    // The bookmark is a point with no words after it in the paragraph, so there is no following
    // run to hang it on. The row fails if the save writes an empty run to carry it.
    QTest::newRow("bookmark after the last word")
        << QByteArray("<w:p><w:r><w:t>Bop.</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/>"
                      "<w:bookmarkEnd w:id=\"0\"/></w:p>");
    QTest::newRow("picture run with its properties")
        << QByteArray("<w:p><w:r><w:rPr><w:noProof/><w:lang w:val=\"en-GB\" w:eastAsia=\"ko-KR\"/></w:rPr>"
                      + inlinePicture("rId9") + "</w:r></w:p>");
    QTest::newRow("bookmark before a lone picture")
        << QByteArray("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Logo\"/><w:r>" + inlinePicture("rId9")
                      + "</w:r><w:bookmarkEnd w:id=\"0\"/></w:p>");
    // Both ids lead to the same address, so neither the address nor idsByRelationship can tell the
    // links apart. The difference lies in r:id and in w:history, which stands on the first link
    // alone, and the canonical paragraph compares both.
    QTest::newRow("two links to one address, one followed")
        << QByteArray("<w:p><w:hyperlink r:id=\"rId20\" w:history=\"1\"><w:r><w:t>followed</w:t></w:r>"
                      "</w:hyperlink><w:r><w:t xml:space=\"preserve\"> and </w:t></w:r><w:hyperlink r:id=\"rId21\">"
                      "<w:r><w:t>not followed</w:t></w:r></w:hyperlink></w:p>");
    // This row and the next differ in w14:paraId alone. Together they show that the marks are put
    // back whether or not the paragraph can be found again by its id.
    QTest::newRow("proofing marks among the runs")
        << QByteArray("<w:p xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
                      "w14:paraId=\"1A2B3C4D\"><w:r><w:t xml:space=\"preserve\">One </w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
                      "<w:r><w:t>speling</w:t></w:r><w:proofErr w:type=\"spellEnd\"/><w:r><w:rPr><w:b/></w:rPr>"
                      "<w:t xml:space=\"preserve\"> and </w:t></w:r><w:proofErr w:type=\"gramStart\"/><w:r>"
                      "<w:t>more</w:t></w:r><w:proofErr w:type=\"gramEnd\"/><w:r><w:t>.</w:t></w:r></w:p>");
    QTest::newRow("proofing marks in a paragraph without an id")
        << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">One </w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
                      "<w:r><w:t>speling</w:t></w:r><w:proofErr w:type=\"spellEnd\"/><w:r><w:rPr><w:b/></w:rPr>"
                      "<w:t xml:space=\"preserve\"> and </w:t></w:r><w:proofErr w:type=\"gramStart\"/><w:r>"
                      "<w:t>more</w:t></w:r><w:proofErr w:type=\"gramEnd\"/><w:r><w:t>.</w:t></w:r></w:p>");
    QTest::newRow("picture among words with its run's properties")
        << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">See </w:t></w:r><w:r><w:rPr><w:noProof/>"
                      "<w:lang w:val=\"en-GB\" w:eastAsia=\"ko-KR\"/></w:rPr>" + inlinePicture("rId9")
                      + "</w:r><w:r><w:t xml:space=\"preserve\"> here.</w:t></w:r></w:p>");
    // The bookmark follows the picture with nothing after it in its paragraph. The second
    // paragraph is there so that a bookmark slipping forward would show up as a change in "Next."
    // as well.
    QTest::newRow("bookmark after a lone picture")
        << QByteArray("<w:p><w:r>" + inlinePicture("rId9") + "</w:r><w:bookmarkStart w:id=\"0\" w:name=\"After\"/>"
                      "<w:bookmarkEnd w:id=\"0\"/></w:p><w:p><w:r><w:t>Next.</w:t></w:r></w:p>");
    // Both bookmarks start at one place and end at one place, so their order among themselves is
    // the only thing that separates them. They span a plain and a bold run, which shows whether a
    // bookmark is cut at a run's border.
    QTest::newRow("bookmarks at one place over several runs")
        << QByteArray("<w:p><w:bookmarkStart w:id=\"1\" w:name=\"_Toc1\"/><w:bookmarkStart w:id=\"2\" "
                      "w:name=\"_Toc2\"/><w:r><w:t xml:space=\"preserve\">One </w:t></w:r><w:r><w:rPr><w:b/>"
                      "</w:rPr><w:t>two</w:t></w:r><w:bookmarkEnd w:id=\"1\"/><w:bookmarkEnd w:id=\"2\"/><w:r>"
                      "<w:t xml:space=\"preserve\"> after.</w:t></w:r></w:p>");
    QTest::newRow("bookmark set as a point before words")
        << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">One </w:t></w:r><w:bookmarkStart w:id=\"0\" "
                      "w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"0\"/><w:r><w:rPr><w:b/></w:rPr><w:t>two</w:t>"
                      "</w:r></w:p>");
    // The second name is held by two tags, one within the other, and the inner one has a
    // w:smartTagPr before its run. The row therefore covers the order of the nesting, the
    // properties and the formatting of the run inside, next to a plain tag earlier in the same
    // paragraph.
    QTest::newRow("smart tags, nested, with properties")
        << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">The king of </w:t></w:r><w:smartTag "
                      "w:uri=\"urn:schemas-microsoft-com:office:smarttags\" w:element=\"country-region\"><w:r>"
                      "<w:t>Egypt</w:t></w:r></w:smartTag><w:r><w:t xml:space=\"preserve\"> and </w:t></w:r>"
                      "<w:smartTag w:uri=\"urn:schemas-microsoft-com:office:smarttags\" w:element=\"country-region\">"
                      "<w:smartTag w:uri=\"urn:schemas-microsoft-com:office:smarttags\" w:element=\"place\">"
                      "<w:smartTagPr><w:attr w:name=\"kind\" w:val=\"land\"/></w:smartTagPr><w:r><w:rPr><w:i/>"
                      "</w:rPr><w:t>Israel</w:t></w:r></w:smartTag></w:smartTag><w:r><w:t>.</w:t></w:r></w:p>");
    // The point stands between a plain run and a tracked deletion. Its place has to be kept
    // although the words after it are deleted ones, held in w:delText and not in w:t.
    QTest::newRow("bookmark set as a point before a deletion")
        << QByteArray("<w:p><w:r><w:t>Kept words</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/>"
                      "<w:bookmarkEnd w:id=\"0\"/><w:del w:id=\"1\" w:author=\"A\" w:date=\"2014-06-25T10:42:00Z\">"
                      "<w:r><w:delText xml:space=\"preserve\"> gone</w:delText></w:r></w:del><w:r>"
                      "<w:t xml:space=\"preserve\"> and after.</w:t></w:r></w:p>");
    // This element records where Word last broke the page, so it carries no content of the
    // document. The row asks that it still stands in the second run, ahead of the words of that
    // run.
    QTest::newRow("page break Word rendered before a run's words")
        << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">Before the break, </w:t></w:r><w:r>"
                      "<w:lastRenderedPageBreak/><w:t>after it.</w:t></w:r></w:p>");
    // The ids run 7 then 3, out of order and not from zero, so that numbering the bookmarks afresh
    // while writing would change them and fail the row.
    QTest::newRow("bookmark ids as read")
        << QByteArray("<w:p><w:bookmarkStart w:id=\"7\" w:name=\"Seven\"/><w:r><w:t>Marked</w:t></w:r>"
                      "<w:bookmarkEnd w:id=\"7\"/><w:r><w:t xml:space=\"preserve\"> and </w:t></w:r>"
                      "<w:bookmarkStart w:id=\"3\" w:name=\"Three\"/><w:r><w:t>marked</w:t></w:r>"
                      "<w:bookmarkEnd w:id=\"3\"/></w:p>");
}

void TestDocxKeptMarkup::untouchedParagraphsStayAsRead()
{
    QFETCH(QByteArray, paragraphs);
    // The paragraph "First." takes the typing, so the rows' own paragraphs begin at index 1. The
    // relationships are the same for each row, whether or not its markup names them, which keeps
    // the rows down to their paragraphs.
    const QString source =
        fixture("<w:p><w:r><w:t>First.</w:t></w:r></w:p>" + paragraphs,
                {relationship("rId1", "styles", "styles.xml"), relationship("rId9", "image", "media/image1.png"),
                 relationship("rId20", "hyperlink", "https://example.com/", true),
                 relationship("rId21", "hyperlink", "https://example.com/", true)});
    const QStringList before = bodyParagraphs(unpack(source).value(QStringLiteral("word/document.xml")));
    const Parts after = typedAndSaved(source);
    const QStringList saved = bodyParagraphs(after.value(QStringLiteral("word/document.xml")));
    // Compared first because the loop below reads both lists by one index. It also catches a
    // paragraph that was split or dropped, or a save that gave no document at all, in which case
    // saved.first() must not be reached.
    QCOMPARE(saved.size(), before.size());
    QVERIFY(saved.first().contains(QLatin1String("Typed First.")));
    for (qsizetype i = 1; i < before.size(); ++i) {
        // Used for the failure message alone; the comparison below takes the full strings,
        // drawings included. The text is passed by value because replace() changes it in place.
        // Namespaces are shortened to w: and r: before withoutDrawings runs, since that function
        // searches for "<w:drawing>" and would find nothing in the long form.
        const auto shown = [](QString text) {
            return withoutDrawings(text.replace(kW + QLatin1Char('|'), QLatin1String("w:"))
                .replace(kW + QLatin1Char('}'), QLatin1String("w:"))
                .replace(QLatin1String(kRels.chopped(1)) + QLatin1Char('|'), QLatin1String("r:")));
        };
        QVERIFY2(saved.at(i) == before.at(i),
                 qPrintable(QStringLiteral("paragraph %1 was\n%2\nsaved\n%3").arg(i).arg(shown(before.at(i)),
                                                                                        shown(saved.at(i)))));
    }
}

// Words typed right before the words a bookmark marks are not marked a
// second time: the file still has one bookmark of that name, with its id.
void TestDocxKeptMarkup::typedBeforeABookmarkLeavesItOne()
{
    // The ids 4 and 9 leave a gap and the inner bookmark has the higher one, so numbering them
    // afresh would show. Both start right where the typed word goes in, which is the place where
    // new text could be taken for marked text.
    const QString source = fixture("<w:p><w:bookmarkStart w:id=\"4\" w:name=\"_Toc1\"/><w:bookmarkStart w:id=\"9\" "
                                   "w:name=\"Top\"/><w:r><w:t>First.</w:t></w:r><w:bookmarkEnd w:id=\"9\"/>"
                                   "<w:bookmarkEnd w:id=\"4\"/></w:p>",
                                   {relationship("rId1", "styles", "styles.xml")});
    const Parts after = typedAndSaved(source);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("Typed "));
    // A list and not a map, so that a bookmark written twice appears as two entries and makes the
    // comparison fail. Each entry is the name and the id, as in "Top 9".
    QStringList starts;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"bookmarkStart")
            starts << reader.attributes().value(kW, QStringLiteral("name")).toString() + QLatin1Char(' ')
                          + reader.attributes().value(kW, QStringLiteral("id")).toString();
    }
    // Sorting leaves out of account which of the two starts comes first, as that is not what this
    // test is about. "Top 9" comes before "_Toc1 4" because a capital letter has a lower code than
    // the underscore.
    starts.sort();
    QCOMPARE(starts, (QStringList{QStringLiteral("Top 9"), QStringLiteral("_Toc1 4")}));
}

// Words typed at the start of a paragraph that opens with bookmarks stand
// before them; each bookmark still covers the words it covered, none of them
// shrinks to a point or to its first run.
void TestDocxKeptMarkup::typedParagraphKeepsWhatItsBookmarksCover()
{
    // The two bookmarks begin together and end apart: Top closes before the full stop and _Toc1
    // after it. The words lie in three runs with different formatting, so a bookmark cut down to
    // its first run would cover "First " and nothing more.
    const QString source = fixture(
        "<w:p><w:bookmarkStart w:id=\"4\" w:name=\"_Toc1\"/><w:bookmarkStart w:id=\"9\" w:name=\"Top\"/>"
        "<w:r><w:t xml:space=\"preserve\">First </w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>words</w:t></w:r>"
        "<w:bookmarkEnd w:id=\"9\"/><w:r><w:t>.</w:t></w:r><w:bookmarkEnd w:id=\"4\"/></w:p>",
        {relationship("rId1", "styles", "styles.xml")});
    const QByteArray document = typedAndSaved(source).value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("Typed "));
    // Filled while reading: a start makes an entry with empty text, and text goes to each bookmark
    // open at that moment. Here "First " and "words" go to both names, the end of id 9 closes Top,
    // and "." goes to _Toc1 alone. "Typed " comes before both starts and so to neither.
    QMap<QString, QString> covered; // by bookmark name
    QMap<QString, QString> open;    // names by id
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"bookmarkStart") {
            // An end tag carries an id and no name, so the name is stored under the id until the
            // end is met. The empty entry made at the start keeps a bookmark that shrank to a
            // point visible in the result, with empty text, where it would otherwise be missing.
            open.insert(a.value(kW, QStringLiteral("id")).toString(), a.value(kW, QStringLiteral("name")).toString());
            covered.insert(a.value(kW, QStringLiteral("name")).toString(), QString());
        } else if (reader.name() == u"bookmarkEnd") {
            open.remove(a.value(kW, QStringLiteral("id")).toString());
        } else if (reader.name() == u"t") {
            const QString text = reader.readElementText();
            for (const QString &name : std::as_const(open))
                covered[name] += text;
        }
    }
    // A name left here would mean a start without an end of the same id. Its text would have gone
    // on growing to the end of the document, so this is checked before the covered words.
    QVERIFY(open.isEmpty());
    QCOMPARE(covered, (QMap<QString, QString>{{QStringLiteral("_Toc1"), QStringLiteral("First words.")},
                                              {QStringLiteral("Top"), QStringLiteral("First words")}}));
}

// In the paragraph the user typed into, the proofing marks beside words the
// user left stay beside them, with or without a paragraph id to find them.
void TestDocxKeptMarkup::typedParagraphKeepsItsProofingMarks_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QStringList>("expected"); // words and marks after "Typed " at the start

    // Holds the rest of a paragraph including its closing tag, so that a row can put its own
    // opening tag in front. It begins with a mark and no words, which is why the typed word is
    // expected as a run of its own ahead of "spellStart".
    const QByteArray runs = "<w:proofErr w:type=\"spellStart\"/><w:r><w:t>Frist</w:t></w:r>"
                            "<w:proofErr w:type=\"spellEnd\"/><w:r><w:t xml:space=\"preserve\"> and </w:t></w:r>"
                            "<w:proofErr w:type=\"gramStart\"/><w:r><w:rPr><w:i/></w:rPr><w:t>more</w:t></w:r>"
                            "<w:proofErr w:type=\"gramEnd\"/><w:r><w:t>.</w:t></w:r></w:p>";
    const QStringList expected{"Typed ", "spellStart", "Frist", "spellEnd", " and ", "gramStart", "more",
                               "gramEnd", "."};
    QTest::newRow("paragraph with an id")
        << "<w:p xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" w14:paraId=\"0A0B0C0D\">"
               + runs << expected;
    QTest::newRow("paragraph without an id") << "<w:p>" + runs << expected;
    // The last six characters of runs are "</w:p>". They are cut off so that the bookmark ends can
    // go inside the paragraph, which is then closed again. The expected list is the same as
    // before, because the test collects words and proofing marks and passes over bookmarks.
    QTest::newRow("opening with bookmarks")
        << "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"_Toc1\"/><w:bookmarkStart w:id=\"2\" w:name=\"_Toc2\"/>"
               + runs.left(runs.size() - 6) + "<w:bookmarkEnd w:id=\"1\"/><w:bookmarkEnd w:id=\"2\"/></w:p>"
        << expected;
    // Here the paragraph opens with plain words, so the typed word joins them and the first entry
    // is "Typed In ". The marks stand within the smart tag, on either side of its run, and have to
    // come back around the same word.
    QTest::newRow("marks inside a smart tag")
        << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">In </w:t></w:r><w:smartTag w:uri=\"urn:x\" "
                      "w:element=\"place\"><w:proofErr w:type=\"spellStart\"/><w:r><w:t>Egpyt</w:t></w:r>"
                      "<w:proofErr w:type=\"spellEnd\"/></w:smartTag><w:r><w:t xml:space=\"preserve\"> now.</w:t>"
                      "</w:r></w:p>")
        << QStringList{"Typed In ", "spellStart", "Egpyt", "spellEnd", " now."};
}

void TestDocxKeptMarkup::typedParagraphKeepsItsProofingMarks()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QStringList, expected);
    const QString source = fixture(paragraph + p("Second."), {relationship("rId1", "styles", "styles.xml")});
    const Parts after = typedAndSaved(source);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    // Words and marks go into one list in the order they are met, so one comparison shows both
    // that a mark survived and that it stands beside the right word. How the words are split into
    // runs counts too, as each w:t gives its own entry.
    QStringList found;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"t")
            found << reader.readElementText();
        else if (reader.name() == u"proofErr")
            found << reader.attributes().value(kW, QStringLiteral("type")).toString();
    }
    // Guards takeLast(), which must not be called on an empty list; a failed save would give one.
    // The last entry is the following paragraph's text, taken off here so that the rows need to
    // list only their own paragraph.
    QVERIFY(!found.isEmpty());
    QCOMPARE(found.takeLast(), QStringLiteral("Second."));
    QCOMPARE(found, expected);
}

// In the paragraph the user typed into, smart tags stay around the words
// they held, with or without a paragraph id to find them.
void TestDocxKeptMarkup::typedParagraphKeepsItsSmartTags_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QStringList>("expected"); // words, and smart tags opened and closed

    // Three tags in all: a pair nested around "Egypt", and a single one around the full stop that
    // ends the paragraph. The last one tests a tag with no words after it, the pair tests that the
    // outer tag stays the outer one.
    const QByteArray runs = "<w:r><w:t xml:space=\"preserve\">In </w:t></w:r><w:smartTag w:uri=\"urn:x\" "
                            "w:element=\"country-region\"><w:smartTag w:uri=\"urn:x\" w:element=\"place\"><w:r>"
                            "<w:t>Egypt</w:t></w:r></w:smartTag></w:smartTag><w:r><w:t xml:space=\"preserve\"> now"
                            "</w:t></w:r><w:smartTag w:uri=\"urn:x\" w:element=\"date\"><w:r><w:t>.</w:t></w:r>"
                            "</w:smartTag></w:p>";
    // An entry "<name" stands for a tag that opens and "name>" for one that closes, so nesting can
    // be read off a flat list. In the list below "place>" comes before "country-region>" because
    // the inner tag closes first.
    const QStringList expected{"Typed In ", "<country-region", "<place", "Egypt", "place>", "country-region>",
                               " now", "<date", ".", "date>"};
    QTest::newRow("paragraph with an id")
        << "<w:p xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" w14:paraId=\"0A0B0C0D\">"
               + runs << expected;
    QTest::newRow("paragraph without an id") << "<w:p>" + runs << expected;
}

void TestDocxKeptMarkup::typedParagraphKeepsItsSmartTags()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QStringList, expected);
    const QString source = fixture(paragraph + p("Second."), {relationship("rId1", "styles", "styles.xml")});
    const QByteArray document = typedAndSaved(source).value(QStringLiteral("word/document.xml"));
    QStringList found;
    // An end tag has no attributes, so the element name is held on a stack from the start tag on.
    // In well-formed markup the last one opened is the first to close, and the reader stops with
    // an error on markup that is not, so the stack holds an entry whenever an end tag is reported.
    QStringList open;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"smartTag") {
            found << open.takeLast() + QLatin1Char('>');
        } else if (token == QXmlStreamReader::StartElement && reader.name() == u"smartTag") {
            open << reader.attributes().value(kW, QStringLiteral("element")).toString();
            found << QLatin1Char('<') + open.constLast();
        } else if (token == QXmlStreamReader::StartElement && reader.name() == u"t") {
            found << reader.readElementText();
        }
    }
    // The loop also ends at a reading error, and the list would then hold just the part before it.
    // Checking for the error first keeps a broken document from being reported as a lost tag.
    QVERIFY(!reader.hasError());
    QVERIFY(!found.isEmpty());
    QCOMPARE(found.takeLast(), QStringLiteral("Second."));
    QCOMPARE(found, expected);
}

// A picture set in the line of a run that holds words too, or right after a
// bookmark's start, is written back at its place among the words, in a run
// with the properties of the run it stood in.
void TestDocxKeptMarkup::pictureAmongWordsOfItsRunStaysThere_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QStringList>("expected"); // the second paragraph's words, pictures and bookmarks

    // Two properties are used so that the test sees that both come back, and in their order. They
    // belong to the run that holds the picture, and the expected entry lists them by name:
    // "picture noProof color".
    const QByteArray noProof = "<w:rPr><w:noProof/><w:color w:val=\"FF0000\"/></w:rPr>";
    QTest::newRow("words before it in its run")
        << "<w:p><w:r>" + noProof + "<w:t xml:space=\"preserve\">See </w:t>" + inlinePicture("rId9")
               + "</w:r><w:r><w:t xml:space=\"preserve\"> here.</w:t></w:r></w:p>"
        << QStringList{"See ", "picture noProof color", " here."};
    // The run holds words, a picture and more words. The expected list shows three entries in a
    // row for it, so the picture may be written in a run of its own as long as it stays between
    // "see " and " here." and has the run's properties.
    QTest::newRow("words on both sides in its run")
        << "<w:p><w:r><w:t xml:space=\"preserve\">Look: </w:t></w:r><w:r>" + noProof
               + "<w:t xml:space=\"preserve\">see </w:t>" + inlinePicture("rId9")
               + "<w:t xml:space=\"preserve\"> here.</w:t></w:r></w:p>"
        << QStringList{"Look: ", "see ", "picture noProof color", " here."};
    // The bookmark covers the picture and no words. Its start has to stay before the picture and
    // its end after it, which the entries "bookmark Pic" and "end of a bookmark" show around the
    // picture's own entry.
    QTest::newRow("after a bookmark's start")
        << "<w:p><w:r><w:t xml:space=\"preserve\">See </w:t></w:r><w:bookmarkStart w:id=\"5\" w:name=\"Pic\"/>"
               "<w:r>" + noProof + inlinePicture("rId9") + "</w:r><w:bookmarkEnd w:id=\"5\"/>"
               "<w:r><w:t xml:space=\"preserve\"> here.</w:t></w:r></w:p>"
        << QStringList{"See ", "bookmark Pic", "picture noProof color", "end of a bookmark", " here."};
}

void TestDocxKeptMarkup::pictureAmongWordsOfItsRunStaysThere()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QStringList, expected);
    const QString source = fixture(p("First.") + paragraph, {relationship("rId1", "styles", "styles.xml"),
                                                             relationship("rId9", "image", "media/image1.png")});
    const Parts after = typedAndSaved(source);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    // The reading below picks the paragraph by counting start tags, so the count is settled first.
    // A picture moved out into a paragraph of its own would make it three and fail here.
    QCOMPARE(bodyParagraphs(document).size(), 2);
    QStringList found;
    // Emptied at each run's start and filled from its w:rPr, which comes before the run's content.
    // When a drawing is met the list therefore holds the properties of the run the drawing stands
    // in and not those of an earlier one.
    QStringList runProperties; // of the run being read
    QXmlStreamReader reader(document);
    QString in; // the element whose children are read
    int paragraphs = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Leaving w:rPr is noted before the filter for the second paragraph, so the state is also
        // cleared for paragraphs that are passed over. Without it the words after the properties
        // would be taken for further properties.
        if (token == QXmlStreamReader::EndElement && reader.name() == u"rPr") {
            in.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"p")
            ++paragraphs;
        if (paragraphs != 2) {
            continue;
        } else if (name == u"r") {
            runProperties.clear();
        } else if (name == u"rPr") {
            in = QStringLiteral("rPr");
        } else if (in == QLatin1String("rPr")) {
            runProperties << name.toString();
        } else if (name == u"t") {
            found << reader.readElementText();
        } else if (name == u"drawing") {
            // Joins the word "picture" with the names of the run's properties. The drawing is then
            // skipped as a whole, so that elements within it are not mistaken for runs, words or
            // properties of the paragraph.
            found << (QStringList{QStringLiteral("picture")} + runProperties).join(QLatin1Char(' '));
            reader.skipCurrentElement();
        } else if (name == u"bookmarkStart") {
            found << QStringLiteral("bookmark ") + reader.attributes().value(kW, QStringLiteral("name")).toString();
        } else if (name == u"bookmarkEnd") {
            found << QStringLiteral("end of a bookmark");
        }
    }
    QCOMPARE(found, expected);
}

// A footer the user changed is written from the model: its picture and its
// link keep the relationship ids the footer's own relationships part gave
// them.
void TestDocxKeptMarkup::editedFooterKeepsItsRelationshipIds()
{
    // The ids are words and not numbers, and they are unlike the main part's rId1 and rId8. The
    // footer has its own relationships part, so ids are looked up per part, and a mix-up between
    // the two lists would be seen at once.
    const QByteArray footer = "<w:p><w:r><w:t xml:space=\"preserve\">See </w:t></w:r><w:hyperlink r:id=\"rIdSite\">"
                              "<w:r><w:t>the site</w:t></w:r></w:hyperlink></w:p><w:p><w:r>"
                              + inlinePicture("rIdLogo") + "</w:r></w:p>";
    const QString source = fixture(
        "<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId8\"/>"
        "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
        {relationship("rId1", "styles", "styles.xml"), relationship("rId8", "footer", "footer1.xml")}, footer,
        {relationship("rIdSite", "hyperlink", "https://example.com/", true),
         relationship("rIdLogo", "image", "media/image1.png")});
    // Goes through the parser and the writer directly, without the canvas, as the text to change
    // lies in the footer. It is thus a test of the writer alone, and failures show up through
    // lastError().
    brixo::Docx::BxDocxParser parser;
    std::optional<brixo::Doc::BxDocument> doc = parser.open(source);
    QVERIFY(doc);
    // Keeps front() from being called on an empty list. The cast on the next line is needed
    // because the footer holds blocks by a common base, and it gives null when the first block is
    // not a paragraph.
    QVERIFY(!doc->section(0)->footer.empty());
    auto *first = dynamic_cast<brixo::Doc::BxParagraph *>(doc->section(0)->footer.front().get());
    QVERIFY(first && !first->runs.isEmpty());
    // Replaces the text of the first run and leaves the link and the picture after it untouched.
    // The assignment goes straight into the model, so the document is marked as modified by hand
    // on the next line, which an edit on the canvas needs no test code for.
    first->runs.first().text = QStringLiteral("Look at ");
    doc->setModified(true);
    const QString saved = m_dir.filePath(QStringLiteral("footer-saved.docx"));
    brixo::Docx::BxDocxWriter writer;
    QVERIFY2(writer.write(*doc, saved), qPrintable(writer.lastError()));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    const QString footerPart = QStringLiteral("word/footer1.xml");
    const QString relsPart = QStringLiteral("word/_rels/footer1.xml.rels");
    // Shows that the footer was really written anew. If it had been copied as read, the ids would
    // match without proving anything about the writer.
    QVERIFY(after.value(footerPart).contains("Look at "));
    QCOMPARE(idsByRelationship(after.value(relsPart)), idsByRelationship(before.value(relsPart)));
    QCOMPARE(namedRelationships(after.value(footerPart)), namedRelationships(before.value(footerPart)));
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
}

// The content types and the relationships parts list what the file had in
// the file's order; what the save adds comes after.
void TestDocxKeptMarkup::packageListsKeepTheirOrder()
{
    const QByteArray body =
        "<w:p><w:r><w:t xml:space=\"preserve\">First and </w:t></w:r><w:hyperlink r:id=\"rId7\"><w:r>"
        "<w:t>a link</w:t></w:r></w:hyperlink></w:p>"
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>Listed.</w:t>"
        "</w:r></w:p><w:p><w:r>" + inlinePicture("rId2") + "</w:r></w:p>"
        "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId5\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
        "</w:sectPr>";
    // Word lists the relationships in an order of its own.
    const QString source = fixture(body, {relationship("rId7", "hyperlink", "https://example.com/", true),
                                          relationship("rId3", "settings", "settings.xml"),
                                          relationship("rId5", "footer", "footer1.xml"),
                                          relationship("rId2", "image", "media/image1.png"),
                                          relationship("rId6", "numbering", "numbering.xml"),
                                          relationship("rId1", "styles", "styles.xml")});
    const Parts before = unpack(source);
    const Parts after = typedAndSaved(source);
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed First"));
    // The entries of a list part by what they name, in order.
    const auto entries = [](const QByteArray &xml) {
        // Turns a list part into the names of its entries: a relationship by its id, a content
        // type by extension or by part, as in "Default png" or "Override /word/styles.xml". One
        // function serves both kinds of part because their element names differ.
        QStringList names;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = reader.attributes();
            if (reader.name() == u"Relationship")
                names << a.value(QLatin1String("Id")).toString();
            else if (reader.name() == u"Default")
                names << QStringLiteral("Default ") + a.value(QLatin1String("Extension")).toString();
            else if (reader.name() == u"Override")
                names << QStringLiteral("Override ") + a.value(QLatin1String("PartName")).toString();
        }
        return names;
    };
    // The three lists are checked in the same way, and the name goes into the message so that a
    // failure says which one it was. In the main part's list the ids run 7, 3, 5, 2, 6, 1, so
    // sorting by id or by type would not give this order.
    for (const QString name : {QStringLiteral("[Content_Types].xml"), QStringLiteral("word/_rels/document.xml.rels"),
                               QStringLiteral("_rels/.rels")}) {
        const QStringList read = entries(before.value(name));
        const QStringList written = entries(after.value(name));
        // The written list may be longer, because a save can add entries, but not shorter. The
        // test for an empty source list matters as well: an empty list would count as the
        // beginning of any other, and the check below would pass without comparing anything.
        QVERIFY2(!read.isEmpty() && written.size() >= read.size(), qPrintable(name));
        // The source's entries all stand, first and in their order.
        QVERIFY2(written.mid(0, read.size()) == read,
                 qPrintable(name + QStringLiteral(": read ") + read.join(u',') + QStringLiteral("; written ")
                            + written.join(u',')));
    }
}

// An edited save writes the archive's entries the file had in the file's
// order, a folder entry among them; what the save adds comes after.
void TestDocxKeptMarkup::archiveKeepsItsEntryOrder()
{
    // Builds the content first with fixture(), whose zip has an order of its own. What is tested
    // is a second archive, packed from the same files in the order listed below.
    const QString plain = fixture(p("First.") + "<w:p><w:r>" + inlinePicture("rId2") + "</w:r></w:p>"
                                      + "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId5\"/>"
                                        "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
                                  {relationship("rId1", "styles", "styles.xml"),
                                   relationship("rId2", "image", "media/image1.png"),
                                   relationship("rId3", "settings", "settings.xml"),
                                   relationship("rId5", "footer", "footer1.xml"),
                                   relationship("rId6", "numbering", "numbering.xml")});
    // Packed again in an order of another program's, not by name.
    const QStringList order = {QStringLiteral("word/document.xml"), QStringLiteral("word/"),
                               QStringLiteral("word/styles.xml"), QStringLiteral("[Content_Types].xml"),
                               QStringLiteral("word/media/image1.png"), QStringLiteral("_rels/.rels"),
                               QStringLiteral("word/footer1.xml"), QStringLiteral("word/_rels/document.xml.rels"),
                               QStringLiteral("word/settings.xml"), QStringLiteral("word/numbering.xml")};
    // A separate folder, so that the extracted files do not mix with the packages in m_dir. It is
    // removed at the end of the test, which is late enough because the archive is complete once
    // createPackage returns.
    QTemporaryDir unpacked;
    QVERIFY(brixo::Doc::extractZip(plain, unpacked.path()));
    const QString source = m_dir.filePath(QStringLiteral("ordered.docx"));
    QVERIFY(brixo::Doc::createPackage(unpacked.path(), source, nullptr, order));
    // Makes sure the source really has the intended order before anything is saved. Should packing
    // rearrange the entries or leave out the folder entry "word/", the failure appears here and is
    // not put down to the editor.
    QCOMPARE(zipEntryNames(source), order);

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("ordered-saved.docx"));
    QVERIFY(editor.saveAs(saved));
    QVERIFY(unpack(saved).value(QStringLiteral("word/document.xml")).contains("Typed First"));
    const QStringList written = zipEntryNames(saved);
    // Compares just as many entries as the source had, so additions at the end are allowed. An
    // entry that was dropped, moved or preceded by a new one shifts the rest and makes the two
    // lists differ.
    QVERIFY2(written.mid(0, order.size()) == order, qPrintable(written.join(u' ')));
}

// The elements of a part below its root that declare a prefix the root
// declares for the same namespace, as "element prefix".
QStringList rootDeclarationsRepeated(const QByteArray &part)
{
    QStringList repeated;
    QXmlStreamReader reader(part);
    // Kept from the first start tag to compare all later ones against. A declaration is equal to
    // another when both prefix and namespace agree, so an element that binds a root prefix to a
    // different namespace is not listed, as that one is needed.
    QXmlStreamNamespaceDeclarations root;
    bool atRoot = true;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // std::exchange gives the old value and stores false, so this branch is taken for the
        // first element alone. The root's own declarations are thereby stored and not reported as
        // repeats.
        if (std::exchange(atRoot, false)) {
            root = reader.namespaceDeclarations();
            continue;
        }
        for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
            if (root.contains(ns))
                repeated << reader.qualifiedName().toString() + QLatin1Char(' ') + ns.prefix().toString();
        }
    }
    // A part that cannot be read to its end adds the error's text to the list. The caller compares
    // with an empty list, so a missing or broken part fails the test and does not pass for want of
    // elements.
    if (reader.hasError())
        repeated << reader.errorString();
    return repeated;
}

void TestDocxKeptMarkup::keptMarkupRepeatsNoRootDeclaration_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("kept"); // what the saved body still holds

    // The rows name the text the saved part must hold, letter for letter. The element carries the
    // prefix w and no xmlns, so a declaration added to it would make the text differ even if the
    // list of repeats missed it.
    QTest::newRow("run properties")
        << QByteArray("<w:p><w:r><w:rPr><w:noProof/><w:lang w:val=\"en-GB\" w:eastAsia=\"ko-KR\"/></w:rPr>"
                      "<w:t>Kept</w:t></w:r></w:p>")
        << QStringLiteral("<w:lang w:val=\"en-GB\" w:eastAsia=\"ko-KR\"/>");
    // The kept text runs from the opening tag of the cell's properties through its first child. A
    // namespace declared on w:tcPr itself would come before its closing bracket and break the
    // match.
    QTest::newRow("cell properties")
        << QByteArray("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol "
                      "w:w=\"3000\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/>"
                      "<w:vAlign w:val=\"center\"/></w:tcPr><w:p><w:r><w:t>Cell</w:t></w:r></w:p></w:tc></w:tr>"
                      "</w:tbl><w:p/>")
        << QStringLiteral("<w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/>");
}

// Markup written back as read declares no namespace the part's root already
// declares under the same prefix: its elements stand as the file had them.
void TestDocxKeptMarkup::keptMarkupRepeatsNoRootDeclaration()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, kept);
    const QString source = fixture(p("First.") + body, {relationship("rId1", "styles", "styles.xml")});
    const Parts after = typedAndSaved(source);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("Typed First."));
    // The first check is for repeats anywhere in the part. The second, on raw text, makes sure the
    // markup was kept and not simply dropped, as a document without it would repeat nothing
    // either.
    QCOMPARE(rootDeclarationsRepeated(document), QStringList());
    QVERIFY2(document.contains(kept.toUtf8()), document.constData());
}

// A paragraph whose mark or format the file tracked a change of, and whose
// format the user changes again, keeps the tracked change in the properties
// written anew: the new alignment, and the record of the change.
void TestDocxKeptMarkup::trackedChangesStayWhenTheFormatChangesAgain_data()
{
    QTest::addColumn<QByteArray>("properties"); // after the paragraph's w:jc
    QTest::addColumn<QString>("kept");          // the element compared

    // Author and date shared by the rows. They have to come back unchanged, since the record of an
    // earlier change must not take on the author or the time of the new one.
    const QByteArray change = "w:author=\"Reviewer\" w:date=\"2021-03-04T05:06:00Z\"";
    // The record holds the alignment from before the tracked change, "left", while the paragraph
    // itself is centred. After the test sets it to the right, the record still has to say left and
    // not centre.
    QTest::newRow("format changed")
        << QByteArray("<w:pPrChange w:id=\"33\" " + change + "><w:pPr><w:jc w:val=\"left\"/></w:pPr></w:pPrChange>")
        << QStringLiteral("pPrChange");
    QTest::newRow("mark inserted") << QByteArray("<w:rPr><w:ins w:id=\"31\" " + change + "/></w:rPr>")
                                   << QStringLiteral("rPr");
    // The paragraph carries two records at once, one on its mark and one on its format. The
    // compared element is the mark's w:rPr; the format record is there to show that the two can
    // stand together.
    QTest::newRow("mark deleted, format changed")
        << QByteArray("<w:rPr><w:del w:id=\"32\" " + change + "/></w:rPr><w:pPrChange w:id=\"33\" " + change
                      + "><w:pPr/></w:pPrChange>")
        << QStringLiteral("rPr");
    QTest::newRow("mark's format changed")
        << QByteArray("<w:rPr><w:b/><w:rPrChange w:id=\"34\" " + change + "><w:rPr><w:i/></w:rPr></w:rPrChange>"
                      "</w:rPr>")
        << QStringLiteral("rPr");
}

void TestDocxKeptMarkup::trackedChangesStayWhenTheFormatChangesAgain()
{
    QFETCH(QByteArray, properties);
    QFETCH(QString, kept);
    const QString source = fixture(p("First.") + "<w:p><w:pPr><w:jc w:val=\"center\"/>" + properties
                                       + "</w:pPr><w:r><w:t>Centred since</w:t></w:r></w:p>" + p("Last."),
                                   {relationship("rId1", "styles", "styles.xml")});
    const QByteArray before = unpack(source).value(QStringLiteral("word/document.xml"));
    // Confirms that the source holds the element at all. Without this, two empty lists would be
    // equal at the end and the test would pass although nothing was kept.
    QVERIFY(!elementsOfParagraph(before, 1, {kept}).isEmpty());
    Editor editor(source);
    QVERIFY(editor.opened);
    // "First." fits on one line, so one step down from the document's start reaches the second
    // paragraph, index 1. No text is typed: an alignment applies to the paragraph the caret stands
    // in.
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_Down);
    editor.vm.setAlignment(2); // right
    const QString savedPath = m_dir.filePath(QStringLiteral("change%1.docx").arg(++m_files));
    QVERIFY(editor.saveAs(savedPath));
    const QByteArray after = unpack(savedPath).value(QStringLiteral("word/document.xml"));
    // The paragraph's own w:jc comes before any within a w:pPrChange, so the first entry is the
    // current alignment. A record of "left" further on does not disturb the check.
    const QStringList justified = elementsOfParagraph(after, 1, {QStringLiteral("jc")});
    QVERIFY2(!justified.isEmpty() && justified.first().contains(QLatin1String("val=right")), after.constData());
    QCOMPARE(elementsOfParagraph(after, 1, {kept}), elementsOfParagraph(before, 1, {kept}));
}

// Kinds of paragraph content the model draws but does not edit (legacy VML
// drawings, WordArt, text boxes) and tracked changes of paragraph marks and
// of formats survive a save: as read in a paragraph the user left, and in
// the paragraph the user typed into beside them.
void TestDocxKeptMarkup::paragraphKindsSurviveASave_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QStringList>("kept"); // local names of the elements compared
    QTest::addColumn<bool>("typedInto");
    // Whether the untouched paragraph is compared whole: the runs round a
    // VML shape the model holds as an object are written from the model.
    QTest::addColumn<bool>("whole");

    const QByteArray change = "w:author=\"Reviewer\" w:date=\"2021-03-04T05:06:00Z\"";
    // One table feeds both ways of testing each kind. The member whole is true unless a row says
    // otherwise, so the rows on marks and formats leave it out and the VML rows set it to false.
    const struct
    {
        const char *name;
        QByteArray paragraph;
        QStringList kept;
        bool whole = true;
    } kinds[] = {
        {"VML shape with a text box",
         "<w:p><w:r><w:t xml:space=\"preserve\">Box </w:t></w:r><w:r><w:pict><v:shape id=\"Box1\" "
         "style=\"width:120pt;height:40pt\" fillcolor=\"#ffcc00\" strokecolor=\"#003366\"><v:textbox "
         "inset=\"4pt,2pt,4pt,2pt\"><w:txbxContent><w:p><w:r><w:t>Inside the box</w:t></w:r></w:p>"
         "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>",
         {"pict"}, false},
        {"WordArt",
         "<w:p><w:r><w:t xml:space=\"preserve\">Art </w:t></w:r><w:r><w:pict><v:shapetype id=\"_x0000_t136\" "
         "coordsize=\"21600,21600\" o:spt=\"136\" adj=\"10800\" path=\"m@7,l@8,m@5,21600l@6,21600e\">"
         "<v:path textpathok=\"t\" o:connecttype=\"custom\"/><v:textpath on=\"t\" fitshape=\"t\"/>"
         "</v:shapetype><v:shape id=\"Art1\" type=\"#_x0000_t136\" style=\"width:200pt;height:36pt\" "
         "fillcolor=\"#2f5496\" stroked=\"f\"><v:textpath style=\"font-family:&quot;Arial Black&quot;;"
         "font-size:28pt\" string=\"Headline art\"/></v:shape></w:pict></w:r></w:p>",
         {"pict"}, false},
        {"VML shapes floating from the margin and the page",
         "<w:p><w:r><w:t xml:space=\"preserve\">Floats </w:t></w:r><w:r><w:pict><v:oval id=\"O1\" "
         "style=\"position:absolute;margin-left:20pt;margin-top:30pt;width:60pt;height:40pt;z-index:2;"
         "mso-position-horizontal-relative:margin;mso-position-vertical-relative:margin\" fillcolor=\"#ff0000\" "
         "stroked=\"f\"><w10:wrap xmlns:w10=\"urn:schemas-microsoft-com:office:word\" type=\"square\"/></v:oval></w:pict></w:r><w:r><w:pict><v:shape id=\"P1\" "
         "type=\"#_x0000_t75\" style=\"position:absolute;margin-left:300pt;margin-top:400pt;width:80pt;"
         "height:60pt;z-index:-1;mso-position-horizontal-relative:page;mso-position-vertical-relative:page\">"
         "<v:fill color=\"#00ff00\"/><v:stroke color=\"#0000ff\" weight=\"2pt\"/></v:shape></w:pict></w:r></w:p>",
         {"pict"}, false},
        {"VML picture floating from the page",
         "<w:p><w:r><w:t xml:space=\"preserve\">Picture </w:t></w:r><w:r><w:pict><v:shape id=\"Pic1\" "
         "type=\"#_x0000_t75\" style=\"position:absolute;margin-left:300pt;margin-top:400pt;width:80pt;"
         "height:60pt;z-index:3;mso-position-horizontal-relative:page;mso-position-vertical-relative:page\">"
         "<v:imagedata r:id=\"rIdVmlPic\" o:title=\"\"/></v:shape></w:pict></w:r></w:p>",
         {"pict"}, false},
        {"VML rectangle among words",
         "<w:p><w:r><w:t xml:space=\"preserve\">Before </w:t></w:r><w:r><w:pict><v:rect id=\"R1\" "
         "style=\"width:30pt;height:10pt\" fillcolor=\"#00ff00\"/></w:pict></w:r><w:r>"
         "<w:t xml:space=\"preserve\"> after</w:t></w:r></w:p>",
         {"pict"}, false},
        {"paragraph mark inserted",
         "<w:p><w:pPr><w:rPr><w:ins w:id=\"31\" " + change + "/></w:rPr></w:pPr><w:r><w:t>Mark inserted</w:t>"
         "</w:r></w:p>",
         {"pPr"}},
        {"paragraph mark deleted",
         "<w:p><w:pPr><w:rPr><w:del w:id=\"32\" " + change + "/></w:rPr></w:pPr><w:r><w:t>Mark deleted</w:t>"
         "</w:r></w:p>",
         {"pPr"}},
        {"paragraph format changed",
         "<w:p><w:pPr><w:jc w:val=\"center\"/><w:pPrChange w:id=\"33\" " + change + "><w:pPr><w:jc "
         "w:val=\"left\"/></w:pPr></w:pPrChange></w:pPr><w:r><w:t>Centred since</w:t></w:r></w:p>",
         {"pPr"}},
        {"paragraph mark's format changed",
         "<w:p><w:pPr><w:rPr><w:b/><w:rPrChange w:id=\"34\" " + change + "><w:rPr/></w:rPrChange></w:rPr>"
         "</w:pPr><w:r><w:t>Bold mark</w:t></w:r></w:p>",
         {"pPr"}},
    };
    // Each kind gives two rows, one with the typing in the paragraph before it and one with the
    // typing in the paragraph itself. The value of whole has an effect in the untouched row alone,
    // since a paragraph that was typed into cannot be equal to what it was.
    for (const auto &kind : kinds) {
        QTest::addRow("%s, untouched", kind.name) << kind.paragraph << kind.kept << false << kind.whole;
        QTest::addRow("%s, typed into", kind.name) << kind.paragraph << kind.kept << true << kind.whole;
    }
}

void TestDocxKeptMarkup::paragraphKindsSurviveASave()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QStringList, kept);
    QFETCH(bool, typedInto);
    QFETCH(bool, whole);
    // The tested paragraph stands between two plain ones and so has index 1. The picture's
    // relationship is there for each row, though just one kind names it, so that the rows share a
    // single fixture.
    const QString source = fixture(p("First.") + paragraph + p("Last."),
                                   {relationship("rId1", "styles", "styles.xml"),
                                    relationship("rIdVmlPic", "image", "media/image1.png")});
    const QByteArray before = unpack(source).value(QStringLiteral("word/document.xml"));
    const QStringList read = elementsOfParagraph(before, 1, kept);
    // An empty list here would match an empty one after the save. The check ties the names in the
    // kept column to the markup of the row, so a misspelt name fails at once.
    QVERIFY(!read.isEmpty());

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    // Down moves into the tested paragraph, and Home then takes the caret to the start of its line
    // wherever Down had put it. A centred line, for one, does not begin at the left margin.
    if (typedInto) {
        pressKey(editor.view.canvas, Qt::Key_Down);
        pressKey(editor.view.canvas, Qt::Key_Home);
    }
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString savedPath = m_dir.filePath(QStringLiteral("kinds%1.docx").arg(++m_files));
    QVERIFY(editor.saveAs(savedPath));
    const Parts saved = unpack(savedPath);
    const QByteArray after = saved.value(QStringLiteral("word/document.xml"));

    // Shows that the typing reached the paragraph the row is about: index 1 when typed into,
    // otherwise 0. If the caret had gone elsewhere, the comparisons after this would hold without
    // testing the intended case.
    QVERIFY2(paragraphOfBody(after, typedInto ? 1 : 0).contains(QLatin1String("Typed ")), after.constData());
    // Holds for both kinds of row, as the named elements must be the same whether or not words
    // were typed beside them. The comparison of the entire paragraph that follows is stricter and
    // is limited to rows where the writer puts back the paragraph as read.
    QCOMPARE(elementsOfParagraph(after, 1, kept), read);
    if (!typedInto && whole) {
        const QString was = paragraphOfBody(before, 1);
        const QString now = paragraphOfBody(after, 1);
        QVERIFY2(now == was, qPrintable(QStringLiteral("was\n%1\nsaved\n%2").arg(was, now)));
    }
    QVERIFY2(DocxWriterCheck::checkPackage(saved).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(saved).join(QStringLiteral("; "))));
}

// A page background tiled with a picture (w:background holding a v:fill
// that relates the picture) keeps the fill, its relationship and the
// picture's part through a save.
void TestDocxKeptMarkup::pageBackgroundKeepsItsPicture()
{
    const QByteArray background =
        "<w:background w:color=\"FFF2CC\"><v:background id=\"_x0000_s1025\" o:bwmode=\"white\" "
        "o:targetscreensize=\"1024,768\"><v:fill r:id=\"rId7\" o:title=\"paper\" recolor=\"t\" type=\"tile\"/>"
        "</v:background></w:background>";
    const QByteArray tile = pngBytes(Qt::darkYellow);
    // Uses a fixture that takes extra parts and relationships, so the tile is related from the
    // main part as rId7. The background is not yet in the document at this point; it is added to
    // the unpacked part below.
    const QString path = writeFixture(m_dir.filePath(QStringLiteral("background.docx")), p("First."),
                                      {{QStringLiteral("word/media/tile.png"), tile}},
                                      {relationship("rId7", "image", "media/tile.png")});
    // The background stands before the body.
    Parts parts = unpack(path);
    QByteArray document = parts.value(QStringLiteral("word/document.xml"));
    // In WordprocessingML the background is a child of the root and comes before the body, so it
    // cannot be passed in as body content. The unpacked part is edited as text and the package
    // zipped again under another name.
    document.replace("<w:body>", background + "<w:body>");
    parts.insert(QStringLiteral("word/document.xml"), document);
    const QString source = m_dir.filePath(QStringLiteral("background-source.docx"));
    QVERIFY(zipParts(parts, source));

    const Parts after = typedAndSaved(source);
    const QByteArray saved = after.value(QStringLiteral("word/document.xml"));
    QVERIFY(saved.contains("Typed First."));
    // Compares the saved element with the one in the edited source, v:background and v:fill
    // included, since the canonical form takes in the content. The r:id within it is thus checked
    // here, and the following check confirms that the id still leads to the tile.
    QCOMPARE(elementsNamed(saved, u"background"), elementsNamed(document, u"background"));
    const QString relsPart = QStringLiteral("word/_rels/document.xml.rels");
    QCOMPARE(idsByRelationship(after.value(relsPart)).value(QStringLiteral("image media/tile.png")),
             QStringLiteral("rId7"));
    QCOMPARE(after.value(QStringLiteral("word/media/tile.png")), tile);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
}

// Parts the model does not hold stay in the package with their bytes: a
// picture the body reaches by a target from the package's root, and a part
// nothing relates.
void TestDocxKeptMarkup::partsOutsideTheModelStay_data()
{
    QTest::addColumn<QString>("name");          // the part in the package
    QTest::addColumn<QByteArray>("target");     // the main part's relationship to it; empty for none
    QTest::addColumn<QByteArray>("contentType"); // its Override; empty for its extension's Default

    // The target begins with a slash, so it counts from the package's root and not from the folder
    // word. No Override is given because the fixture already has a Default for png.
    QTest::newRow("picture by a target from the root")
        << QStringLiteral("media/image.png") << QByteArray("/media/image.png") << QByteArray();
    QTest::newRow("part nothing relates")
        << QStringLiteral("custom/notes.dat") << QByteArray() << QByteArray("application/octet-stream");
    QTest::newRow("markup part nothing relates")
        << QStringLiteral("extra/data.xml") << QByteArray() << QByteArray("application/vnd.example.data+xml");
}

void TestDocxKeptMarkup::partsOutsideTheModelStay()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, contentType);
    // The content follows the name's extension, so that a picture is a real picture and markup is
    // well-formed. The bytes for other parts include a zero, and so the length is given: built
    // from the pointer alone, the array would end at that zero.
    const QByteArray bytes = name.endsWith(QLatin1String(".png"))   ? pngBytes(Qt::magenta)
                             : name.endsWith(QLatin1String(".xml")) ? QByteArray("<data><item n=\"1\"/></data>")
                                                                    : QByteArray("\x01\x02kept bytes\x00\xff", 15);
    QList<QByteArray> documentRels{relationship("rId1", "styles", "styles.xml")};
    QByteArray body = p("First.");
    // With a target, the body also gets a picture that names the relationship, so the part is in
    // use. Without one, the part lies in the package with no relationship leading to it.
    if (!target.isEmpty()) {
        documentRels << relationship("rId12", "image", target);
        body += "<w:p><w:r>" + inlinePicture("rId12") + "</w:r></w:p>";
    }
    Parts parts = unpack(fixture(body, documentRels));
    parts.insert(name, bytes);
    if (!contentType.isEmpty()) {
        // A reference into the map, so the replacement changes the stored part directly. The
        // Override goes in right before the closing tag, as the last entry of the list.
        QByteArray &types = parts[QStringLiteral("[Content_Types].xml")];
        types.replace("</Types>", "<Override PartName=\"/" + name.toUtf8() + "\" ContentType=\"" + contentType
                                      + "\"/></Types>");
    }
    const QString source = m_dir.filePath(QStringLiteral("outside%1.docx").arg(++m_files));
    QVERIFY(zipParts(parts, source));

    const Parts after = typedAndSaved(source);
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed First."));
    // The two cases allow different things. A part nothing relates can be found by its name alone,
    // so name, bytes and Override must stay. A related picture may be written under another
    // target, so its relationship is followed and the bytes at its end are compared.
    if (target.isEmpty()) {
        QCOMPARE(after.value(name), bytes);
        if (!contentType.isEmpty())
            QVERIFY2(after.value(QStringLiteral("[Content_Types].xml"))
                         .contains("<Override PartName=\"/" + name.toUtf8() + "\" ContentType=\"" + contentType + "\"/>"),
                     after.value(QStringLiteral("[Content_Types].xml")).constData());
    } else {
        // The picture's relationship still leads to the same bytes.
        const QString relTarget = [&] {
            // Finds the entry by its id, since the target may have been written differently. An
            // empty string means the id is gone, which the check after this reports before the
            // target is resolved.
            QXmlStreamReader reader(after.value(QStringLiteral("word/_rels/document.xml.rels")));
            while (!reader.atEnd() && !reader.hasError()) {
                if (reader.readNext() == QXmlStreamReader::StartElement
                    && reader.attributes().value(QLatin1String("Id")) == u"rId12")
                    return reader.attributes().value(QLatin1String("Target")).toString();
            }
            return QString();
        }();
        QVERIFY(!relTarget.isEmpty());
        // Resolves the target as a package does: from the root when it begins with a slash,
        // otherwise from the folder of the main part. "/media/image.png" gives "media/image.png",
        // and "../media/image.png" gives "word/../media/image.png", which cleanPath turns into the
        // same name.
        const QString resolved = relTarget.startsWith(QLatin1Char('/')) ? relTarget.mid(1)
                                                                        : QStringLiteral("word/") + relTarget;
        QCOMPARE(after.value(QDir::cleanPath(resolved)), bytes);
        QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("r:embed=\"rId12\""));
    }
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
}

// A save that relates one more thing (a link the user inserted) writes each
// relationship the file had in the file's own words: its attributes in
// their order, a target named from the package root.
void TestDocxKeptMarkup::relationshipsKeepTheirWordsBesideANewOne()
{
    // Written out by hand because relationship() would give each entry the same attribute order.
    // The three differ in that order, in a space before the closing slash and in whether the
    // target begins at the root, and these are the details a rebuilt entry would lose.
    const QList<QByteArray> documentRels{
        "<Relationship Type=\"" + kRels + "styles\" Target=\"/word/styles.xml\" Id=\"rId1\" />",
        "<Relationship Target=\"/word/settings.xml\" Id=\"rId2\" Type=\"" + kRels + "settings\"/>",
        "<Relationship Id=\"rId3\" Target=\"numbering.xml\" Type=\"" + kRels + "numbering\"/>"};
    const QString source = fixture(p("First."), documentRels);
    Editor editor(source);
    QVERIFY(editor.opened);
    // The caret goes to the end of the document, and a link is inserted after some typed words.
    // Its address is not yet in the relationships part, so the save has to add an entry beside the
    // three.
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" See "));
    editor.vm.insertLink(QStringLiteral("the site"), QStringLiteral("https://example.org/"));
    const QString savedPath = m_dir.filePath(QStringLiteral("rels%1.docx").arg(++m_files));
    QVERIFY(editor.saveAs(savedPath));
    const Parts after = unpack(savedPath);
    const QByteArray rels = after.value(QStringLiteral("word/_rels/document.xml.rels"));
    // The new address has to be there first: it proves that the part was changed and not copied.
    // After that each of the three source entries is looked for as exact text, so a different
    // order of attributes or a shortened target fails.
    QVERIFY2(rels.contains("https://example.org/"), rels.constData());
    for (const QByteArray &relationship : documentRels)
        QVERIFY2(rels.contains(relationship), rels.constData());
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
}

// A document of two bodies: an unedited save writes its main part as read,
// an edited one writes every body's content (in one body) with each
// section's properties.
void TestDocxKeptMarkup::severalBodiesAreWrittenBack_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("unedited") << false;
    QTest::newRow("typed into") << true;
}

void TestDocxKeptMarkup::severalBodiesAreWrittenBack()
{
    QFETCH(bool, typed);
    // fixture() puts its argument inside one body, so the text closes that body and opens a second
    // one in the middle. The last section's properties are then followed by the closing tag the
    // fixture supplies. The page sizes are each other's turned round, which tells the sections
    // apart.
    const QString source = fixture(
        p("One.") + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body><w:body>" + p("Two.")
            + "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/></w:sectPr>",
        {relationship("rId1", "styles", "styles.xml")});
    const QByteArray before = unpack(source).value(QStringLiteral("word/document.xml"));
    Editor editor(source);
    QVERIFY(editor.opened);
    if (typed) {
        pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
        typeText(editor.view.canvas, QStringLiteral("Typed "));
    }
    const QString savedPath = m_dir.filePath(QStringLiteral("bodies%1.docx").arg(++m_files));
    QVERIFY(editor.saveAs(savedPath));
    const Parts after = unpack(savedPath);
    // Byte for byte, and for the unedited row alone, since an edit allows the bodies to be joined.
    // The checks after this hold for both rows because they go by the document as read back and
    // not by its markup.
    if (!typed)
        QCOMPARE(after.value(QStringLiteral("word/document.xml")), before);
    brixo::Docx::BxDocxParser parser;
    const std::optional<brixo::Doc::BxDocument> reopened = parser.open(savedPath);
    QVERIFY(reopened);
    // Joining the bodies must not join the sections. Each keeps its own paragraph and orientation,
    // 0 for the upright page and 1 for the one marked landscape, so properties that moved from one
    // section to the other would be seen.
    QCOMPARE(reopened->sectionCount(), 2);
    QCOMPARE(paragraphAt(*reopened, 0, 0)->plainText(), typed ? QStringLiteral("Typed One.") : QStringLiteral("One."));
    QCOMPARE(paragraphAt(*reopened, 0, 1)->plainText(), QStringLiteral("Two."));
    QCOMPARE(reopened->section(0)->pageSetup.orientation, 0);
    QCOMPARE(reopened->section(1)->pageSetup.orientation, 1);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
}

// Two sections that end one right after the other (a paragraph closing a
// section, then an empty one closing the next, which has columns of its
// own) stay two sections, with the properties each had.
void TestDocxKeptMarkup::sectionBreaksInARowStayApart_data()
{
    QTest::addColumn<QByteArray>("second"); // the w:type of the second section, if any

    // Without a w:type a section begins on a new page, which is the format's default, so the
    // second row passes an empty text. Both rows matter, because a section that starts on the same
    // page could more easily be merged with its neighbour.
    QTest::newRow("continuous") << QByteArray("<w:type w:val=\"continuous\"/>");
    QTest::newRow("next page") << QByteArray();
}

void TestDocxKeptMarkup::sectionBreaksInARowStayApart()
{
    QFETCH(QByteArray, second);
    const QByteArray margins = "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                               "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>";
    // Gives four paragraphs and three sections. Paragraph 1 closes the first section, and
    // paragraph 2, which has no words, closes the second with its two columns. The properties at
    // the body's end belong to the third. Were the empty paragraph dropped, its section would go
    // with it.
    const QByteArray body =
        p("First.") + "<w:p><w:pPr><w:sectPr>" + margins + "</w:sectPr></w:pPr><w:r><w:t>Ends one.</w:t></w:r></w:p>"
        + "<w:p><w:pPr><w:sectPr>" + second + margins + "<w:cols w:num=\"2\" w:space=\"720\"/></w:sectPr></w:pPr></w:p>"
        + p("Last.") + "<w:sectPr><w:type w:val=\"continuous\"/>" + margins + "</w:sectPr>";
    const QString source = fixture(body, {relationship("rId1", "styles", "styles.xml")});
    const QByteArray before = unpack(source).value(QStringLiteral("word/document.xml"));
    const Parts after = typedAndSaved(source);
    const QByteArray saved = after.value(QStringLiteral("word/document.xml"));
    QVERIFY(saved.contains("Typed First."));
    // Lists the three w:sectPr in document order, so a missing one, an extra one or two that
    // changed places makes the lists differ, as does any change within one.
    QCOMPARE(elementsNamed(saved, u"sectPr"), elementsNamed(before, u"sectPr"));
    // Paragraph 0 is left out because it was typed into; 1 to 3 have to be as read.
    // paragraphOfBody keeps the properties, so this also shows that each section's end is still
    // held by the paragraph that held it.
    for (int i = 1; i < 4; ++i)
        QCOMPARE(paragraphOfBody(saved, i), paragraphOfBody(before, i));
}

// Supplies main(), which creates the application object the canvas needs and runs the private
// slots. The class with Q_OBJECT is declared in this source file, so its generated code has to be
// included after it, or linking fails.
QTEST_MAIN(TestDocxKeptMarkup)
#include "tst_docxkeptmarkup.moc"
