import QtQuick
import QtQuick.Controls
import brixo.Pennix
import brixo.Theme

// Minimal editor page until the full editor view (rulers, side panels, go-to
// dialog, context menu) replaces this document: it hosts the window's one
// canvas with the names and members the main window uses.
Item {
    id: view

    property var editorViewModel: null
    property var keymap: ({})
    property string goToSequence: ""
    property var navigationKeys: ({})
    property bool showRulers: true
    property bool showImages: true
    property string searchTerm: ""

    property bool showOutline: false
    property bool showReviewPanel: false
    property bool showCommentPanel: false

    readonly property bool canvasInTable: canvas.isInTable
    readonly property bool canvasOnImage: canvas.imageSelected
    readonly property int canvasTableRow: canvas.isInTable ? canvas.activeTableRow : -1
    readonly property int canvasTableCol: canvas.isInTable ? canvas.activeTableCol : -1
    readonly property int currentPage: canvas.pageCount > 0 ? canvas.currentPage : 0
    readonly property Item documentCanvas: canvas

    signal fileDropped(url fileUrl)
    signal paragraphFormatRequested()
    signal charFormatRequested()
    signal tablePropertiesRequested()
    signal cellBorderRequested()
    signal showMessage(string text)
    signal commentEditRequested(int index, string text)
    signal backRequested()

    function openGoToDialog() {
        goToDialog.open()
    }

    BxGoToDialog {
        id: goToDialog
        objectName: "goToDialog"
        editorViewModel: view.editorViewModel
    }

    function _fitZoom(width, height) {
        var pageW = canvas.pageWidthPt > 0 ? canvas.pageWidthPt : 595
        var pageH = canvas.pageHeightPt > 0 ? canvas.pageHeightPt : 842
        var z = (width - 24) / pageW
        if (height > 0)
            z = Math.min(z, (height - 24) / pageH)
        return Math.max(0.25, Math.min(4.0, z))
    }

    function fitWidth() {
        if (editorViewModel)
            editorViewModel.zoom = _fitZoom(canvas.width, 0)
    }

    function fitPage() {
        if (editorViewModel)
            editorViewModel.zoom = _fitZoom(canvas.width, canvas.height)
    }

    function applyFitWidth() {
        canvas.gridColumns = 1
        if (editorViewModel)
            editorViewModel.zoom = _fitZoom(canvas.width - 2 * BxSpacing.xl + 24, 0)
    }

    function applyFitPage() {
        canvas.gridColumns = 1
        if (editorViewModel)
            editorViewModel.zoom = _fitZoom(canvas.width - 2 * BxSpacing.xl + 24,
                                            canvas.height - 2 * BxSpacing.xl + 24)
    }

    function applyMultiPage() {
        canvas.gridColumns = 2
        if (editorViewModel)
            editorViewModel.zoom = _fitZoom(canvas.width / 2 - 2 * BxSpacing.xl + 24, 0)
    }

    BxExtendedCanvas {
        id: canvas
        objectName: "editorCanvas"
        anchors.fill: parent
        viewModel: view.editorViewModel
        zoom: view.editorViewModel ? view.editorViewModel.zoom : 1.0
        showImages: view.showImages
        showFormattingMarks: view.editorViewModel ? view.editorViewModel.showFormattingMarks : false
        searchTerm: view.searchTerm
        navigationKeys: view.navigationKeys
        workspaceColor: BxColors.bgPrimary
        focus: true
        // Typing changes only the canvas's text; the tab learns of it here,
        // so its title, the close prompt and autosave see the edit.
        onContentModified: {
            if (view.editorViewModel)
                view.editorViewModel.notifyContentModified()
        }

        // Edits the view model made: its own text laid out again, or a
        // rebuild from the model it wrote (opening a document, replace all).
        Connections {
            target: view.editorViewModel
            ignoreUnknownSignals: true
            function onContentChanged() { canvas.refreshLayout() }
            function onModelMutated() { canvas.rebuildFromModelAuthoritative() }
        }

        WheelHandler {
            acceptedModifiers: Qt.NoModifier
            onWheel: function(event) {
                var maxScroll = Math.max(0, canvas.scrollHeight - canvas.height)
                canvas.scrollY = Math.max(0, Math.min(maxScroll, canvas.scrollY - event.angleDelta.y))
            }
        }
    }

    ScrollBar {
        id: verticalBar
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        orientation: Qt.Vertical
        size: canvas.scrollHeight > 0 ? Math.min(1, canvas.height / canvas.scrollHeight) : 1
        position: canvas.scrollHeight > 0 ? canvas.scrollY / canvas.scrollHeight : 0
        active: true
        onPositionChanged: {
            if (pressed)
                canvas.scrollY = position * canvas.scrollHeight
        }
    }

    DropArea {
        anchors.fill: parent
        onDropped: function(drop) {
            if (!drop.hasUrls)
                return
            for (var i = 0; i < drop.urls.length; ++i)
                view.fileDropped(drop.urls[i])
        }
    }
}
