import QtQuick
import QtQuick.Controls
import brixo.Theme

// The ribbon's square on/off button, lit in the brand red. Pages that show a
// state of the document bind `shownState`: the button then always shows that
// state, also after a click that the document refused. A click still flips
// `checked` first, so a handler that reads it sees the state asked for.
AbstractButton {
    id: control

    property string iconSource: ""
    property bool isBold: false
    property bool isItalic: false
    property bool isUnderline: false
    property bool isStrikethrough: false
    // The state to show, bound by the page; undefined leaves `checked` to the
    // clicks alone (a toggle that opens a dialog).
    property var shownState: undefined

    readonly property string _iconName: {
        var s = String(iconSource)
        if (s.length === 0)
            return ""
        s = s.substring(s.lastIndexOf("/") + 1)
        return s.endsWith(".svg") ? s.substring(0, s.length - 4) : s
    }
    readonly property color _red: BxColors.brixoRed
    function _redAt(alpha) { return Qt.rgba(_red.r, _red.g, _red.b, alpha) }

    function _showState() {
        if (shownState !== undefined && checked !== !!shownState)
            checked = !!shownState
    }

    checkable: true
    checked: shownState !== undefined ? !!shownState : false
    onShownStateChanged: _showState()
    // After the page's handler has run: a refused change leaves the shown
    // state as it was.
    onClicked: Qt.callLater(_showState)

    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    padding: BxSpacing.buttonPaddingV
    implicitWidth: iconSource.length > 0 ? Math.max(BxSpacing.xl + BxSpacing.md, 30)
                                         : Math.max(BxSpacing.xl + BxSpacing.sm, 30)
    implicitHeight: Math.max(BxSpacing.ribbonHeight - BxSpacing.xl - BxSpacing.lg - BxSpacing.sm, 30)

    scale: pressed && enabled ? 0.97 : 1.0
    Behavior on scale { NumberAnimation { duration: 80; easing.type: Easing.OutQuad } }

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.name: ToolTip.text.length > 0 ? ToolTip.text : text

    contentItem: Item {
        BxIcon {
            anchors.centerIn: parent
            visible: control._iconName.length > 0
            size: 18
            name: control._iconName
            color: !control.enabled ? BxColors.iconDisabled
                 : control.checked || control.pressed ? control._red
                 : control.hovered ? BxColors.iconHover : BxColors.iconDefault
        }
        Text {
            anchors.centerIn: parent
            visible: control._iconName.length === 0
            text: control.text
            font.pixelSize: BxFonts.bodySize
            font.bold: control.isBold
            font.italic: control.isItalic
            font.underline: control.isUnderline
            font.strikeout: control.isStrikethrough
            color: !control.enabled ? BxColors.textMuted
                 : control.checked ? control._red
                 : control.hovered ? BxColors.textPrimary : BxColors.textSecondary
            Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }
    }

    background: Rectangle {
        radius: BxRadius.sm
        color: !control.enabled ? "transparent"
             : control.checked && control.pressed ? control._redAt(0.25)
             : control.checked && control.hovered ? control._redAt(0.18)
             : control.checked ? control._redAt(0.12)
             : control.pressed ? BxColors.bgActive
             : control.hovered ? BxColors.bgHover : "transparent"
        border.width: control.checked && control.enabled ? 1 : 0
        border.color: control.checked && control.enabled ? control._redAt(0.3) : "transparent"
        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
        Behavior on border.color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }
}
