import QtQuick
import Vellora

// The badge of a genre or a country: a rounded square in the brand gradient with a white icon.
Rectangle {
    id: badge

    property string label
    property real size: 22
    property int kind: GenreIconKind.Genre
    readonly property string iconName: GenreIconRules.iconFor(label, kind)

    width: size
    height: size
    radius: Math.max(4, size * 0.28)
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Theme.brandStart }
        GradientStop { position: 1; color: Theme.brandEnd }
    }

    MaterialIcon {
        anchors.centerIn: parent
        name: badge.iconName
        size: Math.round(badge.size * 0.62)
        iconColor: "#FFFFFF"
    }
}
