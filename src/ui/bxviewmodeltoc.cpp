// Tables of contents and lists of captions: generated from the document's
// own paragraphs and placed into it as ordinary paragraphs.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxheadinglevel_p.h"

#include "doc/bxcharfaces.h"
#include "doc/bxcursor.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

#include <QSet>

#include <algorithm>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

using BlockList = std::vector<std::unique_ptr<BxBlock>>;

const QString tocPrefix = QStringLiteral("_toc_");

bool linksToTocAnchor(const BxRun &run)
{
    return run.extras->linkBookmarkName.startsWith(tocPrefix)
        || run.extras->linkUrl.startsWith(QLatin1Char('#') + tocPrefix);
}

// An entry's text runs all link to a contents anchor. The entry of a heading
// that holds only blanks has nothing but blanks: it is known by its link, so
// that a rebuild replaces it with the others.
bool isTocEntryParagraph(const BxBlock *block)
{
    if (!block || block->type() != BxBlockType::Paragraph)
        return false;
    bool anyText = false;
    bool linkedBlanks = false;
    for (const BxRun &run : static_cast<const BxParagraph *>(block)->runs) {
        if (run.text.isEmpty())
            continue;
        if (run.text.trimmed().isEmpty()) {
            linkedBlanks = linkedBlanks || linksToTocAnchor(run);
            continue;
        }
        anyText = true;
        if (!linksToTocAnchor(run))
            return false;
    }
    return anyText || linkedBlanks;
}

// The contents title has a style of its own: as "Heading 1" it would stand
// in the outline and be counted and listed as a heading of the document.
QString tocTitleStyle()
{
    return QStringLiteral("TOC Heading");
}

bool isTocTitleParagraph(const BxBlock *block)
{
    if (!block || block->type() != BxBlockType::Paragraph)
        return false;
    const auto *paragraph = static_cast<const BxParagraph *>(block);
    // Contents inserted by other programs may title them as a first heading.
    return (paragraph->styleName == tocTitleStyle() || paragraph->styleName == QLatin1String("Heading 1"))
        && paragraph->plainText().trimmed() == QStringLiteral("목차");
}

// Where an existing table of contents lies: its section and its first and
// last block, title included.
struct TocRange
{
    int section = -1;
    int first = -1;
    int last = -1;
    bool contains(int s, int b) const { return s == section && b >= first && b <= last; }
};

TocRange findTableOfContents(const BxDocument &document)
{
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection *section = document.section(s);
        for (int b = 0; b < section->blockCount(); ++b) {
            if (!isTocEntryParagraph(section->blockAt(b)))
                continue;
            TocRange range{s, b, b};
            while (isTocEntryParagraph(section->blockAt(range.last + 1)))
                ++range.last;
            if (b > 0 && isTocTitleParagraph(section->blockAt(b - 1)))
                range.first = b - 1;
            return range;
        }
    }
    return {};
}

// A paragraph of one run in the faces its style resolves to in `document`:
// the words name their faces, so that every format reads them back in the
// faces they were drawn in, whatever face a format falls back on.
std::unique_ptr<BxParagraph> oneRunParagraph(const BxDocument &document, const QString &styleName,
                                             const QString &text, double fontSize, bool bold)
{
    auto paragraph = std::make_unique<BxParagraph>();
    paragraph->styleName = styleName;
    BxRun run;
    const BxCharFormat styled = document.resolvedStyle(styleName).charFormat;
    const bool named = !styled.fontFamily.isEmpty() || !styled.latinFontFamily.isEmpty();
    takeFaces(*run.charFormat, named ? styled : document.defaultStyle().charFormat);
    run.text = text;
    run.charFormat->fontSize = fontSize;
    run.charFormat->bold = bold;
    paragraph->runs.append(run);
    return paragraph;
}

QByteArray blocksJson(BlockList &blocks)
{
    BxDocument carrier;
    BxSection *section = carrier.addSection();
    for (auto &block : blocks)
        section->addBlock(std::move(block));
    blocks.clear();
    return carrier.toJsonBytes(QJsonDocument::Indented);
}

// Hands the blocks to the canvas, which inserts them after its caret's block
// (`method` "canvasInsertBlocksAfterCaret") or where its caret is
// ("canvasInsertBlocksAtCaret").
bool insertBlocksThroughCanvas(QObject *canvas, BlockList blocks, const QVariantList &bookmarks,
                               const char *method = "canvasInsertBlocksAfterCaret")
{
    bool inserted = false;
    QMetaObject::invokeMethod(canvas, method, Qt::DirectConnection,
                              Q_RETURN_ARG(bool, inserted), Q_ARG(QByteArray, blocksJson(blocks)),
                              Q_ARG(QVariantList, bookmarks));
    return inserted;
}

// The width the text of a section's pages runs in.
double textWidthOf(const BxSection *section)
{
    const BxPageSetup setup = section ? section->pageSetup : BxPageSetup();
    return std::max(72.0, setup.effectivePageWidth() - setup.margins.left - setup.margins.right);
}

void insertBlocksAt(BxSection &section, int index, BlockList blocks)
{
    for (auto &block : blocks)
        section.insertBlock(index++, std::move(block));
}

} // namespace

bool BxEditorViewModel::insertTableOfContents(bool level1, bool level2, bool level3)
{
    if (d->readOnly || !d->document)
        return false;
    Q_EMIT aboutToSave();
    BxDocument &document = *d->document;
    const TocRange existing = findTableOfContents(document);

    QSet<QString> names;
    for (int s = 0; s < document.sectionCount(); ++s) {
        for (const auto &block : document.section(s)->blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            for (const BxRun &run : static_cast<const BxParagraph *>(block.get())->runs) {
                if (!run.extras->bookmarkName.isEmpty())
                    names.insert(run.extras->bookmarkName);
            }
        }
    }

    struct Entry
    {
        QString text;
        int level;
        QString anchor;
    };
    QList<Entry> entries;
    QVariantList newBookmarks;
    const bool wanted[] = {level1, level2, level3};
    BxHeadingLevels headings(document);
    int counter = 0;
    for (int s = 0; s < document.sectionCount(); ++s) {
        BxSection *section = document.section(s);
        for (int b = 0; b < section->blockCount(); ++b) {
            BxBlock *block = section->blockAt(b);
            if (block->type() != BxBlockType::Paragraph || existing.contains(s, b))
                continue;
            auto *paragraph = static_cast<BxParagraph *>(block);
            const int level = headings.levelOf(*paragraph);
            if (level == 0 || level > 3 || !wanted[level - 1])
                continue;
            const QString text = paragraph->plainText();
            if (text.isEmpty())
                continue;
            QString anchor = paragraph->runs.isEmpty() ? QString() : paragraph->runs.first().extras->bookmarkName;
            if (anchor.isEmpty()) {
                do {
                    anchor = tocPrefix + QString::number(++counter);
                } while (names.contains(anchor));
                // A heading with text has at least one run.
                paragraph->runs.first().extras.ref().bookmarkName = anchor;
                newBookmarks.append(QVariantMap{{QStringLiteral("section"), s},
                                                {QStringLiteral("block"), b},
                                                {QStringLiteral("name"), anchor}});
            }
            names.insert(anchor);
            d->bookmarkPositions.insert(anchor, BxPosition{s, b, 0, 0});
            entries.append({text, level, anchor});
        }
    }
    if (entries.isEmpty())
        return false;

    // On the page each entry ends in its heading's page number, at the right
    // edge of the text after a dotted leader; the canvas that lays the pages
    // out writes the numbers in once the entries stand in the text.
    const bool paged = d->hasCanvas();
    const BxSection *here = document.section(existing.section >= 0 ? existing.section : d->cursor->position().section);
    BxTabStop pageStop;
    pageStop.position = textWidthOf(here ? here : document.section(0));
    pageStop.alignment = 2;
    pageStop.leader = QLatin1Char('.');
    BlockList blocks;
    blocks.push_back(oneRunParagraph(document, tocTitleStyle(), QStringLiteral("목차"), 16.0, true));
    for (const Entry &entry : entries) {
        auto paragraph = oneRunParagraph(document, QString(), QString(4 * (entry.level - 1), QLatin1Char(' ')) + entry.text
                                                        + (paged ? QStringLiteral("\t") : QString()),
                                         10.0, false);
        if (paged)
            paragraph->paraFormat->tabStops = {pageStop};
        BxRun &run = paragraph->runs.first();
        auto &extras = run.extras.ref();
        extras.linkUrl = QLatin1Char('#') + entry.anchor;
        extras.linkBookmarkName = entry.anchor;
        extras.linkTargetType = 4;
        blocks.push_back(std::move(paragraph));
    }

    if (d->hasCanvas()) {
        bool done = false;
        if (existing.section < 0) {
            done = insertBlocksThroughCanvas(d->canvas.data(), std::move(blocks), newBookmarks,
                                             "canvasInsertBlocksAtCaret");
        } else {
            QMetaObject::invokeMethod(d->canvas.data(), "canvasReplaceBlocksInRange",
                                      Qt::DirectConnection, Q_RETURN_ARG(bool, done),
                                      Q_ARG(int, existing.section), Q_ARG(int, existing.first),
                                      Q_ARG(int, existing.last), Q_ARG(QByteArray, blocksJson(blocks)),
                                      Q_ARG(QVariantList, newBookmarks));
        }
        if (done) {
            d->callCanvas("canvasFillContentsPages", false);
            d->canvasEditSequence();
            d->recountWords();
        }
        return done;
    }

    const BxPosition at = d->cursor->position();
    BxSection *target = document.section(existing.section >= 0 ? existing.section : at.section);
    if (!target)
        return false;
    int index = at.block + 1;
    if (existing.section >= 0) {
        for (int b = existing.last; b >= existing.first; --b)
            target->takeBlock(b);
        index = existing.first;
    }
    insertBlocksAt(*target, index, std::move(blocks));
    d->endStructural();
    d->recountWords();
    return true;
}

bool BxEditorViewModel::insertListOfCaptions(const QString &label)
{
    if (d->readOnly || !d->document || label.isEmpty())
        return false;
    Q_EMIT aboutToSave();
    const QString prefix = label + QLatin1Char(' ');
    QStringList texts;
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        for (const auto &block : d->document->section(s)->blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            const QString text = static_cast<const BxParagraph *>(block.get())->plainText();
            if (text.startsWith(prefix))
                texts.append(text);
        }
    }
    if (texts.isEmpty())
        return false;

    BlockList blocks;
    blocks.push_back(oneRunParagraph(*d->document, QStringLiteral("Heading 2"), label + QStringLiteral(" 목차"), 14.0, true));
    for (const QString &text : texts)
        blocks.push_back(oneRunParagraph(*d->document, QString(), QStringLiteral("    ") + text, 10.0, false));

    if (d->hasCanvas()) {
        const bool done = insertBlocksThroughCanvas(d->canvas.data(), std::move(blocks), {});
        if (done) {
            d->canvasEditSequence();
            d->recountWords();
        }
        return done;
    }
    const BxPosition at = d->cursor->position();
    BxSection *section = d->document->section(at.section);
    if (!section)
        return false;
    insertBlocksAt(*section, at.block + 1, std::move(blocks));
    d->endStructural();
    d->recountWords();
    return true;
}

} // namespace brixo::Ui
