import QtQuick
import QtQuick.Controls
import brixo.Theme

// AI tab: translation of the selection and a summary of the document through
// the Gemini service; the other commands are shown but not available yet.
// Nothing of the document leaves the machine before the user has agreed,
// once per session, to what is sent.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_ai"

    readonly property var vm: viewModel
    readonly property string _phaseC: qsTr("AI 기능은 준비 중입니다 (Phase C)")
    readonly property string _notBuilt: qsTr("아직 구현되지 않은 기능입니다")
    // The user agreed in this session to send document text for summaries.
    property bool sendingAgreed: false
    property string _pendingText: ""
    property var _pendingModel: null

    function summarise() {
        if (!vm)
            return
        var client = page.ribbon.dialogs.aiClient
        if (!client.hasApiKey()) {
            var local = vm.summarizeDocument(3)
            if (local && local.length > 0)
                page.ribbon.showMessage(qsTr("Gemini API key가 없어 문서에서 뽑은 문장만 보여 드립니다 (설정 > AI): ")
                                        + local)
            else
                page.ribbon.showMessage(qsTr("Gemini API key가 없고 요약할 글도 없습니다"))
            return
        }
        var text = vm.document ? vm.summarizeDocument(20) || "" : ""
        if (sendingAgreed) {
            _send(vm, text)
            return
        }
        _pendingText = text
        _pendingModel = vm
        sendConsent.open()
    }

    function _send(model, text) {
        page.ribbon.dialogs.aiRequester = model
        page.ribbon.dialogs.aiClient.summarize(text)
    }

    // Asks before the first request what it will send and to whom.
    BxConfirmDialog {
        id: sendConsent
        objectName: "aiSendConsentDialog"
        dialogTitle: qsTr("문서 내용 보내기")
        message: qsTr("요약을 만들려고 이 문서에서 뽑은 문장 최대 20개(%1자)를 Google의 Gemini 서비스로 보냅니다. "
                      + "문서 전체는 보내지 않습니다. 보낼까요?").arg(page._pendingText.length)
        cancelText: qsTr("취소")
        primaryText: qsTr("보내기")
        primaryButtonObjectName: "aiSendConsentButton"
        onPrimaryClicked: {
            page.sendingAgreed = true
            var model = page._pendingModel
            var text = page._pendingText
            page._pendingModel = null
            page._pendingText = ""
            if (model)
                page._send(model, text)
        }
        onRejected: {
            page._pendingModel = null
            page._pendingText = ""
        }
    }

    BxRibbonGroup {
        label: qsTr("작성 보조")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                displayMode: "large"
                text: qsTr("자동완성")
                iconSource: "qrc:/icons/sparkles.svg"
                tooltipText: qsTr("AI 자동완성")
                unavailableReason: page._phaseC
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    displayMode: "small"
                    text: qsTr("문체 변환")
                    iconSource: "qrc:/icons/wand-2.svg"
                    tooltipText: qsTr("문체 변환 (AI)")
                    unavailableReason: page._phaseC
                }
                BxRibbonButton {
                    displayMode: "small"
                    text: qsTr("톤 조절")
                    iconSource: "qrc:/icons/text-select.svg"
                    tooltipText: qsTr("톤 조절 (AI)")
                    unavailableReason: page._phaseC
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("한국어")
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                displayMode: "small"
                text: qsTr("맞춤법 AI")
                iconSource: "qrc:/icons/spell-check.svg"
                tooltipText: qsTr("AI 맞춤법 검사")
                unavailableReason: page._phaseC
            }
            BxRibbonButton {
                id: translateButton
                objectName: "ribbonAiTranslateButton"
                displayMode: "small"
                text: qsTr("번역")
                iconSource: "qrc:/icons/languages.svg"
                tooltipText: qsTr("AI 번역 (Gemini — 선택한 글을 고른 언어로)")
                onClicked: translateMenu.popup(translateButton, 0, translateButton.height + 2)

                Menu {
                    id: translateMenu
                    objectName: "aiTranslateMenu"
                    background: BxMenuPanel {}
                    Repeater {
                        model: page.vm ? page.vm.supportedTranslationLanguages() : []
                        delegate: MenuItem {
                            required property var modelData
                            objectName: "aiLangItem_" + modelData
                            text: page.ribbon.aiLanguageNames[modelData] !== undefined
                                  ? page.ribbon.aiLanguageNames[modelData] : modelData
                            onTriggered: page.ribbon._translateTo(modelData)
                        }
                    }
                }
            }
            BxRibbonButton {
                displayMode: "small"
                text: qsTr("경어법 통일")
                iconSource: "qrc:/icons/text-cursor-input.svg"
                tooltipText: qsTr("경어법 통일 (AI)")
                unavailableReason: page._phaseC
            }
            BxRibbonButton {
                displayMode: "small"
                text: qsTr("공문서 변환")
                iconSource: "qrc:/icons/file-up.svg"
                tooltipText: qsTr("공문서 형식 변환 (AI)")
                unavailableReason: page._phaseC
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("문서 이해")
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                displayMode: "small"
                text: qsTr("문서 Q&A")
                iconSource: "qrc:/icons/message-circle.svg"
                tooltipText: qsTr("문서 Q&A (AI)")
                unavailableReason: page._phaseC
            }
            BxRibbonButton {
                displayMode: "small"
                text: qsTr("핵심 추출")
                iconSource: "qrc:/icons/zap.svg"
                tooltipText: qsTr("핵심 키워드 추출 (AI)")
                unavailableReason: page._phaseC
            }
            BxRibbonButton {
                objectName: "ribbonAiSummariseButton"
                displayMode: "small"
                text: qsTr("요약")
                iconSource: "qrc:/icons/scan-text.svg"
                tooltipText: qsTr("문서 요약 (Gemini)")
                onClicked: page.summarise()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("생성")
        height: parent.height
        showSeparator: false
        Column {
            spacing: 1
            BxRibbonButton {
                displayMode: "small"
                text: qsTr("템플릿")
                iconSource: "qrc:/icons/files.svg"
                tooltipText: qsTr("템플릿으로 문서 생성 (AI)")
                unavailableReason: page._notBuilt
            }
            BxRibbonButton {
                displayMode: "small"
                text: qsTr("표 생성")
                iconSource: "qrc:/icons/table.svg"
                tooltipText: qsTr("표 자동 생성 (AI)")
                unavailableReason: page._notBuilt
            }
            BxRibbonButton {
                displayMode: "small"
                text: qsTr("보고서")
                iconSource: "qrc:/icons/notebook-pen.svg"
                tooltipText: qsTr("보고서 생성 (AI)")
                unavailableReason: page._notBuilt
            }
        }
    }
}
