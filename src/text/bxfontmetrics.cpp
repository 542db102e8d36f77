#include "text/bxfontmetrics_p.h"

#include "text/bxconversioncontext.h"
#include "text/bxtextlayouter_p.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>

#include <cmath>

namespace brixo::Doc {

namespace {

// Fonts have a few hundred variants at most; a cap keeps a hostile document
// from growing the caches without bound.
constexpr int MaxCachedFontRatios = 4096;

int u16(const QByteArray &table, int at) { return (quint8(table.at(at)) << 8) | quint8(table.at(at + 1)); }
int s16(const QByteArray &table, int at) { return qint16(u16(table, at)); }

// Ratio of a table height to the em, read once per font.
qreal tableRatio(const QFont &font, bool hhea)
{
    static QHash<QString, qreal> winCache;
    static QHash<QString, qreal> hheaCache;
    QHash<QString, qreal> &cache = hhea ? hheaCache : winCache;
    const QString key = font.key();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    qreal ratio = 0;
    const QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid()) {
        const QByteArray head = raw.fontTable("head");
        const int unitsPerEm = head.size() >= 20 ? u16(head, 18) : 0;
        if (unitsPerEm > 0) {
            if (hhea) {
                const QByteArray t = raw.fontTable("hhea");
                if (t.size() >= 10)
                    ratio = qreal(s16(t, 4) - s16(t, 6) + s16(t, 8)) / unitsPerEm;
            } else {
                const QByteArray t = raw.fontTable("OS/2");
                if (t.size() > 77)
                    ratio = qreal(u16(t, 74) + u16(t, 76)) / unitsPerEm;
            }
        }
    }
    if (cache.size() < MaxCachedFontRatios)
        cache.insert(key, ratio);
    return ratio;
}

qreal tableHeight(const QFont &font, bool hhea)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return 0;
    return tableRatio(font, hhea) * raw.pixelSize();
}

bool supportsCjkWritingSystem(const QString &family)
{
    static QHash<QString, bool> cache;
    const auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    const bool cjk = systems.contains(QFontDatabase::Korean)
                     || systems.contains(QFontDatabase::Japanese)
                     || systems.contains(QFontDatabase::SimplifiedChinese)
                     || systems.contains(QFontDatabase::TraditionalChinese);
    if (cache.size() < MaxCachedFontRatios)
        cache.insert(family, cjk);
    return cjk;
}

} // namespace

qreal winLineHeight(const QFont &font) { return tableHeight(font, false); }
qreal hheaLineHeight(const QFont &font) { return tableHeight(font, true); }

qreal naturalLineHeight(QFont font)
{
    if (font.pixelSize() <= 0 && font.pointSizeF() > 0)
        font.setPixelSize(qMax(qRound(font.pointSizeF()), 1));
    bool cjk = false;
    QStringList families = font.families();
    if (families.isEmpty())
        families = {font.family()};
    for (const QString &family : std::as_const(families)) {
        if (QFontDatabase::hasFamily(family)) {
            cjk = supportsCjkWritingSystem(family);
            break;
        }
    }
    const QFontMetricsF metrics(font, pointPaintDevice());
    const qreal n = metrics.ascent() + metrics.descent();
    if (n <= 0)
        return 0;
    const qreal h = hheaLineHeight(font);
    const qreal f = BxConversionContext::current().lineGapFactor;
    if (f > 0) {
        qreal w = winLineHeight(font);
        if (w <= 0)
            w = n;
        return (cjk ? f : 1.0) * w + qMax(h - w, 0.0);
    }
    if (cjk)
        return n * 1.3;
    return h > 0 ? h : n;
}

} // namespace brixo::Doc
