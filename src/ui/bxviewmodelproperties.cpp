// Read accessors of the current-format state and of the first section's page
// setup, as QML binds to them.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "doc/bxpagesetup.h"

#include <algorithm>
#include <cmath>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {
// Only section 0 is consulted, so a document with differing sections is described by its first
// one. Returns nullptr without a document or sections, and each accessor below then supplies its
// own default. The pointer leads into the document and is meant for immediate use only.
const BxPageSetup *firstSetup(const BxDocument *doc)
{
    if (!doc || doc->sectionCount() == 0)
        return nullptr;
    return &doc->section(0)->pageSetup;
}
} // namespace

// This getter and the ones down to currentStyleName hand out values cached in d. They do not look
// at the caret or the document, so they are as current as the last update of those fields.
QString BxEditorViewModel::currentFontFamily() const { return d->currentFontFamily; }
double BxEditorViewModel::currentFontSize() const { return d->currentFontSize; }
bool BxEditorViewModel::isBold() const { return d->isBold; }
bool BxEditorViewModel::isItalic() const { return d->isItalic; }
bool BxEditorViewModel::isUnderline() const { return d->isUnderline; }
QColor BxEditorViewModel::currentFontColor() const { return d->currentFontColor; }
QColor BxEditorViewModel::currentHighlightColor() const { return d->currentHighlightColor; }
bool BxEditorViewModel::isStrikethrough() const { return d->isStrikethrough; }
bool BxEditorViewModel::isCharBorder() const { return d->isCharBorder; }
bool BxEditorViewModel::isSubscript() const { return d->isSubscript; }
bool BxEditorViewModel::isSuperscript() const { return d->isSuperscript; }
int BxEditorViewModel::currentLetterSpacing() const { return d->currentLetterSpacing; }
int BxEditorViewModel::currentCharWidth() const { return d->currentCharWidth; }
int BxEditorViewModel::currentAlignment() const { return d->currentAlignment; }
double BxEditorViewModel::currentLeftIndent() const { return d->currentLeftIndent; }
double BxEditorViewModel::currentRightIndent() const { return d->currentRightIndent; }
double BxEditorViewModel::currentFirstLineIndent() const { return d->currentFirstLineIndent; }
double BxEditorViewModel::currentSpaceBefore() const { return d->currentSpaceBefore; }
double BxEditorViewModel::currentSpaceAfter() const { return d->currentSpaceAfter; }
double BxEditorViewModel::currentLineSpacing() const { return d->currentLineSpacing; }
QString BxEditorViewModel::currentBullet() const { return d->currentBullet; }
QString BxEditorViewModel::currentStyleName() const { return d->currentStyleName; }

// The paper is named by its size, so a sheet stored as a custom size (every
// HWPX page is) still shows as the A4, Letter or B5 it is. Sizes within a
// millimetre count as the same sheet; anything else is a custom paper.
QString BxEditorViewModel::paperSize() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    // Agrees with the defaults of paperWidthPt and paperHeightPt, 595.28 x 841.89 points, which
    // are an A4 sheet.
    if (!setup)
        return QStringLiteral("A4");
    struct NamedSheet
    {
        const char *name;
        double width;
        double height;
    };
    // Portrait sizes in points; B5 is both the ISO sheet and the 182 x 257 mm
    // sheet Korean and Japanese documents call B5.
    static constexpr NamedSheet kSheets[] = {
        {"A4", 595.28, 841.89}, {"A3", 841.89, 1190.55}, {"B5", 498.9, 708.66},
        {"B5", 515.91, 728.5},  {"Letter", 612.0, 792.0}, {"Legal", 612.0, 1008.0},
    };
    // A sheet stored as 595 x 842 points is off by 0.28 and 0.11 and still counts as A4. The two
    // B5 entries lie about 17 points apart in width, far more than the tolerance, so both are
    // needed.
    constexpr double kTolerance = 2.9; // about one millimetre
    const double w = setup->effectivePageWidth();
    const double h = setup->effectivePageHeight();
    // Sorting the sides lets the portrait table serve landscape pages too: 841.89 x 595.28 is
    // compared as 595.28 x 841.89 and is A4 as well.
    const double shortSide = std::min(w, h);
    const double longSide = std::max(w, h);
    for (const NamedSheet &sheet : kSheets) {
        // Both sides have to fit. Letter and Legal share the width of 612 and are told apart only
        // by 792 against 1008.
        if (std::abs(shortSide - sheet.width) <= kTolerance && std::abs(longSide - sheet.height) <= kTolerance)
            return QString::fromLatin1(sheet.name);
    }
    return QStringLiteral("Custom");
}

double BxEditorViewModel::marginLeft() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    // Margins are in points; 72 is one inch, the default of all four margin accessors when there
    // is no page setup.
    return setup ? setup->margins.left : 72.0;
}

double BxEditorViewModel::marginRight() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    return setup ? setup->margins.right : 72.0;
}

double BxEditorViewModel::marginTop() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    return setup ? setup->margins.top : 72.0;
}

double BxEditorViewModel::marginBottom() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    return setup ? setup->margins.bottom : 72.0;
}

double BxEditorViewModel::paperWidthPt() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    // The effective size is reported, the same one paperSize compares, so the name and the numbers
    // describe one sheet.
    return setup ? setup->effectivePageWidth() : 595.28;
}

double BxEditorViewModel::paperHeightPt() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    return setup ? setup->effectivePageHeight() : 841.89;
}

bool BxEditorViewModel::landscapeOrientation() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    // Taken from the stored orientation, not from comparing width and height. Without a page setup
    // the answer is portrait.
    return setup && setup->orientation == 1;
}

int BxEditorViewModel::columnCount() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    // Zero, one and negative counts all mean ordinary text in a single column, so callers never
    // receive less than 1.
    return setup && setup->columns >= 2 ? setup->columns : 1;
}

double BxEditorViewModel::columnSpacing() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    // 36 points is half an inch. The stored spacing is returned even when the page has only one
    // column.
    return setup ? setup->columnSpacing : 36.0;
}

QColor BxEditorViewModel::pageColor() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    // Two different fallbacks: without a page setup the view model's own colour is used, while a
    // page setup with no valid colour means white paper.
    if (!setup)
        return d->pageColor;
    return setup->pageColor.isValid() ? setup->pageColor : QColor(Qt::white);
}

} // namespace brixo::Ui
