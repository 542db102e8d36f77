// An ODT text edited in the program's own window, as a user edits it: a
// floating picture dragged with the mouse, a word typed into an empty
// paragraph, a comment written on a selected word. Saved with Ctrl+S, the
// file changes where the user changed it and nowhere else.

#include <QScopeGuard>
#include <QtTest>

#include <optional>

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>

#include "bxcommentfixture.h"
#include "bxcorpus.h"
#include "bxpng.h"
#include "bxwindowtest.h"
#include "bxzipparts.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/odttestutil.h"
#include "package/bxzip.h"

using namespace BxWindowTesting;

namespace {

// A LibreOffice text: `body` in office:text, `automaticStyles` before it,
// the paragraph style "Standard" and the graphic style "Graphics" (with
// margins LibreOffice gives pictures) in styles.xml, and Pictures/a.png.
bool packText(const QString &path, const QString &body, const QString &automaticStyles = QString())
{
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"),
                 OdtTest::manifest({{QStringLiteral("Pictures/a.png"), QStringLiteral("image/png")}}));
    parts.insert(QStringLiteral("styles.xml"),
                 OdtTest::styles(QStringLiteral(
                     "<office:styles><style:style style:name=\"Standard\" style:family=\"paragraph\" "
                     "style:class=\"text\"/><style:style style:name=\"Graphics\" style:family=\"graphic\">"
                     "<style:graphic-properties svg:x=\"0in\" svg:y=\"0in\" fo:margin-left=\"0.0799in\" "
                     "fo:margin-right=\"0.0799in\" fo:margin-top=\"0.0799in\" fo:margin-bottom=\"0.0799in\" "
                     "style:wrap=\"dynamic\" style:number-wrapped-paragraphs=\"no-limit\" "
                     "style:vertical-pos=\"top\" style:vertical-rel=\"paragraph\" style:horizontal-pos=\"center\" "
                     "style:horizontal-rel=\"paragraph\"/></style:style></office:styles>")));
    parts.insert(QStringLiteral("content.xml"), OdtTest::content(body, automaticStyles));
    parts.insert(QStringLiteral("Pictures/a.png"), pngBytes(Qt::darkBlue, QSize(60, 40)));
    return zipParts(parts, path);
}

// The first frame of a content part: its attributes ("svg:x=1in"), and the
// properties of the graphic style it names ("style style:wrap=none").
QMap<QString, QString> firstFrame(const QByteArray &content)
{
    QHash<QString, QXmlStreamAttributes> styles;
    QString style;
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.qualifiedName() == u"style:style")
            style = reader.attributes().value(QLatin1String("style:name")).toString();
        else if (reader.qualifiedName() == u"style:graphic-properties")
            styles.insert(style, reader.attributes());
        if (reader.qualifiedName() != u"draw:frame")
            continue;
        QMap<QString, QString> found;
        for (const QXmlStreamAttribute &a : reader.attributes())
            found.insert(a.qualifiedName().toString(), a.value().toString());
        for (const QXmlStreamAttribute &a : styles.value(found.value(QStringLiteral("draw:style-name"))))
            found.insert(QStringLiteral("style ") + a.qualifiedName().toString(), a.value().toString());
        found.remove(QStringLiteral("draw:style-name"));
        return found;
    }
    return {};
}

// A text as LibreOffice writes one, its own: the default paragraph style in
// Lucida Sans Unicode 12 pt, "Standard" over it, "Heading" (Liberation Sans
// 14 pt, 12 pt above) and "Heading 1" of outline level 1 at 130 % of it,
// bold; "Text body" with 6 pt below. A heading and two paragraphs.
bool packStyledText(const QString &path)
{
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"), OdtTest::manifest());
    parts.insert(QStringLiteral("styles.xml"),
                 OdtTest::styles(QStringLiteral(
                     "<office:font-face-decls><style:font-face style:name=\"Lucida Sans Unicode\" "
                     "svg:font-family=\"&apos;Lucida Sans Unicode&apos;\"/><style:font-face "
                     "style:name=\"Liberation Sans\" svg:font-family=\"&apos;Liberation Sans&apos;\"/>"
                     "</office:font-face-decls><office:styles><style:default-style style:family=\"paragraph\">"
                     "<style:text-properties style:font-name=\"Lucida Sans Unicode\" fo:font-size=\"12pt\" "
                     "style:font-name-asian=\"Lucida Sans Unicode\" style:font-size-asian=\"12pt\"/>"
                     "</style:default-style><style:style style:name=\"Standard\" style:family=\"paragraph\" "
                     "style:class=\"text\"/><style:style style:name=\"Heading\" style:family=\"paragraph\" "
                     "style:parent-style-name=\"Standard\" style:next-style-name=\"Text_20_body\" "
                     "style:class=\"text\"><style:paragraph-properties fo:margin-top=\"12pt\" "
                     "fo:margin-bottom=\"6pt\" fo:keep-with-next=\"always\"/><style:text-properties "
                     "style:font-name=\"Liberation Sans\" fo:font-size=\"14pt\" style:font-name-asian=\"Liberation "
                     "Sans\" style:font-size-asian=\"14pt\"/></style:style><style:style style:name=\"Text_20_body\" "
                     "style:display-name=\"Text body\" style:family=\"paragraph\" style:parent-style-name=\"Standard\" "
                     "style:class=\"text\"><style:paragraph-properties fo:margin-top=\"0pt\" "
                     "fo:margin-bottom=\"6pt\"/></style:style><style:style style:name=\"Heading_20_1\" "
                     "style:display-name=\"Heading 1\" style:family=\"paragraph\" style:parent-style-name=\"Heading\" "
                     "style:next-style-name=\"Text_20_body\" style:default-outline-level=\"1\" "
                     "style:class=\"text\"><style:text-properties fo:font-size=\"130%\" fo:font-weight=\"bold\" "
                     "style:font-size-asian=\"130%\" style:font-weight-asian=\"bold\"/></style:style>"
                     "</office:styles>")));
    parts.insert(QStringLiteral("content.xml"),
                 OdtTest::content(QStringLiteral(
                     "<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">Title</text:h>"
                     "<text:p text:style-name=\"Text_20_body\">First words.</text:p>"
                     "<text:p text:style-name=\"Standard\">Last words.</text:p>")));
    return zipParts(parts, path);
}

// The common styles of a styles part, as "element family name".
QStringList commonStyles(const QByteArray &styles)
{
    QStringList found;
    QXmlStreamReader reader(styles);
    bool inCommon = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.qualifiedName() == u"office:styles")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!inCommon) {
            inCommon = reader.qualifiedName() == u"office:styles";
            continue;
        }
        const QXmlStreamAttributes a = reader.attributes();
        found << reader.name().toString() + u' ' + a.value(QLatin1String("style:family")).toString() + u' '
                     + a.value(QLatin1String("style:name")).toString();
        reader.skipCurrentElement();
    }
    found.sort();
    return found;
}

void typeWord(QQuickWindow *window, const QString &word)
{
    for (const QChar ch : word)
        QTest::keyClick(window, ch.toLatin1());
}

} // namespace

class TestOdtWindowEdits : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void movedFrameKeepsItsStyle_data();
    void movedFrameKeepsItsStyle();
    void wordTypedIntoAnEmptyParagraphStandsBare_data();
    void wordTypedIntoAnEmptyParagraphStandsBare();
    void ribbonStylesAreTheFilesOwn_data();
    void ribbonStylesAreTheFilesOwn();
    void commentWrittenInTheWindowIsAnAnnotation();

private:
    bool saveWithKeys();
};

void TestOdtWindowEdits::initTestCase()
{
    useOwnHome();
}

void TestOdtWindowEdits::cleanup()
{
    closeWindow();
}

bool TestOdtWindowEdits::saveWithKeys()
{
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    return QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000);
}

void TestOdtWindowEdits::movedFrameKeepsItsStyle_data()
{
    // The frame's anchor and the properties of its automatic graphic style
    // (ODF 1.3 part 3, 20.384 style:wrap, 20.354 style:run-through, 20.385
    // style:wrap-contour; offsets from the left and the top, 20.290-20.297).
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("properties");
    // How far the frame is dragged, in points, and what the file says of
    // it then besides its offsets (svg:x and svg:y 0 from the corner of the
    // paragraph it is dropped on).
    QTest::addColumn<QPointF>("by");
    QTest::addColumn<QStringList>("changed");
    const QPointF leftHalf(30, 20);
    const QString place = QStringLiteral(" style:vertical-pos=\"from-top\" style:vertical-rel=\"paragraph\" "
                                         "style:horizontal-pos=\"from-left\" style:horizontal-rel=\"paragraph\"");
    QTest::newRow("beside, parallel") << QStringLiteral("paragraph") << QStringLiteral("style:wrap=\"parallel\"") + place
                                      << leftHalf << QStringList();
    QTest::newRow("above and below, with its own margins")
        << QStringLiteral("paragraph")
        << QStringLiteral("style:wrap=\"none\" fo:margin-top=\"0.2in\" fo:margin-bottom=\"0.2in\"") + place
        << leftHalf << QStringList();
    QTest::newRow("behind the text")
        << QStringLiteral("paragraph") << QStringLiteral("style:wrap=\"run-through\" style:run-through=\"background\"") + place
        << leftHalf << QStringList();
    QTest::newRow("along its contour, to a character")
        << QStringLiteral("char") << QStringLiteral("style:wrap=\"parallel\" style:wrap-contour=\"true\" "
                                                    "style:wrap-contour-mode=\"outside\"") + place
        << leftHalf << QStringList();
    // Dropped in the right half of the column, the window sets it against
    // the column's right edge: a copy of its style says so (20.290
    // style:horizontal-pos "right"), and our placement says which of ours.
    QTest::newRow("beside, to the right half")
        << QStringLiteral("paragraph") << QStringLiteral("style:wrap=\"parallel\" fo:margin-left=\"0.2in\"") + place
        << QPointF(250, 20)
        << QStringList{QStringLiteral("style style:horizontal-pos=right"), QStringLiteral("bx:placement=floatRight")};
}

// A floating frame dragged with the mouse a little right and down, in the
// left half of the column: the window sets it at the top left corner of
// the paragraph it was dropped on. Saved with Ctrl+S, the frame
// stands there (svg:x and svg:y 0 from the paragraph's corner, as its
// style measures them) and nothing else changes: its anchor, size, name and
// every property of its graphic style (the wrap, the margins) stay.
void TestOdtWindowEdits::movedFrameKeepsItsStyle()
{
    QFETCH(QString, anchor);
    QFETCH(QString, properties);
    QFETCH(QPointF, by);
    QFETCH(QStringList, changed);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("moved.odt"));
    QVERIFY(packText(path,
                     QStringLiteral("<text:p text:style-name=\"Standard\">Words above the picture.</text:p>"
                                    "<text:p text:style-name=\"Standard\">Before <draw:frame draw:style-name=\"fr1\" "
                                    "draw:name=\"Picture1\" text:anchor-type=\"%1\" svg:x=\"1in\" svg:y=\"0.5in\" "
                                    "svg:width=\"60pt\" svg:height=\"40pt\" draw:z-index=\"0\"><draw:image "
                                    "xlink:href=\"Pictures/a.png\" xlink:type=\"simple\" xlink:show=\"embed\" "
                                    "xlink:actuate=\"onLoad\"/></draw:frame>after</text:p>"
                                    "<text:p text:style-name=\"Standard\">Next</text:p>")
                         .arg(anchor),
                     QStringLiteral("<style:style style:name=\"fr1\" style:family=\"graphic\" "
                                    "style:parent-style-name=\"Graphics\"><style:graphic-properties %1/>"
                                    "</style:style>")
                         .arg(properties)));
    QHash<QString, QByteArray> before;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &before));
    QMap<QString, QString> expected = firstFrame(before.value(QStringLiteral("content.xml")));
    QCOMPARE(expected.value(QStringLiteral("svg:x")), QStringLiteral("1in"));
    QCOMPARE(expected.value(QStringLiteral("svg:y")), QStringLiteral("0.5in"));

    QVERIFY(open(path));
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(m_canvas->textDocument()->documentLayout());
    const QRectF start = layouter->floatRect(0);
    QVERIFY(start.isValid());
    const QPoint grab = windowPointOf(m_canvas, start.center()).toPoint();
    const QPoint to = windowPointOf(m_canvas, start.center() + by).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(m_window, (grab + to) / 2);
    QTest::mouseMove(m_window, to);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, to);
    // The window sets a float it moves beside its paragraph at the
    // paragraph's corner, on the side of the column it was dropped in.
    const QRectF moved = layouter->floatRect(0);
    QVERIFY2(moved.topLeft() != start.topLeft() && moved.size() == start.size(),
             qPrintable(QStringLiteral("moved from %1,%2 to %3,%4")
                            .arg(start.left()).arg(start.top()).arg(moved.left()).arg(moved.top())));
    QVERIFY(saveWithKeys());

    expected.insert(QStringLiteral("svg:x"), QStringLiteral("0.00pt"));
    expected.insert(QStringLiteral("svg:y"), QStringLiteral("0.00pt"));
    for (const QString &entry : changed)
        expected.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    QCOMPARE(firstFrame(saved.value(QStringLiteral("content.xml"))), expected);
    // The paragraphs keep their words and styles; the frame is written once.
    const QByteArray content = saved.value(QStringLiteral("content.xml"));
    QVERIFY(content.contains("<text:p text:style-name=\"Standard\">Before after</text:p>"));
    QVERIFY(content.contains("Next</text:p>"));
    QCOMPARE(content.count("<draw:frame "), 1);
}

void TestOdtWindowEdits::wordTypedIntoAnEmptyParagraphStandsBare_data()
{
    // The empty paragraph's style, and its automatic style when it has one.
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("automaticStyles");
    QTest::newRow("common style") << QStringLiteral("Standard") << QString();
    QTest::newRow("automatic style, centred")
        << QStringLiteral("P1")
        << QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\" "
                          "style:parent-style-name=\"Standard\"><style:paragraph-properties "
                          "fo:text-align=\"center\"/></style:style>");
    QTest::newRow("automatic style, bold words")
        << QStringLiteral("P1")
        << QStringLiteral("<style:style style:name=\"P1\" style:family=\"paragraph\" "
                          "style:parent-style-name=\"Standard\"><style:text-properties fo:font-weight=\"bold\" "
                          "fo:font-size=\"14pt\"/></style:style>");
}

// "Tail" typed into an empty paragraph between two others, in the format
// the paragraph gives its words, is saved bare in that paragraph, which
// keeps its style: the content part is the file's with "Tail" in the empty
// paragraph and no other change.
void TestOdtWindowEdits::wordTypedIntoAnEmptyParagraphStandsBare()
{
    QFETCH(QString, style);
    QFETCH(QString, automaticStyles);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("empty.odt"));
    const QString empty = QStringLiteral("<text:p text:style-name=\"%1\"/>").arg(style);
    QVERIFY(packText(path,
                     QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>") + empty
                         + QStringLiteral("<text:p text:style-name=\"Standard\">After</text:p>"),
                     automaticStyles));
    QHash<QString, QByteArray> before;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &before));
    QString expected = QString::fromUtf8(before.value(QStringLiteral("content.xml")));
    QCOMPARE(expected.count(empty), 1);
    expected.replace(empty, QStringLiteral("<text:p text:style-name=\"%1\">Tail</text:p>").arg(style));

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Down);
    typeWord(m_window, QStringLiteral("Tail"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    QCOMPARE(QString::fromUtf8(saved.value(QStringLiteral("content.xml"))), expected);
}

void TestOdtWindowEdits::ribbonStylesAreTheFilesOwn_data()
{
    // The file (empty: our own fixture), how many lines down from the top
    // the new paragraph follows (-1: after the last), the ribbon's card,
    // and what the new paragraph is then: its element and style, and the
    // size, Latin face and weight of its words as the file's style gives
    // them (a size in per cent is of the parent style's, ODF 1.3 part 3,
    // 20.190 fo:font-size).
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("style");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    const QString heading = QStringLiteral("Heading 1");
    const QString body = QStringLiteral("Normal");
    const QString h = QStringLiteral("text:h");
    const QString p = QStringLiteral("text:p");
    QTest::newRow("own, 제목 1") << QString() << -1 << heading << h << QStringLiteral("Heading_20_1") << 18.2
                                 << QStringLiteral("Liberation Sans") << true;
    QTest::newRow("own, 본문") << QString() << -1 << body << p << QStringLiteral("Standard") << 12.0
                               << QStringLiteral("Lucida Sans Unicode") << false;
    // LibreOffice's: "Heading" Arial 14 pt, "Heading 1" 115 % of it; the
    // default paragraph style Calibri 12 pt.
    const QString caption = QStringLiteral("test_odt_odt_tableWithCaption.odt");
    QTest::newRow("table with caption, 제목 1") << caption << -1 << heading << h << QStringLiteral("Heading_20_1")
                                                << 16.1 << QStringLiteral("Arial") << true;
    QTest::newRow("table with caption, 본문") << caption << -1 << body << p << QStringLiteral("Standard") << 12.0
                                              << QStringLiteral("Calibri") << false;
    // After the paragraph between its two lists.
    const QString list = QStringLiteral("test_odt_odt_orderedListSimple.odt");
    QTest::newRow("ordered list, 제목 1") << list << 10 << heading << h << QStringLiteral("Heading_20_1") << 16.1
                                          << QStringLiteral("Arial") << true;
    QTest::newRow("ordered list, 본문") << list << 10 << body << p << QStringLiteral("Standard") << 12.0
                                        << QStringLiteral("Calibri") << false;
}

// A new paragraph given 제목 1 or 본문 from the ribbon and typed into is the
// file's heading of outline level 1 or its default paragraph style: drawn
// with that style's look, and saved naming it, with nothing else changed:
// content.xml is the file's with the new paragraph, styles.xml has the
// file's styles and no other.
void TestOdtWindowEdits::ribbonStylesAreTheFilesOwn()
{
    QFETCH(QString, corpusFile);
    QFETCH(int, downs);
    QFETCH(QString, card);
    QFETCH(QString, element);
    QFETCH(QString, style);
    QFETCH(double, size);
    QFETCH(QString, face);
    QFETCH(bool, bold);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("styled.odt"));
    if (corpusFile.isEmpty()) {
        QVERIFY(packStyledText(path));
    } else {
        const QString source = QStringLiteral(BX_CORPUS_DIR "/odt/") + corpusFile;
        if (!QFile::exists(source))
            BX_CORPUS_MISSING("the ODT corpus is not here");
        QVERIFY(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    QHash<QString, QByteArray> before;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &before));

    QVERIFY(open(path));
    if (downs < 0) {
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    } else {
        QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(m_window, Qt::Key_Down);
        QTest::keyClick(m_window, Qt::Key_End);
    }
    QTest::keyClick(m_window, Qt::Key_Return);
    auto *button = qobject_cast<QQuickItem *>(BxQmlHarness::find(m_root.data(), QStringLiteral("styleCard_") + card));
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible() && button->width() > 0);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    QTest::qWait(100);
    typeWord(m_window, QStringLiteral("Typed"));

    // The words are drawn as the file's style gives them.
    QTextBlock typed = m_canvas->textDocument()->begin();
    while (typed.isValid() && typed.text() != u"Typed")
        typed = typed.next();
    QVERIFY(typed.isValid());
    QTextCursor at(typed);
    at.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat drawn = at.charFormat();
    QCOMPARE(drawn.fontPointSize(), size);
    // Latin words take the Latin face where the format has one of its own.
    const QString latin = drawn.stringProperty(brixo::Doc::BxExtendedDocument::HwpxLatinFont);
    QCOMPARE(latin.isEmpty() ? drawn.fontFamilies().toStringList().value(0) : latin, face);
    QCOMPARE(drawn.fontWeight() >= QFont::Bold, bold);
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray content = saved.value(QStringLiteral("content.xml"));
    QVERIFY2(!content.contains("docstyles"), content.constData());
    const QString paragraph = element == u"text:h"
                                  ? QStringLiteral("<text:h text:style-name=\"%1\" text:outline-level=\"1\">Typed</text:h>")
                                  : QStringLiteral("<text:p text:style-name=\"%1\">Typed</text:p>");
    QString got = QString::fromUtf8(content);
    QVERIFY2(got.count(paragraph.arg(style)) == 1, qPrintable(got));
    got.remove(paragraph.arg(style));
    QCOMPARE(got, QString::fromUtf8(before.value(QStringLiteral("content.xml"))));
    QCOMPARE(commonStyles(saved.value(QStringLiteral("styles.xml"))).join(u", "),
             commonStyles(before.value(QStringLiteral("styles.xml"))).join(u", "));
}

// "words" selected with Shift and the arrow keys, Ctrl+Alt+M, "Check it"
// typed into the comment dialog and 확인, Ctrl+S: the paragraph holds the
// comment as an annotation on "words", the paragraph after it is as read,
// and the file read again has the comment on the same word.
void TestOdtWindowEdits::commentWrittenInTheWindowIsAnAnnotation()
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("commented.odt"));
    const QString after = QStringLiteral("<text:p text:style-name=\"Standard\">More text.</text:p>");
    QVERIFY(packText(path, QStringLiteral("<text:p text:style-name=\"Standard\">Some words here.</text:p>") + after));
    // The comment is the user's: it carries the name the user logged in with.
    const std::optional<QByteArray> loginName =
        qEnvironmentVariableIsSet("USER") ? std::optional<QByteArray>(qgetenv("USER")) : std::nullopt;
    const auto restore = qScopeGuard([&] { loginName ? qputenv("USER", *loginName) : qunsetenv("USER"); });
    qputenv("USER", QByteArrayLiteral("hana"));
    QVERIFY(open(path));
    m_canvas->forceActiveFocus();
    QTRY_VERIFY(m_canvas->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(m_window, Qt::Key_Right);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(m_window, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(m_window, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    QObject *dialog = BxQmlHarness::find(m_root.data(), QStringLiteral("commentDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto *area = qobject_cast<QQuickItem *>(BxQmlHarness::find(dialog, QStringLiteral("commentTextArea")));
    QVERIFY(area);
    QTRY_VERIFY(area->hasActiveFocus());
    typeText(m_window, QStringLiteral("Check it"));
    QTRY_COMPARE(area->property("text").toString(), QStringLiteral("Check it"));
    click(QStringLiteral("commentPrimaryButton"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTRY_COMPARE(vm->property("commentCount").toInt(), 1);
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray content = saved.value(QStringLiteral("content.xml"));
    const QList<BxCommentFixture::Comment> annotations = BxCommentFixture::odfAnnotations(content);
    QCOMPARE(annotations.size(), 1);
    QCOMPARE(annotations.first().text, QStringLiteral("Check it"));
    QCOMPARE(annotations.first().words, QStringLiteral("words"));
    QCOMPARE(annotations.first().author, QStringLiteral("hana"));
    QVERIFY2(content.contains(after.toUtf8()), content.constData());

    const std::optional<brixo::Doc::BxDocument> reopened = brixo::Odt::BxOdtParser().open(path);
    QVERIFY(reopened);
    QCOMPARE(reopened->commentManager()->commentCount(), 1);
    const brixo::Doc::BxComment &comment = reopened->commentManager()->comments().first();
    QCOMPARE(comment.text, QStringLiteral("Check it"));
    QCOMPARE(comment.author, QStringLiteral("hana"));
    QCOMPARE(BxCommentFixture::wordsBetween(*reopened, comment.start, comment.end), QStringLiteral("words"));
}

QTEST_MAIN(TestOdtWindowEdits)
#include "tst_odtwindowedits.moc"
