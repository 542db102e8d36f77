#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>

namespace brixo::Doc {
struct BxCharFormat;
}

QT_BEGIN_NAMESPACE
class QXmlStreamReader;
class QXmlStreamWriter;
QT_END_NAMESPACE

namespace brixo::Odt {

// Fields and marks of the text (references, sequences, variables,
// expressions, hidden text, reference marks, the end of a bookmark range)
// that the model holds no record of travel with their run as the element
// was read, in the run's field markup. Another format's writer sees markup
// in a namespace it does not speak and leaves it out.

// The element the reader stands on, with its subtree, as kept markup; the
// reader then stands on its end tag.
QByteArray captureKeptElement(QXmlStreamReader &reader);
// The element the reader stands on, with its subtree, written as read; the
// reader then stands on its end tag.
void copyElementAsRead(QXmlStreamWriter &writer, QXmlStreamReader &reader);

// The root element of kept markup, when the markup is ODF text markup.
struct BxOdtKeptElement
{
    QString name;                    // local name in the text namespace
    QXmlStreamAttributes attributes; // namespace-resolved
    QString text;                    // the character data of its subtree
};
bool readKeptElement(const QByteArray &markup, BxOdtKeptElement *element);

// The marks of the text: empty elements that stand at a point or open and
// close a range (reference and index marks, hidden text and paragraphs,
// the end of a bookmark, a soft page break: LibreOffice's record of where
// a page broke, laid out again by whoever opens the file).
bool isTextMark(QStringView name);
// Whether a field shows its content: not a mark, not set not to display.
bool keptElementShowsText(const BxOdtKeptElement &element);
// The pairing key of a range's start or end mark ("reference-mark|name",
// "toc-mark|id"...); empty for any other element.
QString keptRangeKey(const BxOdtKeptElement &element, bool *start = nullptr);

// Kept markup as a document of its own, read with the usual ODF prefixes
// declared, and the reader stood on the kept element's start tag.
QByteArray keptMarkupDocument(const QByteArray &markup);
bool openKeptMarkup(QXmlStreamReader &reader);

// The text a field of kept markup shows, as the reader takes it (spaces,
// tabs and line breaks of its content included); empty for a mark or a
// field set not to display.
QString keptFieldShownText(const QByteArray &markup);

// The span a run was read in: a format read inside a span not nested in
// another keeps the span's style name, so that the span is written again.
// The name holds while the format is the one it was read as; an empty name
// clears it.
void keepSpanStyle(brixo::Doc::BxCharFormat &format, const QString &styleName);
QString keptSpanStyle(const brixo::Doc::BxCharFormat &format);
// The name of the style the words were read in, whatever the format is now.
QString readSpanStyle(const brixo::Doc::BxCharFormat &format);

// Writes kept markup again under the writer's own prefixes. With `text`,
// the element is written with its attributes and that text in place of
// its content, unless the text is the one it holds (then it is written as
// read).
void writeKeptElement(QXmlStreamWriter &writer, const QByteArray &markup, const QString *text = nullptr);

} // namespace brixo::Odt
