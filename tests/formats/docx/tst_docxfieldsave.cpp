// Fields of a Word file typed into through the real canvas and saved as
// DOCX: every field the user did not touch comes back with its instruction,
// its switches, its result and the begin, separator and end around it
// (ECMA-376 Part 1, 17.16), nested fields and fields of headers included.

#include "docxeditor.h"
#include "docxtestutil.h"
#include "docxwritercheck.h"

#include "doc/bxparagraph.h"
#include "formats/docx/bxdocxreader.h"
#include "ui/bxeditorviewmodel.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace DocxTest;
using namespace BxCorpusEditor;
using DocxWriterCheck::Parts;
using DocxEditor::Editor;
using DocxEditor::unpack;

namespace {

const QByteArray kHeaderType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";

QByteArray fieldRuns(const QByteArray &instruction, const QByteArray &result)
{
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
           "<w:r><w:instrText xml:space=\"preserve\">" + instruction + "</w:instrText></w:r>"
           "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + result +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

QByteArray textRun(const QByteArray &text, const QByteArray &properties = QByteArray())
{
    return "<w:r>" + (properties.isEmpty() ? QByteArray() : "<w:rPr>" + properties + "</w:rPr>")
           + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// A package Word would write: content types, relationships, the body and
// any further parts with their relationships from the main part.
QString fixture(const QString &dir, const QByteArray &body, const QList<QPair<QString, QByteArray>> &parts = {},
                const QList<QByteArray> &documentRels = {}, const QList<QByteArray> &types = {})
{
    Package package;
    QByteArray contentTypes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                              "<Default Extension=\"rels\" ContentType=\"application/"
                              "vnd.openxmlformats-package.relationships+xml\"/>"
                              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                              "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>";
    for (const QByteArray &type : types)
        contentTypes += type;
    package.write(QStringLiteral("[Content_Types].xml"), contentTypes + "</Types>");
    package.write(QStringLiteral("_rels/.rels"),
                  rels({"<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/officeDocument\" Target=\"word/document.xml\"/>"}));
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels(documentRels));
    for (const auto &extra : parts)
        package.write(extra.first, extra.second);
    package.body(body);
    static int made = 0;
    const QString path = dir + QStringLiteral("/fields-%1.docx").arg(++made);
    brixo::Doc::createZip(package.root(), path);
    return path;
}

// The fields of a part in document order, one entry per piece of field
// markup: "begin", "instr <text>" (the pieces of one instruction joined),
// "separate", "end", "simple <instr>" and "/simple", and the text of each
// field's result as "text <t>" (with "+b" for bold runs), a deletion's
// as "deleted <text>".
QStringList fieldsOf(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader reader(xml);
    int depth = 0;         // complex fields open
    int simple = 0;        // simple fields open
    bool bold = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"fldSimple") {
            --simple;
            out << QStringLiteral("/simple");
        }
        if (token == QXmlStreamReader::EndElement && reader.name() == u"rPr")
            continue;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == u"r") {
            bold = false;
        } else if (name == u"b" && a.value(QLatin1String("w:val")) != u"0" && a.value(QLatin1String("w:val")) != u"false") {
            bold = true;
        } else if (name == u"fldChar") {
            const QString type = a.value(QLatin1String("w:fldCharType")).toString();
            out << type;
            depth += type == u"begin" ? 1 : type == u"end" ? -1 : 0;
        } else if (name == u"instrText" || name == u"delInstrText") {
            const QString text = reader.readElementText();
            if (!out.isEmpty() && out.last().startsWith(QLatin1String("instr ")))
                out.last() += text;
            else
                out << QStringLiteral("instr ") + text;
        } else if (name == u"fldSimple") {
            ++simple;
            out << QStringLiteral("simple ") + a.value(QLatin1String("w:instr")).toString();
        } else if (name == u"delText" && (depth > 0 || simple > 0)) {
            out << QStringLiteral("deleted ") + reader.readElementText();
        } else if (name == u"t" && (depth > 0 || simple > 0)) {
            const QString text = reader.readElementText() + (bold ? QStringLiteral("+b") : QString());
            if (!out.isEmpty() && out.last().startsWith(QLatin1String("text ")))
                out.last() += text;
            else
                out << QStringLiteral("text ") + text;
        }
    }
    return out;
}

// Whether the complex fields of a part stand whole: each begin is followed,
// at its own nesting level, by at most one separator and then its end
// (ECMA-376 Part 1, 17.16.18), and no separator or end stands outside a field.
bool fieldsBalance(const QStringList &fields)
{
    QList<bool> separated; // per open field
    for (const QString &entry : fields) {
        if (entry == u"begin") {
            separated.append(false);
        } else if (entry == u"separate") {
            if (separated.isEmpty() || separated.last())
                return false;
            separated.last() = true;
        } else if (entry == u"end") {
            if (separated.isEmpty())
                return false;
            separated.removeLast();
        }
    }
    return separated.isEmpty();
}

} // namespace

class TestDocxFieldSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void typedSaveKeepsFields_data();
    void typedSaveKeepsFields();
    void editedResultStaysInItsField();
    void pageFieldsKeepTheirInstructions_data();
    void pageFieldsKeepTheirInstructions();
    void deletionBesideAFieldKeepsItWhole_data();
    void deletionBesideAFieldKeepsItWhole();
    void simplePageFieldTypedBesideStaysAsRead_data();
    void simplePageFieldTypedBesideStaysAsRead();
    void complexFieldTypedBesideStaysAsRead_data();
    void complexFieldTypedBesideStaysAsRead();

private:
    void typeBesideField(const QByteArray &paragraph, bool inHeader, const QByteArray &bookmark,
                         const QByteArray &target, Parts *after);

    QTemporaryDir m_dir;
};

void TestDocxFieldSave::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestDocxFieldSave::typedSaveKeepsFields_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("part");      // the part whose fields are compared
    QTest::addColumn<QByteArray>("partXml"); // its source when not the body
    QTest::addColumn<int>("fields");        // fields the part holds

    const QByteArray intro = p("Intro.");
    QTest::newRow("SEQ caption number")
        << intro + "<w:p>" + textRun("Figure ") + fieldRuns(" SEQ Figure \\* ARABIC ", textRun("1", "<w:b/>"))
                  + textRun(": a picture") + "</w:p>"
        << QString() << QByteArray() << 1;
    QTest::newRow("REF with \\h")
        << intro + "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"_Ref1\"/>" + textRun("Target text")
                  + "<w:bookmarkEnd w:id=\"0\"/></w:p><w:p>" + textRun("See ")
                  + fieldRuns(" REF _Ref1 \\h ", textRun("Target text")) + textRun(" below.") + "</w:p>"
        << QString() << QByteArray() << 1;
    QTest::newRow("TOC with nested PAGEREF and HYPERLINK")
        << intro + "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                  "<w:r><w:instrText xml:space=\"preserve\"> TOC \\o \"1-3\" \\h \\z \\u </w:instrText></w:r>"
                  "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                  "<w:hyperlink w:anchor=\"_Toc1\" w:history=\"1\">" + textRun("Chapter one") + "<w:r><w:tab/></w:r>"
                  + fieldRuns(" PAGEREF _Toc1 \\h ", textRun("2")) + "</w:hyperlink></w:p>"
                  "<w:p>" + fieldRuns(" HYPERLINK \\l \"_Toc1\" ", textRun("Chapter one again"))
                  + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
                  "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"_Toc1\"/>" + textRun("Chapter one")
                  + "<w:bookmarkEnd w:id=\"1\"/></w:p>"
        << QString() << QByteArray() << 3;
    QTest::newRow("TOC ending alone in a paragraph with a page break")
        << intro + "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                  "<w:r><w:instrText xml:space=\"preserve\"> TOC \\o \"1-3\" \\u </w:instrText></w:r>"
                  "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + textRun("Chapter one")
                  + "<w:r><w:tab/></w:r>" + fieldRuns(" PAGEREF _Toc1 \\h ", textRun("2")) + "</w:p>"
                  "<w:p><w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:br w:type=\"page\"/></w:r></w:p>"
                  "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"_Toc1\"/>" + textRun("Chapter one")
                  + "<w:bookmarkEnd w:id=\"1\"/></w:p>"
        << QString() << QByteArray() << 2;
    QTest::newRow("simple SEQ field")
        << intro + "<w:p>" + textRun("Table ") + "<w:fldSimple w:instr=\" SEQ Table \\* ARABIC \">"
                  + textRun("2") + "</w:fldSimple>" + textRun(" in a simple field") + "</w:p>"
        << QString() << QByteArray() << 1;
    QTest::newRow("field in a field's instruction")
        << intro + "<w:p>" + textRun("Answer: ")
                  + "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                    "<w:r><w:instrText xml:space=\"preserve\"> IF </w:instrText></w:r>"
                  + fieldRuns(" DOCPROPERTY Status ", textRun("Draft"))
                  + "<w:r><w:instrText xml:space=\"preserve\"> = \"Final\" \"yes\" \"no\" </w:instrText></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + textRun("no")
                  + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        << QString() << QByteArray() << 2;
    QTest::newRow("field without a result")
        << intro + "<w:p>" + textRun("Index entry")
                  + "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                    "<w:r><w:instrText xml:space=\"preserve\"> XE \"Index entry\" </w:instrText></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + textRun(" stands here.") + "</w:p>"
        << QString() << QByteArray() << 1;
    QTest::newRow("deleted field")
        << intro + "<w:p>" + textRun("See ")
                  + "<w:del w:id=\"4\" w:author=\"A\" w:date=\"2020-01-02T03:04:00Z\"><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                    "<w:r><w:delInstrText xml:space=\"preserve\"> SEQ Figure </w:delInstrText></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:delText>7</w:delText></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:del>"
                  + textRun(" below.") + "</w:p>"
        << QString() << QByteArray() << 1;
    QTest::newRow("deleted page field")
        << intro + "<w:p>" + textRun("Page ")
                  + "<w:del w:id=\"5\" w:author=\"A\" w:date=\"2020-01-02T03:04:00Z\"><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                    "<w:r><w:delInstrText xml:space=\"preserve\"> PAGE </w:delInstrText></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:delText>3</w:delText></w:r>"
                    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:del>" + textRun(" of the report.") + "</w:p>"
        << QString() << QByteArray() << 1;
    QTest::newRow("field in a header")
        << intro + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>"
        << QStringLiteral("word/header1.xml")
        << part("hdr", "<w:p>" + textRun("Chapter ") + fieldRuns(" STYLEREF 1 \\s ", textRun("3")) + "</w:p>")
        << 1;
}

// Typed at the start and saved, each field the file held is written with
// its instruction, result and structure as read.
void TestDocxFieldSave::typedSaveKeepsFields()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, part);
    QFETCH(QByteArray, partXml);
    QFETCH(int, fields);

    QList<QPair<QString, QByteArray>> parts;
    QList<QByteArray> documentRels;
    QList<QByteArray> types;
    if (!part.isEmpty()) {
        parts.append({part, partXml});
        documentRels << rel("rIdH", "header", "header1.xml");
        types << "<Override PartName=\"/" + part.toUtf8() + "\" ContentType=\"" + kHeaderType + "\"/>";
    } else {
        part = QStringLiteral("word/document.xml");
    }
    const QString source = fixture(m_dir.path(), body, parts, documentRels, types);
    const QStringList before = fieldsOf(unpack(source).value(part));
    QCOMPARE(before.count(QStringLiteral("begin")) + before.count(QStringLiteral("/simple")), fields);

    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("fields-saved.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const Parts after = unpack(saved);
    QVERIFY(after.value(QStringLiteral("word/document.xml")).contains("Typed"));
    QCOMPARE(fieldsOf(after.value(part)), before);
    const QStringList problems = DocxWriterCheck::checkPackage(after);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// Text typed inside a field's result stays in that result, between the
// field's separator and its end.
void TestDocxFieldSave::editedResultStaysInItsField()
{
    const QString source = fixture(m_dir.path(), "<w:p>" + textRun("Figure ")
                                                     + fieldRuns(" SEQ Figure \\* ARABIC ", textRun("12"))
                                                     + textRun(" caption") + "</w:p>");
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 8; ++i) // after "Figure 1"
        pressKey(editor.view.canvas, Qt::Key_Right);
    typeText(editor.view.canvas, QStringLiteral("5"));
    const QString saved = m_dir.filePath(QStringLiteral("fields-result.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    const QStringList expected = {QStringLiteral("begin"), QStringLiteral("instr  SEQ Figure \\* ARABIC "),
                                  QStringLiteral("separate"), QStringLiteral("text 152"), QStringLiteral("end")};
    QCOMPARE(fieldsOf(unpack(saved).value(QStringLiteral("word/document.xml"))), expected);
}

void TestDocxFieldSave::pageFieldsKeepTheirInstructions_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QString>("instruction"); // as the file wrote it

    QTest::newRow("PAGE with a format switch")
        << textRun("Page ") + fieldRuns(" PAGE \\* MERGEFORMAT ", textRun("1")) << QStringLiteral(" PAGE \\* MERGEFORMAT ");
    QTest::newRow("simple NUMPAGES with switches")
        << textRun("of ") + "<w:fldSimple w:instr=\" NUMPAGES  \\* Arabic \">" + textRun("3") + "</w:fldSimple>"
        << QStringLiteral(" NUMPAGES  \\* Arabic ");
    QTest::newRow("PAGEREF with \\p")
        << "<w:bookmarkStart w:id=\"0\" w:name=\"_Ref7\"/>" + textRun("Here") + "<w:bookmarkEnd w:id=\"0\"/>"
               + textRun(", see page ") + fieldRuns(" PAGEREF _Ref7 \\h \\p ", textRun("above"))
        << QStringLiteral(" PAGEREF _Ref7 \\h \\p ");
}

// A page number or page reference is the reading program's to count, but
// its switches (number format, MERGEFORMAT, \p) are the file's: an edited
// save writes the instruction as read.
void TestDocxFieldSave::pageFieldsKeepTheirInstructions()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QString, instruction);

    const QString source = fixture(m_dir.path(), p("Intro.") + "<w:p>" + paragraph + "</w:p>");
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral("Typed "));
    const QString saved = m_dir.filePath(QStringLiteral("fields-page.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QByteArray document = unpack(saved).value(QStringLiteral("word/document.xml"));
    QVERIFY(document.contains("Typed"));
    const QStringList fields = fieldsOf(document);
    QVERIFY2(fields.contains(QStringLiteral("instr ") + instruction)
                 || fields.contains(QStringLiteral("simple ") + instruction),
             qPrintable(fields.join(QStringLiteral(" | "))));
    QVERIFY(fieldsBalance(fields));
}

void TestDocxFieldSave::deletionBesideAFieldKeepsItWhole_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<int>("from");          // characters from the start of the text
    QTest::addColumn<int>("length");        // characters deleted there
    QTest::addColumn<QString>("instruction"); // found in the saved file, when the field still stands

    const QByteArray seq = textRun("Figure ") + fieldRuns(" SEQ Figure \\* ARABIC ", textRun("12")) + textRun(" caption");
    // "Answer: " then an IF field whose result "no" holds a DOCPROPERTY field.
    const QByteArray nested = textRun("Answer: ")
                              + fieldRuns(" IF 1 = 2 \"yes\" \"no\" ", fieldRuns(" DOCPROPERTY Status ", textRun("no")))
                              + textRun(" here");
    QTest::newRow("character after a field") << seq << 9 << 1 << QStringLiteral(" SEQ Figure \\* ARABIC ");
    QTest::newRow("first character of its result") << seq << 7 << 1 << QString();
    QTest::newRow("its whole result") << seq << 7 << 2 << QString();
    QTest::newRow("character after nested fields") << nested << 10 << 1 << QStringLiteral(" IF 1 = 2 \"yes\" \"no\" ");
    QTest::newRow("first character of a nested result") << nested << 8 << 1 << QString();
}

// A character deleted at a field's edge may take the field's begin or end
// with it: the save still writes every field whole, never a begin without
// its end.
void TestDocxFieldSave::deletionBesideAFieldKeepsItWhole()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, instruction);

    const QString source = fixture(m_dir.path(), "<w:p>" + paragraph + "</w:p>");
    QVERIFY(fieldsBalance(fieldsOf(unpack(source).value(QStringLiteral("word/document.xml")))));
    Editor editor(source);
    QVERIFY(editor.opened);
    pressKey(editor.view.canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < from; ++i)
        pressKey(editor.view.canvas, Qt::Key_Right);
    for (int i = 0; i < length; ++i)
        pressKey(editor.view.canvas, Qt::Key_Delete);
    const QString saved = m_dir.filePath(QStringLiteral("fields-deleted.docx"));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));

    const QStringList fields = fieldsOf(unpack(saved).value(QStringLiteral("word/document.xml")));
    QVERIFY2(fieldsBalance(fields), qPrintable(fields.join(QStringLiteral(" | "))));
    if (!instruction.isEmpty())
        QVERIFY2(fields.contains(QStringLiteral("instr ") + instruction), qPrintable(fields.join(QStringLiteral(" | "))));

    // Reopened, the field still stands where it stood.
    Editor reopened(saved);
    QVERIFY(reopened.opened);
    const QString again = m_dir.filePath(QStringLiteral("fields-deleted-again.docx"));
    QFile::remove(again);
    QVERIFY(reopened.saveAs(again));
    const QStringList fieldsAgain = fieldsOf(unpack(again).value(QStringLiteral("word/document.xml")));
    QVERIFY(fieldsBalance(fieldsAgain));
    if (!instruction.isEmpty())
        QVERIFY(fieldsAgain.contains(QStringLiteral("instr ") + instruction));
}

void TestDocxFieldSave::simplePageFieldTypedBesideStaysAsRead_data()
{
    QTest::addColumn<QByteArray>("field"); // a w:fldSimple as the file wrote it
    QTest::addColumn<bool>("inHeader");    // the paragraph is a header's

    QTest::newRow("PAGE with a bold result")
        << QByteArray("<w:fldSimple w:instr=\" PAGE \\* MERGEFORMAT \"><w:r><w:rPr><w:b/></w:rPr><w:t>4</w:t></w:r>"
                      "</w:fldSimple>")
        << false;
    QTest::newRow("NUMPAGES with an attribute and two result runs")
        << QByteArray("<w:fldSimple w:instr=\" NUMPAGES \" w:dirty=\"false\"><w:r w:rsidR=\"00A1B2C3\"><w:rPr>"
                      "</w:rPr><w:t>1</w:t></w:r><w:r><w:t>2</w:t></w:r></w:fldSimple>")
        << false;
    QTest::newRow("PAGEREF")
        << QByteArray("<w:fldSimple w:instr=\" PAGEREF _Ref7 \\h \"><w:r><w:rPr><w:noProof/></w:rPr><w:t>2</w:t></w:r>"
                      "</w:fldSimple>")
        << false;
    QTest::newRow("PAGE in a header")
        << QByteArray("<w:fldSimple w:instr=\" PAGE \"><w:r><w:rPr><w:i/></w:rPr><w:t>9</w:t></w:r></w:fldSimple>")
        << true;
}

// Opens a file whose body (or header, `inHeader`) holds `paragraph` after a
// paragraph `target` bookmarked as `bookmark`, types " Typed" at the end of
// that story in the window, saves it and gives the saved parts.
void TestDocxFieldSave::typeBesideField(const QByteArray &paragraph, bool inHeader, const QByteArray &bookmark,
                                        const QByteArray &target, Parts *after)
{
    QList<QPair<QString, QByteArray>> parts;
    QList<QByteArray> documentRels;
    QList<QByteArray> types;
    QByteArray body = "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"" + bookmark + "\"/>" + textRun(target)
                      + "<w:bookmarkEnd w:id=\"0\"/></w:p>";
    if (inHeader) {
        parts.append({QStringLiteral("word/header1.xml"), part("hdr", paragraph)});
        documentRels << rel("rIdH", "header", "header1.xml");
        types << "<Override PartName=\"/word/header1.xml\" ContentType=\"" + kHeaderType + "\"/>";
        body += "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>";
    } else {
        body += paragraph;
    }
    const QString source = fixture(m_dir.path(), body, parts, documentRels, types);
    Editor editor(source);
    QVERIFY(editor.opened);
    if (inHeader)
        QVERIFY(editor.view.canvas->canvasEditHeaderFooter(true, 0, 0, false));
    pressKey(editor.view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(editor.view.canvas, QStringLiteral(" Typed"));
    if (inHeader)
        QVERIFY(editor.view.canvas->canvasEndHeaderFooterEdit());
    const QString saved = m_dir.filePath(QStringLiteral("fields-%1-%2.docx")
                                             .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                  QString::fromLatin1(QTest::currentDataTag())));
    QFile::remove(saved);
    QVERIFY(editor.saveAs(saved));
    *after = unpack(saved);
}

// Typed into beside a simple page field, the paragraph is written anew but
// the field goes back as the file wrote it: its element, its instruction
// and its cached result, not as a field of begin, instruction and end.
void TestDocxFieldSave::simplePageFieldTypedBesideStaysAsRead()
{
    QFETCH(QByteArray, field);
    QFETCH(bool, inHeader);

    const QByteArray paragraph = "<w:p>" + textRun("Page ") + field + textRun(" of the report.") + "</w:p>";
    Parts after;
    typeBesideField(paragraph, inHeader, "_Ref7", "Target", &after);
    if (QTest::currentTestFailed())
        return;
    const QByteArray written = after.value(inHeader ? QStringLiteral("word/header1.xml") : QStringLiteral("word/document.xml"));
    QVERIFY2(written.contains("report. Typed"), written.constData());
    // The field as the file held it: its element, its instruction and its
    // cached result; in the file's bytes where its format stands as read
    // (a header's words come back from the window's text without it).
    const QStringList fields = fieldsOf(written);
    const QStringList read = fieldsOf(part("hdr", paragraph));
    QCOMPARE(fields, read);
    if (!inHeader)
        QVERIFY2(written.contains(field), written.constData());
    const QStringList problems = DocxWriterCheck::checkPackage(after);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

void TestDocxFieldSave::complexFieldTypedBesideStaysAsRead_data()
{
    QTest::addColumn<QByteArray>("field"); // the runs of a complex field as the file wrote them
    QTest::addColumn<bool>("inHeader");    // the paragraph is a header's

    QTest::newRow("PAGE") << fieldRuns(" PAGE ", textRun("4")) << false;
    QTest::newRow("NUMPAGES over several runs, dirty")
        << QByteArray("<w:r w:rsidR=\"00A1B2C3\"><w:rPr><w:i/></w:rPr><w:fldChar w:fldCharType=\"begin\" w:dirty=\"true\"/>"
                      "</w:r><w:r><w:rPr><w:i/></w:rPr><w:instrText xml:space=\"preserve\"> NUM</w:instrText></w:r>"
                      "<w:r><w:rPr><w:i/></w:rPr><w:instrText>PAGES \\* Arabic </w:instrText></w:r>"
                      "<w:r><w:rPr><w:i/></w:rPr><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                      "<w:r><w:rPr><w:i/><w:noProof/></w:rPr><w:t>1</w:t></w:r>"
                      "<w:r><w:rPr><w:i/><w:noProof/></w:rPr><w:t>2</w:t></w:r>"
                      "<w:r><w:rPr><w:i/></w:rPr><w:fldChar w:fldCharType=\"end\"/></w:r>")
        << false;
    QTest::newRow("PAGE whose result carries formatting")
        << fieldRuns(" PAGE \\* MERGEFORMAT ", textRun("7", "<w:b/><w:color w:val=\"C00000\"/><w:sz w:val=\"28\"/>"))
        << false;
    QTest::newRow("PAGEREF of a contents line")
        << fieldRuns(" PAGEREF _Toc1 \\h ", "<w:r><w:rPr><w:webHidden/></w:rPr><w:t>2</w:t></w:r>") << false;
    QTest::newRow("HYPERLINK to a heading")
        << fieldRuns(" HYPERLINK \\l \"_Toc1\" ", textRun("Chapter one", "<w:color w:val=\"0563C1\"/><w:u w:val=\"single\"/>")) << false;
    QTest::newRow("PAGE nested in a formula")
        << QByteArray("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> = "
                      "</w:instrText></w:r>")
               + fieldRuns(" PAGE ", textRun("3"))
               + "<w:r><w:instrText xml:space=\"preserve\"> + 1 </w:instrText></w:r>"
                 "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + textRun("4")
               + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
        << false;
    QTest::newRow("PAGE in a header") << fieldRuns(" PAGE ", textRun("9", "<w:i/>")) << true;
}

// Typed into beside a complex field the user left alone, the paragraph is
// written anew but the field goes back as the file wrote it: its runs,
// begin, instruction, separator, cached result and end, byte for byte (in
// a header, whose words come back from the window's text, its structure
// and cached result).
void TestDocxFieldSave::complexFieldTypedBesideStaysAsRead()
{
    QFETCH(QByteArray, field);
    QFETCH(bool, inHeader);

    const QByteArray paragraph = "<w:p>" + textRun("Page ") + field + textRun(" of the report.") + "</w:p>";
    Parts after;
    typeBesideField(paragraph, inHeader, "_Toc1", "Chapter one", &after);
    if (QTest::currentTestFailed())
        return;
    const QByteArray written = after.value(inHeader ? QStringLiteral("word/header1.xml") : QStringLiteral("word/document.xml"));
    QVERIFY2(written.contains("report. Typed"), written.constData());
    QCOMPARE(fieldsOf(written), fieldsOf(part("hdr", paragraph)));
    const qsizetype start = written.lastIndexOf("<w:p>", written.indexOf("report. Typed"));
    // The field as read, and the paragraph's words after it as read with
    // the words typed: nothing stands between them.
    if (!inHeader)
        QVERIFY2(written.contains(field + "<w:r><w:t xml:space=\"preserve\"> of the report. Typed</w:t></w:r>"),
                 written.mid(start, written.indexOf("</w:p>", start) - start).constData());
    const QStringList problems = DocxWriterCheck::checkPackage(after);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestDocxFieldSave)
#include "tst_docxfieldsave.moc"
