#pragma once

// What the canvas tests share: a small model, a bound canvas in a window,
// and calling canvas members by name the way the view model does.

#include "bxcanvasmodel.h"
#include "bxstubviewmodel.h"

#include "canvas/bxextendedcanvas.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace brixo::Pennix {
// Reaches the canvas's private side, for tests of its internal steps.
class BxExtendedCanvasTestAccess
{
public:
    static BxExtendedCanvasPrivate *d(BxExtendedCanvas *canvas) { return canvas->d.get(); }
};
} // namespace brixo::Pennix

using namespace brixo::Doc;
using brixo::Pennix::BxExtendedCanvas;

inline void typeKey(QObject *target, Qt::Key key, const QString &text = {},
             Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
}

struct Fixture
{
    explicit Fixture(const QStringList &paragraphs, int format = 0)
        : model(makeDocument(paragraphs, format)), vm(&model)
    {
        window.resize(800, 600);
        canvas = new BxExtendedCanvas(window.contentItem());
        canvas->setSize(QSizeF(800, 600));
        canvas->setViewModel(&vm);
        canvas->forceActiveFocus();
    }
    QQuickWindow window;
    BxDocument model;
    BxStubViewModel vm;
    BxExtendedCanvas *canvas = nullptr;
};

