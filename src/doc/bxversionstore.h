#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace brixo::Doc {

// One saved version of a document file, as the listing reports it.
struct BxDocumentVersion
{
    QString id;        // file name without ".bxver"
    QString label;     // the label the version was saved under
    QDateTime savedAt; // saving time, UTC
    int sequence = 0;  // tells apart versions saved in the same millisecond
    qint64 size = 0;   // file size in bytes
};

// Named snapshots of a document file, kept as one file per version in a
// folder beside the document ("~$<file name>.versions"). The store has no
// state of its own; every call works on the folder. The bytes are opaque.

// The versions folder of a document file, or empty for an empty path.
QString documentVersionsDir(const QString &filePath);

// The label as it appears in a version's file name: UTF-8, percent-encoded,
// with only A-Z, a-z, 0-9 and "~" left as they are.
QString encodeVersionLabel(const QString &label);

// Stores the bytes as a new version and keeps at most maxVersions of them
// (0 or less keeps everything). Returns the new id, or empty on failure.
QString saveDocumentVersion(const QString &filePath, const QByteArray &bytes,
                            const QString &label, int maxVersions);

// All versions of the document, newest first.
QList<BxDocumentVersion> listDocumentVersions(const QString &filePath);

// The stored bytes of a version, or empty.
QByteArray readDocumentVersion(const QString &filePath, const QString &id);

// True when the version's file does not exist afterwards.
bool deleteDocumentVersion(const QString &filePath, const QString &id);

} // namespace brixo::Doc
