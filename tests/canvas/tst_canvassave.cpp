// The save path through the canvas: each HWPX document of the corpus is
// opened in the canvas, edited and undone, written back, saved as HWPX and
// opened again; what comes back is what was written back.

#include "bxcanvastestsupport.h"

#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "package/bxzip.h"

#include "bxcorpus.h"
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Opened
{
    std::optional<BxDocument> model;
    std::unique_ptr<BxStubViewModel> vm;
    std::unique_ptr<QQuickWindow> window;
    BxExtendedCanvas *canvas = nullptr;
};

void openInCanvas(Opened &o)
{
    o.vm = std::make_unique<BxStubViewModel>(&*o.model);
    o.window = std::make_unique<QQuickWindow>();
    o.canvas = new BxExtendedCanvas(o.window->contentItem());
    o.canvas->setSize(QSizeF(800, 600));
    o.canvas->setViewModel(o.vm.get());
}

// Types a character at the start of the middle page and undoes it, then lets
// the view model's save write the canvas back into the model. The body of an
// HWPX page starts below the header area (72 + 36 pt in the usual setup).
void editUndoAndWriteBack(Opened &o)
{
    const int page = o.canvas->pageCount() / 2;
    o.canvas->setScrollY(page * (o.canvas->pageHeightPt() + 20));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(400, 116), QPointF(400, 116), Qt::LeftButton,
                      Qt::LeftButton, {});
    QCoreApplication::sendEvent(o.canvas, &press);
    call(o.canvas, "canvasInsertText", QStringLiteral("가"));
    call(o.canvas, "canvasUndo");
    emit o.vm->aboutToSave();
}

// The generated parts of a saved package: sections, head and pictures.
QHash<QString, QByteArray> generatedParts(const QString &path)
{
    QHash<QString, QByteArray> parts;
    brixo::Doc::extractZipToMemory(path, &parts);
    // Each save stamps its own time as the modified date: two saves made a
    // second apart differ there and nowhere else.
    static const QRegularExpression saveTime(
        QStringLiteral("(<opf:meta name=\"ModifiedDate\" content=\"text\">|<modifiedDate>)[^<]*"));
    for (auto it = parts.begin(); it != parts.end();) {
        if (it.key().startsWith(u"Contents/") || it.key().startsWith(u"BinData/")) {
            if (it.key().endsWith(u".xml") || it.key().endsWith(u".hpf"))
                it.value() = QString::fromUtf8(it.value()).replace(saveTime, QStringLiteral("\\1#")).toUtf8();
            ++it;
        } else {
            it = parts.erase(it);
        }
    }
    return parts;
}

} // namespace

class TestCanvasSave : public QObject
{
    Q_OBJECT

private slots:
    void corpusSavesAsWrittenBack_data();
    void corpusSavesAsWrittenBack();
    void editedPackageSavesTheEdit_data();
    void editedPackageSavesTheEdit();
};

namespace {

// Reads and writes one package format.
std::optional<BxDocument> readPackage(const QString &format, const QString &path)
{
    if (format == QLatin1String("docx")) {
        brixo::Docx::BxDocxParser parser;
        return parser.open(path);
    }
    brixo::Hwpx::BxHwpxParser parser;
    return parser.open(path);
}

bool writePackage(const QString &format, const BxDocument &doc, const QString &path)
{
    if (format == QLatin1String("docx")) {
        brixo::Docx::BxDocxWriter writer;
        return writer.write(doc, path);
    }
    brixo::Hwpx::BxHwpxWriter writer;
    return writer.write(doc, path);
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

void TestCanvasSave::editedPackageSavesTheEdit_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("formatId");
    QTest::newRow("hwpx") << QStringLiteral("hwpx") << 0;
    QTest::newRow("docx") << QStringLiteral("docx") << 1;
}

void TestCanvasSave::editedPackageSavesTheEdit()
{
    // A package read from a file keeps its source parts, and a writer copies
    // them as they stood while the document is unmodified: the edit made on
    // the canvas must mark it modified, or the save drops what was typed.
    QFETCH(QString, format);
    QFETCH(int, formatId);
    QTemporaryDir temp;
    const QString original = temp.filePath(QStringLiteral("original.") + format);
    BxDocument made = makeDocument({QStringLiteral("first line"), QStringLiteral("second line")},
                                   formatId);
    QVERIFY(writePackage(format, made, original));

    Opened opened;
    opened.model = readPackage(format, original);
    QVERIFY(opened.model);
    QVERIFY(!opened.model->isModified());
    QVERIFY(!opened.model->originalPartNames().isEmpty());
    const QStringList keptBefore = opened.model->originalPartNames();
    openInCanvas(opened);
    typeKey(opened.canvas, Qt::Key_End, {}, Qt::ControlModifier);
    call(opened.canvas, "canvasInsertText", QStringLiteral(" edited"));
    QVERIFY(opened.model->isModified());
    emit opened.vm->aboutToSave();
    // The written-back model keeps every part with the format it came from:
    // which of them a package takes is its writer's business.
    QCOMPARE(sorted(opened.model->originalPartNames()), sorted(keptBefore));
    for (const QString &name : keptBefore)
        QCOMPARE(opened.model->originalPartFormat(name), formatId);

    const QString saved = temp.filePath(QStringLiteral("saved.") + format);
    QVERIFY(writePackage(format, *opened.model, saved));
    const std::optional<BxDocument> back = readPackage(format, saved);
    QVERIFY(back);
    const QByteArray json = back->toJsonBytes(QJsonDocument::Compact);
    QVERIFY2(json.contains("second line edited"), json.constData());
    QVERIFY(json.contains("first line"));
}

void TestCanvasSave::corpusSavesAsWrittenBack_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/hwpx"));
    const QStringList files = dir.entryList({QStringLiteral("*.hwpx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no HWPX corpus");
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

void TestCanvasSave::corpusSavesAsWrittenBack()
{
    QFETCH(QString, path);
    Opened first;
    brixo::Hwpx::BxHwpxParser parser;
    first.model = parser.open(path);
    if (!first.model)
        QSKIP("unreadable; the reader's own tests cover it");
    openInCanvas(first);
    editUndoAndWriteBack(first);
    const QString text = first.canvas->currentPlainText();
    first.model->setModified(true);
    QTemporaryDir temp;
    const QString saved = temp.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*first.model, saved), qPrintable(writer.lastError()));

    // Opened again, the saved document shows the same text, and going through
    // the canvas once more saves the very same package parts.
    Opened second;
    second.model = parser.open(saved);
    QVERIFY2(second.model, qPrintable(parser.lastError()));
    openInCanvas(second);
    QStringList differences;
    if (second.canvas->currentPlainText() != text)
        differences << QStringLiteral("text");
    editUndoAndWriteBack(second);
    second.model->setModified(true);
    const QString again = temp.filePath(QStringLiteral("again.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer2;
    QVERIFY2(writer2.write(*second.model, again), qPrintable(writer2.lastError()));
    const QHash<QString, QByteArray> before = generatedParts(saved);
    const QHash<QString, QByteArray> after = generatedParts(again);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value())
            differences << it.key();
    }
    if (after.size() != before.size())
        differences << QStringLiteral("part count");
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestCanvasSave)
#include "tst_canvassave.moc"
