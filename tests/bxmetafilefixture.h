#pragma once

#include <QByteArray>
#include <QColor>

#include <initializer_list>

// Metafiles of our own, built record by record as MS-EMF and MS-WMF lay
// them out: fixtures for the readers, the page and the picture insert.

// Little-endian words of a metafile record, as MS-EMF and MS-WMF lay them out.
inline void putU16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

inline void putU32(QByteArray &out, quint32 v)
{
    putU16(out, quint16(v & 0xFFFF));
    putU16(out, quint16(v >> 16));
}

inline void putColour(QByteArray &out, const QColor &c)
{
    out.append(char(c.red())).append(char(c.green())).append(char(c.blue())).append(char(0));
}

// An EMF of one inch square (frame 0,0-2540,2540 hundredths of a millimetre;
// a reference device of 1000 pixels to 254 mm, so the picture's 100 device
// pixels are that inch) whose top right quarter is a rectangle filled in
// `colour`, drawn with no pen: header, brush, selections, rectangle, end.
inline QByteArray emfQuarter(const QColor &colour)
{
    QByteArray records;
    putU32(records, 39); // EMR_CREATEBRUSHINDIRECT
    putU32(records, 24);
    putU32(records, 1); // ihBrush
    putU32(records, 0); // BS_SOLID
    putColour(records, colour);
    putU32(records, 0);
    putU32(records, 37); // EMR_SELECTOBJECT: the brush
    putU32(records, 12);
    putU32(records, 1);
    putU32(records, 37); // EMR_SELECTOBJECT: NULL_PEN
    putU32(records, 12);
    putU32(records, 0x80000008);
    putU32(records, 43); // EMR_RECTANGLE
    putU32(records, 24);
    for (quint32 v : {50u, 0u, 99u, 49u})
        putU32(records, v);
    putU32(records, 14); // EMR_EOF
    putU32(records, 20);
    putU32(records, 0);
    putU32(records, 16);
    putU32(records, 20);
    QByteArray emf;
    putU32(emf, 1); // EMR_HEADER
    putU32(emf, 88);
    for (quint32 v : {0u, 0u, 99u, 99u, 0u, 0u, 2540u, 2540u})
        putU32(emf, v);
    putU32(emf, 0x464D4520); // " EMF"
    putU32(emf, 0x10000);
    putU32(emf, quint32(88 + records.size()));
    putU32(emf, 6); // records
    putU16(emf, 2); // handles
    putU16(emf, 0);
    putU32(emf, 0); // no description
    putU32(emf, 0);
    putU32(emf, 0); // no palette
    putU32(emf, 1000); // device, pixels
    putU32(emf, 1000);
    putU32(emf, 254); // device, millimetres
    putU32(emf, 254);
    return emf + records;
}

// A placeable WMF of one inch square (box 0,0-100,100 at 100 units an inch;
// window the same 100 units) whose top right quarter is a rectangle filled
// in `colour`, drawn with a null pen.
inline QByteArray wmfQuarter(const QColor &colour)
{
    QByteArray records;
    const auto record = [&records](quint16 function, std::initializer_list<quint16> words) {
        putU32(records, quint32(3 + words.size()));
        putU16(records, function);
        for (quint16 w : words)
            putU16(records, w);
    };
    record(0x020B, {0, 0});     // META_SETWINDOWORG y, x
    record(0x020C, {100, 100}); // META_SETWINDOWEXT y, x
    putU32(records, 7);         // META_CREATEBRUSHINDIRECT
    putU16(records, 0x02FC);
    putU16(records, 0); // BS_SOLID
    putColour(records, colour);
    putU16(records, 0);
    record(0x012D, {0});               // META_SELECTOBJECT: the brush
    record(0x02FA, {5, 0, 0, 0, 0});   // META_CREATEPENINDIRECT: PS_NULL
    record(0x012D, {1});               // META_SELECTOBJECT: the pen
    record(0x041B, {50, 100, 0, 50}); // META_RECTANGLE bottom, right, top, left
    record(0x0000, {});                // META_EOF
    QByteArray wmf;
    putU32(wmf, 0x9AC6CDD7);
    putU16(wmf, 0);
    for (quint16 v : {0, 0, 100, 100})
        putU16(wmf, v);
    putU16(wmf, 100); // units an inch
    putU32(wmf, 0);
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= quint16(quint8(wmf.at(i)) | quint8(wmf.at(i + 1)) << 8);
    putU16(wmf, checksum);
    putU16(wmf, 1); // META_HEADER: in memory
    putU16(wmf, 9);
    putU16(wmf, 0x0300);
    putU32(wmf, quint32(9 + records.size() / 2));
    putU16(wmf, 2); // objects
    putU32(wmf, 8); // the longest record, in words
    putU16(wmf, 0);
    return wmf + records;
}
