// The reader frame: unpacking, the order in which the parts are read, notes,
// kept source parts and the partial-load accounting.

#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxparser_p.h"
#include "formats/hwpx/bxhwpxgrain.h"
#include "formats/hwpx/bxhwpxstories.h"

#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "package/bxpackagepath.h"
#include "package/bxzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace brixo::Hwpx {

using brixo::Doc::BxDocument;
using brixo::Doc::BxDocumentBudget;
using brixo::Doc::BxParagraph;
using brixo::Doc::BxRun;

BxHwpxParserPrivate::BxHwpxParserPrivate() = default;
BxHwpxParserPrivate::~BxHwpxParserPrivate() = default;

BxHwpxParser::BxHwpxParser()
    : d(std::make_unique<BxHwpxParserPrivate>())
{
}

BxHwpxParser::~BxHwpxParser() = default;

std::optional<BxDocument> BxHwpxParser::open(const QString &path)
{
    return d->open(path);
}

std::optional<BxDocument> BxHwpxParser::parseFromDir(const QString &dir)
{
    return d->parseFromDir(dir);
}

QString BxHwpxParser::lastError() const
{
    return d->lastError;
}

int BxHwpxParser::failedSectionCount() const
{
    return d->failedSectionCount;
}

std::optional<BxDocument> BxHwpxParserPrivate::open(const QString &path)
{
    if (path.isEmpty()) {
        lastError = QStringLiteral("Empty file path");
        return std::nullopt;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        lastError = QStringLiteral("File does not exist: %1").arg(path);
        return std::nullopt;
    }
    if (!info.isFile()) {
        // An unpacked package may be named like the package file it came from.
        const QString unpacked = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
        if (QFileInfo(unpacked).isDir()) {
            // Parts held from an earlier package must not stand in for this
            // folder's files.
            packageParts.clear();
            packedParts.clear();
            packedOrder.clear();
            return parseFromDir(unpacked);
        }
    }

    QTemporaryDir temporary;
    if (!temporary.isValid()) {
        lastError = QStringLiteral("Failed to create temporary directory");
        return std::nullopt;
    }
    packageParts.clear();
    packedParts.clear();
    packedOrder.clear();
    QString zipError;
    QList<brixo::Doc::BxZipSkippedEntry> skippedEntries;
    // The entries are held packed, as the archive holds them, and unpacked
    // when read: the document keeps them so for writing them back.
    if (!brixo::Doc::extractZipPacked(path, &packedParts, &zipError, &skippedEntries, &packedOrder)) {
        packedParts.clear();
        lastError = QStringLiteral("ZIP extract failed for [%1]: %2").arg(path, zipError);
        return std::nullopt;
    }

    // Everything but the pictures goes to disk: the readers test parts for
    // existence there. Pictures are served from memory only, and so is every
    // part stored under its own clean name (the part reader looks in memory
    // first): such a part is only named on disk, by an empty file, so that
    // the section XML is not written out once more. The version part is read
    // from disk.
    const QString root = QDir::cleanPath(temporary.path());
    for (auto it = packedParts.constBegin(); it != packedParts.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1String("BinData/")))
            continue;
        const QString filePath = QDir::cleanPath(root + QLatin1Char('/') + it.key());
        const std::optional<QString> entry = brixo::Doc::relativePathInside(root, filePath);
        if (!entry)
            continue;
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly))
            continue;
        const bool servedFromMemory =
            *entry == it.key() && it.key() != QLatin1String("version.xml");
        if (!servedFromMemory)
            file.write(it.value().bytes());
    }

    std::optional<BxDocument> document = parseFromDir(temporary.path());
    if (document) {
        document->setFilePath(path);
    } else {
        if (lastError.isEmpty())
            lastError = QStringLiteral("parseFromDir returned nullopt without error for: %1").arg(path);
        // A part that the archive held but could not deliver is the likely
        // cause; name it rather than let the part seem absent.
        if (!skippedEntries.isEmpty()) {
            lastError += QStringLiteral("; unreadable ZIP entries: %1")
                             .arg(brixo::Doc::describeSkippedZipEntries(skippedEntries));
        }
    }
    return document;
}

// Fields that docInfo.xml left unset come from content.hpf, so that the
// title, author and dates Hancom's application keeps there survive a save.
void BxHwpxParserPrivate::takeManifestMetadata(BxDocument &document) const
{
    brixo::Doc::BxDocumentMetadata metadata = document.metadata();
    const brixo::Doc::BxDocumentMetadata &m = manifestMetadata;
    const auto fill = [](QString &field, const QString &value) {
        if (field.isEmpty())
            field = value;
    };
    fill(metadata.title, m.title);
    fill(metadata.author, m.author);
    fill(metadata.subject, m.subject);
    fill(metadata.description, m.description);
    fill(metadata.keywords, m.keywords);
    fill(metadata.language, m.language);
    if (!metadata.created.isValid())
        metadata.created = m.created;
    if (!metadata.modified.isValid())
        metadata.modified = m.modified;
    document.setMetadata(metadata);
}

std::optional<BxDocument> BxHwpxParserPrivate::parseFromDir(const QString &dir)
{
    if (dir.isEmpty()) {
        lastError = QStringLiteral("Empty directory path");
        return std::nullopt;
    }
    if (!QFileInfo(dir).isDir()) {
        lastError = QStringLiteral("Directory does not exist: %1").arg(dir);
        return std::nullopt;
    }
    // The parts of a package locked by a password are encrypted: read as
    // XML they would come out as an empty document passed off as the file.
    if (manifestEncryptsParts(dir)) {
        lastError = QStringLiteral("Password-protected documents cannot be opened");
        return std::nullopt;
    }

    BxDocumentBudget budget;
    packageDir = dir;
    owpmlMode = false;
    charFormatsById.clear();
    paraFormatsById.clear();
    ownParaFormats.clear();
    borderFillsById.clear();
    borderFillXmlById.clear();
    styleNamesById.clear();
    styleEntries.clear();
    binDataManifest.clear();
    linkedItems.clear();
    numberingsById.clear();
    paraNumberingRefs.clear();
    paraBulletRefs.clear();
    bulletCharsById.clear();
    bulletCheckedCharsById.clear();
    bulletXmlById.clear();
    numberingXmlById.clear();
    tabStopsById.clear();
    currentSection = nullptr;
    firstColumnsApplied = false;
    pendingFieldPath.clear();
    legacyHalving = false;
    ignoreAuthoredLineSegments = false;

    // Old files of Hancom's application state halved lengths in some places.
    QFile versionFile(QDir(dir).filePath(QStringLiteral("version.xml")));
    if (versionFile.open(QIODevice::ReadOnly)) {
        QXmlStreamReader reader(&versionFile);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement
                || reader.name() != QLatin1String("HCFVersion"))
                continue;
            bool ok = false;
            const double version =
                reader.attributes().value(QLatin1String("xmlVersion")).toDouble(&ok);
            legacyHalving = ok && version < 1.3
                            && reader.attributes().value(QLatin1String("application"))
                                   .contains(QLatin1String("Hancom"));
            break;
        }
    }

    footnotes.clear();
    endnotes.clear();
    footnoteCounter = 0;
    endnoteCounter = 0;
    footnoteNumberFormat.clear();
    endnoteNumberFormat.clear();
    footnoteStartNumber = 1;
    endnoteStartNumber = 1;

    BxDocument document;
    document.setSourceFormat(0);

    const QString contents = contentsDir(dir);
    const QDir contentsFolder(contents);
    const QString headerPath = contentsFolder.filePath(QStringLiteral("header.xml"));
    if (QFileInfo::exists(headerPath))
        owpmlMode = parseHeader(headerPath, document);
    const QString docInfoPath = contentsFolder.filePath(QStringLiteral("docInfo.xml"));
    if (QFileInfo::exists(docInfoPath)) {
        const QByteArray bytes = readPart(docInfoPath);
        if (!bytes.isEmpty()) {
            QXmlStreamReader reader(bytes);
            parseDocInfo(reader, document);
        }
    }
    const QString commentsPath = contentsFolder.filePath(QStringLiteral("comments.xml"));
    if (QFileInfo::exists(commentsPath))
        parseComments(commentsPath, document);

    manifestMetadata = brixo::Doc::BxDocumentMetadata();
    QList<QString> sectionFiles = readManifest(contents);
    if (sectionFiles.isEmpty())
        sectionFiles = readManifest(dir);
    if (sectionFiles.isEmpty()
        && QFileInfo::exists(contentsFolder.filePath(QStringLiteral("section0.xml"))))
        sectionFiles.append(contentsFolder.filePath(QStringLiteral("section0.xml")));
    if (sectionFiles.isEmpty()) {
        lastError = QStringLiteral("No section files found in: %1 or %2").arg(contents, dir);
        return std::nullopt;
    }

    takeManifestMetadata(document);

    failedSectionCount = 0;
    int failures = 0;
    bool anyRead = false;
    for (const QString &sectionPath : std::as_const(sectionFiles)) {
        if (parseSectionFile(sectionPath, document)) {
            anyRead = true;
        } else {
            ++failures;
            lastError = QStringLiteral("partial render: %1 section(s) failed to parse (last: %2)")
                            .arg(failures)
                            .arg(sectionPath);
        }
    }
    failedSectionCount = failures;
    if (!anyRead) {
        lastError = QStringLiteral("all %1 section(s) failed to parse").arg(sectionFiles.size());
        return std::nullopt;
    }

    placeNotes(document);
    if (budget.exceeded())
        lastError = BxDocumentBudget::errorText();
    brixo::Doc::stampSourceSpans(document);
    keepStoriesAsRead(document);
    keepGrainsAsRead(document);

    keepPackageParts(document);

    if (failedSectionCount == 0)
        lastError.clear();
    return std::optional<BxDocument>(std::move(document));
}

void BxHwpxParserPrivate::placeNotes(BxDocument &document) const
{
    brixo::Doc::BxSection *last = document.section(document.sectionCount() - 1);
    if (!last)
        return;
    auto appendNote = [this, last](const BxHwpxNote &note, const QString &styleName) {
        std::unique_ptr<BxParagraph> paragraph = makeNoteParagraph(note, styleName);
        if (!paragraph) {
            paragraph = std::make_unique<BxParagraph>();
            paragraph->styleName = styleName;
            BxRun label;
            label.text = note.label.isEmpty() ? QString::number(note.number) : note.label;
            label.charFormat->fontSize = 7;
            label.charFormat->verticalAlign = brixo::Doc::VerticalSuperscript;
            BxRun text;
            text.text = QLatin1Char(' ') + note.text;
            text.charFormat->fontSize = 8;
            paragraph->runs.append(label);
            paragraph->runs.append(text);
        }
        last->addBlock(std::move(paragraph));
    };
    for (const BxHwpxNote &note : footnotes)
        appendNote(note, QStringLiteral("Footnote"));
    if (endnotes.isEmpty())
        return;
    auto separator = std::make_unique<BxParagraph>();
    separator->styleName = QStringLiteral("Endnote");
    BxRun line;
    line.text = QString(20, QChar(0x2550));
    line.charFormat->fontSize = 8;
    separator->runs.append(line);
    last->addBlock(std::move(separator));
    for (const BxHwpxNote &note : endnotes)
        appendNote(note, QStringLiteral("Endnote"));
}

std::unique_ptr<BxParagraph> BxHwpxParserPrivate::makeNoteParagraph(const BxHwpxNote &note,
                                                                  const QString &styleName) const
{
    if (!note.paragraph || note.paragraph->runs.isEmpty())
        return nullptr;
    std::unique_ptr<BxParagraph> paragraph(
        static_cast<BxParagraph *>(note.paragraph->clone().release()));
    paragraph->styleName = styleName;

    const QString numberText = QString::number(note.number);
    const QString label = note.label.isEmpty() ? numberText : note.label;
    BxRun &first = paragraph->runs.first();
    if (first.text.size() > numberText.size() && first.text.startsWith(numberText)
        && !first.text.at(numberText.size()).isDigit()) {
        BxRun rest = first;
        rest.text = first.text.mid(numberText.size());
        first.text = numberText;
        paragraph->runs.insert(1, rest);
    }
    BxRun &lead = paragraph->runs.first();
    bool isNumber = false;
    lead.text.toInt(&isNumber);
    if (isNumber) {
        lead.text = label;
        lead.charFormat->verticalAlign = brixo::Doc::VerticalSuperscript;
    } else {
        BxRun mark;
        mark.text = label;
        mark.charFormat = lead.charFormat;
        mark.charFormat->verticalAlign = brixo::Doc::VerticalSuperscript;
        paragraph->runs.prepend(mark);
    }
    return paragraph;
}

} // namespace brixo::Hwpx
