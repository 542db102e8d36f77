// Every readable document of the corpus opened in the view model with the
// real canvas, typed into with key events at its start, at its end and next
// to the first picture, table, equation and shape it holds, saved in its own
// format and opened again. Nothing the document held may be missing: not an
// object, not a word of its text, not a typed word.

#include "bxcorpuseditor.h"
#include "bxviewmodeltestfiles.h"

#include "bxcorpus.h"
#include "canvas/bxextendedcanvas.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "ui/bxeditorviewmodel.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace brixo::Doc;
using namespace BxViewModelFiles;
using namespace BxCorpusEditor;
using brixo::Pennix::BxExtendedCanvas;
using brixo::Ui::BxEditorViewModel;

namespace {

// What a document holds, counted the same way before and after the edit.
struct Census
{
    enum Kind { Pictures, Tables, Shapes, Equations, Charts, Notes, Comments, Fields, Changes,
                Bookmarks, KindCount };
    int counts[KindCount] = {};
    QSet<QString> notes;
    QSet<QString> fields;
    QSet<QString> bookmarks;

    static const char *name(int kind)
    {
        static const char *const names[] = {"pictures", "tables", "shapes and groups",
                                            "equations", "charts", "notes", "comments",
                                            "fields", "tracked changes", "bookmarks"};
        return names[kind];
    }
};

bool isChart(const QString &type)
{
    return type.contains(QLatin1String("chart"), Qt::CaseInsensitive);
}

void countRuns(const QList<BxRun> &runs, Census &census)
{
    int lastChange = 0;
    QString lastAuthor;
    for (const BxRun &run : runs) {
        if (run.extras->linkUrl.startsWith(QLatin1String("#fn-")) || run.extras->linkUrl.startsWith(QLatin1String("#en-")))
            census.notes.insert(run.extras->linkUrl);
        if (run.extras->formFieldKind != 0 || !run.extras->fieldRaw.isEmpty() || !run.extras->crossRefTarget.isEmpty())
            census.fields.insert(QString::number(run.extras->formFieldKind) + run.extras->formFieldName
                                 + QString::fromUtf8(run.extras->fieldRaw) + run.extras->crossRefTarget);
        if (!run.extras->bookmarkName.isEmpty())
            census.bookmarks.insert(run.extras->bookmarkName);
        // Neighbouring runs of one change are one change.
        if (run.extras->changeType != 0 && (run.extras->changeType != lastChange || run.extras->changeAuthor != lastAuthor))
            ++census.counts[Census::Changes];
        lastChange = run.extras->changeType;
        lastAuthor = run.extras->changeAuthor;
        if (run.extras->extraXml.contains("chart"))
            ++census.counts[Census::Charts];
    }
}

void countShape(const BxShape &shape, Census &census);

void countBlocks(const std::vector<std::unique_ptr<BxBlock>> &blocks, Census &census, int depth)
{
    if (depth > 16)
        return;
    for (const auto &block : blocks) {
        if (!block)
            continue;
        countRuns(block->extras->anchorRunsBefore, census);
        countRuns(block->extras->anchorRunsAfter, census);
        switch (block->type()) {
        case BxBlockType::Paragraph:
            countRuns(static_cast<const BxParagraph &>(*block).runs, census);
            break;
        case BxBlockType::Image:
            ++census.counts[Census::Pictures];
            break;
        case BxBlockType::Table: {
            ++census.counts[Census::Tables];
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r)
                for (int c = 0; c < table.columnCount(); ++c)
                    if (const BxTableCell *cell = table.cellAt(r, c))
                        countBlocks(cell->blocks, census, depth + 1);
            break;
        }
        case BxBlockType::MathBlock:
            ++census.counts[Census::Equations];
            break;
        case BxBlockType::Shape:
            countShape(static_cast<const BxShape &>(*block), census);
            break;
        case BxBlockType::ShapeGroup:
            ++census.counts[Census::Shapes];
            for (const auto &member : static_cast<const BxShapeGroup &>(*block).members)
                if (member)
                    countShape(*member, census);
            break;
        case BxBlockType::Connector:
            ++census.counts[Census::Shapes];
            break;
        default:
            break;
        }
    }
}

void countShape(const BxShape &shape, Census &census)
{
    if (!shape.equationSource.isEmpty())
        ++census.counts[Census::Equations];
    else if (isChart(shape.shapeObjectType))
        ++census.counts[Census::Charts];
    else
        ++census.counts[Census::Shapes];
    for (const auto &paragraph : shape.textBlocks)
        if (paragraph)
            countRuns(paragraph->runs, census);
}

Census censusOf(const BxDocument &document)
{
    Census census;
    for (const BxSection &section : document.sections())
        countBlocks(section.blocks, census, 0);
    census.counts[Census::Notes] = int(census.notes.size());
    census.counts[Census::Fields] = int(census.fields.size());
    census.counts[Census::Bookmarks] = int(census.bookmarks.size());
    if (document.commentManager())
        census.counts[Census::Comments] = int(document.commentManager()->comments().size());
    return census;
}

// A place to type at: a top-level block of the model and the word typed.
struct Target
{
    int section = 0;
    int block = 0;
    QString word;
};

// The first picture, table, equation and shape among the top-level blocks.
QList<Target> objectTargets(const BxDocument &document)
{
    QList<Target> targets;
    QSet<QString> found;
    const auto take = [&](int s, int b, const char *word) {
        if (found.contains(QLatin1String(word)))
            return;
        found.insert(QLatin1String(word));
        targets.append({s, b, QLatin1String(word)});
    };
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection *section = document.section(s);
        for (int b = 0; b < section->blockCount(); ++b) {
            const BxBlock *block = section->blockAt(b);
            switch (block->type()) {
            case BxBlockType::Image: take(s, b, "Pennixpicture"); break;
            case BxBlockType::Table: take(s, b, "Pennixtable"); break;
            case BxBlockType::MathBlock: take(s, b, "Pennixequation"); break;
            case BxBlockType::Shape:
                take(s, b, static_cast<const BxShape *>(block)->equationSource.isEmpty()
                                ? "Pennixshape" : "Pennixequation");
                break;
            case BxBlockType::ShapeGroup:
            case BxBlockType::Connector: take(s, b, "Pennixshape"); break;
            default: break;
            }
        }
    }
    // Typed from the last place to the first, so that the places before
    // each one have not moved yet.
    std::sort(targets.begin(), targets.end(), [](const Target &a, const Target &b) {
        return a.section != b.section ? a.section > b.section : a.block > b.block;
    });
    return targets;
}

QString ownFormat(const QString &suffix)
{
    static const QStringList writable{QStringLiteral("hwpx"), QStringLiteral("docx"),
                                      QStringLiteral("odt"), QStringLiteral("rtf"),
                                      QStringLiteral("epub")};
    return writable.contains(suffix) ? suffix : QStringLiteral("hwpx");
}

// Totals over the whole run, printed at its end.
struct Totals
{
    int files = 0;
    int objects = 0;
    int typedWords = 0;
};

Totals &totals()
{
    static Totals t;
    return t;
}

} // namespace

class TestEditCensus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hwpx_data() { addRows("hwpx"); }
    void hwpx() { editSaveReopen(); }
    void hwp_data() { addRows("hwp"); }
    void hwp() { editSaveReopen(); }
    void docx_data() { addRows("docx"); }
    void docx() { editSaveReopen(); }
    void odt_data() { addRows("odt"); }
    void odt() { editSaveReopen(); }
    void epubAndRtf_data()
    {
        addRows("epub");
        addRows("rtf", false);
    }
    void epubAndRtf() { editSaveReopen(); }
    void cleanupTestCase();

private:
    static void addRows(const char *folder, bool columns = true);
    void editSaveReopen();

    QTemporaryDir m_dir;
};

void TestEditCensus::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestEditCensus::cleanupTestCase()
{
    const Totals &t = totals();
    qInfo("edit census: %d files, %d objects checked, %d typed words found", t.files, t.objects,
          t.typedWords);
}

void TestEditCensus::addRows(const char *folder, bool columns)
{
    if (columns)
        QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/") + QLatin1String(folder));
    const QStringList files = dir.entryList({QStringLiteral("*.") + QLatin1String(folder)},
                                            QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING(qPrintable(QStringLiteral("no %1 corpus").arg(QLatin1String(folder))));
    for (const QString &file : files)
        QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(folder), file)))
            << dir.filePath(file);
}

void TestEditCensus::editSaveReopen()
{
    QFETCH(QString, path);
    BxEditorViewModel vm;
    EditorView view(&vm);
    QSignalSpy openFailed(&vm, &BxEditorViewModel::openFailed);
    vm.openDocument(QUrl::fromLocalFile(path));
    QCOMPARE(openFailed.count(), 0);
    QVERIFY(vm.document());

    const Census before = censusOf(*vm.document());
    const QSet<QString> words = wordsOf(allText(*vm.document()));
    // The canvas learns where each model block starts when it hands the
    // model over; nothing has been typed yet, so the model stays as read.
    Q_EMIT vm.aboutToSave();

    QStringList typed;
    pressKey(view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(view.canvas, QStringLiteral(" Pennixend"));
    typed << QStringLiteral("Pennixend");
    for (const Target &target : objectTargets(*vm.document())) {
        QVERIFY(view.canvas->canvasGoToModelBlock(target.section, target.block));
        typeText(view.canvas, target.word + QLatin1Char(' '));
        typed << target.word;
    }
    pressKey(view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(view.canvas, QStringLiteral("Pennixstart "));
    typed << QStringLiteral("Pennixstart");
    Q_EMIT vm.aboutToSave();
    QVERIFY(vm.isModified());

    QStringList problems;
    const auto compare = [&](const BxDocument &document, const char *stage) {
        const Census after = censusOf(document);
        for (int k = 0; k < Census::KindCount; ++k) {
            if (after.counts[k] < before.counts[k])
                problems << QStringLiteral("%1: %2 of %3 %4").arg(QLatin1String(stage))
                                .arg(after.counts[k]).arg(before.counts[k])
                                .arg(QLatin1String(Census::name(k)));
        }
        const QSet<QString> back = wordsOf(allText(document));
        QStringList lost;
        for (const QString &word : words)
            if (!back.contains(word))
                lost << word;
        for (const QString &word : std::as_const(typed))
            if (!back.contains(word))
                lost << word;
        if (!lost.isEmpty())
            problems << QStringLiteral("%1 lost the words %2").arg(QLatin1String(stage),
                                                                   lost.mid(0, 12).join(u' '));
    };
    compare(*vm.document(), "written back");

    const QString format = ownFormat(QFileInfo(path).suffix().toLower());
    const QString target = m_dir.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".")
                                          + format);
    QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(target));
    QCOMPARE(saved.count(), 1);

    BxEditorViewModel reopened;
    QSignalSpy reopenFailed(&reopened, &BxEditorViewModel::openFailed);
    reopened.openDocument(QUrl::fromLocalFile(target));
    QCOMPARE(reopenFailed.count(), 0);
    QVERIFY(reopened.document());
    compare(*reopened.document(), "saved and reopened");
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));

    Totals &t = totals();
    ++t.files;
    for (int k = 0; k < Census::KindCount; ++k)
        t.objects += before.counts[k];
    t.typedWords += int(typed.size());
}

QTEST_MAIN(TestEditCensus)
#include "tst_editcensus.moc"
