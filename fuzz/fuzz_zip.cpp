// The ZIP layer's reader on arbitrary bytes: into memory and onto disk.

#include "bxfuzzfile.h"
#include "package/bxzip.h"

#include <QDir>

// Sends the same bytes through both extraction routes, first into memory, then into a folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = BxFuzz::writeInput(QStringLiteral("input.zip"), data, size);
    QHash<QString, QByteArray> parts;
    QList<brixo::Doc::BxZipSkippedEntry> skipped;
    QString error;
    brixo::Doc::extractZipToMemory(path, &parts, &error, &skipped);
    brixo::Doc::describeSkippedZipEntries(skipped);

    const QString folder = BxFuzz::scratch().filePath(QStringLiteral("out"));
    brixo::Doc::extractZip(path, folder, &error);
    // The scratch folder lasts for the whole run, so leftovers would otherwise be there when the
    // next input is extracted.
    QDir(folder).removeRecursively();
    return 0;
}
