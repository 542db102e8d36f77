#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"

#include <QXmlStreamWriter>

namespace brixo::Docx {

namespace {

const QString M = QString(kNsM);

// Nesting depth of groups that the converter follows; deeper groups are
// written as text so that hostile input cannot exhaust the stack.
constexpr int kMaxMathDepth = 64;

void convert(QXmlStreamWriter &xml, const QString &latex, int depth);

void writeMathRun(QXmlStreamWriter &xml, const QString &text)
{
    if (text.isEmpty())
        return;
    xml.writeStartElement(M, QStringLiteral("r"));
    xml.writeTextElement(M, QStringLiteral("t"), xmlSafeText(text));
    xml.writeEndElement();
}

void writeMathElement(QXmlStreamWriter &xml, const QString &name, const QString &latex, int depth)
{
    xml.writeStartElement(M, name);
    convert(xml, latex, depth + 1);
    xml.writeEndElement();
}

QString readGroup(const QString &s, int &pos)
{
    QString out;
    int depth = 0;
    while (pos < s.size()) {
        const QChar c = s.at(pos++);
        if (c == QLatin1Char('{')) {
            if (depth > 0)
                out.append(c);
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (depth == 1)
                return out;
            --depth;
            out.append(c);
        } else {
            out.append(c);
        }
    }
    return out;
}

QString readOptionalGroup(const QString &s, int &pos)
{
    if (pos < s.size() && s.at(pos) == QLatin1Char('{'))
        return readGroup(s, pos);
    return QString();
}

void parseLatexScripts(const QString &s, int &pos, QString &sub, QString &sup)
{
    for (int pass = 0; pass < 2; ++pass) {
        if (pos >= s.size() || (s.at(pos) != QLatin1Char('_') && s.at(pos) != QLatin1Char('^')))
            return;
        const bool isSub = s.at(pos) == QLatin1Char('_');
        ++pos;
        QString arg;
        if (pos < s.size() && s.at(pos) == QLatin1Char('{'))
            arg = readGroup(s, pos);
        else if (pos < s.size())
            arg = s.at(pos++);
        (isSub ? sub : sup) = arg;
    }
}

void convert(QXmlStreamWriter &xml, const QString &s, int depth)
{
    if (depth > kMaxMathDepth) {
        writeMathRun(xml, s);
        return;
    }
    QString pending;
    auto flush = [&] {
        writeMathRun(xml, pending);
        pending.clear();
    };
    int pos = 0;
    while (pos < s.size()) {
        const QChar c = s.at(pos);
        if (c == QLatin1Char('\\')) {
            ++pos;
            const int start = pos;
            while (pos < s.size() && s.at(pos).isLetter())
                ++pos;
            const QString name = s.mid(start, pos - start);
            if (name == QLatin1String("frac")) {
                flush();
                const QString num = readOptionalGroup(s, pos);
                const QString den = readOptionalGroup(s, pos);
                xml.writeStartElement(M, QStringLiteral("f"));
                writeMathElement(xml, QStringLiteral("num"), num, depth);
                writeMathElement(xml, QStringLiteral("den"), den, depth);
                xml.writeEndElement();
            } else if (name == QLatin1String("sqrt")) {
                flush();
                QString degree;
                if (pos < s.size() && s.at(pos) == QLatin1Char('[')) {
                    ++pos;
                    const int close = s.indexOf(QLatin1Char(']'), pos);
                    if (close < 0) {
                        degree = s.mid(pos);
                        pos = s.size();
                    } else {
                        degree = s.mid(pos, close - pos);
                        pos = close + 1;
                    }
                }
                const QString radicand = readOptionalGroup(s, pos);
                xml.writeStartElement(M, QStringLiteral("rad"));
                if (degree.isEmpty()) {
                    xml.writeStartElement(M, QStringLiteral("radPr"));
                    xml.writeEmptyElement(M, QStringLiteral("degHide"));
                    xml.writeAttribute(M, QStringLiteral("val"), QStringLiteral("1"));
                    xml.writeEndElement();
                    xml.writeEmptyElement(M, QStringLiteral("deg"));
                } else {
                    writeMathElement(xml, QStringLiteral("deg"), degree, depth);
                }
                writeMathElement(xml, QStringLiteral("e"), radicand, depth);
                xml.writeEndElement();
            } else if (name == QLatin1String("int") || name == QLatin1String("sum") || name == QLatin1String("prod")
                       || name == QLatin1String("oint")) {
                flush();
                QString sub;
                QString sup;
                parseLatexScripts(s, pos, sub, sup);
                xml.writeStartElement(M, QStringLiteral("nary"));
                if (name != QLatin1String("int")) {
                    const QChar chr = name == QLatin1String("sum") ? QChar(0x2211)
                                      : name == QLatin1String("prod") ? QChar(0x220F) : QChar(0x222E);
                    xml.writeStartElement(M, QStringLiteral("naryPr"));
                    xml.writeEmptyElement(M, QStringLiteral("chr"));
                    xml.writeAttribute(M, QStringLiteral("val"), QString(chr));
                    xml.writeEndElement();
                }
                writeMathElement(xml, QStringLiteral("sub"), sub, depth);
                writeMathElement(xml, QStringLiteral("sup"), sup, depth);
                xml.writeEmptyElement(M, QStringLiteral("e"));
                xml.writeEndElement();
            } else {
                pending += QLatin1Char('\\') + name;
            }
        } else if (c == QLatin1Char('{')) {
            flush();
            const QString group = readGroup(s, pos);
            QString sub;
            QString sup;
            parseLatexScripts(s, pos, sub, sup);
            if (!sub.isEmpty() && !sup.isEmpty()) {
                xml.writeStartElement(M, QStringLiteral("sSubSup"));
                writeMathElement(xml, QStringLiteral("e"), group, depth);
                writeMathElement(xml, QStringLiteral("sub"), sub, depth);
                writeMathElement(xml, QStringLiteral("sup"), sup, depth);
                xml.writeEndElement();
            } else if (!sub.isEmpty()) {
                xml.writeStartElement(M, QStringLiteral("sSub"));
                writeMathElement(xml, QStringLiteral("e"), group, depth);
                writeMathElement(xml, QStringLiteral("sub"), sub, depth);
                xml.writeEndElement();
            } else if (!sup.isEmpty()) {
                xml.writeStartElement(M, QStringLiteral("sSup"));
                writeMathElement(xml, QStringLiteral("e"), group, depth);
                writeMathElement(xml, QStringLiteral("sup"), sup, depth);
                xml.writeEndElement();
            } else {
                convert(xml, group, depth + 1);
            }
        } else {
            pending.append(c);
            ++pos;
        }
    }
    flush();
}

} // namespace

void writeLatexAsOmml(QXmlStreamWriter &xml, const QString &latex)
{
    convert(xml, latex, 0);
}

} // namespace brixo::Docx
