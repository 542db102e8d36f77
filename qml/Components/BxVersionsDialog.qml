import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The document's history: store the current state as a named version, and
// restore, compare or delete a stored one. Every outcome goes to the status
// line. A delete is asked first, since a version may be the only way back.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property var _versions: []
    property int _selected: -1
    property string _status: ""
    property string _pendingDeleteId: ""
    property bool _refreshing: false

    dialogTitle: qsTr("문서 이력")
    width: 520
    contentScrolls: true

    function _refresh() {
        // A new model makes the list pick a row of its own; the choice stays ours.
        _refreshing = true
        _versions = editorViewModel ? editorViewModel.documentVersions() : []
        if (_selected >= _versions.length)
            _selected = _versions.length - 1
        versionList.currentIndex = _selected
        _refreshing = false
    }

    on_SelectedChanged: versionList.currentIndex = _selected

    function _save() {
        if (!editorViewModel)
            return
        var id = editorViewModel.saveVersion(labelField.text)
        if (!id || id.length === 0) {
            _status = editorViewModel.filePath().length === 0
                    ? qsTr("문서를 먼저 저장해야 이력을 남길 수 있습니다")
                    : qsTr("이력 폴더에 쓸 수 없어 이력을 남기지 못했습니다")
            return
        }
        labelField.text = ""
        _status = qsTr("현재 상태를 이력에 저장했습니다")
        _refresh()
    }

    function _restore() {
        if (!editorViewModel || _selected < 0 || _selected >= _versions.length)
            return
        _status = ""
        if (editorViewModel.restoreVersion(_versions[_selected].id)) {
            _status = qsTr("이 버전으로 되돌렸습니다. 저장해야 파일에 반영됩니다")
            _refresh()
        } else if (_status.length === 0) {
            _status = qsTr("되돌리지 못했습니다")
        }
    }

    function _compare() {
        if (!editorViewModel || _selected < 0 || _selected >= _versions.length)
            return
        _status = ""
        var diff = editorViewModel.compareWithVersion(_versions[_selected].id)
        if (_status.length > 0)
            return
        _status = diff && diff.length > 0 ? qsTr("이 버전과 다른 문단 %1개").arg(diff.length)
                                          : qsTr("이 버전과 같습니다")
    }

    // The Delete button asks first, since a version may be the only way
    // back; the answer runs _deleteConfirmed.
    function _askDelete() {
        if (!editorViewModel || _selected < 0 || _selected >= _versions.length)
            return
        _pendingDeleteId = _versions[_selected].id
        deleteConfirm.open()
    }

    // Deletes the selected version at once, for a caller that has asked.
    function _delete() {
        if (!editorViewModel || _selected < 0 || _selected >= _versions.length)
            return false
        _pendingDeleteId = _versions[_selected].id
        return _deleteConfirmed()
    }

    function _deleteConfirmed() {
        var id = _pendingDeleteId
        _pendingDeleteId = ""
        if (!editorViewModel || id.length === 0)
            return false
        if (!editorViewModel.deleteVersion(id)) {
            _status = qsTr("이력에서 지우지 못했습니다. 이미 지워졌거나, 문서가 있는 폴더에 쓸 수 없습니다.")
            _refresh()
            return false
        }
        _status = qsTr("이력에서 지웠습니다")
        _selected = -1
        _refresh()
        return true
    }

    function _sizeText(bytes) {
        return Math.round(Number(bytes) / 1024) + " KB"
    }

    onOpened: {
        _status = ""
        _selected = -1
        _refresh()
    }

    Connections {
        target: dialog.editorViewModel
        ignoreUnknownSignals: true
        function onVersionActionFailed(why) { dialog._status = why }
    }

    BxConfirmDialog {
        id: deleteConfirm
        objectName: "versionDeleteConfirm"
        dialogTitle: qsTr("이력 삭제")
        message: qsTr("이 버전을 이력에서 지울까요? 지우면 이 버전으로 되돌릴 수 없습니다.")
        primaryText: qsTr("삭제")
        primaryButtonObjectName: "versionDeleteConfirmButton"
        onPrimaryClicked: dialog._deleteConfirmed()
        onCancelClicked: dialog._pendingDeleteId = ""
    }

    RowLayout {
        Layout.fillWidth: true
        TextField {
            id: labelField
            objectName: "versionLabelField"
            Layout.fillWidth: true
            placeholderText: qsTr("이 버전의 이름 (선택)")
            placeholderTextColor: BxColors.textMuted
            Accessible.name: placeholderText
            onAccepted: dialog._save()
        }
        Button {
            objectName: "versionSaveButton"
            Accessible.name: text
            text: qsTr("현재 상태 저장")
            font.pixelSize: BxFonts.captionSize
            onClicked: dialog._save()
        }
    }

    Label {
        text: qsTr("저장된 이력")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textMuted
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 220
        color: "transparent"
        border.width: 1
        border.color: BxColors.borderDefault
        radius: BxRadius.sm

        ListView {
            id: versionList
            objectName: "versionList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: dialog._versions
            currentIndex: -1
            activeFocusOnTab: true
            keyNavigationEnabled: true
            Accessible.role: Accessible.List
            Accessible.name: qsTr("저장된 이력")
            onCurrentIndexChanged: {
                if (!dialog._refreshing && currentIndex !== dialog._selected)
                    dialog._selected = currentIndex
            }
            onActiveFocusChanged: {
                if (activeFocus && dialog._selected < 0 && count > 0)
                    dialog._selected = 0
            }
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                width: ListView.view.width
                height: 44
                color: index === dialog._selected ? BxColors.bgActive : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: rowLabel.text

                Column {
                    anchors.fill: parent
                    anchors.leftMargin: BxSpacing.sm
                    anchors.rightMargin: BxSpacing.sm
                    anchors.topMargin: 4
                    Label {
                        id: rowLabel
                        width: parent.width
                        text: row.modelData.label && row.modelData.label.length > 0
                              ? row.modelData.label : qsTr("(이름 없음)")
                        elide: Text.ElideRight
                        color: BxColors.textPrimary
                    }
                    Label {
                        width: parent.width
                        text: row.modelData.savedAt + "  ·  " + dialog._sizeText(row.modelData.bytes)
                        font.pixelSize: BxFonts.captionSize
                        color: BxColors.textSecondary
                        elide: Text.ElideRight
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: dialog._selected = row.index
                }
            }
        }
    }
    Label {
        objectName: "versionEmptyNote"
        visible: dialog._versions.length === 0
        text: qsTr("아직 저장된 이력이 없습니다")
        color: BxColors.textMuted
    }

    RowLayout {
        Layout.fillWidth: true
        Button {
            objectName: "versionRestoreButton"
            Accessible.name: text
            text: qsTr("되돌리기")
            font.pixelSize: BxFonts.captionSize
            enabled: dialog._selected >= 0
            onClicked: dialog._restore()
        }
        Button {
            objectName: "versionCompareButton"
            Accessible.name: text
            text: qsTr("현재와 비교")
            font.pixelSize: BxFonts.captionSize
            enabled: dialog._selected >= 0
            onClicked: dialog._compare()
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "versionDeleteButton"
            Accessible.name: text
            text: qsTr("삭제")
            font.pixelSize: BxFonts.captionSize
            enabled: dialog._selected >= 0
            onClicked: dialog._askDelete()
        }
    }
    Label {
        objectName: "versionStatusLabel"
        Layout.fillWidth: true
        visible: dialog._status.length > 0
        text: dialog._status
        wrapMode: Text.WordWrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textPrimary
    }

    BxDialogButtonRow {
        objectName: "versionButtonRow"
        cancelText: ""
        primaryText: qsTr("닫기")
        onPrimaryClicked: dialog.close()
    }
}
