import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// Paragraph styles: apply one to the caret's paragraph, delete a custom one,
// or add a new one from the formatting at the caret. Each action applies at once.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property var _names: []
    property alias _newName: nameField.text
    readonly property var _undeletable: ["Normal", "Heading 1", "Heading 2", "Heading 3",
                                         "Heading 4", "Heading 5", "Heading 6"]

    dialogTitle: qsTr("스타일 편집")
    width: 420
    height: 520

    function refresh() {
        _names = editorViewModel ? editorViewModel.availableStyles() : []
    }

    function _applyStyle(name) {
        if (editorViewModel)
            editorViewModel.applyStyle(name)
    }

    function _deleteStyle(name) {
        if (!editorViewModel)
            return
        editorViewModel.removeCustomStyle(name)
        refresh()
    }

    function _addStyle() {
        var name = nameField.text.trim()
        if (!editorViewModel || name.length === 0)
            return
        editorViewModel.addCustomStyle(name)
        nameField.text = ""
        refresh()
    }

    onOpened: refresh()

    Label {
        text: qsTr("현재 스타일")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    ListView {
        id: styleList
        objectName: "styleEditList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 120
        spacing: 2
        clip: true
        model: dialog._names
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Accessible.role: Accessible.List
        Accessible.name: qsTr("현재 스타일")
        ScrollBar.vertical: ScrollBar {}
        delegate: Rectangle {
            id: row
            required property var modelData
            required property int index
            objectName: "styleEditRow_" + modelData
            width: ListView.view.width
            height: 36
            radius: 4
            color: ListView.isCurrentItem ? BxColors.bgTertiary : BxColors.bgSecondary
            border.width: 1
            border.color: BxColors.borderSubtle
            Accessible.role: Accessible.ListItem
            Accessible.name: qsTr("스타일: %1").arg(modelData)
            MouseArea {
                anchors.fill: parent
                onClicked: styleList.currentIndex = row.index
                onDoubleClicked: dialog._applyStyle(row.modelData)
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: BxSpacing.sm
                anchors.rightMargin: BxSpacing.xs
                Label {
                    Layout.fillWidth: true
                    text: String(row.modelData)
                    elide: Text.ElideRight
                    color: BxColors.textPrimary
                }
                ToolButton {
                    objectName: "styleApplyButton"
                    text: qsTr("적용")
                    font.pixelSize: BxFonts.captionSize
                    onClicked: dialog._applyStyle(row.modelData)
                }
                ToolButton {
                    objectName: "styleDeleteButton"
                    text: qsTr("삭제")
                    font.pixelSize: BxFonts.captionSize
                    enabled: dialog._undeletable.indexOf(String(row.modelData)) < 0
                    onClicked: dialog._deleteStyle(row.modelData)
                }
            }
        }
    }

    Label {
        text: qsTr("새 스타일 추가 (현재 서식 기반)")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    RowLayout {
        Layout.fillWidth: true
        TextField {
            id: nameField
            objectName: "styleNewNameField"
            Layout.fillWidth: true
            placeholderText: qsTr("스타일 이름")
            placeholderTextColor: BxColors.textMuted
            selectByMouse: true
            Accessible.name: qsTr("스타일 이름")
            onAccepted: dialog._addStyle()
        }
        Button {
            objectName: "styleAddButton"
            text: qsTr("추가")
            font.pixelSize: BxFonts.captionSize
            enabled: nameField.text.trim().length > 0
            onClicked: dialog._addStyle()
        }
    }

    BxDialogButtonRow {
        objectName: "styleEditButtonRow"
        cancelText: ""
        primaryText: qsTr("닫기")
        onPrimaryClicked: dialog.close()
    }
}
