/*
 * Carries drawing objects between the document model and the properties of Qt text formats, and
 * works out where the contents of a floating text box stand. applyShapeToBlockFormat writes a
 * shape out as plain properties and compact JSON, and applyShapeKeys lays them back over a shape.
 * Field codes travel apart from the runs they belong to, in a list matched by position, so the
 * runs have to be in place before the codes are restored. Box placements share one text form:
 * vertical base, horizontal base, offset down and offset across, in points. The last function
 * derives the body margins from the header and the source format.
 */
#include "text/bxobjectkeys_p.h"

#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxshapeoutline.h"
#include "text/bxbridgekeys_p.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxpagestory_p.h"
#include "text/bxextendeddocument.h"
#include "text/bxformatconversion.h"
#include "text/bxshapearc_p.h"
#include "text/bxshapetextart_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextFormat>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// The shortest digits that read back as the same double, so a value written into a property text
// returns unchanged. The decimal sign is a point in any locale, which keeps the comma free as a
// separator.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// An HWPX offset: a whole number of HWPUNIT, toward zero, in points.
double offsetPoints(const QString &text)
{
    // Empty or unreadable text gives 0 here, and so no offset.
    const double v = text.toDouble();
    // Written as a negated range test so that NaN fails it too. The bounds keep the cast to int
    // below within range; a value outside them counts as no offset.
    if (!(v > -2147483648.0 && v < 2147483648.0))
        return 0.0;
    // The cast cuts the fraction off before the division: "1234.9" becomes 1234 and then 12.34
    // points, "-150.7" becomes -1.5.
    return int(v) / 100.0;
}

// Tells whether an object's offsets count from the top left of what it is placed against, so that
// callers may simply add to them. A missing alignment counts as TOP or LEFT, but a missing
// treatAsChar fails the test, so an object without position attributes is not taken as floating.
bool isFloatingInFrontOrBehind(const QHash<QString, QString> &pos, const QString &wrap)
{
    return pos.value(QStringLiteral("treatAsChar")) == QLatin1String("0")
           && (wrap == QLatin1String("IN_FRONT_OF_TEXT") || wrap == QLatin1String("BEHIND_TEXT"))
           && pos.value(QStringLiteral("vertAlign"), QStringLiteral("TOP")) == QLatin1String("TOP")
           && pos.value(QStringLiteral("horzAlign"), QStringLiteral("LEFT")) == QLatin1String("LEFT");
}

// Points (0,0) and (10.5,20) give "0,0;10.5,20", the form applyShapeKeys splits again, first at
// the semicolons and then at the commas.
QString pointsText(const QList<QPointF> &points)
{
    QStringList items;
    for (const QPointF &p : points)
        items.append(QStringLiteral("%1,%2").arg(number(p.x()), number(p.y())));
    return items.join(QLatin1Char(';'));
}

} // namespace

// A block without the property, or with text that is no JSON object, parses to an empty object and
// so gives 0.
int textAnchorOf(const QTextBlock &block)
{
    return QJsonDocument::fromJson(block.blockFormat().stringProperty(BlockModelJson).toUtf8())
        .object()
        .value(QLatin1String("textAnchor"))
        .toInt();
}

QHash<QString, QString> parseRawAttributes(const QString &text)
{
    return keptAttributeMap(text);
}

// The record is empty text when the block has no anchor data, and callers then store no property.
// A style name alone does not bring a record about; it is added only beside other anchor data. The
// short keys have to match those in objectAnchorFromJson.
QString objectAnchorJson(const BxBlock &block)
{
    if (!block.extras->anchorParaFormat && !block.extras->anchorMarkFormat && block.extras->anchorGroup == 0
        && block.extras->anchorRunsBefore.isEmpty() && block.extras->anchorRunsAfter.isEmpty()
        && block.extras->anchorLink.isEmpty()
        && block.extras->anchorTextBefore.isEmpty() && block.extras->anchorTextAfter.isEmpty()
        && !block.extras->anchorLeadFormat && block.extras->anchorRunAttributes.isEmpty())
        return {};
    QJsonObject json;
    if (block.extras->anchorParaFormat)
        json.insert(QStringLiteral("pf"), block.extras->anchorParaFormat->toJson());
    if (block.extras->anchorMarkFormat)
        json.insert(QStringLiteral("mf"), block.extras->anchorMarkFormat->toJson());
    if (block.extras->anchorGroup != 0)
        json.insert(QStringLiteral("g"), block.extras->anchorGroup);
    auto runs = [](const QList<BxRun> &list) {
        QJsonArray array;
        for (const BxRun &run : list)
            array.append(run.toJson());
        return array;
    };
    if (!block.extras->anchorRunsBefore.isEmpty())
        json.insert(QStringLiteral("rb"), runs(block.extras->anchorRunsBefore));
    if (!block.extras->anchorRunsAfter.isEmpty())
        json.insert(QStringLiteral("ra"), runs(block.extras->anchorRunsAfter));
    if (!block.extras->anchorLink.isEmpty())
        json.insert(QStringLiteral("lk"), runs(block.extras->anchorLink));
    // Both halves are written as soon as one is set, so the pair stays together in the record.
    if (!block.extras->anchorTextBefore.isEmpty() || !block.extras->anchorTextAfter.isEmpty()) {
        json.insert(QStringLiteral("tb"), block.extras->anchorTextBefore);
        json.insert(QStringLiteral("ta"), block.extras->anchorTextAfter);
    }
    if (block.extras->anchorLeadFormat)
        json.insert(QStringLiteral("lf"), block.extras->anchorLeadFormat->toJson());
    if (!block.extras->anchorRunAttributes.isEmpty())
        json.insert(QStringLiteral("rt"), block.extras->anchorRunAttributes);
    if (!block.styleName.isEmpty())
        json.insert(QStringLiteral("s"), block.styleName);
    return compactJson(json);
}

namespace {

// Every run an object's record holds, in one fixed order.
template<typename Visit>
void forEachRecordRun(BxBlock &block, const Visit &visit, int depth = 0)
{
    // Runs before the object come first, then the runs after it, then the text or the members.
    // Saving and restoring field codes both rely on this order, so a change here shifts the codes
    // in formats already filled.
    if (!block.extras->anchorRunsBefore.isEmpty() || !block.extras->anchorRunsAfter.isEmpty()) {
        BxBlockExtras &extras = block.extras.ref();
        for (QList<BxRun> *runs : {&extras.anchorRunsBefore, &extras.anchorRunsAfter}) {
            for (BxRun &run : *runs)
                visit(run);
        }
    }
    // Ends the descent into nested groups. The block handed in has depth 0 and its members depth
    // 1; a block at depth 5 still gives its anchor runs above, but not its text or members. Both
    // directions share the limit, so their counts agree.
    if (depth > 4)
        return;
    if (block.type() == BxBlockType::Shape) {
        for (const auto &paragraph : static_cast<BxShape &>(block).textBlocks) {
            // Null paragraphs are passed over, as applyShapeToBlockFormat does when it writes the
            // text, so a null entry does not shift the positions of later runs.
            if (paragraph)
                for (BxRun &run : paragraph->runs)
                    visit(run);
        }
    } else if (block.type() == BxBlockType::ShapeGroup) {
        for (const auto &member : static_cast<BxShapeGroup &>(block).members) {
            if (member)
                forEachRecordRun(*member, visit, depth + 1);
        }
    }
}

} // namespace

// Stores one entry for each visited run, empty codes included, since the place in the list is what
// ties a code to its run. With three runs of which the second has a code, the list is empty, code,
// empty.
void keepRecordFieldCodes(QTextFormat &format, const BxBlock &block)
{
    QVariantList codes;
    bool any = false;
    // The walk takes a mutable block because restoreRecordFieldCodes writes through it. The
    // visitor here only reads the runs, which is what lets the const be cast away.
    forEachRecordRun(const_cast<BxBlock &>(block), [&](const BxRun &run) {
        codes.append(run.extras->fieldRaw);
        any = any || !run.extras->fieldRaw.isEmpty();
    });
    // With no code at all the property is removed rather than left out, so a format used before
    // does not keep the codes of an earlier record.
    if (any)
        format.setProperty(RecordFieldCodes, codes);
    else
        format.clearProperty(RecordFieldCodes);
}

// Works on a block whose runs have already been read back, because the codes are handed out by
// position. It walks the runs twice, first to count and then to write, so a record that does not
// match is left wholly untouched.
void restoreRecordFieldCodes(const QTextFormat &format, BxBlock &block)
{
    if (!format.hasProperty(RecordFieldCodes))
        return;
    const QVariantList codes = format.property(RecordFieldCodes).toList();
    int count = 0;
    forEachRecordRun(block, [&](const BxRun &) { ++count; });
    // A record changed in the editor since no longer matches the codes.
    if (count != codes.size())
        return;
    int i = 0;
    forEachRecordRun(block, [&](BxRun &run) {
        const QByteArray code = codes.at(i).toByteArray();
        // A run that brought its own code keeps it, and a null entry writes nothing, so extras are
        // opened for writing only where there is a code to put in.
        if (run.extras->fieldRaw.isEmpty() && !code.isNull())
            run.extras.ref().fieldRaw = code;
        // Counts on for skipped runs too; otherwise later codes would land on the wrong runs.
        ++i;
    });
}

// Reverses objectAnchorJson. Empty text means no record was stored, and the block then keeps what
// it has.
void objectAnchorFromJson(const QString &text, BxBlock &block)
{
    if (text.isEmpty())
        return;
    const QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
    BxBlockExtras &extras = block.extras.ref();
    // Without their keys the paragraph and mark formats stay as the block has them, unlike the
    // fields read further down.
    if (json.contains(QLatin1String("pf")))
        extras.anchorParaFormat = BxParaFormat::fromJson(json.value(QLatin1String("pf")).toObject());
    if (json.contains(QLatin1String("mf")))
        extras.anchorMarkFormat = BxCharFormat::fromJson(json.value(QLatin1String("mf")).toObject());
    // From here to the run attributes a missing key is as good as a default: the group becomes 0,
    // and the run lists and texts become empty, whatever the block held before.
    extras.anchorGroup = json.value(QLatin1String("g")).toInt();
    auto runs = [](const QJsonValue &value) {
        QList<BxRun> list;
        for (const QJsonValue &run : value.toArray())
            list.append(BxRun::fromJson(run.toObject()));
        return list;
    };
    extras.anchorRunsBefore = runs(json.value(QLatin1String("rb")));
    extras.anchorRunsAfter = runs(json.value(QLatin1String("ra")));
    extras.anchorLink = runs(json.value(QLatin1String("lk")));
    extras.anchorTextBefore = json.value(QLatin1String("tb")).toString();
    extras.anchorTextAfter = json.value(QLatin1String("ta")).toString();
    // Cleared first so that a record without "lf" removes a lead format the block already had.
    extras.anchorLeadFormat.reset();
    if (json.contains(QLatin1String("lf")))
        extras.anchorLeadFormat = BxCharFormat::fromJson(json.value(QLatin1String("lf")).toObject());
    extras.anchorRunAttributes = json.value(QLatin1String("rt")).toString();
    // The writer leaves out an empty style name, so a missing key keeps the block's own style
    // instead of blanking it.
    if (json.contains(QLatin1String("s")))
        block.styleName = json.value(QLatin1String("s")).toString();
}

// Finds the place of one picture in a line of pictures inside a floating box, as
// "vertRelTo|horzRelTo|down|across" in points. The sum is the box's offset, its inset, the shift
// from alignment and the pictures standing before this one. Empty when the box does not float in
// front of or behind the text from the top left.
QString boxPicturePlacement(const BxImage &image, const BxShape &box,
                            const QList<const BxImage *> &lineImages)
{
    const QHash<QString, QString> pos = parseRawAttributes(box.posRaw);
    const QString wrap = parseRawAttributes(box.placementRaw).value(QStringLiteral("textWrap"));
    if (!isFloatingInFrontOrBehind(pos, wrap))
        return {};
    const QHash<QString, QString> draw = parseRawAttributes(box.drawTextRaw);
    // The insets are in hundredths of a point, like the offsets; a missing one reads as 0.
    const double left = draw.value(QStringLiteral("left")).toDouble() / 100.0;
    const double right = draw.value(QStringLiteral("right")).toDouble() / 100.0;
    const double top = draw.value(QStringLiteral("top")).toDouble() / 100.0;
    const double bottom = draw.value(QStringLiteral("bottom")).toDouble() / 100.0;
    double tallest = 0;
    double lineWidth = 0;
    double before = 0;
    bool passed = false;
    for (const BxImage *picture : lineImages) {
        // Null pictures take no room on the line.
        if (!picture)
            continue;
        tallest = qMax(tallest, picture->height);
        lineWidth += picture->width;
        // Matched by address, so the list has to hold this very object and not a copy. The flag is
        // set before the width is added, which keeps the picture's own width out: with widths 30,
        // 40 and 50 and the second as image, before is 30 and lineWidth 120.
        if (picture == &image)
            passed = true;
        if (!passed)
            before += picture->width;
    }
    // Stays 0, which is left aligned, when the paragraph index is out of range or the paragraph is
    // null.
    double shift = 0;
    const int paragraph = image.inBoxParagraph;
    if (paragraph >= 0 && paragraph < int(box.textBlocks.size()) && box.textBlocks.at(paragraph)) {
        // In a box 200 wide with insets of 5 on both sides and pictures 120 wide together, the
        // room is 70: alignment 1 shifts by 35, alignment 2 by 70, and any other value by nothing.
        const double room = box.width - left - right - lineWidth;
        const int alignment = box.textBlocks.at(paragraph)->paraFormat->alignment;
        shift = alignment == 1 ? room / 2 : alignment == 2 ? room : 0.0;
    }
    const QString vertAlign = draw.value(QStringLiteral("vertAlign"));
    // Distance from the box's top to the line of pictures. For a box 100 high, insets of 10 and a
    // tallest picture of 40, CENTER gives 30, BOTTOM gives 50 and anything else the top inset, 10.
    const double inset = vertAlign == QLatin1String("CENTER")   ? (box.height - top - bottom - tallest) / 2 + top
                         : vertAlign == QLatin1String("BOTTOM") ? box.height - bottom - tallest
                                                                : top;
    // The pictures stand on a common lower edge, so a shorter one starts further down by its
    // difference from the tallest: 25 high beside 40 starts 15 lower.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(pos.value(QStringLiteral("vertRelTo")), pos.value(QStringLiteral("horzRelTo")),
             number(tallest - image.height + offsetPoints(pos.value(QStringLiteral("vertOffset"))) + inset),
             number(offsetPoints(pos.value(QStringLiteral("horzOffset"))) + left + shift + before));
}

namespace {

// A drawing object floating in a text box against its paragraph: its
// offsets, or false when it is placed otherwise.
bool floatsInBoxParagraph(const BxShape &shape, double &down, double &across)
{
    // The outputs are written only on success, so callers set them to 0 beforehand.
    const QHash<QString, QString> pos = parseRawAttributes(shape.posRaw);
    const QString horzRelTo = pos.value(QStringLiteral("horzRelTo"));
    // Only the box's first paragraph, number 0, is accepted. Its top is where the box's text
    // begins, so the shape's offset can be added straight to the box's inset without measuring any
    // earlier paragraph.
    if (shape.inBoxOf < 1 || shape.inBoxParagraph != 0 || pos.value(QStringLiteral("treatAsChar")) != QLatin1String("0")
        || pos.value(QStringLiteral("vertRelTo")) != QLatin1String("PARA")
        || (horzRelTo != QLatin1String("PARA") && horzRelTo != QLatin1String("COLUMN"))
        || pos.value(QStringLiteral("vertAlign"), QStringLiteral("TOP")) != QLatin1String("TOP")
        || pos.value(QStringLiteral("horzAlign"), QStringLiteral("LEFT")) != QLatin1String("LEFT"))
        return false;
    down = offsetPoints(pos.value(QStringLiteral("vertOffset")));
    across = offsetPoints(pos.value(QStringLiteral("horzOffset")));
    return true;
}

} // namespace

// Height of the floating content, taken as the lowest bottom edge among the shapes that belong to
// this box: an offset of 10, a y of 2 and a height of 30 reach down to 42. Null shapes and those
// of other boxes are skipped, and with none left the result is 0.
double boxContentExtent(const BxShape &box, const QList<const BxShape *> &inner)
{
    double extent = 0;
    for (const BxShape *shape : inner) {
        double down = 0;
        double across = 0;
        if (shape && shape->inBoxOf == box.boxId && floatsInBoxParagraph(*shape, down, across))
            extent = qMax(extent, down + shape->y + shape->height);
    }
    return extent;
}

// Gives the same four-part text as boxPicturePlacement, for a shape floating in the box's first
// paragraph. The extent stands for the height of all the floating content, so shapes given the
// same extent move down together and keep their distances. Empty when box or shape is placed in
// some other way.
QString boxShapePlacement(const BxShape &shape, const BxShape &box, double extent)
{
    const QHash<QString, QString> pos = parseRawAttributes(box.posRaw);
    const QString wrap = parseRawAttributes(box.placementRaw).value(QStringLiteral("textWrap"));
    double down = 0;
    double across = 0;
    if (!isFloatingInFrontOrBehind(pos, wrap) || !floatsInBoxParagraph(shape, down, across))
        return {};
    const QHash<QString, QString> draw = parseRawAttributes(box.drawTextRaw);
    const double left = draw.value(QStringLiteral("left")).toDouble() / 100.0;
    const double top = draw.value(QStringLiteral("top")).toDouble() / 100.0;
    const double bottom = draw.value(QStringLiteral("bottom")).toDouble() / 100.0;
    const QString vertAlign = draw.value(QStringLiteral("vertAlign"));
    // With a box 100 high, insets of 10 and an extent of 42, CENTER starts the content at 29 and
    // BOTTOM at 48.
    const double inset = vertAlign == QLatin1String("CENTER")   ? (box.height - top - bottom - extent) / 2 + top
                         : vertAlign == QLatin1String("BOTTOM") ? box.height - bottom - extent
                                                                : top;
    return QStringLiteral("%1|%2|%3|%4")
        .arg(pos.value(QStringLiteral("vertRelTo")), pos.value(QStringLiteral("horzRelTo")),
             number(offsetPoints(pos.value(QStringLiteral("vertOffset"))) + inset + down + shape.y),
             number(offsetPoints(pos.value(QStringLiteral("horzOffset"))) + left + across + shape.x));
}

bool boxPlacesItsObjects(const BxShape &box)
{
    return isFloatingInFrontOrBehind(parseRawAttributes(box.posRaw),
                                     parseRawAttributes(box.placementRaw).value(QStringLiteral("textWrap")));
}

// A missing attribute counts as not set as a character.
bool setAsCharacter(const QString &posRaw)
{
    return parseRawAttributes(posRaw).value(QStringLiteral("treatAsChar")) == QLatin1String("1");
}

// Paragraph 0, offset 3 and a size of 12.5 by 8 give "0:3:12.5:8".
QString boxObjectRoom(int paragraph, int offset, double width, double height)
{
    return QStringLiteral("%1:%2:%3:%4").arg(paragraph).arg(offset).arg(number(width), number(height));
}

// Places an object whose room in the box is already measured. No inset or alignment is added here,
// so the room's origin has to include them, counted from the box's top left corner.
QString boxRoomPlacement(const BxShape &box, const QRectF &room)
{
    // A null rectangle is one with neither width nor height; a room at 0,0 that has a size still
    // counts.
    if (room.isNull() || !boxPlacesItsObjects(box))
        return {};
    const QHash<QString, QString> pos = parseRawAttributes(box.posRaw);
    return QStringLiteral("%1|%2|%3|%4")
        .arg(pos.value(QStringLiteral("vertRelTo")), pos.value(QStringLiteral("horzRelTo")),
             number(offsetPoints(pos.value(QStringLiteral("vertOffset"))) + room.y()),
             number(offsetPoints(pos.value(QStringLiteral("horzOffset"))) + room.x()));
}

// Takes over what a block format says about an image's anchor, box, group and placement. Box,
// group and placement keep the image's own values when their property is missing.
void readImageBlockProperties(const QTextFormat &format, BxImage &image)
{
    objectAnchorFromJson(format.stringProperty(P::BxObjectAnchor), image);
    const QStringList box = format.stringProperty(P::BxImageInBox).split(QLatin1Char(':'));
    // The text is "box:paragraph", so "3:0" means paragraph 0 of box 3. The size test guards the
    // two reads below, and text in any other form changes nothing.
    if (format.hasProperty(P::BxImageInBox) && box.size() == 2) {
        image.inBoxOf = box.at(0).toInt();
        image.inBoxParagraph = box.at(1).toInt();
    }
    // These two are set even when the format lacks them, and then become 0 and false.
    image.extras.set(&BxBlockExtras::textAnchor, format.intProperty(P::BxTextAnchor));
    image.extras.set(&BxBlockExtras::beforeText, format.boolProperty(P::BxBeforeText));
    const QString group = format.stringProperty(P::BxImageGroup);
    // The group fields are replaced as a set; a key missing from the JSON gives 0 or empty, not
    // the old value.
    if (!group.isEmpty()) {
        const QJsonObject json = QJsonDocument::fromJson(group.toUtf8()).object();
        image.inGroupOf = json.value(QLatin1String("g")).toInt();
        image.inGroupIndex = json.value(QLatin1String("i")).toInt();
        image.groupSize = json.value(QLatin1String("n")).toInt();
        image.groupRaw = json.value(QLatin1String("raw")).toString().toUtf8();
    }
    const QString placement = format.stringProperty(P::BxImagePlacement);
    if (!placement.isEmpty()) {
        const QJsonObject json = QJsonDocument::fromJson(placement.toUtf8()).object();
        image.placementRaw = json.value(QLatin1String("placement")).toString();
        image.posRaw = json.value(QLatin1String("pos")).toString();
        image.outMarginRaw = json.value(QLatin1String("outMargin")).toString();
    }
}

// Counterpart of applyShapeKeys. Many values are written only when they differ from an empty or
// zero default, and nothing is removed, so a property the format already holds stays when the
// shape has no value for it.
void applyShapeToBlockFormat(QTextFormat &format, const BxShape &shape)
{
    format.setProperty(P::BxBlockKind, 7);
    format.setProperty(P::BxShapeKind, int(shape.kind));
    format.setProperty(P::BxShapeX, shape.x);
    format.setProperty(P::BxShapeY, shape.y);
    const QHash<QString, QString> pos = parseRawAttributes(shape.posRaw);
    const QString wrap = parseRawAttributes(shape.placementRaw).value(QStringLiteral("textWrap"));
    // The box's own place, in the form the placement functions above use but without inset or
    // shift.
    if (shape.boxId > 0 && isFloatingInFrontOrBehind(pos, wrap)) {
        format.setProperty(P::BxBoxPicturePlace,
                           QStringLiteral("%1|%2|%3|%4")
                               .arg(pos.value(QStringLiteral("vertRelTo")),
                                    pos.value(QStringLiteral("horzRelTo")),
                                    number(offsetPoints(pos.value(QStringLiteral("vertOffset")))),
                                    number(offsetPoints(pos.value(QStringLiteral("horzOffset"))))));
    }
    // The line measures of the anchor paragraph matter only where the object leaves that line in
    // being: set as a character, or floating in front of or behind the text. With another kind of
    // wrap they are left off.
    if (shape.extras->anchorParaFormat && shape.extras->anchorParaFormat->lines.authoredLinePitch > 0) {
        const QString t = pos.value(QStringLiteral("treatAsChar"));
        if (t == QLatin1String("1")
            || (t == QLatin1String("0")
                && (wrap == QLatin1String("IN_FRONT_OF_TEXT") || wrap == QLatin1String("BEHIND_TEXT")))) {
            const BxParaFormat &anchor = *shape.extras->anchorParaFormat;
            format.setProperty(QTextFormat::LineHeight, anchor.lines.authoredLinePitch);
            // 2 is QTextBlockFormat::FixedHeight: Qt then makes the line exactly as high as the
            // pitch given above, whatever stands on it.
            format.setProperty(QTextFormat::LineHeightType, 2);
            format.setProperty(P::BxAuthoredLinePitch, anchor.lines.authoredLinePitch);
            if (anchor.lines.authoredLineGap > 0)
                format.setProperty(P::BxAuthoredLineGap, anchor.lines.authoredLineGap);
            if (anchor.lines.authoredBaseline > 0)
                format.setProperty(P::BxAuthoredBaseline, anchor.lines.authoredBaseline);
            QVariantList starts;
            for (int start : anchor.lines.authoredLineStarts())
                starts.append(start);
            // Without recorded starts the paragraph counts as one line beginning at character 0,
            // so the list is not empty.
            if (starts.isEmpty())
                starts.append(0);
            format.setProperty(P::HwpxAuthoredLineStarts, starts);
        }
    }
    format.setProperty(P::BxShapeWidth, shape.width);
    format.setProperty(P::BxShapeHeight, shape.height);
    // An invalid colour leaves no property, and applyShapeKeys then keeps the colour its target
    // has.
    if (shape.fillColor.isValid())
        format.setProperty(P::BxShapeFill, shape.fillColor);
    if (shape.strokeColor.isValid())
        format.setProperty(P::BxShapeStroke, shape.strokeColor);
    format.setProperty(P::BxShapeStrokeWidth, shape.strokeWidth);
    if (shape.cornerRadius > 0)
        format.setProperty(P::BxShapeCornerRadius, shape.cornerRadius);
    if (!shape.strokeStyle.isEmpty())
        format.setProperty(P::BxShapeStrokeStyle, shape.strokeStyle);
    if (shape.zOrder != 0)
        format.setProperty(P::BxShapeZOrder, shape.zOrder);
    // Curves keep their points in another list, yet both lists share one property. The reader
    // chooses the list by the shape's kind, so the kind has to be stored with it.
    const QList<QPointF> &points = shape.kind == BxShapeKind::Curve ? shape.curveControlPoints
                                                                    : shape.points;
    if (!points.isEmpty())
        format.setProperty(P::BxShapePoints, pointsText(points));
    if (shape.kind == BxShapeKind::Arc)
        format.setProperty(P::BxShapeArcAngles, QStringLiteral("%1;%2").arg(number(shape.arcStartAngle),
                                                                            number(shape.arcSweepAngle)));
    if (const QString arc = arcGeometryText(shape); !arc.isEmpty())
        format.setProperty(P::BxShapeArcGeometry, arc);
    // Derived from the raw children for use through the format; like the arc geometry above,
    // applyShapeKeys does not read it back.
    if (const QString outline = keptOutlineText(keptOutlineOf(shape.childrenRaw)); !outline.isEmpty())
        format.setProperty(P::BxShapeOutline, outline);
    if (!shape.fillImageData.isEmpty())
        format.setProperty(P::BxShapeFillImage, shape.fillImageData);
    if (!shape.altText.isEmpty())
        format.setProperty(P::BxShapeAltText, shape.altText);
    const QString anchor = objectAnchorJson(shape);
    if (!anchor.isEmpty())
        format.setProperty(P::BxObjectAnchor, anchor);
    // The condition has to name each field that goes into the JSON below; a field added there but
    // not here would be lost when it is the only one set.
    if (!shape.placementRaw.isEmpty() || !shape.posRaw.isEmpty() || !shape.outMarginRaw.isEmpty()
        || !shape.drawTextRaw.isEmpty() || shape.boxId >= 1 || !shape.alignRaw.isEmpty() || shape.hasWrapGaps
        || !shape.wrapSides.isEmpty()) {
        QJsonObject placement;
        if (!shape.placementRaw.isEmpty())
            placement.insert(QStringLiteral("placement"), shape.placementRaw);
        if (!shape.posRaw.isEmpty())
            placement.insert(QStringLiteral("pos"), shape.posRaw);
        if (!shape.outMarginRaw.isEmpty())
            placement.insert(QStringLiteral("outMargin"), shape.outMarginRaw);
        if (!shape.drawTextRaw.isEmpty())
            placement.insert(QStringLiteral("drawText"), shape.drawTextRaw);
        if (shape.boxId > 0)
            placement.insert(QStringLiteral("box"), shape.boxId);
        if (!shape.alignRaw.isEmpty())
            placement.insert(QStringLiteral("align"), shape.alignRaw);
        // Word's gaps and sides of the wrap, for the layout alone.
        if (shape.hasWrapGaps) {
            // Left, top, right, bottom is the order of the QMarginsF constructor, which the reader
            // fills by index.
            const QMarginsF &g = shape.wrapGaps;
            placement.insert(QStringLiteral("wrapGaps"), QJsonArray{g.left(), g.top(), g.right(), g.bottom()});
        }
        if (!shape.wrapSides.isEmpty())
            placement.insert(QStringLiteral("wrapSides"), shape.wrapSides);
        format.setProperty(P::BxShapePlacement, compactJson(placement));
    }
    if (!shape.textBlocks.empty()) {
        QJsonArray text;
        for (const auto &paragraph : shape.textBlocks) {
            // Null paragraphs are dropped, so the stored text can have fewer entries than
            // textBlocks.
            if (paragraph)
                text.append(paragraph->toJson());
        }
        format.setProperty(P::BxShapeTextJson, compactJson(text));
    }
    if (!shape.equationSource.isEmpty()) {
        format.setProperty(P::BxShapeEquation, shape.equationSource);
        // The unit is turned from hundredths into points and the base line kept as it is: 1100 and
        // 85 give "11|85". If only one is above zero both are still written, so the text has two
        // parts.
        const QHash<QString, QString> object = keptAttributeMap(shape.objectRaw);
        const double baseUnit = object.value(QStringLiteral("baseUnit")).toDouble();
        const double baseLine = object.value(QStringLiteral("baseLine")).toDouble();
        if (baseUnit > 0 || baseLine > 0)
            format.setProperty(P::BxShapeEquationLook, QStringLiteral("%1|%2").arg(number(baseUnit / 100.0), number(baseLine)));
    }
    if (!shape.textArtText.isEmpty())
        format.setProperty(P::BxShapeTextArt, shape.textArtText);
    // The font comes last because its name may itself hold a bar. Filling it in last also keeps a
    // percent sign in the name from being taken for a place marker.
    if (!shape.textArtFont.isEmpty() || shape.textArtBold || shape.textArtItalic)
        format.setProperty(P::BxShapeTextArtFace, QStringLiteral("%1|%2|%3")
                                                      .arg(int(shape.textArtBold))
                                                      .arg(int(shape.textArtItalic))
                                                      .arg(shape.textArtFont));
    if (const QString art = textArtLookText(shape); !art.isEmpty())
        format.setProperty(P::BxShapeTextArtLook, art);
    if (!shape.oleMimeType.isEmpty())
        format.setProperty(P::BxShapeOleMime, shape.oleMimeType);
    if (!shape.oleData.isEmpty())
        format.setProperty(P::BxShapeOleData, shape.oleData);
    if (!shape.shapeObjectType.isEmpty())
        format.setProperty(P::BxShapeObjectType, shape.shapeObjectType);
    if (!shape.shapeObjectData.isEmpty())
        format.setProperty(P::BxShapeObjectData, shape.shapeObjectData);
}

// Starts from a new BxShape, so whatever the format lacks keeps that shape's initial value.
std::unique_ptr<BxShape> shapeFromBlockFormat(const QTextFormat &format)
{
    auto shape = std::make_unique<BxShape>();
    applyShapeKeys(format, *shape);
    return shape;
}

// Lays the stored properties over an existing shape. A missing property mostly means "keep what
// the target has", which lets a shape retain data the format does not carry. The kind is read
// first because the points further down depend on it.
void applyShapeKeys(const QTextFormat &format, BxShape &target)
{
    BxShape *shape = &target;
    // Bounded before the cast, so a stray number in the format becomes 0 or 9 and not a value
    // beyond that range.
    if (format.hasProperty(P::BxShapeKind))
        shape->kind = BxShapeKind(qBound(0, format.intProperty(P::BxShapeKind), 9));
    if (format.hasProperty(P::BxShapeX))
        shape->x = format.doubleProperty(P::BxShapeX);
    if (format.hasProperty(P::BxShapeY))
        shape->y = format.doubleProperty(P::BxShapeY);
    if (format.hasProperty(P::BxShapeWidth))
        shape->width = format.doubleProperty(P::BxShapeWidth);
    if (format.hasProperty(P::BxShapeHeight))
        shape->height = format.doubleProperty(P::BxShapeHeight);
    if (format.hasProperty(P::BxShapeFill))
        shape->fillColor = format.property(P::BxShapeFill).value<QColor>();
    if (format.hasProperty(P::BxShapeStroke))
        shape->strokeColor = format.property(P::BxShapeStroke).value<QColor>();
    if (format.hasProperty(P::BxShapeStrokeWidth))
        shape->strokeWidth = format.doubleProperty(P::BxShapeStrokeWidth);
    // An exception to keeping the target's value: the writer stores no radius of 0, so a missing
    // property has to mean square corners. Negative radii become 0 as well.
    shape->cornerRadius = qMax(format.doubleProperty(P::BxShapeCornerRadius), 0.0);
    if (format.hasProperty(P::BxShapeStrokeStyle))
        shape->strokeStyle = format.stringProperty(P::BxShapeStrokeStyle);
    if (format.hasProperty(P::BxShapeZOrder))
        shape->zOrder = format.intProperty(P::BxShapeZOrder);
    if (format.hasProperty(P::BxShapeAltText))
        shape->altText = format.stringProperty(P::BxShapeAltText);
    objectAnchorFromJson(format.stringProperty(P::BxObjectAnchor), *shape);
    // Once the property is there its fields are replaced together, and a key left out by the
    // writer gives empty text, 0 or no gaps.
    if (format.hasProperty(P::BxShapePlacement)) {
        const QJsonObject placement = QJsonDocument::fromJson(format.stringProperty(P::BxShapePlacement).toUtf8()).object();
        shape->placementRaw = placement.value(QLatin1String("placement")).toString();
        shape->posRaw = placement.value(QLatin1String("pos")).toString();
        shape->outMarginRaw = placement.value(QLatin1String("outMargin")).toString();
        shape->drawTextRaw = placement.value(QLatin1String("drawText")).toString();
        shape->boxId = placement.value(QLatin1String("box")).toInt();
        shape->alignRaw = placement.value(QLatin1String("align")).toString();
        const QJsonArray gaps = placement.value(QLatin1String("wrapGaps")).toArray();
        // Gaps count only as a full set of four; a missing or partial array turns the flag off and
        // leaves the margins unread.
        shape->hasWrapGaps = gaps.size() == 4;
        if (shape->hasWrapGaps)
            shape->wrapGaps = QMarginsF(gaps.at(0).toDouble(), gaps.at(1).toDouble(), gaps.at(2).toDouble(),
                                        gaps.at(3).toDouble());
        shape->wrapSides = placement.value(QLatin1String("wrapSides")).toString();
    }
    if (format.hasProperty(P::BxShapeTextJson)) {
        // Cleared so that the stored paragraphs replace the target's text instead of being added
        // to it. Entries that give no paragraph are dropped.
        shape->textBlocks.clear();
        const QJsonArray text = QJsonDocument::fromJson(format.stringProperty(P::BxShapeTextJson).toUtf8()).array();
        for (const QJsonValue &value : text) {
            std::unique_ptr<BxParagraph> paragraph = BxParagraph::fromJson(value.toObject());
            if (paragraph)
                shape->textBlocks.push_back(std::move(paragraph));
        }
    }
    if (format.hasProperty(P::BxShapePoints)) {
        // Chosen by the kind set at the top of this function, in the same way as when the points
        // were written.
        QList<QPointF> &points = shape->kind == BxShapeKind::Curve ? shape->curveControlPoints
                                                                  : shape->points;
        points.clear();
        for (const QString &item : format.stringProperty(P::BxShapePoints).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = item.split(QLatin1Char(','));
            // An item without exactly two parts is skipped, and the remaining points close up.
            if (parts.size() == 2)
                points.append(QPointF(parts.at(0).toDouble(), parts.at(1).toDouble()));
        }
    }
    if (format.hasProperty(P::BxShapeArcAngles)) {
        const QStringList parts = format.stringProperty(P::BxShapeArcAngles).split(QLatin1Char(';'));
        if (parts.size() == 2) {
            shape->arcStartAngle = parts.at(0).toDouble();
            shape->arcSweepAngle = parts.at(1).toDouble();
        }
    }
    if (format.hasProperty(P::BxShapeEquation))
        shape->equationSource = format.stringProperty(P::BxShapeEquation);
    if (format.hasProperty(P::BxShapeTextArt))
        shape->textArtText = format.stringProperty(P::BxShapeTextArt);
    if (format.hasProperty(P::BxShapeTextArtFace)) {
        const QString face = format.stringProperty(P::BxShapeTextArtFace);
        // Two bars are the least a complete entry has; with fewer, all three text art values stay
        // as they were. For "1|0|A|B" the result is bold, not italic, and the family "A|B".
        if (face.count(QLatin1Char('|')) >= 2) {
            shape->textArtBold = face.section(QLatin1Char('|'), 0, 0) == u"1";
            shape->textArtItalic = face.section(QLatin1Char('|'), 1, 1) == u"1";
            // The family is what follows the second bar, bars and all.
            shape->textArtFont = face.section(QLatin1Char('|'), 2);
        }
    }
    // A shape made from the format alone (a pasted copy) takes its fill
    // picture along; one read from a file keeps its own.
    if (format.hasProperty(P::BxShapeFillImage) && shape->fillImageData.isEmpty())
        shape->fillImageData = format.property(P::BxShapeFillImage).toByteArray();
    if (format.hasProperty(P::BxShapeOleMime))
        shape->oleMimeType = format.stringProperty(P::BxShapeOleMime);
    if (format.hasProperty(P::BxShapeOleData))
        shape->oleData = format.property(P::BxShapeOleData).toByteArray();
    if (format.hasProperty(P::BxShapeObjectType))
        shape->shapeObjectType = format.stringProperty(P::BxShapeObjectType);
    if (format.hasProperty(P::BxShapeObjectData))
        shape->shapeObjectData = format.property(P::BxShapeObjectData).toByteArray();
}

// Returns the top and bottom margins, in that order, that the body really has once the header has
// taken its room. The section is only read. Formats not handled below, and ODT or DOCX sections
// without a header, get the page setup's margins unchanged.
std::pair<double, double> effectiveVerticalMargins(const BxDocument &document, const BxSection &section)
{
    const BxPageSetup &setup = section.pageSetup;
    const int source = int(document.sourceFormat());
    if (source == int(BxFileFormat::Odt) && !section.header.empty()) {
        // A header taller than the room its page style gives it grows, and
        // the body starts below it (ODF 1.3 part 3, 20.253 fo:min-height);
        // the page's margins stay as the file has them.
        const double header = qMax(setup.margins.header, 0.0) + pageStoryHeight(document, section, section.header);
        // The larger of the two wins, they are not added: a top margin of 56, a header distance of
        // 30 and a header 40 high start the body at 70.
        return {qMax(setup.margins.top, header), setup.margins.bottom};
    }
    if (source == int(BxFileFormat::Docx) && !section.header.empty()) {
        // Word starts the body below the header where the header reaches
        // past the top margin: its lines, and a floating picture in it that
        // the body's words wrap round (ECMA-376 17.6.11 w:pgMar).
        const double header = qMax(setup.margins.header, 0.0) + pageStoryReach(document, section, section.header);
        // Takes the larger value as for ODT, but from how far the header reaches and not from its
        // height alone.
        return {qMax(setup.margins.top, header), setup.margins.bottom};
    }
    if (source != int(BxFileFormat::Hwpx) && source != int(BxFileFormat::Hwp))
        return {setup.margins.top, setup.margins.bottom};
    // The header area of an HWPX page is as tall as the header's own lines
    // need, and at least the header distance.
    double sum = 0;
    // Holds the gap and the space after the last measured paragraph. Nothing follows them in the
    // header, so they are taken off again at the end.
    double last = 0;
    for (const auto &block : section.header) {
        if (!block || block->type() != BxBlockType::Paragraph)
            continue;
        const BxParaFormat pf = static_cast<const BxParagraph &>(*block).format();
        const QList<double> heights = pf.lines.authoredLineHeights();
        // A paragraph without recorded line heights adds nothing and leaves the trailing space of
        // the one before it in force.
        if (heights.isEmpty())
            continue;
        sum += heights.size() * pf.lines.authoredLineGap + pf.spaceBefore + pf.spaceAfter;
        for (double height : heights)
            sum += height;
        last = pf.lines.authoredLineGap + pf.spaceAfter;
    }
    const double header = setup.margins.header > 0 ? setup.margins.header : 0.0;
    // Here the header and footer areas are added to the margins, where ODT and DOCX take the
    // larger value. With the 26 from above, a header distance of 20 and a top margin of 30, the
    // body starts at 56. An empty header leaves just its distance, and the footer counts by its
    // distance alone, without measuring its lines.
    return {setup.margins.top + qMax(sum - last, header),
            setup.margins.bottom + qMax(setup.margins.footer, 0.0)};
}

} // namespace brixo::Doc
