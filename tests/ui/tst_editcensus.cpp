// Every readable document of the corpus opened in the view model with the
// real canvas, typed into with key events at its start, at its end and next
// to the first picture, table, equation and shape it holds, saved in its own
// format and opened again. Nothing the document held may be missing or
// changed: not an object, not a word of its text, not a typed word; the
// saved package keeps every part and every style of the source, every
// object keeps its position, size and properties, and the typed words
// stand in the paragraphs they were typed into. A plain text file comes
// back as its own bytes and the typed words.

#include "bxcorpuseditor.h"
#include "bxdocxdefinitionscensus.h"
#include "bxdocxpartscensus.h"
#include "bxdocxrelscensus.h"
#include "bxepubcensus.h"
#include "bxfieldcensus.h"
#include "bxdocxrunattributescensus.h"
#include "bxdocxruncensus.h"
#include "bxdocxtablecensus.h"
#include "bxdocxusereditscensus.h"
#include "bxhwpxcaptioncensus.h"
#include "bxhwpxcellscensus.h"
#include "bxhwpxcolumnscensus.h"
#include "bxhwpxdefinitioncensus.h"
#include "bxhwpxkeptcensus.h"
#include "bxhwpxparagraphcensus.h"
#include "bxhwpxpreviewcensus.h"
#include "bxhwpxrootcensus.h"
#include "bxhwpxtextcensus.h"
#include "bxhwpxusereditscensus.h"
#include "bxprologcensus.h"
#include "bxhwpxsectioncensus.h"
#include "bxmarkupcensus.h"
#include "bxobjectcensus.h"
#include "bxobjectplaces.h"
#include "bxodtcontentcensus.h"
#include "bxodtlistcensus.h"
#include "bxodtsectioncensus.h"
#include "bxodtpackagecensus.h"
#include "bxodttablecensus.h"
#include "bxpackagecensus.h"
#include "bxrtfbookmarkcensus.h"
#include "bxrtfcensus.h"
#include "bxtypedbeforecensus.h"
#include "bxtypedchangecensus.h"
#include "bxuntouchedblockscensus.h"
#include "bxviewmodeltestfiles.h"
#include "bxzipparts.h"

#include "bxcorpus.h"
#include "canvas/bxextendedcanvas.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxstyle.h"
#include "doc/bxtextconstants.h"
#include "text/bxextendeddocument.h"
#include "text/bxinlineshapes_p.h"
#include "ui/bxeditorviewmodel.h"

#include <QImage>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

using namespace brixo::Doc;
using namespace BxViewModelFiles;
using namespace BxCorpusEditor;
using brixo::Pennix::BxExtendedCanvas;
using brixo::Ui::BxEditorViewModel;

namespace {

// What a document holds, counted the same way before and after the edit.
struct Census
{
    enum Kind { Pictures, Tables, Shapes, Equations, Charts, Notes, Comments, Fields, Changes,
                Bookmarks, KindCount };
    int counts[KindCount] = {};
    QSet<QString> notes;
    QSet<QString> fields;
    QSet<QString> bookmarks;

    static const char *name(int kind)
    {
        static const char *const names[] = {"pictures", "tables", "shapes and groups",
                                            "equations", "charts", "notes", "comments",
                                            "fields", "tracked changes", "bookmarks"};
        return names[kind];
    }
};

bool isChart(const QString &type)
{
    return type.contains(QLatin1String("chart"), Qt::CaseInsensitive);
}

void countRuns(const QList<BxRun> &runs, Census &census)
{
    int lastChange = 0;
    QString lastAuthor;
    for (const BxRun &run : runs) {
        if (run.extras->linkUrl.startsWith(QLatin1String("#fn-")) || run.extras->linkUrl.startsWith(QLatin1String("#en-")))
            census.notes.insert(run.extras->linkUrl);
        if (run.extras->formFieldKind != 0 || !run.extras->fieldRaw.isEmpty() || !run.extras->crossRefTarget.isEmpty())
            census.fields.insert(QString::number(run.extras->formFieldKind) + run.extras->formFieldName
                                 + QString::fromUtf8(run.extras->fieldRaw) + run.extras->crossRefTarget);
        if (!run.extras->bookmarkName.isEmpty())
            census.bookmarks.insert(run.extras->bookmarkName);
        // Neighbouring runs of one change are one change.
        if (run.extras->changeType != 0 && (run.extras->changeType != lastChange || run.extras->changeAuthor != lastAuthor))
            ++census.counts[Census::Changes];
        lastChange = run.extras->changeType;
        lastAuthor = run.extras->changeAuthor;
        if (run.extras->extraXml.contains("chart"))
            ++census.counts[Census::Charts];
    }
}

void countShape(const BxShape &shape, Census &census);

void countBlocks(const std::vector<std::unique_ptr<BxBlock>> &blocks, Census &census, int depth)
{
    if (depth > 16)
        return;
    for (const auto &block : blocks) {
        if (!block)
            continue;
        countRuns(block->extras->anchorRunsBefore, census);
        countRuns(block->extras->anchorRunsAfter, census);
        switch (block->type()) {
        case BxBlockType::Paragraph:
            countRuns(static_cast<const BxParagraph &>(*block).runs, census);
            break;
        case BxBlockType::Image:
            ++census.counts[Census::Pictures];
            break;
        case BxBlockType::Table: {
            ++census.counts[Census::Tables];
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r)
                for (int c = 0; c < table.columnCount(); ++c)
                    if (const BxTableCell *cell = table.cellAt(r, c))
                        countBlocks(cell->blocks, census, depth + 1);
            break;
        }
        case BxBlockType::MathBlock:
            ++census.counts[Census::Equations];
            break;
        case BxBlockType::Shape:
            countShape(static_cast<const BxShape &>(*block), census);
            break;
        case BxBlockType::ShapeGroup:
            ++census.counts[Census::Shapes];
            for (const auto &member : static_cast<const BxShapeGroup &>(*block).members)
                if (member)
                    countShape(*member, census);
            break;
        case BxBlockType::Connector:
            ++census.counts[Census::Shapes];
            break;
        default:
            break;
        }
    }
}

void countShape(const BxShape &shape, Census &census)
{
    if (!shape.equationSource.isEmpty())
        ++census.counts[Census::Equations];
    else if (isChart(shape.shapeObjectType))
        ++census.counts[Census::Charts];
    else
        ++census.counts[Census::Shapes];
    for (const auto &paragraph : shape.textBlocks)
        if (paragraph)
            countRuns(paragraph->runs, census);
}

Census censusOf(const BxDocument &document)
{
    Census census;
    for (const BxSection &section : document.sections())
        countBlocks(section.blocks, census, 0);
    census.counts[Census::Notes] = int(census.notes.size());
    census.counts[Census::Fields] = int(census.fields.size());
    census.counts[Census::Bookmarks] = int(census.bookmarks.size());
    if (document.commentManager())
        census.counts[Census::Comments] = int(document.commentManager()->comments().size());
    return census;
}

// A place to type at: a top-level block of the model and the word typed.
struct Target
{
    int section = 0;
    int block = 0;
    QString word;
};

// The first picture, table, equation and shape among the top-level blocks.
QList<Target> objectTargets(const BxDocument &document)
{
    QList<Target> targets;
    QSet<QString> found;
    const auto take = [&](int s, int b, const char *word) {
        if (found.contains(QLatin1String(word)))
            return;
        found.insert(QLatin1String(word));
        targets.append({s, b, QLatin1String(word)});
    };
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection *section = document.section(s);
        for (int b = 0; b < section->blockCount(); ++b) {
            const BxBlock *block = section->blockAt(b);
            switch (block->type()) {
            case BxBlockType::Image: take(s, b, "Pennixpicture"); break;
            case BxBlockType::Table: take(s, b, "Pennixtable"); break;
            case BxBlockType::MathBlock: take(s, b, "Pennixequation"); break;
            case BxBlockType::Shape:
                take(s, b, static_cast<const BxShape *>(block)->equationSource.isEmpty()
                                ? "Pennixshape" : "Pennixequation");
                break;
            case BxBlockType::ShapeGroup:
            case BxBlockType::Connector: take(s, b, "Pennixshape"); break;
            default: break;
            }
        }
    }
    return targets;
}

// Typed from the last place to the first, so that the places before each
// one have not moved yet.
void sortLastFirst(QList<Target> &targets)
{
    std::sort(targets.begin(), targets.end(), [](const Target &a, const Target &b) {
        return a.section != b.section ? a.section > b.section : a.block > b.block;
    });
}

// The first list item among the top-level blocks, for books, whose items
// are patched where they stand.
QList<Target> listItemTargets(const BxDocument &document)
{
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection *section = document.section(s);
        for (int b = 0; b < section->blockCount(); ++b) {
            const BxBlock *block = section->blockAt(b);
            if (block->type() != BxBlockType::Paragraph)
                continue;
            const auto *paragraph = static_cast<const BxParagraph *>(block);
            if ((paragraph->paraFormat->bulletType != 0 || paragraph->paraFormat->numberingType != 0)
                && !paragraph->plainText().isEmpty())
                return {{s, b, QStringLiteral("Pennixitem")}};
        }
    }
    return {};
}

// A picture that stands on its own among the blocks, on a line of its own
// (not floating, not in a text box), or a drawing object set as a character
// that holds no text (an equation): the alignment of the paragraph it stood
// in, or -1 for any other block.
int blockPictureAlignment(const BxSection &section, int b)
{
    const BxBlock *block = section.blockAt(b);
    if (block && block->type() == BxBlockType::Shape) {
        const auto *shape = static_cast<const BxShape *>(block);
        if (shape->inGroupOf >= 1 || shape->boxId >= 1 || !shape->textBlocks.empty()
            || !shape->posRaw.split(u'|').contains(QLatin1String("treatAsChar=1")))
            return -1;
        return shape->extras->anchorParaFormat ? shape->extras->anchorParaFormat->alignment : 0;
    }
    if (!block || block->type() != BxBlockType::Image)
        return -1;
    const auto *picture = static_cast<const BxImage *>(block);
    if (picture->placement != 0 || picture->inBoxOf >= 1)
        return -1;
    if (picture->extras->anchorParaFormat)
        return picture->extras->anchorParaFormat->alignment;
    for (int k = 0; picture->extras->textAnchor != 0 && k < section.blockCount(); ++k) {
        const BxBlock *other = section.blockAt(k);
        if (other->type() == BxBlockType::Paragraph && other->extras->textAnchor == picture->extras->textAnchor)
            return static_cast<const BxParagraph *>(other)->paraFormat->alignment;
    }
    return 0;
}

// Where a word typed beside a block picture (or an equation) stands: empty
// when it stands in a paragraph of the object's own, next to the object,
// with `alignment`.
QString besidePictureProblem(const BxDocument &document, const QString &word, int alignment)
{
    for (const BxSection &section : document.sections()) {
        for (int b = 0; b < section.blockCount(); ++b) {
            const BxBlock *block = section.blockAt(b);
            if (block->type() != BxBlockType::Paragraph
                || !static_cast<const BxParagraph *>(block)->plainText().contains(word))
                continue;
            const int anchor = block->extras->textAnchor;
            bool tied = false;
            for (const int k : {b - 1, b + 1}) {
                const BxBlock *next = k >= 0 && k < section.blockCount() ? section.blockAt(k) : nullptr;
                tied = tied || (next && (next->type() == BxBlockType::Image || next->type() == BxBlockType::Shape)
                                && anchor != 0 && next->extras->textAnchor == anchor);
            }
            if (!tied)
                return QStringLiteral("stands in a paragraph of its own, not in the object's");
            const int now = static_cast<const BxParagraph *>(block)->paraFormat->alignment;
            if (now != alignment)
                return QStringLiteral("stands in a paragraph aligned %1, the object's is aligned %2")
                    .arg(now).arg(alignment);
            return QString();
        }
    }
    return QStringLiteral("stands beside no object");
}

QString ownFormat(const QString &suffix)
{
    static const QStringList writable{QStringLiteral("hwpx"), QStringLiteral("docx"),
                                      QStringLiteral("odt"), QStringLiteral("rtf"),
                                      QStringLiteral("epub")};
    return writable.contains(suffix) ? suffix : QStringLiteral("hwpx");
}

// The paragraph a typed word stands in: its text, its place among the
// paragraphs with text in reading order, and the face and size the word
// is written in.
struct Placed
{
    bool found = false;
    int ordinal = 0;
    QString text;
    QString face;
    double size = 0;
};

void placeWord(const std::vector<std::unique_ptr<BxBlock>> &blocks, const QString &word, Placed &placed,
               int &ordinal, int depth = 0);

void placeInParagraph(const BxParagraph &paragraph, const QString &word, Placed &placed, int &ordinal)
{
    const QString text = paragraph.plainText();
    if (text.trimmed().isEmpty() || placed.found)
        return;
    ++ordinal;
    if (!text.contains(word))
        return;
    placed.found = true;
    placed.ordinal = ordinal;
    placed.text = text;
    for (const BxRun &run : paragraph.runs) {
        if (run.text.contains(word)) {
            placed.face = run.charFormat->fontFamily;
            placed.size = run.charFormat->fontSize;
            break;
        }
    }
}

void placeInShape(const BxShape &shape, const QString &word, Placed &placed, int &ordinal)
{
    for (const auto &paragraph : shape.textBlocks)
        if (paragraph)
            placeInParagraph(*paragraph, word, placed, ordinal);
}

void placeInBox(const std::vector<std::unique_ptr<BxBlock>> &blocks, const BxShape &box, const QString &word,
                Placed &placed, int &ordinal, int depth);

void placeWord(const std::vector<std::unique_ptr<BxBlock>> &blocks, const QString &word, Placed &placed,
               int &ordinal, int depth)
{
    if (depth > 16)
        return;
    for (const auto &block : blocks) {
        if (!block || placed.found)
            continue;
        switch (block->type()) {
        case BxBlockType::Paragraph:
            placeInParagraph(static_cast<const BxParagraph &>(*block), word, placed, ordinal);
            break;
        case BxBlockType::Table: {
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r)
                for (int c = 0; c < table.columnCount(); ++c)
                    if (const BxTableCell *cell = table.cellAt(r, c))
                        placeWord(cell->blocks, word, placed, ordinal, depth + 1);
            break;
        }
        case BxBlockType::Shape: {
            // A shape standing in another's text box is counted with that
            // box, wherever the list holds it.
            const auto &shape = static_cast<const BxShape &>(*block);
            if (shape.inBoxOf == 0)
                placeInBox(blocks, shape, word, placed, ordinal, depth);
            break;
        }
        case BxBlockType::ShapeGroup:
            for (const auto &member : static_cast<const BxShapeGroup &>(*block).members)
                if (member)
                    placeInShape(*member, word, placed, ordinal);
            break;
        default:
            break;
        }
    }
}

// A shape's text box, then the shapes that stand in it, in list order.
void placeInBox(const std::vector<std::unique_ptr<BxBlock>> &blocks, const BxShape &box, const QString &word,
                Placed &placed, int &ordinal, int depth)
{
    placeInShape(box, word, placed, ordinal);
    if (box.boxId < 1 || depth > 16)
        return;
    for (const auto &block : blocks) {
        if (block && block->type() == BxBlockType::Shape && block.get() != &box
            && static_cast<const BxShape &>(*block).inBoxOf == box.boxId)
            placeInBox(blocks, static_cast<const BxShape &>(*block), word, placed, ordinal, depth + 1);
    }
}

Placed placeOf(const BxDocument &document, const QString &word)
{
    Placed placed;
    int ordinal = 0;
    for (const BxSection &section : document.sections())
        placeWord(section.blocks, word, placed, ordinal);
    return placed;
}

// The plain text of every paragraph as read, text boxes included, to tell
// whether a typed word went into one of them.
void collectTexts(const std::vector<std::unique_ptr<BxBlock>> &blocks, QSet<QString> &texts, int depth = 0)
{
    if (depth > 16)
        return;
    const auto shapeTexts = [&texts](const BxShape &shape) {
        for (const auto &paragraph : shape.textBlocks)
            if (paragraph)
                texts.insert(paragraph->plainText());
    };
    for (const auto &block : blocks) {
        if (!block)
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            texts.insert(static_cast<const BxParagraph &>(*block).plainText());
        } else if (block->type() == BxBlockType::Table) {
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r)
                for (int c = 0; c < table.columnCount(); ++c)
                    if (const BxTableCell *cell = table.cellAt(r, c))
                        collectTexts(cell->blocks, texts, depth + 1);
        } else if (block->type() == BxBlockType::Shape) {
            shapeTexts(static_cast<const BxShape &>(*block));
        } else if (block->type() == BxBlockType::ShapeGroup) {
            for (const auto &member : static_cast<const BxShapeGroup &>(*block).members)
                if (member)
                    shapeTexts(*member);
        }
    }
}

QSet<QString> paragraphTexts(const BxDocument &document)
{
    QSet<QString> texts{QString()};
    for (const BxSection &section : document.sections())
        collectTexts(section.blocks, texts);
    return texts;
}

using BxMarkupCensus::withoutTyped;

// The run format an empty first paragraph names: the word typed at the very
// start of the document goes into that run.
std::optional<BxCharFormat> emptyStartRunFormat(const BxDocument &document)
{
    if (document.sectionCount() == 0 || document.section(0)->blockCount() == 0)
        return std::nullopt;
    const BxBlock *first = document.section(0)->blockAt(0);
    if (first->type() != BxBlockType::Paragraph)
        return std::nullopt;
    const auto *paragraph = static_cast<const BxParagraph *>(first);
    if (!paragraph->plainText().isEmpty() || !paragraph->markFormat)
        return std::nullopt;
    return *paragraph->markFormat;
}

// The word typed into an empty first paragraph is saved in the face and size
// of the paragraph's run.
QString typedIntoEmptyRunProblem(const BxCharFormat &run, const QString &word, const QString &face, double size)
{
    if (face == run.fontFamily && size == run.fontSize)
        return QString();
    return QStringLiteral("%1 was typed into an empty paragraph whose run is %2 %3 pt, saved it is in %4 %5 pt")
        .arg(word, run.fontFamily).arg(run.fontSize).arg(face).arg(size);
}

// Whether the canvas's caret stands right before a shape set as a character.
bool standsBeforeShapeCharacter(BxExtendedCanvas *canvas)
{
    QTextDocument *doc = canvas->textDocument();
    const int at = canvas->cursorOffset();
    if (!doc || doc->characterAt(at) != QChar::ObjectReplacementCharacter)
        return false;
    QTextCursor next(doc);
    next.setPosition(at + 1);
    return isShapeCharacter(next.charFormat());
}

// Totals over the whole run, printed at its end.
struct Totals
{
    int files = 0;
    int parts = 0;
    int styles = 0;
    int borderFills = 0;
    int equations = 0;
    int drawings = 0;
    int objects = 0;
    int objectMarkups = 0;
    int objectsAmongWords = 0;
    int typedBeforeShapeCharacters = 0;
    int floatingAmongWords = 0;
    int objectPlaces = 0;
    int captions = 0;
    int typedWords = 0;
    int typedIntoEmptyRuns = 0;
    int typedOutsideChanges = 0;
    int textFiles = 0;
    int odtElements = 0;
    int epubElements = 0;
    int epubItems = 0;
    int epubArchiveEntries = 0;
    int odtListsAndFrames = 0;
    int odtSections = 0;
    int odtFontDeclarations = 0;
    int odtRootsWithoutOurs = 0;
    int odtNoteIds = 0;
    int odtTableElements = 0;
    int odtChangeElements = 0;
    int odtSoftPageBreaks = 0;
    int odtCellParagraphs = 0;
    int odtMarks = 0;
    int odtPageFields = 0;
    int docxFields = 0;
    int odtStyleNames = 0;
    int odtStyleNamesKept = 0;
    int odtContentParagraphs = 0;
    int odtTypedParagraphs = 0;
    int docxNumberingAndSettings = 0;
    int docxSections = 0;
    int docxRelationshipIds = 0;
    int docxDefinitions = 0;
    int docxDrawingLinks = 0;
    int docxRelationships = 0;
    int docxPlumbingParts = 0;
    int docxBookmarkIds = 0;
    int docxBookmarkMarks = 0;
    int docxBookmarkWords = 0;
    int docxBookmarkWordsAcross = 0;
    int docxListEntries = 0;
    int docxProofMarks = 0;
    int docxTagsAndCommentRanges = 0;
    int docxArchiveEntries = 0;
    int docxNotes = 0;
    int docxTypedNotes = 0;
    int docxRunAttributes = 0;
    int docxTableElements = 0;
    int docxStoryTableElements = 0;
    QMap<QString, int> objectKinds;
    BxHwpxKeptCensus::Figures hwpx;
    BxHwpxSectionCensus::Figures hwpxSections;
    int hwpxPreviewLines = 0;
    int hwpxColumnControls = 0;
    int hwpxTextMarks = 0;
    int hwpxOneLineSections = 0;
    int hwpxEmptyTexts = 0;
    int hwpxLaidOutSections = 0;
    int hwpxRootDeclarations = 0;
    int hwpxDefinitions = 0;
    int openedTracked = 0;
    int xmlPrologs = 0;
    int hwpxParagraphsAsRead = 0;
    int hwpxRunElementOrders = 0;
    int hwpxObjectParagraphStyles = 0;
    BxDocxRunCensus::Figures docxRuns;
    BxOdtPackageCensus::Figures odtPackage;
    BxRtfCensus::Figures rtfHeader;
    int rtfBookmarks = 0;
    // Typed into one paragraph in the middle of the body: the files, the
    // parts compared whole and the blocks of the edited part compared.
    int untouchedFiles = 0;
    int untouchedParts = 0;
    int untouchedBlocks = 0;
    int untouchedDefinitions = 0;
    // The same for Word files: the files, the blocks of their main parts
    // and the definitions of their styles, numbering, relationships and
    // content types compared with their ids.
    int untouchedDocxFiles = 0;
    int untouchedDocxBlocks = 0;
    int untouchedDocxDefinitions = 0;
    // Files saved unedited and with the edit undone, every part as read.
    int undoneFiles = 0;
    // Typed into the second of three sections, the first the corpus
    // document's own: the files and the sections compared whole.
    int untouchedSectionFiles = 0;
    int untouchedSections = 0;
    // Typed into a table's cell: the files, and the other paragraphs of the
    // table's cells compared as read.
    int untouchedCellFiles = 0;
    int untouchedCellParagraphs = 0;
    // Formatted, reshaped, put in or deleted through the view model's
    // commands: the edits saved, the blocks of the edited sections, the
    // cells of reshaped tables and the head part's definitions compared.
    int userEdits = 0;
    int userEditBlocks = 0;
    int userEditCells = 0;
    int userEditDefinitions = 0;
    // ODT documents edited through the view model's commands.
    int odtUserEdits = 0;
    QSet<QString> odtUserEditFiles;
    QMap<QString, int> odtUserEditKinds;
    int odtUserEditBlocks = 0;
    int odtUserEditCommentBlocks = 0; // of them, blocks holding a comment's annotation
    int odtUserEditDefinitions = 0;
    int odtUserEditParts = 0;
    // DOCX documents edited through the view model's commands.
    int docxUserEdits = 0;
    QSet<QString> docxUserEditFiles;
    QMap<QString, int> docxUserEditKinds;
    int docxUserEditBlocks = 0;
    int docxUserEditDefinitions = 0;
    int docxUserEditParts = 0;
    int docxUserEditBookmarks = 0;
};

Totals &totals()
{
    static Totals t;
    return t;
}

// Objects floating from a paragraph with words keep that paragraph and their
// place among its words; captions stay in their objects as they were.
void compareFloatingObjectsAndCaptions(const QHash<QString, QByteArray> &source,
                                       const QHash<QString, QByteArray> &saved, const QStringList &typed,
                                       QStringList *problems)
{
    BxMarkupCensus::compareWordsAroundObjects(source, saved, typed, &totals().floatingAmongWords, problems, true);
    BxHwpxCaptionCensus::compareCaptions(source, saved, typed, &totals().captions, problems);
}

// Words typed right before shapes set as characters are saved right before
// them, in their paragraphs.
QStringList typedBeforeShapeCharactersProblems(const QHash<QString, QByteArray> &saved, const QStringList &words)
{
    QStringList problems;
    for (const QString &word : BxTypedBeforeCensus::wordsNotBeforeObjects(saved, words))
        problems << QStringLiteral("%1 was typed right before a shape set as a character, saved it is not").arg(word);
    totals().typedBeforeShapeCharacters += int(words.size());
    return problems;
}

// A text that records its edits lists the user's changes beside its own:
// its list of changes is no block the user left as read, but each change of
// the file's stays in it as read (unless `deleted`: the words the user
// deleted take theirs). The lists are taken out of both block lists.
QStringList changeListProblems(QList<QByteArray> &read, QList<QByteArray> &kept, bool deleted)
{
    using namespace BxUntouchedBlocksCensus;
    const auto isChanges = [](const QByteArray &block) { return elementName(block) == "text:tracked-changes"; };
    const auto regionsOf = [&](const QList<QByteArray> &blocks) {
        QList<QByteArray> regions;
        for (const QByteArray &block : blocks) {
            if (isChanges(block))
                regions += childElements(block, "text:tracked-changes");
        }
        return regions;
    };
    const QList<QByteArray> saved = regionsOf(kept);
    QStringList problems;
    for (const QByteArray &region : regionsOf(read)) {
        if (!deleted && !saved.contains(region))
            problems << QStringLiteral("content.xml: a change region of the file's not as read: %1")
                            .arg(QString::fromUtf8(region.left(600)));
    }
    read.removeIf(isChanges);
    kept.removeIf(isChanges);
    return problems;
}

} // namespace

class TestEditCensus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hwpx_data() { addRows("hwpx"); }
    void hwpx() { editSaveReopen(); }
    void hwp_data() { addRows("hwp"); }
    void hwp() { editSaveReopen(); }
    void docx_data() { addRows("docx"); }
    void docx() { editSaveReopen(); }
    void odt_data() { addRows("odt"); }
    void odt() { editSaveReopen(); }
    void epubAndRtf_data()
    {
        addRows("epub");
        addRows("rtf", false);
    }
    void epubAndRtf() { editSaveReopen(); }
    void plainText_data();
    void plainText();
    void untouchedBlocks_data()
    {
        addRows("hwpx");
        addRows("odt", false);
        addRows("docx", false);
    }
    void untouchedBlocks();
    void untouchedSections_data() { addRows("hwpx"); }
    void untouchedSections();
    void untouchedCells_data() { addRows("hwpx"); }
    void untouchedCells();
    void userEdits_data();
    void userEdits();
    void odtUserEdits_data();
    void odtUserEdits();
    void docxUserEdits_data();
    void docxUserEdits();
    void cleanupTestCase();

private:
    static void addRows(const char *folder, bool columns = true);
    void editSaveReopen();

    QTemporaryDir m_dir;
};

void TestEditCensus::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestEditCensus::cleanupTestCase()
{
    const Totals &t = totals();
    if (t.untouchedFiles > 0)
        qInfo("edit census, one paragraph typed into: %d files, %d other parts compared whole, %d untouched blocks "
              "of the edited parts compared as read",
              t.untouchedFiles, t.untouchedParts, t.untouchedBlocks);
    if (t.untouchedDefinitions > 0)
        qInfo("edit census ODT, one paragraph typed into: %d definitions of content.xml and styles.xml compared "
              "by name as read", t.untouchedDefinitions);
    if (t.untouchedDocxFiles > 0)
        qInfo("edit census DOCX, one paragraph typed into: %d files, %d untouched blocks of the main part compared "
              "as read, %d definitions of styles, numbering, relationships and content types compared with their ids",
              t.untouchedDocxFiles, t.untouchedDocxBlocks, t.untouchedDocxDefinitions);
    if (t.undoneFiles > 0)
        qInfo("edit census: %d files saved unedited and with the edit undone compared part by part as read",
              t.undoneFiles);
    if (t.untouchedSectionFiles > 0)
        qInfo("edit census, the second of three sections typed into: %d files, %d untouched sections compared whole",
              t.untouchedSectionFiles, t.untouchedSections);
    if (t.untouchedCellFiles > 0)
        qInfo("edit census HWPX, one table cell typed into: %d files, the tables' own markup and %d other cell "
              "paragraphs compared as read",
              t.untouchedCellFiles, t.untouchedCellParagraphs);
    if (t.userEdits > 0)
        qInfo("edit census HWPX, formatted, reshaped, put in or deleted through the view model and undone: %d edits "
              "saved, %d untouched blocks of the edited sections, %d untouched cells of reshaped tables and %d head "
              "part definitions compared as read",
              t.userEdits, t.userEditBlocks, t.userEditCells, t.userEditDefinitions);
    if (t.odtUserEdits > 0)
        qInfo("edit census ODT, typed, formatted, reshaped, put in or deleted through the view model and undone: "
              "%d edits saved in %d files, %d untouched blocks of content.xml (%d of them holding comments), "
              "%d definitions of content.xml and styles.xml and %d other parts compared as read",
              t.odtUserEdits, int(t.odtUserEditFiles.size()), t.odtUserEditBlocks, t.odtUserEditCommentBlocks,
              t.odtUserEditDefinitions, t.odtUserEditParts);
    if (t.odtUserEdits > 0) {
        QStringList kinds;
        for (auto it = t.odtUserEditKinds.cbegin(); it != t.odtUserEditKinds.cend(); ++it)
            kinds << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        qInfo("edit census ODT user edits by kind: %s", qPrintable(kinds.join(QStringLiteral(", "))));
    }
    if (t.docxUserEdits > 0) {
        qInfo("edit census DOCX, typed, formatted, reshaped, put in or deleted through the view model and undone: "
              "%d edits saved in %d files, %d untouched blocks of the main part, headers, footers and notes, %d "
              "definitions of styles, numbering, relationships and content types, %d other parts and %d bookmarks "
              "compared as read",
              t.docxUserEdits, int(t.docxUserEditFiles.size()), t.docxUserEditBlocks, t.docxUserEditDefinitions,
              t.docxUserEditParts, t.docxUserEditBookmarks);
        QStringList kinds;
        for (auto it = t.docxUserEditKinds.cbegin(); it != t.docxUserEditKinds.cend(); ++it)
            kinds << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        qInfo("edit census DOCX user edits by kind: %s", qPrintable(kinds.join(QStringLiteral(", "))));
    }
    qInfo("edit census: %d files (%d plain text), %d parts, %d styles, %d border fill pictures, "
          "%d DOCX equations, %d DOCX drawings kept as read, %d objects and %d object markups compared, %d typed "
          "words found in their paragraphs",
          t.files, t.textFiles, t.parts, t.styles, t.borderFills, t.equations, t.drawings, t.objects,
          t.objectMarkups, t.typedWords);
    QStringList kinds;
    for (auto it = t.objectKinds.cbegin(); it != t.objectKinds.cend(); ++it)
        kinds << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    qInfo("edit census objects compared by kind: %s", qPrintable(kinds.join(QStringLiteral(", "))));
    qInfo("edit census DOCX: %d fields compared by their instructions", t.docxFields);
    qInfo("edit census: %d pictures and drawings among a paragraph's words found between the same words",
          t.objectPlaces);
    qInfo("edit census HWPX: %d words typed into an empty first paragraph saved in its run's face and size",
          t.typedIntoEmptyRuns);
    qInfo("edit census HWPX: %d objects standing among the words of their paragraphs saved between the same words",
          t.objectsAmongWords);
    qInfo("edit census HWPX: %d words typed right before a shape set as a character saved right before it",
          t.typedBeforeShapeCharacters);
    qInfo("edit census HWPX: %d floating objects kept in their paragraphs at their places among the words, "
          "%d captions kept in their objects",
          t.floatingAmongWords, t.captions);
    qInfo("edit census HWPX: %d untouched paragraph ids, %d fonts, %d package description entries and "
          "%d property definitions (with their ids) compared; %d of %d head part definitions and settings "
          "written as read (ids aside)",
          t.hwpx.paragraphs, t.hwpx.fonts, t.hwpx.metadata, t.hwpx.propertyDefinitions, t.hwpx.definitionsKept,
          t.hwpx.definitions);
    qInfo("edit census HWPX: %d untouched paragraphs compared element for element (lines' vertical places aside)",
          t.hwpxParagraphsAsRead);
    qInfo("edit census HWPX: %d paragraphs' objects, controls and kept markup compared in their order",
          t.hwpxRunElementOrders);
    qInfo("edit census HWPX: %d paragraphs holding only objects compared for their format and style",
          t.hwpxObjectParagraphStyles);
    qInfo("edit census HWPX package description: %d content.hpf items, spine entries and META-INF parts "
          "compared as read",
          t.hwpx.packageEntries);
    qInfo("edit census HWPX sections: %d archive entries in their order, %d section controls in their order, "
          "%d tracked-change definitions and marks with their ids, %d untouched paragraphs' line segments compared",
          t.hwpxSections.entries, t.hwpxSections.controls, t.hwpxSections.changeIds, t.hwpxSections.lineSegments);
    qInfo("edit census HWPX sections: %d sections whose paragraphs were counted (the source's and the typed "
          "ones only)",
          t.hwpxSections.paragraphCounts);
    qInfo("edit census HWPX: %d lines of the source's preview text (paragraphs, table rows, text boxes) found "
          "in the saved preview",
          t.hwpxPreviewLines);
    qInfo("edit census HWPX: %d column controls (widths, gaps, lines) compared as read", t.hwpxColumnControls);
    qInfo("edit census HWPX: %d tabs, object comments and equation scripts compared byte for byte, %d sections "
          "read on one line saved on one line, %d laid out on lines saved with their line ends and indents, "
          "%d empty texts in sections that keep Hancom's form",
          t.hwpxTextMarks, t.hwpxOneLineSections, t.hwpxLaidOutSections, t.hwpxEmptyTexts);
    qInfo("edit census: %d typed words saved outside every tracked change of the file's, or as tracked "
          "insertions in the %d files that ask for their edits to be tracked (opened with tracking on)",
          t.typedOutsideChanges, t.openedTracked);
    qInfo("edit census HWPX: %d namespace declarations of head part and section roots compared in their order",
          t.hwpxRootDeclarations);
    qInfo("edit census HWPX: %d head part definitions and settings compared with their ids, byte for byte",
          t.hwpxDefinitions);
    qInfo("edit census: %d XML parts compared by their XML declaration, root attribute order and end", t.xmlPrologs);
    qInfo("edit census DOCX: %d numbering definitions and instances, paragraph list references and settings "
          "parts compared",
          t.docxNumberingAndSettings);
    qInfo("edit census DOCX: %d section properties compared, header and footer references with their parts",
          t.docxSections);
    qInfo("edit census DOCX: %d relationships of the main part compared by their ids", t.docxRelationshipIds);
    qInfo("edit census DOCX: %d definitions (styles, abstract numberings and numberings, relationships, content "
          "types) compared by their ids, byte for byte",
          t.docxDefinitions);
    qInfo("edit census DOCX: %d drawings compared by the link they stand in", t.docxDrawingLinks);
    qInfo("edit census DOCX: %d relationships of kept parts compared by type and target", t.docxRelationships);
    qInfo("edit census DOCX: %d relationship parts and content-type tables compared byte for byte where they say "
          "what the file's said",
          t.docxPlumbingParts);
    qInfo("edit census DOCX: %d bookmarks of the main part compared by their ids, %d content types and "
          "relationships compared by their order",
          t.docxBookmarkIds, t.docxListEntries);
    qInfo("edit census DOCX: %d bookmark starts and ends of the main part compared by their order and place",
          t.docxBookmarkMarks);
    qInfo("edit census DOCX: %d bookmarks within a paragraph compared by the words they cover",
          t.docxBookmarkWords);
    qInfo("edit census DOCX: %d bookmarks across paragraphs compared by the words they cover",
          t.docxBookmarkWordsAcross);
    qInfo("edit census DOCX: %d proofing marks compared by their place among the words (typed words left out)",
          t.docxProofMarks);
    qInfo("edit census DOCX: %d smart tag and comment range starts and ends compared by their place among the "
          "words (typed words left out)",
          t.docxTagsAndCommentRanges);
    qInfo("edit census DOCX: %d archive entries compared by their order", t.docxArchiveEntries);
    qInfo("edit census DOCX: %d kinds of run properties, %d of paragraph mark properties, %d table styles "
          "and looks and %d cells' properties compared",
          t.docxRuns.runProperties, t.docxRuns.markProperties, t.docxRuns.tableStyles, t.docxRuns.cellProperties);
    qInfo("edit census DOCX: %d kinds of run and paragraph mark properties of headers and footers compared, "
          "%d headers and footers no word was typed into compared as read",
          t.docxRuns.storyProperties, t.docxRuns.storiesAsRead);
    qInfo("edit census DOCX: %d kinds of paragraph attributes and properties compared",
          t.docxRuns.paragraphHeads);
    qInfo("edit census DOCX: %d footnotes, endnotes and separators no word was typed into compared as read",
          t.docxNotes);
    qInfo("edit census DOCX: %d footnotes and endnotes typed into compared as read but for the typed words",
          t.docxTypedNotes);
    qInfo("edit census DOCX: %d paragraphs compared by the attributes of their runs, typed words left out",
          t.docxRunAttributes);
    qInfo("edit census DOCX: %d table elements (properties, grid, rows and cells) of the body and text boxes and "
          "%d of headers, footers and notes compared in their order",
          t.docxTableElements, t.docxStoryTableElements);
    qInfo("edit census ODT: %d font declarations, common styles, master pages, metadata entries, field "
          "declarations, settings, notes, table header rows and linked pictures compared as written",
          t.odtElements);
    qInfo("edit census ODT: %d list elements, paragraphs in lists, anchored picture frames and their list and "
          "graphic styles compared as written", t.odtListsAndFrames);
    qInfo("edit census ODT: %d note ids and note references compared as written", t.odtNoteIds);
    qInfo("edit census ODT: %d sections compared by their attributes, nesting and paragraphs", t.odtSections);
    qInfo("edit census ODT: %d font declarations of content.xml and styles.xml compared byte for byte",
          t.odtFontDeclarations);
    qInfo("edit census ODT: %d roots of content.xml and styles.xml checked to declare our namespace only where used",
          t.odtRootsWithoutOurs);
    qInfo("edit census ODT: %d table elements and %d tracked-change elements compared with their attributes",
          t.odtTableElements, t.odtChangeElements);
    qInfo("edit census ODT: %d soft page breaks in paragraphs and tables compared by their places",
          t.odtSoftPageBreaks);
    qInfo("edit census ODT: %d paragraphs in table cells compared by the style they name (or none)",
          t.odtCellParagraphs);
    qInfo("edit census EPUB: %d elements of content documents compared with their names and attributes",
          t.epubElements);
    qInfo("edit census EPUB: %d words typed into a list item found in the item's element", t.epubItems);
    qInfo("edit census EPUB: %d archive entries compared by their order", t.epubArchiveEntries);
    qInfo("edit census RTF: %d style names, %d font names, %d information entries and %d colour tables, "
          "list tables and document destinations compared as read; %d word and character counts followed the "
          "typed words",
          t.rtfHeader.styles, t.rtfHeader.fonts, t.rtfHeader.infoEntries, t.rtfHeader.destinations,
          t.rtfHeader.counts);
    qInfo("edit census RTF: %d unstated margins, document formatting words, opening \\uc words and page-number "
          "field counts compared as read",
          t.rtfHeader.pageWords);
    qInfo("edit census RTF: %d bookmarks and links to bookmarks compared by their starts, ends and targets",
          t.rtfBookmarks);
    qInfo("edit census RTF: %d pictures saved once, tables the file does without and section defaults compared",
          t.rtfHeader.kept);
    qInfo("edit census RTF: %d picture groups compared by the words they open with", t.rtfHeader.pictureWords);
    qInfo("edit census RTF: %d words and groups before the body compared by their order", t.rtfHeader.headTokens);
    qInfo("edit census RTF: %d table rows written as groups of their own compared as read", t.rtfHeader.tableRows);
    qInfo("edit census RTF: %d groups where a paragraph begins after the \\par of the one before compared as read",
          t.rtfHeader.paragraphGroups);
    qInfo("edit census RTF: %d pictures among the words of their paragraphs compared by the words around them",
          t.rtfHeader.picturesAmongWords);
    qInfo("edit census RTF: %d lines before the body compared as lines of the saved file", t.rtfHeader.headLines);
    qInfo("edit census RTF: %d paragraphs written as groups of their own compared as read, typed words aside",
          t.rtfHeader.ownParagraphs);
    qInfo("edit census RTF: %d list labels compared as read", t.rtfHeader.listLabels);
    qInfo("edit census RTF: %d paragraphs typed into compared as read, the typed words aside",
          t.rtfHeader.typedParagraphs);
    qInfo("edit census RTF: %d colours added to a file's colour table checked for a word naming them",
          t.rtfHeader.addedColours);
    qInfo("edit census ODT: %d marks and fields compared with their attributes and text", t.odtMarks);
    qInfo("edit census ODT: %d header and footer fields compared with their attributes and content",
          t.odtPageFields);
    qInfo("edit census ODT: %d of %d paragraphs and spans still name the file's automatic style; every "
          "automatic style under a name of the file's is the file's",
          t.odtStyleNamesKept, t.odtStyleNames);
    qInfo("edit census ODT: %d root attributes, %d common styles (none added), %d page layouts, automatic "
          "styles and master pages of styles.xml and %d manifest entries in their order compared as read; %d "
          "paragraphs naming the file's styles carry no attribute of ours",
          t.odtPackage.rootAttributes, t.odtPackage.commonStyles, t.odtPackage.pageStyles,
          t.odtPackage.manifestEntries, t.odtPackage.paragraphs);
    qInfo("edit census ODT: %d automatic styles of content.xml as read, %d archive entries in their order, %d "
          "elements of meta.xml as read",
          t.odtPackage.automaticStyles, t.odtPackage.archiveEntries, t.odtPackage.metadata);
    qInfo("edit census ODT: %d manifests listing what the file's listed compared byte for byte",
          t.odtPackage.manifestsAsWritten);
    qInfo("edit census ODT: %d body paragraphs typed nothing into, and content.xml around every paragraph, "
          "compared byte for byte",
          t.odtContentParagraphs);
    qInfo("edit census ODT: %d paragraphs typed into compared with the file's, the typed words aside",
          t.odtTypedParagraphs);
}

void TestEditCensus::addRows(const char *folder, bool columns)
{
    if (columns)
        QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/") + QLatin1String(folder));
    const QStringList files = dir.entryList({QStringLiteral("*.") + QLatin1String(folder)},
                                            QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING(qPrintable(QStringLiteral("no %1 corpus").arg(QLatin1String(folder))));
    for (const QString &file : files)
        QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(folder), file)))
            << dir.filePath(file);
}

void TestEditCensus::editSaveReopen()
{
    QFETCH(QString, path);
    BxEditorViewModel vm;
    EditorView view(&vm);
    QSignalSpy openFailed(&vm, &BxEditorViewModel::openFailed);
    vm.openDocument(QUrl::fromLocalFile(path));
    QCOMPARE(openFailed.count(), 0);
    QVERIFY(vm.document());
    // A file that asks for its edits to be tracked opens with tracking on,
    // and what is typed into it is tracked.
    const bool tracked = BxTypedChangeCensus::asksForTracking(BxPackageCensus::partsOf(path));
    QCOMPARE(vm.trackChangesEnabled(), tracked);
    totals().openedTracked += tracked ? 1 : 0;

    const Census before = censusOf(*vm.document());
    const QSet<QString> words = wordsOf(allText(*vm.document()));
    const QList<BxObjectCensus::Object> objectsBefore = BxObjectCensus::objectsOf(*vm.document());
    const QStringList placesBefore = BxObjectPlaces::objectPlaces(*vm.document());
    const QSet<QString> textsBefore = paragraphTexts(*vm.document());
    const QString suffix = QFileInfo(path).suffix().toLower();
    const std::optional<BxCharFormat> startRun = suffix == QLatin1String("hwpx")
                                                     ? emptyStartRunFormat(*vm.document())
                                                     : std::nullopt;
    QSet<QString> modelStylesBefore;
    for (const BxStyle &style : vm.document()->styles())
        modelStylesBefore.insert(style.name);
    // The canvas learns where each model block starts when it hands the
    // model over; nothing has been typed yet, so the model stays as read.
    Q_EMIT vm.aboutToSave();

    QStringList typed;
    // The words typed beside a picture standing on its own or an equation,
    // with the alignment of the paragraph the object stood in.
    QHash<QString, int> besidePictures;
    // The words typed right before a shape set as a character.
    QStringList beforeShapeCharacters;
    pressKey(view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(view.canvas, QStringLiteral(" Pennixend"));
    typed << QStringLiteral("Pennixend");
    QList<Target> targets = objectTargets(*vm.document());
    const QList<Target> items = suffix == QLatin1String("epub") ? listItemTargets(*vm.document()) : QList<Target>();
    targets += items;
    sortLastFirst(targets);
    for (const Target &target : std::as_const(targets)) {
        const int alignment = blockPictureAlignment(*vm.document()->section(target.section), target.block);
        if (alignment >= 0)
            besidePictures.insert(target.word, alignment);
        QVERIFY(view.canvas->canvasGoToModelBlock(target.section, target.block));
        if (standsBeforeShapeCharacter(view.canvas))
            beforeShapeCharacters << target.word;
        typeText(view.canvas, target.word + QLatin1Char(' '));
        typed << target.word;
    }
    pressKey(view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(view.canvas, QStringLiteral("Pennixstart "));
    typed << QStringLiteral("Pennixstart");
    Q_EMIT vm.aboutToSave();
    QVERIFY(vm.isModified());

    QStringList problems;
    const auto compare = [&](const BxDocument &document, const char *stage) {
        const Census after = censusOf(document);
        for (int k = 0; k < Census::KindCount; ++k) {
            if (after.counts[k] < before.counts[k])
                problems << QStringLiteral("%1: %2 of %3 %4").arg(QLatin1String(stage))
                                .arg(after.counts[k]).arg(before.counts[k])
                                .arg(QLatin1String(Census::name(k)));
        }
        const QSet<QString> back = wordsOf(allText(document));
        QStringList lost;
        for (const QString &word : words)
            if (!back.contains(word))
                lost << word;
        for (const QString &word : std::as_const(typed))
            if (!back.contains(word))
                lost << word;
        if (!lost.isEmpty())
            problems << QStringLiteral("%1 lost the words %2").arg(QLatin1String(stage),
                                                                   lost.mid(0, 12).join(u' '));
        for (auto it = besidePictures.cbegin(); it != besidePictures.cend(); ++it) {
            const QString problem = besidePictureProblem(document, it.key(), it.value());
            if (!problem.isEmpty())
                problems << QStringLiteral("%1: %2, typed beside an object, %3")
                                .arg(QLatin1String(stage), it.key(), problem);
        }
    };
    compare(*vm.document(), "written back");
    // The objects come back from the editor as they were read, before any
    // writer could make up for what the way back lost.
    {
        const QList<BxObjectCensus::Object> objectsBack = BxObjectCensus::objectsOf(*vm.document());
        for (qsizetype i = 0; i < objectsBefore.size() && i < objectsBack.size(); ++i) {
            const QString difference = BxObjectCensus::firstDifference(objectsBefore.at(i).record,
                                                                        objectsBack.at(i).record);
            if (!difference.isEmpty())
                problems.append(QStringLiteral("written back, object at %1 (%2): %3")
                                    .arg(objectsBefore.at(i).where,
                                         objectsBefore.at(i).record.value(QLatin1String("type")).toString(),
                                         difference));
        }
    }
    // Each typed word went into a paragraph the document had (or one of
    // its own beside an object that has no paragraph to type into).
    QHash<QString, Placed> written;
    for (const QString &word : std::as_const(typed)) {
        const Placed placed = placeOf(*vm.document(), word);
        written.insert(word, placed);
        // A space typed after "..." lets the autocorrection make it an
        // ellipsis, as the user sees while typing.
        if (placed.found && !textsBefore.contains(withoutTyped(placed.text, typed))
            && !textsBefore.contains(withoutTyped(placed.text, typed).replace(QChar(0x2026), QLatin1String("..."))))
            problems.append(QStringLiteral("%1 was typed into no paragraph of the document: \"%2\"")
                                   .arg(word, placed.text.left(80)));
    }

    const QString format = ownFormat(suffix);
    const QString target = m_dir.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".")
                                          + format);
    QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(target));
    QCOMPARE(saved.count(), 1);

    BxEditorViewModel reopened;
    QSignalSpy reopenFailed(&reopened, &BxEditorViewModel::openFailed);
    reopened.openDocument(QUrl::fromLocalFile(target));
    QCOMPARE(reopenFailed.count(), 0);
    QVERIFY(reopened.document());
    compare(*reopened.document(), "saved and reopened");

    // The typed words stand where they were typed, in the face and size
    // they were typed in.
    for (const QString &word : std::as_const(typed)) {
        const Placed was = written.value(word);
        const Placed now = placeOf(*reopened.document(), word);
        if (!was.found || !now.found)
            continue; // a lost word is told above
        if (now.text != was.text || now.ordinal != was.ordinal)
            problems.append(QStringLiteral("%1 was typed into paragraph %2 \"%3\", saved it is in paragraph %4 \"%5\"")
                                   .arg(word).arg(was.ordinal).arg(was.text.left(60)).arg(now.ordinal)
                                   .arg(now.text.left(60)));
        else if ((!was.face.isEmpty() && now.face != was.face) || (was.size > 0 && now.size != was.size))
            problems.append(QStringLiteral("%1 was typed in %2 %3 pt, saved it is in %4 %5 pt")
                                   .arg(word, was.face).arg(was.size).arg(now.face).arg(now.size));
    }

    // Changes not tracked, no typed word is part of a change of the file's;
    // tracked, each is an insertion.
    problems += BxTypedChangeCensus::problems(*reopened.document(), typed, &totals().typedOutsideChanges, tracked);

    if (startRun) {
        const Placed now = placeOf(*reopened.document(), QStringLiteral("Pennixstart"));
        const QString problem = typedIntoEmptyRunProblem(*startRun, QStringLiteral("Pennixstart"), now.face, now.size);
        if (!problem.isEmpty())
            problems.append(problem);
        ++totals().typedIntoEmptyRuns;
    }

    // Every object keeps its position, size and properties.
    const QList<BxObjectCensus::Object> objectsAfter = BxObjectCensus::objectsOf(*reopened.document());
    int comparedObjects = 0;
    QMap<QString, int> comparedKinds;
    for (qsizetype i = 0; i < objectsBefore.size() && i < objectsAfter.size(); ++i, ++comparedObjects) {
        ++comparedKinds[BxObjectCensus::kindOf(objectsBefore.at(i).record)];
        const QString difference = BxObjectCensus::firstDifference(objectsBefore.at(i).record,
                                                                    objectsAfter.at(i).record);
        if (!difference.isEmpty())
            problems.append(QStringLiteral("object at %1 (%2): %3")
                            .arg(objectsBefore.at(i).where,
                                 objectsBefore.at(i).record.value(QLatin1String("type")).toString(), difference));
    }
    // Every picture and drawing among a paragraph's words stands between the
    // same words, those typed left out.
    const QStringList placesAfter = BxObjectPlaces::objectPlaces(*reopened.document(), false, typed);
    totals().objectPlaces += int(placesBefore.size());
    if (placesAfter != placesBefore)
        problems.append(QStringLiteral("objects among words stood at %1, saved at %2")
                            .arg(placesBefore.join(QStringLiteral("; ")), placesAfter.join(QStringLiteral("; "))));
    if (objectsAfter.size() != objectsBefore.size()) {
        const auto kinds = [](const QList<BxObjectCensus::Object> &objects) {
            QStringList out;
            for (const BxObjectCensus::Object &object : objects)
                out << BxObjectCensus::kindOf(object.record) + QStringLiteral(" at ") + object.where;
            return out.join(QStringLiteral(", "));
        };
        problems.append(QStringLiteral("%1 objects read (%2), %3 saved (%4)")
                            .arg(objectsBefore.size()).arg(kinds(objectsBefore))
                            .arg(objectsAfter.size()).arg(kinds(objectsAfter)));
    }

    // The styles of the document by their names, and of the package by
    // their ids and names.
    QStringList lostStyles;
    QSet<QString> modelStylesAfter;
    for (const BxStyle &style : reopened.document()->styles())
        modelStylesAfter.insert(style.name);
    for (const QString &name : std::as_const(modelStylesBefore))
        if (!modelStylesAfter.contains(name))
            lostStyles << name;
    int comparedStyles = int(modelStylesBefore.size());
    int comparedParts = 0;
    int comparedFills = 0;
    int comparedEquations = 0;
    int comparedMarkups = 0;
    int comparedDrawings = 0;
    if (format == suffix) {
        const QHash<QString, QByteArray> source = BxPackageCensus::partsOf(path);
        const QHash<QString, QByteArray> savedParts = BxPackageCensus::partsOf(target);
        // In a text that records its edits the typed words are changes of
        // the user's, listed beside the file's: the file's markup is what
        // stays with those taken out.
        QHash<QString, QByteArray> savedUntracked = savedParts;
        if (format == QLatin1String("odt") && tracked)
            savedUntracked.insert(QStringLiteral("content.xml"),
                                  BxTypedChangeCensus::withoutTypedChanges(savedParts.value(QStringLiteral("content.xml")),
                                                                           source.value(QStringLiteral("content.xml"))));
        comparedParts = int(source.size());
        const QStringList lostParts = BxPackageCensus::lostParts(source, savedParts);
        if (!lostParts.isEmpty())
            problems.append(QStringLiteral("parts lost: %1").arg(lostParts.join(QStringLiteral(", "))));
        if (format == QLatin1String("docx")) {
            problems += BxPackageCensus::changedEquations(source, savedParts, &comparedEquations);
            problems += BxFieldCensus::changedFields(source, savedParts, &totals().docxFields);
            // Runs and paragraph marks the user did not type into keep their
            // properties, and tables their styles.
            problems += BxDocxRunCensus::problems(source, savedParts, QStringLiteral("Pennix"), totals().docxRuns);
            problems += BxDocxRunCensus::storyProblems(source, savedParts, QStringLiteral("Pennix"),
                                                       totals().docxRuns);
            // Groups and canvases are written from the model and compared
            // through it; pictures, shapes, text boxes and every other
            // drawing go back as they were read, text boxes with their text.
            problems += BxPackageCensus::changedDrawings(
                source, savedParts, &comparedDrawings,
                {QStringLiteral("wordprocessingGroup"), QStringLiteral("wordprocessingCanvas")});
            problems += BxDocxPartsCensus::changedNumberingAndSettings(source, savedParts,
                                                                       &totals().docxNumberingAndSettings);
            problems += BxDocxPartsCensus::changedSections(source, savedParts, &totals().docxSections);
            problems += BxDocxRelsCensus::changedRelationshipIds(source, savedParts, &totals().docxRelationshipIds);
            problems += BxDocxDefinitionsCensus::changedDefinitions(source, savedParts, &totals().docxDefinitions);
            problems += BxDocxRelsCensus::changedLinksAroundDrawings(source, savedParts, &totals().docxDrawingLinks);
            problems += BxDocxRelsCensus::lostRelationships(source, savedParts, &totals().docxRelationships);
            problems += BxDocxRelsCensus::rewrittenPlumbing(source, savedParts, &totals().docxPlumbingParts);
            problems += BxDocxRelsCensus::changedBookmarkIds(source, savedParts, &totals().docxBookmarkIds);
            problems += BxDocxRelsCensus::changedBookmarkOrder(source, savedParts, &totals().docxBookmarkMarks);
            problems += BxDocxRelsCensus::changedBookmarkWords(source, savedParts, &totals().docxBookmarkWords);
            problems += BxDocxRelsCensus::changedBookmarkWordsAcross(source, savedParts,
                                                                     &totals().docxBookmarkWordsAcross);
            problems += BxDocxRelsCensus::changedListOrder(source, savedParts, &totals().docxListEntries);
            problems += BxDocxRelsCensus::changedMarksAmongWords(source, savedParts, BxDocxRelsCensus::Marks::Proofing,
                                                                 &totals().docxProofMarks);
            problems += BxDocxRelsCensus::changedMarksAmongWords(
                source, savedParts, BxDocxRelsCensus::Marks::TagsAndCommentRanges, &totals().docxTagsAndCommentRanges);
            problems += BxPackageCensus::changedEntryOrder(path, target, &totals().docxArchiveEntries);
            problems += BxDocxPartsCensus::changedNotes(source, savedParts, QStringLiteral("Pennix"),
                                                        &totals().docxNotes, &totals().docxTypedNotes);
            problems += BxDocxRunAttributesCensus::problems(source, savedParts, QStringLiteral("Pennix"),
                                                            &totals().docxRunAttributes);
            problems += BxDocxTableCensus::changed(source, savedParts, &totals().docxTableElements,
                                                   &totals().docxStoryTableElements);
        }
        const QSet<QString> stylesBefore = BxPackageCensus::styleKeys(format, source);
        const QSet<QString> stylesAfter = BxPackageCensus::styleKeys(format, savedParts);
        comparedStyles += int(stylesBefore.size());
        for (const QString &key : stylesBefore)
            if (!stylesAfter.contains(key))
                lostStyles << key;
        if (format == QLatin1String("hwpx")) {
            problems += typedBeforeShapeCharactersProblems(savedParts, beforeShapeCharacters);
            problems += BxHwpxKeptCensus::problems(source, savedParts, totals().hwpx);
            problems += BxHwpxParagraphCensus::problems(source, savedParts, &totals().hwpxParagraphsAsRead);
            problems += BxHwpxParagraphCensus::runElementOrderProblems(source, savedParts,
                                                                       &totals().hwpxRunElementOrders);
            problems += BxHwpxParagraphCensus::objectParagraphStyleProblems(source, savedParts,
                                                                            &totals().hwpxObjectParagraphStyles);
            problems += BxHwpxSectionCensus::problems(path, target, source, savedParts, totals().hwpxSections);
            problems += BxHwpxSectionCensus::paragraphCountProblems(source, savedParts, typed, totals().hwpxSections);
            problems += BxHwpxPreviewCensus::problems(source, savedParts, typed, &totals().hwpxPreviewLines);
            problems += BxHwpxColumnsCensus::problems(source, savedParts, &totals().hwpxColumnControls);
            problems += BxHwpxTextCensus::problems(source, savedParts, &totals().hwpxTextMarks,
                                                   &totals().hwpxOneLineSections, &totals().hwpxEmptyTexts,
                                                   &totals().hwpxLaidOutSections);
            problems += BxHwpxRootCensus::problems(source, savedParts, &totals().hwpxRootDeclarations);
            problems += BxHwpxDefinitionCensus::problems(source, savedParts, &totals().hwpxDefinitions);
        }
        if (format == QLatin1String("odt")) {
            problems += BxPackageCensus::changedOdtElements(source, savedParts, &totals().odtElements);
            // Lists keep their nesting and styles, anchored pictures their anchors.
            problems += BxOdtListCensus::changed(source, savedParts, &totals().odtListsAndFrames);
            // Notes keep their ids, which note references name.
            problems += BxOdtListCensus::changedNoteIds(source, savedParts, &totals().odtNoteIds);
            // Sections keep their elements around the paragraphs they hold.
            problems += BxOdtSectionCensus::changed(source, savedParts, &totals().odtSections);
            problems += BxOdtSectionCensus::changedFontDeclarations(source, savedParts,
                                                                    &totals().odtFontDeclarations);
            problems += BxOdtSectionCensus::unusedOwnNamespace(source, savedParts, brixo::Doc::extensionNamespaceUri,
                                                               &totals().odtRootsWithoutOurs);
            // Tables and tracked changes keep the file's own markup.
            problems += BxOdtTableCensus::changed(source, savedUntracked, &totals().odtTableElements,
                                                  &totals().odtChangeElements, &totals().odtSoftPageBreaks,
                                                  &totals().odtCellParagraphs);
        }
        if (format == QLatin1String("epub")) {
            problems += BxEpubCensus::changedChapterMarkup(source, savedParts, &totals().epubElements);
            problems += BxPackageCensus::changedEntryOrder(path, target, &totals().epubArchiveEntries);
            // A word typed into a list item stays in the item's element.
            for (const Target &item : items)
                problems += BxEpubCensus::typedOutside(savedParts, item.word, QStringLiteral("li"));
            totals().epubItems += int(items.size());
        }
        if (format == QLatin1String("odt"))
            problems += BxPackageCensus::changedOdtMarksAndFields(source, savedParts, &totals().odtMarks);
        if (format == QLatin1String("rtf"))
            problems += BxRtfCensus::changedHeader(path, target, typed, totals().rtfHeader);
        if (format == QLatin1String("rtf"))
            problems += BxRtfBookmarkCensus::changed(BxRtfCensus::textOf(path), BxRtfCensus::textOf(target),
                                                     &totals().rtfBookmarks);
        if (format == QLatin1String("odt"))
            problems += BxPackageCensus::changedOdtPageFields(source, savedParts, &totals().odtPageFields);
        if (format == QLatin1String("odt"))
            problems += BxOdtPackageCensus::changed(source, savedParts, totals().odtPackage);
        if (format == QLatin1String("odt"))
            problems += BxOdtPackageCensus::changedArchive(path, target, totals().odtPackage);
        if (format == QLatin1String("odt"))
            problems += BxPackageCensus::changedOdtAutomaticStyles(source, savedParts, &totals().odtStyleNamesKept,
                                                                   &totals().odtStyleNames);
        if (format == QLatin1String("odt"))
            problems += BxOdtContentCensus::rewritten(source, savedUntracked, typed, &totals().odtContentParagraphs,
                                                      &totals().odtTypedParagraphs);
        problems += BxPrologCensus::problems(source, savedParts, &totals().xmlPrologs);
        const QHash<QString, QString> fillsBefore = BxPackageCensus::borderFillPictures(source);
        const QHash<QString, QString> fillsAfter = BxPackageCensus::borderFillPictures(savedParts);
        for (auto it = fillsBefore.cbegin(); it != fillsBefore.cend(); ++it) {
            ++comparedFills;
            const QString now = fillsAfter.value(it.key());
            if (now.isEmpty() || savedParts.value(now) != source.value(it.value()))
                problems.append(QStringLiteral("border fill %1 lost its picture %2").arg(it.key(), it.value()));
        }
        // The objects the user did not touch keep their markup.
        if (format == QLatin1String("hwpx")) {
            BxMarkupCensus::compareObjectMarkups(source, savedParts, &comparedMarkups, &problems);
            BxMarkupCensus::compareWordsAroundObjects(source, savedParts, typed, &totals().objectsAmongWords,
                                                      &problems);
            compareFloatingObjectsAndCaptions(source, savedParts, typed, &problems);
        }
    }
    if (!lostStyles.isEmpty()) {
        lostStyles.sort();
        problems.append(QStringLiteral("styles changed or lost: %1").arg(lostStyles.join(QStringLiteral(", "))));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));

    Totals &t = totals();
    ++t.files;
    t.parts += comparedParts;
    t.styles += comparedStyles;
    t.borderFills += comparedFills;
    t.equations += comparedEquations;
    t.drawings += comparedDrawings;
    t.objects += comparedObjects;
    t.objectMarkups += comparedMarkups;
    for (auto it = comparedKinds.cbegin(); it != comparedKinds.cend(); ++it)
        t.objectKinds[it.key()] += it.value();
    t.typedWords += int(typed.size());
}

// Plain text files of our own making, as other programs write them: the
// corpus holds none. Typed at the start and the end, a plain text file is
// saved as the bytes it had and the typed words, nothing else.
// Where two parts first differ, with a little of each around it.
QString firstByteDifference(const QByteArray &read, const QByteArray &saved)
{
    qsizetype at = 0;
    while (at < read.size() && at < saved.size() && read.at(at) == saved.at(at))
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    return QStringLiteral("at byte %1, read \"%2\", saved \"%3\"")
        .arg(at)
        .arg(QString::fromUtf8(read.mid(from, 120)), QString::fromUtf8(saved.mid(from, 120)));
}

// The parts of a saved package that differ from the source's, but for
// `edited` and what a save makes again (previews and thumbnails; after an
// edit the date of the last change and the counts of the words).
static QStringList partsNotAsRead(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &written,
                           const QString &edited, bool stamped, int *compared)
{
    QStringList problems;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (it.key() == edited || it.key().startsWith(QLatin1String("Preview/"))
            || it.key().startsWith(QLatin1String("Thumbnails/")))
            continue;
        const auto stampless = [&](const QByteArray &part) {
            if (!stamped)
                return part;
            if (it.key() == QLatin1String("meta.xml"))
                return BxUntouchedBlocksCensus::withoutOdtSaveStamp(part);
            return BxUntouchedBlocksCensus::withoutModifiedDate(part);
        };
        // An edited strict Word package is written in the transitional
        // class's names.
        const QByteArray read = edited.isEmpty() ? it.value() : BxUntouchedBlocksCensus::inTransitionalNames(it.value());
        if (!written.contains(it.key()))
            problems << QStringLiteral("%1 is missing").arg(it.key());
        else if (stampless(written.value(it.key())) != stampless(read))
            problems << QStringLiteral("%1 is not as read: %2")
                            .arg(it.key(), firstByteDifference(it.value(), written.value(it.key())));
        else
            ++*compared;
    }
    return problems;
}

// The definitions of an ODF package's content and styles parts that are not
// as read; `compared` grows by those that are.
static QStringList odtDefinitionsNotAsRead(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &written,
                                    int *compared)
{
    QStringList problems;
    for (const QString &part : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")})
        problems += BxUntouchedBlocksCensus::changedOdtDefinitions(source.value(part), written.value(part), part,
                                                                   compared);
    return problems;
}

// One paragraph with words in the middle of the body typed into, saved in
// the file's own format: every other part is the source's own bytes (a
// preview the save makes again aside), and in the part holding the
// paragraph every block but that one stands as read, in order; every
// definition of the source stands as read under its name. A document saved
// before the edit, and after the edit is undone, is the source's bytes in
// every part.
void TestEditCensus::untouchedBlocks()
{
    QFETCH(QString, path);
    const bool odt = QFileInfo(path).suffix().compare(QLatin1String("odt"), Qt::CaseInsensitive) == 0;
    const bool word = QFileInfo(path).suffix().compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0;
    BxEditorViewModel vm;
    EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(path));
    QVERIFY(vm.document());
    Q_EMIT vm.aboutToSave();
    const QString suffix = QFileInfo(path).suffix().toLower();
    const auto savedAs = [&](const QString &name) {
        const QString target = m_dir.filePath(QFileInfo(path).completeBaseName() + name + suffix);
        QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(target));
        return saved.count() == 1 ? BxPackageCensus::partsOf(target) : QHash<QString, QByteArray>();
    };
    const QHash<QString, QByteArray> source = BxPackageCensus::partsOf(path);
    QStringList problems;
    const QHash<QString, QByteArray> unedited = savedAs(QStringLiteral("-unedited."));
    QVERIFY(!unedited.isEmpty());
    for (const QString &problem : partsNotAsRead(source, unedited, QString(), false, &totals().untouchedParts))
        problems << QStringLiteral("saved unedited: ") + problem;
    // The body's paragraphs with words; where none has words, all of them.
    // An ODF or Word document's notes are paragraphs at the end of its body
    // in the model, but no part of the body in the file.
    const auto isNote = [odt, word](const BxBlock *block) {
        const QString &style = static_cast<const BxParagraph *>(block)->styleName;
        return (odt || word) && (style == QLatin1String("Footnote") || style == QLatin1String("Endnote"));
    };
    QList<QPair<int, int>> paragraphs;
    for (const bool withWords : {true, false}) {
        for (int s = 0; s < vm.document()->sectionCount() && paragraphs.isEmpty(); ++s) {
            const BxSection &section = *vm.document()->section(s);
            for (int b = 0; b < section.blockCount(); ++b) {
                const BxBlock *block = section.blockAt(b);
                if (block && block->type() == BxBlockType::Paragraph && !isNote(block)
                    && (!withWords || !static_cast<const BxParagraph *>(block)->plainText().trimmed().isEmpty()))
                    paragraphs.append({s, b});
            }
        }
        if (!paragraphs.isEmpty())
            break;
    }
    // A body of objects alone has no paragraph to type into.
    if (paragraphs.isEmpty())
        return;
    const QString textBefore = view.canvas->currentPlainText();
    const QPair<int, int> middle = paragraphs.at(paragraphs.size() / 2);
    QVERIFY(view.canvas->canvasGoToModelBlock(middle.first, middle.second));
    typeText(view.canvas, QStringLiteral("Pennixmid "));
    Q_EMIT vm.aboutToSave();
    QVERIFY(vm.isModified());
    const QHash<QString, QByteArray> written = savedAs(QStringLiteral("-untouched."));
    QVERIFY(!written.isEmpty());

    const QString edited = odt    ? QStringLiteral("content.xml")
                           : word ? BxUntouchedBlocksCensus::docxMainPart(source)
                                  : QStringLiteral("Contents/section%1.xml").arg(middle.first);
    problems += partsNotAsRead(source, written, edited, true, &totals().untouchedParts);
    QList<QByteArray> readOdtBlocks;
    QList<QByteArray> savedOdtBlocks;
    if (odt) {
        readOdtBlocks = BxUntouchedBlocksCensus::childElements(source.value(edited), "office:text");
        savedOdtBlocks = BxUntouchedBlocksCensus::childElements(written.value(edited), "office:text");
        if (BxTypedChangeCensus::asksForTracking(source))
            problems += changeListProblems(readOdtBlocks, savedOdtBlocks, false);
    }
    const QString blocks = word ? BxUntouchedBlocksCensus::untouchedBlocksProblem(
                                      BxUntouchedBlocksCensus::childElements(
                                          BxUntouchedBlocksCensus::inTransitionalNames(source.value(edited)),
                                          BxUntouchedBlocksCensus::docxBodyName(source.value(edited))),
                                      BxUntouchedBlocksCensus::childElements(
                                          written.value(edited), BxUntouchedBlocksCensus::docxBodyName(source.value(edited))),
                                      "Pennixmid", &totals().untouchedDocxBlocks)
                           : odt ? BxUntouchedBlocksCensus::untouchedOdtBlocksProblem(readOdtBlocks, savedOdtBlocks,
                                                                                   "Pennixmid", &totals().untouchedBlocks)
                               : BxUntouchedBlocksCensus::untouchedBlocksProblem(
                                     BxUntouchedBlocksCensus::childElements(source.value(edited), "hs:sec"),
                                     BxUntouchedBlocksCensus::childElements(written.value(edited), "hs:sec"),
                                     "Pennixmid", &totals().untouchedBlocks);
    if (!blocks.isEmpty())
        problems << edited + QStringLiteral(": ") + blocks;
    if (word)
        problems += BxDocxDefinitionsCensus::changedDefinitions(source, written, &totals().untouchedDocxDefinitions);
    if (odt) {
        problems += odtDefinitionsNotAsRead(source, written, &totals().untouchedDefinitions);
        if (BxUntouchedBlocksCensus::withoutBodyAndAutomaticStyles(written.value(edited))
            != BxUntouchedBlocksCensus::withoutBodyAndAutomaticStyles(source.value(edited)))
            problems << QStringLiteral("content.xml around its body and automatic styles is not as read: %1")
                            .arg(firstByteDifference(
                                BxUntouchedBlocksCensus::withoutBodyAndAutomaticStyles(source.value(edited)),
                                BxUntouchedBlocksCensus::withoutBodyAndAutomaticStyles(written.value(edited))));
    }
    // Undone, the edit leaves the document as read.
    for (int i = 0; i < 40 && view.canvas->currentPlainText() != textBefore; ++i)
        pressKey(view.canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view.canvas->currentPlainText(), textBefore);
    Q_EMIT vm.aboutToSave();
    const QHash<QString, QByteArray> undone = savedAs(QStringLiteral("-undone."));
    QVERIFY(!undone.isEmpty());
    for (const QString &problem : partsNotAsRead(source, undone, QString(), true, &totals().untouchedParts))
        problems << QStringLiteral("saved with the edit undone: ") + problem;
    ++totals().undoneFiles;
    ++(word ? totals().untouchedDocxFiles : totals().untouchedFiles);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// Typed into the first cell of the body's first table, saved: every other
// part and every other body block as read, and in the table's paragraph
// the table's own markup (its rows and cells, their addresses, spans, sizes
// and margins) and every other cell paragraph as read, byte for byte.
void TestEditCensus::untouchedCells()
{
    QFETCH(QString, path);
    BxEditorViewModel vm;
    EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(path));
    QVERIFY(vm.document());
    QPair<int, int> table(-1, -1);
    for (int s = 0; s < vm.document()->sectionCount() && table.first < 0; ++s) {
        const BxSection &section = *vm.document()->section(s);
        for (int b = 0; b < section.blockCount() && table.first < 0; ++b) {
            if (section.blockAt(b) && section.blockAt(b)->type() == BxBlockType::Table)
                table = {s, b};
        }
    }
    // A document without a table has no cell to type into.
    if (table.first < 0)
        return;
    Q_EMIT vm.aboutToSave();
    QVERIFY(view.canvas->canvasGoToModelBlock(table.first, table.second));
    typeText(view.canvas, QStringLiteral("Pennixcell "));
    Q_EMIT vm.aboutToSave();
    QVERIFY(vm.isModified());
    const QString target = m_dir.filePath(QFileInfo(path).completeBaseName() + QStringLiteral("-cell.hwpx"));
    QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(target));
    QCOMPARE(saved.count(), 1);
    const QHash<QString, QByteArray> source = BxPackageCensus::partsOf(path);
    const QHash<QString, QByteArray> written = BxPackageCensus::partsOf(target);

    const QString edited = QStringLiteral("Contents/section%1.xml").arg(table.first);
    QStringList problems = partsNotAsRead(source, written, edited, true, &totals().untouchedParts);
    const QList<QByteArray> read = BxUntouchedBlocksCensus::childElements(source.value(edited), "hs:sec");
    const QList<QByteArray> kept = BxUntouchedBlocksCensus::childElements(written.value(edited), "hs:sec");
    qsizetype changed = -1;
    const QString blocks = BxUntouchedBlocksCensus::oneBlockTypedInto(read, kept, "Pennixcell",
                                                                      &totals().untouchedBlocks, &changed);
    if (!blocks.isEmpty())
        problems << edited + QStringLiteral(": ") + blocks;
    else if (const QString cells = BxHwpxCellsCensus::oneCellTypedInto(read.at(changed), kept.at(changed), "Pennixcell",
                                                                      &totals().untouchedCellParagraphs);
             !cells.isEmpty())
        problems << edited + QStringLiteral(": ") + cells;
    ++totals().untouchedCellFiles;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// A row for each edit on each document of a corpus folder.
static void addUserEditRows(const char *folder, std::initializer_list<const char *> edits)
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("edit");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/") + QLatin1String(folder));
    const QStringList files =
        dir.entryList({QStringLiteral("*.") + QLatin1String(folder)}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no corpus of the format");
    for (const QString &file : files) {
        for (const char *edit : edits)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(file, QLatin1String(edit))))
                << dir.filePath(file) << QString::fromLatin1(edit);
    }
}

// The edits of both formats at the caret in `paragraph` (the one it stands
// in), each through the command its key or button calls: a word made bold,
// the paragraph aligned anew or given `style`, a table row put in, a page
// break put in at its end, the paragraph deleted. False for another edit.
static bool makeUserEdit(BxEditorViewModel &vm, QObject *canvas, const QString &edit, const BxParagraph *paragraph,
                         const QString &style)
{
    if (edit == u"bold") {
        pressKey(canvas, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        vm.toggleBold();
    } else if (edit == u"align") {
        vm.setAlignment(paragraph && paragraph->paraFormat->alignment == 1 ? 2 : 1);
    } else if (edit == u"style") {
        vm.applyStyle(style);
    } else if (edit == u"row") {
        vm.insertTableRow(true);
    } else if (edit == u"pagebreak") {
        pressKey(canvas, Qt::Key_End);
        vm.insertPageBreak();
    } else if (edit == u"delete") {
        // The paragraph's words and its end, selected from its start.
        pressKey(canvas, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        pressKey(canvas, Qt::Key_Right, Qt::ShiftModifier);
        pressKey(canvas, Qt::Key_Delete);
    } else {
        return false;
    }
    return true;
}

// The edits a user makes beside typing, each through the command its
// button calls, on every HWPX document of the corpus.
void TestEditCensus::userEdits_data()
{
    addUserEditRows("hwpx", {"bold", "align", "style", "row", "column", "merge", "table", "picture", "footnote",
                             "pagebreak", "delete", "deletepicture", "cell", "besidepicture", "cellpicture",
                             "cellreturn", "header", "footer", "pagenumber"});
}

// Saved after the edit, every part but the edited section, the head part
// and the package description is the source's; in the section every block
// but the one edited stands as read, in order, and in a table the edit
// reshaped every cell it did not reach; the head part holds every
// definition of the source as read; the package description every entry,
// in order. Undone, the edit leaves every part as read.
void TestEditCensus::userEdits()
{
    QFETCH(QString, path);
    QFETCH(QString, edit);
    BxEditorViewModel vm;
    EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(path));
    QVERIFY(vm.document());
    Q_EMIT vm.aboutToSave();
    const BxDocument &document = *vm.document();
    // The body's middle paragraph with words, its first table and picture.
    QList<QPair<int, int>> paragraphs;
    QPair<int, int> table(-1, -1);
    QPair<int, int> picture(-1, -1);
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection &section = *document.section(s);
        for (int b = 0; b < section.blockCount(); ++b) {
            const BxBlock *block = section.blockAt(b);
            if (block->type() == BxBlockType::Paragraph
                && !static_cast<const BxParagraph *>(block)->plainText().trimmed().isEmpty())
                paragraphs.append({s, b});
            else if (block->type() == BxBlockType::Table && table.first < 0)
                table = {s, b};
            else if (block->type() == BxBlockType::Image && picture.first < 0)
                picture = {s, b};
        }
    }
    // The first table with a cell whose first block is a picture, and how
    // many cells come before that cell in reading order; the first section
    // with a header and one with a footer.
    QPair<int, int> pictureTable(-1, -1);
    int cellsBefore = 0;
    QPair<int, int> header(-1, 0);
    QPair<int, int> footer(-1, 0);
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection &section = *document.section(s);
        if (header.first < 0 && !section.header.empty())
            header.first = s;
        if (footer.first < 0 && !section.footer.empty())
            footer.first = s;
        for (int b = 0; b < section.blockCount() && pictureTable.first < 0; ++b) {
            if (section.blockAt(b)->type() != BxBlockType::Table)
                continue;
            const auto *grid = static_cast<const BxTable *>(section.blockAt(b));
            int reading = 0;
            for (int r = 0; r < grid->rowCount() && pictureTable.first < 0; ++r) {
                for (int c = 0; c < grid->columnCount() && pictureTable.first < 0; ++c) {
                    const BxTableCell *cell = grid->cellAt(r, c);
                    if (!cell || cell->rowSpan == 0)
                        continue;
                    if (!cell->blocks.empty() && cell->blocks.front()
                        && cell->blocks.front()->type() == BxBlockType::Image) {
                        pictureTable = {s, b};
                        cellsBefore = reading;
                    }
                    ++reading;
                }
            }
        }
    }
    const bool inCell = edit == u"cell" || edit == u"cellpicture" || edit == u"cellreturn";
    const bool onTable = edit == u"row" || edit == u"column" || edit == u"merge" || inCell;
    const bool inStory = edit == u"header" || edit == u"footer" || edit == u"pagenumber";
    const QPair<int, int> target = edit == u"cell"                                       ? table
                                   : edit == u"cellpicture" || edit == u"cellreturn"     ? pictureTable
                                   : edit == u"deletepicture" || edit == u"besidepicture" ? picture
                                   : edit == u"header"                                   ? header
                                   : inStory                                             ? footer
                                   : onTable                                             ? table
                                   : paragraphs.isEmpty()                                ? QPair<int, int>(-1, -1)
                                                                                         : paragraphs.at(paragraphs.size() / 2);
    // A document without the block the edit needs has nothing to edit.
    if (target.first < 0)
        return;
    const auto *cells = onTable ? static_cast<const BxTable *>(document.section(target.first)->blockAt(target.second))
                                : nullptr;
    if (edit == u"merge" && (cells->columnCount() < 2 || !cells->cellAt(0, 0) || !cells->cellAt(0, 1)
                             || cells->cellAt(0, 0)->colSpan != 1 || cells->cellAt(0, 0)->rowSpan != 1
                             || cells->cellAt(0, 1)->colSpan != 1 || cells->cellAt(0, 1)->rowSpan != 1))
        return;
    // The cells a row or column put in after the first cell's line reaches:
    // those that span across the new line grow over it.
    int reached = edit == u"merge" ? 2 : inCell ? 1 : 0;
    for (int r = 0; cells && r < cells->rowCount(); ++r) {
        for (int c = 0; c < cells->columnCount(); ++c) {
            const BxTableCell *cell = cells->cellAt(r, c);
            if (cell && ((edit == u"row" && r == 0 && cell->rowSpan > 1)
                         || (edit == u"column" && c == 0 && cell->colSpan > 1)))
                ++reached;
        }
    }
    if (edit == u"style" && !vm.availableStyles().contains(QStringLiteral("개요 2")))
        return;
    const QString pictureFile = m_dir.filePath(QStringLiteral("user-edit.png"));
    if (!QFileInfo::exists(pictureFile)) {
        QImage dot(8, 8, QImage::Format_RGB32);
        dot.fill(Qt::darkCyan);
        QVERIFY(dot.save(pictureFile));
    }

    if (!inStory)
        QVERIFY(view.canvas->canvasGoToModelBlock(target.first, target.second));
    // How many of the section's blocks the edit may change: the one it
    // edits; a break or a table put in the words of a paragraph parts it.
    const auto *paragraph =
        inStory ? nullptr : dynamic_cast<const BxParagraph *>(document.section(target.first)->blockAt(target.second));
    if (inCell) {
        // The first cell, or the one holding the picture, reached as a user
        // reaches it; the words typed at the end of its first line.
        for (int i = 0; edit != u"cell" && i < cellsBefore; ++i)
            pressKey(view.canvas, Qt::Key_Tab);
        if (edit != u"cell")
            pressKey(view.canvas, Qt::Key_End);
        typeText(view.canvas, QStringLiteral("Pennixone"));
        if (edit == u"cellreturn") {
            pressKey(view.canvas, Qt::Key_Return);
            typeText(view.canvas, QStringLiteral("Pennixtwo"));
        }
    } else if (edit == u"besidepicture") {
        pressKey(view.canvas, Qt::Key_End);
        typeText(view.canvas, QStringLiteral("Pennixone"));
    } else if (inStory) {
        // Into the story as a double-click on it goes, the words or the
        // page's number at its end.
        QVERIFY(view.canvas->canvasEditHeaderFooter(edit == u"header", target.first, 0, false));
        pressKey(view.canvas, Qt::Key_End, Qt::ControlModifier);
        if (edit == u"pagenumber")
            vm.insertText(QStringLiteral("{page}"));
        else
            typeText(view.canvas, QStringLiteral("Pennixone"));
        QVERIFY(view.canvas->canvasEndHeaderFooterEdit());
    } else if (makeUserEdit(vm, view.canvas, edit, paragraph, QStringLiteral("개요 2"))) {
    } else if (edit == u"column") {
        vm.insertTableColumn(true);
    } else if (edit == u"merge") {
        QVERIFY(vm.mergeTableCells(target.first, target.second, 0, 0, 1, 2));
    } else if (edit == u"table") {
        pressKey(view.canvas, Qt::Key_End);
        vm.insertTable(2, 2);
    } else if (edit == u"picture") {
        pressKey(view.canvas, Qt::Key_End);
        QVERIFY(vm.insertPicture(QUrl::fromLocalFile(pictureFile)));
    } else if (edit == u"footnote") {
        pressKey(view.canvas, Qt::Key_End);
        vm.insertFootnote(QStringLiteral("Pennixnote"));
    } else if (edit == u"deletepicture") {
        QVERIFY(vm.deletePictureControl(target.first, target.second));
    }
    Q_EMIT vm.aboutToSave();
    QVERIFY2(vm.isModified(), "the edit changed nothing");
    const QString base = m_dir.filePath(QFileInfo(path).completeBaseName() + u'-' + edit);
    const auto savedAs = [&](const QString &name) {
        QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(name));
        return saved.count() == 1 ? BxPackageCensus::partsOf(name) : QHash<QString, QByteArray>();
    };
    const QHash<QString, QByteArray> source = BxPackageCensus::partsOf(path);
    const QHash<QString, QByteArray> written = savedAs(base + QStringLiteral(".hwpx"));
    QVERIFY(!written.isEmpty());

    const QString section = QStringLiteral("Contents/section%1.xml").arg(target.first);
    const QString head = QStringLiteral("Contents/header.xml");
    const QString hpf = QStringLiteral("Contents/content.hpf");
    QHash<QString, QByteArray> others = source;
    for (const QString &name : {section, head, hpf})
        others.remove(name);
    // A deleted picture's data may go with it.
    if (edit == u"deletepicture") {
        for (auto it = others.begin(); it != others.end();)
            it = it.key().startsWith(QLatin1String("BinData/")) && !written.contains(it.key()) ? others.erase(it)
                                                                                                : std::next(it);
    }
    QStringList problems = partsNotAsRead(others, written, QString(), true, &totals().untouchedParts);
    problems += BxHwpxDefinitionCensus::problems(source, written, &totals().userEditDefinitions);
    QList<QByteArray> entries = BxHwpxUserEditsCensus::manifestEntries(source.value(hpf));
    if (edit == u"deletepicture") {
        entries.removeIf([&](const QByteArray &entry) {
            static const QRegularExpression href(QStringLiteral("href=\"(BinData/[^\"]*)\""));
            const QRegularExpressionMatch match = href.match(QString::fromUtf8(entry));
            return match.hasMatch() && !written.contains(match.captured(1));
        });
    }
    if (!BxHwpxUserEditsCensus::keepsEntriesInOrder(entries, BxHwpxUserEditsCensus::manifestEntries(written.value(hpf))))
        problems << QStringLiteral("%1 does not keep the entries it held in their order").arg(hpf);
    // A row or column takes the definitions of the cells it was made from,
    // and typed words those of the words beside them: the head part needs
    // nothing new.
    if ((onTable && edit != u"merge") || edit == u"besidepicture" || inStory) {
        if (written.value(head) != source.value(head))
            problems << QStringLiteral("%1 is not as read: %2")
                            .arg(head, firstByteDifference(source.value(head), written.value(head)));
        else
            ++totals().userEditDefinitions;
    }
    // What was typed is saved, in the order typed; a page's number as the
    // format's automatic number, not as text.
    const QByteArray writtenSection = written.value(section);
    if (edit == u"pagenumber") {
        if (writtenSection.count("numType=\"PAGE\"") != source.value(section).count("numType=\"PAGE\"") + 1
            || writtenSection.contains("{page}"))
            problems << QStringLiteral("%1: the page number put in the footer is not one more automatic number")
                            .arg(section);
    } else if (inCell || inStory || edit == u"besidepicture") {
        const qsizetype one = writtenSection.indexOf("Pennixone");
        const qsizetype two = writtenSection.indexOf("Pennixtwo");
        if (one < 0 || (edit == u"cellreturn" && two < one))
            problems << QStringLiteral("%1: the words typed are not saved in the order typed").arg(section);
    }

    const QList<QByteArray> read = BxHwpxUserEditsCensus::sectionBlocks(source.value(section));
    const QList<QByteArray> kept = BxHwpxUserEditsCensus::sectionBlocks(written.value(section));
    const BxHwpxUserEditsCensus::Parting parted = BxHwpxUserEditsCensus::parting(read, kept);
    totals().userEditBlocks += int(parted.front + parted.back);
    if (parted.sourceBetween > 1)
        problems << QStringLiteral("%1: %2 blocks of %3 are not as read, from block %4: %5\nsaved: %6")
                        .arg(section)
                        .arg(parted.sourceBetween)
                        .arg(read.size())
                        .arg(parted.front)
                        .arg(QString::fromUtf8(read.value(parted.front).left(600)),
                             QString::fromUtf8(kept.value(parted.front).left(600)));
    // A paragraph aligned anew keeps all it held but its format; one that
    // took its old style's format whole takes the new style's definition
    // as the file holds it.
    if ((edit == u"align" || edit == u"style") && parted.sourceBetween == 1 && parted.savedBetween == 1) {
        using namespace BxHwpxUserEditsCensus;
        const QByteArray &before = read.at(parted.front);
        const QByteArray &after = kept.at(parted.front);
        const QByteArray &head = source.value(QStringLiteral("Contents/header.xml"));
        const QList<QByteArray> tagsBefore = paragraphTags(before);
        const QList<QByteArray> tagsAfter = paragraphTags(after);
        qsizetype at = 0;
        while (at < tagsBefore.size() && at < tagsAfter.size() && tagsBefore.at(at) == tagsAfter.at(at))
            ++at;
        const QByteArray oldStyle = styleTag(head, "id", startAttribute(tagsBefore.value(at), "styleIDRef"));
        const QByteArray newStyle = styleTag(head, "name", QByteArrayLiteral("개요 2"));
        QByteArray maskedBefore = withoutAttributeValues(before, "paraPrIDRef");
        QByteArray maskedAfter = withoutAttributeValues(after, "paraPrIDRef");
        // A style gives the words its look as well.
        for (const char *name : {"styleIDRef", "charPrIDRef"}) {
            if (edit != u"style")
                break;
            maskedBefore = withoutAttributeValues(maskedBefore, name);
            maskedAfter = withoutAttributeValues(maskedAfter, name);
        }
        if (maskedBefore != maskedAfter)
            problems << QStringLiteral("%1: the paragraph given a format is not as read but for its format: %2\n"
                                       "saved: %3")
                            .arg(section, QString::fromUtf8(before.left(600)), QString::fromUtf8(after.left(600)));
        else if (edit == u"style" && at < tagsAfter.size()
                 && startAttribute(tagsBefore.at(at), "paraPrIDRef") == startAttribute(oldStyle, "paraPrIDRef")
                 && startAttribute(tagsAfter.at(at), "paraPrIDRef") != startAttribute(newStyle, "paraPrIDRef"))
            problems << QStringLiteral("%1: the paragraph given 개요 2 names paragraph property %2, the style names %3")
                            .arg(section, QString::fromUtf8(startAttribute(tagsAfter.at(at), "paraPrIDRef")),
                                 QString::fromUtf8(startAttribute(newStyle, "paraPrIDRef")));
    }
    // In the reshaped table the cells the edit did not reach stand as read:
    // all of them where a row or column came in, all but the two merged.
    if (onTable && parted.sourceBetween == 1 && parted.savedBetween == 1) {
        QByteArray first;
        const int missing = BxHwpxUserEditsCensus::cellsNotAsRead(read.at(parted.front), kept.at(parted.front),
                                                                  &totals().userEditCells, &first);
        if (missing != reached)
            problems << QStringLiteral("%1: %2 cells of the reshaped table are not as read, the first: %3\nsaved: %4")
                            .arg(section)
                            .arg(missing)
                            .arg(QString::fromUtf8(first.left(1500)), QString::fromUtf8(kept.at(parted.front)));
    }

    // Undone, the document is the file as read.
    for (int i = 0; i < 40 && vm.canUndo(); ++i)
        vm.undo();
    Q_EMIT vm.aboutToSave();
    const QHash<QString, QByteArray> undone = savedAs(base + QStringLiteral("-undone.hwpx"));
    QVERIFY(!undone.isEmpty());
    for (const QString &problem : partsNotAsRead(source, undone, QString(), true, &totals().untouchedParts))
        problems << QStringLiteral("saved with the edit undone: ") + problem;
    ++totals().userEdits;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// The edits a user makes, each through the command its key or button
// calls, on every ODT document of the corpus: a word typed into a body
// paragraph and into a header or footer, a word made bold, a paragraph
// aligned anew or given a heading, a table row put in, a paragraph
// deleted, a page break put in.
void TestEditCensus::odtUserEdits_data()
{
    addUserEditRows("odt", {"type", "header", "bold", "align", "style", "row", "delete", "pagebreak"});
}

// Saved after the edit, every part but content.xml and styles.xml is the
// source's (the date of the change and the counts of meta.xml aside); in
// content.xml every block of the text but the one edited stands as read, in
// order, and what stands around the text and its automatic styles too; both
// parts hold every definition of the source as read, under its name, but
// for the master page whose header or footer was typed into; a word typed
// into a header or footer leaves content.xml as read. Undone, the edit
// leaves every part as read.
void TestEditCensus::odtUserEdits()
{
    QFETCH(QString, path);
    QFETCH(QString, edit);
    BxEditorViewModel vm;
    EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(path));
    QVERIFY(vm.document());
    Q_EMIT vm.aboutToSave();
    const BxDocument &document = *vm.document();
    // The body's middle paragraph with words (notes are paragraphs at the
    // end of the body in the model, none of the text in the file), its
    // first table, the first header or footer with words.
    QList<QPair<int, int>> paragraphs;
    QPair<int, int> table(-1, -1);
    int storySection = -1;
    bool header = false;
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection &section = *document.section(s);
        for (int b = 0; b < section.blockCount(); ++b) {
            const BxBlock *block = section.blockAt(b);
            if (block->type() == BxBlockType::Paragraph) {
                const auto *paragraph = static_cast<const BxParagraph *>(block);
                if (!paragraph->plainText().trimmed().isEmpty() && paragraph->styleName != u"Footnote"
                    && paragraph->styleName != u"Endnote")
                    paragraphs.append({s, b});
            } else if (block->type() == BxBlockType::Table && table.first < 0) {
                table = {s, b};
            }
        }
        for (const bool isHeader : {true, false}) {
            const auto &story = isHeader ? section.header : section.footer;
            const bool words = std::any_of(story.cbegin(), story.cend(), [](const auto &block) {
                return block && block->type() == BxBlockType::Paragraph
                       && !static_cast<const BxParagraph *>(block.get())->plainText().trimmed().isEmpty();
            });
            if (words && storySection < 0) {
                storySection = s;
                header = isHeader;
            }
        }
    }
    const QPair<int, int> target = edit == u"row"      ? table
                                   : edit == u"header" ? QPair<int, int>(storySection, 0)
                                   : paragraphs.isEmpty() ? QPair<int, int>(-1, -1)
                                                          : paragraphs.at(paragraphs.size() / 2);
    // A document without the block the edit needs has nothing to edit.
    if (target.first < 0)
        return;
    const QString heading = QStringLiteral("Heading 2");
    if (edit == u"style" && !vm.availableStyles().contains(heading))
        return;

    if (edit == u"header") {
        QVERIFY(view.canvas->canvasEditHeaderFooter(header, storySection, 0, false));
        typeText(view.canvas, QStringLiteral("Pennixstory "));
        QVERIFY(view.canvas->canvasEndHeaderFooterEdit());
    } else {
        QVERIFY(view.canvas->canvasGoToModelBlock(target.first, target.second));
    }
    if (edit == u"type")
        typeText(view.canvas, QStringLiteral("Pennixodt "));
    else if (edit != u"header")
        makeUserEdit(vm, view.canvas, edit,
                     dynamic_cast<const BxParagraph *>(document.section(target.first)->blockAt(target.second)), heading);
    Q_EMIT vm.aboutToSave();
    QVERIFY2(vm.isModified(), "the edit changed nothing");
    const QString base = m_dir.filePath(QFileInfo(path).completeBaseName() + u'-' + edit);
    const auto savedAs = [&](const QString &name) {
        QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(name));
        return saved.count() == 1 ? BxPackageCensus::partsOf(name) : QHash<QString, QByteArray>();
    };
    const QHash<QString, QByteArray> source = BxPackageCensus::partsOf(path);
    const QHash<QString, QByteArray> written = savedAs(base + QStringLiteral(".odt"));
    QVERIFY(!written.isEmpty());

    const QString content = QStringLiteral("content.xml");
    const QString styles = QStringLiteral("styles.xml");
    QHash<QString, QByteArray> others = source;
    others.remove(styles);
    if (edit != u"header")
        others.remove(content);
    QStringList problems = partsNotAsRead(others, written, QString(), true, &totals().odtUserEditParts);
    // The master page typed into holds the words; every other definition
    // stands as read.
    for (const QString &problem : odtDefinitionsNotAsRead(source, written, &totals().odtUserEditDefinitions)) {
        if (edit != u"header" || !problem.startsWith(styles + QStringLiteral(": style:master-page ")))
            problems << problem;
    }
    if (edit != u"header") {
        using namespace BxUntouchedBlocksCensus;
        QList<QByteArray> read = childElements(source.value(content), "office:text");
        QList<QByteArray> kept = childElements(written.value(content), "office:text");
        // Deleted words take their tracked changes with them: every change
        // region that stays stands as read. A style given to a paragraph
        // reaches its deleted words too. A text that records its edits
        // lists the user's beside the file's.
        if (BxTypedChangeCensus::asksForTracking(source)) {
            problems += changeListProblems(read, kept, edit == u"delete" || edit == u"style");
        } else if (edit == u"delete" || edit == u"style") {
            const auto isChanges = [](const QByteArray &block) { return elementName(block) == "text:tracked-changes"; };
            QList<QByteArray> regions;
            for (const QByteArray &block : std::as_const(read)) {
                if (isChanges(block))
                    regions += childElements(block, "text:tracked-changes");
            }
            for (const QByteArray &block : std::as_const(kept)) {
                for (const QByteArray &region : isChanges(block) ? childElements(block, "text:tracked-changes")
                                                                 : QList<QByteArray>()) {
                    if (edit == u"delete" && !regions.contains(region))
                        problems << QStringLiteral("content.xml: a change region not as read: %1")
                                        .arg(QString::fromUtf8(region.left(600)));
                }
            }
            read.removeIf(isChanges);
            kept.removeIf(isChanges);
        }
        BxHwpxUserEditsCensus::Parting parted = BxHwpxUserEditsCensus::parting(read, kept);
        // A bookmark on the words of the paragraph deleted stays, as a point
        // where they stood: ODF sets bookmarks among a paragraph's words
        // only, so the paragraph after it holds the point, as read but for
        // that.
        if (edit == u"delete" && parted.sourceBetween == 2 && parted.savedBetween == 1) {
            static const QRegularExpression mark(QStringLiteral("<text:bookmark(?:-start)? text:name=\"([^\"]*)\""));
            QByteArray after = kept.at(parted.front);
            for (const QByteArray &found : BxHwpxUserEditsCensus::matchesOf(read.at(parted.front), mark)) {
                const QByteArray name = found.mid(found.indexOf("text:name=\"") + 11).chopped(1);
                after.replace("<text:bookmark text:name=\"" + name + "\"/>", "");
            }
            if (after == read.at(parted.front + 1)) {
                ++parted.back;
                parted.sourceBetween = 1;
                parted.savedBetween = 0;
            }
        }
        totals().odtUserEditBlocks += int(parted.front + parted.back);
        // Blocks that hold a comment are compared like the others; the
        // figure says how many of them the corpus gave.
        for (qsizetype k = 0; k < read.size(); ++k) {
            if ((k < parted.front || k >= read.size() - parted.back) && read.at(k).contains("<office:annotation"))
                ++totals().odtUserEditCommentBlocks;
        }
        if (parted.sourceBetween > 1)
            problems << QStringLiteral("content.xml: %1 blocks of %2 are not as read, from block %3: %4\nsaved: %5")
                            .arg(parted.sourceBetween)
                            .arg(read.size())
                            .arg(parted.front)
                            .arg(QString::fromUtf8(read.value(parted.front).left(600)),
                                 QString::fromUtf8(kept.value(parted.front).left(600)));
        // Styles of ours in a part whose automatic styles were empty stand
        // on lines of their own.
        const auto lined = [](const QByteArray &part) {
            static const QRegularExpression around(QStringLiteral(">\\s*<!--children-->\\s*<"));
            return QString::fromUtf8(part).replace(around, QStringLiteral("><!--children--><")).toUtf8();
        };
        const QByteArray around = lined(withoutBodyAndAutomaticStyles(source.value(content)));
        const QByteArray savedAround = lined(
            withoutAddedNamespaces(withoutBodyAndAutomaticStyles(written.value(content)), source.value(content)));
        if (savedAround != around)
            problems << QStringLiteral("content.xml around its text and automatic styles is not as read: %1")
                            .arg(firstByteDifference(around, savedAround));
    }

    // Undone, the document is the file as read.
    for (int i = 0; i < 40 && vm.canUndo(); ++i)
        vm.undo();
    Q_EMIT vm.aboutToSave();
    const QHash<QString, QByteArray> undone = savedAs(base + QStringLiteral("-undone.odt"));
    QVERIFY(!undone.isEmpty());
    for (const QString &problem : partsNotAsRead(source, undone, QString(), true, &totals().odtUserEditParts))
        problems << QStringLiteral("saved with the edit undone: ") + problem;
    ++totals().odtUserEdits;
    totals().odtUserEditFiles.insert(path);
    ++totals().odtUserEditKinds[edit];
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// The edits a user makes, each through the key or the command its button
// calls, on every DOCX document of the corpus: a word typed into a body
// paragraph, into a table's cell, a header and a footer, a page number put
// in a footer, a word made bold, a paragraph aligned anew or given a
// heading, a table row or column put in, cells merged, a table, picture,
// footnote or page break put in, a paragraph deleted.
void TestEditCensus::docxUserEdits_data()
{
    addUserEditRows("docx", {"type", "bold", "align", "style", "row", "column", "merge", "table", "picture",
                             "footnote", "pagebreak", "delete", "cell", "header", "footer", "pagenumber"});
}

// Saved after the edit, every part is the source's but the main part, the
// header or footer typed into and the notes a note was put in (the date of
// the change aside); the styles, numbering, relationships and content
// types are the source's once the definitions the edit added are taken
// out, and every definition of theirs stands as read under its id. In the
// main part every block of the body but the one edited stands as read, in
// order, and what stands around the body too; in the story typed into
// every block but the one typed into; in the notes every note of the
// file's. Every bookmark of the file's is still there under its id. Undone,
// the edit leaves every part as read.
void TestEditCensus::docxUserEdits()
{
    QFETCH(QString, path);
    QFETCH(QString, edit);
    BxEditorViewModel vm;
    EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(path));
    QVERIFY(vm.document());
    Q_EMIT vm.aboutToSave();
    const BxDocument &document = *vm.document();
    // The body's middle paragraph with words (notes are paragraphs at the
    // end of the body in the model, none of the body in the file), its
    // first table, the first section with a header and one with a footer.
    QList<QPair<int, int>> paragraphs;
    QPair<int, int> table(-1, -1);
    int header = -1;
    int footer = -1;
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection &section = *document.section(s);
        if (header < 0 && !section.header.empty())
            header = s;
        if (footer < 0 && !section.footer.empty())
            footer = s;
        for (int b = 0; b < section.blockCount(); ++b) {
            const BxBlock *block = section.blockAt(b);
            if (block->type() == BxBlockType::Paragraph) {
                const auto *paragraph = static_cast<const BxParagraph *>(block);
                if (!paragraph->plainText().trimmed().isEmpty() && paragraph->styleName != u"Footnote"
                    && paragraph->styleName != u"Endnote")
                    paragraphs.append({s, b});
            } else if (block->type() == BxBlockType::Table && table.first < 0) {
                table = {s, b};
            }
        }
    }
    const bool onTable = edit == u"row" || edit == u"column" || edit == u"merge" || edit == u"cell";
    const bool inStory = edit == u"header" || edit == u"footer" || edit == u"pagenumber";
    const QPair<int, int> target = onTable               ? table
                                   : edit == u"header"   ? QPair<int, int>(header, 0)
                                   : inStory             ? QPair<int, int>(footer, 0)
                                   : paragraphs.isEmpty() ? QPair<int, int>(-1, -1)
                                                          : paragraphs.at(paragraphs.size() / 2);
    // A document without the block the edit needs has nothing to edit.
    if (target.first < 0)
        return;
    const auto *cells = onTable ? static_cast<const BxTable *>(document.section(target.first)->blockAt(target.second))
                                : nullptr;
    if (edit == u"merge" && (cells->columnCount() < 2 || !cells->cellAt(0, 0) || !cells->cellAt(0, 1)
                             || cells->cellAt(0, 0)->colSpan != 1 || cells->cellAt(0, 0)->rowSpan != 1
                             || cells->cellAt(0, 1)->colSpan != 1 || cells->cellAt(0, 1)->rowSpan != 1))
        return;
    const QStringList styles = vm.availableStyles();
    const QString heading = styles.contains(QStringLiteral("Heading 2")) ? QStringLiteral("Heading 2")
                                                                          : QStringLiteral("heading 2");
    if (edit == u"style" && !styles.contains(heading))
        return;
    const QString pictureFile = m_dir.filePath(QStringLiteral("user-edit.png"));
    if (!QFileInfo::exists(pictureFile)) {
        QImage dot(8, 8, QImage::Format_RGB32);
        dot.fill(Qt::darkCyan);
        QVERIFY(dot.save(pictureFile));
    }

    if (inStory) {
        // Into the story as a double-click on it goes, the words or the
        // page's number at its end.
        QVERIFY(view.canvas->canvasEditHeaderFooter(edit == u"header", target.first, 0, false));
        pressKey(view.canvas, Qt::Key_End, Qt::ControlModifier);
        if (edit == u"pagenumber")
            vm.insertText(QStringLiteral("{page}"));
        else
            typeText(view.canvas, QStringLiteral("Pennixone"));
        QVERIFY(view.canvas->canvasEndHeaderFooterEdit());
    } else {
        QVERIFY(view.canvas->canvasGoToModelBlock(target.first, target.second));
    }
    const auto *paragraph =
        inStory ? nullptr : dynamic_cast<const BxParagraph *>(document.section(target.first)->blockAt(target.second));
    if (inStory) {
    } else if (edit == u"type" || edit == u"cell") {
        typeText(view.canvas, QStringLiteral("Pennixone "));
    } else if (makeUserEdit(vm, view.canvas, edit, paragraph, heading)) {
    } else if (edit == u"column") {
        vm.insertTableColumn(true);
    } else if (edit == u"merge") {
        QVERIFY(vm.mergeTableCells(target.first, target.second, 0, 0, 1, 2));
    } else if (edit == u"table") {
        pressKey(view.canvas, Qt::Key_End);
        vm.insertTable(2, 2);
    } else if (edit == u"picture") {
        pressKey(view.canvas, Qt::Key_End);
        QVERIFY(vm.insertPicture(QUrl::fromLocalFile(pictureFile)));
    } else if (edit == u"footnote") {
        pressKey(view.canvas, Qt::Key_End);
        vm.insertFootnote(QStringLiteral("Pennixnote"));
    }
    Q_EMIT vm.aboutToSave();
    QVERIFY2(vm.isModified(), "the edit changed nothing");
    const QString base = m_dir.filePath(QFileInfo(path).completeBaseName() + u'-' + edit);
    const auto savedAs = [&](const QString &name) {
        QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(name));
        return saved.count() == 1 ? BxPackageCensus::partsOf(name) : QHash<QString, QByteArray>();
    };
    const QHash<QString, QByteArray> source = BxPackageCensus::partsOf(path);
    const QHash<QString, QByteArray> written = savedAs(base + QStringLiteral(".docx"));
    QVERIFY(!written.isEmpty());

    using namespace BxUntouchedBlocksCensus;
    const QString main = docxMainPart(source);
    const QString notes = QStringLiteral("word/footnotes.xml");
    const QString endnotes = QStringLiteral("word/endnotes.xml");
    QHash<QString, QByteArray> others = source;
    others.remove(main);
    if (edit == u"footnote" || edit == u"delete")
        others.remove(notes);
    if (edit == u"delete")
        others.remove(endnotes);
    QStringList stories;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (inStory && BxDocxUserEditsCensus::isHeaderOrFooter(it.key()))
            stories << it.key();
    }
    for (const QString &story : std::as_const(stories))
        others.remove(story);
    // Definitions the edit needs are added beside the file's.
    for (auto it = others.begin(); it != others.end();) {
        const bool definitions = it.key().endsWith(QLatin1String(".rels")) || it.key() == u"[Content_Types].xml"
                                 || it.key() == u"word/styles.xml" || it.key() == u"word/stylesWithEffects.xml"
                                 || it.key() == u"word/numbering.xml";
        it = definitions ? others.erase(it) : std::next(it);
    }
    QStringList problems = partsNotAsRead(others, written, main, true, &totals().docxUserEditParts);
    QHash<QString, QByteArray> transitional;
    for (auto it = source.cbegin(); it != source.cend(); ++it)
        transitional.insert(it.key(), inTransitionalNames(it.value()));
    problems += BxDocxUserEditsCensus::changedBeyondAdditions(transitional, written, &totals().docxUserEditParts);
    const QHash<QString, QString> styleIds{{QStringLiteral("style"), QStringLiteral("styleId")}};
    const QHash<QString, QString> listIds{{QStringLiteral("abstractNum"), QStringLiteral("abstractNumId")},
                                          {QStringLiteral("num"), QStringLiteral("numId")}};
    // Word 2010 keeps a copy of the styles with their effects beside them.
    for (const auto &[part, ids] : {std::pair(QStringLiteral("word/styles.xml"), &styleIds),
                                    std::pair(QStringLiteral("word/stylesWithEffects.xml"), &styleIds),
                                    std::pair(QStringLiteral("word/numbering.xml"), &listIds)}) {
        if (!transitional.contains(part))
            continue;
        if (BxDocxUserEditsCensus::withoutAdditions(written.value(part), transitional.value(part), *ids)
            != transitional.value(part))
            problems << QStringLiteral("%1 is not as read but for the definitions added: %2")
                            .arg(part, firstByteDifference(transitional.value(part), written.value(part)));
        else
            ++totals().docxUserEditParts;
    }
    problems += BxDocxDefinitionsCensus::changedDefinitions(source, written, &totals().docxUserEditDefinitions);
    problems += BxDocxUserEditsCensus::lostBookmarks(transitional.value(main), written.value(main),
                                                     &totals().docxUserEditBookmarks);

    // The blocks of a story part before and after the save; where they part
    // the blocks of the one the edit changed, and at most that one.
    const auto blocksOf = [&](const QString &part, const QByteArray &container, const char *typed) {
        const QList<QByteArray> read = childElements(transitional.value(part), container);
        const QList<QByteArray> kept = childElements(written.value(part), container);
        BxHwpxUserEditsCensus::Parting parted = BxHwpxUserEditsCensus::parting(read, kept);
        // A comment that ended in the paragraph deleted, begun before it,
        // ends at the start of the next one's words, which hold its
        // reference; the rest of that paragraph stands as read.
        if (edit == u"delete" && parted.sourceBetween == 2 && parted.savedBetween == 1
            && BxDocxUserEditsCensus::withoutCommentEndsOf(read.at(parted.front), kept.at(parted.front))
                   == read.at(parted.front + 1)) {
            ++parted.back;
            parted.sourceBetween = 1;
            parted.savedBetween = 0;
        }
        totals().docxUserEditBlocks += int(parted.front + parted.back);
        if (parted.sourceBetween > 1)
            problems << QStringLiteral("%1: %2 blocks of %3 are not as read, from block %4: %5\nsaved: %6")
                            .arg(part)
                            .arg(parted.sourceBetween)
                            .arg(read.size())
                            .arg(parted.front)
                            .arg(QString::fromUtf8(read.value(parted.front).left(600)),
                                 QString::fromUtf8(kept.mid(parted.front, parted.savedBetween).join("\n")));
        else if (typed && !kept.mid(parted.front, parted.savedBetween).join().contains(typed))
            problems << QStringLiteral("%1: the words typed are not in the block typed into").arg(part);
    };
    const QByteArray body = docxBodyName(transitional.value(main));
    if (inStory) {
        // One header or footer holds the words, the others stand as read.
        QStringList changed;
        for (const QString &story : std::as_const(stories)) {
            if (written.value(story) != transitional.value(story))
                changed << story;
        }
        if (changed.size() > 1)
            problems << QStringLiteral("more than the story typed into is not as read: %1").arg(changed.join(u", "));
        for (const QString &story : std::as_const(changed))
            blocksOf(story, story.startsWith(QLatin1String("word/header")) ? "w:hdr" : "w:ftr",
                     edit == u"pagenumber" ? nullptr : "Pennixone");
        if (edit == u"pagenumber"
            && std::none_of(changed.cbegin(), changed.cend(), [&](const QString &story) {
                   return written.value(story).contains("PAGE") && !written.value(story).contains("{page}");
               }))
            problems << QStringLiteral("the page number put in the footer is not a PAGE field");
        if (written.value(main) != transitional.value(main))
            problems << QStringLiteral("%1 is not as read: %2")
                            .arg(main, firstByteDifference(transitional.value(main), written.value(main)));
    } else {
        blocksOf(main, body, edit == u"type" || edit == u"cell" ? "Pennixone" : nullptr);
        // What stands around the body's blocks, the root's namespaces the
        // edit may need aside; a strict package is written in the
        // transitional class, which its root no longer claims.
        const auto around = [&](const QByteArray &part) {
            const QList<QByteArray> blocks = childElements(part, body);
            QByteArray out = withoutAddedNamespaces(part, transitional.value(main)).replace(" w:conformance=\"strict\"", "");
            if (blocks.isEmpty())
                return out;
            const qsizetype from = out.indexOf(blocks.first());
            const qsizetype to = out.lastIndexOf(blocks.last());
            if (from >= 0 && to >= from)
                out.replace(from, to + blocks.last().size() - from, "<!--children-->");
            return out;
        };
        if (around(written.value(main)) != around(transitional.value(main)))
            problems << QStringLiteral("%1 around its body is not as read: %2")
                            .arg(main, firstByteDifference(around(transitional.value(main)),
                                                           around(written.value(main))));
        if (edit == u"footnote") {
            // The file's notes stand as read, the new one beside them.
            const QList<QByteArray> read = childElements(transitional.value(notes), "w:footnotes");
            const QList<QByteArray> kept = childElements(written.value(notes), "w:footnotes");
            const BxHwpxUserEditsCensus::Parting parted = BxHwpxUserEditsCensus::parting(read, kept);
            totals().docxUserEditBlocks += int(parted.front + parted.back);
            if (parted.sourceBetween > 0)
                problems << QStringLiteral("%1: %2 notes of %3 are not as read, from note %4: %5")
                                .arg(notes)
                                .arg(parted.sourceBetween)
                                .arg(read.size())
                                .arg(parted.front)
                                .arg(QString::fromUtf8(read.value(parted.front).left(600)));
            if (!written.value(notes).contains("Pennixnote"))
                problems << QStringLiteral("%1 lacks the note put in").arg(notes);
        }
        // A note whose reference went with the paragraph goes too; every
        // other note stands as read.
        for (const QString &part : {notes, endnotes}) {
            if (edit != u"delete" || !transitional.contains(part))
                continue;
            const QByteArray root = part == notes ? "w:footnotes" : "w:endnotes";
            const QList<QByteArray> read = childElements(transitional.value(part), root);
            const QList<QByteArray> kept = childElements(written.value(part), root);
            totals().docxUserEditBlocks += int(kept.size());
            if (!BxDocxUserEditsCensus::keepsOnlyNotesAsRead(read, kept))
                problems << QStringLiteral("%1 holds notes not as read: %2")
                                .arg(part, firstByteDifference(transitional.value(part), written.value(part)));
        }
    }

    // Undone, the document is the file as read.
    for (int i = 0; i < 40 && vm.canUndo(); ++i)
        vm.undo();
    Q_EMIT vm.aboutToSave();
    const QHash<QString, QByteArray> undone = savedAs(base + QStringLiteral("-undone.docx"));
    QVERIFY(!undone.isEmpty());
    for (const QString &problem : partsNotAsRead(source, undone, QString(), true, &totals().docxUserEditParts))
        problems << QStringLiteral("saved with the edit undone: ") + problem;
    ++totals().docxUserEdits;
    totals().docxUserEditFiles.insert(path);
    ++totals().docxUserEditKinds[edit];
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// The corpus document as the first of three sections: a section of our own
// making with one paragraph of words follows it, typed into, and another
// after that. Saved, the first and the third are their source parts byte
// for byte.
void TestEditCensus::untouchedSections()
{
    QFETCH(QString, path);
    QHash<QString, QByteArray> parts = BxPackageCensus::partsOf(path);
    const QByteArray properties =
        "<hp:secPr id=\"\" textDirection=\"HORIZONTAL\" spaceColumns=\"1134\" tabStop=\"8000\">"
        "<hp:pagePr landscape=\"WIDELY\" width=\"59528\" height=\"84188\" gutterType=\"LEFT_ONLY\">"
        "<hp:margin header=\"4252\" footer=\"4252\" gutter=\"0\" left=\"8504\" right=\"8504\" "
        "top=\"5668\" bottom=\"4252\"/></hp:pagePr></hp:secPr>";
    const auto section = [&properties](const QByteArray &first, const QByteArray &second) {
        const QByteArray paragraph = "<hp:p id=\"%1\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" "
                                     "columnBreak=\"0\" merged=\"0\"><hp:run charPrIDRef=\"0\">";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><hs:sec "
               "xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
               "xmlns:hs=\"http://www.hancom.co.kr/hwpml/2011/section\">"
               + QByteArray(paragraph).replace("%1", "900001") + properties + "<hp:t>" + first
               + "</hp:t></hp:run></hp:p>" + QByteArray(paragraph).replace("%1", "900002") + "<hp:t>" + second
               + "</hp:t></hp:run></hp:p></hs:sec>";
    };
    const QByteArray hpf = parts.value(QStringLiteral("Contents/content.hpf"));
    const QRegularExpression item(QStringLiteral("<opf:item\\b[^>]*\\bhref=\"Contents/section0.xml\"[^>]*/>"));
    const QRegularExpression itemref(QStringLiteral("<opf:itemref\\b[^>]*\\bidref=\"section0\"[^>]*/>"));
    QString manifest = QString::fromUtf8(hpf);
    const QRegularExpressionMatch itemMatch = item.match(manifest);
    const QRegularExpressionMatch itemrefMatch = itemref.match(manifest);
    // A package that does not describe its section so is not one to extend.
    if (!itemMatch.hasMatch() || !itemrefMatch.hasMatch() || parts.contains(QStringLiteral("Contents/section1.xml")))
        return;
    QString items;
    QString refs;
    for (const char *name : {"section1", "section2"}) {
        items += itemMatch.captured(0).replace(QLatin1String("section0"), QLatin1String(name));
        refs += itemrefMatch.captured(0).replace(QLatin1String("section0"), QLatin1String(name));
    }
    manifest.insert(itemrefMatch.capturedEnd(), refs);
    manifest.insert(itemMatch.capturedEnd(), items);
    parts.insert(QStringLiteral("Contents/content.hpf"), manifest.toUtf8());
    QByteArray head = parts.value(QStringLiteral("Contents/header.xml"));
    head.replace("secCnt=\"1\"", "secCnt=\"3\"");
    parts.insert(QStringLiteral("Contents/header.xml"), head);
    parts.insert(QStringLiteral("Contents/section1.xml"), section("Second", "Typed into here."));
    parts.insert(QStringLiteral("Contents/section2.xml"), section("Third", "Left as it was."));
    const QString source = m_dir.filePath(QFileInfo(path).completeBaseName() + QStringLiteral("-sections.hwpx"));
    QVERIFY(zipParts(parts, source));

    BxEditorViewModel vm;
    EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    QCOMPARE(vm.document()->sectionCount(), 3);
    Q_EMIT vm.aboutToSave();
    QVERIFY(view.canvas->canvasGoToModelBlock(1, 1));
    typeText(view.canvas, QStringLiteral("Pennixmid "));
    Q_EMIT vm.aboutToSave();
    QVERIFY(vm.isModified());
    const QString target = m_dir.filePath(QFileInfo(path).completeBaseName() + QStringLiteral("-sections-saved.hwpx"));
    QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(target));
    QCOMPARE(saved.count(), 1);

    const QHash<QString, QByteArray> written = BxPackageCensus::partsOf(target);
    QStringList problems;
    for (const QString &name : {QStringLiteral("Contents/section0.xml"), QStringLiteral("Contents/section2.xml")}) {
        if (written.value(name) != parts.value(name))
            problems << QStringLiteral("%1 is not as read: %2")
                            .arg(name, firstByteDifference(parts.value(name), written.value(name)));
        else
            ++totals().untouchedSections;
    }
    if (!written.value(QStringLiteral("Contents/section1.xml")).contains("Pennixmid Typed into here."))
        problems << QStringLiteral("Contents/section1.xml lacks the typed word");
    ++totals().untouchedSectionFiles;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void TestEditCensus::plainText_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("blank lines and indentation")
        << QByteArray("Title\n\n    indented line\n\tafter a tab\n\n\nlast line\n")
        << QByteArray("Pennixstart Title\n\n    indented line\n\tafter a tab\n\n\nlast line Pennixend\n");
    QTest::newRow("markup-like lines")
        << QByteArray("- 1. first\n- 2. second\n# not a heading\n*stars* and _lines_\n")
        << QByteArray("Pennixstart - 1. first\n- 2. second\n# not a heading\n*stars* and _lines_ Pennixend\n");
    QTest::newRow("no line end at the end")
        << QByteArray("\xed\x95\x9c\xea\xb8\x80 first\nsecond")
        << QByteArray("Pennixstart \xed\x95\x9c\xea\xb8\x80 first\nsecond Pennixend");
}

void TestEditCensus::plainText()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expected);
    const QString path = m_dir.filePath(QStringLiteral("plain-%1.txt").arg(QTest::currentDataTag()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
    }
    BxEditorViewModel vm;
    EditorView view(&vm);
    QSignalSpy openFailed(&vm, &BxEditorViewModel::openFailed);
    vm.openDocument(QUrl::fromLocalFile(path));
    QCOMPARE(openFailed.count(), 0);
    Q_EMIT vm.aboutToSave();
    pressKey(view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(view.canvas, QStringLiteral(" Pennixend"));
    pressKey(view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(view.canvas, QStringLiteral("Pennixstart "));
    QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocument();
    QCOMPARE(saved.count(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QCOMPARE(written, expected);

    Totals &t = totals();
    ++t.files;
    ++t.textFiles;
    t.typedWords += 2;
}

QTEST_MAIN(TestEditCensus)
#include "tst_editcensus.moc"
