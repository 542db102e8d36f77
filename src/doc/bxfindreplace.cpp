/*
 * Keeps a list of matches for the last searched text and steps through it or replaces from it. A
 * scan turns the text and the options into one regular expression and runs it over each
 * paragraph's plain text, so matches stand in document order. Stepping and single replacement
 * reuse the list while the text stays the same, whereas findAll and replaceAll scan afresh.
 * Replacements either go through the command stack or edit the paragraph directly, and the list is
 * then adjusted or cleared to agree with the changed text.
 */
#include "doc/bxfindreplace.h"

#include "doc/bxcommandstack.h"
#include "doc/bxdeletetextcommand.h"
#include "doc/bxdocument.h"
#include "doc/bxinserttextcommand.h"
#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace brixo::Doc {

namespace {

// Sets an option flag; true when its value changed.
bool changeOption(bool &field, bool on)
{
    if (field == on)
        return false;
    field = on;
    return true;
}

} // namespace

class BxFindReplacePrivate
{
public:
    // Not owned and not tracked: setDocument must be called with another document or null before
    // this one is destroyed.
    BxDocument *document = nullptr;
    bool caseSensitive = false;
    bool wholeWord = false;
    bool useRegex = false;
    bool searchInSelection = false;
    bool wrapAround = true;
    QList<BxFindMatch> matches;
    // Index into matches, or -1 when no match is current.
    int currentMatchIndex = -1;
    QString lastSearchText;
    // Becomes null by itself when the stack is destroyed; replacements then edit the paragraphs
    // directly.
    QPointer<BxCommandStack> stack;

    QRegularExpression pattern(const QString &text) const
    {
        return BxFindReplace::searchPattern(text, caseSensitive, useRegex, wholeWord);
    }
};

QRegularExpression BxFindReplace::searchPattern(const QString &text, bool caseSensitive,
                                                bool useRegex, bool wholeWord)
{
    // Plain text is escaped so that "a.b" finds only those three characters and not "axb".
    QString source = useRegex ? text : QRegularExpression::escape(text);
    // A regular expression is left as written, even with wholeWord on; its author can place \b
    // where it belongs.
    if (wholeWord && !useRegex)
        source = QStringLiteral("\\b") + source + QStringLiteral("\\b");
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (!caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(source, options);
}

BxFindReplace::BxFindReplace(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<BxFindReplacePrivate>())
{
}

BxFindReplace::~BxFindReplace() = default;

void BxFindReplace::setDocument(BxDocument *document)
{
    d->document = document;
    // The old matches hold section and block numbers of the previous document and would point at
    // unrelated text in the new one.
    reset();
}

BxDocument *BxFindReplace::document() const { return d->document; }
void BxFindReplace::setCommandStack(BxCommandStack *stack) { d->stack = stack; }
BxCommandStack *BxFindReplace::commandStack() const { return d->stack; }

// Rebuilds the list without emitting anything; the callers emit once their own state is settled.
// The text is remembered even when it is empty or no valid pattern, so rescanIfNeeded does not try
// it again.
void BxFindReplace::scan(const QString &text)
{
    d->matches.clear();
    d->currentMatchIndex = -1;
    d->lastSearchText = text;
    if (text.isEmpty() || !d->document)
        return;
    const QRegularExpression expression = d->pattern(text);
    if (!expression.isValid())
        return;
    TextEdit::forEachParagraph(*d->document, [&](int s, int b, const BxParagraph &paragraph) {
        QRegularExpressionMatchIterator it = expression.globalMatch(paragraph.plainText());
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            BxFindMatch found;
            // Offsets count from the start of the paragraph and the end is exclusive: "cat" in "a
            // cat" runs from 2 to 5.
            found.start = BxPosition{s, b, 0, int(match.capturedStart())};
            found.end = BxPosition{s, b, 0, int(match.capturedEnd())};
            found.text = match.captured();
            d->matches.append(found);
        }
    });
}

// Compares the text alone, so a list made before the document was edited elsewhere is kept;
// findAll renews it.
void BxFindReplace::rescanIfNeeded(const QString &text)
{
    if (text == d->lastSearchText)
        return;
    scan(text);
    emit matchesUpdated();
}

QList<BxFindMatch> BxFindReplace::findAll(const QString &text)
{
    scan(text);
    emit matchesUpdated();
    return d->matches;
}

const QList<BxFindMatch> &BxFindReplace::matches() const
{
    return d->matches;
}

int BxFindReplace::findNext(const QString &text)
{
    return stepToMatch(text, true);
}

int BxFindReplace::findPrevious(const QString &text)
{
    return stepToMatch(text, false);
}

int BxFindReplace::stepToMatch(const QString &text, bool forward)
{
    rescanIfNeeded(text);
    const int count = int(d->matches.size());
    const int first = forward ? 0 : count - 1;
    int index = -1;
    if (count > 0) {
        // With 3 matches and index 2, a step forward gives 3, which is out of range: it becomes 0
        // when wrapping and -1 otherwise. From -1 the next step starts again at the first match,
        // or at the last one when going backward.
        index = d->currentMatchIndex < 0 ? first : d->currentMatchIndex + (forward ? 1 : -1);
        if (index < 0 || index >= count)
            index = d->wrapAround ? first : -1;
    }
    d->currentMatchIndex = index;
    if (index >= 0) {
        const BxFindMatch &match = d->matches.at(index);
        emit matchFound(match.start.section, match.start.offset);
    }
    emit currentMatchChanged();
    return index;
}

bool BxFindReplace::replaceMatch(const BxFindMatch &match, const QString &replace)
{
    const int section = match.start.section;
    const int block = match.start.block;
    BxParagraph *paragraph = TextEdit::paragraphAt(d->document, section, block);
    if (!paragraph)
        return false;
    const QString text = paragraph->plainText();
    // Clamping keeps the range inside the paragraph and to >= from, should the text have become
    // shorter since the scan.
    const int from = std::clamp(match.start.offset, 0, int(text.size()));
    const int to = std::clamp(match.end.offset, from, int(text.size()));
    const int length = int(replace.size());
    // The replacement goes in before the first replaced character, into its
    // run, so it takes that run's format and attributes; the old text is
    // removed after it. Every other run stays as it was.
    const BxPosition insertAt = TextEdit::positionAt(*paragraph, section, block, from);
    if (d->stack) {
        // An empty replacement pushes no insertion, and an empty match, as a regular expression
        // can give, pushes no deletion.
        if (length > 0)
            d->stack->push(std::make_unique<BxInsertTextCommand>(insertAt, replace, d->document));
        if (to > from) {
            // Looked up after the insertion because the old text has moved by length: replacing 2
            // to 5 with "tiger" removes 7 to 10. The removed text itself comes from the copy made
            // before, where from and to still hold.
            const BxPosition removeAt =
                TextEdit::positionAt(*paragraph, section, block, from + length);
            BxPosition removeEnd = removeAt;
            removeEnd.offset += to - from;
            d->stack->push(std::make_unique<BxDeleteTextCommand>(
                removeAt, removeEnd, text.mid(from, to - from), d->document));
        }
    } else {
        TextEdit::insertText(*paragraph, insertAt, replace);
        const BxPosition removeAt = TextEdit::positionAt(*paragraph, section, block, from + length);
        TextEdit::removeText(*paragraph, from + length, to - from, removeAt.run, true);
    }
    return true;
}

int BxFindReplace::replaceNext(const QString &find, const QString &replace)
{
    rescanIfNeeded(find);
    if (d->matches.isEmpty() || !d->document)
        return -1;
    // Without a preceding findNext the first match is replaced.
    if (d->currentMatchIndex < 0)
        d->currentMatchIndex = 0;
    int index = d->currentMatchIndex;
    if (index >= d->matches.size())
        return -1;
    // Copied, because the list entry is removed below while its position and text are still needed
    // for the shift.
    const BxFindMatch replaced = d->matches.at(index);
    // The insertion and the deletion are grouped into one entry named "Replace".
    if (d->stack)
        d->stack->beginMacro(QStringLiteral("Replace"));
    const bool done = replaceMatch(replaced, replace);
    if (d->stack)
        d->stack->endMacro();
    if (done)
        d->document->setModified(true);
    // Dropped even when its paragraph was not found, so that a repeated call moves on to the next
    // match.
    d->matches.removeAt(index);
    if (done) {
        // "cat" replaced by "tiger" gives 2, so a later match at 10 to 13 in the same paragraph
        // moves to 12 to 15. Matches before index precede the edit and keep their offsets.
        const int shift = int(replace.size()) - int(replaced.text.size());
        for (int i = index; i < d->matches.size(); ++i) {
            BxFindMatch &later = d->matches[i];
            if (later.start.section == replaced.start.section
                && later.start.block == replaced.start.block) {
                later.start.offset += shift;
                later.end.offset += shift;
            }
        }
    }
    emit matchesUpdated();
    if (d->matches.isEmpty()) {
        d->currentMatchIndex = -1;
        emit currentMatchChanged();
        return -1;
    }
    // After the removal the same index already names the following match, so it changes only when
    // the last one was replaced.
    if (index >= d->matches.size())
        index = d->wrapAround ? 0 : -1;
    d->currentMatchIndex = index;
    emit currentMatchChanged();
    return index;
}

int BxFindReplace::replaceAll(const QString &find, const QString &replace)
{
    scan(find);
    int count = 0;
    if (!d->matches.isEmpty() && d->document) {
        if (d->stack)
            d->stack->beginMacro(QStringLiteral("Replace All"));
        // Goes from the last match to the first, so each edit leaves the offsets of the matches
        // still to come unchanged and no shift is needed.
        for (int i = int(d->matches.size()) - 1; i >= 0; --i) {
            if (replaceMatch(d->matches.at(i), replace))
                ++count;
        }
        if (d->stack)
            d->stack->endMacro();
        if (count > 0)
            d->document->setModified(true);
        d->matches.clear();
        d->currentMatchIndex = -1;
        emit matchesUpdated();
        emit currentMatchChanged();
    }
    emit replaceCompleted(count);
    return count;
}

int BxFindReplace::matchCount(const QString &text)
{
    rescanIfNeeded(text);
    return int(d->matches.size());
}

// Forgetting the text matters as much as clearing the list: otherwise searching for the same text
// again would reuse the empty list.
void BxFindReplace::reset()
{
    d->matches.clear();
    d->currentMatchIndex = -1;
    d->lastSearchText.clear();
    emit matchesUpdated();
    emit currentMatchChanged();
}

// For options that go into the pattern: field refers to a member of d, so the new value is in
// place before the rescan reads it.
void BxFindReplace::setPatternOption(bool &field, bool on)
{
    if (!changeOption(field, on))
        return;
    if (!d->lastSearchText.isEmpty()) {
        scan(d->lastSearchText);
        emit matchesUpdated();
    }
    emit optionsChanged();
}

bool BxFindReplace::caseSensitive() const { return d->caseSensitive; }
void BxFindReplace::setCaseSensitive(bool on) { setPatternOption(d->caseSensitive, on); }
bool BxFindReplace::wholeWord() const { return d->wholeWord; }
void BxFindReplace::setWholeWord(bool on) { setPatternOption(d->wholeWord, on); }
bool BxFindReplace::useRegex() const { return d->useRegex; }
void BxFindReplace::setUseRegex(bool on) { setPatternOption(d->useRegex, on); }
bool BxFindReplace::searchInSelection() const { return d->searchInSelection; }

void BxFindReplace::setSearchInSelection(bool on)
{
    if (changeOption(d->searchInSelection, on))
        emit optionsChanged();
}

bool BxFindReplace::wrapAround() const { return d->wrapAround; }

void BxFindReplace::setWrapAround(bool on)
{
    // Wrapping affects stepping only, so the matches stay valid and are not searched again.
    if (changeOption(d->wrapAround, on))
        emit optionsChanged();
}

int BxFindReplace::currentMatchIndex() const { return d->currentMatchIndex; }
int BxFindReplace::totalMatches() const { return int(d->matches.size()); }

} // namespace brixo::Doc
