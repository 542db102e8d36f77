// header.xml: paragraph properties (paraPr), with the switch branches of the
// unit-char extension and the halving of lengths in old files.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxxmlwalk.h"

#include <QXmlStreamReader>

#include <array>
#include <climits>

namespace brixo::Hwpx {

using brixo::Doc::BxParaFormat;
using brixo::Doc::BxTabStop;

namespace {

const QLatin1String kCoreNamespace("http://www.hancom.co.kr/hwpml/2011/core");

// Appends name=value for an attribute that is present with a value.
void appendRaw(QStringList &raw, const QXmlStreamAttributes &attributes, const char *name)
{
    const QString value = attributeText(attributes, name);
    if (!value.isEmpty())
        raw.append(brixo::Doc::keptAttributeItem(QLatin1String(name), value));
}

bool anyValueContains(const QXmlStreamAttributes &attributes, const QLatin1String &text)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.value().contains(text))
            return true;
    }
    return false;
}

struct Slot
{
    bool present = false;
    double value = 0.0;
};

struct LineSpacingSlot
{
    bool present = false;
    QString type;
    double value = 0.0;
};

} // namespace

void BxHwpxParserPrivate::readParaPr(QXmlStreamReader &reader)
{
    // Sources of a length: 0 the unit-char case, 1 the default branch (written
    // at twice the size), 2 plain.
    enum { SourceCase = 0, SourceDefault = 1, SourcePlain = 2 };
    enum { MarginIntent = 0, MarginLeft, MarginRight, MarginPrev, MarginNext };
    static const char *const kMarginNames[] = {"intent", "left", "right", "prev", "next"};

    const QXmlStreamAttributes attributes = reader.attributes();
    const int id = hwpxInt(attributes.value(QLatin1String("id")));
    BxParaFormat format;
    QStringList raw;
    std::array<std::array<Slot, 5>, 3> margins{};
    std::array<LineSpacingSlot, 3> lineSpacing{};
    const double factors[3] = {1.0, 0.5, legacyHalving ? 0.5 : 1.0};
    BxHwpxListRef numberingRef;
    BxHwpxListRef bulletRef;
    bool inCase = false;
    bool inDefault = false;

    format.bulletChecked = attributeText(attributes, "checked") == QLatin1String("1");
    for (const char *name : {"condense", "fontLineHeight", "snapToGrid", "suppressLineNumbers"})
        appendRaw(raw, attributes, name);
    const QString tabRef = attributeText(attributes, "tabPrIDRef");
    if (!tabRef.isEmpty()) {
        const auto it = tabStopsById.constFind(hwpxInt(tabRef));
        if (it != tabStopsById.constEnd())
            format.tabStops = *it;
    }

    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.name();
        if (reader.isEndElement()) {
            if (name == QLatin1String("paraPr"))
                break;
            if (name == QLatin1String("case"))
                inCase = false;
            else if (name == QLatin1String("default"))
                inDefault = false;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes a = reader.attributes();

        if (name == QLatin1String("case")) {
            inCase = anyValueContains(a, QLatin1String("HwpUnitChar"));
            continue;
        }
        if (name == QLatin1String("default")) {
            inDefault = true;
            continue;
        }

        int marginIndex = -1;
        for (int i = 0; i < 5; ++i) {
            if (name == QLatin1String(kMarginNames[i]))
                marginIndex = i;
        }
        const bool isLineSpacing = name == QLatin1String("lineSpacing");
        if (marginIndex >= 0 || isLineSpacing) {
            if (marginIndex >= 0 && reader.namespaceUri() != kCoreNamespace) {
                reader.skipCurrentElement();
                continue;
            }
            const QString unit = attributeText(a, "unit");
            if (inCase && !unit.isEmpty() && unit != QLatin1String("HWPUNIT")) {
                reader.skipCurrentElement();
                continue;
            }
            const int source = inCase ? SourceCase : (inDefault ? SourceDefault : SourcePlain);
            const QString value = attributeText(a, "value");
            if (marginIndex >= 0) {
                if (!value.isEmpty()) {
                    margins[source][marginIndex].present = true;
                    margins[source][marginIndex].value = hwpxDouble(value);
                }
            } else {
                const double number = hwpxDouble(value);
                if (number > 0) {
                    lineSpacing[source].present = true;
                    lineSpacing[source].type = attributeText(a, "type");
                    lineSpacing[source].value = number;
                }
            }
        } else if (name == QLatin1String("align")) {
            const QString horizontal = attributeText(a, "horizontal");
            if (horizontal == QLatin1String("CENTER") || horizontal == QLatin1String("Center"))
                format.alignment = 1;
            else if (horizontal == QLatin1String("RIGHT") || horizontal == QLatin1String("Right"))
                format.alignment = 2;
            else if (horizontal == QLatin1String("JUSTIFY") || horizontal == QLatin1String("Justify"))
                format.alignment = 3;
            else if (horizontal == QLatin1String("DISTRIBUTE")
                     || horizontal == QLatin1String("Distribute"))
                format.alignment = 4;
            else if (horizontal == QLatin1String("DISTRIBUTE_SPACE")) {
                // Spread like DISTRIBUTE, every line to both edges, but
                // between words only: the raw item tells the two apart.
                format.alignment = 4;
                appendRaw(raw, a, "horizontal");
            }
            else if (horizontal == QLatin1String("LEFT") || horizontal == QLatin1String("Left"))
                format.alignment = 0;
            appendRaw(raw, a, "vertical");
        } else if (name == QLatin1String("heading")) {
            const QString type = attributeText(a, "type");
            const int outline = hwpxInt(a.value(QLatin1String("bxOutlineLevel")));
            if (type == QLatin1String("OUTLINE")) {
                format.outlineLevel = int(qint64(hwpxInt(a.value(QLatin1String("level")))) + 1 > INT_MAX
                                             ? INT_MAX
                                             : hwpxInt(a.value(QLatin1String("level"))) + 1);
                format.outlineNumbered = true;
            } else if (outline >= 1) {
                format.outlineLevel = outline;
            } else if (type == QLatin1String("NUMBERING") || type == QLatin1String("NUMBER")) {
                numberingRef.id = hwpxInt(a.value(QLatin1String("idRef")));
                numberingRef.level = hwpxInt(a.value(QLatin1String("level")));
            } else if (type == QLatin1String("BULLET")) {
                bulletRef.id = hwpxInt(a.value(QLatin1String("idRef")));
                bulletRef.level = hwpxInt(a.value(QLatin1String("level")));
                const QString bulletChar = bulletCharsById.value(bulletRef.id);
                if (!bulletChar.isEmpty()) {
                    format.bulletType = 5;
                    format.bulletCustomChar = bulletChar;
                    format.bulletCheckedChar = bulletCheckedCharsById.value(bulletRef.id);
                }
            }
        } else if (name == QLatin1String("breakSetting")) {
            for (const char *item : {"breakLatinWord", "breakNonLatinWord", "widowOrphan", "lineWrap"})
                appendRaw(raw, a, item);
            const QString nonLatin = attributeText(a, "breakNonLatinWord");
            if (nonLatin == QLatin1String("KEEP_WORD"))
                format.wordWrap = 0;
            else if (nonLatin == QLatin1String("BREAK_WORD"))
                format.wordWrap = 1;
            const QString widow = attributeText(a, "widowOrphan");
            if (!widow.isEmpty())
                format.widowControl = widow == QLatin1String("1");
            if (attributeText(a, "keepWithNext") == QLatin1String("1"))
                format.keepWithNext = true;
            if (attributeText(a, "keepLines") == QLatin1String("1"))
                format.keepLinesTogether = true;
            if (attributeText(a, "pageBreakBefore") == QLatin1String("1"))
                format.pageBreakBefore = true;
        } else if (name == QLatin1String("autoSpacing")) {
            if (attributeText(a, "eAsianEng") == QLatin1String("1"))
                format.autoSpaceEAsianEng = true;
            if (attributeText(a, "eAsianNum") == QLatin1String("1"))
                format.autoSpaceEAsianNum = true;
        } else if (name == QLatin1String("tabPr")) {
            brixo::Doc::readXmlUntilEndTag(reader, u"tabPr", [&] {
                if (reader.name() != QLatin1String("tabItem"))
                    return;
                const QXmlStreamAttributes item = reader.attributes();
                BxTabStop stop;
                stop.position = hwpxDouble(item.value(QLatin1String("pos"))) * 0.01;
                const QString type = attributeText(item, "type");
                stop.alignment = type == QLatin1String("CENTER")    ? 1
                                 : type == QLatin1String("RIGHT")   ? 2
                                 : type == QLatin1String("DECIMAL") ? 3
                                                                    : 0;
                format.tabStops.append(stop);
            });
        } else if (name == QLatin1String("border")) {
            const int fillId = hwpxInt(a.value(QLatin1String("borderFillIDRef")));
            const auto it = borderFillsById.constFind(fillId);
            if (fillId > 0 && it != borderFillsById.constEnd()) {
                if (it->fillColor.isValid())
                    format.shadingColor = it->fillColor.name();
                format.borderTop = it->top;
                format.borderBottom = it->bottom;
                format.borderLeft = it->left;
                format.borderRight = it->right;
                format.borderGapTop = hwpxDouble(a.value(QLatin1String("offsetTop"))) * 0.01;
                format.borderGapBottom = hwpxDouble(a.value(QLatin1String("offsetBottom"))) * 0.01;
                format.borderGapLeft = hwpxDouble(a.value(QLatin1String("offsetLeft"))) * 0.01;
                format.borderGapRight = hwpxDouble(a.value(QLatin1String("offsetRight"))) * 0.01;
            }
        } else if (name == QLatin1String("margin")) {
            if (!attributeText(a, "left").isEmpty())
                format.leftIndent = hwpxDouble(a.value(QLatin1String("left"))) * 0.01;
            if (!attributeText(a, "right").isEmpty())
                format.rightIndent = hwpxDouble(a.value(QLatin1String("right"))) * 0.01;
            if (!attributeText(a, "indent").isEmpty())
                format.firstLineIndent = hwpxDouble(a.value(QLatin1String("indent"))) * 0.01;
        } else if (name == QLatin1String("spacing")) {
            if (!attributeText(a, "before").isEmpty())
                format.spaceBefore = hwpxDouble(a.value(QLatin1String("before"))) * 0.01;
            if (!attributeText(a, "after").isEmpty())
                format.spaceAfter = hwpxDouble(a.value(QLatin1String("after"))) * 0.01;
            const double line = hwpxDouble(a.value(QLatin1String("line")));
            if (line > 0) {
                format.lineSpacingMode = 4;
                format.lineSpacingValue = line / 100.0;
            }
        } else if (name == QLatin1String("bxDropCap")) {
            const QString mode = attributeText(a, "mode");
            format.dropCap = mode == QLatin1String("dropped") ? 1
                             : mode == QLatin1String("margin") ? 2
                                                               : 0;
            const int lines = hwpxInt(a.value(QLatin1String("lines")));
            if (lines >= 2 && lines <= 5)
                format.dropCapLines = lines;
        } else if (name == QLatin1String("bullet")) {
            const QString type = attributeText(a, "type");
            format.bulletType = type == QLatin1String("circle")   ? 2
                                : type == QLatin1String("square") ? 3
                                : type == QLatin1String("dash")   ? 4
                                : type == QLatin1String("image")  ? 6
                                                                  : 1;
            const QString bulletChar = attributeText(a, "char");
            if (!bulletChar.isEmpty()) {
                format.bulletType = 5;
                format.bulletCustomChar = bulletChar;
            } else {
                format.bulletCustomChar.clear();
            }
            format.bulletCheckedChar = attributeText(a, "checkedChar");
            const QString item = attributeText(a, "binaryItemIDRef");
            if (!item.isEmpty()) {
                format.bulletImageData = loadBinData(item);
                format.bulletImageMimeType =
                    item.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
                            || item.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive)
                        ? QStringLiteral("image/jpeg")
                        : QStringLiteral("image/png");
            }
        } else if (name == QLatin1String("numbering")) {
            if (a.hasAttribute(QLatin1String("numListId")))
                continue;
            const QString type = attributeText(a, "type");
            format.numberingType = type == QLatin1String("lowerAlpha")     ? 2
                                   : type == QLatin1String("upperAlpha")   ? 3
                                   : type == QLatin1String("lowerRoman")   ? 4
                                   : type == QLatin1String("upperRoman")   ? 5
                                   : type == QLatin1String("koreanGana")   ? 6
                                   : type == QLatin1String("koreanGanada") ? 7
                                                                           : 1;
            format.numberingLevel = hwpxInt(a.value(QLatin1String("level")));
            const int start = hwpxInt(a.value(QLatin1String("start")));
            if (start >= 1)
                format.numberingStart = start;
        }
    }

    double *const marginFields[5] = {&format.firstLineIndent, &format.leftIndent,
                                     &format.rightIndent, &format.spaceBefore, &format.spaceAfter};
    for (int index = 0; index < 5; ++index) {
        for (int source = 0; source < 3; ++source) {
            if (margins[source][index].present) {
                *marginFields[index] = margins[source][index].value * 0.01 * factors[source];
                break;
            }
        }
    }
    for (int source = 0; source < 3; ++source) {
        const LineSpacingSlot &slot = lineSpacing[source];
        if (!slot.present)
            continue;
        if (slot.type == QLatin1String("PERCENT")) {
            format.lineSpacingMode = 4;
            format.lineSpacingValue = slot.value / 100.0;
        } else if (slot.type == QLatin1String("FIXED")) {
            format.lineSpacingMode = 3;
            format.lineSpacingValue = slot.value * 0.01 * factors[source];
        } else if (slot.type == QLatin1String("BETWEEN_LINES")) {
            format.lineSpacingMode = 5;
            format.lineSpacingValue = slot.value * 0.01 * factors[source];
        }
        break;
    }

    format.paraShapeRaw = raw.join(QLatin1Char('|'));
    paraFormatsById.insert(id, format);
    if (numberingRef.id >= 0)
        paraNumberingRefs.insert(id, numberingRef);
    if (bulletRef.id >= 0)
        paraBulletRefs.insert(id, bulletRef);
}

} // namespace brixo::Hwpx
