// Frames another program floats beside the text: LibreOffice anchors a
// picture to its paragraph or to a character and places it by offsets
// (svg:x, svg:y) from the left and the top of an area its graphic style
// names, which also says how the text flows around it (ODF 1.3 part 3,
// 20.384 style:wrap, 20.354 style:run-through, 20.385 style:wrap-contour).
// The model holds such a picture as it holds Word's anchored drawings.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"

#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"

#include <cmath>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// The way the text flows around the frame in the model's words; empty
// when the style does not say.
QString textWrapOf(const BxOdtGraphicStyle &style)
{
    if (style.wrap == u"none")
        return QStringLiteral("TOP_AND_BOTTOM");
    if (style.wrap == u"run-through")
        return style.runThrough == u"background" ? QStringLiteral("BEHIND_TEXT")
                                                 : QStringLiteral("IN_FRONT_OF_TEXT");
    static const QStringList beside{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("parallel"),
                                    QStringLiteral("dynamic"), QStringLiteral("biggest")};
    if (beside.contains(style.wrap))
        return style.wrapContour == u"true" ? QStringLiteral("TIGHT") : QStringLiteral("SQUARE");
    return {};
}

} // namespace

BxOdtGraphicStyle BxOdtParserPrivate::frameGraphicStyle(const QXmlStreamAttributes &frame) const
{
    BxOdtGraphicStyle style;
    const auto take = [&style](const BxOdtGraphicStyle &from) {
        for (auto [into, value] : {std::pair{&style.horizontalPos, &from.horizontalPos},
                                   std::pair{&style.horizontalRel, &from.horizontalRel},
                                   std::pair{&style.verticalPos, &from.verticalPos},
                                   std::pair{&style.verticalRel, &from.verticalRel}, std::pair{&style.wrap, &from.wrap},
                                   std::pair{&style.runThrough, &from.runThrough},
                                   std::pair{&style.wrapContour, &from.wrapContour},
                                   std::pair{&style.marginLeft, &from.marginLeft},
                                   std::pair{&style.marginTop, &from.marginTop},
                                   std::pair{&style.marginRight, &from.marginRight},
                                   std::pair{&style.marginBottom, &from.marginBottom}}) {
            if (into->isEmpty())
                *into = *value;
        }
    };
    QString name = attributeValue(frame, kNsDraw, u"style-name");
    for (int depth = 0; !name.isEmpty() && depth < MaxStyleChain; ++depth) {
        const auto it = graphicStyles.constFind(name);
        if (it == graphicStyles.constEnd())
            break;
        take(*it);
        name = it->parentStyleName;
    }
    take(defaultGraphicStyle);
    return style;
}

std::optional<BxOdtFloatingPlace> BxOdtParserPrivate::floatingPlace(const QXmlStreamAttributes &frame) const
{
    const QString anchor = attributeValue(frame, kNsText, u"anchor-type");
    const QString x = attributeValue(frame, kNsSvg, u"x");
    const QString y = attributeValue(frame, kNsSvg, u"y");
    if ((anchor != u"paragraph" && anchor != u"char") || (x.isEmpty() && y.isEmpty()))
        return std::nullopt;
    const BxOdtGraphicStyle style = frameGraphicStyle(frame);
    if (style.horizontalPos != u"from-left" || style.verticalPos != u"from-top")
        return std::nullopt;
    // Offsets from the page's corner, or from the paragraph's top and the
    // text column's left edge (the paragraph's area, or the page's text
    // area across); any other pairing the model cannot hold.
    BxOdtFloatingPlace place;
    const bool pageAcross = style.horizontalRel == u"page";
    const bool columnAcross = style.horizontalRel == u"paragraph" || style.horizontalRel == u"paragraph-content"
                              || style.horizontalRel == u"page-content";
    if (pageAcross && style.verticalRel == u"page")
        place.anchorRelation = 0;
    else if (columnAcross && (style.verticalRel == u"paragraph" || style.verticalRel == u"paragraph-content"))
        place.anchorRelation = 1;
    else
        return std::nullopt;
    place.offset = QPointF(parseOdfLength(x), parseOdfLength(y));
    place.textWrap = textWrapOf(style);
    if (style.wrap == u"left" || style.wrap == u"right")
        place.wrapSides = style.wrap;
    else if (style.wrap == u"parallel")
        place.wrapSides = QStringLiteral("bothSides");
    else if (style.wrap == u"dynamic" || style.wrap == u"biggest")
        place.wrapSides = QStringLiteral("largest");
    // The margins are the gaps the text keeps from the frame; a side the
    // style leaves unsaid has none, a nonsense one none either, and none is
    // wider than a page.
    double gaps[4] = {0, 0, 0, 0};
    const QString *margins[4] = {&style.marginLeft, &style.marginTop, &style.marginRight, &style.marginBottom};
    for (int i = 0; i < 4; ++i) {
        if (margins[i]->isEmpty())
            continue;
        place.hasWrapGaps = true;
        const double points = parseOdfLength(*margins[i]);
        gaps[i] = std::isfinite(points) ? qBound(0.0, points, 1584.0) : 0.0;
    }
    place.wrapGaps = QMarginsF(gaps[0], gaps[1], gaps[2], gaps[3]);
    return place;
}

void BxOdtFloatingPlace::applyTo(BxImage &image) const
{
    image.placement = int(BxImagePlacement::Anchor);
    image.hasPosition = true;
    image.position = offset;
    image.anchorRelation = anchorRelation;
    image.wrapsTopAndBottom = textWrap == u"TOP_AND_BOTTOM";
    image.wrapSides = wrapSides;
    image.wrapGaps = wrapGaps;
    image.hasWrapGaps = hasWrapGaps;
    image.placementRaw =
        textWrap.isEmpty() ? QString() : keptAttributesText({qMakePair(QStringLiteral("textWrap"), textWrap)});
}

bool BxOdtFloatingPlace::placed(const BxImage &image) const
{
    BxImage read;
    applyTo(read);
    const auto same = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    return image.placement == read.placement && image.hasPosition && same(image.position.x(), read.position.x())
           && same(image.position.y(), read.position.y()) && image.anchorRelation == read.anchorRelation
           && image.wrapsTopAndBottom == read.wrapsTopAndBottom && image.placementRaw == read.placementRaw;
}

} // namespace brixo::Odt
