import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// A character map of eight fixed categories. The chosen character is typed
// at the caret by 삽입 (or a double-click); the dialog stays open so several
// characters can go in one after another.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property string selectedChar: ""
    property string hoveredChar: ""
    property int currentCategoryIndex: 0

    // Code points, single or as [first, last] ranges.
    function _chars(points) {
        var s = ""
        for (var i = 0; i < points.length; ++i) {
            var p = points[i]
            if (Array.isArray(p)) {
                for (var c = p[0]; c <= p[1]; ++c)
                    s += String.fromCharCode(c)
            } else {
                s += String.fromCharCode(p)
            }
        }
        return s
    }

    readonly property var categories: [
        { name: qsTr("기호"), chars: _chars([0xA9, 0xAE, 0x2122, 0xB0, 0xB1, 0xD7, 0xF7, 0xB6, 0xA7, 0x2020, 0x2021,
            0x2026, 0x2022, 0x2023, 0x203B, 0x2606, 0x2605, 0x2660, 0x2663, 0x2665, 0x2666, 0x266A, 0x266B, 0x263A,
            0x2639, [0x2602, 0x2604], 0x2709, [0x270E, 0x2710], 0x2714, 0x2716, 0x2718, 0x2720, 0x2764, 0x2600,
            0x2601, 0x2615, 0x2702, 0x2708, 0x2744, 0x2756, [0x275A, 0x275E]]) },
        { name: qsTr("수학"), chars: _chars([0x221E, 0x2211, 0x220F, 0x222B, 0x2202, 0x221A, 0x2207, 0x2248, 0x2260,
            0x2264, 0x2265, 0xB1, 0x2213, 0x221D, 0x2234, 0x2235, 0x2208, 0x2209, 0x2282, 0x2283, 0x222A, 0x2229,
            0x2205, 0x2200, 0x2203, 0x2227, 0x2228, 0xAC, 0x2261, 0x2245, 0x2243, 0x2266, 0x2267, 0x226A, 0x226B,
            [0x2295, 0x2299]]) },
        { name: qsTr("화살표"), chars: _chars([0x2190, 0x2192, 0x2191, [0x2193, 0x2195], 0x21D0, 0x21D2, 0x21D1,
            [0x21D3, 0x21D5], [0x2196, 0x2199], [0x21B0, 0x21B3], 0x21BA, 0x21BB, 0x21A9, 0x21AA, 0x27A1,
            [0x2B05, 0x2B0B]]) },
        { name: qsTr("괄호"), chars: _chars([[0x3008, 0x3011], [0x3014, 0x301B], 0x2018, 0x2019, 0x201C, 0x201D,
            0x2039, 0x203A, 0xAB, 0xBB, 0x2329, 0x232A]) },
        { name: qsTr("단위"), chars: _chars([0x2103, 0x2109, 0x212B, [0x339C, 0x339E], 0x33A1, 0x33A5, 0x33C4, 0x33CA,
            0x338F, 0x3390, 0x33A0, 0x33A4, 0x33C8, 0x33D4, 0x33CE, 0x33D1, 0x33D2, 0x33D8]) },
        { name: qsTr("한자 (숫자)"), chars: "一二三四五六七八九十百千萬億兆京王水火土金木天地人月日年時" },
        { name: qsTr("그리스어"), chars: _chars([[0x3B1, 0x3C1], [0x3C3, 0x3C9], [0x391, 0x3A1], [0x3A3, 0x3A9]]) },
        { name: qsTr("통화"), chars: _chars([0x24, 0x20AC, 0xA3, 0xA5, 0x20A9, 0x20B9, 0x20BD, 0x20BF, 0x20AB, 0x20A6,
            0x20B1, 0x20A8, 0x20AA, 0xA2, 0x20B0, 0x20BA, 0x20BC, 0x20AE, 0x20AD, 0x20B4]) }
    ]
    readonly property string _previewChar: hoveredChar.length > 0 ? hoveredChar : selectedChar

    signal characterInsertRequested(string character)

    dialogTitle: qsTr("특수 문자")
    width: parent ? Math.min(460, parent.width - 60) : 460
    height: parent ? Math.min(400, parent.height - 80) : 400

    onAboutToShow: {
        selectedChar = ""
        hoveredChar = ""
        currentCategoryIndex = 0
    }

    function codePoint(character) {
        if (!character || character.length === 0)
            return ""
        var hex = character.charCodeAt(0).toString(16).toUpperCase()
        while (hex.length < 4)
            hex = "0" + hex
        return "U+" + hex
    }

    function _insertChar() {
        if (selectedChar.length === 0)
            return
        characterInsertRequested(selectedChar)
        if (editorViewModel)
            editorViewModel.insertText(selectedChar)
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: -16
        Layout.rightMargin: -16
        Layout.topMargin: -16
        implicitHeight: categoryFlow.implicitHeight
        color: BxColors.surfaceFloat

        Flow {
            id: categoryFlow
            objectName: "specialCharCategories"
            width: parent.width
            Repeater {
                model: dialog.categories
                AbstractButton {
                    id: categoryButton
                    readonly property bool current: index === dialog.currentCategoryIndex
                    objectName: "specialCharCategory" + index
                    width: nameLabel.implicitWidth + 2 * BxSpacing.md
                    height: 30
                    hoverEnabled: true
                    Accessible.name: modelData.name
                    contentItem: Label {
                        id: nameLabel
                        text: modelData.name
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: BxFonts.captionSize
                        font.weight: categoryButton.current ? BxFonts.weightSemiBold : BxFonts.weightNormal
                        color: categoryButton.current || categoryButton.hovered ? BxColors.textPrimary
                                                                               : BxColors.textSecondary
                    }
                    background: Rectangle {
                        color: categoryButton.current
                               ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.08)
                               : (categoryButton.hovered ? BxColors.bgSecondary : "transparent")
                        Rectangle {
                            visible: categoryButton.current
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 2
                            color: BxColors.brixoRed
                        }
                    }
                    onClicked: dialog.currentCategoryIndex = index
                }
            }
        }
    }

    Rectangle { Layout.fillWidth: true; Layout.leftMargin: -16; Layout.rightMargin: -16
        Layout.topMargin: -10; Layout.preferredHeight: 1; color: BxColors.borderDefault }

    GridView {
        id: grid
        objectName: "specialCharGrid"
        Layout.fillWidth: true
        Layout.fillHeight: true
        cellWidth: 34
        cellHeight: 34
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { width: 6; policy: ScrollBar.AsNeeded }
        model: dialog.categories[dialog.currentCategoryIndex].chars.split("")
        delegate: AbstractButton {
            id: cell
            readonly property bool selected: modelData === dialog.selectedChar
            width: 34
            height: 34
            hoverEnabled: true
            Accessible.name: modelData
            ToolTip.visible: hovered
            ToolTip.delay: 400
            ToolTip.text: dialog.codePoint(modelData)
            contentItem: Label {
                text: modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 18
                color: cell.selected ? BxColors.brixoRed : (cell.hovered ? BxColors.textPrimary : BxColors.textSecondary)
            }
            background: Rectangle {
                radius: BxRadius.xs
                color: cell.selected ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.12)
                                     : (cell.hovered ? BxColors.bgTertiary : "transparent")
                border.width: cell.selected ? 1 : 0
                border.color: Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.4)
            }
            onHoveredChanged: if (hovered) dialog.hoveredChar = modelData
            onClicked: dialog.selectedChar = modelData
            onDoubleClicked: {
                dialog.selectedChar = modelData
                dialog._insertChar()
            }
        }
    }

    Rectangle { Layout.fillWidth: true; Layout.leftMargin: -16; Layout.rightMargin: -16
        Layout.preferredHeight: 1; color: BxColors.borderDefault }

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: -16
        Layout.rightMargin: -16
        Layout.topMargin: -10
        Layout.preferredHeight: 44
        color: BxColors.surfaceFloat

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: BxSpacing.lg
            anchors.rightMargin: BxSpacing.lg
            spacing: BxSpacing.lg
            Rectangle {
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                color: BxColors.surface
                border.width: 1
                border.color: BxColors.borderDefault
                radius: BxRadius.sm
                Label {
                    anchors.centerIn: parent
                    text: dialog._previewChar.length > 0 ? dialog._previewChar : " "
                    font.pixelSize: 22
                    color: BxColors.textPrimary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    objectName: "specialCharCodePoint"
                    text: dialog._previewChar.length > 0 ? dialog.codePoint(dialog._previewChar) : qsTr("문자를 선택하세요")
                    font.family: BxFonts.monoFamily
                    font.pixelSize: BxFonts.bodySize
                    color: BxColors.textPrimary
                }
                Label {
                    text: dialog.categories[dialog.currentCategoryIndex].name
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textMuted
                }
            }
        }
    }

    BxDialogButtonRow {
        cancelText: qsTr("닫기")
        primaryText: qsTr("삽입")
        onCancelClicked: dialog.reject()
        onPrimaryClicked: dialog._insertChar()
    }
}
