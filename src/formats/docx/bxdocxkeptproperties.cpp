#include "bxdocxkeptproperties.h"

#include "doc/bxcharformat.h"

#include <QCryptographicHash>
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

QString keptCharacterStyle(const QString &properties)
{
    static const QRegularExpression style(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?rStyle\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?val=\"([^\"]*)\""));
    return style.match(properties).captured(1);
}

} // namespace brixo::Docx
