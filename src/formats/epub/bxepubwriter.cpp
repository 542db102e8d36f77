/*
 * Turns a document into an EPUB 3 book by filling a temporary folder and packing it as a ZIP at
 * the target path. A document that names a source package is instead handed to writeIntoSource.
 * Otherwise each section becomes one XHTML chapter, and writeEpubBlocks passes its blocks to
 * paragraph, table, image and SVG writers sharing one stream writer and one picture store. The
 * store writes equal picture bytes once and returns links relative to the current chapter folder,
 * which must be set first. The package document follows the chapters, because its manifest lists
 * the pictures they stored.
 */
#include "formats/epub/bxepubwriter.h"
#include "formats/epub/bxepubwriter_p.h"

#include "formats/html/bxbookmarkids.h"
#include "formats/html/bxhtmlpagefields.h"
#include "formats/html/bxhtmlsafety.h"
#include "formats/html/bxhtmlwriter_p.h"

#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxlinepictures.h"
#include "doc/bxmarginconvention.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxpageplaceholder.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "package/bxvaluetext.h"
#include "package/bxxmlwrite.h"
#include "package/bxzip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSet>
#include <QUuid>
#include <QXmlStreamWriter>

#include <cmath>

using namespace brixo::Doc;
using brixo::Html::shortNumber;
using brixo::Html::twoDecimals;

namespace brixo::Epub {

namespace {

const QString XhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString SvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");

// Nested tables deeper than this are not written (the model may come from a
// hostile file; the stack must hold).
constexpr int MaxWrittenTableDepth = 64;

} // namespace

namespace {

// The media type a picture is listed with, and the file suffix that gives
// it back to a reader that types pictures by their names.
QPair<QString, QString> pictureType(const BxImage &image)
{
    // The search is by exact lower-case name, so an alias needs a row of its own. image/emf and
    // image/x-emf share the suffix emf, yet each is listed under the name it came with.
    static const QList<QPair<QString, QString>> known = {
        {QStringLiteral("image/png"), QStringLiteral("png")},
        {QStringLiteral("image/jpeg"), QStringLiteral("jpg")},
        {QStringLiteral("image/jpg"), QStringLiteral("jpg")},
        {QStringLiteral("image/gif"), QStringLiteral("gif")},
        {QStringLiteral("image/svg+xml"), QStringLiteral("svg")},
        {QStringLiteral("image/webp"), QStringLiteral("webp")},
        {QStringLiteral("image/bmp"), QStringLiteral("bmp")},
        {QStringLiteral("image/emf"), QStringLiteral("emf")},
        {QStringLiteral("image/x-emf"), QStringLiteral("emf")},
        {QStringLiteral("image/wmf"), QStringLiteral("wmf")},
        {QStringLiteral("image/x-wmf"), QStringLiteral("wmf")},
    };
    const QString stated = image.mimeType.toLower();
    // The bytes are examined as well, but their type counts only when the stated one has no row in
    // the table. A picture stated as image/tiff whose bytes are found to be image/png is stored as
    // png.
    const QString sniffed = brixo::Doc::mimeTypeFromImageBytes(image.data);
    for (const QString &type : {stated, sniffed}) {
        for (const auto &entry : known) {
            if (entry.first == type) {
                // image/jpg is a common misnomer, so the manifest gets the registered name
                // image/jpeg while the suffix stays jpg.
                const QString listed = entry.first == QLatin1String("image/jpg") ? QStringLiteral("image/jpeg")
                                                                                : entry.first;
                return {listed, entry.second};
            }
        }
    }
    // With neither type in the table the picture is labelled PNG. Only the label falls back; the
    // bytes are written as they are.
    return {QStringLiteral("image/png"), QStringLiteral("png")};
}

} // namespace

// The first folder is the package root on disk. The picture folder is relative to that root, and
// the stored item paths keep this relative form, so they serve both as file names and as the base
// for links.
BxEpubPictureStore::BxEpubPictureStore(const QString &folder, const QString &pictureFolder)
    : m_folder(folder), m_pictureFolder(pictureFolder)
{
}

// Makes a picture that already has a place in the package known to the store. When hrefOf later
// meets the same bytes it links to this path and neither writes a file nor adds a manifest item.
void BxEpubPictureStore::keepPicture(const QByteArray &bytes, const QString &path)
{
    // Empty bytes get no digest entry, since hrefOf never looks up a picture without data. The
    // name is reserved all the same.
    if (!bytes.isEmpty())
        m_pathOfDigest.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1), path);
    reserveName(path);
}

// Gives the link to a picture from the current chapter, storing the bytes on first sight. The
// result is empty for a picture without data. It is also empty after an earlier write failure: the
// first error sticks, later pictures are not tried, and write() reports it once the chapters are
// done.
QString BxEpubPictureStore::hrefOf(const BxImage &image)
{
    if (image.data.isEmpty() || !m_error.isEmpty())
        return QString();
    const QByteArray digest = QCryptographicHash::hash(image.data, QCryptographicHash::Sha1);
    // Pictures are told apart by content, not by object or name. A logo used in ten chapters is
    // one file, but its link is worked out anew on each call because the chapters may lie in
    // different folders.
    const auto found = m_pathOfDigest.constFind(digest);
    if (found != m_pathOfDigest.constEnd())
        return packageHref(m_chapterFolder, found.value());
    const auto [mediaType, suffix] = pictureType(image);
    // Counting starts one past the pictures written so far and steps over numbers in use. With two
    // items stored the first try is image3; if that name or id is taken, image4 follows.
    int number = int(m_items.size()) + 1;
    QString path;
    QString id;
    for (;; ++number) {
        path = QStringLiteral("%1/image%2.%3").arg(m_pictureFolder).arg(number).arg(suffix);
        id = QStringLiteral("image%1").arg(number);
        // One number serves both the path and the manifest id, so both must be free. Paths are
        // compared in lower case, which keeps Image3.PNG and image3.png from meeting on a file
        // system that ignores case.
        if (!m_takenNames.contains(path.toLower()) && !m_takenIds.contains(id))
            break;
    }
    // The result is not looked at here: a folder that could not be made shows as a failed open
    // just below.
    QDir(m_folder).mkpath(m_pictureFolder);
    QFile file(m_folder + QLatin1Char('/') + path);
    // A short write counts as a failure, and the flush pushes buffered bytes out now, so a full
    // disk is noticed while the picture's name is still at hand for the message.
    if (!file.open(QIODevice::WriteOnly) || file.write(image.data) != image.data.size() || !file.flush()) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return QString();
    }
    file.close();
    // Recorded only once the file is complete. The manifest is built from these items, so a
    // picture that failed to write never gets listed.
    m_items.append({id, path, mediaType});
    m_pathOfDigest.insert(digest, path);
    reserveName(path);
    reserveId(id);
    return packageHref(m_chapterFolder, path);
}

// Both paths are package paths without a leading slash. Adding one makes them absolute for QDir,
// so the answer depends on their text and not on the working directory. From OEBPS/text to
// OEBPS/images/image1.png it is ../images/image1.png; from OEBPS it is images/image1.png.
QString packageHref(const QString &from, const QString &target)
{
    return QDir(QStringLiteral("/") + from).relativeFilePath(QStringLiteral("/") + target);
}

// OEBPS/chapter001.xhtml gives OEBPS, and a name without a slash gives an empty string, which
// stands for the package root.
QString packageFolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// All styles as one compact JSON array. A document without styles gives an empty string rather
// than an empty array, and writeChapter then leaves out the script element that would carry it.
QString epubStylesJson(const BxDocument &document)
{
    if (document.styles().isEmpty())
        return QString();
    QJsonArray array;
    for (const BxStyle &style : document.styles())
        array.append(style.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A SHA-1 fingerprint, in hex, of a section together with the styles and the chapter's bytes. A
// change in any of the three gives another value, so equal digests mean that nothing in them
// moved.
QString epubSectionDigest(const BxSection &section, const QString &stylesJson, const QByteArray &chapter)
{
    QJsonObject object = section.toJson();
    QJsonObject setup = object.value(QStringLiteral("pageSetup")).toObject();
    // These two fields are taken out of the copy, so they have no say in the digest: two sections
    // that differ only in them give the same value.
    setup.remove(QStringLiteral("sourcePart"));
    setup.remove(QStringLiteral("sourceDigest"));
    object.insert(QStringLiteral("pageSetup"), setup);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // QJsonObject keeps its keys sorted and the compact form has no layout, so equal content
    // yields equal bytes. Any other way of writing the JSON would change every digest.
    hash.addData(QJsonDocument(object).toJson(QJsonDocument::Compact));
    hash.addData(stylesJson.toUtf8());
    // The chapter enters as its own 20-byte hash, a fixed length whatever its size.
    hash.addData(QCryptographicHash::hash(chapter, QCryptographicHash::Sha1));
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

// Gives #rrggbb, which has no place for alpha: a half-transparent red is written as #ff0000.
QString colorText(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

// A relative comparison: the gap may be at most a millionth of a millionth of the smaller
// magnitude. Near 100 that is about 0.0000000001. When one side is 0 the allowance is 0 too, so
// only another 0 is equal.
bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1000000000000.0 <= std::min(std::abs(a), std::abs(b));
}

// Spells a border as width, style and colour, for example 0.5pt dashed #ff0000. A style without a
// word of its own is written as solid, and a border without a valid colour as black.
QString borderValueText(const BxBorderLine &line)
{
    if (line.style == BorderNone)
        return QStringLiteral("none");
    const char *word = line.style == BorderDotted   ? "dotted"
                       : line.style == BorderDashed ? "dashed"
                       : line.style == BorderDouble ? "double"
                                                    : "solid";
    return QStringLiteral("%1pt %2 %3")
        .arg(shortNumber(line.width), QLatin1String(word),
             line.color.isValid() ? colorText(line.color) : QStringLiteral("#000000"));
}

// Here a missing border is a missing attribute. Table cells differ: they spell out none through
// borderValueText.
void writeBorderAttribute(QXmlStreamWriter &xml, const QString &name, const BxBorderLine &line)
{
    if (line.style != BorderNone)
        xml.writeAttribute(name, borderValueText(line));
}

// The time is moved to UTC before formatting, because the Z in the pattern is quoted text and
// converts nothing. 09:30 in a zone nine hours ahead is written as 00:30:00Z.
void writeDateMeta(QXmlStreamWriter &xml, const QString &property, const QDateTime &when)
{
    xml.writeStartElement(QStringLiteral("meta"));
    xml.writeAttribute(QStringLiteral("property"), property);
    xml.writeCharacters(when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")));
    xml.writeEndElement();
}

void startXml(QXmlStreamWriter &xml)
{
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument(QStringLiteral("1.0"));
}

// Chapter paragraphs are styled as the HTML dialect styles them.
QString paragraphCss(const BxParaFormat &f)
{
    return brixo::Html::paragraphFormatCss(f, false).join(QLatin1Char(';'));
}

// Inside a book made elsewhere the text's size is the book's own: a run of
// the size every run has unless told otherwise is written without it.
QString runCss(const BxCharFormat &f, bool bookSize = false)
{
    // Collects only what departs from plain text, so an unformatted run yields an empty string and
    // gets no span. Properties that begin with -bx- are private: other readers skip them.
    QStringList css;
    if (f.color.isValid())
        css << QStringLiteral("color:%1").arg(colorText(f.color));
    if (f.bgColor.isValid())
        css << QStringLiteral("background-color:%1").arg(colorText(f.bgColor));
    if (!f.fontFamily.isEmpty())
        css << QStringLiteral("font-family:'%1'").arg(f.fontFamily);
    if (!f.latinFontFamily.isEmpty())
        css << QStringLiteral("-bx-latin-font:'%1'").arg(f.latinFontFamily);
    // The comparison is with the size of a freshly built format. Text deliberately set to that
    // very size cannot be told from text left alone, and is also written without a size when
    // bookSize is on.
    if (f.fontSize > 0 && !(bookSize && f.fontSize == BxCharFormat().fontSize))
        css << QStringLiteral("font-size:%1pt").arg(shortNumber(f.fontSize));
    // Spacing is held in hundredths of an em, so 5 becomes 0.05em.
    if (f.letterSpacing != 0)
        css << QStringLiteral("letter-spacing:%1em").arg(shortNumber(f.letterSpacing / 100.0));
    // Width is a percentage, so 80 becomes scaleX(0.8). CSS transforms have no effect on plain
    // inline boxes, which is why inline-block goes with it.
    if (f.charWidth > 0 && !fuzzyEqual(f.charWidth, 100.0))
        css << QStringLiteral("display:inline-block;transform:scaleX(%1)").arg(shortNumber(f.charWidth / 100.0));
    if (f.baselineOffset != 0)
        css << QStringLiteral("vertical-align:%1pt").arg(shortNumber(f.baselineOffset));
    if (f.allCaps)
        css << QStringLiteral("text-transform:uppercase");
    if (f.smallCaps)
        css << QStringLiteral("font-variant:small-caps");
    // This must stay after the character width rule. Both set display and the last declaration
    // wins, so a narrowed run that is also hidden stays hidden.
    if (f.hidden)
        css << QStringLiteral("display:none");
    if (f.charBorder)
        css << QStringLiteral("border:0.5pt solid %1")
                   .arg(f.charBorderColor.isValid() ? colorText(f.charBorderColor) : QStringLiteral("currentColor"));
    static const char *const underlines[] = {"double", "dotted", "dashed", "wavy", "thick"};
    // Values 2 to 6 index the table from 0, so 4 picks dashed. Value 1, the plain underline, has
    // no entry here because writeParagraphContent writes it as a u element.
    if (f.underline >= 2 && f.underline <= 6)
        css << QStringLiteral("-bx-underline:%1").arg(QLatin1String(underlines[f.underline - 2]));
    return css.join(QLatin1Char(';'));
}

void writeImage(QXmlStreamWriter &xml, const BxImage *image, BxEpubPictureStore &pictures);
void writeParagraphContent(QXmlStreamWriter &xml, const BxParagraph &paragraph, const BxLinePictures &pictures,
                           BxEpubPictureStore *store, bool bookSize = false);

// The pictures set in a paragraph's line are written inside its element,
// those before its text first and the others after it.
void writeParagraph(QXmlStreamWriter &xml, const BxParagraph &paragraph,
                    const BxLinePictures &pictures = BxLinePictures(), BxEpubPictureStore *store = nullptr,
                    bool bookSize = false)
{
    // Outline levels 1 to 6 become h1 to h6; any other level is an ordinary p.
    const BxParaFormat &f = paragraph.paraFormat;
    const bool heading = f.outlineLevel >= 1 && f.outlineLevel <= 6;
    xml.writeStartElement(heading ? QStringLiteral("h%1").arg(f.outlineLevel) : QStringLiteral("p"));
    // The style name is kept for ordinary paragraphs alone. Headings go without it, and so do the
    // names Normal and Default.
    const QString &name = paragraph.styleName;
    if (!heading && !name.isEmpty() && name != QLatin1String("Normal") && name != QLatin1String("Default"))
        xml.writeAttribute(QStringLiteral("data-bx-para-style"), xmlSafeText(name));
    const QString css = paragraphCss(f);
    if (!css.isEmpty())
        xml.writeAttribute(QStringLiteral("style"), css);
    // Two numbers share one attribute, kind first and line count second: kind 1 over 3 lines is
    // written 1:3.
    if (f.dropCap != 0)
        xml.writeAttribute(QStringLiteral("data-bx-drop-cap"), QStringLiteral("%1:%2").arg(f.dropCap).arg(f.dropCapLines));
    // A picture bullet travels inside the attribute as its media type, a semicolon and the base64
    // bytes. It bypasses the picture store, so it adds no file and no manifest item.
    if (f.bulletType == 6 && !f.bulletImageData.isEmpty())
        xml.writeAttribute(QStringLiteral("data-bx-bullet-image"),
                           xmlSafeText(f.bulletImageMimeType) + QLatin1Char(';')
                               + QString::fromLatin1(f.bulletImageData.toBase64()));
    if (f.bulletChecked)
        xml.writeAttribute(QStringLiteral("data-bx-checked"), QStringLiteral("1"));
    if (!f.bulletCheckedChar.isEmpty())
        xml.writeAttribute(QStringLiteral("data-bx-checked-char"), xmlSafeText(f.bulletCheckedChar));
    writeParagraphContent(xml, paragraph, pictures, store, bookSize);
    xml.writeEndElement();
}

// Words, their page numbers and counts written as the field's element.
void writeTextWithPageFields(QXmlStreamWriter &xml, const QString &text)
{
    // Cuts the text at each placeholder and moves from past it, so words between fields are
    // written once and in order. Text without placeholders leaves the loop at once and goes out
    // whole at the end.
    qsizetype from = 0;
    for (;;) {
        const BxPagePlaceholder field = nextPagePlaceholder(text, from);
        if (field.at < 0)
            break;
        if (field.at > from)
            xml.writeCharacters(text.mid(from, field.at - from));
        xml.writeStartElement(QStringLiteral("span"));
        xml.writeAttribute(QLatin1String(brixo::Html::kPageFieldAttribute), brixo::Html::pageFieldValue(field.pageCount));
        // Looks idle but is needed. Writing even an empty string closes the start tag, so the
        // stream writer ends with a separate end tag instead of a self-closing span, which an HTML
        // parser would take as still open.
        xml.writeCharacters(QString());
        xml.writeEndElement();
        from = field.at + field.length;
    }
    if (from < text.size())
        xml.writeCharacters(text.mid(from));
}

void writeParagraphContent(QXmlStreamWriter &xml, const BxParagraph &paragraph, const BxLinePictures &pictures,
                           BxEpubPictureStore *store, bool bookSize)
{
    // Without a store there is nowhere to put picture bytes. Table cells, headers and footers call
    // writeParagraph without one, and they pass no line pictures either.
    if (store) {
        for (const BxImage *image : pictures.before)
            writeImage(xml, image, *store);
    }
    for (const BxRun &run : paragraph.runs) {
        const BxCharFormat &c = run.charFormat;
        // A bookmark is one anchor, at its first run: around that run's
        // words, or empty for a bookmark at a point.
        const bool anchored = brixo::Html::takeBookmarkId(run.extras->bookmarkName);
        // The bookmark stands at a point, so an empty anchor is all there is to write. The run's
        // link, revision mark and formatting are passed over.
        if (anchored && run.text.isEmpty()) {
            xml.writeEmptyElement(QStringLiteral("a"));
            xml.writeAttribute(QStringLiteral("id"), xmlSafeText(run.extras->bookmarkName));
            continue;
        }
        // Counts the elements opened around this run. Each branch that opens one must raise it,
        // since the loop after the text closes exactly this many, innermost first; a missed count
        // would leave the rest of the paragraph nested inside.
        int open = 0;
        // Change type 1 is an insertion and 2 a deletion. The mark is the outermost element, so it
        // takes in the link and all formatting of the run.
        if (run.extras->changeType == 1 || run.extras->changeType == 2) {
            xml.writeStartElement(run.extras->changeType == 1 ? QStringLiteral("ins") : QStringLiteral("del"));
            if (!run.extras->changeAuthor.isEmpty())
                xml.writeAttribute(QStringLiteral("data-bx-author"), xmlSafeText(run.extras->changeAuthor));
            ++open;
        }
        // An empty result means there is no target to write, and the words then go out without a
        // link.
        const QString link = brixo::Html::safeLinkTarget(run.extras->linkUrl);
        // One element carries both the target and the bookmark id, because HTML does not allow an
        // a inside another a.
        if (!link.isEmpty() || anchored) {
            xml.writeStartElement(QStringLiteral("a"));
            if (!link.isEmpty())
                xml.writeAttribute(QStringLiteral("href"), xmlSafeText(link));
            if (anchored)
                xml.writeAttribute(QStringLiteral("id"), xmlSafeText(run.extras->bookmarkName));
            ++open;
        }
        const QString css = runCss(c, bookSize);
        if (!css.isEmpty()) {
            xml.writeStartElement(QStringLiteral("span"));
            xml.writeAttribute(QStringLiteral("style"), xmlSafeText(css));
            ++open;
        }
        // Opens the element and counts it in one step, so the calls below cannot unbalance the
        // closing loop. Their order is the nesting order: strong is outside em, which is outside
        // u.
        const auto wrap = [&](bool on, const char *element) {
            if (on) {
                xml.writeStartElement(QLatin1String(element));
                ++open;
            }
        };
        wrap(c.bold, "strong");
        wrap(c.italic, "em");
        // Thick underline, 6, gets a plain u besides its private property, so other readers still
        // show a line. Kinds 2 to 5 are written as the private property alone.
        wrap(c.underline == 1 || c.underline == 6, "u");
        wrap(c.strikethrough, "s");
        wrap(c.verticalAlign == 1, "sup");
        wrap(c.verticalAlign == 2, "sub");
        // Line breaks within a run become br elements between the parts: three lines give two
        // breaks. A leading newline gives an empty first part, so the br comes first. Empty text
        // gives one empty part, which writes nothing.
        const QStringList parts = xmlSafeText(run.text).split(QLatin1Char('\n'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0)
                xml.writeEmptyElement(QStringLiteral("br"));
            writeTextWithPageFields(xml, parts.at(i));
        }
        for (int i = 0; i < open; ++i)
            xml.writeEndElement();
    }
    if (store) {
        for (const BxImage *image : pictures.after)
            writeImage(xml, image, *store);
    }
}

// A picture that stood alone in a paragraph is written in a paragraph of
// that format.
void writePictureParagraph(QXmlStreamWriter &xml, const BxImage &image, BxEpubPictureStore &store)
{
    BxParagraph holder;
    holder.paraFormat = loneParagraphFormat(image);
    BxLinePictures pictures;
    pictures.before.append(&image);
    writeParagraph(xml, holder, pictures, &store);
}

// Writes one picture as an img, or writes nothing for a null pointer. A picture with bytes goes
// through the store; one without can only point to where it came from.
void writeImage(QXmlStreamWriter &xml, const BxImage *image, BxEpubPictureStore &pictures)
{
    if (!image)
        return;
    // When the store holds a kept tag for this very image object, that text goes out as a bx-kept
    // processing instruction in place of an img, and the picture is neither stored nor described
    // again.
    if (const QString kept = pictures.keptTag(image); !kept.isEmpty()) {
        xml.writeProcessingInstruction(QStringLiteral("bx-kept"), kept);
        return;
    }
    // The stream writer keeps an empty element open for attributes until the next node is written.
    // Every attribute below relies on that, so nothing else may be written in between.
    xml.writeEmptyElement(QStringLiteral("img"));
    if (!image->data.isEmpty()) {
        // Empty when the picture could not be stored. The img then has no src, and the store's
        // error makes the whole write fail later.
        const QString href = pictures.hrefOf(*image);
        if (!href.isEmpty())
            xml.writeAttribute(QStringLiteral("src"), href);
    } else if (!image->sourcePath.isEmpty() && !brixo::Html::isUnsafeLinkTarget(image->sourcePath)) {
        xml.writeAttribute(QStringLiteral("src"), xmlSafeText(image->sourcePath));
    }
    if (!image->altText.isEmpty())
        xml.writeAttribute(QStringLiteral("alt"), xmlSafeText(image->altText));
    // The fraction is cut off, not rounded: a width of 120.75 gives width 120 here and 120.75 in
    // the data attribute further down.
    if (image->width > 0)
        xml.writeAttribute(QStringLiteral("width"), QString::number(qint64(image->width)));
    if (image->height > 0)
        xml.writeAttribute(QStringLiteral("height"), QString::number(qint64(image->height)));
    // The integer size serves other readers; the exact points travel beside it.
    if (image->width > 0)
        xml.writeAttribute(QStringLiteral("data-bx-width"), shortNumber(image->width));
    if (image->height > 0)
        xml.writeAttribute(QStringLiteral("data-bx-height"), shortNumber(image->height));
    if (image->placement != 0)
        xml.writeAttribute(QStringLiteral("data-bx-placement"), imagePlacementName(image->placement));
    // The position is written only when the image says it has one, since 0,0 is a real position
    // and could not stand for none.
    if (image->hasPosition) {
        xml.writeAttribute(QStringLiteral("data-bx-abs-x"), twoDecimals(image->position.x()));
        xml.writeAttribute(QStringLiteral("data-bx-abs-y"), twoDecimals(image->position.y()));
    }
    if (!image->mimeType.isEmpty())
        xml.writeAttribute(QStringLiteral("data-bx-mime-type"), xmlSafeText(image->mimeType));
}

// Writes a shape as an svg with one drawn element inside. The outer data attributes hold the
// model's values; the inner element is what a reader draws. Kinds other than ellipse and line are
// both named and drawn as rect.
void writeShapeSvg(QXmlStreamWriter &xml, const BxShape &shape)
{
    const char *word = shape.kind == BxShapeKind::Ellipse ? "ellipse" : shape.kind == BxShapeKind::Line ? "line" : "rect";
    const QString fill = shape.fillColor.isValid() ? colorText(shape.fillColor) : QStringLiteral("none");
    const QString stroke = shape.strokeColor.isValid() ? colorText(shape.strokeColor) : QStringLiteral("none");
    xml.writeStartElement(QStringLiteral("svg"));
    // SVG elements belong in their own namespace inside XHTML.
    xml.writeAttribute(QStringLiteral("xmlns"), SvgNamespace);
    xml.writeAttribute(QStringLiteral("data-bx-shape"), QLatin1String(word));
    xml.writeAttribute(QStringLiteral("width"), shortNumber(shape.width));
    xml.writeAttribute(QStringLiteral("height"), shortNumber(shape.height));
    xml.writeAttribute(QStringLiteral("data-bx-fill"), fill);
    xml.writeAttribute(QStringLiteral("data-bx-stroke"), stroke);
    xml.writeAttribute(QStringLiteral("data-bx-stroke-width"), shortNumber(shape.strokeWidth));
    xml.writeEmptyElement(QLatin1String(word));
    if (shape.kind == BxShapeKind::Ellipse) {
        // An SVG ellipse is given by its centre and radii, so each is half the box: 100 by 60
        // gives centre 50,30 and radii 50 and 30.
        xml.writeAttribute(QStringLiteral("cx"), shortNumber(shape.width / 2));
        xml.writeAttribute(QStringLiteral("cy"), shortNumber(shape.height / 2));
        xml.writeAttribute(QStringLiteral("rx"), shortNumber(shape.width / 2));
        xml.writeAttribute(QStringLiteral("ry"), shortNumber(shape.height / 2));
        xml.writeAttribute(QStringLiteral("fill"), fill);
    } else if (shape.kind == BxShapeKind::Line) {
        // A line runs from the top left corner of its box to the bottom right one. It encloses no
        // area, so it gets no fill.
        xml.writeAttribute(QStringLiteral("x1"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("y1"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("x2"), shortNumber(shape.width));
        xml.writeAttribute(QStringLiteral("y2"), shortNumber(shape.height));
    } else {
        xml.writeAttribute(QStringLiteral("width"), shortNumber(shape.width));
        xml.writeAttribute(QStringLiteral("height"), shortNumber(shape.height));
        xml.writeAttribute(QStringLiteral("fill"), fill);
    }
    // Still belongs to the inner element, which stays open for attributes; the end call after it
    // closes the svg.
    xml.writeAttribute(QStringLiteral("stroke"), stroke);
    xml.writeEndElement();
}

// Writes a table in two passes: the first marks the grid places hidden under spanning cells, the
// second writes rows and skips those places. Cell content may hold further tables, each one level
// deeper.
void writeTable(QXmlStreamWriter &xml, const BxTable &table, BxEpubPictureStore &pictures, int depth)
{
    // The outermost table has depth 0, so levels 0 to 63 are written and a table at 64 leaves its
    // cell without it.
    if (depth >= MaxWrittenTableDepth)
        return;
    const int rows = table.rowCount();
    const int cols = table.columnCount();
    // One flag for each grid place. A cell at row 0, column 0 spanning two rows and two columns
    // marks 0,1 and 1,0 and 1,1, but not itself.
    std::vector<std::vector<bool>> covered(size_t(rows), std::vector<bool>(size_t(cols), false));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            // Reading order matters: a spanning cell is met before the places it hides, so a
            // hidden cell never gets to apply a span of its own.
            if (covered[size_t(r)][size_t(c)] || !cell)
                continue;
            // A span of 0 or less counts as 1. Spans that reach past the last row or column are
            // clipped in the loops below, which keeps the marks inside the grid.
            const int rs = std::max(1, cell->rowSpan);
            const int cs = std::max(1, cell->colSpan);
            for (int k = 0; k < rs && r + k < rows; ++k)
                for (int l = 0; l < cs && c + l < cols; ++l)
                    if (k || l)
                        covered[size_t(r + k)][size_t(c + l)] = true;
        }
    }
    const BxTableProperties &p = table.properties;
    // Full width unless a positive width is preferred: 50 gives 50% or 50pt, depending on the
    // percent flag.
    QString width = QStringLiteral("100%");
    if (p.preferredWidth > 0)
        width = shortNumber(p.preferredWidth) + (p.preferredWidthPercent ? QStringLiteral("%") : QStringLiteral("pt"));
    // CSS applies border-spacing only to separated borders, so cell spacing decides which border
    // model is written.
    QString style = p.cellSpacing > 0 ? QStringLiteral("border-collapse:separate;border-spacing:%1pt;width:%2")
                                            .arg(shortNumber(p.cellSpacing), width)
                                      : QStringLiteral("border-collapse:collapse;width:%1").arg(width);
    // Placement is done with automatic margins: on both sides for a centred table, on the left
    // alone for one set to the right. Other values add nothing and stay at the left.
    if (p.alignment == 1)
        style += QStringLiteral(";margin-left:auto;margin-right:auto");
    else if (p.alignment == 2)
        style += QStringLiteral(";margin-left:auto;margin-right:0");
    xml.writeStartElement(QStringLiteral("table"));
    xml.writeAttribute(QStringLiteral("style"), style);
    // The table's own borders, inner ones included, travel as data attributes. What a reader draws
    // comes from the cells' styles.
    writeBorderAttribute(xml, QStringLiteral("data-bx-border-top"), p.borderTop);
    writeBorderAttribute(xml, QStringLiteral("data-bx-border-bottom"), p.borderBottom);
    writeBorderAttribute(xml, QStringLiteral("data-bx-border-left"), p.borderLeft);
    writeBorderAttribute(xml, QStringLiteral("data-bx-border-right"), p.borderRight);
    writeBorderAttribute(xml, QStringLiteral("data-bx-border-inside-h"), p.borderInsideH);
    writeBorderAttribute(xml, QStringLiteral("data-bx-border-inside-v"), p.borderInsideV);
    if (!table.columnWidths.isEmpty()) {
        xml.writeStartElement(QStringLiteral("colgroup"));
        for (const double w : table.columnWidths) {
            xml.writeEmptyElement(QStringLiteral("col"));
            xml.writeAttribute(QStringLiteral("style"), QStringLiteral("width:%1pt").arg(shortNumber(w)));
        }
        xml.writeEndElement();
    }
    // With repeated headers the first row, and only that one, goes into thead. The section is
    // switched to tbody at row 1, so a table of a single row stays in thead throughout.
    const bool header = p.repeatHeaderRows;
    if (header)
        xml.writeStartElement(QStringLiteral("thead"));
    for (int r = 0; r < rows; ++r) {
        if (header && r == 1) {
            xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("tbody"));
        }
        xml.writeStartElement(QStringLiteral("tr"));
        // The list of heights may be shorter than the table, and a height of 0 means none is set.
        if (r < table.rowHeights.size() && table.rowHeights.at(r) > 0)
            xml.writeAttribute(QStringLiteral("style"), QStringLiteral("height:%1pt").arg(shortNumber(table.rowHeights.at(r))));
        for (int c = 0; c < cols; ++c) {
            const BxTableCell *x = table.cellAt(r, c);
            if (covered[size_t(r)][size_t(c)] || !x)
                continue;
            xml.writeStartElement((header && r == 0) || x->isHeader ? QStringLiteral("th") : QStringLiteral("td"));
            // All four borders are written even when they are none. The book's stylesheet draws a
            // thin grey border around each td and th, and an inline none is what switches it off.
            QStringList css;
            css << QStringLiteral("border-top:%1").arg(borderValueText(x->borderTop))
                << QStringLiteral("border-bottom:%1").arg(borderValueText(x->borderBottom))
                << QStringLiteral("border-left:%1").arg(borderValueText(x->borderLeft))
                << QStringLiteral("border-right:%1").arg(borderValueText(x->borderRight))
                << QStringLiteral("padding-top:%1pt").arg(shortNumber(x->paddingTop))
                << QStringLiteral("padding-bottom:%1pt").arg(shortNumber(x->paddingBottom))
                << QStringLiteral("padding-left:%1pt").arg(shortNumber(x->paddingLeft))
                << QStringLiteral("padding-right:%1pt").arg(shortNumber(x->paddingRight));
            if (x->bgColor.isValid())
                css << QStringLiteral("background-color:%1").arg(colorText(x->bgColor));
            // Only middle and bottom are stated; other values write no vertical alignment.
            if (x->verticalAlign == 1)
                css << QStringLiteral("vertical-align:middle");
            else if (x->verticalAlign == 2)
                css << QStringLiteral("vertical-align:bottom");
            xml.writeAttribute(QStringLiteral("style"), css.join(QLatin1Char(';')));
            if (x->colSpan > 1)
                xml.writeAttribute(QStringLiteral("colspan"), QString::number(x->colSpan));
            if (x->rowSpan > 1)
                xml.writeAttribute(QStringLiteral("rowspan"), QString::number(x->rowSpan));
            for (const auto &block : x->blocks) {
                if (!block)
                    continue;
                switch (block->type()) {
                case BxBlockType::Paragraph:
                    // Line pictures are left at their default here, so the cell's image blocks are
                    // written on their own by the case below.
                    writeParagraph(xml, *static_cast<const BxParagraph *>(block.get()));
                    break;
                case BxBlockType::Table:
                    // The same store is passed down, so a picture repeated inside nested tables
                    // still shares one file. The raised depth is what ends the recursion.
                    writeTable(xml, *static_cast<const BxTable *>(block.get()), pictures, depth + 1);
                    break;
                case BxBlockType::Image:
                    writeImage(xml, static_cast<const BxImage *>(block.get()), pictures);
                    break;
                case BxBlockType::Shape:
                    writeShapeSvg(xml, *static_cast<const BxShape *>(block.get()));
                    break;
                case BxBlockType::ShapeGroup:
                    for (const auto &member : static_cast<const BxShapeGroup *>(block.get())->members)
                        if (member)
                            writeShapeSvg(xml, *member);
                    break;
                // Block kinds not named above are left out of cells.
                default:
                    break;
                }
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    // Closes whichever section is open: tbody after two or more rows, thead otherwise.
    if (header)
        xml.writeEndElement();
    xml.writeEndElement();
}

// Writes header or footer paragraphs inside one element marked with its role. An empty list writes
// no element, and blocks other than paragraphs are passed over.
void writeHeaderFooterElement(QXmlStreamWriter &xml, const std::vector<std::unique_ptr<BxBlock>> &list,
                              const QString &element, const QString &role)
{
    if (list.empty())
        return;
    xml.writeStartElement(element);
    xml.writeAttribute(QStringLiteral("data-bx-role"), role);
    for (const auto &block : list)
        if (block && block->type() == BxBlockType::Paragraph)
            writeParagraph(xml, *static_cast<const BxParagraph *>(block.get()));
    xml.writeEndElement();
}

} // namespace

// The page setup as name and value pairs for the body element, returned rather than written so
// that a caller decides where they go. Apart from the four page margins, a value at its default is
// left out. The watermark text is already made fit for XML here.
QList<QPair<QString, QString>> epubPageAttributes(const BxPageSetup &p)
{
    QList<QPair<QString, QString>> attributes;
    if (p.columns > 1) {
        attributes.append({QStringLiteral("data-bx-columns"), QString::number(p.columns)});
        attributes.append({QStringLiteral("data-bx-column-spacing"), twoDecimals(p.columnSpacing)});
    }
    if (!p.watermarkText.isEmpty())
        attributes.append({QStringLiteral("data-bx-watermark"), xmlSafeText(p.watermarkText)});
    // Every margin is written: a margin of 0 left out would read back as 72.
    attributes.append({QStringLiteral("data-bx-margin-top"), shortNumber(p.margins.top)});
    attributes.append({QStringLiteral("data-bx-margin-bottom"), shortNumber(p.margins.bottom)});
    attributes.append({QStringLiteral("data-bx-margin-left"), shortNumber(p.margins.left)});
    attributes.append({QStringLiteral("data-bx-margin-right"), shortNumber(p.margins.right)});
    // Header and footer margins follow the opposite rule to the four above: 36 is the default and
    // is left out, while 0 is written.
    if (p.margins.header != 36.0)
        attributes.append({QStringLiteral("data-bx-margin-header"), shortNumber(p.margins.header)});
    if (p.margins.footer != 36.0)
        attributes.append({QStringLiteral("data-bx-margin-footer"), shortNumber(p.margins.footer)});
    if (p.orientation == 1)
        attributes.append({QStringLiteral("data-bx-orientation"), QStringLiteral("landscape")});
    if (p.paperSize != PaperA4)
        attributes.append({QStringLiteral("data-bx-paper-size"), paperSizeName(p.paperSize)});
    // A custom paper needs its measures too; its name alone says nothing about size.
    if (p.paperSize == PaperCustom && p.customSize.isValid()) {
        attributes.append({QStringLiteral("data-bx-custom-width"), shortNumber(p.customSize.width())});
        attributes.append({QStringLiteral("data-bx-custom-height"), shortNumber(p.customSize.height())});
    }
    return attributes;
}

void writeEpubHeaderFooter(QXmlStreamWriter &xml, const BxSection &section, bool footer)
{
    if (footer)
        writeHeaderFooterElement(xml, section.footer, QStringLiteral("footer"), QStringLiteral("doc-footer"));
    else
        writeHeaderFooterElement(xml, section.header, QStringLiteral("header"), QStringLiteral("doc-header"));
}

// Writes a section's blocks in flow order and gathers neighbouring list paragraphs into shared ul
// and ol elements. When only is given, just the block indexes in it are written; a null pointer
// means the whole section.
void writeEpubBlocks(QXmlStreamWriter &xml, const BxSection &section, BxEpubPictureStore &store,
                     const QSet<int> *only, bool bookSize)
{
    // Which list is open now: 0 for none, 1 for bullets, 2 for numbers. Along with the two bullet
    // values below it describes the open element, so the three change together when a list opens.
    int openList = 0;
    int listBullet = 1;
    QString listCustom;
    // Must run before anything that is not an item of the open list, or that content would land
    // inside the ul or ol. It does nothing when no list is open.
    const auto closeOpenList = [&]() {
        if (openList != 0)
            xml.writeEndElement();
        openList = 0;
    };
    // Pictures set in a paragraph's line are written together with that paragraph. They are
    // gathered here so that the loop does not write them a second time as blocks.
    const QHash<int, BxLinePictures> inParagraphs = linePicturesOf(section);
    const QSet<const BxBlock *> inParagraph = picturesInLines(inParagraphs);
    // Flow order need not be storage order. The index names a stored block and is also the key
    // into the line pictures and the wanted set.
    for (const int index : section.blockFlowOrder()) {
        const BxBlock *block = section.blockAt(index);
        // A skipped block leaves an open list open, so list items on both sides of it stay in one
        // list.
        if (!block || inParagraph.contains(block) || (only && !only->contains(index)))
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            const auto &para = *static_cast<const BxParagraph *>(block);
            const BxLinePictures pictures = inParagraphs.value(index);
            const BxParaFormat &f = para.paraFormat;
            if (f.bulletType != 0) {
                // An open bullet list goes on only with the same kind of bullet. For kind 5, a
                // custom character, the character must match too: a star after an arrow starts a
                // new ul.
                const bool continues = openList == 1 && f.bulletType == listBullet
                                       && (f.bulletType != 5 || f.bulletCustomChar == listCustom);
                if (!continues) {
                    closeOpenList();
                    xml.writeStartElement(QStringLiteral("ul"));
                    QString style;
                    // Kind 1 takes the reader's default disc. Kind 6 has no list style either, as
                    // writeParagraph puts its picture on the paragraph.
                    if (f.bulletType == 2)
                        style = QStringLiteral("list-style-type:circle");
                    else if (f.bulletType == 3)
                        style = QStringLiteral("list-style-type:square");
                    else if (f.bulletType == 4)
                        style = QStringLiteral("list-style-type:'-'");
                    else if (f.bulletType == 5)
                        style = QStringLiteral("list-style-type:'%1'").arg(xmlSafeText(f.bulletCustomChar));
                    if (!style.isEmpty())
                        xml.writeAttribute(QStringLiteral("style"), style);
                    openList = 1;
                    listBullet = f.bulletType;
                    listCustom = f.bulletCustomChar;
                }
            } else if (f.numberingType != 0) {
                // The start number and the numbering style come from the paragraph that opens the
                // list. Further numbered paragraphs join the open ol as they are.
                if (openList != 2) {
                    closeOpenList();
                    xml.writeStartElement(QStringLiteral("ol"));
                    if (f.numberingStart != 1)
                        xml.writeAttribute(QStringLiteral("start"), QString::number(f.numberingStart));
                    // Types 2 to 7 index this table from 0, so 4 gives lower-roman. Type 1 gets no
                    // style and falls to the default decimal numbers.
                    static const char *const styles[] = {"lower-alpha", "upper-alpha", "lower-roman",
                                                         "upper-roman", "cjk-ideographic", "cjk-ideographic"};
                    if (f.numberingType >= 2 && f.numberingType <= 7)
                        xml.writeAttribute(QStringLiteral("style"),
                                           QStringLiteral("list-style-type:%1")
                                               .arg(QLatin1String(styles[f.numberingType - 2])));
                    // Types 6 and 7 share one CSS name, so the number itself is written beside it
                    // to tell them apart.
                    if (f.numberingType == 6 || f.numberingType == 7)
                        xml.writeAttribute(QStringLiteral("data-bx-nt"), QString::number(f.numberingType));
                    openList = 2;
                }
            } else {
                // An ordinary paragraph ends the list; bullet or numbered paragraphs after it
                // start a new one.
                closeOpenList();
                writeParagraph(xml, para, pictures, &store, bookSize);
                continue;
            }
            xml.writeStartElement(QStringLiteral("li"));
            // Depth is noted on the item rather than shown by nested lists, so items of all levels
            // are siblings in one element.
            if (f.numberingLevel > 0)
                xml.writeAttribute(QStringLiteral("data-bx-list-level"), QString::number(f.numberingLevel));
            writeParagraph(xml, para, pictures, &store, bookSize);
            xml.writeEndElement();
            continue;
        }
        // Every kind of block below also ends an open list.
        closeOpenList();
        switch (block->type()) {
        case BxBlockType::Table:
            writeTable(xml, *static_cast<const BxTable *>(block), store, 0);
            break;
        case BxBlockType::Image: {
            const auto *image = static_cast<const BxImage *>(block);
            // A picture that had a paragraph to itself gets that paragraph back with its format;
            // any other is written bare.
            if (standsAloneInParagraph(*image))
                writePictureParagraph(xml, *image, store);
            else
                writeImage(xml, image, store);
            break;
        }
        case BxBlockType::CodeBlock: {
            const auto &code = *static_cast<const BxCodeBlock *>(block);
            xml.writeStartElement(QStringLiteral("pre"));
            if (code.showLineNumbers)
                xml.writeAttribute(QStringLiteral("data-bx-show-line-numbers"), QStringLiteral("true"));
            xml.writeStartElement(QStringLiteral("code"));
            // The language- prefix is the usual HTML convention that syntax highlighters look for.
            if (!code.language.isEmpty())
                xml.writeAttribute(QStringLiteral("class"), QStringLiteral("language-%1").arg(xmlSafeText(code.language)));
            xml.writeCharacters(xmlSafeText(code.code));
            xml.writeEndElement();
            xml.writeEndElement();
            break;
        }
        case BxBlockType::MathBlock: {
            const auto &math = *static_cast<const BxMathBlock *>(block);
            xml.writeStartElement(QStringLiteral("div"));
            xml.writeAttribute(QStringLiteral("class"), QStringLiteral("math"));
            if (math.isInline)
                xml.writeAttribute(QStringLiteral("data-bx-inline"), QStringLiteral("true"));
            // The formula stays LaTeX source between dollar signs, one on each side for inline and
            // two for display, and can be read even where nothing renders it.
            const QString delimiter = math.isInline ? QStringLiteral("$") : QStringLiteral("$$");
            xml.writeCharacters(delimiter + xmlSafeText(math.latex) + delimiter);
            xml.writeEndElement();
            break;
        }
        case BxBlockType::HorizontalRule: {
            const auto &rule = *static_cast<const BxHorizontalRule *>(block);
            xml.writeEmptyElement(QStringLiteral("hr"));
            if (rule.thickness != 0.5)
                xml.writeAttribute(QStringLiteral("data-bx-thickness"), shortNumber(rule.thickness));
            if (rule.color.isValid())
                xml.writeAttribute(QStringLiteral("data-bx-color"), colorText(rule.color));
            break;
        }
        case BxBlockType::PageBreak: {
            // A break has no content of its own: an empty div carries the CSS rule that forces the
            // break after it. Column breaks are also marked by a data attribute.
            xml.writeEmptyElement(QStringLiteral("div"));
            if (static_cast<const BxPageBreak *>(block)->columnBreak) {
                xml.writeAttribute(QStringLiteral("style"), QStringLiteral("break-after:column"));
                xml.writeAttribute(QStringLiteral("data-bx-column-break"), QStringLiteral("true"));
            } else {
                xml.writeAttribute(QStringLiteral("style"), QStringLiteral("page-break-after:always"));
            }
            break;
        }
        case BxBlockType::Shape:
            writeShapeSvg(xml, *static_cast<const BxShape *>(block));
            break;
        case BxBlockType::ShapeGroup:
            for (const auto &member : static_cast<const BxShapeGroup *>(block)->members)
                if (member)
                    writeShapeSvg(xml, *member);
            break;
        case BxBlockType::Connector: {
            const auto &c = *static_cast<const BxConnector *>(block);
            // A connector without a colour is drawn black, while shapes without one get no stroke.
            const QString stroke = c.strokeColor.isValid() ? colorText(c.strokeColor) : QStringLiteral("black");
            xml.writeStartElement(QStringLiteral("svg"));
            xml.writeAttribute(QStringLiteral("xmlns"), SvgNamespace);
            xml.writeAttribute(QStringLiteral("data-bx-connector"), connectorKindName(c.kind));
            // The end points are written twice: on the svg as the model's values, and on the inner
            // line for drawing.
            xml.writeAttribute(QStringLiteral("data-bx-x1"), shortNumber(c.startX));
            xml.writeAttribute(QStringLiteral("data-bx-y1"), shortNumber(c.startY));
            xml.writeAttribute(QStringLiteral("data-bx-x2"), shortNumber(c.endX));
            xml.writeAttribute(QStringLiteral("data-bx-y2"), shortNumber(c.endY));
            xml.writeAttribute(QStringLiteral("data-bx-stroke"), stroke);
            xml.writeAttribute(QStringLiteral("data-bx-stroke-width"), shortNumber(c.strokeWidth));
            xml.writeEmptyElement(QStringLiteral("line"));
            xml.writeAttribute(QStringLiteral("x1"), shortNumber(c.startX));
            xml.writeAttribute(QStringLiteral("y1"), shortNumber(c.startY));
            xml.writeAttribute(QStringLiteral("x2"), shortNumber(c.endX));
            xml.writeAttribute(QStringLiteral("y2"), shortNumber(c.endY));
            xml.writeAttribute(QStringLiteral("stroke"), stroke);
            xml.writeAttribute(QStringLiteral("stroke-width"), shortNumber(c.strokeWidth));
            xml.writeEndElement();
            break;
        }
        default:
            break;
        }
    }
    // Needed when the section ends with a list item, since no later block is there to close the
    // list.
    closeOpenList();
}

// Writes only what goes inside a paragraph's element; the caller writes the element itself. Line
// pictures are left out, and text of the default size gets no font size, as in a book made
// elsewhere.
void writeEpubParagraphContent(QXmlStreamWriter &xml, const BxParagraph &paragraph, BxEpubPictureStore &store)
{
    writeParagraphContent(xml, paragraph, BxLinePictures(), &store, true);
}

void writeEpubImage(QXmlStreamWriter &xml, const BxImage &image, BxEpubPictureStore &store)
{
    writeImage(xml, &image, store);
}

// Pads to at least three digits: 7 gives chapter007 and 1000 gives chapter1000. The same text is
// the manifest id, the spine reference and the file name, so all three must come from here.
QString chapterId(int chapter)
{
    return QStringLiteral("chapter%1").arg(chapter, 3, 10, QLatin1Char('0'));
}

// The common end of every file written here; it reports the first sign of trouble through
// m_lastError. Files written without a stream writer pass null for xml.
bool BxEpubWriter::finishFile(QFileDevice &file, const QXmlStreamWriter *xml, const QString &name)
{
    // A full disk shows only here: every byte must have reached the file
    // before the folder is packed.
    const bool streamFailed = xml && xml->hasError();
    const bool flushed = file.flush();
    if (streamFailed || !flushed || file.error() != QFileDevice::NoError) {
        // The message is put together before the close, which may reset the file's error text.
        m_lastError = QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
        file.close();
        return false;
    }
    file.close();
    // Closing can fail by itself, for example when the system reports a delayed write error, so
    // the state is checked once more.
    if (file.error() != QFileDevice::NoError) {
        m_lastError = QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
        return false;
    }
    return true;
}

// The assembled folder becomes the book at path. The names in `entryOrder`
// (a source book's entries, its folder entries included) are packed first,
// in that order.
bool BxEpubWriter::packFolder(const QString &folder, const QString &path, const QStringList &entryOrder)
{
    QString error;
    if (brixo::Doc::createPackage(folder, path, &error, entryOrder))
        return true;
    m_lastError = QStringLiteral("EPUB ZIP packaging failed: %1").arg(error);
    return false;
}

// Saves the document as a book at path and returns false with m_lastError set on failure.
// Everything is built in a temporary folder first, and the target is touched only by the packing
// step.
bool BxEpubWriter::write(const BxDocument &document, const QString &path)
{
    if (path.isEmpty()) {
        m_lastError = QStringLiteral("Empty output file path");
        return false;
    }
    // The folder and its content are deleted when this object leaves scope, on success and on
    // every early return, so packing must be finished before then.
    QTemporaryDir temp;
    if (!temp.isValid()) {
        m_lastError = QStringLiteral("Cannot create temp dir for EPUB packaging");
        return false;
    }
    const QString folder = temp.path();
    // Ids are unique in the book: a bookmark's anchor goes to its first run.
    const brixo::Html::BxBookmarkIdScope bookmarkIds;
    // A document that names a source package is written into that package. The bookmark scope
    // above is already in place, so it covers both routes.
    const QString source = sourcePackageDocument(document);
    if (!source.isEmpty())
        return writeIntoSource(document, source, folder, path);
    QDir(folder).mkpath(QStringLiteral("META-INF"));
    QDir(folder).mkpath(QStringLiteral("OEBPS"));
    const int n = document.sectionCount();
    BxEpubPictureStore pictures(folder, QStringLiteral("OEBPS/images"));
    pictures.setChapterFolder(QStringLiteral("OEBPS"));
    // The store lives on this stack frame, and the members lend it and the document to the chapter
    // and manifest writers for the length of this call.
    m_pictures = &pictures;
    m_document = &document;
    // Clears both pointers on every way out. Declared after the store, it runs before the store is
    // destroyed, so no member is left pointing at a dead object.
    const auto done = qScopeGuard([this] {
        m_pictures = nullptr;
        m_document = nullptr;
    });
    // The chain stops at the first file that fails, and that file's message stays in m_lastError.
    if (!writeMimetype(folder) || !writeContainerXml(folder) || !writeNav(folder, n)
        || !writeStylesCss(folder))
        return false;
    // The styles belong to the whole document and travel once, in the first chapter; the others
    // get an empty string and no script element.
    const QString stylesJson = epubStylesJson(document);
    for (int i = 0; i < n; ++i) {
        const BxSection *section = document.section(i);
        if (!section)
            continue;
        if (!writeChapter(*section, i + 1, folder, i == 0 ? stylesJson : QString()))
            return false;
    }
    // A failed picture does not stop the chapter it stands in, so the store has to be asked before
    // anything is packed.
    if (!pictures.error().isEmpty()) {
        m_lastError = pictures.error();
        return false;
    }
    // The package document comes last: its manifest lists the pictures the
    // chapters wrote.
    if (!writeContentOpf(document, folder, n))
        return false;
    return packFolder(folder, path);
}

bool BxEpubWriter::writeMimetype(const QString &folder)
{
    QFile file(folder + QStringLiteral("/mimetype"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_lastError = QStringLiteral("Cannot write mimetype: %1").arg(file.errorString());
        return false;
    }
    // The EPUB container format wants exactly these bytes, with no line end after them.
    file.write("application/epub+zip");
    return finishFile(file, nullptr, QStringLiteral("mimetype"));
}

bool BxEpubWriter::writeContainerXml(const QString &folder)
{
    QFile file(folder + QStringLiteral("/META-INF/container.xml"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_lastError = QStringLiteral("Cannot write container.xml: %1").arg(file.errorString());
        return false;
    }
    QXmlStreamWriter xml(&file);
    startXml(xml);
    xml.writeStartElement(QStringLiteral("container"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:container"));
    xml.writeStartElement(QStringLiteral("rootfiles"));
    xml.writeEmptyElement(QStringLiteral("rootfile"));
    // This is the path by which a reader finds the package document, so it must match the file
    // writeContentOpf creates.
    xml.writeAttribute(QStringLiteral("full-path"), QStringLiteral("OEBPS/content.opf"));
    xml.writeAttribute(QStringLiteral("media-type"), QStringLiteral("application/oebps-package+xml"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return finishFile(file, &xml, QStringLiteral("container.xml"));
}

bool BxEpubWriter::writeContentOpf(const BxDocument &document, const QString &folder, int chapters)
{
    QFile file(folder + QStringLiteral("/OEBPS/content.opf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_lastError = QStringLiteral("Cannot write content.opf: %1").arg(file.errorString());
        return false;
    }
    const BxDocumentMetadata &meta = document.metadata();
    QXmlStreamWriter xml(&file);
    startXml(xml);
    xml.writeStartElement(QStringLiteral("package"));
    xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.idpf.org/2007/opf"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("3.0"));
    // Names the element that identifies the book. It must equal the id put on dc:identifier below.
    xml.writeAttribute(QStringLiteral("unique-identifier"), QStringLiteral("uid"));
    xml.writeStartElement(QStringLiteral("metadata"));
    xml.writeAttribute(QStringLiteral("xmlns:dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"));
    const auto element = [&](const char *name, const QString &text) {
        xml.writeTextElement(QLatin1String(name), xmlSafeText(text));
    };
    // EPUB requires a title, so an untitled document gets a placeholder rather than an empty
    // element.
    element("dc:title", document.title().isEmpty() ? QStringLiteral("Untitled") : document.title());
    if (!meta.author.isEmpty())
        element("dc:creator", meta.author);
    if (!meta.subject.isEmpty())
        element("dc:subject", meta.subject);
    if (!meta.description.isEmpty())
        element("dc:description", meta.description);
    // The identifier is a name-based UUID over title, author and description: saving again with
    // the same three texts gives the same id, and changing one gives another. The newlines keep
    // neighbouring texts apart, so ab with c and a with bc do not join into the same name.
    const QByteArray name = (meta.title + QLatin1Char('\n') + meta.author + QLatin1Char('\n') + meta.description).toUtf8();
    const QUuid uuid = QUuid::createUuidV5(QUuid(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}")), name);
    xml.writeStartElement(QStringLiteral("dc:identifier"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("uid"));
    xml.writeCharacters(QStringLiteral("urn:uuid:") + uuid.toString(QUuid::WithoutBraces));
    xml.writeEndElement();
    // EPUB requires a language as well; without one in the metadata Korean is stated.
    element("dc:language", meta.language.isEmpty() ? QStringLiteral("ko") : meta.language);
    if (!meta.keywords.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("meta"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("keywords"));
        xml.writeAttribute(QStringLiteral("content"), xmlSafeText(meta.keywords));
    }
    if (meta.created.isValid())
        writeDateMeta(xml, QStringLiteral("dcterms:created"), meta.created);
    // EPUB 3 demands a modification date, so the present time fills in for a missing one. A
    // missing creation date is simply left out.
    writeDateMeta(xml, QStringLiteral("dcterms:modified"),
                  meta.modified.isValid() ? meta.modified : QDateTime::currentDateTimeUtc());
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("manifest"));
    const auto item = [&](const QString &id, const QString &href, const QString &type, const QString &props) {
        xml.writeEmptyElement(QStringLiteral("item"));
        xml.writeAttribute(QStringLiteral("id"), id);
        xml.writeAttribute(QStringLiteral("href"), href);
        xml.writeAttribute(QStringLiteral("media-type"), type);
        if (!props.isEmpty())
            xml.writeAttribute(QStringLiteral("properties"), props);
    };
    // The nav property is what tells a reader which manifest item is the table of contents; the id
    // and file name do not matter for that.
    item(QStringLiteral("nav"), QStringLiteral("nav.xhtml"), QStringLiteral("application/xhtml+xml"), QStringLiteral("nav"));
    item(QStringLiteral("css"), QStringLiteral("styles.css"), QStringLiteral("text/css"), QString());
    for (int k = 1; k <= chapters; ++k)
        item(chapterId(k), chapterId(k) + QStringLiteral(".xhtml"), QStringLiteral("application/xhtml+xml"), QString());
    if (m_pictures) {
        // Store paths start at the package root, but manifest links start at this file's folder:
        // OEBPS/images/image1.png is listed as images/image1.png.
        for (const BxEpubPictureStore::Item &picture : m_pictures->items())
            item(picture.id, packageHref(QStringLiteral("OEBPS"), picture.path), picture.mediaType, QString());
    }
    xml.writeEndElement();
    // The spine fixes the reading order, which is the order of the sections. The navigation page
    // is in the manifest but not here, so it is not a page of the running text.
    xml.writeStartElement(QStringLiteral("spine"));
    for (int k = 1; k <= chapters; ++k) {
        xml.writeEmptyElement(QStringLiteral("itemref"));
        xml.writeAttribute(QStringLiteral("idref"), chapterId(k));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return finishFile(file, &xml, QStringLiteral("content.opf"));
}

bool BxEpubWriter::writeNav(const QString &folder, int chapters)
{
    QFile file(folder + QStringLiteral("/OEBPS/nav.xhtml"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_lastError = QStringLiteral("Cannot write nav.xhtml: %1").arg(file.errorString());
        return false;
    }
    QXmlStreamWriter xml(&file);
    startXml(xml);
    xml.writeStartElement(QStringLiteral("html"));
    xml.writeAttribute(QStringLiteral("xmlns"), XhtmlNamespace);
    // Declares the prefix used by epub:type below; without it the page would not be well-formed
    // under namespaces.
    xml.writeAttribute(QStringLiteral("xmlns:epub"), QStringLiteral("http://www.idpf.org/2007/ops"));
    xml.writeStartElement(QStringLiteral("head"));
    xml.writeTextElement(QStringLiteral("title"), QStringLiteral("Table of Contents"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("body"));
    xml.writeStartElement(QStringLiteral("nav"));
    xml.writeAttribute(QStringLiteral("epub:type"), QStringLiteral("toc"));
    xml.writeStartElement(QStringLiteral("ol"));
    for (int k = 1; k <= chapters; ++k) {
        xml.writeStartElement(QStringLiteral("li"));
        xml.writeStartElement(QStringLiteral("a"));
        // Chapters lie in the same folder as this page, so the bare file name is the whole link.
        xml.writeAttribute(QStringLiteral("href"), chapterId(k) + QStringLiteral(".xhtml"));
        xml.writeCharacters(QStringLiteral("Chapter %1").arg(k));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return finishFile(file, &xml, QStringLiteral("nav.xhtml"));
}

bool BxEpubWriter::writeStylesCss(const QString &folder)
{
    QFile file(folder + QStringLiteral("/OEBPS/styles.css"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_lastError = QStringLiteral("Cannot write styles.css: %1").arg(file.errorString());
        return false;
    }
    // Plain defaults for bare elements. Formatting from the document is written as inline style
    // attributes, which take precedence over these rules.
    file.write("body { font-family: serif; font-size: 1em; line-height: 1.5; margin: 1em; }\n"
               "h1 { font-size: 2em; font-weight: bold; margin: 0.67em 0; }\n"
               "h2 { font-size: 1.5em; font-weight: bold; margin: 0.75em 0; }\n"
               "h3 { font-size: 1.17em; font-weight: bold; margin: 0.83em 0; }\n"
               "p { margin: 0.5em 0; }\n"
               "table { border-collapse: collapse; width: 100%; }\n"
               "td, th { border: 1px solid #ccc; padding: 0.3em 0.5em; }\n");
    return finishFile(file, nullptr, QStringLiteral("styles.css"));
}

// Builds the frame for a chapter of a new book, with its path, title and stylesheet link, and
// leaves the writing to the overload below.
bool BxEpubWriter::writeChapter(const BxSection &section, int chapter, const QString &folder,
                                const QString &stylesJson)
{
    BxEpubChapterFrame frame;
    frame.path = QStringLiteral("OEBPS/") + chapterId(chapter) + QStringLiteral(".xhtml");
    frame.title = QStringLiteral("Chapter %1").arg(chapter);
    QXmlStreamAttributes link;
    link.append(QStringLiteral("rel"), QStringLiteral("stylesheet"));
    // Relative to the chapter's folder. It works because chapters and the stylesheet both lie
    // directly in OEBPS.
    link.append(QStringLiteral("href"), QStringLiteral("styles.css"));
    link.append(QStringLiteral("type"), QStringLiteral("text/css"));
    frame.links.append(link);
    return writeChapter(section, frame, folder, stylesJson);
}

// Writes one section as a complete XHTML page inside the given frame. It uses m_pictures without a
// test, so a store must be set before the call; m_document may be null, and the margins are then
// used as they stand.
bool BxEpubWriter::writeChapter(const BxSection &section, const BxEpubChapterFrame &frame, const QString &folder,
                                const QString &stylesJson)
{
    const QString fileName = frame.path.mid(frame.path.lastIndexOf(QLatin1Char('/')) + 1);
    QDir(folder).mkpath(packageFolderOf(frame.path));
    // Must come before any block is written: picture links are worked out from this folder, and
    // one left from another chapter would give links that lead nowhere.
    m_pictures->setChapterFolder(packageFolderOf(frame.path));
    QFile file(folder + QLatin1Char('/') + frame.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_lastError = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    QXmlStreamWriter xml(&file);
    startXml(xml);
    xml.writeStartElement(QStringLiteral("html"));
    xml.writeAttribute(QStringLiteral("xmlns"), XhtmlNamespace);
    for (const QXmlStreamAttribute &attribute : frame.htmlAttributes)
        xml.writeAttribute(attribute.qualifiedName().toString(), xmlSafeText(attribute.value().toString()));
    xml.writeStartElement(QStringLiteral("head"));
    xml.writeTextElement(QStringLiteral("title"), xmlSafeText(frame.title));
    for (const QXmlStreamAttributes &link : frame.links) {
        xml.writeEmptyElement(QStringLiteral("link"));
        for (const QXmlStreamAttribute &attribute : link)
            xml.writeAttribute(attribute.qualifiedName().toString(), xmlSafeText(attribute.value().toString()));
    }
    // Embedded sheets come after the linked ones, so at equal weight their rules win.
    for (const QString &sheet : frame.styleSheets) {
        xml.writeStartElement(QStringLiteral("style"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("text/css"));
        xml.writeCharacters(xmlSafeText(sheet));
        xml.writeEndElement();
    }
    if (!stylesJson.isEmpty()) {
        xml.writeStartElement(QStringLiteral("script"));
        // The type is not a scripting language, so a reader treats the element as data and runs
        // nothing.
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("application/x-bx-styles+json"));
        // Characters such as & are escaped here. That is right for XHTML, where script content is
        // parsed as ordinary XML and the escapes are undone on reading.
        xml.writeCharacters(xmlSafeText(stylesJson));
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("body"));
    // A copy, because the margins are adjusted for this output only and the section must keep its
    // own.
    BxPageSetup page = section.pageSetup;
    if (m_document)
        page.margins = marginsForFormat(*m_document, page.margins, BxFileFormat::Epub);
    for (const auto &[name, value] : epubPageAttributes(page))
        xml.writeAttribute(name, value);
    // The header and the footer both come before the text, so the footer is found at the top of
    // the body and not after the last block.
    writeEpubHeaderFooter(xml, section, false);
    writeEpubHeaderFooter(xml, section, true);

    writeEpubBlocks(xml, section, *m_pictures);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return finishFile(file, &xml, fileName);
}

} // namespace brixo::Epub
