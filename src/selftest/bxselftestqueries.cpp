/*
 * Reads values from the canvas and the shortcut list by member name, without needing their C++
 * types. The canvas queries share readMember, which turns a failed call into a default value, so a
 * caller cannot tell a failure from a real 0 or empty result.
 */
#include "selftest/bxselftestqueries.h"

#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QVariant>

namespace brixo::Pennix {

namespace {

// Calls `member` directly; the result stays at its default when the call
// fails. The success flag is of no interest: the caller compares values.
template<typename T>
T readMember(QObject *canvas, const char *member)
{
    T result {};
    // The type name must match the member's declared return type, or the call is refused. It comes
    // from QMetaType because Q_RETURN_ARG would pass the literal text "T" here.
    if (canvas)
        QMetaObject::invokeMethod(canvas, member, Qt::DirectConnection,
                                  QReturnArgument<T>(QMetaType::fromType<T>().name(), result));
    return result;
}

} // namespace

double queryPageSizeValue(QObject *canvas, const char *key)
{
    if (!canvas)
        return 0.0;
    const QVariantMap size = readMember<QVariantMap>(canvas, "layoutPageSize");
    return size.value(QString::fromLatin1(key)).toDouble();
}

QVariantMap queryBlockFormat(QObject *canvas)
{
    return readMember<QVariantMap>(canvas, "canvasCurrentBlockFormat");
}

QVariantMap queryCharFormat(QObject *canvas)
{
    return readMember<QVariantMap>(canvas, "canvasCurrentCharFormat");
}

QVariantMap queryDocumentStats(QObject *canvas)
{
    return readMember<QVariantMap>(canvas, "canvasDocumentStats");
}

QString queryPlainText(QObject *canvas)
{
    return readMember<QString>(canvas, "currentPlainText");
}

int queryTableRowCount(QObject *canvas)
{
    return readMember<int>(canvas, "tableRowCount");
}

int queryTableColumnCount(QObject *canvas)
{
    return readMember<int>(canvas, "tableColumnCount");
}

QString queryPreviewSaveAsKey(QObject *shortcutList)
{
    // "file.saveAs" is one flat key of the map, not a path through nested maps.
    const QVariantMap keys = shortcutList->property("previewKeys").toMap();
    return keys.value(QStringLiteral("file.saveAs")).toString();
}

} // namespace brixo::Pennix
