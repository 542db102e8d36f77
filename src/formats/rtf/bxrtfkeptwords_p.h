#pragma once

// Words written into a paragraph kept as the file wrote it.

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

namespace brixo::Doc {
class BxBlock;
struct BxRun;
}

namespace brixo::Rtf {

struct BxRtfKeptParagraph;

// Whether the \uc of the document's opening is in force at `at` in a kept
// text: neither it nor the words it goes on from set one of their own.
bool inDocumentsSkip(const BxRtfKeptParagraph &kept, qsizetype at);

// Typed words written into a kept text: escaped, Unicode with the document's
// replacements where its \uc is in force, else in a group of their own that
// states how many replacements follow.
QString typedWordsText(const QString &typed, bool documentsSkip);

// Whether `text` ends in a control word that the next character would
// still belong to, so that words written after it need a blank first.
bool endsInOpenControlWord(QStringView text);

// Where words typed in a run of their own, `typed`, right after the words
// of a bookmark that end with run `named` (with `atEnd`; right before those
// that begin with it otherwise) go in a kept text `text`, the named run's
// words coming from `wordsFrom` to `wordsTo` and the paragraph's from
// `from`: outside the bookmark, after its {\*\bkmkend} (before its
// {\*\bkmkstart}); where the named words stand in a group of their own
// between the bookmark's start and end, in a copy of that group's opening,
// `opening`. -1 where they do not stand so, or the typed run differs from
// the named one by more than the bookmark.
qsizetype besideBookmark(const brixo::Doc::BxRun &typed, const brixo::Doc::BxRun &named, bool atEnd, QStringView text,
                         qsizetype wordsFrom, qsizetype wordsTo, qsizetype from, QString *opening);

// The places of the paragraphs among `blocks`, the blocks of a kept text;
// none where a block is neither a paragraph nor a picture.
QList<qsizetype> paragraphPlaces(const QList<const brixo::Doc::BxBlock *> &blocks);

// `blocks` with each picture set among the words of a paragraph the user
// changed back where it stood among them as read: `wasPlace` gives the
// place in the words as read, `was`, of a place in the words now, `now`
// (-1 where it has none). The pictures changed are copies kept in `held`.
QList<const brixo::Doc::BxBlock *> withPicturesAsRead(const QList<const brixo::Doc::BxBlock *> &blocks,
                                                      const QString &was, const QString &now,
                                                      const std::function<qsizetype(qsizetype)> &wasPlace,
                                                      std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &held);

} // namespace brixo::Rtf
