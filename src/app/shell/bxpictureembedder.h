#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace brixo::Pennix {

// Turns a picture file the user picked into text that the document itself
// can carry, for dialogs that store a picture in a string property.
class BxPictureEmbedder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit BxPictureEmbedder(QObject *parent = nullptr);

    // The local picture file as a PNG "data:" URL (scaled down when very
    // large); an empty text for a non-local URL or a file that is no picture.
    Q_INVOKABLE QString watermarkDataUrl(const QUrl &fileUrl) const;
};

} // namespace brixo::Pennix
