// Crop fractions and fo:clip lengths, measured against the picture's own
// size.

#include "formats/odt/bxodtframeclip.h"

#include "formats/odt/bxodtparser_p.h"

#include <QBuffer>
#include <QImageReader>
#include <QList>
#include <QtEndian>

#include <cmath>

namespace brixo::Odt {

namespace {

constexpr double DefaultDotsPerInch = 96.0;
constexpr double PointsPerInch = 72.0;

// The resolution a PNG states in its pHYs chunk (pixels a metre), or a
// JFIF header's density; 0 when the file states none. Only the chunks
// before the picture data are looked at.
double statedDotsPerInch(const QByteArray &data)
{
    // Viewed as unsigned bytes, because plain char may be signed and comparisons such as == 0xff
    // further down would then fail.
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    if (data.startsWith("\x89PNG\r\n\x1a\n")) {
        // Chunks start after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte
        // type, its data and a 4-byte checksum, so the data lies at at + 8 and the next chunk 12 +
        // length further on.
        qsizetype at = 8;
        while (at + 8 <= size) {
            const quint32 length = qFromBigEndian<quint32>(bytes + at);
            const QByteArray type = data.mid(at + 4, 4);
            // A length running past the end of the file stops the walk. The pHYs reads below rely
            // on this check to stay inside the array.
            if (type == "IDAT" || length > quint32(size - at - 8))
                break;
            // Unit byte 1 means pixels a metre, and an inch is 0.0254 m: 3780 a metre gives about
            // 96 dots an inch.
            if (type == "pHYs" && length >= 9 && bytes[at + 8 + 8] == 1)
                return qFromBigEndian<quint32>(bytes + at + 8) * 0.0254;
            at += 12 + qsizetype(length);
        }
        return 0;
    }
    if (size >= 18 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff && bytes[3] == 0xe0
        && data.mid(6, 5) == QByteArray("JFIF\0", 5)) {
        // Unit 1 is dots an inch, unit 2 dots a centimetre (100 gives 254). With any other unit
        // the numbers state no resolution and the result is 0.
        const int density = qFromBigEndian<quint16>(bytes + 14);
        if (bytes[13] == 1)
            return density;
        if (bytes[13] == 2)
            return density * 2.54;
    }
    return 0;
}

} // namespace

QSizeF pictureNaturalSize(const QByteArray &data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize pixels = reader.size();
    if (!pixels.isValid() || pixels.isEmpty())
        return {};
    double dpi = statedDotsPerInch(data);
    // An unstated resolution arrives as 0 and is replaced here, which also keeps the division
    // below from zero. 960 pixels at 96 dots become 720 points.
    if (!(dpi >= 1 && dpi <= 100000))
        dpi = DefaultDotsPerInch;
    return QSizeF(pixels) * (PointsPerInch / dpi);
}

QString clipFromCrop(const BxOdtCrop &crop, const QSizeF &natural)
{
    if (crop.isEmpty() || natural.isEmpty())
        return {};
    // One side may be negative while another cuts, so each is raised to 0 on its own. A fraction
    // of 0.1 on a 200 pt side gives "20pt".
    const auto length = [](double fraction, double whole) {
        return QString::number(std::max(0.0, fraction) * whole, 'g', 10) + QStringLiteral("pt");
    };
    return QStringLiteral("rect(%1, %2, %3, %4)")
        .arg(length(crop.top, natural.height()), length(crop.right, natural.width()),
             length(crop.bottom, natural.height()), length(crop.left, natural.width()));
}

std::optional<BxOdtCrop> cropFromClip(QStringView clip, const QSizeF &natural)
{
    clip = clip.trimmed();
    if (natural.isEmpty() || !clip.startsWith(u"rect(") || !clip.endsWith(u')'))
        return std::nullopt;
    // The four lengths, parted by commas (ODF) or by spaces (older files).
    QString inside = clip.mid(5, clip.size() - 6).toString();
    // With commas turned into spaces and empty parts skipped, "1pt, 2pt" and "1pt 2pt" split
    // alike.
    inside.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList sides = inside.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (sides.size() != 4)
        return std::nullopt;
    double lengths[4];
    for (int i = 0; i < 4; ++i) {
        lengths[i] = sides.at(i) == u"auto" ? 0.0 : parseOdfLength(sides.at(i));
        if (!std::isfinite(lengths[i]) || lengths[i] < 0)
            return std::nullopt;
    }
    BxOdtCrop crop;
    crop.top = lengths[0] / natural.height();
    crop.right = lengths[1] / natural.width();
    crop.bottom = lengths[2] / natural.height();
    crop.left = lengths[3] / natural.width();
    // Opposite cuts that meet or cross leave no picture: left 0.5 with right 0.5 is refused, 0.5
    // with 0.25 is kept.
    if (crop.left + crop.right >= 1.0 || crop.top + crop.bottom >= 1.0)
        return std::nullopt;
    return crop;
}

} // namespace brixo::Odt
