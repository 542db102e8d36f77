import QtQuick
import brixo.Theme

// A vertical line between groups of ribbon tools.
Rectangle {
    width: 1
    height: BxSpacing.ribbonHeight - BxSpacing.xxl
    color: BxColors.borderDefault
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
}
