/*
 * Answers a file dialog's questions about folders, paths and URLs with the help of QStandardPaths,
 * QDir and QUrl. The last folder is the only state kept; the other methods work out their answer
 * afresh on each call.
 */
#include "app/shell/bxshellpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brixo::Pennix {

BxShellPaths::BxShellPaths(QObject *parent)
    : QObject(parent)
{
}

void BxShellPaths::setLastFolder(const QUrl &folder)
{
    if (folder == m_lastFolder)
        return;
    m_lastFolder = folder;
    Q_EMIT lastFolderChanged();
}

QString BxShellPaths::cacheLocation() const
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QUrl BxShellPaths::fileUrl(const QString &path) const
{
    return QUrl::fromLocalFile(path);
}

QUrl BxShellPaths::documentsFolder() const
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The standard location may name a folder that is not on disk, so it is checked before use.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QUrl::fromLocalFile(documents);
    return QUrl::fromLocalFile(QDir::homePath());
}

QString BxShellPaths::localPath(const QUrl &url) const
{
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
}

QUrl BxShellPaths::parentFolder(const QUrl &folder) const
{
    QDir dir(folder.toLocalFile());
    // cdUp also fails when the parent does not exist; the folder then comes back unchanged.
    if (!dir.cdUp())
        return folder;
    return QUrl::fromLocalFile(dir.absolutePath());
}

QVariantMap BxShellPaths::typedPath(const QUrl &folder, const QString &typed) const
{
    QString text = typed.trimmed();
    if (text.startsWith(QLatin1String("file:")))
        text = QUrl(text).toLocalFile();
    else if (text == QLatin1String("~"))
        text = QDir::homePath();
    else if (text.startsWith(QLatin1String("~/")))
        text = QDir::homePath() + text.mid(1);
    const QString base = folder.isLocalFile() ? folder.toLocalFile() : QDir::homePath();
    // An absolute text ignores the base. With base /home/a, the text ../b/c.pdf becomes
    // /home/b/c.pdf, and an empty text gives the base itself.
    const QString path = QDir::cleanPath(QDir(base).absoluteFilePath(QDir::fromNativeSeparators(text)));
    const QFileInfo info(path);
    // A new file name in an existing folder gives "exists" false and "folderExists" true.
    return {
        { QStringLiteral("url"), QUrl::fromLocalFile(path) },
        { QStringLiteral("path"), path },
        { QStringLiteral("name"), info.fileName() },
        { QStringLiteral("isFolder"), info.isDir() },
        { QStringLiteral("exists"), info.exists() },
        { QStringLiteral("folderExists"), info.dir().exists() },
    };
}

} // namespace brixo::Pennix
