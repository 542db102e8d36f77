// Where the members of a container (hp:container) stand. Hancom draws a
// container as one object at the place its hp:pos gives, as large as its
// hp:sz; each member stands inside it where its transform puts it: the
// translation of hc:transMatrix, then the scaling and rotation pairs that
// follow, applied to the member's original size (hp:orgSz).

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bximage.h"
#include "doc/bxpagesetup.h"
#include "doc/bxshape.h"
#include "formats/hwpx/bxhwpxhelpers.h"

#include <QRectF>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

// x' = a x + b y + c, y' = d x + e y + f, as hc:*Matrix writes it (e1..e6).
struct Affine
{
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;

    Affine operator*(const Affine &r) const
    {
        return {a * r.a + b * r.d, a * r.b + b * r.e, a * r.c + b * r.f + c,
                d * r.a + e * r.d, d * r.b + e * r.e, d * r.c + e * r.f + f};
    }
    QPointF map(double x, double y) const { return {a * x + b * y + c, d * x + e * y + f}; }
};

Affine matrixOf(const QXmlStreamAttributes &attributes)
{
    const auto value = [&attributes](const char *name) {
        const double v = hwpxDouble(attributes.value(QLatin1String(name)));
        return std::isfinite(v) ? v : 0.0;
    };
    return {value("e1"), value("e2"), value("e3"), value("e4"), value("e5"), value("e6")};
}

// Far beyond any paper (HWP units): a member placed further is not placed.
constexpr double FarOut = 14400000.0;

struct Member
{
    bool picture = false;
    std::optional<QRectF> rect; // in the container, HWP units
};

// The member element the reader stands at: its rectangle in the container;
// none when its size or transform is missing or out of bounds.
std::optional<QRectF> memberRect(QXmlStreamReader &reader)
{
    double width = 0, height = 0;
    bool sized = false;
    Affine matrix;
    bool translated = false;
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth-- == 0)
                break;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (depth == 1 && name == u"orgSz") {
            width = hwpxDouble(a.value(QLatin1String("width")));
            height = hwpxDouble(a.value(QLatin1String("height")));
            sized = true;
        } else if (depth == 2 && name == u"transMatrix" && !translated) {
            matrix = matrixOf(a);
            translated = true;
        } else if (depth == 2 && translated && (name == u"scaMatrix" || name == u"rotMatrix")) {
            matrix = matrix * matrixOf(a);
        }
    }
    // A line may be as thin as nothing, but not both ways.
    if (!sized || !translated || !(width >= 0) || !(height >= 0) || width + height <= 0 || width > FarOut
        || height > FarOut)
        return std::nullopt;
    const QPointF corners[] = {matrix.map(0, 0), matrix.map(width, 0), matrix.map(width, height),
                               matrix.map(0, height)};
    double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPointF &p : corners) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    for (const double v : {left, right, top, bottom}) {
        if (!std::isfinite(v) || std::abs(v) > FarOut)
            return std::nullopt;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

void placeContainerMembers(const QByteArray &markup, const std::vector<BxImage *> &pictures,
                           const std::vector<BxShape *> &shapes, const BxPageMargins *margins)
{
    const QByteArray wrapped =
        QByteArrayLiteral("<r xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
                          "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\">")
        + markup + QByteArrayLiteral("</r>");
    QXmlStreamReader reader(wrapped);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"container")
            break;
    }
    if (!reader.isStartElement())
        return;
    const QString textWrap = reader.attributes().value(QLatin1String("textWrap")).toString();
    QXmlStreamAttributes pos;
    double width = 0, height = 0, orgWidth = 0, orgHeight = 0;
    QList<Member> members;
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == u"pic" || name == u"drawingObj" || drawingKind(name) >= 0) {
            const bool picture = name == u"pic" || name == u"drawingObj";
            members.append({picture, memberRect(reader)});
            continue;
        }
        if (name == u"container" || name == u"tbl" || name == u"connectLine" || name == u"shapeComponent")
            return; // nested: its members stand in another frame
        if (name == u"pos")
            pos = a;
        else if (name == u"sz")
            readObjectSize(a, width, height);
        else if (name == u"orgSz")
            readObjectSize(a, orgWidth, orgHeight);
        reader.skipCurrentElement();
    }
    if (reader.hasError() || pos.value(QLatin1String("treatAsChar")) != u"0")
        return;
    // The container's own place, as a picture's would be; one that stands
    // in the flow of the text keeps its members there.
    BxImage place;
    applyPicturePlacement(place, pos, textWrap, margins);
    if (place.placement != int(BxImagePlacement::Anchor))
        return;
    size_t pictureCount = 0;
    for (const Member &member : std::as_const(members)) {
        if (!member.rect)
            return;
        pictureCount += member.picture ? 1 : 0;
    }
    if (pictureCount != pictures.size() || size_t(members.size()) - pictureCount != shapes.size())
        return;
    // The container's size against its original one scales its members.
    const double sx = width > 0 && orgWidth > 0 ? std::clamp(width / orgWidth, 0.001, 1000.0) : 1.0;
    const double sy = height > 0 && orgHeight > 0 ? std::clamp(height / orgHeight, 0.001, 1000.0) : 1.0;
    const QString posText = attributesToText(pos);
    size_t p = 0, s = 0;
    for (const Member &member : std::as_const(members)) {
        const QRectF r(member.rect->x() * 0.01 * sx, member.rect->y() * 0.01 * sy,
                       member.rect->width() * 0.01 * sx, member.rect->height() * 0.01 * sy);
        if (member.picture) {
            BxImage &image = *pictures[p++];
            image.placement = place.placement;
            image.hasPosition = true;
            image.anchorRelation = place.anchorRelation;
            image.position = place.position + r.topLeft();
            image.width = r.width();
            image.height = r.height();
        } else {
            BxShape &shape = *shapes[s++];
            // It floats as the container does.
            shape.posRaw = posText;
            static const QRegularExpression word(QStringLiteral("^[A-Z_]+$"));
            if (word.match(textWrap).hasMatch())
                shape.placementRaw.replace(QRegularExpression(QStringLiteral("(^|\\|)textWrap=[^|]*")),
                                           QStringLiteral("\\1textWrap=") + textWrap);
            shape.x = r.x();
            shape.y = r.y();
            shape.width = r.width();
            shape.height = r.height();
        }
    }
}

} // namespace brixo::Hwpx
