/*
 * Tests the functions that pick a document's format, read and write it, stage remote files, place
 * recovery copies and look up templates. The table-driven tests take their rows from the slot of
 * the same name ending in _data; the others build their case in place. The files made here lie
 * mainly in one temporary folder that the tests share, so what one test writes is still there for
 * the next. The run must begin with the switch to Qt's test locations, because staging and the
 * template test use per-user folders and the latter deletes one of them.
 */
#include "bxsamplefiles.h"
#include "bxzipparts.h"
#include "formats/hwp/cfbbuilder.h"

#include "ui/bxdocumentio.h"
#include "ui/bxrecoverycopy.h"
#include "ui/bxremotestaging.h"
#include "ui/bxtemplatefolders.h"

#include "doc/bximage.h"
#include "doc/bxtestdocs.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brixo::Doc;
using namespace brixo::Ui;
using namespace BxSampleFiles;

class TestBxDocumentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds this slot by its name and calls it once, before the first test and its data
    // slot.
    void initTestCase();
    void openFormat_data();
    void openFormat();
    void sourceFormatAfterReading_data();
    void sourceFormatAfterReading();
    void comparisonReaderUsesTheNameOnly();
    void pdfPagesBecomePictures();
    void writersByFormat_data();
    void writersByFormat();
    void plainTextStaysPlain();
    void marginsComeBackExactly();
    void stagedNames_data();
    void stagedNames();
    void stagingKeepsUrlsApart();
    void stagingCopiesBothWays();
    void recoveryPath_data();
    void recoveryPath();
    void recoveryOfDocumentWithoutWriter();
    void refusedNames_data();
    void refusedNames();
    void refusedFilesSayWhy_data();
    void refusedFilesSayWhy();
    void templateFoldersAndNames();

private:
    // Gives back the path it wrote to, so that a call can stand directly inside the check that
    // reads the file.
    QString file(const QString &name, const QByteArray &bytes);
    // Lives as long as the test object and removes its folder when destroyed. A name used by two
    // tests means the same file, so give a new test names of its own.
    QTemporaryDir m_dir;
};

void TestBxDocumentFiles::initTestCase()
{
    // Must come before anything asks for a standard location. Without it, the cleanup in
    // templateFoldersAndNames would remove the real templates folder of the person running the
    // tests.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

QString TestBxDocumentFiles::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    writeBytes(path, bytes);
    return path;
}

void TestBxDocumentFiles::openFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");

    // The same leading bytes go under four names: for docx, hwpx and epub the content overrules
    // the suffix and gives Hwp, while for rtf the suffix stands.
    const QByteArray ole2 = compoundFileHead();
    QTest::newRow("docx holding HWP") << "a.docx" << ole2 << int(Hwp);
    QTest::newRow("hwpx holding HWP") << "b.hwpx" << ole2 << int(Hwp);
    QTest::newRow("epub holding HWP") << "c.epub" << ole2 << int(Hwp);
    QTest::newRow("rtf holding OLE2") << "d.rtf" << ole2 << int(Rtf);
    // Only the four-byte ZIP signature is written, so the format has to come from the suffix,
    // matched without regard to case.
    QTest::newRow("upper-case suffix") << "e.DOCX" << QByteArray("PK\x03\x04", 4) << int(Docx);
    QTest::newRow("text") << "f.txt" << QByteArray("x") << int(Txt);
    QTest::newRow("tsv") << "g.tsv" << QByteArray("x") << int(Csv);
    QTest::newRow("htm") << "h.htm" << QByteArray("x") << int(Html);
    // Unknown does not mean unreadable: sourceFormatAfterReading passes a workbook through this
    // same choice and still gets a document.
    QTest::newRow("xlsx") << "i.xlsx" << QByteArray("PK\x03\x04", 4) << int(Unknown);
}

void TestBxDocumentFiles::openFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QCOMPARE(openFormatForPath(file(name, bytes)), format);
}

void TestBxDocumentFiles::sourceFormatAfterReading_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sourceFormat");
    QTest::addColumn<QString>("text"); // empty: reading fails

    // A text file carries the Markdown id once read, which is why plainTextStaysPlain has to check
    // that the writer tells .txt from .md by the path.
    QTest::newRow("txt") << "plain.txt" << int(Markdown) << "plain words";
    QTest::newRow("md") << "notes.md" << int(Markdown) << "notes";
    QTest::newRow("rtf") << "letter.rtf" << int(Unknown) << "rich";
    QTest::newRow("html") << "page.html" << int(Unknown) << "web";
    QTest::newRow("csv") << "table.csv" << int(Csv) << "";
    QTest::newRow("xlsx") << "book.xlsx" << int(Unknown) << "";
    QTest::newRow("XLSX") << "BOOK2.XLSX" << int(Unknown) << "";
    // The negative value is no format; it marks the row whose file must give no document. The file
    // gets the same kind of workbook as the .xlsx rows, so the name alone makes the difference.
    QTest::newRow("xls") << "old.xls" << -1 << "";
}

void TestBxDocumentFiles::sourceFormatAfterReading()
{
    QFETCH(QString, name);
    QFETCH(int, sourceFormat);
    QFETCH(QString, text);

    const QString path = m_dir.filePath(name);
    // Lower-cased only to choose the content to write: BOOK2.XLSX gets a workbook too, while its
    // path keeps the capitals that the reader has to cope with.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == "txt" || suffix == "md")
        QVERIFY(writeBytes(path, text.toUtf8()));
    else if (suffix == "rtf")
        QVERIFY(writeBytes(path, "{\\rtf1\\ansi " + text.toUtf8() + "\\par}"));
    else if (suffix == "html")
        QVERIFY(writeBytes(path, "<html><body><p>" + text.toUtf8() + "</p></body></html>"));
    else if (suffix == "csv")
        QVERIFY(writeBytes(path, "a,b\n1,2\n"));
    else if (suffix == "xlsx" || suffix == "xls")
        QVERIFY(writeWorkbook(path));

    // Goes through the same two steps as refusedFilesSayWhy: the path gives the format, then the
    // reader is called with it.
    BxOpenedFile opened = readFileAs(path, openFormatForPath(path));
    // The sign of the expected format decides whether reading must fail. An empty text does not:
    // the csv and xlsx rows have none, yet must open, and merely skip the check of the words
    // below.
    if (sourceFormat < 0) {
        QVERIFY(!opened.document);
        return;
    }
    QVERIFY(opened.document);
    QCOMPARE(int(opened.document->sourceFormat()), sourceFormat);
    QVERIFY(opened.warningDetail.isEmpty());
    if (!text.isEmpty())
        QVERIFY(BxTestDocs::paragraph(*opened.document, 0)->plainText().contains(text));
}

void TestBxDocumentFiles::comparisonReaderUsesTheNameOnly()
{
    // An HWP file under a package name opens in a tab, but comparison reads
    // by name alone and refuses it, as it refuses PDF, HWP and XLSX.
    const QString disguised = file("disguised.docx", compoundFileHead());
    // These are the bytes and the suffix that openFormat_data expects to be taken for Hwp, so the
    // refusal shows that the comparison reader does not go through that choice.
    QVERIFY(!readDocumentFile(disguised));
    const QString pdf = m_dir.filePath("compare.pdf");
    QVERIFY(writePdf(pdf, 1));
    QVERIFY(!readDocumentFile(pdf));
    // One file that does read, so that the refusals above cannot come from a function that refuses
    // whatever it is given.
    QVERIFY(readDocumentFile(file("compare.md", "# Title\n\ntext\n")));
}

void TestBxDocumentFiles::pdfPagesBecomePictures()
{
    const QString path = m_dir.filePath("three.pdf");
    QVERIFY(writePdf(path, 3));
    const BxOpenedFile opened = readFileAs(path, Pdf);
    QVERIFY(opened.document);
    const BxDocument &document = *opened.document;
    // The pages are kept only as pictures, so the document does not claim Pdf as the format it
    // came from.
    QCOMPARE(int(document.sourceFormat()), int(Unknown));
    QCOMPARE(document.sectionCount(), 1);
    const BxPageSetup &setup = document.section(0)->pageSetup;
    QCOMPARE(setup.paperSize, int(PaperCustom));
    // A5 is 148 x 210 mm.
    QVERIFY(qAbs(setup.customSize.width() - 148 * 72 / 25.4) < 1);
    // 148 mm is 148 * 72 / 25.4 = 419.5 pt and 210 mm is 595.3 pt; the tolerance of 1 pt leaves
    // room for page sizes rounded to whole points.
    QVERIFY(qAbs(setup.customSize.height() - 210 * 72 / 25.4) < 1);
    QCOMPARE(setup.margins.top, 6.0);
    QCOMPARE(setup.margins.left, 6.0);
    // Only the page's outer margins are narrowed to 6 pt; the header distance must stay at the
    // default of a new BxPageMargins.
    QCOMPARE(setup.margins.header, BxPageMargins().header);
    QCOMPARE(document.section(0)->blockCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto *picture = dynamic_cast<const BxImage *>(document.section(0)->blockAt(i));
        QVERIFY(picture);
        QCOMPARE(picture->mimeType, QString("image/png"));
        // The escape ends after 89 because P is not a hexadecimal digit, so the literal is the
        // byte 0x89 followed by the letters PNG.
        QVERIFY(picture->data.startsWith("\x89PNG"));
        // The three pictures share one section, so page breaks keep the PDF's pages apart. The
        // first has none, as it would put an empty page in front.
        QCOMPARE(picture->pageBreakBefore, i > 0);
        // Scaled into the page less 6 pt on each side, proportions kept.
        QVERIFY(picture->width <= setup.customSize.width() - 12 + 0.01);
        // For A5 the room is 407.5 x 583.3 pt. The width is reached first: at 407.5 pt wide, the
        // ratio 148 / 210 gives a height of about 578.3 pt, which fits.
        QVERIFY(picture->height <= setup.customSize.height() - 12 + 0.01);
        QVERIFY(qAbs(picture->width / picture->height - 148.0 / 210.0) < 0.01);
    }
    QVERIFY(!readFileAs(file("broken.pdf", "not a pdf"), Pdf).document);
}

void TestBxDocumentFiles::writersByFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("written");
    // Relies on the enum's order: the values run without a gap from Hwpx to Unknown, and those up
    // to Markdown are the ones with a writer. A new format placed on the wrong side of Markdown
    // makes its row fail.
    for (int format = Hwpx; format <= Unknown; ++format)
        QTest::newRow(qPrintable(fileFormatName(format))) << format << (format <= Markdown);
}

void TestBxDocumentFiles::writersByFormat()
{
    QFETCH(int, format);
    QFETCH(bool, written);
    BxDocument document = BxTestDocs::makeDocument({{"보고서 본문"}});
    const QString path = m_dir.filePath("written." + fileFormatName(format));
    // Clears away a file of that name, so that the size checked below can only come from this
    // write.
    QFile::remove(path);
    QCOMPARE(hasWriter(format), written);
    QCOMPARE(writeDocumentFile(document, path, format), written);
    // QFileInfo gives size 0 for a file that does not exist, so one comparison covers both cases:
    // a written format leaves bytes, and a refused one leaves no file or an empty one.
    QCOMPARE(QFileInfo(path).size() > 0, written);
}

void TestBxDocumentFiles::plainTextStaysPlain()
{
    // A text file carries the Markdown id after reading; bold added since
    // must not come back as asterisks in the .txt file, while a .md file
    // does get Markdown.
    BxDocument document = BxTestDocs::makeDocument({{"plain ", "bold"}});
    // The words are two runs of one paragraph, and only the second is made bold, so the Markdown
    // file must put its asterisks around that word alone.
    BxTestDocs::paragraph(document, 0)->runs[1].charFormat->bold = true;
    const QString txt = m_dir.filePath("kept.txt");
    const QString md = m_dir.filePath("kept.md");
    // Both calls pass the same format id; only the suffix of the path differs, so that is what the
    // writer must go by.
    QVERIFY(writeDocumentFile(document, txt, Markdown));
    QVERIFY(writeDocumentFile(document, md, Markdown));
    // Trimmed, so that a line end closing the file does not matter; asterisks would still show.
    QCOMPARE(QString::fromUtf8(readBytes(txt)).trimmed(), QString("plain bold"));
    QVERIFY(readBytes(md).contains("**bold**"));
}

void TestBxDocumentFiles::marginsComeBackExactly()
{
    BxDocument document = BxTestDocs::makeDocument({{"x"}});
    document.addSection();
    // Six different values, so that two margins swapped on the way back would be noticed.
    document.section(0)->pageSetup.margins = {20, 30, 40, 50, 60, 70}; // top below header
    document.section(1)->pageSetup.margins = {85.04, 56.69, 85.04, 85.04, 42.52, 42.52};
    document.setSourceFormat(Hwpx);
    // Has to be taken before the first conversion, while the margins are still the original ones.
    // It covers both sections, whose margins differ, so restoring them in the wrong order would
    // fail too.
    const std::vector<BxPageMargins> kept = sectionMargins(document);
    document.convertMarginsForFormat(Docx);
    // Set between the two conversions, so that the second one starts from a document that counts
    // as Docx, as it would after a save in that format.
    document.setSourceFormat(Docx);
    document.convertMarginsForFormat(Hwpx); // the lossy way back
    restoreSectionMargins(document, kept);
    // The extra parentheses keep the macro from splitting its arguments at the commas, which
    // braces alone do not prevent.
    QCOMPARE(document.section(0)->pageSetup.margins, (BxPageMargins{20, 30, 40, 50, 60, 70}));
    QCOMPARE(document.section(1)->pageSetup.margins,
             (BxPageMargins{85.04, 56.69, 85.04, 85.04, 42.52, 42.52}));
}

void TestBxDocumentFiles::stagedNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "/srv/share/report.hwpx" << "report.hwpx";
    // %5C is an encoded backslash, so the last part of the path decodes to a name with two steps
    // upwards in it. Each backslash becomes an underscore, and the dots left over no longer lead
    // anywhere.
    QTest::newRow("escaped backslashes") << "/srv/share/..%5C..%5Cevil.hwpx" << ".._.._evil.hwpx";
    // Nothing usable is left of a name made of dots alone, so it gets the same fallback as a URL
    // that ends in a slash.
    QTest::newRow("dots only") << "/srv/share/x/.." << "document.bin";
    QTest::newRow("trailing dots") << "/srv/share/name.." << "name";
    QTest::newRow("no file name") << "/srv/share/" << "document.bin";
    QTest::newRow("colon and star") << "/srv/share/a:b*c.docx" << "a_b_c.docx";
    // Three encoded bytes make one syllable in UTF-8: %EB%B3%B4 is 보. The name must be decoded
    // before it is used, and letters outside ASCII must survive.
    QTest::newRow("Korean") << "/srv/share/%EB%B3%B4%EA%B3%A0%EC%84%9C.hwpx" << "보고서.hwpx";
}

void TestBxDocumentFiles::stagedNames()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    const QUrl remote(url);
    QCOMPARE(stagedFileName(remote), name);
    // Asks only for the place of the copy; nothing is fetched, so the URLs need not exist. The
    // folder for it is nevertheless created, as checked below.
    const QString staged = materializeRemoteUrl(remote);
    QCOMPARE(QFileInfo(staged).fileName(), name);
    // Inside its own folder, inside the cache folder.
    const QString parent = QFileInfo(staged).absolutePath();
    // The staged file must lie exactly two levels below the cache folder's path, which a name that
    // still climbed upwards would break.
    QCOMPARE(QFileInfo(parent).absolutePath(), QFileInfo(remoteDocsFolder()).absoluteFilePath());
    QVERIFY(QFileInfo(parent).isDir());
    // Takes the URL, not the staged path, and must remove the folder made for it along with any
    // file inside.
    removeStagedCopy(remote);
    QVERIFY(!QFileInfo::exists(parent));
}

void TestBxDocumentFiles::stagingKeepsUrlsApart()
{
    // A URL made from a bare path has no file scheme, so Qt does not count it as local and it
    // takes the remote way without a network.
    const QUrl first(m_dir.filePath("one/same.hwpx"));
    const QUrl second(m_dir.filePath("two/same.hwpx"));
    QVERIFY(!first.isLocalFile());
    QVERIFY(first.toLocalFile().isEmpty());
    // Both URLs end in the same file name, so the folder has to differ. The same URL must give the
    // same path again, or a later save could not find its copy.
    QVERIFY(materializeRemoteUrl(first) != materializeRemoteUrl(second));
    QCOMPARE(materializeRemoteUrl(first), materializeRemoteUrl(first));
    removeStagedCopy(first);
    removeStagedCopy(second);
}

void TestBxDocumentFiles::stagingCopiesBothWays()
{
    const QString original = file("remote.md", "first");
    const QUrl url(original); // scheme-less: not a local file, QFile opens the text
    QString error;
    const QString staged = copyRemoteUrlToLocal(url, &error);
    QVERIFY2(!staged.isEmpty(), qPrintable(error));
    QVERIFY(staged != original);
    QCOMPARE(readBytes(staged), QByteArray("first"));

    QVERIFY(writeBytes(staged, "second"));
    QVERIFY(copyLocalToRemote(staged, url, &error));
    QCOMPARE(readBytes(original), QByteArray("second"));

    // The folder was never made, so the file can be neither written nor read, and both directions
    // have to fail with a message.
    const QUrl unwritable(m_dir.filePath("no/such/folder/x.md"));
    QVERIFY(!copyLocalToRemote(staged, unwritable, &error));
    QVERIFY(!error.isEmpty());
    // Without this, the message left by the failed upload would satisfy the check on the failed
    // download.
    error.clear();
    QVERIFY(copyRemoteUrlToLocal(unwritable, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    removeStagedCopy(url);
    QVERIFY(!QFileInfo::exists(staged));
}

void TestBxDocumentFiles::recoveryPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("recovery");
    // The copy stays in the document's own folder, and its name is the full file name, suffixes
    // included, behind the prefix.
    QTest::newRow("hwpx") << "/docs/report.hwpx" << "/docs/~$report.hwpx";
    QTest::newRow("two suffixes") << "/docs/a.b.docx" << "/docs/~$a.b.docx";
    // The prefix is added even where it already stands, so a recovery copy opened as a document
    // never has itself as its recovery path.
    QTest::newRow("its own copy") << "/docs/~$x.hwpx" << "/docs/~$~$x.hwpx";
    // A document that has not been saved has no folder to put a copy in, so the result must be
    // empty and not a bare prefix.
    QTest::newRow("empty") << "" << "";
}

void TestBxDocumentFiles::recoveryPath()
{
    QFETCH(QString, path);
    QFETCH(QString, recovery);
    QCOMPARE(recoveryFilePath(path), recovery);
}

void TestBxDocumentFiles::recoveryOfDocumentWithoutWriter()
{
    // A document read from RTF has no writer of its own; its recovery copy
    // is written as HWPX under its own name, and reads back.
    BxDocument document = BxTestDocs::makeDocument({{"회복할 글"}});
    document.setSourceFormat(Unknown);
    const QString path = m_dir.filePath("letter.rtf");
    document.setFilePath(path);
    const QString recovery = recoveryFilePath(path);
    QVERIFY(writeRecoveryCopy(document, recovery));
    // The copy is called ~$letter.rtf but holds HWPX, so the format is judged from the content;
    // readRecoveryCopy must not trust the suffix either.
    QCOMPARE(int(fileFormatFromContent(recovery)), int(Hwpx));
    std::optional<BxDocument> restored = readRecoveryCopy(recovery);
    QVERIFY(restored);
    QCOMPARE(BxTestDocs::paragraph(*restored, 0)->plainText(), QString("회복할 글"));

    // A document with a writer keeps its own format.
    document.setSourceFormat(Docx);
    const QString docx = recoveryFilePath(m_dir.filePath("memo.docx"));
    QVERIFY(writeRecoveryCopy(document, docx));
    QVERIFY(readRecoveryCopy(docx));
    QCOMPARE(recoveryWriteFormat(Docx), int(Docx));
    // An HWP document has no writer for its own format in recovery, so its copy is HWPX as well.
    QCOMPARE(recoveryWriteFormat(Hwp), int(Hwpx));

    // A missing folder and unreadable content are reported through the return value: false from
    // the writer, an empty optional from the reader.
    QVERIFY(!writeRecoveryCopy(document, m_dir.filePath("no/folder/~$x.docx")));
    QVERIFY(!readRecoveryCopy(file("~$empty.hwpx", "garbage")));
}

void TestBxDocumentFiles::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("plain") << "report" << false;
    QTest::newRow("Korean") << "보고서 양식" << false;
    QTest::newRow("single dot") << "a.b" << false;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("slash") << "a/b" << true;
    QTest::newRow("backslash") << "a\\b" << true;
    QTest::newRow("dots") << ".." << true;
    // Two dots in a row are refused wherever they stand, even where they could not climb out of a
    // folder, while a single dot passes.
    QTest::newRow("dots inside") << "a..b" << true;
}

void TestBxDocumentFiles::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QCOMPARE(isRefusedFileName(name), refused);
    // A refused name must find nothing in either lookup. Nothing is checked for an accepted name,
    // since a file of that name need not exist.
    if (refused) {
        QVERIFY(templatePath(name).isEmpty());
        QVERIFY(bundledDocumentPath(name).isEmpty());
    }
}

void TestBxDocumentFiles::refusedFilesSayWhy_data()
{
    QTest::addColumn<QString>("name");
    // The name decides which reader is tried, and the kind picks the branch of refusedFilesSayWhy
    // that builds the bytes. A kind no branch knows falls through to plain text, so a new one
    // needs its own branch.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString locked = QStringLiteral("암호로 보호된 문서는 열 수 없습니다");
    QTest::newRow("Word file with a password") << "locked.docx" << "encrypted package" << locked;
    QTest::newRow("HWP file with a password") << "locked.hwp" << "encrypted HWP" << locked;
    QTest::newRow("HWPX file with a password") << "locked.hwpx" << "encrypted HWPX" << locked;
    QTest::newRow("ODT file with a password") << "locked.odt" << "encrypted ODT" << locked;
    QTest::newRow("text named as Word") << "words.docx" << "text"
                                        << QStringLiteral("이 파일은 Word 문서가 아닙니다");
    QTest::newRow("PDF named as Word") << "pages.docx" << "PDF"
                                       << QStringLiteral("이 파일은 Word 문서가 아니라 PDF 문서입니다");
    QTest::newRow("ODT named as HWPX") << "odt.hwpx" << "ODT"
                                       << QStringLiteral("이 파일은 HWPX 문서가 아니라 ODT 문서입니다");
    QTest::newRow("text named as ODT") << "words.odt" << "text"
                                       << QStringLiteral("이 파일은 ODT 문서가 아닙니다");
    // The file begins as a ZIP package should and then breaks off into noise. It must be refused,
    // but the bytes tell neither a password nor another format, so no reason is expected.
    QTest::newRow("damaged Word package") << "damaged.docx" << "broken ZIP" << QString();
}

// A file its reader refuses says why, when the bytes tell: a password locks
// it, or it is not the format its name says.
void TestBxDocumentFiles::refusedFilesSayWhy()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(name);
    // ECMA-376 part 2: an encrypted package is a compound file whose root
    // holds EncryptionInfo and EncryptedPackage.
    const QByteArray encryptedManifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"%1\"/>"
        "<manifest:file-entry manifest:full-path=\"%2\" manifest:media-type=\"text/xml\" manifest:size=\"900\">"
        "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" manifest:checksum=\"AAAA\">"
        "<manifest:algorithm manifest:algorithm-name=\"Blowfish CFB\" manifest:initialisation-vector=\"AAAA\"/>"
        "<manifest:key-derivation manifest:key-derivation-name=\"PBKDF2\" manifest:iteration-count=\"1024\" "
        "manifest:salt=\"AAAA\"/></manifest:encryption-data></manifest:file-entry></manifest:manifest>";
    // Stands for encrypted content: a reader that went on to parse it would find neither XML nor a
    // compressed stream. The manifest above takes the package's media type as %1 and the path of
    // the encrypted part as %2.
    const QByteArray scrambled(600, '\x9C');
    if (kind == QLatin1String("encrypted package")) {
        QVERIFY(writeBytes(path, bxtest::buildCompoundFile({{QStringLiteral("EncryptionInfo"), QByteArray(200, '\x04')},
                                                            {QStringLiteral("EncryptedPackage"), scrambled}})));
    } else if (kind == QLatin1String("encrypted HWP")) {
        // The FileHeader's properties, bit 1: the document has a password.
        QByteArray header("HWP Document File");
        // The signature has 17 characters, so 15 zero bytes fill it up to 32. The next 8 bytes
        // bring the header to 40, and 216 more zeros to its full 256.
        header.append(QByteArray(32 - header.size(), '\0'));
        // The last four bytes are the properties, a little-endian 3, so bits 0 and 1 are both set.
        header.append(QByteArray::fromHex("0003000503000000"));
        header.append(QByteArray(256 - header.size(), '\0'));
        QVERIFY(writeBytes(path, bxtest::buildCompoundFile({{QStringLiteral("FileHeader"), header},
                                                            {QStringLiteral("BodyText/Section0"), scrambled}})));
    } else if (kind == QLatin1String("encrypted HWPX")) {
        // The package is whole apart from the scrambled section: the content list names it and the
        // manifest marks it as encrypted, so the refusal has to come from the manifest.
        QVERIFY(zipParts({{QStringLiteral("mimetype"), "application/hwp+zip"},
                          {QStringLiteral("META-INF/manifest.xml"),
                           QString::fromLatin1(encryptedManifest).arg(QStringLiteral("application/hwp+zip"),
                                                                      QStringLiteral("Contents/section0.xml")).toUtf8()},
                          {QStringLiteral("Contents/content.hpf"),
                           "<opf:package xmlns:opf=\"http://www.idpf.org/2007/opf/\"><opf:manifest>"
                           "<opf:item id=\"section0\" href=\"Contents/section0.xml\" media-type=\"application/xml\"/>"
                           "</opf:manifest><opf:spine><opf:itemref idref=\"section0\"/></opf:spine></opf:package>"},
                          {QStringLiteral("Contents/section0.xml"), scrambled}},
                         path));
    } else if (kind == QLatin1String("encrypted ODT")) {
        // Built like the HWPX case, but the part marked as encrypted is content.xml, and the media
        // type is given both in mimetype and in the manifest.
        QVERIFY(zipParts({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                          {QStringLiteral("META-INF/manifest.xml"),
                           QString::fromLatin1(encryptedManifest)
                               .arg(QStringLiteral("application/vnd.oasis.opendocument.text"),
                                    QStringLiteral("content.xml")).toUtf8()},
                          {QStringLiteral("content.xml"), scrambled}},
                         path));
    } else if (kind == QLatin1String("ODT")) {
        // Has no manifest and nothing encrypted, so the reason can only be that the format is not
        // the one the name says.
        QVERIFY(zipParts({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                          {QStringLiteral("content.xml"), "<office:document-content/>"}},
                         path));
    } else if (kind == QLatin1String("PDF")) {
        QVERIFY(writePdf(path, 1));
    } else if (kind == QLatin1String("broken ZIP")) {
        QVERIFY(writeBytes(path, QByteArray("PK\x03\x04", 4) + scrambled));
    } else {
        QVERIFY(writeBytes(path, "plain words, no package"));
    }
    // A compound file named .docx can be taken for Hwp here, as openFormat_data shows, and the
    // reason must still be the password.
    const BxOpenedFile opened = readFileAs(path, openFormatForPath(path));
    QVERIFY(!opened.document);
    QCOMPARE(opened.refusal, reason);
}

void TestBxDocumentFiles::templateFoldersAndNames()
{
    const QString user = userTemplatesFolder();
    QCOMPARE(user, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                       + "/templates");
    const QString program = QCoreApplication::applicationDirPath();
    // The order is the order of search. The paths are compared as plain strings, so the ".." parts
    // must be left as they are and not resolved.
    QCOMPARE(templateFolders(),
             (QStringList{user, program + "/templates", program + "/../resources/templates",
                          program + "/../../resources/templates"}));
    QCOMPARE(templateNameFilters(), (QStringList{"*.hwpx", "*.docx", "*.odt"}));

    const QString shipped = program + "/templates";
    // The cleanup below deletes this folder with everything in it, so the test stops here if there
    // was already one beside the program.
    QVERIFY(!QFileInfo::exists(shipped));
    QVERIFY(QDir().mkpath(user));
    QVERIFY(QDir().mkpath(shipped));
    // A failed check returns from the slot at once; the guard still removes both folders then, so
    // that the next run passes the check above.
    auto cleanup = qScopeGuard([&] {
        QDir(user).removeRecursively();
        QDir(shipped).removeRecursively();
    });
    QVERIFY(writeBytes(user + "/report.hwpx", "x"));
    // The same base name as the user's file but another suffix: names are listed without suffix,
    // so this one must be dropped as a duplicate.
    QVERIFY(writeBytes(shipped + "/report.docx", "x"));
    QVERIFY(writeBytes(shipped + "/memo.odt", "x"));
    QVERIFY(writeBytes(shipped + "/notes.txt", "x"));
    // The user's folder first, then the program's, each in name order, a
    // name once; the program's own templates (공문 among them) come after.
    const QStringList names = templateNames();
    // "report" comes from the user's folder and "memo" from the program's; sorted as one list,
    // "memo" would come first.
    QCOMPARE(names.mid(0, 2), (QStringList{"report", "memo"}));
    QVERIFY(names.mid(2).contains(QStringLiteral("공문")));
    QVERIFY(!names.contains(QStringLiteral("notes")));
    // The lookup follows the same order as the list, so the user's .hwpx hides the program's .docx
    // of that name.
    QCOMPARE(templatePath("report"), QFileInfo(user + "/report.hwpx").absoluteFilePath());
    QCOMPARE(templatePath("memo"), QFileInfo(shipped + "/memo.odt").absoluteFilePath());
    // The file exists, but .txt is not among the name filters, so the lookup must pass over it
    // just as the list does.
    QVERIFY(templatePath("notes").isEmpty());

    QVERIFY(writeBytes(shipped + "/NOTICE.txt", "x"));
    // The file is really there; the slash in the name is what makes the lookup refuse it.
    QCOMPARE(bundledDocumentPath("templates/NOTICE.txt").isEmpty(), true);
    // The test's own executable serves as a file certain to exist in the program's folder,
    // whatever else is installed there.
    QCOMPARE(bundledDocumentPath(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
             QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath());
    QVERIFY(bundledDocumentPath("no-such-notice.txt").isEmpty());
}

// Supplies main with the application object that applicationDirPath needs. The class with Q_OBJECT
// is defined in this source and not in a header, so moc's output has to be included after it.
QTEST_MAIN(TestBxDocumentFiles)
#include "tst_bxdocumentfiles.moc"
