#pragma once

#include <QFont>
#include <QString>

#include <optional>

class QTextBlock;
class QTextLayout;
class QTextTableCellFormat;

namespace brixo::Doc {

// Private markers of the ranges the cell fitting adds to a block's layout;
// the next pass finds its own ranges by them and keeps, replaces or drops them.
constexpr int SqueezeSpacingMarker = 0x100000 + 0x5153;
constexpr int NumericFitMarker = 0x100000 + 0x515A;

// A font of weight 600 or more whose real bold face is wider than its
// regular face.
bool hasWiderBoldFace(const QFont &font);
// Every character is of a script the bold-width rule measures at regular
// weight: Common, Latin, Greek, Cyrillic, Hangul, Hiragana, Katakana,
// Bopomofo or Han.
bool isCjkOrLatinText(const QString &text);
// The width of the block's text on one unbounded line, with its letter
// spacing or with `spacing` points in its place (0: none).
qreal naturalTextWidth(const QTextBlock &block, bool docxMode, std::optional<qreal> spacing = std::nullopt);
// A cell paragraph whose cell or paragraph shape asks to squeeze its text
// onto one line rather than wrap it.
bool isSqueezeParagraph(const QTextBlock &block, const QTextTableCellFormat &cellFormat);

struct BxCellFitInput
{
    qreal usable = 0;      // line width of the block in its cell
    qreal markWidth = 0;   // room taken by the paragraph's list mark
    bool docxMode = false;
};

// Fits a cell paragraph into its cell: a squeeze cell closes its letter
// spacing until the text fits one line; a numeric cell up to 1.6 times too
// wide shrinks its font, never below 0.78 of its size. Returns true when the
// layout's format ranges changed (its cached lines are then stale).
bool fitCellParagraph(const QTextBlock &block, QTextLayout *layout,
                      const QTextTableCellFormat &cellFormat, const BxCellFitInput &input);

} // namespace brixo::Doc
