#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>

namespace brixo::Doc {
class BxTable;
}

namespace brixo::Odt {

// A table of the source's text is written with the file's own markup (its
// name, styles, columns, rows and cells) while its grid and properties are
// those it was read with; the cells' content is written from the model.

// A digest of what the reader takes from a table's markup: the grid, the
// spans, widths and heights, and the table's and cells' properties. The
// cells' content plays no part.
QString odtTableGridKey(const brixo::Doc::BxTable &table);
// "offset:key": where the table starts in content.xml and its grid key.
QString odtTableSourceKey(qint64 offset, const brixo::Doc::BxTable &table);
// "s<place>:key" for a table of a master page's header or footer: its
// place among the story's tables in document order (nested ones included).
QString odtStoryTableSourceKey(qint64 place, const brixo::Doc::BxTable &table);

// One table of the source's content.xml as the file wrote it.
struct BxOdtSourceTable
{
    struct Cell
    {
        bool covered = false;
        int repeat = 1;
        QXmlStreamAttributes attributes;
        QString text; // its paragraphs' text, joined by line feeds
    };
    // A group of rows (table:table-header-rows, table:table-rows,
    // table:table-row-group) as the file wrote its start tag.
    struct Group
    {
        QString name;
        QXmlStreamAttributes attributes;
    };
    struct Row
    {
        int repeat = 1;
        QXmlStreamAttributes attributes;
        QList<Cell> cells;
        // The groups that open right before the row, outermost first, and
        // how many groups end right after it.
        QList<Group> opens;
        int closes = 0;
        // LibreOffice's record that a page broke before the row
        // (text:soft-page-break), kept while the table is written as read.
        bool softPageBreakBefore = false;
    };
    QXmlStreamAttributes attributes;
    // The children that stand before the rows (columns and their groups),
    // each with its subtree.
    QList<QByteArray> leading;
    QList<Row> rows;
    // A soft page break right before the table in the text.
    bool softPageBreakBefore = false;
    // Markup this writer does not place (an empty row group, columns after
    // the rows): the table is written from the model.
    bool unplaced = false;
};

// Tables of a content.xml by the character offset at which the reader
// stands after their start tags.
QHash<qint64, BxOdtSourceTable> readOdtSourceTables(const QByteArray &content);
// Tables of the first `element` (a header or footer) of master page
// `master` in a styles.xml, by their places in that story.
QHash<qint64, BxOdtSourceTable> readOdtStoryTables(const QByteArray &styles, QStringView master,
                                                   QStringView element);

} // namespace brixo::Odt
