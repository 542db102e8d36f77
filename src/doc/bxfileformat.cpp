/*
 * Translates between format numbers, format names and files on disk, where a file is judged either
 * by its suffix or by its leading bytes. The name table is indexed by the enum value, so both name
 * lookups rest on the two lists having the same order. Anything unrecognised or unreadable ends as
 * Unknown rather than as an error.
 */
#include "doc/bxfileformat.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace brixo::Doc {

namespace {
const QStringList &formatNames()
{
    // Position is meaning here: "hwp" sits at index 10 because Hwp is 10. A new format needs its
    // name at the index of its number.
    static const QStringList names{
        QStringLiteral("hwpx"), QStringLiteral("docx"), QStringLiteral("odt"),
        QStringLiteral("epub"), QStringLiteral("rtf"),  QStringLiteral("html"),
        QStringLiteral("txt"),  QStringLiteral("csv"),  QStringLiteral("markdown"),
        QStringLiteral("pdf"),  QStringLiteral("hwp"),  QStringLiteral("unknown")};
    return names;
}
} // namespace

BxFileFormat fileFormatFromPath(const QString &path)
{
    // Only the part after the last dot counts, in any letter case: "a.b.PDF" gives "pdf". A name
    // without a dot gives an empty suffix and falls through to Unknown.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("hwpx"))
        return Hwpx;
    if (suffix == QLatin1String("docx"))
        return Docx;
    if (suffix == QLatin1String("odt"))
        return Odt;
    if (suffix == QLatin1String("epub"))
        return Epub;
    if (suffix == QLatin1String("rtf"))
        return Rtf;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return Html;
    if (suffix == QLatin1String("txt"))
        return Txt;
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("tsv"))
        return Csv;
    if (suffix == QLatin1String("md"))
        return Markdown;
    if (suffix == QLatin1String("pdf"))
        return Pdf;
    if (suffix == QLatin1String("hwp"))
        return Hwp;
    return Unknown;
}

BxFileFormat fileFormatFromContent(const QString &path)
{
    // Only regular files: opening a pipe or device could block the caller.
    const QFileInfo info(path);
    if (!info.isFile())
        return Unknown;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Unknown;
    const QByteArray head = file.read(8);
    file.close();

    // The shortest signature below has 4 bytes; a failed or short read ends here too.
    if (head.size() < 4)
        return Unknown;
    static const char ole2[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    // The length is passed explicitly so that the terminating zero of the literal stays out of the
    // comparison.
    if (head.size() >= 8 && head == QByteArray::fromRawData(ole2, 8))
        return Hwp;
    // The archive signature alone decides this; the entries inside are not looked at.
    if (head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return Hwpx;
    if (head.size() >= 5 && head.startsWith("{\\rtf"))
        return Rtf;
    if (head.size() >= 5 && head.startsWith("%PDF-"))
        return Pdf;
    return Unknown;
}

QString fileFormatName(int format)
{
    // Takes a plain int, so numbers outside the table, such as -1 or 12, get the same name as 11.
    if (format < 0 || format >= formatNames().size())
        return QStringLiteral("unknown");
    return formatNames().at(format);
}

BxFileFormat fileFormatFromName(const QString &name)
{
    // The match is exact and case-sensitive: "markdown" gives 8, while "md" or "HWP" gives
    // Unknown.
    const int i = formatNames().indexOf(name);
    return i < 0 ? Unknown : static_cast<BxFileFormat>(i);
}

} // namespace brixo::Doc
