/*
 * Downloads a small JSON manifest and compares its version with the built-in one. A check runs
 * from checkForUpdates, which tests the address and sends the request, to handleReply, which reads
 * the answer when the transfer ends. The result comes back by signal: updateAvailable, upToDate or
 * checkFailed. An empty or disallowed address is reported before checkForUpdates returns, so
 * receivers must be connected before the call.
 */
#include "app/common/bxupdatechecker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringList>
#include <QUrl>

#include "app/common/bxnetworkpolicy.h"
#include "bxversion.h"

namespace brixo::Core {

namespace {
// A manifest is a few lines of JSON; anything far larger is refused.
const qint64 kMaxManifestBytes = 1024 * 1024;

// Empty pieces are kept and pieces that are not plain numbers count as 0, so later numbers hold
// their position: "1..3" and "1.x.3" both give 1, 0, 3.
QList<quint32> versionNumbers(const QString &version)
{
    QList<quint32> numbers;
    const QStringList pieces = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    numbers.reserve(pieces.size());
    for (const QString &piece : pieces) {
        bool ok = false;
        const uint value = piece.toUInt(&ok, 10);
        numbers.append(ok ? value : 0);
    }
    return numbers;
}
} // namespace

BxUpdateChecker::BxUpdateChecker(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

BxUpdateChecker::~BxUpdateChecker() = default;

QString BxUpdateChecker::currentVersion()
{
    return QStringLiteral(BX_VERSION);
}

void BxUpdateChecker::setManifestUrl(const QString &url)
{
    if (url == m_manifestUrl)
        return;
    m_manifestUrl = url;
    Q_EMIT manifestUrlChanged();
}

int BxUpdateChecker::compareVersions(const QString &a, const QString &b)
{
    const QList<quint32> left = versionNumbers(a);
    const QList<quint32> right = versionNumbers(b);
    // The shorter version is padded with zeros, so "1.2" equals "1.2.0". Pieces compare as
    // numbers, not text: "1.10" against "1.9" is decided at 10 > 9 and gives 1.
    const int count = qMax(left.size(), right.size());
    for (int i = 0; i < count; ++i) {
        const quint32 l = i < left.size() ? left.at(i) : 0;
        const quint32 r = i < right.size() ? right.at(i) : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

bool BxUpdateChecker::isNewerVersion(const QString &candidate, const QString &current) const
{
    return compareVersions(candidate, current) > 0;
}

void BxUpdateChecker::checkForUpdates()
{
    if (m_manifestUrl.isEmpty()) {
        Q_EMIT checkFailed(QStringLiteral("no manifest URL configured"));
        return;
    }
    // The policy check and the request use the same parsed QUrl, so what was checked is what gets
    // fetched.
    const QUrl url(m_manifestUrl, QUrl::TolerantMode);
    if (!BxNetworkPolicy::isAllowedUrl(url)) {
        Q_EMIT checkFailed(QStringLiteral("manifest URL must use https"));
        return;
    }

    QNetworkReply *reply = m_network->get(BxNetworkPolicy::request(url));
    BxNetworkPolicy::guardReply(reply, kMaxManifestBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { handleReply(reply); });
}

void BxUpdateChecker::handleReply(QNetworkReply *reply)
{
    // Deletion waits for the event loop because this runs inside the reply's own finished signal;
    // the reply stays readable for the rest of the method and is released on every return path.
    reply->deleteLater();
    switch (BxNetworkPolicy::refusal(reply)) {
    case BxNetworkPolicy::Refusal::InsecureRedirect:
        Q_EMIT checkFailed(QStringLiteral("manifest redirected to an address that is not https"));
        return;
    case BxNetworkPolicy::Refusal::TooLarge:
        Q_EMIT checkFailed(QStringLiteral("manifest too large"));
        return;
    case BxNetworkPolicy::Refusal::None:
        break;
    }
    // Tested after the refusals, so that those keep their own messages instead of a general
    // network error.
    if (reply->error() != QNetworkReply::NoError) {
        Q_EMIT checkFailed(BxNetworkPolicy::scrubErrorText(reply->errorString()));
        return;
    }
    // Malformed JSON, or JSON that is not an object, yields an empty object here and so ends in
    // the missing 'version' message below.
    const QJsonObject manifest = QJsonDocument::fromJson(reply->readAll()).object();
    const QString version = manifest.value(QLatin1String("version")).toString();
    if (version.isEmpty()) {
        Q_EMIT checkFailed(QStringLiteral("manifest missing 'version'"));
        return;
    }
    const QString downloadUrl = manifest.value(QLatin1String("url")).toString();
    const QString notes = manifest.value(QLatin1String("notes")).toString();
    // Decided before the link is looked at: a manifest that is not newer reports upToDate even if
    // its link would be refused.
    if (compareVersions(version, currentVersion()) <= 0) {
        Q_EMIT upToDate();
        return;
    }
    // The link is shown to the user and opened on request: only secure links.
    if (!downloadUrl.isEmpty() && !BxNetworkPolicy::isAllowedUrl(QUrl(downloadUrl, QUrl::StrictMode))) {
        Q_EMIT checkFailed(QStringLiteral("manifest download URL must use https"));
        return;
    }
    Q_EMIT updateAvailable(version, downloadUrl, notes);
}

} // namespace brixo::Core
