// Word files typed into through the real canvas and saved as DOCX keep the
// marks that stand between the body's blocks (permission ranges) where Word
// put them.

#include "docxeditor.h"
#include "docxtestutil.h"

#include "ui/bxcorpuseditor.h"

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace DocxTest;
using namespace BxCorpusEditor;
using DocxEditor::Editor;
using DocxEditor::unpack;
using DocxEditor::wml;

namespace {

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// A package of a body alone, with the parts and relationships given.
QString writeFixture(const QString &path, const QByteArray &body, const QList<QPair<QString, QByteArray>> &parts = {},
                     const QList<QByteArray> &partRels = {})
{
    Package package;
    QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                       "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                       "<Override PartName=\"/word/document.xml\" ContentType=\"" + wml("document.main") + "\"/>";
    for (const auto &[name, bytes] : parts) {
        package.write(name, bytes);
        if (!name.endsWith(QLatin1String(".xml")))
            continue;
        const QByteArray kind = name.startsWith(QLatin1String("word/header"))      ? "header"
                                : name.startsWith(QLatin1String("word/footnotes")) ? "footnotes"
                                : name.startsWith(QLatin1String("word/comments"))  ? "comments"
                                                                                   : "footer";
        types += "<Override PartName=\"/" + name.toUtf8() + "\" ContentType=\"" + wml(kind.constData()) + "\"/>";
    }
    package.write(QStringLiteral("[Content_Types].xml"), types + "</Types>");
    package.write(QStringLiteral("_rels/.rels"),
                  rels({"<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/officeDocument\" Target=\"word/document.xml\"/>"}));
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels(partRels));
    package.body(body);
    QFile::remove(path);
    brixo::Doc::createZip(package.root(), path);
    return path;
}

// The body's words and permission marks in document order: "perm+ 7" and
// "perm- 7" for a range's start and end, the text of each w:t.
QStringList wordsAndMarks(const QByteArray &document)
{
    QStringList out;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"t")
            out << reader.readElementText();
        else if (reader.name() == u"permStart" || reader.name() == u"permEnd")
            out << QLatin1String(reader.name() == u"permStart" ? "perm+ " : "perm- ")
                       + reader.attributes().value(kW, QStringLiteral("id")).toString();
    }
    return out;
}

} // namespace

class TestDocxStoryMarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void permissionBetweenBlocksStaysThere_data();
    void permissionBetweenBlocksStaysThere();

private:
    QTemporaryDir m_dir;
};

void TestDocxStoryMarks::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestDocxStoryMarks::permissionBetweenBlocksStaysThere_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected"); // after "Typed " at the start
    const QByteArray start = "<w:permStart w:id=\"7\" w:edGrp=\"everyone\"/>";
    const QByteArray end = "<w:permEnd w:id=\"7\"/>";
    const QByteArray table = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>"
                             "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc><w:tcPr>"
                             "<w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + p("A") + "</w:tc><w:tc><w:tcPr>"
                             "<w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + p("B") + "</w:tc></w:tr></w:tbl>";
    QTest::newRow("around paragraphs")
        << p("First.") + start + p("Open.") + p("Also open.") + end + p("Last.")
        << QStringList{"Typed First.", "perm+ 7", "Open.", "Also open.", "perm- 7", "Last."};
    QTest::newRow("around a table")
        << p("First.") + start + table + end + p("Last.")
        << QStringList{"Typed First.", "perm+ 7", "A", "B", "perm- 7", "Last."};
    QTest::newRow("at the body's end")
        << p("First.") + start + p("Open.") + end
        << QStringList{"Typed First.", "perm+ 7", "Open.", "perm- 7"};
}

// A permission range Word marked between paragraphs or tables keeps its
// marks through an edited save, around the same words.
void TestDocxStoryMarks::permissionBetweenBlocksStaysThere()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    const QString source = writeFixture(m_dir.filePath(QStringLiteral("perm.docx")), body);
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("perm-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    QCOMPARE(wordsAndMarks(unpack(saved).value(QStringLiteral("word/document.xml"))), expected);
}

QTEST_MAIN(TestDocxStoryMarks)
#include "tst_docxstorymarks.moc"
