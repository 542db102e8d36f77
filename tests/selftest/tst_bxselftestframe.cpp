/*
 * Checks two text helpers: the one that lays out a verdict line and the one that lists the save
 * formats a set of filters fails to offer. Each has a _data slot that fills a table and a slot
 * that compares one row of it. Both comparisons are exact, down to trailing blanks and list order.
 * No window is involved, so a core application is enough.
 */
#include "selftest/bxselftestrun.h"

#include <QTest>

using namespace brixo::Pennix::SelfTest;

class TestSelfTestFrame : public QObject
{
    Q_OBJECT

private slots:
    void verdictLines_data();
    void verdictLines();
    void saveFilters_data();
    void saveFilters();
};

void TestSelfTestFrame::verdictLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");
    // The name is filled to 26 characters and followed by a blank; the word is filled to four, the
    // length of FAIL, so "ok" ends in two blanks.
    QTest::newRow("no detail pads both fields")
        << verdictLine("startsUnmodified", verdictWord(true))
        << QByteArray("SELFTEST: startsUnmodified           ok  ");
    QTest::newRow("detail after one blank")
        << verdictLine("ribbonBoldButton", verdictWord(false), "(op=<none>)")
        << QByteArray("SELFTEST: ribbonBoldButton           FAIL (op=<none>)");
    // Passing an empty detail is not the same as passing none: the separating blank is still
    // written, so "ok" ends in three blanks instead of two.
    QTest::newRow("an empty detail keeps its blank")
        << verdictLine("saveDialogOffersEveryFormat", verdictWord(true), QByteArray())
        << QByteArray("SELFTEST: saveDialogOffersEveryFormat ok   ");
    // A name wider than its field pushes the rest to the right, and one blank still separates it
    // from the word.
    QTest::newRow("a long name is not cut")
        << verdictLine("a-check-name-of-thirty-chars", "skip", "(platform xcb)")
        << QByteArray("SELFTEST: a-check-name-of-thirty-chars skip (platform xcb)");
    QTest::newRow("missing dialog") << verdictLine("dialog:pageSetup", "FAIL", "(not found)")
                                    << QByteArray("SELFTEST: dialog:pageSetup           FAIL (not found)");
}

void TestSelfTestFrame::verdictLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, expected);
    QCOMPARE(line, expected);
}

void TestSelfTestFrame::saveFilters_data()
{
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QStringList>("missing");
    const QStringList all = { "HWPX (*.hwpx)", "Word (*.docx)", "ODT (*.odt)", "RTF (*.rtf)", "Markdown (*.md)",
                              "Text (*.txt)",  "HTML (*.html)", "EPUB (*.epub)", "PDF (*.pdf)" };
    QTest::newRow("every format") << all << QStringList();
    QStringList reversed(all.crbegin(), all.crend());
    QTest::newRow("any order") << reversed << QStringList();
    QStringList htm = all;
    // Index 6 is the HTML entry. "*.htm" is only the beginning of "*.html", so patterns have to
    // match whole.
    htm.replace(6, QStringLiteral("HTML (*.htm)"));
    QTest::newRow("htm is not html") << htm << QStringList{ "*.html" };
    // mid(2) drops the HWPX and Word entries, and the single filter put in front offers both
    // patterns, separated by a blank.
    QStringList combined = all.mid(2);
    combined.prepend(QStringLiteral("Documents (*.hwpx *.docx)"));
    QTest::newRow("two patterns in one filter") << combined << QStringList();
    QStringList bare = all;
    // The pattern text is there but without parentheses, so it does not count as offered.
    bare.replace(0, QStringLiteral("HWPX *.hwpx"));
    QTest::newRow("no parentheses, no pattern") << bare << QStringList{ "*.hwpx" };
    // With no filters all nine patterns are missing, and they must come back in this order because
    // QCOMPARE compares lists element by element.
    QTest::newRow("nothing offered") << QStringList()
                                     << QStringList{ "*.hwpx", "*.docx", "*.odt", "*.rtf", "*.md",
                                                     "*.txt",  "*.html", "*.epub", "*.pdf" };
}

void TestSelfTestFrame::saveFilters()
{
    QFETCH(QStringList, filters);
    QFETCH(QStringList, missing);
    QCOMPARE(missingWritablePatterns(filters), missing);
}

QTEST_GUILESS_MAIN(TestSelfTestFrame)
#include "tst_bxselftestframe.moc"
