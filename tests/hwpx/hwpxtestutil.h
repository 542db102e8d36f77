#pragma once

// Fixture helpers shared by the HWPX reader tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QXmlStreamReader>

namespace HwpxTest {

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
