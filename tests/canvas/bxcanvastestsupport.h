#pragma once

// What the canvas tests share: a small model, a bound canvas in a window,
// and calling canvas members by name the way the view model does.

#include "bxstubviewmodel.h"

#include "canvas/bxextendedcanvas.h"
#include "doc/bxparagraph.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaMethod>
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

inline BxDocument makeDocument(const QStringList &paragraphs, int format = 0)
{
    BxDocument doc;
    doc.setSourceFormat(format);
    BxSection *s = doc.sectionCount() > 0 ? doc.section(0) : doc.addSection();
    s->blocks.clear();
    for (const QString &text : paragraphs) {
        auto p = std::make_unique<BxParagraph>();
        if (!text.isEmpty()) {
            BxRun run;
            run.text = text;
            p->runs.append(run);
        }
        s->addBlock(std::move(p));
    }
    return doc;
}

template<typename... Args>
QVariant call(QObject *o, const char *name, Args... args)
{
    // Invoked by name with a return value, as the view model does.
    const QMetaObject *mo = o->metaObject();
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.name() != name || m.parameterCount() != int(sizeof...(Args)))
            continue;
        QVariant result(m.returnMetaType().id() == QMetaType::Void ? QMetaType()
                                                                  : m.returnMetaType());
        QGenericReturnArgument ret =
            result.isValid() ? QGenericReturnArgument(m.returnMetaType().name(), result.data())
                             : QGenericReturnArgument();
        bool ok = QMetaObject::invokeMethod(
            o, name, Qt::DirectConnection, ret,
            QGenericArgument(QMetaType::fromType<Args>().name(), &args)...);
        if (!ok)
            qWarning("invoke %s failed", name);
        return result;
    }
    qWarning("no member %s", name);
    return {};
}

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

