#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace brixo::Docx {

// The markup of a header or footer part (or of a text box's content) around
// its blocks, as read: what stands before each paragraph that no other
// paragraph holds, and before each table standing in the root where such
// tables are blocks of their own (the content controls and tables around a
// paragraph, marks between blocks), and what follows the last one, up to
// the root's end tag. The reader takes one model block from each such
// paragraph or table, in order, so a part whose blocks stand as many as
// read is written as this frame with the model's blocks in it.
struct BxDocxStoryFrame
{
    QList<QByteArray> around;                 // one more than the blocks
    QHash<QString, QString> rootNamespaces;   // the root's declarations, by prefix
    int blocks() const { return int(around.size()) - 1; }
    // Whether anything but white space stands around the blocks.
    bool holdsMarkup() const;
};

// The frame of a header or footer part; none when it cannot be read.
// `rootTables`: the tables standing in the root are blocks of their own.
std::optional<BxDocxStoryFrame> readDocxStoryFrame(const QByteArray &part, bool rootTables = false);

} // namespace brixo::Docx
