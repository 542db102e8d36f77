// The ODT reader's entry: unpacking, the order in which the parts are read,
// settings.xml and meta.xml.

#include "formats/odt/bxodtparser.h"

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"

#include "doc/bxdocument.h"
#include "doc/bxtable.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxdocumentmetadata.h"
#include "doc/bxfileformat.h"
#include "doc/bxsection.h"
#include "doc/bxsourcespan.h"
#include "package/bxpackagemanifest.h"
#include "package/bxzip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace brixo::Odt {

namespace {

// A manifest lists a package's parts: far smaller than this.
constexpr qint64 kMaxManifestBytes = 16 * 1024 * 1024;

} // namespace

using brixo::Doc::BxDocument;
using brixo::Doc::BxDocumentMetadata;
using brixo::Doc::BxStyle;

void BxOdtParserPrivate::reset()
{
    textStyles.clear();
    spanFormats.clear();
    spanFormatCount = 0;
    paragraphStyles.clear();
    listStyles.clear();
    listLevelStyles.clear();
    outlineLevelStyles.clear();
    listIds = BxOdtListIds();
    fontFaces.clear();
    paragraphTextProperties.clear();
    defaultTextProperties = BxOdtTextProperties();
    graphicStyles.clear();
    defaultGraphicStyle = BxOdtGraphicStyle();
    pendingImages.clear();
    emptySections.clear();
    formControls.clear();
    changeRegions.clear();
    openChangeId.clear();
    pageSetup = brixo::Doc::BxPageSetup();
    pageLayoutBase.reset();
    pageLayouts.clear();
    standardPageLayout.clear();
    standardMasterPage = false;
    masterPages.clear();
    masterPagePlaces.clear();
    stylesText.clear();
    stylesNamespaces.clear();
    standardMasterPageName.clear();
    sectionMasterPages.clear();
    readMasterPages.clear();
    stylesPartTextStyles.clear();
    stylesPartParagraphStyles.clear();
    stylesPartParagraphText.clear();
    watermarkPictureReference.clear();
    tabsRelativeToIndent = true;
    paragraphFormats.clear();
    runFormats.clear();
    msWordCompGridMetrics = false;
    lastError.clear();
    partWarning.clear();
    tableCut = false;
    spaceBudget = MaxExpandedSpacesPerDocument;
    pictureCache.clear();
    notes.clear();
    footnoteCount = 0;
    endnoteCount = 0;
    annotations.clear();
    openAnnotations.clear();
    annotationReplyTo.clear();
    annotationStartsInNotes.clear();
    annotationEndsInNotes.clear();
    tableTextBefore = -1;
    cellBlocks = nullptr;
    readingCellParagraph = false;
    recordedCommentIds.clear();
    annotationSources.clear();
    commentSources.clear();
    containerDepth = 0;
    currentSectionIndex = 0;
    anchorBlockIndex = 0;
}

void BxOdtParserPrivate::noteXmlError(const QXmlStreamReader &reader, const QString &part)
{
    if (!reader.hasError() || !partWarning.isEmpty())
        return;
    partWarning = QStringLiteral("%1: XML error at line %2: %3; the part was read up to there")
                      .arg(part)
                      .arg(reader.lineNumber())
                      .arg(reader.errorString());
}

void BxOdtParserPrivate::readSettings(QXmlStreamReader &reader)
{
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement
            || reader.name() != u"config-item")
            continue;
        const QString name = attributeValue(reader.attributes(), kNsConfig, u"name");
        const QString value =
            reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        if (name == u"TabsRelativeToIndent")
            tabsRelativeToIndent = value != u"false";
        else if (name == u"MsWordCompGridMetrics")
            msWordCompGridMetrics = value == u"true";
    }
}

void BxOdtParserPrivate::readMeta(QXmlStreamReader &reader, BxDocumentMetadata &metadata)
{
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"user-defined") {
            const bool watermark = reader.attributes().value(QStringLiteral("meta:name")) == u"bx-watermark";
            const QString value =
                reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            if (watermark)
                watermarkText = value;
            continue;
        }
        QString *target = nullptr;
        if (name == u"title")
            target = &metadata.title;
        else if (name == u"creator" || name == u"author")
            target = &metadata.author;
        else if (name == u"subject")
            target = &metadata.subject;
        else if (name == u"description")
            target = &metadata.description;
        else if (name == u"language")
            target = &metadata.language;
        else if (name == u"keyword")
            target = &metadata.keywords;
        if (target) {
            *target = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        } else if (name == u"creation-date") {
            metadata.created = QDateTime::fromString(
                reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed(),
                Qt::ISODate);
        } else if (name == u"date") {
            metadata.modified = QDateTime::fromString(
                reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed(),
                Qt::ISODate);
        }
    }
}

BxOdtParser::BxOdtParser()
    : d(std::make_unique<BxOdtParserPrivate>())
{
}

BxOdtParser::~BxOdtParser() = default;

QString BxOdtParser::lastError() const
{
    return d->lastError;
}

std::optional<BxDocument> BxOdtParser::open(const QString &path)
{
    if (path.isEmpty()) {
        d->lastError = QStringLiteral("Empty file path");
        return std::nullopt;
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        d->lastError = QStringLiteral("Cannot create temp dir for ODT extraction");
        return std::nullopt;
    }
    QString error;
    QHash<QString, brixo::Doc::BxPackedPart> packed;
    QStringList order;
    if (!brixo::Doc::extractZip(path, folder.path(), &error, nullptr, &packed, &order)) {
        d->lastError = QStringLiteral("ODT ZIP extraction failed: %1").arg(error);
        return std::nullopt;
    }
    // Picture bytes are loaded while the folder still exists.
    d->packageContentCrc = packed.value(QStringLiteral("content.xml")).crc();
    d->packageStylesCrc = packed.value(QStringLiteral("styles.xml")).crc();
    std::optional<BxDocument> document = parseFromDir(folder.path());
    d->packageContentCrc = 0;
    d->packageStylesCrc = 0;
    // Every part goes to the document as the archive held it, for the
    // writer to carry what the model does not hold.
    if (document) {
        for (auto it = packed.constBegin(); it != packed.constEnd(); ++it)
            document->setOriginalPart(it.key(), it.value(), int(brixo::Doc::BxFileFormat::Odt));
        document->setOriginalPartOrder(order);
    }
    return document;
}

std::optional<BxDocument> BxOdtParser::parseFromDir(const QString &dir)
{
    if (dir.isEmpty()) {
        d->lastError = QStringLiteral("Empty directory path");
        return std::nullopt;
    }
    d->reset();
    d->contentCrc = std::exchange(d->packageContentCrc, 0);
    d->stylesCrc = std::exchange(d->packageStylesCrc, 0);
    brixo::Doc::BxDocumentBudget budget;
    const QDir folder(dir);
    // The parts of a package locked by a password are encrypted: read as
    // XML they would come out as an empty document passed off as the file.
    QFile manifest(folder.filePath(QStringLiteral("META-INF/manifest.xml")));
    if (manifest.size() <= kMaxManifestBytes && manifest.open(QIODevice::ReadOnly)
        && brixo::Doc::manifestEncryptsParts(manifest.readAll())) {
        d->lastError = QStringLiteral("Password-protected documents cannot be opened");
        return std::nullopt;
    }

    QFile settings(folder.filePath(QStringLiteral("settings.xml")));
    if (settings.open(QIODevice::ReadOnly)) {
        QXmlStreamReader reader(&settings);
        d->readSettings(reader);
        d->noteXmlError(reader, QStringLiteral("settings.xml"));
    }

    QFile styles(folder.filePath(QStringLiteral("styles.xml")));
    QByteArray stylesPart;
    if (styles.open(QIODevice::ReadOnly)) {
        stylesPart = styles.readAll();
        if (d->stylesCrc != 0)
            d->stylesText = QString::fromUtf8(stylesPart);
        QXmlStreamReader reader(stylesPart);
        d->readingStylesPart = true;
        d->readStyles(reader);
        d->readingStylesPart = false;
        d->noteXmlError(reader, QStringLiteral("styles.xml"));
    }
    d->keepStylesPartTables();

    d->packageDir = dir;

    const QString contentPath = folder.filePath(QStringLiteral("content.xml"));
    if (!QFile::exists(contentPath)) {
        d->lastError = QStringLiteral("content.xml not found in: %1").arg(dir);
        return std::nullopt;
    }
    QFile content(contentPath);
    if (!content.open(QIODevice::ReadOnly)) {
        d->lastError = QStringLiteral("Cannot open content.xml: %1").arg(content.errorString());
        return std::nullopt;
    }

    BxDocument document;
    document.setSourceFormat(int(brixo::Doc::BxFileFormat::Odt));

    QFile meta(folder.filePath(QStringLiteral("meta.xml")));
    if (meta.open(QIODevice::ReadOnly)) {
        BxDocumentMetadata metadata;
        QXmlStreamReader reader(&meta);
        d->readMeta(reader, metadata);
        d->noteXmlError(reader, QStringLiteral("meta.xml"));
        document.setMetadata(metadata);
    }

    {
        QXmlStreamReader reader(&content);
        d->readStyles(reader);
        d->noteXmlError(reader, QStringLiteral("content.xml"));
    }
    d->takeStandardPageLayout();

    // The file's paragraph styles are the document's: its default paragraph
    // style the default one, the others named styles.
    BxStyle standard;
    for (const BxStyle &style : odtCommonParagraphStyles(stylesPart, *d, &standard))
        document.addStyle(style);
    if (!standard.name.isEmpty())
        document.setDefaultStyle(standard);

    BxDocumentMetadata metadata = document.metadata();
    metadata.defaultFontFamily = d->defaultTextProperties.fontFamily;
    metadata.defaultLatinFontFamily = d->defaultTextProperties.latinFontFamily;
    metadata.defaultFontSize = d->defaultFontSize();
    metadata.wordCompGridMetrics = d->msWordCompGridMetrics;
    document.setMetadata(metadata);

    content.seek(0);
    QXmlStreamReader reader(&content);

    brixo::Doc::BxSection *section = document.addSection();
    section->pageSetup = d->pageSetup;
    if (!d->watermarkText.isEmpty())
        section->pageSetup.watermarkText = d->watermarkText;
    if (!d->watermarkPictureReference.isEmpty()) {
        const QByteArray picture = d->readPackagePicture(d->watermarkPictureReference);
        section->pageSetup.watermarkImagePath =
            brixo::Doc::watermarkDataUrl(picture, BxOdtParserPrivate::pictureMimeType(d->watermarkPictureReference));
    }

    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() != u"text" || reader.namespaceUri() != kNsOffice)
            continue;
        d->readingContentText = true;
        const bool read = d->readBody(reader, document, *section);
        d->readingContentText = false;
        if (!read) {
            if (d->lastError.isEmpty())
                d->lastError = QStringLiteral("Failed to parse office:text body");
            return std::nullopt;
        }
        break;
    }
    d->noteXmlError(reader, QStringLiteral("content.xml"));
    d->keepAnnotationMarkup(document, content);
    brixo::Doc::stampSourceSpans(document);
    d->pendingImages.clear();
    d->pictureCache.clear();
    if (budget.exceeded())
        d->lastError = brixo::Doc::BxDocumentBudget::errorText();
    else if (!d->partWarning.isEmpty())
        d->lastError = d->partWarning;
    else if (d->tableCut)
        d->lastError = QStringLiteral("Table rows or columns past the limits (%1 repeats of one row "
                                      "or column, %2 rows, %3 columns, %4 cells) were left out")
                           .arg(MaxRowsRepeated)
                           .arg(brixo::Doc::BxTable::MaxRows)
                           .arg(brixo::Doc::BxTable::MaxColumns)
                           .arg(brixo::Doc::BxTable::MaxCells);
    return document;
}

} // namespace brixo::Odt
