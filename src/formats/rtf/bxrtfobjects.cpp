/*
 * Reads what stands beside the plain text: bookmarks, own records for blocks, images and changes,
 * headers and footers, and pictures. handleOwnWord() opens a record through openOwnDest(),
 * handleObjectParameter() gathers values in obj, and closeOwnDest() makes a block, run or pending
 * value from obj and destText. An image record and the \pict after it are joined through
 * pictureOfRecord and pictureDrop, which closeOwnDest() sets and closePicture() uses up. Headers
 * and footers gather in collectors by index until closeHeaderFooter() moves them to the section.
 * The watermark and the comments wait for applyEndOfInputObjects().
 */
#include "formats/rtf/bxrtfparser_p.h"
#include "formats/rtf/bxrtfbookmarks.h"

#include "doc/bxcodeblock.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bximage.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxmathblock.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxstyle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace brixo::Rtf {

using namespace brixo::Doc;

namespace {

// The place in this array is the story's index in headerFooter and collectors, and the lists in
// closeHeaderFooter() and openWordHeaderFooter() follow the same order; change all of them
// together.
const char *const kHeaderFooterNames[6] = {"bxhdr", "bxftr", "bxfhdr", "bxfftr", "bxehdr", "bxeftr"};

QColor colourFrom(const int rgb[3])
{
    for (int i = 0; i < 3; ++i)
        if (rgb[i] < 0 || rgb[i] > 255)
            return QColor();
    return QColor(rgb[0], rgb[1], rgb[2]);
}

QByteArray fromHex(const QString &hex)
{
    QByteArray digits;
    for (QChar c : hex)
        if (c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            digits.append(char(c.toLatin1()));
    return QByteArray::fromHex(digits);
}

} // namespace

bool BxRtfParserPrivate::ownDestCollectsText() const
{
    switch (ownDest) {
    case RtfOwnDest::None:
        return false;
    default:
        return true;
    }
}

bool BxRtfParserPrivate::ownDestCountsBraces() const
{
    switch (ownDest) {
    case RtfOwnDest::BulletImage:
    case RtfOwnDest::Comment:
    case RtfOwnDest::Watermark:
        return false;
    default:
        return true;
    }
}

void BxRtfParserPrivate::openOwnDest(RtfOwnDest dest)
{
    ownDest = dest;
    // The brace that began the group has been read by now, so the depth starts at 1 and not at 0.
    ownDepth = 1;
    destText.clear();
    runText.clear();
    destinationMarker = false;
    obj = RtfObjectValues();
}

bool BxRtfParserPrivate::handleOwnWord(const RtfControlWord &w)
{
    // True means the word is used up, also when its parameter was out of range and nothing
    // changed. False hands it back: words that do not begin with bx, and bxih. The bookmark words
    // are tested first because they lack that prefix.
    const QString &n = w.name;
    if (destinationMarker && (n == QLatin1String("bkmkstart") || n == QLatin1String("bkmkend"))) {
        destinationMarker = false;
        if (ownDest == RtfOwnDest::None)
            openOwnDest(n == QLatin1String("bkmkstart") ? RtfOwnDest::BookmarkStart : RtfOwnDest::BookmarkEnd);
        else
            skipDepth = 1; // a bookmark inside our own destinations marks nothing
        return true;
    }
    if (!n.startsWith(QLatin1String("bx")))
        return false;
    // Paragraph words need no destination marker.
    BxParaFormat &p = top().paraFormat;
    if (n == QLatin1String("bxbt")) {
        if (w.hasParam && w.param >= 0 && w.param <= 6)
            p.bulletType = w.param;
        return true;
    }
    if (n == QLatin1String("bxbc")) {
        if (w.hasParam && w.param > 0 && w.param <= 0xFFFF)
            p.bulletCustomChar = QString(QChar(char16_t(w.param)));
        return true;
    }
    if (n == QLatin1String("bxnt")) {
        // Every numbering kind the model has, parenthesised and custom too.
        if (w.hasParam && w.param >= 0 && w.param <= 10)
            p.numberingType = w.param;
        return true;
    }
    if (n == QLatin1String("bxns")) {
        if (w.hasParam)
            p.numberingStart = w.param;
        return true;
    }
    if (n == QLatin1String("bxdc")) {
        if (w.hasParam && w.param >= 0 && w.param <= 2)
            p.dropCap = w.param;
        return true;
    }
    if (n == QLatin1String("bxdcl")) {
        if (w.hasParam && w.param >= 1)
            p.dropCapLines = w.param;
        return true;
    }
    if (n == QLatin1String("bxbck")) {
        // Without a parameter the word turns the check on, as RTF's toggle words do; bxbck0 turns
        // it off.
        p.bulletChecked = !w.hasParam || w.param != 0;
        return true;
    }
    if (n == QLatin1String("bxbcc")) {
        if (w.hasParam && w.param >= 1) {
            const char32_t cp = char32_t(w.param);
            p.bulletCheckedChar = QString::fromUcs4(&cp, 1);
        }
        return true;
    }
    if (n == QLatin1String("bxih"))
        return false; // a cell word, read with the table words

    if (!destinationMarker)
        return true; // an own destination word without "\*" is ignored
    BxPageSetup &setup = section->pageSetup;
    if (n == QLatin1String("bxpagecolor")) {
        destinationMarker = false;
        if (w.hasParam && w.param > 0) {
            // The value is the colour plus one, so that 0 can mean none: 16711681 less 1 is
            // 0xFF0000, read as red 255, green 0, blue 0, and a value of 1 gives black.
            const quint32 packed = quint32(w.param) - 1;
            setup.pageColor = QColor(int((packed >> 16) & 255), int((packed >> 8) & 255), int(packed & 255));
        }
        return true;
    }
    if (n == QLatin1String("bxmirror")) {
        destinationMarker = false;
        if (w.hasParam)
            setup.mirroredMargins = w.param != 0;
        return true;
    }
    if (n == QLatin1String("bxalt")) {
        destinationMarker = false;
        if (w.hasParam) {
            // Four flags in one number, a bit for each: 5 is 1 + 4, which makes the first page's
            // header and the even pages' header different and both footers not. Inside an image
            // record the same word is the alternative text, read by handleObjectParameter().
            setup.firstPageHeaderDifferent = w.param & 1;
            setup.firstPageFooterDifferent = w.param & 2;
            setup.evenPageHeaderDifferent = w.param & 4;
            setup.evenPageFooterDifferent = w.param & 8;
        }
        return true;
    }
    for (int i = 0; i < 6; ++i) {
        if (n == QLatin1String(kHeaderFooterNames[i])) {
            destinationMarker = false;
            // Inside another header or an open record the word is used up without opening
            // anything, so the index and depth of the outer one stay as they are.
            if (headerFooter < 0 && ownDest == RtfOwnDest::None) {
                headerFooter = i;
                headerFooterDepth = 1;
                runText.clear();
            }
            return true;
        }
    }
    static const std::pair<const char *, RtfOwnDest> destinations[] = {
        {"bxcb", RtfOwnDest::CodeBlock},     {"bxmb", RtfOwnDest::MathBlock},
        {"bxhr", RtfOwnDest::Rule},          {"bximg", RtfOwnDest::Image},
        {"bxshape", RtfOwnDest::Shape},      {"bxconn", RtfOwnDest::Connector},
        {"bxins", RtfOwnDest::Insert},       {"bxdel", RtfOwnDest::Delete},
        {"bxpstyle", RtfOwnDest::ParaStyle}, {"bxdocstyles", RtfOwnDest::DocStyles},
        {"bxbkmk", RtfOwnDest::Bookmark},    {"bxbimg", RtfOwnDest::BulletImage},
        {"bxcomment", RtfOwnDest::Comment},  {"bxwatermark", RtfOwnDest::Watermark}};
    for (const auto &[name, dest] : destinations) {
        if (n == QLatin1String(name)) {
            // While a record is open an inner one does not replace it, as openOwnDest() would
            // clear the values and text gathered so far.
            if (ownDest == RtfOwnDest::None)
                openOwnDest(dest);
            return true;
        }
    }
    // An unknown own word: the rest of its group is read as content.
    destinationMarker = false;
    return true;
}

bool BxRtfParserPrivate::handleObjectParameter(const RtfControlWord &w)
{
    const QString &n = w.name;
    const int v = w.param;
    const bool has = w.hasParam;
    // The open record decides what a word means, as names repeat between them: bxw is a width in a
    // shape and in an image, but no value in a connector. Unknown words in the records listed here
    // are used up too; for the other records, and for None, the word is handed back with false.
    switch (ownDest) {
    case RtfOwnDest::CodeBlock:
        if (n == QLatin1String("bxshowln")) {
            obj.showLineNumbers = has && v != 0;
        } else if (n == QLatin1String("bxlang")) {
            // The language is a word and not a number, so it is taken straight from the source up
            // to a blank, backslash or brace. One blank after it is its end and not code: from
            // "cpp int x" the language is "cpp" and reading goes on at "int".
            const qsizetype start = pos;
            while (pos < src.size() && src.at(pos) != QLatin1Char(' ') && src.at(pos) != QLatin1Char('\\')
                   && src.at(pos) != QLatin1Char('{') && src.at(pos) != QLatin1Char('}'))
                ++pos;
            obj.language = src.mid(start, pos - start);
            if (pos < src.size() && src.at(pos) == QLatin1Char(' '))
                ++pos;
        }
        break;
    case RtfOwnDest::MathBlock:
        if (n == QLatin1String("bxinline"))
            obj.isInline = has && v != 0;
        break;
    case RtfOwnDest::Rule:
        if (!has)
            break;
        if (n == QLatin1String("bxthick")) obj.thickness = v / 20.0;
        else if (n == QLatin1String("bxcolr")) obj.colour[0] = v;
        else if (n == QLatin1String("bxcolg")) obj.colour[1] = v;
        else if (n == QLatin1String("bxcolb")) obj.colour[2] = v;
        break;
    case RtfOwnDest::Shape:
    case RtfOwnDest::Connector:
        if (!has)
            break;
        // Lengths are written in hundredths, so 1250 gives 12.5. A connector takes bxx and bxy as
        // its start and bxex and bxey as its end.
        if (n == QLatin1String("bxkind")) obj.kind = v;
        else if (n == QLatin1String("bxx")) obj.x = v / 100.0;
        else if (n == QLatin1String("bxy")) obj.y = v / 100.0;
        else if (n == QLatin1String("bxsw")) obj.strokeWidth = v / 100.0;
        else if (n == QLatin1String("bxsr")) obj.stroke[0] = v;
        else if (n == QLatin1String("bxsg")) obj.stroke[1] = v;
        else if (n == QLatin1String("bxsb")) obj.stroke[2] = v;
        else if (ownDest == RtfOwnDest::Shape) {
            if (n == QLatin1String("bxw")) obj.w = v / 100.0;
            else if (n == QLatin1String("bxh")) obj.h = v / 100.0;
            else if (n == QLatin1String("bxfr")) obj.fill[0] = v;
            else if (n == QLatin1String("bxfg")) obj.fill[1] = v;
            else if (n == QLatin1String("bxfb")) obj.fill[2] = v;
        } else {
            if (n == QLatin1String("bxex")) obj.ex = v / 100.0;
            else if (n == QLatin1String("bxey")) obj.ey = v / 100.0;
        }
        break;
    case RtfOwnDest::Image:
        // The words whose value is text come before the test of `has`, since they carry no number
        // and would be lost behind it.
        if (n == QLatin1String("bxsrc")) obj.source = readInlineText();
        else if (n == QLatin1String("bxalt")) obj.alt = readInlineText();
        else if (n == QLatin1String("bxmime")) obj.mime = readInlineText();
        else if (n == QLatin1String("bxdata")) obj.hexData = readInlineText();
        else if (!has) break;
        else if (n == QLatin1String("bxw")) obj.w = v / 100.0;
        else if (n == QLatin1String("bxh")) obj.h = v / 100.0;
        else if (n == QLatin1String("bxpl")) obj.placement = v;
        else if (n == QLatin1String("bxinl")) obj.inLine = v != 0;
        else if (n == QLatin1String("bxpict")) obj.pictureFollows = v != 0;
        else if (n == QLatin1String("bxax")) {
            obj.ax = v / 100.0;
            obj.hasPosition = true;
        } else if (n == QLatin1String("bxay")) {
            obj.ay = v / 100.0;
            obj.hasPosition = true;
        }
        break;
    case RtfOwnDest::Insert:
    case RtfOwnDest::Delete:
        // The blanks at the ends of bxtext belong to the inserted or deleted text and are kept, or
        // words would run together.
        if (n == QLatin1String("bxauth")) obj.author = readInlineText();
        else if (n == QLatin1String("bxtext")) obj.text = readInlineText(InlineBlanks::Keep);
        break;
    default:
        return false;
    }
    return true;
}

void BxRtfParserPrivate::closeOwnDest()
{
    const RtfOwnDest dest = ownDest;
    ownDest = RtfOwnDest::None;
    ownDepth = 0;
    // The trim reaches all that comes from destText; inserted and deleted text comes from obj and
    // keeps its blanks. obj itself stays whole until the end of the method, as the cases below
    // read it, and is emptied there for the next record.
    const QString text = destText.trimmed();
    destText.clear();
    switch (dest) {
    case RtfOwnDest::CodeBlock: {
        auto block = std::make_unique<BxCodeBlock>();
        block->code = text;
        block->language = obj.language;
        block->showLineNumbers = obj.showLineNumbers;
        section->addBlock(std::move(block));
        // The block stands in a paragraph of its own, so the \par that ends it is to be swallowed
        // and not make an empty paragraph after the block.
        parSwallow = 1;
        break;
    }
    case RtfOwnDest::MathBlock: {
        auto block = std::make_unique<BxMathBlock>();
        block->latex = text;
        block->isInline = obj.isInline;
        section->addBlock(std::move(block));
        parSwallow = 1;
        break;
    }
    case RtfOwnDest::Rule: {
        auto block = std::make_unique<BxHorizontalRule>();
        block->thickness = obj.thickness;
        if (obj.colour[0] >= 0 && obj.colour[1] >= 0 && obj.colour[2] >= 0)
            block->color = colourFrom(obj.colour);
        section->addBlock(std::move(block));
        parSwallow = 1;
        break;
    }
    case RtfOwnDest::Image: {
        auto block = std::make_unique<BxImage>();
        block->sourcePath = obj.source;
        block->altText = obj.alt;
        block->mimeType = obj.mime;
        block->width = obj.w;
        block->height = obj.h;
        block->placement = obj.placement;
        block->hasPosition = obj.hasPosition;
        block->position = QPointF(obj.ax, obj.ay);
        if (!obj.hexData.isEmpty())
            block->data = fromHex(obj.hexData);
        // Earlier files carry the data in the record too, and the \pict
        // after it is a copy for other readers; now the \pict alone holds it.
        const bool pictureFollows = obj.pictureFollows && obj.hexData.isEmpty();
        // A picture of the paragraph's line leaves the paragraph's end to
        // the paragraph; any other stands in a paragraph of its own.
        if (obj.inLine)
            noteLinePicture(block.get());
        else
            parSwallow = 1;
        // The plain pointer is taken before the block is moved away, and stays good since the move
        // changes the owner and not the picture. closePicture() fills in the data through it. With
        // pictureFollows false it is null, and pictureDrop makes closePicture() pass over the next
        // \pict.
        pictureOfRecord = pictureFollows ? block.get() : nullptr;
        addPicture(std::move(block));
        pictureDrop = !pictureFollows;
        break;
    }
    case RtfOwnDest::Shape: {
        auto block = std::make_unique<BxShape>();
        block->kind = obj.kind == 1 ? BxShapeKind::Ellipse
                      : obj.kind == 2 ? BxShapeKind::Line
                                      : BxShapeKind::Rectangle;
        block->x = obj.x;
        block->y = obj.y;
        block->width = obj.w;
        block->height = obj.h;
        block->strokeWidth = obj.strokeWidth;
        // A negative first part leaves the shape the fill it was made with. Once that part is
        // given, a second or third one out of range makes the colour invalid through colourFrom().
        if (obj.fill[0] >= 0)
            block->fillColor = colourFrom(obj.fill);
        if (obj.stroke[0] >= 0)
            block->strokeColor = colourFrom(obj.stroke);
        section->addBlock(std::move(block));
        break;
    }
    case RtfOwnDest::Connector: {
        auto block = std::make_unique<BxConnector>();
        block->kind = obj.kind == 1 ? BxConnectorKind::Elbow
                      : obj.kind == 2 ? BxConnectorKind::Curved
                                      : BxConnectorKind::Straight;
        block->startX = obj.x;
        block->startY = obj.y;
        block->endX = obj.ex;
        block->endY = obj.ey;
        block->strokeWidth = obj.strokeWidth;
        if (obj.stroke[0] >= 0)
            block->strokeColor = colourFrom(obj.stroke);
        section->addBlock(std::move(block));
        break;
    }
    case RtfOwnDest::Insert:
    case RtfOwnDest::Delete:
        if (!obj.text.isEmpty()) {
            flushRun();
            BxRun run;
            run.text = obj.text;
            run.extras.ref().changeType = dest == RtfOwnDest::Insert ? 1 : 2;
            run.extras.ref().changeAuthor = obj.author;
            runs.append(run);
        }
        break;
    case RtfOwnDest::ParaStyle:
        pendingStyleName = text;
        break;
    case RtfOwnDest::BulletImage:
        pendingBulletImage = text;
        break;
    case RtfOwnDest::Bookmark:
        pendingBookmark = text;
        break;
    case RtfOwnDest::BookmarkStart:
    case RtfOwnDest::BookmarkEnd:
        // Held at its place until the story is read and its other end known.
        if (!text.isEmpty()) {
            // An empty run marks the place; what it stands for lies wholly in bookmarkName, which
            // is built from the name and from which end this is.
            BxRun boundary;
            boundary.charFormat = top().charFormat;
            boundary.extras.ref().bookmarkName = bookmarkBoundary(dest == RtfOwnDest::BookmarkStart, text);
            runs.append(boundary);
        }
        break;
    case RtfOwnDest::Watermark:
        watermark = text;
        break;
    case RtfOwnDest::Comment:
        commentTexts.append(text);
        break;
    case RtfOwnDest::DocStyles: {
        const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8());
        if (json.isArray()) {
            for (const QJsonValue &value : json.array())
                doc->addStyle(BxStyle::fromJson(value.toObject()));
        }
        break;
    }
    case RtfOwnDest::None:
        break;
    }
    obj = RtfObjectValues();
}

void BxRtfParserPrivate::closeHeaderFooter()
{
    // Finished first, while headerFooter still names the story, since that index decides where
    // blocks go, as addPicture() shows. Call this only with a story open: the index is -1
    // otherwise and would reach outside the arrays below.
    finishParagraph(false);
    const int index = headerFooter;
    headerFooter = -1;
    headerFooterDepth = 0;
    std::vector<std::unique_ptr<BxBlock>> *lists[6] = {
        &section->header,          &section->footer,         &section->firstPageHeader,
        &section->firstPageFooter, &section->evenPageHeader, &section->evenPageFooter};
    auto &collector = collectors[size_t(index)];
    for (auto &block : collector)
        lists[index]->push_back(std::move(block));
    // The moved pointers left behind are null and must not be pushed again with the next header of
    // this kind.
    collector.clear();
}

bool BxRtfParserPrivate::openWordHeaderFooter(const RtfControlWord &w)
{
    // Right pages take the plain header, left pages the even one.
    static const std::pair<const char *, int> kinds[] = {
        {"header", 0},  {"headerr", 0}, {"footer", 1},  {"footerr", 1},
        {"headerf", 2}, {"footerf", 3}, {"headerl", 4}, {"footerl", 5}};
    for (const auto &[name, index] : kinds) {
        if (w.name != QLatin1String(name))
            continue;
        // The word is used up either way, so true is returned for a group passed over too. A skip
        // already under way keeps its depth, which setting 1 would cut short.
        if (headerFooter >= 0 || ownDest != RtfOwnDest::None || !nesting.empty() || top().inTable) {
            // A header inside a header or a table is passed over.
            if (skipDepth == 0)
                skipDepth = 1;
            return true;
        }
        headerFooter = index;
        headerFooterDepth = 1;
        runText.clear();
        collectors[size_t(index)].clear();
        kept.wordHeaders = true;
        if (!kept.storyOrder.contains(index))
            kept.storyOrder.append(index);
        // A later group of the same kind in a section stands for it.
        std::vector<std::unique_ptr<BxBlock>> *lists[6] = {
            &section->header,          &section->footer,         &section->firstPageHeader,
            &section->firstPageFooter, &section->evenPageHeader, &section->evenPageFooter};
        lists[index]->clear();
        // The blocks of even pages are gathered with or without facing pages, but they count as
        // different only in a file that has them. The first page's flags are not set here.
        if (facingPages && index >= 4) {
            if (index == 4)
                section->pageSetup.evenPageHeaderDifferent = true;
            else
                section->pageSetup.evenPageFooterDifferent = true;
        }
        return true;
    }
    return false;
}

bool BxRtfParserPrivate::handlePictureWord(const RtfControlWord &w)
{
    // PNG and JPEG alone give a type. Another format leaves pictureMime empty, and closePicture()
    // then makes no picture of it unless an image record waits for the data. The goal sizes are in
    // twips, 20 to the point, so 2880 gives 144.
    const QString &n = w.name;
    if (n == QLatin1String("pngblip"))
        pictureMime = QStringLiteral("image/png");
    else if (n == QLatin1String("jpegblip"))
        pictureMime = QStringLiteral("image/jpeg");
    else if (n == QLatin1String("picwgoal") && w.hasParam)
        pictureWidth = w.param / 20.0;
    else if (n == QLatin1String("pichgoal") && w.hasParam)
        pictureHeight = w.param / 20.0;
    return true;
}

void BxRtfParserPrivate::noteLinePicture(BxImage *image)
{
    if (!nesting.empty() || top().inTable)
        return;
    QString before;
    for (const BxRun &run : std::as_const(runs))
        before += run.text;
    before += runText;
    const bool textBefore = !before.trimmed().isEmpty();
    // The words before it, so that it goes back among them (the words
    // after it are known when the paragraph ends).
    if (textBefore && anchorCharacters + before.size() <= kRtfMaxAnchorCharacters) {
        // anchorCharacters adds up over the pictures, since each takes a copy of all the words
        // before it: ten pictures, one after each 100 characters of a paragraph, copy 100 + 200 +
        // ... + 1000 = 5500. Past the limit a picture is still noted below, but without its words.
        anchorCharacters += before.size();
        image->extras.ref().anchorTextBefore = before;
    }
    // The flag is true when nothing but blanks stands before the picture. The list holds a plain
    // pointer, so the picture must outlive its entry.
    linePictures.append({image, !textBefore});
}

void BxRtfParserPrivate::addPicture(std::unique_ptr<BxImage> image)
{
    // A picture in a header or footer stays there.
    if (headerFooter >= 0)
        collectors[size_t(headerFooter)].push_back(std::move(image));
    else
        section->addBlock(std::move(image));
}

void BxRtfParserPrivate::closePicture()
{
    // The pointer is taken out at once, so that one record serves one \pict.
    if (BxImage *image = std::exchange(pictureOfRecord, nullptr)) {
        // The record said all but the data, and its size is the finer.
        if (image->mimeType.isEmpty())
            image->mimeType = pictureMime;
        // Two hex digits make a byte, so 4000 digits ask for 2000 bytes of the budget. The budget
        // comes last in the test, so that nothing is taken for data that is not needed; when it
        // refuses, the picture stays without data.
        if (image->data.isEmpty() && !pictureHex.isEmpty() && BxDocumentBudget::takePictureBytes(pictureHex.size() / 2))
            image->data = fromHex(pictureHex);
        keptPictures.add(*image, pictureWords);
    } else if (pictureDrop) {
        pictureDrop = false;
    } else if (!pictureMime.isEmpty() && !pictureHex.isEmpty()) {
        auto image = std::make_unique<BxImage>();
        image->mimeType = pictureMime;
        image->width = pictureWidth;
        image->height = pictureHeight;
        if (BxDocumentBudget::takePictureBytes(pictureHex.size() / 2))
            image->data = fromHex(pictureHex);
        keptPictures.add(*image, pictureWords);
        noteLinePicture(image.get());
        addPicture(std::move(image));
    }
    // Emptied on each way out, dropped pictures included, so that the next \pict does not take
    // over the digits, type or size of this one.
    inPicture = false;
    pictureDepth = 0;
    pictureHex.clear();
    pictureMime.clear();
    pictureWords.clear();
    pictureWordsFrom = -1;
    pictureWidth = pictureHeight = 0;
    runText.clear();
}

void BxRtfParserPrivate::applyEndOfInputObjects()
{
    if (!watermark.isEmpty() && doc->sectionCount() > 0)
        doc->section(0)->pageSetup.watermarkText = watermark;
    for (const QString &text : commentTexts) {
        // A comment's text is base64 over a JSON object; what does not decode to one is passed
        // over. commentTexts is not emptied here, so a second call would add the comments again.
        const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromBase64(text.toLatin1()));
        if (json.isObject())
            doc->commentManager()->addComment(BxComment::fromJson(json.object()));
    }
}

} // namespace brixo::Rtf
