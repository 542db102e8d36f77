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

bool paintEquationShape(QPainter *painter, const QTextFormat &format, const QRectF &rect)
{
    const QString script = format.stringProperty(P::BxShapeEquation);
    if (script.trimmed().isEmpty() || rect.width() < 1 || rect.height() < 1)
        return false;
    const QString latex = equationScriptToLatex(script);
    // "base size in points|baseline in percent of the box's height".
    const QStringList look = format.stringProperty(P::BxShapeEquationLook).split(QLatin1Char('|'));
    const double stated = look.value(0).toDouble();
    const double size = stated > 0 ? qBound(1.0, stated, 400.0) : 10.0;
    const double baseline = look.value(1).toDouble();
    // Drawn at the base size: the equation's box is what Hancom measured of
    // its own rendering, and ours may be wider or taller. A formula that
    // does not fit is centred across its box and keeps its baseline, never
    // shrunk below the size the file states. The picture is laid out at the
    // painter's resolution, so that a zoomed page stays sharp, and stays
    // small: no more than DrawnPixels a character, however far the page is
    // zoomed.
    const QTransform device = painter->deviceTransform();
    const double scale = qBound(1.0, std::sqrt(std::abs(device.determinant())), 8.0);
    const double pixels = std::min(size * scale, DrawnPixels);
    const BxEquationBox box = laidOut(latex, pixels);
    if (box.image.isNull())
        return false;
    const double perPoint = pixels / size;
    const QSizeF shown = QSizeF(box.image.size()) / perPoint;
    const double ascent = box.ascent / perPoint;
    const double left = shown.width() > rect.width() ? rect.center().x() - shown.width() / 2 : rect.left();
    double top = baseline > 0 && baseline <= 100 ? rect.top() + rect.height() * baseline / 100.0 - ascent
                                                 : rect.top() + (rect.height() - shown.height()) / 2;
    if (shown.height() <= rect.height())
        top = qBound(rect.top(), top, rect.bottom() - shown.height());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(QPointF(left, top), shown), box.image);
    painter->restore();
    return true;
}

} // namespace brixo::Doc
