// An edited HWPX save keeps what the package held beyond the edit: the page
// background picture, parts the model does not hold with their manifest
// entries, embedded objects, tables with what they were read with and a valid
// grid, and package details (the modified date and the preview text). Each
// case reads a small package of our own making, edits the model, saves and
// looks at the parts.

#include "bxcorpus.h"
#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxcommentrange.h"
#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxpagesetup.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxsourcespan.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "hwpxpackagecheck.h"
#include "package/bxzip.h"
#include "bxcanonicalxml.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace brixo::Hwpx;

namespace {

// Root elements built in this file carry these four declarations. Fragments cut out of a part, or
// never in one, are wrapped in a root with them before they are read: QXmlStreamReader checks
// prefixes, so an undeclared hp: or hc: would end the reading with an error and the element walks
// below would return too little. A fixture that uses another prefix has to declare it itself.
const QByteArray Namespaces =
    "xmlns:hh=\"http://www.hancom.co.kr/hwpml/2011/head\" "
    "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\" "
    "xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
    "xmlns:hs=\"http://www.hancom.co.kr/hwpml/2011/section\"";

// The head part: one character and paragraph property, one style, and the
// border fills given (id 1, plain, always first).
QByteArray headerXml(const QByteArray &moreBorderFills = {})
{
    // The extra border fills go right after id 1, in the same list, so they have to be whole
    // hh:borderFill elements with ids from 2 on. Two tests rewrite this text by literal search:
    // one swaps the hh:font element for one with type information, and the tracked change rows
    // insert their lists before the closing refList tag. Changing either spelling here means
    // changing it there too.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><hh:head " + Namespaces
           + " version=\"1.4\" secCnt=\"1\"><hh:refList>"
             "<hh:fontfaces itemCnt=\"1\"><hh:fontface lang=\"HANGUL\" fontCnt=\"1\">"
             "<hh:font id=\"0\" face=\"함초롬바탕\" type=\"TTF\" isEmbedded=\"0\"/></hh:fontface></hh:fontfaces>"
             "<hh:borderFills itemCnt=\"2\"><hh:borderFill id=\"1\" threeD=\"0\" shadow=\"0\" "
             "centerLine=\"NONE\" breakCellSeparateLine=\"0\">"
             "<hh:leftBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
             "<hh:rightBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
             "<hh:topBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
             "<hh:bottomBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/></hh:borderFill>"
           + moreBorderFills
           + "</hh:borderFills>"
             "<hh:charProperties itemCnt=\"1\"><hh:charPr id=\"0\" height=\"1000\" textColor=\"#000000\" "
             "shadeColor=\"none\" useFontSpace=\"0\" useKerning=\"0\" symMark=\"NONE\" borderFillIDRef=\"1\">"
             "<hh:fontRef hangul=\"0\" latin=\"0\" hanja=\"0\" japanese=\"0\" other=\"0\" symbol=\"0\" user=\"0\"/>"
             "</hh:charPr></hh:charProperties>"
             "<hh:paraProperties itemCnt=\"1\"><hh:paraPr id=\"0\"><hh:align horizontal=\"LEFT\" "
             "vertical=\"BASELINE\"/></hh:paraPr></hh:paraProperties>"
             "<hh:styles itemCnt=\"1\"><hh:style id=\"0\" type=\"PARA\" name=\"바탕글\" engName=\"Normal\" "
             "paraPrIDRef=\"0\" charPrIDRef=\"0\" nextStyleIDRef=\"0\" langID=\"1042\"/></hh:styles>"
             "</hh:refList></hh:head>";
}

// The section properties with the page border fill of type BOTH given.
QByteArray secPr(int pageFillId)
{
    // The three fills are collected first and spliced in after the page size. With a pageFillId of
    // 2 the references come out as 2, 1, 1, in the order BOTH, EVEN, ODD, and
    // untouchedPageFillKeepsItsBorderFill expects that very list after a save.
    QByteArray fills;
    for (const char *type : {"BOTH", "EVEN", "ODD"}) {
        // The type is compared with qstrcmp because it is a plain char pointer: an equality sign
        // would compare addresses, not letters. BOTH alone takes the fill asked for; EVEN and ODD
        // stay on the plain border fill 1, so a test can tell which of the three a save has
        // touched.
        fills += "<hp:pageBorderFill type=\"" + QByteArray(type) + "\" borderFillIDRef=\""
                 + QByteArray::number(qstrcmp(type, "BOTH") == 0 ? pageFillId : 1)
                 + "\" textBorder=\"PAPER\" headerInside=\"0\" footerInside=\"0\" fillArea=\"PAPER\">"
                   "<hp:offset left=\"1417\" right=\"1417\" top=\"1417\" bottom=\"1417\"/></hp:pageBorderFill>";
    }
    // Lengths are in units of a hundredth of a point, so the page of 59528 by 84188 is 595.28 by
    // 841.88 pt. The order of the margin attributes matters: pageMarginsKeepTheirOrderAndGutter
    // compares the whole element as text, and it replaces the gutter="0" written here to give the
    // page a gutter.
    return "<hp:secPr id=\"\" textDirection=\"HORIZONTAL\" spaceColumns=\"1134\" tabStop=\"8000\">"
           "<hp:pagePr landscape=\"WIDELY\" width=\"59528\" height=\"84188\" gutterType=\"LEFT_ONLY\">"
           "<hp:margin header=\"4252\" footer=\"4252\" gutter=\"0\" left=\"8504\" right=\"8504\" "
           "top=\"5668\" bottom=\"4252\"/></hp:pagePr>"
           + fills + "</hp:secPr>";
}

// Wraps ready-made run content in one run of one paragraph. The content is markup and is put in as
// it stands, so words have to be escaped by the caller. The paragraph has no line segments; tests
// about those use keptParagraph or write their own. Id 1 is taken by the first paragraph of
// sectionXml, so body paragraphs are given 2 and up.
QByteArray paragraph(const QByteArray &runContent, int id = 1)
{
    return "<hp:p id=\"" + QByteArray::number(id)
           + "\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
             "<hp:run charPrIDRef=\"0\">"
           + runContent + "</hp:run></hp:p>";
}

QByteArray sectionXml(const QByteArray &body, int pageFillId = 1)
{
    // The first paragraph holds the section properties and the word Title, and the body follows as
    // whole paragraphs. This order is what the tests rest on: typeAWord changes the first
    // paragraph that has a run, so Title becomes "Title edited" and whatever a test puts in the
    // body is left for the writer to keep as read.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><hs:sec " + Namespaces + ">"
           + paragraph(secPr(pageFillId) + "<hp:t>Title</hp:t>", 1) + body + "</hs:sec>";
}

// content.hpf naming the header, one section and the items given
// (id, href, media type).
QByteArray contentHpf(const QList<std::array<QByteArray, 3>> &items,
                      const QByteArray &metadata = {})
{
    // The extra metadata goes in after title and language, so a test can add entries such as a
    // creator or dates without writing the whole description. With no metadata the two fixed
    // elements remain. The string is markup and is not escaped.
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                     "<opf:package xmlns:opf=\"http://www.idpf.org/2007/opf/\" version=\"\" "
                     "unique-identifier=\"\" id=\"\"><opf:metadata><opf:title/>"
                     "<opf:language>ko</opf:language>"
                     + metadata
                     + "</opf:metadata><opf:manifest>"
                       "<opf:item id=\"header\" href=\"Contents/header.xml\" media-type=\"application/xml\"/>";
    // The items stand between the header and the section in the manifest. An item whose path
    // begins with BinData/ gets the embedding mark, spelled as the attribute is in these files;
    // other parts, such as a chart or the settings, do without it. No item given here is added to
    // the spine, which names the header and the section alone.
    for (const auto &item : items) {
        out += "<opf:item id=\"" + item[0] + "\" href=\"" + item[1] + "\" media-type=\"" + item[2]
               + "\"" + (item[1].startsWith("BinData/") ? " isEmbeded=\"1\"" : "") + "/>";
    }
    // Every package built through this helper has one section. Tests with more sections, or with
    // their own order of items, write their description themselves or pack with BxHwpxFixture.
    out += "<opf:item id=\"section0\" href=\"Contents/section0.xml\" media-type=\"application/xml\"/>"
           "</opf:manifest><opf:spine><opf:itemref idref=\"header\" linear=\"yes\"/>"
           "<opf:itemref idref=\"section0\" linear=\"yes\"/></opf:spine></opf:package>";
    return out;
}

// Packs the parts into an HWPX file below `dir` and returns its path.
QString packPackage(const QString &dir, const QHash<QString, QByteArray> &extraParts,
                    const QByteArray &header, const QByteArray &section, const QByteArray &hpf)
{
    // The parts are first written as plain files below this folder and then zipped. The folder
    // stays in place after the call, and entriesKeepTheArchiveOrder packs it a second time in an
    // order of its own, so its name is part of what that test relies on.
    const QString folder = dir + QStringLiteral("/source");
    // The copy starts from the extra parts, and the fixed ones are inserted over it. An extra part
    // that bears the name of a fixed one, Contents/header.xml for example, would therefore be
    // replaced by the argument given for it.
    QHash<QString, QByteArray> parts = extraParts;
    parts.insert(QStringLiteral("mimetype"), "application/hwp+zip");
    parts.insert(QStringLiteral("version.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><hv:HCFVersion "
                 "xmlns:hv=\"http://www.hancom.co.kr/hwpml/2011/version\" tagetApplication=\"WORDPROCESSOR\" "
                 "major=\"5\" minor=\"1\" micro=\"1\" buildNumber=\"0\" os=\"1\" xmlVersion=\"1.4\" "
                 "application=\"Hancom Office Hangul\"/>");
    parts.insert(QStringLiteral("Contents/header.xml"), header);
    parts.insert(QStringLiteral("Contents/section0.xml"), section);
    parts.insert(QStringLiteral("Contents/content.hpf"), hpf);
    // The hash gives its parts in no set order, which does not matter for writing files. The
    // folder of each part is made first, since QFile does not create folders: BinData/image1.png
    // needs BinData to be there. The file object closes at the end of each turn, so its content is
    // on disk before the zip is made.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        const QString path = folder + u'/' + it.key();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A file that cannot be opened or is written short gives an empty path back, the same
        // answer as a zip that could not be made. Callers check for the empty path before they go
        // on.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return {};
    }
    // The package lies beside the source folder and not in it, so it cannot be packed into itself.
    const QString path = dir + QStringLiteral("/source.hwpx");
    return createZip(folder, path) ? path : QString();
}

// Reads a package with a parser that lives for this call only. The result is empty when the file
// does not open, and the parser's message goes with the parser; a test that wants to print
// lastError has to keep a parser of its own.
std::optional<BxDocument> openPackage(const QString &path)
{
    BxHwpxParser parser;
    return parser.open(path);
}

// A note control as Hancom writes one: its list of one paragraph (of the
// id given) that opens with the note's number, then `words`.
QByteArray noteControl(const QByteArray &kind, const QByteArray &type, int paragraphId, int instId,
                       const QByteArray &words)
{
    // The kind names the element at both ends, so footNote and endNote share one shape, and the
    // type goes to the number inside. The words follow that number in the same run, which is why
    // callers start them with a space. The paragraph id and the instId are arguments so that two
    // notes in one paragraph can be told apart.
    return "<hp:ctrl><hp:" + kind + " number=\"1\" suffixChar=\"41\" instId=\"" + QByteArray::number(instId)
           + "\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" "
             "linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" "
             "hasNumRef=\"0\"><hp:p id=\""
           + QByteArray::number(paragraphId)
           + "\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
             "<hp:run charPrIDRef=\"0\"><hp:ctrl><hp:autoNum num=\"1\" numType=\""
           + type + "\"><hp:autoNumFormat type=\"DIGIT\" userChar=\"\" prefixChar=\"\" suffixChar=\")\" "
                    "supscript=\"0\"/></hp:autoNum></hp:ctrl><hp:t>" + words
           + "</hp:t></hp:run></hp:p></hp:subList></hp:" + kind + "></hp:ctrl>";
}

// The user's edit: a word added to the first paragraph of the body.
void typeAWord(BxDocument &document)
{
    // Finds the first paragraph of the section that has a run and lengthens its last run. Tables,
    // shapes and paragraphs without runs are passed over: with the fixture of
    // tableParagraphKeepsItsRun, whose first paragraph holds a table and no words, the text lands
    // in "After". A document with no section is only marked as modified.
    BxSection *section = document.section(0);
    for (int i = 0; section && i < section->blockCount(); ++i) {
        if (section->blockAt(i)->type() != BxBlockType::Paragraph)
            continue;
        auto *p = static_cast<BxParagraph *>(section->blockAt(i));
        if (!p->runs.isEmpty()) {
            // The word goes to the end of the last run, so it takes that run's character format
            // and no run is added. Tests look for " edited" in the saved section to be certain
            // that the save was one of a changed document and not a plain copy.
            p->runs.last().text += QStringLiteral(" edited");
            break;
        }
    }
    // The text above is changed straight in the model's run, so the document is told by hand that
    // it was modified. Tests that edit the model themselves set the same flag before they save.
    document.setModified(true);
}

// Writes the document, checks the package and gives back its parts by name. Each way of failing
// logs its reason and returns an empty hash, so a test that checks for an empty result stops there
// instead of comparing empty parts further down.
QHash<QString, QByteArray> saveAndUnpack(const BxDocument &document, const QString &path)
{
    BxHwpxWriter writer;
    if (!writer.write(document, path)) {
        qWarning() << writer.lastError();
        return {};
    }
    // Each save made through this helper is also put through the package check, whatever the test
    // itself is about. A save whose parts look right one by one but whose package has a problem is
    // thus reported as a failed save.
    const QStringList problems = HwpxTest::checkHwpxPackage(path);
    if (!problems.isEmpty()) {
        qWarning() << problems;
        return {};
    }
    QHash<QString, QByteArray> parts;
    extractZipToMemory(path, &parts);
    return parts;
}

// The package at path with a word typed, saved to saved and unpacked;
// empty when it does not open or does not save.
QHash<QString, QByteArray> typedAndSaved(const QString &path, const QString &saved)
{
    // The common round for tests whose subject is left alone: open, change the first words, save,
    // unpack. A package that does not open gives an empty hash as well, so one check in the caller
    // covers both ends.
    std::optional<BxDocument> document = openPackage(path);
    if (!document) {
        qWarning() << "cannot open" << path;
        return {};
    }
    typeAWord(*document);
    return saveAndUnpack(*document, saved);
}

// Every start element of the given name, as its attributes.
QList<QXmlStreamAttributes> elements(const QByteArray &xml, const QString &name)
{
    // Names are compared with their prefix as written, so the writer has to use the same prefixes
    // as the source. The loop ends at the end of the text or at the first error, as atEnd is true
    // for both; broken markup gives the elements found up to there, and the tests count what they
    // get.
    QList<QXmlStreamAttributes> found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == name)
            found.append(reader.attributes());
    }
    return found;
}

// The manifest items of content.hpf: id to (href, media type).
QHash<QString, QPair<QString, QString>> manifestItems(const QByteArray &hpf)
{
    // The items are keyed by id, so a second item with the same id replaces the first.
    // partsTheModelDoesNotHoldAreCarried makes use of that: it compares the number of items in the
    // text with the size of this hash, and a double entry makes the two differ.
    QHash<QString, QPair<QString, QString>> items;
    for (const QXmlStreamAttributes &a : elements(hpf, QStringLiteral("opf:item")))
        items.insert(a.value(QStringLiteral("id")).toString(),
                     {a.value(QStringLiteral("href")).toString(),
                      a.value(QStringLiteral("media-type")).toString()});
    return items;
}

// The hh:borderFill element of the given id, whole.
QByteArray borderFillElement(const QByteArray &header, const QString &id)
{
    // The element is cut out of the text rather than rebuilt from a reader, so its attributes keep
    // the order and spelling in which they were written and tests can look for pieces such as
    // faceColor="#1F2A44". The lazy match ends at the first closing tag, and the option lets it
    // run over line ends. An id that is not there gives an empty result.
    const QRegularExpression pattern(QStringLiteral("<hh:borderFill\\b[^>]*\\bid=\"%1\".*?</hh:borderFill>").arg(id),
                                     QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(QString::fromUtf8(header)).captured(0).toUtf8();
}

} // namespace

// Declared here because containerMembersKeepWhatTheyWereRead calls it above its definition. The
// declaration stands outside the unnamed namespace, as the definition does; inside it, it would
// name a second function that has no body.
QStringList elementTree(const QByteArray &xml, const QString &name);

// Qt Test runs the private slots in the order they are declared, and runs a slot once per row of
// the _data slot that bears its name. Each test makes its own temporary folder and its own
// document, so the tests do not depend on the order, and one can be run alone by name.
class TestHwpxSaveKeeps : public QObject
{
    Q_OBJECT

private slots:
    void pageBackgroundPictureIsKept();
    void untouchedPageFillKeepsItsBorderFill_data();
    void untouchedPageFillKeepsItsBorderFill();
    void partsTheModelDoesNotHoldAreCarried();
    void embeddedObjectKeepsItsData();
    void previewTextHoldsTheTableText_data();
    void previewTextHoldsTheTableText();
    void previewTextBracketsTheTextOfObjects();
    void previewTextIsAsHancomWroteIt_data();
    void previewTextIsAsHancomWroteIt();
    void packageDescriptionStaysAsRead();
    void editedSaveStampsTheModifiedDate();
    void shortTableRowsAreWrittenAsAFullGrid();
    void containerMembersKeepWhatTheyWereRead();
    void shapePictureFillIsKept();
    void untouchedEquationIsWrittenAsRead();
    void untouchedTableIsWrittenAsRead_data();
    void untouchedTableIsWrittenAsRead();
    void editedTableKeepsItsOtherCells();
    void tableParagraphKeepsItsRun();
    void copiedTableDoesNotShareItsId();
    void shortRowOfAFileKeepsItsCells();
    void readObjectIsWrittenAsRead_data();
    void readObjectIsWrittenAsRead();
    void textArtWordsAreItsTextAttribute_data();
    void textArtWordsAreItsTextAttribute();
    void objectParagraphKeepsItsStyle_data();
    void objectParagraphKeepsItsStyle();
    void textIsWrittenAsHancomWroteIt_data();
    void textIsWrittenAsHancomWroteIt();
    void sectionOnOneLineStaysOnOneLine_data();
    void sectionOnOneLineStaysOnOneLine();
    void sectionChangeReachesTheParagraphHoldingIt_data();
    void sectionChangeReachesTheParagraphHoldingIt();
    void sectionKeepsItsLayout_data();
    void sectionKeepsItsLayout();
    void editedSaveKeepsWhatWasRead_data();
    void editedSaveKeepsWhatWasRead();
    void objectCaptionStaysWithItsObject_data();
    void objectCaptionStaysWithItsObject();
    void shapeInATextBoxStaysInIt_data();
    void shapeInATextBoxStaysInIt();
    void floatingShapeStaysAmongItsWords_data();
    void floatingShapeStaysAmongItsWords();
    void controlsAndChangeIdsStayAsRead_data();
    void controlsAndChangeIdsStayAsRead();
    void entriesKeepTheArchiveOrder();
    void untouchedFieldParagraphIsWrittenAsRead();
    void pageMarginsKeepTheirOrderAndGutter_data();
    void pageMarginsKeepTheirOrderAndGutter();
    void regeneratedPartsOpenAndEndAsRead();
    void untouchedSectionsAreWrittenAsRead();
    void commentsPartStaysAsReadWhileItsCommentsDo_data();
    void commentsPartStaysAsReadWhileItsCommentsDo();
    void untouchedNoteParagraphIsWrittenAsRead();
    void editedHeaderLeavesItsParagraphAsRead_data();
    void editedHeaderLeavesItsParagraphAsRead();
    void editedNoteOrBoxLeavesItsParagraphAsRead_data();
    void editedNoteOrBoxLeavesItsParagraphAsRead();
};

// A dark page with a picture brush (Hancom writes the page background so):
// read into the page setup, written back as a border fill that names the
// picture, and read again the same.
void TestHwpxSaveKeeps::pageBackgroundPictureIsKept()
{
    // The test follows the picture through four stages: package, page setup, saved package, page
    // setup again. The bytes are compared at the stages where the picture is at hand, so a save
    // that encodes the picture anew would fail even if it looked the same.
    QTemporaryDir dir;
    const QByteArray picture = pngBytes(QColor(20, 30, 60));
    // The brush holds a colour as well as a picture, and both are checked. Its id is 2, which
    // sectionXml is told below to name as the page's fill.
    const QByteArray pictureFill =
        "<hh:borderFill id=\"2\" threeD=\"0\" shadow=\"0\" centerLine=\"NONE\" breakCellSeparateLine=\"0\">"
        "<hh:leftBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
        "<hh:rightBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
        "<hh:topBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
        "<hh:bottomBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
        "<hc:fillBrush><hc:winBrush faceColor=\"#1F2A44\" hatchColor=\"#000000\" alpha=\"0\"/>"
        "<hc:imgBrush mode=\"TOTAL\"><hc:img binaryItemIDRef=\"image1\" bright=\"0\" contrast=\"0\" "
        "effect=\"REAL_PIC\" alpha=\"0\"/></hc:imgBrush></hc:fillBrush></hh:borderFill>";
    const QString path = packPackage(
        dir.path(), {{QStringLiteral("BinData/image1.png"), picture}}, headerXml(pictureFill),
        sectionXml({}, 2), contentHpf({{"image1", "BinData/image1.png", "image/png"}}));
    QVERIFY(!path.isEmpty());

    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    // This is a reference into the open document, not a copy. It is used again at the end to
    // compare with the reopened file, which holds only because the edit in between changes words
    // and leaves the page setup alone.
    const BxPageSetup &read = document->section(0)->pageSetup;
    // The page setup keeps the picture as a data URL, so it is turned back into bytes before it is
    // compared with the file's.
    QCOMPARE(watermarkPictureFromDataUrl(read.pageImage).data, picture);
    QCOMPARE(read.pageImageMode, QStringLiteral("TOTAL"));
    QCOMPARE(read.pageColor, QColor(QStringLiteral("#1f2a44")));

    typeAWord(*document);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    // The section's page fill of type BOTH names a border fill with the
    // picture brush, whose picture is an item of the package.
    QString fillId;
    // The fill is looked up by the id the section names, since a writer may number its border
    // fills differently. If no fill of type BOTH is found, the id stays empty, no border fill
    // matches it and the check on the brush fails.
    for (const QXmlStreamAttributes &a :
         elements(parts.value(QStringLiteral("Contents/section0.xml")), QStringLiteral("hp:pageBorderFill"))) {
        if (a.value(QStringLiteral("type")) == u"BOTH")
            fillId = a.value(QStringLiteral("borderFillIDRef")).toString();
    }
    const QByteArray fill = borderFillElement(parts.value(QStringLiteral("Contents/header.xml")), fillId);
    QVERIFY2(fill.contains("<hc:imgBrush mode=\"TOTAL\">"), fill.constData());
    QVERIFY2(fill.contains("faceColor=\"#1F2A44\""), fill.constData());
    // The cut-out border fill has no declarations of its own, so it is put into a root that
    // declares its prefixes before its hc:img is read.
    const QList<QXmlStreamAttributes> images =
        elements("<r " + Namespaces + ">" + fill + "</r>", QStringLiteral("hc:img"));
    QCOMPARE(images.size(), 1);
    // The chain goes from the brush to the item id, from the id to the manifest, and from there to
    // the path of the part. Checking the last link alone would not show a brush that names an item
    // the manifest does not list.
    const QString item = images.first().value(QStringLiteral("binaryItemIDRef")).toString();
    const auto manifest = manifestItems(parts.value(QStringLiteral("Contents/content.hpf")));
    QVERIFY2(manifest.contains(item), qPrintable(item));
    QCOMPARE(parts.value(manifest.value(item).first), picture);

    std::optional<BxDocument> reopened = openPackage(dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(reopened);
    // The picture is compared as its data URL, so its media type has to come back along with its
    // bytes.
    QCOMPARE(reopened->section(0)->pageSetup.pageImage, read.pageImage);
    QCOMPARE(reopened->section(0)->pageSetup.pageImageMode, QStringLiteral("TOTAL"));
}

void TestHwpxSaveKeeps::untouchedPageFillKeepsItsBorderFill_data()
{
    // Hancom writes every border fill with its slash, back slash and
    // diagonal, as below; the page's fill is border fill 2.
    const QByteArray head = "<hh:borderFill id=\"2\" threeD=\"0\" shadow=\"0\" centerLine=\"NONE\" "
                            "breakCellSeparateLine=\"0\"><hh:slash type=\"NONE\" Crooked=\"0\" isCounter=\"0\"/>"
                            "<hh:backSlash type=\"NONE\" Crooked=\"0\" isCounter=\"0\"/>"
                            "<hh:leftBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
                            "<hh:rightBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
                            "<hh:topBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
                            "<hh:bottomBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
                            "<hh:diagonal type=\"SOLID\" width=\"0.1 mm\" color=\"#000000\"/>";
    // The same fill serves two rows: one that leaves the picture alone and one that replaces it.
    // The picture is needed as a part only where the fill names it, which the second column says.
    const QByteArray pictureFill =
        head + "<hc:fillBrush><hc:winBrush faceColor=\"#1F2A44\" hatchColor=\"#000000\" alpha=\"0\"/>"
               "<hc:imgBrush mode=\"TOTAL\"><hc:img binaryItemIDRef=\"image1\" bright=\"0\" contrast=\"0\" "
               "effect=\"REAL_PIC\" alpha=\"0\"/></hc:imgBrush></hc:fillBrush></hh:borderFill>";
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("pictureChanged");
    QTest::newRow("picture") << pictureFill << true << false;
    QTest::newRow("colour")
        << head + "<hc:fillBrush><hc:winBrush faceColor=\"#1F2A44\" hatchColor=\"#000000\" alpha=\"0\"/>"
                  "</hc:fillBrush></hh:borderFill>"
        << false << false;
    // The user gave the page another picture: the page shows it.
    QTest::newRow("picture changed") << pictureFill << true << true;
}

// An edited save leaves the page's fill as it was read: the section still
// names border fill 2, and the head gains no second copy of it.
void TestHwpxSaveKeeps::untouchedPageFillKeepsItsBorderFill()
{
    // The fill of the page is the subject, the typed word only makes the save one of an edited
    // document. The fill's slash, back slash and diagonal are things pageBackgroundPictureIsKept
    // leaves out, and they are there so that a fill rebuilt from colour and picture alone would
    // not equal the one read.
    QFETCH(QByteArray, fill);
    QFETCH(bool, picture);
    QFETCH(bool, pictureChanged);
    QTemporaryDir dir;
    const QByteArray png = pngBytes(QColor(20, 30, 60));
    const QByteArray otherPng = pngBytes(QColor(200, 30, 60));
    QHash<QString, QByteArray> extra;
    QList<std::array<QByteArray, 3>> items;
    // The part and its manifest item are added together, so the colour row gets a package with no
    // picture at all and the other rows one where the item and the part agree.
    if (picture) {
        extra.insert(QStringLiteral("BinData/image1.png"), png);
        items.append({"image1", "BinData/image1.png", "image/png"});
    }
    const QString path = packPackage(dir.path(), extra, headerXml(fill), sectionXml({}, 2), contentHpf(items));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    typeAWord(*document);
    // The page is given the new picture in the form the page setup keeps, a data URL with its
    // media type. It differs from the first picture in its colour, so the two files have different
    // bytes.
    if (pictureChanged)
        document->section(0)->pageSetup.pageImage = watermarkDataUrl(otherPng, QStringLiteral("image/png"));
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    // The references are collected in document order, all three of them. That catches a save that
    // keeps the fill for BOTH but points EVEN or ODD somewhere else.
    QStringList pageFills;
    for (const QXmlStreamAttributes &a :
         elements(parts.value(QStringLiteral("Contents/section0.xml")), QStringLiteral("hp:pageBorderFill")))
        pageFills.append(a.value(QStringLiteral("borderFillIDRef")).toString());
    const QByteArray header = parts.value(QStringLiteral("Contents/header.xml"));
    const auto manifest = manifestItems(parts.value(QStringLiteral("Contents/content.hpf")));
    // With a new picture nothing is said about which border fill id is used, since the old fill
    // can no longer stand as it was. The check goes by the names instead: first page fill, its
    // border fill, its image, the manifest, the bytes. The rows without a change go on below to
    // the exact ids.
    if (pictureChanged) {
        // Whichever border fill the page names paints the new picture.
        QCOMPARE(pageFills.size(), 3);
        const QList<QXmlStreamAttributes> images = elements(
            "<r " + Namespaces + ">" + borderFillElement(header, pageFills.first()) + "</r>", QStringLiteral("hc:img"));
        QCOMPARE(images.size(), 1);
        const QString item = images.first().value(QStringLiteral("binaryItemIDRef")).toString();
        QCOMPARE(parts.value(manifest.value(item).first), otherPng);
        return;
    }
    // secPr was called with 2, so the source has 2 for BOTH and 1 for the other two. The head had
    // two border fills, the plain one and the page's; a third would be a copy made for the page.
    QCOMPARE(pageFills, QStringList({"2", "1", "1"}));
    QCOMPARE(elements(header, QStringLiteral("hh:borderFill")).size(), 2);
    QVERIFY2(borderFillElement(header, QStringLiteral("2")).contains("faceColor=\"#1F2A44\""), header.constData());
    // Only rows with a picture have an image1 item. Its id is expected to stay as well as its
    // bytes, because the border fill kept as read goes on naming it.
    if (picture)
        QCOMPARE(parts.value(manifest.value(QStringLiteral("image1")).first), png);
}

// Parts a Hancom package may hold that the model does not (bibliography
// sources, a chart part) come through an edited save as they were, each
// still listed in the package manifest with its media type.
void TestHwpxSaveKeeps::partsTheModelDoesNotHoldAreCarried()
{
    // Three extra parts lie in folders of different kinds, one of them at the root of the package.
    // None is named by the section or the head, so nothing but the source package itself tells the
    // writer that they exist.
    QTemporaryDir dir;
    const QByteArray sources =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><b:Sources "
        "xmlns:b=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\">"
        "<b:Source><b:Tag>Kim2020</b:Tag><b:Title>책</b:Title></b:Source></b:Sources>";
    const QByteArray chart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><c:chartSpace "
                             "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"/>";
    const QString path = packPackage(
        dir.path(),
        {{QStringLiteral("Custom/bibliography.xml"), sources}, {QStringLiteral("Chart/chart1.xml"), chart},
         {QStringLiteral("settings.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ha:HWPApplicationSetting "
                                          "xmlns:ha=\"http://www.hancom.co.kr/hwpml/2011/app\"/>"}},
        headerXml(), sectionXml({}),
        contentHpf({{"bibliography", "Custom/bibliography.xml", "application/xml"},
                    {"Chart1", "Chart/chart1.xml", "application/xml"},
                    {"settings", "settings.xml", "application/xml"}}));
    QVERIFY(!path.isEmpty());
    const QHash<QString, QByteArray> parts = typedAndSaved(path, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    // The parts are compared byte for byte, Korean text in the bibliography included. Reading and
    // writing them anew would be enough to change their layout.
    QCOMPARE(parts.value(QStringLiteral("Custom/bibliography.xml")), sources);
    QCOMPARE(parts.value(QStringLiteral("Chart/chart1.xml")), chart);
    const auto manifest = manifestItems(parts.value(QStringLiteral("Contents/content.hpf")));
    // The manifest is checked by the ids the source gave, each with its path. A part that is
    // carried but listed under another id would fail here, as would one that is no longer listed.
    QCOMPARE(manifest.value(QStringLiteral("bibliography")),
             qMakePair(QStringLiteral("Custom/bibliography.xml"), QStringLiteral("application/xml")));
    QCOMPARE(manifest.value(QStringLiteral("Chart1")),
             qMakePair(QStringLiteral("Chart/chart1.xml"), QStringLiteral("application/xml")));
    QCOMPARE(manifest.value(QStringLiteral("settings")).first, QStringLiteral("settings.xml"));
    // Every item is listed once.
    const QList<QXmlStreamAttributes> items =
        elements(parts.value(QStringLiteral("Contents/content.hpf")), QStringLiteral("opf:item"));
    // The hash holds one entry for each id, the list one for each element. They are of equal size
    // only when no id is listed twice, for instance once by the writer and once from the source.
    QCOMPARE(items.size(), manifest.size());
}

// An OLE object (Hancom keeps a chart so) names its data in BinData: an
// edited save stores the same bytes as an item of the new package, named by
// the object and listed with the media type of an OLE part.
void TestHwpxSaveKeeps::embeddedObjectKeepsItsData()
{
    QTemporaryDir dir;
    // The data is 208 bytes: 8 from the hex text and 200 of one value. Nothing in the test reads
    // it as an object, it only has to come back the same.
    const QByteArray ole = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(200, '\x07');
    const QByteArray object =
        "<hp:ole id=\"5\" zOrder=\"0\" numberingType=\"PICTURE\" textWrap=\"SQUARE\" textFlow=\"BOTH_SIDES\" "
        "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"6\" objectType=\"EMBEDDED\" "
        "binaryItemIDRef=\"ole1\" hasMoniker=\"0\" drawAspect=\"CONTENT\" eqBaseLine=\"0\">"
        "<hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"14000\" height=\"8000\"/>"
        "<hp:curSz width=\"14000\" height=\"8000\"/><hc:extent x=\"14000\" y=\"8000\"/>"
        "<hp:sz width=\"14000\" widthRelTo=\"ABSOLUTE\" height=\"8000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
        "<hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
        "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
        "vertOffset=\"0\" horzOffset=\"0\"/></hp:ole>";
    const QString path = packPackage(dir.path(), {{QStringLiteral("BinData/ole1.ole"), ole}}, headerXml(),
                                     sectionXml(paragraph(object + "<hp:t>chart</hp:t>", 2)),
                                     contentHpf({{"ole1", "BinData/ole1.ole", "application/ole"}}));
    QVERIFY(!path.isEmpty());
    const QHash<QString, QByteArray> parts = typedAndSaved(path, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QList<QXmlStreamAttributes> objects =
        elements(parts.value(QStringLiteral("Contents/section0.xml")), QStringLiteral("hp:ole"));
    QCOMPARE(objects.size(), 1);
    // The item is taken from the saved object first and followed through the manifest to the
    // bytes, so the test says where a break lies. Only after that are the id and the path compared
    // with the source's.
    const QString item = objects.first().value(QStringLiteral("binaryItemIDRef")).toString();
    QVERIFY(!item.isEmpty());
    const auto manifest = manifestItems(parts.value(QStringLiteral("Contents/content.hpf")));
    QVERIFY2(manifest.contains(item), qPrintable(item));
    // The media type is checked by itself, since it is what tells a reader of the package that the
    // item is an OLE part and not a picture.
    QCOMPARE(manifest.value(item).second, QStringLiteral("application/ole"));
    QCOMPARE(parts.value(manifest.value(item).first), ole);
    // The same bytes keep their name.
    QCOMPARE(item, QStringLiteral("ole1"));
    QCOMPARE(manifest.value(item).first, QStringLiteral("BinData/ole1.ole"));
}

void TestHwpxSaveKeeps::previewTextHoldsTheTableText_data()
{
    // The table is given as its size and a list of merges. Each inner list is handed to mergeCells
    // in this order, so it needs exactly four numbers.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<QList<int>>>("merges"); // row, column, row span, column span
    QTest::addColumn<QString>("expected");
    // Two rows with nothing merged: each row gives a line of its own, with the cells numbered from
    // left to right and then down.
    QTest::newRow("grid") << 2 << 2 << QList<QList<int>>() << QStringLiteral("첫 줄\r\n<1><2>\r\n<3><4>\r\n");
    // SimpleTable's grid, and its preview as Hancom wrote it: the rows the
    // first cell spans stand on one line.
    QTest::newRow("a cell spanning two rows")
        << 3 << 3 << QList<QList<int>>{{0, 0, 2, 2}, {2, 1, 1, 2}}
        << QStringLiteral("첫 줄\r\n<1><2><3>\r\n<4><5>\r\n");
    // The first cell covers both rows of column 0, so cells 2 and 3, one above the other in column
    // 1, share its line. There is no second line for the lower row, although the table has two.
    QTest::newRow("a cell spanning to the last row")
        << 2 << 2 << QList<QList<int>>{{0, 0, 2, 1}} << QStringLiteral("첫 줄\r\n<1><2><3>\r\n");
}

// The preview text names the body's paragraphs and, as Hancom's own
// previews do, each table row with its cells in angle brackets, rows that
// a cell spans on one line; every line ends with CR LF.
void TestHwpxSaveKeeps::previewTextHoldsTheTableText()
{
    // The document is made in memory and has no source package, so the preview can come only from
    // the blocks below. That is the other half of previewTextIsAsHancomWroteIt, which starts from
    // files.
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QList<QList<int>>, merges);
    QFETCH(QString, expected);
    BxDocument document;
    BxSection &section = *document.addSection();
    auto first = std::make_unique<BxParagraph>();
    first->runs.append(BxRun());
    first->runs.last().text = QStringLiteral("첫 줄");
    section.addBlock(std::move(first));
    // The merges are done before the cells are filled, so the numbers given below count the cells
    // that are left and not the places of the grid.
    auto table = std::make_unique<BxTable>(rows, columns);
    for (const QList<int> &merge : merges)
        table->mergeCells(merge.at(0), merge.at(1), merge.at(2), merge.at(3));
    int number = 0;
    // For the 3 by 3 row the numbers fall so: the cell over rows 0 and 1 and columns 0 and 1 is 1,
    // the places at 0,2 and 1,2 are 2 and 3, the one at 2,0 is 4, and the cell over 2,1 and 2,2 is
    // 5. Rows 0 and 1 share a line because cell 1 spans both, which gives <1><2><3> and then
    // <4><5>.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            BxTableCell *cell = table->cellAt(r, c);
            // A place that gives no cell, a cell with a span below 1 or a cell that already holds
            // a block gets no number. One merged cell thus takes one number, however many places
            // it covers.
            if (!cell || cell->rowSpan < 1 || cell->colSpan < 1 || !cell->blocks.empty())
                continue;
            auto cellParagraph = std::make_unique<BxParagraph>();
            cellParagraph->runs.append(BxRun());
            cellParagraph->runs.last().text = QString::number(++number);
            cell->blocks.push_back(std::move(cellParagraph));
        }
    }
    section.addBlock(std::move(table));
    document.setModified(true);
    QTemporaryDir dir;
    const QHash<QString, QByteArray> parts = saveAndUnpack(document, dir.filePath(QStringLiteral("p.hwpx")));
    // The whole text is compared, with the CR LF after the last line. A save that failed leaves an
    // empty hash and so an empty text, which no row expects.
    QCOMPARE(QString::fromUtf8(parts.value(QStringLiteral("Preview/PrvText.txt"))), expected);
}

// A drawing object's text box stands in the preview between "<" and ">",
// its paragraphs joined by a space and an object in the box at its place in
// the box's text, as Hancom's previews give them (a rectangle in a rectangle:
// "<사각형 안에<사각형 안에 사각형의 텍스트입니다.> 텍스트입니다.>"); an object
// without a box is an empty line, a check box shows nothing (Hancom's preview
// of a paragraph of check boxes is an empty line), and a caption is left out.
void TestHwpxSaveKeeps::previewTextBracketsTheTextOfObjects()
{
    // Makes a paragraph of one run, which is all the blocks below need. The caller owns the
    // paragraph until it moves it into a section or a box.
    const auto paragraph = [](const QString &text) {
        auto p = std::make_unique<BxParagraph>();
        p->runs.append(BxRun());
        p->runs.last().text = text;
        return p;
    };
    BxDocument document;
    BxSection &section = *document.addSection();
    auto first = paragraph(QStringLiteral("첫 줄"));
    // The check box is a run with text of its own, a box sign and a label, and form field data
    // beside it. The expected preview has only the words before it, so the run has to be left out
    // because it is a form field, not because it is empty.
    BxRun checkBox;
    checkBox.text = QStringLiteral("☐ 선택 상자1");
    checkBox.extras.ref().formFieldKind = 2;
    checkBox.extras.ref().formFieldName = QStringLiteral("CheckBox1");
    checkBox.extras.ref().formFieldRaw = "<hp:checkBtn caption=\"선택 상자1\" value=\"UNCHECKED\" name=\"CheckBox1\"/>";
    first->runs.append(checkBox);
    section.addBlock(std::move(first));
    auto box = std::make_unique<BxShape>(BxShapeKind::Rectangle);
    // The inner shape below names its box by this number, not by a pointer or its place in the
    // section.
    box->boxId = 1;
    box->textBlocks.push_back(paragraph(QStringLiteral("사각형 안에 텍스트입니다.")));
    box->textBlocks.push_back(paragraph(QStringLiteral("둘째 줄")));
    section.addBlock(std::move(box));
    auto caption = paragraph(QStringLiteral("그림 1"));
    caption->captionRaw = QStringLiteral("side=BOTTOM|fullSz=0|width=8504|gap=850|lastWidth=20925");
    section.addBlock(std::move(caption));
    // The inner rectangle is a block of the section like the others and stands after the caption.
    // What puts it into the box is the three numbers: box 1, paragraph 0, offset 6. The words
    // before that offset are six characters with the space counted, so its text opens right after
    // them and the rest of the sentence follows.
    auto inner = std::make_unique<BxShape>(BxShapeKind::Rectangle);
    inner->textBlocks.push_back(paragraph(QStringLiteral("안쪽")));
    inner->boxId = 2;
    inner->inBoxOf = 1;
    inner->inBoxParagraph = 0;
    inner->inBoxOffset = 6;
    section.addBlock(std::move(inner));
    // A shape with no text and no box gives the empty line at the end of the expected preview. The
    // caption between the two rectangles gives nothing, not even a line.
    section.addBlock(std::make_unique<BxShape>(BxShapeKind::Ellipse));
    document.setModified(true);
    QTemporaryDir dir;
    const QHash<QString, QByteArray> parts = saveAndUnpack(document, dir.filePath(QStringLiteral("p.hwpx")));
    // Line by line: the words of the first paragraph, then the box with the inner one in its place
    // and its second paragraph after a space, then an empty line for the ellipse. The inner
    // rectangle has no line of its own although it is a block.
    QCOMPARE(QString::fromUtf8(parts.value(QStringLiteral("Preview/PrvText.txt"))),
             QStringLiteral("첫 줄\r\n<사각형 안에<안쪽> 텍스트입니다. 둘째 줄>\r\n\r\n"));
}

void TestHwpxSaveKeeps::previewTextIsAsHancomWroteIt_data()
{
    // The column holds file names of the corpus; the folder is added in the test. Each name stands
    // for one layout whose preview has a rule of its own.
    QTest::addColumn<QString>("file");
    // A tab between tracked changes, shown as a space.
    QTest::newRow("tab") << QStringLiteral("testFile_reader_writer_ChangeTrack.hwpx");
    // A picture or a group of shapes alone in the body: one empty line.
    QTest::newRow("picture alone") << QStringLiteral("testFile_reader_writer_SimplePicture.hwpx");
    // These two hold other kinds of drawing than the picture above, so that the rule for an object
    // alone in the body is tried on a group and on a connector as well.
    QTest::newRow("shapes alone") << QStringLiteral("testFile_reader_writer_SimpleContainer.hwpx");
    QTest::newRow("connector alone") << QStringLiteral("testFile_reader_writer_SimpleConnectLine.hwpx");
    // Empty paragraphs in a row give one empty line.
    QTest::newRow("empty paragraphs") << QStringLiteral("testFile_tool_textextractor_ParaHead.hwpx");
    QTest::newRow("text box, empty paragraphs, table") << QStringLiteral("testFile_tool_textextractor_Table.hwpx");
    // Text boxes at their places among the paragraph's words.
    QTest::newRow("text boxes among words") << QStringLiteral("testFile_tool_textextractor_RectInPara.hwpx");
    QTest::newRow("spanned rows") << QStringLiteral("testFile_reader_writer_SimpleTable.hwpx");
}

// Saved as an edited document (the preview written anew from the sections)
// with nothing changed, a Hancom file's preview text is the one Hancom
// wrote, byte for byte.
void TestHwpxSaveKeeps::previewTextIsAsHancomWroteIt()
{
    QFETCH(QString, file);
    // The compiler joins the folder and the text after it, so BX_CORPUS_DIR has to be a string
    // literal set by the build.
    const QString path = QStringLiteral(BX_CORPUS_DIR "/hwpx/") + file;
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("no HWPX corpus");
    QHash<QString, QByteArray> source;
    QVERIFY(extractZipToMemory(path, &source));
    const QByteArray expected = source.value(QStringLiteral("Preview/PrvText.txt"));
    // Guards the comparison below: with no preview in the source, an empty result of a failed save
    // would count as equal.
    QVERIFY(!expected.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    // Only the flag is set and no word is changed. The preview of the saved file should then equal
    // Hancom's, while the writer still goes through the steps of an edited save.
    document->setModified(true);
    QTemporaryDir dir;
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    // Both sides are turned into text so that a difference is printed as readable Korean and not
    // as bytes.
    QCOMPARE(QString::fromUtf8(parts.value(QStringLiteral("Preview/PrvText.txt"))), QString::fromUtf8(expected));
}

// Every start element of the given name, as its attributes in order
// ("name=value", qualified names as written).
QStringList attributeLists(const QByteArray &xml, const QString &name)
{
    // Works on the result of elements, so every element of the name is listed, wherever it stands.
    // The order of the attributes is kept, unlike in tableMarkup below, because the package
    // description is expected to be left as it was written. An attribute with no value gives its
    // name and the equals sign, as in "version=".
    QStringList found;
    for (const QXmlStreamAttributes &attributes : elements(xml, name)) {
        QStringList items;
        for (const QXmlStreamAttribute &a : attributes)
            items << a.qualifiedName().toString() + u'=' + a.value().toString();
        found << items.join(u' ');
    }
    return found;
}

// The META-INF parts and content.hpf of a package as Hancom writes them (an
// empty manifest, a container naming no container.rdf, items in an order of
// their own, a spine entry without "linear" and one with linear="no") come
// through an edited save as they were, only the modified date set anew.
void TestHwpxSaveKeeps::packageDescriptionStaysAsRead()
{
    // The parts here are written out by hand rather than with contentHpf, since the test is about
    // things the helper does not produce: another order of items, a spine entry with no linear
    // attribute and one that says no.
    QTemporaryDir dir;
    // An empty manifest is a whole document of one element. It is compared byte for byte below, so
    // the space before the end of the declaration counts as well.
    const QByteArray manifest = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
                                "<odf:manifest xmlns:odf=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>";
    const QByteArray container =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><ocf:container "
        "xmlns:ocf=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:hpf=\"http://www.hancom.co.kr/schema/2011/hpf\"><ocf:rootfiles>"
        "<ocf:rootfile full-path=\"Contents/content.hpf\" media-type=\"application/hwpml-package+xml\"/>"
        "<ocf:rootfile full-path=\"Preview/PrvText.txt\" media-type=\"text/plain\"/></ocf:rootfiles></ocf:container>";
    const QByteArray settings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ha:HWPApplicationSetting "
                                "xmlns:ha=\"http://www.hancom.co.kr/hwpml/2011/app\"/>";
    // Settings come first, the section stands before the header and the picture between them. A
    // description put together from the document's own parts would hardly come out in this order
    // by chance.
    const QByteArray hpf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><opf:package "
        "xmlns:hpf=\"http://www.hancom.co.kr/schema/2011/hpf\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:opf=\"http://www.idpf.org/2007/opf/\" version=\"\" unique-identifier=\"\" id=\"\">"
        "<opf:metadata><opf:title/><opf:language>ko</opf:language>"
        "<opf:meta name=\"creator\" content=\"text\">fff</opf:meta></opf:metadata><opf:manifest>"
        "<opf:item id=\"settings\" href=\"settings.xml\" media-type=\"application/xml\"/>"
        "<opf:item id=\"section0\" href=\"Contents/section0.xml\" media-type=\"application/xml\"/>"
        "<opf:item id=\"image1\" href=\"BinData/image1.png\" media-type=\"image/png\" isEmbeded=\"1\"/>"
        "<opf:item id=\"header\" href=\"Contents/header.xml\" media-type=\"application/xml\"/>"
        "</opf:manifest><opf:spine><opf:itemref idref=\"header\"/>"
        "<opf:itemref idref=\"section0\" linear=\"no\"/></opf:spine></opf:package>";
    // The picture is the page's background, so that the edited save keeps it.
    const QByteArray pictureFill =
        "<hh:borderFill id=\"2\" threeD=\"0\" shadow=\"0\" centerLine=\"NONE\" breakCellSeparateLine=\"0\">"
        "<hc:fillBrush><hc:imgBrush mode=\"TOTAL\"><hc:img binaryItemIDRef=\"image1\" bright=\"0\" "
        "contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/></hc:imgBrush></hc:fillBrush></hh:borderFill>";
    // The page names border fill 2, and that names image1. With this the picture is in use and its
    // item has a reason to stay in the list that is compared below.
    const QString path = packPackage(dir.path(),
                                     {{QStringLiteral("META-INF/manifest.xml"), manifest},
                                      {QStringLiteral("META-INF/container.xml"), container},
                                      {QStringLiteral("settings.xml"), settings},
                                      {QStringLiteral("BinData/image1.png"), pngBytes(QColor(20, 30, 60))}},
                                     headerXml(pictureFill), sectionXml({}, 2), hpf);
    QVERIFY(!path.isEmpty());
    const QHash<QString, QByteArray> parts = typedAndSaved(path, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());

    // The source has no container.rdf and its container does not name one, so a save must not
    // bring one in.
    QVERIFY(!parts.contains(QStringLiteral("META-INF/container.rdf")));
    QCOMPARE(parts.value(QStringLiteral("META-INF/manifest.xml")), manifest);
    QCOMPARE(parts.value(QStringLiteral("META-INF/container.xml")), container);
    const QByteArray saved = parts.value(QStringLiteral("Contents/content.hpf"));
    // Namespace declarations do not appear here: with namespace handling on, QXmlStreamReader does
    // not report them as attributes. The three attributes that do appear are empty in the source,
    // and they are to stay and stay empty.
    QCOMPARE(attributeLists(saved, QStringLiteral("opf:package")),
             QStringList{QStringLiteral("version= unique-identifier= id=")});
    // Ids, paths, types and the embedding mark are compared in the order of the items and of their
    // attributes. The list also proves that no item was added, the preview that a save writes
    // included.
    QCOMPARE(attributeLists(saved, QStringLiteral("opf:item")),
             (QStringList{QStringLiteral("id=settings href=settings.xml media-type=application/xml"),
                          QStringLiteral("id=section0 href=Contents/section0.xml media-type=application/xml"),
                          QStringLiteral("id=image1 href=BinData/image1.png media-type=image/png isEmbeded=1"),
                          QStringLiteral("id=header href=Contents/header.xml media-type=application/xml")}));
    // The two spine entries differ on purpose: one has no linear attribute and must not gain one,
    // the other says no and must not be turned into yes.
    QCOMPARE(attributeLists(saved, QStringLiteral("opf:itemref")),
             (QStringList{QStringLiteral("idref=header"), QStringLiteral("idref=section0 linear=no")}));
    QCOMPARE(attributeLists(saved, QStringLiteral("opf:meta")).value(0), QStringLiteral("name=creator content=text"));
}

// A save after an edit is the document's last modification: content.hpf
// says when, the creation date stays.
void TestHwpxSaveKeeps::editedSaveStampsTheModifiedDate()
{
    QTemporaryDir dir;
    const QString path = packPackage(
        dir.path(), {}, headerXml(), sectionXml({}),
        contentHpf({}, "<opf:meta name=\"CreatedDate\" content=\"text\">2023-02-13T04:44:51Z</opf:meta>"
                       "<opf:meta name=\"ModifiedDate\" content=\"text\">2023-02-13T04:47:11Z</opf:meta>"));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    typeAWord(*document);
    // The times around the save are widened by a second on each side. Dates in these files have no
    // fraction: a save at 10.7 seconds stamped with 10 would lie before its own start if the
    // bounds were exact.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    QHash<QString, QString> entries;
    QXmlStreamReader reader(parts.value(QStringLiteral("Contents/content.hpf")));
    while (!reader.atEnd()) {
        // Entries are told apart by their name attribute and their value is the text of the
        // element. Reading the text moves the reader to the end of the element, so the loop goes
        // on with the next one.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"meta") {
            const QString name = reader.attributes().value(QStringLiteral("name")).toString();
            entries.insert(name, reader.readElementText());
        }
    }
    // The creation date is compared as text, so it must not even be written in another form. The
    // modified date can only be checked for its range.
    QCOMPARE(entries.value(QStringLiteral("CreatedDate")), QStringLiteral("2023-02-13T04:44:51Z"));
    // A text that is no ISO date gives an invalid time, and an absent entry gives an empty text
    // with the same result. The first condition below catches both before the times are compared.
    const QDateTime modified = QDateTime::fromString(entries.value(QStringLiteral("ModifiedDate")), Qt::ISODate);
    QVERIFY2(modified.isValid() && modified >= before && modified <= after,
             qPrintable(entries.value(QStringLiteral("ModifiedDate"))));
}

// A row the file left short (a hole in the grid after editing) is written
// with cells of spans of at least 1 that cover every column of every row.
void TestHwpxSaveKeeps::shortTableRowsAreWrittenAsAFullGrid()
{
    BxDocument document;
    BxSection &section = *document.addSection();
    // The model starts as a full grid of two rows and three columns and is then given its holes by
    // hand, with widths and heights that match the counts.
    auto table = std::make_unique<BxTable>(2, 3);
    table->columnWidths = {50, 50, 50};
    table->rowHeights = {20, 20};
    // Row 1 holds one cell only: the other two places are holes.
    for (int c = 1; c < 3; ++c) {
        // A span of 0 marks a place that has no cell of its own. Such a place is normally covered
        // by a neighbour's span; here nothing covers it, which is what makes it a hole.
        table->cellAt(1, c)->rowSpan = 0;
        table->cellAt(1, c)->colSpan = 0;
    }
    section.addBlock(std::move(table));
    document.setModified(true);
    QTemporaryDir dir;
    const QHash<QString, QByteArray> parts = saveAndUnpack(document, dir.filePath(QStringLiteral("t.hwpx")));
    const QByteArray xml = parts.value(QStringLiteral("Contents/section0.xml"));
    const QList<QXmlStreamAttributes> tables = elements(xml, QStringLiteral("hp:tbl"));
    QCOMPARE(tables.size(), 1);
    // The table says how large it is, and the cells have to fill that size. The two numbers are
    // checked first, as the loop below takes 2 and 3 for granted.
    QCOMPARE(tables.first().value(QStringLiteral("rowCnt")).toInt(), 2);
    QCOMPARE(tables.first().value(QStringLiteral("colCnt")).toInt(), 3);
    const QList<QXmlStreamAttributes> addresses = elements(xml, QStringLiteral("hp:cellAddr"));
    const QList<QXmlStreamAttributes> spans = elements(xml, QStringLiteral("hp:cellSpan"));
    // Each cell has one address and one span, and both lists are in document order, so the same
    // index belongs to the same cell. That holds only while the lists are equally long.
    QCOMPARE(addresses.size(), spans.size());
    // One counter for each place of the grid, by row times 3 plus column: row 1, column 2 is
    // counter 5. A cell adds one to each place it spans.
    QList<int> covered(2 * 3, 0);
    for (int i = 0; i < spans.size(); ++i) {
        const int row = addresses.at(i).value(QStringLiteral("rowAddr")).toInt();
        const int column = addresses.at(i).value(QStringLiteral("colAddr")).toInt();
        const int rowSpan = spans.at(i).value(QStringLiteral("rowSpan")).toInt();
        const int colSpan = spans.at(i).value(QStringLiteral("colSpan")).toInt();
        QVERIFY2(rowSpan >= 1 && colSpan >= 1, qPrintable(QStringLiteral("cell %1,%2").arg(row).arg(column)));
        for (int r = row; r < row + rowSpan; ++r)
            for (int c = column; c < column + colSpan; ++c) {
                // The bounds are checked before the counter is touched, so a span that reaches out
                // of the table fails here and does not write behind the list.
                QVERIFY(r < 2 && c < 3);
                ++covered[r * 3 + c];
            }
    }
    // A 0 would be a hole and a 2 two cells over one place. Only a list of ones is a valid grid.
    QCOMPARE(covered, QList<int>(2 * 3, 1));
}

// A container holding a picture and a line, as Hancom groups objects: its
// members state no position and no outer margin of their own and an order
// of 0. Saved after an edit elsewhere, the container is written as it was
// read, each member inside it with what it was read with and nothing more.
void TestHwpxSaveKeeps::containerMembersKeepWhatTheyWereRead()
{
    // The members of the group lack what a single object has, a position and an outer margin. The
    // risk in writing them is to add these from defaults or to copy them from the group, so the
    // test looks both at the markup and at what the model holds after reading it again.
    QTemporaryDir dir;
    const QByteArray identity =
        "<hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
        "</hp:renderingInfo>";
    // The group has an order of 4 and its members 0, and they stand at group level 1. These
    // numbers differ so that a member given the group's order, or its level, shows in the
    // comparison.
    const QByteArray container =
        "<hp:container id=\"7\" zOrder=\"4\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"8\">"
        "<hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"17372\" height=\"3250\"/><hp:curSz width=\"0\" height=\"0\"/>"
        + identity
        + "<hp:pic id=\"2\" zOrder=\"0\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
          "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\"9\" reverse=\"0\">"
          "<hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"4118\" height=\"2150\"/><hp:curSz width=\"0\" height=\"0\"/>"
        + identity
        + "<hc:img binaryItemIDRef=\"image1\" bright=\"0\" contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/></hp:pic>"
          "<hp:line id=\"3\" zOrder=\"0\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
          "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\"10\" isReverseHV=\"0\">"
          "<hp:offset x=\"3050\" y=\"1575\"/><hp:orgSz width=\"10200\" height=\"200\"/>"
          "<hp:curSz width=\"0\" height=\"0\"/>"
        + identity
        + "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\"/>"
          "<hc:startPt x=\"0\" y=\"0\"/><hc:endPt x=\"10200\" y=\"200\"/></hp:line>"
          "<hp:sz width=\"17372\" widthRelTo=\"ABSOLUTE\" height=\"3250\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
          "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"0\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" "
          "vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"15300\" "
          "horzOffset=\"11314\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/></hp:container>";
    const QString path = packPackage(dir.path(), {{QStringLiteral("BinData/image1.png"), pngBytes(Qt::red)}},
                                     headerXml(), sectionXml(paragraph(container + "<hp:t>after</hp:t>", 2)),
                                     contentHpf({{"image1", "BinData/image1.png", "image/png"}}));
    QVERIFY(!path.isEmpty());
    const QHash<QString, QByteArray> parts = typedAndSaved(path, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    // The source fragment is wrapped in a section root so that it can be read, and both trees are
    // joined into one text. Order, names, attributes and text of the group and all inside it have
    // to agree.
    QCOMPARE(elementTree(section, QStringLiteral("hp:container")).join(u'\n'),
             elementTree("<hs:sec " + Namespaces + ">" + container + "</hs:sec>", QStringLiteral("hp:container"))
                 .join(u'\n'));
    // The tree compared above already covers these; the counts say in plain numbers what went
    // wrong when a member is written twice, once in the group and once beside it.
    const QList<QXmlStreamAttributes> pictures = elements(section, QStringLiteral("hp:pic"));
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.first().value(QStringLiteral("zOrder")).toString(), QStringLiteral("0"));
    QCOMPARE(elements(section, QStringLiteral("hp:line")).size(), 1);
    // Neither member had a position or an outer margin: the one of each
    // written is the container's.
    QCOMPARE(elements(section, QStringLiteral("hp:pos")).size(), 1);
    QCOMPARE(elements(section, QStringLiteral("hp:outMargin")).size(), 1);

    std::optional<BxDocument> reopened = openPackage(dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(reopened);
    int compared = 0;
    // After reading, the group's members are blocks of the section: the picture as an image, the
    // line as a shape. Other blocks, the paragraphs, are passed over.
    for (int b = 0; b < reopened->section(0)->blockCount(); ++b) {
        const BxBlock *block = reopened->section(0)->blockAt(b);
        if (block->type() == BxBlockType::Image) {
            const auto *image = static_cast<const BxImage *>(block);
            // The picture's raw position and margin are expected to be empty, which tells the
            // writer that the file stated none. A null and an empty QString compare as equal.
            QCOMPARE(image->zOrder, 0);
            QCOMPARE(image->posRaw, QString());
            QCOMPARE(image->outMarginRaw, QString());
            ++compared;
        } else if (block->type() == BxBlockType::Shape) {
            // The line stands where the container does: the model places it
            // with the container's position.
            const auto *shape = static_cast<const BxShape *>(block);
            // The raw form lists the attributes as name=value in the order of the file, with a bar
            // between them. It is the group's position here, while the outer margin of the line
            // stays empty.
            QCOMPARE(shape->posRaw, QStringLiteral("treatAsChar=0|affectLSpacing=0|flowWithText=0|allowOverlap=1|"
                                                   "holdAnchorAndSO=0|vertRelTo=PAPER|horzRelTo=PAPER|vertAlign=TOP|"
                                                   "horzAlign=LEFT|vertOffset=15300|horzOffset=11314"));
            QCOMPARE(shape->outMarginRaw, QString());
            ++compared;
        }
    }
    // Without this count the loop would also pass if neither member came back.
    QCOMPARE(compared, 2);
}

// A polygon filled with a picture (an image brush over its colour): an
// edited save writes the same brush, naming an item of the new package
// that holds the picture, and the shape reads back with its picture.
void TestHwpxSaveKeeps::shapePictureFillIsKept()
{
    // The polygon has both a colour and a picture. Its brightness of 10 and the mode CENTER are
    // there so that a brush written with plain values would be noticed.
    QTemporaryDir dir;
    const QByteArray picture = pngBytes(QColor(200, 120, 40));
    const QByteArray polygon =
        "<hp:polygon id=\"5\" zOrder=\"0\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"6\">"
        "<hp:offset x=\"2218\" y=\"4191\"/><hp:orgSz width=\"17925\" height=\"13425\"/>"
        "<hp:curSz width=\"17925\" height=\"13425\"/>"
        "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\"/>"
        "<hc:fillBrush><hc:winBrush faceColor=\"#A0BEE0\" hatchColor=\"#000000\" alpha=\"0\"/>"
        "<hc:imgBrush mode=\"CENTER\"><hc:img binaryItemIDRef=\"image1\" bright=\"10\" contrast=\"0\" "
        "effect=\"REAL_PIC\" alpha=\"0\"/></hc:imgBrush></hc:fillBrush>"
        "<hc:pt x=\"1025\" y=\"10500\"/><hc:pt x=\"6825\" y=\"2475\"/><hc:pt x=\"11925\" y=\"10800\"/>"
        "<hp:sz width=\"17925\" widthRelTo=\"ABSOLUTE\" height=\"13425\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
        "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"0\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" "
        "vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"18025\" "
        "horzOffset=\"12814\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/></hp:polygon>";
    const QString path = packPackage(dir.path(), {{QStringLiteral("BinData/image1.png"), picture}}, headerXml(),
                                     sectionXml(paragraph(polygon + "<hp:t/>", 2)),
                                     contentHpf({{"image1", "BinData/image1.png", "image/png"}}));
    QVERIFY(!path.isEmpty());
    const QHash<QString, QByteArray> parts = typedAndSaved(path, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    // One image brush and one picture in the whole section: the brush was not written twice and
    // none was put on another object.
    const QList<QXmlStreamAttributes> brushes = elements(section, QStringLiteral("hc:imgBrush"));
    QCOMPARE(brushes.size(), 1);
    QCOMPARE(brushes.first().value(QStringLiteral("mode")).toString(), QStringLiteral("CENTER"));
    const QList<QXmlStreamAttributes> images = elements(section, QStringLiteral("hc:img"));
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first().value(QStringLiteral("bright")).toString(), QStringLiteral("10"));
    const QString item = images.first().value(QStringLiteral("binaryItemIDRef")).toString();
    const auto manifest = manifestItems(parts.value(QStringLiteral("Contents/content.hpf")));
    QVERIFY2(manifest.contains(item), qPrintable(item));
    QCOMPARE(parts.value(manifest.value(item).first), picture);
    const QList<QXmlStreamAttributes> faces = elements(section, QStringLiteral("hc:winBrush"));
    QCOMPARE(faces.size(), 1);
    // The colour is compared as a QColor, so the case of its hex digits in the file does not
    // matter.
    QCOMPARE(QColor(faces.first().value(QStringLiteral("faceColor")).toString()), QColor(0xa0, 0xbe, 0xe0));

    std::optional<BxDocument> reopened = openPackage(dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(reopened);
    const BxShape *shape = nullptr;
    // The loop ends at the first shape. The fixture holds one, so that is the polygon; with none
    // the pointer stays null and the next check stops the test.
    for (int b = 0; b < reopened->section(0)->blockCount() && !shape; ++b) {
        if (reopened->section(0)->blockAt(b)->type() == BxBlockType::Shape)
            shape = static_cast<const BxShape *>(reopened->section(0)->blockAt(b));
    }
    QVERIFY(shape);
    // The shape keeps the bytes of its picture themselves, unlike the page setup, which keeps a
    // data URL. The model has to hold the file's bytes for the next save to store the same ones.
    QCOMPARE(shape->fillImageData, picture);
    QCOMPARE(shape->fillColor, QColor(0xa0, 0xbe, 0xe0));
}

// The start element of the given name and the elements inside it, each as
// its qualified name and its attributes in the order written.
QStringList elementTree(const QByteArray &xml, const QString &name)
{
    // Lists the first element of the name with all below it, one entry per start element and one
    // per piece of text. White space alone is dropped, so a part laid out on lines equals one on a
    // single line, but other text is kept as it stands.
    QStringList out;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // With depth at 0 only the element asked for can open the list. From then on each start
        // element is taken, whatever its name, and raises the depth until the matching end brings
        // it back to 0.
        if (token == QXmlStreamReader::StartElement && (depth > 0 || reader.qualifiedName() == name)) {
            ++depth;
            QString line = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute &a : reader.attributes())
                line += QStringLiteral(" %1=\"%2\"").arg(a.qualifiedName(), a.value());
            out.append(line);
        } else if (token == QXmlStreamReader::Characters && depth > 0 && !reader.isWhitespace()) {
            out.append(reader.text().toString());
        } else if (token == QXmlStreamReader::EndElement && depth > 0) {
            // The search ends with the first element found. A second one of the same name is not
            // looked at, which untouchedEquationIsWrittenAsRead uses to compare the file's
            // equation and not the one added after it.
            if (--depth == 0)
                break;
        }
    }
    return out;
}

// An equation as Hancom writes one, with a negative offset from its
// paragraph: an edited save writes it with the attributes and children it
// was read with, and it reads back the same size. An equation of the
// user's making still gets the writer's own.
void TestHwpxSaveKeeps::untouchedEquationIsWrittenAsRead()
{
    // Two equations are saved side by side. The one from the file must keep its id, version, base
    // line and colour; the new one must not borrow any of them.
    QTemporaryDir dir;
    const QByteArray equation =
        "<hp:equation id=\"1137177714\" zOrder=\"3\" numberingType=\"EQUATION\" textWrap=\"TOP_AND_BOTTOM\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" version=\"Equation Version 60\" baseLine=\"61\" "
        "textColor=\"#0000FF\" baseUnit=\"1100\" lineMode=\"CHAR\" font=\"HYhwpEQ\">"
        "<hp:sz width=\"3825\" widthRelTo=\"ABSOLUTE\" height=\"3311\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
        "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
        "vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"-850\" "
        "horzOffset=\"-1134\"/>"
        "<hp:outMargin left=\"56\" right=\"56\" top=\"0\" bottom=\"0\"/>"
        "<hp:shapeComment>수식입니다.</hp:shapeComment>"
        "<hp:script>{\"123\"} over {123 sqrt {3466}}</hp:script></hp:equation>";
    const QString path = packPackage(dir.path(), {}, headerXml(),
                                     sectionXml(paragraph(equation + "<hp:t/>", 2)), contentHpf({}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    typeAWord(*document);
    // And one of the user's own after it.
    auto mine = std::make_unique<BxShape>(BxShapeKind::Equation);
    mine->equationSource = QStringLiteral("a over b");
    // The new equation is put at the end of the blocks, behind the file's. The checks below go by
    // this order: the first equation is the one read, the second the user's.
    document->section(0)->blocks.push_back(std::move(mine));
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));

    QCOMPARE(elementTree(section, QStringLiteral("hp:equation")).join(u'\n'),
             elementTree("<hs:sec " + Namespaces + ">" + equation + "</hs:sec>", QStringLiteral("hp:equation"))
                 .join(u'\n'));
    const QList<QXmlStreamAttributes> equations = elements(section, QStringLiteral("hp:equation"));
    QCOMPARE(equations.size(), 2);
    // The writer numbers its own equations with ids that begin with 30, while the file's is
    // 1137177714. A second equation carrying the file's id would fail here.
    QVERIFY(equations.at(1).value(QStringLiteral("id")).startsWith(QLatin1String("30")));
    // The version comes from Hancom's markup and the user's equation has none, so its absence
    // shows that the attributes read were not spread to the new object.
    QVERIFY(!equations.at(1).hasAttribute(QStringLiteral("version")));

    std::optional<BxDocument> reopened = openPackage(dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(reopened);
    const BxShape *shape = nullptr;
    // Again the first shape, which is the equation of the file. Its size proves that the markup
    // was not only copied but is still read for what it says.
    for (int b = 0; b < reopened->section(0)->blockCount() && !shape; ++b) {
        if (reopened->section(0)->blockAt(b)->type() == BxBlockType::Shape)
            shape = static_cast<const BxShape *>(reopened->section(0)->blockAt(b));
    }
    QVERIFY(shape);
    QCOMPARE(shape->kind, BxShapeKind::Equation);
    // The file's 3825 by 3311 units at a hundred to the point.
    QCOMPARE(shape->width, 38.25);
    QCOMPARE(shape->height, 33.11);
}

// A solid border fill, id 2, for the table fixtures.
const QByteArray SolidBorderFill =
    "<hh:borderFill id=\"2\" threeD=\"0\" shadow=\"0\" centerLine=\"NONE\" breakCellSeparateLine=\"0\">"
    "<hh:leftBorder type=\"SOLID\" width=\"0.12 mm\" color=\"#000000\"/>"
    "<hh:rightBorder type=\"SOLID\" width=\"0.12 mm\" color=\"#000000\"/>"
    "<hh:topBorder type=\"SOLID\" width=\"0.12 mm\" color=\"#000000\"/>"
    "<hh:bottomBorder type=\"SOLID\" width=\"0.12 mm\" color=\"#000000\"/></hh:borderFill>";

// One cell as Hancom writes it: a name, the cell flags, and a list that
// states its link ids, text direction, line wrap and alignment.
QByteArray hancomCell(int row, int column, const QByteArray &name, const QByteArray &text,
                      const QByteArray &textDirection = "HORIZONTAL")
{
    // Name, protect, editable and dirty are written with values that set the cell apart: the flags
    // are 1, and the name attribute is there even when it is empty. Tests tell a cell kept from
    // the file by them, as the cells the writer makes have no name attribute. The texts and names
    // are put in as markup.
    return "<hp:tc name=\"" + name
           + "\" header=\"0\" hasMargin=\"0\" protect=\"1\" editable=\"1\" dirty=\"1\" borderFillIDRef=\"2\">"
             "<hp:subList id=\"\" textDirection=\"" + textDirection
           + "\" lineWrap=\"BREAK\" vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" "
             "textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
             "<hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
             "<hp:run charPrIDRef=\"0\"><hp:t>" + text + "</hp:t></hp:run></hp:p></hp:subList>"
             "<hp:cellAddr colAddr=\"" + QByteArray::number(column) + "\" rowAddr=\"" + QByteArray::number(row)
           + "\"/><hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/><hp:cellSz width=\"7200\" height=\"282\"/>"
             "<hp:cellMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/></hp:tc>";
}

// A 2 x 2 table as Hancom writes one: an id, a spacing of 0, no adjusting,
// and a size taller than its rows' stated heights (Hancom states the
// height it laid the rows out to).
// A caption as Hancom writes one below its object, with one paragraph.
// A caption as Hancom writes one; `after` follows the text in its run (a
// picture's number, for one).
QByteArray hancomCaption(const QByteArray &text, const QByteArray &after = {})
{
    // The list inside the caption is centred and states its link ids, which the tests take as the
    // mark of a list kept as read. `after` goes into the same run behind the words, so a number
    // control there belongs to the caption's text.
    return "<hp:caption side=\"BOTTOM\" fullSz=\"0\" width=\"8504\" gap=\"850\" lastWidth=\"20925\">"
           "<hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"CENTER\" "
           "linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" "
           "hasNumRef=\"0\"><hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" "
           "merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>"
           + text + "</hp:t>" + after + "</hp:run></hp:p></hp:subList></hp:caption>";
}

// The runs of the caption paragraphs of the first element of the given
// name: each element inside a run with its attributes, and its text.
QStringList captionRuns(const QByteArray &xml, const QString &name)
{
    // Three numbers hold the state: depth within the object, the depth at which its caption opened
    // and the depth of the open run. The caption is 0 before it is met and -1 once it has closed.
    QStringList out;
    QXmlStreamReader reader(xml);
    int depth = 0;
    int caption = 0;
    int run = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && (depth > 0 || reader.qualifiedName() == name)) {
            ++depth;
            // Only a direct child of the object counts. An object nested inside may have a caption
            // of its own, which opens at a greater depth and is passed over.
            if (caption == 0 && depth == 2 && reader.qualifiedName() == u"hp:caption")
                caption = depth;
            // The object is at depth 1, the caption at 2, its list at 3, the paragraph at 4 and
            // the run at 5. Elements from 6 on are listed with their attributes; the run itself
            // only sets the mark, so its format is not part of the result.
            if (caption > 0 && run > 0) {
                QString line = reader.qualifiedName().toString();
                for (const QXmlStreamAttribute &a : reader.attributes())
                    line += QStringLiteral(" %1=\"%2\"").arg(a.qualifiedName(), a.value());
                out.append(line);
            } else if (caption > 0 && reader.qualifiedName() == u"hp:run") {
                run = depth;
            }
        } else if (token == QXmlStreamReader::Characters && run > 0 && !reader.isWhitespace()) {
            out.append(reader.text().toString());
        } else if (token == QXmlStreamReader::EndElement && depth > 0) {
            // The marks are cleared before the depth goes down, while it is still that of the
            // closing element. Setting the caption to -1 and not to 0 keeps a second caption from
            // being read as well.
            if (depth == run)
                run = 0;
            if (depth == caption)
                caption = -1;
            if (--depth == 0)
                break;
        }
    }
    return out;
}

// The text of the paragraphs inside the caption of the first element of
// the given name.
QString captionText(const QByteArray &xml, const QString &name)
{
    // The same walk as captionRuns, for the words alone. The texts are joined with nothing between
    // them, so a caption split over several runs or paragraphs reads as one string.
    QXmlStreamReader reader(xml);
    int depth = 0;
    int caption = 0;
    QString text;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && (depth > 0 || reader.qualifiedName() == name)) {
            ++depth;
            if (caption == 0 && depth == 2 && reader.qualifiedName() == u"hp:caption")
                caption = depth;
            if (caption > 0 && reader.qualifiedName() == u"hp:t") {
                // Reading the text takes in the end tag too, so the loop will not see that end.
                // Text inside child elements is included, for instance words between change marks.
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth; // its end is read
            }
        } else if (token == QXmlStreamReader::EndElement && depth > 0) {
            if (depth == caption)
                caption = -1;
            if (--depth == 0)
                break;
        }
    }
    return text;
}

// Two rows of two cells with the letters A to D. The second cell is set vertically and has an
// empty name, so that the cells differ from each other. The caption, if any, goes between the
// outer and the inner margin.
QByteArray hancomTable(const QByteArray &caption = {})
{
    // The rows state 282 units each, 564 together, while the table states 2564.
    // untouchedTableIsWrittenAsRead needs the stated height kept; editedTableKeepsItsOtherCells
    // needs it dropped once a row is added.
    return "<hp:tbl id=\"1137126797\" zOrder=\"1\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"1\" "
           "rowCnt=\"2\" colCnt=\"2\" cellSpacing=\"0\" borderFillIDRef=\"2\" noAdjust=\"1\">"
           "<hp:sz width=\"14400\" widthRelTo=\"ABSOLUTE\" height=\"2564\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
           "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
           "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
           "vertOffset=\"0\" horzOffset=\"0\"/>"
           "<hp:outMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/>"
           + caption
           + "<hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/>"
           "<hp:tr>" + hancomCell(0, 0, "kor", "A") + hancomCell(0, 1, "", "B", "VERTICAL") + "</hp:tr>"
           "<hp:tr>" + hancomCell(1, 0, "eng", "C") + hancomCell(1, 1, "math", "D") + "</hp:tr></hp:tbl>";
}

// The border fills of a head part by id, each as its borders' elements
// with their attributes in name order.
QHash<QString, QString> borderFills(const QByteArray &header)
{
    // Gives each border fill as text, without its id. Two heads may number the same fill
    // differently, and tableMarkup compares what a reference leads to, not the number itself.
    QHash<QString, QString> fills;
    QXmlStreamReader reader(header);
    QString id;
    QStringList parts;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.qualifiedName() == u"hh:borderFill") {
            id = reader.attributes().value(QStringLiteral("id")).toString();
            parts.clear();
        } else if (token == QXmlStreamReader::StartElement && !id.isEmpty()) {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes.append(QStringLiteral("%1=%2").arg(a.qualifiedName(), a.value()));
            attributes.sort();
            parts.append(reader.qualifiedName().toString() + u'(' + attributes.join(u' ') + u')');
        } else if (token == QXmlStreamReader::EndElement && reader.qualifiedName() == u"hh:borderFill") {
            // The entry is stored at the end tag, when all its parts are known, and the id is
            // emptied to close it. A later fill with the same id would replace the earlier one.
            fills.insert(id, parts.join(u' '));
            id.clear();
        }
    }
    return fills;
}

// The table element and what it holds, each element as its name and its
// attributes in name order, leaving out the paragraphs of the cells (their
// text is compared apart). A border fill reference is given as the border
// fill of the head part it names.
QStringList tableMarkup(const QByteArray &xml, const QHash<QString, QString> &fills)
{
    // Lists the first table of the part. Each line starts with two spaces per level, so an element
    // that moved to another parent differs even if its name and attributes are the same.
    QStringList out;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && (depth > 0 || reader.qualifiedName() == u"hp:tbl")) {
            if (depth > 0 && reader.qualifiedName() == u"hp:p") {
                // A paragraph is skipped whole before the depth is raised. The skip takes in its
                // end tag, so the depth must not count it. That leaves out the paragraphs of a
                // caption as well as those of the cells.
                reader.skipCurrentElement();
                continue;
            }
            ++depth;
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                // The reference is replaced by the text of the fill in the same head. A reference
                // to an id the head does not list becomes "(none)", which differs from any real
                // fill.
                const QString value = a.qualifiedName() == u"borderFillIDRef"
                                          ? fills.value(a.value().toString(), QStringLiteral("(none)"))
                                          : a.value().toString();
                attributes.append(QStringLiteral("%1=\"%2\"").arg(a.qualifiedName(), value));
            }
            attributes.sort();
            out.append(QString(depth * 2, u' ') + reader.qualifiedName().toString() + u' ' + attributes.join(u' '));
        } else if (token == QXmlStreamReader::EndElement && depth > 0) {
            if (--depth == 0)
                break;
        }
    }
    return out;
}

// The texts of a table's cells, row by row.
QStringList cellTexts(const BxTable &table)
{
    // Places without a cell of their own, those with a row span below 1, are left out; an empty
    // cell gives an empty text. After the edit in editedTableKeepsItsOtherCells the list is
    // therefore AB, two empty texts, C and D.
    QStringList texts;
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            if (!cell || cell->rowSpan < 1)
                continue;
            QString text;
            for (const auto &block : cell->blocks) {
                if (block->type() == BxBlockType::Paragraph)
                    text += static_cast<const BxParagraph *>(block.get())->plainText();
            }
            texts.append(text);
        }
    }
    return texts;
}

// The pointer belongs to the document and is good only while the document keeps the block. With no
// section or no table the result is null, which callers check.
BxTable *firstTable(BxDocument &document)
{
    BxSection *section = document.section(0);
    for (int b = 0; section && b < section->blockCount(); ++b) {
        if (section->blockAt(b)->type() == BxBlockType::Table)
            return static_cast<BxTable *>(section->blockAt(b));
    }
    return nullptr;
}

void TestHwpxSaveKeeps::untouchedTableIsWrittenAsRead_data()
{
    // The caption is given as markup and an empty one means a table without any, so both rows
    // share the test.
    QTest::addColumn<QByteArray>("caption");
    QTest::newRow("table") << QByteArray();
    // The caption's list is Hancom's (centred), not the writer's own.
    QTest::newRow("table with a caption") << hancomCaption("Caption of the table");
}

// A table as Hancom writes one, untouched while a paragraph outside it is
// edited: the table, its rows and its cells, and its caption with its
// list, are written with the attributes and the size they were read with.
void TestHwpxSaveKeeps::untouchedTableIsWrittenAsRead()
{
    // The word goes into Title, outside the table's paragraph. Whatever differs in the table
    // afterwards is the writer's doing.
    QFETCH(QByteArray, caption);
    QTemporaryDir dir;
    const QByteArray table = hancomTable(caption);
    const QString path = packPackage(dir.path(), {}, headerXml(SolidBorderFill),
                                     sectionXml(paragraph(table + "<hp:t/>", 2)), contentHpf({}));
    QVERIFY(!path.isEmpty());
    const QHash<QString, QByteArray> parts = typedAndSaved(path, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(section.contains(" edited"));
    // Each side is read with the border fills of its own head, the saved one and the fixture. The
    // numbers may differ between the two as long as they lead to the same lines.
    const QStringList saved
        = tableMarkup(section, borderFills(parts.value(QStringLiteral("Contents/header.xml"))));
    const QStringList source
        = tableMarkup("<hs:sec " + Namespaces + ">" + table + "</hs:sec>", borderFills(headerXml(SolidBorderFill)));
    // The sizes are compared first so that the index below is good for both lists. Going line by
    // line makes a failure name the one element that differs.
    QCOMPARE(saved.size(), source.size());
    for (int i = 0; i < saved.size(); ++i)
        QCOMPARE(saved.at(i), source.at(i));

    std::optional<BxDocument> reopened = openPackage(dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(reopened);
    const BxTable *back = firstTable(*reopened);
    QVERIFY(back);
    // The markup comparison leaves out the paragraphs, so the words are checked here through the
    // model after reading the saved file again.
    QCOMPARE(cellTexts(*back), QStringList({"A", "B", "C", "D"}));
    if (!caption.isEmpty())
        QCOMPARE(captionText(section, QStringLiteral("hp:tbl")), QStringLiteral("Caption of the table"));
}

// The same table after the user inserted a row and merged the first row's
// two cells: the grid is the model's and valid, the untouched cells keep
// what they were read with, and the new cells get the writer's own.
void TestHwpxSaveKeeps::editedTableKeepsItsOtherCells()
{
    // Two edits overlap on one table: a row put in and two cells merged. The file's cells must be
    // found again by what they are and not by their address, as the last row has moved from row 1
    // to row 2.
    QTemporaryDir dir;
    const QString path = packPackage(dir.path(), {}, headerXml(SolidBorderFill),
                                     sectionXml(paragraph(hancomTable() + "<hp:t/>", 2)), contentHpf({}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    BxTable *table = firstTable(*document);
    QVERIFY(table);
    // The new row goes between the two and its height of 10 pt is put into the list at the same
    // place, so that there are three heights for three rows. The merge then joins the two cells of
    // row 0: its last two numbers are one row and two columns.
    table->insertRow(1);
    table->rowHeights.insert(1, 10.0);
    table->mergeCells(0, 0, 1, 2);
    document->setModified(true);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));

    const QList<QXmlStreamAttributes> tables = elements(section, QStringLiteral("hp:tbl"));
    QCOMPARE(tables.size(), 1);
    // The table is still the file's, so it keeps its id and the noAdjust the file gave it, while
    // its row count follows the model.
    QCOMPARE(tables.first().value(QStringLiteral("id")).toString(), QStringLiteral("1137126797"));
    QCOMPARE(tables.first().value(QStringLiteral("rowCnt")).toString(), QStringLiteral("3"));
    QCOMPARE(tables.first().value(QStringLiteral("colCnt")).toString(), QStringLiteral("2"));
    QCOMPARE(tables.first().value(QStringLiteral("noAdjust")).toString(), QStringLiteral("1"));
    // The size read no longer holds: the rows grew by 10 pt.
    const QList<QXmlStreamAttributes> sizes = elements(section, QStringLiteral("hp:sz"));
    QCOMPARE(sizes.size(), 1);
    QVERIFY(sizes.first().value(QStringLiteral("height")) != u"2564");

    // Every grid position is covered once by spans of at least 1.
    const QList<QXmlStreamAttributes> cells = elements(section, QStringLiteral("hp:tc"));
    const QList<QXmlStreamAttributes> lists = elements(section, QStringLiteral("hp:subList"));
    const QList<QXmlStreamAttributes> addresses = elements(section, QStringLiteral("hp:cellAddr"));
    const QList<QXmlStreamAttributes> spans = elements(section, QStringLiteral("hp:cellSpan"));
    // Five cells: the merged one, two in the new row and two in the old last row. The lists are
    // counted too, since every cell has one and this table has no caption to add another.
    QCOMPARE(cells.size(), 5);
    QCOMPARE(lists.size(), 5);
    QCOMPARE(addresses.size(), 5);
    QCOMPARE(spans.size(), 5);
    // Six counters for three rows of two columns, by row times 2 plus column. The last place, row
    // 2 and column 1, is counter 5.
    QList<int> covered(3 * 2, 0);
    QHash<QString, int> byAddress;
    for (int i = 0; i < spans.size(); ++i) {
        const int row = addresses.at(i).value(QStringLiteral("rowAddr")).toInt();
        const int column = addresses.at(i).value(QStringLiteral("colAddr")).toInt();
        const int rowSpan = spans.at(i).value(QStringLiteral("rowSpan")).toInt();
        const int colSpan = spans.at(i).value(QStringLiteral("colSpan")).toInt();
        QVERIFY(rowSpan >= 1 && colSpan >= 1);
        for (int r = row; r < row + rowSpan; ++r)
            for (int c = column; c < column + colSpan; ++c) {
                QVERIFY(r < 3 && c < 2);
                ++covered[r * 2 + c];
            }
        // Remembers at which index the cell of an address stands, so that the checks below can ask
        // by address. The index is good for cells, lists and spans alike, as the three are in the
        // same order.
        byAddress.insert(QStringLiteral("%1,%2").arg(row).arg(column), i);
    }
    QCOMPARE(covered, QList<int>(3 * 2, 1));
    // The merged cell states its width in columns. The grid check alone would also accept two
    // single cells here, were it not for the count of five.
    QCOMPARE(spans.at(byAddress.value(QStringLiteral("0,0"))).value(QStringLiteral("colSpan")).toString(),
             QStringLiteral("2"));

    // The merged cell and the cells of the last row are the file's cells.
    const struct {
        const char *address;
        const char *name;
    } keptCells[] = {{"0,0", "kor"}, {"2,0", "eng"}, {"2,1", "math"}};
    for (const auto &kept : keptCells) {
        // An address that is not found gives -1, which the next line reports with the address in
        // the message. Without the default the answer would be 0, the index of a real cell.
        const int i = byAddress.value(QLatin1String(kept.address), -1);
        QVERIFY2(i >= 0, kept.address);
        QCOMPARE(cells.at(i).value(QStringLiteral("name")).toString(), QString::fromUtf8(kept.name));
        // The fixture sets these three flags to 1 in every cell, and the name tells which cell it
        // was. The merged cell carries the name of the left one, "kor".
        for (const char *flag : {"protect", "editable", "dirty"})
            QCOMPARE(cells.at(i).value(QLatin1String(flag)).toString(), QStringLiteral("1"));
        QCOMPARE(lists.at(i).value(QStringLiteral("linkListNextIDRef")).toString(), QStringLiteral("0"));
        QCOMPARE(lists.at(i).value(QStringLiteral("vertAlign")).toString(), QStringLiteral("CENTER"));
    }
    // The inserted row's cells are the user's: the writer's attributes.
    for (const char *address : {"1,0", "1,1"}) {
        // The new cells lie between cells of the file, yet must not take over their name or the
        // link ids of their list. Their text runs horizontally, although the cell that stood above
        // in column 1 was vertical.
        const int i = byAddress.value(QLatin1String(address), -1);
        QVERIFY2(i >= 0, address);
        QVERIFY(!cells.at(i).hasAttribute(QStringLiteral("name")));
        QVERIFY(!lists.at(i).hasAttribute(QStringLiteral("linkListIDRef")));
        QCOMPARE(lists.at(i).value(QStringLiteral("textDirection")).toString(), QStringLiteral("HORIZONTAL"));
    }

    std::optional<BxDocument> reopened = openPackage(dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(reopened);
    const BxTable *back = firstTable(*reopened);
    QVERIFY(back);
    QCOMPARE(back->rowCount(), 3);
    QCOMPARE(back->columnCount(), 2);
    QCOMPARE(back->cellAt(0, 0)->colSpan, 2);
    // The merged cell has the words of both cells it was made from, A and B, without anything
    // between them in this comparison. The two empty texts are the new row.
    QCOMPARE(cellTexts(*back), QStringList({"AB", "", "", "C", "D"}));
}

// A copy of a table read from a file, pasted beside it: the two are written
// as two tables, and only the first keeps the id the file gave it.
// What each run of the first paragraph of a section part holds: its
// character format and its children's names, an empty text as "hp:t()".
QStringList firstParagraphRuns(const QByteArray &xml)
{
    // The section is at depth 1, its paragraphs at 2, their runs at 3 and what the runs hold at 4.
    // Paragraphs inside tables or boxes lie deeper and are not mistaken for the second one. The
    // example checked below reads "run 0: hp:secPr hp:ctrl hp:tbl hp:t()".
    QStringList runs;
    QXmlStreamReader reader(xml);
    int depth = 0;
    int paragraphs = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        // The walk ends when the second paragraph of the section opens. The count goes up only at
        // depth 2, because the conditions before it are tested first.
        if (depth == 2 && reader.qualifiedName() == u"hp:p" && ++paragraphs > 1)
            break;
        if (depth == 3 && reader.qualifiedName() == u"hp:run")
            runs.append(QStringLiteral("run %1:").arg(reader.attributes().value(QStringLiteral("charPrIDRef"))));
        // A child is read or skipped whole, which takes in its end tag, so the depth is brought
        // down by hand in both branches. Without that the next child would seem to lie one level
        // deeper and be passed over.
        if (depth == 4 && !runs.isEmpty()) {
            QString child = reader.qualifiedName().toString();
            if (child == u"hp:t") {
                child += QStringLiteral("(%1)").arg(reader.readElementText(QXmlStreamReader::IncludeChildElements));
                --depth;
            } else {
                reader.skipCurrentElement();
                --depth;
            }
            runs.last() += u' ' + child;
        }
    }
    return runs;
}

// A table alone in the first paragraph, in the run that also carries the
// section's properties and ends with an empty text, as Hancom writes it:
// the word typed in the next paragraph leaves that run as it was.
void TestHwpxSaveKeeps::tableParagraphKeepsItsRun()
{
    // The section is put together by hand, because sectionXml would put Title into the first
    // paragraph. Here that paragraph has no words at all, only the properties, a column control,
    // the table and an empty text.
    QTemporaryDir dir;
    const QByteArray columns = "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"1\" "
                               "sameSz=\"1\" sameGap=\"0\"/></hp:ctrl>";
    const QByteArray source = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><hs:sec " + Namespaces
                              + ">" + paragraph(secPr(1) + columns + hancomTable() + "<hp:t/>", 1)
                              + paragraph("<hp:t>After</hp:t>", 2) + "</hs:sec>";
    const QString path = packPackage(dir.path(), {}, headerXml(SolidBorderFill), source, contentHpf({}));
    QVERIFY(!path.isEmpty());
    const QHash<QString, QByteArray> parts = typedAndSaved(path, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    // Proves that the word went into the second paragraph, so the first is one the user did not
    // touch.
    QVERIFY(section.contains("After edited"));
    // One run with its four children in order. A writer that gives the properties, the table or
    // the empty text a run of their own would produce more entries.
    QCOMPARE(firstParagraphRuns(section), QStringList{QStringLiteral("run 0: hp:secPr hp:ctrl hp:tbl hp:t()")});
}

void TestHwpxSaveKeeps::copiedTableDoesNotShareItsId()
{
    QTemporaryDir dir;
    const QString path = packPackage(dir.path(), {}, headerXml(SolidBorderFill),
                                     sectionXml(paragraph(hancomTable() + "<hp:t/>", 2)), contentHpf({}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    BxTable *table = firstTable(*document);
    QVERIFY(table);
    // The copy comes from the table just read and so starts out with all that was read with it. It
    // is added at the end of the section, which makes it the second table of the saved part.
    document->section(0)->addBlock(table->clone());
    document->setModified(true);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QList<QXmlStreamAttributes> tables
        = elements(parts.value(QStringLiteral("Contents/section0.xml")), QStringLiteral("hp:tbl"));
    // The order of the two decides which keeps the id: the first written has the file's, and the
    // second may have any other.
    QCOMPARE(tables.size(), 2);
    QCOMPARE(tables.at(0).value(QStringLiteral("id")).toString(), QStringLiteral("1137126797"));
    QVERIFY(tables.at(1).value(QStringLiteral("id")) != u"1137126797");
}

// A table of a file whose second row is short: one cell where the table
// has two columns. A save that writes the table anew (a word typed into a
// cell) fills the hole with a cell of the writer's own, and the cells the
// file had keep what they were read with.
void TestHwpxSaveKeeps::shortRowOfAFileKeepsItsCells()
{
    // The second row of the markup has one cell, while the table says it has two columns. Reading
    // leaves a hole at row 1, column 1, and the test looks at how a table rewritten after an edit
    // closes it.
    QTemporaryDir dir;
    const QByteArray table =
        "<hp:tbl id=\"7\" zOrder=\"0\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"1\" "
        "rowCnt=\"2\" colCnt=\"2\" cellSpacing=\"0\" borderFillIDRef=\"2\" noAdjust=\"0\">"
        "<hp:sz width=\"14400\" widthRelTo=\"ABSOLUTE\" height=\"564\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
        "<hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
        "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
        "vertOffset=\"0\" horzOffset=\"0\"/>"
        "<hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/>"
        "<hp:tr>" + hancomCell(0, 0, "kor", "A") + hancomCell(0, 1, "eng", "B") + "</hp:tr>"
        "<hp:tr>" + hancomCell(1, 0, "math", "C") + "</hp:tr></hp:tbl>";
    const QString path = packPackage(dir.path(), {}, headerXml(SolidBorderFill),
                                     sectionXml(paragraph(table + "<hp:t/>", 2)), contentHpf({}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    BxTable *read = nullptr;
    // The table is looked up among the section's blocks, where it stands by itself although the
    // file has it inside a paragraph. The loop ends at the first one found.
    for (int i = 0; i < document->section(0)->blockCount() && !read; ++i) {
        if (document->section(0)->blockAt(i)->type() == BxBlockType::Table)
            read = static_cast<BxTable *>(document->section(0)->blockAt(i));
    }
    QVERIFY(read && read->cellAt(0, 0) && !read->cellAt(0, 0)->blocks.empty());
    // The word is typed into a cell, not beside the table, so the table cannot be kept as a piece
    // of the source and has to be written from the model.
    auto *typedInto = static_cast<BxParagraph *>(read->cellAt(0, 0)->blocks.front().get());
    QVERIFY(!typedInto->runs.isEmpty());
    typedInto->runs.last().text += QStringLiteral(" edited");
    document->setModified(true);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    const QList<QXmlStreamAttributes> cells = elements(section, QStringLiteral("hp:tc"));
    const QList<QXmlStreamAttributes> addresses = elements(section, QStringLiteral("hp:cellAddr"));
    const QList<QXmlStreamAttributes> spans = elements(section, QStringLiteral("hp:cellSpan"));
    QCOMPARE(cells.size(), 4);
    QCOMPARE(addresses.size(), 4);
    QStringList names;
    for (int i = 0; i < cells.size(); ++i) {
        // No cell was widened to cover the hole: all four have a span of one by one.
        QCOMPARE(spans.at(i).value(QStringLiteral("colSpan")).toString(), QStringLiteral("1"));
        QCOMPARE(spans.at(i).value(QStringLiteral("rowSpan")).toString(), QStringLiteral("1"));
        // Each cell is named by address and name. A cell with no name attribute is shown as
        // "(new)", which an empty name read from a file would not be. The last entry is the cell
        // that fills the hole, and the three before it are the file's.
        names.append(QStringLiteral("%1,%2 %3")
                         .arg(addresses.at(i).value(QStringLiteral("rowAddr")),
                              addresses.at(i).value(QStringLiteral("colAddr")),
                              cells.at(i).hasAttribute(QStringLiteral("name"))
                                  ? cells.at(i).value(QStringLiteral("name")).toString()
                                  : QStringLiteral("(new)")));
    }
    QCOMPARE(names, QStringList({"0,0 kor", "0,1 eng", "1,0 math", "1,1 (new)"}));
}


namespace {

// The skeleton every Hancom drawing object and picture starts with: offset,
// original and current size, flip, rotation and the three matrices.
QByteArray objectSkeleton(const QByteArray &offset, const QByteArray &original, const QByteArray &current,
                          const QByteArray &rotation, const QByteArray &translation, const QByteArray &scale)
{
    // The arguments are ready-made attribute texts, so a case can state sizes of 0 or unsigned
    // offsets as a file does. In the matrices of this file e1 and e5 hold the scale of the two
    // axes and e3 and e6 the shift. Rotation is left at none and its matrix at identity.
    return "<hp:offset " + offset + "/><hp:orgSz " + original + "/><hp:curSz " + current
           + "/><hp:flip horizontal=\"0\" vertical=\"0\"/><hp:rotationInfo angle=\"0\" " + rotation
           + " rotateimage=\"1\"/><hp:renderingInfo><hc:transMatrix " + translation + "/><hc:scaMatrix " + scale
           + "/><hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>";
}

// The matrix that changes nothing: scale 1 on both axes and no shift. It stands for both the
// translation and the scale of objects shown at their original size.
const QByteArray Identity = "e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"";

// What follows the geometry: size, place (negative offsets from the
// paragraph), outer margin and comment.
QByteArray objectPlacement(const QByteArray &size, const QByteArray &comment)
{
    // The position is negative in both directions, as a signed number, and the outer margin
    // differs between the sides and the top. hancomConnector and the caption rows look for the
    // opening tag of the comment to put a caption in front of it, so that tag has to stay after
    // the margin.
    return "<hp:sz " + size
           + " widthRelTo=\"ABSOLUTE\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
             "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
             "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
             "vertOffset=\"-850\" horzOffset=\"-1134\"/><hp:outMargin left=\"56\" right=\"56\" top=\"0\" bottom=\"0\"/>"
             "<hp:shapeComment>"
           + comment + "</hp:shapeComment>";
}

QByteArray objectAttributes(const QByteArray &id, const QByteArray &more = {})
{
    // The instid is made from the first eight characters of the id, 11434099 from 1143409969 for
    // example, so the two never look alike for ids of ten digits. A shorter id is taken whole.
    // Attributes of one kind of object are appended through `more`, which therefore has to begin
    // with a space.
    return "id=\"" + id + "\" zOrder=\"2\" numberingType=\"PICTURE\" textWrap=\"SQUARE\" textFlow=\"BOTH_SIDES\" "
           "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"" + id.left(8) + "\"" + more;
}

// The line, the shadow and the fill below are shared by the drawing objects. They state more than
// colour and width: caps, arrow heads, their sizes and the outline. A shape written from a few
// values of the model would lose some of these, which the comparison shows.
const QByteArray LineShape =
    "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
    "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
    "outlineStyle=\"NORMAL\" alpha=\"0\"/>";
const QByteArray Shadow = "<hp:shadow type=\"PARELLEL_RIGHTTOP\" color=\"#A0BEE0\" offsetX=\"283\" offsetY=\"283\" alpha=\"10\"/>";
const QByteArray Fill = "<hc:fillBrush><hc:winBrush faceColor=\"#86AFDC\" hatchColor=\"#D8D8D8\" alpha=\"0\"/></hc:fillBrush>";

// A text art object as Hancom writes one, its words in its text attribute.
QByteArray hancomTextArt(const QByteArray &words)
{
    // The scale is the current size against the original one: 40500 / 14173 is 2.857546 and 16000
    // / 14173 is 1.128907. The centre is half the current size. The words go into an attribute as
    // they are, so they have to be valid there.
    return "<hp:textart " + objectAttributes("1143409969", " text=\"" + words + "\"") + ">"
           + objectSkeleton("x=\"0\" y=\"0\"", "width=\"14173\" height=\"14173\"", "width=\"40500\" height=\"16000\"",
                            "centerX=\"20250\" centerY=\"8000\"", Identity,
                            "e1=\"2.857546\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1.128907\" e6=\"0\"")
           + LineShape + Fill + Shadow
           + "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"14173\" y=\"0\"/><hc:pt2 x=\"14173\" y=\"14173\"/>"
             "<hc:pt3 x=\"0\" y=\"14173\"/><hp:textartPr fontName=\"함초롬바탕\" fontStyle=\"진하게\" fontType=\"TTF\" "
             "textShape=\"THIN_CURVE_DOWN1\" lineSpacing=\"120\" charSpacing=\"100\" align=\"LEFT\">"
             "<hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" offsetY=\"0\" alpha=\"0\"/></hp:textartPr>"
           + objectPlacement("width=\"40500\" height=\"16000\"", "글맵시입니다.") + "</hp:textart>";
}

// A picture as Hancom writes one: shown larger than its original size
// through the scale matrix, moved by a negative translation, cropped, with
// shadow, glow, soft edge and reflection.
QByteArray hancomPicture(const QByteArray &current, const QByteArray &rotation, const QByteArray &scale)
{
    // `current` is used for the current size and again for the size in the placement, so the two
    // agree. The caller has to give the matching centre and scale: for 25942 by 8775 the scale is
    // 25942 / 17664 = 1.468637 and 8775 / 5975 = 1.468619. The shift of -164 stays the same in all
    // cases.
    return "<hp:pic " + objectAttributes("1137988260", " reverse=\"0\"") + ">"
           + objectSkeleton("x=\"0\" y=\"0\"", "width=\"17664\" height=\"5975\"", current, rotation,
                            "e1=\"1\" e2=\"0\" e3=\"-164\" e4=\"0\" e5=\"1\" e6=\"0\"", scale)
           + "<hp:imgRect><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"17664\" y=\"0\"/><hc:pt2 x=\"17664\" y=\"5975\"/>"
             "<hc:pt3 x=\"0\" y=\"5975\"/></hp:imgRect><hp:imgClip left=\"0\" right=\"40800\" top=\"0\" bottom=\"13800\"/>"
             "<hp:inMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/><hp:imgDim dimwidth=\"40800\" dimheight=\"13800\"/>"
             "<hc:img binaryItemIDRef=\"image1\" bright=\"0\" contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/>"
             "<hp:effects><hp:shadow style=\"OUTSIDE\" alpha=\"0.5\" radius=\"600\" direction=\"180\" distance=\"600\" "
             "alignStyle=\"CENTER\" rotationStyle=\"0\"><hp:skew x=\"0\" y=\"0\"/><hp:scale x=\"1\" y=\"1\"/>"
             "<hp:effectsColor type=\"RGB\" schemeIdx=\"-1\" systemIdx=\"-1\" presetIdx=\"-1\"><hp:rgb r=\"0\" g=\"0\" b=\"0\"/>"
             "</hp:effectsColor></hp:shadow><hp:glow alpha=\"0.5\" radius=\"500\"><hp:effectsColor type=\"RGB\" "
             "schemeIdx=\"-1\" systemIdx=\"-1\" presetIdx=\"-1\"><hp:rgb r=\"233\" g=\"174\" b=\"43\"/>"
             "<hp:effect type=\"SAT_MOD\" value=\"1.75\"/></hp:effectsColor></hp:glow><hp:softEdge radius=\"300\"/>"
             "<hp:reflection alignStyle=\"BOTTOM_LEFT\" radius=\"50\" direction=\"90\" distance=\"0\" rotationStyle=\"0\" "
             "fadeDirection=\"90\"><hp:skew x=\"0\" y=\"0\"/><hp:scale x=\"1\" y=\"-1\"/><hp:alpha start=\"0.5\" end=\"0.997\"/>"
             "<hp:pos start=\"0\" end=\"0.5\"/></hp:reflection></hp:effects>"
           + objectPlacement(current, "그림입니다.") + "</hp:pic>";
}

// A connector between two shapes as Hancom writes one, moved up and left
// of its anchor (offsets and translation negative); `caption` stands after
// its outer margin.
QByteArray hancomConnector(const QByteArray &caption = {})
{
    // The offsets are the negative shifts of the matrix as unsigned 32-bit numbers: 4294967296 -
    // 325 is 4294966971, and 4294967296 - 1649 is 4294965647. The scale is 10562 / 9000 and 4988 /
    // 5900, and its matrix holds the opposite shift. An empty caption leaves the placement as it
    // is.
    return "<hp:connectLine " + objectAttributes("1143370512", " type=\"STROKE_NOARROW\"") + ">"
           + objectSkeleton("x=\"4294966971\" y=\"4294965647\"", "width=\"9000\" height=\"5900\"",
                            "width=\"10562\" height=\"4988\"", "centerX=\"5281\" centerY=\"2494\"",
                            "e1=\"1\" e2=\"0\" e3=\"-325\" e4=\"0\" e5=\"1\" e6=\"-1649\"",
                            "e1=\"1.173556\" e2=\"0\" e3=\"325\" e4=\"0\" e5=\"0.845424\" e6=\"1649\"")
           + LineShape + Shadow
           + "<hp:startPt x=\"0\" y=\"5900\" subjectIDRef=\"69628685\" subjectIdx=\"1\"/>"
             "<hp:endPt x=\"9000\" y=\"0\" subjectIDRef=\"69628687\" subjectIdx=\"2\"/>"
           + QByteArray(objectPlacement("width=\"10562\" height=\"4988\"", "개체 연결선입니다."))
                 .replace("<hp:shapeComment>", caption + "<hp:shapeComment>")
           + "</hp:connectLine>";
}

// The object element of the given name and the elements inside it, as
// elementTree gives them, without the paragraphs of a text box (the
// user's text is compared elsewhere).
QStringList objectTree(const QByteArray &xml, const QString &name)
{
    // Like elementTree, with one difference: the list of a text box or a caption is named with its
    // attributes, and what lies inside it is left out. A caption that was typed into thus still
    // gives the same tree, so objectCaptionStaysWithItsObject can use it for that row too.
    QStringList out;
    QXmlStreamReader reader(xml);
    int depth = 0;
    int subList = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && (depth > 0 || reader.qualifiedName() == name)) {
            ++depth;
            // The depth has been raised already, so the ends of the skipped elements bring it down
            // again in the usual way. Only the listing is left out.
            if (subList > 0 && depth > subList)
                continue;
            if (reader.qualifiedName() == u"hp:subList")
                subList = depth;
            QString line = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute &a : reader.attributes())
                line += QStringLiteral(" %1=\"%2\"").arg(a.qualifiedName(), a.value());
            out.append(line);
        } else if (token == QXmlStreamReader::Characters && depth > 0 && !reader.isWhitespace()
                   && !(subList > 0 && depth > subList)) {
            out.append(reader.text().toString());
        } else if (token == QXmlStreamReader::EndElement && depth > 0) {
            // The mark goes back to 0 at the end of the list, so a second list in the same object,
            // a caption's after a text box's, is found as well.
            if (depth == subList)
                subList = 0;
            if (--depth == 0)
                break;
        }
    }
    return out;
}

} // namespace

void TestHwpxSaveKeeps::readObjectIsWrittenAsRead_data()
{
    // A row names the element to compare, the markup read and the markup expected. For an object
    // left alone both are the same bytes.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QByteArray>("markup");
    // Each side of the object multiplied by this (1: untouched), and the
    // markup then expected.
    QTest::addColumn<double>("scale");
    QTest::addColumn<QByteArray>("expected");

    // The centre is half the size with the fraction dropped: 12971 of 25942 and 4387 of 8775. The
    // row below with the doubled size gives the centre 25942 and 8775, the old size itself.
    const QByteArray picture = hancomPicture("width=\"25942\" height=\"8775\"", "centerX=\"12971\" centerY=\"4387\"",
                                             "e1=\"1.468637\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1.468619\" e6=\"0\"");
    QTest::newRow("picture") << QStringLiteral("hp:pic") << picture << 1.0 << picture;
    // Twice as large: the current size, the scale against the original
    // size (51884 / 17664, 17550 / 5975) and the rotation centre follow;
    // the original size, the clip, the effects and the ids stay.
    QTest::newRow("resized picture")
        << QStringLiteral("hp:pic") << picture << 2.0
        << hancomPicture("width=\"51884\" height=\"17550\"", "centerX=\"25942\" centerY=\"8775\"",
                         "e1=\"2.937274\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"2.937238\" e6=\"0\"");

    // The current size is 0 by 0 while the original size is not. A writer that fills in the real
    // size there would change an object nobody touched, and several of the shapes below have the
    // same zeros for that reason. The words of the box are "ABC", which the test looks for after
    // reading the file again.
    const QByteArray textBox =
        "<hp:rect " + objectAttributes("1143196392", " ratio=\"0\"") + ">"
        + objectSkeleton("x=\"4294966971\" y=\"0\"", "width=\"20925\" height=\"14175\"", "width=\"0\" height=\"0\"",
                         "centerX=\"10462\" centerY=\"7087\"", Identity, Identity)
        + LineShape + Fill + Shadow
        + "<hp:drawText lastWidth=\"20925\" name=\"\" editable=\"0\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
          "lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" "
          "textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\"><hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" "
          "pageBreak=\"0\" columnBreak=\"0\" merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>ABC</hp:t></hp:run></hp:p>"
          "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>"
          "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"20925\" y=\"0\"/><hc:pt2 x=\"20925\" y=\"14175\"/>"
          "<hc:pt3 x=\"0\" y=\"14175\"/>"
        + objectPlacement("width=\"20925\" height=\"14175\"", "사각형입니다.") + "</hp:rect>";
    QTest::newRow("text box") << QStringLiteral("hp:rect") << textBox << 1.0 << textBox;

    // An ellipse carries attributes of its own about arcs and seven points, four of them at zero.
    // They describe no visible part here, but the file states them, so they have to come back.
    const QByteArray ellipse =
        "<hp:ellipse " + objectAttributes("1143370510", " intervalDirty=\"0\" hasArcPr=\"0\" arcType=\"NORMAL\"") + ">"
        + objectSkeleton("x=\"0\" y=\"0\"", "width=\"6576\" height=\"3974\"", "width=\"0\" height=\"0\"",
                         "centerX=\"3288\" centerY=\"1987\"", Identity, Identity)
        + LineShape + Fill + Shadow
        + "<hc:center x=\"3288\" y=\"1987\"/><hc:ax1 x=\"6576\" y=\"1987\"/><hc:ax2 x=\"3288\" y=\"0\"/>"
          "<hc:start1 x=\"0\" y=\"0\"/><hc:end1 x=\"0\" y=\"0\"/><hc:start2 x=\"0\" y=\"0\"/><hc:end2 x=\"0\" y=\"0\"/>"
        + objectPlacement("width=\"6576\" height=\"3974\"", "타원입니다.") + "</hp:ellipse>";
    QTest::newRow("ellipse") << QStringLiteral("hp:ellipse") << ellipse << 1.0 << ellipse;

    // The line was stretched by unequal amounts: 16208 / 22478 is 0.721061 and 20754 / 8447 is
    // 2.456967. Its end points are still in the original size, so a writer that puts them in the
    // shown size would differ.
    const QByteArray line =
        "<hp:line " + objectAttributes("2141030297", " isReverseHV=\"0\"") + ">"
        + objectSkeleton("x=\"0\" y=\"0\"", "width=\"22478\" height=\"8447\"", "width=\"16208\" height=\"20754\"",
                         "centerX=\"8104\" centerY=\"10377\"", Identity,
                         "e1=\"0.721061\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"2.456967\" e6=\"0\"")
        + LineShape + Shadow + "<hc:startPt x=\"0\" y=\"0\"/><hc:endPt x=\"22478\" y=\"8447\"/>"
        + objectPlacement("width=\"16208\" height=\"20754\"", "선입니다.") + "</hp:line>";
    QTest::newRow("line") << QStringLiteral("hp:line") << line << 1.0 << line;

    // The type says that the arc is a pie. Its centre lies in a corner of the frame and not in the
    // middle, unlike the ellipse's.
    const QByteArray arc =
        "<hp:arc " + objectAttributes("1143253037", " type=\"PIE\"") + ">"
        + objectSkeleton("x=\"0\" y=\"0\"", "width=\"12450\" height=\"11225\"", "width=\"0\" height=\"0\"",
                         "centerX=\"6225\" centerY=\"5612\"", Identity, Identity)
        + LineShape + Fill + Shadow + "<hc:center x=\"0\" y=\"0\"/><hc:ax1 x=\"0\" y=\"11225\"/><hc:ax2 x=\"12450\" y=\"0\"/>"
        + objectPlacement("width=\"12450\" height=\"11225\"", "호입니다.") + "</hp:arc>";
    QTest::newRow("arc") << QStringLiteral("hp:arc") << arc << 1.0 << arc;

    // The numbers do not agree with each other, as happens in real files: the height is 13425 in
    // one place and 13424 in two others, and the current width is 0. The rotation centre includes
    // the offset, 2218 plus half of 17925 and 4191 plus half of 13425. Values worked out anew
    // would tidy this away.
    const QByteArray polygon =
        "<hp:polygon " + objectAttributes("1143268355") + ">"
        + objectSkeleton("x=\"2218\" y=\"4191\"", "width=\"17925\" height=\"13425\"", "width=\"0\" height=\"13424\"",
                         "centerX=\"11180\" centerY=\"10903\"", Identity, Identity)
        + LineShape + Fill + Shadow
        + "<hc:pt x=\"1025\" y=\"10500\"/><hc:pt x=\"6825\" y=\"2475\"/><hc:pt x=\"11925\" y=\"10800\"/>"
          "<hc:pt x=\"0\" y=\"4675\"/>"
        + objectPlacement("width=\"17925\" height=\"13424\"", "다각형입니다.") + "</hp:polygon>";
    QTest::newRow("polygon") << QStringLiteral("hp:polygon") << polygon << 1.0 << polygon;

    // Two segments of different types, the second leading back to the start of the first. Both the
    // types and the order have to be kept.
    const QByteArray curve =
        "<hp:curve " + objectAttributes("1143293629") + ">"
        + objectSkeleton("x=\"0\" y=\"0\"", "width=\"16636\" height=\"21360\"", "width=\"0\" height=\"0\"",
                         "centerX=\"8318\" centerY=\"10680\"", Identity, Identity)
        + LineShape + Fill + Shadow
        + "<hp:seg type=\"CURVE\" x1=\"450\" y1=\"6140\" x2=\"8000\" y2=\"11215\"/>"
          "<hp:seg type=\"LINE\" x1=\"8000\" y1=\"11215\" x2=\"450\" y2=\"6140\"/>"
        + objectPlacement("width=\"16636\" height=\"21360\"", "곡선입니다.") + "</hp:curve>";
    QTest::newRow("curve") << QStringLiteral("hp:curve") << curve << 1.0 << curve;

    const QByteArray textArt = hancomTextArt("글맵시");
    QTest::newRow("text art") << QStringLiteral("hp:textart") << textArt << 1.0 << textArt;

    // The object names its data as ole1, so the package of this test holds that part. The row
    // checks the markup; embeddedObjectKeepsItsData checks the bytes.
    const QByteArray ole =
        "<hp:ole " + objectAttributes("1138838690", " objectType=\"EMBEDDED\" binaryItemIDRef=\"ole1\" hasMoniker=\"0\" "
                                                    "drawAspect=\"CONTENT\" eqBaseLine=\"0\"") + ">"
        + objectSkeleton("x=\"0\" y=\"0\"", "width=\"14176\" height=\"14176\"", "width=\"0\" height=\"0\"",
                         "centerX=\"7088\" centerY=\"7088\"", Identity, Identity)
        + "<hc:extent x=\"14176\" y=\"14176\"/>" + LineShape
        + objectPlacement("width=\"14176\" height=\"14176\"", "OLE 개체입니다.") + "</hp:ole>";
    QTest::newRow("OLE") << QStringLiteral("hp:ole") << ole << 1.0 << ole;

    const QByteArray connector = hancomConnector();
    QTest::newRow("connector") << QStringLiteral("hp:connectLine") << connector << 1.0 << connector;

    // A link whose address holds "|" and an attribute with a prefix.
    const QByteArray linked = QByteArray(textBox)
                                  .replace("href=\"\"", "href=\"https://example.com/?q=a|b\" xml:lang=\"ko-KR\"");
    // The bar matters because raw attributes in the model are joined with bars, as the position in
    // containerMembersKeepWhatTheyWereRead shows. A value with a bar in it must not be taken for
    // two attributes, and the prefix of the second one must stay.
    QTest::newRow("attribute value with a bar, prefixed attribute")
        << QStringLiteral("hp:rect") << linked << 1.0 << linked;

    // An attribute in a namespace the section does not declare keeps it.
    const QByteArray foreign = QByteArray(textBox)
                                   .replace("href=\"\"", "href=\"\" xmlns:x=\"urn:example:marks\" x:mark=\"1\"");
    // The prefix is declared on the object itself, so the attribute can be read only where that
    // declaration is in force. Written back without it, the section would no longer be well
    // formed, and the check in the test for errors would say so.
    QTest::newRow("attribute in a namespace of its own")
        << QStringLiteral("hp:rect") << foreign << 1.0 << foreign;
}

// Pictures and drawing objects as Hancom writes them: an edited save writes
// an object the user did not touch with every attribute and child it was
// read with, and a resized one with its size, scale and centre changed
// together.
void TestHwpxSaveKeeps::readObjectIsWrittenAsRead()
{
    QFETCH(QString, element);
    QFETCH(QByteArray, markup);
    QFETCH(double, scale);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    // Both the picture and the OLE data are packed for every row, whichever object it holds. That
    // keeps one package for all of them.
    const QByteArray ole = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(200, '\x07');
    const QString path = packPackage(
        dir.path(), {{QStringLiteral("BinData/image1.png"), pngBytes(Qt::red)}, {QStringLiteral("BinData/ole1.ole"), ole}},
        headerXml(), sectionXml(paragraph(markup + "<hp:t>beside</hp:t>", 2)),
        contentHpf({{"image1", "BinData/image1.png", "image/png"}, {"ole1", "BinData/ole1.ole", "application/ole"}}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    typeAWord(*document);
    // The scale comes from the table as a literal, so comparing it with 1.0 is exact. Only
    // pictures are resized, so a row with another scale has to hold a picture to have any effect.
    if (scale != 1.0) {
        BxSection *section = document->section(0);
        for (int b = 0; b < section->blockCount(); ++b) {
            if (section->blockAt(b)->type() == BxBlockType::Image) {
                auto *image = static_cast<BxImage *>(section->blockAt(b));
                // The model's size is changed and nothing else. That the current size, the scale
                // and the centre in the file follow is the writer's work and is what the expected
                // markup checks.
                image->width *= scale;
                image->height *= scale;
            }
        }
    }
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    // The part is read to its end first. The tree functions stop quietly at an error, so broken
    // markup after the object would go unnoticed without this.
    QXmlStreamReader wellFormed(section);
    while (!wellFormed.atEnd())
        wellFormed.readNext();
    QVERIFY2(!wellFormed.hasError(), qPrintable(wellFormed.errorString()));
    QCOMPARE(objectTree(section, element).join(u'\n'),
             objectTree("<hs:sec " + Namespaces + ">" + expected + "</hs:sec>", element).join(u'\n'));

    // The text box's text comes back in it.
    if (markup.contains("hp:drawText")) {
        // objectTree leaves out the words of a text box, so they are looked for here through the
        // model, in all shapes of the section together.
        std::optional<BxDocument> reopened = openPackage(dir.filePath(QStringLiteral("saved.hwpx")));
        QVERIFY(reopened);
        QString boxText;
        for (int b = 0; b < reopened->section(0)->blockCount(); ++b) {
            const BxBlock *block = reopened->section(0)->blockAt(b);
            if (block->type() == BxBlockType::Shape) {
                for (const auto &p : static_cast<const BxShape *>(block)->textBlocks)
                    boxText += p->plainText();
            }
        }
        QCOMPARE(boxText, QStringLiteral("ABC"));
    }
}

void TestHwpxSaveKeeps::textArtWordsAreItsTextAttribute_data()
{
    // Four columns: the attribute as the file has it, the words the model should hold, the words
    // the user puts in their place and the attribute then expected. An empty third column means
    // that the words are left alone.
    QTest::addColumn<QByteArray>("attribute"); // the text attribute as Hancom writes it
    QTest::addColumn<QString>("words");        // the words it holds
    QTest::addColumn<QString>("typed");        // the words the user gives it, if any
    QTest::addColumn<QString>("written");      // the text attribute saved

    // OWPML keeps a text art's words in its text attribute, a line break as
    // the pictures of carriage return and line feed.
    QTest::newRow("one line, untouched") << QByteArray("글맵시") << QStringLiteral("글맵시") << QString()
                                         << QStringLiteral("글맵시");
    // The two signs in the attribute are ordinary printable characters that stand for a line
    // break. The model holds a plain line feed instead, and an untouched text goes back with the
    // same pair of signs.
    QTest::newRow("two lines, untouched")
        << QByteArray("hwpx 글맵시\u240D\u240Aneolord") << QStringLiteral("hwpx 글맵시\nneolord") << QString()
        << QStringLiteral("hwpx 글맵시\u240D\u240Aneolord");
    // The user's line feed alone becomes the pair of signs on writing, the same form the file
    // uses.
    QTest::newRow("new words") << QByteArray("글맵시") << QStringLiteral("글맵시") << QStringLiteral("새 글\n맵시")
                               << QStringLiteral("새 글\u240D\u240A맵시");
}

// A text art's words are read from its text attribute and written back
// there, as read while they stand, else as the user gave them.
void TestHwpxSaveKeeps::textArtWordsAreItsTextAttribute()
{
    QFETCH(QByteArray, attribute);
    QFETCH(QString, words);
    QFETCH(QString, typed);
    QFETCH(QString, written);

    QTemporaryDir dir;
    const QString path = packPackage(dir.path(), {}, headerXml(),
                                     sectionXml(paragraph(hancomTextArt(attribute) + "<hp:t>beside</hp:t>", 2)),
                                     contentHpf({}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    // Finds the first text art and not the first shape. It is used on the document before the save
    // and on the one read afterwards, so it takes the document as an argument.
    const auto textArtOf = [](BxDocument &model) -> BxShape * {
        for (int b = 0; b < model.section(0)->blockCount(); ++b) {
            BxBlock *block = model.section(0)->blockAt(b);
            if (block->type() == BxBlockType::Shape && static_cast<BxShape *>(block)->kind == BxShapeKind::TextArt)
                return static_cast<BxShape *>(block);
        }
        return nullptr;
    };
    BxShape *art = textArtOf(*document);
    QVERIFY(art);
    QCOMPARE(art->textArtText, words);
    typeAWord(*document);
    // typeAWord runs in both cases, so the section is written as an edited one even when the text
    // art keeps its words.
    if (!typed.isEmpty())
        art->textArtText = typed;
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, saved);
    QVERIFY(!parts.isEmpty());
    QXmlStreamReader section(parts.value(QStringLiteral("Contents/section0.xml")));
    QString attributeWritten;
    int textArts = 0;
    while (!section.atEnd()) {
        // The attribute is read with the reader rather than searched in the text, so escaped
        // characters are resolved before the comparison. The count makes certain that the value
        // belongs to the one text art there is.
        if (section.readNext() == QXmlStreamReader::StartElement && section.name() == u"textart") {
            ++textArts;
            attributeWritten = section.attributes().value(QLatin1String("text")).toString();
        }
    }
    QVERIFY2(!section.hasError(), qPrintable(section.errorString()));
    QCOMPARE(textArts, 1);
    QCOMPARE(attributeWritten, written);
    // Read again, they are the same words.
    std::optional<BxDocument> reopened = openPackage(saved);
    QVERIFY(reopened);
    QVERIFY(textArtOf(*reopened));
    // What has to be read again is the model's form, with plain line feeds, not the form of the
    // attribute.
    const QString shown = typed.isEmpty() ? words : typed;
    QCOMPARE(textArtOf(*reopened)->textArtText, shown);
}

namespace {
// Defined further down and needed by the rows right below. The unnamed namespace can be opened
// several times in one file and is the same one each time, so this names the later definition.
QByteArray floatingContainer(const QByteArray &id);
} // namespace

void TestHwpxSaveKeeps::objectParagraphKeepsItsStyle_data()
{
    // A row holds the object's markup and the local name of its element, by which
    // savedParagraphsOf finds the paragraph that holds it.
    QTest::addColumn<QByteArray>("markup");
    QTest::addColumn<QString>("object"); // the object's element

    QTest::newRow("picture") << BxHwpxFixture::floatingPictureFixture(
        "pic1", "allowOverlap=\"1\" holdAnchorAndSO=\"0\" vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" "
                "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"15000\" horzOffset=\"9000\"")
                             << QStringLiteral("pic");
    QTest::newRow("rectangle") << BxHwpxFixture::rectangleMarkup(BxHwpxFixture::floatingRectangle())
                               << QStringLiteral("rect");
    QTest::newRow("text box") << BxHwpxFixture::floatingTextBox() << QStringLiteral("rect");
    // A table, a connector and a group become different kinds of blocks in the model than a
    // paragraph does, so the style of the paragraph around them is easily lost. That is why each
    // has a row.
    QTest::newRow("table") << BxHwpxFixture::ParagraphTable << QStringLiteral("tbl");
    QTest::newRow("connector") << hancomConnector() << QStringLiteral("connectLine");
    QTest::newRow("group") << floatingContainer("60") << QStringLiteral("container");
}

// A paragraph that holds only an object, in paragraph format 1 and style 1,
// is written with both as read when another paragraph is edited.
void TestHwpxSaveKeeps::objectParagraphKeepsItsStyle()
{
    QFETCH(QByteArray, markup);
    QFETCH(QString, object);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("styled.hwpx"));
    // All three pictures are packed for every row: the single picture names pic1, the group names
    // image1 and image2, and the other rows name none.
    QVERIFY(BxHwpxFixture::packFixture(path, {BxHwpxFixture::styledObjectSection(markup)},
                                       {{QStringLiteral("pic1"), pngBytes(Qt::darkBlue, QSize(120, 40))},
                                        {QStringLiteral("image1"), pngBytes(Qt::darkRed, QSize(30, 20))},
                                        {QStringLiteral("image2"), pngBytes(Qt::darkGreen, QSize(30, 20))}},
                                       BxHwpxFixture::justifiedHeader()));
    const QHash<QString, QByteArray> parts = typedAndSaved(path, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QList<BxHwpxFixture::SavedParagraph> paragraphs =
        BxHwpxFixture::savedParagraphsOf(parts.value(QStringLiteral("Contents/section0.xml")), object);
    // Three paragraphs, as many as the section had: the title, the object's and the words after
    // it. A further one would mean that the object was moved into a paragraph of its own.
    QCOMPARE(paragraphs.size(), 3);
    QCOMPARE(paragraphs.at(0).text, QStringLiteral("Title edited"));
    QVERIFY(paragraphs.at(1).holdsObject);
    QCOMPARE(paragraphs.at(1).paraPr, QStringLiteral("1"));
    // The paragraph after the object is in style 0, so the two checks together show that the style
    // was neither lost nor passed on to its neighbour.
    QCOMPARE(paragraphs.at(1).style, QStringLiteral("1"));
    QCOMPARE(paragraphs.at(2).text, QStringLiteral("Words"));
    QCOMPARE(paragraphs.at(2).style, QStringLiteral("0"));
}

void TestHwpxSaveKeeps::textIsWrittenAsHancomWroteIt_data()
{
    // The expected bytes are a piece of the saved section and not a whole part. The piece is
    // compared as text, because an XML reader would turn CR LF into a line feed and resolve the
    // escapes, and the difference would be gone.
    QTest::addColumn<QByteArray>("runContent"); // of the paragraph typed into, "beside" among its words
    QTest::addColumn<QByteArray>("expected");   // in the saved section, byte for byte

    // Hancom ends the lines of an object's comment in CR LF: written as
    // they stood, an XML reader takes them as the same line feeds.
    const QByteArray lines = "그림입니다.\r\n원본 그림의 이름: a.png\r\n원본 그림의 크기: 가로 544pixel";
    // The usual comment of the picture is replaced by one of three lines, with the rest of the
    // markup as in the other tests.
    const QByteArray picture = QByteArray(hancomPicture("width=\"25942\" height=\"8775\"",
                                                        "centerX=\"12971\" centerY=\"4387\"",
                                                        "e1=\"1.468637\" e2=\"0\" e3=\"0\" e4=\"0\" "
                                                        "e5=\"1.468619\" e6=\"0\""))
                                   .replace("그림입니다.", lines);
    QTest::newRow("picture's comment over lines")
        << picture + "<hp:t>beside</hp:t>" << "<hp:shapeComment>" + lines + "</hp:shapeComment>";
    // A second kind of object with such a comment, since a picture and a shape are different
    // blocks in the model.
    const QByteArray ellipse =
        "<hp:ellipse " + objectAttributes("1143370510", " intervalDirty=\"0\" hasArcPr=\"0\" arcType=\"NORMAL\"")
        + ">"
        + objectSkeleton("x=\"0\" y=\"0\"", "width=\"6576\" height=\"3974\"", "width=\"0\" height=\"0\"",
                         "centerX=\"3288\" centerY=\"1987\"", Identity, Identity)
        + LineShape + Fill + Shadow
        + "<hc:center x=\"3288\" y=\"1987\"/><hc:ax1 x=\"6576\" y=\"1987\"/><hc:ax2 x=\"3288\" y=\"0\"/>"
          "<hc:start1 x=\"0\" y=\"0\"/><hc:end1 x=\"0\" y=\"0\"/><hc:start2 x=\"0\" y=\"0\"/>"
          "<hc:end2 x=\"0\" y=\"0\"/>"
        + objectPlacement("width=\"6576\" height=\"3974\"", "타원입니다.\r\n둘째 줄") + "</hp:ellipse>";
    QTest::newRow("shape's comment over lines")
        << ellipse + "<hp:t>beside</hp:t>" << QByteArray("<hp:shapeComment>타원입니다.\r\n둘째 줄</hp:shapeComment>");
    // Quotes stand bare in character data, as Hancom writes them.
    const QByteArray equation =
        "<hp:equation id=\"1137177714\" zOrder=\"3\" numberingType=\"EQUATION\" textWrap=\"TOP_AND_BOTTOM\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" version=\"Equation Version 60\" baseLine=\"61\" "
        "textColor=\"#0000FF\" baseUnit=\"1100\" lineMode=\"CHAR\" font=\"HYhwpEQ\">"
        "<hp:sz width=\"3825\" widthRelTo=\"ABSOLUTE\" height=\"3311\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
        "<hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
        "vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
        "horzOffset=\"0\"/><hp:outMargin left=\"56\" right=\"56\" top=\"0\" bottom=\"0\"/>"
        "<hp:shapeComment>수식입니다.</hp:shapeComment>"
        "<hp:script>{\"123\"} over {a&amp;b &lt; c}</hp:script></hp:equation>";
    // The ampersand and the less-than sign stay escaped, as they have to in XML, while the quotes
    // do not need it and must not gain it. The script shows both in one line.
    QTest::newRow("equation's script with quotes")
        << equation + "<hp:t>beside</hp:t>" << QByteArray("<hp:script>{\"123\"} over {a&amp;b &lt; c}</hp:script>");
    // Hancom closes an empty text element on itself.
    QTest::newRow("empty text after an equation")
        << "<hp:t>beside</hp:t>" + equation + "<hp:t/>" << QByteArray("</hp:equation><hp:t/></hp:run>");
    // A field's parameters are kept as read, their quotes bare too.
    const QByteArray command = "<hp:stringParam name=\"Command\" xml:space=\"preserve\">Clickhere:set:14:"
                               "Direction:wstring:9:\"a\" it's HelpState:wstring:0:  </hp:stringParam>";
    // The field goes round the words "in", and "beside" follows it, so the typed word lands after
    // the field. The parameter's text ends in two spaces, which have to come back as well.
    QTest::newRow("field's parameters with quotes")
        << "<hp:ctrl><hp:fieldBegin id=\"1191555209\" type=\"CLICK_HERE\" name=\"\" editable=\"1\" dirty=\"0\" "
           "zorder=\"-1\" fieldid=\"627272811\"><hp:parameters cnt=\"2\" name=\"\">"
           "<hp:integerParam name=\"Prop\">9</hp:integerParam>"
               + command
               + "</hp:parameters></hp:fieldBegin></hp:ctrl><hp:t>in</hp:t><hp:ctrl><hp:fieldEnd "
                 "beginIDRef=\"1191555209\" fieldid=\"627272811\"/></hp:ctrl><hp:t>beside</hp:t>"
        << command;
    // Marks kept as read where they stood among the words: a bookmark, an
    // index entry, a hidden comment.
    const QByteArray bookmark = "<hp:ctrl><hp:bookmark name=\"here\"/></hp:ctrl>";
    // The expected text stops before the closing tag, as " edited" is added behind "beside". What
    // is compared is the mark with the words on both sides, so a mark that moved to another place
    // fails even if it was kept.
    QTest::newRow("bookmark among the words")
        << "<hp:t>in</hp:t>" + bookmark + "<hp:t>beside</hp:t>" << "<hp:t>in</hp:t>" + bookmark + "<hp:t>beside";
    const QByteArray index = "<hp:ctrl><hp:indexmark><hp:firstKey>색인</hp:firstKey><hp:secondKey>둘째</hp:secondKey>"
                             "</hp:indexmark></hp:ctrl>";
    QTest::newRow("index entry among the words")
        << "<hp:t>in</hp:t>" + index + "<hp:t>beside</hp:t>" << "<hp:t>in</hp:t>" + index + "<hp:t>beside";
    const QByteArray hidden =
        "<hp:ctrl><hp:hiddenComment><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
        "vertAlign=\"TOP\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" "
        "hasTextRef=\"0\" hasNumRef=\"0\"><hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" "
        "columnBreak=\"0\" merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>숨은 설명</hp:t></hp:run></hp:p>"
        "</hp:subList></hp:hiddenComment></hp:ctrl>";
    QTest::newRow("hidden comment among the words")
        << "<hp:t>in</hp:t>" + hidden + "<hp:t>beside</hp:t>" << "<hp:t>in</hp:t>" + hidden + "<hp:t>beside";
    // Here the typed word is part of what is expected: the old words keep their bare quotes and
    // the escaped ampersand, and the new one follows in the same text element.
    QTest::newRow("words with quotes")
        << QByteArray("<hp:t>say \"hi\" &amp; 'bye' beside</hp:t>")
        << QByteArray("<hp:t>say \"hi\" &amp; 'bye' beside edited</hp:t>");
}

// A word typed into a paragraph of Hancom's: its text, the comments of its
// objects and its equations' scripts are written as Hancom wrote them.
void TestHwpxSaveKeeps::textIsWrittenAsHancomWroteIt()
{
    QFETCH(QByteArray, runContent);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = packPackage(dir.path(), {{QStringLiteral("BinData/image1.png"), pngBytes(Qt::red)}},
                                     headerXml(), sectionXml(paragraph(runContent, 2)),
                                     contentHpf({{"image1", "BinData/image1.png", "image/png"}}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    // The paragraph is looked up by the word "beside" instead of using typeAWord. That one would
    // change Title, and the paragraph with the object would then be copied from the source and not
    // written anew.
    BxParagraph *typed = nullptr;
    BxSection *section = document->section(0);
    for (int b = 0; b < section->blockCount() && !typed; ++b) {
        if (section->blockAt(b)->type() == BxBlockType::Paragraph
            && static_cast<BxParagraph *>(section->blockAt(b))->plainText().contains(QLatin1String("beside")))
            typed = static_cast<BxParagraph *>(section->blockAt(b));
    }
    QVERIFY(typed && !typed->runs.isEmpty());
    typed->runs.last().text += QStringLiteral(" edited");
    document->setModified(true);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    const QByteArray saved = parts.value(QStringLiteral("Contents/section0.xml"));
    // Shows that the edit reached the paragraph, as the next line would also pass on one that was
    // merely copied.
    QVERIFY(saved.contains("beside edited"));
    QVERIFY2(saved.contains(expected), saved.constData());
}

// A changed page margin or header reaches the paragraph that holds the
// section's properties or the header's control, while the words are typed
// into another paragraph: that paragraph is written anew with the change,
// not kept as read.
void TestHwpxSaveKeeps::sectionChangeReachesTheParagraphHoldingIt_data()
{
    // The column picks which of the two changes is made. In both rows a word is also typed into
    // the third paragraph.
    QTest::addColumn<bool>("header");
    QTest::newRow("page margin") << false;
    QTest::newRow("header words") << true;
}

void TestHwpxSaveKeeps::sectionChangeReachesTheParagraphHoldingIt()
{
    QFETCH(bool, header);
    QTemporaryDir dir;
    const QByteArray headerControl
        = "<hp:ctrl><hp:header id=\"1\" applyPageType=\"BOTH\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
          "lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"42520\" "
          "textHeight=\"4252\" hasTextRef=\"0\" hasNumRef=\"0\">"
        + paragraph("<hp:t>Head</hp:t>", 5) + "</hp:subList></hp:header></hp:ctrl>";
    // The header control sits in the second paragraph, away from the section properties in the
    // first. Both paragraphs shape the section without having been typed into.
    const QByteArray body = paragraph(headerControl + "<hp:t>Body</hp:t>", 2) + paragraph("<hp:t>More</hp:t>", 3);
    const QString path = packPackage(dir.path(), {}, headerXml(), sectionXml(body), contentHpf({}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    BxSection *section = document->section(0);
    // Three blocks for three paragraphs: the header's words are held in the section's header and
    // not among its blocks.
    QCOMPARE(section->blockCount(), 3);
    QCOMPARE(section->header.size(), size_t(1));
    // The paragraphs that shape the section are known as such, for a save
    // that keeps them as read only while the section is as read too.
    QVERIFY(section->blockAt(0)->sourceSpan.flags & BxSourceSpan::SectionBound);
    // The flag is set on the first paragraph for the properties and on the second for the header
    // control, and not on the third. Without it the writer would take the first two for untouched
    // and copy them from the source, losing the change made below.
    QVERIFY(section->blockAt(1)->sourceSpan.flags & BxSourceSpan::SectionBound);
    QVERIFY(!(section->blockAt(2)->sourceSpan.flags & BxSourceSpan::SectionBound));
    auto *more = static_cast<BxParagraph *>(section->blockAt(2));
    QCOMPARE(more->plainText(), QStringLiteral("More"));
    more->runs.last().text += QStringLiteral(" edited");
    if (header) {
        auto *head = static_cast<BxParagraph *>(section->header.front().get());
        QCOMPARE(head->plainText(), QStringLiteral("Head"));
        // The whole text of the header's run is replaced, so its old words must be gone from the
        // saved part and not only joined by the new ones.
        head->runs.first().text = QStringLiteral("New head");
    } else {
        // 30 pt, 3000 HWPUNIT; the file says 8504.
        section->pageSetup.margins.left = 30.0;
    }
    document->setModified(true);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    const QByteArray saved = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(!saved.isEmpty());
    QVERIFY2(saved.contains("More edited"), saved.constData());
    if (header) {
        // The old word is looked for between its tags. The search heeds case, so "New head" is not
        // taken for "Head".
        QVERIFY2(saved.contains("New head") && !saved.contains(">Head<"), saved.constData());
    } else {
        const QList<QXmlStreamAttributes> margins = elements(saved, QStringLiteral("hp:margin"));
        // One margin element and not two: the paragraph was written anew with the change and the
        // old properties were not kept beside it.
        QCOMPARE(margins.size(), 1);
        QCOMPARE(margins.first().value(QStringLiteral("left")).toString(), QStringLiteral("3000"));
    }
}

void TestHwpxSaveKeeps::sectionOnOneLineStaysOnOneLine_data()
{
    // The second row brings a line feed into the part that belongs to a text. It is there to see
    // that the writer does not take it for a sign that the part is laid out on lines.
    QTest::addColumn<QByteArray>("runContent"); // of the paragraph typed into, "beside" among its words

    QTest::newRow("words") << QByteArray("<hp:t>beside</hp:t>");
    // The line ends of a comment are its text's, not the layout of the part.
    QTest::newRow("a picture whose comment has two lines")
        << QByteArray(hancomPicture("width=\"25942\" height=\"8775\"", "centerX=\"12971\" centerY=\"4387\"",
                                    "e1=\"1.468637\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1.468619\" e6=\"0\""))
                  .replace("그림입니다.", "그림입니다.\r\n원본 그림의 이름: a.png")
               + "<hp:t>beside</hp:t>";
}

// Hancom writes a section on one line; typed into, it is saved on one line,
// with no line break or indent between its elements.
void TestHwpxSaveKeeps::sectionOnOneLineStaysOnOneLine()
{
    QFETCH(QByteArray, runContent);
    QTemporaryDir dir;
    // Built with the helpers, which put no line end between elements. The only line feed in the
    // source is the one in the picture's comment, in the row that has it.
    const QByteArray source = sectionXml(paragraph(runContent, 2) + paragraph("<hp:t>After</hp:t>", 3));
    const QString path = packPackage(dir.path(), {{QStringLiteral("BinData/image1.png"), pngBytes(Qt::red)}},
                                     headerXml(), source, contentHpf({{"image1", "BinData/image1.png", "image/png"}}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    typeAWord(*document);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    const QByteArray saved = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(saved.contains("Title edited"));
    // The count is 0 in the first row and 1 in the second. The next line looks for white space
    // right after a tag, which is how an indent or a break between elements would show.
    QCOMPARE(saved.count('\n'), source.count('\n'));
    QVERIFY(!saved.contains(">\n") && !saved.contains("> "));
}

void TestHwpxSaveKeeps::sectionKeepsItsLayout_data()
{
    QTest::addColumn<QByteArray>("indent");
    QTest::addColumn<QByteArray>("lineEnd");

    // The three rows vary one thing at a time: the first is Hancom's own form, the second changes
    // the line end and the third the indent.
    QTest::newRow("tabs, CR LF (Hancom's)") << QByteArray("\t") << QByteArray("\r\n");
    QTest::newRow("tabs, LF") << QByteArray("\t") << QByteArray("\n");
    QTest::newRow("four spaces, CR LF") << QByteArray("    ") << QByteArray("\r\n");
}

// A section laid out on lines, each element on its own, indented: typed
// into, its paragraphs keep their bytes and the one typed into keeps the
// layout, so that the part differs from the file's only by the typed word.
void TestHwpxSaveKeeps::sectionKeepsItsLayout()
{
    QFETCH(QByteArray, indent);
    QFETCH(QByteArray, lineEnd);
    // The end of a paragraph's start tag, shared by the three paragraphs, with its line feed. It
    // becomes the row's line end together with the others further down.
    const QByteArray paragraphStart = " paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" "
                                      "merged=\"0\">\n";
    // The part is written with one tab per level and plain line feeds, and the row's own layout is
    // put in afterwards. The third paragraph has two spaces and a tab element within its words,
    // which belong to the text and must not be taken for layout.
    QByteArray source = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                        "<hs:sec " + Namespaces + ">\n"
                        "\t<hp:p id=\"1\"" + paragraphStart +
                        "\t\t<hp:run charPrIDRef=\"0\">\n"
                        "\t\t\t<hp:secPr id=\"\" textDirection=\"HORIZONTAL\" spaceColumns=\"1134\" tabStop=\"8000\">\n"
                        "\t\t\t\t<hp:pagePr landscape=\"WIDELY\" width=\"59528\" height=\"84188\" "
                        "gutterType=\"LEFT_ONLY\">\n"
                        "\t\t\t\t\t<hp:margin header=\"4252\" footer=\"4252\" gutter=\"0\" left=\"8504\" "
                        "right=\"8504\" top=\"5668\" bottom=\"4252\"/>\n"
                        "\t\t\t\t</hp:pagePr>\n"
                        "\t\t\t</hp:secPr>\n"
                        "\t\t\t<hp:t>Title</hp:t>\n"
                        "\t\t</hp:run>\n"
                        "\t</hp:p>\n"
                        "\t<hp:p id=\"2\"" + paragraphStart +
                        "\t\t<hp:run charPrIDRef=\"0\">\n"
                        "\t\t\t<hp:t>say \"beside\"</hp:t>\n"
                        "\t\t</hp:run>\n"
                        "\t</hp:p>\n"
                        "\t<hp:p id=\"3\"" + paragraphStart +
                        "\t\t<hp:run charPrIDRef=\"0\">\n"
                        "\t\t\t<hp:t>After  <hp:tab width=\"4000\" leader=\"0\" type=\"1\"/> it</hp:t>\n"
                        "\t\t</hp:run>\n"
                        "\t</hp:p>\n"
                        "</hs:sec>";
    // Each tab and each line feed is replaced once. The search goes on behind what was put in, so
    // a line feed that becomes CR LF is not found a second time.
    source.replace("\t", indent).replace("\n", lineEnd);
    QTemporaryDir dir;
    const QString path = packPackage(dir.path(), {}, headerXml(), source, contentHpf({}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    auto *typed = static_cast<BxParagraph *>(document->section(0)->blockAt(1));
    // The block is checked to be a paragraph before its text is asked for, since the conditions
    // are tested from left to right.
    QVERIFY(typed->type() == BxBlockType::Paragraph && typed->plainText().startsWith(QLatin1String("say")));
    // The change is made in the middle of the words, before the quotes, so both the quotes and the
    // layout around the text have to survive it.
    typed->runs.first().text.replace(QLatin1String("say"), QLatin1String("say it"));
    document->setModified(true);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    // The section's properties are completed on writing; from the paragraph
    // typed into on, the part is the file's with the typed word.
    const QByteArray saved = parts.value(QStringLiteral("Contents/section0.xml"));
    // The start of the second paragraph with its indent marks the place from which both parts are
    // compared.
    const QByteArray typedOn = indent + "<hp:p id=\"2\"";
    QVERIFY(saved.startsWith(source.left(source.indexOf(indent + "<hp:p id=\"1\""))));
    QVERIFY(saved.contains(typedOn));
    // From there to the end of the part every byte has to agree, once the same change is made in
    // the source: its white space, the third paragraph and the closing tag of the section.
    QCOMPARE(saved.mid(saved.indexOf(typedOn)), source.mid(source.indexOf(typedOn)).replace("say ", "say it "));
    // The paragraph holding them is laid out as the file's is.
    const QByteArray margin = lineEnd + indent + indent + indent + indent + indent + "<hp:margin ";
    QVERIFY(saved.contains(margin));
}

namespace {

// A lineseg as Hancom writes one: every attribute of its layout.
QByteArray lineSegments(const QList<int> &starts)
{
    // Makes one segment for each text position given. The lines stand 1600 apart, the height of
    // 1000 and the spacing of 600, so the positions 0 and 9 give lines at 0 and 1600.
    QByteArray out = "<hp:linesegarray>";
    int vertical = 0;
    for (const int start : starts) {
        out += "<hp:lineseg textpos=\"" + QByteArray::number(start) + "\" vertpos=\""
               + QByteArray::number(vertical)
               + "\" vertsize=\"1000\" textheight=\"1000\" baseline=\"850\" spacing=\"600\" "
                 "horzpos=\"0\" horzsize=\"42520\" flags=\"393216\"/>";
        vertical += 1600;
    }
    return out + "</hp:linesegarray>";
}

// A paragraph with its line segments, for tests that look at what happens to them. The id is text,
// so that a number beyond a signed 32-bit integer, or 0 several times, can be given.
QByteArray keptParagraph(const QByteArray &id, const QByteArray &text, const QList<int> &starts)
{
    return "<hp:p id=\"" + id + "\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" "
           "merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>" + text + "</hp:t></hp:run>"
           + lineSegments(starts) + "</hp:p>";
}

// The paragraphs of a section part: id and line segments (each segment's
// attributes in the order written), in document order.
QList<QPair<QString, QStringList>> paragraphsOf(const QByteArray &section)
{
    // Segments are added to the paragraph that opened last. That is right for the flat paragraphs
    // of these fixtures; one with an object inside would need the depth as well. The attributes
    // stay in the order written, so a segment built anew in another order would differ.
    QList<QPair<QString, QStringList>> out;
    QXmlStreamReader reader(section);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.qualifiedName() == u"hp:p") {
            out.append({reader.attributes().value(QStringLiteral("id")).toString(), {}});
        } else if (reader.qualifiedName() == u"hp:lineseg" && !out.isEmpty()) {
            QString line;
            for (const QXmlStreamAttribute &a : reader.attributes())
                line += QStringLiteral("%1=%2 ").arg(a.qualifiedName(), a.value());
            out.last().second.append(line.trimmed());
        }
    }
    return out;
}

// The fonts of a head part as "language|attributes but the id|children".
QStringList fontsOf(const QByteArray &header)
{
    // The depth is 0 outside a font, 1 in a font and more in its children, so only elements within
    // a font are added to its entry. The language comes from the list the font stands in.
    QStringList out;
    QXmlStreamReader reader(header);
    QString lang;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && depth > 0)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        QString attributes;
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            // The id is left out because it counts within one language list and says nothing about
            // the font.
            if (a.qualifiedName() != u"id")
                attributes += QStringLiteral(" %1=%2").arg(a.qualifiedName(), a.value());
        }
        if (reader.qualifiedName() == u"hh:fontface") {
            lang = reader.attributes().value(QStringLiteral("lang")).toString();
        } else if (reader.qualifiedName() == u"hh:font" && depth == 0) {
            // An entry begins with the language and the font's own attributes, each behind a bar,
            // and the children are appended after the second bar. Callers cut off the first field
            // to compare fonts across languages.
            out.append(lang + u'|' + attributes + u'|');
            depth = 1;
        } else if (depth > 0) {
            out.last() += u'<' + reader.qualifiedName().toString() + attributes + u'>';
            ++depth;
        }
    }
    return out;
}

// The entries of content.hpf's metadata as name and text, in order.
QStringList metadataEntries(const QByteArray &hpf)
{
    // Only children of the metadata are listed. A meta element goes by its name attribute, others
    // such as title and language by the name of the element. The order is kept because the test
    // below checks where the modified date stands.
    QStringList out;
    QXmlStreamReader reader(hpf);
    bool inside = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"metadata")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"metadata") {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        const QString name = reader.name() == u"meta"
                                 ? reader.attributes().value(QStringLiteral("name")).toString()
                                 : reader.name().toString();
        // Reading the text takes in the end tag of the entry. So the only end tag that can close
        // the loop is the one of the metadata itself.
        out.append(name + u'=' + reader.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return out;
}

} // namespace

// A package as Hancom writes one: paragraph ids (unique ones, and the 0
// Hancom gives many paragraphs), line segments with their whole layout,
// fonts with type information and a substitute, and a package description
// with entries the model does not hold. The user types into the first
// paragraph and copies another; everything else is written as read.
void TestHwpxSaveKeeps::editedSaveKeepsWhatWasRead_data()
{
    // Every row makes the same package, the same edit and the same save and then looks at one
    // thing. A failure thus names what was lost, and the others are still checked.
    QTest::addColumn<QString>("item");
    QTest::newRow("untouched paragraphs keep their ids") << QStringLiteral("ids");
    QTest::newRow("untouched paragraphs keep their line segments") << QStringLiteral("segments");
    QTest::newRow("the edited paragraph keeps its first line's segment") << QStringLiteral("edited");
    QTest::newRow("a copied paragraph gets an id of its own") << QStringLiteral("copy");
    QTest::newRow("fonts keep their type information") << QStringLiteral("fonts");
    QTest::newRow("the package description is kept") << QStringLiteral("metadata");
    QTest::newRow("no document information part is added") << QStringLiteral("parts");
}

void TestHwpxSaveKeeps::editedSaveKeepsWhatWasRead()
{
    QFETCH(QString, item);
    QTemporaryDir dir;
    // The font is of another type than the one in headerXml and has a substitute and nine values
    // of type information. None of that is in the plain font, so it shows whether the writer
    // passes on what it read.
    const QByteArray font =
        "<hh:font id=\"0\" face=\"함초롬바탕\" type=\"HFT\" isEmbedded=\"0\">"
        "<hh:substFont face=\"바탕\" type=\"TTF\" isEmbedded=\"0\"/>"
        "<hh:typeInfo familyType=\"FCAT_GOTHIC\" weight=\"8\" proportion=\"4\" contrast=\"0\" "
        "strokeVariation=\"1\" armStyle=\"1\" letterform=\"1\" midline=\"1\" xHeight=\"1\"/></hh:font>";
    QByteArray header = headerXml();
    // The swap is a literal search in the text of headerXml. The next line makes certain that it
    // took place, because replace does nothing when the text is not found.
    header.replace("<hh:font id=\"0\" face=\"함초롬바탕\" type=\"TTF\" isEmbedded=\"0\"/>", font);
    QVERIFY(header.contains(font));
    // The first paragraph (id 1) holds the section properties and "Title".
    QByteArray section = sectionXml(keptParagraph("2147483648", "untouched words", {0, 9})
                                    + keptParagraph("0", "zero one", {0}) + keptParagraph("0", "zero two", {0}));
    // The first paragraph comes from sectionXml and has no segments, so they are added here behind
    // its run. The row "edited" compares them.
    section.replace("<hp:t>Title</hp:t></hp:run></hp:p>",
                    "<hp:t>Title</hp:t></hp:run>" + lineSegments({0}) + "</hp:p>");
    const QByteArray metadata =
        "<opf:meta name=\"creator\" content=\"text\">Kim</opf:meta>"
        "<opf:meta name=\"lastsaveby\" content=\"text\">Lee</opf:meta>"
        "<opf:meta name=\"CreatedDate\" content=\"text\">2023-02-13T04:44:51Z</opf:meta>"
        "<opf:meta name=\"ModifiedDate\" content=\"text\">2023-02-13T04:47:11Z</opf:meta>"
        "<opf:meta name=\"date\" content=\"text\">2023년 2월 13일 월요일 오후 1:44:51</opf:meta>";
    // Five entries are added to the title and the language, in Hancom's order. The last is a date
    // in words, after the modified date, so the order can be checked on both sides of it.
    const QByteArray hpf = contentHpf({}, metadata);
    const QString path = packPackage(dir.path(), {}, header, section, hpf);
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    typeAWord(*document);
    // The untouched paragraph copied after the last one.
    BxSection *body = document->section(0);
    QCOMPARE(body->blockCount(), 4);
    // The copy is made of the paragraph with the id 2147483648 and put at the end. It starts with
    // the same id and the same segments, and of these it may keep only the segments.
    body->blocks.push_back(body->blockAt(1)->clone());
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const auto before = paragraphsOf(section);
    const auto after = paragraphsOf(parts.value(QStringLiteral("Contents/section0.xml")));
    // Four paragraphs before and five after. The indexes used in the rows below rest on these two
    // numbers.
    QCOMPARE(before.size(), 4);
    QCOMPARE(after.size(), 5);

    if (item == u"ids") {
        // The ids in order are 1, 2147483648, 0 and 0. The two zeros are to stay as they are,
        // though they are not unique; only the copy needs a new id.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(after.at(i).first, before.at(i).first);
    } else if (item == u"segments") {
        // Starts at 1 because paragraph 0 was typed into. Its segment has a row of its own.
        for (int i = 1; i < 4; ++i)
            QCOMPARE(after.at(i).second, before.at(i).second);
    } else if (item == u"edited") {
        // "Title edited", in the format it was read with: its first line
        // stands where "Title" stood, as wide, so its segment is the one
        // read, whole (place, width and flags as Hancom wrote them).
        QCOMPARE(after.at(0).second, before.at(0).second);
    } else if (item == u"copy") {
        const QString copy = after.at(4).first;
        QCOMPARE(after.at(4).second, before.at(1).second);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(copy != after.at(i).first, qPrintable(copy));
        bool number = false;
        // The id is read as an unsigned number, since ids in these files go past 2147483647, the
        // largest a signed one can hold. The loop before has already shown that it is none of the
        // other four, the zeros included.
        copy.toUInt(&number);
        QVERIFY(number);
    } else if (item == u"fonts") {
        // Every language lists the face with what the source gave it.
        const QStringList written = fontsOf(parts.value(QStringLiteral("Contents/header.xml")));
        // The source lists the font for one language, and the written head has an entry for each
        // of seven, as many as the fontRef element has attributes. All of them have to carry the
        // type information read.
        QCOMPARE(written.size(), 7);
        const QString expected = fontsOf(header).constFirst().section(u'|', 1);
        for (const QString &entry : written)
            QCOMPARE(entry.section(u'|', 1), expected);
    } else if (item == u"metadata") {
        QStringList expected = metadataEntries(hpf);
        QStringList written = metadataEntries(parts.value(QStringLiteral("Contents/content.hpf")));
        // The modified date is the one entry that must change, so it is found by its name and left
        // out of the comparison.
        const auto modified = [](const QString &entry) { return entry.startsWith(QLatin1String("ModifiedDate=")); };
        QCOMPARE(written.count(), expected.count());
        QVERIFY(std::find_if(written.cbegin(), written.cend(), modified) != written.cend());
        // The entries in front of the modified date have to be the same in both lists, which fixes
        // its place. The line above has made certain that there is one, so the difference is a
        // real position.
        QVERIFY(written.first(std::find_if(written.cbegin(), written.cend(), modified) - written.cbegin())
                == expected.first(std::find_if(expected.cbegin(), expected.cend(), modified) - expected.cbegin()));
        written.removeIf(modified);
        expected.removeIf(modified);
        QCOMPARE(written, expected);
    } else if (item == u"parts") {
        // The model holds authors and dates from the metadata; a save must not turn them into a
        // part the source package did not have.
        QVERIFY(!parts.contains(QStringLiteral("Contents/docInfo.xml")));
    }
}

void TestHwpxSaveKeeps::objectCaptionStaysWithItsObject_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QByteArray>("markup");
    // The user adds a word to the caption.
    QTest::addColumn<bool>("editCaption");

    // The caption stands after the outer margin, before the comment.
    const QByteArray caption = hancomCaption("Caption of the object");
    // The picture's own markup has no caption, so it is put in front of the comment, where the
    // outer margin has just ended.
    QByteArray picture = hancomPicture("width=\"25942\" height=\"8775\"", "centerX=\"12971\" centerY=\"4387\"",
                                       "e1=\"1.468637\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1.468619\" e6=\"0\"");
    picture.replace("<hp:shapeComment>", caption + "<hp:shapeComment>");
    QTest::newRow("picture") << QStringLiteral("hp:pic") << picture << false;

    const QByteArray rectangle =
        "<hp:rect " + objectAttributes("1143196392", " ratio=\"0\"") + ">"
        + objectSkeleton("x=\"0\" y=\"0\"", "width=\"20925\" height=\"14175\"", "width=\"0\" height=\"0\"",
                         "centerX=\"10462\" centerY=\"7087\"", Identity, Identity)
        + LineShape + Fill + Shadow
        + "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"20925\" y=\"0\"/><hc:pt2 x=\"20925\" y=\"14175\"/>"
          "<hc:pt3 x=\"0\" y=\"14175\"/>"
        + QByteArray(objectPlacement("width=\"20925\" height=\"14175\"", "사각형입니다."))
              .replace("<hp:shapeComment>", caption + "<hp:shapeComment>")
        + "</hp:rect>";
    QTest::newRow("rectangle") << QStringLiteral("hp:rect") << rectangle << false;

    // A caption holding the picture's number, as Hancom numbers a drawing
    // object's caption, on a rectangle with and without text of its own.
    const QByteArray numbered = hancomCaption(
        "Caption of the object",
        "<hp:ctrl><hp:autoNum num=\"1\" numType=\"PICTURE\"><hp:autoNumFormat type=\"DIGIT\" userChar=\"\" "
        "prefixChar=\"\" suffixChar=\"\" supscript=\"0\"/></hp:autoNum></hp:ctrl>");
    // The plain caption is found in the rectangle as a whole and replaced by the numbered one, so
    // the two rows differ in nothing but the number control.
    QTest::newRow("rectangle, numbered caption")
        << QStringLiteral("hp:rect") << QByteArray(rectangle).replace(caption, numbered) << false;
    const QByteArray boxText =
        "<hp:drawText lastWidth=\"20925\" name=\"\" editable=\"0\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
        "lineWrap=\"BREAK\" vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" "
        "textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\"><hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" "
        "pageBreak=\"0\" columnBreak=\"0\" merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>ABC</hp:t></hp:run></hp:p>"
        "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>";
    // The box's text goes in front of the first corner point, where Hancom has it. The object then
    // has two lists, the box's and the caption's, and the words of one must not end up in the
    // other.
    QTest::newRow("text box, numbered caption")
        << QStringLiteral("hp:rect")
        << QByteArray(rectangle).replace(caption, numbered).replace("<hc:pt0 ", boxText + "<hc:pt0 ") << false;
    QTest::newRow("connector") << QStringLiteral("hp:connectLine") << hancomConnector(caption) << false;
    // The same connector as in the row above, but with a word added to the caption. The caption
    // then has to be written from the model, and still inside the object.
    QTest::newRow("connector, caption edited")
        << QStringLiteral("hp:connectLine") << hancomConnector(caption) << true;
}

// A picture's or drawing object's caption is written back into the object,
// where it stood and with the attributes it was read with, after an edit
// elsewhere; reopened, its text is there once.
void TestHwpxSaveKeeps::objectCaptionStaysWithItsObject()
{
    QFETCH(QString, element);
    QFETCH(QByteArray, markup);
    QFETCH(bool, editCaption);

    QTemporaryDir dir;
    const QString path = packPackage(dir.path(), {{QStringLiteral("BinData/image1.png"), pngBytes(Qt::red)}},
                                     headerXml(), sectionXml(paragraph(markup + "<hp:t>beside</hp:t>", 2)),
                                     contentHpf({{"image1", "BinData/image1.png", "image/png"}}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    typeAWord(*document);
    // The edited words begin with the unedited ones, so the expected text has to be the longer one
    // for that row. The count at the end searches for the same text.
    const QString expectedCaption =
        editCaption ? QStringLiteral("Caption of the object edited") : QStringLiteral("Caption of the object");
    if (editCaption) {
        BxSection *body = document->section(0);
        bool edited = false;
        // In the model the caption is a paragraph of the section that carries the caption's
        // attributes in raw form, and this is how it is told from the words beside the object.
        for (int b = 0; b < body->blockCount() && !edited; ++b) {
            auto *p = body->blockAt(b)->type() == BxBlockType::Paragraph ? static_cast<BxParagraph *>(body->blockAt(b))
                                                                          : nullptr;
            if (p && !p->captionRaw.isEmpty() && !p->runs.isEmpty()) {
                p->runs.last().text += QStringLiteral(" edited");
                edited = true;
            }
        }
        QVERIFY(edited);
    }
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, saved);
    QVERIFY(!parts.isEmpty());
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    const QByteArray source = "<hs:sec " + Namespaces + ">" + markup + "</hs:sec>";
    // The tree shows where the caption stands and what its attributes are, without its words.
    // These are compared by themselves in the next line, so that the edited row can use both.
    QCOMPARE(objectTree(section, element).join(u'\n'), objectTree(source, element).join(u'\n'));
    QCOMPARE(captionText(section, element), expectedCaption);
    QCOMPARE(elements(section, QStringLiteral("hp:caption")).size(), 1);
    // An edited caption has other words by intent, so its runs are compared only when it was left
    // alone. There the number control has to be in its place behind the words.
    if (!editCaption)
        QCOMPARE(captionRuns(section, element).join(u'\n'), captionRuns(source, element).join(u'\n'));

    std::optional<BxDocument> reopened = openPackage(saved);
    QVERIFY(reopened);
    int found = 0;
    for (int b = 0; b < reopened->section(0)->blockCount(); ++b) {
        const BxBlock *block = reopened->section(0)->blockAt(b);
        // The words are counted over all paragraphs of the section. Two would mean that the
        // caption was written in the object and once more as a paragraph, none that it was lost.
        if (block->type() == BxBlockType::Paragraph)
            found += static_cast<const BxParagraph *>(block)->plainText().count(expectedCaption);
    }
    QCOMPARE(found, 1);
}

namespace {

// The paragraphs of the text box of the element with the given id: for
// each paragraph its text (runs joined) and, in their places, the objects
// standing in it, each in its canonical form.
QStringList textBoxOutline(const QByteArray &xml, const QString &id)
{
    // The start element is found by its id and not by its name. From there the depths are fixed:
    // object 1, box 2, list 3, paragraph 4, run 5 and what the run holds 6. Paragraphs of objects
    // in the box lie deeper and are taken in with their object.
    QStringList out;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 0 && reader.attributes().value(QStringLiteral("id")) != id)
                continue;
            ++depth;
            // The box's own paragraphs: drawText (2), subList (3), p (4).
            if (depth == 4 && reader.qualifiedName() == u"hp:p") {
                out.append(QStringLiteral("p"));
            } else if (depth == 6 && reader.qualifiedName() == u"hp:t") {
                // Texts that follow each other are joined, by putting the new one in front of the
                // closing quote. How the writer divides the words into runs thus does not matter,
                // only what stands between the objects.
                const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!text.isEmpty() && out.last().startsWith(u'"'))
                    out.last().insert(out.last().size() - 1, text);
                else if (!text.isEmpty())
                    out.append(u'"' + text + u'"');
                --depth;
            } else if (depth == 6 && reader.qualifiedName() != u"hp:t") {
                // The object is read to its end by the call, so the depth is brought down by hand
                // as it is after a text.
                out.append(BxCanonicalXml::canonicalElement(reader));
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement && depth > 0) {
            if (--depth == 0)
                break;
        }
    }
    return out;
}

// A text box (the rectangle 1143196392) whose paragraphs are given.
QByteArray textBoxHolding(const QByteArray &paragraphs)
{
    // The box holds whole paragraphs, so a test can put an object at the start, in the middle or
    // at the end of one. The id is fixed, since the outline is found by it.
    return "<hp:rect " + objectAttributes("1143196392", " ratio=\"0\"") + ">"
           + objectSkeleton("x=\"0\" y=\"0\"", "width=\"20925\" height=\"14175\"", "width=\"0\" height=\"0\"",
                            "centerX=\"10462\" centerY=\"7087\"", Identity, Identity)
           + LineShape + Fill + Shadow
           + "<hp:drawText lastWidth=\"20925\" name=\"\" editable=\"0\"><hp:subList id=\"\" "
             "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"CENTER\" linkListIDRef=\"0\" "
             "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
           + paragraphs
           + "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>"
             "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"20925\" y=\"0\"/><hc:pt2 x=\"20925\" y=\"14175\"/>"
             "<hc:pt3 x=\"0\" y=\"14175\"/>"
           + objectPlacement("width=\"20925\" height=\"14175\"", "사각형입니다.") + "</hp:rect>";
}

// A paragraph inside the box with the id 0, which Hancom gives to many, and one run for all its
// content.
QByteArray boxParagraph(const QByteArray &runContent)
{
    return "<hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
           "<hp:run charPrIDRef=\"0\">" + runContent + "</hp:run></hp:p>";
}

// An ellipse placed on its box's paragraph, in front of the text.
QByteArray innerEllipse(const QByteArray &id)
{
    // The shared attributes say that text flows round the object. Here that is changed so that the
    // ellipse lies in front of the text, and the id is an argument because one case puts two into
    // the box.
    QByteArray ellipse =
        "<hp:ellipse " + objectAttributes(id, " intervalDirty=\"0\" hasArcPr=\"0\" arcType=\"NORMAL\"") + ">"
        + objectSkeleton("x=\"0\" y=\"0\"", "width=\"6576\" height=\"3974\"", "width=\"0\" height=\"0\"",
                         "centerX=\"3288\" centerY=\"1987\"", Identity, Identity)
        + LineShape + Fill + Shadow
        + "<hc:center x=\"3288\" y=\"1987\"/><hc:ax1 x=\"6576\" y=\"1987\"/><hc:ax2 x=\"3288\" y=\"0\"/>"
          "<hc:start1 x=\"0\" y=\"0\"/><hc:end1 x=\"0\" y=\"0\"/><hc:start2 x=\"0\" y=\"0\"/><hc:end2 x=\"0\" y=\"0\"/>"
        + objectPlacement("width=\"6576\" height=\"3974\"", "타원입니다.") + "</hp:ellipse>";
    return ellipse.replace("textWrap=\"SQUARE\"", "textWrap=\"IN_FRONT_OF_TEXT\"");
}

} // namespace

void TestHwpxSaveKeeps::shapeInATextBoxStaysInIt_data()
{
    // The three rows put the object in three places: between words, at the very start of a later
    // paragraph, and at the end with a second one behind it. The last also checks the order of two
    // objects at the same position.
    QTest::addColumn<QByteArray>("paragraphs");
    // As Hancom writes a rectangle drawn inside another's text.
    QTest::newRow("among the text")
        << boxParagraph("<hp:t>사각형 안에</hp:t>" + innerEllipse("1204593255") + "<hp:t> 텍스트입니다.</hp:t>");
    QTest::newRow("first in the second paragraph")
        << boxParagraph("<hp:t>One</hp:t>") + boxParagraph(innerEllipse("1204593255") + "<hp:t>Two</hp:t>");
    QTest::newRow("two, at the end")
        << boxParagraph("<hp:t>One</hp:t>" + innerEllipse("1204593255") + innerEllipse("1304593256"));
}

// A drawing object that stands in a text box's paragraph is written back
// there, at its place among the characters and as it was read, after an
// edit elsewhere; reopened, it is still in the box.
void TestHwpxSaveKeeps::shapeInATextBoxStaysInIt()
{
    QFETCH(QByteArray, paragraphs);
    QTemporaryDir dir;
    const QByteArray box = textBoxHolding(paragraphs);
    const QString path = packPackage(dir.path(), {}, headerXml(), sectionXml(paragraph(box + "<hp:t/>", 2)),
                                     contentHpf({}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    typeAWord(*document);
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, saved);
    QVERIFY(!parts.isEmpty());
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(section.contains(" edited"));
    // The outline of the source is made in the same way as that of the saved part. For the first
    // row it is the paragraph mark, the words before, the ellipse and the words after.
    const QStringList source = textBoxOutline("<hs:sec " + Namespaces + ">" + box + "</hs:sec>",
                                              QStringLiteral("1143196392"));
    // Guards against two empty outlines being equal, which would happen if the box were not found
    // in either.
    QVERIFY(source.size() >= 2);
    QCOMPARE(textBoxOutline(section, QStringLiteral("1143196392")), source);
    // Counts all ellipses of the section, in the box or not. One written in the box and again
    // beside it would pass the outline but not this.
    QCOMPARE(elements(section, QStringLiteral("hp:ellipse")).size(), paragraphs.count("<hp:ellipse "));

    std::optional<BxDocument> reopened = openPackage(saved);
    QVERIFY(reopened);
    int inBox = 0;
    for (int b = 0; b < reopened->section(0)->blockCount(); ++b) {
        const BxBlock *block = reopened->section(0)->blockAt(b);
        // After reading, the ellipse is a block of the section that names its box, as the inner
        // rectangle of the preview test does. The number is above 0 only for shapes that stand in
        // one.
        if (block->type() == BxBlockType::Shape && static_cast<const BxShape *>(block)->inBoxOf > 0)
            ++inBox;
    }
    QCOMPARE(inBox, int(paragraphs.count("<hp:ellipse ")));
}

namespace {

// Each paragraph of the section's own that holds an object, as its texts
// and objects (by element and id) in the order they stand.
QStringList paragraphsWithObjects(const QByteArray &xml)
{
    // A paragraph is given as one line such as "aaa " hp:rect#1204572568 " bbb", with the quotes.
    // Paragraphs without an object are dropped at their end, so Title does not appear.
    QStringList out;
    QXmlStreamReader reader(xml);
    int depth = 0;
    QStringList items;
    bool object = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // The section (1), a paragraph (2), a run (3), its texts and
            // objects (4).
            if (depth == 2 && reader.qualifiedName() == u"hp:p") {
                items.clear();
                object = false;
            } else if (depth == 4 && reader.qualifiedName() == u"hp:t") {
                const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                // Texts with no object between them are joined even if a control stands there,
                // because controls add nothing to the line. In the case with a field the words
                // before, in and after it read as one text: "aaa bbb ccc."
                if (!text.isEmpty() && !items.isEmpty() && items.last().startsWith(u'"'))
                    items.last().insert(items.last().size() - 1, text);
                else if (!text.isEmpty())
                    items.append(u'"' + text + u'"');
                --depth;
            } else if (depth == 4 && reader.qualifiedName() != u"hp:ctrl" && reader.qualifiedName() != u"hp:secPr") {
                // The object's inner elements are not read here. They lie deeper than 4 and raise
                // and lower the depth on their own, and the element and id are enough to know
                // which object it is.
                items.append(reader.qualifiedName().toString() + u'#'
                             + reader.attributes().value(QStringLiteral("id")).toString());
                object = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && object)
                out.append(items.join(u' '));
            --depth;
        }
    }
    return out;
}

// A rectangle that floats over the page, placed from its paragraph.
QByteArray floatingRectangle(const QByteArray &id)
{
    // The id is an argument because several cases put two of these in one paragraph and need to
    // tell them apart.
    return "<hp:rect " + objectAttributes(id, " ratio=\"0\"") + ">"
           + objectSkeleton("x=\"0\" y=\"0\"", "width=\"6000\" height=\"4000\"", "width=\"0\" height=\"0\"",
                            "centerX=\"3000\" centerY=\"2000\"", Identity, Identity)
           + LineShape + Fill + Shadow
           + "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"6000\" y=\"0\"/><hc:pt2 x=\"6000\" y=\"4000\"/>"
             "<hc:pt3 x=\"0\" y=\"4000\"/>"
           + objectPlacement("width=\"6000\" height=\"4000\"", "사각형입니다.") + "</hp:rect>";
}

// A connector floating over the page, joining two shapes, as Hancom writes
// one (negative offsets stored as unsigned numbers).
QByteArray floatingConnector(const QByteArray &id)
{
    // The scale is left at identity although the current size differs from the original, unlike in
    // hancomConnector. The object was not touched, so the matrix has to stay as it is and not be
    // worked out from the sizes.
    return "<hp:connectLine " + objectAttributes(id, " type=\"STROKE_NOARROW\"") + ">"
           + objectSkeleton("x=\"4294966971\" y=\"4294965647\"", "width=\"9000\" height=\"5900\"",
                            "width=\"10562\" height=\"4988\"", "centerX=\"5281\" centerY=\"2494\"",
                            "e1=\"1\" e2=\"0\" e3=\"-325\" e4=\"0\" e5=\"1\" e6=\"-1649\"", Identity)
           + LineShape + Shadow
           + "<hp:startPt x=\"0\" y=\"5900\" subjectIDRef=\"69628685\" subjectIdx=\"1\"/>"
             "<hp:endPt x=\"9000\" y=\"0\" subjectIDRef=\"69628687\" subjectIdx=\"2\"/>"
           + objectPlacement("width=\"10562\" height=\"4988\"", "개체 연결선입니다.") + "</hp:connectLine>";
}

// A container grouping two pictures, floating over the page.
QByteArray floatingContainer(const QByteArray &id)
{
    // Makes one picture of the group. Its x is used for the offset and for the shift in the
    // matrix, so the two agree. The pictures are 3000 wide and begin at 0 and 4000, which fills
    // the group's width of 7000.
    const auto member = [](const QByteArray &memberId, const QByteArray &item, const QByteArray &x) {
        return "<hp:pic id=\"" + memberId + "\" zOrder=\"0\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" "
               "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\""
               + memberId + "\" reverse=\"0\">"
               + objectSkeleton("x=\"" + x + "\" y=\"0\"", "width=\"3000\" height=\"2000\"",
                                "width=\"0\" height=\"0\"", "centerX=\"1500\" centerY=\"1000\"",
                                "e1=\"1\" e2=\"0\" e3=\"" + x + "\" e4=\"0\" e5=\"1\" e6=\"0\"", Identity)
               + "<hp:imgRect><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"3000\" y=\"0\"/><hc:pt2 x=\"3000\" y=\"2000\"/>"
                 "<hc:pt3 x=\"0\" y=\"2000\"/></hp:imgRect><hp:imgClip left=\"0\" right=\"300\" top=\"0\" "
                 "bottom=\"200\"/><hp:inMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
                 "<hp:imgDim dimwidth=\"300\" dimheight=\"200\"/><hc:img binaryItemIDRef=\""
               + item + "\" bright=\"0\" contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/><hp:effects/></hp:pic>";
    };
    return "<hp:container " + objectAttributes(id) + ">"
           + objectSkeleton("x=\"0\" y=\"0\"", "width=\"7000\" height=\"2000\"", "width=\"0\" height=\"0\"",
                            "centerX=\"3500\" centerY=\"1000\"", Identity, Identity)
           + member("11", "image1", "0") + member("12", "image2", "4000")
           + objectPlacement("width=\"7000\" height=\"2000\"", "묶음 개체입니다.") + "</hp:container>";
}

} // namespace

namespace {
// Declared here for floatingShapeStaysAmongItsWords; the definition stands with the helpers of the
// next test.
QStringList markupSequence(const QByteArray &xml, const QStringList &names, const QStringList &attributes);
} // namespace

void TestHwpxSaveKeeps::floatingShapeStaysAmongItsWords_data()
{
    // The run content is put into paragraph 2 as one run, whatever controls and objects it has.
    // The other columns say what is done to it and what more is compared.
    QTest::addColumn<QByteArray>("runContent");
    // The user types into the objects' paragraph, not only elsewhere.
    QTest::addColumn<bool>("editOwn");
    // The marks of the paragraph's text, with its objects, in their order
    // once saved; empty: not compared.
    QTest::addColumn<QStringList>("marks");
    // The head is a column because the row with a tracked insertion needs the change and its
    // author listed there. The others use the plain one.
    QTest::addColumn<QByteArray>("head");
    // The objects compared as read, by element name; empty: the rectangles.
    QTest::addColumn<QStringList>("objects");
    // As Hancom writes rectangles drawn among a paragraph's words.
    const QByteArray one = "<hp:t>aaa </hp:t>" + floatingRectangle("1204572568") + "<hp:t> bbb</hp:t>";
    // The plain case in two forms: the paragraph left alone, which can be kept as read, and typed
    // into, which has to be written from the model with the object in its place.
    QTest::newRow("among the words") << one << false << QStringList() << headerXml() << QStringList();
    QTest::newRow("among the words, typed into") << one << true << QStringList() << headerXml() << QStringList();
    QTest::newRow("two among the words")
        << QByteArray("<hp:t>aaa </hp:t>" + floatingRectangle("1204572568") + "<hp:t> bbb </hp:t>"
                      + floatingRectangle("1204572580") + "<hp:t> ccc</hp:t>")
        << true << QStringList() << headerXml() << QStringList();
    QTest::newRow("before the words") << QByteArray(floatingRectangle("1204572568") + "<hp:t>aaa bbb</hp:t>") << true << QStringList() << headerXml() << QStringList();
    // After a field's end, in the run that ends the field.
    QTest::newRow("after a field")
        << QByteArray("<hp:t>aaa </hp:t><hp:ctrl><hp:fieldBegin id=\"2134825768\" type=\"CLICK_HERE\" name=\"\" "
                      "editable=\"1\" dirty=\"0\" zorder=\"-1\" fieldid=\"627272811\"/></hp:ctrl><hp:t>bbb</hp:t>"
                      "<hp:ctrl><hp:fieldEnd beginIDRef=\"2134825768\" fieldid=\"627272811\"/></hp:ctrl>"
                      "<hp:t> ccc.</hp:t>"
                      + floatingRectangle("1204572568") + "<hp:t>ddd</hp:t>")
        << true << QStringList() << headerXml() << QStringList();
    // In a link: the rectangle stays between the link's words, in the link.
    const QStringList linkMarks = {QStringLiteral("hp:fieldBegin"), QStringLiteral("hp:rect"),
                                   QStringLiteral("hp:fieldEnd")};
    // The marks are compared besides the words, because paragraphsWithObjects leaves controls out
    // and would not notice if the rectangle had slipped behind the end of the link.
    QTest::newRow("in a link")
        << QByteArray("<hp:ctrl><hp:fieldBegin id=\"1\" type=\"HYPERLINK\" name=\"\" editable=\"0\" dirty=\"0\" "
                      "zorder=\"0\" fieldid=\"1\"><hp:parameters cnt=\"2\" name=\"\"><hp:integerParam "
                      "name=\"Prop\">0</hp:integerParam><hp:stringParam name=\"Path\">https://example.com/"
                      "</hp:stringParam></hp:parameters></hp:fieldBegin></hp:ctrl><hp:t>aaa </hp:t>"
                      + floatingRectangle("1204572568")
                      + "<hp:t> bbb</hp:t><hp:ctrl><hp:fieldEnd beginIDRef=\"1\" fieldid=\"1\"/></hp:ctrl>")
        << false << linkMarks << headerXml() << QStringList();
    // In a tracked insertion: between its words, inside its marks.
    const QByteArray TrackChangeHead =
        "<hh:trackChanges itemCnt=\"1\"><hh:trackChange type=\"Insert\" date=\"2023-02-07T10:21:00Z\" "
        "authorID=\"1\" hide=\"0\" id=\"1\"/></hh:trackChanges><hh:trackChangeAuthors itemCnt=\"1\">"
        "<hh:trackChangeAuthor name=\"fff\" mark=\"1\" id=\"0\"/></hh:trackChangeAuthors>";
    // The marks of the insertion stand inside the text elements, one in each of the two the
    // rectangle divides. The rectangle has to stay between them, or it would no longer be part of
    // the inserted words.
    QTest::newRow("in a tracked insertion")
        << QByteArray("<hp:t><hp:insertBegin Id=\"1\" TcId=\"1\"/>aaa </hp:t>" + floatingRectangle("1204572568")
                      + "<hp:t> bbb<hp:insertEnd Id=\"1\" TcId=\"1\" paraend=\"0\"/></hp:t>")
        << false
        << QStringList{QStringLiteral("hp:insertBegin"), QStringLiteral("hp:rect"), QStringLiteral("hp:insertEnd")}
        << headerXml().replace("</hh:refList>", TrackChangeHead + "</hh:refList>") << QStringList();
    // A connector is held among the words as a rectangle is.
    const QStringList connector = {QStringLiteral("hp:connectLine")};
    // A connector is another element with its own attributes, so the column says which name to
    // compare. Without it the test would look for a rectangle.
    QTest::newRow("connector among the words")
        << QByteArray("<hp:t>aaa </hp:t>" + floatingConnector("1143370512") + "<hp:t> bbb</hp:t>") << true
        << QStringList() << headerXml() << connector;
    // Objects alone in their paragraph stay there together, in their order.
    QTest::newRow("shapes and a connector alone")
        << QByteArray(floatingRectangle("1191674321") + floatingRectangle("1191684325")
                      + floatingConnector("1191694327") + "<hp:t/>")
        << false << QStringList() << headerXml()
        << QStringList{QStringLiteral("hp:rect"), QStringLiteral("hp:connectLine")};
    // Group and shapes have no words beside them, only an empty text. They could come back each in
    // a paragraph of its own, which the count of paragraphs in the test rules out.
    QTest::newRow("a group and shapes alone")
        << QByteArray(floatingContainer("1138906163") + floatingRectangle("1191674321")
                      + floatingRectangle("1191684325") + "<hp:t/>")
        << false << QStringList() << headerXml()
        << QStringList{QStringLiteral("hp:rect"), QStringLiteral("hp:container")};
    // In a run that also holds kept markup (a number control): at its place
    // in that run.
    const QByteArray number = "<hp:ctrl><hp:autoNum num=\"1\" numType=\"PICTURE\"><hp:autoNumFormat type=\"DIGIT\" "
                              "userChar=\"\" prefixChar=\"\" suffixChar=\"\" supscript=\"0\"/></hp:autoNum></hp:ctrl>";
    // The number control is not held as text or as an object of the paragraph. Its place in
    // relation to the rectangle is therefore compared through the marks, in both orders: the
    // rectangle first here and in the next row, the number first in the last.
    const QStringList numberMarks = {QStringLiteral("hp:rect"), QStringLiteral("hp:autoNum")};
    QTest::newRow("before kept markup in its run")
        << QByteArray("<hp:t>aaa </hp:t>" + floatingRectangle("1204572568") + "<hp:t> bbb </hp:t>" + number
                      + "<hp:t> ccc</hp:t>")
        << false << numberMarks << headerXml() << QStringList();
    QTest::newRow("before kept markup in its run, typed into")
        << QByteArray("<hp:t>aaa </hp:t>" + floatingRectangle("1204572568") + "<hp:t> bbb </hp:t>" + number
                      + "<hp:t> ccc</hp:t>")
        << true << numberMarks << headerXml() << QStringList();
    QTest::newRow("after kept markup in its run")
        << QByteArray("<hp:t>aaa </hp:t>" + number + "<hp:t> bbb </hp:t>" + floatingRectangle("1204572568")
                      + "<hp:t> ccc</hp:t>")
        << false << QStringList{QStringLiteral("hp:autoNum"), QStringLiteral("hp:rect")} << headerXml()
        << QStringList();
}

// Drawing objects that float over the page from a paragraph with words are
// written back in that paragraph's run, between the words they stood
// between and as they were read, after an edit; no paragraph is added.
void TestHwpxSaveKeeps::floatingShapeStaysAmongItsWords()
{
    QFETCH(QByteArray, runContent);
    QFETCH(bool, editOwn);
    QFETCH(QStringList, marks);
    QFETCH(QByteArray, head);
    QFETCH(QStringList, objects);
    QTemporaryDir dir;
    const QByteArray source = sectionXml(paragraph(runContent, 2));
    // The pictures a group of them shows.
    const QString path = packPackage(dir.path(),
                                     {{QStringLiteral("BinData/image1.png"), pngBytes(Qt::red)},
                                      {QStringLiteral("BinData/image2.png"), pngBytes(Qt::blue)}},
                                     head, source,
                                     contentHpf({{"image1", "BinData/image1.png", "image/png"},
                                                 {"image2", "BinData/image2.png", "image/png"}}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    // The title is typed into in every row, so the save is that of an edited document also when
    // the objects' own paragraph is left alone.
    typeAWord(*document);
    if (editOwn) {
        BxSection *body = document->section(0);
        bool edited = false;
        for (int b = 0; b < body->blockCount() && !edited; ++b) {
            auto *p = body->blockAt(b)->type() == BxBlockType::Paragraph ? static_cast<BxParagraph *>(body->blockAt(b))
                                                                          : nullptr;
            // The paragraph is known by its first words, "aaa". A row that is to be typed into
            // therefore has to begin with them, after any object that stands before.
            if (p && p->plainText().startsWith(QLatin1String("aaa")) && !p->runs.isEmpty()) {
                p->runs.last().text += QStringLiteral(" edited");
                edited = true;
            }
        }
        QVERIFY(edited);
    }
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, saved);
    QVERIFY(!parts.isEmpty());
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    // What is expected comes from the source and not from a text written by hand, with the typed
    // word added in the next step.
    QStringList expected = paragraphsWithObjects(source);
    QCOMPARE(expected.size(), 1);
    // The word goes in front of the closing quote of the last text, so " bbb" becomes " bbb
    // edited". This works because the paragraphs that are typed into end in words and not in an
    // object.
    if (editOwn)
        expected.last().insert(expected.last().size() - 1, QStringLiteral(" edited"));
    QCOMPARE(paragraphsWithObjects(section), expected);
    // The same number of paragraphs in the whole section, nested ones included: no object was
    // given one of its own.
    QCOMPARE(elements(section, QStringLiteral("hp:p")).size(), elements(source, QStringLiteral("hp:p")).size());
    // objectTree looks at the first element of each name. The others of the same name are covered
    // by the line of ids above, which gives their number and order.
    for (const QString &name : objects.isEmpty() ? QStringList{QStringLiteral("hp:rect")} : objects)
        QCOMPARE(objectTree(section, name).join(u'\n'), objectTree(source, name).join(u'\n'));
    if (!marks.isEmpty()) {
        // The names that can occur as marks in any of the rows. A row lists those it has, in
        // order, and a mark that appears without being expected fails as well.
        const QStringList names = {QStringLiteral("hp:fieldBegin"), QStringLiteral("hp:fieldEnd"),
                                   QStringLiteral("hp:insertBegin"), QStringLiteral("hp:insertEnd"),
                                   QStringLiteral("hp:rect"), QStringLiteral("hp:autoNum")};
        QCOMPARE(markupSequence(section, names, {}), marks);
    }
}

namespace {

// Each start element named in `names`, in document order, with the
// attributes `attributes` names: "hp:insertBegin Id=1 TcId=1".
QStringList markupSequence(const QByteArray &xml, const QStringList &names, const QStringList &attributes)
{
    // The elements may lie at any depth, and the list follows the order of the text. An attribute
    // is added only where the element has it, so one list of names serves elements of different
    // kinds, such as the changes in the head and their marks in the section.
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement
            || !names.contains(reader.qualifiedName().toString()))
            continue;
        QString item = reader.qualifiedName().toString();
        for (const QString &name : attributes) {
            if (reader.attributes().hasAttribute(name))
                item += u' ' + name + u'=' + reader.attributes().value(name).toString();
        }
        out << item;
    }
    return out;
}

// Written as Hancom writes a form control set as a character.
QByteArray formControl(const QByteArray &element, const QByteArray &name)
{
    // The name is used for the caption too, so the controls of a case can be told apart. The
    // element is an argument, as a button, a check box and a radio button differ here in their
    // name alone.
    return "<hp:" + element + " caption=\"" + name + "\" value=\"UNCHECKED\" radioGroupName=\"\" triState=\"0\" "
           "name=\"" + name + "\" foreColor=\"#000000\" backColor=\"#FFFFFF\" groupName=\"\" tabStop=\"1\" "
           "editable=\"1\" tabOrder=\"1\" enabled=\"1\" borderTypeIDRef=\"0\" drawFrame=\"1\" printable=\"1\" "
           "command=\"\"><hp:formCharPr charPrIDRef=\"0\" followContext=\"0\" autoSz=\"0\" wordWrap=\"0\"/>"
           "<hp:sz width=\"7087\" widthRelTo=\"ABSOLUTE\" height=\"1984\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
           "<hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" "
           "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
           "vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/></hp:"
           + element + ">";
}

// A header or footer control holding one paragraph of text.
QByteArray headerFooterControl(const QByteArray &element, int id, const QByteArray &text)
{
    // The element is named at both ends, header or footer. Its paragraph has the id 0, so it does
    // not clash with the ids of the body.
    return "<hp:ctrl><hp:" + element + " id=\"" + QByteArray::number(id) + "\" applyPageType=\"BOTH\">"
           "<hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" "
           "linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"42520\" textHeight=\"4252\" "
           "hasTextRef=\"0\" hasNumRef=\"0\">"
           + paragraph("<hp:t>" + text + "</hp:t>", 0) + "</hp:subList></hp:" + element + "></hp:ctrl>";
}

// Two tracked changes of one author, numbered as a Hancom file numbers them
// (the author from 0, the changes naming it as 1).
const QByteArray TrackChanges =
    "<hh:trackChanges itemCnt=\"2\"><hh:trackChange type=\"Insert\" date=\"2023-02-07T10:21:00Z\" "
    "authorID=\"1\" hide=\"0\" id=\"1\"/><hh:trackChange type=\"Delete\" date=\"2023-02-07T10:21:00Z\" "
    "authorID=\"1\" hide=\"0\" id=\"2\"/></hh:trackChanges><hh:trackChangeAuthors itemCnt=\"1\">"
    "<hh:trackChangeAuthor name=\"fff\" mark=\"1\" id=\"0\"/></hh:trackChangeAuthors>";

} // namespace

void TestHwpxSaveKeeps::controlsAndChangeIdsStayAsRead_data()
{
    // The case is given by what it puts in three places: the head, the first run beside the
    // properties and the body. The last two columns choose what is compared.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("sectionRun");  // beside the section properties
    QTest::addColumn<QByteArray>("body");        // the paragraphs after the first
    QTest::addColumn<QStringList>("names");      // the elements compared, in order
    QTest::addColumn<QStringList>("attributes"); // with these attributes

    const QStringList controls = {QStringLiteral("hp:header"), QStringLiteral("hp:footer"),
                                  QStringLiteral("hp:btn"), QStringLiteral("hp:checkBtn"),
                                  QStringLiteral("hp:radioBtn")};
    // The footer comes first in the file. The model keeps header and footer apart, so their order
    // in the run has to be remembered from the reading.
    QTest::newRow("footer before header")
        << headerXml() << headerFooterControl("footer", 5, "Foot") + headerFooterControl("header", 1, "Head")
        << QByteArray() << controls << QStringList{QStringLiteral("id"), QStringLiteral("applyPageType")};
    // The controls stand in one run with no words between them. If the check box is held in
    // another way than the two buttons, the place between them is easily lost.
    QTest::newRow("check box between buttons")
        << headerXml() << QByteArray()
        << paragraph(formControl("btn", "PushButton1") + formControl("checkBtn", "CheckBox1")
                         + formControl("radioBtn", "RadioButton1") + "<hp:t/>", 2)
        << controls << QStringList{QStringLiteral("name")};
    // Five controls with the two kinds in turn, so that an order kept for a single check box alone
    // is not enough.
    QTest::newRow("check boxes between buttons")
        << headerXml() << QByteArray()
        << paragraph(formControl("radioBtn", "RadioButton1") + formControl("checkBtn", "CheckBox1")
                         + formControl("btn", "PushButton1") + formControl("checkBtn", "CheckBox2")
                         + formControl("radioBtn", "RadioButton2") + "<hp:t/>", 2)
        << controls << QStringList{QStringLiteral("name")};
    // The page controls beside the section's properties, as PageFunctions
    // holds them, and with the hiding first.
    const QByteArray pageNumber = "<hp:ctrl><hp:pageNum pos=\"BOTTOM_CENTER\" formatType=\"DIGIT\" sideChar=\"-\"/></hp:ctrl>";
    const QByteArray newNumber = "<hp:ctrl><hp:newNum num=\"23\" numType=\"PAGE\"/></hp:ctrl>";
    const QByteArray hiding = "<hp:ctrl><hp:pageHiding hideHeader=\"1\" hideFooter=\"0\" hideMasterPage=\"1\" "
                              "hideBorder=\"0\" hideFill=\"0\" hidePageNum=\"0\"/></hp:ctrl>";
    const QStringList pageControls = {QStringLiteral("hp:pageNum"), QStringLiteral("hp:newNum"),
                                      QStringLiteral("hp:pageHiding")};
    // An attribute named here appears only for the controls that have it: the place for the page
    // number, the number for the new number and two of the flags for the hiding.
    const QStringList pageAttributes = {QStringLiteral("pos"), QStringLiteral("num"), QStringLiteral("hideHeader"),
                                        QStringLiteral("hideMasterPage")};
    QTest::newRow("page number, new number, hiding")
        << headerXml() << pageNumber + newNumber + hiding << QByteArray() << pageControls << pageAttributes;
    // The same three controls as above with the last two exchanged. A fixed order of writing could
    // satisfy one of the rows but not both.
    QTest::newRow("page number, hiding, new number")
        << headerXml() << pageNumber + hiding + newNumber << QByteArray() << pageControls << pageAttributes;
    // Hidings the page setup holds: the whole page, or the header alone.
    const QByteArray wholePage = "<hp:ctrl><hp:pageHiding hideHeader=\"1\" hideFooter=\"1\" hideMasterPage=\"1\" "
                                 "hideBorder=\"1\" hideFill=\"1\" hidePageNum=\"1\"/></hp:ctrl>";
    const QByteArray headerOnly = "<hp:ctrl><hp:pageHiding hideHeader=\"1\" hideFooter=\"0\" hideMasterPage=\"0\" "
                                  "hideBorder=\"0\" hideFill=\"0\" hidePageNum=\"0\"/></hp:ctrl>";
    const QStringList setupAttributes = {QStringLiteral("pos"), QStringLiteral("num"), QStringLiteral("hideHeader"),
                                         QStringLiteral("hideFooter"), QStringLiteral("hidePageNum")};
    // The four rows from here on put the hiding before, behind and between the others. The page
    // setup holds such a hiding, so it has to find its way back among controls that are held
    // elsewhere.
    QTest::newRow("page hidden, then its number")
        << headerXml() << wholePage + pageNumber << QByteArray() << pageControls << setupAttributes;
    QTest::newRow("page number, new number, page hidden")
        << headerXml() << pageNumber + newNumber + wholePage << QByteArray() << pageControls << setupAttributes;
    QTest::newRow("new number, header hidden, page number")
        << headerXml() << newNumber + headerOnly + pageNumber << QByteArray() << pageControls << setupAttributes;
    QTest::newRow("page number, page hidden, new number")
        << headerXml() << pageNumber + wholePage + newNumber << QByteArray() << pageControls << setupAttributes;
    // The list covers both parts: changes and authors in the head and the marks in the section.
    // The ids link them, so they are compared together.
    const QStringList changeMarks = {QStringLiteral("hh:trackChange"), QStringLiteral("hh:trackChangeAuthor"),
                                     QStringLiteral("hp:insertBegin"), QStringLiteral("hp:insertEnd"),
                                     QStringLiteral("hp:deleteBegin"), QStringLiteral("hp:deleteEnd")};
    const QStringList changeIds = {QStringLiteral("type"), QStringLiteral("authorID"), QStringLiteral("name"),
                                   QStringLiteral("id"), QStringLiteral("Id"), QStringLiteral("TcId")};
    // In the text the deletion with id 2 comes before the insertion with id 1. Numbering the
    // changes in the order of the text would exchange the two.
    QTest::newRow("change ids, the later change first")
        << headerXml().replace("</hh:refList>", TrackChanges + "</hh:refList>") << QByteArray()
        << paragraph("<hp:t>변경<hp:deleteBegin Id=\"2\" TcId=\"2\"/> 추적<hp:deleteEnd Id=\"2\" TcId=\"2\" "
                     "paraend=\"0\"/> <hp:insertBegin Id=\"1\" TcId=\"1\"/>인간은<hp:insertEnd Id=\"1\" "
                     "TcId=\"1\" paraend=\"0\"/></hp:t>", 2)
        << changeMarks << changeIds;
}

// After a word typed elsewhere, the section's controls stand in the order
// they were read, and tracked changes keep the ids the head part gave them
// (their marks naming them by the same ids).
void TestHwpxSaveKeeps::controlsAndChangeIdsStayAsRead()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, sectionRun);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, names);
    QFETCH(QStringList, attributes);
    QTemporaryDir dir;
    // The controls follow the section properties in the same run and come before Title. sectionXml
    // has no place for them, so the section is put together here.
    const QByteArray section = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><hs:sec "
                               + Namespaces + ">" + paragraph(secPr(1) + sectionRun + "<hp:t>Title</hp:t>", 1)
                               + body + "</hs:sec>";
    const QString path = packPackage(dir.path(), {}, head, section, contentHpf({}));
    QVERIFY(!path.isEmpty());
    const QHash<QString, QByteArray> parts = typedAndSaved(path, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    QVERIFY(parts.value(QStringLiteral("Contents/section0.xml")).contains(" edited"));
    // The head's elements come first and the section's behind them, in one list. The row with
    // tracked changes has entries from both, the others only from the section.
    const QStringList source = markupSequence(head, names, attributes) + markupSequence(section, names, attributes);
    // An order needs two elements to be one. This also catches a misspelled name in a row, which
    // would leave both lists empty and equal.
    QVERIFY(source.size() >= 2);
    QCOMPARE(markupSequence(parts.value(QStringLiteral("Contents/header.xml")), names, attributes)
                 + markupSequence(parts.value(QStringLiteral("Contents/section0.xml")), names, attributes),
             source);
}

// The entries of an edited save stand in the order the source archive
// gave them (Hancom's, not by name), "mimetype" first and stored; an entry
// the source did not have comes after them.
void TestHwpxSaveKeeps::entriesKeepTheArchiveOrder()
{
    // The package is made twice: first with the helper, to have its parts as files, and then from
    // the same folder with the entries in the order given below.
    QTemporaryDir dir;
    const QString source = packPackage(dir.path(), {{QStringLiteral("settings.xml"),
                                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ha:HWPApplicationSetting "
                                                      "xmlns:ha=\"http://www.hancom.co.kr/hwpml/2011/app\"/>"},
                                                     {QStringLiteral("META-INF/container.xml"),
                                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ocf:container "
                                                      "xmlns:ocf=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
                                                      "<ocf:rootfiles><ocf:rootfile full-path=\"Contents/content.hpf\" "
                                                      "media-type=\"application/hwpml-package+xml\"/></ocf:rootfiles>"
                                                      "</ocf:container>"}},
                                       headerXml(), sectionXml({}), contentHpf({}));
    QVERIFY(!source.isEmpty());
    // The order Hancom writes, which is not the order of the names.
    const QStringList order = {QStringLiteral("mimetype"), QStringLiteral("version.xml"),
                               QStringLiteral("Contents/header.xml"), QStringLiteral("Contents/section0.xml"),
                               QStringLiteral("settings.xml"), QStringLiteral("META-INF/container.xml"),
                               QStringLiteral("Contents/content.hpf")};
    const QString path = dir.filePath(QStringLiteral("hancom.hwpx"));
    QVERIFY(createPackage(dir.filePath(QStringLiteral("source")), path, nullptr, order));
    QHash<QString, BxPackedPart> packed;
    QStringList read;
    // Reads the order back from the archive before anything is saved. If the packing had not
    // followed the list, the comparison after the save would prove nothing.
    QVERIFY(extractZipPacked(path, &packed, nullptr, nullptr, &read));
    QCOMPARE(read, order);

    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    typeAWord(*document);
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    QVERIFY(!saveAndUnpack(*document, saved).isEmpty());
    packed.clear();
    QStringList written;
    QVERIFY(extractZipPacked(saved, &packed, nullptr, nullptr, &written));
    // Only as many entries as the source had are compared. Whatever the save adds, the preview for
    // one, stands behind them.
    QCOMPARE(written.mid(0, order.size()), order);
    // The first entry has to lie in the archive uncompressed, so that its text can be read from
    // the file without unpacking it.
    QCOMPARE(packed.value(QStringLiteral("mimetype")).method(), BxPackedPart::Stored);
}

// The canonical form of the body paragraph of the given id, whole.
static QString paragraphElement(const QByteArray &section, const QString &id)
{
    // Searches the whole part for the id, at any depth, and gives the first paragraph that has it.
    // With none the result is empty, so a test that compares two of these has to check that one is
    // not.
    QXmlStreamReader reader(section);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == u"hp:p"
            && reader.attributes().value(QLatin1String("id")) == id)
            return BxCanonicalXml::canonicalElement(reader);
    }
    return {};
}

// A click-here field as Hancom writes it, its end followed by an empty
// text in the same run: after a word typed elsewhere, its paragraph comes
// back element for element.
void TestHwpxSaveKeeps::untouchedFieldParagraphIsWrittenAsRead()
{
    // The field takes three runs: its start, its words and its end with an empty text behind. The
    // model holds the field in another way than these runs, so they come back only if the
    // paragraph is kept as read. It has line segments too, which belong to what is compared.
    QTemporaryDir dir;
    const QByteArray field =
        "<hp:p id=\"7\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
        "<hp:run charPrIDRef=\"0\"><hp:ctrl><hp:fieldBegin id=\"1191555209\" type=\"CLICK_HERE\" name=\"필드1\" "
        "editable=\"1\" dirty=\"0\" zorder=\"-1\" fieldid=\"627272811\"><hp:parameters cnt=\"1\" name=\"\">"
        "<hp:integerParam name=\"Prop\">9</hp:integerParam></hp:parameters></hp:fieldBegin></hp:ctrl></hp:run>"
        "<hp:run charPrIDRef=\"0\"><hp:t>필드1</hp:t></hp:run>"
        "<hp:run charPrIDRef=\"0\"><hp:ctrl><hp:fieldEnd beginIDRef=\"1191555209\" fieldid=\"627272811\"/></hp:ctrl>"
        "<hp:t/></hp:run>"
        "<hp:linesegarray><hp:lineseg textpos=\"0\" vertpos=\"1600\" vertsize=\"1000\" textheight=\"1000\" "
        "baseline=\"850\" spacing=\"600\" horzpos=\"0\" horzsize=\"42520\" flags=\"393216\"/></hp:linesegarray>"
        "</hp:p>";
    const QByteArray section = sectionXml(field);
    const QString path = packPackage(dir.path(), {}, headerXml(), section, contentHpf({}));
    QVERIFY(!path.isEmpty());
    const QHash<QString, QByteArray> parts = typedAndSaved(path, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray saved = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(saved.contains("Title edited"));
    const QString expected = paragraphElement(section, QStringLiteral("7"));
    // Makes certain that the paragraph was found in the source with its field. Otherwise two empty
    // results would count as equal.
    QVERIFY(expected.contains(u"fieldEnd"));
    QCOMPARE(paragraphElement(saved, QStringLiteral("7")), expected);
}

void TestHwpxSaveKeeps::pageMarginsKeepTheirOrderAndGutter_data()
{
    // The row without a change still saves an edited document. It shows that the margins are kept
    // when nothing is done to them, and the next one that a change replaces its own value and no
    // other.
    QTest::addColumn<double>("left"); // points; 0 keeps the read margin
    QTest::addColumn<QByteArray>("expected");
    // Hancom writes header, footer and gutter first; a binding gutter of
    // 3 mm (850 units) is something the page model does not hold.
    QTest::newRow("as read")
        << 0.0
        << QByteArray("<hp:margin header=\"4252\" footer=\"4252\" gutter=\"850\" left=\"8504\" "
                      "right=\"8504\" top=\"5668\" bottom=\"4252\"/>");
    // 20 mm are 56.693 pt and so 5669 units. The right margin keeps its 8504, and the gutter of
    // 850 stays although the left side was set anew.
    QTest::newRow("left margin changed to 20 mm")
        << 20.0 * 72.0 / 25.4
        << QByteArray("<hp:margin header=\"4252\" footer=\"4252\" gutter=\"850\" left=\"5669\" "
                      "right=\"8504\" top=\"5668\" bottom=\"4252\"/>");
}

void TestHwpxSaveKeeps::pageMarginsKeepTheirOrderAndGutter()
{
    QFETCH(double, left);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QByteArray section = sectionXml(paragraph("<hp:t>Body</hp:t>", 2));
    // The text to be replaced comes from secPr. Should the gutter there be written in another way,
    // this stops the test before a package without a gutter is made.
    QVERIFY(section.contains("gutter=\"0\""));
    section.replace("gutter=\"0\"", "gutter=\"850\"");
    const QString path = packPackage(dir.path(), {}, headerXml(), section, contentHpf({}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    typeAWord(*document);
    if (left > 0)
        document->section(0)->pageSetup.margins.left = left;
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    // The element is taken as text, because the order of its attributes is what is compared. The
    // first match is the page's margin, the only one in this section.
    const QRegularExpression margin(QStringLiteral("<hp:margin\\b[^>]*/>"));
    QCOMPARE(margin.match(QString::fromUtf8(parts.value(QStringLiteral("Contents/section0.xml")))).captured(0).toUtf8(),
             expected);
}

// A part written anew for an edited document opens with the declaration the
// file had (Hancom's standalone="yes") and ends where the file's part ended,
// with no line break added.
void TestHwpxSaveKeeps::regeneratedPartsOpenAndEndAsRead()
{
    QTemporaryDir dir;
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";
    // The part is taken by value, so the text can be changed and returned. The two declarations
    // differ only by the space before the closing mark, which is enough to tell a kept declaration
    // from one written anew.
    const auto asHancom = [&declaration](QByteArray part) {
        return part.replace("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", declaration);
    };
    const QString path = packPackage(dir.path(), {}, asHancom(headerXml()),
                                     asHancom(sectionXml(paragraph("<hp:t>Body</hp:t>", 2))),
                                     asHancom(contentHpf({})));
    QVERIFY(!path.isEmpty());
    const QHash<QString, QByteArray> parts = typedAndSaved(path, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QList<QPair<QString, QByteArray>> roots = {{QStringLiteral("Contents/header.xml"), "</hh:head>"},
                                                     {QStringLiteral("Contents/section0.xml"), "</hs:sec>"},
                                                     {QStringLiteral("Contents/content.hpf"), "</opf:package>"}};
    // The three parts that a save of an edited document writes anew, each with the closing tag of
    // its root. The check goes by the first and the last bytes and not by the content.
    for (const auto &root : roots) {
        const QByteArray part = parts.value(root.first);
        // The character behind the declaration has to be the root's opening bracket, so a line
        // break put between them fails. In the same way the part has to end with the closing tag
        // and nothing after it.
        QVERIFY2(part.startsWith(declaration + "<"), qPrintable(root.first + u' ' + QString::fromUtf8(part.left(80))));
        QVERIFY2(part.endsWith(root.second), qPrintable(root.first + u' ' + QString::fromUtf8(part.right(20))));
    }
    QVERIFY(parts.value(QStringLiteral("Contents/section0.xml")).contains("Title edited"));
}

// Three sections, a word typed into the second: the first and the third,
// which the user did not touch, are their source parts byte for byte, with
// what a section written anew would state otherwise (a root declaring only
// the prefixes it uses, white space between paragraphs, an empty run between
// runs, a paragraph id the other section has too).
// An edited save writes the comments part back as read while the comments,
// their replies, anchors and ranges stand as read, and anew once one of them
// changed.
void TestHwpxSaveKeeps::commentsPartStaysAsReadWhileItsCommentsDo_data()
{
    // The rows differ in what is changed; the second column says whether the part may then be the
    // source's. The last one changes the words and puts them back, after which the part is to be
    // as read again.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("asRead");
    QTest::newRow("words typed in the body") << QStringLiteral("none") << true;
    QTest::newRow("a comment's words changed") << QStringLiteral("text") << false;
    QTest::newRow("a reply's words changed") << QStringLiteral("reply") << false;
    QTest::newRow("a comment resolved") << QStringLiteral("resolved") << false;
    QTest::newRow("a comment's anchor moved") << QStringLiteral("anchor") << false;
    QTest::newRow("a range's end moved") << QStringLiteral("range") << false;
    QTest::newRow("a comment's words changed and put back") << QStringLiteral("undone") << true;
}

void TestHwpxSaveKeeps::commentsPartStaysAsReadWhileItsCommentsDo()
{
    // The comments part is compared as a whole, byte for byte. Its layout and the order of its
    // attributes are unusual, so being equal means that it was copied and not written anew with
    // the same content.
    QFETCH(QString, edit);
    QFETCH(bool, asRead);
    QTemporaryDir dir;
    // Laid out, and its attributes ordered, as no writer of ours writes it.
    const QByteArray comments =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comments>\n"
        "\t<comment author=\"Kim\" id=\"c1\" created=\"2024-05-01T10:00:00.000\" anchorStartSection=\"0\" "
        "anchorStartBlock=\"1\" anchorStartRun=\"0\" anchorStartChar=\"0\" anchorEndSection=\"0\" "
        "anchorEndBlock=\"1\" anchorEndRun=\"0\" anchorEndChar=\"5\">First note"
        "<comment author=\"Lee\" id=\"c2\" anchorStartBlock=\"1\">A reply</comment></comment>\n"
        "\t<range startBlock=\"1\" startRun=\"0\" endBlock=\"1\" endRun=\"0\" commentId=\"c1\"/>\n"
        "</comments>\n";
    const QString path =
        packPackage(dir.path(), {{QStringLiteral("Contents/comments.xml"), comments}}, headerXml(),
                    sectionXml(paragraph("<hp:t>Words noted.</hp:t>", 2)), contentHpf({}));
    QVERIFY(!path.isEmpty());
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    BxCommentManager *manager = document->commentManager();
    // One comment with one reply and one range: the reply stands inside its comment and is not
    // counted as a second one. The edits below take the first of each for granted.
    QCOMPARE(manager->commentCount(), 1);
    QCOMPARE(manager->comments().constFirst().replies.size(), 1);
    QCOMPARE(document->commentRanges().size(), 1);
    // A word is typed into the body in every row, the first one included. The document is modified
    // in each case, and the comments decide for themselves whether their part can stay.
    typeAWord(*document);
    // Points into the manager, so a change made through it is a change of the document. The
    // manager is not given new comments while the pointer is in use.
    BxComment *comment = manager->commentAt(0);
    if (edit == u"text") {
        comment->text = QStringLiteral("Changed note");
    } else if (edit == u"reply") {
        comment->replies.first().text = QStringLiteral("Changed reply");
    } else if (edit == u"resolved") {
        comment->resolved = true;
    } else if (edit == u"anchor") {
        // The file says 5, so the comment ends one character earlier. The range of the body is
        // another object and has its own row.
        comment->end.offset = 4;
    } else if (edit == u"range") {
        document->commentRanges().first().endRun = 1;
    } else if (edit == u"undone") {
        comment->text = QStringLiteral("Changed note");
        // The words are equal to those read again, though they were set twice. The part can be
        // kept only if the writer compares the content and does not go by a mark that something
        // was touched.
        comment->text = QStringLiteral("First note");
    }
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray saved = parts.value(QStringLiteral("Contents/comments.xml"));
    QVERIFY(!saved.isEmpty());
    // The comparison is itself compared with the column, so it demands equal bytes in some rows
    // and different ones in the others.
    QCOMPARE(saved == comments, asRead);
    // Written anew, the part holds the change.
    std::optional<BxDocument> reopened = openPackage(dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(reopened);
    // The saved file has to give the same comments and ranges as the model had at the time of the
    // save. In the rows with a change this shows that the new part holds it, and in the others
    // that the old part was the right one.
    QCOMPARE(reopened->commentManager()->comments(), manager->comments());
    QCOMPARE(reopened->commentRanges(), document->commentRanges());
}

void TestHwpxSaveKeeps::untouchedSectionsAreWrittenAsRead()
{
    QTemporaryDir dir;
    // The empty run in another character format and the line segments are things that a paragraph
    // written from the model might drop. The paragraph is used in the first and the third section,
    // with the same id in both.
    const QByteArray untouched = BxHwpxFixture::fixtureParagraph(
        "<hp:run charPrIDRef=\"0\"><hp:t>Before</hp:t></hp:run><hp:run charPrIDRef=\"1\"/>"
        "<hp:run charPrIDRef=\"0\"><hp:t> after.</hp:t></hp:run>"
        "<hp:linesegarray><hp:lineseg textpos=\"0\" vertpos=\"0\" vertsize=\"1000\" textheight=\"1000\" "
        "baseline=\"850\" spacing=\"600\" horzpos=\"0\" horzsize=\"42520\" flags=\"393216\"/>"
        "</hp:linesegarray>",
        5);
    // The roots declare only the prefixes their sections use.
    const auto bare = [](const QByteArray &paragraphs) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><hs:sec "
               "xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
               "xmlns:hs=\"http://www.hancom.co.kr/hwpml/2011/section\">"
               + paragraphs + "</hs:sec>";
    };
    // The first section is on one line and the third has white space between its paragraphs. Both
    // have to come back byte for byte, so neither layout can be the result of writing them anew.
    const QByteArray first = bare(paragraph(secPr(1) + "<hp:t>One</hp:t>", 1) + untouched);
    QByteArray second = BxHwpxFixture::fixtureSection(BxHwpxFixture::fixtureParagraph(
        "<hp:run charPrIDRef=\"0\"><hp:t>Typed here.</hp:t></hp:run>", 2));
    const QByteArray third = bare("\n  " + paragraph(secPr(1) + "<hp:t>Three</hp:t>", 3) + "\n  " + untouched + "\n");
    const QString path = dir.filePath(QStringLiteral("sections.hwpx"));
    QVERIFY(BxHwpxFixture::packFixture(path, {first, second, third}));
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    QCOMPARE(document->sectionCount(), 3);
    BxSection *edited = document->section(1);
    // The fixture's own first paragraph is followed by the one given here, so the words typed
    // below go into block 1.
    QVERIFY(edited->blockCount() >= 2);
    auto *typed = static_cast<BxParagraph *>(edited->blockAt(1));
    QVERIFY(typed->type() == BxBlockType::Paragraph);
    typed->runs.last().text += QStringLiteral(" Pennix");
    document->setModified(true);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    // The two sections on either side of the edited one are compared as whole parts. The flag for
    // modification belongs to the document, so the writer has to find out for each section whether
    // it changed.
    QCOMPARE(parts.value(QStringLiteral("Contents/section0.xml")), first);
    QCOMPARE(parts.value(QStringLiteral("Contents/section2.xml")), third);
    QVERIFY(parts.value(QStringLiteral("Contents/section1.xml")).contains("Typed here. Pennix"));

    // Typed into the first, the others stand; and a section whose
    // paragraph went is written anew.
    std::optional<BxDocument> again = openPackage(path);
    QVERIFY(again);
    // The second round starts from the package again, so the edit of the first does not carry
    // over. The word goes to the first run, behind "Before", and the empty run and the rest of the
    // words follow it.
    static_cast<BxParagraph *>(again->section(0)->blockAt(1))->runs.first().text += QStringLiteral(" Pennix");
    // Removes the paragraph from the third section without changing any that is left. Every
    // remaining paragraph is still as read, so it is the absence of one that has to be noticed.
    again->section(2)->takeBlock(1);
    again->setModified(true);
    const QHash<QString, QByteArray> saved = saveAndUnpack(*again, dir.filePath(QStringLiteral("again.hwpx")));
    QVERIFY(!saved.isEmpty());
    QVERIFY(saved.value(QStringLiteral("Contents/section0.xml")).contains("Before Pennix"));
    QCOMPARE(saved.value(QStringLiteral("Contents/section1.xml")), second);
    QVERIFY(!saved.value(QStringLiteral("Contents/section2.xml")).contains("after."));
}

// A paragraph holding a footnote and an endnote, each with a paragraph of its
// own: words typed into another paragraph leave it, notes and all, as the
// file held it; words typed into the footnote write it anew.
void TestHwpxSaveKeeps::untouchedNoteParagraphIsWrittenAsRead()
{
    QTemporaryDir dir;
    // Both notes have a paragraph with the id 0. Their instId is the length of their words, 14 and
    // 18 bytes, which is merely a way to give each its own.
    const auto note = [](const QByteArray &kind, const QByteArray &type, const QByteArray &words) {
        return noteControl(kind, type, 0, int(words.size()), words);
    };
    const QByteArray noted = BxHwpxFixture::fixtureParagraph(
        "<hp:run charPrIDRef=\"0\"><hp:t>Noted</hp:t>" + note("footNote", "FOOTNOTE", " The footnote.")
            + "<hp:t> and</hp:t>" + note("endNote", "ENDNOTE", " The endnote here.") + "<hp:t> after.</hp:t></hp:run>",
        2);
    const QByteArray words = BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Words</hp:t></hp:run>", 3);
    const QString path = dir.filePath(QStringLiteral("notes.hwpx"));
    QVERIFY(BxHwpxFixture::packFixture(path, {BxHwpxFixture::fixtureSection(noted + words)}));

    // The same file is opened twice, first with the word typed into another paragraph and then
    // with the word typed into the footnote. The two rounds share no document.
    for (const bool inNote : {false, true}) {
        std::optional<BxDocument> document = openPackage(path);
        QVERIFY(document);
        BxSection *section = document->section(0);
        bool typed = false;
        for (int i = 0; i < section->blockCount() && !typed; ++i) {
            auto *p = static_cast<BxParagraph *>(section->blockAt(i));
            if (p->type() != BxBlockType::Paragraph)
                continue;
            const QString text = p->plainText();
            // The paragraph of a note is found among the section's blocks like any other. The
            // words decide which is typed into: the note by a part of its text, the body paragraph
            // by its whole text, so that "Words" is not found elsewhere.
            if (inNote ? text.contains(QStringLiteral("The footnote.")) : text == QStringLiteral("Words")) {
                p->runs.last().text += QStringLiteral(" Pennix");
                typed = true;
            }
        }
        QVERIFY(typed);
        document->setModified(true);
        const QHash<QString, QByteArray> parts =
            saveAndUnpack(*document, dir.filePath(inNote ? QStringLiteral("note.hwpx") : QStringLiteral("words.hwpx")));
        QVERIFY(!parts.isEmpty());
        const QByteArray saved = parts.value(QStringLiteral("Contents/section0.xml"));
        // Left alone, the paragraph with both notes has to be in the saved part as the same bytes.
        // After an edit in the footnote these bytes cannot be there any more. The endnote's words
        // are looked for in both rounds, as the edit must not cost the other note.
        QVERIFY2(saved.contains(noted) != inNote, saved.constData());
        QVERIFY2(saved.contains(inNote ? "The footnote. Pennix" : "Words Pennix"), saved.constData());
        QVERIFY2(saved.contains("The endnote here."), saved.constData());
    }
}

void TestHwpxSaveKeeps::editedNoteOrBoxLeavesItsParagraphAsRead_data()
{
    // A row gives the words after which is typed and the start tag of the paragraph they stand in.
    // The ids 0 and 1 are given to the notes in the test, and 20 is the paragraph of the fixture's
    // text box.
    QTest::addColumn<QString>("words"); // the words typed after
    QTest::addColumn<QByteArray>("typedInto"); // the start of the paragraph typed into
    QTest::newRow("footnote") << QStringLiteral(" The footnote.") << QByteArray("<hp:p id=\"0\"");
    QTest::newRow("endnote") << QStringLiteral(" The endnote here.") << QByteArray("<hp:p id=\"1\"");
    QTest::newRow("text box") << QStringLiteral("Boxed") << QByteArray("<hp:p id=\"20\"");
}

// A paragraph with a footnote, an endnote and a text box, Hancom's ids and
// attributes on each. Words added to the words of one of them: the
// paragraph is its source markup to the byte but for that one's paragraph,
// which holds the words.
void TestHwpxSaveKeeps::editedNoteOrBoxLeavesItsParagraphAsRead()
{
    QFETCH(QString, words);
    QFETCH(QByteArray, typedInto);
    QTemporaryDir dir;
    // The instId is 700 plus the paragraph's id, so both numbers differ between the notes. That
    // lets the start tag in the row point to one paragraph only.
    const auto note = [](const QByteArray &kind, const QByteArray &type, int id, const QByteArray &text) {
        return noteControl(kind, type, id, 700 + id, text);
    };
    const QByteArray noted = BxHwpxFixture::fixtureParagraph(
        "<hp:run charPrIDRef=\"0\"><hp:t>Noted</hp:t>" + note("footNote", "FOOTNOTE", 0, " The footnote.")
            + "<hp:t> and</hp:t>" + note("endNote", "ENDNOTE", 1, " The endnote here.") + "<hp:t> boxed </hp:t>"
            + BxHwpxFixture::floatingTextBox() + "<hp:t> after.</hp:t></hp:run>",
        2);
    const QByteArray others = BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Words</hp:t></hp:run>", 3);
    const QString path = dir.filePath(QStringLiteral("notes.hwpx"));
    QVERIFY(BxHwpxFixture::packFixture(path, {BxHwpxFixture::fixtureSection(noted + others)}));
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    BxSection *section = document->section(0);
    bool typed = false;
    // The words may be in a text box, whose paragraphs belong to the shape, or in a note, whose
    // paragraph is a block of the section. Both ways are tried until one is found.
    for (int i = 0; i < section->blockCount() && !typed; ++i) {
        BxBlock *block = section->blockAt(i);
        if (block->type() == BxBlockType::Shape) {
            for (auto &paragraph : static_cast<BxShape *>(block)->textBlocks) {
                if (!typed && paragraph->plainText().contains(words)) {
                    paragraph->runs.last().text += QStringLiteral(" Pennix");
                    typed = true;
                }
            }
        } else if (block->type() == BxBlockType::Paragraph) {
            auto *p = static_cast<BxParagraph *>(block);
            // The paragraph with "Noted" is the one that holds the notes and the box, and it must
            // not be typed into itself. Excluding it leaves the note's own paragraph.
            if (p->plainText().contains(words) && !p->plainText().contains(QStringLiteral("Noted"))) {
                p->runs.last().text += QStringLiteral(" Pennix");
                typed = true;
            }
        }
    }
    QVERIFY(typed);
    document->setModified(true);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QString saved = QString::fromUtf8(parts.value(QStringLiteral("Contents/section0.xml")));
    // Cuts the source around the paragraph that is typed into: from its start tag to behind its
    // end tag, which is 7 characters long. What lies before and after has to come back unchanged.
    const qsizetype from = noted.indexOf(typedInto);
    const qsizetype to = noted.indexOf("</hp:p>", from) + 7;
    // Matches any text as long as no paragraph ends in it. The typed words are thus held to the
    // one paragraph that may differ, and the match cannot run on into the next.
    const QString notParagraphEnd = QStringLiteral("(?:(?!</hp:p>).)*");
    // The pattern is the source up to the paragraph, then any paragraph that contains the new
    // words, then the rest of the source. Both source pieces are escaped, as their markup has
    // characters with a meaning in patterns. The paragraph itself may be written in any form.
    const QRegularExpression expected(
        QRegularExpression::escape(QString::fromUtf8(noted.left(from))) + QStringLiteral("<hp:p [^>]*>")
            + notParagraphEnd + QRegularExpression::escape(words + QStringLiteral(" Pennix")) + notParagraphEnd
            + QStringLiteral("</hp:p>") + QRegularExpression::escape(QString::fromUtf8(noted.mid(to))),
        QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(expected.match(saved).hasMatch(), qPrintable(saved));
}

void TestHwpxSaveKeeps::editedHeaderLeavesItsParagraphAsRead_data()
{
    QTest::addColumn<bool>("footerToo"); // the footer typed into as well
    QTest::newRow("header") << false;
    QTest::newRow("header and footer") << true;
}

// The first paragraph carries the section's properties, a header and a
// footer (each with what a control written anew would state otherwise, and
// two paragraphs), and words of its own. Words typed into the header's first
// paragraph: the paragraph is its source markup but for that one; the
// header's other paragraph, the footer, the section properties, the words
// stand as read.
void TestHwpxSaveKeeps::editedHeaderLeavesItsParagraphAsRead()
{
    // Everything in the first paragraph is bound to the section: its properties, the header and
    // the footer. Only one or two paragraphs inside these may differ after the save, so the test
    // compares the bytes around them.
    QFETCH(bool, footerToo);
    QTemporaryDir dir;
    // A second paragraph of each story, with an empty run between its runs.
    const auto storyLine = [](int id) {
        return "<hp:p id=\"" + QByteArray::number(id + 20)
               + "\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
                 "<hp:run charPrIDRef=\"0\"><hp:t>Second</hp:t></hp:run><hp:run charPrIDRef=\"1\"/>"
                 "<hp:run charPrIDRef=\"0\"><hp:t> line</hp:t></hp:run></hp:p>";
    };
    // The list is aligned to the bottom and has sizes of its own, and the words are in character
    // format 1. The first paragraph's id is 10 above the control's, so the header has 11 and 21
    // and the footer 12 and 22.
    const auto story = [&storyLine](const QByteArray &kind, int id, const QByteArray &words) {
        return "<hp:ctrl><hp:" + kind + " id=\"" + QByteArray::number(id)
               + "\" applyPageType=\"BOTH\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
                 "vertAlign=\"BOTTOM\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"41000\" "
                 "textHeight=\"4000\" hasTextRef=\"0\" hasNumRef=\"0\"><hp:p id=\"" + QByteArray::number(id + 10)
               + "\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
                 "<hp:run charPrIDRef=\"1\"><hp:t>" + words + "</hp:t></hp:run></hp:p>" + storyLine(id)
               + "</hp:subList></hp:" + kind + "></hp:ctrl>";
    };
    const QByteArray header = story("header", 1, "Head words");
    const QByteArray footer = story("footer", 2, "Foot words");
    // The words after the controls are divided by an empty run as well, so the body's own runs are
    // also ones that have to be kept as read.
    const QByteArray first = "<hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" "
                             "merged=\"0\"><hp:run charPrIDRef=\"0\">" + secPr(1) + header + footer
                             + "<hp:t>Title</hp:t></hp:run><hp:run charPrIDRef=\"1\"/><hp:run charPrIDRef=\"0\">"
                               "<hp:t> words.</hp:t></hp:run></hp:p>";
    const QByteArray body = BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Body</hp:t></hp:run>", 3);
    const QString path = dir.filePath(QStringLiteral("stories.hwpx"));
    QVERIFY(BxHwpxFixture::packFixture(path, {BxHwpxFixture::fixtureBareSection(first + body)}));
    std::optional<BxDocument> document = openPackage(path);
    QVERIFY(document);
    BxSection *section = document->section(0);
    // Two paragraphs in each story. The first of them is typed into below, and the second is the
    // neighbour that has to stay.
    QCOMPARE(section->header.size(), size_t(2));
    QCOMPARE(section->footer.size(), size_t(2));
    static_cast<BxParagraph *>(section->header.front().get())->runs.last().text += QStringLiteral(" Pennix");
    if (footerToo)
        static_cast<BxParagraph *>(section->footer.front().get())->runs.last().text += QStringLiteral(" Pennix");
    document->setModified(true);
    const QHash<QString, QByteArray> parts = saveAndUnpack(*document, dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(!parts.isEmpty());
    const QByteArray saved = parts.value(QStringLiteral("Contents/section0.xml"));
    // Up to the header's paragraphs and after the footer's as read.
    const QByteArray headerStart = header.left(header.indexOf("<hp:p "));
    // All that comes before the header's words: the start of the paragraph, the section properties
    // and the opening of the header, as one piece of source.
    const QByteArray before = first.left(first.indexOf(header)) + headerStart;
    QVERIFY2(saved.contains(before), saved.constData());
    // With the footer typed into as well, only what follows its paragraphs can be asked for.
    // Otherwise the whole footer and the rest of the paragraph have to stand as read. In both
    // cases the next paragraph of the body follows directly.
    const QByteArray after = footerToo ? first.mid(first.indexOf("</hp:subList></hp:footer>"))
                                       : footer + first.mid(first.indexOf(footer) + footer.size());
    QVERIFY2(saved.contains(after + body), saved.constData());
    // The part that may differ lies between the two pieces. The search for the second starts
    // behind the first, so it cannot be found too early.
    const qsizetype from = saved.indexOf(before) + before.size();
    const QByteArray between = saved.mid(from, saved.indexOf(after, from) - from);
    QVERIFY2(between.contains("Head words Pennix"), between.constData());
    // The header's second line has to follow as read, right in front of the closing tags of the
    // header, with its empty run.
    QVERIFY2(between.contains(storyLine(1) + "</hp:subList></hp:header></hp:ctrl>"), between.constData());
    QCOMPARE(between.contains("Foot words Pennix"), footerToo);
    // The header's start tag is in the piece before, so there must be none in between. A second
    // one would mean that the header was written anew beside the old one.
    QCOMPARE(between.count("<hp:header "), 0);
    // One footer in the whole section, whether it was kept or written with the new words.
    QCOMPARE(saved.count("<hp:footer "), 1);
    // And read back, the words stand in their stories.
    std::optional<BxDocument> again = openPackage(dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(again);
    QCOMPARE(again->section(0)->header.size(), size_t(2));
    // The saved file is read again to see that the pieces fit together: two paragraphs in the
    // header, with the new words in the first. The footer has its words changed only in the row
    // that asks for it.
    QCOMPARE(static_cast<const BxParagraph *>(again->section(0)->header.front().get())->plainText(),
             QStringLiteral("Head words Pennix"));
    QCOMPARE(static_cast<const BxParagraph *>(again->section(0)->footer.front().get())->plainText(),
             footerToo ? QStringLiteral("Foot words Pennix") : QStringLiteral("Foot words"));
}

// Makes the main function that sets up the application and runs the slots. The class is declared
// in a source file and not in a header, so the code that moc generates for it has to be included
// below, after the declaration.
QTEST_MAIN(TestHwpxSaveKeeps)
#include "tst_hwpxsavekeeps.moc"
