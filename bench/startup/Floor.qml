import QtQuick

Rectangle {
    color: "#050816"
    Text {
        anchors.centerIn: parent
        text: "VELLORA"
        color: "white"
        font.pixelSize: 48
    }
}
