// The screen-grab mode, run as a script runs it: the picture it names is
// written, the "GRAB:" line and the exit code tell whether it was, and a
// grab that cannot be written leaves an earlier file alone.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Starts the program as a child process, with its home folders redirected into a temporary one,
// and judges each run from outside: by its exit code, its standard error and the file it leaves.
// grab() makes the run, grabLine() picks the report out of the error text, and the test slots
// compare the two with what is on disk. The runs share one temporary folder, so each names a file
// of its own.
class tst_BxSelftestGrab : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        // Stays -1 when the program does not start, runs out of time or crashes, so such a run
        // matches neither 0 nor 5.
        int exitCode = -1;
        QString errors;
    };

    QTemporaryDir home;

    Run grab(const QStringList &arguments)
    {
        QProcess process;
        QStringList environment = QProcess::systemEnvironment();
        // The inherited list may already hold these names; the later entry wins, so they have to
        // be appended after it.
        environment << QStringLiteral("HOME=") + home.path()
                    << QStringLiteral("XDG_DATA_HOME=") + home.filePath(QStringLiteral("data"))
                    << QStringLiteral("XDG_CONFIG_HOME=") + home.filePath(QStringLiteral("config"))
                    << QStringLiteral("XDG_CACHE_HOME=") + home.filePath(QStringLiteral("cache"))
                    << QStringLiteral("QT_QPA_PLATFORM=offscreen");
        process.setEnvironment(environment);
        process.start(QStringLiteral(BX_PENNIX_EXE), arguments);
        Run result;
        if (!process.waitForStarted(30000) || !process.waitForFinished(120000)) {
            process.kill();
            // Lets the killed process end before its remaining error output is read below.
            process.waitForFinished(5000);
        } else if (process.exitStatus() == QProcess::NormalExit) {
            result.exitCode = process.exitCode();
        }
        result.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    // The path is escaped because its dots would otherwise match any character, and the multiline
    // option lets ^ and $ match at each line of the output. "GRAB: saved /tmp/a.png (800x600)"
    // gives the captures "saved", "800" and "600".
    static QRegularExpressionMatch grabLine(const Run &run, const QString &path)
    {
        return QRegularExpression(QStringLiteral("^GRAB: (saved|FAILED) %1 \\((\\d+)x(\\d+)\\)$")
                                      .arg(QRegularExpression::escape(path)),
                                  QRegularExpression::MultilineOption)
            .match(run.errors);
    }

private slots:
    void initTestCase() { QVERIFY(home.isValid()); }

    void outcome_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("png in an existing folder") << QStringLiteral("shot.png") << true;
        QTest::newRow("folder that does not exist") << QStringLiteral("missing/shot.png") << false;
        QTest::newRow("suffix of no image format") << QStringLiteral("shot.xyz") << false;
        QTest::newRow("no suffix") << QStringLiteral("shot") << false;
    }

    void outcome()
    {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        const QString path = home.filePath(name);
        // An earlier file under the name is replaced only by a written picture.
        QFile earlier(path);
        // Fails for the missing folder, since QFile creates no directories; that row has no
        // earlier file to check afterwards.
        const bool hasEarlier = earlier.open(QIODevice::WriteOnly);
        if (hasEarlier) {
            earlier.write("earlier file\n");
            earlier.close();
        }

        const Run run = grab({ QStringLiteral("--grab"), path });
        const QRegularExpressionMatch line = grabLine(run, path);
        QVERIFY2(line.hasMatch(), qPrintable(run.errors));
        QCOMPARE(run.errors.count(QStringLiteral("GRAB: ")), 1);
        QCOMPARE(line.captured(1), saved ? QStringLiteral("saved") : QStringLiteral("FAILED"));
        QCOMPARE(run.exitCode, saved ? 0 : 5);
        // The size is that of the picture taken, in both outcomes.
        QVERIFY(line.captured(2).toInt() > 0 && line.captured(3).toInt() > 0);
        if (saved) {
            // The earlier text is no image: had it not been replaced, the picture would load as
            // null and its size would not match.
            const QImage picture(path);
            QCOMPARE(picture.size(), QSize(line.captured(2).toInt(), line.captured(3).toInt()));
        } else if (hasEarlier) {
            QFile kept(path);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("earlier file\n"));
        }
    }

    void theRibbonTabIsTheOneNamed()
    {
        const QString home1 = home.filePath(QStringLiteral("tab1.png"));
        const QString insert = home.filePath(QStringLiteral("tab2.png"));
        QCOMPARE(grab({ QStringLiteral("--grab"), home1, QStringLiteral("--grab-tab"), QStringLiteral("1") }).exitCode, 0);
        QCOMPARE(grab({ QStringLiteral("--grab"), insert, QStringLiteral("--grab-tab"), QStringLiteral("2") }).exitCode, 0);
        const QImage first(home1);
        const QImage second(insert);
        // Compared first, because crops of pictures of unequal width would differ whatever the
        // ribbon shows.
        QCOMPARE(first.size(), second.size());
        // The pictures differ where the ribbon shows its tab's controls, and
        // not in the status bar at the bottom of the window.
        const int ribbonBottom = first.height() / 4;
        QVERIFY(first.copy(0, 0, first.width(), ribbonBottom) != second.copy(0, 0, second.width(), ribbonBottom));
        // In a picture 800 pixels high the ribbon crop takes rows 0 to 199 and this one rows 780
        // to 799.
        const int bar = first.height() - 20;
        QCOMPARE(first.copy(0, bar, first.width(), 20), second.copy(0, bar, second.width(), 20));
    }
};

QTEST_GUILESS_MAIN(tst_BxSelftestGrab)
#include "tst_bxselftestgrab.moc"
