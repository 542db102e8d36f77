#pragma once

// The preview text of an HWPX package saved after an edit: every line of
// the source's own Preview/PrvText.txt (Hancom's: paragraphs, table rows,
// text boxes in angle brackets) is still a line of the saved preview once
// the typed words are taken out.

#include "bxmarkupcensus.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace BxHwpxPreviewCensus {

inline QStringList problems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            const QStringList &typed, int *comparedLines)
{
    const QString name = QStringLiteral("Preview/PrvText.txt");
    if (!source.contains(name))
        return {};
    const QString before = QString::fromUtf8(source.value(name));
    QStringList lines = before.split(QStringLiteral("\r\n"));
    // The last piece is a line cut short where the preview ends (or
    // nothing after the last line end).
    lines.removeLast();
    QSet<QString> written;
    for (const QString &line : QString::fromUtf8(saved.value(name)).split(QStringLiteral("\r\n"))) {
        // A space typed after "..." lets the autocorrection make it an
        // ellipsis, as the user sees while typing.
        written.insert(BxMarkupCensus::withoutTyped(line, typed).replace(QChar(0x2026), QLatin1String("...")));
    }
    QStringList out;
    for (const QString &line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;
        ++*comparedLines;
        if (!written.contains(line))
            out << QStringLiteral("the preview line \"%1\" is not in the saved preview").arg(line.left(60));
    }
    return out;
}

} // namespace BxHwpxPreviewCensus
