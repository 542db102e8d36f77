// Writing in a header or footer. The story gets a text document of its own,
// built from its section's list and laid out where the page shows it; it
// stands in for the body's text document while the user writes, so typing,
// selection, formatting and undo work there as they do in the body. The
// body waits aside, drawn faintly, and the story goes back into its list
// when the writing ends, when the document is saved and before any rebuild.

#include "canvas/bxextendedcanvas_p.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "text/bxconversioncontext.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxformatconversion.h"
#include "text/bxmodelfromtext.h"
#include "text/bxpagenumbers.h"
#include "text/bxpagestory_p.h"

#include <QAbstractUndoItem>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>

#include <cmath>

namespace brixo::Pennix {

using Doc::BxTextLayouter;

namespace {

using BlockList = std::vector<std::unique_ptr<Doc::BxBlock>>;

bool isHwpFamily(const Doc::BxDocument &document)
{
    const int format = int(document.sourceFormat());
    return format == 0 || format == 10;
}

// Nothing written: no block but paragraphs without words.
bool isBlank(const BlockList &blocks)
{
    for (const auto &block : blocks) {
        if (!block || block->type() != Doc::BxBlockType::Paragraph)
            return false;
        if (!static_cast<const Doc::BxParagraph &>(*block).plainText().isEmpty())
            return false;
    }
    return true;
}

BlockList copyOf(const BlockList &blocks)
{
    BlockList copy;
    copy.reserve(blocks.size());
    for (const auto &block : blocks) {
        if (block)
            copy.push_back(block->clone());
    }
    return copy;
}

// A header or footer written, as one step of the body's undo history: the
// story's blocks before and after the writing.
class StoryUndoStep : public QAbstractUndoItem
{
public:
    StoryUndoStep(BxExtendedCanvas *canvas, BxExtendedCanvasPrivate *d, const Doc::BxDocument *model, int section,
                  bool header, int variant, BlockList before, BlockList after)
        : m_canvas(canvas), m_d(d), m_model(model), m_section(section), m_header(header), m_variant(variant),
          m_before(std::move(before)), m_after(std::move(after))
    {
    }

    void undo() override { put(m_before); }
    void redo() override { put(m_after); }

private:
    void put(const BlockList &blocks)
    {
        // The step belongs to the document it was written in.
        if (m_canvas && m_d->modelDocument == m_model)
            m_d->restoreStory(m_section, m_header, m_variant, blocks);
    }

    QPointer<BxExtendedCanvas> m_canvas;
    BxExtendedCanvasPrivate *m_d;
    const Doc::BxDocument *m_model;
    int m_section;
    bool m_header;
    int m_variant;
    BlockList m_before;
    BlockList m_after;
};

QString plainText(const BlockList &blocks)
{
    QString text;
    for (const auto &block : blocks) {
        if (block && block->type() == Doc::BxBlockType::Paragraph)
            text += static_cast<const Doc::BxParagraph &>(*block).plainText() + QLatin1Char('\n');
    }
    return text.trimmed();
}

} // namespace

BlockList &storyList(Doc::BxSection &section, bool header, int variant)
{
    if (header)
        return variant == 1 ? section.firstPageHeader : variant == 2 ? section.evenPageHeader : section.header;
    return variant == 1 ? section.firstPageFooter : variant == 2 ? section.evenPageFooter : section.footer;
}

const BlockList &storyList(const Doc::BxSection &section, bool header, int variant)
{
    return storyList(const_cast<Doc::BxSection &>(section), header, variant);
}

static int variantOfPage(const Doc::BxPageSetup &setup, bool header, int pageIndex)
{
    const bool even = pageIndex >= 0 && (pageIndex + 1) % 2 == 0;
    if (pageIndex == 0 && (header ? setup.firstPageHeaderDifferent : setup.firstPageFooterDifferent))
        return 1;
    if (even && (header ? setup.evenPageHeaderDifferent : setup.evenPageFooterDifferent))
        return 2;
    return 0;
}

bool BxExtendedCanvas::canvasEditHeaderFooter(bool header, int section, int pageIndex, bool selectAll)
{
    if (!d->document || !d->modelDocument || d->isViewModelReadOnly() || d->isFormModeEnabled())
        return false;
    d->endStoryEdit();
    syncModelFromExtended();
    int variant = -1;
    if (section < 0 && pageIndex >= 0) {
        // The one the page shows, whichever section it belongs to.
        const BxExtendedCanvasPrivate::ShownStory shown = d->shownStory(pageIndex, header);
        section = shown.owner;
        variant = shown.variant;
    } else if (section < 0) {
        int block = 0;
        section = 0;
        d->modelBlockAt(d->cursor.isNull() ? 0 : d->cursor.position(), &section, &block);
    }
    Doc::BxDocument *model = d->modelDocument;
    if (section < 0 || section >= model->sectionCount())
        return false;
    Doc::BxSection *from = model->section(section);
    if (variant < 0)
        variant = variantOfPage(from->pageSetup, header, pageIndex);
    const BlockList &list = storyList(*from, header, variant);

    Doc::BxDocument story = Doc::pageStoryModel(*model, *from, list);
    const bool fresh = story.section(0)->blocks.empty();
    if (fresh)
        story.section(0)->addBlock(std::make_unique<Doc::BxParagraph>());
    std::unique_ptr<Doc::BxExtendedDocument> built = Doc::buildExtendedDocument(story);
    if (!built)
        return false;

    // The story's page fields show the number of the page it was opened
    // on (the caret's, from the ribbon) and the document's pages, as that
    // page draws them.
    QString pageText;
    QString pagesText;
    int openedOn = qMax(pageIndex, 0);
    if (auto *under = qobject_cast<BxTextLayouter *>(d->document->documentLayout())) {
        const int page = pageIndex >= 0 ? pageIndex : d->cursor.isNull() ? 0 : under->pageOfBlock(d->cursor.block());
        openedOn = qMax(page, 0);
        pageText = d->formatPageNumber(Doc::shownPageNumber(d->document, under, qMax(page, 0)),
                                       currentPageNumberFormat());
        pagesText = QString::number(qMax(under->pageCount(), 1));
    }

    d->leaveTextDocument();
    d->storyEdit.story = header ? 1 : 2;
    d->storyEdit.section = section;
    d->storyEdit.variant = variant;
    d->storyEdit.page = openedOn;
    d->storyEdit.body = d->document;
    d->storyEdit.bodyCursor = d->cursor;
    d->storyEdit.bodyScrollY = d->scrollY;
    d->storyEdit.before = copyOf(list);
    d->document = built.release();
    d->document->setParent(nullptr);
    d->canvasEdited = false;
    d->useWholePixelFonts();
    // A story begun here: the words of its paragraph take the file's body
    // style. That is how it was made, no edit of the user's.
    if (fresh) {
        d->cursor = QTextCursor(d->document);
        const QTextCharFormat typing = d->paragraphStyleTypingFormat();
        const bool undo = d->document->isUndoRedoEnabled();
        d->document->setUndoRedoEnabled(false);
        d->cursor.setBlockCharFormat(typing);
        d->document->setUndoRedoEnabled(undo);
    }
    d->watchTextDocument();
    if (BxTextLayouter *l = d->layouter())
        l->setStoryPageFields(pageText, pagesText);
    d->placeStory();
    // A footer grows upwards from its place as lines are added.
    connect(d->document, &QTextDocument::contentsChanged, this, [this] {
        QTimer::singleShot(0, this, [this] {
            d->placeStory();
            update();
        });
    });
    d->cursor = QTextCursor(d->document);
    d->cursor.movePosition(QTextCursor::End);
    // The placeholder just added is selected, so that typing replaces it.
    if (selectAll) {
        d->cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        d->storyEdit.placeholderSelected = true;
    }
    d->overlayRevision = -1;
    d->notifyViewModelUndoRedo();
    emit pageCountChanged();
    emit editedStoryChanged();
    d->ensureCaretVisible();
    d->scheduleCaretStateRefresh();
    update();
    return true;
}

bool BxExtendedCanvas::canvasEndHeaderFooterEdit()
{
    if (!d->storyEdit.story)
        return false;
    d->endStoryEdit();
    return true;
}

int BxExtendedCanvas::editedStory() const { return d->storyEdit.story; }

bool BxExtendedCanvasPrivate::selectsStoryPlaceholder() const
{
    if (!storyEdit.story || !storyEdit.placeholderSelected || canvasEdited || !document || cursor.isNull()
        || !cursor.hasSelection())
        return false;
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    return cursor.selectionStart() == 0 && cursor.selectionEnd() == end.position();
}

void BxExtendedCanvasPrivate::clearStoryPlaceholder()
{
    storyEdit.placeholderSelected = false;
    cursor.removeSelectedText();
    if (modelDocument)
        cursor.setCharFormat(paragraphStyleTypingFormat());
}

QTextCharFormat BxExtendedCanvasPrivate::paragraphStyleTypingFormat() const
{
    // The format of the paragraph's style, as the words of a paragraph
    // moved into that style take it. A paragraph that names none is in the
    // file's body style: the default style under its own name, which a file
    // may define among its styles (a Hancom file's 바탕글 is its "Normal").
    Doc::BxConversionScope scope;
    Doc::BxConversionContext::current().substitutionTable = &document->fontSubstitutes;
    Doc::BxConversionContext::current().docxSource = int(modelDocument->sourceFormat()) == 1;
    QString style = cursor.blockFormat().stringProperty(BxProperty::BxStyleName);
    if (style.isEmpty())
        style = modelDocument->defaultStyle().name;
    QTextCharFormat typing;
    Doc::charFormatToTextFormat(typing, modelDocument->resolvedStyle(style).charFormat);
    keepPixelSizeInStep(typing);
    return typing;
}

void BxExtendedCanvasPrivate::commitStory()
{
    if (!storyEdit.story || !document || !modelDocument)
        return;
    commitPreedit();
    if (!canvasEdited)
        return;
    Doc::BxSection *section = storyEdit.section >= 0 && storyEdit.section < modelDocument->sectionCount()
        ? modelDocument->section(storyEdit.section)
        : nullptr;
    Doc::BxDocument fresh = Doc::modelFromExtendedDocument(*document);
    if (!section || fresh.sectionCount() == 0)
        return;
    BlockList blocks = std::move(fresh.section(0)->blocks);
    // A story left without words is no story.
    if (isBlank(blocks))
        blocks.clear();
    const bool header = storyEdit.story == 1;
    BlockList &list = storyList(*section, header, storyEdit.variant);
    list = std::move(blocks);
    // The writing is a step of the document's one history, undone from the
    // body as its own edits are.
    BlockList after = copyOf(list);
    storyEdit.undoSteps.push_back(new StoryUndoStep(q, this, modelDocument, storyEdit.section, header,
                                                    storyEdit.variant, std::move(storyEdit.before),
                                                    copyOf(list)));
    storyEdit.before = std::move(after);
    // The text the body's document draws when the model has no runs.
    if (storyEdit.section == 0 && storyEdit.variant == 0 && storyEdit.body)
        (header ? storyEdit.body->headerText : storyEdit.body->footerText) = plainText(list);
    modelDocument->setModified(true);
    canvasEdited = false;
    if (viewModel)
        QMetaObject::invokeMethod(viewModel, "modifiedChanged", Qt::DirectConnection);
}

void BxExtendedCanvasPrivate::restoreStory(int sectionIndex, bool header, int variant, const BlockList &blocks)
{
    if (!modelDocument || sectionIndex < 0 || sectionIndex >= modelDocument->sectionCount())
        return;
    BlockList &list = storyList(*modelDocument->section(sectionIndex), header, variant);
    list = copyOf(blocks);
    Doc::BxExtendedDocument *body = storyEdit.body ? storyEdit.body : document;
    if (sectionIndex == 0 && variant == 0 && body)
        (header ? body->headerText : body->footerText) = plainText(list);
    modelDocument->setModified(true);
    if (viewModel)
        QMetaObject::invokeMethod(viewModel, "modifiedChanged", Qt::DirectConnection);
    q->update();
}

void BxExtendedCanvasPrivate::abandonStory()
{
    if (!storyEdit.story)
        return;
    canvasEdited = false;
    storyEdit.section = -1;
    endStoryEdit();
}

void BxExtendedCanvasPrivate::endStoryEdit()
{
    if (!storyEdit.story)
        return;
    commitStory();
    leaveTextDocument();
    delete document;
    document = storyEdit.body;
    cursor = storyEdit.bodyCursor;
    const double y = storyEdit.bodyScrollY;
    std::vector<QAbstractUndoItem *> steps = std::move(storyEdit.undoSteps);
    storyEdit = StoryEdit();
    // The story's writing joins the body's history, after the body's edits
    // made before it was opened.
    for (QAbstractUndoItem *step : steps) {
        if (document)
            document->appendUndoItem(step);
        else
            delete step;
    }
    // The body was written back when the story was opened.
    canvasEdited = false;
    overlayRevision = -1;
    if (document) {
        q->setImplicitHeight(document->size().height() + 40);
        q->setScrollY(y);
    }
    notifyViewModelUndoRedo();
    emit q->pageCountChanged();
    emit q->editedStoryChanged();
    scheduleCaretStateRefresh();
    q->update();
}

// The story on the first page where the page shows it: a header from the
// header's distance down, a footer ending at the footer's distance from the
// paper's foot, between the body's side margins.
void BxExtendedCanvasPrivate::placeStory()
{
    BxTextLayouter *l = layouter();
    if (!storyEdit.story || !l || !modelDocument || storyEdit.section < 0
        || storyEdit.section >= modelDocument->sectionCount())
        return;
    const Doc::BxPageSetup &setup = modelDocument->section(storyEdit.section)->pageSetup;
    const Doc::BxPageMargins &m = setup.margins;
    const bool hwp = isHwpFamily(*modelDocument);
    const double width = setup.effectivePageWidth();
    const double height = setup.effectivePageHeight();
    if (storyEdit.story == 1) {
        const double top = qMax(0.0, hwp ? m.top : m.header);
        l->setPageGeometry(width, height, m.left, m.right, top, qMax(0.0, m.bottom));
        return;
    }
    const double edge = qMax(0.0, hwp ? m.bottom : m.footer);
    const QTextBlock first = document->firstBlock();
    const QTextBlock last = document->lastBlock();
    const double extent = l->blockBoundingRect(last).bottom() - l->blockBoundingRect(first).top();
    // Its last line ends at the edge; the room below is left open, so that
    // no line of it runs onto a page of its own by a rounding.
    const double top = qMax(0.0, height - edge - qMax(0.0, extent));
    if (std::abs(top - l->topMargin()) > 0.5)
        l->setPageGeometry(width, height, m.left, m.right, top, 0);
}

// Which band of a page the point lies in, by the body's margins: 1 the
// header's, 2 the footer's, 0 the body's; -1 off the pages.
int BxExtendedCanvasPrivate::pageBandAt(QPointF itemPoint, int *page) const
{
    Doc::BxExtendedDocument *body = storyEdit.body ? storyEdit.body : document;
    auto *l = body ? qobject_cast<BxTextLayouter *>(body->documentLayout()) : nullptr;
    if (!l || l->pageHeight() <= 0)
        return -1;
    const double h = l->pageHeight();
    const double y = itemToDocumentPoint(itemPoint).y();
    if (y < 0)
        return -1;
    const int index = int(std::floor(y / h));
    if (page)
        *page = index;
    const double within = y - index * h;
    if (within < l->topMargin())
        return 1;
    if (within > h - l->bottomMargin())
        return 2;
    return 0;
}

// Double-clicks on the page bands, or on what a header or footer draws
// wherever it stands on the page: into that header or footer, and from a
// story back to the body. The body's words stand in front: a double-click
// on them stays in the body.
bool BxExtendedCanvasPrivate::doubleClickOnBand(QPointF itemPoint)
{
    int page = 0;
    int band = pageBandAt(itemPoint, &page);
    if (band < 0)
        return false;
    const QPointF point = itemToDocumentPoint(itemPoint);
    // What the story being written draws takes its double-clicks as the
    // body's words do.
    if (storyEdit.story && document && Doc::drawnAt(*document, point, false))
        return false;
    Doc::BxExtendedDocument *body = storyEdit.body ? storyEdit.body : document;
    if (!body || !Doc::drawnAt(*body, point, true)) {
        if (const int drawn = storyDrawnAt(point, page))
            band = drawn;
    }
    if (storyEdit.story) {
        if (band == storyEdit.story)
            return false;
        // Back in the body where the double-click landed on the body drawn
        // under the story, which stands where the story's page does.
        auto *under = storyEdit.body ? qobject_cast<BxTextLayouter *>(storyEdit.body->documentLayout()) : nullptr;
        const int position = band == 0 && under ? under->hitTest(itemToDocumentPoint(itemPoint), Qt::FuzzyHit) : -1;
        endStoryEdit();
        if (band == 0) {
            if (position >= 0 && !cursor.isNull()) {
                cursor.setPosition(position);
                stepOutOfPageField(0, QTextCursor::MoveAnchor);
                ensureCaretVisible();
                q->update();
            }
            return true;
        }
    } else if (band != 0 && caretBeforeClick.document() == document && !caretBeforeClick.isNull()) {
        // The presses of the double-click moved the caret into the body
        // beside the band; the body keeps the caret it had.
        cursor = caretBeforeClick;
    }
    if (band == 0 || !modelDocument || modelDocument->sectionCount() == 0)
        return false;
    // The header or footer that page shows, of the section it belongs to.
    return q->canvasEditHeaderFooter(band == 1, -1, page, false);
}

// What the body draws faintly under a story being written: its first page,
// and a dashed line where the body's room begins (or ends).
void BxExtendedCanvasPrivate::paintBodyUnderStory(QPainter *painter, const QRectF &page)
{
    auto *l = storyEdit.body ? qobject_cast<BxTextLayouter *>(storyEdit.body->documentLayout()) : nullptr;
    if (!l)
        return;
    const double edge = storyEdit.story == 1 ? page.top() + l->topMargin() - 2
                                             : page.bottom() - l->bottomMargin() + 2;
    painter->save();
    painter->setPen(QPen(QColor(59, 130, 246), 0.75, Qt::DashLine));
    painter->drawLine(QPointF(page.left(), edge), QPointF(page.right(), edge));
    painter->restore();
    painter->save();
    painter->setOpacity(0.35);
    painter->setClipRect(page, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = page;
    l->draw(painter, context);
    painter->restore();
}

} // namespace brixo::Pennix
