#include "formats/docx/bxdocxreader_p.h"

#include <functional>

namespace brixo::Docx {

// Office Math converts in one forward pass: every element reads its parts
// through readOfficeMath, which calls back here for each child. The depth is
// bounded: an element nested deeper than the limit is skipped (its text is
// lost), the limit is named in lastError, and reading goes on.

QString BxDocxParserPrivate::readOfficeMath(QXmlStreamReader &reader, QStringView endName, int depth)
{
    const QString end = endName.toString();
    QString result;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == end)
            break;
        if (token == QXmlStreamReader::StartElement)
            result += mathElementToLatex(reader, depth + 1);
    }
    return result;
}

QString BxDocxParserPrivate::mathPlainText(QXmlStreamReader &reader, QStringView endName)
{
    const QString end = endName.toString();
    QString text;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == end)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"t")
            text += reader.readElementText(QXmlStreamReader::SkipChildElements);
        else
            skipElement(reader);
    }
    return text;
}

QString BxDocxParserPrivate::mathElementToLatex(QXmlStreamReader &reader, int depth)
{
    if (depth > MaxMathDepth) {
        lastError = QStringLiteral("Office Math nesting exceeded depth limit %1").arg(MaxMathDepth);
        skipElement(reader);
        return QString();
    }
    const QString name = reader.name().toString();

    // Reads the element's children: parts named in `names` are converted and
    // kept (the last one of each name counts); anything else is converted and
    // dropped.
    const auto readParts = [&](const QStringList &names, QHash<QString, QString> &parts,
                               const std::function<void()> &other = {}) {
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == name)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QString child = reader.name().toString();
            if (names.contains(child))
                parts.insert(child, readOfficeMath(reader, child, depth));
            else if (other)
                other();
            else
                mathElementToLatex(reader, depth + 1);
        }
    };

    if (name == u"r")
        return mathPlainText(reader, u"r");
    if (name == u"t")
        return reader.readElementText(QXmlStreamReader::SkipChildElements);

    QHash<QString, QString> parts;
    if (name == u"f") {
        readParts({QStringLiteral("num"), QStringLiteral("den")}, parts);
        return QStringLiteral("\\frac{%1}{%2}").arg(parts.value(QStringLiteral("num")),
                                                    parts.value(QStringLiteral("den")));
    }
    if (name == u"rad") {
        readParts({QStringLiteral("deg"), QStringLiteral("e")}, parts);
        const QString degree = parts.value(QStringLiteral("deg"));
        if (degree.isEmpty() || degree == u"2")
            return QStringLiteral("\\sqrt{%1}").arg(parts.value(QStringLiteral("e")));
        return QStringLiteral("\\sqrt[%1]{%2}").arg(degree, parts.value(QStringLiteral("e")));
    }
    if (name == u"sSup") {
        readParts({QStringLiteral("e"), QStringLiteral("sup")}, parts);
        return QStringLiteral("{%1}^{%2}").arg(parts.value(QStringLiteral("e")), parts.value(QStringLiteral("sup")));
    }
    if (name == u"sSub") {
        readParts({QStringLiteral("e"), QStringLiteral("sub")}, parts);
        return QStringLiteral("{%1}_{%2}").arg(parts.value(QStringLiteral("e")), parts.value(QStringLiteral("sub")));
    }
    if (name == u"sSubSup") {
        readParts({QStringLiteral("e"), QStringLiteral("sub"), QStringLiteral("sup")}, parts);
        return QStringLiteral("{%1}_{%2}^{%3}")
            .arg(parts.value(QStringLiteral("e")), parts.value(QStringLiteral("sub")),
                 parts.value(QStringLiteral("sup")));
    }
    if (name == u"nary") {
        QString op = QStringLiteral("\\int");
        readParts({QStringLiteral("sub"), QStringLiteral("sup"), QStringLiteral("e")}, parts, [&]() {
            if (reader.name() != u"naryPr") {
                mathElementToLatex(reader, depth + 1);
                return;
            }
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType token = reader.readNext();
                if (token == QXmlStreamReader::EndElement && reader.name() == u"naryPr")
                    break;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (reader.name() == u"chr") {
                    const QStringView chr = reader.attributes().value(kNsM, QLatin1String("val"));
                    if (chr == u"\u2211")
                        op = QStringLiteral("\\sum");
                    else if (chr == u"\u220F")
                        op = QStringLiteral("\\prod");
                    else if (chr == u"\u222E")
                        op = QStringLiteral("\\oint");
                }
                skipElement(reader);
            }
        });
        const QString sub = parts.value(QStringLiteral("sub"));
        const QString sup = parts.value(QStringLiteral("sup"));
        const QString body = parts.value(QStringLiteral("e"));
        QString result = op;
        if (!sub.isEmpty())
            result += QStringLiteral("_{%1}").arg(sub);
        if (!sup.isEmpty())
            result += QStringLiteral("^{%1}").arg(sup);
        if (sub.isEmpty() && sup.isEmpty() && !body.isEmpty() && body.at(0).isLetter())
            result += QLatin1Char(' ');
        return result + body;
    }
    if (name == u"d") {
        QString open = QStringLiteral("(");
        QString close = QStringLiteral(")");
        QString content;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == u"d")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == u"dPr") {
                while (!reader.atEnd()) {
                    const QXmlStreamReader::TokenType inner = reader.readNext();
                    if (inner == QXmlStreamReader::EndElement && reader.name() == u"dPr")
                        break;
                    if (inner != QXmlStreamReader::StartElement)
                        continue;
                    if (reader.name() == u"begChr")
                        open = reader.attributes().value(kNsM, QLatin1String("val")).toString();
                    else if (reader.name() == u"endChr")
                        close = reader.attributes().value(kNsM, QLatin1String("val")).toString();
                    skipElement(reader);
                }
            } else if (reader.name() == u"e") {
                if (!content.isEmpty())
                    content += QLatin1Char(',');
                content += readOfficeMath(reader, u"e", depth);
            } else {
                mathElementToLatex(reader, depth + 1);
            }
        }
        return QStringLiteral("\\left%1 %2 \\right%3").arg(open, content, close);
    }
    if (name == u"m") {
        QStringList rows;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == u"m")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() != u"mr") {
                mathElementToLatex(reader, depth + 1);
                continue;
            }
            QStringList cells;
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement && reader.name() == u"mr")
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                if (reader.name() == u"e")
                    cells.append(readOfficeMath(reader, u"e", depth));
                else
                    mathElementToLatex(reader, depth + 1);
            }
            rows.append(cells.join(QStringLiteral(" & ")));
        }
        return QStringLiteral("\\begin{matrix}") + rows.join(QStringLiteral(" \\\\ ")) + QStringLiteral("\\end{matrix}");
    }
    if (name == u"func") {
        readParts({QStringLiteral("fName"), QStringLiteral("e")}, parts);
        return parts.value(QStringLiteral("fName")) + QLatin1Char('{') + parts.value(QStringLiteral("e"))
               + QLatin1Char('}');
    }
    if (name == u"acc") {
        readParts({QStringLiteral("e")}, parts);
        return QStringLiteral("\\hat{%1}").arg(parts.value(QStringLiteral("e")));
    }
    if (name == u"bar") {
        readParts({QStringLiteral("e")}, parts);
        return QStringLiteral("\\overline{%1}").arg(parts.value(QStringLiteral("e")));
    }
    if (name == u"limLow" || name == u"limUpp") {
        readParts({QStringLiteral("e"), QStringLiteral("lim")}, parts);
        return QString::fromLatin1(name == u"limLow" ? "\\underset{%1}{%2}" : "\\overset{%1}{%2}")
            .arg(parts.value(QStringLiteral("lim")), parts.value(QStringLiteral("e")));
    }
    // Other containers (boxes, group characters, equation arrays, pre-scripts,
    // tracked changes around math runs): their content is read as math, so
    // no text inside them is lost.
    QString text;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == name)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView child = reader.name();
        if (child.endsWith(u"Pr") || child == u"ctrlPr")
            skipElement(reader);
        else
            text += mathElementToLatex(reader, depth + 1);
    }
    return text;
}

} // namespace brixo::Docx
