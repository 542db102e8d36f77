// Comments saved as ODT are ODF's annotations, which other programs read:
// office:annotation with its author, its date and its paragraphs among the
// words where the comment starts, a name and an office:annotation-end of
// that name where the words it stands on end, in the same paragraph or a
// later one. Read back, with or without our own record of the comments,
// each comment is the one saved, on the same words; what ODF has no place
// for (replies, the resolved mark, milliseconds) comes back from our record.

#include "bxcommentfixture.h"
#include "bxlibreoffice.h"
#include "bxodtfixture.h"
#include "bxzipparts.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"
#include "package/bxzip.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace brixo::Doc;
using namespace BxCommentFixture;

namespace {

// content.xml without our own record of the comments: what a program that
// knows only ODF keeps of it.
QByteArray withoutOurRecord(QByteArray content)
{
    static const QRegularExpression record(QStringLiteral("<bx:comments>.*?</bx:comments>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression id(QStringLiteral(" bx:id=\"[^\"]*\""));
    return QString::fromUtf8(content).remove(record).remove(id).toUtf8();
}

// Where each annotation of content.xml stands, in their order: "cell" in
// a table's cell, "note" in a note's text, "body" elsewhere in the text.
QStringList annotationHolders(const QByteArray &content)
{
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    QStringList holders;
    QStringList open;
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        if (reader.namespaceUri() == office && reader.name() == u"annotation") {
            QString holder = QStringLiteral("body");
            for (const QString &name : std::as_const(open)) {
                if (name == u"table-cell" || name == u"note-body")
                    holder = name == u"table-cell" ? QStringLiteral("cell") : QStringLiteral("note");
            }
            holders.append(holder);
            reader.skipCurrentElement();
            continue;
        }
        open.append(reader.name().toString());
    }
    return holders;
}

// Comments as another program writes them: Ann's "Look" on "words" in
// the paragraph the markup puts it in, and a body paragraph before and
// after.
QByteArray annotated(const QByteArray &name)
{
    return "<office:annotation office:name=\"" + name
           + "\"><dc:creator>Ann</dc:creator><dc:date>2024-05-01T10:00:00</dc:date><text:p>Look</text:p>"
             "</office:annotation>words<office:annotation-end office:name=\""
           + name + "\"/>";
}

QByteArray withTable(const QByteArray &cells)
{
    return "<text:p>Before the table.</text:p><table:table "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" table:name=\"T1\">"
           "<table:table-column table:number-columns-repeated=\"2\"/>"
           + cells + "</table:table><text:p>After the table.</text:p>";
}

std::unique_ptr<BxParagraph> paragraph(const QString &text)
{
    auto p = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = text;
    p->runs.append(run);
    return p;
}

} // namespace

class TestOdtAnnotations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordFileCommentsAreAnnotations_data();
    void wordFileCommentsAreAnnotations();
    void ourRecordKeepsWhatOdfHasNoPlaceFor();
    void commentsOfCellsAndNotesAreAnnotationsThere_data();
    void commentsOfCellsAndNotesAreAnnotationsThere();
    void repliesAreAnnotationsOfTheirOwn_data();
    void repliesAreAnnotationsOfTheirOwn();
    void libreOfficeSeesEveryComment_data();
    void libreOfficeSeesEveryComment();
};

void TestOdtAnnotations::wordFileCommentsAreAnnotations_data()
{
    QTest::addColumn<bool>("ourRecord");   // read back with our own record of the comments
    QTest::newRow("read back as saved") << true;
    QTest::newRow("read back from ODF's markup alone") << false;
}

// The Word file read, saved as ODT: content.xml holds each comment as an
// annotation on its words; read back, each is the comment the Word file held.
void TestOdtAnnotations::wordFileCommentsAreAnnotations()
{
    QFETCH(bool, ourRecord);
    QTemporaryDir dir;
    const QString docx = dir.filePath(QStringLiteral("comments.docx"));
    QVERIFY(zipParts(wordFileWithComments(), docx));
    const std::optional<BxDocument> read = brixo::Docx::BxDocxParser().open(docx);
    QVERIFY(read);
    QCOMPARE(read->commentManager()->commentCount(), 3);
    const QString odt = dir.filePath(QStringLiteral("comments.odt"));
    QVERIFY(brixo::Odt::BxOdtWriter().write(*read, odt));

    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(odt, &parts));
    const QList<Comment> expected = wordFileComments();
    const QList<Comment> annotations = odfAnnotations(parts.value(QStringLiteral("content.xml")));
    QCOMPARE(annotations.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(annotations.at(i).author, expected.at(i).author);
        QCOMPARE(annotations.at(i).created, expected.at(i).created);
        QCOMPARE(annotations.at(i).text, expected.at(i).text);
        QCOMPARE(annotations.at(i).words, expected.at(i).words);
    }

    QString again = odt;
    if (!ourRecord) {
        parts.insert(QStringLiteral("content.xml"), withoutOurRecord(parts.value(QStringLiteral("content.xml"))));
        QVERIFY(!parts.value(QStringLiteral("content.xml")).contains("bx:comments"));
        again = dir.filePath(QStringLiteral("odf-only.odt"));
        QVERIFY(zipParts(parts, again));
    }
    const std::optional<BxDocument> reopened = brixo::Odt::BxOdtParser().open(again);
    QVERIFY(reopened);
    const QList<BxComment> &comments = reopened->commentManager()->comments();
    QCOMPARE(comments.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(comments.at(i).author, expected.at(i).author);
        QCOMPARE(comments.at(i).created, expected.at(i).created);
        QCOMPARE(comments.at(i).text, expected.at(i).text);
        QCOMPARE(wordsBetween(*reopened, comments.at(i).start, comments.at(i).end), expected.at(i).words);
    }
}

// A comment with a reply, marked resolved, made at a time with
// milliseconds: saved as ODT and read back, it is the comment saved, on its
// words.
void TestOdtAnnotations::ourRecordKeepsWhatOdfHasNoPlaceFor()
{
    BxDocument document;
    BxSection *section = document.addSection();
    section->blocks.push_back(paragraph(QStringLiteral("First words here.")));
    section->blocks.push_back(paragraph(QStringLiteral("Second words there.")));
    BxComment comment;
    comment.id = QStringLiteral("c-1");
    comment.author = QStringLiteral("Ann");
    comment.created = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 250));
    comment.modified = comment.created.addSecs(30);
    comment.text = QStringLiteral("Look here");
    comment.start = BxPosition{0, 0, 0, 6};
    comment.end = BxPosition{0, 1, 0, 6};
    comment.resolved = true;
    BxComment reply;
    reply.id = QStringLiteral("c-2");
    reply.author = QStringLiteral("Ben");
    reply.created = comment.created.addSecs(60);
    reply.modified = reply.created;
    reply.text = QStringLiteral("Done");
    comment.replies.append(reply);
    document.commentManager()->addComment(comment);

    QTemporaryDir dir;
    const QString odt = dir.filePath(QStringLiteral("thread.odt"));
    QVERIFY(brixo::Odt::BxOdtWriter().write(document, odt));
    const std::optional<BxDocument> reopened = brixo::Odt::BxOdtParser().open(odt);
    QVERIFY(reopened);
    QCOMPARE(reopened->commentManager()->commentCount(), 1);
    const BxComment &back = reopened->commentManager()->comments().first();
    QCOMPARE(wordsBetween(*reopened, back.start, back.end), QStringLiteral("words here.\nSecond"));
    QCOMPARE(back.id, comment.id);
    QCOMPARE(back.author, comment.author);
    QCOMPARE(back.created, comment.created);
    QCOMPARE(back.modified, comment.modified);
    QCOMPARE(back.text, comment.text);
    QCOMPARE(back.resolved, true);
    QCOMPARE(back.replies.size(), 1);
    QCOMPARE(back.replies.first().text, reply.text);
    QCOMPARE(back.replies.first().author, reply.author);
}

void TestOdtAnnotations::commentsOfCellsAndNotesAreAnnotationsThere_data()
{
    QTest::addColumn<QByteArray>("body");    // the text of another program's ODT
    QTest::addColumn<QString>("holder");     // where the annotation stands
    QTest::addColumn<bool>("ourRecord");     // read back with our own record of the comments
    const QByteArray cell = withTable(
        "<table:table-row><table:table-cell><text:p>A1</text:p></table:table-cell><table:table-cell>"
        "<text:p>B1</text:p></table:table-cell></table:table-row><table:table-row><table:table-cell>"
        "<text:p>A2</text:p></table:table-cell><table:table-cell><text:p>B2 "
        + annotated("c1") + " here</text:p></table:table-cell></table:table-row>");
    const QByteArray secondParagraph = withTable(
        "<table:table-row><table:table-cell><text:p>A1</text:p><text:p>Then "
        + annotated("c1")
        + "</text:p></table:table-cell><table:table-cell><text:p>B1</text:p></table:table-cell></table:table-row>");
    const QByteArray nested = withTable(
        "<table:table-row><table:table-cell><text:p>A1</text:p><table:table table:name=\"T2\">"
        "<table:table-column/><table:table-row><table:table-cell><text:p>Inner "
        + annotated("c1") + "</text:p></table:table-cell></table:table-row></table:table></table:table-cell>"
        "<table:table-cell><text:p>B1</text:p></table:table-cell></table:table-row>");
    const auto note = [](const QByteArray &noteClass) {
        return "<text:p>First paragraph.</text:p><text:p>Body<text:note text:id=\"n1\" text:note-class=\"" + noteClass
               + "\"><text:note-citation>1</text:note-citation><text:note-body><text:p>Note "
               + annotated("c1") + " here</text:p></text:note-body></text:note> goes on.</text:p>";
    };
    for (const bool ourRecord : {true, false}) {
        const char *tail = ourRecord ? ", read back as saved" : ", read back from ODF's markup alone";
        QTest::addRow("in a cell%s", tail) << cell << QStringLiteral("cell") << ourRecord;
        QTest::addRow("in a footnote%s", tail) << note("footnote") << QStringLiteral("note") << ourRecord;
    }
    QTest::addRow("in a cell's second paragraph") << secondParagraph << QStringLiteral("cell") << false;
    QTest::addRow("in a table in a cell") << nested << QStringLiteral("cell") << false;
    QTest::addRow("in an endnote") << note("endnote") << QStringLiteral("note") << false;
}

// Another program's comment in a table cell or a note, read and saved:
// content.xml holds it once, as an annotation in that paragraph on its
// words; read back, it is the comment saved, where it was.
void TestOdtAnnotations::commentsOfCellsAndNotesAreAnnotationsThere()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, holder);
    QFETCH(bool, ourRecord);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.odt"));
    QVERIFY(writeOdtTextFixture(source, body));
    const std::optional<BxDocument> read = brixo::Odt::BxOdtParser().open(source);
    QVERIFY(read);
    QCOMPARE(read->commentManager()->commentCount(), 1);
    const BxComment comment = read->commentManager()->comments().first();
    QCOMPARE(comment.text, QStringLiteral("Look"));
    QCOMPARE(comment.author, QStringLiteral("Ann"));

    const QString odt = dir.filePath(QStringLiteral("saved.odt"));
    QVERIFY(brixo::Odt::BxOdtWriter().write(*read, odt));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(odt, &parts));
    const QByteArray content = parts.value(QStringLiteral("content.xml"));
    const QList<Comment> annotations = odfAnnotations(content);
    QCOMPARE(annotations.size(), 1);
    QCOMPARE(annotationHolders(content), QStringList{holder});
    QCOMPARE(annotations.first().author, QStringLiteral("Ann"));
    QCOMPARE(annotations.first().text, QStringLiteral("Look"));
    QCOMPARE(annotations.first().words, QStringLiteral("words"));

    QString again = odt;
    if (!ourRecord) {
        parts.insert(QStringLiteral("content.xml"), withoutOurRecord(content));
        again = dir.filePath(QStringLiteral("odf-only.odt"));
        QVERIFY(zipParts(parts, again));
    }
    const std::optional<BxDocument> reopened = brixo::Odt::BxOdtParser().open(again);
    QVERIFY(reopened);
    QCOMPARE(reopened->commentManager()->commentCount(), 1);
    const BxComment back = reopened->commentManager()->comments().first();
    QCOMPARE(back.text, comment.text);
    QCOMPARE(back.author, comment.author);
    QCOMPARE(back.start, comment.start);
    QCOMPARE(back.end, comment.end);
}

void TestOdtAnnotations::repliesAreAnnotationsOfTheirOwn_data()
{
    QTest::addColumn<bool>("ourRecord");   // read back with our own record of the comments
    QTest::newRow("read back as saved") << true;
    QTest::newRow("read back from ODF's markup alone") << false;
}

// A comment with a reply, and a reply to that: each is an annotation of
// its own on the comment's words, as other programs write a thread; read
// back, the thread is one comment with its replies, none of them twice.
void TestOdtAnnotations::repliesAreAnnotationsOfTheirOwn()
{
    QFETCH(bool, ourRecord);
    BxDocument document;
    BxSection *section = document.addSection();
    section->blocks.push_back(paragraph(QStringLiteral("First words here.")));
    section->blocks.push_back(paragraph(QStringLiteral("Second words there.")));
    BxComment comment;
    comment.id = QStringLiteral("c-1");
    comment.author = QStringLiteral("Ann");
    comment.created = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0));
    comment.text = QStringLiteral("Look here");
    comment.start = BxPosition{0, 0, 0, 6};
    comment.end = BxPosition{0, 1, 0, 6};
    BxComment reply;
    reply.id = QStringLiteral("c-2");
    reply.author = QStringLiteral("Ben");
    reply.created = comment.created.addSecs(60);
    reply.text = QStringLiteral("Done");
    BxComment answer;
    answer.id = QStringLiteral("c-3");
    answer.author = QStringLiteral("Cy");
    answer.created = comment.created.addSecs(120);
    answer.text = QStringLiteral("Thanks");
    reply.replies.append(answer);
    comment.replies.append(reply);
    document.commentManager()->addComment(comment);

    QTemporaryDir dir;
    const QString odt = dir.filePath(QStringLiteral("thread.odt"));
    QVERIFY(brixo::Odt::BxOdtWriter().write(document, odt));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(odt, &parts));
    const QByteArray content = parts.value(QStringLiteral("content.xml"));
    const QList<Comment> annotations = odfAnnotations(content);
    QCOMPARE(annotations.size(), 3);
    const QStringList authors{QStringLiteral("Ann"), QStringLiteral("Ben"), QStringLiteral("Cy")};
    const QStringList texts{comment.text, reply.text, answer.text};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(annotations.at(i).author, authors.at(i));
        QCOMPARE(annotations.at(i).text, texts.at(i));
        QCOMPARE(annotations.at(i).words, QStringLiteral("words here.\nSecond"));
    }

    QString again = odt;
    if (!ourRecord) {
        parts.insert(QStringLiteral("content.xml"), withoutOurRecord(content));
        again = dir.filePath(QStringLiteral("odf-only.odt"));
        QVERIFY(zipParts(parts, again));
    }
    const std::optional<BxDocument> reopened = brixo::Odt::BxOdtParser().open(again);
    QVERIFY(reopened);
    QCOMPARE(reopened->commentManager()->commentCount(), 1);
    const BxComment &back = reopened->commentManager()->comments().first();
    QCOMPARE(back.text, comment.text);
    QCOMPARE(wordsBetween(*reopened, back.start, back.end), QStringLiteral("words here.\nSecond"));
    QCOMPARE(back.replies.size(), 1);
    QCOMPARE(back.replies.first().text, reply.text);
    QCOMPARE(back.replies.first().author, reply.author);
    QCOMPARE(back.replies.first().replies.size(), 1);
    QCOMPARE(back.replies.first().replies.first().text, answer.text);
    QCOMPARE(back.replies.first().replies.first().author, answer.author);
}

void TestOdtAnnotations::libreOfficeSeesEveryComment_data()
{
    QTest::addColumn<QByteArray>("body");          // the text of the ODT we read and save
    QTest::addColumn<QStringList>("texts");        // the comments LibreOffice shows, sorted
    QTest::addColumn<QString>("holder");           // where they stand
    QTest::newRow("in a cell") << withTable("<table:table-row><table:table-cell><text:p>A1 " + annotated("c1")
                                            + "</text:p></table:table-cell></table:table-row>")
                               << QStringList{QStringLiteral("Look")} << QStringLiteral("cell");
    QTest::newRow("in a footnote")
        << QByteArray("<text:p>Body<text:note text:id=\"n1\" text:note-class=\"footnote\"><text:note-citation>1"
                      "</text:note-citation><text:note-body><text:p>Note " + annotated("c1")
                      + "</text:p></text:note-body></text:note> goes on.</text:p>")
        << QStringList{QStringLiteral("Look")} << QStringLiteral("note");
    QTest::newRow("with a reply")
        << QByteArray("<text:p>Some " + annotated("c1") + " here.</text:p>")
        << QStringList{QStringLiteral("Look"), QStringLiteral("Seen")} << QStringLiteral("body");
}

// Our ODT of a comment in a cell, in a note, and of a comment with a reply
// made in our program, handed to LibreOffice: it shows each comment, in
// that place; its own ODT of them, opened in our program again, still
// holds each of them.
void TestOdtAnnotations::libreOfficeSeesEveryComment()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, texts);
    QFETCH(QString, holder);
    if (!BxLibreOffice::installed()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        QSKIP("soffice is not installed");
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.odt"));
    QVERIFY(writeOdtTextFixture(source, body));
    std::optional<BxDocument> read = brixo::Odt::BxOdtParser().open(source);
    QVERIFY(read);
    QCOMPARE(read->commentManager()->commentCount(), 1);
    if (texts.size() > 1) {
        BxComment reply;
        reply.id = QStringLiteral("reply-1");
        reply.author = QStringLiteral("Ben");
        reply.created = QDateTime(QDate(2024, 5, 2), QTime(9, 0));
        reply.text = texts.at(1);
        read->commentManager()->commentAt(0)->replies.append(reply);
    }
    const QString odt = dir.filePath(QStringLiteral("ours.odt"));
    QVERIFY(brixo::Odt::BxOdtWriter().write(*read, odt));

    const QString out = dir.filePath(QStringLiteral("out"));
    QString output;
    QVERIFY2(BxLibreOffice::runSoffice(dir.filePath(QStringLiteral("profile")), QStringLiteral("odt"), out, {odt},
                                       &output),
             qPrintable(output));
    const QString theirs = QDir(out).filePath(QStringLiteral("ours.odt"));
    QHash<QString, QByteArray> parts;
    QVERIFY2(extractZipToMemory(theirs, &parts), qPrintable(output));
    const QByteArray content = parts.value(QStringLiteral("content.xml"));
    QVERIFY(!content.contains("bx:comments"));
    const QList<Comment> annotations = odfAnnotations(content);
    QCOMPARE(annotations.size(), texts.size());
    QStringList seen;
    for (const Comment &annotation : annotations) {
        seen.append(annotation.text);
        QCOMPARE(annotation.words, QStringLiteral("words"));
    }
    // At one place LibreOffice writes the later comment first.
    seen.sort();
    QCOMPARE(seen, texts);
    QCOMPARE(annotationHolders(content), QStringList(texts.size(), holder));

    // LibreOffice's file, opened in our program: every comment is there.
    const std::optional<BxDocument> reopened = brixo::Odt::BxOdtParser().open(theirs);
    QVERIFY(reopened);
    QStringList kept;
    for (const BxComment &comment : reopened->commentManager()->comments()) {
        kept.append(comment.text);
        for (const BxComment &reply : comment.replies)
            kept.append(reply.text);
    }
    kept.sort();
    QCOMPARE(kept, texts);
}

QTEST_GUILESS_MAIN(TestOdtAnnotations)
#include "tst_odtannotations.moc"
