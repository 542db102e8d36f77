#pragma once

#include <QString>

QT_BEGIN_NAMESPACE
class QObject;
class QQuickWindow;
QT_END_NAMESPACE

namespace brixo::Pennix {

// Runs the named checks against the loaded main window, prints one
// "SELFTEST: " line per check and ends the event loop with 0 or 4.
void runSelfTest(QObject *root);

// Checks that the main window renders; ends the event loop with 0, 4 or 77.
void runRenderTest(QObject *root, QQuickWindow *window);

// Shows ribbon tab tabIndex (when >= 0), scrolls the page view (when scrollY
// is not 0), saves an image of the window to path and ends the event loop
// with 0 when the image was saved, else 5.
void grabScreens(QQuickWindow *window, const QString &path, double scrollY, int tabIndex);

} // namespace brixo::Pennix
