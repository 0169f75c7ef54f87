import QtQuick
import QtQuick.Controls
import Vellora

// The video of the station being watched, 16:9 with rounded corners: the embedded YouTube player for a
// YouTube video, else the player engine's video on black. A pill over the top-right corner returns to
// the radio.
Item {
    id: pane

    required property AppState appState

    required property var station
    signal radio()

    readonly property int content: VideoPaneRules.content(station,
        pane.appState.playback.videoMode && pane.appState.playback.videoController !== null)

    implicitWidth: 640
    implicitHeight: Math.round(width * 9 / 16)

    Item {
        id: area

        anchors.fill: parent
        layer.enabled: true
        layer.effect: ShaderEffect {
            property size itemSize: Qt.size(width, height)
            property real radius: Theme.videoPane.radius
            fragmentShader: "qrc:/Vellora/widgets/effects/rounded_mask.frag.qsb"
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.videoPane.background
        }

        // The surface must exist before the engine can start a video: the engine waits for its
        // render context. libmpv keeps the picture's aspect inside it.
        Loader {
            anchors.fill: parent
            active: pane.content === VideoPaneRules.Surface
            sourceComponent: VideoSurface {
                objectName: "stationVideoSurface"
                controller: pane.appState.playback.videoController
            }
        }

        Loader {
            anchors.fill: parent
            active: pane.content === VideoPaneRules.YouTube
            sourceComponent: WindowsYoutubePane {
                objectName: "windowsYoutubePane"
                station: pane.station
            }
        }
    }

    AbstractButton {
        id: pill

        objectName: "videoPaneRadio"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Theme.videoPane.pillInset
        height: Theme.videoPane.pillHeight
        leftPadding: 12
        rightPadding: 14
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        text: VideoPaneRules.returnToRadioText
        Accessible.name: text

        background: Rectangle {
            radius: height / 2
            color: Theme.videoPane.pill
            border.width: pill.visualFocus ? 1 : 0
            border.color: Theme.videoPane.pillContent
        }

        contentItem: Row {
            spacing: 6

            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "radio"
                size: Theme.videoPane.pillIconSize
                iconColor: Theme.videoPane.pillContent
            }

            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.text
                color: Theme.videoPane.pillContent
                font.pixelSize: Theme.font.label
                font.weight: Font.DemiBold
            }
        }

        onClicked: pane.radio()
    }
}
