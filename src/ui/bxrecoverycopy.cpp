/*
 * Names, writes and reads the recovery copy that lies beside a document. The copy keeps the
 * document's file name, extension included, even when it is written in another format, so reading
 * cannot rely on the name alone and may look at the content too.
 */
#include "ui/bxrecoverycopy.h"

#include "doc/bxfileformat.h"
#include "ui/bxdocumentio.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace brixo::Ui {

using brixo::Doc::BxDocument;

QString recoveryFilePath(const QString &documentPath)
{
    if (documentPath.isEmpty())
        return {};
    const QFileInfo info(documentPath);
    return info.absolutePath() + QStringLiteral("/~$") + info.fileName();
}

bool isRecoveryCopyName(const QString &fileName)
{
    // The bare prefix with no name after it does not count.
    return fileName.size() > 2 && fileName.startsWith(QLatin1String("~$"));
}

int recoveryWriteFormat(int sourceFormat)
{
    return hasWriter(sourceFormat) ? sourceFormat : int(brixo::Doc::Hwpx);
}

bool writeRecoveryCopy(const BxDocument &document, const QString &recoveryPath, QString *error)
{
    if (recoveryPath.isEmpty()
        || !writeDocumentFile(document, recoveryPath, recoveryWriteFormat(document.sourceFormat()),
                              error))
        return false;
#ifdef Q_OS_WIN
    const std::wstring native = QDir::toNativeSeparators(recoveryPath).toStdWString();
    // The present attributes are read first so that hiding adds to them and does not replace them.
    // Failing to hide the file does not change the result, since the copy is already written.
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(native.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
#endif
    return true;
}

std::optional<BxDocument> readRecoveryCopy(const QString &recoveryPath)
{
    int format = openFormatForPath(recoveryPath);
    // The range test relies on the package formats being numbered without a gap from Hwpx to Epub.
    const bool packageName = format >= brixo::Doc::Hwpx && format <= brixo::Doc::Epub;
    if (!packageName && brixo::Doc::fileFormatFromContent(recoveryPath) == brixo::Doc::Hwpx)
        format = brixo::Doc::Hwpx;
    return readFileAs(recoveryPath, format).document;
}

} // namespace brixo::Ui
