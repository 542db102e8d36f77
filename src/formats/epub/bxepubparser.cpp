/*
 * Reads an EPUB book into a document with one section for each chapter of its reading order. open
 * unpacks the book into a temporary folder, and parseFromDir follows the chain from the container
 * to the package document, and from its spine to the chapter files, each parsed into its own
 * section. Afterwards the sections get the name and digest of their source, and the document gets
 * the original parts, for a later save. References are checked against the folder they must stay
 * in before a file is read. The book's root, the waiting pictures and the last error are state of
 * the parser object.
 */
#include "formats/epub/bxepubparser.h"
#include "formats/epub/bxepubparser_p.h"
#include "formats/epub/bxepubwriter_p.h"

#include "formats/html/bxhtmlcss.h"
#include "formats/html/bxhtmlsafety.h"

#include "doc/bxdocumentbudget.h"
#include "package/bxpackagepath.h"
#include "package/bxzip.h"
#include "package/bxvaluetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <cmath>

using namespace brixo::Doc;

namespace brixo::Epub {

namespace {

double plainNumber(const QString &text)
{
    return decimalNumber(QStringView(text).trimmed());
}

// Reads the text of the element whose start tag the reader stands on; at a
// child element the reader fails, as a text-only element demands.
QString elementText(QXmlStreamReader &reader)
{
    return reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
}

} // namespace

BxEpubParser::BxEpubParser()
    : d(std::make_unique<Impl>())
{
}

BxEpubParser::~BxEpubParser() = default;

// Can hold a message even when a document was returned: a book that went past the budget is
// delivered with an error text beside it.
QString BxEpubParser::lastError() const
{
    return d->lastError;
}

// Returns nothing, with the reason in lastError(), when the file is missing, cannot be unpacked or
// has no readable chapters.
std::optional<BxDocument> BxEpubParser::open(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        d->lastError = QStringLiteral("File not found: %1").arg(path);
        return std::nullopt;
    }
    // The folder is deleted when this function returns, on the failing paths too. Whatever the
    // document needs from the files must be in memory by then, which is why readImage stores the
    // bytes of the pictures.
    QTemporaryDir temp;
    if (!temp.isValid()) {
        d->lastError = QStringLiteral("Cannot create temp dir for EPUB extraction");
        return std::nullopt;
    }
    QString error;
    QHash<QString, BxPackedPart> parts;
    QStringList order;
    if (!extractZip(path, temp.path(), &error, nullptr, &parts, &order)) {
        d->lastError = QStringLiteral("EPUB ZIP extraction failed: %1").arg(error);
        return std::nullopt;
    }
    std::optional<BxDocument> document = parseFromDir(temp.path());
    // The package is kept as it was, so that a save writes back into it
    // what the model does not hold.
    if (document) {
        for (auto it = parts.cbegin(); it != parts.cend(); ++it)
            document->setOriginalPart(it.key(), it.value(), int(BxFileFormat::Epub));
        document->setOriginalPartOrder(order);
    }
    return document;
}

// Gives the absolute path of the package document, or an empty string when the container cannot be
// read or names none that is acceptable. A rootfile with no path or one that leads out of the book
// is passed over and the next one is tried.
QString BxEpubParser::readContainer(const QString &folder)
{
    QFile file(folder + QStringLiteral("/META-INF/container.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader reader(&file);
    const QString root = cleanAbsolutePath(folder);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("rootfile"))
            continue;
        const QString fullPath = reader.attributes().value(QLatin1String("full-path")).toString();
        if (fullPath.isEmpty())
            continue;
        // The package document must lie inside the book.
        const QString candidate = cleanAbsolutePath(root + QLatin1Char('/') + fullPath);
        if (!relativePathInside(root, candidate))
            continue;
        return candidate;
    }
    return QString();
}

// Gives the chapter files in reading order. The spine holds only ids, so these are collected first
// and looked up once the whole package document has been read. An id that is listed twice gives
// its chapter twice.
QStringList BxEpubParser::readSpine(const QString &packagePath, const QString &packageFolder)
{
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader reader(&file);
    QHash<QString, QString> manifest;
    QStringList spine;
    bool inManifest = false;
    bool inSpine = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = reader.name();
            if (name == QLatin1String("manifest")) {
                inManifest = true;
            } else if (name == QLatin1String("spine")) {
                inSpine = true;
                inManifest = false;
            } else if (name == QLatin1String("item") && inManifest) {
                const auto a = reader.attributes();
                const QString id = a.value(QLatin1String("id")).toString();
                const QString href = a.value(QLatin1String("href")).toString();
                const QString type = a.value(QLatin1String("media-type")).toString();
                // Only HTML items go into the map, so a spine entry that points to a picture or
                // another type finds nothing below and is left out. When an id occurs twice, the
                // later item replaces the earlier.
                if (!id.isEmpty() && !href.isEmpty()
                    && (type.contains(QLatin1String("xhtml")) || type.contains(QLatin1String("html"))))
                    manifest.insert(id, href);
            } else if (name == QLatin1String("itemref") && inSpine) {
                const QString idref = reader.attributes().value(QLatin1String("idref")).toString();
                if (!idref.isEmpty())
                    spine << idref;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1String("manifest"))
                inManifest = false;
            else if (reader.name() == QLatin1String("spine"))
                inSpine = false;
        }
    }
    // Links in the folder's path are resolved because parseFromDir later compares the chapters
    // with the canonical root of the book. A temporary folder reached through a link would
    // otherwise not match it. The result is empty for a folder that does not exist, hence the
    // fallback.
    const QString canonical = QFileInfo(packageFolder).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? cleanAbsolutePath(packageFolder) : canonical;
    QStringList result;
    for (const QString &idref : spine) {
        const auto it = manifest.constFind(idref);
        if (it == manifest.constEnd())
            continue;
        // Cleaning resolves ".." before the test: with the folder /b/OEBPS, "../x.xhtml" becomes
        // /b/x.xhtml, which lies outside and is refused. The other chapters are still read.
        const QString candidate = QDir::cleanPath(folder + QLatin1Char('/') + it.value());
        if (!relativePathInside(folder, candidate)) {
            qWarning("BxEpubParser: refused spine href outside OPF dir: %s", qPrintable(candidate));
            continue;
        }
        result << candidate;
    }
    return result;
}

// Reads a book that is already unpacked in `folder`. It gives nothing only when there is no
// package document or no chapter to read; a problem with the metadata costs just the metadata.
std::optional<BxDocument> BxEpubParser::parseFromDir(const QString &folder)
{
    const QString packagePath = readContainer(folder);
    if (packagePath.isEmpty()) {
        d->lastError = QStringLiteral("Cannot locate OPF file in EPUB container");
        return std::nullopt;
    }
    const QString packageFolder = QFileInfo(packagePath).absolutePath();
    const QStringList chapters = readSpine(packagePath, packageFolder);
    if (chapters.isEmpty()) {
        d->lastError = QStringLiteral("EPUB spine is empty — no content items found");
        return std::nullopt;
    }
    // State left from an earlier book is replaced before the first chapter is parsed. readImage
    // relies on the root to keep pictures inside this book.
    d->bookRoot = QFileInfo(folder).absoluteFilePath();
    d->lastError.clear();
    d->textAnchorCount = 0;
    BxDocumentBudget budget;
    BxDocument document;
    document.setSourceFormat(int(BxFileFormat::Epub));

    QFile opf(packagePath);
    if (opf.open(QIODevice::ReadOnly)) {
        BxDocumentMetadata meta;
        QXmlStreamReader reader(&opf);
        while (!reader.atEnd() && !reader.hasError()) {
            // Elements are matched by local name, so the prefix of dc:title does not matter. When
            // one is repeated, the last value stays: of two creators the second becomes the
            // author. A child element inside a text value puts the reader in error and ends this
            // loop, with what was read before it kept.
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString name = reader.name().toString();
            if (name == QLatin1String("title")) {
                meta.title = elementText(reader);
            } else if (name == QLatin1String("creator")) {
                meta.author = elementText(reader);
            } else if (name == QLatin1String("subject")) {
                meta.subject = elementText(reader);
            } else if (name == QLatin1String("description")) {
                meta.description = elementText(reader);
            } else if (name == QLatin1String("language")) {
                meta.language = elementText(reader);
            } else if (name == QLatin1String("meta")) {
                // The attributes have to be fetched before elementText, which moves the reader to
                // the end tag.
                const auto a = reader.attributes();
                const QString metaName = a.value(QLatin1String("name")).toString();
                const QString content = a.value(QLatin1String("content")).toString();
                const QString property = a.value(QLatin1String("property")).toString();
                const QString text = elementText(reader);
                // Both ways of writing a meta element are served: the value as text, as with
                // property="dcterms:modified", or in the content attribute, as with
                // name="keywords".
                const QString value = text.isEmpty() ? content : text;
                if (metaName == QLatin1String("keywords"))
                    meta.keywords = value;
                else if (property == QLatin1String("dcterms:created") || metaName == QLatin1String("created"))
                    meta.created = QDateTime::fromString(value, Qt::ISODate);
                else if (property == QLatin1String("dcterms:modified") || metaName == QLatin1String("modified"))
                    meta.modified = QDateTime::fromString(value, Qt::ISODate);
            }
        }
        if (!meta.title.isEmpty())
            document.setTitle(meta.title);
        document.setMetadata(meta);
    }

    for (const QString &chapter : chapters) {
        // Asked before each chapter, so a book past the budget keeps the sections read so far,
        // including the one in which the limit was reached.
        if (budget.exceeded())
            break;
        document.addSection();
        d->parseChapter(chapter, document.section(document.sectionCount() - 1), &document);
    }
    // Each section knows the chapter it came from and how it was read, so
    // that a save writes it back under its name, and keeps its bytes while
    // it is unchanged.
    const QString canonicalRoot = QFileInfo(folder).canonicalFilePath();
    // Taken after all chapters are parsed, so that it covers the finished document. It enters the
    // digest of the first section alone and so counts once for the book.
    const QString stylesJson = epubStylesJson(document);
    // Section k belongs to chapter k. There can be fewer sections than chapters when the budget
    // stopped the loop above.
    for (int k = 0; k < document.sectionCount() && k < chapters.size(); ++k) {
        BxPageSetup &setup = document.section(k)->pageSetup;
        const auto inside = relativePathInside(canonicalRoot, chapters.at(k));
        setup.sourcePart = inside ? *inside : QString();
        QFile chapter(chapters.at(k));
        // The size is tested before opening, so an oversized chapter is never loaded here. It goes
        // into the digest with empty bytes, as does one that cannot be opened.
        const QByteArray bytes = chapter.size() <= MaxChapterBytes && chapter.open(QIODevice::ReadOnly)
                                     ? chapter.readAll()
                                     : QByteArray();
        setup.sourceDigest = epubSectionDigest(*document.section(k), k == 0 ? stylesJson : QString(), bytes);
    }
    d->pendingImages.clear();
    // The message is set last because the parse cleared lastError at its start; the document is
    // still returned.
    if (budget.exceeded())
        d->lastError = BxDocumentBudget::errorText();
    return std::optional<BxDocument>(std::move(document));
}

// Always gives an image, even when no bytes could be had, so that its size, text and place are not
// lost. Attributes are read from the general to the program's own, and the later ones win.
std::unique_ptr<BxImage> BxEpubParser::Impl::readImage(const QXmlStreamAttributes &a) const
{
    auto image = std::make_unique<BxImage>();
    const auto attr = [&](const char *name) { return a.value(QLatin1String(name)).toString(); };
    const QString src = attr("src");
    if (src.startsWith(QLatin1String("data:"))) {
        const int comma = src.indexOf(QLatin1Char(','));
        const int semicolon = src.indexOf(QLatin1Char(';'));
        // In "data:image/png;base64,AAAA" the semicolon is at 14, so the nine characters from 5 on
        // give image/png.
        if (semicolon > 5)
            image->mimeType = src.mid(5, semicolon - 5);
        // Base64 packs three bytes into four characters, so the decoded size is known in advance:
        // in the example above 5 / 4 * 3 gives 3. The budget is asked before decoding, and a
        // refusal leaves the picture without data.
        if (comma >= 1 && BxDocumentBudget::takePictureBytes((src.size() - comma) / 4 * 3))
            image->data = QByteArray::fromBase64(src.mid(comma + 1).toLatin1());
    } else {
        // A refused reference is not stored and is not looked up below. An accepted one stays in
        // sourcePath even when no file is found for it.
        image->sourcePath = brixo::Html::isUnsafeLinkTarget(src) ? QString() : src;
        // Pictures come only from inside the unpacked book, whatever the
        // chapter's reference says.
        if (!chapterFolder.isEmpty() && !image->sourcePath.isEmpty()) {
            if (const auto bytes = brixo::Html::readConfinedPicture(bookRoot, chapterFolder, src)) {
                image->data = *bytes;
                image->mimeType = brixo::Html::pictureMimeTypeForName(src);
            }
        }
    }
    image->altText = attr("alt");
    if (!attr("width").isEmpty())
        image->width = plainNumber(attr("width"));
    if (!attr("height").isEmpty())
        image->height = plainNumber(attr("height"));
    // The program's own sizes replace width and height, so they have to be read after them.
    if (!attr("data-bx-width").isEmpty())
        image->width = plainNumber(attr("data-bx-width"));
    if (!attr("data-bx-height").isEmpty())
        image->height = plainNumber(attr("data-bx-height"));
    if (!attr("data-bx-placement").isEmpty())
        image->placement = imagePlacementFromName(attr("data-bx-placement"));
    // One coordinate is enough to make the picture positioned.
    if (!attr("data-bx-abs-x").isEmpty() || !attr("data-bx-abs-y").isEmpty()) {
        image->hasPosition = true;
        image->position = QPointF(plainNumber(attr("data-bx-abs-x")), plainNumber(attr("data-bx-abs-y")));
    }
    // Comes last so that a type given in so many words overrides the one derived from the data URL
    // or the file name.
    if (!attr("data-bx-mime-type").isEmpty())
        image->mimeType = attr("data-bx-mime-type");
    return image;
}

// Chapter paragraphs carry the HTML dialect's paragraph declarations; an
// empty style leaves the format exactly as it is.
void applyEpubParagraphCss(const QString &css, BxParaFormat &format)
{
    if (!css.isEmpty())
        brixo::Html::applyParagraphCss(css, format);
}

} // namespace brixo::Epub
