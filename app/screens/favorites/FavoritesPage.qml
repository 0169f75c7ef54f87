pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// The favourites tab: the favourite stations known to the catalog and the listener's own stations,
// one row each, or an invitation to discover stations; adding an own station, and the favourites as
// playlist files.
Item {
    id: page

    required property AppState appState

    required property ShellViewModel shell
    readonly property real padding: LayoutRules.isWide(width) ? Theme.pagePadding : Theme.narrowPagePadding
    readonly property bool signedIn: page.appState.session.listenerSignedIn

    objectName: "favoritesPage"

    function playlistDialogs() {
        if (!fileDialogs.item)
            fileDialogs.setSource("PlaylistFileDialogs.qml", {appState: page.appState});
        return fileDialogs.item;
    }

    ColumnLayout {
        x: Math.max(page.padding, (page.width - Theme.maxContentWidth) / 2)
        y: page.padding
        width: Math.min(page.width - 2 * page.padding, Theme.maxContentWidth)
        height: page.height - page.padding
        spacing: 10

        PlainText {
            Layout.fillWidth: true
            text: Texts.t("favorites")
            color: Theme.text
            font.pixelSize: Theme.font.headline
            font.weight: Font.Bold
        }

        PlainText {
            Layout.fillWidth: true
            visible: page.signedIn
            text: Texts.t("accountHint")
            color: Theme.mutedText
            font.pixelSize: Theme.font.caption
            wrapMode: Text.Wrap
        }

        TextLinkButton {
            objectName: "favoritesSignIn"
            Layout.leftMargin: -10
            visible: !page.signedIn
            iconName: "login"
            text: Texts.t("signInToSync")
            onClicked: page.shell.openPage("account")
        }

        Flow {
            Layout.fillWidth: true
            Layout.leftMargin: -10
            spacing: 4

            TextLinkButton {
                objectName: "favoritesAddStation"
                iconName: "add"
                text: Texts.t("addStation")
                onClicked: ownStationDialog.add()
            }

            TextLinkButton {
                objectName: "favoritesImport"
                iconName: "playlist_add"
                text: Texts.t("playlistImport")
                onClicked: page.playlistDialogs().openImport()
            }

            TextLinkButton {
                objectName: "favoritesExport"
                visible: StationActions.favoriteStations.length > 0
                iconName: "save_alt"
                text: Texts.t("playlistExport")
                onClicked: page.playlistDialogs().openExport()
            }
        }

        PlainText {
            objectName: "playlistMessage"
            Layout.fillWidth: true
            visible: page.appState.playlists.playlistMessage !== null
            text: [page.appState.playlists.playlistMessage ?? ""].concat(page.appState.playlists.playlistSkipped).join("\n")
            color: Theme.mutedText
            font.pixelSize: Theme.font.caption
            wrapMode: Text.Wrap
        }

        EmptyState {
            objectName: "favoritesEmpty"
            Layout.fillWidth: true
            visible: StationActions.favoriteStations.length === 0 && page.appState.directory.directoryFavorites.length === 0
            title: Texts.t("emptyFavoritesTitle")
            message: Texts.t("emptyFavoritesBody")
            actionLabel: Texts.t("discoverStations")
            action: () => page.shell.selectTab(ShellViewModel.Catalog)
        }

        // Directory favourites, kept on this computer apart from the account's.
        ColumnLayout {
            objectName: "directoryFavorites"
            Layout.fillWidth: true
            visible: page.appState.directory.directoryFavorites.length > 0
            spacing: Theme.gap

            Repeater {
                model: page.appState.directory.directoryFavoriteRows

                delegate: DirectoryStationRow {
                    required property var modelData

                    Layout.fillWidth: true
                    Layout.rightMargin: 12
                    appState: page.appState
                    row: modelData
                    marked: true
                }
            }
        }

        ListView {
            objectName: "favoritesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: StationActions.favoriteStations.length > 0
            model: StationActions.favoriteStations
            spacing: Theme.gap
            clip: true
            ScrollBar.vertical: ThemedScrollBar {}

            delegate: StationTile {
                required property var modelData

                objectName: "favoriteTile"
                width: ListView.view.width - 12
                station: modelData
                ownStation: page.appState.ownStations.isOwn(modelData.id)
                onEditRequested: ownStationDialog.edit(modelData)
            }
        }

        Item {
            Layout.fillHeight: true
            visible: StationActions.favoriteStations.length === 0
        }
    }

    OwnStationDialog {
        id: ownStationDialog

        appState: page.appState
    }

    Loader {
        id: fileDialogs
    }
}
