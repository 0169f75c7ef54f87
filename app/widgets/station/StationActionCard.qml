import QtQuick
import QtQuick.Layouts
import Vellora

// A station as the home page's action card: logo, name and subtitle with the playlist, favourite and
// play buttons; in one row, or stacked in two when `compact`. Tapping the card plays the station.
CardButton {
    id: card

    required property var station
    property bool compact: false
    readonly property bool favorite: StationActions.favoriteIds.indexOf(station.id) >= 0
    readonly property bool playing: StationActions.playingStationId === station.id
    readonly property string subtitle: StationViewRules.countryGenreLine(station)

    implicitHeight: compact ? 124 : 76
    Accessible.name: station.name

    onClicked: StationActions.play(card.station)
    // Arrows go to the card beside, above or below among the cards laid out with this one.
    Keys.onLeftPressed: event => event.accepted = ArrowFocus.inGrid(card, -1)
    Keys.onRightPressed: event => event.accepted = ArrowFocus.inGrid(card, 1)
    Keys.onUpPressed: event => event.accepted = ArrowFocus.inGrid(card, -(card.parent.columns ?? 1))
    Keys.onDownPressed: event => event.accepted = ArrowFocus.inGrid(card, card.parent.columns ?? 1)

    contentItem: Item {
        RowLayout {
            id: topRow

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 52
            spacing: 12

            StationLogo {
                station: card.station
                size: 52
            }

            TitleBlock {
                Layout.fillWidth: true
                station: card.station
                subtitle: card.subtitle
            }

            PlaylistButton {
                visible: !card.compact
                station: card.station
            }

            FavoriteButton {
                visible: !card.compact
                station: card.station
                favorite: card.favorite
            }

            PlayButton {
                visible: !card.compact
                station: card.station
                playing: card.playing
            }
        }

        RowLayout {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: card.compact
            spacing: 4

            PlaylistButton {
                station: card.station
                iconOnly: true
            }

            FavoriteButton {
                station: card.station
                favorite: card.favorite
            }

            PlayButton {
                station: card.station
                playing: card.playing
            }
        }
    }
}
