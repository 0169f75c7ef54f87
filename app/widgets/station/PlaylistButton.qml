import QtQuick
import Vellora

// Opens the station's sheet: a list icon with a tooltip, or a small text button with the same icon.
Item {
    id: button

    required property var station
    property bool iconOnly: false

    implicitWidth: iconOnly ? iconForm.implicitWidth : textForm.implicitWidth
    implicitHeight: iconOnly ? iconForm.implicitHeight : textForm.implicitHeight

    IconButton {
        id: iconForm

        objectName: "playlistButton"
        anchors.centerIn: parent
        visible: button.iconOnly
        iconName: "playlist_play"
        iconColor: Theme.mutedText
        tooltip: Texts.t("playlist")
        Accessible.name: Texts.withName("stationPlaylist", button.station.name)
        onClicked: StationActions.showStationSheet(button.station)
    }

    TextLinkButton {
        id: textForm

        objectName: "playlistTextButton"
        anchors.centerIn: parent
        visible: !button.iconOnly
        iconName: "playlist_play"
        text: Texts.t("playlist")
        Accessible.name: Texts.withName("stationPlaylist", button.station.name)
        onClicked: StationActions.showStationSheet(button.station)
    }
}
