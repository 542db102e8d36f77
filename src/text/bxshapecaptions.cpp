// The captions of shapes set as characters go with their shapes: a shape
// deleted from the text takes its caption paragraphs with it, and the
// captions of the shapes after it in its paragraph keep their own shapes.

#include "text/bxextendeddocument.h"
#include "text/bxinlineshapes_p.h"

#include <QList>
#include <QMap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

bool isCaptionOf(const QTextBlock &block, int anchor)
{
    const QTextBlockFormat format = block.blockFormat();
    return format.hasProperty(ShapeCaptionOf) && format.property(ShapeCaptionOf).toPoint().x() == anchor;
}

bool sameFrame(const QTextBlock &a, const QTextBlock &b)
{
    return a.isValid() && b.isValid() && QTextCursor(a).currentFrame() == QTextCursor(b).currentFrame();
}

// The caption paragraphs of the paragraph's shapes: those next to it, before
// and after, that name its anchor.
QList<QTextBlock> captionsAround(const QTextBlock &paragraph, int anchor)
{
    QList<QTextBlock> captions;
    for (QTextBlock b = paragraph.previous(); sameFrame(b, paragraph) && isCaptionOf(b, anchor); b = b.previous())
        captions.prepend(b);
    for (QTextBlock b = paragraph.next(); sameFrame(b, paragraph) && isCaptionOf(b, anchor); b = b.next())
        captions.append(b);
    return captions;
}

// The caption paragraphs after a paragraph that stands for one shape alone.
QList<QTextBlock> captionsAfterAlone(const QTextBlock &paragraph)
{
    QList<QTextBlock> captions;
    for (QTextBlock b = paragraph.next(); sameFrame(b, paragraph); b = b.next()) {
        const QTextBlockFormat format = b.blockFormat();
        if (!format.hasProperty(P::BxCaptionRaw) || format.hasProperty(ShapeCaptionOf))
            break;
        captions.append(b);
    }
    return captions;
}

// A cursor selecting the whole paragraph, with one of the paragraph breaks
// around it, so that its neighbours keep their formats.
QTextCursor wholeParagraph(const QTextBlock &block)
{
    QTextCursor c(block);
    if (sameFrame(block.next(), block)) {
        c.setPosition(block.position());
        c.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else {
        c.setPosition(block.position() - 1);
        c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    return c;
}

// The numbers, among the paragraph's shape characters, of those in
// [start, end).
QList<int> shapeNumbersIn(const QTextBlock &block, int start, int end)
{
    QList<int> numbers;
    int number = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!isShapeCharacter(fragment.charFormat()))
            continue;
        for (int i = 0; i < fragment.length(); ++i, ++number) {
            const int at = fragment.position() + i;
            if (at >= start && at < end)
                numbers.append(number);
        }
    }
    return numbers;
}

// Whether the paragraph stands for one shape of the file alone, its
// captions after it.
bool standsAlone(const QTextBlockFormat &format)
{
    return format.hasProperty(ShapeCharactersAlone) && !format.hasProperty(P::BxTextAnchor);
}

// The position of the paragraph's shape character of the given number; -1
// when it has fewer.
int shapeCharacterAt(const QTextBlock &block, int wanted)
{
    int number = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!isShapeCharacter(fragment.charFormat()))
            continue;
        if (wanted < number + fragment.length())
            return fragment.position() + (wanted - number);
        number += fragment.length();
    }
    return -1;
}

} // namespace

QList<QTextBlock> shapeCaptionBlocks(QTextDocument *document, int start, int end)
{
    QList<QTextBlock> found;
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        const QList<int> numbers = shapeNumbersIn(block, start, end);
        if (numbers.isEmpty())
            continue;
        const QTextBlockFormat format = block.blockFormat();
        if (standsAlone(format)) {
            found += captionsAfterAlone(block);
            continue;
        }
        const int anchor = format.intProperty(P::BxTextAnchor);
        if (anchor == 0)
            continue;
        for (const QTextBlock &caption : captionsAround(block, anchor)) {
            if (numbers.contains(caption.blockFormat().property(ShapeCaptionOf).toPoint().y()))
                found.append(caption);
        }
    }
    return found;
}

int shapeOfCaption(const QTextBlock &caption)
{
    const QTextBlockFormat format = caption.blockFormat();
    if (format.hasProperty(ShapeCaptionOf)) {
        const QPoint of = format.property(ShapeCaptionOf).toPoint();
        // The shapes' paragraph stands beyond its captions, on either side.
        for (const bool forward : {false, true}) {
            QTextBlock b = forward ? caption.next() : caption.previous();
            while (sameFrame(b, caption) && isCaptionOf(b, of.x()))
                b = forward ? b.next() : b.previous();
            if (sameFrame(b, caption) && b.blockFormat().intProperty(P::BxTextAnchor) == of.x())
                return shapeCharacterAt(b, of.y());
        }
        return -1;
    }
    if (!format.hasProperty(P::BxCaptionRaw))
        return -1;
    QTextBlock b = caption.previous();
    while (sameFrame(b, caption) && b.blockFormat().hasProperty(P::BxCaptionRaw)
           && !b.blockFormat().hasProperty(ShapeCaptionOf))
        b = b.previous();
    return sameFrame(b, caption) && standsAlone(b.blockFormat()) ? shapeCharacterAt(b, 0) : -1;
}

QList<BxShapeCaption> shapeCaptionsAt(QTextDocument *document, int position)
{
    QList<BxShapeCaption> captions;
    for (const QTextBlock &block : shapeCaptionBlocks(document, position, position + 1)) {
        BxShapeCaption caption;
        caption.format = block.blockFormat();
        caption.format.clearProperty(ShapeCaptionOf);
        for (auto it = block.begin(); !it.atEnd(); ++it)
            caption.pieces.append({it.fragment().text(), it.fragment().charFormat()});
        captions.append(caption);
    }
    return captions;
}

QPair<int, int> insertShapeCaptions(QTextDocument *document, int position, const QList<BxShapeCaption> &captions)
{
    const QTextBlock block = document->findBlock(position);
    int anchor = block.isValid() ? block.blockFormat().intProperty(P::BxTextAnchor) : 0;
    if (!block.isValid() || standsAlone(block.blockFormat()) || (captions.isEmpty() && anchor == 0))
        return {};
    QTextCursor c(document);
    c.beginEditBlock();
    if (anchor == 0) {
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
            anchor = qMax(anchor, b.blockFormat().intProperty(P::BxTextAnchor));
        ++anchor;
        QTextBlockFormat tie;
        tie.setProperty(P::BxTextAnchor, anchor);
        QTextCursor(block).mergeBlockFormat(tie);
    }
    const int number = int(shapeNumbersIn(block, block.position(), position).size());
    // The captions of the shapes after this one: one number further.
    for (const QTextBlock &caption : captionsAround(block, anchor)) {
        const QPoint of = caption.blockFormat().property(ShapeCaptionOf).toPoint();
        if (of.y() < number)
            continue;
        QTextBlockFormat mark;
        mark.setProperty(ShapeCaptionOf, QPoint(anchor, of.y() + 1));
        QTextCursor(caption).mergeBlockFormat(mark);
    }
    QTextBlock last = block;
    while (sameFrame(last.next(), block) && isCaptionOf(last.next(), anchor))
        last = last.next();
    c.setPosition(last.position() + last.length() - 1);
    const int first = c.position();
    for (const BxShapeCaption &caption : captions) {
        QTextBlockFormat format = caption.format;
        format.setProperty(ShapeCaptionOf, QPoint(anchor, number));
        c.insertBlock(format, caption.pieces.isEmpty() ? QTextCharFormat() : caption.pieces.constFirst().second);
        for (const auto &[text, charFormat] : caption.pieces)
            c.insertText(text, charFormat);
    }
    c.endEditBlock();
    return {first, c.position()};
}

void removeSelectionWithShapeCaptions(QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return;
    QTextDocument *doc = cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QList<QTextCursor> captionsGoing;
    for (const QTextBlock &caption : shapeCaptionBlocks(doc, start, end))
        captionsGoing.append(wholeParagraph(caption));
    // The captions of the shapes after those going keep their shapes.
    QList<QPair<QTextCursor, QPoint>> renumbered;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
        const QList<int> going = shapeNumbersIn(block, start, end);
        const int anchor = block.blockFormat().intProperty(P::BxTextAnchor);
        if (going.isEmpty() || standsAlone(block.blockFormat()) || anchor == 0)
            continue;
        for (const QTextBlock &caption : captionsAround(block, anchor)) {
            const QPoint of = caption.blockFormat().property(ShapeCaptionOf).toPoint();
            if (going.contains(of.y()))
                continue;
            const int before = int(std::count_if(going.cbegin(), going.cend(), [&of](int n) { return n < of.y(); }));
            if (before > 0)
                renumbered.append({QTextCursor(caption), QPoint(anchor, of.y() - before)});
        }
    }
    cursor.beginEditBlock();
    for (auto &[at, of] : renumbered) {
        QTextBlockFormat mark;
        mark.setProperty(ShapeCaptionOf, of);
        at.mergeBlockFormat(mark);
    }
    // The cursors follow the text as it goes: each takes its own paragraph.
    for (QTextCursor &caption : captionsGoing)
        caption.removeSelectedText();
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

} // namespace brixo::Doc
