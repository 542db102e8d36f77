#pragma once

// The column controls of an HWPX package saved after an edit: no column was
// set by the user, so every section's column controls (count, widths, gaps,
// the line between columns) come back in order as read.

#include "bxcanonicalxml.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxHwpxColumnsCensus {

inline QStringList columnControls(const QByteArray &part)
{
    QStringList controls;
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"colPr")
            controls.append(BxCanonicalXml::canonicalElement(reader));
    }
    return controls;
}

inline QStringList problems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            int *compared)
{
    QStringList out;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("Contents/section")) || !it.key().endsWith(QLatin1String(".xml")))
            continue;
        const QStringList before = columnControls(it.value());
        const QStringList after = columnControls(saved.value(it.key()));
        *compared += int(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (i >= after.size() || after.at(i) != before.at(i)) {
                out << QStringLiteral("%1: column control %2 is written as %3 (read as %4)")
                           .arg(it.key())
                           .arg(i + 1)
                           .arg(after.value(i, QStringLiteral("nothing")).left(200), before.at(i).left(200));
                break;
            }
        }
        if (after.size() > before.size())
            out << QStringLiteral("%1: %2 column controls written, %3 read")
                       .arg(it.key())
                       .arg(after.size())
                       .arg(before.size());
    }
    return out;
}

} // namespace BxHwpxColumnsCensus
