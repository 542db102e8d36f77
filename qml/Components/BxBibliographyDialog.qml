import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The document's references: the citation style, BibTeX import and the list
// of registered sources. A row's delete is confirmed by the owner, which then
// calls _removeAt.
BxDialog {
    id: dialog

    property var editorViewModel: null
    readonly property var _styleNames: ["APA", "MLA", "Chicago"]
    property alias _styleIndex: styleCombo.currentIndex
    property alias _bibtexText: bibtexArea.text
    property var _entries: []

    signal deleteRequested(int index)

    dialogTitle: qsTr("참고문헌 / 인용")
    width: parent ? Math.min(480, parent.width - 80) : 480

    function _refreshEntries() {
        if (!editorViewModel) {
            _entries = []
            return
        }
        var n = editorViewModel.bibliographyEntries().length
        var out = []
        for (var i = 0; i < n; ++i)
            out.push(editorViewModel.formattedBibEntry(i))
        _entries = out
    }

    function _removeAt(i) {
        if (editorViewModel)
            editorViewModel.removeBibliographyEntry(i)
        _refreshEntries()
    }

    function _styleName() {
        var i = styleCombo.currentIndex
        return i >= 0 && i < _styleNames.length ? _styleNames[i] : "APA"
    }

    function _apply() {
        if (!editorViewModel)
            return
        editorViewModel.setCitationStyle(_styleName())
        var bibtex = bibtexArea.text.trim()
        if (bibtex.length > 0)
            editorViewModel.importBibTeX(bibtex)
    }

    onEditorViewModelChanged: _refreshEntries()
    Component.onCompleted: _refreshEntries()
    onClosed: bibtexArea.text = ""

    Connections {
        target: dialog.editorViewModel
        ignoreUnknownSignals: true
        function onBibliographyChanged() { dialog._refreshEntries() }
    }

    Label {
        text: qsTr("인용 스타일")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    ComboBox {
        id: styleCombo
        objectName: "citationStyleCombo"
        popup.background: BxMenuPanel {}
        Layout.fillWidth: true
        model: dialog._styleNames
        Accessible.name: qsTr("인용 스타일")
    }

    Label {
        text: qsTr("BibTeX 붙여넣기 (선택)")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: 140
        TextArea {
            id: bibtexArea
            objectName: "bibtexTextArea"
            placeholderText: "@article{key, author={...}, title={...}}"
            placeholderTextColor: BxColors.textMuted
            font.family: BxFonts.monoFamily
            wrapMode: TextEdit.WrapAnywhere
            selectByMouse: true
            Accessible.name: qsTr("BibTeX 붙여넣기 (선택)")
        }
    }

    Label {
        text: qsTr("등록된 참고문헌")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    Label {
        objectName: "bibEmptyNote"
        visible: dialog._entries.length === 0
        text: qsTr("등록된 항목이 없습니다.")
        color: BxColors.textMuted
    }
    ListView {
        objectName: "bibEntryList"
        visible: dialog._entries.length > 0
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(140, 34 * dialog._entries.length)
        clip: true
        model: dialog._entries
        delegate: RowLayout {
            required property var modelData
            required property int index
            width: ListView.view.width
            height: 34
            Label {
                Layout.fillWidth: true
                text: (index + 1) + ". " + modelData
                elide: Text.ElideRight
                color: BxColors.textPrimary
            }
            ToolButton {
                objectName: "bibDeleteButton"
                implicitWidth: 28
                implicitHeight: 28
                text: "×"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("삭제")
                Accessible.name: qsTr("삭제")
                onClicked: dialog.deleteRequested(index)
            }
        }
    }

    BxDialogButtonRow {
        objectName: "bibButtonRow"
        primaryText: qsTr("적용")
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            dialog._apply()
            dialog.accept()
        }
    }
}
