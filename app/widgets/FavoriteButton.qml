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
    onClicked: StationActions.toggleFavorite(station)
}
