// Headers and footers: by cursor, by index, first-page and even-page variants, hiding.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxparagraphedit.h"

#include "doc/bxcursor.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

using BlockList = std::vector<std::unique_ptr<BxBlock>>;

// Any missing document or out-of-range index gives null, so callers need just one test. With two
// sections, indexes 0 and 1 pass while -1 and 2 give null.
BxSection *sectionAt(BxEditorViewModelPrivate *d, int index)
{
    if (!d->document || index < 0 || index >= d->document->sectionCount())
        return nullptr;
    return d->document->section(index);
}

// The pointer leads into the section itself, so writing through it changes the document. Null
// means there is no such section; a section without a header gives a valid pointer to an empty
// list.
BlockList *headerFooterList(BxEditorViewModelPrivate *d, int sectionIdx, bool isHeader)
{
    BxSection *section = sectionAt(d, sectionIdx);
    if (!section)
        return nullptr;
    return isHeader ? &section->header : &section->footer;
}

// The pointers do not own anything: the list keeps the blocks, so clearing it or erasing from it
// leaves them dangling. The result is a snapshot and does not follow later additions.
QList<BxParagraph *> paragraphsOf(BlockList &list)
{
    QList<BxParagraph *> paragraphs;
    for (const auto &block : list) {
        if (block->type() == BxBlockType::Paragraph)
            paragraphs.append(static_cast<BxParagraph *>(block.get()));
    }
    return paragraphs;
}

// The index counts paragraphs, not blocks: in a list of table, paragraph, paragraph, index 0 is
// the second block. A null list is accepted, so the result of headerFooterList can be passed
// straight in.
BxParagraph *paragraphIn(BlockList *list, int paraIdx)
{
    if (!list)
        return nullptr;
    const QList<BxParagraph *> paragraphs = paragraphsOf(*list);
    return paraIdx >= 0 && paraIdx < paragraphs.size() ? paragraphs.at(paraIdx) : nullptr;
}

// For empty text, runForEmpty chooses between a paragraph with one empty run and a paragraph with
// no runs at all. Non-empty text gets its single run either way.
std::unique_ptr<BxParagraph> paragraphWith(const QString &text, bool runForEmpty)
{
    auto paragraph = std::make_unique<BxParagraph>();
    if (!text.isEmpty() || runForEmpty) {
        BxRun run;
        run.text = text;
        paragraph->runs.append(run);
    }
    return paragraph;
}

// The run of the header and footer texts written at the cursor: small grey.
BxRun decorationRun(const QString &text)
{
    BxRun run;
    run.text = text;
    run.charFormat->fontSize = 9.0;
    run.charFormat->color = QColor(113, 113, 122);
    return run;
}

// Replaces the whole list, including blocks that are not paragraphs. "a\n\nb" becomes three
// paragraphs, the middle one without runs.
void setBlockListText(BlockList &list, const QString &text)
{
    list.clear();
    // Splitting an empty string would still yield one empty part and so one paragraph. Returning
    // here keeps the list truly empty, which is what the emptiness tests read as "no text set".
    if (text.isEmpty())
        return;
    for (const QString &part : text.split(QLatin1Char('\n')))
        list.push_back(paragraphWith(part, false));
}

// Blocks other than paragraphs are skipped. Paragraphs "A", "" and "B" give "A\n\nB", which
// setHeaderFooterText splits into the same three paragraphs again.
QString joinedText(BlockList &list)
{
    QString text;
    for (const BxParagraph *paragraph : paragraphsOf(list)) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += paragraph->plainText();
    }
    return text;
}

// The member pointer picks which of the section's lists to read, so one function serves the four
// variants. "A" and "B" build "A\nB\n", and trimming drops the last newline together with any
// other white space at either end.
QString variantText(BxSection *section, BlockList BxSection::*list)
{
    if (!section || (section->*list).empty())
        return QString();
    QString text;
    for (const BxParagraph *paragraph : paragraphsOf(section->*list))
        text += paragraph->plainText() + QLatin1Char('\n');
    return text.trimmed();
}

} // namespace

// ---- the header and footer at the cursor --------------------------------------

static bool insertDecoration(BxEditorViewModel *q, BxEditorViewModelPrivate *d, bool isHeader)
{
    if (d->formatLocked() || !d->document || d->document->sectionCount() == 0)
        return false;
    // The signal goes out before the section is looked up, so whatever its directly connected
    // handlers change in the document is in place when the list is tested and filled.
    Q_EMIT q->aboutToSave();
    BxSection *section = sectionAt(d, d->cursor->position().section);
    if (!section)
        return false;
    BlockList &list = isHeader ? section->header : section->footer;
    // Existing content is not overwritten. The test is on blocks, so even a single empty paragraph
    // counts as a header and refuses the insertion.
    if (!list.empty())
        return false;
    const QString text = isHeader ? QStringLiteral("Header") : QStringLiteral("Footer");
    auto paragraph = std::make_unique<BxParagraph>();
    paragraph->runs.append(decorationRun(text));
    list.push_back(std::move(paragraph));
    d->markModified();
    Q_EMIT q->modifiedChanged();
    const char *operation = isHeader ? "canvasSetHeaderText" : "canvasSetFooterText";
    // The model already holds the text at this point. modelMutated goes out only when the call
    // yields false, which is also the default passed for it.
    if (!d->callCanvas<bool>(operation, false, text))
        Q_EMIT q->modelMutated();
    return true;
}

bool BxEditorViewModel::insertHeader() { return insertDecoration(this, d.get(), true); }

bool BxEditorViewModel::insertFooter() { return insertDecoration(this, d.get(), false); }

// Reads the first paragraph only, unlike getHeaderFooterText, which joins them all. Being a getter
// does not make it silent: it emits aboutToSave before it looks at the model.
static QString decorationText(BxEditorViewModel *q, BxEditorViewModelPrivate *d, bool isHeader)
{
    Q_EMIT q->aboutToSave();
    // The cursor is consulted only once a document is known to exist; without one the result is an
    // empty string.
    BxSection *section = d->document ? sectionAt(d, d->cursor->position().section) : nullptr;
    if (!section)
        return QString();
    BlockList &list = isHeader ? section->header : section->footer;
    const QList<BxParagraph *> paragraphs = paragraphsOf(list);
    return paragraphs.isEmpty() ? QString() : paragraphs.constFirst()->plainText();
}

QString BxEditorViewModel::headerText() { return decorationText(this, d.get(), true); }

QString BxEditorViewModel::footerText() { return decorationText(this, d.get(), false); }

// Locked like every other header and footer edit, and written over the
// newest canvas text so that nothing typed since is lost.
static void setDecorationText(BxEditorViewModel *q, BxEditorViewModelPrivate *d, bool isHeader,
                              const QString &text)
{
    if (d->formatLocked() || !d->document)
        return;
    Q_EMIT q->aboutToSave();
    BxSection *section = sectionAt(d, d->cursor->position().section);
    if (!section)
        return;
    BlockList &list = isHeader ? section->header : section->footer;
    // The text goes into the first paragraph; shapes or tables before it
    // stay. A list of objects alone gains a paragraph after them.
    QList<BxParagraph *> paragraphs = paragraphsOf(list);
    if (paragraphs.isEmpty()) {
        list.push_back(std::make_unique<BxParagraph>());
        // The earlier list was a snapshot taken while there was no paragraph, so it has to be
        // built again to contain the one just added.
        paragraphs = paragraphsOf(list);
    }
    // All runs of the first paragraph give way to a single one, while its paragraph format and any
    // later paragraphs stay. A newline in the text is not split into paragraphs here.
    paragraphs.constFirst()->runs = {decorationRun(text)};
    d->markModified();
    Q_EMIT q->modifiedChanged();
    Q_EMIT q->contentChanged();
    if (d->hasCanvas())
        Q_EMIT q->modelMutated();
}

void BxEditorViewModel::setHeaderText(const QString &text) { setDecorationText(this, d.get(), true, text); }

void BxEditorViewModel::setFooterText(const QString &text) { setDecorationText(this, d.get(), false, text); }

// ---- by index -------------------------------------------------------------------

QVariantList BxEditorViewModel::getHeaderFooterList()
{
    QVariantList list;
    if (!d->document)
        return list;
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        const BxSection *section = d->document->section(s);
        // Both flags test for blocks, not for visible text: a header holding one empty paragraph
        // is reported as present, and a hidden one is too.
        list.append(QVariantMap{{QStringLiteral("sectionIdx"), s},
                                {QStringLiteral("hasHeader"), !section->header.empty()},
                                {QStringLiteral("hasFooter"), !section->footer.empty()}});
    }
    return list;
}

QString BxEditorViewModel::getHeaderFooterText(int sectionIdx, bool isHeader)
{
    // A missing section and an empty header both come back as an empty string. The "valid" entry
    // of getHeaderFooterParaInfo tells the two apart.
    BlockList *list = headerFooterList(d.get(), sectionIdx, isHeader);
    return list ? joinedText(*list) : QString();
}

// Replaces the complete list, tables and shapes included. The text is split at newlines, and each
// part, even an empty one, gets a run: "a\n" gives two paragraphs, the second with an empty run.
void BxEditorViewModel::setHeaderFooterText(int sectionIdx, bool isHeader, const QString &text)
{
    if (d->readOnly || !d->document)
        return;
    d->beginStructural();
    // The list is fetched after beginStructural, so the pointer belongs to the document as that
    // call leaves it.
    BlockList *list = headerFooterList(d.get(), sectionIdx, isHeader);
    if (!list)
        return;
    list->clear();
    if (!text.isEmpty()) {
        for (const QString &part : text.split(QLatin1Char('\n')))
            list->push_back(paragraphWith(part, true));
    }
    d->endStructural();
}

// Empty text clears the list without adding a paragraph, so hasHeaderFooter answers false
// afterwards. The read-only check is the one in setHeaderFooterText.
void BxEditorViewModel::deleteHeaderFooter(int sectionIdx, bool isHeader)
{
    setHeaderFooterText(sectionIdx, isHeader, QString());
}

bool BxEditorViewModel::hasHeaderFooter(int sectionIdx, bool isHeader)
{
    BlockList *list = headerFooterList(d.get(), sectionIdx, isHeader);
    return list && !list->empty();
}

// For an unknown section the map holds only "valid", so callers must test that before reading the
// counts. Line breaks between paragraphs are not counted: "Header" and "AB" give paraCount 2 and
// totalChars 8, in UTF-16 code units.
QVariantMap BxEditorViewModel::getHeaderFooterParaInfo(int sectionIdx, bool isHeader)
{
    BlockList *list = headerFooterList(d.get(), sectionIdx, isHeader);
    if (!list)
        return {{QStringLiteral("valid"), false}};
    const QList<BxParagraph *> paragraphs = paragraphsOf(*list);
    int chars = 0;
    for (const BxParagraph *paragraph : paragraphs)
        chars += int(paragraph->plainText().size());
    return {{QStringLiteral("valid"), true},
            {QStringLiteral("paraCount"), int(paragraphs.size())},
            {QStringLiteral("totalChars"), chars}};
}

// When the section or paragraph does not exist, the map is built from a default format with false
// as the second argument, where a real paragraph passes true.
QVariantMap BxEditorViewModel::getParaPropertiesInHF(int sectionIdx, bool isHeader, int paraIdx)
{
    const BxParagraph *paragraph =
        paragraphIn(headerFooterList(d.get(), sectionIdx, isHeader), paraIdx);
    return paragraph ? paraFormatToMap(paragraph->paraFormat, true)
                     : paraFormatToMap(BxParaFormat(), false);
}

// A section that does not exist counts as not hidden.
bool BxEditorViewModel::isHeaderFooterHidden(int sectionIdx, bool isHeader)
{
    const BxSection *section = sectionAt(d.get(), sectionIdx);
    if (!section)
        return false;
    return isHeader ? section->pageSetup.hideHeader : section->pageSetup.hideFooter;
}

// The flag belongs to the section's page setup: it stays with its document
// and is saved with it.
bool BxEditorViewModel::toggleHideHeaderFooter(int sectionIdx, bool isHeader)
{
    if (d->readOnly || !d->document)
        return false;
    Q_EMIT aboutToSave();
    BxSection *section = sectionAt(d.get(), sectionIdx);
    if (!section)
        return false;
    // The reference binds to the field in the section, so flipping it writes to the document
    // directly. The new state is returned; false can therefore mean either "now shown" or "nothing
    // was toggled".
    bool &hidden = isHeader ? section->pageSetup.hideHeader : section->pageSetup.hideFooter;
    hidden = !hidden;
    d->markModified();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
    return hidden;
}

bool BxEditorViewModel::createHeaderFooter(int sectionIdx, bool isHeader)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    BlockList *list = headerFooterList(d.get(), sectionIdx, isHeader);
    // Only an empty list is filled, so a second call returns false and leaves the first header
    // alone. The new paragraph has no runs and no sample text, unlike the one from insertHeader.
    if (!list || !list->empty())
        return false;
    list->push_back(std::make_unique<BxParagraph>());
    d->endStructural();
    return true;
}

// Appends exactly one paragraph after whatever is there; a newline in the text stays inside it. An
// empty list is fine, so this also gives a section its first header or footer.
bool BxEditorViewModel::insertParagraphInHF(int sectionIdx, bool isHeader, const QString &text)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    BlockList *list = headerFooterList(d.get(), sectionIdx, isHeader);
    if (!list)
        return false;
    list->push_back(paragraphWith(text, false));
    d->endStructural();
    return true;
}

// Turns the template name into text and hands it to setHeaderFooterText, so existing content is
// replaced. The tokens in braces are stored as plain text. A name not listed here appears in
// brackets: "draft" becomes "[draft]".
bool BxEditorViewModel::applyHFTemplate(int sectionIdx, bool isHeader, const QString &templateName)
{
    if (d->readOnly || !d->document)
        return false;
    QString text;
    if (templateName == QLatin1String("page-of-pages"))
        text = QStringLiteral("- {page}/{pages} -");
    else if (templateName == QLatin1String("date-right"))
        text = QStringLiteral("\t\t{date}");
    else if (templateName == QLatin1String("filename"))
        text = fileName().isEmpty() ? QStringLiteral("untitled") : fileName();
    else
        text = QLatin1Char('[') + templateName + QLatin1Char(']');
    setHeaderFooterText(sectionIdx, isHeader, text);
    return true;
}

bool BxEditorViewModel::applyParaFormatInHF(int sectionIdx, bool isHeader, int paraIdx,
                                            const QVariantMap &props)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    BxParagraph *paragraph = paragraphIn(headerFooterList(d.get(), sectionIdx, isHeader), paraIdx);
    if (!paragraph)
        return false;
    // Only the keys present in the map are written, so a caller can change the alignment and keep
    // the indent. A present value that does not convert to a number is stored as 0, the result of
    // the QVariant conversion.
    if (props.contains(QStringLiteral("alignment")))
        paragraph->paraFormat->alignment = props.value(QStringLiteral("alignment")).toInt();
    if (props.contains(QStringLiteral("leftIndent")))
        paragraph->paraFormat->leftIndent = props.value(QStringLiteral("leftIndent")).toDouble();
    d->endStructural();
    return true;
}

// Cuts inside the runs, so the text around the deleted span keeps its
// formats.
bool BxEditorViewModel::deleteTextInHeaderFooter(int sectionIdx, bool isHeader, int paraIdx,
                                                 int startOff, int endOff)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    BxParagraph *paragraph = paragraphIn(headerFooterList(d.get(), sectionIdx, isHeader), paraIdx);
    if (!paragraph)
        return false;
    const int length = int(paragraph->plainText().size());
    // Offsets count in the paragraph's plain text. The start must lie inside it and before the
    // end, so an empty span or an empty paragraph is refused.
    if (startOff < 0 || startOff >= length || startOff >= endOff)
        return false;
    // An end beyond the text is cut back instead of refused: with length 6, a span from 4 to 99
    // removes from 4 to 6.
    removeParagraphText(*paragraph, startOff, qMin(endOff, length));
    d->endStructural();
    return true;
}

bool BxEditorViewModel::insertFieldInHF(int sectionIdx, bool isHeader, const QString &fieldName)
{
    if (d->readOnly || !d->document)
        return false;
    // The field becomes a paragraph of its own at the end of the list, not text at a caret: "page"
    // adds the paragraph "{page}".
    return insertParagraphInHF(sectionIdx, isHeader, QLatin1Char('{') + fieldName + QLatin1Char('}'));
}

bool BxEditorViewModel::mergeParagraphInHF(int sectionIdx, bool isHeader, int paraIdx)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    BlockList *list = headerFooterList(d.get(), sectionIdx, isHeader);
    BxParagraph *paragraph = paragraphIn(list, paraIdx);
    if (!paragraph)
        return false;
    // paraIdx counts paragraphs only, while the neighbour must be found among all blocks.
    // Searching for the pointer turns the paragraph index into a position in the list.
    auto at = std::find_if(list->begin(), list->end(),
                           [paragraph](const auto &block) { return block.get() == paragraph; });
    auto next = std::next(at);
    // Only a paragraph that directly follows can be merged. The last block has no successor, and a
    // table or shape in between refuses the merge even if another paragraph comes later.
    if (next == list->end() || (*next)->type() != BxBlockType::Paragraph)
        return false;
    // The runs are copied before the erase destroys the paragraph that owns them. The merged
    // paragraph keeps its own paragraph format; that of the second one is lost.
    paragraph->runs.append(static_cast<BxParagraph *>(next->get())->runs);
    list->erase(next);
    d->endStructural();
    return true;
}

bool BxEditorViewModel::mergeParagraphInHeaderFooter(int sectionIdx, bool isHeader, int paraIdx)
{
    return mergeParagraphInHF(sectionIdx, isHeader, paraIdx);
}

int BxEditorViewModel::navigateHFByPage(int, bool, int) { return 0; }

int BxEditorViewModel::navigateHeaderFooterByPage(int, bool, int) { return 0; }

// ---- first-page and even-page variants, mirrored margins -------------------------

// The variant switches and texts belong to the document: every change marks
// it modified, so closing asks to save.
static void setVariantText(BxEditorViewModel *q, BxEditorViewModelPrivate *d, int sectionIdx,
                           BlockList BxSection::*list, bool BxPageSetup::*flag, const QString &text)
{
    if (d->formatLocked() || !d->document)
        return;
    Q_EMIT q->aboutToSave();
    BxSection *section = sectionAt(d, sectionIdx);
    if (!section)
        return;
    // Text and switch change together: non-empty text turns the variant on, and empty text clears
    // the list and turns it off. The two member pointers must therefore name the same variant.
    setBlockListText(section->*list, text);
    section->pageSetup.*flag = !text.isEmpty();
    d->markModified();
    Q_EMIT q->pageSetupChanged();
    Q_EMIT q->modifiedChanged();
    if (d->hasCanvas())
        Q_EMIT q->modelMutated();
}

static bool variantFlag(BxEditorViewModelPrivate *d, int sectionIdx, bool BxPageSetup::*flag)
{
    const BxSection *section = sectionAt(d, sectionIdx);
    return section && section->pageSetup.*flag;
}

// Changes the switch alone. The variant's stored text stays, so turning it off and on again brings
// the same text back.
static void setVariantFlag(BxEditorViewModel *q, BxEditorViewModelPrivate *d, int sectionIdx,
                           bool BxPageSetup::*flag, bool value)
{
    if (d->formatLocked())
        return;
    BxSection *section = sectionAt(d, sectionIdx);
    // Setting the value already stored ends here, so it neither marks the document modified nor
    // emits signals. A missing document is covered too, since sectionAt then returns null.
    if (!section || section->pageSetup.*flag == value)
        return;
    section->pageSetup.*flag = value;
    d->markModified();
    Q_EMIT q->pageSetupChanged();
    Q_EMIT q->modifiedChanged();
}

bool BxEditorViewModel::isFirstPageHeaderDifferent(int sectionIdx)
{
    return variantFlag(d.get(), sectionIdx, &BxPageSetup::firstPageHeaderDifferent);
}

void BxEditorViewModel::setFirstPageHeaderDifferent(bool different, int sectionIdx)
{
    setVariantFlag(this, d.get(), sectionIdx, &BxPageSetup::firstPageHeaderDifferent, different);
}

bool BxEditorViewModel::isFirstPageFooterDifferent(int sectionIdx)
{
    return variantFlag(d.get(), sectionIdx, &BxPageSetup::firstPageFooterDifferent);
}

void BxEditorViewModel::setFirstPageFooterDifferent(bool different, int sectionIdx)
{
    setVariantFlag(this, d.get(), sectionIdx, &BxPageSetup::firstPageFooterDifferent, different);
}

bool BxEditorViewModel::isEvenPageHeaderDifferent(int sectionIdx)
{
    return variantFlag(d.get(), sectionIdx, &BxPageSetup::evenPageHeaderDifferent);
}

void BxEditorViewModel::setEvenPageHeaderDifferent(bool different, int sectionIdx)
{
    setVariantFlag(this, d.get(), sectionIdx, &BxPageSetup::evenPageHeaderDifferent, different);
}

bool BxEditorViewModel::isEvenPageFooterDifferent(int sectionIdx)
{
    return variantFlag(d.get(), sectionIdx, &BxPageSetup::evenPageFooterDifferent);
}

void BxEditorViewModel::setEvenPageFooterDifferent(bool different, int sectionIdx)
{
    setVariantFlag(this, d.get(), sectionIdx, &BxPageSetup::evenPageFooterDifferent, different);
}

bool BxEditorViewModel::isMirroredMargins(int sectionIdx)
{
    return variantFlag(d.get(), sectionIdx, &BxPageSetup::mirroredMargins);
}

// Shares the variant helpers because it is a plain page setup flag as well, but it has no text
// list and no text setter that could change it.
void BxEditorViewModel::setMirroredMargins(bool mirrored, int sectionIdx)
{
    setVariantFlag(this, d.get(), sectionIdx, &BxPageSetup::mirroredMargins, mirrored);
}

QString BxEditorViewModel::getFirstPageHeaderText(int sectionIdx)
{
    return variantText(sectionAt(d.get(), sectionIdx), &BxSection::firstPageHeader);
}

// Also sets firstPageHeaderDifferent according to the text, so callers need not switch the variant
// on first.
void BxEditorViewModel::setFirstPageHeaderText(const QString &text, int sectionIdx)
{
    setVariantText(this, d.get(), sectionIdx, &BxSection::firstPageHeader,
                   &BxPageSetup::firstPageHeaderDifferent, text);
}

QString BxEditorViewModel::getFirstPageFooterText(int sectionIdx)
{
    return variantText(sectionAt(d.get(), sectionIdx), &BxSection::firstPageFooter);
}

void BxEditorViewModel::setFirstPageFooterText(const QString &text, int sectionIdx)
{
    setVariantText(this, d.get(), sectionIdx, &BxSection::firstPageFooter,
                   &BxPageSetup::firstPageFooterDifferent, text);
}

QString BxEditorViewModel::getEvenPageHeaderText(int sectionIdx)
{
    return variantText(sectionAt(d.get(), sectionIdx), &BxSection::evenPageHeader);
}

void BxEditorViewModel::setEvenPageHeaderText(const QString &text, int sectionIdx)
{
    setVariantText(this, d.get(), sectionIdx, &BxSection::evenPageHeader,
                   &BxPageSetup::evenPageHeaderDifferent, text);
}

QString BxEditorViewModel::getEvenPageFooterText(int sectionIdx)
{
    return variantText(sectionAt(d.get(), sectionIdx), &BxSection::evenPageFooter);
}

// Passing an empty string removes the text and switches evenPageFooterDifferent off in the same
// call.
void BxEditorViewModel::setEvenPageFooterText(const QString &text, int sectionIdx)
{
    setVariantText(this, d.get(), sectionIdx, &BxSection::evenPageFooter,
                   &BxPageSetup::evenPageFooterDifferent, text);
}

} // namespace brixo::Ui
