#pragma once

// The lists of an RTF file: the list table's levels and the list override
// table, which paragraphs name with \ls and \ilvl.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

namespace brixo::Doc {
struct BxParaFormat;
}

namespace brixo::Rtf {

struct BxRtfListLevel
{
    int numberFormat = 0; // \levelnfc: 0 decimal, 1-4 roman and letters, 23 bullet, 255 none
    int start = 1;        // \levelstartat
    // \leveltext without its length: the characters 0 to 8 stand for the
    // numbers of levels 1 to 9.
    QString text;
};

class BxRtfLists
{
public:
    // Reads the list table and the list override table as the file wrote
    // them (each a whole group); a malformed entry is passed over.
    void read(QStringView listTable, QStringView overrideTable);
    bool isEmpty() const { return m_overrides.isEmpty(); }

    // Gives `format` the list of override `ls` at its numbering level: the
    // bullet or number format, start and level text, and the list's id.
    // False when the file has no such override.
    bool apply(int ls, brixo::Doc::BxParaFormat &format) const;

private:
    QHash<int, QList<BxRtfListLevel>> m_lists;  // by \listid
    QHash<int, int> m_overrides;                 // \ls to \listid
    QHash<int, QHash<int, int>> m_overrideStarts; // \ls to its levels' own starts
};

// The kind of list a paragraph format shows, as a paragraph read from a
// file's list carries it, so that a save names the file's list only while
// the paragraph's list is still of that kind.
QString rtfListKind(const brixo::Doc::BxParaFormat &format);

} // namespace brixo::Rtf
