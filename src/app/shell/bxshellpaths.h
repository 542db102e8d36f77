#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brixo::Pennix {

// Folders of the running program that the main window needs.
class BxShellPaths : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The folder of the file last opened or saved through a file dialog:
    // where the next dialog starts when the document at hand has no
    // folder. Empty until then.
    Q_PROPERTY(QUrl lastFolder READ lastFolder WRITE setLastFolder NOTIFY lastFolderChanged)

public:
    explicit BxShellPaths(QObject *parent = nullptr);

    QUrl lastFolder() const { return m_lastFolder; }
    void setLastFolder(const QUrl &folder);

    // The program's writable cache folder as a local path (no trailing "/").
    Q_INVOKABLE QString cacheLocation() const;

    // The file URL of a local path, every character that means something in
    // a URL ("#", "?", "%", blanks) escaped: a path never becomes a URL by
    // pasting it behind "file://".
    Q_INVOKABLE QUrl fileUrl(const QString &path) const;

    // The folder a file dialog starts in: the user's documents folder, or
    // the home folder where there is none.
    Q_INVOKABLE QUrl documentsFolder() const;

    // The local path of a file URL, as the user reads and types it.
    Q_INVOKABLE QString localPath(const QUrl &url) const;

    // The folder above `folder`; `folder` itself at the root.
    Q_INVOKABLE QUrl parentFolder(const QUrl &folder) const;

    // What a name or path typed into a file dialog whose list shows `folder`
    // points at. A leading "~" is the home folder, a relative text is read
    // from `folder`, "file:" URLs are taken as they are. The map holds "url"
    // (the file URL), "path", "name" (the last part), "isFolder", "exists"
    // (a file or folder of that name) and "folderExists" (its folder).
    Q_INVOKABLE QVariantMap typedPath(const QUrl &folder, const QString &typed) const;

Q_SIGNALS:
    void lastFolderChanged();

private:
    QUrl m_lastFolder;
};

} // namespace brixo::Pennix
