import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The findings of a scan for personal information, shown by kind and masked
// form only (never the value found), with one button that masks them all.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property var results: []
    readonly property int _count: results ? results.length : 0

    dialogTitle: qsTr("개인정보 검사")
    width: parent ? Math.min(460, parent.width - 80) : 460

    Label {
        objectName: "privacyScanSummary"
        Layout.fillWidth: true
        text: dialog._count > 0 ? qsTr("발견된 개인정보: %1건").arg(dialog._count)
                                : qsTr("발견된 개인정보가 없습니다.")
        color: dialog._count > 0 ? BxColors.brixoRed : BxColors.textSecondary
        font.pixelSize: BxFonts.captionSize
        font.weight: BxFonts.weightMedium
        wrapMode: Text.WordWrap
    }

    ListView {
        objectName: "privacyScanList"
        visible: dialog._count > 0
        Layout.fillWidth: true
        Layout.preferredHeight: 220
        clip: true
        model: dialog.results
        delegate: RowLayout {
            required property var modelData
            width: ListView.view.width
            height: 26
            spacing: BxSpacing.sm
            Label {
                objectName: "privacyScanType"
                Layout.preferredWidth: 120
                text: modelData && modelData.type !== undefined ? String(modelData.type) : ""
                color: BxColors.textPrimary
                elide: Text.ElideRight
            }
            Label {
                objectName: "privacyScanMask"
                Layout.fillWidth: true
                text: modelData && modelData.mask !== undefined ? String(modelData.mask) : ""
                font.family: BxFonts.monoFamily
                color: BxColors.textSecondary
                elide: Text.ElideRight
            }
        }
        ScrollBar.vertical: ScrollBar {}
    }

    BxDialogButtonRow {
        objectName: "privacyScanButtonRow"
        primaryButtonObjectName: "privacyMaskAllButton"
        primaryText: dialog._count > 0 ? qsTr("모두 마스킹") : qsTr("닫기")
        cancelText: dialog._count > 0 ? qsTr("닫기") : ""
        onCancelClicked: dialog.accept()
        onPrimaryClicked: {
            if (dialog._count > 0 && dialog.editorViewModel)
                dialog.editorViewModel.maskAllPrivacyInfo()
            dialog.accept()
        }
    }
}
