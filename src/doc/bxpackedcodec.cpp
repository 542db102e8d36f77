#include "doc/bxpackedcodec.h"

#include <zlib.h>

#include <algorithm>

namespace brixo::Doc {

quint32 zipCrc32(const char *data, qint64 size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes uInt lengths; feed it in pieces so that any size works.
    while (size > 0) {
        const uInt chunk = uInt(std::min<qint64>(size, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return quint32(crc);
}

quint32 zipCrc32(const QByteArray &data)
{
    return zipCrc32(data.constData(), data.size());
}

bool zipInflateRaw(const char *src, qint64 srcSize, qint64 expected, QByteArray *out,
                   qint64 *produced)
{
    *produced = 0;
    // Both counts go to zlib as its 32-bit uInt.
    constexpr qint64 kMaxCount = 0xFFFFFFFFLL;
    if (expected <= 0 || srcSize <= 0 || expected > kMaxCount || srcSize > kMaxCount)
        return false;
    // The buffer is taken at the stated size in one piece, so that a part
    // holds no slack. The callers bound that size; pages a stream that ends
    // early never writes are never touched.
    QByteArray buffer(qsizetype(expected), Qt::Uninitialized);
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(src));
    zs.avail_in = uInt(srcSize);
    zs.next_out = reinterpret_cast<Bytef *>(buffer.data());
    zs.avail_out = uInt(expected);
    int rc = inflate(&zs, Z_FINISH);
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) {
        // Full, and the stream has not ended: it holds more than declared.
        // One byte of room tells an exact end from an overlong stream.
        char probe = 0;
        zs.next_out = reinterpret_cast<Bytef *>(&probe);
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        if (zs.avail_out == 0)
            rc = Z_DATA_ERROR;
    }
    *produced = qint64(zs.total_out);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || *produced != expected)
        return false;
    *out = std::move(buffer);
    return true;
}

bool zipCheckRaw(const char *src, qint64 srcSize, qint64 expected, quint32 *crc,
                 qint64 *produced)
{
    *produced = 0;
    *crc = 0;
    constexpr qint64 kMaxCount = 0xFFFFFFFFLL;
    if (expected <= 0 || srcSize <= 0 || expected > kMaxCount || srcSize > kMaxCount)
        return false;
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(src));
    zs.avail_in = uInt(srcSize);
    constexpr qint64 kWindow = 64 * 1024;
    QByteArray buffer(qsizetype(kWindow), Qt::Uninitialized);
    char *window = buffer.data();
    uLong sum = crc32(0L, Z_NULL, 0);
    int rc = Z_OK;
    // As in zipInflateRaw, inflating stops at `expected`; one byte of room
    // past it tells an exact end from an overlong stream.
    while (rc == Z_OK || rc == Z_BUF_ERROR) {
        const qint64 room = std::min<qint64>(kWindow, expected - qint64(zs.total_out) + 1);
        zs.next_out = reinterpret_cast<Bytef *>(window);
        zs.avail_out = uInt(room);
        const uLong before = zs.total_out;
        rc = inflate(&zs, Z_NO_FLUSH);
        const uLong made = zs.total_out - before;
        if (qint64(zs.total_out) > expected || (rc == Z_BUF_ERROR && made == 0)) {
            rc = Z_DATA_ERROR;
            break;
        }
        sum = crc32(sum, reinterpret_cast<const Bytef *>(window), uInt(made));
    }
    *produced = qint64(zs.total_out);
    inflateEnd(&zs);
    *crc = quint32(sum);
    return rc == Z_STREAM_END && *produced == expected;
}

} // namespace brixo::Doc
