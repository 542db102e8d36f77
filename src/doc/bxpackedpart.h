#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace brixo::Doc {

// One part of a package as its archive holds it: the entry's own data
// (deflated or stored), with the size and CRC-32 of what it unpacks to. The
// document keeps the parts of its source package this way, so that a large
// part costs its packed size until someone asks for its bytes.
//
// A value type; copies share the packed bytes. The ZIP layer makes them as it
// reads an archive; the document owns them from then on.
class BxPackedPart
{
public:
    enum Method : quint16 { Stored = 0, Deflated = 8 };
    // The largest part ever unpacked, the ZIP reader's cap for one entry.
    static constexpr qint64 MaxSize = 256LL * 1048576;

    BxPackedPart() = default;
    // An archive entry: `packed` as the archive holds it, `size` and `crc`
    // those of the unpacked bytes. A CRC of 0 is not checked, as in the ZIP
    // reader.
    BxPackedPart(const QByteArray &packed, Method method, qint64 size, quint32 crc);
    // Bytes already unpacked, kept as they are.
    static BxPackedPart fromBytes(const QByteArray &bytes);

    // The same part, known to unpack to its size and CRC: the ZIP reader
    // unpacked it once and found them, and unpacking the same bytes again
    // gives the same, so that bytes() and a device reading it need not
    // take the CRC again.
    BxPackedPart checked() const;
    bool isChecked() const { return m_checked; }

    bool isNull() const { return m_packed.isNull() && m_size == 0; }
    QByteArray packedBytes() const { return m_packed; }
    Method method() const { return m_method; }
    qint64 size() const { return m_size; }
    quint32 crc() const { return m_crc; }

    // The unpacked bytes, checked against the size and the CRC; empty bytes
    // when they do not match, when the data does not inflate or when the
    // part claims more than the ZIP reader would ever unpack.
    QByteArray bytes() const;

private:
    QByteArray m_packed;
    qint64 m_size = 0;
    quint32 m_crc = 0;
    Method m_method = Stored;
    bool m_checked = false;
};

} // namespace brixo::Doc
