import QtQuick
import QtQuick.Controls
import brixo.Theme

// A small editable percentage box of the ribbon (letter spacing, character
// width): steps of 5, shown as "15%", typed text read from its leading
// digits with an optional sign. Only the user's changes emit valueModified.
// Like every ribbon control it takes the keyboard by Tab or by a click into
// its text, never by a click on its arrows; once the user is done with it
// (Enter, Escape, or an arrow used while it had the keyboard) it emits
// editingFinished, and the ribbon gives the keyboard back to the page.
SpinBox {
    id: field

    signal editingFinished()

    implicitWidth: 84
    implicitHeight: 22
    width: 84
    height: 22
    editable: true
    stepSize: 5
    font.pixelSize: BxFonts.captionSize
    focusPolicy: Qt.TabFocus

    textFromValue: function(value) { return value + "%" }
    valueFromText: function(text) {
        var match = /^\s*([+-]?\d+)/.exec(text)
        return match ? parseInt(match[1], 10) : field.value
    }
    validator: RegularExpressionValidator { regularExpression: /\s*[+-]?\d{0,3}\s*%?\s*/ }

    leftPadding: BxSpacing.xs
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0

    contentItem: TextInput {
        text: field.displayText
        font: field.font
        color: BxColors.textPrimary
        selectionColor: BxColors.brixoRed
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !field.editable
        validator: field.validator
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        selectByMouse: true
        // The box takes the typed value as it loses the keyboard.
        onAccepted: field.editingFinished()
        // Escape drops what was typed.
        Keys.onEscapePressed: {
            text = Qt.binding(function() { return field.displayText })
            field.editingFinished()
        }
    }

    Connections {
        target: field.up
        function onPressedChanged() {
            if (!field.up.pressed && field.activeFocus)
                field.editingFinished()
        }
    }
    Connections {
        target: field.down
        function onPressedChanged() {
            if (!field.down.pressed && field.activeFocus)
                field.editingFinished()
        }
    }

    up.indicator: Rectangle {
        x: field.width - width
        width: 14
        height: field.height / 2
        radius: BxRadius.xs
        color: field.up.pressed ? BxColors.bgActive : field.up.hovered ? BxColors.bgTertiary : "transparent"
        Text {
            anchors.centerIn: parent
            text: "\u25B4"
            font.pixelSize: 7
            color: field.up.hovered ? BxColors.textPrimary : BxColors.textMuted
        }
    }

    down.indicator: Rectangle {
        x: field.width - width
        y: field.height / 2
        width: 14
        height: field.height / 2
        radius: BxRadius.xs
        color: field.down.pressed ? BxColors.bgActive : field.down.hovered ? BxColors.bgTertiary : "transparent"
        Text {
            anchors.centerIn: parent
            text: "\u25BE"
            font.pixelSize: 7
            color: field.down.hovered ? BxColors.textPrimary : BxColors.textMuted
        }
    }

    background: Rectangle {
        radius: BxRadius.xs
        color: field.activeFocus ? BxColors.bgTertiary : "transparent"
        border.width: 1
        border.color: field.activeFocus ? BxColors.brixoRed : BxColors.borderDefault
    }
}
