#include <QtTest>

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include "app/bxapplication.h"
#include "bxqmlharness.h"
#include "bxvncclient.h"

using namespace BxQmlHarness;

// The language a user picks from the title bar's list, with the pointer, in
// one run of the built program is the language of its next start. The
// program runs on Qt's "vnc" screen, so that the test's clicks arrive as a
// remote user's would; where the controls lie is read from the same window
// loaded here.
class TestBxLanguageRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titleBarChoiceHoldsAtTheNextStart();

private:
    struct Spots
    {
        QRect button;        // the language button
        QPoint buttonCorner; // inside the button, where only the bar's colour shows
        QColor barColour;    // the title bar's fill
        QRect entryEnglish;  // the list's English entry
        QPoint flagCanton;   // the middle of the English flag's blue corner
    };
    Spots probeWindow();
    QProcessEnvironment environmentFor(const QString &platform) const;
    QString logPath() const;

    QTemporaryDir m_home;
    QTemporaryDir m_probeHome;
};

namespace {

bool near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestBxLanguageRestart::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_probeHome.isValid());
    BxQmlHarness::useSettingsIn(m_probeHome.filePath(QStringLiteral("config")), QStringLiteral("brixo Pennix"));
    qputenv("XDG_CACHE_HOME", m_probeHome.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_probeHome.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    // The program's own faces, so that the probe's controls are as wide as
    // the program's.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Preloaded ")));
    brixo::Pennix::preloadFonts();
    brixo::Pennix::applyInterfaceFont();
}

TestBxLanguageRestart::Spots TestBxLanguageRestart::probeWindow()
{
    Spots spots;
    QScopedPointer<QObject> window(createMainWindow(QString(), QString(), true));
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.data());
    if (!quickWindow)
        return spots;
    quickWindow->resize(1280, 800);
    quickWindow->show();
    if (!QTest::qWaitForWindowExposed(quickWindow))
        return spots;
    auto *button = qobject_cast<QQuickItem *>(find(window.data(), QStringLiteral("languageButton")));
    auto *bar = find(window.data(), QStringLiteral("titleBar"));
    if (!button || !bar)
        return spots;
    QTest::qWait(200);
    spots.button = button->mapRectToScene(button->boundingRect()).toRect();
    spots.buttonCorner = spots.button.topLeft() + QPoint(2, 2);
    spots.barColour = bar->property("color").value<QColor>();
    QTest::mouseClick(quickWindow, Qt::LeftButton, Qt::NoModifier, spots.button.center());
    QObject *popup = find(window.data(), QStringLiteral("languagePopup"));
    if (!popup || !QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 10000))
        return spots;
    auto *entry = qobject_cast<QQuickItem *>(find(window.data(), QStringLiteral("languageEntryEN")));
    auto *flag = qobject_cast<QQuickItem *>(find(window.data(), QStringLiteral("languageFlagEN")));
    if (!entry || !flag)
        return spots;
    spots.entryEnglish = entry->mapRectToScene(entry->boundingRect()).toRect();
    spots.flagCanton = flag->mapToScene(QPointF(flag->width() * 0.2, flag->height() * 0.25)).toPoint();
    return spots;
}

QProcessEnvironment TestBxLanguageRestart::environmentFor(const QString &platform) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    // A Korean system: the first start is in Korean.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ko_KR.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ko_KR.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

QString TestBxLanguageRestart::logPath() const
{
    return m_home.filePath(QStringLiteral("data/brixo/brixo Pennix/brixo-pennix.log"));
}

void TestBxLanguageRestart::titleBarChoiceHoldsAtTheNextStart()
{
    const Spots spots = probeWindow();
    QVERIFY2(spots.entryEnglish.isValid(), "the language list did not open in the probe window");
    const QString configPath = m_home.filePath(QStringLiteral("config/brixo/brixo Pennix.conf"));
    {
        // The window where the probe had it: the whole screen.
        QSettings store(configPath, QSettings::IniFormat);
        store.setValue(QStringLiteral("Window/winX"), 0);
        store.setValue(QStringLiteral("Window/winY"), 0);
        store.setValue(QStringLiteral("Window/winWidth"), 1280);
        store.setValue(QStringLiteral("Window/winHeight"), 800);
    }

    // First run: English from the title bar, with the pointer.
    const quint16 port = freePort();
    QVERIFY(port != 0);
    QProcess first;
    first.setProcessEnvironment(environmentFor(QStringLiteral("vnc:size=1280x800:port=%1").arg(port)));
    first.setWorkingDirectory(m_home.path());
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QStringLiteral(BX_PENNIX_EXE), { QStringLiteral("--light") });
    QVERIFY(first.waitForStarted(30000));
    const auto stop = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished(10000);
    });
    BxVncClient screen;
    QVERIFY2(screen.connectTo(port, 120000), "the program's screen did not answer");
    QCOMPARE(screen.screenSize(), QSize(1280, 800));
    const auto shows = [&screen](QPoint at, QColor colour) {
        const QImage image = screen.grab(30000);
        return !image.isNull() && near(image.pixelColor(at), colour, 12);
    };
    // The window is up once the title bar's colour shows at the button.
    QVERIFY2(QTest::qWaitFor([&] { return shows(spots.buttonCorner, spots.barColour); }, 120000),
             "the main window did not show");
    QVERIFY(readAll(logPath()).contains("Loaded translation: ko "));
    screen.click(spots.button.center());
    QVERIFY2(QTest::qWaitFor([&] { return shows(spots.flagCanton, QColor(0x3c, 0x3b, 0x6e)); }, 60000),
             "the language list did not open, or shows no drawn flag");
    screen.click(spots.entryEnglish.center());
    QVERIFY2(QTest::qWaitFor([&] {
                 return QSettings(configPath, QSettings::IniFormat).value(QStringLiteral("General/languageIndex")).toInt() == 1;
             }, 60000),
             "English chosen from the title bar was not stored");
    first.kill();
    first.waitForFinished(10000);

    // Second run: English from the start, on the same Korean system.
    QFile::remove(logPath());
    QProcess second;
    second.setProcessEnvironment(environmentFor(QStringLiteral("offscreen")));
    second.setWorkingDirectory(m_home.path());
    second.start(QStringLiteral(BX_PENNIX_EXE), QStringList());
    QVERIFY(second.waitForStarted(30000));
    const bool english = QTest::qWaitFor([this] { return readAll(logPath()).contains("Loaded translation: "); }, 120000);
    const QByteArray log = readAll(logPath());
    second.kill();
    second.waitForFinished(10000);
    QVERIFY2(english, log.constData());
    static const QRegularExpression loadedEnglish(QStringLiteral("Loaded translation: en\\b"));
    QVERIFY2(loadedEnglish.match(QString::fromUtf8(log)).hasMatch(), log.constData());
}

QTEST_MAIN(TestBxLanguageRestart)
#include "tst_bxlanguagerestart.moc"
