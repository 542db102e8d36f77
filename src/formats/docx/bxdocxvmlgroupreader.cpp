// A group of Word's older drawings (VML v:group) floating in a run: each
// member is read as a drawing of its own and placed where the group's
// coordinate space puts it. A group's coordsize and coordorigin name the
// units and the corner of the space its members' styles measure in, which
// its own style's box stands for in its parent's space. Groups within the
// group are read into it, to a bounded depth and count.

#include "formats/docx/bxdocxreader_p.h"

#include "formats/docx/bxdocxgroupspace_p.h"
#include "formats/docx/bxdocxvml_p.h"
#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxshape.h"
#include "package/bxxmlcapture.h"
#include "package/bxvaluetext.h"

#include <QRectF>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <vector>

namespace brixo::Docx {

using brixo::Doc::BxImage;
using brixo::Doc::BxImagePlacement;
using brixo::Doc::BxShape;

namespace {

constexpr int MaxVmlGroupDepth = 8;
constexpr int MaxVmlGroupMembers = 500;
constexpr int MaxVmlGroupElements = 100000;

// A "x,y" pair of numbers, or `fallback` when the text is not one.
QPointF numberPair(QStringView text, QPointF fallback)
{
    const QList<QStringView> parts = text.split(u',');
    if (parts.size() != 2)
        return fallback;
    bool okX = false, okY = false;
    const double x = parts.at(0).trimmed().toDouble(&okX);
    const double y = parts.at(1).trimmed().toDouble(&okY);
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y))
        return fallback;
    return QPointF(x, y);
}

BxDocxGroupSpace spaceOf(const QXmlStreamAttributes &attrs, const VmlBox &box)
{
    BxDocxGroupSpace space;
    space.box = QRectF(box.x, box.y, box.width, box.height);
    space.origin = numberPair(attrs.value(QLatin1String("coordorigin")), QPointF(0, 0));
    const QPointF size = numberPair(attrs.value(QLatin1String("coordsize")), QPointF(1000, 1000));
    space.size = QSizeF(size.x(), size.y());
    return space;
}

bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height())
           && std::abs(r.x()) < 1e6 && std::abs(r.y()) < 1e6 && std::abs(r.width()) < 1e6
           && std::abs(r.height()) < 1e6;
}

bool isVmlMember(QStringView name)
{
    return name == u"shape" || name == u"rect" || name == u"roundrect" || name == u"oval" || name == u"line"
           || name == u"polyline" || name == u"image";
}

} // namespace

bool BxDocxParserPrivate::readVmlGroup(const QByteArray &captured)
{
    const QByteArray wrapped = wrapWithNamespaces(captured);
    QXmlStreamReader reader(wrapped);
    const BxDocxTableRows rows(*this, reader, wrapped);
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"group")) {
    }
    if (reader.atEnd() || reader.hasError())
        return false;
    const VmlBox groupBox = vmlStyleBox(reader.attributes().value(QLatin1String("style")).toString());
    if (!groupBox.absolute || !groupBox.hasWidth || !groupBox.hasHeight)
        return false;
    // The outer group's box is its place on the page, in points.
    std::vector<BxDocxGroupSpace> spaces{spaceOf(reader.attributes(), groupBox)};
    const size_t firstImage = pendingImages.size();
    const size_t firstShape = pendingShapes.size();
    const size_t connectors = pendingConnectors.size();
    std::vector<BxBlock *> members;
    QString wrapType;
    int elements = 0;
    bool good = true;
    // From a member's own space to the page's.
    const auto toPage = [&](QRectF box) {
        for (auto space = spaces.rbegin(); space != spaces.rend(); ++space) {
            box = space->map(box);
        }
        return box;
    };
    int depth = 1;
    while (good && depth > 0 && !reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == u"group" && spaces.size() > 1)
                spaces.pop_back();
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++elements > MaxVmlGroupElements) {
            good = false;
            break;
        }
        const QStringView name = reader.name();
        if (name == u"group") {
            if (int(spaces.size()) >= MaxVmlGroupDepth) {
                good = false;
                break;
            }
            const VmlBox inner = vmlStyleBox(reader.attributes().value(QLatin1String("style")).toString());
            spaces.push_back(spaceOf(reader.attributes(), inner));
            ++depth;
            continue;
        }
        if (name == u"wrap" && spaces.size() == 1) {
            wrapType = reader.attributes().value(QLatin1String("type")).toString();
            reader.skipCurrentElement();
            continue;
        }
        if (!isVmlMember(name)) {
            reader.skipCurrentElement();
            continue;
        }
        if (members.size() >= size_t(MaxVmlGroupMembers)) {
            good = false;
            break;
        }
        // The member read as a drawing alone, in its group's units, then
        // placed in the page's.
        const QByteArray member = "<w:pict>" + brixo::Doc::captureXmlSubtree(reader) + "</w:pict>";
        const size_t images = pendingImages.size();
        const size_t shapes = pendingShapes.size();
        QXmlStreamReader one(wrapWithNamespaces(member));
        while (!one.atEnd() && !(one.readNext() == QXmlStreamReader::StartElement && one.name() == u"pict")) {
        }
        if (!one.atEnd())
            parsePict(one);
        for (size_t i = shapes; i < pendingShapes.size(); ++i) {
            BxShape &shape = *pendingShapes[i];
            const QRectF own(shape.x, shape.y, shape.width, shape.height);
            const QRectF placed = toPage(own);
            if (!finite(placed)) {
                good = false;
                break;
            }
            const double sx = own.width() != 0 ? placed.width() / own.width() : 1.0;
            const double sy = own.height() != 0 ? placed.height() / own.height() : 1.0;
            for (QPointF &point : shape.points)
                point = QPointF(point.x() * sx, point.y() * sy);
            shape.cornerRadius *= std::min(std::abs(sx), std::abs(sy));
            shape.x = placed.x();
            shape.y = placed.y();
            shape.width = placed.width();
            shape.height = placed.height();
            members.push_back(&shape);
        }
        for (size_t i = images; good && i < pendingImages.size(); ++i) {
            BxImage &image = *pendingImages[i];
            if (picturesInTextBoxes.contains(&image))
                continue;
            const QRectF placed = toPage(QRectF(image.position, QSizeF(image.width, image.height)));
            if (!finite(placed)) {
                good = false;
                break;
            }
            image.position = placed.topLeft();
            image.width = placed.width();
            image.height = placed.height();
            members.push_back(&image);
        }
    }
    if (!good || reader.hasError() || members.empty() || pendingConnectors.size() != connectors) {
        pendingImages.resize(std::min(pendingImages.size(), firstImage));
        pendingShapes.resize(std::min(pendingShapes.size(), firstShape));
        pendingConnectors.resize(std::min(pendingConnectors.size(), connectors));
        return false;
    }
    // Every member floats where the group does, over, under or beside the
    // text as the group's wrap says.
    const QString pos = floatingShapePos(groupBox.fromH, groupBox.fromV);
    const QString wrap = vmlTextWrap(wrapType, groupBox.zIndex);
    const QString placement =
        wrap.isEmpty() ? QString() : brixo::Doc::keptAttributesText({qMakePair(QStringLiteral("textWrap"), wrap)});
    // Shapes alone stay one group, as a Word group of them does; beside a
    // picture, whose place counts from elsewhere, each stands on its own.
    const bool shapesOnly = std::all_of(members.cbegin(), members.cend(),
                                        [](const BxBlock *m) { return m->type() == BxBlockType::Shape; });
    const int group = members.size() > 1 && shapesOnly ? ++wordGroupCounter : 0;
    const auto join = [&](auto &member, size_t i) {
        member.alignRaw.clear();
        member.placementRaw = placement;
        member.zOrder = groupBox.zIndex;
        member.inGroupOf = group;
        member.inGroupIndex = int(i);
        member.groupSize = group > 0 ? int(members.size()) : 0;
    };
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i]->type() == BxBlockType::Shape) {
            auto &shape = static_cast<BxShape &>(*members[i]);
            shape.posRaw = pos;
            join(shape, i);
        } else {
            auto &image = static_cast<BxImage &>(*members[i]);
            image.placement = int(BxImagePlacement::Anchor);
            image.hasPosition = true;
            image.anchorRelation = groupBox.fromH == u"page" ? 0 : groupBox.fromH == u"column" ? 2 : 1;
            join(image, i);
        }
    }
    // The first member of a group keeps the drawing as read, as a Word
    // group's does; a member alone keeps it as a drawing of one does.
    if (group > 0 || members.size() == 1)
        members.front()->extras.ref().extraXml = captured;
    return true;
}

} // namespace brixo::Docx
