#pragma once

#include <QString>

QT_BEGIN_NAMESPACE
class QObject;
class QQmlEngine;
class QUrl;
QT_END_NAMESPACE

namespace brixo::Pennix {

// Creates the splash window and shows it, before anything else of the
// interface is built; null with a warning when it does not load. The caller
// owns it until the main window takes it over.
QObject *showStartupSplash(QQmlEngine *engine);

// Creates the main window document at `url` while the splash stays on
// screen: the document is compiled off the GUI thread and its objects are
// created in short slices between the splash's frames. Returns when the
// window is complete (null, with `errors` set, when it failed). The splash,
// when there is one, becomes a child of the window.
QObject *createMainWindow(QQmlEngine *engine, const QUrl &url, QObject *splash, QString *errors);

} // namespace brixo::Pennix
