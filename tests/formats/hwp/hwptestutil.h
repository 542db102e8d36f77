#pragma once

// Record streams and whole HWP files for the reader tests.

#include "cfbbuilder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <zlib.h>

namespace bxtest {

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    put16(b, 0, v);
    return b;
}

inline QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    put32(b, 0, v);
    return b;
}

inline QByteArray record(int tag, int level, const QByteArray &data)
{
    const qint64 size = data.size();
    QByteArray out;
    if (size >= 0xFFF) {
        out = le32(quint32(tag) | (quint32(level) << 10) | (0xFFFu << 20)) + le32(quint32(size));
    } else {
        out = le32(quint32(tag) | (quint32(level) << 10) | (quint32(size) << 20));
    }
    return out + data;
}

inline QByteArray units(const QList<quint16> &list)
{
    QByteArray b;
    for (quint16 u : list)
        b += le16(u);
    return b;
}

inline QByteArray textUnits(const QString &text)
{
    QByteArray b;
    for (QChar c : text)
        b += le16(c.unicode());
    return b;
}

// PARA_HEADER with a paragraph-shape id at offset 8.
inline QByteArray paraHeader(int level, quint16 shapeId = 0)
{
    return record(66, level, QByteArray(8, '\0') + le16(shapeId) + QByteArray(12, '\0'));
}

inline QByteArray paraText(int level, const QString &text)
{
    return record(67, level, textUnits(text) + le16(13));
}

inline QByteArray paragraph(int level, const QString &text)
{
    return paraHeader(level) + (text.isEmpty() ? QByteArray() : paraText(level, text));
}

inline QByteArray tableControl(int level)
{
    return record(71, level, le32(0x74626C20) + QByteArray(40, '\0'));
}

// A table control with the common object properties: the property bits, the
// vertical and horizontal offsets, the z-order and the outer margins (left,
// right, top, bottom), then the instance id and the rest left 0.
inline QByteArray tableControl(int level, quint32 property, qint32 vertOffset, qint32 horzOffset,
                               qint32 zOrder, const QList<quint16> &outMargin)
{
    QByteArray data = le32(0x74626C20) + le32(property) + le32(quint32(vertOffset))
                      + le32(quint32(horzOffset)) + le32(7200) + le32(2000) + le32(quint32(zOrder));
    for (quint16 side : outMargin)
        data += le16(side);
    return record(71, level, data + QByteArray(12, '\0'));
}

// A table record; inMargin holds the four inner margins (left, right, top,
// bottom) that follow the cell spacing.
inline QByteArray tableRecord(int level, int rows, int cols, const QList<quint16> &inMargin = {0, 0, 0, 0})
{
    QByteArray data = le32(0) + le16(quint16(rows)) + le16(quint16(cols)) + le16(0);
    for (quint16 side : inMargin)
        data += le16(side);
    return record(77, level, data + QByteArray(2, '\0'));
}

inline QByteArray cellHeader(int level, int row, int col, int rowSpan = 1, int colSpan = 1,
                             qint32 width = 0, qint32 height = 0)
{
    return record(72, level,
                  QByteArray(8, '\0') + le16(quint16(col)) + le16(quint16(row)) + le16(quint16(colSpan))
                      + le16(quint16(rowSpan)) + le32(quint32(width)) + le32(quint32(height)));
}

// A cell header with the cell's four margins (left, right, top, bottom) and
// its border fill id after its size.
inline QByteArray cellHeader(int level, int row, int col, qint32 width, qint32 height,
                             const QList<quint16> &margins)
{
    QByteArray data = QByteArray(8, '\0') + le16(quint16(col)) + le16(quint16(row)) + le16(1) + le16(1)
                      + le32(quint32(width)) + le32(quint32(height));
    for (quint16 side : margins)
        data += le16(side);
    return record(72, level, data + le16(1));
}

inline QByteArray deflateRawBytes(const QByteArray &data)
{
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))), '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

inline QByteArray fileHeader(quint32 properties, int size = 256)
{
    QByteArray header("HWP Document File");
    header.append(QByteArray(32 - header.size(), '\0'));
    header += le32(0x05000300) + le32(properties);
    header.append(QByteArray(std::max(0, size - int(header.size())), '\0'));
    return header.left(size);
}

} // namespace bxtest
