import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Agreement to the terms of use and the privacy policy (both required) and
// two optional consents. It cannot be dismissed: agreeing records the
// answers, declining asks the program to quit.
BxDialog {
    id: dialog

    readonly property string _legalHost: "https://www.brixo.kr"
    property bool termsAccepted: termsCheck.checked
    property bool privacyAccepted: privacyCheck.checked
    readonly property bool canContinue: termsAccepted && privacyAccepted

    dialogTitle: qsTr("약관 및 개인정보 처리")
    width: parent ? Math.min(560, parent.width - 80) : 560
    showCloseButton: false
    closePolicy: Popup.NoAutoClose

    function _agree() {
        if (!canContinue)
            return
        BxLegalBridge.recordConsent(analyticsCheck.checked, marketingCheck.checked)
        accept()
    }

    component ConsentCheck: CheckBox {
        Layout.fillWidth: true
        font.pixelSize: BxFonts.bodySize
        Material.accent: BxColors.brixoRed
    }
    component LinkButton: Button {
        flat: true
        Layout.leftMargin: 28
        Material.foreground: BxColors.brixoRed
    }
    component Separator: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: BxColors.borderSubtle
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: BxSpacing.md

        Label {
            Layout.fillWidth: true
            text: qsTr("brixo Pennix를 사용하시려면 약관과 개인정보 처리 방침에 동의해 주세요.")
            wrapMode: Text.WordWrap
            font.pixelSize: BxFonts.bodySize
            color: BxColors.textPrimary
        }
        Label {
            objectName: "consentVersionLine"
            Layout.fillWidth: true
            text: qsTr("버전 ") + BxLegalBridge.legalVersion + qsTr(" · 발효 ") + BxLegalBridge.legalEffective
                  + qsTr(" · 문의 ") + BxLegalBridge.privacyEmail
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textMuted
        }
        Separator {}
        ConsentCheck { id: termsCheck; objectName: "consentTermsCheck"; text: qsTr("★ 소프트웨어 사용 약관에 동의합니다. (필수)") }
        LinkButton {
            text: qsTr("약관 전문 보기")
            onClicked: Qt.openUrlExternally(dialog._legalHost + "/legal/pennix/terms-" + BxLegalBridge.legalVersion)
        }
        ConsentCheck { id: privacyCheck; objectName: "consentPrivacyCheck"; text: qsTr("★ 개인정보 처리 방침에 동의합니다. (필수)") }
        LinkButton {
            text: qsTr("처리방침 전문 보기")
            onClicked: Qt.openUrlExternally(dialog._legalHost + "/legal/pennix/privacy-" + BxLegalBridge.legalVersion)
        }
        Separator { Layout.topMargin: BxSpacing.sm }
        ConsentCheck { id: analyticsCheck; objectName: "consentAnalyticsCheck"; text: qsTr("익명 사용 통계 수집에 동의 (선택)") }
        ConsentCheck { id: marketingCheck; objectName: "consentMarketingCheck"; text: qsTr("마케팅 정보 수신에 동의 (선택)") }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 4
            text: qsTr("마케팅 동의는 약관 동의와 별도입니다. 나중에 설정에서 변경 가능합니다.")
            wrapMode: Text.WordWrap
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textMuted
        }
        Separator { Layout.topMargin: BxSpacing.sm }
        RowLayout {
            Layout.fillWidth: true
            spacing: BxSpacing.sm
            Button {
                objectName: "consentDeclineButton"
                text: qsTr("동의하지 않고 종료")
                onClicked: Qt.quit()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "consentAgreeButton"
                text: qsTr("동의하고 계속")
                highlighted: true
                enabled: dialog.canContinue
                Material.accent: BxColors.brixoRed
                onClicked: dialog._agree()
            }
        }
    }
}
