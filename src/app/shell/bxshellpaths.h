#pragma once

#include <QObject>
#include <QString>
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
};

} // namespace brixo::Pennix
