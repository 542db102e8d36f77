#pragma once

// Shared by the fuzz targets: the readers take file paths, so each input is
// written to one scratch file (on a RAM disk where there is one) that lives
// for the whole run.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace BxFuzz {

inline QTemporaryDir &scratch()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/bxfuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/bxfuzz-XXXXXX"));
    return dir;
}

// Writes the input to `relativePath` below the scratch folder and returns the
// full path.
inline QString writeInput(const QString &relativePath, const uint8_t *data, size_t size)
{
    const QString path = scratch().filePath(relativePath);
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

} // namespace BxFuzz
