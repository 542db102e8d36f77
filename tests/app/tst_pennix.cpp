#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "bxversion.h"

// Runs the built program the way a script would, each time with its own
// home, data and settings folders.
class TestPennix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void startLogsAndRotates();
    void exportWithoutDocumentFails();
    void grabSavesImageAndExitsZero();
    void selfTestPasses();
    void renderTestSkipsOnSoftwareScenegraph();

private:
    struct Run
    {
        int exitCode = -1;
        QString errors;
    };
    Run run(const QStringList &arguments, const QStringList &extraEnvironment = {});
    static QString selfTestFailure(const Run &result);
    QString dataDir(const QString &application = QStringLiteral("brixo Pennix")) const;
    QString configFile(const QString &application) const;
    static QByteArray readFile(const QString &path);
    void prepareUserFiles();
    QMap<QString, QByteArray> userFiles() const;

    QScopedPointer<QTemporaryDir> m_home;
};

void TestPennix::init()
{
    m_home.reset(new QTemporaryDir);
    QVERIFY(m_home->isValid());
}

// What a failed self-test run says: its exit code, every verdict that is not
// "ok" and the end of its log (the whole log is too long for a test message).
QString TestPennix::selfTestFailure(const Run &result)
{
    QStringList report{ QStringLiteral("exit code %1").arg(result.exitCode) };
    const QStringList lines = result.errors.split(QLatin1Char('\n'));
    static const QRegularExpression verdict(QStringLiteral("^SELFTEST: \\S+\\s+(\\S+)"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = verdict.match(line);
        if (match.hasMatch() && match.captured(1) != QLatin1String("ok") && match.captured(1) != QLatin1String("skip"))
            report << line;
    }
    report << QStringLiteral("last lines:") << lines.mid(std::max<qsizetype>(0, lines.size() - 8));
    return report.join(QLatin1Char('\n'));
}

QString TestPennix::dataDir(const QString &application) const
{
    return m_home->filePath(QStringLiteral("data/brixo/") + application);
}

QString TestPennix::configFile(const QString &application) const
{
    return m_home->filePath(QStringLiteral("config/brixo/") + application + QStringLiteral(".conf"));
}

QByteArray TestPennix::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The user's own files that a test run must leave as they were: a log folder
// with every generation of the log and a crash report, and the second
// settings store holding a theme, a consent and an AI key of an older
// version.
void TestPennix::prepareUserFiles()
{
    QVERIFY(QDir().mkpath(dataDir()));
    const QString log = dataDir() + QStringLiteral("/brixo-pennix.log");
    const QStringList names = { log, log + ".1", log + ".2", log + ".3", log + ".4", log + ".5",
                                dataDir() + QStringLiteral("/brixo-pennix-crash-20260101-120000.txt") };
    for (const QString &name : names) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own " + QFileInfo(name).fileName().toUtf8() + "\n");
    }
    QSettings shared(configFile(QStringLiteral("Pennix")), QSettings::NativeFormat);
    shared.setValue(QStringLiteral("theme/mode"), 1);
    shared.setValue(QStringLiteral("consent/version"), QStringLiteral("2020-01-01"));
    shared.setValue(QStringLiteral("ai/gemini/apiKey"), QStringLiteral("users-own-key"));
    shared.sync();
    QCOMPARE(shared.status(), QSettings::NoError);
}

// Every file of the user's log folder and the second store, with its bytes.
QMap<QString, QByteArray> TestPennix::userFiles() const
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, readFile(path));
    }
    const QString shared = configFile(QStringLiteral("Pennix"));
    files.insert(shared, readFile(shared));
    return files;
}

TestPennix::Run TestPennix::run(const QStringList &arguments, const QStringList &extraEnvironment)
{
    QProcess process;
    QStringList environment = QProcess::systemEnvironment();
    environment << QStringLiteral("HOME=") + m_home->path()
                << QStringLiteral("XDG_DATA_HOME=") + m_home->filePath(QStringLiteral("data"))
                << QStringLiteral("XDG_CONFIG_HOME=") + m_home->filePath(QStringLiteral("config"))
                << QStringLiteral("XDG_CACHE_HOME=") + m_home->filePath(QStringLiteral("cache"))
                << QStringLiteral("QT_QPA_PLATFORM=offscreen") << extraEnvironment;
    process.setEnvironment(environment);
    process.setWorkingDirectory(m_home->path());
    process.start(QStringLiteral(BX_PENNIX_EXE), arguments);
    Run result;
    // Only a guard against a hung program: a whole self-test run on two busy
    // cores takes minutes.
    if (!process.waitForStarted(30000) || !process.waitForFinished(600000)) {
        process.kill();
        process.waitForFinished(2000);
        result.errors = QStringLiteral("did not finish: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

void TestPennix::startLogsAndRotates()
{
    const QString logPath = dataDir() + QStringLiteral("/brixo-pennix.log");
    QVERIFY(QDir().mkpath(dataDir()));
    QFile previous(logPath);
    QVERIFY(previous.open(QIODevice::WriteOnly));
    previous.write("previous run\n");
    previous.close();
    QFile older(logPath + QStringLiteral(".1"));
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("older run\n");
    older.close();
    {
        QSettings user(configFile(QStringLiteral("brixo Pennix")), QSettings::NativeFormat);
        user.setValue(QStringLiteral("recentFiles"), QStringLiteral("legacy"));
        user.setValue(QStringLiteral("Window/width"), 900);
    }

    const QString target = m_home->filePath(QStringLiteral("out.hwpx"));
    const Run result = run({ QStringLiteral("--foo"), QStringLiteral("--save-as"), target,
                             QStringLiteral("no-such-file.hwpx") });
    // The missing file leaves the start-up's blank document, which the action
    // saves; whatever the outcome, one result line names the target.
    const QRegularExpression saveLine(QStringLiteral("SAVEAS: (wrote|FAILED) %1 \\(\\d+ bytes\\)\n")
                                          .arg(QRegularExpression::escape(target)));
    const QRegularExpressionMatch saved = saveLine.match(result.errors);
    QVERIFY2(saved.hasMatch(), qPrintable(result.errors));
    QCOMPARE(result.exitCode, saved.captured(1) == QLatin1String("wrote") ? 0 : 5);

    QCOMPARE(readFile(logPath + QStringLiteral(".1")), QByteArray("previous run\n"));
    QCOMPARE(readFile(logPath + QStringLiteral(".2")), QByteArray("older run\n"));
    const QString log = QString::fromLocal8Bit(readFile(logPath));
    const int start = log.indexOf(QStringLiteral("[4] brixo Pennix " BX_VERSION " starting on "));
    const int fonts = log.indexOf(QStringLiteral("[4] Preloaded "));
    const int unknown = log.indexOf(QStringLiteral("[1] unknown option: --foo ("));
    const int cli = log.indexOf(QStringLiteral("[4] CLI initialFilePath: (none) ("));
    const int missing = log.indexOf(QStringLiteral("[4] CLI missingFilePath: no-such-file.hwpx ("));
    QVERIFY2(start >= 0 && start < fonts && fonts < unknown && unknown < cli && cli < missing, qPrintable(log));

    QSettings user(configFile(QStringLiteral("brixo Pennix")), QSettings::NativeFormat);
    QVERIFY(!user.contains(QStringLiteral("recentFiles")));
    QCOMPARE(user.value(QStringLiteral("Window/width")).toInt(), 900);
}

void TestPennix::exportWithoutDocumentFails()
{
    // Without a file the window holds a blank document: the export reports
    // on it, and a failed export leaves no file behind.
    const QString target = m_home->filePath(QStringLiteral("out.pdf"));
    const Run result = run({ QStringLiteral("--export-pdf"), target });
    const QRegularExpression exportLine(QStringLiteral("EXPORT: (wrote|FAILED) %1 \\(\\d+ bytes\\)\n")
                                            .arg(QRegularExpression::escape(target)));
    const QRegularExpressionMatch exported = exportLine.match(result.errors);
    QVERIFY2(exported.hasMatch(), qPrintable(result.errors));
    const bool wrote = exported.captured(1) == QLatin1String("wrote");
    QCOMPARE(result.exitCode, wrote ? 0 : 5);
    QCOMPARE(QFile::exists(target) && QFileInfo(target).size() > 0, wrote);
}

void TestPennix::grabSavesImageAndExitsZero()
{
    prepareUserFiles();
    const QMap<QString, QByteArray> before = userFiles();
    const QString shot = m_home->filePath(QStringLiteral("shot.png"));
    const QString document = m_home->filePath(QStringLiteral("brief.hwpx"));
    QFile file(document);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const Run result = run({ QStringLiteral("--lang"), QStringLiteral("en"), document, QStringLiteral("--grab"), shot,
                             QStringLiteral("--grab-tab"), QStringLiteral("1") });
    QCOMPARE(result.exitCode, 0);
    const QImage image(shot);
    QVERIFY(!image.isNull());
    QVERIFY2(result.errors.contains(QStringLiteral("GRAB: saved %1 (%2x%3)").arg(shot).arg(image.width()).arg(image.height())),
             qPrintable(result.errors));
    QVERIFY(!result.errors.contains(QStringLiteral("unknown option")));
    QVERIFY(!result.errors.contains(QStringLiteral("missingFilePath")));
    QVERIFY(result.errors.contains(QStringLiteral("[4] Loaded translation: en\n")));
    QVERIFY(result.errors.contains(QStringLiteral("[4] CLI initialFilePath: %1\n").arg(document)));
    // A test run keeps its log apart, under its own name, and leaves the
    // user's logs and second store as they were, byte for byte.
    QVERIFY(readFile(dataDir(QStringLiteral("brixo Pennix Grab")) + QStringLiteral("/brixo-pennix.log"))
                .contains(" starting on "));
    QCOMPARE(userFiles(), before);
}

void TestPennix::selfTestPasses()
{
    prepareUserFiles();
    const QMap<QString, QByteArray> before = userFiles();
    {
        QSettings user(configFile(QStringLiteral("brixo Pennix")), QSettings::NativeFormat);
        user.setValue(QStringLiteral("recentFiles"), QStringLiteral("mine"));
        QSettings test(configFile(QStringLiteral("brixo Pennix Selftest")), QSettings::NativeFormat);
        test.setValue(QStringLiteral("General/languageIndex"), 1);
    }
    // The sample document the self-test opens, where the program looks for it
    // (below its working folder), taken from the shared corpus as the CI
    // script does; some checks fail without it under CI.
    const QString sample = QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_SimplePicture.hwpx");
    if (QFile::exists(sample)) {
        QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("tests/corpus/hwpx")));
        QVERIFY(QFile::copy(sample, m_home->filePath(QStringLiteral("tests/corpus/hwpx/01_attachment_small.hwpx"))));
    } else if (qEnvironmentVariableIsSet("CI")) {
        QFAIL("corpus missing under CI: the self-test's sample document");
    }
    const Run result = run({ QStringLiteral("--selftest") });
    QVERIFY2(result.exitCode == 0, qPrintable(selfTestFailure(result)));
    // One verdict line per check, under its own name.
    for (const char *check : { "startsUnmodified", "i18n:koreanHasNoEnglish", "dialog:pageSetup", "ui:textMeetsContrast",
                               "qml:noSilentErrors" }) {
        const QString line = QStringLiteral("SELFTEST: %1 ok").arg(QString::fromLatin1(check).leftJustified(26));
        QVERIFY2(result.errors.contains(line), check);
    }
    // The verdict is the last SELFTEST line (the platform may still log after it).
    const QStringList verdicts = result.errors.split(QLatin1Char('\n')).filter(QStringLiteral("SELFTEST:"));
    QVERIFY(!verdicts.isEmpty());
    QCOMPARE(verdicts.last().trimmed(), QStringLiteral("SELFTEST: PASS"));
    // The test run clears only its own store.
    QSettings user(configFile(QStringLiteral("brixo Pennix")), QSettings::NativeFormat);
    QCOMPARE(user.value(QStringLiteral("recentFiles")).toString(), QStringLiteral("mine"));
    // The stored 1 is gone: the run started from the defaults (-1, never chosen).
    QSettings test(configFile(QStringLiteral("brixo Pennix Selftest")), QSettings::NativeFormat);
    QCOMPARE(test.value(QStringLiteral("General/languageIndex"), -1).toInt(), -1);
    // The user's logs and second store are as they were, byte for byte.
    QCOMPARE(userFiles(), before);
}

void TestPennix::renderTestSkipsOnSoftwareScenegraph()
{
    const Run result = run({ QStringLiteral("--selftest-render") }, { QStringLiteral("QT_QUICK_BACKEND=software") });
    QCOMPARE(result.exitCode, 77);
    QVERIFY2(result.errors.contains(QStringLiteral("RENDERTEST: SKIP (software scene graph; set QT_QUICK_BACKEND=rhi)")),
             qPrintable(result.errors));
}

QTEST_MAIN(TestPennix)
#include "tst_pennix.moc"
