// DOCX files edited through the real canvas and saved as DOCX: a save
// changes what the user changed and nothing else. The file's style ids and
// names stay, the interface's body and heading styles are the file's own,
// and the parts of the package the document model does not hold are carried
// over with their relationships and content types.

#include "docxeditor.h"
#include "docxtestutil.h"
#include "docxwritercheck.h"

#include "ui/bxcorpuseditor.h"
#include "ui/bxviewmodeltestfiles.h"
#include "ui/bxuntouchedblockscensus.h"

#include "bxcanonicalxml.h"
#include "bxcorpus.h"
#include "bxdrawingml.h"
#include "bxofficemath.h"
#include "bxpng.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bximage.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxsourcespan.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/docx/bxdocxreader.h"
#include "text/bxextendeddocument.h"
#include "formats/docx/bxdocxwriter.h"
#include "package/bxxmlcheck.h"
#include "ui/bxeditorviewmodel.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <optional>

using namespace brixo::Doc;
using namespace DocxTest;
using namespace BxCorpusEditor;
using BxViewModelFiles::allText;
using DocxWriterCheck::Parts;
using brixo::Ui::BxEditorViewModel;
using DocxEditor::Editor;
using DocxEditor::canonicalPart;
using DocxEditor::drawingParagraphs;
using DocxEditor::unpack;
using DocxEditor::wml;

namespace {

const char *const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

QByteArray contentTypes(const QList<QByteArray> &overrides)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                     "<Default Extension=\"png\" ContentType=\"image/png\"/>";
    for (const QByteArray &o : overrides) {
        const int bar = o.indexOf('|');
        xml += "<Override PartName=\"" + o.left(bar) + "\" ContentType=\"" + o.mid(bar + 1) + "\"/>";
    }
    return xml + "</Types>";
}

// The styles of a small Word file: document defaults of 10 pt (w:sz 20),
// "Normal" by id with the name "Normal", Word's heading 1 as the id
// "Heading1" with the name "heading 1" at 16 pt bold, and styles the body
// does not use: a title, a caption, a character style and a table style.
QByteArray wordStyles()
{
    return part("styles",
                "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>"
                "<w:sz w:val=\"20\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr/></w:pPrDefault></w:docDefaults>"
                "<w:latentStyles w:defLockedState=\"0\" w:defUIPriority=\"99\" w:defSemiHidden=\"0\" "
                "w:defUnhideWhenUsed=\"0\" w:defQFormat=\"0\" w:count=\"376\">"
                "<w:lsdException w:name=\"Normal\" w:uiPriority=\"0\" w:qFormat=\"1\"/>"
                "<w:lsdException w:name=\"heading 2\" w:semiHidden=\"1\" w:uiPriority=\"9\" "
                "w:unhideWhenUsed=\"1\" w:qFormat=\"1\"/></w:latentStyles>"
                "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
                "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
                "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:pPr><w:keepNext/><w:outlineLvl w:val=\"0\"/></w:pPr>"
                "<w:rPr><w:b/><w:color w:val=\"2E74B5\"/><w:sz w:val=\"32\"/></w:rPr></w:style>"
                "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
                "<w:basedOn w:val=\"Normal\"/><w:rPr><w:sz w:val=\"56\"/></w:rPr></w:style>"
                "<w:style w:type=\"paragraph\" w:styleId=\"Caption\"><w:name w:val=\"caption\"/>"
                "<w:basedOn w:val=\"Normal\"/><w:rPr><w:i/></w:rPr></w:style>"
                "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:b/></w:rPr></w:style>"
                "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/></w:style>"
                "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
                "<w:name w:val=\"Default Paragraph Font\"/></w:style>"
                "<w:style w:type=\"numbering\" w:default=\"1\" w:styleId=\"NoList\"><w:name w:val=\"No List\"/></w:style>");
}

// One style of a styles part: its id, name, type and based-on style.
struct StyleEntry
{
    QString id;
    QString name;
    QString type;
    QString basedOn;
    bool isDefault = false;
    bool operator==(const StyleEntry &o) const
    {
        return id == o.id && name == o.name && type == o.type && basedOn == o.basedOn;
    }
};

QList<StyleEntry> stylesOf(const QByteArray &stylesXml)
{
    QList<StyleEntry> entries;
    QXmlStreamReader reader(stylesXml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == u"style") {
            StyleEntry e;
            e.id = a.value(QLatin1String(kW), QLatin1String("styleId")).toString();
            e.type = a.value(QLatin1String(kW), QLatin1String("type")).toString();
            const QStringView def = a.value(QLatin1String(kW), QLatin1String("default"));
            e.isDefault = def == u"1" || def == u"true";
            entries.append(e);
        } else if (!entries.isEmpty() && (name == u"name" || name == u"basedOn")) {
            // Only the style's own children: conditional table formats hold none of these.
            (name == u"name" ? entries.last().name : entries.last().basedOn) =
                a.value(QLatin1String(kW), QLatin1String("val")).toString();
        }
    }
    return entries;
}

// The latent style settings of a styles part, one line per element with its
// attributes in order.
QStringList latentStylesOf(const QByteArray &stylesXml)
{
    QStringList lines;
    QXmlStreamReader reader(stylesXml);
    bool inside = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"latentStyles")
            inside = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"latentStyles")
            inside = true;
        if (!inside)
            continue;
        QString line = reader.name().toString();
        for (const QXmlStreamAttribute &a : reader.attributes())
            line += QLatin1Char(' ') + a.name().toString() + QLatin1Char('=') + a.value().toString();
        lines << line;
    }
    return lines;
}

QStringList styleDifferences(const QByteArray &before, const QByteArray &after)
{
    QStringList problems;
    if (latentStylesOf(before) != latentStylesOf(after))
        problems << QStringLiteral("latent styles changed: %1 -> %2")
                        .arg(latentStylesOf(before).join(QLatin1Char('|')), latentStylesOf(after).join(QLatin1Char('|')));
    const QList<StyleEntry> was = stylesOf(before);
    const QList<StyleEntry> now = stylesOf(after);
    QHash<QString, StyleEntry> nowById;
    for (const StyleEntry &e : now)
        nowById.insert(e.id, e);
    QSet<QString> ids;
    for (const StyleEntry &e : was) {
        ids.insert(e.id);
        const auto it = nowById.constFind(e.id);
        if (it == nowById.cend())
            problems << QStringLiteral("style %1 (%2) lost").arg(e.id, e.name);
        else if (!(*it == e))
            problems << QStringLiteral("style %1: name %2 -> %3, type %4 -> %5, based on %6 -> %7")
                            .arg(e.id, e.name, it->name, e.type, it->type, e.basedOn, it->basedOn);
        else if (e.isDefault && e.type == QLatin1String("paragraph") && !it->isDefault)
            problems << QStringLiteral("style %1 is no longer the default paragraph style").arg(e.id);
    }
    // A name the file has is not given to one more style.
    QHash<QString, int> namesBefore;
    QHash<QString, int> namesAfter;
    for (const StyleEntry &e : was)
        ++namesBefore[e.name.toLower()];
    for (const StyleEntry &e : now)
        ++namesAfter[e.name.toLower()];
    for (auto it = namesBefore.cbegin(); it != namesBefore.cend(); ++it) {
        if (namesAfter.value(it.key()) > it.value())
            problems << QStringLiteral("style name %1 stands %2 times").arg(it.key()).arg(namesAfter.value(it.key()));
    }
    return problems;
}

// The relationship types of one relationships part, by target part.
QHash<QString, QString> relationshipsOf(const Parts &parts, const QString &relsPart)
{
    QHash<QString, QString> byTarget;
    QString source = relsPart;
    source.remove(QLatin1String("_rels/"));
    source.chop(5);
    QXmlStreamReader reader(parts.value(relsPart));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (a.value(QLatin1String("TargetMode")) == u"External")
            continue;
        const QString type = a.value(QLatin1String("Type")).toString();
        byTarget.insert(DocxWriterCheck::resolveTarget(source, a.value(QLatin1String("Target")).toString()),
                        type.mid(type.lastIndexOf(QLatin1Char('/')) + 1));
    }
    return byTarget;
}

std::optional<BxDocument> readDocx(const QString &path)
{
    brixo::Docx::BxDocxParser parser;
    return parser.open(path);
}

// Figures of the corpus run, printed at its end.
struct Figures
{
    int files = 0;
    int parts = 0;
    int styles = 0;
};

Figures &figures()
{
    static Figures f;
    return f;
}


// The names a package of either conformance class gives its namespaces and
// relationship types (ISO/IEC 29500-1, annex A, for the strict names;
// ECMA-376 Part 4 for the transitional ones).
struct ClassNames
{
    QByteArray w, r, a, wp, pic, rel, app, appRel;
};

ClassNames strictNames()
{
    return {"http://purl.oclc.org/ooxml/wordprocessingml/main",
            "http://purl.oclc.org/ooxml/officeDocument/relationships",
            "http://purl.oclc.org/ooxml/drawingml/main",
            "http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing",
            "http://purl.oclc.org/ooxml/drawingml/picture",
            "http://purl.oclc.org/ooxml/officeDocument/relationships/",
            "http://purl.oclc.org/ooxml/officeDocument/extendedProperties",
            "http://purl.oclc.org/ooxml/officeDocument/relationships/extendedProperties"};
}

ClassNames transitionalNames()
{
    return {"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
            "http://schemas.openxmlformats.org/drawingml/2006/main",
            "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
            "http://schemas.openxmlformats.org/drawingml/2006/picture",
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
            "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties",
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties"};
}

// The parts of a small strict package that the model does not hold, written
// with the names of one class: what an edited save carries over.
QHash<QString, QByteArray> carriedStrictParts(const ClassNames &n)
{
    return {
        {QStringLiteral("word/settings.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:settings xmlns:w=\"" + n.w + "\"><w:zoom w:percent=\"120%\"/>"
         "<w:defaultTabStop w:val=\"0.5in\"/><w:characterSpacingControl w:val=\"doNotCompress\"/></w:settings>"},
        {QStringLiteral("word/fontTable.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:fonts xmlns:w=\"" + n.w + "\" xmlns:r=\"" + n.r + "\">"
         "<w:font w:name=\"Arial\"><w:family w:val=\"swiss\"/></w:font></w:fonts>"},
        {QStringLiteral("word/theme/theme1.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a:theme xmlns:a=\"" + n.a + "\" name=\"Office\"><a:themeElements>"
         "<a:clrScheme name=\"Office\"><a:dk1><a:srgbClr val=\"000000\"/></a:dk1><a:lt1><a:srgbClr val=\"FFFFFF\"/>"
         "</a:lt1><a:dk2><a:srgbClr val=\"44546A\"/></a:dk2><a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2>"
         "<a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1><a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2>"
         "<a:accent3><a:srgbClr val=\"A5A5A5\"/></a:accent3><a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4>"
         "<a:accent5><a:srgbClr val=\"5B9BD5\"/></a:accent5><a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6>"
         "<a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink><a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink>"
         "</a:clrScheme><a:fontScheme name=\"Office\"><a:majorFont><a:latin typeface=\"Arial\"/><a:ea typeface=\"\"/>"
         "<a:cs typeface=\"\"/></a:majorFont><a:minorFont><a:latin typeface=\"Arial\"/><a:ea typeface=\"\"/>"
         "<a:cs typeface=\"\"/></a:minorFont></a:fontScheme><a:fmtScheme name=\"Office\"><a:fillStyleLst>"
         "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
         "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:fillStyleLst><a:lnStyleLst>"
         "<a:ln w=\"6350\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
         "<a:ln w=\"12700\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
         "<a:ln w=\"19050\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln></a:lnStyleLst>"
         "<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>"
         "<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>"
         "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
         "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements>"
         "</a:theme>"},
        {QStringLiteral("docProps/app.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Properties xmlns=\"" + n.app + "\"><Application>Word</Application>"
         "</Properties>"},
    };
}

} // namespace

class TestDocxEditedSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void typedSaveKeepsStyleIdsAndNames();
    void headingAndBodyStylesAreTheFilesOwn();
    void fileWithoutStylesKeepsTheReadersDefaults_data();
    void fileWithoutStylesKeepsTheReadersDefaults();
    void addedStyleTakesAnIdWordWouldGive_data();
    void addedStyleTakesAnIdWordWouldGive();
    void filesStylesKeepTheirBytesBesideAnAddedOne_data();
    void filesStylesKeepTheirBytesBesideAnAddedOne();
    void restyledParagraphTakesTheNewStylesOutline_data();
    void restyledParagraphTakesTheNewStylesOutline();
    void newParagraphRestyledLeavesTheOldStylesSpacing_data();
    void newParagraphRestyledLeavesTheOldStylesSpacing();
    void newTextTakesTheFilesDefaultSize();
    void commentLineBreaksAreKept();
    void untouchedCommentIsWrittenAsRead_data();
    void linksKeepTheirTargets_data();
    void linksKeepTheirTargets();
    void untouchedCommentIsWrittenAsRead();
    void changedCommentKeepsWhatItHeld_data();
    void changedCommentKeepsWhatItHeld();
    void editedSaveCarriesPartsTheModelDoesNotHold();
    void stylesWithEffectsKeepsItsRoot_data();
    void stylesWithEffectsKeepsItsRoot();
    void commentRangeStaysAmongItsWords_data();
    void commentRangeStaysAmongItsWords();
    void footerShapeSurvivesABodyEdit();
    void cellTypedIntoKeepsItsMarginsAndRow_data();
    void cellTypedIntoKeepsItsMarginsAndRow();
    void untouchedBlocksKeepTheirBytes_data();
    void untouchedBlocksKeepTheirBytes();
    void picturesAndTheMainPartKeepTheirNames();
    void strictPackageSavesInOneClass();
    void strictPackageKeepsItsUntouchedBytes_data();
    void strictPackageKeepsItsUntouchedBytes();
    void storyParagraphsKeepTheirBytes_data();
    void storyParagraphsKeepTheirBytes();
    void consecutiveSectionBreaksStayApart_data();
    void consecutiveSectionBreaksStayApart();
    void commentRangeKeepsItsWordsWhenTypedBeside_data();
    void commentRangeKeepsItsWordsWhenTypedBeside();
    void inlineEquationsSurviveAnEditedSave_data();
    void inlineEquationsSurviveAnEditedSave();
    void diagramSurvivesAnEditedSave();
    void untouchedPictureKeepsItsDrawing();
    void untouchedShapeKeepsItsDrawing_data();
    void untouchedShapeKeepsItsDrawing();
    void untouchedTextBoxKeepsItsParagraphs_data();
    void untouchedTextBoxKeepsItsParagraphs();
    void editedTextBoxKeepsItsDrawing();
    void commentInADrawingHoldsNoText();
    void drawingsKeepTheirParagraph_data();
    void drawingsKeepTheirParagraph();
    void pictureInATextBoxIsSetAsItsParagraphSays();
    void changedShapeIsWrittenFromTheModel_data();
    void changedShapeIsWrittenFromTheModel();
    void stylesPartStaysAsRead_data();
    void stylesPartStaysAsRead();
    void bookmarksSurviveAnEditedSave_data();
    void bookmarksSurviveAnEditedSave();
    void sectionKeepsWhatTheModelDoesNotHold();
    void sectionGainingAHeaderKeepsTheBytesOfWhatStands();
    void runPropertiesStayAsRead_data();
    void runPropertiesStayAsRead();
    void tableKeepsItsStyleAndLook_data();
    void tableKeepsItsStyleAndLook();
    void cellsKeepTheirPropertiesAsRead_data();
    void cellsKeepTheirPropertiesAsRead();
    void paragraphsKeepTheirPropertiesAndAttributes_data();
    void paragraphsKeepTheirPropertiesAndAttributes();
    void splitParagraphDoesNotRepeatItsIds();
    void formattedRunStatesOnlyWhatTheUserChanged_data();
    void formattedRunStatesOnlyWhatTheUserChanged();
    void restyledNewWordsStateNoFaces_data();
    void restyledNewWordsStateNoFaces();
    void faceFromTheFontBoxReachesEverySlot_data();
    void faceFromTheFontBoxReachesEverySlot();
    void wordsTypedWhereNoWordsStoodTakeTheFilesSize_data();
    void wordsTypedWhereNoWordsStoodTakeTheFilesSize();
    void typedParagraphKeepsItsRunsInOrder_data();
    void typedParagraphKeepsItsRunsInOrder();
    void runsBesideTheTypedOneKeepTheirBytes_data();
    void runsBesideTheTypedOneKeepTheirBytes();
    void headerTableKeepsItsStructure_data();
    void headerTableKeepsItsStructure();
    void headerPictureStaysBeforeItsWords();
    void pageBreakPutInAddsNoStyle();
    void addedStyleGoesIntoBothStylesPartsUndoneIntoNeither();
    void pictureKeepsTheFilesContentTypes_data();
    void pictureKeepsTheFilesContentTypes();
    void firstNoteKeepsThePartsOwnNotes_data();
    void firstNoteKeepsThePartsOwnNotes();
    void boldUndoneLeavesTheFileAsRead_data();
    void boldUndoneLeavesTheFileAsRead();
    void trackedBoldKeepsTheRunsPropertiesAsRead_data();
    void trackedBoldKeepsTheRunsPropertiesAsRead();
    void bodyKeepsItsEndBeforeTheNotes_data();
    void bodyKeepsItsEndBeforeTheNotes();
    void changedStyleIsTheOnlyOneWrittenAnew();
    void deletedParagraphLeavesTheBreakBeforeIt_data();
    void deletedParagraphLeavesTheBreakBeforeIt();
    void markedParagraphWithoutRunsGainsNone_data();
    void markedParagraphWithoutRunsGainsNone();
    void deletedNotesLeaveNothingInTheBody_data();
    void deletedNotesLeaveNothingInTheBody();
    void bookmarkEndingInADeletedParagraphEndsWhereItStood_data();
    void bookmarkEndingInADeletedParagraphEndsWhereItStood();
    void bookmarksStayThroughEveryEdit_data();
    void bookmarksStayThroughEveryEdit();
    void deletedWordsAfterABreakLeaveTheBreak_data();
    void deletedWordsAfterABreakLeaveTheBreak();
    void unreferencedNoteStaysInItsPart_data();
    void unreferencedNoteStaysInItsPart();
    void trackedBoldRejectedChangeByChangeIsAsRead_data() { trackedBoldKeepsTheRunsPropertiesAsRead_data(); }
    void trackedBoldRejectedChangeByChangeIsAsRead();
    void paragraphPutInBeforeADrawingStaysBeforeIt_data();
    void paragraphPutInBeforeADrawingStaysBeforeIt();
    void wordsTypedBesideAFooterFrameTakeTheFilesLook_data();
    void wordsTypedBesideAFooterFrameTakeTheFilesLook();
    void bookmarkOnWordsTypedOverStaysAsAPoint_data();
    void bookmarkOnWordsTypedOverStaysAsAPoint();
    void bookmarksAtACellParagraphsEndStayThere_data();
    void bookmarksAtACellParagraphsEndStayThere();
    void bookmarkOnDeletedWordsStaysAsAPoint_data();
    void bookmarkOnDeletedWordsStaysAsAPoint();
    void firstParagraphDeletedLeavesTheNextAsRead_data();
    void firstParagraphDeletedLeavesTheNextAsRead();
    void listItemRestyledKeepsItsList_data();
    void listItemRestyledKeepsItsList();
    void commentEndedInADeletedParagraphEndsBeforeTheNext_data();
    void commentEndedInADeletedParagraphEndsBeforeTheNext();
    void bookmarkOfADeletedParagraphTakesNoWordsOfTheNext_data();
    void bookmarkOfADeletedParagraphTakesNoWordsOfTheNext();
    void cleanupTestCase();

private:
    QString wordFixture(const QByteArray &body, const QList<QPair<QString, QByteArray>> &extraParts = {},
                        const QList<QByteArray> &extraRels = {}, const QList<QByteArray> &extraTypes = {},
                        const QList<QByteArray> &extraPackageRels = {});
    // A file with `run` (a run holding a drawing) in the body's second
    // paragraph, or in its footer's paragraph before the footer's text.
    QString drawingFixture(const QByteArray &run, bool inFooter);
    QString settingsFixture(const QByteArray &paragraph, bool tracked);
    QString strictFixture();
    // Opens a file of `paragraph` in a file that tracks its changes and makes
    // its first word (or, `whole`, the paragraph) bold as a user does.
    bool boldTrackedWords(Editor &editor, bool whole);
    // Saves the editor's document as a new file named after `name` and gives
    // the body's second element as written.
    QByteArray savedSecondBlock(Editor &editor, const QString &name);

    QTemporaryDir m_dir;
    int m_fixtures = 0;
};

void TestDocxEditedSave::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestDocxEditedSave::cleanupTestCase()
{
    const Figures &f = figures();
    if (f.files > 0)
        qInfo("DOCX edited saves: %d files, %d source parts and %d styles compared", f.files, f.parts, f.styles);
}

// A small package as Word writes it: content types, package and document
// relationships, core properties, the styles above and the given body.
QString TestDocxEditedSave::wordFixture(const QByteArray &body, const QList<QPair<QString, QByteArray>> &extraParts,
                                        const QList<QByteArray> &extraRels, const QList<QByteArray> &extraTypes,
                                        const QList<QByteArray> &extraPackageRels)
{
    Package package;
    QList<QByteArray> types = {"/word/document.xml|" + wml("document.main"), "/word/styles.xml|" + wml("styles"),
                               "/docProps/core.xml|application/vnd.openxmlformats-package.core-properties+xml"};
    types += extraTypes;
    package.write(QStringLiteral("[Content_Types].xml"), contentTypes(types));
    QList<QByteArray> packageRels = {
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/>",
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
        "core-properties\" Target=\"docProps/core.xml\"/>"};
    packageRels += extraPackageRels;
    package.write(QStringLiteral("_rels/.rels"), rels(packageRels));
    package.write(QStringLiteral("docProps/core.xml"),
                  "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                  "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>T</dc:title>"
                  "</cp:coreProperties>");
    QList<QByteArray> documentRels = {rel("rId1", "styles", "styles.xml")};
    documentRels += extraRels;
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels(documentRels));
    package.write(QStringLiteral("word/styles.xml"), wordStyles());
    for (const auto &extra : extraParts)
        package.write(extra.first, extra.second);
    package.body(body);
    const QString path = m_dir.filePath(QStringLiteral("fixture%1.docx").arg(++m_fixtures));
    QFile::remove(path);
    brixo::Doc::createZip(package.root(), path);
    return path;
}

// Typing a word and saving keeps every style id, name and based-on link of
// the file: "Normal" stays "Normal" (the default paragraph style), and the
// styles the body does not use stay defined.
void TestDocxEditedSave::typedSaveKeepsStyleIdsAndNames()
{
    const QString source = wordFixture(p("Body text.") + "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>"
                                       "<w:r><w:t>A heading</w:t></w:r></w:p>");
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    const QString saved = m_dir.filePath(QStringLiteral("styles-typed.docx"));
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    const QStringList problems = styleDifferences(before.value(QStringLiteral("word/styles.xml")),
                                                  after.value(QStringLiteral("word/styles.xml")));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("w:val=\"Heading1\""));
    QVERIFY(!document.contains(QStringLiteral("바탕글").toUtf8()));
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
}

// 제목 1 (the interface's "Heading 1") on a file that has Word's heading 1
// applies that style, with its look, and adds no style of its own; 본문
// ("Normal") is the file's default paragraph style.
void TestDocxEditedSave::headingAndBodyStylesAreTheFilesOwn()
{
    const QString source = wordFixture(p("First.") + p("Second."));
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    editor.vm.applyStyle(QStringLiteral("Heading 1"));
    pressKey(editor.view.canvas, Qt::Key_Down);
    editor.vm.applyStyle(QStringLiteral("Normal"));
    typeText(editor.view.canvas, QStringLiteral("Typed "));

    // The heading is drawn as the file's heading 1: 16 pt (w:sz 32), bold.
    const QTextBlock heading = editor.text()->firstBlock();
    QTextCursor at(heading);
    at.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(at.charFormat().fontPointSize(), 16.0);
    QVERIFY(at.charFormat().fontWeight() >= QFont::Bold);

    const QString saved = m_dir.filePath(QStringLiteral("styles-heading.docx"));
    QVERIFY(editor.saveAs(saved));
    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    const QByteArray styles = after.value(QStringLiteral("word/styles.xml"));
    const QStringList problems = styleDifferences(before.value(QStringLiteral("word/styles.xml")), styles);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    // No style beside the file's own: the same ids, no more.
    QCOMPARE(stylesOf(styles).size(), stylesOf(before.value(QStringLiteral("word/styles.xml"))).size());
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("<w:pStyle w:val=\"Heading1\"/>"));
    QVERIFY(!document.contains("w:val=\"Heading 1\""));

    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    const BxParagraph *first = paragraphAt(*reopened, 0);
    QVERIFY(first);
    QCOMPARE(first->styleName, QStringLiteral("Heading1"));
    QCOMPARE(first->runs.first().charFormat->fontSize, 16.0);
    QVERIFY(first->runs.first().charFormat->bold);
    QCOMPARE(first->runs.first().charFormat->color, QColor(QStringLiteral("#2E74B5")));
    const BxParagraph *second = paragraphAt(*reopened, 1);
    QVERIFY(second);
    QVERIFY(second->styleName.isEmpty() || second->styleName == QLatin1String("Normal"));
    QCOMPARE(second->runs.first().charFormat->fontSize, 10.0);
}

// A Word file without a styles part is shown in each reading program's own
// defaults (LibreOffice's own face; Word's own face and size). A save adds
// no styles part while no paragraph names a style; once one does, the part
// defines that style and leaves the document defaults (w:docDefaults,
// ECMA-376 Part 1, 17.7.5) and the default paragraph style unstated, so
// that the rest of the text keeps the reader's defaults.
void TestDocxEditedSave::fileWithoutStylesKeepsTheReadersDefaults_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("heading"); // 제목 1 applied to the first paragraph

    QTest::newRow("saved as opened") << false << false;
    QTest::newRow("word typed") << true << false;
    QTest::newRow("heading applied") << true << true;
}

void TestDocxEditedSave::fileWithoutStylesKeepsTheReadersDefaults()
{
    QFETCH(bool, typed);
    QFETCH(bool, heading);
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("without-styles-%1.docx")
                                                           .arg(QString::fromLatin1(QTest::currentDataTag()))),
                                        p("First.") + p("Second."));
    QVERIFY(!unpack(source).contains(QStringLiteral("word/styles.xml")));
    Editor editor(source);
    QVERIFY(editor.opened);
    if (typed) {
        pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
        typeText(editor.view.canvas, QStringLiteral(" Typed"));
    }
    if (heading) {
        pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
        editor.vm.applyStyle(QStringLiteral("Heading 1"));
    }
    const QString saved = m_dir.filePath(QStringLiteral("without-styles-saved-%1.docx")
                                             .arg(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    const QByteArray styles = after.value(QStringLiteral("word/styles.xml"));
    const QByteArray relationships = after.value(QStringLiteral("word/_rels/document.xml.rels"));
    const QByteArray types = after.value(QStringLiteral("[Content_Types].xml"));
    QCOMPARE(document.contains("Second. Typed"), typed);
    if (!heading) {
        QVERIFY2(!after.contains(QStringLiteral("word/styles.xml")), styles.constData());
        QVERIFY2(!relationships.contains("relationships/styles\""), relationships.constData());
        QVERIFY2(!types.contains("styles+xml"), types.constData());
        QVERIFY2(!document.contains("w:pStyle"), document.constData());
        return;
    }
    // The heading names a style the part defines, related and listed.
    static const QRegularExpression named(QStringLiteral("<w:pStyle w:val=\"([^\"]+)\"/>"));
    const QRegularExpressionMatch style = named.match(QString::fromUtf8(document));
    QVERIFY2(style.hasMatch(), document.constData());
    const QList<StyleEntry> defined = stylesOf(styles);
    QVERIFY2(std::any_of(defined.cbegin(), defined.cend(),
                         [&style](const StyleEntry &e) { return e.id == style.captured(1); }),
             styles.constData());
    QVERIFY2(relationships.contains("relationships/styles\""), relationships.constData());
    QVERIFY2(types.contains("styles+xml"), types.constData());
    // Nothing in it restates the defaults the file left to its reader.
    QVERIFY2(!styles.contains("docDefaults"), styles.constData());
    for (const StyleEntry &e : defined) {
        if (!e.isDefault)
            continue;
        const qsizetype at = styles.indexOf("w:styleId=\"" + e.id.toUtf8() + "\"");
        const QByteArray element = styles.mid(at, styles.indexOf("</w:style>", at) - at);
        QVERIFY2(!element.contains("w:pPr") && !element.contains("w:rPr"), element.constData());
    }
}

// The outline level (w:outlineLvl) the style of id `id` states in a styles
// part; -1 when it states none.
static int styleOutlineLevel(const QByteArray &stylesXml, const QString &id)
{
    QXmlStreamReader reader(stylesXml);
    bool inside = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"style")
            inside = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"style")
            inside = a.value(QLatin1String(kW), QLatin1String("styleId")) == id;
        else if (inside && reader.name() == u"outlineLvl")
            return a.value(QLatin1String(kW), QLatin1String("val")).toInt();
    }
    return -1;
}

// Makes one of the edits the style tests name at the caret: "style <name>"
// gives the paragraph that style, "outline <n>" that outline level, "add
// <name>" a new style of that name, "remove <name>" removes the style,
// "table", "link" and "footnote" put one in. False when the edit refused.
bool makeStyleEdit(Editor &editor, const QString &edit)
{
    if (edit.startsWith(u"style ")) {
        editor.vm.applyStyle(edit.mid(6));
    } else if (edit.startsWith(u"outline ")) {
        editor.vm.applyOutlineLevel(edit.mid(8).toInt());
    } else if (edit == u"table") {
        editor.vm.insertTable(2, 2);
    } else if (edit == u"link") {
        editor.vm.insertLink(QStringLiteral("here"), QStringLiteral("https://example.org/"));
    } else if (edit == u"footnote") {
        editor.vm.insertFootnote(QStringLiteral("A note."));
    } else if (edit.startsWith(u"remove ")) {
        return editor.vm.removeCustomStyle(edit.mid(7));
    } else if (edit.startsWith(u"add ")) {
        editor.vm.addCustomStyle(edit.mid(4));
        editor.vm.applyStyle(edit.mid(4));
    } else {
        return false;
    }
    return true;
}

void TestDocxEditedSave::addedStyleTakesAnIdWordWouldGive_data()
{
    QTest::addColumn<QString>("edit");       // the style the user gives the second paragraph
    QTest::addColumn<QByteArray>("ownStyle"); // a style of the file's beside the usual ones
    QTest::addColumn<QString>("id");         // the id the style is saved with
    QTest::addColumn<QString>("name");       // and its name (Word's own for a built-in heading)
    QTest::addColumn<int>("outline");        // the style's w:outlineLvl (-1: none)

    QTest::newRow("제목 1 from the gallery") << "style Heading 1" << QByteArray() << "Heading1" << "heading 1" << 0;
    QTest::newRow("제목 2 from the gallery") << "style Heading 2" << QByteArray() << "Heading2" << "heading 2" << 1;
    QTest::newRow("outline level 3") << "outline 3" << QByteArray() << "Heading3" << "heading 3" << 2;
    QTest::newRow("a style the user added") << "add Pennix Body" << QByteArray() << "PennixBody" << "Pennix Body"
                                            << -1;
    // Ids and names are apart: the file's table style has the id the new
    // style's name would give.
    QTest::newRow("a style the user added, its id the file's")
        << "add Pennix Body"
        << QByteArray("<w:style w:type=\"table\" w:styleId=\"PennixBody\"><w:name w:val=\"Pennix table\"/></w:style>")
        << "PennixBody1" << "Pennix Body" << -1;
}

// A style the file does not have, added when the user gives it to a
// paragraph, is saved with the id Word would give it: its name without
// blanks ("Heading1" for "Heading 1"), unique in the part, and the name
// itself as its name (Word's own, "heading 1", for a built-in heading). The file's own ids stay as they were.
void TestDocxEditedSave::addedStyleTakesAnIdWordWouldGive()
{
    QFETCH(QString, edit);
    QFETCH(QByteArray, ownStyle);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(int, outline);

    // The usual styles without Word's heading 1.
    QByteArray styles = wordStyles();
    const qsizetype start = styles.indexOf("<w:style w:type=\"paragraph\" w:styleId=\"Heading1\">");
    QVERIFY(start > 0);
    styles.remove(start, styles.indexOf("</w:style>", start) + 10 - start);
    styles.replace("</w:styles>", ownStyle + "</w:styles>");
    const QString source = wordFixture(p("First.") + p("Second."), {{QStringLiteral("word/styles.xml"), styles}});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_Down);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    QVERIFY(makeStyleEdit(editor, edit));
    const QString saved = m_dir.filePath(QStringLiteral("added-style-%1.docx").arg(QTest::currentDataTag()));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts after = unpack(saved);
    const QByteArray stylesAfter = after.value(QStringLiteral("word/styles.xml"));
    const QStringList problems = styleDifferences(styles, stylesAfter);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    QSet<QString> ids;
    std::optional<StyleEntry> added;
    for (const StyleEntry &e : stylesOf(stylesAfter)) {
        QVERIFY2(!ids.contains(e.id), qPrintable(e.id));
        QVERIFY2(!e.id.contains(QLatin1Char(' ')), qPrintable(e.id));
        ids.insert(e.id);
        if (e.id == id)
            added = e;
    }
    QVERIFY2(added, stylesAfter.constData());
    QCOMPARE(added->type, QStringLiteral("paragraph"));
    QCOMPARE(added->name, name);
    QCOMPARE(styleOutlineLevel(stylesAfter, id), outline);

    // Every paragraph names a style the part defines.
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    static const QRegularExpression pStyle(QStringLiteral("<w:pStyle w:val=\"([^\"]*)\""));
    for (auto it = pStyle.globalMatch(QString::fromUtf8(document)); it.hasNext();) {
        const QString named = it.next().captured(1);
        QVERIFY2(ids.contains(named), qPrintable(named));
    }

    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    const BxParagraph *second = paragraphAt(*reopened, 1);
    QVERIFY(second);
    QCOMPARE(second->plainText(), QStringLiteral("Typed Second."));
    QCOMPARE(second->styleName, id);
    QCOMPARE(std::max(second->paraFormat->outlineLevel, -1), outline < 0 ? -1 : outline + 1);
}

// The elements of a styles part that a save keeps as the file wrote them:
// its document defaults, latent styles and each style, in its bytes.
QList<QByteArray> styleDefinitionsOf(const QByteArray &stylesXml)
{
    QList<QByteArray> definitions;
    static const QRegularExpression element(QStringLiteral(
        "<w:docDefaults>.*?</w:docDefaults>|<w:latentStyles\\b.*?</w:latentStyles>|<w:style\\b.*?</w:style>"));
    for (auto it = element.globalMatch(QString::fromUtf8(stylesXml)); it.hasNext();)
        definitions.append(it.next().captured(0).toUtf8());
    return definitions;
}

void TestDocxEditedSave::filesStylesKeepTheirBytesBesideAnAddedOne_data()
{
    QTest::addColumn<QString>("edit");    // what the user does to the second paragraph
    QTest::addColumn<QString>("ids");     // "Word" as Word gives them, "Korean" as Word in Korean ("a" for
                                          // Normal ...), "undeclared" with no style marked the default
    QTest::addColumn<QString>("uses");    // the name of the file's style the edit's words name, if any
    QTest::addColumn<QString>("addedId"); // the id of a style the save adds, if any

    for (const char *ids : {"Word", "Korean", "undeclared"}) {
        const QByteArray tag = ", " + QByteArray(ids) + " ids";
        QTest::newRow("heading 1" + tag) << "style Heading 1" << ids << "heading 1" << QString();
        QTest::newRow("outline level 2" + tag) << "outline 2" << ids << QString() << "Heading2";
        QTest::newRow("a style of the user's" + tag) << "add Pennix Body" << ids << QString() << "PennixBody";
        QTest::newRow("a style removed" + tag) << "remove Memo" << ids << QString() << QString();
        QTest::newRow("table" + tag) << "table" << ids << QString() << QString();
        QTest::newRow("link" + tag) << "link" << ids << QString() << QString();
        QTest::newRow("footnote" + tag) << "footnote" << ids << QString() << QString();
    }
}

// A style the user's edit needs that the file lacks is added beside the
// file's own: every style, the document defaults and the latent styles
// stay as the file wrote them, those named as the program's own are (Normal,
// heading 1, Table Grid, Hyperlink, footnote text) too, whatever their ids,
// and the user's new words name the file's style of that name.
void TestDocxEditedSave::filesStylesKeepTheirBytesBesideAnAddedOne()
{
    QFETCH(QString, edit);
    QFETCH(QString, ids);
    QFETCH(QString, uses);
    QFETCH(QString, addedId);

    const bool korean = ids == u"Korean";
    const auto id = [korean](const char *word, const char *hangul) { return QByteArray(korean ? hangul : word); };
    const QByteArray isDefault = ids == u"undeclared" ? "" : " w:default=\"1\"";
    const QByteArray styles = part(
        "styles",
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:eastAsia=\"Batang\" w:hAnsi=\"Arial\"/>"
        "<w:kern w:val=\"2\"/><w:sz w:val=\"20\"/><w:szCs w:val=\"22\"/><w:lang w:val=\"en-US\" w:eastAsia=\"ko-KR\"/>"
        "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"259\" w:lineRule=\"auto\"/>"
        "</w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:latentStyles w:defLockedState=\"0\" w:defUIPriority=\"99\" w:defSemiHidden=\"0\" w:defUnhideWhenUsed=\"0\" "
        "w:defQFormat=\"0\" w:count=\"376\"><w:lsdException w:name=\"Normal\" w:uiPriority=\"0\" w:qFormat=\"1\"/>"
        "<w:lsdException w:name=\"heading 1\" w:uiPriority=\"9\" w:qFormat=\"1\"/></w:latentStyles>"
        "<w:style w:type=\"paragraph\"" + isDefault + " w:styleId=\"" + id("Normal", "a") + "\"><w:name w:val=\"Normal\"/>"
        "<w:qFormat/><w:rsid w:val=\"00C41A2B\"/><w:pPr><w:widowControl w:val=\"0\"/><w:spacing w:after=\"0\"/>"
        "<w:jc w:val=\"both\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Cambria\" w:hAnsi=\"Cambria\"/><w:sz w:val=\"22\"/>"
        "</w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"" + id("Heading1", "1") + "\"><w:name w:val=\"heading 1\"/>"
        "<w:basedOn w:val=\"" + id("Normal", "a") + "\"/><w:next w:val=\"" + id("Normal", "a") + "\"/>"
        "<w:uiPriority w:val=\"9\"/><w:qFormat/><w:pPr><w:keepNext/><w:outlineLvl w:val=\"0\"/></w:pPr>"
        "<w:rPr><w:rFonts w:asciiTheme=\"majorHAnsi\" w:hAnsiTheme=\"majorHAnsi\"/><w:sz w:val=\"28\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"" + id("DefaultParagraphFont", "a0") + "\">"
        "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/><w:unhideWhenUsed/>"
        "</w:style>"
        "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"" + id("TableNormal", "a1") + "\">"
        "<w:name w:val=\"Normal Table\"/><w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/><w:tblPr>"
        "<w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
        "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/>"
        "</w:tblCellMar></w:tblPr></w:style>"
        "<w:style w:type=\"numbering\" w:default=\"1\" w:styleId=\"" + id("NoList", "a2") + "\">"
        "<w:name w:val=\"No List\"/><w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"" + id("TableGrid", "a3") + "\"><w:name w:val=\"Table Grid\"/>"
        "<w:basedOn w:val=\"" + id("TableNormal", "a1") + "\"/><w:uiPriority w:val=\"39\"/>"
        "<w:pPr><w:spacing w:after=\"0\"/></w:pPr><w:tblPr><w:tblBorders>"
        "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:tblBorders></w:tblPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"" + id("Hyperlink", "a4") + "\"><w:name w:val=\"Hyperlink\"/>"
        "<w:basedOn w:val=\"" + id("DefaultParagraphFont", "a0") + "\"/><w:uiPriority w:val=\"99\"/><w:unhideWhenUsed/>"
        "<w:rPr><w:color w:val=\"0563C1\" w:themeColor=\"hyperlink\"/><w:u w:val=\"single\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"" + id("FootnoteText", "a5") + "\"><w:name w:val=\"footnote text\"/>"
        "<w:basedOn w:val=\"" + id("Normal", "a") + "\"/><w:link w:val=\"" + id("FootnoteTextChar", "Char") + "\"/>"
        "<w:uiPriority w:val=\"99\"/><w:pPr><w:snapToGrid w:val=\"0\"/></w:pPr><w:rPr><w:sz w:val=\"18\"/></w:rPr>"
        "</w:style>"
        "<w:style w:type=\"character\" w:customStyle=\"1\" w:styleId=\"" + id("FootnoteTextChar", "Char") + "\">"
        "<w:name w:val=\"Footnote Text Char\"/><w:link w:val=\"" + id("FootnoteText", "a5") + "\"/>"
        "<w:rPr><w:sz w:val=\"18\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"Memo\"><w:name w:val=\"Memo\"/>"
        "<w:basedOn w:val=\"" + id("Normal", "a") + "\"/><w:rPr><w:i/></w:rPr></w:style>");
    const QString source = wordFixture(p("First.") + p("Second."), {{QStringLiteral("word/styles.xml"), styles}});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_End);
    pressKey(editor.view.canvas, Qt::Key_Return);
    typeText(editor.view.canvas, QStringLiteral("New words"));
    pressKey(editor.view.canvas, Qt::Key_Down);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    QVERIFY(makeStyleEdit(editor, edit));
    const QString saved = m_dir.filePath(QStringLiteral("kept-styles-%1.docx").arg(QTest::currentDataTag()));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts after = unpack(saved);
    const QByteArray stylesAfter = after.value(QStringLiteral("word/styles.xml"));
    const QByteArray removed = edit.startsWith(u"remove ") ? "w:styleId=\"" + edit.mid(7).toUtf8() + '"' : QByteArray();
    for (const QByteArray &definition : styleDefinitionsOf(styles)) {
        if (!removed.isEmpty() && definition.contains(removed))
            QVERIFY2(!stylesAfter.contains(removed), stylesAfter.constData());
        else
            QVERIFY2(stylesAfter.contains(definition), qPrintable(QString::fromUtf8(definition + "\n" + stylesAfter)));
    }
    QStringList problems = styleDifferences(styles, stylesAfter);
    if (!removed.isEmpty())
        problems.removeAll(QStringLiteral("style %1 (%1) lost").arg(edit.mid(7)));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    // Each id once.
    QHash<QString, QString> idsByName;
    QSet<QString> defined;
    for (const StyleEntry &e : stylesOf(stylesAfter)) {
        QVERIFY2(!defined.contains(e.id), qPrintable(e.id));
        defined.insert(e.id);
        idsByName.insert(e.name, e.id);
    }
    if (!addedId.isEmpty())
        QVERIFY2(defined.contains(addedId), stylesAfter.constData());

    // The words name styles the part defines: the file's where it has one
    // of the name, its default paragraph style or none for new paragraphs.
    QByteArray stories = after.value(QStringLiteral("word/document.xml"));
    QVERIFY2(stories.contains("New words"), stories.constData());
    stories += after.value(QStringLiteral("word/footnotes.xml"));
    static const QRegularExpression named(QStringLiteral("<w:(?:pStyle|rStyle|tblStyle) w:val=\"([^\"]*)\""));
    QSet<QString> referred;
    for (auto it = named.globalMatch(QString::fromUtf8(stories)); it.hasNext();)
        referred.insert(it.next().captured(1));
    for (const QString &style : std::as_const(referred))
        QVERIFY2(defined.contains(style), qPrintable(style));
    if (!uses.isEmpty())
        QVERIFY2(referred.contains(idsByName.value(uses)), qPrintable(QString::fromUtf8(stories)));
    if (!addedId.isEmpty())
        QVERIFY2(referred.contains(addedId), stories.constData());

    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    const BxParagraph *added = paragraphAt(*reopened, 1);
    QVERIFY(added);
    QCOMPARE(added->plainText(), QStringLiteral("New words"));
    // In the file's Normal, where the file marks it its default paragraph
    // style; else in the document defaults alone (ECMA-376 Part 1, 17.7.4.17).
    QCOMPARE(added->runs.first().charFormat->fontSize, ids == u"undeclared" ? 10.0 : 11.0);
}

// A paragraph given another style takes what that style gives: it keeps
// no outline level, keeping or colour of the style it had (a heading made
// body text would stay blue and still show as a heading in Word's
// navigation), and states none of the new style's as its own.
void TestDocxEditedSave::restyledParagraphTakesTheNewStylesOutline_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("paragraph"); // the text of the restyled paragraph when saved
    QTest::addColumn<QString>("style");     // its style id when saved
    QTest::addColumn<int>("level");         // its outline level read back (-1: none)

    QTest::newRow("heading made body") << "heading to body" << "Intro" << "Normal" << -1;
    QTest::newRow("new paragraph after a heading made body") << "return to body" << "Typed" << "Normal" << -1;
    QTest::newRow("body made heading") << "body to heading" << "Body." << "Heading1" << 1;
}

void TestDocxEditedSave::restyledParagraphTakesTheNewStylesOutline()
{
    QFETCH(QString, edit);
    QFETCH(QString, paragraph);
    QFETCH(QString, style);
    QFETCH(int, level);

    const QString source = wordFixture(
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Intro</w:t></w:r></w:p>" + p("Body."));
    Editor editor(source);
    QVERIFY(editor.opened);
    if (edit == QLatin1String("heading to body")) {
        pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
        editor.vm.applyStyle(QStringLiteral("Normal"));
    } else if (edit == QLatin1String("return to body")) {
        pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
        pressKey(editor.view.canvas, Qt::Key_End);
        pressKey(editor.view.canvas, Qt::Key_Return);
        typeText(editor.view.canvas, QStringLiteral("Typed"));
        editor.vm.applyStyle(QStringLiteral("Normal"));
    } else {
        pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
        editor.vm.applyStyle(QStringLiteral("Heading 1"));
    }
    const QString saved = m_dir.filePath(QStringLiteral("restyled-%1.docx").arg(QTest::currentDataTag()));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    // The file states no outline level, no keeping with the next paragraph
    // and no colour on any paragraph or run: the styles give them, and so
    // they stay.
    const QByteArray document = unpack(saved).value(QStringLiteral("word/document.xml"));
    const QByteArray body = document.mid(document.indexOf("<w:body>")).simplified().replace("> <", "><");
    for (const char *stated : {"outlineLvl", "keepNext", "w:color"})
        QVERIFY2(!document.contains(stated), body.constData());

    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    const BxParagraph *found = nullptr;
    for (int i = 0; const BxParagraph *candidate = paragraphAt(*reopened, i); ++i) {
        if (candidate->plainText() == paragraph)
            found = candidate;
    }
    QVERIFY2(found, qPrintable(paragraph));
    QCOMPARE(found->styleName.isEmpty() ? QStringLiteral("Normal") : found->styleName, style);
    QCOMPARE(std::max(found->paraFormat->outlineLevel, -1), level);
}

// Enter at the end of a paragraph that holds only a picture, in a body
// style of the file that gives spacing ("Text Body": 109 twips before,
// lines of 288/240), begins a paragraph of that style; given 제목 1 or 본문
// it takes that style's spacing, so the file states none on it (ECMA-376
// Part 1, 17.3.1.33: spacing stated on a paragraph overrides its style's).
void TestDocxEditedSave::newParagraphRestyledLeavesTheOldStylesSpacing_data()
{
    QTest::addColumn<QString>("style"); // as the ribbon asks for it
    QTest::addColumn<QByteArray>("id"); // the file's style id saved
    QTest::newRow("제목 1") << QStringLiteral("Heading 1") << QByteArray("Heading1");
    QTest::newRow("본문") << QStringLiteral("Normal") << QByteArray("Normal");
}

void TestDocxEditedSave::newParagraphRestyledLeavesTheOldStylesSpacing()
{
    QFETCH(QString, style);
    QFETCH(QByteArray, id);
    QByteArray styles = wordStyles();
    styles.insert(styles.indexOf("</w:styles>"),
                  "<w:style w:type=\"paragraph\" w:styleId=\"TextBody\"><w:name w:val=\"Text Body\"/>"
                  "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:lineRule=\"auto\" w:line=\"288\" "
                  "w:before=\"109\" w:after=\"0\"/></w:pPr></w:style>");
    const QString source = wordFixture(
        p("Above.") + "<w:p><w:pPr><w:pStyle w:val=\"TextBody\"/></w:pPr><w:r>" + inlinePicture("rId9")
            + "</w:r></w:p>",
        {{QStringLiteral("word/styles.xml"), styles}, {QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)}},
        {rel("rId9", "image", "media/image1.png")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_Return);
    editor.vm.applyStyle(style);
    typeText(editor.view.canvas, QStringLiteral("Typed"));
    const QString saved = m_dir.filePath(QStringLiteral("restyled-spacing-%1.docx").arg(QLatin1String(id)));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QByteArray document = unpack(saved).value(QStringLiteral("word/document.xml"));
    const qsizetype typed = document.indexOf(">Typed<");
    QVERIFY2(typed > 0, document.constData());
    const qsizetype start = document.lastIndexOf("<w:p>", typed);
    QVERIFY2(start > 0, document.constData());
    const QByteArray paragraph = document.mid(start, typed - start);
    QVERIFY2(paragraph.contains("<w:pStyle w:val=\"" + id + "\"/>"), paragraph.constData());
    QVERIFY2(!paragraph.contains("w:spacing"), paragraph.constData());
    // The picture's paragraph stays as read.
    QVERIFY2(document.contains("<w:p><w:pPr><w:pStyle w:val=\"TextBody\"/></w:pPr><w:r><w:drawing>"),
             document.constData());
}

// A new paragraph and the text of a new table are drawn and saved at the
// file's default size (w:sz 20 in the document defaults: 10 pt).
void TestDocxEditedSave::newTextTakesTheFilesDefaultSize()
{
    const QString source = wordFixture(p("Only paragraph."));
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_Return);
    typeText(editor.view.canvas, QStringLiteral("newline"));
    QCOMPARE(editor.text()->lastBlock().text(), QStringLiteral("newline"));
    {
        QTextCursor at(editor.text()->lastBlock());
        at.movePosition(QTextCursor::EndOfBlock);
        QCOMPARE(at.charFormat().fontPointSize(), 10.0);
    }
    QCOMPARE(editor.vm.currentFontSize(), 10.0);
    editor.vm.insertTable(1, 2);
    typeText(editor.view.canvas, QStringLiteral("incell"));
    QCOMPARE(editor.vm.currentFontSize(), 10.0);

    const QString saved = m_dir.filePath(QStringLiteral("default-size.docx"));
    QVERIFY(editor.saveAs(saved));
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    bool sawLine = false;
    bool sawCell = false;
    for (int b = 0; b < reopened->section(0)->blockCount(); ++b) {
        const BxBlock *block = reopened->section(0)->blockAt(b);
        if (block->type() == BxBlockType::Paragraph) {
            for (const BxRun &run : static_cast<const BxParagraph *>(block)->runs) {
                if (run.text.contains(QLatin1String("newline"))) {
                    sawLine = true;
                    QCOMPARE(run.charFormat->fontSize, 10.0);
                }
            }
        } else if (block->type() == BxBlockType::Table) {
            const auto *table = static_cast<const BxTable *>(block);
            for (const auto &cellBlock : table->cellAt(0, 0)->blocks) {
                if (cellBlock->type() != BxBlockType::Paragraph)
                    continue;
                for (const BxRun &run : static_cast<const BxParagraph *>(cellBlock.get())->runs) {
                    if (run.text.contains(QLatin1String("incell"))) {
                        sawCell = true;
                        QCOMPARE(run.charFormat->fontSize, 10.0);
                    }
                }
            }
        }
    }
    QVERIFY(sawLine);
    QVERIFY(sawCell);
}

// A comment's line break is read as a break, kept through a save (as Word's
// own w:br, since a line feed inside w:t is a blank to Word) and read back.
void TestDocxEditedSave::commentLineBreaksAreKept()
{
    const QByteArray comments =
        part("comments", "<w:comment w:id=\"0\" w:author=\"A\"><w:p><w:r><w:t>This one has multiple paragraphs.</w:t></w:r>"
                         "<w:r><w:br/></w:r><w:r><w:t>See?</w:t></w:r></w:p></w:comment>");
    const QString source = wordFixture(
        "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t>commented</w:t></w:r><w:commentRangeEnd w:id=\"0\"/>"
        "<w:r><w:commentReference w:id=\"0\"/></w:r></w:p>",
        {{QStringLiteral("word/comments.xml"), comments}}, {rel("rId5", "comments", "comments.xml")},
        {"/word/comments.xml|" + wml("comments")});
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.vm.document()->commentManager());
    QCOMPARE(editor.vm.document()->commentManager()->comments().size(), 1);
    const QString expected = QStringLiteral("This one has multiple paragraphs.\nSee?");
    QCOMPARE(editor.vm.document()->commentManager()->comments().first().text, expected);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    const QString saved = m_dir.filePath(QStringLiteral("comment-break.docx"));
    QVERIFY(editor.saveAs(saved));
    const QByteArray written = unpack(saved).value(QStringLiteral("word/comments.xml"));
    QVERIFY2(written.contains("paragraphs.</w:t>") && written.contains("<w:br/>"), written.constData());
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened && reopened->commentManager());
    QCOMPARE(reopened->commentManager()->comments().size(), 1);
    QCOMPARE(reopened->commentManager()->comments().first().text, expected);
}

// The elements and texts inside each w:comment of a comments part, in
// order: what the comment holds, attributes aside.
QStringList commentContent(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader reader(xml);
    int inComment = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.name() == u"comment")
            ++inComment;
        else if (token == QXmlStreamReader::EndElement && reader.name() == u"comment")
            --inComment;
        else if (inComment > 0 && token == QXmlStreamReader::StartElement)
            out << reader.name().toString();
        else if (inComment > 0 && token == QXmlStreamReader::Characters && !reader.isWhitespace())
            out << QStringLiteral("\"") + reader.text().toString() + QLatin1Char('"');
    }
    return out;
}

void TestDocxEditedSave::untouchedCommentIsWrittenAsRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("commentRels"); // the comments part's own relationships, if any
    QTest::newRow("table") << QByteArray(
        "<w:p><w:r><w:t>Here is a table:</w:t></w:r></w:p>"
        "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>"
        "<w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
        "<w:tr><w:tc><w:p><w:r><w:t>X</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>Y</w:t></w:r></w:p></w:tc></w:tr>"
        "<w:tr><w:tc><w:p><w:r><w:t>Z</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>W</w:t></w:r></w:p></w:tc></w:tr>"
        "</w:tbl><w:p/>") << QByteArray();
    QTest::newRow("field") << QByteArray(
        "<w:p><w:r><w:t xml:space=\"preserve\">Note </w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
        "<w:r><w:instrText xml:space=\"preserve\"> SEQ Note \\* ARABIC </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>4</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>") << QByteArray();
    QTest::newRow("formats") << QByteArray(
        "<w:p><w:pPr><w:pStyle w:val=\"Caption\"/></w:pPr><w:r><w:rPr><w:b/><w:color w:val=\"FF0000\"/></w:rPr>"
        "<w:t>Bold red</w:t></w:r><w:r><w:t xml:space=\"preserve\"> and plain.</w:t></w:r></w:p>") << QByteArray();
    // Word names its comment styles whether the styles part defines them
    // or not.
    QTest::newRow("styles the styles part does not define") << QByteArray(
        "<w:p><w:pPr><w:pStyle w:val=\"CommentText\"/></w:pPr><w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/>"
        "</w:rPr><w:annotationRef/></w:r><w:r><w:t>Styled as Word does.</w:t></w:r></w:p>") << QByteArray();
    QTest::newRow("followed link") << QByteArray(
        "<w:p><w:r><w:t xml:space=\"preserve\">See </w:t></w:r><w:hyperlink r:id=\"rId3\" w:history=\"1\">"
        "<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t>the page</w:t></w:r></w:hyperlink></w:p>")
        << rels({"<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships/hyperlink\" Target=\"https://example.org/page\" TargetMode=\"External\"/>"});
}

// A comment the user did not change is written as it was read, under the id
// its mark in the text has now: what the comment's text does not hold (a
// table, a field, formats) stays.
void TestDocxEditedSave::untouchedCommentIsWrittenAsRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, commentRels);
    const QByteArray comments =
        part("comments", "<w:comment w:id=\"7\" w:author=\"A\" w:date=\"2016-06-22T14:32:00Z\">" + content
                             + "</w:comment>");
    QList<QPair<QString, QByteArray>> parts{{QStringLiteral("word/comments.xml"), comments}};
    if (!commentRels.isEmpty())
        parts.append({QStringLiteral("word/_rels/comments.xml.rels"), commentRels});
    const QString source = wordFixture(
        p("Intro.") + "<w:p><w:commentRangeStart w:id=\"7\"/><w:r><w:t>commented</w:t></w:r>"
                      "<w:commentRangeEnd w:id=\"7\"/><w:r><w:commentReference w:id=\"7\"/></w:r></w:p>",
        parts, {rel("rId5", "comments", "comments.xml")}, {"/word/comments.xml|" + wml("comments")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("comment-as-read.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    const QByteArray written = after.value(QStringLiteral("word/comments.xml"));
    QCOMPARE(commentContent(written), commentContent(comments));
    // The comment and its mark in the text name one id.
    static const QRegularExpression commentId(QStringLiteral("<w:comment [^>]*w:id=\"(\\d+)\""));
    static const QRegularExpression referenceId(QStringLiteral("<w:commentReference w:id=\"(\\d+)\""));
    const QRegularExpressionMatch id = commentId.match(QString::fromUtf8(written));
    const QRegularExpressionMatch reference =
        referenceId.match(QString::fromUtf8(after.value(QStringLiteral("word/document.xml"))));
    QVERIFY(id.hasMatch() && reference.hasMatch());
    QCOMPARE(id.captured(1), reference.captured(1));
    // A link keeps its outside target, related from the comments part.
    static const QRegularExpression linkId(QStringLiteral("<w:hyperlink [^>]*r:id=\"([^\"]+)\""));
    static const QRegularExpression target(QStringLiteral("Target=\"([^\"]+)\""));
    const QRegularExpressionMatch link = linkId.match(QString::fromUtf8(written));
    QCOMPARE(link.hasMatch(), !commentRels.isEmpty());
    if (link.hasMatch()) {
        const QString relsAfter = QString::fromUtf8(after.value(QStringLiteral("word/_rels/comments.xml.rels")));
        const QRegularExpression relationship(QStringLiteral("<Relationship [^>]*Id=\"%1\"[^>]*>")
                                                  .arg(QRegularExpression::escape(link.captured(1))));
        const QRegularExpressionMatch related = relationship.match(relsAfter);
        QVERIFY2(related.hasMatch(), qPrintable(relsAfter));
        QCOMPARE(target.match(related.captured(0)).captured(1),
                 target.match(QString::fromUtf8(commentRels)).captured(1));
        QVERIFY(written.contains("w:history=\"1\""));
    }
    // The save adds no fault the file did not have (a style it names and
    // does not define stays named).
    const QStringList had = DocxWriterCheck::checkPackage(unpack(source));
    QStringList problems;
    for (const QString &problem : DocxWriterCheck::checkPackage(after)) {
        if (!had.contains(problem))
            problems << problem;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

void TestDocxEditedSave::changedCommentKeepsWhatItHeld_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");     // the comment's text as the user leaves it
    QTest::addColumn<QByteArray>("expected"); // the content Word would hold for it
    const QByteArray mark = "<w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr><w:annotationRef/></w:r>";
    QTest::newRow("word typed into a formatted run")
        << "<w:p w:rsidR=\"00C1D2E3\"><w:pPr><w:pStyle w:val=\"CommentText\"/></w:pPr>" + mark
               + "<w:r><w:rPr><w:b/><w:color w:val=\"FF0000\"/></w:rPr><w:t>Bold red</w:t></w:r><w:r>"
                 "<w:t xml:space=\"preserve\"> and plain.</w:t></w:r></w:p>"
        << QStringLiteral("Bold bright red and plain.")
        << "<w:p w:rsidR=\"00C1D2E3\"><w:pPr><w:pStyle w:val=\"CommentText\"/></w:pPr>" + mark
               + "<w:r><w:rPr><w:b/><w:color w:val=\"FF0000\"/></w:rPr><w:t>Bold bright red</w:t></w:r><w:r>"
                 "<w:t xml:space=\"preserve\"> and plain.</w:t></w:r></w:p>";
    QTest::newRow("word taken out of the second paragraph")
        << "<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr>" + mark
               + "<w:r><w:t>First.</w:t></w:r></w:p><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr>"
                 "<w:i/></w:rPr><w:t>Second very long line.</w:t></w:r><w:r><w:br/><w:t>After a break.</w:t></w:r></w:p>"
        << QStringLiteral("First.\nSecond line.\nAfter a break.")
        << "<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr>" + mark
               + "<w:r><w:t>First.</w:t></w:r></w:p><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr>"
                 "<w:i/></w:rPr><w:t>Second line.</w:t></w:r><w:r><w:br/><w:t>After a break.</w:t></w:r></w:p>";
    QTest::newRow("words typed at the end")
        << "<w:p>" + mark + "<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t>Look</w:t></w:r></w:p>"
        << QStringLiteral("Look here")
        << "<w:p>" + mark + "<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t xml:space=\"preserve\">Look here</w:t>"
               "</w:r></w:p>";
    // An edit across runs: the typed words go into the run the change starts
    // in, the words taken out leave each run that held them.
    QTest::newRow("words changed across two runs")
        << "<w:p>" + mark + "<w:r><w:rPr><w:b/></w:rPr><w:t>Bold start</w:t></w:r><w:r><w:rPr><w:i/></w:rPr>"
               "<w:t xml:space=\"preserve\"> italic end.</w:t></w:r></w:p>"
        << QStringLiteral("Bold new end.")
        << "<w:p>" + mark + "<w:r><w:rPr><w:b/></w:rPr><w:t>Bold new</w:t></w:r><w:r><w:rPr><w:i/></w:rPr>"
               "<w:t xml:space=\"preserve\"> end.</w:t></w:r></w:p>";
    QTest::newRow("a run's words taken out with the blank after them")
        << "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + mark
               + "<w:r><w:t xml:space=\"preserve\">Start </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>BOLD</w:t></w:r>"
                 "<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t xml:space=\"preserve\"> finish.</w:t></w:r></w:p>"
        << QStringLiteral("Start finish.")
        << "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + mark
               + "<w:r><w:t xml:space=\"preserve\">Start </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t></w:t></w:r>"
                 "<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t xml:space=\"preserve\">finish.</w:t></w:r></w:p>";
    // Edits across a line's end: a typed line feed is a line break in the
    // run it was typed in; a paragraph end taken out joins the next
    // paragraph's runs to the one before; a line break taken out goes.
    QTest::newRow("line typed after a formatted run")
        << "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + mark
               + "<w:r><w:rPr><w:b/></w:rPr><w:t>One two</w:t></w:r></w:p>"
        << QStringLiteral("One two\nThree")
        << "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + mark
               + "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">One two</w:t><w:br/>"
                 "<w:t xml:space=\"preserve\">Three</w:t></w:r></w:p>";
    QTest::newRow("two paragraphs joined")
        << "<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr>" + mark
               + "<w:r><w:t>First</w:t></w:r></w:p><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:i/>"
                 "</w:rPr><w:t xml:space=\"preserve\"> second.</w:t></w:r></w:p>"
        << QStringLiteral("First second.")
        << "<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr>" + mark
               + "<w:r><w:t>First</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\"> second.</w:t>"
                 "</w:r></w:p>";
    QTest::newRow("line break made a blank")
        << "<w:p>" + mark + "<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t>Keep this</w:t><w:br/><w:t>and this."
                            "</w:t></w:r></w:p>"
        << QStringLiteral("Keep this and this.")
        << "<w:p>" + mark + "<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t xml:space=\"preserve\">Keep this </w:t>"
                            "<w:t>and this.</w:t></w:r></w:p>";
}

// A comment the user changed keeps its paragraphs, their properties and the
// runs around the change; the words change in the run that held them.
void TestDocxEditedSave::changedCommentKeepsWhatItHeld()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    const auto comments = [](const QByteArray &inner) {
        return part("comments", "<w:comment w:id=\"7\" w:author=\"A\" w:date=\"2016-06-22T14:32:00Z\">" + inner
                                    + "</w:comment>");
    };
    const QString source = wordFixture(
        p("Intro.") + "<w:p><w:commentRangeStart w:id=\"7\"/><w:r><w:t>commented</w:t></w:r>"
                      "<w:commentRangeEnd w:id=\"7\"/><w:r><w:commentReference w:id=\"7\"/></w:r></w:p>",
        {{QStringLiteral("word/comments.xml"), comments(content)}}, {rel("rId5", "comments", "comments.xml")},
        {"/word/comments.xml|" + wml("comments")});
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.vm.document()->commentManager()->editComment(QStringLiteral("7"), text));
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("comment-changed.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QByteArray written = unpack(saved).value(QStringLiteral("word/comments.xml"));
    QCOMPARE(commentContent(written), commentContent(comments(expected)));
    QVERIFY(written.contains("w:rsidR=\"00C1D2E3\"") == content.contains("w:rsidR"));
}

void TestDocxEditedSave::linksKeepTheirTargets_data()
{
    QTest::addColumn<QByteArray>("attributes"); // of the source's w:hyperlink
    QTest::addColumn<QString>("target");        // its outside target, if any
    QTest::newRow("outside target with a place in it")
        << QByteArray("r:id=\"rId7\" w:anchor=\"part2\"") << QStringLiteral("https://example.com/page");
    QTest::newRow("bookmark of the document") << QByteArray("w:anchor=\"_Toc1\"") << QString();
    QTest::newRow("frame and tooltip")
        << QByteArray("r:id=\"rId7\" w:tgtFrame=\"_blank\" w:tooltip=\"Open it\"")
        << QStringLiteral("https://example.com/other");
    QTest::newRow("followed outside link")
        << QByteArray("r:id=\"rId7\" w:anchor=\"top\" w:history=\"1\"") << QStringLiteral("https://example.com/page");
    QTest::newRow("followed bookmark link") << QByteArray("w:anchor=\"_Toc1\" w:history=\"1\"") << QString();
}

// A link typed beside and saved keeps its target, the place in it, the frame
// it opens in and its tooltip (ECMA-376 Part 1, 17.16.22).
void TestDocxEditedSave::linksKeepTheirTargets()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QString, target);
    QList<QByteArray> documentRels;
    if (!target.isEmpty())
        documentRels << "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/hyperlink\" Target=\"" + target.toUtf8() + "\" TargetMode=\"External\"/>";
    const QString source = wordFixture(p("Intro.") + "<w:p><w:hyperlink " + attributes
                                           + "><w:r><w:t>the link</w:t></w:r></w:hyperlink></w:p>"
                                             "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"_Toc1\"/><w:r><w:t>Here</w:t>"
                                             "</w:r><w:bookmarkEnd w:id=\"1\"/></w:p>",
                                       {}, documentRels);
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("links.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);

    const auto linkOf = [](const QByteArray &xml) {
        QXmlStreamReader reader(xml);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"hyperlink")
                return reader.attributes();
        }
        return QXmlStreamAttributes();
    };
    const QXmlStreamAttributes before = linkOf(document("<w:p><w:hyperlink " + attributes + "/></w:p>"));
    const QXmlStreamAttributes now = linkOf(after.value(QStringLiteral("word/document.xml")));
    for (const char *name : {"anchor", "tgtFrame", "tooltip", "history"})
        QCOMPARE(now.value(QLatin1String(kW), QLatin1String(name)), before.value(QLatin1String(kW), QLatin1String(name)));
    const QString id = now.value(QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                                 QLatin1String("id")).toString();
    QCOMPARE(id.isEmpty(), target.isEmpty());
    if (!target.isEmpty()) {
        QXmlStreamReader rels(after.value(QStringLiteral("word/_rels/document.xml.rels")));
        QString written;
        QString mode;
        while (!rels.atEnd() && !rels.hasError()) {
            if (rels.readNext() == QXmlStreamReader::StartElement && rels.attributes().value(QLatin1String("Id")) == id) {
                written = rels.attributes().value(QLatin1String("Target")).toString();
                mode = rels.attributes().value(QLatin1String("TargetMode")).toString();
            }
        }
        QCOMPARE(written, target);
        QCOMPARE(mode, QStringLiteral("External"));
    }
}

// Typing a word and saving keeps what the model does not hold, as it was:
// the application and custom properties, a numbering part no paragraph
// uses, an empty comments part and Word's styles with effects (as a copy of
// the styles written), each with its relationship and content type.
void TestDocxEditedSave::editedSaveCarriesPartsTheModelDoesNotHold()
{
    const QByteArray app = "<?xml version=\"1.0\"?><Properties xmlns=\"http://schemas.openxmlformats.org/"
                           "officeDocument/2006/extended-properties\"><Application>Word</Application></Properties>";
    const QByteArray custom = "<?xml version=\"1.0\"?><Properties xmlns=\"http://schemas.openxmlformats.org/"
                              "officeDocument/2006/custom-properties\"/>";
    const QByteArray numbering = part("numbering", "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\">"
                                                   "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl>"
                                                   "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>");
    const QByteArray comments = part("comments", QByteArray());
    const QByteArray effects = wordStyles();
    const QString source = wordFixture(
        p("Body."),
        {{QStringLiteral("docProps/app.xml"), app},
         {QStringLiteral("docProps/custom.xml"), custom},
         {QStringLiteral("word/numbering.xml"), numbering},
         {QStringLiteral("word/comments.xml"), comments},
         {QStringLiteral("word/stylesWithEffects.xml"), effects}},
        {rel("rId2", "numbering", "numbering.xml"), rel("rId3", "comments", "comments.xml"),
         "<Relationship Id=\"rId4\" Type=\"http://schemas.microsoft.com/office/2007/relationships/stylesWithEffects\" "
         "Target=\"stylesWithEffects.xml\"/>"},
        {"/docProps/app.xml|application/vnd.openxmlformats-officedocument.extended-properties+xml",
         "/docProps/custom.xml|application/vnd.openxmlformats-officedocument.custom-properties+xml",
         "/word/numbering.xml|" + wml("numbering"), "/word/comments.xml|" + wml("comments"),
         "/word/stylesWithEffects.xml|application/vnd.ms-word.stylesWithEffects+xml"},
        {"<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "extended-properties\" Target=\"docProps/app.xml\"/>",
         "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "custom-properties\" Target=\"docProps/custom.xml\"/>"});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    const QString saved = m_dir.filePath(QStringLiteral("kept-parts.docx"));
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("typed"));

    // Carried over as they were.
    QCOMPARE(after.value(QStringLiteral("docProps/app.xml")), app);
    QCOMPARE(after.value(QStringLiteral("docProps/custom.xml")), custom);
    // Word's second copy of the styles says what the styles part says.
    QCOMPARE(after.value(QStringLiteral("word/stylesWithEffects.xml")), after.value(QStringLiteral("word/styles.xml")));
    QVERIFY(after.contains(QStringLiteral("word/numbering.xml")));
    QVERIFY(after.contains(QStringLiteral("word/comments.xml")));

    // Each related from where it was, with its type, and typed.
    const QHash<QString, QString> packageRels = relationshipsOf(after, QStringLiteral("_rels/.rels"));
    QCOMPARE(packageRels.value(QStringLiteral("docProps/app.xml")), QStringLiteral("extended-properties"));
    QCOMPARE(packageRels.value(QStringLiteral("docProps/custom.xml")), QStringLiteral("custom-properties"));
    const QHash<QString, QString> documentRels = relationshipsOf(after, QStringLiteral("word/_rels/document.xml.rels"));
    QCOMPARE(documentRels.value(QStringLiteral("word/numbering.xml")), QStringLiteral("numbering"));
    QCOMPARE(documentRels.value(QStringLiteral("word/comments.xml")), QStringLiteral("comments"));
    QCOMPARE(documentRels.value(QStringLiteral("word/stylesWithEffects.xml")), QStringLiteral("stylesWithEffects"));
    const QByteArray types = after.value(QStringLiteral("[Content_Types].xml"));
    QVERIFY(types.contains("PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\""));
    QVERIFY(types.contains("PartName=\"/docProps/custom.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.custom-properties+xml\""));
    QVERIFY(types.contains("PartName=\"/word/stylesWithEffects.xml\" ContentType=\"application/vnd.ms-word.stylesWithEffects+xml\""));
    QVERIFY(types.contains("PartName=\"/word/comments.xml\""));
}

// The start tag of a part's root: its declarations and the prefixes it lets
// a reader ignore.
QByteArray rootTagOf(const QByteArray &xml)
{
    const qsizetype at = xml.indexOf("<w:styles");
    return at < 0 ? QByteArray() : xml.mid(at, xml.indexOf('>', at) + 1 - at);
}

// Word's second copy of the styles part keeps the root the file gave it
// after an edited save: as read while the styles part is, else over what
// the styles part says.
void TestDocxEditedSave::stylesWithEffectsKeepsItsRoot_data()
{
    QTest::addColumn<bool>("stylesAsRead");

    QTest::newRow("styles as read") << true;
    QTest::newRow("styles written again") << false;
}

void TestDocxEditedSave::stylesWithEffectsKeepsItsRoot()
{
    QFETCH(bool, stylesAsRead);
    const QByteArray root =
        "<w:styles xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\" "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" mc:Ignorable=\"w14 wp14\">";
    QByteArray styles = wordStyles();
    // A style naming a list the package has no numbering part for is
    // written again.
    if (!stylesAsRead)
        styles.replace("<w:name w:val=\"caption\"/><w:basedOn w:val=\"Normal\"/>",
                       "<w:name w:val=\"caption\"/><w:basedOn w:val=\"Normal\"/><w:pPr><w:numPr><w:numId "
                       "w:val=\"3\"/></w:numPr></w:pPr>");
    QByteArray effects = styles;
    effects.replace(rootTagOf(styles), root);
    const QString source = wordFixture(
        p("Body."), {{QStringLiteral("word/styles.xml"), styles}, {QStringLiteral("word/stylesWithEffects.xml"), effects}},
        {"<Relationship Id=\"rId4\" Type=\"http://schemas.microsoft.com/office/2007/relationships/stylesWithEffects\" "
         "Target=\"stylesWithEffects.xml\"/>"},
        {"/word/stylesWithEffects.xml|application/vnd.ms-word.stylesWithEffects+xml"});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    const QString saved = m_dir.filePath(QStringLiteral("effects-%1.docx").arg(stylesAsRead));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    const QByteArray written = after.value(QStringLiteral("word/stylesWithEffects.xml"));
    const QByteArray writtenStyles = after.value(QStringLiteral("word/styles.xml"));
    QCOMPARE(writtenStyles == styles, stylesAsRead);
    if (stylesAsRead) {
        QCOMPARE(written, effects);
        return;
    }
    // The declarations and ignorable prefixes as read, with those the
    // written styles need beside them; below the root, the styles part.
    const QByteArray tag = rootTagOf(written);
    QVERIFY2(tag.startsWith(root.chopped(1)), tag.constData());
    const QByteArray below = written.mid(written.indexOf(tag) + tag.size());
    QCOMPARE(below, writtenStyles.mid(writtenStyles.indexOf(rootTagOf(writtenStyles)) + rootTagOf(writtenStyles).size()));
    QVERIFY(brixo::Doc::checkXmlPart(written));
}

// The comment ranges the file gave stay among the words they stood among,
// and the reference run keeps its attributes and style, whether the user
// typed into the commented paragraph or into another.
void TestDocxEditedSave::commentRangeStaysAmongItsWords_data()
{
    QTest::addColumn<bool>("typedIntoIt");

    QTest::newRow("typed into the commented paragraph") << true;
    QTest::newRow("typed into another paragraph") << false;
}

void TestDocxEditedSave::commentRangeStaysAmongItsWords()
{
    QFETCH(bool, typedIntoIt);
    const QByteArray comments =
        part("comments", "<w:comment w:id=\"1\" w:author=\"A\"><w:p><w:r><w:t>Note.</w:t></w:r></w:p></w:comment>");
    QByteArray styles = wordStyles();
    styles.replace("</w:styles>", "<w:style w:type=\"character\" w:styleId=\"CommentReference\"><w:name "
                                  "w:val=\"annotation reference\"/><w:rPr><w:sz w:val=\"16\"/></w:rPr></w:style>"
                                  "</w:styles>");
    const QByteArray commented =
        "<w:p><w:r><w:t xml:space=\"preserve\">This is a </w:t></w:r><w:commentRangeStart w:id=\"1\"/>"
        "<w:r w:rsidR=\"0047652C\"><w:t>comment</w:t></w:r><w:r><w:t xml:space=\"preserve\"> with words </w:t></w:r>"
        "<w:commentRangeEnd w:id=\"1\"/><w:r w:rsidR=\"00471C29\"><w:rPr><w:rStyle w:val=\"CommentReference\"/>"
        "</w:rPr><w:commentReference w:id=\"1\"/></w:r><w:r><w:t>after it.</w:t></w:r></w:p>";
    const QString source = wordFixture(typedIntoIt ? commented + p("Second.") : p("First.") + commented,
                                       {{QStringLiteral("word/styles.xml"), styles},
                                        {QStringLiteral("word/comments.xml"), comments}},
                                       {rel("rId5", "comments", "comments.xml")},
                                       {"/word/comments.xml|" + wml("comments")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("comment-range-%1.docx").arg(typedIntoIt));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QByteArray document = unpack(saved).value(QStringLiteral("word/document.xml"));
    // Each paragraph's words and marks, in order.
    const QString w = QString::fromLatin1(kW);
    QList<QStringList> paragraphs;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QStringView name = reader.name();
        if (name == u"p")
            paragraphs.append(QStringList());
        else if (paragraphs.isEmpty())
            continue;
        else if (name == u"t")
            paragraphs.last() << reader.readElementText();
        else if (name == u"commentRangeStart" || name == u"commentRangeEnd")
            paragraphs.last() << name.toString();
        else if (name == u"r" && a.hasAttribute(w, QStringLiteral("rsidR")))
            paragraphs.last() << QLatin1String("run ") + a.value(w, QStringLiteral("rsidR")).toString();
        else if (name == u"rStyle" || name == u"commentReference")
            paragraphs.last() << name.toString() + QLatin1Char(' ') + a.value(w, QStringLiteral("val")).toString()
                                     + a.value(w, QStringLiteral("id")).toString();
    }
    QVERIFY(!reader.hasError());
    QStringList found;
    for (const QStringList &paragraph : std::as_const(paragraphs)) {
        if (paragraph.contains(QLatin1String("commentRangeStart")))
            found = paragraph;
    }
    QCOMPARE(found, (QStringList{typedIntoIt ? QStringLiteral("Typed This is a ") : QStringLiteral("This is a "),
                                 QStringLiteral("commentRangeStart"), QStringLiteral("run 0047652C"), QStringLiteral("comment"),
                                 QStringLiteral(" with words "), QStringLiteral("commentRangeEnd"), QStringLiteral("run 00471C29"),
                                 QStringLiteral("rStyle CommentReference"), QStringLiteral("commentReference 1"),
                                 QStringLiteral("after it.")}));
}

// A drawing shape in the footer (a text box, as Word draws a page number
// band) stays when only the body is edited.
void TestDocxEditedSave::footerShapeSurvivesABodyEdit()
{
    const QByteArray footer = part(
        "ftr",
        "<w:p><w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"1\" "
        "behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
        "<wp:positionH relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom=\"page\"><wp:posOffset>9525000</wp:posOffset></wp:positionV>"
        "<wp:extent cx=\"7560000\" cy=\"360000\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/>"
        "<wp:docPr id=\"7\" name=\"Footer band\"/><wp:cNvGraphicFramePr/>"
        "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
        "<wps:wsp xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:cNvSpPr/>"
        "<wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"7560000\" cy=\"360000\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"1F3864\"/></a:solidFill></wps:spPr>"
        "<wps:txbx><w:txbxContent><w:p><w:r><w:t>Page band</w:t></w:r></w:p></w:txbxContent></wps:txbx>"
        "<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"
        "<w:r><w:t>Footer text</w:t></w:r></w:p>");
    const QString source = wordFixture(
        p("Body.") + "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId9\"/>"
                     "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
        {{QStringLiteral("word/footer1.xml"), footer}}, {rel("rId9", "footer", "footer1.xml")},
        {"/word/footer1.xml|" + wml("footer")});
    Editor editor(source);
    QVERIFY(editor.opened);
    const auto shapesIn = [](const BxDocument &doc) {
        int shapes = 0;
        for (const auto &block : doc.section(0)->footer)
            if (block->type() == BxBlockType::Shape || block->type() == BxBlockType::ShapeGroup)
                ++shapes;
        return shapes;
    };
    QCOMPARE(shapesIn(*editor.vm.document()), 1);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    const QString saved = m_dir.filePath(QStringLiteral("footer-shape.docx"));
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    QCOMPARE(shapesIn(*reopened), 1);
    for (const auto &block : reopened->section(0)->footer) {
        if (block->type() == BxBlockType::Shape) {
            const auto &shape = static_cast<const BxShape &>(*block);
            QCOMPARE(shape.textBlocks.size(), size_t(1));
            QCOMPARE(shape.textBlocks.front()->plainText(), QStringLiteral("Page band"));
            QVERIFY(qAbs(shape.width - 7560000 / 12700.0) < 0.01); // 7560000 EMU
        }
    }
    QStringList footerText;
    BxViewModelFiles::collectText(reopened->section(0)->footer, footerText);
    QVERIFY(footerText.join(u' ').contains(QLatin1String("Footer text")));
}

// A row that starts one grid column in (w:gridBefore) in a table whose
// cells' margins are its own (w:tblCellMar, left 28 twips) and whose row
// must not break (w:cantSplit): the skipped column is no cell, so a word
// typed at the row's start goes into the row's first cell; the row keeps
// its gridBefore and its two cells, and every cell is unchanged. So it is
// for words pasted there, rich or plain (Ctrl+V, Ctrl+Shift+V).
void TestDocxEditedSave::cellTypedIntoKeepsItsMarginsAndRow_data()
{
    QTest::addColumn<QString>("html"); // pasted with Ctrl+V when given
    QTest::addColumn<Qt::KeyboardModifiers>("paste");
    QTest::newRow("typed") << QString() << Qt::KeyboardModifiers();
    QTest::newRow("pasted") << QStringLiteral("<b>x</b>") << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("pasted as plain text") << QStringLiteral("<b>x</b>")
                                          << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
}

void TestDocxEditedSave::cellTypedIntoKeepsItsMarginsAndRow()
{
    QFETCH(QString, html);
    QFETCH(Qt::KeyboardModifiers, paste);
    const QString source = wordFixture(
        "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/>"
        "<w:left w:val=\"single\" w:sz=\"4\"/></w:tblBorders><w:tblLayout w:type=\"fixed\"/>"
        "<w:tblCellMar><w:left w:w=\"28\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
        "<w:tblGrid><w:gridCol w:w=\"400\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>"
        "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/><w:wBefore w:w=\"400\" w:type=\"dxa\"/><w:cantSplit/></w:trPr>"
        "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + p("Bits") + "</w:tc>"
        "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + p("Name") + "</w:tc></w:tr>"
        "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"400\" w:type=\"dxa\"/></w:tcPr>" + p("0") + "</w:tc>"
        "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + p("a") + "</w:tc>"
        "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + p("b") + "</w:tc></w:tr></w:tbl>"
        + p("After."));
    const auto cellsOf = [](const BxDocument &doc) {
        QList<QJsonObject> cells;
        const BxBlock *block = doc.section(0)->blockAt(0);
        if (!block || block->type() != BxBlockType::Table)
            return cells;
        const auto *table = static_cast<const BxTable *>(block);
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                QJsonObject cell = table->cellAt(r, c)->toJson();
                cell.remove(QStringLiteral("blocks"));
                // The markup a cell was read from is the reader's record, not a property.
                cell.remove(QStringLiteral("propertiesRaw"));
                cell.remove(QStringLiteral("propertiesKey"));
                cells.append(cell);
            }
        }
        return cells;
    };
    Editor editor(source);
    QVERIFY(editor.opened);
    const QList<QJsonObject> before = cellsOf(*editor.vm.document());
    QCOMPARE(before.size(), 6);
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 0));
    if (html.isEmpty()) {
        typeText(editor.view.canvas, QStringLiteral("x"));
    } else {
        auto *mime = new QMimeData;
        mime->setHtml(html);
        mime->setText(QStringLiteral("x"));
        QGuiApplication::clipboard()->setMimeData(mime);
        pressKey(editor.view.canvas, Qt::Key_V, paste);
    }
    const QString saved = m_dir.filePath(QStringLiteral("grid-before.docx"));
    QVERIFY(editor.saveAs(saved));
    const QString document = QString::fromUtf8(unpack(saved).value(QStringLiteral("word/document.xml")));
    const QString firstRow = document.section(QStringLiteral("<w:tr>"), 1, 1).section(QStringLiteral("</w:tr>"), 0, 0);
    QVERIFY2(firstRow.contains(QLatin1String("<w:gridBefore w:val=\"1\"/>")), qPrintable(firstRow));
    QCOMPARE(firstRow.count(QLatin1String("<w:tc>")), 2);
    // The words of the first cell's runs (a pasted word may be a run of its own).
    QString firstCellText;
    static const QRegularExpression words(QStringLiteral("<w:t(?:\\s[^>]*)?>([^<]*)</w:t>"));
    for (auto it = words.globalMatch(firstRow.section(QStringLiteral("</w:tc>"), 0, 0)); it.hasNext();)
        firstCellText += it.next().captured(1);
    QCOMPARE(firstCellText, QStringLiteral("xBits"));
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    const QList<QJsonObject> after = cellsOf(*reopened);
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        QVERIFY2(after.at(i) == before.at(i),
                 qPrintable(QStringLiteral("cell %1: %2 against %3")
                                .arg(i)
                                .arg(QString::fromUtf8(QJsonDocument(before.at(i)).toJson(QJsonDocument::Compact)),
                                     QString::fromUtf8(QJsonDocument(after.at(i)).toJson(QJsonDocument::Compact)))));
}

// An edited save keeps the names of the source's parts: the main part
// where the package relationships put it and a picture part.
void TestDocxEditedSave::picturesAndTheMainPartKeepTheirNames()
{
    QImage red(6, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    red.save(&pngBuffer, "PNG");
    QImage blue(4, 6, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer jpegBuffer(&jpeg);
    jpegBuffer.open(QIODevice::WriteOnly);
    blue.save(&jpegBuffer, "JPEG");

    Package package;
    package.write(QStringLiteral("[Content_Types].xml"),
                  contentTypes({"/word/main.xml|" + wml("document.main"), "/word/styles.xml|" + wml("styles")})
                      .replace("<Default Extension=\"png\"", "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/><Default Extension=\"png\""));
    package.write(QStringLiteral("_rels/.rels"),
                  rels({"<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/officeDocument\" Target=\"word/main.xml\"/>"}));
    package.write(QStringLiteral("word/_rels/main.xml.rels"),
                  rels({rel("rId1", "styles", "styles.xml"), rel("rId20", "image", "media/rId20.png"),
                        rel("rId21", "image", "media/image4.jpeg")}));
    package.write(QStringLiteral("word/styles.xml"), wordStyles());
    package.write(QStringLiteral("word/media/rId20.png"), png);
    package.write(QStringLiteral("word/media/image4.jpeg"), jpeg);
    package.write(QStringLiteral("word/main.xml"),
                  document(p("Pictures.")
                           + "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"762000\" cy=\"508000\"/>"
                             "<wp:docPr id=\"1\" name=\"red\"/><a:graphic><a:graphicData "
                             "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
                             "<pic:blipFill><a:blip r:embed=\"rId20\"/></pic:blipFill></pic:pic></a:graphicData>"
                             "</a:graphic></wp:inline></w:drawing></w:r></w:p>"
                           + "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"508000\" cy=\"762000\"/>"
                             "<wp:docPr id=\"2\" name=\"blue\"/><a:graphic><a:graphicData "
                             "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
                             "<pic:blipFill><a:blip r:embed=\"rId21\"/></pic:blipFill></pic:pic></a:graphicData>"
                             "</a:graphic></wp:inline></w:drawing></w:r></w:p>"));
    const QString source = m_dir.filePath(QStringLiteral("named-parts.docx"));
    brixo::Doc::createZip(package.root(), source);

    Editor editor(source);
    QVERIFY(editor.opened);
    int pictures = 0;
    for (const auto &block : editor.vm.document()->section(0)->blocks) {
        if (block->type() == BxBlockType::Image)
            ++pictures;
    }
    QCOMPARE(pictures, 2);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("named-parts-typed.docx"));
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    QVERIFY(!after.contains(QStringLiteral("word/document.xml")));
    QVERIFY(after.value(QStringLiteral("word/main.xml")).contains("Typed"));
    QVERIFY(after.contains(QStringLiteral("word/_rels/main.xml.rels")));
    QCOMPARE(after.value(QStringLiteral("word/media/rId20.png")), png);
    QCOMPARE(after.value(QStringLiteral("word/media/image4.jpeg")), jpeg);
    const QHash<QString, QString> related = relationshipsOf(after, QStringLiteral("word/_rels/main.xml.rels"));
    QCOMPARE(related.value(QStringLiteral("word/media/rId20.png")), QStringLiteral("image"));
    QCOMPARE(related.value(QStringLiteral("word/media/image4.jpeg")), QStringLiteral("image"));
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    QCOMPARE(paragraphAt(*reopened, 0)->plainText(), QStringLiteral("Typed Pictures."));
}

// A small strict package (ISO/IEC 29500-1 Strict): a heading, a paragraph
// and a table measured with units, a last paragraph and the parts a Word
// package carries beside them.
QString TestDocxEditedSave::strictFixture()
{
    const ClassNames n = strictNames();
    Package package;
    package.write(QStringLiteral("[Content_Types].xml"),
                  contentTypes({"/word/document.xml|" + wml("document.main"), "/word/styles.xml|" + wml("styles"),
                                "/word/settings.xml|" + wml("settings"), "/word/fontTable.xml|" + wml("fontTable"),
                                "/word/theme/theme1.xml|application/vnd.openxmlformats-officedocument.theme+xml",
                                "/docProps/core.xml|application/vnd.openxmlformats-package.core-properties+xml",
                                "/docProps/app.xml|application/vnd.openxmlformats-officedocument.extended-properties+xml"}));
    package.write(QStringLiteral("_rels/.rels"),
                  rels({"<Relationship Id=\"rId1\" Type=\"" + n.rel + "officeDocument\" Target=\"word/document.xml\"/>",
                        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
                        "metadata/core-properties\" Target=\"docProps/core.xml\"/>",
                        "<Relationship Id=\"rId3\" Type=\"" + n.appRel + "\" Target=\"docProps/app.xml\"/>"}));
    package.write(QStringLiteral("docProps/core.xml"),
                  "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                  "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Strict</dc:title>"
                  "</cp:coreProperties>");
    package.write(QStringLiteral("word/_rels/document.xml.rels"),
                  rels({"<Relationship Id=\"rId1\" Type=\"" + n.rel + "styles\" Target=\"styles.xml\"/>",
                        "<Relationship Id=\"rId2\" Type=\"" + n.rel + "settings\" Target=\"settings.xml\"/>",
                        "<Relationship Id=\"rId3\" Type=\"" + n.rel + "fontTable\" Target=\"fontTable.xml\"/>",
                        "<Relationship Id=\"rId4\" Type=\"" + n.rel + "theme\" Target=\"theme/theme1.xml\"/>"}));
    const QHash<QString, QByteArray> carried = carriedStrictParts(n);
    for (auto it = carried.cbegin(); it != carried.cend(); ++it)
        package.write(it.key(), it.value());
    const QByteArray ns = "xmlns:w=\"" + n.w + "\" xmlns:r=\"" + n.r + "\"";
    package.write(QStringLiteral("word/styles.xml"),
                  "<w:styles " + ns + "><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"10pt\"/></w:rPr>"
                  "</w:rPrDefault></w:docDefaults>"
                  "<w:style w:type=\"paragraph\" w:default=\"true\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
                  "<w:pPr><w:spacing w:after=\"8pt\"/></w:pPr></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
                  "<w:basedOn w:val=\"Normal\"/><w:rPr><w:b/><w:sz w:val=\"16pt\"/></w:rPr></w:style></w:styles>");
    package.write(QStringLiteral("word/document.xml"),
                  "<w:document " + ns + " w:conformance=\"strict\"><w:body>"
                  "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Strict title</w:t></w:r></w:p>"
                  "<w:p><w:pPr><w:spacing w:before=\"6pt\" w:after=\"0.25in\" w:line=\"1pc\" w:lineRule=\"exact\"/>"
                  "<w:ind w:start=\"2.54cm\" w:end=\"12.7mm\" w:firstLine=\"1pi\"/>"
                  "<w:tabs><w:tab w:val=\"left\" w:pos=\"1.5in\"/></w:tabs></w:pPr>"
                  "<w:r><w:rPr><w:sz w:val=\"8pt\"/><w:spacing w:val=\"1pt\"/><w:position w:val=\"-1.5pt\"/>"
                  "<w:w w:val=\"150%\"/></w:rPr><w:t>Measured</w:t></w:r></w:p>"
                  "<w:tbl><w:tblPr><w:tblW w:w=\"50%\" w:type=\"pct\"/>"
                  "<w:tblBorders><w:top w:val=\"single\" w:sz=\"1pt\" w:color=\"000000\"/></w:tblBorders></w:tblPr>"
                  "<w:tblGrid><w:gridCol w:w=\"2in\"/><w:gridCol w:w=\"1in\"/></w:tblGrid>"
                  "<w:tr><w:trPr><w:trHeight w:val=\"0.5in\"/></w:trPr>"
                  "<w:tc><w:tcPr><w:tcW w:w=\"2in\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc>"
                  "<w:tc><w:tcPr><w:tcW w:w=\"1in\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc>"
                  "</w:tr></w:tbl>"
                  "<w:p><w:r><w:t>Last line.</w:t></w:r></w:p>"
                  "<w:sectPr><w:pgSz w:w=\"8.5in\" w:h=\"11in\"/><w:pgMar w:top=\"1in\" w:bottom=\"2.54cm\" "
                  "w:left=\"1.25in\" w:right=\"90pt\" w:header=\"0.5in\" w:footer=\"3pc\"/>"
                  "<w:cols w:num=\"2\" w:space=\"0.5in\"/></w:sectPr></w:body></w:document>");
    const QString source = m_dir.filePath(QStringLiteral("strict%1.docx").arg(++m_fixtures));
    QFile::remove(source);
    brixo::Doc::createZip(package.root(), source);
    return source;
}

// A strict package (ISO/IEC 29500-1 Strict) edited and saved is written in
// the transitional class, which Word and LibreOffice read as their own: the
// rebuilt parts and the parts carried from the source name the same
// namespaces and relationship types, every part stays, the carried parts
// differ from the source's only in those names, and the document reads back
// as it was but for the edit. Measures are written with units throughout.
void TestDocxEditedSave::strictPackageSavesInOneClass()
{
    const QString source = strictFixture();

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    const QString saved = m_dir.filePath(QStringLiteral("strict-saved.docx"));
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    // Every part stays, and no part names the strict class any more.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.contains(it.key()), qPrintable(it.key()));
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        QVERIFY2(!it.value().contains("purl.oclc.org/ooxml"), qPrintable(it.key()));
    // The carried parts are the source's with the transitional names.
    const QHash<QString, QByteArray> expected = carriedStrictParts(transitionalNames());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    // Every relationship is of a transitional type, the carried ones too.
    const ClassNames t = transitionalNames();
    const QByteArray packageRels = after.value(QStringLiteral("_rels/.rels"));
    QVERIFY(packageRels.contains("Type=\"" + t.appRel + "\""));
    QVERIFY(packageRels.contains("Type=\"" + t.rel + "officeDocument\""));
    const QByteArray documentRels = after.value(QStringLiteral("word/_rels/document.xml.rels"));
    for (const char *type : {"styles", "settings", "fontTable", "theme"})
        QVERIFY2(documentRels.contains("Type=\"" + t.rel + type + "\""), type);
    const QHash<QString, QString> related = relationshipsOf(after, QStringLiteral("word/_rels/document.xml.rels"));
    QCOMPARE(related.value(QStringLiteral("word/theme/theme1.xml")), QStringLiteral("theme"));
    QCOMPARE(related.value(QStringLiteral("word/fontTable.xml")), QStringLiteral("fontTable"));
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains(t.w));
    QVERIFY(!after.value(QStringLiteral("word/document.xml")).contains("conformance=\"strict\""));

    // Read back, the document is the source's with the typed words.
    const std::optional<BxDocument> was = readDocx(source);
    const std::optional<BxDocument> now = readDocx(saved);
    QVERIFY(was && now);
    const BxSection &a = *was->section(0);
    const BxSection &b = *now->section(0);
    QCOMPARE(b.blockCount(), a.blockCount());
    QCOMPARE(b.pageSetup.paperSize, int(PaperLetter));
    QCOMPARE(b.pageSetup.margins, a.pageSetup.margins);
    QCOMPARE(b.pageSetup.margins.left, 90.0);
    QCOMPARE(b.pageSetup.margins.footer, 36.0);
    QCOMPARE(b.pageSetup.columns, 2);
    QCOMPARE(b.pageSetup.columnSpacing, 36.0);
    QCOMPARE(b.pageSetup.defaultTabStop, 36.0);
    for (int i = 0; i < a.blockCount(); ++i) {
        const BxBlock *x = a.blockAt(i);
        const BxBlock *y = b.blockAt(i);
        QCOMPARE(y->type(), x->type());
        if (x->type() == BxBlockType::Table) {
            const auto &tx = static_cast<const BxTable &>(*x);
            const auto &ty = static_cast<const BxTable &>(*y);
            QCOMPARE(ty.columnWidths, QList<double>({144.0, 72.0}));
            QCOMPARE(ty.columnWidths, tx.columnWidths);
            QCOMPARE(ty.rowHeights, tx.rowHeights);
            QCOMPARE(ty.properties.preferredWidth, 50.0);
            QCOMPARE(ty.properties.preferredWidthPercent, tx.properties.preferredWidthPercent);
            QCOMPARE(ty.properties.borderTop.width, 1.0);
            continue;
        }
        const auto &px = static_cast<const BxParagraph &>(*x);
        const auto &py = static_cast<const BxParagraph &>(*y);
        QCOMPARE(py.plainText(), i == a.blockCount() - 1 ? px.plainText() + QStringLiteral(" typed") : px.plainText());
        QCOMPARE(py.styleName, px.styleName);
        const BxParaFormat &fx = *px.paraFormat;
        const BxParaFormat &fy = *py.paraFormat;
        QCOMPARE(fy.spaceBefore, fx.spaceBefore);
        QCOMPARE(fy.spaceAfter, fx.spaceAfter);
        QCOMPARE(fy.lineSpacingMode, fx.lineSpacingMode);
        QCOMPARE(fy.lineSpacingValue, fx.lineSpacingValue);
        QCOMPARE(fy.leftIndent, fx.leftIndent);
        QCOMPARE(fy.rightIndent, fx.rightIndent);
        QCOMPARE(fy.firstLineIndent, fx.firstLineIndent);
        QCOMPARE(fy.tabStops.size(), fx.tabStops.size());
        const BxCharFormat &cx = *px.runs.first().charFormat;
        const BxCharFormat &cy = *py.runs.first().charFormat;
        QCOMPARE(cy.fontSize, cx.fontSize);
        QCOMPARE(cy.bold, cx.bold);
        QCOMPARE(cy.letterSpacing, cx.letterSpacing);
        QCOMPARE(cy.baselineOffset, cx.baselineOffset);
        QCOMPARE(cy.charWidth, cx.charWidth);
    }
    // The measured paragraph as the standard reads its units.
    const BxParagraph &measured = static_cast<const BxParagraph &>(*b.blockAt(1));
    QCOMPARE(measured.paraFormat->spaceBefore, 6.0);
    QCOMPARE(measured.paraFormat->spaceAfter, 18.0);
    QCOMPARE(measured.paraFormat->lineSpacingValue, 12.0);
    QCOMPARE(measured.paraFormat->leftIndent, 72.0);
    QCOMPARE(measured.paraFormat->rightIndent, 36.0);
    QCOMPARE(measured.paraFormat->firstLineIndent, 12.0);
    QCOMPARE(measured.paraFormat->tabStops.first().position, 108.0);
    QCOMPARE(measured.runs.first().charFormat->fontSize, 8.0);
    QCOMPARE(measured.runs.first().charFormat->letterSpacing, 12.5);
    QCOMPARE(measured.runs.first().charFormat->baselineOffset, -1.5);
    QCOMPARE(measured.runs.first().charFormat->charWidth, 150.0);
    const BxParagraph &title = static_cast<const BxParagraph &>(*b.blockAt(0));
    QCOMPARE(title.runs.first().charFormat->fontSize, 16.0);
    QVERIFY(title.runs.first().charFormat->bold);
    QCOMPARE(title.paraFormat->spaceAfter, 8.0);
}

void TestDocxEditedSave::inlineEquationsSurviveAnEditedSave_data()
{
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("deletes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("editsFirstEquation");
    // The face typed text takes: the text's beside the equation, else the
    // paragraph's (the file's defaults, Arial).
    QTest::addColumn<QString>("face");

    const QString georgia = QStringLiteral("Georgia");
    QTest::newRow("start of the document") << 0 << QStringLiteral("Area") << 0 << 0 << QStringLiteral("Typed ")
                                           << false << georgia;
    QTest::newRow("right after an equation") << 0 << QStringLiteral(" and ") << 0 << 0 << QStringLiteral("X")
                                             << false << georgia;
    QTest::newRow("right before an equation") << 0 << QStringLiteral(" and ") << 5 << 0 << QStringLiteral("W")
                                              << false << georgia;
    QTest::newRow("before an equation opening its paragraph") << 1 << QStringLiteral("$") << 0 << 0
                                                              << QStringLiteral("Y") << false << georgia;
    QTest::newRow("after an equation opening its paragraph") << 1 << QStringLiteral(" after") << 0 << 0
                                                             << QStringLiteral("Z") << false << georgia;
    QTest::newRow("after a display equation alone in its paragraph") << 2 << QStringLiteral("}$") << 2 << 0
                                                                     << QStringLiteral("V") << false
                                                                     << QStringLiteral("Arial");
    QTest::newRow("inside an equation") << 0 << QStringLiteral("{a}") << 1 << 1 << QStringLiteral("c") << true
                                        << georgia;
}

// Equations of a Word file (a fraction with Word's own run properties, a
// sub- and superscript, a power opening a paragraph, a display root) are
// written back as they were read when the user types beside them or
// elsewhere: the same m:oMath elements, and the typed text a run of its own
// in the format of the text beside the equation, not the equation's. An
// equation whose text the user changed is written as Office Math of the new
// text.
void TestDocxEditedSave::inlineEquationsSurviveAnEditedSave()
{
    QFETCH(int, paragraph);
    QFETCH(QString, anchor);
    QFETCH(int, shift);
    QFETCH(int, deletes);
    QFETCH(QString, typed);
    QFETCH(bool, editsFirstEquation);
    QFETCH(QString, face);

    const QByteArray cambria = "<w:rPr><w:rFonts w:ascii=\"Cambria Math\" w:hAnsi=\"Cambria Math\"/></w:rPr>";
    const QByteArray fraction =
        "<m:oMath><m:f><m:fPr><m:ctrlPr>" + cambria + "</m:ctrlPr></m:fPr>"
        "<m:num><m:r>" + cambria + "<m:t>a</m:t></m:r></m:num>"
        "<m:den><m:r>" + cambria + "<m:t>b</m:t></m:r></m:den></m:f></m:oMath>";
    const QByteArray subSup =
        "<m:oMath><m:sSubSup><m:e><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>x</m:t></m:r></m:e>"
        "<m:sub><m:r><m:t>i</m:t></m:r></m:sub><m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSubSup></m:oMath>";
    const QByteArray power = "<m:oMath><m:sSup><m:e><m:r><m:t>y</m:t></m:r></m:e>"
                             "<m:sup><m:r><m:t>3</m:t></m:r></m:sup></m:sSup></m:oMath>";
    const QByteArray text = "<w:rPr><w:rFonts w:ascii=\"Georgia\" w:hAnsi=\"Georgia\"/></w:rPr>";
    const QString source = wordFixture(
        "<w:p><w:r>" + text + "<w:t xml:space=\"preserve\">Area </w:t></w:r>" + fraction
        + "<w:r>" + text + "<w:t xml:space=\"preserve\"> and </w:t></w:r>" + subSup
        + "<w:r>" + text + "<w:t xml:space=\"preserve\"> end.</w:t></w:r></w:p>"
        "<w:p>" + power + "<w:r>" + text + "<w:t xml:space=\"preserve\"> after</w:t></w:r></w:p>"
        "<w:p><m:oMathPara><m:oMathParaPr><m:jc m:val=\"left\"/></m:oMathParaPr><m:oMath><m:rad><m:radPr>"
        "<m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e><m:r><m:t>z</m:t></m:r></m:e></m:rad></m:oMath>"
        "</m:oMathPara></w:p>");
    const QByteArray sourceDocument = unpack(source).value(QStringLiteral("word/document.xml"));
    const QStringList sourceEquations = BxOfficeMath::equationsOf(sourceDocument);
    QCOMPARE(sourceEquations.size(), 4);

    Editor editor(source);
    QVERIFY(editor.opened);
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        const BxParagraph *read = paragraphAt(*editor.vm.document(), i);
        QVERIFY(read);
        texts << read->plainText();
    }
    const int offset = int(texts.at(paragraph).indexOf(anchor)) + shift;
    QVERIFY(offset >= shift);
    int moves = offset;
    for (int i = 0; i < paragraph; ++i)
        moves += int(texts.at(i).size()) + 1;
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < moves; ++i)
        pressKey(editor.view.canvas, Qt::Key_Right);
    for (int i = 0; i < deletes; ++i)
        pressKey(editor.view.canvas, Qt::Key_Delete);
    typeText(editor.view.canvas, typed);
    const QString saved = m_dir.filePath(QStringLiteral("inline-math.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    const QStringList savedEquations = BxOfficeMath::equationsOf(after.value(QStringLiteral("word/document.xml")));
    QCOMPARE(savedEquations.size(), sourceEquations.size());
    for (int i = editsFirstEquation ? 1 : 0; i < sourceEquations.size(); ++i)
        QCOMPARE(savedEquations.at(i), sourceEquations.at(i));
    // The display equation stays one, with its properties.
    QCOMPARE(BxOfficeMath::mathElementsOf(after.value(QStringLiteral("word/document.xml")), u"oMathPara"),
             BxOfficeMath::mathElementsOf(sourceDocument, u"oMathPara"));
    if (editsFirstEquation) {
        // \frac{c}{b}: a fraction of c over b.
        const QString m = QString(BxOfficeMath::kMathNs);
        QVERIFY2(savedEquations.first().contains(QLatin1Char('<') + m + QStringLiteral("|f>")),
                 qPrintable(savedEquations.first()));
        QVERIFY(savedEquations.first().contains(QLatin1Char('<') + m + QStringLiteral("|num>")));
        QCOMPARE(BxOfficeMath::equationText(savedEquations.first()), QStringLiteral("cb"));
    }

    // The typed text stands where it was typed, in the paragraph's own text
    // format rather than the equation's.
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    const BxParagraph *edited = paragraphAt(*reopened, paragraph);
    QVERIFY(edited);
    QString expected = texts.at(paragraph);
    expected.remove(offset, deletes).insert(offset, typed);
    QCOMPARE(edited->plainText(), expected);
    if (editsFirstEquation)
        return;
    bool found = false;
    for (const BxRun &run : edited->runs) {
        if (!run.text.contains(typed))
            continue;
        found = true;
        QVERIFY2(!run.text.contains(QLatin1Char('$')), qPrintable(run.text));
        QCOMPARE(run.charFormat->fontFamily, face);
        QCOMPARE(run.charFormat->fontSize, 10.0);
    }
    QVERIFY(found);
}

// A SmartArt diagram is a drawing the model does not hold: its data, layout,
// style, colours and drawing live in parts of their own. Typing elsewhere
// and saving keeps the drawing where it stood, as it was written (its local
// namespace declarations, effect extent and Word's ids included), with every
// part it refers to, each related and typed; the data part still names the
// diagram's drawing part.
void TestDocxEditedSave::diagramSurvivesAnEditedSave()
{
    const QByteArray dgm = "http://schemas.openxmlformats.org/drawingml/2006/diagram";
    const QByteArray drawingMl = "application/vnd.openxmlformats-officedocument.drawingml.";
    const QByteArray drawing =
        "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
        "xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\" "
        "wp14:anchorId=\"1A2B3C4D\" wp14:editId=\"5E6F7A8B\"><wp:extent cx=\"5486400\" cy=\"3200400\"/>"
        "<wp:effectExtent l=\"12700\" t=\"12700\" r=\"25400\" b=\"0\"/><wp:docPr id=\"7\" name=\"Diagram 7\"/>"
        "<wp:cNvGraphicFramePr/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
        "<a:graphicData uri=\"" + dgm + "\"><dgm:relIds xmlns:dgm=\"" + dgm + "\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:dm=\"rId3\" "
        "r:lo=\"rId4\" r:qs=\"rId5\" r:cs=\"rId6\"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
    const QByteArray data =
        "<dgm:dataModel xmlns:dgm=\"" + dgm + "\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
        "<dgm:ptLst><dgm:pt modelId=\"{0}\" type=\"doc\"/><dgm:pt modelId=\"{1}\"><dgm:t><a:bodyPr/><a:p><a:r>"
        "<a:t>Step</a:t></a:r></a:p></dgm:t></dgm:pt></dgm:ptLst><dgm:cxnLst/><dgm:extLst>"
        "<a:ext uri=\"http://schemas.microsoft.com/office/drawing/2008/diagram\"><dsp:dataModelExt "
        "xmlns:dsp=\"http://schemas.microsoft.com/office/drawing/2008/diagram\" relId=\"rId7\" minVer=\"x\"/>"
        "</a:ext></dgm:extLst></dgm:dataModel>";
    const QList<QPair<QString, QByteArray>> diagramParts = {
        {QStringLiteral("word/diagrams/data1.xml"), data},
        {QStringLiteral("word/diagrams/layout1.xml"), "<dgm:layoutDef xmlns:dgm=\"" + dgm + "\" uniqueId=\"L\"/>"},
        {QStringLiteral("word/diagrams/quickStyle1.xml"), "<dgm:styleDef xmlns:dgm=\"" + dgm + "\" uniqueId=\"S\"/>"},
        {QStringLiteral("word/diagrams/colors1.xml"), "<dgm:colorsDef xmlns:dgm=\"" + dgm + "\" uniqueId=\"C\"/>"},
        {QStringLiteral("word/diagrams/drawing1.xml"),
         "<dsp:drawing xmlns:dsp=\"http://schemas.microsoft.com/office/drawing/2008/diagram\"><dsp:spTree/>"
         "</dsp:drawing>"}};
    const QString source = wordFixture(
        p("Before the diagram.") + "<w:p>" + drawing + "</w:p>" + p("After it."), diagramParts,
        {rel("rId3", "diagramData", "diagrams/data1.xml"), rel("rId4", "diagramLayout", "diagrams/layout1.xml"),
         rel("rId5", "diagramQuickStyle", "diagrams/quickStyle1.xml"),
         rel("rId6", "diagramColors", "diagrams/colors1.xml"),
         "<Relationship Id=\"rId7\" Type=\"http://schemas.microsoft.com/office/2007/relationships/diagramDrawing\" "
         "Target=\"diagrams/drawing1.xml\"/>"},
        {"/word/diagrams/data1.xml|" + drawingMl + "diagramData+xml",
         "/word/diagrams/layout1.xml|" + drawingMl + "diagramLayout+xml",
         "/word/diagrams/quickStyle1.xml|" + drawingMl + "diagramStyle+xml",
         "/word/diagrams/colors1.xml|" + drawingMl + "diagramColors+xml",
         "/word/diagrams/drawing1.xml|application/vnd.ms-office.drawingml.diagramDrawing+xml"});
    const Parts before = unpack(source);
    const QStringList sourceDrawings = BxDrawingMl::drawingsOf(before, QStringLiteral("word/document.xml"));
    QCOMPARE(sourceDrawings.size(), 1);

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    const QString saved = m_dir.filePath(QStringLiteral("diagram-typed.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    // The drawing, its namespaces and what each of its references names.
    const QString document = QStringLiteral("word/document.xml");
    QCOMPARE(BxDrawingMl::drawingsOf(after, document), sourceDrawings);
    QVERIFY(after.value(document).contains("wp14:anchorId=\"1A2B3C4D\"")
            || after.value(document).contains("anchorId=\"1A2B3C4D\""));
    // Every diagram part, related from the document part by its own type and
    // given its content type; the data part names the drawing part.
    const QHash<QString, QString> related = relationshipsOf(after, QStringLiteral("word/_rels/document.xml.rels"));
    const QByteArray types = after.value(QStringLiteral("[Content_Types].xml"));
    for (const auto &[name, bytes] : diagramParts) {
        QVERIFY2(after.contains(name), qPrintable(name));
        QVERIFY2(types.contains("PartName=\"/" + name.toUtf8() + "\""), qPrintable(name));
        QVERIFY2(related.contains(name), qPrintable(name));
        if (!name.endsWith(QLatin1String("data1.xml")))
            QCOMPARE(after.value(name), bytes);
    }
    QCOMPARE(related.value(QStringLiteral("word/diagrams/drawing1.xml")), QStringLiteral("diagramDrawing"));

    // The typed words are there, and the reopened file still holds the
    // diagram at its place.
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    QVERIFY(allText(*reopened).contains(QStringLiteral("After it. typed")));
    const BxParagraph *middle = paragraphAt(*reopened, 1);
    QVERIFY(middle);
    bool kept = false;
    for (const BxRun &run : middle->runs)
        kept = kept || run.extras->extraXml.contains("relIds");
    QVERIFY(kept);
}

// A picture the user did not touch is written back as the drawing it was
// read from: centred on its column, placed from the page, with its wrap
// distances, effect extent, Word's ids, its name, title and description,
// locks, fill and line, and Word's local namespace declarations. One the
// user moved is written from the model, at its new place.
void TestDocxEditedSave::untouchedPictureKeepsItsDrawing()
{
    const QByteArray a = "http://schemas.openxmlformats.org/drawingml/2006/main";
    const QByteArray drawing =
        "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
        "relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\" "
        "xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\" "
        "wp14:anchorId=\"0A1B2C3D\" wp14:editId=\"4E5F6A7B\"><wp:simplePos x=\"0\" y=\"0\"/>"
        "<wp:positionH relativeFrom=\"column\"><wp:align>center</wp:align></wp:positionH>"
        "<wp:positionV relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset></wp:positionV>"
        "<wp:extent cx=\"1270000\" cy=\"635000\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
        "<wp:wrapTopAndBottom/><wp:docPr id=\"5\" name=\"Grafik 1\" title=\"fig:\" descr=\"A red picture\"/>"
        "<wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a=\"" + a + "\" noChangeAspect=\"1\"/>"
        "</wp:cNvGraphicFramePr><a:graphic xmlns:a=\"" + a + "\"><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
        "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr>"
        "<pic:cNvPr id=\"0\" name=\"Grafik 1\"/><pic:cNvPicPr><a:picLocks noChangeAspect=\"1\" "
        "noChangeArrowheads=\"1\"/></pic:cNvPicPr></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId9\">"
        "<a:extLst><a:ext uri=\"{28A0092B-C50C-407E-A947-70E740481C1C}\"><a14:useLocalDpi "
        "xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" val=\"0\"/></a:ext></a:extLst>"
        "</a:blip><a:srcRect/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr bwMode=\"auto\">"
        "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"635000\"/></a:xfrm><a:prstGeom prst=\"rect\">"
        "<a:avLst/></a:prstGeom><a:noFill/><a:ln><a:noFill/></a:ln></pic:spPr></pic:pic></a:graphicData>"
        "</a:graphic></wp:anchor></w:drawing></w:r>";
    const QString source =
        wordFixture(p("Before.") + "<w:p><w:r><w:t>Beside the picture.</w:t></w:r>" + drawing + "</w:p>"
                        + p("After."),
                    {{QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)}},
                    {rel("rId9", "image", "media/image1.png")});
    const Parts before = unpack(source);
    const QString document = QStringLiteral("word/document.xml");
    const QStringList sourceDrawings = BxDrawingMl::drawingsOf(before, document);
    QCOMPARE(sourceDrawings.size(), 1);

    // Untouched: typed elsewhere, saved.
    {
        Editor editor(source);
        QVERIFY(editor.opened);
        pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
        typeText(editor.view.canvas, QStringLiteral(" typed"));
        const QString saved = m_dir.filePath(QStringLiteral("picture-untouched.docx"));
        QFile::remove(saved);
        QVERIFY(editor.saveAs(saved));
        const Parts after = unpack(saved);
        QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
                 qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
        QCOMPARE(BxDrawingMl::drawingsOf(after, document), sourceDrawings);
        // The drawing id is the file's own: no other drawing has it.
        QVERIFY(after.value(document).contains("<wp:docPr id=\"5\""));
        const std::optional<BxDocument> reopened = readDocx(saved);
        QVERIFY(reopened);
        QVERIFY(allText(*reopened).contains(QStringLiteral("After. typed")));
    }

    // Moved: the picture's new place is written, from the page.
    std::optional<BxDocument> read = readDocx(source);
    QVERIFY(read);
    BxImage *picture = nullptr;
    for (auto &block : read->sections().front().blocks)
        if (block && block->type() == BxBlockType::Image)
            picture = static_cast<BxImage *>(block.get());
    QVERIFY(picture);
    picture->hasPosition = true;
    picture->anchorRelation = 0;
    picture->placement = int(BxImagePlacement::Anchor);
    picture->position = QPointF(36.0, 144.0);
    read->setModified(true);
    const Parts moved = DocxWriterCheck::writeParts(*read);
    QVERIFY(!moved.isEmpty());
    const QStringList movedDrawings = BxDrawingMl::drawingsOf(moved, document);
    QCOMPARE(movedDrawings.size(), 1);
    QVERIFY(movedDrawings.first() != sourceDrawings.first());
    // 36 pt and 144 pt from the page: 457200 and 1828800 EMU.
    const QByteArray xml = moved.value(document);
    QVERIFY2(xml.contains("457200") && xml.contains("1828800"), xml.constData());
}

namespace {

// Word's namespaces that its drawings use and the test's part roots do not
// declare, declared where the drawing starts.
const QByteArray kWordDrawingNamespaces =
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
    "xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\" "
    "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
    "xmlns:w10=\"urn:schemas-microsoft-com:office:word\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";

// A text box as Word writes one, holding `paragraph`: a wps text box
// centred on the column below its paragraph, sized to its text, with the VML
// fallback of the same box.
QByteArray textBox(const QByteArray &paragraph)
{
    return "<w:r><mc:AlternateContent " + kWordDrawingNamespaces + "><mc:Choice Requires=\"wps\"><w:drawing>"
           "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
           "relativeHeight=\"251660288\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\" "
           "wp14:anchorId=\"4AFB6FA3\" wp14:editId=\"09ECCCE2\"><wp:simplePos x=\"0\" y=\"0\"/>"
           "<wp:positionH relativeFrom=\"column\"><wp:align>center</wp:align></wp:positionH>"
           "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>1119505</wp:posOffset></wp:positionV>"
           "<wp:extent cx=\"2518410\" cy=\"254000\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"6985\"/>"
           "<wp:wrapTopAndBottom/><wp:docPr id=\"2\" name=\"Textfeld 2\"/><wp:cNvGraphicFramePr/>"
           "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
           "<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
           "<a:ext cx=\"2518410\" cy=\"254000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
           "<a:solidFill><a:prstClr val=\"white\"/></a:solidFill><a:ln><a:noFill/></a:ln></wps:spPr>"
           "<wps:txbx><w:txbxContent>" + paragraph + "</w:txbxContent></wps:txbx>"
           "<wps:bodyPr rot=\"0\" vert=\"horz\" wrap=\"square\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" "
           "anchor=\"t\" anchorCtr=\"0\"><a:prstTxWarp prst=\"textNoShape\"><a:avLst/></a:prstTxWarp>"
           "<a:spAutoFit/></wps:bodyPr></wps:wsp></a:graphicData></a:graphic>"
           "<wp14:sizeRelH relativeFrom=\"margin\"><wp14:pctWidth>0</wp14:pctWidth></wp14:sizeRelH>"
           "</wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shapetype w14:anchorId=\"4AFB6FA3\" "
           "id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\">"
           "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>"
           "<v:shape id=\"Textfeld 2\" o:spid=\"_x0000_s1026\" type=\"#_x0000_t202\" style=\"position:absolute;"
           "margin-left:0;margin-top:88.15pt;width:198.3pt;height:20pt;z-index:251660288;visibility:visible;"
           "mso-wrap-style:square;mso-position-horizontal:center;mso-position-horizontal-relative:text;"
           "mso-position-vertical:absolute;mso-position-vertical-relative:text;v-text-anchor:top\" stroked=\"f\">"
           "<v:textbox style=\"mso-fit-shape-to-text:t\" inset=\"0,0,0,0\"><w:txbxContent>" + paragraph
           + "</w:txbxContent></v:textbox><w10:wrap type=\"topAndBottom\"/></v:shape></w:pict></mc:Fallback>"
             "</mc:AlternateContent></w:r>";
}

// A caption text box: one paragraph of the caption style.
QByteArray captionTextBox(const QByteArray &text)
{
    return textBox("<w:p w14:paraId=\"6D60BF4E\" w14:textId=\"77777777\" w:rsidR=\"00A80F5E\" "
                   "w:rsidRDefault=\"00A80F5E\"><w:pPr><w:pStyle w:val=\"Caption\"/></w:pPr>"
                   "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>");
}

// A filled rectangle with no text as Word writes one: the wps shape with its
// theme style, and its VML fallback.
const QByteArray kRectangle =
    "<w:r><mc:AlternateContent " + kWordDrawingNamespaces + "><mc:Choice Requires=\"wps\"><w:drawing>"
    "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"251659264\" "
    "behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\" wp14:anchorId=\"3F2A1B0C\" "
    "wp14:editId=\"0D1E2F3A\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\">"
    "<wp:posOffset>457200</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
    "<wp:posOffset>228600</wp:posOffset></wp:positionV><wp:extent cx=\"1828800\" cy=\"914400\"/>"
    "<wp:effectExtent l=\"0\" t=\"0\" r=\"19050\" b=\"19050\"/><wp:wrapNone/><wp:docPr id=\"3\" name=\"Rechteck 3\"/>"
    "<wp:cNvGraphicFramePr/><a:graphic><a:graphicData "
    "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:cNvSpPr/><wps:spPr>"
    "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"914400\"/></a:xfrm><a:prstGeom prst=\"rect\">"
    "<a:avLst/></a:prstGeom></wps:spPr><wps:style><a:lnRef idx=\"2\"><a:schemeClr val=\"accent1\">"
    "<a:shade val=\"50000\"/></a:schemeClr></a:lnRef><a:fillRef idx=\"1\"><a:schemeClr val=\"accent1\"/>"
    "</a:fillRef><a:effectRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:effectRef><a:fontRef idx=\"minor\">"
    "<a:schemeClr val=\"lt1\"/></a:fontRef></wps:style><wps:bodyPr rot=\"0\" spcFirstLastPara=\"0\" "
    "vertOverflow=\"overflow\" horzOverflow=\"overflow\" vert=\"horz\" wrap=\"square\" anchor=\"ctr\" anchorCtr=\"0\">"
    "<a:prstTxWarp prst=\"textNoShape\"><a:avLst/></a:prstTxWarp><a:noAutofit/></wps:bodyPr></wps:wsp>"
    "</a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict>"
    "<v:rect id=\"Rechteck 3\" o:spid=\"_x0000_s1027\" style=\"position:absolute;margin-left:36pt;margin-top:18pt;"
    "width:144pt;height:72pt;z-index:251659264;visibility:visible;mso-wrap-style:square;"
    "v-text-anchor:middle\" fillcolor=\"#4472c4\" strokecolor=\"#1f3763\" strokeweight=\"1pt\"/>"
    "</w:pict></mc:Fallback></mc:AlternateContent></w:r>";

// A picture in a footer, its part related by the footer's own relationship.
const QByteArray kFooterPicture =
    "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
    "relativeHeight=\"251658240\" behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\" "
    "xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\" wp14:anchorId=\"5C6D7E8F\" "
    "wp14:editId=\"1A2B3C4D\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"margin\">"
    "<wp:align>right</wp:align></wp:positionH><wp:positionV relativeFrom=\"page\"><wp:posOffset>9906000"
    "</wp:posOffset></wp:positionV><wp:extent cx=\"762000\" cy=\"381000\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" "
    "b=\"0\"/><wp:wrapNone/><wp:docPr id=\"4\" name=\"Grafik 4\" descr=\"Logo\"/><wp:cNvGraphicFramePr>"
    "<a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic><a:graphicData "
    "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"4\" "
    "name=\"Grafik 4\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId1\"/><a:stretch>"
    "<a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"762000\" "
    "cy=\"381000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
    "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";

// A page-number frame in a footer as LibreOffice writes one: a VML text box
// and nothing else.
const QByteArray kVmlFrame =
    "<w:r><w:pict><v:rect xmlns:w10=\"urn:schemas-microsoft-com:office:word\" fillcolor=\"#FFFFFF\" "
    "strokecolor=\"#000000\" strokeweight=\"0pt\" style=\"position:absolute;width:11.2pt;height:23pt;"
    "mso-wrap-distance-left:-0.05pt;mso-wrap-distance-right:-0.05pt;mso-wrap-distance-top:0pt;"
    "mso-wrap-distance-bottom:0pt;margin-top:0.05pt;margin-left:464.05pt\"><v:fill opacity=\"0f\"/>"
    "<v:textbox inset=\"0in,0in,0in,0in\"><w:txbxContent><w:p><w:pPr><w:pStyle w:val=\"Footer\"/></w:pPr>"
    "<w:r><w:t>Box</w:t></w:r></w:p></w:txbxContent></v:textbox><w10:wrap type=\"square\"/></v:rect></w:pict></w:r>";

// The text of each w:txbxContent of a part, in order.
QStringList textBoxTexts(const QByteArray &xml)
{
    QStringList texts;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.name() == u"txbxContent" && depth++ == 0)
            texts << QString();
        else if (token == QXmlStreamReader::EndElement && reader.name() == u"txbxContent")
            --depth;
        else if (token == QXmlStreamReader::Characters && depth > 0 && !reader.isWhitespace())
            texts.last() += reader.text();
    }
    return texts;
}

// A picture set on the page above its paragraph, as Word writes one.
const QByteArray kAnchoredPicture =
    "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
    "relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
    "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:align>center</wp:align>"
    "</wp:positionH><wp:positionV relativeFrom=\"page\"><wp:posOffset>1184275</wp:posOffset></wp:positionV>"
    "<wp:extent cx=\"2165350\" cy=\"854075\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"6350\" b=\"3175\"/>"
    "<wp:wrapTopAndBottom/><wp:docPr id=\"1\" name=\"Grafik 1\"/><wp:cNvGraphicFramePr/><a:graphic>"
    "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
    "<pic:cNvPr id=\"0\" name=\"Picture 1\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId9\"/>"
    "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
    "<a:ext cx=\"2165350\" cy=\"854075\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
    "</pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";

// A VML text box set in the line, as Word keeps one from an older file,
// holding a picture in a centred paragraph.
const QByteArray kVmlBoxWithPicture =
    "<w:r><w:pict><v:shape id=\"_x0000_s2050\" style=\"width:451.5pt;height:210pt;"
    "mso-position-horizontal-relative:char;mso-position-vertical-relative:line\" coordsize=\"21600,21600\" "
    "o:spt=\"100\" adj=\"0,,0\" path=\"\" filled=\"f\" stroked=\"f\"><v:stroke joinstyle=\"round\"/>"
    "<v:path o:connecttype=\"segments\"/><v:textbox style=\"mso-fit-shape-to-text:t\" inset=\"0,0,0,0\">"
    "<w:txbxContent><w:p><w:pPr><w:spacing w:after=\"0\"/><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:noProof/>"
    "</w:rPr><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"4154154\" "
    "cy=\"2667000\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr id=\"146\" name=\"Pic 146\"/>"
    "<wp:cNvGraphicFramePr/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/"
    "picture\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"146\" name=\"Pic 146\"/><pic:cNvPicPr/></pic:nvPicPr>"
    "<pic:blipFill><a:blip r:embed=\"rId9\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>"
    "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"4154154\" cy=\"2667000\"/></a:xfrm><a:prstGeom prst=\"rect\">"
    "<a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>"
    "</w:txbxContent></v:textbox></v:shape></w:pict></w:r>";

// The first shape of a document's body or footer.
BxShape *firstShape(std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    for (auto &block : blocks)
        if (block && block->type() == BxBlockType::Shape)
            return static_cast<BxShape *>(block.get());
    return nullptr;
}

} // namespace

QString TestDocxEditedSave::drawingFixture(const QByteArray &run, bool inFooter)
{
    if (!inFooter)
        return wordFixture(p("Before.") + "<w:p><w:r><w:t>Beside the drawing.</w:t></w:r>" + run + "</w:p>"
                               + p("After."),
                           {{QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)}},
                           {rel("rId9", "image", "media/image1.png")});
    const QByteArray footer = part("ftr", "<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr>" + run
                                              + "<w:r><w:t>Footer text</w:t></w:r></w:p>");
    return wordFixture(p("Before.") + p("After.")
                           + "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId8\"/>"
                             "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
                       {{QStringLiteral("word/footer1.xml"), footer},
                        {QStringLiteral("word/_rels/footer1.xml.rels"), rels({rel("rId1", "image", "media/logo.png")})},
                        {QStringLiteral("word/media/logo.png"), pngBytes(Qt::blue)}},
                       {rel("rId8", "footer", "footer1.xml")}, {"/word/footer1.xml|" + wml("footer")});
}

// A text box, a shape or a picture the user did not touch, in the body or
// in a footer, is written back as the drawing it was read from, with its
// fallback and its text, after a word is typed in the body: ids, names,
// effect extent, locks, body properties, theme style and the VML fallback
// as they were, its picture related from the footer's own relationships.
void TestDocxEditedSave::untouchedShapeKeepsItsDrawing_data()
{
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<bool>("inFooter");
    QTest::addColumn<QStringList>("boxTexts");
    const QString caption = QStringLiteral("Figure 1: A caption");
    QTest::newRow("text box") << captionTextBox(caption.toUtf8()) << false << QStringList{caption, caption};
    QTest::newRow("shape") << kRectangle << false << QStringList();
    QTest::newRow("footer text box") << captionTextBox("-2") << true << QStringList{QStringLiteral("-2"), QStringLiteral("-2")};
    QTest::newRow("footer shape") << kRectangle << true << QStringList();
    QTest::newRow("footer picture") << kFooterPicture << true << QStringList();
    QTest::newRow("footer VML text box") << kVmlFrame << true << QStringList{QStringLiteral("Box")};
}

void TestDocxEditedSave::untouchedShapeKeepsItsDrawing()
{
    QFETCH(QByteArray, run);
    QFETCH(bool, inFooter);
    QFETCH(QStringList, boxTexts);
    const QString source = drawingFixture(run, inFooter);
    const QString part = inFooter ? QStringLiteral("word/footer1.xml") : QStringLiteral("word/document.xml");
    const Parts before = unpack(source);
    const auto drawingsOf = [&part](const Parts &parts) {
        return BxDrawingMl::drawingsOf(parts, part) + BxDrawingMl::vmlDrawingsOf(parts, part);
    };
    const QStringList sourceDrawings = drawingsOf(before);
    QCOMPARE(sourceDrawings.size(), 1);

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    const QString saved = m_dir.filePath(QStringLiteral("untouched-%1.docx").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    // Nothing the save wrote is amiss; a style the source's footer names
    // without its styles part defining it (no style applies) stays so.
    QStringList problems = DocxWriterCheck::checkPackage(after);
    for (const QString &asRead : DocxWriterCheck::checkPackage(before))
        problems.removeAll(asRead);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    QCOMPARE(drawingsOf(after), sourceDrawings);
    // The box keeps its text, in the drawing and in its fallback.
    QCOMPARE(textBoxTexts(after.value(part)), boxTexts);
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    QVERIFY(allText(*reopened).contains(QStringLiteral("After. typed")));
}

// The paragraphs of a text box the user did not touch come back as Word
// wrote them after a word is typed in the body: paragraph shading, a
// character style with bold over it, a caption's sequence field with its
// result, in the drawing's box and in its fallback's.
void TestDocxEditedSave::untouchedTextBoxKeepsItsParagraphs_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<bool>("inFooter");
    const QByteArray styled = "<w:p w:rsidR=\"00C76B25\" w:rsidRDefault=\"00FB658B\"><w:pPr><w:pStyle w:val=\"Caption\"/>"
                              "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\"/>"
                              "<w:spacing w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r><w:rPr>"
                              "<w:rStyle w:val=\"Strong\"/><w:b/><w:bCs/></w:rPr><w:t>-2</w:t></w:r></w:p>";
    const QByteArray fieldRun = "<w:r w:rsidRPr=\"00124A5C\"><w:rPr><w:noProof/></w:rPr>";
    const QByteArray sequence =
        "<w:p w14:paraId=\"6D60BF4E\" w14:textId=\"77777777\" w:rsidR=\"00A80F5E\" w:rsidRDefault=\"00A80F5E\">"
        "<w:pPr><w:pStyle w:val=\"Caption\"/><w:rPr><w:noProof/><w:sz w:val=\"28\"/></w:rPr></w:pPr>"
        "<w:r><w:t xml:space=\"preserve\">Figure </w:t></w:r>"
        + fieldRun + "<w:fldChar w:fldCharType=\"begin\"/></w:r>"
        + fieldRun + "<w:instrText xml:space=\"preserve\"> SEQ Figure \\* ARABIC </w:instrText></w:r>"
        + fieldRun + "<w:fldChar w:fldCharType=\"separate\"/></w:r>"
        + fieldRun + "<w:t>1</w:t></w:r>"
        + fieldRun + "<w:fldChar w:fldCharType=\"end\"/></w:r>"
        "<w:r><w:t xml:space=\"preserve\">: A caption</w:t></w:r></w:p>";
    QTest::newRow("footer box, style and shading") << styled << true;
    QTest::newRow("body box, sequence field") << sequence << false;
}

void TestDocxEditedSave::untouchedTextBoxKeepsItsParagraphs()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(bool, inFooter);
    const QString source = drawingFixture(textBox(paragraph), inFooter);
    const QString part = inFooter ? QStringLiteral("word/footer1.xml") : QStringLiteral("word/document.xml");
    const QStringList sourceBoxes = BxDrawingMl::textBoxesOf(unpack(source), part);
    QCOMPARE(sourceBoxes.size(), 2);

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    const QString saved = m_dir.filePath(QStringLiteral("untouched-box-%1.docx").arg(inFooter ? 1 : 2));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    QCOMPARE(BxDrawingMl::textBoxesOf(after, part), sourceBoxes);
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    QVERIFY(allText(*reopened).contains(QStringLiteral("After. typed")));
}

// Text the user changed in a text box is written into the drawing the box
// was read from, in the drawing's box and in its fallback's, and the
// drawing is otherwise as it was.
void TestDocxEditedSave::editedTextBoxKeepsItsDrawing()
{
    const QString source = drawingFixture(captionTextBox("Figure 1: A caption"), false);
    const QString document = QStringLiteral("word/document.xml");
    const QStringList sourceDrawings = BxDrawingMl::drawingsOf(unpack(source), document);
    std::optional<BxDocument> read = readDocx(source);
    QVERIFY(read);
    BxShape *box = firstShape(read->sections().front().blocks);
    QVERIFY(box);
    QCOMPARE(box->textBlocks.size(), size_t(1));
    QCOMPARE(box->textBlocks.front()->plainText(), QStringLiteral("Figure 1: A caption"));
    box->textBlocks.front()->runs.first().text = QStringLiteral("Figure 1: A better caption");
    read->setModified(true);
    const Parts written = DocxWriterCheck::writeParts(*read);
    QVERIFY(!written.isEmpty());
    QVERIFY2(DocxWriterCheck::checkPackage(written).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(written).join(QStringLiteral("; "))));
    QCOMPARE(BxDrawingMl::drawingsOf(written, document), sourceDrawings);
    const QString edited = QStringLiteral("Figure 1: A better caption");
    QCOMPARE(textBoxTexts(written.value(document)), QStringList({edited, edited}));
}

// A comment in a drawing that reads like a text box is no text box: the
// text of the box goes into the box, never into the comment (where two
// hyphens would end it and leave the part unreadable).
void TestDocxEditedSave::commentInADrawingHoldsNoText()
{
    QByteArray run = captionTextBox("Caption");
    const qsizetype choiceBox = run.indexOf("<wps:txbx>");
    const qsizetype choiceEnd = run.indexOf("</wps:txbx>") + qsizetype(qstrlen("</wps:txbx>"));
    QVERIFY(choiceBox > 0 && choiceEnd > choiceBox);
    // The drawing's own box gives way to the comment; the fallback's stays.
    run.replace(choiceBox, choiceEnd - choiceBox, "<!-- <w:txbxContent></w:txbxContent> -->");
    const QString source = drawingFixture(run, false);
    std::optional<BxDocument> read = readDocx(source);
    QVERIFY(read);
    BxShape *box = firstShape(read->sections().front().blocks);
    QVERIFY(box);
    QCOMPARE(box->textBlocks.size(), size_t(1));
    box->textBlocks.front()->runs.first().text = QStringLiteral("Before -- after");
    read->setModified(true);
    const Parts written = DocxWriterCheck::writeParts(*read);
    QVERIFY(!written.isEmpty());
    QVERIFY2(DocxWriterCheck::checkPackage(written).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(written).join(QStringLiteral("; "))));
    std::optional<BxDocument> reread = [&] {
        Package package;
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            package.write(it.key(), it.value());
        brixo::Docx::BxDocxParser parser;
        return package.read(parser);
    }();
    QVERIFY(reread);
    const BxShape *again = firstShape(reread->sections().front().blocks);
    QVERIFY(again);
    QCOMPARE(again->textBlocks.size(), size_t(1));
    QCOMPARE(again->textBlocks.front()->plainText(), QStringLiteral("Before -- after"));
}

// A shape the user moved or resized is written from the model: not as the
// drawing it was read from, at its new place and size.
// Drawings the user did not touch stay in the paragraph the file set them
// in, as Word wrote it, after a word is typed elsewhere: a picture and a
// caption text box in one paragraph stay one paragraph; a picture inside a
// VML text box stays in the box; and the styles part stays as read though
// a text box names a style the file does not define.
void TestDocxEditedSave::drawingsKeepTheirParagraph_data()
{
    QTest::addColumn<QByteArray>("runs");
    QTest::newRow("picture and caption text box") << kAnchoredPicture + captionTextBox("Figure 1: A caption");
    QTest::newRow("picture in a VML text box") << kVmlBoxWithPicture;
    QTest::newRow("text box naming a style the file lacks")
        << textBox("<w:p><w:pPr><w:pStyle w:val=\"Beschriftung\"/></w:pPr><w:r><w:t>Boxed</w:t></w:r></w:p>");
}

void TestDocxEditedSave::drawingsKeepTheirParagraph()
{
    QFETCH(QByteArray, runs);
    const QString source = wordFixture(p("Before.") + "<w:p w:rsidR=\"00043FF5\"><w:pPr><w:jc w:val=\"center\"/>"
                                           "</w:pPr>" + runs + "</w:p>" + p("After."),
                                       {{QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)}},
                                       {rel("rId9", "image", "media/image1.png")});
    const QString document = QStringLiteral("word/document.xml");
    const Parts before = unpack(source);
    QCOMPARE(drawingParagraphs(before.value(document)).size(), 1);

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    const QString saved = m_dir.filePath(
        QStringLiteral("drawing-paragraph-%1.docx").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    QVERIFY(allText(*reopened).contains(QStringLiteral("After. typed")));
    // Nothing the save wrote is amiss but what the file had amiss.
    QStringList problems = DocxWriterCheck::checkPackage(after);
    for (const QString &asRead : DocxWriterCheck::checkPackage(before))
        problems.removeAll(asRead);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    QCOMPARE(drawingParagraphs(after.value(document)), drawingParagraphs(before.value(document)));
    QCOMPARE(after.value(QStringLiteral("word/styles.xml")), before.value(QStringLiteral("word/styles.xml")));
}

// A picture in a text box's centred paragraph is drawn centred, as that
// paragraph sets it, not as the body paragraph holding the box (left).
void TestDocxEditedSave::pictureInATextBoxIsSetAsItsParagraphSays()
{
    const QString source = wordFixture(p("Before.") + "<w:p>" + kVmlBoxWithPicture + "</w:p>" + p("After."),
                                       {{QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)}},
                                       {rel("rId9", "image", "media/image1.png")});
    Editor editor(source);
    QVERIFY(editor.opened);
    QTextBlock picture;
    for (QTextBlock block = editor.text()->begin(); block.isValid(); block = block.next()) {
        if (block.text() == QString(QChar::ObjectReplacementCharacter))
            picture = block;
    }
    QVERIFY(picture.isValid());
    QCOMPARE(picture.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void TestDocxEditedSave::changedShapeIsWrittenFromTheModel_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dwidth");
    QTest::addColumn<QByteArray>("style");
    // The rectangle stands 36 pt from the column and 18 pt below the
    // paragraph, 144 pt wide and 72 pt high.
    QTest::newRow("moved") << 72.0 << 0.0 << QByteArray("left:108pt;top:18pt;width:144pt;height:72pt");
    QTest::newRow("resized") << 0.0 << 36.0 << QByteArray("left:36pt;top:18pt;width:180pt;height:72pt");
}

void TestDocxEditedSave::changedShapeIsWrittenFromTheModel()
{
    QFETCH(double, dx);
    QFETCH(double, dwidth);
    QFETCH(QByteArray, style);
    const QString source = drawingFixture(kRectangle, false);
    const QString document = QStringLiteral("word/document.xml");
    const QStringList sourceDrawings = BxDrawingMl::drawingsOf(unpack(source), document);
    std::optional<BxDocument> read = readDocx(source);
    QVERIFY(read);
    BxShape *shape = firstShape(read->sections().front().blocks);
    QVERIFY(shape);
    QCOMPARE(shape->x, 36.0);
    QCOMPARE(shape->width, 144.0);
    shape->x += dx;
    shape->width += dwidth;
    read->setModified(true);
    const Parts written = DocxWriterCheck::writeParts(*read);
    QVERIFY(!written.isEmpty());
    QVERIFY(!BxDrawingMl::drawingsOf(written, document).contains(sourceDrawings.first()));
    const QByteArray xml = written.value(document);
    QVERIFY2(xml.contains(style), xml.constData());
}

namespace {

// The w:style element of `id` in a styles part, as it stands in the part.
QByteArray styleElement(const QByteArray &styles, const QString &id)
{
    const qsizetype at = styles.indexOf("w:styleId=\"" + id.toUtf8() + '"');
    if (at < 0)
        return QByteArray();
    const qsizetype start = styles.lastIndexOf("<w:style ", at);
    const qsizetype end = styles.indexOf("</w:style>", at);
    return start < 0 || end < 0 ? QByteArray() : styles.mid(start, end + 10 - start);
}

// The value of the w:val of `child` in a style element; "(none)" without
// the child, "" when it has no value.
QString styleChildValue(const QByteArray &style, const QString &child)
{
    QXmlStreamReader reader(QByteArray("<r xmlns:w=\"") + kW + "\">" + style + "</r>");
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == child)
            return reader.attributes().value(QLatin1String(kW), QLatin1String("val")).toString();
    }
    return QStringLiteral("(none)");
}

// The properties of every paragraph of a document part, in order, in
// canonical form; empty for a paragraph that states none.
QStringList paragraphProperties(const QByteArray &document)
{
    QStringList properties;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != QLatin1String(kW))
            continue;
        if (reader.name() == u"p")
            properties.append(QString());
        else if (reader.name() == u"pPr" && !properties.isEmpty() && properties.last().isEmpty())
            properties.last() = BxCanonicalXml::canonicalElement(reader);
    }
    return properties;
}

} // namespace

void TestDocxEditedSave::stylesPartStaysAsRead_data()
{
    QTest::addColumn<QString>("path");    // a corpus document in place of the fixture
    QTest::addColumn<bool>("noHeading");  // the fixture without Word's heading 1
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("added");   // the id of the style the save adds; empty: none
    // What Word writes for the added style (ECMA-376 Part 1, 17.7.4): its
    // name, the style it is based on and the one that follows it (the
    // file's default paragraph style), its outline level and whether it
    // is the user's own; "(none)" where Word writes no such element.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("basedOn");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("outline");
    QTest::addColumn<bool>("custom");

    const QString none = QStringLiteral("(none)");
    QTest::newRow("a word typed") << QString() << false << "type" << QString() << none << none << none << none
                                  << false;
    QTest::newRow("the file's heading applied")
        << QString() << false << "heading" << QString() << none << none << none << none << false;
    QTest::newRow("a style added") << QString() << false << "add style" << "Pennix" << "Pennix" << "Normal" << none
                                   << none << true;
    QTest::newRow("제목 1 the file does not define")
        << QString() << true << "heading" << "Heading1" << "heading 1" << "Normal" << "Normal" << "0" << false;
    const QString dir = QStringLiteral(BX_CORPUS_DIR "/docx/");
    if (!QFile::exists(dir + QStringLiteral("test_docx_block_quotes.docx")))
        BX_CORPUS_MISSING("the DOCX corpus is not here");
    // Word's theme faces in the defaults, a heading 2 but no heading 1.
    QTest::newRow("제목 1, test_docx_block_quotes")
        << dir + QStringLiteral("test_docx_block_quotes.docx") << false << "heading" << "Heading1" << "heading 1"
        << "Normal" << "Normal" << "0" << false;
    // Pandoc's styles, with a layout of their own (" />", attributes
    // in another order).
    QTest::newRow("a style added, test_docx_golden_unicode")
        << dir + QStringLiteral("test_docx_golden_unicode.docx") << false << "add style" << "Pennix" << "Pennix"
        << "Normal" << none << none << true;
}

// Edits that leave the styles as they were keep the styles part as the file
// had it, every byte of it (linked styles, the next style, the gallery
// flags, theme fonts, the document defaults). A style the user adds goes in
// before the part's end, as Word adds one, and the rest stays byte for byte;
// the paragraphs the user did not touch keep their properties as read.
void TestDocxEditedSave::stylesPartStaysAsRead()
{
    QFETCH(QString, path);
    QFETCH(bool, noHeading);
    QFETCH(QString, edit);
    QFETCH(QString, added);

    QString source = path;
    if (source.isEmpty()) {
        QByteArray styles = wordStyles();
        if (noHeading) {
            const qsizetype start = styles.indexOf("<w:style w:type=\"paragraph\" w:styleId=\"Heading1\">");
            QVERIFY(start > 0);
            styles.remove(start, styles.indexOf("</w:style>", start) + 10 - start);
        }
        // An empty paragraph between, stating nothing, as Word writes one.
        source = wordFixture(p("First.") + "<w:p/>" + p("Second."), {{QStringLiteral("word/styles.xml"), styles}});
    }
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    if (edit == QLatin1String("heading")) {
        editor.vm.applyStyle(QStringLiteral("Heading 1"));
    } else if (edit == QLatin1String("add style")) {
        editor.vm.addCustomStyle(QStringLiteral("Pennix"));
        editor.vm.applyStyle(QStringLiteral("Pennix"));
    }
    const QString saved = m_dir.filePath(QStringLiteral("styles-as-read-%1.docx").arg(QTest::currentDataTag()));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    const QString partName = QStringLiteral("word/styles.xml");
    const QByteArray read = before.value(partName);
    const QByteArray written = after.value(partName);
    QVERIFY(!read.isEmpty());
    const QStringList problems = styleDifferences(read, written);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    // Paragraphs the user did not touch state what they stated.
    const QStringList readParagraphs = paragraphProperties(before.value(QStringLiteral("word/document.xml")));
    const QStringList writtenParagraphs = paragraphProperties(after.value(QStringLiteral("word/document.xml")));
    QCOMPARE(writtenParagraphs.size(), readParagraphs.size());
    for (qsizetype i = 1; i < readParagraphs.size(); ++i)
        QCOMPARE(writtenParagraphs.at(i), readParagraphs.at(i));
    if (added.isEmpty()) {
        QVERIFY(written == read);
        return;
    }
    // The file's part byte for byte, the added style standing before its end.
    const QByteArray style = styleElement(written, added);
    QVERIFY2(!style.isEmpty(), written.right(2000).constData());
    const qsizetype end = read.lastIndexOf("</w:styles>");
    QVERIFY(end > 0);
    QCOMPARE(written.indexOf(style), end);
    QByteArray rest = written;
    rest.remove(end, style.size());
    QVERIFY2(rest == read, style.constData());

    QFETCH(QString, name);
    QFETCH(QString, basedOn);
    QFETCH(QString, next);
    QFETCH(QString, outline);
    QFETCH(bool, custom);
    QCOMPARE(styleChildValue(style, QStringLiteral("name")), name);
    QCOMPARE(styleChildValue(style, QStringLiteral("basedOn")), basedOn);
    QCOMPARE(styleChildValue(style, QStringLiteral("next")), next);
    QCOMPARE(styleChildValue(style, QStringLiteral("outlineLvl")), outline);
    QCOMPARE(style.startsWith("<w:style w:type=\"paragraph\" w:customStyle=\"1\""), custom);
    // In the style gallery, a heading at Word's priority for headings.
    QCOMPARE(styleChildValue(style, QStringLiteral("qFormat")), QString());
    QCOMPARE(styleChildValue(style, QStringLiteral("uiPriority")), custom ? QStringLiteral("(none)") : QStringLiteral("9"));
}

void TestDocxEditedSave::bookmarksSurviveAnEditedSave_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("paragraph"); // the text of the paragraph that holds it when saved

    QTest::newRow("between paragraphs, around a heading")
        << QByteArray("<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:bookmarkStart w:id=\"9\" w:name=\"intro\"/>"
                      "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Introduction</w:t></w:r></w:p>"
                      "<w:bookmarkEnd w:id=\"9\"/><w:p><w:r><w:t>Last.</w:t></w:r></w:p>")
        << "intro" << "Introduction";
    QTest::newRow("after the last words of the document")
        << QByteArray("<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:r><w:t>Last words.</w:t></w:r>"
                      "<w:bookmarkStart w:id=\"3\" w:name=\"_Toc100\"/><w:bookmarkEnd w:id=\"3\"/></w:p>")
        << "_Toc100" << "Last words.";
    QTest::newRow("after the text of a paragraph")
        << QByteArray("<w:p><w:r><w:t>First.</w:t></w:r><w:bookmarkStart w:id=\"4\" w:name=\"mark\"/>"
                      "<w:bookmarkEnd w:id=\"4\"/></w:p><w:p><w:r><w:t>Last.</w:t></w:r></w:p>")
        << "mark" << "Typed First.";
    QTest::newRow("in an empty paragraph")
        << QByteArray("<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/>"
                      "<w:bookmarkEnd w:id=\"0\"/></w:p><w:p><w:r><w:t>Last.</w:t></w:r></w:p>")
        << "_GoBack" << "";
    QTest::newRow("in an empty last paragraph with mark properties")
        << QByteArray("<w:p><w:r><w:t>First.</w:t></w:r></w:p><w:p><w:pPr><w:rPr><w:rFonts w:hint=\"eastAsia\"/>"
                      "</w:rPr></w:pPr><w:bookmarkStart w:id=\"1\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"1\"/></w:p>")
        << "_GoBack" << "";
}

// A bookmark Word set between paragraphs or after a paragraph's last words
// is still in the file, in its paragraph, after a word is typed elsewhere.
void TestDocxEditedSave::bookmarksSurviveAnEditedSave()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, name);
    QFETCH(QString, paragraph);

    const QString source = wordFixture(body);
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("bookmark-%1.docx").arg(QTest::currentDataTag()));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    // The paragraph of the saved main part that starts the bookmark (or
    // that it starts right before, between paragraphs), by the text of its
    // runs.
    const QByteArray xml = unpack(saved).value(QStringLiteral("word/document.xml"));
    QXmlStreamReader reader(xml);
    QString text;
    bool holds = false;
    std::optional<QString> holder;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"p") {
            text.clear();
        } else if (reader.isStartElement() && reader.name() == u"t") {
            text += reader.readElementText();
        } else if (reader.isStartElement() && reader.name() == u"bookmarkStart"
                   && reader.attributes().value(QString::fromLatin1(kW), QStringLiteral("name")) == name) {
            holds = true;
        } else if (reader.isEndElement() && reader.name() == u"p") {
            if (holds)
                holder = text;
            holds = false;
        }
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY2(holder.has_value(), "the bookmark is not in the saved file");
    QCOMPARE(*holder, paragraph);
}

// The children of the last w:sectPr of a main part, each in canonical form,
// by local name.
QMap<QString, QString> lastSectionChildren(const QByteArray &xml)
{
    QMap<QString, QString> children;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"sectPr") {
            children.clear();
            depth = 1;
        } else if (reader.isStartElement() && depth == 1) {
            children.insert(reader.name().toString(), BxCanonicalXml::canonicalElement(reader));
        } else if (reader.isEndElement() && reader.name() == u"sectPr") {
            depth = 0;
        }
    }
    return children;
}

// A word typed and saved: the section's line grid, note numbering, page
// number start, single column spacing, vertical alignment and text
// direction stay as the file had them.
void TestDocxEditedSave::sectionKeepsWhatTheModelDoesNotHold()
{
    const QByteArray section =
        "<w:sectPr><w:footnotePr><w:numRestart w:val=\"eachSect\"/></w:footnotePr>"
        "<w:type w:val=\"oddPage\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
        "<w:pgMar w:top=\"1701\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"851\" "
        "w:footer=\"992\" w:gutter=\"0\"/><w:pgNumType w:start=\"5\"/><w:cols w:space=\"425\"/>"
        "<w:vAlign w:val=\"center\"/><w:textDirection w:val=\"lrTb\"/>"
        "<w:docGrid w:type=\"lines\" w:linePitch=\"360\"/></w:sectPr>";
    const QString source = wordFixture(p("First.") + p("Last.") + section);
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("section-kept.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QString name = QStringLiteral("word/document.xml");
    const QMap<QString, QString> before = lastSectionChildren(unpack(source).value(name));
    const Parts after = unpack(saved);
    const QMap<QString, QString> now = lastSectionChildren(after.value(name));
    for (const char *child : {"footnotePr", "type", "pgNumType", "cols", "vAlign", "textDirection", "docGrid"}) {
        const QString key = QLatin1String(child);
        QVERIFY2(before.contains(key), child);
        QVERIFY2(now.value(key) == before.value(key), qPrintable(key + QStringLiteral(": ") + now.value(key)));
    }
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
}

// Given a header where it had none, a section's properties are written
// anew with the header's reference, and what else they held goes back in
// the file's bytes, declaring no namespace the part declares already.
void TestDocxEditedSave::sectionGainingAHeaderKeepsTheBytesOfWhatStands()
{
    const QByteArray sectPr = "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                              "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" "
                              "w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/><w:cols w:space=\"720\"/>"
                              "<w:docGrid w:linePitch=\"360\"/></w:sectPr>";
    const QString source = wordFixture(p("First.") + sectPr);
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.view.canvas->canvasEditHeaderFooter(true, 0, 0, false));
    typeText(editor.view.canvas, QStringLiteral("Head"));
    QVERIFY(editor.view.canvas->canvasEndHeaderFooterEdit());
    const QString saved = m_dir.filePath(QStringLiteral("section-header.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    const QByteArray document = after.value(QStringLiteral("word/document.xml"));
    // The section's properties as the file wrote them, the new reference
    // aside.
    static const QRegularExpression reference(QStringLiteral("<w:headerReference w:type=\"default\" r:id=\"[^\"]+\"/>"));
    const qsizetype start = document.indexOf("<w:sectPr");
    QVERIFY2(start > 0, document.constData());
    QString written = QString::fromUtf8(document.mid(start, document.indexOf("</w:sectPr>", start) + 11 - start));
    QVERIFY2(written.contains(reference), qPrintable(written));
    written.remove(reference);
    QCOMPARE(written.toUtf8(), sectPr);
    QVERIFY2(!document.mid(document.indexOf("<w:body")).contains("xmlns:w="), document.constData());
}

// Per body paragraph of a main part: its mark's run properties, then each
// text run's, each in canonical form ("-" where there are none).
QList<QStringList> runPropertiesOf(const QByteArray &xml)
{
    QList<QStringList> paragraphs;
    QXmlStreamReader reader(xml);
    QString pending; // the properties of the run being read
    bool inRun = false;
    bool runHasText = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() && !(reader.isEndElement() && reader.name() == u"r"))
            continue;
        const QStringView name = reader.name();
        if (reader.isEndElement()) {
            if (runHasText)
                paragraphs.last().append(pending);
            inRun = false;
        } else if (name == u"p") {
            paragraphs.append(QStringList{QStringLiteral("-")});
        } else if (name == u"r") {
            inRun = true;
            runHasText = false;
            pending = QStringLiteral("-");
        } else if (name == u"rPr") {
            const QString canonical = BxCanonicalXml::canonicalElement(reader);
            if (inRun)
                pending = canonical;
            else if (!paragraphs.isEmpty())
                paragraphs.last()[0] = canonical;
        } else if ((name == u"t" || name == u"delText") && inRun) {
            runHasText = true;
        }
    }
    return paragraphs;
}

void TestDocxEditedSave::runPropertiesStayAsRead_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("run without properties") << p("Plain words.");
    QTest::newRow("character style and language")
        << QByteArray("<w:p><w:r><w:rPr><w:rStyle w:val=\"Strong\"/><w:lang w:val=\"en-GB\" w:eastAsia=\"ko-KR\"/>"
                      "</w:rPr><w:t>Strong words.</w:t></w:r></w:p>");
    QTest::newRow("east asian face only, no proofing")
        << QByteArray("<w:p><w:r><w:rPr><w:rFonts w:eastAsia=\"Batang\" w:hint=\"eastAsia\"/><w:noProof/>"
                      "</w:rPr><w:t>Batang words.</w:t></w:r></w:p>");
    QTest::newRow("paragraph mark of a paragraph with text")
        << QByteArray("<w:p><w:pPr><w:rPr><w:b/><w:lang w:val=\"ko-KR\"/></w:rPr></w:pPr>"
                      "<w:r><w:t>Marked words.</w:t></w:r></w:p>");
    QTest::newRow("deleted run with an east asian hint")
        << QByteArray("<w:p><w:r><w:rPr><w:rFonts w:hint=\"eastAsia\"/></w:rPr><w:t>Kept words</w:t></w:r>"
                      "<w:del w:id=\"1\" w:author=\"A\" w:date=\"2014-06-25T10:42:00Z\"><w:r><w:rPr>"
                      "<w:rFonts w:hint=\"eastAsia\"/></w:rPr><w:delText xml:space=\"preserve\"> gone</w:delText>"
                      "</w:r></w:del></w:p>");
    QTest::newRow("empty paragraph without mark properties") << QByteArray("<w:p/>");
    QTest::newRow("empty paragraph with mark properties")
        << QByteArray("<w:p><w:pPr><w:rPr><w:sz w:val=\"16\"/><w:lang w:val=\"de-DE\"/></w:rPr></w:pPr></w:p>");
}

// Typing a word elsewhere leaves every run and paragraph mark with the
// properties the file gave it, no more and no fewer: no font the file did
// not name, its character styles and languages kept.
void TestDocxEditedSave::runPropertiesStayAsRead()
{
    QFETCH(QByteArray, body);

    const QString source = wordFixture(p("First.") + body);
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("runs-%1.docx").arg(QTest::currentDataTag()));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QByteArray after = unpack(saved).value(QStringLiteral("word/document.xml"));
    QVERIFY(after.contains("Typed First."));
    QCOMPARE(runPropertiesOf(after), runPropertiesOf(unpack(source).value(QStringLiteral("word/document.xml"))));
}

// The canonical w:tblStyle and w:tblLook of every table of a main part, in
// document order.
QStringList tableStylesOf(const QByteArray &xml)
{
    QStringList found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && (reader.name() == u"tblStyle" || reader.name() == u"tblLook"))
            found << BxCanonicalXml::canonicalElement(reader);
    }
    return found;
}

void TestDocxEditedSave::tableKeepsItsStyleAndLook_data()
{
    QTest::addColumn<QByteArray>("tableProperties");
    QTest::addColumn<int>("elements"); // style and look elements the table has

    QTest::newRow("style and look")
        << QByteArray("<w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
                      "<w:tblLook w:val=\"0420\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"0\" "
                      "w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr>") << 2;
    QTest::newRow("look of another banding")
        << QByteArray("<w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblLook w:val=\"0600\" w:firstRow=\"0\" "
                      "w:lastRow=\"0\" w:firstColumn=\"0\" w:lastColumn=\"0\" w:noHBand=\"1\" "
                      "w:noVBand=\"1\"/></w:tblPr>") << 1;
    QTest::newRow("no look")
        << QByteArray("<w:tblPr><w:tblW w:w=\"2000\" w:type=\"pct\"/><w:tblBorders><w:top w:val=\"single\" "
                      "w:sz=\"4\" w:color=\"198200\"/></w:tblBorders></w:tblPr>") << 0;
    QTest::newRow("empty properties") << QByteArray("<w:tblPr/>") << 0;
    QTest::newRow("no properties") << QByteArray() << 0;
}

// A table keeps the style it names and the look Word gave it when a word is
// typed elsewhere: the style's rules and shading stay the style's.
void TestDocxEditedSave::tableKeepsItsStyleAndLook()
{
    QFETCH(QByteArray, tableProperties);
    QFETCH(int, elements);

    const QByteArray table = "<w:tbl>" + tableProperties + "<w:tblGrid><w:gridCol w:w=\"4000\"/>"
                             "<w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"4000\" "
                             "w:type=\"dxa\"/></w:tcPr>" + p("Name") + "</w:tc><w:tc><w:tcPr><w:tcW w:w=\"4000\" "
                             "w:type=\"dxa\"/></w:tcPr>" + p("Value") + "</w:tc></w:tr></w:tbl>";
    const QString source = wordFixture(p("First.") + table + p("Last."));
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("table-%1.docx").arg(QTest::currentDataTag()));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QByteArray after = unpack(saved).value(QStringLiteral("word/document.xml"));
    QVERIFY(after.contains("Typed First."));
    const QStringList expected = tableStylesOf(unpack(source).value(QStringLiteral("word/document.xml")));
    QCOMPARE(expected.size(), elements);
    QCOMPARE(tableStylesOf(after), expected);
}

// The properties element of every cell of a part, canonical, in order.
QStringList cellPropertiesOf(const QByteArray &xml)
{
    QStringList found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"tc")
            found << QString();
        else if (reader.isStartElement() && reader.name() == u"tcPr" && !found.isEmpty())
            found.last() = BxCanonicalXml::canonicalElement(reader);
    }
    return found;
}

void TestDocxEditedSave::cellsKeepTheirPropertiesAsRead_data()
{
    QTest::addColumn<QByteArray>("tableProperties");

    QTest::newRow("first row ruled by the table style")
        << QByteArray("<w:tblStyle w:val=\"HeadRule\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
                      "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" "
                      "w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/>");
    QTest::newRow("rules of the table itself")
        << QByteArray("<w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" "
                      "w:space=\"0\" w:color=\"auto\"/><w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
                      "w:color=\"auto\"/></w:tblBorders>");
}

// A word typed before a table leaves its cells' properties as Word wrote
// them: rules the table or its style draws (the style's first row, say)
// stay theirs and do not become rules of each cell; a cell that states no
// properties gains none.
void TestDocxEditedSave::cellsKeepTheirPropertiesAsRead()
{
    QFETCH(QByteArray, tableProperties);

    const QByteArray cell = "<w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/></w:tcPr>";
    const QByteArray shaded = "<w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/><w:shd w:val=\"clear\" "
                              "w:color=\"auto\" w:fill=\"D9E2F3\"/><w:vAlign w:val=\"center\"/></w:tcPr>";
    const QByteArray table = "<w:tbl><w:tblPr>" + tableProperties + "</w:tblPr><w:tblGrid><w:gridCol w:w=\"4000\"/>"
                             "<w:gridCol w:w=\"4000\"/></w:tblGrid>"
                             "<w:tr><w:tc>" + cell + p("Name") + "</w:tc><w:tc>" + shaded + p("Value") + "</w:tc></w:tr>"
                             "<w:tr><w:tc>" + cell + p("A") + "</w:tc><w:tc>" + p("1") + "</w:tc></w:tr></w:tbl>";
    QByteArray styles = wordStyles();
    styles.replace("</w:styles>",
                   "<w:style w:type=\"table\" w:styleId=\"HeadRule\"><w:name w:val=\"Head Rule\"/>"
                   "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/></w:rPr><w:tcPr><w:tcBorders>"
                   "<w:bottom w:val=\"single\" w:sz=\"12\" w:space=\"0\" w:color=\"000000\"/></w:tcBorders>"
                   "</w:tcPr></w:tblStylePr></w:style></w:styles>");
    const QString source = wordFixture(p("First.") + table + p("Last."), {{QStringLiteral("word/styles.xml"), styles}});
    const QStringList expected = cellPropertiesOf(unpack(source).value(QStringLiteral("word/document.xml")));
    QCOMPARE(expected.size(), 4);

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("cells-%1.docx").arg(m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QByteArray after = unpack(saved).value(QStringLiteral("word/document.xml"));
    QVERIFY(after.contains("Typed First."));
    QCOMPARE(cellPropertiesOf(after), expected);
}

// Each body paragraph of a main part: the attributes of its w:p (by
// namespace and name, sorted) and its canonical w:pPr, in document order.
QStringList paragraphHeadsOf(const QByteArray &xml)
{
    QStringList found;
    QXmlStreamReader reader(xml);
    int depth = 0;
    int paragraphDepth = -1;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && depth-- == paragraphDepth)
            paragraphDepth = -1;
        if (!reader.isStartElement())
            continue;
        ++depth;
        if (reader.name() == u"p" && reader.namespaceUri() == QLatin1String(kW)) {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << QStringLiteral("{%1}%2=%3").arg(a.namespaceUri(), a.name(), a.value());
            attributes.sort();
            found << attributes.join(QLatin1Char(' ')) + QLatin1Char('|');
            paragraphDepth = depth;
        } else if (reader.name() == u"pPr" && paragraphDepth == depth - 1) {
            found.last() += BxCanonicalXml::canonicalElement(reader);
            --depth;
        }
    }
    return found;
}

const QByteArray kW14Declaration = "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"";

void TestDocxEditedSave::paragraphsKeepTheirPropertiesAndAttributes_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("revision ids")
        << QByteArray("<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00D4E5F6\" w:rsidP=\"00102030\" "
                      "w:rsidRPr=\"00405060\"><w:r><w:t>Second.</w:t></w:r></w:p>");
    QTest::newRow("shading that is no shading")
        << QByteArray("<w:p><w:pPr><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\"/></w:pPr>"
                      "<w:r><w:t>Unshaded.</w:t></w:r></w:p>");
    QTest::newRow("paragraph and text ids")
        << QByteArray("<w:p " + kW14Declaration + " w14:paraId=\"1A2B3C4D\" w14:textId=\"77A1B2C3\" "
                      "w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\"><w:pPr><w:spacing w:after=\"0\" "
                      "w:line=\"240\" w:lineRule=\"auto\"/><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\"/>"
                      "</w:pPr><w:r><w:t>Identified.</w:t></w:r></w:p>");
    QTest::newRow("style, mark and revision ids")
        << QByteArray("<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\" w:rsidP=\"00A1B2C3\">"
                      "<w:pPr><w:pStyle w:val=\"Heading1\"/><w:shd w:val=\"clear\" w:color=\"auto\" "
                      "w:fill=\"auto\"/><w:rPr><w:lang w:val=\"en-GB\"/></w:rPr></w:pPr>"
                      "<w:r><w:t>Heading.</w:t></w:r></w:p>"
                      "<w:p w:rsidR=\"00E1E2E3\" w:rsidRDefault=\"00A1B2C3\"><w:r><w:t>After.</w:t></w:r></w:p>");
    QTest::newRow("empty paragraph with a mark")
        << QByteArray("<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\"><w:pPr><w:jc w:val=\"center\"/>"
                      "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\"/><w:rPr><w:sz w:val=\"16\"/>"
                      "</w:rPr></w:pPr></w:p>" + p("Last."));
    // A paragraph holding only a picture: its style and centring as read.
    QTest::newRow("paragraph of a picture")
        << QByteArray("<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\"><w:pPr><w:pStyle w:val=\"Caption\"/>"
                      "<w:jc w:val=\"center\"/></w:pPr><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" "
                      "distL=\"0\" distR=\"0\"><wp:extent cx=\"762000\" cy=\"381000\"/><wp:docPr id=\"4\" "
                      "name=\"Picture 4\"/><a:graphic><a:graphicData "
                      "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
                      "<pic:cNvPr id=\"4\" name=\"Picture 4\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
                      "<a:blip r:embed=\"rId9\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>"
                      "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"762000\" cy=\"381000\"/></a:xfrm>"
                      "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
                      "</a:graphic></wp:inline></w:drawing></w:r></w:p>")
               + p("Last.");
    // Page breaks as Word writes them: in a run that ends a paragraph, and in
    // a paragraph of their own; the paragraphs after them state no break.
    QTest::newRow("page break ending a paragraph")
        << QByteArray("<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\"><w:r><w:t>Before the break.</w:t></w:r>"
                      "<w:r><w:rPr><w:lang w:val=\"en-GB\"/></w:rPr><w:br w:type=\"page\"/></w:r></w:p>"
                      "<w:p w:rsidR=\"00D1D2D3\" w:rsidRDefault=\"00A1B2C3\"><w:pPr><w:pStyle w:val=\"Heading1\"/>"
                      "<w:rPr><w:lang w:val=\"en-GB\"/></w:rPr></w:pPr><w:r><w:t>On a new page.</w:t></w:r></w:p>");
    QTest::newRow("paragraph holding only a page break")
        << QByteArray("<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\"><w:pPr><w:widowControl/>"
                      "<w:jc w:val=\"left\"/></w:pPr><w:r><w:br w:type=\"page\"/></w:r></w:p>"
                      "<w:p w:rsidR=\"00D1D2D3\" w:rsidRDefault=\"00A1B2C3\"><w:pPr><w:pStyle w:val=\"Heading1\"/>"
                      "</w:pPr><w:r><w:t>On a new page.</w:t></w:r></w:p>");
}

namespace {

// For each paragraph of a part, whether it holds a page break.
QList<bool> pageBreaksOf(const QByteArray &part)
{
    QList<bool> breaks;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"p")
            breaks.append(false);
        else if (reader.name() == u"br" && !breaks.isEmpty()
                 && reader.attributes().value(QLatin1String(kW), QStringLiteral("type")) == u"page")
            breaks.last() = true;
    }
    return breaks;
}

} // namespace

// Typing a word in the first paragraph leaves every paragraph with the
// attributes Word gave its w:p and the properties element it wrote,
// elements the program reads as nothing (shading of "auto") included.
void TestDocxEditedSave::paragraphsKeepTheirPropertiesAndAttributes()
{
    QFETCH(QByteArray, body);

    const QByteArray first = "<w:p w:rsidR=\"00112233\" w:rsidRDefault=\"00445566\"><w:pPr><w:shd w:val=\"clear\" "
                             "w:color=\"auto\" w:fill=\"auto\"/></w:pPr><w:r><w:t>First.</w:t></w:r></w:p>";
    const bool picture = body.contains("r:embed=\"rId9\"");
    const QString source = picture ? wordFixture(first + body, {{QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)}},
                                                 {rel("rId9", "image", "media/image1.png")})
                                   : wordFixture(first + body);
    const QStringList expected = paragraphHeadsOf(unpack(source).value(QStringLiteral("word/document.xml")));
    QVERIFY(expected.size() >= 2);

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("paragraphs-%1.docx").arg(m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QByteArray after = unpack(saved).value(QStringLiteral("word/document.xml"));
    QVERIFY(after.contains("Typed First."));
    QCOMPARE(paragraphHeadsOf(after), expected);
    QCOMPARE(pageBreaksOf(after), pageBreaksOf(unpack(source).value(QStringLiteral("word/document.xml"))));
}

// A paragraph split in two keeps its ids in the first half; the second
// half, a new paragraph, has none of its own (ids are unique in a part).
void TestDocxEditedSave::splitParagraphDoesNotRepeatItsIds()
{
    const QString source = wordFixture(p("First.") + "<w:p " + kW14Declaration + " w14:paraId=\"1A2B3C4D\" "
                                       "w14:textId=\"77A1B2C3\" w:rsidR=\"00A1B2C3\"><w:r><w:t>Split here.</w:t>"
                                       "</w:r></w:p>");
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_Down);
    pressKey(editor.view.canvas, Qt::Key_Home);
    for (int i = 0; i < 5; ++i)
        pressKey(editor.view.canvas, Qt::Key_Right);
    pressKey(editor.view.canvas, Qt::Key_Return);
    const QString saved = m_dir.filePath(QStringLiteral("split-%1.docx").arg(m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QByteArray after = unpack(saved).value(QStringLiteral("word/document.xml"));
    QVERIFY(after.contains(">Split</w:t>"));
    const QStringList heads = paragraphHeadsOf(after);
    QCOMPARE(heads.size(), 3);
    const QString w14 = QStringLiteral("{http://schemas.microsoft.com/office/word/2010/wordml}");
    QVERIFY2(heads.at(1).contains(w14 + QStringLiteral("paraId=1A2B3C4D")), qPrintable(heads.at(1)));
    QVERIFY2(heads.at(1).contains(w14 + QStringLiteral("textId=77A1B2C3")), qPrintable(heads.at(1)));
    QVERIFY2(!heads.at(2).contains(w14), qPrintable(heads.at(2)));
    QVERIFY2(heads.at(2).contains(QStringLiteral("rsidR=00A1B2C3")), qPrintable(heads.at(2)));
}

// The properties each run of a main part states: its text, the names of the
// elements of its w:rPr and the faces its w:rFonts names (attribute=value).
struct StatedRun
{
    QString text;
    QStringList elements;
    QStringList faces;
};

QList<StatedRun> statedRunsOf(const QByteArray &xml)
{
    QList<StatedRun> runs;
    QXmlStreamReader reader(xml);
    bool inProperties = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"rPr") {
            inProperties = false;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"r") {
            runs.append(StatedRun());
        } else if (runs.isEmpty()) {
            continue;
        } else if (reader.name() == u"rPr") {
            inProperties = true;
        } else if (inProperties) {
            runs.last().elements << reader.name().toString();
            if (reader.name() == u"rFonts") {
                for (const QXmlStreamAttribute &attribute : reader.attributes())
                    runs.last().faces << attribute.name().toString() + QLatin1Char('=') + attribute.value().toString();
            }
        } else if (reader.name() == u"t") {
            runs.last().text += reader.readElementText();
        }
    }
    return runs;
}

void TestDocxEditedSave::formattedRunStatesOnlyWhatTheUserChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("element"); // what the formatted run must state
    QTest::addColumn<QStringList>("faces"); // its w:rFonts; none for no element

    // The file's runs state no faces: theirs are the defaults' Arial.
    QTest::newRow("bold with ctrl+b") << QStringLiteral("bold") << QStringLiteral("b") << QStringList();
    QTest::newRow("size from the size box") << QStringLiteral("size") << QStringLiteral("sz") << QStringList();
    QTest::newRow("face from the font box")
        << QStringLiteral("face") << QStringLiteral("rFonts") << QStringList{QStringLiteral("ascii=Courier New")};
}

// Formatting a word of a run that states no faces adds what the user chose
// and no faces the file did not state: East Asian and complex-script text in
// it keeps the faces the file's defaults give it. A face chosen in the font
// box is stated.
void TestDocxEditedSave::formattedRunStatesOnlyWhatTheUserChanged()
{
    QFETCH(QString, change);
    QFETCH(QString, element);
    QFETCH(QStringList, faces);

    const QString source = wordFixture(p("Plain words here.") + p("Second."));
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        pressKey(editor.view.canvas, Qt::Key_Right, Qt::ShiftModifier);
    if (change == u"bold")
        pressKey(editor.view.canvas, Qt::Key_B, Qt::ControlModifier);
    else if (change == u"size")
        editor.vm.setFontSize(14);
    else
        editor.vm.setFontFamily(QStringLiteral("Courier New"));
    const QString saved = m_dir.filePath(QStringLiteral("formatted-%1.docx").arg(change));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QList<StatedRun> runs = statedRunsOf(unpack(saved).value(QStringLiteral("word/document.xml")));
    QStringList texts;
    for (const StatedRun &run : runs)
        texts << run.text;
    QCOMPARE(texts, (QStringList{QStringLiteral("Plain"), QStringLiteral(" words here."),
                                 QStringLiteral("Second.")}));
    QVERIFY2(runs.at(0).elements.contains(element), qPrintable(runs.at(0).elements.join(u' ')));
    if (faces.isEmpty()) {
        QVERIFY2(!runs.at(0).elements.contains(QStringLiteral("rFonts")), qPrintable(runs.at(0).faces.join(u' ')));
    } else {
        for (const QString &face : faces)
            QVERIFY2(runs.at(0).faces.contains(face), qPrintable(runs.at(0).faces.join(u' ')));
    }
    // The words around it are written as read.
    QCOMPARE(runs.at(1).elements, QStringList());
    QCOMPARE(runs.at(2).elements, QStringList());
}

namespace {

// A theme whose major and minor fonts name a Latin and an East Asian face.
QByteArray themePart()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a:theme xmlns:a=\""
           "http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office\"><a:themeElements>"
           "<a:clrScheme name=\"Office\"><a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
           "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr val=\"44546A\"/></a:dk2>"
           "<a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2><a:accent1><a:srgbClr val=\"5B9BD5\"/></a:accent1>"
           "<a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2><a:accent3><a:srgbClr val=\"A5A5A5\"/></a:accent3>"
           "<a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4><a:accent5><a:srgbClr val=\"4472C4\"/></a:accent5>"
           "<a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6><a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink>"
           "<a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink></a:clrScheme><a:fontScheme name=\"Office\">"
           "<a:majorFont><a:latin typeface=\"Calibri Light\"/><a:ea typeface=\"Gulim\"/><a:cs typeface=\"\"/>"
           "</a:majorFont><a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"Batang\"/>"
           "<a:cs typeface=\"\"/></a:minorFont></a:fontScheme><a:fmtScheme name=\"Office\"><a:fillStyleLst/>"
           "<a:lnStyleLst/><a:effectStyleLst/><a:bgFillStyleLst/></a:fmtScheme></a:themeElements></a:theme>";
}

} // namespace

void TestDocxEditedSave::restyledNewWordsStateNoFaces_data()
{
    QTest::addColumn<QString>("style"); // the interface's style given to the new paragraph
    QTest::addColumn<QString>("id");    // the file's style it is saved as
    QTest::addColumn<QByteArray>("styles"); // the file's styles part
    QTest::addColumn<QString>("path");      // a corpus document in place of the fixture
    QTest::addColumn<bool>("atTheEnd");     // the new paragraph after the last one, not after the first

    const QByteArray plain = wordStyles();
    // Faces as Word gives them: the defaults' from the theme's minor fonts,
    // the heading's from its major ones, every slot named.
    QByteArray themed = plain;
    themed.replace("<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>",
                   "<w:rFonts w:asciiTheme=\"minorHAnsi\" w:eastAsiaTheme=\"minorEastAsia\" "
                   "w:hAnsiTheme=\"minorHAnsi\" w:cstheme=\"minorBidi\"/>");
    themed.replace("<w:rPr><w:b/><w:color w:val=\"2E74B5\"/>",
                   "<w:rPr><w:rFonts w:asciiTheme=\"majorHAnsi\" w:eastAsiaTheme=\"majorEastAsia\" "
                   "w:hAnsiTheme=\"majorHAnsi\" w:cstheme=\"majorBidi\"/><w:b/><w:color w:val=\"2E74B5\"/>");
    // Faces named outright, East Asian ones too.
    QByteArray named = plain;
    named.replace("<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>",
                  "<w:rFonts w:ascii=\"Arial\" w:eastAsia=\"Batang\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>");
    named.replace("<w:rPr><w:b/><w:color w:val=\"2E74B5\"/>",
                  "<w:rPr><w:rFonts w:ascii=\"Georgia\" w:eastAsia=\"Dotum\" w:hAnsi=\"Georgia\" "
                  "w:cs=\"Georgia\"/><w:b/><w:color w:val=\"2E74B5\"/>");
    for (const auto &[name, styles] : {std::pair{", theme faces", themed}, std::pair{", named faces", named}}) {
        QTest::addRow("new paragraph made 제목 1%s", name) << QStringLiteral("Heading 1") << QStringLiteral("Heading1")
                                                         << styles << QString() << false;
        QTest::addRow("new paragraph after a heading made 본문%s", name)
            << QStringLiteral("Normal") << QStringLiteral("Normal") << styles << QString() << false;
    }
    // A heading whose words state no faces, followed by body text, under a
    // default style that names faces and theme faces in one.
    const QString lists = QStringLiteral(BX_CORPUS_DIR "/docx/test_docx_lists.docx");
    if (!QFile::exists(lists))
        BX_CORPUS_MISSING("the DOCX corpus is not here");
    QTest::newRow("new paragraph after a heading made 본문, test_docx_lists")
        << QStringLiteral("Normal") << QStringLiteral("Normal") << QByteArray() << lists << false;
    // After its last list item, whose words take Cambria from the defaults:
    // its Heading 1 (id "1") names Calibri for Latin text and leaves the East
    // Asian face to the theme, which names none but a Hangul one.
    QTest::newRow("new paragraph after a list made 제목 1, test_docx_lists")
        << QStringLiteral("Heading 1") << QStringLiteral("1") << QByteArray() << lists << true;
}

// Words typed into a new paragraph and then given a style take the style's
// faces from the style: their run states none (the file's defaults give
// Arial to Latin text and leave East Asian and complex-script text to the
// reader), so Word shows each script in the face the file gives it.
void TestDocxEditedSave::restyledNewWordsStateNoFaces()
{
    QFETCH(QString, style);
    QFETCH(QString, id);
    QFETCH(QByteArray, styles);
    QFETCH(QString, path);
    QFETCH(bool, atTheEnd);

    const QString source = !path.isEmpty() ? path : wordFixture(
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Intro</w:t></w:r></w:p>" + p("Body."),
        {{QStringLiteral("word/styles.xml"), styles}, {QStringLiteral("word/theme/theme1.xml"), themePart()}},
        {rel("rId2", "theme", "theme/theme1.xml")},
        {"/word/theme/theme1.xml|application/vnd.openxmlformats-officedocument.theme+xml"});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, atTheEnd ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
    if (id == u"Heading1")
        pressKey(editor.view.canvas, Qt::Key_Down);
    pressKey(editor.view.canvas, Qt::Key_End);
    pressKey(editor.view.canvas, Qt::Key_Return);
    typeText(editor.view.canvas, QStringLiteral("Typed"));
    editor.vm.applyStyle(style);
    const QString saved = m_dir.filePath(QStringLiteral("restyled-new-%1.docx").arg(QTest::currentDataTag()));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QByteArray document = unpack(saved).value(QStringLiteral("word/document.xml"));
    const QList<StatedRun> runs = statedRunsOf(document);
    const auto typed = std::find_if(runs.cbegin(), runs.cend(), [](const StatedRun &run) { return run.text == u"Typed"; });
    QVERIFY2(typed != runs.cend(), document.constData());
    QVERIFY2(!typed->elements.contains(QStringLiteral("rFonts")), qPrintable(typed->faces.join(u' ')));
    QCOMPARE(typed->elements, QStringList());

    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    const BxParagraph *found = nullptr;
    for (int i = 0; const BxParagraph *candidate = paragraphAt(*reopened, i); ++i) {
        if (candidate->plainText() == u"Typed")
            found = candidate;
    }
    QVERIFY(found);
    QCOMPARE(found->styleName.isEmpty() ? QStringLiteral("Normal") : found->styleName, id);
}

void TestDocxEditedSave::faceFromTheFontBoxReachesEverySlot_data()
{
    QTest::addColumn<QByteArray>("properties"); // of the run the face is chosen for

    QTest::newRow("run naming the theme's faces")
        << QByteArray("<w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" w:eastAsiaTheme=\"minorEastAsia\" "
                      "w:hAnsiTheme=\"minorHAnsi\" w:cstheme=\"minorBidi\"/></w:rPr>");
    QTest::newRow("run naming no faces") << QByteArray();
}

// A face chosen in the font box for words of a file whose faces come from
// its theme is the words' face in every slot their text uses: Word takes a
// theme attribute over the face beside it (ECMA-376 Part 1, 17.3.2.26), so
// none may stay for the slots the user set.
void TestDocxEditedSave::faceFromTheFontBoxReachesEverySlot()
{
    QFETCH(QByteArray, properties);

    QByteArray styles = wordStyles();
    styles.replace("<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>",
                   "<w:rFonts w:asciiTheme=\"minorHAnsi\" w:eastAsiaTheme=\"minorEastAsia\" "
                   "w:hAnsiTheme=\"minorHAnsi\" w:cstheme=\"minorBidi\"/>");
    const QString source = wordFixture(
        "<w:p><w:r>" + properties + "<w:t>Plain words here.</w:t></w:r></w:p>" + p("Second."),
        {{QStringLiteral("word/styles.xml"), styles}, {QStringLiteral("word/theme/theme1.xml"), themePart()}},
        {rel("rId2", "theme", "theme/theme1.xml")},
        {"/word/theme/theme1.xml|application/vnd.openxmlformats-officedocument.theme+xml"});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        pressKey(editor.view.canvas, Qt::Key_Right, Qt::ShiftModifier);
    editor.vm.setFontFamily(QStringLiteral("Courier New"));
    const QString saved = m_dir.filePath(QStringLiteral("font-box-%1.docx").arg(QTest::currentDataTag()));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QList<StatedRun> runs = statedRunsOf(unpack(saved).value(QStringLiteral("word/document.xml")));
    QVERIFY(!runs.isEmpty());
    QCOMPARE(runs.at(0).text, QStringLiteral("Plain"));
    QStringList faces = runs.at(0).faces;
    faces.sort();
    QCOMPARE(faces, (QStringList{QStringLiteral("ascii=Courier New"), QStringLiteral("cs=Courier New"),
                                 QStringLiteral("eastAsia=Courier New"), QStringLiteral("hAnsi=Courier New")}));
}

// A table in a header or footer is a table of the story: typing into one of
// its cells, Return too, keeps the table with its rows and cells and writes
// the story's other blocks as read; typing beside it writes the table as
// read.
void TestDocxEditedSave::headerTableKeepsItsStructure_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("inTable"); // typed into the table's first cell, else into the paragraph after it
    QTest::addColumn<bool>("newLine"); // Return typed after the word

    QTest::newRow("header cell") << true << true << false;
    QTest::newRow("header cell, new line") << true << true << true;
    QTest::newRow("footer cell, new line") << false << true << true;
    QTest::newRow("header paragraph beside the table") << true << false << false;
}

void TestDocxEditedSave::headerTableKeepsItsStructure()
{
    QFETCH(bool, header);
    QFETCH(bool, inTable);
    QFETCH(bool, newLine);
    const QByteArray root = header ? "hdr" : "ftr";
    const QByteArray name = root == "hdr" ? "header1.xml" : "footer1.xml";
    const QByteArray table =
        "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders><w:bottom w:val=\"single\" w:sz=\"4\" "
        "w:space=\"0\" w:color=\"auto\"/></w:tblBorders><w:tblLook w:val=\"04A0\"/></w:tblPr><w:tblGrid>"
        "<w:gridCol w:w=\"4500\"/><w:gridCol w:w=\"4500\"/></w:tblGrid><w:tr w:rsidR=\"00A1B2C3\"><w:tc><w:tcPr>"
        "<w:tcW w:w=\"4500\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>Left</w:t></w:r></w:p></w:tc><w:tc><w:tcPr>"
        "<w:tcW w:w=\"4500\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:t>Right</w:t>"
        "</w:r></w:p></w:tc></w:tr></w:tbl>";
    const QByteArray after = "<w:p w:rsidR=\"00D4E5F6\"><w:pPr><w:spacing w:after=\"0\"/></w:pPr><w:r><w:t>Below</w:t></w:r></w:p>";
    const QString source = wordFixture(
        p("Body.") + "<w:sectPr><w:" + (header ? "header" : "footer") + "Reference w:type=\"default\" r:id=\"rId9\"/>"
                     "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
        {{QStringLiteral("word/") + QString::fromLatin1(name), part(root.constData(), table + after)}},
        {rel("rId9", header ? "header" : "footer", name)},
        {"/word/" + name + "|" + wml(header ? "header" : "footer")});
    // Read as a table and a paragraph.
    const std::optional<BxDocument> read = readDocx(source);
    QVERIFY(read);
    const auto &story = header ? read->section(0)->header : read->section(0)->footer;
    QCOMPARE(story.size(), size_t(2));
    QCOMPARE(story.front()->type(), BxBlockType::Table);

    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.view.canvas->canvasEditHeaderFooter(header, 0, 0, false));
    pressKey(editor.view.canvas, inTable ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
    if (!inTable)
        pressKey(editor.view.canvas, Qt::Key_Home);
    typeText(editor.view.canvas, QStringLiteral("Pennix "));
    if (newLine)
        pressKey(editor.view.canvas, Qt::Key_Return);
    QVERIFY(editor.view.canvas->canvasEndHeaderFooterEdit());
    const QString saved = m_dir.filePath(QStringLiteral("story-table-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts written = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(written).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(written).join(QStringLiteral("; "))));
    const QList<QByteArray> blocks =
        BxUntouchedBlocksCensus::childElements(written.value(QStringLiteral("word/") + QString::fromLatin1(name)),
                                               "w:" + root);
    QCOMPARE(blocks.size(), 2);
    if (!inTable) {
        QCOMPARE(blocks.at(0), table);
        QVERIFY2(blocks.at(1).contains("Pennix Below"), blocks.at(1).constData());
        return;
    }
    QCOMPARE(blocks.at(1), after);
    // One row of two cells, the first holding the word typed (and the new
    // line), the second as read.
    const QList<QByteArray> rows = BxUntouchedBlocksCensus::childElements(blocks.at(0), "w:tbl");
    QCOMPARE(rows.size(), 3); // properties, grid, row
    const QList<QByteArray> cells = BxUntouchedBlocksCensus::childElements(rows.at(2), "w:tr");
    QCOMPARE(cells.size(), 2);
    const QList<QByteArray> first = BxUntouchedBlocksCensus::childElements(cells.at(0), "w:tc");
    QCOMPARE(first.size(), newLine ? 3 : 2); // its properties and paragraphs
    QVERIFY2(first.at(1).contains(newLine ? "Pennix " : "Pennix Left"), first.at(1).constData());
    QVERIFY2(first.constLast().contains(newLine ? ">Left<" : "Pennix Left"), first.constLast().constData());
    QVERIFY2(cells.at(1).contains(">Right<") && cells.at(1).contains("w:val=\"right\""), cells.at(1).constData());
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    const auto &again = header ? reopened->section(0)->header : reopened->section(0)->footer;
    QCOMPARE(again.size(), size_t(2));
    QCOMPARE(again.front()->type(), BxBlockType::Table);
}


// A picture set in the line, its part related as rId1, as Word writes one.
const QByteArray kInlineLogo =
    "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"381000\" cy=\"190500\"/>"
    "<wp:docPr id=\"7\" name=\"Picture 7\"/><a:graphic><a:graphicData "
    "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" "
    "name=\"logo.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId1\"/><a:stretch>"
    "<a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"381000\" "
    "cy=\"190500\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
    "</a:graphicData></a:graphic></wp:inline></w:drawing>";

// A picture set in the line at the start of a header paragraph's words
// stays there, in that paragraph, when the user types into another one.
void TestDocxEditedSave::headerPictureStaysBeforeItsWords()
{
    const QByteArray picture = "<w:r>" + kInlineLogo + "</w:r>";
    const QByteArray story = part("hdr", "<w:p>" + picture + "<w:r><w:t xml:space=\"preserve\"> Brixo Inc.</w:t></w:r></w:p>"
                                         "<w:p><w:r><w:t>Typed into.</w:t></w:r></w:p>");
    const QString source = wordFixture(
        p("Body.") + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId9\"/><w:pgSz w:w=\"11906\" "
                     "w:h=\"16838\"/></w:sectPr>",
        {{QStringLiteral("word/header1.xml"), story},
         {QStringLiteral("word/_rels/header1.xml.rels"), rels({rel("rId1", "image", "media/image1.png")})},
         {QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)}},
        {rel("rId9", "header", "header1.xml")}, {"/word/header1.xml|" + wml("header")});
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.view.canvas->canvasEditHeaderFooter(true, 0, 0, false));
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_Home);
    typeText(editor.view.canvas, QStringLiteral("Pennix "));
    QVERIFY(editor.view.canvas->canvasEndHeaderFooterEdit());
    const QString saved = m_dir.filePath(QStringLiteral("story-picture-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    const QList<QByteArray> written =
        BxUntouchedBlocksCensus::childElements(after.value(QStringLiteral("word/header1.xml")), "w:hdr");
    QCOMPARE(written.size(), 2);
    const qsizetype drawing = written.at(0).indexOf("<w:drawing>");
    QVERIFY2(drawing >= 0 && drawing < written.at(0).indexOf("Brixo Inc."), written.at(0).constData());
    QVERIFY2(written.at(1).contains("Pennix Typed into."), written.at(1).constData());
}


// The runs of a paragraph typed into stay as the file held them, in their
// order, and no run is added: an empty run, a legacy or drawing shape, a
// symbol, a simple field, bookmarks, proofing marks and an embedded object
// go back where they stood beside the words typed into.
void TestDocxEditedSave::typedParagraphKeepsItsRunsInOrder_data()
{
    QTest::addColumn<QByteArray>("runs"); // what stands before the run typed into

    const QByteArray vml = "<w:r><w:pict><v:rect style=\"width:20pt;height:20pt\" fillcolor=\"#FF0000\"/></w:pict></w:r>";
    QTest::newRow("empty run, legacy shape") << "<w:r/>" + vml;
    QTest::newRow("empty run with properties, legacy shape")
        << "<w:r><w:rPr><w:sz w:val=\"2\"/></w:rPr></w:r>" + vml;
    QTest::newRow("legacy shape, empty run") << vml + "<w:r/>";
    QTest::newRow("symbol") << QByteArray("<w:r><w:sym w:font=\"Wingdings\" w:char=\"F0E0\"/></w:r>");
    QTest::newRow("legacy shape in a run with properties")
        << QByteArray("<w:r><w:rPr><w:noProof/></w:rPr><w:pict><v:oval style=\"width:20pt;height:20pt\"/></w:pict></w:r>");
    QTest::newRow("simple field") << QByteArray("<w:r><w:t xml:space=\"preserve\">Figure </w:t></w:r>"
                                                "<w:fldSimple w:instr=\" SEQ Figure \\* ARABIC \"><w:r><w:t>1</w:t></w:r>"
                                                "</w:fldSimple>");
    QTest::newRow("embedded object")
        << QByteArray("<w:r><w:object w:dxaOrig=\"1440\" w:dyaOrig=\"720\"><v:rect style=\"width:72pt;height:36pt\"/>"
                      "</w:object></w:r>");
    QTest::newRow("bookmark between runs")
        << QByteArray("<w:r><w:t xml:space=\"preserve\">Lead </w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"here\"/>"
                      "<w:bookmarkEnd w:id=\"0\"/>");
    QTest::newRow("proofing marks")
        << QByteArray("<w:proofErr w:type=\"spellStart\"/><w:r><w:t>Wrods</w:t></w:r><w:proofErr w:type=\"spellEnd\"/>"
                      "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r>");
    QTest::newRow("drawing shape") << QByteArray(kRectangle);
    QTest::newRow("empty run, legacy shape, empty run") << "<w:r/>" + vml + "<w:r/>";
}

void TestDocxEditedSave::typedParagraphKeepsItsRunsInOrder()
{
    QFETCH(QByteArray, runs);
    const QByteArray typedInto = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + runs + "<w:r><w:t>Words</w:t></w:r></w:p>";
    const QString source = wordFixture(p("Before.") + typedInto + p("After."));
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 1));
    pressKey(editor.view.canvas, Qt::Key_End);
    typeText(editor.view.canvas, QStringLiteral("typed"));
    const QString saved = m_dir.filePath(QStringLiteral("typed-runs-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QByteArray document = unpack(saved).value(QStringLiteral("word/document.xml"));
    const QList<QByteArray> body = BxUntouchedBlocksCensus::childElements(document, "w:body");
    QVERIFY(body.size() >= 3);
    // Each child of the paragraph in canonical form, the words typed into
    // standing last with the typed word after them.
    const auto children = [](const QByteArray &paragraph) {
        QStringList canonical;
        for (const QByteArray &child : BxUntouchedBlocksCensus::childElements(paragraph, "w:p")) {
            // Read under a root declaring its prefixes.
            canonical << canonicalPart("<root " + WNs + " xmlns:mc=\"http://schemas.openxmlformats.org/"
                                       "markup-compatibility/2006\">" + child + "</root>");
        }
        return canonical;
    };
    QByteArray expected = typedInto;
    expected.replace("<w:t>Words</w:t>", "<w:t>Wordstyped</w:t>");
    QCOMPARE(children(body.at(1)), children(expected));
}


void TestDocxEditedSave::runsBesideTheTypedOneKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("before"); // the runs before the one typed into, as the file wrote them
    QTest::addColumn<QByteArray>("after");  // and after it

    QTest::newRow("an empty text") << QByteArray("<w:r><w:t></w:t></w:r>") << QByteArray();
    QTest::newRow("properties closed by an end tag")
        << QByteArray("<w:r><w:rPr></w:rPr><w:t xml:space=\"preserve\">Kept </w:t></w:r>") << QByteArray();
    QTest::newRow("a run of properties alone")
        << QByteArray("<w:r><w:rPr><w:b/><w:sz w:val=\"30\"/></w:rPr></w:r>") << QByteArray();
    QTest::newRow("attributes in their own order and spaced tags")
        << QByteArray("<w:r w:rsidRPr=\"00112233\" w:rsidR=\"00AABBCC\"><w:rPr><w:i /></w:rPr><w:t xml:space=\"preserve\">Kept </w:t></w:r>")
        << QByteArray("<w:r><w:rPr><w:color w:val=\"FF0000\" /></w:rPr><w:t xml:space=\"preserve\"> red</w:t></w:r>");
}

// Typed into one run of a paragraph, the save writes that run anew and the
// paragraph's other runs as the file wrote them, byte for byte.
void TestDocxEditedSave::runsBesideTheTypedOneKeepTheirBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QByteArray typedInto = "<w:p>" + before + "<w:r><w:t>Words</w:t></w:r>" + after + "</w:p>";
    const QString source = wordFixture(p("First.") + typedInto + p("Last."));
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 1));
    pressKey(editor.view.canvas, Qt::Key_Home);
    const int lead = int(before.count("Kept "));
    for (int i = 0; i < lead * 5 + 5; ++i)
        pressKey(editor.view.canvas, Qt::Key_Right);
    typeText(editor.view.canvas, QStringLiteral("typed"));
    const QString saved = m_dir.filePath(QStringLiteral("kept-runs-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QByteArray document = unpack(saved).value(QStringLiteral("word/document.xml"));
    const QList<QByteArray> body = BxUntouchedBlocksCensus::childElements(document, "w:body");
    QVERIFY(body.size() >= 3);
    const QByteArray paragraph = body.at(1);
    QVERIFY2(paragraph.contains("Wordstyped"), paragraph.constData());
    QVERIFY2(paragraph.contains(before), paragraph.constData());
    QVERIFY2(paragraph.contains(after), paragraph.constData());
    QVERIFY2(paragraph.indexOf(before) < paragraph.indexOf("Wordstyped"), paragraph.constData());
}

void TestDocxEditedSave::wordsTypedWhereNoWordsStoodTakeTheFilesSize_data()
{
    QTest::addColumn<QByteArray>("last");     // the body's last paragraph, where the words are typed
    QTest::addColumn<double>("size");         // the size the file gives them, in points

    // Document defaults of 12 pt (w:sz 24); "Title" states 28 pt (w:sz 56).
    QTest::newRow("empty paragraph") << QByteArray("<w:p/>") << 12.0;
    QTest::newRow("paragraph holding only an empty field")
        << QByteArray("<w:p><w:fldSimple w:instr=\"REF elsewhere\"/></w:p>") << 12.0;
    QTest::newRow("styled paragraph holding only an empty field")
        << QByteArray("<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr><w:fldSimple w:instr=\"REF elsewhere\"/></w:p>")
        << 28.0;
    QTest::newRow("paragraph holding only a bookmark")
        << QByteArray("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"mark\"/><w:bookmarkEnd w:id=\"0\"/></w:p>") << 12.0;
}

// Words typed into a paragraph that holds no words take the size the file
// gives that paragraph (its style, else the document defaults): they are
// shown at it and saved stating no size of their own.
void TestDocxEditedSave::wordsTypedWhereNoWordsStoodTakeTheFilesSize()
{
    QFETCH(QByteArray, last);
    QFETCH(double, size);

    QByteArray styles = wordStyles();
    styles.replace("<w:sz w:val=\"20\"/></w:rPr></w:rPrDefault>", "<w:sz w:val=\"24\"/></w:rPr></w:rPrDefault>");
    const QString source = wordFixture(p("First.") + last, {{QStringLiteral("word/styles.xml"), styles}});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed"));
    QCOMPARE(editor.vm.currentFontSize(), size);
    const QString saved = m_dir.filePath(QStringLiteral("typed-size-%1.docx").arg(QTest::currentDataTag()));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QByteArray document = unpack(saved).value(QStringLiteral("word/document.xml"));
    const QList<StatedRun> runs = statedRunsOf(document);
    const auto typed = std::find_if(runs.cbegin(), runs.cend(), [](const StatedRun &run) { return run.text == u"Typed"; });
    QVERIFY2(typed != runs.cend(), document.constData());
    QCOMPARE(typed->elements, QStringList());
}


// Typed into one paragraph, an edited save writes every other block of the
// body as the file held it, byte for byte, whatever the model makes of it:
// revision and proofing marks, a table, a content control, a paragraph
// that closes a section, a legacy shape. A paragraph typed into and undone
// is as read again.
void TestDocxEditedSave::untouchedBlocksKeepTheirBytes_data()
{
    QTest::addColumn<QByteArrayList>("blocks"); // the body's elements; the first is typed into
    QTest::addColumn<bool>("undone");           // the second typed into and undone before

    const QByteArray typed = p("Typed into.");
    const QByteArray marked =
        "<w:p w:rsidR=\"00A15C2B\" w:rsidRDefault=\"00A15C2B\"><w:proofErr w:type=\"spellStart\"/>"
        "<w:r w:rsidRPr=\"00B27D11\"><w:rPr><w:lang w:val=\"en-GB\"/></w:rPr><w:t>Speling</w:t></w:r>"
        "<w:proofErr w:type=\"spellEnd\"/><w:r><w:t xml:space=\"preserve\"> as read</w:t></w:r></w:p>";
    QTest::newRow("revision and proofing marks") << QByteArrayList{typed, marked, p("Last.")} << false;
    QTest::newRow("a table")
        << QByteArrayList{typed,
                          "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol "
                          "w:w=\"4000\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/></w:tcPr>"
                          "<w:p><w:r><w:t>Cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>",
                          p("After the table.")}
        << false;
    QTest::newRow("a content control")
        << QByteArrayList{typed,
                          "<w:sdt><w:sdtPr><w:alias w:val=\"Name\"/><w:tag w:val=\"name\"/><w:id w:val=\"12\"/>"
                          "</w:sdtPr><w:sdtContent><w:p><w:r><w:t>Inside</w:t></w:r></w:p></w:sdtContent></w:sdt>",
                          p("Last.")}
        << false;
    QTest::newRow("a paragraph closing a section")
        << QByteArrayList{typed,
                          "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
                          "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" "
                          "w:gutter=\"0\"/><w:cols w:space=\"708\"/></w:sectPr></w:pPr><w:r><w:t>Ends one.</w:t>"
                          "</w:r></w:p>",
                          p("Second section.")}
        << false;
    QTest::newRow("a legacy shape")
        << QByteArrayList{typed,
                          "<w:p><w:r><w:pict><v:rect style=\"width:50pt;height:20pt\" fillcolor=\"red\"/></w:pict>"
                          "</w:r><w:r><w:t xml:space=\"preserve\"> beside it</w:t></w:r></w:p>",
                          p("Last.")}
        << false;
    QTest::newRow("typed into and undone") << QByteArrayList{typed, marked, p("Last.")} << true;
}

void TestDocxEditedSave::untouchedBlocksKeepTheirBytes()
{
    QFETCH(QByteArrayList, blocks);
    QFETCH(bool, undone);
    const QString source = wordFixture(blocks.join());
    Editor editor(source);
    QVERIFY(editor.opened);
    if (undone) {
        QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 1));
        typeText(editor.view.canvas, QStringLiteral("Undone "));
        for (int i = 0; i < 20 && editor.text()->toPlainText().contains(QLatin1String("Undone")); ++i)
            pressKey(editor.view.canvas, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!editor.text()->toPlainText().contains(QLatin1String("Undone")));
    }
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 0));
    typeText(editor.view.canvas, QStringLiteral("Pennix "));
    const QString saved = m_dir.filePath(QStringLiteral("untouched-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    const QList<QByteArray> written =
        BxUntouchedBlocksCensus::childElements(after.value(QStringLiteral("word/document.xml")), "w:body");
    QVERIFY2(written.size() >= blocks.size(), qPrintable(QString::number(written.size())));
    QVERIFY2(written.first().contains("Pennix"), written.first().constData());
    for (qsizetype i = 1; i < blocks.size(); ++i)
        QCOMPARE(written.at(i), blocks.at(i));
}

// A strict package typed into keeps the body's other blocks as read, in
// the transitional names the package is then written in; typed into and
// undone, it is the file as read, every part in its own strict bytes.
void TestDocxEditedSave::strictPackageKeepsItsUntouchedBytes_data()
{
    QTest::addColumn<bool>("undone");
    QTest::newRow("typed into") << false;
    QTest::newRow("typed into and undone") << true;
}

void TestDocxEditedSave::strictPackageKeepsItsUntouchedBytes()
{
    QFETCH(bool, undone);
    const QString source = strictFixture();
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    QVERIFY(editor.text()->toPlainText().contains(QLatin1String("Last line. typed")));
    for (int i = 0; undone && i < 20 && editor.text()->toPlainText().contains(QLatin1String("typed")); ++i)
        pressKey(editor.view.canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.text()->toPlainText().contains(QLatin1String("typed")), !undone);
    const QString saved = m_dir.filePath(QStringLiteral("strict-kept-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    if (undone) {
        QCOMPARE(QSet<QString>(after.keyBegin(), after.keyEnd()), QSet<QString>(before.keyBegin(), before.keyEnd()));
        // The core properties aside, which the save stamps with the date
        // of the last change.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key() != u"docProps/core.xml")
                QCOMPARE(after.value(it.key()), it.value());
        }
        QVERIFY(after.value(QStringLiteral("docProps/core.xml")).contains("<dc:title>Strict</dc:title>"));
        return;
    }
    // The heading, the measured paragraph and the table as the fixture
    // spells them, the namespaces' prefixes declared at the root.
    const QList<QByteArray> written =
        BxUntouchedBlocksCensus::childElements(after.value(QStringLiteral("word/document.xml")), "w:body");
    QCOMPARE(written.size(), 5);
    QCOMPARE(written.at(0),
             QByteArray("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Strict title</w:t></w:r></w:p>"));
    QVERIFY2(written.at(1).startsWith("<w:p><w:pPr><w:spacing w:before=\"6pt\" w:after=\"0.25in\" w:line=\"1pc\""),
             written.at(1).constData());
    QVERIFY2(written.at(2).startsWith("<w:tbl><w:tblPr><w:tblW w:w=\"50%\" w:type=\"pct\"/>"),
             written.at(2).constData());
    QVERIFY2(written.at(3).contains("typed"), written.at(3).constData());
    for (int i = 0; i < 3; ++i)
        QVERIFY2(before.value(QStringLiteral("word/document.xml")).contains(written.at(i)), written.at(i).constData());
}

// Typed into one paragraph of a header or footer, an edited save writes
// the story's other paragraphs as the part held them, byte for byte: their
// revision marks, a page field, a tab, properties the model does not hold,
// and a paragraph holding a legacy shape beside an empty run.
void TestDocxEditedSave::storyParagraphsKeepTheirBytes_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<QByteArrayList>("paragraphs"); // the part's; the last is typed into
    QTest::addColumn<bool>("related"); // the part relates a picture (rId1) and a link (rId2)

    const QByteArrayList marked = {
        "<w:p w:rsidR=\"00A15C2B\" w:rsidRDefault=\"00A15C2B\"><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
        "<w:r w:rsidRPr=\"00B27D11\"><w:rPr><w:b/><w:lang w:val=\"en-GB\"/></w:rPr><w:t>Stays</w:t></w:r>"
        "<w:r><w:tab/><w:t xml:space=\"preserve\"> as read</w:t></w:r></w:p>",
        "<w:p w:rsidR=\"00C1D2E3\"><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:t xml:space=\"preserve\">Page </w:t>"
        "</w:r><w:fldSimple w:instr=\" PAGE \\* MERGEFORMAT \"><w:r><w:rPr><w:noProof/></w:rPr><w:t>1</w:t></w:r>"
        "</w:fldSimple></w:p>",
        "<w:p><w:r><w:t>Typed into.</w:t></w:r></w:p>"};
    QTest::newRow("header") << true << marked << false;
    QTest::newRow("footer") << false << marked << false;
    QTest::newRow("footer with a legacy shape")
        << false
        << QByteArrayList{
               "<w:p><w:pPr><w:spacing w:lineRule=\"auto\" w:line=\"12\"/><w:ind w:left=\"0\" w:right=\"360\" "
               "w:hanging=\"0\"/><w:rPr><w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/></w:rPr></w:pPr><w:r><w:rPr>"
               "<w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/></w:rPr></w:r><w:r><w:pict><v:rect fillcolor=\"#FFFFFF\" "
               "strokecolor=\"#000000\" style=\"position:absolute;width:11.2pt;height:23pt;margin-left:464.05pt\">"
               "<v:fill opacity=\"0f\"/><v:textbox inset=\"0in,0in,0in,0in\"><w:txbxContent><w:p><w:r><w:t>9</w:t>"
               "</w:r></w:p></w:txbxContent></v:textbox></v:rect></w:pict></w:r></w:p>",
               "<w:p><w:r><w:t>Typed into.</w:t></w:r></w:p>"}
        << false;
    // Paragraphs naming the part's relationships, numbering a drawing, a
    // bookmark or themselves.
    const QByteArrayList related = {
        "<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:rPr><w:noProof/></w:rPr>" + kInlineLogo + "</w:r></w:p>",
        "<w:p w14:paraId=\"1A2B3C4D\" w14:textId=\"5E6F7A8B\"><w:r><w:t xml:space=\"preserve\">See </w:t></w:r>"
        "<w:hyperlink r:id=\"rId2\" w:history=\"1\"><w:r><w:rPr><w:color w:val=\"0563C1\"/><w:u w:val=\"single\"/></w:rPr>"
        "<w:t>example.com</w:t></w:r></w:hyperlink></w:p>",
        "<w:p><w:bookmarkStart w:id=\"5\" w:name=\"top\"/><w:r><w:t>Marked</w:t></w:r><w:bookmarkEnd w:id=\"5\"/></w:p>",
        "<w:p><w:r><w:t>Typed into.</w:t></w:r></w:p>"};
    const QByteArray typed = related.constLast();
    QTest::newRow("header with a picture") << true << QByteArrayList{related.at(0), typed} << true;

    QTest::newRow("header with a link") << true << QByteArrayList{related.at(1), typed} << true;
    QTest::newRow("header with a bookmark") << true << QByteArrayList{related.at(2), typed} << true;
    QTest::newRow("footer with a picture, a link and a bookmark") << false << related << true;
}

void TestDocxEditedSave::storyParagraphsKeepTheirBytes()
{
    QFETCH(bool, header);
    QFETCH(QByteArrayList, paragraphs);
    QFETCH(bool, related);
    const QByteArray name = header ? "header1.xml" : "footer1.xml";
    const QByteArray story = part(header ? "hdr" : "ftr", paragraphs.join()).replace(
        "<w:" + QByteArray(header ? "hdr" : "ftr") + ' ',
        "<w:" + QByteArray(header ? "hdr" : "ftr")
            + " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" ");
    QList<QPair<QString, QByteArray>> parts = {{QStringLiteral("word/") + QString::fromLatin1(name), story}};
    if (related) {
        parts.append({QStringLiteral("word/_rels/") + QString::fromLatin1(name) + QStringLiteral(".rels"),
                      rels({rel("rId1", "image", "media/image1.png"),
                            "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/hyperlink\" Target=\"https://example.com/\" TargetMode=\"External\"/>"})});
        parts.append({QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)});
    }
    const QString source = wordFixture(
        p("Body.") + "<w:sectPr><w:" + (header ? "header" : "footer") + "Reference w:type=\"default\" r:id=\"rId9\"/>"
                     "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
        parts, {rel("rId9", header ? "header" : "footer", name)},
        {"/word/" + name + "|" + wml(header ? "header" : "footer")});
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.view.canvas->canvasEditHeaderFooter(header, 0, 0, false));
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_Home);
    typeText(editor.view.canvas, QStringLiteral("Pennix "));
    QVERIFY(editor.view.canvas->canvasEndHeaderFooterEdit());
    const QString saved = m_dir.filePath(QStringLiteral("story-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    const QList<QByteArray> written = BxUntouchedBlocksCensus::childElements(
        after.value(QStringLiteral("word/") + QString::fromLatin1(name)), header ? "w:hdr" : "w:ftr");
    QCOMPARE(written.size(), paragraphs.size());
    QVERIFY2(written.last().contains("Pennix Typed into."), written.last().constData());
    for (qsizetype i = 0; i + 1 < paragraphs.size(); ++i)
        QCOMPARE(written.at(i), paragraphs.at(i));
}

// Two section breaks in a row stay two: the empty paragraph that closes a
// section right after the break of the one before keeps its section apart,
// on reading and in an edited save.
void TestDocxEditedSave::consecutiveSectionBreaksStayApart_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("typedBefore"); // typed into the first section, else the last

    QTest::newRow("next page, typed after") << QByteArray("nextPage") << false;
    QTest::newRow("next page, typed before") << QByteArray("nextPage") << true;
    QTest::newRow("continuous, typed after") << QByteArray("continuous") << false;
    QTest::newRow("continuous, typed before") << QByteArray("continuous") << true;
}

void TestDocxEditedSave::consecutiveSectionBreaksStayApart()
{
    QFETCH(QByteArray, kind);
    QFETCH(bool, typedBefore);
    const QByteArray setup = "<w:type w:val=\"" + kind + "\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar "
                             "w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" "
                             "w:footer=\"708\" w:gutter=\"0\"/>";
    const QByteArray breakParagraph = "<w:p><w:pPr><w:sectPr>" + setup + "</w:sectPr></w:pPr></w:p>";
    const QString source = wordFixture(p("First section.") + breakParagraph + breakParagraph + p("Third section.")
                                       + "<w:sectPr>" + setup + "</w:sectPr>");
    // Three sections, the second holding nothing but its break.
    const std::optional<BxDocument> read = readDocx(source);
    QVERIFY(read);
    QCOMPARE(read->sectionCount(), 3);

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, typedBefore ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" typed"));
    const QString saved = m_dir.filePath(QStringLiteral("section-breaks-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QByteArray document = unpack(saved).value(QStringLiteral("word/document.xml"));
    QCOMPARE(document.count("<w:sectPr"), 3);
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    QCOMPARE(reopened->sectionCount(), 3);
}

// A comment on one word, or at one point, keeps its place among the words
// when the user types elsewhere in its paragraph: its range does not widen
// to the paragraph.
void TestDocxEditedSave::commentRangeKeepsItsWordsWhenTypedBeside_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QString>("inside"); // the words between the range marks, saved

    QTest::newRow("one word") << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">Some </w:t></w:r>"
                                            "<w:commentRangeStart w:id=\"1\"/><w:r><w:t>word</w:t></w:r>"
                                            "<w:commentRangeEnd w:id=\"1\"/><w:r><w:commentReference w:id=\"1\"/>"
                                            "</w:r><w:r><w:t xml:space=\"preserve\"> here.</w:t></w:r></w:p>")
                              << QStringLiteral("word");
    QTest::newRow("one point") << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">Some </w:t></w:r>"
                                             "<w:commentRangeStart w:id=\"1\"/><w:commentRangeEnd w:id=\"1\"/>"
                                             "<w:r><w:commentReference w:id=\"1\"/></w:r><w:r><w:t "
                                             "xml:space=\"preserve\">word here.</w:t></w:r></w:p>")
                               << QString();
}

void TestDocxEditedSave::commentRangeKeepsItsWordsWhenTypedBeside()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QString, inside);
    const QByteArray comments =
        part("comments", "<w:comment w:id=\"1\" w:author=\"A\"><w:p><w:r><w:t>Note.</w:t></w:r></w:p></w:comment>");
    const QString source = wordFixture(paragraph + p("Second."), {{QStringLiteral("word/comments.xml"), comments}},
                                       {rel("rId5", "comments", "comments.xml")},
                                       {"/word/comments.xml|" + wml("comments")});
    Editor editor(source);
    QVERIFY(editor.opened);
    // Typed at the paragraph's end, away from the comment.
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_End);
    typeText(editor.view.canvas, QStringLiteral(" Typed"));
    const QString saved = m_dir.filePath(QStringLiteral("comment-beside-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QByteArray document = unpack(saved).value(QStringLiteral("word/document.xml"));
    // The words between the marks, and those before the range.
    QXmlStreamReader reader(document);
    QString before;
    QString between;
    int state = 0; // 0 before the range, 1 in it, 2 after it
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"commentRangeStart")
            state = 1;
        else if (reader.name() == u"commentRangeEnd")
            state = 2;
        else if (reader.name() == u"t" && state < 2)
            (state == 0 ? before : between) += reader.readElementText();
    }
    QVERIFY(!reader.hasError());
    QCOMPARE(state, 2);
    QCOMPARE(before, QStringLiteral("Some "));
    QCOMPARE(between, inside);
    QVERIFY(document.contains("Typed"));
}


// A page break put into a Word file goes in as Word writes one, a paragraph
// holding the break and nothing else: the styles part stays as read, with no
// style of ours added, and the break reads back before the paragraph after it.
void TestDocxEditedSave::pageBreakPutInAddsNoStyle()
{
    const QString source = wordFixture(p("First.") + p("Second."));
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_End);
    editor.vm.insertPageBreak();
    const QString saved = m_dir.filePath(QStringLiteral("page-break-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    QCOMPARE(after.value(QStringLiteral("word/styles.xml")), before.value(QStringLiteral("word/styles.xml")));
    const QList<QByteArray> blocks =
        BxUntouchedBlocksCensus::childElements(after.value(QStringLiteral("word/document.xml")), "w:body");
    QVERIFY(blocks.size() >= 3);
    QCOMPARE(blocks.at(0), p("First."));
    QCOMPARE(QString::fromUtf8(blocks.at(1)).remove(QRegularExpression(QStringLiteral("\\s+(?=<)"))),
             QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>"));
    QCOMPARE(blocks.constLast(), p("Second."));
    // The paragraph the caret went on to after the break starts the page.
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    const BxSection &section = *reopened->section(0);
    QCOMPARE(section.blockCount(), int(blocks.size()) - 1);
    QCOMPARE(section.blockAt(1)->type(), BxBlockType::Paragraph);
    QVERIFY(static_cast<const BxParagraph *>(section.blockAt(1))->paraFormat->pageBreakBefore);
}

// A heading the file does not define, applied, goes into the styles part as
// the file's bytes with the style added, and into Word's second copy of that
// part (stylesWithEffects) as the copy's own bytes with the same style
// added. Undone, both parts go out as read.
void TestDocxEditedSave::addedStyleGoesIntoBothStylesPartsUndoneIntoNeither()
{
    // The copy holds a style the styles part lacks, as Word 2010 writes
    // effects only there.
    QByteArray copy = wordStyles();
    copy.insert(copy.lastIndexOf("</w:styles>"),
                "<w:style w:type=\"character\" w:customStyle=\"1\" w:styleId=\"Glow\"><w:name w:val=\"Glow\"/>"
                "</w:style>");
    const QString source = wordFixture(
        p("First.") + p("Second."), {{QStringLiteral("word/stylesWithEffects.xml"), copy}},
        {"<Relationship Id=\"rId7\" Type=\"http://schemas.microsoft.com/office/2007/relationships/stylesWithEffects\" "
         "Target=\"stylesWithEffects.xml\"/>"},
        {"/word/stylesWithEffects.xml|application/vnd.ms-word.stylesWithEffects+xml"});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    editor.vm.applyStyle(QStringLiteral("Heading 2"));
    const QString saved = m_dir.filePath(QStringLiteral("styles-added-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts before = unpack(source);
    const Parts after = unpack(saved);
    const QByteArray styles = before.value(QStringLiteral("word/styles.xml"));
    const QByteArray written = after.value(QStringLiteral("word/styles.xml"));
    const qsizetype end = styles.lastIndexOf("</w:styles>");
    QVERIFY2(written.startsWith(styles.left(end)) && written.endsWith("</w:styles>"), written.constData());
    const QByteArray added = written.mid(end, written.size() - styles.size());
    QVERIFY2(added.startsWith("<w:style ") && added.contains("w:styleId=\"Heading2\""), added.constData());
    QByteArray copyWithAdded = copy;
    copyWithAdded.insert(copyWithAdded.lastIndexOf("</w:styles>"), added);
    QCOMPARE(after.value(QStringLiteral("word/stylesWithEffects.xml")), copyWithAdded);

    for (int i = 0; i < 10 && editor.vm.canUndo(); ++i)
        editor.vm.undo();
    const QString undone = m_dir.filePath(QStringLiteral("styles-undone-%1.docx").arg(++m_fixtures));
    QFile::remove(undone);
    QVERIFY(editor.saveAs(undone));
    const Parts again = unpack(undone);
    QCOMPARE(again.value(QStringLiteral("word/styles.xml")), styles);
    QCOMPARE(again.value(QStringLiteral("word/stylesWithEffects.xml")), copy);
}

// A picture put into a Word file adds to the content types only what the
// file lacks: every entry the file held stays as it stood (an Override for
// a relationships part among them, its tags closed as the file closed
// them), and the picture's extension, where the file has none for it, goes
// after them.
void TestDocxEditedSave::pictureKeepsTheFilesContentTypes_data()
{
    QTest::addColumn<QByteArray>("pictures");
    QTest::addColumn<QByteArray>("added");
    QTest::newRow("an extension the file has")
        << QByteArray("<Default Extension=\"png\" ContentType=\"image/png\" />") << QByteArray();
    QTest::newRow("a new extension")
        << QByteArray() << QByteArray("<Default Extension=\"png\" ContentType=\"image/png\"/>");
}

void TestDocxEditedSave::pictureKeepsTheFilesContentTypes()
{
    QFETCH(QByteArray, pictures);
    QFETCH(QByteArray, added);
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" + pictures
        + "<Default Extension=\"xml\" ContentType=\"application/xml\" />"
        "<Override PartName=\"/_rels/.rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\" />"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" + wml("document.main") + "\" />"
        "<Override PartName=\"/word/_rels/document.xml.rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\" />"
        "<Override PartName=\"/word/styles.xml\" ContentType=\"" + wml("styles") + "\" />"
        "<Override PartName=\"/docProps/core.xml\" "
        "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\" /></Types>";
    const QString source = wordFixture(p("First.") + p("Second."), {{QStringLiteral("[Content_Types].xml"), types}});
    const QString picture = m_dir.filePath(QStringLiteral("dot-%1.png").arg(++m_fixtures));
    QImage dot(8, 8, QImage::Format_RGB32);
    dot.fill(Qt::darkCyan);
    QVERIFY(dot.save(picture));
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_End);
    QVERIFY(editor.vm.insertPicture(QUrl::fromLocalFile(picture)));
    const QString saved = m_dir.filePath(QStringLiteral("types-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    QByteArray expected = types;
    expected.insert(types.lastIndexOf("</Types>"), added);
    QCOMPARE(after.value(QStringLiteral("[Content_Types].xml")), expected);
}

// The first note put into a file whose notes part holds only the notes of
// the page's furniture (the separator, the continuation separator, Word's
// continuation notice) goes in after them: each stays as read under its id,
// the new note takes an id none of them has, and the body's reference names
// that id.
void TestDocxEditedSave::firstNoteKeepsThePartsOwnNotes_data()
{
    QTest::addColumn<QByteArrayList>("furniture"); // the footnotes part's children

    const auto note = [](const char *type, const char *id, const QByteArray &run) {
        return QByteArray("<w:footnote w:type=\"") + type + "\" w:id=\"" + id
               + "\"><w:p w:rsidR=\"00A15C2B\" w:rsidRDefault=\"00A15C2B\"><w:pPr><w:spacing w:after=\"0\" "
                 "w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>"
               + run + "</w:p></w:footnote>";
    };
    const QByteArray separator = note("separator", "-1", "<w:r><w:separator/></w:r>");
    const QByteArray continuation = note("continuationSeparator", "0", "<w:r><w:continuationSeparator/></w:r>");
    QTest::newRow("separators") << QByteArrayList{separator, continuation};
    QTest::newRow("separators and a continuation notice")
        << QByteArrayList{separator, continuation, note("continuationNotice", "1", QByteArray())};
    // As LibreOffice numbers them.
    QTest::newRow("separators numbered from 0")
        << QByteArrayList{note("separator", "0", "<w:r><w:separator/></w:r>"),
                          note("continuationSeparator", "1", "<w:r><w:continuationSeparator/></w:r>")};
}

void TestDocxEditedSave::firstNoteKeepsThePartsOwnNotes()
{
    QFETCH(QByteArrayList, furniture);
    const QString source = wordFixture(
        p("First.") + p("Second."), {{QStringLiteral("word/footnotes.xml"), part("footnotes", furniture.join())}},
        {rel("rId2", "footnotes", "footnotes.xml")}, {"/word/footnotes.xml|" + wml("footnotes")});
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    pressKey(editor.view.canvas, Qt::Key_End);
    editor.vm.insertFootnote(QStringLiteral("Pennix note."));
    const QString saved = m_dir.filePath(QStringLiteral("first-note-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QVERIFY2(DocxWriterCheck::checkPackage(after).isEmpty(),
             qPrintable(DocxWriterCheck::checkPackage(after).join(QStringLiteral("; "))));
    const QList<QByteArray> notes =
        BxUntouchedBlocksCensus::childElements(after.value(QStringLiteral("word/footnotes.xml")), "w:footnotes");
    QCOMPARE(notes.size(), furniture.size() + 1);
    for (qsizetype i = 0; i < furniture.size(); ++i)
        QCOMPARE(notes.at(i), furniture.at(i));
    QVERIFY2(notes.constLast().contains("Pennix note."), notes.constLast().constData());
    static const QRegularExpression idOf(QStringLiteral("\\bw:id=\"(-?\\d+)\""));
    const QString id = idOf.match(QString::fromUtf8(BxUntouchedBlocksCensus::startTag(notes.constLast()))).captured(1);
    QVERIFY(!id.isEmpty());
    for (const QByteArray &kept : std::as_const(furniture))
        QVERIFY2(idOf.match(QString::fromUtf8(BxUntouchedBlocksCensus::startTag(kept))).captured(1) != id,
                 qPrintable(id));
    const QByteArray reference = "<w:footnoteReference w:id=\"" + id.toUtf8() + "\"/>";
    QVERIFY2(after.value(QStringLiteral("word/document.xml")).contains(reference),
             after.value(QStringLiteral("word/document.xml")).constData());
    // Read again, the note holds its words.
    const std::optional<BxDocument> reopened = readDocx(saved);
    QVERIFY(reopened);
    QCOMPARE(documentNotes(*reopened).footnotes.size(), 1);
    QVERIFY(documentNotes(*reopened).footnotes.constFirst().constFirst()->plainText().contains(u"Pennix note."));
}

// A file of three paragraphs, the given one second, whose settings ask for
// its changes to be tracked or not.
QString TestDocxEditedSave::settingsFixture(const QByteArray &paragraph, bool tracked)
{
    const QByteArray settings =
        part("settings", QByteArray(tracked ? "<w:trackRevisions/>" : "") + "<w:defaultTabStop w:val=\"720\"/>");
    return wordFixture(p("First.") + paragraph + p("Last."), {{QStringLiteral("word/settings.xml"), settings}},
                       {rel("rId2", "settings", "settings.xml")}, {"/word/settings.xml|" + wml("settings")});
}

// A word made bold and the bold undone leaves the main part as read, byte
// for byte, in a file that asks for its changes to be tracked as in one that
// does not: the run's properties as the file wrote them, no faces added.
void TestDocxEditedSave::boldUndoneLeavesTheFileAsRead_data()
{
    QTest::addColumn<bool>("tracked"); // the settings ask for tracked changes
    QTest::addColumn<QByteArray>("paragraph"); // the second of three, made bold and undone

    const QByteArray hinted = "<w:p w:rsidR=\"00A34F79\" w:rsidRDefault=\"00A34F79\"><w:r><w:rPr>"
                              "<w:rFonts w:hint=\"eastAsia\"/></w:rPr><w:t>Hinted words here.</w:t></w:r></w:p>";
    const QByteArray plain = "<w:p w:rsidR=\"00AD5C1A\" w:rsidRDefault=\"00AD5C1A\"><w:r><w:t>Plain words here.</w:t>"
                             "</w:r></w:p>";
    QTest::newRow("tracked, a run with a face hint") << true << hinted;
    QTest::newRow("tracked, a run of no properties") << true << plain;
    QTest::newRow("untracked, a run with a face hint") << false << hinted;
    QTest::newRow("untracked, a run of no properties") << false << plain;
}

void TestDocxEditedSave::boldUndoneLeavesTheFileAsRead()
{
    QFETCH(bool, tracked);
    QFETCH(QByteArray, paragraph);
    const QString source = settingsFixture(paragraph, tracked);
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 1));
    pressKey(editor.view.canvas, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    editor.vm.toggleBold();
    QVERIFY(editor.vm.isModified());
    QVERIFY(editor.vm.canUndo());
    for (int i = 0; i < 20 && editor.vm.canUndo(); ++i)
        editor.vm.undo();
    const QString saved = m_dir.filePath(QStringLiteral("bold-undone-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QByteArray written = unpack(saved).value(QStringLiteral("word/document.xml"));
    const QByteArray read = unpack(source).value(QStringLiteral("word/document.xml"));
    QCOMPARE(BxUntouchedBlocksCensus::childElements(written, "w:body").value(1), paragraph);
    QCOMPARE(written, read);
}

// A word made bold in a file that tracks its changes records, as the
// properties the run had (w:rPrChange), the run's own properties as the
// file wrote them, each run its own, and no faces or sizes its style gave
// it: rejected, the change brings back the paragraph as read.
void TestDocxEditedSave::trackedBoldKeepsTheRunsPropertiesAsRead_data()
{
    QTest::addColumn<QByteArray>("paragraph"); // the second of three, made bold from its start
    QTest::addColumn<bool>("whole");          // the whole paragraph selected, else its first word
    QTest::addColumn<QByteArrayList>("before"); // the properties each change records, in order

    QTest::newRow("a run of no properties")
        << QByteArray("<w:p><w:r><w:t>Plain words here.</w:t></w:r></w:p>") << false
        << QByteArrayList{"<w:rPr/>"};
    QTest::newRow("a run with a face hint")
        << QByteArray("<w:p><w:r><w:rPr><w:rFonts w:hint=\"eastAsia\"/></w:rPr><w:t>Hinted words here.</w:t></w:r>"
                      "</w:p>")
        << false << QByteArrayList{"<w:rPr><w:rFonts w:hint=\"eastAsia\"/></w:rPr>"};
    QTest::newRow("a coloured run of its own size")
        << QByteArray("<w:p><w:r><w:rPr><w:color w:val=\"C00000\"/><w:sz w:val=\"24\"/></w:rPr>"
                      "<w:t>Coloured words here.</w:t></w:r></w:p>")
        << false << QByteArrayList{"<w:rPr><w:color w:val=\"C00000\"/><w:sz w:val=\"24\"/></w:rPr>"};
    QTest::newRow("two runs, each its own")
        << QByteArray("<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>Slanted</w:t></w:r><w:r><w:rPr>"
                      "<w:color w:val=\"C00000\"/></w:rPr><w:t xml:space=\"preserve\"> and red.</w:t></w:r></w:p>")
        << true
        << QByteArrayList{"<w:rPr><w:i/></w:rPr>", "<w:rPr><w:color w:val=\"C00000\"/></w:rPr>"};
}

void TestDocxEditedSave::trackedBoldKeepsTheRunsPropertiesAsRead()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(bool, whole);
    QFETCH(QByteArrayList, before);
    Editor editor(settingsFixture(paragraph, true));
    QVERIFY(boldTrackedWords(editor, whole));
    const QByteArray written = savedSecondBlock(editor, QStringLiteral("tracked-bold"));
    // What each recorded change holds, white space between tags aside and
    // an empty element in its short form.
    static const QRegularExpression change(QStringLiteral("<w:rPrChange\\b[^>]*>(.*?)</w:rPrChange>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QByteArrayList recorded;
    for (auto it = change.globalMatch(QString::fromUtf8(written)); it.hasNext();) {
        QString inner = it.next().captured(1).remove(QRegularExpression(QStringLiteral("\\s+(?=<)")));
        inner.replace(QRegularExpression(QStringLiteral("<w:rPr></w:rPr>|<w:rPr\\s*/>")), QStringLiteral("<w:rPr/>"));
        recorded.append(inner.trimmed().toUtf8());
    }
    QVERIFY2(written.contains("<w:b/>"), written.constData());
    QCOMPARE(recorded, before);

    // Rejected, the change leaves the paragraph as the file wrote it.
    QVERIFY(editor.vm.rejectAllChanges());
    QCOMPARE(savedSecondBlock(editor, QStringLiteral("tracked-bold-rejected")), paragraph);
}

// The body's last paragraph keeps its end before the notes: deleted with
// its end as a user takes it (from its start to the end of its line with
// Ctrl+Shift+Down and over its end with Shift+Right), or Delete pressed at
// its end, it leaves the first note's words in the note, where they ran on
// into the body's paragraph; the notes part stays as read.
void TestDocxEditedSave::bodyKeepsItsEndBeforeTheNotes_data()
{
    QTest::addColumn<QString>("keys");            // "line" (its words and end) or "delete" at its end
    QTest::addColumn<QByteArray>("last");         // the body's last paragraph after the edit

    QTest::newRow("its words and its end") << "line" << QByteArray();
    QTest::newRow("Delete at its end") << "delete" << p("Goes.");
}

void TestDocxEditedSave::bodyKeepsItsEndBeforeTheNotes()
{
    QFETCH(QString, keys);
    QFETCH(QByteArray, last);
    const QByteArray noted = "<w:p><w:r><w:t>Noted.</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/>"
                             "</w:rPr><w:footnoteReference w:id=\"1\"/></w:r></w:p>";
    const QByteArray notes = part("footnotes",
                                  "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p>"
                                  "</w:footnote><w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r>"
                                  "<w:continuationSeparator/></w:r></w:p></w:footnote><w:footnote w:id=\"1\"><w:p>"
                                  "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteRef/></w:r>"
                                  "<w:r><w:t xml:space=\"preserve\"> The note's words.</w:t></w:r></w:p></w:footnote>");
    const QString source =
        wordFixture(noted + p("Goes."), {{QStringLiteral("word/footnotes.xml"), notes}},
                    {rel("rId2", "footnotes", "footnotes.xml")}, {"/word/footnotes.xml|" + wml("footnotes")});
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 1));
    if (keys == u"line") {
        pressKey(editor.view.canvas, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        pressKey(editor.view.canvas, Qt::Key_Right, Qt::ShiftModifier);
        pressKey(editor.view.canvas, Qt::Key_Delete);
        QVERIFY(editor.vm.isModified());
    } else {
        pressKey(editor.view.canvas, Qt::Key_End);
        pressKey(editor.view.canvas, Qt::Key_Delete);
        // Nothing to take: the note's words stay the note's.
        typeText(editor.view.canvas, QStringLiteral(" "));
        pressKey(editor.view.canvas, Qt::Key_Backspace);
    }
    const QString saved = m_dir.filePath(QStringLiteral("body-end-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    const QList<QByteArray> written =
        BxUntouchedBlocksCensus::childElements(after.value(QStringLiteral("word/document.xml")), "w:body");
    QCOMPARE(written.size(), 2);
    QCOMPARE(written.at(0), noted);
    if (last.isEmpty())
        QVERIFY2(!written.at(1).contains("<w:t") && !written.at(1).contains("pStyle"), written.at(1).constData());
    else
        QVERIFY2(written.at(1).contains("Goes.") && !written.at(1).contains("note's words"), written.at(1).constData());
    QCOMPARE(after.value(QStringLiteral("word/footnotes.xml")), notes);
}

// A style of the file that the user changes (its name given again in the
// style dialog, from a paragraph of another look) is the one style the save
// writes anew, in its place: every other style, the document defaults and
// the latent styles go back as the file wrote them.
void TestDocxEditedSave::changedStyleIsTheOnlyOneWrittenAnew()
{
    QByteArray styles = wordStyles();
    const QByteArray note = "<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"Remark\">"
                            "<w:name w:val=\"Remark\"/><w:basedOn w:val=\"Normal\"/><w:qFormat/>"
                            "<w:rPr><w:i/></w:rPr></w:style>";
    styles.insert(styles.indexOf("<w:style w:type=\"paragraph\" w:styleId=\"Title\">"), note);
    const QString source = wordFixture(
        p("First.") + "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>Centred words.</w:t></w:r></w:p>",
        {{QStringLiteral("word/styles.xml"), styles}});
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.vm.document()->findStyle(QStringLiteral("Remark")));
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 1));
    pressKey(editor.view.canvas, Qt::Key_Right);
    editor.vm.addCustomStyle(QStringLiteral("Remark"));
    QVERIFY(editor.vm.isModified());
    const QString saved = m_dir.filePath(QStringLiteral("changed-style-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QByteArray written = unpack(saved).value(QStringLiteral("word/styles.xml"));
    const QList<QByteArray> read = BxUntouchedBlocksCensus::childElements(styles, "w:styles");
    const QList<QByteArray> kept = BxUntouchedBlocksCensus::childElements(written, "w:styles");
    QCOMPARE(kept.size(), read.size());
    const qsizetype changed = read.indexOf(note);
    QVERIFY(changed > 1);
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (i != changed)
            QCOMPARE(kept.at(i), read.at(i));
    }
    // The style anew: the file's id, type and name, what the model does not
    // hold of it, and the look it was given.
    const QString style = QString::fromUtf8(kept.at(changed)).remove(QRegularExpression(QStringLiteral("\\s+(?=<)")));
    QVERIFY2(style.startsWith(u"<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"Remark\">"
                              "<w:name w:val=\"Remark\"/><w:basedOn w:val=\"Normal\"/><w:qFormat/>"),
             qPrintable(style));
    QVERIFY2(style.contains(u"<w:jc w:val=\"center\"/>") && !style.contains(u"<w:i/>"), qPrintable(style));
    // Everything outside the styles stands as read too.
    QCOMPARE(QByteArray(written).replace(kept.at(changed), note), styles);
}

// The paragraph at `block` of the body deleted as a user takes it: from its
// start to the end of its line with Ctrl+Shift+Down and over its end with
// Shift+Right, then Delete.
static bool deleteParagraph(Editor &editor, int block)
{
    if (!editor.view.canvas->canvasGoToModelBlock(0, block))
        return false;
    pressKey(editor.view.canvas, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    pressKey(editor.view.canvas, Qt::Key_Right, Qt::ShiftModifier);
    pressKey(editor.view.canvas, Qt::Key_Delete);
    return editor.vm.isModified();
}

// A page break Word wrote apart from the paragraph it puts on a new page (a
// paragraph holding only the break, or a run ending the paragraph before)
// is no part of that paragraph: deleted, the paragraph leaves the break
// where it stood, and the paragraph after it as read.
void TestDocxEditedSave::deletedParagraphLeavesTheBreakBeforeIt_data()
{
    QTest::addColumn<QByteArray>("before"); // the body before the paragraph deleted
    QTest::addColumn<bool>("alike");        // the paragraph deleted looks as the one after it does

    const QByteArray run = "<w:r><w:rPr><w:lang w:val=\"en-US\"/></w:rPr><w:br w:type=\"page\"/></w:r>";
    const QByteArray own = p("First.") + "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr>" + run + "</w:p>";
    const QByteArray ending = "<w:p><w:r><w:rPr><w:lang w:val=\"en-US\"/></w:rPr><w:t>First.</w:t></w:r>" + run + "</w:p>";
    QTest::newRow("a paragraph holding the break") << own << false;
    QTest::newRow("a run ending the paragraph before") << ending << false;
    // Then the deletion gives the break on to the paragraph after, as two
    // headings of a table of contents Word wrote have it.
    QTest::newRow("a paragraph holding the break, the next alike") << own << true;
    QTest::newRow("a run ending the paragraph before, the next alike") << ending << true;
}

void TestDocxEditedSave::deletedParagraphLeavesTheBreakBeforeIt()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, alike);
    // The alike one holds a bookmark, which stays as a point where it was.
    const QByteArray start = "<w:bookmarkStart w:id=\"5\" w:name=\"Goes\"/>";
    const QByteArray end = "<w:bookmarkEnd w:id=\"5\"/>";
    const QByteArray goes = alike ? "<w:p><w:pPr><w:jc w:val=\"center\" /></w:pPr>" + start
                                        + "<w:r><w:t>Goes to a new page.</w:t></w:r>" + end + "</w:p>"
                                  : p("Goes to a new page.");
    const QByteArray after = "<w:p><w:pPr><w:jc w:val=\"center\" /></w:pPr><w:r><w:t xml:space=\"preserve\">Stays. </w:t></w:r></w:p>";
    const QString source = wordFixture(before + goes + after + p("Last."));
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(deleteParagraph(editor, 1));
    const QString saved = m_dir.filePath(QStringLiteral("break-kept-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    QList<QByteArray> read =
        BxUntouchedBlocksCensus::childElements(unpack(source).value(QStringLiteral("word/document.xml")), "w:body");
    const qsizetype at = read.indexOf(goes);
    QVERIFY(at > 0);
    read.removeAt(at);
    if (alike) {
        read.insert(at, end);
        read.insert(at, start);
    }
    QCOMPARE(BxUntouchedBlocksCensus::childElements(unpack(saved).value(QStringLiteral("word/document.xml")), "w:body"),
             read);
}

// A paragraph Word wrote with bookmarks and no run (the one holding its
// "_GoBack" mark, say) gains no empty run when it is written anew, in a
// file whose paragraphs have no ids as in one whose have: here it is first
// in the body once the paragraph before it is deleted.
void TestDocxEditedSave::markedParagraphWithoutRunsGainsNone_data()
{
    QTest::addColumn<QByteArray>("marked");

    QTest::newRow("without an id") << QByteArray("<w:p><w:pPr><w:rPr><w:rFonts w:hint=\"eastAsia\"/></w:rPr></w:pPr>"
                                                 "<w:bookmarkStart w:id=\"1\" w:name=\"_GoBack\"/>"
                                                 "<w:bookmarkEnd w:id=\"1\"/></w:p>");
    QTest::newRow("with an id") << QByteArray("<w:p " + kW14Declaration + " w14:paraId=\"1A2B3C4D\"><w:bookmarkStart w:id=\"3\" "
                                              "w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"3\"/></w:p>");
}

void TestDocxEditedSave::markedParagraphWithoutRunsGainsNone()
{
    QFETCH(QByteArray, marked);
    const QByteArray goes = p("Goes.");
    const QString source = wordFixture(goes + marked + p("Last."));
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(deleteParagraph(editor, 0));
    const QString saved = m_dir.filePath(QStringLiteral("without-runs-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QList<QByteArray> written =
        BxUntouchedBlocksCensus::childElements(unpack(saved).value(QStringLiteral("word/document.xml")), "w:body");
    QCOMPARE(written, QList<QByteArray>({marked, p("Last.")}));
}

// The body's last paragraph deleted with the notes it refers to: the notes
// go, and so does the rule above the endnotes once none is left; nothing of
// them stays in the body (no paragraph in a note's look, no rule), and the
// paragraph left empty keeps its own look, so that the styles stay as read.
// A note of the part the body refers nowhere to stays in its part as read,
// whether the paragraph or only its references go.
void TestDocxEditedSave::deletedNotesLeaveNothingInTheBody_data()
{
    QTest::addColumn<QStringList>("kinds"); // the notes parts, each with one note the paragraph refers to
    QTest::addColumn<bool>("stray");        // each part also holds a note the body refers nowhere to
    QTest::addColumn<bool>("whole");        // the paragraph deleted, or only its references

    const QStringList foot{QStringLiteral("footnotes")};
    const QStringList end{QStringLiteral("endnotes")};
    const QStringList both{QStringLiteral("footnotes"), QStringLiteral("endnotes")};
    QTest::newRow("a footnote") << foot << false << true;
    QTest::newRow("an endnote") << end << false << true;
    QTest::newRow("a footnote and an endnote") << both << false << true;
    QTest::newRow("a footnote beside a stray one") << foot << true << true;
    QTest::newRow("an endnote beside a stray one") << end << true << true;
    QTest::newRow("a footnote and an endnote beside stray ones") << both << true << true;
    QTest::newRow("an endnote's reference, beside a stray one") << end << true << false;
    QTest::newRow("a footnote's reference, beside a stray one") << foot << true << false;
}

void TestDocxEditedSave::deletedNotesLeaveNothingInTheBody()
{
    QFETCH(QStringList, kinds);
    QFETCH(bool, stray);
    QFETCH(bool, whole);
    QByteArray noted = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>Noted.</w:t></w:r>";
    QList<QPair<QString, QByteArray>> parts;
    QList<QByteArray> relationships;
    QList<QByteArray> types;
    QHash<QString, QByteArray> strays; // each notes part's stray note as read
    for (const QString &kind : std::as_const(kinds)) {
        const QByteArray notes = kind.toUtf8();
        const QByteArray note = notes.chopped(1);
        noted += "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:" + note + "Reference w:id=\"1\"/></w:r>";
        const QByteArray strayNote = "<w:" + note + " w:id=\"2\"><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/>"
                                     "</w:rPr><w:" + note + "Ref/></w:r><w:r><w:t xml:space=\"preserve\"> Referred to by "
                                     "nothing.</w:t></w:r></w:p></w:" + note + ">";
        if (stray)
            strays.insert(kind, strayNote);
        parts.append({QStringLiteral("word/%1.xml").arg(kind),
                      part(notes.constData(),
                           "<w:" + note + " w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:"
                               + note + "><w:" + note + " w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r>"
                               "<w:continuationSeparator/></w:r></w:p></w:" + note + "><w:" + note + " w:id=\"1\"><w:p>"
                               "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:" + note + "Ref/></w:r><w:r>"
                               "<w:t xml:space=\"preserve\"> The note's words.</w:t></w:r></w:p></w:" + note + ">"
                               + (stray ? strayNote : QByteArray()))});
        relationships.append(rel(relationships.isEmpty() ? "rId2" : "rId3", notes.constData(), notes + ".xml"));
        types.append("/word/" + notes + ".xml|" + wml(notes.constData()));
    }
    noted += "</w:p>";
    const QString source = wordFixture(p("First.") + noted, parts, relationships, types);
    Editor editor(source);
    QVERIFY(editor.opened);
    if (whole) {
        QVERIFY(deleteParagraph(editor, 1));
    } else {
        // Backspace over each reference mark, from the paragraph's end.
        QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 1));
        pressKey(editor.view.canvas, Qt::Key_End);
        for (qsizetype k = 0; k < kinds.size(); ++k)
            pressKey(editor.view.canvas, Qt::Key_Backspace);
        QVERIFY(editor.vm.isModified());
    }
    const QString saved = m_dir.filePath(QStringLiteral("notes-deleted-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    const QList<QByteArray> written =
        BxUntouchedBlocksCensus::childElements(after.value(QStringLiteral("word/document.xml")), "w:body");
    const QByteArray saying = written.join("\n");
    QVERIFY2(written.size() == 2, saying.constData());
    QCOMPARE(written.at(0), p("First."));
    if (whole) {
        QVERIFY2(!written.at(1).contains("<w:t") && !written.at(1).contains("pStyle")
                     && written.at(1).contains("<w:jc w:val=\"center\"/>"),
                 written.at(1).constData());
    } else {
        QCOMPARE(written.at(1), QByteArray("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>Noted.</w:t></w:r></w:p>"));
    }
    QVERIFY2(!saying.contains("Referred") && !saying.contains(QString(20, QChar(0x2550)).toUtf8()), saying.constData());
    // The stray note stays in its part as read, the separators with it; the
    // note whose reference went is gone.
    for (auto it = strays.cbegin(); it != strays.cend(); ++it) {
        const QByteArray notes = it.key().toUtf8();
        const QByteArray part = after.value(QStringLiteral("word/%1.xml").arg(it.key()));
        const QList<QByteArray> read =
            BxUntouchedBlocksCensus::childElements(parts.at(kinds.indexOf(it.key())).second, "w:" + notes);
        QCOMPARE(BxUntouchedBlocksCensus::childElements(part, "w:" + notes),
                 QList<QByteArray>({read.at(0), read.at(1), it.value()}));
    }
    QCOMPARE(after.value(QStringLiteral("word/styles.xml")), wordStyles());
}

// A bookmark begun between blocks that ended in a paragraph the user
// deletes, or right after it, ends where that paragraph stood, between the
// blocks beside it, which stay as read: the paragraph is told by its id
// where Word gave one, else by where it stood in the file.
void TestDocxEditedSave::bookmarkEndingInADeletedParagraphEndsWhereItStood_data()
{
    QTest::addColumn<QByteArray>("body");  // the paragraph deleted is "Goes."
    QTest::addColumn<QByteArray>("goes");  // what the deletion takes out of the body

    const QByteArray end = "<w:bookmarkEnd w:id=\"0\"/>";
    const auto identified = [](const char *id, const QByteArray &inside) {
        return "<w:p " + kW14Declaration + " w14:paraId=\"" + id + "\"><w:r><w:t>" + inside + "</w:t></w:r></w:p>";
    };
    const QByteArray goesWithEnd = "<w:p><w:r><w:t>Goes.</w:t></w:r>" + end + "</w:p>";
    QByteArray goesWithEndAndId = goesWithEnd;
    goesWithEndAndId.replace("<w:p>", "<w:p " + kW14Declaration + " w14:paraId=\"2B000002\">");
    QTest::newRow("its end among the words, paragraphs with ids")
        << identified("1A000001", "First.") + goesWithEndAndId + identified("3C000003", "Last words.")
        << goesWithEndAndId;
    QTest::newRow("its end among the words, paragraphs without ids")
        << p("First.") + goesWithEnd + p("Last words.") + p("After.") << goesWithEnd;
    QTest::newRow("its end after the paragraph, paragraphs without ids")
        << p("First.") + p("Goes.") + end + p("Last words.") + p("After.") << p("Goes.");
}

void TestDocxEditedSave::bookmarkEndingInADeletedParagraphEndsWhereItStood()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, goes);
    const QByteArray start = "<w:bookmarkStart w:id=\"0\" w:name=\"Span\"/>";
    const QString source = wordFixture(start + body);
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(deleteParagraph(editor, 1));
    const QString saved = m_dir.filePath(QStringLiteral("bookmark-end-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    QList<QByteArray> expected = BxUntouchedBlocksCensus::childElements(
        unpack(source).value(QStringLiteral("word/document.xml")), "w:body");
    const qsizetype at = expected.indexOf(goes);
    QVERIFY(at > 0);
    if (goes.contains("bookmarkEnd"))
        expected[at] = "<w:bookmarkEnd w:id=\"0\"/>";
    else
        expected.removeAt(at);
    QCOMPARE(BxUntouchedBlocksCensus::childElements(unpack(saved).value(QStringLiteral("word/document.xml")), "w:body"),
             expected);
}

// The bookmarks of a main part in the order they begin, each as its name
// and the words it holds ("name=words"), a bookmark begun and never ended
// as "name=(open)", and an end of no bookmark begun as "(end id)".
static QStringList bookmarksOf(const QByteArray &xml)
{
    QStringList found;
    QHash<QString, qsizetype> open; // id to the entry in `found`
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QString id = reader.attributes().value(QString::fromLatin1(kW), QStringLiteral("id")).toString();
        if (reader.name() == u"bookmarkStart") {
            open.insert(id, found.size());
            found << reader.attributes().value(QString::fromLatin1(kW), QStringLiteral("name")).toString()
                         + QLatin1Char('=');
        } else if (reader.name() == u"bookmarkEnd") {
            if (!open.remove(id))
                found << QStringLiteral("(end %1)").arg(id);
        } else if (reader.name() == u"t") {
            const QString words = reader.readElementText();
            for (const qsizetype at : std::as_const(open))
                found[at] += words;
        }
    }
    for (const qsizetype at : std::as_const(open))
        found[at] += QStringLiteral("(open)");
    return found;
}

// Bookmarks of any number at one place, points and ranges, nested and
// crossing paragraphs, stay where the file set them: an unedited save and
// a word typed elsewhere write their paragraphs as read, and a word typed
// into their paragraph leaves each one holding the words it held.
void TestDocxEditedSave::bookmarksStayThroughEveryEdit_data()
{
    QTest::addColumn<QByteArray>("marked"); // paragraphs between "First." and "Last."
    QTest::addColumn<QStringList>("bookmarks"); // as bookmarksOf gives them
    QTest::addColumn<int>("holder"); // the paragraph of the body typed into that holds them

    const auto point = [](const char *id, const char *name) {
        return QByteArray("<w:bookmarkStart w:id=\"") + id + "\" w:name=\"" + name + "\"/><w:bookmarkEnd w:id=\"" + id
               + "\"/>";
    };
    const auto start = [](const char *id, const char *name) {
        return QByteArray("<w:bookmarkStart w:id=\"") + id + "\" w:name=\"" + name + "\"/>";
    };
    const auto end = [](const char *id) { return QByteArray("<w:bookmarkEnd w:id=\"") + id + "\"/>"; };
    const auto run = [](const char *words) {
        return QByteArray("<w:r><w:t xml:space=\"preserve\">") + words + "</w:t></w:r>";
    };

    QTest::newRow("two points in an empty paragraph")
        << "<w:p>" + point("0", "Here") + point("1", "_GoBack") + "</w:p>"
        << QStringList{QStringLiteral("Here="), QStringLiteral("_GoBack=")} << 1;
    QTest::newRow("three points in an empty paragraph with mark properties")
        << "<w:p><w:pPr><w:rPr><w:rFonts w:hint=\"eastAsia\"/></w:rPr></w:pPr>" + point("4", "One") + point("5", "Two")
               + point("6", "_GoBack") + "</w:p>"
        << QStringList{QStringLiteral("One="), QStringLiteral("Two="), QStringLiteral("_GoBack=")} << 1;
    QTest::newRow("two points after the words")
        << "<w:p>" + run("Words.") + point("2", "Here") + point("3", "_GoBack") + "</w:p>"
        << QStringList{QStringLiteral("Here="), QStringLiteral("_GoBack=")} << 1;
    QTest::newRow("two points before the words")
        << "<w:p>" + point("12", "Here") + point("13", "There") + run("Words.") + "</w:p>"
        << QStringList{QStringLiteral("Here="), QStringLiteral("There=")} << 1;
    QTest::newRow("two points between paragraphs")
        << "<w:p>" + run("Words.") + "</w:p>" + point("14", "Here") + point("15", "There")
        << QStringList{QStringLiteral("Here="), QStringLiteral("There=")} << 2;
    QTest::newRow("nested ranges among the words")
        << "<w:p>" + run("Before ") + start("7", "Outer") + run("outer ") + start("8", "Inner") + run("inner") + end("8")
               + end("7") + run(" after.") + "</w:p>"
        << QStringList{QStringLiteral("Outer=outer inner"), QStringLiteral("Inner=inner")} << 1;
    QTest::newRow("a point between words and a range on one word")
        << "<w:p>" + run("One ") + point("9", "Point") + run("two ") + start("10", "Word") + run("three") + end("10")
               + run(".") + "</w:p>"
        << QStringList{QStringLiteral("Point="), QStringLiteral("Word=three")} << 1;
    QTest::newRow("a range crossing paragraphs")
        << "<w:p>" + run("Starts ") + start("11", "Across") + run("here.") + "</w:p><w:p>" + run("Ends") + end("11")
               + run(" there.") + "</w:p>"
        << QStringList{QStringLiteral("Across=here.Ends")} << 1;
}

void TestDocxEditedSave::bookmarksStayThroughEveryEdit()
{
    QFETCH(QByteArray, marked);
    QFETCH(QStringList, bookmarks);
    QFETCH(int, holder);
    const QString source = wordFixture(p("First.") + marked + p("Last."));
    const QByteArray read = unpack(source).value(QStringLiteral("word/document.xml"));
    QCOMPARE(bookmarksOf(read), bookmarks);
    const QList<QByteArray> readBody = BxUntouchedBlocksCensus::childElements(read, "w:body");

    // Saved unedited, then with a word typed into the first paragraph, then
    // with a word typed at the start of the paragraph holding them.
    for (int edit = 0; edit < 3; ++edit) {
        Editor editor(source);
        QVERIFY(editor.opened);
        const int typed = edit == 2 ? holder : 0;
        if (edit > 0) {
            QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, typed));
            typeText(editor.view.canvas, QStringLiteral("Typed "));
            QVERIFY(editor.vm.isModified());
        }
        const QString saved = m_dir.filePath(QStringLiteral("bookmarks-%1.docx").arg(++m_fixtures));
        QFile::remove(saved);
        QVERIFY(editor.saveAs(saved));
        const QByteArray written = unpack(saved).value(QStringLiteral("word/document.xml"));
        const QList<QByteArray> body = BxUntouchedBlocksCensus::childElements(written, "w:body");
        QVERIFY2(body.size() == readBody.size(), body.join("\n").constData());
        const QByteArray saying = "save " + QByteArray::number(edit) + ": " + body.join("\n");
        // Every element as read but the one typed into.
        int changed = 0;
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (body.at(i) != readBody.at(i)) {
                ++changed;
                QVERIFY2(body.at(i).contains("Typed "), saying.constData());
            }
        }
        QVERIFY2(changed == (edit > 0 ? 1 : 0), saying.constData());
        QVERIFY2(!written.contains("<w:r/>"), saying.constData());
        QVERIFY2(bookmarksOf(written) == bookmarks,
                 qPrintable(QString::fromUtf8(saying) + QLatin1Char('\n') + bookmarksOf(written).join(u", ")));
    }
}

// A paragraph whose words a page or column break parts shows the words
// after the break as a paragraph of their own; deleted whole, they leave the
// break where it stood, at the end of the words before it, and the
// paragraphs beside them as read.
void TestDocxEditedSave::deletedWordsAfterABreakLeaveTheBreak_data()
{
    QTest::addColumn<QByteArray>("parted"); // the paragraph parted: "Before." and "After."
    QTest::addColumn<QByteArray>("left");   // what it holds once "After." is deleted

    const QByteArray lang = "<w:rPr><w:lang w:val=\"en-US\"/></w:rPr>";
    QTest::newRow("a page break inside a run")
        << "<w:p><w:r>" + lang + "<w:t>Before.</w:t><w:br w:type=\"page\"/><w:t>After.</w:t></w:r></w:p>"
        << "<w:r>" + lang + "<w:t>Before.</w:t><w:br w:type=\"page\"/></w:r>";
    QTest::newRow("a page break ending a run")
        << "<w:p><w:r>" + lang + "<w:t>Before.</w:t><w:br w:type=\"page\"/></w:r><w:r><w:t>After.</w:t></w:r></w:p>"
        << "<w:r>" + lang + "<w:t>Before.</w:t><w:br w:type=\"page\"/></w:r>";
    QTest::newRow("a page break in a run of its own")
        << "<w:p><w:r>" + lang + "<w:t>Before.</w:t></w:r><w:r>" + lang + "<w:br w:type=\"page\"/></w:r><w:r>"
               "<w:t>After.</w:t></w:r></w:p>"
        << "<w:r>" + lang + "<w:t>Before.</w:t></w:r><w:r>" + lang + "<w:br w:type=\"page\"/></w:r>";
    // The run the break began goes with the words deleted: the break keeps
    // a run of its own, in the look of the words before it.
    QTest::newRow("a page break starting a run")
        << "<w:p><w:r>" + lang + "<w:t>Before.</w:t></w:r><w:r><w:br w:type=\"page\"/><w:t>After.</w:t></w:r></w:p>"
        << "<w:r>" + lang + "<w:t>Before.</w:t></w:r><w:r>" + lang + "<w:br w:type=\"page\"/></w:r>";
    QTest::newRow("a column break inside a run")
        << "<w:p><w:r>" + lang + "<w:t>Before.</w:t><w:br w:type=\"column\"/><w:t>After.</w:t></w:r></w:p>"
        << "<w:r>" + lang + "<w:t>Before.</w:t><w:br w:type=\"column\"/></w:r>";
}

void TestDocxEditedSave::deletedWordsAfterABreakLeaveTheBreak()
{
    QFETCH(QByteArray, parted);
    QFETCH(QByteArray, left);
    const QByteArray next = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>Next.</w:t></w:r></w:p>";
    const QString source = wordFixture(p("First.") + parted + next + p("Last."));
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.vm.document()->section(0)->blockCount() >= 5);
    QVERIFY(deleteParagraph(editor, 2));
    const QString saved = m_dir.filePath(QStringLiteral("break-left-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QList<QByteArray> written =
        BxUntouchedBlocksCensus::childElements(unpack(saved).value(QStringLiteral("word/document.xml")), "w:body");
    QVERIFY2(written.size() == 4, written.join("\n").constData());
    QCOMPARE(written.at(0), p("First."));
    QCOMPARE(QString::fromUtf8(written.at(1)).remove(QRegularExpression(QStringLiteral("\\s+(?=<)"))),
             QString::fromUtf8("<w:p>" + left + "</w:p>"));
    QCOMPARE(written.at(2), next);
    QCOMPARE(written.at(3), p("Last."));
}

// A note the body does not refer to stays in its notes part as read, and
// nothing of it comes into the body, after the body's last paragraph is
// deleted as after a word typed elsewhere.
void TestDocxEditedSave::unreferencedNoteStaysInItsPart_data()
{
    QTest::addColumn<QString>("kind");    // the notes part
    QTest::addColumn<bool>("referenced"); // whether the first paragraph refers to a note of its own
    QTest::addColumn<QString>("keys"); // "delete" the last paragraph, "type" into the first or into the "note" referred to

    for (const char *kind : {"footnotes", "endnotes"}) {
        for (const bool referenced : {false, true}) {
            for (const char *keys : {"delete", "type", "note"}) {
                if (!referenced && QByteArrayView(keys) == "note")
                    continue;
                QTest::addRow("%s, %s, %s", kind, referenced ? "beside a note referred to" : "alone", keys)
                    << QString::fromLatin1(kind) << referenced << QString::fromLatin1(keys);
            }
        }
    }
}

void TestDocxEditedSave::unreferencedNoteStaysInItsPart()
{
    QFETCH(QString, kind);
    QFETCH(bool, referenced);
    QFETCH(QString, keys);
    const QByteArray notesName = kind.toUtf8();
    const QByteArray note = notesName.chopped(1);
    const auto noteElement = [&](const char *id, const char *words) {
        return "<w:" + note + " w:id=\"" + id + "\"><w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr><w:r><w:rPr>"
               "<w:vertAlign w:val=\"superscript\"/></w:rPr><w:" + note + "Ref/></w:r><w:r><w:t xml:space=\"preserve\"> "
               + words + "</w:t></w:r></w:p></w:" + note + ">";
    };
    QByteArray notes = "<w:" + note + " w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:" + note
                       + "><w:" + note + " w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/>"
                       "</w:r></w:p></w:" + note + ">";
    if (referenced)
        notes += noteElement("1", "Referred to.");
    notes += noteElement("2", "Referred to by nothing.");
    const QByteArray notesPart = part(notesName.constData(), notes);
    const QByteArray first = referenced ? "<w:p><w:r><w:t>First.</w:t></w:r><w:r><w:rPr><w:vertAlign "
                                          "w:val=\"superscript\"/></w:rPr><w:" + note + "Reference w:id=\"1\"/></w:r></w:p>"
                                        : p("First.");
    const QByteArray last = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>Last.</w:t></w:r></w:p>";
    const QString source = wordFixture(first + last, {{QStringLiteral("word/%1.xml").arg(kind), notesPart}},
                                       {rel("rId2", notesName.constData(), notesName + ".xml")},
                                       {"/word/" + notesName + ".xml|" + wml(notesName.constData())});
    Editor editor(source);
    QVERIFY(editor.opened);
    if (keys == u"delete") {
        QVERIFY(deleteParagraph(editor, 1));
    } else {
        // The note's paragraph stands after the body's, past the rule above
        // the endnotes.
        QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, keys == u"type" ? 0 : kind == u"endnotes" ? 3 : 2));
        pressKey(editor.view.canvas, Qt::Key_End);
        typeText(editor.view.canvas, QStringLiteral(" Typed"));
        QVERIFY(editor.vm.isModified());
    }
    const QString saved = m_dir.filePath(QStringLiteral("unreferenced-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    const QList<QByteArray> written =
        BxUntouchedBlocksCensus::childElements(after.value(QStringLiteral("word/document.xml")), "w:body");
    const QByteArray saying = written.join("\n");
    QVERIFY2(written.size() == 2, saying.constData());
    QVERIFY2(!saying.contains("Referred") && !saying.contains("Title") && !saying.contains(QString(20, QChar(0x2550)).toUtf8()),
             saying.constData());
    if (keys == u"delete") {
        QCOMPARE(written.at(0), first);
        QVERIFY2(!written.at(1).contains("<w:t") && written.at(1).contains("<w:jc w:val=\"center\"/>"), saying.constData());
    } else if (keys == u"type") {
        QCOMPARE(written.at(1), last);
    } else {
        QCOMPARE(written, QList<QByteArray>({first, last}));
    }
    const QByteArray notesWritten = after.value(QStringLiteral("word/%1.xml").arg(kind));
    const QList<QByteArray> read = BxUntouchedBlocksCensus::childElements(notesPart, "w:" + notesName);
    if (keys != u"note") {
        QCOMPARE(notesWritten, notesPart);
    } else {
        // The note typed into holds the words, and the one referred to by
        // nothing stands after it as read.
        const QList<QByteArray> kept = BxUntouchedBlocksCensus::childElements(notesWritten, "w:" + notesName);
        QVERIFY2(kept.size() == 4, notesWritten.constData());
        QVERIFY2(kept.at(2).contains("Referred to. Typed"), kept.at(2).constData());
        QCOMPARE(kept.at(3), read.at(3));
    }
    QCOMPARE(after.value(QStringLiteral("word/styles.xml")), wordStyles());
}

// Rejected one change at a time, as the review pane rejects them, a word
// made bold in a file that tracks its changes leaves the paragraph as the
// file wrote it, as rejecting them all does.
void TestDocxEditedSave::trackedBoldRejectedChangeByChangeIsAsRead()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(bool, whole);
    Editor editor(settingsFixture(paragraph, true));
    QVERIFY(boldTrackedWords(editor, whole));
    const qsizetype changes = editor.vm.trackedChanges().size();
    QVERIFY(changes > 0);
    for (qsizetype i = 0; i < changes && !editor.vm.trackedChanges().isEmpty(); ++i)
        editor.vm.rejectChange(0);
    QVERIFY(editor.vm.trackedChanges().isEmpty());
    QCOMPARE(savedSecondBlock(editor, QStringLiteral("tracked-bold-one")), paragraph);
}

bool TestDocxEditedSave::boldTrackedWords(Editor &editor, bool whole)
{
    if (!editor.opened || !editor.view.canvas->canvasGoToModelBlock(0, 1))
        return false;
    if (whole)
        pressKey(editor.view.canvas, Qt::Key_End, Qt::ShiftModifier);
    else
        pressKey(editor.view.canvas, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    editor.vm.toggleBold();
    return editor.vm.isModified();
}

QByteArray TestDocxEditedSave::savedSecondBlock(Editor &editor, const QString &name)
{
    const QString saved = m_dir.filePath(QStringLiteral("%1-%2.docx").arg(name).arg(++m_fixtures));
    QFile::remove(saved);
    if (!editor.saveAs(saved))
        return QByteArray("(not saved)");
    return BxUntouchedBlocksCensus::childElements(unpack(saved).value(QStringLiteral("word/document.xml")), "w:body")
        .value(1);
}

// A paragraph the user makes at the end of the one before a paragraph that
// holds only a drawing, or by splitting that one, is written where it was
// made, before the drawing's paragraph, which stays as read; undone, the
// body is as read again.
void TestDocxEditedSave::paragraphPutInBeforeADrawingStaysBeforeIt_data()
{
    QTest::addColumn<QByteArray>("runs");
    QTest::addColumn<int>("splitAt"); // -1: at the end of "Before."
    const QByteArray vmlPicture("<w:r><w:pict><v:rect id=\"shape_0\" stroked=\"f\" style=\"position:absolute;"
                                "margin-left:164.15pt;margin-top:19.8pt;width:126.25pt;height:187.35pt\">"
                                "<v:imagedata r:id=\"rId9\"/></v:rect></w:pict></w:r>");
    QTest::newRow("VML picture set on the page") << vmlPicture << -1;
    QTest::newRow("VML picture, paragraph split") << vmlPicture << 3;
    QTest::newRow("picture set on the page") << kAnchoredPicture << -1;
    QTest::newRow("picture, paragraph split") << kAnchoredPicture << 3;
    QTest::newRow("rectangle") << kRectangle << -1;
}

void TestDocxEditedSave::paragraphPutInBeforeADrawingStaysBeforeIt()
{
    QFETCH(QByteArray, runs);
    QFETCH(int, splitAt);
    const QByteArray drawing = "<w:p>" + runs + "</w:p>";
    const QString source = wordFixture(p("Before.") + drawing + p("After."),
                                       {{QStringLiteral("word/media/image1.png"), pngBytes(Qt::red)}},
                                       {rel("rId9", "image", "media/image1.png")});
    const QString document = QStringLiteral("word/document.xml");
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    if (splitAt < 0) {
        pressKey(editor.view.canvas, Qt::Key_End);
    } else {
        for (int i = 0; i < splitAt; ++i)
            pressKey(editor.view.canvas, Qt::Key_Right);
    }
    pressKey(editor.view.canvas, Qt::Key_Return);
    if (splitAt < 0)
        typeText(editor.view.canvas, QStringLiteral("Typed"));
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
    const QString saved = m_dir.filePath(QStringLiteral("before-drawing-%1.docx").arg(tag));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QByteArray body = unpack(saved).value(document);
    const QList<QByteArray> order = splitAt < 0
        ? QList<QByteArray>{"<w:t>Before.</w:t>", ">Typed</w:t>", drawing, "<w:t>After.</w:t>"}
        : QList<QByteArray>{">Bef</w:t>", ">ore.</w:t>", drawing, "<w:t>After.</w:t>"};
    qsizetype at = -1;
    for (const QByteArray &piece : order) {
        const qsizetype found = body.indexOf(piece);
        QVERIFY2(found > at, qPrintable(QStringLiteral("%1 out of place in %2")
                                             .arg(QString::fromUtf8(piece), QString::fromUtf8(body))));
        at = found;
    }

    // Undone, nothing is left of the edit.
    for (int i = 0; i < 20 && editor.vm.canUndo(); ++i)
        editor.vm.undo();
    const QString undone = m_dir.filePath(QStringLiteral("before-drawing-undone-%1.docx").arg(tag));
    QFile::remove(undone);
    QVERIFY(editor.saveAs(undone));
    QCOMPARE(unpack(undone).value(document), unpack(source).value(document));
}

// Words typed into a footer that holds nothing but a frame, as LibreOffice
// writes a page number in a frame, are saved in the look the file gives
// words and paragraphs that state none (its default style's size, colour,
// widow rule and spacing between scripts), stating none of their own; the
// frame's paragraph stays as read.
void TestDocxEditedSave::wordsTypedBesideAFooterFrameTakeTheFilesLook_data()
{
    QTest::addColumn<QByteArray>("mark"); // the run properties of the frame's paragraph
    QTest::newRow("paragraph of no stated size") << QByteArray();
    QTest::newRow("paragraph of 1 pt, as LibreOffice writes it")
        << QByteArray("<w:rPr><w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/></w:rPr>");
}

void TestDocxEditedSave::wordsTypedBesideAFooterFrameTakeTheFilesLook()
{
    QFETCH(QByteArray, mark);
    // Document defaults of 12 pt (w:sz 24).
    QByteArray styles = wordStyles();
    styles.replace("<w:sz w:val=\"20\"/></w:rPr></w:rPrDefault>", "<w:sz w:val=\"24\"/></w:rPr></w:rPrDefault>");
    // A default style of its own look, as LibreOffice writes it.
    styles.replace("<w:name w:val=\"Normal\"/></w:style>",
                   "<w:name w:val=\"Normal\"/><w:pPr><w:widowControl w:val=\"false\"/><w:jc w:val=\"left\"/></w:pPr>"
                   "<w:rPr><w:color w:val=\"00000A\"/></w:rPr></w:style>");
    const QByteArray frame = "<w:p><w:pPr>" + mark + "</w:pPr><w:r>" + mark + "</w:r>" + kVmlFrame + "</w:p>";
    const QString source = wordFixture(
        p("Body.") + "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId8\"/>"
                     "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>",
        {{QStringLiteral("word/styles.xml"), styles}, {QStringLiteral("word/footer1.xml"), part("ftr", frame)}},
        {rel("rId8", "footer", "footer1.xml")}, {"/word/footer1.xml|" + wml("footer")});
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.view.canvas->canvasEditHeaderFooter(false, 0, 0, false));
    typeText(editor.view.canvas, QStringLiteral("Typed"));
    QCOMPARE(editor.vm.currentFontSize(), 12.0);
    QVERIFY(editor.view.canvas->canvasEndHeaderFooterEdit());
    const QString saved = m_dir.filePath(QStringLiteral("footer-frame-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QByteArray footer = unpack(saved).value(QStringLiteral("word/footer1.xml"));
    const QList<QByteArray> written = BxUntouchedBlocksCensus::childElements(footer, "w:ftr");
    QVERIFY2(!written.isEmpty() && written.first() == frame, footer.constData());
    const QList<StatedRun> runs = statedRunsOf(footer);
    const auto typed = std::find_if(runs.cbegin(), runs.cend(), [](const StatedRun &run) { return run.text == u"Typed"; });
    QVERIFY2(typed != runs.cend(), footer.constData());
    QVERIFY2(!typed->elements.contains(QStringLiteral("sz")), footer.constData());
    QVERIFY2(!typed->elements.contains(QStringLiteral("color")), footer.constData());
    QCOMPARE(written.size(), 2);
    QXmlStreamReader paragraph(written.last());
    QStringList stated;
    // What the paragraph's properties state besides its style and its mark's look.
    int depth = 0;
    bool inProperties = false;
    while (!paragraph.atEnd()) {
        paragraph.readNext();
        if (paragraph.isStartElement()) {
            ++depth;
            if (depth == 2)
                inProperties = paragraph.name() == u"pPr";
            else if (depth == 3 && inProperties && paragraph.name() != u"rPr" && paragraph.name() != u"pStyle")
                stated << paragraph.name().toString();
        } else if (paragraph.isEndElement()) {
            --depth;
        }
    }
    QVERIFY2(stated.isEmpty(), qPrintable(stated.join(u' ') + QLatin1String(": ") + QString::fromUtf8(footer)));
}

// A bookmark whose words the user deletes, all of them, stays where they
// stood, as a point: between the blocks beside a paragraph deleted whole,
// which stay as read, or among the words of the paragraph they were
// deleted from.
void TestDocxEditedSave::bookmarkOnDeletedWordsStaysAsAPoint_data()
{
    QTest::addColumn<QByteArray>("body");     // the paragraph deleted or typed into is the second
    QTest::addColumn<bool>("whole");          // the paragraph deleted, or its words "Goes " alone
    QTest::addColumn<QByteArrayList>("saved"); // the body's blocks saved

    const QByteArray start = "<w:bookmarkStart w:id=\"0\" w:name=\"Mark\"/>";
    const QByteArray end = "<w:bookmarkEnd w:id=\"0\"/>";
    const QByteArray first = p("First.");
    const QByteArray last = p("Last words.");
    const QByteArray after = p("After.");
    const QByteArray section = "<w:sectPr/>";
    QTest::newRow("begun between blocks before the paragraph, ended after it")
        << first + start + p("Goes.") + end + last + after + section << true
        << QByteArrayList{first, start, end, last, after, section};
    QTest::newRow("around the paragraph's words")
        << first + "<w:p>" + start + "<w:r><w:t>Goes.</w:t></w:r>" + end + "</w:p>" + last + after + section
        << true << QByteArrayList{first, start, end, last, after, section};
    QTest::newRow("a point among the paragraph's words")
        << first + "<w:p><w:r><w:t xml:space=\"preserve\">Goes </w:t></w:r>" + start + end
               + "<w:r><w:t>too.</w:t></w:r></w:p>" + last + after + section
        << true << QByteArrayList{first, start, end, last, after, section};
    const QByteArray marked = "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Next\"/><w:r><w:t>Last words.</w:t></w:r>"
                              "<w:bookmarkEnd w:id=\"1\"/></w:p>";
    QTest::newRow("around the paragraph's words, the next one's words marked too")
        << first + "<w:p>" + start + "<w:r><w:t>Goes.</w:t></w:r>" + end + "</w:p>" + marked + after + section
        << true << QByteArrayList{first, start, end, marked, after, section};
    QTest::newRow("around words deleted from their paragraph")
        << first + "<w:p>" + start + "<w:r><w:t xml:space=\"preserve\">Goes </w:t></w:r>" + end
               + "<w:r><w:t>stays.</w:t></w:r></w:p>" + last + section
        << false
        << QByteArrayList{first, "<w:p>" + start + end + "<w:r><w:t>stays.</w:t></w:r></w:p>", last, section};
    // The block after the paragraph deleted is a table, which stays as read.
    const QByteArray table = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
                             "<w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"4000\" "
                             "w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>Cell.</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    QTest::newRow("begun between blocks before the paragraph, a table after it")
        << first + start + p("Goes.") + end + table + after + section << true
        << QByteArrayList{first, start, end, table, after, section};
    QTest::newRow("around the paragraph's words, a table after it")
        << first + "<w:p>" + start + "<w:r><w:t>Goes.</w:t></w:r>" + end + "</w:p>" + table + after + section
        << true << QByteArrayList{first, start, end, table, after, section};
    // The paragraph after the one deleted begins with a point of its own.
    const QByteArray goBack = "<w:p><w:pPr><w:rPr><w:rFonts w:hint=\"eastAsia\"/></w:rPr></w:pPr>"
                              "<w:bookmarkStart w:id=\"1\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"1\"/></w:p>";
    QTest::newRow("around the paragraph's words, the next one empty but for a point")
        << first + "<w:p>" + start + "<w:r><w:t>Goes.</w:t></w:r>" + end + "</w:p>" + goBack + after + section
        << true << QByteArrayList{first, start, end, goBack, after, section};
    const QByteArray pointFirst = "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"Here\"/><w:bookmarkEnd w:id=\"1\"/>"
                                  "<w:r><w:t>Last words.</w:t></w:r></w:p>";
    QTest::newRow("around the paragraph's words, the next one's words after a point")
        << first + "<w:p>" + start + "<w:r><w:t>Goes.</w:t></w:r>" + end + "</w:p>" + pointFirst + after + section
        << true << QByteArrayList{first, start, end, pointFirst, after, section};
    // A bookmark begun before the paragraph deleted that goes on past it
    // keeps its end where it stood.
    const QByteArray endsIn = "<w:p><w:r><w:t>More.</w:t></w:r>" + end + "</w:p>";
    QTest::newRow("begun between blocks before the paragraph, ended in a later one")
        << first + start + p("Goes.") + last + endsIn + section << true
        << QByteArrayList{first, start, last, endsIn, section};
    QTest::newRow("begun between blocks before the paragraph, ended after the table after it")
        << first + start + p("Goes.") + table + end + after + section << true
        << QByteArrayList{first, start, table, end, after, section};
}

void TestDocxEditedSave::bookmarkOnDeletedWordsStaysAsAPoint()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, whole);
    QFETCH(QByteArrayList, saved);
    const QString source = wordFixture(body);
    Editor editor(source);
    QVERIFY(editor.opened);
    if (whole) {
        QVERIFY(deleteParagraph(editor, 1));
    } else {
        // "Goes " selected from the paragraph's start, as Ctrl+Shift+Right
        // selects a word and its space.
        QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 1));
        pressKey(editor.view.canvas, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        pressKey(editor.view.canvas, Qt::Key_Delete);
        QVERIFY(editor.vm.isModified());
    }
    const QString path = m_dir.filePath(QStringLiteral("bookmark-point-%1.docx").arg(++m_fixtures));
    QFile::remove(path);
    QVERIFY(editor.saveAs(path));
    const QByteArray written = unpack(path).value(QStringLiteral("word/document.xml"));
    QList<QByteArray> blocks = BxUntouchedBlocksCensus::childElements(written, "w:body");
    // The section's properties as the save states them.
    if (!blocks.isEmpty() && blocks.last().startsWith("<w:sectPr"))
        blocks.last() = "<w:sectPr/>";
    QCOMPARE(QByteArrayList(blocks), saved);
}

// The words of a main part's body, each paragraph on a line of its own,
// with "[name]" where a bookmark begins and "[/name]" where it ends.
static QString markedWords(const QByteArray &xml)
{
    QStringList lines;
    QString line;
    QHash<QString, QString> names; // id to name
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"p") {
            lines << line;
            line.clear();
        }
        if (!reader.isStartElement())
            continue;
        const QString id = reader.attributes().value(QString::fromLatin1(kW), QStringLiteral("id")).toString();
        if (reader.name() == u"bookmarkStart") {
            const QString name = reader.attributes().value(QString::fromLatin1(kW), QStringLiteral("name")).toString();
            names.insert(id, name);
            line += QLatin1Char('[') + name + QLatin1Char(']');
        } else if (reader.name() == u"bookmarkEnd") {
            line += QStringLiteral("[/") + names.value(id, QStringLiteral("?")) + QLatin1Char(']');
        } else if (reader.name() == u"t") {
            line += reader.readElementText();
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Words typed or pasted over a selection take with them no bookmark the
// selection held alone: such a bookmark, a range on the words replaced or
// a point among them or at their edge, stays as a point where they began,
// before the new words; one the new words go on in holds them. The
// paragraphs beside stay as read.
void TestDocxEditedSave::bookmarkOnWordsTypedOverStaysAsAPoint_data()
{
    QTest::addColumn<QByteArray>("marked"); // the second paragraph of the body
    QTest::addColumn<int>("from");          // the selection in it, by characters
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("how");       // "typed" or "pasted" (as rich text)
    QTest::addColumn<QString>("expected");  // its words and bookmarks saved, as markedWords gives them

    const auto run = [](const char *words) {
        return QByteArray("<w:r><w:t xml:space=\"preserve\">") + words + "</w:t></w:r>";
    };
    const QByteArray start = "<w:bookmarkStart w:id=\"0\" w:name=\"Mark\"/>";
    const QByteArray end = "<w:bookmarkEnd w:id=\"0\"/>";
    const QByteArray range = "<w:p>" + run("Keep ") + start + run("Goes") + end + run(" stays.") + "</w:p>";
    const QByteArray point = "<w:p>" + run("One ") + start + end + run("two three.") + "</w:p>";
    for (const char *how : {"typed", "pasted"}) {
        const QString h = QString::fromLatin1(how);
        // The new words go on in the bookmark of the character before the
        // caret, as words typed at a word's end do.
        QTest::addRow("%s over the marked word", how)
            << range << 5 << 4 << h << QStringLiteral("Keep [Mark]New[/Mark] stays.");
        QTest::addRow("%s over the marked word and the space after it", how)
            << range << 5 << 5 << h << QStringLiteral("Keep [Mark][/Mark]Newstays.");
        QTest::addRow("%s over the words around a marked word", how)
            << range << 2 << 10 << h << QStringLiteral("Ke[Mark][/Mark]Neways.");
        QTest::addRow("%s over words a point stands among", how)
            << point << 2 << 5 << h << QStringLiteral("On[Mark][/Mark]New three.");
        QTest::addRow("%s over words a point stands before", how)
            << point << 4 << 3 << h << QStringLiteral("One [Mark][/Mark]New three.");
        QTest::addRow("%s over a whole paragraph holding a point", how)
            << point << 0 << 14 << h << QStringLiteral("[Mark][/Mark]New");
    }
}

void TestDocxEditedSave::bookmarkOnWordsTypedOverStaysAsAPoint()
{
    QFETCH(QByteArray, marked);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, how);
    QFETCH(QString, expected);
    const QByteArray first = p("First.");
    const QByteArray last = p("Last words.");
    const QString source = wordFixture(first + marked + last);
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 1));
    for (int i = 0; i < from; ++i)
        pressKey(editor.view.canvas, Qt::Key_Right);
    for (int i = 0; i < length; ++i)
        pressKey(editor.view.canvas, Qt::Key_Right, Qt::ShiftModifier);
    if (how == u"typed") {
        typeText(editor.view.canvas, QStringLiteral("New"));
    } else {
        auto *mime = new QMimeData;
        mime->setHtml(QStringLiteral("<html><body>New</body></html>"));
        mime->setText(QStringLiteral("New"));
        QGuiApplication::clipboard()->setMimeData(mime);
        pressKey(editor.view.canvas, Qt::Key_V, Qt::ControlModifier);
    }
    QVERIFY(editor.vm.isModified());
    const QString path = m_dir.filePath(QStringLiteral("typed-over-%1.docx").arg(++m_fixtures));
    QFile::remove(path);
    QVERIFY(editor.saveAs(path));
    const QByteArray written = unpack(path).value(QStringLiteral("word/document.xml"));
    QCOMPARE(markedWords(written), QStringLiteral("First.\n") + expected + QStringLiteral("\nLast words."));
    const QList<QByteArray> blocks = BxUntouchedBlocksCensus::childElements(written, "w:body");
    QVERIFY2(blocks.size() >= 3, written.constData());
    QCOMPARE(blocks.at(0), first);
    QCOMPARE(blocks.at(2), last);
}

// Bookmarks that end a paragraph of a table cell, after its last run (a
// point, or the end of a range), stay at that paragraph's end through an
// edit elsewhere, in another cell or in that paragraph, and every cell the
// user did not type into keeps its bytes.
void TestDocxEditedSave::bookmarksAtACellParagraphsEndStayThere_data()
{
    QTest::addColumn<QByteArray>("marked"); // the paragraphs of the table's first cell
    QTest::addColumn<QString>("edit");      // "before the table", "other cell" or "marked paragraph"

    const auto point = [](const char *id, const char *name) {
        return QByteArray("<w:bookmarkStart w:id=\"") + id + "\" w:name=\"" + name + "\"/><w:bookmarkEnd w:id=\"" + id
               + "\"/>";
    };
    const QByteArray words = "<w:r><w:t>Cell one.</w:t></w:r>";
    const QList<std::pair<const char *, QByteArray>> marks = {
        {"a point after the last run", "<w:p>" + words + point("0", "Here") + "</w:p>"},
        {"two points after the last run", "<w:p>" + words + point("0", "Here") + point("1", "_GoBack") + "</w:p>"},
        {"a range ending after the last run",
         "<w:p><w:r><w:t xml:space=\"preserve\">Cell </w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"Span\"/>"
         "<w:r><w:t>one.</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>"},
        {"a point ending the first of two paragraphs", "<w:p>" + words + point("0", "Here") + "</w:p>" + p("Line two.")},
        {"a range ending after the last run of the next paragraph",
         "<w:p><w:r><w:t xml:space=\"preserve\">Cell </w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"Span\"/>"
         "<w:r><w:t>one.</w:t></w:r></w:p><w:p><w:r><w:t>Line two.</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>"},
        {"a range begun after the last run, ending in the next paragraph",
         "<w:p>" + words + "<w:bookmarkStart w:id=\"0\" w:name=\"Span\"/></w:p><w:p><w:r><w:t>Line two.</w:t></w:r>"
         "<w:bookmarkEnd w:id=\"0\"/></w:p>"},
        {"a point in an empty paragraph before another", "<w:p>" + point("0", "Here") + "</w:p>" + p("Line two.")},
        {"two points in the cell's only paragraph, empty", "<w:p>" + point("0", "Here") + point("1", "_GoBack") + "</w:p>"},
    };
    for (const auto &[name, marked] : marks) {
        for (const char *edit : {"before the table", "other cell", "marked paragraph"}) {
            // Words typed where no words stood go either side of a point.
            if (!marked.contains("Cell") && QByteArrayView(edit) == "marked paragraph")
                continue;
            QTest::addRow("%s, typed %s", name, edit) << marked << QString::fromLatin1(edit);
        }
    }
}

void TestDocxEditedSave::bookmarksAtACellParagraphsEndStayThere()
{
    QFETCH(QByteArray, marked);
    QFETCH(QString, edit);
    const QByteArray cellProperties = "<w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>";
    const QByteArray table = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
                             "<w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:tc>"
                             + cellProperties + marked + "</w:tc><w:tc>" + cellProperties + p("Other cell.")
                             + "</w:tc></w:tr></w:tbl>";
    const QString source = wordFixture(p("Before.") + table + p("After."));
    const QByteArray read = unpack(source).value(QStringLiteral("word/document.xml"));
    Editor editor(source);
    QVERIFY(editor.opened);
    QStringList expected = markedWords(read).split(QLatin1Char('\n'));
    if (edit == u"before the table") {
        QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 0));
        expected[0].prepend(QStringLiteral("Typed "));
    } else {
        QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 1));
        if (edit == u"other cell") {
            // Past the first cell's last paragraph, into the second.
            pressKey(editor.view.canvas, Qt::Key_End);
            if (marked.contains("Line two."))
                pressKey(editor.view.canvas, Qt::Key_Down);
            pressKey(editor.view.canvas, Qt::Key_End);
            pressKey(editor.view.canvas, Qt::Key_Right);
        }
        const qsizetype line = expected.indexOf(QRegularExpression(edit == u"other cell" ? QStringLiteral("Other.*")
                                                                                         : QStringLiteral("Cell.*")));
        QVERIFY2(line > 0, qPrintable(expected.join(u'|')));
        expected[line].prepend(QStringLiteral("Typed "));
    }
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    QVERIFY(editor.vm.isModified());
    const QString path = m_dir.filePath(QStringLiteral("cell-marks-%1.docx").arg(++m_fixtures));
    QFile::remove(path);
    QVERIFY(editor.saveAs(path));
    const QByteArray written = unpack(path).value(QStringLiteral("word/document.xml"));
    QCOMPARE(markedWords(written), expected.join(QLatin1Char('\n')));
    const QList<QByteArray> body = BxUntouchedBlocksCensus::childElements(written, "w:body");
    QVERIFY2(body.size() >= 3, written.constData());
    if (edit == u"before the table") {
        QCOMPARE(body.at(1), table);
    } else {
        // The cell the user did not type into is as read.
        const QList<QByteArray> cells = BxUntouchedBlocksCensus::childElements(body.at(1), "w:tr");
        const QList<QByteArray> readCells = BxUntouchedBlocksCensus::childElements(table, "w:tr");
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(edit == u"other cell" ? 0 : 1), readCells.at(edit == u"other cell" ? 0 : 1));
    }
    QCOMPARE(body.at(2), p("After."));
}

// The body's first paragraph deleted: the one after it, first now, is
// written as read, as is every block after it; a bookmark on the words
// deleted stays before it as a point.
void TestDocxEditedSave::firstParagraphDeletedLeavesTheNextAsRead_data()
{
    QTest::addColumn<QByteArray>("body");      // the paragraph deleted is the first
    QTest::addColumn<QByteArrayList>("saved"); // the body's blocks saved

    const QByteArray start = "<w:bookmarkStart w:id=\"0\" w:name=\"Mark\"/>";
    const QByteArray end = "<w:bookmarkEnd w:id=\"0\"/>";
    const QByteArray next = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>Next words.</w:t></w:r></w:p>";
    const QByteArray after = p("After.");
    const QByteArray section = "<w:sectPr/>";
    const QByteArray goBack = "<w:p><w:pPr><w:rPr><w:rFonts w:hint=\"eastAsia\"/></w:rPr></w:pPr>"
                              "<w:bookmarkStart w:id=\"1\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"1\"/></w:p>";
    QTest::newRow("words after it") << p("Goes.") + next + after + section
                                    << QByteArrayList{next, after, section};
    QTest::newRow("a paragraph empty but for a point of its own after it")
        << p("Goes.") + goBack + after + section << QByteArrayList{goBack, after, section};
    QTest::newRow("its words marked, a paragraph empty but for a point of its own after it")
        << "<w:p>" + start + "<w:r><w:t>Goes.</w:t></w:r>" + end + "</w:p>" + goBack + after + section
        << QByteArrayList{start, end, goBack, after, section};
}

void TestDocxEditedSave::firstParagraphDeletedLeavesTheNextAsRead()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArrayList, saved);
    const QString source = wordFixture(body);
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(deleteParagraph(editor, 0));
    const QString path = m_dir.filePath(QStringLiteral("first-deleted-%1.docx").arg(++m_fixtures));
    QFile::remove(path);
    QVERIFY(editor.saveAs(path));
    QList<QByteArray> blocks =
        BxUntouchedBlocksCensus::childElements(unpack(path).value(QStringLiteral("word/document.xml")), "w:body");
    // The section's properties as the save states them.
    if (!blocks.isEmpty() && blocks.last().startsWith("<w:sectPr"))
        blocks.last() = "<w:sectPr/>";
    QCOMPARE(QByteArrayList(blocks), saved);
}

// A list item given a heading's style stays in its list at its level, and
// the file's numbering definitions stand as read: the style brings no
// numbering of its own.
void TestDocxEditedSave::listItemRestyledKeepsItsList_data()
{
    QTest::addColumn<QByteArray>("kind"); // the list's number format
    QTest::newRow("bulleted") << QByteArray("bullet");
    QTest::newRow("numbered") << QByteArray("decimal");
}

void TestDocxEditedSave::listItemRestyledKeepsItsList()
{
    QFETCH(QByteArray, kind);
    const auto level = [&](int n) {
        const QByteArray text = kind == "bullet" ? QByteArray("\xe2\x80\xa2") : "%" + QByteArray::number(n + 1) + ".";
        return "<w:lvl w:ilvl=\"" + QByteArray::number(n) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" + kind
               + "\"/><w:lvlText w:val=\"" + text + "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\""
               + QByteArray::number(720 * (n + 1)) + "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
    };
    const QByteArray numbering = part("numbering", "<w:abstractNum w:abstractNumId=\"3\">" + level(0) + level(1)
                                                       + "</w:abstractNum><w:num w:numId=\"7\"><w:abstractNumId w:val=\"3\"/></w:num>");
    const auto item = [](int n) {
        return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray::number(n)
               + "\"/><w:numId w:val=\"7\"/></w:numPr></w:pPr><w:r><w:t>Item " + QByteArray::number(n)
               + "</w:t></w:r></w:p>";
    };
    const QString source = wordFixture(p("First.") + item(0) + item(1) + p("Last.") + "<w:sectPr/>",
                                       {{QStringLiteral("word/numbering.xml"), numbering}},
                                       {rel("rId2", "numbering", "numbering.xml")},
                                       {"/word/numbering.xml|" + wml("numbering")});
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 2));
    editor.vm.applyStyle(QStringLiteral("Heading 1"));
    const QString path = m_dir.filePath(QStringLiteral("restyled-item-%1.docx").arg(++m_fixtures));
    QFile::remove(path);
    QVERIFY(editor.saveAs(path));
    const Parts after = unpack(path);
    QCOMPARE(after.value(QStringLiteral("word/numbering.xml")), numbering);
    const QList<QByteArray> blocks =
        BxUntouchedBlocksCensus::childElements(after.value(QStringLiteral("word/document.xml")), "w:body");
    QVERIFY(blocks.size() > 2);
    const QByteArray restyled = QByteArray(blocks.at(2)).simplified().replace("> <", "><");
    QVERIFY2(restyled.contains("<w:pStyle w:val=\"Heading1\"/>"), restyled.constData());
    QVERIFY2(restyled.contains("<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"7\"/></w:numPr>"), restyled.constData());
}


// A comment begun in one paragraph and ended in the next, which the user
// deletes: the comment now ends where the deleted words were, before the
// words of the paragraph after. Its reference mark must stand in a run, and
// a run in a paragraph (a range's end may stand between blocks, a run may
// not), so the paragraph after holds both at the start of its words; it is
// otherwise its bytes as read, and so is the paragraph the comment begins in.
void TestDocxEditedSave::commentEndedInADeletedParagraphEndsBeforeTheNext_data()
{
    QTest::addColumn<QByteArray>("next");     // the paragraph after the one deleted
    QTest::addColumn<QByteArray>("expected"); // and as saved

    // In bytes of their own (a space before the end of an empty tag, an
    // attribute in single quotes), which a save writing the paragraph anew
    // does not give back.
    const QByteArray marks = "<w:commentRangeEnd w:id=\"1\"/><w:r><w:commentReference w:id=\"1\"/></w:r>";
    const QByteArray properties = "<w:pPr><w:jc w:val=\"center\" /></w:pPr>";
    const QByteArray words = "<w:r><w:t xml:space='preserve'>One more.</w:t></w:r>";
    QTest::newRow("with properties") << "<w:p>" + properties + words + "</w:p>"
                                     << "<w:p>" + properties + marks + words + "</w:p>";
    QTest::newRow("without properties") << "<w:p w:rsidR=\"00A1B2C3\">" + words + "</w:p>"
                                        << "<w:p w:rsidR=\"00A1B2C3\">" + marks + words + "</w:p>";
    QTest::newRow("with empty properties") << "<w:p><w:pPr/>" + words + "</w:p>"
                                           << "<w:p><w:pPr/>" + marks + words + "</w:p>";
    // As pandoc writes them: the next paragraph holds a comment of its own.
    const QByteArray own = "<w:r><w:t xml:space=\"preserve\">One </w:t></w:r><w:commentRangeStart w:id=\"2\" />"
                           "<w:r><w:t>more</w:t></w:r><w:commentRangeEnd w:id=\"2\" /><w:r><w:rPr><w:rStyle "
                           "w:val=\"CommentReference\" /></w:rPr><w:commentReference w:id=\"2\" /></w:r>"
                           "<w:r><w:t>.</w:t></w:r>";
    QTest::newRow("holding a comment of its own") << "<w:p>" + properties + own + "</w:p>"
                                                  << "<w:p>" + properties + marks + own + "</w:p>";
}

void TestDocxEditedSave::commentEndedInADeletedParagraphEndsBeforeTheNext()
{
    QFETCH(QByteArray, next);
    QFETCH(QByteArray, expected);
    const QByteArray comments =
        part("comments", "<w:comment w:id=\"1\" w:author=\"A\"><w:p><w:r><w:t>Across.</w:t></w:r></w:p></w:comment>"
                             + QByteArray(next.contains("commentReference") ? "<w:comment w:id=\"2\" w:author=\"B\"><w:p>"
                                                                              "<w:r><w:t>Own.</w:t></w:r></w:p></w:comment>"
                                                                            : ""));
    QByteArray styles = wordStyles();
    styles.replace("</w:styles>", "<w:style w:type=\"character\" w:styleId=\"CommentReference\"><w:name "
                                  "w:val=\"annotation reference\"/><w:rPr><w:sz w:val=\"16\"/></w:rPr></w:style>"
                                  "</w:styles>");
    const QByteArray begins = "<w:p><w:r><w:t xml:space=\"preserve\">This is </w:t></w:r>"
                              "<w:commentRangeStart w:id=\"1\"/><w:r><w:t>a new paragraph.</w:t></w:r></w:p>";
    const QByteArray ends = "<w:p><w:r><w:t>And so</w:t></w:r><w:commentRangeEnd w:id=\"1\"/><w:r><w:rPr>"
                            "<w:rStyle w:val=\"CommentReference\"/></w:rPr><w:commentReference w:id=\"1\"/></w:r>"
                            "<w:r><w:t xml:space=\"preserve\"> is this.</w:t></w:r></w:p>";
    const QString source = wordFixture(p("First.") + begins + ends + next + p("Last."),
                                       {{QStringLiteral("word/styles.xml"), styles},
                                        {QStringLiteral("word/comments.xml"), comments}},
                                       {rel("rId5", "comments", "comments.xml")},
                                       {"/word/comments.xml|" + wml("comments")});
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(deleteParagraph(editor, 2));
    const QString saved = m_dir.filePath(QStringLiteral("comment-end-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const Parts after = unpack(saved);
    QList<QByteArray> blocks =
        BxUntouchedBlocksCensus::childElements(after.value(QStringLiteral("word/document.xml")), "w:body");
    if (!blocks.isEmpty() && blocks.last().startsWith("<w:sectPr"))
        blocks.removeLast();
    QCOMPARE(QByteArrayList(blocks), (QByteArrayList{p("First."), begins, expected, p("Last.")}));
    // Read again, every comment is there.
    const std::optional<BxDocument> reread = readDocx(saved);
    QVERIFY(reread && reread->commentManager());
    QCOMPARE(reread->commentManager()->commentCount(), next.contains("commentReference") ? 2 : 1);
}

// A bookmark on the words of a paragraph the user deletes stays as a point
// where they were, before the next paragraph's words, when that paragraph
// is written anew (typed into) too: whatever words the two share, the next
// paragraph's are none of the bookmark's.
void TestDocxEditedSave::bookmarkOfADeletedParagraphTakesNoWordsOfTheNext_data()
{
    QTest::addColumn<QByteArray>("marked"); // the words of the paragraph deleted, all in the bookmark
    QTest::addColumn<QByteArray>("next");   // the next paragraph's words

    QTest::newRow("the next begins with the marked words") << QByteArray("Title") << QByteArray("Title2");
    QTest::newRow("the next holds the marked words alone") << QByteArray("Title") << QByteArray("Title");
    QTest::newRow("the next holds the marked words later") << QByteArray("Title") << QByteArray("A Title");
    QTest::newRow("the next shares no words with them") << QByteArray("Title") << QByteArray("Other");
}

void TestDocxEditedSave::bookmarkOfADeletedParagraphTakesNoWordsOfTheNext()
{
    QFETCH(QByteArray, marked);
    QFETCH(QByteArray, next);
    const QByteArray deleted = "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Mark\"/><w:r><w:t>" + marked
                               + "</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>";
    const QString source = wordFixture(p("First.") + deleted + p(next) + p("Last."));
    Editor editor(source);
    QVERIFY(editor.opened);
    QVERIFY(deleteParagraph(editor, 1));
    QVERIFY(editor.view.canvas->canvasGoToModelBlock(0, 1));
    pressKey(editor.view.canvas, Qt::Key_End);
    typeText(editor.view.canvas, QStringLiteral("!"));
    const QString saved = m_dir.filePath(QStringLiteral("bookmark-next-%1.docx").arg(++m_fixtures));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    QCOMPARE(markedWords(unpack(saved).value(QStringLiteral("word/document.xml"))),
             QStringLiteral("First.\n[Mark][/Mark]%1!\nLast.").arg(QString::fromUtf8(next)));
}

QTEST_MAIN(TestDocxEditedSave)

#include "tst_docxeditedsave.moc"
