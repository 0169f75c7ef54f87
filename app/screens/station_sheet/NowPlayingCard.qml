import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// The large card of the station that plays (or that the home page proposes): its blurred picture,
// what is on air, a level animation and a big play/pause button whose press is the caller's.
Item {
    id: card

    required property AppState appState

    property var station: null
    readonly property bool narrow: !LayoutRules.isWide(Window.window ? Window.window.width : width)
    readonly property var cardTheme: Theme.nowPlayingCard

    signal pressed()

    objectName: "nowPlayingCard"
    implicitHeight: content.implicitHeight + content.anchors.topMargin + content.anchors.bottomMargin

    NowPlayingCardViewModel {
        id: model

        state: card.appState

        station: card.station
    }

    // Everything behind the content, each picture with the card's rounded corners.
    Item {
        id: backdrop

        anchors.fill: parent

        DiagonalGradient {
            anchors.fill: parent
            color0: card.cardTheme.gradientStart
            color1: card.cardTheme.gradientMiddle
            color2: card.cardTheme.gradientEnd
            radius: card.cardTheme.radius
        }

        BlurredPicture {
            id: picture

            objectName: "cardPicture"
            anchors.fill: parent
            visible: status === BlurredPicture.Ready
            source: model.pictureUrl
            spread: card.cardTheme.pictureScale
            sigma: card.cardTheme.blurSigma
            radius: card.cardTheme.radius
        }

        DiagonalGradient {
            readonly property var veil: model.pictureUrl.length > 0 ? card.cardTheme.pictureVeil
                                                                     : card.cardTheme.plainVeil

            objectName: "cardVeil"
            anchors.fill: parent
            color0: veil[0]
            color1: veil[1]
            color2: veil[2]
            radius: card.cardTheme.radius
        }
    }

    ColumnLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 16
        anchors.bottomMargin: card.narrow ? 14 : 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6

                Rectangle {
                    objectName: "cardStatusPill"
                    implicitWidth: statusText.implicitWidth + 20
                    implicitHeight: statusText.implicitHeight + 8
                    radius: height / 2
                    color: model.playingThis ? card.cardTheme.onAir : card.cardTheme.readyPill

                    PlainText {
                        id: statusText

                        objectName: "cardStatus"
                        anchors.centerIn: parent
                        text: model.playingThis ? "ON AIR" : Texts.t("ready").toUpperCase()
                        color: "white"
                        font.pixelSize: Theme.textSize(11)
                        font.weight: Font.Bold
                        font.letterSpacing: 1
                    }
                }

                PlainText {
                    objectName: "cardStationName"
                    Layout.fillWidth: true
                    text: model.hasStation ? model.station.name : "VELLORA"
                    color: "white"
                    font.pixelSize: Theme.textSize(card.narrow ? 22 : 26)
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }

                PlainText {
                    text: Texts.t("whoIsOnAir")
                    color: card.cardTheme.caption
                    font.pixelSize: Theme.font.caption
                }

                PlainText {
                    objectName: "cardOnAirLine"
                    Layout.fillWidth: true
                    text: Texts.t("onAirPrefix") + ": " + model.onAirLine
                    color: "white"
                    font.pixelSize: Theme.font.body
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }

                PlainText {
                    objectName: "cardSecondLine"
                    Layout.fillWidth: true
                    text: model.secondLine
                    color: "white"
                    font.pixelSize: Theme.font.body
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
            }

            StationLogo {
                objectName: "cardLogo"
                Layout.alignment: Qt.AlignTop
                visible: model.hasStation
                station: model.hasStation ? model.station : ({})
                size: card.narrow ? 72 : 104
                radius: model.artworkUrl.length > 0 ? 999 : 18
                overrideUrl: model.artworkUrl.length > 0 ? model.artworkUrl : undefined
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            LiveVisualizer {
                objectName: "cardVisualizer"
                Layout.fillWidth: true
                Layout.preferredHeight: 42
                active: model.audible
                level: card.appState.sound.outputLevel
                bars: card.narrow ? 28 : 48
            }

            AbstractButton {
                id: playButton

                objectName: "cardPlayButton"
                implicitWidth: 52
                implicitHeight: 52
                hoverEnabled: true
                Accessible.name: model.playingThis ? Texts.t("nowPlaying") : Texts.t("listenAudio")
                background: Rectangle {
                    radius: width / 2
                    color: playButton.pressed ? Qt.darker(Theme.primary, 1.15)
                                              : playButton.hovered ? Qt.lighter(Theme.primary, 1.1) : Theme.primary

                    FocusRing {
                        radius: width / 2
                        shown: playButton.visualFocus
                    }
                }
                contentItem: MaterialIcon {
                    objectName: "cardPlayIcon"
                    name: model.playingThis ? "pause" : "play_arrow"
                    size: 30
                    iconColor: Theme.textOnPrimary
                }
                onClicked: card.pressed()
            }
        }
    }
}
