// A comment stays on the words it was put on while the document is edited
// around it: paragraphs deleted or put in before it, a paragraph split
// before its words or joined to the one before, words typed elsewhere in
// its paragraph. Each source is a small document of our own making with
// three comments, on a word in each of its paragraphs 2 to 4, opened in the
// editor, edited by keys as a user edits and saved in its own format: each
// comment's range holds its word again, and the paragraphs the edit did not
// touch are written as the file held them.

#include "bxcommentfixture.h"
#include "bxcorpus.h"
#include "bxcorpuseditor.h"
#include "bxhwpxfixture.h"
#include "bxodtfixture.h"
#include "bxzipparts.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "package/bxzip.h"
#include "ui/bxeditorviewmodel.h"

#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using brixo::Doc::BxComment;
using brixo::Doc::BxDocument;
using brixo::Doc::BxPosition;
using brixo::Ui::BxEditorViewModel;
using BxCorpusEditor::pressKey;
using BxCorpusEditor::typeText;
using BxCommentFixture::wordRanges;
using BxCommentFixture::wordsBetween;

namespace {

// The five paragraphs of every fixture; comments A, B and C stand on
// "alpha", "beta" and "gamma".
const QStringList Words = {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};

// ---- DOCX ------------------------------------------------------------------

const QByteArray WordNamespaces = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

QByteArray wordRun(const QByteArray &text)
{
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

QByteArray wordCommented(const QByteArray &before, const QByteArray &word, const QByteArray &after, int id)
{
    const QByteArray n = QByteArray::number(id);
    return "<w:p>" + wordRun(before) + "<w:commentRangeStart w:id=\"" + n + "\"/>" + wordRun(word)
           + "<w:commentRangeEnd w:id=\"" + n + "\"/><w:r><w:rPr><w:rStyle w:val=\"CommentReference\"/></w:rPr>"
           + "<w:commentReference w:id=\"" + n + "\"/></w:r>" + wordRun(after) + "</w:p>";
}

QList<QByteArray> wordParagraphs()
{
    return {"<w:p>" + wordRun("Intro line.") + "</w:p>", wordCommented("Second ", "alpha", " here.", 0),
            wordCommented("Third ", "beta", " there.", 1), wordCommented("Fourth ", "gamma", " end.", 2),
            "<w:p>" + wordRun("Tail words.") + "</w:p>"};
}

bool writeWordFixture(const QString &path)
{
    QByteArray body;
    for (const QByteArray &paragraph : wordParagraphs())
        body += paragraph;
    QByteArray comments = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:comments "
                          + WordNamespaces + ">";
    for (int id = 0; id < 3; ++id)
        comments += "<w:comment w:id=\"" + QByteArray::number(id)
                    + "\" w:author=\"Tester\" w:date=\"2024-05-01T10:00:00Z\" w:initials=\"T\"><w:p><w:r><w:t>Note "
                    + QByteArray(1, char('A' + id)) + "</w:t></w:r></w:p></w:comment>";
    comments += "</w:comments>";
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/comments.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.comments+xml\"/></Types>";
    const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    const QByteArray documentRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "comments\" Target=\"comments.xml\"/></Relationships>";
    return zipParts({{QStringLiteral("[Content_Types].xml"), types},
                     {QStringLiteral("_rels/.rels"), rels},
                     {QStringLiteral("word/_rels/document.xml.rels"), documentRels},
                     {QStringLiteral("word/comments.xml"), comments},
                     {QStringLiteral("word/document.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document " + WordNamespaces
                          + "><w:body>" + body + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>"
                          + "</w:body></w:document>"}},
                    path);
}

// ---- HWPX ------------------------------------------------------------------

QByteArray hwpxRun(const QByteArray &text)
{
    return "<hp:run charPrIDRef=\"0\"><hp:t>" + text + "</hp:t></hp:run>";
}

QList<QByteArray> hwpxParagraphs()
{
    using namespace BxHwpxFixture;
    return {fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + "<hp:t>Intro line.</hp:t></hp:run>", 1),
            fixtureParagraph(hwpxRun("Second alpha here."), 2), fixtureParagraph(hwpxRun("Third beta there."), 3),
            fixtureParagraph(hwpxRun("Fourth gamma end."), 4), fixtureParagraph(hwpxRun("Tail words."), 5)};
}

QByteArray hwpxComment(const char *id, int block, int from, int to)
{
    const QByteArray b = QByteArray::number(block);
    return QByteArray("<comment id=\"") + id + "\" author=\"Tester\" created=\"2024-05-01T10:00:00.000\" "
           + "anchorStartSection=\"0\" anchorStartBlock=\"" + b + "\" anchorStartRun=\"0\" anchorStartChar=\""
           + QByteArray::number(from) + "\" anchorEndSection=\"0\" anchorEndBlock=\"" + b
           + "\" anchorEndRun=\"0\" anchorEndChar=\"" + QByteArray::number(to) + "\">Note " + id + "</comment>";
}

const QString HwpxComments = QStringLiteral("Contents/comments.xml");

bool writeHwpxFixture(const QString &path)
{
    QByteArray paragraphs;
    for (const QByteArray &paragraph : hwpxParagraphs())
        paragraphs += paragraph;
    const QByteArray comments = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><comments>" + hwpxComment("A", 1, 7, 12)
                                + hwpxComment("B", 2, 6, 10) + hwpxComment("C", 3, 7, 12) + "</comments>";
    return BxHwpxFixture::packFixture(path, {BxHwpxFixture::fixtureBareSection(paragraphs)}, {}, {},
                                      {{HwpxComments, comments}});
}

// ---- ODT -------------------------------------------------------------------

QByteArray odtCommented(const QByteArray &before, const QByteArray &word, const QByteArray &after, const char *name)
{
    return QByteArray("<text:p text:style-name=\"Standard\">") + before + "<office:annotation office:name=\"" + name
           + "\"><dc:creator>Tester</dc:creator><dc:date>2024-05-01T10:00:00</dc:date><text:p>Note " + name
           + "</text:p></office:annotation>" + word + "<office:annotation-end office:name=\"" + name + "\"/>"
           + after + "</text:p>";
}

QList<QByteArray> odtParagraphs()
{
    return {"<text:p text:style-name=\"Standard\">Intro line.</text:p>", odtCommented("Second ", "alpha", " here.", "A"),
            odtCommented("Third ", "beta", " there.", "B"), odtCommented("Fourth ", "gamma", " end.", "C"),
            "<text:p text:style-name=\"Standard\">Tail words.</text:p>"};
}

bool writeOdtFixture(const QString &path)
{
    QByteArray paragraphs;
    for (const QByteArray &paragraph : odtParagraphs())
        paragraphs += paragraph;
    return writeOdtTextFixture(path, paragraphs);
}

// ---- common ----------------------------------------------------------------

QHash<QString, QByteArray> unpack(const QString &path)
{
    QHash<QString, QByteArray> parts;
    brixo::Doc::extractZipToMemory(path, &parts);
    return parts;
}

struct Format
{
    const char *suffix;
    QString bodyPart;
    QList<QByteArray> paragraphs;
    bool (*write)(const QString &);
};

Format formatNamed(const QString &name)
{
    if (name == u"docx")
        return {"docx", QStringLiteral("word/document.xml"), wordParagraphs(), writeWordFixture};
    if (name == u"hwpx")
        return {"hwpx", QStringLiteral("Contents/section0.xml"), hwpxParagraphs(), writeHwpxFixture};
    return {"odt", QStringLiteral("content.xml"), odtParagraphs(), writeOdtFixture};
}

// Puts the caret at the start of the given paragraph (1 for the first):
// every paragraph of the fixtures takes one line.
void goToParagraph(QObject *canvas, int paragraph)
{
    pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 1; i < paragraph; ++i)
        pressKey(canvas, Qt::Key_Down);
    pressKey(canvas, Qt::Key_Home);
}

// Opens `source`, deletes its given paragraph with its end as a user does
// (Shift+Down, Delete) and saves the document as `saved`.
bool deleteParagraphAndSave(const QString &source, int paragraph, const QString &saved)
{
    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    if (!vm.document())
        return false;
    goToParagraph(view.canvas, paragraph);
    pressKey(view.canvas, Qt::Key_Down, Qt::ShiftModifier);
    pressKey(view.canvas, Qt::Key_Delete);
    QSignalSpy done(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    return done.count() == 1;
}

// The edits, each as the user makes it.
void edit(const QString &name, BxEditorViewModel &vm, QObject *canvas)
{
    if (name.startsWith(u"delete first paragraph")) {
        goToParagraph(canvas, 1);
        pressKey(canvas, Qt::Key_Down, Qt::ShiftModifier);
        pressKey(canvas, Qt::Key_Delete);
    } else if (name == u"paragraph put in before") {
        goToParagraph(canvas, 1);
        pressKey(canvas, Qt::Key_End);
        pressKey(canvas, Qt::Key_Return);
        typeText(canvas, QStringLiteral("Inserted words"));
    } else if (name == u"table put in before") {
        goToParagraph(canvas, 1);
        pressKey(canvas, Qt::Key_End);
        vm.insertTable(2, 2);
    } else if (name == u"paragraphs pasted before") {
        // The first paragraph copied and put before itself, then those
        // two copied and put before them: three paragraphs more.
        goToParagraph(canvas, 1);
        pressKey(canvas, Qt::Key_Down, Qt::ShiftModifier);
        pressKey(canvas, Qt::Key_C, Qt::ControlModifier);
        goToParagraph(canvas, 1);
        pressKey(canvas, Qt::Key_V, Qt::ControlModifier);
        goToParagraph(canvas, 1);
        pressKey(canvas, Qt::Key_Down, Qt::ShiftModifier);
        pressKey(canvas, Qt::Key_Down, Qt::ShiftModifier);
        pressKey(canvas, Qt::Key_C, Qt::ControlModifier);
        goToParagraph(canvas, 1);
        pressKey(canvas, Qt::Key_V, Qt::ControlModifier);
    } else if (name == u"return before the anchor") {
        goToParagraph(canvas, 2);
        for (int i = 0; i < 6; ++i)
            pressKey(canvas, Qt::Key_Right);
        pressKey(canvas, Qt::Key_Return);
    } else if (name == u"backspace joins") {
        goToParagraph(canvas, 3);
        pressKey(canvas, Qt::Key_Backspace);
    } else if (name == u"typed elsewhere in the paragraph") {
        goToParagraph(canvas, 2);
        typeText(canvas, QStringLiteral("Now "));
        pressKey(canvas, Qt::Key_End);
        typeText(canvas, QStringLiteral(" More"));
    }
    if (name.endsWith(u"undone")) {
        pressKey(canvas, Qt::Key_Z, Qt::ControlModifier);
    }
}

} // namespace

class TestCommentAnchors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commentsKeepTheirWords_data();
    void commentsKeepTheirWords();
    void wordsDeletedLeaveAPoint_data();
    void wordsDeletedLeaveAPoint();
    void wordFileCommentsFollowADeletedParagraph();
    void wordsTypedOverKeepTheirComment_data();
    void wordsTypedOverKeepTheirComment();
};

void TestCommentAnchors::commentsKeepTheirWords_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("edit");
    // The fixture's paragraphs (1 to 5) the edit leaves as they were.
    QTest::addColumn<QList<int>>("untouched");
    const QList<std::pair<const char *, QList<int>>> edits = {
        {"delete first paragraph", {2, 3, 4, 5}},
        {"paragraph put in before", {2, 3, 4, 5}},
        {"table put in before", {2, 3, 4, 5}},
        {"paragraphs pasted before", {2, 3, 4, 5}},
        {"return before the anchor", {1, 3, 4, 5}},
        {"backspace joins", {1, 4, 5}},
        {"typed elsewhere in the paragraph", {1, 3, 4, 5}},
        {"delete first paragraph, undone", {1, 2, 3, 4, 5}},
    };
    for (const char *format : {"docx", "hwpx", "odt"}) {
        for (const auto &[name, untouched] : edits)
            QTest::addRow("%s: %s", format, name) << QString::fromLatin1(format) << QString::fromLatin1(name)
                                                  << untouched;
    }
}

void TestCommentAnchors::commentsKeepTheirWords()
{
    QFETCH(QString, format);
    QFETCH(QString, edit);
    QFETCH(QList<int>, untouched);
    const Format f = formatNamed(format);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.") + QLatin1String(f.suffix));
    const QString saved = dir.filePath(QStringLiteral("saved.") + QLatin1String(f.suffix));
    QVERIFY(f.write(source));
    {
        BxEditorViewModel vm;
        BxCorpusEditor::EditorView view(&vm);
        QSignalSpy failed(&vm, &BxEditorViewModel::openFailed);
        vm.openDocument(QUrl::fromLocalFile(source));
        QVERIFY(failed.isEmpty() && vm.document());
        QCOMPARE(vm.document()->commentManager()->commentCount(), 3);
        ::edit(edit, vm, view.canvas);
        QSignalSpy done(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(saved));
        QCOMPARE(done.count(), 1);
    }
    const QHash<QString, QByteArray> before = unpack(source);
    const QHash<QString, QByteArray> after = unpack(saved);
    const QByteArray body = after.value(f.bodyPart);
    QVERIFY(!body.isEmpty());

    // Each comment's range holds its word.
    if (format == u"docx") {
        const QMap<QString, QString> ranges = wordRanges(body);
        QCOMPARE(ranges.keys(), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ranges.value(QString::number(i)), Words.at(i));
    } else {
        BxEditorViewModel reopened;
        reopened.openDocument(QUrl::fromLocalFile(saved));
        QVERIFY(reopened.document());
        const QList<BxComment> &comments = reopened.document()->commentManager()->comments();
        QCOMPARE(comments.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(comments.at(i).text, QStringLiteral("Note ") + QChar(u'A' + i));
            QCOMPARE(wordsBetween(*reopened.document(), comments.at(i).start, comments.at(i).end), Words.at(i));
        }
    }

    // The paragraphs the edit did not touch are as the file held them. An
    // HWPX section's properties stand in its first paragraph: the one that
    // becomes first takes them.
    if (format == u"hwpx" && edit == u"delete first paragraph")
        untouched.removeAll(2);
    // The start of an ODT's text goes into the element of its first block:
    // the paragraph that becomes first is written anew.
    if (format == u"odt" && edit == u"delete first paragraph")
        untouched.removeAll(2);
    for (int paragraph : std::as_const(untouched)) {
        const QByteArray &asRead = f.paragraphs.at(paragraph - 1);
        QVERIFY2(body.contains(asRead), qPrintable(QStringLiteral("paragraph %1").arg(paragraph)));
    }
    // An edit undone leaves the body and the comments as read. An ODT's
    // comments stand in its text; the root of our fixture lacks prefixes
    // the writer declares.
    if (edit.endsWith(u"undone") && format == u"odt") {
        const auto text = [](const QByteArray &part) {
            const qsizetype from = part.indexOf("<office:body>");
            return from < 0 ? QByteArray() : part.mid(from, part.indexOf("</office:body>") - from);
        };
        QVERIFY(!text(before.value(f.bodyPart)).isEmpty());
        QCOMPARE(text(body), text(before.value(f.bodyPart)));
    } else if (edit.endsWith(u"undone")) {
        QCOMPARE(body, before.value(f.bodyPart));
        const QString part = format == u"docx" ? QStringLiteral("word/comments.xml") : HwpxComments;
        QCOMPARE(after.value(part), before.value(part));
    }
}

void TestCommentAnchors::wordsDeletedLeaveAPoint_data()
{
    QTest::addColumn<QString>("format");
    for (const char *format : {"docx", "hwpx", "odt"})
        QTest::newRow(format) << QString::fromLatin1(format);
}

// Paragraph 3, "Third beta there.", deleted whole: its comment stays, as a
// point where the paragraph stood, and the others keep their words.
void TestCommentAnchors::wordsDeletedLeaveAPoint()
{
    QFETCH(QString, format);
    const Format f = formatNamed(format);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.") + QLatin1String(f.suffix));
    const QString saved = dir.filePath(QStringLiteral("saved.") + QLatin1String(f.suffix));
    QVERIFY(f.write(source));
    QVERIFY(deleteParagraphAndSave(source, 3, saved));
    const QByteArray body = unpack(saved).value(f.bodyPart);
    if (format == u"docx") {
        const QMap<QString, QString> ranges = wordRanges(body);
        QCOMPARE(ranges.value(QStringLiteral("0")), Words.at(0));
        QVERIFY(ranges.contains(QStringLiteral("1")));
        QCOMPARE(ranges.value(QStringLiteral("1")), QString());
        QCOMPARE(ranges.value(QStringLiteral("2")), Words.at(2));
        // The point stands at the start of what was paragraph 4.
        const qsizetype point = body.indexOf("<w:commentRangeStart w:id=\"1\"/>");
        QVERIFY(point > body.indexOf("here.") && point < body.indexOf("Fourth "));
        return;
    }
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    const QList<BxComment> &comments = reopened.document()->commentManager()->comments();
    QCOMPARE(comments.size(), 3);
    QCOMPARE(wordsBetween(*reopened.document(), comments.at(0).start, comments.at(0).end), Words.at(0));
    QCOMPARE(wordsBetween(*reopened.document(), comments.at(1).start, comments.at(1).end), QString());
    QCOMPARE(comments.at(1).start.block, 2);
    QCOMPARE(wordsBetween(*reopened.document(), comments.at(2).start, comments.at(2).end), Words.at(2));
}

// Word's own file of comments, on words of its four paragraphs, one within
// another: its first paragraph deleted, the comments of the others keep
// their words, as the file held them.
void TestCommentAnchors::wordFileCommentsFollowADeletedParagraph()
{
    const QString source = QStringLiteral(BX_CORPUS_DIR "/docx/test_docx_golden_comments.docx");
    if (!QFile::exists(source))
        BX_CORPUS_MISSING("test_docx_golden_comments.docx is not in the corpus");
    const QMap<QString, QString> asRead = wordRanges(unpack(source).value(QStringLiteral("word/document.xml")));
    QCOMPARE(asRead.size(), 5);
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.docx"));
    QVERIFY(deleteParagraphAndSave(source, 1, saved));
    const QMap<QString, QString> ranges = wordRanges(unpack(saved).value(QStringLiteral("word/document.xml")));
    // Comment 0 stood on words of the deleted paragraph: a point now.
    QCOMPARE(ranges.value(QStringLiteral("0")), QString());
    for (const QString &id : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")})
        QCOMPARE(ranges.value(id), asRead.value(id));
}

// Words of paragraph 3, "Third beta there.", selected and typed over: the
// comment on "beta" stays in that paragraph, on the words typed where its
// own were replaced (some of them, where the words replaced reached
// further), and the others keep their words.
void TestCommentAnchors::wordsTypedOverKeepTheirComment_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("from");       // the selection in the paragraph, by characters
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("exactly");   // comment B holds the typed word, or a part of it
    for (const char *format : {"docx", "hwpx", "odt"}) {
        const QString f = QString::fromLatin1(format);
        QTest::addRow("%s: its word", format) << f << 6 << 4 << true;
        QTest::addRow("%s: its word and the one before", format) << f << 0 << 10 << false;
        QTest::addRow("%s: its word and the words after", format) << f << 6 << 11 << false;
    }
}

void TestCommentAnchors::wordsTypedOverKeepTheirComment()
{
    QFETCH(QString, format);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(bool, exactly);
    const QString typed = QStringLiteral("delta");
    const auto holdsTyped = [&](const QString &held) { return exactly ? held == typed : typed.contains(held); };
    const Format f = formatNamed(format);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.") + QLatin1String(f.suffix));
    const QString saved = dir.filePath(QStringLiteral("saved.") + QLatin1String(f.suffix));
    QVERIFY(f.write(source));
    {
        BxEditorViewModel vm;
        BxCorpusEditor::EditorView view(&vm);
        vm.openDocument(QUrl::fromLocalFile(source));
        QVERIFY(vm.document());
        goToParagraph(view.canvas, 3);
        for (int i = 0; i < from; ++i)
            pressKey(view.canvas, Qt::Key_Right);
        for (int i = 0; i < length; ++i)
            pressKey(view.canvas, Qt::Key_Right, Qt::ShiftModifier);
        typeText(view.canvas, typed);
        QSignalSpy done(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(saved));
        QCOMPARE(done.count(), 1);
    }
    const QByteArray body = unpack(saved).value(f.bodyPart);
    if (format == u"docx") {
        const QMap<QString, QString> ranges = wordRanges(body);
        QCOMPARE(ranges.keys(), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(ranges.value(QStringLiteral("0")), Words.at(0));
        QVERIFY2(holdsTyped(ranges.value(QStringLiteral("1"))), qPrintable(ranges.value(QStringLiteral("1"))));
        QCOMPARE(ranges.value(QStringLiteral("2")), Words.at(2));
        return;
    }
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QVERIFY(reopened.document());
    const QList<BxComment> &comments = reopened.document()->commentManager()->comments();
    QCOMPARE(comments.size(), 3);
    QCOMPARE(wordsBetween(*reopened.document(), comments.at(0).start, comments.at(0).end), Words.at(0));
    const QString held = wordsBetween(*reopened.document(), comments.at(1).start, comments.at(1).end);
    QVERIFY2(holdsTyped(held), qPrintable(held));
    QCOMPARE(comments.at(1).start.block, 2);
    QCOMPARE(wordsBetween(*reopened.document(), comments.at(2).start, comments.at(2).end), Words.at(2));
}

QTEST_MAIN(TestCommentAnchors)

#include "tst_commentanchors.moc"
