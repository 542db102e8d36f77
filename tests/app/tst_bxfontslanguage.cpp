/*
 * Checks fonts, interface language and application names by running the real start-up functions
 * and comparing what Qt then reports, down to the texts of live widgets. Settings are redirected
 * to a temporary folder before any test touches them, because later tests clear and rewrite them.
 * Font tests load the fonts first and then ask the font database, a text layout or the view model.
 * Language tests run from stored settings and arguments to a language code, from the code to an
 * installed translator, and from there to translated texts. Fonts, translator and settings are
 * process-wide, so each test sets up the state it needs.
 */
#include "app/bxapplication.h"
#include "doc/bxdocument.h"
#include "ui/bxeditorviewmodel.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

using namespace brixo::Pennix;

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row.
class TestBxFontsLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void identity();
    void bundledFontsBecomeFamilies();
    void textWithoutAFamilyDrawsInTheInterfaceFace();
    void newDocumentsUseAnInstalledFace();
    void translatorFollowsCode_data();
    void translatorFollowsCode();
    void failedSwitchReturnsToKorean();
    void startupLanguage_data();
    void startupLanguage();
    void qtTextsFollowTheInterfaceLanguage_data();
    void qtTextsFollowTheInterfaceLanguage();
    void qtTextsFollowTheSystemAtStart();

private:
    // Holds the redirected settings files. As a member it lives as long as the test object, and
    // its destructor removes the folder.
    QTemporaryDir m_dir;
};

// Runs once before the other slots. A default-constructed QSettings finds its file through the
// organization and application names, so both the path and the names have to be in place before
// the first one is created.
void TestBxFontsLanguage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    setApplicationNames();
}

// The version is spelled out here, so this test has to change along with the program's version
// number.
void TestBxFontsLanguage::identity()
{
    setApplicationIdentity();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("brixo Pennix"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("brixo"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("brixo Pennix"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("0.29.2"));
    QCOMPARE(applicationVersion(), QStringLiteral("0.29.2"));
    QVERIFY(!operatingSystemName().isEmpty());
}

void TestBxFontsLanguage::bundledFontsBecomeFamilies()
{
    // Has to be registered before the call that logs. Besides silencing the line, it makes the
    // test fail if the message never arrives. "Preloaded 6 Korean font file(s) (6 bundled)" would
    // match.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Preloaded \\d+ Korean font file\\(s\\) \\(\\d+ bundled\\)$")));
    const BxFontLoadResult result = preloadFonts();
    // The program ships its faces; a build without them is a broken build
    // (scripts/install-deps.sh installs what makes them).
    QVERIFY2(result.bundledFiles > 0, "built without the bundled fonts");
    QCOMPARE(result.bundledFiles, 6);
    QVERIFY(result.added >= 6);
    // A candidate in the system's font folders is in the font database
    // already and is not read a second time (the CJK collection is ten
    // faces); on this system every candidate that exists is one.
    for (const QString &candidate : systemFontCandidates()) {
        if (QFile::exists(candidate))
            QVERIFY2(candidate.startsWith(QLatin1String("/usr/share/fonts/")), qPrintable(candidate));
    }
    // Stricter than the lower bound above: with 6 bundled files, a total of 6 means no system
    // candidate was added on top. One candidate read again would push the count past 6.
    QCOMPARE(result.added, 6);

    const QStringList families = QFontDatabase::families();
    for (const char *family : { "Noto Sans KR", "Noto Serif KR", "JetBrains Mono" }) {
        // A file that loads can still register under another family name, so the names the program
        // asks for are looked up, each with its bold style.
        QVERIFY2(families.contains(QLatin1String(family)), family);
        QVERIFY2(QFontDatabase::styles(QLatin1String(family)).contains(QStringLiteral("Bold")), family);
    }
    // The substitute supplies glyphs the monospaced face lacks, such as Hangul. Case is ignored
    // because Qt may keep substitute names in lower case.
    QVERIFY(QFont::substitutes(QStringLiteral("JetBrains Mono")).contains(QStringLiteral("Noto Sans KR"), Qt::CaseInsensitive));

    QFont korean(QStringLiteral("Noto Sans KR"));
    // QFontInfo reports the face that was matched, not the one requested, so a silent fallback to
    // another family shows up here.
    QCOMPARE(QFontInfo(korean).family(), QStringLiteral("Noto Sans KR"));
    const QFontMetrics metrics(korean);
    // Covers Hangul, a Chinese character, a Latin letter and a CJK bracket. A missing one is
    // reported by its code point in hexadecimal, for example d55c for the first.
    for (char32_t ch : { U'한', U'글', U'韓', U'A', U'「' })
        QVERIFY2(metrics.inFontUcs4(ch), qPrintable(QString::number(uint(ch), 16)));
}

void TestBxFontsLanguage::textWithoutAFamilyDrawsInTheInterfaceFace()
{
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Preloaded ")));
    QVERIFY2(preloadFonts().bundledFiles > 0, "built without the bundled fonts");
    // Comes after the fonts are loaded, since the interface face is one of them. The QFont() below
    // names no family and therefore takes the application's default font.
    applyInterfaceFont();
    // A label that names no family: its Hangul and its Latin letters alike.
    QTextLayout layout(QStringLiteral("v0.29 파일 홈"), QFont());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // A layout splits its text into one run per font actually used, so a letter drawn from a
    // fallback face would appear as a run with a different family name.
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Without this check an empty layout would pass, as the loop below would compare nothing.
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun &run : runs)
        QCOMPARE(run.rawFont().familyName(), QStringLiteral("Noto Sans KR"));
}

void TestBxFontsLanguage::newDocumentsUseAnInstalledFace()
{
    // A new document is written in a face this machine has: Malgun Gothic
    // where the system has it, else the bundled Korean face; the settings
    // offer it first.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Preloaded ")));
    QVERIFY2(preloadFonts().bundledFiles > 0, "built without the bundled fonts");
    // Created only after the fonts are loaded, so that the bundled face can be found when the view
    // model picks its family.
    brixo::Ui::BxEditorViewModel vm;
    const QString family = vm.newDocumentFontFamily();
    QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family));
    if (QFontDatabase::hasFamily(QStringLiteral("Malgun Gothic")))
        QCOMPARE(family, QStringLiteral("Malgun Gothic"));
    else
        QCOMPARE(family, QStringLiteral("Noto Sans KR"));
    QCOMPARE(vm.document()->defaultStyle().charFormat.fontFamily, family);
    QCOMPARE(vm.currentFontFamily(), family);
    // The document the view model starts with was checked above; one made on request must get the
    // same face, in both its default style and the current font.
    vm.newDocument();
    QCOMPARE(vm.document()->defaultStyle().charFormat.fontFamily, family);
    QCOMPARE(vm.currentFontFamily(), family);
    // value(0) gives an empty string for an empty list, so a missing family ends as a failed
    // comparison and not as an out-of-range access.
    QCOMPARE(vm.installedFamilies({ family, QStringLiteral("Noto Sans KR") }).value(0), family);
}

void TestBxFontsLanguage::translatorFollowsCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("newDocument");
    // Texts Qt draws in its own dialogs follow the interface: Qt's Korean
    // catalogue gives "확인" for the OK button, ours the colour dialog's
    // "Hex", which Qt's lacks; the interface that stays in its own Korean
    // for a language it has no translation for shows them in Korean too.
    QTest::addColumn<QString>("okButton");
    QTest::addColumn<QString>("hexField");
    // Columns are the code asked for, whether a translation was installed, the language in force
    // afterwards, and three sample texts. For "fr" the call returns false, yet the language is
    // still a definite "ko".
    QTest::newRow("english by its first letters") << "english" << true << "en" << "New document" << "OK" << "Hex";
    QTest::newRow("english code") << "en_US" << true << "en" << "New document" << "OK" << "Hex";
    QTest::newRow("korean") << "ko" << true << "ko" << "새 문서" << "확인" << "16진수";
    QTest::newRow("no translation") << "fr" << false << "ko" << "새 문서" << "확인" << "16진수";
    QTest::newRow("empty") << "" << false << "ko" << "새 문서" << "확인" << "16진수";
}

void TestBxFontsLanguage::translatorFollowsCode()
{
    QFETCH(QString, code);
    QFETCH(bool, installed);
    QFETCH(QString, language);
    QFETCH(QString, newDocument);
    QFETCH(QString, okButton);
    QFETCH(QString, hexField);
    QCOMPARE(installUiTranslator(code), installed);
    QCOMPARE(currentUiLanguage(), language);
    // translate() returns its source text when no catalogue has an entry. The program's source
    // texts are Korean, so Korean needs no entry here, while Qt's "OK" and the "Hex" field have
    // English sources and need one to appear in Korean.
    QCOMPARE(QCoreApplication::translate("Main", "새 문서"), newDocument);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), okButton);
    QCOMPARE(QCoreApplication::translate("ColorInputs", "Hex"), hexField);
}

void TestBxFontsLanguage::failedSwitchReturnsToKorean()
{
    // English has to be active first: only then does the Korean text after the failed switch prove
    // that the English translator was taken out again.
    QVERIFY(installUiTranslator(QStringLiteral("en")));
    QCOMPARE(QCoreApplication::translate("Main", "새 문서"), QStringLiteral("New document"));
    QVERIFY(!installUiTranslator(QStringLiteral("de")));
    QCOMPARE(currentUiLanguage(), QStringLiteral("ko"));
    QCOMPARE(QCoreApplication::translate("Main", "새 문서"), QStringLiteral("새 문서"));
}

void TestBxFontsLanguage::startupLanguage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<QString>("code");
    // Reduces a locale name to its language, "en_US" to "en", so the expected value follows the
    // machine the test runs on.
    const QString system = QLocale::system().name().left(2);
    // The stored index 0 means Korean and 1 English. Each row stores the opposite of what it
    // expects wherever an argument should win, so the result can't come from the setting by
    // accident.
    QTest::newRow("command line first") << QStringList{ "--lang", "en" } << QVariant(0) << "en";
    QTest::newRow("selftest ignores the setting") << QStringList{ "--selftest" } << QVariant(1) << "ko";
    QTest::newRow("selftest with lang") << QStringList{ "--selftest", "--lang", "en" } << QVariant(0) << "en";
    QTest::newRow("stored english") << QStringList{} << QVariant(1) << "en";
    QTest::newRow("stored korean") << QStringList{} << QVariant(0) << "ko";
    QTest::newRow("stored other number") << QStringList{} << QVariant(7) << "ko";
    // With no value after it, "--lang" is passed over and the stored index decides.
    QTest::newRow("lang without value") << QStringList{ "--lang" } << QVariant(1) << "en";
    QTest::newRow("system locale") << QStringList{} << QVariant() << system;
    // -1 is what "never chosen" is stored as: it follows the system too.
    QTest::newRow("stored never chosen") << QStringList{} << QVariant(-1) << system;
    // Settings kept in a text file can come back as strings, so "-1" has to count the same as the
    // number.
    QTest::newRow("stored never chosen as text") << QStringList{} << QVariant(QStringLiteral("-1")) << system;
}

void TestBxFontsLanguage::startupLanguage()
{
    QFETCH(QStringList, args);
    QFETCH(QVariant, stored);
    QFETCH(QString, code);
    {
        // The inner scope ends this object before the choice is made, so its changes are written
        // out by then. Clearing first removes the value left by the previous row.
        QSettings settings;
        settings.clear();
        if (stored.isValid())
            settings.setValue(QStringLiteral("General/languageIndex"), stored);
    }
    // The list has the shape of the application's own arguments, with the program name in front.
    args.prepend(QStringLiteral("pennix"));
    QCOMPARE(chooseStartupLanguage(args), code);
}

namespace {

struct QtTexts
{
    QString ok;
    QString cancel;
    QString printTitle;
    QString printButton;
};

// What Qt's own widgets show now: a standard button box and the print dialog.
QtTexts shownQtTexts()
{
    // The widgets are built anew on each call, so they pick up the translator installed at that
    // moment. They are never shown, and the texts are copied out before they are destroyed.
    QtTexts texts;
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    texts.ok = box.button(QDialogButtonBox::Ok)->text();
    texts.cancel = box.button(QDialogButtonBox::Cancel)->text();
    QPrinter printer;
    QPrintDialog dialog(&printer);
    texts.printTitle = dialog.windowTitle();
    // The print dialog's own confirm button.
    for (const QDialogButtonBox *buttons : dialog.findChildren<QDialogButtonBox *>()) {
        // A button box without an OK button returns null and is skipped. If no box has one,
        // printButton stays empty and a comparison with it fails.
        if (const QPushButton *confirm = buttons->button(QDialogButtonBox::Ok))
            texts.printButton = confirm->text();
    }
    return texts;
}

} // namespace

void TestBxFontsLanguage::qtTextsFollowTheInterfaceLanguage_data()
{
    QTest::addColumn<QStringList>("codes"); // switched through in order
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("printTitle");
    QTest::addColumn<QString>("printButton");
    // Expected texts: Qt's own Korean catalogue (qtbase_ko), as shipped.
    QTest::newRow("korean") << QStringList{ "ko" } << "확인" << "취소" << "인쇄" << "인쇄(&P)";
    QTest::newRow("english") << QStringList{ "en" } << "OK" << "Cancel" << "Print" << "&Print";
    // The rows with two codes check that nothing of the first language is left after the second
    // switch.
    QTest::newRow("korean after english") << QStringList{ "en", "ko" } << "확인" << "취소" << "인쇄" << "인쇄(&P)";
    QTest::newRow("english after korean") << QStringList{ "ko", "en" } << "OK" << "Cancel" << "Print" << "&Print";
}

void TestBxFontsLanguage::qtTextsFollowTheInterfaceLanguage()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    QFETCH(QString, printTitle);
    QFETCH(QString, printButton);
    // Checked first so that a missing catalogue is reported as such and not as a puzzling text
    // mismatch.
    QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ko.qm")),
             "Qt's translations are not installed (scripts/install-deps.sh installs them)");
    for (const QString &code : codes)
        QVERIFY(installUiTranslator(code));
    // The catalogue is asked directly before the widgets are, which tells a missing translation
    // apart from a widget that doesn't use it.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), ok);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    const QtTexts shown = shownQtTexts();
    QCOMPARE(shown.ok, ok);
    QCOMPARE(shown.cancel, cancel);
    QCOMPARE(shown.printTitle, printTitle);
    QCOMPARE(shown.printButton, printButton);
}

// Registered again under ko_KR.UTF-8 and en_US.UTF-8 (tests/app/app.cmake):
// the language start-up chooses for a user who never chose one brings Qt's
// texts in the same language; English chosen on any system gives English.
void TestBxFontsLanguage::qtTextsFollowTheSystemAtStart()
{
    {
        QSettings settings;
        // Removes the language stored by earlier tests, so the system locale decides.
        settings.clear();
    }
    const QString system = QLocale::system().name();
    const bool installed = installUiTranslator(chooseStartupLanguage({ QStringLiteral("pennix") }));
    // For a system language other than Korean or English, such as "fr_FR", no translator is
    // expected and neither branch below checks any texts.
    QCOMPARE(installed, system.startsWith(QLatin1String("ko")) || system.startsWith(QLatin1String("en")));
    const QtTexts shown = shownQtTexts();
    if (system.startsWith(QLatin1String("ko"))) {
        QCOMPARE(currentUiLanguage(), QStringLiteral("ko"));
        QCOMPARE(shown.ok, QStringLiteral("확인"));
        QCOMPARE(shown.cancel, QStringLiteral("취소"));
        QCOMPARE(shown.printTitle, QStringLiteral("인쇄"));
    } else if (system.startsWith(QLatin1String("en"))) {
        QCOMPARE(currentUiLanguage(), QStringLiteral("en"));
        QCOMPARE(shown.ok, QStringLiteral("OK"));
        QCOMPARE(shown.printTitle, QStringLiteral("Print"));
    }
    // English chosen in the settings, on any system.
    {
        QSettings settings;
        settings.setValue(QStringLiteral("General/languageIndex"), 1);
    }
    // Runs in the same process after the first choice, so on a Korean system this is also a switch
    // from Korean to English.
    QVERIFY(installUiTranslator(chooseStartupLanguage({ QStringLiteral("pennix") })));
    const QtTexts english = shownQtTexts();
    QCOMPARE(english.ok, QStringLiteral("OK"));
    QCOMPARE(english.cancel, QStringLiteral("Cancel"));
    QCOMPARE(english.printTitle, QStringLiteral("Print"));
}

// Creates the application object before the tests run, which the fonts and widgets used here
// require.
QTEST_MAIN(TestBxFontsLanguage)
#include "tst_bxfontslanguage.moc"
