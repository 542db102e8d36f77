#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Docx {

class BxDocxWriterPrivate;

// Writes a document model as an Office Open XML word-processing package. Built
// on the caller's stack for one file; it keeps nothing after the call. A
// document read from DOCX carries over the source parts that the writer does
// not generate itself.
class BxDocxWriter
{
public:
    BxDocxWriter();
    ~BxDocxWriter();
    BxDocxWriter(const BxDocxWriter &) = delete;
    BxDocxWriter &operator=(const BxDocxWriter &) = delete;

    // Writes the package to `path`; false on failure (see lastError).
    bool write(const brixo::Doc::BxDocument &document, const QString &path);
    // Writes every part of the package as a file below the folder `dirPath`,
    // which `write` then packs.
    bool writeToDir(const brixo::Doc::BxDocument &document, const QString &dirPath);

    // English text of the last failure; never cleared.
    QString lastError() const;

private:
    std::unique_ptr<BxDocxWriterPrivate> d;
};

// The kept parts of a DOCX-sourced document that an edited save takes along
// beside the parts it generates: the relationships carried over next to
// generated parts, their targets, and the relationships of those targets.
QStringList docxPassthroughPartNames(const brixo::Doc::BxDocument &document);

} // namespace brixo::Docx
