#include "bxdocxkeptproperties.h"

#include "doc/bxcharformat.h"
#include "doc/bxtablecell.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace brixo::Docx {

QString keptPropertiesKey(const brixo::Doc::BxCharFormat &format)
{
    brixo::Doc::BxCharFormat bare = format;
    bare.keptProperties.clear();
    bare.keptPropertiesKey.clear();
    const QByteArray json = QJsonDocument(bare.toJson()).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha1).toHex());
}

bool keptPropertiesWritable(const QByteArray &properties)
{
    static const QRegularExpression revision(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?(?:rPrChange|ins|del|moveFrom|moveTo)[\\s/>]"));
    return !properties.isEmpty() && !revision.match(QString::fromUtf8(properties)).hasMatch();
}

QString cellPropertiesKey(const brixo::Doc::BxTableCell &cell)
{
    const QJsonArray values{cell.rowSpan, cell.colSpan, cell.borderTop.toJson(), cell.borderBottom.toJson(),
                            cell.borderLeft.toJson(), cell.borderRight.toJson(),
                            cell.bgColor.isValid() ? cell.bgColor.name(QColor::HexArgb) : QString(),
                            cell.paddingTop, cell.paddingBottom, cell.paddingLeft, cell.paddingRight,
                            int(cell.paddingStated), cell.preferredWidth, cell.verticalAlign, cell.isHeader,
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

} // namespace brixo::Docx
