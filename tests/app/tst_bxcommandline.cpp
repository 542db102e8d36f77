/*
 * Checks how the program's arguments become start-up settings, and how a test mode moves the
 * program to settings stores of its own. Data tables feed most of the tests: a row's arguments go
 * through expand(), which puts a program name in front and swaps placeholders for real files, and
 * the outcome is compared with the row's other columns. initTestCase() has to run first, because
 * both the files behind the placeholders and the redirected settings folder come from it. The last
 * test writes real QSettings stores inside that folder and changes the application's name, which
 * nothing here sets back.
 */
#include "app/bxcommandline.h"
#include "app/common/bxsharedsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace brixo::Pennix;

class TestBxCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parse_data();
    void parse();
    void testModeSuffix_data();
    void testModeSuffix();
    void language_data();
    void language();
    void testModeNameClearsOnlyItsOwnStore();

private:
    // "@A" and "@B" in the tables stand for two files that exist.
    QStringList expand(const QStringList &args) const;
    QString expand(const QString &arg) const;

    // Holds the two sample files and the redirected settings; QTemporaryDir deletes the folder
    // with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_fileA;
    QString m_fileB;
};

void TestBxCommandLine::initTestCase()
{
    // When a check fails in initTestCase(), Qt Test runs none of the test functions, so they can
    // rely on the folder and both files.
    QVERIFY(m_dir.isValid());
    m_fileA = m_dir.filePath(QStringLiteral("a.hwpx"));
    m_fileB = m_dir.filePath(QStringLiteral("b.docx"));
    for (const QString &path : { m_fileA, m_fileB }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content does not matter to the tables; the rows depend on these two paths existing
        // and on "nope/x.hwpx" not existing.
        file.write("x");
    }
    // QSettings applies a new path to objects created afterwards, so this has to come before the
    // first store is opened.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
}

QString TestBxCommandLine::expand(const QString &arg) const
{
    if (arg == QLatin1String("@A"))
        return m_fileA;
    if (arg == QLatin1String("@B"))
        return m_fileB;
    // Anything but the two placeholders passes through unchanged, also an empty string, which lets
    // parse() expand an empty save-as column.
    return arg;
}

QStringList TestBxCommandLine::expand(const QStringList &args) const
{
    // The program name takes index 0, as in QCoreApplication::arguments(). For example { "--lang",
    // "en", "@A" } becomes { "pennix", "--lang", "en", "<folder>/a.hwpx" }.
    QStringList result{ QStringLiteral("pennix") };
    for (const QString &arg : args)
        result.append(expand(arg));
    return result;
}

void TestBxCommandLine::parse_data()
{
    // Values in a row are streamed in the order of these columns. Qt Test checks their types but
    // not their meaning, so two swapped strings, such as saveAs and exportPdf, would go unnoticed.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("selfTest");
    QTest::addColumn<bool>("renderTest");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<QString>("exportPdf");
    QTest::addColumn<QString>("grab");
    QTest::addColumn<double>("grabScroll");
    QTest::addColumn<int>("grabTab");
    QTest::addColumn<QStringList>("unknown");

    const QStringList none;
    // The defaults that the other rows build on: empty paths, false flags, a scroll of 0.0 and a
    // tab of -1 for "not given".
    QTest::newRow("nothing") << none << "" << "" << false << false << false << "" << "" << "" << 0.0 << -1 << none;
    // If "en" were not consumed as the option's value, it would turn up as a missing path, and
    // that column has to stay empty.
    QTest::newRow("lang value is no path") << QStringList{ "--lang", "en", "@A" } << "@A" << "" << false << false
                                           << false << "" << "" << "" << 0.0 << -1 << none;
    QTest::newRow("last existing path wins") << QStringList{ "@A", "@B" } << "@B" << "" << false << false << false
                                             << "" << "" << "" << 0.0 << -1 << none;
    // A missing path is expected as it was typed, while an existing one is compared in absolute
    // form. It also does not keep the later "@A" from being opened.
    QTest::newRow("missing path kept unchanged") << QStringList{ "nope/x.hwpx", "@A" } << "@A" << "nope/x.hwpx"
                                                 << false << false << false << "" << "" << "" << 0.0 << -1 << none;
    QTest::newRow("dark then light") << QStringList{ "--dark", "--light" } << "" << "" << true << false << false
                                     << "" << "" << "" << 0.0 << -1 << none;
    QTest::newRow("light then dark") << QStringList{ "--light", "--dark" } << "" << "" << false << false << false
                                     << "" << "" << "" << 0.0 << -1 << none;
    QTest::newRow("both test flags") << QStringList{ "--selftest", "--selftest-render" } << "" << "" << false << true
                                     << true << "" << "" << "" << 0.0 << -1 << none;
    QTest::newRow("last save-as wins") << QStringList{ "--save-as", "one.hwpx", "--save-as", "two.docx" } << "" << ""
                                       << false << false << false << "two.docx" << "" << "" << 0.0 << -1 << none;
    // An option that ends the list without its value counts as unknown, and the file named before
    // it is still used.
    QTest::newRow("save-as without value") << QStringList{ "@A", "--save-as" } << "@A" << "" << false << false
                                           << false << "" << "" << "" << 0.0 << -1 << QStringList{ "--save-as" };
    QTest::newRow("export and grab") << QStringList{ "--export-pdf", "o.pdf", "--grab", "s.png", "--grab-scroll",
                                                     "120.5", "--grab-tab", "3" }
                                     << "" << "" << false << false << false << "" << "o.pdf" << "s.png" << 120.5 << 3
                                     << none;
    // Text that is no number gives 0, so the tab becomes 0 here and not the -1 that stands for an
    // absent option.
    QTest::newRow("grab values that are no numbers")
        << QStringList{ "--grab-scroll", "abc", "--grab-tab", "x" } << "" << "" << false << false << false << ""
        << "" << "" << 0.0 << 0 << none;
    // Unlike a value that cannot be read as a number, a value that is absent leaves the tab at -1
    // and reports the option.
    QTest::newRow("grab-tab without value") << QStringList{ "--grab-tab" } << "" << "" << false << false << false
                                            << "" << "" << "" << 0.0 << -1 << QStringList{ "--grab-tab" };
    QTest::newRow("lang without value") << QStringList{ "--lang" } << "" << "" << false << false << false << ""
                                        << "" << "" << 0.0 << -1 << QStringList{ "--lang" };
    // A single dash does not make an option, so "-x" lands in the missing path. Option names are
    // case-sensitive, so "--Light" is unknown.
    QTest::newRow("unknown options") << QStringList{ "--foo", "-x", "--Light" } << "" << "-x" << false << false
                                     << false << "" << "" << "" << 0.0 << -1 << QStringList{ "--foo", "--Light" };
    // The file exists, yet it is the option's value and must not become the document to open.
    QTest::newRow("save-as value that exists") << QStringList{ "--save-as", "@B" } << "" << "" << false << false
                                               << false << "@B" << "" << "" << 0.0 << -1 << none;
}

void TestBxCommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, initial);
    QFETCH(QString, missing);
    QFETCH(bool, light);
    QFETCH(bool, selfTest);
    QFETCH(bool, renderTest);
    QFETCH(QString, saveAs);
    QFETCH(QString, exportPdf);
    QFETCH(QString, grab);
    QFETCH(double, grabScroll);
    QFETCH(int, grabTab);
    QFETCH(QStringList, unknown);

    // Qt Test has to know expected messages before they are printed, and it fails the test if one
    // never comes. The unknown column therefore also demands one warning per option, with exactly
    // this text.
    for (const QString &option : unknown)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("unknown option: %1").arg(option)));
    const BxCommandLine cli = parseCommandLine(expand(args));
    // An empty column skips QFileInfo, because an absolute form makes sense only for a path that
    // was given.
    QCOMPARE(cli.initialFilePath, initial.isEmpty() ? QString() : QFileInfo(expand(initial)).absoluteFilePath());
    QCOMPARE(cli.missingFilePath, missing);
    QCOMPARE(cli.startLightTheme, light);
    QCOMPARE(cli.selfTest, selfTest);
    QCOMPARE(cli.renderTest, renderTest);
    // Expanded because one row saves to "@B"; the export and grab columns hold no placeholders.
    QCOMPARE(cli.saveAsPath, expand(saveAs));
    QCOMPARE(cli.exportPdfPath, exportPdf);
    QCOMPARE(cli.grabPath, grab);
    QCOMPARE(cli.grabScroll, grabScroll);
    QCOMPARE(cli.grabTab, grabTab);
    QCOMPARE(cli.unknownOptions, unknown);
}

void TestBxCommandLine::testModeSuffix_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("suffix");
    // The expected suffix starts with a space when it is not empty, since it follows the
    // application's name directly: "brixo Pennix" becomes "brixo Pennix Selftest".
    QTest::newRow("none") << QStringList{ "doc.hwpx" } << "";
    QTest::newRow("selftest") << QStringList{ "--selftest" } << " Selftest";
    QTest::newRow("render") << QStringList{ "--selftest-render" } << " Selftest";
    // The option's presence decides, even when its value is absent.
    QTest::newRow("grab without value") << QStringList{ "--grab" } << " Grab";
    QTest::newRow("first wins") << QStringList{ "--selftest", "--grab", "x.png" } << " Selftest";
    // Names are matched whole: "--grab-tab" and "--grab-scroll" do not count as "--grab".
    QTest::newRow("grab options alone") << QStringList{ "--grab-tab", "1", "--grab-scroll", "5" } << "";
}

void TestBxCommandLine::testModeSuffix()
{
    QFETCH(QStringList, args);
    QFETCH(QString, suffix);
    // Needs the full qualification, because inside this class the plain name finds the test slot
    // and hides the free function.
    QCOMPARE(brixo::Pennix::testModeSuffix(expand(args)), suffix);
}

void TestBxCommandLine::language_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("code");
    QTest::newRow("none") << QStringList{} << "";
    // The value is passed on as typed, with no cut to a two-letter code.
    QTest::newRow("whole word kept") << QStringList{ "--lang", "english" } << "english";
    QTest::newRow("last pair wins") << QStringList{ "--lang", "en", "--lang", "ko" } << "ko";
    QTest::newRow("lang as last argument") << QStringList{ "--lang" } << "";
    QTest::newRow("selftest forces korean") << QStringList{ "--selftest" } << "ko";
    QTest::newRow("render test forces korean") << QStringList{ "--selftest-render" } << "ko";
    // A language named on the command line takes precedence over the Korean that "--selftest"
    // alone would give.
    QTest::newRow("lang beats selftest") << QStringList{ "--selftest", "--lang", "en" } << "en";
}

void TestBxCommandLine::language()
{
    QFETCH(QStringList, args);
    QFETCH(QString, code);
    QCOMPARE(commandLineLanguage(expand(args)), code);
    // The language the stored choice yields to is only the one named with
    // --lang, never the test modes' forced Korean.
    const bool named = args.contains(QStringLiteral("--lang"));
    // For "--selftest" the code column holds "ko" while an empty string is expected here. With
    // "--lang" as the last argument both are empty, and a null QString equals an empty one.
    QCOMPARE(namedLanguage(expand(args)), named ? code : QString());
}

void TestBxCommandLine::testModeNameClearsOnlyItsOwnStore()
{
    // A QSettings built without arguments takes its store from these two names, so they are set
    // before the first one is created.
    QCoreApplication::setOrganizationName(QStringLiteral("brixo"));
    QCoreApplication::setApplicationName(QStringLiteral("brixo Pennix"));
    {
        // The block ends the lives of these objects before the call under test, and QSettings
        // writes pending changes when it is destroyed.
        QSettings user;
        user.setValue(QStringLiteral("recentFiles"), QStringLiteral("mine"));
        // This is the name the test mode is expected to switch to, filled beforehand so that the
        // clearing has something to remove.
        QSettings test(QStringLiteral("brixo"), QStringLiteral("brixo Pennix Selftest"));
        test.setValue(QStringLiteral("General/languageIndex"), 1);
        // The second store: the user's, with a key of an older version, and
        // one left by an earlier test run.
        QSettings shared(QStringLiteral("brixo"), QStringLiteral("Pennix"));
        shared.setValue(QStringLiteral("ai/gemini/apiKey"), QStringLiteral("users-own-key"));
        QSettings sharedTest(QStringLiteral("brixo"), QStringLiteral("Pennix Selftest"));
        sharedTest.setValue(QStringLiteral("theme/mode"), 1);
    }
    applyTestModeName({ QStringLiteral("pennix"), QStringLiteral("--selftest") });
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("brixo Pennix Selftest"));
    // The default store now follows the changed name, so this looks into the test store filled
    // above and expects the language index to be gone.
    QVERIFY(QSettings().allKeys().isEmpty());
    // The user's store has to be opened by its explicit name now, because the default one no
    // longer leads to it.
    QCOMPARE(QSettings(QStringLiteral("brixo"), QStringLiteral("brixo Pennix")).value(QStringLiteral("recentFiles")),
             QVariant(QStringLiteral("mine")));
    // The test run reads and writes a second store of its own, cleared.
    QCOMPARE(brixo::Core::sharedSettings().applicationName(), QStringLiteral("Pennix Selftest"));
    QVERIFY(brixo::Core::sharedSettings().allKeys().isEmpty());
    QCOMPARE(QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix")).value(QStringLiteral("ai/gemini/apiKey")),
             QVariant(QStringLiteral("users-own-key")));
}

// Runs with a QCoreApplication and no GUI, which is enough for arguments and settings.
QTEST_GUILESS_MAIN(TestBxCommandLine)
#include "tst_bxcommandline.moc"
