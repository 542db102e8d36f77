import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// The document's watermark: a diagonal text and optionally a picture. Both
// are written on OK; Clear removes the text at once. A picked picture is
// embedded in the document (as a "data:" URL), never kept as a path.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property string _pendingImagePath: ""
    property string _pendingImageName: ""
    property string _imageError: ""
    property alias _watermarkText: textField.text
    readonly property var presets: [
        qsTr("기밀"), qsTr("대외비"), qsTr("배포용"), qsTr("초안"),
        qsTr("DRAFT"), qsTr("CONFIDENTIAL"), qsTr("COPY")
    ]

    dialogTitle: qsTr("워터마크")
    width: 420

    // A picked file becomes the embedded picture; an empty value removes it.
    function _setImagePath(p) {
        _imageError = ""
        var text = p === undefined || p === null ? "" : String(p)
        if (text.length === 0 || text.indexOf("data:image/") === 0) {
            _pendingImagePath = text
            _pendingImageName = ""
            return
        }
        var data = BxPictureEmbedder.watermarkDataUrl(text)
        if (data.length === 0) {
            _imageError = qsTr("그림을 읽지 못했습니다. PNG, JPG, BMP 또는 SVG 그림 파일을 고르세요.")
            return
        }
        _pendingImagePath = data
        var slash = text.lastIndexOf("/")
        _pendingImageName = decodeURIComponent(slash >= 0 ? text.substring(slash + 1) : text)
    }

    function _imageLabel() {
        if (_pendingImagePath.length === 0)
            return qsTr("(없음)")
        if (_pendingImageName.length > 0)
            return _pendingImageName
        return _pendingImagePath.indexOf("data:image/") === 0 ? qsTr("(문서에 든 그림)") : _pendingImagePath
    }

    onOpened: {
        textField.text = editorViewModel ? editorViewModel.watermarkText : ""
        _pendingImagePath = editorViewModel ? editorViewModel.watermarkImagePath : ""
        _pendingImageName = ""
        _imageError = ""
    }
    onAccepted: {
        if (!editorViewModel)
            return
        editorViewModel.watermarkText = textField.text
        editorViewModel.watermarkImagePath = _pendingImagePath
    }
    onReset: {
        textField.text = ""
        if (editorViewModel)
            editorViewModel.watermarkText = ""
    }

    BxFileDialog {
        id: imagePicker
        objectName: "watermarkImagePicker"
        title: qsTr("워터마크 이미지 선택")
        fileMode: BxFileDialog.OpenFile
        nameFilters: [qsTr("이미지 파일") + " (*.png *.jpg *.jpeg *.bmp *.svg)"]
        onAccepted: dialog._setImagePath(selectedFile)
    }

    Label {
        Layout.fillWidth: true
        text: qsTr("문서 페이지에 대각선으로 표시될 텍스트")
        wrapMode: Text.WordWrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    TextField {
        id: textField
        objectName: "watermarkTextField"
        Layout.fillWidth: true
        placeholderText: qsTr("예: 기밀")
        placeholderTextColor: BxColors.textMuted
        selectByMouse: true
        Accessible.name: qsTr("문서 페이지에 대각선으로 표시될 텍스트")
    }

    Label {
        text: qsTr("자주 쓰는 문구")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    Flow {
        Layout.fillWidth: true
        spacing: BxSpacing.xs
        Repeater {
            model: dialog.presets
            delegate: Button {
                required property var modelData
                objectName: "watermarkPresetButton"
                Accessible.name: text
                text: modelData
                font.pixelSize: BxFonts.captionSize
                onClicked: textField.text = modelData
            }
        }
    }

    Label {
        text: qsTr("이미지 워터마크")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    RowLayout {
        Layout.fillWidth: true
        Label {
            objectName: "watermarkImageLabel"
            Layout.fillWidth: true
            text: dialog._imageLabel()
            elide: Text.ElideMiddle
            color: BxColors.textMuted
        }
        Button {
            objectName: "watermarkImagePickButton"
            Accessible.name: text
            text: qsTr("이미지 선택…")
            font.pixelSize: BxFonts.captionSize
            onClicked: imagePicker.open()
        }
        Button {
            objectName: "watermarkImageClearButton"
            Accessible.name: text
            text: qsTr("제거")
            font.pixelSize: BxFonts.captionSize
            onClicked: dialog._setImagePath("")
        }
    }
    Label {
        objectName: "watermarkImageError"
        Layout.fillWidth: true
        visible: dialog._imageError.length > 0
        text: dialog._imageError
        wrapMode: Text.WordWrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.safetyStop
    }

    BxDialogButtonRow {
        objectName: "watermarkButtonRow"
        secondaryText: qsTr("지우기")
        onCancelClicked: dialog.reject()
        onSecondaryClicked: dialog.reset()
        onPrimaryClicked: dialog.accept()
    }
}
