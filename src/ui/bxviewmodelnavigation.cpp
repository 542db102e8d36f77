// Navigation, outline and statistics: goToPage, goToHeading, goToBlock, headingCount, documentStatistics, documentOutline.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxheadinglevel_p.h"

#include "doc/bxcursor.h"
#include "doc/bxfileformat.h"
#include "doc/bxpagesetup.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

#include <QRegularExpression>

#include <functional>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// Calls visit(section, block, paragraph) for every body paragraph.
void forEachBodyParagraph(const BxDocument &document,
                          const std::function<void(int, int, const BxParagraph &)> &visit)
{
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection *section = document.section(s);
        for (int b = 0; b < section->blockCount(); ++b) {
            // The index b counts blocks of every type, not just paragraphs, so a visitor can hand
            // s and b straight to goToBlock. Paragraphs nested inside another block, such as a
            // table, are not visited.
            const BxBlock *block = section->blocks.at(b).get();
            if (block->type() == BxBlockType::Paragraph)
                visit(s, b, *static_cast<const BxParagraph *>(block));
        }
    }
}

// Falls back to 842.0 without a document or sections. Callers apply this one height to the whole
// document, so scroll offsets are approximate when later sections use another page size.
double firstSectionPageHeight(const BxDocument *document)
{
    if (!document || document->sectionCount() == 0)
        return 842.0;
    return document->section(0)->pageSetup.effectivePageHeight();
}

} // namespace

void BxEditorViewModel::goToPage(int pageNumber)
{
    // Pages count from 1, and a request outside 1..pageCount is dropped without a signal.
    if (pageNumber < 1 || pageNumber > d->pageCount)
        return;
    // If the canvas reports false, control falls through to the computed scroll below.
    if (d->hasCanvas() && d->callCanvas<bool>("canvasGoToPage", false, pageNumber))
        return;
    const double h = firstSectionPageHeight(d->document.get());
    // Scrolls past the pages before the target: page 3 with a height of 842 at zoom 1.5 gives 2 *
    // 862 * 1.5 = 2586.
    Q_EMIT scrollRequested((pageNumber - 1) * (h + 20.0) * d->zoom);
}

// The index counts from 1 over headings of every level in document order, matching headingCount.
// It is not a row of documentOutline, which leaves out deeper levels and empty titles; for those
// rows use goToBlock with the stored indexes.
void BxEditorViewModel::goToHeading(int headingIndex)
{
    if (!d->document || headingIndex <= 0)
        return;
    // Emitted before the headings are read, so that directly connected slots have finished any
    // change to the model by then.
    Q_EMIT aboutToSave();
    BxHeadingLevels headings(*d->document);
    int number = 0;
    int targetSection = -1;
    int targetBlock = -1;
    forEachBodyParagraph(*d->document, [&](int s, int b, const BxParagraph &paragraph) {
        // The visitor cannot stop the walk, so the first test makes it ignore everything after the
        // match. The order of the tests also matters: number may grow only for a paragraph that is
        // a heading.
        if (targetSection < 0 && headings.levelOf(paragraph) > 0 && ++number == headingIndex) {
            targetSection = s;
            targetBlock = b;
        }
    });
    if (targetSection >= 0)
        goToBlock(targetSection, targetBlock);
}

bool BxEditorViewModel::goToBlock(int sectionIndex, int blockIndex)
{
    if (!d->document || sectionIndex < 0 || blockIndex < 0
        || sectionIndex >= d->document->sectionCount()
        || blockIndex >= d->document->section(sectionIndex)->blockCount())
        return false;
    const BxPosition target{sectionIndex, blockIndex, 0, 0};
    if (d->hasCanvas()) {
        bool moved = d->callCanvas<bool>("canvasGoToModelBlock", false, sectionIndex, blockIndex);
        // When the canvas refuses the first request, aboutToSave gives connected slots a chance to
        // act, and the move is then tried exactly once more.
        if (!moved) {
            Q_EMIT aboutToSave();
            moved = d->callCanvas<bool>("canvasGoToModelBlock", false, sectionIndex, blockIndex);
        }
        // The model cursor moves even when the canvas refused; the return value reports only what
        // the canvas did.
        if (d->cursor)
            d->cursor->setPosition(target);
        return moved;
    }
    if (d->cursor) {
        d->cursor->setPosition(target);
        Q_EMIT contentChanged();
    }
    int total = 0;
    int position = 0;
    // The loop runs on past the target section because total must cover the whole document.
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        if (s == sectionIndex)
            position = total + blockIndex;
        total += d->document->section(s)->blockCount();
    }
    const double h = firstSectionPageHeight(d->document.get());
    // Estimates the place from the block's share of all blocks, as if blocks were equally tall:
    // block 30 of 120 in 8 pages lies 2 pages down. A pageCount below 1 is treated as one page.
    const double offset = total == 0 ? 0.0
                                     : qMax(d->pageCount, 1) * double(position) / total
            * (h * d->zoom + 20.0);
    Q_EMIT scrollRequested(offset);
    return true;
}

int BxEditorViewModel::headingCount()
{
    Q_EMIT aboutToSave();
    if (!d->document)
        return 0;
    BxHeadingLevels headings(*d->document);
    int count = 0;
    forEachBodyParagraph(*d->document, [&](int, int, const BxParagraph &paragraph) {
        count += headings.levelOf(paragraph) > 0 ? 1 : 0;
    });
    return count;
}

QVariantMap BxEditorViewModel::documentStatistics()
{
    Q_EMIT aboutToSave();
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    static const QRegularExpression nonSpace(QStringLiteral("\\S"));
    int words = 0;
    int characters = 0;
    int charactersNoSpaces = 0;
    int paragraphs = 0;
    int lines = 0;
    if (d->document) {
        forEachBodyParagraph(*d->document, [&](int, int, const BxParagraph &paragraph) {
            const QString text = paragraph.plainText();
            // Skipping empty parts keeps leading, trailing and repeated white space from adding
            // words: "  one  two " counts 2, and an empty paragraph counts 0.
            words += int(text.split(whiteSpace, Qt::SkipEmptyParts).size());
            // Counts UTF-16 units, and the breaks between paragraphs are not included.
            characters += int(text.size());
            // The pattern matches whole code points, so a character stored as a surrogate pair
            // adds 1 here but 2 to characters.
            for (auto it = nonSpace.globalMatch(text); it.hasNext(); it.next())
                ++charactersNoSpaces;
            ++paragraphs;
            // Counts explicit line breaks, not wrapped lines: "ab\ncd" adds 2 and an empty
            // paragraph adds 1.
            lines += int(text.count(QLatin1Char('\n'))) + 1;
        });
    }
    QVariantMap statistics{{QStringLiteral("words"), words},
                           {QStringLiteral("characters"), characters},
                           {QStringLiteral("charactersNoSpaces"), charactersNoSpaces},
                           {QStringLiteral("paragraphs"), paragraphs},
                           {QStringLiteral("lines"), lines},
                           {QStringLiteral("pages"), d->pageCount},
                           {QStringLiteral("fileName"), fileName()}};
    // Without a document these two keys are absent, while the counts above are still present as
    // zeros.
    if (d->document) {
        statistics.insert(QStringLiteral("filePath"), d->document->filePath());
        statistics.insert(QStringLiteral("format"), fileFormatName(d->document->sourceFormat()));
    }
    return statistics;
}

QVariantList BxEditorViewModel::documentOutline()
{
    Q_EMIT aboutToSave();
    if (!d->document)
        return {};
    BxHeadingLevels headings(*d->document);
    QVariantList outline;
    forEachBodyParagraph(*d->document, [&](int s, int b, const BxParagraph &paragraph) {
        // The outline, like the table of contents, lists the first three levels.
        const int level = headings.levelOf(paragraph);
        if (level == 0 || level > 3)
            return;
        const QString title = paragraph.plainText();
        if (level == 0 || title.isEmpty())
            return;
        // The two indexes are the ones goToBlock expects, so an entry can be followed without
        // searching again.
        outline.append(QVariantMap{{QStringLiteral("title"), title},
                                   {QStringLiteral("level"), level},
                                   {QStringLiteral("sectionIndex"), s},
                                   {QStringLiteral("blockIndex"), b}});
    });
    return outline;
}

} // namespace brixo::Ui
