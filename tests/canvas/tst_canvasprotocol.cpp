// The canvas's protocol: every operation the view model, the QML and the
// self-test harness reach by name exists under that name, with its number of
// arguments, as a slot or an invokable method as listed.

#include "canvas/bxextendedcanvas.h"

#include <QMetaMethod>
#include <QTest>

namespace {

// Checks by reflection that a fixed list of operations can be reached on the canvas by name. The
// table becomes one data row per entry, and for each row the test walks the meta-methods that
// BxExtendedCanvas declares itself until one agrees in name, argument count and kind. Only the
// static meta-object is read and no canvas is created, so a passing row tells that an operation is
// reachable, not that it works. An operation added to the table is tested without a change to the
// test code.
struct Operation
{
    // The bare name, without parentheses or argument types. It is compared whole and with case
    // against what QMetaMethod::name returns, and it also serves as the tag of the data row.
    const char *name;
    // Matched against one form of the method. Moc records a method with default arguments once for
    // each count it can be called with, so a method of two arguments, the second defaulted,
    // satisfies 1 as well as 2.
    int arguments;
    // True asks for a declaration under a slots section, false for Q_INVOKABLE. Moving a method
    // from one to the other keeps it callable by name but fails its row until this value follows.
    bool slot;
};

// Neither argument types nor return types are listed, so a method that changes only those still
// passes: canvasFindNext with 7 is met by whatever form takes seven arguments. The order of the
// entries has no effect on the result.
const Operation kOperations[] = {
        {"currentPageNumberFormat", 0, true},
        {"updateCurrentPageFromScroll", 0, true},
        {"pushLiveCountsToViewModel", 0, true},
        {"debugRenderTrackScanCount", 0, true},
        {"debugRenderOverlayScanCount", 0, true},
        {"canvasFormModeLockedHere", 0, true},
        {"isInList", 0, true},
        {"liveWordCount", 0, false},
        {"liveCharCount", 0, false},
        {"currentPlainText", 0, false},
        {"cursorOffset", 0, false},
        {"headerTextForTest", 0, false},
        {"dragMoveDropPosition", 0, false},
        {"documentPositionAtView", 1, false},
        {"selectedFloat", 0, false},
        {"imageAspectLocked", 0, false},
        {"setImageAspectLocked", 1, false},
        {"hasSelectedImage", 0, false},
        {"hasSelectedShape", 0, false},
        {"rebuildFromModel", 0, true},
        {"rebuildFromModelAuthoritative", 0, true},
        {"refreshModelDocumentPointer", 0, true},
        {"syncModelFromExtended", 0, true},
        {"applyPageSetupFromViewModel", 0, true},
        {"refreshLayout", 0, false},
        {"canvasInsertBlocksAfterCaret", 2, false},
        {"canvasReplaceBlocksInRange", 5, false},
        {"layoutColumnCount", 0, false},
        {"layoutMarginTop", 0, false},
        {"layoutPageSize", 0, false},
        {"floatScreenRect", 1, false},
        {"canvasSetHeaderText", 1, false},
        {"canvasSetFooterText", 1, false},
        {"pageNumberLabel", 1, false},
        {"renderWatermarkToImage", 2, false},
        {"canvasPageImageDataUrl", 2, false},
        {"renderPageImage", 2, false},
        {"exportPagesToPdf", 1, false},
        {"spellCheckWordBeforeCursor", 0, true},
        {"canvasGoToPage", 1, false},
        {"canvasCaretScreenRect", 0, false},
        {"selectionLength", 0, false},
        {"selectionStart", 0, false},
        {"selectionBlockRange", 0, false},
        {"selectImageAtCursor", 0, false},
        {"selectedImageScreenRect", 0, false},
        {"selectShapeAtCursor", 0, false},
        {"selectedShapeScreenRect", 0, false},
        {"selectedShapeOffset", 0, false},
        {"canvasCaptureFormatPainter", 0, false},
        {"canvasDisarmFormatPainter", 0, false},
        {"applyVmCharFormat", 2, true},
        {"canvasApplyList", 1, true},
        {"canvasApplyDropCap", 2, true},
        {"canvasApplyPictureBullet", 2, true},
        {"canvasStepFontSize", 1, false},
        {"canvasToggleCaseSelection", 0, false},
        {"canvasClearStyleName", 1, false},
        {"canvasCurrentDropCap", 0, true},
        {"canvasCurrentBulletType", 0, true},
        {"canvasCurrentCharFormat", 0, true},
        {"charFormatSummaryAt", 1, true},
        {"canvasCurrentBlockFormat", 0, true},
        {"canvasCurrentNumberingType", 0, true},
        {"charForegroundColorAt", 1, false},
        {"charLetterSpacingAt", 1, false},
        {"charStretchAt", 1, false},
        {"charBackgroundAt", 1, false},
        {"charVerticalAlignAt", 1, false},
        {"blockLeftMarginAt", 1, false},
        {"caretFontPointSize", 0, false},
        {"blockRightMarginAt", 1, false},
        {"caretOutlineLevel", 0, false},
        {"applyVmEdit", 2, true},
        {"canvasInsertImage", 4, false},
        {"canvasInsertImageFile", 3, false},
        {"canvasInsertShape", 3, false},
        {"canvasResizeImageAtCursor", 2, false},
        {"canvasSetImageWrap", 1, false},
        {"canvasMoveFloatTo", 3, false},
        {"canvasResizeFloat", 5, false},
        {"canvasArrangeFloatAtCursor", 1, false},
        {"canvasFloatRect", 1, false},
        {"canvasImageWrap", 0, false},
        {"canvasResetImageSizeAtCursor", 0, false},
        {"canvasImageSizeAtCursor", 0, false},
        {"canvasCropImageAtCursor", 4, false},
        {"canvasImageCropAtCursor", 0, false},
        {"canvasResizeShapeAtBlock", 3, false},
        {"canvasDeleteSelectedShape", 0, false},
        {"canvasMoveShapeAtBlock", 3, false},
        {"canvasTableGridProblem", 0, true},
        {"tableDeleteRowAt", 1, true},
        {"tableDeleteColumnAt", 1, true},
        {"canvasTableCellMap", 0, true},
        {"canvasMergeSelectedCells", 0, true},
        {"canvasCellRowSpanAt", 2, true},
        {"canvasCellColSpanAt", 2, true},
        {"tableRowCount", 0, false},
        {"tableColumnCount", 0, false},
        {"canvasInsertTable", 2, false},
        {"cellSelectionActive", 0, false},
        {"tableInsertRowAbove", 0, false},
        {"tableInsertRowBelow", 0, false},
        {"tableDeleteRow", 0, false},
        {"tableInsertColumnBefore", 0, false},
        {"tableInsertColumnAfter", 0, false},
        {"tableDeleteColumn", 0, false},
        {"tableMergeCell", 2, false},
        {"tableSplitCell", 0, false},
        {"canvasSetTableBorder", 3, false},
        {"canvasSetCellBorder", 1, false},
        {"canvasCellBorderProperties", 0, false},
        {"canvasSetTableProperties", 1, false},
        {"canvasEqualizeColumnWidths", 0, false},
        {"canvasEqualizeRowHeights", 0, false},
        {"canvasSetColumnDivider", 2, false},
        {"currentTableChartData", 0, false},
        {"canvasTextToTable", 1, false},
        {"canvasTableToText", 1, false},
        {"canvasSplitTable", 0, false},
        {"canvasMergeTable", 0, false},
        {"canvasSortTableRows", 3, false},
        {"canvasReplaceManyValues", 2, false},
        {"canvasSelectedText", 0, false},
        {"canvasFindAll", 4, false},
        {"canvasFindNext", 7, false},
        {"canvasWordAtCursor", 0, false},
        {"canvasReplaceWordAtCursor", 1, false},
        {"canvasReplaceNext", 7, false},
        {"canvasReplaceAll", 7, false},
        {"canvasHanjaSource", 0, false},
        {"canvasFindFormatted", 3, false},
        {"canvasGoToNextNote", 1, true},
        {"canvasInsertNote", 5, false},
        {"formFieldFormatForTyping", 0, true},
        {"canvasInsertFormField", 3, true},
        {"bookmarkPosition", 1, false},
        {"canvasFollowLinkAtCursor", 0, false},
        {"canvasLinkAtCursor", 0, false},
        {"canvasToggleCheckboxAt", 1, false},
        {"canvasToggleCheckboxAtCursor", 0, false},
        {"checkedCheckboxCount", 0, false},
        {"canvasInsertLink", 2, false},
        {"canvasToggleCheckbox", 0, false},
        {"canvasSetBookmark", 1, false},
        {"canvasGoToBookmark", 1, false},
        {"canvasGoToModelBlock", 2, false},
        {"canvasInsertCrossRef", 1, false},
        {"canvasUpdateCrossReferences", 0, false},
        {"canvasInsertIndex", 1, false},
        {"canvasInsertCaption", 2, false},
        {"canvasInsertBibliography", 1, false},
        {"canvasInsertPageBreak", 1, false},
        {"canvasInsertHorizontalRule", 0, false},
        {"canvasInsertCodeBlock", 1, false},
        {"canvasInsertMath", 1, false},
        {"canvasInsertText", 1, false},
        {"canvasUndo", 0, true},
        {"canvasRedo", 0, true},
        {"canvasCanUndo", 0, true},
        {"canvasCanRedo", 0, true},
        {"canvasAcceptAllChanges", 0, true},
        {"canvasRejectAllChanges", 0, true},
        {"trackedChangeList", 0, true},
        {"resolveTrackedChangeAt", 2, true},
        {"trackedChangeIndexAtCursor", 0, true},
        {"charChangeTypeAt", 1, true},
        {"canvasBeginEditGroup", 0, false},
        {"canvasEndEditGroup", 0, false},
        {"canvasDocumentStats", 0, true}
};

} // namespace

class TestCanvasProtocol : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the test through the _data suffix: it runs first, and the test
    // then runs once for each row it made.
    void everyOperationIsReachableByName_data();
    void everyOperationIsReachableByName();
};

void TestCanvasProtocol::everyOperationIsReachableByName_data()
{
    // QFETCH finds the columns by these names and types, so a rename has to be made in both
    // methods. Their order is the order in which each row streams its values.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("arguments");
    QTest::addColumn<bool>("slot");
    // With the operation's name as the tag, a failure report says which operation is affected, and
    // a single one can be run from the command line.
    for (const Operation &op : kOperations)
        QTest::newRow(op.name) << QByteArray(op.name) << op.arguments << op.slot;
}

void TestCanvasProtocol::everyOperationIsReachableByName()
{
    QFETCH(QByteArray, name);
    QFETCH(int, arguments);
    QFETCH(bool, slot);
    // The meta-object is static data made by moc, so no window, view model or document is needed
    // to read it.
    const QMetaObject &mo = brixo::Pennix::BxExtendedCanvas::staticMetaObject;
    QStringList found;
    // methodCount takes in the inherited methods while methodOffset is the index of the first one
    // this class adds. Starting there leaves out what QObject and the other base classes offer, so
    // an operation moved up to a base class counts as missing here.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        // A form that has the right name but the wrong count or kind does not end the search,
        // since another overload or a defaulted form may come later in the list.
        if (m.name() != name)
            continue;
        // Signatures of the near misses are gathered for the failure message, which then shows
        // what the name stands for now.
        found << QString::fromLatin1(m.methodSignature());
        // Returning from here is how a row passes; reaching the end of the loop is the failure.
        // For canvasUndo the match is a Slot with 0 parameters, for canvasFindAll a Method with 4.
        if (m.parameterCount() == arguments
            && m.methodType() == (slot ? QMetaMethod::Slot : QMetaMethod::Method))
            return;
    }
    // A signature does not tell a slot from an invokable method. When the message shows the
    // expected name and the expected number of arguments, it is the kind that differs.
    QFAIL(qPrintable(found.isEmpty() ? QStringLiteral("missing")
                                     : QStringLiteral("found only ") + found.join(u' ')));
}

// Supplies main, which creates the application object and runs the class. The moc include below it
// is needed because a Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestCanvasProtocol)
#include "tst_canvasprotocol.moc"
