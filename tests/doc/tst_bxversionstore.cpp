/*
 * Checks a store that keeps saved versions of a document as files in a folder beside it. Versions
 * are saved, listed, read and deleted through free functions that take the document's path and,
 * for a single version, its id. The id is the file name without ".bxver": "v", the time in
 * milliseconds, "_", a sequence number, "__" and the encoded label. Several tests plant files with
 * chosen names to control time and order, while others go through a real save. They share one
 * temporary folder, and init() removes the versions folder before each run so that counts start
 * from nothing.
 */
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxversionstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace brixo::Doc;

namespace {

// Builds one section with one paragraph and one run, so the bytes can be parsed back into a
// document after a round trip.
QByteArray sampleDocumentBytes(const QString &text)
{
    BxDocument doc;
    BxSection *section = doc.addSection();
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = text;
    paragraph->runs.append(run);
    section->addBlock(std::move(paragraph));
    return doc.toJsonBytes();
}

// A failed QVERIFY returns from this helper only: the test is marked as failed, but its caller
// carries on. The folder must already exist, as opening a file does not create it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestBxVersionStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString m_docPath;
    QString m_folder;

private Q_SLOTS:
    // Qt Test runs this before every test function and again for every data row. The versions
    // folder is removed and not made anew, so tests that plant files create it first.
    void init()
    {
        QVERIFY(m_tmp.isValid());
        m_docPath = m_tmp.filePath(QStringLiteral("report.hwpx"));
        m_folder = documentVersionsDir(m_docPath);
        QDir(m_folder).removeRecursively();
    }

    void folderBesideTheFile()
    {
        QCOMPARE(documentVersionsDir(QStringLiteral("/home/u/docs/report.hwpx")),
                 QStringLiteral("/home/u/docs/~$report.hwpx.versions"));
        QCOMPARE(m_folder, m_tmp.path() + QStringLiteral("/~$report.hwpx.versions"));
    }

    void emptyPathRefusesEverything()
    {
        QVERIFY(documentVersionsDir(QString()).isEmpty());
        QVERIFY(saveDocumentVersion(QString(), "x", QStringLiteral("a"), 50).isEmpty());
        QVERIFY(listDocumentVersions(QString()).isEmpty());
        QVERIFY(readDocumentVersion(QString(), QStringLiteral("v1_0__a")).isEmpty());
        QVERIFY(!deleteDocumentVersion(QString(), QStringLiteral("v1_0__a")));
    }

    void emptyBytesAreNotSaved()
    {
        // Refusing empty content must also leave no folder behind.
        QVERIFY(saveDocumentVersion(m_docPath, QByteArray(), QStringLiteral("a"), 50).isEmpty());
        QVERIFY(!QFileInfo::exists(m_folder));
        QVERIFY(listDocumentVersions(m_docPath).isEmpty());
    }

    void saveListReadDeleteRoundTrip()
    {
        const QByteArray bytes = sampleDocumentBytes(QStringLiteral("첫 문단"));
        // The save time is taken from the clock in milliseconds, so readings just before and after
        // the save bound the value the listing may report.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const QString id = saveDocumentVersion(m_docPath, bytes, QStringLiteral("초안 1"), 50);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(!id.isEmpty());
        QVERIFY(QFileInfo::exists(m_folder + QLatin1Char('/') + id + QStringLiteral(".bxver")));
        QVERIFY(id.startsWith(QLatin1Char('v')));
        QVERIFY(id.endsWith(QStringLiteral("__") + encodeVersionLabel(QStringLiteral("초안 1"))));

        const QList<BxDocumentVersion> versions = listDocumentVersions(m_docPath);
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions.first().id, id);
        QCOMPARE(versions.first().label, QStringLiteral("초안 1"));
        QCOMPARE(versions.first().size, qint64(bytes.size()));
        QCOMPARE(versions.first().savedAt.timeSpec(), Qt::UTC);
        QVERIFY(versions.first().savedAt.toMSecsSinceEpoch() >= before);
        QVERIFY(versions.first().savedAt.toMSecsSinceEpoch() <= after);

        const QByteArray read = readDocumentVersion(m_docPath, id);
        QCOMPARE(read, bytes);
        QString error;
        const std::optional<BxDocument> restored = BxDocument::fromJsonBytes(read, &error);
        QVERIFY2(restored.has_value(), qPrintable(error));
        // The cast is unchecked and relies on sampleDocumentBytes() putting a paragraph first in
        // the section.
        const auto *paragraph =
                static_cast<const BxParagraph *>(restored->section(0)->blockAt(0));
        QCOMPARE(paragraph->plainText(), QStringLiteral("첫 문단"));

        QVERIFY(deleteDocumentVersion(m_docPath, id));
        QVERIFY(listDocumentVersions(m_docPath).isEmpty());
        QVERIFY(readDocumentVersion(m_docPath, id).isEmpty());
        // Already gone counts as deleted.
        QVERIFY(deleteDocumentVersion(m_docPath, id));
    }

    void labelEncoding_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("encoded");
        // Usual percent encoding leaves ".", "_" and "-" alone, but here they are escaped and only
        // "~" stays. With "_" escaped, a label can never contain the "__" that separates it from
        // the rest of the id, and with "." escaped it cannot bring in the ".." that ids are
        // refused for.
        QTest::newRow("punctuation") << QStringLiteral("ab c.d_e-f~g")
                                     << QStringLiteral("ab%20c%2Ed%5Fe%2Df~g");
        // Escaping works on UTF-8 bytes, so one Hangul syllable takes three bytes and nine
        // characters in the name.
        QTest::newRow("korean") << QStringLiteral("되돌리기 전")
                                << QStringLiteral("%EB%90%98%EB%8F%8C%EB%A6%AC%EA%B8%B0%20%EC%A0%84");
        // Unescaped separators would turn the label into a path to another folder.
        QTest::newRow("separators") << QStringLiteral("a/b\\c") << QStringLiteral("a%2Fb%5Cc");
        QTest::newRow("empty") << QString() << QString();
    }

    void labelEncoding()
    {
        QFETCH(QString, label);
        QFETCH(QString, encoded);
        QCOMPARE(encodeVersionLabel(label), encoded);

        const QString id = saveDocumentVersion(m_docPath, "{}", label, 50);
        QVERIFY(id.endsWith(QStringLiteral("__") + encoded));
        const QList<BxDocumentVersion> versions = listDocumentVersions(m_docPath);
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions.first().label, label);
    }

    void sameMillisecondGetsNextSequence()
    {
        // Occupy the coming milliseconds with a first version each, so the
        // save lands in a millisecond that already has sequence 0.
        QVERIFY(QDir().mkpath(m_folder));
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        // The save must fall inside this window of 2000 milliseconds, counted from before the
        // files are written.
        for (qint64 ms = start; ms < start + 2000; ++ms)
            writeFile(m_folder + QStringLiteral("/v%1_0__old.bxver").arg(ms), "x");
        // A limit of 0 turns pruning off, which would otherwise remove most of the planted files.
        const QString id = saveDocumentVersion(m_docPath, "new", QStringLiteral("new"), 0);
        QVERIFY(!id.isEmpty());
        QVERIFY2(id.contains(QStringLiteral("_1__new")), qPrintable(id));

        const QList<BxDocumentVersion> versions = listDocumentVersions(m_docPath);
        int at = -1;
        for (int i = 0; i < versions.size(); ++i) {
            if (versions.at(i).id == id)
                at = i;
        }
        // The list runs newest first, with the higher sequence ahead within one millisecond, so
        // the planted version with sequence 0 must come directly after the saved one.
        QVERIFY(at >= 0 && at + 1 < versions.size());
        QCOMPARE(versions.at(at).sequence, 1);
        QCOMPARE(versions.at(at + 1).savedAt, versions.at(at).savedAt);
        QCOMPARE(versions.at(at + 1).sequence, 0);
        QCOMPARE(readDocumentVersion(m_docPath, id), QByteArray("new"));
    }

    void listingFollowsTheNameGrammar_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("sequence");
        QTest::addColumn<QString>("label");
        QTest::newRow("full") << "v123_4__x%20y.bxver" << true << 4 << "x y";
        // Only the time is required: a missing or unreadable sequence counts as 0, and the file is
        // still listed.
        QTest::newRow("no sequence") << "v123__x.bxver" << true << 0 << "x";
        QTest::newRow("sequence not a number") << "v123_q__x.bxver" << true << 0 << "x";
        QTest::newRow("empty label") << "v123_0__.bxver" << true << 0 << "";
        QTest::newRow("time not a number") << "vabc_1__x.bxver" << false << 0 << "";
        QTest::newRow("no time") << "v__x.bxver" << false << 0 << "";
        // The prefix and the extension are matched by case, here and in the last row.
        QTest::newRow("capital V") << "V123_0__x.bxver" << false << 0 << "";
        QTest::newRow("no separator") << "notes.bxver" << false << 0 << "";
        QTest::newRow("other extension") << "v123_0__x.txt" << false << 0 << "";
        QTest::newRow("capital extension") << "v123_0__x.BXVER" << false << 0 << "";
    }

    void listingFollowsTheNameGrammar()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, listed);
        QFETCH(int, sequence);
        QFETCH(QString, label);
        QVERIFY(QDir().mkpath(m_folder));
        writeFile(m_folder + QLatin1Char('/') + fileName, "abc");
        // A folder with a valid version name must not be listed, so the expected count stays at 1
        // or 0 in every row.
        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/v9_0__folder.bxver")));

        const QList<BxDocumentVersion> versions = listDocumentVersions(m_docPath);
        QCOMPARE(versions.size(), listed ? 1 : 0);
        if (listed) {
            QCOMPARE(versions.first().sequence, sequence);
            QCOMPARE(versions.first().label, label);
            QCOMPARE(versions.first().savedAt,
                     QDateTime::fromMSecsSinceEpoch(123, Qt::UTC));
            QCOMPARE(versions.first().size, qint64(3));
        }
    }

    void newestFirst()
    {
        QVERIFY(QDir().mkpath(m_folder));
        // Written out of order, so creation order cannot give the expected result. By time and
        // then sequence it is 300, 200 with 1, 200 with 0, 100, which reads d, c, b, a.
        writeFile(m_folder + QStringLiteral("/v200_0__b.bxver"), "b");
        writeFile(m_folder + QStringLiteral("/v100_0__a.bxver"), "a");
        writeFile(m_folder + QStringLiteral("/v200_1__c.bxver"), "c");
        writeFile(m_folder + QStringLiteral("/v300_0__d.bxver"), "d");
        QStringList labels;
        for (const BxDocumentVersion &v : listDocumentVersions(m_docPath))
            labels << v.label;
        QCOMPARE(labels, QStringList({ "d", "c", "b", "a" }));
    }

    void unsafeIdsAreRefused_data()
    {
        QTest::addColumn<QString>("id");
        // From the versions folder this leads to the planted outside.bxver, and the next row to
        // the planted a/b.bxver.
        QTest::newRow("parent") << QStringLiteral("../outside");
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        // Two dots in a row are refused even without a separator.
        QTest::newRow("dots") << QStringLiteral("v1..x");
        QTest::newRow("empty") << QString();
    }

    void unsafeIdsAreRefused()
    {
        QFETCH(QString, id);
        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/a")));
        const QString outside = m_tmp.filePath(QStringLiteral("outside.bxver"));
        writeFile(outside, "secret");
        writeFile(m_folder + QStringLiteral("/a/b.bxver"), "nested");
        QVERIFY(readDocumentVersion(m_docPath, id).isEmpty());
        // Deleting a version that is already gone returns true, so false here shows that the id
        // itself was refused.
        QVERIFY(!deleteDocumentVersion(m_docPath, id));
        QVERIFY(QFileInfo::exists(outside));
        QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/a/b.bxver")));
        // This file lies outside the versions folder, so init() would not remove it before the
        // next row.
        QFile::remove(outside);
    }

    void pruningKeepsTheNewest()
    {
        QVERIFY(QDir().mkpath(m_folder));
        // Fifty versions with times 1000 to 1049. The save below is the 51st against a limit of
        // 50, so exactly the oldest, v1000, has to go.
        for (int i = 0; i < 50; ++i)
            writeFile(m_folder + QStringLiteral("/v%1_0__old.bxver").arg(1000 + i), "x");
        // The name does not fit the grammar, so the file is neither counted towards the limit nor
        // pruned.
        writeFile(m_folder + QStringLiteral("/notes.bxver"), "kept");
        const QString id = saveDocumentVersion(m_docPath, "new", QStringLiteral("new"), 50);
        QVERIFY(!id.isEmpty());
        const QList<BxDocumentVersion> versions = listDocumentVersions(m_docPath);
        QCOMPARE(versions.size(), 50);
        QCOMPARE(versions.first().id, id);
        QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/v1000_0__old.bxver")));
        QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/v1001_0__old.bxver")));
        QVERIFY(QFileInfo::exists(m_folder + QStringLiteral("/notes.bxver")));

        // Zero keeps everything.
        QVERIFY(!saveDocumentVersion(m_docPath, "more", QStringLiteral("more"), 0).isEmpty());
        QCOMPARE(listDocumentVersions(m_docPath).size(), 51);
    }

    void longLabelStaysWithinNameLimit_data()
    {
        QTest::addColumn<QString>("label");
        // Encoded in full, 300 syllables would need 2700 characters, far more than a file name may
        // hold.
        QTest::newRow("korean") << QString(300, QChar(0xD55C));
        QTest::newRow("latin") << QString(400, QLatin1Char('a'));
        // Surrogate pairs must not be cut in half.
        QString emoji;
        // Each of these characters is two QChars and four UTF-8 bytes, so twelve characters once
        // encoded.
        for (int i = 0; i < 100; ++i)
            emoji += QString::fromUtf8("\xF0\x9F\x93\x9D");
        QTest::newRow("emoji") << emoji;
        // Hyphens are escaped too, so these 200 grow to 600 characters.
        QTest::newRow("mixed") << QStringLiteral("중간 보고서 - ") + QString(200, QLatin1Char('-'));
    }

    void longLabelStaysWithinNameLimit()
    {
        QFETCH(QString, label);
        const QByteArray bytes = sampleDocumentBytes(QStringLiteral("본문"));
        const QString id = saveDocumentVersion(m_docPath, bytes, label, 50);
        QVERIFY(!id.isEmpty());
        const QString fileName = id + QStringLiteral(".bxver");
        // The limit of 200 bytes covers the whole file name, extension included.
        QVERIFY2(fileName.toUtf8().size() <= 200, qPrintable(fileName));

        // The shortened label in the name still decodes to whole characters.
        QString inName = id.mid(id.indexOf(QStringLiteral("__")) + 2);
        // A shortened label is followed by one extra character in the name, which has to go before
        // decoding.
        inName.chop(1);
        const QString decoded = QUrl::fromPercentEncoding(inName.toLatin1());
        // A cut inside a UTF-8 sequence would show up as a replacement character.
        QVERIFY(!decoded.contains(QChar::ReplacementCharacter));
        QVERIFY(!decoded.isEmpty());
        QVERIFY(label.startsWith(decoded));

        const QList<BxDocumentVersion> versions = listDocumentVersions(m_docPath);
        QCOMPARE(versions.size(), 1);
        // The listing must return the full label although the name holds only its beginning, and
        // the content must still read back unchanged.
        QCOMPARE(versions.first().label, label);
        QCOMPARE(readDocumentVersion(m_docPath, id), bytes);
        QVERIFY(deleteDocumentVersion(m_docPath, id));
        QVERIFY(listDocumentVersions(m_docPath).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBxVersionStore)
#include "tst_bxversionstore.moc"
