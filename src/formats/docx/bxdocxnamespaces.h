#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <QXmlStreamAttributes>

// The namespace URIs and fixed part names of word-processing packages, shared
// by the DOCX reader and writer so that both speak exactly the same names.

namespace brixo::Docx {

inline constexpr QLatin1StringView kNsW("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
inline constexpr QLatin1StringView kNsR("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline constexpr QLatin1StringView kNsWp("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
inline constexpr QLatin1StringView kNsA("http://schemas.openxmlformats.org/drawingml/2006/main");
inline constexpr QLatin1StringView kNsPic("http://schemas.openxmlformats.org/drawingml/2006/picture");
inline constexpr QLatin1StringView kNsM("http://schemas.openxmlformats.org/officeDocument/2006/math");
inline constexpr QLatin1StringView kNsMc("http://schemas.openxmlformats.org/markup-compatibility/2006");
inline constexpr QLatin1StringView kNsWps("http://schemas.microsoft.com/office/word/2010/wordprocessingShape");
inline constexpr QLatin1StringView kNsWpg("http://schemas.microsoft.com/office/word/2010/wordprocessingGroup");
inline constexpr QLatin1StringView kNsW14("http://schemas.microsoft.com/office/word/2010/wordml");
inline constexpr QLatin1StringView kNsV("urn:schemas-microsoft-com:vml");
inline constexpr QLatin1StringView kNsO("urn:schemas-microsoft-com:office:office");
// The program's own namespace: attributes that the writer adds to standard
// elements (a comment's resolved mark, list-level details) and the reader
// reads back. The same text as brixo::Doc::extensionNamespaceUri, which every
// format shares (a test holds the two together).
inline constexpr QLatin1StringView kNsBx("https://brixo.kr/ns/doc/1.0");
// The namespace earlier DOCX files of the program were written with: read,
// never written.
inline constexpr QLatin1StringView kNsBxEarlier("urn:brixo:pennix:docx:2026");
inline constexpr QLatin1StringView kNsPackageRels("http://schemas.openxmlformats.org/package/2006/relationships");
inline constexpr QLatin1StringView kNsContentTypes("http://schemas.openxmlformats.org/package/2006/content-types");
inline constexpr QLatin1StringView kNsCoreProperties("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
inline constexpr QLatin1StringView kNsDc("http://purl.org/dc/elements/1.1/");
inline constexpr QLatin1StringView kNsDcTerms("http://purl.org/dc/terms/");

// The paragraph styles the writer names for blocks that are no paragraphs
// of the user's (a page or column break, a code block, an equation, a rule,
// the spacer between two tables), so that the reader reads the block back:
// the styles part defines them, hidden, and the reader takes none of them
// for a style of the document.
bool isMarkerStyleId(QStringView styleId);

// Every namespace prefix the writer may put into a part, with its URI, so a
// root element can declare all that kept XML might use.
struct BxDocxNamespace
{
    QLatin1StringView prefix;
    QLatin1StringView uri;
};
extern const BxDocxNamespace kDocxNamespaces[];
extern const int kDocxNamespaceCount;

// An attribute of the program's own namespace, under its current or its
// earlier URI.
inline QStringView ownAttribute(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    const QStringView value = attributes.value(kNsBx, name);
    return attributes.hasAttribute(kNsBx, name) ? value : attributes.value(kNsBxEarlier, name);
}

} // namespace brixo::Docx
