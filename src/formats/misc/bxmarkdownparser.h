#pragma once

#include "doc/bxrun.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Misc {

// Reads the program's Markdown dialect: headings, paragraphs, lists, quotes,
// fenced code, display math, rules, pipe tables and the inline rules of
// parseInline. Pictures are read only from the document's own folder.
class BxMarkdownParser
{
public:
    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    // Relative picture paths are resolved against the folder of the file
    // being opened; without one, no picture file is read.
    std::optional<brixo::Doc::BxDocument> parse(const QString &text);
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
    QString m_sourcePath;
};

// The runs of one block's inline text.
QList<brixo::Doc::BxRun> parseInline(const QString &text);

// Limits on the picture files a Markdown document may pull in.
struct BxMarkdownLimits
{
    qint64 maxPictureBytes = 50LL * 1048576;
};

} // namespace brixo::Misc
