#include "formats/hwp/bxfilecontent.h"

#include "formats/hwp/bxcompoundfile.h"

#include "doc/bxfileformat.h"
#include "package/bxpackagemanifest.h"
#include "package/bxzip.h"
#include "package/bxzip_p.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

namespace brixo::Hwp {

using brixo::Doc::BxFileFormat;

namespace {

constexpr int kHwpHeaderBytes = 40;
constexpr quint32 kHwpPasswordBit = 0x2;
const char kHwpSignature[] = "HWP Document File";

BxFileContent inspectCompoundFile(const QString &path)
{
    BxFileContent content;
    QFile file(path);
    if (file.size() > brixo::Doc::BxZipReadLimits().maxArchiveBytes || !file.open(QIODevice::ReadOnly))
        return content;
    BxCompoundFile container;
    if (!container.parse(file.readAll())) {
        content.unreadable = true;
        return content;
    }
    // An encrypted Office document (ECMA-376 part 2's agile or standard
    // encryption, or the older RC4 one) keeps its package in one stream
    // beside the description of its key.
    const QStringList root = container.listStorage(QString());
    if (root.contains(QLatin1String("EncryptionInfo"), Qt::CaseInsensitive)
        && root.contains(QLatin1String("EncryptedPackage"), Qt::CaseInsensitive)) {
        content.passwordProtected = true;
        return content;
    }
    const QByteArray header = container.readStream(QString(), QStringLiteral("FileHeader"));
    if (header.startsWith(kHwpSignature)) {
        content.format = BxFileFormat::Hwp;
        content.passwordProtected = isPasswordProtectedHwpHeader(header);
    }
    return content;
}

BxFileContent inspectPackage(const QString &path)
{
    BxFileContent content;
    QHash<QString, brixo::Doc::BxPackedPart> parts;
    if (!brixo::Doc::extractZipPacked(path, &parts)) {
        content.unreadable = true;
        return content;
    }
    const QByteArray mimetype = parts.value(QStringLiteral("mimetype")).bytes().trimmed();
    content.passwordProtected =
        brixo::Doc::manifestEncryptsParts(parts.value(QStringLiteral("META-INF/manifest.xml")).bytes());
    if (mimetype == "application/hwp+zip")
        content.format = BxFileFormat::Hwpx;
    else if (mimetype == "application/vnd.oasis.opendocument.text")
        content.format = BxFileFormat::Odt;
    else if (mimetype == "application/epub+zip")
        content.format = BxFileFormat::Epub;
    else if (parts.contains(QStringLiteral("[Content_Types].xml"))
             && parts.contains(QStringLiteral("word/document.xml")))
        content.format = BxFileFormat::Docx;
    else if (parts.contains(QStringLiteral("Contents/header.xml")))
        content.format = BxFileFormat::Hwpx;
    return content;
}

} // namespace

bool isPasswordProtectedHwpHeader(const QByteArray &header)
{
    if (header.size() < kHwpHeaderBytes || !header.startsWith(kHwpSignature))
        return false;
    return qFromLittleEndian<quint32>(header.constData() + 36) & kHwpPasswordBit;
}

BxFileContent inspectFileContent(const QString &path)
{
    switch (brixo::Doc::fileFormatFromContent(path)) {
    case BxFileFormat::Hwp:
        return inspectCompoundFile(path);
    case BxFileFormat::Hwpx:
        return inspectPackage(path);
    case BxFileFormat::Rtf:
        return {BxFileFormat::Rtf, false};
    case BxFileFormat::Pdf:
        return {BxFileFormat::Pdf, false};
    default:
        return {};
    }
}

} // namespace brixo::Hwp
