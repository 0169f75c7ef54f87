import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// A full page pushed over the shell: the app bar with the title and a back button, then the body.
// The keyboard's focus comes in with the page, so Tab goes on to its first control.
Rectangle {
    id: pushed

    property string title
    default property alias body: bodySlot.data

    signal back()
    // The page has gone from the stack: the focus goes back to where it was.
    signal gone()

    color: Theme.background
    StackView.onActivated: pushed.forceActiveFocus()
    StackView.onRemoved: pushed.gone()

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
