#pragma once

// Kept markup that a reader holds as one JSON text of named pieces, written
// without building a JSON document for it.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace brixo::Doc {

// An object of text values, written as QJsonDocument writes the same object
// in its compact form: the keys in their order, a key given again holding
// its last value, every text escaped as it escapes it, byte for byte, so that
// the text compares equal to one built through QJsonObject.
class BxJsonTextObject
{
public:
    // `value` is UTF-8.
    void insert(const QString &key, const QByteArray &value);
    void insert(const QString &key, const QString &value);
    bool isEmpty() const { return m_items.isEmpty(); }

    // The object's compact JSON text, UTF-8.
    QByteArray toCompactJson() const;

private:
    void insertQuoted(const QString &key, QByteArray quotedValue);

    // By key, in the order the keys are written, each value as written.
    QList<QPair<QString, QByteArray>> m_items;
};

} // namespace brixo::Doc
