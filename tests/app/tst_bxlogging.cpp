/*
 * Exercises the log file, the Qt message handler and the crash handler on real files in temporary
 * folders. The rotation tests fill numbered generations and check where each content ends up; the
 * handler tests call messageHandler directly and read either the log or the message counters. The
 * crash test forks, lets the child die by a signal and reads the report it leaves. The open log
 * file and the counters are process-wide, so tests close the one and reset the other around their
 * use.
 */
#include "app/bxcrashhandler.h"
#include "app/bxlogging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brixo::Pennix;

class TestBxLogging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rotationShiftsFiveGenerations();
    void rotationCarriesGapsUpward();
    void handlerWritesLineFormats();
    void handlerCounts_data();
    void handlerCounts();
    void pruningKeepsFiveNewestCrashFiles();
    void crashWritesReport_data();
    void crashWritesReport();

private:
    static void writeFile(const QString &path, const QByteArray &content);
    static QByteArray readFile(const QString &path);
};

// A failed QVERIFY in here returns from this helper and marks the test as failed, but the calling
// test runs on.
void TestBxLogging::writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The marker text keeps a missing file apart from an empty one, so a failed comparison shows which
// of the two it met.
QByteArray TestBxLogging::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void TestBxLogging::rotationShiftsFiveGenerations()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("brixo-pennix.log"));
    writeFile(log, "run6");
    // The contents count down with age: n = 1 writes run5 to .1 and n = 5 writes run1 to .5, while
    // the live log holds run6. After rotating with a limit of 5, run6 is in .1 and run2 in .5;
    // run1 has dropped out and no .6 appears.
    for (int n = 1; n <= 5; ++n)
        writeFile(log + QStringLiteral(".%1").arg(n), "run" + QByteArray::number(6 - n));

    rotateLogFiles(log, 5);

    QVERIFY(!QFile::exists(log));
    QCOMPARE(readFile(log + ".1"), QByteArray("run6"));
    QCOMPARE(readFile(log + ".2"), QByteArray("run5"));
    QCOMPARE(readFile(log + ".3"), QByteArray("run4"));
    QCOMPARE(readFile(log + ".4"), QByteArray("run3"));
    QCOMPARE(readFile(log + ".5"), QByteArray("run2"));
    QVERIFY(!QFile::exists(log + ".6"));

    QVERIFY(openLogFile(log));
    QVERIFY(logFile() != nullptr);
    closeLogFile();
    QVERIFY(logFile() == nullptr);
    QCOMPARE(QFileInfo(log).size(), 0);
}

void TestBxLogging::rotationCarriesGapsUpward()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("brixo-pennix.log"));
    writeFile(log, "now");
    // Generation .1 is left out on purpose. Rotation moves each file up by one and does not close
    // the gap: old goes from .2 to .3, now goes to .1, and .2 is empty afterwards.
    writeFile(log + ".2", "old");
    rotateLogFiles(log, 5);
    QCOMPARE(readFile(log + ".1"), QByteArray("now"));
    QVERIFY(!QFile::exists(log + ".2"));
    QCOMPARE(readFile(log + ".3"), QByteArray("old"));

    // Nothing to rotate is no error.
    QTemporaryDir empty;
    rotateLogFiles(empty.filePath(QStringLiteral("brixo-pennix.log")), 5);
    QVERIFY(QDir(empty.path()).entryList(QDir::Files).isEmpty());
}

void TestBxLogging::handlerWritesLineFormats()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("brixo-pennix.log"));
    QVERIFY(openLogFile(log));
    const QMessageLogContext withSource("bxfile.cpp", 42, "func", "default");
    const QMessageLogContext withoutSource;
    // The number in brackets is the QtMsgType value, not a severity order: QtInfoMsg is 4 and
    // QtWarningMsg is 1.
    messageHandler(QtInfoMsg, withSource, QStringLiteral("openDocument: parsed OK"));
    messageHandler(QtWarningMsg, withoutSource, QStringLiteral("한글 경고"));
    closeLogFile();
    // After closing, messages only reach the error stream.
    messageHandler(QtDebugMsg, withSource, QStringLiteral("not in the log"));

    const QByteArray expected = QByteArray("[4] openDocument: parsed OK (bxfile.cpp:42)\n[1] ")
        + QStringLiteral("한글 경고").toLocal8Bit() + " (:0)\n";
    QCOMPARE(readFile(log), expected);
}

// Each row gives messages and the counters they must leave. A QML error counts when its URL starts
// at the program's own qrc:/qml/ documents, with the exact spelling of the error; binding loops
// count wherever they come from.
void TestBxLogging::handlerCounts_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("bindingLoops");
    QTest::addColumn<int>("qmlErrors");
    QTest::addColumn<QString>("firstError");

    const QString typeError = QStringLiteral("qrc:/qml/Main.qml:12: TypeError: Cannot read property 'x' of null");
    QTest::newRow("own type errors") << QStringList{ typeError, QStringLiteral("qrc:/qml/Views/A.qml:3: ReferenceError: y is not defined") }
                                     << 0 << 2 << typeError;
    QTest::newRow("unable to assign") << QStringList{ QStringLiteral("qrc:/qml/B.qml:1:5: Unable to assign [undefined] to int") }
                                      << 0 << 1 << QStringLiteral("qrc:/qml/B.qml:1:5: Unable to assign [undefined] to int");
    QTest::newRow("qt's own documents and files") << QStringList{ QStringLiteral("qrc:/qt-project.org/imports/QtQuick/x.qml:1: TypeError: z"),
                                                                  QStringLiteral("file:///x/Main.qml:1: TypeError: z"),
                                                                  QStringLiteral("TypeError without url") }
                                                  << 0 << 0 << QString();
    QTest::newRow("case matters") << QStringList{ QStringLiteral("qrc:/qml/Main.qml:1: typeerror"),
                                                  QStringLiteral("binding loop detected") }
                                  << 0 << 0 << QString();
    QTest::newRow("binding loops anywhere") << QStringList{ QStringLiteral("qrc:/qt-project.org/x.qml:4:1: QML Item: Binding loop detected for property \"width\""),
                                                            QStringLiteral("Binding loop detected") }
                                            << 2 << 0 << QString();
}

void TestBxLogging::handlerCounts()
{
    QFETCH(QStringList, messages);
    QFETCH(int, bindingLoops);
    QFETCH(int, qmlErrors);
    QFETCH(QString, firstError);

    // The counters outlive a row, so without this reset the second row would start from the first
    // row's totals.
    resetMessageCounters();
    const QMessageLogContext context;
    for (const QString &message : messages)
        messageHandler(QtWarningMsg, context, message);
    QCOMPARE(bindingLoopCount(), bindingLoops);
    QCOMPARE(qmlErrorCount(), qmlErrors);
    QCOMPARE(firstQmlError(), firstError);
}

void TestBxLogging::pruningKeepsFiveNewestCrashFiles()
{
    QTemporaryDir dir;
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    QStringList crashFiles;
    // Four numbers with two suffixes make eight files, listed as 100.dmp, 100.txt, 101.dmp and so
    // on.
    for (int i = 0; i < 4; ++i) {
        for (const char *suffix : { ".dmp", ".txt" }) {
            const QString path = dir.filePath(QStringLiteral("brixo-pennix-crash-%1%2").arg(100 + i).arg(QLatin1String(suffix)));
            writeFile(path, "x");
            crashFiles.append(path);
        }
    }
    const QString other = dir.filePath(QStringLiteral("brixo-pennix.log"));
    writeFile(other, "log");
    // Give every crash file its own age, the first one oldest.
    for (int i = 0; i < crashFiles.size(); ++i) {
        QFile file(crashFiles.at(i));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(base.addSecs(60 * i), QFileDevice::FileModificationTime));
    }
    QFile oldLog(other);
    QVERIFY(oldLog.open(QIODevice::ReadWrite));
    // The log is made far older than any crash file, so it would go first if pruning looked at age
    // without looking at the name.
    QVERIFY(oldLog.setFileTime(base.addDays(-10), QFileDevice::FileModificationTime));
    oldLog.close();

    pruneCrashFiles(dir.path());

    // Five of eight stay, so indexes 0 to 2 go and 3 to 7 remain. Files count singly, not in
    // pairs: 101.dmp (index 2) is deleted while 101.txt (index 3) stays.
    for (int i = 0; i < crashFiles.size(); ++i)
        QCOMPARE(QFile::exists(crashFiles.at(i)), i >= 3);
    QVERIFY(QFile::exists(other));
    pruneCrashFiles(dir.filePath(QStringLiteral("absent"))); // a missing folder is no error
}

void TestBxLogging::crashWritesReport_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("name");
    QTest::newRow("segfault") << int(SIGSEGV) << "SIGSEGV";
    QTest::newRow("abort") << int(SIGABRT) << "SIGABRT";
    QTest::newRow("fpe") << int(SIGFPE) << "SIGFPE";
}

void TestBxLogging::crashWritesReport()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, name);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("logs"));
    // The crash needs a process of its own, because the handler ends the process it runs in.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Installed in the child alone, so the test process keeps its own signal handling. The
        // folder does not exist yet; it has to be there by the time the report is written.
        installCrashHandler(folder);
        ::raise(signalNumber);
        ::_exit(0); // not reached: the handler ends the process with the signal
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    // The parent must see death by the same signal, not a normal exit code, so the handler may not
    // swallow the signal after writing its report.
    QCOMPARE(WTERMSIG(status), signalNumber);

    // The report's name carries the process id of the crashed program, which is what fork returned
    // to the parent.
    const QString report = folder + QStringLiteral("/brixo-pennix-crash-%1.txt").arg(child);
    const QString text = QString::fromLocal8Bit(readFile(report));
    QVERIFY2(text.startsWith(QStringLiteral("brixo Pennix crashed.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Signal: %1 (%2)").arg(signalNumber).arg(name)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Backtrace:")));
}

QTEST_GUILESS_MAIN(TestBxLogging)
#include "tst_bxlogging.moc"
