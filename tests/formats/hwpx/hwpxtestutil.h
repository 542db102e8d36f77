#pragma once

// Fixture helpers shared by the HWPX reader tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QXmlStreamReader>

namespace HwpxTest {

// The root element of a section file, declaring the section, paragraph and
// core namespaces, and its end tag: fixtures put their body between them.
inline const QByteArray SecOpen =
    "<hs:sec xmlns:hs=\"http://www.hancom.co.kr/hwpml/2011/section\" "
    "xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
    "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\">";
inline const QByteArray SecClose = "</hs:sec>";

// Writes a fixture file, making its folder first.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Moves the reader onto the first start element of the given local name.
inline bool moveTo(QXmlStreamReader &reader, const char *name)
{
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.name() == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace HwpxTest
