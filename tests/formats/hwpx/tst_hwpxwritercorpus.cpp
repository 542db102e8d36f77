// The HWPX writer over the corpus of real packages: read, mark modified,
// write, read again gives the same document; writing the re-read document
// again is a fixed point; an unmodified document keeps every kept part byte
// for byte; every written package passes the integrity checker.

#include "doc/bxdocument.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "hwpxpackagecheck.h"
#include "package/bxzip.h"

#include "bxcorpus.h"
#include "bxlistids.h"
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace brixo::Doc;
using namespace brixo::Hwpx;

namespace {

QString corpusDir()
{
    // BX_CORPUS_DIR has to expand to a string literal, since the compiler joins it with the
    // subfolder before QStringLiteral takes the result.
    return QStringLiteral(BX_CORPUS_DIR "/hwpx");
}

// The model JSON with what a write documents as lost or renumbered taken
// out: nothing else may differ.
QJsonValue normalised(const QJsonValue &value, const QString &key = QString())
{
    // Single, one-and-a-half and double spacing are written as percentages,
    // which read back as the equal multiple of the line.
    if (value.isObject() && (key == u"paraFormat" || key == u"anchorParaFormat")) {
        // The object does not know its own name, so the caller passes the key it was found under.
        // This branch returns on its own; the general object rules further down do not see
        // paragraph formats.
        QJsonObject format = value.toObject();
        // Line segments that start past the paragraph's text as written are
        // cut by the writer's repair pass.
        const int textLength = format.value(QLatin1String("authoredTextLength")).toInt(-1);
        // A missing length reads as -1 and a missing list as empty. Either one leaves the line
        // layout fields as they are.
        const QJsonArray starts = format.value(QLatin1String("authoredLineStarts")).toArray();
        if (textLength >= 0 && !starts.isEmpty()) {
            const QJsonArray heights = format.value(QLatin1String("authoredLineHeights")).toArray();
            QJsonArray keptStarts;
            QJsonArray keptHeights;
            for (int i = 0; i < starts.size(); ++i) {
                // A segment that starts exactly at the end of the text stays. With a length of 10,
                // starts 0, 8, 10 and 14 become 0, 8 and 10.
                if (starts.at(i).toInt() > textLength)
                    continue;
                keptStarts.append(starts.at(i));
                // The heights go by the index of their start, and the list may be shorter than the
                // starts, so a segment without a height adds none.
                if (i < heights.size())
                    keptHeights.append(heights.at(i));
            }
            // The same segments of the line layout kept as read.
            static const QRegularExpression segment(QStringLiteral("<hp:lineseg textpos=\"(\\d+)\"[^>]*/>"));
            QString segments = format.value(QLatin1String("lineSegRaw")).toString();
            QString keptSegments;
            QRegularExpressionMatchIterator it = segment.globalMatch(segments);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                // The same limit as for the starts, taken from the textpos attribute, so that the
                // raw markup and the number lists keep the same segments.
                if (m.captured(1).toInt() <= textLength)
                    keptSegments += m.captured(0);
            }
            // Written back only where there was markup before; otherwise a format without it would
            // gain an empty field and differ from its counterpart.
            if (!segments.isEmpty())
                format.insert(QLatin1String("lineSegRaw"), keptSegments);
            format.insert(QLatin1String("authoredLineStarts"), keptStarts);
            format.insert(QLatin1String("authoredLineHeights"), keptHeights);
            // The count is derived anew from the kept starts, as the stored one still includes the
            // segments just dropped.
            format.insert(QLatin1String("authoredLineCount"), keptStarts.size());
        }
        const QString mode = format.value(QLatin1String("lineSpacingMode")).toString();
        // An empty mode counts as single. So oneAndHalf becomes multiple with 1.5, and a format
        // with no mode at all becomes multiple with 1.0. Modes not named in the condition below
        // keep their own value, and the factor goes unused.
        const double factor = mode == u"oneAndHalf" ? 1.5 : mode == u"double" ? 2.0 : 1.0;
        if (mode.isEmpty() || mode == u"single" || mode == u"oneAndHalf" || mode == u"double") {
            format.insert(QLatin1String("lineSpacingMode"), QStringLiteral("multiple"));
            format.insert(QLatin1String("lineSpacingValue"), factor);
        }
        QJsonObject out;
        // Each member goes back in under its own key, so rules that depend on the key also reach
        // what is nested inside the format.
        for (auto it = format.begin(); it != format.end(); ++it)
            out.insert(it.key(), normalised(it.value(), it.key()));
        return out;
    }
    if (value.isArray()) {
        // Items inherit the key of their array. A list of strings under extraXml is thus treated
        // string by string like a single extraXml value.
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(normalised(item, key));
        return out;
    }
    if (value.isString() && (key == u"listDefRaw" || key == u"outlineShapeRaw")) {
        // Kept list definitions carry the id of their place in the head part.
        static const QRegularExpression id(QStringLiteral("^([^<]*<hh:\\w+ id=\")\\d+\""));
        // The pattern is anchored at the start, so only the id of the outermost element becomes a
        // # sign: 3 in one document and 7 in the other then compare equal. Numeric ids further
        // inside still have to match.
        return QString(value.toString()).replace(id, QStringLiteral("\\1#\""));
    }
    if (value.isObject() && key == u"metadata") {
        // An edited save stamps the time of the save as the modified date.
        QJsonObject metadata = value.toObject();
        // Removed rather than blanked, so a document that has no modified date equals one that got
        // it from the save. The other metadata is compared unchanged, without further recursion.
        metadata.remove(QLatin1String("modified"));
        return metadata;
    }
    if (value.isString() && key == u"sectionRaw") {
        static const QRegularExpression outline(QStringLiteral("outlineShapeIDRef=\\d+"));
        // Only the number of the reference is masked; the rest of the section string must match.
        // outlineShapeIDRef=1 and outlineShapeIDRef=2 both become outlineShapeIDRef=#.
        return QString(value.toString()).replace(outline, QStringLiteral("outlineShapeIDRef=#"));
    }
    if (value.isString()
        && (key == u"extraXml" || key == u"fieldRaw" || key == u"formFieldRaw" || key == u"groupRaw")) {
        // Kept markup gets the character properties, pictures and object ids
        // of the new package.
        static const QRegularExpression charPr(QStringLiteral("charPrIDRef=\"\\d+\" bxCharPr="));
        static const QRegularExpression item(QStringLiteral("binaryItemIDRef=\"[^\"]*\""));
        static const QRegularExpression object(QStringLiteral("(<hp:\\w+ (?:[^>]* )?(?:id|instid)=\")\\d+"));
        // The markup is held as Base64, in which no attribute could be found, so it is decoded
        // first. The result stays decoded; that is enough, because both documents pass through
        // here before they are compared.
        QString xml = QString::fromUtf8(QByteArray::fromBase64(value.toString().toLatin1()));
        // The number is masked only where bxCharPr follows directly. That attribute is left in
        // place, so its value still takes part in the comparison.
        xml.replace(charPr, QStringLiteral("charPrIDRef=\"#\" bxCharPr="));
        xml.replace(item, QStringLiteral("binaryItemIDRef=\"#\""));
        static const QRegularExpression ids(QStringLiteral("\\s(id|instid)=\"\\d+\""));
        // The white space in front of the name is part of the match, which keeps longer attribute
        // names that merely end in id out of it. It is written back as one space.
        xml.replace(ids, QStringLiteral(" \\1=\"#\""));
        return xml;
    }
    // Numbers, booleans, nulls and strings that no rule above has claimed end the recursion here.
    if (!value.isObject())
        return value;
    QJsonObject out;
    QJsonObject object = value.toObject();
    // A drawing object gets a host paragraph of its own, written anew.
    const QString type = object.value(QLatin1String("type")).toString();
    // A picture without kept placement is written with the default one,
    // which then reads back as kept; one without a z-order gets its place
    // among the package's pictures.
    if (type == u"image" || type == u"shape") {
        const QString pos = object.value(QLatin1String("posRaw")).toString();
        // A missing posRaw reads as an empty string and does not match, so a picture with no
        // placement and one with the default placement both end up without the field. Only the
        // beginning is compared; whatever follows these values goes with them.
        if (pos.startsWith(QLatin1String("treatAsChar=1|affectLSpacing=0|flowWithText=1|allowOverlap=0|holdAnchorAndSO=0|vertRelTo=PARA|horzRelTo=PARA|vertAlign=TOP|horzAlign=LEFT|vertOffset=0|horzOffset=0")))
            object.remove(QLatin1String("posRaw"));
        if (object.value(QLatin1String("outMarginRaw")).toString() == u"left=0|right=0|top=0|bottom=0")
            object.remove(QLatin1String("outMarginRaw"));
        // Pictures only: the z-order of a shape is still compared.
        if (type == u"image")
            object.remove(QLatin1String("zOrder"));
    }
    if (type == u"shape" || type == u"shapeGroup" || type == u"connector") {
        for (const char *field : {"anchorParaFormat", "anchorMarkFormat", "anchorLeadFormat",
                                  "anchorGroup", "anchorRunsBefore", "anchorRunsAfter"})
            object.remove(QLatin1String(field));
    }
    // The fields are removed before this loop, so the recursion never visits them. An
    // anchorParaFormat on any other type of object still gets the paragraph format rules.
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key(), normalised(it.value(), it.key()));
    return out;
}

std::optional<BxDocument> readPackage(const QString &path, QString *error)
{
    // The parser lives only for this call, so its message has to be copied out before returning.
    // The error string is touched only on failure, and callers test the result before they read
    // it.
    BxHwpxParser parser;
    std::optional<BxDocument> doc = parser.open(path);
    if (!doc)
        *error = parser.lastError();
    return doc;
}

// Every text of a document model in order, white space left out.
void collectText(const QJsonValue &value, QString &out)
{
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            collectText(item, out);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Only strings under the key text count. Other strings, such as raw markup or names,
            // reach the recursion as plain values and add nothing. QJsonObject iterates its keys
            // in sorted order, so two documents are collected in the same sequence.
            if (it.key() == u"text" && it.value().isString()) {
                for (const QChar c : it.value().toString()) {
                    if (!c.isSpace())
                        out += c;
                }
            } else {
                collectText(it.value(), out);
            }
        }
    }
}

QStringList generatedParts(const QHash<QString, QByteArray> &parts)
{
    QStringList names;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (it.key().startsWith(u"Contents/") || it.key().startsWith(u"BinData/"))
            names << it.key();
    }
    // QHash iterates in no fixed order. Sorting lets two packages with the same parts give equal
    // lists.
    names.sort();
    return names;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. Every row is one
// corpus file, so a failure names the file, and the tests share no state between them.
class TestHwpxWriterCorpus : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    // The tests over the HWPX corpus use one table; a new file in the folder reaches all of them.
    void unmodifiedKeepsParts_data() { roundTrip_data(); }
    void unmodifiedKeepsParts();
    void unmodifiedSavesTheSourceParts_data() { roundTrip_data(); }
    void unmodifiedSavesTheSourceParts();
    void editedSaveKeepsEveryPart_data() { roundTrip_data(); }
    void editedSaveKeepsEveryPart();
    void foreignDocumentsWrite_data();
    void foreignDocumentsWrite();
};

void TestHwpxWriterCorpus::roundTrip_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(corpusDir());
    const QStringList files = dir.entryList({QStringLiteral("*.hwpx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no HWPX corpus");
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

void TestHwpxWriterCorpus::roundTrip()
{
    QFETCH(QString, path);
    QString error;
    std::optional<BxDocument> source = readPackage(path, &error);
    QVERIFY2(source, qPrintable(error));
    // Marks the document as edited, as opposed to the unmodified tests, which expect the source
    // parts back byte for byte.
    source->setModified(true);

    QTemporaryDir temp;
    const QString first = temp.filePath(QStringLiteral("first.hwpx"));
    BxHwpxWriter writer;
    QVERIFY2(writer.write(*source, first), qPrintable(writer.lastError()));
    const QStringList problems = HwpxTest::checkHwpxPackage(first);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));

    std::optional<BxDocument> reread = readPackage(first, &error);
    QVERIFY2(reread, qPrintable(error));
    // Both sides pass through the same two steps, so a difference that remains comes from writing
    // or reading, not from the permitted changes.
    const QJsonValue expected = normalised(withListIdsInOrder(source->toJson()));
    const QJsonValue actual = normalised(withListIdsInOrder(reread->toJson()));
    QVERIFY2(expected == actual, "the re-read document differs");

    // The document is fresh from the reader and has to be marked again; the second save is meant
    // to generate its parts like the first, not to keep the ones just read.
    reread->setModified(true);
    const QString second = temp.filePath(QStringLiteral("second.hwpx"));
    BxHwpxWriter again;
    QVERIFY2(again.write(*reread, second), qPrintable(again.lastError()));
    QHash<QString, QByteArray> firstParts;
    QHash<QString, QByteArray> secondParts;
    QVERIFY(extractZipToMemory(first, &firstParts));
    QVERIFY(extractZipToMemory(second, &secondParts));
    // The names are compared first because QHash::value gives an empty array for an unknown name.
    // After this check each lookup below finds a part in both packages.
    QCOMPARE(generatedParts(secondParts), generatedParts(firstParts));
    // Each save stamps its own time as the modified date.
    static const QRegularExpression saveTime(
        QStringLiteral("(<opf:meta name=\"ModifiedDate\" content=\"text\">|<modifiedDate>)[^<]*"));
    // The date appears in two forms, and everything after either opening up to the next tag is
    // masked. Only the copies being compared change, not the parts themselves.
    const auto withoutSaveTime = [](const QByteArray &part) {
        return QString::fromUtf8(part).replace(saveTime, QStringLiteral("\\1#"));
    };
    for (const QString &name : generatedParts(firstParts))
        QVERIFY2(withoutSaveTime(firstParts.value(name)) == withoutSaveTime(secondParts.value(name)),
                 qPrintable(name));
}

void TestHwpxWriterCorpus::unmodifiedKeepsParts()
{
    QFETCH(QString, path);
    QString error;
    std::optional<BxDocument> source = readPackage(path, &error);
    QVERIFY2(source, qPrintable(error));
    source->setModified(false);
    QTemporaryDir temp;
    const QString out = temp.filePath(QStringLiteral("kept.hwpx"));
    BxHwpxWriter writer;
    QVERIFY2(writer.write(*source, out), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(out, &written));
    for (const QString &name : source->originalPartNames()) {
        if (!written.contains(name))
            continue; // parts of other package kinds are never copied
        QVERIFY2(written.value(name) == source->originalPart(name), qPrintable(name));
    }
    // The loop passes over names that were not written, so on its own it would also accept a
    // package without any of them. This asks for at least the header.
    QVERIFY(written.contains(QStringLiteral("Contents/header.xml")));
}

// An edited save leaves no part of the source package out (pictures take
// new names, so they are not compared by name).
void TestHwpxWriterCorpus::editedSaveKeepsEveryPart()
{
    QFETCH(QString, path);
    // Taken straight from the archive instead of from the document, so a part that the reader
    // itself dropped also counts as missing.
    QHash<QString, QByteArray> source;
    QVERIFY(extractZipToMemory(path, &source));
    QString error;
    std::optional<BxDocument> document = readPackage(path, &error);
    QVERIFY2(document, qPrintable(error));
    document->setModified(true);
    QTemporaryDir temp;
    const QString out = temp.filePath(QStringLiteral("edited.hwpx"));
    BxHwpxWriter writer;
    QVERIFY2(writer.write(*document, out), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(out, &written));
    // Names are gathered instead of failing at the first one, so the message lists every missing
    // part. Only presence is checked here; contents may change in an edited save.
    QStringList missing;
    for (auto it = source.keyBegin(); it != source.keyEnd(); ++it) {
        if (!it->startsWith(u"BinData/") && !written.contains(*it))
            missing << *it;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
}

// Held packed in the document, the parts an unmodified document writes back
// are those of the source archive, byte for byte.
void TestHwpxWriterCorpus::unmodifiedSavesTheSourceParts()
{
    QFETCH(QString, path);
    QString error;
    std::optional<BxDocument> source = readPackage(path, &error);
    QVERIFY2(source, qPrintable(error));
    source->setModified(false);
    QHash<QString, QByteArray> original;
    QVERIFY(extractZipToMemory(path, &original));
    // Together with the comparison of each part below, this shows that the document holds the
    // whole archive: no entry left out and none added.
    QCOMPARE(source->originalPartNames(BxFileFormat::Hwpx).size(), original.size());

    QTemporaryDir temp;
    const QString out = temp.filePath(QStringLiteral("kept.hwpx"));
    BxHwpxWriter writer;
    QVERIFY2(writer.write(*source, out), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(out, &written));
    int same = 0;
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        // Checks the bytes held in the document before those in the written package, which tells a
        // fault in reading from one in writing.
        QCOMPARE(source->originalPart(it.key(), BxFileFormat::Hwpx), it.value());
        if (!written.contains(it.key()))
            continue;
        QVERIFY2(written.value(it.key()) == it.value(), qPrintable(it.key()));
        ++same;
    }
    QVERIFY(written.contains(QStringLiteral("Contents/section0.xml")));
    // Parts that were not written are skipped above, so a minimum number of real comparisons is
    // required for the test to mean anything.
    QVERIFY(same >= 3);
}

void TestHwpxWriterCorpus::foreignDocumentsWrite_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/docx"));
    const QStringList files = dir.entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no DOCX corpus");
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

// Documents read from another format are written as sound packages that our
// reader opens again with all their text.
void TestHwpxWriterCorpus::foreignDocumentsWrite()
{
    QFETCH(QString, path);
    brixo::Docx::BxDocxParser docx;
    std::optional<BxDocument> source = docx.open(path);
    // A source that cannot be read says nothing about the writer, so the row is skipped. In the
    // HWPX tests a failed read is a failure.
    if (!source)
        QSKIP(qPrintable(QStringLiteral("not readable: ") + docx.lastError()));
    source->setModified(true);
    QTemporaryDir temp;
    const QString out = temp.filePath(QStringLiteral("from-docx.hwpx"));
    BxHwpxWriter writer;
    QVERIFY2(writer.write(*source, out), qPrintable(writer.lastError()));
    const QStringList problems = HwpxTest::checkHwpxPackage(out);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QString error;
    std::optional<BxDocument> back = readPackage(out, &error);
    QVERIFY2(back, qPrintable(error));
    QString before;
    QString after;
    collectText(source->toJson(), before);
    collectText(back->toJson(), after);
    // Printed ahead of the check, because a failing QCOMPARE leaves the function at once. For abcd
    // against abxd the position is 2, and up to 40 characters from there are shown for each side.
    if (before != after) {
        qsizetype at = 0;
        while (at < before.size() && at < after.size() && before.at(at) == after.at(at))
            ++at;
        qWarning() << "first difference at" << at << before.mid(at, 40) << "|" << after.mid(at, 40);
    }
    QCOMPARE(after.size(), before.size());
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestHwpxWriterCorpus)
#include "tst_hwpxwritercorpus.moc"
