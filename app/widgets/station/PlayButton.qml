import QtQuick
import Vellora

// Pause while this station plays (pressing pauses it), play otherwise (pressing plays it).
IconButton {
    required property var station
    property bool playing: false

    objectName: "playButton"
    iconName: playing ? "pause_circle_filled" : "play_circle_filled"
    iconSize: 34
    iconColor: Theme.primary
    implicitWidth: 44
    implicitHeight: 44
    tooltip: playing ? Texts.t("nowPlaying") : station.name
    Accessible.name: Texts.withName(playing ? "pauseStation" : "playStation", station.name)
    onClicked: StationActions.playOrPause(station)
}
