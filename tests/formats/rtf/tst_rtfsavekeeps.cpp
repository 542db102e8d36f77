// An RTF file typed into and saved as RTF keeps what it held: each picture
// is written once, the page margins it left unstated read as RTF's own and
// stay unstated, the tables it did without stay out, and the first
// section's defaults it stated stand as it wrote them.

#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtextedit_p.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include "bxgrowth.h"

#include <QRegularExpression>
#include <QTest>

using namespace brixo::Doc;
using brixo::Rtf::BxRtfParser;
using brixo::Rtf::BxRtfWriter;

namespace {

std::optional<BxDocument> read(const QString &rtf)
{
    return BxRtfParser().parse(rtf);
}

BxParagraph *firstParagraph(BxDocument &doc)
{
    for (const auto &block : doc.sections().front().blocks) {
        if (block && block->type() == BxBlockType::Paragraph)
            return static_cast<BxParagraph *>(block.get());
    }
    return nullptr;
}

const BxImage *firstImage(const BxDocument &doc)
{
    for (const auto &block : doc.sections().front().blocks) {
        if (block && block->type() == BxBlockType::Image)
            return static_cast<const BxImage *>(block.get());
    }
    return nullptr;
}

// The file typed into at its start and saved.
QString typedAndSaved(BxDocument &doc)
{
    BxParagraph *paragraph = firstParagraph(doc);
    if (!paragraph || paragraph->runs.isEmpty())
        return {};
    paragraph->runs.first().text.prepend(QStringLiteral("Typed "));
    doc.setModified(true);
    return BxRtfWriter().toRtf(doc);
}

BxParagraph *paragraphAt(BxDocument &doc, int n)
{
    for (const auto &block : doc.sections().front().blocks) {
        if (block && block->type() == BxBlockType::Paragraph && n-- == 0)
            return static_cast<BxParagraph *>(block.get());
    }
    return nullptr;
}

BxParagraph *lastParagraph(BxDocument &doc)
{
    const auto &blocks = doc.sections().front().blocks;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        if (*it && (*it)->type() == BxBlockType::Paragraph)
            return static_cast<BxParagraph *>(it->get());
    }
    return nullptr;
}

// The file typed into at the start of its paragraph `n` and saved.
QString typedAndSavedAt(BxDocument &doc, int n)
{
    BxParagraph *paragraph = paragraphAt(doc, n);
    if (!paragraph || paragraph->runs.isEmpty())
        return {};
    paragraph->runs.first().text.prepend(QStringLiteral("Typed "));
    doc.setModified(true);
    return BxRtfWriter().toRtf(doc);
}

// A JPEG's opening bytes, enough to tell the picture's data in the text.
const QString kPictureHex = QStringLiteral("ffd8ffe000104a46494600010101007800780000ffdb0043000604050605");

} // namespace

class TestRtfSaveKeeps : public QObject
{
    Q_OBJECT

private slots:
    void picturesAreWrittenOnce_data();
    void picturesAreWrittenOnce();
    void unstatedSideMarginsAreRtfs_data();
    void unstatedSideMarginsAreRtfs();
    void tablesTheFileLacksStayOut_data();
    void tablesTheFileLacksStayOut();
    void sectionDefaultsAreKept();
    void untouchedPictureParagraphIsWrittenAsRead_data();
    void untouchedPictureParagraphIsWrittenAsRead();
    void pictureGroupKeepsItsWords_data();
    void pictureGroupKeepsItsWords();
    void linkKeepsWhatItWasReadWith_data();
    void linkKeepsWhatItWasReadWith();
    void documentWordsAfterTheFirstWordsAreKept_data();
    void documentWordsAfterTheFirstWordsAreKept();
    void typedWordTakesItsRunsWords_data();
    void typedWordTakesItsRunsWords();
    void untouchedTableKeepsItsRows_data();
    void untouchedTableKeepsItsRows();
    void keptRowsTakeLinearWork();
    void pictureAmongWordsKeepsItsPlace_data();
    void pictureAmongWordsKeepsItsPlace();
    void typedParagraphKeepsItsWords_data();
    void typedParagraphKeepsItsWords();
    void listLabelBeforeItsParagraphIsKept_data();
    void listLabelBeforeItsParagraphIsKept();
    void wordTypedIntoAParagraphWithoutWords_data();
    void wordTypedIntoAParagraphWithoutWords();
    void wordsChangedInTheMiddleKeepTheRest_data();
    void wordsChangedInTheMiddleKeepTheRest();
    void paragraphAfterATableIsKept_data();
    void paragraphAfterATableIsKept();
    void newListParagraphGetsItsLabel_data();
    void newListParagraphGetsItsLabel();
    void labelsAfterAChangeInTheListShowTheirNumbers_data();
    void labelsAfterAChangeInTheListShowTheirNumbers();
};

void TestRtfSaveKeeps::picturesAreWrittenOnce_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("picture of its own")
        << QStringLiteral("\\pard Words.\\par\n\\pard {\\pict\\jpegblip\\picwgoal2880\\pichgoal1440 %1}\\par\n");
    QTest::newRow("picture in the line")
        << QStringLiteral("\\pard Words {\\pict\\jpegblip\\picwgoal2880\\pichgoal1440 %1} after.\\par\n");
}

// The picture's data stands once in the saved text, and reads back as the
// same picture of the same size.
void TestRtfSaveKeeps::picturesAreWrittenOnce()
{
    QFETCH(QString, body);
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n") + body.arg(kPictureHex)
                    + QLatin1Char('}'));
    QVERIFY(doc);
    QVERIFY(firstImage(*doc));
    const QString saved = typedAndSaved(*doc);
    QCOMPARE(saved.count(kPictureHex), 1);
    auto again = read(saved);
    QVERIFY(again);
    const BxImage *image = firstImage(*again);
    QVERIFY2(image, qPrintable(saved));
    QCOMPARE(image->data, QByteArray::fromHex(kPictureHex.toLatin1()));
    QCOMPARE(image->mimeType, QStringLiteral("image/jpeg"));
    QCOMPARE(image->width, 144.0);
    QCOMPARE(image->height, 72.0);
    // Saved again, still once.
    QCOMPARE(BxRtfWriter().toRtf(*again).count(kPictureHex), 1);
}

void TestRtfSaveKeeps::unstatedSideMarginsAreRtfs_data()
{
    QTest::addColumn<QString>("pageWords");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("top");
    // RTF 1.9.1: \margl and \margr are 1800 twips, \margt and \margb 1440
    // where the file does not state them.
    QTest::newRow("none stated") << QString() << 90.0 << 90.0 << 72.0;
    QTest::newRow("left stated") << QStringLiteral("\\margl1440") << 72.0 << 90.0 << 72.0;
    QTest::newRow("none stated, a second section") << QStringLiteral("SECOND") << 90.0 << 90.0 << 72.0;
}

void TestRtfSaveKeeps::unstatedSideMarginsAreRtfs()
{
    QFETCH(QString, pageWords);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, top);
    const bool second = pageWords == QLatin1String("SECOND");
    auto doc = read(QStringLiteral("{\\rtf1\\ansi%1\n\\pard Words.\\par%2}")
                        .arg(second ? QString() : pageWords,
                             second ? QStringLiteral("\\sect\\pard More.\\par") : QString()));
    QVERIFY(doc);
    const BxPageSetup &page = doc->sections().at(second ? 1 : 0).pageSetup;
    QCOMPARE(page.margins.left, left);
    QCOMPARE(page.margins.right, right);
    QCOMPARE(page.margins.top, top);
    QCOMPARE(page.margins.bottom, top);
    // Saved, the unstated ones stay unstated.
    const QString saved = typedAndSaved(*doc);
    QCOMPARE(saved.contains(QLatin1String("\\margl")), pageWords.contains(QLatin1String("\\margl")));
    QVERIFY2(!saved.contains(QLatin1String("\\margr")), qPrintable(saved));
}

void TestRtfSaveKeeps::tablesTheFileLacksStayOut_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("notWritten");
    const QStringList all{QStringLiteral("\\fonttbl"), QStringLiteral("\\stylesheet"), QStringLiteral("\\colortbl"),
                          QStringLiteral("\\deff")};
    QTest::newRow("a word typed") << QString() << QStringList() << all;
    QTest::newRow("a font chosen") << QStringLiteral("font")
                                   << QStringList{QStringLiteral("\\fonttbl"), QStringLiteral("Courier New;")}
                                   << QStringList{QStringLiteral("\\stylesheet"), QStringLiteral("\\colortbl")};
    QTest::newRow("made a heading") << QStringLiteral("heading")
                                    << QStringList{QStringLiteral("\\stylesheet"), QStringLiteral("Heading 1;")}
                                    << QStringList{QStringLiteral("\\fonttbl"), QStringLiteral("\\colortbl")};
    QTest::newRow("a colour chosen") << QStringLiteral("colour")
                                     << QStringList{QStringLiteral("\\colortbl;\\red255\\green0\\blue0;")}
                                     << QStringList{QStringLiteral("\\fonttbl"), QStringLiteral("\\stylesheet")};
}

// A file with no font table, stylesheet or colour table is saved without
// them, but for what the user brought in.
void TestRtfSaveKeeps::tablesTheFileLacksStayOut()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, written);
    QFETCH(QStringList, notWritten);
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\n\\pard\nWords of the file.\n\\par\n}"));
    QVERIFY(doc);
    BxParagraph *paragraph = firstParagraph(*doc);
    QVERIFY(paragraph && !paragraph->runs.isEmpty());
    if (edit == QLatin1String("font"))
        paragraph->runs.first().charFormat->fontFamily = QStringLiteral("Courier New");
    else if (edit == QLatin1String("heading"))
        paragraph->paraFormat->outlineLevel = 1;
    else if (edit == QLatin1String("colour"))
        paragraph->runs.first().charFormat->color = QColor(255, 0, 0);
    const QString saved = typedAndSaved(*doc);
    for (const QString &word : written)
        QVERIFY2(saved.contains(word), qPrintable(word + QStringLiteral(" missing from ") + saved));
    for (const QString &word : notWritten)
        QVERIFY2(!saved.contains(word), qPrintable(word + QStringLiteral(" added to ") + saved));
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(firstParagraph(*again)->plainText(), QStringLiteral("Typed Words of the file."));
}

// Word's \sectd with the section words the model does not hold stands in the
// saved file as Word wrote it.
void TestRtfSaveKeeps::sectionDefaultsAreKept()
{
    const QString sectionWords = QStringLiteral("\\sectd \\ltrsect\\linex0\\endnhere\\sectdefaultcl\\sftnbj ");
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n\\widowctrl\\ftnbj ")
                    + sectionWords + QStringLiteral("\\pard\\plain Words.\\par}"));
    QVERIFY(doc);
    const QString saved = typedAndSaved(*doc);
    QVERIFY2(saved.contains(sectionWords), qPrintable(saved));
    QCOMPARE(saved.count(QRegularExpression(QStringLiteral("\\\\sectd(?![a-z])"))), 1);
    // Before the body.
    QVERIFY(saved.indexOf(sectionWords) < saved.indexOf(QLatin1String("Typed Words.")));
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(BxRtfWriter().toRtf(*again).count(sectionWords), 1);
}

void TestRtfSaveKeeps::untouchedPictureParagraphIsWrittenAsRead_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<bool>("typedAfter"); // typed at the end of the paragraph after it, else before it
    QTest::addColumn<QString>("words");   // the paragraph's words, read again
    const struct
    {
        const char *name;
        QString paragraph;
        QString words;
    } paragraphs[] = {
        // As Pandoc writes a picture of its own paragraph.
        {"in a group of its own",
         QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 {\\pict\\jpegblip\\picw250\\pich250"
                        "\\picwgoal2880\\pichgoal2880 \\bin %1}\\par}"),
         QString()},
        {"opened by \\pard\\plain",
         QStringLiteral("\\pard\\plain \\qc\\sb120 {\\pict\\picscalex50\\picscaley50\\jpegblip\\picw250"
                        "\\pich250\\picwgoal2880\\pichgoal1440\\bliptag255 %1}\\par"),
         QString()},
        // As Pandoc writes a picture among words ("a movie {picture} icon.").
        {"among words, in a group of its own",
         QStringLiteral("{\\pard \\ql \\f0 \\fs24 \\sa180 \\li0 \\fi0 Here is a movie {\\pict\\jpegblip\\picw20"
                        "\\pich22\\picwgoal400\\pichgoal440 %1} icon.\\par}"),
         QStringLiteral("Here is a movie  icon.")},
        {"among words, opened by \\pard\\plain",
         QStringLiteral("\\pard\\plain \\qj {\\b Bold} words {\\pict\\jpegblip\\picwgoal400\\pichgoal440 %1}"
                        "{\\i  and more.}\\par"),
         QStringLiteral("Bold words  and more.")},
        {"before the words",
         QStringLiteral("{\\pard \\qc {\\pict\\jpegblip\\picwgoal400\\pichgoal440 %1} A caption.\\par}"),
         QStringLiteral(" A caption.")},
    };
    for (const auto &row : paragraphs) {
        for (const bool typedAfter : {false, true})
            QTest::addRow("%s, typed %s", row.name, typedAfter ? "after it" : "before it")
                << row.paragraph << typedAfter << row.words;
    }
}

// Typed into the paragraph before or after it, the file is saved with the
// paragraph of the picture as it was read: its paragraph words, its words
// and its picture's, the picture between the same words.
void TestRtfSaveKeeps::untouchedPictureParagraphIsWrittenAsRead()
{
    QFETCH(QString, paragraph);
    QFETCH(bool, typedAfter);
    QFETCH(QString, words);
    const QString asRead = paragraph.arg(kPictureHex);
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n"
                                   "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words.\\par}\n")
                    + asRead + QStringLiteral("\n{\\pard \\ql \\f0 Last.\\par}\n}"));
    QVERIFY(doc);
    QVERIFY(firstImage(*doc));
    QString saved;
    if (typedAfter) {
        // As Ctrl+End and a word do.
        BxParagraph *last = lastParagraph(*doc);
        QVERIFY(last && last->plainText() == QStringLiteral("Last."));
        last->runs.last().text.append(QStringLiteral(" Typed"));
        doc->setModified(true);
        saved = BxRtfWriter().toRtf(*doc);
    } else {
        saved = typedAndSaved(*doc);
    }
    QVERIFY2(saved.contains(asRead), qPrintable(saved));
    QCOMPARE(saved.count(kPictureHex), 1);
    QVERIFY2(!saved.contains(QLatin1String("\\bximg")), qPrintable(saved));
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(firstParagraph(*again)->plainText(), typedAfter ? QStringLiteral("Words.") : QStringLiteral("Typed Words."));
    QCOMPARE(lastParagraph(*again)->plainText(), typedAfter ? QStringLiteral("Last. Typed") : QStringLiteral("Last."));
    if (!words.isEmpty())
        QCOMPARE(paragraphAt(*again, 1)->plainText(), words);
    QVERIFY(firstImage(*again));
    QCOMPARE(firstImage(*again)->data, QByteArray::fromHex(kPictureHex.toLatin1()));
}

void TestRtfSaveKeeps::pictureGroupKeepsItsWords_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("group");
    const QString asRead = QStringLiteral("{\\pict\\jpegblip\\picw250\\pich250\\picwgoal2880\\pichgoal1440 ");
    QTest::newRow("as read") << 0.0 << asRead;
    // Made 150 pt wide: the words of its size are the model's.
    QTest::newRow("resized") << 150.0 << QStringLiteral("{\\pict\\jpegblip\\picwgoal3000\\pichgoal1440 ");
}

// A picture among the words of a paragraph the user typed into is written
// with the words of the group it was read from while it is as read.
void TestRtfSaveKeeps::pictureGroupKeepsItsWords()
{
    QFETCH(double, width);
    QFETCH(QString, group);
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n\\pard Words "
                                   "{\\pict\\jpegblip\\picw250\\pich250\\picwgoal2880\\pichgoal1440 %1} after.\\par\n}")
                        .arg(kPictureHex));
    QVERIFY(doc);
    if (width > 0)
        const_cast<BxImage *>(firstImage(*doc))->width = width;
    const QString saved = typedAndSaved(*doc);
    QVERIFY2(saved.contains(group + kPictureHex + QLatin1Char('}')), qPrintable(saved));
    QCOMPARE(saved.count(QStringLiteral("\\picw250")), width > 0 ? 0 : 1);
}

void TestRtfSaveKeeps::linkKeepsWhatItWasReadWith_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("typedInto");
    QTest::addColumn<QString>("saved");
    const QString field = QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK \"https://example.com/\" }}"
                                         "{\\fldrslt{%1}}}");
    QTest::newRow("typed elsewhere") << QStringLiteral("click me") << 0
                                     << QStringLiteral("\\pard\n") + field.arg(QStringLiteral("click me"))
                                            + QStringLiteral("\n\\par");
    QTest::newRow("typed into the link")
        << QStringLiteral("click me") << 1
        << QStringLiteral("{\\field{\\*\\fldinst { HYPERLINK \"https://example.com/\" }}{\\fldrslt{Typed click me}}}");
    // A look the file gives the link is the file's.
    QTest::newRow("link the file underlines, typed into")
        << QStringLiteral("\\ul\\cf1 click me") << 1 << QStringLiteral("\\ul\\cf1 Typed click me");
    // As Pandoc writes links: underlined, in no colour of the file's.
    QTest::newRow("link the file only underlines, typed elsewhere")
        << QStringLiteral("\\ul click me") << 0 << QStringLiteral("{\\fldrslt{\\ul click me}}}\n\\par");
    QTest::newRow("link the file only underlines, typed into")
        << QStringLiteral("\\ul click me") << 1 << QStringLiteral("\\ul Typed click me");
    QTest::newRow("link the file only colours, typed into")
        << QStringLiteral("\\cf1 click me") << 1 << QStringLiteral("\\cf1 Typed click me");
}

// A link is shown underlined in the link colour where the file gives it no
// underline or no colour, and saved as read: untouched, its paragraph is the
// file's; typed into, its field keeps its instruction and gains no
// underline and no colour the file did not give it: the colour table stays
// as read.
void TestRtfSaveKeeps::linkKeepsWhatItWasReadWith()
{
    QFETCH(QString, result);
    QFETCH(int, typedInto);
    QFETCH(QString, saved);
    const QString colours = QStringLiteral("{\\colortbl;\\red255\\green0\\blue0;}");
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n") + colours
                    + QStringLiteral("\n\\pard\nWords.\n\\par\n\\pard\n{\\field{\\*\\fldinst { HYPERLINK "
                                     "\"https://example.com/\" }}{\\fldrslt{%1}}}\n\\par\n}")
                          .arg(result));
    QVERIFY(doc);
    BxParagraph *link = paragraphAt(*doc, 1);
    QVERIFY(link && !link->runs.isEmpty());
    QCOMPARE(link->runs.first().extras->linkUrl, QStringLiteral("https://example.com/"));
    // Shown as a link.
    QCOMPARE(link->runs.first().charFormat->underline, int(UnderlineSingle));
    const QString text = typedAndSavedAt(*doc, typedInto);
    QVERIFY2(text.contains(saved), qPrintable(text));
    QVERIFY2(text.contains(colours + QLatin1Char('\n')), qPrintable(text));
    const bool filesUnderline = result.contains(QLatin1String("\\ul"));
    const bool filesColour = result.contains(QLatin1String("\\cf"));
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\\\ul(?![a-z])"))), filesUnderline ? 1 : 0);
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\\\cf\\d"))), filesColour ? 1 : 0);
    auto again = read(text);
    QVERIFY(again);
    const BxRun &run = paragraphAt(*again, 1)->runs.first();
    QCOMPARE(run.extras->linkUrl, QStringLiteral("https://example.com/"));
    QCOMPARE(run.charFormat->underline, int(UnderlineSingle));
    if (filesColour)
        QCOMPARE(run.charFormat->color, QColor(255, 0, 0));
}

void TestRtfSaveKeeps::documentWordsAfterTheFirstWordsAreKept_data()
{
    QTest::addColumn<QString>("body");
    // As a Pandoc template has them, after the words of its first lines.
    QTest::newRow("after the first words") << QStringLiteral("Words $x$\n\\widowctrl\\hyphauto\nmore.\\par");
    QTest::newRow("before the body") << QStringLiteral("\\widowctrl\\hyphauto\nWords $x$\nmore.\\par");
}

// Widow control and automatic hyphenation (RTF's document formatting
// properties) stand for the whole document: the save keeps them once.
void TestRtfSaveKeeps::documentWordsAfterTheFirstWordsAreKept()
{
    QFETCH(QString, body);
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n") + body
                    + QStringLiteral("\n}"));
    QVERIFY(doc);
    const QString saved = typedAndSaved(*doc);
    QCOMPARE(saved.count(QRegularExpression(QStringLiteral("\\\\widowctrl(?![a-z])"))), 1);
    QCOMPARE(saved.count(QRegularExpression(QStringLiteral("\\\\hyphauto(?![a-z])"))), 1);
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(firstParagraph(*again)->plainText(), QStringLiteral("Typed Words $x$more."));
}

// A word typed into a run is written with the words the run was read with:
// a size or face the file left to the plain format (12 pt, the \deff font)
// stays unstated, one it stated stays stated, and one the user changed is
// written.
void TestRtfSaveKeeps::typedWordTakesItsRunsWords_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<double>("size"); // the size the user gives the run; 0 for none
    QTest::addColumn<QString>("written");
    const QString fonts = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f1\\fmodern Courier;}}");
    QTest::newRow("size and face unstated") << fonts + QStringLiteral("\\pard Words.\\par}") << 0.0
                                            << QStringLiteral("\\pard Typed Words.\\par");
    QTest::newRow("no font table") << QStringLiteral("{\\rtf1\\ansi\\pard {\\b Words.}\\par}") << 0.0
                                   << QStringLiteral("{\\b Typed Words.}");
    QTest::newRow("default size stated") << fonts + QStringLiteral("\\pard {\\f0\\fs24 Words.}\\par}") << 0.0
                                         << QStringLiteral("{\\f0\\fs24 Typed Words.}");
    QTest::newRow("stated, then plain") << fonts + QStringLiteral("\\pard {\\fs24\\f1 A}{\\plain Words.}\\par}") << 0.0
                                        << QStringLiteral("{\\fs24\\f1 Typed A}{\\plain Words.}");
    // Word writes the associated face first, so that readers which take a
    // bare \af for the run's face still end on \f.
    QTest::newRow("associated face first") << fonts + QStringLiteral("\\pard {\\af0\\f1 Words.}\\par}") << 0.0
                                           << QStringLiteral("{\\af0\\f1 Typed Words.}");
    QTest::newRow("unstated, resized by the user") << fonts + QStringLiteral("\\pard Words.\\par}") << 14.0
                                                   << QStringLiteral("{\\fs28 Typed Words.}");
}

void TestRtfSaveKeeps::typedWordTakesItsRunsWords()
{
    QFETCH(QString, rtf);
    QFETCH(double, size);
    QFETCH(QString, written);
    auto doc = read(rtf);
    QVERIFY(doc);
    BxParagraph *paragraph = firstParagraph(*doc);
    QVERIFY(paragraph && !paragraph->runs.isEmpty());
    if (size > 0)
        paragraph->runs.first().charFormat->fontSize = size;
    const QString saved = typedAndSaved(*doc);
    QVERIFY2(saved.contains(written), qPrintable(saved));
    // It reads back as it was.
    auto again = read(saved);
    QVERIFY(again);
    BxParagraph *back = firstParagraph(*again);
    QVERIFY(back && !back->runs.isEmpty());
    QCOMPARE(back->runs.first().charFormat->fontSize, size > 0 ? size : 12.0);
}

// A table whose rows are groups of their own, as Pandoc writes them, is
// saved in those rows while the user leaves them as read; a row typed into
// is written from the model, with the typed word in its cell.
void TestRtfSaveKeeps::untouchedTableKeepsItsRows_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("typedInCell");
    const QString rows = QStringLiteral(
        "{\\trowd \\trgaph120 \\clbrdrb\\brdrs\\cellx4320\\clbrdrb\\brdrs\\cellx8640 \\trkeep\\intbl { {{\\pard\\intbl \\qr "
        "\\f0 \\sa0 \\li0 \\fi0 Code\\par} \\cell} {{\\pard\\intbl \\ql \\f0 \\sa0 \\li0 \\fi0 Error\\par} \\cell} } "
        "\\intbl\\row}\n{\\trowd \\trgaph120 \\cellx4320\\cellx8640 \\trkeep\\intbl { {{\\pard\\intbl \\qr \\f0 \\sa0 "
        "\\li0 \\fi0 3\\par} \\cell} {{\\pard\\intbl \\ql \\f0 \\sa0 \\li0 \\fi0 Fail\\par} \\cell} } \\intbl\\row}");
    QTest::newRow("typed before the table") << rows << false;
    QTest::newRow("typed into a cell") << rows << true;
}

void TestRtfSaveKeeps::untouchedTableKeepsItsRows()
{
    QFETCH(QString, rows);
    QFETCH(bool, typedInCell);
    const QString file = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n"
                                        "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Before\\par}\n")
                         + rows + QStringLiteral("\n{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 After\\par}\n}");
    auto doc = read(file);
    QVERIFY(doc);
    BxTable *table = nullptr;
    for (const auto &block : doc->sections().front().blocks)
        if (block && block->type() == BxBlockType::Table)
            table = static_cast<BxTable *>(block.get());
    QVERIFY(table && table->rowCount() == 2);
    if (typedInCell) {
        auto *cell = static_cast<BxParagraph *>(table->cellAt(1, 1)->blocks.front().get());
        cell->runs.first().text.prepend(QStringLiteral("Typed "));
    }
    const QString cellText = static_cast<const BxParagraph *>(table->cellAt(1, 1)->blocks.front().get())->plainText();
    QVERIFY(cellText.simplified().contains(typedInCell ? QStringLiteral("Typed Fail") : QStringLiteral("Fail")));
    const QString saved = typedAndSaved(*doc);
    // Each row the user left as read is written as the file wrote it.
    QVERIFY2(saved.contains(rows.section(QLatin1Char('\n'), 0, 0)), qPrintable(saved));
    QCOMPARE(saved.contains(rows.section(QLatin1Char('\n'), 1, 1)), !typedInCell);
    auto again = read(saved);
    QVERIFY(again);
    const BxTable *back = nullptr;
    for (const auto &block : again->sections().front().blocks)
        if (block && block->type() == BxBlockType::Table)
            back = static_cast<const BxTable *>(block.get());
    QVERIFY(back && back->rowCount() == 2 && back->columnCount() == 2);
    const auto *last = static_cast<const BxParagraph *>(back->cellAt(1, 1)->blocks.front().get());
    QCOMPARE(last->plainText().simplified(), cellText.simplified());
}

// A long table kept row by row is read and saved in work that grows with
// its rows, not with their number squared.
void TestRtfSaveKeeps::keptRowsTakeLinearWork()
{
    const auto step = [](int n) {
        QString file = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n"
                                      "{\\pard \\ql \\f0 Before\\par}\n");
        for (int i = 0; i < n; ++i)
            file += QStringLiteral("{\\trowd \\trgaph120 \\cellx4320 \\trkeep\\intbl {{{\\pard\\intbl \\ql \\f0 "
                                   "Row %1\\par} \\cell}} \\intbl\\row}\n")
                        .arg(i);
        file += QLatin1Char('}');
        return BxGrowth::nanoseconds([&] {
            std::optional<BxDocument> doc = read(file);
            QVERIFY(doc);
            QVERIFY(typedAndSaved(*doc).contains(QLatin1String("Row 1\\par")));
        });
    };
    const double ratio = BxGrowth::fourfoldRatio(step, 1000, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));
}

void TestRtfSaveKeeps::pictureAmongWordsKeepsItsPlace_data()
{
    QTest::addColumn<QString>("body");   // %1: the picture's data
    QTest::addColumn<bool>("atEnd");     // typed at the end of the paragraph, else at its start
    QTest::addColumn<QString>("before"); // the words before the picture after the save
    QTest::addColumn<QString>("after");  // and after it
    const QString picture = QStringLiteral("{\\pict\\jpegblip\\picwgoal400\\pichgoal440 %1}");
    const QString paragraph = QStringLiteral("{\\pard \\ql \\f0 Here is a movie ") + picture
                              + QStringLiteral(" icon.\\par}\n");
    QTest::newRow("typed at the start") << paragraph << false << QStringLiteral("Typed Here is a movie ")
                                        << QStringLiteral(" icon.");
    QTest::newRow("typed at the end") << paragraph << true << QStringLiteral("Here is a movie ")
                                      << QStringLiteral(" icon. Typed");
    QTest::newRow("in a run of its own")
        << QStringLiteral("\\pard {\\b Bold }{A movie ") + picture + QStringLiteral(" icon.}\\par\n") << true
        << QStringLiteral("Bold A movie ") << QStringLiteral(" icon. Typed");
}

// A picture set among the words of its paragraph ("a movie {\\pict} icon.")
// is saved there after words were typed at either end of the paragraph,
// not after its last word; read again, it stands there still.
void TestRtfSaveKeeps::pictureAmongWordsKeepsItsPlace()
{
    QFETCH(QString, body);
    QFETCH(bool, atEnd);
    QFETCH(QString, before);
    QFETCH(QString, after);
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n") + body.arg(kPictureHex)
                    + QLatin1Char('}'));
    QVERIFY(doc);
    BxParagraph *paragraph = firstParagraph(*doc);
    QVERIFY(paragraph && !paragraph->runs.isEmpty());
    if (atEnd)
        paragraph->runs.last().text.append(QStringLiteral(" Typed"));
    else
        paragraph->runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    // In the saved text: the words before, the picture, the words after.
    QString flat = saved;
    flat.remove(QRegularExpression(QStringLiteral("\\{\\\\\\*\\\\bximg[^}]*\\}")));
    const QString words = before.section(QLatin1Char(' '), -2, -2);
    const qsizetype wordAt = flat.indexOf(words);
    const qsizetype pictureAt = flat.indexOf(kPictureHex);
    const qsizetype afterAt = flat.indexOf(after.section(QLatin1Char(' '), 1, 1));
    QVERIFY2(wordAt >= 0 && pictureAt > wordAt && afterAt > pictureAt, qPrintable(saved));
    auto again = read(saved);
    QVERIFY(again);
    const BxImage *image = firstImage(*again);
    QVERIFY(image);
    QCOMPARE(image->data, QByteArray::fromHex(kPictureHex.toLatin1()));
    QCOMPARE(image->extras->anchorTextBefore, before);
    QCOMPARE(image->extras->anchorTextAfter, after);
    QCOMPARE(firstParagraph(*again)->plainText(), before + after);
}

void TestRtfSaveKeeps::typedParagraphKeepsItsWords_data()
{
    QTest::addColumn<QString>("body");    // the file's paragraph
    QTest::addColumn<QString>("typed");   // typed at its end; at its start where it ends with a blank
    QTest::addColumn<bool>("bold");       // the user also made the paragraph's words bold
    QTest::addColumn<QString>("saved");   // what the save holds; for a bold one, what it no longer holds
    const QString pandoc = QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words of the file.\\par}");
    QTest::newRow("in a group of its own, typed at the end")
        << pandoc << QStringLiteral(" Typed") << false
        << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words of the file. Typed\\par}");
    QTest::newRow("in a group of its own, typed at the start")
        << pandoc << QStringLiteral("Typed ") << false
        << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Typed Words of the file.\\par}");
    QTest::newRow("words on a line of their own")
        << QStringLiteral("\\pard\\plain\nWords of the file.\n\\par") << QStringLiteral("Typed ") << false
        << QStringLiteral("\\pard\\plain\nTyped Words of the file.\n\\par");
    QTest::newRow("with a size of its own")
        << QStringLiteral("{\\pard \\ql \\f0 \\fs24 \\sa180 \\li0 \\fi0 Words of the file.\\par}")
        << QStringLiteral(" Typed") << false
        << QStringLiteral("{\\pard \\ql \\f0 \\fs24 \\sa180 \\li0 \\fi0 Words of the file. Typed\\par}");
    // RTF 1.9.1, \u: a signed 16-bit number, then the \uc1 replacement.
    QTest::newRow("Korean typed") << pandoc << QStringLiteral("\uD55C\uAE00") << false
                                  << QStringLiteral("Words of the file.\\u-10916?\\u-20992?\\par}");
    QTest::newRow("made bold as well") << pandoc << QStringLiteral(" Typed") << true
                                       << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words");
}

// A paragraph the user only typed into, at its start or its end, is saved
// as the file wrote it with the typed words added there: its controls and
// its braces stay. One whose format the user changed is written anew.
void TestRtfSaveKeeps::typedParagraphKeepsItsWords()
{
    QFETCH(QString, body);
    QFETCH(QString, typed);
    QFETCH(bool, bold);
    QFETCH(QString, saved);
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\uc1\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n"
                                   "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Before.\\par}\n")
                    + body + QStringLiteral("\n{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 After.\\par}\n}"));
    QVERIFY(doc);
    BxParagraph *paragraph = paragraphAt(*doc, 1);
    QVERIFY(paragraph && paragraph->runs.size() == 1);
    QCOMPARE(paragraph->plainText(), QStringLiteral("Words of the file."));
    const bool atStart = typed.endsWith(QLatin1Char(' '));
    if (atStart)
        paragraph->runs.first().text.prepend(typed);
    else
        paragraph->runs.last().text.append(typed);
    if (bold)
        paragraph->runs.first().charFormat->bold = true;
    doc->setModified(true);
    const QString text = BxRtfWriter().toRtf(*doc);
    QCOMPARE(text.contains(saved), !bold);
    auto again = read(text);
    QVERIFY(again);
    const QString words = atStart ? typed + QStringLiteral("Words of the file.")
                                  : QStringLiteral("Words of the file.") + typed;
    QCOMPARE(paragraphAt(*again, 0)->plainText(), QStringLiteral("Before."));
    QCOMPARE(paragraphAt(*again, 1)->plainText(), words);
    QCOMPARE(paragraphAt(*again, 1)->runs.first().charFormat->bold, bold);
    QCOMPARE(paragraphAt(*again, 2)->plainText(), QStringLiteral("After."));
}

void TestRtfSaveKeeps::listLabelBeforeItsParagraphIsKept_data()
{
    QTest::addColumn<int>("typedInto"); // the paragraph typed into at its start, the list's first being 0
    QTest::addColumn<QString>("kept");  // what the save holds as the file wrote it
    // As Word writes a list: each paragraph's label, for readers without
    // lists, in a \listtext group; the first before its \pard, the next
    // after the \par of the one before, in its group.
    const QString first = QStringLiteral("{\\listtext\\pard\\plain \\f0 1.\\tab}\\pard\\plain \\fi-360\\li720\\ls1 {One");
    QTest::newRow("typed after the list") << 2 << first + QStringLiteral("\n\\par {\\listtext\\pard\\plain \\f0 2.\\tab}}{Two\n\\par }");
    QTest::newRow("typed into its second paragraph")
        << 1 << first + QStringLiteral("\n\\par {\\listtext\\pard\\plain \\f0 2.\\tab}}{Typed Two\n\\par }");
}

// The label Word writes before a list's first paragraph, where the list
// opens the body, stays with it on save, as the labels of the paragraphs
// after it do.
void TestRtfSaveKeeps::listLabelBeforeItsParagraphIsKept()
{
    QFETCH(int, typedInto);
    QFETCH(QString, kept);
    auto doc = read(QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}\n"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n"
        "{\\listtext\\pard\\plain \\f0 1.\\tab}\\pard\\plain \\fi-360\\li720\\ls1 {One\n\\par {\\listtext\\pard\\plain "
        "\\f0 2.\\tab}}{Two\n\\par }\\pard\\plain After.\\par\n}"));
    QVERIFY(doc);
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), QStringLiteral("One"));
    QVERIFY(paragraphAt(*doc, 0)->paraFormat->numberingType != 0);
    const QString saved = typedAndSavedAt(*doc, typedInto);
    QVERIFY2(saved.contains(kept), qPrintable(saved));
    QCOMPARE(saved.count(QLatin1String("{\\listtext")), 2);
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(paragraphAt(*again, 0)->plainText(), QStringLiteral("One"));
    QVERIFY(paragraphAt(*again, 0)->paraFormat->numberingType != 0);
}

void TestRtfSaveKeeps::wordTypedIntoAParagraphWithoutWords_data()
{
    QTest::addColumn<QString>("body"); // %1: the picture's data
    QTest::addColumn<bool>("picture");
    QTest::newRow("empty, in a group of its own") << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 \\par}")
                                                  << false;
    QTest::newRow("a picture alone in it")
        << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 {\\pict\\jpegblip\\picwgoal400\\pichgoal440 %1}\\par}")
        << true;
    QTest::newRow("empty, opened by \\pard\\plain") << QStringLiteral("\\pard\\plain \\ql \\sa180 \\par") << false;
}

// A word typed into a paragraph the file wrote without words (empty, or
// holding a picture alone, where the caret stands after the picture) goes
// into that paragraph before its \par, in its own group with the format it
// has; the paragraph keeps its words and braces.
void TestRtfSaveKeeps::wordTypedIntoAParagraphWithoutWords()
{
    QFETCH(QString, body);
    QFETCH(bool, picture);
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n"
                                   "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Before.\\par}\n")
                    + body.arg(kPictureHex) + QStringLiteral("\n}"));
    QVERIFY(doc);
    QCOMPARE(firstImage(*doc) != nullptr, picture);
    BxParagraph *paragraph = lastParagraph(*doc);
    QVERIFY(paragraph && paragraph->plainText().isEmpty());
    BxRun run;
    run.text = QStringLiteral("Typed");
    run.charFormat->fontFamily = QStringLiteral("Helvetica");
    run.charFormat->fontSize = 12.0;
    paragraph->runs = {run};
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    // RTF 1.9.1: \f0 is Helvetica in the font table, \fs24 is 12 pt.
    const QString asRead = body.arg(kPictureHex);
    const qsizetype par = asRead.lastIndexOf(QLatin1String("\\par"));
    const QString expected = asRead.left(par) + QStringLiteral("{\\f0\\fs24 Typed}") + asRead.mid(par);
    QVERIFY2(saved.contains(expected), qPrintable(saved));
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(lastParagraph(*again)->plainText(), QStringLiteral("Typed"));
    QCOMPARE(lastParagraph(*again)->runs.first().charFormat->fontSize, 12.0);
    QCOMPARE(firstParagraph(*again)->plainText(), QStringLiteral("Before."));
    if (picture) {
        QVERIFY(firstImage(*again));
        QCOMPARE(saved.count(kPictureHex), 1);
    }
}

void TestRtfSaveKeeps::wordsChangedInTheMiddleKeepTheRest_data()
{
    QTest::addColumn<QString>("body");   // the file's paragraph
    QTest::addColumn<QString>("words");  // its words as read
    QTest::addColumn<int>("at");         // where the edit begins in its words
    QTest::addColumn<int>("removed");    // how many characters it removes there
    QTest::addColumn<QString>("typed");  // what it types there
    QTest::addColumn<QString>("atEnd");  // what it also types at the paragraph's end
    QTest::addColumn<QString>("saved");  // the paragraph as the save writes it
    const QString pandoc = QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words of the file.\\par}");
    QTest::newRow("typed in the middle")
        << pandoc << QStringLiteral("Words of the file.") << 13 << 0 << QStringLiteral("whole ")
        << QString() << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words of the whole file.\\par}");
    QTest::newRow("deleted in the middle")
        << pandoc << QStringLiteral("Words of the file.") << 5 << 3 << QString()
        << QString() << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words the file.\\par}");
    QTest::newRow("a selection replaced")
        << pandoc << QStringLiteral("Words of the file.") << 9 << 3 << QStringLiteral("this")
        << QString() << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words of this file.\\par}");
    QTest::newRow("deleted at the end")
        << pandoc << QStringLiteral("Words of the file.") << 17 << 1 << QString()
        << QString() << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words of the file\\par}");
    // As Word writes words: groups of the same look, each with its revision
    // number (\insrsid), which the model does not hold. Words deleted across
    // two of them leave both groups and their words.
    const QString word = QStringLiteral(
        "\\pard\\plain \\ltrpar\\ql \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f0\\insrsid1 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
        "\\insrsid2 Words of }{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid3 the file.}\\par ");
    QTest::newRow("deleted across groups of one look")
        << word << QStringLiteral("Words of the file.") << 6 << 7 << QString()
        << QString() << QStringLiteral("\\pard\\plain \\ltrpar\\ql \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f0\\insrsid1 {\\rtlch\\fcs1 \\af0 "
                          "\\ltrch\\fcs0 \\insrsid2 Words }{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid3 file.}\\par ");
    // The caret where two runs meet stands in the second.
    QTest::newRow("typed where two groups of one look meet")
        << word << QStringLiteral("Words of the file.") << 9 << 0 << QStringLiteral("all ")
        << QString() << QStringLiteral("\\pard\\plain \\ltrpar\\ql \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f0\\insrsid1 {\\rtlch\\fcs1 \\af0 "
                          "\\ltrch\\fcs0 \\insrsid2 Words of }{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid3 all the file.}\\par ");
    QTest::newRow("a selection across groups of one look replaced")
        << word << QStringLiteral("Words of the file.") << 6 << 6 << QStringLiteral("in")
        << QString() << QStringLiteral("\\pard\\plain \\ltrpar\\ql \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f0\\insrsid1 {\\rtlch\\fcs1 \\af0 "
                          "\\ltrch\\fcs0 \\insrsid2 Words in}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid3  file.}\\par ");
    // RTF 1.9.1: \'e9 is the byte of a one-byte code page (é in 1252);
    // \uN a signed 16-bit character with its \uc1 replacement.
    QTest::newRow("a byte replaced")
        << QStringLiteral("{\\pard \\f0 Caf\\'e9 cr\\'e8me.\\par}") << QStringLiteral("Caf\u00e9 cr\u00e8me.") << 3 << 1
        << QStringLiteral("e") << QString() << QStringLiteral("{\\pard \\f0 Cafe cr\\'e8me.\\par}");
    QTest::newRow("typed between bytes")
        << QStringLiteral("{\\pard \\f0 Caf\\'e9\\'e9 cr\\'e8me.\\par}") << QStringLiteral("Caf\u00e9\u00e9 cr\u00e8me.") << 4
        << 0 << QStringLiteral("-") << QString() << QStringLiteral("{\\pard \\f0 Caf\\'e9-\\'e9 cr\\'e8me.\\par}");
    QTest::newRow("typed between Unicode characters")
        << QStringLiteral("{\\pard \\f0 \\u-10916?\\u-20992? words.\\par}") << QStringLiteral("\uD55C\uAE00 words.") << 1 << 0
        << QStringLiteral("-") << QString() << QStringLiteral("{\\pard \\f0 \\u-10916?-\\u-20992? words.\\par}");
    QTest::newRow("a Unicode character deleted")
        << QStringLiteral("{\\pard \\f0 \\u-10916?\\u-20992? words.\\par}") << QStringLiteral("\uD55C\uAE00 words.") << 0 << 1
        << QString() << QString() << QStringLiteral("{\\pard \\f0 \\u-20992? words.\\par}");
    // Typed at both ends, as the census types: the words between stay as
    // the file wrote them, bytes and all.
    QTest::newRow("typed at the start and at the end")
        << QStringLiteral("\\pard\\plain \\f0\\'93Words\\'94 of the file.\\par ") << QStringLiteral("\u201cWords\u201d of the file.")
        << 0 << 0 << QStringLiteral("Typed ") << QStringLiteral(" typed")
        << QStringLiteral("\\pard\\plain \\f0 Typed \\'93Words\\'94 of the file. typed\\par ");
    // A control word the deleted byte ended keeps its end: the blank.
    QTest::newRow("a byte after a control word deleted")
        << QStringLiteral("\\pard\\plain \\f0\\insrsid5\\'e9t\\'e9.\\par ") << QStringLiteral("\u00e9t\u00e9.") << 0 << 1
        << QString() << QString() << QStringLiteral("\\pard\\plain \\f0\\insrsid5 t\\'e9.\\par ");
}

// Words typed into the middle of a paragraph, deleted from it or replaced
// there change only those words in the saved file: the paragraph's
// controls, braces and groups stay as the file wrote them, and so does
// every other paragraph.
void TestRtfSaveKeeps::wordsChangedInTheMiddleKeepTheRest()
{
    QFETCH(QString, body);
    QFETCH(QString, words);
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QString, typed);
    QFETCH(QString, atEnd);
    QFETCH(QString, saved);
    const QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n"
                                        "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Before.\\par}\n");
    const QString tail = QStringLiteral("\n{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 After.\\par}\n}");
    auto doc = read(head + body + tail);
    QVERIFY(doc);
    BxParagraph *paragraph = paragraphAt(*doc, 1);
    QVERIFY(paragraph);
    QCOMPARE(paragraph->plainText(), words);
    // As the editor changes the words: the removed ones go, the typed ones
    // join the run the caret stands in.
    namespace TextEdit = brixo::Doc::TextEdit;
    TextEdit::removeText(*paragraph, at, removed, -1, true);
    TextEdit::insertText(*paragraph, TextEdit::positionAt(*paragraph, 0, 2, at), typed);
    TextEdit::insertText(*paragraph, TextEdit::positionAt(*paragraph, 0, 2, int(paragraph->plainText().size())), atEnd);
    const QString edited = words.left(at) + typed + words.mid(at + removed) + atEnd;
    QCOMPARE(paragraph->plainText(), edited);
    doc->setModified(true);
    const QString text = BxRtfWriter().toRtf(*doc);
    QVERIFY2(text.contains(head.mid(head.indexOf(QLatin1String("{\\pard"))) + saved + tail), qPrintable(text));
    auto again = read(text);
    QVERIFY(again);
    QCOMPARE(paragraphAt(*again, 1)->plainText(), edited);
}

void TestRtfSaveKeeps::paragraphAfterATableIsKept_data()
{
    QTest::addColumn<QString>("after");   // the paragraph after the table
    QTest::addColumn<bool>("inCell");     // typed into the table's last cell, else into the paragraph
    QTest::addColumn<QString>("saved");   // the paragraph as the save writes it
    // As Pandoc ends a document with a table: an empty paragraph after it.
    const QString empty = QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 \\par}");
    QTest::newRow("empty, a cell typed into") << empty << true << empty;
    // RTF 1.9.1: \f0 is Helvetica in the font table, \fs24 is 12 pt.
    QTest::newRow("empty, typed into")
        << empty << false << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 {\\f0\\fs24 Typed}\\par}");
    const QString words = QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words after.\\par}");
    QTest::newRow("with words, a cell typed into") << words << true << words;
    QTest::newRow("with words, typed into")
        << words << false << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words Typed after.\\par}");
}

// The paragraph after a table, which the reader only knows to stand
// outside the table at its \\par, is saved as the file wrote it: a word
// typed into the table leaves it as it was, one typed into it goes in
// beside its words.
void TestRtfSaveKeeps::paragraphAfterATableIsKept()
{
    QFETCH(QString, after);
    QFETCH(bool, inCell);
    QFETCH(QString, saved);
    const QString rows = QStringLiteral(
        "{\n\\trowd \\trgaph120\n\\cellx4320\\cellx8640\n\\trkeep\\intbl\n{\n{{\\pard\\intbl \\qr \\f0 \\sa0 \\li0 "
        "\\fi0 97\\par}\n\\cell}\n{{\\pard\\intbl \\ql \\f0 \\sa0 \\li0 \\fi0 Error\\par}\n\\cell}\n}\n\\intbl\\row}\n");
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n") + rows + after
                    + QStringLiteral("\n}\n"));
    QVERIFY(doc);
    const auto &blocks = doc->sections().front().blocks;
    QCOMPARE(blocks.size(), size_t(2));
    QCOMPARE(blocks.front()->type(), BxBlockType::Table);
    auto *table = static_cast<BxTable *>(blocks.front().get());
    auto *paragraph = static_cast<BxParagraph *>(blocks.back().get());
    if (inCell) {
        static_cast<BxParagraph *>(table->cellAt(0, 1)->blocks.front().get())->runs.first().text.prepend(QStringLiteral("Typed "));
    } else if (paragraph->runs.isEmpty()) {
        BxRun run;
        run.text = QStringLiteral("Typed");
        run.charFormat->fontFamily = QStringLiteral("Helvetica");
        run.charFormat->fontSize = 12.0;
        paragraph->runs = {run};
    } else {
        namespace TextEdit = brixo::Doc::TextEdit;
        TextEdit::insertText(*paragraph, TextEdit::positionAt(*paragraph, 0, 1, 6), QStringLiteral("Typed "));
    }
    doc->setModified(true);
    const QString text = BxRtfWriter().toRtf(*doc);
    // Right after the table's last row, the row typed into being written anew.
    QVERIFY2(text.mid(text.lastIndexOf(QLatin1String("\\row"))).contains(QLatin1Char('\n') + saved + QStringLiteral("\n}")),
             qPrintable(text));
    auto again = read(text);
    QVERIFY(again);
    QCOMPARE(again->sections().front().blocks.size(), size_t(2));
}

void TestRtfSaveKeeps::newListParagraphGetsItsLabel_data()
{
    QTest::addColumn<int>("levelnfc");  // the level's number format
    QTest::addColumn<QString>("first"); // the labels the file wrote, in its font
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("third"); // the label the new paragraph gets; none where one stands before it
    QTest::addColumn<bool>("bold");     // "Two" made bold instead, so written anew
    // RTF 1.9.1, \levelnfc: 0 Arabic, 2 lower-case Roman, 3 upper-case
    // letter, 23 bullet (\'b7 in the Symbol font, \f1).
    QTest::newRow("numbers") << 0 << QStringLiteral("\\f0 1.") << QStringLiteral("\\f0 2.") << QStringLiteral("\\f0 3.")
                             << false;
    QTest::newRow("lower-case Roman") << 2 << QStringLiteral("\\f0 iii.") << QStringLiteral("\\f0 iv.")
                                      << QStringLiteral("\\f0 v.") << false;
    QTest::newRow("upper-case letters") << 3 << QStringLiteral("\\f0 Y)") << QStringLiteral("\\f0 Z)")
                                        << QStringLiteral("\\f0 AA)") << false;
    QTest::newRow("bullets") << 23 << QStringLiteral("\\f1 \\'b7") << QStringLiteral("\\f1 \\'b7")
                             << QStringLiteral("\\f1 \\'b7") << false;
    // Word writes "Two"'s label after the \par of "One", in its group: "Two"
    // written anew stands after it, and gets no second one.
    QTest::newRow("written anew after its label")
        << 0 << QStringLiteral("\\f0 1.") << QStringLiteral("\\f0 2.") << QString() << true;
}

// A list paragraph written anew (Return pressed at the end of a list's
// last paragraph) gets a label for readers without lists, as the file
// wrote those of its neighbours: the same words and tab, the number it
// takes.
void TestRtfSaveKeeps::newListParagraphGetsItsLabel()
{
    QFETCH(int, levelnfc);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, third);
    QFETCH(bool, bold);
    const int start = levelnfc == 2 ? 3 : levelnfc == 3 ? 25 : 1;
    const QString label = QStringLiteral("{\\listtext\\pard\\plain %1\\tab}");
    auto doc = read(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\n"
                                   "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc%1\\levelstartat%2"
                                   "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}\n"
                                   "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n")
                        .arg(levelnfc)
                        .arg(start)
                    + label.arg(first) + QStringLiteral("\\pard\\plain \\fi-360\\li720\\ls1 {One\n\\par ")
                    + label.arg(second) + QStringLiteral("}{Two\n\\par }\\pard\\plain After.\\par\n}"));
    QVERIFY(doc);
    auto &blocks = doc->sections().front().blocks;
    QCOMPARE(blocks.size(), size_t(3));
    const auto *two = static_cast<const BxParagraph *>(blocks.at(1).get());
    QVERIFY(two->paraFormat->numberingType != 0 || two->paraFormat->bulletType != 0);
    // Return at the end of "Two", then "Three": a paragraph in its format.
    auto three = std::make_unique<BxParagraph>(*two);
    three->runs.first().text = QStringLiteral("Three");
    if (bold)
        static_cast<BxParagraph *>(blocks.at(1).get())->runs.first().charFormat->bold = true;
    else
        blocks.insert(blocks.begin() + 2, std::move(three));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    // The label stands before the new paragraph's \pard, as the file's first
    // stands before its own.
    const qsizetype at = saved.indexOf(bold ? QLatin1String("Two}") : QLatin1String("{Three}"));
    const qsizetype pard = saved.lastIndexOf(QLatin1String("\\pard"), at);
    if (third.isEmpty())
        QVERIFY2(at > 0 && !saved.mid(0, pard).endsWith(QLatin1String("\\tab}")), qPrintable(saved));
    else
        QVERIFY2(at > 0 && saved.mid(0, pard).endsWith(label.arg(third)), qPrintable(saved));
    QCOMPARE(saved.count(QLatin1String("{\\listtext")), third.isEmpty() ? 2 : 3);
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(paragraphAt(*again, bold ? 1 : 2)->plainText(), bold ? QStringLiteral("Two") : QStringLiteral("Three"));
    QCOMPARE(paragraphAt(*again, bold ? 1 : 2)->paraFormat->numberingType, two->paraFormat->numberingType);
}

void TestRtfSaveKeeps::labelsAfterAChangeInTheListShowTheirNumbers_data()
{
    QTest::addColumn<QString>("body");       // a list of One, Two and Three, then After.
    QTest::addColumn<int>("inserted");       // a paragraph of the list set in before this one; -1: none
    QTest::addColumn<int>("deleted");        // the paragraph taken out; -1: none
    QTest::addColumn<QStringList>("labels"); // the numbers the labels show, in order
    QTest::addColumn<QString>("kept");       // a text the save holds as the file wrote it but for its label
    // As Pandoc writes a list: each paragraph in a group, its label after
    // its \ls.
    const QString pandoc = QStringLiteral("{\\pard \\ql \\f0 \\sa0 \\li360 \\fi-360\\ls1\\ilvl0\\tx360 {\\listtext\\tab %1.\\tab} %2\\par}\n");
    const QString pandocList = pandoc.arg(1).arg(QStringLiteral("One")) + pandoc.arg(2).arg(QStringLiteral("Two"))
                               + pandoc.arg(3).arg(QStringLiteral("Three"));
    QTest::newRow("Pandoc, one set in after the first")
        << pandocList << 1 << -1 << QStringList{"1", "2", "3", "4"} << pandoc.arg(4).arg(QStringLiteral("Three"));
    QTest::newRow("Pandoc, one set in before the first")
        << pandocList << 0 << -1 << QStringList{"1", "2", "3", "4"} << pandoc.arg(2).arg(QStringLiteral("One"));
    QTest::newRow("Pandoc, the second taken out")
        << pandocList << -1 << 1 << QStringList{"1", "2"} << pandoc.arg(2).arg(QStringLiteral("Three"));
    // As Word writes it: the first label before the list's \pard, each next
    // after the \par of the paragraph before, in its group.
    const QString label = QStringLiteral("{\\listtext\\pard\\plain \\f0 %1.\\tab}");
    const QString wordList = label.arg(1) + QStringLiteral("\\pard\\plain \\fi-360\\li720\\ls1 {One\n\\par ")
                             + label.arg(2) + QStringLiteral("}{Two\n\\par ") + label.arg(3)
                             + QStringLiteral("}{Three\n\\par }");
    QTest::newRow("Word, one set in after the first")
        << wordList << 1 << -1 << QStringList{"1", "2", "3", "4"}
        << QStringLiteral("{Two\n\\par ") + label.arg(4) + QLatin1Char('}');
    QTest::newRow("Word, one set in before the first")
        << wordList << 0 << -1 << QStringList{"1", "2", "3", "4"}
        << label.arg(2) + QStringLiteral("\\pard\\plain \\fi-360\\li720\\ls1 {One\n\\par ") + label.arg(3)
               + QLatin1Char('}');
    QTest::newRow("Word, one set in after the second")
        << wordList << 2 << -1 << QStringList{"1", "2", "3", "4"}
        << QStringLiteral("{Two\n\\par ") + label.arg(3) + QLatin1Char('}');
    QTest::newRow("Word, the second taken out")
        << wordList << -1 << 1 << QStringList{"1", "2"}
        << QStringLiteral("{One\n\\par ") + label.arg(2) + QLatin1Char('}');
}

// A paragraph set into a numbered list, or taken out of it, moves the
// numbers of those after it: their labels for readers without lists
// (RTF 1.9.1, \listtext) show the numbers they now take, and the rest of
// each kept paragraph stays as the file wrote it.
void TestRtfSaveKeeps::labelsAfterAChangeInTheListShowTheirNumbers()
{
    QFETCH(QString, body);
    QFETCH(int, inserted);
    QFETCH(int, deleted);
    QFETCH(QStringList, labels);
    QFETCH(QString, kept);
    auto doc = read(QStringLiteral(
                        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
                        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
                        "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}\n"
                        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n")
                    + body + QStringLiteral("\\pard\\plain After.\\par\n}"));
    QVERIFY(doc);
    auto &blocks = doc->sections().front().blocks;
    QCOMPARE(blocks.size(), size_t(4));
    QVERIFY(paragraphAt(*doc, 1)->paraFormat->numberingType != 0);
    if (inserted >= 0) {
        // Return pressed at the end of the paragraph before (at the start
        // of the first), then "New".
        auto added = std::make_unique<BxParagraph>(*paragraphAt(*doc, 1));
        added->runs = {added->runs.first()};
        added->runs.first().text = QStringLiteral("New");
        blocks.insert(blocks.begin() + inserted, std::move(added));
    } else {
        blocks.erase(blocks.begin() + deleted);
    }
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(saved.contains(kept), qPrintable(saved));
    static const QRegularExpression number(QStringLiteral("\\{\\\\listtext[^{}]* (\\d+)\\.\\\\tab\\}"));
    QStringList shown;
    for (QRegularExpressionMatchIterator it = number.globalMatch(saved); it.hasNext();)
        shown.append(it.next().captured(1));
    QCOMPARE(shown, labels);
    auto again = read(saved);
    QVERIFY(again);
    QCOMPARE(paragraphAt(*again, int(labels.size()))->plainText(), QStringLiteral("After."));
}

QTEST_GUILESS_MAIN(TestRtfSaveKeeps)
#include "tst_rtfsavekeeps.moc"
