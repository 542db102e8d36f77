import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The document's file, format and counts, read once per opening.
BxDialog {
    id: dialog
    objectName: "statsDialog"

    property var editorViewModel: null
    property var stats: ({})

    dialogTitle: qsTr("문서 정보")
    width: 360

    function _value(key, fallback) {
        return stats && stats[key] !== undefined && stats[key] !== null ? stats[key] : fallback
    }

    function wordCountAndShow() {
        if (!editorViewModel)
            return
        try {
            stats = editorViewModel.documentStatistics()
        } catch (e) {
            stats = { words: 0, characters: 0, paragraphs: 0, lines: 0, pages: 1 }
        }
        open()
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: BxSpacing.md
        rowSpacing: BxSpacing.xs

        Label { text: qsTr("파일"); color: BxColors.textSecondary }
        Label {
            objectName: "statsFileName"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            text: String(dialog._value("fileName", ""))
            elide: Text.ElideMiddle
            color: BxColors.textPrimary
        }
        Label {
            visible: String(dialog._value("filePath", "")).length > 0
            text: qsTr("경로")
            color: BxColors.textSecondary
        }
        Label {
            objectName: "statsFilePath"
            visible: text.length > 0
            Layout.fillWidth: true
            Layout.maximumWidth: 220
            Layout.alignment: Qt.AlignRight
            horizontalAlignment: Text.AlignRight
            text: String(dialog._value("filePath", ""))
            elide: Text.ElideMiddle
            color: BxColors.textPrimary
        }
        Repeater {
            model: [
                { name: QT_TR_NOOP("형식"), key: "format", fallback: "" },
                { name: QT_TR_NOOP("단어"), key: "words", fallback: 0 },
                { name: QT_TR_NOOP("글자 (공백 포함)"), key: "characters", fallback: 0 },
                { name: QT_TR_NOOP("글자 (공백 제외)"), key: "charactersNoSpaces", fallback: 0 },
                { name: QT_TR_NOOP("문단"), key: "paragraphs", fallback: 0 },
                { name: QT_TR_NOOP("줄"), key: "lines", fallback: 0 },
                { name: QT_TR_NOOP("페이지"), key: "pages", fallback: 1 }
            ]
            delegate: Label {
                required property var modelData
                required property int index
                Layout.row: index + 2
                Layout.column: 0
                text: qsTr(modelData.name)
                color: BxColors.textSecondary
            }
        }
        Repeater {
            model: ["format", "words", "characters", "charactersNoSpaces", "paragraphs", "lines", "pages"]
            delegate: Label {
                required property var modelData
                required property int index
                objectName: "statsValue_" + modelData
                Layout.row: index + 2
                Layout.column: 1
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: String(dialog._value(modelData, modelData === "format" ? "" : (modelData === "pages" ? 1 : 0)))
                color: BxColors.textPrimary
            }
        }
    }

    BxDialogButtonRow {
        objectName: "statsButtonRow"
        cancelText: ""
        primaryText: qsTr("닫기")
        onPrimaryClicked: dialog.close()
    }
}
