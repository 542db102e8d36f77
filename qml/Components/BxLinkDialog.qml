import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// Text and address of a hyperlink, seeded from the selection and from a link
// already under the caret; the owner inserts what the signal carries.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property alias _displayText: displayField.text
    property alias _urlText: urlField.text

    signal linkInsertRequested(string displayText, string url)

    dialogTitle: qsTr("링크 삽입")
    width: parent ? Math.min(400, parent.width - 80) : 400

    function _confirm() {
        var url = urlField.text.trim()
        if (url.length === 0)
            return false
        var display = displayField.text.trim()
        if (display.length === 0)
            display = url
        linkInsertRequested(display, url)
        return true
    }

    onAboutToShow: {
        if (!editorViewModel)
            return
        // The insertion replaces a selection with the display text, so the
        // selected words must be that text unless the user types another.
        var selected = editorViewModel.selectedText()
        if (selected && selected.length > 0)
            displayField.text = selected
        var link = editorViewModel.linkAtCursor()
        if (link && link.length > 0)
            urlField.text = link
    }
    onOpened: urlField.forceActiveFocus()
    onClosed: {
        displayField.text = ""
        urlField.text = ""
    }

    Label {
        text: qsTr("표시 텍스트")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    TextField {
        id: displayField
        objectName: "linkDisplayField"
        Layout.fillWidth: true
        placeholderText: qsTr("링크 텍스트를 입력하세요")
        placeholderTextColor: BxColors.textMuted
        font.pixelSize: BxFonts.bodySize
        Accessible.name: qsTr("표시 텍스트")
    }

    Label {
        text: "URL"
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    TextField {
        id: urlField
        objectName: "linkUrlField"
        Layout.fillWidth: true
        placeholderText: "https://"
        placeholderTextColor: BxColors.textMuted
        font.family: BxFonts.monoFamily
        inputMethodHints: Qt.ImhUrlCharactersOnly
        Accessible.name: "URL"
    }

    BxDialogButtonRow {
        objectName: "linkButtonRow"
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            if (dialog._confirm())
                dialog.accept()
        }
    }
}
