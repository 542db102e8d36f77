// The QML face of the view model: every property, signal and invokable
// method as QML sees it, checked against the published table.

#include "ui/bxeditorviewmodel.h"

#include "doc/bxdocument.h"
#include "doc/bxtrackchangesmanager.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSet>
#include <QtTest>

using brixo::Ui::BxEditorViewModel;

namespace {

// Pins down the interface that BxEditorViewModel offers to QML by comparing its Qt meta object
// with tables written out by hand. Properties and signals are matched by position, so declaration
// order is part of what is checked, while invokable methods are matched as an unordered set.
// Nearly everything is read from the static meta object without building a view model; the last
// test alone creates one, to call a private method by name. A deliberate change to the interface
// therefore means editing the matching table here, and the expected count in its test whenever
// rows are added or removed.
struct PropertyRow
{
    // Must equal the property name exactly. It is also put into the failure text, so a mismatch
    // can be traced to its row.
    const char *name;
    // Compared as text with what the meta object reports, so a pointer type needs its full
    // namespace and no space before the star, as in brixo::Doc::BxCursor*.
    const char *type;
    // The letters stand for two separate checks: RW demands a writable property, C demands a
    // constant one, and R demands that it is neither. A constant must also not be writable, since
    // only RW passes the first check.
    const char *access; // R, RW or C
    // The bare signal name, without the parentheses that the Signals table uses, because the test
    // reads it with name() and not as a full signature.
    const char *notify; // empty for none
};

// Row i is compared with the i-th scriptable property in declaration order, so moving a row, or
// moving a property in the view model's header, fails the test even when the content is unchanged.
// Several properties may share one notify signal, as the character and paragraph format rows do
// with formatChanged. There are 76 rows, the number that propertiesInOrder expects.
const PropertyRow Properties[] = {
    {"fileName", "QString", "R", "fileNameChanged"},
    {"isModified", "bool", "R", "modifiedChanged"},
    {"currentFontFamily", "QString", "R", "formatChanged"},
    {"currentFontSize", "double", "R", "formatChanged"},
    {"isBold", "bool", "R", "formatChanged"},
    {"isItalic", "bool", "R", "formatChanged"},
    {"isUnderline", "bool", "R", "formatChanged"},
    {"currentFontColor", "QColor", "R", "formatChanged"},
    {"currentHighlightColor", "QColor", "R", "formatChanged"},
    {"currentPage", "int", "R", "pageChanged"},
    {"pageCount", "int", "R", "pageChanged"},
    {"wordCount", "int", "R", "statsChanged"},
    {"charCount", "int", "R", "statsChanged"},
    {"isStrikethrough", "bool", "R", "formatChanged"},
    {"isCharBorder", "bool", "R", "formatChanged"},
    {"isSubscript", "bool", "R", "formatChanged"},
    {"isSuperscript", "bool", "R", "formatChanged"},
    {"currentLetterSpacing", "int", "R", "formatChanged"},
    {"currentCharWidth", "int", "R", "formatChanged"},
    {"currentAlignment", "int", "R", "formatChanged"},
    {"currentLeftIndent", "double", "R", "formatChanged"},
    {"currentRightIndent", "double", "R", "formatChanged"},
    {"currentFirstLineIndent", "double", "R", "formatChanged"},
    {"currentSpaceBefore", "double", "R", "formatChanged"},
    {"currentSpaceAfter", "double", "R", "formatChanged"},
    {"currentLineSpacing", "double", "R", "formatChanged"},
    {"currentBullet", "QString", "R", "formatChanged"},
    {"currentStyleName", "QString", "R", "formatChanged"},
    {"paperSize", "QString", "R", "pageSetupChanged"},
    {"marginLeft", "double", "RW", "pageSetupChanged"},
    {"marginRight", "double", "RW", "pageSetupChanged"},
    {"marginTop", "double", "RW", "pageSetupChanged"},
    {"marginBottom", "double", "RW", "pageSetupChanged"},
    {"paperWidthPt", "double", "R", "pageSetupChanged"},
    {"paperHeightPt", "double", "R", "pageSetupChanged"},
    {"landscapeOrientation", "bool", "RW", "pageSetupChanged"},
    {"columnCount", "int", "R", "pageSetupChanged"},
    {"columnSpacing", "double", "R", "pageSetupChanged"},
    {"zoom", "double", "RW", "zoomChanged"},
    {"zoomMode", "QString", "RW", "zoomModeChanged"},
    {"language", "QString", "R", "languageChanged"},
    {"canCut", "bool", "R", "formatChanged"},
    {"canCopy", "bool", "R", "formatChanged"},
    {"canUndo", "bool", "R", "undoRedoChanged"},
    {"canRedo", "bool", "R", "undoRedoChanged"},
    {"document", "brixo::Doc::BxDocument*", "R", "documentChanged"},
    {"cursor", "brixo::Doc::BxCursor*", "R", "documentChanged"},
    {"commandStack", "brixo::Doc::BxCommandStack*", "R", "documentChanged"},
    {"appVersion", "QString", "C", ""},
    {"qtVersion", "QString", "C", ""},
    {"isMarkdown", "bool", "R", "documentFormatChanged"},
    // Beside the Markdown flag: a text file is edited as the text it is.
    {"isPlainText", "bool", "R", "documentFormatChanged"},
    {"isPdf", "bool", "R", "documentFormatChanged"},
    {"formatPanelVisible", "bool", "RW", "formatPanelVisibleChanged"},
    {"autoSaveEnabled", "bool", "RW", "autoSaveEnabledChanged"},
    {"autoSaveIntervalMs", "int", "RW", "autoSaveIntervalChanged"},
    {"trackChangesEnabled", "bool", "RW", "trackChangesEnabledChanged"},
    {"commentCount", "int", "R", "commentsChanged"},
    {"readOnly", "bool", "RW", "readOnlyChanged"},
    {"compatibilityStatus", "QString", "R", "compatibilityChanged"},
    {"compatibilityLevel", "int", "R", "compatibilityChanged"},
    {"formatPainterActive", "bool", "R", "formatPainterActiveChanged"},
    {"misspelledWords", "QStringList", "RW", "misspelledWordsChanged"},
    {"showFormattingMarks", "bool", "RW", "showFormattingMarksChanged"},
    {"marginGuidesVisible", "bool", "RW", "marginGuidesVisibleChanged"},
    {"gridVisible", "bool", "RW", "gridVisibleChanged"},
    {"gridSpacingPt", "int", "RW", "gridSpacingPtChanged"},
    {"lineNumbersVisible", "bool", "RW", "lineNumbersVisibleChanged"},
    {"autoCorrectEnabled", "bool", "RW", "autoCorrectEnabledChanged"},
    {"distributionMode", "bool", "RW", "distributionModeChanged"},
    {"watermarkText", "QString", "RW", "watermarkTextChanged"},
    {"watermarkImagePath", "QString", "RW", "watermarkImagePathChanged"},
    {"pageColor", "QColor", "RW", "pageColorChanged"},
    {"useNewEngine", "bool", "RW", "useNewEngineChanged"},
    {"isLoading", "bool", "R", "isLoadingChanged"},
    {"formModeEnabled", "bool", "RW", "formModeEnabledChanged"},
};

// Full signatures in declaration order, in Qt's normalized form: a parameter taken as a const
// reference to QString appears as plain QString, with no spaces or parameter names. Position
// matters here as it does for the properties, so a new signal goes at the same place in this list
// as in the class. The 55 entries match the number that signalsInOrder expects.
const char *const Signals[] = {
    "languageChanged()",
    "fileNameChanged()",
    "modifiedChanged()",
    "formatChanged()",
    "canvasFormatRequested(QString,QVariant)",
    "canvasEditRequested(QString,QVariant)",
    "pageChanged()",
    "statsChanged()",
    "zoomChanged()",
    "undoRedoChanged()",
    "documentChanged()",
    "documentFormatChanged()",
    "formatPanelVisibleChanged()",
    "autoSaveEnabledChanged()",
    "autoSaveIntervalChanged()",
    "pageSetupChanged()",
    "zoomModeChanged()",
    "contentChanged()",
    "modelMutated()",
    "aboutToSave()",
    "isLoadingChanged()",
    "saveFailed(QString,QString)",
    "openFailed(QString,QString)",
    "versionActionFailed(QString)",
    "liveContentChanged()",
    "versionsChanged()",
    "formModeEnabledChanged()",
    "recoveryAvailable(QString,QString)",
    "openedWithWarning(QString,QString)",
    "exportFinished(QString)",
    "exportFailed(QString,QString)",
    "saveSucceeded(QString)",
    "trackChangesEnabledChanged()",
    "commentsChanged()",
    "misspelledWordsChanged()",
    "readOnlyChanged()",
    "compatibilityChanged()",
    "formatPainterActiveChanged()",
    "stylesChanged()",
    "showFormattingMarksChanged()",
    "marginGuidesVisibleChanged()",
    "gridVisibleChanged()",
    "gridSpacingPtChanged()",
    "lineNumbersVisibleChanged()",
    "autoCorrectEnabledChanged()",
    "distributionModeChanged()",
    "watermarkTextChanged()",
    "watermarkImagePathChanged()",
    "pageColorChanged()",
    "useNewEngineChanged()",
    "bibliographyChanged()",
    "indexEntriesChanged()",
    "mailMergeDataChanged()",
    "mailMergeExported(QString,int)",
    "scrollRequested(double)",
};

// One callable form of an invokable method. Overloads need a row each, and so does each shorter
// form that a defaulted parameter creates: moveRulerMarker has three defaulted parameters and so
// takes four rows, from five arguments down to two.
struct MethodRow
{
    // Kept apart from the signature because Qt's method signature leaves out the return type. The
    // test joins the two with one space, so a changed return type is noticed as well.
    const char *returnType;
    // Normalized as Qt stores it, with no spaces after commas and no parameter names. A row
    // written as "undo( )" or "findAll(QString, bool, bool)" would match nothing.
    const char *signature;
};

// Each defaulted parameter adds one shorter form.
const MethodRow Methods[] = {
    {"void", "notifyContentModified()"},
    {"void", "clearModified()"},
    {"void", "beginBatch()"},
    {"void", "endBatch()"},
    {"void", "beginEditGroup()"},
    {"void", "endEditGroup()"},
    {"void", "notifyUndoRedoChanged()"},
    {"void", "notifyCanvasSelectionChanged()"},
    {"bool", "claimModelEditStep()"},
    {"int", "getParagraphCount(int)"},
    {"int", "getParagraphLength(int,int)"},
    {"QString", "getTextRange(int,int,int,int)"},
    {"bool", "deleteTextRange(int,int,int,int)"},
    {"bool", "splitParagraph(int,int,int)"},
    {"bool", "mergeParagraphAt(int,int)"},
    {"void", "insertText(QString)"},
    {"void", "undo()"},
    {"void", "redo()"},
    {"QStringList", "undoDescriptions()"},
    {"void", "selectAll()"},
    {"QString", "selectedText()"},
    {"void", "cut()"},
    {"void", "copy()"},
    {"void", "paste()"},
    {"void", "pasteAsPlainText()"},
    {"void", "pasteSpecial(int)"},
    {"void", "clearClipboard()"},
    {"bool", "hasInternalClipboard()"},
    {"QString", "getClipboardText()"},
    {"bool", "clipboardHasControl()"},
    {"QString", "exportSelectionHtml()"},
    {"int", "findAll(QString,bool,bool,bool)"},
    {"int", "findAll(QString,bool,bool)"},
    {"bool", "findNext()"},
    {"bool", "findPrevious()"},
    {"int", "currentMatchIndex()"},
    {"bool", "replaceNext(QString,QString)"},
    {"int", "replaceAll(QString,QString)"},
    {"int", "findFormattedText(QString,bool,bool)"},
    {"double", "fitWidthZoom(double)"},
    {"double", "fitPageZoom(double,double)"},
    {"void", "toggleFormatPanel()"},
    {"void", "toggleFormattingMarks()"},
    {"void", "toggleMarginGuides()"},
    {"void", "setLanguage(QString)"},
    {"void", "setUseNewEngine(bool)"},
    {"double", "measureWidthDiagnostic()"},
    {"void", "reflowLinesegsOnDemand()"},
    {"void", "setPageCount(int)"},
    {"void", "setLiveCurrentPage(int)"},
    {"void", "setLiveWordCount(int)"},
    {"void", "setLiveCharCount(int)"},
    {"void", "openDocument(QUrl)"},
    {"void", "convertToEditable(bool)"},
    {"bool", "fromBytes(QByteArray)"},
    {"bool", "setDocument(QString)"},
    {"bool", "saveDocument()"},
    {"void", "saveDocumentAs(QUrl)"},
    {"bool", "exportHwpx(QUrl)"},
    {"bool", "exportDocx(QUrl)"},
    {"bool", "exportHwpWithAdapter(QUrl,QString)"},
    {"QByteArray", "serializeHwpWithVerify()"},
    {"bool", "shareDocument()"},
    {"QString", "documentPlainText()"},
    {"QString", "markdownSource()"},
    {"void", "setMarkdownSource(QString)"},
    {"QString", "filePath()"},
    {"QUrl", "saveAsSuggestion()"},
    {"void", "exportPdf(QUrl)"},
    {"void", "printDocument()"},
    {"int", "printPreviewPageCount()"},
    {"bool", "openBundledDocument(QString)"},
    {"QString", "bundledDocumentPath(QString)"},
    {"void", "newDocument()"},
    {"QStringList", "templateNames()"},
    {"QString", "templatePath(QString)"},
    {"bool", "newFromTemplate(QString)"},
    {"bool", "saveAsTemplate(QString)"},
    {"void", "createBlankDocument()"},
    {"QString", "newDocumentFontFamily()"},
    {"QStringList", "installedFamilies(QStringList)"},
    {"bool", "autoSaveToRecoveryFile()"},
    {"void", "discardRecoveryFile()"},
    {"bool", "restoreFromRecovery()"},
    {"bool", "loadMailMergeData(QString)"},
    {"QStringList", "mailMergeFields()"},
    {"void", "insertMergeField(QString)"},
    {"int", "mailMergeRecordCount()"},
    {"QString", "previewMergeRecord(int)"},
    {"int", "mergeToFile(QString)"},
    {"int", "mergeToFiles(QString,QString,QString)"},
    {"bool", "loadMailMergeDataUrl(QUrl)"},
    {"int", "mergeToFileUrl(QUrl)"},
    {"int", "mergeToFilesUrl(QUrl,QString,QString)"},
    {"void", "insertCheckbox(bool,QString)"},
    {"void", "insertCheckbox(bool)"},
    {"bool", "toggleCheckboxAtCursor()"},
    {"void", "insertTextFormField(QString,QString)"},
    {"void", "insertTextFormField(QString)"},
    {"QVariantList", "formFieldValues()"},
    {"bool", "exportFormData(QUrl)"},
    {"QString", "saveSnapshot()"},
    {"bool", "restoreSnapshot(QString)"},
    {"bool", "discardSnapshot(QString)"},
    {"QString", "saveVersion(QString)"},
    {"QString", "saveVersion()"},
    {"QVariantList", "documentVersions()"},
    {"bool", "restoreVersion(QString)"},
    {"bool", "deleteVersion(QString)"},
    {"QVariantList", "compareWithVersion(QString)"},
    {"QVariantList", "compareWithDocument(QString)"},
    {"QVariantMap", "compareWithDocumentUrl(QUrl)"},
    {"int", "mergeWithDocument(QString)"},
    {"QVariantMap", "mergeWithDocumentUrl(QUrl)"},
    {"int", "trackedChangeIndexAtCursor()"},
    {"void", "acceptChange(int)"},
    {"void", "rejectChange(int)"},
    {"bool", "acceptAllChanges()"},
    {"bool", "rejectAllChanges()"},
    {"QVariantList", "trackedChanges()"},
    {"void", "addComment(QString)"},
    {"void", "resolveComment(int)"},
    {"void", "unresolveComment(int)"},
    {"void", "editComment(int,QString)"},
    {"void", "deleteComment(int)"},
    {"QVariantList", "comments()"},
    {"void", "toggleBold()"},
    {"void", "toggleItalic()"},
    {"void", "toggleUnderline()"},
    {"void", "setFontFamily(QString)"},
    {"void", "setFontSize(double)"},
    {"void", "setFontColor(QColor)"},
    {"void", "setHighlightColor(QColor)"},
    {"void", "setLetterSpacing(double)"},
    {"void", "setCharWidth(double)"},
    {"void", "toggleStrikethrough()"},
    {"void", "toggleCharBorder()"},
    {"void", "toggleSubscript()"},
    {"void", "toggleSuperscript()"},
    {"void", "increaseFontSize()"},
    {"void", "decreaseFontSize()"},
    {"void", "refreshFormatStateFromCanvas()"},
    {"void", "setAlignment(int)"},
    {"void", "setLineSpacing(double)"},
    {"void", "setSpaceBefore(double)"},
    {"void", "setSpaceAfter(double)"},
    {"void", "setFirstLineIndent(double)"},
    {"void", "increaseIndent()"},
    {"void", "decreaseIndent()"},
    {"void", "setLeftIndent(double)"},
    {"void", "setRightIndent(double)"},
    {"void", "moveRulerMarker(QString,double,double,double,int)"},
    {"void", "moveRulerMarker(QString,double,double,double)"},
    {"void", "moveRulerMarker(QString,double,double)"},
    {"void", "moveRulerMarker(QString,double)"},
    {"QVariantMap", "getCharPropertiesAt(int,int,int)"},
    {"QVariantMap", "getParaPropertiesAt(int,int)"},
    {"QVariantMap", "sectionPageSetup(int)"},
    {"int", "findOrCreateFontId(QString)"},
    {"bool", "applyCharFormat(int,int,int,int,QVariantMap)"},
    {"bool", "applyParaFormatAt(int,int,QVariantMap)"},
    {"void", "toggleFormatPainter()"},
    {"void", "activateFormatPainter()"},
    {"void", "deactivateFormatPainter()"},
    {"void", "applyStoredFormat()"},
    {"void", "applyFormatPainter()"},
    {"void", "clearFormatting()"},
    {"void", "toggleCase()"},
    {"void", "applyStyle(QString)"},
    {"QStringList", "availableStyles()"},
    {"void", "addCustomStyle(QString)"},
    {"bool", "removeCustomStyle(QString)"},
    {"QString", "linkAtCursor()"},
    {"void", "insertLink(QString,QString)"},
    {"bool", "setNumberingRestart(int,int,int)"},
    {"void", "applyBullet(QString)"},
    {"bool", "applyDropCap(QString,int)"},
    {"bool", "applyDropCap(QString)"},
    {"QString", "currentDropCap()"},
    {"bool", "applyPictureBullet(QUrl)"},
    {"void", "applyOutlineLevel(int)"},
    {"void", "increaseOutlineLevel()"},
    {"void", "decreaseOutlineLevel()"},
    {"int", "currentOutlineLevel()"},
    {"bool", "deleteTableControl(int,int)"},
    {"bool", "createTable(int,int)"},
    {"bool", "createTableEx(int,int,QVariantList)"},
    {"void", "insertTable(int,int)"},
    {"void", "insertTableRow(bool)"},
    {"void", "insertTableColumn(bool)"},
    {"void", "deleteTableRow()"},
    {"void", "deleteTableColumn()"},
    {"void", "equalizeRowHeights()"},
    {"void", "equalizeColumnWidths()"},
    {"void", "splitTableAtCursor()"},
    {"bool", "sortTableRows(int,bool,bool)"},
    {"void", "mergeTableWithNext()"},
    {"void", "textToTable(QString)"},
    {"void", "tableToText(QString)"},
    {"void", "goToTable(int)"},
    {"int", "tableCount()"},
    {"bool", "applyCellStyle(int,int,int,int,QString)"},
    {"QVariantMap", "tableProperties()"},
    {"void", "setTableProperties(QVariantMap)"},
    {"QVariantMap", "cellBorderProperties()"},
    {"void", "setCellBorderProperties(QVariantMap)"},
    {"bool", "splitTableCell(int,int,int,int)"},
    {"bool", "splitTableCellInto(int,int,int,int,int,int)"},
    {"QVariantMap", "getCellCharPropertiesAt(int,int,int,int,int,int)"},
    {"QVariantMap", "getCellParaPropertiesAt(int,int,int,int,int)"},
    {"int", "getCellParagraphCount(int,int,int,int)"},
    {"int", "getCellParagraphLength(int,int,int,int,int)"},
    {"QString", "getTextInCell(int,int,int,int,int)"},
    {"bool", "mergeTableCells(int,int,int,int,int,int)"},
    {"int", "splitTableCellsInRange(int,int,int,int,int,int)"},
    {"bool", "deleteTextInCell(int,int,int,int,int,int,int)"},
    {"bool", "mergeParagraphInCell(int,int,int,int,int)"},
    {"bool", "splitParagraphInCell(int,int,int,int,int,int)"},
    {"bool", "applyParaFormatInCell(int,int,int,int,int,QVariantMap)"},
    {"QString", "exportSelectionInCellHtml(int,int,int,int)"},
    {"QString", "evaluateTableFormula(int,int,QString)"},
    {"void", "insertChart(QString,QVariantList,QStringList)"},
    {"QVariantMap", "tableChartData()"},
    {"QVariantMap", "getShapeProperties(int,int)"},
    {"void", "setShapeProperties(int,int,QVariantMap)"},
    {"bool", "deleteShapeControl(int,int)"},
    {"bool", "groupShapes(QVariantList)"},
    {"bool", "changeShapeZOrder(int,int,int)"},
    {"bool", "createShapeControl(QString,double,double)"},
    {"bool", "ungroupShape(int,int)"},
    {"void", "insertShape(QString,double,double)"},
    {"void", "insertShape(QString,double)"},
    {"void", "insertShape(QString)"},
    {"void", "recalculateConnectorRouting()"},
    {"bool", "insertConnector(QString,double,double,double,double)"},
    {"bool", "moveLineEndpoint(int,int,bool,double,double)"},
    {"void", "updateConnectorSubjectIds()"},
    {"void", "updateConnectorsInSection(int)"},
    {"bool", "getPageHide(int)"},
    {"void", "setPageHide(int,bool)"},
    {"void", "insertColumnBreak()"},
    {"void", "setColumnDef(int,double)"},
    {"void", "setPaperSize(QString)"},
    {"void", "insertPageBreak()"},
    {"void", "setColumnCount(int)"},
    {"void", "setPageNumberFormat(QString)"},
    {"QString", "pageNumberFormat()"},
    {"QVariantMap", "pageBorder()"},
    {"bool", "setPageBorder(QVariantMap)"},
    {"QVariantList", "getHeaderFooterList()"},
    {"QString", "getHeaderFooterText(int,bool)"},
    {"void", "setHeaderFooterText(int,bool,QString)"},
    {"void", "deleteHeaderFooter(int,bool)"},
    {"bool", "hasHeaderFooter(int,bool)"},
    {"QVariantMap", "getHeaderFooterParaInfo(int,bool)"},
    {"QVariantMap", "getParaPropertiesInHF(int,bool,int)"},
    {"bool", "toggleHideHeaderFooter(int,bool)"},
    {"bool", "isHeaderFooterHidden(int,bool)"},
    {"bool", "createHeaderFooter(int,bool)"},
    {"bool", "insertParagraphInHF(int,bool,QString)"},
    {"bool", "applyHFTemplate(int,bool,QString)"},
    {"bool", "applyParaFormatInHF(int,bool,int,QVariantMap)"},
    {"bool", "deleteTextInHeaderFooter(int,bool,int,int,int)"},
    {"bool", "insertFieldInHF(int,bool,QString)"},
    {"bool", "mergeParagraphInHF(int,bool,int)"},
    {"bool", "mergeParagraphInHeaderFooter(int,bool,int)"},
    {"int", "navigateHFByPage(int,bool,int)"},
    {"int", "navigateHeaderFooterByPage(int,bool,int)"},
    {"bool", "insertHeader()"},
    {"bool", "insertFooter()"},
    {"QString", "headerText()"},
    {"QString", "footerText()"},
    {"void", "setHeaderText(QString)"},
    {"void", "setFooterText(QString)"},
    {"bool", "isFirstPageHeaderDifferent(int)"},
    {"bool", "isFirstPageHeaderDifferent()"},
    {"void", "setFirstPageHeaderDifferent(bool,int)"},
    {"void", "setFirstPageHeaderDifferent(bool)"},
    {"bool", "isFirstPageFooterDifferent(int)"},
    {"bool", "isFirstPageFooterDifferent()"},
    {"void", "setFirstPageFooterDifferent(bool,int)"},
    {"void", "setFirstPageFooterDifferent(bool)"},
    {"bool", "isEvenPageHeaderDifferent(int)"},
    {"bool", "isEvenPageHeaderDifferent()"},
    {"void", "setEvenPageHeaderDifferent(bool,int)"},
    {"void", "setEvenPageHeaderDifferent(bool)"},
    {"bool", "isEvenPageFooterDifferent(int)"},
    {"bool", "isEvenPageFooterDifferent()"},
    {"void", "setEvenPageFooterDifferent(bool,int)"},
    {"void", "setEvenPageFooterDifferent(bool)"},
    {"bool", "isMirroredMargins(int)"},
    {"bool", "isMirroredMargins()"},
    {"void", "setMirroredMargins(bool,int)"},
    {"void", "setMirroredMargins(bool)"},
    {"QString", "getFirstPageHeaderText(int)"},
    {"QString", "getFirstPageHeaderText()"},
    {"void", "setFirstPageHeaderText(QString,int)"},
    {"void", "setFirstPageHeaderText(QString)"},
    {"QString", "getFirstPageFooterText(int)"},
    {"QString", "getFirstPageFooterText()"},
    {"void", "setFirstPageFooterText(QString,int)"},
    {"void", "setFirstPageFooterText(QString)"},
    {"QString", "getEvenPageHeaderText(int)"},
    {"QString", "getEvenPageHeaderText()"},
    {"void", "setEvenPageHeaderText(QString,int)"},
    {"void", "setEvenPageHeaderText(QString)"},
    {"QString", "getEvenPageFooterText(int)"},
    {"QString", "getEvenPageFooterText()"},
    {"void", "setEvenPageFooterText(QString,int)"},
    {"void", "setEvenPageFooterText(QString)"},
    {"QVariantMap", "getFootnoteInfo(int)"},
    {"bool", "deleteTextInFootnote(int,int,int)"},
    {"bool", "mergeParagraphInFootnote(int,int)"},
    {"void", "insertFootnote(QString)"},
    {"void", "insertEndnote(QString)"},
    {"bool", "goToNextFootnote()"},
    {"QVariantMap", "getPictureProperties(int,int)"},
    {"void", "setPictureProperties(int,int,QVariantMap)"},
    {"bool", "deletePictureControl(int,int)"},
    {"bool", "insertPicture(QUrl)"},
    {"QByteArray", "getControlImageData(int,int)"},
    {"QString", "getControlImageMime(int,int)"},
    {"void", "insertImage(QUrl)"},
    {"bool", "resizeImageAtCursor(double,double)"},
    {"void", "goToImage(int)"},
    {"int", "imageCount()"},
    {"bool", "setImageWrap(QString)"},
    {"QString", "imageWrap()"},
    {"bool", "resetImageSize()"},
    {"QVariantMap", "imageSizeAtCursor()"},
    {"bool", "cropImage(double,double,double,double)"},
    {"QVariantList", "imageCrop()"},
    {"bool", "arrangeImage(int)"},
    {"bool", "imageAspectLocked()"},
    {"void", "setImageAspectLocked(bool)"},
    {"int", "findNearestControlForward(int,int)"},
    {"int", "findNearestControlBackward(int,int)"},
    {"int", "getTextboxControlIndex(int,int)"},
    {"QString", "exportControlHtml(int,int)"},
    {"QByteArray", "renderEquationPreview(QString,int,int)"},
    {"QString", "renderEquationDataUri(QString,int,int)"},
    {"void", "insertMath(QString)"},
    {"QVariantMap", "getEquationProperties(int,int)"},
    {"void", "setEquationProperties(int,int,QVariantMap)"},
    {"void", "insertHorizontalRule()"},
    {"void", "insertCodeBlock(QString)"},
    {"bool", "insertTableOfContents(bool,bool,bool)"},
    {"bool", "insertTableOfContents(bool,bool)"},
    {"bool", "insertTableOfContents(bool)"},
    {"bool", "insertTableOfContents()"},
    {"bool", "insertListOfCaptions(QString)"},
    {"void", "insertCrossReference(QString)"},
    {"int", "updateCrossReferences()"},
    {"void", "insertCaption(QString,QString)"},
    {"QStringList", "captionLabels()"},
    {"bool", "insertBookmark(QString)"},
    {"void", "goToBookmark(QString)"},
    {"void", "syncModelCursorToBlock(int,int,int)"},
    {"QStringList", "bookmarkNames()"},
    {"void", "registerBookmarkNames(QStringList)"},
    {"void", "addBibliographyEntry(QVariantMap)"},
    {"bool", "insertCitation(int)"},
    {"bool", "insertBibliography()"},
    {"QVariantList", "bibliographyEntries()"},
    {"void", "removeBibliographyEntry(int)"},
    {"int", "importBibTeX(QString)"},
    {"void", "setCitationStyle(QString)"},
    {"QString", "citationStyle()"},
    {"QString", "formattedBibEntry(int)"},
    {"void", "markIndexEntry(QString)"},
    {"bool", "insertIndex()"},
    {"QStringList", "indexEntries()"},
    {"void", "goToPage(int)"},
    {"void", "goToHeading(int)"},
    {"bool", "goToBlock(int,int)"},
    {"int", "headingCount()"},
    {"QVariantMap", "documentStatistics()"},
    {"QVariantList", "documentOutline()"},
    {"void", "spellCheckWordLive(QString)"},
    {"bool", "initSpellChecker(QString,QString)"},
    {"bool", "autoLoadSpellChecker(QString)"},
    {"bool", "isSpellCheckerReady()"},
    {"QString", "spellCheckerLanguage()"},
    {"QStringList", "runSpellCheck()"},
    {"int", "checkSpelling()"},
    {"QStringList", "spellSuggest(QString)"},
    {"void", "addToSessionDictionary(QString)"},
    {"QString", "autoCorrect(QString)"},
    {"QVariantList", "checkGrammar()"},
    {"void", "applyGrammarSuggestion(int)"},
    {"QStringList", "hanjaLookup(QString)"},
    {"QStringList", "hanjaCandidatesAtCursor()"},
    {"void", "replaceWithHanja(QString)"},
    {"void", "checkCompatibility()"},
    {"QString", "summarizeDocument(int)"},
    {"QStringList", "supportedTranslationLanguages()"},
    {"QVariantList", "scanPrivacyInfo()"},
    {"void", "maskPrivacyInfo(int)"},
    {"void", "maskAllPrivacyInfo()"},
};

} // namespace

// Qt Test runs the private slots below as separate tests, in the order they are declared. They
// share no state, since each fetches the meta object for itself, so one failing does not affect
// the others and each can be run alone by name.
class TestBxViewModelInterface : public QObject
{
    Q_OBJECT

private slots:
    // Checks name, type, access and notify signal for each scriptable property, position by
    // position.
    void propertiesInOrder();
    // Compares signatures only; which property a signal belongs to is covered by the notify column
    // in propertiesInOrder.
    void signalsInOrder();
    // Looks at public Q_INVOKABLE methods regardless of order. Signals and slots have their own
    // tests because the meta object gives them a different method type.
    void invokableMethods();
    // Keeps the list of public slots closed, because QML can call a public slot just as it can an
    // invokable method.
    void slotsAreTheTwoNotifications();
    // Covers the one method that invokableMethods passes over because of its private access.
    void trackChangesManagerByNameWithItsOwnType();
};

// Collects the scriptable properties first and then walks them alongside the table. The check
// macros return from the function on failure, so only the first mismatch is reported in a run;
// after one insertion in the middle, the row named is where the two lists start to differ.
void TestBxViewModelInterface::propertiesInOrder()
{
    // The static meta object belongs to the class and not to an instance, so the properties can be
    // examined without constructing a view model.
    const QMetaObject &mo = BxEditorViewModel::staticMetaObject;
    // A separate list is needed because skipped properties would otherwise shift the numbering,
    // and the meta object's own index could no longer be used to look up a table row.
    QList<QMetaProperty> scriptable;
    // Starting at propertyOffset leaves out what is inherited, such as objectName from QObject, so
    // the list holds only what the view model itself declares.
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        // A property declared with SCRIPTABLE false is dropped here, so one can be added to the
        // view model without a row in the table.
        if (mo.property(i).isScriptable())
            scriptable.append(mo.property(i));
    }
    // This has to come before the loop. It stops the test when the numbers differ, which keeps the
    // index below from running past the end of Properties. The number must change together with
    // the table: with 77 properties and only 76 rows, an expected count of 77 would let the loop
    // read one row too far.
    QCOMPARE(scriptable.size(), 76);
    for (int i = 0; i < scriptable.size(); ++i) {
        const QMetaProperty &p = scriptable.at(i);
        const PropertyRow &row = Properties[i];
        // Prefix for the failure messages, built from the zero-based position and the expected
        // name. The row for marginLeft gives "29 marginLeft", although it is the thirtieth in the
        // table.
        const QByteArray where = QByteArray::number(i) + ' ' + row.name;
        // Checked before the other columns, so that a shifted order shows up as two different
        // names and not as a puzzling type or access error on the wrong property.
        QCOMPARE(QByteArray(p.name()), QByteArray(row.name));
        // Both sides are wrapped in QByteArray so that the text is compared; comparing the two
        // char pointers directly would test addresses. The actual type goes into the message
        // because QVERIFY2, unlike QCOMPARE, does not print the values.
        QVERIFY2(QByteArray(p.typeName()) == QByteArray(row.type), where + " type " + p.typeName());
        const QByteArray access = row.access;
        // An equality and not a one-way check, so it fails in both directions: when an RW property
        // loses its setter and when an R or C property gains one. For zoom both sides are true,
        // for fileName both are false.
        QVERIFY2(p.isWritable() == (access == "RW"), where);
        // Also two-way. appVersion, marked C, must be declared CONSTANT, while an R property such
        // as pageCount must not be, since a QML binding on a constant property is not re-evaluated
        // when the value changes.
        QVERIFY2(p.isConstant() == (access == "C"), where);
        // A property without a notify signal yields an empty array, which equals the empty string
        // in the table. That is how the two C rows pass, and how an R row fails if its NOTIFY
        // clause is dropped.
        const QByteArray notify = p.hasNotifySignal() ? p.notifySignal().name() : QByteArray();
        QVERIFY2(notify == QByteArray(row.notify), where + " notify " + notify);
    }
}

// Gathers the signals into a list that keeps declaration order, then compares it with the table
// entry by entry. The same signals in a different order therefore fail.
void TestBxViewModelInterface::signalsInOrder()
{
    const QMetaObject &mo = BxEditorViewModel::staticMetaObject;
    QList<QByteArray> found;
    // As with the properties, starting at the offset skips inherited entries, so QObject's own
    // signals, such as destroyed, do not need to be in the table.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        // The meta object keeps signals, slots and invokable methods in one table, so the kind has
        // to be tested for each entry.
        if (m.methodType() == QMetaMethod::Signal)
            found.append(m.methodSignature());
    }
    // Guards the indexing below in the same way as the property count: a differing number ends the
    // test before Signals is read. Raise or lower it along with the table.
    QCOMPARE(found.size(), 55);
    for (int i = 0; i < found.size(); ++i)
        QCOMPARE(found.at(i), QByteArray(Signals[i]));
}

// Builds two sets of "return type signature" strings, one from the table and one from the meta
// object, and requires that neither holds anything the other lacks. Because sets are used, methods
// may be regrouped in the header, or rows in the table, without effect.
void TestBxViewModelInterface::invokableMethods()
{
    const QMetaObject &mo = BxEditorViewModel::staticMetaObject;
    QSet<QByteArray> expected;
    // The row for findNext becomes "bool findNext()". The return type is part of the key, so
    // changing it to int would show up as one missing entry and one extra entry.
    for (const MethodRow &row : Methods)
        expected.insert(QByteArray(row.returnType) + ' ' + row.signature);
    // Checks the table against itself. A set drops duplicates silently, so a row entered twice
    // would leave 398 strings for 399 rows and fail here, where the set comparison alone would not
    // notice. Adding or removing a row means changing this number as well.
    QCOMPARE(expected.size(), 399);

    QSet<QByteArray> found;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        // Both conditions matter. The type test leaves out signals and slots, and the access test
        // leaves out invokable methods that are not public, such as trackChangesManager, which
        // would otherwise be reported as extra.
        if (m.methodType() == QMetaMethod::Method && m.access() == QMetaMethod::Public)
            found.insert(QByteArray(m.typeName()) + ' ' + m.methodSignature());
    }
    // In the table but not in the class: a method that was removed, renamed, made non-public or
    // given other parameters. Dropping a default argument also lands here, as the shorter form
    // disappears.
    const QSet<QByteArray> missing = expected - found;
    // In the class but not in the table, typically a new method, or an existing one that gained a
    // default argument and with it a shorter form.
    const QSet<QByteArray> extra = found - expected;
    // The set is copied into a list because join is a member of the byte array list, not of the
    // set. All missing entries are named at once, in no fixed order. If this check fails the next
    // one is not reached, so a changed signature is first reported only by its old form.
    QVERIFY2(missing.isEmpty(), QList<QByteArray>(missing.cbegin(), missing.cend()).join(", "));
    // Keeps the table complete: without this second direction, new methods could become callable
    // from QML without being listed here.
    QVERIFY2(extra.isEmpty(), QList<QByteArray>(extra.cbegin(), extra.cend()).join(", "));
}

// Collects the public slots that the view model itself declares and compares the whole list, so an
// added, removed or reordered slot fails. Private and protected slots are ignored.
void TestBxViewModelInterface::slotsAreTheTwoNotifications()
{
    const QMetaObject &mo = BxEditorViewModel::staticMetaObject;
    QList<QByteArray> publicSlots;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Public)
            publicSlots.append(m.methodSignature());
    }
    // The parentheses around the list are required. The preprocessor does not treat braces as
    // grouping, so the comma between the two strings would otherwise split the list into separate
    // macro arguments.
    QCOMPARE(publicSlots, (QList<QByteArray>{"onCursorPositionChanged()", "onCleanChanged()"}));
}

// Checks the declaration first, through the meta object, and then makes a real call on a view
// model to look at the object that comes back. Its return type, its owner and its separateness
// from the document's manager are all part of what is checked.
void TestBxViewModelInterface::trackChangesManagerByNameWithItsOwnType()
{
    // The canvas reaches the manager by name; QML does not see it.
    BxEditorViewModel vm;
    const QMetaObject &mo = BxEditorViewModel::staticMetaObject;
    // The lookup needs the normalized signature with its parentheses, whereas the call further
    // down takes the bare name. The result is -1 when there is no such method, which the next line
    // catches before the index is used.
    const int index = mo.indexOfMethod("trackChangesManager()");
    QVERIFY(index >= 0);
    const QMetaMethod method = mo.method(index);
    // Private access is what keeps the method out of the set in invokableMethods. Making it public
    // would fail here and would also appear there as an extra entry.
    QCOMPARE(method.access(), QMetaMethod::Private);
    // The exact type name matters to callers by name, because Qt compares the type given for the
    // return value with the declared one. Returning a plain QObject pointer instead would make
    // such a call fail at run time, with no compile error.
    QCOMPARE(QByteArray(method.typeName()), QByteArray("brixo::Doc::BxTrackChangesManager*"));

    // Starts as null so that the check after the call shows that a real object was returned.
    brixo::Doc::BxTrackChangesManager *manager = nullptr;
    // Calling by name works although the method is private, since access is enforced by the
    // compiler and not by the meta object. The direct connection runs the method at once in this
    // thread; a queued call could not hand back a return value.
    QVERIFY(QMetaObject::invokeMethod(&vm, "trackChangesManager", Qt::DirectConnection,
                                      Q_RETURN_ARG(brixo::Doc::BxTrackChangesManager *, manager)));
    QVERIFY(manager);
    // The view model is the parent, so the manager is destroyed along with it. The pointer must
    // not be deleted here, nor used once vm goes out of scope.
    QCOMPARE(manager->parent(), &vm);
    // It is the tab's own register, not the document's.
    QVERIFY(manager != vm.document()->trackChangesManager());
}

// Provides main, with the application object created before the tests run. The include after it
// brings in the meta object code for the test class, which is needed because a class with Q_OBJECT
// is defined in a source file and not in a header; it has to stay below the class definition.
QTEST_MAIN(TestBxViewModelInterface)
#include "tst_bxviewmodelinterface.moc"
