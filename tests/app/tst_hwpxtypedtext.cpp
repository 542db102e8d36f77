// Words typed into an HWPX paragraph whose text holds tracked changes and
// inline marks (tabs, line breaks, fixed-width and non-breaking spaces), in
// the program's own window, as a user types them: saved with Ctrl+S, the
// section is the file's own but for the typed word at the caret's place.
// The keys that go to the end of the document stop at the end of the body,
// before the note paragraphs. A Word, HWPX or OpenDocument file that asks for its edits to be
// tracked opens with tracking on, and what is typed into it is saved as a
// tracked insertion. The paragraphs the user did not touch, and one typed
// into and undone, are written as the file held them, byte for byte.

#include <QtTest>

#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>

#include "bxcorpus.h"
#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "bxwindowtest.h"
#include "package/bxzip.h"

using namespace BxHwpxFixture;
using namespace BxWindowTesting;

namespace {

// The fixture's head part with an insertion and a deletion by one author,
// as Hancom lists them.
QByteArray trackedHeader()
{
    QByteArray header = fixtureHeader(1);
    header.replace("</hh:refList>",
                   "<hh:trackChanges itemCnt=\"2\"><hh:trackChange type=\"Insert\" date=\"2023-02-07T10:21:00Z\" "
                   "authorID=\"0\" hide=\"0\" id=\"1\"/><hh:trackChange type=\"Delete\" "
                   "date=\"2023-02-07T10:21:00Z\" authorID=\"0\" hide=\"0\" id=\"2\"/></hh:trackChanges>"
                   "<hh:trackChangeAuthors itemCnt=\"1\"><hh:trackChangeAuthor name=\"fff\" mark=\"1\" id=\"0\"/>"
                   "</hh:trackChangeAuthors></hh:refList>");
    return header;
}

// The section: "Title" with the section properties, then one paragraph of
// the given text element.
QByteArray sectionWithText(const QByteArray &text)
{
    return fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + text + "</hp:run>", 2));
}

// A section's markup from the second paragraph on (our fixtures' short
// section properties are written out in full on any save), without line
// layouts, which a writer works out anew for a paragraph typed into.
QByteArray bodyOf(const QByteArray &section)
{
    const qsizetype start = section.indexOf("<hp:p id=\"2\"");
    QString body = QString::fromUtf8(section.mid(start < 0 ? section.size() : start));
    static const QRegularExpression lines(QStringLiteral("<hp:linesegarray>.*?</hp:linesegarray>"));
    body.remove(lines);
    return body.toUtf8();
}

// "Title", then "Body", a footnote "Note words" and " ends here" in one
// paragraph.
QByteArray footnoteSection()
{
    return fixtureSection(fixtureParagraph(
        "<hp:run charPrIDRef=\"0\"><hp:t>Body</hp:t><hp:ctrl><hp:footNote number=\"1\" suffixChar=\")\" "
        "instId=\"1\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\">"
        "<hp:p id=\"3\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
        "<hp:run charPrIDRef=\"0\"><hp:t>Note words</hp:t></hp:run></hp:p></hp:subList></hp:footNote></hp:ctrl>"
        "<hp:t> ends here</hp:t></hp:run>",
        2));
}

// The words of a section's markup, the notes' apart: the body's words, and
// the words of each note.
QStringList sectionWords(QByteArray section)
{
    static const QRegularExpression note(QStringLiteral("<hp:footNote\\b.*?</hp:footNote>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = QString::fromUtf8(section);
    QStringList words;
    QString body;
    qsizetype from = 0;
    for (auto it = note.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        body += text.mid(from, m.capturedStart() - from);
        words.append(m.captured().remove(tag));
        from = m.capturedEnd();
    }
    body += text.mid(from);
    words.prepend(body.remove(tag));
    return words;
}

// A cell of a one-row table holding one paragraph of the runs given; its
// own margins, stated with hasMargin="0", are not the table's.
QByteArray tableCell(int column, const QByteArray &runs)
{
    return "<hp:tc name=\"\" header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" "
           "borderFillIDRef=\"1\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
           "vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" "
           "hasTextRef=\"0\" hasNumRef=\"0\">"
           + fixtureParagraph(runs, 30 + column) + "</hp:subList><hp:cellAddr colAddr=\"" + QByteArray::number(column)
           + "\" rowAddr=\"0\"/><hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/><hp:cellSz width=\"15000\" "
             "height=\"5000\"/><hp:cellMargin left=\"141\" right=\"141\" top=\"70\" bottom=\"70\"/></hp:tc>";
}

// A paragraph holding a table of one row whose cells hold the runs given.
QByteArray tableParagraph(const QByteArray &first, const QByteArray &second)
{
    return fixtureParagraph(
        "<hp:run charPrIDRef=\"0\"><hp:tbl id=\"11\" zOrder=\"0\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"1\" "
        "rowCnt=\"1\" colCnt=\"2\" cellSpacing=\"0\" borderFillIDRef=\"1\" noAdjust=\"0\"><hp:sz width=\"30000\" "
        "widthRelTo=\"ABSOLUTE\" height=\"5000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"0\" "
        "affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" "
        "horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"/>"
        "<hp:outMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/>"
        "<hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/><hp:tr>"
            + tableCell(0, first) + tableCell(1, second) + "</hp:tr></hp:tbl><hp:t/></hp:run>",
        3);
}

// A paragraph holding a table of one row and one cell whose cell holds the
// paragraphs given.
QByteArray outerTableParagraph(const QByteArray &paragraphs)
{
    return fixtureParagraph(
        "<hp:run charPrIDRef=\"0\"><hp:tbl id=\"12\" zOrder=\"1\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"1\" "
        "rowCnt=\"1\" colCnt=\"1\" cellSpacing=\"0\" borderFillIDRef=\"1\" noAdjust=\"0\"><hp:sz width=\"32000\" "
        "widthRelTo=\"ABSOLUTE\" height=\"7000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"0\" "
        "affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" "
        "horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"/>"
        "<hp:outMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/>"
        "<hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/><hp:tr>"
        "<hp:tc name=\"\" header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" "
        "borderFillIDRef=\"1\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
        "vertAlign=\"TOP\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" "
        "hasTextRef=\"0\" hasNumRef=\"0\">"
            + paragraphs
            + "</hp:subList><hp:cellAddr rowAddr=\"0\" colAddr=\"0\"/><hp:cellSpan rowSpan=\"1\" colSpan=\"1\"/>"
              "<hp:cellSz width=\"32000\" height=\"7000\"/><hp:cellMargin left=\"141\" right=\"141\" top=\"70\" "
              "bottom=\"70\"/></hp:tc></hp:tr></hp:tbl><hp:t/></hp:run>",
        5);
}

// A pattern of the element `element` with its paragraph that starts with
// `start` (one holding no paragraph of its own) written anew holding
// `typed`, all else byte for byte.
QString keptButParagraph(const QByteArray &element, const QByteArray &start, const QString &typed)
{
    const qsizetype from = element.indexOf(start);
    const qsizetype to = element.indexOf("</hp:p>", from) + 7;
    const QString notParagraphEnd = QStringLiteral("(?:(?!</hp:p>).)*");
    return QRegularExpression::escape(QString::fromUtf8(element.left(from))) + QStringLiteral("<hp:p [^>]*>")
           + notParagraphEnd + QRegularExpression::escape(typed) + notParagraphEnd + QStringLiteral("</hp:p>")
           + QRegularExpression::escape(QString::fromUtf8(element.mid(to)));
}

QByteArray wordsParagraph(int id, const QByteArray &words)
{
    return fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>" + words + "</hp:t></hp:run>", id);
}

// The fixture's head part with the outline numbering and the paragraph
// formats and styles of 개요 1 (1) and 개요 2 (2), as Hancom defines them:
// the format names the numbering as an outline heading of its level.
QByteArray outlineHeader()
{
    QByteArray header = fixtureHeader(1);
    QByteArray paraPrs;
    QByteArray styles;
    for (int level = 1; level <= 2; ++level) {
        const QByteArray id = QByteArray::number(level);
        paraPrs += "<hh:paraPr id=\"" + id + "\" tabPrIDRef=\"0\" condense=\"0\" fontLineHeight=\"0\" snapToGrid=\"1\" "
                   "suppressLineNumbers=\"0\" checked=\"0\"><hh:align horizontal=\"JUSTIFY\" vertical=\"BASELINE\"/>"
                   "<hh:heading type=\"OUTLINE\" idRef=\"1\" level=\"" + QByteArray::number(level - 1)
                   + "\"/><hh:breakSetting breakLatinWord=\"KEEP_WORD\" breakNonLatinWord=\"KEEP_WORD\" "
                     "widowOrphan=\"0\" keepWithNext=\"0\" keepLines=\"0\" pageBreakBefore=\"0\" lineWrap=\"BREAK\"/>"
                     "</hh:paraPr>";
        styles += "<hh:style id=\"" + id + "\" type=\"PARA\" name=\"개요 " + id + "\" engName=\"Outline " + id
                  + "\" paraPrIDRef=\"" + id + "\" charPrIDRef=\"0\" nextStyleIDRef=\"" + id
                  + "\" langID=\"1042\" lockForm=\"0\"/>";
    }
    header.replace("<hh:paraProperties itemCnt=\"1\">", "<hh:paraProperties itemCnt=\"3\">");
    header.replace("</hh:paraProperties>", paraPrs + "</hh:paraProperties>");
    header.replace("<hh:styles itemCnt=\"1\">", "<hh:styles itemCnt=\"3\">");
    header.replace("</hh:styles>", styles + "</hh:styles>");
    header.replace("<hh:paraProperties",
                   "<hh:numberings itemCnt=\"1\"><hh:numbering id=\"1\" start=\"0\">"
                   "<hh:paraHead start=\"1\" level=\"1\" align=\"LEFT\" useInstWidth=\"1\" autoIndent=\"1\" "
                   "widthAdjust=\"0\" textOffsetType=\"PERCENT\" textOffset=\"50\" numFormat=\"DIGIT\" "
                   "charPrIDRef=\"4294967295\" checkable=\"0\">^1.</hh:paraHead>"
                   "<hh:paraHead start=\"1\" level=\"2\" align=\"LEFT\" useInstWidth=\"1\" autoIndent=\"1\" "
                   "widthAdjust=\"0\" textOffsetType=\"PERCENT\" textOffset=\"50\" numFormat=\"HANGUL_SYLLABLE\" "
                   "charPrIDRef=\"4294967295\" checkable=\"0\">^2.</hh:paraHead></hh:numbering></hh:numberings>"
                   "<hh:paraProperties");
    return header;
}

QByteArray outlineParagraph(int level, const QByteArray &words)
{
    const QByteArray id = QByteArray::number(level);
    return "<hp:p id=\"" + QByteArray::number(10 + level) + "\" paraPrIDRef=\"" + id + "\" styleIDRef=\"" + id
           + "\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>" + words
           + "</hp:t></hp:run></hp:p>";
}

// The parts of a package's version history, and one of a kind no reader
// knows, each listed in the manifest.
QMap<QString, QByteArray> historyParts()
{
    return {{QStringLiteral("DocHistory/VersionLog0.xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><hv:history "
             "xmlns:hv=\"http://www.hancom.co.kr/hwpml/2011/history\"><hv:item version=\"1\" author=\"kim\"/>"
             "</hv:history>"},
            {QStringLiteral("DocHistory/HistoryLastDoc"), QByteArray("\x01\x02\x00\xff history", 12)},
            {QStringLiteral("Extra/notes.bin"), QByteArray("\x00\x7f kept", 7)}};
}


// A section written by hand in ways a reader must take as they stand:
// attributes in an unusual order and in single quotes, entity and character
// references, white space between elements and a paragraph closed empty.
// Paragraph 2 ("Edit") and paragraph 5 ("Tail") are the ones typed into.
QList<QByteArray> handWrittenParagraphs()
{
    return {
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + "<hp:t>Title</hp:t></hp:run>", 0),
        "<hp:p merged=\"0\" columnBreak=\"0\" pageBreak=\"0\" styleIDRef='0' paraPrIDRef=\"0\" id=\"1\">\n"
        "    <hp:run charPrIDRef=\"0\">\n      <hp:t>A &amp; B &lt;c&gt; &#xAC00;&#44033;</hp:t>\n    </hp:run>\n  </hp:p>",
        fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Edit</hp:t></hp:run>", 2),
        "<hp:p id=\"3\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\"\n"
        "      ><hp:run charPrIDRef=\"0\"/><hp:linesegarray><hp:lineseg textpos=\"0\" vertpos=\"1600\" "
        "vertsize=\"1000\" textheight=\"1000\" baseline=\"850\" spacing=\"600\" horzpos=\"0\" horzsize=\"42520\" "
        "flags=\"393216\"/></hp:linesegarray></hp:p>",
        fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Mid&#x20;dle\t</hp:t></hp:run>"
                         "<hp:run charPrIDRef=\"1\"><hp:t xml:space=\"preserve\">  two  </hp:t></hp:run>", 4),
        fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Tail</hp:t></hp:run>", 5),
    };
}

void typeWord(QQuickWindow *window, const QString &word)
{
    for (const QChar ch : word)
        QTest::keyClick(window, ch.toLatin1());
}

// A Word file of one paragraph with the settings given, as Word writes one.
QHash<QString, QByteArray> wordFile(const QByteArray &settings)
{
    const QByteArray w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray main = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    return {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" ContentType=\""
             + main + "document.main+xml\"/><Override PartName=\"/word/settings.xml\" ContentType=\"" + main
             + "settings+xml\"/></Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\""
             + relationships + "/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {QStringLiteral("word/_rels/document.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\""
             + relationships + "/settings\" Target=\"settings.xml\"/></Relationships>"},
        {QStringLiteral("word/document.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document " + w
             + "><w:body><w:p><w:r><w:t>Report</w:t></w:r></w:p><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
               "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
               "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>"},
        {QStringLiteral("word/settings.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:settings " + w + ">" + settings
             + "<w:defaultTabStop w:val=\"800\"/></w:settings>"},
    };
}

// An OpenDocument text of one paragraph, "Report", with `changes` (the
// text's list of tracked changes, as written) before it; a list holding the
// change "ct1" has it as the insertion of "Report".
QHash<QString, QByteArray> openDocumentFile(const QByteArray &changes)
{
    const QByteArray report = changes.contains("\"ct1\"")
                                  ? "<text:change-start text:change-id=\"ct1\"/>Report<text:change-end "
                                    "text:change-id=\"ct1\"/>"
                                  : "Report";
    const QByteArray namespaces = " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                                  " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                                  " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                                  " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
    return {
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
        {QStringLiteral("META-INF/manifest.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
         "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
         "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
         "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
         "</manifest:manifest>"},
        {QStringLiteral("content.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content" + namespaces
             + " office:version=\"1.3\"><office:body><office:text>" + changes + "<text:p>" + report
             + "</text:p></office:text></office:body></office:document-content>"},
    };
}

// The cells of a section's tables by their addresses ("row,column"), each
// its hp:tc element.
QHash<QString, QByteArray> cellsByAddress(const QByteArray &section)
{
    static const QRegularExpression cell(QStringLiteral("<hp:tc .*?</hp:tc>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression address(QStringLiteral("<hp:cellAddr colAddr=\"(\\d+)\" rowAddr=\"(\\d+)\"/>"));
    QHash<QString, QByteArray> cells;
    const QString text = QString::fromUtf8(section);
    for (auto it = cell.globalMatch(text); it.hasNext();) {
        const QString element = it.next().captured();
        const QRegularExpressionMatch at = address.match(element);
        if (at.hasMatch())
            cells.insert(at.captured(2) + u',' + at.captured(1), element.toUtf8());
    }
    return cells;
}

} // namespace

class TestHwpxTypedText : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnHome(); }
    void cleanup() { closeWindow(); }
    void typedWordKeepsTheFilesText_data();
    void typedWordKeepsTheFilesText();
    void endOfDocumentIsTheEndOfTheBody_data();
    void endOfDocumentIsTheEndOfTheBody();
    void editedSaveKeepsWhatTheFileHeld_data();
    void editedSaveKeepsWhatTheFileHeld();
    void fileSaysWhetherEditsAreTracked_data();
    void fileSaysWhetherEditsAreTracked();
    void lineAddedToATableTakesItsCellsDefinitions_data();
    void lineAddedToATableTakesItsCellsDefinitions();
    void untouchedParagraphsKeepTheirBytes_data();
    void untouchedParagraphsKeepTheirBytes();
    void wordUndoneInAFieldLeavesItAsRead_data();
    void wordUndoneInAFieldLeavesItAsRead();
    void fontBoxesShowWhatTheCaretTypesIn();

private:
    bool saveWithKeys();
    bool putCaret(const QString &place);
};

bool TestHwpxTypedText::saveWithKeys()
{
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    return QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000);
}

void TestHwpxTypedText::typedWordKeepsTheFilesText_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("text");   // the paragraph's text element; else the corpus file's
    QTest::addColumn<int>("right");         // Right presses after Ctrl+Home; -1: Ctrl+End
    QTest::addColumn<QByteArray>("before"); // the markup the word is typed after, as read

    // A deletion, a tab, an insertion, then the line break and indentation
    // of a file laid out by hand, all inside the text element.
    const QByteArray tracked = "<hp:t>Tracked<hp:deleteBegin Id=\"2\" TcId=\"2\"/> gone<hp:deleteEnd Id=\"2\" TcId=\"2\" "
                               "paraend=\"0\"/> <hp:tab width=\"3112\" leader=\"0\" type=\"1\"/><hp:insertBegin "
                               "Id=\"1\" TcId=\"1\"/>added<hp:insertEnd Id=\"1\" TcId=\"1\" paraend=\"0\"/>\n\t\t</hp:t>";
    QTest::newRow("tracked, start") << QString() << tracked << 0 << QByteArray("charPrIDRef=\"0\"><hp:t>");
    QTest::newRow("tracked, mid-word") << QString() << tracked << 3 << QByteArray("<hp:t>Tra");
    QTest::newRow("tracked, end") << QString() << tracked << -1
                                  << QByteArray("<hp:insertEnd Id=\"1\" TcId=\"1\" paraend=\"0\"/>\n\t\t");
    // A line break, a fixed-width space, a non-breaking space and two tabs,
    // the second set as a character of the text.
    const QByteArray marks = "<hp:t>One<hp:lineBreak/>two<hp:fwSpace/>three<hp:nbSpace/>four<hp:tab width=\"4000\" "
                             "leader=\"0\" type=\"1\"/>five\tsix</hp:t>";
    QTest::newRow("marks, start") << QString() << marks << 0 << QByteArray("charPrIDRef=\"0\"><hp:t>");
    QTest::newRow("marks, mid-paragraph") << QString() << marks << 7 << QByteArray("<hp:lineBreak/>two");
    QTest::newRow("marks, end") << QString() << marks << -1 << QByteArray("five\tsix");
    // Hancom's own: a deletion, a tab and an insertion.
    const QString corpus = QStringLiteral("testFile_reader_writer_ChangeTrack.hwpx");
    QTest::newRow("ChangeTrack, start") << corpus << QByteArray() << 0
                                        << QByteArray("<hp:t>");
    QTest::newRow("ChangeTrack, mid-word") << corpus << QByteArray() << 1 << QByteArray("<hp:t>변");
    QTest::newRow("ChangeTrack, end") << corpus << QByteArray() << -1
                                      << QByteArray("<hp:insertEnd Id=\"1\" TcId=\"1\" paraend=\"0\"/>");
}

// The caret put in the paragraph by keys, "Pennix" typed, Ctrl+S: the saved
// section is the one read with "Pennix" right after `before`, every mark,
// tab width and character of white space the file held kept.
void TestHwpxTypedText::typedWordKeepsTheFilesText()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, text);
    QFETCH(int, right);
    QFETCH(QByteArray, before);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("typed.hwpx"));
    if (corpusFile.isEmpty()) {
        QVERIFY(packFixture(path, {sectionWithText(text)}, {}, trackedHeader()));
    } else {
        bool missing = false;
        const bool made = makeSource(path, corpusFile, QByteArray(), &missing);
        if (missing)
            BX_CORPUS_MISSING("no HWPX corpus");
        QVERIFY(made);
    }
    QHash<QString, QByteArray> read;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &read));
    const QByteArray source = read.value(QStringLiteral("Contents/section0.xml"));
    QCOMPARE(source.count(before), 1);

    QVERIFY(open(path));
    if (right < 0) {
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    } else {
        QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
        if (corpusFile.isEmpty())
            QTest::keyClick(m_window, Qt::Key_Down); // past "Title"
        for (int i = 0; i < right; ++i)
            QTest::keyClick(m_window, Qt::Key_Right);
    }
    typeWord(m_window, QStringLiteral("Pennix"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray written = saved.value(QStringLiteral("Contents/section0.xml"));
    QByteArray expected = source;
    expected.insert(expected.indexOf(before) + before.size(), "Pennix");
    // Hancom's own file is compared whole; a fixture from its body paragraph on.
    const QByteArray got = corpusFile.isEmpty() ? bodyOf(written) : written;
    const QByteArray want = corpusFile.isEmpty() ? bodyOf(expected) : expected;
    QVERIFY(!want.isEmpty());
    QVERIFY2(got == want, qPrintable(savedDifference(got, want, 300)));
}

void TestHwpxTypedText::endOfDocumentIsTheEndOfTheBody_data()
{
    QTest::addColumn<int>("right");   // Right presses after Ctrl+Home and Down, before the keys
    QTest::addColumn<int>("key");     // then this key with Ctrl (and Shift when `select`)
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("paste");  // "Title" copied first and pasted instead of typing
    QTest::addColumn<QString>("body"); // the body's words saved

    QTest::newRow("Ctrl+End, typed") << 0 << int(Qt::Key_End) << false << false
                                     << QStringLiteral("TitleBody ends herePennix");
    QTest::newRow("Ctrl+End, pasted") << 0 << int(Qt::Key_End) << false << true
                                      << QStringLiteral("TitleBody ends hereTitle");
    // "Body", the reference and " ends": the rest of the body is replaced.
    QTest::newRow("Ctrl+Shift+End, typed over") << 10 << int(Qt::Key_End) << true << false
                                                << QStringLiteral("TitleBody endsPennix");
    QTest::newRow("Ctrl+Home after Ctrl+End") << 0 << int(Qt::Key_Home) << false << false
                                              << QStringLiteral("PennixTitleBody ends here");
}

// A paragraph with a footnote: the caret sent to the end of the document
// (or the start) by the keys, a word typed or pasted there, Ctrl+S: the word
// stands in the body, the note keeps its own words.
void TestHwpxTypedText::endOfDocumentIsTheEndOfTheBody()
{
    QFETCH(int, right);
    QFETCH(int, key);
    QFETCH(bool, select);
    QFETCH(bool, paste);
    QFETCH(QString, body);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("notes.hwpx"));
    QVERIFY(packFixture(path, {footnoteSection()}));
    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    if (paste) {
        QTest::keyClick(m_window, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(m_window, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(m_window, Qt::Key_Home);
    }
    QTest::keyClick(m_window, Qt::Key_Down);
    for (int i = 0; i < right; ++i)
        QTest::keyClick(m_window, Qt::Key_Right);
    if (key == Qt::Key_Home)
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key(key), select ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    if (paste)
        QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier);
    else
        typeWord(m_window, QStringLiteral("Pennix"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QStringList words = sectionWords(saved.value(QStringLiteral("Contents/section0.xml")));
    QCOMPARE(words, QStringList({body, QStringLiteral("Note words")}));
}

// The caret put where `place` says, as a user puts it: "" the end of the
// document (Ctrl+End); "cell N" a click into the first table's cell N, then
// End ("inner cell N": of the first table in a table's cell); else a click
// at the end of those words, then End.
bool TestHwpxTypedText::putCaret(const QString &place)
{
    if (place.isEmpty()) {
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
        return true;
    }
    QTextDocument *text = m_canvas->textDocument();
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(text->documentLayout());
    QPointF click;
    if (place.startsWith(u"cell ") || place.startsWith(u"inner cell ")) {
        // The first table, or the first table in a table's cell.
        const bool inner = place.startsWith(u"inner ");
        QTextTable *table = nullptr;
        for (QTextBlock b = text->begin(); b.isValid() && !table; b = b.next()) {
            table = QTextCursor(b).currentTable();
            if (inner && table && !qobject_cast<QTextTable *>(table->parentFrame()))
                table = nullptr;
        }
        if (!table)
            return false;
        const QTextBlock cell =
            table->cellAt(0, place.mid(place.lastIndexOf(u' ') + 1).toInt()).firstCursorPosition().block();
        const QRectF box = layouter->blockBoundingRect(cell);
        click = windowPointOf(m_canvas, QPointF(box.left() + 4, box.center().y() + layouter->topMargin()));
    } else {
        const QTextCursor found = text->find(place);
        if (found.isNull())
            return false;
        const QRectF words = rangeRect(m_canvas, found.selectionStart(), found.selectionEnd());
        click = windowPointOf(m_canvas, QPointF(words.right() - 1, words.center().y()));
    }
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, click.toPoint());
    QTest::keyClick(m_window, Qt::Key_End);
    return true;
}

void TestHwpxTypedText::editedSaveKeepsWhatTheFileHeld_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("header");    // empty: the fixture's
    QTest::addColumn<QString>("place");        // where the caret goes (putCaret)
    QTest::addColumn<QString>("keys");         // typed there; a line feed is Return, a form feed Ctrl+Return
    QTest::addColumn<QStringList>("kept");     // patterns the saved section matches
    QTest::addColumn<bool>("history");         // with historyParts()

    const QString notParagraphEnd = QStringLiteral("(?:(?!</hp:p>).)*");

    const QByteArray outline = fixtureSection(outlineParagraph(1, "Chapter") + outlineParagraph(2, "Part")
                                              + wordsParagraph(4, "Words"));
    const QStringList headings = {
        QStringLiteral("<hp:p [^>]*paraPrIDRef=\"1\" styleIDRef=\"1\"[^>]*>") + notParagraphEnd
            + QStringLiteral("<hp:t>Chapter"),
        QStringLiteral("<hp:p [^>]*paraPrIDRef=\"2\" styleIDRef=\"2\"[^>]*>") + notParagraphEnd
            + QStringLiteral("<hp:t>Part</hp:t>")};
    QTest::newRow("outline headings, typed elsewhere")
        << outline << outlineHeader() << QString() << QStringLiteral(" Pennix")
        << (headings + QStringList{QStringLiteral("Words Pennix")}) << false;
    QTest::newRow("outline headings, typed in one")
        << outline << outlineHeader() << QStringLiteral("Chapter") << QStringLiteral(" Pennix")
        << (headings + QStringList{QStringLiteral("Chapter Pennix")}) << false;

    const QByteArray cells = fixtureSection(
        tableParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Left</hp:t></hp:run>",
                       "<hp:run charPrIDRef=\"0\"><hp:t>Right</hp:t></hp:run>")
        + wordsParagraph(4, "Words"));
    const QStringList margins = {QStringLiteral("(<hp:cellMargin left=\"141\" right=\"141\" top=\"70\" "
                                                "bottom=\"70\"/>.*){2}")};
    QTest::newRow("cell margins, typed elsewhere")
        << cells << QByteArray() << QString() << QStringLiteral(" Pennix")
        << (margins + QStringList{QStringLiteral("Words Pennix")}) << false;
    QTest::newRow("cell margins, typed in a cell")
        << cells << QByteArray() << QStringLiteral("cell 1") << QStringLiteral(" Pennix")
        << (margins + QStringList{QStringLiteral("Right Pennix")}) << false;

    // An empty run between two runs of words: typed after the words, and
    // before them, the runs stay as read, the words typed in the run beside.
    const QByteArray emptyRun = fixtureSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Before</hp:t></hp:run><hp:run charPrIDRef=\"1\"/>"
                         "<hp:run charPrIDRef=\"0\"><hp:t> after.</hp:t></hp:run>",
                         2)
        + wordsParagraph(4, "Words"));
    QTest::newRow("empty run between runs, typed after them")
        << emptyRun << QByteArray() << QStringLiteral("after.") << QStringLiteral(" Pennix")
        << QStringList{QStringLiteral("<hp:run charPrIDRef=\"0\"><hp:t>Before</hp:t></hp:run><hp:run charPrIDRef=\"1\"/>"
                                      "<hp:run charPrIDRef=\"0\"><hp:t> after. Pennix</hp:t></hp:run>")}
        << false;

    // Typed into one cell, the table's own markup and the other cell stand
    // as read, each line of words with its segments.
    QByteArray laidOut = cells;
    laidOut.replace("<hp:t>Left</hp:t></hp:run>",
                    "<hp:t>Left</hp:t></hp:run><hp:linesegarray><hp:lineseg textpos=\"0\" vertpos=\"0\" "
                    "vertsize=\"1000\" textheight=\"1000\" baseline=\"850\" spacing=\"600\" horzpos=\"0\" "
                    "horzsize=\"13000\" flags=\"393216\"/></hp:linesegarray>");
    const QByteArray tableStart = laidOut.mid(laidOut.indexOf("<hp:tbl "));
    QTest::newRow("typed in one cell, the table and the other cell as read")
        << laidOut << QByteArray() << QStringLiteral("cell 1") << QStringLiteral(" Pennix")
        << QStringList{QRegularExpression::escape(QString::fromUtf8(tableStart.left(tableStart.indexOf("</hp:tc>") + 8))),
                       QStringLiteral("Right Pennix")}
        << false;

    // Typed into one cell of a table its file wrote in its own way (the
    // attributes of its margins, cell addresses and spans in another
    // order), the table's paragraph is the file's to the byte but for the
    // paragraph typed into; so for a cell of a table in a table's cell.
    QByteArray ownWay = tableParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Left</hp:t></hp:run>",
                                       "<hp:run charPrIDRef=\"0\"><hp:t>Right</hp:t></hp:run>");
    ownWay.replace("<hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/>",
                   "<hp:inMargin top=\"141\" bottom=\"141\" left=\"510\" right=\"510\"/>");
    for (const char *column : {"0", "1"}) {
        ownWay.replace(QByteArray("<hp:cellAddr colAddr=\"") + column + "\" rowAddr=\"0\"/>",
                       QByteArray("<hp:cellAddr rowAddr=\"0\" colAddr=\"") + column + "\"/>");
    }
    ownWay.replace("<hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/>", "<hp:cellSpan rowSpan=\"1\" colSpan=\"1\"/>");
    QTest::newRow("typed in one cell, the table's paragraph as read but that cell's")
        << fixtureSection(ownWay + wordsParagraph(4, "Words")) << QByteArray() << QStringLiteral("cell 1")
        << QStringLiteral(" Pennix") << QStringList{keptButParagraph(ownWay, "<hp:p id=\"31\"", QStringLiteral("Right Pennix"))}
        << false;
    const QByteArray nested =
        outerTableParagraph(fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Outer</hp:t></hp:run>", 6) + ownWay);
    QTest::newRow("typed in a cell of a table in a cell, the tables as read but that paragraph")
        << fixtureSection(nested + wordsParagraph(4, "Words")) << QByteArray() << QStringLiteral("inner cell 1")
        << QStringLiteral(" Pennix") << QStringList{keptButParagraph(nested, "<hp:p id=\"31\"", QStringLiteral("Right Pennix"))}
        << false;
    QTest::newRow("typed in a table's cell beside a table, the tables as read but that paragraph")
        << fixtureSection(nested + wordsParagraph(4, "Words")) << QByteArray() << QStringLiteral("Outer")
        << QStringLiteral(" Pennix") << QStringList{keptButParagraph(nested, "<hp:p id=\"6\"", QStringLiteral("Outer Pennix"))}
        << false;

    // Words typed after a picture set as a character alone in a cell's
    // paragraph, Return and another word: the picture's paragraph with the
    // first word, then the new one.
    const QByteArray pictureAlone = fixtureSection(
        tableParagraph("<hp:run charPrIDRef=\"0\">" + pictureAsCharacterFixture("image1") + "<hp:t/></hp:run>",
                       "<hp:run charPrIDRef=\"0\"><hp:t>Beside</hp:t></hp:run>")
        + wordsParagraph(4, "Words"));
    QTest::newRow("words after a picture alone in a cell, a Return between")
        << pictureAlone << QByteArray() << QStringLiteral("cell 0") << QStringLiteral("one\ntwo")
        << QStringList{QStringLiteral("<hp:subList [^>]*><hp:p id=\"30\" paraPrIDRef=\"0\" [^>]*>") + notParagraphEnd
                       + QStringLiteral("<hp:pic ")
                       + notParagraphEnd + QStringLiteral("one</hp:t>") + notParagraphEnd
                       + QStringLiteral("</hp:p><hp:p [^>]*>") + notParagraphEnd + QStringLiteral(">two</hp:t>")
                       + notParagraphEnd + QStringLiteral("</hp:p></hp:subList>")}
        << false;

    // A picture set as a character among the words of a cell: it stays a
    // picture of the package, in its cell's paragraph, wherever the user
    // types, in its cell too.
    const QByteArray pictureInCell = fixtureSection(
        tableParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Left </hp:t>" + pictureAsCharacterFixture("image1")
                           + "<hp:t> end</hp:t></hp:run>",
                       "<hp:run charPrIDRef=\"0\"><hp:t>Right</hp:t></hp:run>")
        + wordsParagraph(4, "Words"));
    const QString cellPicture = QStringLiteral("<hp:subList [^>]*><hp:p [^>]*>") + notParagraphEnd
                                + QStringLiteral("Left </hp:t><hp:pic [^>]*>") + notParagraphEnd
                                + QStringLiteral("<hc:img binaryItemIDRef=\"image1\"");
    QTest::newRow("picture in a cell, typed elsewhere")
        << pictureInCell << QByteArray() << QString() << QStringLiteral(" Pennix")
        << QStringList{cellPicture, QStringLiteral("Words Pennix")} << false;
    QTest::newRow("picture in a cell, typed in the other cell")
        << pictureInCell << QByteArray() << QStringLiteral("cell 1") << QStringLiteral(" Pennix")
        << QStringList{cellPicture, QStringLiteral("Right Pennix")} << false;
    QTest::newRow("picture in a cell, typed after it")
        << pictureInCell << QByteArray() << QStringLiteral("cell 0") << QStringLiteral(" Pennix")
        << QStringList{cellPicture + notParagraphEnd + QStringLiteral("end Pennix")} << false;

    // Typed after the picture among a cell's words, Return and another
    // word: the picture stays as read in its paragraph, the words after it
    // there, the new paragraph after that one, and the other cell and the
    // table's markup stand as read.
    const QByteArray pictureCell = tableParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Left </hp:t>"
                                                  + pictureAsCharacterFixture("image1") + "<hp:t> end</hp:t></hp:run>",
                                                  "<hp:run charPrIDRef=\"0\"><hp:t>Right</hp:t></hp:run>");
    const qsizetype firstCell = pictureCell.indexOf("<hp:p id=\"30\"");
    const qsizetype secondList = pictureCell.indexOf("</hp:subList>", firstCell);
    QTest::newRow("picture in a cell, typed after it, a Return and another word")
        << fixtureSection(pictureCell + wordsParagraph(4, "Words")) << QByteArray() << QStringLiteral("cell 0")
        << QStringLiteral(" one\ntwo")
        << QStringList{QRegularExpression::escape(QString::fromUtf8(pictureCell.left(firstCell)))
                       + QStringLiteral("<hp:p [^>]*>") + notParagraphEnd + QStringLiteral("Left </hp:t>")
                       + QRegularExpression::escape(QString::fromUtf8(pictureAsCharacterFixture("image1")))
                       + notParagraphEnd + QStringLiteral("end one</hp:t>") + notParagraphEnd
                       + QStringLiteral("</hp:p><hp:p [^>]*>") + notParagraphEnd + QStringLiteral(">two</hp:t>")
                       + notParagraphEnd + QStringLiteral("</hp:p>")
                       + QRegularExpression::escape(QString::fromUtf8(pictureCell.mid(secondList)))}
        << false;

    // A click-here field: its begin and end stay, with their ids, whether
    // its paragraph is typed into or not.
    const QByteArray field = fixtureSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Name: </hp:t></hp:run>"
                         "<hp:run charPrIDRef=\"0\"><hp:ctrl><hp:fieldBegin id=\"1191555209\" type=\"CLICK_HERE\" "
                         "name=\"name\" editable=\"1\" dirty=\"0\" zorder=\"-1\" fieldid=\"627272811\">"
                         "<hp:parameters cnt=\"1\" name=\"\"><hp:integerParam name=\"Prop\">9</hp:integerParam>"
                         "</hp:parameters></hp:fieldBegin></hp:ctrl><hp:t>here</hp:t>"
                         "<hp:ctrl><hp:fieldEnd beginIDRef=\"1191555209\" fieldid=\"627272811\"/></hp:ctrl>"
                         "<hp:t>.</hp:t></hp:run>",
                         2)
        + wordsParagraph(4, "Words"));
    const QString fieldKept = QStringLiteral("<hp:fieldBegin id=\"1191555209\" type=\"CLICK_HERE\" name=\"name\"")
                              + notParagraphEnd
                              + QStringLiteral("<hp:fieldEnd beginIDRef=\"1191555209\" fieldid=\"627272811\"/>");
    QTest::newRow("click-here field, typed elsewhere")
        << field << QByteArray() << QString() << QStringLiteral(" Pennix")
        << QStringList{fieldKept, QStringLiteral("Words Pennix")} << false;
    QTest::newRow("click-here field, typed in its paragraph")
        << field << QByteArray() << QStringLiteral("Name") << QStringLiteral(" Pennix")
        << QStringList{fieldKept + notParagraphEnd + QStringLiteral("Pennix")} << false;

    // A picture in the header: the header stays with it as read.
    const QByteArray headerPicture =
        "<hp:ctrl><hp:header id=\"1\" applyPageType=\"BOTH\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
        "lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"42520\" "
        "textHeight=\"4252\" hasTextRef=\"0\" hasNumRef=\"0\"><hp:p id=\"20\" paraPrIDRef=\"0\" styleIDRef=\"0\" "
        "pageBreak=\"0\" columnBreak=\"0\" merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>Head </hp:t>"
        + pictureAsCharacterFixture("image1")
        + "</hp:run></hp:p></hp:subList></hp:header></hp:ctrl>";
    const QByteArray headed = fixtureBareSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + headerPicture
                             + "<hp:t>Title</hp:t></hp:run>",
                         0)
        + wordsParagraph(4, "Words"));
    QTest::newRow("picture in the header, typed in the body")
        << headed << QByteArray() << QString() << QStringLiteral(" Pennix")
        << QStringList{QRegularExpression::escape(QString::fromUtf8(headerPicture)), QStringLiteral("Words Pennix")}
        << false;

    // A paragraph holding a footnote: typed elsewhere, it stays as read,
    // the note with it.
    const QByteArray noted = fixtureParagraph(
        "<hp:run charPrIDRef=\"0\"><hp:t>Noted</hp:t><hp:ctrl><hp:footNote number=\"1\" suffixChar=\"41\" "
        "instId=\"7\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" "
        "linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" "
        "hasNumRef=\"0\"><hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" "
        "merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:ctrl><hp:autoNum num=\"1\" numType=\"FOOTNOTE\">"
        "<hp:autoNumFormat type=\"DIGIT\" userChar=\"\" prefixChar=\"\" suffixChar=\")\" supscript=\"0\"/>"
        "</hp:autoNum></hp:ctrl><hp:t> The footnote.</hp:t></hp:run></hp:p></hp:subList></hp:footNote></hp:ctrl>"
        "<hp:t> after.</hp:t></hp:run>",
        2);
    QTest::newRow("footnote, typed elsewhere")
        << fixtureSection(noted + wordsParagraph(4, "Words")) << QByteArray() << QStringLiteral("Words")
        << QStringLiteral(" Pennix")
        << QStringList{QRegularExpression::escape(QString::fromUtf8(noted)), QStringLiteral("Words Pennix")} << false;

    const QByteArray broken = fixtureSection(
        wordsParagraph(2, "Before")
        + "<hp:p id=\"4\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"1\" columnBreak=\"0\" merged=\"0\">"
          "<hp:run charPrIDRef=\"0\"><hp:t>Words</hp:t></hp:run></hp:p>");
    const QString pageBreak = QStringLiteral("<hp:p id=\"4\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"1\" "
                                             "columnBreak=\"0\" merged=\"0\">");
    QTest::newRow("explicit page break, typed elsewhere")
        << broken << QByteArray() << QStringLiteral("Before") << QStringLiteral(" Pennix")
        << QStringList{pageBreak, QStringLiteral("Before Pennix")} << false;
    QTest::newRow("explicit page break, typed after it")
        << broken << QByteArray() << QString() << QStringLiteral(" Pennix")
        << QStringList{pageBreak, QStringLiteral("Words Pennix")} << false;
    QByteArray columnBroken = broken;
    columnBroken.replace("pageBreak=\"1\" columnBreak=\"0\"", "pageBreak=\"0\" columnBreak=\"1\"");
    QTest::newRow("explicit column break, typed after it")
        << columnBroken << QByteArray() << QString() << QStringLiteral(" Pennix")
        << QStringList{QString(pageBreak).replace(QStringLiteral("pageBreak=\"1\" columnBreak=\"0\""),
                                                  QStringLiteral("pageBreak=\"0\" columnBreak=\"1\"")),
                       QStringLiteral("Words Pennix")}
        << false;

    // Ctrl+Return at the end of a paragraph: the paragraph stays as read
    // and the one after the break, which starts the new page, states the
    // break as the format does, as Hancom writes it.
    const QByteArray twoParagraphs = fixtureSection(wordsParagraph(2, "Before") + wordsParagraph(4, "After"));
    const QString noOwnAttribute = QStringLiteral("^(?:(?!bxBlockKind).)*$");
    const QString before = QRegularExpression::escape(QString::fromUtf8(wordsParagraph(2, "Before")));
    const QString after = QRegularExpression::escape(QString::fromUtf8(wordsParagraph(4, "After")));
    const QString startsThePage =
        QStringLiteral("<hp:p [^>]*paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"1\" columnBreak=\"0\"[^>/]*");
    QTest::newRow("page break at a paragraph's end, typed after it")
        << twoParagraphs << QByteArray() << QStringLiteral("Before") << QStringLiteral("\fPennix")
        << QStringList{before + startsThePage + QStringLiteral(">") + notParagraphEnd
                           + QStringLiteral("<hp:t>Pennix</hp:t>") + notParagraphEnd + QStringLiteral("</hp:p>") + after,
                       noOwnAttribute}
        << false;
    QTest::newRow("page break at a paragraph's end")
        << twoParagraphs << QByteArray() << QStringLiteral("Before") << QStringLiteral("\f")
        << QStringList{before + startsThePage + QStringLiteral("(?:/>|>") + notParagraphEnd
                           + QStringLiteral("</hp:p>)") + after,
                       noOwnAttribute}
        << false;

    QTest::newRow("version history and unknown parts")
        << fixtureSection(wordsParagraph(4, "Words")) << QByteArray() << QString() << QStringLiteral(" Pennix")
        << QStringList{QStringLiteral("Words Pennix")} << true;
}

// A fixture opened in the window, the keys typed where the row says and
// Ctrl+S: what the section held beside the typed words is in it as read,
// and every other part of the package with its manifest entry.
void TestHwpxTypedText::editedSaveKeepsWhatTheFileHeld()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, header);
    QFETCH(QString, place);
    QFETCH(QString, keys);
    QFETCH(QStringList, kept);
    QFETCH(bool, history);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("edited.hwpx"));
    const QMap<QString, QByteArray> others = history ? historyParts() : QMap<QString, QByteArray>();
    QVERIFY(packFixture(path, {section}, {{QStringLiteral("image1"), pngBytes(Qt::darkCyan, QSize(12, 4))}}, header,
                        others));

    QVERIFY(open(path));
    QVERIFY(putCaret(place));
    for (const QChar ch : keys) {
        if (ch == u'\n')
            QTest::keyClick(m_window, Qt::Key_Return);
        else if (ch == u'\f')
            QTest::keyClick(m_window, Qt::Key_Return, Qt::ControlModifier);
        else
            QTest::keyClick(m_window, ch.toLatin1());
    }
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QString written = QString::fromUtf8(saved.value(QStringLiteral("Contents/section0.xml")));
    for (const QString &pattern : kept) {
        const QRegularExpression expression(pattern, QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(expression.match(written).hasMatch(), qPrintable(pattern + u'\n' + written));
    }
    const QByteArray manifest = saved.value(QStringLiteral("Contents/content.hpf"));
    for (auto it = others.cbegin(); it != others.cend(); ++it) {
        QVERIFY2(saved.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(saved.value(it.key()), it.value());
        QVERIFY2(manifest.contains("href=\"" + it.key().toUtf8() + "\""), manifest.constData());
    }
}

void TestHwpxTypedText::fileSaysWhetherEditsAreTracked_data()
{
    // The file's setting as it states it (an HWPX file's in its head part's
    // track-change settings, whose flags' lowest bit is the tracking state
    // (KS X 6101); 56 is what Hancom states with it off), the setting the
    // save must still state, and the tracked insertion the typed word must
    // stand in where tracking is on.
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<bool>("tracked");
    QTest::addColumn<QByteArray>("savedSetting");
    QTest::addColumn<bool>("footer");   // typed into the footer, not the body
    const QByteArray on = "<hh:trackchageConfig flags=\"57\"/>";
    const QByteArray off = "<hh:trackchageConfig flags=\"56\"/>";
    QTest::newRow("asks for tracking") << QStringLiteral("docx") << QByteArray("<w:trackRevisions/>") << true
                                       << QByteArray("<w:trackRevisions/>") << false;
    QTest::newRow("says nothing") << QStringLiteral("docx") << QByteArray() << false << QByteArray() << false;
    QTest::newRow("HWPX asks for tracking") << QStringLiteral("hwpx") << on << true << on << false;
    QTest::newRow("HWPX tracking off") << QStringLiteral("hwpx") << off << false << off << false;
    QTest::newRow("HWPX asks for tracking, typed in the footer") << QStringLiteral("hwpx") << on << true << on << true;
    // An OpenDocument text's list of tracked changes records new ones
    // unless it says it does not (ODF: text:track-changes, true by
    // default); a text without the list records none.
    const QByteArray region =
        "<text:changed-region text:id=\"ct1\"><text:insertion><office:change-info><dc:creator>Ann</dc:creator>"
        "<dc:date>2024-05-01T10:00:00</dc:date></office:change-info></text:insertion></text:changed-region>";
    QTest::newRow("ODT list of changes that states nothing")
        << QStringLiteral("odt") << QByteArray("<text:tracked-changes>" + region + "</text:tracked-changes>") << true
        << QByteArray("<text:tracked-changes>") << false;
    QTest::newRow("ODT list that records, empty")
        << QStringLiteral("odt") << QByteArray("<text:tracked-changes text:track-changes=\"true\"/>") << true
        << QByteArray("<text:tracked-changes text:track-changes=\"true\">") << false;
    QTest::newRow("ODT list that does not record")
        << QStringLiteral("odt")
        << QByteArray("<text:tracked-changes text:track-changes=\"false\">" + region + "</text:tracked-changes>")
        << false << QByteArray("<text:tracked-changes text:track-changes=\"false\">") << false;
    QTest::newRow("ODT without a list") << QStringLiteral("odt") << QByteArray() << false << QByteArray() << false;
}

// The file opened, Ctrl+End, "Pennix" typed, Ctrl+S: where the file asks
// for tracking, tracking is on from the start, the word is saved inside a
// tracked insertion and the saved settings still ask for tracking; where it
// does not, the word is plain text.
void TestHwpxTypedText::fileSaysWhetherEditsAreTracked()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, setting);
    QFETCH(bool, tracked);
    QFETCH(QByteArray, savedSetting);
    QFETCH(bool, footer);
    const bool word = suffix == u"docx";
    const bool openDocument = suffix == u"odt";
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("report.") + suffix);
    // A footer of one paragraph, as Hancom writes one.
    const QByteArray footerControl =
        "<hp:ctrl><hp:footer id=\"1\" applyPageType=\"BOTH\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
        "lineWrap=\"BREAK\" vertAlign=\"BOTTOM\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"42520\" "
        "textHeight=\"4252\" hasTextRef=\"0\" hasNumRef=\"0\"><hp:p id=\"20\" paraPrIDRef=\"0\" styleIDRef=\"0\" "
        "pageBreak=\"0\" columnBreak=\"0\" merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>Foot</hp:t></hp:run></hp:p>"
        "</hp:subList></hp:footer></hp:ctrl>";
    if (word)
        QVERIFY(zipParts(wordFile(setting), path));
    else if (openDocument)
        QVERIFY(zipParts(openDocumentFile(setting), path));
    else
        QVERIFY(packFixture(
            path,
            {fixtureBareSection(
                fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties()
                                     + (footer ? footerControl : QByteArray()) + "<hp:t>Title</hp:t></hp:run>",
                                 0)
                + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Text.</hp:t></hp:run>", 1))},
            {}, fixtureHeader(1).replace("</hh:head>", setting + "</hh:head>")));
    QVERIFY(open(path));
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    QCOMPARE(vm->property("trackChangesEnabled").toBool(), tracked);
    // Into the footer as a double-click on it goes.
    if (footer)
        QVERIFY(m_canvas->canvasEditHeaderFooter(false, 0, 0, false));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("Pennix"));
    if (footer)
        QVERIFY(m_canvas->canvasEndHeaderFooterEdit());
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QString document = QString::fromUtf8(
        saved.value(word           ? QStringLiteral("word/document.xml")
                    : openDocument ? QStringLiteral("content.xml")
                                   : QStringLiteral("Contents/section0.xml")));
    QVERIFY2(document.contains(u"Pennix"), qPrintable(document));
    const QRegularExpression insertion(
        word           ? QStringLiteral("<w:ins\\b[^>]*>(?:(?!</w:ins>).)*Pennix")
        : openDocument ? QStringLiteral("<text:change-start\\b(?:(?!<text:change-end\\b).)*Pennix")
                       : QStringLiteral("<hp:insertBegin\\b(?:(?!<hp:insertEnd\\b).)*Pennix"),
        QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(insertion.match(document).hasMatch() == tracked, qPrintable(document));
    const QByteArray settings =
        saved.value(word           ? QStringLiteral("word/settings.xml")
                    : openDocument ? QStringLiteral("content.xml")
                                   : QStringLiteral("Contents/header.xml"));
    if (word)
        QVERIFY2(settings.contains("<w:trackRevisions/>") == tracked, settings.constData());
    else if (openDocument && savedSetting.isEmpty())
        QVERIFY2(!settings.contains("<text:tracked-changes"), settings.constData());
    else
        QVERIFY2(settings.contains(savedSetting), settings.constData());
}

void TestHwpxTypedText::lineAddedToATableTakesItsCellsDefinitions_data()
{
    QTest::addColumn<QString>("command");  // the view model's, as the table ribbon calls it
    QTest::addColumn<QString>("made");     // the new cell made from the first one
    QTest::addColumn<QString>("beside");   // the new cell made from the second one; empty: none
    QTest::newRow("row below") << QStringLiteral("insertTableRow") << QStringLiteral("1,0") << QStringLiteral("1,1");
    QTest::newRow("column right") << QStringLiteral("insertTableColumn") << QStringLiteral("0,1") << QString();
}

// A table whose first cell, named as a form names it, holds words in the
// file's paragraph format 1 (justified, 160%, indented on the left), style 1
// and character format 1 (the file holds a tab property, as Hancom's do); the caret in it, a row or column added, Ctrl+S:
// the head part is the file's to the byte, the new cells' paragraphs name
// the definitions of the paragraph they were made from, and the name stays
// the first cell's alone.
void TestHwpxTypedText::lineAddedToATableTakesItsCellsDefinitions()
{
    QFETCH(QString, command);
    QFETCH(QString, made);
    QFETCH(QString, beside);
    QByteArray header = justifiedHeader();
    header.replace("<hh:lineSpacing type=\"PERCENT\" value=\"160\" unit=\"HWPUNIT\"/></hh:paraPr>",
                   "<hh:margin><hc:intent value=\"0\" unit=\"HWPUNIT\"/><hc:left value=\"2000\" unit=\"HWPUNIT\"/>"
                   "<hc:right value=\"0\" unit=\"HWPUNIT\"/><hc:prev value=\"0\" unit=\"HWPUNIT\"/>"
                   "<hc:next value=\"0\" unit=\"HWPUNIT\"/></hh:margin>"
                   "<hh:lineSpacing type=\"PERCENT\" value=\"160\" unit=\"HWPUNIT\"/></hh:paraPr>");
    header.replace("<hh:paraProperties", "<hh:tabProperties itemCnt=\"1\"><hh:tabPr id=\"0\" autoTabLeft=\"0\" "
                                         "autoTabRight=\"0\"/></hh:tabProperties><hh:paraProperties");
    QByteArray table = tableParagraph("<hp:run charPrIDRef=\"1\"><hp:t>Amount</hp:t></hp:run>",
                                      "<hp:run charPrIDRef=\"0\"><hp:t>Right</hp:t></hp:run>");
    table.replace(table.indexOf("<hp:tc name=\"\""), 14, "<hp:tc name=\"amount\"");
    table.replace("<hp:p id=\"30\" paraPrIDRef=\"0\" styleIDRef=\"0\"", "<hp:p id=\"30\" paraPrIDRef=\"1\" styleIDRef=\"1\"");
    QCOMPARE(table.count("name=\"amount\""), 1);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("form.hwpx"));
    QVERIFY(packFixture(path, {fixtureSection(table + wordsParagraph(4, "Words"))}, {}, header));

    QVERIFY(open(path));
    QVERIFY(putCaret(QStringLiteral("cell 0")));
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    QVERIFY(QMetaObject::invokeMethod(vm, command.toLatin1().constData(), Q_ARG(bool, true)));
    QVERIFY(vm->property("isModified").toBool());
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    // The definitions as read, none added.
    const auto definitions = [](const QByteArray &head) {
        const qsizetype from = head.indexOf("<hh:refList>");
        return head.mid(from, head.indexOf("</hh:refList>") - from);
    };
    const QByteArray savedDefinitions = definitions(saved.value(QStringLiteral("Contents/header.xml")));
    QVERIFY2(savedDefinitions == definitions(header),
             qPrintable(savedDifference(savedDefinitions, definitions(header), 300)));
    const QByteArray section = saved.value(QStringLiteral("Contents/section0.xml"));
    QCOMPARE(section.count("name=\"amount\""), 1);
    const QHash<QString, QByteArray> cells = cellsByAddress(section);
    QVERIFY2(cells.value(QStringLiteral("0,0")).contains("name=\"amount\""), section.constData());
    const QByteArray first = cells.value(made);
    QVERIFY2(first.startsWith("<hp:tc name=\"\""), section.constData());
    const QRegularExpression firstLook(QStringLiteral("<hp:p [^>]*paraPrIDRef=\"1\" styleIDRef=\"1\"[^>]*>"
                                                      "<hp:run charPrIDRef=\"1\""));
    QVERIFY2(firstLook.match(QString::fromUtf8(first)).hasMatch(), first.constData());
    if (!beside.isEmpty()) {
        const QByteArray second = cells.value(beside);
        const QRegularExpression secondLook(QStringLiteral("<hp:p [^>]*paraPrIDRef=\"0\" styleIDRef=\"0\"[^>]*>"
                                                           "<hp:run charPrIDRef=\"0\""));
        QVERIFY2(second.startsWith("<hp:tc name=\"\"") && secondLook.match(QString::fromUtf8(second)).hasMatch(),
                 second.constData());
    }
}

void TestHwpxTypedText::untouchedParagraphsKeepTheirBytes_data()
{
    QTest::addColumn<int>("undone"); // the paragraph typed into and undone; -1 none
    QTest::addColumn<int>("typed");  // the paragraph that keeps a typed word
    QTest::newRow("typed into one") << -1 << 2;
    QTest::newRow("typed and undone, then typed elsewhere") << 2 << 5;
    QTest::newRow("typed into the last") << -1 << 5;
}

// Down presses from the start to the paragraph, End, then the word: the
// saved section holds every other paragraph's markup as the file held it,
// in order, with the white space before it; the one typed into holds the
// word. A letter typed and taken back by Ctrl+Z leaves its paragraph as read.
void TestHwpxTypedText::untouchedParagraphsKeepTheirBytes()
{
    QFETCH(int, undone);
    QFETCH(int, typed);
    const QList<QByteArray> paragraphs = handWrittenParagraphs();
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("hand.hwpx"));
    QVERIFY(packFixture(path, {fixtureBareSection(paragraphs.join("\n  "))}));
    QVERIFY(open(path));
    const auto goTo = [this](int paragraph) {
        QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < paragraph; ++i)
            QTest::keyClick(m_window, Qt::Key_Down);
        QTest::keyClick(m_window, Qt::Key_End);
    };
    if (undone >= 0) {
        goTo(undone);
        QTest::keyClick(m_window, Qt::Key_X);
        QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    }
    goTo(typed);
    typeWord(m_window, QStringLiteral("Pennix"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray written = saved.value(QStringLiteral("Contents/section0.xml"));
    qsizetype at = 0;
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i == typed)
            continue;
        const QByteArray asRead = (i == 0 ? QByteArray() : QByteArray("\n  ")) + paragraphs.at(i);
        const qsizetype found = written.indexOf(asRead, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("paragraph %1 not as read:\n%2").arg(i).arg(
                                 QString::fromUtf8(written))));
        at = found + asRead.size();
    }
    const qsizetype start = written.indexOf("<hp:p id=\"" + QByteArray::number(typed) + "\"");
    QVERIFY(start >= 0);
    const QByteArray edited = written.mid(start, written.indexOf("</hp:p>", start) - start);
    const QByteArray word = typed == 2 ? "EditPennix" : "TailPennix";
    QVERIFY2(edited.contains(word), edited.constData());
}

void TestHwpxTypedText::wordUndoneInAFieldLeavesItAsRead_data()
{
    QTest::addColumn<QByteArray>("field"); // the field's paragraph, its words "Date"
    QTest::addColumn<int>("at");           // the place among the words the click goes to
    // A click-here field opening its paragraph, as Hancom writes one: its
    // begin alone in a run, its words in a run of their own, its end.
    const QByteArray opening = fixtureParagraph(
        "<hp:run charPrIDRef=\"0\"><hp:ctrl><hp:fieldBegin id=\"1538801891\" type=\"CLICK_HERE\" name=\"date\" "
        "editable=\"1\" dirty=\"0\" zorder=\"-1\" fieldid=\"627272811\"><hp:parameters cnt=\"2\" name=\"\">"
        "<hp:integerParam name=\"Prop\">9</hp:integerParam><hp:stringParam name=\"Command\" "
        "xml:space=\"preserve\">Clickhere:set:44:Direction:wstring:4:Date HelpState:wstring:0:  </hp:stringParam>"
        "</hp:parameters></hp:fieldBegin></hp:ctrl></hp:run><hp:run charPrIDRef=\"1\"><hp:t>Date</hp:t></hp:run>"
        "<hp:run charPrIDRef=\"0\"><hp:ctrl><hp:fieldEnd beginIDRef=\"1538801891\" fieldid=\"627272811\"/></hp:ctrl>"
        "<hp:t/></hp:run>",
        2);
    QTest::newRow("field opening its paragraph, typed at its start") << opening << 0;
    QTest::newRow("field opening its paragraph, typed among its words") << opening << 2;
    QTest::newRow("field opening its paragraph, typed after its words") << opening << 4;
}

// A click into a click-here field's words, a word typed there and Ctrl+Z
// once: the words are the field's again, and saved with Ctrl+S the
// paragraph is as the file held it, byte for byte.
void TestHwpxTypedText::wordUndoneInAFieldLeavesItAsRead()
{
    QFETCH(QByteArray, field);
    QFETCH(int, at);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("field.hwpx"));
    const QByteArray words = wordsParagraph(4, "Words");
    QVERIFY(packFixture(path, {fixtureSection(field + words)}));
    QVERIFY(open(path));
    QTextDocument *text = m_canvas->textDocument();
    const QString before = text->toPlainText();
    const QTextCursor found = text->find(QStringLiteral("Date"));
    QVERIFY(!found.isNull());
    // The click lands on the left half of the character at `at` (or on the
    // right half of the last one).
    const int place = found.selectionStart() + at;
    const QRectF box = at < 4 ? rangeRect(m_canvas, place, place + 1) : rangeRect(m_canvas, place - 1, place);
    const QPointF click = windowPointOf(m_canvas, QPointF(at < 4 ? box.left() + 1 : box.right() - 1, box.center().y()));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, click.toPoint());
    typeWord(m_window, QStringLiteral("Pennix"));
    QTRY_VERIFY_WITH_TIMEOUT(text->toPlainText().contains(QStringLiteral("Pennix")), 10000);
    QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(text->toPlainText(), before, 10000);
    // A word typed elsewhere makes the save an edited one.
    QVERIFY(putCaret(QStringLiteral("Words")));
    typeWord(m_window, QStringLiteral("Kept"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray written = saved.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY2(written.contains(field), written.constData());
    QVERIFY2(written.contains("WordsKept"), written.constData());
}

// The ribbon's font and size boxes show the face and size a letter typed at
// the caret takes, from the moment the file opens: in an empty paragraph
// the face its run names (함초롬돋움 14 pt, the fixture's character property
// 1), not the body style's (함초롬바탕 10 pt), and so after each move.
void TestHwpxTypedText::fontBoxesShowWhatTheCaretTypesIn()
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("emptyfirst.hwpx"));
    QVERIFY(packFixture(path, {fixtureBareSection(
                                   fixtureParagraph("<hp:run charPrIDRef=\"1\">" + fixtureSectionProperties() + "</hp:run>", 0)
                                   + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Body</hp:t></hp:run>", 1)
                                   + fixtureParagraph("<hp:run charPrIDRef=\"1\"/>", 2))}));
    QVERIFY(open(path));
    QObject *face = BxQmlHarness::find(m_root.data(), QStringLiteral("fontCombo"));
    QObject *size = BxQmlHarness::find(m_root.data(), QStringLiteral("sizeCombo"));
    QVERIFY(face && size);
    const auto shows = [face, size](const QString &family, double points) {
        return face->property("currentFamily").toString() == family
               && qFuzzyCompare(size->property("currentSize").toDouble(), points);
    };
    const QString dotum = QStringLiteral("함초롬돋움");
    const QString batang = QStringLiteral("함초롬바탕");
    QTRY_VERIFY2(shows(dotum, 14), qPrintable(face->property("currentFamily").toString()));
    QTest::keyClick(m_window, Qt::Key_Down);
    QTRY_VERIFY2(shows(batang, 10), qPrintable(face->property("currentFamily").toString()));
    QTest::keyClick(m_window, Qt::Key_Down);
    QTRY_VERIFY2(shows(dotum, 14), qPrintable(face->property("currentFamily").toString()));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    QTRY_VERIFY2(shows(dotum, 14), qPrintable(face->property("currentFamily").toString()));
    // What the boxes said is what the letter is typed in.
    QTest::keyClick(m_window, 'x');
    QTextCursor typed(m_canvas->textDocument());
    typed.setPosition(1);
    QCOMPARE(typed.charFormat().fontFamilies().toStringList().value(0), dotum);
    QCOMPARE(typed.charFormat().fontPointSize(), 14.0);
    QTRY_VERIFY2(shows(dotum, 14), qPrintable(face->property("currentFamily").toString()));
}

QTEST_MAIN(TestHwpxTypedText)
#include "tst_hwpxtypedtext.moc"
