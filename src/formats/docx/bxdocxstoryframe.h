#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace brixo::Docx {

// The markup of a header or footer part around its paragraphs, as read: what
// stands before each paragraph that no other paragraph holds (the tables,
// rows and cells around it, content controls, marks between paragraphs) and
// what follows the last one, up to the root's end tag. The reader takes one
// model paragraph from each such paragraph, in order, so a part whose
// paragraphs stand as many as read is written as this frame with the
// model's paragraphs in it.
struct BxDocxStoryFrame
{
    QList<QByteArray> around;                 // one more than the paragraphs
    QHash<QString, QString> rootNamespaces;   // the root's declarations, by prefix
    int paragraphs() const { return int(around.size()) - 1; }
    // Whether anything but white space stands around the paragraphs.
    bool holdsMarkup() const;
};

// The frame of a header or footer part; none when it cannot be read.
std::optional<BxDocxStoryFrame> readDocxStoryFrame(const QByteArray &part);

} // namespace brixo::Docx
