// Spell checking: the dictionary, whole-document and live checks, suggestions.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::spellCheckWordLive(const QString &) {}

bool BxEditorViewModel::initSpellChecker(const QString &, const QString &) { return false; }

bool BxEditorViewModel::autoLoadSpellChecker(const QString &) { return false; }

bool BxEditorViewModel::isSpellCheckerReady() { return false; }

QString BxEditorViewModel::spellCheckerLanguage() { return {}; }

QStringList BxEditorViewModel::runSpellCheck() { return {}; }

int BxEditorViewModel::checkSpelling() { return 0; }

QStringList BxEditorViewModel::spellSuggest(const QString &) { return {}; }

void BxEditorViewModel::addToSessionDictionary(const QString &) {}

void BxEditorViewModel::setMisspelledWords(const QStringList &words)
{
    if (d->misspelledWords == words)
        return;
    d->misspelledWords = words;
    Q_EMIT misspelledWordsChanged();
}

} // namespace brixo::Ui
