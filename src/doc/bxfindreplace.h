#pragma once

#include "doc/bxfindmatch.h"

#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <memory>

namespace brixo::Doc {

class BxCommandStack;
class BxDocument;
class BxFindReplacePrivate;

// Searches the body paragraphs of a document and replaces matches.
class BxFindReplace : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool caseSensitive READ caseSensitive WRITE setCaseSensitive NOTIFY optionsChanged)
    Q_PROPERTY(bool wholeWord READ wholeWord WRITE setWholeWord NOTIFY optionsChanged)
    Q_PROPERTY(bool useRegex READ useRegex WRITE setUseRegex NOTIFY optionsChanged)
    Q_PROPERTY(bool searchInSelection READ searchInSelection WRITE setSearchInSelection
                   NOTIFY optionsChanged)
    Q_PROPERTY(bool wrapAround READ wrapAround WRITE setWrapAround NOTIFY optionsChanged)
    Q_PROPERTY(int currentMatchIndex READ currentMatchIndex NOTIFY currentMatchChanged)
    Q_PROPERTY(int totalMatches READ totalMatches NOTIFY matchesUpdated)

public:
    explicit BxFindReplace(QObject *parent = nullptr);
    ~BxFindReplace() override;

    // The expression a search with these options looks for; invalid for an
    // invalid regular expression.
    static QRegularExpression searchPattern(const QString &text, bool caseSensitive,
                                            bool useRegex, bool wholeWord);

    void setDocument(BxDocument *document);
    BxDocument *document() const;
    // When set, replacements go through this stack as undoable steps; the
    // owner clears it together with the document.
    void setCommandStack(BxCommandStack *stack);
    BxCommandStack *commandStack() const;

    QList<BxFindMatch> findAll(const QString &text);
    const QList<BxFindMatch> &matches() const;

    Q_INVOKABLE int findNext(const QString &text);
    Q_INVOKABLE int findPrevious(const QString &text);
    Q_INVOKABLE int replaceNext(const QString &find, const QString &replace);
    Q_INVOKABLE int replaceAll(const QString &find, const QString &replace);
    Q_INVOKABLE int matchCount(const QString &text);
    Q_INVOKABLE void reset();

    bool caseSensitive() const;
    void setCaseSensitive(bool on);
    bool wholeWord() const;
    void setWholeWord(bool on);
    bool useRegex() const;
    void setUseRegex(bool on);
    bool searchInSelection() const;
    void setSearchInSelection(bool on);
    bool wrapAround() const;
    void setWrapAround(bool on);
    int currentMatchIndex() const;
    int totalMatches() const;

Q_SIGNALS:
    void matchFound(int page, int position);
    void replaceCompleted(int count);
    void optionsChanged();
    void currentMatchChanged();
    void matchesUpdated();

private:
    void scan(const QString &text);
    void rescanIfNeeded(const QString &text);
    // Moves the current match one step on (wrapping when allowed) and says so.
    int stepToMatch(const QString &text, bool forward);
    void setPatternOption(bool &field, bool on);
    bool replaceMatch(const BxFindMatch &match, const QString &replace);

    std::unique_ptr<BxFindReplacePrivate> d;
};

} // namespace brixo::Doc
