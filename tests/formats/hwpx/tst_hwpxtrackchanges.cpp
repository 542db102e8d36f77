// Tracked changes in HWPX packages: insertions and deletions as marks in the
// text and format changes on their runs, each with its author and time in the
// head part's lists (KS X 6101 trackChanges, trackChangeAuthors), written,
// read back, carried over from DOCX and ODT, and read from a real package.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"
#include "package/bxzip.h"

#include "bxcorpus.h"
#include "bxhwpxfixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;

namespace {

const QString Author = QStringLiteral("김민지");
const QDateTime When(QDate(2024, 5, 6), QTime(7, 8), Qt::UTC);

// "kept " and then one changed run, "changed", of the given kind; in a link
// when `link` is set.
BxDocument documentWithChange(int kind, const QString &link = QString())
{
    BxDocument doc;
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun kept;
    kept.text = QStringLiteral("kept ");
    BxRun changed;
    changed.text = QStringLiteral("changed");
    auto &extras = changed.extras.ref();
    extras.changeType = kind;
    extras.changeAuthor = Author;
    extras.changeDate = When;
    extras.linkUrl = link;
    if (kind == 3) {
        changed.charFormat->bold = true;
        BxCharFormat before;
        before.italic = true;
        changed.extras.ref().previousCharFormat = before;
    }
    paragraph->runs << kept << changed;
    doc.addSection()->addBlock(std::move(paragraph));
    doc.setModified(true);
    return doc;
}

std::optional<BxDocument> saveAndRead(const BxDocument &doc, const QString &path)
{
    if (path.endsWith(u".hwpx")) {
        brixo::Hwpx::BxHwpxWriter writer;
        if (!writer.write(doc, path)) {
            qWarning() << writer.lastError();
            return std::nullopt;
        }
        return brixo::Hwpx::BxHwpxParser().open(path);
    }
    if (path.endsWith(u".docx")) {
        brixo::Docx::BxDocxWriter writer;
        if (!writer.write(doc, path)) {
            qWarning() << writer.lastError();
            return std::nullopt;
        }
        return brixo::Docx::BxDocxParser().open(path);
    }
    brixo::Odt::BxOdtWriter writer;
    if (!writer.write(doc, path)) {
        qWarning() << writer.lastError();
        return std::nullopt;
    }
    return brixo::Odt::BxOdtParser().open(path);
}

// Every run of the body, in order.
QList<BxRun> bodyRuns(const BxDocument &doc)
{
    QList<BxRun> runs;
    for (const BxSection &section : doc.sections()) {
        for (const auto &block : section.blocks) {
            if (block->type() == BxBlockType::Paragraph)
                runs += static_cast<const BxParagraph *>(block.get())->runs;
        }
    }
    return runs;
}

// The text, with each changed run as "[kind:text|author|time]" (kind 1
// inserted, 2 deleted, 3 format).
QString changeSummary(const BxDocument &doc)
{
    QString summary;
    for (const BxRun &run : bodyRuns(doc)) {
        if (run.text.isEmpty()) // a field's end, say: no text to change
            continue;
        if (run.extras->changeType == 0)
            summary += run.text;
        else
            summary += QStringLiteral("[%1:%2|%3|%4]")
                           .arg(run.extras->changeType)
                           .arg(run.text, run.extras->changeAuthor, run.extras->changeDate.toUTC().toString(Qt::ISODate));
    }
    return summary;
}

QHash<QString, QByteArray> unpack(const QString &path)
{
    QHash<QString, QByteArray> parts;
    extractZipToMemory(path, &parts);
    return parts;
}

} // namespace

class TestHwpxTrackChanges : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void writesTheStandardLists();
    void corpusPackageOpensWithItsMarks();
    void trackingIsASetting_data();
    void trackingIsASetting();
};

// A change with its author and time comes back from HWPX, whether the
// document was made here or read from DOCX or ODT, and goes on to DOCX again.
void TestHwpxTrackChanges::roundTrip_data()
{
    QTest::addColumn<QString>("source"); // the format the document comes from
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("link"); // the changed text's link, if any

    const QString url = QStringLiteral("https://example.com/a");
    for (const char *source : {"hwpx", "docx"}) {
        for (int kind : {1, 2, 3})
            QTest::newRow(qPrintable(QStringLiteral("%1 kind %2 in a link").arg(QLatin1String(source)).arg(kind)))
                << QString::fromLatin1(source) << kind << url;
    }
    for (const char *source : {"hwpx", "docx", "odt"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 insertion").arg(QLatin1String(source))))
            << QString::fromLatin1(source) << 1 << QString();
        QTest::newRow(qPrintable(QStringLiteral("%1 deletion").arg(QLatin1String(source))))
            << QString::fromLatin1(source) << 2 << QString();
        // ODF has no tracked format change that ours writes (its own
        // format-change region holds no properties), so ODT has no such row.
        if (qstrcmp(source, "odt") != 0)
            QTest::newRow(qPrintable(QStringLiteral("%1 format change").arg(QLatin1String(source))))
                << QString::fromLatin1(source) << 3 << QString();
    }
}

void TestHwpxTrackChanges::roundTrip()
{
    QFETCH(QString, source);
    QFETCH(int, kind);
    QFETCH(QString, link);

    QTemporaryDir temp;
    const BxDocument made = documentWithChange(kind, link);
    std::optional<BxDocument> start;
    if (source == u"hwpx")
        start = BxDocument::fromJson(made.toJson());
    else
        start = saveAndRead(made, temp.filePath(QStringLiteral("source.") + source));
    QVERIFY(start);
    const QString expected = QStringLiteral("kept [%1:changed|%2|2024-05-06T07:08:00Z]").arg(kind).arg(Author);
    QCOMPARE(changeSummary(*start), expected);

    const std::optional<BxDocument> hwpx = saveAndRead(*start, temp.filePath(QStringLiteral("out.hwpx")));
    QVERIFY(hwpx);
    QCOMPARE(changeSummary(*hwpx), expected);
    const QList<BxRun> runs = bodyRuns(*hwpx);
    const auto changedAt = std::find_if(runs.cbegin(), runs.cend(),
                                        [](const BxRun &run) { return run.text == u"changed"; });
    QVERIFY(changedAt != runs.cend());
    QCOMPARE(changedAt->extras->linkUrl, link);
    if (kind == 3) {
        const BxRun changed = *changedAt;
        QVERIFY(changed.charFormat->bold);
        QVERIFY(changed.extras->previousCharFormat);
        QVERIFY(changed.extras->previousCharFormat->italic);
        QVERIFY(!changed.extras->previousCharFormat->bold);
    }

    if (source == u"docx") {
        const std::optional<BxDocument> docx = saveAndRead(*hwpx, temp.filePath(QStringLiteral("back.docx")));
        QVERIFY(docx);
        QCOMPARE(changeSummary(*docx), expected);
    }
}

// The package holds what the standard describes: an entry per change in
// trackChanges with its kind, time and author, the author in
// trackChangeAuthors, and begin and end marks around the changed text that
// name the entry.
void TestHwpxTrackChanges::writesTheStandardLists()
{
    BxDocument doc = documentWithChange(1);
    BxRun deleted;
    deleted.text = QStringLiteral(" removed");
    auto &extras = deleted.extras.ref();
    extras.changeType = 2;
    extras.changeAuthor = QStringLiteral("Lee");
    extras.changeDate = When.addDays(1);
    static_cast<BxParagraph *>(doc.section(0)->blockAt(0))->runs << deleted;

    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("lists.hwpx"));
    QVERIFY(brixo::Hwpx::BxHwpxWriter().write(doc, path));
    const QHash<QString, QByteArray> parts = unpack(path);

    QHash<QString, QString> authors; // id -> name
    QHash<QString, QStringList> changes; // id -> type, date, author id
    QXmlStreamReader head(parts.value(QStringLiteral("Contents/header.xml")));
    while (!head.atEnd()) {
        if (head.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = head.attributes();
        if (head.name() == u"trackChangeAuthor")
            authors.insert(a.value(QLatin1String("id")).toString(), a.value(QLatin1String("name")).toString());
        else if (head.name() == u"trackChange")
            changes.insert(a.value(QLatin1String("id")).toString(),
                           {a.value(QLatin1String("type")).toString(), a.value(QLatin1String("date")).toString(),
                            a.value(QLatin1String("authorID")).toString()});
    }
    QVERIFY(!head.hasError());
    QCOMPARE(changes.size(), 2);

    // The section: the text between each begin and end mark, with the entry
    // its TcId names.
    QStringList marked;
    QXmlStreamReader section(parts.value(QStringLiteral("Contents/section0.xml")));
    QString open;
    QString text;
    while (!section.atEnd()) {
        const QXmlStreamReader::TokenType token = section.readNext();
        if (token == QXmlStreamReader::Characters && !open.isEmpty()) {
            text += section.text();
        } else if (token == QXmlStreamReader::StartElement) {
            const QStringView name = section.name();
            if (name == u"insertBegin" || name == u"deleteBegin") {
                open = section.attributes().value(QLatin1String("TcId")).toString();
                text.clear();
            } else if (name == u"insertEnd" || name == u"deleteEnd") {
                QCOMPARE(section.attributes().value(QLatin1String("TcId")).toString(), open);
                const QStringList entry = changes.value(open);
                QCOMPARE(entry.size(), 3);
                marked << QStringLiteral("%1 %2 %3 %4").arg(name.toString(), text, entry.at(0), entry.at(1))
                              + QLatin1Char(' ') + authors.value(entry.at(2));
                open.clear();
            }
        }
    }
    QVERIFY(!section.hasError());
    QCOMPARE(marked, (QStringList{QStringLiteral("insertEnd changed Insert 2024-05-06T07:08:00Z 김민지"),
                                  QStringLiteral("deleteEnd  removed Delete 2024-05-07T07:08:00Z Lee")}));
}

// A package made by another program: one deletion and one insertion by the
// author "fff" on 7 February 2023.
void TestHwpxTrackChanges::corpusPackageOpensWithItsMarks()
{
    const QString path = QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_ChangeTrack.hwpx");
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("the HWPX corpus is not here");
    const std::optional<BxDocument> doc = brixo::Hwpx::BxHwpxParser().open(path);
    QVERIFY(doc);
    const QString summary = changeSummary(*doc);
    QVERIFY2(summary.contains(QStringLiteral("[2: 추적|fff|2023-02-07T10:21:00Z]")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("[1:인간은|fff|2023-02-07T10:21:00Z]")), qPrintable(summary));

    // Saved again, the marks come back as they were.
    QTemporaryDir temp;
    BxDocument edited = BxDocument::fromJson(doc->toJson());
    edited.setModified(true);
    const std::optional<BxDocument> again = saveAndRead(edited, temp.filePath(QStringLiteral("again.hwpx")));
    QVERIFY(again);
    QCOMPARE(changeSummary(*again), summary);
}

void TestHwpxTrackChanges::trackingIsASetting_data()
{
    // The head part's track-change settings (KS X 6101 trackchageConfig):
    // bit 0x1 of its flags is the tracking state; 56 is what Hancom states
    // with tracking off (the shown insertions, deletions and formats).
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("off, left off") << QByteArray("<hh:trackchageConfig flags=\"56\"/>") << false << false
                                   << QByteArray("<hh:trackchageConfig flags=\"56\"/>");
    QTest::newRow("on, left on") << QByteArray("<hh:trackchageConfig flags=\"57\"/>") << true << true
                                 << QByteArray("<hh:trackchageConfig flags=\"57\"/>");
    QTest::newRow("off, switched on") << QByteArray("<hh:trackchageConfig flags=\"56\"/>") << false << true
                                      << QByteArray("<hh:trackchageConfig flags=\"57\"/>");
    QTest::newRow("on, switched off") << QByteArray("<hh:trackchageConfig flags=\"25\"/>") << true << false
                                      << QByteArray("<hh:trackchageConfig flags=\"24\"/>");
    QTest::newRow("none, switched on") << QByteArray() << false << true
                                       << QByteArray("<hh:trackchageConfig flags=\"57\"/>");
}

// A file whose settings ask for its edits to be tracked opens with tracking
// on; a save writes the switch as the user left it, the settings' other
// flags as read.
void TestHwpxTrackChanges::trackingIsASetting()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, asks);
    QFETCH(bool, switched);
    QFETCH(QByteArray, expected);
    QTemporaryDir temp;
    QByteArray header = BxHwpxFixture::fixtureHeader(1);
    header.replace("</hh:head>", config + "</hh:head>");
    const QString source = temp.filePath(QStringLiteral("tracking.hwpx"));
    QVERIFY(BxHwpxFixture::packFixture(
        source,
        {BxHwpxFixture::fixtureSection(BxHwpxFixture::fixtureParagraph(
            "<hp:run charPrIDRef=\"0\"><hp:t>Text.</hp:t></hp:run>", 1))},
        {}, header));
    std::optional<BxDocument> read = brixo::Hwpx::BxHwpxParser().open(source);
    QVERIFY(read);
    QCOMPARE(read->metadata().tracksChanges, asks);
    BxDocumentMetadata metadata = read->metadata();
    metadata.tracksChanges = switched;
    read->setMetadata(metadata);
    static_cast<BxParagraph *>(read->section(0)->blockAt(1))->runs.last().text += QStringLiteral(" More.");
    read->setModified(true);
    const QString saved = temp.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*read, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const QByteArray head = parts.value(QStringLiteral("Contents/header.xml"));
    QVERIFY2(head.contains(expected), head.constData());
    QCOMPARE(head.count("trackchageConfig"), 1);
    QCOMPARE(brixo::Hwpx::BxHwpxParser().open(saved)->metadata().tracksChanges, switched);
}

QTEST_GUILESS_MAIN(TestHwpxTrackChanges)
#include "tst_hwpxtrackchanges.moc"
