// Read accessors of the current-format state and of the first section's page
// setup, as QML binds to them.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "doc/bxpagesetup.h"

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {
const BxPageSetup *firstSetup(const BxDocument *doc)
{
    if (!doc || doc->sectionCount() == 0)
        return nullptr;
    return &doc->section(0)->pageSetup;
}
} // namespace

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

QString BxEditorViewModel::paperSize() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    if (!setup)
        return QStringLiteral("A4");
    switch (setup->paperSize) {
    case PaperA3:
        return QStringLiteral("A3");
    case PaperB5:
        return QStringLiteral("B5");
    case PaperLetter:
        return QStringLiteral("Letter");
    case PaperLegal:
        return QStringLiteral("Legal");
    default:
        return QStringLiteral("A4");
    }
}

double BxEditorViewModel::marginLeft() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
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
    return setup && setup->orientation == 1;
}

int BxEditorViewModel::columnCount() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    return setup && setup->columns >= 2 ? setup->columns : 1;
}

double BxEditorViewModel::columnSpacing() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    return setup ? setup->columnSpacing : 36.0;
}

QColor BxEditorViewModel::pageColor() const
{
    const BxPageSetup *setup = firstSetup(d->document.get());
    if (!setup)
        return d->pageColor;
    return setup->pageColor.isValid() ? setup->pageColor : QColor(Qt::white);
}

} // namespace brixo::Ui
