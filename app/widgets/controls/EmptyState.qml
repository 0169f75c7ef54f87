import QtQuick
import QtQuick.Layouts
import Vellora

// A full-width card for a list without entries: a title, a muted message and, when both a label and
// an action are given, a filled button.
SurfaceCard {
    id: card

    property string title
    property string message
    property string actionLabel
    // A function, or null for none.
    property var action: null

    implicitHeight: column.implicitHeight + 2 * 24

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 24
        spacing: 10

        PlainText {
            Layout.fillWidth: true
            text: card.title
            color: Theme.text
            font.pixelSize: Theme.font.title
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }

        PlainText {
            Layout.fillWidth: true
            text: card.message
            color: Theme.mutedText
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
            lineHeight: 1.2
        }

        FilledButton {
            objectName: "emptyStateAction"
            Layout.topMargin: 6
            visible: card.actionLabel.length > 0 && typeof card.action === "function"
            text: card.actionLabel
            onClicked: card.action()
        }
    }
}
