// Word's header and footer groups (\header, \footer and their first, left
// and right kinds) are read into the section's headers and footers, not its
// body, and a save in RTF writes them back as those groups.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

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

QTEST_MAIN(TestRtfHeaderFooter)
#include "tst_rtfheaderfooter.moc"
