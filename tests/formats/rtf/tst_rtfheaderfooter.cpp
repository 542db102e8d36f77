// Word's header and footer groups (\header, \footer and their first, left
// and right kinds) are read into the section's headers and footers, not its
// body, and a save in RTF writes them back as those groups.

#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QRegularExpression>
#include <QTest>

using namespace brixo::Doc;
using brixo::Rtf::BxRtfParser;
using brixo::Rtf::BxRtfWriter;

namespace {

using Blocks = std::vector<std::unique_ptr<BxBlock>>;

QStringList texts(const Blocks &blocks)
{
    QStringList out;
    for (const auto &block : blocks) {
        if (block && block->type() == BxBlockType::Paragraph)
            out.append(static_cast<const BxParagraph &>(*block).plainText());
    }
    return out;
}

// The six lists of a section, each as "kind:text|text", empty lists left out.
QStringList stories(const BxSection &section)
{
    const std::pair<const char *, const Blocks *> lists[] = {
        {"header", &section.header},         {"footer", &section.footer},
        {"first header", &section.firstPageHeader}, {"first footer", &section.firstPageFooter},
        {"even header", &section.evenPageHeader},   {"even footer", &section.evenPageFooter}};
    QStringList out;
    for (const auto &[name, blocks] : lists) {
        if (!blocks->empty())
            out.append(QLatin1String(name) + QLatin1Char(':') + texts(*blocks).join(QLatin1Char('|')));
    }
    return out;
}

// The flags of a section's page as "first header, first footer, even header,
// even footer", 1 or 0 each.
QString flags(const BxSection &section)
{
    const BxPageSetup &p = section.pageSetup;
    return QStringLiteral("%1%2%3%4")
        .arg(int(p.firstPageHeaderDifferent))
        .arg(int(p.firstPageFooterDifferent))
        .arg(int(p.evenPageHeaderDifferent))
        .arg(int(p.evenPageFooterDifferent));
}

// A file as Word writes one: font table, the document's words, a section
// with its header groups, then the body.
QString wordFile(const QString &documentWords, const QString &sectionGroups)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n")
           + documentWords + QStringLiteral("\\sectd ") + sectionGroups
           + QStringLiteral("\\pard\\plain \\f0\\fs24 Body text\\par}");
}

// The group of `text` that opens with `opening`, braces included; empty
// when there is none.
QString groupOf(const QString &text, const QString &opening)
{
    const qsizetype start = text.indexOf(opening);
    if (start < 0)
        return {};
    int depth = 0;
    for (qsizetype at = start; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\\'))
            ++at;
        else if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}') && --depth == 0)
            return text.mid(start, at - start + 1);
    }
    return {};
}

} // namespace

class TestRtfHeaderFooter : public QObject
{
    Q_OBJECT

private slots:
    void groupsAreReadAsHeadersAndFooters_data();
    void groupsAreReadAsHeadersAndFooters();
    void saveWritesWordGroupsBack_data();
    void saveWritesWordGroupsBack();
    void nestedHeaderIsPassedOver();
    void pictureStaysInItsHeader();
    void pageFieldsAreFields_data();
    void pageFieldsAreFields();
    void evenHeadersTurnFacingPagesOn_data();
    void evenHeadersTurnFacingPagesOn();
    void facingPagesGoWithTheLastEvenHeader_data();
    void facingPagesGoWithTheLastEvenHeader();
    void headerPicturesStayAmongTheWords();
    void bodyPageFieldsAreFields();
    void groupsKeepTheFileOrder();
};

void TestRtfHeaderFooter::groupsAreReadAsHeadersAndFooters_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QStringList>("stories");
    QTest::addColumn<QString>("flags");

    QTest::newRow("header and footer")
        << wordFile(QString(), QStringLiteral("{\\header \\pard\\plain\\qc Head text\\par}"
                                              "{\\footer \\pard\\plain Foot text\\par}"))
        << QStringList{"header:Head text", "footer:Foot text"} << QStringLiteral("0000");
    QTest::newRow("title page")
        << wordFile(QString(), QStringLiteral("\\titlepg{\\headerf \\pard First head\\par}"
                                              "{\\header \\pard Head\\par}{\\footerf \\pard First foot\\par}"))
        << QStringList{"header:Head", "first header:First head", "first footer:First foot"} << QStringLiteral("1100");
    QTest::newRow("facing pages")
        << wordFile(QStringLiteral("\\facingp "),
                    QStringLiteral("{\\headerl \\pard Left\\par}{\\headerr \\pard Right\\par}"
                                   "{\\footerl \\pard Left foot\\par}{\\footerr \\pard Right foot\\par}"))
        << QStringList{"header:Right", "footer:Right foot", "even header:Left", "even footer:Left foot"}
        << QStringLiteral("0011");
    QTest::newRow("two paragraphs, groups inside")
        << wordFile(QString(), QStringLiteral("{\\header \\pard {\\b One}\\par \\pard Two\\par}"))
        << QStringList{"header:One|Two"} << QStringLiteral("0000");
    QTest::newRow("a later group of a kind stands for it")
        << wordFile(QString(), QStringLiteral("{\\header \\pard Old\\par}{\\header \\pard New\\par}"))
        << QStringList{"header:New"} << QStringLiteral("0000");
}

void TestRtfHeaderFooter::groupsAreReadAsHeadersAndFooters()
{
    QFETCH(QString, rtf);
    QFETCH(QStringList, stories);
    QFETCH(QString, flags);

    const std::optional<BxDocument> doc = BxRtfParser().parse(rtf);
    QVERIFY(doc);
    QCOMPARE(doc->sectionCount(), 1);
    QCOMPARE(texts(doc->section(0)->blocks), QStringList{QStringLiteral("Body text")});
    QCOMPARE(::stories(*doc->section(0)), stories);
    QCOMPARE(::flags(*doc->section(0)), flags);
}

void TestRtfHeaderFooter::saveWritesWordGroupsBack_data()
{
    groupsAreReadAsHeadersAndFooters_data();
}

void TestRtfHeaderFooter::saveWritesWordGroupsBack()
{
    QFETCH(QString, rtf);
    QFETCH(QStringList, stories);
    QFETCH(QString, flags);

    const std::optional<BxDocument> doc = BxRtfParser().parse(rtf);
    QVERIFY(doc);
    const QString saved = BxRtfWriter().toRtf(*doc);
    // Word passes over the program's own destinations: the headers stand in
    // its groups, once each.
    QVERIFY2(!saved.contains(QLatin1String("bxhdr")) && !saved.contains(QLatin1String("bxftr")), qPrintable(saved));
    for (const QString &story : stories) {
        const QString kind = story.section(QLatin1Char(':'), 0, 0);
        const QString opening = kind == QLatin1String("first header") ? QStringLiteral("{\\headerf")
                                : kind == QLatin1String("first footer") ? QStringLiteral("{\\footerf")
                                : kind == QLatin1String("even header")  ? QStringLiteral("{\\headerl")
                                : kind == QLatin1String("even footer")  ? QStringLiteral("{\\footerl")
                                : kind == QLatin1String("header")
                                    ? (flags.at(2) == QLatin1Char('1') ? QStringLiteral("{\\headerr")
                                                                       : QStringLiteral("{\\header\n"))
                                    : (flags.at(3) == QLatin1Char('1') ? QStringLiteral("{\\footerr")
                                                                       : QStringLiteral("{\\footer\n"));
        QCOMPARE(saved.count(opening), 1);
    }
    if (flags.startsWith(QLatin1String("11")))
        QVERIFY(saved.contains(QLatin1String("\\titlepg")));

    const std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    QCOMPARE(texts(again->section(0)->blocks), QStringList{QStringLiteral("Body text")});
    QCOMPARE(::stories(*again->section(0)), stories);
    QCOMPARE(::flags(*again->section(0)), flags);
}

// A header group inside a header is passed over, not read into the body.
void TestRtfHeaderFooter::nestedHeaderIsPassedOver()
{
    const std::optional<BxDocument> doc = BxRtfParser().parse(
        wordFile(QString(), QStringLiteral("{\\header \\pard Head{\\footer \\pard Inner\\par} end\\par}")));
    QVERIFY(doc);
    QCOMPARE(texts(doc->section(0)->blocks), QStringList{QStringLiteral("Body text")});
    QCOMPARE(::stories(*doc->section(0)), QStringList{QStringLiteral("header:Head end")});
}

// A picture in a header group is the header's, as Word writes one: the
// PNG in {\\*\\shppict} and a metafile copy in {\\nonshppict}. It stays
// in the header through a save and a reopen.
void TestRtfHeaderFooter::pictureStaysInItsHeader()
{
    const std::optional<BxDocument> doc = BxRtfParser().parse(wordFile(
        QString(), QStringLiteral("{\\header \\pard\\plain {\\*\\shppict{\\pict\\pngblip\\picwgoal200\\pichgoal100 "
                                  "89504e470d0a1a0a}}{\\nonshppict{\\pict\\wmetafile8\\picw10\\pich5 0100}} Logo\\par}")));
    QVERIFY(doc);
    const auto check = [](const BxDocument &document) {
        const BxSection &section = *document.section(0);
        QCOMPARE(texts(section.blocks), QStringList{QStringLiteral("Body text")});
        QCOMPARE(section.blocks.size(), size_t(1));
        QCOMPARE(section.header.size(), size_t(2));
        QCOMPARE(section.header.front()->type(), BxBlockType::Image);
        const auto &image = static_cast<const BxImage &>(*section.header.front());
        QCOMPARE(image.data, QByteArray::fromHex("89504e470d0a1a0a"));
        QCOMPARE(image.width, 10.0);
        QCOMPARE(image.height, 5.0);
        QCOMPARE(texts(section.header), QStringList{QStringLiteral(" Logo")});
    };
    check(*doc);
    if (QTest::currentTestFailed())
        return;
    const std::optional<BxDocument> again = BxRtfParser().parse(BxRtfWriter().toRtf(*doc));
    QVERIFY(again);
    check(*again);
}

// A page number in a header or footer is a field: PAGE and NUMPAGES read as
// the page-number fields the model has (drawn with each page's number), not
// as the number the file last showed; a save writes them as fields again,
// with the instruction the file gave.
void TestRtfHeaderFooter::pageFieldsAreFields_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("instructions");
    QTest::newRow("page of pages in the footer")
        << QStringLiteral("{\\footer \\pard\\plain\\qc Page {\\field{\\*\\fldinst {\\f0  PAGE }}{\\fldrslt {\\f0\\b 3}}}"
                          " of {\\field{\\*\\fldinst { NUMPAGES \\\\* MERGEFORMAT }}{\\fldrslt {9}}}\\par}")
        << QStringLiteral("Page {page} of {pages}")
        << QStringList{QStringLiteral(" PAGE "), QStringLiteral(" NUMPAGES \\* MERGEFORMAT ")};
    QTest::newRow("page alone in the header")
        << QStringLiteral("{\\header \\pard\\plain\\qr {\\field{\\*\\fldinst PAGE}{\\fldrslt 12}}\\par}")
        << QStringLiteral("{page}") << QStringList{QStringLiteral("PAGE")};
}

void TestRtfHeaderFooter::pageFieldsAreFields()
{
    QFETCH(QString, groups);
    QFETCH(QString, text);
    QFETCH(QStringList, instructions);
    const auto story = [](const BxDocument &document) -> const Blocks & {
        const BxSection &section = *document.section(0);
        return section.footer.empty() ? section.header : section.footer;
    };
    const auto check = [&](const BxDocument &document) {
        QCOMPARE(texts(document.section(0)->blocks), QStringList{QStringLiteral("Body text")});
        QCOMPARE(texts(story(document)), QStringList{text});
        QStringList read;
        for (const BxRun &run : static_cast<const BxParagraph &>(*story(document).front()).runs) {
            if (run.text.startsWith(QLatin1String("{page")))
                read.append(run.extras->fieldInstruction);
        }
        QCOMPARE(read, instructions);
    };
    const std::optional<BxDocument> doc = BxRtfParser().parse(wordFile(QString(), groups));
    QVERIFY(doc);
    check(*doc);
    if (QTest::currentTestFailed())
        return;
    const QString saved = BxRtfWriter().toRtf(*doc);
    QVERIFY2(!saved.contains(QLatin1String("{page")), qPrintable(saved));
    QCOMPARE(saved.count(QLatin1String("{\\field{\\*\\fldinst ")), instructions.size());
    const std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    check(*again);
}

// Left pages have headers of their own only where the document turns facing
// pages on (\\facingp, Word's "different odd and even"). Even headers the
// user switched on in a file without it turn it on, once.
void TestRtfHeaderFooter::evenHeadersTurnFacingPagesOn_data()
{
    QTest::addColumn<QString>("documentWords");
    QTest::newRow("file without facing pages") << QString();
    QTest::newRow("file with facing pages") << QStringLiteral("\\facingp ");
}

void TestRtfHeaderFooter::evenHeadersTurnFacingPagesOn()
{
    QFETCH(QString, documentWords);
    std::optional<BxDocument> doc =
        BxRtfParser().parse(wordFile(documentWords, QStringLiteral("{\\header \\pard Odd head\\par}")));
    QVERIFY(doc);
    BxSection &section = *doc->section(0);
    section.pageSetup.evenPageHeaderDifferent = true;
    auto even = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("Even head");
    even->runs.append(run);
    section.evenPageHeader.push_back(std::move(even));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QCOMPARE(saved.count(QRegularExpression(QStringLiteral("\\\\facingp(?![a-z])"))), 1);
    const std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    QCOMPARE(::stories(*again->section(0)), (QStringList{QStringLiteral("header:Odd head"),
                                                         QStringLiteral("even header:Even head")}));
    QCOMPARE(::flags(*again->section(0)), QStringLiteral("0010"));
}

// \\facingp stands while the document has left-page headers or footers:
// once the user switches off those the file had, it goes with them; a file
// that had it without any keeps it as read.
void TestRtfHeaderFooter::facingPagesGoWithTheLastEvenHeader_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<int>("facing");
    QTest::newRow("even header switched off")
        << QStringLiteral("{\\header \\pard Odd head\\par}{\\headerl \\pard Even head\\par}") << 0;
    QTest::newRow("no even header as read") << QStringLiteral("{\\header \\pard Odd head\\par}") << 1;
}

void TestRtfHeaderFooter::facingPagesGoWithTheLastEvenHeader()
{
    QFETCH(QString, groups);
    QFETCH(int, facing);
    std::optional<BxDocument> doc = BxRtfParser().parse(wordFile(QStringLiteral("\\facingp "), groups));
    QVERIFY(doc);
    BxSection &section = *doc->section(0);
    section.pageSetup.evenPageHeaderDifferent = false;
    section.evenPageHeader.clear();
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QCOMPARE(saved.count(QRegularExpression(QStringLiteral("\\\\facingp(?![a-z])"))), facing);
    const std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    QCOMPARE(::stories(*again->section(0)), QStringList{QStringLiteral("header:Odd head")});
    QCOMPARE(::flags(*again->section(0)), QStringLiteral("0000"));
}

// Pictures set in the line of a header's words, one before them and one
// after, are written back in that line: the header stays one paragraph, the
// pictures on either side of its words.
void TestRtfHeaderFooter::headerPicturesStayAmongTheWords()
{
    const std::optional<BxDocument> doc = BxRtfParser().parse(wordFile(
        QString(), QStringLiteral("{\\header \\pard\\plain\\qc {\\*\\shppict{\\pict\\pngblip\\picwgoal200\\pichgoal100 "
                                  "89504e470d0a1a0a}} Acme Ltd {\\*\\shppict{\\pict\\pngblip\\picwgoal300\\pichgoal100 "
                                  "89504e470d0a1a0b}}\\par}")));
    QVERIFY(doc);
    const QString saved = BxRtfWriter().toRtf(*doc);
    const QString header = groupOf(saved, QStringLiteral("{\\header"));
    QVERIFY2(!header.isEmpty(), qPrintable(saved));
    QVERIFY2(header.count(QRegularExpression(QStringLiteral("\\\\par(?![a-z])"))) == 1, qPrintable(QString(header).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    const qsizetype first = header.indexOf(QLatin1String("89504e470d0a1a0a"));
    const qsizetype words = header.indexOf(QLatin1String("Acme Ltd"));
    const qsizetype second = header.indexOf(QLatin1String("89504e470d0a1a0b"));
    QVERIFY2(first >= 0 && words > first && second > words, qPrintable(header));
    const std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    const BxSection &section = *again->section(0);
    QCOMPARE(texts(section.blocks), QStringList{QStringLiteral("Body text")});
    QCOMPARE(texts(section.header), QStringList{QStringLiteral(" Acme Ltd ")});
    QByteArrayList pictures;
    for (const auto &block : section.header) {
        if (block->type() == BxBlockType::Image)
            pictures.append(static_cast<const BxImage &>(*block).data.toHex());
    }
    QCOMPARE(pictures, (QByteArrayList{"89504e470d0a1a0a", "89504e470d0a1a0b"}));
}

// PAGE and NUMPAGES in the body are fields too: the body shows the numbers
// the file showed, and a save writes the fields back with the file's
// instructions around them, a word typed before them apart.
void TestRtfHeaderFooter::bodyPageFieldsAreFields()
{
    std::optional<BxDocument> doc = BxRtfParser().parse(QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n\\pard\\plain Page "
        "{\\field{\\*\\fldinst {\\f0  PAGE \\\\* MERGEFORMAT }}{\\fldrslt {\\f0\\b 3}}} of "
        "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}\\par}"));
    QVERIFY(doc);
    auto &paragraph = static_cast<BxParagraph &>(*doc->section(0)->blocks.front());
    QCOMPARE(paragraph.plainText(), QStringLiteral("Page 3 of 9"));
    paragraph.runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QCOMPARE(saved.count(QLatin1String("{\\field{\\*\\fldinst ")), 2);
    QVERIFY2(saved.contains(QLatin1String("{\\field{\\*\\fldinst {\\f0  PAGE \\\\* MERGEFORMAT }}{\\fldrslt {\\f0\\b 3}}}")),
             qPrintable(saved));
    QVERIFY2(saved.contains(QLatin1String("{\\field{\\*\\fldinst NUMPAGES}")), qPrintable(saved));
    const std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    const auto &reread = static_cast<const BxParagraph &>(*again->section(0)->blocks.front());
    QCOMPARE(reread.plainText(), QStringLiteral("Typed Page 3 of 9"));
    QStringList fields;
    for (const BxRun &run : reread.runs) {
        if (!run.extras->fieldInstruction.isEmpty())
            fields.append(run.text + QLatin1Char('=') + run.extras->fieldInstruction.trimmed());
    }
    QCOMPARE(fields, (QStringList{QStringLiteral("3=PAGE \\* MERGEFORMAT"), QStringLiteral("9=NUMPAGES")}));
}

// The header and footer groups are saved in the order the file gave them
// (Word's: left, right, then first page), each with its words.
void TestRtfHeaderFooter::groupsKeepTheFileOrder()
{
    std::optional<BxDocument> doc = BxRtfParser().parse(wordFile(
        QStringLiteral("\\facingp "),
        QStringLiteral("\\titlepg {\\headerl \\pard\\plain Left head\\par}{\\headerr \\pard\\plain Right head\\par}"
                       "{\\footerl \\pard\\plain Left foot\\par}{\\footerr \\pard\\plain Right foot\\par}"
                       "{\\headerf \\pard\\plain First head\\par}")));
    QVERIFY(doc);
    auto &body = static_cast<BxParagraph &>(*doc->section(0)->blocks.front());
    body.runs.first().text.prepend(QStringLiteral("Typed "));
    doc->setModified(true);
    const QString saved = BxRtfWriter().toRtf(*doc);
    QStringList order;
    const QRegularExpression opening(QStringLiteral("\\{\\\\((?:header|footer)[lrf]?)(?![a-z])"));
    for (auto it = opening.globalMatch(saved); it.hasNext();)
        order.append(it.next().captured(1));
    QCOMPARE(order, QStringList({"headerl", "headerr", "footerl", "footerr", "headerf"}));
    const QStringList words{QStringLiteral("Left head"), QStringLiteral("Right head"), QStringLiteral("Left foot"),
                            QStringLiteral("Right foot"), QStringLiteral("First head")};
    for (int i = 0; i < words.size(); ++i)
        QVERIFY2(groupOf(saved, QStringLiteral("{\\") + order.at(i)).contains(words.at(i)), qPrintable(saved));
    const std::optional<BxDocument> again = BxRtfParser().parse(saved);
    QVERIFY(again);
    QCOMPARE(stories(*again->section(0)),
             QStringList({"header:Right head", "footer:Right foot", "first header:First head", "even header:Left head",
                          "even footer:Left foot"}));
}

QTEST_MAIN(TestRtfHeaderFooter)
#include "tst_rtfheaderfooter.moc"
