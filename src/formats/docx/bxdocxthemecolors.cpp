#include "formats/docx/bxdocxreader_p.h"

#include "package/bxvaluetext.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <functional>

namespace brixo::Docx {

namespace {

// The fraction a tint or shade byte states ("BF" is 191/255); none when it
// is not two hexadecimal digits.
std::optional<double> byteFraction(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    if (!ok || text.size() != 2 || value < 0 || value > 255)
        return std::nullopt;
    return value / 255.0;
}

QColor withLightness(const QColor &color, double lightness)
{
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(std::clamp(lightness, 0.0, 1.0)))
        .toRgb();
}

// sRGB and linear light (the scRGB of DrawingML's colour model).
double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

QColor inLinearLight(const QColor &color, const std::function<double(double)> &change)
{
    const auto channel = [&](float c) { return float(fromLinear(change(toLinear(c)))); };
    return QColor::fromRgbF(channel(color.redF()), channel(color.greenF()), channel(color.blueF()));
}

} // namespace

QColor tintedThemeColor(const QColor &color, const QString &tint, const QString &shade)
{
    if (!color.isValid())
        return color;
    QColor result = color;
    // ECMA-376 Part 1, 17.3.2.6: the tint lightens the colour's luminance
    // towards white, the shade darkens it towards black.
    if (const std::optional<double> t = byteFraction(tint)) {
        const double lightness = result.toHsl().lightnessF();
        result = withLightness(result, lightness * *t + (1 - *t));
    }
    if (const std::optional<double> s = byteFraction(shade))
        result = withLightness(result, result.toHsl().lightnessF() * *s);
    return result;
}

QColor transformedDrawingColor(const QColor &color, QStringView transform, QStringView value)
{
    if (!color.isValid())
        return color;
    // Percentages in thousandths (ECMA-376 Part 1, 20.1.10.40), or "75%".
    const double amount = brixo::Doc::percentValue(value, 1000.0) / 100.0;
    if (!std::isfinite(amount))
        return color;
    if (transform == u"lumMod")
        return withLightness(color, color.toHsl().lightnessF() * amount);
    if (transform == u"lumOff")
        return withLightness(color, color.toHsl().lightnessF() + amount);
    // A tint is so much of the colour, the rest white; a shade so much of
    // it, the rest black (20.1.2.3.34, 20.1.2.3.31), in linear light.
    const double part = std::clamp(amount, 0.0, 1.0);
    if (transform == u"tint")
        return inLinearLight(color, [part](double c) { return c * part + (1 - part); });
    if (transform == u"shade")
        return inLinearLight(color, [part](double c) { return c * part; });
    return color;
}

} // namespace brixo::Docx
