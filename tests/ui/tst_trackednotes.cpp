// Tracked changes that take a note's reference away take that note with
// them and nothing more: a note of the file that no reference pointed to
// stays, and is saved as it was read. Each source is a small document of
// our own making with one note its body refers to and one it refers
// nowhere to, opened in the editor, edited by keys with tracking on and
// through the view model's review commands, and saved in its own format.

#include "bxcorpuseditor.h"
#include "bxuntouchedblockscensus.h"
#include "bxzipparts.h"

#include "package/bxzip.h"
#include "ui/bxeditorviewmodel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using brixo::Ui::BxEditorViewModel;
using BxCorpusEditor::pressKey;

namespace {

// ---- DOCX ------------------------------------------------------------------

const QByteArray WordNamespaces = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const QByteArray Prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
const QByteArray ChangeAttributes = " w:author=\"Reviewer\" w:date=\"2024-03-01T09:00:00Z\"";

QByteArray wordParagraph(const QByteArray &runs) { return "<w:p>" + runs + "</w:p>"; }

QByteArray wordRun(const QByteArray &text)
{
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// The notes part of `kind` ("footnote" or "endnote"): Word's two separators,
// note 1, which the body refers to, and note 2, which nothing refers to.
QByteArray wordNotes(const QByteArray &kind)
{
    const QByteArray tag = "w:" + kind;
    const auto note = [&](const QByteArray &id, const QByteArray &words) {
        return "<" + tag + " w:id=\"" + id + "\"><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><"
               + tag + "Ref/></w:r>" + wordRun(words) + "</w:p></" + tag + ">";
    };
    return Prolog + "<" + tag + "s " + WordNamespaces + "><" + tag + " w:type=\"separator\" w:id=\"-1\"><w:p><w:r>"
           "<w:separator/></w:r></w:p></" + tag + "><" + tag + " w:type=\"continuationSeparator\" w:id=\"0\"><w:p>"
           "<w:r><w:continuationSeparator/></w:r></w:p></" + tag + ">" + note("1", " The note referred to.")
           + note("2", " The note nothing refers to.") + "</" + tag + "s>";
}

// `marked` is how the reference to note 1 stands: `%1` is replaced by the
// reference's run.
bool writeDocx(const QString &path, const QByteArray &kind, const QByteArray &marked)
{
    const QByteArray reference = "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:" + kind
                                 + "Reference w:id=\"1\"/></w:r>";
    QByteArray second = marked;
    second.replace("%1", reference);
    const QByteArray body = wordParagraph(wordRun("First line.")) + wordParagraph(wordRun("Noted.") + second)
                            + wordParagraph(wordRun("Last line."));
    const QByteArray main = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    const QByteArray types = Prolog + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" + main + "document.main+xml\"/>"
        "<Override PartName=\"/word/" + kind + "s.xml\" ContentType=\"" + main + kind + "s+xml\"/></Types>";
    const QByteArray packageRels = Prolog + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    const QByteArray documentRels = Prolog + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/" + kind + "s\" Target=\"" + kind + "s.xml\"/></Relationships>";
    return zipParts({{QStringLiteral("[Content_Types].xml"), types},
                     {QStringLiteral("_rels/.rels"), packageRels},
                     {QStringLiteral("word/_rels/document.xml.rels"), documentRels},
                     {QStringLiteral("word/%1s.xml").arg(QString::fromLatin1(kind)), wordNotes(kind)},
                     {QStringLiteral("word/document.xml"),
                      Prolog + "<w:document " + WordNamespaces + "><w:body>" + body
                          + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>"}},
                    path);
}

// ---- ODT -------------------------------------------------------------------

const QByteArray OdfNamespaces = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                                 " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                                 " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                                 " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                                 " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";

QByteArray odtNote(const QByteArray &id, const QByteArray &citation, const QByteArray &words)
{
    return "<text:note text:id=\"ftn" + id + "\" text:note-class=\"footnote\"><text:note-citation>" + citation
           + "</text:note-citation><text:note-body><text:p text:style-name=\"Standard\">" + words
           + "</text:p></text:note-body></text:note>";
}

QByteArray odtParagraph(const QByteArray &inside) { return "<text:p text:style-name=\"Standard\">" + inside + "</text:p>"; }

// The page's header holds a note of its own: the body refers nowhere to it.
const QByteArray OdtHeader = "<style:header>" + odtParagraph("Head" + odtNote("9", "9", "The header's note.")) + "</style:header>";

// The tracked insertion `%1` is put in with, when the paragraph marks one.
const QByteArray OdtInsertion = "<text:tracked-changes><text:changed-region text:id=\"ct1\"><text:insertion>"
                                "<office:change-info><dc:creator>Reviewer</dc:creator><dc:date>2024-03-01T09:00:00"
                                "</dc:date></office:change-info></text:insertion></text:changed-region>"
                                "</text:tracked-changes>";

// A text of three paragraphs, the second and the third as given, and a
// header when `header` is given.
bool writeOdt(const QString &path, const QByteArray &second, const QByteArray &third, const QByteArray &header,
              const QByteArray &changes = {})
{
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles" + OdfNamespaces
        + " office:version=\"1.3\"><office:styles><style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
          "</office:styles><office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-properties "
          "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\"/><style:header-style/></style:page-layout>"
          "</office:automatic-styles><office:master-styles><style:master-page style:name=\"Standard\" "
          "style:page-layout-name=\"pm1\">" + header + "</style:master-page></office:master-styles>"
          "</office:document-styles>";
    const QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content" + OdfNamespaces
                               + " office:version=\"1.3\"><office:automatic-styles/><office:body><office:text>" + changes
                               + odtParagraph("First line.") + odtParagraph(second) + odtParagraph(third)
                               + "</office:text></office:body></office:document-content>";
    return zipParts({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                     {QStringLiteral("META-INF/manifest.xml"), manifest},
                     {QStringLiteral("styles.xml"), styles},
                     {QStringLiteral("content.xml"), content}},
                    path);
}

// The header as a part holds it: from its start tag to its end tag.
QByteArray odtHeaderOf(const QByteArray &styles)
{
    const qsizetype start = styles.indexOf("<style:header>");
    const qsizetype end = styles.indexOf("</style:header>", start);
    return start < 0 || end < 0 ? QByteArray() : styles.mid(start, end + 15 - start);
}

// The paragraphs of the body of an ODF text, as the part holds them.
QList<QByteArray> odtBodyParagraphs(const QByteArray &content)
{
    QList<QByteArray> paragraphs;
    for (const QByteArray &child : BxUntouchedBlocksCensus::childElements(content, "office:text"))
        if (child.startsWith("<text:p"))
            paragraphs.append(child);
    return paragraphs;
}

QHash<QString, QByteArray> unpack(const QString &path)
{
    QHash<QString, QByteArray> parts;
    brixo::Doc::extractZipToMemory(path, &parts);
    return parts;
}

// ---- the edits ---------------------------------------------------------------

enum class Edit {
    AcceptDeletion,     // Backspace over the reference, tracked, and the deletion accepted
    AcceptAllDeletion,  // the same, and every change accepted
    RejectInsertion,    // the file's tracked insertion of the reference rejected
    RejectAllInsertion, // every change rejected
    DeleteInsertion,    // the file's tracked insertion of the reference deleted by Backspace, tracked
};

// Applies `edit` to the second paragraph's reference, the caret at that
// paragraph's end, right after the reference.
void applyEdit(BxEditorViewModel &vm, QObject *canvas, Edit edit)
{
    switch (edit) {
    case Edit::AcceptDeletion:
    case Edit::AcceptAllDeletion:
        pressKey(canvas, Qt::Key_Backspace);
        if (edit == Edit::AcceptDeletion)
            vm.acceptChange(vm.trackedChangeIndexAtCursor());
        else
            vm.acceptAllChanges();
        break;
    case Edit::RejectInsertion:
        vm.rejectChange(vm.trackedChangeIndexAtCursor());
        break;
    case Edit::RejectAllInsertion:
        vm.rejectAllChanges();
        break;
    case Edit::DeleteInsertion:
        pressKey(canvas, Qt::Key_Left, Qt::ShiftModifier);
        pressKey(canvas, Qt::Key_Backspace);
        break;
    }
}

enum class NoteEdit {
    DeleteFirst,         // Backspace after the first note's reference
    DeleteFirstAccepted, // the same, tracked, and every change accepted
    PutInBefore,         // a note put in before the first one
};

// The words of the body of the one note a saved paragraph holds.
QByteArray noteBodyOf(const QByteArray &paragraph)
{
    const qsizetype start = paragraph.indexOf("<text:note-body>");
    const qsizetype end = paragraph.indexOf("</text:note-body>", start);
    return start < 0 || end < 0 ? QByteArray() : paragraph.mid(start, end - start);
}

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(NoteEdit)

class TestTrackedNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void referenceGoneTakesOnlyItsNote_data();
    void referenceGoneTakesOnlyItsNote();
    void notesStayWithTheirReferences_data();
    void notesStayWithTheirReferences();
};

static bool isInsertion(Edit edit)
{
    return edit == Edit::RejectInsertion || edit == Edit::RejectAllInsertion || edit == Edit::DeleteInsertion;
}

static void openEditAndSave(const QString &source, const QString &saved,
                            const std::function<void(BxEditorViewModel &, QObject *)> &edit,
                            bool tracking, bool undone)
{
    BxEditorViewModel vm;
    BxCorpusEditor::EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    vm.setTrackChangesEnabled(tracking);
    pressKey(view.canvas, Qt::Key_Home, Qt::ControlModifier);
    pressKey(view.canvas, Qt::Key_Down);
    pressKey(view.canvas, Qt::Key_End);
    edit(vm, view.canvas);
    QVERIFY(vm.isModified());
    if (undone)
        vm.undo();
    QSignalSpy done(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(done.count(), 1);
}

void TestTrackedNotes::referenceGoneTakesOnlyItsNote_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("kind"); // the notes' kind: "footnote" or "endnote"
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("undone");     // the edit undone before the save

    const QList<QPair<QByteArray, Edit>> edits{{"deletion by keys accepted", Edit::AcceptDeletion},
                                               {"deletion by keys, all accepted", Edit::AcceptAllDeletion},
                                               {"insertion rejected", Edit::RejectInsertion},
                                               {"insertion, all rejected", Edit::RejectAllInsertion},
                                               {"insertion deleted by keys", Edit::DeleteInsertion}};
    const QList<QPair<QString, QByteArray>> kinds{
        {QStringLiteral("docx"), "footnote"}, {QStringLiteral("docx"), "endnote"}, {QStringLiteral("odt"), "footnote"}};
    for (const auto &[format, kind] : kinds) {
        for (const bool undone : {false, true}) {
            for (const auto &[name, edit] : edits) {
                QTest::addRow("%s %s%s: %s", qPrintable(format), kind.constData(), undone ? ", undone" : "",
                              name.constData())
                    << format << kind << edit << undone;
            }
        }
    }
}

void TestTrackedNotes::referenceGoneTakesOnlyItsNote()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, kind);
    QFETCH(Edit, edit);
    QFETCH(bool, undone);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.") + format);
    const QString saved = dir.filePath(QStringLiteral("saved.") + format);
    const bool word = format == u"docx";
    if (word) {
        const QByteArray inserted = "<w:ins w:id=\"7\"" + ChangeAttributes + ">%1</w:ins>";
        QVERIFY(writeDocx(source, kind, isInsertion(edit) ? inserted : QByteArray("%1")));
    } else {
        const QByteArray note = odtNote("1", "1", "The note referred to.");
        const QByteArray inserted = "<text:change-start text:change-id=\"ct1\"/>" + note
                                    + "<text:change-end text:change-id=\"ct1\"/>";
        QVERIFY(writeOdt(source, "Noted." + (isInsertion(edit) ? inserted : note), "Last line.", OdtHeader,
                         isInsertion(edit) ? OdtInsertion : QByteArray()));
    }
    openEditAndSave(source, saved, [edit](BxEditorViewModel &vm, QObject *canvas) { applyEdit(vm, canvas, edit); },
                    true, undone);
    if (QTest::currentTestFailed())
        return;
    const QHash<QString, QByteArray> before = unpack(source);
    const QHash<QString, QByteArray> after = unpack(saved);
    if (!word) {
        // The header's note stays in the header as read; nothing of it comes
        // into the body, which keeps its three paragraphs, the first and the
        // last as read.
        QCOMPARE(odtHeaderOf(after.value(QStringLiteral("styles.xml"))),
                 odtHeaderOf(before.value(QStringLiteral("styles.xml"))));
        const QList<QByteArray> read = odtBodyParagraphs(before.value(QStringLiteral("content.xml")));
        const QList<QByteArray> body = odtBodyParagraphs(after.value(QStringLiteral("content.xml")));
        const QByteArray saying = body.join("\n");
        QVERIFY2(body.size() == 3, saying.constData());
        QCOMPARE(body.at(0), read.at(0));
        QCOMPARE(body.at(2), read.at(2));
        QVERIFY2(body.at(1).contains("Noted.") && !saying.contains("header's note"), saying.constData());
        // The note referred to goes with its reference, and comes back with
        // it undone (a deletion tracked again keeps it among the changes).
        const QByteArray content = after.value(QStringLiteral("content.xml"));
        QVERIFY2(content.count("The note referred to.") == (undone ? 1 : 0), content.constData());
        return;
    }
    const QString notesPart = QStringLiteral("word/%1s.xml").arg(QString::fromLatin1(kind));
    const QByteArray container = "w:" + kind + "s";
    const QList<QByteArray> read = BxUntouchedBlocksCensus::childElements(before.value(notesPart), container);
    QCOMPARE(read.size(), 4);
    const QList<QByteArray> written = BxUntouchedBlocksCensus::childElements(after.value(notesPart), container);
    // The body keeps its three paragraphs, the first and the last as read,
    // and no note's paragraph comes into it.
    const QList<QByteArray> readBody =
        BxUntouchedBlocksCensus::childElements(before.value(QStringLiteral("word/document.xml")), "w:body");
    const QList<QByteArray> body =
        BxUntouchedBlocksCensus::childElements(after.value(QStringLiteral("word/document.xml")), "w:body");
    const QByteArray saying = body.join("\n");
    QVERIFY2(body.size() == readBody.size(), saying.constData());
    QCOMPARE(body.at(0), readBody.at(0));
    QCOMPARE(body.at(2), readBody.at(2));
    QCOMPARE(body.at(3), readBody.at(3));
    QVERIFY2(body.at(1).contains("Noted."), saying.constData());
    if (undone) {
        // Undone, the edit leaves the notes as read, and the reference.
        QCOMPARE(written, read);
        QVERIFY2(body.at(1).contains(kind + "Reference w:id=\"1\""), saying.constData());
        return;
    }
    // The note whose reference went goes; the one nothing referred to
    // stays, byte for byte as read, after the separators.
    QCOMPARE(written, QList<QByteArray>({read.at(0), read.at(1), read.at(3)}));
    QVERIFY2(!body.at(1).contains("Reference"), saying.constData());
}

// Notes deleted or put in before others, plainly or tracked and accepted:
// every note left stays a note of its reference, relabelled, and none comes
// into the body as a paragraph of its own; a header's note stays in the
// header as read.
void TestTrackedNotes::notesStayWithTheirReferences_data()
{
    QTest::addColumn<NoteEdit>("edit");
    QTest::addColumn<bool>("header");           // the header holds a note of its own
    QTest::addColumn<QByteArrayList>("notes");  // each paragraph's note as saved, "citation|words", or empty

    const QByteArrayList deleted{{}, {}, "1|The second note."};
    for (const bool header : {false, true}) {
        const char *where = header ? ", a note in the header" : "";
        QTest::addRow("odt: first deleted%s", where) << NoteEdit::DeleteFirst << header << deleted;
        QTest::addRow("odt: first deleted tracked, accepted%s", where)
            << NoteEdit::DeleteFirstAccepted << header << deleted;
    }
    QTest::newRow("odt: one put in before the first")
        << NoteEdit::PutInBefore << false << QByteArrayList{"1|A new note.", "2|The first note.", "3|The second note."};
}

void TestTrackedNotes::notesStayWithTheirReferences()
{
    QFETCH(NoteEdit, edit);
    QFETCH(bool, header);
    QFETCH(QByteArrayList, notes);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.odt"));
    const QString saved = dir.filePath(QStringLiteral("saved.odt"));
    QVERIFY(writeOdt(source, "Noted." + odtNote("1", "1", "The first note."),
                     "Last line." + odtNote("2", "2", "The second note."), header ? OdtHeader : QByteArray()));
    openEditAndSave(source, saved, [edit](BxEditorViewModel &vm, QObject *canvas) {
        if (edit == NoteEdit::PutInBefore) {
            // At the end of the first line.
            pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
            pressKey(canvas, Qt::Key_End);
            vm.insertFootnote(QStringLiteral("A new note."));
            return;
        }
        pressKey(canvas, Qt::Key_Backspace);
        if (edit == NoteEdit::DeleteFirstAccepted)
            vm.acceptAllChanges();
    }, edit == NoteEdit::DeleteFirstAccepted, false);
    if (QTest::currentTestFailed())
        return;
    const QHash<QString, QByteArray> before = unpack(source);
    const QHash<QString, QByteArray> after = unpack(saved);
    QCOMPARE(odtHeaderOf(after.value(QStringLiteral("styles.xml"))),
             odtHeaderOf(before.value(QStringLiteral("styles.xml"))));
    const QList<QByteArray> body = odtBodyParagraphs(after.value(QStringLiteral("content.xml")));
    const QByteArray saying = body.join("\n");
    QVERIFY2(body.size() == 3, saying.constData());
    for (int k = 0; k < 3; ++k) {
        const QByteArray &paragraph = body.at(k);
        if (notes.at(k).isEmpty()) {
            QVERIFY2(!paragraph.contains("text:note") && !paragraph.contains("xlink:href"), saying.constData());
            continue;
        }
        const QByteArrayList note = notes.at(k).split('|');
        QVERIFY2(paragraph.count("<text:note ") == 1 && !paragraph.contains("xlink:href")
                     && paragraph.contains("<text:note-citation>" + note.at(0) + "</text:note-citation>")
                     && noteBodyOf(paragraph).contains(note.at(1)),
                 saying.constData());
    }
    QVERIFY2(!saying.contains("The first note.") || edit == NoteEdit::PutInBefore, saying.constData());
}

QTEST_MAIN(TestTrackedNotes)

#include "tst_trackednotes.moc"
