/*
 * Compares, merges and stores a paragraph's format, together with the line layout the document was
 * read with. Choices such as alignment or bullet type are plain numbers in memory and names in
 * JSON, linked by the lists below. mergedWith lays a style over a base, taking some fields
 * outright and others just when the style states them. BxParaLines holds its lines in one of two
 * ways, as stated lists or as lines worked out from the line segments, and its setters move to the
 * second when both say the same. The format's JSON and that of its lines share one flat object.
 */
#include "doc/bxparaformat.h"

#include "doc/bxrecordjson_p.h"

#include <QJsonArray>

namespace brixo::Doc {

using namespace RecordJson;

namespace {

// The position in this list is the number the format stores, so entries must keep their order;
// pageNumberControlLine also relies on 0, 1 and 2 being left, centre and right. A new value goes
// at the end. The name is what JSON holds, so renaming an entry changes how saved records are
// read.
const QStringList &alignmentNames()
{
    static const QStringList names{QStringLiteral("left"), QStringLiteral("center"),
                                   QStringLiteral("right"), QStringLiteral("justify"),
                                   QStringLiteral("distribute")};
    return names;
}

const QStringList &lineSpacingNames()
{
    static const QStringList names{QStringLiteral("single"), QStringLiteral("oneAndHalf"),
                                   QStringLiteral("double"), QStringLiteral("exact"),
                                   QStringLiteral("multiple"), QStringLiteral("atLeast")};
    return names;
}

// Index 0 means no bullet; toJson then writes none of the bullet's characters, check state or
// picture.
const QStringList &bulletNames()
{
    static const QStringList names{QStringLiteral("none"),   QStringLiteral("disc"),
                                   QStringLiteral("circle"), QStringLiteral("square"),
                                   QStringLiteral("dash"),   QStringLiteral("custom"),
                                   QStringLiteral("image")};
    return names;
}

const QStringList &numberingNames()
{
    static const QStringList names{
        QStringLiteral("none"),          QStringLiteral("decimal"),
        QStringLiteral("lowerAlpha"),    QStringLiteral("upperAlpha"),
        QStringLiteral("lowerRoman"),    QStringLiteral("upperRoman"),
        QStringLiteral("koreanGana"),    QStringLiteral("koreanGanada"),
        QStringLiteral("circledDecimal"), QStringLiteral("parenDecimal"),
        QStringLiteral("custom")};
    return names;
}

// Index 0 means no drop cap, which both toJson and mergedWith take as not stated.
const QStringList &dropCapNames()
{
    static const QStringList names{QStringLiteral("none"), QStringLiteral("dropped"),
                                   QStringLiteral("margin")};
    return names;
}

} // namespace

// Each pair of functions searches the same list, so a name written by one is the name the other
// looks for.
int alignmentFromName(const QString &name) { return indexOfName(alignmentNames(), name); }
QString alignmentName(int alignment) { return nameOfIndex(alignmentNames(), alignment); }
int lineSpacingModeFromName(const QString &name) { return indexOfName(lineSpacingNames(), name); }
QString lineSpacingModeName(int mode) { return nameOfIndex(lineSpacingNames(), mode); }
int bulletTypeFromName(const QString &name) { return indexOfName(bulletNames(), name); }
QString bulletTypeName(int type) { return nameOfIndex(bulletNames(), type); }
int numberingTypeFromName(const QString &name) { return indexOfName(numberingNames(), name); }
QString numberingTypeName(int type) { return nameOfIndex(numberingNames(), type); }
int dropCapFromName(const QString &name) { return indexOfName(dropCapNames(), name); }
QString dropCapName(int dropCap) { return nameOfIndex(dropCapNames(), dropCap); }

// One line on one side is enough; gaps without a line do not count. toJson and mergedWith both use
// this to decide whether the border takes part at all.
bool BxParaFormat::hasBorder() const
{
    return borderTop.isPresent() || borderBottom.isPresent() || borderLeft.isPresent()
           || borderRight.isPresent();
}

bool BxParaFormat::operator==(const BxParaFormat &o) const
{
    // Kept markup and the authored lines take part, so two paragraphs that would look alike can
    // still differ.
    return pageHidingRaw == o.pageHidingRaw && pageNumberRestartRaw == o.pageNumberRestartRaw
           && paraShapeRaw == o.paraShapeRaw && markPropertiesRaw == o.markPropertiesRaw
           && keptProperties == o.keptProperties && keptPropertiesKey == o.keptPropertiesKey
           && keptAttributes == o.keptAttributes && keptBreakBefore == o.keptBreakBefore
           && alignment == o.alignment
           && leftIndent == o.leftIndent && rightIndent == o.rightIndent
           && firstLineIndent == o.firstLineIndent && lineSpacingMode == o.lineSpacingMode
           && lineSpacingValue == o.lineSpacingValue && spaceBefore == o.spaceBefore
           && spaceAfter == o.spaceAfter && tabStops == o.tabStops
           && bulletType == o.bulletType && bulletCustomChar == o.bulletCustomChar
           && bulletCheckedChar == o.bulletCheckedChar && bulletChecked == o.bulletChecked
           && listSuffix == o.listSuffix && bulletImageData == o.bulletImageData
           && bulletImageMimeType == o.bulletImageMimeType && dropCap == o.dropCap
           && dropCapLines == o.dropCapLines && numberingType == o.numberingType
           && numberingLevel == o.numberingLevel && numberingStart == o.numberingStart
           && listLevelText == o.listLevelText && listId == o.listId
           && listDefRaw == o.listDefRaw && wordListRaw == o.wordListRaw && keepWithNext == o.keepWithNext
           && keepLinesTogether == o.keepLinesTogether && pageBreakBefore == o.pageBreakBefore
           && columnBreakBefore == o.columnBreakBefore
           && widowControl == o.widowControl && outlineLevel == o.outlineLevel
           && outlineNumbered == o.outlineNumbered && autoSpaceEAsianEng == o.autoSpaceEAsianEng
           && autoSpaceEAsianNum == o.autoSpaceEAsianNum && wordWrap == o.wordWrap
           && shadingColor == o.shadingColor && borderTop == o.borderTop
           && borderBottom == o.borderBottom && borderLeft == o.borderLeft
           && borderRight == o.borderRight && borderGapTop == o.borderGapTop
           && borderGapBottom == o.borderGapBottom && borderGapLeft == o.borderGapLeft
           && borderGapRight == o.borderGapRight && borderNoneRaw == o.borderNoneRaw
           && lines == o.lines;
}

// Reads from whichever side holds the lines: the segments when m_linesOfSegments is set, the
// stated lists otherwise. authoredLineStarts follows the same flag, so heights and starts come
// from one source.
QList<double> BxParaLines::authoredLineHeights() const
{
    return m_linesOfSegments ? m_lineSegments.lineHeights() : m_statedLines->heights;
}

QList<int> BxParaLines::authoredLineStarts() const
{
    return m_linesOfSegments ? m_lineSegments.lineStarts() : m_statedLines->starts;
}

// Drops the stated lists when the segments give the same heights and starts, so the lines are not
// held twice. With stated heights 12, 12 and starts 0, 40, segments that give those numbers take
// over; if the segments give another start, the stated lists stay.
void BxParaLines::takeLinesFromSegments()
{
    // Segments held as markup give no lines; nor do none.
    if (m_linesOfSegments || m_statedLines->starts.isEmpty()
        || !m_lineSegments.givesLines(m_statedLines->heights, m_statedLines->starts))
        return;
    m_statedLines.clear();
    m_linesOfSegments = true;
}

void BxParaLines::setAuthoredLines(const QList<double> &heights, const QList<int> &starts)
{
    // The flag goes down first, or takeLinesFromSegments would return at once and the getters
    // would go on answering from the segments instead of the new lists.
    m_linesOfSegments = false;
    m_statedLines = StatedLines{heights, starts};
    takeLinesFromSegments();
}

void BxParaLines::setAuthoredLineHeights(const QList<double> &heights)
{
    // The starts are read before setAuthoredLines switches to stated lists, so starts that came
    // from the segments are kept. If the new heights do not match the segments, both lists then
    // stay stated.
    setAuthoredLines(heights, authoredLineStarts());
}

void BxParaLines::setAuthoredLineStarts(const QList<int> &starts)
{
    setAuthoredLines(authoredLineHeights(), starts);
}

void BxParaLines::setLineSegments(const BxLineSegments &segments)
{
    // Both lists have to be read before m_lineSegments is replaced. They may come from the old
    // segments, and read afterwards they would be the new segments' lines.
    const QList<double> heights = authoredLineHeights();
    const QList<int> starts = authoredLineStarts();
    m_lineSegments = segments;
    // Stores the old lines as stated and compares them with the new segments, so new segments
    // alone do not change what lines the record reports.
    setAuthoredLines(heights, starts);
}

bool BxParaLines::setLinesOfSegments(const BxLineSegments &segments)
{
    // Unlike setLineSegments, this takes on the lines of the new segments. Segments that give none
    // are refused before anything is changed, so on false the record is as it was.
    if (!segments.givesLines())
        return false;
    m_lineSegments = segments;
    m_statedLines.clear();
    m_linesOfSegments = true;
    return true;
}

bool BxParaLines::isEmpty() const
{
    // An unset text length is -1, so a stated length of 0 makes the record non-empty.
    return authoredLineCount == 0 && authoredTextLength == -1 && authoredLinePitch == 0.0
           && authoredLineGap == 0.0 && authoredBaseline == 0.0 && authoredTabs == BxAuthoredTabs()
           && paragraphIdRaw.isEmpty() && m_statedLines.isNull() && m_lineSegments.isEmpty();
}

bool BxParaLines::operator==(const BxParaLines &o) const
{
    // Each record holds its lines one way only, so equal members say equal
    // lines.
    return authoredLineCount == o.authoredLineCount && authoredTextLength == o.authoredTextLength
           && m_linesOfSegments == o.m_linesOfSegments && m_statedLines == o.m_statedLines
           && authoredTabs == o.authoredTabs && paragraphIdRaw == o.paragraphIdRaw
           && m_lineSegments == o.m_lineSegments && authoredLinePitch == o.authoredLinePitch
           && authoredLineGap == o.authoredLineGap && authoredBaseline == o.authoredBaseline;
}

// Plain fields are taken from the overlay as they are, so a default there wins: leftIndent 0 over
// a base of 20 gives 0. Fields that can be empty or unset mostly replace the base just when the
// overlay states them. What the merge does not name, such as the lines, pageHidingRaw and
// markPropertiesRaw, stays that of the base.
BxParaFormat BxParaFormat::mergedWith(const BxParaFormat &overlay) const
{
    BxParaFormat r = *this;
    r.alignment = overlay.alignment;
    r.leftIndent = overlay.leftIndent;
    r.rightIndent = overlay.rightIndent;
    r.firstLineIndent = overlay.firstLineIndent;
    r.lineSpacingMode = overlay.lineSpacingMode;
    r.lineSpacingValue = overlay.lineSpacingValue;
    r.spaceBefore = overlay.spaceBefore;
    r.spaceAfter = overlay.spaceAfter;
    // Tab stops are replaced as a set, not joined: one stop in the overlay hides three in the
    // base.
    if (!overlay.tabStops.isEmpty())
        r.tabStops = overlay.tabStops;
    // Taken even when 0, so an overlay without a bullet removes the base's. The base's bullet
    // characters and picture may still stay in the result, beside a bullet type of none.
    r.bulletType = overlay.bulletType;
    // The line count is taken with the drop cap, so an overlay without one leaves both of the
    // base's values.
    if (overlay.dropCap != 0) {
        r.dropCap = overlay.dropCap;
        r.dropCapLines = overlay.dropCapLines;
    }
    // Bytes and type move together, so a picture is not paired with another picture's type.
    if (!overlay.bulletImageData.isEmpty()) {
        r.bulletImageData = overlay.bulletImageData;
        r.bulletImageMimeType = overlay.bulletImageMimeType;
    }
    if (!overlay.bulletCustomChar.isEmpty())
        r.bulletCustomChar = overlay.bulletCustomChar;
    if (!overlay.bulletCheckedChar.isEmpty())
        r.bulletCheckedChar = overlay.bulletCheckedChar;
    r.bulletChecked = overlay.bulletChecked;
    r.listSuffix = overlay.listSuffix;
    r.numberingType = overlay.numberingType;
    r.numberingLevel = overlay.numberingLevel;
    r.numberingStart = overlay.numberingStart;
    r.listLevelText = overlay.listLevelText;
    r.listId = overlay.listId;
    r.wordListRaw = overlay.wordListRaw;
    r.keepWithNext = overlay.keepWithNext;
    r.keepLinesTogether = overlay.keepLinesTogether;
    r.pageBreakBefore = overlay.pageBreakBefore;
    r.columnBreakBefore = overlay.columnBreakBefore;
    r.widowControl = overlay.widowControl;
    // Plain flags like the keep and widow settings above: a style that asks
    // for East Asian spacing must pass it on.
    r.autoSpaceEAsianEng = overlay.autoSpaceEAsianEng;
    r.autoSpaceEAsianNum = overlay.autoSpaceEAsianNum;
    // Level 0 and -1 both count as no level here. The numbered flag follows the level, so
    // outlineNumbered in an overlay without a level changes nothing.
    if (overlay.outlineLevel > 0) {
        r.outlineLevel = overlay.outlineLevel;
        r.outlineNumbered = overlay.outlineNumbered;
    }
    if (!overlay.shadingColor.isEmpty())
        r.shadingColor = overlay.shadingColor;
    // The border is replaced whole: an overlay with just a top line leaves the result with no
    // bottom, left or right line, whatever the base had. Merging side by side would mix two
    // borders.
    if (overlay.hasBorder()) {
        r.borderTop = overlay.borderTop;
        r.borderBottom = overlay.borderBottom;
        r.borderLeft = overlay.borderLeft;
        r.borderRight = overlay.borderRight;
        r.borderGapTop = overlay.borderGapTop;
        r.borderGapBottom = overlay.borderGapBottom;
        r.borderGapLeft = overlay.borderGapLeft;
        r.borderGapRight = overlay.borderGapRight;
        // The overlay's lines replace what the base kept in borderNoneRaw; left in place, toJson
        // would write both.
        r.borderNoneRaw.clear();
    } else if (!overlay.borderNoneRaw.isEmpty()) {
        r.borderNoneRaw = overlay.borderNoneRaw;
    }
    // Here -1 is unset, so 0 is a stated value and overrides the base.
    if (overlay.wordWrap >= 0)
        r.wordWrap = overlay.wordWrap;
    // The shape settings the file states beside these (HWP's and HWPX's
    // condensing, grid snapping, word breaking) come with the style that
    // states them, so a paragraph given the style says what the style says.
    if (!overlay.paraShapeRaw.isEmpty())
        r.paraShapeRaw = overlay.paraShapeRaw;
    return r;
}

// Leaves out most values that equal the default fromJson assumes, so an untouched format gives a
// small object. Changing a default on one side alone would change the meaning of saved records.
QJsonObject BxParaFormat::toJson() const
{
    QJsonObject obj;
    if (alignment != 0)
        obj.insert(QStringLiteral("alignment"), alignmentName(alignment));
    if (leftIndent != 0.0)
        obj.insert(QStringLiteral("leftIndent"), leftIndent);
    if (rightIndent != 0.0)
        obj.insert(QStringLiteral("rightIndent"), rightIndent);
    if (firstLineIndent != 0.0)
        obj.insert(QStringLiteral("firstLineIndent"), firstLineIndent);
    // The value goes with the mode: for "single" neither is written, and the value reads back as
    // 1.0.
    if (lineSpacingMode != 0) {
        obj.insert(QStringLiteral("lineSpacingMode"), lineSpacingModeName(lineSpacingMode));
        obj.insert(QStringLiteral("lineSpacingValue"), lineSpacingValue);
    }
    if (spaceBefore != 0.0)
        obj.insert(QStringLiteral("spaceBefore"), spaceBefore);
    if (spaceAfter != 0.0)
        obj.insert(QStringLiteral("spaceAfter"), spaceAfter);
    if (!tabStops.isEmpty()) {
        QJsonArray stops;
        for (const BxTabStop &stop : tabStops)
            stops.append(stop.toJson());
        obj.insert(QStringLiteral("tabStops"), stops);
    }
    if (!listSuffix.isEmpty())
        obj.insert(QStringLiteral("listSuffix"), listSuffix);
    // The bullet's details are written under its type, so without one they are not saved even when
    // set.
    if (bulletType != 0) {
        obj.insert(QStringLiteral("bulletType"), bulletTypeName(bulletType));
        // A bullet's level, as a number's below.
        if (numberingLevel != 0)
            obj.insert(QStringLiteral("numberingLevel"), numberingLevel);
        if (!bulletCustomChar.isEmpty())
            obj.insert(QStringLiteral("bulletCustomChar"), bulletCustomChar);
        if (!bulletCheckedChar.isEmpty())
            obj.insert(QStringLiteral("bulletCheckedChar"), bulletCheckedChar);
        if (bulletChecked)
            obj.insert(QStringLiteral("bulletChecked"), true);
        // JSON has no type for bytes, so the picture is written as base64 text, with its MIME type
        // beside it.
        if (!bulletImageData.isEmpty()) {
            obj.insert(QStringLiteral("bulletImageData"), base64(bulletImageData));
            obj.insert(QStringLiteral("bulletImageMimeType"), bulletImageMimeType);
        }
    }
    // Level and start are written even at 0 and 1 once there is a number type. With a bullet as
    // well, the level may be inserted twice under one key, which does no more than repeat the same
    // value.
    if (numberingType != 0) {
        obj.insert(QStringLiteral("numberingType"), numberingTypeName(numberingType));
        obj.insert(QStringLiteral("numberingLevel"), numberingLevel);
        obj.insert(QStringLiteral("numberingStart"), numberingStart);
        if (!listLevelText.isEmpty())
            obj.insert(QStringLiteral("listLevelText"), listLevelText);
    }
    if (!listId.isEmpty())
        obj.insert(QStringLiteral("listId"), listId);
    if (keepWithNext)
        obj.insert(QStringLiteral("keepWithNext"), true);
    if (keepLinesTogether)
        obj.insert(QStringLiteral("keepLinesTogether"), true);
    if (pageBreakBefore)
        obj.insert(QStringLiteral("pageBreakBefore"), true);
    if (columnBreakBefore)
        obj.insert(QStringLiteral("columnBreakBefore"), true);
    // This flag is on by default, so it is the false that has to be written.
    if (!widowControl)
        obj.insert(QStringLiteral("widowControl"), false);
    // The reader's default is -1, so a level of 0 is not written and reads back as -1; mergedWith
    // treats the two alike.
    if (outlineLevel >= 1)
        obj.insert(QStringLiteral("outlineLevel"), outlineLevel);
    if (outlineNumbered)
        obj.insert(QStringLiteral("outlineNumbered"), true);
    if (!pageHidingRaw.isEmpty())
        obj.insert(QStringLiteral("pageHidingRaw"), pageHidingRaw);
    if (!listDefRaw.isEmpty())
        obj.insert(QStringLiteral("listDefRaw"), listDefRaw);
    if (!wordListRaw.isEmpty())
        obj.insert(QStringLiteral("wordListRaw"), wordListRaw);
    if (!pageNumberRestartRaw.isEmpty())
        obj.insert(QStringLiteral("pageNumberRestartRaw"), pageNumberRestartRaw);
    if (!shadingColor.isEmpty())
        obj.insert(QStringLiteral("shadingColor"), shadingColor);
    // All four sides are written once one has a line, and the gaps in the order top, bottom, left,
    // right, which fromJson reads by position.
    if (hasBorder()) {
        QJsonObject border;
        border.insert(QStringLiteral("top"), borderTop.toJson());
        border.insert(QStringLiteral("bottom"), borderBottom.toJson());
        border.insert(QStringLiteral("left"), borderLeft.toJson());
        border.insert(QStringLiteral("right"), borderRight.toJson());
        border.insert(QStringLiteral("gaps"),
                      QJsonArray{borderGapTop, borderGapBottom, borderGapLeft, borderGapRight});
        obj.insert(QStringLiteral("border"), border);
    }
    if (!borderNoneRaw.isEmpty())
        obj.insert(QStringLiteral("borderNoneRaw"), borderNoneRaw);
    if (dropCap != 0) {
        obj.insert(QStringLiteral("dropCap"), dropCapName(dropCap));
        obj.insert(QStringLiteral("dropCapLines"), dropCapLines);
    }
    if (!paraShapeRaw.isEmpty())
        obj.insert(QStringLiteral("paraShapeRaw"), paraShapeRaw);
    if (!markPropertiesRaw.isEmpty())
        obj.insert(QStringLiteral("markPropertiesRaw"), markPropertiesRaw);
    if (!keptProperties.isEmpty())
        obj.insert(QStringLiteral("keptProperties"), keptProperties);
    if (!keptPropertiesKey.isEmpty())
        obj.insert(QStringLiteral("keptPropertiesKey"), keptPropertiesKey);
    if (!keptAttributes.isEmpty())
        obj.insert(QStringLiteral("keptAttributes"), keptAttributes);
    if (!keptBreakBefore.isEmpty())
        obj.insert(QStringLiteral("keptBreakBefore"), keptBreakBefore);
    if (autoSpaceEAsianEng)
        obj.insert(QStringLiteral("autoSpaceEAsianEng"), true);
    if (autoSpaceEAsianNum)
        obj.insert(QStringLiteral("autoSpaceEAsianNum"), true);
    if (wordWrap >= 0)
        obj.insert(QStringLiteral("wordWrap"), wordWrap);
    // The lines write into the same object, not one of their own, so their keys must not clash
    // with the format's.
    lines.writeJson(obj);
    return obj;
}

void BxParaLines::writeJson(QJsonObject &obj) const
{
    // The line count decides for the lists as well: at 0 neither heights nor starts are written.
    // The getters are used, so lines held by the segments are written out in full too, beside the
    // segment markup below.
    if (authoredLineCount != 0) {
        obj.insert(QStringLiteral("authoredLineCount"), authoredLineCount);
        obj.insert(QStringLiteral("authoredLineHeights"), numberArray(authoredLineHeights()));
        obj.insert(QStringLiteral("authoredLineStarts"), numberArray(authoredLineStarts()));
    }
    if (authoredTextLength != -1)
        obj.insert(QStringLiteral("authoredTextLength"), authoredTextLength);
    if (!paragraphIdRaw.isEmpty())
        obj.insert(QStringLiteral("paragraphIdRaw"), paragraphIdRaw);
    if (!m_lineSegments.isEmpty())
        obj.insert(QStringLiteral("lineSegRaw"), QString::fromUtf8(m_lineSegments.markup()));
    // The widths decide for types and leaders too; without widths neither is written.
    if (!authoredTabs->widths.isEmpty()) {
        obj.insert(QStringLiteral("authoredTabWidths"), numberArray(authoredTabs->widths));
        obj.insert(QStringLiteral("authoredTabTypes"), numberArray(authoredTabs->types));
        obj.insert(QStringLiteral("authoredTabLeaders"), numberArray(authoredTabs->leaders));
    }
    if (authoredLinePitch != 0.0)
        obj.insert(QStringLiteral("authoredLinePitch"), authoredLinePitch);
    if (authoredLineGap != 0.0)
        obj.insert(QStringLiteral("authoredLineGap"), authoredLineGap);
    if (authoredBaseline != 0.0)
        obj.insert(QStringLiteral("authoredBaseline"), authoredBaseline);
}

BxParaFormat BxParaFormat::fromJson(const QJsonObject &obj)
{
    BxParaFormat f;
    f.alignment = alignmentFromName(obj.value(QStringLiteral("alignment")).toString());
    f.leftIndent = obj.value(QStringLiteral("leftIndent")).toDouble(0.0);
    f.rightIndent = obj.value(QStringLiteral("rightIndent")).toDouble(0.0);
    f.firstLineIndent = obj.value(QStringLiteral("firstLineIndent")).toDouble(0.0);
    f.lineSpacingMode = lineSpacingModeFromName(obj.value(QStringLiteral("lineSpacingMode")).toString());
    f.lineSpacingValue = obj.value(QStringLiteral("lineSpacingValue")).toDouble(1.0);
    f.spaceBefore = obj.value(QStringLiteral("spaceBefore")).toDouble(0.0);
    f.spaceAfter = obj.value(QStringLiteral("spaceAfter")).toDouble(0.0);

    const QJsonArray stops = obj.value(QStringLiteral("tabStops")).toArray();
    f.tabStops.reserve(stops.size());
    for (const QJsonValue &v : stops)
        f.tabStops.append(BxTabStop::fromJson(v.toObject()));

    f.listSuffix = obj.value(QStringLiteral("listSuffix")).toString();
    f.bulletType = bulletTypeFromName(obj.value(QStringLiteral("bulletType")).toString());
    f.bulletCustomChar = obj.value(QStringLiteral("bulletCustomChar")).toString();
    f.bulletCheckedChar = obj.value(QStringLiteral("bulletCheckedChar")).toString();
    f.bulletChecked = obj.value(QStringLiteral("bulletChecked")).toBool(false);
    f.bulletImageData = fromBase64(obj.value(QStringLiteral("bulletImageData")));
    // A MIME type without usable bytes is ignored, so it is read just when there is a picture.
    if (!f.bulletImageData.isEmpty()) {
        f.bulletImageMimeType = obj.value(QStringLiteral("bulletImageMimeType")).toString();
    }

    f.numberingType = numberingTypeFromName(obj.value(QStringLiteral("numberingType")).toString());
    f.numberingLevel = obj.value(QStringLiteral("numberingLevel")).toInt(0);
    f.numberingStart = obj.value(QStringLiteral("numberingStart")).toInt(1);
    f.listLevelText = obj.value(QStringLiteral("listLevelText")).toString();
    f.listId = obj.value(QStringLiteral("listId")).toString();

    f.keepWithNext = obj.value(QStringLiteral("keepWithNext")).toBool(false);
    f.keepLinesTogether = obj.value(QStringLiteral("keepLinesTogether")).toBool(false);
    f.pageBreakBefore = obj.value(QStringLiteral("pageBreakBefore")).toBool(false);
    f.columnBreakBefore = obj.value(QStringLiteral("columnBreakBefore")).toBool(false);
    // Must fall back to true, since toJson writes nothing for a paragraph with widow control on.
    f.widowControl = obj.value(QStringLiteral("widowControl")).toBool(true);
    f.outlineLevel = obj.value(QStringLiteral("outlineLevel")).toInt(-1);
    f.outlineNumbered = obj.value(QStringLiteral("outlineNumbered")).toBool(false);
    f.pageHidingRaw = obj.value(QStringLiteral("pageHidingRaw")).toString();
    f.listDefRaw = obj.value(QStringLiteral("listDefRaw")).toString();
    f.wordListRaw = obj.value(QStringLiteral("wordListRaw")).toString();
    f.pageNumberRestartRaw = obj.value(QStringLiteral("pageNumberRestartRaw")).toString();
    f.shadingColor = obj.value(QStringLiteral("shadingColor")).toString();

    const QJsonObject border = obj.value(QStringLiteral("border")).toObject();
    if (!border.isEmpty()) {
        f.borderTop = BxBorderLine::fromJson(border.value(QStringLiteral("top")).toObject());
        f.borderBottom = BxBorderLine::fromJson(border.value(QStringLiteral("bottom")).toObject());
        f.borderLeft = BxBorderLine::fromJson(border.value(QStringLiteral("left")).toObject());
        f.borderRight = BxBorderLine::fromJson(border.value(QStringLiteral("right")).toObject());
        const QJsonArray gaps = border.value(QStringLiteral("gaps")).toArray();
        if (gaps.size() == 4) {
            f.borderGapTop = gaps.at(0).toDouble(0.0);
            f.borderGapBottom = gaps.at(1).toDouble(0.0);
            f.borderGapLeft = gaps.at(2).toDouble(0.0);
            f.borderGapRight = gaps.at(3).toDouble(0.0);
        }
    }
    f.borderNoneRaw = obj.value(QStringLiteral("borderNoneRaw")).toString();

    f.dropCap = dropCapFromName(obj.value(QStringLiteral("dropCap")).toString());
    // A missing key keeps the member's own default; the 3 is used when the key is there but holds
    // no number.
    if (obj.contains(QStringLiteral("dropCapLines")))
        f.dropCapLines = obj.value(QStringLiteral("dropCapLines")).toInt(3);
    f.paraShapeRaw = obj.value(QStringLiteral("paraShapeRaw")).toString();
    f.markPropertiesRaw = obj.value(QStringLiteral("markPropertiesRaw")).toString();
    f.keptProperties = obj.value(QStringLiteral("keptProperties")).toString();
    f.keptPropertiesKey = obj.value(QStringLiteral("keptPropertiesKey")).toString();
    f.keptAttributes = obj.value(QStringLiteral("keptAttributes")).toString();
    f.keptBreakBefore = obj.value(QStringLiteral("keptBreakBefore")).toString();
    f.autoSpaceEAsianEng = obj.value(QStringLiteral("autoSpaceEAsianEng")).toBool(false);
    f.autoSpaceEAsianNum = obj.value(QStringLiteral("autoSpaceEAsianNum")).toBool(false);
    // Falls back to -1, unset, and not to 0, which mergedWith would let override a base.
    f.wordWrap = obj.value(QStringLiteral("wordWrap")).toInt(-1);

    f.lines = BxParaLines::fromJson(obj);
    return f;
}

BxParaLines BxParaLines::fromJson(const QJsonObject &obj)
{
    BxParaLines f;
    f.authoredLineCount = obj.value(QStringLiteral("authoredLineCount")).toInt(0);
    // Falls back to -1, since 0 would count as a stated length in isEmpty.
    f.authoredTextLength = obj.value(QStringLiteral("authoredTextLength")).toInt(-1);
    f.paragraphIdRaw = obj.value(QStringLiteral("paragraphIdRaw")).toString();
    // The segments go in first, while the record has no lines. The heights then stay stated, as
    // the starts are still empty, and setting the starts compares both lists with the segments.
    // When they agree the stated copy is dropped, so a record that was saved with lines from its
    // segments can come back in the same state.
    f.setLineSegments(BxLineSegments::fromMarkup(obj.value(QStringLiteral("lineSegRaw")).toString().toUtf8()));
    f.setAuthoredLineHeights(readDoubles(obj.value(QStringLiteral("authoredLineHeights"))));
    f.setAuthoredLineStarts(readInts(obj.value(QStringLiteral("authoredLineStarts"))));
    BxAuthoredTabs tabs;
    tabs.widths = readDoubles(obj.value(QStringLiteral("authoredTabWidths")));
    tabs.types = readInts(obj.value(QStringLiteral("authoredTabTypes")));
    tabs.leaders = readInts(obj.value(QStringLiteral("authoredTabLeaders")));
    f.authoredTabs = tabs;
    f.authoredLinePitch = obj.value(QStringLiteral("authoredLinePitch")).toDouble(0.0);
    f.authoredLineGap = obj.value(QStringLiteral("authoredLineGap")).toDouble(0.0);
    f.authoredBaseline = obj.value(QStringLiteral("authoredBaseline")).toDouble(0.0);
    return f;
}

} // namespace brixo::Doc
