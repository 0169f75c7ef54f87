import QtQuick
import QtQuick.Controls
import Vellora

// A station's logo in a rounded square: the network image once loaded; before that, and when there is
// no address or the image fails, the fallback square with the station's initials (and a small spinner
// while loading).
Item {
    id: logo

    required property var station
    property real size: 48
    property real radius: 10
    property color backgroundColor: Theme.primaryTint
    property color accent: Theme.secondary
    // An address that takes the place of the station's own logo (the track's artwork); undefined for none.
    property var overrideUrl: undefined

    readonly property string url: StationViewRules.logoUrl(station, overrideUrl)
    readonly property bool loaded: image.status === RoundedPicture.Ready

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    Rectangle {
        objectName: "logoFallback"
        anchors.fill: parent
        visible: !logo.loaded
        radius: logo.radius
        color: logo.backgroundColor

        PlainText {
            objectName: "logoInitials"
            anchors.centerIn: parent
            visible: image.status !== RoundedPicture.Loading
            text: StationViewRules.logoInitials(logo.station)
            color: logo.accent
            font.weight: Font.Bold
            font.pixelSize: logo.size > 40 ? Math.round(logo.size * 0.3) : Math.round(logo.size * 0.34)
        }

        Loader {
            anchors.centerIn: parent
            active: image.status === RoundedPicture.Loading
            sourceComponent: BusyIndicator {
                objectName: "logoSpinner"
                width: Math.min(28, logo.size * 0.6)
                height: width
                running: true
            }
        }
    }

    RoundedPicture {
        id: image

        objectName: "logoImage"
        anchors.fill: parent
        visible: logo.loaded
        source: logo.url
        radius: logo.radius
    }
}
