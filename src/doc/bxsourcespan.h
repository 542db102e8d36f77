#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace brixo::Doc {

class BxBlock;
class BxDocument;
class BxParagraph;
class BxSection;

// Where a block was read from in its source part, so that a save can write
// a block the user did not change as the file held it. The record points
// into the part the document keeps (BxDocument::originalPart): no bytes are
// copied per block. `begin` is where the element's start tag ends and
// `length` runs from there to the end of its end tag, both in UTF-16 units
// of the part's text, as the stream reader counts them; `partCrc` is the CRC-32 of the
// part as its package stated it, so that a block pasted from another
// document or another part never takes bytes that are not its own.
//
// One element of the file may become several neighbouring blocks (a
// paragraph and the pictures it held): each of them carries the same span,
// with its place among them (`member` of `members`). The element is written
// from its bytes only while all of them stand together and unchanged.
//
// The fingerprint is a digest of the block's content as the reader left it
// together with what around it goes into its bytes (sourceContext); a block
// is unchanged while the digest of what it holds now is the same.
struct BxSourceSpan
{
    enum Flag : quint8 {
        // The element also holds what belongs to its section: the section's
        // page setup, its headers and footers.
        SectionBound = 0x1,
    };

    quint32 partCrc = 0;
    quint32 begin = 0;
    quint32 length = 0;
    quint16 member = 0;
    quint8 members = 0;
    quint8 flags = 0;
    quint64 fingerprint = 0;

    bool isNull() const { return members == 0; }
    // The same element of the same part.
    bool sameElement(const BxSourceSpan &other) const
    {
        return partCrc == other.partCrc && begin == other.begin && length == other.length && members == other.members;
    }

    // As text, one string; empty for a null span. The document's JSON form
    // leaves spans out; the bridge carries them in this form.
    QString toText() const;
    static BxSourceSpan fromText(const QString &text);

    friend bool operator==(const BxSourceSpan &a, const BxSourceSpan &b)
    {
        return a.sameElement(b) && a.member == b.member && a.flags == b.flags && a.fingerprint == b.fingerprint;
    }
    friend bool operator!=(const BxSourceSpan &a, const BxSourceSpan &b) { return !(a == b); }
};

using BxBlockList = std::vector<std::unique_ptr<BxBlock>>;

// The notes of a document: they stand as paragraphs at the end of its last
// section (the footnotes, then a rule and the endnotes), and "#fn-N" names
// the N-th footnote, "#en-N" the N-th endnote.
struct BxDocumentNotes
{
    // Each note's paragraphs: the first starts with its mark, raised.
    QList<QList<const BxParagraph *>> footnotes;
    QList<QList<const BxParagraph *>> endnotes;
    // The paragraphs of the note `reference` names; none for none.
    QList<const BxParagraph *> note(const QString &reference) const;
};
BxDocumentNotes documentNotes(const BxDocument &document);

// What of the document as a whole goes into every block's context: its
// comments and their ranges, and its notes, which a block that refers to
// them carries. A pass over many blocks takes it once, and with it the
// digests of the formats its blocks share, each taken once for the pass.
class BxDocumentSourceContext
{
public:
    BxDocumentSourceContext() = default;
    explicit BxDocumentSourceContext(const BxDocument &document);

    // Whether it was taken of `document`.
    bool isOf(const BxDocument &document) const { return m_document == &document; }
    // Which comments the document has and their ranges, encoded, without
    // where they stand.
    QByteArray comments() const { return m_comments; }
    // The same for the body block at `index` of `section` (one of the
    // document's): the comments anchored in it, by where in it they stand;
    // for a section not the document's, comments().
    QByteArray commentsAt(const BxDocument &document, const BxSection &section, size_t index) const;
    // The document's notes.
    const BxDocumentNotes &notes() const { return m_notes; }
    // What of the notes `block` refers to goes with it.
    QByteArray notesOf(const BxBlock &block) const;
    // The digest of a block's content with `context`, as sourceFingerprint
    // gives it.
    quint64 fingerprint(const BxBlock &block, const QByteArray &context) const;
    // The same for a table as if every cell held no blocks: what the table
    // itself holds, its cells' own fields among it.
    quint64 fingerprintWithoutCellBlocks(const BxBlock &block, const QByteArray &context) const;

private:
    quint64 fingerprint(const BxBlock &block, const QByteArray &context, bool cellBlocks) const;

    struct FormatDigests;

    const BxDocument *m_document = nullptr;
    QByteArray m_comments;
    QHash<quint64, QByteArray> m_anchors; // by section and body block
    BxDocumentNotes m_notes;
    mutable std::shared_ptr<FormatDigests> m_formats;
};

// What around the block at `index` of `blocks` (a list of `section`) is
// written into its source element: whether a page or column break stands
// before it and, for an element bound to its section, the section's page
// setup and header and footer lists; the comments anchored in a body block
// (which comments the document has, for a block of another list), as an
// element carries the marks of the comments it holds; and the notes the
// block refers to.
QByteArray sourceContext(const BxDocument &document, const BxSection &section, const BxBlockList &blocks,
                         size_t index);
// The same, with what the document as a whole puts into every block's
// context taken once by the caller; without the notes the block refers to
// when `withNotes` is false.
QByteArray sourceContext(const BxDocument &document, const BxSection &section, const BxBlockList &blocks,
                         size_t index, const BxDocumentSourceContext &documentContext, bool withNotes = true);
// What of the document as a whole goes into every block's context.
BxDocumentSourceContext documentSourceContext(const BxDocument &document);

// The digest of a block's content (its JSON form, its span aside) with
// `context`.
quint64 sourceFingerprint(const BxBlock &block, const QByteArray &context);

// Gives every block of `document` (its tables' cells' blocks too) that a
// reader gave a span without a fingerprint the fingerprint of what it holds
// now. A reader calls it once the document is complete.
void stampSourceSpans(BxDocument &document);

// The number of blocks, from `index` on, that are written together as the
// source element they were read from: the span's `members` when the block
// starts an element whose blocks all stand there, in their order, each as
// read; 0 otherwise.
int unchangedSourceRun(const BxDocument &document, const BxSection &section, const BxBlockList &blocks,
                       size_t index, quint32 partCrc);
// The same, with the document's context (documentSourceContext) taken once
// by a writer that asks for every block of a part.
int unchangedSourceRun(const BxDocument &document, const BxSection &section, const BxBlockList &blocks,
                       size_t index, quint32 partCrc, const BxDocumentSourceContext &documentContext);

// The text of a source part, for taking its elements' bytes.
class BxSourceText
{
public:
    BxSourceText() = default;
    // The part as the document keeps it; an empty text when the part is
    // missing or its CRC is not stated.
    BxSourceText(const BxDocument &document, const QString &partName, int format);
    // The same with the text its reader read where that is not the part's
    // bytes (names the reader reads in another spelling), under the CRC of
    // the part's own bytes; an empty text when `asRead` is empty.
    BxSourceText(const BxDocument &document, const QString &partName, int format, const QByteArray &asRead);

    quint32 crc() const { return m_crc; }
    bool isEmpty() const { return m_text.isEmpty(); }
    // The element's markup as the part holds it; empty when the span does
    // not lie in this part, or does not start and end an element. The white
    // space between the element and the markup before it goes to
    // `spaceBefore` when given.
    QString element(const BxSourceSpan &span, QString *spaceBefore = nullptr) const;

private:
    QString m_text;
    quint32 m_crc = 0;
};

// The elements a writer takes from the source as they stand. The writer
// writes the element's blocks as always between two comments (openMark and
// closeMark of the number `add` gave), so that everything it keeps count of
// stays as it would be; `apply` puts the element's markup in place of what
// stands between them, with the white space the source had before it in
// place of the writer's own.
class BxSourceSplices
{
public:
    static QString openMark(int index);
    static QString closeMark(int index);

    bool isEmpty() const { return m_elements.isEmpty(); }
    int count() const { return int(m_elements.size()); }
    void clear() { m_elements.clear(); }
    // The markup `add` was given for `index`.
    QString markupAt(int index) const;
    int add(const QString &spaceBefore, const QString &markup);
    // What stands between the marks of `index` stays as written.
    void drop(int index);
    // `written` with every marked stretch replaced and the marks gone.
    QByteArray apply(const QByteArray &written) const;

private:
    struct Element
    {
        bool writersSpace = true; // the source's white space is not known
        bool dropped = false;
        QByteArray spaceBefore;
        QByteArray markup;
    };
    QList<Element> m_elements;
};

} // namespace brixo::Doc
