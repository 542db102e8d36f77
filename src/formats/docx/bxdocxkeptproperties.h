#pragma once

#include <QByteArray>
#include <QString>

namespace brixo::Doc {
struct BxCharFormat;
class BxTableCell;
}

namespace brixo::Docx {

// Run properties are written back as the file had them while the format they
// were read as stands. A run or paragraph mark the file gave no properties
// keeps this mark in place of markup, so that it is written without any.
inline constexpr QLatin1StringView kNoKeptProperties("-");

// The key of a format without its kept properties: equal keys, equal formats.
QString keptPropertiesKey(const brixo::Doc::BxCharFormat &format);

// Whether run properties as read may be written back in another package:
// markup naming revisions (with ids of their own) is written from the model.
bool keptPropertiesWritable(const QByteArray &properties);

// The key of the properties of a cell (spans, borders, shading, margins,
// width, alignment), without its content: equal keys, equal properties.
QString cellPropertiesKey(const brixo::Doc::BxTableCell &cell);

// Whether a cell's properties as read may be written back: markup of
// tracked changes to cells (with ids of their own) is written from the model.
bool cellPropertiesWritable(const QByteArray &properties);

// The w:rStyle the kept properties name; empty for none.
QString keptCharacterStyle(const QString &properties);

} // namespace brixo::Docx
