// Edits around objects through the real canvas, each checked in the model and
// again after a save and a reopen in HWPX and DOCX: the caret after an
// inserted object, a ticked form check box, a picture changed to a floating
// wrap mode.

#include "bxhwpxfixture.h"
#include "bxvmfixture.h"

#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxshape.h"
#include "doc/bxtablecell.h"
#include "package/bxzip.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace bxtest;

namespace {

// Each QChar travels as its own KeyPress with key code 0, so the receiver has to insert the
// event's text and cannot go by the key. sendEvent runs the handler before it returns, so the text
// has been handled when this function ends and a test needs no event loop.
void typeText(QObject *target, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(target, &press);
    }
}

// Unlike typeText, this event carries a real key code, so a handler that looks at the key rather
// than the text sees Return.
void pressEnter(QObject *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(target, &press);
}

// Encodes a one-colour image in memory. The result stays empty when Qt has no writer for the
// format, which is why floatingWrapKeepsThePicture checks its JPEG bytes before using them.
QByteArray pictureBytes(const char *format, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Every block of every section, cells included, in reading order.
void collectBlocks(const std::vector<std::unique_ptr<BxBlock>> &blocks, QList<const BxBlock *> &out)
{
    for (const auto &block : blocks) {
        out << block.get();
        // A table is listed before the content of its cells, and the recursion below also reaches
        // tables nested in cells.
        if (block->type() != BxBlockType::Table)
            continue;
        const auto *table = static_cast<const BxTable *>(block.get());
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                // A grid position can yield null and is then skipped.
                if (const BxTableCell *cell = table->cellAt(r, c))
                    collectBlocks(cell->blocks, out);
            }
        }
    }
}

QList<const BxBlock *> allBlocks(const BxDocument &document)
{
    // The list holds borrowed pointers: they are good only while the document lives and its blocks
    // are not replaced, so collect them again after an edit.
    QList<const BxBlock *> out;
    for (int s = 0; s < document.sectionCount(); ++s)
        collectBlocks(document.section(s)->blocks, out);
    return out;
}

// The objects of one kind ("equation", "chart", "picture", "shape"), with
// pictures told from charts by the chart's alternative text.
QList<const BxBlock *> objectsOf(const BxDocument &document, const QString &kind)
{
    // A kind outside the four names matches no case and gives an empty list, so a misspelt kind
    // shows up as a wrong count in the caller.
    QList<const BxBlock *> found;
    for (const BxBlock *block : allBlocks(document)) {
        switch (block->type()) {
        case BxBlockType::MathBlock:
            if (kind == QLatin1String("equation"))
                found << block;
            break;
        case BxBlockType::Shape:
            if (kind == QLatin1String("shape"))
                found << block;
            break;
        case BxBlockType::Image: {
            // Charts and pictures share one block type, and only an alternative text of exactly
            // "chart" parts them. A test picture must therefore carry another text, or it is
            // counted as a chart.
            const bool chart = static_cast<const BxImage *>(block)->altText == QLatin1String("chart");
            if (kind == (chart ? QLatin1String("chart") : QLatin1String("picture")))
                found << block;
            break;
        }
        default:
            break;
        }
    }
    return found;
}

// The text of the paragraphs that follow the first block of `kind`.
QStringList textsAfter(const BxDocument &document, const QString &kind)
{
    // Without an object of the kind the result is empty. Empty paragraphs after the object are
    // kept as empty strings, so a caller that does not care about them has to remove them itself.
    const QList<const BxBlock *> objects = objectsOf(document, kind);
    QStringList texts;
    bool after = false;
    for (const BxBlock *block : allBlocks(document)) {
        if (!objects.isEmpty() && block == objects.first())
            after = true;
        else if (after && block->type() == BxBlockType::Paragraph)
            texts << static_cast<const BxParagraph *>(block)->plainText();
    }
    return texts;
}

QString savedPath(const QTemporaryDir &dir, const QString &name, const QString &suffix)
{
    return dir.filePath(name + QLatin1Char('.') + suffix);
}

} // namespace

// The data-driven tests follow one pattern: edit in a first fixture, check the model, save, let
// that fixture go, then open the file in a second one. What the second fixture finds can thus come
// only from the file.
class TestVmObjectEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void caretLeavesInsertedObject_data();
    void caretLeavesInsertedObject();
    void tickedCheckBoxStaysInItsField_data();
    void tickedCheckBoxStaysInItsField();
    void tickedBoxAmongSeveralInARunIsSaved();
    void floatingWrapKeepsThePicture_data();
    void floatingWrapKeepsThePicture();

private:
    // Shared by all the tests and rows. Saved documents carry the row's values in their names to
    // stay apart, while insert.png, form.csv and form.json are simply written again by each row
    // that needs them.
    QTemporaryDir m_dir;
};

// Qt Test runs this slot before the others and skips them if it fails, so no test has to check the
// directory again.
void TestVmObjectEdits::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestVmObjectEdits::caretLeavesInsertedObject_data()
{
    // Two suffixes times four kinds give eight rows, named like "equation hwpx".
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("suffix");
    for (const char *suffix : {"hwpx", "docx"}) {
        for (const char *kind : {"equation", "chart", "picture", "shape"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(kind, suffix))) << kind << suffix;
    }
}

// Typing after an insertion goes into a paragraph after the object, and
// Enter there makes no copy of it.
void TestVmObjectEdits::caretLeavesInsertedObject()
{
    QFETCH(QString, kind);
    QFETCH(QString, suffix);
    const QString path = savedPath(m_dir, QStringLiteral("caret-") + kind, suffix);
    {
        // The inner scope destroys this fixture before the file is opened again below.
        VmFixture f;
        f.setBody(paragraph("Before"));
        f.attach();
        // "Before" has six characters, so position 6 is the end of the paragraph and the object
        // goes in after its text.
        f.canvasCaret().setPosition(6);
        if (kind == QLatin1String("equation")) {
            f.vm.insertMath(QStringLiteral("x^2"));
        } else if (kind == QLatin1String("chart")) {
            f.vm.insertChart(QStringLiteral("bar"), {1, 2, 3}, {"a", "b", "c"});
        } else if (kind == QLatin1String("picture")) {
            // insertPicture takes a file URL, so the bytes have to be on disk first, and the file
            // is closed so that they are flushed before it is read.
            const QString png = m_dir.filePath(QStringLiteral("insert.png"));
            QFile file(png);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(pictureBytes("PNG", 40, 20));
            file.close();
            QVERIFY(f.vm.insertPicture(QUrl::fromLocalFile(png)));
        } else {
            f.vm.insertShape(QStringLiteral("rectangle"), 80, 40);
        }
        // The caret is deliberately not moved here: the text lands wherever the insertion left it,
        // which is what the test is about.
        typeText(f.canvas, QStringLiteral("typed"));
        pressEnter(f.canvas);
        typeText(f.canvas, QStringLiteral("more"));
        // The typing went to the canvas, so the model is compared only after the write-back.
        f.writeBack();
        QCOMPARE(objectsOf(*f.doc(), kind).size(), 1);
        // This comparison is exact: an additional empty paragraph after the object, or "typed" and
        // "more" left in one paragraph, fails it.
        QCOMPARE(textsAfter(*f.doc(), kind), (QStringList{"typed", "more"}));
        if (kind == QLatin1String("equation"))
            QCOMPARE(static_cast<const BxMathBlock *>(objectsOf(*f.doc(), kind).first())->latex,
                     QStringLiteral("x^2"));
        f.vm.saveDocumentAs(QUrl::fromLocalFile(path));
        // The edits have marked the document modified, so a cleared flag tells that the save went
        // through.
        QVERIFY(!f.doc()->isModified());
    }
    VmFixture g;
    g.vm.openDocument(QUrl::fromLocalFile(path));
    QCOMPARE(objectsOf(*g.doc(), kind).size(), 1);
    QStringList after = textsAfter(*g.doc(), kind);
    // The reopened file may hold empty paragraphs around the object. They are dropped here, so
    // {"typed", "", "more"} passes while a lost, joined or reordered text still fails.
    after.removeAll(QString());
    QCOMPARE(after, (QStringList{"typed", "more"}));
    if (kind == QLatin1String("equation"))
        QCOMPARE(static_cast<const BxMathBlock *>(objectsOf(*g.doc(), kind).first())->latex,
                 QStringLiteral("x^2"));
}

void TestVmObjectEdits::tickedCheckBoxStaysInItsField_data()
{
    // Both caret sides are run for both formats, four rows in all.
    QTest::addColumn<bool>("caretAfterBox");
    QTest::addColumn<QString>("suffix");
    for (const char *suffix : {"hwpx", "docx"}) {
        QTest::newRow(qPrintable(QStringLiteral("caret after the box, %1").arg(suffix)))
            << true << suffix;
        QTest::newRow(qPrintable(QStringLiteral("caret before the box, %1").arg(suffix)))
            << false << suffix;
    }
}

// The ticked glyph keeps the box's own format and field, wherever the caret
// stands beside it, so the form data, both exports and the saved file say
// "true".
void TestVmObjectEdits::tickedCheckBoxStaysInItsField()
{
    QFETCH(bool, caretAfterBox);
    QFETCH(QString, suffix);
    const QString path = savedPath(m_dir, QStringLiteral("box-%1").arg(caretAfterBox), suffix);
    const QVariantList ticked{QVariantMap{{"name", "agree"}, {"kind", "checkbox"}, {"value", "true"}}};
    {
        VmFixture f;
        // The text before the box is bold, so a glyph that took its format from the neighbouring
        // run would differ from the box's own.
        f.setBody(paragraph({run("Agree ", true)}), paragraph("end"));
        f.attach();
        f.canvasCaret().setPosition(6);
        f.vm.insertCheckbox(false, QStringLiteral("agree"));
        // "Agree " fills positions 0 to 5 and the box is the character at 6. Position 6 is thus
        // just before the box and 7 just after it, and the toggle has to find the same box from
        // either side.
        f.canvasCaret().setPosition(caretAfterBox ? 7 : 6);
        QVERIFY(f.vm.toggleCheckboxAtCursor());
        QCOMPARE(f.vm.formFieldValues(), ticked);

        f.writeBack();
        const BxParagraph *first = f.paragraphAt(0);
        QVERIFY(first);
        // Without this flag the loop would pass when no run holds the ticked glyph at all.
        bool found = false;
        for (const BxRun &r : first->runs) {
            if (!r.text.contains(QChar(0x2611)))
                continue;
            found = true;
            // The glyph must be alone in its run. Had it been merged into "Agree ", the field name
            // and kind checked next would cover the label too.
            QCOMPARE(r.text, QString(QChar(0x2611)));
            QCOMPARE(r.extras->formFieldName, QStringLiteral("agree"));
            QCOMPARE(r.extras->formFieldKind, 2);
        }
        QVERIFY(found);

        const QString csv = m_dir.filePath(QStringLiteral("form.csv"));
        const QString json = m_dir.filePath(QStringLiteral("form.json"));
        // The two calls differ only in the file name, so its suffix is what selects CSV or JSON.
        QVERIFY(f.vm.exportFormData(QUrl::fromLocalFile(csv)));
        QVERIFY(f.vm.exportFormData(QUrl::fromLocalFile(json)));
        QFile csvFile(csv);
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        // One header row of field names and one row of values, each ended by CR LF. The bytes are
        // compared, so the line ends count too.
        QCOMPARE(csvFile.readAll(), QByteArray("agree\r\ntrue\r\n"));
        QFile jsonFile(json);
        QVERIFY(jsonFile.open(QIODevice::ReadOnly));
        // The value is the string "true", not a JSON boolean.
        QCOMPARE(QJsonDocument::fromJson(jsonFile.readAll()).object(),
                 (QJsonObject{{"agree", "true"}}));

        f.vm.saveDocumentAs(QUrl::fromLocalFile(path));
        QVERIFY(!f.doc()->isModified());
    }
    VmFixture g;
    g.vm.openDocument(QUrl::fromLocalFile(path));
    QCOMPARE(g.vm.formFieldValues(), ticked);
}

// Two check boxes in one run, as Hancom writes a row of them: the second
// ticked in the window is saved ticked, and the first keeps its value.
void TestVmObjectEdits::tickedBoxAmongSeveralInARunIsSaved()
{
    // Builds one unticked button. The name doubles as its caption and is what the check at the end
    // uses to tell the boxes apart.
    const auto box = [](const QByteArray &name) {
        return "<hp:checkBtn caption=\"" + name + "\" value=\"UNCHECKED\" radioGroupName=\"\" triState=\"0\" name=\""
               + name + "\" foreColor=\"#000000\" backColor=\"#FFFFFF\" groupName=\"\" tabStop=\"1\" editable=\"1\" "
               "tabOrder=\"1\" enabled=\"1\" borderTypeIDRef=\"0\" drawFrame=\"1\" printable=\"1\" command=\"\">"
               "<hp:formCharPr charPrIDRef=\"0\" followContext=\"0\" autoSz=\"0\" wordWrap=\"0\"/>"
               "<hp:sz width=\"7087\" widthRelTo=\"ABSOLUTE\" height=\"1984\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
               "<hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" "
               "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
               "vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
               "</hp:checkBtn>";
    };
    const QString path = savedPath(m_dir, QStringLiteral("boxes"), QStringLiteral("hwpx"));
    // Both buttons sit inside a single run element, so a save that handled just one box per run
    // would lose the second tick or put it on the first.
    QVERIFY(BxHwpxFixture::packFixture(
        path, {BxHwpxFixture::fixtureSection(BxHwpxFixture::fixtureParagraph(
                  "<hp:run charPrIDRef=\"0\">" + box("CheckBox1") + box("CheckBox2") + "<hp:t/></hp:run>", 1))}));
    {
        VmFixture f;
        f.vm.openDocument(QUrl::fromLocalFile(path));
        QVERIFY(f.doc());
        f.attach();
        const QString shown = f.text()->toPlainText();
        // The inner search finds the first box and the outer one starts a character later. With
        // one box or none the result is -1, which the next line rejects.
        const qsizetype second = shown.indexOf(QChar(0x2610), shown.indexOf(QChar(0x2610)) + 1);
        QVERIFY(second > 0);
        f.canvasCaret().setPosition(int(second) + 1);
        QVERIFY(f.vm.toggleCheckboxAtCursor());
        // The save overwrites the fixture file. No writeBack comes first, so the tick has to reach
        // the file through the toggle and the save alone.
        f.vm.saveDocumentAs(QUrl::fromLocalFile(path));
        QVERIFY(!f.doc()->isModified());
    }
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    QStringList values;
    // The section's XML is read directly, so the stored attribute of each button is compared and
    // not what a reopen makes of it. An absent part would give an empty list and fail the
    // comparison.
    QXmlStreamReader reader(parts.value(QStringLiteral("Contents/section0.xml")));
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"checkBtn")
            values << reader.attributes().value(QLatin1String("name")).toString() + u'='
                          + reader.attributes().value(QLatin1String("value")).toString();
    }
    QCOMPARE(values, (QStringList{QStringLiteral("CheckBox1=UNCHECKED"), QStringLiteral("CheckBox2=CHECKED")}));
}

void TestVmObjectEdits::floatingWrapKeepsThePicture_data()
{
    // Three modes times two suffixes give six rows.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("suffix");
    for (const char *suffix : {"hwpx", "docx"}) {
        for (const char *mode : {"left", "right", "page"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(mode, suffix))) << mode << suffix;
    }
}

// An inline JPEG with alternative text and a crop goes floating: its bytes,
// type, alternative text and crop stay; only its placement changes.
void TestVmObjectEdits::floatingWrapKeepsThePicture()
{
    QFETCH(QString, mode);
    QFETCH(QString, suffix);
    const QString path = savedPath(m_dir, QStringLiteral("wrap-") + mode, suffix);
    const QByteArray jpeg = pictureBytes("JPG", 64, 32);
    QVERIFY(!jpeg.isEmpty());
    const QString alt = QStringLiteral("Harbour at dawn");
    // A failing QCOMPARE or QVERIFY returns from the lambda only, not from the test. Any caller
    // with steps after it must look at currentTestFailed, as the first call below does.
    auto check = [&](const BxDocument &document) {
        const QList<const BxBlock *> pictures = objectsOf(document, QStringLiteral("picture"));
        QCOMPARE(pictures.size(), 1);
        const auto *picture = static_cast<const BxImage *>(pictures.first());
        // Only being off the inline placement is required here. The exact mode is compared once,
        // through imageWrap, before the save.
        QVERIFY(picture->placement != 0);
        QCOMPARE(picture->altText, alt);
        QCOMPARE(picture->mimeType, QStringLiteral("image/jpeg"));
        // Byte equality rules out a re-encoded picture, which would look alike but lose quality.
        QVERIFY(picture->data == jpeg);
        // QCOMPARE allows floating-point values a tiny relative error, so a crop need not come
        // back bit for bit.
        QCOMPARE(picture->cropLeft, 0.1);
        QCOMPARE(picture->cropBottom, 0.2);
    };
    {
        VmFixture f;
        auto image = std::make_unique<BxImage>();
        image->data = jpeg;
        image->mimeType = QStringLiteral("image/jpeg");
        image->altText = alt;
        image->width = 120;
        image->height = 60;
        image->cropLeft = 0.1;
        image->cropBottom = 0.2;
        // The picture moves into the document here and the local pointer is null afterwards, so
        // check compares with jpeg and alt instead.
        f.setBody(paragraph("Above"), std::move(image), paragraph("Below"));
        f.attach();
        f.canvas->refreshLayout();
        // A reference is needed: a copied QTextCursor would move on its own and leave the canvas
        // caret where it was.
        QTextCursor &caret = f.canvasCaret();
        caret.movePosition(QTextCursor::Start);
        // The picture is the second block, so one step from the start puts the caret on it, where
        // setImageWrap looks for its target.
        caret.movePosition(QTextCursor::NextBlock);
        QVERIFY(f.vm.setImageWrap(mode));
        QCOMPARE(f.vm.imageWrap(), mode);
        f.writeBack();
        check(*f.doc());
        if (QTest::currentTestFailed())
            return;
        f.vm.saveDocumentAs(QUrl::fromLocalFile(path));
        QVERIFY(!f.doc()->isModified());
    }
    VmFixture g;
    g.vm.openDocument(QUrl::fromLocalFile(path));
    check(*g.doc());
}

QTEST_MAIN(TestVmObjectEdits)
#include "tst_vmobjectedits.moc"
