/*
 * Checks BxSpellChecker against small word lists written to a temporary folder and against the
 * Hunspell dictionaries installed on the system. initTestCase() writes the fixtures first, and the
 * tests then reach them by pointing BX_DICT_DIR at a folder for one scope and calling autoLoad().
 * Most tests go on to compare checkWord(), checkText() and suggest() with expected answers. The
 * fixture for the code xx_TEST exercises the Hunspell path and ko_TEST the morpheme list. Each
 * test builds its own checker, so loaded dictionaries and added words do not pass between tests;
 * the temporary folder is shared.
 */
#include "doc/bxspellchecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brixo::Doc;

namespace {

// Expected as the last search folder, and the place where the two real-dictionary tests look for
// their files.
const QString systemDictionaries = QStringLiteral("/usr/share/hunspell");

// QVERIFY2 returns from this helper alone: a failed open marks the running test as failed, but the
// caller carries on. Opening with WriteOnly empties an existing file, and the QFile destructor
// closes it, so the text is on disk once the helper returns.
void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(text.toUtf8());
}

// A tiny Hunspell pair, named with a code no system has.
void writeHunspellFixture(const QString &folder, const QString &code)
{
    // TRY lists the letters Hunspell may insert or swap in when it looks for suggestions. It has
    // to contain "l" for "helo" to lead to "hello".
    writeText(folder + QLatin1Char('/') + code + QStringLiteral(".aff"),
              QStringLiteral("SET UTF-8\nTRY esianrtolcdugmfphbyvkw\n"));
    // The first line of a .dic file gives the number of entries, so it changes together with the
    // words below it.
    writeText(folder + QLatin1Char('/') + code + QStringLiteral(".dic"),
              QStringLiteral("5\nhello\nworld\ncolour\nspelling\nquick\n"));
}

// Each odd line backs an assertion. The blanks around "하" must be trimmed for 공부 + 하 + 다 to match,
// "#자" must count as a comment so that "공부하자" stays wrong, and the line of 300 syllables must be
// passed over.
void writeMorphemeFixture(const QString &folder)
{
    writeText(folder + QStringLiteral("/ko_morphemes.txt"),
              QStringLiteral("# 형태소 목록\n\n공부\n 하 \n다\n안녕\n하세요\n#자\n")
                      + QString(300, QChar(0xAC00)) + QLatin1Char('\n'));
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnvironment
{
public:
    // The old state is read in the initializer list, before the body overwrites it. The name is
    // kept as a bare pointer, so it must outlive the object; the callers pass string literals.
    ScopedEnvironment(const char *name, const QString &value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnvironment()
    {
        // A variable that was set but empty and one that was unset both give an empty m_previous,
        // so the flag decides between restoring and removing.
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

// Has to be constructed before autoLoad() or dictionarySearchPaths() is called, and to stay in
// scope until the search is done.
class DictionaryDirectory : public ScopedEnvironment
{
public:
    explicit DictionaryDirectory(const QString &folder)
        : ScopedEnvironment("BX_DICT_DIR", folder)
    {
    }
};

} // namespace

// Qt Test runs initTestCase() once before the other slots and skips them if it fails. A slot
// ending in _data fills the table of rows for the slot of the same name, which then runs once per
// row.
class TestBxSpellChecker : public QObject
{
    Q_OBJECT

private:
    // Removes the folder and everything in it when the test object is destroyed, so the paths
    // below stay valid for the whole run.
    QTemporaryDir m_tmp;
    QString m_fixtures; // Hunspell pair "xx_TEST" and the morpheme list
    QString m_empty;    // no dictionary at all

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_fixtures = m_tmp.filePath(QStringLiteral("dicts"));
        m_empty = m_tmp.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(m_fixtures));
        QVERIFY(QDir().mkpath(m_empty));
        writeHunspellFixture(m_fixtures, QStringLiteral("xx_TEST"));
        writeMorphemeFixture(m_fixtures);
    }

    // The lists are compared as text and in order. The "/../" parts must therefore come back
    // unresolved, and moving a folder in the search breaks the test even if the same folders are
    // visited.
    void searchPathOrder()
    {
        const QString appDir = QCoreApplication::applicationDirPath();
        const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const QStringList ownFolders{
            appDir + QStringLiteral("/dictionaries"),
            appDir + QStringLiteral("/../share/hunspell"),
            appDir + QStringLiteral("/../resources/dictionaries"),
            appDir + QStringLiteral("/../../resources/dictionaries"),
            dataDir + QStringLiteral("/dictionaries"),
        };
        {
            DictionaryDirectory env(m_fixtures);
            QCOMPARE(BxSpellChecker::dictionarySearchPaths(),
                     QStringList{ m_fixtures } + ownFolders + QStringList{ systemDictionaries });
        }
        {
            // An empty variable must add no entry, not an empty path. The braces matter: with
            // QString() in their place the line would declare a function and set nothing.
            DictionaryDirectory env(QString{});
            QCOMPARE(BxSpellChecker::dictionarySearchPaths(),
                     ownFolders + QStringList{ systemDictionaries });
        }
    }

    // Without a dictionary a checker accepts any word instead of reporting everything as wrong.
    // Adding a session word does not make it ready either.
    void nothingLoaded()
    {
        BxSpellChecker checker;
        QVERIFY(!checker.isReady());
        QVERIFY(checker.language().isEmpty());
        QVERIFY(checker.checkWord(QStringLiteral("wrold")));
        QVERIFY(checker.checkText(QStringLiteral("wrold 공부하자")).isEmpty());
        QVERIFY(checker.suggest(QStringLiteral("wrold")).isEmpty());
        checker.addToSessionDictionary(QStringLiteral("wrold"));
        QVERIFY(!checker.isReady());
    }

    // The rows show how text is cut into words. "wasn't" splits at the apostrophe into "wasn",
    // which is reported, and "t", which is too short to check. "abc가" counts as Korean as a whole
    // and is skipped here. "Wrold" and "wrold" differ in case, so both are listed, in order of
    // first appearance and without the repeat.
    void hunspellText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("wrong");
        QTest::newRow("one wrong") << "hello wrold" << QStringList{ "wrold" };
        QTest::newRow("korean skipped") << "안녕하세요 wrold" << QStringList{ "wrold" };
        QTest::newRow("one letter words") << "a b c I" << QStringList();
        QTest::newRow("contraction") << "wasn't" << QStringList{ "wasn" };
        QTest::newRow("latin with hangul is cjk") << "abc가 hello" << QStringList();
        QTest::newRow("each spelling once")
                << "Wrold wrold, Wrold" << QStringList{ "Wrold", "wrold" };
        QTest::newRow("digits and marks separate") << "hello2world-colour_quick" << QStringList();
        QTest::newRow("empty") << "" << QStringList();
    }

    // The code is matched to the file name as written, while language() reports it in lower case.
    void hunspellText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, wrong);
        DictionaryDirectory env(m_fixtures);
        BxSpellChecker checker;
        QVERIFY(checker.autoLoad(QStringLiteral("xx_TEST")));
        QVERIFY(checker.isReady());
        QCOMPARE(checker.language(), QStringLiteral("xx_test"));
        QCOMPARE(checker.checkText(text), wrong);
    }

    // An empty word counts as correct. The added word has to hold for checkText() as well as
    // checkWord(), while "wrold" is still reported beside it.
    void hunspellWordsSuggestionsAndAddedWords()
    {
        DictionaryDirectory env(m_fixtures);
        BxSpellChecker checker;
        QVERIFY(checker.autoLoad(QStringLiteral("xx_TEST")));
        QVERIFY(checker.checkWord(QStringLiteral("hello")));
        QVERIFY(!checker.checkWord(QStringLiteral("helo")));
        QVERIFY(checker.checkWord(QString()));
        QVERIFY(checker.suggest(QStringLiteral("helo")).contains(QStringLiteral("hello")));

        QVERIFY(!checker.checkWord(QStringLiteral("brixo")));
        checker.addToSessionDictionary(QStringLiteral("brixo"));
        QVERIFY(checker.checkWord(QStringLiteral("brixo")));
        QVERIFY(checker.checkText(QStringLiteral("brixo wrold")) == QStringList{ "wrold" });

        // A new load forgets the words added for the session.
        const QString aff = m_fixtures + QStringLiteral("/xx_TEST.aff");
        const QString dic = m_fixtures + QStringLiteral("/xx_TEST.dic");
        // init() takes the two file paths directly, without a folder search, and replaces the
        // dictionary of a checker already in use.
        QVERIFY(checker.init(aff, dic));
        QVERIFY(!checker.checkWord(QStringLiteral("brixo")));
        QCOMPARE(checker.language(), QStringLiteral("xx_test"));
    }

    // A Korean word is right when it can be cut completely into listed morphemes. "공부하다" is 공부 + 하
    // + 다; "공부하자" leaves 자, which stands only on a comment line. The 300-syllable word equals a
    // line of the fixture, so it would match itself if that line had been loaded.
    void morphemeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("wrong");
        QTest::newRow("verb endings") << "공부하다 공부하자" << QStringList{ "공부하자" };
        QTest::newRow("english skipped")
                << "안녕하세요 wrold 공부하자" << QStringList{ "공부하자" };
        QTest::newRow("comment lines are not morphemes") << "공부자" << QStringList{ "공부자" };
        QTest::newRow("overlong lines are not morphemes")
                << QString(300, QChar(0xAC00)) << QStringList{ QString(300, QChar(0xAC00)) };
    }

    void morphemeText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, wrong);
        DictionaryDirectory env(m_fixtures);
        BxSpellChecker checker;
        // No folder holds a Hunspell pair for this Korean code, so the
        // morpheme list stands in.
        QVERIFY(checker.autoLoad(QStringLiteral("ko_TEST")));
        // The region is gone here: the morpheme list serves Korean as a whole, so ko_TEST reads
        // back as "ko".
        QCOMPARE(checker.language(), QStringLiteral("ko"));
        QCOMPARE(checker.checkText(text), wrong);
    }

    // Morphemes may follow each other in any order, so "하다공부" passes, and an empty string counts
    // as a complete sequence. The morpheme list offers no suggestions.
    void morphemeWords()
    {
        DictionaryDirectory env(m_fixtures);
        BxSpellChecker checker;
        QVERIFY(checker.autoLoad(QStringLiteral("ko_TEST")));
        QVERIFY(checker.checkWord(QStringLiteral("공부하다")));
        QVERIFY(!checker.checkWord(QStringLiteral("공부하자")));
        QVERIFY(checker.isMorphemeSequence(QString()));
        QVERIFY(checker.isMorphemeSequence(QStringLiteral("하다공부")));
        QVERIFY(checker.suggest(QStringLiteral("공부하자")).isEmpty());

        // Contains the listed 다, but the syllables around it match nothing, so the word fails
        // until it is added.
        const QString tenSyllables = QStringLiteral("가나다라마바사아자차");
        QVERIFY(!checker.checkWord(tenSyllables));
        checker.addToSessionDictionary(tenSyllables);
        QVERIFY(checker.checkWord(tenSyllables));
        // An added word also serves as a piece of a longer one. The longest usable morpheme in the
        // fixture has three syllables, so a split that tried only pieces of that length would miss
        // these ten.
        QVERIFY(checker.checkWord(QStringLiteral("공부") + tenSyllables + QStringLiteral("하다")));
    }

    // A file that can't be found and a file with only comments and blank lines both count as a
    // failed load.
    void loadMorphemesDirectly()
    {
        BxSpellChecker checker;
        QVERIFY(!checker.loadMorphemes(m_tmp.filePath(QStringLiteral("missing.txt"))));
        const QString onlyComments = m_tmp.filePath(QStringLiteral("comments.txt"));
        writeText(onlyComments, QStringLiteral("# 없음\n\n   \n"));
        QVERIFY(!checker.loadMorphemes(onlyComments));
        QVERIFY(checker.loadMorphemes(m_fixtures + QStringLiteral("/ko_morphemes.txt")));
        QVERIFY(checker.isMorphemeSequence(QStringLiteral("공부하다")));
        // Reading a list does not by itself make a dictionary ready.
        QVERIFY(!checker.isReady());
    }

    // The first folder holds neither a Hunspell pair nor a list, so the search must go on past it
    // instead of stopping there.
    void morphemesFromLaterFolder()
    {
        // The application's data folder comes after BX_DICT_DIR in the
        // search; pointing the user data home at a temporary folder keeps the
        // fixture out of the build tree and the user's own folders.
        ScopedEnvironment dataHome("XDG_DATA_HOME", m_tmp.filePath(QStringLiteral("data")));
        // Asked for after the variable is set, since the location is worked out at the time of the
        // call.
        const QString later =
                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                + QStringLiteral("/dictionaries");
        // Guards the writes below: if the override had no effect, the test stops here and does not
        // create files in the user's own data folder.
        QVERIFY(later.startsWith(m_tmp.path()));
        QVERIFY(QDir().mkpath(later));
        writeMorphemeFixture(later);
        DictionaryDirectory env(m_empty);
        QCOMPARE(BxSpellChecker::dictionarySearchPaths().first(), m_empty);
        QVERIFY(BxSpellChecker::dictionarySearchPaths().contains(later));
        BxSpellChecker checker;
        QVERIFY(checker.autoLoad(QStringLiteral("ko_TEST")));
        QCOMPARE(checker.language(), QStringLiteral("ko"));
        QVERIFY(checker.checkWord(QStringLiteral("공부하다")));
    }

    // A failed load changes nothing, whichever state the checker is in: an empty one stays unready
    // and a loaded one keeps its language and words.
    void failedLoadKeepsDictionary()
    {
        DictionaryDirectory env(m_fixtures);
        BxSpellChecker checker;
        QVERIFY(!checker.autoLoad(QString()));
        QVERIFY(!checker.autoLoad(QStringLiteral("zz_NONE")));
        QVERIFY(!checker.isReady());
        QVERIFY(checker.autoLoad(QStringLiteral("xx_TEST")));
        QVERIFY(!checker.autoLoad(QStringLiteral("zz_NONE")));
        QVERIFY(checker.isReady());
        QCOMPARE(checker.language(), QStringLiteral("xx_test"));
        QCOMPARE(checker.checkText(QStringLiteral("wrold")), QStringList{ "wrold" });
    }

    // The rows are codes that autoLoad() must refuse because of their form. The line feed row
    // matters if the form is tested with a regular expression, as "$" also matches just before a
    // final line feed.
    void unsafeLanguageCodeLoadsNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("parent folder") << "../evil";
        QTest::newRow("through a subfolder") << "sub/../xx_TEST";
        QTest::newRow("korean through a subfolder") << "ko/../xx_TEST";
        QTest::newRow("backslash") << "sub\\xx_TEST";
        QTest::newRow("absolute") << m_tmp.filePath(QStringLiteral("unsafe/evil"));
        QTest::newRow("trailing line feed") << "xx_TEST\n";
        QTest::newRow("trailing space") << "xx_TEST ";
        QTest::newRow("one letter") << "x";
        QTest::newRow("long language") << "english";
        QTest::newRow("long region") << "xx_ABCDEFGHI";
        QTest::newRow("two regions") << "xx_TEST_TEST";
    }

    // The extra folders and the "evil" pair make several codes lead to real files: from "dicts",
    // "../evil" and "sub/../xx_TEST" both resolve to existing pairs. The refusal of those codes
    // therefore comes from the code itself, not from a file that isn't there.
    void unsafeLanguageCodeLoadsNothing()
    {
        QFETCH(QString, code);
        const QString root = m_tmp.filePath(QStringLiteral("unsafe"));
        const QString folder = root + QStringLiteral("/dicts");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/ko")));
        writeHunspellFixture(folder, QStringLiteral("xx_TEST"));
        writeHunspellFixture(root, QStringLiteral("evil"));
        DictionaryDirectory env(folder);
        BxSpellChecker checker;
        QVERIFY(!checker.autoLoad(code));
        QVERIFY(!checker.isReady());

        // The well-formed code still loads from the same folder.
        QVERIFY(checker.autoLoad(QStringLiteral("xx_TEST")));
    }

    // A missing system dictionary fails the test instead of skipping it. In "it's" the lone "s" is
    // too short to check, and the Korean word is passed over, which leaves one wrong word.
    void realEnglishDictionary()
    {
        QVERIFY2(QFileInfo::exists(systemDictionaries + QStringLiteral("/en_US.dic")),
                 "the English Hunspell dictionary is missing: scripts/install-deps.sh installs it");
        DictionaryDirectory env(m_empty);
        BxSpellChecker checker;
        QVERIFY(checker.autoLoad(QStringLiteral("en_US")));
        QCOMPARE(checker.language(), QStringLiteral("en_us"));
        QCOMPARE(checker.checkText(QStringLiteral("The quick brown fox jumpd over the lazy dog. "
                                                  "안녕하세요, it's fine.")),
                 QStringList{ "jumpd" });
        QVERIFY(checker.suggest(QStringLiteral("helo")).contains(QStringLiteral("hello")));
        QVERIFY(!checker.checkWord(QStringLiteral("Pennix")));
        checker.addToSessionDictionary(QStringLiteral("Pennix"));
        QVERIFY(checker.checkWord(QStringLiteral("Pennix")));
    }

    // With Korean loaded the Latin words are the ones passed over, so "wrold" is not reported
    // here.
    void realKoreanDictionary()
    {
        QVERIFY2(QFileInfo::exists(systemDictionaries + QStringLiteral("/ko.dic")),
                 "the Korean Hunspell dictionary is missing: scripts/install-deps.sh installs it");
        DictionaryDirectory env(m_empty);
        BxSpellChecker checker;
        QVERIFY(checker.autoLoad(QStringLiteral("ko")));
        QCOMPARE(checker.language(), QStringLiteral("ko"));
        QCOMPARE(checker.checkText(QStringLiteral("학교에 갔습니다. 학꾜 hello wrold")),
                 QStringList{ "학꾜" });
        // A Hunspell dictionary, not the morpheme list: it has suggestions.
        QVERIFY(checker.suggest(QStringLiteral("학꾜")).contains(QStringLiteral("학교")));
    }
};

// Creates a QCoreApplication without a GUI, which applicationDirPath() needs in order to give a
// folder.
QTEST_GUILESS_MAIN(TestBxSpellChecker)
#include "tst_bxspellchecker.moc"
