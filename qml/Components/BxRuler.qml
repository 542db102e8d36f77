import QtQuick
import QtQuick.Controls
import brixo.Theme

// The horizontal ruler above the page: a centimetre scale, the margin areas,
// the caret paragraph's indents and, in a table cell, the column lines. Every
// margin, indent and column line can be dragged; the ruler reports where one
// was let go, in points from the page's left edge, and the receivers apply
// their own limits.
Item {
    id: ruler

    property real pageWidth: 595.28
    property real leftMargin: 72.0
    property real rightMargin: 72.0
    property real zoom: 1.0
    property real leftIndent: 0.0
    property real rightIndent: 0.0
    property real firstLineIndent: 0.0
    property bool indentsVisible: true
    property var cellBox: ({})
    property bool editable: true

    readonly property bool inCell: cellBox !== undefined && cellBox !== null && cellBox.left !== undefined
    readonly property var dividers: inCell && cellBox.dividers !== undefined ? cellBox.dividers : []
    readonly property real scaledPageWidth: pageWidth * zoom
    // Where the page's left edge stands: centred like the page below, and
    // like it held at the left edge when the page is wider than the view.
    readonly property real marginOffset: Math.max(0, (width - scaledPageWidth) / 2)
    readonly property real leftMarginPx: _drag === "leftMargin" ? _dragPx : marginOffset + leftMargin * zoom
    readonly property real rightMarginPx: _drag === "rightMargin" ? _dragPx
                                                                   : marginOffset + (pageWidth - rightMargin) * zoom
    readonly property real boxLeftPx: inCell ? marginOffset + cellBox.left * zoom : leftMarginPx
    readonly property real boxRightPx: inCell ? marginOffset + cellBox.right * zoom : rightMarginPx
    readonly property real leftIndentPx: _drag === "leftIndent" ? _dragPx : boxLeftPx + leftIndent * zoom
    readonly property real firstLinePx: _drag === "firstLine" ? _dragPx : leftIndentPx + firstLineIndent * zoom
    readonly property real rightIndentPx: _drag === "rightIndent" ? _dragPx : boxRightPx - rightIndent * zoom

    // One centimetre, as the ruler counts it.
    readonly property real cm: 28.35

    property string _drag: ""
    property real _dragPx: 0

    signal markerMoved(string marker, real pagePt)

    implicitHeight: 24

    // The scale as drawn: every whole centimetre within 10 px of the view,
    // with its x, its label (none at 0) and the x of the half-centimetre tick
    // after it (null when that lies beyond the view).
    function _scale() {
        var ticks = []
        var count = Math.ceil(pageWidth / cm)
        for (var i = 0; i <= count; ++i) {
            var x = marginOffset + i * cm * zoom
            if (x < -10 || x > width + 10)
                continue
            var half = x + cm / 2 * zoom
            ticks.push({ cm: i, x: x, label: i > 0 ? String(i) : "", half: half < width + 10 ? half : null })
        }
        return ticks
    }

    function dividerPx(i) {
        return _drag === "column:" + i ? _dragPx : marginOffset + dividers[i] * zoom
    }

    Rectangle {
        anchors.fill: parent
        color: BxColors.bgSecondary
        border.width: 1
        border.color: BxColors.borderDefault
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: BxColors.borderDefault
    }

    Canvas {
        id: painter
        anchors.fill: parent
        renderStrategy: Canvas.Cooperative

        onPaint: {
            var ctx = getContext("2d")
            var h = height
            var w = width
            ctx.reset()
            ctx.clearRect(0, 0, w, h)
            var pageRight = ruler.marginOffset + ruler.scaledPageWidth
            ctx.fillStyle = BxColors.isDark ? "#111114" : "#E8E8EC"
            if (ruler.leftMarginPx > ruler.marginOffset)
                ctx.fillRect(ruler.marginOffset, 0, ruler.leftMarginPx - ruler.marginOffset, h)
            if (ruler.rightMarginPx < pageRight)
                ctx.fillRect(ruler.rightMarginPx, 0, pageRight - ruler.rightMarginPx, h)

            ctx.strokeStyle = BxColors.textMuted
            ctx.fillStyle = BxColors.textSecondary
            ctx.font = "10px \"" + BxFonts.uiFamily + "\", sans-serif"
            ctx.textAlign = "center"
            ctx.lineWidth = 1
            var ticks = ruler._scale()
            for (var i = 0; i < ticks.length; ++i) {
                var t = ticks[i]
                ctx.beginPath()
                ctx.moveTo(t.x, h - 8)
                ctx.lineTo(t.x, h - 1)
                ctx.stroke()
                if (t.label.length > 0)
                    ctx.fillText(t.label, t.x, h - 10)
                if (t.half !== null) {
                    ctx.beginPath()
                    ctx.moveTo(t.half, h - 5)
                    ctx.lineTo(t.half, h - 1)
                    ctx.stroke()
                }
            }

            ctx.strokeStyle = BxColors.borderHover
            ctx.beginPath()
            ctx.moveTo(ruler.marginOffset, 0)
            ctx.lineTo(ruler.marginOffset, h)
            ctx.moveTo(pageRight, 0)
            ctx.lineTo(pageRight, h)
            ctx.stroke()

            ctx.globalAlpha = 0.7
            ctx.strokeStyle = BxColors.brixoRed
            ctx.beginPath()
            ctx.moveTo(ruler.leftMarginPx, 2)
            ctx.lineTo(ruler.leftMarginPx, h - 2)
            ctx.moveTo(ruler.rightMarginPx, 2)
            ctx.lineTo(ruler.rightMarginPx, h - 2)
            ctx.stroke()
            ctx.globalAlpha = 1

            ctx.fillStyle = BxColors.textSecondary
            for (var d = 0; d < ruler.dividers.length; ++d)
                ctx.fillRect(ruler.dividerPx(d) - 2, 8, 4, h - 16)

            if (ruler.indentsVisible) {
                ctx.beginPath()
                ctx.moveTo(ruler.firstLinePx - 5, 0)
                ctx.lineTo(ruler.firstLinePx + 5, 0)
                ctx.lineTo(ruler.firstLinePx, 6)
                ctx.closePath()
                ctx.fill()
                var ups = [ruler.leftIndentPx, ruler.rightIndentPx]
                for (var k = 0; k < ups.length; ++k) {
                    ctx.beginPath()
                    ctx.moveTo(ups[k] - 5, h)
                    ctx.lineTo(ups[k] + 5, h)
                    ctx.lineTo(ups[k], h - 6)
                    ctx.closePath()
                    ctx.fill()
                }
            }
        }
    }

    function _repaint() { painter.requestPaint() }
    on_DragPxChanged: _repaint()
    onDividersChanged: _repaint()
    onLeftMarginPxChanged: _repaint()
    onRightMarginPxChanged: _repaint()
    onLeftIndentPxChanged: _repaint()
    onFirstLinePxChanged: _repaint()
    onRightIndentPxChanged: _repaint()
    onIndentsVisibleChanged: _repaint()
    onPageWidthChanged: _repaint()
    onZoomChanged: _repaint()
    onWidthChanged: _repaint()
    Connections {
        target: BxColors
        function onIsDarkChanged() { ruler._repaint() }
    }

    // One draggable marker. A press only picks it up; it is reported at the
    // release, and only when the pointer moved in between: a click alone
    // changes nothing.
    component Marker: Item {
        id: marker
        property string kind: ""
        property real centre: 0
        property string tip: ""
        property bool _moved: false
        // The ruler the marker stands on (markers and the column repeater's
        // markers are its children).
        readonly property Item host: parent
        x: centre - 5
        width: 10

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            enabled: marker.host.editable
            cursorShape: marker.host.editable ? Qt.SizeHorCursor : Qt.ArrowCursor
            onPressed: function(mouse) {
                marker._moved = false
                marker.host._dragPx = marker.centre
                marker.host._drag = marker.kind
            }
            onPositionChanged: function(mouse) {
                if (!pressed)
                    return
                var px = mapToItem(ruler, mouse.x, mouse.y).x
                if (px !== marker.host._dragPx)
                    marker._moved = true
                marker.host._dragPx = px
            }
            onReleased: {
                if (marker._moved && marker.host.zoom > 0)
                    marker.host.markerMoved(marker.kind, (marker.host._dragPx - marker.host.marginOffset) / marker.host.zoom)
                marker._moved = false
                marker.host._drag = ""
            }
            onCanceled: {
                marker._moved = false
                marker.host._drag = ""
            }
        }

        ToolTip.visible: area.containsMouse && marker.host._drag === "" && tip.length > 0
        ToolTip.delay: 500
        ToolTip.text: tip
    }

    Marker {
        objectName: "rulerLeftMargin"
        kind: "leftMargin"
        centre: ruler.leftMarginPx
        y: 7
        height: ruler.height - 14
        z: 1
        tip: qsTr("왼쪽 여백")
    }
    Marker {
        objectName: "rulerRightMargin"
        kind: "rightMargin"
        centre: ruler.rightMarginPx
        y: 7
        height: ruler.height - 14
        z: 1
        tip: qsTr("오른쪽 여백")
    }
    Repeater {
        model: ruler.dividers.length
        delegate: Marker {
            required property int index
            objectName: "rulerColumn" + index
            kind: "column:" + index
            centre: ruler.dividerPx(index)
            y: 7
            height: ruler.height - 14
            z: 2
            tip: qsTr("열 경계")
        }
    }
    Marker {
        objectName: "rulerFirstLine"
        kind: "firstLine"
        centre: ruler.firstLinePx
        visible: ruler.indentsVisible
        y: 0
        height: 7
        z: 1
        tip: qsTr("첫 줄 들여쓰기")
    }
    Marker {
        objectName: "rulerLeftIndent"
        kind: "leftIndent"
        centre: ruler.leftIndentPx
        visible: ruler.indentsVisible
        y: ruler.height - 7
        height: 7
        z: 1
        tip: qsTr("왼쪽 들여쓰기")
    }
    Marker {
        objectName: "rulerRightIndent"
        kind: "rightIndent"
        centre: ruler.rightIndentPx
        visible: ruler.indentsVisible
        y: ruler.height - 7
        height: 7
        z: 1
        tip: qsTr("오른쪽 들여쓰기")
    }
}
