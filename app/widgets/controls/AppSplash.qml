import QtQuick
import Vellora

// The start-up splash: brand logo, a thin progress bar (indeterminate at 0) and the step's label.
Rectangle {
    id: splash

    property real progress: 0
    property string label: ""

    objectName: "appSplash"
    color: Theme.background

    Column {
        anchors.centerIn: parent
        width: Math.min(splash.width * 0.6, 520)
        spacing: 28

        Image {
            width: parent.width
            height: width * implicitHeight / Math.max(1, implicitWidth)
            source: "qrc:/Vellora/assets/brand/horizontal-dark.png"
            // Decoded at the size it is shown: a mipmapped texture costs software OpenGL some 80 ms in
            // the first frame.
            sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        Rectangle {
            id: track

            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width * 0.6, 280)
            height: 4
            radius: 2
            color: Theme.outline
            clip: true

            Rectangle {
                visible: splash.progress > 0
                width: track.width * Math.max(0, Math.min(1, splash.progress))
                height: parent.height
                radius: parent.radius
                color: Theme.primary

                Behavior on width {
                    NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
                }
            }

            Rectangle {
                id: sweep

                objectName: "splashIndeterminate"

                visible: splash.progress <= 0
                width: track.width * 0.3
                height: parent.height
                radius: parent.radius
                color: Theme.primary

                NumberAnimation on x {
                    running: sweep.visible
                    loops: Animation.Infinite
                    from: -sweep.width
                    to: track.width
                    duration: 1100
                    easing.type: Easing.InOutQuad
                }
            }
        }

        PlainText {
            objectName: "appSplashLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: splash.label.trim().length > 0
            text: splash.label
            color: Theme.mutedText
            font.pixelSize: Theme.textSize(14)
        }
    }
}
