import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// The paragraph styles the document offers: apply one to the caret's
// paragraph, add one taken from the caret, delete one of the document's own.
BxDialog {
    id: dialog

    property var editorViewModel: null
    readonly property var _builtins: ["Normal", "Heading 1", "Heading 2", "Heading 3", "Quote", "Code", "Footnote"]
    property string _newStyleName: ""
    property string _status: ""
    readonly property string _selectedName: styleList.currentIndex >= 0 && styleList.currentIndex < styleModel.count
                                            ? styleModel.get(styleList.currentIndex).name : ""

    dialogTitle: qsTr("스타일 관리자")
    width: parent ? Math.min(440, parent.width - 80) : 440
    height: parent ? Math.min(480, parent.height - 100) : 480

    onOpened: {
        _status = ""
        _reload()
    }

    ListModel { id: styleModel }

    function _reload() {
        styleModel.clear()
        if (editorViewModel) {
            var names = editorViewModel.availableStyles()
            for (var i = 0; i < names.length; ++i)
                styleModel.append({ "name": names[i] })
        }
        styleList.currentIndex = -1
    }

    function _applySelected() {
        if (_selectedName.length === 0 || !editorViewModel)
            return
        editorViewModel.applyStyle(_selectedName)
    }

    function _createStyle() {
        var name = nameField.text.trim()
        if (name.length === 0 || !editorViewModel)
            return
        editorViewModel.addCustomStyle(name)
        nameField.text = ""
        _reload()
        for (var i = 0; i < styleModel.count; ++i) {
            if (styleModel.get(i).name === name) {
                styleList.currentIndex = i
                break
            }
        }
    }

    function _deleteSelected() {
        var name = _selectedName
        if (name.length === 0 || !editorViewModel) {
            _status = qsTr("지울 스타일을 먼저 고르세요")
            return
        }
        if (_builtins.indexOf(name) >= 0) {
            _status = qsTr("기본 스타일은 지울 수 없습니다")
            return
        }
        if (editorViewModel.removeCustomStyle(name)) {
            _status = qsTr("'%1' 스타일을 지웠습니다. 그 스타일을 쓰던 문단은 모양 그대로 두고 이름만 뗍니다").arg(name)
            _reload()
        } else {
            _status = qsTr("'%1' 스타일을 지우지 못했습니다").arg(name)
        }
    }

    Label {
        text: qsTr("문서 스타일")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }

    ListView {
        id: styleList
        objectName: "styleManagerList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 2
        currentIndex: -1
        model: styleModel
        // Tab reaches the list; the arrow keys then move the chosen style.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Accessible.role: Accessible.List
        ScrollBar.vertical: ScrollBar {}
        onActiveFocusChanged: {
            if (activeFocus && currentIndex < 0 && count > 0)
                currentIndex = 0
        }
        delegate: ItemDelegate {
            id: row
            readonly property bool selected: ListView.isCurrentItem
            readonly property bool builtin: dialog._builtins.indexOf(model.name) >= 0
            width: ListView.view.width
            height: 36
            Accessible.name: model.name
            contentItem: RowLayout {
                spacing: BxSpacing.sm
                Label {
                    Layout.fillWidth: true
                    text: model.name
                    elide: Text.ElideRight
                    font.pixelSize: BxFonts.bodySize
                    color: row.selected ? BxColors.textPrimary : BxColors.textSecondary
                }
                Rectangle {
                    visible: row.builtin
                    radius: 4
                    implicitHeight: 18
                    implicitWidth: badge.implicitWidth + 8
                    color: BxColors.bgActive
                    Label {
                        id: badge
                        anchors.centerIn: parent
                        text: qsTr("기본")
                        font.pixelSize: BxFonts.captionSize
                        color: BxColors.textPrimary
                    }
                }
            }
            background: Rectangle {
                radius: BxRadius.sm
                color: row.selected ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 34 / 255)
                                    : "transparent"
            }
            onClicked: styleList.currentIndex = index
            onDoubleClicked: {
                styleList.currentIndex = index
                dialog._applySelected()
            }
        }
    }

    Label {
        objectName: "styleManagerStatus"
        Layout.fillWidth: true
        visible: dialog._status.length > 0
        text: dialog._status
        wrapMode: Text.Wrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: BxSpacing.sm
        TextField {
            id: nameField
            objectName: "styleManagerNameField"
            Layout.fillWidth: true
            placeholderText: qsTr("새 스타일 이름")
            placeholderTextColor: BxColors.textMuted
            color: BxColors.textPrimary
            font.pixelSize: BxFonts.bodySize
            Accessible.name: qsTr("새 스타일 이름")
            onTextChanged: dialog._newStyleName = text
            onAccepted: dialog._createStyle()
            background: Rectangle {
                implicitHeight: 32
                color: BxColors.surface
                radius: BxRadius.sm
                border.width: 1
                border.color: nameField.activeFocus ? BxColors.brixoRed : BxColors.borderDefault
            }
        }
        Button {
            id: addButton
            objectName: "styleManagerAddButton"
            Accessible.name: text
            text: qsTr("추가")
            enabled: dialog._newStyleName.trim().length > 0
            contentItem: Label {
                text: addButton.text
                color: "#ffffff"
                font.pixelSize: BxFonts.bodySize
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitWidth: 56
                implicitHeight: 32
                radius: BxRadius.sm
                color: BxColors.brixoRed
                opacity: addButton.enabled ? 1 : 0.5
            }
            onClicked: dialog._createStyle()
        }
    }

    BxDialogButtonRow {
        destructiveText: qsTr("삭제")
        destructiveEnabled: dialog._selectedName.length > 0 && dialog._builtins.indexOf(dialog._selectedName) < 0
        cancelText: qsTr("닫기")
        primaryText: qsTr("적용")
        primaryEnabled: dialog._selectedName.length > 0
        onDestructiveClicked: dialog._deleteSelected()
        onCancelClicked: dialog.close()
        onPrimaryClicked: {
            dialog._applySelected()
            dialog.close()
        }
    }
}
