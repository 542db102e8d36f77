// Pictures, floating pictures and shapes on the canvas, driven by name as the
// view model drives them.

#include "bxcanvasfixture.h"

#include "doc/bxshape.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>


namespace {

// Drives the canvas through methods called by name and checks the resulting document: inline
// pictures as character formats, floating pictures in the document's float list, and shapes as
// paragraphs or single characters carrying their properties. The free helpers build bitmaps,
// insert pictures and turn them into floats, while a layout without any geometry stands in where a
// test needs no drawn rectangle. Tests build their own canvas, so nothing carries over from one to
// the next. Order inside a test matters, because the picture calls act on the caret or the current
// selection left by the call before. Refused edits show up as a false return.
QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// The bitmap is 40 by 20 pixels while the default display size is 100 by 50, so a test can tell
// which of the two a width came from.
bool insertPicture(BxExtendedCanvas *canvas, double w = 100, double h = 50)
{
    return call(canvas, "canvasInsertImage", picture(40, 20), QStringLiteral("alt"), w, h).toBool();
}

// A floating picture made the way the user makes one: insert, then wrap.
int insertFloat(BxExtendedCanvas *canvas, const QString &mode = QStringLiteral("left"))
{
    // The wrap call takes no index: it acts on the picture the insertion has just left at the
    // caret, so the two calls must follow each other directly.
    if (!insertPicture(canvas))
        return -1;
    if (!call(canvas, "canvasSetImageWrap", mode).toBool())
        return -1;
    // A conversion appends to the float list, so the new float is the last entry; the first one
    // made gets index 0. Failure in either step above gives -1.
    return int(canvas->textDocument()->floats.size()) - 1;
}

// Values come out in list order, not stacking order. Restacking therefore shows as changed numbers
// at unchanged indexes.
QList<int> zOrders(BxExtendedCanvas *canvas)
{
    QList<int> out;
    for (const BxFloatingObject &f : std::as_const(canvas->textDocument()->floats))
        out << f.zOrder;
    return out;
}

QStringList manyParagraphs(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("paragraph %1 with enough words to fill a line or so").arg(i);
    return out;
}

// A layout that places nothing: the canvas finds no rectangle for anything.
class NoPlaceLayout : public QAbstractTextDocumentLayout
{
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter *, const PaintContext &) override {}
    // -1 is the answer for no position hit, so no point maps to a character.
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 0; }
    QSizeF documentSize() const override { return {}; }
    // A null rectangle for frames and blocks alike is what makes the canvas find no drawn place to
    // pin a picture to.
    QRectF frameBoundingRect(QTextFrame *) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock &) const override { return {}; }

protected:
    // Pure virtual in the base class, so it has to be here; with no geometry kept there is nothing
    // to lay out again.
    void documentChanged(int, int, int) override {}
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the rows for the slot of
// the same name without the suffix, which then runs once per row.
class TestCanvasObjects : public QObject
{
    Q_OBJECT

private slots:
    void copiedShapeCharacterPastesAsTheShape_data();
    void copiedShapeCharacterPastesAsTheShape();
    void insertedPictureSizes();
    void insertPictureFile();
    void cropKeepsTheVisibleScale_data();
    void cropKeepsTheVisibleScale();
    void wrapTurnsPicturesIntoFloatsAndBack();
    void wrapPageAnchorsAtTheDrawnPlace();
    void pickedPictureStaysPickedAcrossWraps_data();
    void pickedPictureStaysPickedAcrossWraps();
    void wrapPageWithoutADrawnPlace_data();
    void wrapPageWithoutADrawnPlace();
    void floatEditsUndoAndRedo();
    void twoFloatEditsInOneGroupUndoTogether();
    void arrangeRestacksFloats();
    void resizeAndMoveFloats();
    void pageAnchoredMoveFindsItsPage();
    void shapesInsertMoveResizeDelete();
    void shapesFromTheModelMoveAndKeepTheirLook();
    void objectEditsRefusedWhenLocked_data();
    void objectEditsRefusedWhenLocked();
};

// Follows one picture through its sizes: a width and height of 0 mean the bitmap's own 200 by 100,
// a reset gives 150 by 75, and an explicit resize gives whatever was asked.
void TestCanvasObjects::insertedPictureSizes()
{
    Fixture f({QStringLiteral("text")});
    QSignalSpy modified(f.canvas, &BxExtendedCanvas::contentModified);
    // With no picture at the caret the size is an empty map rather than zeros.
    QVERIFY(call(f.canvas, "canvasImageSizeAtCursor").toMap().isEmpty());
    QVERIFY(call(f.canvas, "canvasInsertImage", picture(200, 100), QString(), 0.0, 0.0).toBool());
    // Adding the paragraph and placing the picture in it must reach listeners as a single change.
    QCOMPARE(modified.size(), 1);
    // The picture sits in a new paragraph after the caret's.
    QCOMPARE(f.canvas->textDocument()->blockCount(), 2);
    QCOMPARE(f.canvas->textDocument()->firstBlock().text(), QStringLiteral("text"));
    QVariantMap size = call(f.canvas, "canvasImageSizeAtCursor").toMap();
    QCOMPARE(size.value("width").toDouble(), 200.0);
    QCOMPARE(size.value("height").toDouble(), 100.0);
    QVERIFY(call(f.canvas, "canvasResetImageSizeAtCursor").toBool());
    size = call(f.canvas, "canvasImageSizeAtCursor").toMap();
    // The reset uses three quarters of the pixel size, 200 x 0.75 = 150 and 100 x 0.75 = 75,
    // unlike the insertion with zeros, which kept 200 by 100.
    QCOMPARE(size.value("width").toDouble(), 150.0);
    QCOMPARE(size.value("height").toDouble(), 75.0);
    // One side of zero is enough to refuse the resize, even with a valid height.
    QVERIFY(!call(f.canvas, "canvasResizeImageAtCursor", 0.0, 10.0).toBool());
    // The ratio goes from 2:1 to 1:2, so a resize does not hold the proportions.
    QVERIFY(call(f.canvas, "canvasResizeImageAtCursor", 30.0, 60.0).toBool());
    size = call(f.canvas, "canvasImageSizeAtCursor").toMap();
    QCOMPARE(size.value("width").toDouble(), 30.0);
    QCOMPARE(size.value("height").toDouble(), 60.0);
    // A null image is refused up front, before the zero size could be read as the bitmap's own.
    QVERIFY(!call(f.canvas, "canvasInsertImage", QImage(), QString(), 0.0, 0.0).toBool());
}

void TestCanvasObjects::insertPictureFile()
{
    Fixture f({QStringLiteral("text")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.png"));
    QVERIFY(picture(8, 4).save(path));
    // An empty path and a path to a missing file both come back false; only then is the real file
    // inserted, so the last paragraph holds that picture.
    QVERIFY(!call(f.canvas, "canvasInsertImageFile", QString(), 0.0, 0.0).toBool());
    QVERIFY(!call(f.canvas, "canvasInsertImageFile", dir.filePath(QStringLiteral("none.png")), 0.0,
                  0.0).toBool());
    QVERIFY(call(f.canvas, "canvasInsertImageFile", path, 0.0, 0.0).toBool());
    QTextCursor at(f.canvas->textDocument());
    // QTextCursor::charFormat() describes the character before the cursor. Stepping one past the
    // start of the last paragraph therefore reads the picture, its first character.
    at.setPosition(f.canvas->textDocument()->lastBlock().position() + 1);
    // The alt text is the bare file name, without the directory.
    QCOMPARE(at.charFormat().property(QTextFormat::ImageAltText).toString(),
             QStringLiteral("chart.png"));
}

// Both rows run the same numbers, since cropping must behave alike for a picture in the line and
// one in the float list.
void TestCanvasObjects::cropKeepsTheVisibleScale_data()
{
    QTest::addColumn<bool>("asFloat");
    QTest::newRow("inline") << false;
    QTest::newRow("float") << true;
}

// Crop values are fractions of the uncropped picture, and a new crop replaces the old one instead
// of adding to it. The displayed width follows what stays visible, so the picture never looks
// stretched or squeezed.
void TestCanvasObjects::cropKeepsTheVisibleScale()
{
    QFETCH(bool, asFloat);
    Fixture f({QStringLiteral("text")});
    QVERIFY(insertPicture(f.canvas, 100, 50));
    if (asFloat)
        QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("left")).toBool());
    // Reads the width from wherever this row keeps the picture. Both returns have to be of type
    // double, or the lambda's return type could not be deduced.
    auto width = [&] {
        if (asFloat)
            return f.canvas->textDocument()->floats.at(0).width;
        return call(f.canvas, "canvasImageSizeAtCursor").toMap().value("width").toDouble();
    };
    QCOMPARE(call(f.canvas, "canvasImageCropAtCursor").toList(),
             QVariantList({0.0, 0.0, 0.0, 0.0}));
    // The first and third values cut from opposite sides: 0.5 + 0.5 would leave nothing of the
    // width. Negative fractions are refused as well.
    QVERIFY(!call(f.canvas, "canvasCropImageAtCursor", 0.5, 0.0, 0.5, 0.0).toBool());
    QVERIFY(!call(f.canvas, "canvasCropImageAtCursor", -0.1, 0.0, 0.0, 0.0).toBool());
    QVERIFY(call(f.canvas, "canvasCropImageAtCursor", 0.2, 0.0, 0.0, 0.0).toBool());
    // A fifth is cut from a picture 100 wide, which leaves 100 x 0.8 = 80.
    QCOMPARE(width(), 80.0);
    QVERIFY(call(f.canvas, "canvasCropImageAtCursor", 0.1, 0.0, 0.0, 0.0).toBool());
    // The full width is worked back first, 80 / 0.8 = 100, and then cut by the new fraction: 100 x
    // 0.9 = 90. Cropping the already cropped width would give 72.
    QCOMPARE(width(), 90.0);
    // 0.45 + 0.5 = 0.95 still leaves a twentieth of the width, so this passes where a sum of 1 did
    // not.
    QVERIFY(call(f.canvas, "canvasCropImageAtCursor", 0.45, 0.0, 0.5, 0.0).toBool());
    const QVariantList crop = call(f.canvas, "canvasImageCropAtCursor").toList();
    QCOMPARE(crop.size(), 4);
    QCOMPARE(crop.at(0).toDouble(), 0.45);
    QCOMPARE(crop.at(2).toDouble(), 0.5);
}

// Walks one picture from inline to right, to left and back inline, next to an older float that has
// to stay in the list throughout.
void TestCanvasObjects::wrapTurnsPicturesIntoFloatsAndBack()
{
    Fixture f({QStringLiteral("first"), QStringLiteral("second")});
    BxExtendedDocument *doc = f.canvas->textDocument();
    // With no picture at the caret the mode is an empty string, and a wrap request has nothing to
    // act on.
    QCOMPARE(call(f.canvas, "canvasImageWrap").toString(), QString());
    QVERIFY(!call(f.canvas, "canvasSetImageWrap", QStringLiteral("right")).toBool());
    const int older = insertFloat(f.canvas);
    QCOMPARE(older, 0);
    // Set by hand so that the next float shows how its layer is chosen: one above the highest in
    // use, 7 + 1 = 8, and not the number of floats.
    doc->floats[0].zOrder = 7;
    QVERIFY(insertPicture(f.canvas));
    QCOMPARE(call(f.canvas, "canvasImageWrap").toString(), QStringLiteral("inline"));
    // Asking for the mode the picture already has is refused here; for page wrapping the same
    // repeat is accepted.
    QVERIFY(!call(f.canvas, "canvasSetImageWrap", QStringLiteral("inline")).toBool());
    // Taken before the conversion, because the float must be anchored to the paragraph that held
    // the inline picture.
    const int anchor = f.canvas->textDocument()->findBlock(f.canvas->cursorOffset()).blockNumber();
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("right")).toBool());
    QCOMPARE(doc->floats.size(), 2);
    // A reference into the float list, so it is read before the next wrap call changes that list.
    const BxFloatingObject &made = doc->floats.at(1);
    QCOMPARE(made.zOrder, 8);
    QCOMPARE(made.floatRight, 1);
    QCOMPARE(made.anchorBlock, anchor);
    QCOMPARE(made.width, 100.0);
    QCOMPARE(call(f.canvas, "canvasImageWrap").toString(), QStringLiteral("right"));
    // Any mode it does not know is the left side.
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("center")).toBool());
    QCOMPARE(call(f.canvas, "canvasImageWrap").toString(), QStringLiteral("left"));
    // Back inline: at the start of the anchor paragraph, and the float is gone.
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("inline")).toBool());
    QCOMPARE(doc->floats.size(), 1);
    const QTextBlock block = doc->findBlockByNumber(anchor);
    QTextCursor at(doc);
    // One past the paragraph start, so that the format read is that of its first character, which
    // has to be the returned picture.
    at.setPosition(block.position() + 1);
    QVERIFY(at.charFormat().isImageFormat());
    QCOMPARE(at.charFormat().toImageFormat().width(), 100.0);
    // A float without a picture cannot come back inline.
    doc->floats[0].image = QImage();
    f.canvas->textDocument()->floats[0].anchorBlock = anchor;
    QVERIFY(!call(f.canvas, "canvasSetImageWrap", QStringLiteral("inline")).toBool());
    QCOMPARE(doc->floats.size(), 1);
}

// The names serve twice: as the mode asked for and as the answer expected from canvasImageWrap.
void TestCanvasObjects::pickedPictureStaysPickedAcrossWraps_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("left") << QStringLiteral("left");
    QTest::newRow("right") << QStringLiteral("right");
    QTest::newRow("page") << QStringLiteral("page");
}

// Two pictures side by side: the picked first one leaves the line, so the
// second now stands where it stood. The picture tools go on acting on the
// one the user picked, and nothing is outlined at its old place.
void TestCanvasObjects::pickedPictureStaysPickedAcrossWraps()
{
    QFETCH(QString, mode);
    // Qt warns about an out of range position when a cursor is set past the document's end. A
    // selection kept at a stale place would cause that without failing any comparison, so the
    // warning itself fails the test. It must be set up before the first edit.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("out of range")));
    Fixture f({QStringLiteral("first"), QStringLiteral("second")});
    BxExtendedDocument *doc = f.canvas->textDocument();
    // The widths 100 and 60 tell the two pictures apart in all the checks below.
    QVERIFY(insertPicture(f.canvas, 100, 50));
    QVERIFY(insertPicture(f.canvas, 60, 30));
    typeKey(f.canvas, Qt::Key_Home, {}, Qt::ControlModifier);
    // The selection, not the caret's surroundings, is what the following calls must follow.
    QVERIFY(call(f.canvas, "selectImageAtCursor").toBool());
    QVERIFY(!f.canvas->selectedImageScreenRect().isNull());
    QVERIFY(call(f.canvas, "canvasSetImageWrap", mode).toBool());
    QCOMPARE(doc->floats.size(), 1);
    QCOMPARE(doc->floats.at(0).width, 100.0);
    // The selection has moved from the line to the float list: index 0 is picked there, and the
    // rectangle of a picked inline picture is null.
    QCOMPARE(f.canvas->selectedFloat(), 0);
    QVERIFY(f.canvas->selectedImageScreenRect().isNull());
    QCOMPARE(call(f.canvas, "canvasImageWrap").toString(), mode);
    // Goes to the picked float. Had the call looked at the text where the first picture stood, it
    // would have resized the second one instead.
    QVERIFY(call(f.canvas, "canvasResizeImageAtCursor", 120.0, 60.0).toBool());
    QCOMPARE(doc->floats.at(0).width, 120.0);
    // The second picture kept its size.
    QTextCursor at(doc);
    // Guards the loop below: without it, a document with no picture left would pass with nothing
    // compared.
    bool second = false;
    for (at.setPosition(0); !at.atEnd(); at.movePosition(QTextCursor::NextCharacter)) {
        // Selects exactly one character, so the format read belongs to that character.
        QTextCursor one(at);
        one.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        if (one.charFormat().isImageFormat()) {
            QCOMPARE(one.charFormat().toImageFormat().width(), 60.0);
            second = true;
        }
    }
    QVERIFY(second);
    // Painting to an off-screen image runs the drawing code while a float is selected, where a
    // leftover inline selection could raise the warning caught above.
    QImage image(800, 600, QImage::Format_ARGB32);
    QPainter painter(&image);
    f.canvas->paint(&painter);
    painter.end();
    // Back in the line it is the picked picture there.
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("inline")).toBool());
    // -1 means no float is picked; the selection has gone back to the inline picture and kept the
    // 120 given to it as a float.
    QCOMPARE(f.canvas->selectedFloat(), -1);
    const QRectF picked = f.canvas->selectedImageScreenRect();
    QVERIFY(!picked.isNull());
    QCOMPARE(call(f.canvas, "canvasImageWrap").toString(), QStringLiteral("inline"));
    QCOMPARE(call(f.canvas, "canvasImageSizeAtCursor").toMap().value("width").toDouble(), 120.0);
}

// Page wrapping turns the place where the picture was drawn into offsets on the page, so the
// switch must not make it jump. Going back to a side drops those offsets.
void TestCanvasObjects::wrapPageAnchorsAtTheDrawnPlace()
{
    Fixture f({QStringLiteral("first"), QStringLiteral("second")});
    BxExtendedDocument *doc = f.canvas->textDocument();
    QVERIFY(insertPicture(f.canvas));
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("page")).toBool());
    QCOMPARE(doc->floats.size(), 1);
    const BxFloatingObject &page = doc->floats.at(0);
    QVERIFY(page.pageAnchored);
    // Positive offsets show that a drawn position was found; a paragraph float has 0 here.
    QVERIFY(page.x > 0);
    QVERIFY(page.y > 0);
    QCOMPARE(call(f.canvas, "canvasImageWrap").toString(), QStringLiteral("page"));
    // Repeating the mode succeeds, and the change to the left side after it clears both the page
    // anchor and the x offset.
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("page")).toBool());
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("left")).toBool());
    QVERIFY(!doc->floats.at(0).pageAnchored);
    QCOMPARE(doc->floats.at(0).x, 0.0);
    // A paragraph float made page-anchored stays where it was drawn.
    const QRectF drawn = call(f.canvas, "canvasFloatRect", 0).toRectF();
    QVERIFY(!drawn.isEmpty());
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("page")).toBool());
    QVERIFY(doc->floats.at(0).pageAnchored);
    QCOMPARE(call(f.canvas, "canvasFloatRect", 0).toRectF().topLeft(), drawn.topLeft());
    // An index past the end of the list gives an empty rectangle.
    QCOMPARE(call(f.canvas, "canvasFloatRect", 5).toRectF(), QRectF());
}

void TestCanvasObjects::wrapPageWithoutADrawnPlace_data()
{
    QTest::addColumn<bool>("withLayouter");
    QTest::addColumn<bool>("pageAnchored");
    // Without a width the picture has no rectangle before the conversion:
    // the float is anchored where the layouter then draws it.
    QTest::newRow("no rectangle before") << true << true;
    // With no rectangle before or after, it stays a paragraph float.
    QTest::newRow("no rectangle at all") << false << false;
}

// Takes the width out of the picture's format, and in one row the layout too, then asks for page
// wrapping. The conversion to a float succeeds in both rows; only the pinning to a page depends on
// a rectangle being found.
void TestCanvasObjects::wrapPageWithoutADrawnPlace()
{
    QFETCH(bool, withLayouter);
    QFETCH(bool, pageAnchored);
    Fixture f({QStringLiteral("first"), QStringLiteral("second")});
    BxExtendedDocument *doc = f.canvas->textDocument();
    QVERIFY(insertPicture(f.canvas));
    QTextCursor at(doc);
    // Position 0 doubles as not found yet. That works because the picture is inserted in a
    // paragraph after another one and so cannot stand at 0 itself.
    for (QTextBlock b = doc->begin(); b.isValid() && at.position() == 0; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                at.setPosition(it.fragment().position());
        }
    }
    QVERIFY(at.position() > 0);
    // Selecting just the picture's character keeps the format change below from touching its
    // neighbours.
    at.setPosition(at.position() + 1, QTextCursor::KeepAnchor);
    QTextImageFormat image = at.charFormat().toImageFormat();
    image.clearProperty(QTextFormat::ImageWidth);
    // setCharFormat replaces the whole format. Merging would leave the old width in place, since a
    // merge cannot remove a property.
    at.setCharFormat(image);
    // The document takes over the new layout and deletes the previous one, so a pointer to the old
    // layouter must not be used after this.
    if (!withLayouter)
        doc->setDocumentLayout(new NoPlaceLayout(doc));
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("page")).toBool());
    QCOMPARE(doc->floats.size(), 1);
    const BxFloatingObject &made = doc->floats.at(0);
    QCOMPARE(made.pageAnchored, pageAnchored);
    QCOMPARE(made.floatRight, 0);
    // With no width in the format the bitmap's own 40 pixels count, not the 100 given at
    // insertion.
    QCOMPARE(made.width, 40.0);
    if (!pageAnchored) {
        QCOMPARE(made.x, 0.0);
        QCOMPARE(made.y, 0.0);
        // A float the layouter cannot place cannot be pinned to a page.
        QVERIFY(!call(f.canvas, "canvasSetImageWrap", QStringLiteral("page")).toBool());
        QVERIFY(!doc->floats.at(0).pageAnchored);
        return;
    }
    // The width was settled by the conversion, so the layouter now has a rectangle for the float
    // although the inline picture had none.
    const QRectF drawn = call(f.canvas, "canvasFloatRect", 0).toRectF();
    QVERIFY(!drawn.isEmpty());
    QCOMPARE(call(f.canvas, "canvasImageWrap").toString(), QStringLiteral("page"));
}

// Floats live in a list beside the text, so undo has to restore that list together with the
// document. The steps here are the insertion, the conversion and the resize.
void TestCanvasObjects::floatEditsUndoAndRedo()
{
    Fixture f({QStringLiteral("text")});
    BxExtendedDocument *doc = f.canvas->textDocument();
    const int index = insertFloat(f.canvas);
    QVERIFY(index >= 0);
    QVERIFY(call(f.canvas, "canvasResizeFloat", index, 30.0, 40.0).toBool());
    QCOMPARE(doc->floats.at(index).width, 30.0);
    call(f.canvas, "canvasUndo");
    QCOMPARE(doc->floats.size(), 1);
    QCOMPARE(doc->floats.at(index).width, 100.0);
    call(f.canvas, "canvasRedo");
    QCOMPARE(doc->floats.at(index).width, 30.0);
    // Undoing the conversion brings the inline picture back and no float.
    call(f.canvas, "canvasUndo");
    // The undo before this one takes back the resize that was redone, and this one takes back the
    // conversion.
    call(f.canvas, "canvasUndo");
    QCOMPARE(doc->floats.size(), 0);
    QCOMPARE(call(f.canvas, "canvasImageWrap").toString(), QStringLiteral("inline"));
    // One redo repeats the conversion alone, so the width is 100 again and not the 30 of the later
    // resize.
    call(f.canvas, "canvasRedo");
    QCOMPARE(doc->floats.size(), 1);
    QCOMPARE(doc->floats.at(index).width, 100.0);
    // The model written back carries the float edit too.
    QVERIFY(call(f.canvas, "canvasResizeFloat", index, 25.0, 25.0).toBool());
    // Saving writes the canvas content to the model, and the rebuild then reads it back. A width
    // of 25 afterwards can only have come through the model.
    emit f.vm.aboutToSave();
    f.canvas->rebuildFromModelAuthoritative();
    // The document is asked for again after the rebuild instead of going through the pointer taken
    // at the start.
    QCOMPARE(f.canvas->textDocument()->floats.size(), 1);
    QCOMPARE(f.canvas->textDocument()->floats.at(0).width, 25.0);
}

// Inside a group the width goes 100, 30, 60. One undo must land on 100 and one redo on 60, never
// on the 30 in between.
void TestCanvasObjects::twoFloatEditsInOneGroupUndoTogether()
{
    Fixture f({QStringLiteral("text")});
    BxExtendedDocument *doc = f.canvas->textDocument();
    const int index = insertFloat(f.canvas);
    call(f.canvas, "canvasBeginEditGroup");
    QVERIFY(call(f.canvas, "canvasResizeFloat", index, 30.0, 40.0).toBool());
    QVERIFY(call(f.canvas, "canvasResizeFloat", index, 60.0, 70.0).toBool());
    call(f.canvas, "canvasEndEditGroup");
    call(f.canvas, "canvasUndo");
    QCOMPARE(doc->floats.at(index).width, 100.0);
    call(f.canvas, "canvasRedo");
    QCOMPARE(doc->floats.at(index).width, 60.0);
}

// Restacking moves a float within the layer order and then raises values only where needed to keep
// them rising from bottom to top. The float acted on is found through the caret's paragraph.
void TestCanvasObjects::arrangeRestacksFloats()
{
    Fixture f({QStringLiteral("text")});
    for (int i = 0; i < 3; ++i)
        QCOMPARE(insertFloat(f.canvas), i);
    // The first float gets layer 1, and later ones go one above the highest.
    QCOMPARE(zOrders(f.canvas), QList<int>({1, 2, 3}));
    // A step of 0 asks for no move and is refused.
    QVERIFY(!call(f.canvas, "canvasArrangeFloatAtCursor", 0).toBool());
    // The caret's paragraph anchors the topmost float: it cannot go higher.
    QVERIFY(!call(f.canvas, "canvasArrangeFloatAtCursor", 1).toBool());
    // Bring the bottom one up a layer: the values rise along the new order.
    BxExtendedDocument *doc = f.canvas->textDocument();
    const int caretBlock = doc->findBlock(f.canvas->cursorOffset()).blockNumber();
    // Anchoring the bottom float to the caret's paragraph by hand makes it the one the next call
    // picks.
    doc->floats[0].anchorBlock = caretBlock;
    QVERIFY(call(f.canvas, "canvasArrangeFloatAtCursor", 1).toBool());
    // The new order is second, first, third with the values 2, 1, 3. Walking up, 2 stays, the next
    // must exceed it and becomes 3, and the last becomes 4. Listed by index that is 3, 2, 4.
    QCOMPARE(zOrders(f.canvas), QList<int>({3, 2, 4}));
    // Ten layers down is more than there are, so the move stops at the bottom. The order is then
    // first, second, third with 3, 2, 4, which rises to 3, 4, 5.
    QVERIFY(call(f.canvas, "canvasArrangeFloatAtCursor", -10).toBool());
    QCOMPARE(zOrders(f.canvas), QList<int>({3, 4, 5}));
    call(f.canvas, "canvasUndo");
    QCOMPARE(zOrders(f.canvas), QList<int>({3, 2, 4}));
}

void TestCanvasObjects::resizeAndMoveFloats()
{
    Fixture f(manyParagraphs(6));
    BxExtendedDocument *doc = f.canvas->textDocument();
    const int index = insertFloat(f.canvas);
    // A width below 1 is refused, as is an index one past the last float.
    QVERIFY(!call(f.canvas, "canvasResizeFloat", index, 0.5, 10.0).toBool());
    QVERIFY(!call(f.canvas, "canvasResizeFloat", index + 1, 10.0, 10.0).toBool());
    // A paragraph float ignores the shift.
    QVERIFY(call(f.canvas, "canvasResizeFloat", index, 10.0, 12.0, 5.0, 6.0).toBool());
    QCOMPARE(doc->floats.at(index).x, 0.0);
    QCOMPARE(doc->floats.at(index).height, 12.0);
    // Moved over the second paragraph's right half: anchored there, right side.
    const QRectF second = doc->documentLayout()->blockBoundingRect(doc->findBlockByNumber(1));
    auto *l = qobject_cast<BxTextLayouter *>(doc->documentLayout());
    // Block rectangles start below the top margin while the move takes canvas coordinates, so the
    // margin is added to hit the middle of the paragraph.
    const double y = second.center().y() + l->topMargin();
    QVERIFY(call(f.canvas, "canvasMoveFloatTo", index, l->pageWidth() - l->rightMargin() - 20, y)
                .toBool());
    QCOMPARE(doc->floats.at(index).anchorBlock, 1);
    QCOMPARE(doc->floats.at(index).floatRight, 1);
    // Same height, other edge: the vertical position picks the anchor paragraph and the horizontal
    // one picks the side.
    QVERIFY(call(f.canvas, "canvasMoveFloatTo", index, l->leftMargin(), y).toBool());
    QCOMPARE(doc->floats.at(index).floatRight, 0);
    QVERIFY(!call(f.canvas, "canvasMoveFloatTo", 9, 0.0, 0.0).toBool());
}

// A page-anchored float stores its offset within one page, and its anchor paragraph says which
// page. A move has to split the canvas position into both, and the drawn rectangle has to put them
// together again.
void TestCanvasObjects::pageAnchoredMoveFindsItsPage()
{
    Fixture f(manyParagraphs(200));
    BxExtendedDocument *doc = f.canvas->textDocument();
    // The target lies halfway down the third page, so the text must reach well beyond it for an
    // anchor paragraph to exist there.
    QVERIFY(f.canvas->pageCount() >= 4);
    const int index = insertFloat(f.canvas, QStringLiteral("page"));
    QVERIFY(doc->floats.at(index).pageAnchored);
    auto *l = qobject_cast<BxTextLayouter *>(doc->documentLayout());
    const double h = l->pageHeight();
    QVERIFY(call(f.canvas, "canvasMoveFloatTo", index, 70.0, 2.5 * h).toBool());
    const BxFloatingObject &moved = doc->floats.at(index);
    QCOMPARE(moved.x, 70.0);
    // 2.5 page heights are two full pages and a half, so 0.5 of a page remains as the offset. The
    // tolerance allows for floating point rounding.
    QVERIFY(qAbs(moved.y - 0.5 * h) < 1e-6);
    const QTextBlock anchor = doc->findBlockByNumber(moved.anchorBlock);
    // Counted from 0, page 2 is the third one, the page the float was dropped on.
    QCOMPARE(int(l->blockBoundingRect(anchor).y() / h), 2);
    const QRectF rect = call(f.canvas, "canvasFloatRect", index).toRectF();
    QVERIFY(qAbs(rect.top() - 2.5 * h) < 1e-6);
}

// Takes a block shape through its whole life. It is a paragraph of its own whose geometry and look
// are block format properties, addressed by block number.
void TestCanvasObjects::shapesInsertMoveResizeDelete()
{
    Fixture f({QStringLiteral("before")});
    BxExtendedDocument *doc = f.canvas->textDocument();
    QVERIFY(!call(f.canvas, "canvasDeleteSelectedShape").toBool());
    QVERIFY(call(f.canvas, "canvasInsertShape", 1, 0.0, 30.0).toBool());
    // Insertion leaves the caret in the paragraph after the shape, so the shape is the one before
    // it.
    const QTextBlock shape = doc->findBlock(f.canvas->cursorOffset()).previous();
    QCOMPARE(shape.previous().text(), QStringLiteral("before"));
    const QTextBlockFormat fmt = shape.blockFormat();
    // The value 7 marks a paragraph as a shape; both block shape tests rely on it.
    QCOMPARE(fmt.intProperty(BxProperty::BxBlockKind), 7);
    QCOMPARE(fmt.intProperty(BxProperty::BxShapeKind), 1);
    // The width asked for was 0 and is raised to 1 on insertion, whereas the resize further down
    // refuses a 0.
    QCOMPARE(fmt.doubleProperty(BxProperty::BxShapeWidth), 1.0);
    QCOMPARE(fmt.doubleProperty(BxProperty::BxShapeHeight), 30.0);
    QCOMPARE(fmt.colorProperty(BxProperty::BxShapeStroke), QColor(Qt::black));
    // No fill is expressed by the property being absent, not by a transparent colour.
    QVERIFY(!fmt.hasProperty(BxProperty::BxShapeFill));
    const int n = shape.blockNumber();
    // Negative offsets are allowed, unlike sizes.
    QVERIFY(call(f.canvas, "canvasMoveShapeAtBlock", n, -5.0, 12.0).toBool());
    QVERIFY(call(f.canvas, "canvasResizeShapeAtBlock", n, 50.0, 60.0).toBool());
    QVERIFY(!call(f.canvas, "canvasResizeShapeAtBlock", n, 0.0, 60.0).toBool());
    // Block 0 is ordinary text, and 99 and -1 name no block; none of them may be treated as a
    // shape.
    QVERIFY(!call(f.canvas, "canvasMoveShapeAtBlock", 0, 1.0, 1.0).toBool());
    QVERIFY(!call(f.canvas, "canvasMoveShapeAtBlock", 99, 1.0, 1.0).toBool());
    QVERIFY(!call(f.canvas, "canvasMoveShapeAtBlock", -1, 1.0, 1.0).toBool());
    // Fetched again, because a block format is a copy and the earlier one still shows the values
    // before the edits.
    const QTextBlockFormat changed = doc->findBlockByNumber(n).blockFormat();
    QCOMPARE(changed.doubleProperty(BxProperty::BxShapeX), -5.0);
    QCOMPARE(changed.doubleProperty(BxProperty::BxShapeY), 12.0);
    QCOMPARE(changed.doubleProperty(BxProperty::BxShapeWidth), 50.0);
    QCOMPARE(changed.doubleProperty(BxProperty::BxShapeHeight), 60.0);
    // The selected shape goes with its paragraph, as one undo step.
    QSignalSpy selection(f.canvas, &BxExtendedCanvas::imageSelectedChanged);
    QVERIFY(call(f.canvas, "selectShapeAtCursor").toBool());
    QVERIFY(call(f.canvas, "canvasDeleteSelectedShape").toBool());
    QVERIFY(!f.canvas->hasSelectedShape());
    QVERIFY(selection.size() >= 1);
    // Three paragraphs become two: the text and the one that followed the shape.
    QCOMPARE(doc->blockCount(), 2);
    // Removing a paragraph can leave its format on a neighbour, which would then count as a shape;
    // no remaining paragraph may carry the mark.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        QVERIFY(!b.blockFormat().hasProperty(BxProperty::BxBlockKind));
    QVERIFY(!call(f.canvas, "canvasDeleteSelectedShape").toBool());
    call(f.canvas, "canvasUndo");
    QCOMPARE(doc->findBlockByNumber(n).blockFormat().intProperty(BxProperty::BxBlockKind), 7);
}

// Built without the fixture, since the shape has to be in the model before the canvas first reads
// it. Checks the path from model to block format and back after a move.
void TestCanvasObjects::shapesFromTheModelMoveAndKeepTheirLook()
{
    BxDocument model = makeDocument({QStringLiteral("text")});
    auto shape = std::make_unique<BxShape>(BxShapeKind::Ellipse);
    shape->x = 10;
    shape->y = 20;
    shape->width = 30;
    shape->height = 40;
    shape->fillColor = QColor(Qt::red);
    // The section owns the shape from here on and the local pointer is empty, so the shape is
    // later read back through the model.
    model.section(0)->addBlock(std::move(shape));
    BxStubViewModel vm(&model);
    QQuickWindow window;
    auto *canvas = new BxExtendedCanvas(window.contentItem());
    canvas->setSize(QSizeF(800, 600));
    canvas->setViewModel(&vm);
    const QTextBlock block = canvas->textDocument()->findBlockByNumber(1);
    const QTextBlockFormat f = block.blockFormat();
    QCOMPARE(f.intProperty(BxProperty::BxBlockKind), 7);
    QCOMPARE(f.doubleProperty(BxProperty::BxShapeX), 10.0);
    QCOMPARE(f.doubleProperty(BxProperty::BxShapeHeight), 40.0);
    QCOMPARE(f.colorProperty(BxProperty::BxShapeFill), QColor(Qt::red));
    QVERIFY(call(canvas, "canvasMoveShapeAtBlock", 1, 50.0, 60.0).toBool());
    // Until this signal the move exists only in the canvas document; saving is what carries it to
    // the model.
    emit vm.aboutToSave();
    const auto *saved = dynamic_cast<BxShape *>(model.section(0)->blocks.at(1).get());
    // The cast gives null if the saved block is not a shape, and the check stops the test before
    // it is used.
    QVERIFY(saved);
    QCOMPARE(saved->kind, BxShapeKind::Ellipse);
    QCOMPARE(saved->x, 50.0);
    QCOMPARE(saved->y, 60.0);
    // The move did not touch width, colour or kind, so they must come through the round trip
    // unchanged.
    QCOMPARE(saved->width, 30.0);
    QCOMPARE(saved->fillColor, QColor(Qt::red));
    // Detaches the canvas while the view model and the model are still alive.
    canvas->setViewModel(nullptr);
}

void TestCanvasObjects::objectEditsRefusedWhenLocked_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only") << true;
    QTest::newRow("form mode") << false;
}

// The float, the picture and the shape are all made before the lock is set, since these same calls
// are refused afterwards.
void TestCanvasObjects::objectEditsRefusedWhenLocked()
{
    QFETCH(bool, readOnly);
    Fixture f({QStringLiteral("text")});
    const int index = insertFloat(f.canvas);
    QVERIFY(insertPicture(f.canvas));
    QVERIFY(call(f.canvas, "canvasInsertShape", 0, 10.0, 10.0).toBool());
    // The last paragraph is the one after the shape, so the shape is second to last: with N
    // paragraphs numbered from 0, that is N - 2.
    const int shapeBlock = f.canvas->textDocument()->blockCount() - 2;
    (readOnly ? f.vm.readOnly : f.vm.formModeEnabled) = true;
    const QString before = f.canvas->currentPlainText();
    // These calls report refusal through their return value alone; the signal has to stay silent.
    QSignalSpy refused(f.canvas, &BxExtendedCanvas::editRefused);
    QVERIFY(!insertPicture(f.canvas));
    QVERIFY(!call(f.canvas, "canvasSetImageWrap", QStringLiteral("right")).toBool());
    QVERIFY(!call(f.canvas, "canvasCropImageAtCursor", 0.1, 0.0, 0.0, 0.0).toBool());
    QVERIFY(!call(f.canvas, "canvasResizeImageAtCursor", 10.0, 10.0).toBool());
    QVERIFY(!call(f.canvas, "canvasResizeFloat", index, 10.0, 10.0).toBool());
    QVERIFY(!call(f.canvas, "canvasMoveFloatTo", index, 10.0, 10.0).toBool());
    QVERIFY(!call(f.canvas, "canvasInsertShape", 0, 10.0, 10.0).toBool());
    QVERIFY(!call(f.canvas, "canvasMoveShapeAtBlock", shapeBlock, 3.0, 3.0).toBool());
    QCOMPARE(f.canvas->currentPlainText(), before);
    // The text comparison says nothing about the float list, so the float's size is checked
    // separately.
    QCOMPARE(f.canvas->textDocument()->floats.at(index).width, 100.0);
    QCOMPARE(refused.size(), 0);
}

void TestCanvasObjects::copiedShapeCharacterPastesAsTheShape_data()
{
    QTest::addColumn<QString>("edit"); // "copy" or "cut"
    QTest::addColumn<int>("shapes"); // shape characters after the paste
    QTest::addColumn<QString>("text"); // the text after the paste
    // The placeholder stands for the object character and is filled in at both places of the copy
    // row, since arg() replaces all occurrences of the same marker.
    const QChar object(QChar::ObjectReplacementCharacter);
    QTest::newRow("copy") << QStringLiteral("copy") << 2 << QStringLiteral("a%1ba%1b").arg(object);
    QTest::newRow("cut") << QStringLiteral("cut") << 1 << QStringLiteral("a%1b").arg(object);
}

// An equation set as a character, copied or cut with the words around it and
// pasted, comes back as the equation with its record, not as a bare
// character.
void TestCanvasObjects::copiedShapeCharacterPastesAsTheShape()
{
    QFETCH(QString, edit);
    QFETCH(int, shapes);
    QFETCH(QString, text);
    Fixture f({QStringLiteral("ab")});
    QTextDocument *doc = f.canvas->textDocument();
    BxShape equation(BxShapeKind::Equation);
    equation.width = 40;
    equation.height = 12;
    {
        // Inserted straight into the document, with the equation's record stored in the
        // character's format; the text itself gains just one object character between a and b.
        QTextCursor c(doc);
        c.setPosition(1);
        c.insertText(QString(QChar::ObjectReplacementCharacter), shapeCharacterFormat(equation, {}));
    }
    // Finds shape characters by character and format together, as pictures in the line use the
    // same object character. The format is read one position further on, and the bound leaves out
    // the closing paragraph separator that characterCount() includes.
    const auto shapeCharacters = [doc] {
        QList<int> found;
        QTextCursor at(doc);
        for (int p = 0; p + 1 < doc->characterCount(); ++p) {
            at.setPosition(p + 1);
            if (doc->characterAt(p) == QChar::ObjectReplacementCharacter && isShapeCharacter(at.charFormat()))
                found.append(p);
        }
        return found;
    };
    QCOMPARE(shapeCharacters(), QList<int>{1});
    selectRange(f.canvas, 0, 3);
    f.vm.canvasEditRequested(edit, {});
    // After the cut the paragraph is empty, so the caret can only be at 0. After the copy it goes
    // to 3, behind the selected text, so that the paste adds to it instead of replacing it.
    selectRange(f.canvas, edit == QLatin1String("cut") ? 0 : 3);
    f.vm.canvasEditRequested(QStringLiteral("paste"), {});
    QCOMPARE(doc->toPlainText(), text);
    const QList<int> found = shapeCharacters();
    QCOMPARE(found.size(), shapes);
    QTextCursor at(doc);
    // The last one found is the pasted character: position 4 after a copy, 1 after a cut. The size
    // check above has already made sure the list is not empty.
    at.setPosition(found.constLast() + 1);
    // Comes back null when the format holds no shape record, which is how a bare character would
    // show.
    const std::unique_ptr<BxShape> pasted = shapeFromCharacter(at.charFormat());
    QVERIFY(pasted);
    QCOMPARE(pasted->kind, BxShapeKind::Equation);
    QCOMPARE(pasted->width, 40.0);
}

// Supplies main() with the application object that windows and text layout need.
QTEST_MAIN(TestCanvasObjects)
#include "tst_canvasobjects.moc"
