#pragma once

// A small integrity checker for HWPX packages written by the program: every
// id reference of every Contents part (sections, the head part, master pages
// and other copied parts) names a definition of the head part, headings and
// outline shapes name a numbering or bullet, every picture, video file and
// poster reference names a manifest item, manifest ids are unique, the item
// counts match the children, every manifest item exists, and "mimetype" is
// the first entry, stored.

#include "package/bxzip.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtEndian>

namespace HwpxTest {

// The first entry of a ZIP archive: its name and compression method.
inline bool firstZipEntry(const QString &path, QString *name, int *method)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(30 + 64);
    if (head.size() < 30 || qFromLittleEndian<quint32>(head.constData()) != 0x04034b50u)
        return false;
    *method = qFromLittleEndian<quint16>(head.constData() + 8);
    const int nameLength = qFromLittleEndian<quint16>(head.constData() + 26);
    *name = QString::fromUtf8(head.mid(30, nameLength));
    return true;
}

// Problems found in the package at `path`; empty when it is sound.
inline QStringList checkHwpxPackage(const QString &path)
{
    QStringList problems;
    QString first;
    int method = -1;
    if (!firstZipEntry(path, &first, &method))
        return {QStringLiteral("not a ZIP archive")};
    if (first != u"mimetype" || method != 0)
        problems << QStringLiteral("first entry is %1 (method %2), not a stored mimetype").arg(first).arg(method);
    QHash<QString, QByteArray> parts;
    QString error;
    if (!brixo::Doc::extractZipToMemory(path, &parts, &error))
        return problems << error;
    if (parts.value(QStringLiteral("mimetype")) != "application/hwp+zip")
        problems << QStringLiteral("wrong mimetype");

    // Definitions of the head part.
    QHash<QString, QSet<QString>> defined; // list element -> ids
    const QByteArray header = parts.value(QStringLiteral("Contents/header.xml"));
    {
        QXmlStreamReader reader(header);
        struct CountedList
        {
            QString name;
            int depth = 0;      // index of the list element in the path
            int declared = 0;
            int children = 0;
        };
        QList<CountedList> lists;
        QStringList path;
        int sections = -1;
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QString name = reader.name().toString();
                const auto a = reader.attributes();
                if (name == u"head")
                    sections = a.value(QLatin1String("secCnt")).toInt();
                if (!lists.isEmpty() && path.size() == lists.constLast().depth + 1)
                    ++lists.last().children;
                if (a.hasAttribute(QLatin1String("itemCnt"))) {
                    lists.append({name, int(path.size()), a.value(QLatin1String("itemCnt")).toInt(), 0});
                    defined[name]; // present even when empty
                }
                if (!path.isEmpty() && a.hasAttribute(QLatin1String("id")))
                    defined[path.constLast()].insert(a.value(QLatin1String("id")).toString());
                path.append(name);
            } else if (token == QXmlStreamReader::EndElement) {
                path.removeLast();
                if (!lists.isEmpty() && path.size() == lists.constLast().depth) {
                    const CountedList &list = lists.constLast();
                    if (list.declared != list.children)
                        problems << QStringLiteral("%1 itemCnt %2 but %3 children")
                                        .arg(list.name).arg(list.declared).arg(list.children);
                    lists.removeLast();
                }
            }
        }
        if (reader.hasError())
            problems << QStringLiteral("header.xml: %1").arg(reader.errorString());
        int sectionFiles = 0;
        while (parts.contains(QStringLiteral("Contents/section%1.xml").arg(sectionFiles)))
            ++sectionFiles;
        if (sections != sectionFiles)
            problems << QStringLiteral("secCnt %1 but %2 section files").arg(sections).arg(sectionFiles);
    }

    // Manifest items.
    QSet<QString> manifestIds;
    {
        QXmlStreamReader reader(parts.value(QStringLiteral("Contents/content.hpf")));
        QSet<QString> hrefs;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"item")
                continue;
            const QString href = reader.attributes().value(QLatin1String("href")).toString();
            const QString id = reader.attributes().value(QLatin1String("id")).toString();
            if (manifestIds.contains(id))
                problems << QStringLiteral("manifest id %1 twice").arg(id);
            if (hrefs.contains(href))
                problems << QStringLiteral("manifest file %1 twice").arg(href);
            manifestIds.insert(id);
            hrefs.insert(href);
            // A linked file outside the package.
            if (reader.attributes().value(QLatin1String("isEmbeded")) == u"0")
                continue;
            if (!parts.contains(href))
                problems << QStringLiteral("manifest item %1 missing").arg(href);
        }
    }

    // References of the head part and of every section file.
    const QHash<QString, QString> refs = {
        {QStringLiteral("charPrIDRef"), QStringLiteral("charProperties")},
        {QStringLiteral("paraPrIDRef"), QStringLiteral("paraProperties")},
        {QStringLiteral("styleIDRef"), QStringLiteral("styles")},
        {QStringLiteral("borderFillIDRef"), QStringLiteral("borderFills")},
        {QStringLiteral("tabPrIDRef"), QStringLiteral("tabProperties")}};
    QStringList checked = {QStringLiteral("Contents/header.xml")};
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (it.key().startsWith(u"Contents/") && it.key().endsWith(u".xml") && it.key() != u"Contents/header.xml")
            checked << it.key();
    }
    for (const QString &name : std::as_const(checked)) {
        QXmlStreamReader reader(parts.value(name));
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            // A heading names a numbering or a bullet; a section's outline
            // shape names a numbering.
            if (reader.name() == u"heading") {
                const QString type = reader.attributes().value(QLatin1String("type")).toString();
                const QString idRef = reader.attributes().value(QLatin1String("idRef")).toString();
                const QString list = type == u"BULLET" ? QStringLiteral("bullets") : QStringLiteral("numberings");
                if ((type == u"BULLET" || type == u"NUMBER") && !defined.value(list).contains(idRef))
                    problems << QStringLiteral("%1: heading %2 %3 names no definition").arg(name, type, idRef);
            }
            if (reader.attributes().hasAttribute(QLatin1String("outlineShapeIDRef"))) {
                const QString idRef = reader.attributes().value(QLatin1String("outlineShapeIDRef")).toString();
                if (idRef != u"0" && !defined.value(QStringLiteral("numberings")).contains(idRef))
                    problems << QStringLiteral("%1: outline shape %2 names no numbering").arg(name, idRef);
            }
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                const QString attr = a.name().toString();
                const QString value = a.value().toString();
                if (attr == u"binaryItemIDRef" || attr == u"imageIDRef" || attr == u"fileIDRef") {
                    if (!manifestIds.contains(value))
                        problems << QStringLiteral("%1: binary item %2 not in the manifest").arg(name, value);
                    continue;
                }
                const auto list = refs.constFind(attr);
                if (list == refs.constEnd())
                    continue;
                // Generated list heads point at no character property.
                if (attr == u"charPrIDRef" && value == u"4294967295")
                    continue;
                // A character style's paragraph reference is not one: Hancom
                // writes any number there.
                if (attr == u"paraPrIDRef" && reader.name() == u"style"
                    && reader.attributes().value(QLatin1String("type")) == u"CHAR")
                    continue;
                if (!defined.value(*list).contains(value))
                    problems << QStringLiteral("%1: %2=\"%3\" names no definition")
                                    .arg(name, attr, value);
            }
        }
        if (reader.hasError())
            problems << QStringLiteral("%1: %2").arg(name, reader.errorString());
    }
    problems.removeDuplicates();
    return problems;
}

} // namespace HwpxTest
