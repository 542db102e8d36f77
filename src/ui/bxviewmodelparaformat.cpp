// Paragraph formatting commands: alignment, line spacing, spacing, indents,
// the indent steps and the ruler markers.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"

#include <algorithm>

namespace brixo::Ui {

using namespace Doc;

namespace {

// Applies alignment, spacing, indents and ruler drags to paragraphs and section margins. A command
// first checks the lock and the value's range, writes the model inside a ModelEditScope, then
// marks the document modified and emits signals, among them a canvas request carrying the
// operation and its value. Alignment and line spacing cover the selected blocks, whereas paragraph
// spacing and indents touch only the caret's paragraph. Ruler drags turn a page position into an
// indent or a margin before they are written.
constexpr double kIndentStep = 36.0;
// The room a dragged marker must leave before the opposite edge of the text box or the opposite
// margin.
constexpr double kMinimumBox = 36.0;
// Stands in for all four margins when there is no section to read them from.
constexpr double kDefaultMargin = 72.0;

// Writes one field of the caret paragraph as an undo step of the model path.
void setCaretParagraphField(BxEditorViewModelPrivate *d, double BxParaFormat::*field, double value)
{
    // With no caret paragraph nothing is written, but the callers still go on to mark the document
    // and send their signals.
    if (BxParagraph *paragraph = caretParagraph(d)) {
        ModelEditScope edit(d, d->cursor->position().section);
        (*paragraph->paraFormat).*field = value;
        edit.commit(BxEditorViewModel::tr("Paragraph Format"));
    }
}

// A value the caret paragraph was just given is its current value at once;
// the format panel would otherwise show the old one until the caret moves.
template<typename T>
void rememberCurrent(BxEditorViewModel *q, T &field, T value)
{
    // Comparing first keeps formatChanged from being sent when the panel already shows the value.
    if (field == value)
        return;
    field = value;
    Q_EMIT q->formatChanged();
}

} // namespace

void BxEditorViewModel::setAlignment(int alignment)
{
    // Alignments are the numbers 0 to 3; anything else is refused before the document is touched.
    if (d->formatLocked() || alignment < 0 || alignment > 3)
        return;
    if (!d->document || d->document->sectionCount() == 0)
        return;
    if (d->cursor) {
        const BxPosition start = d->cursor->selectionStart();
        const BxPosition end = d->cursor->selectionEnd();
        if (BxSection *section = d->document->section(start.section)) {
            ModelEditScope edit(d, start.section);
            for (int b = std::max(start.block, 0); b <= end.block && b < section->blockCount(); ++b) {
                BxBlock *block = section->blockAt(b);
                // Blocks of other types within the range, such as page breaks, have no paragraph
                // format and are passed over.
                if (block->type() == BxBlockType::Paragraph)
                    static_cast<BxParagraph *>(block)->paraFormat->alignment = alignment;
            }
            edit.commit(tr("Alignment"));
        }
    }
    d->markModified();
    Q_EMIT formatChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT canvasFormatRequested(QStringLiteral("align"), alignment);
    Q_EMIT contentChanged();
}

void BxEditorViewModel::setLineSpacing(double spacing)
{
    if (d->formatLocked() || spacing <= 0.0)
        return;
    if (d->cursor && d->document) {
        // Every paragraph the selection touches takes the spacing as a
        // multiple of the single line, as the canvas gives it.
        const BxPosition start = d->cursor->selectionStart();
        const BxPosition end = d->cursor->selectionEnd();
        // A single scope spans all the blocks, so the change is committed once and not paragraph
        // by paragraph.
        ModelEditScope edit(d, selectionSection(d.get()));
        TextEdit::forEachBlock(d->document.get(), start, end, [&](int, int, BxBlock *block) {
            if (block->type() != BxBlockType::Paragraph)
                return;
            auto *paragraph = static_cast<BxParagraph *>(block);
            BxParaFormat &format = *paragraph->paraFormat;
            // The mode must be written together with the value, since the number is only a
            // multiple of the single line under this mode.
            format.lineSpacingMode = 4;
            format.lineSpacingValue = spacing;
            // A line pitch kept from before is cleared in the format and also in the paragraph's
            // own line data, so that neither still holds a pitch from the earlier spacing.
            format.lines.authoredLinePitch = 0.0;
            // Paragraphs without line data of their own are left without it.
            if (!paragraph->lines.isNull())
                paragraph->lines.ref().authoredLinePitch = 0.0;
        });
        edit.commit(tr("Paragraph Format"));
    }
    rememberCurrent(this, d->currentLineSpacing, spacing);
    d->markModified();
    Q_EMIT modifiedChanged();
    Q_EMIT canvasFormatRequested(QStringLiteral("lineSpacing"), spacing);
    Q_EMIT contentChanged();
}

// Zero is allowed and removes the space; negative values are refused.
void BxEditorViewModel::setSpaceBefore(double pts)
{
    if (d->formatLocked() || pts < 0.0)
        return;
    setCaretParagraphField(d.get(), &BxParaFormat::spaceBefore, pts);
    rememberCurrent(this, d->currentSpaceBefore, pts);
    d->markModified();
    Q_EMIT modifiedChanged();
    Q_EMIT canvasFormatRequested(QStringLiteral("spaceBefore"), pts);
    Q_EMIT contentChanged();
}

void BxEditorViewModel::setSpaceAfter(double pts)
{
    if (d->formatLocked() || pts < 0.0)
        return;
    setCaretParagraphField(d.get(), &BxParaFormat::spaceAfter, pts);
    rememberCurrent(this, d->currentSpaceAfter, pts);
    d->markModified();
    Q_EMIT modifiedChanged();
    Q_EMIT canvasFormatRequested(QStringLiteral("spaceAfter"), pts);
    Q_EMIT contentChanged();
}

// Unlike the other indents this one may be negative, which gives a hanging first line that starts
// left of the rest of the paragraph.
void BxEditorViewModel::setFirstLineIndent(double pts)
{
    if (d->formatLocked())
        return;
    setCaretParagraphField(d.get(), &BxParaFormat::firstLineIndent, pts);
    rememberCurrent(this, d->currentFirstLineIndent, pts);
    d->markModified();
    Q_EMIT modifiedChanged();
    Q_EMIT canvasFormatRequested(QStringLiteral("firstLineIndent"), pts);
    Q_EMIT contentChanged();
}

// Measured from the edge of the text box and never negative. The ruler's leftIndent marker writes
// the same field.
void BxEditorViewModel::setLeftIndent(double pts)
{
    if (d->formatLocked() || pts < 0.0)
        return;
    setCaretParagraphField(d.get(), &BxParaFormat::leftIndent, pts);
    rememberCurrent(this, d->currentLeftIndent, pts);
    d->markModified();
    Q_EMIT canvasFormatRequested(QStringLiteral("leftIndent"), pts);
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
}

void BxEditorViewModel::setRightIndent(double pts)
{
    if (d->formatLocked() || pts < 0.0)
        return;
    setCaretParagraphField(d.get(), &BxParaFormat::rightIndent, pts);
    rememberCurrent(this, d->currentRightIndent, pts);
    d->markModified();
    Q_EMIT canvasFormatRequested(QStringLiteral("rightIndent"), pts);
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
}

// Expects the caller to have checked the lock. The model stores the resulting indent, while the
// canvas is sent the step itself.
static void stepIndent(BxEditorViewModelPrivate *d, double step)
{
    if (BxParagraph *paragraph = caretParagraph(d)) {
        // The indent stops at zero: from 20, a step of -36 gives 0 and not -16.
        setCaretParagraphField(d, &BxParaFormat::leftIndent,
                               std::max(0.0, paragraph->paraFormat->leftIndent + step));
    }
    d->markModified();
    Q_EMIT d->q->modifiedChanged();
    Q_EMIT d->q->canvasFormatRequested(QStringLiteral("indentDelta"), step);
    Q_EMIT d->q->contentChanged();
}

void BxEditorViewModel::increaseIndent()
{
    if (!d->formatLocked())
        stepIndent(d.get(), kIndentStep);
}

void BxEditorViewModel::decreaseIndent()
{
    if (!d->formatLocked())
        stepIndent(d.get(), -kIndentStep);
}

// Turns a marker's position on the page into an indent or a margin. An unknown marker name changes
// nothing.
void BxEditorViewModel::moveRulerMarker(const QString &marker, double pagePt, double boxLeft,
                                        double boxRight, int section)
{
    if (d->formatLocked())
        return;
    // The margins belong to the section of the sheet the ruler measured; a
    // section that does not exist changes nothing.
    BxSection *target = d->document ? d->document->section(qMax(0, section)) : nullptr;
    // Section 0 without a document is let through, and the default margins then serve for the
    // calculation.
    if (section > 0 && !target)
        return;
    double pageWidth = d->firstPageWidth();
    double pageHeight = d->firstPageHeight();
    // The first page's size is already the starting value; a later section replaces it only with
    // sizes above zero.
    if (target && section > 0) {
        if (target->pageSetup.effectivePageWidth() > 0)
            pageWidth = target->pageSetup.effectivePageWidth();
        if (target->pageSetup.effectivePageHeight() > 0)
            pageHeight = target->pageSetup.effectivePageHeight();
    }
    const double left = target ? target->pageSetup.margins.left : kDefaultMargin;
    const double right = target ? target->pageSetup.margins.right : kDefaultMargin;
    const double top = target ? target->pageSetup.margins.top : kDefaultMargin;
    const double bottom = target ? target->pageSetup.margins.bottom : kDefaultMargin;
    double boxStart = left;
    double boxEnd = pageWidth - right;
    // A usable box handed in replaces the area between the margins as the base for indents. A
    // negative left edge or an empty box means that none was given.
    if (boxLeft >= 0.0 && boxLeft < boxRight) {
        boxStart = boxLeft;
        boxEnd = boxRight;
    }
    // On a page 595 wide with margins of 72 the box runs from 72 to 523, so an indent can be at
    // most 451 - 36 = 415. The outer maximum keeps the limit valid for boxes narrower than 36.
    const double maxIndent = std::max(0.0, boxEnd - boxStart - kMinimumBox);

    // Writes to the caret's paragraph whatever section was passed in. The last argument keeps the
    // signal order of the matching setter: setLeftIndent() sends the canvas request before
    // modifiedChanged, setFirstLineIndent() after it.
    auto indent = [&](double BxParaFormat::*field, const QString &op, double value, bool formatFirst) {
        setCaretParagraphField(d.get(), field, value);
        d->markModified();
        if (formatFirst)
            Q_EMIT canvasFormatRequested(op, value);
        Q_EMIT modifiedChanged();
        if (!formatFirst)
            Q_EMIT canvasFormatRequested(op, value);
        Q_EMIT contentChanged();
    };
    auto margin = [&](double BxPageMargins::*field, double value, double limit) {
        if (!target)
            return;
        // std::clamp requires an upper bound no smaller than the lower one, so a negative limit on
        // a very small page is raised to zero first.
        value = std::clamp(value, 0.0, std::max(0.0, limit));
        // A drag that ends on the present margin returns before the scope is opened, so it leaves
        // no edit behind.
        if (qFuzzyCompare(target->pageSetup.margins.*field, value))
            return;
        ModelEditScope edit(d, qMax(0, section));
        target->pageSetup.margins.*field = value;
        edit.commit(tr("Page Margins"));
        d->markModified();
        Q_EMIT pageSetupChanged();
        Q_EMIT modifiedChanged();
        if (!d->hasCanvas())
            Q_EMIT contentChanged();
    };

    // Relative to the left indent and not clamped: at position 90, with the box starting at 72 and
    // a left indent of 36, the result is -18, a hanging line.
    if (marker == QLatin1String("firstLine")) {
        indent(&BxParaFormat::firstLineIndent, QStringLiteral("firstLineIndent"),
               pagePt - boxStart - d->currentLeftIndent, false);
    } else if (marker == QLatin1String("leftIndent")) {
        indent(&BxParaFormat::leftIndent, QStringLiteral("leftIndent"),
               std::clamp(pagePt - boxStart, 0.0, maxIndent), true);
    } else if (marker == QLatin1String("rightIndent")) {
        // Measured inwards from the right edge: with the box ending at 523, position 500 gives an
        // indent of 23.
        indent(&BxParaFormat::rightIndent, QStringLiteral("rightIndent"),
               std::clamp(boxEnd - pagePt, 0.0, maxIndent), true);
    } else if (marker == QLatin1String("leftMargin")) {
        // Margins are measured from the edge of the page and not of the box. With a width of 595
        // and a right margin of 72 the limit is 487, so a drag to 500 stops there.
        margin(&BxPageMargins::left, pagePt, pageWidth - right - kMinimumBox);
    } else if (marker == QLatin1String("rightMargin")) {
        margin(&BxPageMargins::right, pageWidth - pagePt, pageWidth - left - kMinimumBox);
    } else if (marker == QLatin1String("topMargin")) {
        margin(&BxPageMargins::top, pagePt, pageHeight - bottom - kMinimumBox);
    } else if (marker == QLatin1String("bottomMargin")) {
        // Positions on the vertical ruler count from the top of the page, so the bottom margin is
        // what remains below the marker.
        margin(&BxPageMargins::bottom, pageHeight - pagePt, pageHeight - top - kMinimumBox);
    }
}

// Gives the page size and margins of one section by name. An empty map means that the section
// doesn't exist, so callers should test for that before reading values.
QVariantMap BxEditorViewModel::sectionPageSetup(int section) const
{
    const BxSection *s = d->document ? d->document->section(section) : nullptr;
    if (!s || section < 0)
        return {};
    return {{QStringLiteral("width"), s->pageSetup.effectivePageWidth()},
            {QStringLiteral("height"), s->pageSetup.effectivePageHeight()},
            {QStringLiteral("left"), s->pageSetup.margins.left},
            {QStringLiteral("right"), s->pageSetup.margins.right},
            {QStringLiteral("top"), s->pageSetup.margins.top},
            {QStringLiteral("bottom"), s->pageSetup.margins.bottom}};
}

} // namespace brixo::Ui
