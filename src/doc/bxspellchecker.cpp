/*
 * Judges the spelling of words with one of two engines, chosen when a dictionary is loaded: a
 * Hunspell instance, or a cut of the word into listed morphemes. autoLoad looks for a language's
 * files along the search folders and ends in init or loadMorphemes. checkText then splits a text
 * into words and asks checkWord, which hands them to the active engine. Until a load has set the
 * ready flag, words pass as correct and suggestions are empty.
 */
#include "doc/bxspellchecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <hunspell.hxx>

#include <string>
#include <vector>

namespace brixo::Doc {

// ready and morphemeMode together pick the engine: not ready accepts words unchecked, morphemeMode
// uses the set, otherwise Hunspell answers. A Hunspell object from an earlier load may still be
// here in morpheme mode, so morphemeMode has to be tested first.
class BxSpellCheckerPrivate
{
public:
    std::unique_ptr<Hunspell> hunspell;
    bool ready = false;
    // The lower-cased base name of the .dic file, so en_US.dic gives "en_us", or plain "ko" in
    // morpheme mode. checkText compares its beginning with lower-case codes.
    QString language;
    bool morphemeMode = false;
    QSet<QString> morphemes;
    // Counted in UTF-16 units and at least as long as the longest entry of the set; a smaller
    // value would hide long entries from isMorphemeSequence.
    int maxMorphemeLength = 1;
};

namespace {

const QString morphemeFileName = QStringLiteral("ko_morphemes.txt");

// A line this long is no morpheme; skipping it keeps the split of a word
// bounded by short pieces.
constexpr int maxMorphemeLineLength = 256;

// The code becomes part of a file name, so only the shape of a language
// code is accepted: "ko", "en_US", "de-DE", "ca_valencia".
bool isLanguageCode(const QString &code)
{
    // Anchored, so the whole code has to fit; otherwise "../ko" would match on its last letters
    // and lead the path out of the search folder.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
            QStringLiteral("[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})?")));
    return pattern.match(code).hasMatch();
}

bool isCjkUnit(char16_t u)
{
    return (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x1100 && u <= 0x11FF)
           || (u >= 0x3130 && u <= 0x318F) || (u >= 0x3400 && u <= 0x4DBF)
           || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3040 && u <= 0x30FF);
}

bool isCjkWord(const QString &word)
{
    for (QChar c : word) {
        if (isCjkUnit(c.unicode()))
            return true;
    }
    return false;
}

std::string toHunspell(const QString &word)
{
    return word.toUtf8().toStdString();
}

} // namespace

BxSpellChecker::BxSpellChecker()
    : d(std::make_unique<BxSpellCheckerPrivate>())
{
}

BxSpellChecker::~BxSpellChecker() = default;

QStringList BxSpellChecker::dictionarySearchPaths()
{
    QStringList paths;
    // Comes first because autoLoad takes the first folder that has the files, so this variable
    // overrides the folders below.
    const QString fromEnvironment = QString::fromLocal8Bit(qgetenv("BX_DICT_DIR"));
    if (!fromEnvironment.isEmpty())
        paths.append(fromEnvironment);
    // applicationDirPath needs an application object; without one these folders are left out.
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        if (!appDir.isEmpty()) {
            paths.append(appDir + QStringLiteral("/dictionaries"));
            paths.append(appDir + QStringLiteral("/../share/hunspell"));
            paths.append(appDir + QStringLiteral("/../resources/dictionaries"));
            paths.append(appDir + QStringLiteral("/../../resources/dictionaries"));
        }
    }
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!dataDir.isEmpty())
        paths.append(dataDir + QStringLiteral("/dictionaries"));
#if !defined(Q_OS_WIN)
    // Dictionaries installed with the system's own packages.
    paths.append(QStringLiteral("/usr/share/hunspell"));
#endif
    return paths;
}

bool BxSpellChecker::init(const QString &affPath, const QString &dicPath)
{
    d->language = QFileInfo(dicPath).completeBaseName().toLower();
    d->morphemeMode = false;
    d->hunspell = std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(),
                                             QFile::encodeName(dicPath).constData());
    d->ready = d->hunspell != nullptr;
    return d->ready;
}

bool BxSpellChecker::autoLoad(const QString &code)
{
    if (code.isEmpty() || !isLanguageCode(code))
        return false;
    const QStringList folders = dictionarySearchPaths();
    for (const QString &folder : folders) {
        const QDir dir(folder);
        const QString aff = dir.filePath(code + QStringLiteral(".aff"));
        const QString dic = dir.filePath(code + QStringLiteral(".dic"));
        if (QFileInfo::exists(aff) && QFileInfo::exists(dic))
            return init(aff, dic);
    }
    if (!code.startsWith(QLatin1String("ko")))
        return false;
    for (const QString &folder : folders) {
        const QString list = QDir(folder).filePath(morphemeFileName);
        if (QFileInfo::exists(list) && loadMorphemes(list)) {
            // loadMorphemes fills the set but switches nothing on; mode, language and readiness
            // are set here, once it has succeeded.
            d->morphemeMode = true;
            d->language = QStringLiteral("ko");
            d->ready = true;
            return true;
        }
    }
    return false;
}

bool BxSpellChecker::loadMorphemes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    d->morphemes = QSet<QString>();
    d->morphemes.reserve(700000);
    d->maxMorphemeLength = 1;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))
            || line.size() > maxMorphemeLineLength)
            continue;
        d->morphemes.insert(line);
        d->maxMorphemeLength = std::max(d->maxMorphemeLength, int(line.size()));
    }
    return !d->morphemes.isEmpty();
}

QStringList BxSpellChecker::checkText(const QString &text) const
{
    QStringList wrong;
    if (!d->ready || text.isEmpty())
        return wrong;
    const bool cjkDictionary = d->language.startsWith(QLatin1String("ko"))
                               || d->language.startsWith(QLatin1String("ja"))
                               || d->language.startsWith(QLatin1String("zh"));
    static const QRegularExpression wordPattern(QStringLiteral("[\\p{L}]+"));
    QRegularExpressionMatchIterator it = wordPattern.globalMatch(text);
    while (it.hasNext()) {
        const QString word = it.next().captured(0);
        // Single letters are skipped, and so are words of the other script: an English dictionary
        // is not asked about Hangul, nor a Korean one about Latin words. In "don't" the pattern
        // finds "don" and "t", and just "don" is checked.
        if (word.size() < 2 || isCjkWord(word) != cjkDictionary)
            continue;
        if (!checkWord(word) && !wrong.contains(word))
            wrong.append(word);
    }
    return wrong;
}

bool BxSpellChecker::checkWord(const QString &word) const
{
    if (!d->ready || word.isEmpty())
        return true;
    if (d->morphemeMode)
        return isMorphemeSequence(word);
    return !d->hunspell || d->hunspell->spell(toHunspell(word));
}

bool BxSpellChecker::isMorphemeSequence(const QString &word) const
{
    const int n = int(word.size());
    if (n == 0)
        return true;
    // reachable[i] says that the first i units can be cut into known morphemes; the empty
    // beginning always can. With "ab" and "c" known and a longest length of 2, "abc" reaches 2
    // through "ab", then 3 through "c", and is accepted.
    std::vector<bool> reachable(size_t(n) + 1, false);
    reachable[0] = true;
    for (int i = 1; i <= n; ++i) {
        // No entry is longer than maxMorphemeLength, so earlier starts cannot match; this bounds
        // the lookups to word length times that maximum.
        for (int j = std::max(0, i - d->maxMorphemeLength); j < i; ++j) {
            if (reachable[size_t(j)] && d->morphemes.contains(word.mid(j, i - j))) {
                reachable[size_t(i)] = true;
                break;
            }
        }
    }
    return reachable[size_t(n)];
}

QStringList BxSpellChecker::suggest(const QString &word) const
{
    QStringList result;
    if (!d->ready || d->morphemeMode || !d->hunspell)
        return result;
    const std::vector<std::string> suggestions = d->hunspell->suggest(toHunspell(word));
    for (const std::string &s : suggestions)
        result.append(QString::fromUtf8(s.data(), qsizetype(s.size())));
    return result;
}

void BxSpellChecker::addToSessionDictionary(const QString &word)
{
    if (word.isEmpty())
        return;
    if (d->morphemeMode) {
        d->morphemes.insert(word);
        // Without this a long added word would stay unfound: with a maximum of 5, a word of 9
        // units would never be looked up whole.
        d->maxMorphemeLength = std::max(d->maxMorphemeLength, int(word.size()));
    } else if (d->ready && d->hunspell) {
        d->hunspell->add(toHunspell(word));
    }
}

bool BxSpellChecker::isReady() const
{
    return d->ready;
}

QString BxSpellChecker::language() const
{
    return d->ready ? d->language : QString();
}

} // namespace brixo::Doc
