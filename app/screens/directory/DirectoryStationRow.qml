import QtQuick
import QtQuick.Layouts
import Vellora

// One directory station as a list row: tapping it plays the station (the directory hears of the
// play); the buttons vote for it, keep it as a favourite and play it. Every text is the directory's,
// shown as plain text.
CardButton {
    id: tile

    required property AppState appState
    required property var row
    readonly property var station: row.station
    readonly property bool favorite: row.favorite
    readonly property bool voted: row.voted
    // Shown among other stations: a small mark says where it comes from.
    property bool marked: false

    implicitHeight: 76
    padding: 10
    Accessible.name: station.name

    onClicked: tile.appState.directory.play(tile.row.id)
    Keys.onUpPressed: event => event.accepted = ArrowFocus.inList(tile, -1)
    Keys.onDownPressed: event => event.accepted = ArrowFocus.inList(tile, 1)

    contentItem: RowLayout {
        spacing: 12

        StationLogo {
            station: tile.station
            size: 50
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            PlainText {
                Layout.fillWidth: true
                text: tile.station.name
                color: Theme.text
                font.pixelSize: Theme.font.body + 1
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            PlainText {
                objectName: "directoryMark"
                visible: tile.marked
                text: Texts.t("directoryMark")
                color: Theme.secondary
                font.pixelSize: Theme.font.caption
                font.weight: Font.DemiBold
            }

            PlainText {
                Layout.fillWidth: true
                text: StationViewRules.countryGenreLine(tile.station)
                color: Theme.mutedText
                font.pixelSize: Theme.font.label
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            PlainText {
                Layout.fillWidth: true
                visible: text.length > 0
                text: DirectoryRowRules.formatLine(tile.row.codec, tile.row.bitrate)
                color: Theme.mutedText
                font.pixelSize: Theme.font.caption
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        IconButton {
            objectName: "directoryVote"
            enabled: !tile.voted
            iconName: tile.voted ? "thumb_up" : "thumb_up_off_alt"
            iconColor: tile.voted ? Theme.secondary : Theme.mutedText
            tooltip: Texts.t(tile.voted ? "directoryVoted" : "directoryVote")
            Accessible.name: Texts.t(tile.voted ? "directoryVoted" : "directoryVote") + ": " + tile.station.name
            onClicked: tile.appState.directory.vote(tile.row.id)
        }

        IconButton {
            objectName: "directoryFavorite"
            iconName: tile.favorite ? "favorite" : "favorite_border"
            iconColor: tile.favorite ? Theme.error : Theme.mutedText
            tooltip: Texts.t("directoryFavorite")
            Accessible.name: Texts.withName(tile.favorite ? "removeFavorite" : "addFavorite", tile.station.name)
            onClicked: tile.appState.directory.toggleFavorite(tile.row.id)
        }

        IconButton {
            objectName: "directoryPlay"
            iconName: "play_arrow"
            iconColor: Theme.textOnPrimary
            fill: Theme.primary
            tooltip: tile.station.name
            Accessible.name: Texts.withName("playStation", tile.station.name)
            onClicked: tile.appState.directory.play(tile.row.id)
        }
    }
}
