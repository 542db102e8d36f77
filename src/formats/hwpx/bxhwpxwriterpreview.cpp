// Preview/PrvText.txt: the beginning of the body as plain text, as Hancom's
// own previews give it, read from the section parts as this save wrote them
// (so that every object stands where the section puts it). A paragraph is a
// line, ended by CR LF, and empty lines in a row are one; a tab is a space.
// A table stands at its place among its paragraph's words, a line per row
// (rows a cell spans on one line) with each cell's text in angle brackets;
// a drawing object with a text box gives its box's text in angle brackets
// where it stands. Captions, check boxes, headers, footers and other
// controls give nothing.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxdocument.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

namespace brixo::Hwpx {

namespace {

// A section part's text, paragraph by paragraph. Rows of a table are
// parted by LF within a paragraph's text.
class PreviewReader
{
public:
    explicit PreviewReader(QIODevice *device) : m_reader(device) {}

    // Appends the lines of the section's paragraphs to `text` until it holds
    // `limit` code units; `lastEmpty` tells whether its last line is empty.
    // False once the limit stops the walk.
    bool appendLines(QString &text, bool &lastEmpty, int limit)
    {
        if (!m_reader.readNextStartElement())
            return true;
        while (m_reader.readNextStartElement()) {
            if (m_reader.name() != u"p") {
                m_reader.skipCurrentElement();
                continue;
            }
            if (text.size() >= limit)
                return false;
            const QString paragraphText = paragraph(0);
            for (const QStringView line : QStringView(paragraphText).split(u'\n')) {
                if (line.isEmpty() && lastEmpty)
                    continue;
                text += line;
                text += u'\n';
                lastEmpty = line.isEmpty();
            }
        }
        return true;
    }

private:
    // The reader stands on an element's start: its text (a paragraph, its
    // runs' words, objects and tables at their places).
    QString paragraph(int depth)
    {
        QString out;
        if (depth >= MaxWriteNestingDepth) {
            m_reader.skipCurrentElement();
            return out;
        }
        while (m_reader.readNextStartElement()) {
            if (m_reader.name() != u"run") {
                m_reader.skipCurrentElement();
                continue;
            }
            while (m_reader.readNextStartElement()) {
                const QStringView name = m_reader.name();
                if (name == u"t")
                    out += words();
                else if (name == u"tbl")
                    out += table(depth + 1);
                else if (name == u"secPr" || name == u"ctrl")
                    m_reader.skipCurrentElement();
                else
                    out += textBoxes(depth + 1);
            }
        }
        return out;
    }

    // The paragraphs of a sub-list, joined by `separator`.
    QString subList(int depth, QChar separator)
    {
        QStringList paragraphs;
        while (m_reader.readNextStartElement()) {
            if (m_reader.name() == u"p")
                paragraphs.append(paragraph(depth));
            else
                m_reader.skipCurrentElement();
        }
        return paragraphs.join(separator);
    }

    // The words of an hp:t: its characters, a tab as a space, the other
    // marks of the text as the characters they stand for.
    QString words()
    {
        QString out;
        while (!m_reader.atEnd()) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token == QXmlStreamReader::EndElement)
                break;
            if (token == QXmlStreamReader::Characters) {
                for (const QChar c : m_reader.text()) {
                    if (c == u'\t')
                        out += u' ';
                    else if (c.category() != QChar::Other_Control && c != QChar::ObjectReplacementCharacter)
                        out += c;
                }
            } else if (token == QXmlStreamReader::StartElement) {
                const QStringView name = m_reader.name();
                if (name == u"tab")
                    out += u' ';
                else if (name == u"lineBreak")
                    out += QChar(0x2028);
                else if (name == u"nbSpace")
                    out += QChar(0x00A0);
                else if (name == u"fwSpace")
                    out += QChar(0x2005);
                else if (name == u"hyphen")
                    out += QChar(0x00AD);
                m_reader.skipCurrentElement();
            }
        }
        return out;
    }

    // A table: a line per row, rows a cell spans on one line, lines parted
    // by LF.
    QString table(int depth)
    {
        QStringList lines;
        if (depth >= MaxWriteNestingDepth) {
            m_reader.skipCurrentElement();
            return QString();
        }
        QString line;
        int row = -1;
        qint64 spannedTo = -1;
        while (m_reader.readNextStartElement()) {
            if (m_reader.name() != u"tr") {
                m_reader.skipCurrentElement();
                continue;
            }
            ++row;
            while (m_reader.readNextStartElement()) {
                if (m_reader.name() != u"tc") {
                    m_reader.skipCurrentElement();
                    continue;
                }
                QString cell;
                int rowSpan = 1;
                while (m_reader.readNextStartElement()) {
                    if (m_reader.name() == u"subList") {
                        cell = subList(depth + 1, u' ');
                    } else {
                        if (m_reader.name() == u"cellSpan")
                            rowSpan = std::clamp(m_reader.attributes().value(QLatin1String("rowSpan")).toInt(), 1,
                                                 1 << 16);
                        m_reader.skipCurrentElement();
                    }
                }
                line += u'<' + cell + u'>';
                spannedTo = std::max<qint64>(spannedTo, qint64(row) + rowSpan - 1);
            }
            if (spannedTo <= row) {
                lines.append(line);
                line.clear();
            }
        }
        if (!line.isEmpty())
            lines.append(line);
        return lines.join(u'\n');
    }

    // Any other object of a run: the text of each of its text boxes in angle
    // brackets, its paragraphs joined by spaces; nothing from a caption.
    QString textBoxes(int depth)
    {
        QString out;
        if (depth >= MaxWriteNestingDepth) {
            m_reader.skipCurrentElement();
            return out;
        }
        while (m_reader.readNextStartElement()) {
            const QStringView name = m_reader.name();
            if (name == u"drawText") {
                QString box;
                while (m_reader.readNextStartElement()) {
                    if (m_reader.name() == u"subList")
                        box += subList(depth + 1, u' ');
                    else
                        m_reader.skipCurrentElement();
                }
                out += u'<' + box + u'>';
            } else if (name == u"caption") {
                m_reader.skipCurrentElement();
            } else {
                out += textBoxes(depth + 1);
            }
        }
        return out;
    }

    QXmlStreamReader m_reader;
};

} // namespace

QByteArray BxHwpxWriterPrivate::previewText()
{
    QString text;
    bool lastEmpty = false;
    for (int i = 0; i < document->sectionCount(); ++i) {
        QFile part(packageRoot + QStringLiteral("/Contents/section%1.xml").arg(i));
        if (!part.open(QIODevice::ReadOnly))
            continue;
        PreviewReader reader(&part);
        if (!reader.appendLines(text, lastEmpty, PreviewTextLimit))
            break;
    }
    // Lines end as Hancom ends them.
    return text.replace(u'\n', QStringLiteral("\r\n")).toUtf8();
}

} // namespace brixo::Hwpx
