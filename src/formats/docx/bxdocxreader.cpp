/*
 * Turns a Word package, zipped or unpacked into a folder, into a BxDocument. Both entry points end
 * in one parse, which reads relationships, theme, fonts, styles, numbering, settings and notes
 * before the body, because the later steps draw on tables in the private object that the earlier
 * ones fill. After the body come passes that need the finished blocks: note numbers, format
 * completion, comment anchors, and at last digests of what was read, by which a save can tell
 * unchanged content. The per-document tables are emptied when a parse begins, and the source of
 * the parts is held just while it runs.
 */
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxreader_p.h"
#include "formats/docx/bxdocxsectionsource.h"
#include "formats/docx/bxdocxsourcetables.h"

#include "formats/hwp/bxfilecontent.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocumentmetadata.h"
#include "doc/bxfileformat.h"
#include "doc/bxpackedcodec.h"
#include "doc/bxsourcespan.h"
#include "doc/bxstyle.h"
#include "package/bxpackagepath.h"
#include "package/bxxmlcapture.h"
#include "package/bxvaluetext.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace brixo::Docx {

using brixo::Doc::BxComment;
using brixo::Doc::BxDocumentMetadata;
using brixo::Doc::BxStyle;

namespace {

// Both the look over the archive in open and the reuse of its result in parse compare against this
// one name, so the two must keep using the same constant.
const QString MainPart = QStringLiteral("word/document.xml");

} // namespace

// ---------------------------------------------------------------------------
// Public face

BxDocxParser::BxDocxParser()
    : d(std::make_unique<BxDocxParserPrivate>())
{
}

// Defaulted here rather than in the header, because the unique_ptr can destroy BxDocxParserPrivate
// only where that type is complete.
BxDocxParser::~BxDocxParser() = default;

// The text can also be set when a document was returned: a parse that went over its budget still
// hands back what it read and leaves the budget's message here.
QString BxDocxParser::lastError() const
{
    return d->lastError;
}

// The result is empty when the path, the archive or the parse fails. A returned document may still
// be cut short by the budget, so a caller should look at lastError as well.
std::optional<BxDocument> BxDocxParser::open(const QString &path)
{
    if (path.isEmpty()) {
        d->lastError = QStringLiteral("Empty file path");
        return std::nullopt;
    }
    if (!QFileInfo(path).isFile()) {
        d->lastError = QStringLiteral("File does not exist: %1").arg(path);
        return std::nullopt;
    }
    // The parts are read from the archive in memory, each unpacked while it
    // is read. The body is looked over while the archive is checked, when
    // its bytes are at hand anyway.
    QString zipError;
    // Stays unset when no part is named word/document.xml. The parse then scans the body for
    // itself, so unset must not be taken for false.
    std::optional<bool> documentStylesLead;
    const auto lookOver = [&documentStylesLead](const QString &name, const QByteArray &bytes) {
        if (name == MainPart)
            documentStylesLead = paragraphStylesLeadIn(QByteArrayView(bytes));
    };
    const std::unique_ptr<BxDocxPackedParts> parts = BxDocxPackedParts::read(path, &zipError, lookOver);
    if (!parts) {
        // A Word file locked by a password is no ZIP but a compound file
        // holding the encrypted package; another file under a Word name is
        // named as what it is not.
        const brixo::Hwp::BxFileContent content = brixo::Hwp::inspectFileContent(path);
        // An extraction error is reported just when the content passes for a package: its format
        // is unknown or Docx, and the look at the content alone answers Hwpx. Otherwise the reason
        // given is the password or the wrong kind of file, which tells a user more than a ZIP
        // message.
        if (content.passwordProtected)
            d->lastError = QStringLiteral("Password-protected documents cannot be opened");
        else if ((content.format != brixo::Doc::Unknown && content.format != brixo::Doc::Docx)
                 || brixo::Doc::fileFormatFromContent(path) != brixo::Doc::Hwpx)
            d->lastError = QStringLiteral("This file is not a Word document");
        else
            d->lastError = QStringLiteral("Failed to extract DOCX ZIP: %1").arg(zipError);
        return std::nullopt;
    }
    // The parse keeps a bare pointer to the parts, so they have to outlive this call, which the
    // local unique_ptr sees to.
    std::optional<BxDocument> doc = d->parse(*parts, path, documentStylesLead);
    if (doc)
        doc->setFilePath(path);
    return doc;
}

// Reads the same package from an unpacked folder. No file path is set on the document, and the
// folder's name serves the parse just for its error text.
std::optional<BxDocument> BxDocxParser::parseFromDir(const QString &dir)
{
    if (dir.isEmpty()) {
        d->lastError = QStringLiteral("Empty directory path");
        return std::nullopt;
    }
    if (!QFileInfo(dir).isDir()) {
        d->lastError = QStringLiteral("Directory does not exist: %1").arg(dir);
        return std::nullopt;
    }
    // The temporary lives until the full expression ends, thus through the whole parse. With no
    // early scan handed over, the body is scanned inside the parse.
    return d->parse(BxDocxFolderParts(dir), dir);
}

// ---------------------------------------------------------------------------
// Shared small readers

bool docxOnOff(QStringView value)
{
    // Whatever is not a stated "off" counts as on, the empty string included. An element without a
    // val attribute, such as <w:trackRevisions/>, therefore switches its setting on.
    return !(value == u"0" || value == u"false" || value == u"off");
}

bool docxOnOffStated(QStringView value)
{
    // The stricter twin of docxOnOff: an empty or unknown value is false here and true there, so
    // the two cannot be swapped where the attribute may be missing.
    return value == u"1" || value == u"true" || value == u"on";
}

double docxBorderEighths(QStringView value)
{
    // A value with a unit comes back in points and is multiplied by 8, so 1.5 points give 12. A
    // bare number is taken as eighths already, so "12" gives 12 too.
    const std::optional<double> points = brixo::Doc::universalMeasurePoints(value);
    return points ? *points * 8.0 : brixo::Doc::decimalNumber(value);
}

double docxBorderGap(QStringView value)
{
    // Unlike the border width, the gap stays in points: a bare number is taken as it stands, with
    // no factor of 8.
    return brixo::Doc::universalMeasurePoints(value).value_or(brixo::Doc::decimalNumber(value));
}

QString wAttr(const QXmlStreamReader &reader, const char *name)
{
    // A missing attribute and an empty one both give an empty string; hasWAttr tells them apart.
    return reader.attributes().value(kNsW, QLatin1StringView(name)).toString();
}

bool hasWAttr(const QXmlStreamReader &reader, const char *name)
{
    return reader.attributes().hasAttribute(kNsW, QLatin1StringView(name));
}

QString rAttr(const QXmlStreamReader &reader, const char *name)
{
    return reader.attributes().value(kNsR, QLatin1StringView(name)).toString();
}

QString attributeByLocalName(const QXmlStreamReader &reader, QStringView name)
{
    // Ignores the namespace, so the first attribute in written order wins when two prefixes carry
    // the same local name.
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        if (attribute.name() == name)
            return attribute.value().toString();
    }
    return QString();
}

bool paragraphIsEmpty(const BxParagraph &paragraph)
{
    // Stricter than a test for visible text: a single space, kept extra XML or a tracked change
    // makes the paragraph count as filled, so that dropping an "empty" paragraph loses none of
    // these.
    for (const BxRun &run : paragraph.runs) {
        if (!run.text.isEmpty() || !run.extras->extraXml.isEmpty() || run.extras->changeType != 0)
            return false;
    }
    return true;
}

bool hasVisibleText(const BxParagraph &paragraph)
{
    return std::any_of(paragraph.runs.cbegin(), paragraph.runs.cend(),
                       [](const BxRun &run) { return hasVisibleText(run.text); });
}

bool hasVisibleText(QStringView text)
{
    // The object replacement character stands in the text for an embedded object, so a run holding
    // just that character and spaces has no visible words.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return !c.isSpace() && c != QChar::ObjectReplacementCharacter; });
}

QString BxDocxParserPrivate::targetPartName(const QString &target) const
{
    // Targets are relative to the part whose relationships are in use: from word/document.xml,
    // "media/image1.png" means word/media/image1.png. A target that cannot be resolved gives an
    // empty name.
    return brixo::Doc::resolvePartTarget(relationshipsSource, target).value_or(QString());
}

// ---------------------------------------------------------------------------
// Frame

std::optional<BxDocument> BxDocxParserPrivate::parse(const BxDocxParts &packageParts,
                                                     const QString &source,
                                                     std::optional<bool> documentStylesLead)
{
    // Declared first so that it spans the whole parse; the steps near the end ask it whether the
    // limits were passed.
    BxDocumentBudget budget;
    // The parts are this call's to read, and no one's after it.
    parts = &packageParts;
    // The guard clears the pointer on the early returns too, so the private object is not left
    // pointing at parts that its caller is about to destroy.
    const auto releaseParts = qScopeGuard([this] { parts = nullptr; });
    // One parser may read several documents. Style, relationship and note ids repeat from package
    // to package, so entries left from the last one would be taken for this one's.
    targetBytesCache.clear();
    headerPartCache.clear();
    runFormats.clear();
    paragraphFormats.clear();

    footnoteNumberFormat.clear();
    endnoteNumberFormat.clear();
    footnoteNumberStart = endnoteNumberStart = 1;
    footnoteMarks.clear();
    endnoteMarks.clear();
    relationships.clear();
    // A first value for resolving targets; it is set again below once the real main part is known.
    relationshipsSource = MainPart;
    fontTableTarget.clear();
    carriedFaceNames.clear();
    settingsTarget.clear();
    styleParaPropsXml.clear();
    styleRunPropsXml.clear();
    styleBasedOn.clear();
    styleIsParagraph.clear();
    defaultParaPropsXml.clear();
    defaultRunPropsXml.clear();
    defaultParagraphStyleId.clear();
    paraFormatCache.clear();
    charFormatCache.clear();
    completedRunFormats.clear();
    completionStyles.clear();
    docDefaultsSeen = false;
    numPicBulletImages.clear();
    numToAbstractNum.clear();
    abstractNumDefinitions.clear();
    numLevelOverrides.clear();
    takeFieldState();
    trailingFieldMarkup.clear();
    footnoteTexts.clear();
    endnoteTexts.clear();
    footnoteParagraphs.clear();
    endnoteParagraphs.clear();
    footnoteDrawings.clear();
    endnoteDrawings.clear();
    footnoteComments.clear();
    endnoteComments.clear();
    // A bare pointer used while notes are read, so it must not carry over from an earlier parse.
    noteCommentSink = nullptr;
    notesAsRead.clear();
    pendingComments.clear();
    themeColors.clear();
    themeFonts.clear();
    settingsTabStop = 0.0;
    settingsEvenAndOdd = false;
    settingsMirrorMargins = false;
    settingsTrackRevisions = false;

    BxDocument doc;
    doc.setSourceFormat(1);

    const auto exists = [this](const QString &part) { return parts->hasPart(part); };

    // The main part is word/document.xml, or, in a package that puts it
    // elsewhere, the part that the package relationships name.
    QString mainPart = MainPart;
    if (!exists(mainPart)) {
        // The type is matched by its ending, since the strict and the transitional form of the
        // standard write different addresses before it.
        const QMap<QString, QString> rootTargets = parseRootRelationships(QStringLiteral("/officeDocument"));
        // The map is walked in the order of the relationship ids, and the first target that exists
        // wins. If none does, the usual name stays and the parse fails at the check before the
        // body.
        for (const QString &target : rootTargets) {
            const std::optional<QString> part = brixo::Doc::resolvePartTarget(QString(), target);
            if (part && exists(*part)) {
                mainPart = *part;
                break;
            }
        }
    }
    // Has to be set before the first call of targetPartName, which resolves the font table's
    // target against it.
    relationshipsSource = mainPart;
    {
        const QString mainRels = relationshipsPartName(mainPart);
        if (exists(mainRels))
            parseDocumentRels(mainRels);
    }

    if (const std::unique_ptr<QIODevice> core = parts->openPart(QStringLiteral("docProps/core.xml"))) {
        // Missing or broken core properties do not stop the parse. When the XML has an error the
        // metadata is dropped whole, not half filled.
        QXmlStreamReader reader(core.get());
        BxDocumentMetadata metadata;
        if (parseCoreProperties(reader, metadata))
            doc.setMetadata(metadata);
    }

    if (exists(QStringLiteral("word/theme/theme1.xml")))
        parseTheme(QStringLiteral("word/theme/theme1.xml"));

    // The font table's target is resolved like any other part name; a target
    // that leaves the package gives no table. It is read before the styles,
    // whose faces it may tell.
    doc.setFontSubstitutes(parseFontTable(fontTableTarget.isEmpty() ? QString()
                                                                    : targetPartName(fontTableTarget)));

    if (const std::unique_ptr<QIODevice> styles = parts->openPart(QStringLiteral("word/styles.xml"))) {
        QXmlStreamReader reader(styles.get());
        parseStyles(reader, doc);
    }

    if (exists(QStringLiteral("word/comments.xml")))
        parseComments(QStringLiteral("word/comments.xml"));
    if (exists(QStringLiteral("word/numbering.xml")))
        parseNumbering(QStringLiteral("word/numbering.xml"));
    // The styles part is read a second time, now for its raw property XML. finishStyles comes
    // after both readings and after the numbering, when the tables of all three are filled.
    collectRawStyles(QStringLiteral("word/styles.xml"));
    finishStyles(doc);

    parseSettings(QStringLiteral("word/settings.xml"), doc);

    if (exists(QStringLiteral("word/footnotes.xml")))
        parseNotes(QStringLiteral("word/footnotes.xml"), footnoteTexts, footnoteParagraphs,
                   footnoteDrawings, footnoteComments);
    if (exists(QStringLiteral("word/endnotes.xml")))
        parseNotes(QStringLiteral("word/endnotes.xml"), endnoteTexts, endnoteParagraphs,
                   endnoteDrawings, endnoteComments);

    // The other parts may be missing without harm, but without a body there is no document, so
    // this is the first missing part that ends the parse.
    if (!exists(mainPart)) {
        lastError = QStringLiteral("word/document.xml not found in: %1").arg(source);
        return std::nullopt;
    }
    // The early result belongs to the part named word/document.xml. When the relationships led to
    // another body, or the parts come from a folder, the scan is done here.
    if (mainPart == MainPart && documentStylesLead) {
        paragraphStylesLead = *documentStylesLead;
    } else {
        // The bytes are looked over once before the parse, a block at a time.
        const std::unique_ptr<QIODevice> scan = parts->openPart(mainPart);
        // A part that cannot be opened yields false here, and the open that follows reports the
        // failure.
        paragraphStylesLead = scan && paragraphStylesLeadIn(*scan);
    }
    // Opened anew because the scan has used up its own device.
    const std::unique_ptr<QIODevice> main = parts->openPart(mainPart);
    if (!main) {
        lastError = QStringLiteral("Failed to open word/document.xml");
        return std::nullopt;
    }
    {
        // These members let the nested readers reach the document, the reader and the checksum
        // without passing them along. They point at locals of this function, so they are cleared
        // before the result is looked at, on failure as on success.
        document = &doc;
        styleFontSizeCache.clear();
        const std::optional<brixo::Doc::BxPackedPart> mainAsKept = parts->keptPart(mainPart);
        // A part whose archive states no CRC is known by the CRC of its
        // bytes, as the save's source text knows it.
        mainPartCrc = !mainAsKept ? 0 : mainAsKept->crc() != 0 ? mainAsKept->crc() : brixo::Doc::zipCrc32(mainAsKept->bytes());
        QXmlStreamReader reader(main.get());
        // Where a table style sets the words of its last row, the tables'
        // rows are counted before the parse too.
        const BxDocxTableRows rows(*this, reader, parts->openPart(mainPart).get());
        mainPartReader = &reader;
        const bool ok = parseDocument(reader, doc);
        mainPartReader = nullptr;
        mainPartCrc = 0;
        paragraphStylesLead = false;
        document = nullptr;
        if (!ok)
            return std::nullopt;
    }

    // The passes after the body consult the finished styles.
    document = &doc;
    // The passes below take the last section by index, so a body that gave none gets an empty one.
    if (doc.sectionCount() == 0)
        doc.addSection();

    // Both counters are declared outside the loop, so note numbers run on from one section to the
    // next.
    int footnoteCounter = 0;
    int endnoteCounter = 0;
    for (int s = 0; s < doc.sectionCount(); ++s) {
        BxSection *section = doc.section(s);
        for (auto &block : section->blocks)
            numberNoteReferences(*block, footnoteCounter, endnoteCounter);
    }
    for (int s = 0; s < doc.sectionCount(); ++s) {
        // The number formats are settings of the whole document, so each section gets the same
        // ones. Where the settings name none, footnotes count 1, 2, 3 and endnotes i, ii, iii.
        BxPageSetup &setup = doc.section(s)->pageSetup;
        setup.footnoteNumberFormat = footnoteNumberFormat.isEmpty() ? QStringLiteral("decimal")
                                                                    : footnoteNumberFormat;
        setup.endnoteNumberFormat = endnoteNumberFormat.isEmpty() ? QStringLiteral("lowerRoman")
                                                                  : endnoteNumberFormat;
        setup.footnoteNumberStart = footnoteNumberStart;
        setup.endnoteNumberStart = endnoteNumberStart;
    }
    // The notes of the whole document go behind the last section's blocks, footnotes first and
    // endnotes after them. This precedes the format completion so that the appended paragraphs
    // pass through it too.
    BxSection *last = doc.section(doc.sectionCount() - 1);
    appendNotes(*last, doc.sectionCount() - 1, false);
    appendNotes(*last, doc.sectionCount() - 1, true);

    // Style names stay the package's style ids, in the style list and in
    // every block alike: a save writes the ids it read, and a paragraph's
    // style is found under the name its package gives it.

    const BxCharFormat defaults = doc.defaultStyle().charFormat;
    for (int s = 0; s < doc.sectionCount(); ++s) {
        BxSection *section = doc.section(s);
        for (auto &block : section->blocks) {
            if (block->type() == brixo::Doc::BxBlockType::Paragraph)
                completeParagraphFormat(static_cast<BxParagraph &>(*block), defaults);
        }
        for (auto &block : section->blocks) {
            if (block->type() == brixo::Doc::BxBlockType::Table)
                completeTableFormats(static_cast<BxTable &>(*block), defaults);
        }
    }
    // These caches serve the completion alone and are given up once the last section is through.
    completedRunFormats.clear();
    completionStyles.clear();

    keepParts(doc);
    // Has to follow the body: the anchors come from the range marks met there, and they are fitted
    // to the blocks the sections now hold.
    handOverComments(doc);

    if (settingsTrackRevisions) {
        // The metadata is copied, changed and set back, so the title, author and dates from the
        // core properties stay.
        BxDocumentMetadata metadata = doc.metadata();
        metadata.tracksChanges = true;
        doc.setMetadata(metadata);
    }
    for (int s = 0; s < doc.sectionCount(); ++s) {
        BxPageSetup &setup = doc.section(s)->pageSetup;
        // A missing, zero or negative stop leaves the page setup's own default in place.
        if (settingsTabStop > 0)
            setup.defaultTabStop = settingsTabStop;
        // The document has one switch for both, so header and footer get the same value.
        setup.evenPageHeaderDifferent = settingsEvenAndOdd;
        setup.evenPageFooterDifferent = settingsEvenAndOdd;
        // Mirrored margins are a setting of the whole document.
        if (settingsMirrorMargins)
            setup.mirroredMargins = true;
    }
    // Each section knows the section properties it was read from, and
    // whether it is still as read, so that a save can keep them.
    if (sectionSources.size() == doc.sectionCount()) {
        // Sources and sections are matched by position alone, which holds just when there are
        // equally many. A section added above for an empty body has no source, and marking is then
        // left out.
        for (int s = 0; s < doc.sectionCount(); ++s)
            markDocxSectionSource(*doc.section(s), sectionSources.at(s).first, sectionSources.at(s).second);
    }
    for (int s = 0; s < doc.sectionCount(); ++s)
        doc.section(s)->squeeze();
    document = nullptr;
    // Each note as the body holds it, so that a save can tell the notes the
    // user did not change.
    if (!budget.exceeded()) {
        // The digests are taken after numbering, completion and squeezing, because a save compares
        // against the blocks in this final state. Taken earlier, they would make untouched notes
        // look edited.
        for (const NoteAsRead &note : std::as_const(notesAsRead)) {
            doc.setStoryAsRead(note.key, noteParagraphDigest(*note.paragraph, note.drawings));
            if (!note.drawings.isEmpty())
                doc.setStoryAsRead(noteDrawingsKey(note.key), noteDrawingsDigest(note.drawings));
        }
    }
    // The entries point at paragraphs of the document, so they are dropped, over budget or not,
    // before it passes to the caller.
    notesAsRead.clear();
    if (!budget.exceeded())
        keyDocxSourceTables(doc);
    // Every block read from an element of the main part knows what it held
    // as read.
    if (!budget.exceeded())
        brixo::Doc::stampSourceSpans(doc);
    // The style digests follow finishStyles for the same reason. The empty name stands for the
    // default style, and each named style gets its own key, so one edited style does not make the
    // others look changed.
    doc.setStylesAsRead(doc.stylesDigest());
    doc.setStoryAsRead(styleStoryKey(QString()), styleDigest(doc, QString()));
    for (const BxStyle &style : doc.styles())
        doc.setStoryAsRead(styleStoryKey(style.name), styleDigest(doc, style.name));
    // Comes after the setters above, so that filling the document does not count as an edit by the
    // user.
    doc.setModified(false);
    // Going over the budget is no failure: the document is still returned, and just the error text
    // tells that it was cut short.
    if (budget.exceeded())
        lastError = BxDocumentBudget::errorText();
    return doc;
}

// Fills the relationship table of the main part and notes the targets of the font table and the
// settings. An XML error gives false, but the entries read up to it stay.
bool BxDocxParserPrivate::parseDocumentRels(const QString &part)
{
    const std::unique_ptr<QIODevice> file = parts->openPart(part);
    if (!file)
        return false;
    QXmlStreamReader reader(file.get());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString id = attributes.value(QLatin1String("Id")).toString();
        const QString target = attributes.value(QLatin1String("Target")).toString();
        if (!id.isEmpty() && !target.isEmpty())
            relationships.insert(id, target);
        const QStringView type = attributes.value(QLatin1String("Type"));
        if (type.endsWith(u"/fontTable"))
            fontTableTarget = target;
        else if (type.endsWith(u"/settings"))
            settingsTarget = target;
    }
    return !reader.hasError();
}

// The targets come back as written, keyed by relationship id. They are relative to the package
// root, so the caller resolves them against an empty source name.
QMap<QString, QString> BxDocxParserPrivate::parseRootRelationships(const QString &typeSuffix) const
{
    QMap<QString, QString> targets;
    const std::unique_ptr<QIODevice> file = parts->openPart(QStringLiteral("_rels/.rels"));
    if (!file)
        return targets;
    QXmlStreamReader reader(file.get());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.value(QLatin1String("Type")).endsWith(typeSuffix))
            targets.insert(attributes.value(QLatin1String("Id")).toString(),
                           attributes.value(QLatin1String("Target")).toString());
    }
    return targets;
}

// For parts with relationships of their own. The result is returned and not stored, since an id
// such as rId1 may mean one thing here and another in the main part.
QMap<QString, QString> BxDocxParserPrivate::parsePartRels(const QString &partPath) const
{
    QMap<QString, QString> map;
    const std::unique_ptr<QIODevice> file = parts->openPart(relationshipsPartName(partPath));
    if (!file)
        return map;
    QXmlStreamReader reader(file.get());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QString id = reader.attributes().value(QLatin1String("Id")).toString();
        const QString target = reader.attributes().value(QLatin1String("Target")).toString();
        if (!id.isEmpty() && !target.isEmpty())
            map.insert(id, target);
    }
    return map;
}

void BxDocxParserPrivate::parseSettings(const QString &part, BxDocument &doc)
{
    const std::unique_ptr<QIODevice> file = parts->openPart(part);
    if (!file)
        return;
    // numFmt and numStart bear the same names for footnotes and endnotes, so the reader has to
    // remember which element it is inside. The end tag sets it back, and outside of both the two
    // names are ignored.
    enum { NoNote, Footnote, Endnote } context = NoNote;
    QXmlStreamReader reader(file.get());
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const QStringView name = reader.name();
        if (token == QXmlStreamReader::EndElement) {
            if (name == u"footnotePr" || name == u"endnotePr")
                context = NoNote;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString value = wAttr(reader, "val");
        if (name == u"footnotePr") {
            // Counts just when the main part's relationships named a settings part, which is why
            // parseDocumentRels has to run before this.
            if (!settingsTarget.isEmpty())
                context = Footnote;
        } else if (name == u"endnotePr") {
            if (!settingsTarget.isEmpty())
                context = Endnote;
        } else if (name == u"numFmt" && context != NoNote) {
            (context == Footnote ? footnoteNumberFormat : endnoteNumberFormat) = value;
        } else if (name == u"numStart" && context != NoNote) {
            (context == Footnote ? footnoteNumberStart : endnoteNumberStart) =
                brixo::Doc::decimalInt(value);
        } else if (name == u"defaultTabStop") {
            // A value with a unit comes back in points. A bare number is in twentieths of a point,
            // so 720 gives 36 points, half an inch.
            settingsTabStop = brixo::Doc::universalMeasurePoints(value).value_or(
                brixo::Doc::decimalNumber(value) / 20.0);
        } else if (name == u"evenAndOddHeaders") {
            settingsEvenAndOdd = docxOnOff(value);
        } else if (name == u"mirrorMargins") {
            settingsMirrorMargins = docxOnOff(value);
        } else if (name == u"trackRevisions") {
            settingsTrackRevisions = docxOnOff(value);
        } else if (name == u"compatSetting" && wAttr(reader, "name") == u"compatibilityMode") {
            settingsCompatibilityMode = brixo::Doc::decimalInt(value);
        } else if (name == u"balanceSingleByteDoubleByteWidth" && !settingsTarget.isEmpty()) {
            doc.setBalanceSingleByteDoubleByteWidth(docxOnOff(value));
        }
    }
}

// Every part of the package goes to the document for writing it back: as
// the archive held it when read from one, else as read from the folder.
void BxDocxParserPrivate::keepParts(BxDocument &doc)
{
    const QStringList names = parts->partNames();
    // A name for which no kept part can be had is passed over, so the document may hold fewer
    // parts than the package lists.
    for (const QString &name : names) {
        if (const std::optional<brixo::Doc::BxPackedPart> part = parts->keptPart(name))
            doc.setOriginalPart(name, *part, brixo::Doc::BxFileFormat::Docx);
    }
    doc.setOriginalPartOrder(parts->entryOrder());
}

// ---------------------------------------------------------------------------
// Comments

// Read with the prefixes as written: the element stands alone, without the
// declarations of the part's root.
BxDocxPendingComment docxCommentOf(const QByteArray &markup)
{
    // Cuts the prefix off: in "w:author" the colon is at 1, so the name starts at 2. Without a
    // colon lastIndexOf gives -1, and the whole name is kept from 0.
    const auto local = [](QStringView name) { return name.mid(name.lastIndexOf(u':') + 1); };
    BxDocxPendingComment comment;
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(false);
    // Stops at the comment element itself, whose attributes are read next. Empty markup ends the
    // loop at once and gives a comment with nothing filled in.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        const QStringView name = local(attribute.qualifiedName());
        if (name == u"author")
            comment.author = attribute.value().toString();
        else if (name == u"date")
            comment.date = QDateTime::fromString(attribute.value().toString(), Qt::ISODate);
        else if (name == u"resolved")
            comment.done = attribute.value() == u"1";
    }
    // Paragraphs and line breaks keep their breaks: one line feed each.
    bool firstParagraph = true;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = local(reader.qualifiedName());
        if (name == u"p") {
            // The break goes before each paragraph but the first, so "a" and "b" give "a", a line
            // feed and "b", with none trailing. An empty paragraph in between still adds its own
            // line feed.
            if (!firstParagraph)
                comment.text += QLatin1Char('\n');
            firstParagraph = false;
        } else if (name == u"t") {
            // Reads through the closing tag of the text element, so the loop goes on behind it.
            comment.text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"br" || name == u"cr") {
            // A line break inside a paragraph keeps the words apart.
            comment.text += QLatin1Char('\n');
        }
    }
    return comment;
}

bool BxDocxParserPrivate::parseComments(const QString &part)
{
    const std::unique_ptr<QIODevice> file = parts->openPart(part);
    if (!file)
        return false;
    QXmlStreamReader reader(file.get());
    const BxDocxTableRows rows(*this, reader, parts->openPart(part).get());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"comment")
            continue;
        const int id = brixo::Doc::decimalInt(wAttr(reader, "id"));
        // Capturing moves the reader past the whole comment. The markup is then parsed on its own
        // and kept beside the result, so that a save can write back what was read.
        const QByteArray markup = brixo::Doc::captureXmlSubtree(reader);
        BxDocxPendingComment comment = docxCommentOf(markup);
        comment.markup = markup;
        pendingComments.insert(id, comment);
    }
    return !reader.hasError();
}

void BxDocxParserPrivate::handOverComments(BxDocument &doc)
{
    if (pendingComments.isEmpty())
        return;
    // A comment is added even when the body holds no range mark for it; its start and end then
    // keep their default positions.
    for (auto it = pendingComments.cbegin(); it != pendingComments.cend(); ++it) {
        BxComment comment;
        comment.id = QString::number(it.key());
        comment.author = it->author;
        comment.text = it->text;
        comment.resolved = it->done;
        comment.markupAsRead = it->markup;
        // Starts out equal to the text, so a later difference between the two shows that the
        // comment was edited and its kept markup no longer fits.
        comment.textAsRead = it->text;
        // A missing or unreadable date gives an invalid one, and both times then keep their
        // defaults.
        if (it->date.isValid()) {
            comment.created = it->date;
            comment.modified = it->date;
        }
        // A range mark after the last block of its section (no block
        // followed it) belongs to that last block.
        const auto lastBlock = [&doc](const QPair<int, int> &at) {
            const BxSection *section = doc.section(at.first);
            const int count = section ? section->blockCount() : 0;
            // With three blocks a mark noted at block 3 falls back to block 2. In an empty section
            // the inner minimum is -1, and the outer maximum lifts it to 0.
            return std::max(0, std::min(at.second, count - 1));
        };
        // Among the words of its paragraph where the mark stood there; a
        // start between blocks at the start of the next, an end at the end
        // of the last before it.
        const auto offsetIn = [&doc](const BxPosition &at, const QMap<int, int> &offsets, int id, bool start) {
            const auto found = offsets.constFind(id);
            if (found != offsets.constEnd())
                return *found;
            if (start)
                return 0;
            // An end with no noted offset covers the whole paragraph. A table or a missing block
            // has no plain text to measure here and gives 0.
            const BxSection *section = doc.section(at.section);
            const BxBlock *block = section ? section->blockAt(at.block) : nullptr;
            return block && block->type() == BxBlockType::Paragraph
                       ? int(static_cast<const BxParagraph *>(block)->plainText().size())
                       : 0;
        };
        const auto start = commentStartBlocks.constFind(it.key());
        if (start != commentStartBlocks.constEnd()) {
            comment.start.section = start->first;
            comment.start.block = lastBlock(*start);
            // When the start was pulled back to the last block, it belongs behind that block's
            // words. Asking as for an end, with no noted offsets, puts it there; asking as for a
            // start would wrongly take in the whole paragraph.
            const bool startAfterLast = start->second > comment.start.block;
            comment.start.offset = startAfterLast ? offsetIn(comment.start, {}, it.key(), false)
                                                  : offsetIn(comment.start, commentStartOffsets, it.key(), true);
            const auto end = commentEndBlocks.constFind(it.key());
            // A start without an end mark makes an empty range: section, block and offset are all
            // those of the start.
            const QPair<int, int> endAt = end != commentEndBlocks.constEnd() ? *end : *start;
            comment.end.section = endAt.first;
            comment.end.block = lastBlock(endAt);
            comment.end.offset = end != commentEndBlocks.constEnd()
                                     ? offsetIn(comment.end, commentEndOffsets, it.key(), false)
                                     : comment.start.offset;
        }
        doc.commentManager()->addComment(comment);
    }
}

// ---------------------------------------------------------------------------
// Core properties

bool BxDocxParserPrivate::parseCoreProperties(QXmlStreamReader &reader, BxDocumentMetadata &metadata)
{
    // Elements are matched by local name, whatever their namespace prefix.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"title") {
            metadata.title = reader.readElementText();
        } else if (name == u"creator" || name == u"lastModifiedBy") {
            const QString text = reader.readElementText();
            // The first of the two elements that holds text gives the author, in the order they
            // stand in the part, so an empty creator leaves room for lastModifiedBy.
            if (metadata.author.isEmpty())
                metadata.author = text;
        } else if (name == u"subject") {
            metadata.subject = reader.readElementText();
        } else if (name == u"description") {
            metadata.description = reader.readElementText();
        } else if (name == u"keywords") {
            metadata.keywords = reader.readElementText();
        } else if (name == u"created") {
            metadata.created = QDateTime::fromString(reader.readElementText(), Qt::ISODate);
        } else if (name == u"modified") {
            metadata.modified = QDateTime::fromString(reader.readElementText(), Qt::ISODate);
        } else if (name == u"language") {
            metadata.language = reader.readElementText();
        }
    }
    return !reader.hasError();
}

} // namespace brixo::Docx
