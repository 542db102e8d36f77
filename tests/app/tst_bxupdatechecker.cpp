/*
 * Checks how an update checker orders version numbers, which manifest and download addresses it
 * refuses, and how a check reports its end. Cases that need a reply run against a local fake HTTP
 * server: the reply is set up first, the checker is given the server's address, and signal spies
 * are attached before the check starts, since a signal sent earlier would go uncounted. Replies
 * arrive through the event loop, so those cases wait for their signal; refusals made within the
 * call itself are checked at once.
 */
#include <QtTest>

#include <QSignalSpy>

#include "app/common/bxupdatechecker.h"
#include "bxfakehttpserver.h"

using brixo::Core::BxUpdateChecker;

class TestBxUpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    void versionComparison_data();
    void versionComparison();
    void emptyUrlFailsAtOnce();
    void manifestOutcomes_data();
    void manifestOutcomes();
    void httpErrorTextCarriesNoAddress();
    void manifestUrlRefusesInsecureSchemes_data();
    void manifestUrlRefusesInsecureSchemes();
    void redirectToInsecureAddressIsRefused();
    void manifestUrlChangeSignal();
    void oversizedManifestIsRefused();
};

void TestBxUpdateChecker::versionComparison_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");
    QTest::newRow("numbers not texts") << "0.29.10" << "0.29.2" << true;
    QTest::newRow("equal") << "0.29.2" << "0.29.2" << false;
    QTest::newRow("trailing zero") << "0.29.2.0" << "0.29.2" << false;
    QTest::newRow("shorter lower") << "0.3" << "0.29.2" << false;
    QTest::newRow("major") << "1" << "0.29.2" << true;
    QTest::newRow("1.10 vs 1.9") << "1.10" << "1.9" << true;
    QTest::newRow("1.0 vs 1") << "1.0" << "1" << false;
    QTest::newRow("non-numeric piece") << "1.beta" << "1" << false;
    // With the empty piece read as zero this is 1.0.2 against 1.0.1, decided in the third place.
    QTest::newRow("empty pieces") << "1..2" << "1.0.1" << true;
    // 99999999999 does not fit a 32-bit int; taken as zero it makes the candidate 1.0, which is
    // equal and so not newer.
    QTest::newRow("overflow counts as zero") << "1.99999999999" << "1.0" << false;
}

void TestBxUpdateChecker::versionComparison()
{
    QFETCH(QString, candidate);
    QFETCH(QString, current);
    BxUpdateChecker checker;
    // QTEST compares with the current row's "newer" column itself, so that column needs no QFETCH.
    QTEST(checker.isNewerVersion(candidate, current), "newer");
}

void TestBxUpdateChecker::emptyUrlFailsAtOnce()
{
    BxUpdateChecker checker;
    QSignalSpy failed(&checker, &BxUpdateChecker::checkFailed);
    checker.checkForUpdates();
    // Nothing has run the event loop yet, so the signal must have been sent inside
    // checkForUpdates().
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), QStringLiteral("no manifest URL configured"));
}

// The outcome names the one signal expected, and the arguments are what it carries. The rows hold
// while the checker's own version is at least 0.29.2 and below 0.29.10; outside that range "same"
// or "newer" changes its outcome.
void TestBxUpdateChecker::manifestOutcomes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("newer") << QByteArray(R"({"version":"0.29.10","url":"https://example.org/get","notes":"Fixes"})")
                           << "available" << QStringList { "0.29.10", "https://example.org/get", "Fixes" };
    QTest::newRow("no url or notes") << QByteArray(R"({"version":"1"})") << "available" << QStringList { "1", "", "" };
    QTest::newRow("same") << QByteArray(R"({"version":"0.29.2"})") << "upToDate" << QStringList();
    QTest::newRow("older") << QByteArray(R"({"version":"0.3"})") << "upToDate" << QStringList();
    // A JSON number is no version, although 1 would be newer: it gives the same error as a missing
    // key.
    QTest::newRow("number version") << QByteArray(R"({"version":1})") << "failed"
                                    << QStringList { "manifest missing 'version'" };
    QTest::newRow("not json") << QByteArray("<html>") << "failed" << QStringList { "manifest missing 'version'" };
    QTest::newRow("array") << QByteArray(R"(["0.30"])") << "failed" << QStringList { "manifest missing 'version'" };
    QTest::newRow("insecure download link") << QByteArray(R"({"version":"0.30","url":"http://example.org/get"})")
                                            << "failed" << QStringList { "manifest download URL must use https" };
    // The raw string needs its own delimiter, because the script link contains )" and would end a
    // plain one early.
    QTest::newRow("script download link") << QByteArray(R"json({"version":"0.30","url":"javascript:alert(1)"})json")
                                          << "failed" << QStringList { "manifest download URL must use https" };
}

void TestBxUpdateChecker::manifestOutcomes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    QFETCH(QStringList, arguments);

    BxFakeHttpServer server;
    server.respond(200, body);
    BxUpdateChecker checker;
    checker.setManifestUrl(server.url(QStringLiteral("/manifest.json")).toString());
    QSignalSpy available(&checker, &BxUpdateChecker::updateAvailable);
    QSignalSpy upToDate(&checker, &BxUpdateChecker::upToDate);
    QSignalSpy failed(&checker, &BxUpdateChecker::checkFailed);
    checker.checkForUpdates();
    // Adding the three counts waits for whichever signal comes and also catches a check that
    // reports two outcomes: a sum of 2 never equals 1.
    QTRY_COMPARE(available.count() + upToDate.count() + failed.count(), 1);
    QCOMPARE(server.lastRequest().method, QByteArray("GET"));
    QCOMPARE(server.lastRequest().target, QByteArray("/manifest.json"));

    if (outcome == QLatin1String("available")) {
        QCOMPARE(available.count(), 1);
        const QList<QVariant> args = available.first();
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList { args[0].toString(), args[1].toString(), args[2].toString() }), arguments);
    } else if (outcome == QLatin1String("upToDate")) {
        QCOMPARE(upToDate.count(), 1);
    } else {
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), arguments.first());
    }
}

void TestBxUpdateChecker::httpErrorTextCarriesNoAddress()
{
    BxFakeHttpServer server;
    server.respond(404, "missing", "text/plain");
    BxUpdateChecker checker;
    checker.setManifestUrl(server.url(QStringLiteral("/manifest.json?token=secret")).toString());
    QSignalSpy failed(&checker, &BxUpdateChecker::checkFailed);
    checker.checkForUpdates();
    QTRY_COMPARE(failed.count(), 1);
    const QString error = failed.first().first().toString();
    // An empty text would pass the two checks below without proving anything.
    QVERIFY(!error.isEmpty());
    QVERIFY2(!error.contains(QLatin1String("127.0.0.1")), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("secret")), qPrintable(error));
}

void TestBxUpdateChecker::manifestUrlRefusesInsecureSchemes_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("http remote") << "http://updates.example.org/manifest.json";
    QTest::newRow("ftp") << "ftp://updates.example.org/manifest.json";
    QTest::newRow("file") << "file:///etc/passwd";
    // Without a scheme the text parses as a relative path, so it is refused like the wrong
    // schemes.
    QTest::newRow("no scheme") << "updates.example.org/manifest.json";
}

void TestBxUpdateChecker::manifestUrlRefusesInsecureSchemes()
{
    QFETCH(QString, url);
    BxUpdateChecker checker;
    checker.setManifestUrl(url);
    // Attached after the setter, the spy counts only what checkForUpdates() sends: the refusal
    // must come from the check.
    QSignalSpy failed(&checker, &BxUpdateChecker::checkFailed);
    checker.checkForUpdates();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), QStringLiteral("manifest URL must use https"));
}

void TestBxUpdateChecker::redirectToInsecureAddressIsRefused()
{
    BxFakeHttpServer server;
    server.respond(200, R"({"version":"0.30"})");
    BxUpdateChecker checker;
    QSignalSpy failed(&checker, &BxUpdateChecker::checkFailed);
    QSignalSpy available(&checker, &BxUpdateChecker::updateAvailable);

    // A redirect that stays within the rule is followed.
    server.redirectTo(server.url(QStringLiteral("/moved.json")).toEncoded(), "/manifest.json");
    checker.setManifestUrl(server.url(QStringLiteral("/manifest.json")).toString());
    checker.checkForUpdates();
    // The first check must end before the server is given another redirect, or the request under
    // way could meet the new one.
    QTRY_COMPARE(available.count(), 1);
    QCOMPARE(server.lastRequest().target, QByteArray("/moved.json"));

    server.redirectTo("http://updates.example.org/manifest.json", "/manifest.json");
    checker.checkForUpdates();
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(),
             QStringLiteral("manifest redirected to an address that is not https"));
    // The one count is still that of the first check, so the refused redirect offered no update.
    QCOMPARE(available.count(), 1);
}

// Setting the same address again sends no signal, and the getter gives the text back as it was
// set, leading space included.
void TestBxUpdateChecker::manifestUrlChangeSignal()
{
    BxUpdateChecker checker;
    QSignalSpy changed(&checker, &BxUpdateChecker::manifestUrlChanged);
    checker.setManifestUrl(QStringLiteral(" https://a.example/m.json"));
    checker.setManifestUrl(QStringLiteral(" https://a.example/m.json"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(checker.manifestUrl(), QStringLiteral(" https://a.example/m.json"));
}

void TestBxUpdateChecker::oversizedManifestIsRefused()
{
    BxFakeHttpServer server;
    QByteArray body = R"({"version":"9.0","notes":")";
    // 2 * 1024 * 1024 is 2097152 bytes of notes. The JSON around them is complete and 9.0 is a
    // newer version, so size is the one reason left to refuse it.
    body.append(QByteArray(2 * 1024 * 1024, 'x'));
    body.append(R"("})");
    server.respond(200, body);
    BxUpdateChecker checker;
    checker.setManifestUrl(server.url(QStringLiteral("/manifest.json")).toString());
    QSignalSpy failed(&checker, &BxUpdateChecker::checkFailed);
    QSignalSpy available(&checker, &BxUpdateChecker::updateAvailable);
    checker.checkForUpdates();
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), QStringLiteral("manifest too large"));
    QCOMPARE(available.count(), 0);
}

// The class is declared in a .cpp file, so the moc output has to be included at the end for its
// Q_OBJECT parts to be built.
QTEST_MAIN(TestBxUpdateChecker)
#include "tst_bxupdatechecker.moc"
