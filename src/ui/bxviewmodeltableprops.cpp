// Table and cell properties: the maps of the table-properties and
// cell-border dialogs, and a paragraph style for the paragraphs of a cell.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxtableedits_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "text/bxtablekeys_p.h"

namespace brixo::Ui {

using namespace Doc;

namespace {

// Numbers without a case of their own, 1 among them, read as "solid".
QString cellBorderStyleName(int style)
{
    switch (style) {
    case 0:
        return QStringLiteral("none");
    case 2:
        return QStringLiteral("dotted");
    case 3:
        return QStringLiteral("dashed");
    case 4:
        return QStringLiteral("double");
    default:
        return QStringLiteral("solid");
    }
}

// The inverse of cellBorderStyleName. Unknown and empty names become 1, so an unlisted number such
// as 7 goes out as "solid" and comes back as 1.
int cellBorderStyleNumber(const QString &name)
{
    if (name == QLatin1String("none"))
        return 0;
    if (name == QLatin1String("dotted"))
        return 2;
    if (name == QLatin1String("dashed"))
        return 3;
    if (name == QLatin1String("double"))
        return 4;
    return 1;
}

// HexRgb writes "#rrggbb" without the alpha part. An invalid colour stands for "not set" and
// yields the caller's replacement text.
QString borderColorText(const QColor &color, const QString &none)
{
    return color.isValid() ? color.name(QColor::HexRgb) : none;
}

// The caret's cell of the table at the caret on the model path: row from
// the position's offset, column from its run.
BxTableCell *caretTableCell(const TableEdit::TableAtCaret &found, const BxPosition &caret)
{
    return found.table ? found.table->cellAt(caret.offset, caret.run) : nullptr;
}

} // namespace

// Returns an empty map when there is no document, no cursor or no table at the caret. The keys are
// the ones setTableProperties reads.
QVariantMap BxEditorViewModel::tableProperties()
{
    Q_EMIT aboutToSave();
    if (!document() || !cursor())
        return {};
    const TableEdit::TableAtCaret found = TableEdit::tableAtCaret(document(), cursor()->position());
    // The model cursor names a top-level block only: a caret in a nested
    // table is followed down to the table the canvas edits.
    const BxTable *table = found.table;
    if (table && d->hasCanvas()) {
        // A path with one entry or none keeps the outer table. A null from either lookup is caught
        // by the check that follows.
        const QVariantList path = d->callCanvas("caretTablePath", QVariantList());
        if (path.size() > 1)
            table = TableEdit::nestedTable(found.table, path);
    }
    if (!table)
        return {};
    const BxTable &t = *table;
    // The top left cell stands for the whole table in the margins and the vertical alignment.
    // Without such a cell the table defaults and 0 are reported.
    const BxTableCell *first = t.cellAt(0, 0);
    // The margins the cells are drawn with: a cell's own margins (the ones
    // this dialog writes) win over the table's defaults.
    auto margin = [&](int side, double fallback) {
        // Sides are numbered 0 top, 1 bottom, 2 left, 3 right.
        return first ? shownCellPadding(*first, t.properties, side) : fallback;
    };
    // The row height is that of the first entry. An empty list reads as 0.0, which
    // setTableProperties takes as the wish to clear the heights.
    return {
        {QStringLiteral("preferredWidth"), t.properties.preferredWidth},
        {QStringLiteral("preferredWidthPercent"), t.properties.preferredWidthPercent},
        {QStringLiteral("alignment"), t.properties.alignment},
        {QStringLiteral("cellMarginTop"), margin(0, t.properties.defaultCellMarginTop)},
        {QStringLiteral("cellMarginBottom"), margin(1, t.properties.defaultCellMarginBottom)},
        {QStringLiteral("cellMarginLeft"), margin(2, t.properties.defaultCellMarginLeft)},
        {QStringLiteral("cellMarginRight"), margin(3, t.properties.defaultCellMarginRight)},
        {QStringLiteral("repeatHeaderRows"), t.properties.repeatHeaderRows},
        {QStringLiteral("allowRowBreak"), t.properties.allowRowBreak},
        {QStringLiteral("rowHeight"), t.rowHeights.isEmpty() ? 0.0 : t.rowHeights.first()},
        {QStringLiteral("defaultVerticalAlign"), first ? first->verticalAlign : 0},
    };
}

// Writes just the properties whose keys are in the map and leaves the rest as they are. With a
// canvas the whole map is handed over; otherwise the table at the model caret is edited as one
// step.
void BxEditorViewModel::setTableProperties(const QVariantMap &props)
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        if (d->callCanvas("canvasSetTableProperties", false, props)) {
            if (document())
                document()->setModified(true);
            Q_EMIT modifiedChanged();
        }
        // The canvas path ends here even if the canvas reports no edit, so one request is not
        // tried on both paths.
        return;
    }
    if (!document() || !cursor())
        return;
    const TableEdit::TableAtCaret found = TableEdit::tableAtCaret(document(), cursor()->position());
    if (!found.table)
        return;
    ModelEditScope edit(d.get(), cursor()->position().section);
    BxTable &t = *found.table;
    BxTableProperties &p = t.properties;
    // Presence of the key decides, not its value: a 0 or false that is present gets written.
    auto has = [&props](const char *key) { return props.contains(QLatin1String(key)); };
    auto value = [&props](const char *key) { return props.value(QLatin1String(key)); };
    if (has("preferredWidth"))
        p.preferredWidth = value("preferredWidth").toDouble();
    if (has("preferredWidthPercent"))
        p.preferredWidthPercent = value("preferredWidthPercent").toBool();
    if (has("alignment"))
        p.alignment = value("alignment").toInt();
    if (has("cellMarginTop"))
        p.defaultCellMarginTop = value("cellMarginTop").toDouble();
    if (has("cellMarginBottom"))
        p.defaultCellMarginBottom = value("cellMarginBottom").toDouble();
    if (has("cellMarginLeft"))
        p.defaultCellMarginLeft = value("cellMarginLeft").toDouble();
    if (has("cellMarginRight"))
        p.defaultCellMarginRight = value("cellMarginRight").toDouble();
    if (has("repeatHeaderRows"))
        p.repeatHeaderRows = value("repeatHeaderRows").toBool();
    if (has("allowRowBreak"))
        p.allowRowBreak = value("allowRowBreak").toBool();
    if (has("defaultVerticalAlign")) {
        const int v = value("defaultVerticalAlign").toInt();
        // Anything but 1 or 2 falls back to 0. The alignment is kept per cell, so it is written
        // across the grid, and tableProperties reads it back from the first cell.
        const int align = v == 1 || v == 2 ? v : 0;
        for (int r = 0; r < t.rowCount(); ++r) {
            for (int c = 0; c < t.columnCount(); ++c)
                t.cellAt(r, c)->verticalAlign = align;
        }
    }
    if (has("rowHeight")) {
        const double height = value("rowHeight").toDouble();
        // The old heights go in either case. With three rows, 12.0 leaves three entries of 12.0
        // and keeps the height rules; 0 or a negative number leaves both lists empty. The negated
        // test sends a NaN the same way as 0.
        t.rowHeights.clear();
        if (!(height > 0.0))
            t.rowHeightRules.clear();
        if (height > 0.0)
            t.rowHeights = QList<double>(t.rowCount(), height);
    }
    edit.commit(tr("Table Properties"));
    document()->setModified(true);
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
}

// With a canvas its answer is returned as it is. Otherwise the map is built from the caret's cell,
// and is empty if there is none.
QVariantMap BxEditorViewModel::cellBorderProperties()
{
    if (d->hasCanvas())
        return d->callCanvas("canvasCellBorderProperties", QVariantMap());
    if (!document() || !cursor())
        return {};
    const BxPosition caret = cursor()->position();
    const BxTableCell *cell = caretTableCell(TableEdit::tableAtCaret(document(), caret), caret);
    if (!cell)
        return {};
    // The shared style, width and colour come from the top side alone. A cell with just a bottom
    // line thus reports "none" as borderStyle while applyBottom is true; the keys added per side
    // below tell the sides apart.
    QVariantMap map{
        {QStringLiteral("borderStyle"), cellBorderStyleName(cell->borderTop.style)},
        {QStringLiteral("borderWidth"), cell->borderTop.width},
        {QStringLiteral("borderColor"), borderColorText(cell->borderTop.color, QStringLiteral("#000000"))},
        {QStringLiteral("applyTop"), cell->borderTop.style != 0},
        {QStringLiteral("applyBottom"), cell->borderBottom.style != 0},
        {QStringLiteral("applyLeft"), cell->borderLeft.style != 0},
        {QStringLiteral("applyRight"), cell->borderRight.style != 0},
        {QStringLiteral("cellBgColor"), borderColorText(cell->bgColor, QStringLiteral("transparent"))},
    };
    // Each side's own line, as the canvas reports it.
    auto addSide = [&map](const QString &name, const BxBorderLine &line) {
        // The side name is the prefix: "top" gives topStyle, topWidth and topColor. A side of
        // style 0 reports width 0.0 whatever width it has stored.
        map.insert(name + QLatin1String("Style"), cellBorderStyleName(line.style));
        map.insert(name + QLatin1String("Width"), line.style != 0 ? line.width : 0.0);
        map.insert(name + QLatin1String("Color"), borderColorText(line.color, QStringLiteral("#000000")));
    };
    addSide(QStringLiteral("top"), cell->borderTop);
    addSide(QStringLiteral("bottom"), cell->borderBottom);
    addSide(QStringLiteral("left"), cell->borderLeft);
    addSide(QStringLiteral("right"), cell->borderRight);
    return map;
}

// Builds one line from the map and gives it to the chosen sides of the caret's cell, so sides
// written in the same call end up alike.
void BxEditorViewModel::setCellBorderProperties(const QVariantMap &props)
{
    if (d->readOnly)
        return;
    if (d->hasCanvas()) {
        if (d->callCanvas("canvasSetCellBorder", false, props) && document()) {
            document()->setModified(true);
            Q_EMIT modifiedChanged();
        }
        return;
    }
    if (!document() || !cursor())
        return;
    const BxPosition caret = cursor()->position();
    const TableEdit::TableAtCaret found = TableEdit::tableAtCaret(document(), caret);
    // Tested before the edit scope opens, so a caret outside a table starts no edit. The cell that
    // is written to is fetched again inside the scope.
    if (!caretTableCell(found, caret))
        return;
    ModelEditScope edit(d.get(), caret.section);
    BxTableCell *cell = caretTableCell(found, caret);
    // Missing keys give a solid black line of width 0.5.
    BxBorderLine line;
    line.style = cellBorderStyleNumber(props.value(QStringLiteral("borderStyle"),
                                                   QStringLiteral("solid"))
                                           .toString());
    line.width = props.value(QStringLiteral("borderWidth"), 0.5).toDouble();
    line.color = props.contains(QStringLiteral("borderColor"))
                     ? QColor(props.value(QStringLiteral("borderColor")).toString())
                     : QColor(Qt::black);
    // With "sides", only the named sides are written; the others keep theirs.
    const bool someSides = props.contains(QStringLiteral("sides"));
    const QStringList writtenSides = props.value(QStringLiteral("sides")).toStringList();
    // A side outside the "sides" list is left alone whatever its apply flag says. A missing flag
    // counts as true. With sides holding just "top" and applyTop false, the top line is removed
    // and the other three stay.
    auto apply = [&](const char *key, const char *name, BxBorderLine &side) {
        if (someSides && !writtenSides.contains(QLatin1String(name)))
            return;
        if (props.value(QLatin1String(key), true).toBool()) {
            side = line;
        } else {
            // An invalid colour goes with style 0, so cellBorderProperties reports the side as
            // "none", 0.0 and "#000000".
            side.style = 0;
            side.width = 0.0;
            side.color = QColor();
        }
    };
    apply("applyTop", "top", cell->borderTop);
    apply("applyBottom", "bottom", cell->borderBottom);
    apply("applyLeft", "left", cell->borderLeft);
    apply("applyRight", "right", cell->borderRight);
    // A missing key keeps the background. An empty text or "transparent" stores an invalid colour,
    // which cellBorderProperties turns back into "transparent".
    if (props.contains(QStringLiteral("cellBgColor"))) {
        const QString bg = props.value(QStringLiteral("cellBgColor")).toString();
        cell->bgColor = bg.isEmpty() || bg == QLatin1String("transparent") ? QColor() : QColor(bg);
    }
    edit.commit(tr("Cell Borders"));
    document()->setModified(true);
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
}

// Works on a cell named by its indexes, not on the caret, and has no canvas branch. Only
// paragraphs directly in the cell get the style; those inside a table nested in it do not. The
// result is true once at least one paragraph was styled.
bool BxEditorViewModel::applyCellStyle(int sectionIdx, int blockIdx, int row, int col,
                                       const QString &styleName)
{
    if (d->readOnly || !document() || styleName.isEmpty())
        return false;
    Q_EMIT aboutToSave();
    BxSection *section = document()->section(sectionIdx);
    BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    if (!block || block->type() != BxBlockType::Table)
        return false;
    BxTableCell *cell = static_cast<BxTable *>(block)->cellAt(row, col);
    if (!cell || cell->blocks.empty())
        return false;
    // Looks for a paragraph before the edit scope opens, so a cell without one is refused with
    // nothing committed.
    bool any = false;
    for (const auto &b : cell->blocks)
        any = any || (b && b->type() == BxBlockType::Paragraph);
    if (!any)
        return false;
    ModelEditScope edit(d.get(), sectionIdx);
    // Section and cell are looked up again now that the scope is open, and the write goes through
    // these pointers rather than the ones used for the checks.
    section = document()->section(sectionIdx);
    cell = static_cast<BxTable *>(section->blockAt(blockIdx))->cellAt(row, col);
    for (const auto &b : cell->blocks) {
        if (b && b->type() == BxBlockType::Paragraph)
            b->styleName = styleName;
    }
    edit.commit(tr("Cell Style"));
    document()->setModified(true);
    Q_EMIT documentChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
    return true;
}

} // namespace brixo::Ui
