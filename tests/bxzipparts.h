#pragma once

// Packs parts of our own making (path in the package to bytes) into a ZIP
// package at `path`, through the program's own ZIP layer.

#include "package/bxzip.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

inline bool zipParts(const QHash<QString, QByteArray> &parts, const QString &path)
{
    QTemporaryDir folder;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        const QString file = folder.filePath(it.key());
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(it.value()) != it.value().size())
            return false;
    }
    return brixo::Doc::createZip(folder.path(), path);
}

// The names of the archive's entries at `path`, its folder entries (ending
// in '/') among them, in the order the archive holds them; empty when it
// cannot be read.
inline QStringList zipEntryNames(const QString &path)
{
    QTemporaryDir folder;
    QStringList names;
    if (!brixo::Doc::extractZip(path, folder.path(), nullptr, nullptr, nullptr, &names))
        return {};
    return names;
}
