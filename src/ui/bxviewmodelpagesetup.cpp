// Page setup and breaks, page border, page colour and watermark.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "doc/bxcursor.h"
#include "doc/bxpagebreak.h"
#include "doc/bxsection.h"

#include <cmath>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// Edits page-level settings of the open document: margins, paper, columns, page numbers, page
// border, colour, watermark, hidden pages and inserted breaks. The setters share one path: refuse
// when locked or read-only, change the page setup, mark the document modified, then emit signals,
// so listeners read the new state. Margins, paper size, orientation and watermark go to the first
// section alone, while columns, page numbers, border and colour are written to every section.
// Where a setter tests for a canvas, contentChanged is left out when one is attached.
BxPageSetup *firstSetup(BxEditorViewModelPrivate *d)
{
    // The null result covers both a missing document and one without sections, so callers need
    // just one check.
    if (!d->document || d->document->sectionCount() == 0)
        return nullptr;
    return &d->document->section(0)->pageSetup;
}

// The new page-number control of a section for a number-type word.
QString updatePageNumberControl(const QString &stored, const QString &format, const QString &word)
{
    // Without numbering the whole control is dropped, position included. Choosing a format again
    // later therefore starts from the bottom-centre default below.
    if (format == QLatin1String("none"))
        return QString();
    // A section without a control gets a complete one, for example
    // "pos=BOTTOM_CENTER|formatType=ROMAN_SMALL|sideChar=-" for the word ROMAN_SMALL.
    if (stored.isEmpty())
        return QStringLiteral("pos=BOTTOM_CENTER|formatType=%1|sideChar=-").arg(word);
    QStringList parts = stored.split(QLatin1Char('|'));
    bool found = false;
    // Only the formatType part is rewritten; the position, side character and other parts keep
    // their text and order. With ROMAN_SMALL, "pos=X|formatType=DIGIT|sideChar=-" becomes
    // "pos=X|formatType=ROMAN_SMALL|sideChar=-".
    for (QString &part : parts) {
        if (part.startsWith(QLatin1String("formatType="))) {
            part = QLatin1String("formatType=") + word;
            found = true;
        }
    }
    if (!found)
        parts.append(QLatin1String("formatType=") + word);
    return parts.join(QLatin1Char('|'));
}

// The index in this list is the style number stored in a border line: pageBorder() reads by index
// and setPageBorder() searches by word. Reordering the entries would change the meaning of stored
// borders.
const QStringList borderStyles{QStringLiteral("none"), QStringLiteral("solid"),
                               QStringLiteral("dotted"), QStringLiteral("dashed"),
                               QStringLiteral("double")};

} // namespace

// Stores a changed value of the first section's setup and announces it.
template<typename T, typename Equal>
static void setFirstSection(BxEditorViewModel *q, BxEditorViewModelPrivate *d, T BxPageSetup::*field,
                            const T &value, Equal equal)
{
    if (d->formatLocked())
        return;
    BxPageSetup *setup = firstSetup(d);
    // An unchanged value returns before anything is marked, so setting the same value twice
    // neither modifies the document nor emits a signal.
    if (!setup || equal(setup->*field, value))
        return;
    setup->*field = value;
    d->markModified();
    Q_EMIT q->pageSetupChanged();
    Q_EMIT q->modifiedChanged();
    // The model has already changed here; contentChanged is needed only when no canvas is
    // attached.
    if (!d->hasCanvas())
        Q_EMIT q->contentChanged();
}

// Works like setFirstSection, but reaches one level deeper, into the margins of the setup, which a
// single member pointer of the page setup can't address.
static void setMargin(BxEditorViewModel *q, BxEditorViewModelPrivate *d, double BxPageMargins::*side,
                      double value)
{
    if (d->formatLocked())
        return;
    BxPageSetup *setup = firstSetup(d);
    // The comparison is relative, not absolute: tiny rounding differences between two ordinary
    // margins count as equal, while a step from exactly zero to any other value counts as a
    // change.
    if (!setup || qFuzzyCompare(setup->margins.*side, value))
        return;
    setup->margins.*side = value;
    d->markModified();
    Q_EMIT q->pageSetupChanged();
    Q_EMIT q->modifiedChanged();
    if (!d->hasCanvas())
        Q_EMIT q->contentChanged();
}

bool BxEditorViewModel::getPageHide(int sectionIdx)
{
    // An index out of range, or no document, reads as a visible page rather than an error.
    if (!d->document || sectionIdx < 0 || sectionIdx >= d->document->sectionCount())
        return false;
    return d->document->section(sectionIdx)->pageSetup.hidePage;
}

// The flag belongs to the section's page setup, so it stays with its
// document and is saved with it.
void BxEditorViewModel::setPageHide(int sectionIdx, bool hidden)
{
    if (d->readOnly || !d->document)
        return;
    // Announced while the section still holds its old flag.
    Q_EMIT aboutToSave();
    if (sectionIdx < 0 || sectionIdx >= d->document->sectionCount())
        return;
    BxPageSetup &setup = d->document->section(sectionIdx)->pageSetup;
    if (setup.hidePage == hidden)
        return;
    setup.hidePage = hidden;
    d->markModified();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
}

// Shared by both break commands. The canvas gets the first chance; only if its call yields false,
// which is also the default passed here, is the break put into the model.
static void insertBreak(BxEditorViewModel *q, BxEditorViewModelPrivate *d, bool columnBreak)
{
    if (d->readOnly)
        return;
    if (d->callCanvas<bool>("canvasInsertPageBreak", false, columnBreak)) {
        // The canvas has already inserted the break by now, so this path just announces the edit
        // and runs the canvas follow-up, and must not touch the model blocks itself.
        Q_EMIT q->aboutToSave();
        d->canvasEditSequence();
        return;
    }
    if (!d->document)
        return;
    Q_EMIT q->aboutToSave();
    const BxPosition at = d->cursor->position();
    BxSection *section = d->document->section(at.section);
    if (!section)
        return;
    auto pageBreak = std::make_unique<BxPageBreak>();
    pageBreak->columnBreak = columnBreak;
    // The break becomes a block of its own directly after the caret's block: with the caret in
    // block 4 it is inserted at index 5. The caret's paragraph isn't split.
    section->insertBlock(at.block + 1, std::move(pageBreak));
    d->endStructural();
}

void BxEditorViewModel::insertColumnBreak() { insertBreak(this, d.get(), true); }

void BxEditorViewModel::insertPageBreak() { insertBreak(this, d.get(), false); }

void BxEditorViewModel::setColumnDef(int columns, double spacingPt)
{
    // The spacing test is written as a negated range so that NaN is refused too; every comparison
    // with NaN is false, and a plain "below 0 or above 400" would let it through.
    if (d->formatLocked() || columns < 1 || columns > 3 || !(spacingPt >= 0 && spacingPt <= 400)
        || !d->document || d->document->sectionCount() == 0)
        return;
    bool changed = false;
    // All sections are updated before anything is announced, so a document with many sections
    // still gives one round of signals.
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        BxPageSetup &setup = d->document->section(s)->pageSetup;
        if (setup.columns != columns) {
            setup.columns = columns;
            changed = true;
        }
        // An absolute tolerance also works around zero, where a relative comparison would treat
        // the smallest difference as a change.
        if (std::abs(setup.columnSpacing - spacingPt) > 1e-6) {
            setup.columnSpacing = spacingPt;
            changed = true;
        }
    }
    if (!changed)
        return;
    d->markModified();
    Q_EMIT pageSetupChanged();
    Q_EMIT modifiedChanged();
    if (!d->hasCanvas())
        Q_EMIT contentChanged();
}

// Changes the number of columns and leaves each section's column spacing as it is; setColumnDef()
// sets both.
void BxEditorViewModel::setColumnCount(int columns)
{
    if (d->formatLocked() || columns < 1 || columns > 3 || !d->document
        || d->document->sectionCount() == 0)
        return;
    bool changed = false;
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        BxPageSetup &setup = d->document->section(s)->pageSetup;
        if (setup.columns != columns) {
            setup.columns = columns;
            changed = true;
        }
    }
    if (!changed)
        return;
    d->markModified();
    Q_EMIT pageSetupChanged();
    Q_EMIT modifiedChanged();
    if (!d->hasCanvas())
        Q_EMIT contentChanged();
}

void BxEditorViewModel::setPaperSize(const QString &size)
{
    static const QHash<QString, int> ids{{QStringLiteral("A4"), PaperA4},
                                         {QStringLiteral("A3"), PaperA3},
                                         {QStringLiteral("B5"), PaperB5},
                                         {QStringLiteral("Letter"), PaperLetter},
                                         {QStringLiteral("Legal"), PaperLegal}};
    // Names are matched exactly, including case. An unknown one is ignored instead of falling back
    // to some default paper.
    if (!ids.contains(size))
        return;
    setFirstSection(this, d.get(), &BxPageSetup::paperSize, ids.value(size),
                    [](int a, int b) { return a == b; });
}

void BxEditorViewModel::setPageNumberFormat(const QString &format)
{
    if (d->formatLocked())
        return;
    // The word for "none" is never written to a control, because updatePageNumberControl() returns
    // early for it. The entry is there so that the lookup below accepts "none" as a known format.
    static const QHash<QString, QString> words{{QStringLiteral("arabic"), QStringLiteral("DIGIT")},
                                               {QStringLiteral("roman"), QStringLiteral("ROMAN_SMALL")},
                                               {QStringLiteral("alpha"), QStringLiteral("LATIN_SMALL")},
                                               {QStringLiteral("none"), QStringLiteral("DIGIT")}};
    if (!words.contains(format))
        return;
    const QString word = words.value(format);
    bool changed = d->pageNumberFormat != format;
    const int sections = d->document ? d->document->sectionCount() : 0;
    // A dry run: the controls may differ from the wanted format even when the remembered format
    // already matches, for example in one section of several. The loop stops at the first
    // difference.
    for (int s = 0; s < sections && !changed; ++s) {
        const QString &stored = d->document->section(s)->pageSetup.pageNumberControlRaw;
        changed = updatePageNumberControl(stored, format, word) != stored;
    }
    if (!changed)
        return;
    // Also stored without a document; the section loop then has nothing to do.
    d->pageNumberFormat = format;
    for (int s = 0; s < sections; ++s) {
        BxPageSetup &setup = d->document->section(s)->pageSetup;
        setup.pageNumberFormat = format;
        setup.pageNumberControlRaw = updatePageNumberControl(setup.pageNumberControlRaw, format, word);
    }
    d->markModified();
    Q_EMIT pageSetupChanged();
    Q_EMIT modifiedChanged();
    if (!d->hasCanvas())
        Q_EMIT contentChanged();
}

QString BxEditorViewModel::pageNumberFormat() { return d->pageNumberFormat; }

// Describes the border as one style for all four sides. The defaults come back when there is no
// section or no side has a line.
QVariantMap BxEditorViewModel::pageBorder()
{
    QVariantMap border{{QStringLiteral("style"), QStringLiteral("none")},
                       {QStringLiteral("width"), 0.5},
                       {QStringLiteral("color"), QStringLiteral("#000000")},
                       {QStringLiteral("gap"), 4.0},
                       {QStringLiteral("fromPaper"), false}};
    const BxPageSetup *setup = firstSetup(d.get());
    if (!setup)
        return border;
    const std::pair<const BxBorderLine *, double> sides[] = {
        {&setup->pageBorderTop, setup->pageBorderGapTop},
        {&setup->pageBorderLeft, setup->pageBorderGapLeft},
        {&setup->pageBorderBottom, setup->pageBorderGapBottom},
        {&setup->pageBorderRight, setup->pageBorderGapRight}};
    // The first side that has a line, in the order top, left, bottom, right, speaks for the whole
    // border. If only the left and right sides are set, the left one is reported.
    for (const auto &[line, gap] : sides) {
        if (line->style == BorderNone)
            continue;
        border.insert(QStringLiteral("style"), borderStyles.value(line->style));
        border.insert(QStringLiteral("width"), line->width);
        if (line->color.isValid())
            border.insert(QStringLiteral("color"), line->color.name(QColor::HexRgb));
        border.insert(QStringLiteral("gap"), gap);
        border.insert(QStringLiteral("fromPaper"), setup->pageBorderFromPaper);
        break;
    }
    return border;
}

bool BxEditorViewModel::setPageBorder(const QVariantMap &border)
{
    if (d->formatLocked() || !d->document || d->document->sectionCount() == 0)
        return false;
    // An unknown or missing style word gives -1 and "none" gives 0. Both fall below the test for 1
    // and remove the border.
    const int style = int(borderStyles.indexOf(border.value(QStringLiteral("style")).toString()));
    BxBorderLine line;
    double gap = 0.0;
    bool fromPaper = false;
    if (style >= 1) {
        // Limits that also turn a value that is no number into the lower bound.
        auto limited = [](const QVariant &value, double fallback, double low, double high) {
            bool ok = true;
            // A missing value takes the fallback, a value that is no number the lower bound. For
            // the width, nothing gives 0.5, "abc" gives 0.1 and 10 gives 6.0.
            const double number = value.isValid() ? value.toDouble(&ok) : fallback;
            if (!ok || std::isnan(number))
                return low;
            return qBound(low, number, high);
        };
        line.style = style;
        line.width = limited(border.value(QStringLiteral("width")), 0.5, 0.1, 6.0);
        line.color = QColor(border.value(QStringLiteral("color")).toString());
        if (!line.color.isValid())
            line.color = QColor(Qt::black);
        gap = limited(border.value(QStringLiteral("gap")), 4.0, 0.0, 31.0);
        fromPaper = border.value(QStringLiteral("fromPaper")).toBool();
    }
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        BxPageSetup &setup = d->document->section(s)->pageSetup;
        setup.pageBorderTop = setup.pageBorderBottom = setup.pageBorderLeft =
            setup.pageBorderRight = line;
        setup.pageBorderGapTop = setup.pageBorderGapBottom = setup.pageBorderGapLeft =
            setup.pageBorderGapRight = gap;
        setup.pageBorderFromPaper = fromPaper;
        // Removing the border also resets the header and footer options; setting a visible one
        // leaves them as they were.
        if (style < 1)
            setup.pageBorderAroundHeader = setup.pageBorderAroundFooter = false;
    }
    d->markModified();
    Q_EMIT pageSetupChanged();
    Q_EMIT modifiedChanged();
    return true;
}

void BxEditorViewModel::setMarginLeft(double value)
{
    setMargin(this, d.get(), &BxPageMargins::left, value);
}

void BxEditorViewModel::setMarginRight(double value)
{
    setMargin(this, d.get(), &BxPageMargins::right, value);
}

void BxEditorViewModel::setMarginTop(double value)
{
    setMargin(this, d.get(), &BxPageMargins::top, value);
}

void BxEditorViewModel::setMarginBottom(double value)
{
    setMargin(this, d.get(), &BxPageMargins::bottom, value);
}

void BxEditorViewModel::setLandscapeOrientation(bool landscape)
{
    setFirstSection(this, d.get(), &BxPageSetup::orientation, landscape ? 1 : 0,
                    [](int a, int b) { return a == b; });
}

void BxEditorViewModel::setPageColor(const QColor &color)
{
    if (d->readOnly)
        return;
    // An invalid colour means the page returns to white, so an invalid colour on a white page is
    // no change.
    const QColor wanted = color.isValid() ? color : QColor(Qt::white);
    if (wanted == pageColor())
        return;
    d->pageColor = wanted;
    // Without a document only the view model's own colour changes, and nothing is marked modified.
    if (d->document) {
        for (int s = 0; s < d->document->sectionCount(); ++s)
            d->document->section(s)->pageSetup.pageColor = wanted;
        d->markModified();
        Q_EMIT modifiedChanged();
    }
    Q_EMIT pageColorChanged();
}

// The view model keeps the text itself and copies it to the first section if there is one, so the
// call also takes effect without a document.
void BxEditorViewModel::setWatermarkText(const QString &text)
{
    if (d->readOnly || text == d->watermarkText)
        return;
    d->watermarkText = text;
    if (BxPageSetup *setup = firstSetup(d.get())) {
        setup->watermarkText = text;
        d->markModified();
    }
    Q_EMIT watermarkTextChanged();
}

void BxEditorViewModel::setWatermarkImagePath(const QString &path)
{
    if (d->readOnly || path == d->watermarkImagePath)
        return;
    d->watermarkImagePath = path;
    if (BxPageSetup *setup = firstSetup(d.get())) {
        setup->watermarkImagePath = path;
        d->markModified();
    }
    Q_EMIT watermarkImagePathChanged();
}

} // namespace brixo::Ui
