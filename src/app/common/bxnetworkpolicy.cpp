/*
 * Holds the address, redirect, size and error-text rules for network replies. A caller sends what
 * request() returns, passes the reply to guardReply() at once, and asks refusal() when it has
 * finished. In between, the guard's signal handlers may stop the reply and leave the reason on it
 * as a dynamic property, so no other state is needed.
 */
#include "app/common/bxnetworkpolicy.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace brixo::Core {

namespace {
const char kRefusalProperty[] = "bxRefusal";

bool isHttps(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

void refuse(QNetworkReply *reply, BxNetworkPolicy::Refusal why)
{
    // The reason has to be stored before abort(), because abort() emits finished() and a handler
    // of that signal may ask for the refusal straight away.
    reply->setProperty(kRefusalProperty, int(why));
    reply->abort();
}
} // namespace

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

QNetworkRequest BxNetworkPolicy::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

void BxNetworkPolicy::guardReply(QNetworkReply *reply, qint64 maxBytes)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        const bool downgrade = isHttps(reply->url()) && !isHttps(target);
        if (!downgrade && isAllowedUrl(target))
            Q_EMIT reply->redirectAllowed();
        else
            refuse(reply, Refusal::InsecureRedirect);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes)
            refuse(reply, Refusal::TooLarge);
    });
}

BxNetworkPolicy::Refusal BxNetworkPolicy::refusal(const QNetworkReply *reply)
{
    // A reply that was never refused lacks the property; the invalid variant converts to 0, which
    // is Refusal::None.
    return Refusal(reply->property(kRefusalProperty).toInt());
}

} // namespace brixo::Core
