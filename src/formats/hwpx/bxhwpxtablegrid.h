#pragma once

#include <QList>

namespace brixo::Doc {
class BxTable;
}

namespace brixo::Hwpx {

// Derives an OWPML table's column widths from the sizes its cells state.
// The table reader records every cell as it places it and calls finish() at
// the table's end tag. Row heights are written into the table as cells come.
class BxHwpxTableGrid
{
public:
    // Above this many columns the least-squares fallback is not attempted:
    // its dense elimination grows with the cube of the column count and a
    // crafted table must not stall the reader.
    static constexpr int MaxSolvedColumns = 256;

    // A cell at (row, column) spanning rowSpan x colSpan with its stated
    // width and height in points (0 when not stated).
    void recordCell(brixo::Doc::BxTable &table, int row, int column, int rowSpan, int colSpan,
        double width, double height);

    // Computes columnWidths and completes the cells' authoredSizeRaw texts.
    void finish(brixo::Doc::BxTable &table) const;

private:
    struct Hint
    {
        int column = 0;
        int span = 1;
        double width = 0.0;
    };

    void computeColumnWidths(brixo::Doc::BxTable &table) const;
    bool solveBoundaries(int n, QList<double> &boundaries) const;
    static void completeSizeTexts(brixo::Doc::BxTable &table);

    QList<Hint> hints;
};

} // namespace brixo::Hwpx
