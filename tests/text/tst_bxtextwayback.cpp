// What the editor changes in the text document reaches the saved file: the
// way back to the model, then HWPX and DOCX written and read again.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtabstop.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxmodelfromtext.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>

using namespace brixo::Doc;
using P = BxExtendedDocument;

namespace {

using Edit = std::function<void(QTextCursor &)>;
using Check = std::function<bool(const BxParagraph &)>;

const BxRun *firstTextRun(const BxParagraph &paragraph)
{
    for (const BxRun &run : paragraph.runs) {
        if (!run.text.isEmpty())
            return &run;
    }
    return nullptr;
}

bool nearly(double a, double b) { return std::abs(a - b) < 0.51; }

const BxParagraph *firstParagraph(const BxDocument &doc)
{
    for (int s = 0; s < doc.sectionCount(); ++s) {
        for (const auto &block : doc.section(s)->blocks) {
            if (block && block->type() == BxBlockType::Paragraph
                && !static_cast<const BxParagraph &>(*block).plainText().trimmed().isEmpty())
                return static_cast<const BxParagraph *>(block.get());
        }
    }
    return nullptr;
}

void mergeChars(QTextCursor &cursor, const QTextCharFormat &format)
{
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
}

void mergeBlock(QTextCursor &cursor, const QTextBlockFormat &format)
{
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
}

} // namespace

class TestTextWayBack : public QObject
{
    Q_OBJECT
private slots:
    void editorFormatsReachSavedFiles_data();
    void editorFormatsReachSavedFiles();
};

void TestTextWayBack::editorFormatsReachSavedFiles_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Check>("check");
    QTest::addColumn<QString>("savedLoss"); // why the saved file cannot hold it yet

    const QStringList targets = {QStringLiteral("hwpx"), QStringLiteral("docx")};
    // Losses of the file formats' writers and readers, not of the way back.
    const QHash<QString, QString> losses = {
        {QStringLiteral("all capitals hwpx"),
         QStringLiteral("the HWPX character properties have no capitals")},
        {QStringLiteral("underline colour docx"),
         QStringLiteral("the DOCX writer or reader drops the underline colour")},
    };
    auto rows = [&](const char *name, const Edit &edit, const Check &check) {
        for (const QString &target : targets) {
            const QString row = QStringLiteral("%1 %2").arg(QLatin1String(name), target);
            QTest::newRow(qPrintable(row)) << target << edit << check << losses.value(row);
        }
    };
    // Character formats: bold counts from weight 700.
    rows("bold", [](QTextCursor &c) { QTextCharFormat f; f.setFontWeight(700); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat.bold; });
    rows("italic", [](QTextCursor &c) { QTextCharFormat f; f.setFontItalic(true); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat.italic; });
    rows("all capitals",
         [](QTextCursor &c) { QTextCharFormat f; f.setFontCapitalization(QFont::AllUppercase); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat.allCaps; });
    rows("letter spacing",
         [](QTextCursor &c) { QTextCharFormat f; f.setFontLetterSpacingType(QFont::PercentageSpacing); f.setFontLetterSpacing(110); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && nearly(r->charFormat.letterSpacing, 10); });
    rows("underline colour",
         [](QTextCursor &c) { QTextCharFormat f; f.setUnderlineStyle(QTextCharFormat::SingleUnderline); f.setUnderlineColor(QColor(255, 0, 0)); mergeChars(c, f); },
         [](const BxParagraph &p) {
             const BxRun *r = firstTextRun(p);
             return r && r->charFormat.underline == 1 && r->charFormat.underlineColor == QColor(255, 0, 0);
         });
    rows("baseline offset",
         [](QTextCursor &c) { QTextCharFormat f; f.setProperty(P::HwpxCharOffset, 10.0); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat.baselineOffset > 0; });
    // Paragraph formats.
    rows("shading",
         [](QTextCursor &c) { QTextBlockFormat f; f.setProperty(P::BxParaShadingColor, QStringLiteral("#ffff00")); mergeBlock(c, f); },
         [](const BxParagraph &p) { return QColor::fromString(p.paraFormat.shadingColor) == QColor(255, 255, 0); });
    rows("tab stops",
         [](QTextCursor &c) {
             BxTabStop stop;
             stop.position = 144;
             stop.alignment = 2;
             QTextBlockFormat f;
             f.setProperty(P::BxParaTabStops, QString::fromUtf8(QJsonDocument(QJsonArray{stop.toJson()}).toJson(QJsonDocument::Compact)));
             mergeBlock(c, f);
         },
         [](const BxParagraph &p) {
             return p.paraFormat.tabStops.size() == 1 && nearly(p.paraFormat.tabStops.first().position, 144)
                    && p.paraFormat.tabStops.first().alignment == 2;
         });
    rows("drop cap",
         [](QTextCursor &c) { QTextBlockFormat f; f.setProperty(P::BxDropCap, 1); f.setProperty(P::BxDropCapLines, 2); mergeBlock(c, f); },
         [](const BxParagraph &p) { return p.paraFormat.dropCap == 1 && p.paraFormat.dropCapLines == 2; });
    rows("custom bullet",
         [](QTextCursor &c) { QTextBlockFormat f; f.setProperty(P::HwpxBulletType, 5); f.setProperty(P::HwpxBulletCustomChar, QStringLiteral("★")); mergeBlock(c, f); },
         [](const BxParagraph &p) { return p.paraFormat.bulletType == 5 && p.paraFormat.bulletCustomChar == QStringLiteral("★"); });
}

void TestTextWayBack::editorFormatsReachSavedFiles()
{
    QFETCH(QString, target);
    QFETCH(Edit, edit);
    QFETCH(Check, check);
    QFETCH(QString, savedLoss);

    BxDocument model;
    BxSection *section = model.addSection();
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("글자 text");
    run.charFormat.fontSize = 12;
    paragraph->runs.append(run);
    section->addBlock(std::move(paragraph));

    auto doc = buildExtendedDocument(model);
    QTextCursor cursor(doc.get());
    edit(cursor);
    BxDocument back = modelFromExtendedDocument(*doc);
    const BxParagraph *edited = firstParagraph(back);
    QVERIFY(edited);
    QVERIFY2(check(*edited), "the way back lost the edit");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("edited.") + target);
    std::optional<BxDocument> reopened;
    if (target == QLatin1String("hwpx")) {
        brixo::Hwpx::BxHwpxWriter writer;
        QVERIFY2(writer.write(back, path), qPrintable(writer.lastError()));
        brixo::Hwpx::BxHwpxParser parser;
        reopened = parser.open(path);
    } else {
        brixo::Docx::BxDocxWriter writer;
        QVERIFY2(writer.write(back, path), qPrintable(writer.lastError()));
        brixo::Docx::BxDocxParser parser;
        reopened = parser.open(path);
    }
    QVERIFY(reopened);
    const BxParagraph *saved = firstParagraph(*reopened);
    QVERIFY(saved);
    if (!savedLoss.isEmpty())
        QEXPECT_FAIL("", qPrintable(savedLoss), Abort);
    QVERIFY2(check(*saved), "the saved file lost the edit");
}

QTEST_MAIN(TestTextWayBack)
#include "tst_bxtextwayback.moc"
