/*
 * Works out how lines of body text make way for floating pictures and shapes. A picture or a shape
 * is first placed on its page and grown by its gaps into a room, which becomes an exclusion
 * measured from below the top margin. For a stretch of lines, the exclusions that reach it are
 * then merged into one band, telling how far to indent on each side, where to split the lines, or
 * that they go below. Separate walks over neighbouring blocks tie a paragraph of words to its
 * floating objects, in both directions, by a shared text anchor.
 */
#include "text/bxshapewrap_p.h"

#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "text/bxextendeddocument.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxshapepainter_p.h"
#include "text/bxtextlayouter_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextFormat>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// An outer margin in HWP units as points; a file's nonsense counts as none.
qreal marginPoints(const QHash<QString, QString> &margins, const char *side)
{
    // A value of 850 gives 8.5 points; a missing or negative one gives 0, and one above 50000
    // stops at 500.
    return qBound(0.0, margins.value(QLatin1String(side)).toDouble() / 100.0, 500.0);
}

// How far to look for the blocks of one paragraph's objects.
constexpr int MaxObjectBlocks = 256;

// The float tests below accept kind 7 alone; 8 and 9 count here so that the walks between words
// and objects step over such blocks instead of ending at them.
bool isObjectBlock(const QTextBlock &block)
{
    const int kind = block.blockFormat().intProperty(P::BxBlockKind);
    return kind == 7 || kind == 8 || kind == 9;
}

// A shape of the body floating from its paragraph, in a block of its own
// without words.
bool floatsFromParagraph(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (format.intProperty(P::BxBlockKind) != 7 || !block.text().isEmpty() || format.hasProperty(P::BxShapeInBox)
        || format.hasProperty(P::BxBoxPicturePlace))
        return false;
    const QJsonObject placement = QJsonDocument::fromJson(format.stringProperty(P::BxShapePlacement).toUtf8()).object();
    // The attribute has to be present and read "0": a shape whose placement is missing or
    // unreadable does not count as floating.
    return parseRawAttributes(placement.value(QLatin1String("pos")).toString()).value(QStringLiteral("treatAsChar"))
           == QLatin1String("0");
}

// A floating text box of the body placed against its paragraph's top
// (`BxBoxPicturePlace` "PARA|..."), in a block of its own without words.
bool boxAgainstParagraph(const QTextBlock &block)
{
    // Never true together with floatsFromParagraph, which turns down any block that has a
    // BxBoxPicturePlace.
    const QTextBlockFormat format = block.blockFormat();
    return format.intProperty(P::BxBlockKind) == 7 && block.text().isEmpty() && !format.hasProperty(P::BxShapeInBox)
           && format.stringProperty(P::BxBoxPicturePlace).startsWith(QLatin1String("PARA|"));
}

bool holdsWords(const QTextBlock &block)
{
    // A block with no kind set reads as 0, so ordinary paragraphs pass without being marked.
    return block.isValid() && block.blockFormat().intProperty(P::BxBlockKind) == 0;
}

} // namespace

QRectF pagePictureRect(const BxFloatingObject &picture, qreal anchorTop, const BxShapePage &page)
{
    // The top of the page the anchor falls on: with pages 800 high, an anchor at 1700 gives page 2
    // and a top of 1600. The tiny addition keeps an anchor right at a page's top from rounding
    // down to the page before. Without a page height, the picture's y counts from 0.
    const qreal pageTop = page.pageHeight > 0 ? int(anchorTop / page.pageHeight + 1e-9) * page.pageHeight : 0.0;
    QRectF rect(picture.x, pageTop + picture.y, picture.width, picture.height);
    if (!picture.alignRaw.isEmpty() && page.pageHeight > 0) {
        // The page is taken from where the picture landed, not from its anchor, since its own y
        // may carry it onto another page; a place above the first page counts as the first.
        const int index = qMax(0, int(rect.top() / page.pageHeight + 1e-9));
        const BxAlignedPlace place = alignedPlace(picture.alignRaw, rect.size(), page, index);
        // Each axis is aligned by itself, so a picture aligned only across keeps its stated y.
        if (place.hasX)
            rect.moveLeft(place.x);
        if (place.hasY)
            rect.moveTop(place.y);
    }
    return rect;
}

bool pagePictureWraps(const BxFloatingObject &picture)
{
    if (picture.wrapsTopAndBottom)
        return true;
    // Without its block there is no kept placement to read a wrap mode from, so only the flag
    // tested above can make such a picture wrap.
    if (!picture.block)
        return false;
    const QString wrap = keptAttributeMap(picture.block->placementRaw).value(QStringLiteral("textWrap"));
    return wrap == QLatin1String("SQUARE") || wrap == QLatin1String("TIGHT") || wrap == QLatin1String("THROUGH")
           || wrap == QLatin1String("TOP_AND_BOTTOM");
}

std::optional<BxShapeWrap> pagePictureWrap(const BxFloatingObject &picture, qreal anchorTop,
                                           const BxShapePage &page)
{
    if (!picture.pageAnchored || picture.width <= 0 || picture.height <= 0 || !pagePictureWraps(picture))
        return std::nullopt;
    BxShapeWrap wrap;
    const QMarginsF gaps = pictureWrapGaps(picture);
    wrap.room = pagePictureRect(picture, anchorTop, page).marginsAdded(gaps);
    wrap.sides = pictureWrapSides(picture);
    wrap.topAndBottom = picture.wrapsTopAndBottom
                        || keptAttributeMap(picture.block ? picture.block->placementRaw : QString())
                                   .value(QStringLiteral("textWrap"))
                               == QLatin1String("TOP_AND_BOTTOM");
    return wrap;
}

QMarginsF pictureWrapGaps(const BxFloatingObject &picture)
{
    if (picture.block && picture.block->hasWrapGaps)
        return picture.block->wrapGaps;
    // Used when the picture states no gaps: 6 on the left and right, nothing above or below.
    return QMarginsF(6, 0, 6, 0);
}

BxWrapSides pictureWrapSides(const BxFloatingObject &picture)
{
    return wordWrapSides(picture.block ? picture.block->wrapSides : QString());
}

BxWrapSides wordWrapSides(const QString &sides)
{
    if (sides == QLatin1String("left"))
        return BxWrapSides::LeftOnly;
    if (sides == QLatin1String("right"))
        return BxWrapSides::RightOnly;
    if (sides == QLatin1String("largest"))
        return BxWrapSides::Largest;
    // An empty or unknown word also lets the text stand on both sides.
    return BxWrapSides::Both;
}

QList<QTextBlock> objectsAfterWords(const QTextBlock &block)
{
    QList<QTextBlock> objects;
    QTextBlock next = block.next();
    // Most paragraphs have no object block after them: no anchor to read.
    const int anchor = holdsWords(block) && next.isValid() && isObjectBlock(next) ? textAnchorOf(block) : 0;
    // 0 stands for no anchor. Going on with it would tie together neighbours that merely both lack
    // one.
    if (anchor == 0)
        return objects;
    // An object that shares the anchor but does not float is passed over without ending the walk,
    // so floating ones behind it are still found.
    for (int steps = 0; steps < MaxObjectBlocks && next.isValid() && isObjectBlock(next) && textAnchorOf(next) == anchor;
         ++steps, next = next.next()) {
        if (floatsFromParagraph(next))
            objects.append(next);
    }
    return objects;
}

QTextBlock wordsBeforeObject(const QTextBlock &block)
{
    // Boxes placed against the paragraph's top find their words here too, though objectsAfterWords
    // does not list them.
    const int anchor = floatsFromParagraph(block) || boxAgainstParagraph(block) ? textAnchorOf(block) : 0;
    if (anchor == 0)
        return {};
    QTextBlock words = block.previous();
    for (int steps = 0; steps < MaxObjectBlocks && words.isValid() && isObjectBlock(words)
                        && textAnchorOf(words) == anchor;
         ++steps)
        words = words.previous();
    // If the walk stopped at its step limit, it still stands on an object block, which fails
    // holdsWords and gives an invalid block.
    return holdsWords(words) && textAnchorOf(words) == anchor ? words : QTextBlock();
}

std::optional<BxShapeWrap> shapeWrap(const QTextBlockFormat &format, const QPointF &origin,
                                     const BxShapePage &page)
{
    if (format.intProperty(P::BxBlockKind) != 7 || format.hasProperty(P::BxShapeInBox)
        || format.hasProperty(P::BxBoxPicturePlace))
        return std::nullopt;
    const QJsonObject placement = QJsonDocument::fromJson(format.stringProperty(P::BxShapePlacement).toUtf8()).object();
    const QHash<QString, QString> pos = parseRawAttributes(placement.value(QLatin1String("pos")).toString());
    if (pos.value(QStringLiteral("treatAsChar")) != QLatin1String("0"))
        return std::nullopt;
    const QHash<QString, QString> place = parseRawAttributes(placement.value(QLatin1String("placement")).toString());
    const QString wrap = place.value(QStringLiteral("textWrap"));
    BxShapeWrap result;
    // The other three modes are treated alike: words keep clear of the whole rectangle, not of the
    // shape's outline.
    if (wrap == QLatin1String("TOP_AND_BOTTOM"))
        result.topAndBottom = true;
    else if (wrap != QLatin1String("SQUARE") && wrap != QLatin1String("TIGHT") && wrap != QLatin1String("THROUGH"))
        return std::nullopt;
    // The wrapSides word is consulted only when textFlow is missing or empty.
    const QString flow = place.value(QStringLiteral("textFlow"));
    if (flow == QLatin1String("LEFT_ONLY"))
        result.sides = BxWrapSides::LeftOnly;
    else if (flow == QLatin1String("RIGHT_ONLY"))
        result.sides = BxWrapSides::RightOnly;
    else if (flow == QLatin1String("LARGEST_ONLY"))
        result.sides = BxWrapSides::Largest;
    else if (flow.isEmpty())
        result.sides = wordWrapSides(placement.value(QLatin1String("wrapSides")).toString());
    const QRectF rect = shapeRect(format, origin, page);
    // Word's gaps, as its file states them; else the object's outer margins.
    const QJsonArray gaps = placement.value(QLatin1String("wrapGaps")).toArray();
    // The gaps run left, top, right, bottom and are used as they stand, unlike the outer margins,
    // which are divided by 100. A list of another length is ignored in favour of those margins.
    if (gaps.size() == 4) {
        const auto gap = [&gaps](int i) { return qBound(0.0, gaps.at(i).toDouble(), 1584.0); };
        result.room = rect.adjusted(-gap(0), -gap(1), gap(2), gap(3));
        return result;
    }
    const QHash<QString, QString> margins = parseRawAttributes(placement.value(QLatin1String("outMargin")).toString());
    result.room = rect.adjusted(-marginPoints(margins, "left"), -marginPoints(margins, "top"),
                                marginPoints(margins, "right"), marginPoints(margins, "bottom"));
    return result;
}

BxFloatExclusion wrapExclusion(const BxShapeWrap &wrap, qreal topMargin, int block)
{
    BxFloatExclusion e;
    e.shape = true;
    e.block = block;
    // Only the vertical edges shift by the top margin; left and right stay as they are in the
    // room.
    e.top = wrap.room.top() - topMargin;
    e.bottom = wrap.room.bottom() - topMargin;
    e.left = wrap.room.left();
    e.right = wrap.room.right();
    e.sides = int(wrap.sides);
    e.topAndBottom = wrap.topAndBottom;
    return e;
}

BxWrapBand wrapBand(qreal roomLeft, qreal roomRight, BxWrapSides sides, qreal lineLeft, qreal lineWidth)
{
    const qreal lineRight = lineLeft + lineWidth;
    // An object that only touches the line's edge takes nothing from it.
    if (roomRight <= lineLeft || roomLeft >= lineRight || lineWidth <= 0)
        return {};
    const qreal before = qMax(roomLeft - lineLeft, 0.0); // room for words left of the object
    const qreal after = qMax(lineRight - roomRight, 0.0); // and right of it
    bool wordsLeft = false;
    switch (sides) {
    case BxWrapSides::LeftOnly: wordsLeft = true; break;
    case BxWrapSides::RightOnly: wordsLeft = false; break;
    case BxWrapSides::Both:
    // The wider side wins, and equal sides put the words on the right. For a line from 100 to 500
    // and a room from 300 to 350, before is 200 and after 150, so the words go left and band.right
    // becomes 200.
    case BxWrapSides::Largest: wordsLeft = before > after; break;
    }
    BxWrapBand band;
    if (wordsLeft)
        band.right = lineWidth - before;
    else
        band.left = lineWidth - after;
    // The one-sided inset set above stays beside the gap, because shapeBand falls back on it when
    // several objects reach the lines. In the example the gap would run from 200 to 250, measured
    // from the line's left.
    if (sides == BxWrapSides::Both && before >= MinWrapSide && after >= MinWrapSide) {
        band.gapFrom = before;
        band.gapTo = lineWidth - after;
    }
    return band;
}

BxShapeBand shapeBand(const QList<BxFloatExclusion> &exclusions, int block, qreal linesTop, qreal lineLeft,
                      qreal lineWidth)
{
    BxShapeBand band;
    int reaching = 0;
    BxWrapBand last;
    for (const BxFloatExclusion &e : exclusions) {
        // Objects that end at or above the first line no longer matter to it.
        if (!e.shape || e.bottom <= linesTop)
            continue;
        const BxWrapBand side = wrapBand(e.left, e.right, BxWrapSides(e.sides), lineLeft, lineWidth);
        if (side.left <= 0 && side.right <= 0)
            continue;
        ++reaching;
        last = side;
        const qreal from = qMax(e.top - linesTop, 0.0);
        // A negative top means no object has been met yet; after that the highest one counts, and
        // an object starting above the lines counts from 0.
        band.top = band.top < 0 ? from : qMin(band.top, from);
        band.bottom = qMax(band.bottom, e.bottom - linesTop);
        // The deepest inset on each side wins; insets are not added up. Objects taking 120 on the
        // left and 90 on the right of a 400 wide line leave 190 for words.
        band.left = qMax(band.left, side.left);
        band.right = qMax(band.right, side.right);
        band.below = band.below || e.topAndBottom;
        band.own = band.own || e.block == block;
    }
    // One object with room for words on both sides: they stand on both.
    // Beside several, the lines take one side of each.
    if (reaching == 1 && last.splits() && !band.below) {
        band.gapFrom = last.gapFrom;
        band.gapTo = last.gapTo;
        band.left = band.right = 0;
        return band;
    }
    // No room beside them: the lines go below.
    if (band.top >= 0 && lineWidth <= band.left + band.right + 1)
        band.below = true;
    // Lines that go below have the full width again, so the insets are cleared, while top and
    // bottom still tell the stretch the objects take. Insets of 250 and 149 on a 400 wide line
    // leave just 1, which already counts as no room.
    if (band.below)
        band.left = band.right = 0;
    return band;
}

} // namespace brixo::Doc
