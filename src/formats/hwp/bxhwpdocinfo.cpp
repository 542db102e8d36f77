#include "formats/hwp/bxhwpparser_p.h"

#include "doc/bxhwpxlisthelpers.h"

#include <QStringList>

namespace brixo::Hwp {

using brixo::Doc::BxCharFormat;
using brixo::Doc::BxParaFormat;

namespace {

constexpr int kMinCharShapeBytes = 56;
constexpr int kMinParaShapeBytes = 28;
constexpr int kFaceSlots = 7;     // Hangul, Latin, Hanja, Japanese, Other, Symbol, User
constexpr double kMaxParaLength = 2000.0;

// Face names of the seven script slots, stored one after the other.
struct FaceNames
{
    std::vector<int> counts; // [0] binary data items, [1..7] faces per slot
    QStringList names;
    bool countsRead = false;

    void readIdMappings(const BxHwpRecord &record)
    {
        if (countsRead || record.size <= 3)
            return;
        countsRead = true;
        for (int i = 0; i < 1 + kFaceSlots && (i + 1) * 4 <= record.size; ++i) {
            const quint32 value = record.u32(i * 4);
            counts.push_back(value >= 1 && value <= 65535 ? int(value) : 0);
        }
    }

    void readFaceName(const BxHwpRecord &record)
    {
        if (record.size <= 2)
            return;
        const int length = record.u16(1);
        QString name;
        for (int u = 0; u < length && 3 + 2 * (u + 1) <= record.size; ++u)
            name.append(QChar(record.u16(3 + 2 * u)));
        names.append(name);
    }

    QString face(int slot, int id) const
    {
        if (slot >= int(counts.size()) || id < 0 || id >= counts[size_t(slot)])
            return {};
        qint64 position = id;
        for (int s = 1; s < slot; ++s)
            position += counts[size_t(s)];
        return position < names.size() ? names.at(qsizetype(position)) : QString();
    }
};

BxCharFormat charFormatFrom(const BxHwpRecord &record, const FaceNames &faces)
{
    BxCharFormat format;
    format.fontFamily = faces.face(1, record.u16(0));
    const QString latin = faces.face(2, record.u16(2));
    if (!latin.isEmpty() && latin != format.fontFamily)
        format.latinFontFamily = latin;
    QStringList secondary;
    for (int slot = 3; slot <= kFaceSlots; ++slot)
        secondary << faces.face(slot, record.u16(4 + 2 * (slot - 3)));
    format.fontSlotsRaw =
        brixo::Doc::encodeFontSlots(format.fontFamily, format.latinFontFamily, secondary);
    const qint32 baseSize = record.i32(42);
    if (baseSize >= 1 && baseSize <= 100000)
        format.fontSize = baseSize / 100.0;
    const quint32 properties = record.u32(46);
    format.italic = properties & 0x1;
    format.bold = properties & 0x2;
    if (properties & 0xC)
        format.underline = brixo::Doc::UnderlineSingle;
    const quint32 colour = record.u32(52);
    format.color = QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    return format;
}

// A stored paragraph length in points, when it is plausible.
bool paraLength(qint32 stored, double *points)
{
    const double value = stored * 0.01 * 0.5;
    if (value < -kMaxParaLength || value > kMaxParaLength)
        return false;
    *points = value;
    return true;
}

BxParaFormat paraFormatFrom(const BxHwpRecord &record)
{
    BxParaFormat format;
    const quint32 props = record.u32(0);
    double value = 0;
    if (paraLength(record.i32(4), &value))
        format.leftIndent = value;
    if (paraLength(record.i32(8), &value))
        format.rightIndent = value;
    if (paraLength(record.i32(12), &value))
        format.firstLineIndent = value;
    if (paraLength(record.i32(16), &value))
        format.spaceBefore = value;
    if (paraLength(record.i32(20), &value))
        format.spaceAfter = value;

    const int spacingType = int(props & 0x3);
    const qint32 spacing = record.i32(24);
    if (spacingType == 0 && spacing >= 1 && spacing <= 1000) {
        format.lineSpacingMode = 4;
        format.lineSpacingValue = spacing / 100.0;
    } else if (spacingType == 1 && spacing > 0) {
        const double points = spacing * 0.01 * 0.5;
        if (points > 0 && points <= kMaxParaLength) {
            format.lineSpacingMode = 3;
            format.lineSpacingValue = points;
        }
    }

    // Justify, left, right, centre, distribute (between characters) and
    // divide (distribute between words); 6 and 7 are not defined.
    static const int alignments[6] = {3, 0, 2, 1, 4, 4};
    const int alignment = int((props >> 2) & 0x7);
    format.alignment = alignment < 6 ? alignments[alignment] : 0;
    const bool dividesBetweenWords = alignment == 5;

    const int latinBreak = int((props >> 5) & 0x3);
    const bool keepKoreanWords = props & (1u << 7);
    format.wordWrap = keepKoreanWords ? 0 : 1;
    format.keepWithNext = props & (1u << 17);
    format.keepLinesTogether = props & (1u << 18);
    format.pageBreakBefore = props & (1u << 19);

    static const char *const latinNames[3] = {"KEEP_WORD", "HYPHENATION", "BREAK_WORD"};
    static const char *const verticalNames[4] = {"BASELINE", "TOP", "CENTER", "BOTTOM"};
    QStringList raw;
    raw << QStringLiteral("condense=%1").arg((props >> 9) & 0x7F)
        << QStringLiteral("fontLineHeight=%1").arg((props >> 22) & 0x1)
        << QStringLiteral("snapToGrid=%1").arg((props >> 8) & 0x1);
    // The layout and the HWPX writer tell divide from distribute by this item,
    // as the HWPX reader keeps it.
    if (dividesBetweenWords)
        raw << QStringLiteral("horizontal=DISTRIBUTE_SPACE");
    raw << QStringLiteral("vertical=%1").arg(QLatin1String(verticalNames[(props >> 20) & 0x3]));
    if (latinBreak < 3)
        raw << QStringLiteral("breakLatinWord=%1").arg(QLatin1String(latinNames[latinBreak]));
    raw << QStringLiteral("breakNonLatinWord=%1")
               .arg(keepKoreanWords ? QLatin1String("KEEP_WORD") : QLatin1String("BREAK_WORD"))
        << QStringLiteral("widowOrphan=%1").arg((props >> 16) & 0x1);
    format.paraShapeRaw = raw.join(QLatin1Char('|'));
    return format;
}

} // namespace

std::vector<BxCharFormat> parseCharShapes(const QByteArray &docInfo)
{
    std::vector<BxCharFormat> formats;
    FaceNames faces;
    walkHwpRecords(docInfo, [&](const BxHwpRecord &record) {
        switch (record.tag) {
        case HwpTagIdMappings:
            faces.readIdMappings(record);
            break;
        case HwpTagFaceName:
            faces.readFaceName(record);
            break;
        case HwpTagCharShape:
            if (record.size >= kMinCharShapeBytes)
                formats.push_back(charFormatFrom(record, faces));
            break;
        default:
            break;
        }
    });
    return formats;
}

std::vector<BxParaFormat> parseParaShapes(const QByteArray &docInfo)
{
    std::vector<BxParaFormat> formats;
    walkHwpRecords(docInfo, [&](const BxHwpRecord &record) {
        if (record.tag == HwpTagParaShape && record.size >= kMinParaShapeBytes)
            formats.push_back(paraFormatFrom(record));
    });
    return formats;
}

} // namespace brixo::Hwp
