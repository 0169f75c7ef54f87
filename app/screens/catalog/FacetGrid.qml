pragma ComponentBehavior: Bound
import QtQuick
import Vellora

// The facets of one kind in a grid of `columns`: fixed-height cards, 8 apart.
Grid {
    id: grid

    required property var model
    property int kind: GenreIconKind.Genre
    property string objectNamePrefix

    signal open(string label)

    spacing: Theme.gap
    readonly property real cellWidth: (width - (columns - 1) * spacing) / columns

    Repeater {
        model: grid.model

        FacetCard {
            required property int index

            objectName: grid.objectNamePrefix + index
            width: grid.cellWidth
            kind: grid.kind
            onClicked: grid.open(label)
        }
    }
}
