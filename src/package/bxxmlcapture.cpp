#include "package/bxxmlcapture.h"

#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace brixo::Doc {

namespace {

// The markup is written straight into its bytes, as a stream writer without
// formatting writes it: names and namespace URIs as they are, attribute
// values in double quotes with '&', '<', '>', '"', tab, line feed and
// carriage return escaped (characters XML cannot hold dropped), an element
// without content closed as "<a/>".
class Capture
{
public:
    Capture(const QXmlStreamReader &reader, BxTextQuotes quotes)
        : m_reader(reader)
        , m_quotes(quotes)
    {
    }

    QByteArray takeBytes() { return std::move(m_bytes); }

    // Namespaces declared on the element itself (Word declares a14, dgm and
    // the like where they are used) go along, and so does the declaration of
    // each prefix an attribute uses that the captured markup does not declare
    // yet (wp14:anchorId under a prefix the part's root declares): the
    // fragment stays readable on its own and its attributes keep their
    // prefixes. The declarations come before the attributes, as a capture of
    // the fragment itself would write them again.
    void start()
    {
        closeStartTag();
        const QStringView name = m_reader.qualifiedName();
        m_bytes += '<';
        appendUtf8(name);
        m_names.push_back(name.toString());
        m_scopes.push_back(m_declared.size());
        for (const QXmlStreamNamespaceDeclaration &ns : m_reader.namespaceDeclarations()) {
            if (ns.prefix().isEmpty()) {
                declare(QStringView(), ns.namespaceUri());
            } else {
                declare(ns.prefix(), ns.namespaceUri());
                m_declared.push_back(ns.prefix().toString());
            }
        }
        const QXmlStreamAttributes attributes = m_reader.attributes();
        for (const QXmlStreamAttribute &attribute : attributes) {
            const QStringView prefix = attribute.prefix();
            if (prefix.isEmpty() || prefix == u"xml" || attribute.namespaceUri().isEmpty() || isDeclared(prefix))
                continue;
            declare(prefix, attribute.namespaceUri());
            m_declared.push_back(prefix.toString());
        }
        for (const QXmlStreamAttribute &attribute : attributes) {
            m_bytes += ' ';
            appendUtf8(attribute.qualifiedName());
            m_bytes += "=\"";
            appendEscaped(attribute.value(), Escape::Attribute);
            m_bytes += '"';
        }
        m_startOpen = true;
    }

    // True when the element closed is the outermost one.
    bool end()
    {
        if (m_startOpen) {
            m_bytes += "/>";
            m_startOpen = false;
        } else {
            m_bytes += "</";
            appendUtf8(m_names.back());
            m_bytes += '>';
        }
        m_names.pop_back();
        m_declared.resize(m_scopes.back());
        m_scopes.pop_back();
        return m_names.empty();
    }

    // Character data escaped as the file escapes it. A carriage return the
    // file gave as a reference stays one: written bare, a reader would take
    // it for a line end.
    void text(QStringView text)
    {
        if (text.isEmpty())
            return;
        closeStartTag();
        appendEscaped(text, m_quotes == BxTextQuotes::Escaped ? Escape::TextAndQuotes : Escape::Text);
    }

    void comment(QStringView text)
    {
        closeStartTag();
        m_bytes += "<!--";
        appendUtf8(text);
        m_bytes += "-->";
    }

    void entityReference(QStringView name)
    {
        closeStartTag();
        m_bytes += '&';
        appendUtf8(name);
        m_bytes += ';';
    }

    void processingInstruction(QStringView target, QStringView data)
    {
        closeStartTag();
        m_bytes += "<?";
        appendUtf8(target);
        if (!data.isNull()) {
            m_bytes += ' ';
            appendUtf8(data);
        }
        m_bytes += "?>";
    }

private:
    enum class Escape { Attribute, Text, TextAndQuotes };

    void closeStartTag()
    {
        if (m_startOpen) {
            m_bytes += '>';
            m_startOpen = false;
        }
    }

    void declare(QStringView prefix, QStringView uri)
    {
        m_bytes += " xmlns";
        if (!prefix.isEmpty()) {
            m_bytes += ':';
            appendUtf8(prefix);
        }
        m_bytes += "=\"";
        appendUtf8(uri);
        m_bytes += '"';
    }

    bool isDeclared(QStringView prefix) const
    {
        return std::find(m_declared.cbegin(), m_declared.cend(), prefix) != m_declared.cend();
    }

    void appendUtf8(QStringView text)
    {
        const char16_t *chars = text.utf16();
        const qsizetype size = text.size();
        qsizetype ascii = 0;
        while (ascii < size && chars[ascii] < 0x80)
            ++ascii;
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + ascii);
        char *out = m_bytes.data() + at;
        for (qsizetype i = 0; i < ascii; ++i)
            out[i] = char(chars[i]);
        if (ascii < size)
            m_bytes += text.sliced(ascii).toUtf8();
    }

    void appendEscaped(QStringView text, Escape escape)
    {
        const char16_t *chars = text.utf16();
        const qsizetype size = text.size();
        qsizetype plain = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = chars[i];
            if (c > u'>' && c < 0xfffe)
                continue;
            const char *replacement = nullptr;
            bool drop = false;
            switch (c) {
            case u'&': replacement = "&amp;"; break;
            case u'<': replacement = "&lt;"; break;
            case u'>': replacement = "&gt;"; break;
            case u'\r': replacement = "&#13;"; break;
            case u'"':
                if (escape != Escape::Text)
                    replacement = "&quot;";
                break;
            case u'\'':
                if (escape == Escape::TextAndQuotes)
                    replacement = "&apos;";
                break;
            case u'\t':
                if (escape == Escape::Attribute)
                    replacement = "&#9;";
                break;
            case u'\n':
                if (escape == Escape::Attribute)
                    replacement = "&#10;";
                break;
            default:
                // A stream writer leaves out of a value what XML cannot hold.
                drop = escape == Escape::Attribute && (c < 0x20 || c >= 0xfffe);
                break;
            }
            if (!replacement && !drop)
                continue;
            appendUtf8(QStringView(chars + plain, i - plain));
            plain = i + 1;
            if (replacement)
                m_bytes += replacement;
        }
        appendUtf8(QStringView(chars + plain, size - plain));
    }

    const QXmlStreamReader &m_reader;
    const BxTextQuotes m_quotes;
    QByteArray m_bytes;
    bool m_startOpen = false;
    // The open elements' names, and the prefixes the capture declared so
    // far with, for each open element, how many were declared before it.
    std::vector<QString> m_names;
    std::vector<QString> m_declared;
    std::vector<size_t> m_scopes;
};

} // namespace

QByteArray captureXmlSubtree(QXmlStreamReader &reader, BxTextQuotes quotes)
{
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        return QByteArray();

    Capture capture(reader, quotes);
    capture.start();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            capture.start();
            break;
        case QXmlStreamReader::EndElement:
            if (capture.end())
                return capture.takeBytes();
            break;
        case QXmlStreamReader::Characters:
            capture.text(reader.text());
            break;
        case QXmlStreamReader::Comment:
            capture.comment(reader.text());
            break;
        case QXmlStreamReader::EntityReference:
            capture.entityReference(reader.name());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            capture.processingInstruction(reader.processingInstructionTarget(),
                                          reader.processingInstructionData());
            break;
        case QXmlStreamReader::NoToken:
        case QXmlStreamReader::Invalid:
            return capture.takeBytes();
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::DTD:
            break;
        }
    }
    return capture.takeBytes();
}

} // namespace brixo::Doc
