#pragma once

// Where the DOCX reader finds the parts of a package: the entries of its
// archive, held packed in memory, or the files of a folder it was unpacked
// into. Parts are named by their package path ("word/document.xml"), as
// resolvePartTarget gives it; the part readers never see where they come
// from.

#include "doc/bxpackedpart.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace brixo::Docx {

// The bytes of a part with every name of the strict conformance class
// (ISO/IEC 29500-1 Strict) given as the transitional class names it:
// namespaces and relationship types of markup parts (.xml and .rels).
// Other parts, and markup naming nothing strict, come back as they are.
QByteArray transitionalPartBytes(const QString &name, const QByteArray &bytes);

class BxDocxParts
{
public:
    virtual ~BxDocxParts() = default;

    virtual bool hasPart(const QString &name) const = 0;
    // The part's unpacked size; -1 when there is no such part.
    virtual qint64 partSize(const QString &name) const = 0;
    // The part open for reading, a block at a time; null when there is no
    // such part or it cannot be read.
    virtual std::unique_ptr<QIODevice> openPart(const QString &name) const = 0;
    // The part's bytes at once, for small parts; empty when there is no
    // such part or it holds more than `maxBytes`.
    virtual QByteArray partBytes(const QString &name, qint64 maxBytes) const = 0;
    // Every part, sorted; what the document keeps for writing it back.
    virtual QStringList partNames() const = 0;
    // A part as the document keeps it; nothing when it cannot be read.
    virtual std::optional<brixo::Doc::BxPackedPart> keptPart(const QString &name) const = 0;
    // The parts and folder entries (ending in '/') in the order the archive
    // held them; empty for parts that came from no archive.
    virtual QStringList entryOrder() const { return {}; }
};

// The entries of an archive, by their cleaned names, as extractZipPacked
// delivers them.
class BxDocxPackedParts : public BxDocxParts
{
public:
    // Reads the archive at `zipPath`, within the ZIP layer's bounds. Entries
    // are named, replaced and left out as extractZip names, replaces and
    // leaves out the files it writes; a package extractZip could not unpack
    // (a part named like the folder of another) is refused as well. Null,
    // with `error` set, on failure. `onUnpacked`, when set, is shown every
    // part taken that was unpacked whole to check it, by name, with those
    // bytes; a large part is checked as it inflates and is not shown.
    static std::unique_ptr<BxDocxPackedParts>
    read(const QString &zipPath, QString *error,
         const std::function<void(const QString &, const QByteArray &)> &onUnpacked = {});

    bool hasPart(const QString &name) const override;
    qint64 partSize(const QString &name) const override;
    std::unique_ptr<QIODevice> openPart(const QString &name) const override;
    QByteArray partBytes(const QString &name, qint64 maxBytes) const override;
    QStringList partNames() const override;
    std::optional<brixo::Doc::BxPackedPart> keptPart(const QString &name) const override;
    QStringList entryOrder() const override { return m_order; }

private:
    BxDocxPackedParts() = default;

    QHash<QString, brixo::Doc::BxPackedPart> m_parts;
    QStringList m_order;
};

// The files below a folder.
class BxDocxFolderParts : public BxDocxParts
{
public:
    explicit BxDocxFolderParts(const QString &folder);

    bool hasPart(const QString &name) const override;
    qint64 partSize(const QString &name) const override;
    std::unique_ptr<QIODevice> openPart(const QString &name) const override;
    QByteArray partBytes(const QString &name, qint64 maxBytes) const override;
    QStringList partNames() const override;
    std::optional<brixo::Doc::BxPackedPart> keptPart(const QString &name) const override;

private:
    QString filePath(const QString &name) const;

    QString m_folder;
};

// The relationships part of `part`: "word/_rels/document.xml.rels" for
// "word/document.xml", "_rels/a.xml.rels" for "a.xml".
QString relationshipsPartName(const QString &part);

} // namespace brixo::Docx
