import QtQuick
import QtQuick.Layouts
import Vellora

// The transport under every tab: the playback error, the station's live chat and video, the listener
// count and the card with the station, what is on air and the controls. Empty, and without height,
// while nothing plays and no error is shown.
Item {
    id: bar

    required property AppState appState

    readonly property bool narrow: !LayoutRules.isWide(Window.window ? Window.window.width : width)
    // The player switches to video before it names its new station: the pane (and the surface the
    // player waits for) must already be there.
    readonly property bool showsVideo: bar.appState.playback.videoMode || (barModel.hasStation && barModel.station.hasVideo
                                                              && barModel.watching)

    // A refusal to record, for a transient message.
    signal message(string text)
    signal composeRequested(var station)
    // The title on air was tapped: the songs heard open.
    signal songsRequested()

    objectName: "nowPlayingBar"
    implicitHeight: column.visible ? column.implicitHeight + 16 : 0

    NowPlayingBarViewModel {
        id: barModel

        state: bar.appState

        onMessage: text => bar.message(text)
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        visible: barModel.hasStation || bar.appState.playback.playbackError != null || bar.showsVideo
        spacing: 6

        PlainText {
            objectName: "playbackError"
            Layout.fillWidth: true
            visible: bar.appState.playback.playbackError != null
            text: bar.appState.playback.playbackError ?? ""
            color: Theme.error
            font.pixelSize: Theme.textSize(12)
            wrapMode: Text.Wrap
        }

        // A new station gets a new feed; none while no station is current.
        Loader {
            objectName: "liveChatSlot"
            Layout.fillWidth: true
            Layout.maximumWidth: 520
            active: barModel.hasStation
            visible: active

            sourceComponent: LiveChatOverlay {
                appState: bar.appState
                stationId: barModel.station.id
            }
        }

        Loader {
            objectName: "videoPaneLoader"
            Layout.fillWidth: true
            Layout.maximumWidth: 720
            Layout.alignment: Qt.AlignHCenter
            active: bar.showsVideo
            visible: active
            sourceComponent: StationVideoPane {
                appState: bar.appState
                objectName: "stationVideoPane"
                station: barModel.station
                onRadio: {
                    if (barModel.hasStation)
                        bar.appState.playback.toggleWatch(barModel.station.id);
                }
            }
        }

        PlainText {
            objectName: "listenersLine"
            Layout.fillWidth: true
            visible: barModel.hasStation && text.length > 0
            text: barModel.listenersLine
            color: Theme.mutedText
            font.pixelSize: Theme.font.caption
        }

        Rectangle {
            objectName: "barCard"
            Layout.fillWidth: true
            visible: barModel.hasStation
            implicitHeight: arrangement.implicitHeight + 20
            radius: Theme.bar.radius
            color: Theme.bar.background
            border.color: Theme.bar.border

            Loader {
                id: arrangement

                anchors.fill: parent
                anchors.margins: 10
                sourceComponent: bar.narrow ? narrowArrangement : wideArrangement
            }
        }
    }

    Component {
        id: wideArrangement

        ColumnLayout {
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                BarLogo { model: barModel }

                LiveVisualizer {
                    objectName: "barVisualizer"
                    Layout.preferredHeight: 22
                    active: bar.appState.playback.audible
                    level: bar.appState.sound.outputLevel
                    bars: 8
                }

                NowPlayingBarInfo {
                    Layout.fillWidth: true
                    model: barModel
                    onSongsRequested: bar.songsRequested()
                }

                NowPlayingBarButtons {
                    appState: bar.appState
                    model: barModel
                    onComposeRequested: station => bar.composeRequested(station)
                }

                BarPlayButton {}
            }

            VolumeControl {
                Layout.fillWidth: true
                volume: bar.appState.playback.volume
                onChanged: value => bar.appState.playback.setVolume(value)
                onToggleMute: bar.appState.playback.toggleMute()
            }
        }
    }

    Component {
        id: narrowArrangement

        ColumnLayout {
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                BarLogo { model: barModel }

                NowPlayingBarInfo {
                    Layout.fillWidth: true
                    model: barModel
                    onSongsRequested: bar.songsRequested()
                }

                BarPlayButton {}
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                LiveVisualizer {
                    objectName: "barVisualizer"
                    Layout.preferredHeight: 18
                    active: bar.appState.playback.audible
                    level: bar.appState.sound.outputLevel
                    bars: 6
                }

                NowPlayingBarButtons {
                    appState: bar.appState
                    model: barModel
                    onComposeRequested: station => bar.composeRequested(station)
                }

                VolumeControl {
                    Layout.fillWidth: true
                    volume: bar.appState.playback.volume
                    onChanged: value => bar.appState.playback.setVolume(value)
                    onToggleMute: bar.appState.playback.toggleMute()
                }
            }
        }
    }

    component BarLogo: StationLogo {
        required property NowPlayingBarViewModel model
        readonly property string artwork: bar.appState.nowPlaying.nowPlayingArtworkUrl ?? ""

        objectName: "barLogo"
        station: model.hasStation ? model.station : ({})
        size: 48
        radius: artwork.length > 0 ? 999 : 10
        overrideUrl: artwork.length > 0 ? artwork : undefined
    }

    component BarPlayButton: IconButton {
        objectName: "barPlayButton"
        iconName: barModel.pauseOffered ? "pause_circle_filled" : "play_circle_filled"
        iconColor: Theme.primary
        iconSize: 36
        implicitWidth: 48
        implicitHeight: 48
        tooltip: barModel.pauseOffered ? Texts.t("nowPlaying") : Texts.t("listenAudio")
        // What it does to the player; the station's own buttons on the page name the station.
        Accessible.name: barModel.pauseOffered ? Texts.t("trayPause") : Texts.t("trayPlay")
        onClicked: bar.appState.playback.togglePlay()
    }
}
