#include "formats/hwp/bxhwpparser.h"

#include "formats/hwp/bxcompoundfile.h"
#include "formats/hwp/bxfilecontent.h"
#include "formats/hwp/bxhwpparser_p.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <algorithm>

namespace brixo::Hwp {

using namespace brixo::Doc;

namespace {

constexpr int kFileHeaderBytes = 40;
constexpr quint32 kCompressedBit = 0x1;
const char kFileHeaderSignature[] = "HWP Document File";

struct SectionName
{
    QString name;
    qint64 number = 0;
};

// The stream as the records are stored: inflated when the document says its
// streams are compressed, the stream itself when inflation gives nothing.
// Every stream decoded is charged to the budget, stored or inflated alike; a
// stream the budget cannot pay for is left out.
QByteArray workingBytes(const QByteArray &stream, bool compressed, BxHwpBudget *budget)
{
    QByteArray bytes;
    if (compressed) {
        const qint64 cap = std::min(BxHwpLimits().maxInflatedStreamBytes, budget->inflatedLeft);
        bytes = inflateRaw(stream, std::max<qint64>(cap, 0));
    }
    if (bytes.isEmpty())
        bytes = stream;
    if (bytes.size() > budget->inflatedLeft)
        return QByteArray();
    budget->inflatedLeft -= bytes.size();
    return bytes;
}

} // namespace

std::optional<BxDocument> BxHwpParser::open(const QString &path)
{
    m_lastError.clear();
    const QFileInfo info(path);
    if (!info.exists() || !info.isReadable()) {
        m_lastError = QStringLiteral("file not readable: %1").arg(path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("cannot open: %1").arg(path);
        return std::nullopt;
    }
    const qint64 maxFileBytes = BxZipReadLimits().maxArchiveBytes;
    if (file.size() > maxFileBytes) {
        m_lastError = QStringLiteral("HWP file too large (%1 MB, max %2 MB)")
                          .arg(file.size() / 1048576)
                          .arg(maxFileBytes / 1048576);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    BxCompoundFile container;
    if (!container.parse(bytes)) {
        m_lastError = QStringLiteral("not a valid HWP 5.0 OLE2/CFB compound file");
        return std::nullopt;
    }
    const QByteArray header = container.readStream(QString(), QStringLiteral("FileHeader"));
    if (header.size() < kFileHeaderBytes || !header.startsWith(kFileHeaderSignature)) {
        m_lastError = QStringLiteral("missing/invalid HWP FileHeader stream");
        return std::nullopt;
    }
    const quint32 properties = qFromLittleEndian<quint32>(header.constData() + 36);
    // The body of a password-protected document is encrypted: read as plain
    // records it would come out as garbage passed off as a document.
    if (isPasswordProtectedHwpHeader(header)) {
        m_lastError = QStringLiteral("password-protected HWP documents cannot be opened");
        return std::nullopt;
    }
    const bool compressed = properties & kCompressedBit;

    BxHwpBudget budget;
    BxDocumentBudget documentBudget;
    std::vector<BxCharFormat> charFormats;
    std::vector<BxParaFormat> paraFormats;
    const QByteArray docInfoStream = container.readStream(QString(), QStringLiteral("DocInfo"));
    if (!docInfoStream.isEmpty()) {
        const QByteArray docInfo = workingBytes(docInfoStream, compressed, &budget);
        charFormats = parseCharShapes(docInfo);
        paraFormats = parseParaShapes(docInfo);
    }

    BxDocument document;
    document.setSourceFormat(BxFileFormat::Hwp);
    document.setFilePath(path);

    const QString bodyText = QStringLiteral("BodyText");
    std::vector<SectionName> sections;
    QSet<QString> seen;
    for (const QString &name : container.listStorage(bodyText)) {
        if (!name.startsWith(QLatin1String("Section"), Qt::CaseInsensitive) || seen.contains(name))
            continue;
        seen.insert(name);
        bool ok = false;
        const qint64 number = name.mid(7).toLongLong(&ok);
        sections.push_back({name, ok ? number : 0});
    }
    std::stable_sort(sections.begin(), sections.end(),
                     [](const SectionName &a, const SectionName &b) { return a.number < b.number; });
    if (int(sections.size()) > BxHwpLimits().maxSections)
        sections.resize(size_t(BxHwpLimits().maxSections));

    int blockTotal = 0;
    for (const SectionName &entry : sections) {
        if (documentBudget.exceeded())
            break;
        const QByteArray stream = container.readStream(bodyText, entry.name);
        if (stream.isEmpty())
            continue;
        const QByteArray records = workingBytes(stream, compressed, &budget);
        BxSection *section = document.addSection();
        parseSection(records, section, charFormats, paraFormats);
        blockTotal += section->blockCount();
    }
    if (blockTotal == 0) {
        BxSection *section = document.sectionCount() > 0 ? document.section(0) : document.addSection();
        auto paragraph = std::make_unique<BxParagraph>();
        paragraph->runs.append(BxRun());
        section->addBlock(std::move(paragraph));
    }
    if (documentBudget.exceeded())
        m_lastError = BxDocumentBudget::errorText();
    document.setModified(false);
    return document;
}

} // namespace brixo::Hwp
