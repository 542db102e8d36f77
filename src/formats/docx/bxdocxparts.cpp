#include "formats/docx/bxdocxparts_p.h"

#include "package/bxpackedpartdevice.h"
#include "package/bxzip.h"
#include "package/bxzip_p.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <utility>

namespace brixo::Docx {

using brixo::Doc::BxPackedPart;
using brixo::Doc::BxPackedPartDevice;

namespace {

// The name an entry's file would have below the folder it is unpacked into:
// its cleaned path; empty when it would not land inside the folder.
QString cleanedEntryName(const QString &entry)
{
    const QString name = QDir::cleanPath(entry);
    if (name.isEmpty() || name == u"." || name.startsWith(QLatin1Char('/')) || name == u".."
        || name.startsWith(QLatin1String("../")))
        return QString();
    return name;
}

// Every folder above `name` ("a" and "a/b" for "a/b/c").
QStringList foldersAbove(const QString &name)
{
    QStringList folders;
    for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0;
         slash = name.indexOf(QLatin1Char('/'), slash + 1))
        folders.append(name.left(slash));
    return folders;
}

// Names of the strict conformance class (ISO/IEC 29500-1, Strict) begin
// so; the transitional name of the same thing puts the year between the
// first two steps: ".../ooxml/wordprocessingml/main" is
// "http://schemas.openxmlformats.org/wordprocessingml/2006/main".
constexpr QByteArrayView kStrictStem("http://purl.oclc.org/ooxml/");
constexpr QByteArrayView kTransitionalStem("http://schemas.openxmlformats.org/");

// Names below officeDocument whose last step the transitional class spells
// otherwise: the application and custom properties, as namespaces and as
// relationship types.
constexpr std::pair<QByteArrayView, QByteArrayView> kRenamedOfficeSteps[] = {
    {"/extendedProperties", "/extended-properties"},
    {"/customProperties", "/custom-properties"},
    {"/relationships/extendedProperties", "/relationships/extended-properties"},
    {"/relationships/customProperties", "/relationships/custom-properties"},
};

// The bytes with every strict namespace and relationship type named as the
// transitional class names it, so that the part readers, which know the
// transitional names, read a strict package too.
QByteArray withTransitionalNames(const QByteArray &bytes)
{
    if (!bytes.contains(kStrictStem))
        return bytes;
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16);
    qsizetype from = 0;
    for (qsizetype at = bytes.indexOf(kStrictStem); at >= 0; at = bytes.indexOf(kStrictStem, from)) {
        out.append(bytes.constData() + from, at - from);
        const qsizetype stepStart = at + kStrictStem.size();
        qsizetype stepEnd = stepStart;
        while (stepEnd < bytes.size() && bytes.at(stepEnd) != '/' && bytes.at(stepEnd) != '"'
               && bytes.at(stepEnd) != '\'' && bytes.at(stepEnd) != '<' && bytes.at(stepEnd) != ' ')
            ++stepEnd;
        if (stepEnd < bytes.size() && bytes.at(stepEnd) == '/' && stepEnd > stepStart) {
            out.append(kTransitionalStem.data(), kTransitionalStem.size());
            out.append(bytes.constData() + stepStart, stepEnd - stepStart);
            out.append("/2006");
            from = stepEnd;
            if (QByteArrayView(bytes).sliced(stepStart, stepEnd - stepStart) != "officeDocument")
                continue;
            const QByteArrayView rest = QByteArrayView(bytes).sliced(from);
            for (const auto &[strict, transitional] : kRenamedOfficeSteps) {
                // The whole name only: what follows is no letter of it.
                if (rest.startsWith(strict)
                    && (rest.size() == strict.size() || !std::isalnum(uchar(rest.at(strict.size()))))) {
                    out.append(transitional.data(), transitional.size());
                    from += strict.size();
                    break;
                }
            }
        } else {
            out.append(kStrictStem.data(), kStrictStem.size());
            from = stepStart;
        }
    }
    out.append(bytes.constData() + from, bytes.size() - from);
    return out;
}

// A part's device, over the renamed bytes when the part names strict
// namespaces. Such a part is read whole; the ZIP layer bounds its size.
bool isMarkup(const QString &name)
{
    return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive);
}

std::unique_ptr<QIODevice> transitionalDevice(const QString &name, std::unique_ptr<QIODevice> device)
{
    if (!device || !isMarkup(name) || !device->peek(4096).contains(kStrictStem))
        return device;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(withTransitionalNames(device->readAll()));
    if (!buffer->open(QIODevice::ReadOnly))
        return nullptr;
    return buffer;
}

} // namespace

QByteArray transitionalPartBytes(const QString &name, const QByteArray &bytes)
{
    return isMarkup(name) ? withTransitionalNames(bytes) : bytes;
}

QString relationshipsPartName(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// ---------------------------------------------------------------------------
// Parts held packed

std::unique_ptr<BxDocxPackedParts>
BxDocxPackedParts::read(const QString &zipPath, QString *error,
                        const std::function<void(const QString &, const QByteArray &)> &onUnpacked)
{
    std::unique_ptr<BxDocxPackedParts> parts(new BxDocxPackedParts);
    QSet<QString> folders;
    QSet<QString> folderEntries; // folders the archive has an entry of its own for
    QString clash;
    const auto onEntry = [&](const QString &entry, const QByteArray &bytes, const BxPackedPart &part) {
        const QString name = cleanedEntryName(entry);
        if (name.isEmpty())
            return true; // would land outside the folder: left out
        // A file cannot stand where a folder is, nor below a file.
        const QStringList above = foldersAbove(name);
        const bool belowPart = std::any_of(above.cbegin(), above.cend(), [&](const QString &folder) {
            return parts->m_parts.contains(folder);
        });
        if (folders.contains(name) || belowPart) {
            clash = name;
            return false;
        }
        for (const QString &folder : above)
            folders.insert(folder);
        if (!parts->m_parts.contains(name))
            parts->m_order.append(name);
        parts->m_parts.insert(name, part);
        // A large part is checked as it inflates and comes packed only.
        if (onUnpacked && bytes.size() == part.size())
            onUnpacked(name, bytes);
        return true;
    };
    const auto onFolder = [&](const QString &entry) {
        const QString name = cleanedEntryName(entry);
        if (name.isEmpty())
            return;
        QStringList made = foldersAbove(name);
        made.append(name);
        // No folder can be made where a part stands, nor below one.
        for (const QString &folder : std::as_const(made)) {
            if (parts->m_parts.contains(folder))
                return;
        }
        for (const QString &folder : std::as_const(made))
            folders.insert(folder);
        if (!folderEntries.contains(name)) {
            folderEntries.insert(name);
            parts->m_order.append(name + QLatin1Char('/'));
        }
    };
    if (!brixo::Doc::readZipEntries(zipPath, brixo::Doc::BxZipEntryCallback(onEntry), onFolder, error)) {
        if (!clash.isEmpty() && error)
            *error = QStringLiteral("Part name is both a file and a folder: %1").arg(clash);
        return nullptr;
    }
    return parts;
}

bool BxDocxPackedParts::hasPart(const QString &name) const
{
    return m_parts.contains(name);
}

qint64 BxDocxPackedParts::partSize(const QString &name) const
{
    const auto part = m_parts.constFind(name);
    return part == m_parts.constEnd() ? -1 : part->size();
}

std::unique_ptr<QIODevice> BxDocxPackedParts::openPart(const QString &name) const
{
    const auto part = m_parts.constFind(name);
    if (part == m_parts.constEnd())
        return nullptr;
    std::unique_ptr<QIODevice> device;
    if (part->method() == BxPackedPart::Deflated && part->size() > 0) {
        device = std::make_unique<BxPackedPartDevice>(*part);
    } else if (part->method() == BxPackedPart::Stored && part->packedBytes().size() == part->size()) {
        // Stored bytes are the part's own, checked when the archive was
        // read; an empty part reads as an empty file does.
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(part->packedBytes());
        device = std::move(buffer);
    } else {
        return nullptr;
    }
    if (!device->open(QIODevice::ReadOnly))
        return nullptr;
    return transitionalDevice(name, std::move(device));
}

QByteArray BxDocxPackedParts::partBytes(const QString &name, qint64 maxBytes) const
{
    const auto part = m_parts.constFind(name);
    if (part == m_parts.constEnd() || part->size() > maxBytes)
        return QByteArray();
    return isMarkup(name) ? withTransitionalNames(part->bytes()) : part->bytes();
}

QStringList BxDocxPackedParts::partNames() const
{
    QStringList names = m_parts.keys();
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<BxPackedPart> BxDocxPackedParts::keptPart(const QString &name) const
{
    const auto part = m_parts.constFind(name);
    if (part == m_parts.constEnd())
        return std::nullopt;
    return *part;
}

// ---------------------------------------------------------------------------
// Parts in a folder

BxDocxFolderParts::BxDocxFolderParts(const QString &folder)
    : m_folder(QDir::cleanPath(folder))
{
}

QString BxDocxFolderParts::filePath(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name;
}

bool BxDocxFolderParts::hasPart(const QString &name) const
{
    return QFileInfo(filePath(name)).isFile();
}

qint64 BxDocxFolderParts::partSize(const QString &name) const
{
    const QFileInfo info(filePath(name));
    return info.isFile() ? info.size() : -1;
}

std::unique_ptr<QIODevice> BxDocxFolderParts::openPart(const QString &name) const
{
    auto file = std::make_unique<QFile>(filePath(name));
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return transitionalDevice(name, std::move(file));
}

QByteArray BxDocxFolderParts::partBytes(const QString &name, qint64 maxBytes) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return QByteArray();
    return isMarkup(name) ? withTransitionalNames(file.readAll()) : file.readAll();
}

QStringList BxDocxFolderParts::partNames() const
{
    return brixo::Doc::listFilesRecursive(m_folder);
}

std::optional<BxPackedPart> BxDocxFolderParts::keptPart(const QString &name) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return BxPackedPart::fromBytes(file.readAll());
}

} // namespace brixo::Docx
