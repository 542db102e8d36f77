import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The editing surface of a Markdown document: the source text beside a
// preview. Every change of the source goes to the view model at once; the
// preview follows, rebuilt at most every 150 ms.
Item {
    id: mdView
    objectName: "mdEditorView"

    property var editorViewModel: null
    property bool showPreview: true
    property real splitRatio: 0.5

    property string _sourceText: ""
    property bool _loadingSource: false
    property bool _pendingRender: false
    // True while the pane's own text is being handed to the view model: the
    // change signals that come back describe that text and reload nothing.
    property bool _writingBack: false

    readonly property bool _readOnly: editorViewModel ? editorViewModel.readOnly === true : false
    // A plain-text file is the text it is: no Markdown preview beside it.
    readonly property bool _plainText: editorViewModel ? editorViewModel.isPlainText === true : false
    readonly property bool _previewShown: showPreview && !_plainText

    function _documentText() {
        var vm = editorViewModel
        return vm.isMarkdown ? vm.markdownSource() : vm.documentPlainText()
    }

    function _loadSource() {
        if (!editorViewModel)
            return
        var text = _documentText()
        if (_writingBack) {
            // What the document now says is what the pane said; only a
            // later, different text is a change from elsewhere.
            _sourceText = text
            return
        }
        if (text === _sourceText)
            return
        _loadingSource = true
        _sourceText = text
        sourceArea.text = text
        _loadingSource = false
    }

    function focusSource() {
        sourceArea.forceActiveFocus()
    }

    function _scheduleRender() {
        if (_pendingRender)
            return
        _pendingRender = true
        renderTimer.start()
    }

    function _renderPreview() {
        _pendingRender = false
        var t = sourceArea.text
        t = t.replace(/&/g, "&amp;")
        t = t.replace(/</g, "&lt;")
        t = t.replace(/>/g, "&gt;")
        t = t.replace(/^### (.+)$/gm, "<h3>$1</h3>")
        t = t.replace(/^## (.+)$/gm, "<h2>$1</h2>")
        t = t.replace(/^# (.+)$/gm, "<h1>$1</h1>")
        t = t.replace(/\*\*\*(.+?)\*\*\*/g, "<b><i>$1</i></b>")
        t = t.replace(/\*\*(.+?)\*\*/g, "<b>$1</b>")
        t = t.replace(/\*(.+?)\*/g, "<i>$1</i>")
        t = t.replace(/_(.+?)_/g, "<i>$1</i>")
        t = t.replace(/`(.+?)`/g, "<code>$1</code>")
        t = t.replace(/^---+$/gm, "<hr/>")
        t = t.replace(/^\* (.+)$/gm, "• $1")
        t = t.replace(/^- (.+)$/gm, "• $1")
        t = t.replace(/^\d+\. (.+)$/gm, "  $1")
        t = t.replace(/^&gt; (.+)$/gm, "<i>$1</i>")
        t = t.replace(/\n/g, "<br/>")
        previewText.text = t
        return t
    }

    onEditorViewModelChanged: _loadSource()
    Component.onCompleted: {
        _loadSource()
        _renderPreview()
    }

    Connections {
        target: mdView.editorViewModel ? mdView.editorViewModel : null
        ignoreUnknownSignals: true
        function onContentChanged() { mdView._loadSource() }
        function onDocumentChanged() { mdView._loadSource() }
    }

    Timer {
        id: renderTimer
        interval: 150
        repeat: false
        onTriggered: mdView._renderPreview()
    }

    Row {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: sourcePane
            width: mdView._previewShown ? mdView.width * mdView.splitRatio : mdView.width
            height: parent.height
            color: BxColors.surface
            border.width: 1
            border.color: BxColors.borderDefault

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 28
                    color: BxColors.bgSecondary

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: BxSpacing.sm
                        anchors.rightMargin: BxSpacing.sm
                        Text {
                            text: qsTr("소스")
                            font.pixelSize: BxFonts.captionSize
                            color: BxColors.textSecondary
                        }
                        Item { Layout.fillWidth: true }
                        ToolButton {
                            id: previewSwitch
                            objectName: "mdPreviewSwitch"
                            visible: !mdView._plainText
                            Accessible.name: text
                            implicitWidth: 24
                            implicitHeight: 24
                            padding: 0
                            flat: true
                            checkable: true
                            checked: mdView.showPreview
                            display: AbstractButton.IconOnly
                            text: mdView.showPreview ? qsTr("미리보기 숨기기") : qsTr("미리보기 표시")
                            icon.source: "image://bxicon/columns-2/" + String(BxColors.iconDefault).substring(1)
                            icon.color: "transparent"
                            icon.width: 16
                            icon.height: 16
                            ToolTip.visible: hovered
                            ToolTip.delay: 600
                            ToolTip.text: text
                            onClicked: mdView.showPreview = !mdView.showPreview
                        }
                    }
                }

                ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                    TextArea {
                        id: sourceArea
                        objectName: "mdSourceArea"
                        text: mdView._sourceText
                        readOnly: mdView._readOnly
                        font.family: BxFonts.monoFamily
                        font.pixelSize: BxFonts.bodySize
                        color: BxColors.textPrimary
                        padding: BxSpacing.md
                        wrapMode: TextEdit.Wrap
                        background: null
                        Accessible.name: qsTr("소스")
                        onTextChanged: {
                            mdView._scheduleRender()
                            if (mdView._loadingSource || !mdView.editorViewModel || readOnly)
                                return
                            mdView._writingBack = true
                            mdView.editorViewModel.setMarkdownSource(text)
                            mdView._writingBack = false
                        }
                    }
                }
            }
        }

        Rectangle {
            id: splitter
            objectName: "mdSplitter"
            width: 4
            height: parent.height
            visible: mdView._previewShown
            color: BxColors.borderDefault

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.SplitHCursor
                property real startX: 0
                property real startRatio: 0
                onPressed: function(mouse) {
                    startX = mapToItem(mdView, mouse.x, 0).x
                    startRatio = mdView.splitRatio
                }
                onPositionChanged: function(mouse) {
                    if (!pressed || mdView.width <= 0)
                        return
                    var x = mapToItem(mdView, mouse.x, 0).x
                    mdView.splitRatio = Math.max(0.2, Math.min(0.8, startRatio + (x - startX) / mdView.width))
                }
            }
        }

        Rectangle {
            id: previewPane
            visible: mdView._previewShown
            width: mdView.width - sourcePane.width - splitter.width
            height: parent.height
            color: BxColors.surface
            border.width: 1
            border.color: BxColors.borderDefault

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 28
                    color: BxColors.bgSecondary
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: BxSpacing.sm
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("미리보기")
                        font.pixelSize: BxFonts.captionSize
                        color: BxColors.textSecondary
                    }
                }

                ScrollView {
                    id: previewScroll
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentWidth: availableWidth
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                    TextEdit {
                        id: previewText
                        objectName: "mdPreviewText"
                        width: previewScroll.availableWidth
                        padding: 12
                        readOnly: true
                        textFormat: TextEdit.RichText
                        font.pixelSize: 14
                        color: BxColors.textPrimary
                        wrapMode: TextEdit.Wrap
                        selectByMouse: true
                    }
                }
            }
        }
    }
}
