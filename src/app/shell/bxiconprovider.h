#pragma once

#include <QQuickImageProvider>

namespace brixo::Pennix {

// Draws the program's monochrome SVG icons (":/icons/<name>.svg") in one
// colour. The QML type BxIcon asks for "image://bxicon/<name>/<colour>",
// the colour written as 6 or 8 hex digits (RRGGBB or AARRGGBB) without "#".
// Every painted pixel takes the colour, its coverage kept as alpha, so any
// outline icon can be tinted without a graphics effect.
class BxIconProvider : public QQuickImageProvider
{
public:
    BxIconProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static QImage renderIcon(const QString &name, const QColor &color, const QSize &size);
};

// Adds the icon provider to the engine under the id "bxicon"; an engine that
// already has it keeps its own.
void installIconProvider(QQmlEngine *engine);

} // namespace brixo::Pennix
