/*
 * Reads and changes the look and size of the table at the caret: cell and table borders, margins,
 * row heights, column widths and dividers. The geometry helpers turn the layouter's table
 * rectangle and lines into widths, heights and cell edges, which the caret geometry and the
 * divider move build on. The public setters get their table from guardedTable, which gives none
 * while edits are blocked. They then change a copy of a format, set it back and emit
 * contentModified. Moving a divider goes through shared drag fields, which have to be filled
 * before applyColumnDividerMove runs and are cleared after it.
 */
#include "canvas/bxextendedcanvas_p.h"

#include <QTextTable>

namespace brixo::Pennix {

using Doc::BxProperty;

// Border style names and the text format's frame border styles.
static QTextFrameFormat::BorderStyle borderStyleFromName(const QString &name)
{
    if (name == QLatin1String("none"))
        return QTextFrameFormat::BorderStyle_None;
    if (name == QLatin1String("dashed"))
        return QTextFrameFormat::BorderStyle_Dashed;
    if (name == QLatin1String("dotted"))
        return QTextFrameFormat::BorderStyle_Dotted;
    if (name == QLatin1String("double"))
        return QTextFrameFormat::BorderStyle_Double;
    // An unknown or empty name gives a solid line.
    return QTextFrameFormat::BorderStyle_Solid;
}

// Reverses borderStyleFromName for its five names. Other frame styles, such as groove, are
// reported as solid, so reading one and writing it back makes it solid.
static QString borderStyleName(int style)
{
    switch (style) {
    case QTextFrameFormat::BorderStyle_None: return QStringLiteral("none");
    case QTextFrameFormat::BorderStyle_Dotted: return QStringLiteral("dotted");
    case QTextFrameFormat::BorderStyle_Dashed: return QStringLiteral("dashed");
    case QTextFrameFormat::BorderStyle_Double: return QStringLiteral("double");
    default: return QStringLiteral("solid");
    }
}

// For nested tables this is the innermost one around the caret. Null means no document, a null
// cursor or a caret outside tables.
QTextTable *BxExtendedCanvasPrivate::caretTable() const
{
    return document && !cursor.isNull() ? cursor.currentTable() : nullptr;
}

// Gives null without telling the user why, so callers just report failure through their return
// value.
static QTextTable *guardedTable(const BxExtendedCanvasPrivate *d)
{
    return d->objectEditsBlocked() ? nullptr : d->caretTable();
}

// ---- laid-out geometry --------------------------------------------------------------------

QRectF BxExtendedCanvasPrivate::laidOutTableRect(QTextTable *table) const
{
    Doc::BxTextLayouter *l = layouter();
    return l && table ? l->tableLayout(table).bounds : QRectF();
}

// Holds the inner lines between columns, so n columns are expected to give n - 1 entries. The
// outer edges come from laidOutTableRect.
QList<double> BxExtendedCanvasPrivate::tableColumnDividers(QTextTable *table) const
{
    Doc::BxTextLayouter *l = layouter();
    return l && table ? l->tableLayout(table).columnLines : QList<double>();
}

// Takes the gaps between the left edge, the dividers and the right edge. A table from 10 to 310
// with dividers at 110 and 210 gives 100, 100, 100. Without a rectangle or any divider the list is
// empty.
QList<double> BxExtendedCanvasPrivate::laidOutColumnWidths(QTextTable *table) const
{
    const QRectF rect = laidOutTableRect(table);
    const QList<double> edges = tableColumnDividers(table);
    if (rect.isNull() || edges.isEmpty())
        return {};
    QList<double> widths;
    double left = rect.left();
    for (double x : edges) {
        widths << x - left;
        left = x;
    }
    widths << rect.right() - left;
    return widths;
}

QList<double> BxExtendedCanvasPrivate::laidOutRowHeights(QTextTable *table) const
{
    Doc::BxTextLayouter *l = layouter();
    if (!l || !table)
        return {};
    const Doc::BxTableLayout layout = l->tableLayout(table);
    // The row lines run from the table's top to its bottom, one per row and
    // one for the bottom edge.
    if (layout.bounds.isNull() || layout.rowLines.size() < 2)
        return {};
    // Lines at 0, 20 and 50 give the heights 20 and 30.
    QList<double> heights;
    for (int i = 1; i < layout.rowLines.size(); ++i)
        heights << layout.rowLines.at(i) - layout.rowLines.at(i - 1);
    return heights;
}

// Replaces the whole height list kept as a property of the table format. An empty list is still
// stored, which is not the same as having no property.
void BxExtendedCanvasPrivate::storeTableRowHeights(QTextTable *table, const QList<double> &heights)
{
    if (!table)
        return;
    QTextTableFormat format = table->format();
    QVariantList list;
    for (double h : heights)
        list << h;
    format.setProperty(BxProperty::BxTableRowHeights, list);
    table->setFormat(format);
}

// Finds a top-level table whose bottom edge lies within the tolerance above or below the point,
// allowing 2 units beyond either side. The point must be in the layout's coordinates. The three
// output pointers are written only when the result is true, and must not be null then.
bool BxExtendedCanvasPrivate::tableBottomEdgeAt(const QPointF &point, double tolerance,
                                                QTextTable **table, int *rowCount,
                                                double *bottom) const
{
    if (!document)
        return false;
    std::function<bool(QTextFrame *)> walk = [&](QTextFrame *frame) {
        for (QTextFrame *child : frame->childFrames()) {
            auto *t = qobject_cast<QTextTable *>(child);
            if (!t || t->parentFrame() != document->rootFrame())
                continue;
            Doc::BxTextLayouter *l = layouter();
            const Doc::BxTableLayout layout = l->tableLayout(t);
            const QRectF r = layout.bounds;
            if (r.isNull() || point.x() < r.left() - 2 || point.x() > r.right() + 2
                || qAbs(point.y() - r.bottom()) > tolerance)
                continue;
            *table = t;
            *rowCount = int(qMax<qsizetype>(0, layout.rowLines.size() - 1));
            *bottom = r.bottom();
            return true;
        }
        return false;
    };
    // The layouter is tested first, because walk uses it without a check of its own.
    return layouter() && walk(document->rootFrame());
}

// Gives the left and right limits of the caret cell's content, inside its padding, and the
// positions of the column dividers. The map is empty when there is no table, layouter or usable
// layout.
QVariantMap BxExtendedCanvasPrivate::computeCaretCellGeometry() const
{
    QTextTable *table = caretTable();
    Doc::BxTextLayouter *l = layouter();
    if (!table || !l)
        return {};
    // The result is not used. Keep the call ahead of the geometry reads below, which take what the
    // layouter holds after it.
    l->blockBoundingRect(cursor.block());
    const QRectF rect = laidOutTableRect(table);
    const QList<double> dividers = tableColumnDividers(table);
    const QTextTableCell cell = table->cellAt(cursor);
    // The count check guards the indexing below: a layout whose dividers do not match the table's
    // columns could put c - 1 or c + k - 1 out of range.
    if (rect.isNull() || dividers.size() != table->columns() - 1 || !cell.isValid())
        return {};
    const int c = cell.column();
    const int k = cell.columnSpan();
    // In a table of 3 columns, a cell at column 1 spanning 2 runs from dividers[0] to the table's
    // right edge, since 1 + 2 equals 3.
    const double left = c == 0 ? rect.left() : dividers.at(c - 1);
    const double right = c + k == table->columns() ? rect.right() : dividers.at(c + k - 1);
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    const double tablePadding = qMax(0.0, table->format().cellPadding());
    // A padding set on the cell wins, even if it is zero; otherwise the table's cell padding
    // counts. Negative values are taken as 0.
    const double leftPadding = f.hasProperty(QTextFormat::TableCellLeftPadding)
        ? qMax(0.0, f.leftPadding())
        : tablePadding;
    const double rightPadding = f.hasProperty(QTextFormat::TableCellRightPadding)
        ? qMax(0.0, f.rightPadding())
        : tablePadding;
    QVariantList all;
    for (double x : dividers)
        all << x;
    // The right edge of a top-level table is offered as one more divider, matching
    // canvasSetColumnDivider, which accepts that extra index for such tables alone.
    if (table->parentFrame() == document->rootFrame())
        all << rect.right();
    return {{QStringLiteral("left"), left + leftPadding},
            {QStringLiteral("right"), right - rightPadding},
            {QStringLiteral("dividers"), all}};
}

// Hands out the stored map and computes nothing, so it is as fresh as the last time that map was
// set.
QVariantMap BxExtendedCanvas::caretCellGeometry() const { return d->caretCellGeometry; }

// Describes the caret's place as steps from the outermost table to the innermost. For a caret in
// row 0, column 1 of the second table inside cell (2, 0), the steps are row 2, column 0 and then
// row 0, column 1, index 1. Outside tables the path is empty.
QVariantList BxExtendedCanvas::caretTablePath() const
{
    QList<QTextTable *> chain;
    // Climbs from the inner table through its parent frames. Prepending puts the outermost first,
    // and frames that are not tables are passed over.
    for (QTextFrame *frame = d->caretTable(); frame; frame = frame->parentFrame()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            chain.prepend(table);
    }
    const int caret = d->cursor.position();
    QVariantList path;
    for (int i = 0; i < chain.size(); ++i) {
        const QTextTableCell cell = chain.at(i)->cellAt(caret);
        if (!cell.isValid())
            return {};
        QVariantMap step{{QStringLiteral("row"), cell.row()}, {QStringLiteral("column"), cell.column()}};
        if (i > 0) {
            // The tables directly inside the enclosing cell, in text order.
            const QTextTableCell outer = chain.at(i - 1)->cellAt(caret);
            int index = 0;
            // Counts the tables that come before this one in the same cell. The position test
            // leaves out tables held by other cells of the enclosing table.
            for (QTextFrame *sibling : chain.at(i - 1)->childFrames()) {
                if (sibling == chain.at(i))
                    break;
                if (qobject_cast<QTextTable *>(sibling) && sibling->firstPosition() >= outer.firstPosition()
                    && sibling->lastPosition() <= outer.lastPosition())
                    ++index;
            }
            step.insert(QStringLiteral("index"), index);
        }
        path.append(step);
    }
    return path;
}

// ---- borders ------------------------------------------------------------------------------------

QVariantMap BxExtendedCanvas::canvasCellBorderProperties() const
{
    QTextTable *table = d->caretTable();
    if (!table)
        return {};
    const QTextTableCell cell = table->cellAt(d->cursor);
    if (!cell.isValid())
        return {};
    QTextTableCellFormat f = cell.format().toTableCellFormat();
    // A cell of a table whose own pen draws every line shows that pen.
    if (Doc::tablePenDrawsEveryCell(table)) {
        const QTextTableFormat pen = table->format();
        // These setters change all four sides, and only in the local copy, so the document's cell
        // format stays as it is.
        f.setBorder(pen.border());
        f.setBorderStyle(pen.borderStyle());
        f.setBorderBrush(QBrush(Doc::tableBorderColour(table)));
    }
    const QColor color = f.topBorderBrush().color();
    // A side counts as drawn only with both a style and a width above zero; one without the other
    // is reported as off.
    auto applies = [](QTextFrameFormat::BorderStyle style, double width) {
        return style != QTextFrameFormat::BorderStyle_None && width > 0;
    };
    const QBrush background = f.background();
    // A brush with no pattern or a fully clear colour counts as no background. It is reported as
    // "transparent", the word canvasSetCellBorder takes as the order to clear it.
    const bool hasBackground = f.hasProperty(QTextFormat::BackgroundBrush)
        && background.style() != Qt::NoBrush && background.color().alpha() > 0;
    // Each side's own line too, so that the dialog can show and keep a side
    // that differs from the top one.
    QVariantMap sides;
    auto addSide = [&](const QString &name, QTextFrameFormat::BorderStyle style, double width,
                       QTextFormat::Property brushProperty) {
        // The colour is reported for a side that is off as well, while its style and width become
        // "none" and 0.
        const QColor sideColor = f.brushProperty(brushProperty).color();
        const bool on = applies(style, width);
        sides.insert(name + QLatin1String("Style"), on ? borderStyleName(style) : QStringLiteral("none"));
        sides.insert(name + QLatin1String("Width"), on ? width : 0.0);
        sides.insert(name + QLatin1String("Color"),
                     f.hasProperty(brushProperty) && sideColor.isValid() ? sideColor.name(QColor::HexRgb)
                                                                        : QStringLiteral("#000000"));
    };
    addSide(QStringLiteral("top"), f.topBorderStyle(), f.topBorder(), QTextFormat::TableCellTopBorderBrush);
    addSide(QStringLiteral("bottom"), f.bottomBorderStyle(), f.bottomBorder(),
            QTextFormat::TableCellBottomBorderBrush);
    addSide(QStringLiteral("left"), f.leftBorderStyle(), f.leftBorder(), QTextFormat::TableCellLeftBorderBrush);
    addSide(QStringLiteral("right"), f.rightBorderStyle(), f.rightBorder(),
            QTextFormat::TableCellRightBorderBrush);
    QVariantMap map{{QStringLiteral("borderStyle"), borderStyleName(f.topBorderStyle())},
            {QStringLiteral("borderWidth"), f.topBorder() > 0 ? f.topBorder() : 0.5},
            {QStringLiteral("borderColor"),
             f.hasProperty(QTextFormat::TableCellTopBorderBrush) && color.isValid()
                 ? color.name(QColor::HexRgb)
                 : QStringLiteral("#000000")},
            {QStringLiteral("applyTop"), applies(f.topBorderStyle(), f.topBorder())},
            {QStringLiteral("applyBottom"), applies(f.bottomBorderStyle(), f.bottomBorder())},
            {QStringLiteral("applyLeft"), applies(f.leftBorderStyle(), f.leftBorder())},
            {QStringLiteral("applyRight"), applies(f.rightBorderStyle(), f.rightBorder())},
            {QStringLiteral("cellBgColor"),
             hasBackground ? background.color().name(QColor::HexRgb) : QStringLiteral("transparent")}};
    // Merges the keys of the single sides, such as "topStyle", which differ from the ones above
    // and so overwrite nothing.
    map.insert(sides);
    return map;
}

// Writes borders, and a background if given, to the chosen cells. Missing keys mean a solid black
// line of width 0.5 on each side.
bool BxExtendedCanvas::canvasSetCellBorder(const QVariantMap &props)
{
    QTextTable *table = guardedTable(d.get());
    if (!table)
        return false;
    int firstRow = -1, rowCount = 0, firstColumn = -1, columnCount = 0;
    // The cells are chosen in this order: the cursor's own cell selection, then the keyboard
    // selection, then the single cell at the caret. Without a cell selection the call leaves
    // firstRow at -1.
    d->cursor.selectedTableCells(&firstRow, &rowCount, &firstColumn, &columnCount);
    if (firstRow < 0 || rowCount < 1 || columnCount < 1) {
        if (d->keyboardCellSelection && d->cellSelectionRowCount > 0
            && d->cellSelectionColumnCount > 0) {
            firstRow = d->cellSelectionFirstRow;
            rowCount = d->cellSelectionRowCount;
            firstColumn = d->cellSelectionFirstColumn;
            columnCount = d->cellSelectionColumnCount;
        } else {
            const QTextTableCell cell = table->cellAt(d->cursor);
            if (!cell.isValid())
                return false;
            firstRow = cell.row();
            firstColumn = cell.column();
            rowCount = columnCount = 1;
        }
    }
    const QTextFrameFormat::BorderStyle style =
        borderStyleFromName(props.value(QStringLiteral("borderStyle"), QStringLiteral("solid")).toString());
    double width = props.value(QStringLiteral("borderWidth"), 0.5).toDouble();
    if (width <= 0)
        width = 0.5;
    QColor color(props.value(QStringLiteral("borderColor")).toString());
    if (!color.isValid())
        color = Qt::black;
    const QBrush brush(color);
    auto flag = [&](const char *key) { return props.value(QLatin1String(key), true).toBool(); };
    const bool top = flag("applyTop"), bottom = flag("applyBottom"), left = flag("applyLeft"),
               right = flag("applyRight");
    // With "sides", only the named sides are written; the others keep theirs.
    const bool someSides = props.contains(QStringLiteral("sides"));
    // With "sides" holding just "top", applyTop decides whether the top line is drawn or removed,
    // and the other flags have no effect. An empty list writes no side, though the background can
    // still change.
    const QStringList writtenSides = props.value(QStringLiteral("sides")).toStringList();
    auto written = [&](const char *name) {
        return !someSides || writtenSides.contains(QLatin1String(name));
    };
    // A missing key keeps each cell's background, "transparent" clears it, and a text that is no
    // valid colour is ignored.
    const bool hasBackground = props.contains(QStringLiteral("cellBgColor"));
    const QString backgroundText = props.value(QStringLiteral("cellBgColor")).toString();
    const QColor background(backgroundText);
    d->cursor.beginEditBlock();
    for (int r = firstRow; r < firstRow + rowCount && r < table->rows(); ++r) {
        // A merged cell comes up once for each position it covers; the repeated writes set the
        // same values.
        for (int c = firstColumn; c < firstColumn + columnCount && c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid())
                continue;
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            // Switching a side off sets style none and width 0 but keeps its brush, so the old
            // colour is still there to be read.
            auto side = [&](const char *sideName, bool on, auto setStyle, auto setWidth, auto setBrush) {
                if (!written(sideName))
                    return;
                (f.*setStyle)(on ? style : QTextFrameFormat::BorderStyle_None);
                (f.*setWidth)(on ? width : 0.0);
                if (on)
                    (f.*setBrush)(brush);
            };
            side("top", top, &QTextTableCellFormat::setTopBorderStyle, &QTextTableCellFormat::setTopBorder,
                 &QTextTableCellFormat::setTopBorderBrush);
            side("bottom", bottom, &QTextTableCellFormat::setBottomBorderStyle,
                 &QTextTableCellFormat::setBottomBorder, &QTextTableCellFormat::setBottomBorderBrush);
            side("left", left, &QTextTableCellFormat::setLeftBorderStyle, &QTextTableCellFormat::setLeftBorder,
                 &QTextTableCellFormat::setLeftBorderBrush);
            side("right", right, &QTextTableCellFormat::setRightBorderStyle,
                 &QTextTableCellFormat::setRightBorder, &QTextTableCellFormat::setRightBorderBrush);
            if (hasBackground) {
                if (backgroundText == QLatin1String("transparent"))
                    f.clearBackground();
                else if (background.isValid())
                    f.setBackground(background);
            }
            cell.setFormat(f);
        }
    }
    update();
    emit contentModified();
    d->cursor.endEditBlock();
    return true;
}

// Changes the table's own pen and leaves the cell formats alone. A width of zero or less becomes
// 0.5, and an invalid colour keeps the present brush.
bool BxExtendedCanvas::canvasSetTableBorder(const QString &style, double width, const QColor &color)
{
    QTextTable *table = guardedTable(d.get());
    if (!table)
        return false;
    QTextTableFormat f = table->format();
    f.setBorderStyle(borderStyleFromName(style));
    f.setBorder(width > 0 ? width : 0.5);
    if (color.isValid())
        f.setBorderBrush(QBrush(color));
    table->setFormat(f);
    update();
    emit contentModified();
    return true;
}

// ---- table properties -----------------------------------------------------------------------

bool BxExtendedCanvas::canvasSetTableProperties(const QVariantMap &props)
{
    QTextTable *table = guardedTable(d.get());
    if (!table)
        return false;
    // Only properties whose key is present are written, so a caller can change one and leave the
    // rest.
    auto has = [&](const char *key) { return props.contains(QLatin1String(key)); };
    auto value = [&](const char *key) { return props.value(QLatin1String(key)); };
    d->cursor.beginEditBlock();
    QTextTableFormat f = table->format();
    if (has("alignment")) {
        switch (value("alignment").toInt()) {
        case 1: f.setAlignment(Qt::AlignHCenter); break;
        case 2: f.setAlignment(Qt::AlignRight); break;
        case 3: f.setAlignment(Qt::AlignJustify); break;
        default: f.setAlignment(Qt::AlignLeft); break;
        }
    }
    if (has("preferredWidth")) {
        const double w = value("preferredWidth").toDouble();
        const bool percent = value("preferredWidthPercent").toBool();
        // A width of 50 means half the available width when preferredWidthPercent is true, and a
        // fixed length of 50 otherwise. Zero or less returns the table to a variable width.
        if (w > 0)
            f.setWidth(QTextLength(percent ? QTextLength::PercentageLength : QTextLength::FixedLength, w));
        else
            f.setWidth(QTextLength());
    }
    if (has("repeatHeaderRows"))
        f.setHeaderRowCount(value("repeatHeaderRows").toBool() ? 1 : 0);
    if (has("allowRowBreak")) {
        if (value("allowRowBreak").toBool())
            f.setProperty(BxProperty::BxTableAllowRowBreak, true);
        else
            f.clearProperty(BxProperty::BxTableAllowRowBreak);
    }
    // Must come before the row heights are stored: storeTableRowHeights reads the format afresh,
    // and setting this copy afterwards would lose its list.
    table->setFormat(f);
    const bool margins = has("cellMarginTop") || has("cellMarginBottom") || has("cellMarginLeft")
        || has("cellMarginRight");
    if (margins || has("defaultVerticalAlign")) {
        QTextCharFormat::VerticalAlignment align = QTextCharFormat::AlignTop;
        // 1 is middle and 2 is bottom; other values give top. The result is used only if the key
        // is present.
        const int v = value("defaultVerticalAlign").toInt();
        if (v == 1)
            align = QTextCharFormat::AlignMiddle;
        else if (v == 2)
            align = QTextCharFormat::AlignBottom;
        // Margins and vertical alignment are kept as formats of the single cells, so each cell has
        // to be written.
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid())
                    continue;
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                if (has("cellMarginTop"))
                    cf.setTopPadding(value("cellMarginTop").toDouble());
                if (has("cellMarginBottom"))
                    cf.setBottomPadding(value("cellMarginBottom").toDouble());
                if (has("cellMarginLeft"))
                    cf.setLeftPadding(value("cellMarginLeft").toDouble());
                if (has("cellMarginRight"))
                    cf.setRightPadding(value("cellMarginRight").toDouble());
                if (has("defaultVerticalAlign"))
                    cf.setVerticalAlignment(align);
                cell.setFormat(cf);
            }
        }
    }
    if (has("rowHeight")) {
        const double h = value("rowHeight").toDouble();
        if (h > 0) {
            // Gives each row the same entry: 3 rows at a height of 24 store 24, 24, 24.
            BxExtendedCanvasPrivate::storeTableRowHeights(table, QList<double>(table->rows(), h));
        } else {
            // An empty list rather than none: the heights a table was read
            // with are then cleared in the model too, at the next write-back.
            BxExtendedCanvasPrivate::storeTableRowHeights(table, {});
            // The layouter is told as well, since it takes row heights through a call of its own.
            if (Doc::BxTextLayouter *l = d->layouter())
                l->setTableRowHeights(table, {});
        }
    }
    update();
    emit contentModified();
    d->cursor.endEditBlock();
    return true;
}

// Shares out the sum of the fixed column widths: 100, 200 and 60 become 120 each. If no fixed
// width is set, the columns get equal percentages, such as 25 each for 4 columns.
bool BxExtendedCanvas::canvasEqualizeColumnWidths()
{
    QTextTable *table = guardedTable(d.get());
    if (!table || table->columns() <= 0)
        return false;
    QTextTableFormat f = table->format();
    double sum = 0.0;
    for (const QTextLength &length : f.columnWidthConstraints()) {
        if (length.type() == QTextLength::FixedLength)
            sum += length.rawValue();
    }
    const int n = table->columns();
    const QTextLength each = sum > 0 ? QTextLength(QTextLength::FixedLength, sum / n)
                                     : QTextLength(QTextLength::PercentageLength, 100.0 / n);
    f.setColumnWidthConstraints(QList<QTextLength>(n, each));
    table->setFormat(f);
    update();
    emit contentModified();
    return true;
}

// Sets each row to the average of the layouter's positive row heights. Heights of 20, 0 and 40
// give 30 for all three rows, as the zero is not counted. If none is positive, kDefaultRowHeight
// is used.
bool BxExtendedCanvas::canvasEqualizeRowHeights()
{
    QTextTable *table = guardedTable(d.get());
    Doc::BxTextLayouter *l = d->layouter();
    if (!table || !l || table->rows() <= 0)
        return false;
    double sum = 0.0;
    int count = 0;
    for (double h : l->tableRowHeights(table)) {
        if (h > 0) {
            sum += h;
            ++count;
        }
    }
    const double height = count > 0 ? sum / count : kDefaultRowHeight;
    BxExtendedCanvasPrivate::storeTableRowHeights(table, QList<double>(table->rows(), height));
    update();
    emit contentModified();
    return true;
}

// ---- column dividers ------------------------------------------------------------------------

void BxExtendedCanvasPrivate::applyColumnDividerMove(double delta)
{
    if (!columnDragTable || columnDragDivider < 0 || isViewModelReadOnly() || isFormModeEnabled())
        return;
    // Starts from the widths at the beginning of the drag, so delta is the whole distance moved
    // since then and repeated calls do not add up.
    QList<double> w = columnDragStartWidths;
    const int i = columnDragDivider;
    if (i >= w.size())
        return;
    // An inner divider takes from one neighbour what it gives to the other, so the table keeps its
    // total width. If kMinColumnWidth were 20, widths of 100 and 80 with a delta of 70 would be
    // held at 160 and 20.
    if (i + 1 < w.size()) {
        if (w[i] + delta < kMinColumnWidth)
            delta = kMinColumnWidth - w[i];
        if (w[i + 1] - delta < kMinColumnWidth)
            delta = w[i + 1] - kMinColumnWidth;
        w[i] += delta;
        w[i + 1] -= delta;
    } else {
        // The last divider is the table's right edge and changes the last column alone. With a
        // content width of 500, 300 taken by the columns before it and a width of 150, a delta of
        // 100 stops at 200. A table already wider than the content may keep its width but not
        // grow.
        double s = 0.0;
        for (int k = 0; k < i; ++k)
            s += w[k];
        Doc::BxTextLayouter *l = layouter();
        const double limit = l ? qMax(l->contentWidth(), s + w[i]) : s + w[i];
        const double upper = limit - s > kMinColumnWidth ? limit - s : kMinColumnWidth;
        const double n = w[i] + delta;
        w[i] = n > upper ? upper : (n < kMinColumnWidth ? kMinColumnWidth : n);
    }
    QTextTableFormat f = columnDragTable->format();
    // All columns are written as fixed lengths, including those the move did not touch, because
    // the constraint list is replaced as a whole.
    QList<QTextLength> constraints;
    for (double width : std::as_const(w))
        constraints << QTextLength(QTextLength::FixedLength, width);
    f.setColumnWidthConstraints(constraints);
    // A table that fitted its columns to their text (Word's autofit) now
    // has the widths the user gave it.
    if (f.boolProperty(BxProperty::BxTableAutofit))
        f.setProperty(BxProperty::BxTableAutofit, false);
    columnDragTable->setFormat(f);
    // This is how canvasSetColumnDivider learns that the move took effect; the early returns above
    // leave the flag alone.
    dragEditModified = true;
    q->update();
}

// Performs a complete divider drag in one call, moving the line to x in layout coordinates.
// Returns whether the table was changed.
bool BxExtendedCanvas::canvasSetColumnDivider(int divider, double x)
{
    QTextTable *table = guardedTable(d.get());
    Doc::BxTextLayouter *l = d->layouter();
    if (!table || !l)
        return false;
    l->blockBoundingRect(d->cursor.block());
    const QList<double> dividers = d->tableColumnDividers(table);
    double startX = 0.0;
    // Inner dividers count from 0. The next index after them is the right edge, allowed only for a
    // top-level table; other indexes are refused.
    if (divider >= 0 && divider < dividers.size())
        startX = dividers.at(divider);
    else if (divider == dividers.size() && table->parentFrame() == d->document->rootFrame())
        startX = d->laidOutTableRect(table).right();
    else
        return false;
    // The move reads its table, divider and starting widths from these fields, so they must be set
    // before it runs.
    d->columnDragTable = table;
    d->columnDragDivider = divider;
    d->columnDragStartX = startX;
    d->columnDragStartWidths = d->laidOutColumnWidths(table);
    d->beginDragEdit();
    // The move takes a distance, not a position: a divider at 200 and an x of 230 give a delta of
    // 30.
    d->applyColumnDividerMove(x - startX);
    if (d->editBlockOpen) {
        d->editBlockOpen = false;
        d->cursor.endEditBlock();
    }
    const bool changed = d->dragEditModified;
    // With the table null and the divider at -1, a later applyColumnDividerMove stops at its first
    // check and does not touch this table.
    d->columnDragTable = nullptr;
    d->columnDragDivider = -1;
    d->columnDragStartWidths.clear();
    if (changed)
        emit contentModified();
    d->scheduleCaretStateRefresh();
    update();
    return changed;
}

} // namespace brixo::Pennix
