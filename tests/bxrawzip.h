#pragma once

// ZIP archives built byte by byte for tests, so that a test can make what no
// writer would: odd entry names, wrong sizes and CRCs, damaged streams.

#include "package/bxzip_p.h"

#include <QByteArray>
#include <QList>

namespace BxRawZip {

using brixo::Doc::zipCrc32;
using brixo::Doc::zipPut16;
using brixo::Doc::zipPut32;

inline QByteArray rawDeflate(const QByteArray &data)
{
    // qCompress wraps the zlib stream in a 4-byte length, a 2-byte header and
    // a 4-byte Adler-32 trailer; what is left is raw deflate.
    const QByteArray z = qCompress(data);
    return z.mid(6, z.size() - 10);
}

struct Entry
{
    QByteArray name;
    QByteArray payload;        // bytes written after the header
    quint16 method = 0;
    quint16 flags = 0;
    qint64 crc = -1;           // -1: CRC of `content`
    qint64 compressedSize = -1;  // -1: payload size
    qint64 uncompressedSize = -1; // -1: content size
    QByteArray content;        // uncompressed content, for the defaults
};

inline Entry stored(const QByteArray &name, const QByteArray &content)
{
    Entry e;
    e.name = name;
    e.payload = content;
    e.content = content;
    return e;
}

inline Entry deflated(const QByteArray &name, const QByteArray &content)
{
    Entry e;
    e.name = name;
    e.payload = rawDeflate(content);
    e.content = content;
    e.method = 8;
    return e;
}

inline QByteArray localEntry(const Entry &e)
{
    QByteArray out;
    zipPut32(out, 0x04034b50);
    zipPut16(out, 20);
    zipPut16(out, e.flags);
    zipPut16(out, e.method);
    zipPut16(out, 0);
    zipPut16(out, 0);
    zipPut32(out, quint32(e.crc < 0 ? zipCrc32(e.content) : e.crc));
    zipPut32(out, quint32(e.compressedSize < 0 ? e.payload.size() : e.compressedSize));
    zipPut32(out, quint32(e.uncompressedSize < 0 ? e.content.size() : e.uncompressedSize));
    zipPut16(out, quint16(e.name.size()));
    zipPut16(out, 0);
    out.append(e.name);
    out.append(e.payload);
    return out;
}

inline QByteArray endRecord()
{
    QByteArray out;
    zipPut32(out, 0x06054b50);
    out.append(QByteArray(18, '\0'));
    return out;
}

inline QByteArray archiveOf(const QList<Entry> &entries)
{
    QByteArray out;
    for (const Entry &e : entries)
        out.append(localEntry(e));
    out.append(endRecord());
    return out;
}

} // namespace BxRawZip
