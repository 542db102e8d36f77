import QtQuick
import QtQuick.Controls
import brixo.Theme

// Font size control: an editable field with the size at the caret, two step
// buttons and a list of preset sizes. It only reports choices; the owner's
// binding of currentSize brings the accepted size back.
Item {
    id: box

    property real currentSize: 10
    readonly property var presetSizes: [8, 9, 10, 10.5, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 72]

    signal sizeSelected(real size)
    signal editingFinished()

    function findNextSize(current, direction) {
        var i
        if (direction > 0) {
            for (i = 0; i < presetSizes.length; ++i) {
                if (presetSizes[i] > current)
                    return presetSizes[i]
            }
            return Math.min(current + 1, 999)
        }
        for (i = presetSizes.length - 1; i >= 0; --i) {
            if (presetSizes[i] < current)
                return presetSizes[i]
        }
        return Math.max(current - 1, 1)
    }

    // 10 shows as "10"; anything else with one decimal, halves rounding up.
    function displayText(size) {
        if (Math.floor(size) === size)
            return String(size)
        return (Math.floor(size * 10 + 0.5) / 10).toFixed(1)
    }

    // Reads the field in the validator's locale, so "10,5" is ten and a half
    // where the comma is the decimal separator; NaN when it is no number.
    function parseEntry(text) {
        var value = NaN
        try {
            value = Number.fromLocaleString(validator.locale, text)
        } catch (e) {
            value = NaN
        }
        if (isNaN(value))
            value = Number(String(text).replace(",", "."))
        return value
    }

    function _confirm() {
        var value = parseEntry(field.text)
        if (!isNaN(value) && value >= 1 && value <= 999)
            box.sizeSelected(value)
        field.focus = false
        // The shown text follows the caret's size, not what was typed.
        field.text = displayText(currentSize)
        box.editingFinished()
    }

    implicitWidth: 56
    implicitHeight: 24
    Accessible.role: Accessible.SpinBox
    Accessible.name: qsTr("글꼴 크기: ") + currentSize

    onCurrentSizeChanged: field.text = displayText(currentSize)

    Row {
        anchors.fill: parent

        TextField {
            id: field
            objectName: "sizeField"
            width: box.width - steps.width - listButton.width
            height: box.height
            leftPadding: BxSpacing.xs
            rightPadding: 0
            topPadding: 0
            bottomPadding: 0
            text: box.displayText(box.currentSize)
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textPrimary
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            selectByMouse: false
            validator: DoubleValidator {
                id: validator
                bottom: 1
                top: 999
                decimals: 1
            }
            Accessible.name: qsTr("글꼴 크기")
            Accessible.role: Accessible.EditableText
            background: Rectangle {
                radius: BxRadius.xs
                border.width: 1
                color: field.activeFocus ? BxColors.bgTertiary : "transparent"
                border.color: field.activeFocus ? BxColors.brixoRed : BxColors.borderDefault
                Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
            }
            onAccepted: box._confirm()
            // Leaving the field without confirming drops what was typed.
            onActiveFocusChanged: {
                if (!activeFocus)
                    text = box.displayText(box.currentSize)
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onPressed: function(mouse) {
                    if (!field.activeFocus) {
                        field.forceActiveFocus()
                        field.selectAll()
                    }
                }
                onDoubleClicked: field.selectAll()
            }
        }

        Column {
            id: steps
            width: 14
            height: box.height
            Repeater {
                model: [
                    { glyph: "\u25B4", name: qsTr("글꼴 크게"), direction: 1 },
                    { glyph: "\u25BE", name: qsTr("글꼴 작게"), direction: -1 }
                ]
                delegate: AbstractButton {
                    id: stepButton
                    required property var modelData
                    objectName: modelData.direction > 0 ? "sizeUpButton" : "sizeDownButton"
                    width: 14
                    height: box.height / 2
                    focusPolicy: Qt.TabFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name
                    onClicked: box.sizeSelected(box.findNextSize(box.currentSize, modelData.direction))
                    contentItem: Text {
                        text: stepButton.modelData.glyph
                        font.pixelSize: 7
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: stepButton.hovered ? BxColors.textPrimary : BxColors.textMuted
                    }
                    background: Rectangle {
                        radius: BxRadius.xs
                        color: stepButton.pressed ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.1)
                             : stepButton.hovered ? BxColors.bgTertiary : "transparent"
                    }
                }
            }
        }

        AbstractButton {
            id: listButton
            objectName: "sizeListButton"
            width: 14
            height: box.height
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("글꼴 크기 목록")
            onClicked: {
                if (popup.opened)
                    popup.close()
                else
                    popup.open()
            }
            contentItem: Text {
                text: "\u25BE"
                font.pixelSize: 8
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: listButton.hovered ? BxColors.textPrimary : BxColors.textMuted
            }
            background: Rectangle {
                radius: BxRadius.xs
                color: listButton.hovered ? BxColors.bgTertiary : "transparent"
                border.width: 1
                border.color: BxColors.borderDefault
            }
        }
    }

    Popup {
        id: popup
        objectName: "sizePopup"
        y: box.height + 2
        width: 56
        padding: BxSpacing.xs
        height: Math.min(300, box.presetSizes.length * 22 + 2 * BxSpacing.sm)
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: box.editingFinished()

        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                radius: BxRadius.sm
                color: "#20000000"
                visible: !BxColors.isDark
            }
            Rectangle {
                anchors.fill: parent
                radius: BxRadius.sm
                color: BxColors.bgSecondary
                border.width: 1
                border.color: BxColors.borderDefault
            }
        }

        contentItem: ListView {
            id: sizeList
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: box.presetSizes
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: AbstractButton {
                id: sizeRow
                required property var modelData
                width: sizeList.width
                height: 22
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                readonly property bool current: modelData === box.currentSize
                onClicked: {
                    box.sizeSelected(modelData)
                    popup.close()
                }
                contentItem: Text {
                    text: box.displayText(sizeRow.modelData)
                    font.pixelSize: BxFonts.captionSize
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: sizeRow.current ? BxColors.brixoRed : BxColors.textPrimary
                }
                background: Rectangle {
                    radius: BxRadius.xs
                    color: sizeRow.hovered ? BxColors.bgTertiary
                         : sizeRow.current ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.08)
                         : "transparent"
                }
            }
        }
    }
}
