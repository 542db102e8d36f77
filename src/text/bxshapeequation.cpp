// An equation drawn from its script: the script read as the formula it
// writes, laid out at the equation's base size, its baseline where the
// equation's own baseline stands in its box.

#include "text/bxshapepainter_p.h"

#include "doc/bxequationscript.h"
#include "text/bxequationrenderer.h"
#include "text/bxextendeddocument.h"

#include <QCache>
#include <QPainter>
#include <QTextFormat>

#include <cmath>
#include <optional>
#include <utility>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// Kilobytes of laid-out equations kept per thread.
constexpr int KeptKilobytes = 8 * 1024;
constexpr double DrawnPixels = 160.0;

BxEquationBox laidOut(const QString &latex, double pixels)
{
    thread_local QCache<QString, BxEquationBox> kept(KeptKilobytes);
    const QString key = QString::number(pixels, 'g', 17) + QLatin1Char('\x1f') + latex;
    if (const BxEquationBox *box = kept.object(key))
        return *box;
    const BxEquationBox box = BxEquationRenderer::layout(latex, pixels);
    kept.insert(key, new BxEquationBox(box), qMax<qsizetype>(1, box.image.sizeInBytes() / 1024));
    return box;
}

} // namespace

namespace {

// What an equation shape's format tells of its formula: the script as
// LaTeX, the base size in points and the baseline in percent of the box's
// height (0 when the file states none).
struct EquationLook
{
    QString latex;
    double size = 10.0;
    double baseline = 0.0;
};

std::optional<EquationLook> equationLook(const QTextFormat &format)
{
    const QString script = format.stringProperty(P::BxShapeEquation);
    if (script.trimmed().isEmpty())
        return std::nullopt;
    EquationLook look;
    look.latex = equationScriptToLatex(script);
    // "base size in points|baseline in percent of the box's height".
    const QStringList parts = format.stringProperty(P::BxShapeEquationLook).split(QLatin1Char('|'));
    const double stated = parts.value(0).toDouble();
    look.size = stated > 0 ? qBound(1.0, stated, 400.0) : 10.0;
    look.baseline = parts.value(1).toDouble();
    return look;
}

// The formula laid out at `pixels` a character, with the points one pixel
// of it takes.
std::pair<BxEquationBox, double> laidOutLook(const EquationLook &look, double pixels)
{
    return {laidOut(look.latex, pixels), pixels / look.size};
}

} // namespace

QSizeF equationShapeDrawnSize(const QTextFormat &format)
{
    const std::optional<EquationLook> look = equationLook(format);
    if (!look)
        return {};
    // Measured at one pixel a point, the least the painter lays it out at:
    // the renderer's spacing in whole pixels takes the most room there.
    const auto [box, perPoint] = laidOutLook(*look, look->size);
    if (box.image.isNull())
        return {};
    return QSizeF(box.image.size()) / perPoint;
}

bool paintEquationShape(QPainter *painter, const QTextFormat &format, const QRectF &rect)
{
    const std::optional<EquationLook> look = equationLook(format);
    if (!look || rect.width() < 1 || rect.height() < 1)
        return false;
    // Drawn at the base size: the equation's box is what Hancom measured of
    // its own rendering, and ours may be wider or taller. A formula set as a
    // character gets the room it needs in its line (see the inline shapes);
    // one that does not fit its box starts at the box's left edge, and at
    // its top when taller, never shrunk below the size the file states. The
    // picture is laid out at the painter's resolution, so that a zoomed page
    // stays sharp, and stays small: no more than DrawnPixels a character,
    // however far the page is zoomed.
    const QTransform device = painter->deviceTransform();
    const double scale = qBound(1.0, std::sqrt(std::abs(device.determinant())), 8.0);
    const auto [box, perPoint] = laidOutLook(*look, std::min(look->size * scale, DrawnPixels));
    if (box.image.isNull())
        return false;
    const QSizeF shown = QSizeF(box.image.size()) / perPoint;
    const double ascent = box.ascent / perPoint;
    double top = look->baseline > 0 && look->baseline <= 100
                     ? rect.top() + rect.height() * look->baseline / 100.0 - ascent
                     : rect.top() + (rect.height() - shown.height()) / 2;
    top = shown.height() <= rect.height() ? qBound(rect.top(), top, rect.bottom() - shown.height()) : rect.top();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(QPointF(rect.left(), top), shown), box.image);
    painter->restore();
    return true;
}

} // namespace brixo::Doc
