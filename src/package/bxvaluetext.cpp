#include "package/bxvaluetext.h"

#include <cmath>

namespace brixo::Doc {

namespace {

// The size of a whole number of at most `digits` digits after an optional
// sign, read at once as the general readers would read it; none for any
// other text (spaces, a point, more digits), which takes the general way.
std::optional<qint64> plainWholeSize(QStringView text, qsizetype digits)
{
    const qsizetype sign = !text.isEmpty() && (text.front() == u'-' || text.front() == u'+');
    if (text.size() <= sign || text.size() - sign > digits)
        return std::nullopt;
    qint64 whole = 0;
    for (qsizetype i = sign; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        whole = whole * 10 + (c - u'0');
    }
    return whole;
}

} // namespace

int decimalInt(QStringView text)
{
    // Most are a few digits ("1000", "-850"); nine digits always fit.
    if (const std::optional<qint64> whole = plainWholeSize(text, 9))
        return text.front() == u'-' ? -int(*whole) : int(*whole);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

double decimalNumber(QStringView text)
{
    // Most numbers of a document are whole ("1000", "-850"); fifteen digits
    // stay exact.
    if (const std::optional<qint64> whole = plainWholeSize(text, 15)) {
        const double value = double(*whole);
        return text.front() == u'-' ? -value : value;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // "inf" and "nan" read as numbers; no length or size may be either.
    return ok && std::isfinite(value) ? value : 0.0;
}

std::optional<double> universalMeasurePoints(QStringView text)
{
    // -?[0-9]+(\.[0-9]+)?(mm|cm|in|pt|pc|pi); a leading plus is taken too.
    static const struct
    {
        QLatin1StringView unit;
        double points;
    } units[] = {{QLatin1StringView("pt"), 1.0},        {QLatin1StringView("in"), 72.0},
                 {QLatin1StringView("cm"), 72.0 / 2.54}, {QLatin1StringView("mm"), 72.0 / 25.4},
                 {QLatin1StringView("pc"), 12.0},        {QLatin1StringView("pi"), 12.0}};
    if (text.size() < 3 || text.size() > 64)
        return std::nullopt;
    const QStringView number = text.chopped(2);
    const QStringView unit = text.last(2);
    for (const auto &u : units) {
        if (unit != u.unit)
            continue;
        qsizetype i = number.front() == u'-' || number.front() == u'+' ? 1 : 0;
        const qsizetype digitsStart = i;
        while (i < number.size() && number.at(i).isDigit() && number.at(i).unicode() < 128)
            ++i;
        if (i == digitsStart)
            return std::nullopt;
        if (i < number.size() && number.at(i) == u'.') {
            const qsizetype fraction = ++i;
            while (i < number.size() && number.at(i).isDigit() && number.at(i).unicode() < 128)
                ++i;
            if (i == fraction)
                return std::nullopt;
        }
        if (i != number.size())
            return std::nullopt;
        const double points = decimalNumber(number) * u.points;
        // A 32-bit count of twips is the most any measure of a page holds.
        if (!(std::abs(points) <= 2147483647.0 / 20.0))
            return std::nullopt;
        return points;
    }
    return std::nullopt;
}

double measurePoints(QStringView text, double unitsPerPoint)
{
    if (const std::optional<double> points = universalMeasurePoints(text))
        return *points;
    return unitsPerPoint > 0 ? decimalInt(text) / unitsPerPoint : 0.0;
}

double percentValue(QStringView text, double unitsPerPercent)
{
    if (text.endsWith(u'%'))
        return decimalNumber(text.chopped(1));
    return unitsPerPercent > 0 ? decimalNumber(text) / unitsPerPercent : 0.0;
}

QString mimeTypeFromImageBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    if (bytes.startsWith("BM"))
        return QStringLiteral("image/bmp");
    if (bytes.size() >= 45 && bytes.mid(40, 4) == " EMF")
        return QStringLiteral("image/emf");
    if (bytes.startsWith(QByteArray("\xD7\xCD\xC6\x9A", 4)))
        return QStringLiteral("image/wmf");
    if (bytes.startsWith(QByteArray("\x01\x00\x09\x00", 4)))
        return QStringLiteral("image/wmf");
    return QString();
}

} // namespace brixo::Doc
