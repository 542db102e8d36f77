#pragma once

// Internal pieces of the ZIP layer: the shared reader core and the size caps.
// The caps are parameters so that tests can exercise them with small inputs;
// the public functions always use the defaults.

#include "doc/bxpackedcodec.h"
#include "doc/bxpackedpart.h"
#include "package/bxzip.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace brixo::Doc {

// (entry name, bytes) -> whether the entry was stored.
using BxZipFileCallback = std::function<bool(const QString &, const QByteArray &)>;
// (entry name, bytes, the entry as the archive holds it) -> whether the
// entry was stored.
using BxZipEntryCallback =
    std::function<bool(const QString &, const QByteArray &, const BxPackedPart &)>;
// Directory entry name (ending in '/').
using BxZipDirCallback = std::function<void(const QString &)>;

struct BxZipReadLimits
{
    qint64 maxArchiveBytes = 500LL * 1048576;     // whole archive held in memory
    int maxEntries = 10000;                       // local headers walked
    qint64 maxEntryBytes = BxPackedPart::MaxSize; // declared size of a deflated entry
    qint64 maxTotalBytes = 1024LL * 1048576;      // bytes inflated or copied in total
    // A deflated entry may grow to at most maxInflateRatio times its packed
    // size once it declares more than inflateRatioFloorBytes; beyond that it
    // is taken for a decompression bomb and the read fails.
    qint64 maxInflateRatio = 100;
    qint64 inflateRatioFloorBytes = 1LL * 1048576;
    qint64 maxDescriptorScan = 256LL * 1048576;   // forward scan for a data descriptor
    int maxSeparators = 16;                       // '/' and '\' in one entry name
};

struct BxZipWriteLimits
{
    qint64 maxSourceFileBytes = 100LL * 1048576;
    // Without ZIP64 the entry count is a 16-bit field and every offset and
    // size a 32-bit one.
    qint64 maxEntries = 0xFFFF;
    qint64 maxArchiveBytes = 0xFFFFFFFFLL;
};

// Walks the local file headers of the archive (read wholly into memory) and
// hands every accepted entry to `onFile`, every directory entry to `onDir`
// (which may be empty). Entries left out are appended to `skipped` when it is
// not null.
bool readZipEntries(const QString &zipPath, const BxZipFileCallback &onFile,
                    const BxZipDirCallback &onDir, QString *error,
                    const BxZipReadLimits &limits = BxZipReadLimits(),
                    QList<BxZipSkippedEntry> *skipped = nullptr);

// readZipEntries that hands every accepted entry over packed as well. A
// stored entry's packed part shares the bytes; a deflated one's holds a copy
// of the entry's data. A deflated entry larger than
// kZipCheckedInPlaceBytes is checked as it inflates, a window at a time, and
// handed over packed only: its bytes come empty, and it is unpacked again
// where it is read.
bool readZipEntries(const QString &zipPath, const BxZipEntryCallback &onEntry,
                    const BxZipDirCallback &onDir, QString *error,
                    const BxZipReadLimits &limits = BxZipReadLimits(),
                    QList<BxZipSkippedEntry> *skipped = nullptr);

bool createZip(const QString &sourceDir, const QString &zipPath, QString *error,
               const BxZipWriteLimits &limits);

// Little-endian field writers and the CRC-32 that ZIP headers carry.
void zipPut16(QByteArray &out, quint16 value);
void zipPut32(QByteArray &out, quint32 value);
// zipCrc32, zipInflateRaw and zipCheckRaw come with the packed parts'
// codec (doc/bxpackedcodec.h).
inline constexpr qint64 kZipCheckedInPlaceBytes = 1024 * 1024;

// True when `name` may be unpacked: not empty, not absolute, no "..", at most
// `maxSeparators` separators.
bool isSafeZipEntryName(const QString &name, int maxSeparators = 16);

} // namespace brixo::Doc
