import QtQuick
import Vellora

// A short message at the bottom of the window that fades away by itself.
Rectangle {
    id: toast

    readonly property alias text: label.text

    function show(text) {
        label.text = text;
        toast.opacity = 1;
        hide.restart();
    }

    objectName: "transientMessage"
    anchors.horizontalCenter: parent.horizontalCenter
    width: Math.min(label.implicitWidth + 40, parent.width - 32)
    height: label.implicitHeight + 24
    radius: 10
    color: Theme.surfaceHover
    border.color: Theme.outline
    opacity: 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: 180 }
    }

    PlainText {
        id: label

        objectName: "transientMessageText"
        anchors.fill: parent
        anchors.margins: 12
        color: Theme.text
        font.pixelSize: Theme.font.label
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    Timer {
        id: hide

        interval: 4000
        onTriggered: toast.opacity = 0
    }
}
