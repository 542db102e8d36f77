import QtQuick
import QtQuick.Controls
import brixo.Theme

// The small toolbar that rises beside a selection made with the mouse. The
// canvas decides when: it raises an anchor where the selection ended and
// clears it on the next key, press, scroll or zoom. The toolbar shows which
// formats are on and reports the button pressed; the main window applies it.
Item {
    id: toolbar

    property var canvas: null
    property var editorViewModel: null
    property var keymap: ({})
    property color fontColor: "#FF0000"
    property color highlightColor: "#FFFF00"

    readonly property rect anchorRect: canvas ? canvas.selectionToolbarAnchor : Qt.rect(0, 0, 0, 0)
    readonly property bool shown: anchorRect.height > 0
    readonly property point _line: shown && canvas && parent
                                   ? canvas.mapToItem(parent, anchorRect.x, anchorRect.y) : Qt.point(0, 0)
    readonly property point _origin: shown && canvas && parent ? canvas.mapToItem(parent, 0, 0) : Qt.point(0, 0)
    readonly property real _above: _line.y - height - BxSpacing.sm

    signal boldClicked()
    signal italicClicked()
    signal underlineClicked()
    signal strikethroughClicked()
    signal fontColorClicked()
    signal highlightClicked()
    signal linkClicked()

    function _keyHint(actionId) {
        if (!keymap)
            return ""
        var key = keymap[actionId]
        if (!key || String(key).length === 0)
            return ""
        return " (" + key + ")"
    }

    width: row.width + 2 * BxSpacing.xs
    height: row.height + 2 * BxSpacing.xs
    x: {
        var left = _line.x - width / 2
        if (canvas)
            left = Math.min(left, _origin.x + canvas.width - width - BxSpacing.sm)
        return Math.max(left, _origin.x + BxSpacing.sm)
    }
    y: _above >= _origin.y ? _above : _line.y + anchorRect.height + BxSpacing.sm

    opacity: shown ? 1 : 0
    visible: opacity > 0
    enabled: shown
    Behavior on opacity {
        NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
    }

    Rectangle {
        objectName: "miniToolbarShadow"
        visible: !BxColors.isDark
        x: -1
        y: 1
        width: parent.width + 2
        height: parent.height + 1
        radius: BxRadius.md
        color: Qt.rgba(0, 0, 0, 0.08)
    }

    Rectangle {
        anchors.fill: parent
        color: BxColors.bgSecondary
        border.width: 1
        border.color: BxColors.borderDefault
        radius: BxRadius.md
    }

    component MiniButton: Button {
        id: mini
        property string iconSource: ""
        property string tip: ""
        property bool active: false
        property color swatch: "transparent"
        readonly property bool _hasSwatch: swatch.a > 0
        implicitWidth: BxSpacing.toolbarHeight
        implicitHeight: BxSpacing.toolbarHeight
        padding: 0
        flat: true
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: tip
        ToolTip.visible: hovered && tip.length > 0
        ToolTip.delay: 400
        ToolTip.text: tip
        contentItem: Item {
            BxIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: mini._hasSwatch ? -2 : 0
                name: mini.iconSource
                size: 18
                color: mini.active ? BxColors.brixoRed : mini.hovered ? BxColors.iconHover : BxColors.iconDefault
            }
            Rectangle {
                visible: mini._hasSwatch
                width: 18
                height: 3
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: BxSpacing.xs + 1
                color: mini.swatch
            }
        }
        background: Rectangle {
            radius: BxRadius.sm
            color: mini.pressed || mini.hovered ? BxColors.bgTertiary
                   : mini.active ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.10)
                                 : "transparent"
        }
    }

    component Separator: Rectangle {
        width: 1
        height: BxSpacing.lg
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        color: BxColors.borderDefault
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: BxSpacing.xxs

        MiniButton {
            objectName: "miniBold"
            iconSource: "bold"
            active: toolbar.editorViewModel ? toolbar.editorViewModel.isBold === true : false
            tip: qsTr("굵게") + toolbar._keyHint("format.bold")
            onClicked: toolbar.boldClicked()
        }
        MiniButton {
            objectName: "miniItalic"
            iconSource: "italic"
            active: toolbar.editorViewModel ? toolbar.editorViewModel.isItalic === true : false
            tip: qsTr("기울임") + toolbar._keyHint("format.italic")
            onClicked: toolbar.italicClicked()
        }
        MiniButton {
            objectName: "miniUnderline"
            iconSource: "underline"
            active: toolbar.editorViewModel ? toolbar.editorViewModel.isUnderline === true : false
            tip: qsTr("밑줄") + toolbar._keyHint("format.underline")
            onClicked: toolbar.underlineClicked()
        }
        MiniButton {
            objectName: "miniStrikethrough"
            iconSource: "strikethrough"
            active: toolbar.editorViewModel ? toolbar.editorViewModel.isStrikethrough === true : false
            tip: qsTr("취소선")
            onClicked: toolbar.strikethroughClicked()
        }
        Separator {}
        MiniButton {
            objectName: "miniFontColor"
            iconSource: "type"
            swatch: toolbar.fontColor
            tip: qsTr("글자 색")
            onClicked: toolbar.fontColorClicked()
        }
        MiniButton {
            objectName: "miniHighlight"
            iconSource: "highlighter"
            swatch: toolbar.highlightColor
            tip: qsTr("형광펜")
            onClicked: toolbar.highlightClicked()
        }
        Separator {}
        MiniButton {
            objectName: "miniLink"
            iconSource: "link-2"
            tip: qsTr("링크")
            onClicked: toolbar.linkClicked()
        }
    }
}
