import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme
import brixo.Common
import brixo.Pennix

// Everything the ribbon's pages open: the application dialogs (each created
// by its type name when it is first opened), the two delete confirmations, the
// three pickers, the six file dialogs and the AI client with its reply
// dialog. Every handler does nothing while no document is open.
Item {
    id: host

    property var ribbon: null
    readonly property var viewModel: ribbon ? ribbon.editorViewModel : null

    // The dialogs of the application, by the id the pages use, their type
    // and their object name. Each id stays null until dialog() creates it; a
    // type that is not in the module leaves it null, and the buttons that
    // open it do nothing.
    readonly property var hostedTypes: [
        ["commentDialog", "BxCommentDialog", "commentDialog"],
        ["commentList", "BxCommentListDialog", "commentListDialog"],
        ["statsDialog", "BxStatsDialog", "statsDialog"],
        ["templateDialog", "BxTemplateDialog", "templateDialog"],
        ["watermarkDialog", "BxWatermarkDialog", "watermarkDialog"],
        ["pageBackgroundDialog", "BxPageBackgroundDialog", ""],
        ["pageBorderDialog", "BxPageBorderDialog", "pageBorderDialog"],
        ["gridSettingsDialog", "BxGridSettingsDialog", "gridSettingsDialog"],
        ["sectionAlternationDialog", "BxSectionAlternationDialog", "sectionAlternationDialog"],
        ["tocDialog", "BxTOCDialog", ""],
        ["footnoteDialog", "BxFootnoteDialog", "footnoteDialog"],
        ["styleManagerDialog", "BxStyleManagerDialog", "styleManagerDialog"],
        ["linkDialog", "BxLinkDialog", "linkDialog"],
        ["mathDialog", "BxMathDialog", "mathDialog"],
        ["chartDialog", "BxChartDialog", "chartDialog"],
        ["shapeDialog", "BxShapeDialog", "shapeDialog"],
        ["imageResizeDialog", "BxImageResizeDialog", "imageResizeDialog"],
        ["imageCropDialog", "BxImageCropDialog", "imageCropDialog"],
        ["privacyScanDialog", "BxPrivacyScanDialog", "privacyScanDialog"],
        ["bibliographyDialog", "BxBibliographyDialog", "bibliographyDialog"],
        ["mailMergeDialog", "BxMailMergeDialog", "mailMergeDialog"],
        ["versionsDialog", "BxVersionsDialog", "versionsDialog"]
    ]

    property var commentDialog: null
    property var commentList: null
    property var statsDialog: null
    property var templateDialog: null
    property var watermarkDialog: null
    property var pageBackgroundDialog: null
    property var pageBorderDialog: null
    property var gridSettingsDialog: null
    property var sectionAlternationDialog: null
    property var tocDialog: null
    property var footnoteDialog: null
    property var styleManagerDialog: null
    property var linkDialog: null
    property var mathDialog: null
    property var chartDialog: null
    property var shapeDialog: null
    property var imageResizeDialog: null
    property var imageCropDialog: null
    property var privacyScanDialog: null
    property var bibliographyDialog: null
    property var mailMergeDialog: null
    property var versionsDialog: null

    readonly property alias aiClient: aiClient
    readonly property alias imageDialog: imageDialog
    readonly property alias mergeFileDialog: mergeFileDialog
    readonly property alias formDataDialog: formDataDialog
    readonly property alias bulletPictureDialog: bulletPictureDialog
    readonly property alias compareFileDialog: compareFileDialog
    readonly property alias pdfExportDialog: pdfExportDialog
    readonly property alias commentDeleteConfirm: commentDeleteConfirm
    readonly property alias bibDeleteConfirm: bibDeleteConfirm
    readonly property alias crossRefDialog: crossRefDialog
    readonly property alias indexEntryDialog: indexEntryDialog
    readonly property alias hanjaDialog: hanjaDialog
    readonly property alias aiReplyDialog: aiReplyDialog
    // The view model that sent the AI request still out; its answer belongs
    // to that document whatever tab is active when it arrives.
    property var aiRequester: null

    function _message(text) {
        if (ribbon)
            ribbon.showMessage(text)
    }

    // Calls fn (default "open") with args on the hosted dialog `name`; false
    // when the dialog is not available.
    function openDialog(name, fn, args) {
        var target = dialog(name)
        if (!target) {
            console.warn("ribbon: no dialog " + name)
            return false
        }
        target[fn || "open"].apply(target, args || [])
        return true
    }

    // An instance of the module's type `typeName` under `parent`, or null
    // while the module has no such type.
    function createByType(typeName, parent, objectName, body) {
        var instance = null
        try {
            instance = Qt.createQmlObject("import brixo.Pennix\n" + typeName + " {" + (body || "") + "}",
                                          parent, typeName)
        } catch (e) {
            return null
        }
        if (objectName && objectName.length > 0)
            instance.objectName = objectName
        return instance
    }

    function _create(id, typeName, objectName) {
        var dialog = createByType(typeName, host, objectName,
                                  id === "sectionAlternationDialog" ? " viewModel: null " : "")
        if (!dialog)
            return null
        if (id === "sectionAlternationDialog")
            dialog.viewModel = Qt.binding(function() { return host.viewModel })
        else if (id !== "pageBackgroundDialog" && dialog.hasOwnProperty("editorViewModel"))
            dialog.editorViewModel = Qt.binding(function() { return host.viewModel })
        return dialog
    }

    function _wire(id, dialog) {
        switch (id) {
        case "commentList":
            dialog.deleteRequested.connect(function(index) {
                commentDeleteConfirm.pendingIndex = index
                commentDeleteConfirm.open()
            })
            break
        case "bibliographyDialog":
            dialog.deleteRequested.connect(function(index) {
                bibDeleteConfirm.pendingIndex = index
                bibDeleteConfirm.open()
            })
            break
        case "templateDialog":
            dialog.templateChosen.connect(function(name) { host.ribbon.templateNewFromRequested(name) })
            dialog.templateSaved.connect(function(name) { host._message(qsTr("서식으로 저장했습니다: ") + name) })
            break
        case "pageBackgroundDialog":
            dialog.pageColorChosen.connect(function(color) { host.ribbon.pageColorChangeRequested(color) })
            break
        case "pageBorderDialog":
            dialog.applied.connect(function(ok) {
                if (!ok)
                    host._message(qsTr("편집이 제한된 문서라 쪽 테두리를 바꿀 수 없습니다"))
            })
            break
        case "gridSettingsDialog":
            dialog.rulersVisible = Qt.binding(function() { return host.ribbon ? host.ribbon.rulersVisible : true })
            dialog.gridVisible = Qt.binding(function() { return host.viewModel ? host.viewModel.gridVisible : false })
            dialog.gridSpacing = Qt.binding(function() { return host.viewModel ? host.viewModel.gridSpacingPt : 20 })
            dialog.lineNumbersVisible = Qt.binding(function() {
                return host.viewModel ? host.viewModel.lineNumbersVisible : false
            })
            dialog.formattingMarksVisible = Qt.binding(function() {
                return host.viewModel ? host.viewModel.showFormattingMarks : false
            })
            dialog.rulersToggled.connect(function(v) { host.ribbon.rulerToggled(v) })
            dialog.gridToggled.connect(function(v) { if (host.viewModel) host.viewModel.gridVisible = v })
            dialog.gridSpacingChosen.connect(function(pt) { if (host.viewModel) host.viewModel.gridSpacingPt = pt })
            dialog.lineNumbersToggled.connect(function(v) { if (host.viewModel) host.viewModel.lineNumbersVisible = v })
            dialog.formattingMarksToggled.connect(function(v) {
                if (host.viewModel)
                    host.viewModel.showFormattingMarks = v
            })
            break
        case "linkDialog":
            dialog.linkInsertRequested.connect(function(displayText, url) {
                if (host.viewModel)
                    host.viewModel.insertLink(displayText, url)
            })
            break
        case "mathDialog":
            dialog.mathInsertRequested.connect(function(latex) {
                if (host.viewModel)
                    host.viewModel.insertMath(latex)
            })
            break
        }
    }

    function openHanjaDialog() {
        if (!viewModel)
            return
        var candidates = viewModel.hanjaCandidatesAtCursor()
        if (!candidates || candidates.length === 0) {
            _message(qsTr("한자 후보가 없습니다"))
            return
        }
        hanjaDialog.candidates = candidates
        hanjaList.currentIndex = 0
        hanjaDialog.open()
    }

    // The hosted dialog `id`, created and wired on first use; null while the
    // module has no such type.
    function dialog(id) {
        if (host[id])
            return host[id]
        for (var i = 0; i < hostedTypes.length; ++i) {
            var entry = hostedTypes[i]
            if (entry[0] !== id)
                continue
            var created = _create(entry[0], entry[1], entry[2])
            if (!created)
                return null
            host[id] = created
            _wire(id, created)
            return created
        }
        return null
    }

    // Creates every hosted dialog that does not exist yet (for a walk over
    // all of them); returns how many exist.
    function createAllDialogs() {
        var count = 0
        for (var i = 0; i < hostedTypes.length; ++i) {
            if (dialog(hostedTypes[i][0]))
                ++count
        }
        return count
    }

    BxAiClient {
        id: aiClient
        objectName: "aiClient"
        onResponseReceived: function(text) {
            aiReplyDialog.document = host.aiRequester
            aiReplyDialog.reply = text
            aiReplyDialog.open()
        }
        onLastErrorChanged: {
            if (lastError.length > 0)
                host._message(qsTr("AI 오류: ") + lastError)
        }
    }

    // The AI's answer in full, for the document that asked: copied or
    // inserted there, never at the caret of whatever tab is active by then.
    BxDialog {
        id: aiReplyDialog
        objectName: "aiReplyDialog"
        property var document: null
        property string reply: ""
        dialogTitle: qsTr("AI 응답")
        width: 480

        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: aiReplyDialog.document !== null && aiReplyDialog.document !== undefined
            text: aiReplyDialog.document ? qsTr("문서: %1").arg(aiReplyDialog.document.fileName) : ""
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textSecondary
            elide: Text.ElideMiddle
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.preferredHeight: 220
            TextArea {
                id: replyText
                objectName: "aiReplyText"
                Accessible.name: qsTr("AI 응답")
                text: aiReplyDialog.reply
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: BxFonts.bodySize
                color: BxColors.textPrimary
            }
        }
        BxDialogButtonRow {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            cancelText: qsTr("닫기")
            secondaryText: qsTr("복사")
            primaryText: qsTr("삽입")
            primaryButtonObjectName: "aiReplyInsertButton"
            primaryEnabled: aiReplyDialog.document !== null && aiReplyDialog.document !== undefined
                            && !aiReplyDialog.document.readOnly
            onCancelClicked: aiReplyDialog.reject()
            onSecondaryClicked: {
                replyText.selectAll()
                replyText.copy()
                replyText.deselect()
                host._message(qsTr("클립보드에 복사됨"))
            }
            onPrimaryClicked: {
                if (aiReplyDialog.document)
                    aiReplyDialog.document.insertText(aiReplyDialog.reply)
                aiReplyDialog.accept()
            }
        }
    }

    BxConfirmDialog {
        id: commentDeleteConfirm
        objectName: "commentDeleteConfirm"
        property int pendingIndex: -1
        dialogTitle: qsTr("메모 삭제")
        message: qsTr("이 메모를 지울까요? 되돌릴 수 없습니다.")
        cancelText: qsTr("취소")
        primaryText: qsTr("삭제")
        primaryButtonObjectName: "commentDeleteConfirmButton"
        onPrimaryClicked: {
            if (pendingIndex >= 0 && host.commentList)
                host.commentList._deleteAt(pendingIndex)
            pendingIndex = -1
        }
        onCancelClicked: pendingIndex = -1
    }

    BxConfirmDialog {
        id: bibDeleteConfirm
        objectName: "bibDeleteConfirm"
        property int pendingIndex: -1
        dialogTitle: qsTr("참고문헌 삭제")
        message: qsTr("이 항목을 목록에서 빼까요? 되돌릴 수 없습니다.")
        cancelText: qsTr("취소")
        primaryText: qsTr("삭제")
        primaryButtonObjectName: "bibDeleteConfirmButton"
        onPrimaryClicked: {
            if (pendingIndex >= 0 && host.bibliographyDialog)
                host.bibliographyDialog._removeAt(pendingIndex)
            pendingIndex = -1
        }
        onCancelClicked: pendingIndex = -1
    }

    // A row of the cross-reference and Hanja lists.
    component PickerRow: Rectangle {
        id: pickerRow
        property string rowText: ""
        property bool chosen: false
        property string accessibleName: ""
        signal picked()
        signal pickedTwice()
        width: ListView.view ? ListView.view.width : 0
        color: chosen ? BxColors.bgTertiary : BxColors.bgSecondary
        Text {
            anchors.left: parent.left
            anchors.leftMargin: BxSpacing.sm
            anchors.verticalCenter: parent.verticalCenter
            text: pickerRow.rowText
            color: BxColors.textPrimary
        }
        MouseArea {
            anchors.fill: parent
            Accessible.role: Accessible.ListItem
            Accessible.name: pickerRow.accessibleName
            onClicked: pickerRow.picked()
            onDoubleClicked: pickerRow.pickedTwice()
        }
    }

    BxDialog {
        id: crossRefDialog
        dialogTitle: qsTr("상호 참조")
        width: 380
        onAboutToShow: {
            crossRefList.model = host.viewModel ? host.viewModel.bookmarkNames() : []
            crossRefList.currentIndex = -1
        }
        onAccepted: {
            var names = crossRefList.model
            if (host.viewModel && names && crossRefList.currentIndex >= 0 && crossRefList.currentIndex < names.length)
                host.viewModel.insertCrossReference(names[crossRefList.currentIndex])
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            spacing: BxSpacing.sm
            Label {
                text: qsTr("참조할 책갈피 선택")
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textSecondary
            }
            ListView {
                id: crossRefList
                Layout.fillWidth: true
                Layout.preferredHeight: 180
                clip: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                Accessible.role: Accessible.List
                onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
                Keys.onReturnPressed: crossRefDialog.accept()
                Keys.onEnterPressed: crossRefDialog.accept()
                delegate: PickerRow {
                    required property var modelData
                    required property int index
                    height: 28
                    rowText: modelData
                    chosen: ListView.isCurrentItem
                    accessibleName: qsTr("상호 참조: %1").arg(modelData)
                    onPicked: crossRefList.currentIndex = index
                }
            }
        }
        BxDialogButtonRow {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            onCancelClicked: crossRefDialog.reject()
            onPrimaryClicked: crossRefDialog.accept()
        }
    }

    BxDialog {
        id: indexEntryDialog
        dialogTitle: qsTr("색인 항목 표시")
        width: 360
        onAboutToShow: indexField.text = ""
        onAccepted: {
            var term = indexField.text.trim()
            if (host.viewModel && term.length > 0)
                host.viewModel.markIndexEntry(term)
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            spacing: BxSpacing.sm
            Label {
                text: qsTr("색인에 추가할 용어를 입력하세요")
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textSecondary
            }
            TextField {
                id: indexField
                Layout.fillWidth: true
                selectByMouse: true
                placeholderText: qsTr("예: 한글 타이포그래피")
                placeholderTextColor: BxColors.textMuted
                Accessible.name: qsTr("색인에 추가할 용어를 입력하세요")
            }
        }
        BxDialogButtonRow {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            onCancelClicked: indexEntryDialog.reject()
            onPrimaryClicked: indexEntryDialog.accept()
        }
    }

    BxDialog {
        id: hanjaDialog
        objectName: "hanjaDialog"
        property var candidates: []
        dialogTitle: qsTr("한자 변환")
        width: 320
        onAccepted: {
            if (host.viewModel && hanjaList.currentIndex >= 0 && hanjaList.currentIndex < candidates.length)
                host.viewModel.replaceWithHanja(candidates[hanjaList.currentIndex])
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            spacing: BxSpacing.sm
            Label {
                text: qsTr("한자를 선택하세요")
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textSecondary
            }
            ListView {
                id: hanjaList
                objectName: "hanjaList"
                Layout.fillWidth: true
                Layout.preferredHeight: 160
                clip: true
                model: hanjaDialog.candidates
                activeFocusOnTab: true
                keyNavigationEnabled: true
                Accessible.role: Accessible.List
                onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
                Keys.onReturnPressed: hanjaDialog.accept()
                Keys.onEnterPressed: hanjaDialog.accept()
                delegate: PickerRow {
                    required property var modelData
                    required property int index
                    height: 30
                    rowText: modelData
                    chosen: ListView.isCurrentItem
                    accessibleName: qsTr("한자: %1").arg(modelData)
                    onPicked: hanjaList.currentIndex = index
                    onPickedTwice: {
                        hanjaList.currentIndex = index
                        hanjaDialog.accept()
                    }
                }
            }
        }
        BxDialogButtonRow {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            onCancelClicked: hanjaDialog.reject()
            onPrimaryClicked: hanjaDialog.accept()
        }
    }

    BxFileDialog {
        id: imageDialog
        objectName: "imageDialog"
        title: qsTr("이미지 삽입")
        fileMode: BxFileDialog.OpenFile
        nameFilters: [qsTr("이미지 파일") + " (*.png *.jpg *.jpeg *.gif *.bmp *.svg)"]
        onAccepted: if (host.viewModel) host.viewModel.insertImage(selectedFile)
    }

    BxFileDialog {
        id: mergeFileDialog
        objectName: "mergeFileDialog"
        title: qsTr("문서 병합 — 가져올 문서 선택")
        fileMode: BxFileDialog.OpenFile
        nameFilters: [qsTr("문서") + " (*.hwpx *.docx *.odt *.rtf *.md *.txt *.html *.epub)"]
        onAccepted: {
            if (!host.viewModel)
                return
            var result = host.viewModel.mergeWithDocumentUrl(selectedFile)
            if (!result.ok) {
                if (result.reason === "locked")
                    host._message(qsTr("문서가 잠겨 있어 병합할 수 없습니다"))
                return
            }
            if (result.applied > 0)
                host._message(qsTr("변경 %1건을 추적 변경으로 가져왔습니다").arg(result.applied))
            else
                host._message(qsTr("가져올 변경이 없습니다"))
        }
    }

    BxFileDialog {
        id: formDataDialog
        objectName: "formDataDialog"
        title: qsTr("양식 데이터 내보내기")
        fileMode: BxFileDialog.SaveFile
        nameFilters: ["JSON (*.json)", "CSV (*.csv)"]
        acceptLabel: qsTr("내보내기")
        onAccepted: {
            if (!host.viewModel)
                return
            if (host.viewModel.exportFormData(selectedFile))
                host._message(qsTr("양식 데이터를 내보냈습니다"))
            else
                host._message(qsTr("양식 데이터를 내보내지 못했습니다"))
        }
    }

    BxFileDialog {
        id: bulletPictureDialog
        objectName: "bulletPictureDialog"
        title: qsTr("그림 글머리표")
        fileMode: BxFileDialog.OpenFile
        nameFilters: [qsTr("이미지 파일") + " (*.png *.jpg *.jpeg *.gif *.bmp)"]
        onAccepted: {
            if (host.viewModel && !host.viewModel.applyPictureBullet(selectedFile))
                host._message(qsTr("그림 글머리표를 적용하지 못했습니다"))
        }
    }

    BxFileDialog {
        id: compareFileDialog
        objectName: "compareFileDialog"
        title: qsTr("문서 비교 — 비교할 문서 선택")
        fileMode: BxFileDialog.OpenFile
        nameFilters: [qsTr("문서") + " (*.hwpx *.docx *.odt *.rtf *.md *.txt *.html *.epub)"]
        onAccepted: {
            if (!host.viewModel)
                return
            var result = host.viewModel.compareWithDocumentUrl(selectedFile)
            if (!result.ok)
                return
            if (result.diffs.length > 0)
                host._message(qsTr("문서 비교: 차이 %1건").arg(result.diffs.length))
            else
                host._message(qsTr("문서 비교: 차이 없음"))
        }
    }

    // The PDF export proposes the document's own name with the extension of
    // a PDF: beside the document where it has been saved, else in the folder
    // the dialog starts in.
    function openPdfExport() {
        var path = viewModel ? String(viewModel.filePath()) : ""
        var base = path.length > 0 ? path : (viewModel ? String(viewModel.fileName) : "")
        var dot = base.lastIndexOf(".")
        if (dot > base.lastIndexOf("/") + 1)
            base = base.substring(0, dot)
        if (base.length === 0)
            pdfExportDialog.selectedFile = ""
        else if (path.length > 0)
            pdfExportDialog.selectedFile = BxShellPaths.fileUrl(base + ".pdf")
        else
            pdfExportDialog.selectedFile = base + ".pdf"
        pdfExportDialog.open()
    }

    BxFileDialog {
        id: pdfExportDialog
        objectName: "pdfExportDialog"
        title: qsTr("PDF 내보내기")
        fileMode: BxFileDialog.SaveFile
        nameFilters: ["PDF (*.pdf)"]
        acceptLabel: qsTr("내보내기")
        onAccepted: if (host.viewModel) host.viewModel.exportPdf(selectedFile)
    }
}
