import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// What the program is: mark, name, version, the Qt version and platform, the
// maker's notice and the two licence texts.
BxDialog {
    id: dialog

    property var editorViewModel: null

    dialogTitle: qsTr("brixo Pennix 정보")
    width: 360

    function _show(fileName) {
        if (!editorViewModel) {
            licenseMessage.text = qsTr("열 수 없습니다: %1").arg(fileName)
            return
        }
        licenseMessage.text = editorViewModel.openBundledDocument(fileName)
            ? "" : qsTr("%1 파일을 찾지 못했습니다").arg(fileName)
    }

    component Caption: Label {
        font.pixelSize: BxFonts.captionSize
    }

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 48
        Layout.preferredHeight: 48
        color: "transparent"
        border.width: 2
        border.color: BxColors.brixoRed
        radius: BxRadius.md
        Label {
            anchors.centerIn: parent
            text: "bX"
            font.pixelSize: 18
            font.bold: true
            color: BxColors.brixoRedText
        }
    }

    Label {
        Layout.alignment: Qt.AlignHCenter
        text: "brixo Pennix"
        font.pixelSize: BxFonts.headingSize
        font.bold: true
        color: BxColors.textPrimary
    }

    Label {
        objectName: "aboutVersion"
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("버전 %1").arg(dialog.editorViewModel ? dialog.editorViewModel.appVersion : Qt.application.version)
        font.pixelSize: BxFonts.bodySize
        color: BxColors.textSecondary
    }

    Caption {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: qsTr("HWPX, DOCX, Markdown, PDF 를 위한 크로스 플랫폼 문서 편집기입니다.")
        color: BxColors.textSecondary
    }

    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: BxColors.borderDefault }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: BxSpacing.md
        rowSpacing: BxSpacing.xs
        Caption { text: qsTr("Qt 버전:"); color: BxColors.textSecondary }
        Caption {
            objectName: "aboutQtVersion"
            text: dialog.editorViewModel ? dialog.editorViewModel.qtVersion : ""
            color: BxColors.textPrimary
        }
        Caption { text: qsTr("플랫폼:"); color: BxColors.textSecondary }
        Caption { text: Qt.platform.os; color: BxColors.textPrimary }
    }

    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: BxColors.borderDefault }

    Caption {
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("© 2026 brixo. 모든 권리 보유.")
        color: BxColors.textMuted
    }
    Caption {
        Layout.alignment: Qt.AlignHCenter
        text: "www.brixo.kr"
        color: BxColors.brixoRedText
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: BxSpacing.sm
        Button {
            objectName: "aboutLicenseButton"
            Accessible.name: text
            flat: true
            text: qsTr("제품 라이선스")
            font.pixelSize: BxFonts.captionSize
            onClicked: dialog._show("LICENSE")
        }
        Button {
            objectName: "aboutNoticesButton"
            Accessible.name: text
            flat: true
            text: qsTr("오픈소스 고지")
            font.pixelSize: BxFonts.captionSize
            onClicked: dialog._show("THIRD_PARTY_LICENSES.md")
        }
    }

    Caption {
        id: licenseMessage
        objectName: "aboutLicenseMissing"
        Layout.fillWidth: true
        visible: text.length > 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: BxColors.textMuted
    }

    BxDialogButtonRow {
        cancelText: ""
        primaryText: qsTr("확인")
        onPrimaryClicked: dialog.accept()
    }
}
