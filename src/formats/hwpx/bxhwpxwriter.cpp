// HWPX package assembly: the writer object, the order of the parts, the
// copy-or-generate rule for kept parts, the fixed parts and preview, the
// package manifest, document information, binary items and comments.

#include "formats/hwpx/bxhwpxwriter.h"
#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxcommentrange.h"
#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "formats/hwpx/bxhwpxstories.h"
#include "package/bxrawxml.h"
#include "package/bxsourcebytes.h"
#include "package/bxzip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

// Compared letter for letter in readSourcePackageDocument, trailing slash included: a source root
// with any other URI counts as not usable, and content.hpf then gets the default root.
const QString OpfNs = QStringLiteral("http://www.idpf.org/2007/opf/");
const QString HpfNs = QStringLiteral("http://www.hancom.co.kr/schema/2011/hpf");

// Opens every fixed XML part below. The parts written through QXmlStreamWriter get their
// declaration from writeStartDocument instead.
const QByteArray XmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Used only when the source held no version.xml, since writePart prefers a kept one even for a
// modified document. The spelling "tagetApplication" is the format's own and must not be
// corrected.
QByteArray versionXml()
{
    return XmlDecl
           + "<hv:HCFVersion xmlns:hv=\"http://www.hancom.co.kr/hwpml/2011/version\" "
             "tagetApplication=\"WORDPROCESSOR\" major=\"5\" minor=\"1\" micro=\"1\" "
             "buildNumber=\"0\" os=\"1\" xmlVersion=\"1.4\" application=\"brixo Pennix\"/>\n";
}

QByteArray settingsXml()
{
    return XmlDecl
           + "<ha:HWPApplicationSetting xmlns:ha=\"http://www.hancom.co.kr/hwpml/2011/app\"/>\n";
}

QByteArray containerRdf()
{
    return XmlDecl
           + "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
             "xmlns:ocf=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n</rdf:RDF>\n";
}

// A first container.xml that names content.hpf alone. writeToDir puts it down early and replaces
// it at the end with fullContainer; a container.xml kept from the source wins over both.
QByteArray shortContainer()
{
    return XmlDecl
           + "<ocf:container xmlns:ocf=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
             "xmlns:hpf=\"http://www.hancom.co.kr/schema/2011/hpf\">\n<ocf:rootfiles>\n"
             "<ocf:rootfile full-path=\"Contents/content.hpf\" "
             "media-type=\"application/hwpml-package+xml\"/>\n</ocf:rootfiles>\n"
             "</ocf:container>\n";
}

// Reaches the package only when the source has no container.xml of its own. In that same case
// writeToDir also writes container.rdf, so the entry for it here has its file. Change the two
// together.
QByteArray fullContainer()
{
    return XmlDecl
           + "<ocf:container xmlns:ocf=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
             "xmlns:hpf=\"http://www.hancom.co.kr/schema/2011/hpf\"><ocf:rootfiles>"
             "<ocf:rootfile full-path=\"Contents/content.hpf\" "
             "media-type=\"application/hwpml-package+xml\"/>"
             "<ocf:rootfile full-path=\"Preview/PrvText.txt\" media-type=\"text/plain\"/>"
             "<ocf:rootfile full-path=\"META-INF/container.rdf\" "
             "media-type=\"application/rdf+xml\"/></ocf:rootfiles></ocf:container>\n";
}

const QByteArray ManifestOpen =
    "<odf:manifest xmlns:odf=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "version=\"1.2\">";
const QByteArray ManifestRoot =
    "<odf:file-entry odf:full-path=\"/\" odf:media-type=\"application/hwp+zip\"/>";

// Names nothing but the package itself, so it is true at a moment when the folder is still almost
// empty. writeToDir writes the manifest again once all files are there.
QByteArray shortManifest()
{
    return XmlDecl + ManifestOpen + '\n' + ManifestRoot + "\n</odf:manifest>\n";
}

// One transparent pixel, the fixed preview picture.
QByteArray transparentPixelPng()
{
    return QByteArray::fromHex("89504E470D0A1A0A0000000D4948445200000001000000010806000000"
                               "1F15C4890000000A49444154789C63000100000500010D0A2DB40000"
                               "000049454E44AE426082");
}

// A kept part name that could leave the package folder: a second line of
// defence behind the ZIP layer, which already refuses such entries.
bool isUnsafePartName(const QString &name)
{
    // Absolute paths start with a slash or backslash; the colon catches drive letters, as in
    // "C:x.png". An empty name would make the target the package folder itself.
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u':'))
        return true;
    // Backslashes become slashes before the split, so "BinData\..\..\x" falls into the same
    // segments as its slash form. Whole segments are compared: "..a" is an ordinary name and
    // passes.
    const QStringList segments = QString(name).replace(u'\\', u'/').split(u'/');
    for (const QString &segment : segments) {
        if (segment == u".." || segment == u".")
            return true;
    }
    return false;
}

// The fraction is written only when there is one: 10:20:30.000 ends in "10:20:30", 10:20:30.250 in
// "10:20:30.250". Callers check isValid first, as an invalid time would give empty text.
QString isoText(const QDateTime &time)
{
    return time.time().msec() != 0 ? time.toString(Qt::ISODateWithMs)
                                    : time.toString(Qt::ISODate);
}

} // namespace

// Case and folder must match exactly: "Contents/section0.xml" is a section, "Contents/section.xml"
// and "section0.xml" are not. writeToDir uses this to keep old section files out of an edited
// package.
bool isSectionPartName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^Contents/section\\d+\\.xml$"));
    return pattern.match(name).hasMatch();
}

// ---------------------------------------------------------------------------
// Shared conversions

int roundHalfAway(double value)
{
    // NaN is the one value that differs from itself. It becomes 0 here, because every later
    // comparison with it would be false and the cast to int would be undefined.
    if (!(value == value))
        return 0;
    // Halves go away from zero on both sides: 2.5 gives floor(3.0) = 3 and -2.5 gives ceil(-3.0) =
    // -3.
    const double r = value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    // The limits are tested while the value is still a double, since casting a double outside the
    // int range is undefined. Infinities end at the limits too.
    if (r > 2147483647.0)
        return 2147483647;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would have a wider type.
    if (r < -2147483648.0)
        return -2147483647 - 1;
    return int(r);
}

// Points to hundredths of a point: 10.5 gives 1050, and 0.125 gives 12.5, which rounds to 13. Very
// large sizes stop at the int limits instead of wrapping round.
int hwpUnit(double points)
{
    return roundHalfAway(points * 100.0);
}

// Two lower-case hex digits per channel, padded with zero: 255, 128, 0 gives "#ff8000". Alpha is
// dropped. An invalid colour gives an empty string, so that callers can tell "no colour" from
// black.
QString colorText(const QColor &color)
{
    if (!color.isValid())
        return {};
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

// At most six significant digits and no trailing zeros: 1.50 becomes "1.5", but 1234567 becomes
// "1.23457e+06". Values that need more digits or a plain form must not go through here.
QString gText(double value)
{
    return QString::asprintf("%g", value);
}

// Goes by the file name's ending alone and never looks at the bytes. writeContentHpf, fullManifest
// and pictureItem fall back on it when no media type is known for an item.
QString mediaTypeForPath(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(u".png"))
        return QStringLiteral("image/png");
    if (lower.endsWith(u".jpg") || lower.endsWith(u".jpeg"))
        return QStringLiteral("image/jpeg");
    if (lower.endsWith(u".gif"))
        return QStringLiteral("image/gif");
    if (lower.endsWith(u".bmp"))
        return QStringLiteral("image/bmp");
    if (lower.endsWith(u".svg"))
        return QStringLiteral("image/svg+xml");
    if (lower.endsWith(u".wmf"))
        return QStringLiteral("image/x-wmf");
    if (lower.endsWith(u".emf"))
        return QStringLiteral("image/x-emf");
    if (lower.endsWith(u".tif") || lower.endsWith(u".tiff"))
        return QStringLiteral("image/tiff");
    if (lower.endsWith(u".webp"))
        return QStringLiteral("image/webp");
    return QStringLiteral("application/octet-stream");
}

QString binaryExtension(const QString &mimeHint, const QByteArray &bytes)
{
    // A given hint decides alone; the bytes are examined only when it is empty. The tests look for
    // a part of the hint, so "image/jpeg" and plain "jpg" both give "jpg", and "image/x-wmf" gives
    // "wmf".
    QString hint = mimeHint;
    if (hint.isEmpty())
        hint = mimeTypeFromImageBytes(bytes);
    if (hint.contains(u"jpeg") || hint.contains(u"jpg"))
        return QStringLiteral("jpg");
    if (hint.contains(u"gif"))
        return QStringLiteral("gif");
    if (hint.contains(u"bmp"))
        return QStringLiteral("bmp");
    if (hint.contains(u"svg"))
        return QStringLiteral("svg");
    if (hint.contains(u"wmf"))
        return QStringLiteral("wmf");
    if (hint.contains(u"emf"))
        return QStringLiteral("emf");
    if (hint.contains(u"tif"))
        return QStringLiteral("tif");
    if (hint.contains(u"webp"))
        return QStringLiteral("webp");
    // The fallback covers unknown hints as well as unrecognised bytes. A caller that stores
    // something other than a picture has to pass addBinaryItem an extension of its own.
    return QStringLiteral("png");
}

// ---------------------------------------------------------------------------
// The writer object

BxHwpxWriter::BxHwpxWriter() : d(std::make_unique<BxHwpxWriterPrivate>()) {}

// Defined here and not in the header because the unique_ptr needs the complete private class at
// the point where it deletes it.
BxHwpxWriter::~BxHwpxWriter() = default;

QString BxHwpxWriter::lastError() const
{
    return d->lastError;
}

bool BxHwpxWriter::write(const BxDocument &document, const QString &path)
{
    if (path.isEmpty()) {
        d->lastError = QStringLiteral("Empty output file path");
        return false;
    }
    // The whole package is built in a temporary folder first, and the target path is not touched
    // until createPackage runs. A failure while the parts are written therefore leaves an existing
    // file at that path as it was. The folder goes away with this object on every return.
    QTemporaryDir temp;
    if (!temp.isValid()) {
        d->lastError = QStringLiteral("Cannot create temp dir for HWPX packaging");
        return false;
    }
    // writeToDir has already set lastError, so nothing is added here.
    if (!d->writeToDir(document, temp.path()))
        return false;
    // Parts read from an HWPX package keep the order its archive gave them;
    // parts it did not hold follow.
    QString zipError;
    if (!createPackage(temp.path(), path, &zipError, document.originalPartOrder(int(BxFileFormat::Hwpx)))) {
        d->lastError = QStringLiteral("HWPX ZIP packaging failed: %1").arg(zipError);
        return false;
    }
    return true;
}

void BxHwpxWriter::setPreviewImage(const QByteArray &png)
{
    // The part is named PrvImage.png, so only bytes recognised as PNG are taken. Anything else
    // clears an earlier thumbnail too, and writePreviewImage then falls back on the source's
    // picture or the fixed pixel.
    d->previewImage = mimeTypeFromImageBytes(png) == u"image/png" ? png : QByteArray();
}

bool BxHwpxWriter::writeToDir(const BxDocument &document, const QString &dir)
{
    return d->writeToDir(document, dir);
}

// ---------------------------------------------------------------------------
// Package assembly

bool BxHwpxWriterPrivate::writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastError = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // QFile buffers, so a full disk may show only at the flush. The byte count, the flush and the
    // state after close are all tested, or a cut-off part could pass as written.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        lastError = QStringLiteral("Short write on %1: %2").arg(path, file.errorString());
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        lastError = QStringLiteral("Short write on %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool BxHwpxWriterPrivate::finishXmlFile(QXmlStreamWriter &writer, QFile &file, const QString &what)
{
    // The stream writer goes on after a failed write and merely remembers the failure, so one test
    // at the end covers everything the caller wrote. The flush result is kept before close, and
    // the file is closed on both outcomes.
    const bool streamFailed = writer.hasError();
    const bool flushed = file.flush();
    file.close();
    if (streamFailed || !flushed || file.error() != QFileDevice::NoError) {
        lastError = QStringLiteral("Cannot write %1: %2").arg(what, file.errorString());
        return false;
    }
    return true;
}

// The ids of the paragraphs of the source's sections, counted.
void BxHwpxWriterPrivate::loadSourceParagraphIds()
{
    // The white space after "hp:p" keeps out longer element names such as "hp:pic", and [^>] keeps
    // the search inside the one start tag. The word boundary stops a match on an attribute whose
    // name merely ends in "id".
    static const QRegularExpression idPattern(QStringLiteral("<hp:p\\s[^>]*?\\bid=\"(\\d+)\""));
    sourceParagraphIds.clear();
    writtenParagraphIds.clear();
    sourceHasSections = false;
    for (const QString &name : document->originalPartNames(BxFileFormat::Hwpx)) {
        if (!isSectionPartName(name))
            continue;
        // Set as soon as a section part exists, even when no paragraph id is found in it, so that
        // a source without ids can be told from a document that came from no package.
        sourceHasSections = true;
        const QString text = QString::fromUtf8(document->originalPart(name, BxFileFormat::Hwpx));
        QRegularExpressionMatchIterator it = idPattern.globalMatch(text);
        while (it.hasNext())
            ++sourceParagraphIds[it.next().captured(1)];
    }
}

bool BxHwpxWriterPrivate::writePart(const QString &name, const QByteArray &bytes)
{
    // A kept part wins over the fixed text, except the preview of a modified
    // document, which must show its present content, and a manifest that
    // would no longer name the files of the package.
    QByteArray data = bytes;
    // For a modified document the answer for the manifest depends on when it is asked, because
    // keptManifestHolds compares with the files now in the folder. The early call in writeToDir
    // sees a nearly empty folder; the last call there decides what the package contains.
    const bool keptAllowed = !document->isModified()
                             || (name.startsWith(u"Preview/") ? false
                                 : name == u"META-INF/manifest.xml" ? keptManifestHolds()
                                                                    : true);
    if (keptAllowed) {
        // An empty result counts as "not kept", so an empty part of the source is replaced by the
        // given text. writeKeptOrGenerated goes by the part's name instead and would copy it
        // empty.
        const QByteArray kept = document->originalPart(name, BxFileFormat::Hwpx);
        if (!kept.isEmpty())
            data = kept;
    }
    const QString target = packageRoot + u'/' + name;
    // The result is not tested here; if the folder is missing, the open below fails and reports
    // it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastError = QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
        return false;
    }
    if (file.write(data) != data.size() || !file.flush()) {
        lastError = QStringLiteral("Short write on %1: %2").arg(name, file.errorString());
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        lastError = QStringLiteral("Short write on %1: %2").arg(name, file.errorString());
        return false;
    }
    return true;
}

// The preview picture: the caller's thumbnail when it gave one; else the
// source's picture while the document is as it was read; else the fixed
// transparent pixel, also for a modified document that had a picture (the
// part stays, the content that is gone is not shown).
bool BxHwpxWriterPrivate::writePreviewImage()
{
    const QString name = QStringLiteral("Preview/PrvImage.png");
    const QByteArray bytes = !previewImage.isEmpty() ? previewImage
                             : document->isModified() ? transparentPixelPng()
                                                      : QByteArray();
    // The chosen bytes are written directly. Through writePart the source's picture would win over
    // the caller's thumbnail whenever the document is unmodified. Only the case with nothing
    // chosen goes to writePart, which looks for the source's picture and else stores the pixel.
    if (!bytes.isEmpty()) {
        QDir().mkpath(packageRoot + QStringLiteral("/Preview"));
        return writeFileBytes(packageRoot + u'/' + name, bytes);
    }
    return writePart(name, transparentPixelPng());
}

bool BxHwpxWriterPrivate::writeKeptOrGenerated(const QString &name,
                                               const std::function<bool()> &generator)
{
    // The source's bytes go back untouched only for an unmodified document that really had the
    // part. The generator runs in every other case, so an unmodified document can still have
    // single parts generated when its source lacked them.
    if (!document->isModified() && document->originalPartNames(BxFileFormat::Hwpx).contains(name)) {
        const QString target = packageRoot + u'/' + name;
        QDir().mkpath(QFileInfo(target).absolutePath());
        const QByteArray kept = document->originalPart(name, BxFileFormat::Hwpx);
        if (!writeFileBytes(target, kept)) {
            lastError = QStringLiteral("Cannot write preserved %1").arg(name);
            return false;
        }
        return true;
    }
    return generator();
}


// Sorts the source's manifest into three groups: files under BinData/ by id, items outside the
// package by id, and the full list in order for entries carried over later. The maps changed
// during a save are cleared here too, so a second save starts from the source alone.
void BxHwpxWriterPrivate::loadSourceBinaryItems()
{
    sourceBinaryHrefs.clear();
    sourceBinaryIdMap.clear();
    sourceExternalItems.clear();
    usedExternalItems.clear();
    sourceManifestItems.clear();
    carriedManifestItems.clear();
    sourceBinaryTypes.clear();
    binaryItemTypes.clear();
    const QByteArray hpf = document->originalPart(QStringLiteral("Contents/content.hpf"), BxFileFormat::Hwpx);
    if (!hpf.isEmpty()) {
        QXmlStreamReader reader(hpf);
        while (!reader.atEnd()) {
            // Elements are matched by local name, whatever their prefix. If the XML breaks off,
            // the loop ends and the items read so far stay.
            if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"item")
                continue;
            const QXmlStreamAttributes a = reader.attributes();
            const QString href = a.value(QLatin1String("href")).toString();
            const QString id = a.value(QLatin1String("id")).toString();
            const QString type = a.value(QLatin1String("media-type")).toString();
            if (!id.isEmpty() && !href.isEmpty())
                sourceManifestItems.append({id, href, type});
            // The folder decides before the isEmbeded attribute does: an item under BinData/
            // counts as stored in the package, and only an item elsewhere marked "0" counts as
            // external.
            if (!id.isEmpty() && href.startsWith(u"BinData/")) {
                sourceBinaryHrefs.insert(id, href);
                if (!type.isEmpty())
                    sourceBinaryTypes.insert(id, type);
            }
            else if (!id.isEmpty() && a.value(QLatin1String("isEmbeded")) == u"0")
                sourceExternalItems.insert(id, {href, a.value(QLatin1String("media-type")).toString()});
        }
    }
    // Packages without a usable manifest name their items by file name.
    for (const QString &name : document->originalPartNames(BxFileFormat::Hwpx)) {
        if (!name.startsWith(u"BinData/"))
            continue;
        // "BinData/image1.png" gives the id "image1", and "BinData/a.b.png" gives "a.b". An id
        // from the manifest is never replaced, but a file that the manifest lists under another id
        // can also be found by its file name.
        const QString id = QFileInfo(name).completeBaseName();
        if (!sourceBinaryHrefs.contains(id))
            sourceBinaryHrefs.insert(id, name);
    }
}

bool BxHwpxWriterPrivate::writeToDir(const BxDocument &doc, const QString &dir)
{
    // The other methods reach the document through this pointer, and the note maps hold pointers
    // to its paragraphs. It must therefore stay alive and unchanged until the save is over.
    document = &doc;
    saveTime = QDateTime::currentDateTime();
    // Cut to the whole second, 12:00:05.321 to 12:00:05, so that isoText writes the save time
    // without a fraction.
    saveTime = saveTime.addMSecs(-saveTime.time().msec());
    if (dir.isEmpty()) {
        lastError = QStringLiteral("Empty output directory path");
        return false;
    }
    packageRoot = dir;
    // From here on the state of an earlier save is reset, as one writer may save several times. A
    // new member that collects something during a save must be reset here as well, or ids and
    // pictures of the last package leak into the next.
    pictureCounter = 0;
    binaryItems.clear();
    binaryIdsByDigest.clear();
    usedBinaryIds.clear();
    sourceBinaryNames.clear();
    // The source's pictures by their bytes, so that the same picture keeps
    // its name in the new package.
    for (const QString &name : doc.originalPartNames(BxFileFormat::Hwpx)) {
        // Only files directly in BinData/ can keep their names, because addBinaryItem writes to
        // that folder by bare file name. A picture in a subfolder would lose its folder on the
        // way.
        if (!name.startsWith(u"BinData/") || name.count(u'/') != 1 || isUnsafePartName(name))
            continue;
        const QByteArray bytes = doc.originalPart(name, BxFileFormat::Hwpx);
        // When two source files hold the same bytes, the later name replaces the earlier, and the
        // picture is stored once under that name.
        if (!bytes.isEmpty())
            sourceBinaryNames.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1), name);
    }
    binaryItemCounter = 0;
    shapeCounter = 0;
    keptObjectCounter = 0;
    writtenObjectIds.clear();
    charPrIds.clear();
    charPrs.clear();
    paraPrIds.clear();
    paraPrs.clear();
    borderFills.clear();
    borderFillIds.clear();
    tableCaptions.clear();
    footnoteBodies.clear();
    endnoteBodies.clear();
    skippedBlocks.clear();
    noteCounter = 0;
    pictureError.clear();
    // The loaders read through the document pointer and must run after it is set. The manifest
    // data has to be there before any picture is added, since the choice of ids below depends on
    // it.
    loadSourceBinaryItems();
    loadSourceDefinitions();
    loadSourceParagraphIds();
    loadSourceFonts();
    previousParaPr = {-1, -1};
    copiedXmlParts.clear();

    // Must follow the clearing above, because it fills footnoteBodies, endnoteBodies and
    // skippedBlocks, and must come before the first section is generated.
    notePrePass();

    if (!QDir(dir).exists() && !QDir().mkpath(dir)) {
        lastError = QStringLiteral("Cannot create directory: %1").arg(dir);
        return false;
    }
    const QString contentsDir = dir + QStringLiteral("/Contents");
    if (!QDir().mkpath(contentsDir)) {
        lastError = QStringLiteral("Cannot create Contents/: %1").arg(contentsDir);
        return false;
    }

    bool ok = true;
    // The call stands before "&& ok" on purpose: all four parts are attempted even after one
    // fails, and lastError names the last failure. The chain near the end of this method stops at
    // the first one instead.
    ok = writePart(QStringLiteral("mimetype"), QByteArrayLiteral("application/hwp+zip")) && ok;
    ok = writePart(QStringLiteral("version.xml"), versionXml()) && ok;
    ok = writePart(QStringLiteral("META-INF/container.xml"), shortContainer()) && ok;
    ok = writePart(QStringLiteral("META-INF/manifest.xml"), shortManifest()) && ok;
    if (!ok)
        return false;

    const bool modified = doc.isModified();
    const QStringList keptNames = doc.originalPartNames(BxFileFormat::Hwpx);
    const int sectionCount = doc.sectionCount();
    // Kept parts that are copied whole (never regenerated) may still name
    // pictures of the source package: those pictures travel with them.
    QSet<QString> writtenParts = {QStringLiteral("Contents/header.xml"),
                                  QStringLiteral("Contents/docInfo.xml"),
                                  QStringLiteral("Contents/comments.xml"),
                                  QStringLiteral("Contents/content.hpf")};
    // Only sections the document has now are listed. If the source had section0 to section2 and an
    // edit left two, section2.xml is missing from this set, but copiedWhole still refuses it in a
    // modified document, so the deleted section does not return.
    for (int i = 0; i < sectionCount; ++i)
        writtenParts.insert(QStringLiteral("Contents/section%1.xml").arg(i));
    // Every other part of the package goes on as read, whatever its folder
    // (the version history in DocHistory/, a part of another program's
    // making): the model does not hold it, so nothing in it can have changed.
    const auto copiedWhole = [&](const QString &name) {
        // The set is held by reference, so names added to writtenParts later change the answer. It
        // starts with parts that may not be written at all, such as comments.xml, so that a stale
        // copy is not taken from the source instead.
        if (writtenParts.contains(name) || isUnsafePartName(name))
            return false;
        // In a modified document the pictures still in use are stored again by addBinaryItem.
        // Copying the folder as well would bring back pictures the edit removed.
        if (modified && (isSectionPartName(name) || name.startsWith(u"BinData/")))
            return false;
        return true;
    };
    // Other copied parts (scripts, say) may name a picture in text of their
    // own: such a picture travels under its source id, which no new item
    // may take. Their quoted words are gathered in one pass, before any
    // item is made.
    QList<QPair<QString, QString>> carriedItems; // source id, href
    reservedBinaryIds.clear();
    // Items that live outside the package (a linked video file) keep their
    // ids: no new item may take one.
    for (auto it = sourceExternalItems.cbegin(); it != sourceExternalItems.cend(); ++it)
        reservedBinaryIds.insert(it.key());
    // Needed only after an edit: an unmodified document has its whole BinData/ folder copied under
    // the old names, so nothing can lose its picture.
    if (modified) {
        static const QRegularExpression quotedPattern(QStringLiteral("\"([^\"]*)\""));
        QSet<QString> quoted;
        for (const QString &name : keptNames) {
            // The XML parts in Contents/ are left out because their references are mapped to new
            // ids further down. The previews are left out because a modified document gets new
            // ones.
            if (!copiedWhole(name) || name.startsWith(u"Preview/")
                || (name.startsWith(u"Contents/") && name.endsWith(u".xml")))
                continue;
            // Any quoted text counts as a possible name. If a script contains "image3" and the
            // source has an item of that id, the item is carried along. A chance match costs no
            // more than one extra picture in the package.
            QRegularExpressionMatchIterator it = quotedPattern.globalMatch(QString::fromUtf8(doc.originalPart(name, BxFileFormat::Hwpx)));
            while (it.hasNext())
                quoted.insert(it.next().captured(1));
        }
        const QSet<QString> keptNameSet(keptNames.cbegin(), keptNames.cend());
        for (auto it = sourceBinaryHrefs.cbegin(); it != sourceBinaryHrefs.cend(); ++it) {
            // The manifest may list a file the archive does not hold, so the href must also be
            // among the kept parts. Otherwise the new manifest would name a file that is never
            // copied.
            if (quoted.contains(it.key()) && keptNameSet.contains(it.value())) {
                carriedItems.append({it.key(), it.value()});
                reservedBinaryIds.insert(it.key());
            }
        }
    }

    if (modified) {
        for (const QString &name : keptNames) {
            if (copiedWhole(name) && name.startsWith(u"Contents/") && name.endsWith(u".xml"))
                copiedXmlParts.append(name);
        }
        collectPropertyDefinitions();
    }

    // A modified document has had its definitions collected above. For an unmodified one the work
    // waits until a part really has to be generated, which is often never. It then runs for each
    // generated part, so collectPropertyDefinitions must bear being called more than once.
    const auto generateWithDefinitions = [&](const std::function<bool()> &generator) {
        return [this, modified, generator] {
            if (!modified)
                collectPropertyDefinitions();
            return generator();
        };
    };

    if (!writeKeptOrGenerated(QStringLiteral("Contents/header.xml"),
                              generateWithDefinitions([&] { return writeHeader(contentsDir); })))
        return false;

    // Document information: whenever the source had it, or the metadata has
    // something to say and no package description of the source holds it,
    // so that title, author and dates survive. A package read without one
    // gains none: its content.hpf carries its description.
    const BxDocumentMetadata &meta = doc.metadata();
    const bool metadataSet = !keptNames.contains(QStringLiteral("Contents/content.hpf"))
                             && (!meta.title.isEmpty() || !meta.author.isEmpty()
                             || !meta.subject.isEmpty() || !meta.description.isEmpty()
                             || !meta.keywords.isEmpty() || meta.created.isValid()
                             || meta.modified.isValid() || !meta.language.isEmpty());
    if (keptNames.contains(QStringLiteral("Contents/docInfo.xml")) || metadataSet) {
        if (!writeKeptOrGenerated(QStringLiteral("Contents/docInfo.xml"),
                                  [&] { return writeDocInfo(meta, contentsDir); }))
            return false;
    }

    // With no comment left nothing is written here, and the copy loop below skips
    // Contents/comments.xml because writtenParts lists it. Deleting the last comment thus removes
    // the part from the package.
    if (doc.commentManager() && doc.commentManager()->commentCount() >= 1) {
        // Comments that stand as read (an edit elsewhere, or one undone) go
        // back as the part held them.
        const QString name = commentsPartName();
        // Only a modified document asks commentsAsRead. For an unmodified one writeKeptOrGenerated
        // already returns the source's bytes, or generates the part when the source had none.
        if (const QByteArray asRead = doc.isModified() ? commentsAsRead() : QByteArray(); !asRead.isEmpty()) {
            if (!writeFileBytes(packageRoot + u'/' + name, asRead)) {
                lastError = QStringLiteral("Cannot write preserved %1").arg(name);
                return false;
            }
        } else if (!writeKeptOrGenerated(name, [&] { return writeComments(contentsDir); })) {
            return false;
        }
    }

    for (int i = 0; i < sectionCount; ++i) {
        const BxSection *section = doc.section(i);
        const QString name = QStringLiteral("Contents/section%1.xml").arg(i);
        if (!writeKeptOrGenerated(name, generateWithDefinitions([&, section, i] {
                                      return writeSectionFile(*section, i, contentsDir);
                                  })))
            return false;
    }

    // An edited document's copied XML parts (master pages, say) name the
    // source's pictures and head-part definitions: each is read once and its
    // references go through the same map as kept fragments, so that its
    // pictures become items of this package and nothing names a definition
    // that now means something else.
    QHash<QString, QByteArray> rewrittenParts;
    // The new text is made now but written only in the copy loop, because the mapping can add
    // pictures to binaryItems and content.hpf must list them.
    for (const QString &name : std::as_const(copiedXmlParts))
        rewrittenParts.insert(name, mapKeptReferences(QString::fromUtf8(doc.originalPart(name, BxFileFormat::Hwpx)), true).toUtf8());

    // The source's manifest entries of the parts carried over whole (a
    // chart, bibliography sources, settings) stay in the manifest with them.
    QSet<QString> carriedHrefs;
    for (const auto &item : std::as_const(carriedItems))
        carriedHrefs.insert(item.second);
    {
        // Holds the ids that writeContentHpf will list by itself. A source entry with one of these
        // ids would appear twice in the manifest if it were carried as well.
        QSet<QString> listed = {QStringLiteral("header")};
        for (int i = 0; i < sectionCount; ++i)
            listed.insert(QStringLiteral("section%1").arg(i));
        for (const auto &item : std::as_const(binaryItems))
            listed.insert(item.first);
        for (const auto &item : std::as_const(carriedItems))
            listed.insert(item.first);
        for (const QString &id : std::as_const(usedExternalItems))
            listed.insert(id);
        for (const auto &item : std::as_const(sourceManifestItems)) {
            const QString &href = item[1];
            // An entry is carried only if its file really travels: it must be a kept part that
            // copiedWhole accepts. The entry of a deleted section fails that test and drops out.
            // Pictures are left to binaryItems and carriedItems.
            if (listed.contains(item[0]) || href.startsWith(u"BinData/") || !keptNames.contains(href)
                || !copiedWhole(href))
                continue;
            listed.insert(item[0]);
            carriedManifestItems.append(item);
        }
    }

    // Has to come after every step that can add a binary item, since the manifest lists what
    // binaryItems holds at this moment.
    if (!writeKeptOrGenerated(QStringLiteral("Contents/content.hpf"), [&] {
            for (const auto &item : std::as_const(carriedItems))
                binaryItems.append(item);
            const bool written = writeContentHpf(contentsDir);
            // The carried items are in the list only while the manifest is written. Left there,
            // their ids would enter newIds below, and the copy loop would take their files for
            // already written and never copy them.
            binaryItems.resize(binaryItems.size() - carriedItems.size());
            // What the description says as the source's did, it says in the
            // source's bytes.
            const auto nothingWhole = [](QStringView, QStringView) { return false; };
            return written
                   && keepSourceBytes(dir, QStringLiteral("Contents/content.hpf"),
                                      doc.originalPart(QStringLiteral("Contents/content.hpf"), BxFileFormat::Hwpx),
                                      nothingWhole, &lastError);
        }))
        return false;

    // copiedWhole sees this change at once: from here on it refuses source files whose names the
    // new items have taken, so the loop below cannot overwrite a picture just stored.
    for (const auto &item : std::as_const(binaryItems))
        writtenParts.insert(item.second);
    QSet<QString> newIds;
    for (const auto &item : std::as_const(binaryItems))
        newIds.insert(item.first);

    // This also copies fixed parts such as settings.xml or the manifest when the source had them.
    // writePart writes those again below and has the last word, so the loop must stay before it.
    for (const QString &name : keptNames) {
        if (!carriedHrefs.contains(name) && !copiedWhole(name))
            continue;
        // Compared by id and not by full name: with a new "BinData/image1.jpg" in place, an old
        // "BinData/image1.png" is not copied, as the package would then hold two files for one id.
        if (name.startsWith(u"BinData/") && newIds.contains(QFileInfo(name).completeBaseName()))
            continue;
        if ((name == u"Preview/PrvText.txt" || name == u"Preview/PrvImage.png") && modified)
            continue;
        const QString target = dir + u'/' + name;
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            lastError = QStringLiteral("Cannot mkpath for preserved part: %1").arg(target);
            return false;
        }
        const auto rewritten = rewrittenParts.constFind(name);
        if (!writeFileBytes(target, rewritten != rewrittenParts.constEnd() ? *rewritten : doc.originalPart(name, BxFileFormat::Hwpx))) {
            lastError = QStringLiteral("Cannot write preserved part: %1").arg(target);
            return false;
        }
    }

    // addBinaryItem can only answer a failed write with an empty id, and its callers go on. The
    // failure is kept in pictureError and ends the save here.
    if (!pictureError.isEmpty()) {
        lastError = pictureError;
        return false;
    }
    // A part that cannot be written completely would leave a broken package
    // behind a successful save: every one of these writes is checked too.
    // A package read from a file gains no container.rdf its container does
    // not name.
    const bool writeRdf = keptNames.contains(QStringLiteral("META-INF/container.rdf"))
                          || doc.originalPart(QStringLiteral("META-INF/container.xml"), BxFileFormat::Hwpx).isEmpty();
    // The manifest must stay last. Each argument is evaluated only when its turn comes, so
    // fullManifest and keptManifestHolds see all the files written before them. When container.rdf
    // is not wanted, skipping it counts as success.
    ok = writePart(QStringLiteral("settings.xml"), settingsXml())
         && (!writeRdf || writePart(QStringLiteral("META-INF/container.rdf"), containerRdf()))
         && writePart(QStringLiteral("Preview/PrvText.txt"), previewText())
         && writePreviewImage()
         && writePart(QStringLiteral("META-INF/container.xml"), fullContainer())
         && writePart(QStringLiteral("META-INF/manifest.xml"), fullManifest());
    if (!ok)
        return false;
    // Parts written anew open with the file's XML declaration (Hancom's
    // standalone="yes"), declare their root's namespaces in the file's order
    // and end as the file's parts ended.
    if (!keepSourceXmlOpenings(dir, [&doc](const QString &name) { return doc.originalPart(name, BxFileFormat::Hwpx); },
                               &lastError))
        return false;
    // Cleared only on full success, so that lastError does not still show the message of an
    // earlier failed save.
    lastError.clear();
    return true;
}

// Whether the source's manifest.xml still tells the truth of the package
// being written: it names no file (as Hancom writes it), or exactly the
// files now in the folder.
bool BxHwpxWriterPrivate::keptManifestHolds() const
{
    const QByteArray kept = document->originalPart(QStringLiteral("META-INF/manifest.xml"), BxFileFormat::Hwpx);
    QSet<QString> named;
    QXmlStreamReader reader(kept);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"file-entry")
            continue;
        // The attribute is matched by local name, so any prefix will do. The entry "/" stands for
        // the package itself and is no file.
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            if (a.name() == u"full-path" && a.value() != u"/")
                named.insert(a.value().toString());
        }
    }
    // A manifest that cannot be read to its end proves nothing about the files, so a new one is
    // written.
    if (reader.hasError())
        return false;
    if (named.isEmpty())
        return true;
    QSet<QString> present;
    for (const QString &path : listFilesRecursive(packageRoot)) {
        // These two are left out just as in fullManifest, so a manifest made by it passes this
        // test for an unchanged set of files.
        if (path != u"mimetype" && path != u"META-INF/manifest.xml")
            present.insert(path);
    }
    // Equality works in both directions. A source that names image1.png fails when an edit adds
    // image2.png, which is not named, and also when image1.png has gone but is still named.
    return named == present;
}

QByteArray BxHwpxWriterPrivate::fullManifest() const
{
    // Describes the folder as it is at the moment of the call. A file added afterwards would be
    // missing from the manifest.
    QByteArray out = XmlDecl + ManifestOpen + ManifestRoot;
    const QStringList files = listFilesRecursive(packageRoot);
    for (const QString &path : files) {
        if (path == u"mimetype" || path == u"META-INF/manifest.xml")
            continue;
        QString type;
        // The first match decides: a .txt file is plain text even inside BinData/, other files
        // there and PNG files elsewhere go by their ending, and the rest, content.hpf and
        // container.rdf included, is listed as XML.
        if (path.endsWith(u".txt"))
            type = QStringLiteral("text/plain");
        else if (path.startsWith(u"BinData/") || path.endsWith(u".png"))
            type = mediaTypeForPath(path);
        else
            type = QStringLiteral("application/xml");
        out += "<odf:file-entry odf:full-path=\"" + path.toHtmlEscaped().toUtf8()
               + "\" odf:media-type=\"" + type.toHtmlEscaped().toUtf8() + "\"/>";
    }
    out += "</odf:manifest>\n";
    return out;
}

QString BxHwpxWriterPrivate::addBinaryItem(const QByteArray &bytes, const QString &mimeHint,
                                           const QString &extensionHint)
{
    // An empty id means "no item". It comes back for empty bytes, before a package folder is set,
    // and after a failed write.
    if (bytes.isEmpty() || packageRoot.isEmpty())
        return {};
    // Counts every request, repeats included, whereas binaryItemCounter moves only when a new name
    // is tried.
    ++pictureCounter;
    // The same bytes used twice give one file and one id. Only the content counts, so on a repeat
    // the hints of the second call have no effect.
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    const auto known = binaryIdsByDigest.constFind(digest);
    if (known != binaryIdsByDigest.constEnd())
        return *known;
    // The source's own file name extension when it has one (an OLE object is
    // no PNG picture), else one from the picture type.
    const QString extension = !extensionHint.isEmpty() ? extensionHint : binaryExtension(mimeHint, bytes);
    // The source's picture keeps its name (and so its id) when that is free:
    // the package changes only where the document did.
    QString id;
    QString fileName;
    const QString sourceName = sourceBinaryNames.value(digest);
    if (!sourceName.isEmpty()) {
        const QFileInfo info(sourceName);
        const QString sourceId = info.completeBaseName();
        // The old name is refused when its id is already in use, is reserved for a carried
        // picture, or belongs to an item outside the package. The loop below then finds a new one.
        if (!sourceId.isEmpty() && !usedBinaryIds.contains(sourceId) && !reservedBinaryIds.contains(sourceId)
            && !sourceExternalItems.contains(sourceId)) {
            id = sourceId;
            fileName = info.fileName();
            // The source's media type is looked up by the file's base name, so it is found when
            // the manifest used that name as the id.
            const QString type = sourceBinaryTypes.value(sourceId);
            if (!type.isEmpty() && !binaryItemTypes.contains(id))
                binaryItemTypes.insert(id, type);
        }
    }
    // A new id never takes one of the source package's ids, which kept parts
    // may still name.
    while (id.isEmpty() || usedBinaryIds.contains(id) || reservedBinaryIds.contains(id)) {
        // With image1 in use and image2 reserved, a counter at 0 runs through both and stops at
        // image3. The counter never goes back, so a number once tried is not tried again in this
        // package.
        ++binaryItemCounter;
        id = QStringLiteral("image%1").arg(binaryItemCounter);
        fileName = id + u'.' + extension;
    }
    QDir().mkpath(packageRoot + QStringLiteral("/BinData"));
    QFile file(packageRoot + QStringLiteral("/BinData/") + fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        pictureError = QStringLiteral("Cannot write BinData/%1: %2").arg(fileName, file.errorString());
        return {};
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // A picture that cannot be stored must not leave a truncated file,
        // and the package must not be reported as saved without it.
        pictureError = QStringLiteral("Short write on BinData/%1: %2").arg(fileName, file.errorString());
        file.close();
        file.remove();
        return {};
    }
    file.close();
    // The item is registered only after the complete file is on disk. A failed picture therefore
    // appears in no manifest, and a later request with the same bytes tries again.
    binaryItems.append({id, QStringLiteral("BinData/") + fileName});
    binaryIdsByDigest.insert(digest, id);
    usedBinaryIds.insert(id);
    return id;
}

// The item of a picture: its bytes stored in the package, or, for a picture
// that only names its file (a link from another document), a manifest item
// that points to the file without embedding it. Empty when neither exists.
QString BxHwpxWriterPrivate::pictureItem(const BxImage &image)
{
    // A "data:" path is no file that could be linked, so without bytes such a picture gets the
    // empty id from addBinaryItem.
    if (!image.data.isEmpty() || image.sourcePath.isEmpty()
        || image.sourcePath.startsWith(u"data:", Qt::CaseInsensitive))
        return addBinaryItem(image.data, image.mimeType);
    // A second picture with the same path shares the item made for the first. An item the source
    // listed but nothing has used yet is not taken over; the picture then gets an entry of its
    // own.
    for (auto it = sourceExternalItems.cbegin(); it != sourceExternalItems.cend(); ++it) {
        if (it.value().first == image.sourcePath && usedExternalItems.contains(it.key()))
            return it.key();
    }
    QString id;
    // The counter is shared with addBinaryItem, so a number given to a link is not generated again
    // for a stored picture. addBinaryItem also checks sourceExternalItems before it keeps a source
    // name, which covers the other way to a clash.
    do {
        ++binaryItemCounter;
        id = QStringLiteral("image%1").arg(binaryItemCounter);
    } while (reservedBinaryIds.contains(id) || usedBinaryIds.contains(id) || sourceExternalItems.contains(id));
    const QString type = !image.mimeType.isEmpty() ? image.mimeType : mediaTypeForPath(image.sourcePath);
    sourceExternalItems.insert(id, {image.sourcePath, type});
    // This list decides which external items the manifest names, and in what order. An entry in
    // sourceExternalItems alone is not written.
    usedExternalItems.append(id);
    return id;
}

namespace {

using XmlAttributes = QList<QPair<QString, QString>>; // qualified name, value

// The first attribute of that name wins. A missing one gives a null string, which compares equal
// to an empty one.
QString attributeValue(const XmlAttributes &attributes, QStringView name)
{
    for (const auto &attribute : attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return QString();
}

// The source's content.hpf as an edited save writes it again: the root's
// namespace declarations and attributes, and the attributes of every
// manifest item and spine entry, in their order. Not usable when the root is
// not the OPF package element or an attribute's prefix is declared below it.
struct SourcePackageDocument
{
    // Set only after the whole file was read without error. While it is false the lists are empty
    // too, so writeContentHpf needs no separate test for them.
    bool usable = false;
    // Namespace declarations come first, stored as "xmlns" or "xmlns:prefix", then the ordinary
    // attributes. The stream reader reports the two separately, and both are needed to write the
    // root again.
    XmlAttributes root;
    QList<XmlAttributes> items;
    QList<XmlAttributes> itemrefs;
};

SourcePackageDocument readSourcePackageDocument(const QByteArray &hpf)
{
    SourcePackageDocument source;
    if (hpf.isEmpty())
        return source;
    QXmlStreamReader reader(hpf);
    // Prefixes declared at the root, the only declarations that are written again. An attribute
    // that uses another prefix would be undeclared in the new file, so the whole source is
    // rejected. "xml" is bound by the XML standard and needs none.
    QStringList declared;
    QString list; // the child of the root the reader is in
    // The root is at 1, manifest and spine at 2, their entries at 3. An element of the same name
    // at any other depth is ignored.
    int depth = 0;
    const auto readAttributes = [&](XmlAttributes *out) {
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            if (!a.prefix().isEmpty() && !declared.contains(a.prefix()) && a.prefix() != u"xml")
                return false;
            out->append({a.qualifiedName().toString(), a.value().toString()});
        }
        return true;
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Back at depth 1, a child of the root has just closed, so the entries that follow
            // belong to no list until the next child opens.
            if (--depth == 1)
                list.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 1) {
            // The prefix has to be exactly "opf" because writeContentHpf writes its elements with
            // that prefix. The same package under a default namespace would declare no "opf" for
            // them.
            if (reader.qualifiedName() != u"opf:package" || reader.namespaceUri() != OpfNs)
                return {};
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
                const QString prefix = ns.prefix().toString();
                source.root.append({prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
                                    ns.namespaceUri().toString()});
                declared.append(prefix);
            }
            if (!readAttributes(&source.root))
                return {};
        } else if (depth == 2) {
            list = reader.namespaceUri() == OpfNs ? reader.name().toString() : QString();
        } else if (depth == 3 && reader.namespaceUri() == OpfNs
                   && ((list == u"manifest" && reader.name() == u"item")
                       || (list == u"spine" && reader.name() == u"itemref"))) {
            XmlAttributes attributes;
            if (!readAttributes(&attributes))
                return {};
            (list == u"manifest" ? source.items : source.itemrefs).append(attributes);
        }
    }
    // Entries read before an error are thrown away as well, since an incomplete list would lose
    // attributes and order without notice.
    if (reader.hasError())
        return {};
    source.usable = true;
    return source;
}

} // namespace

// content.hpf of this package. An edited document read from a package keeps
// that package's root, the order and attributes of the items still in the
// package and its spine entries as read; items and sections it did not have
// follow them.
bool BxHwpxWriterPrivate::writeContentHpf(const QString &contentsDir)
{
    const QString path = contentsDir + QStringLiteral("/content.hpf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        lastError = QStringLiteral("Cannot create manifest: %1").arg(path);
        return false;
    }
    const QByteArray sourceHpf = document->originalPart(QStringLiteral("Contents/content.hpf"), BxFileFormat::Hwpx);
    const SourcePackageDocument source = readSourcePackageDocument(sourceHpf);
    QXmlStreamWriter w(&file);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("opf:package"));
    const auto writeAttributes = [&w](const XmlAttributes &attributes) {
        for (const auto &attribute : attributes)
            w.writeAttribute(attribute.first, xmlSafeText(attribute.second));
    };
    // The source's root brings its own declarations, version and identifier. Adding the defaults
    // as well would repeat attributes, which is not well-formed XML.
    if (source.usable) {
        writeAttributes(source.root);
    } else {
        w.writeAttribute(QStringLiteral("xmlns:opf"), OpfNs);
        w.writeAttribute(QStringLiteral("xmlns:hpf"), HpfNs);
        w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
        w.writeAttribute(QStringLiteral("unique-identifier"), QStringLiteral("brixoPennix"));
    }
    w.writeStartElement(QStringLiteral("opf:metadata"));
    writeKeptMetadata(w, sourceHpf);
    w.writeEndElement();

    QList<XmlAttributes> items;
    QStringList spine;
    const auto item = [&](const QString &id, const QString &href, const QString &type, bool isSpine) {
        XmlAttributes attributes = {{QStringLiteral("id"), id},
                                    {QStringLiteral("href"), href},
                                    {QStringLiteral("media-type"), type}};
        // The spelling "isEmbeded" is the one loadSourceBinaryItems looks for. Correcting it here
        // would make the two disagree.
        if (!isSpine && href.startsWith(u"BinData/"))
            attributes.append({QStringLiteral("isEmbeded"), QStringLiteral("1")});
        items.append(attributes);
        if (isSpine)
            spine.append(id);
    };
    // The order of these calls is the order of entries the source did not have: header, sections,
    // pictures, links, carried parts. Entries the source had keep the source's order instead.
    item(QStringLiteral("header"), QStringLiteral("Contents/header.xml"),
         QStringLiteral("application/xml"), true);
    for (int i = 0; i < document->sectionCount(); ++i)
        item(QStringLiteral("section%1").arg(i), QStringLiteral("Contents/section%1.xml").arg(i),
             QStringLiteral("application/xml"), true);
    for (const auto &binary : std::as_const(binaryItems)) {
        // A source item keeps its media type (an OLE object's is no picture's).
        const QString type = binaryItemTypes.value(binary.first);
        item(binary.first, binary.second, !type.isEmpty() ? type : mediaTypeForPath(binary.second), false);
    }
    for (const QString &id : std::as_const(usedExternalItems)) {
        const auto external = sourceExternalItems.value(id);
        items.append({{QStringLiteral("id"), id},
                      {QStringLiteral("href"), external.first},
                      {QStringLiteral("media-type"), external.second},
                      {QStringLiteral("isEmbeded"), QStringLiteral("0")}});
    }
    for (const auto &carried : std::as_const(carriedManifestItems))
        item(carried[0], carried[1], carried[2], false);

    w.writeStartElement(QStringLiteral("opf:manifest"));
    QList<bool> written(items.size(), false);
    // The source's entries go first, in its order and with all their attributes, but only where id
    // and href both still match an item. If image1 now stands for another file, its old entry is
    // dropped and the loop below writes the new one.
    for (const XmlAttributes &kept : source.items) {
        const QString id = attributeValue(kept, u"id");
        const QString href = attributeValue(kept, u"href");
        for (qsizetype i = 0; i < items.size(); ++i) {
            // The mark lets each item be written once, even if the source listed the same entry
            // twice.
            if (written.at(i) || attributeValue(items.at(i), u"id") != id
                || attributeValue(items.at(i), u"href") != href)
                continue;
            w.writeEmptyElement(QStringLiteral("opf:item"));
            writeAttributes(kept);
            written[i] = true;
            break;
        }
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (written.at(i))
            continue;
        w.writeEmptyElement(QStringLiteral("opf:item"));
        writeAttributes(items.at(i));
    }
    w.writeEndElement();

    // The source's spine entries of every item still listed (scripts carried
    // over included), then the sections it did not have.
    QSet<QString> listed;
    for (const XmlAttributes &attributes : std::as_const(items))
        listed.insert(attributeValue(attributes, u"id"));
    w.writeStartElement(QStringLiteral("opf:spine"));
    QSet<QString> referenced;
    // An entry stays only while its item is in the manifest, and a repeated idref is written once.
    // Attributes such as "linear" stay as the source had them.
    for (const XmlAttributes &kept : source.itemrefs) {
        const QString id = attributeValue(kept, u"idref");
        if (!listed.contains(id) || referenced.contains(id))
            continue;
        referenced.insert(id);
        w.writeEmptyElement(QStringLiteral("opf:itemref"));
        writeAttributes(kept);
    }
    // If the source's spine had header and section0 and the document now has two sections, only
    // section1 is added, after the kept entries.
    for (const QString &id : std::as_const(spine)) {
        if (referenced.contains(id))
            continue;
        w.writeEmptyElement(QStringLiteral("opf:itemref"));
        w.writeAttribute(QStringLiteral("idref"), id);
        w.writeAttribute(QStringLiteral("linear"), QStringLiteral("yes"));
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return finishXmlFile(w, file, QStringLiteral("Contents/content.hpf"));
}

bool BxHwpxWriterPrivate::writeDocInfo(const BxDocumentMetadata &metadata,
                                       const QString &contentsDir)
{
    const QString path = contentsDir + QStringLiteral("/docInfo.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        lastError = QStringLiteral("Cannot create docInfo: %1").arg(path);
        return false;
    }
    QXmlStreamWriter w(&file);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("docInfo"));
    const auto text = [&](const char *name, const QString &value) {
        // Empty fields leave no element at all.
        if (!value.isEmpty())
            w.writeTextElement(QLatin1String(name), xmlSafeText(value));
    };
    text("title", metadata.title);
    text("author", metadata.author);
    text("subject", metadata.subject);
    text("description", metadata.description);
    text("keywords", metadata.keywords);
    if (metadata.created.isValid())
        text("createdDate", isoText(metadata.created));
    // An edited document takes the time of this save, the same for the whole package. An
    // unmodified one keeps its stored date, so saving it again does not make it look newer.
    const QDateTime modifiedDate = document->isModified() ? saveTime : metadata.modified;
    if (modifiedDate.isValid())
        text("modifiedDate", isoText(modifiedDate));
    text("language", metadata.language);
    w.writeEndElement();
    w.writeEndDocument();
    return finishXmlFile(w, file, QStringLiteral("Contents/docInfo.xml"));
}

namespace {

void writeAnchorAttributes(QXmlStreamWriter &w, const QString &prefix, const BxPosition &p)
{
    // The prefix gives each end of the range its own four names, anchorStartSection to
    // anchorStartChar and anchorEndSection to anchorEndChar. The character offset is written under
    // "Char".
    w.writeAttribute(prefix + QStringLiteral("Section"), QString::number(p.section));
    w.writeAttribute(prefix + QStringLiteral("Block"), QString::number(p.block));
    w.writeAttribute(prefix + QStringLiteral("Run"), QString::number(p.run));
    w.writeAttribute(prefix + QStringLiteral("Char"), QString::number(p.offset));
}

void writeComment(QXmlStreamWriter &w, const BxComment &comment, int depth)
{
    w.writeStartElement(QStringLiteral("comment"));
    w.writeAttribute(QStringLiteral("id"), xmlSafeText(comment.id));
    if (!comment.author.isEmpty())
        w.writeAttribute(QStringLiteral("author"), xmlSafeText(comment.author));
    if (comment.created.isValid())
        w.writeAttribute(QStringLiteral("created"), isoText(comment.created));
    if (comment.modified.isValid())
        w.writeAttribute(QStringLiteral("modified"), isoText(comment.modified));
    // Written only when true; a missing attribute means the comment is open.
    if (comment.resolved)
        w.writeAttribute(QStringLiteral("resolved"), QStringLiteral("true"));
    writeAnchorAttributes(w, QStringLiteral("anchorStart"), comment.start);
    writeAnchorAttributes(w, QStringLiteral("anchorEnd"), comment.end);
    if (!comment.text.isEmpty())
        w.writeCharacters(xmlSafeText(comment.text));
    // Replies are nested inside their comment, one level of recursion each. The top comment has
    // depth 0, so levels up to MaxWriteNestingDepth are written and deeper replies are left out,
    // which bounds the recursion.
    if (depth < MaxWriteNestingDepth) {
        for (const BxComment &reply : comment.replies)
            writeComment(w, reply, depth + 1);
    }
    w.writeEndElement();
}

} // namespace

QByteArray BxHwpxWriterPrivate::commentsAsRead() const
{
    const QString name = commentsPartName();
    // Compares the value the document holds for this part with the digest of its present comments.
    // Only if both agree and the part is among the source's do its original bytes go back; an
    // empty result tells writeToDir to go on to writeKeptOrGenerated.
    const QByteArray asRead = document->storyAsRead(name);
    if (asRead.isEmpty() || asRead != commentsDigest(*document)
        || !document->originalPartNames(BxFileFormat::Hwpx).contains(name))
        return {};
    return document->originalPart(name, BxFileFormat::Hwpx);
}

bool BxHwpxWriterPrivate::writeComments(const QString &contentsDir)
{
    const QString path = contentsDir + QStringLiteral("/comments.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        lastError = QStringLiteral("Cannot create comments.xml: %1").arg(path);
        return false;
    }
    QXmlStreamWriter w(&file);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("comments"));
    // Without a manager no comments are written, but the ranges below still are.
    if (const BxCommentManager *manager = document->commentManager()) {
        for (const BxComment &comment : manager->comments())
            writeComment(w, comment, 0);
    }
    for (const BxCommentRange &range : document->commentRanges()) {
        w.writeStartElement(QStringLiteral("range"));
        w.writeAttribute(QStringLiteral("startBlock"), QString::number(range.startBlock));
        w.writeAttribute(QStringLiteral("startRun"), QString::number(range.startRun));
        w.writeAttribute(QStringLiteral("endBlock"), QString::number(range.endBlock));
        w.writeAttribute(QStringLiteral("endRun"), QString::number(range.endRun));
        // A range with ids a, b and c gets commentId="a" and two commentRef children for b and c.
        // A range without ids is written with its positions alone.
        if (!range.commentIds.isEmpty())
            w.writeAttribute(QStringLiteral("commentId"), xmlSafeText(range.commentIds.constFirst()));
        // Every further id of the range as a child, which readers of the
        // single-id form pass over.
        for (qsizetype i = 1; i < range.commentIds.size(); ++i) {
            w.writeEmptyElement(QStringLiteral("commentRef"));
            w.writeAttribute(QStringLiteral("id"), xmlSafeText(range.commentIds.at(i)));
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return finishXmlFile(w, file, QStringLiteral("Contents/comments.xml"));
}

// ---------------------------------------------------------------------------
// Note pre-pass

void BxHwpxWriterPrivate::notePrePass()
{
    // "#fn-12" is a link to footnote 12 and "#en-3" one to endnote 3. The pattern covers the whole
    // link, so "#fn-12a" is an ordinary link.
    static const QRegularExpression linkPattern(QStringLiteral("^#(fn|en)-(\\d+)$"));
    // Index 0 is for footnotes and 1 for endnotes, here and in labels, claimed and
    // Candidate::kind. The two are numbered independently, so footnote 1 and endnote 1 do not
    // collide.
    QSet<int> referenced[2];
    QHash<QString, int> labels[2];
    // A paragraph that looks like a note's text. Whether it is one can be decided only after all
    // links have been seen, so the first loop collects and the second decides.
    struct Candidate
    {
        const BxParagraph *paragraph;
        int kind;
    };
    QList<Candidate> candidates;
    QList<const BxParagraph *> separators;
    for (const BxSection &section : document->sections()) {
        for (const auto &block : section.blocks) {
            if (!block || block->type() != BxBlockType::Paragraph)
                continue;
            const auto &paragraph = static_cast<const BxParagraph &>(*block);
            for (const BxRun &run : paragraph.runs) {
                const QRegularExpressionMatch m = linkPattern.match(run.extras->linkUrl);
                if (!m.hasMatch())
                    continue;
                const int kind = m.captured(1) == u"fn" ? 0 : 1;
                const int number = m.captured(2).toInt();
                referenced[kind].insert(number);
                const QString label = run.text.trimmed();
                // If two links show the same label but lead to different numbers, the first one in
                // the document keeps the label.
                if (!label.isEmpty() && !labels[kind].contains(label))
                    labels[kind].insert(label, number);
            }
            const bool isFoot = paragraph.styleName == u"Footnote";
            const bool isEnd = paragraph.styleName == u"Endnote";
            if (!isFoot && !isEnd)
                continue;
            if (isEnd) {
                const QString plain = paragraph.plainText().trimmed();
                // An endnote paragraph made only of U+2550, the double line, is the rule above the
                // notes and not a note. It is set aside and left out only if endnotes are really
                // found.
                if (!plain.isEmpty()
                    && std::all_of(plain.cbegin(), plain.cend(),
                                   [](QChar c) { return c == QChar(0x2550); })) {
                    separators.append(&paragraph);
                    continue;
                }
            }
            // A note's text is recognised by its superscript label in the first run. A styled
            // paragraph without one stays an ordinary paragraph.
            if (!paragraph.runs.isEmpty()
                && paragraph.runs.constFirst().charFormat->verticalAlign == VerticalSuperscript)
                candidates.append({&paragraph, isFoot ? 0 : 1});
        }
    }
    QSet<int> claimed[2];
    for (const Candidate &c : std::as_const(candidates)) {
        const QString label = c.paragraph->runs.constFirst().text.trimmed();
        int number = 0;
        // The label shown at the link decides first: with a link "*" to "#fn-4", the body that
        // starts with "*" is footnote 4. Only a label no link shows is read as a number, so "2"
        // means note 2, and anything else is no note.
        if (labels[c.kind].contains(label)) {
            number = labels[c.kind].value(label);
        } else {
            bool ok = false;
            number = label.toInt(&ok);
            if (!ok)
                continue;
        }
        // The first paragraph to claim a number gets it. A later one with the same number stays in
        // the text, so its content is not lost.
        if (claimed[c.kind].contains(number))
            continue;
        claimed[c.kind].insert(number);
        // A body that no link leads to is not taken out, because no reference would carry its
        // text.
        if (!referenced[c.kind].contains(number))
            continue;
        (c.kind == 0 ? footnoteBodies : endnoteBodies).insert(number, c.paragraph);
        // From here the paragraph counts as the note's body and is to be skipped in its old place,
        // so that its text does not appear twice.
        skippedBlocks.insert(c.paragraph);
    }
    // Without a single endnote taken out, the line of U+2550 characters is ordinary content and
    // stays where it is.
    if (!endnoteBodies.isEmpty()) {
        for (const BxParagraph *separator : std::as_const(separators))
            skippedBlocks.insert(separator);
    }
}

} // namespace brixo::Hwpx
