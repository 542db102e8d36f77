import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.settings
import brixo.Pennix
import brixo.Theme

// The page view of the main window: the one canvas of the window in its
// scroll view, the rulers, the Markdown view and the side panels around it,
// and the overlays of an empty document, a file drop and the go-to dialog.
// One instance serves every tab; the main window hands it the active tab's
// view model.
Item {
    id: view

    property var editorViewModel: null
    property var keymap: ({})
    readonly property color paperMutedInk: "#71717A"
    property string goToSequence: ""
    property var navigationKeys: ({})
    property bool showRulers: true
    property bool showImages: true
    property bool showOutline: false
    property bool showReviewPanel: false
    property bool showCommentPanel: false
    property string searchTerm: ""
    readonly property var documentModel: editorViewModel ? editorViewModel.document : null
    property real zoomLevel: 1.0

    readonly property int currentPage: canvas.pageCount > 0 ? canvas.currentPage : 0
    readonly property int totalPages: canvas.pageCount
    readonly property Item documentCanvas: canvas
    readonly property bool canvasInTable: canvas.isInTable
    readonly property bool canvasOnImage: canvas.imageSelected
    readonly property int canvasTableRow: canvas.isInTable ? canvas.activeTableRow : -1
    readonly property int canvasTableCol: canvas.isInTable ? canvas.activeTableCol : -1

    readonly property bool _isMarkdown: !!editorViewModel && editorViewModel.isMarkdown === true
    property real _prevZoom: 1.0
    property var _scrollMemory: []
    property var _lastShownVm: null
    property var _shownDocument: null
    readonly property bool _editable: !!editorViewModel && !editorViewModel.readOnly
                                      && !editorViewModel.formModeEnabled

    // Most files a single drop opens; the rest are named as skipped.
    readonly property int maxDroppedFiles: 10
    // File suffixes the view model has a reader for.
    readonly property var _openableSuffixes: ["hwpx", "hwp", "docx", "odt", "epub", "rtf", "html", "htm",
        "txt", "csv", "tsv", "md", "pdf", "xlsx"]

    signal backRequested()
    signal fileDropped(url fileUrl)
    signal paragraphFormatRequested()
    signal charFormatRequested()
    signal tablePropertiesRequested()
    signal cellBorderRequested()
    signal showMessage(string text)
    signal commentEditRequested(int index, string text)

    // ---- Fit presets ---------------------------------------------------

    function _clampZoom(z) {
        return Math.max(0.25, Math.min(4.0, z))
    }

    function fitWidth() {
        var w = scrollView.width
        if (canvas.pageWidthPt <= 0 || w <= 0)
            return
        zoomLevel = _clampZoom((w - 24) / canvas.pageWidthPt)
    }

    function fitPage() {
        var w = scrollView.width
        var h = scrollView.height
        if (canvas.pageWidthPt <= 0 || canvas.pageHeightPt <= 0 || w <= 0 || h <= 0)
            return
        zoomLevel = _clampZoom(Math.min((w - 24) / canvas.pageWidthPt, (h - 24) / canvas.pageHeightPt))
    }

    // The ribbon's presets measure the page the canvas draws, like the status
    // bar's buttons; the view model's rules serve only while it has no page.
    function _presetWidthZoom(width) {
        if (width <= 0)
            return editorViewModel.zoom
        if (canvas.pageWidthPt > 0)
            return _clampZoom(width / canvas.pageWidthPt)
        return editorViewModel.fitWidthZoom(width)
    }

    function applyFitWidth() {
        canvas.gridColumns = 1
        if (editorViewModel)
            zoomLevel = _presetWidthZoom(scrollView.width - 2 * BxSpacing.xl)
    }

    function applyFitPage() {
        canvas.gridColumns = 1
        if (!editorViewModel)
            return
        var w = scrollView.width - 2 * BxSpacing.xl
        var h = scrollView.height - 2 * BxSpacing.xl
        if (w <= 0 || h <= 0)
            return
        if (canvas.pageWidthPt > 0 && canvas.pageHeightPt > 0)
            zoomLevel = _clampZoom(Math.min(w / canvas.pageWidthPt, h / canvas.pageHeightPt))
        else
            zoomLevel = editorViewModel.fitPageZoom(w, h)
    }

    function applyMultiPage() {
        canvas.gridColumns = 2
        if (editorViewModel)
            zoomLevel = _presetWidthZoom((scrollView.width - 2 * BxSpacing.xl - BxSpacing.md) / 2)
    }

    function openGoToDialog() {
        goToDialog.open()
    }

    // Writing in the header (footer) of the section at the caret, on the page.
    function editHeaderFooter(header, selectAll) {
        if (canvas.canvasEditHeaderFooter(header, -1, -1, selectAll))
            focusText()
    }

    // ---- Scroll memory and zoom ------------------------------------------

    function _rememberAndRestoreScroll() {
        var memory = _scrollMemory
        if (_lastShownVm) {
            var found = false
            for (var i = 0; i < memory.length; ++i) {
                if (memory[i].vm === _lastShownVm) {
                    memory[i].y = scrollView.contentY
                    found = true
                    break
                }
            }
            if (!found)
                memory.push({ vm: _lastShownVm, y: scrollView.contentY })
        }
        _lastShownVm = editorViewModel ? editorViewModel : null
        var y = 0
        for (var j = 0; j < memory.length; ++j) {
            if (editorViewModel && memory[j].vm === editorViewModel) {
                y = memory[j].y
                break
            }
        }
        scrollView.contentY = y
        return y
    }

    onEditorViewModelChanged: {
        var y = _rememberAndRestoreScroll()
        if (editorViewModel)
            zoomLevel = editorViewModel.zoom
        scrollView.contentY = y
    }

    onZoomLevelChanged: {
        if (editorViewModel && Math.abs(editorViewModel.zoom - zoomLevel) > 0.001)
            editorViewModel.zoom = zoomLevel
        var h = scrollView.height
        if (_prevZoom > 0 && zoomLevel > 0 && Math.abs(zoomLevel - _prevZoom) > 0.0001 && h > 0) {
            var centre = scrollView.contentY + h / 2
            scrollView.contentY = Math.max(0, centre * zoomLevel / _prevZoom - h / 2)
        }
        _prevZoom = zoomLevel
    }

    // The keyboard goes where the user types: the source pane of a Markdown
    // or plain-text file, else the pages. The pages stay behind the split
    // view, hidden, and must not take keys the user cannot see land.
    function focusText() {
        if (_isMarkdown)
            mdEditorView.focusSource()
        else
            canvas.forceActiveFocus()
    }

    on_IsMarkdownChanged: {
        if (visible)
            focusText()
    }

    onVisibleChanged: {
        if (visible)
            focusText()
    }

    // The binding above re-evaluates on every documentChanged of the view
    // model, also when the same document only changed its content (the
    // Markdown pane writes it back on every key): only another document
    // takes the keyboard away from where the user is typing.
    onDocumentModelChanged: {
        if (documentModel === _shownDocument)
            return
        _shownDocument = documentModel
        if (visible && documentModel)
            focusText()
    }

    Connections {
        target: view.editorViewModel ? view.editorViewModel : null
        ignoreUnknownSignals: true
        function onZoomChanged() {
            if (view.editorViewModel)
                view.zoomLevel = view.editorViewModel.zoom
        }
        function onScrollRequested(yOffset) {
            var h = scrollView.height
            scrollView.contentY = Math.max(0, Math.min(yOffset, scrollView.contentHeight - h))
        }
        // Edits the view model made: its own text laid out again, or a
        // rebuild from the model it wrote (opening a document, replace all).
        function onContentChanged() { canvas.refreshLayout() }
        function onModelMutated() { canvas.rebuildFromModelAuthoritative() }
    }

    Settings {
        id: panelSettings
        objectName: "panelSettings"
        category: "Panels"
        property real outlineWidth: 220
        property real reviewWidth: 250
        property real commentWidth: 250
    }

    Shortcut {
        sequence: "Ctrl+Space"
        context: Qt.WindowShortcut
        onActivated: {
            if (view.editorViewModel)
                view.editorViewModel.clearFormatting()
        }
    }

    // ---- Drops -------------------------------------------------------------

    // The local files of a drop that the program can read, at most
    // maxDroppedFiles of them, and a note on what was left out. A link from a
    // browser would be fetched on this thread, so only local files pass.
    function _filterDrop(urls) {
        var accepted = []
        var skipped = 0
        for (var i = 0; i < urls.length; ++i) {
            var text = String(urls[i])
            var local = text.indexOf("file:") === 0
            var name = text.substring(text.lastIndexOf("/") + 1)
            var dot = name.lastIndexOf(".")
            var suffix = dot >= 0 ? name.substring(dot + 1).toLowerCase() : ""
            if (local && _openableSuffixes.indexOf(suffix) >= 0 && accepted.length < maxDroppedFiles)
                accepted.push(urls[i])
            else
                skipped += 1
        }
        var note = ""
        if (skipped > 0)
            note = qsTr("%1개 항목은 열지 않았습니다: 이 프로그램이 읽는 내 컴퓨터의 문서만, 한 번에 %2개까지 엽니다")
                   .arg(skipped).arg(maxDroppedFiles)
        return { accepted: accepted, note: note }
    }

    function _dropUrls(urls) {
        var result = _filterDrop(urls)
        for (var i = 0; i < result.accepted.length; ++i)
            fileDropped(result.accepted[i])
        if (result.note.length > 0)
            showMessage(result.note)
        return result.accepted.length
    }

    DropArea {
        anchors.fill: parent
        z: -1
        keys: ["text/uri-list"]
        onEntered: function(drag) {
            drag.accept()
            dropOverlay.visible = true
        }
        onExited: dropOverlay.visible = false
        onDropped: function(drop) {
            dropOverlay.visible = false
            if (drop.hasUrls)
                view._dropUrls(drop.urls)
        }
    }

    // ---- Layout ------------------------------------------------------------

    RowLayout {
        id: editorLayout
        anchors.fill: parent
        spacing: 0

        BxOutlinePanel {
            id: outlinePanel
            objectName: "outlinePanel"
            animatesWidth: false
            Layout.fillHeight: true
            Layout.preferredWidth: view.showOutline ? panelSettings.outlineWidth : 0
            visible: view.showOutline
            clip: true
            editorViewModel: view.editorViewModel
            onCloseRequested: view.showOutline = false
            onNavigateToBlock: function(sectionIndex, blockIndex) {
                if (view.editorViewModel)
                    view.editorViewModel.goToBlock(sectionIndex, blockIndex)
                view.focusText()
            }

            BxPanelResizeHandle {
                objectName: "outlinePanelResize"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                panelWidth: outlinePanel.width
                panelOnRight: false
                onResized: function(width) { panelSettings.outlineWidth = width }
            }
        }

        ColumnLayout {
            id: editorColumn
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            RowLayout {
                id: rulerRow
                Layout.fillWidth: true
                Layout.preferredHeight: 24
                spacing: 0
                visible: view.showRulers && !view._isMarkdown

                Rectangle {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 24
                    visible: view.showRulers && verticalRuler.visible
                    color: BxColors.bgSecondary
                    border.width: 1
                    border.color: BxColors.borderDefault
                }

                BxRuler {
                    id: ruler
                    objectName: "horizontalRuler"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 24
                    visible: view.showRulers
                    pageWidth: view.editorViewModel ? view.editorViewModel.paperWidthPt : 595.28
                    leftMargin: view.editorViewModel ? view.editorViewModel.marginLeft : 72.0
                    rightMargin: view.editorViewModel ? view.editorViewModel.marginRight : 72.0
                    leftIndent: view.editorViewModel ? view.editorViewModel.currentLeftIndent : 0
                    rightIndent: view.editorViewModel ? view.editorViewModel.currentRightIndent : 0
                    firstLineIndent: view.editorViewModel ? view.editorViewModel.currentFirstLineIndent : 0
                    cellBox: canvas.caretCellGeometry
                    zoom: view.zoomLevel
                    editable: view._editable
                    onMarkerMoved: function(marker, pagePt) {
                        if (marker.indexOf("column:") === 0) {
                            canvas.canvasSetColumnDivider(parseInt(marker.substring(7), 10), pagePt)
                            return
                        }
                        if (!view.editorViewModel)
                            return
                        if (ruler.inCell)
                            view.editorViewModel.moveRulerMarker(marker, pagePt, ruler.cellBox.left, ruler.cellBox.right)
                        else
                            view.editorViewModel.moveRulerMarker(marker, pagePt, -1, -1)
                    }
                }
            }

            RowLayout {
                id: editorRow
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0
                visible: !view._isMarkdown

                BxVerticalRuler {
                    id: verticalRuler
                    objectName: "verticalRuler"
                    Layout.preferredWidth: 20
                    Layout.fillHeight: true
                    visible: view.showRulers
                    // The sheet under the ruler's middle may open another
                    // section: its own page height and margins are shown and
                    // edited.
                    readonly property int markerSection: view._sectionOfRow(markerPage)
                    readonly property var sectionSetup: view._sectionSetup(markerSection)
                    pageHeight: view.editorViewModel ? view.editorViewModel.paperHeightPt : 841.89
                    topMargin: sectionSetup.top
                    bottomMargin: sectionSetup.bottom
                    pageGap: canvas.pageGap
                    scrollY: scrollView.contentY
                    zoom: view.zoomLevel
                    editable: view._editable
                    onMarkerMoved: function(marker, pagePt) {
                        if (view.editorViewModel)
                            view.editorViewModel.moveRulerMarker(marker, pagePt, -1, -1, verticalRuler.markerSection)
                    }
                }

                Item {
                    id: pageArea
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    Flickable {
                        id: scrollView
                        objectName: "editorScrollView"
                        anchors.fill: parent
                        contentWidth: width
                        contentHeight: Math.max(height, canvas.scrollHeight)
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        flickableDirection: Flickable.VerticalFlick

                        ScrollBar.vertical: ScrollBar {
                            id: verticalScrollBar
                            policy: ScrollBar.AsNeeded
                            width: 8
                            padding: 0
                            contentItem: Rectangle {
                                implicitWidth: 8
                                radius: 4
                                color: verticalScrollBar.pressed ? BxColors.textSecondary
                                       : verticalScrollBar.hovered ? BxColors.textMuted : BxColors.borderDefault
                                opacity: verticalScrollBar.active ? 1 : 0
                                Behavior on opacity {
                                    NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
                                }
                            }
                        }

                        BxExtendedCanvas {
                            id: canvas
                            objectName: "editorCanvas"
                            width: scrollView.width
                            height: scrollView.height
                            y: scrollView.contentY
                            focus: true
                            Accessible.role: Accessible.EditableText
                            Accessible.name: qsTr("문서 편집 영역")

                            viewModel: view.editorViewModel ? view.editorViewModel : null
                            navigationKeys: view.navigationKeys
                            searchTerm: view.searchTerm
                            zoom: view.zoomLevel
                            scrollY: scrollView.contentY
                            showImages: view.showImages
                            workspaceColor: BxColors.bgPrimary
                            marginGuidesVisible: view.editorViewModel ? view.editorViewModel.marginGuidesVisible : false
                            watermarkText: view.editorViewModel ? view.editorViewModel.watermarkText : ""
                            watermarkImagePath: view.editorViewModel ? view.editorViewModel.watermarkImagePath : ""
                            gridVisible: view.editorViewModel ? view.editorViewModel.gridVisible : false
                            gridSpacingPt: view.editorViewModel ? view.editorViewModel.gridSpacingPt : 10
                            lineNumbersVisible: view.editorViewModel ? view.editorViewModel.lineNumbersVisible : false
                            autoCorrectEnabled: view.editorViewModel ? view.editorViewModel.autoCorrectEnabled : true
                            showFormattingMarks: view.editorViewModel ? view.editorViewModel.showFormattingMarks : false
                            pageColor: view.editorViewModel ? view.editorViewModel.pageColor : "#FFFFFF"
                            misspelledWords: view.editorViewModel ? view.editorViewModel.misspelledWords : []

                            Component.onCompleted: view.focusText()

                            onScrollYChanged: {
                                if (Math.abs(scrollView.contentY - scrollY) >= 0.5)
                                    scrollView.contentY = scrollY
                            }
                            onEditRefused: function(why) { view.showMessage(why) }
                            onSelectingChanged: function(active) { scrollView.interactive = !active }
                            // Typing changes only the canvas's text; the tab learns
                            // of it here, so its title, the close prompt and
                            // autosave see the edit.
                            onContentModified: {
                                if (view.editorViewModel)
                                    view.editorViewModel.notifyContentModified()
                            }

                            Keys.onPressed: function(event) {
                                if (!(event.modifiers & Qt.ControlModifier))
                                    return
                                if (event.key === Qt.Key_Equal || event.key === Qt.Key_Plus) {
                                    view.zoomLevel = Math.min(view.zoomLevel + 0.1, 4.0)
                                    event.accepted = true
                                } else if (event.key === Qt.Key_Minus) {
                                    view.zoomLevel = Math.max(view.zoomLevel - 0.1, 0.25)
                                    event.accepted = true
                                } else if (event.key === Qt.Key_0) {
                                    view.zoomLevel = 1.0
                                    event.accepted = true
                                }
                            }

                            WheelHandler {
                                objectName: "canvasZoomWheel"
                                target: null
                                acceptedModifiers: Qt.ControlModifier
                                onWheel: function(event) {
                                    view.zoomLevel = Math.max(0.25, Math.min(4.0, view.zoomLevel + event.angleDelta.y / 1200))
                                }
                            }

                            TapHandler {
                                acceptedButtons: Qt.RightButton
                                onTapped: contextMenu.popup()
                            }

                            BxContextMenu {
                                id: contextMenu
                                objectName: "editorContextMenu"
                                editorViewModel: view.editorViewModel
                                documentCanvas: canvas
                                onParagraphFormatRequested: view.paragraphFormatRequested()
                                onCharFormatRequested: view.charFormatRequested()
                                onTablePropertiesRequested: view.tablePropertiesRequested()
                                onCellBorderRequested: view.cellBorderRequested()
                                onShowMessage: function(text) { view.showMessage(text) }
                            }

                            ToolTip {
                                id: linkHint
                                objectName: "linkHint"
                                parent: canvas
                                visible: canvas.hoveredLinkKind > 0
                                text: canvas.hoveredLinkHint
                                x: canvas.hoveredLinkPoint.x + BxSpacing.md
                                y: canvas.hoveredLinkPoint.y + BxSpacing.lg
                                delay: 500
                                closePolicy: Popup.NoAutoClose
                            }
                        }
                    }

                    // The hint of an empty document lies over the page only,
                    // so the panels and rulers beside it keep their clicks.
                    // It is the body's: while a header or footer is written
                    // the page stays in view as it is.
                    Item {
                        id: emptyStatePlaceholder
                        objectName: "emptyStatePlaceholder"
                        anchors.fill: parent
                        z: 10
                        visible: !!view.editorViewModel && view.editorViewModel.wordCount === 0
                                 && !canvas.activeFocus && canvas.editedStory === 0

                        Column {
                            anchors.centerIn: parent
                            spacing: BxSpacing.md

                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                horizontalAlignment: Text.AlignHCenter
                                text: qsTr("여기에 입력을 시작하세요")
                                font.pixelSize: BxFonts.bodySize + 6
                                color: view.paperMutedInk
                            }
                            Text {
                                objectName: "emptyStateKeys"
                                anchors.horizontalCenter: parent.horizontalCenter
                                horizontalAlignment: Text.AlignHCenter
                                text: view._emptyStateKeyLine()
                                font.pixelSize: BxFonts.captionSize
                                font.family: BxFonts.monoFamily
                                color: view.paperMutedInk
                            }
                        }

                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.IBeamCursor
                            onClicked: canvas.forceActiveFocus()
                        }
                    }
                }
            }
        }

        BxReviewPanel {
            id: reviewPanel
            objectName: "reviewPanel"
            animatesWidth: false
            Layout.fillHeight: true
            Layout.preferredWidth: view.showReviewPanel ? panelSettings.reviewWidth : 0
            visible: view.showReviewPanel
            clip: true
            editorViewModel: view.editorViewModel
            onCloseRequested: view.showReviewPanel = false

            BxPanelResizeHandle {
                objectName: "reviewPanelResize"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                panelWidth: reviewPanel.width
                panelOnRight: true
                onResized: function(width) { panelSettings.reviewWidth = width }
            }
        }

        BxCommentPanel {
            id: commentPanel
            objectName: "commentPanel"
            animatesWidth: false
            Layout.fillHeight: true
            Layout.preferredWidth: view.showCommentPanel ? panelSettings.commentWidth : 0
            visible: view.showCommentPanel
            clip: true
            editorViewModel: view.editorViewModel
            onCloseRequested: view.showCommentPanel = false
            onEditRequested: function(index, text) { view.commentEditRequested(index, text) }
            onShowMessage: function(text) { view.showMessage(text) }

            BxPanelResizeHandle {
                objectName: "commentPanelResize"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                panelWidth: commentPanel.width
                panelOnRight: true
                onResized: function(width) { panelSettings.commentWidth = width }
            }
        }
    }

    // ---- Overlays ------------------------------------------------------------

    function _emptyStateKeyLine() {
        var pairs = [["file.open", qsTr("열기")], ["file.new", qsTr("새 문서")], ["tool.palette", qsTr("명령")]]
        var parts = []
        for (var i = 0; i < pairs.length; ++i) {
            var key = keymap ? keymap[pairs[i][0]] : undefined
            if (key && String(key).length > 0)
                parts.push(key + " " + pairs[i][1])
        }
        return parts.join("  |  ")
    }

    // The section that the sheets of row `row` belong to, and its page
    // height and margins; the first section while there is no canvas page.
    function _sectionOfRow(row) {
        if (!editorViewModel || canvas.pageCount <= 0)
            return 0
        var page = Math.min(canvas.pageCount - 1, Math.max(0, row) * Math.max(1, canvas.gridColumns))
        return Math.max(0, canvas.sectionAtPage(page))
    }

    function _sectionSetup(section) {
        var vm = editorViewModel
        if (!vm)
            return { height: 841.89, top: 72.0, bottom: 72.0 }
        // Re-read on every page-setup change.
        var first = { height: vm.paperHeightPt, top: vm.marginTop, bottom: vm.marginBottom }
        if (section <= 0)
            return first
        var setup = vm.sectionPageSetup(section)
        if (!setup || setup.height === undefined)
            return first
        return { height: setup.height, top: setup.top, bottom: setup.bottom }
    }

    // The Markdown split view takes the whole editor column, whose rulers
    // and pages it hides. It stands on the column's geometry rather than in
    // the column: a column that was laid out while the editor page was
    // hidden (behind the document browser at start-up) never gave a view
    // shown in it later a size.
    BxMdEditorView {
        id: mdEditorView
        x: editorLayout.x + editorColumn.x
        y: editorLayout.y + editorColumn.y
        width: editorColumn.width
        height: editorColumn.height
        visible: view._isMarkdown
        // Only a Markdown document is read into the source pane: a hidden
        // pane would copy every other document's whole text at each change.
        editorViewModel: view._isMarkdown ? view.editorViewModel : null
    }

    Rectangle {
        id: dropOverlay
        objectName: "dropOverlay"
        anchors.fill: parent
        z: 100
        visible: false
        color: Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.08)
        border.width: 2
        border.color: BxColors.brixoRed
        radius: BxRadius.md

        Text {
            anchors.centerIn: parent
            text: qsTr("여기에 파일을 드롭하세요")
            font.pixelSize: BxFonts.bodySize + 4
            font.weight: BxFonts.weightSemiBold
            color: BxColors.brixoRedText
        }
    }

    BxGoToDialog {
        id: goToDialog
        objectName: "goToDialog"
        editorViewModel: view.editorViewModel
    }

    Shortcut {
        objectName: "goToShortcut"
        sequence: view.goToSequence
        enabled: view.goToSequence.length > 0
        context: Qt.WindowShortcut
        onActivated: goToDialog.open()
    }
}
