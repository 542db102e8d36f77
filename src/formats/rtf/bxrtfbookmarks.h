#pragma once

// Bookmarks of an RTF story ({\*\bkmkstart name}…{\*\bkmkend name}).
//
// The model holds a bookmark on runs: a bookmark reaches from the first run
// of its story that carries its name to the last one, across paragraphs
// where those runs stand in different paragraphs. The words between carry
// the name of the innermost bookmark they stand in; where that does not tell
// where a bookmark begins or ends (bookmarks nested, overlapping, begun at
// one spot or ending at a paragraph's end), an empty run carrying its name
// marks the place. An empty run alone is a point.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace brixo::Doc {
class BxBlock;
class BxDocument;
class BxParagraph;
}

namespace brixo::Rtf {

// The paragraphs of a story in the order they are written: the blocks in
// their flow order, table cells row by row, nested tables where they stand.
QList<brixo::Doc::BxParagraph *> rtfStoryParagraphs(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                                                     const QList<int> &order = {});

// The reader's side. While a story is read, a bookmark's start and end are
// held as empty runs carrying `bookmarkBoundary(...)`; once the story is
// read, `resolveBookmarkBoundaries` pairs them and puts the names where the
// model holds them (a lone end is dropped, a lone start is a point).
QString bookmarkBoundary(bool start, const QString &name);
void resolveBookmarkBoundaries(const QList<brixo::Doc::BxParagraph *> &story);

// The writer's side. While one stands (in this thread), the runs written
// from the model write each bookmark of the document's body (or of one
// header or footer) once, from its first run to its last: {\*\bkmkstart}
// before the first, {\*\bkmkend} after the last. A paragraph written as the file wrote it is written so only where
// the bookmark words it holds are those the model asks there.
class BxRtfBookmarkScope
{
public:
    explicit BxRtfBookmarkScope(const brixo::Doc::BxDocument &document);
    explicit BxRtfBookmarkScope(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &story);
    ~BxRtfBookmarkScope();
    BxRtfBookmarkScope(const BxRtfBookmarkScope &) = delete;
    BxRtfBookmarkScope &operator=(const BxRtfBookmarkScope &) = delete;

    static BxRtfBookmarkScope *current();

    // The words to write before and after run `index` of `paragraph`.
    QString before(const brixo::Doc::BxParagraph &paragraph, int index);
    QString after(const brixo::Doc::BxParagraph &paragraph, int index);

    // Whether `text`, the paragraph as the file wrote it, starts and ends the
    // bookmarks the model starts and ends in `paragraph`; if so they are taken
    // as written.
    bool takeKept(const brixo::Doc::BxParagraph &paragraph, const QString &text);

    // Ends for the bookmarks begun and not ended (their last run was not
    // written), so that every start has its end.
    QString closeOpen();

private:
    void note(const QList<brixo::Doc::BxParagraph *> &story);

    struct Place
    {
        const brixo::Doc::BxParagraph *paragraph = nullptr;
        int run = -1;
    };
    QHash<QString, Place> m_last;
    QSet<QString> m_started;
    QSet<QString> m_open;      // started and not ended
    QList<QString> m_openOrder; // every name started, in the order begun
    QSet<QString> m_shared;     // names of more than one bookmark
    BxRtfBookmarkScope *m_previous = nullptr;
};

// The bookmark words of one paragraph written without a scope: from its
// first run carrying a name to its last.
QString paragraphBookmarkWord(const brixo::Doc::BxParagraph &paragraph, int index, bool start);

} // namespace brixo::Rtf
