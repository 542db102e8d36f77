/*
 * Reads, unpacks and writes ZIP archives with raw deflate data. All reading goes through
 * walkZipEntries, which loads the archive into memory under a cap, steps from one local header to
 * the next and hands each accepted entry to a callback; the extract functions differ in what that
 * callback does. The entries' sizes and CRCs come from local headers and data descriptors, not
 * from the central directory. All writing goes through packFolder, which lists and orders the
 * files, writes the entries one by one while collecting their central records in memory, then
 * appends those records and the end record.
 */
#include "package/bxzip.h"
#include "package/bxzip_p.h"
#include "package/bxxmlcheck.h"
#include "package/bxpackagepath.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace brixo::Doc {

namespace {

// Signatures as little-endian numbers: 0x04034b50 lies in the file as the bytes 50 4B 03 04, the
// letters "PK" followed by 3 and 4.
constexpr quint32 kLocalHeaderSig = 0x04034b50;
constexpr quint32 kCentralHeaderSig = 0x02014b50;
constexpr quint32 kEndRecordSig = 0x06054b50;
constexpr quint32 kDescriptorSig = 0x08074b50;
// The fixed part only; the name and the extra field follow it with the lengths the header states.
constexpr int kLocalHeaderSize = 30;
constexpr int kCentralHeaderSize = 46;
constexpr int kEndRecordSize = 22;
// Used for messages, where the integer division rounds down: 2.9 MiB is shown as 2.
constexpr qint64 kMiB = 1048576;

// Callers that need no text pass null and rely on the bool result alone.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// These read byte by byte, so the address need not be aligned: a header can start at any offset,
// as names and data before it have any length. There is no bounds check; the caller must know that
// 2 or 4 bytes are there.
quint16 rd16(const uchar *p) { return qFromLittleEndian<quint16>(p); }
quint32 rd32(const uchar *p) { return qFromLittleEndian<quint32>(p); }

// Raw deflate at zlib's default level; empty on failure.
QByteArray deflateRaw(const QByteArray &content)
{
    const qint64 n = content.size();
    QByteArray buffer;
    // The whole output must fit, because deflate is called once: 8000 bytes of input get 1000 +
    // 8000 + 256 = 9256 bytes of room.
    buffer.resize(n / 8 + n + 256);
    z_stream zs{};
    // Negative window bits ask zlib for raw deflate, without its own header and checksum, which is
    // the form ZIP method 8 holds.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // The cast only satisfies zlib's non-const pointer; deflate does not write to its input.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
    zs.avail_in = uInt(n);
    zs.next_out = reinterpret_cast<Bytef *>(buffer.data());
    zs.avail_out = uInt(buffer.size());
    // Z_STREAM_END means that all input was taken and the stream is closed. Any other result is an
    // incomplete stream and gives the empty array, which packFolder takes as a sign to store the
    // content unpacked.
    const int rc = deflate(&zs, Z_FINISH);
    const qint64 produced = qint64(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return QByteArray();
    buffer.truncate(produced);
    return buffer;
}

// Reads the whole device, but never more than `cap` + 1 bytes: pipes and
// devices report no size, so the size check alone would not bound them.
QByteArray readCapped(QFile &file, qint64 cap, bool *ok)
{
    QByteArray data;
    // The size only serves to reserve memory. The loop below sets the real length, so a file that
    // grows meanwhile is still bounded.
    if (!file.isSequential())
        data.reserve(qsizetype(std::min(file.size(), cap + 1)));
    char buffer[65536];
    *ok = true;
    // The one byte beyond the cap lets the caller tell a full file from one that is too large:
    // with a cap of 100, a file of 100 bytes gives 100, a longer one 101.
    while (data.size() <= cap) {
        const qint64 want = std::min<qint64>(sizeof(buffer), cap + 1 - data.size());
        const qint64 got = file.read(buffer, want);
        // What was read before the error is still returned, so the caller must look at ok before
        // using the data.
        if (got < 0) {
            *ok = false;
            break;
        }
        if (got == 0)
            break;
        data.append(buffer, qsizetype(got));
    }
    return data;
}

// The MS-DOS time and date a ZIP entry carries: two seconds' precision,
// years 1980 to 2107. A clock outside that span gives its nearest end.
struct DosStamp
{
    quint16 time = 0;
    // Year offset 0, month 1, day 1. Month and day count from one, so a plain zero would not be a
    // date.
    quint16 date = (1 << 5) | 1; // 1980-01-01
};

DosStamp dosStamp(const QDateTime &when)
{
    DosStamp stamp;
    const QDate day = when.date();
    const QTime clock = when.time();
    // An invalid date takes this way too and gets the default stamp.
    if (!day.isValid() || day.year() < 1980)
        return stamp;
    if (day.year() > 2107) {
        // 2107-12-31 23:59:58; the seconds field holds 29 because it counts in steps of two.
        stamp.date = quint16((127 << 9) | (12 << 5) | 31);
        stamp.time = quint16((23 << 11) | (59 << 5) | 29);
        return stamp;
    }
    // The date packs 7 bits of year, 4 of month and 5 of day, the time 5 bits of hour, 6 of minute
    // and 5 of half seconds' count. 2024-05-17 14:30:45 gives (44 << 9) | (5 << 5) | 17 = 22705
    // and (14 << 11) | (30 << 5) | 22 = 29654.
    stamp.date = quint16(((day.year() - 1980) << 9) | (day.month() << 5) | day.day());
    stamp.time = quint16((clock.hour() << 11) | (clock.minute() << 5) | (clock.second() / 2));
    return stamp;
}

// Decides by suffix alone, in any case, so "Photo.JPG" counts. packFolder stores such files as
// they are, since deflating packed data again costs time and gains next to nothing.
bool isAlreadyCompressed(const QString &relativeName)
{
    static const char *const kExtensions[] = {
        ".jpg", ".jpeg", ".png", ".gif", ".webp", ".mp3", ".mp4", ".m4a", ".ogg",
        ".webm", ".aac", ".opus", ".zip", ".7z", ".gz", ".bz2", ".xz", ".docx",
        ".xlsx", ".pptx", ".hwpx", ".odt", ".ods", ".odp", ".epub", ".pdf",
    };
    const QString lower = relativeName.toLower();
    for (const char *ext : kExtensions) {
        if (lower.endsWith(QLatin1String(ext)))
            return true;
    }
    return false;
}

// True when an end-of-central-directory record lies where one can: in the
// last 22 bytes plus the longest archive comment.
bool hasEndRecord(const QByteArray &archive)
{
    const qint64 size = archive.size();
    // The comment's length is a 16-bit field, hence 0xFFFF. For 100000 bytes the search runs from
    // offset 99978 down to 34443.
    const qint64 lowest = std::max<qint64>(0, size - kEndRecordSize - 0xFFFF);
    const auto *base = reinterpret_cast<const uchar *>(archive.constData());
    // Starting 22 bytes before the end keeps each 4-byte read inside the archive, and a record
    // without a comment is found at the first step. Under 22 bytes the start is negative and the
    // loop does not run.
    for (qint64 p = size - kEndRecordSize; p >= lowest; --p) {
        if (rd32(base + p) == kEndRecordSig)
            return true;
    }
    return false;
}

// An entry noted here is left out while the walk goes on; the caller learns of it only if it
// passed a list.
void noteSkipped(QList<BxZipSkippedEntry> *skipped, const QString &name, const QString &reason)
{
    if (skipped)
        skipped->append(BxZipSkippedEntry{name, reason});
}

// The cleaned absolute path of `name` below `root`, or an empty text when it
// would land outside `root` (or on `root` itself).
QString contained(const QString &root, const QString &name)
{
    // cleanPath works on the text alone, resolving "." and ".." and doubled slashes without
    // touching the disk, so the check also holds for paths that do not exist yet.
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + name);
    return relativePathInside(root, target) ? target : QString();
}

} // namespace

// The byte order is fixed whatever the host's: 20 is appended as 14 00.
void zipPut16(QByteArray &out, quint16 v)
{
    uchar b[2];
    qToLittleEndian<quint16>(v, b);
    out.append(reinterpret_cast<const char *>(b), 2);
}

void zipPut32(QByteArray &out, quint32 v)
{
    uchar b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(reinterpret_cast<const char *>(b), 4);
}

// Judges the text of the name only. Two dots in a row are refused anywhere, so "a..b" fails as
// well as "../b". Both kinds of slash count as separators, and so does the slash that ends a
// folder name: "a/b/" has two.
bool isSafeZipEntryName(const QString &name, int maxSeparators)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.contains(QLatin1String("..")))
        return false;
    const qsizetype separators = name.count(QLatin1Char('/')) + name.count(QLatin1Char('\\'));
    return separators <= maxSeparators;
}

namespace {

// The reader core. With `keepPacked`, every accepted entry goes out packed
// as well; otherwise its packed part is null.
bool walkZipEntries(const QString &zipPath, const BxZipEntryCallback &onFile,
                    const BxZipDirCallback &onDir, QString *error,
                    const BxZipReadLimits &limits, QList<BxZipSkippedEntry> *skipped,
                    bool keepPacked, bool checkLargeInPlace = false)
{
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot open ZIP file: %1").arg(zipPath));
        return false;
    }
    // Returns false so that a caller can report and leave in one statement.
    const auto tooLarge = [&](qint64 size) {
        setError(error, QStringLiteral("ZIP file too large (%1 MB, max %2 MB)")
                            .arg(size / kMiB).arg(limits.maxArchiveBytes / kMiB));
        return false;
    };
    if (file.size() > limits.maxArchiveBytes)
        return tooLarge(file.size());
    bool readOk = true;
    const QByteArray archive = readCapped(file, limits.maxArchiveBytes, &readOk);
    file.close();
    if (!readOk) {
        setError(error, QStringLiteral("Cannot read ZIP file: %1").arg(zipPath));
        return false;
    }
    // The size asked before reading can be zero for a pipe or outdated for a file that grew.
    // readCapped then stopped at one byte over the cap, which shows here.
    if (archive.size() > limits.maxArchiveBytes)
        return tooLarge(archive.size());

    const qint64 size = archive.size();
    // An end record alone is the smallest archive. The check also makes the 4-byte read of the
    // first signature below valid.
    if (size < kEndRecordSize) {
        setError(error, QStringLiteral("File too small to be a valid ZIP"));
        return false;
    }
    const auto *base = reinterpret_cast<const uchar *>(archive.constData());
    // An archive either starts with an entry or carries an end record (an
    // empty archive, or one behind a self-extracting stub); anything else is
    // some other kind of file and must not pass for an empty archive.
    if (rd32(base) != kLocalHeaderSig && !hasEndRecord(archive)) {
        setError(error, QStringLiteral("Not a ZIP archive: %1").arg(zipPath));
        return false;
    }
    // An empty archive of 22 bytes ends here: success, with no callback made.
    if (size < kLocalHeaderSize)
        return true;

    qint64 offset = 0;
    int entries = 0;
    // Bytes unpacked or copied so far over all entries, held against maxTotalBytes.
    qint64 total = 0;
    const auto overTotal = [&]() {
        setError(error, QStringLiteral("ZIP inflated total exceeds cap (%1 bytes)").arg(limits.maxTotalBytes));
        return false;
    };

    // At the top of each round at least 30 bytes lie at offset, so the fixed header can be read
    // unchecked. The size check above ensures it for the first entry, advance() for the later
    // ones.
    for (;;) {
        const uchar *h = base + offset;
        // Any other signature ends the walk as a success; after the last entry this is normally
        // the start of the central directory.
        if (rd32(h) != kLocalHeaderSig)
            return true;
        // Counted before anything else is looked at, so folders and skipped entries use up the cap
        // too.
        if (++entries > limits.maxEntries) {
            setError(error, QStringLiteral("ZIP entry count exceeds cap (%1)").arg(limits.maxEntries));
            return false;
        }
        const quint16 flags = rd16(h + 6);
        const quint16 method = rd16(h + 8);
        const quint32 crcField = rd32(h + 14);
        // The sizes are 32-bit fields held in 64 bits, so adding them to offsets below cannot
        // overflow.
        qint64 compressedSize = rd32(h + 18);
        qint64 uncompressedSize = rd32(h + 22);
        const quint16 nameLength = rd16(h + 26);
        const quint16 extraLength = rd16(h + 28);
        // With a header at offset 0, the 19-byte name "[Content_Types].xml" and no extra field,
        // the data starts at 30 + 19 + 0 = 49.
        const qint64 dataStart = offset + kLocalHeaderSize + nameLength + extraLength;
        if (dataStart > size) {
            setError(error, QStringLiteral("Truncated ZIP entry header"));
            return false;
        }
        // Read after the check above, which proves that the whole name lies inside the archive.
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(h + kLocalHeaderSize),
                                                nameLength);

        // Where the next local header is expected; each branch below sets it.
        qint64 nextOffset = 0;
        // A writer that streams states the CRC in the descriptor after the
        // data only.
        quint32 descriptorCrc = 0;
        // Flag bit 3 announces a descriptor after the data. With a packed size of zero as well,
        // the header does not tell where the data ends.
        if ((flags & 0x0008) && compressedSize == 0) {
            // Sizes follow the data in a descriptor: find it, or the next
            // local header, whichever comes first.
            bool found = false;
            // Goes byte by byte, since packed data can end at any offset. The 16 bytes required at
            // p cover the longest record read here, a descriptor with its signature.
            for (qint64 p = dataStart; p + 16 <= size && p - dataStart < limits.maxDescriptorScan; ++p) {
                const quint32 sig = rd32(base + p);
                if (sig == kDescriptorSig) {
                    descriptorCrc = rd32(base + p + 4);
                    compressedSize = rd32(base + p + 8);
                    uncompressedSize = rd32(base + p + 12);
                    nextOffset = p + 16;
                    found = true;
                    break;
                }
                if (sig == kLocalHeaderSig) {
                    nextOffset = p;
                    // A descriptor may lack its signature and is then 12 bytes directly before the
                    // next header: CRC, packed size, unpacked size. With data from 100 and a
                    // header at 212, the CRC is read at 200, the unpacked size at 208, and the
                    // data is 100 bytes long.
                    if (p - dataStart >= 12) {
                        descriptorCrc = rd32(base + p - 12);
                        uncompressedSize = rd32(base + p - 4);
                        compressedSize = p - dataStart - 12;
                    } else {
                        // Too little room for a descriptor, so the whole gap is data and the
                        // unpacked size stays as the header gave it.
                        compressedSize = p - dataStart;
                    }
                    found = true;
                    break;
                }
            }
            if (!found) {
                // Neither record came within the scan limit: the rest of the archive counts as
                // this entry's data, and the walk ends after it.
                compressedSize = size - dataStart;
                nextOffset = size;
            }
        } else {
            nextOffset = dataStart + compressedSize;
            // Writers that stream (LibreOffice among them) set bit 3 and still
            // state the sizes in the header; the descriptor after the data
            // must be stepped over, or every later entry would be lost.
            if ((flags & 0x0008) && nextOffset + 12 <= size) {
                // The 16-byte form is known by its signature. The 12-byte form has none, so it is
                // stepped over only when its three fields repeat the header's values; otherwise
                // the next header is looked for directly after the data.
                const uchar *d = base + nextOffset;
                if (nextOffset + 16 <= size && rd32(d) == kDescriptorSig) {
                    descriptorCrc = rd32(d + 4);
                    nextOffset += 16;
                }
                else if (rd32(d) == crcField && rd32(d + 4) == quint32(compressedSize)
                         && rd32(d + 8) == quint32(uncompressedSize))
                    nextOffset += 12;
            }
        }

        // Covers the sizes from every branch above and must come before the data is touched.
        if (dataStart + compressedSize > size) {
            setError(error, QStringLiteral("Truncated ZIP entry data"));
            return false;
        }

        // Moves to the next header, or returns false when fewer than 30 bytes are left there,
        // which callers treat as the normal end. Each path that goes on must call it, or the loop
        // would read the same header again.
        const auto advance = [&]() {
            if (nextOffset + kLocalHeaderSize > size)
                return false;
            offset = nextOffset;
            return true;
        };

        if (!isSafeZipEntryName(name, limits.maxSeparators)) {
            noteSkipped(skipped, name, QStringLiteral("unsafe name"));
            if (!advance())
                return true;
            continue;
        }
        // A trailing slash marks a folder; data stored with it is ignored. The callback may be
        // empty, as extractZipToMemory passes it.
        if (name.endsWith(QLatin1Char('/'))) {
            if (onDir)
                onDir(name);
            if (!advance())
                return true;
            continue;
        }

        const char *data = archive.constData() + dataStart;
        QByteArray bytes;
        // When set, bytes stays empty and inflatedCrc replaces the CRC that would be computed from
        // it.
        bool checkedInPlace = false;
        quint32 inflatedCrc = 0;
        // A text here drops this one entry and the walk goes on, while a return of false gives up
        // the whole archive.
        QString dropReason;
        // Every byte inflated or copied counts toward the total, also for
        // entries that are dropped afterwards: otherwise an archive of
        // damaged entries could make the reader inflate without bound.
        qint64 work = 0;
        if (method == 0) {
            // Stored data is copied with the packed size as its length, which the end-of-data
            // check above has bounded.
            bytes = QByteArray(data, compressedSize);
            work = compressedSize;
        } else if (method == 8) {
            // An unpacked size of zero is an empty file and accepted, even with packed bytes:
            // deflating nothing still gives two. Packed size zero with a declared content is
            // dropped.
            if (compressedSize == 0 || uncompressedSize == 0) {
                if (uncompressedSize != 0)
                    dropReason = QStringLiteral("no data for a declared size of %1 bytes").arg(uncompressedSize);
            } else if (uncompressedSize > limits.maxEntryBytes) {
                dropReason = QStringLiteral("declared size %1 bytes exceeds cap (%2 bytes)")
                                 .arg(uncompressedSize).arg(limits.maxEntryBytes);
            } else if (uncompressedSize > limits.inflateRatioFloorBytes
                       && uncompressedSize > limits.maxInflateRatio * compressedSize) {
                // This ends the whole read, not just the entry. With a ratio limit of 100, 1000
                // packed bytes may declare up to 100000; entries up to the floor are exempt, as
                // small repetitive content can pack very tightly.
                setError(error, QStringLiteral("ZIP entry %1 would inflate from %2 to %3 bytes, more than "
                                               "%4 times its packed size: refused as a decompression bomb")
                                    .arg(name).arg(compressedSize).arg(uncompressedSize)
                                    .arg(limits.maxInflateRatio));
                return false;
            } else if (total + uncompressedSize > limits.maxTotalBytes) {
                // Judged by the declared size, before any work is spent on inflating.
                return overTotal();
            } else if (checkLargeInPlace && uncompressedSize > kZipCheckedInPlaceBytes) {
                // A large entry is inflated for its size and CRC only, so its content reaches the
                // callback in packed form alone.
                checkedInPlace = true;
                if (!zipCheckRaw(data, compressedSize, uncompressedSize, &inflatedCrc, &work))
                    dropReason = QStringLiteral("does not inflate to its declared size of %1 bytes")
                                     .arg(uncompressedSize);
            } else if (!zipInflateRaw(data, compressedSize, uncompressedSize, &bytes, &work)) {
                dropReason = QStringLiteral("does not inflate to its declared size of %1 bytes")
                                 .arg(uncompressedSize);
            }
        } else {
            dropReason = QStringLiteral("unsupported compression method %1").arg(method);
        }
        // A header CRC of zero is taken as not stated and is not compared.
        if (dropReason.isEmpty() && crcField != 0
            && (checkedInPlace ? inflatedCrc : zipCrc32(bytes.constData(), bytes.size())) != crcField)
            dropReason = QStringLiteral("CRC mismatch");

        // The second check of the total uses the work really done, and it is the one that holds
        // for stored entries, which were not weighed above.
        if (total + work > limits.maxTotalBytes)
            return overTotal();
        total += work;
        if (!dropReason.isEmpty()) {
            noteSkipped(skipped, name, dropReason);
        } else {
            BxPackedPart packed;
            if (keepPacked) {
                // The descriptor's CRC, where the header states none, once
                // the bytes bear it out.
                quint32 partCrc = descriptorCrc;
                // The descriptor's CRC is taken when the header's is zero and the computed one
                // equals it. In all other cases the part carries the header's value, which can be
                // zero.
                if (descriptorCrc == 0 || crcField != 0
                    || (checkedInPlace ? inflatedCrc : zipCrc32(bytes.constData(), bytes.size())) != descriptorCrc)
                    partCrc = crcField;
                // Deflated data is passed on as it lies in the archive, so a later writer need not
                // pack it again. Stored content and empty files go out as Stored; an empty
                // deflated entry thus loses its few packed bytes.
                packed = checkedInPlace
                    ? BxPackedPart(QByteArray(data, compressedSize), BxPackedPart::Deflated,
                                   uncompressedSize, partCrc)
                    : method == 8 && !bytes.isEmpty()
                    ? BxPackedPart(QByteArray(data, compressedSize), BxPackedPart::Deflated,
                                   bytes.size(), partCrc)
                    : BxPackedPart(bytes, BxPackedPart::Stored, bytes.size(), partCrc);
                // Unpacked and found as stated just now.
                packed = packed.checked();
            }
            if (!onFile(name, bytes, packed)) {
                // The general message is set only when the callback left none, so a precise one
                // such as "Short write" survives.
                if (error && error->isEmpty())
                    *error = QStringLiteral("Cannot store entry: %1").arg(name);
                return false;
            }
        }
        if (!advance())
            return true;
    }
}

} // namespace

// For callers that want plain bytes. No packed copy is made, and large entries are unpacked into
// memory like the others.
bool readZipEntries(const QString &zipPath, const BxZipFileCallback &onFile,
                    const BxZipDirCallback &onDir, QString *error,
                    const BxZipReadLimits &limits, QList<BxZipSkippedEntry> *skipped)
{
    const auto onEntry = [&onFile](const QString &name, const QByteArray &bytes, const BxPackedPart &) {
        return onFile(name, bytes);
    };
    return walkZipEntries(zipPath, onEntry, onDir, error, limits, skipped, false);
}

// The callback gets the packed part of each entry. For deflated entries above
// kZipCheckedInPlaceBytes the bytes argument is empty, so a callback that needs their content must
// take it from the part.
bool readZipEntries(const QString &zipPath, const BxZipEntryCallback &onEntry,
                    const BxZipDirCallback &onDir, QString *error,
                    const BxZipReadLimits &limits, QList<BxZipSkippedEntry> *skipped)
{
    return walkZipEntries(zipPath, onEntry, onDir, error, limits, skipped, true, true);
}

// Unpacks below destDir, which is created when missing. Dropped entries go to skipped and do not
// count as failure. After a failure the files and folders are taken away, but packed and order
// keep what was added to them.
bool extractZip(const QString &zipPath, const QString &destDir, QString *error,
                QList<BxZipSkippedEntry> *skipped, QHash<QString, BxPackedPart> *packed,
                QStringList *order)
{
    const QString root = QDir::cleanPath(QDir(destDir).absolutePath());
    // What this call creates, so that a failure can take it away again and
    // leave no half-unpacked archive behind.
    QStringList createdDirs;
    QStringList writtenFiles;
    // Notes the missing folders before mkpath runs, since afterwards new ones cannot be told from
    // old ones. With /t present, /t/a/b gives the list /t/a, /t/a/b.
    const auto makeFolder = [&](const QString &path) {
        QStringList missing;
        for (QString p = path; !p.isEmpty() && !QFileInfo::exists(p);) {
            missing.prepend(p);
            const QString parent = QFileInfo(p).absolutePath();
            // The file system's root is its own parent; without this stop the climb would not end
            // if the root were reported missing.
            if (parent == p)
                break;
            p = parent;
        }
        QDir().mkpath(path);
        // Only what exists now is recorded, so folders from a partly failed mkpath are cleaned up
        // as well.
        for (const QString &p : std::as_const(missing)) {
            if (QFileInfo(p).isDir())
                createdDirs.append(p);
        }
    };
    makeFolder(root);

    const auto onFile = [&](const QString &name, const QByteArray &bytes, const BxPackedPart &part) {
        // The name filter already refuses "..", but the cleaned path is
        // checked again so that no spelling ever leaves the folder.
        const QString target = contained(root, name);
        // Returning true skips the entry; false would abort the extraction.
        if (target.isEmpty()) {
            noteSkipped(skipped, name, QStringLiteral("outside the target folder"));
            return true;
        }
        // An archive need not hold entries for its folders, so they are made from the file's own
        // path.
        makeFolder(QFileInfo(target).absolutePath());
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            setError(error, QStringLiteral("Cannot write: %1").arg(target));
            return false;
        }
        // Recorded before writing, so that a half-written file is removed too.
        writtenFiles.append(target);
        const qint64 written = out.write(bytes);
        // Closing writes out what is still buffered, so a full disk may show only now; the error
        // is therefore tested after it.
        out.close();
        if (written != bytes.size() || out.error() != QFileDevice::NoError) {
            setError(error, QStringLiteral("Short write: %1 (%2)").arg(target, out.errorString()));
            return false;
        }
        // Under the name the file has in the folder, as a listing finds it.
        if (packed || order) {
            if (const std::optional<QString> relative = relativePathInside(root, target)) {
                if (packed)
                    packed->insert(*relative, part);
                // When a name comes twice, the later entry replaces the file and its part, but the
                // name keeps its first place in the order.
                if (order && !order->contains(*relative))
                    order->append(*relative);
            }
        }
        return true;
    };
    const auto onDir = [&](const QString &name) {
        const QString target = contained(root, name);
        if (target.isEmpty())
            return;
        makeFolder(target);
        if (order) {
            if (const std::optional<QString> relative = relativePathInside(root, target)) {
                // The trailing slash tells a folder from a file; orderedFirst relies on it when
                // the list comes back through createPackage.
                const QString folder = *relative + QLatin1Char('/');
                if (!relative->isEmpty() && !order->contains(folder))
                    order->append(folder);
            }
        }
    };
    // Packed copies are made only when the caller wants them. The large-entry check stays off,
    // because onFile writes the unpacked bytes to disk.
    if (walkZipEntries(zipPath, onFile, onDir, error, BxZipReadLimits(), skipped, packed != nullptr))
        return true;

    for (const QString &file : std::as_const(writtenFiles))
        QFile::remove(file);
    // Deepest first; a folder that still holds something not ours stays.
    std::sort(createdDirs.begin(), createdDirs.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // A child's path is longer than its parent's, so /t/a/b goes before /t/a. rmdir removes empty
    // folders only.
    for (const QString &dir : std::as_const(createdDirs))
        QDir().rmdir(dir);
    return false;
}

// Collects the entries by name; of two with the same name the later stays. After a failure out
// still holds what was read before it, and a null out fails without an error text.
bool extractZipToMemory(const QString &zipPath, QHash<QString, QByteArray> *out, QString *error,
                        QList<BxZipSkippedEntry> *skipped)
{
    if (!out)
        return false;
    const auto onFile = [out](const QString &name, const QByteArray &bytes) {
        out->insert(name, bytes);
        return true;
    };
    return readZipEntries(zipPath, onFile, BxZipDirCallback(), error, BxZipReadLimits(), skipped);
}

bool extractZipPacked(const QString &zipPath, QHash<QString, BxPackedPart> *out, QString *error,
                      QList<BxZipSkippedEntry> *skipped, QStringList *order)
{
    if (!out)
        return false;
    const auto onEntry = [out, order](const QString &name, const QByteArray &, const BxPackedPart &part) {
        // Must come before the insert, which would make the name look known. Each name is thus
        // listed once, at its first appearance.
        if (order && !out->contains(name))
            order->append(name);
        out->insert(name, part);
        return true;
    };
    return readZipEntries(zipPath, onEntry, BxZipDirCallback(), error, BxZipReadLimits(), skipped);
}

// Names the first five entries and counts the rest: seven skipped give five names "and 2 more". An
// empty list gives an empty text.
QString describeSkippedZipEntries(const QList<BxZipSkippedEntry> &skipped)
{
    constexpr int kNamed = 5;
    QStringList parts;
    for (qsizetype i = 0; i < skipped.size() && i < kNamed; ++i)
        parts.append(QStringLiteral("%1 (%2)").arg(skipped.at(i).name, skipped.at(i).reason));
    QString text = parts.join(QLatin1String(", "));
    if (skipped.size() > kNamed)
        text += QStringLiteral(" and %1 more").arg(skipped.size() - kNamed);
    return text;
}

// Gives file paths relative to root, with forward slashes as ZIP names need them. Folders are not
// listed, so an empty one leaves no trace here.
QStringList listFilesRecursive(const QString &root)
{
    QStringList files;
    const QDir rootDir(root);
    // Hidden files matter: "_rels/.rels" is part of every OPC package.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // System entries include pipes, sockets and devices; only regular
        // files can be packed (reading a pipe could block forever).
        if (!info.isFile())
            continue;
        QString relative = rootDir.relativeFilePath(info.filePath());
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        files.append(relative);
    }
    // The iterator promises no order; sorting gives the same list for the same files each time.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

// Declared ahead for the public functions that call it. The default for entryOrder stands here and
// must not be repeated at the definition.
bool packFolder(const QString &sourceDir, const QString &zipPath, QString *error,
                const BxZipWriteLimits &limits, bool checkXmlParts,
                const QStringList &entryOrder = {});

} // namespace

// Packs the files as they are, without the XML check that createPackage asks for.
bool createZip(const QString &sourceDir, const QString &zipPath, QString *error)
{
    return packFolder(sourceDir, zipPath, error, BxZipWriteLimits(), false);
}

bool createZip(const QString &sourceDir, const QString &zipPath, QString *error,
               const BxZipWriteLimits &limits)
{
    return packFolder(sourceDir, zipPath, error, limits, false);
}

// Refuses to write a package with a malformed XML part. The order can be the list extractZip
// filled, so that a package that was unpacked and changed keeps its entries in place.
bool createPackage(const QString &sourceDir, const QString &zipPath, QString *error,
                   const QStringList &entryOrder)
{
    return packFolder(sourceDir, zipPath, error, BxZipWriteLimits(), true, entryOrder);
}

namespace {

// The files in the order given first, then the others as they come. A
// folder named in the order (ending in '/') that the folder holds stays in
// its place as an entry of its own.
QStringList orderedFirst(const QString &sourceDir, const QStringList &files, const QStringList &entryOrder)
{
    if (entryOrder.isEmpty())
        return files;
    const QSet<QString> present(files.cbegin(), files.cend());
    QStringList ordered;
    QSet<QString> taken;
    // Names the folder no longer holds fall out, repeated ones count once, and new files go to the
    // end: files a, b, c with the order c, x, a give c, a, b.
    for (const QString &name : entryOrder) {
        // The length test keeps out a lone "/", which would stand for the source folder itself.
        const bool folder = name.endsWith(QLatin1Char('/')) && name.size() > 1
                            && QFileInfo(sourceDir + QLatin1Char('/') + name).isDir();
        if ((folder || present.contains(name)) && !taken.contains(name)) {
            ordered.append(name);
            taken.insert(name);
        }
    }
    for (const QString &name : files) {
        if (!taken.contains(name))
            ordered.append(name);
    }
    return ordered;
}

bool packFolder(const QString &sourceDir, const QString &zipPath, QString *error,
                const BxZipWriteLimits &limits, bool checkXmlParts, const QStringList &entryOrder)
{
    QStringList files = orderedFirst(sourceDir, listFilesRecursive(sourceDir), entryOrder);
    const qsizetype mimeIndex = files.indexOf(QStringLiteral("mimetype"));
    // Formats such as EPUB and OpenDocument expect this entry first, so it goes ahead of the order
    // given. An index of 0 or -1 needs no move.
    if (mimeIndex > 0)
        files.move(mimeIndex, 0);
    // This and the next check come before the output is opened, so the target is not touched.
    if (files.isEmpty()) {
        setError(error, QStringLiteral("No files to archive in: %1").arg(sourceDir));
        return false;
    }
    // The count goes into 16-bit fields of the end record, so a limit above 65535 would let it be
    // cut off.
    if (files.size() > limits.maxEntries) {
        setError(error, QStringLiteral("Too many files for a ZIP archive (%1, max %2)")
                            .arg(files.size()).arg(limits.maxEntries));
        return false;
    }

    // The new archive is assembled beside the target and replaces it only on
    // commit, so a failure never costs the user the file that was there.
    QSaveFile out(zipPath);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Cannot create ZIP file: %1 (%2)").arg(zipPath, out.errorString()));
        return false;
    }
    // The text is built before cancelWriting runs, so it still names the error that caused the
    // failure.
    const auto fail = [&](const QString &text) {
        out.cancelWriting();
        setError(error, text);
        return false;
    };
    const auto tooBig = [&]() {
        return fail(QStringLiteral("ZIP archive would exceed %1 bytes: %2")
                        .arg(limits.maxArchiveBytes).arg(zipPath));
    };

    // Every entry carries the time of the save, as the user's clock shows it.
    const DosStamp stamp = dosStamp(QDateTime::currentDateTime());
    // Each central record needs its entry's offset and packed size, so the records grow here
    // alongside the entries and are written after the last one.
    QByteArray central;
    // Bytes written so far, which is also the offset of the next local header.
    qint64 position = 0;
    for (const QString &relative : std::as_const(files)) {
        const QString fullPath = sourceDir + QLatin1Char('/') + relative;
        const bool folder = relative.endsWith(QLatin1Char('/'));
        // A folder entry holds nothing; a file's bytes are read capped.
        QByteArray content;
        if (!folder) {
            QFile in(fullPath);
            if (!in.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("Cannot read: %1").arg(fullPath));
            if (in.size() > limits.maxSourceFileBytes) {
                return fail(QStringLiteral("Entry too large to archive (%1 MB): %2")
                                .arg(in.size() / kMiB).arg(relative));
            }
            bool readOk = true;
            content = readCapped(in, limits.maxSourceFileBytes, &readOk);
            in.close();
            if (!readOk)
                return fail(QStringLiteral("Cannot read: %1").arg(fullPath));
            // The file may have grown since its size was asked for.
            if (content.size() > limits.maxSourceFileBytes) {
                return fail(QStringLiteral("Entry too large to archive (%1 MB): %2")
                                .arg(content.size() / kMiB).arg(relative));
            }
        }

        // A part that cannot be read back would make the whole package
        // unreadable: the save fails and the old file stays. An empty part
        // (LibreOffice writes some) is left alone.
        QString problem;
        if (checkXmlParts && !content.isEmpty() && isXmlPartName(relative)
            && !checkXmlPart(content, &problem))
            return fail(QStringLiteral("The part %1 is not well-formed XML (%2)").arg(relative, problem));

        const QByteArray name = relative.toUtf8();
        // The header's length field has 16 bits and counts UTF-8 bytes, not characters: a Hangul
        // syllable takes three.
        if (name.size() > 0xFFFF)
            return fail(QStringLiteral("Entry name too long to archive: %1").arg(relative));
        // Taken over the unpacked content, as ZIP defines it, whichever method is chosen below.
        const quint32 crc = zipCrc32(content.constData(), content.size());

        quint16 method = 0;
        QByteArray deflated;
        if (!content.isEmpty() && !isAlreadyCompressed(relative)) {
            // Method 8 is used only when it saves space. A failed deflate gives an empty array and
            // falls back to storing.
            deflated = deflateRaw(content);
            if (!deflated.isEmpty() && deflated.size() < content.size())
                method = 8;
        }
        const QByteArray &data = method == 8 ? deflated : content;

        // Tested before the entry is written. Offsets are stored in 32 bits, so the limit must
        // stay below 4 GiB.
        const qint64 entryEnd = position + kLocalHeaderSize + name.size() + data.size();
        if (entryEnd > limits.maxArchiveBytes)
            return tooBig();

        QByteArray header;
        header.reserve(kLocalHeaderSize + name.size());
        // The field order is fixed and adds up to 30 bytes. Version 20 means 2.0, the first with
        // deflate. The flags are 0, as CRC and sizes are known beforehand and no descriptor
        // follows; the last zero is the extra field's length.
        zipPut32(header, kLocalHeaderSig);
        zipPut16(header, 20);
        zipPut16(header, 0);
        zipPut16(header, method);
        zipPut16(header, stamp.time);
        zipPut16(header, stamp.date);
        zipPut32(header, crc);
        zipPut32(header, quint32(data.size()));
        zipPut32(header, quint32(content.size()));
        zipPut16(header, quint16(name.size()));
        zipPut16(header, 0);
        header.append(name);
        if (out.write(header) != header.size() || out.write(data) != data.size())
            return fail(out.errorString());

        // Repeats the local header's values. The zeros after the name length are extra length,
        // comment length, disk number and the internal and external attributes; then comes the
        // offset of the local header.
        zipPut32(central, kCentralHeaderSig);
        zipPut16(central, 20);
        zipPut16(central, 20);
        zipPut16(central, 0);
        zipPut16(central, method);
        zipPut16(central, stamp.time);
        zipPut16(central, stamp.date);
        zipPut32(central, crc);
        zipPut32(central, quint32(data.size()));
        zipPut32(central, quint32(content.size()));
        zipPut16(central, quint16(name.size()));
        zipPut16(central, 0);
        zipPut16(central, 0);
        zipPut16(central, 0);
        zipPut16(central, 0);
        zipPut32(central, 0);
        zipPut32(central, quint32(position));
        central.append(name);

        // Moved on only now, because the central record above needs the offset where this entry
        // starts.
        position = entryEnd;
    }

    const qint64 centralOffset = position;
    // The entries were checked one by one, but the directory and the end record have not been
    // counted yet.
    if (centralOffset + central.size() + kEndRecordSize > limits.maxArchiveBytes)
        return tooBig();

    QByteArray end;
    // Two zero disk numbers, the entry count for this disk and in total, the directory's size and
    // offset, and an empty comment: 22 bytes.
    zipPut32(end, kEndRecordSig);
    zipPut16(end, 0);
    zipPut16(end, 0);
    zipPut16(end, quint16(files.size()));
    zipPut16(end, quint16(files.size()));
    zipPut32(end, quint32(central.size()));
    zipPut32(end, quint32(centralOffset));
    zipPut16(end, 0);
    if (out.write(central) != central.size() || out.write(end) != end.size())
        return fail(out.errorString());

    // QSaveFile::commit reports success over a short final write (a full
    // disk taking part of the buffer): the flush is checked on its own.
    if (!out.flush())
        return fail(QStringLiteral("Cannot write ZIP file: %1 (%2)").arg(zipPath, out.errorString()));
    // The target changes only at this step; until then the file that was there is intact.
    if (!out.commit()) {
        setError(error, QStringLiteral("Cannot replace %1 (%2)").arg(zipPath, out.errorString()));
        return false;
    }
    return true;
}

} // namespace

} // namespace brixo::Doc
