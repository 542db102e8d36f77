/*
 * Checks which compatibility issues a document raises against a target format, and how a list of
 * issues is ranked and summed up. A row describes a document in a short text, which
 * describedDocument turns into sections and blocks; collectCompatibilityIssues lists the issues,
 * and located cuts each down to its feature and place so that a whole list is compared at once.
 * The same list then goes to maxCompatibilitySeverity and compatibilitySummary, which are also
 * tested on issues made by hand. Each test builds its own documents and lists, so the tests do not
 * depend on their order.
 */
#include "doc/bxcompatibilityreport.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxparagraph.h"

#include <QTest>

using namespace brixo::Doc;

namespace {

// Builds a document from a short description: sections separated by "#",
// body blocks by "|"; in a block, "rule" makes a horizontal rule, "dist"
// sets distributed alignment, "w<n>" adds a run of character width n and
// "link" a run with a hyperlink. "header-link" puts a linked paragraph in
// the section's header instead.
BxDocument describedDocument(int sourceFormat, const QString &description)
{
    BxDocument doc;
    doc.setSourceFormat(sourceFormat);
    // Empty sections are kept while empty blocks are skipped, so even an empty description gives
    // one section. A rule takes up a block index like any paragraph: in "w90 | rule | w90 w80 #
    // w80" the second paragraph is block 2 of section 0.
    for (const QString &sectionText : description.split(QLatin1Char('#'))) {
        BxSection *section = doc.addSection();
        for (const QString &blockText : sectionText.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QStringList tokens = blockText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Only a block that is nothing but "rule" becomes a rule; next to other tokens the
            // word falls through the loop below and adds a plain run.
            if (tokens == QStringList{ QStringLiteral("rule") }) {
                section->addBlock(std::make_unique<BxHorizontalRule>());
                continue;
            }
            auto paragraph = std::make_unique<BxParagraph>();
            bool inHeader = false;
            for (const QString &token : tokens) {
                BxRun run;
                run.text = QStringLiteral("글자");
                // Leaves before the append at the end of the loop, so "dist" adds no run and a
                // block of "dist" alone is a paragraph without runs.
                if (token == QLatin1String("dist")) {
                    paragraph->paraFormat->alignment = 4;
                    continue;
                }
                if (token == QLatin1String("link") || token == QLatin1String("header-link")) {
                    run.extras.ref().linkUrl = QStringLiteral("https://example.com/");
                    // The last link token decides for the whole paragraph, because each one
                    // overwrites the flag.
                    inHeader = token != QLatin1String("link");
                } else if (token.startsWith(QLatin1Char('w'))) {
                    run.charFormat->charWidth = token.mid(1).toDouble();
                }
                paragraph->runs.append(run);
            }
            if (inHeader)
                section->header.push_back(std::move(paragraph));
            else
                section->addBlock(std::move(paragraph));
        }
    }
    return doc;
}

QString located(const BxCompatibilityIssue &issue)
{
    // The feature goes in first and may hold a percent sign itself: "장평 98%" gives "장평 98%@0:1".
    // The "@" after it keeps that sign from being read as a place marker by the later arg calls.
    return QStringLiteral("%1@%2:%3").arg(issue.feature).arg(issue.sectionIndex).arg(issue.blockIndex);
}

} // namespace

class TestBxCompatibilityReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The formats are cast to int because Qt Test wants each value of a row to have the type of
    // its column.
    void issuesOfDocuments_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("issues");
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("summary");

        const QString approx1 = QStringLiteral("호환: 1개 근사치 변환");
        const QString approx2 = QStringLiteral("호환: 2개 근사치 변환");

        QTest::newRow("widths near 100")
                << int(Hwpx) << int(Docx) << "w100 w100.5 w101 w99" << QStringList() << 0 << QString();
        // The width is cut, not rounded: 98.9 is named 98%. The issue stands at block 1 because
        // the w100 paragraph before it raises none but still counts.
        QTest::newRow("width truncated")
                << int(Hwpx) << int(Docx) << "w100 | w98.9"
                << QStringList{ "장평 98%@0:1" } << 1 << approx1;
        QTest::newRow("width 95.6 names 95")
                << int(Hwpx) << int(Docx) << "w95.6" << QStringList{ "장평 95%@0:0" } << 1 << approx1;
        QTest::newRow("zero and negative widths")
                << int(Hwpx) << int(Docx) << "w0 w-20" << QStringList() << 0 << QString();
        // A width is reported once for the document, where it first occurs. The second w90 and the
        // w80 of the next section add nothing, so two issues remain.
        QTest::newRow("repeated widths")
                << int(Hwpx) << int(Docx) << "w90 | rule | w90 w80 # w80"
                << QStringList{ "장평 90%@0:0", "장평 80%@0:2" } << 1 << approx2;
        QTest::newRow("width and distributed paragraphs")
                << int(Hwpx) << int(Docx) << "dist | w120 | dist"
                << QStringList{ "배분 정렬@0:0", "장평 120%@0:1" } << 1 << approx2;
        // Within one paragraph the width comes before the distribution, whatever the order of the
        // tokens; the order of the list is part of what is compared.
        QTest::newRow("width before distribution in one paragraph")
                << int(Hwpx) << int(Docx) << "dist w50"
                << QStringList{ "장평 50%@0:0", "배분 정렬@0:0" } << 1 << approx2;
        QTest::newRow("against its own format")
                << int(Docx) << int(Docx) << "dist w50 link" << QStringList() << 0 << QString();
        // Four linked runs give one issue, at the first of them. Its severity is 0, so it does not
        // reach the summary, which stays empty.
        QTest::newRow("new document with many links")
                << int(Unknown) << int(Hwpx) << "link link | rule | link # link"
                << QStringList{ "하이퍼링크@0:0" } << 0 << QString();
        QTest::newRow("links only in a header")
                << int(Docx) << int(Hwpx) << "header-link | w50" << QStringList() << 0 << QString();
        QTest::newRow("first link in second section")
                << int(Markdown) << int(Hwpx) << "w50 # rule | link"
                << QStringList{ "하이퍼링크@1:1" } << 0 << QString();
        QTest::newRow("hwpx checks ignore widths")
                << int(Docx) << int(Hwpx) << "w50 dist" << QStringList() << 0 << QString();
        QTest::newRow("docx checks ignore links")
                << int(Hwpx) << int(Docx) << "link" << QStringList() << 0 << QString();
        QTest::newRow("target without checks")
                << int(Hwpx) << int(Odt) << "w50 dist link" << QStringList() << 0 << QString();
    }

    void issuesOfDocuments()
    {
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(QString, document);
        QFETCH(QStringList, issues);
        QFETCH(int, severity);
        QFETCH(QString, summary);

        const BxDocument doc = describedDocument(source, document);
        const QList<BxCompatibilityIssue> found = collectCompatibilityIssues(doc, target);
        QStringList actual;
        for (const BxCompatibilityIssue &issue : found)
            actual << located(issue);
        QCOMPARE(actual, issues);
        QCOMPARE(maxCompatibilitySeverity(found), severity);
        QCOMPARE(compatibilitySummary(found), summary);
    }

    void issueTexts()
    {
        const BxDocument docx = describedDocument(Hwpx, QStringLiteral("w80 dist"));
        const QList<BxCompatibilityIssue> docxIssues = collectCompatibilityIssues(docx, Docx);
        // QCOMPARE leaves the test when it fails, so checking the size first keeps at() below from
        // reaching past the end of a shorter list.
        QCOMPARE(docxIssues.size(), 2);
        QCOMPARE(docxIssues.at(0).severity, int(Approximated));
        QCOMPARE(docxIssues.at(0).message,
                 QStringLiteral("DOCX에서 일부 뷰어가 장평을 무시할 수 있습니다"));
        QCOMPARE(docxIssues.at(1).severity, int(Approximated));
        QCOMPARE(docxIssues.at(1).message,
                 QStringLiteral("DOCX에서 균등 배분이 다르게 표시될 수 있습니다"));

        const BxDocument hwpx = describedDocument(Unknown, QStringLiteral("link"));
        const QList<BxCompatibilityIssue> hwpxIssues = collectCompatibilityIssues(hwpx, Hwpx);
        QCOMPARE(hwpxIssues.size(), 1);
        QCOMPARE(hwpxIssues.first().severity, int(Info));
        QCOMPARE(hwpxIssues.first().message, QStringLiteral("HWPX에서 완전히 지원됩니다"));
    }

    void summaryOfSeverities_data()
    {
        QTest::addColumn<QList<int>>("severities");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("highest");
        QTest::newRow("none") << QList<int>() << QString() << 0;
        QTest::newRow("information only") << QList<int>{ 0, 0 } << QString() << 0;
        // Issues of severity 0 are not counted: of these four, three make the number. Once
        // something is lost, both counts are named, even when the second is 0, as in the last row.
        QTest::newRow("approximated") << QList<int>{ 0, 1, 1, 1 }
                                      << QStringLiteral("호환: 3개 근사치 변환") << 1;
        QTest::newRow("lost and approximated") << QList<int>{ 2, 1, 2 }
                                               << QStringLiteral("호환: 2개 손실, 1개 근사치") << 2;
        QTest::newRow("lost only") << QList<int>{ 2 }
                                   << QStringLiteral("호환: 1개 손실, 0개 근사치") << 2;
    }

    void summaryOfSeverities()
    {
        QFETCH(QList<int>, severities);
        QFETCH(QString, summary);
        QFETCH(int, highest);
        QList<BxCompatibilityIssue> issues;
        for (int severity : severities) {
            BxCompatibilityIssue issue;
            issue.severity = severity;
            // Takes the size before the append, so the features run "0", "1", "2" and no two
            // issues of a list are alike; the counts cannot then depend on equal features.
            issue.feature = QString::number(issues.size());
            issues << issue;
        }
        QCOMPARE(compatibilitySummary(issues), summary);
        QCOMPARE(maxCompatibilitySeverity(issues), highest);
    }
};

QTEST_GUILESS_MAIN(TestBxCompatibilityReport)
#include "tst_bxcompatibilityreport.moc"
