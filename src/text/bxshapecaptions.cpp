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

} // namespace

void removeSelectionWithShapeCaptions(QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return;
    QTextDocument *doc = cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QList<QTextCursor> captionsGoing;
    QList<QPair<QTextCursor, QPoint>> renumbered;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
        // The paragraph's shape characters by number, and those selected.
        QList<int> going;
        int number = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!isShapeCharacter(fragment.charFormat()))
                continue;
            for (int i = 0; i < fragment.length(); ++i, ++number) {
                const int at = fragment.position() + i;
                if (at >= start && at < end)
                    going.append(number);
            }
        }
        if (going.isEmpty())
            continue;
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(ShapeCharactersAlone) && !format.hasProperty(P::BxTextAnchor)) {
            for (const QTextBlock &caption : captionsAfterAlone(block))
                captionsGoing.append(wholeParagraph(caption));
            continue;
        }
        const int anchor = format.intProperty(P::BxTextAnchor);
        if (anchor == 0)
            continue;
        for (const QTextBlock &caption : captionsAround(block, anchor)) {
            const QPoint of = caption.blockFormat().property(ShapeCaptionOf).toPoint();
            if (going.contains(of.y())) {
                captionsGoing.append(wholeParagraph(caption));
                continue;
            }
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
