import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme
import "BxNumberText.js" as NumberText
import "BxWindowItems.js" as WindowItems

// How much of each side of the picture at the caret is cut away, in whole
// percents. A side whose field was not edited keeps its stored fraction
// exactly; the limit on two opposite sides is checked on the very fractions
// sent, as the view model checks them.
BxDialog {
    id: dialog

    property var editorViewModel: null
    // Whether a picture is picked at the caret: the owner may bind it; left
    // null, the window's page view is asked each time the dialog opens.
    property var pictureSelected: null
    property bool _pictureAtCaret: false
    property alias _leftText: leftField.text
    property alias _topText: topField.text
    property alias _rightText: rightField.text
    property alias _bottomText: bottomField.text
    property bool _warningShown: false
    property var _openCrop: [0, 0, 0, 0]
    property var _shownTexts: ["0", "0", "0", "0"]
    readonly property bool _refused: !_pictureAtCaret
    readonly property real _limit: 0.95

    dialogTitle: qsTr("그림 자르기")
    width: parent ? Math.min(360, parent.width - 80) : 360

    onAboutToShow: {
        var shown = _readPicture()
        var fields = _fields()
        for (var i = 0; i < 4; ++i)
            fields[i].text = shown[i]
        _shownTexts = shown
        _warningShown = false
    }

    // Whether a picture is picked now and its stored crop; answers the four
    // texts that show that crop.
    function _readPicture() {
        _pictureAtCaret = pictureSelected === null || pictureSelected === undefined
                ? WindowItems.pictureSelected(dialog) : pictureSelected === true
        var crop = editorViewModel && _pictureAtCaret ? editorViewModel.imageCrop() : []
        var four = crop && crop.length === 4
        _openCrop = four ? [Number(crop[0]), Number(crop[1]), Number(crop[2]), Number(crop[3])] : [0, 0, 0, 0]
        var shown = []
        for (var i = 0; i < 4; ++i)
            shown.push(four ? String(Math.round(_openCrop[i] * 100)) : "0")
        return shown
    }

    // Left, top, right, bottom: the order of the view model's fractions.
    function _fields() {
        return [leftField, topField, rightField, bottomField]
    }

    // The four fractions to send, or null when a field reads no number.
    function _fractions() {
        var fields = _fields()
        var out = []
        for (var i = 0; i < 4; ++i) {
            if (fields[i].text === _shownTexts[i]) {
                out.push(_openCrop[i])
                continue
            }
            // A whole number from 0 to 90; "91" can stand in the field while typed.
            if (!fields[i].acceptableInput)
                return null
            var v = NumberText.leadingNumber(fields[i].text)
            if (isNaN(v))
                return null
            out.push(v / 100)
        }
        return out
    }

    function _edited() {
        var fields = _fields()
        for (var i = 0; i < 4; ++i) {
            if (fields[i].text !== _shownTexts[i])
                return true
        }
        return false
    }

    function _apply() {
        // Applied without being shown, the dialog judges the picture picked
        // now, not the one of its last opening.
        if (!visible)
            _shownTexts = _readPicture()
        if (!editorViewModel || _refused)
            return false
        var f = _fractions()
        if (f === null)
            return false
        if (!_edited())
            return true
        if (f[0] < 0 || f[1] < 0 || f[2] < 0 || f[3] < 0
                || f[0] + f[2] > _limit || f[1] + f[3] > _limit)
            return false
        return editorViewModel.cropImage(f[0], f[1], f[2], f[3])
    }

    Label {
        Layout.fillWidth: true
        text: qsTr("그림의 각 쪽에서 잘라 낼 만큼을 % 로 정합니다. 남는 부분은 지금 크기를 지킵니다.")
        wrapMode: Text.WordWrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    Label {
        objectName: "imageCropNoPictureNote"
        Layout.fillWidth: true
        visible: dialog._refused
        text: qsTr("커서 위치에 그림이 없습니다. 자를 그림을 클릭해 고른 뒤 다시 여세요.")
        wrapMode: Text.WordWrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.safetyStop
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: BxSpacing.md
        rowSpacing: BxSpacing.xs
        enabled: !dialog._refused

        Label { text: qsTr("왼쪽 (%)"); font.pixelSize: BxFonts.captionSize; color: BxColors.textSecondary }
        Label { text: qsTr("오른쪽 (%)"); font.pixelSize: BxFonts.captionSize; color: BxColors.textSecondary }
        TextField {
            id: leftField
            objectName: "imageCropLeftField"
            Layout.fillWidth: true
            validator: IntValidator { bottom: 0; top: 90 }
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: qsTr("왼쪽 (%)")
        }
        TextField {
            id: rightField
            objectName: "imageCropRightField"
            Layout.fillWidth: true
            validator: IntValidator { bottom: 0; top: 90 }
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: qsTr("오른쪽 (%)")
        }
        Label { text: qsTr("위 (%)"); font.pixelSize: BxFonts.captionSize; color: BxColors.textSecondary }
        Label { text: qsTr("아래 (%)"); font.pixelSize: BxFonts.captionSize; color: BxColors.textSecondary }
        TextField {
            id: topField
            objectName: "imageCropTopField"
            Layout.fillWidth: true
            validator: IntValidator { bottom: 0; top: 90 }
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: qsTr("위 (%)")
        }
        TextField {
            id: bottomField
            objectName: "imageCropBottomField"
            Layout.fillWidth: true
            validator: IntValidator { bottom: 0; top: 90 }
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: qsTr("아래 (%)")
        }
    }

    Label {
        objectName: "imageCropWarning"
        Layout.fillWidth: true
        visible: dialog._warningShown
        text: qsTr("자를 수 없습니다 - 마주 보는 두 쪽의 합은 95% 보다 작아야 합니다.")
        wrapMode: Text.WordWrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.safetyStop
    }

    BxDialogButtonRow {
        objectName: "imageCropButtonRow"
        primaryEnabled: !dialog._refused
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            if (dialog._apply())
                dialog.accept()
            else
                dialog._warningShown = true
        }
    }
}
