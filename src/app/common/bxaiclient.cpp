#include "app/common/bxaiclient.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>

#include "app/common/bxcredentialstore.h"
#include "app/common/bxkeychainstore.h"
#include "app/common/bxnetworkpolicy.h"
#include "app/common/bxsharedsettings.h"

namespace brixo::Ai {

namespace {
const char kMissingKeyText[] = QT_TRANSLATE_NOOP("QObject", "Gemini API 키가 없습니다. 설정 > AI 에서 넣으세요.");
const char kServicePath[] = "/v1beta/models/gemini-2.0-flash:generateContent";
// Replies larger than this are not the short texts we ask for.
const qint64 kMaxReplyBytes = 16 * 1024 * 1024;
} // namespace

BxAiClient::BxAiClient(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_store(std::make_shared<BxKeychainStore>())
    , m_baseUrl(QStringLiteral("https://generativelanguage.googleapis.com"))
{
}

BxAiClient::~BxAiClient() = default;

const char *BxAiClient::credentialName()
{
    return "gemini-api-key";
}

void BxAiClient::setServiceBaseUrl(const QUrl &baseUrl)
{
    m_baseUrl = baseUrl;
}

void BxAiClient::setCredentialStore(std::shared_ptr<BxCredentialStore> store)
{
    if (!store)
        return;
    m_store = std::move(store);
    m_keyResolved = false;
    m_keyFromSettings.clear();
}

std::shared_ptr<BxCredentialStore> BxAiClient::credentialStore() const
{
    return m_store;
}

namespace {
// Where older versions (or a settings page) kept the key in the clear, in
// the order in which they are searched.
struct LegacyKeyPlace
{
    bool shared;
    const char *name;
};
constexpr LegacyKeyPlace kLegacyKeyPlaces[] = {
    {false, "AI/geminiApiKey"},
    {false, "ai/gemini/apiKey"},
    {true, "ai/gemini/apiKey"},
};

// Runs `visit(settings, name)` over every legacy place.
template <typename Visit>
void forEachLegacyKey(Visit visit)
{
    QSettings applicationStore;
    QSettings shared = Core::sharedSettings();
    for (const LegacyKeyPlace &place : kLegacyKeyPlaces)
        visit(place.shared ? shared : applicationStore, QLatin1String(place.name));
}

void removeLegacyKeys()
{
    forEachLegacyKey([](QSettings &settings, const QString &name) {
        if (settings.contains(name)) {
            settings.remove(name);
            settings.sync();
        }
    });
}
} // namespace

// The settings dialog writes the key into the settings store; from there it
// is moved into the credential store. It leaves the settings only once the
// credential store has confirmed that it keeps the key for good; until then
// the settings stay its lasting copy. The settings are read at every call, so
// a key typed there serves from the next question on, and a key cleared there
// is gone: the client drops the key it took from the settings, from its own
// memory and from the credential store.
QString BxAiClient::takeSettingsKey() const
{
    QString found;
    bool any = false;
    forEachLegacyKey([&](QSettings &settings, const QString &name) {
        if (!settings.contains(name))
            return;
        any = true;
        const QString value = settings.value(name).toString();
        if (found.isEmpty() && !value.isEmpty())
            found = value;
    });
    const QString credential = QLatin1String(credentialName());
    if (!found.isEmpty()) {
        if (found != m_keyFromSettings) {
            if (m_store->write(credential, found))
                removeLegacyKeys();
            m_keyFromSettings = found;
            m_resolvedKey = found;
            m_keyResolved = true;
        }
        return found;
    }
    if (!any)
        return QString();
    removeLegacyKeys();
    // An empty entry on its own (the settings page writes one when it starts)
    // says nothing about a key kept from an earlier run; it clears only the
    // key that this client took from the settings.
    if (!m_keyFromSettings.isEmpty()) {
        if (m_store->read(credential) == m_keyFromSettings)
            m_store->remove(credential);
        m_keyFromSettings.clear();
        m_resolvedKey.clear();
        m_keyResolved = false;
    }
    return QString();
}

QString BxAiClient::resolveApiKey() const
{
    const QString fromSettings = takeSettingsKey();
    if (!fromSettings.isEmpty())
        return fromSettings;
    // Asking the credential store can take a while (a system keychain over
    // IPC): its answer is kept until the key is changed.
    if (!m_keyResolved) {
        m_resolvedKey = m_store->read(QLatin1String(credentialName()));
        m_keyResolved = true;
    }
    if (!m_resolvedKey.isEmpty())
        return m_resolvedKey;
    return qEnvironmentVariable("BRIXO_GEMINI_KEY");
}

bool BxAiClient::hasApiKey() const
{
    return !resolveApiKey().isEmpty();
}

bool BxAiClient::storeApiKey(const QString &key)
{
    // The user's own choice supersedes whatever older versions left behind.
    removeLegacyKeys();
    m_keyResolved = false;
    m_keyFromSettings.clear();
    if (key.isEmpty()) {
        m_store->remove(QLatin1String(credentialName()));
        return true;
    }
    return m_store->write(QLatin1String(credentialName()), key);
}

QByteArray BxAiClient::requestBody(const QString &prompt)
{
    QJsonObject part;
    part.insert(QStringLiteral("text"), prompt);
    QJsonObject content;
    content.insert(QStringLiteral("parts"), QJsonArray { part });
    QJsonObject body;
    body.insert(QStringLiteral("contents"), QJsonArray { content });
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void BxAiClient::generate(const QString &prompt)
{
    const QString key = resolveApiKey();
    if (key.isEmpty()) {
        setLastError(QCoreApplication::translate("QObject", kMissingKeyText));
        return;
    }
    if (prompt.trimmed().isEmpty()) {
        setLastError(QStringLiteral("Empty prompt"));
        return;
    }

    QUrl url = m_baseUrl;
    url.setPath(QLatin1String(kServicePath));
    // The key is sent only over https (or to this machine).
    if (!Core::BxNetworkPolicy::isAllowedUrl(url)) {
        setLastError(QStringLiteral("Network: service address must use https"));
        return;
    }
    // The key travels in a header, never in the address, so that it cannot
    // show up in error texts, logs or proxies' access records.
    QNetworkRequest request = Core::BxNetworkPolicy::request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("x-goog-api-key"), key.toUtf8());

    setLastError(QString());
    setBusy(true);

    QNetworkReply *reply = m_network->post(request, requestBody(prompt));
    Core::BxNetworkPolicy::guardReply(reply, kMaxReplyBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] { handleReply(reply, key); });
}

void BxAiClient::summarize(const QString &text)
{
    generate(QStringLiteral("Summarize the following in 2 or 3 concise Korean sentences:\n\n") + text);
}

void BxAiClient::translate(const QString &text, const QString &targetLang)
{
    generate(QStringLiteral("Translate the following into %1, output the translation only:\n\n%2")
                 .arg(targetLang, text));
}

void BxAiClient::handleReply(QNetworkReply *reply, const QString &key)
{
    reply->deleteLater();
    setBusy(false);

    switch (Core::BxNetworkPolicy::refusal(reply)) {
    case Core::BxNetworkPolicy::Refusal::TooLarge:
        setLastError(QStringLiteral("Network: response too large"));
        return;
    case Core::BxNetworkPolicy::Refusal::InsecureRedirect:
        setLastError(QStringLiteral("Network: redirected to an address that is not https"));
        return;
    case Core::BxNetworkPolicy::Refusal::None:
        break;
    }
    if (reply->error() != QNetworkReply::NoError) {
        setLastError(QStringLiteral("Network: %1")
                         .arg(Core::BxNetworkPolicy::scrubErrorText(reply->errorString(), key)));
        return;
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
    if (document.isNull()) {
        setLastError(QStringLiteral("Parse error: %1").arg(parseError.errorString()));
        return;
    }
    const QJsonObject top = document.object();
    if (top.contains(QLatin1String("error"))) {
        const QString message = top.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
        setLastError(Core::BxNetworkPolicy::scrubErrorText(message, key));
        return;
    }
    const QJsonArray candidates = top.value(QLatin1String("candidates")).toArray();
    if (candidates.isEmpty()) {
        setLastError(QStringLiteral("No candidates in response"));
        return;
    }
    const QJsonArray parts = candidates.first().toObject()
                                 .value(QLatin1String("content")).toObject()
                                 .value(QLatin1String("parts")).toArray();
    QString text;
    for (const QJsonValue &part : parts)
        text += part.toObject().value(QLatin1String("text")).toString();
    if (text.isEmpty()) {
        setLastError(QStringLiteral("Empty response text"));
        return;
    }
    Q_EMIT responseReceived(text);
}

void BxAiClient::setLastError(const QString &error)
{
    if (error == m_lastError)
        return;
    m_lastError = error;
    Q_EMIT lastErrorChanged();
}

void BxAiClient::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

} // namespace brixo::Ai
