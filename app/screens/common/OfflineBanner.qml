import QtQuick
import QtQuick.Layouts
import Vellora

// Says that the catalog on screen is the shipped or the local copy, with a button that syncs it.
SurfaceCard {
    id: banner

    required property AppState appState

    implicitHeight: 56
    border.color: Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.7)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 8
        spacing: 12

        MaterialIcon {
            name: "cloud_off"
            size: 22
            iconColor: Theme.warning
        }

        PlainText {
            objectName: "offlineBannerText"
            Layout.fillWidth: true
            text: banner.appState.catalog.usingSeedCatalog ? Texts.t("bundledCatalog") : Texts.t("offlineCatalog")
            color: Theme.text
            font.pixelSize: Theme.font.label
            elide: Text.ElideRight
        }

        TextLinkButton {
            objectName: "syncCatalogButton"
            text: Texts.t("syncCatalog")
            onClicked: banner.appState.catalog.reload()
        }
    }
}
