import QtQuick
import QtQuick.Controls

// A small window with one known fault of each kind the visual audit looks
// for, next to items that must pass.
Window {
    width: 480
    height: 360
    color: "#ffffff"

    Column {
        objectName: "texts"
        x: 10
        y: 10
        spacing: 6

        Text { objectName: "cutText"; width: 40; text: "A rather long label"; font.pixelSize: 14 }
        Text { objectName: "elidedText"; width: 40; elide: Text.ElideRight; text: "Another long label"; font.pixelSize: 14 }
        Text { objectName: "wrappedText"; width: 60; wrapMode: Text.WordWrap; text: "wrapping words here"; font.pixelSize: 14 }
        Text { objectName: "faintText"; color: "#dddddd"; text: "Faint words"; font.pixelSize: 14 }
        Text { objectName: "darkText"; color: "#000000"; text: "Dark words"; font.pixelSize: 14 }
        Text { objectName: "largeGrey"; color: "#949494"; text: "Large grey"; font.pixelSize: 24 }
        Text { objectName: "smallGrey"; color: "#949494"; text: "Small grey"; font.pixelSize: 14 }
        Text { objectName: "boldPointGrey"; color: "#949494"; text: "Bold grey"; font.pointSize: 14; font.bold: true }
        Text { objectName: "disabledFaint"; enabled: false; color: "#eeeeee"; text: "Disabled"; font.pixelSize: 14 }
        Text { objectName: "hiddenFaint"; visible: false; color: "#eeeeee"; text: "Hidden"; font.pixelSize: 14 }
        Item {
            width: 200; height: 20
            opacity: 0.005
            Text { objectName: "underInvisible"; width: 10; color: "#eeeeee"; text: "Under a nearly invisible parent" }
        }
    }

    Row {
        objectName: "controls"
        x: 240
        y: 10
        spacing: 6
        Button { objectName: "unnamedButton"; width: 40; height: 30; Accessible.name: "  " }
        Button { objectName: "namedButton"; text: "OK"; Accessible.name: "OK"; width: 60; height: 30 }
        Button { objectName: "thinButton"; width: 1; height: 30 }
        CheckBox {
            objectName: "crowdedCheck"
            text: "Overlap"
            Accessible.name: "Overlap"
            indicator: Rectangle { width: 20; height: 20; color: "#888888" }
            contentItem: Text { text: "Overlap"; leftPadding: 0 }
        }
    }

    ListView {
        objectName: "mouseOnlyList"
        x: 240
        y: 60
        width: 100
        height: 80
        model: 3
        delegate: Text { text: "row " + index; color: "#000000" }
    }
    ListView {
        objectName: "keyboardList"
        x: 350
        y: 60
        width: 100
        height: 80
        model: 3
        delegate: Text { text: "row " + index; activeFocusOnTab: true }
    }
    ListView {
        objectName: "emptyList"
        x: 350
        y: 150
        width: 100
        height: 40
        model: 0
    }
}
