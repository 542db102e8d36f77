#include "app/common/bxnetworkpolicy.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace brixo {
namespace Core {

bool BxNetworkPolicy::isAllowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString BxNetworkPolicy::scrubErrorText(const QString &text, const QString &secret)
{
    static const QRegularExpression urlPattern(
        QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^\\s\"'<>]*"));
    QString result = text;
    result.replace(urlPattern, QStringLiteral("<address removed>"));
    if (!secret.isEmpty())
        result.replace(secret, QStringLiteral("<key removed>"));
    return result;
}

} // namespace Core
} // namespace brixo
