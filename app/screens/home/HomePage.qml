import QtQuick
import QtQuick.Layouts
import Vellora

// The home tab: the update banner, the card of the station that plays (or the most played one), the
// favourites row, the station of the day, the most played stations as action cards, the newest
// stations, and what to do when the catalog is the local copy or could not be loaded.
ScrollPage {
    id: page

    required property AppState appState

    required property ShellViewModel shell
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property int popularColumns: HomeRules.popularColumns(windowWidth)
    readonly property bool hasFavorites: StationActions.favoriteStations.length > 0
    readonly property var featuredStation: HomeRules.featuredStation(page.appState.playback.currentStation, page.appState.catalog.popularStations)

    // Moves the favourites row one step to the right, as far as it goes.
    function scrollFavorites() {
        const end = Math.max(favoritesRow.originX, favoritesRow.originX + favoritesRow.contentWidth - favoritesRow.width);
        favoritesScroll.to = Math.min(favoritesRow.contentX + 220, end);
        favoritesScroll.restart();
    }

    objectName: "homePage"
    spacing: 18

    UpdateBanner {
        updates: page.appState.updates
        width: page.columnWidth
    }

    // Without the service only the small seed catalogue shows: the open directory is one tap away.
    TextLinkButton {
        objectName: "homeDirectoryLine"
        width: Math.min(implicitWidth, page.columnWidth)
        visible: page.appState.catalog.offline && page.appState.catalog.usingSeedCatalog
        text: Texts.t("homeDirectoryLine")
        iconName: "travel_explore"
        onClicked: {
            page.appState.directory.directoryChosen = true
            page.shell.selectTab(1)
        }
    }

    NowPlayingCard {
        appState: page.appState
        width: page.columnWidth
        station: page.featuredStation
        onPressed: {
            if (page.featuredStation)
                StationActions.playOrPause(page.featuredStation);
        }
    }

    SectionHeader {
        width: page.columnWidth
        title: Texts.t("favorites")
        actionLabel: page.hasFavorites ? Texts.t("scroll") : Texts.t("seeAll")
        actionName: Texts.withName(page.hasFavorites ? "scrollOf" : "seeAllOf", title)
        actionObjectName: "homeFavoritesAction"
        onAction: page.hasFavorites ? page.scrollFavorites() : page.shell.selectTab(ShellViewModel.Favorites)
    }

    ListView {
        id: favoritesRow

        objectName: "favoritesRow"
        width: page.columnWidth
        height: 100
        visible: page.hasFavorites
        orientation: ListView.Horizontal
        spacing: 14
        clip: true
        model: StationActions.favoriteStations
        boundsBehavior: Flickable.StopAtBounds
        Component.onCompleted: contentX = page.shell.homeScroll
        onContentXChanged: page.shell.homeScroll = contentX

        NumberAnimation {
            id: favoritesScroll

            target: favoritesRow
            property: "contentX"
            duration: 280
            easing.type: Easing.OutCubic
        }

        delegate: StationAvatar {
            required property var modelData

            station: modelData
            context: Texts.t("favorites")
            onClicked: StationActions.play(station)
        }
    }

    PlainText {
        objectName: "homeEmptyFavorites"
        visible: !page.hasFavorites
        text: Texts.t("emptyFavorites")
        color: Theme.mutedText
        font.pixelSize: Theme.font.body
    }

    Loader {
        width: page.columnWidth
        active: page.appState.catalog.stationOfTheDay != null
        visible: active
        sourceComponent: StationOfTheDayCard {
            station: page.appState.catalog.stationOfTheDay
        }
    }

    // Shown even with no popular stations: its action still leads to the charts.
    SectionHeader {
        width: page.columnWidth
        title: Texts.t("popular")
        actionLabel: Texts.t("seeAll")
        actionName: Texts.withName("seeAllOf", title)
        actionObjectName: "homeSeeAllPopular"
        onAction: page.shell.selectTab(ShellViewModel.Charts)
    }

    Grid {
        id: popularGrid

        width: page.columnWidth
        objectName: "popularGrid"
        columns: page.popularColumns
        spacing: 10

        Repeater {
            model: FirstRowsListModel {
                source: page.appState.catalog.popularStations
                limit: HomeRules.popularLimit(page.windowWidth)
            }

            StationActionCard {
                width: (popularGrid.width - (popularGrid.columns - 1) * popularGrid.spacing) / popularGrid.columns
                compact: HomeRules.compactCards(page.windowWidth)
            }
        }
    }

    SectionHeader {
        width: page.columnWidth
        visible: page.appState.catalog.newestStations.count > 0
        title: Texts.t("newStationsTitle")
        actionLabel: Texts.t("seeAll")
        actionName: Texts.withName("seeAllOf", title)
        actionObjectName: "homeSeeAllNew"
        onAction: page.shell.selectTab(ShellViewModel.Catalog)
    }

    ListView {
        objectName: "newestRow"
        width: page.columnWidth
        height: 130
        visible: page.appState.catalog.newestStations.count > 0
        orientation: ListView.Horizontal
        spacing: 14
        clip: true
        model: FirstRowsListModel {
            source: page.appState.catalog.newestStations
            limit: 8
        }

        delegate: StationAvatar {
            large: true
            context: Texts.t("newStationsTitle")
            onClicked: StationActions.play(station)
        }
    }

    OfflineBanner {
        appState: page.appState
        width: page.columnWidth
        visible: page.appState.catalog.offline
    }

    RowLayout {
        width: page.columnWidth
        visible: page.appState.catalog.error != null

        PlainText {
            objectName: "homeError"
            Layout.fillWidth: true
            text: page.appState.catalog.error ?? ""
            color: Theme.error
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }

        TextLinkButton {
            objectName: "homeRetry"
            text: Texts.t("retry")
            onClicked: page.appState.catalog.reload()
        }
    }
}
