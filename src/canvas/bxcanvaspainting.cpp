/*
 * Draws the document's pages, on screen through paint() and for page images and PDF through
 * paintPageForExport(). The layout is one tall strip of pages without gaps; paint() moves each
 * visible page's slice to its place in a grid with gaps, under the zoom and scroll, while export
 * moves one page to the origin. Both pass tracked changes to the layout as selections. Search hits
 * and misspelled words are painted on screen only, from ranges kept between paints until the text
 * or the words change. PDF export builds the whole file in memory, corrects its page boxes and
 * then saves it.
 */
#include "canvas/bxextendedcanvas_p.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>

#include <cmath>

namespace brixo::Pennix {

using Doc::BxProperty;
using Selection = QAbstractTextDocumentLayout::Selection;

// Appends to out one selection for each run of tracked text: type 1 is underlined on a blue tint,
// type 2 struck through in red, and type 0 is unmarked text. scanCount rises by one for each
// fragment visited.
static void appendTrackedChangeSelections(Doc::BxExtendedDocument *document, qint64 *scanCount,
                                          QList<Selection> *out)
{
    // Fragments of one kind of change in a row (a deleted picture and the
    // deleted words after it) make one selection: Qt leaves out a
    // selection that only colours text where one drawn before it touches
    // it, and the words would show unmarked.
    qsizetype last = -1;
    int lastType = 0;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            ++*scanCount;
            const QTextFragment f = it.fragment();
            const int type = f.charFormat().intProperty(BxProperty::HwpxTrackChangeType);
            if (type == 0)
                continue;
            // Deleted fragments at 10 to 14 and 14 to 20 become one selection from 10 to 20. Runs
            // in two paragraphs stay apart, because the separator between them leaves a gap of one
            // position.
            if (last >= 0 && type == lastType && out->at(last).cursor.selectionEnd() == f.position()) {
                (*out)[last].cursor.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
                continue;
            }
            Selection s;
            s.cursor = QTextCursor(document);
            s.cursor.setPosition(f.position());
            s.cursor.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            if (type == 1) {
                s.format.setFontUnderline(true);
                s.format.setUnderlineColor(QColor(37, 99, 235));
                s.format.setBackground(QColor(37, 99, 235, 34));
            } else if (type == 2) {
                s.format.setFontStrikeOut(true);
                s.format.setForeground(QColor(220, 38, 38));
            }
            out->append(s);
            last = out->size() - 1;
            lastType = type;
        }
    }
}

// Fills a translucent rectangle in bands of whole device rows. One tall
// translucent fill is blended scanline by scanline and handed out to Qt's
// thread pool in dozens of small pieces, which on a busy machine costs more
// than the blending itself; bands split at whole rows cover every pixel
// exactly as the one fill does.
static void fillTranslucentInBands(QPainter *painter, const QRectF &rect, const QColor &color)
{
    const QTransform t = painter->transform();
    // Under rotation or shear the mapped rectangle would be just a bounding box, so bands cut from
    // it would cover too much; such cases take the plain fill.
    if (!t.isAffine() || t.type() > QTransform::TxScale) {
        painter->fillRect(rect, color);
        return;
    }
    // Qt hands a blend of more than about 96 spans to its pool; an
    // antialiased strip has up to three spans a row.
    constexpr int kBandRows = 16;
    const QRectF device = t.mapRect(rect);
    const int firstRow = int(std::floor(device.top()));
    const int lastRow = int(std::ceil(device.bottom()));
    if (lastRow - firstRow <= kBandRows) {
        painter->fillRect(rect, color);
        return;
    }
    painter->save();
    // The bands are in device coordinates, so the painter's own transform must not apply to them
    // again.
    painter->resetTransform();
    // A rectangle from 10.5 to 50.2 spans rows 10 to 51 and is filled as 10.5 to 26, 26 to 42 and
    // 42 to 50.2. Inner edges fall on whole rows, so no row is blended twice; only the outer edges
    // keep their fractions.
    for (int row = firstRow; row < lastRow; row += kBandRows) {
        const double top = qMax(device.top(), double(row));
        const double bottom = qMin(device.bottom(), double(row + kBandRows));
        painter->fillRect(QRectF(device.left(), top, device.width(), bottom - top), color);
    }
    painter->restore();
}

// The page's drop shadow: four translucent copies of the page rectangle,
// shifted by 1 to 4 points. Under an opaque page only the strips along the
// right and bottom edges show, so only they are filled, reaching at least one
// device pixel under the page so that its edge pixels blend as the whole
// rectangles did; a translucent page gets the whole rectangles.
static void paintPageShadow(QPainter *painter, const QRectF &r, const QColor &pageColor, double zoom)
{
    const QColor shadow(0, 0, 0, 14);
    if (pageColor.alpha() < 255 || zoom <= 0) {
        for (int k = 4; k >= 1; --k)
            painter->fillRect(r.translated(k, k), shadow);
        return;
    }
    // One device pixel is 1 / zoom points: at zoom 0.5 the inset is 2 points, at zoom 2 it stays
    // at 1 point. The zoom test above also keeps this from dividing by zero.
    const double inset = qMax(1.0, 1.0 / zoom);
    for (int k = 4; k >= 1; --k) {
        const QRectF shifted = r.translated(k, k);
        // Both strips meet at split and do not overlap, since translucent colour laid twice would
        // darken the corner. For a page from 0 to 600 at zoom 1 and k = 4, the right strip spans x
        // 599 to 604 and the bottom one x 4 to 599.
        const double split = r.right() - inset;
        fillTranslucentInBands(painter, QRectF(QPointF(split, shifted.top()), shifted.bottomRight()),
                               shadow);
        painter->fillRect(QRectF(QPointF(shifted.left(), r.bottom() - inset),
                                 QPointF(split, shifted.bottom())),
                          shadow);
    }
}

// Paints in layers: page sheets with their backgrounds and guides, then the text, then carets,
// object selection and text being composed, and the watermarks last. The layout's settings and the
// overlay ranges are brought up to date on the way.
void BxExtendedCanvas::paint(QPainter *painter)
{
    ScopedSlowTimer timer("paint");
    if (!painter)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->fillRect(QRectF(0, 0, width(), height()), d->workspaceColor);
    if (!d->document) {
        painter->setPen(QColor(113, 113, 122));
        QFont font(QStringLiteral("Noto Sans KR"));
        font.setPointSizeF(14);
        painter->setFont(font);
        painter->drawText(QRectF(0, 0, width(), height()), Qt::AlignCenter,
                          QStringLiteral("No document"));
        return;
    }
    Doc::BxTextLayouter *l = d->layouter();
    if (!l)
        return;
    const double pageWidth = d->document->size().width();
    const int pages = qMax(1, l->pageCount());
    // The document's height covers all its pages: 2526 over 3 pages gives 842 for each.
    const double pageHeight = d->document->size().height() / pages;
    const int columns = qMax(1, d->gridColumns);
    const double gridWidth = columns * pageWidth + (columns - 1) * kPageGap;
    const double z = d->zoom;
    const double viewWidth = z > 0 ? width() / z : gridWidth;
    painter->save();
    painter->scale(z, z);
    // From here on coordinates are points in the page grid. scrollY is in item pixels and is
    // divided by the zoom because the scale is already in force; a grid narrower than the view is
    // centred.
    painter->translate(qMax(0.0, (viewWidth - gridWidth) / 2), -d->scrollY / z);
    // Pages fill the grid row by row: with 3 columns, page 5 stands in column 2 of row 1, counted
    // from 0.
    auto pageRect = [&](int i) {
        return QRectF((pageWidth + kPageGap) * (i % columns), (pageHeight + kPageGap) * (i / columns),
                      pageWidth, pageHeight);
    };
    // Only the pages in view are painted: a long document has hundreds.
    const double visibleTop = z > 0 ? d->scrollY / z : 0.0;
    const double visibleBottom = visibleTop + (z > 0 ? height() / z : 0.0);
    for (int i = 0; i < pages; ++i) {
        const QRectF r = pageRect(i);
        // The extra 5 points keep a page whose shadow, reaching 4 points below it, is still in
        // view.
        if (r.bottom() + 5 < visibleTop || r.top() > visibleBottom)
            continue;
        // The shadow goes first because its strips reach a little under the page, where the page
        // colour then covers them.
        paintPageShadow(painter, r, d->pageColor, z);
        painter->fillRect(r, d->pageColor);
        d->paintPageBackground(painter, r);
        painter->setPen(QPen(QColor(212, 212, 216), 0.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        d->paintPageBorder(painter, r, i);
        const QRectF content(r.left() + l->leftMargin(), r.top() + l->topMargin(),
                             pageWidth - l->leftMargin() - l->rightMargin(),
                             pageHeight - l->topMargin() - l->bottomMargin());
        // The lower bound on the spacing also keeps the loops below finite, as a spacing of zero
        // would never advance x or y.
        if (d->gridVisible && d->gridSpacingPt >= 5 && content.width() > 4
            && content.height() > 4) {
            painter->save();
            painter->setClipRect(content);
            painter->setPen(QPen(QColor(225, 225, 230), 0.5));
            for (double x = content.left(); x <= content.right(); x += d->gridSpacingPt)
                painter->drawLine(QPointF(x, content.top()), QPointF(x, content.bottom()));
            for (double y = content.top(); y <= content.bottom(); y += d->gridSpacingPt)
                painter->drawLine(QPointF(content.left(), y), QPointF(content.right(), y));
            painter->restore();
        }
        if (d->marginGuidesVisible && content.width() > 4 && content.height() > 4) {
            painter->setPen(QPen(QColor(176, 176, 186), 1, Qt::DashLine));
            painter->drawRect(content);
        }
        d->paintPageDecorations(painter, r, i, pages);
        if (i == 0 && d->storyEdit.story)
            d->paintBodyUnderStory(painter, r);
    }

    QAbstractTextDocumentLayout::PaintContext context;
    // No caret from the layout: it is drawn further down, where focus and blinking are known.
    context.cursorPosition = -1;
    context.palette.setColor(QPalette::Text, Qt::black);
    // This clip serves the single-page case; with several pages each one replaces it with its own.
    if (z > 0 && height() > 0)
        context.clip = QRectF(0, d->scrollY / z, pageWidth, height() / z);
    if (!d->cursor.isNull() && d->cursor.hasSelection()) {
        Selection s;
        s.cursor = d->cursor;
        s.format.setBackground(QColor(51, 102, 255, 153));
        s.format.setForeground(Qt::black);
        context.selections.append(s);
    }
    // The flag spares documents without tracked changes a walk through all their fragments on each
    // paint.
    if (d->hasTrackedChangeMarks)
        appendTrackedChangeSelections(d->document, &d->trackScanCount, &context.selections);
    // Scanning the whole text is too much for every caret blink or scroll step, so the ranges are
    // rebuilt only when the document's revision, the search term or the word list differs from the
    // last scan. Anything new that affects the ranges has to join this test and be stored below.
    if (d->document->revision() != d->overlayRevision || d->searchTerm != d->overlaySearchTerm
        || d->misspelledWords != d->overlayMisspelledWords) {
        d->overlayRanges.clear();
        // An empty term would match everywhere and never move the search on.
        if (!d->searchTerm.isEmpty()) {
            for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
                ++d->overlayScanCount;
                const QString text = b.text();
                // The search resumes after the whole hit, so hits do not overlap: "aa" in "aaaa"
                // is found at 0 and 2. Each block is searched alone, so no hit crosses a paragraph
                // end.
                for (int at = text.indexOf(d->searchTerm, 0, Qt::CaseInsensitive); at >= 0;
                     at = text.indexOf(d->searchTerm, at + d->searchTerm.size(),
                                       Qt::CaseInsensitive)) {
                    const int start = b.position() + at;
                    const int end = start + int(d->searchTerm.size());
                    // Note marks are never found, so they are never lit either.
                    if (!d->rangeTouchesNoteMark(start, end))
                        d->overlayRanges.append({start, end, true});
                }
            }
        }
        if (!d->misspelledWords.isEmpty()) {
            for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
                ++d->overlayScanCount;
                const QString text = b.text();
                int i = 0;
                // A word here is an unbroken run of letters and digits, compared whole and without
                // regard to case. An apostrophe ends it: "don't" is looked up as "don" and "t".
                while (i < text.size()) {
                    if (!text.at(i).isLetterOrNumber()) {
                        ++i;
                        continue;
                    }
                    int j = i;
                    while (j < text.size() && text.at(j).isLetterOrNumber())
                        ++j;
                    if (d->misspelledWords.contains(text.mid(i, j - i), Qt::CaseInsensitive))
                        d->overlayRanges.append({b.position() + i, b.position() + j, false});
                    i = j;
                }
            }
        }
        d->overlayRevision = d->document->revision();
        d->overlaySearchTerm = d->searchTerm;
        d->overlayMisspelledWords = d->misspelledWords;
    }
    // The stored positions still fit the text, because a changed revision would have rebuilt them
    // above.
    for (const OverlayRange &range : std::as_const(d->overlayRanges)) {
        Selection s;
        s.cursor = QTextCursor(d->document);
        s.cursor.setPosition(range.start);
        s.cursor.setPosition(range.end, QTextCursor::KeepAnchor);
        if (range.searchHit) {
            s.format.setBackground(QColor(255, 235, 59, 170));
        } else {
            s.format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
            s.format.setUnderlineColor(QColor(220, 38, 38));
        }
        context.selections.append(s);
    }
    // The layouter is shared with export, so its switches are set again before each screen
    // drawing.
    l->showFormattingMarks = d->showFormattingMarks;
    l->showImages = d->showImages;
    if (pages < 2 || pageHeight <= 0) {
        l->draw(painter, context);
    } else {
        const double top = d->scrollY / z;
        const double viewHeight = z > 0 ? height() / z : 0;
        for (int j = 0; j < pages; ++j) {
            const double pageTop = (pageHeight + kPageGap) * (j / columns);
            // Pages out of view are skipped, with a point of slack at both ends.
            if (top - 1 > pageTop + pageHeight || pageTop > top + viewHeight + 1)
                continue;
            painter->save();
            const double x = (pageWidth + kPageGap) * (j % columns);
            // Set before the translation, while coordinates are still those of the grid. It keeps
            // the neighbouring pages' text, which lies directly above and below in the strip, off
            // this sheet.
            painter->setClipRect(QRectF(x, pageTop, pageWidth, pageHeight), Qt::IntersectClip);
            // Page j starts at j * pageHeight in the strip and must land at pageTop. In one column
            // page 3 therefore moves down by exactly 3 gaps.
            painter->translate(x, pageTop - j * pageHeight);
            QAbstractTextDocumentLayout::PaintContext pageContext = context;
            pageContext.clip = QRectF(0, j * pageHeight, pageWidth, pageHeight);
            l->draw(painter, pageContext);
            painter->restore();
        }
    }
    if (columns == 1) {
        d->paintLineNumbers(painter, true);
        d->paintChangeBars(painter, true);
    }
    // Caret and selection rectangles come in strip coordinates; this adds one page gap for each
    // page above. A rectangle on the third page moves down by two gaps.
    auto toView = [&](QRectF r) {
        const double page = pageHeight > 0 ? std::floor(r.top() / pageHeight) : 0;
        r.translate(0, page * kPageGap);
        return r;
    };
    // While a text box is being edited its caret replaces the document's. Either caret needs focus
    // and the visible phase of its blinking, and the document's also needs an empty selection.
    if (d->boxText) {
        // The words selected in a text box, and the caret among its words.
        for (const QRectF &selected : d->boxTextSelectionRects())
            painter->fillRect(toView(selected), QColor(51, 153, 255, 90));
        const QRectF r = d->boxTextCaretRect();
        if (hasActiveFocus() && d->caretVisible && !r.isNull())
            painter->fillRect(toView(r), Qt::black);
    } else if (hasActiveFocus() && !d->cursor.isNull() && !d->cursor.hasSelection() && d->caretVisible) {
        const QRectF r = d->caretRect(d->cursor.position());
        if (!r.isNull())
            painter->fillRect(toView(r), Qt::black);
    }
    d->paintObjectSelection(painter);
    // Text still being composed by an input method is not in the document, so the layout knows
    // nothing of it. It is painted over the line at the caret, on a tinted ground with a dotted
    // underline.
    if (!d->preeditText.isEmpty() && hasActiveFocus() && !d->cursor.isNull()) {
        const QRectF r = toView(d->caretRect(d->cursor.position()));
        if (!r.isNull()) {
            QFont font = d->cursor.charFormat().font();
            // Without a usable size in the format the text is measured and drawn at 11 points.
            if (font.pointSizeF() <= 0 && font.pixelSize() <= 0)
                font.setPointSizeF(11);
            painter->save();
            painter->setFont(font);
            const QFontMetricsF fm(font);
            const double w = fm.horizontalAdvance(d->preeditText);
            painter->fillRect(QRectF(r.x(), r.y(), w, r.height()), QColor(179, 212, 255, 170));
            painter->setPen(Qt::black);
            painter->drawText(QPointF(r.x(), r.y() + fm.ascent()), d->preeditText);
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter->drawLine(QPointF(r.x(), r.bottom() - 1), QPointF(r.x() + w, r.bottom() - 1));
            if (d->preeditCursor > 0) {
                // The caret within the composed text stands after its first preeditCursor
                // characters, measured with the same font that drew them.
                const double cx = r.x() + fm.horizontalAdvance(d->preeditText.left(d->preeditCursor));
                painter->setPen(QPen(Qt::black, 1.5));
                painter->drawLine(QPointF(cx, r.top()), QPointF(cx, r.bottom()));
            }
            painter->restore();
        }
    }
    // A second pass over the pages, because the watermark lies above text that was drawn after the
    // sheets.
    for (int i = 0; i < pages; ++i) {
        const QRectF r = pageRect(i);
        if (r.bottom() >= visibleTop && r.top() <= visibleBottom)
            d->paintWatermark(painter, r);
    }
    painter->restore();
}

static QImage itemImage(BxExtendedCanvas *canvas)
{
    // Painting needs a real image even when the item has no size yet, hence at least one pixel
    // each way.
    QImage image(qMax(1, int(canvas->width())), qMax(1, int(canvas->height())),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    canvas->paint(&p);
    return image;
}

// Paints the item once into an image and returns how many fragments the tracked-change walk
// visited; 0 when the document has no such marks.
qlonglong BxExtendedCanvas::debugRenderTrackScanCount()
{
    d->trackScanCount = 0;
    itemImage(this);
    return d->trackScanCount;
}

// Counts the blocks scanned for overlays in one paint. It is 0 while the stored ranges are still
// current, and a block counts twice when both a search term and misspelled words are set.
qlonglong BxExtendedCanvas::debugRenderOverlayScanCount()
{
    d->overlayScanCount = 0;
    itemImage(this);
    return d->overlayScanCount;
}

int BxExtendedCanvas::layoutColumnCount() const
{
    Doc::BxTextLayouter *l = d->layouter();
    return l ? l->columnCount() : 1;
}

double BxExtendedCanvas::layoutMarginTop() const
{
    Doc::BxTextLayouter *l = d->layouter();
    return l ? l->topMargin() : 0.0;
}

QVariantMap BxExtendedCanvas::layoutPageSize() const
{
    Doc::BxTextLayouter *l = d->layouter();
    // Without a layout, or with a page of a point or less, a fixed size in points is returned so
    // that callers do not have to deal with an empty page.
    if (l && l->pageWidth() > 1 && l->pageHeight() > 1)
        return {{QStringLiteral("width"), l->pageWidth()}, {QStringLiteral("height"), l->pageHeight()}};
    return {{QStringLiteral("width"), 595.28}, {QStringLiteral("height"), 841.89}};
}

QRectF BxExtendedCanvas::floatScreenRect(int index) const
{
    Doc::BxTextLayouter *l = d->layouter();
    if (!l)
        return {};
    // Takes the picture's rectangle from strip coordinates to item pixels with the same steps as
    // paint(): centring, one gap for each page above, then zoom.
    const QRectF r = l->floatRect(index);
    if (!r.isValid())
        return {};
    const double z = d->zoom;
    const double viewWidth = z > 0 ? width() / z : 0.0;
    const double pageHeight = pageHeightPt();
    const double x = r.x() + qMax(0.0, (viewWidth - d->document->size().width()) / 2);
    const double y = r.y() + (pageHeight > 0 ? std::trunc(r.y() / pageHeight) * kPageGap : 0.0);
    // The scroll is already in pixels, so it is subtracted after the zoom. At zoom 2, a y of 1000
    // points with gaps included and a scrollY of 300 gives 1700.
    return QRectF(x * z, z * y - d->scrollY, r.width() * z, r.height() * z);
}

// ---- page images and PDF ---------------------------------------------------------

void BxExtendedCanvasPrivate::paintPageForExport(QPainter *painter, int pageIndex,
                                                 double pageWidth, double pageHeight, int pageCount)
{
    Doc::BxTextLayouter *l = layouter();
    if (!l)
        return;
    // The layouter also serves the screen, so its formatting marks are switched off for this
    // drawing and put back afterwards.
    const bool marks = l->showFormattingMarks;
    l->showFormattingMarks = false;
    painter->save();
    // Brings the top of this page to the origin. The caller must have scaled the painter so that
    // one unit is a point.
    painter->translate(0, -pageIndex * pageHeight);
    QAbstractTextDocumentLayout::PaintContext context;
    context.cursorPosition = -1;
    context.clip = QRectF(0, pageIndex * pageHeight, pageWidth, pageHeight);
    if (hasTrackedChangeMarks)
        appendTrackedChangeSelections(document, &trackScanCount, &context.selections);
    // Without the clip, lines of the pages before and after would be drawn outside this page's
    // area.
    painter->setClipRect(context.clip);
    l->draw(painter, context);
    paintLineNumbers(painter, false);
    paintChangeBars(painter, false);
    painter->restore();
    l->showFormattingMarks = marks;
    // The translation is undone by now, so the border, decorations and watermark get a page that
    // starts at the origin.
    const QRectF page(0, 0, pageWidth, pageHeight);
    paintPageBorder(painter, page, pageIndex);
    paintPageDecorations(painter, page, pageIndex, pageCount);
    paintWatermark(painter, page);
}

QImage BxExtendedCanvasPrivate::renderPageImageAt(int page, int widthPx, double dpi)
{
    Doc::BxTextLayouter *l = layouter();
    if (!l || widthPx <= 0 || dpi <= 0)
        return {};
    const int pages = qMax(1, l->pageCount());
    const double pageWidth = document->size().width();
    const double pageHeight = document->size().height() / pages;
    if (page < 0 || page >= pages || pageWidth <= 0 || pageHeight <= 0)
        return {};
    // The height follows the page's proportions: 600 pixels across a page of 595 by 842 points
    // gives 849.
    const int heightPx = qMax(1, int(std::lround(widthPx * pageHeight / pageWidth)));
    QImage image(widthPx, heightPx, QImage::Format_ARGB32_Premultiplied);
    // Dots per metre: 96 dpi gives 3780. This leaves the pixel count alone but is the resolution a
    // painter reads from the image, so it is set before the painter starts.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // One scale serves both axes, so the text keeps its shape; rounding the height costs at most
    // half a pixel at the foot.
    const double scale = widthPx / pageWidth;
    painter.scale(scale, scale);
    paintPageForExport(&painter, page, pageWidth, pageHeight, pages);
    return image;
}

QImage BxExtendedCanvas::renderPageImage(int page, int widthPx)
{
    return d->renderPageImageAt(page, widthPx, 96.0);
}

QString BxExtendedCanvas::canvasPageImageDataUrl(int page, int widthPx)
{
    const QImage image = renderPageImage(page, widthPx);
    // An invalid page or width gives a null image, and so an empty string rather than a URL
    // without data.
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Qt's PDF writer rounds the page box to whole points; the page must be the
// layout's page exactly. The box numbers are written with fixed decimals, so
// the exact ones take the same room and every byte offset stays valid.
static void setExactMediaBox(QByteArray *pdf, double width, double height)
{
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    // Latin-1 turns each byte into one character, so positions found in the text are byte
    // positions in the PDF, even across binary data.
    const QString text = QString::fromLatin1(*pdf);
    for (auto it = box.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        auto exact = [](const QString &old, double value) {
            // Keeps the old number's count of decimals: with 595.276, "595.00" becomes "595.28",
            // while "595" has none and stays "595".
            const int dot = old.indexOf(QLatin1Char('.'));
            const int decimals = dot < 0 ? 0 : int(old.size()) - dot - 1;
            return QString::number(value, 'f', decimals).toLatin1();
        };
        const QByteArray w = exact(m.captured(1), width);
        const QByteArray h = exact(m.captured(2), height);
        // A number of another length, such as "1000.20" for "999.00", would shift all that follows
        // it, so that box is left as written.
        if (w.size() != m.capturedLength(1) || h.size() != m.capturedLength(2))
            continue;
        pdf->replace(m.capturedStart(1), w.size(), w);
        pdf->replace(m.capturedStart(2), h.size(), h);
    }
}

bool BxExtendedCanvas::exportPagesToPdf(const QString &path)
{
    Doc::BxTextLayouter *l = d->layouter();
    if (!l || path.isEmpty())
        return false;
    const int pages = qMax(1, l->pageCount());
    const double pageWidth = d->document->size().width();
    const double pageHeight = d->document->size().height() / pages;
    if (pageWidth <= 0 || pageHeight <= 0)
        return false;
    // The whole PDF is made in memory and written beside the target, which it
    // replaces only when complete: a failed export never leaves a truncated
    // file in place of a good one.
    QByteArray bytes;
    {
        // The inner scope ends the painter, writer and buffer before the bytes are changed below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // ExactMatch keeps the size as given; a looser match could swap in a standard size close
        // to it.
        writer.setPageSize(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point,
                                     QStringLiteral("bxpage"), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        // The document's title, else the name it is shown under; the program
        // as the PDF's creator.
        QString title = d->modelDocument ? d->modelDocument->title() : QString();
        if (title.trimmed().isEmpty() && d->viewModel)
            title = d->viewModel->property("fileName").toString();
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("brixo Pennix"));
        // Declared after the writer, so that on an early return it is destroyed first, while its
        // device still exists.
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        bool ok = true;
        // Points to the writer's dots exactly: its width in whole dots falls
        // short of the page by up to a dot, and a scale taken from it would
        // draw the page smaller, its foot up to half a point too high.
        const double s = writer.resolution() / 72.0;
        for (int i = 0; i < pages && ok; ++i) {
            // Starting the painter opens the first page, so a new one is asked for only between
            // pages.
            if (i > 0)
                ok = writer.newPage();
            // Each page starts again from the unscaled painter; otherwise the factors would
            // multiply from page to page.
            painter.save();
            painter.scale(s, s);
            d->paintPageForExport(&painter, i, pageWidth, pageHeight, pages);
            painter.restore();
        }
        // end() stands first so that it runs even after a failed page; it finishes the PDF and can
        // itself fail.
        if (!painter.end() || !ok)
            return false;
    }
    setExactMediaBox(&bytes, pageWidth, pageHeight);
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // what write() returns: a buffered flush drops the rest without a word,
    // and the commit would put a truncated file in place of the good one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || file.write(bytes) != bytes.size()) {
        // Discards the temporary file and leaves whatever was at path as it was.
        file.cancelWriting();
        return false;
    }
    // The target is replaced only here, and a failure to do so is passed on to the caller.
    return file.commit();
}

} // namespace brixo::Pennix
