#pragma once

#include "doc/bxblock.h"

#include <QJsonObject>
#include <QTextCharFormat>

namespace brixo::Doc {

// Private keys of the bridge, in numbers of the property range that carry no
// public key. They hold whole model records (without their content) so that
// attributes the text formats have no place for come back unchanged.
constexpr int TableModelJson = 0x100021;  // table format: the table without cell content
constexpr int BlockModelJson = 0x100022;  // block format: the block's common fields
constexpr int ImageModelJson = 0x100025;  // image format: the picture record without bytes
constexpr int ImageSourceBytes = 0x100026; // image format: the picture bytes as read
constexpr int CharFormatModelJson = 0x10002c; // char format: the run's whole character format
constexpr int ParaFormatModelJson = 0x10002d; // block format: the paragraph's whole format
// The field codes of the runs an object record holds (its anchor runs, a
// shape's text, a group's members), in their order: a run's JSON keeps the
// field code of a form field only.
constexpr int RecordFieldCodes = 0x10002e;

// A line feed inside a run's text (a line break some formats write in the
// text itself) cannot stand in a text block, where it would end the block:
// it is shown as U+2028 marked with this key, and comes back as the line feed
// it was. An unmarked U+2028 is a line separator of the model's own.
constexpr int RunLineFeed = 0x10002f; // char format: this piece's U+2028 were line feeds

// Two neighbouring runs of one format would be one fragment of the text
// document and come back as one run. The build gives every such run the
// other parity than the run before it; on the way back, neighbouring pieces
// of one format and one parity are one run, pieces of another parity are
// runs of their own.
constexpr int RunParity = 0x100030; // char format: 1 on every other run of one format

// A table cell read without any block: the text document gives every cell
// a paragraph, which comes back as nothing while it stays empty.
constexpr int CellReadEmpty = 0x100031; // table cell format

// Runs without text (field begins and ends, combo boxes, edit fields, ruby
// text, video) have no character to carry them. They travel as a JSON array
// of their run records on a neighbour: on the first character that follows
// them, on the last character of a paragraph they end, or on the block of a
// paragraph that has no text at all.
constexpr int EmptyRunsBefore = 0x100023; // char format: runs that stand before this character
constexpr int EmptyRunsAfter = 0x100024;  // char format: runs that follow the paragraph's last character
constexpr int EmptyRunsOnly = 0x100027;   // block format: the runs of a paragraph without text

// A run's kept markup (a bookmark of the file, say) rides on the run's
// first character with its place in the run's text. The characters on both
// sides of that place are marked, so that the place follows the words
// around it as they are typed, pasted or deleted before it.
constexpr int KeptMarkupBeforeThis = 0x100042; // char format: the run's kept markup stands before this character
constexpr int KeptMarkupAfterThis = 0x100043;  // char format: the run's kept markup stands after this character

// A picture the file set in the line among its paragraph's words: it stays
// in the line where the words around it wrap.
constexpr int PictureAmongWords = 0x100040; // image format
// A picture alone in the line of a paragraph its record ties it to: words
// typed beside it are saved in that paragraph, so they share its line.
constexpr int PictureKeptInItsParagraph = 0x100041; // image format

// Tables nested deeper than this inside cells are not built.
constexpr int MaxBuildNesting = 32;

// A run's text as the text document holds it, and back.
inline QString textOfLineFeedPiece(QString text, const QTextCharFormat &format)
{
    if (format.boolProperty(RunLineFeed))
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// A block's record with the place it was read from, which the document's
// JSON form leaves out: it goes with the block through the text document.
inline QJsonObject withSourceSpan(QJsonObject json, const BxBlock &block)
{
    if (!block.sourceSpan.isNull())
        json.insert(QStringLiteral("sourceSpan"), block.sourceSpan.toText());
    return json;
}

inline QJsonObject blockCommonJson(const BxBlock &block)
{
    QJsonObject json;
    block.writeCommonJson(json);
    return withSourceSpan(json, block);
}

} // namespace brixo::Doc
