import QtQuick
import QtQuick.Controls
import brixo.Theme

// The vertical ruler beside the page view. It follows the page view's
// scrolling, marks every sheet in view with a centimetre scale and its top
// and bottom margins, and lets the margins of the sheet in the middle of the
// view be dragged; a margin let go is reported in points from that sheet's
// top edge.
Item {
    id: ruler

    property real pageHeight: 841.89
    property real topMargin: 72.0
    property real bottomMargin: 72.0
    property real zoom: 1.0
    property real scrollY: 0.0
    property real pageGap: 0.0
    property bool editable: true

    readonly property real scaledPageHeight: pageHeight * zoom
    readonly property real pitch: (pageHeight + pageGap) * zoom
    readonly property int markerPage: pitch > 0 ? Math.max(0, Math.floor((scrollY + height / 2) / pitch)) : 0
    readonly property real markerPageTop: markerPage * pitch - scrollY
    readonly property real topMarginPx: _drag === "topMargin" ? _dragPx : markerPageTop + topMargin * zoom
    readonly property real bottomMarginPx: _drag === "bottomMargin" ? _dragPx
                                                                     : markerPageTop + (pageHeight - bottomMargin) * zoom
    readonly property real cm: 28.35

    property string _drag: ""
    property real _dragPx: 0

    signal markerMoved(string marker, real pagePt)

    implicitWidth: 20

    Rectangle {
        anchors.fill: parent
        color: BxColors.bgSecondary
        border.width: 1
        border.color: BxColors.borderDefault
    }
    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 1
        color: BxColors.borderDefault
    }

    Canvas {
        id: painter
        anchors.fill: parent
        renderStrategy: Canvas.Cooperative

        onPaint: {
            var ctx = getContext("2d")
            var w = width
            var h = height
            ctx.reset()
            ctx.clearRect(0, 0, w, h)
            var pitch = ruler.pitch
            var first = pitch > 0 ? Math.max(0, Math.floor(ruler.scrollY / pitch)) : 0
            var last = pitch > 0 ? Math.floor((ruler.scrollY + h) / pitch) : 0
            for (var p = first; p <= last; ++p) {
                var top = p * pitch - ruler.scrollY
                var bottomEdge = top + ruler.scaledPageHeight
                var topLine = p === ruler.markerPage ? ruler.topMarginPx : top + ruler.topMargin * ruler.zoom
                var bottomLine = p === ruler.markerPage ? ruler.bottomMarginPx
                                                        : top + (ruler.pageHeight - ruler.bottomMargin) * ruler.zoom
                ctx.fillStyle = BxColors.isDark ? "#111114" : "#E8E8EC"
                ctx.fillRect(0, top, w, topLine - top)
                ctx.fillRect(0, bottomLine, w, bottomEdge - bottomLine)

                ctx.strokeStyle = BxColors.textMuted
                ctx.fillStyle = BxColors.textSecondary
                ctx.font = "9px \"" + BxFonts.uiFamily + "\", sans-serif"
                ctx.textAlign = "center"
                ctx.textBaseline = "middle"
                ctx.lineWidth = 1
                var ticks = ruler._sheetScale(top, bottomEdge)
                for (var i = 0; i < ticks.length; ++i) {
                    var t = ticks[i]
                    ctx.beginPath()
                    ctx.moveTo(w - 8, t.y)
                    ctx.lineTo(w - 1, t.y)
                    ctx.stroke()
                    if (t.label.length > 0)
                        ctx.fillText(t.label, w / 2 - 1, t.y)
                    if (t.half !== null) {
                        ctx.beginPath()
                        ctx.moveTo(w - 5, t.half)
                        ctx.lineTo(w - 1, t.half)
                        ctx.stroke()
                    }
                }

                ctx.globalAlpha = 0.7
                ctx.strokeStyle = BxColors.brixoRed
                ctx.beginPath()
                ctx.moveTo(2, topLine)
                ctx.lineTo(w - 2, topLine)
                ctx.moveTo(2, bottomLine)
                ctx.lineTo(w - 2, bottomLine)
                ctx.stroke()
                ctx.globalAlpha = 1
            }
        }
    }

    // The scale of the sheet whose top edge is at `top`: every whole
    // centimetre within 10 px of the view, with its y, its label (even
    // centimetres only) and the y of the half-centimetre tick after it (null
    // outside the view or below the sheet).
    function _sheetScale(top, bottomEdge) {
        var ticks = []
        var count = Math.ceil(pageHeight / cm)
        for (var i = 0; i <= count; ++i) {
            var y = top + i * cm * zoom
            if (y < -10 || y > height + 10)
                continue
            var half = y + cm / 2 * zoom
            var halfShown = half > -10 && half < height + 10 && half < bottomEdge
            ticks.push({ cm: i, y: y, label: i > 0 && i % 2 === 0 ? String(i) : "", half: halfShown ? half : null })
        }
        return ticks
    }

    function _repaint() { painter.requestPaint() }
    onTopMarginPxChanged: _repaint()
    onBottomMarginPxChanged: _repaint()
    onPageHeightChanged: _repaint()
    onPageGapChanged: _repaint()
    onZoomChanged: _repaint()
    onScrollYChanged: _repaint()
    onHeightChanged: _repaint()
    Connections {
        target: BxColors
        function onIsDarkChanged() { ruler._repaint() }
    }

    // A margin marker: picked up at the press, reported at the release when
    // the pointer moved in between; a click alone changes nothing.
    component Marker: Item {
        id: marker
        property string kind: ""
        property real centre: 0
        property string tip: ""
        property bool _moved: false
        readonly property Item host: parent
        y: centre - 5
        height: 10
        width: host ? host.width : 0
        z: 1

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            enabled: marker.host.editable
            cursorShape: marker.host.editable ? Qt.SizeVerCursor : Qt.ArrowCursor
            onPressed: function(mouse) {
                marker._moved = false
                marker.host._dragPx = marker.centre
                marker.host._drag = marker.kind
            }
            onPositionChanged: function(mouse) {
                if (!pressed)
                    return
                var py = mapToItem(marker.host, mouse.x, mouse.y).y
                if (py !== marker.host._dragPx)
                    marker._moved = true
                marker.host._dragPx = py
            }
            onReleased: {
                var host = marker.host
                if (marker._moved && host.zoom > 0)
                    host.markerMoved(marker.kind, (host._dragPx - host.markerPageTop) / host.zoom)
                marker._moved = false
                host._drag = ""
            }
            onCanceled: {
                marker._moved = false
                marker.host._drag = ""
            }
        }

        ToolTip.visible: area.containsMouse && marker.host._drag === ""
        ToolTip.delay: 500
        ToolTip.text: tip
    }

    Marker {
        objectName: "rulerTopMargin"
        kind: "topMargin"
        centre: ruler.topMarginPx
        tip: qsTr("위쪽 여백")
    }
    Marker {
        objectName: "rulerBottomMargin"
        kind: "bottomMargin"
        centre: ruler.bottomMarginPx
        tip: qsTr("아래쪽 여백")
    }
}
