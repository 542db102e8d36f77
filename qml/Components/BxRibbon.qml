import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The command ribbon of the main window: a bar of twelve tabs over a strip
// that shows one tab page at a time. Each page is a file of its own
// (BxRibbon<Name>Tab.qml) listed once in the page stack below; the dialogs
// the pages open live in BxRibbonDialogs. The ribbon keeps no document state:
// it reaches the active document only through editorViewModel.
Rectangle {
    id: root

    property int currentTab: 1
    readonly property int smallButtonRows: 3
    property bool aiEnabled: false
    property bool cursorInTable: false
    property bool cursorOnImage: false
    property bool rulersVisible: true
    property var keymap: ({})
    property color _fontColor: "#FF0000"
    property color _highlightColor: "#FFFF00"
    readonly property color fontColor: _fontColor
    readonly property color highlightColor: _highlightColor
    property bool collapsed: false
    property var editorViewModel: null
    property string aiTranslateTarget: "en"
    readonly property var aiLanguageNames: ({
        "en": qsTr("영어"),
        "ko": qsTr("한국어"),
        "ja": qsTr("일본어"),
        "zh": qsTr("중국어"),
        "es": qsTr("스페인어"),
        "fr": qsTr("프랑스어"),
        "de": qsTr("독일어")
    })
    // The hosted dialogs, file dialogs, pickers and the AI client.
    readonly property alias dialogs: hosted

    // Label and row name of every tab, in stack order.
    readonly property var tabModel: [
        { label: qsTr("파일"), row: "ribbonRow_file" },
        { label: qsTr("홈"), row: "ribbonRow_home" },
        { label: qsTr("삽입"), row: "ribbonRow_insert" },
        { label: qsTr("페이지"), row: "ribbonRow_page" },
        { label: qsTr("보기"), row: "ribbonRow_view" },
        { label: qsTr("도구"), row: "ribbonRow_tools" },
        { label: "AI", row: "ribbonRow_ai" },
        { label: qsTr("디자인"), row: "ribbonRow_design" },
        { label: qsTr("참조"), row: "ribbonRow_ref" },
        { label: qsTr("검토"), row: "ribbonRow_review" },
        { label: qsTr("표 도구"), row: "ribbonRow_tableTools" },
        { label: qsTr("그림 도구"), row: "ribbonRow_pictureTools" }
    ]

    signal newDocumentRequested()
    signal openDocumentRequested()
    signal saveDocumentRequested()
    signal saveAsRequested()
    signal templateNewFromRequested(string name)
    signal printPreviewRequested()
    signal specialCharRequested()
    signal rulerToggled(bool visible)
    signal showMessage(string text)
    signal findRequested()
    signal findReplaceRequested()
    signal editorFocusRequested()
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
    signal pageSetupRequested()
    signal goToRequested()
    // The caret into the header (footer) of the section at the caret, its
    // words selected when they are the placeholder just added.
    signal headerFooterEditRequested(bool header, bool selectAll)
    signal charFormatRequested()
    signal paraFormatRequested()
    signal pageColorChangeRequested(color color)

    // The tool tip the window's controls share stands, in the style, 24
    // pixels above its control: above the ribbon's buttons that is over the
    // tabs and the title bar (at the window's left edge over the logo). For
    // a control of the ribbon it stands just below it; elsewhere where the
    // style puts it.
    readonly property var _sharedToolTip: ToolTip.toolTip
    function _inRibbon(item) {
        for (var p = item; p; p = p.parent) {
            if (p === root)
                return true
        }
        return false
    }
    Binding {
        target: root._sharedToolTip
        property: "y"
        when: root._sharedToolTip !== null && root._inRibbon(root._sharedToolTip.parent)
        value: root._sharedToolTip && root._sharedToolTip.parent
               ? root._sharedToolTip.parent.height + BxSpacing.xs : 0
        restoreMode: Binding.RestoreBindingOrValue
    }

    // " (Ctrl+S)" for an action with a key in the chosen preset, else "".
    function _keyHint(actionId) {
        if (keymap === null || keymap === undefined)
            return ""
        var key = keymap[actionId]
        if (key === undefined || key === null || String(key).length === 0)
            return ""
        return " (" + key + ")"
    }

    function tabVisible(i) {
        if (i === 6)
            return aiEnabled
        if (i === 10)
            return cursorInTable
        if (i === 11)
            return cursorOnImage
        return true
    }

    function _translateTo(lang) {
        if (!editorViewModel)
            return
        aiTranslateTarget = lang
        var text = editorViewModel.selectedText()
        if (!text || text.length === 0) {
            showMessage(qsTr("번역할 글을 먼저 선택하세요"))
            return
        }
        if (!hosted.aiClient.hasApiKey()) {
            showMessage(qsTr("Gemini API key가 없습니다 — 설정 > AI 에서 넣어 주세요"))
            return
        }
        hosted.aiRequester = editorViewModel
        hosted.aiClient.translate(text, lang)
    }

    // A bookmark name no other bookmark of the document has: the clock in
    // milliseconds, with a counter when two are made within one millisecond.
    function _newBookmarkName() {
        var taken = editorViewModel ? editorViewModel.bookmarkNames() : []
        var base = "bookmark_" + Date.now()
        var name = base
        for (var n = 2; taken.indexOf(name) >= 0; ++n)
            name = base + "_" + n
        return name
    }

    function addAutoBookmark() {
        if (!editorViewModel)
            return false
        return editorViewModel.insertBookmark(_newBookmarkName())
    }

    function openPdfExportDialog() { hosted.openPdfExport() }
    function openImageDialog() { hosted.imageDialog.open() }
    function openLinkDialog() { hosted.openDialog("linkDialog") }
    function openMathDialog() { hosted.openDialog("mathDialog") }
    function openChartDialog() { hosted.openDialog("chartDialog") }
    function openShapeDialog() { hosted.openDialog("shapeDialog") }
    function openImageResizeDialog() { hosted.openDialog("imageResizeDialog") }
    function openBibliographyDialog() { hosted.openDialog("bibliographyDialog") }
    function openMailMergeDialog() { hosted.openDialog("mailMergeDialog") }
    function openNewCommentDialog() { hosted.openDialog("commentDialog", "openForNew") }
    function openEditCommentDialog(idx, text) { hosted.openDialog("commentDialog", "openForEdit", [idx, text]) }
    function openCommentListDialog() { hosted.openDialog("commentList") }
    function openWatermarkDialog() { hosted.openDialog("watermarkDialog") }
    function openFootnoteDialog(footnote) { hosted.openDialog("footnoteDialog", "openAs", [footnote]) }
    function openHanjaDialog() { hosted.openHanjaDialog() }

    implicitHeight: collapsed ? BxSpacing.tabBarHeight : BxSpacing.tabBarHeight + BxSpacing.ribbonHeight
    height: implicitHeight
    Behavior on implicitHeight { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    color: BxColors.bgSecondary
    clip: true

    onCursorInTableChanged: {
        if (cursorInTable && currentTab !== 10 && currentTab !== 11)
            contextHintFlash.restart()
        else if (!cursorInTable && currentTab === 10)
            currentTab = 1
    }
    onCursorOnImageChanged: {
        if (!cursorOnImage && currentTab === 11)
            currentTab = 1
    }

    Timer {
        id: contextHintFlash
        objectName: "contextHintFlash"
        interval: 2000
        repeat: false
    }

    Shortcut {
        sequence: "Ctrl+F1"
        context: Qt.WindowShortcut
        onActivated: root.collapsed = !root.collapsed
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: tabBar
            objectName: "ribbonTabBar"
            Layout.fillWidth: true
            Layout.preferredHeight: BxSpacing.tabBarHeight
            color: BxColors.bgSecondary

            property real targetX: 3
            property real targetWidth: 48

            Row {
                id: tabRow
                x: BxSpacing.sm
                height: parent.height
                spacing: 0

                Repeater {
                    model: root.tabModel
                    delegate: AbstractButton {
                        id: tabButton
                        required property var modelData
                        required property int index
                        readonly property bool isActive: root.currentTab === index
                        readonly property bool shown: root.tabVisible(index)

                        function updateIndicator() {
                            var p = tabButton.mapToItem(tabBar, 0, 0)
                            tabBar.targetX = p.x + 3
                            tabBar.targetWidth = tabButton.width - 6
                        }

                        objectName: "ribbonTab_" + index
                        visible: shown
                        width: shown ? tabLabel.implicitWidth + 2 * BxSpacing.xl : 0
                        height: BxSpacing.tabBarHeight
                        focusPolicy: Qt.TabFocus
                        hoverEnabled: true
                        text: modelData.label
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.label

                        onClicked: {
                            if (root.collapsed)
                                root.collapsed = false
                            root.currentTab = index
                        }
                        onDoubleClicked: root.collapsed = !root.collapsed
                        onIsActiveChanged: if (isActive) updateIndicator()
                        onXChanged: if (isActive) updateIndicator()
                        onWidthChanged: if (isActive) updateIndicator()
                        Component.onCompleted: if (isActive) updateIndicator()

                        contentItem: Text {
                            id: tabLabel
                            text: tabButton.modelData.label
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: BxFonts.captionSize
                            font.weight: tabButton.isActive ? BxFonts.weightSemiBold : BxFonts.weightNormal
                            color: tabButton.index === 10 && contextHintFlash.running && !tabButton.isActive
                                   ? BxColors.brixoRed
                                   : tabButton.isActive || tabButton.hovered ? BxColors.textPrimary
                                   : BxColors.textSecondary
                            Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
                        }
                        background: Item {
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 3
                                radius: 6
                                color: !tabButton.isActive && tabButton.hovered ? BxColors.bgTertiary : "transparent"
                                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
                            }
                        }
                    }
                }
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: BxColors.borderSubtle
            }

            Rectangle {
                id: indicator
                objectName: "ribbonTabIndicator"
                y: tabBar.height - 2
                height: 2
                radius: 1
                color: BxColors.brixoRed
                x: tabBar.targetX
                width: tabBar.targetWidth
                Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            }
        }

        StackLayout {
            id: pageStack
            objectName: "ribbonPageStack"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: root.currentTab
            visible: !root.collapsed

            onCurrentIndexChanged: {
                fade.stop()
                opacity = 0.0
                fade.start()
            }
            NumberAnimation {
                id: fade
                target: pageStack
                property: "opacity"
                from: 0.0
                to: 1.0
                duration: 150
                easing.type: Easing.OutCubic
            }

            // One line per tab, in the order of tabModel.
            BxRibbonFileTab { ribbon: root }
            BxRibbonHomeTab { ribbon: root }
            BxRibbonInsertTab { ribbon: root }
            BxRibbonPageTab { ribbon: root }
            BxRibbonViewTab { ribbon: root }
            BxRibbonToolsTab { ribbon: root }
            BxRibbonAiTab { ribbon: root }
            BxRibbonDesignTab { ribbon: root }
            BxRibbonReferencesTab { ribbon: root }
            BxRibbonReviewTab { ribbon: root }
            BxRibbonTableToolsTab { ribbon: root }
            BxRibbonPictureToolsTab { ribbon: root }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: BxColors.borderDefault
    }

    BxRibbonDialogs {
        id: hosted
        ribbon: root
    }
}
