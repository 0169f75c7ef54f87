import QtQuick
import Vellora

// The ring around a control that has the keyboard's focus, just outside the shape it surrounds; shown
// only for focus that came from the keyboard.
Rectangle {
    property bool shown: false

    anchors.fill: parent
    anchors.margins: -Theme.focusRing.gap
    visible: shown
    color: "transparent"
    border.width: Theme.focusRing.width
    border.color: Theme.focusRing.color
}
