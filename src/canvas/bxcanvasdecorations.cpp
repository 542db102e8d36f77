/*
 * Draws what surrounds a page's body text: headers, footers, page numbers, border, background
 * picture, line numbers, change bars and watermark. For headers and footers, sectionOfPage finds
 * the page's section, shownStory picks the section and variant whose blocks are shown, and
 * storyEdges gives their place; painting and hit testing share these so that a click finds what
 * was drawn. Page hiding marks and section starts are gathered from the document once and kept
 * until its revision changes. The paint methods change pen, font and transform freely between a
 * save and a restore of the painter.
 */
#include "canvas/bxextendedcanvas_p.h"
#include "canvas/bxwatermarkpicture.h"

#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxkeptattributes.h"
#include "text/bxpagenumbers.h"
#include "text/bxpagestory_p.h"
#include "text/bxparaborder_p.h"
#include "text/bxpdftext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace brixo::Pennix {

using Doc::BxProperty;

namespace {

// One run of a header or footer paragraph, as the decorations draw it.
struct HeaderFooterRun
{
    QString text;
    bool bold = false;
    bool italic = false;
    // Stays black when the run's own colour is not valid.
    QColor color = Qt::black;
    QString fontFamily;
    double fontSize = 9.0;
    // 1 centres the line and 2 sets it to the right; other values leave it at the left.
    int alignment = 0;
};

// Without a document the format is -1, which counts as outside the family.
bool isHwpFamily(const Doc::BxDocument *doc)
{
    const int format = doc ? int(doc->sourceFormat()) : -1;
    return format == 0 || format == 10;
}

// Flattens the paragraphs into one list that is drawn as a single line, so the breaks between them
// are lost. Each run carries its paragraph's alignment, of which the first run's is used.
QList<HeaderFooterRun> headerFooterRuns(const std::vector<std::unique_ptr<Doc::BxBlock>> &blocks)
{
    QList<HeaderFooterRun> runs;
    for (const auto &block : blocks) {
        // The type test also makes the cast below valid.
        if (!block || block->type() != Doc::BxBlockType::Paragraph)
            continue;
        const auto *paragraph = static_cast<const Doc::BxParagraph *>(block.get());
        for (const Doc::BxRun &run : paragraph->runs) {
            if (run.text.isEmpty())
                continue;
            HeaderFooterRun out;
            out.text = run.text;
            out.bold = run.charFormat->bold;
            out.italic = run.charFormat->italic;
            if (run.charFormat->color.isValid())
                out.color = run.charFormat->color;
            out.fontFamily = run.charFormat->fontFamily;
            out.fontSize = run.charFormat->fontSize > 0 ? run.charFormat->fontSize : 9.0;
            out.alignment = paragraph->paraFormat->alignment;
            runs.append(out);
        }
    }
    return runs;
}

// Where a page's header starts and its footer ends, down from the page's
// top: Hangul sets them at the body's margins, Word at the header's and
// footer's distances from the paper's edges.
QPair<double, double> storyEdges(const Doc::BxDocument &model, const Doc::BxPageMargins &m, double pageHeight)
{
    // Negative margins count as 0, so the edges stay on the paper. On a page 842 high with a
    // bottom margin of 57, the footer's edge is 785.
    if (isHwpFamily(&model))
        return {qMax(0.0, m.top), pageHeight - qMax(0.0, m.bottom)};
    return {qMax(0.0, m.header), pageHeight - qMax(0.0, m.footer)};
}

} // namespace

// ---- numbers and texts ---------------------------------------------------------------

QString BxExtendedCanvasPrivate::formatPageNumber(int n, const QString &format)
{
    // Unknown formats fall through to plain digits at the end.
    if (format == QLatin1String("roman")) {
        // Roman numerals have no zero or negatives; the loop below would give an empty text for
        // them.
        if (n <= 0)
            return QString::number(n);
        // Must run from large to small, with the subtractive pairs in their places, because the
        // loop takes the largest value that still fits. 44 gives "xl" and leaves 4, which gives
        // "iv": "xliv".
        static const struct
        {
            int value;
            const char *text;
        } table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                     {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                     {5, "v"},    {4, "iv"},   {1, "i"}};
        QString out;
        for (const auto &entry : table) {
            while (n >= entry.value) {
                out += QLatin1String(entry.text);
                n -= entry.value;
            }
        }
        return out;
    }
    if (format == QLatin1String("alpha")) {
        if (n <= 0)
            return QString::number(n);
        QString out;
        // Letters count from 1 without a zero, hence the n - 1. For 28, 27 % 26 = 1 gives "b" and
        // 27 / 26 = 1 gives "a" before it: "ab". 26 gives "z" and 27 gives "aa".
        while (n > 0) {
            out.prepend(QChar(char16_t(u'a' + (n - 1) % 26)));
            n = (n - 1) / 26;
        }
        return out;
    }
    if (format == QLatin1String("none"))
        return QString();
    return QString::number(n);
}

// The page follows the number format, while the page count is written in digits whatever the
// format. The closing brace keeps "{page}" from matching inside "{pages}", so the order of the two
// does not matter.
QString BxExtendedCanvasPrivate::expandPagePlaceholders(const QString &format, QString text,
                                                        int page, int pages)
{
    text.replace(QLatin1String("{page}"), formatPageNumber(page, format));
    text.replace(QLatin1String("{pages}"), QString::number(pages));
    return text;
}

QString BxExtendedCanvas::pageNumberLabel(int page) const
{
    return BxExtendedCanvasPrivate::formatPageNumber(page, currentPageNumberFormat());
}

// Returns false and changes nothing in a read-only document or in form mode. The text is kept
// beside the document's content, and paintPageDecorations shows it where the model gives a page no
// header of its own.
bool BxExtendedCanvas::canvasSetHeaderText(const QString &text)
{
    if (!d->document || d->isViewModelReadOnly() || d->isFormModeEnabled())
        return false;
    d->document->headerText = text;
    update();
    return true;
}

bool BxExtendedCanvas::canvasSetFooterText(const QString &text)
{
    if (!d->document || d->isViewModelReadOnly() || d->isFormModeEnabled())
        return false;
    d->document->footerText = text;
    update();
    return true;
}

// Without a model the scale is 4/3 too, so a size of 9 becomes 12 pixels.
double BxExtendedCanvasPrivate::decorationScale() const
{
    return modelDocument && int(modelDocument->sourceFormat()) == 0 ? 1.0 : 4.0 / 3.0;
}

// A font `pixels` high in the painter's plane of points.
static QFont fontInPoints(const QString &family, double pixels, bool bold, bool italic)
{
    QFont font(family.isEmpty() ? QStringLiteral("Noto Sans KR") : family);
    // Qt takes whole pixel sizes above zero, so the height is rounded and held at 1 or more: 10.5
    // becomes 11.
    font.setPixelSize(qMax(1, int(std::lround(pixels))));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    return font;
}

QFont BxExtendedCanvasPrivate::decorationFont(const QString &family, double size, bool bold,
                                              bool italic) const
{
    return fontInPoints(family, size * decorationScale(), bold, italic);
}

// The words of a header or footer are drawn at the size the document gives
// them, whatever format it came from, as the body's are.
QFont BxExtendedCanvasPrivate::storyRunFont(const QString &family, double size, bool bold, bool italic) const
{
    return fontInPoints(family, size, bold, italic);
}

// ---- page hiding ------------------------------------------------------------------------

QSet<QString> BxExtendedCanvasPrivate::pageHidingFlags(int pageIndex)
{
    // Collects the names of the hide attributes set to 1 by marks that fall on this page, such as
    // hideHeader. The set is empty when there is no layout to place the marks with.
    QSet<QString> flags;
    Doc::BxTextLayouter *l = layouter();
    if (!l || l->pageHeight() <= 0)
        return flags;
    // Gathering the marks walks the document, so they are kept until the revision changes. Which
    // page they fall on is worked out at each call, as that depends on the layout.
    if (document->revision() != pageHidingMarksRevision) {
        pageHidingMarks.clear();
        pageHidingMarksRevision = document->revision();
        // The formats in use are few: without one that can carry a mark, the
        // blocks need no walk (typing changes the revision at every key).
        bool candidates = false;
        for (const QTextFormat &format : document->allFormats()) {
            if ((format.isBlockFormat() && format.hasProperty(BxProperty::BxPageHidingRaw))
                || (format.isCharFormat()
                    && format.property(BxProperty::HwpxExtraXml)
                           .toString()
                           .contains(QLatin1String("pageHiding")))) {
                candidates = true;
                break;
            }
        }
        // Without a candidate the loop starts from an invalid block and ends at once.
        for (QTextBlock b = candidates ? document->begin() : QTextBlock(); b.isValid(); b = b.next()) {
            const QString raw = b.blockFormat().stringProperty(BxProperty::BxPageHidingRaw);
            if (!raw.isEmpty())
                pageHidingMarks.append({b.position(), raw});
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat cf = it.fragment().charFormat();
                const QString extra = cf.property(BxProperty::HwpxExtraXml).toString();
                // The mark's place within the run is added to the fragment's start, because a long
                // run can cross a page and the mark counts for the page it stands on.
                if (extra.contains(QLatin1String("pageHiding")))
                    pageHidingMarks.append(
                        {it.fragment().position() + cf.intProperty(BxProperty::BxRunExtraXmlAt),
                         extra});
            }
        }
    }
    // Takes the value with or without an opening quote, and refuses a longer number that merely
    // begins with 1, such as 10.
    static const QRegularExpression hide(QStringLiteral("(hide\\w+)=\"?1(?!\\d)"));
    for (const PageHidingMark &mark : std::as_const(pageHidingMarks)) {
        const QTextBlock block = document->findBlock(mark.position);
        if (!block.isValid())
            continue;
        double y = l->blockBoundingRect(block).top();
        if (QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0) {
            const QTextLine line = layout->lineForTextPosition(mark.position - block.position());
            if (line.isValid())
                y += line.y();
        }
        if (int(y / l->pageHeight()) != pageIndex)
            continue;
        // Marks on the same page add up: a flag set by one is not cleared by another.
        for (auto it = hide.globalMatch(mark.value); it.hasNext();)
            flags.insert(it.next().captured(1));
    }
    return flags;
}

// ---- the section of a page ------------------------------------------------------------

int BxExtendedCanvasPrivate::sectionOfPage(int pageIndex, int *firstPage)
{
    // Set first, so the caller has a valid page on the early return too.
    if (firstPage)
        *firstPage = 0;
    // While a header or footer is being edited the body is held apart, and the section starts must
    // come from the body.
    Doc::BxExtendedDocument *body = storyEdit.body ? storyEdit.body : document;
    auto *l = body ? qobject_cast<Doc::BxTextLayouter *>(body->documentLayout()) : nullptr;
    if (!l || !modelDocument || modelDocument->sectionCount() < 2)
        return 0;
    // The document is compared as well as its revision, since two documents can share a revision
    // number.
    if (body != sectionStartsDocument || body->revision() != sectionStartsRevision) {
        sectionStarts.clear();
        sectionStartsDocument = body;
        sectionStartsRevision = body->revision();
        // Without a format that opens a section the blocks need no walk.
        bool any = false;
        for (const QTextFormat &format : body->allFormats()) {
            if (format.isBlockFormat() && format.hasProperty(BxProperty::HwpxSectionId)) {
                any = true;
                break;
            }
        }
        for (QTextBlock b = any ? body->begin() : QTextBlock(); b.isValid(); b = b.next()) {
            const QTextBlockFormat format = b.blockFormat();
            if (!format.hasProperty(BxProperty::HwpxSectionId))
                continue;
            const int n = format.intProperty(BxProperty::HwpxSectionId);
            // Keeps the first paragraph of each section, in rising order. Ids met as 1, 1, 2, 1, 3
            // give starts for 1, 2 and 3; a paragraph repeating an earlier id opens nothing.
            if (n >= 1 && (sectionStarts.isEmpty() || n > sectionStarts.constLast().first))
                sectionStarts.append({n, b.blockNumber()});
        }
    }
    int section = 0;
    int first = 0;
    for (const auto &[index, blockNumber] : std::as_const(sectionStarts)) {
        const QTextBlock block = body->findBlockByNumber(blockNumber);
        if (!block.isValid() || index >= modelDocument->sectionCount())
            break;
        int page = l->pageOfBlock(block);
        // A section begun below words of the one before takes the next page.
        const QTextBlock before = block.previous();
        // If the section's first block and the block before it are both on page 3, the section
        // counts from page 4, and page 3 stays with the one before.
        if (before.isValid() && l->pageOfBlock(before) >= page)
            ++page;
        // The starts are in document order, so the search ends at the first one past the page; the
        // section found last is the answer.
        if (page > pageIndex)
            break;
        section = index;
        first = page;
    }
    if (firstPage)
        *firstPage = first;
    return section;
}

// Tells which header or footer a page shows. `section` is the section the page lies in, whose
// setup decides the variant; `owner` is the section whose blocks are drawn, which can be an
// earlier one.
BxExtendedCanvasPrivate::ShownStory BxExtendedCanvasPrivate::shownStory(int pageIndex, bool header)
{
    ShownStory shown;
    if (!modelDocument || modelDocument->sectionCount() == 0)
        return shown;
    int firstPage = 0;
    // The found section is held within the model's sections, so it can be used as an index below.
    shown.section = qBound(0, sectionOfPage(pageIndex, &firstPage), modelDocument->sectionCount() - 1);
    shown.owner = shown.section;
    const Doc::BxPageSetup &setup = modelDocument->section(shown.section)->pageSetup;
    // Page indexes count from 0, so index 1 is the second page and even. The position counts here,
    // not the number printed on the page.
    const bool even = (pageIndex + 1) % 2 == 0;
    // The first page is asked before the even one, so a section that starts on an even page shows
    // its first-page variant there.
    if (pageIndex == firstPage && (header ? setup.firstPageHeaderDifferent : setup.firstPageFooterDifferent))
        shown.variant = 1;
    else if (even && (header ? setup.evenPageHeaderDifferent : setup.evenPageFooterDifferent))
        shown.variant = 2;
    // Word's sections name only the headers and footers that differ from
    // the section before.
    if (modelDocument->sourceFormat() == Doc::BxFileFormat::Docx) {
        // Goes back until a section has blocks for this variant. If sections 2 and 1 have none and
        // section 0 has, 0 becomes the owner; if none has, the owner stays the page's own section,
        // with nothing to show.
        for (int owner = shown.section; owner >= 0; --owner) {
            if (!storyList(*modelDocument->section(owner), header, shown.variant).empty()) {
                shown.owner = owner;
                break;
            }
        }
    }
    return shown;
}

// ---- hits ------------------------------------------------------------------------------------

int BxExtendedCanvasPrivate::storyDrawnAt(QPointF layoutPoint, int pageIndex)
{
    // Returns 1 when the point meets a drawn header, 2 for a footer and 0 for neither. The point
    // is in layout coordinates, with the pages one below another and no gaps between them.
    const Doc::BxDocument *model = viewModel ? modelDocument : nullptr;
    Doc::BxTextLayouter *l = layouter();
    if (!model || model->sectionCount() == 0 || !document || !l || pageIndex < 0)
        return 0;
    // The page as paintPageDecorations is given it, in the layout's
    // coordinates, and the page fields as it fills them in.
    const int pageCount = qMax(1, l->pageCount());
    // The layout's height is shared out evenly: a height of 2526 over 3 pages gives 842 each, and
    // page 2 starts at 1684.
    const QSizeF page(document->size().width(), document->size().height() / pageCount);
    const QRectF pageRect(QPointF(0, pageIndex * page.height()), page);
    if (!pageRect.contains(layoutPoint))
        return 0;
    const int decorated = decoratedPage(pageIndex);
    const Doc::BxSection *pageSection = model->section(shownStory(decorated, true).section);
    const auto [headerTop, footerBottom] = storyEdges(*model, pageSection->pageSetup.margins, page.height());
    const int shownNumber = Doc::shownPageNumber(document, l, pageIndex);
    const QString pageText = formatPageNumber(shownNumber, q->currentPageNumberFormat());
    const QString pagesText = QString::number(pageCount);
    // Filled at the first story that needs it, so a point on a page without laid out stories costs
    // no look at the marks.
    std::optional<QSet<QString>> hidden;
    // The footer is drawn over the header.
    for (const bool header : {false, true}) {
        const ShownStory shown = shownStory(decorated, header);
        const Doc::BxSection *section = model->section(shown.owner);
        const std::vector<std::unique_ptr<Doc::BxBlock>> &blocks = storyList(*section, header, shown.variant);
        // Skips the story being edited, which its own document draws, and the plain one-line ones,
        // so neither gives a hit here.
        if (storyEdit.story == (header ? 1 : 2) || !Doc::storyNeedsLayout(blocks))
            continue;
        if (!hidden)
            hidden = pageHidingFlags(pageIndex);
        if (hidden->contains(header ? QStringLiteral("hideHeader") : QStringLiteral("hideFooter")))
            continue;
        Doc::BxPageStoryPlace place;
        place.page = pageRect;
        // The edge is measured from the page's top, as drawStory gives it when painting.
        place.edge = header ? headerTop : footerBottom;
        place.header = header;
        if (Doc::pageStoryDrawnAt(*model, *section, blocks, place, pageText, pagesText, layoutPoint))
            return header ? 1 : 2;
    }
    return 0;
}

// ---- painting -------------------------------------------------------------------------------

void BxExtendedCanvasPrivate::paintPageDecorations(QPainter *painter, const QRectF &pageRect,
                                                   int pageIndex, int pageCount)
{
    // First settles the edges, stories and number style, then draws the header, the footer and the
    // page number in that order. Without a model, the document's plain header and footer texts are
    // still drawn.
    const QString format = q->currentPageNumberFormat();
    // The number the page shows, from the last new page number set before
    // it on.
    const int shownNumber = Doc::shownPageNumber(document, layouter(), pageIndex);
    painter->save();
    painter->setPen(QColor(113, 113, 122));
    painter->setFont(decorationFont(QString(), 9, false, false));
    // A small inset that serves when no model gives margins.
    double left = pageRect.left() + 4;
    double right = pageRect.right() - 4;
    double top = pageRect.top() + 2;
    double bottom = pageRect.bottom() - 2;
    QList<HeaderFooterRun> headerRuns;
    QList<HeaderFooterRun> footerRuns;
    // A header or footer holding words, a table, pictures or drawing objects
    // is laid out and drawn as the body is, as it stands while written.
    const std::vector<std::unique_ptr<Doc::BxBlock>> *headerStory = nullptr;
    const std::vector<std::unique_ptr<Doc::BxBlock>> *footerStory = nullptr;
    const Doc::BxSection *headerSection = nullptr;
    const Doc::BxSection *footerSection = nullptr;
    QString control;
    Doc::BxCharFormat numberStyle;
    const Doc::BxDocument *model = viewModel ? modelDocument : nullptr;
    if (model && model->sectionCount() > 0) {
        const int decorated = decoratedPage(pageIndex);
        const ShownStory shownHeader = shownStory(decorated, true);
        const ShownStory shownFooter = shownStory(decorated, false);
        const Doc::BxSection *section = model->section(shownHeader.section);
        const Doc::BxPageSetup &setup = section->pageSetup;
        const Doc::BxPageMargins &m = setup.margins;
        // Margins that leave no width between them are ignored and the inset above stays, so right
        // - left does not turn negative.
        if (pageRect.width() > m.left + m.right) {
            left = pageRect.left() + m.left;
            right = pageRect.right() - m.right;
        }
        const auto [headerTop, footerBottom] = storyEdges(*model, m, pageRect.height());
        top = pageRect.top() + headerTop;
        bottom = pageRect.top() + footerBottom;
        // The page number stands where the first section places it.
        control = model->section(0)->pageSetup.pageNumberControlRaw;
        // The document's default letters serve for the page number unless a page number style is
        // found; the first match ends the search.
        numberStyle = model->defaultStyle().charFormat;
        for (const Doc::BxStyle &style : model->styles()) {
            if (style.name == QLatin1String("Page Number")
                || style.displayName == QStringLiteral("쪽 번호")) {
                numberStyle = model->resolvedStyle(style.name).charFormat;
                break;
            }
        }
        // References into the model. headerStory and footerStory point to these same lists until
        // the end of the method, so the model must not change while the page is painted.
        const auto &header = storyList(*model->section(shownHeader.owner), true, shownHeader.variant);
        const auto &footer = storyList(*model->section(shownFooter.owner), false, shownFooter.variant);
        headerSection = model->section(shownHeader.owner);
        footerSection = model->section(shownFooter.owner);
        if (Doc::storyNeedsLayout(header))
            headerStory = &header;
        else
            headerRuns = headerFooterRuns(header);
        if (Doc::storyNeedsLayout(footer))
            footerStory = &footer;
        else
            footerRuns = headerFooterRuns(footer);
    }
    // Measured in the decoration font set above; the two boxes below are for the plain texts, not
    // for runs or stories.
    const double h = QFontMetricsF(painter->font()).height();
    const QRectF headerRect(left, top, right - left, h);
    const QRectF footerRect(left, bottom - h, right - left, h);
    // Looked up only when there is something that a mark could hide.
    std::optional<QSet<QString>> hidden;
    // Several decorations ask about the same page, so the flags are fetched at the first question
    // and kept.
    auto hides = [&](const QString &what) {
        if (!hidden)
            hidden = pageHidingFlags(pageIndex);
        return hidden->contains(what);
    };

    // Runs of a header or footer paragraph on one line, placed by the first
    // run's alignment.
    auto drawRuns = [&](const QList<HeaderFooterRun> &runs, bool header) {
        // Measures all runs before drawing any: the start needs the whole width, and the shared
        // baseline needs the greatest ascent or descent.
        QList<QFont> fonts;
        QStringList texts;
        QList<double> advances;
        double total = 0, extent = 0;
        for (const HeaderFooterRun &run : runs) {
            const QFont font = storyRunFont(run.fontFamily, run.fontSize, run.bold, run.italic);
            QString text = run.text;
            text.replace(QLatin1String("{page}"), formatPageNumber(shownNumber, format));
            text.replace(QLatin1String("{pages}"), QString::number(pageCount));
            const QFontMetricsF fm(font);
            const double advance = fm.horizontalAdvance(text);
            fonts << font;
            texts << text;
            advances << advance;
            total += advance;
            extent = qMax(extent, header ? fm.ascent() : fm.descent());
        }
        // The list must not be empty; both callers test that first.
        const int alignment = runs.first().alignment;
        // With edges at 50 and 550 and runs 100 wide together, the line starts at 250 when centred
        // and at 450 when set right.
        double x = alignment == 1 ? left + (right - left - total) / 2
                 : alignment == 2 ? right - total
                                  : left;
        // A line wider than the space starts at the left edge and runs over on the right.
        x = qMax(left, x);
        // The tallest run touches the header's top, or the deepest one the footer's bottom, and
        // the others sit on the same baseline.
        const double baseline = header ? top + extent : bottom - extent;
        for (int i = 0; i < runs.size(); ++i) {
            painter->save();
            painter->setFont(fonts.at(i));
            painter->setPen(runs.at(i).color);
            Doc::drawTextKeepingCharacters(painter, QPointF(x, baseline), texts.at(i));
            x += advances.at(i);
            painter->restore();
        }
    };

    const auto drawStory = [&](const std::vector<std::unique_ptr<Doc::BxBlock>> &blocks, bool header) {
        Doc::BxPageStoryPlace place;
        place.page = pageRect;
        // top and bottom are in painter coordinates here, so the page's top is taken off again.
        place.edge = (header ? top : bottom) - pageRect.top();
        place.header = header;
        Doc::paintPageStory(painter, *model, header ? *headerSection : *footerSection, blocks, place,
                            formatPageNumber(shownNumber, format), QString::number(pageCount));
    };

    const bool hasHeaderText = document && !document->headerText.isEmpty();
    const bool hasFooterText = document && !document->footerText.isEmpty();
    // The story being written is drawn by its own text document.
    const bool headerShown = storyEdit.story != 1;
    const bool footerShown = storyEdit.story != 2;
    // A laid out story comes before plain runs, and runs before the document's plain text. The
    // hiding mark is asked last, once there is something to hide. A hidden story falls to the next
    // branch, where the same mark stops the plain text too.
    if (headerShown && headerStory && !hides(QStringLiteral("hideHeader"))) {
        drawStory(*headerStory, true);
    } else if (headerShown && (!headerRuns.isEmpty() || hasHeaderText) && !hides(QStringLiteral("hideHeader"))) {
        if (!headerRuns.isEmpty())
            drawRuns(headerRuns, true);
        else
            Doc::drawTextKeepingCharacters(painter, headerRect, Qt::AlignCenter,
                              expandPagePlaceholders(format, document->headerText, shownNumber,
                                                     pageCount));
    }
    // Follows the same order of choice as the header, with its own mark.
    if (footerShown && footerStory && !hides(QStringLiteral("hideFooter"))) {
        drawStory(*footerStory, false);
    } else if (footerShown && (!footerRuns.isEmpty() || hasFooterText) && !hides(QStringLiteral("hideFooter"))) {
        if (!footerRuns.isEmpty())
            drawRuns(footerRuns, false);
        else
            Doc::drawTextKeepingCharacters(painter, footerRect, Qt::AlignCenter,
                              expandPagePlaceholders(format, document->footerText, shownNumber,
                                                     pageCount));
    }
    // The number is drawn on its own, apart from any "{page}" in a header or footer, so a page can
    // show both.
    if (!control.isEmpty() && !hides(QStringLiteral("hidePageNum"))) {
        const QHash<QString, QString> values = brixo::Doc::keptAttributeMap(control);
        // A control that names no place puts the number at the bottom centre; NONE draws nothing.
        const QString pos = values.value(QStringLiteral("pos"), QStringLiteral("BOTTOM_CENTER"));
        if (pos != QLatin1String("NONE")) {
            QString number = QString::number(shownNumber);
            // The beginning picks the kind of numeral and the ending its case: ROMAN_CAPITAL turns
            // 4 into "iv" and then "IV". Other kinds stay in digits.
            const QString formatType = values.value(QStringLiteral("formatType"));
            if (formatType.startsWith(QLatin1String("ROMAN")))
                number = formatPageNumber(shownNumber, QStringLiteral("roman"));
            else if (formatType.startsWith(QLatin1String("LATIN")))
                number = formatPageNumber(shownNumber, QStringLiteral("alpha"));
            if (formatType.endsWith(QLatin1String("CAPITAL")))
                number = number.toUpper();
            const QString side = values.value(QStringLiteral("sideChar"));
            // With "-" at the sides, page 3 reads "- 3 -".
            const QString text = side.isEmpty() ? number : side + u' ' + number + u' ' + side;
            // Prefers the style's Latin family, and falls back to a size of 10 when the style
            // gives none.
            const QFont font = storyRunFont(
                numberStyle.latinFontFamily.isEmpty() ? numberStyle.fontFamily
                                                      : numberStyle.latinFontFamily,
                numberStyle.fontSize > 0 ? numberStyle.fontSize : 10.0, numberStyle.bold,
                numberStyle.italic);
            const QFontMetricsF fm(font);
            const double w = fm.horizontalAdvance(text);
            // Tests the index, which counts from 0, so it is true on the second and fourth pages.
            // An OUTSIDE number therefore stands right on the first page and left on the second,
            // and an INSIDE one the other way round.
            const bool odd = pageIndex % 2 == 1;
            double x = (left + right - w) / 2;
            if (pos.endsWith(QLatin1String("LEFT")) || (pos.startsWith(QLatin1String("OUTSIDE")) && odd)
                || (pos.startsWith(QLatin1String("INSIDE")) && !odd))
                x = left;
            else if (pos.endsWith(QLatin1String("RIGHT"))
                     || (pos.startsWith(QLatin1String("OUTSIDE")) && !odd)
                     || (pos.startsWith(QLatin1String("INSIDE")) && odd))
                x = right - w;
            // Whatever is not at the top goes to the bottom. The ascent or descent keeps the whole
            // figure within the edge.
            const double baseline =
                pos.startsWith(QLatin1String("TOP")) || pos.endsWith(QLatin1String("_TOP"))
                ? top + fm.ascent()
                : bottom - fm.descent();
            painter->save();
            painter->setFont(font);
            painter->setPen(numberStyle.color.isValid() ? numberStyle.color : QColor(Qt::black));
            Doc::drawTextKeepingCharacters(painter, QPointF(x, baseline), text);
            painter->restore();
        }
    }
    painter->restore();
}

void BxExtendedCanvasPrivate::paintPageBorder(QPainter *painter, const QRectF &pageRect,
                                              int pageIndex)
{
    // Draws the border of the model's first section, whichever page is painted. The rectangle is
    // found first, then moved by the line widths where the format asks for it.
    if (!viewModel || !modelDocument || modelDocument->sectionCount() == 0)
        return;
    const Doc::BxPageSetup &setup = modelDocument->section(0)->pageSetup;
    const Doc::BxBorderLine &topLine = setup.pageBorderTop;
    const Doc::BxBorderLine &bottomLine = setup.pageBorderBottom;
    const Doc::BxBorderLine &leftLine = setup.pageBorderLeft;
    const Doc::BxBorderLine &rightLine = setup.pageBorderRight;
    if (!topLine.isPresent() && !bottomLine.isPresent() && !leftLine.isPresent()
        && !rightLine.isPresent())
        return;
    // A negative index stands for no page in particular, so no marks are looked up for it.
    if (pageIndex >= 0 && pageHidingFlags(pageIndex).contains(QStringLiteral("hideBorder")))
        return;
    const bool hwp = isHwpFamily(modelDocument);
    const QMarginsF gap(setup.pageBorderGapLeft, setup.pageBorderGapTop, setup.pageBorderGapRight,
                        setup.pageBorderGapBottom);
    QRectF rect;
    if (setup.pageBorderFromPaper) {
        // Measured from the paper, the gaps push the border inwards from the page's edges.
        rect = pageRect.marginsRemoved(gap);
    } else {
        Doc::BxTextLayouter *l = layouter();
        // The layout's margins are those the text really stands at; the setup's serve when there
        // is no layout.
        double ml = l ? l->leftMargin() : setup.margins.left;
        double mr = l ? l->rightMargin() : setup.margins.right;
        double mt = l ? l->topMargin() : setup.margins.top;
        double mb = l ? l->bottomMargin() : setup.margins.bottom;
        // Moves the top side up to where the header starts, the same edge that storyEdges uses for
        // each family.
        if (setup.pageBorderAroundHeader)
            mt = hwp ? setup.margins.top : setup.margins.header;
        if (setup.pageBorderAroundFooter)
            mb = hwp ? setup.margins.bottom : setup.margins.footer;
        // Around the text the gaps push outwards. With a page 595 wide, margins of 85 and gaps of
        // 5, the border starts at 80 and is 595 - 170 + 10 = 435 wide.
        rect = QRectF(pageRect.left() + ml - gap.left(), pageRect.top() + mt - gap.top(),
                      pageRect.width() - ml - mr + gap.left() + gap.right(),
                      pageRect.height() - mt - mb + gap.top() + gap.bottom());
    }
    double left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
    if (!hwp) {
        // Outside the HWP family the line's middle sits half its width away,
        // inwards from the paper, outwards around the text.
        const double sign = setup.pageBorderFromPaper ? 1.0 : -1.0;
        if (leftLine.isPresent())
            left += sign * leftLine.width / 2;
        if (topLine.isPresent())
            top += sign * topLine.width / 2;
        if (rightLine.isPresent())
            right -= sign * rightLine.width / 2;
        if (bottomLine.isPresent())
            bottom -= sign * bottomLine.width / 2;
    }
    // A side without a colour of its own is drawn black.
    auto side = [painter](const QPointF &from, const QPointF &to, const Doc::BxBorderLine &line) {
        Doc::drawBorderLine(painter, from, to, line.style, line.width,
                            line.color.isValid() ? line.color : QColor(Qt::black));
    };
    painter->save();
    painter->setBrush(Qt::NoBrush);
    // The sides share their corner points, so moving one edge also lengthens or shortens the two
    // sides that meet it.
    side({left, top}, {right, top}, topLine);
    side({left, bottom}, {right, bottom}, bottomLine);
    side({left, top}, {left, bottom}, leftLine);
    side({right, top}, {right, bottom}, rightLine);
    painter->restore();
}

// The page's background picture over the paper, as the page's border fill
// places it: stretched over the whole page, repeated, or at its own size in
// one of nine places.
void BxExtendedCanvasPrivate::paintPageBackground(QPainter *painter, const QRectF &pageRect)
{
    // Uses the first section's picture for whichever page is painted.
    if (!modelDocument || modelDocument->sectionCount() == 0)
        return;
    const Doc::BxPageSetup &setup = modelDocument->section(0)->pageSetup;
    if (setup.pageImage.isEmpty())
        return;
    // The decoded picture is kept with its source text, so painting many pages decodes it once. A
    // picture that fails to decode stays null and is not tried again until the source changes.
    if (setup.pageImage != pageImageSource) {
        pageImageSource = setup.pageImage;
        pageImage = watermarkImageFromDataUrl(setup.pageImage);
    }
    if (pageImage.isNull() || pageRect.isEmpty())
        return;
    // The picture's own size in points, from its resolution (96 dpi unstated).
    const auto pointsPerPixel = [](int dotsPerMeter) {
        // Dots per metre times 0.0254 gives dots per inch, and 72 points make an inch. At 11811
        // dots per metre, about 300 dpi, a pixel is 0.24 points and a picture 1200 pixels wide
        // takes 288.
        return dotsPerMeter > 0 ? 72.0 / (dotsPerMeter * 0.0254) : 0.75;
    };
    QSizeF own(pageImage.width() * pointsPerPixel(pageImage.dotsPerMeterX()),
               pageImage.height() * pointsPerPixel(pageImage.dotsPerMeterY()));
    const QString mode = setup.pageImageMode;
    painter->save();
    // Cuts off what reaches past the page: the last tiles of a row or a picture larger than the
    // paper.
    painter->setClipRect(pageRect, Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Fills the page without regard to the picture's proportions; a missing mode counts as this
    // one.
    if (mode == u"TOTAL" || mode.isEmpty()) {
        painter->drawImage(pageRect, pageImage);
    } else if (mode == u"ZOOM") {
        // Keeps the proportions, so paper can show on two sides of the picture.
        const QSizeF fitted = own.scaled(pageRect.size(), Qt::KeepAspectRatio);
        const QRectF target(pageRect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter->drawImage(target, pageImage);
    } else if (mode.startsWith(u"TILE")) {
        // Raises both sides to at least 1 point before they are divided by and stepped with.
        // Doubling then limits the tiles: on a page of 600 by 800, a 5 by 5 picture needs 19200,
        // at 10 by 10 still 4800, and at 20 by 20 it needs 1200, which is under 4096.
        if (own.width() < 1 || own.height() < 1)
            own = own.scaled(1, 1, Qt::KeepAspectRatioByExpanding);
        // A tiny picture is drawn larger rather than a million times.
        while ((pageRect.width() / own.width()) * (pageRect.height() / own.height()) > 4096)
            own *= 2;
        // The whole page is tiled unless the mode names a single row or column. The band is then
        // as thick as one picture, so one of the two loops below runs once.
        QRectF band = pageRect;
        if (mode == u"TILE_HORZ_TOP")
            band.setHeight(own.height());
        else if (mode == u"TILE_HORZ_BOTTOM")
            band.setTop(pageRect.bottom() - own.height());
        else if (mode == u"TILE_VERT_LEFT")
            band.setWidth(own.width());
        else if (mode == u"TILE_VERT_RIGHT")
            band.setLeft(pageRect.right() - own.width());
        for (double y = band.top(); y < band.bottom(); y += own.height())
            for (double x = band.left(); x < band.right(); x += own.width())
                painter->drawImage(QRectF(QPointF(x, y), own), pageImage);
    } else {
        // Starts from the centre both ways. The mode's beginning moves the picture sideways and
        // its ending up or down, so a mode that matches neither test leaves it in the middle.
        double x = pageRect.center().x() - own.width() / 2;
        double y = pageRect.center().y() - own.height() / 2;
        if (mode.startsWith(u"LEFT"))
            x = pageRect.left();
        else if (mode.startsWith(u"RIGHT"))
            x = pageRect.right() - own.width();
        if (mode.endsWith(u"_TOP"))
            y = pageRect.top();
        else if (mode.endsWith(u"_BOTTOM"))
            y = pageRect.bottom() - own.height();
        painter->drawImage(QRectF(QPointF(x, y), own), pageImage);
    }
    painter->restore();
}

namespace {

// The numbers a section's own line numbering (HWPX's lineNumberShape) puts
// beside its lines: every `countBy`-th line numbered, from `start`, again
// on each page when `eachPage`, standing `distance` points left of the text.
struct FileLineNumbers
{
    // 0 means the section sets no numbering of its own.
    int countBy = 0;
    int start = 1;
    bool eachPage = false;
    double distance = 0;
};

// Reads the first section's settings; the numbers stay at their defaults when there is no model or
// no such element.
FileLineNumbers fileLineNumbers(const Doc::BxDocument *model)
{
    FileLineNumbers numbers;
    if (!model || model->sectionCount() == 0 || !model->section(0))
        return numbers;
    const QString raw = model->section(0)->pageSetup.sectionRaw;
    // A plain text search first, so the JSON is parsed only for a section that has the element.
    if (!raw.contains(QLatin1String("lineNumberShape")))
        return numbers;
    const QString markup = QJsonDocument::fromJson(raw.toUtf8()).object().value(QLatin1String("lineNumberShape")).toString();
    // A missing attribute gives an empty capture, which toInt() turns into 0. For countBy that
    // means no numbering, and the start is raised to 1 below.
    const auto value = [&markup](const char *name) {
        const QRegularExpression pattern(QStringLiteral("\\b%1=\"(\\d+)\"").arg(QLatin1String(name)));
        return pattern.match(markup).captured(1).toInt();
    };
    // The values come from the file, so they are held to ranges that the counting in
    // paintLineNumbers can work with.
    numbers.countBy = qBound(0, value("countBy"), 100000);
    numbers.start = qBound(1, value("startNumber"), 1000000);
    numbers.eachPage = value("restartType") == 1;
    // The file counts in hundredths of a point: 850 becomes 8.5.
    numbers.distance = qBound(0, value("distance"), 100000) / 100.0;
    return numbers;
}

// Calls `visit` (block, line, top) for every line of the body's words
// outside tables, in order, with the line's top on the run of pages.
template<typename Visit>
void forEachBodyLine(QTextDocument *document, Doc::BxTextLayouter *l, Visit visit)
{
    // Hidden blocks are passed over, so their lines are neither numbered nor given a change bar.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (!b.isVisible())
            continue;
        QTextLayout *layout = b.layout();
        // A cursor on the block finds out whether it stands in a table, whose lines do not count.
        if (!layout || layout->lineCount() == 0 || QTextCursor(b).currentTable())
            continue;
        const QRectF r = l->blockBoundingRect(b);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The line's own offset is added to the block's, so lines of one paragraph that fall
            // on different pages get the right height.
            if (line.isValid())
                visit(b, line, r.y() + l->topMargin() + line.y());
        }
    }
}

} // namespace

// Numbers the lines beside the body. `mapGaps` is for pages painted with gaps between them; the
// layout itself knows no gaps.
void BxExtendedCanvasPrivate::paintLineNumbers(QPainter *painter, bool mapGaps)
{
    Doc::BxTextLayouter *l = layouter();
    if (!l)
        return;
    // The document's own numbering, when it sets one, else the view's
    // numbers of every line when they are shown.
    const FileLineNumbers file = fileLineNumbers(viewModel ? modelDocument : nullptr);
    const bool own = file.countBy > 0;
    if (!own && !lineNumbersVisible)
        return;
    painter->save();
    QFont font(QStringLiteral("Noto Sans KR"));
    // 10 or 7.5 before scaling; at a scale of 4/3 the document's own numbers are 13 pixels high
    // and the view's are 10.
    font.setPixelSize(qMax(1, int(std::lround((own ? 10.0 : 7.5) * decorationScale()))));
    painter->setFont(font);
    painter->setPen(own ? QColor(Qt::black) : QColor(154, 154, 164));
    const double pageHeight = q->pageHeightPt();
    const double gap = own ? file.distance : 6.0;
    // One below the first number, since the count goes up before a line is drawn.
    int n = own ? file.start - 1 : 0;
    int page = 0;
    forEachBodyLine(document, l, [&](const QTextBlock &, const QTextLine &line, double y) {
        // The page is worked out from the height without gaps: a line at 1700 on pages 842 high is
        // on page index 2. Without a page height all lines count as page 0.
        const int linePage = pageHeight > 0 ? int(std::trunc(y / pageHeight)) : 0;
        // Compares with the page of the line before, so it must come ahead of the assignment
        // below.
        if (own && file.eachPage && linePage != page)
            n = file.start - 1;
        page = linePage;
        ++n;
        if (own && n % file.countBy != 0)
            return;
        // One gap for each page above the line. This comes after the page was found, as the
        // shifted height would give a wrong one.
        if (mapGaps && pageHeight > 0)
            y += linePage * kPageGap;
        // A box 24 wide whose right edge stands `gap` before the text, so the figures line up on
        // the right. If the margin is too narrow for the box, the number is left out.
        const QRectF box(l->leftMargin() - gap - 24, y, 24, qMax(8.0, line.height()));
        if (box.left() >= 0)
            Doc::drawTextKeepingCharacters(painter, box, Qt::AlignRight | Qt::AlignVCenter, QString::number(n));
    });
    painter->restore();
}

// The change bar: a thin red rule in the left margin beside every line that
// holds an insertion or a deletion still tracked, 7.7 pt before the text
// and as tall as the line, as Hancom's pages of tracked changes show it.
void BxExtendedCanvasPrivate::paintChangeBars(QPainter *painter, bool mapGaps)
{
    // Walks the same lines as paintLineNumbers and shifts them for the gaps in the same way, so
    // bars and numbers stay level with the text.
    Doc::BxTextLayouter *l = layouter();
    if (!l || !hasTrackedChangeMarks)
        return;
    constexpr double gap = 7.7;
    constexpr double width = 0.75;
    const double x = l->leftMargin() - gap;
    // The bar would reach past the page's left edge.
    if (x - width / 2 < 0)
        return;
    const double pageHeight = q->pageHeightPt();
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 0, 0));
    // The stretches of the current block's words that a change marks.
    int block = -1;
    // Half-open ranges, counted from the block's start as the lines' own text positions are.
    QList<std::pair<int, int>> changed;
    forEachBodyLine(document, l, [&](const QTextBlock &b, const QTextLine &line, double y) {
        // A block's lines come one after another, so its fragments are read once, at its first
        // line.
        if (b.blockNumber() != block) {
            block = b.blockNumber();
            changed.clear();
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const int type = f.charFormat().intProperty(BxProperty::HwpxTrackChangeType);
                if (type == 1 || type == 2)
                    changed.append({f.position() - b.position(), f.position() - b.position() + f.length()});
            }
        }
        const int start = line.textStart();
        // An empty line counts as one character long, so that it can still meet a range.
        const int end = start + qMax(1, line.textLength());
        // A change from 5 to 8 marks a line from 0 to 6, but not one that starts at 8, because
        // touching ends do not overlap.
        const bool marked = std::any_of(changed.cbegin(), changed.cend(), [&](const std::pair<int, int> &c) {
            return c.first < end && c.second > start;
        });
        if (!marked)
            return;
        if (mapGaps && pageHeight > 0)
            y += int(std::trunc(y / pageHeight)) * kPageGap;
        painter->drawRect(QRectF(x - width / 2, y, width, line.height()));
    });
    painter->restore();
}

// The picture wins over the text when both are set, and nothing is drawn when neither is.
void BxExtendedCanvasPrivate::paintWatermark(QPainter *painter, const QRectF &pageRect)
{
    if (!watermarkImage.isNull()) {
        painter->save();
        painter->setOpacity(0.15);
        // Scales the picture to 60 percent of the page's width, its height in proportion. On a
        // page 600 wide, a picture of 1200 gets a factor of 0.3 and becomes 360 wide.
        const double s = pageRect.width() * 0.6 / qMax(1, watermarkImage.width());
        const QSizeF size = QSizeF(watermarkImage.size()) * s;
        // The origin goes to the page's centre before the turn, so the picture, laid evenly around
        // the origin, turns about its own middle.
        painter->translate(pageRect.center());
        painter->rotate(-30);
        painter->drawImage(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()),
                           watermarkImage);
        painter->restore();
    } else if (!watermarkText.isEmpty()) {
        painter->save();
        painter->setOpacity(0.15);
        QFont font(QStringLiteral("Noto Sans KR"));
        font.setWeight(QFont::Bold);
        // 60 before scaling, so 80 pixels at a scale of 4/3.
        font.setPixelSize(qMax(1, int(std::lround(60 * decorationScale()))));
        painter->setFont(font);
        painter->setPen(QColor(136, 0, 0));
        painter->translate(pageRect.center());
        painter->rotate(-30);
        // The box is centred on the turned origin and twice as wide as the page, which gives a
        // long text room on its line.
        painter->drawText(QRectF(-pageRect.width(), -50, 2 * pageRect.width(), 100),
                          Qt::AlignCenter, watermarkText);
        painter->restore();
    }
}

// Paints the watermark on white, with the whole image standing for the page. Sizes below 1 are
// raised to 1, as a painter cannot work on an empty image.
QImage BxExtendedCanvas::renderWatermarkToImage(int w, int h)
{
    QImage image(qMax(1, w), qMax(1, h), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    d->paintWatermark(&painter, QRectF(0, 0, image.width(), image.height()));
    return image;
}

} // namespace brixo::Pennix
