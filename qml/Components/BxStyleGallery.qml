import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// Strip of paragraph-style cards, each drawn in a small version of its style.
// A click asks the owner to apply the style; the card of the caret
// paragraph's style (currentStyle, bound by the owner) is highlighted. "+"
// stores the formatting at the cursor as a new style; press and hold on a
// custom card offers to delete it.
Item {
    id: gallery

    property var editorViewModel: null
    property string currentStyle: "Normal"
    readonly property real scrollX: viewport.contentX
    readonly property real scrollRange: Math.max(0, viewport.contentWidth - viewport.width)
    property real scrollTarget: 0
    readonly property real maxGalleryWidth: 260
    readonly property var styleVisuals: ({
        "Normal": { fontSize: 10, fontWeight: 400, fontItalic: false, fontFamily: "", muted: false },
        "Heading 1": { fontSize: 16, fontWeight: 700, fontItalic: false, fontFamily: "", muted: false },
        "Heading 2": { fontSize: 14, fontWeight: 600, fontItalic: false, fontFamily: "", muted: false },
        "Heading 3": { fontSize: 12, fontWeight: 600, fontItalic: false, fontFamily: "", muted: false },
        "Quote": { fontSize: 10, fontWeight: 400, fontItalic: true, fontFamily: "", muted: true },
        "Code": { fontSize: 9, fontWeight: 400, fontItalic: false, fontFamily: "JetBrains Mono", muted: false }
    })
    readonly property var styleLabels: ({
        "Normal": qsTr("본문"),
        "Heading 1": qsTr("제목 1"),
        "Heading 2": qsTr("제목 2"),
        "Heading 3": qsTr("제목 3"),
        "Quote": qsTr("인용"),
        "Code": qsTr("코드")
    })
    // The cards copy their labels: a change of language builds them anew.
    onStyleLabelsChanged: rebuildStyleModel()
    readonly property var _fallbackStyles: ["Normal", "Heading 1", "Heading 2", "Heading 3", "Quote", "Code"]

    signal styleSelected(string styleName)

    // The room between the arrows. The viewport shows whole cards only: it
    // ends after the last card that fits from where it is scrolled to, and
    // it scrolls from card to card, so no label is cut beside an arrow.
    readonly property real cardRoom: Math.max(0, width - leftArrow.width - rightArrow.width - 2 * BxSpacing.xxs)

    function cardEdges() {
        const edges = []
        for (let i = 0; i < cardRow.children.length; ++i) {
            const card = cardRow.children[i]
            if (card.visible && card.width > 0)
                edges.push({ left: card.x, right: card.x + card.width })
        }
        return edges
    }

    function wholeCardsWidth(from) {
        let end = from
        for (const edge of cardEdges()) {
            if (edge.left >= from - 0.5 && edge.right - from <= cardRoom + 0.5)
                end = Math.max(end, edge.right)
        }
        return end > from ? end - from : cardRoom
    }

    // Set, not bound: the cards' places are laid out by the row in turn.
    function fitViewport() {
        viewport.width = wholeCardsWidth(scrollTarget)
    }
    onCardRoomChanged: Qt.callLater(fitViewport)
    onScrollTargetChanged: Qt.callLater(fitViewport)

    function scrollTo(target) {
        scrollTarget = target
        scrollAnimation.stop()
        scrollAnimation.to = scrollTarget
        scrollAnimation.start()
    }

    function scrollBy(direction) {
        const edges = cardEdges()
        let target = scrollTarget
        if (direction > 0) {
            // The first card not wholly shown starts the view.
            for (const edge of edges) {
                if (edge.right > scrollTarget + viewport.width + 0.5) {
                    target = edge.left
                    break
                }
            }
        } else {
            // The view ends before the first card it showed, as full as it fits.
            for (const edge of edges) {
                if (edge.left < scrollTarget - 0.5 && scrollTarget - edge.left <= cardRoom + 0.5) {
                    target = edge.left
                    break
                }
            }
            if (target === scrollTarget) {
                for (const edge of edges) {
                    if (edge.left < scrollTarget - 0.5)
                        target = edge.left
                }
            }
        }
        scrollTo(target)
    }

    function rebuildStyleModel() {
        styleModel.clear()
        var names = editorViewModel ? editorViewModel.availableStyles() : []
        if (!names || names.length === 0)
            names = _fallbackStyles
        for (var i = 0; i < names.length; ++i) {
            var key = String(names[i])
            var builtIn = styleVisuals.hasOwnProperty(key)
            var look = builtIn ? styleVisuals[key] : null
            styleModel.append({
                key: key,
                label: builtIn ? styleLabels[key] : key,
                fontSize: builtIn ? look.fontSize : 10,
                fontWeight: builtIn ? look.fontWeight : 400,
                fontItalic: builtIn ? look.fontItalic : false,
                fontFamily: builtIn ? look.fontFamily : "",
                muted: builtIn ? look.muted : false,
                builtIn: builtIn
            })
        }
    }

    // Whether a custom style of this name is already listed; adding it again
    // would replace that style's formatting.
    function _customStyleExists(name) {
        for (var i = 0; i < styleModel.count; ++i) {
            var entry = styleModel.get(i)
            if (!entry.builtIn && entry.key === name)
                return true
        }
        return false
    }

    function _addStyle(name) {
        if (name.length === 0 || !editorViewModel)
            return
        if (_customStyleExists(name)) {
            overwriteConfirm.pendingName = name
            overwriteConfirm.open()
            return
        }
        editorViewModel.addCustomStyle(name)
    }

    implicitWidth: Math.min(maxGalleryWidth, cardRow.implicitWidth + leftArrow.width + rightArrow.width + 2 * BxSpacing.xs)
    implicitHeight: 58

    Component.onCompleted: Qt.callLater(rebuildStyleModel)
    onEditorViewModelChanged: Qt.callLater(rebuildStyleModel)

    Connections {
        target: gallery.editorViewModel
        ignoreUnknownSignals: true
        function onStylesChanged() { Qt.callLater(gallery.rebuildStyleModel) }
    }

    ListModel { id: styleModel }

    NumberAnimation {
        id: scrollAnimation
        target: viewport
        property: "contentX"
        duration: 200
        easing.type: Easing.OutCubic
    }

    AbstractButton {
        id: leftArrow
        objectName: "styleScrollLeft"
        width: 16
        height: 50
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: viewport.contentX > 0
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("이전 스타일")
        onClicked: gallery.scrollBy(-1)
        contentItem: Text {
            text: "\u25C0"
            font.pixelSize: BxFonts.captionSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: leftArrow.hovered ? BxColors.textPrimary : BxColors.textMuted
        }
        background: Rectangle {
            radius: BxRadius.xs
            color: leftArrow.hovered ? BxColors.bgTertiary : "transparent"
        }
    }

    Flickable {
        id: viewport
        objectName: "styleViewport"
        anchors.left: leftArrow.right
        anchors.leftMargin: BxSpacing.xxs
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: gallery.cardRoom
        clip: true
        contentWidth: cardRow.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        // A drag ends on the card nearest to where it left the view.
        onMovementEnded: {
            let nearest = 0
            for (const edge of gallery.cardEdges()) {
                if (Math.abs(edge.left - contentX) < Math.abs(nearest - contentX))
                    nearest = edge.left
            }
            gallery.scrollTo(nearest)
        }

        Row {
            id: cardRow
            onPositioningComplete: Qt.callLater(gallery.fitViewport)
            anchors.verticalCenter: parent.verticalCenter
            spacing: BxSpacing.xs

            Repeater {
                model: styleModel
                delegate: AbstractButton {
                    id: card
                    required property string key
                    required property string label
                    required property real fontSize
                    required property int fontWeight
                    required property bool fontItalic
                    required property string fontFamily
                    required property bool muted
                    required property bool builtIn
                    readonly property bool selected: gallery.currentStyle === key

                    objectName: "styleCard_" + key
                    width: Math.max(60, Math.min(120, cardText.implicitWidth + 2 * BxSpacing.sm))
                    height: 50
                    focusPolicy: Qt.TabFocus
                    hoverEnabled: true
                    scale: hovered && !selected ? 1.03 : 1.0
                    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
                    Accessible.role: Accessible.Button
                    Accessible.name: label

                    onClicked: gallery.styleSelected(key)
                    onPressAndHold: {
                        if (builtIn)
                            return
                        styleContextMenu.styleToDelete = key
                        styleContextMenu.popup()
                    }

                    contentItem: Item {
                        Text {
                            id: cardText
                            objectName: "styleCardLabel"
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, card.width - 2 * BxSpacing.xs)
                            text: card.label
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: Math.max(BxFonts.captionSize, Math.min(card.fontSize, 15))
                            font.weight: card.fontWeight
                            font.italic: card.fontItalic
                            font.family: card.fontFamily.length > 0 ? BxFonts.monoFamily : BxFonts.uiFamily
                            color: card.muted ? BxColors.textMuted
                                 : card.selected ? BxColors.textPrimary : BxColors.textSecondary
                            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                        }
                    }
                    background: Rectangle {
                        radius: BxRadius.sm
                        color: card.selected ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.08)
                             : card.hovered ? BxColors.bgTertiary : BxColors.bgSecondary
                        border.width: 1
                        border.color: card.selected ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.3)
                                    : card.hovered ? BxColors.borderHover : BxColors.borderDefault
                        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                        Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                        Rectangle {
                            visible: card.selected
                            anchors.bottom: parent.bottom
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.leftMargin: BxRadius.sm
                            anchors.rightMargin: BxRadius.sm
                            height: BxSpacing.xxs
                            radius: 1
                            color: BxColors.brixoRed
                        }
                        Rectangle {
                            visible: !card.builtIn
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.topMargin: 3
                            anchors.rightMargin: 3
                            width: 5
                            height: 5
                            radius: 2.5
                            color: BxColors.brixoRed
                            opacity: 0.6
                        }
                    }
                }
            }

            AbstractButton {
                id: addButton
                objectName: "styleAddButton"
                width: 50
                height: 50
                visible: gallery.editorViewModel !== null && gallery.editorViewModel !== undefined
                focusPolicy: Qt.TabFocus
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("스타일 추가")
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: qsTr("현재 서식으로 새 스타일 추가")
                onClicked: addStyleDialog.open()
                contentItem: Text {
                    text: "+"
                    font.pixelSize: BxFonts.bodySize + 4
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: addButton.hovered ? BxColors.textPrimary : BxColors.textMuted
                    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                }
                background: Rectangle {
                    radius: BxRadius.sm
                    color: addButton.hovered ? BxColors.bgTertiary : "transparent"
                    border.width: 1
                    border.color: addButton.hovered ? BxColors.borderHover : BxColors.borderDefault
                    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                }
            }
        }
    }

    AbstractButton {
        id: rightArrow
        objectName: "styleScrollRight"
        width: 16
        height: 50
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: viewport.contentX < viewport.contentWidth - viewport.width
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("다음 스타일")
        onClicked: gallery.scrollBy(1)
        contentItem: Text {
            text: "\u25B6"
            font.pixelSize: BxFonts.captionSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: rightArrow.hovered ? BxColors.textPrimary : BxColors.textMuted
        }
        background: Rectangle {
            radius: BxRadius.xs
            color: rightArrow.hovered ? BxColors.bgTertiary : "transparent"
        }
    }

    Menu {
        id: styleContextMenu
        objectName: "styleContextMenu"
        background: BxMenuPanel {}
        property string styleToDelete: ""
        MenuItem {
            objectName: "styleDeleteItem"
            text: qsTr("스타일 삭제")
            icon.source: "qrc:/icons/trash-2.svg"
            onTriggered: {
                if (gallery.editorViewModel && styleContextMenu.styleToDelete.length > 0)
                    gallery.editorViewModel.removeCustomStyle(styleContextMenu.styleToDelete)
            }
        }
    }

    BxDialog {
        id: addStyleDialog
        objectName: "addStyleDialog"
        dialogTitle: qsTr("새 스타일 추가")
        width: 300

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 4
            spacing: BxSpacing.sm

            Label {
                text: qsTr("스타일 이름:")
                font.pixelSize: BxFonts.bodySize
                color: BxColors.textPrimary
            }
            TextField {
                id: styleNameField
                objectName: "styleNameField"
                Layout.fillWidth: true
                placeholderText: qsTr("새 스타일 이름 입력")
                placeholderTextColor: BxColors.textMuted
                font.pixelSize: BxFonts.bodySize
                color: BxColors.textPrimary
                Accessible.name: qsTr("스타일 이름:")
                background: Rectangle {
                    radius: BxRadius.sm
                    color: BxColors.surfaceFloat
                    border.width: 1
                    border.color: styleNameField.activeFocus ? BxColors.brixoRed : BxColors.borderDefault
                }
                onAccepted: addStyleDialog.accept()
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("현재 커서 위치의 서식이 새 스타일로 저장됩니다.")
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textMuted
                wrapMode: Text.Wrap
            }
        }

        BxDialogButtonRow {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            primaryButtonObjectName: "addStyleOkButton"
            onCancelClicked: addStyleDialog.reject()
            onPrimaryClicked: addStyleDialog.accept()
        }

        onAccepted: {
            var name = styleNameField.text.trim()
            styleNameField.text = ""
            gallery._addStyle(name)
        }
        onRejected: styleNameField.text = ""
    }

    // Adding a name that a custom style already has would overwrite that
    // style's formatting, so it is asked first.
    BxConfirmDialog {
        id: overwriteConfirm
        objectName: "styleOverwriteConfirm"
        property string pendingName: ""
        dialogTitle: qsTr("스타일 덮어쓰기")
        message: qsTr("'%1' 스타일이 이미 있습니다. 현재 서식으로 바꿀까요?").arg(pendingName)
        primaryText: qsTr("바꾸기")
        primaryButtonObjectName: "styleOverwriteButton"
        onPrimaryClicked: {
            if (gallery.editorViewModel && pendingName.length > 0)
                gallery.editorViewModel.addCustomStyle(pendingName)
            pendingName = ""
        }
        onCancelClicked: pendingName = ""
    }
}
