#include "formats/hwp/bxhwpparser_p.h"

#include <QtEndian>

#include <zlib.h>

namespace brixo::Hwp {

namespace {
constexpr int kInflateStep = 16384;
constexpr quint32 kExtendedSize = 0xFFF;
} // namespace

quint16 BxHwpRecord::u16(qint64 offset) const
{
    if (offset < 0 || offset + 2 > size)
        return 0;
    return qFromLittleEndian<quint16>(data + offset);
}

quint32 BxHwpRecord::u32(qint64 offset) const
{
    if (offset < 0 || offset + 4 > size)
        return 0;
    return qFromLittleEndian<quint32>(data + offset);
}

void walkHwpRecords(const QByteArray &stream, const std::function<void(const BxHwpRecord &)> &visit,
                    int maxRecords)
{
    const qint64 total = stream.size();
    const char *bytes = stream.constData();
    qint64 pos = 0;
    for (int handled = 0; handled < maxRecords && total - pos >= 4; ++handled) {
        const quint32 header = qFromLittleEndian<quint32>(bytes + pos);
        BxHwpRecord record;
        record.tag = int(header & 0x3FF);
        record.level = int((header >> 10) & 0x3FF);
        qint64 size = qint64(header >> 20);
        qint64 dataStart = pos + 4;
        if (size == kExtendedSize) {
            if (total - dataStart < 4)
                return;
            size = qint64(qFromLittleEndian<quint32>(bytes + dataStart));
            dataStart += 4;
        }
        if (size > total - dataStart)
            return;
        record.data = bytes + dataStart;
        record.size = size;
        visit(record);
        pos = dataStart + size;
    }
}

QByteArray inflateRaw(const QByteArray &compressed, qint64 maxBytes)
{
    QByteArray out;
    if (compressed.isEmpty())
        return out;
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return out;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    zs.avail_in = uInt(compressed.size());
    char buffer[kInflateStep];
    while (out.size() < maxBytes) {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = kInflateStep;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const qint64 produced = kInflateStep - zs.avail_out;
        if (rc == Z_STREAM_END) {
            out.append(buffer, qsizetype(std::min<qint64>(produced, maxBytes - out.size())));
            break;
        }
        if (rc == Z_BUF_ERROR) {
            out.append(buffer, qsizetype(std::min<qint64>(produced, maxBytes - out.size())));
            if (zs.avail_in == 0 || produced == 0)
                break;
            continue;
        }
        if (rc != Z_OK)
            break;
        out.append(buffer, qsizetype(std::min<qint64>(produced, maxBytes - out.size())));
    }
    inflateEnd(&zs);
    return out;
}

} // namespace brixo::Hwp
