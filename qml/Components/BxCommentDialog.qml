import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// Writes a new comment on the selection, or edits the text of one.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property int editIndex: -1
    property alias _text: textArea.text

    dialogTitle: editIndex < 0 ? qsTr("새 댓글") : qsTr("댓글 수정")
    width: 420

    function openForNew() {
        editIndex = -1
        textArea.text = ""
        open()
    }

    function openForEdit(idx, initialText) {
        editIndex = idx
        textArea.text = initialText === undefined || initialText === null ? "" : String(initialText)
        open()
    }

    onOpened: textArea.forceActiveFocus()
    onAccepted: {
        if (!editorViewModel)
            return
        var text = textArea.text.trim()
        if (text.length === 0)
            return
        if (editIndex < 0)
            editorViewModel.addComment(text)
        else
            editorViewModel.editComment(editIndex, text)
    }

    Label {
        text: qsTr("내용")
        font.pixelSize: BxFonts.bodySize
        color: BxColors.textSecondary
    }
    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: 120
        TextArea {
            id: textArea
            objectName: "commentTextArea"
            placeholderText: qsTr("댓글 내용을 입력하세요…")
            placeholderTextColor: BxColors.textMuted
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            Accessible.name: qsTr("내용")
        }
    }

    BxDialogButtonRow {
        objectName: "commentButtonRow"
        primaryButtonObjectName: "commentPrimaryButton"
        onCancelClicked: dialog.reject()
        onPrimaryClicked: dialog.accept()
    }
}
