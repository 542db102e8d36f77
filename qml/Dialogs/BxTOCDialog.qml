import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Inserts a table of contents, or rebuilds the one the document has, from
// the chosen heading levels. The choice is kept between openings.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property bool includeLevel1: true
    property bool includeLevel2: true
    property bool includeLevel3: true

    dialogTitle: qsTr("목차 삽입")
    width: parent ? Math.min(380, parent.width - 80) : 380

    function _insert() {
        if (editorViewModel)
            editorViewModel.insertTableOfContents(includeLevel1, includeLevel2, includeLevel3)
        close()
    }

    component LevelCheck: CheckBox {
        Accessible.name: text
        Material.accent: BxColors.brixoRed
        font.pixelSize: BxFonts.bodySize
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: BxSpacing.md

        Label {
            Layout.fillWidth: true
            text: qsTr("목차에 포함할 제목 수준을 선택하세요.")
            wrapMode: Text.WordWrap
            font.pixelSize: BxFonts.bodySize
            color: BxColors.textSecondary
        }

        GroupBox {
            Layout.fillWidth: true
            title: qsTr("제목 수준")
            ColumnLayout {
                spacing: BxSpacing.sm
                LevelCheck {
                    objectName: "tocLevel1Check"
                    text: qsTr("제목 1 (Heading 1)")
                    checked: dialog.includeLevel1
                    onToggled: dialog.includeLevel1 = checked
                }
                LevelCheck {
                    objectName: "tocLevel2Check"
                    text: qsTr("제목 2 (Heading 2)")
                    checked: dialog.includeLevel2
                    onToggled: dialog.includeLevel2 = checked
                }
                LevelCheck {
                    objectName: "tocLevel3Check"
                    text: qsTr("제목 3 (Heading 3)")
                    checked: dialog.includeLevel3
                    onToggled: dialog.includeLevel3 = checked
                }
            }
        }

        Label {
            Layout.fillWidth: true
            text: qsTr("이미 목차가 있으면 업데이트됩니다.")
            wrapMode: Text.WordWrap
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textSecondary
        }

        Item { Layout.fillHeight: true }
    }

    BxDialogButtonRow {
        primaryText: qsTr("삽입")
        primaryButtonObjectName: "tocInsertButton"
        primaryEnabled: dialog.includeLevel1 || dialog.includeLevel2 || dialog.includeLevel3
        onCancelClicked: dialog.close()
        onPrimaryClicked: dialog._insert()
    }
}
