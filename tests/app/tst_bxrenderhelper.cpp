/*
 * Drives BxRenderHelper with throwaway shell scripts in place of a real renderer and checks what
 * its renderFinished signal carries: a page count, the output folder and an error text. A test
 * usually writes its script with makeRenderer, starts it through runAndWait and compares those
 * three arguments. The last test calls run itself, because it has to delete the helper while the
 * script is still running. One temporary folder and its small input file serve the whole run,
 * while scripts are removed after each test or data row.
 */
#include "app/bxrenderhelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/types.h>

using namespace brixo::Pennix;

class TestBxRenderHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void refusedArguments_data();
    void refusedArguments();
    void rendererOutsideProgramFolderIsRefused();
    void countsFreshPages();
    void reportsExitCodeAndError();
    void reportsCrash();
    void rendererThatCannotStartIsReported();
    void destroyingKillsRenderer();

private:
    // A shell-script renderer in the program's folder, removed after each test.
    QString makeRenderer(const QByteArray &body, bool executable = true);
    // Returns the arguments of the single renderFinished signal. A timeout or a second signal
    // gives an empty list, which the callers' check for three arguments turns into a failure.
    QList<QVariant> runAndWait(BxRenderHelper &helper, const QString &renderer, const QString &input,
                               const QString &output);

    // Lasts for the whole run, so whatever one test leaves here is still there for the next.
    // Output folder names must therefore differ between tests.
    QTemporaryDir m_dir;
    QString m_input;
    QStringList m_renderers;
};

void TestBxRenderHelper::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_input = m_dir.filePath(QStringLiteral("doc.hwpx"));
    QFile input(m_input);
    QVERIFY(input.open(QIODevice::WriteOnly));
    input.write("doc");
}

void TestBxRenderHelper::cleanup()
{
    for (const QString &path : qAsConst(m_renderers))
        QFile::remove(path);
    // The list size also numbers the scripts, so names start again at 0 here; the files that had
    // them are already gone.
    m_renderers.clear();
}

QString TestBxRenderHelper::makeRenderer(const QByteArray &body, bool executable)
{
    // Scripts go beside the test program because the helper refuses renderers from elsewhere. The
    // process id keeps parallel runs apart: in process 4321 the first script is
    // tst-renderer-4321-0.sh.
    const QString path = QCoreApplication::applicationDirPath()
        + QStringLiteral("/tst-renderer-%1-%2.sh").arg(QCoreApplication::applicationPid()).arg(m_renderers.size());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    file.setPermissions(permissions);
    m_renderers.append(path);
    return path;
}

QList<QVariant> TestBxRenderHelper::runAndWait(BxRenderHelper &helper, const QString &renderer,
                                                const QString &input, const QString &output)
{
    // The spy must listen before run is called, since a refusal may be signalled during the call.
    // In that case waiting would miss it and last the full ten seconds, hence the isEmpty test
    // first.
    QSignalSpy spy(&helper, &BxRenderHelper::renderFinished);
    helper.run(renderer, input, output);
    if (spy.isEmpty() && !spy.wait(10000))
        return {};
    if (spy.count() != 1)
        return {};
    return spy.takeFirst();
}

void TestBxRenderHelper::refusedArguments_data()
{
    QTest::addColumn<QString>("renderer");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    // The @ marks stand for paths that exist only once the test body runs, as each row gets a new
    // script. The test expands them in the arguments and in the expected error alike.
    QTest::newRow("empty output") << "@R" << "@I" << "" << "empty argument";
    QTest::newRow("empty renderer") << "" << "@I" << "@O" << "empty argument";
    QTest::newRow("missing renderer") << "@M" << "@I" << "@O" << "renderer not found: @M";
    QTest::newRow("missing input") << "@R" << "@N" << "@O" << "input not found: @N";
}

void TestBxRenderHelper::refusedArguments()
{
    QFETCH(QString, renderer);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, error);

    const QString realRenderer = makeRenderer("exit 0");
    const QString missing = QCoreApplication::applicationDirPath() + QStringLiteral("/no-such-renderer");
    const QString missingInput = m_dir.filePath(QStringLiteral("nothing.hwpx"));
    const QString outDir = m_dir.filePath(QStringLiteral("refused"));
    auto expand = [&](QString text) {
        return text.replace(QLatin1String("@R"), realRenderer)
            .replace(QLatin1String("@M"), missing)
            .replace(QLatin1String("@I"), m_input)
            .replace(QLatin1String("@N"), missingInput)
            .replace(QLatin1String("@O"), outDir);
    };
    BxRenderHelper helper;
    const QList<QVariant> args = runAndWait(helper, expand(renderer), expand(input), expand(output));
    QCOMPARE(args.size(), 3);
    QCOMPARE(args.at(0).toInt(), 0);
    QCOMPARE(args.at(1).toString(), expand(output));
    QCOMPARE(args.at(2).toString(), expand(error));
    QVERIFY(!QFileInfo::exists(outDir));
}

void TestBxRenderHelper::rendererOutsideProgramFolderIsRefused()
{
    // An executable that exists but does not lie beside the program.
    const QString foreign = m_dir.filePath(QStringLiteral("renderer.sh"));
    const QString marker = m_dir.filePath(QStringLiteral("ran"));
    {
        // The inner block closes the file, so the script is completely written before anything
        // could run it.
        QFile file(foreign);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\ntouch '" + marker.toLocal8Bit() + "'\n");
    }
    QFile::setPermissions(foreign, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    BxRenderHelper helper;
    QVERIFY(!helper.rendererAvailable(foreign));
    QVERIFY(!helper.rendererAvailable(QString()));
    const QString outDir = m_dir.filePath(QStringLiteral("foreign-out"));
    const QList<QVariant> args = runAndWait(helper, foreign, m_input, outDir);
    QCOMPARE(args.size(), 3);
    QCOMPARE(args.at(2).toString(), QStringLiteral("renderer not found: %1").arg(foreign));
    // Gives a script started by mistake time to create the marker; an immediate check could pass
    // too early.
    QTest::qWait(100);
    QVERIFY(!QFile::exists(marker));

    // The same path spelled through ".." of the program folder is still outside.
    const QString sneaky = QCoreApplication::applicationDirPath() + QStringLiteral("/..")
        + QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).relativeFilePath(foreign);
    QVERIFY(!helper.rendererAvailable(sneaky));

    const QString own = makeRenderer("exit 0");
    QVERIFY(helper.rendererAvailable(own));
}

void TestBxRenderHelper::countsFreshPages()
{
    const QString outDir = m_dir.filePath(QStringLiteral("pages"));
    QDir().mkpath(outDir);
    // Leftovers of an earlier render. If they were counted with the three new pages, the result
    // would be 5 instead of 3.
    for (const char *stale : { "page_9.png", "page_10.png" }) {
        QFile file(outDir + QLatin1Char('/') + QLatin1String(stale));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QFile keep(outDir + QStringLiteral("/notes.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();

    // Exit code 9 shows up as an error if the first argument is not the input file. The pages are
    // created empty in the folder given second.
    const QString renderer = makeRenderer("[ -f \"$1\" ] || exit 9\n"
                                          "for n in 1 2 3; do : > \"$2/page_$n.png\"; done\nexit 0");
    BxRenderHelper helper;
    const QList<QVariant> args = runAndWait(helper, renderer, m_input, outDir);
    QCOMPARE(args.size(), 3);
    QCOMPARE(args.at(0).toInt(), 3);
    QCOMPARE(args.at(1).toString(), outDir);
    QCOMPARE(args.at(2).toString(), QString());
    QVERIFY(!QFile::exists(outDir + QStringLiteral("/page_9.png")));
    QVERIFY(QFile::exists(outDir + QStringLiteral("/notes.txt")));
}

void TestBxRenderHelper::reportsExitCodeAndError()
{
    // Writes 30 times 10 characters to standard error, 300 in all. The expected message holds 20
    // repeats, so the helper has to cut the text to 200 characters.
    const QString renderer = makeRenderer("i=0; while [ $i -lt 30 ]; do printf 'error-text' >&2; i=$((i+1)); done\nexit 2");
    BxRenderHelper helper;
    const QString outDir = m_dir.filePath(QStringLiteral("failing"));
    const QList<QVariant> args = runAndWait(helper, renderer, m_input, outDir);
    QCOMPARE(args.size(), 3);
    QCOMPARE(args.at(0).toInt(), 0);
    QCOMPARE(args.at(2).toString(), QStringLiteral("renderer exit=2: ") + QString(QStringLiteral("error-text")).repeated(20));
}

void TestBxRenderHelper::reportsCrash()
{
    // The shell signals itself, so the process the helper started dies from the signal. A crashing
    // child would only give the shell an ordinary exit code.
    const QString renderer = makeRenderer("kill -SEGV $$");
    BxRenderHelper helper;
    const QList<QVariant> args = runAndWait(helper, renderer, m_input, m_dir.filePath(QStringLiteral("crash")));
    QCOMPARE(args.size(), 3);
    QCOMPARE(args.at(0).toInt(), 0);
    QCOMPARE(args.at(2).toString(), QStringLiteral("renderer crashed"));
}

void TestBxRenderHelper::rendererThatCannotStartIsReported()
{
    // Without the execute bit the script is found in the right folder but cannot be started, which
    // must be told apart from "renderer not found".
    const QString renderer = makeRenderer("exit 0", false);
    BxRenderHelper helper;
    const QString outDir = m_dir.filePath(QStringLiteral("nostart"));
    const QList<QVariant> args = runAndWait(helper, renderer, m_input, outDir);
    QCOMPARE(args.size(), 3);
    QCOMPARE(args.at(0).toInt(), 0);
    QCOMPARE(args.at(1).toString(), outDir);
    QVERIFY2(args.at(2).toString().startsWith(QStringLiteral("renderer failed to start: ")),
             qPrintable(args.at(2).toString()));
}

void TestBxRenderHelper::destroyingKillsRenderer()
{
    const QString pidFile = m_dir.filePath(QStringLiteral("renderer.pid"));
    // With exec, sleep takes over the shell's process id, so the id in the file belongs to the
    // process that stays alive.
    const QString renderer = makeRenderer("echo $$ > '" + pidFile.toLocal8Bit() + "'\nexec sleep 30");
    auto *helper = new BxRenderHelper;
    QSignalSpy spy(helper, &BxRenderHelper::renderFinished);
    helper->run(renderer, m_input, m_dir.filePath(QStringLiteral("slow")));
    // The redirection creates the file before echo fills it, so the size is polled, not mere
    // existence.
    QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(file.readAll().trimmed().toLongLong());
    // Unreadable text converts to 0, and kill with 0 would address the test's own process group.
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, 0), 0);
    delete helper;
    // Signal 0 only asks whether the process exists. An ended process that nobody has waited for
    // still counts as existing, so the destructor must both kill and reap it before it returns.
    QCOMPARE(::kill(pid, 0), -1);
}

QTEST_GUILESS_MAIN(TestBxRenderHelper)
#include "tst_bxrenderhelper.moc"
