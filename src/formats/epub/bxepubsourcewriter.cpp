// Writing a book back into the EPUB package it was read from: every part
// the model does not hold is carried over as it was; each chapter keeps its
// name, and its bytes while its section is unchanged; the package document
// keeps its manifest, metadata and spine, and gains only what is new.

#include "formats/epub/bxepubwriter.h"
#include "formats/epub/bxepubwriter_p.h"

#include "formats/html/bxhtmlsafety.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "package/bxxmlwrite.h"
#include "package/bxzip.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

using namespace brixo::Doc;

namespace brixo::Epub {

namespace {

// Passed with each request for kept parts, so that parts kept from a file of another format are
// not taken for those of an EPUB package.
constexpr int EpubFormat = int(BxFileFormat::Epub);

const QString ContainerPart = QStringLiteral("META-INF/container.xml");
// Declared on each added metadata element itself, so the addition does not depend on which
// prefixes the package document binds.
const QString DublinCore = QStringLiteral("http://purl.org/dc/elements/1.1/");

// A kept part name that stays inside the package folder.
bool isSafePartName(const QString &name)
{
    // Refuses an empty name, an absolute one, and any with a backslash or colon, which Windows
    // would read as a separator or a drive.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')))
        return false;
    // Only names already in their simplest form pass: "a/../b" and "a//b" change when cleaned and
    // are refused. A leading "../" survives cleaning, so it needs the tests of its own.
    const QString clean = QDir::cleanPath(name);
    return clean == name && clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../"));
}

// Matches by substring, so "application/xhtml+xml" and "text/html" both count, while
// "image/svg+xml" does not.
bool isContentDocumentType(const QString &mediaType)
{
    return mediaType.contains(QLatin1String("xhtml")) || mediaType.contains(QLatin1String("html"));
}

// The result fits element text and double-quoted attributes. The single quote is not escaped, so
// markup built with it must put attribute values in double quotes.
QString escaped(const QString &text)
{
    return xmlSafeText(text).toHtmlEscaped();
}

// The package document with the places that a save may change: where the
// manifest ends, the spine's content, the metadata the model holds.
struct OpfLayout
{
    // readOpf() fills this by position, so the order of the members matters.
    struct Item
    {
        QString id;
        QString path; // below the package root
        QString mediaType;
        QStringList properties;
        // Offsets into `text`, the end exclusive; `end` stays -1 until the item's end tag has been
        // read.
        qsizetype start = -1; // the item's markup
        qsizetype end = -1;
    };
    struct SpineRef
    {
        QString idref;
        // The whole itemref as written, so that attributes such as linear="no" survive when the
        // spine is put in a new order.
        QString markup;
    };
    // The content of one metadata element, without its tags. `text` is that content decoded and
    // trimmed, for comparing with the model's value; start -1 means the element is absent.
    struct Range
    {
        qsizetype start = -1;
        qsizetype end = -1;
        QString text;
    };

    // True only when every place that a save may need to insert at was found; the offsets must not
    // be used otherwise.
    bool valid = false;
    bool byteOrderMark = false;
    QString text;
    QList<Item> items;
    QList<SpineRef> spine;
    // Offset of the '<' of the manifest's end tag; new items go in before it.
    qsizetype manifestEnd = -1;
    // The prefix of the manifest's own tag, given to new items too, so that they fall in the same
    // namespace: after <opf:manifest> an addition is written as <opf:item>.
    QString manifestPrefix;
    qsizetype spineStart = -1;
    qsizetype spineEnd = -1;
    QString spinePrefix;
    qsizetype metadataEnd = -1;
    QHash<QString, Range> fields; // the last of each element the reader reads
    Range modified;
};

// Local names, matched whatever their prefix. Each name needs an entry in the table of values in
// writeIntoSource(): without one its value there would be empty, and the source's element would be
// emptied on save.
const QStringList &metadataFields()
{
    static const QStringList fields{QStringLiteral("title"), QStringLiteral("creator"),
                                    QStringLiteral("subject"), QStringLiteral("description"),
                                    QStringLiteral("language")};
    return fields;
}

// Walks the package document once and notes offsets rather than building a tree, so a save can
// change single ranges and leave all other text as it was. The offsets count positions in
// opf.text, the very string the reader is given.
OpfLayout readOpf(const QByteArray &bytes, const QString &opfPath)
{
    OpfLayout opf;
    opf.text = QString::fromUtf8(bytes);
    if (opf.text.startsWith(QChar(0xfeff))) {
        opf.text.remove(0, 1);
        opf.byteOrderMark = true;
    }
    const QString opfFolder = packageFolderOf(opfPath);
    QXmlStreamReader reader(opf.text);
    // Where the current token begins, which is where the one before it ended. The reader reports
    // only the end of a token, so this is carried from one round to the next.
    qsizetype tokenStart = 0;
    bool inMetadata = false;
    bool inManifest = false;
    bool inSpine = false;
    qsizetype refStart = -1;
    QString refId;
    QString field;
    qsizetype fieldStart = -1;
    QString fieldText;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // An early return leaves `valid` false, whatever was gathered so far.
        if (reader.hasError())
            return opf;
        const qsizetype tokenEnd = reader.characterOffset();
        const QString name = reader.name().toString();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes a = reader.attributes();
            // Once a metadata element has been closed, a later one is not entered, so its fields
            // cannot replace those found.
            if (name == QLatin1String("metadata") && opf.metadataEnd < 0) {
                inMetadata = true;
            } else if (name == QLatin1String("manifest")) {
                inManifest = true;
                opf.manifestPrefix = reader.prefix().toString();
            } else if (name == QLatin1String("spine")) {
                inSpine = true;
                inManifest = false;
                opf.spinePrefix = reader.prefix().toString();
                opf.spineStart = tokenEnd;
            } else if (name == QLatin1String("item") && inManifest) {
                const QString href = a.value(QLatin1String("href")).toString();
                // Resolved against the package folder, so that paths can be compared with the
                // names of kept parts: with the folder "OEBPS", the href "../text/a.xhtml" becomes
                // "text/a.xhtml".
                const QString path = QDir::cleanPath(opfFolder.isEmpty() ? href : opfFolder + QLatin1Char('/') + href);
                opf.items.append({a.value(QLatin1String("id")).toString(), path,
                                  a.value(QLatin1String("media-type")).toString(),
                                  a.value(QLatin1String("properties")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts),
                                  tokenStart, -1});
            } else if (name == QLatin1String("itemref") && inSpine) {
                refStart = tokenStart;
                refId = a.value(QLatin1String("idref")).toString();
            } else if (inMetadata && field.isEmpty() && metadataFields().contains(name)) {
                // While a field is open no other can start, so an element nested in a title adds
                // its text to the title and does not take over the range.
                field = name;
                // The range begins after the start tag, so the element's own attributes stay when
                // its content is replaced.
                fieldStart = tokenEnd;
                fieldText.clear();
            } else if (inMetadata && field.isEmpty() && name == QLatin1String("meta")
                       && a.value(QLatin1String("property")) == QLatin1String("dcterms:modified")) {
                // Holds the element's name, not its property, because the end tag is matched
                // against `field`.
                field = QStringLiteral("meta");
                fieldStart = tokenEnd;
                fieldText.clear();
            }
        } else if (token == QXmlStreamReader::Characters) {
            // Text is added up because one element's content can arrive as several tokens, for
            // instance around a comment or a CDATA section.
            if (!field.isEmpty())
                fieldText += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (name == QLatin1String("metadata") && inMetadata) {
                inMetadata = false;
                opf.metadataEnd = tokenStart;
            } else if (name == QLatin1String("manifest") && inManifest) {
                inManifest = false;
                opf.manifestEnd = tokenStart;
            } else if (name == QLatin1String("spine") && inSpine) {
                inSpine = false;
                opf.spineEnd = tokenStart;
            } else if (name == QLatin1String("item") && inManifest && !opf.items.isEmpty()
                       && opf.items.last().end < 0) {
                // An empty-element tag is also reported as a start and an end, so <item .../> gets
                // its end here like an item written with two tags.
                opf.items.last().end = tokenEnd;
            } else if (name == QLatin1String("itemref") && refStart >= 0) {
                opf.spine.append({refId, opf.text.mid(refStart, tokenEnd - refStart)});
                refStart = -1;
            } else if (!field.isEmpty() && name == field) {
                const OpfLayout::Range range{fieldStart, tokenStart, fieldText.trimmed()};
                if (field == QLatin1String("meta"))
                    opf.modified = range;
                else
                    opf.fields.insert(field, range);
                field.clear();
            }
        }
        // Character data ends where the next tag has begun.
        tokenStart = token == QXmlStreamReader::Characters && tokenEnd > 0
                             && opf.text.at(tokenEnd - 1) == QLatin1Char('<')
                         ? tokenEnd - 1
                         : tokenEnd;
    }
    // Items and metadata fields are not required: a missing field can be added, but without these
    // anchors there is no place to add anything.
    opf.valid = opf.manifestEnd >= 0 && opf.spineStart >= 0 && opf.spineEnd >= opf.spineStart
                && opf.metadataEnd >= 0;
    return opf;
}

// The head of a source chapter, which its rewritten form keeps: the
// title, the language, the linked and embedded style sheets.
BxEpubChapterFrame frameOf(const QString &path, const QByteArray &bytes)
{
    // Reading stops at the body, so a chapter with faulty markup further down still gives its full
    // head. An XML error within the head ends the loop, and what was gathered up to there is
    // returned.
    BxEpubChapterFrame frame;
    frame.path = path;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = reader.name();
        if (name == QLatin1String("body"))
            break;
        const QXmlStreamAttributes a = reader.attributes();
        if (name == QLatin1String("html")) {
            for (const QXmlStreamAttribute &attribute : a) {
                const QString qualified = attribute.qualifiedName().toString();
                // Of the root's attributes only the language and the text direction are carried
                // over; others, such as class, are left out.
                if (qualified == QLatin1String("lang") || qualified == QLatin1String("xml:lang")
                    || qualified == QLatin1String("dir"))
                    frame.htmlAttributes.append(qualified, attribute.value().toString());
            }
        } else if (name == QLatin1String("title")) {
            // Child elements are skipped because the default behaviour raises an error on them,
            // which would end the loop and lose the links and styles that follow.
            frame.title = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        } else if (name == QLatin1String("link")) {
            QXmlStreamAttributes link;
            // Attributes with a prefix are left out: the prefix would mean nothing without its
            // namespace declaration, which is not collected here.
            for (const QXmlStreamAttribute &attribute : a)
                if (attribute.prefix().isEmpty())
                    link.append(attribute.name().toString(), attribute.value().toString());
            frame.links.append(link);
        } else if (name == QLatin1String("style")) {
            frame.styleSheets.append(reader.readElementText(QXmlStreamReader::SkipChildElements));
        }
    }
    return frame;
}

// The package document that the container names, when the document keeps
// both from an EPUB package.
QString containerRootFile(const BxDocument &document)
{
    // The first rootfile with a path wins when the container lists several renditions. The result
    // is empty when none has a path or the XML breaks before one is found.
    QXmlStreamReader reader(document.originalPart(ContainerPart, EpubFormat));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("rootfile"))
            continue;
        const QString fullPath = reader.attributes().value(QLatin1String("full-path")).toString();
        if (!fullPath.isEmpty())
            return fullPath;
    }
    return QString();
}

// Whether the content document at `path` holds a table of contents: a nav
// element of the epub:type "toc".
bool holdsTableOfContents(const QString &path)
{
    // Reads the file on disk, so it must be called after the chapter has been written. A file that
    // cannot be opened, or that breaks before the nav is reached, counts as holding none.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("nav"))
            continue;
        // Looked up by namespace, so the prefix need not be "epub". The value is a list separated
        // by spaces, hence the split: "toc landmarks" counts as well.
        const QStringList types = reader.attributes()
                                      .value(QStringLiteral("http://www.idpf.org/2007/ops"), QStringLiteral("type"))
                                      .toString()
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (types.contains(QLatin1String("toc")))
            return !reader.hasError();
    }
    return false;
}

// Does not record the name it gives, so the caller must add both path and id to the taken sets
// before asking again. The names in `takenNames` must be in lower case.
QString uniqueName(const QString &folder, const QString &stem, const QString &suffix, int &number,
                   const QSet<QString> &takenNames, const QSet<QString> &takenIds, QString *id)
{
    // `number` stays at the value used, so the next search starts there. With "chapter001" taken
    // and number 1, the result is "chapter002" and number is left at 2. Numbers past 999 simply
    // grow longer.
    for (;; ++number) {
        *id = QStringLiteral("%1%2").arg(stem).arg(number, 3, 10, QLatin1Char('0'));
        const QString path = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + *id + suffix;
        // Paths are compared without regard to case, because two names that differ only in case
        // are one file on some file systems. Ids are compared exactly, as XML does.
        if (!takenNames.contains(path.toLower()) && !takenIds.contains(*id))
            return path;
    }
}

} // namespace

// Decides whether the book can be written back into its package. An empty result means it cannot:
// no container was kept, the container names no usable part, or the package document lacks an
// anchor that readOpf() needs.
QString BxEpubWriter::sourcePackageDocument(const BxDocument &document)
{
    const QStringList kept = document.originalPartNames(EpubFormat);
    if (!kept.contains(ContainerPart))
        return QString();
    const QString opfPath = containerRootFile(document);
    if (!isSafePartName(opfPath) || !kept.contains(opfPath))
        return QString();
    // A package document this writer cannot amend is written anew.
    if (!readOpf(document.originalPart(opfPath, EpubFormat), opfPath).valid)
        return QString();
    return opfPath;
}

// `opfPath` must come from sourcePackageDocument(): the checks made there, above all that the
// layout is valid, are not repeated here. `folder` is the working folder that is packed into
// `path` at the end.
bool BxEpubWriter::writeIntoSource(const BxDocument &document, const QString &opfPath, const QString &folder,
                                   const QString &path)
{
    const OpfLayout opf = readOpf(document.originalPart(opfPath, EpubFormat), opfPath);
    const QString opfFolder = packageFolderOf(opfPath);
    BxEpubPictureStore pictures(folder, opfFolder.isEmpty() ? QStringLiteral("images")
                                                            : opfFolder + QStringLiteral("/images"));
    m_pictures = &pictures;
    // The store is local to this call, so the member is cleared on every way out, failures
    // included, and never points at a store that is gone.
    const auto done = qScopeGuard([this] { m_pictures = nullptr; });

    // Every part as it was; the mimetype is the writer's own.
    QSet<QString> takenNames;
    QSet<QString> takenIds;
    // All parts are copied before any chapter is written, because chapters are then written over
    // their copies; copying later would undo the edits.
    for (const QString &name : document.originalPartNames(EpubFormat)) {
        // Recorded before the test below, so a part that is not copied still blocks its name for
        // new files.
        takenNames.insert(name.toLower());
        if (name == QLatin1String("mimetype") || !isSafePartName(name))
            continue;
        const QByteArray bytes = document.originalPart(name, EpubFormat);
        QDir(folder).mkpath(packageFolderOf(name));
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            m_lastError = QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
            return false;
        }
        if (!finishFile(file, nullptr, name))
            return false;
        if (!brixo::Html::pictureMimeTypeForName(name).isEmpty())
            pictures.keepPicture(bytes, name);
        else
            pictures.reserveName(name);
    }
    for (const OpfLayout::Item &item : opf.items) {
        // Ids are handed out in two places, by uniqueName() and by the picture store, so each one
        // used must be made known to both.
        takenIds.insert(item.id);
        pictures.reserveId(item.id);
    }
    if (!writeMimetype(folder))
        return false;

    QHash<QString, QString> idOfChapter;
    for (const OpfLayout::Item &item : opf.items)
        if (isContentDocumentType(item.mediaType) && !idOfChapter.contains(item.path))
            idOfChapter.insert(item.path, item.id);

    // Each section goes back to the chapter it was read from; a second
    // section from the same chapter, or one the user added, gets a new one.
    // The package document is changed only where the save changes something.
    struct Edit
    {
        qsizetype start;
        qsizetype end;
        QString text;
    };
    // Offsets refer to the unchanged opf.text. Nothing is applied until all edits are known.
    QList<Edit> itemEdits;
    const QString stylesJson = epubStylesJson(document);
    // Chapter paths already given to a section. The first section from a chapter keeps the file; a
    // second finds it claimed and gets a new one.
    QSet<QString> claimed;
    // The ids of the sections' chapters in section order, which becomes the start of the new
    // spine.
    QStringList spineIds;
    QStringList newItems;
    int number = 1;
    for (int i = 0; i < document.sectionCount(); ++i) {
        const BxSection *section = document.section(i);
        if (!section)
            continue;
        // The style data goes with the first section only. It is part of what the digest is taken
        // over, so a change to the styles alone makes the first chapter count as changed.
        const QString styles = i == 0 ? stylesJson : QString();
        const QString source = section->pageSetup.sourcePart;
        if (!source.isEmpty() && idOfChapter.contains(source) && !claimed.contains(source)
            && QFile::exists(folder + QLatin1Char('/') + source)) {
            claimed.insert(source);
            spineIds << idOfChapter.value(source);
            const QByteArray bytes = document.originalPart(source, EpubFormat);
            // Unchanged since it was read from this very chapter: its bytes
            // stay.
            if (!section->pageSetup.sourceDigest.isEmpty()
                && section->pageSetup.sourceDigest == epubSectionDigest(*section, styles, bytes))
                continue;
            // The chapter keeps its own markup wherever the user changed
            // nothing; only when that cannot be done is it written whole.
            bool written = false;
            // Two results come back: false is a failure that ends the save, while true with
            // `written` still false means that the chapter has to be written whole below.
            if (!writeEditedChapter(*section, source, bytes, folder, styles, &written))
                return false;
            const auto item = std::find_if(opf.items.cbegin(), opf.items.cend(),
                                           [&](const OpfLayout::Item &i) { return i.path == source; });
            // The order of the two tests matters: the file is only looked into once an edited form
            // of it has been written there.
            if (item != opf.items.cend() && item->properties.contains(QLatin1String("nav"))
                && !(written && holdsTableOfContents(folder + QLatin1Char('/') + source))) {
                // The navigation document's text was edited and its table
                // of contents is not kept in it: the text is written here
                // as any chapter's, and the book's navigation moves, as it
                // was, to a document of its own beside it.
                QString id;
                // Placed in the same folder as the chapter it comes from, so that the relative
                // links in its bytes still lead to the same files.
                const QString navPath = uniqueName(packageFolderOf(source), QStringLiteral("nav"),
                                                   QStringLiteral(".xhtml"), number, takenNames, takenIds, &id);
                takenNames.insert(navPath.toLower());
                takenIds.insert(id);
                pictures.reserveName(navPath);
                pictures.reserveId(id);
                QFile nav(folder + QLatin1Char('/') + navPath);
                if (!nav.open(QIODevice::WriteOnly) || nav.write(bytes) != bytes.size()) {
                    m_lastError = QStringLiteral("Cannot write %1: %2").arg(navPath, nav.errorString());
                    return false;
                }
                if (!finishFile(nav, nullptr, navPath))
                    return false;
                QStringList properties = item->properties;
                // EPUB 3 allows one navigation document, so the old item must give up the property
                // that the new one takes. From "nav scripted" the item keeps "scripted"; where
                // "nav" stood alone the whole attribute is removed.
                properties.removeAll(QStringLiteral("nav"));
                QString markup = opf.text.mid(item->start, item->end - item->start);
                static const QRegularExpression attribute(QStringLiteral("\\s+properties\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
                markup.replace(attribute, properties.isEmpty() ? QString()
                                                               : QStringLiteral(" properties=\"%1\"").arg(properties.join(u' ')));
                itemEdits.append({item->start, item->end, markup});
                // The id is not added to `spineIds`, so the moved navigation is part of the
                // package but not of the reading order.
                newItems << QStringLiteral("<%1item id=\"%2\" href=\"%3\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>")
                                .arg(opf.manifestPrefix.isEmpty() ? QString() : opf.manifestPrefix + QLatin1Char(':'), id,
                                     escaped(packageHref(opfFolder, navPath)));
            }
            if (!written && !writeChapter(*section, frameOf(source, bytes), folder, styles))
                return false;
            continue;
        }
        QString id;
        BxEpubChapterFrame frame;
        frame.path = uniqueName(opfFolder, QStringLiteral("chapter"), QStringLiteral(".xhtml"), number, takenNames,
                                takenIds, &id);
        // Counts sections, not new files: a section added in third place is titled "Chapter 3"
        // even if its file is chapter001.xhtml.
        frame.title = QStringLiteral("Chapter %1").arg(i + 1);
        takenNames.insert(frame.path.toLower());
        takenIds.insert(id);
        pictures.reserveName(frame.path);
        pictures.reserveId(id);
        if (!writeChapter(*section, frame, folder, styles))
            return false;
        spineIds << id;
        newItems << QStringLiteral("<%1item id=\"%2\" href=\"%3\" media-type=\"application/xhtml+xml\"/>")
                        .arg(opf.manifestPrefix.isEmpty() ? QString() : opf.manifestPrefix + QLatin1Char(':'), id,
                             escaped(packageHref(opfFolder, frame.path)));
    }
    // A chapter whose section is gone keeps its place and its head, so that
    // what refers to it still finds it, but none of its text.
    QList<OpfLayout::SpineRef> rest;
    // Also takes in each id met below, so an itemref that the source repeats is kept once.
    QSet<QString> spineIdSet(spineIds.cbegin(), spineIds.cend());
    for (const OpfLayout::SpineRef &ref : opf.spine) {
        if (spineIdSet.contains(ref.idref))
            continue;
        rest.append(ref);
        spineIdSet.insert(ref.idref);
        const auto chapter = std::find_if(opf.items.cbegin(), opf.items.cend(),
                                          [&](const OpfLayout::Item &item) { return item.id == ref.idref; });
        // Spine entries that are not content documents, or whose item or file is not found, stay
        // in `rest` but no file is written for them.
        if (chapter == opf.items.cend() || !isContentDocumentType(chapter->mediaType)
            || claimed.contains(chapter->path) || !QFile::exists(folder + QLatin1Char('/') + chapter->path))
            continue;
        claimed.insert(chapter->path);
        if (!writeChapter(BxSection(), frameOf(chapter->path, document.originalPart(chapter->path, EpubFormat)),
                          folder, QString()))
            return false;
    }
    // Checked only after the last chapter, since it is the writing of chapters that puts pictures
    // into the store.
    if (!pictures.error().isEmpty()) {
        m_lastError = pictures.error();
        return false;
    }
    for (const BxEpubPictureStore::Item &picture : pictures.items())
        newItems << QStringLiteral("<%1item id=\"%2\" href=\"%3\" media-type=\"%4\"/>")
                        .arg(opf.manifestPrefix.isEmpty() ? QString() : opf.manifestPrefix + QLatin1Char(':'),
                             picture.id, escaped(packageHref(opfFolder, picture.path)), picture.mediaType);

    QList<Edit> edits = itemEdits;
    if (!newItems.isEmpty()) {
        qsizetype at = opf.manifestEnd;
        // Steps back over the white space before the end tag, so new items follow the last one
        // directly and the end tag keeps its own line and indent.
        while (at > 0 && opf.text.at(at - 1).isSpace())
            --at;
        edits.append({at, at, QStringLiteral("\n    ") + newItems.join(QStringLiteral("\n    "))});
    }
    QStringList spineBefore;
    for (const OpfLayout::SpineRef &ref : opf.spine)
        spineBefore << ref.idref;
    // The sections' chapters come first, then the entries no section claimed. For a source spine
    // a, b, c whose section b is gone, this gives a, c, b, which differs from the source, so the
    // spine is written again.
    QStringList spineAfter = spineIds;
    for (const OpfLayout::SpineRef &ref : std::as_const(rest))
        spineAfter << ref.idref;
    if (spineAfter != spineBefore) {
        // A known id gets back its first itemref as written; only ids new to the book get a plain
        // one. Comments between the itemrefs are not carried over when the spine is rewritten.
        QHash<QString, QString> markupOf;
        for (const OpfLayout::SpineRef &ref : opf.spine)
            if (!markupOf.contains(ref.idref))
                markupOf.insert(ref.idref, ref.markup);
        QString spine;
        for (const QString &id : std::as_const(spineAfter))
            spine += QStringLiteral("\n    ")
                     + markupOf.value(id, QStringLiteral("<%1itemref idref=\"%2\"/>")
                                              .arg(opf.spinePrefix.isEmpty() ? QString()
                                                                             : opf.spinePrefix + QLatin1Char(':'),
                                                   escaped(id)));
        edits.append({opf.spineStart, opf.spineEnd, spine + QStringLiteral("\n  ")});
    }
    const BxDocumentMetadata &meta = document.metadata();
    const QHash<QString, QString> values{{QStringLiteral("title"), document.title()},
                                         {QStringLiteral("creator"), meta.author},
                                         {QStringLiteral("subject"), meta.subject},
                                         {QStringLiteral("description"), meta.description},
                                         {QStringLiteral("language"), meta.language}};
    QString added;
    for (const QString &field : metadataFields()) {
        const QString value = values.value(field);
        // A field the source lacks gives an empty text and start -1, so an empty value in the
        // model compares equal and adds nothing.
        const OpfLayout::Range range = opf.fields.value(field);
        if (value == range.text)
            continue;
        // A present element keeps its tags and attributes and has only its content replaced;
        // clearing the title in the model leaves an empty title element. An absent one is added
        // only when there is a value.
        if (range.start >= 0)
            edits.append({range.start, range.end, escaped(value)});
        else if (!value.isEmpty())
            added += QStringLiteral("\n    <dc:%1 xmlns:dc=\"%2\">%3</dc:%1>").arg(field, DublinCore, escaped(value));
    }
    if (!added.isEmpty()) {
        qsizetype at = opf.metadataEnd;
        while (at > 0 && opf.text.at(at - 1).isSpace())
            --at;
        edits.append({at, at, added});
    }
    // Renewed on every save, even when nothing else in the package document changes. A package
    // without this element does not gain one.
    if (opf.modified.start >= 0)
        edits.append({opf.modified.start, opf.modified.end,
                      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"))});
    // Applied from the end back, so that the offsets of edits still to come stay right: an edit at
    // 500 does not move one at 100, while the reverse order would shift it. This relies on the
    // ranges not overlapping.
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.start > b.start; });
    QString text = opf.text;
    for (const Edit &edit : std::as_const(edits))
        text.replace(edit.start, edit.end - edit.start, edit.text);
    // Written after the chapters and pictures, over the copy made at the start, because only now
    // are all new ids and paths known.
    QFile file(folder + QLatin1Char('/') + opfPath);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = QStringLiteral("Cannot write %1: %2").arg(opfPath, file.errorString());
        return false;
    }
    if (opf.byteOrderMark)
        file.write("\xef\xbb\xbf");
    file.write(text.toUtf8());
    if (!finishFile(file, nullptr, opfPath))
        return false;
    // The book's entries keep the order its archive gave them, its folder
    // entries included; new pictures follow.
    return packFolder(folder, path, document.originalPartOrder(EpubFormat));
}

} // namespace brixo::Epub
