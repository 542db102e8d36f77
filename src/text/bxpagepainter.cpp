// Painting laid-out pages: text with selections, list marks, code blocks,
// equations, rules, tables, floats, page-number fields and note separators.

#include "doc/bxtabstop.h"
#include "text/bxequationrenderer.h"
#include "text/bxextendeddocument.h"
#include "text/bxlistmarkbox_p.h"
#include "text/bxlistmarkers.h"
#include "text/bxparaborder_p.h"
#include "text/bxparagraphlines_p.h"
#include "text/bxscriptruns_p.h"
#include "text/bxshapepainter_p.h"
#include "text/bxtextlayouter_p.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

Qt::PenStyle penStyleFor(int style)
{
    switch (style) {
    case QTextFrameFormat::BorderStyle_Dotted: return Qt::DotLine;
    case QTextFrameFormat::BorderStyle_Dashed: return Qt::DashLine;
    case QTextFrameFormat::BorderStyle_DotDash: return Qt::DashDotLine;
    case QTextFrameFormat::BorderStyle_DotDotDash: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

void drawEdge(QPainter *painter, const BxCellEdge &edge, const QPointF &a, const QPointF &b)
{
    if (!edge.present || edge.width <= 0)
        return;
    QPen pen(edge.color.isValid() ? edge.color : QColor(Qt::black), edge.width, penStyleFor(edge.style));
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    if (edge.style == QTextFrameFormat::BorderStyle_Double) {
        const QPointF dir = b - a;
        const qreal len = std::hypot(dir.x(), dir.y());
        if (len > 0) {
            const QPointF normal(-dir.y() / len * edge.width, dir.x() / len * edge.width);
            pen.setWidthF(qMax(edge.width / 3, 0.3));
            painter->setPen(pen);
            painter->drawLine(a - normal, b - normal);
            painter->drawLine(a + normal, b + normal);
            return;
        }
    }
    painter->drawLine(a, b);
}

// Calls visit(line, a, b) for the part [a, b) of the text range [start, end)
// that stands on each line of the layout.
template <typename Visit>
void forEachLineOfRange(const QTextLayout *layout, int start, int end, Visit visit)
{
    for (int l = 0; l < layout->lineCount(); ++l) {
        const QTextLine line = layout->lineAt(l);
        const int a = qMax(start, line.textStart());
        const int b = qMin(end, line.textStart() + line.textLength());
        if (a >= b)
            continue;
        visit(line, a, b);
    }
}

} // namespace

void BxTextLayouterPrivate::paint(QPainter *painter,
                                  const QAbstractTextDocumentLayout::PaintContext &context)
{
    if (!doc)
        return;
    QRectF clip = context.clip;
    if (!clip.isValid())
        clip = QRectF(0, 0, pageWidth, numPages * pageHeight);
    painter->save();
    paintTables(painter, clip);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const int n = block.blockNumber();
        const QTextLayout *layout = block.layout();
        if (!layout || n >= blockTops.size())
            continue;
        const qreal top = blockTops.at(n) + topMargin;
        const QRectF bounds = layout->boundingRect();
        const QRectF area(blockLeft(n) - 60, top + bounds.top() - 4, blockWidth(n) + 120,
                          bounds.height() + 8);
        if (!area.intersects(clip))
            continue;
        paintBlock(painter, block, context, clip);
    }
    paintFloats(painter, clip);
    paintFootnoteSeparators(painter, clip);
    painter->restore();
}

void BxTextLayouterPrivate::paintBlock(QPainter *painter, const QTextBlock &block,
                                       const QAbstractTextDocumentLayout::PaintContext &context,
                                       const QRectF &clip)
{
    Q_UNUSED(clip);
    const int n = block.blockNumber();
    QTextLayout *layout = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    const QPointF origin(blockLeft(n), blockTop(n) + topMargin);
    const QString text = block.text();
    const int kind = format.intProperty(P::BxBlockKind);
    const QRectF box(origin.x(), origin.y(), blockWidth(n), layout->boundingRect().bottom());

    // Backgrounds: code blocks and shaded paragraphs.
    const QBrush background = format.background();
    if (background.style() != Qt::NoBrush)
        painter->fillRect(box.adjusted(-format.leftMargin() * 0 - 4, -2, 4, 2), background);
    const QString shading = format.stringProperty(P::BxParaShadingColor);
    if (!shading.isEmpty() && QColor::isValidColorName(shading))
        painter->fillRect(box, QColor::fromString(shading));

    if (kind == 7) {
        paintShape(painter, format, origin,
                   {pageHeight, topMargin, leftMargin, pageWidth, contentWidth, bodyHeight()});
    } else if (kind == 8) {
        drawObjectPlaceholder(painter, QRectF(origin.x(), origin.y(), contentWidth, qMax(box.height(), 12.0)),
                              QColor(168, 139, 200), QStringLiteral("Group"));
    } else if (kind == 9) {
        painter->save();
        painter->setPen(QPen(QColor(127, 127, 127), 1.5, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawLine(origin, QPointF(origin.x() + contentWidth, origin.y() + qMax(box.height(), 8.0)));
        painter->restore();
    }
    if (kind == 5) {
        const qreal thickness = format.hasProperty(P::BxHRuleThickness)
                                    ? format.doubleProperty(P::BxHRuleThickness) : 0.5;
        const QColor colour = format.hasProperty(P::BxHRuleColor)
                                  ? format.colorProperty(P::BxHRuleColor) : QColor(128, 128, 128);
        const qreal y = origin.y() + qMax(box.height() / 2, thickness);
        painter->fillRect(QRectF(origin.x(), y - thickness / 2, blockWidth(n), qMax(thickness, 0.5)), colour);
        return;
    }
    if (kind == 4) {
        const QString latex = format.stringProperty(P::BxMathLatex);
        const QImage image = latex.trimmed().isEmpty() ? QImage() : mathImageCache.image(latex, 18);
        if (!image.isNull() && layout->lineCount() > 0) {
            const QTextLine line = layout->lineAt(0);
            QSizeF size = image.size();
            const qreal lineHeight = qMax(box.height(), line.height());
            if (size.height() > lineHeight)
                size *= lineHeight / size.height();
            const QRectF target(origin.x() + line.x() + 4,
                                origin.y() + line.y() + (lineHeight - size.height()) / 2, size.width(),
                                size.height());
            painter->drawImage(target, image);
        }
        return;
    }

    // Selections of this block.
    QList<QTextLayout::FormatRange> selections;
    const int start = block.position();
    const int length = block.length();
    for (const QAbstractTextDocumentLayout::Selection &selection : context.selections) {
        const int s = selection.cursor.selectionStart();
        const int e = selection.cursor.selectionEnd();
        if (e <= start || s >= start + length)
            continue;
        QTextLayout::FormatRange range;
        range.start = qMax(s, start) - start;
        range.length = qMin(e, start + length) - start - range.start;
        range.format = selection.format;
        selections.append(range);
    }

    if (text.contains(QLatin1String("{{page}}"))) {
        const int page = int(origin.y() / pageHeight) + 1;
        const QString label = pageNumberText(page, pageNumberFormat);
        const QString shown = QString(text).replace(QLatin1String("{{page}}"), label);
        QTextCharFormat cf = block.charFormat();
        if (block.begin() != block.end())
            cf = block.begin().fragment().charFormat();
        const QFont font = pointFont(cf.font());
        painter->setFont(font);
        const QBrush fg = cf.foreground();
        painter->setPen(fg.style() == Qt::NoBrush ? QColor(Qt::black) : fg.color());
        if (layout->lineCount() > 0) {
            const QTextLine line = layout->lineAt(0);
            painter->drawText(QPointF(origin.x() + line.x(), origin.y() + line.y() + line.ascent()), shown);
        } else {
            painter->drawText(QPointF(origin.x(), origin.y() + QFontMetricsF(font).ascent()), shown);
        }
        return;
    }

    // Text without a colour of its own is drawn in the context's text colour,
    // never in whatever pen an earlier border left behind.
    drawCharacterShadows(painter, block, layout, origin);
    painter->setPen(context.palette.color(QPalette::Text));
    // Runs the layouter repaints itself get the selection's background
    // from Qt and its text colour from the repainting.
    QList<QPair<int, int>> selfDrawn;
    for (const QTextLayout::FormatRange &range : layout->formats()) {
        if (range.format.boolProperty(GlyphRepaintProperty))
            selfDrawn.append({range.start, range.length});
    }
    QList<BxHiddenSelectionColour> hiddenColours;
    layout->draw(painter, origin, splitSelectionForSelfDrawnRuns(selections, selfDrawn, &hiddenColours));

    if (dropCapBlocks.contains(n) && layout->lineCount() > 0) {
        const BxDropCapInfo cap = dropCapInfo(block);
        if (cap.present) {
            // The letter's baseline sits on the baseline of its last line.
            const QTextLine last = layout->lineAt(qMin(cap.lines, layout->lineCount()) - 1);
            const qreal x = cap.kind == 2 ? origin.x() - cap.width - cap.gap : origin.x();
            painter->setFont(cap.font);
            painter->setPen(cap.color);
            painter->drawText(QPointF(x, origin.y() + last.y() + last.ascent()), QString(cap.letter));
        }
    }
    // Line numbers beside a code block.
    if (kind == 3 && format.intProperty(P::BxCodeShowLineNumbers) == 1 && layout->lineCount() > 0) {
        qreal size = 12;
        for (const QTextLayout::FormatRange &range : layout->formats()) {
            const QFont f = range.format.font();
            if (f.pixelSize() >= 1) {
                size = f.pixelSize();
                break;
            }
            if (f.pointSizeF() > 0) {
                size = f.pointSizeF();
                break;
            }
        }
        QFont numbers(QStringLiteral("Consolas"));
        numbers.setPixelSize(qMax(int(size * 0.85), 7));
        numbers = pointFont(numbers);
        const QFontMetricsF metrics(numbers);
        painter->setFont(numbers);
        painter->setPen(QColor(153, 153, 153));
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString label = QString::number(i + 1);
            painter->drawText(QPointF(origin.x() - 6 - metrics.horizontalAdvance(label),
                                      origin.y() + line.y() + line.ascent()),
                              label);
        }
    }
    drawTabLeaders(painter, block, layout, origin);
    repaintMarkedGlyphs(painter, block, layout, origin, hiddenColours);
    drawCharacterDecorations(painter, block, layout, origin);
    if (q->showFormattingMarks)
        drawFormattingMarks(painter, block, layout, origin);

    // The caret of the context, when it lies in this block.
    if (context.cursorPosition >= start && context.cursorPosition < start + length) {
        layout->drawCursor(painter, origin, context.cursorPosition - start, 1);
    }

    // A picture bullet beside the first line.
    if (format.intProperty(P::HwpxBulletType) == 6 && layout->lineCount() > 0) {
        QImage bullet;
        bullet.loadFromData(format.property(P::BxBulletImage).toByteArray());
        if (!bullet.isNull()) {
            const QTextLine line = layout->lineAt(0);
            const qreal side = qMax(line.ascent() * 0.8, 4.0);
            painter->drawImage(QRectF(origin.x() + line.x() - side - side * 0.4,
                                      origin.y() + line.y() + line.ascent() - side, side, side),
                               bullet);
        }
    }

    // List mark beside the first line.
    if (n < listMarks.size() && !listMarks.at(n).isEmpty() && layout->lineCount() > 0) {
        const QString mark = listMarks.at(n);
        const QFont font = pointFont(listMarkFont(block, mark));
        const QFontMetricsF metrics(font);
        const QTextLine line = layout->lineAt(0);
        const qreal width = metrics.horizontalAdvance(mark);
        // A mark with a box of its own sits in that box before the text;
        // others stand just left of the first line.
        const BxListMarkBox box = listMarkBox(block, mark);
        const bool boxed = box.valid;
        const qreal x = boxed ? listMarkX(block, origin.x(), width, blockWidth(n), box)
                              : origin.x() + line.x() - width - metrics.height() * 0.3;
        const qreal baseline = boxed ? listMarkTop(block, origin.y(), metrics.ascent(), box) + metrics.ascent()
                                     : origin.y() + line.y() + line.ascent();
        painter->setFont(font);
        QTextCharFormat cf = block.charFormat();
        if (block.begin() != block.end())
            cf = block.begin().fragment().charFormat();
        const QBrush fg = cf.foreground();
        painter->setPen(fg.style() == Qt::NoBrush ? QColor(Qt::black) : fg.color());
        painter->drawText(QPointF(x, baseline), mark);
    }

    // Paragraph border.
    if (paraBorderHeights.contains(n)) {
        drawParagraphBorder(painter, QRectF(origin.x(), origin.y(), blockWidth(n), paraBorderHeights.value(n)),
                            paragraphBorders(format));
    }
}

void BxTextLayouterPrivate::drawTabLeaders(QPainter *painter, const QTextBlock &block,
                                           const QTextLayout *layout, const QPointF &origin)
{
    const QTextBlockFormat format = block.blockFormat();
    if (!format.hasProperty(P::BxParaTabStops))
        return;
    const QString text = block.text();
    if (!text.contains(QLatin1Char('\t')))
        return;
    const QList<BxTabStop> stops = sortedTabStops(format);
    const qreal indent = qMax(format.leftMargin(), 0.0);
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\t'))
            continue;
        const QTextLine line = layout->lineForTextPosition(i);
        if (!line.isValid())
            continue;
        const qreal x1 = line.cursorToX(i);
        const qreal x2 = line.cursorToX(i + 1);
        if (x2 - x1 < 2)
            continue;
        const qreal u = x1 + indent;
        QChar leader;
        for (const BxTabStop &stop : std::as_const(stops)) {
            if (stop.position > u + 0.01) {
                leader = stop.leader;
                break;
            }
        }
        if (leader.isNull() || leader.isSpace())
            continue;
        QTextCharFormat cf = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() <= block.position() + i
                && block.position() + i < fragment.position() + fragment.length()) {
                cf = fragment.charFormat();
                break;
            }
        }
        const QFont font = pointFont(cf.font());
        const QFontMetricsF metrics(font);
        const qreal advance = metrics.horizontalAdvance(leader);
        if (advance < 0.5 || !metrics.inFont(leader))
            continue;
        painter->setFont(font);
        const QBrush fg = cf.foreground();
        painter->setPen(fg.style() == Qt::NoBrush ? QColor(Qt::black) : fg.color());
        // Positions on multiples of the advance line up leaders of all lines.
        const qreal ax1 = origin.x() + x1;
        const qreal ax2 = origin.x() + x2;
        const qreal baseline = origin.y() + line.y() + line.ascent();
        for (qreal g = std::ceil(ax1 / advance - 1e-6) * advance; g + advance <= ax2 + 1e-6; g += advance)
            painter->drawText(QPointF(g, baseline), QString(leader));
    }
}

void BxTextLayouterPrivate::drawCharacterDecorations(QPainter *painter, const QTextBlock &block,
                                                     const QTextLayout *layout, const QPointF &origin)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        const bool border = cf.intProperty(P::BxCharBorder) != 0;
        const int underline = cf.intProperty(P::HwpxUnderlineStyle);
        const QString emphasis = cf.stringProperty(P::HwpxEmphasisMark);
        if (!border && underline != 2 && underline != 6 && emphasis.isEmpty())
            continue;
        // The mark above each character: half the text's size, upright.
        QFont markFont = pointFont(cf.font());
        const qreal size = markFont.pointSizeF() > 0 ? markFont.pointSizeF() : 10.0;
        markFont.setPointSizeF(qMax(size * 0.5, 6.0));
        markFont.setWeight(QFont::Normal);
        markFont.setItalic(false);
        markFont = pointFont(markFont);
        const qreal markAdvance = emphasis.isEmpty() ? 0 : QFontMetricsF(markFont).horizontalAdvance(emphasis);
        const qreal textAscent = QFontMetricsF(pointFont(cf.font())).ascent();
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        // One box or line per line the run touches.
        forEachLineOfRange(layout, start, end, [&](const QTextLine &line, int a, int b) {
            const qreal x1 = origin.x() + line.cursorToX(a);
            const qreal x2 = origin.x() + line.cursorToX(b);
            const qreal top = origin.y() + line.y();
            const QBrush fg = cf.foreground();
            const QColor ink = fg.style() == Qt::NoBrush ? QColor(Qt::black) : fg.color();
            if (border) {
                const QColor colour = cf.hasProperty(P::BxCharBorderColor)
                                          ? cf.colorProperty(P::BxCharBorderColor) : ink;
                painter->setPen(QPen(colour, 0.5));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(QRectF(x1, top, x2 - x1, line.ascent() + line.descent()));
            }
            if (!emphasis.isEmpty()) {
                painter->setFont(markFont);
                painter->setPen(fg.style() == Qt::NoBrush ? painter->pen().color() : ink);
                const qreal baseline = top + line.ascent() - textAscent - 1;
                for (int i = a; i < b; ++i) {
                    const qreal centre = (line.cursorToX(i) + line.cursorToX(i + 1)) / 2;
                    painter->drawText(QPointF(origin.x() + centre - markAdvance / 2, baseline), emphasis);
                }
            }
            if (underline == 2 || underline == 6) {
                const QColor colour = cf.underlineColor().isValid() ? cf.underlineColor() : ink;
                const qreal y = top + line.ascent() + qMax(line.descent() * 0.5, 1.0);
                if (underline == 2) {
                    painter->setPen(QPen(colour, 0.5));
                    painter->drawLine(QPointF(x1, y + 1.5), QPointF(x2, y + 1.5));
                } else {
                    painter->setPen(QPen(colour, 1.5));
                    painter->drawLine(QPointF(x1, y), QPointF(x2, y));
                }
            }
        });
    }
}

void BxTextLayouterPrivate::repaintMarkedGlyphs(QPainter *painter, const QTextBlock &block,
                                                const QTextLayout *layout, const QPointF &origin,
                                                const QList<BxHiddenSelectionColour> &selected)
{
    const QString text = block.text();
    for (const QTextLayout::FormatRange &range : layout->formats()) {
        if (!range.format.boolProperty(GlyphRepaintProperty))
            continue;
        QTextCharFormat cf;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().position() - block.position() == range.start) {
                cf = it.fragment().charFormat();
                break;
            }
        }
        const QBrush fg = cf.foreground();
        const QColor own = fg.style() == Qt::NoBrush ? QColor(Qt::black) : fg.color();
        painter->save();
        QFont bold = pointFont(cf.font());
        bold.setStrikeOut(false);
        bold.setUnderline(false);
        bold.setOverline(false);
        painter->setFont(bold);
        // Each glyph of the bold face at the place the regular face gave it.
        const int end = qMin(range.start + range.length, int(text.size()));
        for (int i = range.start; i < end; ++i) {
            const QChar c = text.at(i);
            if (c.isSpace() || c.isLowSurrogate())
                continue;
            const QTextLine line = layout->lineForTextPosition(i);
            if (!line.isValid())
                continue;
            const int length = c.isHighSurrogate() && i + 1 < end ? 2 : 1;
            // Selected glyphs take the selection's text colour (the last
            // selection over them wins).
            QColor colour = own;
            for (const BxHiddenSelectionColour &part : selected) {
                if (i >= part.start && i < part.start + part.length)
                    colour = part.colour;
            }
            painter->setPen(colour);
            painter->drawText(QPointF(origin.x() + line.cursorToX(i), origin.y() + line.y() + line.ascent()),
                              text.mid(i, length));
        }
        painter->restore();
    }
}

void BxTextLayouterPrivate::drawCharacterShadows(QPainter *painter, const QTextBlock &block,
                                                 const QTextLayout *layout, const QPointF &origin)
{
    const QString text = block.text();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.charFormat().isImageFormat())
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        // A run's own shadow colour and offset, else the kept HWPX offset
        // in a translucent black.
        QPointF offset;
        QColor colour;
        if (cf.hasProperty(P::BxCharShadowColor)) {
            colour = cf.colorProperty(P::BxCharShadowColor);
            offset = QPointF(cf.doubleProperty(P::BxCharShadowOffsetX),
                             cf.doubleProperty(P::BxCharShadowOffsetY));
        } else if (cf.hasProperty(P::HwpxShadowOffset)) {
            colour = QColor(0, 0, 0, 160);
            offset = cf.property(P::HwpxShadowOffset).toPointF();
        }
        if (!colour.isValid() || offset.isNull())
            continue;
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        painter->save();
        painter->setFont(pointFont(cf.font()));
        painter->setPen(colour);
        // The shadow follows the run over every line it covers.
        forEachLineOfRange(layout, start, end, [&](const QTextLine &line, int a, int b) {
            painter->drawText(QPointF(origin.x() + line.cursorToX(a) + offset.x(),
                                      origin.y() + line.y() + line.ascent() + offset.y()),
                              text.mid(a, b - a));
        });
        painter->restore();
    }
}

void BxTextLayouterPrivate::drawFormattingMarks(QPainter *painter, const QTextBlock &block,
                                                const QTextLayout *layout, const QPointF &origin)
{
    if (layout->lineCount() == 0)
        return;
    const QString text = block.text();
    const QColor colour(120, 120, 200);
    painter->setPen(colour);
    for (int l = 0; l < layout->lineCount(); ++l) {
        const QTextLine line = layout->lineAt(l);
        const qreal mid = origin.y() + line.y() + line.ascent() * 0.6;
        for (int i = line.textStart(); i < line.textStart() + line.textLength() && i < text.size(); ++i) {
            const qreal x1 = origin.x() + line.cursorToX(i);
            const qreal x2 = origin.x() + line.cursorToX(i + 1);
            if (text.at(i) == QLatin1Char(' ')) {
                painter->setBrush(colour);
                painter->drawEllipse(QPointF((x1 + x2) / 2, mid), 0.6, 0.6);
            } else if (text.at(i) == QLatin1Char('\t')) {
                painter->drawLine(QPointF(x1 + 1, mid), QPointF(x2 - 1, mid));
                painter->drawLine(QPointF(x2 - 3, mid - 2), QPointF(x2 - 1, mid));
                painter->drawLine(QPointF(x2 - 3, mid + 2), QPointF(x2 - 1, mid));
            }
        }
    }
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    const qreal x = origin.x() + last.x() + last.naturalTextWidth() + 1;
    QFont font = pointFont(block.charFormat().font());
    painter->setFont(font);
    painter->drawText(QPointF(x, origin.y() + last.y() + last.ascent()), QStringLiteral("\u00B6"));
}

void BxTextLayouterPrivate::paintTables(QPainter *painter, const QRectF &clip)
{
    for (auto it = tableLayouts.constBegin(); it != tableLayouts.constEnd(); ++it) {
        const BxTableLayout &table = it.value();
        if (!table.bounds.intersects(clip) && !table.bounds.isEmpty())
            continue;
        for (const BxCellFill &fill : table.cellFills) {
            if (!fill.image.isNull()) {
                painter->drawImage(fill.rect, fill.image);
            } else if (!fill.bands.isEmpty()) {
                const QRectF &r = fill.rect;
                for (const BxFillBand &band : fill.bands) {
                    const QRectF piece = fill.horizontalBands
                                             ? QRectF(r.left(), r.top() + band.from * r.height(), r.width(),
                                                      (band.to - band.from) * r.height())
                                             : QRectF(r.left() + band.from * r.width(), r.top(),
                                                      (band.to - band.from) * r.width(), r.height());
                    painter->fillRect(piece, band.color);
                }
            } else if (fill.color.isValid()) {
                painter->fillRect(fill.rect, fill.color);
            }
        }
        if (it.key() == selectionTable && selectionRowCount > 0 && selectionColumnCount > 0) {
            for (auto cell = table.cellRects.constBegin(); cell != table.cellRects.constEnd(); ++cell) {
                const int r = cell.key().first;
                const int c = cell.key().second;
                if (r >= selectionFirstRow && r < selectionFirstRow + selectionRowCount
                    && c >= selectionFirstColumn && c < selectionFirstColumn + selectionColumnCount)
                    painter->fillRect(cell.value(), QColor(51, 153, 255, 70));
            }
        }
        for (const BxCellBorder &border : table.cellBorders) {
            // A cell running over a page boundary gets its box on each page.
            const QRectF r = border.rect;
            qreal pieceTop = r.top();
            while (pieceTop < r.bottom() - 0.01) {
                const int page = int((pieceTop - topMargin) / pageHeight + 1e-9);
                const qreal bodyBottom = page * pageHeight + topMargin + bodyHeight();
                const qreal pieceBottom = qMin(r.bottom(), qMax(bodyBottom, pieceTop + 0.01));
                const QRectF piece(r.left(), pieceTop, r.width(), pieceBottom - pieceTop);
                if (piece.intersects(clip)) {
                    drawEdge(painter, border.top, piece.topLeft(), piece.topRight());
                    drawEdge(painter, border.bottom, piece.bottomLeft(), piece.bottomRight());
                    drawEdge(painter, border.left, piece.topLeft(), piece.bottomLeft());
                    drawEdge(painter, border.right, piece.topRight(), piece.bottomRight());
                }
                if (pieceBottom >= r.bottom())
                    break;
                pieceTop = (page + 1) * pageHeight + topMargin;
            }
            if (border.diagonalSlash)
                drawEdge(painter, border.diagonal, r.bottomLeft(), r.topRight());
            if (border.diagonalBackslash)
                drawEdge(painter, border.diagonal, r.topLeft(), r.bottomRight());
        }
    }
}

void BxTextLayouterPrivate::paintFloats(QPainter *painter, const QRectF &clip)
{
    const BxExtendedDocument *document = extendedDocument();
    if (!document)
        return;
    for (int index : document->floatIndicesByZOrder()) {
        const BxFloatingObject &f = document->floats.at(index);
        const QRectF rect = q->floatRect(index);
        if (rect.isNull() || !rect.intersects(clip))
            continue;
        if (f.image.isNull() || !q->showImages) {
            painter->setPen(QPen(QColor(160, 160, 160), 0.5, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(rect);
            continue;
        }
        const QImage &image = f.image;
        const qreal l = qBound(0.0, f.cropLeft, 1.0);
        const qreal t = qBound(0.0, f.cropTop, 1.0);
        const qreal r = qBound(0.0, f.cropRight, 1.0);
        const qreal b = qBound(0.0, f.cropBottom, 1.0);
        QRectF source(image.rect());
        if (l + r < 1 && t + b < 1)
            source = QRectF(image.width() * l, image.height() * t, image.width() * (1 - l - r),
                            image.height() * (1 - t - b));
        painter->drawImage(rect, image, source);
    }
}

void BxTextLayouterPrivate::paintFootnoteSeparators(QPainter *painter, const QRectF &clip)
{
    const qreal length = customFootnoteSeparator && footnoteSeparatorLength > 0
                             ? footnoteSeparatorLength : contentWidth / 3;
    const qreal width = customFootnoteSeparator && footnoteSeparatorWidth > 0
                            ? footnoteSeparatorWidth : 0.5;
    const QColor colour = footnoteSeparatorColor.isValid() ? footnoteSeparatorColor : QColor(Qt::black);
    for (qreal y : std::as_const(footnoteSeparatorTops)) {
        const QRectF line(leftMargin, y + topMargin, length, width);
        if (line.intersects(clip) || clip.contains(line.topLeft()))
            painter->fillRect(line, colour);
    }
}

} // namespace brixo::Doc
