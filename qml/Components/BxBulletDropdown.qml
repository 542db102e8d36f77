import QtQuick
import QtQuick.Controls
import brixo.Theme

// List-style drop-down: shows the list type of the caret's paragraph and
// reports the type chosen in its popup. It applies nothing itself.
Item {
    id: control

    property string currentBullet: "none"
    readonly property var bulletOptions: [
        { type: "disc", symbol: "\u25CF" },
        { type: "square", symbol: "\u25A0" },
        { type: "diamond", symbol: "\u25C6" },
        { type: "triangle", symbol: "\u25B6" },
        { type: "circle", symbol: "\u25CB" },
        { type: "square_outline", symbol: "\u25A1" },
        { type: "diamond_outline", symbol: "\u25C7" },
        { type: "triangle_outline", symbol: "\u25B7" }
    ]
    readonly property var numberOptions: [
        { type: "num_dot", label: "1. 2. 3." },
        { type: "num_kor", label: "가. 나. 다." },
        { type: "num_paren", label: "(1) (2) (3)" },
        { type: "num_circle", label: "\u2460 \u2461 \u2462" }
    ]
    readonly property string currentSymbol: {
        if (currentBullet === "none")
            return "\u2022"
        for (var i = 0; i < bulletOptions.length; ++i) {
            if (bulletOptions[i].type === currentBullet)
                return bulletOptions[i].symbol
        }
        for (var j = 0; j < numberOptions.length; ++j) {
            if (numberOptions[j].type === currentBullet)
                return "#"
        }
        return "\u2022"
    }

    signal bulletSelected(string bulletType)

    function _choose(type) {
        bulletSelected(type)
        popup.close()
    }
    function _toggle() {
        if (popup.visible)
            popup.close()
        else
            popup.open()
    }
    function _tint(alpha) { return Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, alpha) }

    implicitWidth: 24
    implicitHeight: 24
    Accessible.role: Accessible.ComboBox
    Accessible.name: qsTr("글머리 기호 / 번호 매기기")

    Row {
        anchors.fill: parent
        AbstractButton {
            id: mainHalf
            objectName: "bulletMainButton"
            width: control.width - arrowHalf.width
            height: control.height
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("글머리 기호 / 번호 매기기")
            ToolTip.visible: hovered
            ToolTip.delay: 400
            ToolTip.text: qsTr("글머리 기호 / 번호 매기기")
            onClicked: control._toggle()
            contentItem: Text {
                text: control.currentSymbol
                font.pixelSize: BxFonts.bodySize
                font.weight: BxFonts.weightMedium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: mainHalf.hovered ? BxColors.textPrimary : BxColors.textSecondary
            }
            background: Rectangle {
                radius: BxRadius.xs
                color: mainHalf.pressed ? control._tint(0.15) : mainHalf.hovered ? BxColors.bgTertiary : "transparent"
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
            }
        }
        AbstractButton {
            id: arrowHalf
            width: 10
            height: control.height
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("%1 고르기").arg(qsTr("글머리 기호 / 번호 매기기"))
            onClicked: control._toggle()
            contentItem: Text {
                text: "\u25BE"
                font.pixelSize: 7
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: arrowHalf.hovered ? BxColors.textPrimary : BxColors.textMuted
            }
            background: Rectangle {
                radius: BxRadius.xs
                color: arrowHalf.pressed ? control._tint(0.15) : arrowHalf.hovered ? BxColors.bgTertiary : "transparent"
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
            }
        }
    }

    // A text entry of the popup ("none" and "picture").
    Component {
        id: textEntry
        AbstractButton {
            id: entry
            property string type: ""
            property string label: ""
            readonly property bool current: control.currentBullet === type
            objectName: type === "picture" ? "bulletPictureButton" : "bulletNoneButton"
            width: parent ? parent.width : 0
            height: 24
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            onClicked: control._choose(type)
            contentItem: Text {
                leftPadding: BxSpacing.xs
                text: entry.label
                font.pixelSize: BxFonts.captionSize
                font.weight: entry.current ? BxFonts.weightSemiBold : BxFonts.weightNormal
                color: entry.current ? BxColors.brixoRedText : BxColors.textPrimary
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: BxRadius.xs
                color: entry.hovered ? BxColors.bgTertiary : "transparent"
                border.width: entry.current && entry.type === "none" ? 1 : 0
                border.color: BxColors.brixoRed
            }
        }
    }

    // A cell of the bullet or numbering grid.
    Component {
        id: gridCell
        AbstractButton {
            id: cell
            required property var modelData
            readonly property bool isNumbering: modelData.label !== undefined
            readonly property bool current: control.currentBullet === modelData.type
            objectName: (isNumbering ? "numberingCell_" : "bulletCell_") + modelData.type
            width: 40
            height: 36
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            onClicked: control._choose(modelData.type)
            contentItem: Text {
                text: cell.isNumbering ? cell.modelData.label : cell.modelData.symbol
                font.pixelSize: cell.isNumbering ? BxFonts.captionSize : BxFonts.bodySize + 2
                font.family: cell.isNumbering ? BxFonts.monoFamily : BxFonts.uiFamily
                font.weight: BxFonts.weightNormal
                wrapMode: cell.isNumbering ? Text.WordWrap : Text.NoWrap
                lineHeight: cell.isNumbering ? 0.9 : 1.0
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: cell.current ? BxColors.brixoRed : BxColors.textPrimary
            }
            background: Rectangle {
                radius: BxRadius.sm
                color: cell.pressed ? control._tint(0.15) : cell.hovered ? BxColors.bgTertiary : "transparent"
                border.width: cell.current || cell.hovered ? 1 : 0
                border.color: cell.current ? BxColors.brixoRed : BxColors.borderHover
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
            }
        }
    }

    Popup {
        id: popup
        objectName: "bulletPopup"
        y: control.height + BxSpacing.xxs
        width: 200
        padding: BxSpacing.sm
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        BxPopupEscape { popup: popup }

        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                radius: BxRadius.md
                color: "#20000000"
                visible: !BxColors.isDark
            }
            Rectangle {
                anchors.fill: parent
                radius: BxRadius.md
                color: BxColors.bgSecondary
                border.width: 1
                border.color: BxColors.borderDefault
            }
        }

        contentItem: Column {
            spacing: BxSpacing.sm
            Loader {
                id: noneEntry
                width: parent.width
                sourceComponent: textEntry
                onLoaded: item.type = "none"
            }
            // Bound, not assigned, so a change of language reaches the labels.
            Binding { target: noneEntry.item; property: "label"; value: qsTr("없음"); when: noneEntry.item !== null }
            Rectangle { width: parent.width; height: 1; color: BxColors.borderDefault }
            Loader {
                id: pictureEntry
                width: parent.width
                sourceComponent: textEntry
                onLoaded: item.type = "picture"
            }
            Binding {
                target: pictureEntry.item; property: "label"; value: qsTr("그림 글머리표...")
                when: pictureEntry.item !== null
            }
            Text {
                text: qsTr("글머리 기호")
                font.pixelSize: BxFonts.captionSize
                font.weight: BxFonts.weightMedium
                color: BxColors.textMuted
            }
            Grid {
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 4
                spacing: BxSpacing.xxs
                Repeater { model: control.bulletOptions; delegate: gridCell }
            }
            Rectangle { width: parent.width; height: 1; color: BxColors.borderDefault }
            Text {
                text: qsTr("번호 매기기")
                font.pixelSize: BxFonts.captionSize
                font.weight: BxFonts.weightMedium
                color: BxColors.textMuted
            }
            Grid {
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 4
                spacing: BxSpacing.xxs
                Repeater { model: control.numberOptions; delegate: gridCell }
            }
        }
    }
}
