import QtQuick
import QtQuick.Controls
import brixo.Theme

// Font family picker: shows the family at the caret in its own face and opens
// a searchable list of families (five Korean ones pinned on top, then the
// recent ones the owner names, then every family of the font database).
Item {
    id: box

    property string currentFamily: "맑은 고딕"
    property var recentFonts: []
    readonly property var koreanFonts: ["맑은 고딕", "나눔고딕", "바탕", "돋움", "궁서"]
    property var allFonts: Qt.fontFamilies()
    readonly property bool popupOpen: popup.visible
    readonly property bool popupCommittedOpen: popup.opened

    signal fontSelected(string family)
    signal editingFinished()

    function togglePopup() {
        if (popupOpen)
            popup.close()
        else
            popup.open()
    }

    function buildModel() {
        var filter = searchField.text.toLowerCase()
        var added = ({})
        var rows = []
        function matches(name) { return filter.length === 0 || name.toLowerCase().indexOf(filter) >= 0 }
        var korean = 0
        for (var i = 0; i < koreanFonts.length; ++i) {
            var k = koreanFonts[i]
            if (matches(k) && !added.hasOwnProperty(k)) {
                rows.push({ name: k, section: "korean", isSeparator: false })
                added[k] = true
                ++korean
            }
        }
        var recent = []
        if (recentFonts && recentFonts.length > 0) {
            for (var r = 0; r < recentFonts.length; ++r) {
                var name = String(recentFonts[r])
                if (matches(name) && !added.hasOwnProperty(name)) {
                    recent.push({ name: name, section: "recent", isSeparator: false })
                    added[name] = true
                }
            }
            if (recent.length > 0) {
                if (korean > 0)
                    rows.push({ name: "", section: "", isSeparator: true })
                rows = rows.concat(recent)
            }
        }
        if (korean > 0 || recent.length > 0)
            rows.push({ name: "", section: "", isSeparator: true })
        for (var f = 0; f < allFonts.length; ++f) {
            var family = allFonts[f]
            if (matches(family) && !added.hasOwnProperty(family)) {
                rows.push({ name: family, section: "", isSeparator: false })
                added[family] = true
            }
        }
        return rows
    }

    function _rebuild() {
        fontModel.clear()
        var rows = buildModel()
        for (var i = 0; i < rows.length; ++i)
            fontModel.append(rows[i])
    }

    implicitWidth: 140
    implicitHeight: 24
    Accessible.role: Accessible.ComboBox
    Accessible.name: qsTr("글꼴: ") + currentFamily

    Component.onCompleted: _rebuild()

    ListModel { id: fontModel }

    AbstractButton {
        id: button
        anchors.fill: parent
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("글꼴: ") + box.currentFamily
        onClicked: box.togglePopup()

        contentItem: Row {
            spacing: BxSpacing.xxs
            Text {
                width: button.width - arrow.width - parent.spacing
                height: button.height
                leftPadding: BxSpacing.xs
                text: box.currentFamily
                font.family: box.currentFamily
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textPrimary
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                id: arrow
                height: button.height
                rightPadding: BxSpacing.xs
                text: "\u25BE"
                font.pixelSize: 8
                color: BxColors.textMuted
                verticalAlignment: Text.AlignVCenter
            }
        }
        background: Rectangle {
            radius: BxRadius.xs
            border.width: 1
            color: button.hovered ? BxColors.bgTertiary : "transparent"
            border.color: button.hovered ? BxColors.borderHover : BxColors.borderDefault
            Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
    }

    Popup {
        id: popup
        objectName: "fontPopup"
        y: box.height + 2
        width: 220
        padding: BxSpacing.xs
        height: Math.min(400, popupColumn.implicitHeight + 2 * BxSpacing.md)
        modal: false
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: box.editingFinished()

        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                radius: BxRadius.md
                color: "#20000000"
                visible: !BxColors.isDark
            }
            Rectangle {
                anchors.fill: parent
                radius: BxRadius.md
                color: BxColors.bgSecondary
                border.width: 1
                border.color: BxColors.borderDefault
            }
        }

        contentItem: Column {
            id: popupColumn
            spacing: BxSpacing.xxs

            TextField {
                id: searchField
                objectName: "fontSearchField"
                width: parent.width
                height: 24
                leftPadding: BxSpacing.sm
                topPadding: 2
                bottomPadding: 2
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textPrimary
                placeholderText: qsTr("글꼴 검색...")
                placeholderTextColor: BxColors.textMuted
                Accessible.name: qsTr("글꼴 검색")
                Accessible.role: Accessible.EditableText
                background: Rectangle {
                    radius: BxRadius.xs
                    color: BxColors.bgTertiary
                    border.width: 1
                    border.color: searchField.activeFocus ? BxColors.brixoRed : BxColors.borderDefault
                }
                Component.onCompleted: forceActiveFocus()
                onTextChanged: box._rebuild()
            }

            ListView {
                id: fontList
                objectName: "fontList"
                width: parent.width
                height: Math.min(350, contentHeight)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: fontModel
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                section.property: "section"
                section.delegate: Item {
                    id: header
                    required property string section
                    // The list shows every section header itself, so a header
                    // without a title hides its label and line, not itself.
                    readonly property bool titled: section === "korean" || section === "recent"
                    width: fontList.width
                    height: titled ? 20 : 0
                    visible: height > 0
                    Text {
                        visible: header.titled
                        anchors.left: parent.left
                        anchors.leftMargin: BxSpacing.xs
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.section === "korean" ? qsTr("한국어 글꼴") : qsTr("최근 사용")
                        font.pixelSize: BxFonts.captionSize
                        font.weight: BxFonts.weightSemiBold
                        color: BxColors.textMuted
                    }
                    Rectangle {
                        visible: header.titled
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: BxColors.borderDefault
                    }
                }
                delegate: ItemDelegate {
                    id: row
                    required property string name
                    required property string section
                    required property bool isSeparator
                    width: fontList.width
                    padding: 0
                    height: isSeparator ? 9 : 30
                    enabled: !isSeparator
                    hoverEnabled: true
                    focusPolicy: Qt.NoFocus
                    onClicked: {
                        box.fontSelected(row.name)
                        popup.close()
                    }
                    contentItem: Item {
                        Rectangle {
                            visible: row.isSeparator
                            anchors.centerIn: parent
                            width: parent.width - 2 * BxSpacing.sm
                            height: 1
                            color: BxColors.borderDefault
                        }
                        Row {
                            visible: !row.isSeparator
                            anchors.fill: parent
                            spacing: BxSpacing.xs
                            Text {
                                width: row.section.length > 0 ? 16 : 0
                                visible: row.section.length > 0
                                height: parent.height
                                text: row.section === "korean" ? "\u2605" : "\u23F0"
                                font.pixelSize: 10
                                color: BxColors.textMuted
                                verticalAlignment: Text.AlignVCenter
                            }
                            Text {
                                width: parent.width - x
                                height: parent.height
                                text: row.name
                                font.family: row.name
                                font.pixelSize: BxFonts.bodySize
                                elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter
                                color: row.name === box.currentFamily ? BxColors.brixoRed : BxColors.textPrimary
                            }
                        }
                    }
                    background: Rectangle {
                        visible: !row.isSeparator
                        radius: BxRadius.xs
                        color: row.hovered ? BxColors.bgTertiary
                             : row.name === box.currentFamily
                               ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.08)
                               : "transparent"
                    }
                }
            }
        }
    }
}
