// The package frame: opening, the error texts, the manifest, section files,
// notes, comments and the kept source parts.

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxdocumentmetadata.h"
#include "doc/bxparagraph.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxparser_p.h"
#include "package/bxzip.h"

#include "bxcorpus.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace brixo::Doc;
using namespace brixo::Hwpx;

namespace {

// Missing parent folders are made first, so a test can name a nested part such as
// doc/Contents/section0.xml in one call. The checks below return from this helper alone when they
// fail: the failure is recorded, but the calling test carries on with its next line.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A complete section part with one paragraph, one run and one text element. The text goes in
// unescaped, so callers pass no markup characters. The namespace URI is made up, so the tests
// built on it also need the reader to accept sections without insisting on a known URI.
QByteArray section(const QByteArray &text)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><hs:sec xmlns:hs=\"urn:s\"><hs:p><hs:run><hs:t>"
           + text + "</hs:t></hs:run></hs:p></hs:sec>";
}

// Each pair is an id and an href, written in the order given, which the tests on section order
// rely on. Both go unescaped into attribute values, so they must not hold quotes or ampersands.
QByteArray manifest(const QList<QPair<QByteArray, QByteArray>> &items)
{
    QByteArray xml = "<opf:package xmlns:opf=\"http://www.idpf.org/2007/opf/\"><opf:manifest>";
    for (const auto &item : items)
        xml += "<opf:item id=\"" + item.first + "\" href=\"" + item.second + "\"/>";
    return xml + "</opf:manifest></opf:package>";
}

// Returns an empty string in three cases: no section at that index, a section without blocks, and
// a first block that is not a paragraph. Tests therefore compare with non-empty texts, so that
// none of these can pass for a match.
QString firstText(const BxDocument &document, int sectionIndex)
{
    const BxSection *s = document.section(sectionIndex);
    if (!s || s->blocks.empty())
        return QString();
    const auto *paragraph = dynamic_cast<const BxParagraph *>(s->blocks.front().get());
    return paragraph ? paragraph->plainText() : QString();
}

// Order and repeats are kept, so comparing the result also checks the order in which the sections
// were found.
QStringList fileNames(const QList<QString> &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

} // namespace

// Qt Test runs the private slots as separate tests and takes the rows for a slot from the slot of
// the same name ending in _data. The class has no members, so nothing passes from one test to the
// next. Some tests go through BxHwpxParser, with d_func() to look at its inner state; others
// create BxHwpxParserPrivate directly to call a single step such as readManifest, placeNotes or
// parseComments.
class TestHwpxFrame : public QObject
{
    Q_OBJECT

private slots:
    void openErrors();
    void folderBesidePackagePath();
    void folderAfterPackageKeepsNoEarlierParts();
    void packageFromZip();
    void packagePartsKeptPacked();
    void unusableHrefFallsBackToFileNameInside();
    void damagedSectionEntryIsNamed();
    void notAZipFileIsNamed();
    void legacyVersion_data();
    void legacyVersion();
    void manifestOrderAndBinData();
    void manifestMetadataIsRead();
    void manifestPathsStayInsideThePackage();
    void probing_data();
    void probing();
    void probingReadsSectionZeroBesideSectionOne();
    void partialAndFailedSections();
    void notes();
    void notesAtTheEnd();
    void comments();
    void commentNestingIsBounded();
    void commentsNestedTooDeepAreDroppedWhole();
    void corpusPackages_data();
    void corpusPackages();
};

void TestHwpxFrame::openErrors()
{
    // One parser takes all the failing calls in turn, so each error text must replace the one
    // before it.
    BxHwpxParser parser;
    QVERIFY(!parser.open(QString()));
    QCOMPARE(parser.lastError(), QStringLiteral("Empty file path"));
    QVERIFY(!parser.open(QStringLiteral("/nonexistent/x.hwpx")));
    QCOMPARE(parser.lastError(), QStringLiteral("File does not exist: /nonexistent/x.hwpx"));
    QVERIFY(!parser.parseFromDir(QString()));
    QCOMPARE(parser.lastError(), QStringLiteral("Empty directory path"));
    QVERIFY(!parser.parseFromDir(QStringLiteral("/nonexistent/dir")));
    QCOMPARE(parser.lastError(), QStringLiteral("Directory does not exist: /nonexistent/dir"));

    QTemporaryDir dir;
    const QString notZip = dir.filePath(QStringLiteral("bad.hwpx"));
    writeFile(notZip, "no zip");
    QVERIFY(!parser.open(notZip));
    QVERIFY2(parser.lastError().startsWith(QStringLiteral("ZIP extract failed for [%1]: ").arg(notZip)),
             qPrintable(parser.lastError()));
    // The prefix alone would pass the check above; the longer size proves that a reason follows
    // it.
    QVERIFY(parser.lastError().size() > QStringLiteral("ZIP extract failed for [%1]: ").arg(notZip).size());
    // A failed open must not leave parts in memory that a later read could pick up.
    QVERIFY(parser.d_func()->packageParts.isEmpty());

    const QString empty = dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    QVERIFY(!parser.parseFromDir(empty));
    // The message names two searched folders, and for an empty package folder both are that same
    // folder. A single arg() call fills both %1 markers.
    QCOMPARE(parser.lastError(), QStringLiteral("No section files found in: %1 or %1").arg(empty));
}

// A path ending in .hwpx may turn out to be a folder. The parser then reads the folder beside it
// whose name lacks the extension, here doc for doc.hwpx, and reports the ZIP error if there is no
// such folder.
void TestHwpxFrame::folderBesidePackagePath()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("doc/Contents/section0.xml")), section("beside"));
    // This creates a folder, not a file, so there is nothing to unzip under the package's name.
    QDir().mkpath(dir.filePath(QStringLiteral("doc.hwpx")));

    BxHwpxParser parser;
    std::optional<BxDocument> document = parser.open(dir.filePath(QStringLiteral("doc.hwpx")));
    QVERIFY2(document, qPrintable(parser.lastError()));
    QCOMPARE(firstText(*document, 0), QStringLiteral("beside"));
    // Content read from an unpacked folder has no package file behind it, so the document names
    // none.
    QVERIFY(document->filePath().isEmpty());

    document = parser.open(dir.filePath(QStringLiteral("doc")));
    QVERIFY(document);
    QVERIFY(document->filePath().isEmpty());

    // No folder named lonely stands beside this one, so the fallback finds nothing and the ZIP
    // error is what remains.
    QDir().mkpath(dir.filePath(QStringLiteral("lonely.hwpx")));
    QVERIFY(!parser.open(dir.filePath(QStringLiteral("lonely.hwpx"))));
    QVERIFY(parser.lastError().startsWith(QStringLiteral("ZIP extract failed for [")));
}

void TestHwpxFrame::folderAfterPackageKeepsNoEarlierParts()
{
    // Parts held in memory from a package read earlier must not be served or
    // kept when the same parser then reads an unpacked folder.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src"));
    writeFile(source + QStringLiteral("/Contents/section0.xml"), section("from zip"));
    // This part exists in the first package alone, so its name among the second document's parts
    // would show that parts were carried over.
    writeFile(source + QStringLiteral("/BinData/old.png"), "old");
    const QString package = dir.filePath(QStringLiteral("first.hwpx"));
    QVERIFY(createZip(source, package));
    writeFile(dir.filePath(QStringLiteral("second/Contents/section0.xml")), section("from folder"));
    QDir().mkpath(dir.filePath(QStringLiteral("second.hwpx")));

    BxHwpxParser parser;
    // This read has to succeed, otherwise there would be no earlier parts that could leak into the
    // next one.
    QVERIFY(parser.open(package));
    std::optional<BxDocument> document = parser.open(dir.filePath(QStringLiteral("second.hwpx")));
    QVERIFY(document);
    QCOMPARE(firstText(*document, 0), QStringLiteral("from folder"));
    QVERIFY(!document->originalPartNames().contains(QStringLiteral("BinData/old.png")));
    QVERIFY(document->originalPartNames().contains(QStringLiteral("Contents/section0.xml")));
}

void TestHwpxFrame::damagedSectionEntryIsNamed()
{
    // The archive holds the section, but its CRC is wrong: the error must say
    // so instead of reporting that there is no section at all.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src"));
    writeFile(source + QStringLiteral("/Contents/section0.xml"), section("damaged"));
    const QString package = dir.filePath(QStringLiteral("doc.hwpx"));
    QVERIFY(createZip(source, package));
    QFile file(package);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // In a ZIP archive the local header of an entry is 30 fixed bytes followed directly by the
    // entry's name. The central directory, which repeats the name, comes later, so the first match
    // belongs to the local header. If the name were not found, indexOf would give -1 and the
    // result would be -31, which the next check catches.
    const qsizetype header = bytes.indexOf("Contents/section0.xml") - 30;
    QVERIFY(header >= 0);
    // The CRC-32 field starts at byte 14 of the local header. XOR with a value other than zero
    // always changes the byte, whatever the checksum was. Name, sizes and data stay as they were,
    // so the entry is still found and just its checksum fails.
    bytes[header + 14] = char(bytes[header + 14] ^ 0x5a);
    // The file was read to its end, so writing must go back to the start. The length has not
    // changed, so the old content is overwritten completely.
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
    // Closing flushes the changed bytes to disk before the parser opens the same path.
    file.close();

    BxHwpxParser parser;
    QVERIFY(!parser.open(package));
    QVERIFY2(parser.lastError().startsWith(QStringLiteral("No section files found in: ")), qPrintable(parser.lastError()));
    // The start and the end are checked separately because the folder names between them depend on
    // the temporary folder.
    QVERIFY2(parser.lastError().endsWith(QStringLiteral("; unreadable ZIP entries: Contents/section0.xml (CRC mismatch)")),
             qPrintable(parser.lastError()));
}

void TestHwpxFrame::notAZipFileIsNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.hwpx"));
    writeFile(path, "This is a plain text file that was given the wrong extension.");
    BxHwpxParser parser;
    QVERIFY(!parser.open(path));
    // The path appears twice because the ZIP layer's own message, which already names the file, is
    // placed behind the parser's prefix.
    QCOMPARE(parser.lastError(),
             QStringLiteral("ZIP extract failed for [%1]: Not a ZIP archive: %1").arg(path));
}

void TestHwpxFrame::packageFromZip()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src"));
    writeFile(source + QStringLiteral("/mimetype"), "application/hwp+zip");
    writeFile(source + QStringLiteral("/Contents/content.hpf"),
              manifest({{"section0", "Contents/section0.xml"}, {"image1", "BinData/image1.png"}}));
    writeFile(source + QStringLiteral("/Contents/section0.xml"), section("zipped"));
    // The escape \x89 ends before the P, which is not a hexadecimal digit, so the part begins with
    // the single byte 0x89 and also checks that bytes outside ASCII survive.
    writeFile(source + QStringLiteral("/BinData/image1.png"), "\x89PNG-bytes");
    writeFile(source + QStringLiteral("/Contents/docInfo.xml"), "<docInfo><title>T</title></docInfo>");
    const QString package = dir.filePath(QStringLiteral("doc.hwpx"));
    QString error;
    QVERIFY2(createZip(source, package, &error), qPrintable(error));

    BxHwpxParser parser;
    QVERIFY(!parser.open(QString()));  // leaves an error text behind
    std::optional<BxDocument> document = parser.open(package);
    QVERIFY2(document, qPrintable(parser.lastError()));
    // The failed call above left an error text, so an empty one here shows that a successful open
    // clears it.
    QVERIFY(parser.lastError().isEmpty());
    QCOMPARE(parser.failedSectionCount(), 0);
    QCOMPARE(document->filePath(), package);
    QCOMPARE(int(document->sourceFormat()), 0);
    QCOMPARE(firstText(*document, 0), QStringLiteral("zipped"));
    // The manifest of this package has no metadata, so the title can come from docInfo.xml alone.
    QCOMPARE(document->metadata().title, QStringLiteral("T"));
    QCOMPARE(document->originalPart(QStringLiteral("BinData/image1.png")), QByteArray("\x89PNG-bytes"));
    QCOMPARE(document->originalPart(QStringLiteral("mimetype")), QByteArray("application/hwp+zip"));
    QVERIFY(document->originalPartNames().contains(QStringLiteral("Contents/content.hpf")));
    // Manifest items that are not sections are looked up by id, and the href is kept as written,
    // not as a resolved path.
    QCOMPARE(parser.d_func()->binDataManifest.value(QStringLiteral("image1")),
             QStringLiteral("BinData/image1.png"));
}

// The document keeps the parts as the archive held them, and once the read
// is over the parser holds no unpacked part: a section named twice is read
// twice all the same.
void TestHwpxFrame::packagePartsKeptPacked()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src"));
    QByteArray longText;
    // The text must be long and repetitive so that deflating it clearly pays off. Each round adds
    // 16 fixed bytes and the digits of i: 2000 * 16 + 6890 digits makes 38890 bytes, far above the
    // packed size checked below.
    for (int i = 0; i < 2000; ++i)
        longText += "paragraph text " + QByteArray::number(i) + ' ';
    const QByteArray first = section(longText);
    const QByteArray png = "\x89PNG-bytes";
    writeFile(source + QStringLiteral("/mimetype"), "application/hwp+zip");
    writeFile(source + QStringLiteral("/Contents/content.hpf"),
              manifest({{"section0", "Contents/section0.xml"},
                        {"section1", "Contents/section1.xml"},
                        {"again", "Contents/section0.xml"},
                        {"image1", "BinData/image1.png"}}));
    writeFile(source + QStringLiteral("/Contents/section0.xml"), first);
    writeFile(source + QStringLiteral("/Contents/section1.xml"), section("second"));
    writeFile(source + QStringLiteral("/BinData/image1.png"), png);
    const QString package = dir.filePath(QStringLiteral("doc.hwpx"));
    QVERIFY(createZip(source, package));

    BxHwpxParser parser;
    std::optional<BxDocument> document = parser.open(package);
    QVERIFY2(document, qPrintable(parser.lastError()));
    // The manifest names two files in three items, and each item gives a section of its own:
    // section0, section1, then section0 again.
    QCOMPARE(document->sectionCount(), 3);
    QVERIFY(firstText(*document, 0).startsWith(QStringLiteral("paragraph text 0 ")));
    QCOMPARE(firstText(*document, 1), QStringLiteral("second"));
    QCOMPARE(firstText(*document, 2), firstText(*document, 0));
    // Neither unpacked nor packed parts stay in the parser; from here on the document is their
    // holder.
    QVERIFY(parser.d_func()->packageParts.isEmpty());
    QVERIFY(parser.d_func()->packedParts.isEmpty());

    const BxPackedPart kept = document->originalPackedPart(QStringLiteral("Contents/section0.xml"));
    QCOMPARE(kept.method(), BxPackedPart::Deflated);
    // size() is the unpacked length, while packedBytes() holds the deflated data, so the two must
    // not be mixed up when a part is written out again.
    QCOMPARE(kept.size(), first.size());
    QVERIFY(kept.packedBytes().size() < first.size() / 2);
    QCOMPARE(document->originalPart(QStringLiteral("Contents/section0.xml"), BxFileFormat::Hwpx), first);
    QCOMPARE(document->originalPart(QStringLiteral("BinData/image1.png")), png);
    QCOMPARE(document->originalPart(QStringLiteral("mimetype")), QByteArray("application/hwp+zip"));
    // mimetype, content.hpf, the two sections and the image make five. The second manifest item
    // for section0 adds no part, because parts are counted by name in the archive.
    QCOMPARE(document->originalPartNames().size(), 5);
}

// Legacy needs both a version below the limit, which lies above 1.2 and not above 1.3, and the
// matching application name. The "other application" row uses 1.0, which would pass by number, so
// it is the lower-case name that rules it out. A version that is not a number counts as not
// legacy.
void TestHwpxFrame::legacyVersion_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("legacy");
    const QByteArray head = "<hv:HCFVersion xmlns:hv=\"urn:v\" ";
    QTest::newRow("1.2 Hancom") << head + "xmlVersion=\"1.2\" application=\"Hancom Office Hangul\"/>" << true;
    QTest::newRow("1.3 Hancom") << head + "xmlVersion=\"1.3\" application=\"Hancom Office Hangul\"/>" << false;
    QTest::newRow("not a number") << head + "xmlVersion=\"one\" application=\"Hancom\"/>" << false;
    QTest::newRow("other application") << head + "xmlVersion=\"1.0\" application=\"hancom\"/>" << false;
    // The explicit QByteArray matches the column type; Qt Test would store a bare literal as a
    // QString, and QFETCH would then reject the row.
    QTest::newRow("no element") << QByteArray("<other/>") << false;
}

void TestHwpxFrame::legacyVersion()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, legacy);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("version.xml")), version);
    BxHwpxParser parser;
    // The flag starts at the opposite of the expected value, so the test passes only if reading
    // the version really sets it, to false as well as to true.
    parser.d_func()->legacyHalving = !legacy;
    QVERIFY(!parser.parseFromDir(dir.path()));  // no sections, but the version was read
    QCOMPARE(parser.d_func()->legacyHalving, legacy);
}

void TestHwpxFrame::manifestOrderAndBinData()
{
    QTemporaryDir dir;
    const QString contents = dir.filePath(QStringLiteral("Contents"));
    writeFile(contents + QStringLiteral("/section0.xml"), section("zero"));
    writeFile(contents + QStringLiteral("/section1.xml"), section("one"));
    // The two section hrefs use different bases: section1.xml is relative to the manifest's
    // folder, Contents/section0.xml to the package root. Both must resolve. The last item names a
    // file that does not exist and must vanish without disturbing the others.
    writeFile(contents + QStringLiteral("/content.hpf"),
              manifest({{"s1", "section1.xml"}, {"s0", "Contents/section0.xml"},
                        {"image1", "BinData/image1.png"}, {"", "missing/section9.xml"}}));

    BxHwpxParserPrivate parser;
    // readManifest is called directly here, so the package root that a full read would supply has
    // to be set by hand.
    parser.packageDir = dir.path();
    const QList<QString> sections = parser.readManifest(contents);
    QCOMPARE(fileNames(sections), (QStringList{QStringLiteral("section1.xml"), QStringLiteral("section0.xml")}));
    // The returned paths are canonical. The expected one is made canonical too, because the
    // temporary folder itself may be reached through a symbolic link.
    QCOMPARE(sections.first(), QFileInfo(contents + QStringLiteral("/section1.xml")).canonicalFilePath());
    QCOMPARE(parser.binDataManifest.value(QStringLiteral("image1")), QStringLiteral("BinData/image1.png"));

    BxHwpxParser frame;
    std::optional<BxDocument> document = frame.parseFromDir(dir.path());
    QVERIFY(document);
    QCOMPARE(document->sectionCount(), 2);
    // Sections follow the order of the manifest, not the numbers in their file names: s1 is listed
    // first, so its text comes first.
    QCOMPARE(firstText(*document, 0), QStringLiteral("one"));
    QCOMPARE(firstText(*document, 1), QStringLiteral("zero"));
    // Read from a folder, the kept parts come from the disk.
    QVERIFY(document->originalPartNames().contains(QStringLiteral("Contents/content.hpf")));
}

void TestHwpxFrame::manifestMetadataIsRead()
{
    // The package description as Hancom's application writes it: the title,
    // author and dates live only here, and a save must not lose them.
    QTemporaryDir dir;
    const QString contents = dir.filePath(QStringLiteral("Contents"));
    writeFile(contents + QStringLiteral("/section0.xml"), section("text"));
    writeFile(contents + QStringLiteral("/content.hpf"),
              "<opf:package xmlns:opf=\"http://www.idpf.org/2007/opf/\"><opf:metadata>"
              "<opf:title>Report</opf:title><opf:language>ko</opf:language>"
              "<opf:meta name=\"creator\" content=\"text\">Kim</opf:meta>"
              "<opf:meta name=\"subject\" content=\"text\"/>"
              "<opf:meta name=\"CreatedDate\" content=\"text\">2023-02-07T10:20:23Z</opf:meta>"
              "<opf:meta name=\"ModifiedDate\" content=\"text\">2023-02-07T12:36:22Z</opf:meta>"
              "<opf:meta name=\"keyword\" content=\"text\">a, b</opf:meta></opf:metadata>"
              "<opf:manifest><opf:item id=\"s\" href=\"Contents/section0.xml\"/></opf:manifest>"
              "</opf:package>");
    BxHwpxParser parser;
    std::optional<BxDocument> document = parser.parseFromDir(dir.path());
    QVERIFY(document);
    const BxDocumentMetadata &m = document->metadata();
    QCOMPARE(m.title, QStringLiteral("Report"));
    QCOMPARE(document->title(), QStringLiteral("Report"));
    QCOMPARE(m.author, QStringLiteral("Kim"));
    QCOMPARE(m.language, QStringLiteral("ko"));
    QCOMPARE(m.keywords, QStringLiteral("a, b"));
    // The subject element is present but empty, which must read as an empty field and not take the
    // text of a neighbouring one.
    QVERIFY(m.subject.isEmpty());
    // The trailing Z marks UTC, so the expected time is built in UTC and does not depend on the
    // time zone of the machine.
    QCOMPARE(m.created, QDateTime(QDate(2023, 2, 7), QTime(10, 20, 23), Qt::UTC));
    QCOMPARE(m.modified, QDateTime(QDate(2023, 2, 7), QTime(12, 36, 22), Qt::UTC));

    // docInfo.xml, where it states a field, wins.
    writeFile(contents + QStringLiteral("/docInfo.xml"), "<docInfo><author>Lee</author></docInfo>");
    // docInfo.xml states the author and nothing else. The two sources are merged field by field,
    // so the author changes while the title from the manifest must stay.
    BxHwpxParser second;
    document = second.parseFromDir(dir.path());
    QVERIFY(document);
    QCOMPARE(document->metadata().author, QStringLiteral("Lee"));
    QCOMPARE(document->metadata().title, QStringLiteral("Report"));
}

void TestHwpxFrame::unusableHrefFallsBackToFileNameInside()
{
    // The item's own href climbs out of the package; the file it names is
    // inside beside the manifest, and that one is read. The file outside is
    // never used.
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("pkg"));
    // (Numbered probing would not find section7.xml.)
    writeFile(dir.filePath(QStringLiteral("outside/section7.xml")), section("outside"));
    writeFile(package + QStringLiteral("/Contents/section7.xml"), section("inside"));
    // The manifest lies in pkg/Contents, so ../../ climbs to the temporary folder and the href
    // reaches a file that really exists. The two files hold different texts, which is how the last
    // check tells which one was read.
    writeFile(package + QStringLiteral("/Contents/content.hpf"),
              manifest({{"s", "../../outside/section7.xml"}}));
    BxHwpxParser frame;
    std::optional<BxDocument> document = frame.parseFromDir(package);
    QVERIFY2(document, qPrintable(frame.lastError()));
    QCOMPARE(document->sectionCount(), 1);
    QCOMPARE(firstText(*document, 0), QStringLiteral("inside"));
}

void TestHwpxFrame::manifestPathsStayInsideThePackage()
{
    // Items that lead outside the package are refused whether or not the file
    // exists there: climbing out, absolute paths elsewhere, and a sibling folder
    // whose name only begins with the package folder's name.
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("pkg"));
    writeFile(dir.filePath(QStringLiteral("outside/section0.xml")), section("outside"));
    writeFile(dir.filePath(QStringLiteral("pkg2/section0.xml")), section("sibling"));
    writeFile(package + QStringLiteral("/Contents/section5.xml"), section("inside"));
    const QString outsideAbsolute = dir.filePath(QStringLiteral("outside/section0.xml"));
    const QString insideAbsolute = package + QStringLiteral("/Contents/section5.xml");
    // Items a, b and c all name section0.xml, and no file of that name exists inside pkg, so the
    // lookup by bare file name cannot bring them back. Item d is absolute but inside the package
    // and is accepted as it stands.
    writeFile(package + QStringLiteral("/Contents/content.hpf"),
              manifest({{"a", "../../outside/section0.xml"},
                        {"b", "../../pkg2/section0.xml"},
                        {"c", outsideAbsolute.toUtf8()},
                        {"d", insideAbsolute.toUtf8()},
                        {"e", "../../PKG/Contents/section5.xml"}}));

    BxHwpxParserPrivate parser;
    parser.packageDir = package;
    const QList<QString> sections = parser.readManifest(package + QStringLiteral("/Contents"));
    // "e" leads into another folder, but its bare file name lies inside.
    const QString inside = QFileInfo(insideAbsolute).canonicalFilePath();
    // Items d and e end at the same file, and both stay in the list: the manifest reader does not
    // remove repeats.
    QCOMPARE(sections, (QList<QString>{inside, inside}));

    // A package whose only named section lies outside falls back to probing its
    // own folders, which find nothing.
    writeFile(package + QStringLiteral("/Contents/content.hpf"),
              manifest({{"a", "../../outside/section0.xml"}}));
    // With section5.xml gone the package holds no section at all, so a successful read could only
    // have come from the outside folder.
    QFile::remove(insideAbsolute);
    BxHwpxParser frame;
    QVERIFY(!frame.parseFromDir(package));
    QVERIFY(frame.lastError().startsWith(QStringLiteral("No section files found in: ")));
}

// The first column lists the numbers of the section files on disk, the second those that must be
// found, in order. Counting stops at the first missing number: with files 1 and 3, the absent 2
// ends the search and 3 is not reached.
void TestHwpxFrame::probing_data()
{
    QTest::addColumn<QList<int>>("present");
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("from 1") << QList<int>{1, 2} << QList<int>{1, 2};
    QTest::newRow("only 0") << QList<int>{0} << QList<int>{0};
    QTest::newRow("gap") << QList<int>{1, 3} << QList<int>{1};
    QTest::newRow("none") << QList<int>{} << QList<int>{};
    // Files 0 to 120 are 121 files, of which 0 to 99 are found. Without file 0 the search still
    // ends at 99 and gives 99 files, so the bound is on the number in the name and not on how many
    // were found.
    QList<int> many;
    for (int i = 0; i <= 120; ++i)
        many.append(i);
    QList<int> hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(i);
    QTest::newRow("at most 100") << many << hundred;
    QTest::newRow("at most 99 from 1") << many.mid(1) << hundred.mid(1);
}

void TestHwpxFrame::probing()
{
    QFETCH(QList<int>, present);
    QFETCH(QList<int>, found);
    QTemporaryDir dir;
    for (int n : present)
        writeFile(dir.filePath(QStringLiteral("section%1.xml").arg(n)), section("x"));
    BxHwpxParserPrivate parser;
    // The folder has no content.hpf, so readManifest has to fall back to trying numbered file
    // names.
    parser.packageDir = dir.path();
    QStringList expected;
    for (int n : found)
        expected.append(QStringLiteral("section%1.xml").arg(n));
    QCOMPARE(fileNames(parser.readManifest(dir.path())), expected);
}

void TestHwpxFrame::probingReadsSectionZeroBesideSectionOne()
{
    QTemporaryDir dir;
    const QString contents = dir.filePath(QStringLiteral("Contents"));
    writeFile(contents + QStringLiteral("/section0.xml"), section("zero"));
    writeFile(contents + QStringLiteral("/section1.xml"), section("one"));
    // A manifest that cannot be parsed is treated like an absent one, and the numbered names are
    // tried instead.
    writeFile(contents + QStringLiteral("/content.hpf"), "<broken");

    BxHwpxParser parser;
    std::optional<BxDocument> document = parser.parseFromDir(dir.path());
    QVERIFY(document);
    // Finding section1.xml must not make the reader skip section0.xml; both are read, with zero in
    // front.
    QCOMPARE(document->sectionCount(), 2);
    QCOMPARE(firstText(*document, 0), QStringLiteral("zero"));
    QCOMPARE(firstText(*document, 1), QStringLiteral("one"));
}

void TestHwpxFrame::partialAndFailedSections()
{
    QTemporaryDir dir;
    const QString contents = dir.filePath(QStringLiteral("Contents"));
    writeFile(contents + QStringLiteral("/section0.xml"), section("good"));
    // The oops element is never closed, so the closing tag of the paragraph does not match and the
    // XML reader stops with an error after the section has begun.
    writeFile(contents + QStringLiteral("/section1.xml"), "<hs:sec xmlns:hs=\"urn:s\"><hs:p><oops></hs:p>");

    BxHwpxParser parser;
    std::optional<BxDocument> document = parser.parseFromDir(dir.path());
    // One readable section is enough for a document. The failure is reported through
    // failedSectionCount() and lastError() although the call succeeded, so callers have to look at
    // them even then.
    QVERIFY(document);
    QCOMPARE(parser.failedSectionCount(), 1);
    QCOMPARE(parser.lastError(),
             QStringLiteral("partial render: 1 section(s) failed to parse (last: %1)")
                 .arg(contents + QStringLiteral("/section1.xml")));
    QCOMPARE(firstText(*document, 0), QStringLiteral("good"));
    QCOMPARE(document->sectionCount(), 2);  // the broken one as far as it was read

    writeFile(contents + QStringLiteral("/section0.xml"), "not xml");
    // section1.xml is still broken from the step above, so now both sections fail and no document
    // is returned, not even with the part of section1 that could be read.
    QVERIFY(!parser.parseFromDir(dir.path()));
    QCOMPARE(parser.lastError(), QStringLiteral("all 2 section(s) failed to parse"));

    // A complete read clears what the last one left.
    writeFile(contents + QStringLiteral("/section0.xml"), section("good"));
    writeFile(contents + QStringLiteral("/section1.xml"), section("fine"));
    QVERIFY(parser.parseFromDir(dir.path()));
    QVERIFY(parser.lastError().isEmpty());
    QCOMPARE(parser.failedSectionCount(), 0);
}

void TestHwpxFrame::notes()
{
    BxHwpxParserPrivate parser;
    BxHwpxNote note;
    note.number = 3;
    note.label = QStringLiteral("iii");
    // A note without a paragraph and, below, one whose paragraph has no runs both give null, which
    // leaves it to the caller to build something else.
    QVERIFY(!parser.makeNoteParagraph(note, QStringLiteral("Footnote")));

    note.paragraph = std::make_shared<BxParagraph>();
    QVERIFY(!parser.makeNoteParagraph(note, QStringLiteral("Footnote")));

    BxRun run;
    // The text starts with the note's own number, 3, directly followed by a letter. That number is
    // cut off and replaced by a separate run with the label iii, so that the number does not show
    // twice.
    run.text = QStringLiteral("3Text");
    run.charFormat->fontSize = 9;
    note.paragraph->runs.append(run);
    std::unique_ptr<BxParagraph> made = parser.makeNoteParagraph(note, QStringLiteral("Footnote"));
    QVERIFY(made);
    QCOMPARE(made->styleName, QStringLiteral("Footnote"));
    QCOMPARE(made->runs.size(), 2);
    QCOMPARE(made->runs[0].text, QStringLiteral("iii"));
    QCOMPARE(made->runs[0].charFormat->verticalAlign, 1);
    QCOMPARE(made->runs[1].text, QStringLiteral("Text"));
    // The raised position belongs to the label run alone; the note's text must keep its own
    // alignment.
    QCOMPARE(made->runs[1].charFormat->verticalAlign, 0);
    QCOMPARE(note.paragraph->runs[0].text, QStringLiteral("3Text"));  // the original stays

    // "34" for note 3 is not a label followed by text: a label run goes first.
    note.paragraph->runs[0].text = QStringLiteral("34 apples");
    // Without a label the number itself, 3, is shown in the label run.
    note.label.clear();
    made = parser.makeNoteParagraph(note, QStringLiteral("Endnote"));
    QCOMPARE(made->runs.size(), 2);
    QCOMPARE(made->runs[0].text, QStringLiteral("3"));
    // The added label run takes its font size from the note's first run, which was set to 9 above.
    QCOMPARE(made->runs[0].charFormat->fontSize, 9.0);
    QCOMPARE(made->runs[0].charFormat->verticalAlign, 1);
    QCOMPARE(made->runs[1].text, QStringLiteral("34 apples"));
}

void TestHwpxFrame::notesAtTheEnd()
{
    BxHwpxParserPrivate parser;
    BxDocument document;
    parser.placeNotes(document);  // no section: nothing to do
    QCOMPARE(document.sectionCount(), 0);

    document.addSection();
    // Two sections are needed to show that the notes go to the end of the last one and leave the
    // first untouched.
    document.addSection();
    BxHwpxNote bare;
    // The note has a number and plain text but no paragraph, so makeNoteParagraph gives null for
    // it. placeNotes then builds a paragraph of its own from two runs, the raised number and the
    // text behind a space.
    bare.number = 2;
    bare.text = QStringLiteral("note text");
    parser.footnotes.append(bare);
    parser.placeNotes(document);
    QCOMPARE(document.section(0)->blockCount(), 0);
    QCOMPARE(document.section(1)->blockCount(), 1);  // no endnotes, no separator
    const auto *fallback = dynamic_cast<const BxParagraph *>(document.section(1)->blockAt(0));
    QVERIFY(fallback);
    QCOMPARE(fallback->styleName, QStringLiteral("Footnote"));
    QCOMPARE(fallback->runs.size(), 2);
    QCOMPARE(fallback->runs[0].text, QStringLiteral("2"));
    QCOMPARE(fallback->runs[0].charFormat->fontSize, 7.0);
    QCOMPARE(fallback->runs[0].charFormat->verticalAlign, 1);
    QCOMPARE(fallback->runs[1].text, QStringLiteral(" note text"));
    QCOMPARE(fallback->runs[1].charFormat->fontSize, 8.0);

    BxDocument withEndnotes;
    withEndnotes.addSection();
    // The same parser object is used again, so the footnote is removed to leave the endnote as the
    // only note to place.
    parser.footnotes.clear();
    BxHwpxNote endnote;
    endnote.number = 1;
    endnote.label = QStringLiteral("i");
    parser.endnotes.append(endnote);
    parser.placeNotes(withEndnotes);
    // Endnotes are preceded by a separator paragraph, so a single endnote makes two blocks,
    // whereas the footnote above made one.
    QCOMPARE(withEndnotes.section(0)->blockCount(), 2);
    const auto *separator = dynamic_cast<const BxParagraph *>(withEndnotes.section(0)->blockAt(0));
    QCOMPARE(separator->styleName, QStringLiteral("Endnote"));
    QCOMPARE(separator->plainText(), QString(20, QChar(0x2550)));
    const auto *note = dynamic_cast<const BxParagraph *>(withEndnotes.section(0)->blockAt(1));
    QCOMPARE(note->styleName, QStringLiteral("Endnote"));
    // The label i is preferred to the number 1.
    QCOMPARE(note->runs[0].text, QStringLiteral("i"));
}

void TestHwpxFrame::comments()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("comments.xml"));
    // The attributes mix good and bad values on purpose: a resolved flag in the wrong spelling, a
    // start section behind the end section, a run number that is not a number, and range elements
    // at several levels. The checks below take them one by one.
    writeFile(path,
              "<bx:comments xmlns:bx=\"urn:bx\">"
              "<bx:comment id=\"c1\" email=\"a@b.c\" resolved=\"True\" created=\"2024-01-02T03:04:05Z\" "
              "anchorStartSection=\"2\" anchorEndSection=\"1\" anchorEndBlock=\"4\" anchorEndRun=\"x\" "
              "anchorEndChar=\"7\"><bx:p>Hello <bx:b>world</bx:b></bx:p>"
              "<bx:comment author=\"R\" email=\"r@x\" resolved=\"1\">reply<bx:comment>deep</bx:comment>"
              "</bx:comment>tail<bx:range startBlock=\"9\"/></bx:comment>"
              "<bx:comment/><bx:comment/>"
              "<bx:group><bx:range/></bx:group>"
              "<bx:range startBlock=\"5\" endBlock=\"3\"/>"
              "<bx:range startBlock=\"1\" startRun=\"2\" endBlock=\"3\" endRun=\"4\" commentId=\"c1\"/>"
              "</bx:comments>");
    BxHwpxParserPrivate parser;
    parser.packageDir = dir.path();
    BxDocument document;
    QVERIFY(parser.parseComments(path, document));
    // The depth counter must be back at zero after nested comments, or the next file read by the
    // same object would reach the nesting limit too early.
    QCOMPARE(parser.commentDepth, 0);

    const QList<BxComment> comments = document.commentManager()->comments();
    QCOMPARE(comments.size(), 3);
    const BxComment &first = comments[0];
    QCOMPARE(first.id, QStringLiteral("c1"));
    // The comment has no author, so its email is used; the reply below has both, and there the
    // author wins.
    QCOMPARE(first.author, QStringLiteral("a@b.c"));
    // "True" with a capital letter does not count as resolved, while "1" on the reply does.
    QVERIFY(!first.resolved);
    QCOMPARE(first.created, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // The file gives start section 2 but end section 1. The start comes out as the default
    // position, while the end keeps its values.
    QCOMPARE(first.start, BxPosition());
    // The end run "x" is not a number and becomes 0.
    QCOMPARE(first.end, (BxPosition{1, 4, 0, 7}));
    // The text gathers the paragraph, the nested b element and the tail behind the reply, but not
    // the reply's own words, which belong to the reply.
    QCOMPARE(first.text, QStringLiteral("Hello worldtail"));
    QCOMPARE(first.replies.size(), 1);
    QCOMPARE(first.replies[0].author, QStringLiteral("R"));
    QVERIFY(first.replies[0].resolved);
    QCOMPARE(first.replies[0].text, QStringLiteral("reply"));
    QVERIFY(!first.replies[0].created.isValid());
    QCOMPARE(first.replies[0].replies.size(), 1);
    QCOMPARE(first.replies[0].replies[0].text, QStringLiteral("deep"));
    // Comments without an id get a generated one. Two of them are read here so that the check
    // below can show that the ids differ.
    QVERIFY(!comments[1].id.isEmpty());
    QVERIFY(comments[1].id != comments[2].id);
    QVERIFY(!comments[1].id.startsWith(QLatin1Char('{')));

    const QList<BxCommentRange> &ranges = document.commentRanges();
    // The file holds four range elements but only two come out, in file order. The first equals a
    // default range, so neither block 9 from inside the comment nor the reversed pair 5 to 3
    // survives as written.
    QCOMPARE(ranges.size(), 2);
    QCOMPARE(ranges[0], BxCommentRange());
    QCOMPARE(ranges[1].startBlock, 1);
    QCOMPARE(ranges[1].endRun, 4);
    QCOMPARE(ranges[1].commentIds, QStringList{QStringLiteral("c1")});

    BxDocument other;
    QVERIFY(!parser.parseComments(dir.filePath(QStringLiteral("missing.xml")), other));
}

void TestHwpxFrame::commentNestingIsBounded()
{
    // Hostile nesting must end without exhausting the stack.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("comments.xml"));
    QByteArray xml = "<comments>";
    for (int i = 0; i < 5000; ++i)
        xml += "<comment id=\"n\">";
    for (int i = 0; i < 5000; ++i)
        xml += "</comment>";
    xml += "</comments>";
    writeFile(path, xml);
    BxHwpxParserPrivate parser;
    parser.packageDir = dir.path();
    BxDocument document;
    // The result is not checked, since this test is about reading to an end with a bounded depth;
    // the next test checks what is returned.
    parser.parseComments(path, document);
    QCOMPARE(parser.commentDepth, 0);
    int depth = 0;
    const QList<BxComment> comments = document.commentManager()->comments();
    QVERIFY(!comments.isEmpty());
    // The chain is followed through the first reply at each level, and depth counts the steps from
    // the outermost comment downwards.
    for (const BxComment *c = &comments.first(); !c->replies.isEmpty(); c = &c->replies.first())
        ++depth;
    QVERIFY(depth <= 64);
}

void TestHwpxFrame::commentsNestedTooDeepAreDroppedWhole()
{
    // A reply beyond the limit is passed over with everything inside it; it
    // must not leave empty replies behind nor end its parent early.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("comments.xml"));
    QByteArray xml = "<comments>";
    for (int i = 0; i < 70; ++i)
        xml += "<comment id=\"n\">";
    for (int i = 0; i < 70; ++i)
        xml += "</comment>";
    // This comment stands after the deep chain. It can come out as a second top-level comment with
    // its own text only if the reader matched every closing tag of the dropped replies and did not
    // lose its place.
    xml += "<comment id=\"last\">after</comment></comments>";
    writeFile(path, xml);
    BxHwpxParserPrivate parser;
    parser.packageDir = dir.path();
    BxDocument document;
    QVERIFY(parser.parseComments(path, document));
    // The limit leaves an error text although parseComments returns true, because the rest of the
    // file was read.
    QCOMPARE(parser.lastError, QStringLiteral("Comment nesting exceeded depth limit 64"));
    const QList<BxComment> comments = document.commentManager()->comments();
    QCOMPARE(comments.size(), 2);
    QCOMPARE(comments[1].id, QStringLiteral("last"));
    QCOMPARE(comments[1].text, QStringLiteral("after"));
    int depth = 0;
    // The pointer is declared outside the loop because the deepest kept comment is checked once
    // more after it.
    const BxComment *c = &comments.first();
    for (; !c->replies.isEmpty(); c = &c->replies.first()) {
        QCOMPARE(c->replies.size(), 1);
        ++depth;
    }
    // Of the 70 nested comments 64 are kept, the outermost one and 63 replies below it, and the
    // inner 6 are dropped.
    QCOMPARE(depth, 63);
    QCOMPARE(c->id, QStringLiteral("n"));
}

void TestHwpxFrame::corpusPackages_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(BX_CORPUS_DIR "/hwpx"));
    const QStringList files = corpus.entryList({QStringLiteral("*.hwpx")}, QDir::Files, QDir::Name);
    // An empty path stands for a missing corpus, so that the test function itself can report it.
    if (files.isEmpty())
        QTest::newRow("no corpus") << QString();
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

void TestHwpxFrame::corpusPackages()
{
    // Packages written by other programs: every one opens or says why not, and
    // its header definitions are read.
    QFETCH(QString, path);
    if (path.isEmpty())
        BX_CORPUS_MISSING("No HWPX documents in the corpus folder");
    BxHwpxParser parser;
    const std::optional<BxDocument> document = parser.open(path);
    // A package may be refused, but only with a reason; the checks below apply to the ones that
    // open.
    if (!document) {
        QVERIFY(!parser.lastError().isEmpty());
        return;
    }
    QVERIFY(document->sectionCount() > 0);
    QVERIFY(parser.d_func()->owpmlMode);
    // Unlike the package parts, the format tables stay in the parser after the read, which is why
    // they can be examined here.
    QVERIFY(!parser.d_func()->charFormatsById.isEmpty());
    QVERIFY(!parser.d_func()->paraFormatsById.isEmpty());
    QVERIFY(!document->styles().isEmpty());
    QVERIFY(document->originalPartNames().contains(QStringLiteral("Contents/header.xml")));
}

// The tests need no window, so the main function is made without a GUI application. The .moc file
// has to be included at the end because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestHwpxFrame)
#include "tst_hwpxframe.moc"
