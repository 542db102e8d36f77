/*
 * Turns a small LaTeX-like notation into transparent pictures. One scanner walks the text from
 * left to right and makes a box for each run of plain characters, symbol, fraction, root or
 * script; a box is an image plus its ascent and descent around a baseline. Fractions and roots
 * send their arguments back through the scanner with a higher depth, and the finished boxes are
 * pasted side by side on one shared baseline. The PNG and cached variants are wrappers around this
 * same layout.
 */
#include "text/bxequationrenderer.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace brixo::Doc {

namespace {

// Fractions of a pixel are cut off and each side is held between 1 and MaxImageSide, so no
// zero-sized image is requested. Whatever a caller paints beyond the upper limit is clipped, while
// the ascent and descent it stores are not reduced.
QImage transparentImage(double width, double height)
{
    const int w = qBound(1, int(width), BxEquationRenderer::MaxImageSide);
    const int h = qBound(1, int(height), BxEquationRenderer::MaxImageSide);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Expects i on an opening brace; otherwise it returns an empty string and leaves i alone. On
// success i ends just past the matching brace: for "{a{b}c}d" with i at 0 the result is "a{b}c"
// and i becomes 7. A group that is never closed yields the rest of the text, with i at its end.
QString braceGroup(const QString &text, int &i)
{
    if (i >= text.size() || text.at(i) != QLatin1Char('{'))
        return QString();
    int depth = 1;
    const int start = ++i;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (--depth == 0) {
                const QString group = text.mid(start, i - start);
                ++i;
                return group;
            }
        }
        ++i;
    }
    return text.mid(start);
}

} // namespace

// Names are case-sensitive, so "gamma" and "Gamma" give different characters. An unknown name
// gives an empty string, which layoutAt relies on to show the name itself as letters.
QString BxEquationRenderer::symbolFor(const QString &name)
{
    static const QHash<QString, QChar> table = {
        {QStringLiteral("alpha"), QChar(0x03B1)},   {QStringLiteral("beta"), QChar(0x03B2)},
        {QStringLiteral("gamma"), QChar(0x03B3)},   {QStringLiteral("delta"), QChar(0x03B4)},
        {QStringLiteral("epsilon"), QChar(0x03B5)}, {QStringLiteral("zeta"), QChar(0x03B6)},
        {QStringLiteral("eta"), QChar(0x03B7)},     {QStringLiteral("theta"), QChar(0x03B8)},
        {QStringLiteral("lambda"), QChar(0x03BB)},  {QStringLiteral("mu"), QChar(0x03BC)},
        {QStringLiteral("nu"), QChar(0x03BD)},      {QStringLiteral("xi"), QChar(0x03BE)},
        {QStringLiteral("pi"), QChar(0x03C0)},      {QStringLiteral("rho"), QChar(0x03C1)},
        {QStringLiteral("sigma"), QChar(0x03C3)},   {QStringLiteral("tau"), QChar(0x03C4)},
        {QStringLiteral("phi"), QChar(0x03C6)},     {QStringLiteral("chi"), QChar(0x03C7)},
        {QStringLiteral("psi"), QChar(0x03C8)},     {QStringLiteral("omega"), QChar(0x03C9)},
        {QStringLiteral("Gamma"), QChar(0x0393)},   {QStringLiteral("Delta"), QChar(0x0394)},
        {QStringLiteral("Theta"), QChar(0x0398)},   {QStringLiteral("Lambda"), QChar(0x039B)},
        {QStringLiteral("Pi"), QChar(0x03A0)},      {QStringLiteral("Sigma"), QChar(0x03A3)},
        {QStringLiteral("Phi"), QChar(0x03A6)},     {QStringLiteral("Omega"), QChar(0x03A9)},
        {QStringLiteral("sum"), QChar(0x2211)},     {QStringLiteral("prod"), QChar(0x220F)},
        {QStringLiteral("int"), QChar(0x222B)},     {QStringLiteral("infty"), QChar(0x221E)},
        {QStringLiteral("partial"), QChar(0x2202)}, {QStringLiteral("nabla"), QChar(0x2207)},
        {QStringLiteral("pm"), QChar(0x00B1)},      {QStringLiteral("mp"), QChar(0x2213)},
        {QStringLiteral("times"), QChar(0x00D7)},   {QStringLiteral("div"), QChar(0x00F7)},
        {QStringLiteral("cdot"), QChar(0x00B7)},    {QStringLiteral("leq"), QChar(0x2264)},
        {QStringLiteral("geq"), QChar(0x2265)},     {QStringLiteral("neq"), QChar(0x2260)},
        {QStringLiteral("approx"), QChar(0x2248)},  {QStringLiteral("equiv"), QChar(0x2261)},
        {QStringLiteral("rightarrow"), QChar(0x2192)}, {QStringLiteral("leftarrow"), QChar(0x2190)},
        {QStringLiteral("Rightarrow"), QChar(0x21D2)}, {QStringLiteral("forall"), QChar(0x2200)},
        {QStringLiteral("exists"), QChar(0x2203)},  {QStringLiteral("in"), QChar(0x2208)},
        {QStringLiteral("subset"), QChar(0x2282)},  {QStringLiteral("cup"), QChar(0x222A)},
        {QStringLiteral("cap"), QChar(0x2229)},     {QStringLiteral("angle"), QChar(0x2220)},
        {QStringLiteral("ldots"), QChar(0x2026)},   {QStringLiteral("cdots"), QChar(0x22EF)},
    };
    const auto it = table.constFind(name);
    return it == table.constEnd() ? QString() : QString(*it);
}

QImage BxEquationRenderer::render(const QString &latex, double pointSize)
{
    if (latex.trimmed().isEmpty())
        return QImage();
    return layout(latex, qMax(pointSize, 6.0)).image;
}

QImage BxEquationImageCache::image(const QString &latex, double pointSize)
{
    // Seventeen significant digits keep any two different sizes apart, and the separator stops
    // size and text from running together, as size 1 with "2x" and size 12 with "x" otherwise
    // would.
    const QString key = QString::number(pointSize, 'g', 17) + QLatin1Char('\x1f') + latex;
    if (const QImage *kept = m_images.object(key))
        return *kept;
    // The cost is counted in KiB with a minimum of 1, so null pictures also take up budget. A 100
    // by 50 picture has 20000 bytes and costs 19.
    const QImage picture = BxEquationRenderer::render(latex, pointSize);
    // A picture beyond the whole budget is drawn every time instead.
    m_images.insert(key, new QImage(picture), qMax<qsizetype>(1, picture.sizeInBytes() / 1024));
    // The local copy is returned because the cache owns the inserted object and may already have
    // deleted it.
    return picture;
}

QByteArray BxEquationRenderer::renderPng(const QString &latex, int maxWidth, int maxHeight)
{
    if (latex.trimmed().isEmpty())
        return QByteArray();
    // The font size follows the height limit at 0.55 of it, kept between 10 and 32; without a
    // limit it is 20. A limit of 40 gives 22, 100 gives 32 and 10 gives 10.
    double size = 20;
    if (maxHeight > 0)
        size = qMin(maxHeight * 0.55, 32.0);
    size = qMax(size, 10.0);
    QImage image = layout(latex, size).image;
    // Text that is not blank can still produce no boxes, such as "{}", and then the image is null.
    if (image.isNull() || image.width() < 2)
        return QByteArray();
    // Only shrinks, and only when both limits are positive. A 300 by 40 picture with limits 150
    // and 40 becomes 150 by 20.
    if (maxWidth > 0 && maxHeight > 0 && (image.width() > maxWidth || image.height() > maxHeight))
        image = image.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

BxEquationBox BxEquationRenderer::layout(const QString &latex, double size)
{
    return layoutAt(latex, size, 0);
}

BxEquationBox BxEquationRenderer::layoutFraction(const QString &numerator,
                                                 const QString &denominator, double size)
{
    return fractionAt(numerator, denominator, size, 0);
}

BxEquationBox BxEquationRenderer::layoutSqrt(const QString &radicand, double size)
{
    return sqrtAt(radicand, size, 0);
}

BxEquationBox BxEquationRenderer::layoutText(const QString &text, double size, bool italic)
{
    QFont font;
    font.setStyleHint(QFont::Times, QFont::PreferDefault);
    font.setFamily(QStringLiteral("Times New Roman"));
    font.setItalic(italic);
    // Any size that rounds below 7 becomes 6, which also keeps zero or negative sizes away from
    // setPixelSize. From size 10, a script gets 7 pixels, and a script inside it, at 4.9, gets 6.
    int pixels = int(std::lround(size));
    if (pixels < 7)
        pixels = 6;
    font.setPixelSize(pixels);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text);
    const double a = metrics.ascent();
    const double d = metrics.descent();
    BxEquationBox box;
    box.image = transparentImage(qMax(w, 1.0) + 3, a + d + 3);
    QPainter painter(&box.image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(QPointF(1, a + 1), text);
    painter.end();
    // The text is drawn one pixel in from the top and left, so the ascent includes that pixel and
    // stays equal to the baseline's row in the image.
    box.ascent = a + 1;
    box.descent = d + 1;
    return box;
}

BxEquationBox BxEquationRenderer::layoutAt(const QString &text, double size, int depth)
{
    // Bounds the recursion: past the limit the remaining text is drawn literally, commands and
    // braces included. A script uses one level, a fraction or root two, since layoutAt and the
    // helper each add one.
    if (depth > MaxNestingDepth)
        return layoutText(text, size, true);
    QList<BxEquationBox> boxes;
    QString run;
    // Plain characters collect in run and are drawn together. They must be boxed before another
    // kind of box is appended, or the parts would appear out of order.
    auto flush = [&]() {
        if (!run.isEmpty()) {
            boxes.append(layoutText(run, size, true));
            run.clear();
        }
    };
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            flush();
            ++i;
            const int start = i;
            while (i < text.size() && text.at(i).isLetter())
                ++i;
            const QString name = text.mid(start, i - start);
            // A backslash without a letter after it is dropped, and the next character is handled
            // by the loop as usual. This cannot stall, since i has already passed the backslash.
            if (name.isEmpty())
                continue;
            if (name == QLatin1String("frac")) {
                const QString numerator = braceGroup(text, i);
                const QString denominator = braceGroup(text, i);
                boxes.append(fractionAt(numerator, denominator, size, depth + 1));
            } else if (name == QLatin1String("sqrt")) {
                boxes.append(sqrtAt(braceGroup(text, i), size, depth + 1));
            } else {
                // Known symbols are drawn upright. An unknown name joins the italic run, so "\sin
                // x" shows as "sin x" in a single box.
                const QString symbol = symbolFor(name);
                if (symbol.isEmpty())
                    run += name;
                else
                    boxes.append(layoutText(symbol, size, false));
            }
        } else if (c == QLatin1Char('^') || c == QLatin1Char('_')) {
            flush();
            ++i;
            // Without braces the script takes exactly one character: in "x^12" only the 1 is
            // raised. A mark at the end of the text has an empty argument.
            QString argument;
            if (i < text.size() && text.at(i) == QLatin1Char('{'))
                argument = braceGroup(text, i);
            else if (i < text.size())
                argument = text.at(i++);
            BxEquationBox box = layoutAt(argument, 0.7 * size, depth + 1);
            // Scripts move by changing the metrics, not the image, because a box's top is later
            // placed at the line's ascent minus its own. At size 20 a superscript rises by 8
            // pixels and a subscript sinks by up to 8, its top going no lower than the baseline.
            if (c == QLatin1Char('^')) {
                box.ascent += 0.4 * size;
            } else {
                box.ascent = qMax(box.ascent - 0.4 * size, 0.0);
                box.descent += 0.4 * size;
            }
            boxes.append(box);
        } else {
            if (c != QLatin1Char('{') && c != QLatin1Char('}'))
                run += c;
            ++i;
        }
    }
    flush();
    BxEquationBox result;
    // The null image and zero metrics returned here are why the callers test isNull before
    // drawing.
    if (boxes.isEmpty())
        return result;
    // The line takes the largest ascent and the largest descent separately, since they may come
    // from different boxes. With boxes of 16/5 and 20/3 the baseline is at 20, the height is 27
    // and the first box starts at row 4.
    double width = 0;
    for (const BxEquationBox &box : std::as_const(boxes)) {
        result.ascent = qMax(result.ascent, box.ascent);
        result.descent = qMax(result.descent, box.descent);
        width += box.image.width();
    }
    result.image = transparentImage(width + 2, result.ascent + result.descent + 2);
    QPainter painter(&result.image);
    double x = 0;
    for (const BxEquationBox &box : std::as_const(boxes)) {
        if (!box.image.isNull())
            painter.drawImage(QPointF(x, result.ascent - box.ascent), box.image);
        x += box.image.width();
    }
    return result;
}

// Stacks both parts at 0.9 of the size, each centred, with the bar in the gap between them. The
// extra 6 pixels of width let the bar reach past the wider part on both sides.
BxEquationBox BxEquationRenderer::fractionAt(const QString &numerator,
                                             const QString &denominator, double size, int depth)
{
    const BxEquationBox n = layoutAt(numerator, 0.9 * size, depth + 1);
    const BxEquationBox m = layoutAt(denominator, 0.9 * size, depth + 1);
    const double inner = qMax(n.image.width(), m.image.width()) + 6;
    const double gap = qMax(0.2 * size, 3.0);
    const double nh = n.ascent + n.descent;
    const double total = gap + nh + m.ascent + m.descent + 2;
    BxEquationBox box;
    box.image = transparentImage(inner + 2, total + 2);
    QPainter painter(&box.image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!n.image.isNull())
        painter.drawImage(QPointF((inner - n.image.width()) / 2, 1), n.image);
    if (!m.image.isNull())
        painter.drawImage(QPointF((inner - m.image.width()) / 2, gap + nh), m.image);
    const double y = gap / 2 + nh + 1;
    painter.setPen(QPen(Qt::black, qMax(0.06 * size, 1.0), Qt::SolidLine, Qt::SquareCap,
                        Qt::BevelJoin));
    painter.drawLine(QPointF(1, y), QPointF(inner - 1, y));
    painter.end();
    // Puts the baseline 0.3 of the size below the bar, so the bar runs near mid-height of
    // neighbouring text: 6 pixels above the baseline at size 20. The descent is the remainder, so
    // both add up to total.
    box.ascent = y + 0.3 * size;
    box.descent = total - box.ascent;
    return box;
}

BxEquationBox BxEquationRenderer::sqrtAt(const QString &radicand, double size, int depth)
{
    const BxEquationBox r = layoutAt(radicand, size, depth + 1);
    const double rw = r.image.width();
    const double sign = qMax(0.55 * size, 8.0);
    // Leaves room for the roof above the radicand and doubles as the ascent, so the radicand's
    // baseline is also the root's. At size 20 the radicand starts at row 4, to the right of an 11
    // pixel wide sign.
    const double top = qMax(0.2 * size, 2.0) + r.ascent;
    BxEquationBox box;
    box.image = transparentImage(int(rw + sign + 4) + 2, int(r.descent + top) + 2);
    QPainter painter(&box.image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!r.image.isNull())
        painter.drawImage(QPointF(sign + 2, top - r.ascent), r.image);
    // One stroke draws the whole sign: down to the foot, up to the roof at row 1, then right
    // across the full width of the radicand. With an empty radicand the sign and a short roof
    // remain.
    QPainterPath path(QPointF(1, 0.4 * r.ascent + top));
    path.lineTo(0.45 * sign, r.descent + top - 1);
    path.lineTo(0.85 * sign, 1);
    path.lineTo(rw + sign + 3, 1);
    painter.setPen(QPen(Qt::black, qMax(0.06 * size, 1.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.end();
    box.ascent = top;
    box.descent = r.descent;
    return box;
}

} // namespace brixo::Doc
