#pragma once

// Small files of the formats the tests write themselves (text, Markdown,
// CSV, HTML, RTF, XLSX and PDF), made in a test's temporary folder.

#include "package/bxzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace BxSampleFiles {

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A workbook of one sheet named "Data" with the cells "alpha" and "beta".
inline bool writeWorkbook(const QString &path)
{
    const QString folder = path + QStringLiteral(".parts");
    const QList<QPair<QString, QByteArray>> parts{
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Data\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>alpha</t></is></c>"
         "<c r=\"B1\" t=\"inlineStr\"><is><t>beta</t></is></c></row></sheetData></worksheet>"}};
    for (const auto &[name, bytes] : parts) {
        const QString file = folder + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!writeBytes(file, bytes))
            return false;
    }
    const bool ok = brixo::Doc::createZip(folder, path);
    QDir(folder).removeRecursively();
    return ok;
}

// A PDF of `pages` A5 pages, each with its number drawn on it.
inline bool writePdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(200, 400), QString::number(i + 1));
    }
    return painter.end();
}

// The first bytes of an OLE2 compound file, as HWP 5.0 files begin.
inline QByteArray compoundFileHead()
{
    QByteArray head = QByteArray::fromHex("D0CF11E0A1B11AE1");
    head.append(504, '\0');
    return head;
}

} // namespace BxSampleFiles
