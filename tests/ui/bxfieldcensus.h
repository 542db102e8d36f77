#pragma once

// DOCX: the fields (ECMA-376 Part 1, 17.16) of a package's document,
// header, footer, note and comment parts by their instructions, so that a
// save that flattens a field to its result text is seen. Page-number fields
// are the program's own to write again, with the instruction and switches
// the file gave them: they are compared by their instruction like any other.

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxFieldCensus {

// The instructions of the fields of one part in the order their fields
// begin, white space simplified; fields of a markup-compatibility fallback
// (the copy of a text box for older readers) are left out.
inline QStringList instructionsOf(const QByteArray &xml)
{
    QStringList out;
    QList<qsizetype> open; // index in `out` of each complex field open
    QXmlStreamReader reader(xml);
    int fallback = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"Fallback")
            --fallback;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"Fallback") {
            ++fallback;
            continue;
        }
        if (fallback > 0)
            continue;
        if (name == u"fldSimple") {
            out << reader.attributes().value(QLatin1String("w:instr")).toString();
        } else if (name == u"fldChar") {
            const QStringView type = reader.attributes().value(QLatin1String("w:fldCharType"));
            if (type == u"begin") {
                open.append(out.size());
                out << QString();
            } else if (type == u"end" && !open.isEmpty()) {
                open.removeLast();
            }
        } else if (name == u"instrText" && !open.isEmpty()) {
            out[open.last()] += reader.readElementText();
        }
    }
    for (QString &instruction : out)
        instruction = instruction.simplified();
    return out;
}

// The fields of the source's parts that the saved parts of the same kind
// no longer hold, one line each; the body's fields also in their order.
// `compared` counts the source's fields.
inline QStringList changedFields(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                                 int *compared = nullptr)
{
    static const QRegularExpression kindOf(
        QStringLiteral("^(?:.*/)?(document|header|footer|footnotes|endnotes|comments)\\d*\\.xml$"));
    const auto byKind = [](const QHash<QString, QByteArray> &parts) {
        QHash<QString, QStringList> fields;
        QStringList names = parts.keys();
        names.sort();
        for (const QString &name : std::as_const(names)) {
            const QRegularExpressionMatch m = kindOf.match(name);
            if (m.hasMatch() && !name.contains(QLatin1String("_rels/")))
                fields[m.captured(1)] += instructionsOf(parts.value(name));
        }
        return fields;
    };
    const QHash<QString, QStringList> before = byKind(source);
    QHash<QString, QStringList> after = byKind(saved);
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (compared)
            *compared += int(it.value().size());
        QStringList left = after.value(it.key());
        QStringList lost;
        for (const QString &instruction : it.value()) {
            if (!left.removeOne(instruction))
                lost << instruction;
        }
        if (!lost.isEmpty())
            changed << QStringLiteral("%1: %2 of %3 fields changed or lost: \"%4\"")
                           .arg(it.key()).arg(lost.size()).arg(it.value().size())
                           .arg(lost.mid(0, 4).join(QStringLiteral("\", \"")).left(200));
        else if (it.key() == u"document" && after.value(it.key()) != it.value())
            changed << QStringLiteral("document: fields in another order");
    }
    return changed;
}

} // namespace BxFieldCensus
