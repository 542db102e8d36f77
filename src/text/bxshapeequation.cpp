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
constexpr double MeasuredPixels = 72.0;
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
    // Measured at the base size, never beyond the equation's box, then laid
    // out again at the size it is drawn at and the painter's resolution, so
    // that a small or zoomed page stays sharp. Pictures stay small: measured
    // at no more than MeasuredPixels and drawn at no more than DrawnPixels a
    // character, whatever the file states and however far the page is zoomed.
    const double measuredSize = std::min(size, MeasuredPixels);
    const BxEquationBox measured = laidOut(latex, measuredSize);
    if (measured.image.isNull())
        return false;
    const double grown = size / measuredSize;
    const double fit = std::min({1.0, rect.width() / (measured.image.width() * grown),
                                 rect.height() / (measured.image.height() * grown)});
    const double drawnSize = std::max(size * fit, 1.0);
    const QTransform device = painter->deviceTransform();
    const double scale = qBound(1.0, std::sqrt(std::abs(device.determinant())), 8.0);
    const double pixels = std::min(drawnSize * scale, DrawnPixels);
    const BxEquationBox box = laidOut(latex, pixels);
    if (box.image.isNull())
        return false;
    const double perPoint = pixels / drawnSize;
    QSizeF shown = QSizeF(box.image.size()) / perPoint;
    double ascent = box.ascent / perPoint;
    const double within = std::min({1.0, rect.width() / shown.width(), rect.height() / shown.height()});
    shown *= within;
    ascent *= within;
    double top = baseline > 0 && baseline <= 100 ? rect.top() + rect.height() * baseline / 100.0 - ascent
                                                 : rect.top() + (rect.height() - shown.height()) / 2;
    top = qBound(rect.top(), top, rect.bottom() - shown.height());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(QPointF(rect.left(), top), shown), box.image);
    painter->restore();
    return true;
}

} // namespace brixo::Doc
