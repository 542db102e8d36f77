#pragma once

#include <QString>
#include <QXmlStreamAttributes>

class QXmlStreamWriter;

// Namespace names and number forms shared by the ODT reader and writer, so
// that both speak exactly the same vocabulary.

namespace brixo::Odt {

inline const QString kNsOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
inline const QString kNsStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
inline const QString kNsText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
inline const QString kNsTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
inline const QString kNsDraw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
inline const QString kNsFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
inline const QString kNsSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
inline const QString kNsMeta = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
inline const QString kNsConfig = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:config:1.0");
inline const QString kNsManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
inline const QString kNsForm = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:form:1.0");
inline const QString kNsXlink = QStringLiteral("http://www.w3.org/1999/xlink");
inline const QString kNsXml = QStringLiteral("http://www.w3.org/XML/1998/namespace");
inline const QString kNsDc = QStringLiteral("http://purl.org/dc/elements/1.1/");
inline const QString kNsOoo = QStringLiteral("http://openoffice.org/2004/office");
inline const QString kNsLoext = QStringLiteral("urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0");
inline const QString kOdtMimeType = QStringLiteral("application/vnd.oasis.opendocument.text");

// The value of the attribute `name` in the namespace `ns`; null when absent.
QString attributeValue(const QXmlStreamAttributes &attributes, QStringView ns, QStringView name);
bool hasAttributeNs(const QXmlStreamAttributes &attributes, QStringView ns, QStringView name);

// A text property for all three scripts: `fo:<name>` for Latin text and
// `style:<name>-asian` and `style:<name>-complex` for the others, so that
// Hangul takes it too.
void writeForEveryScript(QXmlStreamWriter &writer, QStringView name, const QString &value);

// The program's own extension namespace.
const QString &bxNamespace();

// Shortest decimal form with at most six significant digits, like printf's
// %g: 72, 54.5, 1.23457e+06.
QString generalNumber(double value);
// Fixed notation with exactly `decimals` digits after the point.
QString fixedNumber(double value, int decimals);
// |a - b| * 10^12 <= min(|a|, |b|).
bool fuzzyEqual(double a, double b);

} // namespace brixo::Odt
