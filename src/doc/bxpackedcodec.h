#pragma once

// The codec of packed parts: CRC-32 and raw deflate (no zlib header), the
// encoding of a ZIP entry. The packed parts the document keeps unpack with
// it, and the ZIP layer reads and writes archives with it.

#include <QByteArray>
#include <QtGlobal>

namespace brixo::Doc {

quint32 zipCrc32(const char *data, qint64 size);
quint32 zipCrc32(const QByteArray &data);
// Raw inflate of exactly `expected` bytes into `out`; inflating stops at
// `expected`, so a stream that would go on is never run to its end.
// `*produced` is the count of bytes inflated either way. False unless the
// stream ends with exactly `expected` bytes.
bool zipInflateRaw(const char *src, qint64 srcSize, qint64 expected, QByteArray *out,
                   qint64 *produced);
// zipInflateRaw that keeps nothing: the stream is inflated a window at a
// time and `*crc` is the CRC-32 of what it held.
bool zipCheckRaw(const char *src, qint64 srcSize, qint64 expected, quint32 *crc,
                 qint64 *produced);

} // namespace brixo::Doc
