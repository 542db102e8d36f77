// Words typed at the edges of a bookmark leave it one bookmark: a file
// saved after typing beside its words names each bookmark once, its range
// closed, and the range still holds the words it marked. Each source is a
// small document of our own making, opened in the editor, typed into by
// keys as a user types and saved in its own format.

#include "bxcorpuseditor.h"
#include "bxhwpxfixture.h"
#include "bxodtfixture.h"
#include "bxzipparts.h"

#include "package/bxzip.h"
#include "ui/bxeditorviewmodel.h"

#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>

using brixo::Ui::BxEditorViewModel;
using BxCorpusEditor::pressKey;
using BxCorpusEditor::typeText;

namespace {

// ---- ODT -------------------------------------------------------------------

bool writeOdt(const QString &path, const QByteArray &marked)
{
    return writeOdtTextFixture(path, "<text:p text:style-name=\"Standard\">First line.</text:p>"
                                     "<text:p text:style-name=\"Standard\">"
                                         + marked + "</text:p><text:p text:style-name=\"Standard\">Last line.</text:p>");
}

// ---- DOCX ------------------------------------------------------------------

const QByteArray WordNamespaces = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

bool writeDocx(const QString &path, const QByteArray &marked)
{
    const QByteArray body = "<w:p><w:r><w:t>First line.</w:t></w:r></w:p><w:p>" + marked
                            + "</w:p><w:p><w:r><w:t>Last line.</w:t></w:r></w:p>";
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    return zipParts({{QStringLiteral("[Content_Types].xml"), types},
                     {QStringLiteral("_rels/.rels"), rels},
                     {QStringLiteral("word/document.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document " + WordNamespaces
                          + "><w:body>" + body + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>"
                          + "</w:body></w:document>"}},
                    path);
}

// ---- what a saved body says of its bookmarks ---------------------------------

struct Marks
{
    QMap<QString, int> starts;   // how often each name is opened (a point counts as opened and closed)
    QMap<QString, int> ends;     // how often each is closed
    QMap<QString, QString> words; // the words between its first opening and its first close
};

// ODF names its marks; Word numbers them and names only the start.
Marks marksOf(const QByteArray &body, bool word)
{
    Marks marks;
    QMap<QString, QString> nameOfId;
    QSet<QString> open;
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView tag = reader.qualifiedName();
            const QXmlStreamAttributes a = reader.attributes();
            QString name;
            if (!word && (tag == u"text:bookmark" || tag == u"text:bookmark-start" || tag == u"text:bookmark-end"))
                name = a.value(QLatin1String("text:name")).toString();
            if (word && tag == u"w:bookmarkStart") {
                name = a.value(QLatin1String("w:name")).toString();
                nameOfId.insert(a.value(QLatin1String("w:id")).toString(), name);
            }
            if (word && tag == u"w:bookmarkEnd")
                name = nameOfId.value(a.value(QLatin1String("w:id")).toString());
            if (name.isEmpty())
                continue;
            const bool opens = tag == u"text:bookmark" || tag == u"text:bookmark-start" || tag == u"w:bookmarkStart";
            const bool closes = tag == u"text:bookmark" || tag == u"text:bookmark-end" || tag == u"w:bookmarkEnd";
            if (opens) {
                if (marks.starts[name]++ == 0) {
                    open.insert(name);
                    marks.words.insert(name, QString());
                }
            }
            if (closes) {
                ++marks.ends[name];
                open.remove(name);
            }
        } else if (reader.isCharacters()) {
            for (const QString &name : std::as_const(open))
                marks.words[name] += reader.text();
        }
    }
    return marks;
}

QHash<QString, QByteArray> unpack(const QString &path)
{
    QHash<QString, QByteArray> parts;
    brixo::Doc::extractZipToMemory(path, &parts);
    return parts;
}

// Writes a fixture of the format with `marked` as its second paragraph,
// opens it in the editor, puts the caret at that paragraph's start, edits it
// by `edit` and saves it: the main part as written and as saved.
bool editAndSave(const QString &format, const QByteArray &marked, const std::function<void(QObject *)> &edit,
                 QByteArray *read, QByteArray *saved)
{
    const bool isWord = format == u"docx";
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.") + format);
    const QString savedPath = dir.filePath(QStringLiteral("saved.") + format);
    if (!(isWord ? writeDocx(source, marked) : writeOdt(source, marked)))
        return false;
    const QString part = isWord ? QStringLiteral("word/document.xml") : QStringLiteral("content.xml");
    *read = unpack(source).value(part);
    {
        BxEditorViewModel vm;
        BxCorpusEditor::EditorView view(&vm);
        vm.openDocument(QUrl::fromLocalFile(source));
        if (!vm.document())
            return false;
        pressKey(view.canvas, Qt::Key_Home, Qt::ControlModifier);
        pressKey(view.canvas, Qt::Key_Down);
        pressKey(view.canvas, Qt::Key_Home);
        edit(view.canvas);
        if (!vm.isModified())
            return false;
        QSignalSpy done(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(savedPath));
        if (done.count() != 1)
            return false;
    }
    *saved = unpack(savedPath).value(part);
    return true;
}

} // namespace

class TestBookmarkEdges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedBesideABookmarkLeavesItOne_data();
    void typedBesideABookmarkLeavesItOne();
    void typedOverABookmarksWordsLeavesAPoint_data();
    void typedOverABookmarksWordsLeavesAPoint();
    void hwpxBookmarkFollowsItsPlace_data();
    void hwpxBookmarkFollowsItsPlace();
};

void TestBookmarkEdges::typedBesideABookmarkLeavesItOne_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("marked");  // the second paragraph, which holds bookmark "Mark"
    QTest::addColumn<bool>("atEnd");         // typed at the paragraph's end, else at its start
    QTest::addColumn<QString>("words");      // the words "Mark" holds in the saved file

    const QByteArray odtStart = "<text:bookmark-start text:name=\"Mark\"/>";
    const QByteArray odtEnd = "<text:bookmark-end text:name=\"Mark\"/>";
    QTest::newRow("odt: a range ending the paragraph, typed after it")
        << "odt" << "Some " + odtStart + "marked words" + odtEnd << true << "marked words";
    QTest::newRow("odt: a range that is the whole paragraph, typed after it")
        << "odt" << odtStart + "marked words" + odtEnd << true << "marked words";
    QTest::newRow("odt: a range that is the whole paragraph, typed before it")
        << "odt" << odtStart + "marked words" + odtEnd << false << "marked words";
    QTest::newRow("odt: a point ending the paragraph, typed after it")
        << "odt" << QByteArray("Some words<text:bookmark text:name=\"Mark\"/>") << true << "";

    const QByteArray wordStart = "<w:bookmarkStart w:id=\"0\" w:name=\"Mark\"/>";
    const QByteArray wordEnd = "<w:bookmarkEnd w:id=\"0\"/>";
    const QByteArray run = "<w:r><w:t>marked words</w:t></w:r>";
    QTest::newRow("docx: a range ending the paragraph, typed after it")
        << "docx" << "<w:r><w:t xml:space=\"preserve\">Some </w:t></w:r>" + wordStart + run + wordEnd << true
        << "marked words";
    QTest::newRow("docx: a range that is the whole paragraph, typed before it")
        << "docx" << wordStart + run + wordEnd << false << "marked words";
}

void TestBookmarkEdges::typedBesideABookmarkLeavesItOne()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, marked);
    QFETCH(bool, atEnd);
    QFETCH(QString, words);
    const bool word = format == u"docx";
    QByteArray read;
    QByteArray body;
    QVERIFY(editAndSave(format, marked, [atEnd](QObject *canvas) {
        if (atEnd)
            pressKey(canvas, Qt::Key_End);
        typeText(canvas, atEnd ? QStringLiteral(" typed") : QStringLiteral("Typed "));
    }, &read, &body));
    QCOMPARE(marksOf(read, word).words.value(QStringLiteral("Mark")), words);
    QVERIFY(body.contains(atEnd ? " typed" : "Typed "));
    const Marks written = marksOf(body, word);
    QCOMPARE(written.starts, (QMap<QString, int>{{QStringLiteral("Mark"), 1}}));
    QCOMPARE(written.ends, (QMap<QString, int>{{QStringLiteral("Mark"), 1}}));
    QCOMPARE(written.words.value(QStringLiteral("Mark")), words);
}

// Words typed over a selection that holds a bookmark alone (the words it
// marks and more, or a point among them) leave it one bookmark, a point
// where the words replaced began.
void TestBookmarkEdges::typedOverABookmarksWordsLeavesAPoint_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("marked"); // the second paragraph, which holds bookmark "Mark"
    QTest::addColumn<int>("from");          // the selection typed over, by characters
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("before");    // the words before the point saved

    QTest::newRow("odt: a range on a word, selected with the space after it")
        << "odt" << QByteArray("Some <text:bookmark-start text:name=\"Mark\"/>marked<text:bookmark-end "
                               "text:name=\"Mark\"/> words.") << 5 << 7 << "Some ";
    QTest::newRow("odt: a point among the words selected")
        << "odt" << QByteArray("Some wo<text:bookmark text:name=\"Mark\"/>rds here.") << 5 << 5 << "Some ";
    QTest::newRow("docx: a range on a word, selected with the space after it")
        << "docx" << QByteArray("<w:r><w:t xml:space=\"preserve\">Some </w:t></w:r><w:bookmarkStart w:id=\"0\" "
                                "w:name=\"Mark\"/><w:r><w:t>marked</w:t></w:r><w:bookmarkEnd w:id=\"0\"/><w:r>"
                                "<w:t xml:space=\"preserve\"> words.</w:t></w:r>") << 5 << 7 << "Some ";
}

void TestBookmarkEdges::typedOverABookmarksWordsLeavesAPoint()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, marked);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, before);
    const bool word = format == u"docx";
    QByteArray read;
    QByteArray body;
    QVERIFY(editAndSave(format, marked, [from, length](QObject *canvas) {
        for (int i = 0; i < from; ++i)
            pressKey(canvas, Qt::Key_Right);
        for (int i = 0; i < length; ++i)
            pressKey(canvas, Qt::Key_Right, Qt::ShiftModifier);
        typeText(canvas, QStringLiteral("New"));
    }, &read, &body));
    const Marks written = marksOf(body, word);
    QCOMPARE(written.starts, (QMap<QString, int>{{QStringLiteral("Mark"), 1}}));
    QCOMPARE(written.ends, (QMap<QString, int>{{QStringLiteral("Mark"), 1}}));
    QCOMPARE(written.words.value(QStringLiteral("Mark")), QString());
    // The point stands where the words replaced began, before the new ones.
    const QString text = QString::fromUtf8(body);
    const qsizetype mark = text.indexOf(QStringLiteral("\"Mark\""));
    QVERIFY(mark > text.indexOf(before) && mark < text.indexOf(QStringLiteral("New")));
}

// ---- HWPX ------------------------------------------------------------------

// A Hancom bookmark stands as a control among the characters of its run.
const QByteArray HancomMark = "<hp:ctrl><hp:bookmark name=\"Mark\"/></hp:ctrl>";

void TestBookmarkEdges::hwpxBookmarkFollowsItsPlace_data()
{
    QTest::addColumn<QByteArray>("runs");  // the second paragraph's runs, one holding the bookmark
    QTest::addColumn<QString>("keys");     // the edit: R right, L left, D Delete, B Backspace, S Shift+Right,
                                           // C Ctrl+C, V Ctrl+V, X Ctrl+X; other characters are typed
    QTest::addColumn<QString>("before");   // the words of the paragraph before the bookmark, saved
    QTest::addColumn<QString>("after");    // and after it

    const QByteArray oneRun = "<hp:run charPrIDRef=\"0\"><hp:t>Some words </hp:t>" + HancomMark
                              + "<hp:t>marked words</hp:t></hp:run>";
    QTest::newRow("words before it deleted") << oneRun << "DDDDD" << "words " << "marked words";
    QTest::newRow("words before it backspaced") << oneRun << "RRRRRBBBBB" << "words " << "marked words";
    QTest::newRow("the run's first letter deleted") << oneRun << "D" << "ome words " << "marked words";
    QTest::newRow("words typed at the run's start") << oneRun << "New " << "New Some words " << "marked words";
    QTest::newRow("words typed among those before it") << oneRun << "RRRRRfew " << "Some few words "
                                                       << "marked words";
    QTest::newRow("words pasted before it") << oneRun << "SSSSSCLV" << "Some Some words " << "marked words";
    QTest::newRow("words pasted among those before it") << oneRun << "SSSSSCRV" << "Some Some words "
                                                         << "marked words";
    QTest::newRow("words before it cut") << oneRun << "SSSSSX" << "words " << "marked words";
    QTest::newRow("words after it deleted") << oneRun << "RRRRRRRRRRRDDDDDDD" << "Some words " << "words";
    QTest::newRow("words after it typed") << oneRun << "RRRRRRRRRRRRRnew " << "Some words " << "manew rked words";
    // The bookmark in the second run of the paragraph.
    const QByteArray secondRun = "<hp:run charPrIDRef=\"1\"><hp:t>Big </hp:t></hp:run>" + oneRun;
    QTest::newRow("second run: words before it deleted") << secondRun << "RRRRDDDDD" << "Big words "
                                                         << "marked words";
    QTest::newRow("second run: words typed in the run before")
        << secondRun << "RRnew " << "Binew g Some words " << "marked words";
}

// An HWPX paragraph whose run holds a bookmark among its words, edited by
// keys in the editor and saved: the bookmark stands between the same words
// it stood between, once, and the other paragraphs are written as read.
void TestBookmarkEdges::hwpxBookmarkFollowsItsPlace()
{
    QFETCH(QByteArray, runs);
    QFETCH(QString, keys);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const QByteArray first = BxHwpxFixture::fixtureParagraph(
        "<hp:run charPrIDRef=\"0\">" + BxHwpxFixture::fixtureSectionProperties() + "<hp:t>First line.</hp:t></hp:run>",
        0);
    const QByteArray last = BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Last line.</hp:t></hp:run>", 2);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.hwpx"));
    const QString savedPath = dir.filePath(QStringLiteral("saved.hwpx"));
    QVERIFY(BxHwpxFixture::packFixture(
        source, {BxHwpxFixture::fixtureBareSection(first + BxHwpxFixture::fixtureParagraph(runs, 1) + last)}));
    {
        BxEditorViewModel vm;
        BxCorpusEditor::EditorView view(&vm);
        vm.openDocument(QUrl::fromLocalFile(source));
        QVERIFY(vm.document());
        pressKey(view.canvas, Qt::Key_Home, Qt::ControlModifier);
        pressKey(view.canvas, Qt::Key_Down);
        pressKey(view.canvas, Qt::Key_Home);
        for (const QChar key : keys) {
            switch (key.unicode()) {
            case 'R': pressKey(view.canvas, Qt::Key_Right); break;
            case 'L': pressKey(view.canvas, Qt::Key_Left); break;
            case 'D': pressKey(view.canvas, Qt::Key_Delete); break;
            case 'B': pressKey(view.canvas, Qt::Key_Backspace); break;
            case 'S': pressKey(view.canvas, Qt::Key_Right, Qt::ShiftModifier); break;
            case 'C': pressKey(view.canvas, Qt::Key_C, Qt::ControlModifier); break;
            case 'V': pressKey(view.canvas, Qt::Key_V, Qt::ControlModifier); break;
            case 'X': pressKey(view.canvas, Qt::Key_X, Qt::ControlModifier); break;
            default: typeText(view.canvas, QString(key));
            }
        }
        QVERIFY(vm.isModified());
        QSignalSpy done(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(savedPath));
        QCOMPARE(done.count(), 1);
    }
    const QByteArray section = unpack(savedPath).value(QStringLiteral("Contents/section0.xml"));
    QVERIFY2(section.contains(first), section.constData());
    QVERIFY2(section.contains(last), section.constData());
    QCOMPARE(section.count("<hp:bookmark "), 1);
    // The words of the edited paragraph on each side of the bookmark.
    QString wordsBefore;
    QString wordsAfter;
    bool marked = false;
    int paragraph = -1;
    QXmlStreamReader reader(section);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == u"hp:p")
            ++paragraph;
        if (paragraph != 1)
            continue;
        if (reader.isStartElement() && reader.qualifiedName() == u"hp:bookmark")
            marked = true;
        else if (reader.isStartElement() && reader.qualifiedName() == u"hp:t")
            (marked ? wordsAfter : wordsBefore) += reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    QVERIFY2(marked, section.constData());
    QCOMPARE(wordsBefore, before);
    QCOMPARE(wordsAfter, after);
}

QTEST_MAIN(TestBookmarkEdges)

#include "tst_bookmarkedges.moc"
