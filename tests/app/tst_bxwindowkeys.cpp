#include <QtTest>

#include <QDateTime>
#include <QTextBlock>
#include <QTextDocument>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/theme/bxcolors.h"
#include "bxqmlharness.h"
#include "bxzipparts.h"
#include "canvas/bxextendedcanvas.h"
#include "text/bxextendeddocument.h"

using namespace BxQmlHarness;

namespace {

// Types plain ASCII text key by key into the window, as a keyboard would.
void typeKeys(QWindow *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(window, ch.toLatin1());
}

} // namespace

// Where the keyboard goes in the real main window (qrc:/qml/Main.qml, the
// real view model and canvas, offscreen): typed keys reach the page or the
// Markdown pane the user types in, never the page behind a modal prompt, and
// never a popup or a ribbon field the user is done with.
class TestBxWindowKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void markdownPaneKeepsTheKeyboard_data();
    void markdownPaneKeepsTheKeyboard();
    void keysAfterAPaletteCommandReachThePage();
    void keysAfterARibbonFieldReachThePage_data();
    void keysAfterARibbonFieldReachThePage();
    void recoveryPromptTakesTheKeyboard();
    void closedDialogGivesTheKeysBack_data();
    void closedDialogGivesTheKeysBack();
    void newDocumentTypesInTheDefaultStyle();
    void fileWordsOfNoSizeTakeTheFormatsSize_data();
    void fileWordsOfNoSizeTakeTheFormatsSize();

private:
    // Loads Main.qml on `file` and shows it; null when it does not load.
    QQuickWindow *show(const QString &file);
    QString writeFile(const QString &name, const QByteArray &bytes);
    QString pageText() const;
    QQuickItem *item(const char *name) const;
    // Clicks the middle of `target` in the window, as a user does to type
    // there.
    void clickInto(QQuickWindow *window, QQuickItem *target) const;

    QTemporaryDir m_home;
    QScopedPointer<QObject> m_window;
};

void TestBxWindowKeys::initTestCase()
{
    QVERIFY(m_home.isValid());
    BxQmlHarness::useSettingsIn(m_home.filePath(QStringLiteral("config")),
                                QStringLiteral("brixo Pennix keys"));
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toLocal8Bit());
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("light"));
}

void TestBxWindowKeys::cleanup()
{
    m_window.reset();
    QCoreApplication::processEvents();
}

QString TestBxWindowKeys::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_home.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QQuickWindow *TestBxWindowKeys::show(const QString &file)
{
    m_window.reset(BxQmlHarness::createMainWindow(file, QString(), true));
    return BxQmlHarness::showMainWindow(m_window.data());
}

QQuickItem *TestBxWindowKeys::item(const char *name) const
{
    return qobject_cast<QQuickItem *>(find(m_window.data(), QString::fromLatin1(name)));
}

void TestBxWindowKeys::clickInto(QQuickWindow *window, QQuickItem *target) const
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
}

QString TestBxWindowKeys::pageText() const
{
    QString text;
    QMetaObject::invokeMethod(item("editorCanvas"), "currentPlainText", Q_RETURN_ARG(QString, text));
    return text;
}

void TestBxWindowKeys::markdownPaneKeepsTheKeyboard_data()
{
    QTest::addColumn<bool>("fromTheWindow");
    QTest::newRow("opened at start-up") << false;
    QTest::newRow("opened with Ctrl+O") << true;
}

// A Markdown document shows its split view over the whole editor column; a
// sentence typed into the source pane the user clicked stays there, key
// after key, and becomes the document's text.
void TestBxWindowKeys::markdownPaneKeepsTheKeyboard()
{
    QFETCH(bool, fromTheWindow);
    const QString path = writeFile(QStringLiteral("notes.md"), "# Notes\n\nFirst line.\n");
    QVERIFY(!path.isEmpty());
    QQuickWindow *window = show(fromTheWindow ? QString() : path);
    QVERIFY(window);
    if (fromTheWindow) {
        // The open dialog's choice, as its Open button hands it on.
        QObject *browser = find(m_window.data(), QStringLiteral("documentBrowser"));
        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(browser->property("openDialogRequests").toInt(), 1);
        QVERIFY(QMetaObject::invokeMethod(browser, "openFileSelected",
                                          Q_ARG(QUrl, QUrl::fromLocalFile(path))));
    }
    QQuickItem *split = item("mdEditorView");
    QQuickItem *source = item("mdSourceArea");
    QVERIFY(split && source);
    QTRY_VERIFY(split->isVisible() && source->isVisible());
    // The split view fills the space the pages take for other documents:
    // all the width beside the side panels, all the height under the ribbon.
    QTRY_VERIFY2(split->width() > window->width() / 2 && split->height() > window->height() / 3,
                 qPrintable(QStringLiteral("%1x%2").arg(split->width()).arg(split->height())));
    QTRY_VERIFY(source->width() > 100 && source->height() > 100);
    clickInto(window, source);
    QTRY_VERIFY(source->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Return);
    typeKeys(window, QStringLiteral("Typed words stay here."));
    QVERIFY(source->hasActiveFocus());
    const QString text = source->property("text").toString();
    QVERIFY2(text.endsWith(QLatin1String("First line.\n\n\nTyped words stay here.")), qPrintable(text));
    QVERIFY(text.startsWith(QLatin1String("# Notes")));
    QObject *vm = m_window->property("editorViewModel").value<QObject *>();
    QString markdown;
    QVERIFY(QMetaObject::invokeMethod(vm, "markdownSource", Q_RETURN_ARG(QString, markdown)));
    QVERIFY2(markdown.contains(QLatin1String("Typed words stay here.")), qPrintable(markdown));
    QVERIFY(markdown.startsWith(QLatin1String("# Notes")));
    // The status bar counts what was typed: "Notes", "First line." and the
    // sentence.
    QTRY_COMPARE(vm->property("wordCount").toInt(), 7);
    QTRY_COMPARE(vm->property("charCount").toInt(), 5 + 11 + 22);
}

// A command run from the palette leaves the keyboard with the page.
void TestBxWindowKeys::keysAfterAPaletteCommandReachThePage()
{
    QQuickWindow *window = show(QString());
    QVERIFY(window);
    QQuickItem *canvas = item("editorCanvas");
    clickInto(window, canvas);
    QTRY_VERIFY(canvas->hasActiveFocus());
    QObject *vm = m_window->property("editorViewModel").value<QObject *>();
    const double zoom = vm->property("zoom").toDouble();
    QObject *palette = find(m_window.data(), QStringLiteral("commandPalette"));
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(item("paletteSearchField")->hasActiveFocus());
    typeKeys(window, QStringLiteral("zoomIn"));
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(!palette->property("visible").toBool());
    QVERIFY(vm->property("zoom").toDouble() > zoom);
    QVERIFY(canvas->hasActiveFocus());
    typeKeys(window, QStringLiteral("abc"));
    QVERIFY2(pageText().contains(QLatin1String("abc")), qPrintable(pageText()));
}

void TestBxWindowKeys::keysAfterARibbonFieldReachThePage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("expected");
    QTest::newRow("letter spacing, up arrow") << "letterSpacingField" << "currentLetterSpacing" << false << 5;
    QTest::newRow("letter spacing, typed") << "letterSpacingField" << "currentLetterSpacing" << true << 20;
    QTest::newRow("character width, up arrow") << "charWidthField" << "currentCharWidth" << false << 105;
    QTest::newRow("character width, typed") << "charWidthField" << "currentCharWidth" << true << 120;
}

// A click on a field's arrow, or a value typed into it and confirmed with
// Enter, leaves the next keys to the page.
void TestBxWindowKeys::keysAfterARibbonFieldReachThePage()
{
    QFETCH(QString, field);
    QFETCH(QString, property);
    QFETCH(bool, typed);
    QFETCH(int, expected);
    QQuickWindow *window = show(QString());
    QVERIFY(window);
    QQuickItem *canvas = item("editorCanvas");
    clickInto(window, canvas);
    QTRY_VERIFY(canvas->hasActiveFocus());
    typeKeys(window, QStringLiteral("xy"));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QQuickItem *box = item(qPrintable(field));
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    if (typed) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          box->mapToScene(QPointF(box->width() / 3, box->height() / 2)).toPoint());
        QTRY_VERIFY(box->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        typeKeys(window, QString::number(expected));
        QTest::keyClick(window, Qt::Key_Return);
    } else {
        // The upper half of the arrow strip at the box's right edge.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          box->mapToScene(QPointF(box->width() - 7, box->height() / 4)).toPoint());
    }
    QObject *vm = m_window->property("editorViewModel").value<QObject *>();
    QTRY_COMPARE(vm->property(qPrintable(property)).toInt(), expected);
    QVERIFY(!box->hasActiveFocus());
    QVERIFY(canvas->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    typeKeys(window, QStringLiteral("zw"));
    QVERIFY2(pageText().contains(QLatin1String("xyzw")), qPrintable(pageText()));
}

// The recovery prompt holds the keyboard: keys typed while it is open leave
// the page alone, Escape closes it without discarding the copy, and the keys
// after it reach the page again.
void TestBxWindowKeys::recoveryPromptTakesTheKeyboard()
{
    const QString path = writeFile(QStringLiteral("crashed.txt"), "Kept on disk\n");
    const QString copy = writeFile(QStringLiteral("~$crashed.txt"), "Recovered words\n");
    QVERIFY(!path.isEmpty() && !copy.isEmpty());
    {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
    }
    QQuickWindow *window = show(path);
    QVERIFY(window);
    QObject *prompt = find(m_window.data(), QStringLiteral("recoveryDialog"));
    QVERIFY(prompt);
    QTRY_VERIFY(prompt->property("opened").toBool());
    QCOMPARE(prompt->property("dialogTitle").toString(), QStringLiteral("복구본이 있습니다"));
    const QString before = pageText();
    QVERIFY(before.contains(QLatin1String("Kept on disk")));
    typeKeys(window, QStringLiteral("qq"));
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(pageText(), before);
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!prompt->property("visible").toBool());
    QVERIFY(QFile::exists(copy));
    QObject *vm = m_window->property("editorViewModel").value<QObject *>();
    QVERIFY(!vm->property("isModified").toBool());
    // A text file is typed in its source pane; the pages stay hidden.
    QTRY_VERIFY(item("mdSourceArea")->hasActiveFocus());
    typeKeys(window, QStringLiteral("zz"));
    QVERIFY2(pageText().contains(QLatin1String("zz")), qPrintable(pageText()));
    QVERIFY(!pageText().contains(QLatin1String("qq")));
}

void TestBxWindowKeys::closedDialogGivesTheKeysBack_data()
{
    QTest::addColumn<QString>("under");
    QTest::newRow("alone") << QString();
    QTest::newRow("above another dialog") << QStringLiteral("settingsDialog");
}

// A dialog opened from the page holds the keys while it is open and hands
// them back to the page when it is cancelled, also when another dialog was
// left open below it.
void TestBxWindowKeys::closedDialogGivesTheKeysBack()
{
    QFETCH(QString, under);
    QQuickWindow *window = show(QString());
    QVERIFY(window);
    QQuickItem *canvas = item("editorCanvas");
    if (!under.isEmpty()) {
        QObject *below = find(m_window.data(), under);
        QVERIFY(below);
        QVERIFY(QMetaObject::invokeMethod(below, "open"));
        QTRY_VERIFY(below->property("opened").toBool());
    }
    if (under.isEmpty()) {
        clickInto(window, canvas);
        QTRY_VERIFY(canvas->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    } else {
        // The modal dialog below holds the mouse and the window's shortcuts.
        canvas->forceActiveFocus();
        QTRY_VERIFY(canvas->hasActiveFocus());
        call(find(m_window.data(), QStringLiteral("ribbonBar")), "openNewCommentDialog");
    }
    // The comment dialog exists from its first opening on.
    QObject *dialog = find(m_window.data(), QStringLiteral("commentDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QTRY_VERIFY(item("commentTextArea")->hasActiveFocus());
    typeKeys(window, QStringLiteral("qq"));
    QVERIFY(!pageText().contains(QLatin1String("qq")));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_VERIFY(canvas->hasActiveFocus());
    typeKeys(window, QStringLiteral("zz"));
    QVERIFY2(pageText().contains(QLatin1String("zz")), qPrintable(pageText()));
}

// Ctrl+N, then letters typed: a new document is written in its default
// style, the Normal style of 10 pt a new document has, whatever the
// platform's own font: the size box says 10 and the letters are drawn at
// 10 pt.
void TestBxWindowKeys::newDocumentTypesInTheDefaultStyle()
{
    QQuickWindow *window = show(QString());
    QVERIFY(window);
    QObject *first = m_window->property("editorViewModel").value<QObject *>();
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(m_window->property("editorViewModel").value<QObject *>() != first);
    // The page of the new tab.
    const auto shownCanvas = [this]() -> QQuickItem * {
        for (QQuickItem *canvas : m_window->findChildren<QQuickItem *>(QStringLiteral("editorCanvas"))) {
            if (canvas->isVisible() && canvas->width() > 0)
                return canvas;
        }
        return nullptr;
    };
    QTRY_VERIFY(shownCanvas());
    QQuickItem *canvas = shownCanvas();
    QObject *size = find(m_window.data(), QStringLiteral("sizeCombo"));
    QVERIFY(size);
    QTRY_COMPARE(size->property("currentSize").toDouble(), 10.0);
    clickInto(window, canvas);
    QTRY_VERIFY(canvas->hasActiveFocus());
    typeKeys(window, QStringLiteral("abc"));
    auto *page = qobject_cast<brixo::Pennix::BxExtendedCanvas *>(canvas);
    QVERIFY(page && page->textDocument());
    const QTextBlock typed = page->textDocument()->firstBlock();
    QTRY_COMPARE(typed.text(), QStringLiteral("abc"));
    QTRY_COMPARE(size->property("currentSize").toDouble(), 10.0);
    // The face the letters are drawn in: their own format over the page's
    // default font.
    const QFont drawn = typed.begin().fragment().charFormat().font().resolve(page->textDocument()->defaultFont());
    QCOMPARE(drawn.pointSizeF(), 10.0);
}

namespace {

// A Word package of the paragraph "Words" and an empty one, its styles
// part holding `defaults` (the inside of w:docDefaults).
QHash<QString, QByteArray> wordFile(const QByteArray &defaults)
{
    const QByteArray w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const QByteArray relationships = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    return {
        {QStringLiteral("[Content_Types].xml"),
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/><Override PartName=\"/word/"
         "styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
         "</Types>"},
        {QStringLiteral("_rels/.rels"),
         relationships + "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {QStringLiteral("word/_rels/document.xml.rels"),
         relationships + "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships/styles\" Target=\"styles.xml\"/></Relationships>"},
        {QStringLiteral("word/styles.xml"), "<w:styles " + w + "><w:docDefaults>" + defaults + "</w:docDefaults></w:styles>"},
        {QStringLiteral("word/document.xml"),
         "<w:document " + w + "><w:body><w:p><w:r><w:t>Words</w:t></w:r></w:p><w:p/><w:sectPr><w:pgSz w:w=\"12240\" "
         "w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" "
         "w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>"},
    };
}

// An OpenDocument text of the paragraph "Words" and an empty one, neither
// naming a style, its styles part holding `styles` (the inside of
// office:styles).
QHash<QString, QByteArray> openDocumentFile(const QByteArray &styles)
{
    const QByteArray ns = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                          "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.3\"";
    return {
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
        {QStringLiteral("META-INF/manifest.xml"),
         "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
         "manifest:version=\"1.3\"><manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/"
         "vnd.oasis.opendocument.text\"/><manifest:file-entry manifest:full-path=\"content.xml\" "
         "manifest:media-type=\"text/xml\"/><manifest:file-entry manifest:full-path=\"styles.xml\" "
         "manifest:media-type=\"text/xml\"/></manifest:manifest>"},
        {QStringLiteral("styles.xml"), "<office:document-styles" + ns + "><office:styles>" + styles
                                           + "</office:styles></office:document-styles>"},
        {QStringLiteral("content.xml"), "<office:document-content" + ns + "><office:body><office:text><text:p>Words"
                                        "</text:p><text:p/></office:text></office:body></office:document-content>"},
    };
}

} // namespace

void TestBxWindowKeys::fileWordsOfNoSizeTakeTheFormatsSize_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("defaults"); // DOCX: inside w:docDefaults; ODT: inside office:styles
    QTest::addColumn<double>("size");         // LibreOffice shows the file's words at it

    QTest::newRow("DOCX, document defaults of 14 pt")
        << "docx" << QByteArray("<w:rPrDefault><w:rPr><w:sz w:val=\"28\"/></w:rPr></w:rPrDefault>") << 14.0;
    // Stated nowhere: ten points.
    QTest::newRow("DOCX, document defaults of no size")
        << "docx" << QByteArray("<w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/></w:rPr>"
                                "</w:rPrDefault>")
        << 10.0;
    QTest::newRow("ODT, default style of 14 pt")
        << "odt" << QByteArray("<style:default-style style:family=\"paragraph\"><style:text-properties "
                               "fo:font-size=\"14pt\"/></style:default-style>")
        << 14.0;
    // ODF leaves a size stated nowhere to the application: twelve points.
    QTest::newRow("ODT, default style of no size")
        << "odt" << QByteArray("<style:default-style style:family=\"paragraph\"><style:text-properties "
                               "fo:font-family=\"Arial\"/></style:default-style>")
        << 12.0;
    // Plain RTF text is 24 half-points.
    QTest::newRow("RTF, no size") << "rtf" << QByteArray() << 12.0;
}

// A file whose words state no size of their own, nor their styles: the
// words are drawn, its empty last paragraph is laid out, and letters typed
// there are written, in the size the format gives them, which the size box
// shows, not in the platform's font.
void TestBxWindowKeys::fileWordsOfNoSizeTakeTheFormatsSize()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, defaults);
    QFETCH(double, size);
    const QString path = m_home.filePath(QStringLiteral("unsized.") + suffix);
    QFile::remove(path);
    if (suffix == QLatin1String("rtf"))
        QVERIFY(!writeFile(QStringLiteral("unsized.rtf"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Words\\par"
                                                         "\\pard\\par}").isEmpty());
    else
        QVERIFY(zipParts(suffix == QLatin1String("docx") ? wordFile(defaults) : openDocumentFile(defaults), path));
    QQuickWindow *window = show(path);
    QVERIFY(window);
    auto *page = qobject_cast<brixo::Pennix::BxExtendedCanvas *>(item("editorCanvas"));
    QVERIFY(page);
    QTRY_VERIFY(page->textDocument() && page->textDocument()->toPlainText().startsWith(QLatin1String("Words")));
    QTextDocument *text = page->textDocument();
    const auto drawnSize = [text](const QTextBlock &block) {
        return block.begin().fragment().charFormat().font().resolve(text->defaultFont()).pointSizeF();
    };
    QCOMPARE(drawnSize(text->firstBlock()), size);
    // The empty paragraph's line is as tall as a line of that size.
    QCOMPARE(text->lastBlock().charFormat().font().resolve(text->defaultFont()).pointSizeF(), size);
    clickInto(window, page);
    QTRY_VERIFY(page->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    typeKeys(window, QStringLiteral("abc"));
    QTRY_COMPARE(text->lastBlock().text(), QStringLiteral("abc"));
    QCOMPARE(text->blockCount(), 2);
    QCOMPARE(drawnSize(text->lastBlock()), size);
    QObject *sizeBox = find(m_window.data(), QStringLiteral("sizeCombo"));
    QVERIFY(sizeBox);
    QTRY_COMPARE(sizeBox->property("currentSize").toDouble(), size);
}

QTEST_MAIN(TestBxWindowKeys)
#include "tst_bxwindowkeys.moc"
