#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
class QNetworkReply;
QT_END_NAMESPACE

namespace brixo::Core {

// Fetches the update manifest on request and tells whether a newer version of
// the program is published.
class BxUpdateChecker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString manifestUrl READ manifestUrl WRITE setManifestUrl NOTIFY manifestUrlChanged)

public:
    explicit BxUpdateChecker(QObject *parent = nullptr);
    ~BxUpdateChecker() override;

    static QString currentVersion();

    QString manifestUrl() const { return m_manifestUrl; }
    void setManifestUrl(const QString &url);

    Q_INVOKABLE bool isNewerVersion(const QString &candidate, const QString &current) const;
    Q_INVOKABLE void checkForUpdates();

    // -1, 0 or 1 as `a` is lower than, equal to or higher than `b`.
    static int compareVersions(const QString &a, const QString &b);

Q_SIGNALS:
    void updateAvailable(const QString &latestVersion, const QString &downloadUrl, const QString &notes);
    void upToDate();
    void checkFailed(const QString &error);
    void manifestUrlChanged();

private:
    void handleReply(QNetworkReply *reply);

    QNetworkAccessManager *m_network = nullptr;
    QString m_manifestUrl;
};

} // namespace brixo::Core
