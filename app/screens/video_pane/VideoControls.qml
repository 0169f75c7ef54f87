import QtQuick
import QtQuick.Layouts
import Vellora

// The bar over the bottom of the engine's video: play/pause, the volume and full screen.
Rectangle {
    id: bar

    required property AppState appState
    required property bool fullScreen
    signal fullScreenToggled()

    implicitHeight: 48
    color: Theme.videoPane.pill

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        IconButton {
            objectName: "videoPlayPause"
            iconName: VideoPaneRules.playPauseIcon(bar.appState.playback.isPlaying)
            iconColor: Theme.videoPane.pillContent
            tooltip: Texts.t(bar.appState.playback.isPlaying ? "videoPause" : "videoPlay")
            onClicked: bar.appState.playback.togglePlay()
        }

        VolumeControl {
            objectName: "videoVolume"
            Layout.fillWidth: false
            Layout.preferredWidth: 240
            Layout.maximumWidth: 240
            volume: bar.appState.playback.volume
            onChanged: value => bar.appState.playback.setVolume(value)
            onToggleMute: bar.appState.playback.toggleMute()
        }

        Item {
            Layout.fillWidth: true
        }

        IconButton {
            objectName: "videoFullScreen"
            iconName: VideoPaneRules.fullScreenIcon(bar.fullScreen)
            iconColor: Theme.videoPane.pillContent
            tooltip: Texts.t(bar.fullScreen ? "videoExitFullScreen" : "videoFullScreen")
            onClicked: bar.fullScreenToggled()
        }
    }
}
