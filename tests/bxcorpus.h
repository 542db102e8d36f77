#pragma once

// Data rows over the real documents of the corpus, for tests that read every
// file of one kind. The corpus lives outside the repository; a test whose
// folder is missing or empty is skipped on a developer's machine, but fails
// when the CI variable is set: CI always has the corpus.

#include <QDir>
#include <QString>
#include <QTest>

// Leaves a test whose corpus documents are not here: a skip on a developer's
// machine, a failure under CI.
#define BX_CORPUS_MISSING(message)                                                             \
    do {                                                                                       \
        if (qEnvironmentVariableIsSet("CI"))                                                   \
            QFAIL(qPrintable(QLatin1String("corpus missing under CI: ") + QString::fromUtf8(message))); \
        QSKIP(message);                                                                        \
    } while (false)

namespace BxCorpus {

// One data row per file matching `pattern` in `folder` of the corpus, named
// after the file, with its full path in a "path" column.
inline void addRows(const char *folder, const QString &pattern, const char *skipMessage)
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/") + QLatin1String(folder));
    const QStringList files = dir.entryList({pattern}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING(skipMessage);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

} // namespace BxCorpus
