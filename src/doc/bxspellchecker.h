#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace brixo::Doc {

class BxSpellCheckerPrivate;

// The spelling service of one open document: one Hunspell dictionary, or
// for Korean a list of known morphemes (a Korean word is correct when it can
// be cut completely into known morphemes). Words added for the session live
// as long as the loaded dictionary.
class BxSpellChecker
{
public:
    BxSpellChecker();
    ~BxSpellChecker();
    BxSpellChecker(const BxSpellChecker &) = delete;
    BxSpellChecker &operator=(const BxSpellChecker &) = delete;

    // The folders searched for dictionaries, in order.
    static QStringList dictionarySearchPaths();

    // Loads a Hunspell dictionary pair; the files are not tested first.
    bool init(const QString &affPath, const QString &dicPath);
    // Loads the dictionary of a language code such as "en_US" or "ko" from
    // the first search folder that has it; for Korean the morpheme list
    // stands in when no folder has a Hunspell pair. Codes that do not look
    // like a language code load nothing.
    bool autoLoad(const QString &code);
    // Reads a morpheme list (UTF-8, one morpheme a line, "#" comments).
    bool loadMorphemes(const QString &path);

    // The misspelled words of a text, each once, in order of appearance.
    QStringList checkText(const QString &text) const;
    bool checkWord(const QString &word) const;
    bool isMorphemeSequence(const QString &word) const;
    QStringList suggest(const QString &word) const;
    void addToSessionDictionary(const QString &word);

    bool isReady() const;
    QString language() const;

private:
    std::unique_ptr<BxSpellCheckerPrivate> d;
};

} // namespace brixo::Doc
