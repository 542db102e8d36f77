import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme
import "BxNumberText.js" as NumberText
import "BxWindowItems.js" as WindowItems

// Width and height of the picture at the caret. Only a picture the user has
// picked is changed, never another one of the document, and a size that was
// not edited is sent as it stood, not as the rounded text shown.
BxDialog {
    id: dialog

    property var editorViewModel: null
    // Whether a picture is picked at the caret: the owner may bind it; left
    // null, the window's page view is asked each time the dialog opens.
    property var pictureSelected: null
    property bool _pictureAtCaret: false
    property alias _widthText: widthField.text
    property alias _heightText: heightField.text
    property var _openSize: null
    property string _shownWidth: ""
    property string _shownHeight: ""
    readonly property bool _refused: !_pictureAtCaret

    dialogTitle: qsTr("이미지 크기")
    width: parent ? Math.min(340, parent.width - 80) : 340

    onAboutToShow: {
        _readPicture()
        if (_openSize) {
            widthField.text = NumberText.oneDecimal(_openSize.width)
            heightField.text = NumberText.oneDecimal(_openSize.height)
        }
        _shownWidth = widthField.text
        _shownHeight = heightField.text
    }

    // Whether a picture is picked now, and its size.
    function _readPicture() {
        _pictureAtCaret = pictureSelected === null || pictureSelected === undefined
                ? WindowItems.pictureSelected(dialog) : pictureSelected === true
        _openSize = null
        if (editorViewModel && _pictureAtCaret) {
            var size = editorViewModel.imageSizeAtCursor()
            if (size && Number(size.width) > 0 && Number(size.height) > 0)
                _openSize = { width: Number(size.width), height: Number(size.height) }
        }
    }

    function _apply() {
        // Applied without being shown, the dialog judges the picture picked
        // now, not the one of its last opening.
        if (!visible) {
            _readPicture()
            _shownWidth = _openSize ? NumberText.oneDecimal(_openSize.width) : ""
            _shownHeight = _openSize ? NumberText.oneDecimal(_openSize.height) : ""
        }
        if (!editorViewModel || _refused)
            return false
        var w = NumberText.leadingNumber(widthField.text)
        var h = NumberText.leadingNumber(heightField.text)
        if (isNaN(w) || isNaN(h) || w <= 0 || h <= 0)
            return false
        var widthEdited = widthField.text !== _shownWidth
        var heightEdited = heightField.text !== _shownHeight
        if (!widthEdited && !heightEdited)
            return false
        if (_openSize) {
            if (!widthEdited)
                w = _openSize.width
            if (!heightEdited)
                h = _openSize.height
        }
        return editorViewModel.resizeImageAtCursor(w, h)
    }

    Label {
        Layout.fillWidth: true
        text: qsTr("커서 위치의 이미지 크기를 변경합니다.")
        wrapMode: Text.WordWrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    Label {
        objectName: "imageNoPictureNote"
        Layout.fillWidth: true
        visible: dialog._refused
        text: qsTr("커서 위치에 그림이 없습니다. 바꿀 그림을 클릭해 고른 뒤 다시 여세요.")
        wrapMode: Text.WordWrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.safetyStop
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: BxSpacing.md
        enabled: !dialog._refused
        ColumnLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("너비")
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textSecondary
            }
            TextField {
                id: widthField
                objectName: "imageWidthField"
                Layout.fillWidth: true
                text: "200"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: qsTr("너비")
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("높이")
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textSecondary
            }
            TextField {
                id: heightField
                objectName: "imageHeightField"
                Layout.fillWidth: true
                text: "150"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: qsTr("높이")
            }
        }
    }

    BxDialogButtonRow {
        objectName: "imageResizeButtonRow"
        primaryEnabled: !dialog._refused
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            dialog._apply()
            dialog.accept()
        }
    }
}
