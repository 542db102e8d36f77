import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.settings
import brixo.Pennix
import brixo.Theme

// The start screen: new and open buttons, the recent documents as cards with
// three sort orders, and the favourites. It owns the recent list and the
// window's open and save-as dialogs; it raises signals and never opens or
// saves a document itself.
Item {
    id: browser
    objectName: "documentBrowser"

    property int currentSection: 0
    property int sortMode: 0
    property int openDialogRequests: 0
    property int saveDialogRequests: 0
    property bool suppressFileDialogs: false
    // The local path of the document at hand (empty for one never saved):
    // the open and save dialogs start in its folder.
    property string documentFile: ""

    signal newDocumentRequested()
    signal openFileRequested()
    signal openFileSelected(url fileUrl)
    signal saveFileSelected(url fileUrl)
    signal saveFileCancelled()
    signal documentSelected(string filePath)
    // A file dialog could not be built on this system: `reason` says why.
    signal fileDialogFailed(string reason)

    readonly property int _maxRecent: 20
    property bool _recentLoaded: false
    // The modules the file dialogs load when they open; each is tried first,
    // so that a missing one is named instead of leaving an empty dialog.
    property var _fileDialogModules: ["Qt.labs.folderlistmodel"]
    property bool _fileDialogsChecked: false
    // Suffix of each save filter, in filter order.
    readonly property var _saveSuffixes: ["hwpx", "docx", "odt", "md", "txt", "pdf", "html", "epub", "rtf"]

    function addRecentDocument(filePath, fileName, docType) {
        // A file recorded before the start screen completed (the start-up
        // file) joins the stored list instead of replacing it.
        if (!_recentLoaded)
            loadRecentDocs()
        var name = fileName
        try {
            name = decodeURIComponent(fileName)
        } catch (e) {
            name = fileName
        }
        for (var i = recentDocsModel.count - 1; i >= 0; --i) {
            if (recentDocsModel.get(i).filePath === filePath)
                recentDocsModel.remove(i)
        }
        recentDocsModel.insert(0, {
            fileName: name,
            filePath: filePath,
            docType: docType,
            modified: Qt.formatDateTime(new Date(), "yyyy-MM-dd hh:mm"),
            sortOrder: 0
        })
        for (var j = 0; j < recentDocsModel.count; ++j)
            recentDocsModel.setProperty(j, "sortOrder", j)
        while (recentDocsModel.count > _maxRecent)
            recentDocsModel.remove(recentDocsModel.count - 1)
        saveRecentDocs()
    }

    function saveRecentDocs() {
        var rows = []
        for (var i = 0; i < recentDocsModel.count; ++i) {
            var row = recentDocsModel.get(i)
            rows.push({
                fileName: row.fileName,
                filePath: row.filePath,
                docType: row.docType,
                modified: row.modified,
                sortOrder: row.sortOrder
            })
        }
        recentDocsSettings.serializedDocs = JSON.stringify(rows)
    }

    function loadRecentDocs() {
        _recentLoaded = true
        var text = recentDocsSettings.serializedDocs
        if (!text || text.length === 0)
            return
        try {
            var rows = JSON.parse(text)
            if (!Array.isArray(rows) || rows.length === 0)
                return
            recentDocsModel.clear()
            for (var i = 0; i < rows.length; ++i) {
                var row = rows[i] || {}
                recentDocsModel.append({
                    fileName: String(row.fileName === undefined ? "" : row.fileName),
                    filePath: String(row.filePath === undefined ? "" : row.filePath),
                    docType: String(row.docType === undefined ? "" : row.docType),
                    modified: String(row.modified === undefined ? "" : row.modified),
                    sortOrder: Number(row.sortOrder) || 0
                })
            }
        } catch (e) {
            console.warn("BxDocumentBrowser: failed to load recent docs:", e)
        }
    }

    function recentCount() {
        return recentDocsModel.count
    }

    function recentPathAt(i) {
        if (i < 0 || i >= recentDocsModel.count)
            return ""
        return recentDocsModel.get(i).filePath
    }

    function applySorting() {
        var key
        switch (sortMode) {
        case 0: key = "sortOrder"; break
        case 1: key = "fileName"; break
        case 2: key = "docType"; break
        default: return
        }
        var rows = []
        for (var i = 0; i < recentDocsModel.count; ++i) {
            var row = recentDocsModel.get(i)
            rows.push({ fileName: row.fileName, filePath: row.filePath, docType: row.docType,
                        modified: row.modified, sortOrder: row.sortOrder })
        }
        rows.sort(function(a, b) {
            if (key === "sortOrder")
                return a.sortOrder - b.sortOrder
            return String(a[key]).localeCompare(String(b[key]))
        })
        recentDocsModel.clear()
        for (var j = 0; j < rows.length; ++j)
            recentDocsModel.append(rows[j])
    }

    // True when the file dialogs can be built; otherwise raises
    // fileDialogFailed with the module that is missing.
    function _fileDialogsAvailable() {
        if (_fileDialogsChecked)
            return true
        for (var i = 0; i < _fileDialogModules.length; ++i) {
            var module = String(_fileDialogModules[i])
            try {
                var probe = Qt.createQmlObject("import QtQml\nimport " + module + "\nQtObject {}",
                                               browser, "fileDialogProbe")
                probe.destroy()
            } catch (e) {
                fileDialogFailed(qsTr("%1 모듈이 설치되어 있지 않습니다").arg(module))
                return false
            }
        }
        _fileDialogsChecked = true
        return true
    }

    function showOpenDialog() {
        openDialogRequests += 1
        if (suppressFileDialogs)
            return
        if (_fileDialogsAvailable())
            openDialog.open()
    }

    function showSaveDialog(suggestion) {
        saveDialogRequests += 1
        var s = (suggestion === undefined || suggestion === null) ? "" : String(suggestion)
        // The folder and the filter first: changing either makes the dialog
        // pick a file of its own, so the suggested file is set last.
        var slash = s.lastIndexOf("/")
        if (slash > 0)
            saveDialog.currentFolder = s.substring(0, slash)
        saveDialog.selectedNameFilter.index = _saveFilterIndex(s)
        saveDialog.selectedFile = s
        if (suppressFileDialogs)
            return
        if (_fileDialogsAvailable())
            saveDialog.open()
    }

    // The folder of a local file's path as a URL; empty for no path.
    function _folderOf(path) {
        var text = String(path)
        var slash = text.lastIndexOf("/")
        return slash > 0 ? BxShellPaths.fileUrl(text.substring(0, slash)) : ""
    }

    function _saveFilterIndex(url) {
        var text = url === undefined || url === null ? "" : String(url)
        var segment = text.substring(text.lastIndexOf("/") + 1)
        var dot = segment.lastIndexOf(".")
        var suffix = (dot >= 0 ? segment.substring(dot + 1) : segment).toLowerCase()
        if (suffix === "htm")
            suffix = "html"
        var index = _saveSuffixes.indexOf(suffix)
        return index >= 0 ? index : 0
    }

    // A name typed without an extension takes the selected filter's suffix,
    // so that the document always has a writer for the name it was given.
    function _withFilterSuffix(fileUrl, filterIndex) {
        var text = String(fileUrl)
        if (text.length === 0)
            return fileUrl
        var segment = text.substring(text.lastIndexOf("/") + 1)
        if (segment.length === 0 || segment.indexOf(".") >= 0)
            return fileUrl
        var index = filterIndex >= 0 && filterIndex < _saveSuffixes.length ? filterIndex : 0
        return text + "." + _saveSuffixes[index]
    }

    Settings {
        id: recentDocsSettings
        category: "RecentDocuments"
        property string serializedDocs: ""
    }

    ListModel { id: recentDocsModel }

    Component.onCompleted: {
        if (!_recentLoaded)
            loadRecentDocs()
    }

    BxFileDialog {
        id: openDialog
        objectName: "openDialog"
        documentFolder: browser._folderOf(browser.documentFile)
        title: qsTr("문서 열기")
        fileMode: BxFileDialog.OpenFile
        nameFilters: [
            qsTr("모든 문서") + " (*.hwpx *.docx *.odt *.rtf *.md *.txt *.html *.epub *.pdf *.hwp)",
            qsTr("한글 문서") + " (*.hwpx *.hwp)",
            qsTr("Word 문서") + " (*.docx)",
            "OpenDocument (*.odt)",
            "Markdown (*.md *.txt)",
            "PDF (*.pdf)",
            "HTML (*.html *.htm)",
            "EPUB (*.epub)",
            qsTr("리치 텍스트") + " (*.rtf)",
            qsTr("모든 파일") + " (*.*)"
        ]
        onAccepted: browser.openFileSelected(selectedFile)
    }

    BxFileDialog {
        id: saveDialog
        objectName: "saveDialog"
        documentFolder: browser._folderOf(browser.documentFile)
        title: qsTr("다른 이름으로 저장")
        fileMode: BxFileDialog.SaveFile
        nameFilters: [
            qsTr("한글 문서") + " (*.hwpx)",
            qsTr("Word 문서") + " (*.docx)",
            "OpenDocument (*.odt)",
            "Markdown (*.md)",
            qsTr("텍스트") + " (*.txt)",
            "PDF (*.pdf)",
            "HTML (*.html)",
            "EPUB (*.epub)",
            qsTr("리치 텍스트") + " (*.rtf)"
        ]
        defaultSuffix: {
            var index = selectedNameFilter.index
            return index >= 0 && index < browser._saveSuffixes.length ? browser._saveSuffixes[index] : "hwpx"
        }
        onAccepted: browser.saveFileSelected(browser._withFilterSuffix(selectedFile, selectedNameFilter.index))
        onRejected: browser.saveFileCancelled()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: BxSpacing.xl
        spacing: BxSpacing.lg

        RowLayout {
            Layout.fillWidth: true
            spacing: BxSpacing.lg

            ColumnLayout {
                spacing: BxSpacing.xs
                Text {
                    text: "brixo Pennix"
                    font: BxFonts.heading
                    color: BxColors.textPrimary
                }
                Text {
                    text: qsTr("HWPX · DOCX · Markdown · PDF")
                    font.pixelSize: BxFonts.bodySize
                    color: BxColors.textMuted
                }
            }

            Item { Layout.fillWidth: true }

            Row {
                spacing: BxSpacing.sm

                Button {
                    id: newDocBtn
                    objectName: "newDocumentButton"
                    flat: true
                    hoverEnabled: true
                    text: qsTr("새 문서")
                    font.pixelSize: BxFonts.bodySize
                    contentItem: Row {
                        spacing: BxSpacing.xs
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "+"
                            font.pixelSize: BxFonts.titleSize
                            font.weight: BxFonts.weightLight
                            color: newDocBtn.hovered ? BxColors.textPrimary : BxColors.brixoRedText
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: newDocBtn.text
                            font.pixelSize: BxFonts.bodySize
                            color: newDocBtn.hovered ? BxColors.textPrimary : BxColors.textSecondary
                        }
                    }
                    background: Rectangle {
                        implicitHeight: 36
                        radius: BxRadius.sm
                        color: newDocBtn.hovered ? BxColors.bgTertiary : "transparent"
                        border.width: 1
                        border.color: newDocBtn.hovered ? BxColors.borderHover : BxColors.borderDefault
                    }
                    onClicked: browser.newDocumentRequested()
                }

                Button {
                    id: openBtn
                    objectName: "openDocumentButton"
                    flat: true
                    hoverEnabled: true
                    text: qsTr("열기")
                    font.pixelSize: BxFonts.bodySize
                    contentItem: Text {
                        text: openBtn.text
                        font.pixelSize: BxFonts.bodySize
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: openBtn.hovered ? BxColors.textPrimary : BxColors.textSecondary
                    }
                    background: Rectangle {
                        implicitHeight: 36
                        radius: BxRadius.sm
                        color: openBtn.hovered ? BxColors.bgTertiary : "transparent"
                        border.width: 1
                        border.color: openBtn.hovered ? BxColors.borderHover : BxColors.borderDefault
                    }
                    onClicked: {
                        browser.showOpenDialog()
                        browser.openFileRequested()
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: BxColors.borderDefault
            Rectangle {
                x: 0
                y: -1
                width: BxSpacing.xxxl
                height: 2
                color: BxColors.brixoRed
            }
        }

        Row {
            Layout.fillWidth: true
            spacing: BxSpacing.lg
            Repeater {
                model: [qsTr("최근 문서"), qsTr("즐겨찾기")]
                delegate: Text {
                    id: sectionTab
                    required property string modelData
                    required property int index
                    objectName: "sectionTab" + index
                    text: modelData
                    font.pixelSize: BxFonts.bodySize
                    font.weight: index === browser.currentSection ? BxFonts.weightSemiBold : BxFonts.weightNormal
                    color: index === browser.currentSection ? BxColors.textPrimary : BxColors.textMuted
                    bottomPadding: BxSpacing.xs
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 2
                        color: BxColors.brixoRed
                        visible: sectionTab.index === browser.currentSection
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: browser.currentSection = sectionTab.index
                    }
                }
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: browser.currentSection

            ColumnLayout {
                spacing: BxSpacing.sm

                Row {
                    Layout.fillWidth: true
                    spacing: BxSpacing.xs
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("정렬:")
                        font.pixelSize: BxFonts.captionSize
                        color: BxColors.textMuted
                    }
                    Repeater {
                        model: [qsTr("최근순"), qsTr("이름순"), qsTr("포맷순")]
                        delegate: Rectangle {
                            id: sortButton
                            required property string modelData
                            required property int index
                            readonly property bool active: index === browser.sortMode
                            objectName: "sortButton" + index
                            implicitWidth: sortLabel.implicitWidth + 2 * BxSpacing.xs
                            implicitHeight: sortLabel.implicitHeight + 2 * BxSpacing.xxs
                            radius: BxRadius.sm
                            color: active ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.1)
                                          : (sortMouse.containsMouse ? BxColors.bgTertiary : "transparent")
                            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                            Text {
                                id: sortLabel
                                anchors.centerIn: parent
                                text: sortButton.modelData
                                font.pixelSize: BxFonts.captionSize
                                font.weight: sortButton.active ? BxFonts.weightSemiBold : BxFonts.weightNormal
                                color: sortButton.active ? BxColors.brixoRed
                                                         : (sortMouse.containsMouse ? BxColors.textPrimary : BxColors.textMuted)
                                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                            }
                            MouseArea {
                                id: sortMouse
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: {
                                    browser.sortMode = sortButton.index
                                    browser.applySorting()
                                }
                            }
                        }
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    Column {
                        objectName: "recentEmptyState"
                        anchors.centerIn: parent
                        spacing: BxSpacing.md
                        visible: recentDocsModel.count === 0
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("최근 문서가 없습니다")
                            font.pixelSize: BxFonts.bodyLargeSize
                            color: BxColors.textMuted
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("새 문서를 만들거나 파일을 열면 여기에 표시됩니다")
                            font.pixelSize: BxFonts.bodySize
                            color: BxColors.textMuted
                        }
                    }

                    ScrollView {
                        id: recentScrollView
                        objectName: "recentScrollView"
                        anchors.fill: parent
                        clip: true
                        visible: recentDocsModel.count > 0
                        contentWidth: availableWidth

                        GridLayout {
                            id: recentGrid
                            objectName: "recentGrid"
                            width: recentScrollView.availableWidth
                            columns: Math.max(1, Math.floor(recentScrollView.availableWidth / 240))
                            readonly property real cellWidth: Math.max(0, (width - (columns - 1) * columnSpacing) / columns)
                            columnSpacing: BxSpacing.md
                            rowSpacing: BxSpacing.md

                            Repeater {
                                model: recentDocsModel
                                delegate: BxDocumentCard {
                                    required property int index
                                    // As wide as a column of a full row: a
                                    // lone card keeps that width instead of
                                    // stretching over the empty columns.
                                    Layout.preferredWidth: recentGrid.cellWidth
                                    Layout.maximumWidth: recentGrid.cellWidth
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: BxSpacing.cardThumbHeight
                                    onClicked: browser.documentSelected(browser.recentPathAt(index))
                                }
                            }
                        }
                    }
                }
            }

            Item {
                Column {
                    objectName: "favoritesEmptyState"
                    anchors.centerIn: parent
                    spacing: BxSpacing.md
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("즐겨찾기가 비어 있습니다")
                        font.pixelSize: BxFonts.bodyLargeSize
                        color: BxColors.textMuted
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("문서를 즐겨찾기에 추가하면 여기에 표시됩니다")
                        font.pixelSize: BxFonts.bodySize
                        color: BxColors.textMuted
                    }
                }
            }
        }
    }
}
