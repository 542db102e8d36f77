import QtQuick
import QtQuick.Controls
import brixo.Theme

// Design tab: the application's colour theme, and the page decoration
// dialogs a second time beside the Page tab.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_design"

    BxRibbonGroup {
        label: qsTr("테마")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonDesignThemeButton"
                displayMode: "large"
                text: qsTr("테마")
                iconSource: "qrc:/icons/palette.svg"
                tooltipText: qsTr("문서 테마 선택")
                onClicked: themeMenu.popup()

                Menu {
                    id: themeMenu
                    objectName: "designThemeMenu"
                    background: BxMenuPanel {}
                    Repeater {
                        model: [
                            { text: qsTr("다크"), mode: "dark" },
                            { text: qsTr("라이트"), mode: "light" },
                            { text: qsTr("고대비"), mode: "highContrast" }
                        ]
                        delegate: MenuItem {
                            required property var modelData
                            objectName: "designThemeItem_" + modelData.mode
                            text: modelData.text
                            checkable: true
                            checked: BxColors.themeMode === modelData.mode
                            // A click toggles the item, which would uncheck the
                            // mode in use and cut the mark off the theme: the
                            // mark is the theme's again after every choice.
                            onTriggered: {
                                BxColors.setTheme(modelData.mode)
                                checked = Qt.binding(() => BxColors.themeMode === modelData.mode)
                            }
                        }
                    }
                }
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonDesignThemeDarkButton"
                    displayMode: "small"
                    text: qsTr("다크")
                    iconSource: "qrc:/icons/palette.svg"
                    tooltipText: qsTr("다크 테마")
                    onClicked: BxColors.setTheme("dark")
                }
                BxRibbonButton {
                    objectName: "ribbonDesignThemeLightButton"
                    displayMode: "small"
                    text: qsTr("라이트")
                    iconSource: "qrc:/icons/type.svg"
                    tooltipText: qsTr("라이트 테마")
                    onClicked: BxColors.setTheme("light")
                }
                BxRibbonButton {
                    objectName: "ribbonDesignThemeHighContrastButton"
                    displayMode: "small"
                    text: qsTr("고대비")
                    iconSource: "qrc:/icons/align-justify.svg"
                    tooltipText: qsTr("고대비 테마 (접근성)")
                    onClicked: BxColors.setTheme("highContrast")
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("페이지 배경")
        height: parent.height
        showSeparator: false
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonDesignWatermarkButton"
                displayMode: "small"
                text: qsTr("워터마크")
                iconSource: "qrc:/icons/paintbrush.svg"
                tooltipText: qsTr("대각선 워터마크 설정")
                onClicked: page.ribbon.openWatermarkDialog()
            }
            BxRibbonButton {
                objectName: "ribbonDesignPageColourButton"
                displayMode: "small"
                text: qsTr("페이지 색")
                iconSource: "qrc:/icons/palette.svg"
                tooltipText: qsTr("페이지 배경 색")
                onClicked: page.ribbon.dialogs.openDialog("pageBackgroundDialog")
            }
            BxRibbonButton {
                objectName: "ribbonDesignPageBorderButton"
                displayMode: "small"
                text: qsTr("페이지 테두리")
                iconSource: "qrc:/icons/square-code.svg"
                tooltipText: qsTr("페이지 테두리")
                onClicked: page.ribbon.dialogs.openDialog("pageBorderDialog")
            }
        }
    }
}
