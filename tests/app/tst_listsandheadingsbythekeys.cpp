// Lists and headings written in the program's own window with the keys and
// the mouse, as a user writes them: a numbered list whose items Tab moves a
// level down and Shift+Tab a level up, ended by Return on an empty item; a
// heading followed by body text after Return. Saved as HWPX, DOCX and ODT
// through the Save As dialog, reopened, and for DOCX and ODT read by
// LibreOffice too.

#include <QtTest>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include "bxlibreoffice.h"
#include "bxqmlharness.h"
#include "bxwindowtest.h"
#include "canvas/bxextendedcanvas.h"
#include "package/bxzip.h"
#include "text/bxextendeddocument.h"
#include "text/bxlistmarkers.h"

using namespace BxQmlHarness;
using namespace BxWindowTesting;
using BxLibreOffice::wordLines;
using brixo::Doc::BxExtendedDocument;

namespace {

// What LibreOffice shows of `path` as plain text; empty with *skipped when
// it is not installed and the run is not CI's.
QString libreOfficeText(const QString &path, const QString &outDir, bool *skipped)
{
    *skipped = !BxLibreOffice::installed() && qEnvironmentVariableIsEmpty("CI");
    return BxLibreOffice::installed() ? BxLibreOffice::textOf(path, outDir) : QString();
}

// Rows for each format a save writes: its file name's suffix.
void addFormatRows()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("HWPX") << "hwpx";
    QTest::newRow("DOCX") << "docx";
    QTest::newRow("ODT") << "odt";
}

} // namespace

class TestListsAndHeadingsByTheKeys : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnHome(); }
    void cleanup() { closeWindow(); }
    void listLevelsByTab_data();
    void listLevelsByTab();
    void returnAfterAHeadingIsBodyText_data();
    void returnAfterAHeadingIsBodyText();
    void deletingAHeadingWithTheWordsAfterItLeavesTheirLook();
    void contentsWithPagesAtTheCaret_data();
    void contentsWithPagesAtTheCaret();

private:
    // A new document in the window, the keyboard on its page.
    void openBlank();
    // Save As through the dialog under `path`, then the file opened anew.
    void saveAndReopen(const QString &path);
};

void TestListsAndHeadingsByTheKeys::openBlank()
{
    QVERIFY(open(QString()));
    m_canvas->forceActiveFocus();
    QTRY_VERIFY(m_canvas->hasActiveFocus());
}

void TestListsAndHeadingsByTheKeys::saveAndReopen(const QString &path)
{
    saveAsThroughTheDialog(path);
    if (QTest::currentTestFailed())
        return;
    closeWindow();
    QVERIFY(open(path));
}

void TestListsAndHeadingsByTheKeys::listLevelsByTab_data()
{
    addFormatRows();
}

// One, Two; Tab at the start of the next item and Sub one, Sub two; Shift+Tab
// and Three; Return on the empty item after it ends the list. The second
// level counts on its own from 1, stands further in and holds no tab; so it
// is on the page, in the file read again and in LibreOffice's reading.
void TestListsAndHeadingsByTheKeys::listLevelsByTab()
{
    QFETCH(QString, suffix);
    openBlank();
    if (QTest::currentTestFailed())
        return;
    chooseNumbering();
    if (QTest::currentTestFailed())
        return;
    typeText(m_window, QStringLiteral("One"));
    QTest::keyClick(m_window, Qt::Key_Return);
    typeText(m_window, QStringLiteral("Two"));
    QTest::keyClick(m_window, Qt::Key_Return);
    QTest::keyClick(m_window, Qt::Key_Tab);
    typeText(m_window, QStringLiteral("Sub one"));
    QTest::keyClick(m_window, Qt::Key_Return);
    typeText(m_window, QStringLiteral("Sub two"));
    QTest::keyClick(m_window, Qt::Key_Return);
    QTest::keyClick(m_window, Qt::Key_Backtab, Qt::ShiftModifier);
    typeText(m_window, QStringLiteral("Three"));
    QTest::keyClick(m_window, Qt::Key_Return);
    QTest::keyClick(m_window, Qt::Key_Return);
    typeText(m_window, QStringLiteral("After"));

    const QStringList expected{QStringLiteral("1.|One|0"),     QStringLiteral("2.|Two|0"),
                               QStringLiteral("1.|Sub one|1"), QStringLiteral("2.|Sub two|1"),
                               QStringLiteral("3.|Three|0"),   QStringLiteral("-|After")};
    QTextDocument *page = m_canvas->textDocument();
    QCOMPARE(shownParagraphs(page), expected);
    QVERIFY(!page->toPlainText().contains(QLatin1Char('\t')));
    auto indentOf = [](QTextDocument *document, const QString &text) {
        return blockHolding(document, text).blockFormat().leftMargin();
    };
    QVERIFY2(indentOf(page, QStringLiteral("Sub one")) > indentOf(page, QStringLiteral("One")),
             qPrintable(QStringLiteral("%1 not right of %2")
                            .arg(indentOf(page, QStringLiteral("Sub one")))
                            .arg(indentOf(page, QStringLiteral("One")))));
    QCOMPARE(indentOf(page, QStringLiteral("Three")), indentOf(page, QStringLiteral("One")));
    QCOMPARE(indentOf(page, QStringLiteral("After")), 0.0);

    const QStringList items{QStringLiteral("One"), QStringLiteral("Sub one"), QStringLiteral("Three")};
    QList<double> indents;
    for (const QString &item : items)
        indents << indentOf(page, item);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.") + suffix);
    saveAndReopen(path);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shownParagraphs(m_canvas->textDocument()), expected);
    // Read again, each level stands where it stood.
    for (qsizetype k = 0; k < items.size(); ++k)
        QCOMPARE(indentOf(m_canvas->textDocument(), items.at(k)), indents.at(k));

    if (suffix == QLatin1String("hwpx"))
        return;
    bool skipped = false;
    const QStringList lines = wordLines(libreOfficeText(path, dir.path(), &skipped));
    if (skipped) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        QSKIP("LibreOffice is not installed");
    }
    // LibreOffice writes each item's number before its words.
    QCOMPARE(lines, (QStringList{QStringLiteral("1. One"), QStringLiteral("2. Two"), QStringLiteral("1. Sub one"),
                                 QStringLiteral("2. Sub two"), QStringLiteral("3. Three"), QStringLiteral("After")}));
    if (suffix != QLatin1String("odt"))
        return;
    // On LibreOffice's page each item's words start a gap after its number,
    // the second level's further in than the first's, as on ours.
    QList<QPair<QString, QRectF>> words = BxLibreOffice::pdfWordsOf(path, dir.path());
    // In reading order: by line, then from the left.
    std::sort(words.begin(), words.end(), [](const auto &a, const auto &b) {
        if (qAbs(a.second.center().y() - b.second.center().y()) >= 1.0)
            return a.second.center().y() < b.second.center().y();
        return a.second.left() < b.second.left();
    });
    QStringList labels;
    QList<double> starts;
    for (qsizetype k = 0; k + 1 < words.size(); ++k) {
        const QString &label = words.at(k).first;
        if (!label.endsWith(QLatin1Char('.')) || !label.front().isDigit())
            continue;
        const QRectF mark = words.at(k).second;
        const QRectF text = words.at(k + 1).second;
        labels << label + QLatin1Char(' ') + words.at(k + 1).first;
        QVERIFY2(qAbs(text.center().y() - mark.center().y()) < 1.0, qPrintable(labels.last()));
        QVERIFY2(text.left() - mark.right() >= 4.0,
                 qPrintable(QStringLiteral("%1: the words %2 pt after the number")
                                .arg(labels.last())
                                .arg(text.left() - mark.right())));
        starts << text.left();
    }
    QCOMPARE(labels, (QStringList{QStringLiteral("1. One"), QStringLiteral("2. Two"), QStringLiteral("1. Sub"),
                                  QStringLiteral("2. Sub"), QStringLiteral("3. Three")}));
    QVERIFY(starts.at(2) > starts.at(0) + 12.0);
    QCOMPARE(starts.at(1), starts.at(0));
    QCOMPARE(starts.at(4), starts.at(0));
}

void TestListsAndHeadingsByTheKeys::returnAfterAHeadingIsBodyText_data()
{
    addFormatRows();
}

// 제목 1 from the style gallery, a title, Return and words: the words are
// body text, not a second heading. After the file is read again the same
// holds.
void TestListsAndHeadingsByTheKeys::returnAfterAHeadingIsBodyText()
{
    QFETCH(QString, suffix);
    openBlank();
    if (QTest::currentTestFailed())
        return;
    typeHeading(QStringLiteral("Title"), QStringLiteral("Body"));
    QTextDocument *page = m_canvas->textDocument();
    auto styleOf = [](QTextDocument *document, const QString &text) {
        const QTextBlock b = blockHolding(document, text);
        return QStringLiteral("%1/%2")
            .arg(b.blockFormat().stringProperty(BxExtendedDocument::BxStyleName))
            .arg(b.blockFormat().headingLevel());
    };
    QCOMPARE(styleOf(page, QStringLiteral("Title")), QStringLiteral("Heading 1/1"));
    QCOMPARE(styleOf(page, QStringLiteral("Body")), QStringLiteral("Normal/0"));
    // The body words are not in the heading's large bold letters.
    const QTextBlock body = blockHolding(page, QStringLiteral("Body"));
    const QTextBlock title = blockHolding(page, QStringLiteral("Title"));
    QVERIFY(body.begin().fragment().charFormat().fontWeight() < QFont::Bold);
    QVERIFY(body.begin().fragment().charFormat().fontPointSize()
            < title.begin().fragment().charFormat().fontPointSize());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("heading.") + suffix);
    saveAndReopen(path);
    if (QTest::currentTestFailed())
        return;
    page = m_canvas->textDocument();
    const QString headingStyle = blockHolding(page, QStringLiteral("Title"))
                                     .blockFormat().stringProperty(BxExtendedDocument::BxStyleName);
    // Return at the end of the heading read again, and words.
    const QTextBlock read = blockHolding(page, QStringLiteral("Title"));
    QVERIFY(read.isValid());
    m_canvas->forceActiveFocus();
    QTextCursor at(read);
    at.movePosition(QTextCursor::EndOfBlock);
    const QPointF end = windowPointOf(m_canvas, rangeRect(m_canvas, at.position(), at.position()).center());
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, (end + QPointF(30, 0)).toPoint());
    QTRY_COMPARE(m_canvas->cursorOffset(), at.position());
    QTest::keyClick(m_window, Qt::Key_Return);
    typeText(m_window, QStringLiteral("More"));
    const QTextBlock more = blockHolding(page, QStringLiteral("More"));
    QVERIFY(more.isValid());
    QCOMPARE(more.blockFormat().headingLevel(), 0);
    QVERIFY(more.blockFormat().stringProperty(BxExtendedDocument::BxStyleName) != headingStyle);
    // In the body text's letters.
    const QTextCharFormat bodyLetters = blockHolding(page, QStringLiteral("Body")).begin().fragment().charFormat();
    const QTextCharFormat moreLetters = more.begin().fragment().charFormat();
    QCOMPARE(moreLetters.fontWeight(), bodyLetters.fontWeight());
    QCOMPARE(moreLetters.fontPointSize(), bodyLetters.fontPointSize());
}

// A heading and the body words after it, all selected by Ctrl+Home and
// Ctrl+Shift+End and deleted: the paragraph left is the body words' one, in
// its style and in its letters, so that words typed there are body text
// both as the gallery names them and as the page draws them.
void TestListsAndHeadingsByTheKeys::deletingAHeadingWithTheWordsAfterItLeavesTheirLook()
{
    openBlank();
    if (QTest::currentTestFailed())
        return;
    typeHeading(QStringLiteral("Title"), QStringLiteral("Body"));
    QTextDocument *page = m_canvas->textDocument();
    const QTextBlock body = blockHolding(page, QStringLiteral("Body"));
    QVERIFY(body.isValid());
    const QString bodyStyle = body.blockFormat().stringProperty(BxExtendedDocument::BxStyleName);
    const QTextCharFormat bodyLetters = body.begin().fragment().charFormat();
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(m_window, Qt::Key_Delete);
    QTRY_COMPARE(page->toPlainText(), QString());
    typeText(m_window, QStringLiteral("Again"));
    const QTextBlock again = blockHolding(page, QStringLiteral("Again"));
    QVERIFY(again.isValid());
    QCOMPARE(again.blockFormat().stringProperty(BxExtendedDocument::BxStyleName), bodyStyle);
    QCOMPARE(again.blockFormat().headingLevel(), 0);
    const QTextCharFormat letters = again.begin().fragment().charFormat();
    QCOMPARE(letters.fontWeight(), bodyLetters.fontWeight());
    QCOMPARE(letters.fontPointSize(), bodyLetters.fontPointSize());
}

void TestListsAndHeadingsByTheKeys::contentsWithPagesAtTheCaret_data()
{
    addFormatRows();
}

// Two headings, the second after a page break; Ctrl+Home, then the Insert
// tab's 목차 and its dialog's 삽입: the contents stand at the start, each
// entry ending in its heading's page after a tab, linking to the heading's
// bookmark. Saved and reopened they read and look the same; Word's file
// links to the bookmark inside the document; LibreOffice shows the pages.
void TestListsAndHeadingsByTheKeys::contentsWithPagesAtTheCaret()
{
    QFETCH(QString, suffix);
    openBlank();
    if (QTest::currentTestFailed())
        return;
    typeHeading(QStringLiteral("Alpha"), QStringLiteral("First words"));
    QTest::keyClick(m_window, Qt::Key_Return, Qt::ControlModifier);
    typeHeading(QStringLiteral("Beta"), QStringLiteral("Second words"));
    insertContentsAtTheStart();
    if (QTest::currentTestFailed())
        return;

    // The words of the page, the contents first; each entry's link and size.
    auto contents = [](QTextDocument *document) {
        QStringList lines;
        for (QTextBlock b = document->begin(); b.isValid() && lines.size() < 4; b = b.next()) {
            if (!b.text().trimmed().isEmpty())
                lines.append(b.text());
        }
        return lines;
    };
    auto entryLook = [](QTextDocument *document, const QString &text) {
        const QTextBlock entry = blockHolding(document, text);
        const QTextCharFormat cf = entry.begin().fragment().charFormat();
        // A link to a bookmark of the document, by name or as "#name".
        QString anchor = cf.stringProperty(BxExtendedDocument::BxLinkBookmarkName);
        if (anchor.isEmpty() && cf.anchorHref().startsWith(QLatin1Char('#')))
            anchor = cf.anchorHref().mid(1);
        QString target;
        for (QTextBlock b = document->begin(); b.isValid() && target.isEmpty(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                if (!anchor.isEmpty() && it.fragment().charFormat().stringProperty(BxExtendedDocument::BxBookmarkName) == anchor)
                    target = b.text();
            }
        }
        return QStringLiteral("%1 pt, to %2").arg(cf.fontPointSize()).arg(target);
    };
    // How an entry's words are drawn, every letter of them: colour and
    // underline.
    auto entryInk = [](QTextDocument *document, const QString &text) {
        const QTextBlock entry = blockHolding(document, text);
        QStringList looks;
        for (auto it = entry.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            const QString look = QStringLiteral("%1, %2").arg(cf.foreground().color().name(),
                                                              cf.fontUnderline() ? QStringLiteral("underlined")
                                                                                 : QStringLiteral("not underlined"));
            if (!looks.contains(look))
                looks.append(look);
        }
        return looks.join(QStringLiteral("; "));
    };
    const QStringList expected{QStringLiteral("목차"), QStringLiteral("Alpha\t1"), QStringLiteral("Beta\t2"),
                               QStringLiteral("Alpha")};
    QTextDocument *page = m_canvas->textDocument();
    QTRY_COMPARE(contents(page), expected);
    QCOMPARE(entryLook(page, QStringLiteral("Alpha\t1")), QStringLiteral("10 pt, to Alpha"));
    QCOMPARE(entryLook(page, QStringLiteral("Beta\t2")), QStringLiteral("10 pt, to Beta"));
    // Drawn as links: one colour that is not the body's black, underlined.
    const QString drawn = entryInk(page, QStringLiteral("Alpha\t1"));
    QVERIFY2(drawn.endsWith(QLatin1String(", underlined")) && !drawn.contains(u';')
                 && !drawn.startsWith(QLatin1String("#000000")),
             qPrintable(drawn));
    QCOMPARE(entryInk(page, QStringLiteral("Beta\t2")), drawn);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contents.") + suffix);
    saveAndReopen(path);
    if (QTest::currentTestFailed())
        return;
    page = m_canvas->textDocument();
    QCOMPARE(contents(page), expected);
    QCOMPARE(entryLook(page, QStringLiteral("Alpha\t1")), QStringLiteral("10 pt, to Alpha"));
    QCOMPARE(entryLook(page, QStringLiteral("Beta\t2")), QStringLiteral("10 pt, to Beta"));
    // Reopened, the entries look as they were drawn before saving.
    QCOMPARE(entryInk(page, QStringLiteral("Alpha\t1")), drawn);
    QCOMPARE(entryInk(page, QStringLiteral("Beta\t2")), drawn);
    const QTextCharFormat title = blockHolding(page, QStringLiteral("목차")).begin().fragment().charFormat();
    QCOMPARE(title.fontPointSize(), 16.0);
    QVERIFY(title.fontWeight() >= QFont::Bold);

    if (suffix == QLatin1String("hwpx"))
        return;
    if (suffix == QLatin1String("docx")) {
        QHash<QString, QByteArray> parts;
        QVERIFY(brixo::Doc::extractZipToMemory(path, &parts));
        const QByteArray body = parts.value(QStringLiteral("word/document.xml"));
        // ECMA-376 17.16.22: a link inside the document names the bookmark
        // as its anchor; the headings carry the bookmarks.
        QCOMPARE(body.count("<w:hyperlink w:anchor=\"_toc_"), 2);
        QCOMPARE(body.count("<w:bookmarkStart "), 2);
        QVERIFY(!parts.value(QStringLiteral("word/_rels/document.xml.rels")).contains("#_toc_"));
    }
    bool skipped = false;
    const QStringList lines = wordLines(libreOfficeText(path, dir.path(), &skipped));
    if (skipped) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        QSKIP("LibreOffice is not installed");
    }
    QCOMPARE(lines.mid(0, 4), (QStringList{QStringLiteral("목차"), QStringLiteral("Alpha 1"), QStringLiteral("Beta 2"),
                                           QStringLiteral("Alpha")}));
}

QTEST_MAIN(TestListsAndHeadingsByTheKeys)
#include "tst_listsandheadingsbythekeys.moc"
