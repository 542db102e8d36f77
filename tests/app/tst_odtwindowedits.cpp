// An ODT text edited in the program's own window, as a user edits it: a
// floating picture dragged with the mouse, a word typed into an empty
// paragraph. Saved with Ctrl+S, the file changes where the user changed it
// and nowhere else.

#include <QtTest>

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>

#include "bxpng.h"
#include "bxwindowtest.h"
#include "bxzipparts.h"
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

QTEST_MAIN(TestOdtWindowEdits)
#include "tst_odtwindowedits.moc"
