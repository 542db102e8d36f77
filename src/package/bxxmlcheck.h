#pragma once

#include <QByteArray>
#include <QString>

namespace brixo::Doc {

// Whether a package entry of this name holds XML by its suffix (".xml",
// ".rels", ".hpf", ".opf", ".ncx", ".xhtml", ".rdf"; any case).
bool isXmlPartName(const QString &name);

// One streaming pass over the bytes with namespace processing: true when
// they are one well-formed XML document in which every prefix is bound.
// Otherwise `problem`, when not null, says where and what in English
// ("line 3, column 17: Namespace prefix hp not declared").
bool checkXmlPart(const QByteArray &bytes, QString *problem = nullptr);

} // namespace brixo::Doc
