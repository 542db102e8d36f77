import QtQuick

// One monochrome icon of the program (an SVG of qrc:/icons/), drawn in the
// given colour by the program's icon provider. Every icon of the interface is
// a BxIcon.
Image {
    id: icon

    // File name under qrc:/icons/ without ".svg", e.g. "search".
    property string name: ""
    property color color: "#000000"
    property int size: 24

    readonly property string _colorText: {
        var text = icon.color.toString()
        return text.charAt(0) === "#" ? text.substring(1) : text
    }

    width: size
    height: size
    sourceSize: Qt.size(size, size)
    fillMode: Image.PreserveAspectFit
    smooth: true
    source: name.length > 0 ? "image://bxicon/" + name + "/" + _colorText : ""
}
