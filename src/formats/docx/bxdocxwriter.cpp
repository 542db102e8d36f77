#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"
#include "bxdocxparts_p.h"

#include "doc/bxcharfaces.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxstyle.h"
#include "package/bxpackagepath.h"
#include "package/bxrawxml.h"
#include "package/bxopcparts.h"
#include "package/bxxmlcapture.h"
#include "package/bxxmlcheck.h"
#include "package/bxsourcebytes.h"
#include "package/bxzip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

bool paragraphUsesList(const BxParaFormat &f)
{
    return f.bulletType != 0 || f.numberingType != 0;
}


bool blocksUseList(const BxBlockList &blocks, int depth);

bool blockUsesList(const BxBlock *block, int depth)
{
    if (!block)
        return false;
    if (block->type() == BxBlockType::Paragraph)
        return paragraphUsesList(static_cast<const BxParagraph *>(block)->paraFormat);
    if (block->type() != BxBlockType::Table || depth >= kMaxTableDepth)
        return false;
    const auto *table = static_cast<const BxTable *>(block);
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            const BxTableCell *cell = table->cellAt(r, c);
            if (cell && blocksUseList(cell->blocks, depth + 1))
                return true;
        }
    }
    return false;
}

bool blocksUseList(const BxBlockList &blocks, int depth)
{
    for (const auto &b : blocks) {
        if (blockUsesList(b.get(), depth))
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- helpers

int roundHalfAway(double value)
{
    return value >= 0 ? int(value + 0.5) : int(value - 0.5);
}

int twipsFromPoints(double points)
{
    return roundHalfAway(points * 20.0);
}

QString hexColor(const QColor &color)
{
    return color.name(QColor::HexRgb).mid(1).toUpper();
}

QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}

QString pictureExtension(const QString &mimeType)
{
    if (mimeType.contains(QLatin1String("jpeg")) || mimeType.contains(QLatin1String("jpg")))
        return QStringLiteral("jpeg");
    if (mimeType.contains(QLatin1String("gif")))
        return QStringLiteral("gif");
    if (mimeType.contains(QLatin1String("bmp")))
        return QStringLiteral("bmp");
    if (mimeType.contains(QLatin1String("svg")))
        return QStringLiteral("svg");
    if (mimeType.contains(QLatin1String("emf")))
        return QStringLiteral("emf");
    if (mimeType.contains(QLatin1String("wmf")))
        return QStringLiteral("wmf");
    return QStringLiteral("png");
}

QString pictureContentType(const QString &extension)
{
    if (extension == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (extension == QLatin1String("jpeg") || extension == QLatin1String("jpg"))
        return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    if (extension == QLatin1String("bmp"))
        return QStringLiteral("image/bmp");
    if (extension == QLatin1String("emf"))
        return QStringLiteral("image/x-emf");
    if (extension == QLatin1String("wmf"))
        return QStringLiteral("image/x-wmf");
    if (extension == QLatin1String("svg"))
        return QStringLiteral("image/svg+xml");
    return QStringLiteral("application/octet-stream");
}

bool isStandardPackagePart(const QString &name)
{
    return name.startsWith(QLatin1String("word/")) || name.startsWith(QLatin1String("_rels/"))
           || name.startsWith(QLatin1String("docProps/")) || name.startsWith(QLatin1String("customXml/"))
           || name == QLatin1String("[Content_Types].xml");
}

QString resolveTarget(const QString &sourcePart, const QString &target)
{
    return brixo::Doc::resolvePartTarget(sourcePart, target).value_or(QString());
}

bool openPart(QFile &file, const QString &)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate);
}

// The package relationships name the document part; Word calls it
// word/document.xml, other programs may not.
QString sourceMainPart(const BxDocument &doc)
{
    for (const KeptRelationship &rel : keptRelationships(doc, QStringLiteral("_rels/.rels"))) {
        if (rel.type.endsWith(QLatin1String("/officeDocument"))) {
            const QString resolved = resolveTarget(QString(), rel.target);
            return resolved.isEmpty() ? QStringLiteral("word/document.xml") : resolved;
        }
    }
    return QStringLiteral("word/document.xml");
}

QByteArray keptPartBytes(const BxDocument &doc, const QString &name)
{
    return transitionalPartBytes(name, doc.originalPart(name, BxFileFormat::Docx));
}

QList<KeptRelationship> keptRelationships(const BxDocument &doc, const QString &relsName)
{
    QList<KeptRelationship> rels;
    QXmlStreamReader reader(keptPartBytes(doc, relsName));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        rels.append({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                     a.value(QLatin1String("Target")).toString(),
                     a.value(QLatin1String("TargetMode")) == QLatin1String("External")});
    }
    return rels;
}

QString relationshipsPartOf(const QString &part)
{
    const QFileInfo info(part);
    const QString folder = info.path();
    return (folder == QLatin1String(".") ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/")
           + info.fileName() + QStringLiteral(".rels");
}

QString sourceMainRelsPart(const BxDocument &doc)
{
    return relationshipsPartOf(sourceMainPart(doc));
}

QList<QPair<QString, QString>> carriedRelationships(const BxDocument &doc,
                                                     const QStringList &excludedNoteTypes)
{
    QList<QPair<QString, QString>> result;
    const QStringList names = doc.originalPartNames(BxFileFormat::Docx);
    const QString mainPart = sourceMainPart(doc);
    const QString mainFolder = QFileInfo(mainPart).path();
    for (const KeptRelationship &rel : keptRelationships(doc, sourceMainRelsPart(doc))) {
        if (rel.external)
            continue;
        const QString &type = rel.type;
        const QString &target = rel.target;
        const QString last = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
        // stylesWithEffects, Word's second copy of the styles part, goes
        // along as it was: the generated styles keep the file's style ids.
        static const QStringList generated = {QStringLiteral("styles"), QStringLiteral("numbering"),
                                              QStringLiteral("image"), QStringLiteral("header"),
                                              QStringLiteral("footer"), QStringLiteral("hyperlink")};
        // Word's comment extensions (commentsExtended, commentsIds and the
        // like) go along as they were beside the generated comments.
        if (generated.contains(last) || excludedNoteTypes.contains(last) || last == QLatin1String("comments"))
            continue;
        // Written from word/document.xml: a relative target is made to point
        // at the same part from there.
        const QString part = resolveTarget(mainPart, target);
        if (names.contains(part))
            result.append({type, target.startsWith(QLatin1Char('/')) || mainFolder == QLatin1String("word")
                                     ? target
                                     : QLatin1Char('/') + part});
    }
    return result;
}

namespace {

// Where the root's start tag of an XML part begins and ends (just past its
// '>'), past the declaration and comments before it; {-1, -1} when there is
// none.
QPair<qsizetype, qsizetype> rootStartTag(const QByteArray &bytes)
{
    qsizetype at = bytes.indexOf('<');
    while (at >= 0 && at + 1 < bytes.size() && (bytes.at(at + 1) == '?' || bytes.at(at + 1) == '!'))
        at = bytes.indexOf('<', at + 1);
    if (at < 0 || at + 1 >= bytes.size())
        return {-1, -1};
    char quote = 0;
    for (qsizetype i = at + 1; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return {at, i + 1};
        }
    }
    return {-1, -1};
}

// The prefixes a start tag declares, with their namespaces.
QHash<QByteArray, QByteArray> declaredPrefixes(const QByteArray &tag)
{
    static const QRegularExpression declaration(QStringLiteral("\\sxmlns:([^\\s=]+)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    QHash<QByteArray, QByteArray> prefixes;
    for (const QRegularExpressionMatch &m : declaration.globalMatch(QString::fromUtf8(tag)))
        prefixes.insert(m.captured(1).toUtf8(), m.captured(2).mid(1).chopped(1).toUtf8());
    return prefixes;
}

// The generated part under the root start tag of the part as read (its
// declarations, prefixes it may ignore and other attributes), adding the
// declarations the generated root makes that the one as read lacks. Empty
// when the two roots are not the same element or bind a prefix differently.
QByteArray withRootOf(const QByteArray &generated, const QByteArray &asRead)
{
    const auto [genStart, genEnd] = rootStartTag(generated);
    const auto [readStart, readEnd] = rootStartTag(asRead);
    if (genStart < 0 || readStart < 0)
        return QByteArray();
    const QByteArray genTag = generated.mid(genStart, genEnd - genStart);
    QByteArray readTag = asRead.mid(readStart, readEnd - readStart);
    const auto nameOf = [](const QByteArray &tag) {
        qsizetype end = 1;
        while (end < tag.size() && !QChar::isSpace(uchar(tag.at(end))) && tag.at(end) != '>' && tag.at(end) != '/')
            ++end;
        return tag.mid(1, end - 1);
    };
    if (nameOf(genTag) != nameOf(readTag) || genTag.endsWith("/>") || readTag.endsWith("/>"))
        return QByteArray();
    const QHash<QByteArray, QByteArray> readPrefixes = declaredPrefixes(readTag);
    const QHash<QByteArray, QByteArray> genPrefixes = declaredPrefixes(genTag);
    QByteArray added;
    for (auto it = genPrefixes.cbegin(); it != genPrefixes.cend(); ++it) {
        const auto same = readPrefixes.constFind(it.key());
        if (same == readPrefixes.cend())
            added += " xmlns:" + it.key() + "=\"" + it.value() + '"';
        else if (*same != it.value())
            return QByteArray();
    }
    readTag.insert(readTag.size() - 1, added);
    const QByteArray result = generated.left(genStart) + readTag + generated.mid(genEnd);
    return brixo::Doc::checkXmlPart(result) ? result : QByteArray();
}

// Adds a part of the source package to the kept parts, once.
void keepSourcePart(const BxDocument &doc, const QString &name, QStringList *kept)
{
    if (doc.originalPartFormat(name) == BxFileFormat::Docx && !kept->contains(name))
        kept->append(name);
}

// Adds a part of the source package, its relationships and the parts inside
// the package that those relate.
void keepSourcePartWithRelated(const BxDocument &doc, const QString &part, QStringList *kept)
{
    keepSourcePart(doc, part, kept);
    const QString relsName = relationshipsPartOf(part);
    if (doc.originalPartFormat(relsName) != BxFileFormat::Docx)
        return;
    keepSourcePart(doc, relsName, kept);
    for (const KeptRelationship &rel : keptRelationships(doc, relsName)) {
        if (!rel.external)
            keepSourcePart(doc, resolveTarget(part, rel.target), kept);
    }
}

} // namespace

QStringList docxPassthroughPartNames(const BxDocument &document)
{
    QStringList result;
    const auto carried = carriedRelationships(document, {});
    if (carried.isEmpty())
        return result;
    keepSourcePart(document, QStringLiteral("[Content_Types].xml"), &result);
    keepSourcePart(document, sourceMainRelsPart(document), &result);
    for (const auto &rel : carried)
        keepSourcePartWithRelated(document, resolveTarget(QStringLiteral("word/document.xml"), rel.second), &result);
    return result;
}

// The parts of a Word source that no relationship of the package names
// (nor the content types or a relationships part themselves): whatever
// they are to the program that put them there, nothing the model holds
// stands for them, and they are carried as read.
QSet<QString> unrelatedPartNames(const BxDocument &document)
{
    const QStringList names = document.originalPartNames(BxFileFormat::Docx);
    QSet<QString> related;
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(".rels")))
            continue;
        const qsizetype folder = name.lastIndexOf(QLatin1String("_rels/"));
        if (folder < 0)
            continue;
        const QString source = name.left(folder) + name.mid(folder + 6).chopped(5);
        for (const KeptRelationship &rel : keptRelationships(document, name)) {
            if (!rel.external)
                related.insert(resolveTarget(source, rel.target));
        }
    }
    QSet<QString> unrelated;
    for (const QString &name : names) {
        if (name.endsWith(QLatin1String(".rels")) || name == QLatin1String("[Content_Types].xml")
            || name.endsWith(QLatin1Char('/')) || related.contains(name))
            continue;
        unrelated.insert(name);
    }
    return unrelated;
}

// ---------------------------------------------------------------- writer frame

BxDocxWriterPrivate::BxDocxWriterPrivate()
{
    defaultStyleId = QStringLiteral("Normal");
}

bool BxDocxWriterPrivate::write(const BxDocument &doc, const QString &path)
{
    if (path.isEmpty()) {
        lastError = QStringLiteral("Empty file path");
        return false;
    }
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        lastError = QStringLiteral("Failed to create temporary directory");
        return false;
    }
    if (!writeToDir(doc, tmp.path()))
        return false;
    const auto sourcePart = [&doc](const QString &name) { return doc.originalPart(name, BxFileFormat::Docx); };
    // Relationships and content types that say what the file's said stay
    // in the file's words.
    if (!keepEquivalentPackagePlumbing(tmp.path(), sourcePart, &lastError))
        return false;
    // Parts written anew open with the file's XML declaration (Word's
    // standalone="yes"), declare their root's namespaces in the file's order
    // and end as the file's parts ended. Their roots declare, and let a
    // reader ignore, what the file's did and what the part uses: no more.
    if (!keepSourceXmlOpenings(tmp.path(), sourcePart, &lastError, RootNamespaces::AsReadOrUsed))
        return false;
    // Parts read from a DOCX package keep the order its archive gave them,
    // its folder entries included; parts it did not hold follow.
    const QStringList entryOrder = sourceIsDocx ? doc.originalPartOrder(int(BxFileFormat::Docx)) : QStringList();
    QString zipError;
    if (!createPackage(tmp.path(), path, &zipError, entryOrder)) {
        lastError = QStringLiteral("Failed to create DOCX ZIP: %1").arg(zipError);
        return false;
    }
    return true;
}

QStringList BxDocxWriterPrivate::generatedNoteTypes() const
{
    QStringList types;
    if (!footnotes.isEmpty())
        types << QStringLiteral("footnotes");
    if (!endnotes.isEmpty())
        types << QStringLiteral("endnotes");
    return types;
}

bool BxDocxWriterPrivate::finishPart(QFile &file, const QXmlStreamWriter *xml, const QString &part)
{
    const bool streamFailed = xml && xml->hasError();
    // A short write leaves no error code behind: the flush's answer counts.
    const bool fileFailed = !file.flush() || file.error() != QFileDevice::NoError;
    if (streamFailed || fileFailed) {
        lastError = QStringLiteral("Failed to write %1: %2")
                        .arg(part, fileFailed ? file.errorString() : QStringLiteral("the XML could not be written"));
        file.close();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        lastError = QStringLiteral("Failed to write %1: %2").arg(part, file.errorString());
        return false;
    }
    return true;
}

bool BxDocxWriterPrivate::writeBinaryPart(const QString &path, const QByteArray &bytes, const QString &part)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastError = QStringLiteral("Failed to create %1: %2").arg(part, file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        lastError = QStringLiteral("Failed to write %1: %2").arg(part, file.errorString());
        return false;
    }
    return finishPart(file, nullptr, part);
}

// Writes a kept part below the package folder. Kept names come from another
// program's package: a name that would leave the folder is refused here (and
// skipped) even though the ZIP layer already drops such names when reading.
// False only when a part that should be written could not be.
bool BxDocxWriterPrivate::copyKeptPart(const QString &dir, const QString &name,
                                       const QByteArray &bytes, bool overwrite)
{
    const QString root = cleanAbsolutePath(dir);
    const QString target = cleanAbsolutePath(dir + QLatin1Char('/') + name);
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QLatin1Char('\\'))
        || !relativePathInside(root, target))
        return true;
    if (!overwrite && QFileInfo::exists(target))
        return true;
    if (!QDir().mkpath(QFileInfo(target).path())) {
        lastError = QStringLiteral("Failed to create the folder of %1").arg(name);
        return false;
    }
    return writeBinaryPart(target, bytes, name);
}

bool BxDocxWriterPrivate::writeToDir(const BxDocument &doc, const QString &dirPath)
{
    if (dirPath.isEmpty()) {
        lastError = QStringLiteral("Empty directory path");
        return false;
    }
    outputDir = dirPath;
    sourceIsDocx = int(doc.sourceFormat()) == 1;
    tableIndentPlacesLine = docxCompatibilityMode(keptPartBytes(doc, QStringLiteral("word/settings.xml"))) >= 15;
    defaultRunFormat = BxCharFormat();
    hasDefaultRunFormat = false;
    defaultStyleId = QStringLiteral("Normal");
    documentMedia.clear();
    mediaIdByDigest.clear();
    keptMediaByDigest.clear();
    keptMediaTargets.clear();
    idState = BxDocxIdState();
    headerFooterMedia.clear();
    clearNumbering();
    usedNumberingKinds.clear();
    headerFooterRefs.clear();
    hyperlinkRels.clear();
    carriedRelIds.clear();
    keptRelIdMap.clear();
    keptDocumentRels.clear();
    keptExternalRelIds.clear();
    keptExtraRels.clear();
    referencedStyleIds.clear();
    sourceStyleIds.reset();
    sourceStylesStanding.reset();
    styleIdsByName.clear();
    styleNamesById.clear();
    boxesWithPicturesChanged.clear();
    writtenParagraphIds.clear();
    sourceTableMarkup.reset();
    sourceTablesWritten.clear();
    breakWrittenBefore = nullptr;
    trailingBreakRun.clear();
    trailingBreakOwner = nullptr;
    sourceLinkTargets.reset();
    sourceLinkHistory.clear();
    sourceFollowedLinkIds.clear();
    sourceStyleIds.reset();
    nextImageNumber = 1;
    sourceProofMarks.reset();
    sourceLeadingMarks.clear();
    sourceBookmarkSpans.clear();
    sourceBookmarkParagraphs.clear();
    sourceBookmarkStartsBetween.clear();
    sourceBookmarkPointsBetween.clear();
    bookmarkPointsBeforeParagraph.clear();
    sourceBookmarkStartOrder.clear();
    sourceBookmarkEndOrder.clear();
    sourcePointProofMarksBefore.clear();
    sourceProofsBeforeKeptRuns.clear();
    sourcePreservedTexts.clear();
    sourcePreservesEveryText = false;
    sourceBreaks.clear();
    sourceUnnamedBreaks.clear();
    sourcePreservedRanges.clear();
    sourceUnnamedPreservedRanges.clear();
    sourceUnnamedPreservedPlaces.clear();
    nextUnnamedPreservedRanges = 0;
    keptPreservedRuns.clear();
    sourceUnnamedBreakPlaces.clear();
    nextUnnamedBreaks = 0;
    keptBreaks.clear();
    bookmarkStartsBeforeParagraph.clear();
    sourceBookmarkSpanEnds.clear();
    sourceParagraphPlaces.clear();
    sourceParagraphTagEnds.clear();
    bookmarksEndingLater.clear();
    sourceControls.clear();
    sourceControlPlaces.clear();
    sourceTables.clear();
    sourceControlsRead = false;
    sourceTablesHoldControls = false;
    bodyControls = ControlCursor();
    bodyControlsSet = false;
    cellControls = nullptr;
    currentSourceTable = -1;
    nextSourceTable = 0;
    bodyXml = nullptr;
    paragraphDepth = 0;
    sourcePermissionPlaces.clear();
    sourceRangeMarkOrder.clear();
    sourceParagraphsWithoutRuns.clear();
    sourceBookmarksWithoutRuns.clear();
    sourceMarksBetweenBlocks.clear();
    writingParagraphWithoutRuns = false;
    sourceUnnamedProofMarks.clear();
    nextUnnamedProofMarks = 0;
    sourceSmartTags.clear();
    sourceCommentStarts.clear();
    sourceCommentEnds.clear();
    sourceCommentReferenceRuns.clear();
    sourceUnnamedSmartTags.clear();
    sourceUnnamedSmartTagPlaces.clear();
    nextUnnamedSmartTags = 0;
    sourceLinksInLinks.clear();
    sourceUnnamedLinksInLinks.clear();
    sourceUnnamedLinksInLinksPlaces.clear();
    nextUnnamedLinksInLinks = 0;
    linksInLinks.clear();
    openLinksInLinks.clear();
    nextHeaderFooterNumber = 1;
    usedHeaderFooterNames.clear();
    headerFooterSource = -1;
    writtenSourceParts.clear();
    sourceSections.clear();
    sourceSectionsRead = false;
    sourceHeaderFooterSet.clear();
    abandonWrite = false;
    replacedKeptParts.clear();

    const QDir root(dirPath);
    for (const char *sub : {"word", "word/_rels", "word/media", "_rels", "docProps"}) {
        if (!root.mkpath(QLatin1String(sub))) {
            lastError = QStringLiteral("Failed to create DOCX directory structure");
            return false;
        }
    }

    const bool modified = doc.isModified();
    // Only a package that was DOCX is copied back as it stood; the kept parts
    // of another format would be foreign files inside the package. An edited
    // one takes along only the kept parts that still belong beside the
    // generated ones (and those its kept markup turns out to relate).
    keptPartNames = !sourceIsDocx ? QStringList()
                    : modified    ? docxPassthroughPartNames(doc)
                                  : doc.originalPartNames(BxFileFormat::Docx);
    // The package's own relationships other than the main part and the core
    // properties (application and custom properties, a thumbnail) go along
    // with their parts, and so do the parts those relate.
    carriedPackageRels = sourceIsDocx && modified ? carriedPackageRelationships(doc)
                                                  : QList<QPair<QString, QString>>();
    if (!carriedPackageRels.isEmpty()) {
        keepSourcePart(doc, QStringLiteral("[Content_Types].xml"), &keptPartNames);
        for (const auto &rel : std::as_const(carriedPackageRels))
            keepSourcePartWithRelated(doc, resolveTarget(QString(), rel.second), &keptPartNames);
    }
    const QStringList &keptNames = keptPartNames;
    keptRelationshipParts.clear();
    unrelatedSourceParts.clear();
    if (sourceIsDocx && modified) {
        collectSourceSections(doc);
        // The pictures the main part relates, wherever the package keeps
        // them (a target from the root may leave word/).
        QSet<QString> relatedPictures;
        const QString main = sourceMainPart(doc);
        for (const KeptRelationship &rel : keptRelationships(doc, relationshipsPartOf(main))) {
            if (!rel.external && rel.type.endsWith(QLatin1String("/image")))
                relatedPictures.insert(resolveTarget(main, rel.target));
        }
        unrelatedSourceParts = unrelatedPartNames(doc);
        for (const QString &name : std::as_const(unrelatedSourceParts)) {
            if (!keptPartNames.contains(name))
                keptPartNames.append(name);
        }
        for (const QString &name : doc.originalPartNames(BxFileFormat::Docx)) {
            if (name.endsWith(QLatin1String(".rels")))
                keptRelationshipParts.insert(name);
            if (!name.startsWith(QLatin1String("word/media/")) && !relatedPictures.contains(name))
                continue;
            const QByteArray bytes = doc.originalPart(name, BxFileFormat::Docx);
            const QString target = name.startsWith(QLatin1String("word/")) ? name.mid(5) : QStringLiteral("../") + name;
            keptMediaTargets.insert(target);
            if (!bytes.isEmpty())
                keptMediaByDigest.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1), target);
        }
    }
    if (!modified) {
        for (const QString &name : keptNames) {
            if (!copyKeptPart(dirPath, name, doc.originalPart(name, BxFileFormat::Docx), true))
                return false;
        }
    }
    // The source's main part need not be word/document.xml: a package kept
    // as it was keeps its own name for it, or a second, generated main part
    // would stand beside the real one.
    const QString keptMainPart = sourceIsDocx ? sourceMainPart(doc) : QStringLiteral("word/document.xml");
    // A rewritten main part keeps the source's name for it where it sits in
    // word/, so that the targets relative to it stay as they are.
    mainPartName = QFileInfo(keptMainPart).path() == QLatin1String("word") ? keptMainPart
                                                                           : QStringLiteral("word/document.xml");
    collectSourceRelationshipIds(doc);
    collectSourceBookmarkIds(doc);
    auto needed = [&](const char *part) {
        const QString name = QLatin1String(part) == QLatin1String("word/document.xml") ? keptMainPart
                                                                                      : QString::fromLatin1(part);
        return modified || !QFileInfo::exists(root.filePath(name));
    };

    if (needed("_rels/.rels") && !writePackageRelationships(dirPath, doc))
        return false;
    const bool generateStyles = needed("word/styles.xml");
    const QStringList sourceParts = sourceIsDocx ? doc.originalPartNames(BxFileFormat::Docx) : QStringList();
    sourceWithoutStyles = !sourceParts.isEmpty() && !sourceParts.contains(QStringLiteral("word/styles.xml"));
    writeStyles = generateStyles;
    resolveStyleDefaults(doc);
    if (!generateStyles) {
        // The kept styles part stands: runs compare against a plain default.
        defaultRunFormat = BxCharFormat();
        hasDefaultRunFormat = false;
        defaultStyleId = QStringLiteral("Normal");
    }
    hasComments = doc.commentManager() && doc.commentManager()->commentCount() > 0;
    // A comments part the source had stays, empty when no comment is left.
    writeComments = hasComments;
    if (sourceIsDocx && !writeComments) {
        const QList<KeptRelationship> rels = keptRelationships(doc, sourceMainRelsPart(doc));
        writeComments = std::any_of(rels.cbegin(), rels.cend(), [](const KeptRelationship &rel) {
            return rel.type.endsWith(QLatin1String("/comments"));
        });
    }
    collectNotes(doc);
    collectHeaderFooterComments(doc);

    // The source's numbering part is written again even when no paragraph
    // uses a list any more: styles and kept markup may refer to it.
    writeNumbering = (sourceIsDocx && doc.originalPartNames(BxFileFormat::Docx).contains(QStringLiteral("word/numbering.xml")))
                     || keptNames.contains(QStringLiteral("word/numbering.xml"))
                     || paragraphUsesList(doc.defaultStyle().paraFormat);
    for (const BxStyle &style : doc.styles())
        writeNumbering = writeNumbering || paragraphUsesList(style.paraFormat);
    for (const BxSection &s : doc.sections()) {
        if (writeNumbering)
            break;
        writeNumbering = blocksUseList(s.blocks, 0) || blocksUseList(s.header, 0)
                         || blocksUseList(s.footer, 0) || blocksUseList(s.firstPageHeader, 0)
                         || blocksUseList(s.firstPageFooter, 0) || blocksUseList(s.evenPageHeader, 0)
                         || blocksUseList(s.evenPageFooter, 0);
    }
    carriedRels = sourceIsDocx ? carriedRelationships(doc, generatedNoteTypes())
                               : QList<QPair<QString, QString>>();
    fontTableKept = std::any_of(carriedRels.cbegin(), carriedRels.cend(), [](const QPair<QString, QString> &rel) {
        return rel.first.endsWith(QLatin1String("/fontTable"));
    });
    keptCarriedFaces.clear();
    carriedFacesNamed.clear();
    writeFontTable = false;
    if (fontTableKept) {
        for (auto it = doc.fontSubstitutes().cbegin(); it != doc.fontSubstitutes().cend(); ++it) {
            if (!brixo::Doc::carriedFaceNamedBy(it.key(), it.value().value(0)).isEmpty())
                keptCarriedFaces.insert(it.key());
        }
    }

    evenAndOddHeaders = false;
    mirrorMargins = false;
    trackRevisions = doc.metadata().tracksChanges;
    defaultTabStop = 0.0;
    for (const BxSection &s : doc.sections()) {
        if (s.pageSetup.evenPageHeaderDifferent || s.pageSetup.evenPageFooterDifferent)
            evenAndOddHeaders = true;
        if (s.pageSetup.mirroredMargins)
            mirrorMargins = true;
        if (!(defaultTabStop > 0))
            defaultTabStop = s.pageSetup.defaultTabStop;
    }
    bool keptSettingsRel = false;
    for (const auto &rel : carriedRels) {
        if (rel.first.endsWith(QLatin1String("/settings")))
            keptSettingsRel = true;
    }
    writeSettings = !keptSettingsRel && (evenAndOddHeaders || mirrorMargins || trackRevisions || defaultTabStop > 0);

    prepareKeptNumbering(doc, modified);
    if (writeNumbering && needed("word/numbering.xml") && !writeNumberingPart(dirPath, doc))
        return false;
    // The file's numbering part stands: its picture bullets go along.
    if (keptNumbering)
        keepSourcePartWithRelated(doc, QStringLiteral("word/numbering.xml"), &keptPartNames);
    if (needed("docProps/core.xml") && !writeCoreProperties(dirPath, doc))
        return false;

    const bool writeDocument = needed("word/document.xml");
    if (writeDocument) {
        // Relationships of the source document part, so that kept XML that
        // refers to them can be pointed at the relationships written here.
        if (sourceIsDocx) {
            for (const KeptRelationship &rel : keptRelationships(doc, sourceMainRelsPart(doc))) {
                keptDocumentRels.insert(rel.id, {rel.type, rel.target});
                if (rel.external)
                    keptExternalRelIds.insert(rel.id);
            }
        }
        QFile file(root.filePath(mainPartName));
        if (!openPart(file, QString())) {
            lastError = QStringLiteral("Failed to create %1: %2").arg(mainPartName, file.errorString());
            return false;
        }
        QXmlStreamWriter xml(&file);
        xml.setAutoFormatting(true);
        xml.setAutoFormattingIndent(2);
        document = &doc;
        // The notes are written after the document part: the source's links
        // are read while the source is at hand.
        readSourceLinks();
        beginBodySplices(doc);
        inDocumentPart = true;
        writeDocumentPart(xml, doc);
        inDocumentPart = false;
        document = nullptr;
        if (abandonWrite)
            return false;
        if (!finishStoryPart(file, &xml, mainPartName))
            return false;

        // Kept parts that the generated package replaces (the old main part, its
        // headers, footers, notes, comments, numbering, styles and pictures) would
        // only sit in the package unrelated, with references that no longer hold.
        replacedKeptParts.clear();
        if (writeDocument && sourceIsDocx) {
            replacedKeptParts << sourceMainPart(doc) << sourceMainRelsPart(doc);
            const QStringList notes = generatedNoteTypes();
            for (auto it = keptDocumentRels.cbegin(); it != keptDocumentRels.cend(); ++it) {
                const QString type = it.value().first;
                const QString last = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
                if (keptExternalRelIds.contains(it.key()))
                    continue;
                if (last == QLatin1String("header") || last == QLatin1String("footer") || last == QLatin1String("image")
                    || last == QLatin1String("numbering") || last == QLatin1String("styles")
                    || last == QLatin1String("comments") || notes.contains(last)) {
                    const QString part = resolveTarget(QStringLiteral("word/document.xml"), it.value().second);
                    replacedKeptParts << part << relationshipsPartOf(part);
                }
            }
            if (keptNumbering)
                replacedKeptParts.remove(relationshipsPartOf(QStringLiteral("word/numbering.xml")));
        }

        for (const QList<BxDocxMedia> *list : {&documentMedia, &numberingMedia, &headerFooterMedia}) {
            for (const BxDocxMedia &m : *list) {
                if (m.bytes.isEmpty())
                    continue;
                const QString part = QDir::cleanPath(QStringLiteral("word/") + m.target);
                if (part.startsWith(QLatin1String("../")) || !root.mkpath(QFileInfo(part).path())
                    || !writeBinaryPart(root.filePath(part), m.bytes, part))
                    return false;
            }
        }
        if (!numberingMedia.isEmpty() && !writeNumberingRelsPart(dirPath))
            return false;
        if (writeComments && !writeCommentsPart(dirPath, doc))
            return false;
        if (!footnotes.isEmpty() && !writeNotesPart(dirPath, doc, false))
            return false;
        if (!endnotes.isEmpty() && !writeNotesPart(dirPath, doc, true))
            return false;
        if (writeSettings && !writeSettingsPart(dirPath))
            return false;
        if (sourceWithoutStyles)
            writeStyles = stylesNeeded(doc);
        // The faces the styles part will name count with the runs' for the
        // font table, which is related before that part is written.
        if (!fontTableKept) {
            if (writeStyles) {
                if (hasDefaultRunFormat)
                    noteCarriedFaces(defaultRunFormat);
                for (const BxStyle &style : doc.styles())
                    noteCarriedFaces(style.charFormat);
            }
            writeFontTable = !carriedFacesNamed.isEmpty();
        }
        if (!writeDocumentRelationships(dirPath, doc))
            return false;
        if (!writeContentTypes(dirPath, doc))
            return false;
    }
    // The styles part comes after the document part so that it can define
    // every style id the paragraphs refer to.
    if (!writeDocument && sourceWithoutStyles)
        writeStyles = false;
    if (writeStyles && !writeStylesPart(dirPath, doc))
        return false;
    if (writeFontTable && !writeFontTablePart(dirPath))
        return false;
    // Word's second copy of the styles part, when the source had one, says
    // what the generated styles part says: kept as it was, it would name
    // numbering and styles this package no longer has. While the styles
    // part goes out as read, so does the copy; where it goes out as read with
    // styles added, the copy goes out as read with the same styles added;
    // otherwise the copy takes the root the file gave it, with its
    // declarations and ignorable prefixes.
    if (writeStyles) {
        for (const auto &rel : std::as_const(carriedRels)) {
            if (!rel.first.endsWith(QLatin1String("/stylesWithEffects")))
                continue;
            const QString part = resolveTarget(QStringLiteral("word/document.xml"), rel.second);
            QFile styles(root.filePath(QStringLiteral("word/styles.xml")));
            if (part.isEmpty() || !styles.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = styles.readAll();
            const QByteArray copyAsRead = keptPartBytes(doc, part);
            const QByteArray stylesAsRead = keptPartBytes(doc, QStringLiteral("word/styles.xml"));
            const QByteArray withAdded = stylesCopyWithAddedStyles(stylesAsRead, bytes, copyAsRead);
            const QByteArray written = bytes == stylesAsRead ? copyAsRead
                                       : !withAdded.isEmpty() ? withAdded
                                                              : withRootOf(bytes, copyAsRead);
            if (!copyKeptPart(dirPath, part, written.isEmpty() ? bytes : written, true))
                return false;
        }
    }

    for (const QString &name : std::as_const(keptPartNames)) {
        if (carriesPart(name) && !replacedKeptParts.contains(name)
            && !copyKeptPart(dirPath, name, withCarriedDiagramIds(name, keptPartBytes(doc, name)), false))
            return false;
    }

    if (!writeSettings) {
        QFile settings(root.filePath(QStringLiteral("word/settings.xml")));
        if (settings.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = settings.readAll();
            settings.close();
            const QByteArray patched = patchKeptSettings(
                patchKeptSettings(patchKeptSettings(bytes, QStringLiteral("evenAndOddHeaders"), evenAndOddHeaders),
                                  QStringLiteral("mirrorMargins"), mirrorMargins),
                QStringLiteral("trackRevisions"), trackRevisions);
            if (patched != bytes
                && !writeBinaryPart(settings.fileName(), patched, QStringLiteral("word/settings.xml")))
                return false;
        }
    }
    // The body elements written as read, now that the definitions they
    // name are written; and what an edited save wrote anew that says what
    // the file said, it says in the file's bytes.
    return finishBodySplices(dirPath, doc) && finishStorySplices(dirPath, doc)
           && (!sourceIsDocx || !modified || (keepContentTypesAsRead(dirPath, doc) && keepPartsSayingTheSame(dirPath, doc)));
}

// ---------------------------------------------------------------- package parts

// The relationships of the kept _rels/.rels that the generated one does not
// make itself (the main part and the core properties are written anew), whose
// targets are kept parts: application and custom properties, a thumbnail and
// the like, as (type, target).
QList<QPair<QString, QString>> BxDocxWriterPrivate::carriedPackageRelationships(const BxDocument &doc) const
{
    QList<QPair<QString, QString>> result;
    const QStringList names = doc.originalPartNames(BxFileFormat::Docx);
    for (const KeptRelationship &rel : keptRelationships(doc, QStringLiteral("_rels/.rels"))) {
        if (rel.external || rel.type.endsWith(QLatin1String("/officeDocument"))
            || rel.type.endsWith(QLatin1String("/core-properties")))
            continue;
        const QString part = resolveTarget(QString(), rel.target);
        if (!part.isEmpty() && isStandardPackagePart(part) && names.contains(part))
            result.append({rel.type, rel.target});
    }
    return result;
}

// The package's relationships: the main part, the core properties and the
// carried parts, each with the id and in the place the source gave it.
bool BxDocxWriterPrivate::writePackageRelationships(const QString &dir, const BxDocument &doc)
{
    QFile file(dir + QStringLiteral("/_rels/.rels"));
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create _rels/.rels: %1").arg(file.errorString());
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Relationships"));
    xml.writeDefaultNamespace(kNsPackageRels);
    BxDocxRelationshipIds ids;
    ids.clear(1);
    if (sourceIsDocx) {
        for (const KeptRelationship &rel : keptRelationships(doc, QStringLiteral("_rels/.rels")))
            ids.addSource(rel.type, rel.external ? rel.target : resolveTarget(QString(), rel.target), rel.external,
                          rel.id);
    }
    QList<BxDocxRelationship> relationships;
    auto rel = [&](const QString &wanted, const QString &type, const QString &target) {
        relationships.append({ids.take(type, resolveTarget(QString(), target), false, wanted), type, target});
    };
    rel(QStringLiteral("rId1"), kRelTypeBase + QStringLiteral("officeDocument"), mainPartName);
    rel(QStringLiteral("rId2"),
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
        QStringLiteral("docProps/core.xml"));
    for (const auto &carried : std::as_const(carriedPackageRels))
        rel(QString(), carried.first, carried.second);
    writeRelationshipsInOrder(xml, relationships, ids);
    xml.writeEndElement();
    xml.writeEndDocument();
    return finishPart(file, &xml, QStringLiteral("_rels/.rels"));
}

// The core properties. With the source's core part, its entries are written
// as read, in their order (the last editor and the revision among them),
// except those the model holds and the user may have changed (title,
// author, subject, description, keywords, language, creation date), which
// say what the model says, and the modified date, which an edited save sets
// to now. Entries the model holds and the source had not follow.
bool BxDocxWriterPrivate::writeCoreProperties(const QString &dir, const BxDocument &doc)
{
    QFile file(dir + QStringLiteral("/docProps/core.xml"));
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create docProps/core.xml: %1").arg(file.errorString());
        return false;
    }
    const BxDocumentMetadata &m = doc.metadata();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime modified = doc.isModified() ? now.addMSecs(-now.time().msec()) : m.modified;
    const QByteArray source = sourceIsDocx ? keptPartBytes(doc, QStringLiteral("docProps/core.xml")) : QByteArray();
    const auto dateText = [](const QDateTime &value) {
        return value.isValid() ? value.toUTC().toString(Qt::ISODate) : QString();
    };
    // The model's value of an entry by its local name, and whether the model holds it.
    const auto modelValue = [&](QStringView key, bool *held) -> QString {
        *held = true;
        if (key == u"title")
            return m.title;
        if (key == u"creator")
            return m.author;
        if (key == u"subject")
            return m.subject;
        if (key == u"description")
            return m.description;
        if (key == u"keywords")
            return m.keywords;
        if (key == u"language")
            return m.language;
        if (key == u"created")
            return dateText(m.created);
        if (key == u"modified")
            return dateText(modified);
        *held = false;
        return QString();
    };

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("cp:coreProperties"));
    xml.writeAttribute(QStringLiteral("xmlns:cp"), kNsCoreProperties);
    xml.writeAttribute(QStringLiteral("xmlns:dc"), kNsDc);
    xml.writeAttribute(QStringLiteral("xmlns:dcterms"), kNsDcTerms);
    xml.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    idState.rootNamespaces = {{QStringLiteral("cp"), QString(kNsCoreProperties)},
                              {QStringLiteral("dc"), QString(kNsDc)},
                              {QStringLiteral("dcterms"), QString(kNsDcTerms)},
                              {QStringLiteral("xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance")}};
    idState.rootWriter = &xml;
    const auto writeEntry = [&](QStringView key, const QString &value) {
        if (value.isEmpty())
            return;
        if (key == u"created" || key == u"modified") {
            xml.writeStartElement(QStringLiteral("dcterms:") + key.toString());
            xml.writeAttribute(QStringLiteral("xsi:type"), QStringLiteral("dcterms:W3CDTF"));
            xml.writeCharacters(value);
            xml.writeEndElement();
            return;
        }
        const QString prefix = key == u"keywords" ? QStringLiteral("cp:") : QStringLiteral("dc:");
        xml.writeTextElement(prefix + key.toString(), xmlSafeText(value));
    };

    // Kept entries go in as read, under the prefixes of the source's root,
    // which this root declares as well.
    QSet<QString> written;
    QSet<QString> prefixes = {QStringLiteral("cp"), QStringLiteral("dc"), QStringLiteral("dcterms"),
                              QStringLiteral("xsi")};
    QXmlStreamReader reader(source);
    int depth = 0;
    while (!source.isEmpty() && !reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++depth == 1) {
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
                const QString prefix = ns.prefix().toString();
                // Entries kept without a prefix stay in the namespace the
                // source's root gave them.
                if (prefix.isEmpty() && !ns.namespaceUri().isEmpty()) {
                    xml.writeAttribute(QStringLiteral("xmlns"), ns.namespaceUri().toString());
                    continue;
                }
                if (!prefix.isEmpty() && !prefixes.contains(prefix)) {
                    prefixes.insert(prefix);
                    xml.writeAttribute(QStringLiteral("xmlns:") + prefix, ns.namespaceUri().toString());
                    idState.rootNamespaces.insert(prefix, ns.namespaceUri().toString());
                }
            }
            continue;
        }
        const QString key = reader.name().toString();
        const QString uri = reader.namespaceUri().toString();
        const QByteArray raw = captureXmlSubtree(reader);
        --depth;
        bool held = false;
        const QString value = modelValue(key, &held);
        const bool known = uri == kNsDc || uri == kNsDcTerms || uri == kNsCoreProperties;
        if (held && known) {
            if (written.contains(key))
                continue;
            written.insert(key);
            QXmlStreamReader entry(raw);
            entry.setNamespaceProcessing(false);
            while (!entry.atEnd() && entry.readNext() != QXmlStreamReader::StartElement) { }
            const QString read = entry.readElementText(QXmlStreamReader::IncludeChildElements);
            const bool same = key == u"created" || key == u"modified"
                                  ? dateText(QDateTime::fromString(read.trimmed(), Qt::ISODateWithMs)) == value
                                  : read == value;
            if (!same || !isWritableFragment(raw, prefixes)) {
                writeEntry(key, value);
                continue;
            }
        } else if (!isWritableFragment(raw, prefixes)) {
            continue;
        }
        writeRawXml(xml, raw);
    }
    for (const char *name : {"title", "creator", "subject", "description", "keywords", "language", "created",
                             "modified"}) {
        const QString key = QLatin1String(name);
        bool held = false;
        if (!written.contains(key))
            writeEntry(key, modelValue(key, &held));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (!finishPart(file, &xml, QStringLiteral("docProps/core.xml")))
        return false;
    // What the properties say as the source's did, they say in the source's
    // bytes: an edit changes the date of the last change alone.
    const auto nothingWhole = [](QStringView, QStringView) { return false; };
    if (!keepSourceBytes(dir, QStringLiteral("docProps/core.xml"), source, nothingWhole, &lastError))
        return false;
    // A source whose root this writer does not write again (a default
    // namespace, declarations of its own) keeps its bytes with the date of
    // the last change set anew, where that says what was written.
    if (source.isEmpty() || !file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray saved = file.readAll();
    file.close();
    static const QRegularExpression date(
        QStringLiteral("(<(?:[A-Za-z_][\\w.\\-]*:)?modified\\b[^>]*>)[^<]*(</(?:[A-Za-z_][\\w.\\-]*:)?modified>)"));
    const QByteArray dated = QString::fromUtf8(source)
                                 .replace(date, QStringLiteral("\\1") + dateText(modified) + QStringLiteral("\\2"))
                                 .toUtf8();
    if (saved == source || saved == dated || xmlPartContent(dated).isEmpty()
        || xmlPartContent(dated) != xmlPartContent(saved))
        return true;
    return writeBinaryPart(file.fileName(), dated, QStringLiteral("docProps/core.xml"));
}

bool BxDocxWriterPrivate::writeContentTypes(const QString &dir, const BxDocument &doc)
{
    QFile file(dir + QStringLiteral("/[Content_Types].xml"));
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create [Content_Types].xml: %1").arg(file.errorString());
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Types"));
    xml.writeDefaultNamespace(kNsContentTypes);
    QSet<QString> written = {QStringLiteral("rels"), QStringLiteral("xml")};
    // The entries are written in the source's order, new ones after.
    struct Entry
    {
        bool isDefault;
        QString name; // the extension or the part name
        QString type;
    };
    QList<Entry> entries;
    const auto entryKey = [](bool isDefault, const QString &name) {
        return (isDefault ? QStringLiteral("d ") : QStringLiteral("o ")) + name.toLower();
    };
    auto def = [&](const QString &ext, const QString &type) { entries.append({true, ext, type}); };
    auto over = [&](const QString &part, const QString &type) { entries.append({false, part, type}); };
    def(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    def(QStringLiteral("xml"), QStringLiteral("application/xml"));
    // Picture extensions in a fixed order: first use.
    QStringList extensions;
    for (const QList<BxDocxMedia> *list : {&documentMedia, &numberingMedia, &headerFooterMedia}) {
        for (const BxDocxMedia &m : *list) {
            const QString ext = m.target.mid(m.target.lastIndexOf(QLatin1Char('.')) + 1);
            if (!extensions.contains(ext))
                extensions.append(ext);
        }
    }
    for (const QString &ext : extensions) {
        def(ext, pictureContentType(ext));
        written.insert(ext.toLower());
    }
    const QString wml = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");
    QSet<QString> generated = {QLatin1Char('/') + mainPartName, QStringLiteral("/word/styles.xml"),
                               QStringLiteral("/docProps/core.xml")};
    over(QLatin1Char('/') + mainPartName, wml + QStringLiteral("document.main+xml"));
    if (writeStyles)
        over(QStringLiteral("/word/styles.xml"), wml + QStringLiteral("styles+xml"));
    if (writeNumbering) {
        over(QStringLiteral("/word/numbering.xml"), wml + QStringLiteral("numbering+xml"));
        generated.insert(QStringLiteral("/word/numbering.xml"));
    }
    over(QStringLiteral("/docProps/core.xml"), QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
    if (!footnotes.isEmpty()) {
        over(QStringLiteral("/word/footnotes.xml"), wml + QStringLiteral("footnotes+xml"));
        generated.insert(QStringLiteral("/word/footnotes.xml"));
    }
    if (!endnotes.isEmpty()) {
        over(QStringLiteral("/word/endnotes.xml"), wml + QStringLiteral("endnotes+xml"));
        generated.insert(QStringLiteral("/word/endnotes.xml"));
    }
    if (writeComments) {
        over(QStringLiteral("/word/comments.xml"), wml + QStringLiteral("comments+xml"));
        generated.insert(QStringLiteral("/word/comments.xml"));
    }
    for (const BxDocxHeaderFooterRef &ref : headerFooterRefs) {
        over(QStringLiteral("/word/") + ref.target,
             wml + (ref.isHeader ? QStringLiteral("header+xml") : QStringLiteral("footer+xml")));
        generated.insert(QStringLiteral("/word/") + ref.target);
    }
    if (writeSettings) {
        over(QStringLiteral("/word/settings.xml"), wml + QStringLiteral("settings+xml"));
        generated.insert(QStringLiteral("/word/settings.xml"));
    }
    if (writeFontTable) {
        over(QStringLiteral("/word/fontTable.xml"), wml + QStringLiteral("fontTable+xml"));
        generated.insert(QStringLiteral("/word/fontTable.xml"));
    }

    QSet<QString> typedParts;
    QHash<QString, int> sourceOrder;
    const QByteArray kept = sourceIsDocx ? keptPartBytes(doc, QStringLiteral("[Content_Types].xml")) : QByteArray();
    if (!kept.isEmpty()) {
        QSet<QString> keptParts;
        for (const QString &name : std::as_const(keptPartNames)) {
            if (carriesPart(name) && name != QLatin1String("[Content_Types].xml")
                && !replacedKeptParts.contains(name))
                keptParts.insert(QLatin1Char('/') + name);
        }
        QXmlStreamReader reader(kept);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = reader.attributes();
            const QString type = a.value(QLatin1String("ContentType")).toString();
            const bool isDefault = reader.name() == QLatin1String("Default");
            const QString key = entryKey(isDefault, a.value(isDefault ? QLatin1String("Extension")
                                                                       : QLatin1String("PartName")).toString());
            if (!sourceOrder.contains(key))
                sourceOrder.insert(key, int(sourceOrder.size()));
            if (isDefault) {
                const QString ext = a.value(QLatin1String("Extension")).toString();
                if (!ext.isEmpty() && !type.isEmpty() && !written.contains(ext.toLower())) {
                    written.insert(ext.toLower());
                    def(ext, type);
                }
            } else if (reader.name() == QLatin1String("Override")) {
                const QString part = a.value(QLatin1String("PartName")).toString();
                if (!part.isEmpty() && !type.isEmpty() && keptParts.contains(part) && !generated.contains(part)) {
                    over(part, type);
                    typedParts.insert(part);
                }
            }
        }
    }
    // Kept parts that the kept content types left untyped (a picture whose
    // extension only our own pictures would have declared) still need one.
    if (sourceIsDocx) {
        for (const QString &name : std::as_const(keptPartNames)) {
            if (!carriesPart(name) || name == QLatin1String("[Content_Types].xml")
                || replacedKeptParts.contains(name)
                || generated.contains(QLatin1Char('/') + name) || typedParts.contains(QLatin1Char('/') + name))
                continue;
            const QString ext = QFileInfo(name).suffix().toLower();
            if (ext.isEmpty() || written.contains(ext))
                continue;
            written.insert(ext);
            def(ext, pictureContentType(ext));
        }
    }
    const auto place = [&](const Entry &entry) {
        return sourceOrder.value(entryKey(entry.isDefault, entry.name), INT_MAX);
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry &a, const Entry &b) { return place(a) < place(b); });
    for (const Entry &entry : std::as_const(entries)) {
        xml.writeEmptyElement(entry.isDefault ? QStringLiteral("Default") : QStringLiteral("Override"));
        xml.writeAttribute(entry.isDefault ? QStringLiteral("Extension") : QStringLiteral("PartName"), entry.name);
        xml.writeAttribute(QStringLiteral("ContentType"), entry.type);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return finishPart(file, &xml, QStringLiteral("[Content_Types].xml"));
}

// A diagram's data part names the diagram's drawing part by the id under
// which the document part relates it (dsp:dataModelExt relId). The document
// relationships are numbered anew, so a carried data part is pointed at the
// new id of the same drawing part.
QByteArray BxDocxWriterPrivate::withCarriedDiagramIds(const QString &part, const QByteArray &bytes) const
{
    if (keptDocumentRels.isEmpty() || !bytes.contains("dataModelExt"))
        return bytes;
    const auto carriedIndex = [&](const QString &type, const QString &target) {
        const QString resolved = resolveTarget(QStringLiteral("word/document.xml"), target);
        for (int i = 0; i < carriedRels.size(); ++i) {
            if (carriedRels.at(i).first == type
                && resolveTarget(QStringLiteral("word/document.xml"), carriedRels.at(i).second) == resolved)
                return i;
        }
        return -1;
    };
    bool isData = false;
    for (const auto &rel : std::as_const(keptDocumentRels)) {
        if (rel.first.endsWith(QLatin1String("/diagramData"))
            && resolveTarget(QStringLiteral("word/document.xml"), rel.second) == part
            && carriedIndex(rel.first, rel.second) >= 0)
            isData = true;
    }
    if (!isData)
        return bytes;
    static const QRegularExpression relId(
        QStringLiteral("(<(?:[A-Za-z_][\\w.-]*:)?dataModelExt\\b[^>]*?\\srelId=\")([^\"]*)(\")"));
    const QString text = QString::fromUtf8(bytes);
    QString out;
    qsizetype last = 0;
    auto it = relId.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const auto source = keptDocumentRels.constFind(m.captured(2));
        const int index = source == keptDocumentRels.constEnd() ? -1 : carriedIndex(source->first, source->second);
        if (index < 0 || !carriedRelIds.contains(index))
            continue;
        out += QStringView(text).mid(last, m.capturedStart(2) - last);
        out += carriedRelIds.value(index);
        last = m.capturedEnd(2);
    }
    if (last == 0)
        return bytes;
    out += QStringView(text).mid(last);
    return out.toUtf8();
}

bool BxDocxWriterPrivate::writeDocumentRelationships(const QString &dir, const BxDocument &doc)
{
    const QString relsName = relationshipsPartOf(mainPartName);
    QFile file(dir + QLatin1Char('/') + relsName);
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create %1: %2").arg(relsName, file.errorString());
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Relationships"));
    xml.writeDefaultNamespace(kNsPackageRels);
    QList<BxDocxRelationship> relationships;
    auto rel = [&](const QString &id, const QString &type, const QString &target, bool external = false) {
        relationships.append({id, type, target, external});
    };
    // The parts every package of ours relates keep the source's ids for
    // them, or take ids of their own.
    const auto part = [&](const QString &wanted, const QString &kind, const QString &target) {
        rel(relationshipId(kind, target, false, wanted), kRelTypeBase + kind, target);
    };
    if (writeStyles)
        part(QStringLiteral("rId1"), QStringLiteral("styles"), QStringLiteral("styles.xml"));
    if (writeNumbering)
        part(QStringLiteral("rId50"), QStringLiteral("numbering"), QStringLiteral("numbering.xml"));
    if (!footnotes.isEmpty())
        part(QStringLiteral("rId61"), QStringLiteral("footnotes"), QStringLiteral("footnotes.xml"));
    if (!endnotes.isEmpty())
        part(QStringLiteral("rId62"), QStringLiteral("endnotes"), QStringLiteral("endnotes.xml"));
    if (writeComments)
        part(QStringLiteral("rId60"), QStringLiteral("comments"), QStringLiteral("comments.xml"));
    for (const BxDocxMedia &m : documentMedia)
        rel(m.relId, kRelTypeBase + QStringLiteral("image"), m.target);
    for (const BxDocxHeaderFooterRef &ref : headerFooterRefs)
        rel(ref.relId, kRelTypeBase + (ref.isHeader ? QStringLiteral("header") : QStringLiteral("footer")),
            ref.target);
    for (const auto &link : hyperlinkRels)
        rel(link.first, kRelTypeBase + QStringLiteral("hyperlink"), link.second, true);
    if (writeSettings)
        part(QString(), QStringLiteral("settings"), QStringLiteral("settings.xml"));
    if (writeFontTable)
        part(QString(), QStringLiteral("fontTable"), QStringLiteral("fontTable.xml"));
    for (int i = 0; i < carriedRels.size(); ++i) {
        if (!carriedRelIds.contains(i))
            carriedRelIds.insert(i, relationshipId(carriedRels.at(i).first, carriedRels.at(i).second));
        rel(carriedRelIds.value(i), carriedRels.at(i).first, carriedRels.at(i).second);
    }
    // Relationships that kept XML needed and no other list holds.
    for (const QStringList &extra : std::as_const(keptExtraRels)) {
        if (extra.size() >= 4)
            rel(extra.at(0), extra.at(1), extra.at(2), extra.at(3) == QLatin1String("External"));
    }
    if (sourceIsDocx)
        keepUnnamedSourceRelationships(doc, sourceMainPart(doc), mainPartName, dir, relationships);
    writeRelationshipsInOrder(xml, relationships, mainRelIds);
    xml.writeEndElement();
    xml.writeEndDocument();
    return finishPart(file, &xml, relsName);
}

// ---------------------------------------------------------------- public class

BxDocxWriter::BxDocxWriter()
    : d(std::make_unique<BxDocxWriterPrivate>())
{
}

BxDocxWriter::~BxDocxWriter() = default;

bool BxDocxWriter::write(const BxDocument &document, const QString &path)
{
    return d->write(document, path);
}

bool BxDocxWriter::writeToDir(const BxDocument &document, const QString &dirPath)
{
    return d->writeToDir(document, dirPath);
}

QString BxDocxWriter::lastError() const
{
    return d->lastError;
}

} // namespace brixo::Docx
