// Small conversions shared by the section, table and paragraph readers, and
// the helpers that tie floating objects to the paragraph anchoring them.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxfloatingtable.h"
#include "doc/bxconnector.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxhelpers.h"

#include <QXmlStreamAttributes>

#include <algorithm>
#include <cmath>

using namespace brixo::Doc;

namespace brixo::Hwpx {

// Reads single values out of kept markup, bounds lengths, and records how the pending objects
// relate to the paragraph that holds them. Several small predicates sort tables, connectors and
// shapes by whether they float, stand in the text or belong to a container, and the pending-object
// queries build on them. assignTextAnchor gives the objects that qualify one shared id, puts the
// same id on the paragraph, then has keepPlacesAmongWords store the text on either side of each.
// The pending lists, anchorPositions and the paragraph's runs must therefore be filled before
// assignTextAnchor is called.
QString rawAttributeValue(const QString &markup, const QByteArray &name)
{
    // name="value" where the name starts a word: "length" must not be found
    // inside "lineLength".
    const QString key = QString::fromLatin1(name) + QLatin1String("=\"");
    // A rejected hit moves the search on by one character. Looking for length in xlength="5"
    // length="7", the first hit follows the letter x and is skipped, and the second yields 7.
    for (qsizetype at = markup.indexOf(key); at >= 0; at = markup.indexOf(key, at + 1)) {
        if (at > 0) {
            const QChar before = markup.at(at - 1);
            if (before.isLetterOrNumber() || before == u'_' || before.isMark())
                continue;
        }
        const qsizetype from = at + key.size();
        const qsizetype to = markup.indexOf(u'"', from);
        // An unterminated value gives the same null string as a missing attribute, so callers
        // cannot tell the two apart.
        if (to < 0)
            return QString();
        // The text is cut out as it stands, so entities such as &amp; are not decoded.
        return markup.mid(from, to - from);
    }
    return QString();
}

double clampHwpUnit(double value)
{
    constexpr double limit = 7200000.0;  // 1000 inches
    // Infinities become 0 here rather than the limit, and NaN has to be caught first because
    // std::clamp would hand it back unchanged.
    if (!std::isfinite(value))
        return 0.0;
    return std::clamp(value, -limit, limit);
}

void parseBorderLineSpec(const QString &text, BxBorderLine &line)
{
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(QLatin1Char('|'));
    // Too few fields leave the line untouched, while fields after the third are ignored.
    if (parts.size() < 3)
        return;
    line.style = hwpxInt(parts.at(0));
    line.width = hwpxDouble(parts.at(1));
    // split keeps empty fields, so "1|0.5|" has three parts: style and width are set and the line
    // keeps the colour it had.
    if (!parts.at(2).isEmpty())
        line.color = QColor::fromString(parts.at(2));
}

void applyDefaultCellMargins(BxTable &table, double left, double right, double top,
                             double bottom)
{
    BxTableProperties &properties = table.properties;
    properties.defaultCellMarginLeft = left;
    properties.defaultCellMarginRight = right;
    properties.defaultCellMarginTop = top;
    properties.defaultCellMarginBottom = bottom;
    properties.defaultCellMarginStated = true;
}

bool isBlockLikeFloatingTable(const BxTable &table)
{
    // A single-cell table with no border on any side, or with no cell to look at, is ruled out
    // before its placement is considered. One bordered side is enough to go on.
    if (table.rowCount() == 1 && table.columnCount() == 1) {
        const BxTableCell *cell = table.cellAt(0, 0);
        if (!cell
            || (cell->borderTop.style == BorderNone && cell->borderBottom.style == BorderNone
                && cell->borderLeft.style == BorderNone && cell->borderRight.style == BorderNone))
            return false;
    }
    const BxTableProperties &properties = table.properties;
    // The offset has only an upper bound, so a negative one passes. An attribute missing from the
    // kept text reads as an empty string and fails its comparison.
    return !properties.treatAsChar && properties.floatVertOffset <= 15.0
           && keptAttributeMap(properties.floatPosRaw).value(QStringLiteral("vertRelTo")) == QLatin1String("PARA")
           && keptAttributeMap(properties.frameRaw).value(QStringLiteral("textWrap"))
                  == QLatin1String("TOP_AND_BOTTOM");
}

bool floatsBesideItsParagraph(const BxTable &table)
{
    const BxTableProperties &properties = table.properties;
    // Only a table marked beforeText can qualify, and the block-like ones are left out so that no
    // table falls into both classes.
    if (properties.treatAsChar || !table.extras->beforeText || isBlockLikeFloatingTable(table))
        return false;
    const QHash<QString, QString> pos = keptAttributeMap(properties.floatPosRaw);
    const QString wrap = keptAttributeMap(properties.frameRaw).value(QStringLiteral("textWrap"));
    // A table without a textWrap attribute does not count, since nothing then says that text may
    // run beside it.
    return pos.value(QStringLiteral("vertRelTo")) == u"PARA" && !wrap.isEmpty() && wrap != u"TOP_AND_BOTTOM";
}

void BxHwpxParserPrivate::markTablesFloatingBesideParagraph()
{
    for (const auto &table : pendingTables) {
        if (!table || !floatsBesideItsParagraph(*table) || floatsFromParagraphAfter(table->properties))
            continue;
        // frameRaw is one piece of text, so it is split into pairs, extended and joined again. The
        // new pair goes last, after the attributes already kept.
        BxKeptAttributes frame = splitKeptAttributes(table->properties.frameRaw);
        frame.append(qMakePair(QStringLiteral("anchorFollows"), QStringLiteral("1")));
        table->properties.frameRaw = keptAttributesText(frame);
    }
}

// A connector read with its placement, not set as a character: it floats
// over the page from the paragraph that holds it.
static bool connectorFloats(const BxConnector &connector)
{
    // A connector without the attribute yields a null string, which is not "0", so it counts as
    // not floating.
    return rawAttributeValue(connector.childrenRaw, "treatAsChar") == QLatin1String("0");
}

// A drawing object of a container the paragraph holds: it stands where the
// container stands among the words, as the container's pictures do.
static bool inParagraphsGroup(const BxShape &shape)
{
    return shape.inGroupOf >= 1 && shape.inBoxOf == 0;
}

// True when the pending pictures and shapes include members of exactly one container, and anything
// besides them is an inline picture or a shape standing in the text. Tables, shape groups and
// connectors rule it out at once.
bool BxHwpxParserPrivate::pendingObjectsAreOneGroup() const
{
    if (!pendingTables.empty() || !pendingShapeGroups.empty() || !pendingConnectors.empty())
        return false;
    int group = 0;
    // The first member's number is remembered and later ones must equal it: 3, 3 passes, 3, 4
    // fails. Since 0 means none seen yet, callers check that the number is at least 1 before
    // asking.
    const auto sameGroup = [&group](int member) {
        if (group == 0)
            group = member;
        return member == group;
    };
    for (const auto &picture : pendingPictures) {
        const bool inLine = picture->inGroupOf == 0 && picture->placement == int(BxImagePlacement::Inline);
        if (picture->inBoxOf != 0 || (!inLine && (picture->inGroupOf < 1 || !sameGroup(picture->inGroupOf))))
            return false;
    }
    for (const auto &shape : pendingShapes) {
        if (!standsInText(*shape) && (!inParagraphsGroup(*shape) || !sameGroup(shape->inGroupOf)))
            return false;
    }
    // With inline objects alone, or nothing pending, no container was met and group is still 0.
    return group >= 1;
}

bool BxHwpxParserPrivate::pendingObjectsStandAmongWords() const
{
    if (!pendingTables.empty() || !pendingShapeGroups.empty())
        return false;
    for (const auto &picture : pendingPictures) {
        if (picture->inBoxOf != 0 || picture->inGroupOf != 0)
            return false;
    }
    for (const auto &shape : pendingShapes) {
        if (!standsInText(*shape) && !floatsFromParagraph(*shape))
            return false;
    }
    for (const auto &connector : pendingConnectors) {
        if (!connectorFloats(*connector))
            return false;
    }
    // Empty lists pass the loops above without a test, so at least one object is required here.
    return !pendingPictures.empty() || !pendingShapes.empty() || !pendingConnectors.empty();
}

void BxHwpxParserPrivate::assignTextAnchor(BxParagraph &paragraph)
{
    int id = 0;
    // The counter moves only when the first object is taken, so a paragraph without a qualifying
    // object uses up no number. Later objects of the same paragraph share that id.
    const auto take = [&](BxBlock &block) {
        if (id == 0)
            id = ++anchorGroupCounter;
        block.extras.set(&BxBlockExtras::textAnchor, id);
    };
    for (const auto &table : pendingTables)
        take(*table);
    for (const auto &picture : pendingPictures) {
        if (picture->inBoxOf == 0)
            take(*picture);
    }
    // An equation among the words keeps the paragraph it stands in; so does
    // a drawing object floating over the page, whose place among the words
    // is where the paragraph holds it.
    for (const auto &shape : pendingShapes) {
        if (standsInText(*shape)) {
            take(*shape);
            shape->extras.ref().anchorParaFormat = paragraph.format();
        } else if (floatsFromParagraph(*shape) || inParagraphsGroup(*shape)) {
            take(*shape);
        }
    }
    // So does a floating connector or group of drawing objects.
    for (const auto &connector : pendingConnectors) {
        if (connectorFloats(*connector))
            take(*connector);
    }
    for (const auto &group : pendingShapeGroups)
        take(*group);
    // Set even when nothing was taken; the id is then 0, which stands for no anchor.
    paragraph.extras.set(&BxBlockExtras::textAnchor, id);
    if (id != 0)
        keepPlacesAmongWords(paragraph);
}

// An object that stood among the words of its paragraph, text before it and
// after it, keeps that text, so that the writer puts it back between the
// same words wherever the user typed.
void BxHwpxParserPrivate::keepPlacesAmongWords(const BxParagraph &paragraph)
{
    const QString text = paragraph.plainText();
    const auto keep = [&](BxBlock &block) {
        if (block.extras->beforeText)
            return;
        const auto found = anchorPositions.constFind(&block);
        // An object with no recorded position, or one whose run index lies outside the paragraph's
        // runs, keeps no text.
        if (found == anchorPositions.constEnd() || found->first < 0 || found->first >= paragraph.runs.size())
            return;
        // Turns run index and offset into one offset over the paragraph. With runs "abc" and
        // "defg", position (1, 2) gives 3 + 2 = 5, so "abcde" goes before and "fg" after. This
        // needs plainText to line up with the run texts joined together.
        qsizetype offset = 0;
        for (int r = 0; r < found->first; ++r)
            offset += paragraph.runs.at(r).text.size();
        offset += std::clamp<qsizetype>(found->second, 0, paragraph.runs.at(found->first).text.size());
        // At either end of the text there are no words on one side, so there is nothing to stand
        // between.
        if (offset <= 0 || offset >= text.size())
            return;
        BxBlockExtras &extras = block.extras.ref();
        extras.anchorTextBefore = text.left(offset);
        extras.anchorTextAfter = text.mid(offset);
    };
    for (const auto &table : pendingTables)
        keep(*table);
    for (const auto &picture : pendingPictures) {
        if (picture->inBoxOf == 0)
            keep(*picture);
    }
    for (const auto &shape : pendingShapes) {
        // The same conditions as in assignTextAnchor, and they should change together, or an
        // object would get an id without its words or words without an id.
        if (standsInText(*shape) || floatsFromParagraph(*shape) || inParagraphsGroup(*shape))
            keep(*shape);
    }
    for (const auto &connector : pendingConnectors) {
        if (connectorFloats(*connector))
            keep(*connector);
    }
    for (const auto &group : pendingShapeGroups)
        keep(*group);
}

void BxHwpxParserPrivate::accumulateAnchorSpan(const BxBlock *block, AnchorSpan &span) const
{
    const auto found = anchorPositions.constFind(block);
    // A block without a recorded position leaves the span as it was.
    if (found == anchorPositions.constEnd())
        return;
    const QPair<int, int> position = found.value();
    // QPair compares by run index first, then by offset.
    if (!span.first || position < *span.first) {
        // The format belongs to the earliest position, so both change together. On a tie the block
        // seen first keeps its format.
        span.first = position;
        span.firstFormat = anchorFormats.value(block, BxCharFormat());
    }
    // Tested separately rather than as an else, because the first block sets both ends. Positions
    // (2, 5) and then (1, 9) end as first (1, 9), last (2, 5).
    if (!span.last || *span.last < position)
        span.last = position;
}

} // namespace brixo::Hwpx
