#include "bxdocxwriter_p.h"
#include "bxdocxkeptlists.h"
#include "bxdocxkeptproperties.h"

#include "bxdocxnamespaces.h"

#include "doc/bxpageplaceholder.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxkeptattributes.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxwordplace.h"
#include "package/bxstylenamemap.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

void writeToggle(QXmlStreamWriter &xml, const char *name, bool value, bool base)
{
    if (value == base)
        return;
    xml.writeEmptyElement(W, QLatin1String(name));
    if (!value)
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("0"));
}

void writeOnOff(QXmlStreamWriter &xml, const char *name, bool value)
{
    xml.writeEmptyElement(W, QLatin1String(name));
    if (!value)
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("0"));
}

bool sameLink(const BxRun &a, const BxRun &b)
{
    return a.extras->linkUrl == b.extras->linkUrl && a.extras->linkTooltip == b.extras->linkTooltip && a.extras->linkTarget == b.extras->linkTarget
           && a.extras->linkTargetType == b.extras->linkTargetType && a.extras->linkBookmarkName == b.extras->linkBookmarkName;
}

// Runs that belong to one w:ins or w:del: same kind, author and time.
bool sameChange(const BxRun &a, const BxRun &b)
{
    return a.extras->changeType == b.extras->changeType && a.extras->changeAuthor == b.extras->changeAuthor
           && a.extras->changeDate == b.extras->changeDate;
}

// The time of a change as w:date, in UTC; nothing when it is not known.
void writeChangeDate(QXmlStreamWriter &xml, const QDateTime &date)
{
    if (date.isValid())
        xml.writeAttribute(W, QStringLiteral("date"), date.toUTC().toString(Qt::ISODate));
}

// A run that opens a structure of its own must start a new turn of the run
// loop instead of being swallowed by a tracked-change group.
bool opensStructure(const BxRun &run)
{
    return !run.extras->bookmarkName.isEmpty() || !run.extras->linkUrl.isEmpty() || run.extras->formFieldKind != 0
           || !run.extras->crossRefTarget.isEmpty();
}

} // namespace

QString BxDocxWriterPrivate::paragraphStyleId(const QString &styleName) const
{
    if (!document)
        return styleName;
    auto defined = [&](const QString &id) {
        return id == defaultStyleId || document->findStyle(id) != nullptr;
    };
    if (isMarkerStyleId(styleName))
        return styleName;
    // A style of the document keeps its own id; a Korean built-in name that
    // the document does not define becomes the English style it names,
    // as the style run format resolves it, so that a run is written against
    // the style its paragraph refers to.
    if (defined(styleName))
        return styleName;
    const QString mapped = styleNameMap().lookup(styleName);
    if (defined(mapped))
        return mapped;
    return styleName;
}

// ---------------------------------------------------------------- paragraph properties

void BxDocxWriterPrivate::writeParagraphProperties(QXmlStreamWriter &xml, const BxParaFormat &f,
                                                   const QString &styleName, const BxParaFormat *base,
                                                   const BxCharFormat *markFormat)
{
    const BxParaFormat defaults;
    const BxParaFormat &b = base ? *base : defaults;
    // The section this paragraph closes, written last but for revisions.
    const std::function<void()> section = std::exchange(sectionInParagraph, {});
    // Levels 7 to 9 and body text (10) have no heading style, but their
    // outline level is written all the same.
    const bool outline = f.outlineLevel >= 1 && f.outlineLevel <= 10 && f.outlineLevel != b.outlineLevel;
    // A style definition states its outline level itself: only a paragraph
    // takes the heading style of its level.
    // A paragraph of a DOCX source (one written against its style's format)
    // keeps its own outline level without taking on a heading style.
    const bool heading = outline && f.outlineLevel <= 6 && !writingStyleDefinition && !base;
    const bool style = !styleName.isEmpty() || heading;
    const bool alignment = f.alignment != b.alignment;
    // A paragraph of a list of ours states its indent: its level's would
    // stand in for the style's.
    const bool ownListIndent = (f.numberingType != 0 || f.bulletType != 0) && !writingStyleDefinition
                               && keptListNumId(f) == 0;
    const bool indent = f.leftIndent != b.leftIndent || f.rightIndent != b.rightIndent
                        || f.firstLineIndent != b.firstLineIndent || ownListIndent;
    const bool line = f.lineSpacingMode != b.lineSpacingMode
                      || (f.lineSpacingMode != 0 && f.lineSpacingValue != b.lineSpacingValue);
    const bool spacing = f.spaceBefore != b.spaceBefore || f.spaceAfter != b.spaceAfter || line;
    const bool widow = !base || f.widowControl != b.widowControl;
    const bool keep = f.keepWithNext != b.keepWithNext || f.keepLinesTogether != b.keepLinesTogether
                      || f.pageBreakBefore != b.pageBreakBefore || widow;
    const bool sameList = f.numberingType == b.numberingType && f.bulletType == b.bulletType
                          && f.numberingLevel == b.numberingLevel && f.bulletCustomChar == b.bulletCustomChar
                          && f.listSuffix == b.listSuffix && f.listLevelText == b.listLevelText
                          && f.listId == b.listId && keptListNumId(f) == keptListNumId(b);
    const bool numbered = f.numberingType != 0 && !sameList;
    const bool bulleted = f.bulletType != 0 && !sameList;
    // A paragraph of the file that named no list says so again.
    const bool listRemoved = f.numberingType == 0 && f.bulletType == 0
                             && (!sameList || (keptNumbering && keptNoWordList(f)));
    bool tabs = f.tabStops.size() != b.tabStops.size();
    for (int i = 0; !tabs && i < f.tabStops.size(); ++i) {
        const auto &x = f.tabStops.at(i);
        const auto &y = b.tabStops.at(i);
        tabs = x.position != y.position || x.alignment != y.alignment || x.leader != y.leader;
    }
    const bool shading = !f.shadingColor.isEmpty() && f.shadingColor != b.shadingColor;
    const bool anyBorder = f.borderTop.isPresent() || f.borderBottom.isPresent() || f.borderLeft.isPresent()
                           || f.borderRight.isPresent();
    const bool borders = anyBorder
                         && (f.borderTop != b.borderTop || f.borderBottom != b.borderBottom
                             || f.borderLeft != b.borderLeft || f.borderRight != b.borderRight
                             || f.borderGapTop != b.borderGapTop || f.borderGapBottom != b.borderGapBottom
                             || f.borderGapLeft != b.borderGapLeft || f.borderGapRight != b.borderGapRight);
    const bool rawBorders = !anyBorder && !f.borderNoneRaw.isEmpty() && f.borderNoneRaw != b.borderNoneRaw;
    const bool autoDE = !base || f.autoSpaceEAsianEng != b.autoSpaceEAsianEng;
    const bool autoDN = !base || f.autoSpaceEAsianNum != b.autoSpaceEAsianNum;
    const bool wordWrap = f.wordWrap >= 0 && (!base || f.wordWrap != (b.wordWrap < 0 ? 1 : b.wordWrap));

    // A paragraph with text keeps its mark's properties as the file had them.
    const bool keptMark = !markFormat && !f.markPropertiesRaw.isEmpty() && sourceIsDocx && !writingStyleDefinition;
    // The tracked change of the format the file recorded stays with it.
    const bool fromWord = sourceIsDocx && !writingStyleDefinition && f.keptProperties != kNoKeptProperties;
    const QString formatChange = fromWord ? keptParagraphFormatChange(f.keptProperties) : QString();
    // So does the mark's, inserted or deleted or formatted anew.
    const QString markChange =
        fromWord && !markFormat && !keptMark ? keptParagraphMarkChange(f.keptProperties) : QString();
    if (!(style || outline || alignment || indent || spacing || keep || numbered || bulleted || listRemoved || tabs
          || shading || borders || rawBorders || autoDE || autoDN || wordWrap)
        && !markFormat && !keptMark && !section && formatChange.isEmpty() && markChange.isEmpty())
        return;

    xml.writeStartElement(W, QStringLiteral("pPr"));
    if (style) {
        QString id;
        if (!styleName.isEmpty())
            id = paragraphStyleId(styleName);
        else
            id = paragraphStyleId(QStringLiteral("Heading%1").arg(f.outlineLevel));
        id = styleIdOf(id);
        referencedStyleIds.insert(id);
        xml.writeEmptyElement(W, QStringLiteral("pStyle"));
        xml.writeAttribute(W, QStringLiteral("val"), xmlSafeText(id));
    }
    writeToggle(xml, "keepNext", f.keepWithNext, b.keepWithNext);
    writeToggle(xml, "keepLines", f.keepLinesTogether, b.keepLinesTogether);
    writeToggle(xml, "pageBreakBefore", f.pageBreakBefore, b.pageBreakBefore);
    if (widow)
        writeOnOff(xml, "widowControl", f.widowControl);
    if (listRemoved) {
        xml.writeStartElement(W, QStringLiteral("numPr"));
        xml.writeEmptyElement(W, QStringLiteral("numId"));
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("0"));
        xml.writeEndElement();
    }
    if (numbered || bulleted) {
        const int keptNumId = keptListNumId(f);
        int numId = 0;
        if (keptNumId != 0) {
            numId = keptNumId;
        } else if (f.bulletType == 6 && pictureBulletIds.contains(f.bulletImageData)) {
            numId = pictureBulletIds.value(f.bulletImageData);
        } else if (isCustomBullet(f) && customBulletNumIds.contains(customBulletKey(f))) {
            numId = customBulletNumIds.value(customBulletKey(f));
        } else if (numbered && namedListNumId(f) != 0) {
            numId = namedListNumId(f);
        } else if (numbered) {
            const int abstractId = numberedAbstractId(f);
            numId = abstractId < 2000 ? abstractId + 1 : abstractId;
            if (f.numberingStart != 1) {
                const QString key = QStringLiteral("%1:%2:%3").arg(abstractId).arg(f.numberingLevel).arg(f.numberingStart);
                numId = startOverrideNumIds.value(key, numId);
            }
        } else {
            numId = 1;
        }
        if (keptNumId == 0)
            numId += numIdOffset; // a list of the user's own comes after the file's
        xml.writeStartElement(W, QStringLiteral("numPr"));
        xml.writeEmptyElement(W, QStringLiteral("ilvl"));
        xml.writeAttribute(W, QStringLiteral("val"), QString::number(qBound(0, f.numberingLevel, kListLevels - 1)));
        xml.writeEmptyElement(W, QStringLiteral("numId"));
        xml.writeAttribute(W, QStringLiteral("val"), QString::number(numId));
        xml.writeEndElement();
    }
    if (borders) {
        xml.writeStartElement(W, QStringLiteral("pBdr"));
        writeBorderLine(xml, QStringLiteral("top"), f.borderTop, f.borderGapTop);
        writeBorderLine(xml, QStringLiteral("left"), f.borderLeft, f.borderGapLeft);
        writeBorderLine(xml, QStringLiteral("bottom"), f.borderBottom, f.borderGapBottom);
        writeBorderLine(xml, QStringLiteral("right"), f.borderRight, f.borderGapRight);
        xml.writeEndElement();
    } else if (rawBorders) {
        static const char *const names[] = {"val", "sz", "space", "color"};
        xml.writeStartElement(W, QStringLiteral("pBdr"));
        for (const QString &item : f.borderNoneRaw.split(QLatin1Char('|'))) {
            const int eq = item.indexOf(QLatin1Char('='));
            if (eq < 1)
                continue;
            const QString side = item.left(eq);
            // Only plain names may become element names.
            static const QRegularExpression nameRe(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
            if (!nameRe.match(side).hasMatch())
                continue;
            xml.writeEmptyElement(W, side);
            const QStringList values = item.mid(eq + 1).split(QLatin1Char(','));
            for (int i = 0; i < values.size() && i < 4; ++i) {
                if (!values.at(i).isEmpty())
                    xml.writeAttribute(W, QLatin1String(names[i]), xmlSafeText(values.at(i)));
            }
        }
        xml.writeEndElement();
    }
    if (shading) {
        xml.writeEmptyElement(W, QStringLiteral("shd"));
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("clear"));
        xml.writeAttribute(W, QStringLiteral("color"), QStringLiteral("auto"));
        xml.writeAttribute(W, QStringLiteral("fill"), xmlSafeText(f.shadingColor.mid(1).toUpper()));
    }
    if (tabs) {
        xml.writeStartElement(W, QStringLiteral("tabs"));
        // Inherited stops the paragraph lacks are cleared; a stop written at
        // an inherited one's place replaces it.
        for (const auto &inherited : b.tabStops) {
            const bool kept = std::any_of(f.tabStops.cbegin(), f.tabStops.cend(), [&](const BxTabStop &t) {
                return twipsFromPoints(t.position) == twipsFromPoints(inherited.position);
            });
            if (kept)
                continue;
            xml.writeEmptyElement(W, QStringLiteral("tab"));
            xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("clear"));
            xml.writeAttribute(W, QStringLiteral("pos"), QString::number(twipsFromPoints(inherited.position)));
        }
        for (const auto &tab : f.tabStops) {
            xml.writeEmptyElement(W, QStringLiteral("tab"));
            const char *val = tab.alignment == 1 ? "center" : tab.alignment == 2 ? "right" : tab.alignment == 3 ? "decimal" : "left";
            xml.writeAttribute(W, QStringLiteral("val"), QLatin1String(val));
            xml.writeAttribute(W, QStringLiteral("pos"), QString::number(twipsFromPoints(tab.position)));
            if (!tab.leader.isNull() && tabLeaderName(tab.leader) != QLatin1String("none"))
                xml.writeAttribute(W, QStringLiteral("leader"), tabLeaderName(tab.leader));
        }
        xml.writeEndElement();
    }
    if (wordWrap) {
        xml.writeEmptyElement(W, QStringLiteral("wordWrap"));
        xml.writeAttribute(W, QStringLiteral("val"), f.wordWrap != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (autoDE)
        writeOnOff(xml, "autoSpaceDE", f.autoSpaceEAsianEng);
    if (autoDN)
        writeOnOff(xml, "autoSpaceDN", f.autoSpaceEAsianNum);
    if (spacing) {
        xml.writeEmptyElement(W, QStringLiteral("spacing"));
        if (f.spaceBefore != 0 || b.spaceBefore != 0)
            xml.writeAttribute(W, QStringLiteral("before"), QString::number(twipsFromPoints(f.spaceBefore)));
        if (f.spaceAfter != 0 || b.spaceAfter != 0)
            xml.writeAttribute(W, QStringLiteral("after"), QString::number(twipsFromPoints(f.spaceAfter)));
        switch (f.lineSpacingMode) {
        case 0:
            if (line) {
                xml.writeAttribute(W, QStringLiteral("line"), QStringLiteral("240"));
                xml.writeAttribute(W, QStringLiteral("lineRule"), QStringLiteral("auto"));
            }
            break;
        case 3:
        case 5:
            xml.writeAttribute(W, QStringLiteral("line"), QString::number(twipsFromPoints(f.lineSpacingValue)));
            xml.writeAttribute(W, QStringLiteral("lineRule"),
                               f.lineSpacingMode == 3 ? QStringLiteral("exact") : QStringLiteral("atLeast"));
            break;
        default:
            xml.writeAttribute(W, QStringLiteral("line"), QString::number(roundHalfAway(f.lineSpacingValue * 240.0)));
            xml.writeAttribute(W, QStringLiteral("lineRule"), QStringLiteral("auto"));
            break;
        }
    }
    if (indent) {
        xml.writeEmptyElement(W, QStringLiteral("ind"));
        const double left = f.leftIndent + (f.firstLineIndent < 0 ? -f.firstLineIndent : 0.0);
        const double baseLeft = b.leftIndent + (b.firstLineIndent < 0 ? -b.firstLineIndent : 0.0);
        if (left != 0 || baseLeft != 0 || ownListIndent)
            xml.writeAttribute(W, QStringLiteral("left"), QString::number(twipsFromPoints(left)));
        if (f.rightIndent != 0 || b.rightIndent != 0)
            xml.writeAttribute(W, QStringLiteral("right"), QString::number(twipsFromPoints(f.rightIndent)));
        if (f.firstLineIndent > 0)
            xml.writeAttribute(W, QStringLiteral("firstLine"), QString::number(twipsFromPoints(f.firstLineIndent)));
        else if (f.firstLineIndent < 0)
            xml.writeAttribute(W, QStringLiteral("hanging"), QString::number(twipsFromPoints(-f.firstLineIndent)));
        else if (b.firstLineIndent != 0)
            xml.writeAttribute(W, QStringLiteral("firstLine"), QStringLiteral("0"));
    }
    if (alignment) {
        const char *val = f.alignment == 1 ? "center" : f.alignment == 2 ? "right" : f.alignment == 3 ? "both"
                          : f.alignment == 4 ? "distribute" : "left";
        xml.writeEmptyElement(W, QStringLiteral("jc"));
        xml.writeAttribute(W, QStringLiteral("val"), QLatin1String(val));
    }
    if (outline) {
        xml.writeEmptyElement(W, QStringLiteral("outlineLvl"));
        xml.writeAttribute(W, QStringLiteral("val"), QString::number(f.outlineLevel - 1));
    }
    if (markFormat)
        writeRunProperties(xml, *markFormat, nullptr, QString(), 0);
    else if (keptMark)
        writeKeptRunProperties(xml, f.markPropertiesRaw, nullptr);
    else if (!markChange.isEmpty())
        writeKeptXml(xml, markChange.toUtf8());
    if (section)
        section();
    if (!formatChange.isEmpty())
        writeKeptXml(xml, formatChange.toUtf8());
    xml.writeEndElement();
}

// ---------------------------------------------------------------- run properties

void BxDocxWriterPrivate::writeRunProperties(QXmlStreamWriter &xml, const BxCharFormat &f,
                                             const BxCharFormat *previous, const QString &author, int kerning,
                                             const QDateTime &changeDate, bool stated)
{
    if (!previous && !stated && kerning == 0 && writeKeptRunProperties(xml, f.keptProperties, &f))
        return;
    const BxCharFormat defaults;
    const BxCharFormat &b = baseRunFormat ? *baseRunFormat : defaults;
    // A run the file gave no faces of its own was read with its style's,
    // and a new run is given them with its paragraph's style: while it has
    // them still, it states none.
    const auto latinOf = [](const BxCharFormat &c) { return c.latinFontFamily.isEmpty() ? c.fontFamily : c.latinFontFamily; };
    const bool styleGivesFaces = styleFaces && !keptPropertiesStateFaces(f.keptProperties)
                                 && f.fontFamily == styleFaces->fontFamily && latinOf(f) == latinOf(*styleFaces)
                                 && f.otherFontFamily == styleFaces->otherFontFamily;
    const bool fonts = !styleGivesFaces
                       && (!f.fontFamily.isEmpty() || !f.latinFontFamily.isEmpty() || !f.otherFontFamily.isEmpty());
    const bool size = f.fontSize != b.fontSize && f.fontSize > 0;
    const bool underline = f.underline != b.underline
                           || (f.underline != 0 && f.underlineColor != b.underlineColor);
    // No colour over a coloured base is the automatic colour, stated.
    const bool color = (f.color.isValid() || (b.color.isValid() && baseRunFormat)) && f.color != b.color;
    const bool background = f.bgColor.isValid();
    const bool spacing = f.letterSpacing != 0;
    const bool width = f.charWidth > 0 && f.charWidth != 100;
    const bool position = f.baselineOffset != 0;
    if (!(fonts || size || f.bold != b.bold || f.italic != b.italic || f.strikethrough != b.strikethrough
          || underline || color || background || spacing || width || position || f.allCaps || f.smallCaps
          || f.hidden || f.charBorder || f.verticalAlign != 0 || previous || kerning > 0 || stated))
        return;
    xml.writeStartElement(W, QStringLiteral("rPr"));
    if (fonts) {
        // A DOCX source without an East Asian face (a theme that names none)
        // keeps it unstated rather than taking the Latin one.
        const QString eastAsia = !f.fontFamily.isEmpty() ? f.fontFamily : sourceIsDocx ? QString() : f.latinFontFamily;
        const QString latin = f.latinFontFamily.isEmpty() ? f.fontFamily : f.latinFontFamily;
        const QString hAnsi = !f.otherFontFamily.isEmpty() ? f.otherFontFamily : sourceIsDocx ? QString() : latin;
        xml.writeEmptyElement(W, QStringLiteral("rFonts"));
        if (!latin.isEmpty())
            xml.writeAttribute(W, QStringLiteral("ascii"), xmlSafeText(faceName(latin)));
        if (!hAnsi.isEmpty())
            xml.writeAttribute(W, QStringLiteral("hAnsi"), xmlSafeText(faceName(hAnsi)));
        if (!eastAsia.isEmpty()) {
            xml.writeAttribute(W, QStringLiteral("eastAsia"), xmlSafeText(faceName(eastAsia)));
            xml.writeAttribute(W, QStringLiteral("cs"), xmlSafeText(faceName(eastAsia)));
        }
    }
    writeToggle(xml, "b", f.bold, b.bold);
    writeToggle(xml, "i", f.italic, b.italic);
    writeToggle(xml, "strike", f.strikethrough, b.strikethrough);
    if (f.charBorder) {
        xml.writeEmptyElement(W, QStringLiteral("bdr"));
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("single"));
        xml.writeAttribute(W, QStringLiteral("sz"), QStringLiteral("4"));
        xml.writeAttribute(W, QStringLiteral("space"), QStringLiteral("0"));
        xml.writeAttribute(W, QStringLiteral("color"),
                           f.charBorderColor.isValid() ? hexColor(f.charBorderColor) : QStringLiteral("auto"));
    }
    if (f.allCaps)
        xml.writeEmptyElement(W, QStringLiteral("caps"));
    if (f.smallCaps)
        xml.writeEmptyElement(W, QStringLiteral("smallCaps"));
    if (f.hidden)
        xml.writeEmptyElement(W, QStringLiteral("vanish"));
    if (underline) {
        static const char *const kinds[] = {"none", "single", "double", "dotted", "dash", "wave", "thick"};
        xml.writeEmptyElement(W, QStringLiteral("u"));
        if (f.underline >= 0 && f.underline <= 6)
            xml.writeAttribute(W, QStringLiteral("val"), QLatin1String(kinds[f.underline]));
        if (f.underline != 0 && f.underlineColor.isValid())
            xml.writeAttribute(W, QStringLiteral("color"), hexColor(f.underlineColor));
    }
    if (color) {
        xml.writeEmptyElement(W, QStringLiteral("color"));
        xml.writeAttribute(W, QStringLiteral("val"), f.color.isValid() ? hexColor(f.color) : QStringLiteral("auto"));
    }
    if (background) {
        xml.writeEmptyElement(W, QStringLiteral("shd"));
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("clear"));
        xml.writeAttribute(W, QStringLiteral("color"), QStringLiteral("auto"));
        xml.writeAttribute(W, QStringLiteral("fill"), hexColor(f.bgColor));
    }
    if (size) {
        const QString half = QString::number(roundHalfAway(f.fontSize * 2.0));
        xml.writeEmptyElement(W, QStringLiteral("sz"));
        xml.writeAttribute(W, QStringLiteral("val"), half);
        xml.writeEmptyElement(W, QStringLiteral("szCs"));
        xml.writeAttribute(W, QStringLiteral("val"), half);
    }
    if (spacing) {
        const double s = f.fontSize > 0 ? f.fontSize : 10.0;
        xml.writeEmptyElement(W, QStringLiteral("spacing"));
        xml.writeAttribute(W, QStringLiteral("val"), QString::number(roundHalfAway(s * f.letterSpacing / 100.0 * 20.0)));
    }
    if (width) {
        xml.writeEmptyElement(W, QStringLiteral("w"));
        xml.writeAttribute(W, QStringLiteral("val"), QString::number(roundHalfAway(f.charWidth)));
    }
    if (kerning > 0) {
        xml.writeEmptyElement(W, QStringLiteral("kern"));
        xml.writeAttribute(W, QStringLiteral("val"), QString::number(kerning));
    }
    if (position) {
        xml.writeEmptyElement(W, QStringLiteral("position"));
        xml.writeAttribute(W, QStringLiteral("val"), QString::number(roundHalfAway(f.baselineOffset * 2.0)));
    }
    if (f.verticalAlign != 0) {
        xml.writeEmptyElement(W, QStringLiteral("vertAlign"));
        if (f.verticalAlign == 1)
            xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("superscript"));
        else if (f.verticalAlign == 2)
            xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("subscript"));
    }
    if (previous) {
        xml.writeStartElement(W, QStringLiteral("rPrChange"));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(changeId(QLatin1StringView("rPrChange"), author, changeDate)));
        if (!author.isEmpty())
            xml.writeAttribute(W, QStringLiteral("author"), xmlSafeText(author));
        writeChangeDate(xml, changeDate);
        // The former properties: the run's own as the file wrote them while
        // the format they were read with stands, an empty w:rPr when the
        // run had none of its own (ECMA-376 requires the element).
        if (previous->keptProperties == kNoKeptProperties && sourceIsDocx && !writingStyleDefinition
            && !previous->keptPropertiesKey.isEmpty() && keptPropertiesKey(*previous) == previous->keptPropertiesKey)
            xml.writeEmptyElement(W, QStringLiteral("rPr"));
        else if (!keptPropertiesWritable(previous->keptProperties.toUtf8())
                 || !writeKeptRunProperties(xml, previous->keptProperties, previous))
            writeRunProperties(xml, *previous, nullptr, QString(), 0, QDateTime(), true);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

bool BxDocxWriterPrivate::writeKeptRunProperties(QXmlStreamWriter &xml, const QString &properties,
                                                 const BxCharFormat *format)
{
    if (!sourceIsDocx || writingStyleDefinition || properties.isEmpty())
        return false;
    // A format is written as read while it has the key it was read with.
    if (format && (format->keptPropertiesKey.isEmpty() || keptPropertiesKey(*format) != format->keptPropertiesKey))
        return false;
    if (properties == kNoKeptProperties)
        return true;
    // Those of a symbol go with the symbol only (writeKeptSymbol).
    if (keptSymbolAt(properties) >= 0)
        return false;
    const QString style = keptCharacterStyle(properties);
    if (!style.isEmpty() && !sourceDefinesStyle(style))
        return false;
    return writeKeptXml(xml, properties.toUtf8());
}

void BxDocxWriterPrivate::writeKeptParagraphAttributes(QXmlStreamWriter &xml, const BxParaFormat &format)
{
    writeKeptAttributesOnce(xml, format.keptAttributes);
}

void BxDocxWriterPrivate::writeKeptAttributesOnce(QXmlStreamWriter &xml, const QString &kept)
{
    if (!sourceIsDocx || kept.isEmpty())
        return;
    const BxKeptAttributes attributes = splitKeptAttributes(kept);
    // A paragraph split in two holds the ids of the one read in both halves:
    // ids are unique, so the second half goes without them.
    const bool repeated = std::any_of(attributes.cbegin(), attributes.cend(), [this](const auto &attribute) {
        return attribute.first == u"w14:paraId" && writtenParagraphIds.contains(attribute.second);
    });
    writeKeptAttributes(xml, attributes, repeated);
    for (const auto &[name, value] : attributes) {
        if (name == u"w14:paraId")
            writtenParagraphIds.insert(value);
    }
}

void BxDocxWriterPrivate::writeKeptAttributes(QXmlStreamWriter &xml, const BxKeptAttributes &attributes,
                                              bool withoutIds)
{
    for (const auto &[name, value] : attributes) {
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const QString prefix = name.left(colon);
        const QString localName = name.mid(colon + 1);
        if (!idState.rootPrefixes.contains(prefix) || (withoutIds && (name == u"w14:paraId" || name == u"w14:textId")))
            continue;
        for (int i = 0; i < kDocxNamespaceCount; ++i) {
            if (kDocxNamespaces[i].prefix == prefix) {
                xml.writeAttribute(kDocxNamespaces[i].uri.toString(), localName, xmlSafeText(value));
                break;
            }
        }
    }
}

void BxDocxWriterPrivate::writeKeptRunAttributes(QXmlStreamWriter &xml, const QString &attributes)
{
    if (sourceIsDocx && !attributes.isEmpty())
        writeKeptAttributes(xml, splitKeptAttributes(attributes), false);
}

bool BxDocxWriterPrivate::writeKeptParagraphProperties(QXmlStreamWriter &xml, const BxParagraph &paragraph)
{
    return writeKeptParagraphProperties(xml, paragraph.paraFormat, paragraph.styleName,
                                        paragraph.markFormat && paragraph.runs.isEmpty() ? &*paragraph.markFormat
                                                                                        : nullptr);
}

bool BxDocxWriterPrivate::writeKeptParagraphProperties(QXmlStreamWriter &xml, const BxParaFormat &f,
                                                       const QString &styleName, const BxCharFormat *mark)
{
    // The properties say what they say over the file's styles: while those
    // stand.
    if (!sourceIsDocx || writingStyleDefinition || f.keptProperties.isEmpty() || !document
        || int(document->sourceFormat()) != 1 || !sourceStylesStand(*document))
        return false;
    // Written as read while the paragraph's format and style are still the
    // ones it was read with, and the mark of an empty paragraph (which holds
    // its own format) is as read.
    if (f.keptPropertiesKey.isEmpty() || keptParagraphPropertiesKey(f, styleName) != f.keptPropertiesKey
        || (f.keptProperties != kNoKeptProperties && !keptParagraphPropertiesWritable(f.keptProperties.toUtf8())))
        return false;
    if (mark && (mark->keptPropertiesKey.isEmpty() || keptPropertiesKey(*mark) != mark->keptPropertiesKey))
        return false;
    if (f.keptProperties == kNoKeptProperties)
        return f.numberingType == 0 && f.bulletType == 0;
    static const QRegularExpression styleId(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?pStyle\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?val=\"([^\"]*)\""));
    static const QRegularExpression numId(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?numId\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?val=\"([^\"]*)\""));
    const QString style = styleId.match(f.keptProperties).captured(1);
    if (!style.isEmpty() && !sourceDefinesStyle(style))
        return false;
    const QString markStyle = keptCharacterStyle(f.keptProperties);
    if (!markStyle.isEmpty() && !sourceDefinesStyle(markStyle))
        return false;
    // The list instance it names must still be the file's, and be the
    // paragraph's list; a list the paragraph takes from its style is
    // written from the model.
    const QRegularExpressionMatch list = numId.match(f.keptProperties);
    const bool inList = f.numberingType != 0 || f.bulletType != 0;
    if (list.hasMatch() ? (inList ? keptListNumId(f) != list.captured(1).toInt() || keptListNumId(f) == 0
                                  : list.captured(1).toInt() != 0)
                        : inList)
        return false;
    if (!writeKeptXml(xml, f.keptProperties.toUtf8()))
        return false;
    if (!style.isEmpty())
        referencedStyleIds.insert(style);
    return true;
}

// ---------------------------------------------------------------- kept XML

QString BxDocxWriterPrivate::addMediaBytes(const QByteArray &bytes, const QString &extension,
                                           const QString &mimeType)
{
    const QByteArray digest = bytes.isEmpty() ? QByteArray()
                                              : QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    if (!digest.isEmpty() && mediaIdByDigest.contains(digest))
        return mediaIdByDigest.value(digest);
    // A picture a header or footer stores already is related there; one of
    // the source package keeps its part name; a new one takes the next free
    // number.
    QString target = digest.isEmpty() ? QString() : idState.storedMedia.value(digest);
    const bool stored = !target.isEmpty();
    if (!stored)
        target = keptMediaTarget(digest);
    if (target.isEmpty()) {
        do {
            target = QStringLiteral("media/image%1.%2").arg(nextImageNumber++).arg(extension);
        } while (idState.usedMediaTargets.contains(target) || keptMediaTargets.contains(target));
        idState.usedMediaTargets.insert(target);
    }
    const QString id = relationshipId(QStringLiteral("image"), target);
    documentMedia.append({id, target, stored ? QByteArray() : bytes, mimeType});
    if (!digest.isEmpty()) {
        mediaIdByDigest.insert(digest, id);
        idState.storedMedia.insert(digest, target);
    }
    return id;
}

QString BxDocxWriterPrivate::addPartMediaBytes(const QByteArray &bytes, const QString &extension,
                                               const QString &stem, const QString &type, const QString &wanted)
{
    const QByteArray digest = bytes.isEmpty() ? QByteArray()
                                              : QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    QString target = digest.isEmpty() ? QString() : idState.storedMedia.value(digest);
    const bool stored = !target.isEmpty();
    if (stored) {
        for (const BxDocxMedia &m : std::as_const(*currentPartMedia)) {
            if (m.target == target)
                return m.relId;
        }
    } else {
        target = keptMediaTarget(digest);
        if (target.isEmpty()) {
            int n = int(currentPartMedia->size()) + 1;
            do {
                target = QStringLiteral("media/%1_image%2.%3").arg(stem).arg(n++).arg(extension);
            } while (idState.usedMediaTargets.contains(target) || keptMediaTargets.contains(target));
            idState.usedMediaTargets.insert(target);
        }
        if (!digest.isEmpty())
            idState.storedMedia.insert(digest, target);
    }
    const QString id = partRelationshipId(type, target, false, wanted);
    currentPartMedia->append({id, target, stored ? QByteArray() : bytes, pictureContentType(extension)});
    return id;
}

// The name, relative to word/, of the source package's picture part with
// these bytes when no picture of this package has taken it yet; else empty.
QString BxDocxWriterPrivate::keptMediaTarget(const QByteArray &digest)
{
    const QString target = digest.isEmpty() ? QString() : keptMediaByDigest.value(digest);
    if (target.isEmpty() || idState.usedMediaTargets.contains(target))
        return QString();
    idState.usedMediaTargets.insert(target);
    return target;
}

// The id under which this package relates what the source document part
// related under `oldId`: kept pictures become media parts of ours, kept links
// and carried parts get relationships of ours.
QString BxDocxWriterPrivate::mappedRelationshipId(const QString &oldId)
{
    if (keptRelIdMap.contains(oldId))
        return keptRelIdMap.value(oldId);
    if (!keptDocumentRels.contains(oldId))
        return QString();
    const auto [type, target] = keptDocumentRels.value(oldId);
    const QString last = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
    // Targets are relative to the source's main part, which need not be
    // word/document.xml; ours is.
    const QString part =
        resolveTarget(document ? sourceMainPart(*document) : QStringLiteral("word/document.xml"), target);
    QString id;
    if (keptExternalRelIds.contains(oldId)) {
        id = relationshipId(type, target, true, oldId);
        if (last == QLatin1String("hyperlink"))
            hyperlinkRels.append({id, target});
        else
            keptExtraRels.append({id, type, target, QStringLiteral("External")});
    } else if (last == QLatin1String("image")) {
        const QByteArray bytes = document ? keptPartBytes(*document, part) : QByteArray();
        if (bytes.isEmpty())
            return QString();
        const QString ext = part.mid(part.lastIndexOf(QLatin1Char('.')) + 1).toLower();
        id = addMediaBytes(bytes, ext, pictureContentType(ext));
    } else {
        for (int i = 0; i < carriedRels.size(); ++i) {
            if (carriedRels.at(i).first == type
                && resolveTarget(QStringLiteral("word/document.xml"), carriedRels.at(i).second) == part) {
                if (!carriedRelIds.contains(i))
                    carriedRelIds.insert(i, relationshipId(type, carriedRels.at(i).second, false, oldId));
                id = carriedRelIds.value(i);
                break;
            }
        }
        if (id.isEmpty()) {
            if (part.isEmpty() || !document || document->originalPartFormat(part) != BxFileFormat::Docx
                || !isStandardPackagePart(part))
                return QString();
            if (!keptPartNames.contains(part))
                keptPartNames.append(part);
            // A part the writer would otherwise drop (an embedded object,
            // say): relate it as it was, it is copied with the kept parts.
            const QString relative = part.startsWith(QLatin1String("word/")) ? part.mid(5) : QLatin1Char('/') + part;
            id = relationshipId(type, relative, false, oldId);
            keptExtraRels.append({id, type, relative, QString()});
        }
    }
    keptRelIdMap.insert(oldId, id);
    return id;
}

QString BxDocxWriterPrivate::mappedPartRelationshipId(const QString &oldId)
{
    if (idState.partRelIdMap.contains(oldId))
        return idState.partRelIdMap.value(oldId);
    const auto rel = partSourceRels.constFind(oldId);
    // An outside link of the source part becomes one of this part's links.
    if (rel != partSourceRels.constEnd() && partHyperlinks && rel->first.endsWith(QLatin1String("/hyperlink"))) {
        const QString id = partRelationshipId(rel->first, xmlSafeText(rel->second), true, oldId);
        partHyperlinks->append({id, xmlSafeText(rel->second)});
        idState.partRelIdMap.insert(oldId, id);
        return id;
    }
    if (!currentPartMedia || !document || rel == partSourceRels.constEnd()
        || !rel->first.endsWith(QLatin1String("/image")))
        return QString();
    const QString part = keptReferencedPart(oldId);
    const QByteArray bytes = part.isEmpty() ? QByteArray() : keptPartBytes(*document, part);
    if (bytes.isEmpty())
        return QString();
    const QString ext = part.mid(part.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    const QString stem = partSource.mid(partSource.lastIndexOf(QLatin1Char('/')) + 1).section(QLatin1Char('.'), 0, 0);
    const QString id = addPartMediaBytes(bytes, ext, stem, rel->first, oldId);
    idState.partRelIdMap.insert(oldId, id);
    return id;
}

QString BxDocxWriterPrivate::keptReferencedPart(const QString &oldId) const
{
    if (!document)
        return QString();
    if (inDocumentPart) {
        const auto rel = keptDocumentRels.constFind(oldId);
        if (rel == keptDocumentRels.constEnd() || keptExternalRelIds.contains(oldId))
            return QString();
        return resolveTarget(sourceMainPart(*document), rel->second);
    }
    const auto rel = partSourceRels.constFind(oldId);
    if (partSource.isEmpty() || rel == partSourceRels.constEnd())
        return QString();
    return resolveTarget(partSource, rel->second);
}

namespace {

// The prefixes a kept fragment uses for the relationships namespace: "r"
// unless the fragment binds it to something else, and every prefix it binds
// to that namespace itself (the reader's capture writes namespaced
// attributes under prefixes of its own, such as "n3").
QStringList relationshipPrefixes(const QString &text)
{
    static const QRegularExpression declaration(
        QStringLiteral("\\sxmlns:([A-Za-z_][A-Za-z0-9_.-]*)=\"([^\"]*)\""));
    QStringList prefixes = {QStringLiteral("r")};
    auto it = declaration.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString prefix = m.captured(1);
        if (m.captured(2) == kNsR) {
            if (!prefixes.contains(prefix))
                prefixes.append(prefix);
        } else if (prefix == QLatin1String("r")) {
            prefixes.removeAll(prefix);
        }
    }
    return prefixes;
}

} // namespace

bool BxDocxWriterPrivate::writeKeptXml(QXmlStreamWriter &xml, const QByteArray &bytes)
{
    const std::optional<QString> text = keptXmlText(bytes);
    if (!text)
        return false;
    writeRawXml(xml, text->toUtf8());
    return true;
}

std::optional<QString> BxDocxWriterPrivate::keptXmlText(const QByteArray &bytes)
{
    // Kept XML of another format (HWPX markup, say) means nothing here, and
    // neither does markup whose prefixes this part does not declare.
    if (bytes.isEmpty() || !sourceIsDocx || !isWritableFragment(bytes, idState.rootPrefixes))
        return std::nullopt;
    static const QRegularExpression docPr(QStringLiteral("(<wp:docPr\\b[^>]*?\\sid=\")(\\d+)(\")"));
    // Tags of the serialised fragment: '<' and '>' never stand unescaped in
    // its attribute values or text, so attributes are found inside tags only.
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    QString text = QString::fromUtf8(bytes);
    QStringList escapedPrefixes;
    for (const QString &prefix : relationshipPrefixes(text))
        escapedPrefixes << QRegularExpression::escape(prefix);
    const QRegularExpression relAttr(QStringLiteral("(\\s)((?:%1):[A-Za-z_][A-Za-z0-9_.-]*)=\"([^\"]*)\"")
                                         .arg(escapedPrefixes.join(QLatin1Char('|'))));
    // Every attribute in the relationships namespace names a relationship of
    // the source part; each is pointed at one of ours.
    QString out;
    qsizetype last = 0;
    bool refersToRelationships = false;
    bool dangling = false;
    auto tags = tag.globalMatch(text);
    while (tags.hasNext()) {
        const QRegularExpressionMatch t = tags.next();
        const QString tagText = t.captured(0);
        auto attrs = relAttr.globalMatch(tagText);
        if (!attrs.hasNext())
            continue;
        QString rewritten;
        qsizetype tagLast = 0;
        while (attrs.hasNext()) {
            const QRegularExpressionMatch m = attrs.next();
            refersToRelationships = true;
            // A header or footer points its pictures at relationships of
            // its own; other parts have none here to point them at.
            const QString id =
                inDocumentPart ? mappedRelationshipId(m.captured(3)) : mappedPartRelationshipId(m.captured(3));
            if (id.isEmpty())
                dangling = true;
            rewritten += QStringView(tagText).mid(tagLast, m.capturedStart(0) - tagLast);
            rewritten += m.captured(1) + m.captured(2) + QStringLiteral("=\"") + id + QLatin1Char('"');
            tagLast = m.capturedEnd(0);
        }
        rewritten += QStringView(tagText).mid(tagLast);
        out += QStringView(text).mid(last, t.capturedStart(0) - last);
        out += rewritten;
        last = t.capturedEnd(0);
    }
    if (refersToRelationships) {
        if (dangling)
            return std::nullopt; // it would point at nothing; Word refuses such a package
        out += QStringView(text).mid(last);
        text = out;
    }
    if (text.contains(QLatin1String("<wp:docPr"))) {
        QString out;
        qsizetype last = 0;
        auto it = docPr.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(text).mid(last, m.capturedStart(0) - last);
            // A kept drawing keeps its id unless another drawing has it.
            out += m.captured(1) + QString::number(takeDrawingId(m.captured(2).toInt())) + m.captured(3);
            last = m.capturedEnd(0);
        }
        out += QStringView(text).mid(last);
        text = out;
    }
    return text;
}

// ---------------------------------------------------------------- paragraphs and runs

void BxDocxWriterPrivate::writeText(QXmlStreamWriter &xml, const QString &piece, bool preserved)
{
    if (sourceIsDocx)
        readSourceMarks();
    xml.writeStartElement(W, QStringLiteral("t"));
    if (preserved || piece.startsWith(QLatin1Char(' ')) || piece.endsWith(QLatin1Char(' ')) || sourcePreservesEveryText
        || sourcePreservedTexts.contains(piece))
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    xml.writeCharacters(xmlSafeText(piece));
    xml.writeEndElement();
}

// An empty run is written too: it holds the format typed text takes there,
// and a bookmark may sit on it. The page placeholders the model keeps for page
// fields become those fields again.
void BxDocxWriterPrivate::writeRun(QXmlStreamWriter &xml, const BxRun &run, bool pageFields)
{
    if (skipsPageFieldResult(run))
        return;
    if (!run.extras->fieldRaw.isEmpty() && (writeSimpleFieldTag(xml, run.extras->fieldRaw) || skipsFieldEnd(run)))
        return;
    if (isKeptOfficeMath(run.extras->extraXml)) {
        writeInlineMath(xml, run, pageFields);
        return;
    }
    if (writeKeptSymbol(xml, run))
        return;
    if (!run.charFormat->ruby.rubyText.isEmpty() && !run.text.isEmpty()) {
        writeRubyRun(xml, run);
        return;
    }
    const qsizetype placeholder = pageFields ? run.text.indexOf(QLatin1String("{page")) : -1;
    if (placeholder >= 0 && writePageFieldAsRead(xml, run))
        return;
    if (placeholder >= 0) {
        const QString &text = run.text;
        qsizetype pos = 0;
        BxRun piece = run;
        piece.extras.ref().extraXml.clear();
        while (pos < text.size()) {
            const BxPagePlaceholder placeholder = nextPagePlaceholder(text, pos);
            if (placeholder.at < 0)
                break;
            if (placeholder.at > pos) {
                piece.text = text.mid(pos, placeholder.at - pos);
                writeRun(xml, piece, false);
            }
            writePageField(xml, run.charFormat, pageFieldInstruction(run, placeholder.pageCount));
            pos = placeholder.at + placeholder.length;
        }
        piece.text = text.mid(pos);
        piece.extras.ref().extraXml = run.extras->extraXml;
        if (!piece.text.isEmpty() || !piece.extras->extraXml.isEmpty())
            writeRun(xml, piece, false);
        return;
    }
    xml.writeStartElement(W, QStringLiteral("r"));
    writeKeptRunAttributes(xml, run.extras->keptAttributes);
    const BxCharFormat *previous = run.extras->changeType == 3 && run.extras->previousCharFormat ? &*run.extras->previousCharFormat : nullptr;
    writeRunProperties(xml, run.charFormat, previous, run.extras->changeAuthor, 0,
                       previous ? run.extras->changeDate : QDateTime());
    // A kept field's structure stands before the run's text, and so does
    // the page break Word last rendered at the run's start.
    writeKeptXml(xml, run.extras->fieldRaw);
    QByteArray extra = run.extras->extraXml;
    static const QByteArray renderedBreak = "<w:lastRenderedPageBreak/>";
    if (extra.startsWith(renderedBreak) && !run.text.isEmpty()) {
        writeKeptXml(xml, renderedBreak);
        extra = extra.mid(renderedBreak.size()).trimmed();
    }
    const QString &text = run.text;
    // The breaks the file wrote with more than their character tells go
    // back as it wrote them.
    const auto kept = keptBreaks.constFind(&run);
    const bool preserved = keptPreservedRuns.contains(&run);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c != 0x9 && c != 0xA && c != 0xB && c != 0xC && c != 0x2028)
            continue;
        if (i > start)
            writeText(xml, text.mid(start, i - start), preserved);
        const SourceBreak *asRead = nullptr;
        if (c != 0x9 && kept != keptBreaks.constEnd()) {
            const auto found = kept->constFind(int(i));
            asRead = found != kept->constEnd() ? &*found : nullptr;
        }
        if (c == 0x9 && run.extras->positionalTab.isSet()) {
            const BxPositionalTab &tab = run.extras->positionalTab;
            xml.writeEmptyElement(W, QStringLiteral("ptab"));
            xml.writeAttribute(W, QStringLiteral("relativeTo"),
                               tab.fromIndent ? QStringLiteral("indent") : QStringLiteral("margin"));
            xml.writeAttribute(W, QStringLiteral("alignment"), tabAlignmentName(tab.alignment));
            xml.writeAttribute(W, QStringLiteral("leader"), tabLeaderName(tab.leader));
        } else if (c == 0x9) {
            xml.writeEmptyElement(W, QStringLiteral("tab"));
        } else if (asRead && asRead->carriageReturn) {
            xml.writeEmptyElement(W, QStringLiteral("cr"));
        } else if (asRead) {
            xml.writeEmptyElement(W, QStringLiteral("br"));
            if (!asRead->type.isEmpty())
                xml.writeAttribute(W, QStringLiteral("type"), xmlSafeText(asRead->type));
            if (!asRead->clear.isEmpty())
                xml.writeAttribute(W, QStringLiteral("clear"), xmlSafeText(asRead->clear));
        } else {
            xml.writeEmptyElement(W, QStringLiteral("br"));
            if (c == 0xC)
                xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("page"));
            else if (c == 0xB)
                xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("column"));
        }
        start = i + 1;
    }
    if (start < text.size())
        writeText(xml, text.mid(start), preserved);
    writeKeptXml(xml, extra);
    xml.writeEndElement();
}

// A run with a reading (ECMA-376 17.3.3.25): w:ruby with the properties as
// a Word file wrote them, or made from the ruby's alignment and size, the
// reading in w:rt and the run's words in its own format as the base.
void BxDocxWriterPrivate::writeRubyRun(QXmlStreamWriter &xml, const BxRun &run)
{
    const BxCharFormat &format = run.charFormat;
    const brixo::Doc::BxRuby &ruby = format.ruby;
    static const QLatin1String propertiesEnd("</w:rubyPr>");
    const qsizetype end = ruby.keptProperties.startsWith(QLatin1String("<w:rubyPr"))
                              ? ruby.keptProperties.indexOf(propertiesEnd)
                              : -1;
    xml.writeStartElement(W, QStringLiteral("r"));
    writeKeptRunAttributes(xml, run.extras->keptAttributes);
    xml.writeStartElement(W, QStringLiteral("ruby"));
    const bool keptWritten =
        end >= 0 && writeKeptXml(xml, ruby.keptProperties.left(end + propertiesEnd.size()).toUtf8());
    if (!keptWritten) {
        static const char *const alignments[] = {"left", "center", "right", "distributeSpace"};
        const int alignment = ruby.alignment >= 0 && ruby.alignment <= 3 ? ruby.alignment : 0;
        const int baseHalfPoints = qMax(2, qRound((format.fontSize > 0 ? format.fontSize : 10.0) * 2));
        const auto value = [&xml](const char *name, const QString &val) {
            xml.writeEmptyElement(W, QLatin1String(name));
            xml.writeAttribute(W, QStringLiteral("val"), val);
        };
        xml.writeStartElement(W, QStringLiteral("rubyPr"));
        value("rubyAlign", QLatin1String(alignments[alignment]));
        value("hps", QString::number(qMax(2, qRound(ruby.fontSize * 2))));
        value("hpsRaise", QString::number(baseHalfPoints - 2));
        value("hpsBaseText", QString::number(baseHalfPoints));
        value("lid", QStringLiteral("ko-KR"));
        xml.writeEndElement();
    }
    xml.writeStartElement(W, QStringLiteral("rt"));
    xml.writeStartElement(W, QStringLiteral("r"));
    const QString readingProperties = keptWritten ? ruby.keptProperties.mid(end + propertiesEnd.size()) : QString();
    if (readingProperties.isEmpty() || !writeKeptXml(xml, readingProperties.toUtf8())) {
        xml.writeStartElement(W, QStringLiteral("rPr"));
        xml.writeEmptyElement(W, QStringLiteral("sz"));
        xml.writeAttribute(W, QStringLiteral("val"), QString::number(qMax(2, qRound(ruby.fontSize * 2))));
        xml.writeEndElement();
    }
    writeText(xml, ruby.rubyText);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(W, QStringLiteral("rubyBase"));
    xml.writeStartElement(W, QStringLiteral("r"));
    writeRunProperties(xml, format, nullptr, QString(), 0);
    writeText(xml, run.text);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    writeKeptXml(xml, run.extras->extraXml);
    xml.writeEndElement();
}

// A run of one symbol the file wrote as a w:sym, its character and format
// as read: the run as the file had it, properties and symbol.
bool BxDocxWriterPrivate::writeKeptSymbol(QXmlStreamWriter &xml, const BxRun &run)
{
    const BxCharFormat &format = run.charFormat;
    const qsizetype symbol = keptSymbolAt(format.keptProperties);
    if (symbol < 0 || !sourceIsDocx || writingStyleDefinition || !run.extras->extraXml.isEmpty()
        || !run.extras->fieldRaw.isEmpty() || run.text != keptSymbolCharacter(format.keptProperties, symbol)
        || format.keptPropertiesKey.isEmpty() || keptPropertiesKey(format) != format.keptPropertiesKey)
        return false;
    const QString style = keptCharacterStyle(format.keptProperties);
    if (!style.isEmpty() && !sourceDefinesStyle(style))
        return false;
    const std::optional<QString> markup = keptXmlText(format.keptProperties.toUtf8());
    if (!markup)
        return false;
    xml.writeStartElement(W, QStringLiteral("r"));
    writeKeptRunAttributes(xml, run.extras->keptAttributes);
    writeRawXml(xml, markup->toUtf8());
    xml.writeEndElement();
    return true;
}

// Whether the page reference's instruction as read still names its target.
bool BxDocxWriterPrivate::pageReferenceKept(const BxRun &run)
{
    const QStringList words = run.extras->fieldInstruction.simplified().split(QLatin1Char(' '));
    return words.size() >= 2 && words.at(0).compare(QLatin1String("PAGEREF"), Qt::CaseInsensitive) == 0
           && words.at(1) == run.extras->crossRefTarget;
}

// The instruction of the run's page field: the one the file wrote (with its
// switches) while the run holds that one field alone, else the plain one.
QString BxDocxWriterPrivate::pageFieldInstruction(const BxRun &run, bool pages)
{
    const QString &kept = run.extras->fieldInstruction;
    const QString name = kept.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    const bool keptIsPages = name == QLatin1String("NUMPAGES") || name == QLatin1String("SECTIONPAGES");
    const bool single = run.text.count(QLatin1String("{page}")) + run.text.count(QLatin1String("{pages}")) == 1;
    if (single && run.extras->crossRefTarget.isEmpty() && (pages ? keptIsPages : name == QLatin1String("PAGE")))
        return kept;
    return pages ? QStringLiteral(" NUMPAGES ") : QStringLiteral(" PAGE ");
}

// A field computed by the reading program: begin, instruction, end.
void BxDocxWriterPrivate::writePageField(QXmlStreamWriter &xml, const BxCharFormat &format, const QString &instruction)
{
    for (int step = 0; step < 3; ++step) {
        xml.writeStartElement(W, QStringLiteral("r"));
        writeRunProperties(xml, format, nullptr, QString(), 0);
        if (step == 1) {
            xml.writeStartElement(W, QStringLiteral("instrText"));
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            xml.writeCharacters(instruction);
            xml.writeEndElement();
        } else {
            xml.writeEmptyElement(W, QStringLiteral("fldChar"));
            xml.writeAttribute(W, QStringLiteral("fldCharType"), step == 0 ? QStringLiteral("begin") : QStringLiteral("end"));
        }
        xml.writeEndElement();
    }
}

void BxDocxWriterPrivate::writeDeletedRun(QXmlStreamWriter &xml, const BxRun &run, bool asText)
{
    if (run.text.isEmpty() && run.extras->fieldRaw.isEmpty() && run.extras->extraXml.isEmpty())
        return;
    xml.writeStartElement(W, QStringLiteral("r"));
    writeKeptRunAttributes(xml, run.extras->keptAttributes);
    writeRunProperties(xml, run.charFormat, nullptr, QString(), 0);
    // A deleted field's structure stands before the run's text, a drawing
    // kept as the run's markup after it.
    writeKeptXml(xml, run.extras->fieldRaw);
    if (run.text.isEmpty()) {
        writeKeptXml(xml, run.extras->extraXml);
        xml.writeEndElement();
        return;
    }
    xml.writeStartElement(W, asText ? QStringLiteral("t") : QStringLiteral("delText"));
    if (sourceIsDocx)
        readSourceMarks();
    if (run.text.startsWith(QLatin1Char(' ')) || run.text.endsWith(QLatin1Char(' ')) || sourcePreservesEveryText
        || sourcePreservedTexts.contains(run.text))
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    xml.writeCharacters(xmlSafeText(run.text));
    xml.writeEndElement();
    writeKeptXml(xml, run.extras->extraXml);
    xml.writeEndElement();
}

// Runs [from, to) of a hyperlink or field, keeping their tracked insertions
// and deletions as w:ins and w:del inside the structure.
void BxDocxWriterPrivate::writeTrackedRuns(QXmlStreamWriter &xml, const QList<BxRun> &runs, int from, int to,
                                           const std::function<void(int)> &between, int offset)
{
    const auto before = [&](int k) {
        if (k > from && between)
            between(offset);
        offset += int(runs.at(k).text.size());
    };
    int i = from;
    while (i < to) {
        const BxRun &run = runs.at(i);
        if (run.extras->changeType != 1 && run.extras->changeType != 2) {
            const int at = offset;
            before(i);
            openLinksInLink(xml, run, at);
            writeRun(xml, run);
            closeLinksInLink(xml, offset);
            ++i;
            continue;
        }
        const bool inserted = run.extras->changeType == 1;
        int end = i;
        QString words;
        while (end < to && sameChange(runs.at(end), run))
            words += runs.at(end++).text;
        const int id = changeId(inserted ? QLatin1StringView("ins") : QLatin1StringView("del"),
                                run.extras->changeAuthor, run.extras->changeDate);
        // A move of the file's, over the words it moved, stays a move.
        const auto found = sourceMoves.constFind(id);
        const bool moved = found != sourceMoves.constEnd() && found->away != inserted && found->text == words;
        xml.writeStartElement(W, moved ? (inserted ? QStringLiteral("moveTo") : QStringLiteral("moveFrom"))
                                       : (inserted ? QStringLiteral("ins") : QStringLiteral("del")));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
        if (!run.extras->changeAuthor.isEmpty())
            xml.writeAttribute(W, QStringLiteral("author"), xmlSafeText(run.extras->changeAuthor));
        writeChangeDate(xml, run.extras->changeDate);
        int j = i;
        const int fieldFloor = openFieldScope();
        const QScopedValueRollback<const BxRun *> openChange(openChangeRun, &run);
        while (j < to && sameChange(runs.at(j), run)) {
            before(j);
            if (inserted)
                writeRun(xml, runs.at(j));
            else
                writeDeletedRun(xml, runs.at(j), moved && !found->deletedText);
            ++j;
        }
        closeFieldScope(xml, fieldFloor);
        xml.writeEndElement();
        i = j;
    }
    closeLinksInLink(xml, INT_MAX);
}

void BxDocxWriterPrivate::writeDropCapParagraph(QXmlStreamWriter &xml, const BxParagraph &paragraph)
{
    const BxRun &first = paragraph.runs.first();
    const int length = first.text.size() > 1 && first.text.at(0).isHighSurrogate()
                               && first.text.at(1).isLowSurrogate() ? 2 : 1;
    xml.writeStartElement(W, QStringLiteral("p"));
    xml.writeStartElement(W, QStringLiteral("pPr"));
    xml.writeEmptyElement(W, QStringLiteral("framePr"));
    xml.writeAttribute(W, QStringLiteral("dropCap"),
                       paragraph.paraFormat->dropCap == 2 ? QStringLiteral("margin") : QStringLiteral("drop"));
    xml.writeAttribute(W, QStringLiteral("lines"), QString::number(paragraph.paraFormat->dropCapLines));
    xml.writeAttribute(W, QStringLiteral("wrap"), QStringLiteral("around"));
    xml.writeAttribute(W, QStringLiteral("vAnchor"), QStringLiteral("text"));
    xml.writeAttribute(W, QStringLiteral("hAnchor"), QStringLiteral("text"));
    xml.writeEndElement();
    xml.writeStartElement(W, QStringLiteral("r"));
    writeRunProperties(xml, first.charFormat, nullptr, QString(), 0);
    xml.writeStartElement(W, QStringLiteral("t"));
    xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    xml.writeCharacters(xmlSafeText(first.text.left(length)));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

void BxDocxWriterPrivate::writeParagraph(QXmlStreamWriter &xml, const BxParagraph &paragraph, int sectionIndex,
                                         int blockIndex)
{
    if (paragraph.paraFormat->dropCap != 0 && !paragraph.runs.isEmpty() && !paragraph.runs.first().text.isEmpty()) {
        writeDropCapParagraph(xml, paragraph);
        std::unique_ptr<BxBlock> copyBlock = paragraph.clone();
        auto *copy = static_cast<BxParagraph *>(copyBlock.get());
        copy->paraFormat->dropCap = 0;
        QString &text = copy->runs.first().text;
        const int length = text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
        text.remove(0, length);
        writeParagraph(xml, *copy, sectionIndex, blockIndex);
        return;
    }
    // A page break Word wrote as a paragraph of its own goes back before
    // the paragraph, or was written at the end of the one before (as read,
    // or among the words of a paragraph it parted): then the paragraph
    // itself states no break.
    const QString &breakBefore = paragraph.paraFormat->keptBreakBefore;
    if (paragraph.paraFormat->pageBreakBefore && !breakBefore.isEmpty()) {
        const bool written = breakBefore.startsWith(QLatin1String("<w:p"))
                                 ? sourceIsDocx && writeKeptXml(xml, breakBefore.toUtf8())
                                 : std::exchange(breakWrittenBefore, nullptr) == &paragraph;
        if (written) {
            std::unique_ptr<BxBlock> copyBlock = paragraph.clone();
            auto *copy = static_cast<BxParagraph *>(copyBlock.get());
            copy->paraFormat->pageBreakBefore = false;
            copy->paraFormat->keptBreakBefore.clear();
            writeParagraph(xml, *copy, sectionIndex, blockIndex);
            return;
        }
    }
    // The break that starts the next paragraph, written last in this one.
    const QString breakAfter = std::exchange(trailingBreakRun, {});
    const BxParagraph *breakAfterOwner = std::exchange(trailingBreakOwner, nullptr);
    const bool inBody = &xml == bodyXml && ++paragraphDepth == 1;
    // The bookmarks the file began between blocks, right before this
    // paragraph, begin there again, in their order; those it ended there
    // too stand there as points.
    bookmarkPointsBeforeParagraph.clear();
    if (sourceIsDocx) {
        const auto marked = std::find_if(paragraph.runs.cbegin(), paragraph.runs.cend(),
                                         [](const BxRun &run) { return !run.extras->bookmarkName.isEmpty(); });
        if (marked != paragraph.runs.cend())
            readSourceMarks();
        for (auto run = marked; run != paragraph.runs.cend(); ++run) {
            const QString &name = run->extras->bookmarkName;
            if (name.isEmpty())
                continue;
            if (!sourceBookmarkStartsBetween.contains(name) && !sourceBookmarkPointsBetween.contains(name))
                break;
            if (bookmarkStartsBeforeParagraph.contains(name) || bookmarkPointsBeforeParagraph.contains(name))
                continue;
            const int id = bookmarkId(name);
            xml.writeEmptyElement(W, QStringLiteral("bookmarkStart"));
            xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
            xml.writeAttribute(W, QStringLiteral("name"), xmlSafeText(name));
            if (sourceBookmarkPointsBetween.contains(name)) {
                xml.writeEmptyElement(W, QStringLiteral("bookmarkEnd"));
                xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
                bookmarkPointsBeforeParagraph.insert(name);
            } else {
                bookmarkStartsBeforeParagraph.insert(name, id);
            }
        }
    }
    xml.writeStartElement(W, QStringLiteral("p"));
    writeKeptParagraphAttributes(xml, paragraph.paraFormat);
    if (!writeKeptParagraphProperties(xml, paragraph)) {
        std::optional<BxParaFormat> base;
        if (document && int(document->sourceFormat()) == 1)
            base = document->resolvedStyle(paragraphStyleId(paragraph.styleName)).paraFormat;
        writeParagraphProperties(xml, paragraph.paraFormat, paragraph.styleName, base ? &*base : nullptr,
                                 paragraph.markFormat ? &*paragraph.markFormat : nullptr);
    }
    const BxCharFormat *savedBase = baseRunFormat;
    const BxCharFormat styleRunFormat = resolvedStyleRunFormat(paragraph.styleName);
    baseRunFormat = &styleRunFormat;
    const BxCharFormat *savedFaces = styleFaces;
    BxCharFormat faces;
    styleFaces = nullptr;
    if (sourceIsDocx && document && int(document->sourceFormat()) == 1) {
        const BxCharFormat style = paragraph.styleName.isEmpty()
                                       ? BxCharFormat()
                                       : document->resolvedStyle(paragraph.styleName).charFormat;
        completeRunFaces(faces, style, document->defaultStyle().charFormat);
        styleFaces = &faces;
    }

    // Permission marks that stood before the paragraph stand at its start.
    QByteArray kept = paragraph.extras->extraXml;
    for (const QByteArray &mark : takeLeadingMarks(kept))
        writeKeptXml(xml, mark);

    QList<int> starts;
    QList<int> ends;
    if (blockIndex >= 0) {
        starts = commentRangeStarts.value({sectionIndex, blockIndex});
        ends = commentRangeEnds.value({sectionIndex, blockIndex});
    } else if (const auto place = storyCommentParagraphs.constFind(&paragraph); place != storyCommentParagraphs.cend()) {
        starts = commentRangeStarts.value({kStoryCommentSection, *place});
        ends = commentRangeEnds.value({kStoryCommentSection, *place});
    }
    // The comment ranges of the file go back among the words where they
    // stood; the others where their anchors stand, and those anchored
    // in no paragraph's words cover the paragraph.
    QList<QPair<int, QByteArray>> commentMarks =
        inBody ? placedCommentMarks(paragraph.plainText(), starts, ends) : QList<QPair<int, QByteArray>>();
    // Those of the body the source does not place stand where their anchors
    // stand among the words.
    if (inBody && blockIndex >= 0)
        commentMarks += anchoredCommentMarks(int(paragraph.plainText().size()), starts, ends);
    for (int id : starts) {
        xml.writeEmptyElement(W, QStringLiteral("commentRangeStart"));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
    }
    // The pictures anchored in the paragraph come first, but for those set
    // in its line after its text.
    const QList<const BxBlock *> anchored = std::exchange(paragraphAnchoredImages, {});
    const auto afterText = [](const BxBlock *drawing) {
        if (drawing->type() != BxBlockType::Image)
            return !drawing->extras->beforeText;
        const auto *image = static_cast<const BxImage *>(drawing);
        // A floating one that stood among the words goes back there.
        const bool amongWords = image->hasPosition && !image->extras->anchorTextBefore.isEmpty();
        return ((image->placement == 0 && !image->hasPosition) || amongWords) && !image->extras->beforeText;
    };
    for (const BxBlock *drawing : anchored) {
        if (afterText(drawing))
            continue;
        writeAnchoredRun(xml, *drawing);
    }

    // Those set among its words go back between the words they stood
    // between, the rest after its text.
    QList<BxRun> runs = paragraph.runs;
    QList<QPair<int, const BxBlock *>> amongWords;
    QList<const BxBlock *> atTheEnd;
    const QString text = paragraph.plainText();
    for (const BxBlock *image : anchored) {
        if (!afterText(image))
            continue;
        const int place = brixo::Doc::placeAmongWords(text, image->extras->anchorTextBefore,
                                                      image->extras->anchorTextAfter);
        if (place > 0 && place < text.size())
            amongWords.append({place, image});
        else
            atTheEnd.append(image);
    }
    std::stable_sort(amongWords.begin(), amongWords.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Kept markup that is not written here (another format's) does not
    // keep its run from splitting.
    const auto writtenHere = [this](const QByteArray &kept) {
        return sourceIsDocx && isWritableFragment(kept, idState.rootPrefixes);
    };
    for (auto &[place, image] : amongWords)
        place = splitRunsAt(runs, place, writtenHere);
    // Proofing marks go back between the runs they stood between while the
    // paragraph's words are as read.
    QList<QPair<int, QString>> proofMarks = placedProofMarks(paragraph, kept);
    keptRunProofs = proofMarks.isEmpty() ? QList<QPair<int, int>>() : proofsBeforeKeptRuns(paragraph);
    for (auto &[place, type] : proofMarks)
        place = splitRunsAt(runs, place);
    // Bookmarks end where they ended among the words, those begun in an
    // earlier paragraph among them.
    placeBookmarkPoints(runs);
    QHash<QString, int> bookmarkEndPlaces = bookmarkEnds(paragraph, runs, inBody);
    for (auto it = bookmarkEndPlaces.begin(); it != bookmarkEndPlaces.end(); ++it) {
        if (it.value() != kEndsLater)
            it.value() = splitRunsAt(runs, it.value());
    }
    // Permission marks go back among the words they stood among.
    QList<QPair<int, QByteArray>> permissionMarks = placedPermissionMarks(text, kept);
    QList<QPair<int, int>> laterEnds;
    if (inBody) {
        laterEnds = laterBookmarkEnds(paragraph, text);
        for (auto &[place, id] : laterEnds)
            place = splitRunsAt(runs, place);
        permissionMarks += commentMarks;
        std::stable_sort(permissionMarks.begin(), permissionMarks.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
    }
    for (auto &[place, markup] : permissionMarks)
        place = splitRunsAt(runs, place);
    // Smart tags go back around the words they held.
    QList<BxDocxSmartTag> smartTags = inBody ? placedSmartTags(paragraph) : QList<BxDocxSmartTag>();
    for (BxDocxSmartTag &tag : smartTags) {
        tag.start = splitRunsAt(runs, tag.start);
        tag.end = splitRunsAt(runs, tag.end);
    }
    // Links the file held inside links go back around the words they held.
    QList<BxDocxSmartTag> innerLinks = inBody ? placedLinksInLinks(paragraph) : QList<BxDocxSmartTag>();
    for (BxDocxSmartTag &link : innerLinks) {
        link.start = splitLinkRunsAt(runs, link.start);
        link.end = splitLinkRunsAt(runs, link.end);
    }
    const auto savedLinks = std::exchange(linksInLinks, innerLinks);
    // A paragraph the file wrote with marks and no run gains none for them.
    bool withoutRuns = false;
    if (sourceIsDocx && &xml == bodyXml) {
        readSourceMarks();
        bool identified = false;
        for (const auto &[name, value] : splitKeptAttributes(paragraph.paraFormat->keptAttributes)) {
            if (name == u"w14:paraId") {
                identified = true;
                withoutRuns = sourceParagraphsWithoutRuns.contains(value);
            }
        }
        if (!identified && !sourceBookmarksWithoutRuns.isEmpty()) {
            withoutRuns = !paragraph.runs.isEmpty()
                          && std::all_of(paragraph.runs.cbegin(), paragraph.runs.cend(), [this](const BxRun &run) {
                                 return run.text.isEmpty()
                                        && sourceBookmarksWithoutRuns.contains(run.extras->bookmarkName);
                             });
        }
    }
    const bool savedWithoutRuns = std::exchange(writingParagraphWithoutRuns, withoutRuns);
    // Breaks as the file wrote them, in the main part.
    const auto savedBreaks = std::exchange(
        keptBreaks, &xml == bodyXml ? placedBreaks(paragraph, runs) : QHash<const BxRun *, QHash<int, SourceBreak>>());
    const auto savedPreserved = std::exchange(
        keptPreservedRuns, &xml == bodyXml ? preservedRuns(paragraph, runs) : QSet<const BxRun *>());
    const auto savedPageFields = std::exchange(sourcePageFields, pageFieldsAsRead(paragraph));
    const int savedRunsToSkip = std::exchange(pageFieldRunsToSkip, 0);
    writeParagraphRuns(xml, runs, 0, amongWords, proofMarks, bookmarkEndPlaces, permissionMarks, smartTags, laterEnds);
    pageFieldRunsToSkip = savedRunsToSkip;
    sourcePageFields = savedPageFields;
    keptPreservedRuns = savedPreserved;
    keptBreaks = savedBreaks;
    linksInLinks = savedLinks;
    writingParagraphWithoutRuns = savedWithoutRuns;
    keptRunProofs.clear();
    for (const BxBlock *drawing : std::as_const(atTheEnd))
        writeAnchoredRun(xml, *drawing);

    for (int id : ends) {
        xml.writeEmptyElement(W, QStringLiteral("commentRangeEnd"));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
        xml.writeStartElement(W, QStringLiteral("r"));
        xml.writeEmptyElement(W, QStringLiteral("commentReference"));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
        xml.writeEndElement();
    }
    if (!breakAfter.isEmpty() && sourceIsDocx && writeKeptXml(xml, breakAfter.toUtf8()))
        breakWrittenBefore = breakAfterOwner;
    // Range marks the file held after the paragraph stand after it again.
    QList<QByteArray> after;
    if (sourceIsDocx && &xml == bodyXml && !sourceMarksBetweenBlocks.isEmpty() && !kept.isEmpty()) {
        QList<QByteArray> inside;
        for (const QByteArray &piece : kept.split('\n'))
            (sourceMarksBetweenBlocks.contains(piece) ? after : inside).append(piece);
        kept = inside.join('\n');
    }
    writeKeptXml(xml, kept);
    xml.writeEndElement();
    for (const QByteArray &mark : std::as_const(after))
        writeKeptXml(xml, mark);
    if (inBody) {
        endOpenBookmarks(xml, BookmarkEnds::AfterParagraph);
        // Those begun here count the paragraphs after this one.
        for (OpenBookmark &open : bookmarksEndingLater)
            open.paragraphsSince = std::max(open.paragraphsSince, 0);
    }
    if (&xml == bodyXml)
        --paragraphDepth;
    baseRunFormat = savedBase;
    styleFaces = savedFaces;
}

// Makes `offset` of the text of `runs` fall between two runs, splitting a
// run of plain words there; the offset where it falls, which is the end of
// the run it was inside when that run holds more than words.
int BxDocxWriterPrivate::splitRunsAt(QList<BxRun> &runs, int offset,
                                     const std::function<bool(const QByteArray &)> &written)
{
    int start = 0;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const int length = int(runs.at(r).text.size());
        if (offset <= start || offset >= start + length) {
            start += length;
            continue;
        }
        const BxRun &run = runs.at(r);
        // Kept markup of another format (an HWPX control) is not written
        // here: its run splits as plain words do.
        const auto writtenHere = [&written](const QByteArray &kept) {
            return !kept.isEmpty() && (!written || written(kept));
        };
        if (writtenHere(run.extras->extraXml) || writtenHere(run.extras->fieldRaw) || run.extras->formFieldKind != 0
            || !run.extras->crossRefTarget.isEmpty() || !run.extras->linkUrl.isEmpty())
            return start + length;
        BxRun tail = run;
        tail.text = run.text.mid(offset - start);
        tail.extras.edit([](BxRunExtras &x) {
            x.bookmarkName.clear();
            x.extraXml.clear();
            x.fieldRaw.clear();
        });
        runs[r].text.truncate(offset - start);
        runs.insert(r + 1, tail);
        return offset;
    }
    return offset;
}

// Makes `offset` fall between two runs where it falls inside a link's run
// of plain words, which splitRunsAt leaves whole; the offset where it falls.
int BxDocxWriterPrivate::splitLinkRunsAt(QList<BxRun> &runs, int offset)
{
    int start = 0;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const BxRun &run = runs.at(r);
        const int length = int(run.text.size());
        if (offset <= start || offset >= start + length) {
            start += length;
            continue;
        }
        if (run.extras->linkUrl.isEmpty() || !run.extras->extraXml.isEmpty() || !run.extras->fieldRaw.isEmpty()
            || run.extras->formFieldKind != 0 || !run.extras->crossRefTarget.isEmpty())
            return splitRunsAt(runs, offset);
        BxRun tail = run;
        tail.text = run.text.mid(offset - start);
        tail.extras.ref().bookmarkName.clear();
        runs[r].text.truncate(offset - start);
        runs.insert(r + 1, tail);
        return offset;
    }
    return offset;
}

// A link the file held inside the link being written opens at the run that
// starts where it did, and closes after the run that ends where it did.
void BxDocxWriterPrivate::openLinksInLink(QXmlStreamWriter &xml, const BxRun &run, int at)
{
    // They come in the order of their starts; one whose start was passed
    // inside another run is left out.
    while (!linksInLinks.isEmpty() && (linksInLinks.constFirst().start < at || linksInLinks.constFirst().end <= at))
        linksInLinks.removeFirst();
    if (run.extras->linkUrl.isEmpty() || !openLinksInLinks.isEmpty() || linksInLinks.isEmpty()
        || linksInLinks.constFirst().start != at)
        return;
    const BxDocxSmartTag link = linksInLinks.takeFirst();
    xml.writeStartElement(W, QStringLiteral("hyperlink"));
    for (const auto &[name, value] : link.attributes)
        xml.writeAttribute(W, name, xmlSafeText(value));
    openLinksInLinks.append({link.end, openFieldScope()});
}

void BxDocxWriterPrivate::closeLinksInLink(QXmlStreamWriter &xml, int upTo)
{
    while (!openLinksInLinks.isEmpty() && openLinksInLinks.constLast().first <= upTo) {
        closeFieldScope(xml, openLinksInLinks.takeLast().second);
        xml.writeEndElement();
    }
}

// The runs of a paragraph from `from` on, with the links, fields, notes,
// bookmarks and tracked changes they carry, and the pictures that stand
// between them at the offsets of their text given.
void BxDocxWriterPrivate::writeParagraphRuns(QXmlStreamWriter &xml, const QList<BxRun> &runs, int from,
                                             const QList<QPair<int, const BxBlock *>> &pictures,
                                             const QList<QPair<int, QString>> &proofMarks,
                                             const QHash<QString, int> &bookmarkEnds,
                                             const QList<QPair<int, QByteArray>> &keptMarks,
                                             const QList<BxDocxSmartTag> &smartTags,
                                             const QList<QPair<int, int>> &laterEnds)
{
    // Smart tags open around runs: each opens where a run starts at its
    // start (one whose start falls inside a link or change is left out)
    // and closes before the first run at or past its end. A simple field
    // begun inside one ends inside it.
    qsizetype nextTag = 0;
    QList<QPair<int, int>> openTags; // end, field scope outside it
    const auto closeSmartTags = [&](int upTo) {
        while (!openTags.isEmpty() && openTags.constLast().first <= upTo) {
            closeFieldScope(xml, openTags.takeLast().second);
            xml.writeEndElement();
        }
    };
    const auto openSmartTags = [&](int at) {
        for (; nextTag < smartTags.size() && smartTags.at(nextTag).start <= at; ++nextTag) {
            const BxDocxSmartTag &tag = smartTags.at(nextTag);
            if (tag.start < at || tag.end <= at)
                continue;
            xml.writeStartElement(W, QStringLiteral("smartTag"));
            for (const auto &[name, value] : tag.attributes)
                xml.writeAttribute(W, name, xmlSafeText(value));
            writeKeptXml(xml, tag.properties);
            openTags.append({tag.end, openFieldScope()});
        }
    };
    qsizetype mark = 0;
    qsizetype keptMark = 0;
    // Bookmarks open, with the offset they end at and their id: those begun
    // in earlier paragraphs and those begun here.
    QList<QPair<int, int>> openEnds = laterEnds;
    QSet<QString> pointsWritten = std::exchange(bookmarkPointsBeforeParagraph, {});
    // The bookmark ends due by `upTo`, in the order the source had them;
    // with `before`, only those the source had before its mark of that
    // place in its order.
    const auto writeEnds = [&](int upTo, int before = INT_MAX) {
        QList<QPair<int, int>> ending; // order, id
        for (qsizetype e = 0; e < openEnds.size();) {
            const int order = sourceBookmarkEndOrder.value(openEnds.at(e).second, INT_MAX);
            if (openEnds.at(e).first > upTo || (before != INT_MAX && order >= before)) {
                ++e;
                continue;
            }
            ending.append({order, openEnds.takeAt(e).second});
        }
        std::stable_sort(ending.begin(), ending.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[order, id] : std::as_const(ending)) {
            xml.writeEmptyElement(W, QStringLiteral("bookmarkEnd"));
            xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
        }
    };
    // The marks up to `upTo`, the bookmark ends among them as writeEnds
    // writes them; of the proofing marks at `upTo` itself, no more than
    // `proofsAtPlace` (those the source had before a bookmark set as a
    // point there; the rest, and what follows them, after it).
    const auto writeProofMarks = [&](int upTo, int proofsAtPlace = INT_MAX, int endsBefore = INT_MAX) {
        writeEnds(upTo, endsBefore);
        int atPlace = 0;
        for (qsizetype before = mark - 1; before >= 0 && proofMarks.at(before).first == upTo; --before)
            ++atPlace;
        for (; mark < proofMarks.size() && proofMarks.at(mark).first <= upTo; ++mark) {
            if (proofMarks.at(mark).first == upTo && atPlace++ >= proofsAtPlace)
                return;
            xml.writeEmptyElement(W, QStringLiteral("proofErr"));
            xml.writeAttribute(W, QStringLiteral("type"), xmlSafeText(proofMarks.at(mark).second));
        }
        // Range marks at `upTo` the source had after the bookmark begun
        // there wait for it.
        for (; keptMark < keptMarks.size() && keptMarks.at(keptMark).first <= upTo; ++keptMark) {
            if (endsBefore != INT_MAX && keptMarks.at(keptMark).first == upTo
                && sourceRangeMarkOrder.value(keptMarks.at(keptMark).second, -1) > endsBefore)
                break;
            writeKeptXml(xml, keptMarks.at(keptMark).second);
        }
    };
    static const QRegularExpression noteRe(QStringLiteral("^#(fn|en)-(\\d+)$"));
    // A kept simple field ends in the paragraph it began in.
    const int fieldFloor = openFieldScope();
    // A bookmark between the words of a paragraph stands there alone; in
    // an empty paragraph its run holds the format typed text takes.
    const bool hasText = std::any_of(runs.cbegin(), runs.cend(), [](const BxRun &r) { return !r.text.isEmpty(); });
    const auto holdsOnlyBookmark = [](const BxRun &r) {
        return r.text.isEmpty() && !r.extras->bookmarkName.isEmpty() && r.extras->extraXml.isEmpty()
               && r.extras->fieldRaw.isEmpty();
    };
    // A bookmark on runs in a row (words typed at its start take it on) is
    // one bookmark around them all.
    int openBookmark = -1;
    QString openBookmarkName;
    int offset = 0;
    qsizetype picture = 0;
    // Pictures among the words of a link or a tracked change stand inside it.
    const auto picturesInside = [&](int at) {
        while (picture < pictures.size() && pictures.at(picture).first <= at)
            writeAnchoredRun(xml, *pictures.at(picture++).second);
    };
    int i = from;
    while (i < runs.size()) {
        closeSmartTags(offset);
        while (openBookmark < 0 && picture < pictures.size() && pictures.at(picture).first <= offset)
            writeAnchoredRun(xml, *pictures.at(picture++).second);
        const BxRun &run = runs.at(i);
        const bool opensBookmark = !(openBookmark >= 0 && run.extras->bookmarkName == openBookmarkName)
                                   && !run.extras->bookmarkName.isEmpty()
                                   && !pointsWritten.contains(run.extras->bookmarkName);
        // A bookmark set as a point stands among the proofing marks at its
        // place where it stood.
        const int pointEnd = opensBookmark ? bookmarkEnds.value(run.extras->bookmarkName, -1) : -1;
        int proofsAtPlace = pointEnd >= 0 && pointEnd <= offset
                                ? sourcePointProofMarksBefore.value(run.extras->bookmarkName, INT_MAX)
                                : INT_MAX;
        // So does a run of no words that holds markup kept as read.
        if (run.text.isEmpty() && !run.extras->extraXml.isEmpty()) {
            while (!keptRunProofs.isEmpty() && keptRunProofs.constFirst().first < offset)
                keptRunProofs.removeFirst();
            if (!keptRunProofs.isEmpty() && keptRunProofs.constFirst().first == offset)
                proofsAtPlace = std::min(proofsAtPlace, keptRunProofs.takeFirst().second);
        }
        writeProofMarks(offset, proofsAtPlace,
                        opensBookmark ? sourceBookmarkStartOrder.value(run.extras->bookmarkName, INT_MAX) : INT_MAX);
        openSmartTags(offset);
        int bookmark = -1;
        if (openBookmark >= 0 && run.extras->bookmarkName == openBookmarkName) {
            bookmark = openBookmark;
        } else if (opensBookmark) {
            // One begun before the paragraph is begun already.
            const auto begun = bookmarkStartsBeforeParagraph.constFind(run.extras->bookmarkName);
            if (begun != bookmarkStartsBeforeParagraph.constEnd()) {
                bookmark = begun.value();
                bookmarkStartsBeforeParagraph.erase(begun);
            } else {
                bookmark = bookmarkId(run.extras->bookmarkName);
                xml.writeEmptyElement(W, QStringLiteral("bookmarkStart"));
                xml.writeAttribute(W, QStringLiteral("id"), QString::number(bookmark));
                xml.writeAttribute(W, QStringLiteral("name"), xmlSafeText(run.extras->bookmarkName));
            }
            // A bookmark the file set as a point before words stays a point.
            const int end = bookmarkEnds.value(run.extras->bookmarkName, -1);
            if (end >= 0 && end <= offset) {
                writeEnds(offset, sourceBookmarkEndOrder.value(bookmark, INT_MAX));
                xml.writeEmptyElement(W, QStringLiteral("bookmarkEnd"));
                xml.writeAttribute(W, QStringLiteral("id"), QString::number(bookmark));
                pointsWritten.insert(run.extras->bookmarkName);
                bookmark = -1;
            }
            // The ends the source had after this start, and the range marks.
            writeEnds(offset);
            for (; keptMark < keptMarks.size() && keptMarks.at(keptMark).first <= offset; ++keptMark)
                writeKeptXml(xml, keptMarks.at(keptMark).second);
        }
        int next = i + 1;
        const QRegularExpressionMatch note = noteRe.match(run.extras->linkUrl);
        bool isNote = false;
        if (note.hasMatch()) {
            bool ok = false;
            const int n = note.captured(2).toInt(&ok);
            const bool foot = note.captured(1) == QLatin1String("fn");
            if (ok && (foot ? footnotes.contains(n) : endnotes.contains(n))) {
                isNote = true;
                xml.writeStartElement(W, QStringLiteral("r"));
                writeKeptRunAttributes(xml, run.extras->keptAttributes);
                writeRunProperties(xml, run.charFormat, nullptr, QString(), 0);
                xml.writeEmptyElement(W, foot ? QStringLiteral("footnoteReference") : QStringLiteral("endnoteReference"));
                xml.writeAttribute(W, QStringLiteral("id"), QString::number(writtenNoteId(!foot, n)));
                xml.writeEndElement();
            }
        }
        if (isNote) {
        } else if (run.extras->formFieldKind != 0) {
            const bool checkbox = run.extras->formFieldKind == 2;
            xml.writeStartElement(W, QStringLiteral("r"));
            xml.writeStartElement(W, QStringLiteral("fldChar"));
            xml.writeAttribute(W, QStringLiteral("fldCharType"), QStringLiteral("begin"));
            xml.writeStartElement(W, QStringLiteral("ffData"));
            xml.writeEmptyElement(W, QStringLiteral("name"));
            xml.writeAttribute(W, QStringLiteral("val"), xmlSafeText(run.extras->formFieldName));
            xml.writeEmptyElement(W, QStringLiteral("enabled"));
            if (checkbox) {
                xml.writeStartElement(W, QStringLiteral("checkBox"));
                xml.writeEmptyElement(W, QStringLiteral("sizeAuto"));
                xml.writeEmptyElement(W, QStringLiteral("default"));
                xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("0"));
                xml.writeEmptyElement(W, QStringLiteral("checked"));
                xml.writeAttribute(W, QStringLiteral("val"),
                                   run.text.contains(QChar(0x2611)) ? QStringLiteral("1") : QStringLiteral("0"));
                xml.writeEndElement();
            } else {
                xml.writeEmptyElement(W, QStringLiteral("textInput"));
            }
            xml.writeEndElement();
            xml.writeEndElement();
            xml.writeEndElement();
            xml.writeStartElement(W, QStringLiteral("r"));
            xml.writeStartElement(W, QStringLiteral("instrText"));
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            xml.writeCharacters(checkbox ? QStringLiteral(" FORMCHECKBOX ") : QStringLiteral(" FORMTEXT "));
            xml.writeEndElement();
            xml.writeEndElement();
            if (!checkbox) {
                xml.writeStartElement(W, QStringLiteral("r"));
                xml.writeEmptyElement(W, QStringLiteral("fldChar"));
                xml.writeAttribute(W, QStringLiteral("fldCharType"), QStringLiteral("separate"));
                xml.writeEndElement();
                while (next < runs.size() && runs.at(next).extras->formFieldName == run.extras->formFieldName
                       && runs.at(next).extras->formFieldKind == run.extras->formFieldKind)
                    ++next;
                for (int k = i; k < next; ++k)
                    writeRun(xml, runs.at(k));
            }
            xml.writeStartElement(W, QStringLiteral("r"));
            xml.writeEmptyElement(W, QStringLiteral("fldChar"));
            xml.writeAttribute(W, QStringLiteral("fldCharType"), QStringLiteral("end"));
            xml.writeEndElement();
            if (checkbox) {
                // The box is the field itself; a caption beside it in the run
                // follows as plain text.
                BxRun caption = run;
                caption.text.remove(QChar(0x2610));
                caption.text.remove(QChar(0x2611));
                caption.extras.ref().formFieldKind = 0;
                caption.extras.ref().formFieldName.clear();
                if (!caption.text.isEmpty())
                    writeRun(xml, caption);
            }
        } else if (!run.extras->crossRefTarget.isEmpty() && run.text == QLatin1String("{page}")
                   && writePageFieldAsRead(xml, run)) {
            // A page reference as the file wrote it.
        } else if (!run.extras->crossRefTarget.isEmpty()) {
            // A page placeholder with a target is a page reference.
            const bool pageRef = run.text == QLatin1String("{page}");
            xml.writeStartElement(W, QStringLiteral("fldSimple"));
            xml.writeAttribute(W, QStringLiteral("instr"), pageRef && pageReferenceKept(run)
                                                               ? xmlSafeText(run.extras->fieldInstruction)
                                                               : QStringLiteral(" %1 %2 \\h ")
                                                                     .arg(pageRef ? QStringLiteral("PAGEREF") : QStringLiteral("REF"),
                                                                          xmlSafeText(run.extras->crossRefTarget)));
            if (pageRef) {
                // The page is the reading program's to find: the result keeps
                // only the format.
                BxRun result = run;
                result.text.clear();
                writeRun(xml, result, false);
            } else {
                while (next < runs.size() && runs.at(next).extras->crossRefTarget == run.extras->crossRefTarget)
                    ++next;
                for (int k = i; k < next; ++k)
                    writeRun(xml, runs.at(k), false);
            }
            xml.writeEndElement();
        } else if (!run.extras->linkUrl.isEmpty()) {
            startLink(xml, run);
            while (next < runs.size() && sameLink(runs.at(next), run))
                ++next;
            const int linkFloor = openFieldScope();
            const QScopedValueRollback<bool> inLink(writingLink, true);
            writeTrackedRuns(xml, runs, i, next, picturesInside, offset);
            closeFieldScope(xml, linkFloor);
            xml.writeEndElement();
        } else if (run.extras->changeType == 1 || run.extras->changeType == 2) {
            while (next < runs.size() && sameChange(runs.at(next), run) && !opensStructure(runs.at(next)))
                ++next;
            writeTrackedRuns(xml, runs, i, next, picturesInside, offset);
        } else if (!holdsOnlyBookmark(run) || (!hasText && !writingParagraphWithoutRuns)) {
            writeRun(xml, run);
        }
        openBookmark = -1;
        if (bookmark >= 0 && next < runs.size() && runs.at(next).extras->bookmarkName == run.extras->bookmarkName) {
            openBookmark = bookmark;
            openBookmarkName = run.extras->bookmarkName;
        }
        for (int k = i; k < next; ++k)
            offset += int(runs.at(k).text.size());
        if (bookmark >= 0 && openBookmark < 0) {
            const int end = bookmarkEnds.value(run.extras->bookmarkName, -1);
            if (end == kEndsLater) {
                const SpanEnd source = sourceBookmarkSpanEnds.value(run.extras->bookmarkName);
                bookmarksEndingLater.append({run.extras->bookmarkName, bookmark, -1,
                                             source.afterParagraph && source.paragraphsLater == 0});
            } else if (end > offset) {
                openEnds.append({end, bookmark});
            } else {
                // After the ends due here that the source had before it.
                writeEnds(offset, sourceBookmarkEndOrder.value(bookmark, INT_MAX));
                xml.writeEmptyElement(W, QStringLiteral("bookmarkEnd"));
                xml.writeAttribute(W, QStringLiteral("id"), QString::number(bookmark));
            }
        }
        i = next;
    }
    closeSmartTags(INT_MAX);
    while (picture < pictures.size())
        writeAnchoredRun(xml, *pictures.at(picture++).second);
    writeProofMarks(INT_MAX);
    closeFieldScope(xml, fieldFloor);
}

void BxDocxWriterPrivate::writePictureParagraph(QXmlStreamWriter &xml, const QList<const BxBlock *> &members,
                                                const std::function<void(const BxParagraph &)> &writeTextBoxParagraph)
{
    xml.writeStartElement(W, QStringLiteral("p"));
    const auto picture = std::find_if(members.cbegin(), members.cend(), [](const BxBlock *member) {
        return bool(member->extras->anchorParaFormat);
    });
    // The paragraph keeps its format and its mark's character format.
    if (picture != members.cend()) {
        const brixo::Doc::BxBlockExtras &extras = (*picture)->extras.value();
        writeKeptParagraphAttributes(xml, *extras.anchorParaFormat);
        // The paragraph's properties as read while its format and mark are
        // as read; its style is in them.
        const BxCharFormat *mark = extras.anchorMarkFormat ? &*extras.anchorMarkFormat : nullptr;
        if (!writeKeptParagraphProperties(xml, *extras.anchorParaFormat, QString(), mark)) {
            // The mark's properties are read over no base: they are written so.
            const BxCharFormat *savedBase = std::exchange(baseRunFormat, nullptr);
            writeParagraphProperties(xml, *extras.anchorParaFormat, QString(),
                                     sourceIsDocx ? &defaultParaFormat : nullptr, mark);
            baseRunFormat = savedBase;
        }
    }
    for (const BxBlock *member : members) {
        const bool linked = startDrawingLink(xml, *member);
        const bool changed = startDrawingChange(xml, *member);
        const auto *shape = member->type() == BxBlockType::Shape ? static_cast<const BxShape *>(member) : nullptr;
        if (!shape)
            writePictureRun(xml, *static_cast<const BxImage *>(member));
        else if (!keptShapeHolds(*shape) && keepsKindOnlyAsWordShape(*shape))
            writeWordShapeRun(xml, *shape, writeTextBoxParagraph);
        else
            writeShapeRun(xml, *shape, writeTextBoxParagraph);
        if (changed)
            xml.writeEndElement();
        if (linked)
            xml.writeEndElement();
    }
    xml.writeEndElement();
}

// A drawing inserted or deleted with changes tracked stands in a w:ins or
// w:del of its own, as a run of words does: opens it, false for a drawing
// without such a change.
bool BxDocxWriterPrivate::startDrawingChange(QXmlStreamWriter &xml, const BxBlock &drawing)
{
    const int change = drawing.extras->changeType;
    if (change != 1 && change != 2)
        return false;
    if (openChangeRun && openChangeRun->extras->changeType == change
        && openChangeRun->extras->changeAuthor == drawing.extras->changeAuthor
        && openChangeRun->extras->changeDate == drawing.extras->changeDate)
        return false;
    xml.writeStartElement(W, change == 1 ? QStringLiteral("ins") : QStringLiteral("del"));
    xml.writeAttribute(W, QStringLiteral("id"),
                       QString::number(changeId(change == 1 ? QLatin1StringView("ins") : QLatin1StringView("del"),
                                                drawing.extras->changeAuthor, drawing.extras->changeDate)));
    if (!drawing.extras->changeAuthor.isEmpty())
        xml.writeAttribute(W, QStringLiteral("author"), xmlSafeText(drawing.extras->changeAuthor));
    writeChangeDate(xml, drawing.extras->changeDate);
    return true;
}

void BxDocxWriterPrivate::startLink(QXmlStreamWriter &xml, const BxRun &run)
{
    xml.writeStartElement(W, QStringLiteral("hyperlink"));
    QString linkId;
    const bool toBookmark = run.extras->linkTargetType == 4 && !run.extras->linkBookmarkName.isEmpty();
    if (toBookmark)
        xml.writeAttribute(W, QStringLiteral("anchor"), xmlSafeText(run.extras->linkBookmarkName));
    else
        linkId = writeLinkTarget(xml, run.extras->linkUrl);
    if (!run.extras->linkTooltip.isEmpty())
        xml.writeAttribute(W, QStringLiteral("tooltip"), xmlSafeText(run.extras->linkTooltip));
    if (!run.extras->linkTarget.isEmpty())
        xml.writeAttribute(W, QStringLiteral("tgtFrame"), xmlSafeText(run.extras->linkTarget));
    writeLinkHistory(xml, toBookmark ? QLatin1Char('#') + run.extras->linkBookmarkName : run.extras->linkUrl, linkId);
}

bool BxDocxWriterPrivate::startDrawingLink(QXmlStreamWriter &xml, const BxBlock &drawing)
{
    const QList<BxRun> &link = drawing.extras->anchorLink;
    if (link.isEmpty() || link.constFirst().extras->linkUrl.isEmpty() || writingLink)
        return false;
    startLink(xml, link.constFirst());
    return true;
}

void BxDocxWriterPrivate::writeAnchoredRun(QXmlStreamWriter &xml, const BxBlock &drawing)
{
    const bool linked = startDrawingLink(xml, drawing);
    const bool changed = startDrawingChange(xml, drawing);
    writeDrawingRun(xml, drawing);
    if (changed)
        xml.writeEndElement();
    if (linked)
        xml.writeEndElement();
}

void BxDocxWriterPrivate::writeDrawingRun(QXmlStreamWriter &xml, const BxBlock &drawing)
{
    // The members of a group go as one drawing, where the first of them stands.
    if (const QList<const BxBlock *> *group = wordGroupOf(drawing)) {
        if (!wordGroupsWritten.contains(group->constFirst())) {
            wordGroupsWritten.insert(group->constFirst());
            writeGroupRun(xml, *group, [&](const BxParagraph &paragraph) { writeParagraph(xml, paragraph, -1, -1); });
        }
        return;
    }
    if (drawing.type() == BxBlockType::Image) {
        writePictureRun(xml, static_cast<const BxImage &>(drawing));
        return;
    }
    if (drawing.type() == BxBlockType::Connector) {
        writeConnectorRun(xml, static_cast<const BxConnector &>(drawing));
        return;
    }
    if (drawing.type() != BxBlockType::Shape)
        return;
    const auto &shape = static_cast<const BxShape &>(drawing);
    // The empty runs that stood before it, before the paragraph's words.
    for (const BxRun &run : shape.extras->anchorRunsBefore)
        writeRun(xml, run, false);
    const auto writeTextBoxParagraph = [&](const BxParagraph &paragraph) { writeParagraph(xml, paragraph, -1, -1); };
    if (!keptShapeHolds(shape) && drawsAsWordShape(shape)) {
        writeWordShapeRun(xml, shape, writeTextBoxParagraph);
        return;
    }
    writeShapeRun(xml, shape, writeTextBoxParagraph);
}

void BxDocxWriterPrivate::writePictureRun(QXmlStreamWriter &xml, const BxImage &image)
{
    // A bookmark begun before the picture stands before it, and ends after it.
    QList<int> bookmarks;
    for (const BxRun &before : image.extras->anchorRunsBefore) {
        if (before.extras->bookmarkName.isEmpty())
            continue;
        bookmarks << bookmarkId(before.extras->bookmarkName);
        xml.writeEmptyElement(W, QStringLiteral("bookmarkStart"));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(bookmarks.constLast()));
        xml.writeAttribute(W, QStringLiteral("name"), xmlSafeText(before.extras->bookmarkName));
    }
    xml.writeStartElement(W, QStringLiteral("r"));
    writeKeptRunAttributes(xml, image.extras->anchorRunAttributes);
    // The properties of the run the picture stood in, as read.
    if (image.extras->anchorLeadFormat)
        writeKeptRunProperties(xml, image.extras->anchorLeadFormat->keptProperties, nullptr);
    writeDrawing(xml, image, addImageMedia(image));
    xml.writeEndElement();
    for (int id : std::as_const(bookmarks)) {
        xml.writeEmptyElement(W, QStringLiteral("bookmarkEnd"));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
    }
    // A bookmark begun after the picture, with no words after it.
    for (const BxRun &after : image.extras->anchorRunsAfter) {
        if (after.extras->bookmarkName.isEmpty())
            continue;
        const int id = bookmarkId(after.extras->bookmarkName);
        xml.writeEmptyElement(W, QStringLiteral("bookmarkStart"));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
        xml.writeAttribute(W, QStringLiteral("name"), xmlSafeText(after.extras->bookmarkName));
        xml.writeEmptyElement(W, QStringLiteral("bookmarkEnd"));
        xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
    }
}

} // namespace brixo::Docx
