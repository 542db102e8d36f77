#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace brixo::Doc {
class BxDocument;
class BxTable;
}

namespace brixo::Docx {

// One row of a table of the source's main part as the file wrote it.
struct BxDocxSourceRow
{
    QString attributes;        // those of w:tr, as kept attribute text
    QList<QByteArray> leading; // w:tblPrEx and w:trPr as read, in their order
    int cells = 0;             // its w:tc elements, those inside wrappers included
    int properties = -1;       // which of `leading` is its w:trPr; -1 for none
    int gridBefore = 0;        // grid columns it leaves empty before its first cell
    int gridAfter = 0;         // and after its last, as its properties state them
};

// A table of the source's main part as the file wrote it, apart from what
// its cells hold: its properties, grid and rows are written back while the
// model's table stands as it was read.
struct BxDocxSourceTable
{
    QByteArray properties; // w:tblPr as read; empty when the file gave none
    QByteArray grid;       // w:tblGrid as read
    QList<BxDocxSourceRow> rows;
};

// Marks a table just read from the main part with where it stood: the
// offset just past its w:tbl start tag.
void markDocxSourceTable(brixo::Doc::BxTable &table, qint64 offset);

// Marks a table just read from the root of a header or footer part.
void markDocxStoryTable(brixo::Doc::BxTable &table);

// Once the read is done, gives each marked table of the body (nested ones
// included) the key of its grid and properties as read, and each marked
// table of a header or footer the key of its grid, properties and cells'
// places.
void keyDocxSourceTables(brixo::Doc::BxDocument &doc);

// Whether a table of a header or footer has the grid, properties and cells'
// places it was read with.
bool docxStoryTableStandsAsRead(const brixo::Doc::BxTable &table);

// How much of a table of the source's main part still stands as read.
struct BxDocxTableAsRead
{
    qint64 offset = -1;      // where it stood in the main part; -1 for any other table
    bool whole = false;      // its grid, properties and rows as read (the cells' content aside)
    bool properties = false; // its properties as read
    bool grid = false;       // its columns and their widths as read
    // For each row of the table, the row as read that it still is (its
    // cells and their content); -1 for a row the user added or changed.
    QList<int> rows;
    // For each row, whether it is the row as read with its cells changed in
    // number or span (a column put in, cells merged), its words as read.
    QList<bool> cellsChanged;
};

// What of `table` stands as it was read from the main part.
BxDocxTableAsRead docxSourceTableAsRead(const brixo::Doc::BxTable &table);

// The tables of a main part (nested ones and those in text boxes included)
// by the offset just past their w:tbl start tag.
QHash<qint64, BxDocxSourceTable> readDocxSourceTables(const QByteArray &part);

} // namespace brixo::Docx
