#pragma once

#include "doc/bxdocument.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brixo::Epub {

// Reads an EPUB 2 or 3 book: one section per chapter of the spine, in spine
// order, with the program's own markup read back where a chapter carries it.
class BxEpubParser
{
public:
    BxEpubParser();
    ~BxEpubParser();
    BxEpubParser(const BxEpubParser &) = delete;
    BxEpubParser &operator=(const BxEpubParser &) = delete;

    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    // Reads a book already unpacked into `folder`.
    std::optional<brixo::Doc::BxDocument> parseFromDir(const QString &folder);
    QString lastError() const;

    // The package document that the container of `folder` names, confined to
    // the folder; empty when there is none.
    static QString readContainer(const QString &folder);
    // The chapter files of the spine, each inside the package folder.
    static QStringList readSpine(const QString &packagePath, const QString &packageFolder);

    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace brixo::Epub
