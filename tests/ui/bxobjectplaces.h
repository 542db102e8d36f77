#pragma once

// The objects of a document that stand among a paragraph's words (pictures,
// rectangles, ellipses, lines, polygons, arcs, curves and connectors set in
// the line or floating from the paragraph), each with its kind and its
// place: the letters and digits of the paragraph's text before it and after
// it. Two documents hold their
// objects at the same places when the lists are equal; a format that writes
// spaces or marks differently does not change them.

#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapeoutline.h"
#include "doc/bxtable.h"
#include "doc/bxwordplace.h"

#include <QStringList>

#include <algorithm>

namespace BxObjectPlaces {

using brixo::Doc::BxBlock;
using brixo::Doc::BxBlockType;
using BlockList = std::vector<std::unique_ptr<BxBlock>>;

inline QString lettersOf(QStringView text)
{
    QString letters;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            letters += c;
    }
    return letters;
}

// "picture", "rect", "ellipse", "line", "polygon", "connector", an arc with
// its type and angles or a curve with its number of pieces; with `textShapes`,
// "rect text" and "ellipse text" for those holding text. Empty for any
// other block.
inline QString kindOf(const BxBlock &block, bool textShapes = false)
{
    if (block.type() == BxBlockType::Image)
        return QStringLiteral("picture");
    if (block.type() == BxBlockType::Connector)
        return QStringLiteral("connector");
    if (block.type() != BxBlockType::Shape)
        return QString();
    const auto &shape = static_cast<const brixo::Doc::BxShape &>(block);
    if (shape.inGroupOf >= 1 || shape.inBoxOf != 0 || (!textShapes && !shape.textBlocks.empty()))
        return QString();
    // A shape that holds text says so: "rect text".
    const QString text = shape.textBlocks.empty() ? QString() : QStringLiteral(" text");
    switch (shape.kind) {
    case brixo::Doc::BxShapeKind::Rectangle:
        return QStringLiteral("rect") + text;
    case brixo::Doc::BxShapeKind::Ellipse:
        return QStringLiteral("ellipse") + text;
    case brixo::Doc::BxShapeKind::Line:
        return text.isEmpty() ? QStringLiteral("line") : QString();
    case brixo::Doc::BxShapeKind::Polygon:
        // One with fewer than two corners is written as its box.
        return shape.points.size() >= 2 && text.isEmpty() ? QStringLiteral("polygon") : QString();
    case brixo::Doc::BxShapeKind::Arc: {
        // An arc with how it closes, the stretch of its ellipse, its own box
        // in whole points and its ellipse in parts of that box:
        // "arc PIE 270+90 in 125x112 pt of -1,-1 2x2".
        if (!text.isEmpty())
            return QString();
        const brixo::Doc::BxArcStretch arc = brixo::Doc::arcStretchOf(shape);
        const auto part = [](double value, double whole) {
            return QString::number(whole > 0 ? qRound(value / whole * 100.0) / 100.0 : 0.0);
        };
        return QStringLiteral("arc %1 %2+%3 in %4x%5 pt of %6,%7 %8x%9")
            .arg(arc.type)
            .arg((qRound(arc.startAngle) % 360 + 360) % 360)
            .arg(qRound(arc.sweepAngle))
            .arg(qRound(shape.width))
            .arg(qRound(shape.height))
            .arg(part(arc.ellipse.x(), shape.width), part(arc.ellipse.y(), shape.height),
                 part(arc.ellipse.width(), shape.width), part(arc.ellipse.height(), shape.height));
    }
    case brixo::Doc::BxShapeKind::Curve: {
        // A curve with its number of pieces: "curve 6".
        const qsizetype pieces = brixo::Doc::curvePathOf(shape.curveControlPoints).size() - 1;
        return pieces >= 1 && text.isEmpty() ? QStringLiteral("curve %1").arg(pieces) : QString();
    }
    default:
        return QString();
    }
}

// The letters of `text` without the words the user typed (`typed`).
inline QString lettersWithout(QStringView text, const QStringList &typed)
{
    QString letters = lettersOf(text);
    for (const QString &word : typed)
        letters.remove(word);
    return letters;
}

// How the text wraps around an object that floats, as the document model
// keeps it ("SQUARE", "TIGHT", "THROUGH", "TOP_AND_BOTTOM", "BEHIND_TEXT",
// "IN_FRONT_OF_TEXT"); empty for one set in the line or with no wrap kept.
inline QString floatingWrapOf(const BxBlock &block)
{
    QString placement;
    if (block.type() == BxBlockType::Image) {
        const auto &image = static_cast<const brixo::Doc::BxImage &>(block);
        if (!image.hasPosition)
            return QString();
        placement = image.placementRaw;
    } else if (block.type() == BxBlockType::Shape) {
        const auto &shape = static_cast<const brixo::Doc::BxShape &>(block);
        if (brixo::Doc::keptAttributeMap(shape.posRaw).value(QStringLiteral("treatAsChar")) == QLatin1String("1"))
            return QString();
        placement = shape.placementRaw;
    }
    return brixo::Doc::keptAttributeMap(placement).value(QStringLiteral("textWrap"));
}

// With `wraps`, each floating object with a wrap is listed there too, as
// its kind and its wrap: "rect wraps SQUARE". With `textShapes`, shapes
// that hold text are among the objects. The words the user typed (`typed`)
// are left out of the places.
inline void collectPlaces(const BlockList &blocks, QStringList &places, int depth, QStringList *wraps = nullptr,
                          bool textShapes = false, const QStringList &typed = {})
{
    if (depth > 8)
        return;
    const int count = int(blocks.size());
    for (int k = 0; k < count; ++k) {
        const BxBlock *block = blocks[size_t(k)].get();
        if (block->type() == BxBlockType::Table) {
            for (const auto &row : static_cast<const brixo::Doc::BxTable &>(*block).cells) {
                for (const brixo::Doc::BxTableCell &cell : row)
                    collectPlaces(cell.blocks, places, depth + 1, wraps, textShapes, typed);
            }
            continue;
        }
        if (block->type() != BxBlockType::Paragraph || block->extras->textAnchor == 0)
            continue;
        const int anchor = block->extras->textAnchor;
        const QString text = static_cast<const brixo::Doc::BxParagraph &>(*block).plainText();
        // Without words there is no place among them.
        if (lettersWithout(text, typed).isEmpty())
            continue;
        const auto place = [&](const BxBlock &object) {
            const QString kind = kindOf(object, textShapes);
            if (kind.isEmpty() || object.extras->textAnchor != anchor)
                return;
            qsizetype offset = text.size();
            if (object.extras->beforeText) {
                offset = 0;
            } else {
                const int among = brixo::Doc::placeAmongWords(text, object.extras->anchorTextBefore,
                                                              object.extras->anchorTextAfter);
                if (among > 0)
                    offset = among;
            }
            const QString place = QStringLiteral("%1 after \"%2\" before \"%3\"")
                                      .arg(kind, lettersWithout(QStringView(text).left(offset), typed).right(24),
                                           lettersWithout(QStringView(text).mid(offset), typed).left(24));
            places << place;
            const QString wrap = wraps ? floatingWrapOf(object) : QString();
            if (!wrap.isEmpty())
                *wraps << kind + QStringLiteral(" wraps ") + wrap;
        };
        for (int i = k - 1; i >= 0 && blocks[size_t(i)]->extras->textAnchor == anchor
                            && blocks[size_t(i)]->type() != BxBlockType::Paragraph; --i)
            place(*blocks[size_t(i)]);
        for (int i = k + 1; i < count && blocks[size_t(i)]->extras->textAnchor == anchor
                            && blocks[size_t(i)]->type() != BxBlockType::Paragraph; ++i)
            place(*blocks[size_t(i)]);
    }
}

// The places of the objects of every section's body, sorted. With
// `textShapes`, shapes that hold text are among them; the words the user
// typed (`typed`) are left out of them.
inline QStringList objectPlaces(const brixo::Doc::BxDocument &document, bool textShapes = false,
                                const QStringList &typed = {})
{
    QStringList places;
    for (const brixo::Doc::BxSection &section : document.sections())
        collectPlaces(section.blocks, places, 0, nullptr, textShapes, typed);
    places.sort();
    return places;
}

// The floating objects with a wrap that stand among a paragraph's words,
// each as its kind and its wrap, sorted.
inline QStringList objectWraps(const brixo::Doc::BxDocument &document)
{
    QStringList places;
    QStringList wraps;
    for (const brixo::Doc::BxSection &section : document.sections())
        collectPlaces(section.blocks, places, 0, &wraps);
    wraps.sort();
    return wraps;
}

inline void collectWraps(const BlockList &blocks, QStringList &wraps, int depth)
{
    if (depth > 8)
        return;
    for (const auto &block : blocks) {
        if (block->type() == BxBlockType::Table) {
            for (const auto &row : static_cast<const brixo::Doc::BxTable &>(*block).cells) {
                for (const brixo::Doc::BxTableCell &cell : row)
                    collectWraps(cell.blocks, wraps, depth + 1);
            }
            continue;
        }
        const QString kind = kindOf(*block);
        const QString wrap = kind.isEmpty() ? QString() : floatingWrapOf(*block);
        if (!wrap.isEmpty())
            wraps << kind + QStringLiteral(" wraps ") + wrap;
    }
}

// Every floating object with a wrap, wherever it stands, as its kind and
// its wrap, sorted.
inline QStringList allObjectWraps(const brixo::Doc::BxDocument &document)
{
    QStringList wraps;
    for (const brixo::Doc::BxSection &section : document.sections())
        collectWraps(section.blocks, wraps, 0);
    wraps.sort();
    return wraps;
}

} // namespace BxObjectPlaces
