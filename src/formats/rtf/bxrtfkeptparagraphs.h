#pragma once

// Body paragraphs of an RTF file kept as the file wrote them. Word writes
// each paragraph with words the model does not hold (\rtlch, \ltrch, \fcs,
// \insrsid, \charrsid, \langfe...); a paragraph the user did not change is
// written back in those words, one the user changed from the model.
//
// The reader keeps the text of each body paragraph that stands on its own:
// it opens with \pard at the document's level, in the plain character
// format or with \plain, closes there after its \par, and made nothing but
// that one paragraph (and the pictures alone in its line, which stand in
// blocks of their own before it). Each is kept under a fingerprint of the
// paragraph it was read as, with those pictures; a save writes the text back
// for a paragraph whose fingerprint is still the one kept.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace brixo::Doc {
class BxBlock;
class BxDocument;
class BxParagraph;
}

namespace brixo::Rtf {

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
};

class BxRtfKeptParagraphs
{
public:
    // The paragraphs kept in `document` by the RTF reader; none otherwise.
    explicit BxRtfKeptParagraphs(const brixo::Doc::BxDocument &document);

    // The text to write for `paragraph` while it is as it was read, and its
    // place among the kept ones; an empty text otherwise. `previous` is the
    // place of the kept paragraph written just before, -1 for none. Each
    // kept paragraph is given once, in the order the file had paragraphs of
    // the same fingerprint.
    std::pair<QString, int> take(const brixo::Doc::BxParagraph &paragraph, int previous);
    // The same for a paragraph without words whose line holds pictures,
    // `blocks` being the pictures and then the paragraph.
    std::pair<QString, int> take(const QList<const brixo::Doc::BxBlock *> &blocks, int previous);

    // Whether the kept paragraph at `place` goes on from the one at
    // `previous`, written just before it.
    bool continues(int place, int previous) const;

    bool isEmpty() const { return m_paragraphs.isEmpty(); }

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
    QList<BxRtfKeptParagraph> m_paragraphs;
    QHash<QByteArray, QList<int>> m_places;
};

} // namespace brixo::Rtf
