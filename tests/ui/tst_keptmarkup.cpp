// Markup and package parts kept from a source file belong to the format they
// were read from. Saved under another format ("Save As" changes the
// document's format, not where its kept material came from) they must not
// reach the new package: foreign parts would be junk inside it, and foreign
// markup breaks the part it lands in.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "package/bxxmlcheck.h"
#include "package/bxzip.h"
#include "ui/bxdocumentio.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brixo::Doc;

namespace {

// Parts as a reader of each package format keeps them; every kept byte
// sequence carries the word KEPTPART so that a copy is easy to find.
QMap<QString, QByteArray> keptParts(int format)
{
    // Every format other than Hwpx falls through to the Word parts below, so the tests here pass
    // only Hwpx or Docx.
    if (format == Hwpx) {
        return {
            {"mimetype", "application/hwp+zip"},
            {"version.xml", "<hv:HCFVersion xmlns:hv=\"urn:hv\" app=\"KEPTPART\"/>"},
            {"Contents/content.hpf", "<opf:package xmlns:opf=\"urn:opf\" id=\"KEPTPART\"/>"},
            {"Contents/header.xml", "<hh:head xmlns:hh=\"urn:hh\" id=\"KEPTPART\"/>"},
            {"Contents/section0.xml", "<hs:sec xmlns:hs=\"urn:hs\" id=\"KEPTPART\"/>"},
            {"Contents/masterpage0.xml", "<hm:masterPage xmlns:hm=\"urn:hm\" id=\"KEPTPART\"/>"},
            {"BinData/image1.png", "KEPTPART picture"},
            {"Scripts/headerScripts", "KEPTPART script"},
        };
    }
    // The content types name customXml/item1.xml and the document's relationships name
    // theme/theme1.xml, both of which are in the map too, so the set agrees with itself. In the
    // XML parts the marker sits in a comment, which leaves them well formed.
    return {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Override PartName=\"/customXml/item1.xml\" ContentType=\"application/xml\"/>"
         "<!-- KEPTPART --></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"urn:r\"><!-- KEPTPART --></Relationships>"},
        {"word/document.xml", "<w:document xmlns:w=\"urn:w\"><!-- KEPTPART --></w:document>"},
        {"word/_rels/document.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/theme\" Target=\"theme/theme1.xml\"/><!-- KEPTPART --></Relationships>"},
        {"word/theme/theme1.xml", "<a:theme xmlns:a=\"urn:a\"><!-- KEPTPART --></a:theme>"},
        {"customXml/item1.xml", "<b:Sources xmlns:b=\"urn:b\"><!-- KEPTPART --></b:Sources>"},
        {"word/media/image1.png", "KEPTPART picture"},
    };
}

// Run and paragraph markup as each reader keeps it, with its prefixes but
// without their declarations.
QByteArray keptRunMarkup(int format)
{
    // The test searches saved parts for the name keptMarker, so a rename has to be made here, in
    // keptParagraphMarkup() and in that search together.
    return format == Hwpx ? QByteArray("<hp:ctrl><hp:keptMarker id=\"1\"/></hp:ctrl>")
                          : QByteArray("<w:keptMarker w:val=\"1\"/>");
}

QByteArray keptParagraphMarkup(int format)
{
    return format == Hwpx ? QByteArray("<hp:keptMarker/>") : QByteArray("<w14:keptMarker/>");
}

// Builds a one-paragraph document as if read from `keptFormat`, then switches it to `savedFormat`.
// The order matters: parts and markup go in while the document still has the format they came
// from.
BxDocument documentKeptFrom(int keptFormat, int savedFormat, bool modified)
{
    BxDocument doc;
    doc.setSourceFormat(keptFormat);
    const QMap<QString, QByteArray> parts = keptParts(keptFormat);
    // The format is passed explicitly with each part; keptPartsRememberTheirFormat() also covers
    // the call that leaves it out.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        doc.setOriginalPart(it.key(), it.value(), keptFormat);
    BxSection *section = doc.addSection();
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("Hello kept world");
    run.extras.ref().extraXml = keptRunMarkup(keptFormat);
    // 5 is the length of "Hello", so as a character offset it falls inside the 16-character run,
    // before the first space, not at either end.
    run.extras.ref().extraXmlAt = 5;
    paragraph->runs.append(run);
    paragraph->extras.ref().extraXml = keptParagraphMarkup(keptFormat);
    // The paragraph has to be filled before this, since the move leaves the local pointer null.
    section->addBlock(std::move(paragraph));
    // What "Save As" does before it writes.
    doc.setSourceFormat(savedFormat);
    // Set last, so that the row's value stands whatever the calls above did to the flag.
    doc.setModified(modified);
    return doc;
}

} // namespace

class TestKeptMarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row.
    void keptMaterialStaysWithItsFormat_data();
    void keptMaterialStaysWithItsFormat();
    void keptPartsRememberTheirFormat();
};

void TestKeptMarkup::keptMaterialStaysWithItsFormat_data()
{
    QTest::addColumn<int>("keptFormat");
    QTest::addColumn<int>("savedFormat");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("modified");
    // Kept and saved formats differ in every row, since a save in the kept format may rightly
    // carry the kept material.
    const struct
    {
        const char *name;
        int kept;
        int saved;
        const char *suffix;
    } rows[] = {
        {"hwpx as docx", Hwpx, Docx, "docx"}, {"hwpx as odt", Hwpx, Odt, "odt"},
        {"hwpx as epub", Hwpx, Epub, "epub"}, {"docx as hwpx", Docx, Hwpx, "hwpx"},
        {"docx as odt", Docx, Odt, "odt"},    {"docx as epub", Docx, Epub, "epub"},
    };
    for (const auto &row : rows) {
        // Six pairs, each unedited and edited, give twelve rows, such as "hwpx as docx" and "hwpx
        // as docx, edited".
        for (const bool modified : {false, true}) {
            QTest::newRow(qPrintable(QString::fromLatin1(row.name)
                                     + (modified ? QStringLiteral(", edited") : QString())))
                << row.kept << row.saved << QString::fromLatin1(row.suffix) << modified;
        }
    }
}

void TestKeptMarkup::keptMaterialStaysWithItsFormat()
{
    QFETCH(int, keptFormat);
    QFETCH(int, savedFormat);
    QFETCH(QString, suffix);
    QFETCH(bool, modified);
    const BxDocument doc = documentKeptFrom(keptFormat, savedFormat, modified);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.") + suffix);
    QString error;
    QVERIFY2(brixo::Ui::writeDocumentFile(doc, path, savedFormat, &error), qPrintable(error));
    QHash<QString, QByteArray> saved;
    QVERIFY2(extractZipToMemory(path, &saved, &error), qPrintable(error));

    bool textFound = false;
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        const QString &name = it.key();
        // Contents are searched, not part names: the new package may rightly have a part named
        // like a kept one, as "mimetype" is when HWPX is saved as ODT.
        QVERIFY2(!it.value().contains("KEPTPART"), qPrintable(name + QStringLiteral(" is a kept part")));
        QVERIFY2(!it.value().contains("keptMarker"), qPrintable(name + QStringLiteral(" holds kept markup")));
        QString problem;
        // Kept markup carries prefixes without declarations, so this also guards against a part
        // left malformed. Parts that are not XML, such as pictures, skip the check.
        if (isXmlPartName(name))
            QVERIFY2(checkXmlPart(it.value(), &problem), qPrintable(name + QStringLiteral(": ") + problem));
        // Any part may hold the text, as its place differs by format, but the words must stand
        // unbroken in it.
        textFound = textFound || it.value().contains("Hello kept world");
    }
    // Without this, a package with no parts, or one that lost the paragraph along with its markup,
    // would pass the loop.
    QVERIFY(textFound);
}

void TestKeptMarkup::keptPartsRememberTheirFormat()
{
    BxDocument doc;
    doc.setSourceFormat(Docx);
    // With no format given, the part takes the one the document has at this moment, Docx. The next
    // call names Hwpx, which overrides it.
    doc.setOriginalPart(QStringLiteral("word/document.xml"), "<a/>");
    doc.setOriginalPart(QStringLiteral("Contents/section0.xml"), "<b/>", Hwpx);
    // "Save As" changes the document's format, not that of its kept parts.
    doc.setSourceFormat(Hwpx);
    // The casts give both sides the same type, which QCOMPARE requires.
    QCOMPARE(doc.originalPartFormat(QStringLiteral("word/document.xml")), int(Docx));
    QCOMPARE(doc.originalPartFormat(QStringLiteral("Contents/section0.xml")), int(Hwpx));
    QCOMPARE(doc.originalPartFormat(QStringLiteral("none.xml")), int(Unknown));
    QCOMPARE(doc.originalPartNames(Hwpx), QStringList{QStringLiteral("Contents/section0.xml")});
    // The part exists, but asking for it under another format yields empty bytes, as if it were
    // absent.
    QCOMPARE(doc.originalPart(QStringLiteral("word/document.xml"), Hwpx), QByteArray());
    QCOMPARE(doc.originalPart(QStringLiteral("word/document.xml"), Docx), QByteArray("<a/>"));
    // Without a format, names of both formats are listed, which shows that the switch to Hwpx
    // dropped no part.
    QCOMPARE(doc.originalPartNames().size(), 2);
}

QTEST_MAIN(TestKeptMarkup)
#include "tst_keptmarkup.moc"
