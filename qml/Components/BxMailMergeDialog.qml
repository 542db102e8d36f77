import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Mail merge in three steps: load CSV data, put field placeholders at the
// caret, write the merged output as one document or one file per record.
// Each step applies at once; the outcome goes to the status line.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property var _fields: []
    property int _recordCount: 0
    property string _status: ""
    readonly property var _fileExts: ["hwpx", "docx", "odt", "html", "rtf"]

    dialogTitle: qsTr("메일 병합")
    width: 460
    contentScrolls: true

    function _refresh() {
        if (!editorViewModel) {
            _fields = []
            _recordCount = 0
            return
        }
        _fields = editorViewModel.mailMergeFields()
        _recordCount = editorViewModel.mailMergeRecordCount()
    }

    function _loadCsv(url) {
        if (!editorViewModel)
            return
        var ok = editorViewModel.loadMailMergeDataUrl(url)
        _refresh()
        _status = ok && _recordCount > 0 ? qsTr("%1개 레코드 로드됨").arg(_recordCount)
                                         : qsTr("데이터를 불러오지 못했습니다.")
    }

    function _insertField(name) {
        if (editorViewModel)
            editorViewModel.insertMergeField(name)
    }

    function _mergeAndSave(url) {
        if (!editorViewModel)
            return 0
        var n = editorViewModel.mergeToFileUrl(url)
        _status = n > 0 ? qsTr("%1개 문서로 병합·저장되었습니다.").arg(n)
                        : qsTr("병합에 실패했습니다 (데이터 또는 형식 확인).")
        return n
    }

    function _selectedExt() {
        var i = formatCombo.currentIndex
        return i >= 0 && i < _fileExts.length ? _fileExts[i] : "hwpx"
    }

    // A base name becomes part of every file name inside the chosen folder:
    // a separator or ".." would put files elsewhere, and a device name such as
    // CON or NUL names no file at all on Windows.
    function _baseNameProblem(base) {
        if (/[\/\\:]/.test(base) || base.indexOf("..") >= 0)
            return qsTr("파일 이름에 '/', '\\', ':' 나 '..' 은 쓸 수 없습니다.")
        if (/^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\..*)?$/i.test(base))
            return qsTr("'%1' 은(는) 시스템이 쓰는 이름이라 파일 이름으로 쓸 수 없습니다.").arg(base)
        return ""
    }

    function _mergeToFolder(dirUrl) {
        if (!editorViewModel)
            return 0
        var base = baseNameField.text.trim()
        if (base.length === 0)
            base = "letter"
        var problem = _baseNameProblem(base)
        if (problem.length > 0) {
            _status = problem
            return 0
        }
        var n = editorViewModel.mergeToFilesUrl(dirUrl, base, _selectedExt())
        var want = _recordCount
        if (n <= 0)
            _status = qsTr("파일별 저장에 실패했습니다 (데이터 또는 형식 확인).")
        else if (want > 0 && n < want)
            _status = qsTr("%1개 중 %2개만 저장됐습니다. 폴더에 쓸 수 있는지 확인해 주세요.").arg(want).arg(n)
        else
            _status = qsTr("%1개 파일로 저장되었습니다.").arg(n)
        return n
    }

    onOpened: _refresh()

    Connections {
        target: dialog.editorViewModel
        ignoreUnknownSignals: true
        function onMailMergeDataChanged() { dialog._refresh() }
    }

    BxFileDialog {
        id: csvPicker
        objectName: "mailMergeCsvPicker"
        title: qsTr("CSV 데이터 원본 선택")
        fileMode: BxFileDialog.OpenFile
        nameFilters: [qsTr("CSV 파일") + " (*.csv)"]
        onAccepted: dialog._loadCsv(selectedFile)
    }
    BxFileDialog {
        id: savePicker
        objectName: "mailMergeSavePicker"
        title: qsTr("병합 문서 저장")
        fileMode: BxFileDialog.SaveFile
        nameFilters: ["HWPX (*.hwpx)", "Word (*.docx)", "ODT (*.odt)", "HTML (*.html)", "RTF (*.rtf)"]
        onAccepted: dialog._mergeAndSave(selectedFile)
    }
    BxFileDialog {
        id: folderPicker
        objectName: "mailMergeFolderPicker"
        title: qsTr("파일별 저장 폴더 선택")
        fileMode: BxFileDialog.SelectFolder
        onAccepted: dialog._mergeToFolder(selectedFolder)
    }

    Label {
        text: qsTr("1. 데이터 원본 (CSV)")
        font.pixelSize: BxFonts.captionSize
        font.weight: BxFonts.weightMedium
        color: BxColors.textSecondary
    }
    RowLayout {
        Layout.fillWidth: true
        Button {
            objectName: "mailMergeLoadCsvButton"
            Accessible.name: text
            text: qsTr("CSV 불러오기…")
            font.pixelSize: BxFonts.captionSize
            onClicked: csvPicker.open()
        }
        Label {
            objectName: "mailMergeRecordLabel"
            Layout.fillWidth: true
            text: dialog._recordCount > 0 ? qsTr("%1개 레코드").arg(dialog._recordCount) : qsTr("(없음)")
            color: BxColors.textPrimary
        }
    }

    Label {
        text: qsTr("2. 병합 필드 삽입")
        font.pixelSize: BxFonts.captionSize
        font.weight: BxFonts.weightMedium
        color: BxColors.textSecondary
    }
    Label {
        objectName: "mailMergeNoFieldsNote"
        visible: dialog._fields.length === 0
        text: qsTr("CSV를 먼저 불러오세요.")
        color: BxColors.textMuted
    }
    Flow {
        Layout.fillWidth: true
        visible: dialog._fields.length > 0
        spacing: BxSpacing.xs
        Repeater {
            model: dialog._fields
            delegate: Button {
                required property var modelData
                objectName: "mailMergeFieldButton"
                Accessible.name: text
                text: "{{" + modelData + "}}"
                font.pixelSize: BxFonts.captionSize
                onClicked: dialog._insertField(modelData)
            }
        }
    }

    Label {
        text: qsTr("3. 병합 문서 생성")
        font.pixelSize: BxFonts.captionSize
        font.weight: BxFonts.weightMedium
        color: BxColors.textSecondary
    }
    Button {
        objectName: "mailMergeSaveButton"
        Accessible.name: text
        text: qsTr("한 문서로 병합 저장…")
        font.pixelSize: BxFonts.captionSize
        enabled: dialog._recordCount > 0
        onClicked: savePicker.open()
    }
    RowLayout {
        Layout.fillWidth: true
        TextField {
            id: baseNameField
            objectName: "mailMergeBaseNameField"
            Layout.fillWidth: true
            text: "letter"
            placeholderText: qsTr("파일 이름 (예: letter)")
            placeholderTextColor: BxColors.textMuted
            Accessible.name: placeholderText
        }
        ComboBox {
            id: formatCombo
            objectName: "mailMergeFormatCombo"
            popup.background: BxMenuPanel {}
            Layout.preferredWidth: 96
            model: ["HWPX", "DOCX", "ODT", "HTML", "RTF"]
            Accessible.name: qsTr("파일 형식")
        }
    }
    Button {
        objectName: "mailMergeSaveFilesButton"
        Accessible.name: text
        text: qsTr("파일별로 저장…")
        font.pixelSize: BxFonts.captionSize
        enabled: dialog._recordCount > 0
        onClicked: folderPicker.open()
    }
    Label {
        objectName: "mailMergeStatus"
        Layout.fillWidth: true
        visible: dialog._status.length > 0
        text: dialog._status
        wrapMode: Text.WordWrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textPrimary
    }

    BxDialogButtonRow {
        objectName: "mailMergeButtonRow"
        cancelText: ""
        primaryText: qsTr("닫기")
        onPrimaryClicked: dialog.close()
    }
}
