pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// The favourites tab: the favourite stations known to the catalog, one row each, or an invitation to
// discover stations.
Item {
    id: page

    required property AppState appState

    required property ShellState shell
    readonly property real padding: width >= 720 ? Theme.pagePadding : Theme.narrowPagePadding
    readonly property bool signedIn: page.appState.session.listenerSignedIn

    objectName: "favoritesPage"

    ColumnLayout {
        x: Math.max(page.padding, (page.width - Theme.maxContentWidth) / 2)
        y: page.padding
        width: Math.min(page.width - 2 * page.padding, Theme.maxContentWidth)
        height: page.height - page.padding
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: Texts.t("favorites")
            color: Theme.text
            font.pixelSize: Theme.font.headline
            font.weight: Font.Bold
        }

        Text {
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

        EmptyState {
            objectName: "favoritesEmpty"
            Layout.fillWidth: true
            visible: StationActions.favoriteStations.length === 0
            title: Texts.t("emptyFavoritesTitle")
            message: Texts.t("emptyFavoritesBody")
            actionLabel: Texts.t("discoverStations")
            action: () => page.shell.selectTab(ShellState.Catalog)
        }

        ListView {
            objectName: "favoritesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: StationActions.favoriteStations.length > 0
            model: StationActions.favoriteStations
            spacing: Theme.gap
            clip: true
            ScrollBar.vertical: ScrollBar {}

            delegate: StationTile {
                required property var modelData

                width: ListView.view.width - 12
                station: modelData
            }
        }

        Item {
            Layout.fillHeight: true
            visible: StationActions.favoriteStations.length === 0
        }
    }
}
