#include "text/bxmodelfromtext.h"

#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxstyle.h"
#include "doc/bxtable.h"
#include "doc/bxwordplace.h"
#include "text/bxbridgekeys_p.h"
#include "text/bxextendeddocument.h"
#include "text/bxformatconversion.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxpictureparagraph_p.h"
#include "text/bxtablekeys_p.h"
#include "text/bxtableframe_p.h"
#include "text/bxtextlayouter.h"

#include <QBuffer>
#include <QHash>
#include <QPoint>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <optional>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

QJsonObject parseJsonObject(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString fragmentText(const QTextBlock &block)
{
    QString text;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().isValid())
            text += it.fragment().text();
    }
    return text;
}

bool hasFragments(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().isValid() && it.fragment().length() > 0)
            return true;
    }
    return false;
}

std::unique_ptr<BxImage> imageFromFragment(const QTextDocument &doc, const QTextFragment &fragment,
                                           const QTextBlockFormat &blockFormat)
{
    const QTextImageFormat format = fragment.charFormat().toImageFormat();
    std::unique_ptr<BxImage> image;
    if (format.hasProperty(ImageModelJson))
        image = BxImage::fromJson(parseJsonObject(format.stringProperty(ImageModelJson)));
    if (!image)
        image = std::make_unique<BxImage>();
    if (format.width() > 0)
        image->width = format.width();
    if (format.height() > 0)
        image->height = format.height();
    const QStringList authored = format.stringProperty(P::BxImageAuthoredSize).split(QLatin1Char(';'));
    if (authored.size() == 4 && std::abs(authored.at(2).toDouble() - format.width()) < 1e-6
        && std::abs(authored.at(3).toDouble() - format.height()) < 1e-6) {
        image->width = authored.at(0).toDouble();
        image->height = authored.at(1).toDouble();
    }
    const QVariantList crop = format.property(P::BxImageCrop).toList();
    if (crop.size() == 4) {
        image->cropLeft = crop.at(0).toDouble();
        image->cropTop = crop.at(1).toDouble();
        image->cropRight = crop.at(2).toDouble();
        image->cropBottom = crop.at(3).toDouble();
    }
    if (format.hasProperty(QTextFormat::ImageAltText))
        image->altText = format.stringProperty(QTextFormat::ImageAltText);
    const QByteArray kept = format.property(ImageSourceBytes).toByteArray();
    if (!kept.isEmpty()) {
        // Unchanged pictures keep the bytes they were read with.
        image->data = kept;
    } else if (!format.name().isEmpty()) {
        const QImage picture = doc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
        if (!picture.isNull()) {
            QBuffer buffer(&image->data);
            buffer.open(QIODevice::WriteOnly);
            if (picture.save(&buffer, "PNG"))
                image->mimeType = QStringLiteral("image/png");
            else
                image->data.clear();
        }
    }
    // The resource name stands for the picture's source only for a picture
    // the editor made; a picture read from a file keeps its record's.
    if (!format.name().isEmpty() && !format.hasProperty(ImageModelJson))
        image->sourcePath = format.name();
    const QVariantList cellFloat = format.property(P::BxCellImageFloat).toList();
    if (cellFloat.size() == 7) {
        image->placement = cellFloat.at(0).toInt();
        image->hasPosition = cellFloat.at(1).toBool();
        image->position = QPointF(cellFloat.at(2).toDouble(), cellFloat.at(3).toDouble());
        image->anchorRelation = cellFloat.at(4).toInt();
        image->wrapsTopAndBottom = cellFloat.at(5).toBool();
        image->zOrder = cellFloat.at(6).toInt();
    }
    readImageBlockProperties(blockFormat, *image);
    restoreRecordFieldCodes(format, *image);
    objectChangeFromTextFormat(format, *image);
    if (blockFormat.hasProperty(P::BxTextAnchor))
        image->extras.ref().textAnchor = blockFormat.intProperty(P::BxTextAnchor);
    if (blockFormat.hasProperty(P::BxBeforeText))
        image->extras.ref().beforeText = blockFormat.boolProperty(P::BxBeforeText);
    if (blockFormat.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        image->pageBreakBefore = true;
    return image;
}

// The text typed into the paragraph that carries an object (a shape, a group,
// a rule, a break): the object has no character of its own there, so what
// the block holds is all typed. It comes back as a paragraph of its own in
// the object's anchor paragraph format.
std::unique_ptr<BxParagraph> typedParagraph(const QTextBlock &block, const BxBlock *object)
{
    auto paragraph = std::make_unique<BxParagraph>();
    // Beside an object whose paragraph the file gave no look of its own the
    // words take the look of the paragraph's style, as the page draws them.
    std::optional<BxStyle> style;
    if (object && object->extras->anchorParaFormat)
        paragraph->paraFormat = *object->extras->anchorParaFormat;
    else if (block.blockFormat().hasProperty(P::BxTypedBesideStyle))
        style = BxStyle::fromJson(parseJsonObject(block.blockFormat().stringProperty(P::BxTypedBesideStyle)));
    if (style)
        paragraph->paraFormat = style->paraFormat;
    int lastParity = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.length() == 0 || fragment.charFormat().isImageFormat()) {
            lastParity = -1;
            continue;
        }
        const int parity = fragment.charFormat().intProperty(RunParity);
        const bool sameRunAsLast = parity == lastParity;
        lastParity = parity;
        BxRun run;
        run.text = textOfLineFeedPiece(fragment.text(), fragment.charFormat());
        run.charFormat = charFormatFromTextFormat(fragment.charFormat());
        if (style && (!object || !object->extras->anchorMarkFormat))
            run.charFormat = restyledCharFormat(run.charFormat, BxCharFormat(), style->charFormat);
        runAttributesFromTextFormat(fragment.charFormat(), run);
        // The object's paragraph states no size of its own: the text takes
        // the size of the paragraph mark the object stood in, else the size
        // the page drew it at, that of words stating none.
        if (run.charFormat->fontSize <= 0) {
            const double unstated = block.document() ? block.document()->defaultFont().pointSizeF() : -1.0;
            run.charFormat->fontSize = object && object->extras->anchorMarkFormat && object->extras->anchorMarkFormat->fontSize > 0
                                           ? object->extras->anchorMarkFormat->fontSize
                                       : unstated > 0 ? unstated
                                                      : BxCharFormat().fontSize;
        }
        if (sameRunAsLast && run.extras->extraXml.isEmpty() && !paragraph->runs.isEmpty()
            && continuesRun(paragraph->runs.last(), run))
            paragraph->runs.last().text += run.text;
        else
            appendRunMerging(paragraph->runs, run);
    }
    return paragraph;
}

// The object a placeholder paragraph stands for (rules, breaks, shapes,
// groups, connectors); null for any other paragraph.
std::unique_ptr<BxBlock> placeholderObject(const QTextBlockFormat &format, int kind)
{
    switch (kind) {
    case 5: {
        auto rule = std::make_unique<BxHorizontalRule>();
        if (format.hasProperty(P::BxHRuleThickness))
            rule->thickness = format.doubleProperty(P::BxHRuleThickness);
        if (format.hasProperty(P::BxHRuleColor))
            rule->color = format.colorProperty(P::BxHRuleColor);
        return rule;
    }
    case 6:
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            return std::make_unique<BxPageBreak>();
        return nullptr;
    case 7: {
        // The record as built or as the editor last wrote it, with what the
        // keys say over it: the editor moves, sizes and colours shapes
        // through the keys.
        std::unique_ptr<BxBlock> built = BxBlock::fromJson(parseJsonObject(format.stringProperty(P::BxShapeGroupJson)));
        std::unique_ptr<BxShape> shape;
        if (built && built->type() == BxBlockType::Shape)
            shape.reset(static_cast<BxShape *>(built.release()));
        else
            shape = std::make_unique<BxShape>();
        applyShapeKeys(format, *shape);
        restoreRecordFieldCodes(format, *shape);
        return shape;
    }
    case 8: {
        std::unique_ptr<BxBlock> group = BxBlock::fromJson(parseJsonObject(format.stringProperty(P::BxShapeGroupJson)));
        if (!group)
            return std::make_unique<BxShapeGroup>();
        restoreRecordFieldCodes(format, *group);
        return group;
    }
    case 9: {
        std::unique_ptr<BxBlock> connector = BxBlock::fromJson(parseJsonObject(format.stringProperty(P::BxConnectorJson)));
        if (!connector)
            return std::make_unique<BxConnector>();
        restoreRecordFieldCodes(format, *connector);
        return connector;
    }
    default:
        return nullptr;
    }
}

bool hasTypedText(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.length() > 0 && !fragment.charFormat().isImageFormat()
            && !isShapeCharacter(fragment.charFormat()))
            return true;
    }
    return false;
}

// The format of the paragraph the first picture of a text block stood in,
// as the picture's record keeps it.
std::optional<BxParaFormat> pictureParagraphFormat(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (!it.fragment().isValid() || !format.isImageFormat())
            continue;
        if (!format.hasProperty(ImageModelJson))
            return std::nullopt;
        const std::unique_ptr<BxImage> picture =
            BxImage::fromJson(parseJsonObject(format.stringProperty(ImageModelJson)));
        if (!picture || !picture->extras->anchorParaFormat)
            return std::nullopt;
        return *picture->extras->anchorParaFormat;
    }
    return std::nullopt;
}

// The format of the paragraph the first shape set as a character of a text
// block stood alone in, as the shape's record keeps it.
std::optional<BxParaFormat> shapeParagraphFormat(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!it.fragment().isValid())
            continue;
        const std::unique_ptr<BxShape> shape = shapeFromCharacter(it.fragment().charFormat());
        if (shape && shape->extras->anchorParaFormat)
            return *shape->extras->anchorParaFormat;
    }
    return std::nullopt;
}

// Shapes set as characters stand between the words of their paragraph as
// they do now: the words before and after each, as the file's reader keeps
// them for a shape with visible text before it that is not at either end.
void placeShapesAmongWords(const BxParagraph &paragraph, const QList<QPair<BxShape *, qsizetype>> &shapes)
{
    if (shapes.isEmpty())
        return;
    const QString text = paragraph.plainText();
    for (const auto &[shape, offset] : shapes) {
        BxBlockExtras &extras = shape->extras.ref();
        if (!extras.beforeText && offset > 0 && offset < text.size()) {
            extras.anchorTextBefore = text.left(offset);
            extras.anchorTextAfter = text.mid(offset);
        } else {
            extras.anchorTextBefore.clear();
            extras.anchorTextAfter.clear();
        }
    }
}

// Pictures among the text stand between the words of their paragraph as they
// do now. A picture's record keeps the words it was read between while they
// still give its place, so that an untouched paragraph comes back as read.
void placePicturesAmongWords(const BxParagraph &paragraph, const QList<QPair<BxImage *, qsizetype>> &pictures)
{
    if (pictures.isEmpty())
        return;
    const QString text = paragraph.plainText();
    const int size = int(text.size());
    for (const auto &[picture, offset] : pictures) {
        if (picture->extras->beforeText)
            continue;
        const int kept = placeAmongWords(text, picture->extras->anchorTextBefore, picture->extras->anchorTextAfter);
        const int keptPlace = kept > 0 && kept < size ? kept : size;
        const int place = int(qBound(qsizetype(0), offset, qsizetype(size)));
        if (keptPlace == place)
            continue;
        BxBlockExtras &extras = picture->extras.ref();
        if (place > 0 && place < size) {
            extras.anchorTextBefore = text.left(place);
            extras.anchorTextAfter = text.mid(place);
        } else {
            extras.anchorTextBefore.clear();
            extras.anchorTextAfter.clear();
        }
    }
}

// Puts `text` into a text box's paragraph at the character `offset`, in the
// format of the run it joins (the run ending there, else the one starting
// there).
void insertIntoBoxParagraph(BxParagraph &paragraph, int offset, const QString &text)
{
    int start = 0;
    for (int r = 0; r < paragraph.runs.size(); ++r) {
        BxRun &run = paragraph.runs[r];
        const int length = int(run.text.size());
        if (offset <= start + length && (offset > start || r == 0 || length == 0)) {
            if (run.extras->extraXml.isEmpty() && run.extras->fieldRaw.isEmpty()
                && run.extras->formFieldKind == 0) {
                run.text.insert(offset - start, text);
            } else {
                BxRun typed;
                typed.charFormat = run.charFormat;
                typed.text = text;
                paragraph.runs.insert(offset == start ? r : r + 1, typed);
            }
            return;
        }
        start += length;
    }
    BxRun typed;
    if (!paragraph.runs.isEmpty())
        typed.charFormat = paragraph.runs.constLast().charFormat;
    else if (paragraph.markFormat)
        typed.charFormat = *paragraph.markFormat;
    typed.text = text;
    paragraph.runs.append(typed);
}

// Text typed before and after a picture that sits in a text box goes into
// the box's paragraph beside the picture; the pictures of that paragraph
// after it move along by the typed characters.
void placeTypedBesideBoxPicture(BxDocument &model, BxImage &picture, const QString &before,
                                const QString &after)
{
    for (int s = 0; s < model.sectionCount(); ++s) {
        BxSection *section = model.section(s);
        BxShape *box = nullptr;
        QList<BxImage *> neighbours; // the pictures of the same box paragraph, in order
        bool found = false;
        for (int b = 0; b < section->blockCount(); ++b) {
            BxBlock *block = section->blockAt(b);
            if (block == &picture)
                found = true;
            if (block->type() == BxBlockType::Shape && static_cast<BxShape *>(block)->boxId == picture.inBoxOf)
                box = static_cast<BxShape *>(block);
            else if (block->type() == BxBlockType::Image
                     && static_cast<BxImage *>(block)->inBoxOf == picture.inBoxOf
                     && static_cast<BxImage *>(block)->inBoxParagraph == picture.inBoxParagraph)
                neighbours.append(static_cast<BxImage *>(block));
        }
        if (!found)
            continue;
        const int count = box ? int(box->textBlocks.size()) : 0;
        if (count == 0)
            return;
        BxParagraph *paragraph = box->textBlocks[size_t(std::clamp(picture.inBoxParagraph, 0, count - 1))].get();
        if (!paragraph)
            return;
        // Pictures whose place is not known stand before the text.
        for (BxImage *neighbour : std::as_const(neighbours)) {
            if (neighbour->inBoxOffset < 0)
                neighbour->inBoxOffset = 0;
        }
        const qsizetype own = neighbours.indexOf(&picture);
        const auto insert = [&](int offset, const QString &text, bool movesPicture) {
            insertIntoBoxParagraph(*paragraph, offset, text);
            const int length = int(text.size());
            for (qsizetype k = 0; k < neighbours.size(); ++k) {
                BxImage *neighbour = neighbours.at(k);
                const bool later = neighbour == &picture ? movesPicture : k > own;
                if (neighbour->inBoxOffset > offset || (neighbour->inBoxOffset == offset && later))
                    neighbour->inBoxOffset += length;
            }
        };
        if (!before.isEmpty())
            insert(picture.inBoxOffset, before, true);
        if (!after.isEmpty())
            insert(picture.inBoxOffset, after, false);
        return;
    }
}

// A drawing object of the text's own paragraphs that floats over the page
// (read as not set as a character, not in a group or a text box).
bool floatsFromParagraph(const BxShape &shape)
{
    return shape.inGroupOf < 1 && shape.inBoxOf == 0
           && parseRawAttributes(shape.posRaw).value(QStringLiteral("treatAsChar")) == QLatin1String("0");
}

// A drawing read from a Word paragraph without words: the paragraph's
// properties as Word wrote them stand with it (only a Word file's reader
// keeps those).
bool standsInWordParagraph(const BxBlock &object)
{
    return object.extras->anchorParaFormat && !object.extras->anchorParaFormat->keptProperties.isEmpty();
}

// A drawing object of a container read from a paragraph that held no
// words, only the container and the objects set with it.
bool inContainerOfWordlessParagraph(const BxShape &shape)
{
    return shape.inGroupOf >= 1 && shape.inBoxOf == 0 && shape.extras->anchorGroup != 0
           && shape.extras->anchorParaFormat;
}

// Such an object read from a paragraph that held nothing else.
bool floatsAloneInItsParagraph(const BxShape &shape)
{
    return floatsFromParagraph(shape) && shape.extras->textAnchor == 0 && shape.extras->anchorParaFormat;
}

// Such an object read from a paragraph with words, which holds it.
bool floatsHeldByWords(const BxShape &shape)
{
    return floatsFromParagraph(shape) && shape.extras->textAnchor != 0;
}

// A paragraph typed beside floating shapes that a paragraph with words
// holds, where the shapes have no line of their own: it takes that
// paragraph's format and style, as a paragraph begun at its end does, but
// none of what belongs to that paragraph alone (its number, its line
// segments, the controls it carries, the metrics its text was laid out
// with).
void takeHolderFormat(BxParagraph &typed, const BxParagraph &holder)
{
    BxParaFormat format = holder.paraFormat;
    format.lines.paragraphIdRaw.clear();
    format.lines.setLineSegments({});
    format.pageHidingRaw.clear();
    format.pageNumberRestartRaw.clear();
    format.keptAttributes.clear();
    format.lines.authoredLineCount = 0;
    format.lines.setAuthoredLines({}, {});
    format.lines.authoredTabs.clear();
    format.lines.authoredTextLength = -1;
    format.lines.authoredLinePitch = 0.0;
    format.lines.authoredLineGap = 0.0;
    format.lines.authoredBaseline = 0.0;
    typed.paraFormat = format;
    typed.styleName = holder.styleName;
}

// Text typed beside a shape set as a character that stood among the words
// of its paragraph (`produced` holds the shape and the typed paragraph): the
// shape stays among those words, in that paragraph, and the typed text goes
// in right after it, where it was typed.
// Text typed beside one of the floating objects read together from a
// paragraph without words (one group), where text was typed beside another
// of them before (`produced` holds the typed paragraph and the object): the
// words go on in the paragraph typed then, after its words, and this object
// and the group's objects between stand there too, after those words and
// before these, so that the group stays in one paragraph.
void keepTypedBesideGroupTogether(BxSection &section, std::vector<std::unique_ptr<BxBlock>> &produced)
{
    if (produced.size() != 2 || !produced[0] || !produced[1] || produced[0]->type() != BxBlockType::Paragraph)
        return;
    BxBlock &object = *produced[1];
    const int group = object.extras->anchorGroup;
    if (group == 0 || object.extras->textAnchor == 0 || object.extras->textAnchor != produced[0]->extras->textAnchor
        || !object.extras->beforeText)
        return;
    // Back over the group's objects to the paragraph typed beside one of
    // them.
    QList<BxBlock *> between;
    BxParagraph *typedBefore = nullptr;
    const int count = section.blockCount();
    for (int b = count - 1; b >= 0 && b >= count - 256; --b) {
        BxBlock *before = section.blocks[size_t(b)].get();
        if (!before)
            return;
        if (before->type() == BxBlockType::Paragraph) {
            const BxBlock *next = b + 1 < count ? section.blocks[size_t(b) + 1].get() : nullptr;
            if (before->extras->textAnchor != 0 && next && next->extras->anchorGroup == group
                && next->extras->textAnchor == before->extras->textAnchor)
                typedBefore = static_cast<BxParagraph *>(before);
            break;
        }
        if (before->extras->anchorGroup != group)
            return;
        if (before->extras->textAnchor == 0)
            between.prepend(before);
    }
    if (!typedBefore)
        return;
    auto &typed = static_cast<BxParagraph &>(*produced[0]);
    const QString wordsBefore = typedBefore->plainText();
    const QString wordsAfter = typed.plainText();
    between.append(&object);
    for (BxBlock *member : std::as_const(between)) {
        BxBlockExtras &extras = member->extras.ref();
        extras.textAnchor = typedBefore->extras->textAnchor;
        extras.beforeText = false;
        extras.anchorTextBefore = wordsBefore;
        extras.anchorTextAfter = wordsAfter;
    }
    typedBefore->runs += typed.runs;
    produced.erase(produced.begin());
}

void keepTypedBesideAmongWords(BxSection &section, std::vector<std::unique_ptr<BxBlock>> &produced)
{
    if (produced.size() != 2 || !produced[0] || !produced[1] || produced[0]->type() != BxBlockType::Shape
        || produced[1]->type() != BxBlockType::Paragraph || produced[0]->extras->anchorTextBefore.isEmpty()
        || produced[0]->extras->anchorTextAfter.isEmpty()
        || floatsFromParagraph(static_cast<const BxShape &>(*produced[0])))
        return;
    // The shape's paragraph: the paragraph before it, past the other
    // objects standing in that paragraph.
    BxParagraph *paragraph = nullptr;
    int anchor = 0;
    for (int b = section.blockCount() - 1; b >= 0 && b >= section.blockCount() - 16; --b) {
        BxBlock *before = section.blocks[size_t(b)].get();
        if (!before || before->extras->textAnchor == 0 || (anchor != 0 && before->extras->textAnchor != anchor))
            return;
        anchor = before->extras->textAnchor;
        if (before->type() == BxBlockType::Paragraph) {
            paragraph = static_cast<BxParagraph *>(before);
            break;
        }
    }
    if (!paragraph)
        return;
    BxBlockExtras &shape = produced[0]->extras.ref();
    const int place = placeAmongWords(paragraph->plainText(), shape.anchorTextBefore, shape.anchorTextAfter);
    if (place < 0)
        return;
    auto *typed = static_cast<BxParagraph *>(produced[1].get());
    int start = 0;
    int index = int(paragraph->runs.size());
    for (int r = 0; r < paragraph->runs.size(); ++r) {
        const int length = int(paragraph->runs.at(r).text.size());
        if (place <= start) {
            index = r;
            break;
        }
        if (place < start + length) {
            BxRun tail = paragraph->runs.at(r);
            tail.text = tail.text.mid(place - start);
            paragraph->runs[r].text.truncate(place - start);
            paragraph->runs.insert(r + 1, tail);
            index = r + 1;
            break;
        }
        start += length;
    }
    for (const BxRun &run : std::as_const(typed->runs))
        paragraph->runs.insert(index++, run);
    shape.anchorTextAfter.prepend(typed->plainText());
    shape.textAnchor = anchor;
    shape.beforeText = false;
    produced.pop_back();
}

// A shape floating after all the words of the paragraph that holds it keeps
// those words as the words before it (the text was built so), and none
// after. Words typed at the paragraph's end were typed after the shape and
// stand after it; words typed before its place leave it at the end again,
// and words as read leave its record as read.
void keepPlaceAfterTheWords(const BxSection &section, BxBlock &object)
{
    if (object.type() != BxBlockType::Shape || !floatsHeldByWords(static_cast<const BxShape &>(object))
        || object.extras->beforeText || object.extras->anchorTextBefore.isEmpty()
        || !object.extras->anchorTextAfter.isEmpty())
        return;
    // The holding paragraph, past its other objects and the paragraphs
    // Return split off its end.
    const int anchor = object.extras->textAnchor;
    const BxParagraph *holder = nullptr;
    constexpr int MaxBlocksBack = 256;
    for (int b = section.blockCount() - 1; b >= 0 && b >= section.blockCount() - MaxBlocksBack; --b) {
        const BxBlock *before = section.blockAt(b);
        if (!before)
            break;
        if (before->extras->textAnchor == anchor && before->type() == BxBlockType::Paragraph) {
            holder = static_cast<const BxParagraph *>(before);
            break;
        }
        if (before->extras->textAnchor != anchor
            && (before->type() != BxBlockType::Paragraph || before->extras->textAnchor != 0))
            break;
    }
    BxBlockExtras &extras = object.extras.ref();
    const QString words = holder ? holder->plainText() : QString();
    if (words.size() > extras.anchorTextBefore.size() && words.startsWith(extras.anchorTextBefore))
        extras.anchorTextAfter = words.mid(extras.anchorTextBefore.size());
    else
        extras.anchorTextBefore.clear();
}

class Reader
{
public:
    explicit Reader(const BxExtendedDocument &doc) : m_doc(doc) {}
    BxDocument read(QList<QList<int>> *positions);

private:
    // The model blocks one text block stands for (none for spacers).
    void blocksOf(const QTextBlock &block, std::vector<std::unique_ptr<BxBlock>> &out,
                  bool topLevel);
    std::unique_ptr<BxTable> tableOf(QTextTable *table, int depth);
    std::unique_ptr<BxImage> imageOfFloat(int index);

    const BxExtendedDocument &m_doc;
    bool pendingSpacer = false;
    int nextAnchor = 0x100000; // the first anchor id no block uses
    QHash<int, int> anchorByBlock; // block number -> anchor id given to it here
    QHash<int, int> anchorByFloat; // float index -> anchor id
    // Block number -> the format of the paragraph a floating picture was
    // read alone in, for text typed on the line that stands for it.
    QHash<int, BxParaFormat> standInFormats;
    // The drawings a file set together in a paragraph without words
    // (BxBlockExtras::anchorGroup), where text was typed on the line of one
    // of them: group -> the anchor that ties the text and them.
    QHash<int, int> typedGroups;
    // Paragraphs of words typed on the line of a picture whose paragraph
    // follows it.
    QSet<const BxBlock *> typedAheadOfPictures;
    void tieTypedGroups(BxSection &section) const;
    // Text typed beside a picture that sits in a text box: it belongs to
    // the box's paragraph, which is placed once the whole section is read.
    struct BoxTyping
    {
        BxImage *picture = nullptr;
        QString before;
        QString after;
    };
    QList<BoxTyping> boxTyping;
    // Shapes set as characters taken from the block just read, with the
    // position of their characters: the place the editor goes to for them.
    QHash<const BxBlock *, int> characterPositions;
    // Captions of shapes set as characters not yet put after their shape,
    // by the anchor of the shape's paragraph: the shape's number among that
    // paragraph's shape characters, and the caption.
    QHash<int, QList<QPair<int, const BxBlock *>>> shapeCaptions;
    void placeShapeCaptions(std::vector<std::unique_ptr<BxBlock>> &blocks, QList<int> *positions);
};

// The other drawings of a group typed beside stand with the typed text
// too, before it: the paragraph holds them all again. Only the group's
// members next to one tied already are taken.
void Reader::tieTypedGroups(BxSection &section) const
{
    const int count = section.blockCount();
    const auto drawing = [](const BxBlock *block) {
        return block && (block->type() == BxBlockType::Image || block->type() == BxBlockType::Shape);
    };
    for (int b = 0; b < count; ++b) {
        const BxBlock *tied = section.blockAt(b);
        if (!drawing(tied) || tied->extras->anchorGroup == 0 || tied->extras->textAnchor == 0
            || typedGroups.value(tied->extras->anchorGroup) != tied->extras->textAnchor)
            continue;
        for (const int step : {-1, 1}) {
            for (int i = b + step; i >= 0 && i < count; i += step) {
                BxBlock *member = section.blockAt(i);
                // The typed paragraph stands among them.
                if (member && member->type() == BxBlockType::Paragraph
                    && member->extras->textAnchor == tied->extras->textAnchor)
                    continue;
                if (!drawing(member) || member->extras->anchorGroup != tied->extras->anchorGroup)
                    break;
                if (member->extras->textAnchor == tied->extras->textAnchor)
                    continue;
                if (member->extras->textAnchor != 0)
                    break;
                member->extras.ref().textAnchor = tied->extras->textAnchor;
                member->extras.ref().beforeText = true;
            }
        }
    }
}

std::unique_ptr<BxImage> Reader::imageOfFloat(int index)
{
    const BxFloatingObject &f = m_doc.floats.at(index);
    std::unique_ptr<BxImage> image;
    if (f.block) {
        std::unique_ptr<BxBlock> clone = f.block->clone();
        image.reset(static_cast<BxImage *>(clone.release()));
    } else {
        image = std::make_unique<BxImage>();
    }
    image->width = f.width;
    image->height = f.height;
    image->cropLeft = f.cropLeft;
    image->cropTop = f.cropTop;
    image->cropRight = f.cropRight;
    image->cropBottom = f.cropBottom;
    image->zOrder = f.zOrder;
    const bool unchanged = !f.originalData.isEmpty()
                           && (f.image.isNull() || f.image.cacheKey() == f.cacheKey);
    if (unchanged) {
        image->data = f.originalData;
        image->mimeType = f.mimeType;
    } else if (!f.image.isNull()) {
        image->data.clear();
        QBuffer buffer(&image->data);
        buffer.open(QIODevice::WriteOnly);
        if (f.image.save(&buffer, "PNG"))
            image->mimeType = QStringLiteral("image/png");
    }
    if (f.pageAnchored) {
        if (f.block && !(f.block->hasPosition && f.block->anchorRelation == 0)) {
            image->placementRaw.clear();
            image->posRaw.clear();
        }
        image->placement = 3;
        image->anchorRelation = 0;
    } else {
        if (f.block && (f.block->placement == 0 || (f.block->placement == 2) != (f.floatRight == 1))) {
            image->placementRaw.clear();
            image->posRaw.clear();
        }
        image->placement = f.floatRight == 1 ? 2 : (f.placement != 0 && f.placement != 2 ? f.placement : 1);
        // Measured from its paragraph, the picture keeps what its file
        // measured it from across (its column or its paragraph); one placed
        // on the page before is measured from the paragraph now.
        image->anchorRelation = f.block && f.block->anchorRelation != 0 ? f.block->anchorRelation : 1;
    }
    image->hasPosition = true;
    image->position = QPointF(f.x, f.y);
    image->alignRaw = f.alignRaw;
    if (const int id = anchorByFloat.value(index)) {
        image->extras.ref().textAnchor = id;
        image->extras.ref().beforeText = true;
    }
    return image;
}

void Reader::blocksOf(const QTextBlock &block, std::vector<std::unique_ptr<BxBlock>> &out,
                      bool topLevel)
{
    const QTextBlockFormat format = block.blockFormat();
    const bool fragments = hasFragments(block);
    // A column break of its own; an empty paragraph that starts a column
    // carries its whole format and stays a paragraph.
    if (!fragments && format.boolProperty(P::BxColumnBreak) && !format.hasProperty(ParaFormatModelJson)) {
        auto pageBreak = std::make_unique<BxPageBreak>();
        pageBreak->columnBreak = true;
        out.push_back(std::move(pageBreak));
        return;
    }
    if (!fragments && format.intProperty(P::BxBlockKind) == 6
        && (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
        out.push_back(std::make_unique<BxPageBreak>());
        return;
    }
    // A paragraph of the file that held shapes set as characters and
    // nothing else: the shapes alone while no text is typed there.
    if (format.hasProperty(ShapeCharactersAlone) && !hasTypedText(block)) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            for (int k = 0; fragment.isValid() && k < fragment.length(); ++k) {
                if (std::unique_ptr<BxShape> shape = shapeFromCharacter(fragment.charFormat()))
                    out.push_back(std::move(shape));
            }
        }
        return;
    }
    // Picture-only blocks.
    {
        int count = 0;
        QTextFragment only;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().isValid()) {
                ++count;
                only = it.fragment();
            }
        }
        if (count == 1 && only.charFormat().isImageFormat()) {
            out.push_back(imageFromFragment(m_doc, only, format));
            return;
        }
    }
    if (topLevel && format.hasProperty(P::BxImageInBox)) {
        // A picture of a text box and text typed beside it: the picture
        // keeps its own block, the text goes to the box's paragraph.
        std::vector<std::unique_ptr<BxBlock>> pictures;
        QString typed;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            if (fragment.charFormat().isImageFormat()) {
                auto picture = imageFromFragment(m_doc, fragment, format);
                boxTyping.append({picture.get(), pictures.empty() ? typed : QString(), QString()});
                if (!pictures.empty())
                    boxTyping[boxTyping.size() - 2].after = typed;
                typed.clear();
                pictures.push_back(std::move(picture));
            } else {
                typed += textOfLineFeedPiece(fragment.text(), fragment.charFormat());
            }
        }
        if (!pictures.empty()) {
            boxTyping.last().after = typed;
            for (auto &picture : pictures)
                out.push_back(std::move(picture));
            return;
        }
    }
    const int kind = format.intProperty(P::BxBlockKind);
    auto text = [&]() { return fragmentText(block).replace(QChar::LineSeparator, QLatin1Char('\n')); };
    if (std::unique_ptr<BxBlock> object = placeholderObject(format, kind)) {
        // Text typed into the paragraph of an object that has no character
        // of its own there follows the object as a paragraph of its own.
        const bool typed = hasTypedText(block);
        std::unique_ptr<BxParagraph> paragraph = typed ? typedParagraph(block, object.get()) : nullptr;
        if (paragraph && format.hasProperty(P::BxStyleName))
            paragraph->styleName = format.stringProperty(P::BxStyleName);
        // Beside a shape set as a character (an equation) the text stands
        // after it on its line: both belong to one paragraph.
        if (paragraph && topLevel && object->type() == BxBlockType::Shape
            && parseRawAttributes(static_cast<const BxShape &>(*object).posRaw).value(QStringLiteral("treatAsChar"))
                   == QLatin1String("1")) {
            // The shape's own anchor where it stands before text already; a
            // new one where it stood after the words of its paragraph: the
            // shape and the typed text go on in a paragraph of their own, as
            // the page shows them.
            int id = 0;
            if (object->extras->beforeText) {
                id = object->extras->textAnchor;
                if (id == 0)
                    id = format.intProperty(P::BxTextAnchor);
            }
            if (id == 0)
                id = nextAnchor++;
            object->extras.ref().textAnchor = id;
            object->extras.ref().beforeText = true;
            paragraph->extras.ref().textAnchor = id;
        } else if (paragraph && topLevel && object->type() == BxBlockType::Shape
                   && floatsAloneInItsParagraph(static_cast<const BxShape &>(*object))) {
            // Beside a floating shape that was alone in its paragraph the
            // text goes into that paragraph, after the shape, as the file
            // is read again: the paragraph, then the shape with its caption.
            // The other drawings read with it in that paragraph stay there
            // too, as beside a shape of a Word paragraph without words.
            const int id = nextAnchor++;
            object->extras.ref().textAnchor = id;
            object->extras.ref().beforeText = true;
            paragraph->extras.ref().textAnchor = id;
            if (object->extras->anchorGroup != 0 && !typedGroups.contains(object->extras->anchorGroup))
                typedGroups.insert(object->extras->anchorGroup, id);
            out.push_back(std::move(paragraph));
        } else if (paragraph && topLevel && object->type() == BxBlockType::Shape && object->extras->textAnchor == 0
                   && (standsInWordParagraph(*object)
                       || inContainerOfWordlessParagraph(static_cast<const BxShape &>(*object)))) {
            // Beside drawings a Word file set in a paragraph without words,
            // or a container an HWPX paragraph without words held, the text
            // goes into that paragraph, after them: the shape, the other
            // drawings of its group and the text share it.
            const int id = nextAnchor++;
            object->extras.ref().textAnchor = id;
            object->extras.ref().beforeText = true;
            paragraph->extras.ref().textAnchor = id;
            if (object->extras->anchorGroup != 0 && !typedGroups.contains(object->extras->anchorGroup))
                typedGroups.insert(object->extras->anchorGroup, id);
            // In the order the file is read again: the paragraph, then the
            // shape.
            out.push_back(std::move(paragraph));
        }
        out.push_back(std::move(object));
        if (paragraph)
            out.push_back(std::move(paragraph));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().isValid() && it.fragment().charFormat().isImageFormat())
                out.push_back(imageFromFragment(m_doc, it.fragment(), QTextBlockFormat()));
        }
        return;
    }
    switch (kind) {
    case 3: {
        auto code = std::make_unique<BxCodeBlock>();
        code->code = text();
        if (format.hasProperty(P::BxCodeLanguage))
            code->language = format.stringProperty(P::BxCodeLanguage);
        if (format.hasProperty(P::BxCodeShowLineNumbers))
            code->showLineNumbers = format.intProperty(P::BxCodeShowLineNumbers) != 0;
        out.push_back(std::move(code));
        return;
    }
    case 4: {
        auto math = std::make_unique<BxMathBlock>();
        math->latex = format.hasProperty(P::BxMathLatex) ? format.stringProperty(P::BxMathLatex) : text();
        if (format.hasProperty(P::BxMathIsInline))
            math->isInline = format.intProperty(P::BxMathIsInline) != 0;
        out.push_back(std::move(math));
        return;
    }
    default:
        break;
    }
    auto paragraph = std::make_unique<BxParagraph>();
    if (format.hasProperty(BlockModelJson))
        BxBlock::readCommonJson(parseJsonObject(format.stringProperty(BlockModelJson)), *paragraph);
    paragraph->paraFormat = topLevel ? paraFormatFromBlockFormat(format)
                                     : cellParaFormatFromBlockFormat(format);
    if (!format.hasProperty(BlockModelJson) && !format.hasProperty(P::BxWordPictureGroup)) {
        // Text typed on the line of a picture that stood alone in a
        // paragraph, in the body or in a cell: it stands in that
        // paragraph's format, with the alignment the line shows.
        std::optional<BxParaFormat> stood = pictureParagraphFormat(block);
        // Or typed beside shapes set as characters that stood alone in it,
        // in the body or in a cell.
        if (!stood && format.hasProperty(ShapeCharactersAlone))
            stood = shapeParagraphFormat(block);
        // Or typed on the line that stands for a floating picture's paragraph.
        if (!stood && topLevel && standInFormats.contains(block.blockNumber()))
            stood = standInFormats.value(block.blockNumber());
        if (stood) {
            const int alignment = paragraph->paraFormat->alignment;
            paragraph->paraFormat = *stood;
            if (format.hasProperty(QTextFormat::BlockAlignment))
                paragraph->paraFormat->alignment = alignment;
        }
    }
    if (format.hasProperty(P::BxMarkFormat))
        paragraph->markFormat = BxCharFormat::fromJson(parseJsonObject(format.stringProperty(P::BxMarkFormat)));
    paragraph->captionRaw = format.stringProperty(P::BxCaptionRaw);
    if (format.hasProperty(P::BxLeadFormat))
        paragraph->extras.ref().anchorLeadFormat = BxCharFormat::fromJson(parseJsonObject(format.stringProperty(P::BxLeadFormat)));
    int textAnchor = format.intProperty(P::BxTextAnchor);
    if (textAnchor == 0)
        textAnchor = anchorByBlock.value(block.blockNumber());
    paragraph->extras.set(&BxBlockExtras::textAnchor, textAnchor);
    paragraph->extras.set(&BxBlockExtras::beforeText, format.boolProperty(P::BxBeforeText));
    if (format.hasProperty(P::HwpxExtraXml))
        paragraph->extras.ref().extraXml = format.property(P::HwpxExtraXml).toByteArray();
    if (format.hasProperty(P::BxStyleName))
        paragraph->styleName = format.stringProperty(P::BxStyleName);
    const int heading = format.headingLevel();
    if (heading >= 1 && heading <= 10) {
        // A level the paragraph's own outline level already gives names no
        // style: a paragraph read with an outline level and no style keeps
        // having none.
        if (paragraph->styleName.isEmpty() && paragraph->paraFormat->outlineLevel != heading)
            paragraph->styleName = QStringLiteral("Heading %1").arg(heading);
        if (paragraph->paraFormat->outlineLevel < 1)
            paragraph->paraFormat->outlineLevel = heading;
    }
    if (paragraph->paraFormat->bulletType == 0 && paragraph->paraFormat->numberingType == 0) {
        if (QTextList *list = block.textList()) {
            switch (list->format().style()) {
            case QTextListFormat::ListDisc: paragraph->paraFormat->bulletType = 1; break;
            case QTextListFormat::ListCircle: paragraph->paraFormat->bulletType = 2; break;
            case QTextListFormat::ListSquare: paragraph->paraFormat->bulletType = 3; break;
            case QTextListFormat::ListDecimal: paragraph->paraFormat->numberingType = 1; break;
            case QTextListFormat::ListLowerAlpha: paragraph->paraFormat->numberingType = 2; break;
            case QTextListFormat::ListUpperAlpha: paragraph->paraFormat->numberingType = 3; break;
            case QTextListFormat::ListLowerRoman: paragraph->paraFormat->numberingType = 4; break;
            case QTextListFormat::ListUpperRoman: paragraph->paraFormat->numberingType = 5; break;
            default: break;
            }
            if (list->format().indent() > 0 && paragraph->paraFormat->numberingLevel == 0)
                paragraph->paraFormat->numberingLevel = list->format().indent() - 1;
        }
    }
    // Runs without text come back from the neighbour that carries them.
    // Text typed next to a carrier copies its format, so a carried list
    // counts once per stretch of fragments that hold the same list.
    auto appendEmptyRuns = [&](const QString &json) {
        for (const QJsonValue &value : QJsonDocument::fromJson(json.toUtf8()).array()) {
            if (value.isObject())
                paragraph->runs.append(BxRun::fromJson(value.toObject()));
        }
    };
    QString before;
    QString after;
    bool carriedSeen = false;
    // Pictures among the text of a top-level paragraph, and shapes set as
    // characters of any paragraph: each keeps its own record, tied to the
    // paragraph by a text anchor, before or after the text.
    std::vector<std::unique_ptr<BxBlock>> picturesBefore;
    std::vector<std::unique_ptr<BxBlock>> picturesAfter;
    bool textSeen = false;
    // Shapes set as characters among the text, with their places in it.
    QList<QPair<BxShape *, qsizetype>> shapesInText;
    // And pictures.
    QList<QPair<BxImage *, qsizetype>> picturesInText;
    qsizetype textLength = 0;
    bool visibleText = false;
    // The parity of the text piece just taken, -1 when something else (a
    // picture) stood between.
    int lastParity = -1;
    // The run that holds the kept markup of the run last begun.
    qsizetype markupHolder = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        if (isShapeCharacter(cf)) {
            // The words on both sides stay one run where they were one.
            for (int k = 0; k < fragment.length(); ++k) {
                std::unique_ptr<BxShape> shape = shapeFromCharacter(cf);
                if (!shape)
                    continue;
                shape->extras.ref().beforeText = !visibleText;
                shapesInText.append({shape.get(), textLength});
                if (topLevel)
                    characterPositions.insert(shape.get(), fragment.position() + k);
                (visibleText ? picturesAfter : picturesBefore).push_back(std::move(shape));
            }
            continue;
        }
        if (!cf.isImageFormat() && !isShapeCharacter(cf)) {
            const QString piece = fragment.text();
            textLength += piece.size();
            for (const QChar c : piece)
                visibleText = visibleText || (!c.isSpace() && c != QChar::ObjectReplacementCharacter);
        }
        const int parity = cf.intProperty(RunParity);
        const bool sameRunAsLast = parity == lastParity;
        // A picture the file set among the words parts no run: the words on
        // both sides stay one run where they were one.
        if (!cf.isImageFormat())
            lastParity = parity;
        else if (!cf.boolProperty(PictureAmongWords))
            lastParity = -1;
        if (cf.isImageFormat() && !topLevel) {
            // A picture among text inside a cell: its own block keeps it.
            // One read alone in its paragraph, with words typed beside it
            // now, stays in that paragraph with them, on the side they were
            // typed.
            std::unique_ptr<BxImage> picture = imageFromFragment(m_doc, fragment, format);
            if (picture->extras->anchorParaFormat && picture->extras->textAnchor == 0 && hasTypedText(block)) {
                picture->extras.set(&BxBlockExtras::beforeText, !textSeen);
                (textSeen ? picturesAfter : picturesBefore).push_back(std::move(picture));
            } else {
                out.push_back(std::move(picture));
            }
            continue;
        }
        if (cf.isImageFormat()) {
            std::unique_ptr<BxImage> picture = imageFromFragment(m_doc, fragment, format);
            picture->extras.set(&BxBlockExtras::beforeText, !textSeen);
            picturesInText.append({picture.get(), textLength});
            (textSeen ? picturesAfter : picturesBefore).push_back(std::move(picture));
            continue;
        }
        textSeen = textSeen || !fragment.text().trimmed().isEmpty();
        const QString carriedBefore = cf.stringProperty(EmptyRunsBefore);
        const QString carriedAfter = cf.stringProperty(EmptyRunsAfter);
        carriedSeen = carriedSeen || !carriedBefore.isEmpty() || !carriedAfter.isEmpty();
        if (carriedAfter != after) {
            appendEmptyRuns(after);
            after.clear();
        }
        if (!carriedBefore.isEmpty() && carriedBefore != before)
            appendEmptyRuns(carriedBefore);
        BxRun run;
        run.text = textOfLineFeedPiece(fragment.text(), cf);
        run.charFormat = charFormatFromTextFormat(cf);
        runAttributesFromTextFormat(cf, run);
        // A run's first or last character was split off to carry a list:
        // the two pieces join again. Both pieces have the run's parity; a
        // run of one character that carries the list itself is a run of its
        // own and stays apart from a like run before it.
        bool joined = false;
        if (sameRunAsLast && !cf.hasProperty(P::HwpxExtraXml)
            && !paragraph->runs.isEmpty() && !paragraph->runs.last().text.isEmpty()
            && continuesRun(paragraph->runs.last(), run)) {
            paragraph->runs.last().text += run.text;
            joined = true;
        }
        if (!joined)
            appendRunMerging(paragraph->runs, run);
        // The place of a run's kept markup, where the characters beside it
        // stand now: before the one it stood before, else after the one it
        // stood after. Where words of another format came between, the place
        // is in the run those characters are in now, and the markup with it.
        if (cf.hasProperty(P::HwpxExtraXml))
            markupHolder = paragraph->runs.size() - 1;
        const bool markupBefore = cf.boolProperty(KeptMarkupBeforeThis);
        if ((markupBefore || cf.boolProperty(KeptMarkupAfterThis)) && markupHolder >= 0
            && markupHolder < paragraph->runs.size()) {
            BxRun &holder = paragraph->runs[markupHolder];
            BxRun &placed = paragraph->runs.last();
            const int at = int(placed.text.size() - (markupBefore ? run.text.size() : 0));
            if (!holder.extras->extraXml.isEmpty() && holder.extras->extraXmlAt > 0) {
                if (&holder == &placed) {
                    holder.extras.ref().extraXmlAt = at;
                } else if (placed.extras->extraXml.isEmpty()) {
                    const QByteArray markup = holder.extras->extraXml;
                    holder.extras.ref().extraXml.clear();
                    holder.extras.ref().extraXmlAt = -1;
                    placed.extras.ref().extraXml = markup;
                    placed.extras.ref().extraXmlAt = at;
                    markupHolder = paragraph->runs.size() - 1;
                }
            }
        }
        before = carriedBefore;
        after = carriedAfter;
    }
    appendEmptyRuns(after);
    if (format.hasProperty(EmptyRunsOnly) && paragraph->runs.isEmpty()) {
        appendEmptyRuns(format.stringProperty(EmptyRunsOnly));
    } else if (format.hasProperty(EmptyRunsOnly) && !carriedSeen) {
        // Text typed into a paragraph that held only runs without text (a
        // control, a video kept as markup): those runs stay, before it.
        // Typed in the format of a run whose kept control stands before its
        // (empty) text, the words go into that run, after the control, as
        // the file would hold them.
        QList<BxRun> typed = paragraph->runs;
        paragraph->runs.clear();
        appendEmptyRuns(format.stringProperty(EmptyRunsOnly));
        if (!typed.isEmpty() && !paragraph->runs.isEmpty()) {
            BxRun &last = paragraph->runs.last();
            if (last.text.isEmpty() && !last.extras->extraXml.isEmpty() && last.extras->extraXmlAt == 0
                && last.extras->fieldRaw.isEmpty() && last.extras->formFieldKind == 0
                && continuesRun(last, typed.constFirst())) {
                last.text = typed.takeFirst().text;
            }
        }
        paragraph->runs.append(typed);
    }
    placeShapesAmongWords(*paragraph, shapesInText);
    placePicturesAmongWords(*paragraph, picturesInText);
    if (!picturesBefore.empty() || !picturesAfter.empty()) {
        if (paragraph->extras->textAnchor == 0)
            paragraph->extras.ref().textAnchor = nextAnchor++;
        for (auto *list : {&picturesBefore, &picturesAfter})
            for (auto &picture : *list)
                picture->extras.ref().textAnchor = paragraph->extras->textAnchor;
    }
    if (format.hasProperty(ShapeCaptionOf)) {
        const QPoint of = format.property(ShapeCaptionOf).toPoint();
        shapeCaptions[of.x()].append({of.y(), paragraph.get()});
    }
    for (auto &picture : picturesBefore)
        out.push_back(std::move(picture));
    out.push_back(std::move(paragraph));
    for (auto &picture : picturesAfter)
        out.push_back(std::move(picture));
}

// Puts the captions of shapes set as characters right after their shapes,
// each after the captions already there, once the shapes' paragraph and the
// shapes are among `blocks`; until then they stay where they stand. The
// text positions noted for moved blocks (`positions`, of a section's
// blocks) are noted again in the new order.
void Reader::placeShapeCaptions(std::vector<std::unique_ptr<BxBlock>> &blocks, QList<int> *positions)
{
    for (auto waiting = shapeCaptions.begin(); waiting != shapeCaptions.end();) {
        const int anchor = waiting.key();
        const auto isParagraphOf = [anchor](const BxBlock *block) {
            return block->type() == BxBlockType::Paragraph && block->extras->textAnchor == anchor
                   && static_cast<const BxParagraph *>(block)->captionRaw.isEmpty();
        };
        const auto isShapeOf = [anchor](const BxBlock *block) {
            return block->type() == BxBlockType::Shape && block->extras->textAnchor == anchor
                   && standsAsCharacter(static_cast<const BxShape &>(*block));
        };
        int shapes = 0;
        bool paragraph = false;
        for (const auto &block : blocks) {
            paragraph = paragraph || isParagraphOf(block.get());
            shapes += isShapeOf(block.get()) ? 1 : 0;
        }
        int owners = 0;
        bool present = true;
        for (const auto &[owner, caption] : std::as_const(*waiting)) {
            owners = qMax(owners, owner + 1);
            present = present && std::any_of(blocks.cbegin(), blocks.cend(), [c = caption](const auto &b) { return b.get() == c; });
        }
        if (!paragraph || shapes < owners || !present) {
            ++waiting;
            continue;
        }
        QSet<const BxBlock *> placed;
        for (const auto &[owner, caption] : std::as_const(*waiting)) {
            const auto at = std::find_if(blocks.begin(), blocks.end(), [c = caption](const auto &b) { return b.get() == c; });
            const qsizetype from = at - blocks.begin();
            // The positions noted from here on are noted again by block.
            if (positions && from < positions->size()) {
                for (qsizetype i = from; i < positions->size(); ++i)
                    characterPositions.insert(blocks[size_t(i)].get(), positions->at(i));
                positions->resize(from);
            }
            std::unique_ptr<BxBlock> moving = std::move(*at);
            blocks.erase(at);
            int seen = -1;
            auto to = blocks.begin();
            for (; to != blocks.end(); ++to) {
                if (isShapeOf(to->get()) && ++seen == owner)
                    break;
            }
            if (to != blocks.end())
                ++to;
            while (to != blocks.end() && placed.contains(to->get()))
                ++to;
            placed.insert(moving.get());
            blocks.insert(to, std::move(moving));
        }
        waiting = shapeCaptions.erase(waiting);
    }
}

// Edits made in the editor live in the text table's formats, while the table
// record (its JSON) holds what was read. Where a format no longer says what
// the builder writes for the record, the edit wins; an untouched table keeps
// its record exactly.
static int modelBorderStyle(QTextFrameFormat::BorderStyle style)
{
    switch (style) {
    case QTextFrameFormat::BorderStyle_Solid: return BorderSolid;
    case QTextFrameFormat::BorderStyle_Dotted: return BorderDotted;
    case QTextFrameFormat::BorderStyle_Dashed: return BorderDashed;
    case QTextFrameFormat::BorderStyle_Double: return BorderDouble;
    default: return BorderNone;
    }
}

static void takeEditedBorder(BxBorderLine &line, const QTextTableCellFormat &cf, int styleProperty,
                      QTextFrameFormat::BorderStyle style, qreal width, const QBrush &brush)
{
    if (!cf.hasProperty(styleProperty))
        return;
    const int recorded = line.style >= BorderSolid && line.style <= BorderDouble ? line.style : 0;
    // A styled side without a width is built as a hairline.
    const double recordedWidth = recorded ? (line.width > 0 ? line.width : 0.5) : 0.0;
    const QColor recordedColor = line.color.isValid() ? line.color : QColor(Qt::black);
    const int now = modelBorderStyle(style);
    const double nowWidth = now ? width : 0.0;
    if (now == recorded && qFuzzyCompare(nowWidth + 1.0, recordedWidth + 1.0)
        && (!now || brush.color() == recordedColor))
        return;
    line.style = now;
    line.width = now ? width : line.width;
    if (now)
        line.color = brush.color();
}

// Percentage column widths (equal widths set in the editor on a table whose
// columns have no stated width) are shares of the table's width; the model
// states column widths in points, so they go there as those shares.
static double percentBase(const BxExtendedDocument &doc, QTextTable *text,
                          const QTextTableFormat &format)
{
    const QTextLength width = format.width();
    if (width.type() == QTextLength::FixedLength && width.rawValue() > 0)
        return width.rawValue();
    const auto *l = qobject_cast<const BxTextLayouter *>(doc.documentLayout());
    if (!l)
        return 0;
    const double laidOut = l->tableLayout(text).bounds.width();
    if (laidOut > 0)
        return laidOut;
    if (text->parentFrame() != doc.rootFrame())
        return 0;
    return width.type() == QTextLength::PercentageLength ? l->contentWidth() * width.rawValue() / 100
                                                         : l->contentWidth();
}

static void takeEditedTableFormat(BxTable &table, const QTextTableFormat &format, double percentOf)
{
    BxTableProperties &p = table.properties;
    const Qt::Alignment recordedAlign = p.alignment == 1   ? Qt::AlignHCenter
                                        : p.alignment == 2 ? Qt::AlignRight
                                        : p.alignment == 3 ? Qt::AlignJustify
                                                           : Qt::AlignLeft;
    // A nested table has no alignment or width of its own in the text
    // document: its record keeps them.
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (format.hasProperty(QTextFormat::BlockAlignment) && align != recordedAlign)
        p.alignment = align == Qt::AlignHCenter ? 1 : align == Qt::AlignRight ? 2
                      : align == Qt::AlignJustify ? 3 : 0;
    const QTextLength width = format.width();
    const QTextLength recordedWidth =
        p.preferredWidth > 0 ? QTextLength(p.preferredWidthPercent ? QTextLength::PercentageLength
                                                                   : QTextLength::FixedLength,
                                           p.preferredWidth)
                             : QTextLength();
    if (format.hasProperty(QTextFormat::FrameWidth) && width != recordedWidth) {
        p.preferredWidth = width.type() == QTextLength::VariableLength ? 0.0 : width.rawValue();
        p.preferredWidthPercent = width.type() == QTextLength::PercentageLength;
    }
    if ((format.headerRowCount() > 0) != p.repeatHeaderRows)
        p.repeatHeaderRows = format.headerRowCount() > 0;
    if (format.boolProperty(P::BxTableAllowRowBreak) != p.allowRowBreak)
        p.allowRowBreak = format.boolProperty(P::BxTableAllowRowBreak);
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    if (constraints.size() == table.cols) {
        QList<double> widths;
        bool differs = table.columnWidths.isEmpty();
        for (int c = 0; c < table.cols; ++c) {
            const QTextLength &l = constraints.at(c);
            const double w = l.type() == QTextLength::FixedLength ? l.rawValue()
                             : l.type() == QTextLength::PercentageLength && percentOf > 0
                                 ? percentOf * l.rawValue() / 100.0
                                 : 0.0;
            const double recorded = c < table.columnWidths.size() ? table.columnWidths.at(c) : 0.0;
            differs = differs || !qFuzzyCompare(w + 1.0, qMax(recorded, 0.0) + 1.0);
            widths.append(w);
        }
        if (differs)
            table.columnWidths = widths;
    }
    if (format.hasProperty(P::BxTableRowHeights)) {
        QList<double> heights;
        for (const QVariant &h : format.property(P::BxTableRowHeights).toList())
            heights.append(h.toDouble());
        if (heights.size() == table.rows) {
            table.rowHeights = heights;
        } else if (heights.isEmpty()) {
            // The user row heights were cleared in the editor.
            table.rowHeights.clear();
            table.rowSpanHeights.clear();
        }
    }
}

// A cell's paddings: where the text cell still shows what was built for
// the recorded cell, the record stays; a padding set since is stated.
static void takeCellPaddings(BxTableCell &cell, const QTextTableCellFormat &cf,
                             const BxTableProperties &table, bool kept)
{
    const int keys[4] = {QTextFormat::TableCellTopPadding, QTextFormat::TableCellBottomPadding,
                         QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding};
    double *values[4] = {&cell.paddingTop, &cell.paddingBottom, &cell.paddingLeft, &cell.paddingRight};
    const bool statedKey = cf.hasProperty(P::BxCellPaddingStated);
    if (statedKey && !kept)
        cell.paddingStated = cf.intProperty(P::BxCellPaddingStated);
    for (int side = 0; side < 4; ++side) {
        if (!cf.hasProperty(keys[side]))
            continue;
        const double now = cf.doubleProperty(keys[side]);
        if (kept && qFuzzyCompare(now + 1.0, shownCellPadding(cell, table, side) + 1.0))
            continue;
        *values[side] = now;
        if (!statedKey || kept)
            cell.paddingStated |= 1 << side;
    }
}

// A cell of a table whose rows or columns changed in the editor takes back
// the record it was read with: that of the cell read with the same
// properties, whose format it still carries, in its column where only rows
// changed, in its row where only columns did (the nearest). A new row's or
// column's cells carry the format of the line they were made beside, and
// take its record (a record named in the file, whose name the new cells
// do not carry, with its name). The words and spans are the editor's.
// The place of that cell in the table as read; (-1, -1) for none.
static QPoint readCellOf(const BxTable &read, int row, int column, int columns, const QTextTableCellFormat &format)
{
    const QString raw = format.stringProperty(P::BxCellPropertiesRaw);
    const QString key = format.stringProperty(P::BxCellPropertiesKey);
    const QString cellRaw = format.stringProperty(P::BxCellRaw);
    if (raw.isEmpty() && cellRaw.isEmpty())
        return QPoint(-1, -1);
    // The lines that stand as they were read: the columns while only rows
    // changed, the rows while only columns did.
    const bool inColumn = read.cols == columns;
    const bool inRow = !inColumn;
    const BxTableCell *found = nullptr;
    QPoint place(-1, -1);
    for (const bool named : {true, false}) {
        int distance = 0;
        for (int r = inRow ? row : 0; r < (inRow ? std::min(row + 1, read.rows) : read.rows); ++r) {
            for (int c = inColumn ? column : 0; c < (inColumn ? column + 1 : read.cols); ++c) {
                const BxTableCell *candidate = read.cellAt(r, c);
                if (!candidate || candidate->rowSpan < 1 || candidate->colSpan < 1
                    || candidate->extras->propertiesRaw != raw || candidate->extras->propertiesKey != key
                    || (named ? candidate->extras->cellRaw != cellRaw
                              : cellRawWithoutName(candidate->extras->cellRaw) != cellRaw))
                    continue;
                const int away = std::abs(r - row) + std::abs(c - column);
                if (!found || away < distance) {
                    found = candidate;
                    place = QPoint(c, r);
                    distance = away;
                }
            }
        }
        if (found)
            break;
    }
    return place;
}

// A cell takes the record of one read.
static void takeRecord(const BxTableCell &found, BxTableCell &cell)
{
    cell.borderTop = found.borderTop;
    cell.borderBottom = found.borderBottom;
    cell.borderLeft = found.borderLeft;
    cell.borderRight = found.borderRight;
    cell.bgColor = found.bgColor;
    cell.paddingTop = found.paddingTop;
    cell.paddingBottom = found.paddingBottom;
    cell.paddingLeft = found.paddingLeft;
    cell.paddingRight = found.paddingRight;
    cell.preferredWidth = found.preferredWidth;
    cell.verticalAlign = found.verticalAlign;
    cell.paddingStated = found.paddingStated;
    cell.isHeader = found.isHeader;
    cell.cantSplit = found.cantSplit;
    cell.extras = found.extras;
}

static void takeReadCell(const BxTable &read, int row, int column, int columns, const QTextTableCellFormat &format,
                         BxTableCell &cell)
{
    const QPoint place = readCellOf(read, row, column, columns, format);
    if (const BxTableCell *found = place.x() >= 0 ? read.cellAt(place.y(), place.x()) : nullptr)
        takeRecord(*found, cell);
}

// A place below the first row of a merge the file made, in a table whose
// rows changed around it, takes the record the file gave it there: that of
// the cell as read `down` rows below the merge's first cell, while the
// merge as read covered it (a cell that goes on from the one above, as
// wide). False where it was not read so.
static bool takeReadContinuation(const BxTable &read, int row, int column, int columns,
                                 const QTextTableCellFormat &format, int down, int span, BxTableCell &cell)
{
    const QPoint place = readCellOf(read, row, column, columns, format);
    const BxTableCell *first = place.x() >= 0 ? read.cellAt(place.y(), place.x()) : nullptr;
    const BxTableCell *below = first && first->rowSpan > down ? read.cellAt(place.y() + down, place.x()) : nullptr;
    if (!below || below->rowSpan != 0 || below->colSpan != span || below->extras->propertiesRaw.isEmpty())
        return false;
    takeRecord(*below, cell);
    cell.rowSpan = 0;
    cell.colSpan = span;
    return true;
}

std::unique_ptr<BxTable> Reader::tableOf(QTextTable *text, int depth)
{
    const QTextTableFormat format = text->format();
    std::unique_ptr<BxTable> table;
    if (format.hasProperty(TableModelJson))
        table = BxTable::fromJson(parseJsonObject(format.stringProperty(TableModelJson)));
    const int rows = text->rows();
    const int cols = text->columns();
    // A frame border other than the one built for the table was set in the
    // editor (a table made there has none built).
    const BxTable none;
    const bool frameEdited = !frameBorderIsBuilt(format, table ? *table : none);
    const BxBorderLine frame = frameBorderOf(format);
    // The merges as read: a place still covered by the same merge keeps
    // the record it was read with.
    QList<QPair<int, int>> readSpans;
    if (table && table->rows == rows && table->cols == cols) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const BxTableCell *cell = table->cellAt(r, c);
                readSpans.append(cell ? qMakePair(cell->rowSpan, cell->colSpan) : qMakePair(1, 1));
            }
        }
    }
    // Rows or columns added or taken away in the editor: the cells as read,
    // which the cells that stand give back their records from.
    std::unique_ptr<BxTable> readCells;
    if (!table || table->rows != rows || table->cols != cols) {
        // The table changed shape in the editor: rebuild its grid.
        auto fresh = std::make_unique<BxTable>(rows, cols);
        if (table) {
            fresh->properties = table->properties;
            // Columns added or taken away leave the rows as they were, with
            // the heights they were read with.
            if (table->rows == rows) {
                fresh->rowHeights = table->rowHeights;
                fresh->rowSpanHeights = table->rowSpanHeights;
                fresh->rowFloors = table->rowFloors;
            }
            // It stays in the sections of the text it stood in.
            if (!table->extras->keptSections.isEmpty())
                fresh->extras.ref().keptSections = table->extras->keptSections;
        }
        if (table && (table->cols == cols || table->rows == rows))
            readCells = std::move(table);
        table = std::move(fresh);
    }
    double percentOf = 0;
    for (const QTextLength &l : format.columnWidthConstraints()) {
        if (l.type() == QTextLength::PercentageLength) {
            percentOf = percentBase(m_doc, text, format);
            break;
        }
    }
    takeEditedTableFormat(*table, format, percentOf);
    readTableKeys(format, *table);
    restoreRecordFieldCodes(format, *table);
    const bool kept = format.hasProperty(TableModelJson);
    if (frameEdited) {
        BxTableProperties &p = table->properties;
        for (BxBorderLine *line : {&p.borderTop, &p.borderBottom, &p.borderLeft, &p.borderRight,
                                   &p.borderInsideH, &p.borderInsideV})
            *line = frame;
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            BxTableCell *cell = table->cellAt(r, c);
            if (!cell)
                continue;
            const QTextTableCell textCell = text->cellAt(r, c);
            cell->blocks.clear();
            if (textCell.row() != r || textCell.column() != c) {
                const int at = textCell.row() * cols + textCell.column();
                // The merge as read (also one a file states without marking
                // the places it covers) keeps each place's record.
                if (!readSpans.isEmpty()
                    && readSpans.at(at) == qMakePair(textCell.rowSpan(), textCell.columnSpan()))
                    continue;
                if (readCells && c == textCell.column() && r > textCell.row()
                    && takeReadContinuation(*readCells, textCell.row(), c, cols, textCell.format().toTableCellFormat(),
                                            r - textCell.row(), qMax(textCell.columnSpan(), 1), *cell))
                    continue;
                // Covered by a merge made in the editor: the place takes the
                // look of the cell that covers it, and below that cell its
                // width in columns.
                cell->rowSpan = 0;
                cell->colSpan = c == textCell.column() ? qMax(textCell.columnSpan(), 1) : 0;
                if (const BxTableCell *anchor = table->cellAt(textCell.row(), textCell.column())) {
                    cell->borderTop = anchor->borderTop;
                    cell->borderBottom = anchor->borderBottom;
                    cell->borderLeft = anchor->borderLeft;
                    cell->borderRight = anchor->borderRight;
                    cell->bgColor = anchor->bgColor;
                    cell->paddingTop = anchor->paddingTop;
                    cell->paddingBottom = anchor->paddingBottom;
                    cell->paddingLeft = anchor->paddingLeft;
                    cell->paddingRight = anchor->paddingRight;
                    cell->isHeader = anchor->isHeader;
                    cell->cantSplit = anchor->cantSplit;
                }
                continue;
            }
            const QTextTableCellFormat cf = textCell.format().toTableCellFormat();
            if (cf.boolProperty(P::BxCellAbsent)) {
                // A hole in the grid: no cell at all, and nothing in it.
                *cell = BxTableCell();
                cell->rowSpan = 0;
                cell->colSpan = 0;
                continue;
            }
            if (readCells)
                takeReadCell(*readCells, r, c, cols, cf, *cell);
            cell->rowSpan = textCell.rowSpan();
            cell->colSpan = textCell.columnSpan();
            const QBrush bg = cf.background();
            cell->bgColor = bg.style() != Qt::NoBrush ? bg.color() : QColor();
            cell->verticalAlign = cf.verticalAlignment() == QTextCharFormat::AlignMiddle ? 1
                                  : cf.verticalAlignment() == QTextCharFormat::AlignBottom ? 2 : 0;
            takeCellPaddings(*cell, cf, table->properties, kept);
            const bool ownBorders = cf.hasProperty(QTextFormat::TableCellTopBorderStyle)
                                    || cf.hasProperty(QTextFormat::TableCellBottomBorderStyle)
                                    || cf.hasProperty(QTextFormat::TableCellLeftBorderStyle)
                                    || cf.hasProperty(QTextFormat::TableCellRightBorderStyle);
            if (!kept && !ownBorders && !cf.boolProperty(P::BxCellAbsent)) {
                // The layout draws a cell without borders of its own with the
                // table's border: it keeps that line.
                cell->borderTop = cell->borderBottom = cell->borderLeft = cell->borderRight = frame;
            }
            takeEditedBorder(cell->borderTop, cf, QTextFormat::TableCellTopBorderStyle,
                             cf.topBorderStyle(), cf.topBorder(), cf.topBorderBrush());
            takeEditedBorder(cell->borderBottom, cf, QTextFormat::TableCellBottomBorderStyle,
                             cf.bottomBorderStyle(), cf.bottomBorder(), cf.bottomBorderBrush());
            takeEditedBorder(cell->borderLeft, cf, QTextFormat::TableCellLeftBorderStyle,
                             cf.leftBorderStyle(), cf.leftBorder(), cf.leftBorderBrush());
            takeEditedBorder(cell->borderRight, cf, QTextFormat::TableCellRightBorderStyle,
                             cf.rightBorderStyle(), cf.rightBorder(), cf.rightBorderBrush());
            readCellKeys(cf, *cell);
            bool afterTable = false;
            for (auto it = textCell.begin(); !it.atEnd(); ++it) {
                if (QTextTable *nested = qobject_cast<QTextTable *>(it.currentFrame())) {
                    if (depth < MaxBuildNesting) {
                        // the spacer before a nested table stands for nothing
                        if (!cell->blocks.empty() && cell->blocks.back()->type() == BxBlockType::Paragraph
                            && static_cast<BxParagraph &>(*cell->blocks.back()).runs.isEmpty()
                            && pendingSpacer)
                            cell->blocks.pop_back();
                        if (auto inner = tableOf(nested, depth + 1))
                            cell->blocks.push_back(std::move(inner));
                    }
                    afterTable = true;
                    continue;
                }
                const QTextBlock block = it.currentBlock();
                if (!block.isValid())
                    continue;
                const QTextBlockFormat bf = block.blockFormat();
                pendingSpacer = block.text().isEmpty() && bf.hasProperty(P::BxStructuralSpacer);
                if (pendingSpacer && afterTable) {
                    afterTable = false;
                    continue;
                }
                afterTable = false;
                blocksOf(block, cell->blocks, false);
                if (!shapeCaptions.isEmpty())
                    placeShapeCaptions(cell->blocks, nullptr);
            }
            pendingSpacer = false;
            if (textCell.format().boolProperty(CellReadEmpty) && cell->blocks.size() == 1
                && cell->blocks.front()->type() == BxBlockType::Paragraph
                && static_cast<const BxParagraph &>(*cell->blocks.front()).runs.isEmpty())
                cell->blocks.clear();
            else if (cell->blocks.empty())
                cell->blocks.push_back(std::make_unique<BxParagraph>());
        }
    }
    return table;
}

BxDocument Reader::read(QList<QList<int>> *positions)
{
    BxDocument model;
    model.setFontSubstitutes(m_doc.fontSubstitutes);
    model.setBalanceSingleByteDoubleByteWidth(m_doc.balanceSingleByteDoubleByteWidth);
    model.addSection();
    if (positions)
        positions->clear();

    // Floats in anchor order; the record of one with a null picture still
    // holds the bytes it was read with.
    QList<int> floatOrder;
    for (int i = 0; i < m_doc.floats.size(); ++i)
        floatOrder.append(i);
    std::stable_sort(floatOrder.begin(), floatOrder.end(), [this](int a, int b) {
        return m_doc.floats.at(a).anchorBlock < m_doc.floats.at(b).anchorBlock;
    });
    int nextFloat = 0;

    // Anchor ids tie a float to the paragraph it stands in. New ones are
    // given above every id the document already uses.
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
        const int id = b.blockFormat().intProperty(P::BxTextAnchor);
        if (id >= nextAnchor)
            nextAnchor = id + 1;
    }
    for (int index : std::as_const(floatOrder)) {
        const BxFloatingObject &f = m_doc.floats.at(index);
        const QTextBlock anchor = m_doc.findBlockByNumber(f.anchorBlock);
        // Text typed on the empty line that stands for the paragraph the
        // picture was read alone in: the picture and the text share it.
        const bool typedInItsParagraph = anchor.isValid() && f.block && f.block->extras->textAnchor == 0
                                         && f.block->extras->anchorParaFormat
                                         && anchor.blockFormat().boolProperty(P::BxFloatParagraph)
                                         && hasTypedText(anchor);
        if ((f.hasAnchorParaFormat || f.wrapsTopAndBottom) && !typedInItsParagraph)
            continue;
        if (!anchor.isValid() || QTextCursor(anchor).currentTable())
            continue;
        // A picture read from a file keeps the anchor it was read with,
        // also none; one made or moved to another paragraph in the editor
        // takes the paragraph's.
        const int own = anchor.blockFormat().intProperty(P::BxTextAnchor);
        if (f.block && !typedInItsParagraph
            && (f.block->extras->textAnchor == 0 || f.block->extras->textAnchor == own))
            continue;
        if (typedInItsParagraph)
            standInFormats.insert(f.anchorBlock, *f.block->extras->anchorParaFormat);
        int id = anchorByBlock.value(f.anchorBlock);
        if (id == 0)
            id = own != 0 ? own : nextAnchor++;
        anchorByBlock.insert(f.anchorBlock, id);
        anchorByFloat.insert(index, id);
        if (typedInItsParagraph && f.block->extras->anchorGroup != 0 && !typedGroups.contains(f.block->extras->anchorGroup))
            typedGroups.insert(f.block->extras->anchorGroup, id);
    }

    struct Item
    {
        QTextBlock block;
        QTextTable *table = nullptr;
    };
    QList<Item> items;
    QTextFrame *root = m_doc.rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                items.append({QTextBlock(), table});
        } else {
            items.append({it.currentBlock(), nullptr});
        }
    }
    // Floating tables the build moved after their following block go back.
    for (int i = 0; i < items.size(); ++i) {
        if (!items.at(i).table || !items.at(i).table->format().boolProperty(P::BxTableFloatReordered))
            continue;
        int j = i - 1;
        while (j >= 0 && !items.at(j).table && items.at(j).block.text().isEmpty()
               && items.at(j).block.blockFormat().hasProperty(P::BxStructuralSpacer))
            --j;
        if (j >= 0) {
            const Item moved = items.takeAt(i);
            items.insert(j, moved);
        }
    }
    // Text boxes the build drew before their pictures and drawing objects go
    // back after them.
    for (int i = items.size() - 1; i >= 0; --i) {
        const QTextBlock box = items.at(i).block;
        if (items.at(i).table || !box.isValid())
            continue;
        const int passed = box.blockFormat().intProperty(P::BxBoxAfterPictures);
        if (passed <= 0)
            continue;
        const int boxId =
            parseJsonObject(box.blockFormat().stringProperty(P::BxShapePlacement)).value(QLatin1String("box")).toInt();
        const QString id = QString::number(boxId) + QLatin1Char(':');
        const auto heldInBox = [&](const QTextBlockFormat &format) {
            if (format.stringProperty(P::BxImageInBox).startsWith(id))
                return true;
            return format.intProperty(P::BxBlockKind) == 7
                   && parseJsonObject(format.stringProperty(P::BxShapeGroupJson)).value(QLatin1String("inBoxOf")).toInt()
                          == boxId;
        };
        int j = i;
        while (j + 1 < items.size() && j - i < passed && !items.at(j + 1).table
               && heldInBox(items.at(j + 1).block.blockFormat()))
            ++j;
        if (j > i)
            items.move(i, j);
    }

    int pendingColumns = 0;
    double pendingGap = 0;
    QByteArray pendingColumnsRaw;
    int pendingSection = 0;
    int pendingBlock = 0;
    int currentPosition = 0;
    auto fillPositions = [&]() {
        if (!positions)
            return;
        while (positions->size() < model.sectionCount())
            positions->append(QList<int>());
        for (int s = 0; s < model.sectionCount(); ++s) {
            const BxSection *section = model.section(s);
            while ((*positions)[s].size() < section->blockCount())
                (*positions)[s].append(characterPositions.value(section->blockAt(int((*positions)[s].size())),
                                                                currentPosition));
        }
        characterPositions.clear();
    };
    auto applyColumns = [&]() {
        if (pendingColumns <= 0)
            return;
        for (int s = pendingSection; s < model.sectionCount(); ++s) {
            BxSection *section = model.section(s);
            const int from = s == pendingSection ? pendingBlock : 0;
            if (from < section->blockCount()) {
                section->blockAt(from)->extras.ref().columnsFromHere = pendingColumns;
                section->blockAt(from)->extras.ref().columnGapFromHere = pendingGap;
                section->blockAt(from)->extras.ref().columnsRawFromHere = pendingColumnsRaw;
                pendingColumns = 0;
                return;
            }
        }
    };
    auto current = [&]() { return model.section(model.sectionCount() - 1); };
    // Paragraphs typed beside floating shapes of one paragraph (by its
    // anchor), waiting for the last of those shapes.
    QPair<int, std::vector<std::unique_ptr<BxBlock>>> typedBesideFloats;
    auto addTypedBesideFloats = [&]() {
        for (auto &typed : typedBesideFloats.second)
            current()->addBlock(std::move(typed));
        typedBesideFloats.second.clear();
        typedBesideFloats.first = 0;
    };
    // The anchor given to text typed before the next table, with the anchor
    // record of the table it was typed before.
    QPair<int, QString> tableAnchorAhead;

    for (int k = 0; k < items.size(); ++k) {
        const Item &item = items.at(k);
        fillPositions();
        applyColumns();
        QTextBlock decider = item.block;
        if (item.table && item.table->rows() > 0 && item.table->columns() > 0)
            decider = item.table->cellAt(0, 0).firstCursorPosition().block();
        if (decider.isValid() && decider.blockFormat().intProperty(P::BxColumnsFromHere) >= 1) {
            pendingColumns = decider.blockFormat().intProperty(P::BxColumnsFromHere);
            pendingGap = decider.blockFormat().doubleProperty(P::BxColumnGapFromHere);
            pendingColumnsRaw = decider.blockFormat().property(P::BxColumnsRawFromHere).toByteArray();
            pendingSection = model.sectionCount() - 1;
            pendingBlock = current()->blockCount();
        }
        if (item.table) {
            addTypedBesideFloats();
            currentPosition = item.table->firstPosition();
            if (auto table = tableOf(item.table, 0)) {
                if (tableAnchorAhead.first != 0 && table->extras->textAnchor == 0
                    && objectAnchorJson(*table) == tableAnchorAhead.second) {
                    table->extras.ref().textAnchor = tableAnchorAhead.first;
                    table->extras.ref().beforeText = false;
                }
                current()->addBlock(std::move(table));
            }
            tableAnchorAhead = {};
            continue;
        }
        tableAnchorAhead = {};
        const QTextBlock block = item.block;
        if (!block.isValid())
            continue;
        currentPosition = block.position();
        auto floatBefore = [&](const BxFloatingObject &f) {
            return f.anchorBlock < block.blockNumber()
                   || (f.anchorBlock == block.blockNumber() && f.beforeAnchorBlock);
        };
        while (nextFloat < floatOrder.size() && floatBefore(m_doc.floats.at(floatOrder.at(nextFloat)))) {
            addTypedBesideFloats();
            current()->addBlock(imageOfFloat(floatOrder.at(nextFloat)));
            ++nextFloat;
        }
        const QTextBlockFormat format = block.blockFormat();
        const bool empty = block.text().isEmpty();
        if (empty && format.hasProperty(P::BxStructuralSpacer) && !format.hasProperty(P::BxBlockKind)
            && !format.hasProperty(P::HwpxSectionId) && format.pageBreakPolicy() == QTextFormat::PageBreak_Auto)
            continue;
        if (format.hasProperty(P::HwpxSectionId)) {
            const int n = format.intProperty(P::HwpxSectionId);
            addTypedBesideFloats();
            if (n >= 1 && model.sectionCount() == n)
                model.addSection();
        }
        if (format.hasProperty(P::HwpxSectionMeta)) {
            const QJsonObject meta = parseJsonObject(format.stringProperty(P::HwpxSectionMeta));
            if (!meta.isEmpty())
                current()->pageSetup = BxPageSetup::fromJson(meta);
        }
        if (empty && format.hasProperty(P::BxStructuralSpacer) && format.hasProperty(P::HwpxSectionId)
            && !format.hasProperty(P::BxBlockKind))
            continue;
        // An empty line beside a table that stands for no paragraph goes;
        // a paragraph of the document the user emptied stays one.
        if (!hasFragments(block) && !format.hasProperty(P::BxBlockKind)
            && !format.hasProperty(P::BxAuthoredEmptyPara) && !format.boolProperty(P::BxColumnBreak)
            && !format.hasProperty(ParaFormatModelJson)) {
            const bool besideTable = (k > 0 && items.at(k - 1).table)
                                     || (k + 1 < items.size() && items.at(k + 1).table);
            if (besideTable)
                continue;
        }
        // Text typed on the line that stands for the paragraph a table was
        // read alone in (after the table's captions): the table and the text
        // share that paragraph, the table before the text.
        int tableItem = k - 1;
        while (tableItem >= 0 && !items.at(tableItem).table && items.at(tableItem).block.isValid()
               && items.at(tableItem).block.blockFormat().hasProperty(P::BxCaptionRaw))
            --tableItem;
        int tableBlock = current()->blockCount() - 1;
        while (tableBlock >= 0 && current()->blockAt(tableBlock)->type() == BxBlockType::Paragraph
               && !static_cast<const BxParagraph *>(current()->blockAt(tableBlock))->captionRaw.isEmpty())
            --tableBlock;
        if (tableItem >= 0 && items.at(tableItem).table && format.boolProperty(P::BxFloatParagraph)
            && hasTypedText(block) && !standInFormats.contains(block.blockNumber()) && tableBlock >= 0) {
            BxBlock *table = current()->blockAt(tableBlock);
            if (table->type() == BxBlockType::Table && table->extras->textAnchor == 0
                && table->extras->anchorParaFormat) {
                const int id = nextAnchor++;
                table->extras.ref().textAnchor = id;
                table->extras.ref().beforeText = true;
                standInFormats.insert(block.blockNumber(), *table->extras->anchorParaFormat);
                anchorByBlock.insert(block.blockNumber(), id);
            }
        }
        // Text typed on the line before a table that starts the document
        // and stood alone in its paragraph: the text and the table share
        // that paragraph, the text before the table.
        if (k + 1 < items.size() && items.at(k + 1).table && !(k > 0 && items.at(k - 1).table)
            && format.boolProperty(P::BxFloatParagraph) && hasTypedText(block)
            && !standInFormats.contains(block.blockNumber())) {
            const QJsonObject anchor = parseJsonObject(format.stringProperty(P::BxObjectAnchor));
            if (anchor.value(QLatin1String("pf")).isObject()) {
                const int id = nextAnchor++;
                standInFormats.insert(block.blockNumber(), BxParaFormat::fromJson(anchor.value(QLatin1String("pf")).toObject()));
                anchorByBlock.insert(block.blockNumber(), id);
                tableAnchorAhead = {id, format.stringProperty(P::BxObjectAnchor)};
            }
        }
        std::vector<std::unique_ptr<BxBlock>> produced;
        blocksOf(block, produced, true);
        if (!produced.empty() && produced[0])
            keepPlaceAfterTheWords(*current(), *produced[0]);
        keepTypedBesideAmongWords(*current(), produced);
        keepTypedBesideGroupTogether(*current(), produced);
        keepTypedInPictureParagraph(*current(), produced, block, &typedAheadOfPictures);
        const int held = produced.empty() || !produced[0] || produced[0]->type() != BxBlockType::Shape
                                 || !floatsHeldByWords(static_cast<const BxShape &>(*produced[0]))
                             ? 0
                             : produced[0]->extras->textAnchor;
        if (held == 0 || held != typedBesideFloats.first)
            addTypedBesideFloats();
        // Text typed beside a floating shape that a paragraph with words
        // holds follows the shapes of that paragraph, so that none of them
        // is parted from it, in that paragraph's format.
        if (held != 0 && produced.size() == 2 && produced[1]->type() == BxBlockType::Paragraph
            && produced[1]->extras->textAnchor == 0) {
            if (const BxParagraph *holder = paragraphTiedBy(*current(), held))
                takeHolderFormat(static_cast<BxParagraph &>(*produced[1]), *holder);
            typedBesideFloats.first = held;
            typedBesideFloats.second.push_back(std::move(produced[1]));
            produced.pop_back();
        }
        for (auto &b : produced)
            current()->addBlock(std::move(b));
        if (!shapeCaptions.isEmpty()) {
            const int s = model.sectionCount() - 1;
            placeShapeCaptions(current()->blocks, positions && s < positions->size() ? &(*positions)[s] : nullptr);
        }
    }
    addTypedBesideFloats();
    for (int s = 0; s < model.sectionCount() && !typedAheadOfPictures.isEmpty(); ++s)
        keepTypedAheadInPictureParagraphs(*model.section(s), typedAheadOfPictures);
    while (nextFloat < floatOrder.size()) {
        current()->addBlock(imageOfFloat(floatOrder.at(nextFloat)));
        ++nextFloat;
    }
    for (int s = 0; s < model.sectionCount() && !typedGroups.isEmpty(); ++s)
        tieTypedGroups(*model.section(s));
    // The first block may be a spacer that only carried floats; once those
    // are gone the text still stands for one empty paragraph.
    if (model.sectionCount() == 1 && current()->blockCount() == 0)
        current()->addBlock(std::make_unique<BxParagraph>());
    fillPositions();
    applyColumns();
    for (const BoxTyping &typing : std::as_const(boxTyping)) {
        if (!typing.before.isEmpty() || !typing.after.isEmpty())
            placeTypedBesideBoxPicture(model, *typing.picture, typing.before, typing.after);
    }
    return model;
}

} // namespace

BxDocument modelFromExtendedDocument(const BxExtendedDocument &document,
                                     QList<QList<int>> *blockPositions)
{
    Reader reader(document);
    return reader.read(blockPositions);
}

std::unique_ptr<BxImage> inlinePictureRecord(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position < fragment.position() || position >= fragment.position() + fragment.length())
            continue;
        if (!fragment.charFormat().isImageFormat())
            return nullptr;
        return imageFromFragment(document, fragment, block.blockFormat());
    }
    return nullptr;
}

} // namespace brixo::Doc
