/*
 * Hands out the bytes of a packed part as they are asked for, copying stored ones and inflating
 * deflated ones. open() checks the stated sizes and sets up a Stream with zlib's state, the
 * running CRC and the count of bytes given out; readData() moves it forward and close() drops it.
 * A failure is kept in the Stream, so reads go on failing until a new open() replaces it.
 */
#include "package/bxpackedpartdevice.h"
#include "package/bxzip_p.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace brixo::Doc {

struct BxPackedPartDevice::Stream
{
    // zlib's inner state refers back to this struct, so it must not move after inflateInit2; only
    // the pointer that owns the Stream is handed on.
    z_stream zs{};
    // Set once inflateInit2 has succeeded, so that the destructor ends only a state that was
    // begun.
    bool inflating = false;
    qint64 produced = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    bool ended = false;
    bool failed = false;

    ~Stream()
    {
        if (inflating)
            inflateEnd(&zs);
    }
};

BxPackedPartDevice::BxPackedPartDevice(const BxPackedPart &part, QObject *parent)
    : QIODevice(parent)
    , m_part(part)
{
}

BxPackedPartDevice::~BxPackedPartDevice() = default;

bool BxPackedPartDevice::isSequential() const
{
    return true;
}

bool BxPackedPartDevice::open(OpenMode mode)
{
    if ((mode & ReadWrite) != ReadOnly) {
        setErrorString(QStringLiteral("A packed part can only be read"));
        return false;
    }
    const qint64 size = m_part.size();
    const qint64 packedSize = m_part.packedBytes().size();
    // The bounds of BxPackedPart::bytes(): nothing larger than the ZIP
    // reader would unpack, and counts that zlib takes in one piece.
    bool sound = size > 0 && size <= BxPackedPart::MaxSize;
    // readData copies stored bytes by the stated size alone, so the packed count has to be the
    // same.
    if (m_part.method() == BxPackedPart::Stored)
        sound = sound && packedSize == size;
    else if (m_part.method() == BxPackedPart::Deflated)
        sound = sound && packedSize > 0 && packedSize <= 0xFFFFFFFFLL;
    else
        sound = false;
    if (!sound) {
        setErrorString(QStringLiteral("The packed part is damaged"));
        return false;
    }
    auto stream = std::make_unique<Stream>();
    if (m_part.method() == BxPackedPart::Deflated) {
        // Negative window bits select raw deflate data without a zlib header, the form ZIP entries
        // use.
        if (inflateInit2(&stream->zs, -MAX_WBITS) != Z_OK) {
            setErrorString(QStringLiteral("Cannot start inflating the packed part"));
            return false;
        }
        stream->inflating = true;
        const QByteArray &packed = m_part.packedBytes();
        // zlib reads straight from the packed bytes, so they have to stay in place for as long as
        // the stream lives.
        stream->zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
        stream->zs.avail_in = uInt(packedSize);
    }
    m_stream = std::move(stream);
    return QIODevice::open(mode | Unbuffered);
}

void BxPackedPartDevice::close()
{
    QIODevice::close();
    m_stream.reset();
}

qint64 BxPackedPartDevice::bytesAvailable() const
{
    const qint64 left = m_stream ? m_part.size() - m_stream->produced : 0;
    return std::max<qint64>(left, 0) + QIODevice::bytesAvailable();
}

qint64 BxPackedPartDevice::readData(char *data, qint64 maxSize)
{
    if (!m_stream)
        return -1;
    Stream &s = *m_stream;
    const qint64 size = m_part.size();
    const auto fail = [this, &s]() {
        s.failed = true;
        setErrorString(QStringLiteral("The packed part does not unpack to its stated size and CRC"));
        return qint64(-1);
    };
    // A part the ZIP reader checked unpacks to its CRC again.
    const bool takeCrc = m_part.crc() != 0 && !m_part.isChecked();
    const auto checked = [&](qint64 count) {
        if (takeCrc)
            s.crc = crc32(s.crc, reinterpret_cast<const Bytef *>(data), uInt(count));
        s.produced += count;
        if (s.produced == size && takeCrc && quint32(s.crc) != m_part.crc())
            return fail();
        return count;
    };
    if (s.failed)
        return -1;
    if (s.ended || maxSize <= 0)
        return 0;
    // With 8 of 10 bytes given out, a read of 100 wants 2. The limit of 1 GiB keeps the count
    // within zlib's 32-bit fields.
    const qint64 want = std::min({maxSize, size - s.produced, qint64(1) << 30});

    if (m_part.method() == BxPackedPart::Stored) {
        if (want <= 0) {
            s.ended = true;
            return 0;
        }
        std::memcpy(data, m_part.packedBytes().constData() + s.produced, size_t(want));
        return checked(want);
    }

    if (want <= 0) {
        // All the stated bytes are out: the stream must end here, without
        // one byte more.
        char probe = 0;
        s.zs.next_out = reinterpret_cast<Bytef *>(&probe);
        s.zs.avail_out = 1;
        const int rc = inflate(&s.zs, Z_FINISH);
        // inflate can give out the last byte before it has met the end of the stream, and then
        // reports that end only here. If avail_out is 0, the probe was filled by a byte beyond the
        // stated size.
        if (rc != Z_STREAM_END || s.zs.avail_out == 0)
            return fail();
        s.ended = true;
        return 0;
    }
    s.zs.next_out = reinterpret_cast<Bytef *>(data);
    s.zs.avail_out = uInt(want);
    const int rc = inflate(&s.zs, Z_SYNC_FLUSH);
    const qint64 got = want - qint64(s.zs.avail_out);
    if (rc == Z_STREAM_END) {
        // Ended: with exactly the stated bytes, or it is damaged.
        if (s.produced + got != size)
            return fail();
        s.ended = true;
        return checked(got);
    }
    // A block shorter than asked for is fine, but an empty one would look like a regular end to
    // the caller.
    if ((rc != Z_OK && rc != Z_BUF_ERROR) || got == 0)
        return fail(); // damaged, or the input ran out before the end
    return checked(got);
}

qint64 BxPackedPartDevice::writeData(const char *, qint64)
{
    return -1;
}

} // namespace brixo::Doc
