import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// A clickable tile for one document: type badge, name and date (and, when
// given, size and path). It lifts on hover and squishes on press.
AbstractButton {
    id: card

    required property string fileName
    required property string docType
    required property string modified
    property string fileSize: ""
    property string filePath: ""

    readonly property string _type: docType.toLowerCase()
    readonly property color _badgeText: _type === "hwpx" ? BxColors.brixoRed
                                      : _type === "docx" ? BxColors.safetyInfo
                                      : _type === "md" ? BxColors.safetyRun
                                      : _type === "pdf" ? BxColors.safetyStop
                                      : BxColors.textSecondary
    readonly property bool _accented: ["hwpx", "docx", "md", "pdf"].indexOf(_type) >= 0
    readonly property color _badgeFill: _accented ? Qt.rgba(_badgeText.r, _badgeText.g, _badgeText.b, 0.15)
                                                  : BxColors.bgTertiary

    implicitWidth: BxSpacing.cardWidth
    implicitHeight: BxSpacing.cardHeight
    hoverEnabled: true
    transformOrigin: Item.Center

    state: pressed ? "pressed" : (hovered ? "hovered" : "")
    states: [
        State {
            name: "hovered"
            PropertyChanges { target: card; scale: 1.02 }
            PropertyChanges { target: cardBg; color: BxColors.bgTertiary; border.color: BxColors.borderHover }
            PropertyChanges { target: shadowRect; opacity: 0.6 }
        },
        State {
            name: "pressed"
            PropertyChanges { target: card; scale: 0.97 }
            PropertyChanges { target: cardBg; color: Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.08)
                              border.color: BxColors.brixoRed }
            PropertyChanges { target: shadowRect; opacity: 0.2 }
        }
    ]
    transitions: Transition {
        NumberAnimation { properties: "scale,opacity"; duration: 200; easing.type: Easing.OutCubic }
        ColorAnimation { duration: 200; easing.type: Easing.OutCubic }
    }

    background: Item {
        Rectangle {
            id: shadowRect
            objectName: "cardShadow"
            x: -2
            y: 0
            width: parent.width + 4
            height: parent.height + 2
            radius: BxRadius.md + 2
            color: "#20000000"
            opacity: 0.3
            visible: !BxColors.isDark
        }
        Rectangle {
            id: cardBg
            objectName: "cardBackground"
            anchors.fill: parent
            radius: BxRadius.md
            color: BxColors.bgSecondary
            border.width: 1
            border.color: BxColors.borderDefault
        }
    }

    contentItem: ColumnLayout {
        spacing: BxSpacing.xs

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: BxSpacing.md
            Layout.leftMargin: BxSpacing.md
            Layout.rightMargin: BxSpacing.md
            spacing: BxSpacing.sm

            Rectangle {
                objectName: "docTypeBadge"
                implicitWidth: docTypeLabel.implicitWidth + 2 * BxSpacing.md
                implicitHeight: docTypeLabel.implicitHeight + BxSpacing.sm
                radius: height / 2
                color: card._badgeFill
                Text {
                    id: docTypeLabel
                    objectName: "docTypeLabel"
                    anchors.centerIn: parent
                    text: card.docType
                    font.pixelSize: BxFonts.captionSize
                    font.weight: BxFonts.weightSemiBold
                    font.family: BxFonts.monoFamily
                    color: card._badgeText
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "fileSizeLabel"
                visible: card.fileSize.length > 0
                text: card.fileSize
                font.pixelSize: BxFonts.captionSize
                font.family: BxFonts.monoFamily
                color: BxColors.textMuted
            }
        }

        Text {
            objectName: "fileNameLabel"
            Layout.fillWidth: true
            Layout.leftMargin: BxSpacing.md
            Layout.rightMargin: BxSpacing.md
            text: card.fileName
            font.pixelSize: BxFonts.bodySize
            font.weight: BxFonts.weightMedium
            color: BxColors.textPrimary
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideMiddle
        }

        Item { Layout.fillHeight: true }

        Text {
            objectName: "filePathLabel"
            Layout.fillWidth: true
            Layout.leftMargin: BxSpacing.md
            Layout.rightMargin: BxSpacing.md
            visible: card.filePath.length > 0
            text: card.filePath
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textMuted
            opacity: 0.7
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }

        Text {
            objectName: "modifiedLabel"
            Layout.leftMargin: BxSpacing.md
            Layout.bottomMargin: BxSpacing.md
            text: card.modified
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textMuted
        }
    }
}
