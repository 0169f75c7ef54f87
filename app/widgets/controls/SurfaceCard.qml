import QtQuick
import Vellora

// A card: the surface colour inside an outline border.
Rectangle {
    color: Theme.card.background
    radius: Theme.card.radius
    border.color: Theme.card.border
    border.width: 1
}
