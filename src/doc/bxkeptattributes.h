#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace brixo::Doc {

// Attributes of a source element that a reader keeps for its writer, as one
// text: items "name=value" joined by "|". The name is the attribute's
// qualified name as read (a prefix such as "xml:" stays). A "|" inside a
// value is stored as U+0001, which an XML 1.0 attribute cannot hold, so
// that text kept before values were escaped reads as it did; only a value
// read from elsewhere holding U+0001 would come back with a "|" there.
using BxKeptAttributes = QList<QPair<QString, QString>>;

// One item, its value escaped.
QString keptAttributeItem(const QString &name, const QString &value);
// The items joined.
QString keptAttributesText(const BxKeptAttributes &attributes);
// Appends one item, its value escaped, to the items of `text`.
void appendKeptAttribute(QString &text, QStringView name, QStringView value);
// The items in their order: pieces between "|" that are empty, or whose
// first "=" is missing or first, are passed over.
BxKeptAttributes splitKeptAttributes(const QString &text);
// The items by name; of a name given twice the last wins.
QHash<QString, QString> keptAttributeMap(const QString &text);

} // namespace brixo::Doc
