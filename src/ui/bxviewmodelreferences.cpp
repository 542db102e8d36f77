// Captions, bookmarks and cross references.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxparagraphedit.h"
#include "ui/bxtextspan_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcursor.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

namespace brixo::Ui {

using namespace brixo::Doc;

// ---- captions -------------------------------------------------------------------

QStringList BxEditorViewModel::captionLabels()
{
    // The chosen label becomes part of the caption's text, and insertCaption numbers by that text.
    // "그림" and "Figure" therefore run as separate series, even though both mean a picture.
    return {QStringLiteral("그림"), QStringLiteral("표"),     QStringLiteral("수식"),
            QStringLiteral("Figure"), QStringLiteral("Table"), QStringLiteral("Equation")};
}

// The canvas numbers and places the caption itself; it refuses in form
// mode or without a text document, and then nothing is marked.
void BxEditorViewModel::insertCaption(const QString &label, const QString &text)
{
    if (d->readOnly || label.isEmpty())
        return;
    if (d->hasCanvas()) {
        // With a canvas the method ends here even if the canvas refuses; the model path below is
        // no second attempt.
        if (CanvasCall::invokeEdit(d->canvas.data(), "canvasInsertCaption", label, text))
            d->canvasEditSequence();
        return;
    }
    if (!d->document)
        return;
    // The trailing space keeps one label from counting another that begins with it: "Table " does
    // not match a caption starting with "Tables".
    const QString head = label + QLatin1Char(' ');
    int count = 0;
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        for (const auto &block : d->document->section(s)->blocks) {
            if (block->type() != BxBlockType::Paragraph || block->styleName != QLatin1String("Caption"))
                continue;
            const auto *paragraph = static_cast<const BxParagraph *>(block.get());
            // Only the first run is looked at, so a caption whose label is spread over several
            // runs is not counted.
            if (!paragraph->runs.isEmpty() && paragraph->runs.first().text.startsWith(head))
                ++count;
        }
    }
    const BxPosition at = d->cursor->position();
    BxSection *section = d->document->section(at.section);
    if (!section)
        return;
    auto caption = std::make_unique<BxParagraph>();
    caption->styleName = QStringLiteral("Caption");
    caption->paraFormat->alignment = 1;
    BxRun run;
    // With two "Figure" captions present this gives "Figure 3", or "Figure 3. Sales" when a text
    // is passed. The number is the count in the whole document plus one, wherever the caret
    // stands, and existing captions keep theirs.
    run.text = text.isEmpty() ? QStringLiteral("%1 %2").arg(label).arg(count + 1)
                              : QStringLiteral("%1 %2. %3").arg(label).arg(count + 1).arg(text);
    run.charFormat->fontSize = 9.0;
    run.charFormat->color = QColor(82, 82, 91);
    caption->runs.append(run);
    // Placed below the caret's block, so the caption follows the picture or table the caret is at.
    section->insertBlock(at.block + 1, std::move(caption));
    d->markModified();
    Q_EMIT documentChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
    d->recountWords();
}

// ---- bookmarks ------------------------------------------------------------------

// A bookmark belongs to the document: it marks it modified, and on the model
// path it is written into the run at the caret, so that it is saved.
bool BxEditorViewModel::insertBookmark(const QString &name)
{
    if (name.isEmpty() || !d->cursor || d->formatLocked())
        return false;
    const BxPosition at = d->cursor->position();
    // Recorded before the paths part, because bookmarkNames and goToBookmark read this map with or
    // without a canvas. Inserting a known name replaces its position.
    d->bookmarkPositions.insert(name, at);
    if (d->hasCanvas()) {
        d->runCanvas("canvasSetBookmark", name);
        d->canvasEditSequence();
        return true;
    }
    BxParagraph *paragraph = caretParagraph(d.get());
    if (!paragraph)
        return true;
    // The bookmark names the character after the caret, as the canvas does:
    // the run holding it is cut so that the name starts at the caret.
    // A name marks one place: an earlier mark of it goes.
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        forEachParagraph(d->document->section(s)->blocks, [&name](BxParagraph &p) {
            for (BxRun &run : p.runs) {
                if (run.extras->bookmarkName == name)
                    run.extras.ref().bookmarkName.clear();
            }
        });
    }
    const int length = int(paragraph->plainText().size());
    int offset = 0;
    // The caret is stored as a run and an offset in that run. Adding the lengths of the runs
    // before it gives an offset in the paragraph: with runs of 4 and 6 characters, run 1 and
    // offset 2 become 6. The second condition guards against a run index past the end.
    for (int r = 0; r < at.run && r < paragraph->runs.size(); ++r)
        offset += int(paragraph->runs.at(r).text.size());
    offset = qBound(0, offset + at.offset, length);
    // An empty paragraph has no character to carry the name, so its first run takes it, and one is
    // added if there is none.
    if (length == 0) {
        if (paragraph->runs.isEmpty())
            paragraph->runs.append(BxRun());
        paragraph->runs.first().extras.ref().bookmarkName = name;
    } else {
        // At the paragraph's end there is no character after the caret, so the last one is named
        // instead: with length 10 and the caret at 10 the cut is made at 9. This also keeps the
        // tail from being empty, which tail.first() relies on. Appending the tail again restores
        // the text unchanged.
        QList<BxRun> tail = takeRunsFrom(*paragraph, offset < length ? offset : length - 1);
        tail.first().extras.ref().bookmarkName = name;
        paragraph->runs.append(tail);
    }
    d->markModified();
    Q_EMIT documentChanged();
    Q_EMIT modifiedChanged();
    return true;
}

void BxEditorViewModel::goToBookmark(const QString &name)
{
    // A name has to be in the map even when the canvas does the jump; unknown names are ignored on
    // both paths.
    const auto it = d->bookmarkPositions.constFind(name);
    if (it == d->bookmarkPositions.constEnd())
        return;
    if (d->hasCanvas()) {
        d->callCanvas<bool>("canvasGoToBookmark", false, name);
        return;
    }
    if (!d->cursor)
        return;
    d->cursor->setPosition(*it);
    Q_EMIT contentChanged();
}

QStringList BxEditorViewModel::bookmarkNames() { return d->bookmarkPositions.keys(); }

void BxEditorViewModel::registerBookmarkNames(const QStringList &names)
{
    // The list passed in is the complete set: names not in it are dropped from the map. Empty and
    // repeated names are skipped.
    QMap<QString, BxPosition> positions;
    for (const QString &name : names) {
        if (name.isEmpty() || positions.contains(name))
            continue;
        // A known name keeps its position. A new one points at the start of the document until
        // insertBookmark records a real place.
        positions.insert(name, d->bookmarkPositions.value(name, BxPosition{0, 0, 0, 0}));
    }
    d->bookmarkPositions = positions;
}

void BxEditorViewModel::syncModelCursorToBlock(int sectionIndex, int blockIndex, int charOffset)
{
    if (!d->cursor || !d->document)
        return;
    const BxSection *section = d->document->section(sectionIndex);
    if (!section || section->blockCount() == 0)
        return;
    // The block index is clamped to the section, so -1 selects the first block and too large an
    // index the last. charOffset counts from the start of the paragraph and is stored against run
    // 0 without an upper limit; insertBookmark copes with that, since it adds nothing for run 0
    // and bounds the sum by the paragraph's length.
    d->cursor->setPosition(BxPosition{sectionIndex, qBound(0, blockIndex, section->blockCount() - 1),
                                      0, charOffset < 1 ? 0 : charOffset});
}

// ---- cross references -------------------------------------------------------------

void BxEditorViewModel::insertCrossReference(const QString &bookmarkName)
{
    if (d->readOnly || bookmarkName.isEmpty())
        return;
    if (d->hasCanvas()) {
        if (d->callCanvas<bool>("canvasInsertCrossRef", false, bookmarkName) && d->document)
            d->canvasEditSequence();
        return;
    }
    if (!d->document || !d->bookmarkPositions.contains(bookmarkName))
        return;
    // Without a canvas the reference is plain text: the whole paragraph holding the bookmark is
    // copied to the caret, and later changes there do not reach the copy. A position whose block
    // is gone or is no paragraph inserts nothing.
    const BxPosition at = d->bookmarkPositions.value(bookmarkName);
    const BxSection *section = d->document->section(at.section);
    const BxBlock *block = section ? section->blockAt(at.block) : nullptr;
    if (!block || block->type() != BxBlockType::Paragraph)
        return;
    const QString text = static_cast<const BxParagraph *>(block)->plainText();
    if (!text.isEmpty())
        insertText(text);
}

// References can only be refreshed by the canvas, so the result is 0 without one. The document is
// marked only when at least one reference was replaced.
int BxEditorViewModel::updateCrossReferences()
{
    if (d->readOnly || !d->hasCanvas())
        return 0;
    const int replaced = d->callCanvas<int>("canvasUpdateCrossReferences", 0);
    if (replaced > 0 && d->document)
        d->canvasEditSequence();
    return replaced;
}

} // namespace brixo::Ui
