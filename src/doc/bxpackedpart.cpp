/*
 * Holds a part in its archive form and unpacks it anew on each call of bytes(), which returns
 * either the whole content or an empty array.
 */
#include "doc/bxpackedpart.h"
#include "doc/bxpackedcodec.h"

namespace brixo::Doc {

BxPackedPart::BxPackedPart(const QByteArray &packed, Method method, qint64 size, quint32 crc)
    : m_packed(packed)
    , m_size(size)
    , m_crc(crc)
    , m_method(method)
{
}

BxPackedPart BxPackedPart::fromBytes(const QByteArray &bytes)
{
    // The CRC of 0 makes bytes() skip the checksum.
    return BxPackedPart(bytes, Stored, bytes.size(), 0);
}

BxPackedPart BxPackedPart::checked() const
{
    // The mark goes on a copy; this part stays as it was.
    BxPackedPart part = *this;
    part.m_checked = true;
    return part;
}

QByteArray BxPackedPart::bytes() const
{
    // No part that the ZIP reader hands out is larger than this; a part
    // claiming more is damaged.
    if (m_size <= 0 || m_size > MaxSize)
        return QByteArray();
    QByteArray unpacked;
    if (m_method == Stored) {
        // Stored data is compared with the stated size here; for deflated data zipInflateRaw makes
        // that check itself.
        if (m_packed.size() != m_size)
            return QByteArray();
        unpacked = m_packed;
    } else if (m_method == Deflated) {
        qint64 produced = 0;
        if (!zipInflateRaw(m_packed.constData(), m_packed.size(), m_size, &unpacked, &produced))
            return QByteArray();
    } else {
        return QByteArray();
    }
    if (!m_checked && m_crc != 0 && zipCrc32(unpacked) != m_crc)
        return QByteArray();
    return unpacked;
}

} // namespace brixo::Doc
