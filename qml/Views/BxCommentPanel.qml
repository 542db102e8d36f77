import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// The comments of the active document: listed, added at the selection,
// resolved, reopened and deleted here; the text of an existing comment is
// edited in the comment dialog. The list is read from the view model, never
// kept, and read again after every action and on commentsChanged.
Rectangle {
    id: panel

    property var editorViewModel: null
    property var commentsModel: []

    signal closeRequested()
    signal editRequested(int index, string text)
    // Why an action changed nothing; the editor view shows it as a toast.
    signal showMessage(string text)

    function refreshComments() {
        commentsModel = editorViewModel ? editorViewModel.comments() : []
    }

    function _lockReason() {
        if (!editorViewModel)
            return qsTr("열린 문서가 없어 댓글을 고칠 수 없습니다")
        if (editorViewModel.readOnly)
            return qsTr("편집 제한이 걸려 있어 댓글을 고칠 수 없습니다")
        return ""
    }

    // The typed text stays in the input unless the comment was really added.
    function addCommentAction() {
        var text = commentInput.text.trim()
        if (text.length === 0)
            return
        var reason = _lockReason()
        if (reason.length > 0) {
            showMessage(reason)
            return
        }
        var before = editorViewModel.commentCount
        editorViewModel.addComment(text)
        if (editorViewModel.commentCount > before)
            commentInput.text = ""
        else
            showMessage(qsTr("댓글을 추가하지 못했습니다"))
        refreshComments()
    }

    function toggleResolved(index, resolved) {
        var reason = _lockReason()
        if (reason.length > 0) {
            showMessage(reason)
            return
        }
        if (resolved)
            editorViewModel.unresolveComment(index)
        else
            editorViewModel.resolveComment(index)
        refreshComments()
    }

    // Deleting cannot be undone, so it is asked first. The question remembers
    // which comment it is about; the answer deletes that comment wherever it
    // stands by then, or nothing when it is gone.
    function requestDelete(index) {
        var reason = _lockReason()
        if (reason.length > 0) {
            showMessage(reason)
            return
        }
        var entry = commentsModel[index]
        if (!entry)
            return
        deleteConfirm.pending = entry
        deleteConfirm.open()
    }

    function _confirmDelete() {
        var pending = deleteConfirm.pending
        deleteConfirm.pending = null
        if (!pending || !editorViewModel)
            return
        var list = editorViewModel.comments()
        var at = -1
        var same = function(e) {
            return e.text === pending.text && e.author === pending.author && e.created === pending.created
        }
        if (pending.index < list.length && same(list[pending.index]))
            at = pending.index
        for (var i = 0; at < 0 && i < list.length; ++i) {
            if (same(list[i]))
                at = i
        }
        if (at >= 0)
            editorViewModel.deleteComment(at)
        else
            showMessage(qsTr("지우려던 댓글이 이미 없습니다"))
        refreshComments()
    }

    implicitWidth: BxSpacing.panelWidthWide
    color: BxColors.bgSecondary
    border.width: 1
    border.color: BxColors.borderDefault

    // Off where a layout sizes the panel and a resize handle drags it live.
    property bool animatesWidth: true
    Behavior on width {
        enabled: panel.animatesWidth
        NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
    }

    // A hidden panel reads nothing: it reads the document when it shows.
    onEditorViewModelChanged: if (visible) refreshComments()
    onVisibleChanged: if (visible) refreshComments()

    Connections {
        target: panel.editorViewModel
        ignoreUnknownSignals: true
        function onCommentsChanged() {
            if (panel.visible)
                panel.refreshComments()
        }
    }

    BxConfirmDialog {
        id: deleteConfirm
        objectName: "commentPanelDeleteConfirm"
        property var pending: null
        dialogTitle: qsTr("댓글 삭제")
        message: pending ? qsTr("이 댓글을 삭제할까요? 삭제한 댓글은 되돌릴 수 없습니다.\n\n%1")
                           .arg(String(pending.text).length > 80 ? String(pending.text).substring(0, 80) + "…"
                                                                  : String(pending.text))
                         : ""
        cancelText: qsTr("취소")
        primaryText: qsTr("삭제")
        primaryButtonObjectName: "commentPanelDeleteConfirmButton"
        onPrimaryClicked: panel._confirmDelete()
        onRejected: pending = null
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 1
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            color: BxColors.bgTertiary

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: BxColors.borderDefault
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: BxSpacing.sm
                anchors.rightMargin: BxSpacing.xs
                spacing: BxSpacing.xs

                BxIcon {
                    name: "message-circle"
                    size: 16
                    color: BxColors.iconDefault
                    opacity: 0.7
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("댓글")
                    font.pixelSize: BxFonts.captionSize
                    font.weight: BxFonts.weightSemiBold
                    color: BxColors.textPrimary
                    elide: Text.ElideRight
                }
                Rectangle {
                    objectName: "commentCountBadge"
                    visible: panel.commentsModel.length > 0
                    height: 18
                    radius: 9
                    width: badgeLabel.implicitWidth + 2 * BxSpacing.xs
                    color: Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.15)
                    Label {
                        id: badgeLabel
                        objectName: "commentCountLabel"
                        anchors.centerIn: parent
                        text: panel.commentsModel.length
                        font.pixelSize: BxFonts.captionSize
                        font.weight: Font.Medium
                        font.family: BxFonts.monoFamily
                        color: BxColors.brixoRedText
                    }
                }
                BxPanelIconButton {
                    objectName: "commentCloseButton"
                    iconName: "x"
                    toolTipText: qsTr("패널 닫기")
                    onClicked: panel.closeRequested()
                }
            }
        }

        ListView {
            id: commentsList
            objectName: "commentsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panel.commentsModel
            ScrollBar.vertical: BxPanelScrollBar {}

            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                readonly property bool resolved: modelData && modelData.resolved === true
                readonly property string author: modelData && modelData.author ? String(modelData.author) : ""
                readonly property string commentText: modelData && modelData.text !== undefined
                                                      ? String(modelData.text) : ""
                readonly property int commentIndex: modelData && modelData.index !== undefined
                                                    ? modelData.index : index

                objectName: "commentRow"
                width: ListView.view.width
                height: content.implicitHeight + 2 * BxSpacing.sm
                color: resolved ? Qt.rgba(0.063, 0.725, 0.506, 0.04) : "transparent"

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    color: BxColors.borderDefault
                    opacity: 0.3
                }

                ColumnLayout {
                    id: content
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: BxSpacing.sm
                    spacing: 4

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: BxSpacing.xs

                        Rectangle {
                            width: 20
                            height: 20
                            radius: 10
                            color: Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.15)
                            Label {
                                objectName: "commentAvatarLetter"
                                anchors.centerIn: parent
                                text: row.author.length > 0 ? row.author.charAt(0).toUpperCase() : "U"
                                font.pixelSize: BxFonts.captionSize
                                font.weight: Font.Medium
                                color: BxColors.brixoRedText
                            }
                        }
                        Label {
                            objectName: "commentAuthor"
                            Layout.fillWidth: true
                            text: row.author.length > 0 ? row.author : qsTr("User")
                            font.pixelSize: BxFonts.captionSize
                            font.weight: Font.Medium
                            color: BxColors.textPrimary
                            elide: Text.ElideRight
                        }
                        BxIcon {
                            objectName: "commentResolvedMark"
                            visible: row.resolved
                            name: "circle-check"
                            size: 14
                            color: BxColors.iconDefault
                            opacity: 0.6
                        }
                    }

                    Label {
                        objectName: "commentText"
                        Layout.fillWidth: true
                        text: row.commentText
                        font.pixelSize: BxFonts.captionSize
                        color: BxColors.textSecondary
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        opacity: row.resolved ? 0.6 : 1.0
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: BxSpacing.xs

                        Item { Layout.fillWidth: true }
                        BxPanelIconButton {
                            objectName: "commentResolveButton"
                            implicitWidth: 24
                            implicitHeight: 24
                            restOpacity: 0.5
                            iconName: row.resolved ? "rotate-ccw" : "check"
                            hoverFill: Qt.rgba(0.063, 0.725, 0.506, 0.12)
                            toolTipText: row.resolved ? qsTr("재개") : qsTr("해결")
                            onClicked: panel.toggleResolved(row.commentIndex, row.resolved)
                        }
                        BxPanelIconButton {
                            objectName: "commentEditButton"
                            implicitWidth: 24
                            implicitHeight: 24
                            restOpacity: 0.5
                            iconName: "pencil"
                            hoverFill: Qt.rgba(0.5, 0.5, 0.5, 0.12)
                            toolTipText: qsTr("수정")
                            onClicked: panel.editRequested(row.commentIndex, row.commentText)
                        }
                        BxPanelIconButton {
                            objectName: "commentDeleteButton"
                            implicitWidth: 24
                            implicitHeight: 24
                            restOpacity: 0.5
                            iconName: "trash-2"
                            hoverFill: Qt.rgba(0.937, 0.267, 0.267, 0.12)
                            toolTipText: qsTr("삭제")
                            onClicked: panel.requestDelete(row.index)
                        }
                    }
                }
            }
        }

        Item {
            objectName: "commentEmptyState"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: panel.commentsModel.length === 0 && commentsList.count === 0

            Column {
                anchors.centerIn: parent
                spacing: BxSpacing.sm

                BxIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "message-circle"
                    size: 32
                    color: BxColors.iconDefault
                    opacity: 0.3
                }
                Label {
                    objectName: "commentEmptyTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("댓글이 없습니다")
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textMuted
                }
                Label {
                    objectName: "commentEmptyHint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("텍스트를 선택하고\n아래에서 댓글을 추가하세요")
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textMuted
                    lineHeight: 1.4
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: addColumn.implicitHeight + 2 * BxSpacing.sm
            color: BxColors.bgTertiary

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 1
                color: BxColors.borderDefault
            }

            ColumnLayout {
                id: addColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: BxSpacing.sm
                spacing: BxSpacing.xs

                TextArea {
                    id: commentInput
                    objectName: "commentInput"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    Layout.maximumHeight: 80
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textPrimary
                    placeholderText: qsTr("댓글 입력...")
                    placeholderTextColor: BxColors.textMuted
                    Accessible.name: placeholderText
                    background: Rectangle {
                        radius: BxRadius.xs
                        color: BxColors.surfaceFloat
                        border.width: 1
                        border.color: commentInput.activeFocus ? BxColors.brixoRed : BxColors.borderDefault
                        Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                    }
                    Keys.onReturnPressed: function(event) {
                        if (event.modifiers & Qt.ControlModifier) {
                            panel.addCommentAction()
                            event.accepted = true
                        } else {
                            event.accepted = false
                        }
                    }
                }

                Button {
                    id: addButton
                    objectName: "commentAddButton"
                    Accessible.name: text
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("추가")
                    font.pixelSize: BxFonts.captionSize
                    enabled: commentInput.text.trim().length > 0
                    flat: true
                    // Six-pixel corners instead of the style's pill shape.
                    background: Rectangle {
                        implicitWidth: 56
                        implicitHeight: 28
                        radius: BxRadius.sm
                        color: addButton.enabled ? BxColors.brixoRed : BxColors.bgTertiary
                    }
                    contentItem: Label {
                        text: addButton.text
                        font: addButton.font
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: addButton.enabled ? "#FFFFFF" : BxColors.textMuted
                    }
                    onClicked: panel.addCommentAction()
                }
            }
        }
    }
}
