/*
 * Turns the fill and diagonal XML kept on a table cell into border and fill records. Attribute
 * values are picked out of the raw text by string search, so a missing element and an empty value
 * look alike. A diagonal becomes a line style, width and colour with two direction flags; a
 * gradation becomes solid colour bands placed between 0 and 1. Input that cannot be shown this way
 * leaves the caller's record as it was.
 */
#include "text/bxcellfills.h"

#include "text/bxextendeddocument.h"

#include <QTextFrameFormat>

namespace brixo::Doc {

// Reads the first matching element only. The spaces searched for around the names keep longer
// names from matching: asking for type does not hit subtype. Entities in the value stay undecoded.
QString xmlElementAttribute(const QString &text, const QString &element, const QString &attribute)
{
    const int start = text.indexOf(QLatin1Char('<') + element + QLatin1Char(' '));
    if (start < 0)
        return QString();
    int end = text.indexOf(QLatin1Char('>'), start);
    if (end < 0)
        end = text.size();
    const QString tag = text.mid(start, end - start);
    const QString key = QLatin1Char(' ') + attribute + QStringLiteral("=\"");
    const int at = tag.indexOf(key);
    if (at < 0)
        return QString();
    const int valueStart = at + key.size();
    const int close = tag.indexOf(QLatin1Char('"'), valueStart);
    if (close < 0)
        return QString();
    return tag.mid(valueStart, close - valueStart);
}

// A missing Crooked or isCounter reads as empty, which is not 1, so type CENTER alone is enough.
bool diagonalLineEnabled(const QString &text, const QString &element)
{
    return xmlElementAttribute(text, element, QStringLiteral("type")) == QLatin1String("CENTER")
           && xmlElementAttribute(text, element, QStringLiteral("Crooked")) != QLatin1String("1")
           && xmlElementAttribute(text, element, QStringLiteral("isCounter")) != QLatin1String("1");
}

void cellDiagonal(const QTextTableCellFormat &format, BxCellBorder &border)
{
    const QString raw = format.stringProperty(BxExtendedDocument::BxCellDiagonalRaw);
    if (raw.isEmpty())
        return;
    const QString type = xmlElementAttribute(raw, QStringLiteral("hh:diagonal"), QStringLiteral("type"));
    int style = 0;
    // DOUBLE_WAVE has to be taken here, before the DOUBLE prefix test below would make it a double
    // line.
    if (type == QLatin1String("SOLID") || type == QLatin1String("WAVE") || type == QLatin1String("DOUBLE_WAVE"))
        style = QTextFrameFormat::BorderStyle_Solid;
    else if (type == QLatin1String("DOT") || type == QLatin1String("DOTTED"))
        style = QTextFrameFormat::BorderStyle_Dotted;
    else if (type.startsWith(QLatin1String("DASH")) || type == QLatin1String("LONG_DASH"))
        style = QTextFrameFormat::BorderStyle_Dashed;
    else if (type.startsWith(QLatin1String("DOUBLE")) || type == QLatin1String("TRIPLE"))
        style = QTextFrameFormat::BorderStyle_Double;
    if (style == 0)
        return;
    border.diagonalSlash = diagonalLineEnabled(raw, QStringLiteral("hh:slash"));
    border.diagonalBackslash = diagonalLineEnabled(raw, QStringLiteral("hh:backSlash"));
    QString width = xmlElementAttribute(raw, QStringLiteral("hh:diagonal"), QStringLiteral("width"));
    width.remove(QStringLiteral("mm")).remove(QLatin1Char(' '));
    bool ok = false;
    const double mm = width.toDouble(&ok);
    border.diagonal.present = true;
    border.diagonal.style = style;
    // Millimetres to points (72 / 25.4): 0.12 mm gives about 0.34. An unreadable or non-positive
    // width becomes 0.
    border.diagonal.width = ok && mm > 0 ? mm * 2.8346 : 0.0;
    QColor colour = QColor::fromString(xmlElementAttribute(raw, QStringLiteral("hh:diagonal"), QStringLiteral("color")));
    border.diagonal.color = colour.isValid() ? colour : QColor(Qt::black);
}

void addGradientBand(BxCellFill &fill, qreal a, qreal b, const QColor &colour)
{
    a = qBound(0.0, a, 1.0);
    b = qBound(0.0, b, 1.0);
    // A band wholly outside the range is clamped to equal ends and dropped: -0.4 to -0.1 becomes 0
    // to 0.
    if (b > a)
        fill.bands.append({a, b, colour});
}

bool gradationFill(const QTextTableCellFormat &format, BxCellFill &fill)
{
    const QString raw = format.stringProperty(BxExtendedDocument::BxCellFillRaw);
    if (raw.isEmpty())
        return false;
    const QString element = QStringLiteral("hc:gradation");
    if (xmlElementAttribute(raw, element, QStringLiteral("type")) != QLatin1String("LINEAR"))
        return false;
    // Brings negative angles into 0 to 359, so -90 becomes 270; a missing angle reads as 0.
    const int angle = ((xmlElementAttribute(raw, element, QStringLiteral("angle")).toInt() % 360) + 360) % 360;
    if (angle % 90 != 0)
        return false;
    const QString alpha = xmlElementAttribute(raw, element, QStringLiteral("alpha"));
    if (!alpha.isEmpty() && alpha != QLatin1String("0"))
        return false;
    QList<QColor> colours;
    for (int at = raw.indexOf(QLatin1String("<hc:color ")); at >= 0;
         at = raw.indexOf(QLatin1String("<hc:color "), at + 1))
        colours.append(QColor::fromString(xmlElementAttribute(raw.mid(at), QStringLiteral("hc:color"), QStringLiteral("value"))));
    if (colours.size() != 2 || !colours.at(0).isValid() || !colours.at(1).isValid())
        return false;
    fill.horizontalBands = angle % 180 == 0;
    const qreal centre = qBound(0.0, xmlElementAttribute(raw, element, fill.horizontalBands ? QStringLiteral("centerY") : QStringLiteral("centerX")).toDouble() / 100.0, 1.0);
    const QString stepCenter = xmlElementAttribute(raw, element, QStringLiteral("stepCenter"));
    const qreal knee = qBound(0.01, stepCenter.isEmpty() ? 0.5 : stepCenter.toDouble() / 100.0, 0.99);
    const QString stepText = xmlElementAttribute(raw, element, QStringLiteral("step"));
    // At least two steps, since the colour fraction below divides by steps - 1.
    const int steps = qBound(2, stepText.isEmpty() ? 255 : stepText.toInt(), 255);
    fill.bands.clear();
    const qreal half = qMax(centre, 1 - centre);
    // Maps 0 to 0, 0.5 to the knee and 1 to 1, in two straight pieces. With a knee of 0.25, 0.75
    // maps to 0.625.
    auto map = [knee](qreal t) { return t <= 0.5 ? knee * 2 * t : (2 * t - 1) * (1 - knee) + knee; };
    const QColor &c0 = colours.at(0);
    const QColor &c1 = colours.at(1);
    // Each step adds two bands mirrored about the centre, from the first colour there to the
    // second at the farther edge. With two steps, centre 0.5 and knee 0.5, the first colour covers
    // 0.25 to 0.75 and the second the rest.
    for (int i = 0; i < steps; ++i) {
        const qreal t0 = map(qreal(i) / steps);
        const qreal t1 = map(qreal(i + 1) / steps);
        const qreal f = qreal(i) / (steps - 1);
        const QColor colour = QColor::fromRgbF(c0.redF() + (c1.redF() - c0.redF()) * f,
                                               c0.greenF() + (c1.greenF() - c0.greenF()) * f,
                                               c0.blueF() + (c1.blueF() - c0.blueF()) * f);
        addGradientBand(fill, centre + t0 * half, centre + t1 * half, colour);
        addGradientBand(fill, centre - t1 * half, centre - t0 * half, colour);
    }
    fill.color = QColor();
    return !fill.bands.isEmpty();
}

// An absent attribute, or no hc:img element at all, counts as a match; only a different value
// fails.
bool imageAttributeIs(const QString &text, const QString &attribute, const QString &expected)
{
    const QString value = xmlElementAttribute(text, QStringLiteral("hc:img"), attribute);
    return value.isEmpty() || value == expected;
}

} // namespace brixo::Doc
