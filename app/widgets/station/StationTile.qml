import QtQuick
import QtQuick.Layouts
import Vellora

// One station as a list row: tapping it plays the station; the buttons open its sheet, toggle it as a
// favourite and play it. An own station is marked as such, and its edit button takes the favourite's.
CardButton {
    id: tile

    required property var station
    property bool ownStation: false
    // The format that names the list the row is in ("inTrending"), where one station may show in two
    // lists at once; the row's controls then say which one.
    property string listFormat: ""
    readonly property string spokenName: listFormat.length > 0 ? Texts.withName(listFormat, station.name) : station.name
    readonly property bool favorite: StationActions.favoriteIds.indexOf(station.id) >= 0

    signal editRequested()

    implicitHeight: 72
    padding: 10
    Accessible.name: spokenName

    onClicked: StationActions.play(tile.station)
    // Up and Down go to the row above or below; a list view makes that row if it has not yet.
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
                visible: tile.station.hasVideo
                text: "Video"
                color: Theme.secondary
                font.pixelSize: Theme.font.caption
                font.weight: Font.DemiBold
            }

            PlainText {
                objectName: "tileOwnMark"
                visible: tile.ownStation
                text: Texts.t("ownStationMark")
                color: Theme.secondary
                font.pixelSize: Theme.font.caption
                font.weight: Font.DemiBold
            }

            PlainText {
                Layout.fillWidth: true
                visible: !tile.ownStation
                text: StationViewRules.countryGenreLine(tile.station)
                color: Theme.mutedText
                font.pixelSize: Theme.font.label
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        IconButton {
            objectName: "tileInfo"
            visible: !tile.ownStation
            iconName: "info_outline"
            iconColor: Theme.mutedText
            Accessible.name: Texts.withName("stationInfo", tile.spokenName)
            onClicked: StationActions.showStationSheet(tile.station)
        }

        IconButton {
            objectName: "tileEdit"
            visible: tile.ownStation
            iconName: "edit"
            iconColor: Theme.mutedText
            tooltip: Texts.t("editStation")
            Accessible.name: Texts.withName("editStationNamed", tile.spokenName)
            onClicked: tile.editRequested()
        }

        IconButton {
            objectName: "tileFavorite"
            visible: !tile.ownStation
            iconName: tile.favorite ? "favorite" : "favorite_border"
            iconColor: tile.favorite ? Theme.error : Theme.mutedText
            tooltip: Texts.t("favorites")
            Accessible.name: Texts.withName(tile.favorite ? "removeFavorite" : "addFavorite", tile.spokenName)
            onClicked: StationActions.toggleFavorite(tile.station)
        }

        IconButton {
            objectName: "tilePlay"
            iconName: "play_arrow"
            iconColor: Theme.textOnPrimary
            fill: Theme.primary
            tooltip: tile.station.name
            Accessible.name: Texts.withName("playStation", tile.spokenName)
            onClicked: StationActions.play(tile.station)
        }
    }
}
