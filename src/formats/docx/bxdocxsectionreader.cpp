/*
 * Reads page setup, headers, footers and notes of a WordprocessingML document into the block
 * model. parseSectionProperties gathers the page settings and the relationship ids of headers and
 * footers; parseHeadersFooters then turns those ids into blocks, each part parsed through a cache
 * and cloned for the section. Notes take three steps that need this order: parseNotes stores them
 * by id, numberNoteReferences gives them marks in the order they are met, and appendNotes adds
 * them to a section under those marks. While a part is read, the parser's relationships and field
 * state are swapped for the part's own and put back afterwards. The format completion at the end
 * fills fonts and sizes that runs leave unstated.
 */
#include "formats/docx/bxdocxreader_p.h"
#include "formats/docx/bxdocxsourcetables.h"

#include "doc/bxpackedcodec.h"
#include "formats/docx/bxdocxkeptproperties.h"

#include "doc/bxhwpxlisthelpers.h"
#include "doc/bxstyle.h"
#include "package/bxpackagepath.h"
#include "package/bxvaluetext.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace brixo::Docx {

using brixo::Doc::BxBlockType;
using brixo::Doc::decimalInt;

namespace {

// A known paper with its size upright, the shorter side as width; a landscape page is turned
// upright before it is compared with a row.
struct PaperRow
{
    int id;
    double width;
    double height;
};

// The first row that fits wins. No two rows lie within the 2 point tolerance of each other on both
// sides, so the order does not change the result; a row added here should keep that true.
constexpr PaperRow Papers[] = {
    {brixo::Doc::PaperA4, 595.28, 841.89},     {brixo::Doc::PaperLetter, 612, 792},
    {brixo::Doc::PaperLegal, 612, 1008},       {brixo::Doc::PaperA3, 841.89, 1190.55},
    {brixo::Doc::PaperA5, 419.53, 595.28},     {brixo::Doc::PaperB4, 708.66, 1000.63},
    {brixo::Doc::PaperB5, 498.9, 708.66},      {brixo::Doc::PaperTabloid, 792, 1224},
};

// A length in points: twips, or a number with a unit ("612pt", "21cm"),
// which the format allows as well. 0 when malformed.
double twipsPoints(const QString &text)
{
    // The 20 is the number of twips in a point, the unit taken for a number that names none:
    // "12240" gives 612.
    return brixo::Doc::measurePoints(text, 20.0);
}

// Whether a page of the paper's size, written in whole twips, gives this
// size back: then the paper's own size is kept and no authored size is
// needed, so that writing the page and reading it again changes nothing.
bool sameInTwips(double points, double paperPoints)
{
    // A4 is 595.28 points wide, 11905.6 twips, which rounds to 11906. A file that says 11906
    // therefore agrees with the row though it reads back as 595.3 points; one that says 11900 does
    // not.
    return std::lround(points * 20.0) == std::lround(paperPoints * 20.0);
}

} // namespace

// Expects the reader to stand inside sectPr and reads up to its end tag. Settings the element does
// not mention keep what the caller put into `setup`, so a caller can pass defaults in. Header and
// footer ids are only collected here, by kind, for parseHeadersFooters to read. Returns false when
// the XML is broken or ends early, and `setup` may then be partly filled.
bool BxDocxParserPrivate::parseSectionProperties(QXmlStreamReader &reader, BxPageSetup &setup,
                                                 QStringList &headerDefault, QStringList &footerDefault,
                                                 QStringList &headerFirst, QStringList &footerFirst,
                                                 QStringList &headerEven, QStringList &footerEven)
{
    // Held in the parser, not in `setup`, so it must be reset here or a section without a type
    // element would take over the value of the one before.
    sectionContinuous = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"sectPr")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QString val = wAttr(reader, "val");
        if (name == u"pgSz") {
            const bool landscape = wAttr(reader, "orient") == u"landscape";
            // A side that the file leaves unusable keeps the caller's size
            // instead of becoming a page of no width or height.
            const std::pair<double, double> current =
                setup.paperSize == brixo::Doc::PaperCustom && setup.customSize.isValid()
                    ? std::pair<double, double>(setup.customSize.width(), setup.customSize.height())
                    : brixo::Doc::paperSizePoints(setup);
            // Each side falls back on its own. The caller's size is taken as upright, so for a
            // landscape page its height stands in for a missing width and its width for a missing
            // height.
            const double fileW = twipsPoints(wAttr(reader, "w"));
            const double fileH = twipsPoints(wAttr(reader, "h"));
            const double w = fileW > 0 ? fileW : (landscape ? current.second : current.first);
            const double h = fileH > 0 ? fileH : (landscape ? current.first : current.second);
            // Turns the page upright for the table and for the stored size. A landscape page of
            // w=16838 and h=11906 is 841.9 by 595.3 points, so a becomes 595.3 and b 841.9, which
            // matches A4; the turn itself is kept in `orientation`.
            const double a = landscape ? h : w;
            const double b = landscape ? w : h;
            setup.orientation = landscape ? 1 : 0;
            bool matched = false;
            for (const PaperRow &row : Papers) {
                // Programs round paper sizes differently, so 2 points of slack on both sides still
                // name the same paper. What the slack hides is kept in authoredSize below when it
                // amounts to a difference in whole twips.
                if (std::abs(a - row.width) < 2 && std::abs(b - row.height) < 2) {
                    setup.paperSize = row.id;
                    if (sameInTwips(a, row.width) && sameInTwips(b, row.height))
                        setup.authoredSize = QSizeF();
                    else
                        setup.authoredSize = QSizeF(a, b);
                    matched = true;
                    break;
                }
            }
            // Custom sizes are stored upright as well; the fallback above relies on that when it
            // reads customSize back as the current size.
            if (!matched) {
                setup.paperSize = brixo::Doc::PaperCustom;
                setup.customSize = QSizeF(a, b);
            }
        } else if (name == u"pgMar") {
            // An absent attribute leaves the caller's margin alone, while one that is present but
            // malformed sets it to 0.
            const auto margin = [&](const char *attr, double &target) {
                if (hasWAttr(reader, attr))
                    target = twipsPoints(wAttr(reader, attr));
            };
            margin("top", setup.margins.top);
            margin("bottom", setup.margins.bottom);
            margin("left", setup.margins.left);
            margin("right", setup.margins.right);
            margin("header", setup.margins.header);
            margin("footer", setup.margins.footer);
            // The setting is accepted both as an attribute here and as an element of its own
            // below. Without the attribute the value is left as it was.
            if (hasWAttr(reader, "mirrorMargins")) {
                const QString mirror = wAttr(reader, "mirrorMargins");
                setup.mirroredMargins = docxOnOffStated(mirror);
            }
        } else if (name == u"mirrorMargins") {
            setup.mirroredMargins = docxOnOff(val);
        } else if (name == u"type") {
            // Any other type, and a type element without a value, counts as not continuous.
            sectionContinuous = val == u"continuous";
        } else if (name == u"cols") {
            // At least one column, so that num="0" or a negative number cannot reach the layout as
            // a column count.
            if (hasWAttr(reader, "num"))
                setup.columns = std::max(1, decimalInt(wAttr(reader, "num")));
            if (hasWAttr(reader, "space"))
                setup.columnSpacing = twipsPoints(wAttr(reader, "space"));
        } else if (name == u"footnotePr" || name == u"endnotePr") {
            const bool foot = name == u"footnotePr";
            // A copy, because `name` is a view into the reader's own storage and does not outlive
            // the next readNext().
            const QString end = name.toString();
            // The format and start go to members of the parser and not to `setup`, so when several
            // sections state them the last one read holds for the document. numberNoteReferences
            // uses them later.
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == end)
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                if (reader.name() == u"numFmt")
                    (foot ? footnoteNumberFormat : endnoteNumberFormat) = wAttr(reader, "val");
                else if (reader.name() == u"numStart")
                    (foot ? footnoteNumberStart : endnoteNumberStart) = decimalInt(wAttr(reader, "val"));
            }
            // The loop above has already consumed the end tag. Falling through to skipElement at
            // the bottom would start from the wrong token and could swallow the settings that
            // follow.
            continue;
        } else if (name == u"pgNumType") {
            // Upper and lower case fold into one format, so upperRoman and lowerRoman both become
            // "roman". Any other stated format becomes "arabic"; no statement keeps the caller's.
            const QString fmt = wAttr(reader, "fmt");
            if (fmt == u"lowerRoman" || fmt == u"upperRoman")
                setup.pageNumberFormat = QStringLiteral("roman");
            else if (fmt == u"lowerLetter" || fmt == u"upperLetter")
                setup.pageNumberFormat = QStringLiteral("alpha");
            else if (!fmt.isEmpty())
                setup.pageNumberFormat = QStringLiteral("arabic");
        } else if (name == u"pgBorders") {
            // Without offsetFrom the gaps are measured from the text, which is the format's
            // default.
            setup.pageBorderFromPaper = wAttr(reader, "offsetFrom") == u"page";
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"pgBorders")
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                const QStringView side = reader.name();
                const BxBorderLine line = parseBorder(wAttr(reader, "val"), docxBorderEighths(wAttr(reader, "sz")),
                                                      wAttr(reader, "color"));
                const double gap = docxBorderGap(wAttr(reader, "space"));
                if (side == u"top") {
                    setup.pageBorderTop = line;
                    setup.pageBorderGapTop = gap;
                } else if (side == u"bottom") {
                    setup.pageBorderBottom = line;
                    setup.pageBorderGapBottom = gap;
                } else if (side == u"left") {
                    setup.pageBorderLeft = line;
                    setup.pageBorderGapLeft = gap;
                } else if (side == u"right") {
                    setup.pageBorderRight = line;
                    setup.pageBorderGapRight = gap;
                }
                // Leaves each side at its end tag, so the loop only meets the direct children of
                // pgBorders. An element that is none of the four sides is passed over the same
                // way.
                skipElement(reader);
            }
            continue;
        } else if (name == u"headerReference" || name == u"footerReference") {
            // References without an id are ignored. A missing or unknown type counts as the
            // default header or footer, and repeated references of one kind are all collected, in
            // file order.
            const QString id = rAttr(reader, "id");
            if (!id.isEmpty()) {
                const QString type = wAttr(reader, "type");
                const bool header = name == u"headerReference";
                if (type == u"first")
                    (header ? headerFirst : footerFirst).append(id);
                else if (type == u"even")
                    (header ? headerEven : footerEven).append(id);
                else
                    (header ? headerDefault : footerDefault).append(id);
            }
        } else if (name == u"titlePg") {
            // The format has one switch for the first page where the model has two, so both are
            // set together.
            const bool on = docxOnOff(val);
            setup.firstPageHeaderDifferent = on;
            setup.firstPageFooterDifferent = on;
        }
        skipElement(reader);
    }
    return !reader.hasError();
}

// Moves the images and then the shapes that were met while parsing to the end of `list`; the order
// between an image and a shape is not kept. Connectors are left in pendingConnectors for the
// caller to place. The lists must be cleared, as moving leaves null pointers in them.
void BxDocxParserPrivate::placePendingDrawings(BlockList &list)
{
    for (auto &image : pendingImages)
        list.push_back(std::move(image));
    for (auto &shape : pendingShapes)
        list.push_back(std::move(shape));
    pendingImages.clear();
    pendingShapes.clear();
}

// Only the default header is read with the flag that looks for a watermark. Several ids of one
// kind are appended to the same list one after another.
void BxDocxParserPrivate::parseHeadersFooters(const QStringList &headerDefault, const QStringList &footerDefault,
                                              const QStringList &headerFirst, const QStringList &footerFirst,
                                              const QStringList &headerEven, const QStringList &footerEven,
                                              BxSection &section)
{
    for (const QString &id : headerDefault)
        readHeaderFooterPart(id, section.header, true, section);
    for (const QString &id : footerDefault)
        readHeaderFooterPart(id, section.footer, false, section);
    for (const QString &id : headerFirst)
        readHeaderFooterPart(id, section.firstPageHeader, false, section);
    for (const QString &id : footerFirst)
        readHeaderFooterPart(id, section.firstPageFooter, false, section);
    for (const QString &id : headerEven)
        readHeaderFooterPart(id, section.evenPageHeader, false, section);
    for (const QString &id : footerEven)
        readHeaderFooterPart(id, section.evenPageFooter, false, section);
}

// Appends the part behind relationship `id` to `list`. An id without a relationship, or a target
// that does not resolve, leaves the section as it was.
void BxDocxParserPrivate::readHeaderFooterPart(const QString &id, BlockList &list, bool defaultHeader,
                                               BxSection &section)
{
    const auto target = relationships.constFind(id);
    if (target == relationships.constEnd())
        return;
    // The part's name is resolved from the main part's folder and must stay
    // inside the package.
    const std::optional<QString> part = brixo::Doc::resolvePartTarget(relationshipsSource, target.value());
    if (!part)
        return;
    // A part that many sections refer to is read once; each reference gets a
    // copy of its blocks (the copies are charged to the document budget).
    const QString key = *part + (defaultHeader ? QStringLiteral("\n1") : QStringLiteral("\n0"));
    // The key ends in 1 or 0 because a part read as default header also yields its watermark:
    // "word/header1.xml" used as default and as first-page header is parsed twice and cached under
    // two keys.
    auto cached = headerPartCache.find(key);
    if (cached == headerPartCache.end()) {
        cached = headerPartCache.emplace(key, readHeaderPartBlocks(*part, defaultHeader)).first;
    }
    const ReadHeaderPart &read = cached->second;
    // Written only when the part has one, so a header without a watermark does not erase what the
    // section already holds.
    if (read.watermark)
        section.pageSetup.watermarkText = read.watermarkText;
    if (!read.watermarkImage.isEmpty())
        section.pageSetup.watermarkImagePath = read.watermarkImage;
    // Must be taken before the blocks are appended: it tells whether the list will hold this part
    // and nothing else, which the digest below depends on.
    const bool fresh = list.empty();
    for (const auto &block : read.blocks) {
        // The copy stops midway once the budget is spent. The part is then marked as not taken as
        // read below, since the list is incomplete.
        if (BxDocumentBudget::exceeded())
            break;
        list.push_back(block->clone());
    }
    // Its words are completed as the body's are, before what it held is
    // taken: they, and those typed into an empty paragraph of it, take the
    // faces and size of the paragraph's style and the document's defaults.
    if (document) {
        const BxCharFormat defaults = document->defaultStyle().charFormat;
        for (auto &block : list) {
            if (block && block->type() == BxBlockType::Paragraph)
                completeParagraphFormat(static_cast<BxParagraph &>(*block), defaults);
            else if (block && block->type() == BxBlockType::Table)
                completeTableFormats(static_cast<BxTable &>(*block), defaults);
        }
    }
    // What the part held, so that a save can tell whether the user changed
    // it; a part read twice into different places is never taken as read.
    if (document && fresh && !BxDocumentBudget::exceeded()) {
        // The watermark belongs to the digest only for the default header, the one place where it
        // is read; changing it then counts as changing the part.
        const QByteArray digest =
            defaultHeader ? storyBlocksDigest(list, section.pageSetup.watermarkText, section.pageSetup.watermarkImagePath)
                          : storyBlocksDigest(list, QString(), QString());
        // The first read stores its digest, and a later read keeps it only if it gives the same
        // one. Otherwise "-" is stored, which no hex digest can equal. That also sticks: a third
        // read finds "-", differs from it and stores "-" again.
        const QByteArray known = document->storyAsRead(*part);
        document->setStoryAsRead(*part, known.isEmpty() || known == digest ? digest : QByteArrayLiteral("-"));
    } else if (document) {
        document->setStoryAsRead(*part, QByteArrayLiteral("-"));
    }
}

// Covers a note's paragraph and its drawings by hashing their compact JSON. The zero byte before
// each drawing keeps the borders apart, as compact JSON holds no raw zero byte. The order of the
// drawings counts.
QByteArray noteParagraphDigest(const BxParagraph &paragraph, const QList<const BxBlock *> &drawings)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QJsonDocument(paragraph.toJson()).toJson(QJsonDocument::Compact));
    for (const BxBlock *block : drawings) {
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(QJsonDocument(block->toJson()).toJson(QJsonDocument::Compact));
    }
    return hash.result().toHex();
}

// The same for the drawings alone, so that a change to them can be told from a change to the
// words. An empty list still gives a digest, that of no data, rather than an empty array.
QByteArray noteDrawingsDigest(const QList<const BxBlock *> &drawings)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const BxBlock *block : drawings) {
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(QJsonDocument(block->toJson()).toJson(QJsonDocument::Compact));
    }
    return hash.result().toHex();
}

// Put after a noteStoryKey, this gives for example "word/footnotes.xml#3/drawings", distinct from
// the key of the note itself.
QString noteDrawingsKey(const QString &noteKey)
{
    return noteKey + QStringLiteral("/drawings");
}

// Footnote 3 gives "word/footnotes.xml#3". The part names are fixed here and do not follow the
// name of the part the notes were read from, so both sides of a comparison must build their keys
// with this function.
QString noteStoryKey(bool endnote, int id)
{
    return (endnote ? QStringLiteral("word/endnotes.xml#") : QStringLiteral("word/footnotes.xml#")) + QString::number(id);
}

// Hashes the blocks as one JSON array, then the watermark. The zero byte between its text and its
// image keeps "ab" with no image apart from "a" with image "b". Null blocks are skipped and do not
// affect the digest.
QByteArray storyBlocksDigest(const BlockList &blocks, const QString &watermarkText, const QString &watermarkImage)
{
    QJsonArray array;
    for (const auto &block : blocks) {
        if (block)
            array.append(block->toJson());
    }
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QJsonDocument(array).toJson(QJsonDocument::Compact));
    hash.addData(watermarkText.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(watermarkImage.toUtf8());
    return hash.result().toHex();
}

// Word's picture watermark: a VML shape named "WordPictureWatermark..." in
// the default header, whose v:imagedata refers to the picture.
void BxDocxParserPrivate::readPictureWatermark(const QString &text, ReadHeaderPart &read) const
{
    // Needs `relationships` to be the header part's own, as the picture's id is looked up there;
    // readHeaderPartBlocks swaps them in before it calls this.
    QXmlStreamReader reader(text);
    bool inWatermark = false;
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The shape itself counts as 1, each start tag inside adds one and each end tag takes
            // one away, so 0 is reached exactly at the end of the shape.
            if (inWatermark && --depth == 0)
                inWatermark = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (inWatermark) {
            // Counted before the name is checked, since the end tag of every element inside the
            // shape is counted too.
            ++depth;
            if (reader.name() != u"imagedata")
                continue;
            const QString id = rAttr(reader, "id");
            const QString target = relationships.value(id);
            const QByteArray bytes = target.isEmpty() ? QByteArray() : loadTargetBytes(target);
            // The type is judged by the extension of the target alone; anything unknown is called
            // JPEG.
            const QString mime = target.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? QStringLiteral("image/png")
                                 : target.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive) ? QStringLiteral("image/gif")
                                 : target.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) ? QStringLiteral("image/bmp")
                                                                                               : QStringLiteral("image/jpeg");
            // A picture that cannot be loaded does not end the search, so a later imagedata or a
            // later watermark shape may still supply one.
            if (!bytes.isEmpty()) {
                read.watermarkImage = brixo::Doc::watermarkDataUrl(bytes, mime);
                return;
            }
        } else if (reader.name() == u"shape"
                   && reader.attributes().value(QLatin1String("id")).startsWith(QLatin1String("WordPictureWatermark"))) {
            inWatermark = true;
            depth = 1;
        }
    }
}

// Parses one header or footer part into blocks, with its watermark when it serves as the default
// header. A part that is too large or cannot be opened gives an empty result, which the caller
// caches like any other.
BxDocxParserPrivate::ReadHeaderPart BxDocxParserPrivate::readHeaderPartBlocks(const QString &part,
                                                                               bool defaultHeader)
{
    ReadHeaderPart read;
    if (parts->partSize(part) > MaxPartBytes)
        return read;
    const std::unique_ptr<QIODevice> file = parts->openPart(part);
    if (!file)
        return read;

    // From here on the parser's state is borrowed for the part. The function has no early return
    // below this point, and a new one would have to restore the relationships, their source, the
    // two flags and the field state first.
    const QMap<QString, QString> ownRelationships = parsePartRels(part);
    const QMap<QString, QString> savedRelationships = relationships;
    const QString savedSource = relationshipsSource;
    if (!ownRelationships.isEmpty())
        relationships = ownRelationships;
    relationshipsSource = part;

    const QByteArray partBytes = parts->partBytes(part, MaxPartBytes);
    if (defaultHeader) {
        const QString text = QString::fromUtf8(partBytes);
        // A cheap search of the text decides whether the part is worth parsing a second time for a
        // picture watermark.
        if (text.contains(QLatin1String("WordPictureWatermark")))
            readPictureWatermark(text, read);
        if (text.contains(QLatin1String("PowerPlusWaterMarkObject"))) {
            // Compiled once for all parts. [^>]* keeps the match inside the textpath tag, and the
            // first match in the part supplies the text.
            static const QRegularExpression pattern(QStringLiteral("<v:textpath[^>]*string=\"([^\"]*)\""));
            const QRegularExpressionMatch match = pattern.match(text);
            if (match.hasMatch()) {
                read.watermarkText = match.captured(1);
                read.watermark = true;
            }
        }
    }

    // The part is read on its own: no field of the body reaches into it, and
    // none of its own (an unterminated one, say) reaches out.
    const FieldState savedField = takeFieldState();
    const bool savedInBody = inBodyParagraph;
    const bool savedCollectsMath = collectsDisplayMath;
    inBodyParagraph = false;
    collectsDisplayMath = false;
    BlockList &list = read.blocks;
    // A paragraph or table standing right in the part's root, which
    // becomes one block and nothing else, knows its place in the part, so
    // that a save can write it as read while the user leaves it unchanged.
    const std::optional<brixo::Doc::BxPackedPart> asKept = parts->keptPart(part);
    // 0 stands for "no places can be noted". A kept part whose stored checksum is 0 therefore has
    // it computed from its bytes instead.
    const quint32 partCrc = !asKept ? 0 : asKept->crc() != 0 ? asKept->crc() : brixo::Doc::zipCrc32(asKept->bytes());
    // Records where a block stands in the part: begin 812 and end 1040 are stored as begin 812 and
    // length 228. An empty range, or one that ends beyond what a signed 32-bit number holds, is
    // not recorded. The block counts as the single member of its range.
    const auto keepPlace = [partCrc](BxBlock &block, qint64 begin, qint64 end) {
        if (end <= begin || end > qint64(0x7fffffff))
            return;
        brixo::Doc::BxSourceSpan &span = block.sourceSpan;
        span.partCrc = partCrc;
        span.begin = quint32(begin);
        span.length = quint32(end - begin);
        span.member = 0;
        span.members = 1;
        span.flags = 0;
        span.fingerprint = 0;
    };
    // Counts open elements apart from paragraphs and tables that are parsed whole, as those
    // consume their own end tags. The part's root raises it to 1, so 1 means standing right in the
    // root, while a paragraph inside a content control is met at a higher depth.
    int depth = 0;
    QXmlStreamReader reader(file.get());
    const BxDocxTableRows rows(*this, reader, parts->openPart(part).get());
    while (!reader.atEnd() && !BxDocumentBudget::exceeded()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // A table standing in the part's root is read as the body reads
        // one, and knows its place in the part like a paragraph there.
        if (reader.name() == u"tbl" && depth == 1) {
            // Drawings still waiting belong before the table, so they are placed before it is read
            // and can add its own.
            placePendingDrawings(list);
            const qint64 begin = reader.characterOffset();
            auto table = std::make_unique<BxTable>();
            if (!parseTable(reader, *table))
                continue;
            const qint64 end = reader.characterOffset();
            markDocxStoryTable(*table);
            // Keeps the address for keepPlace, as the ownership moves into the list on the next
            // line. The name hides the outer `read` within this block.
            BxTable *const read = table.get();
            list.push_back(std::move(table));
            const size_t n = list.size();
            // Drawings of its cells follow it.
            placePendingDrawings(list);
            // Only when the table became one block alone. If drawings of its cells followed it,
            // its range in the part would stand for more than the table itself.
            if (partCrc != 0 && list.size() == n && !reader.hasError())
                keepPlace(*read, begin, end);
            continue;
        }
        // Any other element is just entered, so paragraphs in wrappers are found. A table below
        // the root also comes this way, and its paragraphs are read as plain ones.
        if (reader.name() != u"p") {
            ++depth;
            continue;
        }
        // Checked before the paragraph is parsed: drawings left over from earlier would be placed
        // with it, and its range would no longer match what the list gained.
        const bool inRoot = depth == 1 && partCrc != 0 && pendingImages.empty() && pendingShapes.empty()
                            && pendingConnectors.empty();
        const qint64 begin = reader.characterOffset();
        auto paragraph = std::make_unique<BxParagraph>();
        // Cleared for each paragraph, as the tests after parseParagraph must speak of this one
        // only.
        metWatermarkShape = false;
        if (!parseParagraph(reader, *paragraph)) {
            placePendingDrawings(list);
            continue;
        }
        const qint64 end = reader.characterOffset();
        // In a part with a watermark, paragraphs without runs are dropped. Drawings still pending
        // at this point wait for the next block or for the end of the part.
        if ((read.watermark || !read.watermarkImage.isEmpty()) && paragraph->runs.isEmpty())
            continue;
        // The paragraph that only carried a watermark is not header text:
        // kept, it would come back as one more empty line at every save.
        if (metWatermarkShape && paragraph->plainText().isEmpty() && pendingImages.empty() && pendingShapes.empty())
            continue;
        // Drawings read among the words of a paragraph are tied to it there,
        // as in the body: a Word group's members, shapes and connector lines,
        // and pictures set in its line, those before its words too.
        const bool blank = paragraph->plainText().trimmed().isEmpty();
        // 0 means that nothing is tied to the paragraph. Group members are tried first; if they
        // set an anchor the shapes join it, otherwise the pictures are tried and the paragraph's
        // own anchor is taken.
        int anchor = 0;
        if (!blank) {
            tiePendingGroupMembers(*paragraph, anchor);
            if (anchor == 0) {
                tiePendingPictures(*paragraph, list);
                anchor = paragraph->extras->textAnchor;
            } else {
                tiePendingShapes(*paragraph, anchor);
            }
        }
        BxParagraph *const read = paragraph.get();
        list.push_back(std::move(paragraph));
        const size_t n = list.size();
        placePendingDrawings(list);
        // A paragraph without words that only carried drawings gives way to them. With n = 5 it
        // stands at index 4; one picture makes the size 6, and erasing index 4 brings it back to 5
        // with the picture last.
        const bool dropped = blank && list.size() > n;
        if (dropped)
            list.erase(list.begin() + long(n - 1));
        // A paragraph of no words holding one drawing shape or picture
        // alone is that drawing.
        const auto drawing = [](const BxBlock &block) {
            return block.type() == BxBlockType::Shape || block.type() == BxBlockType::Image;
        };
        // After the erase `read` points to a destroyed paragraph, so it is used only when nothing
        // was dropped. A size of n then means exactly one drawing took the paragraph's place; two
        // pictures leave n + 1, and no place is noted.
        BxBlock *const standing = !dropped ? static_cast<BxBlock *>(read)
                                  : list.size() == n && drawing(*list.back()) ? list.back().get()
                                                                              : nullptr;
        // The place is kept only if this source paragraph and this block stand for each other
        // completely: no ties, no extra blocks, no watermark left out and no XML error on the way.
        if (inRoot && anchor == 0 && list.size() == n && standing && list.back().get() == standing
            && !metWatermarkShape && !reader.hasError())
            keepPlace(*standing, begin, end);
        // A connector tied to the paragraph stands beside it.
        if (anchor != 0) {
            // Connectors with another anchor stay pending; those still left at the end of the part
            // are appended there.
            for (auto it = pendingConnectors.begin(); it != pendingConnectors.end();) {
                if ((*it)->extras->textAnchor == anchor) {
                    list.push_back(std::move(*it));
                    it = pendingConnectors.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    placePendingDrawings(list);
    // Connectors of the part stay in it rather than reaching the body.
    for (auto &connector : pendingConnectors)
        list.push_back(std::move(connector));
    pendingConnectors.clear();
    // Puts back what was borrowed, so that the body goes on as if the part had not been read.
    inBodyParagraph = savedInBody;
    collectsDisplayMath = savedCollectsMath;
    restoreFieldState(savedField);
    relationships = savedRelationships;
    relationshipsSource = savedSource;
    return read;
}

// ---------------------------------------------------------------------------
// Notes

bool BxDocxParserPrivate::parseNotes(const QString &part, QMap<int, QString> &texts,
                                     QMap<int, std::shared_ptr<BxParagraph>> &paragraphs,
                                     QMap<int, std::shared_ptr<BxDocxNoteDrawings>> &drawings,
                                     QMap<int, QList<int>> &comments)
{
    // Fills the maps by note id, and notes read before an XML error stay in them though the result
    // is then false. As for headers, the part's own relationships are used for the duration when
    // it has any.
    const std::unique_ptr<QIODevice> file = parts->openPart(part);
    if (!file)
        return false;
    const QString savedSource = relationshipsSource;
    const QMap<QString, QString> ownRelationships = parsePartRels(part);
    const QMap<QString, QString> savedRelationships = relationships;
    if (!ownRelationships.isEmpty())
        relationships = ownRelationships;
    relationshipsSource = part;
    const FieldState savedField = takeFieldState();

    QXmlStreamReader reader(file.get());
    const BxDocxTableRows rows(*this, reader, parts->openPart(part).get());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString element = reader.name().toString();
        if (element != u"footnote" && element != u"endnote")
            continue;
        // Each note is a story of its own: a field left open in one ends there.
        takeFieldState();
        bool ok = false;
        const int id = wAttr(reader, "id").toInt(&ok, 10);
        // Separators and continuation notices are the page's furniture, not notes.
        const QString type = wAttr(reader, "type");
        // The format gives separators a type of their own, and Word commonly numbers them -1 and
        // 0. An id that is not a decimal number is passed over as well, since marks and links find
        // notes by it.
        if (!ok || id < 1 || (!type.isEmpty() && type != u"normal"))
            continue;
        QString text;
        std::shared_ptr<BxParagraph> note;
        auto noteDrawings = std::make_shared<BxDocxNoteDrawings>();
        QList<int> marked;
        // Points at a local list while the note's paragraphs are parsed. It must be set back to
        // null before `marked` goes out of scope, so no path may leave the loop body in between.
        noteCommentSink = &marked;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == element)
                break;
            if (token != QXmlStreamReader::StartElement || reader.name() != u"p")
                continue;
            auto paragraph = std::make_shared<BxParagraph>();
            parseParagraph(reader, *paragraph);
            // Drawings of a note follow the note when it is appended.
            placeAllPending(noteDrawings->blocks);
            // The plain text joins the paragraphs without a separator. appendNotes uses it only
            // when no stored paragraph is available.
            text += paragraph->plainText();
            if (!note) {
                // A note is kept as one paragraph. The first supplies the paragraph format, and
                // the runs of later ones follow after a line separator: "a" and "b" become the
                // runs "a", U+2028, "b". Later paragraphs without runs add nothing.
                note = paragraph;
            } else if (!paragraph->runs.isEmpty()) {
                BxRun separator;
                separator.text = QString(QChar(0x2028));
                separator.charFormat = paragraph->runs.first().charFormat;
                note->runs.append(separator);
                note->runs.append(paragraph->runs);
            }
        }
        noteCommentSink = nullptr;
        if (note) {
            texts.insert(id, text);
            paragraphs.insert(id, note);
            if (!marked.isEmpty())
                comments.insert(id, marked);
            // If an id occurs twice the later note replaces the earlier one, so the drawings of
            // the earlier are removed when the later has none.
            if (!noteDrawings->blocks.empty())
                drawings.insert(id, noteDrawings);
            else
                drawings.remove(id);
        }
    }
    restoreFieldState(savedField);
    relationships = savedRelationships;
    relationshipsSource = savedSource;
    return !reader.hasError();
}

// Must be called on blocks in document order, with the same two counters throughout, as a note's
// number is its place among the first references met. Tables are entered cell by cell, row after
// row.
void BxDocxParserPrivate::numberNoteReferences(BxBlock &block, int &footnoteCounter, int &endnoteCounter)
{
    if (block.type() == BxBlockType::Table) {
        auto &table = static_cast<BxTable &>(block);
        for (int r = 0; r < table.rowCount(); ++r) {
            for (int c = 0; c < table.columnCount(); ++c) {
                for (auto &inner : table.cellAt(r, c)->blocks)
                    numberNoteReferences(*inner, footnoteCounter, endnoteCounter);
            }
        }
        return;
    }
    if (block.type() != BxBlockType::Paragraph)
        return;
    for (BxRun &run : static_cast<BxParagraph &>(block).runs) {
        // A reference is a run linked to "#fn-3" or "#en-3"; mid(4) cuts off the prefix and leaves
        // the id, 3.
        const bool foot = run.extras->linkUrl.startsWith(QLatin1String("#fn-"));
        if (!foot && !run.extras->linkUrl.startsWith(QLatin1String("#en-")))
            continue;
        bool ok = false;
        const int id = run.extras->linkUrl.mid(4).toInt(&ok, 10);
        // Only a run whose text is still the bare id is a reference waiting for its number. Any
        // other text under such a link is left as it is.
        if (!ok || run.text != QString::number(id))
            continue;
        QHash<int, QString> &marks = foot ? footnoteMarks : endnoteMarks;
        // A second reference to the same note takes the mark already given and does not advance
        // the counter.
        if (!marks.contains(id)) {
            int &counter = foot ? footnoteCounter : endnoteCounter;
            // The counter starts at what the caller passes and is added to the stated start: with
            // 0 counted, a start of 5 gives the first note 5 and the second 6. Without a stated
            // format footnotes count in decimal and endnotes in lower roman, so an endnote 3 shows
            // as "iii".
            const int n = counter++;
            QString format = foot ? footnoteNumberFormat : endnoteNumberFormat;
            if (format.isEmpty())
                format = foot ? QStringLiteral("decimal") : QStringLiteral("lowerRoman");
            marks.insert(id, brixo::Doc::formatNoteNumber((foot ? footnoteNumberStart : endnoteNumberStart) + n,
                                                          format));
        }
        run.text = marks.value(id);
    }
}

std::unique_ptr<BxParagraph> BxDocxParserPrivate::buildNoteParagraph(const BxParagraph *stored,
                                                                     const QString &mark,
                                                                     const QString &styleName) const
{
    // Works on a clone, so the stored note keeps its own style and runs. Null tells appendNotes to
    // build a plain note from the text.
    if (!stored)
        return nullptr;
    auto copy = std::unique_ptr<BxParagraph>(static_cast<BxParagraph *>(stored->clone().release()));
    // The note's own style is about to be replaced by `styleName`, so what it gave is written into
    // the paragraph and its runs first. Runs take only what they leave unstated, a size of 0 or an
    // empty font name.
    if (!copy->styleName.isEmpty() && document && document->findStyle(copy->styleName)) {
        const brixo::Doc::BxStyle style = document->resolvedStyle(copy->styleName);
        copy->paraFormat = style.paraFormat;
        // Like every paragraph under a style: wrapping by word unless stated.
        if (copy->paraFormat->wordWrap < 0)
            copy->paraFormat->wordWrap = 1;
        for (BxRun &run : copy->runs) {
            if (run.charFormat->fontSize <= 0 && style.charFormat.fontSize > 0)
                run.charFormat->fontSize = style.charFormat.fontSize;
            if (run.charFormat->fontFamily.isEmpty())
                run.charFormat->fontFamily = style.charFormat.fontFamily;
            if (run.charFormat->latinFontFamily.isEmpty())
                run.charFormat->latinFontFamily = style.charFormat.latinFontFamily;
            if (run.charFormat->otherFontFamily.isEmpty())
                run.charFormat->otherFontFamily = style.charFormat.otherFontFamily;
        }
    }
    copy->styleName = styleName;
    // Drops empty runs at the front so that the mark takes the format of the first real one. An
    // empty run with extraXml stays, as it carries markup.
    while (!copy->runs.isEmpty() && copy->runs.first().text.isEmpty() && copy->runs.first().extras->extraXml.isEmpty())
        copy->runs.removeFirst();
    BxRun markRun;
    markRun.text = mark;
    // The mark looks like the words it precedes, then is raised. It goes in front as a run of its
    // own.
    if (!copy->runs.isEmpty())
        markRun.charFormat = copy->runs.first().charFormat;
    markRun.charFormat->verticalAlign = brixo::Doc::VerticalSuperscript;
    copy->runs.prepend(markRun);
    return copy;
}

// Expects the marks to be assigned already. Notes are added in ascending id order, which need not
// be the order of their references.
void BxDocxParserPrivate::appendNotes(BxSection &section, int sectionIndex, bool endnotes)
{
    const QMap<int, QString> &texts = endnotes ? endnoteTexts : footnoteTexts;
    if (texts.isEmpty())
        return;
    const QString style = endnotes ? QStringLiteral("Endnote") : QStringLiteral("Footnote");
    // Only endnotes get a rule in front, a paragraph of twenty double-line characters.
    if (endnotes) {
        auto separator = std::make_unique<BxParagraph>();
        separator->styleName = style;
        BxRun run;
        run.text = QString(20, QChar(0x2550));
        run.charFormat->fontSize = 8;
        separator->runs.append(run);
        section.addBlock(std::move(separator));
    }
    const QHash<int, QString> &marks = endnotes ? endnoteMarks : footnoteMarks;
    const auto &stored = endnotes ? endnoteParagraphs : footnoteParagraphs;
    auto &drawings = endnotes ? endnoteDrawings : footnoteDrawings;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // A note that nothing in the text refers to has no mark and shows its id instead.
        const QString mark = marks.value(it.key(), QString::number(it.key()));
        const auto found = stored.constFind(it.key());
        std::unique_ptr<BxParagraph> paragraph =
            buildNoteParagraph(found != stored.constEnd() ? found->get() : nullptr, mark, style);
        if (!paragraph) {
            paragraph = std::make_unique<BxParagraph>();
            paragraph->styleName = style;
            BxRun markRun;
            markRun.text = mark;
            markRun.charFormat->fontSize = 7;
            markRun.charFormat->verticalAlign = brixo::Doc::VerticalSuperscript;
            BxRun textRun;
            textRun.text = QLatin1Char(' ') + it.value();
            textRun.charFormat->fontSize = 8;
            paragraph->runs << markRun << textRun;
        }
        // A note may go back as read while it and the drawings that stand
        // after it in the body are unchanged.
        const auto extra = drawings.constFind(it.key());
        // Holds plain pointers to the paragraph and its drawings. They stay valid when the owning
        // pointers move into the section below, but not once the section drops those blocks. A
        // note built from text alone is not listed.
        if (found != stored.constEnd()) {
            QList<const BxBlock *> drawn;
            if (extra != drawings.constEnd()) {
                for (const auto &block : (*extra)->blocks)
                    drawn.append(block.get());
            }
            notesAsRead.append({paragraph.get(), noteStoryKey(endnotes, it.key()), drawn});
        }
        // A comment marked in the note is anchored at the note's paragraph.
        const QPair<int, int> at(sectionIndex, section.blockCount());
        for (const int comment : (endnotes ? endnoteComments : footnoteComments).value(it.key())) {
            // A comment already anchored elsewhere keeps its place; start and end are checked
            // separately.
            if (!commentStartBlocks.contains(comment))
                commentStartBlocks.insert(comment, at);
            if (!commentEndBlocks.contains(comment))
                commentEndBlocks.insert(comment, at);
        }
        section.addBlock(std::move(paragraph));
        // The drawings go over to the section right after their note. The list is cleared because
        // moving leaves null pointers, and a second call would otherwise add those.
        if (extra != drawings.constEnd()) {
            for (auto &block : (*extra)->blocks)
                section.addBlock(std::move(block));
            (*extra)->blocks.clear();
        }
    }
}

// ---------------------------------------------------------------------------
// Format completion

void BxDocxParserPrivate::completeParagraphFormat(BxParagraph &paragraph, const BxCharFormat &defaults)
{
    // Fills in what the runs leave unstated, from the paragraph's style and then from the
    // document's defaults. The resolved style is cached by name, so each style is resolved once
    // however many paragraphs use it.
    BxCharFormat style;
    if (!paragraph.styleName.isEmpty() && document) {
        auto found = completionStyles.constFind(paragraph.styleName);
        if (found == completionStyles.constEnd())
            found = completionStyles.insert(paragraph.styleName,
                                            document->resolvedStyle(paragraph.styleName).charFormat);
        style = found.value();
    }
    // A paragraph of no style of its own takes the document's default size.
    const double fallbackSize = !paragraph.styleName.isEmpty() && style.fontSize > 0 ? style.fontSize
                                                                                     : defaults.fontSize;
    // A format read with its properties kept takes the key of what it was
    // read as, by which the writer knows it unchanged.
    const auto complete = [&](BxCharFormat &format) {
        // The order matters: the key is computed from the format, so faces and size must be final
        // before it is taken.
        completeRunFaces(format, style, defaults);
        if (format.fontSize <= 0)
            format.fontSize = fallbackSize;
        if (!format.keptProperties.isEmpty())
            format.keptPropertiesKey = keptPropertiesKey(format);
    };
    // A paragraph without runs keeps a format for text typed into it later. If the file gave none,
    // a size of 0 makes `complete` put in the fallback size.
    if (paragraph.runs.isEmpty()) {
        BxCharFormat mark;
        if (paragraph.markFormat) {
            mark = *paragraph.markFormat;
        } else {
            mark.fontSize = 0;
            mark.keptProperties = kNoKeptProperties;
        }
        complete(mark);
        paragraph.markFormat = mark;
    } else {
        // With runs present the words carry their own formats, and a separate mark format is not
        // kept.
        paragraph.markFormat.reset();
    }
    // Bounded like the pools: past it, runs are completed each on its own.
    constexpr qsizetype MaxCompleted = 1 << 16;
    for (BxRun &run : paragraph.runs) {
        // The address of the shared format stands for its content, which spares comparing it. The
        // style name is part of the key because the same format completes differently under
        // another style. The defaults are not, so calls on one parser must pass the same ones.
        const QPair<const BxCharFormat *, QString> key(&run.charFormat.constRef(), paragraph.styleName);
        const auto found = completedRunFormats.constFind(key);
        if (found != completedRunFormats.constEnd()) {
            run.charFormat = found->completed;
            continue;
        }
        BxCharFormat format = run.charFormat.constRef();
        complete(format);
        // Past 65536 entries nothing more is cached; the run is still completed, and assigned only
        // if that changed something, so an unchanged format stays shared.
        if (completedRunFormats.size() >= MaxCompleted) {
            if (format != run.charFormat.constRef())
                run.charFormat = format;
            continue;
        }
        // An unchanged format goes on being shared, and a changed one is taken from the pool so
        // that equal results share one object.
        BxShared<BxCharFormat> completed = format == run.charFormat.constRef()
                                               ? run.charFormat
                                               : runFormats.shared(format, formatKey(format));
        // The entry holds the original format as well as the completed one. This keeps the
        // original alive, so its address cannot be reused by another format and find the wrong
        // entry.
        completedRunFormats.insert(key, {run.charFormat, completed});
        run.charFormat = completed;
    }
}

void BxDocxParserPrivate::completeTableFormats(BxTable &table, const BxCharFormat &defaults, int depth)
{
    // Bounds the recursion through nested tables; one nested deeper keeps its formats as they were
    // read.
    if (depth > MaxTableDepth)
        return;
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            for (auto &block : table.cellAt(r, c)->blocks) {
                if (block->type() == BxBlockType::Table)
                    completeTableFormats(static_cast<BxTable &>(*block), defaults, depth + 1);
                else if (block->type() == BxBlockType::Paragraph)
                    completeParagraphFormat(static_cast<BxParagraph &>(*block), defaults);
            }
        }
    }
}

} // namespace brixo::Docx
