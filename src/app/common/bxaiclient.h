#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
class QNetworkReply;
QT_END_NAMESPACE

namespace brixo::Ai {

class BxCredentialStore;

// Sends text prompts to the Gemini generateContent service and hands the
// generated text back to QML.
class BxAiClient : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    explicit BxAiClient(QObject *parent = nullptr);
    ~BxAiClient() override;

    bool busy() const { return m_busy; }
    QString lastError() const { return m_lastError; }

    Q_INVOKABLE QString resolveApiKey() const;
    Q_INVOKABLE bool hasApiKey() const;
    Q_INVOKABLE void generate(const QString &prompt);
    Q_INVOKABLE void summarize(const QString &text);
    Q_INVOKABLE void translate(const QString &text, const QString &targetLang);
    // Keeps the key in the credential store (an empty key removes it); the
    // settings store never holds it. False when it is kept for this run only.
    Q_INVOKABLE bool storeApiKey(const QString &key);

    // The request body for a prompt, as sent.
    static QByteArray requestBody(const QString &prompt);
    // Where generateContent requests go; the service's own https address by default.
    void setServiceBaseUrl(const QUrl &baseUrl);
    // Where the key is kept; a new store is asked afresh.
    void setCredentialStore(std::shared_ptr<BxCredentialStore> store);
    std::shared_ptr<BxCredentialStore> credentialStore() const;

    static const char *credentialName();

Q_SIGNALS:
    void busyChanged();
    void lastErrorChanged();
    void responseReceived(const QString &text);

private:
    void setLastError(const QString &error);
    void setBusy(bool busy);
    void handleReply(QNetworkReply *reply, const QString &key);
    QString takeSettingsKey() const;

    QNetworkAccessManager *m_network = nullptr;
    std::shared_ptr<BxCredentialStore> m_store;
    QUrl m_baseUrl;
    bool m_busy = false;
    QString m_lastError;
    mutable QString m_resolvedKey;
    mutable bool m_keyResolved = false;
    mutable QString m_keyFromSettings; // the key last taken from the settings store
};

} // namespace brixo::Ai
