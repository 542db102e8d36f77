// The ODT writer's entry, the order of the package parts, and the small parts:
// mimetype, manifest, meta.xml, settings.xml and the picture files.

#include "formats/odt/bxodtwriter.h"

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxcharfaces.h"
#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bximage.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "package/bxopcparts.h"
#include "package/bxrawxml.h"
#include "package/bxxmlwrite.h"
#include "package/bxsourcebytes.h"
#include "package/bxzip.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <functional>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QTemporaryDir>

namespace brixo::Odt {

using namespace brixo::Doc;

// The text is lowercase "#rrggbb" and leaves the alpha out: red 255, green 128, blue 0 gives
// "#ff8000". An invalid colour gives a null string, so a caller can tell no colour from black,
// which is "#000000".
QString colorText(const QColor &color)
{
    if (!color.isValid())
        return QString();
    return QString::asprintf("#%02x%02x%02x", color.red(), color.green(), color.blue());
}

// Fills a draw:frame the caller has already opened, and closes it too. The image is written as an
// empty element, which needs no end of its own, so the single end element at the bottom belongs to
// the caller's frame. A caller that ends the frame itself would close the frame's parent.
void writeFrameImage(QXmlStreamWriter &writer, const QString &path, const QString &altText)
{
    writer.writeEmptyElement(kNsDraw, QStringLiteral("image"));
    writer.writeAttribute(kNsXlink, QStringLiteral("href"), path);
    writer.writeAttribute(kNsXlink, QStringLiteral("type"), QStringLiteral("simple"));
    writer.writeAttribute(kNsXlink, QStringLiteral("show"), QStringLiteral("embed"));
    writer.writeAttribute(kNsXlink, QStringLiteral("actuate"), QStringLiteral("onLoad"));
    // The picture's text alternative, where ODF gives a frame's.
    if (!altText.isEmpty())
        writer.writeTextElement(kNsSvg, QStringLiteral("desc"), xmlSafeText(altText));
    writer.writeEndElement(); // draw:frame
}

BxOdtWriter::BxOdtWriter()
    : d(std::make_unique<BxOdtWriterPrivate>())
{
}

BxOdtWriter::~BxOdtWriter() = default;

QString BxOdtWriter::lastError() const
{
    return d->lastError;
}

// The parts are first written as loose files in a temporary folder, then brought back towards the
// source's wording step by step, and packed last. Each step reads the files the step before it
// left, so the steps cannot be moved freely. The output path is not touched before the packing, so
// a failure in an earlier step leaves a file already at that path as it was.
bool BxOdtWriter::write(const BxDocument &document, const QString &path)
{
    d->lastError.clear();
    if (path.isEmpty()) {
        d->lastError = QStringLiteral("Empty output file path");
        return false;
    }
    // The folder goes away with this object, on the early returns as well, so nothing below has to
    // clean up. The packing must therefore be done before this function returns.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        d->lastError = QStringLiteral("Cannot create temp dir for ODT packaging");
        return false;
    }
    // Our own unused styles and namespace declaration are taken out before the comparisons with
    // the source below. Left in, they would count as differences in parts the user did not change.
    if (!d->writeToDir(document, folder.path()) || !d->declareOwnNamespaceWhereUsed(document, folder.path()))
        return false;
    // A manifest that lists what the file's listed, and styles the user did
    // not change, stay in the file's words: its indentation, the way it
    // closes empty tags.
    for (const QString &part : {QStringLiteral("META-INF/manifest.xml"), QStringLiteral("styles.xml")}) {
        if (!brixo::Doc::keepEquivalentPart(folder.path(), part, document.originalPart(part, BxFileFormat::Odt),
                                            &d->lastError))
            return false;
    }
    // Parts written anew open with the file's XML declaration, declare their
    // root's namespaces in the file's order and end as the file's parts ended.
    if (!brixo::Doc::keepSourceXmlOpenings(
            folder.path(), [&document](const QString &name) { return document.originalPart(name, BxFileFormat::Odt); },
            &d->lastError))
        return false;
    // What the user did not change in the body, the automatic styles and
    // the declarations keeps the file's bytes; a paragraph is written anew
    // as a whole once anything in it changed.
    const auto isParagraph = [](QStringView namespaceUri, QStringView name) {
        // The element is known by its namespace URI and local name, not by its prefix, so a file
        // that binds the text namespace to another prefix is treated alike.
        return namespaceUri == kNsText && (name == u"p" || name == u"h");
    };
    if (!brixo::Doc::keepSourceBytes(folder.path(), QStringLiteral("content.xml"),
                                     document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt),
                                     isParagraph, &d->lastError))
        return false;
    // The metadata keeps the file's bytes but for the fields the save sets
    // anew (the date of the change, the counts of an edited text).
    // And so do the styles, the master pages and their headers and footers.
    if (!brixo::Doc::keepSourceBytes(folder.path(), QStringLiteral("styles.xml"),
                                     document.originalPart(QStringLiteral("styles.xml"), BxFileFormat::Odt),
                                     isParagraph, &d->lastError))
        return false;
    // No element of the metadata has to be replaced as a whole, unlike a paragraph, so the test
    // refuses each one.
    const auto nothingWhole = [](QStringView, QStringView) { return false; };
    if (!brixo::Doc::keepSourceBytes(folder.path(), QStringLiteral("meta.xml"),
                                     document.originalPart(QStringLiteral("meta.xml"), BxFileFormat::Odt),
                                     nothingWhole, &d->lastError))
        return false;
    // Parts read from an ODT package keep the order its archive gave them,
    // its folder entries included; parts it did not hold follow.
    QString error;
    if (!brixo::Doc::createPackage(folder.path(), path, &error,
                                   document.originalPartOrder(int(BxFileFormat::Odt)))) {
        d->lastError = QStringLiteral("ODT ZIP packaging failed: %1").arg(error);
        return false;
    }
    return true;
}

namespace {

// Whether a file read from ODT names a face of ours and none by its
// installed name: one whose writer has our faces installed by our names.
bool namesCarriedFacesAlone(const BxDocument &document)
{
    bool carried = false;
    for (const QString name : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")}) {
        const QByteArray source = document.originalPart(name, BxFileFormat::Odt);
        for (const char *face : {"Noto Sans", "Noto Serif"}) {
            // One installed name in either part settles the answer as false, even after a name of
            // ours was seen. The two searches do not overlap: "Noto Sans CJK KR" does not contain
            // "Noto Sans KR". An empty source contains neither, so the answer is false and
            // writeToDir then turns the installed names on.
            if (source.contains(QByteArray(face) + " CJK KR"))
                return false;
            carried = carried || source.contains(QByteArray(face) + " KR");
        }
    }
    return carried;
}

} // namespace

// Gives either a plain family name or a quoted list of two, the installed name first and our name
// for the face second. The installed name is empty both when the document keeps to our names and
// when the lookup gives none for this family, and the family then goes out as it is. The quotes
// keep names with spaces apart in the list.
QString BxOdtWriterPrivate::fontFamilyValue(const QString &family) const
{
    const QString installed = carriedFacesByInstalledName ? brixo::Doc::installedNameOfCarriedFace(family)
                                                          : QString();
    if (installed.isEmpty())
        return xmlSafeText(family);
    // LibreOffice takes the first family it has of such a list.
    return QStringLiteral("'%1', '%2'").arg(installed, brixo::Doc::carriedFaceNamedBy(installed, family));
}

// Works on the files writeToDir left in the folder and rewrites content.xml and styles.xml in
// place, without what they do not use of ours. A part that cannot be opened for reading is passed
// over; a part that cannot be written back fails the save.
bool BxOdtWriterPrivate::declareOwnNamespaceWhereUsed(const BxDocument &document, const QString &dir)
{
    for (const QString name : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")}) {
        const QByteArray source = document.originalPart(name, BxFileFormat::Odt);
        // A file that declared it keeps its declaration.
        QXmlStreamNamespaceDeclarations declared;
        QXmlStreamAttributes attributes;
        readSourceRoot(source, &declared, &attributes);
        // The declaration is looked for by URI, since the source may have bound our namespace to
        // any prefix.
        const bool declaredBefore =
            std::any_of(declared.cbegin(), declared.cend(), [](const QXmlStreamNamespaceDeclaration &declaration) {
                return declaration.namespaceUri() == bxNamespace();
            });
        QFile file(QDir(dir).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray written = file.readAll();
        file.close();
        // The styles of ours the part's own text does not name go first.
        const QByteArray used = withoutUnusedOwnStyles(written, source);
        // The namespace is tested on the text from which the unused styles are already gone,
        // because such a style may have been the last thing that used it.
        const QByteArray kept = declaredBefore ? used : withoutUnusedRootNamespace(used, bxNamespace());
        if (kept == written)
            continue;
        // The new bytes replace the old ones from the start of the file. Comparing the written
        // count with the size catches a short write, and finishPart gets no XML writer since the
        // bytes were put together beforehand.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(kept) != kept.size()
            || !finishPart(file, nullptr, name))
            return false;
    }
    return true;
}

// Leaves the package unpacked in the given folder. The steps write() takes afterwards are not run
// here: the removal of our unused names, the return to the source's bytes and the packing. The
// parts may thus differ in wording from those of a saved file.
bool BxOdtWriter::writeToDir(const BxDocument &document, const QString &dir)
{
    d->lastError.clear();
    return d->writeToDir(document, dir);
}

// Runs in three stages: it resets what an earlier save left, collects from the document and its
// source what the parts will refer to, then writes the parts. A new member that gathers data
// during a save needs its reset here, or where it is collected, as collectPictures does for its
// own.
bool BxOdtWriterPrivate::writeToDir(const BxDocument &document, const QString &dir)
{
    const BxDocumentMetadata &metadata = document.metadata();
    defaultFontFamily = metadata.defaultFontFamily;
    defaultLatinFontFamily = metadata.defaultLatinFontFamily;
    carriedFacesByInstalledName = !namesCarriedFacesAlone(document);
    // A size of zero or less means the document sets none, and the default of a fresh character
    // format is taken.
    defaultFontSize = metadata.defaultFontSize > 0 ? metadata.defaultFontSize
                                                   : BxCharFormat().fontSize;
    wordCompGridMetrics = metadata.wordCompGridMetrics;
    // Only the first section's page is taken here; a document without sections gets a default page
    // setup.
    tabPage = document.sectionCount() > 0 ? document.section(0)->pageSetup : BxPageSetup();

    // One writer can save several times. Entries left from the last document would bring its style
    // names, numbers and regions into this one, and lists keyed by object, such as formulaObjects,
    // would hold pointers to objects that may be gone.
    textStyles.clear();
    runTextStyleKeys.clear();
    paragraphStyles.clear();
    cellStyles.clear();
    tableStyles.clear();
    tableStyleCount = 0;
    tableGrids.clear();
    rowStyles.clear();
    columnStyles.clear();
    graphicStyles.clear();
    frameStyles.clear();
    tableFrameStyles.clear();
    pendingFloatingTables.clear();
    rightMovedStyles.clear();
    formControls.clear();
    formControlIds.clear();
    changeRegions.clear();
    changeRegionOfRun.clear();
    changeRegionOfPicture.clear();
    keptRangeStarts.clear();
    keptRangeEnds.clear();
    textStyleCount = paragraphStyleCount = cellStyleCount = rowStyleCount = columnStyleCount = 0;
    tableCount = 0;
    usedListStyles.clear();
    listLevelPlaces.clear();
    namedLists.clear();
    namedListLevels.clear();
    openedNamedLists.clear();
    lastNamedList = 0;
    formulaObjects.clear();
    formulaShapes.clear();
    usesTabs = false;
    sourceSettings = document.originalPart(QStringLiteral("settings.xml"), BxFileFormat::Odt);
    // A file read without settings counts its tab stops from the indent,
    // as the reader took them.
    tabsRelativeToIndent = !document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt).isEmpty();
    // A settings part overrules the value set just above. The parser object serves this one
    // reading and is then dropped. With settings that do not parse, the flag becomes false,
    // whatever was read before the error. So a source with content.xml and no settings gives true,
    // one with settings gives what they say, and a document without an ODT source gives false.
    if (!sourceSettings.isEmpty()) {
        BxOdtParserPrivate settings;
        QXmlStreamReader reader(sourceSettings);
        settings.readSettings(reader);
        tabsRelativeToIndent = !reader.hasError() && settings.tabsRelativeToIndent;
    }
    usedHeadingLevels.clear();
    sourceManifest = document.originalPart(QStringLiteral("META-INF/manifest.xml"), BxFileFormat::Odt);

    collectSourceLists(document);
    collectSourceFrames(document);
    collectSourceTables(document);
    collectSourceSections(document);
    readSourceStyles(document);
    collectNotes(document);
    collectPageNumberStories(document);
    collectSectionMasterPages(document);
    prePass(document);
    recordsChanges = document.metadata().tracksChanges;
    collectAnnotations(document);
    matchSourceChangeRegions();
    // The chain stops at the first failure, and its order matters. Pictures and formula objects
    // come before the carried parts, which leave out names already taken. The manifest follows,
    // since it lists what those three gathered. The metadata comes after the content, because it
    // reads the finished content.xml to renew the statistics.
    return collectPictures(document, dir) && writeFormulaObjects(dir)
           && carrySourceParts(document, dir) && writeMimetype(dir) && writeManifest(dir)
           && (!writesSettings() || writeSettings(dir)) && writeStyles(document, dir)
           && writeContent(document, dir) && writeMeta(document, dir);
}

// Ends a part: flushes and closes the file and turns any failure into lastError. The writer is
// null for parts written as plain bytes, and then only the file is asked. The file is closed on
// success and on failure alike, so a caller must not write to it afterwards.
bool BxOdtWriterPrivate::finishPart(QFile &file, const QXmlStreamWriter *writer,
                                    const QString &part)
{
    const bool streamFailed = writer && writer->hasError();
    // A short write leaves no error code behind: the flush's answer counts.
    const bool fileFailed = !file.flush() || file.error() != QFileDevice::NoError;
    // The file's own message is preferred, as it names the cause. A failed XML stream has no such
    // text, so a general phrase stands in for it.
    if (streamFailed || fileFailed) {
        lastError = QStringLiteral("Cannot write %1: %2")
                        .arg(part, fileFailed ? file.errorString()
                                              : QStringLiteral("the data could not be written"));
        file.close();
        return false;
    }
    file.close();
    // The error is asked for once more, since closing can fail after a flush that went well.
    if (file.error() != QFileDevice::NoError) {
        lastError = QStringLiteral("Cannot write %1: %2").arg(part, file.errorString());
        return false;
    }
    return true;
}

// Walks the pictures of the document, writes each distinct one into the folder and notes its
// package path for the content and its media type for the manifest. The frame styles of the
// pictures are registered on the same walk, so they are known before styles.xml is written.
bool BxOdtWriterPrivate::collectPictures(const BxDocument &document, const QString &dir)
{
    picturePaths.clear();
    manifestPictures.clear();
    QDir(dir).mkpath(QStringLiteral("Pictures"));
    // Keyed by the SHA-1 of the bytes, so a picture used in ten places is stored once, whatever
    // object holds it.
    QHash<QByteArray, QString> written;
    int counter = 0;
    // Shared by the two lambdas below: a failed store sets it to false, and the walk then does
    // nothing for the blocks that are left.
    bool ok = true;
    // A picture the source package holds keeps its file name there, so that
    // the picture is not stored twice beside the source's parts.
    QHash<QByteArray, QString> sourcePictures;
    for (const QString &name : document.originalPartNames(BxFileFormat::Odt)) {
        // Looked up by content and not by name, as the model hands over only bytes. If the source
        // holds the same picture under two names, the one listed last is taken.
        if (name.startsWith(u"Pictures/"))
            sourcePictures.insert(QCryptographicHash::hash(document.originalPart(name, BxFileFormat::Odt),
                                                           QCryptographicHash::Sha1),
                                  name);
    }

    // One file per distinct picture; its package path, empty when it could
    // not be written.
    auto store = [&](const QByteArray &data, const QString &mimeType) -> QString {
        const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
        const auto known = written.constFind(digest);
        // A repeated picture returns here, so the manifest has one entry for it, with the media
        // type of its first use.
        if (known != written.constEnd())
            return *known;
        const QString mediaType = mimeType.isEmpty() ? QStringLiteral("image/png") : mimeType;
        QString extension = QStringLiteral("png");
        if (mediaType.contains(u"jpeg") || mediaType.contains(u"jpg"))
            extension = QStringLiteral("jpg");
        else if (mediaType.contains(u"gif"))
            extension = QStringLiteral("gif");
        else if (mediaType.contains(u"bmp"))
            extension = QStringLiteral("bmp");
        // The source's name is tried first and is empty for a picture the source does not hold.
        // The loop numbers on until a name is neither in the folder nor used by a source picture.
        // If the source has Pictures/image1.png with other bytes, a new PNG skips it and becomes
        // image2.png. Taking the source's name would make carrySourceParts leave out the source's
        // own picture, as a file of that name would already be there.
        QString path = sourcePictures.value(digest);
        while (path.isEmpty() || QFileInfo::exists(QDir(dir).filePath(path))) {
            path = QStringLiteral("Pictures/image%1.%2").arg(++counter).arg(extension);
            if (sourcePictures.values().contains(path))
                path.clear();
        }
        QFile file(QDir(dir).filePath(path));
        if (!file.open(QIODevice::WriteOnly)) {
            lastError = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
            ok = false;
            return {};
        }
        if (file.write(data) != data.size()) {
            lastError = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
            ok = false;
            return {};
        }
        if (!finishPart(file, nullptr, path)) {
            ok = false;
            return {};
        }
        // Recorded only once the file is complete, so neither a later use nor the manifest can
        // point to a picture whose writing failed.
        written.insert(digest, path);
        manifestPictures.append({path, mediaType});
        return path;
    };

    // A std::function, because the walk calls itself for the blocks in table cells, and so reaches
    // pictures in nested tables too. Blocks other than pictures and tables are passed over.
    std::function<void(const BxBlock *)> visit = [&](const BxBlock *block) {
        if (!block || !ok)
            return;
        if (block->type() == BxBlockType::Image) {
            const auto *image = static_cast<const BxImage *>(block);
            // A picture without data gets no file and no entry in picturePaths, so code that looks
            // up its path must expect to find none. It is not an error.
            if (image->data.isEmpty())
                return;
            const QString path = store(image->data, image->mimeType);
            if (!path.isEmpty()) {
                picturePaths.insert(image, path);
                // A picture that can stand in one of the two source forms gets no frame style of
                // its own here. The call after this one is made in either case.
                if (!mayStandAsRead(path, *image) && !mayStandMoved(path, *image))
                    registerFrameStyle(*image);
                registerRightMovedStyles(path, *image);
            }
        } else if (block->type() == BxBlockType::Table) {
            const auto *table = static_cast<const BxTable *>(block);
            for (int r = 0; r < table->rowCount(); ++r) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    const BxTableCell *cell = table->cellAt(r, c);
                    if (!cell)
                        continue;
                    for (const auto &inner : cell->blocks)
                        visit(inner.get());
                }
            }
        }
    };
    for (const BxSection &section : document.sections()) {
        // Besides the body, the six header and footer lists are walked, since a picture in one of
        // them needs a file as well. A new list of blocks in a section must be added here, or its
        // pictures would have no path.
        for (const auto *list : {&section.blocks, &section.header, &section.footer,
                                 &section.firstPageHeader, &section.firstPageFooter,
                                 &section.evenPageHeader, &section.evenPageFooter}) {
            for (const auto &block : *list)
                visit(block.get());
        }
    }
    watermarkPicturePath.clear();
    // The watermark comes from the first section's page setup and has no image block, so its path
    // is kept apart from picturePaths. It goes through the same store, so a watermark that is also
    // a picture in the text shares that file.
    if (ok && document.sectionCount() > 0) {
        const BxWatermarkPicture picture =
            watermarkPictureFromDataUrl(document.section(0)->pageSetup.watermarkImagePath);
        if (!picture.data.isEmpty())
            watermarkPicturePath = store(picture.data, picture.mimeType);
    }
    return ok;
}

// What the model does not hold of a package read from an ODT file (its
// settings, thumbnail, metadata graph, configuration, pictures and objects
// this writer does not make) goes back into the package as it was. A part
// this writer makes itself, and every part of a formula object it writes,
// is its own.
bool BxOdtWriterPrivate::carrySourceParts(const BxDocument &document, const QString &dir)
{
    // Filled here with pairs of name and media type and read by writeManifest, which therefore has
    // to run later.
    carriedParts.clear();
    const QStringList kept = document.originalPartNames(BxFileFormat::Odt);
    // Without parts from an ODT source there is nothing to carry, and the manifest lists what this
    // writer made.
    if (kept.isEmpty())
        return true;
    QHash<QString, QString> mediaTypes;
    // The source's manifest is read for its media types alone. An error ends the reading with the
    // entries found so far. A part without an entry is still carried, with an empty media type.
    QXmlStreamReader manifest(document.originalPart(QStringLiteral("META-INF/manifest.xml"), BxFileFormat::Odt));
    while (!manifest.atEnd() && !manifest.hasError()) {
        if (manifest.readNext() != QXmlStreamReader::StartElement || manifest.name() != u"file-entry")
            continue;
        QString path, type;
        for (const QXmlStreamAttribute &a : manifest.attributes()) {
            if (a.name() == u"full-path")
                path = a.value().toString();
            else if (a.name() == u"media-type")
                type = a.value().toString();
        }
        mediaTypes.insert(path, type);
    }
    // These names are listed because the test for an existing file below cannot catch them: the
    // parts are written after this function. settings.xml is not among them, as this writer makes
    // it only at times; otherwise the source's own is carried like any other part.
    static const QStringList generated{QStringLiteral("mimetype"), QStringLiteral("content.xml"),
                                       QStringLiteral("styles.xml"), QStringLiteral("meta.xml"),
                                       QStringLiteral("META-INF/manifest.xml")};
    // The manifest names the folders it named that hold what is carried:
    // a sub-document's, LibreOffice's configuration folder.
    QSet<QString> folders;
    // Goes through a name slash by slash: "Object 1/Pictures/a.png" gives "Object 1/" and then
    // "Object 1/Pictures/". A folder is added once, and only if the source's manifest had an entry
    // for it, so no folder entries are made up.
    const auto nameFolders = [&](const QString &name) {
        for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0;
             slash = name.indexOf(QLatin1Char('/'), slash + 1)) {
            const QString folder = name.left(slash + 1);
            if (mediaTypes.contains(folder) && !folders.contains(folder)) {
                folders.insert(folder);
                carriedParts.append({folder, mediaTypes.value(folder)});
            }
        }
    };
    // The source archive's folder entries (LibreOffice's empty
    // configuration folders) stay; the packer writes them in their place.
    for (const QString &name : document.originalPartOrder()) {
        if (!name.endsWith(QLatin1Char('/')))
            continue;
        if (!QDir(dir).mkpath(name)) {
            lastError = QStringLiteral("Cannot write %1").arg(name);
            return false;
        }
        // The name ends in a slash, so the folder itself is among those looked up, not just its
        // parents.
        nameFolders(name);
    }
    for (const QString &name : kept) {
        if (generated.contains(name) || (name == u"settings.xml" && writesSettings()))
            continue;
        // A file already there was written by this save, such as a picture that kept its source
        // name, and must not be overwritten. The slash added to an object's name keeps the test to
        // that folder: "Object 1/" does not match "Object 10/content.xml".
        bool ours = QFileInfo::exists(QDir(dir).filePath(name));
        for (const QString &object : std::as_const(formulaObjects))
            ours = ours || name.startsWith(object + QLatin1Char('/'));
        if (ours)
            continue;
        const QString target = QDir(dir).filePath(name);
        // The part may lie several folders deep, and opening a file does not make its folders.
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            lastError = QStringLiteral("Cannot write %1").arg(name);
            return false;
        }
        QFile file(target);
        const QByteArray bytes = document.originalPart(name, BxFileFormat::Odt);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            lastError = QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
            return false;
        }
        if (!finishPart(file, nullptr, name))
            return false;
        carriedParts.append({name, mediaTypes.value(name)});
        nameFolders(name);
    }
    return true;
}

bool BxOdtWriterPrivate::writeMimetype(const QString &dir)
{
    QFile file(QDir(dir).filePath(QStringLiteral("mimetype")));
    if (!file.open(QIODevice::WriteOnly)) {
        lastError = QStringLiteral("Cannot write mimetype: %1").arg(file.errorString());
        return false;
    }
    // The media type is the whole content of the part, with no line end after it: readers compare
    // these bytes as they are.
    file.write(kOdtMimeType.toLatin1());
    return finishPart(file, nullptr, QStringLiteral("mimetype"));
}

namespace {

// The writers are made without a device and get it here. The file must be open already and must
// outlive the writer's use of it.
void startDocument(QXmlStreamWriter &writer, QFile &file)
{
    writer.setDevice(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"));
}

} // namespace

// The manifest lists the package's parts. For a package read from an ODT
// file, the source's root attributes (its version) and its entries stay as
// they were, in their order, for every part the package still holds; the
// parts new to it follow.
bool BxOdtWriterPrivate::writeManifest(const QString &dir)
{
    QDir(dir).mkpath(QStringLiteral("META-INF"));
    QFile file(QDir(dir).filePath(QStringLiteral("META-INF/manifest.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        lastError = QStringLiteral("Cannot write META-INF/manifest.xml: %1").arg(file.errorString());
        return false;
    }
    // The entry "/" stands for the package itself and carries the document's media type. The order
    // of this list is the order in which parts new to the manifest are written.
    QList<QPair<QString, QString>> entries{{QStringLiteral("/"), kOdtMimeType},
                                           {QStringLiteral("content.xml"), QStringLiteral("text/xml")},
                                           {QStringLiteral("styles.xml"), QStringLiteral("text/xml")},
                                           {QStringLiteral("meta.xml"), QStringLiteral("text/xml")}};
    // When this writer makes no settings, a source's settings.xml is among carriedParts and gets
    // its entry from there, so it is not listed twice.
    if (writesSettings())
        entries.append({QStringLiteral("settings.xml"), QStringLiteral("text/xml")});
    entries += manifestPictures;
    entries += carriedParts;
    // A formula object needs two entries, one for its folder with the formula media type and one
    // for the content.xml in it. Walking the shapes rather than formulaObjects gives the entries
    // the order of that list.
    for (const BxShape *shape : std::as_const(formulaShapes)) {
        const QString name = formulaObjects.value(shape);
        entries.append({name + QLatin1Char('/'), QStringLiteral("application/vnd.oasis.opendocument.formula")});
        entries.append({name + QStringLiteral("/content.xml"), QStringLiteral("text/xml")});
    }

    QXmlStreamWriter writer;
    startDocument(writer, file);
    QXmlStreamReader source(sourceManifest);
    // The empty body is meant: the loop only moves the reader to the root's start element. If
    // there is no source or it fails before that, the token is of another kind, sourceRoot is
    // false and the manifest is written wholly from the list.
    while (!sourceManifest.isEmpty() && !source.atEnd() && !source.hasError()
           && source.readNext() != QXmlStreamReader::StartElement) {
    }
    const bool sourceRoot = source.tokenType() == QXmlStreamReader::StartElement
                            && source.namespaceUri() == kNsManifest && source.name() == u"manifest";
    // The namespaces are declared before the root's start element, which makes them part of that
    // element. The source's come first, so its prefixes are kept.
    BxOdtRootNamespaces namespaces(writer);
    if (sourceRoot)
        namespaces.declareSource(source.namespaceDeclarations());
    namespaces.declare(kNsManifest, QStringLiteral("manifest"));
    writer.writeStartElement(kNsManifest, QStringLiteral("manifest"));
    QSet<QString> written;
    if (sourceRoot) {
        writer.writeAttributes(source.attributes());
        QSet<QString> present;
        for (const auto &entry : std::as_const(entries))
            present.insert(entry.first);
        int depth = 1;
        // The reader stands inside the root, at depth 1. Skipping a child also takes in its end
        // tag, so the end tag that arrives here is the root's, which brings the depth to 0 and
        // ends the loop.
        while (depth > 0 && !source.atEnd() && !source.hasError()) {
            const QXmlStreamReader::TokenType token = source.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (depth == 1 && source.namespaceUri() == kNsManifest && source.name() == u"file-entry") {
                const QString path = source.attributes().value(kNsManifest, QStringLiteral("full-path")).toString();
                // An entry whose part is no longer in the package is dropped, and a path the
                // source lists twice is written once. The entry keeps its source attributes, also
                // those this writer would not set.
                if (present.contains(path) && !written.contains(path)) {
                    written.insert(path);
                    writer.writeEmptyElement(kNsManifest, QStringLiteral("file-entry"));
                    writer.writeAttributes(source.attributes());
                }
            }
            source.skipCurrentElement();
        }
    }
    // What the source's manifest did not name follows here. Without a source this writes the whole
    // list, and the set of written paths still holds back a path that occurs twice in it.
    for (const auto &entry : std::as_const(entries)) {
        if (written.contains(entry.first))
            continue;
        written.insert(entry.first);
        writer.writeEmptyElement(kNsManifest, QStringLiteral("file-entry"));
        writer.writeAttribute(kNsManifest, QStringLiteral("full-path"), entry.first);
        writer.writeAttribute(kNsManifest, QStringLiteral("media-type"), entry.second);
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return finishPart(file, &writer, QStringLiteral("META-INF/manifest.xml"));
}

// Goes over the source twice: first to learn what each known field said, then to copy it with the
// changed fields replaced in place. It needs the finished content.xml in the folder for the
// statistics of an edited text, so it comes after writeContent.
bool BxOdtWriterPrivate::writeMeta(const BxDocument &document, const QString &dir)
{
    QFile file(QDir(dir).filePath(QStringLiteral("meta.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        lastError = QStringLiteral("Cannot write meta.xml: %1").arg(file.errorString());
        return false;
    }
    const QByteArray source = document.originalPart(QStringLiteral("meta.xml"), BxFileFormat::Odt);
    QXmlStreamNamespaceDeclarations sourceNamespaces;
    QXmlStreamAttributes sourceRootAttributes;
    readSourceRoot(source, &sourceNamespaces, &sourceRootAttributes);
    QXmlStreamWriter writer;
    startDocument(writer, file);
    BxOdtRootNamespaces namespaces(writer);
    namespaces.declareSource(sourceNamespaces);
    namespaces.declare(kNsOffice, QStringLiteral("office"));
    namespaces.declare(kNsMeta, QStringLiteral("meta"));
    namespaces.declare(kNsDc, QStringLiteral("dc"));
    writer.writeStartElement(kNsOffice, QStringLiteral("document-meta"));
    writer.writeAttributes(sourceRootAttributes);
    writer.writeStartElement(kNsOffice, QStringLiteral("meta"));
    const BxDocumentMetadata &metadata = document.metadata();
    // An edited document was last changed now, to the second.
    QDateTime modified = metadata.modified;
    if (document.isModified()) {
        modified = QDateTime::currentDateTime();
        // Takes off the milliseconds: 12:30:45.678 less 678 ms is 12:30:45.000, which is what the
        // text form without fractions can hold.
        modified = modified.addMSecs(-modified.time().msec());
    }
    // The fields the model holds, each with the value it has now and the
    // one the source gave it (its last element, as the reader takes it).
    struct Field
    {
        QString ns;
        QString name;
        QString value;
        // Used in place of value by the two fields whose names end in "date"; their value stays
        // empty.
        QDateTime date;
        QString read;
        bool seen = false;
        // Means that the field is dealt with, not that an element was written: an emptied field
        // writes nothing but is set as well, so that the last loop does not take it up again.
        bool written = false;
    };
    QList<Field> fields{{kNsDc, QStringLiteral("title"), metadata.title, {}, {}},
                        {kNsDc, QStringLiteral("creator"), metadata.author, {}, {}},
                        {kNsDc, QStringLiteral("subject"), metadata.subject, {}, {}},
                        {kNsDc, QStringLiteral("description"), metadata.description, {}, {}},
                        {kNsDc, QStringLiteral("language"), metadata.language, {}, {}},
                        {kNsMeta, QStringLiteral("keyword"), metadata.keywords, {}, {}},
                        {kNsMeta, QStringLiteral("creation-date"), {}, metadata.created, {}},
                        {kNsDc, QStringLiteral("date"), {}, modified, {}}};
    // The pointer leads into the list itself, so that seen, read and written can be set through
    // it. The list must not grow or shrink while such a pointer is in use.
    const auto fieldOf = [&fields](const QXmlStreamReader &reader) -> Field * {
        for (Field &field : fields) {
            if (reader.namespaceUri() == field.ns && reader.name() == field.name)
                return &field;
        }
        return nullptr;
    };
    {
        QXmlStreamReader scan(source);
        // The depth is 0 outside office:meta and 1 inside it. The fields' end tags are used up by
        // the calls that read or skip them. The end of office:meta therefore brings the depth back
        // to 0, and the root's end makes it -1 and ends the scan.
        int depth = 0;
        while (!scan.atEnd() && !scan.hasError()) {
            const QXmlStreamReader::TokenType token = scan.readNext();
            if (token == QXmlStreamReader::EndElement && --depth < 0)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (depth == 0 && scan.namespaceUri() == kNsOffice && scan.name() == u"meta") {
                depth = 1;
                continue;
            }
            if (depth == 0)
                continue;
            if (Field *field = fieldOf(scan)) {
                field->seen = true;
                // A later element of the same name overwrites this, which leaves the last one's
                // text, as the reader takes it.
                field->read = scan.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else {
                scan.skipCurrentElement();
            }
        }
    }
    // An invalid date or an empty text writes no element, so a field the user cleared disappears
    // from the file.
    const auto writeField = [&](Field &field) {
        field.written = true;
        if (field.name.endsWith(u"date")) {
            if (!field.date.isValid())
                return;
            // A date the model still holds as read keeps the source's own
            // spelling (its fractions of a second).
            const bool asRead = QDateTime::fromString(field.read, Qt::ISODate) == field.date;
            writer.writeTextElement(field.ns, field.name, asRead ? field.read : field.date.toString(Qt::ISODate));
        } else if (!field.value.isEmpty()) {
            writer.writeTextElement(field.ns, field.name, xmlSafeText(field.value));
        }
    };
    // A field the source did not have is never unchanged, even when the model's value is empty
    // too. Dates are compared as points in time, not as text, so another spelling of the same time
    // is no change.
    const auto unchanged = [](const Field &field) {
        if (!field.seen)
            return false;
        const bool isDate = field.name.endsWith(u"date");
        return isDate ? QDateTime::fromString(field.read, Qt::ISODate) == field.date : field.read == field.value;
    };
    // The source's metadata stays as it was, in its order (the first
    // author, the generator, the editing time and cycles, the statistics,
    // user-defined fields); a field the model holds that changed takes the
    // place of the source's first element of its name, and an edited text
    // renews the statistics' counts of its words and characters.
    copySourceChildren(source, kNsOffice, u"meta", [&](const QXmlStreamReader &reader) {
        // The function answers true to have an element copied and false to leave it out, in which
        // case it may have written something in its place. Our own watermark entry is left out
        // since it is written from the page setup at the end; copied, it would stand twice or
        // outlive a removed watermark.
        if (reader.name() == u"user-defined")
            return reader.attributes().value(kNsMeta, QStringLiteral("name")) != u"bx-watermark";
        // An edited text has the counts it has now.
        if (document.isModified() && reader.namespaceUri() == kNsMeta && reader.name() == u"document-statistic") {
            writer.writeEmptyElement(kNsMeta, QStringLiteral("document-statistic"));
            // The counts are renewed by comparing the source's content.xml with the one just
            // written, so both are handed over with the old attributes.
            QFile content(QDir(dir).filePath(QStringLiteral("content.xml")));
            writer.writeAttributes(renewedStatistics(
                reader.attributes(), document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt),
                content.open(QIODevice::ReadOnly) ? content.readAll() : QByteArray()));
            return false;
        }
        Field *field = fieldOf(reader);
        if (!field)
            return true;
        // Marked as written, so the last loop adds no second element. Repeated elements are copied
        // one by one: with keywords "a" and "b" the model holds "b", and while it still does, both
        // stay.
        if (unchanged(*field)) {
            field->written = true;
            return true;
        }
        // A changed field is written at the first element of its name, and the later ones are
        // dropped. With keywords "a" and "b" in the source and "c" in the model, "c" takes the
        // place of "a" and "b" goes.
        if (!field->written)
            writeField(*field);
        return false;
    }, &writer);
    // Fields without an element in the source are added after the copied ones, in the list's
    // order. For a document without an ODT source this writes all of them.
    for (Field &field : fields) {
        if (!field.written)
            writeField(field);
    }
    if (document.sectionCount() > 0 && !document.section(0)->pageSetup.watermarkText.isEmpty()) {
        writer.writeStartElement(kNsMeta, QStringLiteral("user-defined"));
        writer.writeAttribute(kNsMeta, QStringLiteral("name"), QStringLiteral("bx-watermark"));
        writer.writeCharacters(xmlSafeText(document.section(0)->pageSetup.watermarkText));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return finishPart(file, &writer, QStringLiteral("meta.xml"));
}

bool BxOdtWriterPrivate::writeSettings(const QString &dir)
{
    QFile file(QDir(dir).filePath(QStringLiteral("settings.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        lastError = QStringLiteral("Cannot write settings.xml: %1").arg(file.errorString());
        return false;
    }
    // Built in memory first, because the copying can fail halfway through. The file is then still
    // empty, and the new settings below start from a blank part. This writer has no automatic
    // formatting, so the source's own white space is not added to.
    if (!sourceSettings.isEmpty()) {
        QByteArray bytes;
        QXmlStreamWriter kept(&bytes);
        if (writeSettingsIntoSource(kept)) {
            file.write(bytes);
            return finishPart(file, nullptr, QStringLiteral("settings.xml"));
        }
    }
    QXmlStreamWriter writer;
    startDocument(writer, file);
    writer.writeNamespace(kNsOffice, QStringLiteral("office"));
    writer.writeNamespace(kNsConfig, QStringLiteral("config"));
    writer.writeNamespace(kNsOoo, QStringLiteral("ooo"));
    writer.writeStartElement(kNsOffice, QStringLiteral("document-settings"));
    writer.writeStartElement(kNsOffice, QStringLiteral("settings"));
    writer.writeStartElement(kNsConfig, QStringLiteral("config-item-set"));
    writer.writeAttribute(kNsConfig, QStringLiteral("name"),
                          QStringLiteral("ooo:configuration-settings"));
    writeConfigurationItems(writer, configurationItemNames());
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return finishPart(file, &writer, QStringLiteral("settings.xml"));
}

// Names the settings this document needs. The tab setting is named only when tabs are used and are
// not counted from the indent, so writeConfigurationItems can give it a fixed value. The list is
// never empty, as the last name is added for any document.
QStringList BxOdtWriterPrivate::configurationItemNames() const
{
    QStringList names;
    if (usesTabs && !tabsRelativeToIndent)
        names << QStringLiteral("TabsRelativeToIndent");
    if (wordCompGridMetrics)
        names << QStringLiteral("MsWordCompGridMetrics");
    names << QStringLiteral("AddExternalLeading");
    return names;
}

void BxOdtWriterPrivate::writeConfigurationItems(QXmlStreamWriter &writer,
                                                 const QStringList &names) const
{
    for (const QString &name : names) {
        writer.writeStartElement(kNsConfig, QStringLiteral("config-item"));
        writer.writeAttribute(kNsConfig, QStringLiteral("name"), name);
        writer.writeAttribute(kNsConfig, QStringLiteral("type"), QStringLiteral("boolean"));
        // The value follows from the name alone: the tab setting is listed only to be switched
        // off, and the others only to be switched on.
        writer.writeCharacters(name == u"TabsRelativeToIndent" ? QStringLiteral("false") : QStringLiteral("true"));
        writer.writeEndElement();
    }
}

// The source's settings (its view, its printer, its other compatibility
// settings) as they stood, in their order and with their prefixes, with
// the items this writer sets put in: an item the source holds keeps its
// place (line spacing's external leading keeps the source's value, which
// the document does not hold), the others close the document's
// configuration settings. False for a part it cannot read.
bool BxOdtWriterPrivate::writeSettingsIntoSource(QXmlStreamWriter &writer) const
{
    const QStringList ours = configurationItemNames();
    // Loses a name each time its item is met in the source, so at the end of the set it holds the
    // ones still to be added.
    QStringList left = ours;
    QXmlStreamReader reader(sourceSettings);
    int depth = 0;
    // The depth of the configuration settings while the reader is inside them, and -1 outside.
    // setSeen stays true after the set has ended, and so keeps a second one from being added.
    int setDepth = -1;
    bool setSeen = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The output may already hold a part of the settings at this point. The caller throws it
        // away when it gets false.
        if (reader.hasError())
            return false;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = reader.name();
            const QString configName = reader.attributes().value(kNsConfig, QStringLiteral("name")).toString();
            if (setDepth < 0 && name == u"config-item-set" && configName == u"ooo:configuration-settings") {
                setDepth = depth;
                setSeen = true;
            } else if (setDepth >= 0 && depth == setDepth + 1 && name == u"config-item"
                       && left.contains(configName)) {
                left.removeAll(configName);
                // AddExternalLeading is taken off the list but falls through to the copying below,
                // so it keeps the source's value and is not added again at the end.
                if (configName != u"AddExternalLeading") {
                    writeConfigurationItems(writer, {configName});
                    reader.skipCurrentElement();
                    // Skipping the item has read its end tag too, which the branch for end tags
                    // then never sees. With the set at depth 3, the item raised the depth to 4 and
                    // this takes it back to 3; otherwise the end of the set would not be
                    // recognised.
                    --depth;
                    continue;
                }
            }
            // Declared before the element, so that it keeps the source's
            // prefix rather than one the writer makes up.
            const QXmlStreamNamespaceDeclarations declarations = reader.namespaceDeclarations();
            for (const QXmlStreamNamespaceDeclaration &declaration : declarations)
                writer.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
            writer.writeStartElement(reader.namespaceUri().toString(), name.toString());
            writer.writeAttributes(reader.attributes());
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            if (depth == setDepth) {
                // The missing items go in before the set's end tag, which is copied at the bottom
                // of the loop.
                writeConfigurationItems(writer, left);
                setDepth = -1;
            } else if (!setSeen && reader.name() == u"settings" && reader.namespaceUri() == kNsOffice) {
                // The source has settings but no such set, so one with our full list is put in
                // just before office:settings closes.
                writer.writeStartElement(kNsConfig, QStringLiteral("config-item-set"));
                writer.writeAttribute(kNsConfig, QStringLiteral("name"), QStringLiteral("ooo:configuration-settings"));
                writeConfigurationItems(writer, ours);
                writer.writeEndElement();
                setSeen = true;
            }
            --depth;
        }
        // End tags, text, comments and the XML declaration are passed on as read. Start tags do
        // not come here, as they are written above with their namespaces declared first.
        writer.writeCurrentToken(reader);
    }
    // False also for a part that parses but has neither the set nor an office:settings element to
    // put it in. The items would be missing from it, so the caller writes new settings instead.
    return setSeen;
}

} // namespace brixo::Odt
