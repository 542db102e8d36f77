// Comments saved as ODT are ODF's annotations, which other programs read:
// office:annotation with its author, its date and its paragraphs among the
// words where the comment starts, a name and an office:annotation-end of
// that name where the words it stands on end, in the same paragraph or a
// later one. Read back, with or without our own record of the comments,
// each comment is the one saved, on the same words; what ODF has no place
// for (replies, the resolved mark, milliseconds) comes back from our record.

#include "bxcommentfixture.h"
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

QTEST_GUILESS_MAIN(TestOdtAnnotations)
#include "tst_odtannotations.moc"
