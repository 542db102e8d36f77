// A Word group of drawings (wpg:wgp, ECMA-376 Part 1, 20.5 with the Office
// 2010 wpg extension) floating in a run: its members become the model's
// shapes and pictures of one group, each placed where the group's transforms
// (20.1.7.5: a child at a:chOff of a:chExt stands at a:off of a:ext) put it.
// Groups within the group are read into it; a member the model does not draw
// (text, a chart, a connector) leaves the drawing to the reader's other ways.

#include "formats/docx/bxdocxreader_p.h"

#include "formats/docx/bxdocxdrawingframe.h"
#include "formats/docx/bxdocxgroupspace_p.h"
#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxshape.h"
#include "package/bxxmlwalk.h"

#include <QRectF>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>
#include <vector>

namespace brixo::Docx {

using brixo::Doc::BxImage;
using brixo::Doc::BxImagePlacement;
using brixo::Doc::BxShape;
using brixo::Doc::BxShapeKind;

namespace {

// Bounds on what one group may hold.
constexpr int MaxGroupDepth = 16;
// The count is tested before a member is added, so 500 members fit and a 501st refuses the whole
// group.
constexpr int MaxMembers = 500;
// Counts only the start tags the main loop of readWordGroup sees. What a nested walk, a skip or a
// text read consumes is not added.
constexpr int MaxElements = 100000;

// Reads one grpSpPr to its end, so a caller that counts depth must take one off afterwards.
// Lengths are turned from EMU into points here, and an element that does not occur leaves its part
// of the space at the default.
BxDocxGroupSpace readGroupSpace(QXmlStreamReader &reader)
{
    BxDocxGroupSpace space;
    brixo::Doc::walkXmlChildren(reader, [&](int) {
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        const auto point = [&] {
            return QPointF(emuToPoints(a.value(QLatin1String("x"))), emuToPoints(a.value(QLatin1String("y"))));
        };
        const auto size = [&] {
            return QSizeF(emuToPoints(a.value(QLatin1String("cx"))), emuToPoints(a.value(QLatin1String("cy"))));
        };
        if (name == u"off")
            space.box.moveTopLeft(point());
        else if (name == u"ext")
            space.box.setSize(size());
        else if (name == u"chOff")
            space.origin = point();
        else if (name == u"chExt")
            space.size = size();
        // The four elements stand inside a:xfrm, one level below grpSpPr, so the walk has to go
        // down to meet them.
        return brixo::Doc::BxXmlStep::Descend;
    });
    return space;
}

// A member read but not yet handed over. Just one of the two pointers is set; it moves to
// pendingImages or pendingShapes once the whole group is accepted, and is freed with the vector if
// the group is refused.
struct Member
{
    std::unique_ptr<BxShape> shape;
    std::unique_ptr<BxImage> picture;
    QRectF box; // in the top group's space
};

} // namespace

// The two vocabularies cross: Word's "page" is the whole sheet, here PAPER, while Word's "margin"
// is the area inside the margins, here PAGE. Any other value, an empty one included, counts from
// the column across and the paragraph down.
QString hancomRelation(const QString &from, bool horizontal)
{
    if (from == QLatin1String("page"))
        return QStringLiteral("PAPER");
    if (from == QLatin1String("margin"))
        return QStringLiteral("PAGE");
    return horizontal ? QStringLiteral("COLUMN") : QStringLiteral("PARA");
}

// Gives the relations alone, with no offsets; readWordGroup builds its own text because it adds
// the anchor's offsets to the same three values.
QString floatingShapePos(const QString &fromH, const QString &fromV)
{
    return brixo::Doc::keptAttributesText({qMakePair(QStringLiteral("treatAsChar"), QStringLiteral("0")),
                                           qMakePair(QStringLiteral("vertRelTo"), hancomRelation(fromV, false)),
                                           qMakePair(QStringLiteral("horzRelTo"), hancomRelation(fromH, true))});
}

// Returns true when the group was queued as shapes and pictures. Until every check has passed,
// members live only in a local vector and neither the counter nor the pending lists are touched,
// so after false the caller can try another way of reading the same markup.
bool BxDocxParserPrivate::readWordGroup(const QByteArray &captured)
{
    const QByteArray wrapped = wrapWithNamespaces(captured);
    QXmlStreamReader reader(wrapped);
    const BxDocxTableRows rows(*this, reader, wrapped);
    QString fromH, fromV, textWrap;
    QPointF place;
    bool floating = false;
    bool behind = false;
    int zOrder = 0;
    QString axis;
    // This and groupDepths are pushed and popped together, with the outermost group in front and
    // the innermost at the back.
    std::vector<BxDocxGroupSpace> spaces; // the groups the reader stands in
    QList<int> groupDepths;         // the element depth of each
    std::vector<Member> members;
    // Must match the reader's real nesting. A branch that reads an element to its end also
    // swallows the end tag, so it lowers depth itself; otherwise the group's own end tag would no
    // longer match groupDepths and its space would stay in force for later members.
    int depth = 0;
    int elements = 0;
    bool good = true;
    while (good && !reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Compared before depth is lowered, since a group's end tag is met at the same depth
            // as its start tag.
            if (!groupDepths.isEmpty() && groupDepths.constLast() == depth) {
                groupDepths.removeLast();
                spaces.pop_back();
            }
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        good = ++elements < MaxElements;
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == u"inline" || name == u"align") {
            good = false; // set in the line or aligned: read as before
        } else if (name == u"anchor") {
            floating = true;
            behind = docxOnOffStated(a.value(QLatin1String("behindDoc")));
            zOrder = a.value(QLatin1String("relativeHeight")).toInt();
        } else if (name == u"positionH" || name == u"positionV") {
            // posOffset does not say which direction it is for, so the enclosing element's name is
            // remembered. It is copied because the view from the reader does not outlast the next
            // read.
            axis = name.toString();
            (name == u"positionH" ? fromH : fromV) = a.value(QLatin1String("relativeFrom")).toString();
        } else if (name == u"posOffset") {
            // The offset is element text in EMU, 12700 to the point: 127000 becomes 10 points.
            const double value = emuToPoints(QStringView(reader.readElementText()).trimmed());
            --depth;
            if (axis == u"positionH")
                place.setX(value);
            else
                place.setY(value);
        } else if (spaces.empty() && !textWrapOfDrawing(name, behind).isEmpty()) {
            // Looked for only before the first group opens, as wrapping belongs to the anchor. The
            // anchor is the parent element, so behind is already known here.
            textWrap = textWrapOfDrawing(name, behind);
        } else if (name == u"wgp" || name == u"grpSp") {
            // Sixteen groups may be open at once; a seventeenth refuses the drawing. The new group
            // has a default space until its grpSpPr is read.
            good = int(spaces.size()) < MaxGroupDepth;
            spaces.push_back(BxDocxGroupSpace());
            groupDepths << depth;
        } else if (name == u"grpSpPr" && !spaces.empty()) {
            // Has to come before the group's members, because each member is mapped with the
            // spaces as they stand when it is read.
            spaces.back() = readGroupSpace(reader);
            --depth;
        } else if (name == u"cNvGrpSpPr" || name == u"cNvPr") {
            // Skipped whole: inside a group their children, such as locks or links, would reach
            // the last branch below and refuse the drawing as foreign members.
            reader.skipCurrentElement();
            --depth;
        } else if (!spaces.empty() && (name == u"wsp" || name == u"pic")) {
            good = int(members.size()) < MaxMembers;
            Member member;
            DrawingShapeLook look;
            QString embed;
            QByteArray properties; // a shape's, for a custom outline
            double crop[4] = {0, 0, 0, 0};
            // Settled before the walk, since name is a view into the reader and is not valid once
            // the reader moves on.
            const bool picture = name == u"pic";
            brixo::Doc::walkXmlChildren(reader, [&](int) {
                const QStringView child = reader.name();
                if (child == u"spPr") {
                    // The properties serve twice: the look is read from them now, and the bytes
                    // are held for takeArcOutline, which runs only when the member's box is known.
                    properties = readKeptCopy(reader, [&](QXmlStreamReader &copy) { look.readProperties(copy, themeColors); });
                    return brixo::Doc::BxXmlStep::Consumed;
                }
                if (child == u"style") {
                    look.readStyle(reader, themeColors);
                    return brixo::Doc::BxXmlStep::Consumed;
                }
                if (child == u"blip") {
                    embed = rAttr(reader, "embed");
                } else if (child == u"srcRect") {
                    int side = 0;
                    for (const char *edge : {"l", "t", "r", "b"}) {
                        // The value is in thousandths of a percent and ends as a fraction: 25000
                        // is 25 percent, stored as 0.25. A negative edge, which would widen the
                        // picture, becomes 0. The order of the edges is the one the crop fields
                        // are filled in below.
                        crop[side++] = std::clamp(
                            brixo::Doc::percentValue(reader.attributes().value(QLatin1String(edge)), 1000.0) / 100.0,
                            0.0, 1.0);
                    }
                } else if (child == u"txbx" || child == u"cNvCnPr" || child == u"linkedTxbx") {
                    good = false; // text or a connector: read as before
                }
                return brixo::Doc::BxXmlStep::Descend;
            });
            --depth;
            // Mapped from the innermost group outwards. With one group at 10,10 sized 100 by 100
            // whose child space is 200 by 200 from 0,0, a child at 50,50 sized 40 by 40 lands at
            // 35,35 sized 20 by 20.
            QRectF box(look.offset, look.extent);
            for (auto space = spaces.crbegin(); space != spaces.crend(); ++space)
                box = space->map(box);
            // The anchor's offset already says where the top group stands, so its own corner is
            // taken off: 35,35 in a group at 10,10 becomes 25,25.
            if (spaces.size() >= 1)
                box.translate(-spaces.front().box.topLeft());
            // One number that is not finite, or is a million points or more either way, refuses
            // the whole group.
            for (const double v : {box.x(), box.y(), box.width(), box.height()})
                good = good && std::isfinite(v) && std::abs(v) < 1e6;
            if (picture) {
                // Leaving the loop with good false ends in the refusal below it, so a picture
                // without a known relationship is never queued.
                good = good && !embed.isEmpty() && (rereadingKeptGroup || relationships.contains(embed));
                if (!good)
                    break;
                auto image = std::make_unique<BxImage>();
                if (rereadingKeptGroup) {
                    // Read again from kept markup: the picture is named by
                    // its relationship alone.
                    image->sourcePath = embed;
                } else {
                    image->sourcePath = relationships.value(embed);
                    QString full;
                    image->data = loadTargetBytes(image->sourcePath, &full);
                    const QString mime = mimeTypeFromSuffix(full);
                    if (!mime.isEmpty())
                        image->mimeType = mime;
                }
                image->cropLeft = crop[0];
                image->cropTop = crop[1];
                image->cropRight = crop[2];
                image->cropBottom = crop[3];
                // A picture whose bytes could not be loaded refuses the group, except when kept
                // markup is read again, where no bytes are loaded at all.
                good = rereadingKeptGroup || !image->data.isEmpty();
                member.picture = std::move(image);
            } else {
                const QString &preset = look.preset;
                const BxShapeKind kind = preset == u"rect"      ? BxShapeKind::Rectangle
                                         : preset == u"ellipse" ? BxShapeKind::Ellipse
                                         : preset == u"line"    ? BxShapeKind::Line
                                                                : BxShapeKind::ShapeObject;
                auto shape = std::make_unique<BxShape>(kind);
                look.applyTo(*shape);
                // A custom outline is drawn when it is one arc, over the
                // member's box.
                shape->width = box.width();
                shape->height = box.height();
                // A preset such as roundRect has no kind of its own here and is not custom, so it
                // refuses the group. The outline is tried only while everything else still holds.
                good = good && (kind != BxShapeKind::ShapeObject
                                || (preset == u"custom" && takeArcOutline(properties, *shape)));
                member.shape = std::move(shape);
            }
            member.box = box;
            members.push_back(std::move(member));
        } else if (!spaces.empty() && name != u"nvGrpSpPr" && name != u"cNvGrpSpPr") {
            // The group is refused as a whole rather than read without this member. Elements
            // outside any group do not come here and are passed over.
            good = false; // a member of another kind
        }
    }
    // A group of one member is refused as well, and so is a drawing with no anchor element.
    if (!good || reader.hasError() || !floating || members.size() < 2)
        return false;
    // A picture's place from the page area counts from the paper in the
    // model: only groups measured from the paper or the text keep pictures.
    const bool pictures = std::any_of(members.cbegin(), members.cend(), [](const Member &m) { return m.picture != nullptr; });
    if (pictures && (fromH == u"margin" || fromV == u"margin"))
        return false;

    // Raised only for an accepted group; all members share the number.
    const int group = ++wordGroupCounter;
    // Offsets are in hundredths of a point, so 12.5 points is written as 1250. They are the
    // anchor's and the same for every shape of the group.
    const QString posText = brixo::Doc::keptAttributesText(
        {qMakePair(QStringLiteral("treatAsChar"), QStringLiteral("0")),
         qMakePair(QStringLiteral("vertRelTo"), hancomRelation(fromV, false)),
         qMakePair(QStringLiteral("horzRelTo"), hancomRelation(fromH, true)),
         qMakePair(QStringLiteral("vertOffset"), QString::number(qRound64(place.y() * 100.0))),
         qMakePair(QStringLiteral("horzOffset"), QString::number(qRound64(place.x() * 100.0)))});
    const QString wrapText =
        textWrap.isEmpty() ? QString() : brixo::Doc::keptAttributesText({qMakePair(QStringLiteral("textWrap"), textWrap)});
    // The first member keeps the drawing as read: a save writes it back
    // while every member has the values it gives.
    if (members.front().picture)
        members.front().picture->extras.ref().extraXml = captured;
    else
        members.front().shape->extras.ref().extraXml = captured;
    // The index follows document order, so index 0 is the member that carries the kept markup.
    for (size_t i = 0; i < members.size(); ++i) {
        Member &member = members[i];
        if (member.picture) {
            BxImage &image = *member.picture;
            image.placement = int(BxImagePlacement::Anchor);
            image.hasPosition = true;
            // The vertical relation is asked first: "page" gives 0 even when the horizontal one is
            // "column".
            image.anchorRelation = fromV == u"page" ? 0 : fromH == u"column" ? 2 : 1;
            // A picture takes the sum of both places: an anchor offset of 72,36 and a box at 25,25
            // give 97,61.
            image.position = place + member.box.topLeft();
            image.width = member.box.width();
            image.height = member.box.height();
            image.zOrder = zOrder;
            image.placementRaw = wrapText;
            image.inGroupOf = group;
            image.inGroupIndex = int(i);
            image.groupSize = int(members.size());
            pendingImages.push_back(std::move(member.picture));
        } else {
            BxShape &shape = *member.shape;
            // Unlike a picture, a shape keeps its place within the group here, while the anchor's
            // offset travels in posRaw. Adding place as well would count it twice.
            shape.x = member.box.x();
            shape.y = member.box.y();
            shape.width = member.box.width();
            shape.height = member.box.height();
            shape.zOrder = zOrder;
            shape.posRaw = posText;
            shape.placementRaw = wrapText;
            shape.inGroupOf = group;
            shape.inGroupIndex = int(i);
            shape.groupSize = int(members.size());
            pendingShapes.push_back(std::move(member.shape));
        }
    }
    return true;
}

} // namespace brixo::Docx
