/*
 * Checks how the interface language is switched and which values the document constants hold. The
 * translator tests read state shared through the application object: the current language, the
 * text a lookup returns and the translators parented there. Qt Test runs the slots in declared
 * order and nothing here resets that state between them, so the check of the untouched default has
 * to stay first. The border style and namespace tests do not depend on it.
 */
#include "doc/bxborderline.h"
#include "doc/bxtextconstants.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QUrl>
#include <QtTest>

using namespace brixo::Doc;

// The test carries a one-message English translation in its resources at
// ":/translations/brixo_Pennix_en.qm"; there is no Korean or French file.
class TstBxTextConstants : public QObject
{
    Q_OBJECT

private slots:
    void languageBeforeAnyInstall();
    void installTakesTwoLetterCode();
    void failedInstallLeavesNoTranslator();
    void reinstallReplacesTranslator();
    void borderStyleNamesFollowStyleIds();
    void extensionNamespace();

private:
    static QString translated()
    {
        return QCoreApplication::translate("TstBxTextConstants", "문서");
    }
    // The interface translators, without Qt's own one that goes beside.
    static int translatorCount()
    {
        // Counts by parent, so a translator left behind by a replaced or failed install shows up
        // even if lookups no longer use it.
        int count = 0;
        for (const QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>())
            count += translator->objectName() != QLatin1String("qtTranslation");
        return count;
    }
};

void TstBxTextConstants::languageBeforeAnyInstall()
{
    QCOMPARE(currentUiLanguage(), QStringLiteral("ko"));
    QCOMPARE(translated(), QStringLiteral("문서"));
}

void TstBxTextConstants::installTakesTwoLetterCode()
{
    QVERIFY(installUiTranslator(QStringLiteral("en_US")));
    QCOMPARE(currentUiLanguage(), QStringLiteral("en"));
    QCOMPARE(translated(), QStringLiteral("Document"));
    QCOMPARE(translatorCount(), 1);
}

void TstBxTextConstants::failedInstallLeavesNoTranslator()
{
    // Installing English first gives the failing call something to remove; without it, the count
    // of 0 below would prove little.
    QVERIFY(installUiTranslator(QStringLiteral("en")));
    QVERIFY(!installUiTranslator(QStringLiteral("fr_FR")));
    QCOMPARE(currentUiLanguage(), QStringLiteral("ko"));
    QCOMPARE(translated(), QStringLiteral("문서"));
    QCOMPARE(translatorCount(), 0);

    QVERIFY(!installUiTranslator(QString()));
    QCOMPARE(currentUiLanguage(), QStringLiteral("ko"));
    // With no Korean file to load, asking for "ko" returns false even though it is the language in
    // effect.
    QVERIFY(!installUiTranslator(QStringLiteral("ko")));
    QCOMPARE(translatorCount(), 0);
}

void TstBxTextConstants::reinstallReplacesTranslator()
{
    for (int i = 0; i < 3; ++i)
        QVERIFY(installUiTranslator(QStringLiteral("en")));
    QCOMPARE(translatorCount(), 1);
    QCOMPARE(translated(), QStringLiteral("Document"));
    QCOMPARE(currentUiLanguage(), QStringLiteral("en"));
}

void TstBxTextConstants::borderStyleNamesFollowStyleIds()
{
    // Ids 0 to 4 double as list positions, so reordering the names changes what an id means.
    QCOMPARE(borderStyleNames.size(), 5);
    for (int id = 0; id < borderStyleNames.size(); ++id)
        QCOMPARE(borderStyleNames.at(id), borderStyleName(id));
    QCOMPARE(borderStyleNames.value(4), QStringLiteral("double"));
    // Ids outside the list give an empty string on either side.
    QCOMPARE(borderStyleNames.value(5), QString());
    QCOMPARE(borderStyleNames.value(-1), QString());
    QCOMPARE(borderStyleNames.indexOf(QStringLiteral("dashed")), 3);
    QCOMPARE(borderStyleNames.indexOf(QStringLiteral("none")), 0);
    // Names match by exact case.
    QCOMPARE(borderStyleNames.indexOf(QStringLiteral("Dashed")), -1);
    QCOMPARE(borderStyleNames.indexOf(QString()), -1);
}

void TstBxTextConstants::extensionNamespace()
{
    const QUrl uri(extensionNamespaceUri);
    QVERIFY(uri.isValid());
    QVERIFY(!uri.isRelative());
    QVERIFY(uri.host().contains(QLatin1Char('.')));
    QCOMPARE(uri.path(), QStringLiteral("/ns/doc/1.0"));
}

QTEST_GUILESS_MAIN(TstBxTextConstants)
#include "tst_bxtextconstants.moc"
