import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// The program's file dialog, for opening a file or choosing where to save
// one. It is drawn in the theme's colours like every other dialog and works
// by keyboard alone: the name field has the keyboard when it opens, with the
// proposed name selected so that typing replaces it; a name, a folder or a
// whole path may be typed there; Enter confirms. The folder field takes a
// typed folder; the list shows the folder's subfolders and the files of the
// chosen type. Saving adds the chosen type's extension to a name typed
// without one and asks before replacing a file that exists.
//
// Callers set `title`, `fileMode`, `nameFilters` and, before opening, may set
// `selectedFile` (the proposed file), `currentFolder` and
// `selectedNameFilter.index`; on `accepted` the chosen file is `selectedFile`.
// In folder mode the list shows folders only and the answer is
// `selectedFolder`: the folder typed or chosen, else the one shown.
BxDialog {
    id: fileDialog

    enum FileMode { OpenFile, SaveFile, SelectFolder }

    property int fileMode: BxFileDialog.OpenFile
    // "Label (*.a *.b)" texts; the patterns in brackets filter the list.
    property var nameFilters: []
    property url selectedFile
    property url currentFolder
    property url selectedFolder
    // The folder of the document at hand, where the dialog starts when it
    // proposes no file of its own; else it starts where the last file was
    // opened or saved.
    property url documentFolder
    // The confirm button's word; "열기" or "저장" by the mode when empty.
    property string acceptLabel: ""
    // The extension added to a saved name that has none of the offered ones:
    // that of the chosen type.
    property string defaultSuffix: _firstSuffix(selectedNameFilter.index)
    readonly property QtObject selectedNameFilter: QtObject {
        property int index: 0
    }
    readonly property bool saving: fileMode === BxFileDialog.SaveFile
    readonly property bool choosingFolder: fileMode === BxFileDialog.SelectFolder
    property string _message: ""
    property url _pendingFile
    // Whether the user has pressed a key in the box since it was asked to
    // show: its entrance may end after typing has begun.
    property bool _keysSinceShown: false

    dialogTitle: title
    width: parent ? Math.min(720, parent.width - 64) : 720
    height: parent ? Math.min(520, parent.height - 48) : 520
    closePolicy: Popup.CloseOnEscape

    // --- names and patterns ---------------------------------------------

    function _patterns(index) {
        var text = index >= 0 && index < nameFilters.length ? String(nameFilters[index]) : ""
        var open = text.lastIndexOf("(")
        var close = text.lastIndexOf(")")
        if (open < 0 || close < open)
            return ["*"]
        var parts = text.substring(open + 1, close).split(" ")
        var patterns = []
        for (var i = 0; i < parts.length; ++i) {
            var part = parts[i].trim()
            if (part.length > 0)
                patterns.push(part === "*.*" ? "*" : part)
        }
        return patterns.length > 0 ? patterns : ["*"]
    }

    function _firstSuffix(index) {
        var patterns = _patterns(index)
        for (var i = 0; i < patterns.length; ++i) {
            if (patterns[i].indexOf("*.") === 0 && patterns[i].length > 2)
                return patterns[i].substring(2)
        }
        return ""
    }

    function _suffixOf(name) {
        var dot = name.lastIndexOf(".")
        return dot > 0 ? name.substring(dot + 1).toLowerCase() : ""
    }

    // True when one of the dialog's types ends in `suffix`.
    function _offered(suffix) {
        return _typeOfSuffix(suffix) >= 0
    }

    // --- navigation ------------------------------------------------------

    function enterFolder(url) {
        currentFolder = url
        list.currentIndex = -1
        _message = ""
    }

    function _goUp() {
        enterFolder(BxShellPaths.parentFolder(currentFolder))
    }

    function _goToTypedFolder() {
        var target = BxShellPaths.typedPath(currentFolder, folderField.text)
        if (target.isFolder) {
            enterFolder(target.url)
            nameField.forceActiveFocus()
        } else {
            _message = qsTr("폴더를 찾을 수 없습니다: %1").arg(target.path)
            folderField.text = BxShellPaths.localPath(currentFolder)
        }
    }

    function _rowIsFolder(row) {
        return folderModel.item && row >= 0 && row < list.count && folderModel.item.model.isFolder(row)
    }

    function _rowName(row) {
        return folderModel.item && row >= 0 && row < list.count ? String(folderModel.item.model.get(row, "fileName")) : ""
    }

    // Enter on a row, or a double click: a folder opens, a file confirms.
    function _activateRow(row) {
        if (_rowIsFolder(row) || choosingFolder) {
            enterFolder(folderModel.item.model.get(row, "fileUrl"))
            return
        }
        nameField.text = _rowName(row)
        confirm()
    }

    // The user changed the type: the list follows, and a name that ends in
    // another type's extension takes the new one.
    // The first type whose extension `suffix` is; -1 for none.
    function _typeOfSuffix(suffix) {
        if (suffix.length === 0)
            return -1
        for (var i = 0; i < nameFilters.length; ++i) {
            var patterns = _patterns(i)
            for (var j = 0; j < patterns.length; ++j) {
                if (patterns[j].toLowerCase() === "*." + suffix)
                    return i
            }
        }
        return -1
    }

    // A name typed with another type's extension: the type shown follows it.
    function _typeFollowsName() {
        if (!saving)
            return
        var index = _typeOfSuffix(_suffixOf(nameField.text.trim()))
        if (index < 0 || index === selectedNameFilter.index)
            return
        selectedNameFilter.index = index
        typeBox.currentIndex = index
    }

    function _typeChosen(index) {
        selectedNameFilter.index = index
        if (!saving)
            return
        var name = nameField.text
        var suffix = _suffixOf(name)
        if (defaultSuffix.length > 0 && _offered(suffix) && suffix !== defaultSuffix.toLowerCase())
            nameField.text = name.substring(0, name.length - suffix.length) + defaultSuffix
    }

    // --- confirming ------------------------------------------------------

    // Checks what was typed or chosen and accepts the dialog with it, or
    // says why not; a file that exists is replaced only after asking.
    function confirm() {
        _message = ""
        var typed = nameField.text.trim()
        if (choosingFolder) {
            var chosen = typed.length > 0 ? BxShellPaths.typedPath(currentFolder, typed)
                       : (_rowIsFolder(list.currentIndex) ? BxShellPaths.typedPath(currentFolder, _rowName(list.currentIndex))
                                                          : BxShellPaths.typedPath(currentFolder, "."))
            if (!chosen.isFolder) {
                _message = qsTr("폴더를 찾을 수 없습니다: %1").arg(chosen.path)
                return
            }
            selectedFolder = chosen.url
            accept()
            return
        }
        if (typed.length === 0) {
            if (!saving && list.currentIndex >= 0 && !_rowIsFolder(list.currentIndex))
                typed = _rowName(list.currentIndex)
            else
                return
        }
        var target = BxShellPaths.typedPath(currentFolder, typed)
        if (target.isFolder) {
            enterFolder(target.url)
            nameField.text = ""
            return
        }
        if (saving) {
            if (defaultSuffix.length > 0 && !_offered(_suffixOf(target.name)))
                target = BxShellPaths.typedPath(currentFolder, typed + "." + defaultSuffix)
            if (target.isFolder) {
                enterFolder(target.url)
                return
            }
            if (!target.folderExists) {
                _message = qsTr("폴더를 찾을 수 없습니다: %1").arg(target.path)
                return
            }
            if (target.exists) {
                _pendingFile = target.url
                replaceDialog.message = qsTr("'%1' 파일이 이미 있습니다. 바꾸시겠습니까?").arg(target.name)
                replaceDialog.open()
                return
            }
        } else if (!target.exists) {
            _message = qsTr("파일을 찾을 수 없습니다: %1").arg(target.path)
            return
        }
        _finish(target.url)
    }

    function _finish(url) {
        selectedFile = url
        currentFolder = BxShellPaths.parentFolder(url)
        BxShellPaths.lastFolder = currentFolder
        accept()
    }

    // Every opening starts on the proposed file (its folder and its name),
    // or with an empty name in the document's folder, else in the folder of
    // the last file opened or saved, else in the last folder it showed.
    onAboutToShow: {
        _message = ""
        _keysSinceShown = false
        var proposed = String(selectedFile)
        var name = ""
        var start = String(documentFolder).length > 0 ? documentFolder : BxShellPaths.lastFolder
        if (String(start).length > 0 && BxShellPaths.typedPath(start, ".").isFolder)
            currentFolder = start
        if (proposed.length > 0) {
            var target = BxShellPaths.typedPath(currentFolder, proposed)
            name = saving ? target.name : ""
            var folder = BxShellPaths.parentFolder(target.url)
            if (BxShellPaths.typedPath(folder, ".").isFolder)
                currentFolder = folder
        }
        if (choosingFolder && String(selectedFolder).length > 0)
            currentFolder = selectedFolder
        if (String(currentFolder).length === 0 || !BxShellPaths.typedPath(currentFolder, ".").isFolder)
            currentFolder = BxShellPaths.documentsFolder()
        if (selectedNameFilter.index < 0 || selectedNameFilter.index >= nameFilters.length)
            selectedNameFilter.index = 0
        folderField.text = BxShellPaths.localPath(currentFolder)
        typeBox.currentIndex = selectedNameFilter.index
        list.currentIndex = -1
        nameField.text = name
        nameField.forceActiveFocus()
        nameField.selectAll()
    }
    onCurrentFolderChanged: folderField.text = BxShellPaths.localPath(currentFolder)
    // Something may take the keyboard while the box comes up (a document
    // being opened hands it to the page): the name field takes it back with
    // the proposed name selected. What the user typed, or where they moved,
    // before the box had finished coming up stays as it is.
    onOpened: {
        if (!fileDialog.activeFocus)
            nameField.forceActiveFocus()
        if (!_keysSinceShown && nameField.activeFocus && nameField.selectedText.length === 0)
            nameField.selectAll()
    }

    // Folder row: up one level, and the folder's path, which may be typed.
    RowLayout {
        Layout.fillWidth: true
        spacing: BxSpacing.sm

        Label {
            Layout.preferredWidth: fileDialog._labelWidth
            text: qsTr("위치")
            color: BxColors.textSecondary
            font.pixelSize: BxFonts.bodySize
        }
        Button {
            id: upButton
            objectName: "fileDialogUpButton"
            flat: true
            implicitWidth: 32
            implicitHeight: 32
            padding: 0
            Accessible.name: qsTr("상위 폴더")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("상위 폴더")
            contentItem: Item {
                BxIcon {
                    anchors.centerIn: parent
                    name: "chevron-up"
                    size: 16
                    color: BxColors.textPrimary
                }
            }
            background: Rectangle {
                radius: 4
                color: upButton.hovered ? BxColors.bgHover : "transparent"
                border.width: 1
                border.color: upButton.activeFocus ? BxColors.brixoRed : BxColors.borderDefault
            }
            onClicked: fileDialog._goUp()
        }
        TextField {
            id: folderField
            objectName: "fileDialogFolderField"
            Layout.fillWidth: true
            color: BxColors.textPrimary
            selectionColor: BxColors.brixoRed
            selectedTextColor: "#FFFFFF"
            font.pixelSize: BxFonts.bodySize
            selectByMouse: true
            Material.accent: BxColors.brixoRed
            Accessible.name: qsTr("위치")
            onAccepted: fileDialog._goToTypedFolder()
        }
    }

    // The folder's contents: subfolders first, then the files of the type.
    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 120
        color: BxColors.bgSecondary
        radius: 4
        border.width: 1
        border.color: list.activeFocus ? BxColors.brixoRed : BxColors.borderDefault

        Loader {
            id: folderModel
            source: "BxFileFolderModel.qml"
            active: fileDialog.visible
            visible: false
            onLoaded: {
                item.folder = Qt.binding(function() { return fileDialog.currentFolder })
                item.nameFilters = Qt.binding(function() {
                    return fileDialog._patterns(fileDialog.selectedNameFilter.index)
                })
                item.showFiles = Qt.binding(function() { return !fileDialog.choosingFolder })
            }
        }

        ListView {
            id: list
            objectName: "fileDialogList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: folderModel.item ? folderModel.item.model : null
            currentIndex: -1
            activeFocusOnTab: true
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            Accessible.role: Accessible.List
            Accessible.name: qsTr("파일 목록")
            ScrollBar.vertical: ScrollBar {}

            onActiveFocusChanged: {
                if (activeFocus && currentIndex < 0 && count > 0)
                    currentIndex = 0
            }
            onCurrentIndexChanged: {
                if (activeFocus && currentIndex >= 0 && !fileDialog.choosingFolder
                        && !fileDialog._rowIsFolder(currentIndex))
                    nameField.text = fileDialog._rowName(currentIndex)
            }
            Keys.onReturnPressed: fileDialog._activateRow(currentIndex)
            Keys.onEnterPressed: fileDialog._activateRow(currentIndex)
            Keys.onPressed: function(event) {
                if (event.key === Qt.Key_Backspace) {
                    fileDialog._goUp()
                    event.accepted = true
                }
            }

            delegate: Rectangle {
                id: row
                required property int index
                required property string fileName
                required property bool fileIsDir
                objectName: "fileDialogRow" + index
                width: ListView.view ? ListView.view.width : 0
                height: 30
                color: ListView.isCurrentItem ? BxColors.bgSelected
                                              : (rowMouse.containsMouse ? BxColors.bgHover : "transparent")

                Rectangle {
                    visible: row.ListView.isCurrentItem
                    width: 3
                    height: parent.height
                    color: BxColors.brixoRed
                }
                BxIcon {
                    id: rowIcon
                    anchors.left: parent.left
                    anchors.leftMargin: BxSpacing.sm
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.fileIsDir ? "folder-open" : "file-text"
                    size: 16
                    color: BxColors.textSecondary
                }
                Text {
                    anchors.left: rowIcon.right
                    anchors.leftMargin: BxSpacing.sm
                    anchors.right: parent.right
                    anchors.rightMargin: BxSpacing.sm
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.fileIsDir ? row.fileName + "/" : row.fileName
                    color: BxColors.textPrimary
                    font.pixelSize: BxFonts.bodySize
                    font.family: BxFonts.uiFamily
                    elide: Text.ElideMiddle
                }
                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        list.currentIndex = row.index
                        if (!row.fileIsDir)
                            nameField.text = row.fileName
                        list.forceActiveFocus()
                    }
                    onDoubleClicked: fileDialog._activateRow(row.index)
                }
            }

            Label {
                objectName: "fileDialogEmptyNote"
                anchors.centerIn: parent
                visible: list.count === 0
                text: qsTr("표시할 파일이 없습니다")
                color: BxColors.textSecondary
                font.pixelSize: BxFonts.bodySize
            }
        }
    }

    // The file's name, which may also be a folder or a whole path.
    RowLayout {
        Layout.fillWidth: true
        spacing: BxSpacing.sm

        Label {
            id: nameLabel
            Layout.preferredWidth: fileDialog._labelWidth
            text: fileDialog.choosingFolder ? qsTr("폴더 이름") : qsTr("파일 이름")
            color: BxColors.textSecondary
            font.pixelSize: BxFonts.bodySize
        }
        TextField {
            id: nameField
            objectName: "fileDialogNameField"
            Layout.fillWidth: true
            focus: true
            color: BxColors.textPrimary
            selectionColor: BxColors.brixoRed
            selectedTextColor: "#FFFFFF"
            font.pixelSize: BxFonts.bodySize
            selectByMouse: true
            Material.accent: BxColors.brixoRed
            Accessible.name: fileDialog.choosingFolder ? qsTr("폴더 이름") : qsTr("파일 이름")
            onAccepted: fileDialog.confirm()
            onTextEdited: {
                fileDialog._message = ""
                fileDialog._typeFollowsName()
            }
            Keys.onPressed: function(event) {
                fileDialog._keysSinceShown = true
                event.accepted = false
            }
            Keys.onDownPressed: list.forceActiveFocus()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: BxSpacing.sm
        visible: fileDialog.nameFilters.length > 0

        Label {
            Layout.preferredWidth: fileDialog._labelWidth
            text: qsTr("파일 형식")
            color: BxColors.textSecondary
            font.pixelSize: BxFonts.bodySize
        }
        ComboBox {
            id: typeBox
            objectName: "fileDialogTypeBox"
            popup.background: BxMenuPanel {}
            Layout.fillWidth: true
            model: fileDialog.nameFilters
            font.pixelSize: BxFonts.bodySize
            Material.theme: BxColors.isDark ? Material.Dark : Material.Light
            Material.accent: BxColors.brixoRed
            Accessible.name: qsTr("파일 형식")
            onActivated: function(index) { fileDialog._typeChosen(index) }
            Keys.onReturnPressed: function(event) {
                if (popup.visible)
                    event.accepted = false
                else
                    fileDialog.confirm()
            }
            Keys.onEnterPressed: function(event) {
                if (popup.visible)
                    event.accepted = false
                else
                    fileDialog.confirm()
            }
        }
    }

    Label {
        objectName: "fileDialogMessage"
        Layout.fillWidth: true
        visible: fileDialog._message.length > 0
        text: fileDialog._message
        color: BxColors.textPrimary
        font.pixelSize: BxFonts.bodySize
        wrapMode: Text.Wrap
    }

    BxDialogButtonRow {
        objectName: "fileDialogButtons"
        primaryText: fileDialog.acceptLabel.length > 0 ? fileDialog.acceptLabel
                   : (fileDialog.saving ? qsTr("저장") : (fileDialog.choosingFolder ? qsTr("폴더 선택") : qsTr("열기")))
        primaryButtonObjectName: "fileDialogAcceptButton"
        primaryEnabled: fileDialog.choosingFolder || nameField.text.trim().length > 0
                        || (!fileDialog.saving && list.currentIndex >= 0 && !fileDialog._rowIsFolder(list.currentIndex))
        onCancelClicked: fileDialog.reject()
        onPrimaryClicked: fileDialog.confirm()
    }

    readonly property real _labelWidth: Math.max(folderLabelMetrics.advanceWidth, nameLabelMetrics.advanceWidth,
                                                 typeLabelMetrics.advanceWidth) + 4
    TextMetrics { id: folderLabelMetrics; font.pixelSize: BxFonts.bodySize; text: qsTr("위치") }
    TextMetrics { id: nameLabelMetrics; font.pixelSize: BxFonts.bodySize; text: nameLabel.text }
    TextMetrics { id: typeLabelMetrics; font.pixelSize: BxFonts.bodySize; text: qsTr("파일 형식") }

    // Asked before a file that exists is replaced. Its cancel leaves the
    // file alone and the file dialog open, with the name to change.
    BxConfirmDialog {
        id: replaceDialog
        objectName: "fileDialogReplaceDialog"
        dialogTitle: qsTr("파일 바꾸기")
        primaryText: qsTr("바꾸기")
        primaryButtonObjectName: "fileDialogReplaceButton"
        cancelText: qsTr("취소")
        onAccepted: fileDialog._finish(fileDialog._pendingFile)
        onRejected: nameField.forceActiveFocus()

        Item {
            focus: true
            Layout.preferredWidth: 0
            Layout.preferredHeight: 0
            Keys.onReturnPressed: replaceDialog.accept()
            Keys.onEnterPressed: replaceDialog.accept()
        }
    }
}
