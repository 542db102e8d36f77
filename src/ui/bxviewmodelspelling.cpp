// Spell checking: the dictionary, whole-document and live checks, suggestions.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxspellchecker.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

bool isHangul(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x1100 && u <= 0x11FF)
        || (u >= 0x3130 && u <= 0x318F);
}

bool containsHangul(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isHangul);
}

template <typename Visit>
void forEachBodyText(const BxDocument &document, Visit visit)
{
    for (int s = 0; s < document.sectionCount(); ++s) {
        for (const auto &block : document.section(s)->blocks) {
            if (block->type() == BxBlockType::Paragraph
                && !visit(static_cast<const BxParagraph *>(block.get())->plainText()))
                return;
        }
    }
}

BxSpellChecker &checkerOf(BxEditorViewModelPrivate *d)
{
    if (!d->spellChecker)
        d->spellChecker = std::make_shared<BxSpellChecker>();
    return *d->spellChecker;
}

// Loads the first candidate dictionary when none fits the script of the
// text; a failed load keeps the dictionary loaded before. True when a
// dictionary is ready afterwards.
bool chooseDictionary(BxEditorViewModelPrivate *d, bool hangul, const QStringList &candidates)
{
    const bool korean = d->spellChecker && d->spellChecker->language().startsWith(QLatin1String("ko"));
    if (!d->spellChecker || !d->spellChecker->isReady() || hangul != korean) {
        for (const QString &code : candidates) {
            if (checkerOf(d).autoLoad(code))
                break;
        }
    }
    return d->spellChecker && d->spellChecker->isReady();
}

bool checkerReady(const BxEditorViewModelPrivate *d)
{
    return d->spellChecker && d->spellChecker->isReady();
}

// True when the ready dictionary is the one a word of that script needs.
bool dictionaryFits(const BxEditorViewModelPrivate *d, bool hangul)
{
    return checkerReady(d) && d->spellChecker->language().startsWith(QLatin1String("ko")) == hangul;
}

QStringList liveCandidates(bool hangul)
{
    return hangul ? QStringList{QStringLiteral("ko")}
                  : QStringList{QStringLiteral("en_US"), QStringLiteral("en")};
}

using LoadedChecker = std::shared_ptr<BxSpellChecker>;

// Loads the first of the candidate dictionaries on a pool thread; the
// future holds the checker, or null when none could be loaded. The checker
// is touched by the GUI thread only once the future has finished.
QFuture<LoadedChecker> loadInBackground(const QStringList &candidates)
{
    auto promise = std::make_shared<QPromise<LoadedChecker>>();
    QFuture<LoadedChecker> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, candidates] {
        auto checker = std::make_shared<BxSpellChecker>();
        bool loaded = false;
        for (const QString &code : candidates) {
            if ((loaded = checker->autoLoad(code)))
                break;
        }
        promise->addResult(loaded ? checker : LoadedChecker());
        promise->finish();
    });
    return future;
}

} // namespace

bool BxEditorViewModel::initSpellChecker(const QString &affPath, const QString &dicPath)
{
    return checkerOf(d.get()).init(affPath, dicPath);
}

bool BxEditorViewModel::autoLoadSpellChecker(const QString &languageCode)
{
    return checkerOf(d.get()).autoLoad(languageCode);
}

bool BxEditorViewModel::isSpellCheckerReady() { return checkerReady(d.get()); }

QString BxEditorViewModel::spellCheckerLanguage()
{
    return d->spellChecker ? d->spellChecker->language() : QString();
}

static QString documentText(const BxDocument &document)
{
    QString text;
    forEachBodyText(document, [&text](const QString &paragraph) {
        text += paragraph + QLatin1Char('\n');
        return true;
    });
    return text;
}

QStringList BxEditorViewModel::runSpellCheck()
{
    if (!checkerReady(d.get()) || !d->document)
        return {};
    return d->spellChecker->checkText(documentText(*d->document));
}

int BxEditorViewModel::checkSpelling()
{
    Q_EMIT aboutToSave();
    bool hangul = false;
    if (d->document) {
        forEachBodyText(*d->document, [&hangul](const QString &paragraph) {
            hangul = containsHangul(paragraph);
            return !hangul;
        });
    }
    const QStringList candidates = hangul
        ? QStringList{QStringLiteral("ko"), QStringLiteral("en_US"), QStringLiteral("en")}
        : QStringList{QStringLiteral("en_US"), QStringLiteral("en"), QStringLiteral("ko")};
    if (!chooseDictionary(d.get(), hangul, candidates))
        return -1;
    const QStringList found =
        d->document ? d->spellChecker->checkText(documentText(*d->document)) : QStringList();
    setMisspelledWords(found);
    return int(found.size());
}

QStringList BxEditorViewModel::spellSuggest(const QString &word)
{
    return checkerReady(d.get()) ? d->spellChecker->suggest(word) : QStringList();
}

void BxEditorViewModel::addToSessionDictionary(const QString &word)
{
    if (checkerReady(d.get()))
        d->spellChecker->addToSessionDictionary(word);
}

void BxEditorViewModel::spellCheckWordLive(const QString &typed)
{
    QString word = typed;
    while (!word.isEmpty() && !word.front().isLetter())
        word.remove(0, 1);
    while (!word.isEmpty() && !word.back().isLetter())
        word.chop(1);
    if (word.size() < 2)
        return;
    const bool hangul = containsHangul(word);
    if (dictionaryFits(d.get(), hangul)) {
        QStringList words = d->misspelledWords;
        const bool correct = d->spellChecker->checkWord(word);
        const bool listed = words.contains(word, Qt::CaseInsensitive);
        if (correct && listed)
            words.removeAll(word);
        else if (!correct && !listed)
            words.append(word);
        setMisspelledWords(words);
        return;
    }
    // Loading a dictionary takes long enough to stall typing (the Korean one
    // about a second), so the live check loads it in the background and
    // checks the words typed meanwhile once it is there.
    if (d->liveDictionaryLoad) {
        d->liveDictionaryLoad->waitingWords.append(word);
        return;
    }
    d->liveDictionaryLoad = BxEditorViewModelPrivate::LiveDictionaryLoad{hangul, {word}};
    auto *watcher = new QFutureWatcher<LoadedChecker>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const LoadedChecker loaded = watcher->future().resultCount() ? watcher->result() : nullptr;
        const BxEditorViewModelPrivate::LiveDictionaryLoad load = *d->liveDictionaryLoad;
        d->liveDictionaryLoad.reset();
        // A dictionary the user's own spell check loaded meanwhile stays,
        // with the words added to it for the session.
        if (loaded && !dictionaryFits(d.get(), load.hangul))
            d->spellChecker = loaded;
        for (const QString &waiting : load.waitingWords) {
            if (containsHangul(waiting) != load.hangul || dictionaryFits(d.get(), load.hangul))
                spellCheckWordLive(waiting);
        }
    });
    watcher->setFuture(loadInBackground(liveCandidates(hangul)));
}

void BxEditorViewModel::setMisspelledWords(const QStringList &words)
{
    if (d->misspelledWords == words)
        return;
    d->misspelledWords = words;
    Q_EMIT misspelledWordsChanged();
}

} // namespace brixo::Ui
