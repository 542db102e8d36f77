#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <functional>
#include <initializer_list>

QT_BEGIN_NAMESPACE
class QXmlStreamWriter;
QT_END_NAMESPACE

namespace brixo::Doc {

// Writes an XML fragment (UTF-8) byte for byte into the writer's device,
// past its escaping and automatic formatting. A start tag that is still open
// is completed first. Nothing happens for empty bytes. Writers that carry
// kept markup of a source package back into their own parts use it.
void writeRawXml(QXmlStreamWriter &writer, const QByteArray &fragment);

// The same for a fragment that goes inside an element where the namespaces
// `inScope` (by prefix) are declared, such as a part's root: the fragment is
// written without the declarations of its elements that repeat one of them.
void writeRawXml(QXmlStreamWriter &writer, const QByteArray &fragment, const QHash<QString, QString> &inScope);

// `fragment` without the namespace declarations that a capture of kept
// markup adds for its elements' attributes (captureXmlSubtree) where the
// prefix is already bound to that URI: by `inScope` (prefix to URI), unless
// an element of the fragment around it binds the prefix anew. A declaration
// is left out only from an element whose attributes use its prefix; any
// other one stood in the file and stays, as does everything else, byte for
// byte (the text, comments and the rest of each tag). A fragment may open
// elements it does not close, or close some it did not open. `fragment` as
// it is when its markup cannot be followed.
QByteArray withoutDeclarationsInScope(const QByteArray &fragment, const QHash<QString, QString> &inScope);

// Kept markup goes into a part as it stands, so it must be well-formed (as
// element content) and use only the prefixes the part declares: markup that
// another format's reader kept (WordprocessingML inside an HWPX section, or
// HWPX controls inside a Word document) would break the package. True for
// empty bytes and for a fragment whose qualified names use only `prefixes`,
// "xml", "xmlns" and the prefixes the fragment declares itself.
bool isWritableFragment(const QByteArray &fragment, std::initializer_list<QStringView> prefixes);
bool isWritableFragment(const QByteArray &fragment, const QSet<QString> &prefixes);

// `written` with the XML declaration of `source` in place of its own and
// ending in the white space `source` ends in, so that a part written anew
// keeps the opening (a UTF-8 byte order mark before the declaration
// among it) and the end of the part it replaces. `written` as it
// is when either has no declaration or the source's names an encoding
// other than UTF-8.
QByteArray withSourceProlog(const QByteArray &written, const QByteArray &source);

// `written` with the attributes and namespace declarations of its root
// element in the order the root of `source` gives them; those `source` does
// not have follow in their own order. Values stay as written. `written` as
// it is when either root cannot be found.
QByteArray withSourceRootOrder(const QByteArray &written, const QByteArray &source);

// `written` without its root's declaration of the namespace `uri` when no
// element or attribute of the part is in it; as it is otherwise, and when
// the root declares it as the default namespace.
QByteArray withoutUnusedRootNamespace(const QByteArray &written, const QString &uri);

// `written` without the namespace declarations and the prefixes of markup
// compatibility's Ignorable on its root that the root of `source` did not
// have and that nothing in `written` uses (by an element's or attribute's
// name, or by a prefix markup compatibility names elsewhere, as in a
// choice's Requires). Everything else stays byte for byte. `written` as it
// is when either root cannot be found or `written` cannot be read.
QByteArray withSourceRootNamespaces(const QByteArray &written, const QByteArray &source);

// Gives every file below `dir` whose part the source package held (as
// `sourcePart` returns it by its name relative to `dir`) the source's XML
// declaration, root attribute order and end, as withSourceProlog and
// withSourceRootOrder do; with `AsReadOrUsed`, also only the root
// declarations and ignorable prefixes withSourceRootNamespaces leaves.
// False, with `error` set, when a file cannot be read or written again.
enum class RootNamespaces { AsWritten, AsReadOrUsed };
bool keepSourceXmlOpenings(const QString &dir, const std::function<QByteArray(const QString &)> &sourcePart,
                           QString *error, RootNamespaces rootNamespaces = RootNamespaces::AsWritten);

} // namespace brixo::Doc
