#pragma once

// Body paragraphs of an RTF file kept as the file wrote them. Word writes
// each paragraph with words the model does not hold (\rtlch, \ltrch, \fcs,
// \insrsid, \charrsid, \langfe...); a paragraph the user did not change is
// written back in those words, one the user changed from the model.
//
// The reader keeps the text of each body paragraph that stands on its own:
// it opens with \pard at the document's level, in the plain character
// format or with \plain, closes there after its \par, and made nothing but
// that one paragraph (and the pictures of its line: alone in it, in blocks
// of their own before it, or set among its words, beside it with its
// anchor). Each is kept under a fingerprint of the paragraph it was read
// as, with those pictures; a save writes the text back for a paragraph
// whose fingerprint is still the one kept.

#include "formats/rtf/bxrtflistlabels.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace brixo::Doc {
class BxBlock;
class BxDocument;
class BxParagraph;
}

namespace brixo::Rtf {

// Where one kept paragraph's words stand in its text: before the first
// character and after the last (-1 where the reader could not tell), and
// how many characters it was read with. Where the reader saw each
// character come, also the words themselves and the pieces of the text
// they came from, in order: (from, to, characters) for each piece, a piece
// being a run of plain characters, one \'hh of a one-byte code page, or
// one other word or escape (\uN with its replacement, \tab, \{...).
struct BxRtfParagraphWords
{
    qsizetype characters = 0;
    qsizetype from = -1;
    qsizetype to = -1;
    QString words;
    QList<qsizetype> pieces;
};

// One paragraph as the file wrote it. A paragraph that does not open with
// \pard\plain goes on in the format the one before it left at the
// document's level: `after` is that paragraph's place among the kept ones,
// and `state` the words that set the format (from the plain one) where the
// two are no longer neighbours.
struct BxRtfKeptParagraph
{
    QString text;
    QString state;
    int after = -1;
    // The paragraphs the text holds: more than one where each next began
    // inside the group the one before it ended in; and their words.
    QList<BxRtfParagraphWords> words;
    // Where its paragraphs, then the paragraph after it, stood in their
    // lists as read; none where the text holds no list label.
    QList<BxRtfListPlace> listPlaces;
};

// What a save writes for the paragraphs from one place on: the kept text,
// its place among the kept ones and how many paragraphs it stands for.
struct BxRtfKeptText
{
    QString text;
    int place = -1;
    int paragraphs = 0;
};

class BxRtfKeptParagraphs
{
public:
    // The paragraphs kept in `document` by the RTF reader; none otherwise.
    explicit BxRtfKeptParagraphs(const brixo::Doc::BxDocument &document);

    // The text to write for the paragraphs `blocks` begin with (the
    // pictures alone in the first one's line, that paragraph, the pictures
    // among its words and the paragraphs after it) while they are as read.
    // Paragraphs kept as one text, where each next began inside the group
    // the one before ended in, are given together. A kept text one of whose
    // paragraphs the user only typed into, at its start or its end in the
    // format of the words there, keeps the file's words with the typed ones
    // added there; one whose words the user changed within one run (typed,
    // deleted or replaced) keeps the file's text but for those words, unless
    // the document still holds that text's paragraph as read (the one
    // offered was set in before it). None when the first paragraph is not
    // kept as read.
    BxRtfKeptText takeFrom(const QList<const brixo::Doc::BxBlock *> &blocks, int previous);
    // The most paragraphs one kept text stands for.
    int mostParagraphs() const { return m_mostParagraphs; }

    // Whether the kept paragraph at `place` goes on from the one at
    // `previous`, written just before it.
    bool continues(int place, int previous) const;

    bool isEmpty() const { return m_paragraphs.isEmpty(); }
    // Whether the label of the first paragraph of the kept text at `place`
    // stood at the end of the kept text before it, as Word writes them.
    bool labelStoodBefore(int place) const;
    // Notes the labels of the kept texts, in the file's order, as read.
    void noteLabelsAsRead(BxRtfListLabels &labels) const;
    // Where the paragraphs of the kept text at `place`, then the paragraph
    // after it, stood in their lists as read.
    QList<BxRtfListPlace> listPlacesAsRead(int place) const
    {
        return place >= 0 && place < m_paragraphs.size() ? m_paragraphs.at(place).listPlaces
                                                          : QList<BxRtfListPlace>();
    }

    // Writes the runs of a paragraph read without words that the user typed
    // into, each in a group of its own.
    void setRunsWriter(std::function<QString(const brixo::Doc::BxParagraph &)> runsText)
    {
        m_runsText = std::move(runsText);
    }

    // The name the paragraphs are kept under in a document.
    static QString partName();
    static QByteArray fingerprint(const brixo::Doc::BxParagraph &paragraph);
    static QByteArray fingerprint(const QList<const brixo::Doc::BxBlock *> &blocks);
    // The record of paragraphs by fingerprint, as the reader keeps it.
    static QByteArray toRecord(const QList<std::pair<QByteArray, BxRtfKeptParagraph>> &paragraphs);
    // The words of an RTF text that stand at its own level and set a format
    // (no text, breaks or groups): what it leaves behind at that level.
    static QString levelWords(QStringView text);

private:
    QString withTypedWords(int place, const QList<const brixo::Doc::BxBlock *> &blocks) const;
    QString withChangedWords(int place, const QList<const brixo::Doc::BxBlock *> &blocks) const;
    QString opening(int place, int previous) const;

    QList<BxRtfKeptParagraph> m_paragraphs;
    QList<QByteArray> m_prints;
    QHash<QByteArray, QList<int>> m_places;
    QList<int> m_counts; // how many paragraphs the kept texts stand for, most first
    QHash<QByteArray, int> m_standing;   // the document's paragraphs kept as read, by fingerprint
    QHash<QByteArray, int> m_keptCounts; // the kept texts, by fingerprint
    int m_mostParagraphs = 1;
    int m_lastTaken = -1;
    std::function<QString(const brixo::Doc::BxParagraph &)> m_runsText;
};

} // namespace brixo::Rtf
