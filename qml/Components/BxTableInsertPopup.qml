import QtQuick
import QtQuick.Controls
import brixo.Theme

// The grid from which a new table's size is picked: the pointer's cell sets
// the columns and rows, a click asks the owner for that table.
Popup {
    id: popup

    readonly property int maxCols: 10
    readonly property int maxRows: 8
    readonly property int cellSize: 20
    readonly property int cellSpacing: 2
    property int hoverCol: 0
    property int hoverRow: 0

    signal tableInsertRequested(int rows, int cols)

    padding: BxSpacing.sm
    width: contentItem.implicitWidth + 2 * padding
    height: contentItem.implicitHeight + 2 * padding
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    BxPopupEscape { popup: popup }

    // Arithmetic hit test in the grid's own pixels: the gap after a cell
    // belongs to that cell; positions outside clamp to the grid.
    function _hoverAt(x, y) {
        var step = cellSize + cellSpacing
        hoverCol = Math.max(0, Math.min(maxCols, Math.floor(x / step) + 1))
        hoverRow = Math.max(0, Math.min(maxRows, Math.floor(y / step) + 1))
    }

    function _commit() {
        if (hoverCol <= 0 || hoverRow <= 0)
            return false
        tableInsertRequested(hoverRow, hoverCol)
        close()
        return true
    }

    onClosed: {
        hoverCol = 0
        hoverRow = 0
    }

    background: Rectangle {
        color: BxColors.bgSecondary
        border.width: 1
        border.color: BxColors.borderDefault
        radius: BxRadius.md

        Rectangle {
            objectName: "tableInsertShadow"
            visible: !BxColors.isDark
            z: -1
            anchors.fill: parent
            anchors.margins: -2
            radius: BxRadius.md
            color: "#20000000"
        }
    }

    contentItem: Column {
        spacing: BxSpacing.sm
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("표 삽입")

        Label {
            objectName: "tableInsertLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: popup.hoverCol > 0 && popup.hoverRow > 0
                  ? qsTr("%1 × %2 표").arg(popup.hoverCol).arg(popup.hoverRow)
                  : qsTr("표 삽입")
            font.pixelSize: BxFonts.captionSize
            font.weight: BxFonts.weightMedium
            color: popup.hoverCol > 0 ? BxColors.textPrimary : BxColors.textSecondary
        }

        Item {
            width: popup.maxCols * (popup.cellSize + popup.cellSpacing) - popup.cellSpacing
            height: popup.maxRows * (popup.cellSize + popup.cellSpacing) - popup.cellSpacing

            Grid {
                columns: popup.maxCols
                spacing: popup.cellSpacing

                Repeater {
                    objectName: "tableInsertCells"
                    model: popup.maxCols * popup.maxRows
                    delegate: Rectangle {
                        required property int index
                        readonly property bool highlighted: (index % popup.maxCols) + 1 <= popup.hoverCol
                                                            && Math.floor(index / popup.maxCols) + 1 <= popup.hoverRow
                        width: popup.cellSize
                        height: popup.cellSize
                        radius: BxRadius.xs
                        border.width: 1
                        color: highlighted ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.2)
                                           : BxColors.bgTertiary
                        border.color: highlighted ? BxColors.brixoRed : BxColors.borderDefault
                        Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.OutCubic } }
                        Behavior on border.color { ColorAnimation { duration: 80; easing.type: Easing.OutCubic } }
                    }
                }
            }

            MouseArea {
                objectName: "tableInsertGrid"
                anchors.fill: parent
                hoverEnabled: true
                Accessible.role: Accessible.Table
                Accessible.name: qsTr("표 크기 고르기")
                Accessible.description: popup.hoverCol > 0 && popup.hoverRow > 0
                                        ? qsTr("%1행 × %2열").arg(popup.hoverRow).arg(popup.hoverCol)
                                        : qsTr("마우스를 올려 크기 고르기")
                onPositionChanged: function(mouse) { popup._hoverAt(mouse.x, mouse.y) }
                onExited: {
                    popup.hoverCol = 0
                    popup.hoverRow = 0
                }
                // A press with no hover before it (the pointer already
                // standing where the grid opened, a touch) still picks the
                // cell under it.
                onClicked: function(mouse) {
                    popup._hoverAt(mouse.x, mouse.y)
                    popup._commit()
                }
            }
        }
    }
}
