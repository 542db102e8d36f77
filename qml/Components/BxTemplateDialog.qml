import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// Templates in two modes: "use" lists them and hands the chosen name to the
// owner, which opens it in a new tab; "save" keeps the current document as a
// template under a name.
BxDialog {
    id: dialog
    objectName: "templateDialog"

    property var editorViewModel: null
    property string mode: "use"
    property var names: []
    property alias _nameText: nameField.text
    property alias _currentRow: templateList.currentIndex

    signal templateChosen(string name)
    signal templateSaved(string name)

    dialogTitle: mode === "save" ? qsTr("서식으로 저장") : qsTr("서식에서 새 문서")
    width: 380

    function showUse() {
        mode = "use"
        _reload()
        open()
    }

    function showSave() {
        mode = "save"
        nameField.text = ""
        _reload()
        open()
    }

    function _reload() {
        names = editorViewModel ? editorViewModel.templateNames() : []
        templateList.currentIndex = names.length > 0 ? 0 : -1
    }

    function _useSelected() {
        var row = templateList.currentIndex
        if (row < 0 || row >= names.length)
            return false
        var name = names[row]
        templateChosen(name)
        close()
        return true
    }

    function _saveAs() {
        if (!editorViewModel)
            return false
        var name = nameField.text.trim()
        if (name.length === 0)
            return false
        if (!editorViewModel.saveAsTemplate(name))
            return false
        templateSaved(name)
        close()
        return true
    }

    TextField {
        id: nameField
        objectName: "templateNameField"
        Layout.fillWidth: true
        visible: dialog.mode === "save"
        placeholderText: qsTr("서식 이름")
        placeholderTextColor: BxColors.textMuted
        Accessible.name: qsTr("서식 이름")
        onAccepted: dialog._saveAs()
    }

    Label {
        objectName: "templateEmptyNote"
        Layout.fillWidth: true
        visible: dialog.mode !== "save" && dialog.names.length === 0
        text: qsTr("사용할 수 있는 서식이 없습니다. 문서를 열고 '서식으로 저장'을 누르면 여기에 생깁니다.")
        wrapMode: Text.WordWrap
        color: BxColors.textSecondary
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 180
        visible: dialog.names.length > 0
        color: BxColors.surface
        border.width: 1
        border.color: BxColors.borderDefault
        radius: BxRadius.md

        ListView {
            id: templateList
            objectName: "templateList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: dialog.names
            activeFocusOnTab: true
            keyNavigationEnabled: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("서식 목록")
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                width: ListView.view.width
                height: 32
                color: ListView.isCurrentItem ? BxColors.bgActive : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: String(modelData)
                Label {
                    anchors.fill: parent
                    anchors.leftMargin: BxSpacing.sm
                    verticalAlignment: Text.AlignVCenter
                    text: String(row.modelData)
                    elide: Text.ElideRight
                    color: BxColors.textPrimary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: templateList.currentIndex = row.index
                    onDoubleClicked: {
                        templateList.currentIndex = row.index
                        dialog._useSelected()
                    }
                }
            }
        }
    }

    BxDialogButtonRow {
        objectName: "templateButtonRow"
        primaryButtonObjectName: "templatePrimaryButton"
        primaryText: dialog.mode === "save" ? qsTr("저장") : qsTr("만들기")
        primaryEnabled: dialog.mode === "save" ? nameField.text.trim().length > 0 : dialog.names.length > 0
        onCancelClicked: dialog.close()
        onPrimaryClicked: {
            if (dialog.mode === "save")
                dialog._saveAs()
            else
                dialog._useSelected()
        }
    }
}
