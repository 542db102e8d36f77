// Comments of an ODT file as LibreOffice writes them, office:annotation among
// a paragraph's words, through an edited save: a paragraph the user did not
// touch, with the comments it holds, is written as the file held it, byte
// for byte; one the user typed into keeps the element of each comment it
// holds as read, formatted words, styles and other programs' attributes
// included; a comment the user changed is written from what it says now,
// with what of its element the change leaves. Each source is opened in the
// editor, edited as a user edits (keys into the canvas, the comment panel's
// calls on the view model) and saved as ODT.

#include "bxcanonicalxml.h"
#include "bxcommentfixture.h"
#include "bxlibreoffice.h"
#include "bxodtfixture.h"
#include "bxzipparts.h"
#include "ui/bxcorpuseditor.h"
#include "ui/bxuntouchedblockscensus.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "package/bxzip.h"
#include "ui/bxeditorviewmodel.h"

#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using brixo::Doc::BxComment;
using brixo::Ui::BxEditorViewModel;
using BxCorpusEditor::pressKey;
using BxCorpusEditor::typeText;

namespace {

const QByteArray Loext = "urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0";

// The six paragraphs of the file, each on one line. Comment 0, done, on
// "alpha", its words in two paragraphs of an automatic style, one of them
// bold in part; comment 1 on "beta starts" to "and ends", a list in its
// words; comment 2 a point, without LibreOffice's resolved mark.
QList<QByteArray> paragraphs()
{
    return {
        "<text:p text:style-name=\"Standard\">Intro line.</text:p>",
        "<text:p text:style-name=\"Standard\">Second <office:annotation office:name=\"__Annotation__1_1\" "
        "loext:resolved=\"true\"><dc:creator>Tester</dc:creator><dc:date>2024-05-01T10:00:00</dc:date>"
        "<text:p text:style-name=\"P1\">Note <text:span text:style-name=\"T1\">bold</text:span></text:p>"
        "<text:p text:style-name=\"P1\">second line</text:p></office:annotation>alpha"
        "<office:annotation-end office:name=\"__Annotation__1_1\"/> here.</text:p>",
        "<text:p text:style-name=\"Standard\">Middle words.</text:p>",
        "<text:p text:style-name=\"Standard\">Fourth <office:annotation office:name=\"__Annotation__2_2\" "
        "loext:resolved=\"false\"><dc:creator>Tester</dc:creator><dc:date>2024-05-01T11:00:00</dc:date>"
        "<text:list><text:list-item><text:p>Listed point</text:p></text:list-item></text:list>"
        "</office:annotation>beta starts</text:p>",
        "<text:p text:style-name=\"Standard\">and ends<office:annotation-end office:name=\"__Annotation__2_2\"/>"
        " here.</text:p>",
        "<text:p text:style-name=\"Standard\">Tail <office:annotation office:name=\"__Annotation__3_3\">"
        "<dc:creator>Other</dc:creator><dc:date>2024-05-02T09:00:00</dc:date><text:p>A point</text:p>"
        "</office:annotation>words.</text:p>",
    };
}

bool writeFixture(const QString &path)
{
    QByteArray body;
    for (const QByteArray &paragraph : paragraphs())
        body += paragraph;
    const QByteArray styles =
        "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
        "<style:paragraph-properties fo:margin-left=\"0.2cm\"/></style:style>"
        "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/>"
        "</style:style>";
    return writeOdtTextFixture(path, body, styles,
                               " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                               " xmlns:loext=\"" + Loext + "\"");
}

QHash<QString, QByteArray> unpack(const QString &path)
{
    QHash<QString, QByteArray> parts;
    brixo::Doc::extractZipToMemory(path, &parts);
    return parts;
}

// Each annotation of content.xml in canonical form, by its name.
QMap<QString, QString> annotationsOf(const QByteArray &content)
{
    QMap<QString, QString> found;
    QXmlStreamReader reader(content);
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != office
            || reader.name() != u"annotation")
            continue;
        const QString name = reader.attributes().value(office, QStringLiteral("name")).toString();
        found.insert(name, BxCanonicalXml::canonicalElement(reader));
    }
    return found;
}

// Puts the caret at the start of the given paragraph (1 for the first).
void goToParagraph(QObject *canvas, int paragraph)
{
    pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 1; i < paragraph; ++i)
        pressKey(canvas, Qt::Key_Down);
    pressKey(canvas, Qt::Key_Home);
}

struct Expected
{
    QString text;
    bool resolved = false;
    QString words;
};

QList<Expected> asRead()
{
    return {{QStringLiteral("Note bold\nsecond line"), true, QStringLiteral("alpha")},
            {QStringLiteral("Listed point"), false, QStringLiteral("beta starts\nand ends")},
            {QStringLiteral("A point"), false, QString()}};
}

} // namespace

class TestOdtAnnotationEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commentsStayAsRead_data();
    void commentsStayAsRead();
    void libreOfficeCommentsStayAsRead();
};

void TestOdtAnnotationEdits::commentsStayAsRead_data()
{
    QTest::addColumn<QString>("edit");
    // The file's paragraphs (1 to 6) written as read, byte for byte.
    QTest::addColumn<QList<int>>("untouched");
    // The comments (by name) whose element is the one read, in canonical
    // form, where their paragraph is written anew.
    QTest::addColumn<QStringList>("elementsAsRead");
    QTest::addRow("words typed in a paragraph without comments")
        << "typed in 3" << QList<int>{1, 2, 4, 5, 6} << QStringList();
    QTest::addRow("words typed beside a comment") << "typed in 2" << QList<int>{1, 3, 4, 5, 6}
                                                  << QStringList{QStringLiteral("__Annotation__1_1")};
    QTest::addRow("words typed where a comment's words end")
        << "typed in 5" << QList<int>{1, 2, 3, 4, 6} << QStringList();
    QTest::addRow("words typed, then undone") << "typed in 3, undone" << QList<int>{1, 2, 3, 4, 5, 6}
                                              << QStringList();
    QTest::addRow("a comment's words changed") << "edit 0" << QList<int>{1, 3, 4, 5, 6} << QStringList();
    QTest::addRow("a comment marked done") << "resolve 1" << QList<int>{1, 2, 3, 5, 6} << QStringList();
    QTest::addRow("a comment deleted") << "delete 2" << QList<int>{1, 2, 3, 4, 5} << QStringList();
}

void TestOdtAnnotationEdits::commentsStayAsRead()
{
    QFETCH(QString, edit);
    QFETCH(QList<int>, untouched);
    QFETCH(QStringList, elementsAsRead);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.odt"));
    const QString saved = dir.filePath(QStringLiteral("saved.odt"));
    QVERIFY(writeFixture(source));
    QList<Expected> expected = asRead();
    {
        BxEditorViewModel vm;
        BxCorpusEditor::EditorView view(&vm);
        QSignalSpy failed(&vm, &BxEditorViewModel::openFailed);
        vm.openDocument(QUrl::fromLocalFile(source));
        QVERIFY(failed.isEmpty() && vm.document());
        QCOMPARE(vm.document()->commentManager()->commentCount(), 3);
        if (edit.startsWith(u"typed in ")) {
            const int paragraph = edit.mid(9, 1).toInt();
            goToParagraph(view.canvas, paragraph);
            // One word, taken back at once.
            const bool undone = edit.endsWith(u"undone");
            typeText(view.canvas, undone ? QStringLiteral("Now") : QStringLiteral("Now "));
            if (undone)
                pressKey(view.canvas, Qt::Key_Z, Qt::ControlModifier);
            if (paragraph == 5 && !edit.endsWith(u"undone"))
                expected[1].words = QStringLiteral("beta starts\nNow and ends");
        } else if (edit == u"edit 0") {
            vm.editComment(0, QStringLiteral("Changed note"));
            expected[0].text = QStringLiteral("Changed note");
        } else if (edit == u"resolve 1") {
            vm.resolveComment(1);
            expected[1].resolved = true;
        } else if (edit == u"delete 2") {
            vm.deleteComment(2);
            expected.removeAt(2);
        }
        QVERIFY(vm.isModified() || edit.endsWith(u"undone"));
        QSignalSpy done(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(saved));
        QCOMPARE(done.count(), 1);
    }
    const QByteArray before = unpack(source).value(QStringLiteral("content.xml"));
    const QByteArray after = unpack(saved).value(QStringLiteral("content.xml"));
    QVERIFY(!after.isEmpty());

    // Every paragraph the edit left stands as read, its comments' marks
    // and elements included.
    const QList<QByteArray> read = paragraphs();
    const QList<QByteArray> written = BxUntouchedBlocksCensus::childElements(after, "office:text");
    QByteArray unlike;
    for (const QByteArray &block : written) {
        if (!read.contains(block) && !block.startsWith("<bx:"))
            unlike += block + '\n';
    }
    for (int paragraph : std::as_const(untouched))
        QVERIFY2(written.contains(read.at(paragraph - 1)),
                 qPrintable(QStringLiteral("paragraph %1 is not as read; written anew:\n%2")
                                .arg(paragraph)
                                .arg(QString::fromUtf8(unlike))));
    const QMap<QString, QString> elementsBefore = annotationsOf(before);
    const QMap<QString, QString> elementsAfter = annotationsOf(after);
    for (const QString &name : std::as_const(elementsAsRead))
        QCOMPARE(elementsAfter.value(name), elementsBefore.value(name));

    // A comment changed keeps what of its element the change leaves.
    if (edit == u"edit 0") {
        const QString element = elementsAfter.value(QStringLiteral("__Annotation__1_1"));
        QVERIFY2(element.contains(QString::fromLatin1(Loext) + QStringLiteral("|resolved=true")), qPrintable(element));
        QVERIFY2(element.contains(QStringLiteral("text:1.0|style-name=P1>Changed note")), qPrintable(element));
    } else if (edit == u"resolve 1") {
        QString element = elementsBefore.value(QStringLiteral("__Annotation__2_2"));
        element.replace(QStringLiteral("|resolved=false"), QStringLiteral("|resolved=true"));
        QCOMPARE(elementsAfter.value(QStringLiteral("__Annotation__2_2")), element);
    }

    // Read again, each comment is the one saved, on its words, once.
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    const QList<BxComment> &comments = reopened.document()->commentManager()->comments();
    QCOMPARE(comments.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(comments.at(i).text, expected.at(i).text);
        QCOMPARE(comments.at(i).resolved, expected.at(i).resolved);
        QCOMPARE(BxCommentFixture::wordsBetween(*reopened.document(), comments.at(i).start, comments.at(i).end),
                 expected.at(i).words);
    }
    // An edit undone leaves the text as read, our own record of the
    // comments not added to it. (The root of our fixture lacks prefixes the
    // writer declares.)
    if (edit.endsWith(u"undone")) {
        const auto body = [](const QByteArray &part) {
            const qsizetype from = part.indexOf("<office:body>");
            return from < 0 ? QByteArray() : part.mid(from, part.indexOf("</office:body>") - from);
        };
        QVERIFY(!body(before).isEmpty());
        QCOMPARE(body(after), body(before));
    }
}

// Word's comments as LibreOffice saves them in ODT: words typed into the
// paragraph without comments leave every paragraph that holds one as
// LibreOffice wrote it.
void TestOdtAnnotationEdits::libreOfficeCommentsStayAsRead()
{
    if (!BxLibreOffice::installed()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed");
        QSKIP("LibreOffice is not installed");
    }
    QTemporaryDir dir;
    const QString docx = dir.filePath(QStringLiteral("comments.docx"));
    QVERIFY(zipParts(BxCommentFixture::wordFileWithComments(), docx));
    QString output;
    QVERIFY2(BxLibreOffice::runSoffice(dir.filePath(QStringLiteral("profile")), QStringLiteral("odt"), dir.path(),
                                       {docx}, &output),
             qPrintable(output));
    const QString source = dir.filePath(QStringLiteral("comments.odt"));
    const QByteArray before = unpack(source).value(QStringLiteral("content.xml"));
    QList<QByteArray> commented;
    for (const QByteArray &block : BxUntouchedBlocksCensus::childElements(before, "office:text")) {
        if (block.contains("<office:annotation"))
            commented.append(block);
    }
    QCOMPARE(commented.size(), 4);
    const QString saved = dir.filePath(QStringLiteral("saved.odt"));
    {
        BxEditorViewModel vm;
        BxCorpusEditor::EditorView view(&vm);
        vm.openDocument(QUrl::fromLocalFile(source));
        QVERIFY(vm.document());
        QCOMPARE(vm.document()->commentManager()->commentCount(), 3);
        // "Intro line." holds no comment.
        goToParagraph(view.canvas, 1);
        typeText(view.canvas, QStringLiteral("Now "));
        QSignalSpy done(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(saved));
        QCOMPARE(done.count(), 1);
    }
    const QList<QByteArray> written =
        BxUntouchedBlocksCensus::childElements(unpack(saved).value(QStringLiteral("content.xml")), "office:text");
    for (const QByteArray &block : std::as_const(commented))
        QVERIFY2(written.contains(block), block.constData());
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    QCOMPARE(reopened.document()->commentManager()->commentCount(), 3);
}

QTEST_MAIN(TestOdtAnnotationEdits)

#include "tst_odtannotationedits.moc"
