// Documents of several sections whose headers and footers differ: each page
// shows the header and footer of the section it belongs to, in the window
// and in the exported PDF, and a double-click on a later section's header
// opens that header, whose words are then saved in its own place.

#include <QtTest>

#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTemporaryDir>

#include "bxhwpxfixture.h"
#include "bxqmlharness.h"
#include "bxwindowtest.h"
#include "bxzipparts.h"
#include "formats/docx/docxtestutil.h"
#include "formats/odt/odttestutil.h"
#include "package/bxzip.h"

using namespace BxWindowTesting;

namespace {

// ---- Word ----------------------------------------------------------------------------

// A section's properties: an A4 page with 1 inch margins and the header and
// footer half an inch from the edges, naming the parts given (type, kind and
// relationship id), with a first page of its own when `titlePage`.
QByteArray wordSection(const QList<std::tuple<const char *, const char *, const char *>> &references,
                       bool titlePage = false)
{
    QByteArray xml = "<w:sectPr>";
    for (const auto &[kind, type, id] : references)
        xml += QByteArray("<w:") + kind + "Reference w:type=\"" + type + "\" r:id=\"" + id + "\"/>";
    xml += "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
           "w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>";
    if (titlePage)
        xml += "<w:titlePg/>";
    return xml + "</w:sectPr>";
}

// A paragraph of `words` that closes a section.
QByteArray wordSectionEnd(const QByteArray &words, const QByteArray &section)
{
    return "<w:p><w:pPr>" + section + "</w:pPr><w:r><w:t>" + words + "</w:t></w:r></w:p>";
}

QPair<QString, QByteArray> wordStory(const char *name, const QByteArray &words)
{
    const bool header = QByteArray(name).startsWith("header");
    return {QStringLiteral("word/%1.xml").arg(QLatin1String(name)),
            DocxTest::part(header ? "hdr" : "ftr", DocxTest::p(words))};
}

QByteArray wordStoryRel(const char *name)
{
    return "<Relationship Id=\"rId_" + QByteArray(name) + "\" Type=\"http://schemas.openxmlformats.org/"
           "officeDocument/2006/relationships/" + (QByteArray(name).startsWith("header") ? "header" : "footer")
           + "\" Target=\"" + name + ".xml\"/>";
}

// The Word files: "two sections" names a header and a footer in each;
// in "inherits", the second section names only a header and the third none;
// in "first page", the second section has a first page of its own and runs
// onto a second page.
QString writeWordFile(const QString &path, const QString &kind)
{
    QList<QPair<QString, QByteArray>> parts;
    QList<QByteArray> rels;
    const auto story = [&](const char *name, const QByteArray &words) {
        parts.append(wordStory(name, words));
        rels.append(wordStoryRel(name));
    };
    QByteArray body;
    if (kind == u"two sections") {
        story("header1", "Alpha head");
        story("footer1", "Alpha foot");
        story("header2", "Beta head");
        story("footer2", "Beta foot");
        body = wordSectionEnd("First section",
                              wordSection({{"header", "default", "rId_header1"}, {"footer", "default", "rId_footer1"}}))
               + DocxTest::p("Second section")
               + wordSection({{"header", "default", "rId_header2"}, {"footer", "default", "rId_footer2"}});
    } else if (kind == u"inherits") {
        story("header1", "Alpha head");
        story("footer1", "Alpha foot");
        story("header2", "Beta head");
        body = wordSectionEnd("First section",
                              wordSection({{"header", "default", "rId_header1"}, {"footer", "default", "rId_footer1"}}))
               + wordSectionEnd("Second section", wordSection({{"header", "default", "rId_header2"}}))
               + DocxTest::p("Third section") + wordSection({});
    } else {
        story("header1", "Alpha head");
        story("header2", "Beta head");
        story("header3", "Beta first");
        body = wordSectionEnd("First section", wordSection({{"header", "default", "rId_header1"}}))
               + DocxTest::p("Second section")
               + "<w:p><w:r><w:br w:type=\"page\"/><w:t>Its second page</w:t></w:r></w:p>"
               + wordSection({{"header", "default", "rId_header2"}, {"header", "first", "rId_header3"}}, true);
    }
    return DocxTest::writeFixture(path, body, parts, rels);
}

// ---- HWPX ----------------------------------------------------------------------------

QByteArray hwpxStory(const char *element, const char *pageType, int id, const QByteArray &words)
{
    return "<hp:ctrl><hp:" + QByteArray(element) + " id=\"" + QByteArray::number(id) + "\" applyPageType=\""
           + pageType + "\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" "
           "linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"42520\" textHeight=\"4252\" hasTextRef=\"0\" "
           "hasNumRef=\"0\">" + BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>" + words
                                                                 + "</hp:t></hp:run>", 100 + id)
           + "</hp:subList></hp:" + element + "></hp:ctrl>";
}

// A section file whose first paragraph, `words`, holds the section's
// properties and its headers and footers, then `more` paragraphs.
QByteArray hwpxSection(const QByteArray &stories, const QByteArray &words, const QByteArray &more = {})
{
    return BxHwpxFixture::fixtureBareSection(
        BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\">" + BxHwpxFixture::fixtureSectionProperties()
                                            + stories + "<hp:t>" + words + "</hp:t></hp:run>",
                                        1)
        + more);
}

// "two sections": a header and a footer in each section file; "odd and
// even": the second section's odd and even pages have headers of their own,
// and it runs onto a second page.
bool writeHwpxFile(const QString &path, const QString &kind)
{
    const QByteArray first = hwpxSection(hwpxStory("header", "BOTH", 1, "Alpha head")
                                             + hwpxStory("footer", "BOTH", 2, "Alpha foot"),
                                         "First section");
    if (kind == u"two sections")
        return BxHwpxFixture::packFixture(
            path, {first, hwpxSection(hwpxStory("header", "BOTH", 3, "Beta head")
                                          + hwpxStory("footer", "BOTH", 4, "Beta foot"),
                                      "Second section")});
    const QByteArray nextPage =
        "<hp:p id=\"2\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"1\" columnBreak=\"0\" merged=\"0\">"
        "<hp:run charPrIDRef=\"0\"><hp:t>Its second page</hp:t></hp:run></hp:p>";
    return BxHwpxFixture::packFixture(
        path, {first, hwpxSection(hwpxStory("header", "ODD", 3, "Beta odd") + hwpxStory("header", "EVEN", 5, "Beta even")
                                      + hwpxStory("footer", "BOTH", 4, "Beta foot"),
                                  "Second section", nextPage)});
}

// ---- ODT ------------------------------------------------------------------------------

// Two master pages, "Standard" and "Second", each with a header and a
// footer; the second paragraph's style starts a page of "Second".
QHash<QString, QByteArray> odtParts()
{
    const auto master = [](const QString &name, const QString &head, const QString &foot) {
        return QStringLiteral("<style:master-page style:name=\"%1\" style:page-layout-name=\"pm1\"><style:header>"
                              "<text:p>%2</text:p></style:header><style:footer><text:p>%3</text:p></style:footer>"
                              "</style:master-page>")
            .arg(name, head, foot);
    };
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"), OdtTest::manifest());
    parts.insert(QStringLiteral("styles.xml"),
                 OdtTest::styles(
                     QStringLiteral("<office:styles><style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
                                    "</office:styles><office:automatic-styles><style:page-layout style:name=\"pm1\">"
                                    "<style:page-layout-properties fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" "
                                    "fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
                                    "fo:margin-right=\"2cm\"/><style:header-style><style:header-footer-properties "
                                    "fo:min-height=\"0.1cm\" fo:margin-bottom=\"0.25cm\"/></style:header-style>"
                                    "<style:footer-style><style:header-footer-properties fo:min-height=\"0.1cm\" "
                                    "fo:margin-top=\"0.25cm\"/></style:footer-style></style:page-layout>"
                                    "</office:automatic-styles><office:master-styles>")
                     + master(QStringLiteral("Standard"), QStringLiteral("Alpha head"), QStringLiteral("Alpha foot"))
                     + master(QStringLiteral("Second"), QStringLiteral("Beta head"), QStringLiteral("Beta foot"))
                     + QStringLiteral("</office:master-styles>")));
    parts.insert(QStringLiteral("content.xml"),
                 OdtTest::content(QStringLiteral("<text:p text:style-name=\"Standard\">First section</text:p>"
                                                 "<bx:section-break bx:master-page=\"Second\"/>"
                                                 "<text:p text:style-name=\"P2\">Second section</text:p>"),
                                  QStringLiteral("<style:style style:name=\"P2\" style:family=\"paragraph\" "
                                                 "style:parent-style-name=\"Standard\" "
                                                 "style:master-page-name=\"Second\"/>")));
    return parts;
}

// The file of `format` and `kind` at `path`.
bool writeFile(const QString &path, const QString &format, const QString &kind)
{
    if (format == u"docx")
        return !writeWordFile(path, kind).isEmpty() && QFileInfo::exists(path);
    if (format == u"hwpx")
        return writeHwpxFile(path, kind);
    return zipParts(odtParts(), path);
}

// The text of each page of a PDF, as poppler's pdftotext reads it, with
// its lines trimmed and the empty ones left out.
QList<QStringList> pdfPageLines(const QString &pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForStarted(-1))
        return {};
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QList<QStringList> pages;
    const QStringList texts = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    for (const QString &text : texts) {
        QStringList lines;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        }
        pages.append(lines);
    }
    while (!pages.isEmpty() && pages.constLast().isEmpty())
        pages.removeLast();
    return pages;
}

void typeKeys(QQuickWindow *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(window, ch.toLatin1());
}

} // namespace

class TestBxSectionHeaders : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void eachPageShowsItsSectionsHeader_data();
    void eachPageShowsItsSectionsHeader();
    void doubleClickOpensTheSecondSectionsHeader_data();
    void doubleClickOpensTheSecondSectionsHeader();

private:
    QTemporaryDir m_files;
};

void TestBxSectionHeaders::initTestCase()
{
    useOwnHome();
    QVERIFY(m_files.isValid());
}

void TestBxSectionHeaders::cleanup()
{
    closeWindow();
}

void TestBxSectionHeaders::eachPageShowsItsSectionsHeader_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("kind");
    // Each page's lines, top to bottom: header, body, footer.
    QTest::addColumn<QList<QStringList>>("pages");
    const QList<QStringList> two = {
        {QStringLiteral("Alpha head"), QStringLiteral("First section"), QStringLiteral("Alpha foot")},
        {QStringLiteral("Beta head"), QStringLiteral("Second section"), QStringLiteral("Beta foot")}};
    QTest::newRow("hwpx: two sections") << QStringLiteral("hwpx") << QStringLiteral("two sections") << two;
    QTest::newRow("docx: two sections") << QStringLiteral("docx") << QStringLiteral("two sections") << two;
    QTest::newRow("odt: a master page for each section") << QStringLiteral("odt") << QStringLiteral("two sections") << two;
    QTest::newRow("hwpx: odd and even pages of the second section")
        << QStringLiteral("hwpx") << QStringLiteral("odd and even")
        << QList<QStringList>{
               {QStringLiteral("Alpha head"), QStringLiteral("First section"), QStringLiteral("Alpha foot")},
               {QStringLiteral("Beta even"), QStringLiteral("Second section"), QStringLiteral("Beta foot")},
               {QStringLiteral("Beta odd"), QStringLiteral("Its second page"), QStringLiteral("Beta foot")}};
    QTest::newRow("docx: a section naming none takes the one before")
        << QStringLiteral("docx") << QStringLiteral("inherits")
        << QList<QStringList>{
               {QStringLiteral("Alpha head"), QStringLiteral("First section"), QStringLiteral("Alpha foot")},
               {QStringLiteral("Beta head"), QStringLiteral("Second section"), QStringLiteral("Alpha foot")},
               {QStringLiteral("Beta head"), QStringLiteral("Third section"), QStringLiteral("Alpha foot")}};
    QTest::newRow("docx: the second section's first page")
        << QStringLiteral("docx") << QStringLiteral("first page")
        << QList<QStringList>{{QStringLiteral("Alpha head"), QStringLiteral("First section")},
                              {QStringLiteral("Beta first"), QStringLiteral("Second section")},
                              {QStringLiteral("Beta head"), QStringLiteral("Its second page")}};
}

// The PDF exported from the window holds, page by page, the header, the
// body and the footer of the page's own section.
void TestBxSectionHeaders::eachPageShowsItsSectionsHeader()
{
    QFETCH(QString, format);
    QFETCH(QString, kind);
    QFETCH(QList<QStringList>, pages);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    const QString path = m_files.filePath(QStringLiteral("sections.") + format);
    QFile::remove(path);
    QVERIFY(writeFile(path, format, kind));
    QVERIFY(open(path));
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    QTRY_COMPARE_WITH_TIMEOUT(vm->property("pageCount").toInt(), int(pages.size()), 10000);
    const QString pdf = m_files.filePath(QStringLiteral("sections.pdf"));
    QFile::remove(pdf);
    QVERIFY(QMetaObject::invokeMethod(vm, "exportPdf", Q_ARG(QUrl, QUrl::fromLocalFile(pdf))));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0, 20000);
    QCOMPARE(pdfPageLines(pdf), pages);
}

void TestBxSectionHeaders::doubleClickOpensTheSecondSectionsHeader_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("hwpx") << QStringLiteral("hwpx");
    QTest::newRow("docx") << QStringLiteral("docx");
    QTest::newRow("odt") << QStringLiteral("odt");
}

// A double-click on the second page's header puts the caret into the
// second section's header; the words typed there are saved in that header,
// and the body and the other headers and footers stay as read.
void TestBxSectionHeaders::doubleClickOpensTheSecondSectionsHeader()
{
    QFETCH(QString, format);
    const QString path = m_files.filePath(QStringLiteral("click.") + format);
    QFile::remove(path);
    QVERIFY(writeFile(path, format, QStringLiteral("two sections")));
    QVERIFY(open(path));
    const double pageHeight = m_canvas->pageHeightPt();
    QVERIFY(pageHeight > 0);
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(m_canvas->textDocument()->documentLayout());
    QVERIFY(layouter);
    QTRY_COMPARE_WITH_TIMEOUT(layouter->pageCount(), 2, 10000);
    // Into the header's band of the second page, just above the body.
    const QPointF point(layouter->leftMargin() + 20, pageHeight + layouter->topMargin() - 12);
    m_canvas->setScrollY(qMax(0.0, windowPointOf(m_canvas, point).y() - m_canvas->height() / 2
                                       - m_canvas->mapToScene(QPointF(0, 0)).y() + m_canvas->scrollY()));
    BxQmlHarness::settle(m_window);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPointOf(m_canvas, point).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(m_canvas->property("editedStory").toInt(), 1, 10000);
    QCOMPARE(m_canvas->textDocument()->toPlainText(), QStringLiteral("Beta head"));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeKeys(m_window, QStringLiteral(" typed"));
    QTRY_COMPARE_WITH_TIMEOUT(m_canvas->textDocument()->toPlainText(), QStringLiteral("Beta head typed"), 10000);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(m_canvas->property("editedStory").toInt(), 0, 10000);

    const QString saved = m_files.filePath(QStringLiteral("clicked.") + format);
    QFile::remove(saved);
    saveAsThroughTheDialog(saved);
    if (QTest::currentTestFailed())
        return;
    QHash<QString, QByteArray> before;
    QHash<QString, QByteArray> after;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &before));
    QVERIFY(brixo::Doc::extractZipToMemory(saved, &after));
    // The parts of the body and of the other stories, byte for byte as read
    // (the package's own parts, which the small files here leave out, are
    // added on saving).
    QStringList kept;
    QString edited;
    if (format == u"docx") {
        kept = QStringList{QStringLiteral("word/document.xml"), QStringLiteral("word/header1.xml"),
                           QStringLiteral("word/footer1.xml"), QStringLiteral("word/footer2.xml")};
        edited = QStringLiteral("word/header2.xml");
    } else if (format == u"hwpx") {
        kept = QStringList{QStringLiteral("Contents/section0.xml")};
        edited = QStringLiteral("Contents/section1.xml");
    } else {
        edited = QStringLiteral("styles.xml");
    }
    for (const QString &name : std::as_const(kept)) {
        QVERIFY2(after.contains(name), qPrintable(name));
        QVERIFY2(after.value(name) == before.value(name), qPrintable(name));
    }
    const QByteArray part = after.value(edited);
    QVERIFY(part.contains("Beta head typed"));
    if (format == u"hwpx") {
        // The section's body and its footer as they were.
        QVERIFY(part.contains(hwpxStory("footer", "BOTH", 4, "Beta foot")));
        QVERIFY(part.contains("<hp:t>Second section</hp:t>"));
    } else if (format == u"odt") {
        // The first master page's header and footer as they were.
        QVERIFY(part.contains("<style:header><text:p>Alpha head</text:p></style:header><style:footer><text:p>"
                              "Alpha foot</text:p></style:footer>"));
    }
    // Opened again, the first page still shows its own header and the
    // second the typed one.
    closeWindow();
    QVERIFY(open(saved));
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    const auto words = [vm](int section, bool header) {
        QString text;
        QMetaObject::invokeMethod(vm, "getHeaderFooterText", Q_RETURN_ARG(QString, text), Q_ARG(int, section),
                                  Q_ARG(bool, header));
        return text;
    };
    QCOMPARE(words(0, true), QStringLiteral("Alpha head"));
    QCOMPARE(words(1, true), QStringLiteral("Beta head typed"));
    QCOMPARE(words(0, false), QStringLiteral("Alpha foot"));
    QCOMPARE(words(1, false), QStringLiteral("Beta foot"));
}

QTEST_MAIN(TestBxSectionHeaders)
#include "tst_bxsectionheaders.moc"
