#pragma once

// Comparing two pictures of one page by where their ink lies: each picture is
// averaged over a grid of cells, and the darkness of the cells of the two
// grids is correlated. Small shifts of the text and different fonts change
// little; a missing table, a blank page or text in the wrong place change
// much. The page fidelity test and the interoperability comparison in
// scripts/interop/ both measure this way.

#include <QImage>
#include <QList>

#include <cmath>

namespace BxPageGrid {

// The grid is this many cells wide; its height follows the picture's aspect.
constexpr int Columns = 24;

inline int rowsFor(const QSize &size, int columns = Columns)
{
    return size.width() > 0 ? qMax(1, qRound(double(columns) * size.height() / size.width())) : 1;
}

// Darkness (0 white, 1 black) of a picture averaged over a grid of cells.
// Transparent parts count as paper.
inline QList<double> darknessGrid(const QImage &picture, int columns, int rows)
{
    const QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    QList<double> sums(columns * rows, 0.0);
    QList<int> counts(columns * rows, 0);
    for (int y = 0; y < grey.height(); ++y) {
        const int row = qMin(y * rows / grey.height(), rows - 1);
        const QRgb *line = reinterpret_cast<const QRgb *>(grey.constScanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int column = qMin(x * columns / grey.width(), columns - 1);
            const double alpha = qAlpha(line[x]) / 255.0;
            const double grayLevel = qGray(line[x]) / 255.0 * alpha + (1.0 - alpha);
            sums[row * columns + column] += 1.0 - grayLevel;
            ++counts[row * columns + column];
        }
    }
    for (int i = 0; i < sums.size(); ++i)
        sums[i] = counts.at(i) ? sums.at(i) / counts.at(i) : 0.0;
    return sums;
}

// Standard deviation of the values: below 1e-3 the page is blank.
inline double spread(const QList<double> &values)
{
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= qMax<qsizetype>(values.size(), 1);
    double sum = 0;
    for (double v : values)
        sum += (v - mean) * (v - mean);
    return std::sqrt(sum / qMax<qsizetype>(values.size(), 1));
}

// Pearson's correlation of two equally long lists; 0 when either is flat.
inline double correlation(const QList<double> &a, const QList<double> &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    double ma = 0;
    double mb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ma += a.at(i);
        mb += b.at(i);
    }
    ma /= qMax<qsizetype>(n, 1);
    mb /= qMax<qsizetype>(n, 1);
    double sab = 0;
    double saa = 0;
    double sbb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        sab += (a.at(i) - ma) * (b.at(i) - mb);
        saa += (a.at(i) - ma) * (a.at(i) - ma);
        sbb += (b.at(i) - mb) * (b.at(i) - mb);
    }
    if (saa <= 1e-12 || sbb <= 1e-12)
        return 0.0;
    return sab / std::sqrt(saa * sbb);
}

} // namespace BxPageGrid
