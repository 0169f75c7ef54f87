import QtQuick
import QtQuick.Layouts
import Vellora

// A full page pushed over the shell: the app bar with the title and a back button, then the body.
Rectangle {
    id: pushed

    property string title
    default property alias body: bodySlot.data

    signal back()

    color: Theme.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            title: pushed.title
            onBack: pushed.back()
        }

        Item {
            id: bodySlot

            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
