/*
 * Checks how an AI client finds its API key, what it sends over HTTP and how it reports replies
 * and failures. Each test fills some of the places a key can live (two QSettings stores, a
 * credential store, an environment variable), builds a client through makeClient() and inspects
 * the answer or the request caught by a local fake server. FakeStore stands between client and
 * test: the client reads and writes keys through it while the test plants and examines them
 * directly. init() empties all these places first, so anything a test plants must be planted after
 * it, within the test itself.
 */
#include <QtTest>

#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/common/bxaiclient.h"
#include "app/common/bxcredentialstore.h"
#include "bxfakehttpserver.h"

using brixo::Ai::BxAiClient;
using brixo::Ai::BxCredentialStore;

// Outside the anonymous namespace: the test class holds one.
class FakeStore : public BxCredentialStore
{
public:
    // Counts every call, also one for a name that is not there, which returns a null string.
    // credentialStoreIsAskedOnce() relies on this count.
    QString read(const QString &name) override
    {
        ++reads;
        return secrets.value(name);
    }
    // The secret is kept whatever the result; the result only says whether it would outlive the
    // run. With lasting false the client can still read the key back, yet has been told not to
    // give up its other copy.
    bool write(const QString &name, const QString &secret) override
    {
        ++writes;
        secrets.insert(name, secret);
        return lasting;
    }
    void remove(const QString &name) override { secrets.remove(name); }

    // Open to the tests, so that they can plant or look up a secret without going through read()
    // and disturbing its count.
    QHash<QString, QString> secrets;
    bool lasting = true; // false: kept for this run only, like a store without a keychain
    int reads = 0;
    int writes = 0;
};

namespace {

// Compared whole with the client's lastError(), so a change of wording there has to be made here
// too. The literal is turned into a QString with fromUtf8() because it holds Hangul.
const char kMissingKey[] = "Gemini API 키가 없습니다. 설정 > AI 에서 넣으세요.";
// The whole request target expected by keyTravelsInHeaderNotInUrl(); a query string added to it
// would fail that comparison.
const char kPath[] = "/v1beta/models/gemini-2.0-flash:generateContent";
} // namespace

class TestBxAiClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void missingKeySendsNothing();
    void keyResolutionOrder_data();
    void keyResolutionOrder();
    void legacySettingsKeyMovesToCredentialStore();
    void storeApiKeyKeepsSettingsClean();
    void legacyKeyStaysUntilStoreConfirms();
    void settingsKeyClearedIsGone_data();
    void settingsKeyClearedIsGone();
    void settingsKeyChangedServesNext();
    void emptySettingsEntryKeepsStoredKey();
    void credentialStoreIsAskedOnce();
    void anotherStoreIsAskedAfresh();
    void keyTravelsInHeaderNotInUrl();
    void promptTexts();
    void emptyPrompt();
    void replyParsing_data();
    void replyParsing();
    void httpErrorTextCarriesNoAddressOrKey();
    void keyGoesOnlyToSecureAddresses();

private:
    // The client returned belongs to m_client and lives until the next call, which deletes it; a
    // pointer from an earlier call must not be used after that.
    BxAiClient *makeClient(BxFakeHttpServer *server);

    QTemporaryDir m_settingsDir;
    // Shared, because the test goes on planting and examining secrets in the same object that the
    // client has been given.
    std::shared_ptr<FakeStore> m_store;
    QScopedPointer<BxAiClient> m_client;
};

// Must run before any QSettings object is made, since setPath() does not affect objects that
// already exist and init() clears whatever stores it opens.
void TestBxAiClient::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    // These two names decide which store a plain QSettings() opens. It is "brixo"/"brixo Pennix",
    // distinct from the "brixo"/"Pennix" store that the tests open by name.
    QCoreApplication::setOrganizationName(QStringLiteral("brixo"));
    QCoreApplication::setApplicationName(QStringLiteral("brixo Pennix"));
}

// Qt Test calls this before every test function and again before every data row, so no row sees a
// key left by the one before. The old client remains in m_client until makeClient() replaces it.
void TestBxAiClient::init()
{
    qunsetenv("BRIXO_GEMINI_KEY");
    QSettings().clear();
    QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix")).clear();
    m_store = std::make_shared<FakeStore>();
}

// Without a server the client keeps its default service address, so such a test must end before a
// request goes out or set an address itself.
BxAiClient *TestBxAiClient::makeClient(BxFakeHttpServer *server)
{
    m_client.reset(new BxAiClient);
    // Set before the client is asked for any key, so that its lookups reach the fake store with
    // its counters and planted secrets.
    m_client->setCredentialStore(m_store);
    if (server)
        m_client->setServiceBaseUrl(server->url());
    return m_client.data();
}

void TestBxAiClient::missingKeySendsNothing()
{
    BxFakeHttpServer server;
    BxAiClient *client = makeClient(&server);
    // Counting the signal catches a client that turns busy and back again at once; looking at
    // busy() afterwards would not show it.
    QSignalSpy busy(client, &BxAiClient::busyChanged);
    QVERIFY(!client->hasApiKey());
    client->generate(QStringLiteral("Hello"));
    QCOMPARE(client->lastError(), QString::fromUtf8(kMissingKey));
    QCOMPARE(busy.count(), 0);
    QVERIFY(!client->busy());
    // Requests travel through the event loop, so the server's count would be 0 right after
    // generate() in any case. The wait gives a wrongly sent request time to arrive.
    QTest::qWait(50);
    QCOMPARE(server.requestCount(), 0);
}

// An empty cell means that the place is left unfilled. The rows drop one source at a time: with
// "upper", "lower" and "pennix" all set "upper" wins, without it "lower", then "pennix", and the
// environment serves only when nothing else does.
void TestBxAiClient::keyResolutionOrder_data()
{
    QTest::addColumn<QString>("upperKey");   // application store, AI/geminiApiKey
    QTest::addColumn<QString>("lowerKey");   // application store, ai/gemini/apiKey
    QTest::addColumn<QString>("pennixKey");  // store "brixo"/"Pennix", ai/gemini/apiKey
    QTest::addColumn<QString>("storedKey");  // credential store
    QTest::addColumn<QString>("envKey");
    QTest::addColumn<QString>("expected");

    QTest::newRow("environment only") << "" << "" << "" << "" << "env" << "env";
    QTest::newRow("upper wins") << "upper" << "lower" << "pennix" << "" << "env" << "upper";
    QTest::newRow("lower next") << "" << "lower" << "pennix" << "" << "env" << "lower";
    QTest::newRow("second store") << "" << "" << "pennix" << "" << "env" << "pennix";
    QTest::newRow("credential store over environment") << "" << "" << "" << "stored" << "env" << "stored";
    // The spaces around the key must survive; the lookup may not trim it.
    QTest::newRow("kept as stored") << " spaced " << "" << "" << "" << "" << " spaced ";
}

void TestBxAiClient::keyResolutionOrder()
{
    QFETCH(QString, upperKey);
    QFETCH(QString, lowerKey);
    QFETCH(QString, pennixKey);
    QFETCH(QString, storedKey);
    QFETCH(QString, envKey);
    QFETCH(QString, expected);

    {
        // Both settings objects end with this block, which writes their values out before the
        // client looks for them.
        QSettings app;
        // An empty value is skipped instead of written, because an entry that exists but is empty
        // is a case of its own, covered by settingsKeyClearedIsGone() and
        // emptySettingsEntryKeepsStoredKey().
        if (!upperKey.isEmpty())
            app.setValue(QStringLiteral("AI/geminiApiKey"), upperKey);
        if (!lowerKey.isEmpty())
            app.setValue(QStringLiteral("ai/gemini/apiKey"), lowerKey);
        QSettings pennix(QStringLiteral("brixo"), QStringLiteral("Pennix"));
        if (!pennixKey.isEmpty())
            pennix.setValue(QStringLiteral("ai/gemini/apiKey"), pennixKey);
    }
    if (!storedKey.isEmpty())
        m_store->secrets.insert(QLatin1String(BxAiClient::credentialName()), storedKey);
    if (!envKey.isEmpty())
        qputenv("BRIXO_GEMINI_KEY", envKey.toUtf8());

    BxAiClient *client = makeClient(nullptr);
    QCOMPARE(client->resolveApiKey(), expected);
    QVERIFY(client->hasApiKey());
    // Asking again gives the same key, now from the credential store.
    QCOMPARE(client->resolveApiKey(), expected);
}

// Three different keys show which one is moved. The two that lose must go from the settings as
// well, or "older-key" could come to light once "old-key" is no longer there.
void TestBxAiClient::legacySettingsKeyMovesToCredentialStore()
{
    {
        QSettings app;
        app.setValue(QStringLiteral("AI/geminiApiKey"), QStringLiteral("old-key"));
        app.setValue(QStringLiteral("ai/gemini/apiKey"), QStringLiteral("older-key"));
        QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix"))
            .setValue(QStringLiteral("ai/gemini/apiKey"), QStringLiteral("oldest-key"));
    }
    BxAiClient *client = makeClient(nullptr);
    QCOMPARE(client->resolveApiKey(), QStringLiteral("old-key"));
    QCOMPARE(m_store->secrets.value(QLatin1String(BxAiClient::credentialName())), QStringLiteral("old-key"));
    QSettings app;
    QVERIFY(!app.contains(QStringLiteral("AI/geminiApiKey")));
    QVERIFY(!app.contains(QStringLiteral("ai/gemini/apiKey")));
    QVERIFY(!QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix")).contains(QStringLiteral("ai/gemini/apiKey")));
}

void TestBxAiClient::storeApiKeyKeepsSettingsClean()
{
    BxAiClient *client = makeClient(nullptr);
    QVERIFY(client->storeApiKey(QStringLiteral("new-key")));
    QCOMPARE(client->resolveApiKey(), QStringLiteral("new-key"));
    QSettings app;
    // Not even an empty entry may be left behind, hence the check on all keys and not on the known
    // names alone.
    QVERIFY(app.allKeys().isEmpty());
    // Storing an empty key is how a key is removed; the call still reports success.
    QVERIFY(client->storeApiKey(QString()));
    QVERIFY(!client->hasApiKey());
}

void TestBxAiClient::legacyKeyStaysUntilStoreConfirms()
{
    QSettings().setValue(QStringLiteral("AI/geminiApiKey"), QStringLiteral("old-key"));
    m_store->lasting = false;
    BxAiClient *client = makeClient(nullptr);
    QVERIFY(client->hasApiKey());
    QCOMPARE(client->resolveApiKey(), QStringLiteral("old-key"));
    // The store could not keep it: the settings remain its lasting copy, and
    // a later run still finds it.
    QCOMPARE(QSettings().value(QStringLiteral("AI/geminiApiKey")).toString(), QStringLiteral("old-key"));
    // An emptied store and a new client play the next run of the program after a store that kept
    // the key for one run only: the settings are the one place left to find it.
    m_store->secrets.clear();
    QCOMPARE(makeClient(nullptr)->resolveApiKey(), QStringLiteral("old-key"));

    // Once the store confirms a lasting write, the same lookup moves the key for good and the
    // settings entry goes.
    m_store->lasting = true;
    QCOMPARE(makeClient(nullptr)->resolveApiKey(), QStringLiteral("old-key"));
    QVERIFY(!QSettings().contains(QStringLiteral("AI/geminiApiKey")));
}

// The two rows differ in where the key rests after first use: with a lasting store it has left the
// settings, otherwise the settings still hold it. Clearing must work from both states.
void TestBxAiClient::settingsKeyClearedIsGone_data()
{
    QTest::addColumn<bool>("lasting");
    QTest::newRow("keychain keeps it") << true;
    QTest::newRow("kept for the run only") << false;
}

void TestBxAiClient::settingsKeyClearedIsGone()
{
    // The user types a key into the settings, uses it, then clears the field
    // and saves: from then on there is no key, in the client or in the store.
    QFETCH(bool, lasting);
    m_store->lasting = lasting;
    QSettings().setValue(QStringLiteral("AI/geminiApiKey"), QStringLiteral("typed-key"));
    BxAiClient *client = makeClient(nullptr);
    QVERIFY(client->hasApiKey());
    QCOMPARE(client->resolveApiKey(), QStringLiteral("typed-key"));

    // An empty entry, not a missing one, is the sign that the user cleared the field. With a
    // lasting store the entry was already moved away, so this line creates it anew.
    QSettings().setValue(QStringLiteral("AI/geminiApiKey"), QString());
    QVERIFY(!client->hasApiKey());
    QCOMPARE(client->resolveApiKey(), QString());
    QVERIFY(!m_store->secrets.contains(QLatin1String(BxAiClient::credentialName())));
    BxFakeHttpServer server;
    client->setServiceBaseUrl(server.url());
    client->generate(QStringLiteral("Hello"));
    QCOMPARE(client->lastError(), QString::fromUtf8(kMissingKey));
}

// One client is used throughout: a key it has already resolved must give way to a newer one in the
// settings, and the store's copy must be replaced along with it.
void TestBxAiClient::settingsKeyChangedServesNext()
{
    QSettings().setValue(QStringLiteral("AI/geminiApiKey"), QStringLiteral("first-key"));
    BxAiClient *client = makeClient(nullptr);
    QCOMPARE(client->resolveApiKey(), QStringLiteral("first-key"));
    QSettings().setValue(QStringLiteral("AI/geminiApiKey"), QStringLiteral("second-key"));
    QCOMPARE(client->resolveApiKey(), QStringLiteral("second-key"));
    QCOMPARE(m_store->secrets.value(QLatin1String(BxAiClient::credentialName())), QStringLiteral("second-key"));
}

void TestBxAiClient::emptySettingsEntryKeepsStoredKey()
{
    // The settings page writes an empty entry when it starts; a key kept in
    // the credential store from an earlier run stays.
    m_store->secrets.insert(QLatin1String(BxAiClient::credentialName()), QStringLiteral("earlier-key"));
    // The same empty entry as in settingsKeyClearedIsGone(), with the opposite outcome: there the
    // client had taken its key from the settings earlier in the run, here it has never seen one in
    // them.
    QSettings().setValue(QStringLiteral("AI/geminiApiKey"), QString());
    BxAiClient *client = makeClient(nullptr);
    QCOMPARE(client->resolveApiKey(), QStringLiteral("earlier-key"));
    QVERIFY(client->hasApiKey());
    QCOMPARE(m_store->secrets.value(QLatin1String(BxAiClient::credentialName())), QStringLiteral("earlier-key"));
}

void TestBxAiClient::credentialStoreIsAskedOnce()
{
    // QML asks hasApiKey() in bindings; each question must not be a round
    // trip to a keychain that may take its time to answer.
    m_store->secrets.insert(QLatin1String(BxAiClient::credentialName()), QStringLiteral("stored"));
    BxAiClient *client = makeClient(nullptr);
    for (int i = 0; i < 20; ++i)
        QVERIFY(client->hasApiKey());
    // Twenty questions, one read: the first answer is remembered. The lines below check that
    // storing or removing a key through the client renews what it remembers.
    QCOMPARE(m_store->reads, 1);
    QVERIFY(client->storeApiKey(QStringLiteral("changed")));
    QCOMPARE(client->resolveApiKey(), QStringLiteral("changed"));
    QVERIFY(client->storeApiKey(QString()));
    QVERIFY(!client->hasApiKey());
}

void TestBxAiClient::anotherStoreIsAskedAfresh()
{
    // The self-test puts an empty store in place for its run and the user's
    // store back afterwards: neither may answer with the other's key.
    m_store->secrets.insert(QLatin1String(BxAiClient::credentialName()), QStringLiteral("users-key"));
    BxAiClient *client = makeClient(nullptr);
    QVERIFY(client->hasApiKey());
    const std::shared_ptr<BxCredentialStore> users = client->credentialStore();
    // The cast gives both sides the same pointer type, as QCOMPARE needs; what is compared is the
    // identity of the store.
    QCOMPARE(users, std::static_pointer_cast<BxCredentialStore>(m_store));
    // The client has just answered from the first store, so it must drop the remembered
    // "users-key" here, and drop the "no key" answer when the first store returns.
    client->setCredentialStore(std::make_shared<FakeStore>());
    QVERIFY(!client->hasApiKey());
    client->setCredentialStore(users);
    QCOMPARE(client->resolveApiKey(), QStringLiteral("users-key"));
}

void TestBxAiClient::keyTravelsInHeaderNotInUrl()
{
    BxFakeHttpServer server;
    server.respond(200, R"({"candidates":[{"content":{"parts":[{"text":"ok"}]}}]})");
    m_store->secrets.insert(QLatin1String(BxAiClient::credentialName()), QStringLiteral("k3y-secret"));
    BxAiClient *client = makeClient(&server);
    QSignalSpy response(client, &BxAiClient::responseReceived);
    QSignalSpy busy(client, &BxAiClient::busyChanged);
    // Outer spaces, quotes and a line break are there to show that the prompt is sent untrimmed
    // and correctly escaped.
    client->generate(QStringLiteral("  Hello \"world\"\n"));
    QVERIFY(client->busy());
    QTRY_COMPARE(response.count(), 1);
    QVERIFY(!client->busy());
    // One change to busy and one back.
    QCOMPARE(busy.count(), 2);

    const BxFakeHttpServer::Request &request = server.lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray(kPath));
    QVERIFY(!request.target.contains("k3y"));
    QCOMPARE(request.headers.value("x-goog-api-key"), QByteArray("k3y-secret"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    // In a raw string the backslashes are real characters, so the body must hold the JSON escapes
    // \" and \n. The comparison is byte for byte, which also fixes the compact form without
    // spaces.
    const QByteArray expectedBody = R"({"contents":[{"parts":[{"text":"  Hello \"world\"\n"}]}]})";
    QCOMPARE(request.body, expectedBody);
    QCOMPARE(client->lastError(), QString());
}

void TestBxAiClient::promptTexts()
{
    BxFakeHttpServer server;
    server.respond(200, R"({"candidates":[{"content":{"parts":[{"text":"ok"}]}}]})");
    qputenv("BRIXO_GEMINI_KEY", "env-key");
    BxAiClient *client = makeClient(&server);
    QSignalSpy response(client, &BxAiClient::responseReceived);

    // Digs the prompt out of contents[0].parts[0].text of the latest request, so it has to be
    // called after the matching response has arrived and before the next request is sent.
    auto sentPrompt = [&server] {
        const QJsonDocument doc = QJsonDocument::fromJson(server.lastRequest().body);
        return doc.object()[QLatin1String("contents")].toArray()[0].toObject()[QLatin1String("parts")]
            .toArray()[0].toObject()[QLatin1String("text")].toString();
    };

    client->summarize(QStringLiteral("본문"));
    QTRY_COMPARE(response.count(), 1);
    QCOMPARE(sentPrompt(), QStringLiteral("Summarize the following in 2 or 3 concise Korean sentences:\n\n본문"));

    // The "%1" in the text must come through as typed. Filling a template by chained arg() calls,
    // text first, could turn it into "100en sure".
    client->translate(QStringLiteral("100%1 sure"), QStringLiteral("en"));
    QTRY_COMPARE(response.count(), 2);
    QCOMPARE(sentPrompt(), QStringLiteral("Translate the following into en, output the translation only:\n\n100%1 sure"));
}

void TestBxAiClient::emptyPrompt()
{
    // A key is present so that the error can only come from the prompt and not from the missing
    // key.
    qputenv("BRIXO_GEMINI_KEY", "env-key");
    BxAiClient *client = makeClient(nullptr);
    client->generate(QStringLiteral(" \n\t "));
    QCOMPARE(client->lastError(), QStringLiteral("Empty prompt"));
    QVERIFY(!client->busy());
}

// Every body is delivered with status 200, so the rows test the reading of the body alone. An
// empty response column marks a row that must fail with the given error.
void TestBxAiClient::replyParsing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("error");

    // The parts of the first candidate are joined without a separator, "가" and "나" to "가나"; the
    // second candidate must not show in the result.
    QTest::newRow("two parts joined") << QByteArray(R"({"candidates":[{"content":{"parts":[{"text":"가"},{"text":"나"}]}},)"
                                                    R"({"content":{"parts":[{"text":"ignored"}]}}]})")
                                      << "가나" << "";
    QTest::newRow("service error") << QByteArray(R"({"error":{"code":400,"message":"Quota exceeded"}})")
                                   << "" << "Quota exceeded";
    QTest::newRow("no candidates") << QByteArray(R"({"candidates":[]})") << "" << "No candidates in response";
    QTest::newRow("array document") << QByteArray("[1,2]") << "" << "No candidates in response";
    QTest::newRow("empty text") << QByteArray(R"({"candidates":[{"content":{"parts":[{"text":""}]}}]})")
                                << "" << "Empty response text";
    // Only the beginning is given, as the JSON parser's own explanation follows it; replyParsing()
    // checks that something does.
    QTest::newRow("not json") << QByteArray("not json") << "" << "Parse error: ";
}

void TestBxAiClient::replyParsing()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, response);
    QFETCH(QString, error);

    BxFakeHttpServer server;
    server.respond(200, body);
    qputenv("BRIXO_GEMINI_KEY", "env-key");
    BxAiClient *client = makeClient(&server);
    QSignalSpy responses(client, &BxAiClient::responseReceived);
    QSignalSpy busy(client, &BxAiClient::busyChanged);
    client->generate(QStringLiteral("prompt"));
    // Waits for busy to go on and off, which happens for failures too; waiting for
    // responseReceived would time out in the rows that expect an error.
    QTRY_COMPARE(busy.count(), 2);
    if (response.isEmpty()) {
        QCOMPARE(responses.count(), 0);
        QVERIFY2(client->lastError().startsWith(error), qPrintable(client->lastError()));
        if (error == QLatin1String("Parse error: "))
            QVERIFY(client->lastError().size() > error.size());
    } else {
        QCOMPARE(responses.count(), 1);
        QCOMPARE(responses.first().first().toString(), response);
        QCOMPARE(client->lastError(), QString());
    }
}

// Qt's own text for a failed HTTP transfer includes the full request address, so passing it on
// unchanged would fail here.
void TestBxAiClient::httpErrorTextCarriesNoAddressOrKey()
{
    BxFakeHttpServer server;
    server.respond(400, R"({"error":{"message":"bad"}})");
    qputenv("BRIXO_GEMINI_KEY", "very-secret-key");
    BxAiClient *client = makeClient(&server);
    QSignalSpy busy(client, &BxAiClient::busyChanged);
    client->generate(QStringLiteral("prompt"));
    QTRY_COMPARE(busy.count(), 2);
    const QString error = client->lastError();
    QVERIFY2(error.startsWith(QLatin1String("Network: ")), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("127.0.0.1")), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("generateContent")), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("very-secret-key")), qPrintable(error));
}

// The two halves differ in when the client refuses: a bad service address before it turns busy, a
// bad redirect after the first request has been answered.
void TestBxAiClient::keyGoesOnlyToSecureAddresses()
{
    m_store->secrets.insert(QLatin1String(BxAiClient::credentialName()), QStringLiteral("k3y-secret"));

    // A plain-http service elsewhere is refused before anything is sent.
    BxAiClient *client = makeClient(nullptr);
    client->setServiceBaseUrl(QUrl(QStringLiteral("http://ai.example.org")));
    QSignalSpy busy(client, &BxAiClient::busyChanged);
    client->generate(QStringLiteral("prompt"));
    QCOMPARE(client->lastError(), QStringLiteral("Network: service address must use https"));
    QCOMPARE(busy.count(), 0);

    // A redirect off the rule is not followed.
    BxFakeHttpServer server;
    server.redirectTo("http://ai.example.org/elsewhere", kPath);
    // This deletes the first client, so the second half needs a spy of its own on the new one.
    client = makeClient(&server);
    QSignalSpy redirectedBusy(client, &BxAiClient::busyChanged);
    client->generate(QStringLiteral("prompt"));
    QTRY_COMPARE(redirectedBusy.count(), 2);
    // The one request is the original; the refusal itself is seen in the error text below.
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(client->lastError(), QStringLiteral("Network: redirected to an address that is not https"));
}

QTEST_MAIN(TestBxAiClient)
#include "tst_bxaiclient.moc"
