import QtQuick
import Vellora

// The heart: filled for a favourite, outlined otherwise; pressing it toggles the favourite.
IconButton {
    required property var station
    property bool favorite: false

    objectName: "favoriteButton"
    iconName: favorite ? "favorite" : "favorite_border"
    iconColor: favorite ? Theme.error : Theme.mutedText
    tooltip: Texts.t("favorites")
    Accessible.name: Texts.withName(favorite ? "removeFavorite" : "addFavorite", station.name)
    onClicked: StationActions.toggleFavorite(station)
}
