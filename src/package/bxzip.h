#pragma once

#include "doc/bxpackedpart.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The program's own ZIP layer, used by every package format (HWPX, DOCX, ODT,
// EPUB, XLSX). Plain ZIP only: stored and raw-deflated entries, no ZIP64, no
// encryption. Every call keeps nothing between calls, returns false on
// failure and then writes an English text into `error` when it is not null.
//
// Damaged or unsafe entries do not fail a read: they are skipped and, when
// `skipped` is not null, listed there with the reason, so that a reader can
// name them when the parts it needs are missing.

namespace brixo::Doc {

// One entry that was not delivered and why, in English ("CRC mismatch").
struct BxZipSkippedEntry
{
    QString name;
    QString reason;
};

// Unpacks the archive at `zipPath` into the folder `destDir` (made with its
// parents when missing). Unsafe entry names are skipped; nothing is ever
// written outside `destDir`. On failure every file and folder this call made
// is removed again. When `packed` is not null, every file written is also
// put there packed, as the archive holds it, under its path below `destDir`
// ('/' separators). When `order` is not null, the names of the files written
// and of the archive's folder entries (ending in '/') are appended to it in
// the order the archive holds them.
bool extractZip(const QString &zipPath, const QString &destDir, QString *error = nullptr,
                QList<BxZipSkippedEntry> *skipped = nullptr,
                QHash<QString, BxPackedPart> *packed = nullptr, QStringList *order = nullptr);

// Unpacks the archive at `zipPath` into `out` (entry name -> bytes). Directory
// entries leave no trace; an existing key is overwritten, the map is not
// cleared first. Returns false without touching `error` when `out` is null.
bool extractZipToMemory(const QString &zipPath, QHash<QString, QByteArray> *out,
                        QString *error = nullptr, QList<BxZipSkippedEntry> *skipped = nullptr);

// extractZipToMemory that puts every entry into `out` packed, as the archive
// holds it (see BxPackedPart). Each entry is unpacked and checked all the
// same, with the same bounds and the same entries skipped, but its unpacked
// bytes are let go at once: the call never holds more than one of them.
// When `order` is not null, the names of the entries put into `out` are
// appended to it in the order the archive holds them.
bool extractZipPacked(const QString &zipPath, QHash<QString, BxPackedPart> *out,
                      QString *error = nullptr, QList<BxZipSkippedEntry> *skipped = nullptr,
                      QStringList *order = nullptr);

// "a.xml (CRC mismatch), b.xml (unsafe name)" for an error text; the first
// few entries only, with a count of the rest. Empty for an empty list.
QString describeSkippedZipEntries(const QList<BxZipSkippedEntry> &skipped);

// Packs every file below `sourceDir` (hidden ones included) into a new archive
// at `zipPath`. A top-level "mimetype" goes first and uncompressed. An
// existing file at `zipPath` is replaced only once the new archive is
// complete; on any failure it stays as it was.
bool createZip(const QString &sourceDir, const QString &zipPath, QString *error = nullptr);

// createZip for a document package, which every package writer commits
// through: besides, every non-empty XML part (by its name, see
// isXmlPartName) must be well-formed with every prefix bound, or nothing is
// written and `error` names the part and the fault. A save that could not
// be read back is never reported as done.
//
// The files named in `entryOrder` are packed first (after "mimetype"), in
// that order, so that a package written back keeps its source's order;
// every other file follows in name order. Names the folder does not hold
// are passed over. A name ending in '/' whose folder `sourceDir` holds is
// written as a folder entry of its own, as the source archive had it.
bool createPackage(const QString &sourceDir, const QString &zipPath, QString *error = nullptr,
                   const QStringList &entryOrder = {});

// Every file below `root` as a relative path with '/' separators, hidden files
// included, sorted case-sensitively. Folders never appear by themselves.
QStringList listFilesRecursive(const QString &root);

} // namespace brixo::Doc
