#pragma once

// Drawing objects set as characters (an equation, a shape with
// treatAsChar="1"): in the text document each is one object character among
// its paragraph's words, so that the caret stands before and after it and
// typed text goes where the caret is. The character carries the shape's
// whole record; the way back ties the shape to its paragraph again, between
// the words it now stands between.

#include <QHash>
#include <QList>
#include <QPoint>
#include <QSet>
#include <QSizeF>
#include <QTextFormat>

#include <memory>

class QPainter;
class QRectF;
class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace brixo::Doc {

class BxBlock;
class BxImage;
class BxParagraph;
class BxSection;
class BxShape;

// The object type of such a character.
constexpr int ShapeCharacterObject = QTextFormat::UserObject + 62;
// Block format: the paragraph stands for a paragraph of the file that held
// such shapes and nothing else; it comes back as the shapes alone while no
// text is typed into it.
constexpr int ShapeCharactersAlone = 0x100039;
// Block format: the paragraph is a caption of a shape set as a character,
// (the anchor of the shape's paragraph, the shape's number among that
// paragraph's shape characters); the way back puts it right after that shape.
constexpr int ShapeCaptionOf = 0x10003b;

// Whether the shape stands as a character in its paragraph's text.
bool standsAsCharacter(const BxShape &shape);
bool isShapeCharacter(const QTextFormat &format);

// The shapes of a section, its table cells' included, set as characters of
// a paragraph next to them, each with its place in the paragraph's text, in
// order; and the shapes that stood alone in a paragraph of the file.
struct BxShapeCharacters
{
    struct Placed
    {
        int offset = 0;
        const BxShape *shape = nullptr;
    };
    QHash<const BxParagraph *, QList<Placed>> inParagraph;
    QSet<const BxBlock *> alone;
    QSet<const BxBlock *> taken; // all of them: not built as blocks of their own
    // The caption paragraphs of such shapes that stood between the shape
    // and its paragraph, with the value of their ShapeCaptionOf.
    QHash<const BxBlock *, QPoint> captions;
};
BxShapeCharacters shapeCharactersOf(const BxSection &section);

// The pictures a file set in the line of a top-level paragraph that has words
// (a Word inline picture, an RTF picture, an OpenDocument frame as a
// character): each stands as its character among the words, at its place in
// the paragraph's text, as the file's own program shows it; the way back
// ties it to the paragraph again, between the words it now stands between.
// Pictures in a text box or a group, or that start a page or columns, keep
// their own lines.
struct BxPicturesAmongWords
{
    struct Placed
    {
        int offset = 0;
        const BxImage *picture = nullptr;
    };
    QHash<const BxParagraph *, QList<Placed>> inParagraph;
    QSet<const BxBlock *> taken;
};
BxPicturesAmongWords picturesAmongWordsOf(const BxSection &section);

// The character format of the shape's character: `text` (the format of the
// words around it) with the shape's record and size.
QTextCharFormat shapeCharacterFormat(const BxShape &shape, const QTextCharFormat &text);
// The character's format once its shape takes the given size in points:
// the record, the drawing and the room on the line follow; a plain format
// when the character carries no shape.
QTextCharFormat resizedShapeCharacterFormat(const QTextCharFormat &format, double width, double height);
// A character that only keeps `room` (width, height above the baseline) on
// its line among words in the `text` format, and draws nothing: the place of
// an object drawn elsewhere.
QTextCharFormat roomCharacterFormat(const QTextCharFormat &text, const QSizeF &room);
// The shape a character carries; null when it carries none.
std::unique_ptr<BxShape> shapeFromCharacter(const QTextFormat &format);
// The room the character takes on its line (width, height above the
// baseline), and its drawing in that room.
QSizeF shapeCharacterSize(const QTextFormat &format);
void paintShapeCharacter(QPainter *painter, const QRectF &rect, const QTextFormat &format);
// A character format without the shape's keys: the format text typed next
// to the shape takes.
void clearShapeCharacterKeys(QTextFormat &format);
// Removes the cursor's selection and, with each shape set as a character in
// it, that shape's caption paragraphs; the captions of the shapes after it in
// its paragraph stay with their own shapes. One step of undo.
void removeSelectionWithShapeCaptions(QTextCursor &cursor);
// The caption paragraphs of the shapes set as characters in [start, end),
// each once, in the order of the text.
QList<QTextBlock> shapeCaptionBlocks(QTextDocument *document, int start, int end);
// The position of the shape character whose caption the paragraph is; -1
// when it is no caption of a shape set as a character.
int shapeOfCaption(const QTextBlock &caption);

// A caption paragraph of a shape set as a character, taken out of the text:
// its paragraph format (without the tie to its shape) and its pieces of
// text with their formats.
struct BxShapeCaption
{
    QTextBlockFormat format;
    QList<QPair<QString, QTextCharFormat>> pieces;
};
// The captions of the shape character at the position.
QList<BxShapeCaption> shapeCaptionsAt(QTextDocument *document, int position);
// Gives the shape character at the position the captions, as its paragraph's
// next captions after those of the shapes before it; the captions of the
// shapes after it stay with their own. Ties the paragraph to its captions
// by a new anchor where it has none. Returns the span of the captions put
// in, empty when none.
QPair<int, int> insertShapeCaptions(QTextDocument *document, int position, const QList<BxShapeCaption> &captions);

} // namespace brixo::Doc
