/*
 * Checks how BxLegalBridge keeps consent by holding it against the settings file it writes.
 * Settings are redirected into a temporary folder once, before the first store is opened, and the
 * brixo/Pennix store is emptied before each test. The tests then go both ways: they call the
 * bridge and read the consent/ keys, or plant keys and ask the bridge. That store is the one state
 * the tests share.
 */
#include "app/bxlegalbridge.h"

#include <QDateTime>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace brixo::Pennix;

class TestBxLegalBridge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void constants();
    void freshStoreHasNoConsent();
    void recordThenRevoke();
    void outdatedVersionIsNotCurrent();

private:
    QTemporaryDir m_dir;
};

void TestBxLegalBridge::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // setPath leaves QSettings objects that already exist untouched, so it has to run before any
    // test or bridge opens a store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}

void TestBxLegalBridge::init()
{
    QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix")).clear();
}

void TestBxLegalBridge::constants()
{
    BxLegalBridge bridge;
    QCOMPARE(bridge.legalVersion(), QStringLiteral("1.0.0"));
    QCOMPARE(bridge.legalEffective(), QStringLiteral("2026-04-19"));
    QVERIFY(!bridge.entityName().isEmpty());
    QVERIFY(bridge.privacyEmail().contains(QLatin1Char('@')));
}

void TestBxLegalBridge::freshStoreHasNoConsent()
{
    BxLegalBridge bridge;
    QVERIFY(!bridge.consentCurrent());
}

void TestBxLegalBridge::recordThenRevoke()
{
    BxLegalBridge bridge;
    QSignalSpy spy(&bridge, &BxLegalBridge::consentChanged);
    // Both arguments are false and the consent still counts as current, so analytics and marketing
    // are recorded answers, not conditions.
    bridge.recordConsent(false, false);
    QCOMPARE(spy.count(), 1);
    QVERIFY(bridge.consentCurrent());
    {
        QSettings settings(QStringLiteral("brixo"), QStringLiteral("Pennix"));
        QCOMPARE(settings.value(QStringLiteral("consent/analytics")).toBool(), false);
        QCOMPARE(settings.value(QStringLiteral("consent/marketing")).toBool(), false);
        QCOMPARE(settings.value(QStringLiteral("consent/version")).toString(), QStringLiteral("1.0.0"));
        // A missing key gives an empty string, which parses to an invalid date, so the check below
        // catches absence as well as a wrong format.
        const QDateTime stamp = QDateTime::fromString(settings.value(QStringLiteral("consent/timestamp")).toString(), Qt::ISODate);
        QVERIFY(stamp.isValid());
        QCOMPARE(stamp.timeSpec(), Qt::UTC);
        // The program's default store is not the consent store.
        QVERIFY(QSettings(QStringLiteral("brixo"), QStringLiteral("brixo Pennix")).allKeys().isEmpty());
    }

    bridge.revokeAllConsent();
    QCOMPARE(spy.count(), 2);
    QVERIFY(!bridge.consentCurrent());
    QSettings settings(QStringLiteral("brixo"), QStringLiteral("Pennix"));
    settings.beginGroup(QStringLiteral("consent"));
    QVERIFY(settings.allKeys().isEmpty());
}

void TestBxLegalBridge::outdatedVersionIsNotCurrent()
{
    {
        QSettings settings(QStringLiteral("brixo"), QStringLiteral("Pennix"));
        settings.setValue(QStringLiteral("consent/terms"), true);
        settings.setValue(QStringLiteral("consent/privacy"), true);
        // Terms and privacy are granted here, so the refusal can come from the version alone:
        // 0.9.0 against the bridge's 1.0.0.
        settings.setValue(QStringLiteral("consent/version"), QStringLiteral("0.9.0"));
    }
    BxLegalBridge bridge;
    QVERIFY(!bridge.consentCurrent());
    {
        QSettings settings(QStringLiteral("brixo"), QStringLiteral("Pennix"));
        settings.setValue(QStringLiteral("consent/version"), QStringLiteral("1.0.0"));
        // Now the version matches and terms is still true from the first block; the withdrawn
        // privacy consent has to be enough to refuse.
        settings.setValue(QStringLiteral("consent/privacy"), false);
    }
    QVERIFY(!bridge.consentCurrent());
}

QTEST_GUILESS_MAIN(TestBxLegalBridge)
#include "tst_bxlegalbridge.moc"
