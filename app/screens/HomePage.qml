import QtQuick
import QtQuick.Layouts
import Vellora

// The home tab: the favourites row, the station of the day, the most played stations as action cards
// and the newest stations, with the way to the other tabs.
ScrollPage {
    id: page

    required property ShellState shell
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property int popularColumns: windowWidth >= 1200 ? 4 : windowWidth >= 900 ? 2 : 1
    readonly property bool compactCards: popularColumns === 1 || windowWidth / popularColumns < 380
    readonly property bool hasFavorites: StationActions.favoriteStations.length > 0

    objectName: "homePage"
    spacing: 18

    SectionHeader {
        width: page.columnWidth
        title: Texts.t("favorites")
        actionLabel: page.hasFavorites ? "" : Texts.t("seeAll")
        actionObjectName: "homeSeeAllFavorites"
        onAction: page.shell.selectTab(ShellState.Favorites)
    }

    ListView {
        width: page.columnWidth
        height: 100
        visible: page.hasFavorites
        orientation: ListView.Horizontal
        spacing: 14
        clip: true
        model: StationActions.favoriteStations
        contentX: page.shell.homeScroll
        onContentXChanged: page.shell.homeScroll = contentX

        delegate: StationAvatar {
            required property var modelData

            station: modelData
            onClicked: StationActions.play(station)
        }
    }

    Text {
        visible: !page.hasFavorites
        text: Texts.t("emptyFavorites")
        color: Theme.mutedText
        font.pixelSize: Theme.font.body
    }

    Column {
        width: page.columnWidth
        visible: AppState.stationOfTheDay !== null && AppState.stationOfTheDay !== undefined
        spacing: 8

        Text {
            text: Texts.t("stationOfTheDay").toUpperCase()
            color: Theme.mutedText
            font.pixelSize: Theme.font.caption
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
        }

        Loader {
            width: parent.width
            active: parent.visible
            sourceComponent: StationActionCard {
                station: AppState.stationOfTheDay
            }
        }
    }

    SectionHeader {
        width: page.columnWidth
        visible: AppState.popularStations.count > 0
        title: Texts.t("popular")
        actionLabel: Texts.t("seeAll")
        actionObjectName: "homeSeeAllPopular"
        onAction: page.shell.selectTab(ShellState.Charts)
    }

    Grid {
        id: popularGrid

        width: page.columnWidth
        columns: page.popularColumns
        spacing: 10

        Repeater {
            model: FirstRowsModel {
                source: AppState.popularStations
                limit: page.popularColumns >= 4 ? 8 : 6
            }

            StationActionCard {
                width: (popularGrid.width - (popularGrid.columns - 1) * popularGrid.spacing) / popularGrid.columns
                compact: page.compactCards
            }
        }
    }

    SectionHeader {
        width: page.columnWidth
        visible: AppState.newestStations.count > 0
        title: Texts.t("newStationsTitle")
        actionLabel: Texts.t("seeAll")
        actionObjectName: "homeSeeAllNew"
        onAction: page.shell.selectTab(ShellState.Catalog)
    }

    ListView {
        width: page.columnWidth
        height: 130
        visible: AppState.newestStations.count > 0
        orientation: ListView.Horizontal
        spacing: 14
        clip: true
        model: FirstRowsModel {
            source: AppState.newestStations
            limit: 8
        }

        delegate: StationAvatar {
            large: true
            onClicked: StationActions.play(station)
        }
    }

    OfflineBanner {
        width: page.columnWidth
        visible: AppState.offline
    }

    RowLayout {
        width: page.columnWidth
        visible: AppState.error !== null && AppState.error !== undefined

        Text {
            Layout.fillWidth: true
            text: AppState.error ?? ""
            color: Theme.error
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }

        TextLinkButton {
            text: Texts.t("retry")
            onClicked: AppState.reload()
        }
    }
}
