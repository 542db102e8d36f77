#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace brixo::Doc {
class BxDocument;
struct BxSection;
}

namespace brixo::Misc {

// A run of a Markdown text's lines that the reader made blocks of: where the
// lines stand, how many blocks they made, and a fingerprint of those blocks
// as the writer writes them.
struct BxMarkdownPiece
{
    qsizetype firstLine = 0;
    qsizetype lineCount = 0;
    qsizetype blockCount = 0;
    QByteArray fingerprint;
};

// The Markdown text a document was read from, kept with the document as
// parts of its Markdown "package", so that what is shown and saved is the
// file's own text for every block the user left as it was. Only the
// Markdown reader, writer and source view use it.
class BxMarkdownSource
{
public:
    // The fingerprint of `count` body blocks of `section` from `first`.
    static QByteArray fingerprint(const brixo::Doc::BxSection &section, qsizetype first, qsizetype count);

    // Keeps `text`, whose lines are ended by line feeds, and the pieces the
    // reader made of it with `doc`.
    static void keep(brixo::Doc::BxDocument &doc, const QString &text, const QList<BxMarkdownPiece> &pieces);
    // Takes over what `from` keeps (nothing when it keeps nothing); the
    // lines that stay keep their ends.
    static void adopt(brixo::Doc::BxDocument &doc, const brixo::Doc::BxDocument &from);
    // Keeps no text: the document is written in the writer's form.
    static void forget(brixo::Doc::BxDocument &doc);

    // The document's Markdown with lines ended by line feeds: the kept
    // text's own lines for the blocks that are as they were read, the
    // writer's form for those that changed. Nothing when the document keeps
    // no text of its own or is more than the one section it was read as.
    static std::optional<QString> text(const brixo::Doc::BxDocument &doc);
};

inline constexpr char kMarkdownTextPart[] = "markdown-text";
inline constexpr char kMarkdownPiecesPart[] = "markdown-pieces";
// How the file was laid out (BxTextLayout): its line end and byte-order mark.
inline constexpr char kMarkdownLayoutPart[] = "markdown-layout";

} // namespace brixo::Misc
