#pragma once

// Read-only queries of the editor canvas and of the settings dialog's
// shortcut preview. Each calls one member by name and hands its result back;
// a call that fails (no object, no such member, another result type) gives
// the default: 0, an empty map or an empty text. The queries process no
// events and change nothing.

#include <QString>
#include <QVariantMap>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace brixo::Pennix {

// The entry `key` ("width", "height") of the canvas's layoutPageSize(), as a
// number; 0.0 for a null canvas (nothing is called) or a missing entry.
double queryPageSizeValue(QObject *canvas, const char *key);

QVariantMap queryBlockFormat(QObject *canvas);    // canvasCurrentBlockFormat()
QVariantMap queryCharFormat(QObject *canvas);     // canvasCurrentCharFormat()
QVariantMap queryDocumentStats(QObject *canvas);  // canvasDocumentStats()
QString queryPlainText(QObject *canvas);          // currentPlainText()
int queryTableRowCount(QObject *canvas);          // tableRowCount()
int queryTableColumnCount(QObject *canvas);       // tableColumnCount()

// The key text that the shortcut list's previewKeys give "file.saveAs";
// `shortcutList` must be a live object.
QString queryPreviewSaveAsKey(QObject *shortcutList);

} // namespace brixo::Pennix
