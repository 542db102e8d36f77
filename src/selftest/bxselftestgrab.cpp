// The screen-grab mode: one picture of the main window from the command
// line, with the ribbon on a chosen tab and the page view scrolled, reported
// in one "GRAB:" line and by the exit code.

#include "selftest/bxselftest.h"

#include "selftest/bxselftestsupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QQuickWindow>
#include <QSaveFile>

#include <cstdio>

namespace brixo::Pennix {

namespace {

constexpr int tabSettleMs = 400;

// Writes `image` to `path` in the format its suffix names. The file is
// replaced only once the whole picture is on disk, so a failed write leaves
// an earlier file as it was and never counts as saved.
bool writePicture(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    const QByteArray format = QFileInfo(path).suffix().toLatin1().toLower();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

void grabScreens(QQuickWindow *window, const QString &path, double scrollY, int tabIndex)
{
    if (tabIndex >= 0) {
        if (QObject *ribbon = window->findChild<QObject *>(QStringLiteral("ribbonBar")))
            ribbon->setProperty("currentTab", tabIndex);
        settleFor(tabSettleMs);
    }
    // A value that is not a number is not equal to 0 either.
    if (!(scrollY == 0.0)) {
        if (QObject *scrollView = window->findChild<QObject *>(QStringLiteral("editorScrollView")))
            scrollView->setProperty("contentY", scrollY);
    }
    const QImage image = window->grabWindow();
    const bool saved = writePicture(image, path);
    std::fprintf(stderr, "GRAB: %s %s (%dx%d)\n", saved ? "saved" : "FAILED", path.toLocal8Bit().constData(),
                 image.width(), image.height());
    std::fflush(stderr);
    QCoreApplication::exit(saved ? 0 : 5);
}

} // namespace brixo::Pennix
