/*
 * Reads labels and numbers out of a text table and paints them as a pie, line, area or bar chart.
 * chartDataFromTable returns two lists of equal length, matching the labels and values that
 * renderChartImage takes. The renderer scales everything to the sum or the largest of the values
 * and lays out all kinds but the pie in equal slots along a baseline.
 */
#include "doc/bxchartimage.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QTextCursor>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace brixo::Doc {

namespace {

// Colours repeat after eight entries, so index 8 gets the first one again. The index must not be
// negative.
const QColor &paletteColour(int index)
{
    static const QColor palette[8] = {
        QColor(0xD8, 0x24, 0x2F), QColor(0x33, 0x6D, 0xF0), QColor(0x16, 0xA3, 0x4A),
        QColor(0xF5, 0x9E, 0x0B), QColor(0x8B, 0x5C, 0xF6), QColor(0x0E, 0xA5, 0xE9),
        QColor(0xEC, 0x48, 0x99), QColor(0x65, 0xA3, 0x0D),
    };
    return palette[index % 8];
}

const QColor axisColour(0x71, 0x71, 0x7A);
const QColor labelColour(0x3F, 0x3F, 0x46);
// Pixels left free on each side. The labels have to fit into the bottom strip: they start 2 below
// the baseline and are 20 high, 22 of the 24.
constexpr int margin = 24;

QString cellText(QTextTable *table, int row, int column)
{
    if (column >= table->columns())
        return QString();
    const QTextTableCell cell = table->cellAt(row, column);
    if (!cell.isValid())
        return QString();
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // selectedText marks paragraph breaks with a separator character, so a cell of several
    // paragraphs becomes one line.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(' ')).trimmed();
}

// Infinite and not-a-number values would throw the scale off; they count
// as nothing, like negative ones.
double drawnValue(double value)
{
    return std::isfinite(value) ? std::max(value, 0.0) : 0.0;
}

} // namespace

// Case is ignored, and any unknown or empty name means a bar chart.
int chartTypeFromName(const QString &name)
{
    if (name.compare(QLatin1String("pie"), Qt::CaseInsensitive) == 0)
        return PieChart;
    if (name.compare(QLatin1String("line"), Qt::CaseInsensitive) == 0)
        return LineChart;
    if (name.compare(QLatin1String("area"), Qt::CaseInsensitive) == 0)
        return AreaChart;
    return BarChart;
}

// Each row gives at most one value: its first finite number, searched from the second column, or
// from the only column there is. A row "Q1", "n/a", "1,200", "7" gives the label "Q1" and 1200.
// Rows without a number, such as a heading row, are left out. A null table gives an empty map
// without either key.
QVariantMap chartDataFromTable(QTextTable *table)
{
    if (!table)
        return {};
    const int columns = table->columns();
    const int firstValueColumn = columns > 1 ? 1 : 0;
    QStringList labels;
    QVariantList values;
    for (int row = 0; row < table->rows(); ++row) {
        bool found = false;
        double value = 0.0;
        for (int column = firstValueColumn; column < columns && !found; ++column) {
            QString text = cellText(table, row, column);
            text.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
            bool ok = false;
            const double read = text.toDouble(&ok);
            if (ok && std::isfinite(read)) {
                value = read;
                found = true;
            }
        }
        if (!found)
            continue;
        QString label = columns >= 2 ? cellText(table, row, 0) : QString();
        // Numbers the kept rows, not the table's rows, so a skipped heading does not make the
        // count start at 2.
        if (label.isEmpty())
            label = QString::number(values.size() + 1);
        labels.append(label);
        values.append(value);
    }
    return { { QStringLiteral("labels"), labels }, { QStringLiteral("values"), values } };
}

QImage renderChartImage(int kind, const QList<double> &values, const QStringList &labels,
                        int width, int height)
{
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);

    double sum = 0.0;
    double largest = 0.0;
    for (double value : values) {
        sum += drawnValue(value);
        largest = std::max(largest, drawnValue(value));
    }
    // Leaves a plain white image when nothing is above zero or the sum overflows. Past this point
    // both `sum` and `largest` are above zero, so the divisions below are sound.
    if (values.isEmpty() || !(sum > 0.0) || !std::isfinite(sum))
        return image;

    const int w = image.width();
    const int h = image.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    if (kind == PieChart) {
        const int side = std::min(w, h) - 2 * margin;
        if (side <= 0)
            return image;
        const QRectF square((w - side) / 2.0, (h - side) / 2.0, side, side);
        painter.setPen(QPen(Qt::white, 1));
        // QPainter counts angles in sixteenths of a degree, counter-clockwise from three o'clock,
        // so this starts at twelve. Values 1, 1 and 2 give spans of 1440, 1440 and 2880, together
        // the full 5760.
        int angle = 90 * 16;
        for (int i = 0; i < values.size(); ++i) {
            const int span = int(drawnValue(values.at(i)) / sum * 360.0 * 16.0);
            painter.setBrush(paletteColour(i));
            painter.drawPie(square, angle, span);
            angle += span;
        }
        return image;
    }

    const double baseline = h - margin;
    // At a width of 300, four values get (300 - 48) / 4 = 63 pixels each.
    const double slot = double(w - 2 * margin) / values.size();
    const auto valueHeight = [&](double value) {
        // The largest value reaches the top margin: at a height of 200 it is 152 tall, and half of
        // it 76.
        return drawnValue(value) / largest * (baseline - margin);
    };
    const auto drawLabel = [&](int i) {
        // There may be fewer labels than values; the rest go without.
        if (i >= labels.size() || labels.at(i).isEmpty())
            return;
        painter.setPen(labelColour);
        painter.drawText(QRectF(margin + i * slot, baseline + 2, slot, 20),
                         Qt::AlignHCenter | Qt::AlignTop, labels.at(i));
    };

    painter.setPen(QPen(axisColour, 1, Qt::SolidLine));
    painter.drawLine(QPointF(margin, baseline), QPointF(w - margin, baseline));

    if (kind == LineChart || kind == AreaChart) {
        const QColor series = paletteColour(0);
        QPolygonF points;
        for (int i = 0; i < values.size(); ++i)
            points.append(QPointF(margin + (i + 0.5) * slot, baseline - valueHeight(values.at(i))));
        // The area is painted first so that the line and dots lie on top of it. Its two extra
        // points drop the outline to the baseline at both ends.
        if (kind == AreaChart) {
            QPolygonF area;
            area.append(QPointF(points.first().x(), baseline));
            area += points;
            area.append(QPointF(points.last().x(), baseline));
            QColor fill = series;
            fill.setAlpha(64);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawPolygon(area, Qt::OddEvenFill);
        }
        // A single value has no line to draw and shows only its dot.
        if (points.size() >= 2) {
            painter.setPen(QPen(series, 2, Qt::SolidLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(points);
        }
        for (int i = 0; i < points.size(); ++i) {
            // Set anew on each pass because drawLabel leaves its own pen behind, which would
            // outline the next dot.
            painter.setPen(Qt::NoPen);
            painter.setBrush(series);
            painter.drawEllipse(points.at(i), 3.0, 3.0);
            drawLabel(i);
        }
        return image;
    }

    for (int i = 0; i < values.size(); ++i) {
        const double barHeight = valueHeight(values.at(i));
        painter.setPen(Qt::NoPen);
        painter.setBrush(paletteColour(i));
        // The bar fills the middle 0.6 of its slot: in a slot of 63 it starts 12.6 in and is 37.8
        // wide.
        painter.drawRect(QRectF(margin + i * slot + 0.2 * slot, baseline - barHeight,
                                0.6 * slot, barHeight));
        drawLabel(i);
    }
    return image;
}

} // namespace brixo::Doc
