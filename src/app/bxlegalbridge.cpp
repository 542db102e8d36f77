#include "app/bxlegalbridge.h"

#include <QDateTime>

#include "app/common/bxsharedsettings.h"

namespace brixo::Pennix {

namespace {

const char *const kConsentKeys[] = { "consent/terms", "consent/privacy", "consent/analytics",
                                     "consent/marketing", "consent/version", "consent/timestamp" };

} // namespace

BxLegalBridge::BxLegalBridge(QObject *parent)
    : QObject(parent)
{
}

QString BxLegalBridge::legalVersion() const
{
    return QStringLiteral("1.0.0");
}

QString BxLegalBridge::legalEffective() const
{
    return QStringLiteral("2026-04-19");
}

QString BxLegalBridge::entityName() const
{
    return QStringLiteral("brixo Inc.");
}

QString BxLegalBridge::privacyEmail() const
{
    return QStringLiteral("privacy@brixo.kr");
}

bool BxLegalBridge::consentCurrent() const
{
    QSettings settings = Core::sharedSettings();
    if (settings.value(QStringLiteral("consent/version")).toString() != legalVersion())
        return false;
    if (!settings.value(QStringLiteral("consent/terms"), false).toBool())
        return false;
    return settings.value(QStringLiteral("consent/privacy")).toBool();
}

void BxLegalBridge::recordConsent(bool analytics, bool marketing)
{
    QSettings settings = Core::sharedSettings();
    settings.setValue(QStringLiteral("consent/terms"), true);
    settings.setValue(QStringLiteral("consent/privacy"), true);
    settings.setValue(QStringLiteral("consent/analytics"), analytics);
    settings.setValue(QStringLiteral("consent/marketing"), marketing);
    settings.setValue(QStringLiteral("consent/version"), legalVersion());
    settings.setValue(QStringLiteral("consent/timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    settings.sync();
    Q_EMIT consentChanged();
}

void BxLegalBridge::revokeAllConsent()
{
    QSettings settings = Core::sharedSettings();
    for (const char *key : kConsentKeys)
        settings.remove(QString::fromLatin1(key));
    settings.sync();
    Q_EMIT consentChanged();
}

} // namespace brixo::Pennix
