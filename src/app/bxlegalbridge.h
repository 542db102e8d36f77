#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brixo::Pennix {

// The identity of the current legal texts and the user's recorded consent,
// kept in the settings store of organisation "brixo", application "Pennix".
class BxLegalBridge : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString legalVersion READ legalVersion CONSTANT)
    Q_PROPERTY(QString legalEffective READ legalEffective CONSTANT)
    Q_PROPERTY(QString entityName READ entityName CONSTANT)
    Q_PROPERTY(QString privacyEmail READ privacyEmail CONSTANT)
    Q_PROPERTY(bool consentCurrent READ consentCurrent NOTIFY consentChanged)

public:
    explicit BxLegalBridge(QObject *parent = nullptr);

    QString legalVersion() const;
    QString legalEffective() const;
    QString entityName() const;
    QString privacyEmail() const;
    bool consentCurrent() const;

    Q_INVOKABLE void recordConsent(bool analytics, bool marketing);
    Q_INVOKABLE void revokeAllConsent();

Q_SIGNALS:
    void consentChanged();
};

} // namespace brixo::Pennix
