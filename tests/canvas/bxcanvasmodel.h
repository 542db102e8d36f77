#pragma once

// The small model the canvas tests bind, and calling canvas members by name
// the way the view model does.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"

#include <QMetaMethod>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>

// One section of plain paragraphs, as read from a file of the given format.
inline brixo::Doc::BxDocument makeDocument(const QStringList &paragraphs, int format = 0)
{
    using namespace brixo::Doc;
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
