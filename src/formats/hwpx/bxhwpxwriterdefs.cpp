// Numbered definitions of the head part (character and paragraph properties,
// border fills, styles, fonts), their collection over the whole document
// before the head part is written, and the rewriting of kept XML fragments
// so that their ids name definitions of the new package.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxrawxml.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

QString fixed2(double v)
{
    return QString::number(v, 'f', 2);
}


// The key of a character property is the text of what the head part writes
// for it, so that formats written alike share one definition, and a format
// read back from our own output keys like the one it was written from.
QString charPrKey(const BxCharFormat &f)
{
    const QString defaultFace = QStringLiteral("함초롬바탕");
    const QString mainFace = f.fontFamily.isEmpty() ? f.latinFontFamily : f.fontFamily;
    const QString latinFace = f.latinFontFamily.isEmpty() ? f.fontFamily : f.latinFontFamily;
    const QStringList scriptFaces = fontSlotFaces(f);
    QString key;
    key.reserve(128);
    key += mainFace.isEmpty() ? defaultFace : mainFace;
    key += u'|';
    key += latinFace.isEmpty() ? defaultFace : latinFace;
    key += u'|';
    key += scriptFaces.join(u'/');
    key += u'|';
    key += f.fontSize > 0 ? QString::number(hwpUnit(f.fontSize)) : QStringLiteral("d");
    key += f.bold ? QStringLiteral("|B") : QStringLiteral("|");
    key += f.italic ? QStringLiteral("|I") : QStringLiteral("|");
    key += u'|';
    key += f.color.isValid() ? colorText(f.color) : QStringLiteral("#000000");
    key += f.strikethrough ? QStringLiteral("|S|") : QStringLiteral("||");
    key += QString::number(f.underline);
    if (f.underline != 0)
        key += colorText(f.underlineColor);
    key += QStringLiteral("|va") + QString::number(f.verticalAlign == 1 || f.verticalAlign == 2 ? f.verticalAlign : 0);
    key += QStringLiteral("|bg") + colorText(f.bgColor);
    key += QStringLiteral("|ls") + QString::number(roundHalfAway(std::clamp(f.letterSpacing, -50.0, 50.0)));
    key += QStringLiteral("|cw") + QString::number(f.charWidth > 0 ? qRound(f.charWidth) : 100);
    key += QStringLiteral("|cb");
    if (f.charBorder)
        key += f.charBorderColor.isValid() ? colorText(f.charBorderColor) : QStringLiteral("1");
    key += f.allCaps ? QStringLiteral("|AC") : f.smallCaps ? QStringLiteral("|SC") : QStringLiteral("|");
    key += QStringLiteral("|bo") + QString::number(f.baselineOffset == 0 ? 0 : roundHalfAway(f.baselineOffset * 100));
    key += QStringLiteral("|sh");
    if (f.shadow.color.isValid()) {
        const double size = f.fontSize > 0 ? f.fontSize : 10.0;
        key += colorText(f.shadow.color) + u',' + QString::number(roundHalfAway(f.shadow.offsetX * 100 / size))
               + u',' + QString::number(roundHalfAway(f.shadow.offsetY * 100 / size));
    }
    return key;
}

QString borderLineKey(const BxBorderLine &line)
{
    return QStringLiteral("%1:%2:%3")
        .arg(line.style)
        .arg(QString::number(line.width, 'f', 3),
             line.color.isValid() ? colorText(line.color) : QStringLiteral("-"));
}

QString tabListKey(const QList<BxTabStop> &stops)
{
    QStringList pieces;
    for (const BxTabStop &stop : stops) {
        QString leader;
        if (!stop.leader.isNull())
            leader += stop.leader;
        leader += stop.hwpxLeader;
        pieces.append(QStringLiteral("%1:%2:%3").arg(fixed2(stop.position)).arg(stop.alignment).arg(leader));
    }
    return pieces.join(u',');
}

QString paragraphBorderKey(const BxParaFormat &f)
{
    if (!f.borderTop.isPresent() && !f.borderBottom.isPresent() && !f.borderLeft.isPresent()
        && !f.borderRight.isPresent())
        return {};
    QString key = QStringLiteral("|bd");
    for (const BxBorderLine *line : {&f.borderTop, &f.borderBottom, &f.borderLeft, &f.borderRight}) {
        key += QStringLiteral("%1/%2/%3,").arg(line->style).arg(gText(line->width),
                                                                 line->color.isValid()
                                                                     ? colorText(line->color)
                                                                     : QStringLiteral("#000000"));
    }
    key += QStringLiteral("%1/%2/%3/%4")
               .arg(gText(f.borderGapTop), gText(f.borderGapBottom), gText(f.borderGapLeft),
                    gText(f.borderGapRight));
    return key;
}

QString paraPrKey(const BxParaFormat &f)
{
    // Single, one-and-a-half and double spacing are written as the equal
    // percentage, so they key like that multiple of the line.
    int mode = f.lineSpacingMode;
    double value = f.lineSpacingValue;
    if (mode < 0 || mode > 5 || mode <= 2) {
        value = mode == 1 ? 1.5 : mode == 2 ? 2.0 : 1.0;
        mode = 4;
    }
    QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|ol%9")
                      .arg(QString::number(f.alignment), gText(f.leftIndent), gText(f.rightIndent),
                           gText(f.firstLineIndent), gText(f.spaceBefore), gText(f.spaceAfter),
                           gText(value), QString::number(mode), QString::number(f.outlineLevel));
    key += QStringLiteral("|bt%1|nt%2|nl%3|kwn%4|klt%5|pbb%6|bi%7|dc%8.%9")
               .arg(QString::number(f.bulletType), QString::number(f.numberingType),
                    QString::number(f.numberingLevel), QString::number(f.keepWithNext),
                    QString::number(f.keepLinesTogether), QString::number(f.pageBreakBefore),
                    f.bulletImageData.isEmpty()
                        ? QStringLiteral("0")
                        : QString::number(qHash(f.bulletImageData, size_t(0))),
                    QString::number(f.dropCap), QString::number(f.dropCapLines));
    key += QStringLiteral("|cb%1%2").arg(f.bulletChecked ? 1 : 0).arg(f.bulletCheckedChar);
    key += QStringLiteral("|cc") + QString::number(f.bulletCustomChar.size()) + u':'
           + f.bulletCustomChar;
    key += QStringLiteral("|ps") + f.paraShapeRaw;
    key += QStringLiteral("|ld") + f.listDefRaw;
    key += QStringLiteral("|on%1").arg(f.outlineNumbered ? 1 : 0);
    key += QStringLiteral("|li") + QString::number(f.listId.size()) + u':' + f.listId;
    key += QStringLiteral("|lt") + f.listLevelText;
    key += QStringLiteral("|as%1%2|ns%3|sh%4|tb%5")
               .arg(QString::number(f.autoSpaceEAsianEng), QString::number(f.autoSpaceEAsianNum),
                    QString::number(f.numberingStart), f.shadingColor, tabListKey(f.tabStops));
    key += QStringLiteral("|ww%1").arg(f.wordWrap);
    key += paragraphBorderKey(f);
    return key;
}

bool hasBox(const BxParaFormat &f)
{
    return !f.shadingColor.isEmpty() || f.borderTop.isPresent() || f.borderBottom.isPresent()
           || f.borderLeft.isPresent() || f.borderRight.isPresent();
}

} // namespace

// The box of a paragraph as a border description.
BxTableCell paragraphBorderSpec(const BxParaFormat &format)
{
    BxTableCell cell;
    if (!format.shadingColor.isEmpty())
        cell.bgColor = QColor(format.shadingColor);
    cell.borderTop = format.borderTop;
    cell.borderBottom = format.borderBottom;
    cell.borderLeft = format.borderLeft;
    cell.borderRight = format.borderRight;
    return cell;
}

bool paragraphHasBox(const BxParaFormat &format)
{
    return hasBox(format);
}

QString tabStopsKey(const QList<BxTabStop> &stops)
{
    return tabListKey(stops);
}

QString definitionKey(const BxCharFormat &format)
{
    return charPrKey(format);
}

QString definitionKey(const BxParaFormat &format)
{
    return paraPrKey(format);
}

QString borderFillKey(const BxTableCell &spec)
{
    if (!spec.borderTop.isPresent() && !spec.borderBottom.isPresent()
        && !spec.borderLeft.isPresent() && !spec.borderRight.isPresent()
        && !spec.bgColor.isValid() && spec.extras->fillRaw.isEmpty() && spec.extras->diagonalRaw.isEmpty())
        return QString();
    QString fill;
    if (spec.bgColor.isValid())
        fill = colorText(spec.bgColor);
    else if (spec.extras->fillRaw.isEmpty())
        fill = QStringLiteral("none");
    else
        fill = QString::fromUtf8(spec.extras->fillRaw);
    return borderLineKey(spec.borderTop) + u'|' + borderLineKey(spec.borderBottom)
           + u'|' + borderLineKey(spec.borderLeft) + u'|'
           + borderLineKey(spec.borderRight) + u'|' + fill + u'|'
           + QString::fromUtf8(spec.extras->diagonalRaw);
}

BxTableCell tableBorderSpec(const BxTable &table)
{
    BxTableCell cell;
    cell.borderTop = table.properties.borderTop;
    cell.borderBottom = table.properties.borderBottom;
    cell.borderLeft = table.properties.borderLeft;
    cell.borderRight = table.properties.borderRight;
    return cell;
}

BxParaFormat anchorParagraphFormat(const BxBlock &block)
{
    BxParaFormat format = block.extras->anchorParaFormat.value_or(BxParaFormat());
    if (block.type() == BxBlockType::Table && block.extras->anchorGroup == 0) {
        const auto &table = static_cast<const BxTable &>(block);
        format.spaceBefore = table.properties.spaceBefore;
        format.spaceAfter = table.properties.spaceAfter;
        if (table.properties.treatAsChar) {
            const int t = table.properties.alignment;
            if (t == 1 || t == 2 || format.alignment == 1 || format.alignment == 2)
                format.alignment = t;
        }
    }
    return format;
}

BxCharFormat BxHwpxWriterPrivate::withUnnamedFace(const BxCharFormat &format) const
{
    if (unnamedFace.isEmpty() || !format.fontFamily.isEmpty() || !format.latinFontFamily.isEmpty())
        return format;
    BxCharFormat named = format;
    named.fontFamily = unnamedFace;
    return named;
}

int BxHwpxWriterPrivate::internCharPr(const BxCharFormat &given)
{
    const BxCharFormat format = withUnnamedFace(given);
    const QString key = charPrKey(format);
    const auto found = charPrIds.constFind(key);
    if (found != charPrIds.constEnd()) {
        // Of the source's definitions that say the same, a run of a
        // paragraph read from the source names the one the paragraph named.
        if (!currentSourceCharPrs.isEmpty() && !currentSourceCharPrs.contains(*found)) {
            for (const int id : std::as_const(currentSourceCharPrs)) {
                if (sourceCharPrKeys.value(id) == key)
                    return id;
            }
        }
        return *found;
    }
    const int id = firstNewId[CharPrKind] + int(charPrs.size());
    charPrIds.insert(key, id);
    charPrs.append(format);
    return id;
}

static QString trackChangeKey(const BxRun &run, int charShapeId)
{
    return QString::number(run.extras->changeType) + QLatin1Char('|') + run.extras->changeAuthor + QLatin1Char('|')
           + (run.extras->changeDate.isValid() ? hwpxDateText(run.extras->changeDate) : QString()) + QLatin1Char('|')
           + QString::number(charShapeId);
}

// The tracked changes of the source head keep their ids, their authors and
// what they say; the first of them that a run's change matches is the one
// its marks name.
void BxHwpxWriterPrivate::seedSourceTrackChanges()
{
    trackChangeIds.clear();
    trackChanges.clear();
    trackChangeAuthors.clear();
    trackChangeAuthorIds.clear();
    trackMarkCounter = 0;
    trackMarkIdsUsed.clear();
    for (auto it = sourceTrackAuthors.cbegin(); it != sourceTrackAuthors.cend(); ++it) {
        trackChangeAuthors.append(it.value());
        trackChangeAuthorIds.append(it.key());
    }
    for (const SourceTrackChange &change : std::as_const(sourceTrackChanges)) {
        const TrackChangeDefinition &definition = change.definition;
        if (definition.type < 1 || definition.type > 3)
            continue;
        trackChanges.append(definition);
        BxRun run;
        run.extras.ref().changeType = definition.type;
        run.extras.ref().changeAuthor = change.author;
        run.extras.ref().changeDate = definition.date;
        const QString key = trackChangeKey(run, definition.type == 3 ? definition.charShapeId : -1);
        if (!trackChangeIds.contains(key))
            trackChangeIds.insert(key, definition.id);
    }
}

int BxHwpxWriterPrivate::nextTrackChangeId() const
{
    int last = 0;
    for (const TrackChangeDefinition &change : trackChanges)
        last = std::max(last, change.id);
    return last + 1;
}

int BxHwpxWriterPrivate::internTrackChange(const BxRun &run)
{
    if (run.extras->changeType < 1 || run.extras->changeType > 3)
        return -1;
    const int charShapeId = run.extras->changeType == 3 && run.extras->previousCharFormat
                                ? internCharPr(*run.extras->previousCharFormat)
                                : -1;
    const QString key = trackChangeKey(run, charShapeId);
    const auto found = trackChangeIds.constFind(key);
    if (found != trackChangeIds.constEnd())
        return *found;
    qsizetype author = trackChangeAuthors.indexOf(run.extras->changeAuthor);
    if (author < 0) {
        author = trackChangeAuthors.size();
        const int lastAuthorId = trackChangeAuthorIds.isEmpty()
                                     ? 0
                                     : *std::max_element(trackChangeAuthorIds.cbegin(), trackChangeAuthorIds.cend());
        trackChangeAuthors.append(run.extras->changeAuthor);
        trackChangeAuthorIds.append(lastAuthorId + 1);
    }
    const int id = nextTrackChangeId();
    trackChanges.append({run.extras->changeType, trackChangeAuthorIds.at(author), run.extras->changeDate,
                         charShapeId, id});
    trackChangeIds.insert(key, id);
    return id;
}

BxRun BxHwpxWriterPrivate::objectChange(const BxBlock &object)
{
    BxRun run;
    if (object.extras->changeType != 0) {
        BxRunExtras &x = run.extras.ref();
        x.changeType = object.extras->changeType;
        x.changeAuthor = object.extras->changeAuthor;
        x.changeDate = object.extras->changeDate;
    }
    return run;
}

int BxHwpxWriterPrivate::trackChangeId(const BxRun &run) const
{
    const int charShapeId = run.extras->changeType == 3 && run.extras->previousCharFormat
                                ? charPrIds.value(charPrKey(withUnnamedFace(*run.extras->previousCharFormat)), -1)
                                : -1;
    return trackChangeIds.value(trackChangeKey(run, charShapeId), -1);
}

int BxHwpxWriterPrivate::internParaPr(const BxParaFormat &format)
{
    const QString key = paraPrKey(format);
    const auto found = paraPrIds.constFind(key);
    if (found != paraPrIds.constEnd())
        return *found;
    const int id = firstNewId[ParaPrKind] + int(paraPrs.size());
    paraPrIds.insert(key, id);
    paraPrs.append(format);
    return id;
}

int BxHwpxWriterPrivate::internBorderFill(const BxTableCell &spec)
{
    const QString key = borderFillKey(spec);
    if (key.isEmpty())
        return emptyBorderFillId;
    const auto found = borderFillIds.constFind(key);
    if (found != borderFillIds.constEnd())
        return *found;
    BxBorderFillDefinition def;
    def.top = spec.borderTop;
    def.bottom = spec.borderBottom;
    def.left = spec.borderLeft;
    def.right = spec.borderRight;
    def.fillColor = spec.bgColor;
    if (!spec.bgColor.isValid() && isWritableFragment(spec.extras->fillRaw, {u"hh", u"hc", u"hp"}))
        def.fillXml = spec.extras->fillRaw;
    if (isWritableFragment(spec.extras->diagonalRaw, {u"hh", u"hc", u"hp"}))
        def.diagonalXml = spec.extras->diagonalRaw;
    const int id = firstNewId[BorderFillKind] + int(borderFills.size());
    borderFills.append(def);
    borderFillIds.insert(key, id);
    return id;
}

int BxHwpxWriterPrivate::internCellZoneFill(const QByteArray &fill, const QByteArray &image,
                                            const QString &mime)
{
    static const QRegularExpression itemPattern(QStringLiteral("binaryItemIDRef=\"[^\"]*\""));
    const QString key = QStringLiteral("zone:")
                        + QString::fromLatin1(
                            QCryptographicHash::hash(fill + image, QCryptographicHash::Sha1).toHex());
    const auto found = borderFillIds.constFind(key);
    if (found != borderFillIds.constEnd())
        return *found;
    QString text = isWritableFragment(fill, {u"hh", u"hc", u"hp"}) ? QString::fromUtf8(fill) : QString();
    if (!text.startsWith(u"<hh:"))
        text = QStringLiteral("<hh:borderFill id=\"0\"/>");
    if (!image.isEmpty()) {
        const QString id = addBinaryItem(image, mime);
        if (!id.isEmpty())
            text.replace(itemPattern, QStringLiteral("binaryItemIDRef=\"%1\"").arg(id));
    }
    BxBorderFillDefinition def;
    def.elementXml = text.toUtf8();
    const int id = firstNewId[BorderFillKind] + int(borderFills.size());
    borderFills.append(def);
    borderFillIds.insert(key, id);
    return id;
}

int BxHwpxWriterPrivate::internStyleName(const QString &name)
{
    if (name.isEmpty())
        return 0;
    const auto found = styleIds.constFind(name);
    if (found != styleIds.constEnd())
        return *found;
    const int id = firstNewId[StyleKind] + int(styleNames.size());
    styleNames.append(name);
    styleIds.insert(name, id);
    return id;
}

// The style a paragraph is written with. The reader names a paragraph of an
// outline level "Heading N" whatever style of the file it stood in (개요 N,
// say): a paragraph read from the source goes back to the style it named
// there while that style's own format is of the same outline level.
int BxHwpxWriterPrivate::paragraphStyleId(const BxParagraph &paragraph)
{
    const int level = paragraph.paraFormat->outlineLevel;
    if (level >= 1 && paragraph.styleName == QStringLiteral("Heading %1").arg(level)
        && !documentStyleNames.contains(paragraph.styleName)) {
        qsizetype index = 0;
        if (const SourceParagraphRefs *source = nextSourceParagraph(paragraph.format().lines.paragraphIdRaw, &index)) {
            const int style = source->styles.value(index, -1);
            const auto refs = sourceStyleRefs.constFind(style);
            const auto format = refs == sourceStyleRefs.constEnd() ? sourceParaPrs.constEnd()
                                                                   : sourceParaPrs.constFind(refs->first);
            if (format != sourceParaPrs.constEnd() && format->outlineLevel == level)
                return style;
        }
    }
    return styleIdOf(paragraph.styleName, level);
}

// The style of the paragraph an object was read alone in, which the object
// keeps with that paragraph's format; 0 for an object without one.
int BxHwpxWriterPrivate::objectParagraphStyleId(const BxBlock &block)
{
    if (!block.extras->anchorParaFormat)
        return 0;
    return styleIdOf(block.styleName, block.extras->anchorParaFormat->outlineLevel);
}

// The style id of a paragraph's style name. A "Heading N" name that no
// style of the document defines comes from the paragraph's outline level,
// which restores it on reading: it needs no style entry of its own.
int BxHwpxWriterPrivate::styleIdOf(const QString &name, int outlineLevel)
{
    if (name.startsWith(u"Heading ") && !documentStyleNames.contains(name)
        && name == QStringLiteral("Heading %1").arg(outlineLevel))
        return 0;
    return internStyleName(name);
}

int BxHwpxWriterPrivate::registerFont(const QString &face)
{
    if (face.isEmpty())
        return 0;
    const auto found = fontFaceIds.constFind(face);
    if (found != fontFaceIds.constEnd())
        return *found;
    const int id = int(fontFaceNames.size());
    fontFaceNames.append(face);
    fontFaceIds.insert(face, id);
    return id;
}

QString BxHwpxWriterPrivate::rewriteCharPrRefs(const QString &fragment)
{
    static const QRegularExpression pattern(
        QStringLiteral("charPrIDRef=\"\\d+\" bxCharPr=\"([^\"]*)\""));
    if (!fragment.contains(u"bxCharPr"))
        return fragment;
    QString out;
    out.reserve(fragment.size());
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(fragment);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(fragment).mid(last, m.capturedStart() - last);
        const QByteArray json = QByteArray::fromBase64(m.captured(1).toLatin1());
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        const BxCharFormat format = BxCharFormat::fromJson(doc.isObject() ? doc.object()
                                                                           : QJsonObject());
        out += QStringLiteral("charPrIDRef=\"%1\"").arg(internCharPr(format));
        last = m.capturedEnd();
    }
    out += QStringView(fragment).mid(last);
    return out;
}

// The id in this package of the source's binary item `sourceId`, storing its
// bytes as a new item on first use; empty when the source has no such item.
// One map for every reference kind (pictures, video files and posters, OLE
// data) and for every place that names one.
QString BxHwpxWriterPrivate::mapSourceBinaryItem(const QString &sourceId)
{
    // A file outside the package keeps its id and its manifest entry.
    if (sourceExternalItems.contains(sourceId)) {
        if (!usedExternalItems.contains(sourceId))
            usedExternalItems.append(sourceId);
        return sourceId;
    }
    const auto known = sourceBinaryIdMap.constFind(sourceId);
    if (known != sourceBinaryIdMap.constEnd()) {
        ++pictureCounter;
        return *known;
    }
    const QString href = sourceBinaryHrefs.value(sourceId);
    const QByteArray bytes = href.isEmpty() ? QByteArray() : document->originalPart(href, BxFileFormat::Hwpx);
    if (bytes.isEmpty())
        return QString();
    const QString mapped = addBinaryItem(bytes, mediaTypeForPath(href), QFileInfo(href).suffix().toLower());
    if (!mapped.isEmpty()) {
        sourceBinaryIdMap.insert(sourceId, mapped);
        const QString type = sourceBinaryTypes.value(sourceId);
        if (!type.isEmpty() && !binaryItemTypes.contains(mapped))
            binaryItemTypes.insert(mapped, type);
    }
    return mapped;
}

// Paragraph property, style and border fill references of kept source
// markup name definitions of the source's head part, which this package
// numbers afresh: each one named is interned here during collection, so
// that the head part defines it and mapKeptReferences can point at it.
void BxHwpxWriterPrivate::internKeptDefinitions(const QString &fragment)
{
    static const QRegularExpression refPattern(
        QStringLiteral("\\b(paraPrIDRef|styleIDRef|borderFillIDRef)=\"(\\d+)\""));
    if (!fragment.contains(u"IDRef=\""))
        return;
    QRegularExpressionMatchIterator it = refPattern.globalMatch(fragment);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QStringView name = m.capturedView(1);
        bool ok = false;
        const int value = m.capturedView(2).toInt(&ok);
        if (!ok)
            continue;
        if (name == u"paraPrIDRef") {
            const auto format = sourceParaPrs.constFind(value);
            if (format == sourceParaPrs.constEnd() || sourceParaPrIds.contains(value))
                continue;
            sourceParaPrIds.insert(value, internParaPr(*format));
            if (hasBox(*format))
                internBorderFill(paragraphBorderSpec(*format));
        } else if (name == u"styleIDRef") {
            const auto style = sourceStyleNames.constFind(value);
            if (style == sourceStyleNames.constEnd() || sourceStyleIds.contains(value))
                continue;
            sourceStyleIds.insert(value, internStyleName(*style));
        } else {
            const auto fill = sourceBorderFillXml.constFind(value);
            if (fill == sourceBorderFillXml.constEnd() || sourceBorderFillIds.contains(value))
                continue;
            // The fill may name a picture of the source: it becomes an item
            // of this package first.
            const QByteArray element = mapKeptReferences(QString::fromUtf8(*fill), true).toUtf8();
            sourceBorderFillIds.insert(value, internCellZoneFill(element, QByteArray(), QString()));
        }
    }
}

// The references of kept source markup, pointed at this package: binary
// items through the one map above; paragraph property, style and border
// fill ids through the maps internKeptDefinitions filled, falling back to
// the default definitions for an id the source's head part does not define
// (character references carry their format and are interned before); a
// character reference beyond this package's list falls back to the default
// as well.
QString BxHwpxWriterPrivate::mapKeptReferences(const QString &source, bool mapBinaryItems, bool mapDefinitions)
{
    static const QRegularExpression itemPattern(
        QStringLiteral("\\b(binaryItemIDRef|imageIDRef|fileIDRef)=\"([^\"]*)\""));
    static const QRegularExpression refPattern(
        QStringLiteral("\\b(charPrIDRef|paraPrIDRef|styleIDRef|borderFillIDRef)=\"(\\d+)\""));
    QString text = source;
    if (mapBinaryItems && text.contains(u"IDRef=\"")) {
        QString out;
        qsizetype last = 0;
        QRegularExpressionMatchIterator it = itemPattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QString mapped = mapSourceBinaryItem(m.captured(2));
            if (mapped.isEmpty())
                continue;
            out += QStringView(text).mid(last, m.capturedStart() - last);
            out += m.captured(1) + QStringLiteral("=\"") + mapped + u'"';
            last = m.capturedEnd();
        }
        if (last > 0) {
            out += QStringView(text).mid(last);
            text = out;
        }
    }
    if (mapDefinitions && text.contains(u"IDRef=\"")) {
        QString out;
        qsizetype last = 0;
        QRegularExpressionMatchIterator it = refPattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QString name = m.captured(1);
            const int value = m.captured(2).toInt();
            QString replacement;
            if (name == u"charPrIDRef") {
                if (value >= firstNewId[CharPrKind] + int(charPrs.size()))
                    replacement = QStringLiteral("0");
            } else {
                const QHash<int, int> &ids = name == u"paraPrIDRef" ? sourceParaPrIds
                                             : name == u"styleIDRef" ? sourceStyleIds
                                                                     : sourceBorderFillIds;
                const int fallback = name == u"borderFillIDRef" ? 1 : 0;
                const int mapped = ids.value(value, fallback);
                if (mapped != value)
                    replacement = QString::number(mapped);
            }
            if (replacement.isNull())
                continue;
            out += QStringView(text).mid(last, m.capturedStart() - last);
            out += name + QStringLiteral("=\"") + replacement + u'"';
            last = m.capturedEnd();
        }
        if (last > 0) {
            out += QStringView(text).mid(last);
            text = out;
        }
    }
    return text;
}

// Kept run and paragraph XML names definitions and pictures of the source
// package. Annotated character references get the ids of this package;
// other references go through mapKeptReferences; an object keeps its ids
// unless an object written before holds one of them (a copy of it), which
// is then renumbered; a member of a container keeps its id in any case. A
// group whose
// pictures were already stored as this package's items passes
// `mapBinaryItems` false, so that its new ids are not taken for source ids.
QByteArray BxHwpxWriterPrivate::rewriteKeptXml(const QByteArray &fragment, bool mapBinaryItems)
{
    if (fragment.isEmpty() || !isWritableFragment(fragment, {u"hp", u"hc", u"hs"}))
        return QByteArray();
    QString text = mapKeptReferences(rewriteCharPrRefs(QString::fromUtf8(fragment)), mapBinaryItems);

    static const QRegularExpression objectPattern(QStringLiteral(
        "<hp:(pic|rect|ellipse|line|polygon|arc|curve|textart|equation|ole|container|"
        "connectLine|video|chart)\\b[^>]*>"));
    static const QRegularExpression idPattern(QStringLiteral("\\s(id|instid)=\"(\\d+)\""));

    if (text.contains(u"<hp:")) {
        QString out;
        qsizetype last = 0;
        QRegularExpressionMatchIterator it = objectPattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(text).mid(last, m.capturedStart() - last);
            QString tag = m.captured(0);
            const int n = ++keptObjectCounter;
            // A member of a container numbers itself within it (Hancom gives
            // the members of one container the same id): only its instance
            // id is the package's.
            static const QRegularExpression memberPattern(QStringLiteral("\\sgroupLevel=\"[1-9]"));
            const bool member = memberPattern.match(tag).hasMatch();
            QString renumbered;
            qsizetype tagLast = 0;
            QRegularExpressionMatchIterator idIt = idPattern.globalMatch(tag);
            while (idIt.hasNext()) {
                const QRegularExpressionMatch idMatch = idIt.next();
                renumbered += QStringView(tag).mid(tagLast, idMatch.capturedStart() - tagLast);
                const bool inst = idMatch.captured(1) == u"instid";
                const QString key = idMatch.captured(1) + u'=' + idMatch.captured(2);
                if (member && !inst) {
                    renumbered += idMatch.captured(0);
                } else if (!writtenObjectIds.contains(key)) {
                    writtenObjectIds.insert(key);
                    renumbered += idMatch.captured(0);
                } else {
                    renumbered += QStringLiteral(" %1=\"%2\"")
                                      .arg(idMatch.captured(1))
                                      .arg((inst ? 1600000000 : 1500000000) + n);
                }
                tagLast = idMatch.capturedEnd();
            }
            renumbered += QStringView(tag).mid(tagLast);
            out += renumbered;
            last = m.capturedEnd();
        }
        out += QStringView(text).mid(last);
        text = out;
    }
    return text.toUtf8();
}

void BxHwpxWriterPrivate::writeGroupXml(QXmlStreamWriter &writer, const BxImage &first)
{
    static const QRegularExpression itemPattern(QStringLiteral("binaryItemIDRef=\"[^\"]*\""));
    const QList<const BxImage *> members = groupPictures.value(first.inGroupOf);
    const QString text = keptContainerMarkup(first.inGroupOf, groupMarkup.value(first.inGroupOf, first.groupRaw));
    QString out;
    qsizetype last = 0;
    int i = 0;
    QRegularExpressionMatchIterator it = itemPattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        QString id;
        if (i < members.size())
            id = addBinaryItem(members.at(i)->data, members.at(i)->mimeType);
        out += id.isEmpty() ? m.captured(0) : QStringLiteral("binaryItemIDRef=\"%1\"").arg(id);
        last = m.capturedEnd();
        ++i;
    }
    out += QStringView(text).mid(last);
    writeRawXml(writer, rewriteKeptXml(out.toUtf8(), false));
}

void BxHwpxWriterPrivate::writeShapeGroupXml(QXmlStreamWriter &writer, const BxShape &first)
{
    const QByteArray raw = groupMarkup.value(first.inGroupOf, first.groupRaw);
    writeRawXml(writer, rewriteKeptXml(keptContainerMarkup(first.inGroupOf, raw).toUtf8(), false));
}

// ---------------------------------------------------------------------------
// Collection

// An object written in a paragraph of its own needs that paragraph's
// format; one a paragraph holds among its words is written in that
// paragraph, whose format is its own.
void BxHwpxWriterPrivate::internAnchorFormat(const BxBlock &block, bool heldByParagraph)
{
    const BxParaFormat format = anchorParagraphFormat(block);
    if (!heldByParagraph) {
        internParaPr(format);
        if (hasBox(format))
            internBorderFill(paragraphBorderSpec(format));
    }
    if (block.extras->anchorMarkFormat)
        internCharPr(*block.extras->anchorMarkFormat);
    if (block.extras->changeType != 0)
        internTrackChange(objectChange(block));
}

void BxHwpxWriterPrivate::collectParagraph(const BxParagraph &paragraph)
{
    bool breakOnParagraph = false;
    internParaPr(formatToWrite(paragraphFormatToWrite(paragraph), &breakOnParagraph));
    if (hasBox(paragraph.paraFormat))
        internBorderFill(paragraphBorderSpec(paragraph.paraFormat));
    paragraphStyleId(paragraph);
    if (paragraph.markFormat)
        internCharPr(*paragraph.markFormat);
    for (const BxRun &run : paragraph.runs) {
        internCharPr(run.charFormat);
        for (const QByteArray *kept : {&run.extras->formFieldRaw, &run.extras->extraXml, &run.extras->fieldRaw}) {
            if (kept->isEmpty())
                continue;
            const QString text = QString::fromUtf8(*kept);
            rewriteCharPrRefs(text);
            internKeptDefinitions(text);
        }
        if (run.extras->previousCharFormat)
            internCharPr(*run.extras->previousCharFormat);
        if (run.extras->changeType != 0)
            internTrackChange(run);
    }
    if (!paragraph.extras->extraXml.isEmpty()) {
        const QString text = QString::fromUtf8(paragraph.extras->extraXml);
        rewriteCharPrRefs(text);
        internKeptDefinitions(text);
    }
    for (const BxRun &run : paragraph.runs) {
        if (run.extras->linkUrl.startsWith(u"#fn-") || run.extras->linkUrl.startsWith(u"#en-")) {
            BxCharFormat baseline = run.charFormat;
            baseline.verticalAlign = VerticalBaseline;
            internCharPr(baseline);
        } else if (!run.extras->linkUrl.isEmpty() && run.extras->fieldRaw.isEmpty()) {
            // The words of a hyperlink field, in the shape they are drawn in.
            internCharPr(drawnAsLink(run.charFormat));
        }
    }
    if ((paragraph.styleName == u"Footnote" || paragraph.styleName == u"Endnote")
        && !paragraph.runs.isEmpty()) {
        BxCharFormat baseline = paragraph.runs.constFirst().charFormat;
        baseline.verticalAlign = VerticalBaseline;
        internCharPr(baseline);
    }
}

// `nestingDepth` counts the tables around `blocks`, as the table writer
// counts them: a table is collected exactly when it is written (its depth
// below MaxWriteNestingDepth), so every definition its cells need exists.
void BxHwpxWriterPrivate::collectBlocks(const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    // The objects the writer puts in the paragraphs that hold them.
    QSet<int> held;
    for (const QList<int> &list : collectAnchoredObjects(blocks, collectTableCaptions(blocks))) {
        for (const int i : list)
            held.insert(i);
    }
    for (int index = 0; index < int(blocks.size()); ++index) {
        const BxBlock *block = blocks[size_t(index)].get();
        if (!block)
            continue;
        for (const BxRun &run : block->extras->anchorRunsBefore)
            internCharPr(run.charFormat);
        for (const BxRun &run : block->extras->anchorRunsAfter)
            internCharPr(run.charFormat);
        if (block->extras->anchorLeadFormat)
            internCharPr(*block->extras->anchorLeadFormat);
        switch (block->type()) {
        case BxBlockType::Paragraph:
            collectParagraph(static_cast<const BxParagraph &>(*block));
            break;
        case BxBlockType::Shape: {
            const auto &shape = static_cast<const BxShape &>(*block);
            for (const auto &p : shape.textBlocks) {
                if (p)
                    collectParagraph(*p);
            }
            internAnchorFormat(*block, held.contains(index));
            break;
        }
        case BxBlockType::Table: {
            const auto &table = static_cast<const BxTable &>(*block);
            internAnchorFormat(*block, held.contains(index));
            if (nestingDepth >= MaxWriteNestingDepth)
                break;
            ++nestingDepth;
            for (int r = 0; r < table.rowCount(); ++r) {
                for (int c = 0; c < table.columnCount(); ++c) {
                    if (const BxTableCell *cell = table.cellAt(r, c))
                        collectBlocks(cell->blocks);
                }
            }
            --nestingDepth;
            break;
        }
        case BxBlockType::Image:
            internAnchorFormat(*block, held.contains(index));
            break;
        default:
            break;
        }
    }
}

void BxHwpxWriterPrivate::collectTableBorders(const std::vector<std::unique_ptr<BxBlock>> &blocks,
                                              int depth)
{
    if (depth >= MaxWriteNestingDepth)
        return;
    for (const auto &holder : blocks) {
        if (!holder || holder->type() != BxBlockType::Table)
            continue;
        const auto &table = static_cast<const BxTable &>(*holder);
        internBorderFill(tableBorderSpec(table));
        for (int r = 0; r < table.rowCount(); ++r) {
            for (int c = 0; c < table.columnCount(); ++c) {
                if (const BxTableCell *cell = table.cellAt(r, c)) {
                    internBorderFill(*cell);
                    collectTableBorders(cell->blocks, depth + 1);
                }
            }
        }
        for (const BxCellZone &zone : table.cellZones)
            internCellZoneFill(zone.fill, zone.image, zone.mime);
    }
}

void BxHwpxWriterPrivate::collectPlacement(const std::vector<std::unique_ptr<BxBlock>> &blocks,
                                           int depth)
{
    if (depth >= MaxWriteNestingDepth)
        return;
    for (const auto &holder : blocks) {
        const BxBlock *block = holder.get();
        if (!block)
            continue;
        if (block->type() == BxBlockType::Shape) {
            const auto &shape = static_cast<const BxShape &>(*block);
            if (shape.boxId > 0 && !shape.textBlocks.empty())
                textBoxIds.insert(shape.boxId);
            if (shape.inGroupOf > 0) {
                groupShapeIndices[shape.inGroupOf].append(shape.inGroupIndex);
                groupShapes[shape.inGroupOf].append(&shape);
            }
            if (shape.inGroupOf > 0 && shape.inGroupIndex == 0 && !shape.groupRaw.isEmpty())
                groupLeadShapes.insert(shape.inGroupOf, &shape);
            if (shape.inBoxOf > 0)
                boxPictures[shape.inBoxOf].append(&shape);
        } else if (block->type() == BxBlockType::Image) {
            const auto *image = static_cast<const BxImage *>(block);
            if (image->inBoxOf > 0)
                boxPictures[image->inBoxOf].append(image);
            if (image->inGroupOf > 0)
                groupPictures[image->inGroupOf].append(image);
        } else if (block->type() == BxBlockType::Table) {
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r) {
                for (int c = 0; c < table.columnCount(); ++c) {
                    if (const BxTableCell *cell = table.cellAt(r, c))
                        collectPlacement(cell->blocks, depth + 1);
                }
            }
        }
    }
}

void BxHwpxWriterPrivate::collectPropertyDefinitions()
{
    styleIds.clear();
    styleNames.clear();
    fontFaceIds.clear();
    fontFaceNames.clear();
    styleRefs.clear();
    styleDisplayNames.clear();
    documentStyleNames.clear();
    for (const BxStyle &style : document->styles())
        documentStyleNames.insert(style.name);
    // A package of our own starts with a default of each; an edited one
    // starts with the definitions of its source.
    seedSourceDefinitions();
    unnamedFace = keepsSourceHead ? QString() : document->defaultStyle().charFormat.fontFamily;
    if (!keepsSourceHead) {
        internStyleName(QStringLiteral("Normal"));
        registerFont(QStringLiteral("함초롬바탕"));
        internCharPr(BxCharFormat());
        internParaPr(BxParaFormat());
    }
    seedSourceTrackChanges();

    for (const BxStyle &style : document->styles()) {
        if (style.name.isEmpty())
            continue;
        const int s = internStyleName(style.name);
        // A character style of the file names no paragraph property (Hancom
        // writes any number there): it keeps its number and adds no
        // definition no one names.
        const bool characterStyle = keepsSourceHead && characterStyles.contains(s);
        const int p = characterStyle ? sourceStyleRefs.value(s).first : internParaPr(style.paraFormat);
        if (!characterStyle && hasBox(style.paraFormat))
            internBorderFill(paragraphBorderSpec(style.paraFormat));
        const int c = internCharPr(style.charFormat);
        styleRefs.insert(s, {p, c});
        if (!style.displayName.isEmpty() && style.displayName != style.name)
            styleDisplayNames.insert(s, style.displayName);
    }

    // Where objects stand (text boxes, groups) first: which objects a
    // paragraph holds depends on it.
    textBoxIds.clear();
    boxPictures.clear();
    writtenTextBoxIds.clear();
    groupPictures.clear();
    groupShapeIndices.clear();
    groupLeadShapes.clear();
    completeGroupIds.clear();
    groupMembersLeft.clear();
    groupShapes.clear();
    groupMarkup.clear();
    for (const BxSection &section : document->sections())
        collectPlacement(section.blocks, 0);
    for (const BxSection &section : document->sections()) {
        collectBlocks(section.blocks);
        collectBlocks(section.header);
        collectBlocks(section.footer);
        collectBlocks(section.firstPageHeader);
        collectBlocks(section.firstPageFooter);
        collectBlocks(section.evenPageHeader);
        collectBlocks(section.evenPageFooter);
        collectTableBorders(section.blocks, 0);
        collectTableBorders(section.header, 0);
        collectTableBorders(section.footer, 0);
        // Tables of the other header and footer lists are written too, so
        // their boxes must be defined as well.
        collectTableBorders(section.firstPageHeader, 0);
        collectTableBorders(section.firstPageFooter, 0);
        collectTableBorders(section.evenPageHeader, 0);
        collectTableBorders(section.evenPageFooter, 0);
    }

    collectKeptGroups();
    for (const QString &name : std::as_const(copiedXmlParts))
        internKeptDefinitions(QString::fromUtf8(document->originalPart(name, BxFileFormat::Hwpx)));

    for (int i = 0; i < paraPrs.size(); ++i)
        rewriteCharPrRefs(paraPrs.at(i).listDefRaw);
    for (const BxSection &section : document->sections())
        rewriteCharPrRefs(section.pageSetup.outlineShapeRaw);
    for (const BxSection &section : document->sections()) {
        BxTableCell spec;
        if (pageBorderSpec(section.pageSetup, spec))
            pageBorderFillId(section.pageSetup, spec);
    }
}

// The border fill of a page's lines, colour and picture; false when the
// page has none of them.
bool BxHwpxWriterPrivate::pageBorderSpec(const BxPageSetup &page, BxTableCell &spec)
{
    const QString pageFill = pageImageFill(page);
    if (!page.pageBorderTop.isPresent() && !page.pageBorderBottom.isPresent()
        && !page.pageBorderLeft.isPresent() && !page.pageBorderRight.isPresent()
        && !page.pageColor.isValid() && pageFill.isEmpty())
        return false;
    spec.borderTop = page.pageBorderTop;
    spec.borderBottom = page.pageBorderBottom;
    spec.borderLeft = page.pageBorderLeft;
    spec.borderRight = page.pageBorderRight;
    spec.bgColor = page.pageColor;
    // A picture on the page: the fill markup carries the colour too.
    if (!pageFill.isEmpty()) {
        spec.bgColor = QColor();
        spec.extras.ref().fillRaw = pageFill.toUtf8();
    }
    return true;
}

} // namespace brixo::Hwpx
