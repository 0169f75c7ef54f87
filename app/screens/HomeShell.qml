import QtQuick
import Vellora

// The home shell: the pages arrive with the shell and its widgets.
Rectangle {
    objectName: "homeShell"
    color: Theme.background

    Image {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 24
        width: 220
        height: width * sourceSize.height / Math.max(1, sourceSize.width)
        source: "../assets/brand/horizontal-dark.png"
        fillMode: Image.PreserveAspectFit
        mipmap: true
    }
}
