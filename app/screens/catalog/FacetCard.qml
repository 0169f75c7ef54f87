import QtQuick
import QtQuick.Layouts
import Vellora

// A genre or a country of the hub: its badge, its name and its number of stations.
CardButton {
    id: card

    required property string label
    required property int count
    property int kind: GenreIconKind.Genre

    implicitHeight: 64
    padding: 12
    Accessible.name: label
    // Arrows go to the card beside, above or below in the grid.
    Keys.onLeftPressed: event => event.accepted = ArrowFocus.inGrid(card, -1)
    Keys.onRightPressed: event => event.accepted = ArrowFocus.inGrid(card, 1)
    Keys.onUpPressed: event => event.accepted = ArrowFocus.inGrid(card, -(card.parent.columns ?? 1))
    Keys.onDownPressed: event => event.accepted = ArrowFocus.inGrid(card, card.parent.columns ?? 1)

    contentItem: RowLayout {
        spacing: 12

        GenreIcon {
            label: card.label
            kind: card.kind
            size: 22
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            PlainText {
                Layout.fillWidth: true
                text: card.label
                color: Theme.text
                font.pixelSize: Theme.font.body
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            PlainText {
                Layout.fillWidth: true
                text: Texts.radioCount(card.count)
                color: Theme.mutedText
                font.pixelSize: Theme.font.caption
                elide: Text.ElideRight
            }
        }
    }
}
