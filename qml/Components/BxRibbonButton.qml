import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The ribbon's command button: a tinted icon and an optional label in one of
// three layouts ("large", "small", anything else the default). A button with
// an unavailableReason is inert: greyed, deaf to clicks, but still hovered so
// that its tool tip can say why.
AbstractButton {
    id: control

    property string iconSource: ""
    property string tooltipText: ""
    property string unavailableReason: ""
    readonly property bool inert: unavailableReason.length > 0
    property string displayMode: ""

    readonly property bool _large: displayMode === "large"
    readonly property bool _small: displayMode === "small"
    // Icon name for the icon provider: "qrc:/icons/table.svg" draws "table".
    readonly property string _iconName: {
        var s = String(iconSource)
        if (s.length === 0)
            return ""
        s = s.substring(s.lastIndexOf("/") + 1)
        return s.endsWith(".svg") ? s.substring(0, s.length - 4) : s
    }
    readonly property bool _usable: enabled && !inert
    readonly property color _tint: !_usable ? BxColors.iconDisabled
                                 : pressed ? BxColors.textPrimary
                                 : hovered ? BxColors.iconHover : BxColors.iconDefault
    readonly property color _labelColor: _usable ? (hovered ? BxColors.textPrimary : BxColors.textSecondary)
                                                 : BxColors.textMuted

    // A grid has `rows` and is as wide as all its columns; a column of two or
    // more buttons is taller than one and a half of them.
    readonly property bool _parentIsColumn: {
        var p = parent
        if (!p || p.rows !== undefined)
            return false
        return p.implicitHeight > 1.5 * implicitHeight
    }
    readonly property real _columnWidth: {
        var p = parent
        var widest = implicitWidth
        if (!p)
            return widest
        var kids = p.children
        for (var i = 0; i < kids.length; ++i) {
            if (kids[i].visible && kids[i].implicitWidth > widest)
                widest = kids[i].implicitWidth
        }
        return widest
    }

    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    topPadding: _small ? BxSpacing.xs : BxSpacing.buttonPaddingV
    bottomPadding: topPadding
    leftPadding: _small ? BxSpacing.buttonPaddingV : BxSpacing.buttonPaddingH
    rightPadding: leftPadding
    implicitWidth: Math.max(_large ? 48 : _small ? 28 : 42, leftPadding + implicitContentWidth + rightPadding)
    implicitHeight: _small ? 22 : BxSpacing.ribbonHeight - BxSpacing.xl
    width: _small && _parentIsColumn ? _columnWidth : implicitWidth

    scale: pressed && _usable ? 0.97 : 1.0
    Behavior on scale { NumberAnimation { duration: 80; easing.type: Easing.OutQuad } }

    Accessible.role: Accessible.Button
    Accessible.name: tooltipText.length > 0 ? tooltipText : text

    // A popup or menu the button opens stands just below it, where its tip
    // stands: the tip gives way while one is open. `heldPopup` names one
    // made elsewhere; menus declared inside the button are found by
    // themselves.
    property var heldPopup: null
    function _holdsOpenPopup() {
        if (heldPopup && heldPopup.opened)
            return true
        for (var i = 0; i < data.length; ++i) {
            if (data[i] && data[i].opened === true)
                return true
        }
        return false
    }
    ToolTip.visible: hovered && !inert && !_holdsOpenPopup() && (tooltipText.length > 0 || text.length > 0)
    ToolTip.delay: 400
    ToolTip.text: tooltipText.length > 0 ? tooltipText : text

    contentItem: Loader {
        id: contentLoader
        sourceComponent: control._large ? largeComponent : control._small ? smallComponent : defaultComponent
    }

    background: Rectangle {
        id: bg
        radius: BxRadius.sm
        color: (control.checked || control.pressed) && control.enabled ? BxColors.bgActive
             : control.hovered && control.enabled ? BxColors.bgHover : "transparent"
        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }

    Component {
        id: largeComponent
        ColumnLayout {
            spacing: BxSpacing.xxs
            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                BxIcon {
                    anchors.centerIn: parent
                    size: 28
                    name: control._iconName
                    color: control._tint
                }
            }
            Text {
                visible: control.text.length > 0
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 64
                text: control.text
                font.pixelSize: BxFonts.captionSize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: control._labelColor
                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
            }
        }
    }

    Component {
        id: smallComponent
        // A positioner, not a layout: a button widened to its column keeps
        // icon and label at the left.
        Row {
            spacing: 2
            BxIcon {
                anchors.verticalCenter: parent.verticalCenter
                size: 18
                name: control._iconName
                color: control._tint
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.text.length > 0
                text: control.text
                font.pixelSize: BxFonts.captionSize
                color: control._labelColor
                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
            }
        }
    }

    Component {
        id: defaultComponent
        ColumnLayout {
            spacing: 2
            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                BxIcon {
                    anchors.centerIn: parent
                    visible: control._iconName.length > 0
                    size: 18
                    name: control._iconName
                    color: control._tint
                }
            }
            Text {
                visible: control.text.length > 0
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                text: control.text
                font.pixelSize: BxFonts.captionSize
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: control._labelColor
                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
            }
        }
    }

    // Lies over content and background while the button is inert: takes the
    // hover for the reason's tool tip and swallows every press.
    MouseArea {
        id: inertGuard
        anchors.fill: parent
        visible: control.inert
        enabled: control.inert
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        cursorShape: Qt.ArrowCursor
        onPressed: function(mouse) { mouse.accepted = true }
        onClicked: function(mouse) { mouse.accepted = true }
        ToolTip.visible: containsMouse
        ToolTip.delay: 400
        ToolTip.text: control.unavailableReason
    }
}
