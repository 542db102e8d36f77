#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace brixo::Pennix {

// Folders of the running program that the main window needs.
class BxShellPaths : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit BxShellPaths(QObject *parent = nullptr);

    // The program's writable cache folder as a local path (no trailing "/").
    Q_INVOKABLE QString cacheLocation() const;

    // The file URL of a local path, every character that means something in
    // a URL ("#", "?", "%", blanks) escaped: a path never becomes a URL by
    // pasting it behind "file://".
    Q_INVOKABLE QUrl fileUrl(const QString &path) const;

    // A file dialog's answer as a file URL. Qt's own (non-native) save
    // dialog answers a typed name with the folder and the name pasted into
    // a URL without a scheme, where "#" and "?" start a fragment and a
    // query, and appends the dialog's `defaultSuffix` to the part before
    // them when the whole path has no dot: such an answer is read back as
    // the local path that was typed. A URL with a scheme is returned
    // unchanged.
    Q_INVOKABLE QUrl dialogFileUrl(const QUrl &answer, const QString &defaultSuffix) const;
};

} // namespace brixo::Pennix
