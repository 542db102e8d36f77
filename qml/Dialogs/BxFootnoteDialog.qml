import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// One footnote or endnote at the caret. When the document cannot take the
// note (read-only, form mode, or the view model refused it), the dialog
// stays open with the text and says why instead of losing what was typed.
BxDialog {
    id: dialog
    objectName: "footnoteDialog"

    property var editorViewModel: null
    property bool isFootnote: true
    property string _refusal: ""

    signal footnoteInsertRequested(string text, bool footnote)

    dialogTitle: qsTr("각주/미주 삽입")
    width: parent ? Math.min(420, parent.width - 80) : 420

    function openAs(footnote) {
        isFootnote = footnote
        open()
    }

    onOpened: {
        noteText.text = ""
        _refusal = ""
        footnoteRadio.checked = isFootnote
        endnoteRadio.checked = !isFootnote
        noteText.forceActiveFocus()
    }

    function _insert() {
        var text = noteText.text.trim()
        if (text.length === 0)
            return
        var vm = editorViewModel
        if (vm && (vm.readOnly || vm.formModeEnabled)) {
            _refusal = isFootnote ? qsTr("읽기 전용이거나 양식 모드인 문서에는 각주를 넣을 수 없습니다.")
                                  : qsTr("읽기 전용이거나 양식 모드인 문서에는 미주를 넣을 수 없습니다.")
            return
        }
        footnoteInsertRequested(text, isFootnote)
        if (vm) {
            var result = isFootnote ? vm.insertFootnote(text) : vm.insertEndnote(text)
            if (result === false) {
                _refusal = isFootnote ? qsTr("각주를 이 위치에 넣지 못했습니다.")
                                      : qsTr("미주를 이 위치에 넣지 못했습니다.")
                return
            }
        }
        close()
    }

    // The two choices sit side by side and wrap when a language's words are
    // longer than the dialog is wide, so nothing pushes the dialog's content
    // past its edge.
    Flow {
        Layout.fillWidth: true
        spacing: BxSpacing.lg
        RadioButton {
            id: footnoteRadio
            objectName: "footnoteRadio"
            Accessible.name: text
            text: qsTr("각주 (페이지 하단)")
            checked: dialog.isFootnote
            Material.accent: BxColors.brixoRed
            onToggled: if (checked) dialog.isFootnote = true
        }
        RadioButton {
            id: endnoteRadio
            objectName: "endnoteRadio"
            Accessible.name: text
            text: qsTr("미주 (문서 끝)")
            checked: !dialog.isFootnote
            Material.accent: BxColors.brixoRed
            onToggled: if (checked) dialog.isFootnote = false
        }
    }

    Label {
        text: qsTr("내용:")
        font.pixelSize: BxFonts.bodySize
        color: BxColors.textSecondary
    }

    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: 100
        TextArea {
            id: noteText
            objectName: "footnoteTextArea"
            wrapMode: TextEdit.Wrap
            color: BxColors.textPrimary
            font.pixelSize: BxFonts.bodySize
            placeholderText: dialog.isFootnote ? qsTr("각주 내용을 입력하세요") : qsTr("미주 내용을 입력하세요")
            placeholderTextColor: BxColors.textMuted
            Accessible.name: qsTr("내용:")
            background: Rectangle {
                color: BxColors.surface
                radius: BxRadius.sm
                border.width: 1
                border.color: noteText.activeFocus ? BxColors.brixoRed : BxColors.borderDefault
            }
            Keys.onReturnPressed: function(event) {
                if (event.modifiers & Qt.ControlModifier)
                    dialog._insert()
                else
                    event.accepted = false
            }
            Keys.onEnterPressed: function(event) {
                if (event.modifiers & Qt.ControlModifier)
                    dialog._insert()
                else
                    event.accepted = false
            }
            onTextChanged: dialog._refusal = ""
        }
    }

    Label {
        objectName: "footnoteRefusal"
        Layout.fillWidth: true
        visible: dialog._refusal.length > 0
        text: dialog._refusal
        wrapMode: Text.Wrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.safetyStop
    }

    Item { Layout.fillHeight: true }

    BxDialogButtonRow {
        primaryText: dialog.isFootnote ? qsTr("각주 삽입") : qsTr("미주 삽입")
        primaryButtonObjectName: "footnoteInsertButton"
        primaryEnabled: noteText.text.trim().length > 0
        onCancelClicked: dialog.close()
        onPrimaryClicked: dialog._insert()
    }
}
