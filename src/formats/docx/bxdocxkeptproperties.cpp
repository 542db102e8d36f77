#include "bxdocxkeptproperties.h"

#include "bxdocxnamespaces.h"

#include "doc/bxcharformat.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparaformat.h"
#include "doc/bxtablecell.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QXmlStreamAttributes>

#include <cmath>

namespace brixo::Docx {

namespace {

// Lengths come back from the text document through sums (an indent and its
// hanging part): values are compared to a millionth of a point.
QJsonValue rounded(const QJsonValue &value)
{
    if (value.isDouble())
        return std::round(value.toDouble() * 1e6) / 1e6;
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &item : value.toArray())
            array.append(rounded(item));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object;
        const QJsonObject source = value.toObject();
        for (auto it = source.begin(); it != source.end(); ++it)
            object.insert(it.key(), rounded(it.value()));
        return object;
    }
    return value;
}

} // namespace

QString keptPropertiesKey(const brixo::Doc::BxCharFormat &format)
{
    brixo::Doc::BxCharFormat bare = format;
    bare.keptProperties.clear();
    bare.keptPropertiesKey.clear();
    const QByteArray json = QJsonDocument(bare.toJson()).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha1).toHex());
}

void completeRunFaces(brixo::Doc::BxCharFormat &target, const brixo::Doc::BxCharFormat &style,
                      const brixo::Doc::BxCharFormat &defaults)
{
    if (target.fontFamily.isEmpty())
        target.fontFamily = !style.fontFamily.isEmpty() ? style.fontFamily : defaults.fontFamily;
    if (target.latinFontFamily.isEmpty()) {
        const brixo::Doc::BxCharFormat &source =
            style.fontFamily.isEmpty() && style.latinFontFamily.isEmpty() ? defaults : style;
        target.latinFontFamily = !source.latinFontFamily.isEmpty() ? source.latinFontFamily : source.fontFamily;
    }
    if (target.otherFontFamily.isEmpty())
        target.otherFontFamily = !style.otherFontFamily.isEmpty() ? style.otherFontFamily : defaults.otherFontFamily;
    if (target.fontFamily.isEmpty())
        target.fontFamily = target.latinFontFamily;
    if (target.latinFontFamily == target.fontFamily)
        target.latinFontFamily.clear();
}

bool keptPropertiesStateFaces(const QString &properties)
{
    static const QRegularExpression faces(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?rFonts[\\s/>]"));
    return faces.match(properties).hasMatch();
}

bool keptPropertiesWritable(const QByteArray &properties)
{
    static const QRegularExpression revision(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?(?:rPrChange|ins|del|moveFrom|moveTo)[\\s/>]"));
    return !properties.isEmpty() && !revision.match(QString::fromUtf8(properties)).hasMatch();
}

QString cellPropertiesKey(const brixo::Doc::BxTableCell &cell)
{
    return cellPropertiesKey(cell, cell.colSpan, cell.preferredWidth);
}

QString cellPropertiesKey(const brixo::Doc::BxTableCell &cell, int colSpan, double preferredWidth)
{
    const QJsonArray values{cell.rowSpan, colSpan, cell.borderTop.toJson(), cell.borderBottom.toJson(),
                            cell.borderLeft.toJson(), cell.borderRight.toJson(),
                            cell.bgColor.isValid() ? cell.bgColor.name(QColor::HexArgb) : QString(),
                            cell.paddingTop, cell.paddingBottom, cell.paddingLeft, cell.paddingRight,
                            int(cell.paddingStated), preferredWidth, cell.verticalAlign, cell.isHeader,
                            cell.cantSplit};
    const QByteArray json = QJsonDocument(values).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha1).toHex());
}

bool cellPropertiesWritable(const QByteArray &properties)
{
    static const QRegularExpression revision(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?(?:tcPrChange|cellIns|cellDel|cellMerge)[\\s/>]"));
    return !properties.isEmpty() && !revision.match(QString::fromUtf8(properties)).hasMatch();
}

QString keptCharacterStyle(const QString &properties)
{
    static const QRegularExpression style(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?rStyle\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?val=\"([^\"]*)\""));
    return style.match(properties).captured(1);
}

qsizetype keptSymbolAt(const QString &properties)
{
    static const QRegularExpression symbol(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?sym[\\s/>]"));
    const QRegularExpressionMatch match = symbol.match(properties);
    return match.hasMatch() ? match.capturedStart() : -1;
}

QString keptSymbolCharacter(const QString &properties, qsizetype at)
{
    static const QRegularExpression code(QStringLiteral("\\s(?:[A-Za-z_][\\w.-]*:)?char=\"([0-9A-Fa-f]{1,6})\""));
    if (at < 0)
        return {};
    bool ok = false;
    const uint value = code.match(properties, at).captured(1).toUInt(&ok, 16);
    if (!ok || value == 0 || value >= 0x110000 || (value >= 0xD800 && value < 0xE000))
        return {};
    const char32_t character = value;
    return QString::fromUcs4(&character, 1);
}

QString keptParagraphPropertiesKey(const brixo::Doc::BxParaFormat &format, const QString &styleName)
{
    brixo::Doc::BxParaFormat bare = format;
    bare.keptProperties.clear();
    bare.keptPropertiesKey.clear();
    bare.keptAttributes.clear();
    bare.keptBreakBefore.clear();
    const QJsonArray values{rounded(bare.toJson()), styleName};
    const QByteArray json = QJsonDocument(values).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha1).toHex());
}

bool keptParagraphPropertiesWritable(const QByteArray &properties)
{
    static const QRegularExpression unkept(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?sectPr[\\s/>]"));
    return !properties.isEmpty() && !unkept.match(QString::fromUtf8(properties)).hasMatch();
}

QString keptParagraphFormatChange(const QString &properties)
{
    static const QRegularExpression change(
        QStringLiteral("<((?:[A-Za-z_][\\w.-]*:)?)pPrChange(?:\\s[^>]*)?(?:/>|>.*?</\\1pPrChange>)"),
        QRegularExpression::DotMatchesEverythingOption);
    return change.match(properties).captured(0);
}

QString keptParagraphMarkChange(const QString &properties)
{
    // The mark's w:rPr is the paragraph properties' own child (the former
    // properties in a w:pPrChange hold none); one inside it (a w:rPrChange's)
    // is counted to find its end.
    static const QRegularExpression tag(QStringLiteral("<(/?)(?:[A-Za-z_][\\w.-]*:)?rPr(?=[\\s/>])[^>]*?(/?)>"));
    const QString change = keptParagraphFormatChange(properties);
    const QString text = change.isEmpty() ? properties : QString(properties).remove(change);
    qsizetype start = -1;
    int depth = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const bool empty = !m.captured(2).isEmpty();
        if (start < 0) {
            if (closing)
                return {};
            start = m.capturedStart();
        }
        depth += closing ? -1 : (empty ? 0 : 1);
        if (depth == 0) {
            const QString mark = text.mid(start, m.capturedEnd() - start);
            return keptPropertiesWritable(mark.toUtf8()) ? QString() : mark;
        }
    }
    return {};
}

bool keptParagraphPropertiesCloseSection(const QString &properties)
{
    static const QRegularExpression section(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?sectPr[\\s/>]"));
    return section.match(properties).hasMatch();
}

QString keptElementAttributes(const QXmlStreamAttributes &attributes)
{
    brixo::Doc::BxKeptAttributes kept;
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView uri = attribute.namespaceUri();
        if (uri.isEmpty())
            continue;
        for (int i = 0; i < kDocxNamespaceCount; ++i) {
            if (kDocxNamespaces[i].uri == uri) {
                kept.append({kDocxNamespaces[i].prefix.toString() + QLatin1Char(':') + attribute.name().toString(),
                             attribute.value().toString()});
                break;
            }
        }
    }
    return brixo::Doc::keptAttributesText(kept);
}

} // namespace brixo::Docx
