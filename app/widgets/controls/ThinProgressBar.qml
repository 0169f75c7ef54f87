import QtQuick
import Vellora

// A thin indeterminate progress bar: a segment of the primary accent sweeping across the track.
Rectangle {
    id: track

    implicitHeight: 3
    implicitWidth: 200
    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.22)
    clip: true

    Rectangle {
        id: sweep

        width: track.width * 0.35
        height: track.height
        color: Theme.primary

        NumberAnimation on x {
            running: track.visible
            loops: Animation.Infinite
            from: -sweep.width
            to: track.width
            duration: 1100
            easing.type: Easing.InOutQuad
        }
    }
}
