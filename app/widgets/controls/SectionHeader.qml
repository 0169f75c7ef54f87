import QtQuick
import QtQuick.Layouts
import Vellora

// A section's title in bold, with a text action at its end ("See all >").
RowLayout {
    id: header

    property string title
    property string actionLabel
    property string actionObjectName
    // What the action does to this section, for a screen reader ("See all: Popular").
    property string actionName

    signal action()

    spacing: Theme.gap

    PlainText {
        Layout.fillWidth: true
        text: header.title
        color: Theme.text
        font.pixelSize: Theme.font.title
        font.weight: Font.Bold
        elide: Text.ElideRight
    }

    TextLinkButton {
        objectName: header.actionObjectName
        visible: header.actionLabel.length > 0
        text: header.actionLabel + " >"
        Accessible.name: header.actionName
        onClicked: header.action()
    }
}
