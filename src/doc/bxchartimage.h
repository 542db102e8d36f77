#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QTextTable;

namespace brixo::Doc {

// Kinds of chart picture. Any other number draws a bar chart.
enum BxChartKind {
    BarChart = 0,
    PieChart = 1,
    LineChart = 2,
    AreaChart = 3
};

// "pie", "line" and "area" in any letter case; anything else is a bar chart.
int chartTypeFromName(const QString &name);

// One data series read from a text-document table: "labels" (QStringList)
// and "values" (QVariantList of doubles). Empty for a null table.
QVariantMap chartDataFromTable(QTextTable *table);

// A picture of one data series on a white background.
QImage renderChartImage(int kind, const QList<double> &values, const QStringList &labels,
                        int width, int height);

} // namespace brixo::Doc
