import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// Minimal ribbon until the full ribbon replaces this document: the file
// commands as buttons, with the members the main window binds and calls.
Rectangle {
    id: ribbon

    property var editorViewModel: null
    property var keymap: ({})
    property bool cursorInTable: false
    property bool cursorOnImage: false
    property bool rulersVisible: true
    property int currentTab: 0
    readonly property color fontColor: "#FF0000"
    readonly property color highlightColor: "#FFFF00"

    signal newDocumentRequested()
    signal openDocumentRequested()
    signal saveDocumentRequested()
    signal saveAsRequested()
    signal templateNewFromRequested(string name)
    signal rulerToggled(bool visible)
    signal showMessage(string text)
    signal findRequested()
    signal findReplaceRequested()
    signal editorFocusRequested()
    signal printPreviewRequested()
    signal specialCharRequested()
    signal pageSetupRequested()
    signal goToRequested()
    signal charFormatRequested()
    signal paraFormatRequested()
    signal outlinePanelToggled()
    signal reviewPanelToggled()
    signal commentPanelToggled()
    signal fitWidthRequested()
    signal fitPageRequested()
    signal multiPageRequested()
    signal fullScreenToggleRequested()
    signal focusModeToggleRequested()
    signal showImagesToggleRequested()
    signal statusBarToggleRequested()
    signal docTabsToggleRequested()
    signal pageColorChangeRequested(color color)

    function openEditCommentDialog(index, text) {}
    function openNewCommentDialog() {}
    function openCommentListDialog() {}
    function openLinkDialog() {}
    function openImageDialog() {}
    function openMathDialog() {}
    function openChartDialog() {}
    function openBibliographyDialog() {}
    function openWatermarkDialog() {}
    function openFootnoteDialog(footnote) {}
    function openPdfExportDialog() {}
    function addAutoBookmark() {
        if (!editorViewModel)
            return false
        return editorViewModel.insertBookmark("bookmark_" + Date.now())
    }

    implicitHeight: 40
    color: BxColors.bgSecondary

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: BxSpacing.md
        spacing: BxSpacing.xs

        Repeater {
            model: [
                { name: "ribbonNew", label: qsTr("새 문서") },
                { name: "ribbonOpen", label: qsTr("열기") },
                { name: "ribbonSave", label: qsTr("저장") },
                { name: "ribbonSaveAs", label: qsTr("다른 이름으로 저장") }
            ]
            delegate: ToolButton {
                required property var modelData
                required property int index
                objectName: modelData.name
                text: modelData.label
                font.pixelSize: BxFonts.captionSize
                onClicked: {
                    switch (index) {
                    case 0: ribbon.newDocumentRequested(); break
                    case 1: ribbon.openDocumentRequested(); break
                    case 2: ribbon.saveDocumentRequested(); break
                    case 3: ribbon.saveAsRequested(); break
                    }
                }
            }
        }
        Item { Layout.fillWidth: true }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: BxColors.borderSubtle
    }
}
